// Shading of hit points: the shader call with the gathered light slots,
// emission inside the light's cone, accumulation, shadowed visibility, BRDF
// sampling of area lights (its weights, its fallbacks and a sample count
// from a scene file too large for any thread's stack), irradiance, and the
// capacities a path tracer sets before a frame.
#include "render/LightsTest.h"
#include "yrender/Shading.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

namespace shading_test {

using namespace lights_test;


// What the recording shader saw and writes.
struct ShaderLog {
  int Calls = 0;
  int32_t Slots = -1;
  float Emission = 0;
  int Directions = 0;          // records SampleDirections writes
  float DirectionWeight = 1;
  int32_t PerAxis = 0;
};
ShaderLog Log;

int32_t _Shade(void *, Y3dShadingHit *, Y3dMaterial *, Y3dShader *, Y3dShader *, Y3dShader *,
               Y3dLightSample *, int32_t n, Y3dShadingContext *c)
{
  Log.Calls++;
  Log.Slots = n;
  for (int i = c->FirstSample; i < c->FirstSample + 3; i++) {
    c->Result[i] = 0.25f;
    c->Opacity[i] = 0.5f;
    c->Emission[i] = Log.Emission;
  }
  return 0;
}

// Straight up, toward the panels the tests put above the point.
int32_t _Directions(Y3dShadingHit *, Y3dMaterial *, Y3dShader *, Y3dShader *, int32_t perAxis,
                    YRandom *, float, int32_t, int32_t, Y3dLightSample *out)
{
  Log.PerAxis = perAxis;
  for (int i = 0; i < Log.Directions; i++) {
    memset(&out[i], 0, sizeof out[i]);
    out[i].Direction[2] = 1;
    for (float &v : out[i].Color)
      v = 2;
    out[i].Weight = Log.DirectionWeight;
  }
  return Log.Directions;
}

int32_t _Direction(Y3dShadingHit *h, Y3dMaterial *m, Y3dShader *s, Y3dShader *o, YRandom *r,
                   int32_t first, float, int32_t n, Y3dLightSample *out)
{
  return _Directions(h, m, s, o, 1, r, 0, first, n, out);
}

// A closest hit on triangle 0 of the group the test names, one unit along
// the ray.
Y3dRPolyGroup *HitGroup = nullptr;
int _Closest(Y3dRWAccelerator *, Y3dRay *ray, void *, Y3dRayHit *hit)
{
  if (!HitGroup)
    return 0;
  hit->T = 1;
  hit->U = hit->V = 0.25f;
  hit->Triangle = &HitGroup->triangles[0];
  for (int a = 0; a < 3; a++)
    ray->HitPoint[a] = ray->Origin[a] + ray->Direction[a];
  return 1;
}

using ShadeEntry = void (*)(Y3dRenderer *, Y3dRayTracerThread *, Y3dRTriangle *,
                            Y3dSurfaceSample *, Y3dRay *, Y3dMaterial *, Y3dShader *, Y3dShader *,
                            Y3dShadingContext *, Y3dShadingContext *);

class Shading : public LightsTest {
protected:
  Y3dShaderClass Class = {};
  Y3dMaterial *M = nullptr;
  Y3dSurfaceSample P = {};
  Y3dShadingContext Result = {}, Acc = {};
  Y3dRay Ray = {};

  void SetUp() override
  {
    LightsTest::SetUp();
    Log = {};
    HitGroup = nullptr;
    Class = *Y3dLambertShader_class;
    Class.ShadeSurface = _Shade;
    Class.SampleDirection = _Direction;
    Class.SampleDirections = _Directions;
    M = trace_scene::Material(0);
    M->Shader->Header.Class = &Class.Core;
    P.Normal[2] = P.ToViewer[2] = 1;
    for (float &w : Ray.Weights)
      w = 1;
    T->DirectLightingMode = 1;
  }
  void TearDown() override
  {
    M->Shader->Header.Class = &Y3dLambertShader_class->Core;
    _Y_Delete(&M->Header);
    LightsTest::TearDown();
  }
  // A panel of two triangles at z = 1 above the point, emitting 3.
  Y3dAreaLight *Panel(int64_t samples = 16)
  {
    return Light(trace_scene::Square(-1, -1, 1, 1, 1, false), Emitter(3, 90, samples));
  }
  // The panel, which the renderer's closest hit finds along every ray.
  void BRDFPanel()
  {
    HitGroup = (Y3dRPolyGroup *)Panel(16)->Shadeable;
    T->IntersectRay = (void *)_Closest;
  }
  // Shadowed shading with k BRDF samples per axis into a cleared accumulator.
  void ShadeWithBRDF(uint16_t k)
  {
    M->Shader->DSamples = k;
    Log.Slots = -1;
    Acc = {};
    Y3d_ShadePointShadows(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
  }
};

TEST_F(Shading, WithoutShadeSurfaceNothingIsWritten)
{
  Class.ShadeSurface = nullptr;
  memset(&Result, 0x5a, sizeof Result);
  memset(&Acc, 0x3c, sizeof Acc);
  Result.FirstSample = 0;
  const Y3dShadingContext r0 = Result, a0 = Acc;
  Th->Renderer.LightSamplesTaken = 7;
  for (ShadeEntry f : {Y3d_ShadePoint, Y3d_ShadePointShadows, Y3d_ShadePointShadowsNoBRDF}) {
    f(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
    EXPECT_EQ(memcmp(&Result, &r0, sizeof Result), 0);
    EXPECT_EQ(memcmp(&Acc, &a0, sizeof Acc), 0);
    EXPECT_EQ(Th->Renderer.LightSamplesTaken, 7);
  }
  EXPECT_EQ(Log.Calls, 0);
}

TEST_F(Shading, EmissionInsideTheConeStrongerTheNarrower)
{
  struct Case {
    float Cutoff, Cosine, ViewerZ, Expected;
  } cases[] = {
      {0, 1, 0.1f, 0.25f + 0.5f},          // no cone: always
      {45, 0.70710677f, 1, 0.25f + 1.0f},  // inside: × 90 / 45
      {45, 0.70710677f, 0.5f, 0.25f},      // outside: none
      {90, -1, -0.9f, 0.25f + 0.5f},       // a half-space cone, × 1
      {30, 0.8660254f, 0.9f, 0.25f + 1.5f} // × 3
  };
  Log.Emission = 0.5f;
  for (const Case &c : cases) {
    M->Light.CutoffAngle = c.Cutoff;
    M->CutoffCosine = c.Cosine;
    P.ToViewer[2] = c.ViewerZ;
    Result = {};
    Acc = {};
    Y3d_ShadePoint(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
    for (int i = 0; i < 3; i++)
      EXPECT_FLOAT_EQ(Result.Result[i], c.Expected) << c.Cutoff << " " << c.ViewerZ;
  }
}

TEST_F(Shading, UnlitShaderGetsNoSlotsAndFullVisibility)
{
  Panel();
  M->Shader->Lit = 0;
  Log.Emission = 1;
  for (ShadeEntry f : {Y3d_ShadePoint, Y3d_ShadePointShadows}) {
    Log.Slots = -1;
    Result = {};
    Result.Shadow = 0.5f;
    f(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
    EXPECT_EQ(Log.Slots, 0);
    EXPECT_EQ(Result.Shadow, 1);
    EXPECT_FLOAT_EQ(Result.Result[0], 1.25f);
  }
}

TEST_F(Shading, AccumulatesWeightedColourOpacityAndVisibility)
{
  Result.FirstSample = 1;
  Acc.Result[1] = 1;
  Acc.Opacity[1] = 0.25f;
  Acc.Shadow = 0.125f;
  Ray.Weights[1] = 0.5f;
  Ray.Weights[3] = 4;
  Y3d_ShadePoint(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
  EXPECT_FLOAT_EQ(Acc.Result[1], 1 + 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(Acc.Opacity[1], 0.75f);
  EXPECT_FLOAT_EQ(Acc.Result[3], 1); // samples 1 to 3 of the renderer's three
  EXPECT_EQ(Acc.Result[0], 0);       // before the range: untouched
  EXPECT_EQ(Acc.Result[4], 0);       // after it
  EXPECT_EQ(Acc.Shadow, 1);
}

TEST_F(Shading, UnshadowedGathersPointThenAreaLights)
{
  R->PointLights = (Y3dPointLight *)calloc(2, sizeof(Y3dPointLight));
  R->PointLights_Count = 2;
  R->PointLights[0].Position[2] = R->PointLights[1].Position[2] = 2;
  Panel(16);
  Y3d_ShadePoint(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
  EXPECT_GT(Log.Slots, 2);
  EXPECT_EQ(Slot(0).Marker, 2); // the point lights lead
  EXPECT_EQ(Slot(1).Marker, 2);
  EXPECT_EQ(Shadows.Calls, 0);
  EXPECT_EQ(Result.Shadow, 1);
}

TEST_F(Shading, ShadowedVisibilityIsLitOverTaken)
{
  // No samples taken: exactly 1.
  Y3d_ShadePointShadows(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
  EXPECT_EQ(Result.Shadow, 1);
  EXPECT_EQ(Acc.Shadow, 1);
  Y3dAreaLight *light = Panel(16);
  Y3dRTriangle *hit = &((Y3dRPolyGroup *)light->Shadeable)->triangles[1];
  // Every shadow ray ignores the hit triangle's source polygon.
  for (ShadeEntry f : {Y3d_ShadePointShadows, Y3d_ShadePointShadowsNoBRDF}) {
    Shadows.Block = false;
    f(R, Th, hit, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
    EXPECT_GT(Tried(), 0);
    EXPECT_EQ(Result.Shadow, 1);
    EXPECT_EQ(Shadows.LastExclude, hit->polygon);
    Shadows.Block = true;
    f(R, Th, hit, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
    EXPECT_EQ(Result.Shadow, 0);
  }
  // Point lights count like area-light samples: those that reach the
  // point unblocked pass (a light of shadow brightness 1 casts no ray).
  ClearLights();
  struct Case {
    float Brightness[2];
    bool Block;
    float Visibility;
  } cases[] = {{{1, 1}, true, 1}, {{1, 0.5f}, true, 0.5f}, {{0.5f, 0.5f}, false, 1}};
  R->PointLights_Count = 2;
  R->PointLights = (Y3dPointLight *)calloc(2, sizeof(Y3dPointLight));
  R->PointLights[0].Position[2] = 3;
  R->PointLights[1].Position[2] = 5;
  for (const Case &c : cases)
    for (ShadeEntry f : {Y3d_ShadePointShadows, Y3d_ShadePointShadowsNoBRDF}) {
      for (int i = 0; i < 2; i++)
        R->PointLights[i].ShadowBrightness = c.Brightness[i];
      Shadows.Block = c.Block;
      f(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
      EXPECT_EQ(Tried(), 2);
      EXPECT_EQ(Result.Shadow, c.Visibility) << c.Brightness[1];
    }
}

TEST_F(Shading, BRDFSamplesAddTheLightsEmissionDirectly)
{
  BRDFPanel();
  Log.DirectionWeight = 0.5f;
  struct Case {
    uint16_t K;
    int Directions;
  } cases[] = {{1, 1}, {3, 18}, {300, 5}}; // 300: 180000 records, more than a stack holds
  for (const Case &c : cases) {
    Log.Directions = c.Directions;
    ShadeWithBRDF(c.K);
    const double w = 1.0 / c.K;
    // value 2 × emission 3 × weight 0.5 × (1/k)² × cosine 1, per direction
    const double expected = 0.25 + c.Directions * 3.0 * w * w;
    EXPECT_NEAR(Acc.Result[0], expected, 1e-6 * expected) << c.K;
    EXPECT_EQ(Log.Slots, 0) << c.K; // the area lights were handled
    EXPECT_EQ(Log.PerAxis, c.K);
  }
  // Off: the directions are not drawn and the lights are sampled.
  for (int mode : {0, 2}) {
    T->DirectLightingMode = mode;
    Log.PerAxis = 0;
    Y3d_ShadePointShadows(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
    EXPECT_EQ(Log.PerAxis, 0);
    EXPECT_GT(Log.Slots, 0);
  }
}

TEST_F(Shading, BRDFSamplingFallsBackToLightSampling)
{
  BRDFPanel();
  Log.Directions = 1;
  struct Case {
    const char *What;
    uint16_t K;
    bool Single;
  } cases[] = {
      {"one sample without the single-sample slot", 1, false},
      // 2·65535² direction records cannot be had: no BRDF sampling, no crash
      {"a count from a scene file beyond all memory", 65535, true},
  };
  for (const Case &c : cases) {
    Class.SampleDirection = c.Single ? _Direction : nullptr;
    ShadeWithBRDF(c.K);
    EXPECT_GT(Log.Slots, 0) << c.What;
    EXPECT_FLOAT_EQ(Acc.Result[0], 0.25f) << c.What;
  }
}

TEST_F(Shading, IrradianceSkipsNegativeAndNaNValues)
{
  Slots(3, 0);
  Slot(0).Color[1] = 1, Slot(0).Color[2] = -1, Slot(0).Color[3] = 100;
  Slot(1).Color[1] = NAN, Slot(1).Color[2] = 0.5f;
  Slot(2).Color[1] = 7; // beyond the count
  Result.FirstSample = 1;
  Result.NumOfSamples = 2;
  Result.Result[3] = 9;
  Y3d_ShadeSurfaceIrradiance(&Slot(0), 2, &Result);
  EXPECT_FLOAT_EQ(Result.Result[1], 1);
  EXPECT_FLOAT_EQ(Result.Result[2], 0.5f);
  EXPECT_EQ(Result.Result[3], 9); // outside the result's own range
}

TEST_F(Shading, NoBRDFAddsIrradianceWithoutTheShader)
{
  Panel(16);
  Result.NumOfSamples = 3;
  Y3d_ShadePointShadowsNoBRDF(R, Th, nullptr, &P, &Ray, M, nullptr, nullptr, &Result, &Acc);
  EXPECT_EQ(Log.Calls, 0);
  EXPECT_GT(Result.Result[0], 0);
  EXPECT_FLOAT_EQ(Acc.Result[0], Result.Result[0]);
  EXPECT_EQ(Result.Shadow, 1);
}

TEST_F(Shading, PathTracerCapacities)
{
  auto *p = (Y3dPathTracer *)calloc(1, sizeof(Y3dPathTracer));
  memcpy((void *)p, T, sizeof(Y3dRayTracer));
  Y3dRenderer *r = &p->RayTracer.Renderer;
  struct Case {
    int32_t C;
    int64_t Grid;
  } cases[] = {{0, 32}, {255, 32}, {256, 16}, {1023, 16}, {1024, 8}, {4095, 8}, {4096, 4}};
  r->PointLights_Count = 3;
  p->SettingB = 6;
  for (const Case &c : cases) {
    p->SettingC = c.C;
    Y3dPathTracer_InitForRender(nullptr, r, 5);
    const int64_t brdf = 2 * (int64_t)c.C * c.Grid * c.Grid;
    EXPECT_EQ(p->RayTracer.PathSampleGrid, c.Grid) << c.C;
    EXPECT_EQ(r->ReservedLightSamples, 3 + brdf + 2) << c.C;
    EXPECT_EQ(r->NumOfLightSlots, r->AreaLights_Count * 2 + 3 + brdf + 1026) << c.C;
    EXPECT_EQ(p->Capacities[0], 3 + r->AreaLights_Count * 2 + 5 + 130);
    EXPECT_EQ(p->Capacities[1], 7);
  }
  // The area lights' elements, a light of no render poly group adding 0,
  // and their sum limited to 100000.
  Y3dAreaLight *a = Panel(), *b = Panel();
  r->AreaLights = R->AreaLights;
  r->AreaLights_Count = R->AreaLights_Count;
  p->SettingC = 0;
  Y3dPathTracer_InitForRender(nullptr, r, 0);
  EXPECT_EQ(p->Capacities[0], 3 + 4 + 130);
  YObject *shape = b->Shadeable;
  b->Shadeable = &M->Header;
  Y3dPathTracer_InitForRender(nullptr, r, 0);
  EXPECT_EQ(p->Capacities[0], 3 + 2 + 130);
  b->Shadeable = shape;
  auto *g = (Y3dRPolyGroup *)a->Shadeable;
  const int64_t n = g->triangleCount;
  g->triangleCount = 99999;
  Y3dPathTracer_InitForRender(nullptr, r, 0);
  EXPECT_EQ(p->Capacities[0], 3 + 100000 + 130);
  EXPECT_EQ(r->NumOfLightSlots, 100000 + 3 + 1026);
  g->triangleCount = n;
  free(p);
}

} // namespace shading_test
