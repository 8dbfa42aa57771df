// Shading of a ray hit for the ray-tracing renderers of plug-ins: the
// light that reaches the point is gathered into the thread's light slots
// (with or without shadow rays), the material's shader turns it into
// colour, emission seen inside the light's cone is added and the result,
// weighted by the ray, goes into the caller's accumulator. With BRDF
// sampling the shader draws directions itself; those that reach an area
// light add its emission straight into the accumulator.
#include "yrender/Shading.h"

#include "LightSampling.h"

#include "ycore/Log.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

using namespace lights;

namespace {

// A block of the calling thread that grows as needed and lives as long as
// the thread: the shader's direction records and the scratch copies of
// emitting shaders. A step of BRDF sampling never allocates once the blocks
// are large enough.
struct ScratchBlock {
  void *Data = nullptr;
  size_t Size = 0;
  ~ScratchBlock() { free(Data); }
  // At least bytes bytes, or null when they cannot be had (the block is
  // then kept as it was).
  void *Get(size_t bytes)
  {
    if (bytes <= Size)
      return Data;
    void *grown = realloc(Data, bytes);
    if (!grown)
      return nullptr;
    Data = grown;
    Size = bytes;
    return Data;
  }
};
thread_local ScratchBlock _Directions, _ShaderCopy;

// The 2·k² direction records of k BRDF samples per axis, or null.
Y3dLightSample *_DirectionRecords(int64_t k)
{
  size_t bytes;
  if (__builtin_mul_overflow((size_t)k * (size_t)k, 2 * sizeof(Y3dLightSample), &bytes))
    return nullptr;
  return (Y3dLightSample *)_Directions.Get(bytes);
}

Y3dShaderClass *_ClassOf(const Y3dShader *s)
{
  return s ? (Y3dShaderClass *)s->Header.Class : nullptr;
}

// What every entry starts with: the material's shader, the sample range
// from first over the renderer's samples and the thread's counters cleared.
struct Entry {
  Y3dShader *Shader = nullptr;
  int32_t First = 0, Count = 0;
};

Entry _Enter(const Y3dRenderer *r, Y3dRayTracerThread *t, Y3dShader *shader, int32_t first)
{
  Entry e;
  e.Shader = shader;
  e.First = first;
  e.Count = r->NumOfSpectralSamples;
  _Range(e.First, e.Count);
  t->Renderer.LightSamplesTaken = t->Renderer.LightSamplesLit = 0;
  return e;
}

// The entry of a shading call whose material's shader has a ShadeSurface
// slot, over the result's sample range.
bool _Start(Y3dRenderer *r, Y3dRayTracerThread *t, const Y3dSurfaceSample *p, Y3dMaterial *m,
            Y3dShadingContext *result, Entry &e)
{
  if (!r || !t || !p || !m || !result)
    return false;
  Y3dShaderClass *cls = _ClassOf(m->Shader);
  if (!cls || !cls->ShadeSurface)
    return false;
  e = _Enter(r, t, m->Shader, result->FirstSample);
  return true;
}

// One slot per point light from slot 0, with or without shadow rays; none
// when the thread's slots cannot hold them.
int64_t _PointLights(Y3dRenderer *r, Y3dRayTracerThread *t, const Y3dSurfaceSample *p,
                     void *ignore, bool shadowed, const Entry &e)
{
  if (r->PointLights_Count <= 0 || !_GrowLightSlots(t, 0, r->PointLights_Count))
    return 0;
  Y3dLightSample *slots = t->Renderer.LightSlots;
  return shadowed ? _Y3d_AddPointLightsSh(r, t, p->Position, ignore, e.First, e.Count, slots)
                  : _Y3d_AddPointLights(r, t, p->Position, e.First, e.Count, slots);
}

float _Visibility(const Y3dRayTracerThread *t)
{
  const int64_t taken = t->Renderer.LightSamplesTaken;
  return taken > 0 ? (float)t->Renderer.LightSamplesLit / (float)taken : 1.0f;
}

// What the shader slots read of the point; returns the shader instance in
// use there (the material's without a modulated copy).
Y3dShader *_ShadingHit(const Y3dSurfaceSample *p, const Entry &e, Y3dShadingHit *hit)
{
  _Y3dSurfaceSample_ShadingHit(p, Y3d_Ones, hit);
  hit->Shader = p->Shader ? p->Shader : e.Shader;
  return hit->Shader;
}

void _CallShader(Y3dRayTracerThread *t, Y3dSurfaceSample *p, Y3dMaterial *m, const Entry &e,
                 Y3dShader *incident, Y3dShader *opposite, int64_t n, Y3dShadingContext *result)
{
  Y3dShadingHit hit;
  Y3dShader *instance = _ShadingHit(p, e, &hit);
  _ClassOf(e.Shader)->ShadeSurface(t, &hit, m, instance, incident, opposite,
                                   t->Renderer.LightSlots,
                                   (int32_t)std::clamp<int64_t>(n, 0, INT32_MAX), result);
}

// The result's emission: all of it without a cone, else only where the
// viewer lies inside the cone, stronger the narrower it is.
void _AddEmission(const Y3dMaterial *m, const Y3dSurfaceSample *p, const Entry &e,
                  Y3dShadingContext *result)
{
  const float angle = m->Light.CutoffAngle;
  const int32_t end = e.First + e.Count;
  if (angle == 0) {
    for (int32_t i = e.First; i < end; i++)
      result->Result[i] += result->Emission[i];
    return;
  }
  if (!(m->CutoffCosine < _Dot(_L(p->Normal), _L(p->ToViewer))))
    return;
  for (int32_t i = e.First; i < end; i++)
    result->Result[i] += (float)((double)result->Emission[i] * 90.0 / (double)angle);
}

void _Accumulate(const Y3dRay *ray, const Y3dShadingContext *result, const Entry &e,
                 Y3dShadingContext *acc)
{
  if (!acc)
    return;
  for (int32_t i = e.First; i < e.First + e.Count; i++) {
    acc->Result[i] += (ray ? ray->Weights[i] : 1.0f) * result->Result[i];
    acc->Opacity[i] += result->Opacity[i];
  }
  acc->Shadow = result->Shadow;
}

// The shader's own directions toward the area lights: each that reaches an
// emitting render poly group adds that light's emission, weighted by the
// direction's weight, 1/k² and the cosine at the point. False when the
// shader cannot draw them, so that the lights are sampled instead.
bool _BRDFSampleAreaLights(Y3dRenderer *r, Y3dRayTracerThread *t, void *ignore,
                           Y3dSurfaceSample *p, Y3dMaterial *m, Y3dShader *incident,
                           const Entry &e, Y3dShadingContext *acc)
{
  Y3dShaderClass *cls = _ClassOf(e.Shader);
  const int32_t k = e.Shader->DSamples;
  if (k == 1 && !cls->SampleDirection)
    return false;
  // k comes from scene files: the records live in the thread's scratch,
  // not on its stack, and a count that cannot be had skips BRDF sampling.
  Y3dLightSample *records = _DirectionRecords(k);
  if (!records)
    return false;
  Y3dShadingHit hit;
  Y3dShader *instance = _ShadingHit(p, e, &hit);
  YRandom *random = &t->Renderer.Random;
  int64_t n = k >= 2 ? cls->SampleDirections(&hit, m, instance, incident, k, random, 0, e.First,
                                              e.Count, records)
                     : cls->SampleDirection(&hit, m, instance, incident, random, e.First, 0,
                                            e.Count, records);
  n = std::min<int64_t>(n, 2 * (int64_t)k * k);
  float w = (float)(1.0 / (double)k);
  w *= w;
  const auto closest = (Y3dClosestHitFunc)((Y3dRayTracer *)r)->IntersectRay;
  const V3 N = _L(p->Normal);
  for (int64_t j = 0; closest && acc && j < n; j++) {
    const Y3dLightSample &d = records[j];
    Y3dRay ray = _RayFrom(p->Position);
    memcpy(ray.Direction, d.Direction, sizeof ray.Direction);
    Y3dRayHit h;
    memset(&h, 0, sizeof h);
    if (!closest(&t->Accelerators[0], &ray, ignore, &h) || !h.Triangle)
      continue;
    const Y3dRPolyGroup *g = h.Triangle->rPolyGroup;
    Y3dMaterial *L = g && g->areaLight ? g->material : nullptr;
    if (!L || !L->Shader)
      continue;
    const Y3dShader *S = L->Shader;
    if (L->Textures_Count > 0) {
      const size_t bytes = (size_t)std::max<int64_t>(_ClassOf(L->Shader)->Core.StructSize, 1);
      S = _Emitter(L, *h.Triangle, _L(ray.HitPoint), _SurfaceNormal(*h.Triangle, h.U, h.V), h.U,
                   h.V, _ShaderCopy.Get(bytes), e.First, e.Count, true);
    }
    const float c = d.Weight * w * _Dot(_L(d.Direction), N);
    for (int32_t i = e.First; i < e.First + e.Count; i++)
      acc->Result[i] += d.Color[i] * S->Emission.Samples[i] * c;
  }
  return true;
}

// The shadowed light slots of a point from slot 0 for the entry, with
// the BRDF samples that reach area lights added to the accumulator.
int64_t _CollectLightsShadows(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                              void *ignoredPolygon, Y3dSurfaceSample *point,
                              Y3dMaterial *material, Y3dShader *incident, const Entry &e,
                              Y3dShadingContext *accumulator)
{
  const Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer);
  const Y3dShaderClass *cls = _ClassOf(e.Shader);
  bool handled = false;
  if (tracer && tracer->DirectLightingMode == 1 && e.Shader->DSamples > 0 && cls &&
      cls->SampleDirections && renderer->AreaLights_Count > 0)
    handled = _BRDFSampleAreaLights(renderer, thread, ignoredPolygon, point, material, incident,
                                    e, accumulator);
  int64_t n = _PointLights(renderer, thread, point, ignoredPolygon, true, e);
  if (!handled)
    n += _Y3d_AddAreaLightsSh(renderer, thread, point->Position, ignoredPolygon, e.First, e.Count,
                              n);
  return n;
}

} // namespace

void Y3d_ShadePoint(Y3dRenderer *renderer, Y3dRayTracerThread *thread, Y3dRTriangle *,
                    Y3dSurfaceSample *point, Y3dRay *ray, Y3dMaterial *material,
                    Y3dShader *incident, Y3dShader *opposite, Y3dShadingContext *result,
                    Y3dShadingContext *accumulator)
{
  Entry e;
  if (!_Start(renderer, thread, point, material, result, e))
    return;
  int64_t n = 0;
  if (e.Shader->Lit) {
    n = _PointLights(renderer, thread, point, nullptr, false, e);
    n += _Y3d_AddAreaLights(renderer, thread, point->Position, e.First, e.Count, n);
  }
  result->Shadow = 1;
  _CallShader(thread, point, material, e, incident, opposite, n, result);
  _AddEmission(material, point, e, result);
  _Accumulate(ray, result, e, accumulator);
}

void Y3d_ShadePointShadows(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                           Y3dRTriangle *triangle, Y3dSurfaceSample *point, Y3dRay *ray,
                           Y3dMaterial *material, Y3dShader *incident, Y3dShader *opposite,
                           Y3dShadingContext *result, Y3dShadingContext *accumulator)
{
  Entry e;
  if (!_Start(renderer, thread, point, material, result, e))
    return;
  void *ignore = triangle ? (void *)triangle->polygon : nullptr;
  int64_t n = 0;
  result->Shadow = 1;
  if (e.Shader->Lit) {
    n = _CollectLightsShadows(renderer, thread, ignore, point, material, incident, e,
                              accumulator);
    result->Shadow = _Visibility(thread);
  }
  _CallShader(thread, point, material, e, incident, opposite, n, result);
  _AddEmission(material, point, e, result);
  _Accumulate(ray, result, e, accumulator);
}

int64_t _Y3d_CollectLightsShadows(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                  void *ignoredPolygon, Y3dSurfaceSample *point,
                                  Y3dMaterial *material, Y3dShader *incident, int32_t first,
                                  Y3dShadingContext *accumulator)
{
  if (!renderer || !thread || !point || !material || !material->Shader)
    return 0;
  return _CollectLightsShadows(renderer, thread, ignoredPolygon, point, material, incident,
                               _Enter(renderer, thread, material->Shader, first), accumulator);
}

void Y3d_ShadePointShadowsNoBRDF(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                 Y3dRTriangle *triangle, Y3dSurfaceSample *point, Y3dRay *ray,
                                 Y3dMaterial *material, Y3dShader *, Y3dShader *,
                                 Y3dShadingContext *result, Y3dShadingContext *accumulator)
{
  Entry e;
  if (!_Start(renderer, thread, point, material, result, e))
    return;
  void *ignore = triangle ? (void *)triangle->polygon : nullptr;
  result->Shadow = 1;
  if (e.Shader->Lit) {
    int64_t n = _PointLights(renderer, thread, point, ignore, true, e);
    n += _Y3d_AddAreaLightsSh(renderer, thread, point->Position, ignore, e.First, e.Count, n);
    result->Shadow = _Visibility(thread);
    if (n > 0)
      Y3d_ShadeSurfaceIrradiance(thread->Renderer.LightSlots, n, result);
  }
  _Accumulate(ray, result, e, accumulator);
}

void Y3d_ShadeSurfaceIrradiance(const Y3dLightSample *slots, int64_t count,
                                Y3dShadingContext *result)
{
  if (!slots || !result)
    return;
  int32_t first = result->FirstSample, n = result->NumOfSamples;
  _Range(first, n);
  for (int64_t s = 0; s < count; s++)
    for (int32_t j = first; j < first + n; j++)
      if (slots[s].Color[j] >= 0) // NaN fails the test too
        result->Result[j] += slots[s].Color[j];
}

void Y3d_ShadeSurfaceWavelets(void) { YDiagImplementMe(); }
