// The first half of a boolean's rebuild: B carried into A's frame, the
// closed test of A, the accelerators of both meshes, the working records of
// one rebuild, the inside/outside classification of every vertex by a ray,
// the crossings of each mesh's edges with the other mesh's polygons (on a
// thread set for large meshes) and the intersection points that become new
// vertices of the result.
#pragma once

#include "Boolean.h"

#include "ycore/ThreadSet.h"
#include "y3d/MathTypes.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "yrender/Accelerator.h"
#include "yrender/Renderer.h"

#include <stdint.h>

/* Classification of a working vertex with respect to the other mesh. */
enum { BVERTEX_OUTSIDE = 3, BVERTEX_INSIDE = 4 };
/* Kind of a crossing: the edge, from its start to its end, enters the other
   mesh (a front face) or leaves it (a back face). */
enum { BHIT_ENTERS = 5, BHIT_LEAVES = 6 };
/* Which mesh's edge made a crossing. */
enum { BSIDE_A = 1, BSIDE_B = 2 };

/* The meshes whose edges are cut above this count use the thread set. */
enum { BOOLEAN_THREADED_EDGES = 1024, BOOLEAN_EDGES_PER_CLAIM = 64 };

/* A vertex of A or B as the rebuild sees it: B's carried into A's frame. */
typedef struct BVertex {
  float Position[3];
  int16_t Flags;                    /* the vertex's flags word */
  uint8_t Classification;           /* BVERTEX_OUTSIDE (initially) or BVERTEX_INSIDE */
} BVertex;

/* One polygon of a poly group of A or B. */
typedef struct BPolygonInfo {
  float Normal[3];                  /* B's carried by N and normalised */
  uint8_t EdgeHit;                  /* 1: an edge of its own mesh at it crosses the other mesh */
  uint8_t Pierced;                  /* 1: an edge of the other mesh crosses it */
  int64_t *EdgeIndices;             /* per vertex node, the edge leaving it; made on demand */
} BPolygonInfo;

/* One crossing of an edge with the other mesh. */
typedef struct BEdgeHit {
  int64_t Vertex;                   /* index of its intersection point; -1 until collected */
  uint8_t Kind;                     /* BHIT_ENTERS or BHIT_LEAVES */
  float Distance;                   /* from the previous crossing, or from the start vertex */
  float Position[3];                /* in A's frame */
  Y3dRTriangle *Triangle;           /* the other mesh's render triangle that was hit */
  float U, V;                       /* barycentric coordinates on it */
  Y3dPolygon *Polygon;              /* the other mesh's polygon of that triangle */
  uint8_t Side;                     /* BSIDE_A: an edge of A; BSIDE_B: an edge of B */
} BEdgeHit;

/* One edge of A or B. */
typedef struct BEdgeInfo {
  int32_t Start, End;               /* vertex indices as stored in the mesh edge */
  float StartPosition[3];
  float EndPosition[3];
  float Direction[3];               /* unit; zeros for an edge of length 0 */
  float Length;
  BEdgeHit *Hits;                   /* from the start towards the end */
  int64_t Hits_Count;
  int64_t Hits_CountAllocated;      /* grows by 4 */
} BEdgeInfo;

/* An intersection point, one per crossing. */
typedef struct BNewVertex {
  float Position[3];                /* in A's frame */
  int64_t Vertex;                   /* first its own index in the list */
  int64_t Edge;                     /* index of the crossing edge in its own mesh */
  float Distance;
  Y3dRTriangle *Triangle;
  float U, V;
  Y3dPolygon *Polygon;              /* the other mesh's polygon that the edge crosses */
  uint8_t Side;                     /* BSIDE_A or BSIDE_B */
} BNewVertex;

/* The working records of one mesh in a rebuild. */
typedef struct BSide {
  Y3dMesh *Mesh;                    /* no reference */
  BVertex *Vertices;                /* one per vertex, in the mesh's order */
  int64_t NumOfVertices;
  BPolygonInfo **PolygonInfos;      /* one array per poly group, by its position */
  int64_t NumOfPolyGroups;
  BEdgeInfo *Edges;                 /* one per mesh edge */
  int64_t NumOfEdges;
  Y3dAccelerator *Accelerator;      /* no reference: the rebuild holds it */
  Y3dRWAccelerator View;            /* the rebuild's own view of the accelerator */
  uint8_t HasView;
} BSide;

/* Everything one rebuild works with, from the preparation to its end. */
typedef struct BooleanWork {
  BooleanComponent *Component;      /* keeps the intersection points */
  uint8_t Operation;                /* BOOLEAN_UNION, _SUBTRACT or _INTERSECTION */
  uint8_t ClosedA;                  /* the outcome of the closed test of A */
  uint8_t CheckIfMesh0IsClosed;
  BSide A, B;
  int64_t *VertexMapB;              /* per vertex of B and per point: its result vertex or -1 */
  int64_t VertexMapB_Count;
  int64_t ThreadCount;              /* threads the crossing passes may use; 1: serial */
  uint8_t Threaded;                 /* bit 0: A's pass ran on threads, bit 1: B's */
} BooleanWork;

/* The record the workers of a crossing pass read; the thread set comes
   first, so a worker reaches the job through its record's set. */
typedef struct BEdgeJob {
  YThreadSet1D Set;
  Y3dMesh *Mesh;                    /* the mesh whose edges are cut */
  BEdgeInfo *Edges;
  BVertex *Vertices;
  BPolygonInfo **PolygonInfos;      /* the cut mesh's own */
  Y3dAccelerator *OtherAccelerator;
  BPolygonInfo **OtherPolygonInfos;
  uint8_t Side;
} BEdgeJob;

/* The progress display of a rebuild: up only for rebuilds that pass
   5000 ms; never aborts. */
typedef struct BooleanProgress {
  int64_t StartMs;
  const char *Name;                 /* the result's name, or the empty text */
  uint8_t Up;
} BooleanProgress;

enum { BOOLEAN_PROGRESS_AFTER_MS = 5000 };
#define BOOLEAN_PROGRESS_STEPS 4.0f

/* ---- The steps around the operation ---- */

/* B's model's local matrix followed by the affine inverse of A's model's
   local matrix (nothing above the models), and its transposed adjoint,
   negated when M mirrors so that carried normals keep pointing out. */
void _BooleanTransform(Y3dModel *modelA, Y3dModel *modelB, Y3dMatrix M, Y3dMatrix N);
/* Flags (bit 0) every edge of the mesh that does not border exactly two
   polygons; 1 when none was flagged (also without edges). The winged edges
   must exist. */
uint8_t _BooleanClosedTest(Y3dMesh *mesh);
/* A new BVH accelerator over the mesh's render shapes, carried by M and N
   when given (their triangles reversed when M mirrors); the shapes go into the list the caller frees after the
   accelerator. The accelerator holds one reference for the caller; null
   when it can't be made. */
Y3dAccelerator *_BooleanAccelerator(Y3dMesh *mesh, const float *M, const float *N,
                                    Y3dRPolyGroupList *shapes);
/* A checkpoint of the progress display at the time now (milliseconds). */
void _BooleanProgress(BooleanProgress *progress, float fraction, int64_t now);
/* The end of the display: closed when it was up. */
void _BooleanProgressEnd(BooleanProgress *progress);

/* ---- The operation ---- */

/* The operation on prepared inputs: working records, classification,
   crossings, intersection points, new vertices and the polygons' edge
   indices, the result's polygons, edges and vertices assembled, then the
   working records released (the intersection points emptied). */
void _Boolean(BooleanComponent *component, Y3dMesh *meshA, Y3dAccelerator *acceleratorA,
              Y3dMesh *meshB, Y3dAccelerator *acceleratorB, const Y3dMatrix M, const Y3dMatrix N,
              Y3dMesh *result, uint8_t closedA);

/* The preparation: the working vertices, polygon records and edge records
   of both meshes (B's carried by M and N). 0, or -60 when memory ran out. */
int _BooleanWork_Prepare(BooleanWork *work, Y3dMesh *meshA, Y3dAccelerator *acceleratorA,
                         Y3dMesh *meshB, Y3dAccelerator *acceleratorB, const Y3dMatrix M,
                         const Y3dMatrix N);
/* The classification of both meshes' vertices, with B's inside (union: all)
   vertices entered into the result and mapped; the rebuild's own views are
   made here. */
void _BooleanWork_Classify(BooleanWork *work, Y3dMesh *result);
/* Both crossing passes: A's edges against B, then B's against A. */
void _BooleanWork_Intersect(BooleanWork *work);
/* The intersection points into the component's list (grows by 256), by
   edge and along it, A's edges first; the rebuild's views released. */
void _BooleanWork_Collect(BooleanWork *work);
/* The intersection points appended to the result as vertices and mapped. */
void _BooleanWork_AddNewVertices(BooleanWork *work, Y3dMesh *result);
/* Everything of the work released, the component's intersection points
   emptied. */
void _BooleanWork_Free(BooleanWork *work);

/* 1 when the point (in the accelerator's frame) lies inside the mesh: inside
   the root box and met from a back face by the ray along +X. */
int Y3d_PointInMesh(Y3dMesh *mesh, Y3dRWAccelerator *view, const float point[3]);
/* The crossings of one edge (its vertex indices start and end in vertices)
   with the other mesh, appended to the edge's hits; marks the pierced
   polygons of otherInfos when given. The number of crossings. */
int64_t _EdgePolysIntersect(uint8_t side, int32_t start, int32_t end, BEdgeInfo *edgeInfo,
                            const BVertex *vertices, BPolygonInfo **otherInfos,
                            Y3dRWAccelerator *otherView);
/* The worker of a threaded crossing pass (YThreadSet_Run1D); 0. */
void *_EdgePolygonsIntersect_Thread(void *threadRecord);
/* Per polygon of the mesh with its edge-hit byte set: the index of the
   edge that leaves each of its vertex nodes. */
void _MeshSetPolygonEdgeIndices(Y3dMesh *mesh, BPolygonInfo **polygonInfos);
