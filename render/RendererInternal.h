// What the renderer files share inside the library.
#ifndef YRENDER_RENDERERINTERNAL_H
#define YRENDER_RENDERERINTERNAL_H

#include "yrender/RayTrace.h"
#include "yrender/RayTracer.h"
#include "yrender/Renderer.h"
#include "y3d/Scene.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"

#include <stdlib.h>
#include <string.h>

/* Releases the object a field holds (one reference) and clears the field. */
template <typename T> void _Release(T *&field)
{
  if (T *object = field) {
    field = nullptr;
    _Y_Delete((YObject *)object);
  }
}

/* The field holds object (one reference), releasing a different previous one. */
template <typename T> void _Hold(T *&field, T *object)
{
  if (field == object)
    return;
  _Release(field);
  if (object)
    ((YObject *)object)->RefCnt++;
  field = object;
}

/* Fits an owned per-thread array to n zeroed records: made afresh on a
   fresh thread record (reinit: what the fields hold is not ours to free),
   remade when the count differs, freed when n is 0 or less. A failed allocation
   leaves no array and count 0, never a count without an array. */
template <typename T> void _Y3dThreadArray_Fit(T *&array, int64_t &count, int64_t n, int reinit)
{
  if (n > 0 && !reinit && array && count == n)
    return;
  if (!reinit)
    free(array);
  array = n > 0 ? (T *)calloc((size_t)n, sizeof(T)) : nullptr;
  count = array ? n : 0;
}

/* Lets the camera optics ask a renderer for its image size and a worker for
   its random numbers; the frame start and the anti-aliasing sample sets,
   whose optics Init asks for both, install it. */
void _Y3dRayTrace_SetOpticsHooks(void);

/* A texture layer's wrap modes for S and T: its mapper's tiling, clamping
   without a mapper. */
inline void _Y3dMapper_WrapModes(const YObject *mapper, int8_t *s, int8_t *t)
{
  const Y3dTextureMapper *m = (const Y3dTextureMapper *)mapper;
  *s = m ? (int8_t)m->TilingS : (int8_t)Y3DWRAP_CLAMP;
  *t = m ? (int8_t)m->TilingT : (int8_t)Y3DWRAP_CLAMP;
}

/* Every visible model with geometries of the scene's hierarchies, depth
   first (a model before its children). */
template <typename F> void _Y3dScene_VisitShownModels(Y3dScene *scene, F &&f)
{
  auto visit = [&](auto &self, Y3dNode *node) -> void {
    if (_Y_IsSubClass(node->Header.Class, &Y3dModel_class) && node->Visible &&
        ((Y3dModel *)node)->Objects_Count > 0)
      f((Y3dModel *)node);
    for (Y3dNode *child = node->FirstChild; child; child = child->NextSibling)
      self(self, child);
  };
  for (int64_t i = 0; scene && i < scene->RootNodes_Count; i++)
    if (scene->RootNodes[i])
      visit(visit, scene->RootNodes[i]);
}

/* What a shader reads of a surface sample, with the per-sample weights. */
inline void _Y3dSurfaceSample_ShadingHit(const Y3dSurfaceSample *s, const float *weights,
                                         Y3dShadingHit *hit)
{
  memcpy(hit->Normal, s->Normal, sizeof hit->Normal);
  memcpy(hit->Tangent, s->Tangent, sizeof hit->Tangent);
  memcpy(hit->ToViewer, s->ToViewer, sizeof hit->ToViewer);
  memcpy(hit->Weights, weights, sizeof hit->Weights);
  memcpy(hit->VertexColor, s->VertexColor, sizeof hit->VertexColor);
  hit->Shader = s->Shader;
}

/* Frees the point-light list: pointer, count and allocated count cleared. */
void _Y3dRenderer_PointLightsFree(Y3dRenderer *renderer);

#endif
