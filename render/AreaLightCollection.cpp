// The area lights of a renderer: every render shape whose material emits
// (its shader carries the area-light mark and it asks for samples) gets an
// area light, linked both ways with the shape; before a frame the list is
// pruned of shapes that stopped emitting, refreshed where a material
// changed and completed with new emitters, then flattened into the list of
// all their triangles that the light loops draw from.
#include "yrender/Shading.h"

#include "LightSampling.h"

#include "ycore/Memory.h"
#include "yrender/Sampling.h"

#include <stdlib.h>

using namespace lights;

namespace {

bool _Qualifies(const Y3dMaterial *m)
{
  return m && m->Shader && (m->Shader->SummaryFlags & Y3DSHADER_AREA_LIGHT) &&
         m->Light.NumOfSamples > 0;
}

// Breaks the two links of a light with its render poly group (each side's
// reference released); the list's reference is the caller's.
void _Unlink(Y3dAreaLight *light)
{
  YObject *shape = light->Shadeable;
  light->Shadeable = nullptr;
  if (!shape)
    return;
  if (_Y_IsSubClass(shape->Class, &Y3dRPolyGroup_class)) {
    Y3dRPolyGroup *g = (Y3dRPolyGroup *)shape;
    if (YObject *mine = g->areaLight; mine == &light->Header) {
      g->areaLight = nullptr;
      _Y_Delete(mine);
    }
  }
  _Y_Delete(shape);
}

// Removes entry i of the list, keeping it exactly sized.
void _RemoveAt(Y3dRenderer *r, int64_t i)
{
  Y3dAreaLight *light = (Y3dAreaLight *)r->AreaLights[i];
  for (int64_t k = i + 1; k < r->AreaLights_Count; k++)
    r->AreaLights[k - 1] = r->AreaLights[k];
  if (--r->AreaLights_Count == 0) {
    free(r->AreaLights);
    r->AreaLights = nullptr;
  } else if (auto *shrunk = (YObject **)realloc(r->AreaLights,
                                                 (size_t)r->AreaLights_Count * sizeof(YObject *)))
    r->AreaLights = shrunk;
  _Unlink(light);
  _Y_Delete(&light->Header);
}

void _RemoveAll(Y3dRenderer *r)
{
  while (r->AreaLights_Count > 0)
    _RemoveAt(r, r->AreaLights_Count - 1);
}

int64_t _TriangleCount(const Y3dAreaLight *light)
{
  const Y3dRPolyGroup *g = _PolyGroup(light);
  return g && g->triangles ? std::max<int64_t>(g->triangleCount, 0) : 0;
}

int64_t _TotalTriangles(const Y3dRenderer *r)
{
  int64_t total = 0;
  for (int64_t i = 0; i < r->AreaLights_Count; i++)
    total += _TriangleCount((const Y3dAreaLight *)r->AreaLights[i]);
  return total;
}

// The flat list of the lights' triangles, light by light; an empty list
// when it cannot be had.
void _FillLightSamples(Y3dRenderer *r)
{
  int64_t total = _TotalTriangles(r);
  Y3dRTriangle **list = nullptr;
  if (total > 0 &&
      !(list = (Y3dRTriangle **)realloc(r->LightSamples, (size_t)total * sizeof(Y3dRTriangle *))))
    total = 0;
  if (!list)
    free(r->LightSamples);
  r->LightSamples = list;
  r->LightSamples_Count = total;
  int64_t k = 0;
  for (int64_t i = 0; i < r->AreaLights_Count && k < total; i++) {
    const auto *light = (const Y3dAreaLight *)r->AreaLights[i];
    Y3dRPolyGroup *g = _PolyGroup(light);
    for (int64_t j = 0, n = _TriangleCount(light); j < n; j++)
      list[k++] = &g->triangles[j];
  }
}

// Whether the list holds exactly the lights' triangles in order: a caller
// that collected the lights itself has had the change reported to it.
bool _LightSamplesMatch(const Y3dRenderer *r)
{
  int64_t k = 0;
  for (int64_t i = 0; i < r->AreaLights_Count; i++) {
    Y3dRPolyGroup *g = _PolyGroup((const Y3dAreaLight *)r->AreaLights[i]);
    const int64_t n = _TriangleCount((const Y3dAreaLight *)r->AreaLights[i]);
    for (int64_t j = 0; j < n; j++, k++)
      if (k >= r->LightSamples_Count || r->LightSamples[k] != &g->triangles[j])
        return false;
  }
  return k == r->LightSamples_Count;
}

} // namespace

void _AreaLightProcess(Y3dRenderer *renderer, Y3dRPolyGroup *group)
{
  if (!renderer || !group)
    return;
  if (!group->areaLight) {
    auto *light = (Y3dAreaLight *)YObject_New(&Y3dAreaLight_class);
    if (!light)
      return;
    auto *grown = (YObject **)realloc(renderer->AreaLights,
                                      (size_t)(renderer->AreaLights_Count + 1) * sizeof(YObject *));
    if (!grown) {
      _Y_Delete(&light->Header);
      return;
    }
    renderer->AreaLights = grown;
    renderer->AreaLights[renderer->AreaLights_Count++] = &light->Header;
    light->Header.RefCnt++;
    if (group->Base.Header.Name)
      YObject_SetName(&light->Header, YStrDup(group->Base.Header.Name), 0);
    group->areaLight = &light->Header;
    light->Header.RefCnt++;
    light->Shadeable = &group->Base.Header;
    group->Base.Header.RefCnt++;
    light->Area = Y3dRPolyGroup_Area(group);
  }
  _AreaLightUpdate(renderer, group);
}

int Y3dScene_CollectAreaLights(void *, Y3dRenderer *renderer, int rebuild)
{
  if (!renderer || !renderer->AreaLightsOn)
    return 0;
  const Y3dRPolyGroupList &shapes = renderer->RenderShapes;
  if (rebuild) {
    _RemoveAll(renderer);
    for (int64_t i = 0; i < shapes.Count; i++)
      if (shapes.Groups[i] && _Qualifies(shapes.Groups[i]->material))
        _AreaLightProcess(renderer, shapes.Groups[i]);
    return 1;
  }
  bool changed = false;
  // A light stays while its material still qualifies; a negative sample
  // count drops it as creation would refuse it.
  for (int64_t i = 0; i < renderer->AreaLights_Count;) {
    const Y3dRPolyGroup *g = _PolyGroup((const Y3dAreaLight *)renderer->AreaLights[i]);
    if (g && _Qualifies(g->material)) {
      i++;
      continue;
    }
    _RemoveAt(renderer, i);
    changed = true;
  }
  // The group remembers the material stamp it was built for; the
  // material's own stamp, which other renderers compare, is never touched.
  for (int64_t i = 0; i < renderer->AreaLights_Count; i++) {
    Y3dRPolyGroup *g = _PolyGroup((const Y3dAreaLight *)renderer->AreaLights[i]);
    const int64_t stamp = _MaterialStamp(g->material);
    if (stamp > g->changeStamp) {
      _AreaLightUpdate(renderer, g);
      g->changeStamp = stamp;
    }
  }
  for (int64_t i = 0; i < shapes.Count; i++) {
    Y3dRPolyGroup *g = shapes.Groups[i];
    if (g && !g->areaLight && _Qualifies(g->material)) {
      _AreaLightProcess(renderer, g);
      changed = true;
    }
  }
  return changed ? 1 : 0;
}

int64_t Y3dScene_SampleLights(void *, Y3dRenderer *renderer, int sample, void *, int rebuild)
{
  if (!renderer)
    return 0;
  const int64_t base = renderer->PointLights_Count + 100000;
  if (!sample)
    return renderer->NumOfLightSlots = base;
  if (Y3dScene_CollectAreaLights(nullptr, renderer, rebuild) || !_LightSamplesMatch(renderer))
    _FillLightSamples(renderer);
  if (renderer->AreaLights_Count > 0 && !Y3d_SamplingTiles)
    Y3d_SamplingTilesCreate();
  return renderer->NumOfLightSlots = base + 16 * _TotalTriangles(renderer);
}
