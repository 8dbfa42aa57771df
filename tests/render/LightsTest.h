// What the light-sampling tests and benchmark share: a ray tracer with one
// thread record of its own, area lights made of render shapes, and a
// shadow-ray test that blocks on demand and remembers what it was asked.
#pragma once

#include "render/RendererTest.h"
#include "render/TraceScene.h"
#include "yrender/Lights.h"

#include <math.h>
#include <stdlib.h>

#include <vector>

namespace lights_test {

using trace_scene::P3;
using trace_scene::Tri;

struct ShadowLog {
  bool Block = false;
  int Calls = 0;
  float LastMaxDistance = 0;
  float LastDirection[3] = {};
  void *LastExclude = nullptr;
};
inline ShadowLog Shadows;

inline int FakeShadowTest(Y3dRWAccelerator *, Y3dRay *ray, void *exclude, float maxDistance)
{
  Shadows.Calls++;
  Shadows.LastMaxDistance = maxDistance;
  Shadows.LastExclude = exclude;
  for (int a = 0; a < 3; a++)
    Shadows.LastDirection[a] = ray->Direction[a];
  return Shadows.Block;
}

// An emitting material: every channel of "Emission" is the value.
inline Y3dMaterial *Emitter(float emission = 1, float cutoff = 90, int64_t samples = 1600)
{
  Y3dMaterial *m = trace_scene::Material(Y3DSHADER_AREA_LIGHT);
  for (float &v : m->Shader->Emission.Samples)
    v = emission;
  m->Light.CutoffAngle = cutoff;
  m->CutoffCosine = cutoff == 0 ? 1.0f : cutoff < 90 ? cosf(cutoff * 0.017453292f) : -1.0f;
  m->Light.NumOfSamples = samples;
  m->Light.ShadowBrightness = 0;
  return m;
}

// A ray tracer with one thread record, seeded generators, sampling tiles
// of a fixed seed and the fake shadow test; area lights are added with Light().
class LightsTest : public renderer_test::RayTracerTest {
protected:
  Y3dRayTracerThread *Th = nullptr;
  float Point[6] = {0, 0, 0, 0, 0, 1}; // position, normal

  void SetUp() override
  {
    RayTracerTest::SetUp();
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    R->NumOfSpectralSamples = 3;
    Th = (Y3dRayTracerThread *)calloc(1, sizeof(Y3dRayTracerThread));
    Th->Renderer.Renderer = R;
    Y_RandomInit(1234, &Th->Renderer.Random);
    Y_RandomInit(1235, &Th->Renderer.Random2);
    T->ShadowRayIntersect = (void *)FakeShadowTest;
    Shadows = {};
    // Tiles of a fixed seed, whatever ran before in this process.
    Y3d_SamplingTilesFree();
    srand(1);
    Y3d_SamplingTilesCreate();
  }
  void TearDown() override
  {
    ClearLights();
    free(Th->Renderer.LightSlots);
    free(Th->SolidAngles);
    free(Th);
    RayTracerTest::TearDown();
  }

  // An area light of the triangles with the material (its reference taken
  // over), appended to the renderer's lists; the solid-angle table and the
  // triangle table grow with it.
  Y3dAreaLight *Light(const std::vector<Tri> &tris, Y3dMaterial *material, bool normals = true,
                      int layers = 0)
  {
    Y3dRPolyGroup *g = trace_scene::Shape(tris, material, 0, normals, layers);
    _Y_Delete(&material->Header);
    auto *light = (Y3dAreaLight *)YObject_New(&Y3dAreaLight_class);
    light->Header.RefCnt = 1;
    light->Shadeable = &g->Base.Header;
    g->areaLight = &light->Header; // no reference: the light holds the group
    R->AreaLights = (YObject **)realloc(R->AreaLights,
                                        (size_t)(R->AreaLights_Count + 1) * sizeof(YObject *));
    R->AreaLights[R->AreaLights_Count++] = &light->Header;
    R->LightSamples = (Y3dRTriangle **)realloc(
        R->LightSamples, (size_t)(R->LightSamples_Count + g->triangleCount) * sizeof(void *));
    for (int64_t i = 0; i < g->triangleCount; i++)
      R->LightSamples[R->LightSamples_Count++] = &g->triangles[i];
    free(Th->SolidAngles);
    Th->SolidAngles =
        (Y3dSolidAngleEntry *)calloc((size_t)R->LightSamples_Count, sizeof(Y3dSolidAngleEntry));
    Th->SolidAngles_Count = R->LightSamples_Count;
    return light;
  }
  // Releases the renderer's area lights.
  void ClearLights()
  {
    for (int64_t i = 0; i < R->AreaLights_Count; i++) {
      auto *light = (Y3dAreaLight *)R->AreaLights[i];
      ((Y3dRPolyGroup *)light->Shadeable)->areaLight = nullptr;
      _Y_Delete(&light->Header);
    }
    free(R->AreaLights);
    R->AreaLights = nullptr;
    R->AreaLights_Count = 0;
    R->LightSamples_Count = 0;
  }
  // The thread's light-sample array made exactly n records of a marker
  // colour.
  void Slots(int64_t n, float marker = -7)
  {
    free(Th->Renderer.LightSlots);
    Th->Renderer.LightSlots = (Y3dLightSample *)calloc((size_t)n, sizeof(Y3dLightSample));
    Th->Renderer.NumOfLightSlots = n;
    for (int64_t i = 0; i < n; i++)
      for (float &c : Th->Renderer.LightSlots[i].Color)
        c = marker;
  }
  Y3dLightSample &Slot(int64_t i) { return Th->Renderer.LightSlots[i]; }
  int64_t Tried() const { return Th->Renderer.LightSamplesTaken; }
  int64_t Passed() const { return Th->Renderer.LightSamplesLit; }
};

// The solid angle of the triangle seen from p, in double precision (Van
// Oosterom and Strackee).
inline double SolidAngle(const Tri &t, P3 p)
{
  double a[3][3], l[3];
  for (int v = 0; v < 3; v++) {
    for (int k = 0; k < 3; k++)
      a[v][k] = (double)t.V[v][k] - p[k];
    l[v] = sqrt(a[v][0] * a[v][0] + a[v][1] * a[v][1] + a[v][2] * a[v][2]);
  }
  auto dot = [](const double *x, const double *y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  const double triple = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                        a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                        a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  const double den = l[0] * l[1] * l[2] + dot(a[0], a[1]) * l[2] + dot(a[0], a[2]) * l[1] +
                     dot(a[1], a[2]) * l[0];
  return fabs(2 * atan2(triple, den));
}

// A grid of cols × rows squares (two triangles each) in the plane z = h
// over [x0, x1] × [y0, y1], facing down toward the origin.
inline std::vector<Tri> Panel(int cols, int rows, float x0, float y0, float x1, float y1, float h)
{
  std::vector<Tri> tris;
  for (int j = 0; j < rows; j++)
    for (int i = 0; i < cols; i++) {
      const float a = x0 + (x1 - x0) * (float)i / (float)cols;
      const float b = x0 + (x1 - x0) * (float)(i + 1) / (float)cols;
      const float c = y0 + (y1 - y0) * (float)j / (float)rows;
      const float d = y0 + (y1 - y0) * (float)(j + 1) / (float)rows;
      for (const Tri &t : trace_scene::Square(a, c, b, d, h, false))
        tris.push_back(t);
    }
  return tris;
}

} // namespace lights_test
