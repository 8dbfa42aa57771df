// The second half of a boolean's rebuild: which part of each mesh is kept,
// the polygons of A and B copied whole or cut, the edges of both inputs
// and of the cuts joined, unused vertices removed, the mesh finished and
// failed polygons reported.
#pragma once

#include "BooleanRebuild.h"
#include "BooleanSlice.h"

#include "y3d/Mesh.h"

#include <stdint.h>

/* What an operation keeps of one of its meshes and how the slicing of its
   polygons is set up. */
typedef struct BooleanKeep {
  uint8_t KeepInside;               /* 1: the part inside the other mesh */
  uint8_t KeepPiercedPolygon;       /* 1: a polygon only pierced is kept whole */
  uint8_t HoleSide;                 /* point side whose leftover loops become holes; 0 none */
  uint8_t NewPolygonSide;           /* point side whose leftover loops become polygons; 0 none */
  uint8_t Flip;                     /* 1: every kept polygon turned over */
  uint8_t EdgeClass;                /* BVERTEX_OUTSIDE or _INSIDE: the edges' kept stretches */
  uint8_t WholeClass;               /* an untouched polygon is kept when its first vertex is this */
} BooleanKeep;

/* The rules of the operation for A (b 0) or B (b 1); null for an unknown
   operation. */
const BooleanKeep *_BooleanKeep(uint8_t operation, int b);

/* The result's edge list while it is built; grows by 1024. */
typedef struct BEdgeList {
  Y3dEdge *Edges;
  int64_t Count;
  int64_t CountAllocated;
} BEdgeList;

enum { BEDGELIST_GROWTH = 1024 };

/* Appends an edge (start the smaller index); 0 or -60. */
int BEdgeList_Add(BEdgeList *list, const Y3dEdge *edge, int64_t a, int64_t b);

/* Appends the kept stretches of the mesh's edges to the list: an edge's
   state starts as its start vertex's classification and flips at every
   crossing (entering: inside, leaving: outside); a stretch is kept when the
   state before its end is keepClass. vertexMap (vertexMapCount entries) is
   B's map for B, null for A; a vertex of B without a place in the result
   is entered then (M carries it). The number of edges walked. */
int64_t _TransferEdges(Y3dMesh *mesh, const BVertex *vertices, const BEdgeInfo *edgeInfos,
                       uint8_t keepClass, int64_t *vertexMap, int64_t vertexMapCount,
                       BEdgeList *edgeList, const float *M, Y3dMesh *result);

/* The edges the slicing made (from first on, those from firstB on with both
   ends through B's map) appended to the list, each unless its two vertices
   are already joined; the number appended. */
int64_t _BooleanAddSlicedEdges(BEdgeList *list, const Y3dEdge *edges, int64_t count,
                               int64_t firstB, const int64_t *vertexMap, int64_t vertexMapCount,
                               int64_t numOfVertices);

/* Removes every vertex of the mesh that neither an edge nor a polygon uses
   and renumbers edges and polygons; the number of vertices kept. */
int64_t _BooleanRemoveUnusedVertices(Y3dMesh *mesh);

/* The assembly on a work whose intersection points are the result's
   vertices from base on: polygons, edges, unused vertices, the finished
   mesh, the failed counts and the reports. */
void _BooleanWork_Assemble(BooleanWork *work, Y3dMesh *result, const float *M, int64_t base);
