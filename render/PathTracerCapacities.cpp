// The per-thread capacities of a path-tracing renderer, fixed before a
// frame from its settings, its point lights and the triangles of its area
// lights: the BRDF sample grid (coarser for larger settings), the records a
// shading point needs besides area-light samples, the light slots of every
// thread and the plug-in's own two capacities.
#include "yrender/Shading.h"

#include "yrender/Lights.h"

#include <algorithm>

namespace {

constexpr int64_t kMaxAreaLightElements = 100000;

int64_t _AreaLightElements(const Y3dRenderer *r)
{
  int64_t sum = 0;
  for (int64_t i = 0; r->AreaLights && i < r->AreaLights_Count; i++) {
    const int64_t n = Y3dAreaLight_NumOfElements((const Y3dAreaLight *)r->AreaLights[i]);
    sum = std::min(sum + std::max<int64_t>(n, 0), kMaxAreaLightElements);
  }
  return sum;
}

int64_t _Grid(int32_t c)
{
  return c > 4095 ? 4 : c > 1023 ? 8 : c >= 256 ? 16 : 32;
}

} // namespace

void Y3dPathTracer_InitForRender(void *, Y3dRenderer *renderer, int64_t extra)
{
  if (!renderer)
    return;
  Y3dPathTracer *p = (Y3dPathTracer *)renderer;
  const int64_t A = _AreaLightElements(renderer);
  const int64_t g = _Grid(p->SettingC);
  p->RayTracer.PathSampleGrid = g;
  const int64_t P = renderer->PointLights_Count;
  const int64_t brdf = 2 * (int64_t)p->SettingC * g * g;
  renderer->ReservedLightSamples = P + brdf + 2;
  renderer->NumOfLightSlots = A + P + brdf + 1026;
  p->Capacities[0] = P + A + extra + 130;
  p->Capacities[1] = (int64_t)p->SettingB + 1;
}
