/* Render shapes: the triangulation of poly groups into render triangles,
   the collection of a scene's render poly groups for a renderer, and their
   refresh in place when only attributes, materials or settings changed. */
#ifndef YRENDER_RENDERSHAPES_H
#define YRENDER_RENDERSHAPES_H

#include "yrender/Renderer.h"
#include "y3d/Scene.h"

Y_BEGIN_DECLS

/* Object flags of Y3dObject_GetRenderShapes. */
enum {
  Y3DRENDERSHAPES_REVERSE = 0x1,        /* the model's world matrix mirrors */
  Y3DRENDERSHAPES_INVISIBLE = 0x2,      /* take invisible geometries and poly groups too */
  Y3DRENDERSHAPES_HIDDEN_MESHES = 0x4,  /* take meshes whose DisplayMode bit 0 is set too */
  Y3DRENDERSHAPES_FACES = 0x8,
  Y3DRENDERSHAPES_AREA_LIGHTS = 0x10,   /* only poly groups whose material is an area light */
  Y3DRENDERSHAPES_LOD = 0x20,           /* the level of detail the camera distance selects */
  Y3DRENDERSHAPES_PREPARE = 0x40        /* prepare the triangles for ray tracing */
};

/* What a collection passes from call to call. */
typedef struct Y3dRenderShapeCounters {
  int64_t Polygons;
  int64_t Triangles;
  int64_t NextIndex;                    /* the index the next render triangle gets */
} Y3dRenderShapeCounters;

/* A counted list of material copies: one reference each. */
typedef struct Y3dMaterialList {
  YObject **Objects;
  int64_t Count;
  int64_t CountAllocated;
} Y3dMaterialList;

/* Fills the render triangles of the render poly group from the poly group:
   the triangle count, or -60 when a new array cannot be made. With
   trianglesOut a new array is made and stored there; without, the group's
   own array is rewritten in place and must hold the count. */
int64_t _Y3dPolyGroup_TriangulateForRendering(Y3dPolyGroup *group, Y3dRPolyGroup *rGroup,
                                              int copyPositions, const void *vertices,
                                              const float *normalMatrix, int reverse,
                                              int64_t firstIndex, int prepare,
                                              Y3dRTriangle **trianglesOut);

/* Rebuilds or refreshes the renderer's render shapes from the scene: the
   number of groups after a rebuild, of groups refreshed after a refresh. */
int64_t Y3dScene_GetRenderShapes(Y3dScene *scene, Y3dRenderer *renderer, int flags, int rebuild,
                                 int areaLightsOnly);
/* Appends the render poly groups of one geometry of one model to shapes:
   0, or -10 for an invisible geometry (without flag 2) or a face without
   poly group. */
int Y3dObject_GetRenderShapes(Y3dObject *geometry, Y3dModel *model, Y3dRenderer *renderer,
                              Y3dMaterialList *oldCopies, uint32_t flags, const float *worldMatrix,
                              const float *normalMatrix, Y3dRPolyGroupList *shapes,
                              Y3dRenderShapeCounters *counters);
/* A world-space copy of the geometry's vertex records (the caller frees
   it), or null. */
void *_VertexGeometry_TransformVertices(Y3dVertexGeometry *geometry, const float *worldMatrix,
                                        const float *normalMatrix);
/* Writes one 3-float attribute of every vertex, transformed by the upper
   3x3 of the normal matrix and renormalised, from source into copy. */
void _VertexAttributeCheckTransform3x3(const YResource *attribute, const float *normalMatrix,
                                       int64_t count, int32_t vertexSize, const void *source,
                                       void *copy);
/* Binds the group to the renderer's copy of the material, reusing copies
   by source ID from the renderer's list and the old copies. */
void _RPolyGroup_MaterialUpdate(Y3dRPolyGroup *group, Y3dMaterial *material, Y3dRenderer *renderer,
                                Y3dMaterialList *oldCopies);

/* Refreshes one geometry's render poly groups in place: the number of mesh
   groups refreshed. */
int64_t Y3dObject_RPolyGroupsUpdate(Y3dObject *geometry, Y3dModel *model, Y3dRenderer *renderer,
                                    Y3dMaterialList *oldCopies, const float *worldMatrix,
                                    const float *normalMatrix, Y3dRPolyGroupList *shapes,
                                    int64_t *runningIndex);
/* Rebinds one geometry's materials: 0, or -138 when a group is missing. */
int Y3dObject_RPolyGroupsUpdateMaterials(Y3dObject *geometry, Y3dModel *model,
                                         Y3dRenderer *renderer, Y3dMaterialList *oldCopies,
                                         const float *cameraInverse, Y3dRPolyGroupList *shapes,
                                         float lodFactor);
int Y3dScene_RPolyGroupsUpdateMaterials(Y3dScene *scene, Y3dRenderer *renderer);

Y_END_DECLS

#endif
