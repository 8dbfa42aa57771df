// Render triangles made ready for ray intersection (edges, geometric normal
// and the barycentric planes), the bounds of a render poly group, and the
// release of lists of render poly groups.
#include "yrender/Renderer.h"

#include "ycore/ObjectList.h"
#include "y3d/Light.h"

#include <algorithm>

namespace {

void _Sub(const float *a, const float *b, float *out)
{
  for (int k = 0; k < 3; k++)
    out[k] = a[k] - b[k];
}

void _Cross(const float *a, const float *b, float *out)
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

float _Dot(const float *a, const float *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The plane (a, b, c, d) with the given normal through the point, divided
// by its value at the corner so that it is worth 1 there (undivided when
// that value is 0; a NaN is divided by).
void _BaryPlane(const float *normal, const float *through, const float *corner, float *plane)
{
  plane[0] = normal[0];
  plane[1] = normal[1];
  plane[2] = normal[2];
  plane[3] = -_Dot(normal, through);
  const float w = _Dot(plane, corner) + plane[3];
  if (w != 0.0f)
    for (int k = 0; k < 4; k++)
      plane[k] /= w;
}

} // namespace

void Y3dRTriangle_PrepForRayTracing(Y3dRTriangle *t)
{
  if (!t)
    return;
  const float *v0 = t->vertices[0], *v1 = t->vertices[1], *v2 = t->vertices[2];
  const float *n = t->faceNormal;
  _Sub(v1, v0, t->edge1);
  _Sub(v2, v0, t->edge2);
  _Cross(t->edge1, t->edge2, t->edgeCross);
  float opposite[3], normal[3];
  _Sub(v2, v1, opposite);
  _Cross(opposite, n, normal);
  _BaryPlane(normal, v1, v0, t->baryPlanes[0]);
  _Cross(n, t->edge2, normal);
  _BaryPlane(normal, v0, v1, t->baryPlanes[1]);
  _Cross(t->edge1, n, normal);
  _BaryPlane(normal, v0, v2, t->baryPlanes[2]);
}

void _SetupTriangleGroup(Y3dRPolyGroup *group)
{
  if (!group || !group->triangles || group->triangleCount <= 0)
    return;
  float lo[3], hi[3];
  std::copy_n(group->triangles[0].vertices[0], 3, lo);
  std::copy_n(group->triangles[0].vertices[0], 3, hi);
  for (int64_t i = 0; i < group->triangleCount; i++)
    for (const float *v : group->triangles[i].vertices)
      for (int k = 0; k < 3; k++) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
  std::copy_n(lo, 3, group->bounds.Min);
  std::copy_n(hi, 3, group->bounds.Max);
}

int64_t Y3dRPolyGroups_Free(Y3dRPolyGroupList *list)
{
  if (!list || list->Count <= 0)
    return 0;
  // A group and the area light made from it hold each other: when only the
  // list and that light hold the group, its contents go first, so that both
  // are destroyed when the list lets go.
  for (int64_t i = 0; i < list->Count; i++) {
    Y3dRPolyGroup *group = list->Groups[i];
    if (!group || group->Base.Header.RefCnt > 2 || !group->areaLight)
      continue;
    const Y3dAreaLight *light = (const Y3dAreaLight *)group->areaLight;
    if (_Y_IsSubClass(light->Header.Class, &Y3dAreaLight_class) &&
        light->Shadeable == &group->Base.Header)
      Y3dRPolyGroup_FreeContents(group);
  }
  YLst_ObjectsFreeA((YObject ***)&list->Groups, &list->Count, &list->CountAllocated);
  return 1;
}

int64_t Y3dRenderer_ShapesFree(Y3dRenderer *renderer)
{
  return renderer ? Y3dRPolyGroups_Free(&renderer->RenderShapes) : 0;
}
