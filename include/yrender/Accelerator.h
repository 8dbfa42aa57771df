/* Ray-tracing accelerators: the shared accelerator over the render triangles
   of a set of render shapes, its per-thread state with mailboxes and ray
   statistics, the BVH, the KD-tree and the uniform grid with their searches,
   the custom-shape protocol and the accelerator object component. */
#ifndef YRENDER_ACCELERATOR_H
#define YRENDER_ACCELERATOR_H

#include <pthread.h>

#include "ycore/Object.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Ray.h"

Y_BEGIN_DECLS

typedef struct Y3dBVH Y3dBVH;
typedef struct Y3dKDTree Y3dKDTree;

/* One ray that the tracer kept for inspection: the primary ray, its hit,
   the pixel and the pixel's accumulator (laid down by the frame loop). */
typedef struct Y3dDebugRay Y3dDebugRay;

typedef struct Y3dRayStats {
  uint64_t PrimitiveVisits;
  uint64_t CandidateTests;
  uint64_t TriangleTests;
  Y3dDebugRay *DebugRays;
  int64_t NumOfDebugRays;
  int64_t NumOfAllocatedDebugRays;
} Y3dRayStats;

/* One cell of the uniform grid: the triangles that touch it and the number
   of cells a walk may pass unchecked from here (0 after the build). */
typedef struct Y3dGridCell {
  Y3dRTriangle **Triangles;
  int64_t NumOfTriangles;
  int32_t Skip;
} Y3dGridCell;

/* The uniform grid: cell (x, y, z) at x + y·XC + z·XC·YC. */
typedef struct Y3dUniformGrid {
  float Min[4];
  float Max[4];
  int32_t XC, YC, ZC;
  Y3dGridCell *Cells;
  float CellSize[3];
  float InvCellSize[3];
} Y3dUniformGrid;

/* The walks' name for the grid description. */
typedef Y3dUniformGrid Y3dVoxelGrid;

/* Per thread and triangle: the stamp of the last ray that tested it and,
   for the grid walks, the cell of that test's hit (-1 none), u, v and t
   (negative for a back-facing hit). */
typedef struct Y3dTriangleMailbox {
  int64_t RayId;
  int64_t Cell;
  float U, V, T;
} Y3dTriangleMailbox;

typedef struct Y3dAccelerator {
  YObject Header;
  Y3dRTriangle **Primitives;      /* borrowed triangles */
  int64_t NumOfPrimitives;
  int64_t NumOfTriangles;         /* every triangle offered to the last collection */
  float BBoxMin[4];
  float BBoxMax[4];
  Y3dUniformGrid Grid;
  Y3dKDTree *KDTree;              /* one reference */
  Y3dBVH *BVH;                    /* one reference */
  Y3dRPolyGroup **CustomShapes;   /* one reference each */
  int64_t NumOfCustomShapes;
  int64_t NumOfAllocatedCustomShapes;
  Y3dRayStats RayStats;
} Y3dAccelerator;

extern YClass Y3dAccelerator_class;

/* A thread's view of an accelerator; the grid copy leads, so the grid walks
   take the state where they take a grid. */
typedef struct Y3dRWAccelerator {
  Y3dUniformGrid Grid;            /* cells shared, not copied */
  Y3dKDTree *KDTree;              /* one reference */
  Y3dBVH *BVH;                    /* one reference */
  Y3dRPolyGroup **CustomShapes;   /* one reference each */
  int64_t NumOfCustomShapes;
  int64_t NumOfAllocatedCustomShapes;
  float RangeMin, RangeMax;
  Y3dTriangleMailbox *Mailboxes;  /* one per triangle, by global index */
  int64_t NumOfMailboxes;
  int64_t RayCounter;
  Y3dRayStats RayStats;
} Y3dRWAccelerator;

/* ---- Custom shapes ---- */

typedef struct Y3dRenderCustomShape Y3dRenderCustomShape;
typedef int (*Y3dCustomShapeRayFunc)(Y3dRay *ray, Y3dRPolyGroup *group,
                                     Y3dRenderCustomShape *shape, Y3dRayHit *hit);
typedef int (*Y3dCustomShapeShadowFunc)(Y3dRay *ray, Y3dRPolyGroup *group,
                                        Y3dRenderCustomShape *shape, float maxDistance);
typedef void (*Y3dCustomShapeNormalFunc)(Y3dRPolyGroup *group, Y3dRenderCustomShape *shape,
                                         void *surfaceSample);
typedef void (*Y3dCustomShapeShadeFunc)(Y3dRay *ray, Y3dRayHit *hit, Y3dRPolyGroup *group,
                                        Y3dRenderCustomShape *shape, void *accumulator);

/* The "RenderCustomShape" poly-group component: 128 bytes, the component
   header then the shape's functions (any may be empty) and its box. */
struct Y3dRenderCustomShape {
  Y3dPolyGroupComponent Component;
  Y3dCustomShapeRayFunc RayTest;
  Y3dCustomShapeShadowFunc ShadowTest;
  Y3dCustomShapeNormalFunc Normal;
  Y3dCustomShapeShadeFunc SelfShade;
  Y3dBBox Bounds;
  uint8_t Reserved[8];
};

extern Y3dPolyGroupComponentClass Y3dPolyGroupComponentRenderCustomShape_class;

/* ---- The accelerator object component ---- */

typedef struct Y3dObjectAccelerator {
  Y3dObjectComponent Component;
  YObject **Objects;              /* one reference each */
  int64_t NumOfObjects;
  int64_t NumOfAllocatedObjects;
  Y3dAccelerator *Accelerator;    /* one reference */
  Y3dModel *Model;                /* one reference: the model the data was made for */
  uint16_t ContentFlags;
} Y3dObjectAccelerator;

extern Y3dObjectComponentClass *Y3dAcceleratorObjectComponent_class;

/* ---- BVH ---- */

typedef struct Y3dBVHNode {
  float BBoxMin[4];
  float BBoxMax[4];
  void *Primitives;               /* leaf: the triangle (one), an owned array (two or more) */
  uint32_t Flags;                 /* axis or 3, overlap bit 4, child index or count << 3 */
} Y3dBVHNode;

enum { Y3DBVH_LEAF = 3, Y3DBVH_OVERLAP = 4 };

struct Y3dBVH {
  YObject Header;
  float BBoxMin[4];
  float BBoxMax[4];
  Y3dModel *VisualModel;          /* one reference */
  int64_t NumOfNodes;
  int64_t NumOfAllocatedNodes;
  Y3dBVHNode *Nodes;
  int64_t MaxLeafPrimitives;
  int32_t MaxDepth;
  Y3dRTriangle **Primitives;      /* borrowed, during the build */
  void *PrimitiveInfo;            /* build-time table */
  int64_t BuildStartTime;
  int64_t BuildEndTime;
};

extern YClass Y3dBVH_class;

/* ---- KD-tree ---- */

typedef struct Y3dKDTreeNode {
  union {
    float Split;
    void *Primitives;             /* leaf: the triangle (one), an owned array (two or more) */
  };
  uint32_t Flags;                 /* axis or 3, then above-child index or count << 2 */
} Y3dKDTreeNode;

typedef struct Y3dKDPrimitiveBox {
  float Min[4];
  float Max[4];
} Y3dKDPrimitiveBox;

struct Y3dKDTree {
  YObject Header;
  float BBoxMin[4];
  float BBoxMax[4];
  Y3dModel *VisualModel;          /* one reference */
  float TraversalCost;
  float EmptyBonus;
  int64_t NextFreeNodeIndex;
  int64_t NumOfAllocatedNodes;
  int64_t NumOfPrimitives;
  int32_t MaxDepth;
  int32_t MinSplitPrimitives;
  Y3dKDTreeNode *Nodes;
  Y3dRTriangle **Primitives;      /* borrowed */
  Y3dKDPrimitiveBox *PrimitiveBoxes; /* during the build */
  int32_t LeavesAtMaxDepth;
  int32_t LeavesFromBadRefines;
  int64_t BuildStartTime;
  int64_t BuildEndTime;
};

extern YClass Y3dKDTree_class;

/* ---- Grid walks ---- */

typedef struct Y3dRayDDA {
  int32_t Voxel[3];
  int32_t Step[3];
  int32_t JustOut[3];
  float TMax[3];
  float TDelta[3];
} Y3dRayDDA;

/* ---- Framework ---- */

void Y3dRayStats_Clear(Y3dRayStats *stats);
void Y3dAccelerator_CollectPrimitives(Y3dAccelerator *accelerator, Y3dRPolyGroup **shapes,
                                      int64_t count, int all);
void Y3dAccelerator_Build(Y3dAccelerator *accelerator, Y3dRPolyGroup **shapes, int64_t count,
                          uint32_t flags);
void Y3dAccelerator_CopyToThread(Y3dAccelerator *accelerator, Y3dRWAccelerator *thread,
                                 int clearAll, pthread_mutex_t *mutex);
int Y3dAccelerator_ResetForRendering(Y3dAccelerator *accelerator, Y3dRWAccelerator *thread);
void Y3dRWAccelerator_FreeContents(Y3dRWAccelerator *thread, pthread_mutex_t *mutex,
                                   int clearStatistics);
void Y3dAccelerators_Init(void);

typedef int (*Y3dClosestHitFunc)(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                 Y3dRayHit *hit);
typedef int (*Y3dShadowRayFunc)(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                float maxDistance);

int Y3dRay_IntersectBVHAndCustomShapes(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                       Y3dRayHit *hit);
int Y3dRay_IntersectBVHAndCustomShapesBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray,
                                                   void *exclude, Y3dRayHit *hit);
int Y3dShadowRay_IntersectBVHAndCustomShapes(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                             float maxDistance);
int Y3dRay_IntersectKDTreeAndCustomShapes(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                          Y3dRayHit *hit);
int Y3dRay_IntersectKDTreeAndCustomShapesBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray,
                                                      void *exclude, Y3dRayHit *hit);
int Y3dShadowRay_IntersectKDTreeAndCustomShapes(Y3dRWAccelerator *thread, Y3dRay *ray,
                                                void *exclude, float maxDistance);
int Y3dRay_IntersectCustomShapes(void);

/* ---- Triangle tests ---- */

/* The distance and barycentric u, v of a hit. */
typedef struct Y3dTriangleHit {
  float T, U, V;
} Y3dTriangleHit;

int Y3dRay_IntersectTriangleFrontBack_UV(Y3dRay *ray, const Y3dRTriangle *triangle,
                                         Y3dTriangleHit *result);
int Y3dRay_IntersectTriangleFront_UV(Y3dRay *ray, const Y3dRTriangle *triangle,
                                     Y3dTriangleHit *result);
int Y3dShadowRay_IntersectTriangleFrontBack(Y3dRay *ray, const Y3dRTriangle *triangle,
                                            float maxDistance);
int Y3dRay_IntersectTriangleFrontBack(const Y3dRay *ray, const Y3dRTriangle *triangle, float *t);
int AABB_Pluecker(const Y3dRay *ray, const float boxMin[3], const float boxMax[3]);

/* ---- BVH ---- */

void Y3dAccelerator_BuildBVH(Y3dAccelerator *accelerator);
int Y3dRay_IntersectBVH(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit);
int Y3dRay_IntersectBVHBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                    Y3dRayHit *hit);
int Y3dShadowRay_IntersectBVH(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                              float maxDistance);

/* Provided by the application: outlines the box with 8 vertices and 12
   edges in the mesh (or, with no mesh, in a new model of that name). */
void Y3dBBox_VisualizeWithMeshEdges(const float boxMin[4], const float boxMax[4], Y3dMesh *mesh,
                                    const char *name);

/* ---- KD-tree ---- */

void Y3dAccelerator_BuildKDTree(Y3dAccelerator *accelerator);
Y3dKDTree *Y3dKDTree_Build(Y3dRTriangle **primitives, int64_t n, Y3dKDPrimitiveBox *boxes,
                           const float boundsMin[4], const float boundsMax[4]);
int Y3dRay_IntersectKDTree(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit);
int Y3dRay_IntersectKDTreeBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                       Y3dRayHit *hit);
int Y3dShadowRay_IntersectKDTree(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                 float maxDistance);
int Y3dShadowRay_IntersectKDTreeT(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                  float maxDistance);
int Y3dKDTree_SaveASCII(Y3dKDTree *tree, const char *path);
void Y3dKDTree_Visualize(void *drawContext, Y3dKDTree *tree);

/* ---- Uniform grid ---- */

int Y3dRay_IntersectBoundingBox(const float origin[3], const float direction[3],
                                const float boxMin[3], const float boxMax[3], float *distance);
void Y3d_RayDDAInitStartVoxel(const Y3dVoxelGrid *grid, const float point[3], int32_t voxel[3]);
void Y3d_RayDDAInit(const Y3dVoxelGrid *grid, const Y3dRay *ray, Y3dRayDDA *dda);
void Y3d_RayDDAInitStartSet(const Y3dVoxelGrid *grid, const Y3dRay *ray, Y3dRayDDA *dda);
int Y3dRay_IntersectVoxels(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit);
int Y3dRay_IntersectVoxelsBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                       Y3dRayHit *hit);
int Y3d_ShadowRayIntersectVoxels(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                 float maxDistance);
int Y3d_ShadowRayIntersectVoxelsStartSet(Y3dRWAccelerator *thread, Y3dRay *ray, Y3dRayDDA *dda,
                                         void *exclude, float maxDistance);
int Y3dRay_IntersectBBoxOld(Y3dRay *ray, const float *box, float *t);

Y_END_DECLS

#endif
