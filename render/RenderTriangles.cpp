// Render triangles made ready for ray intersection (edges, geometric normal
// and the barycentric planes), the bounds of a render poly group, and the
// release of lists of render poly groups.
#include "yrender/Renderer.h"

#include "Vec3.h"
#include "ycore/ObjectList.h"
#include "y3d/Light.h"

#include <algorithm>

namespace {

using namespace rt;

// The plane (a, b, c, d) with the given normal through the point, divided
// by its value at the corner so that it is worth 1 there (undivided when
// that value is 0; a NaN is divided by).
void _BaryPlane(V3 normal, V3 through, V3 corner, float *plane)
{
  _S(plane, normal);
  plane[3] = -_Dot(normal, through);
  const float w = _Dot(normal, corner) + plane[3];
  if (w != 0.0f)
    for (int k = 0; k < 4; k++)
      plane[k] /= w;
}

} // namespace

void Y3dRTriangle_PrepForRayTracing(Y3dRTriangle *t)
{
  if (!t)
    return;
  const V3 v0 = _L(t->vertices[0]), v1 = _L(t->vertices[1]), v2 = _L(t->vertices[2]);
  const V3 n = _L(t->faceNormal), e1 = v1 - v0, e2 = v2 - v0;
  _S(t->edge1, e1);
  _S(t->edge2, e2);
  _S(t->edgeCross, _Cross(e1, e2));
  _BaryPlane(_Cross(v2 - v1, n), v1, v0, t->baryPlanes[0]);
  _BaryPlane(_Cross(n, e2), v0, v1, t->baryPlanes[1]);
  _BaryPlane(_Cross(e1, n), v0, v2, t->baryPlanes[2]);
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
