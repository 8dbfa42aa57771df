// What the render-shape files share inside the library: reading the
// geometry's vertex layout, the scene walk, and the settings a render poly
// group copies from its poly group.
#ifndef YRENDER_ACCEL_RENDERSHAPES_H
#define YRENDER_ACCEL_RENDERSHAPES_H

#include "yrender/RenderShapes.h"

#include "Vec3.h"
#include "y3d/Face.h"
#include "y3d/Mesh.h"

#include <string.h>

/* The 3 floats at v into out, turned by the upper 3x3 of m (column-major)
   and renormalised (zero without length); copied as found without a
   matrix. Vertex and node records pack their values without alignment, so
   both are read and written bytewise; out may be v. */
inline void _Y3dRenderShapes_TransformNormal(const float *m, const void *v, void *out)
{
  float a[3];
  memcpy(a, v, sizeof a);
  if (m) {
    const float x = a[0], y = a[1], z = a[2];
    a[0] = m[0] * x + m[4] * y + m[8] * z;
    a[1] = m[1] * x + m[5] * y + m[9] * z;
    a[2] = m[2] * x + m[6] * y + m[10] * z;
    rt::_S(a, rt::_Unit(rt::_L(a)));
  }
  memcpy(out, a, sizeof a);
}

/* An object's name, or the fallback for a missing object or name. */
inline const char *_Y3dRenderShapes_Name(const void *object, const char *fallback)
{
  const YObject *o = (const YObject *)object;
  return o && o->Name ? o->Name : fallback;
}

inline bool _Y3dRenderShapes_Is(const void *object, Y3dObjectClass &cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, &cls.Core);
}

/* The offset of the first attribute of the semantic in the geometry's
   vertices, -1 when absent; bytes tells whether its elements are bytes. */
int32_t _Y3dRenderShapes_VertexOffset(const Y3dVertexGeometry *geometry, const void *semantic,
                                      bool *bytes);

/* The affine inverse of the renderer's camera world matrix (identity
   without one) and the level-of-detail factor. */
float _Y3dRenderShapes_Camera(const Y3dRenderer *renderer, Y3dMatrix cameraInverse);

/* The geometry at the level of detail the camera distance selects; null
   when the selection gives none. */
inline Y3dObject *_Y3dRenderShapes_LOD(Y3dObject *geometry, Y3dModel *model,
                                       const float *cameraInverse, float factor)
{
  Y3dGeometry *lod = Y3dGeometry_GetLODForDrawing(cameraInverse, model ? &model->Node : nullptr,
                                                  (Y3dGeometry *)geometry, nullptr, factor);
  return lod ? &lod->Object : nullptr;
}

/* The renderer's material copies moved into a list of old copies, which
   the caller frees; the renderer's list is left empty. */
inline Y3dMaterialList _Y3dRenderShapes_TakeCopies(Y3dRenderer *renderer)
{
  const Y3dMaterialList old = {renderer->Objects, renderer->Objects_Count,
                               renderer->Objects_CountAllocated};
  renderer->Objects = nullptr;
  renderer->Objects_Count = renderer->Objects_CountAllocated = 0;
  return old;
}

/* The material the poly group renders with: its own, else the drawing
   material of the geometry in the model. */
Y3dMaterial *_Y3dRenderShapes_Material(Y3dModel *model, Y3dObject *geometry, Y3dPolyGroup *group);

/* Copies Flags, node size, DoubleSided and the node attributes; sets the
   shadow bits; refreshes the texture mappers when the mapping changed. */
void _Y3dRenderShapes_CopySettings(Y3dGeometry *geometry, Y3dPolyGroup *group, Y3dRPolyGroup *rg);

/* The render poly group of the model's poly group, or null. */
Y3dRPolyGroup *_Y3dRenderShapes_Find(const Y3dRPolyGroupList *shapes, const Y3dModel *model,
                                     const Y3dPolyGroup *group);

/* Releases every material of the list (those no group took back are
   destroyed). */
void _Y3dMaterialList_Free(Y3dMaterialList *list);

#endif
