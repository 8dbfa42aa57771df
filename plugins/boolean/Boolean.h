// The "Boolean" component: a result mesh rebuilt from two input meshes
// (A and B, each with the model that places it) by union, subtraction or
// intersection, and the entry of the rebuild that _Update1 runs.
#pragma once

#include "ycore/Tool.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/TextureLayout.h"

#include <stdint.h>

/* The operation codes. */
enum { BOOLEAN_UNION = 1, BOOLEAN_SUBTRACT = 2, BOOLEAN_INTERSECTION = 3 };

/* Change bits noted in Pending while the component does not react. */
enum { BOOLEAN_PENDING_SHAPE = 0x8000, BOOLEAN_PENDING_TRANSFORM = 0x10000 };

/* An intersection point of the rebuild (BooleanRebuild.h). */
struct BNewVertex;

typedef struct BooleanComponent {
  Y3dObjectComponent Head;          /* UpdateCount: parameter changes; Reserved: input changes */
  Y3dModel *Mesh0Model;             /* places A; one reference */
  Y3dModel *Mesh1Model;             /* places B; one reference */
  Y3dMesh *Mesh0;                   /* A; one reference */
  Y3dMesh *Mesh1;                   /* B; one reference */
  uint8_t Operation;                /* BOOLEAN_UNION, _SUBTRACT, _INTERSECTION; 0 until created */
  uint32_t Pending;                 /* BOOLEAN_PENDING_* bits seen while not reacting */
  uint8_t ReactToShapeChange;       /* 1 */
  uint8_t ReactToTransformChange;   /* 1 */
  uint8_t CheckIfMesh0IsClosed;     /* 0: with 1 and A open, nothing of B enters the result */
  uint8_t RemoveUnusedVertices;     /* 1 */
  int64_t MeshAPolygonsFailed;      /* polygons of A whose slicing failed in the last rebuild */
  int64_t MeshBPolygonsFailed;      /* the same for B */
  YInterface Interface;             /* owner the result, component this, _InputChanged */
  struct BNewVertex *BNewVertices;  /* intersection points; empty outside a rebuild */
  int64_t BNewVertices_Count;
  int64_t BNewVertices_CountAllocated;
  Y3dMergePolyGroups MergePolyGroups; /* Y3dMergePolyGroups_Init */
} BooleanComponent;

/* The rebuild of the result from the component's inputs (both meshes and
   both models are set). created is 1 when _Update1 has just made the result
   (the rebuild then names it and adds it to the other models of A); the
   rebuild opens and closes its own profiler sections and _Update1 reports
   them afterwards. The result, or null when nothing was rebuilt (the result
   then keeps its former geometry). */
Y3dObject *BooleanRebuild_Run(Y3dMesh *result, BooleanComponent *component, int created,
                              uint32_t *changeFlags);
