// The cutting of one polygon of A or B along the line where the two
// surfaces meet: the kept part as new polygons (pieces) closed along the cut
// line, the closed loops of that line inside the polygon as holes or new
// polygons, and the carrying of B's vertex indices into the result.
#pragma once

#include "BooleanRebuild.h"

#include "y3d/Mesh.h"
#include "y3d/Polygon.h"

#include <stdint.h>

/* What a slice node stands for. */
enum { BSLICE_CONTOUR = 1, BSLICE_CROSSING = 2, BSLICE_INTERIOR = 3 };

/* Result codes of _PolygonSlice. */
enum { BSLICE_OK = 0, BSLICE_NO_WAY_ON = -2, BSLICE_PIECE_REJECTED = -15 };

/* Growth of the context's lists. */
enum {
  BSLICE_PIECES_GROWTH = 256,
  BSLICE_EDGES_GROWTH = 256,
  BSLICE_NODES_FIRST = 256,
  BSLICE_NODES_GROWTH = 64,
  BSLICE_CROSSINGS_GROWTH = 16
};

/* One point on the boundary of a polygon's kept part. */
typedef struct BSliceNode {
  int64_t Next;                     /* the next node along the contour; -1 at the end */
  int64_t Jump;                     /* the node the cut line leads to from here; -1 for none */
  int64_t Vertex;                   /* own vertex index, or the intersection point's vertex */
  int64_t Edge;                     /* own edge it lies on (a contour vertex: the edge leaving it); -1 inside */
  uint8_t Visited;                  /* set when a piece takes the node */
  uint8_t Kind;                     /* BSLICE_CONTOUR, _CROSSING or _INTERIOR */
  void *SourceNode;                 /* a contour vertex's own vertex node, copied whole */
  float Direction[3];               /* next contour vertex minus this one; zeros inside */
  float Position[3];                /* in A's frame */
  Y3dPolygon *OtherPolygon;         /* a crossing's polygon of the other mesh */
} BSliceNode;

/* The state of slicing the polygons of one side of a rebuild. */
typedef struct PolygonSliceContext {
  BVertex *Vertices;                /* the working vertices of the mesh being cut */
  Y3dMesh *Mesh;                    /* B when B's polygons are cut; null for A */
  const float *M;                   /* B into A when B's polygons are cut; null for A */
  Y3dWingedEdge *OtherWingedEdges;  /* of the other mesh, one per its edge */
  Y3dMesh *Result;                  /* its vertices are the ones pieces finally index */
  Y3dEdge *Edges;                   /* of the mesh being cut */
  BEdgeInfo *EdgeInfos;             /* crossings of each of those edges */
  uint8_t PointSide;                /* side of the points in this mesh's polygons: BSIDE_B cutting A, BSIDE_A cutting B */
  uint8_t MakeEdges;                /* 1: a new edge along every cut segment */
  uint8_t Flip;                     /* 1: every piece inverted */
  Y3dPolyGroup *PolyGroup;          /* the poly group of the polygon being cut */
  int32_t NodeSize;                 /* its vertex-node size in bytes */
  int32_t NormalOffset;             /* byte offset of the normal attribute in a node */
  uint8_t NewPolygonSide;           /* 0, or the point side whose leftover loops become polygons */
  uint8_t HoleSide;                 /* 0, or the point side whose leftover loops become holes */
  uint8_t KeepInside;               /* 1: keep the part inside the other mesh; 0: outside */
  uint8_t KeepPiercedPolygon;       /* 1: a polygon only pierced is kept whole */
  Y3dPolygon *Pieces;               /* the result poly group's polygons being built */
  int64_t Pieces_Count;
  int64_t Pieces_CountAllocated;    /* grows by 256, new entries cleared */
  Y3dEdge *NewEdges;                /* along cut segments: flags 3, hardness 0 */
  int64_t NewEdges_Count;
  int64_t NewEdges_CountAllocated;  /* grows by 256 */
  BSliceNode *Nodes;                /* emptied for each polygon */
  int64_t Nodes_Count;
  int64_t Nodes_CountAllocated;     /* 256 at the start, grows by 64 */
  BNewVertex *NewVertices;          /* the intersection points */
  int64_t NewVertices_Count;
  BSliceNode **Exits;               /* where the contour leaves the kept part */
  int64_t Exits_Count;
  int64_t Exits_CountAllocated;     /* grows by 16 */
  BSliceNode **Entries;             /* where the contour comes into the kept part */
  int64_t Entries_Count;
  int64_t Entries_CountAllocated;   /* grows by 16 */
  BPolygonInfo *PolygonInfo;        /* of the polygon being cut */
  /* The bounds the slicing checks every index against. */
  int64_t NumOfVertices;            /* own vertices */
  int64_t NumOfEdges;               /* own edges and edge records */
  int64_t NumOfOtherEdges;          /* other winged edges */
  /* The points of the point side by their polygon, made on demand for the
     points list, its count and the point side it was made for. */
  int64_t *CandidateOrder;
  int64_t CandidateOrder_Count;
  const BNewVertex *CandidateOrder_Points;
  int64_t CandidateOrder_PointsCount;
  uint8_t CandidateOrder_Side;
} PolygonSliceContext;

/* Cuts one polygon of the context's poly group; vertexMap is B's vertex map
   (vertexMapCount entries) when B is cut, null for A. The pieces and the
   new edges are appended to the context's lists. BSLICE_OK, BSLICE_NO_WAY_ON
   (no piece made) or BSLICE_PIECE_REJECTED (a piece was dropped). */
int _PolygonSlice(Y3dPolygon *polygon, PolygonSliceContext *context, int64_t *vertexMap,
                  int64_t vertexMapCount);

/* Turns the leftover candidates of the given point side into holes of the
   polygon's single piece (holes 1) or into new polygons (holes 0); firstPiece
   is the position of the polygon's first piece in the context's pieces.
   The used candidates leave the list and *candidateCount drops. */
void _PolygonSliceAddNewPolysOrHoles(Y3dPolygon *polygon, PolygonSliceContext *context,
                                     int64_t firstPiece, BNewVertex **candidates,
                                     int64_t *candidateCount, uint8_t side, uint8_t holes);

/* Carries the vertex indices of B's nodes into the result through the map
   (vertexMapCount entries); a vertex of B that has no place in the result
   yet is appended to it (selected, carried by M) and mapped. The result's
   vertex array may move. */
void _PolygonRemapVertexIndices(int64_t nodeCount, void *nodes, int32_t nodeSize,
                                int64_t *vertexMap, int64_t vertexMapCount, Y3dMesh *meshB,
                                const float *M, Y3dMesh *result);

/* B's vertex b entered into the result: the whole vertex when both meshes
   use the default layout, else its position and flags (the rest zero);
   selected, its position B's carried by M. The map entry b (when b is below
   vertexMapCount) takes the new index. The new index, or -1 when b is not a
   vertex of B or memory ran out. The result's vertex array may move. */
int64_t _BooleanEnterVertexOfB(Y3dMesh *result, Y3dMesh *meshB, const float *M, int64_t b,
                               int64_t *vertexMap, int64_t vertexMapCount);

/* A cleared polygon appended to the context's pieces; null when memory
   ran out. The pieces list may move. */
Y3dPolygon *PolygonSliceContext_AddPiece(PolygonSliceContext *context);
/* A copy of the whole polygon (normal, centre, flags, counts, vertex nodes
   and triangles) appended to the context's pieces; null when memory ran
   out (nothing is appended then). */
Y3dPolygon *PolygonSliceContext_AddWhole(PolygonSliceContext *context, const Y3dPolygon *polygon);

/* The context's lists released and emptied (the other fields stay). */
void PolygonSliceContext_Free(PolygonSliceContext *context);
