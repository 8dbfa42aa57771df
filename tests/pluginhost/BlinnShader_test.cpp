// The "Blinn" plug-in loaded from bin/Plugins: its class (resources,
// defaults, derived values), shading against a double-precision evaluation
// of the lobe, the directions it draws against the lobe and the cosine
// law, the mirror direction, the conversion to "Phong", its GPU renderers'
// bindings, "Integrate Blinn" computing the table compiled into it, and a
// scene read before it loads that shades with it once it does.
#include "pluginhost/PluginHost.h"

#include "ListedModule.h"
#include "xy/App.h"
#include "y3d/IO.h"
#include "y3d/Material.h"
#include "y3d/SLNormalMaps.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "ycore/Result.h"
#include "yapp/Prefs.h"
#include "yrender/Renderer.h"

#include "plugins/blinnshader/Blinn.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace blinnshader_test {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// The plug-in loaded with the built-in shader classes and an application
// that records its menu entry.
class Blinn : public ::testing::Test {
protected:
  pluginhost::Plugin plugin{"Blinn", "blinnshader"};
  XyApp *app = nullptr, *savedApp = nullptr;
  Y3dShaderClass *cls = nullptr;
  std::vector<Y3dMaterial *> materials;
  PrefsSaver savedPrefs;

  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    savedApp = Xy_App;
    Xy_App = app = XyApp_New("blinn-test");
    pluginhost::RecordItems();
    ASSERT_EQ(plugin.Load(), 0);
    ASSERT_TRUE(plugin.Loaded());
    cls = Y3dShader_ClassByName("Blinn");
    ASSERT_NE(cls, nullptr);
  }
  void TearDown() override
  {
    for (Y3dMaterial *m : materials)
      _Y_Delete(&m->Header);
    plugin.Unload();
    pluginhost::StopRecordingItems();
    XyApp_Free(app);
    Xy_App = savedApp;
    savedPrefs.Restore();
  }
  void *Symbol(const char *name) { return dlsym(plugin.Record()->Handle, name); }
  // A material of the class, kept to the end of the test, brought up to
  // date for display after set has changed its shader.
  BlinnShader *Material(const std::function<void(BlinnShader *)> &set = {})
  {
    Y3dMaterial *m = Y3dMaterial_New(cls);
    EXPECT_NE(m, nullptr);
    if (!m)
      return nullptr;
    materials.push_back(m);
    auto *s = (BlinnShader *)m->Shader;
    if (set)
      set(s);
    Y3dMaterial_UpdateForDisplay(m, nullptr, 0x7fffffff, 0);
    return s;
  }
  Y3dMaterial *MaterialOf(const BlinnShader *s)
  {
    for (Y3dMaterial *m : materials)
      if (m->Shader == &s->Base)
        return m;
    return nullptr;
  }
};

// A unit direction at polar angle theta from +z, turned by phi about it.
void Direction(double theta, double phi, float *d)
{
  d[0] = (float)(sin(theta) * cos(phi));
  d[1] = (float)(sin(theta) * sin(phi));
  d[2] = (float)cos(theta);
}

// A hit at a surface facing +z seen from the direction.
Y3dShadingHit Hit(const float *toViewer)
{
  Y3dShadingHit hit = {};
  hit.Normal[2] = 1;
  hit.Tangent[0] = 1;
  memcpy(hit.ToViewer, toViewer, sizeof hit.ToViewer);
  for (float &w : hit.Weights)
    w = 1;
  for (float &c : hit.VertexColor)
    c = 1;
  return hit;
}

Y3dShadingContext Context()
{
  Y3dShadingContext c = {};
  c.FirstSample = 0;
  c.NumOfSamples = 3;
  c.Flags = Y3DSHADE_CALLER;
  return c;
}

double Dot(const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The lobe's D x G for the view V and the direction L about N = +z, in
// double precision, with N.V clamped to at least 0.0001.
struct LobeValue {
  double D, G, NH;
};
LobeValue Lobe(double e, const double *V, const double *L)
{
  const double N[3] = {0, 0, 1};
  double H[3] = {L[0] + V[0], L[1] + V[1], L[2] + V[2]};
  const double l = sqrt(Dot(H, H));
  for (double &x : H)
    x /= l;
  const double nh = Dot(N, H), vh = Dot(V, H), nv = std::max(Dot(N, V), 0.0001);
  return {e / (nh * nh * (e - 1) + 1), std::min({1.0, 2 * nh * nv / vh, 2 * nh / vh}), nh};
}

double Schlick(double m, double n, double nv)
{
  const double f0 = (m - n) / (m + n) * (m - n) / (m + n);
  return f0 + (1 - f0) * pow(1 - fabs(nv), 5);
}

TEST_F(Blinn, ExportsItsEntryPointsAndTheIntegrationButNoName)
{
  EXPECT_NE(Symbol("Y_PluginInit"), nullptr);
  EXPECT_NE(Symbol("Y_PluginExit"), nullptr);
  EXPECT_NE(Symbol("Y3dShader_Integrate"), nullptr);
  EXPECT_NE(Symbol("Y3dShader_WriteNormalizer"), nullptr);
  EXPECT_EQ(Symbol("Y_PluginName"), nullptr);
  EXPECT_EQ(Symbol("Y_PluginInfo"), nullptr);
  EXPECT_EQ(Symbol("_ZN5blinn11_NormalizerE"), nullptr);
}

// The 22 resources in order with their types, tips and limits; a new
// instance's defaults; the derived values of the update.
TEST_F(Blinn, ResourcesDefaultsAndTheUpdate)
{
  struct Row {
    const char *Name;
    uint32_t Type;
  } rows[] = {{"Ambient", YRESTYPE_COLOR},
              {"Irradiance", YRESTYPE_COLOR},
              {"AmbientOcclusion", YRESTYPE_COLOR},
              {"Diffuse", YRESTYPE_COLOR},
              {"Specular", YRESTYPE_COLOR},
              {"Emission", YRESTYPE_COLOR},
              {"Refractive index", YRESTYPE_FLOAT32},
              {"Refractive indices", YRESTYPE_COLOR},
              {"Blinn refractive index", YRESTYPE_COLOR},
              {"Reflective", YRESTYPE_COLOR},
              {"Reflectivity", YRESTYPE_FLOAT32},
              {"Reflected caustics", YRESTYPE_BOOLEAN},
              {"Transparent", YRESTYPE_COLOR},
              {"Transparency", YRESTYPE_FLOAT32},
              {"Absorption", YRESTYPE_COLOR},
              {"Scattering", YRESTYPE_COLOR},
              {"Mie phase", YRESTYPE_FLOAT32},
              {"Shininess", YRESTYPE_FLOAT32},
              {"Normalize", YRESTYPE_BOOLEAN},
              {"D samples", YRESTYPE_UINT16},
              {"I samples", YRESTYPE_INT32},
              {"BRDF SS", YRESTYPE_INT32}};
  ASSERT_EQ(cls->Core.NumOfResources, (int64_t)std::size(rows));
  for (size_t i = 0; i < std::size(rows); i++) {
    EXPECT_STREQ(cls->Core.Resources[i].Name, rows[i].Name) << i;
    EXPECT_EQ(cls->Core.Resources[i].Type, rows[i].Type) << rows[i].Name;
  }
  const YResource *r = cls->Core.Resources;
  EXPECT_EQ(strncmp((const char *)r[18].Semantic, "Kepp the total reflected energy", 31), 0);
  EXPECT_STREQ((const char *)r[21].Semantic, Y3d_BRDFSS_ToolTip);
  // The limits as the dialog shows them: "Blinn refractive index" 0.0001
  // to 5 and "Shininess" 0.01 to 1 at four decimals, "BRDF SS" 1 to 32.
  auto arg = [](const YResource &res, const char *name) -> intptr_t {
    for (auto *a = (const YResUIArg *)res.UIData; a && a->Name; a++)
      if (!strcmp(a->Name, name))
        return a->Value;
    return -1;
  };
  EXPECT_EQ(arg(r[8], "Minimum"), 1);
  EXPECT_EQ(arg(r[8], "Maximum"), 50000);
  EXPECT_EQ(arg(r[17], "Minimum"), 100);
  EXPECT_EQ(arg(r[17], Y3dNMayComeFromTexture), 1);
  EXPECT_EQ(arg(r[20], "Maximum"), 8);
  EXPECT_EQ(arg(r[21], "Minimum"), 1);
  EXPECT_EQ(arg(r[21], "Maximum"), 32);
  EXPECT_EQ(r[16].UIData, nullptr);

  BlinnShader *s = Material();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->Diffuse.G, 0.5f);
  EXPECT_FLOAT_EQ(s->Specular.B, 0.5f);
  EXPECT_FLOAT_EQ(s->AmbientOcclusion.R, 1);
  EXPECT_FLOAT_EQ(s->Shininess, 0.7f);
  EXPECT_FLOAT_EQ(s->BlinnRefractiveIndex.G, 50);
  EXPECT_NEAR(s->MicrofacetEccentricitySq, 0.09f, 1e-6);
  EXPECT_NEAR(s->BlinnFresnel0, pow((1 / 50.0 - 1) / (1 / 50.0 + 1), 2), 1e-6);
  // The update clamps a shininess above 1 after deriving e from it.
  s->Shininess = 1.5f;
  YcColor_SetRGB(&s->BlinnRefractiveIndex, 9, 2, 9);
  cls->Update(nullptr, &s->Base, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_FLOAT_EQ(s->Shininess, 1);
  EXPECT_NEAR(s->MicrofacetEccentricitySq, 0.25f, 1e-6);
  EXPECT_NEAR(s->BlinnFresnel0, 1 / 9.0, 1e-6);
}

// One point under two lights against the formulas in double precision, over
// a table of shininess, index, normalizer, view and light angles, media and
// transparency.
TEST_F(Blinn, ShadingMatchesTheLobeInDoublePrecision)
{
  struct Case {
    float Shininess, Index;
    bool Normalize;
    double ViewTheta, ViewPhi, LightTheta, LightPhi;
    float Medium;        // eye-side refractive index, 0: vacuum
    float Transparency;
  } cases[] = {
    {0.7f, 50, false, 0.3, 0.0, 0.5, 3.0, 0, 0},
    {0.7f, 50, true, 0.3, 0.0, 0.5, 3.0, 0, 0},
    {0.2f, 1.5f, true, 1.2, 0.4, 0.9, 2.5, 0, 0},
    {0.95f, 3, true, 0.6, 0.0, 0.6, kPi, 0, 0},       // the light at the mirror angle
    {1.0f, 10, true, 0.6, 0.0, 0.6, kPi, 0, 0},       // entry 500 of the table
    {1.7f, 10, false, 0.6, 0.0, 0.4, kPi, 0, 0},      // clamped to 1
    {0.0f, 2, true, 0.2, 0.0, 1.3, 1.0, 0, 0},        // clamped to 0.001
    {0.5f, 1.33f, false, 1.5, 0.0, 1.4, 0.1, 1.2f, 0}, // grazing, from inside a medium
    {0.5f, 4, true, 0.8, 1.0, 0.7, 4.0, 0, 0.4f},     // transparent
    {0.6f, 4, true, 2.0, 0.0, 0.7, 4.0, 0, 0},        // seen from behind
  };
  const float colors[2][3] = {{1, 0.5f, 0.25f}, {0.3f, 0.6f, 0.9f}};
  for (const Case &k : cases) {
    BlinnShader *s = Material([&](BlinnShader *b) {
      YcColor_SetRGB(&b->Diffuse, 0.2f, 0.3f, 0.4f);
      YcColor_SetRGB(&b->Specular, 0.6f, 0.5f, 0.4f);
      YcColor_SetRGB(&b->Ambient, 0.05f, 0.1f, 0.15f);
      YcColor_SetRGB(&b->BlinnRefractiveIndex, k.Index, k.Index * 1.1f, k.Index * 1.2f);
      YcColor_SetRGB(&b->Base.Transparent, 1, 1, 1);
      b->Base.Transparency = k.Transparency;
      b->Base.Normalize = k.Normalize;
    });
    ASSERT_NE(s, nullptr);
    s->Shininess = k.Shininess; // past the update's clamp
    BlinnShader *medium = nullptr;
    if (k.Medium > 0) {
      medium = Material([&](BlinnShader *b) { YcColor_SetRGB(&b->Base.RefractiveIndices, k.Medium, k.Medium, k.Medium); });
      ASSERT_NE(medium, nullptr);
    }
    float V[3];
    Direction(k.ViewTheta, k.ViewPhi, V);
    Y3dShadingHit hit = Hit(V);
    Y3dLightSample lights[2] = {};
    Direction(k.LightTheta, k.LightPhi, lights[0].Direction);
    Direction(kPi - 0.4, 1.0, lights[1].Direction); // from behind the surface
    for (int l = 0; l < 2; l++) {
      lights[l].Cosine = lights[l].Direction[2];
      lights[l].Factor = 0.8f;
      memcpy(lights[l].Color, colors[l], sizeof colors[l]);
    }
    Y3dShadingContext c = Context();
    const BlinnShader before = *s;
    cls->ShadeSurface(nullptr, &hit, MaterialOf(s), &s->Base, medium ? &medium->Base : nullptr,
                      nullptr, lights, 2, &c);
    // Every render thread shades the one record at once: shading writes
    // nothing into it.
    EXPECT_EQ(memcmp(&before, s, sizeof before), 0) << "shininess " << k.Shininess;

    const double shininess = std::clamp((double)k.Shininess, 0.001, 1.0);
    const double e = (1 - shininess) * (1 - shininess);
    const double g = k.Normalize ? blinn::_Normalizer[std::min(500, (int)((float)shininess * 501))]
                                 : 1;
    const double Vd[3] = {V[0], V[1], V[2]};
    const double nvRaw = Vd[2], nv = std::max(nvRaw, 0.0001);
    const double m = medium ? medium->Base.RefractiveIndices.Samples[0] : 1;
    for (int i = 0; i < 3; i++) {
      const double t = s->Base.Transparent.Samples[i] * (double)k.Transparency, kk = 1 - t;
      const double d = s->Diffuse.Samples[i] * kk, sp = s->Specular.Samples[i] * kk;
      const double F = Schlick(m, s->BlinnRefractiveIndex.Samples[i], nvRaw);
      double want = s->Ambient.Samples[i];
      for (int l = 0; l < 2; l++) {
        const double L[3] = {lights[l].Direction[0], lights[l].Direction[1],
                             lights[l].Direction[2]};
        const double a = lights[l].Factor, col = lights[l].Color[i];
        if (L[2] < 0) {
          want += d * col * a * t;
          continue;
        }
        want += d * col * a;
        const LobeValue lobe = Lobe(e, Vd, L);
        if (!(lobe.NH > 0))
          continue;
        const double B = lobe.D * lobe.D * lobe.G / nv * lobe.NH;
        if (F * B > 0)
          want += F * B * g * sp * col * a;
      }
      EXPECT_NEAR(c.Result[i], want, 2e-4 * std::max(1.0, fabs(want)))
          << "shininess " << k.Shininess << " index " << k.Index << " sample " << i;
      EXPECT_FLOAT_EQ(c.Opacity[i], (float)kk);
    }
  }
}

// The weight of a specular candidate about N = +z seen along N: D x G x the
// normalizer x N.d x the mean Fresnel term (grey here).
double CandidateWeight(double e, double g, double F, double theta)
{
  const double V[3] = {0, 0, 1}, d[3] = {sin(theta), 0, cos(theta)};
  const LobeValue lobe = Lobe(e, V, d);
  return lobe.D * lobe.G * g * cos(theta) * F;
}

// The specular directions, weighted by their candidates' mean weight (which
// the record's weight holds), fall into bands of the polar angle as the
// lobe's integral over each band; the diffuse ones as the cosine law.
TEST_F(Blinn, SampledDirectionsFollowTheLobeAndTheCosine)
{
  BlinnShader *s = Material([](BlinnShader *b) {
    YcColor_SetRGB(&b->Diffuse, 0, 0, 0);
    YcColor_SetRGB(&b->Specular, 1, 1, 1);
    YcColor_SetRGB(&b->BlinnRefractiveIndex, 10, 10, 10);
    b->Shininess = 0.6f;
    b->Base.ISamples = 8;
    b->Base.Normalize = 1;
  });
  ASSERT_NE(s, nullptr);
  const float V[3] = {0, 0, 1};
  Y3dShadingHit hit = Hit(V);
  const double e = 0.16, g = blinn::_Normalizer[(int)(0.6f * 501)];
  const double F = Schlick(1, 10, 1);
  constexpr int kBands = 9, kCalls = 40000, kCount = 2;
  double mass[kBands] = {};
  YRandom random;
  Y_RandomInit(7, &random);
  Y3dLightSample out[2 * 4 * 4]; // room for the last call's 4 x 4
  // A stored eccentricity no call derives, so that a write into the record shows.
  s->MicrofacetEccentricitySq = -1;
  const BlinnShader before = *s;
  for (int call = 0; call < kCalls; call++) {
    const int n = cls->SampleDirections(&hit, nullptr, &s->Base, nullptr, kCount, &random, 0, 0,
                                        3, out);
    ASSERT_EQ(n, kCount * kCount);
    for (int j = 0; j < n; j++) {
      const double theta = acos(std::clamp((double)out[j].Direction[2], -1.0, 1.0));
      ASSERT_GT(out[j].Cosine, 0);
      EXPECT_FLOAT_EQ(out[j].Marker, -1);
      const double w = CandidateWeight(e, g, F, theta);
      // The candidates' mean weight is the record's weight x its own / 4.
      mass[std::min(kBands - 1, (int)(theta / (kPi / 2) * kBands))] += out[j].Weight * w / 4;
      // Its values are F x D x G x g x Specular.
      EXPECT_NEAR(out[j].Color[1], w / cos(theta), 1e-3 * w / cos(theta));
    }
  }
  // As shading, sampling leaves the record the render threads share as it was.
  EXPECT_EQ(memcmp(&before, s, sizeof before), 0);
  for (int b = 0; b < kBands; b++) {
    // (1 / 4 pi) x the weight's integral over the band.
    const double t0 = b * (kPi / 2) / kBands, t1 = (b + 1) * (kPi / 2) / kBands;
    double integral = 0;
    constexpr int kSteps = 2000;
    for (int i = 0; i < kSteps; i++) {
      const double t = t0 + (t1 - t0) * (i + 0.5) / kSteps;
      integral += CandidateWeight(e, g, F, t) * sin(t) * (t1 - t0) / kSteps;
    }
    const double want = integral * 2 * kPi / (4 * kPi);
    const double got = mass[b] / (kCalls * kCount * kCount);
    EXPECT_NEAR(got, want, 0.03 * want + 1e-4) << "band " << b;
  }

  // The diffuse directions alone: one per stratum, cos^2 uniform.
  BlinnShader *d = Material([](BlinnShader *b) {
    YcColor_SetRGB(&b->Diffuse, 0.5f, 0.25f, 1);
    YcColor_SetRGB(&b->Specular, 0, 0, 0);
  });
  ASSERT_NE(d, nullptr);
  int bands[4] = {}, total = 0;
  for (int call = 0; call < 2000; call++) {
    const int n = cls->SampleDirections(&hit, nullptr, &d->Base, nullptr, kCount, &random, 0, 0,
                                        3, out);
    ASSERT_EQ(n, kCount * kCount);
    for (int j = 0; j < n; j++) {
      const float c = out[j].Cosine;
      EXPECT_NEAR(out[j].Weight, 1 / c, 1e-4 / c);
      EXPECT_FLOAT_EQ(out[j].Color[1], d->Diffuse.Samples[1]);
      bands[std::min(3, (int)(c * c * 4))]++;
      total++;
    }
  }
  for (int b = 0; b < 4; b++)
    EXPECT_NEAR((double)bands[b] / total, 0.25, 0.02) << "band " << b;
  // The caller's minimum drops directions whose diffuse sum x cosine is
  // below it.
  const int kept = cls->SampleDirections(&hit, nullptr, &d->Base, nullptr, 4, &random, 1.75f * 0.5f, 0,
                                         3, out);
  for (int j = 0; j < kept; j++)
    EXPECT_GE(out[j].Cosine, 0.5f);
  EXPECT_LT(kept, 16);
}

// Shininess 1: the mirror direction only; black: nothing; "I samples"
// below 1 from a file: no specular direction; above 8: eight per axis.
TEST_F(Blinn, MirrorNothingAndTheCandidateStrata)
{
  float V[3];
  Direction(0.5, 0.3, V);
  Y3dShadingHit hit = Hit(V);
  YRandom random;
  Y_RandomInit(11, &random);
  Y3dLightSample out[32];
  BlinnShader *mirror = Material([](BlinnShader *b) {
    YcColor_SetRGB(&b->Diffuse, 0, 0, 0);
    YcColor_SetRGB(&b->Specular, 0.8f, 0.8f, 0.8f);
    YcColor_SetRGB(&b->BlinnRefractiveIndex, 2, 2, 2);
    b->Shininess = 1;
  });
  ASSERT_NE(mirror, nullptr);
  ASSERT_EQ(cls->SampleDirections(&hit, nullptr, &mirror->Base, nullptr, 3, &random, 0, 0, 3, out), 1);
  const double nv = V[2];
  for (int i = 0; i < 3; i++)
    EXPECT_NEAR(out[0].Direction[i], 2 * nv * hit.Normal[i] - V[i], 1e-6);
  EXPECT_NEAR(out[0].Cosine, nv, 1e-6);
  EXPECT_NEAR(out[0].Weight, 4 * 9 * nv, 1e-4);
  // G with H = N: min(1, 2, 2 / N.V) = 1.
  EXPECT_NEAR(out[0].Color[0], 0.8 * Schlick(1, 2, nv) / nv, 1e-5);

  BlinnShader *black = Material([](BlinnShader *b) {
    YcColor_SetRGB(&b->Diffuse, 0, 0, 0);
    YcColor_SetRGB(&b->Specular, 0, 0, 0);
  });
  ASSERT_NE(black, nullptr);
  EXPECT_EQ(cls->SampleDirections(&hit, nullptr, &black->Base, nullptr, 3, &random, 0, 0, 3, out), 0);

  BlinnShader *glossy = Material([](BlinnShader *b) {
    YcColor_SetRGB(&b->Diffuse, 0, 0, 0);
    b->Shininess = 0.5f;
  });
  ASSERT_NE(glossy, nullptr);
  glossy->Base.ISamples = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(cls->SampleDirections(&hit, nullptr, &glossy->Base, nullptr, 3, &random, 0, 0, 3, out), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("I samples"), std::string::npos);
  // 1000 from a file weighs 8 x 8 candidates (two draws each) and one more
  // draw per output direction.
  glossy->Base.ISamples = 1000;
  YRandom expected = random;
  for (int i = 0; i < 4 * (8 * 8 * 2 + 1); i++)
    YRandom_Next(&expected);
  ASSERT_EQ(cls->SampleDirections(&hit, nullptr, &glossy->Base, nullptr, 2, &random, 0, 0, 3, out), 4);
  EXPECT_EQ(memcmp(&random, &expected, sizeof random), 0);
}

TEST_F(Blinn, ConvertsToPhongOnlyWithFlag4)
{
  BlinnShader *s = Material([](BlinnShader *b) {
    YcColor_SetRGB(&b->Diffuse, 0.1f, 0.2f, 0.3f);
    YcColor_SetRGB(&b->Specular, 0.4f, 0.5f, 0.6f);
    YcColor_SetRGB(&b->Base.Reflective, 0.7f, 0.8f, 0.9f);
    YcColor_SetRGB(&b->Base.Transparent, 0.3f, 0.2f, 0.1f);
    b->Base.Reflectivity = 0.25f;
    b->Base.Transparency = 0.5f;
    b->Shininess = 0.25f;
  });
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(cls->ConvertToBasic(&s->Base, 3), nullptr);
  auto *p = (Y3dPhongShader *)cls->ConvertToBasic(&s->Base, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Base.Header.Class, &Y3dPhongShader_class->Core);
  EXPECT_FLOAT_EQ(p->Diffuse.B, 0.3f);
  EXPECT_FLOAT_EQ(p->Specular.R, 0.4f);
  EXPECT_FLOAT_EQ(p->Base.Reflective.G, 0.8f);
  EXPECT_FLOAT_EQ(p->Base.Transparent.R, 0.3f);
  EXPECT_FLOAT_EQ(p->Base.Reflectivity, 0.25f);
  EXPECT_FLOAT_EQ(p->Base.Transparency, 0.5f);
  EXPECT_FLOAT_EQ(p->Shininess, 64);
  _Y_Delete(&p->Base.Header);
}

// "Integrate Blinn" writes nothing and leaves no material behind without a
// folder "Material" to write into.
TEST_F(Blinn, IntegrateWithoutItsFolderWritesNothing)
{
  XyDPushButton *entry = pluginhost::RecordedItem("Menu->Material");
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->Head.Name, "Integrate Blinn");
  ASSERT_NE(entry->Callback, nullptr);
  char pattern[] = "/tmp/blinn-integrate.XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const fs::path saved = fs::current_path();
  fs::current_path(dir);
  const int64_t before = Y3d_Materials_Count;
  testing::internal::CaptureStdout();
  entry->Callback(nullptr, entry->ClientData, nullptr);
  testing::internal::GetCapturedStdout();
  fs::current_path(saved);
  EXPECT_EQ(Y3d_Materials_Count, before);
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// The table "Integrate Blinn" writes is C: a header line and a brace, an
// entry a line (the reciprocal of each integral as "%f" writes it, 100000
// where almost none is reflected) and the closing brace, 504 lines for its
// 501 integrals, which a C compiler takes as an array of 501 floats.
TEST_F(Blinn, TheWrittenTableIsCOfOneEntryAnIntegral)
{
  using Writer = int32_t (*)(FILE *, const float *, int32_t);
  const auto write = (Writer)Symbol("Y3dShader_WriteNormalizer");
  ASSERT_NE(write, nullptr);
  EXPECT_EQ(write(nullptr, nullptr, 0), YRES_INVALID_PARAMETERS);
  std::vector<float> integrals(501);
  for (size_t i = 0; i < integrals.size(); i++)
    integrals[i] = 1.0f / (float)(i + 1);
  integrals[3] = 0.000001f;
  integrals[4] = 0.25f;
  char pattern[] = "/tmp/blinn-table.XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const fs::path table = dir / "Blinn-normalizer.ci";
  FILE *file = fopen(table.c_str(), "w");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(write(file, integrals.data(), (int32_t)integrals.size()), 0);
  fclose(file);

  std::ifstream in(table);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 504u);
  EXPECT_EQ(lines[0], "const float  _Normalizer[]=");
  EXPECT_EQ(lines[1], "{");
  EXPECT_EQ(lines[2], "\t1.000000,");
  EXPECT_EQ(lines[3], "\t2.000000,");
  EXPECT_EQ(lines[5], "\t100000.000000,"); // below 0.00001
  EXPECT_EQ(lines[6], "\t4.000000,");
  EXPECT_EQ(lines[502], "\t501.000000,");
  EXPECT_EQ(lines[503], "};");

  // The project is built with a C compiler on PATH (scripts/install-deps
  // installs it): without one the table's compilability is unchecked.
  const bool haveCompiler = system("command -v cc > /dev/null 2>&1") == 0;
  if (!haveCompiler)
    fs::remove_all(dir);
  ASSERT_TRUE(haveCompiler) << "no C compiler (cc) on PATH";
  const fs::path unit = dir / "table.c";
  std::ofstream(unit) << "#include \"" << table.string() << "\"\n"
                      << "_Static_assert(sizeof _Normalizer == 501 * sizeof(float), \"entries\");\n";
  const std::string command = "cc -std=c11 -pedantic-errors -fsyntax-only " + unit.string() + " 2>&1";
  EXPECT_EQ(system(command.c_str()), 0) << command;
  fs::remove_all(dir);
}

// The table compiled in is what "Integrate Blinn" computes: entry i the
// reciprocal, as "%f" writes it, of the light a black, white-specular
// material of refractive index 10 reflects for shininess i steps of 0.002
// (added up in float, as the menu does), 100000 where almost none is
// reflected; three zeros after it. A sample of the entries is integrated
// here, ends and middle; the whole table is integrated by bench_blinn.
TEST_F(Blinn, IntegrateGivesTheTableCompiledIn)
{
  const auto integrate = (float (*)(Y3dMaterial *, const float *, float *,
                                    int32_t))Symbol("Y3dShader_Integrate");
  ASSERT_NE(integrate, nullptr);
  BlinnShader *s = Material([](BlinnShader *b) {
    YcColor_SetRGB(&b->Diffuse, 0, 0, 0);
    YcColor_SetRGB(&b->Specular, 1, 1, 1);
    YcColor_SetRGB(&b->BlinnRefractiveIndex, 10, 10, 10);
    b->Base.Normalize = 0;
  });
  ASSERT_NE(s, nullptr);
  Y3dMaterial *material = MaterialOf(s);
  const float light[3] = {0, 1, 0};
  const auto text = [](double value) {
    char out[32];
    snprintf(out, sizeof out, "%f", value);
    return std::string(out);
  };
  const int sampled[] = {0, 1, 2, 97, 250, 251, 404, 499, 500};
  float shininess = 0;
  int step = 0;
  for (int i : sampled) {
    for (; step < i; step++)
      shininess += 0.002f;
    s->Shininess = shininess;
    float result = 0;
    const float I = integrate(material, light, &result, 1);
    EXPECT_EQ(result, I) << i;
    EXPECT_EQ(text(I >= 0.00001f ? (double)(1 / I) : 100000.0), text(blinn::_Normalizer[i]))
        << "entry " << i;
  }
  EXPECT_EQ(text(blinn::_Normalizer[500]), "100000.000000");
  for (int i = 501; i < 504; i++)
    EXPECT_EQ(blinn::_Normalizer[i], 0) << i;
}

// Bare renderer classes of the names the plug-in binds to, registered
// before it loads; without them it binds to none.
class BlinnBindings : public ::testing::Test {
protected:
  pluginhost::Plugin plugin{"Blinn", "blinnshader"};
  PrefsSaver savedPrefs;
  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    Y3dRenderer_ClassesFree();
  }
  void TearDown() override
  {
    plugin.Unload();
    Y3dRenderer_ClassesFree();
    savedPrefs.Restore();
  }
  static Y3dRendererClass *Register(const char *name)
  {
    Y3dRendererClass d = {};
    d.Core.Name = (char *)name;
    d.Core.StructSize = sizeof(Y3dRenderer);
    d.Core.SuperClass = &Y3dRenderer_class.Core;
    Y3dRendererClass *cls = Y3dRenderer_ClassRegister(&d);
    EXPECT_NE(cls, nullptr) << name;
    // A renderer class sets its binding size once registered.
    if (cls)
      cls->ShaderClassRendererBindingSize = sizeof(Y3dShaderClassRendererBinding) + 64;
    return cls;
  }
  static std::vector<std::string> Names(const Y3dShaderClassRendererBinding *b)
  {
    std::vector<std::string> names;
    for (int64_t i = 0; i < b->SLResources_Count; i++)
      names.push_back(b->SLResources[i].Name);
    return names;
  }
};

TEST_F(BlinnBindings, ShadingLanguageAndDeviceCodeBindings)
{
  Y3dRendererClass *glsl = Register("GLSL"), *cg = Register("Cg");
  Y3dRendererClass *gpu = Register("GPU Ray-tracer");
  ASSERT_EQ(plugin.Load(), 0);
  Y3dShaderClass *cls = Y3dShader_ClassByName("Blinn");
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->RendererBindings_Count, 3);
  const std::vector<std::string> sl = {
    "Y3dShaderSemantic::Position",   "Y3dShaderSemantic::Normal",
    "Y3dShaderSemantic::PointToEye", "Y3dShaderSemantic::LightColor",
    "Y3dShaderSemantic::LightDiffuseSpecularFactors",
    "Ambient", "Irradiance", "AmbientOcclusion", "Diffuse", "Specular", "Emission", "Shininess",
    "BlinnFresnel0"};
  const char *semantics[] = {Y3dSLSemantic_Position, Y3dSLSemantic_Normal,
                             Y3dSLSemantic_PointToEye, Y3dSLSemantic_LightColor,
                             Y3dSLSemantic_LightDiffuseSpecularFactors};
  for (Y3dRendererClass *r : {glsl, cg}) {
    Y3dShaderClassRendererBinding *b = Y3dShader_ClassGetRendererBinding(cls, &r->Core);
    ASSERT_NE(b, nullptr) << r->Core.Name;
    EXPECT_EQ(Names(b), sl);
    for (int i = 0; i < 5; i++)
      EXPECT_EQ(b->SLResources[i].Semantic, semantics[i]) << i;
    EXPECT_EQ(b->SLResources[12].Offset, (int64_t)offsetof(BlinnShader, BlinnFresnel0));
    EXPECT_EQ(b->TermFlags & Y3DBINDING_TERM_MASK, 34);
    ASSERT_NE(b->Code, nullptr);
    for (const char *name : {"_Fresnel", "_Blinn", "Y3d_SampleSphere", "random3", "IBLCubemap",
                             "M_IBL0", "M_IBL1", "IBLCubemapPrefiltered_7", "void Base(",
                             "void Illuminate(", "void IlluminateWithShadow("})
      EXPECT_NE(strstr(b->Code, name), nullptr) << name;
    // The shadowing term without N.L, as on the CPU.
    EXPECT_NE(strstr(b->Code, "2.0 * NdotH / VdotH"), nullptr);
  }
  Y3dShaderClassRendererBinding *b = Y3dShader_ClassGetRendererBinding(cls, &gpu->Core);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Names(b), (std::vector<std::string>{"Ambient", "Diffuse", "Specular", "BlinnFresnel0",
                                                "MicrofacetEccentricitySq"}));
  EXPECT_GT(b->InstanceDataSize, 0);
  EXPECT_EQ(b->InstanceInit, nullptr);
  ASSERT_NE(b->Code, nullptr);
  for (const char *name : {"#define OxHaveSpecular 1", "#define OxNeedRefractiveIndex 1",
                           "_DeclParameters", "_PassParameters", "_CallShadeSurface",
                           "_MetalFresnel", "OxNUM_OF_SPECTRAL_SAMPLES",
                           "2.0f * NdotH / VdotH"})
    EXPECT_NE(strstr(b->Code, name), nullptr) << name;
  // A new instance gets its block for every binding.
  Y3dShader *s = Y3dShader_New(cls);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->BindingData, nullptr);
  _Y_Delete(&s->Header);
}

TEST_F(BlinnBindings, NoRendererClassesNoBindings)
{
  ASSERT_EQ(plugin.Load(), 0);
  Y3dShaderClass *cls = Y3dShader_ClassByName("Blinn");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->RendererBindings_Count, 0);
  EXPECT_NE(cls->ShadeSurface, nullptr);
  // Unloading deactivates the class; loading again brings its slots back.
  ASSERT_EQ(plugin.Unload(), 0);
  EXPECT_EQ(Y3dShader_ClassByName("Blinn"), cls);
  EXPECT_FALSE(cls->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(cls->ShadeSurface, nullptr);
  ASSERT_EQ(plugin.Reload(), 0);
  EXPECT_TRUE(cls->Core.Flags & YCLASS_ACTIVE);
  EXPECT_NE(cls->ShadeSurface, nullptr);
}

// The program starts its plug-ins in the order of their list: the "GLSL"
// renderer stands before the shader there, so that the shader finds the
// renderer class and binds its text to it, as it does here when the two are
// loaded in that order.
TEST_F(BlinnBindings, TheProgramsListStartsTheGLSLRendererFirst)
{
  std::ifstream list(fs::path(YLV_BIN_DIR) / "Plugins" / "Plugins.list");
  std::vector<std::string> objects;
  for (std::string line; std::getline(list, line);)
    if (line.rfind("Object = ", 0) == 0)
      objects.push_back(line.substr(9));
  const auto at = [&](const char *object) {
    return std::find(objects.begin(), objects.end(), std::string(object) + ";") - objects.begin();
  };
  ASSERT_LT(at("blinnshader"), (ptrdiff_t)objects.size());
  EXPECT_LT(at("glslrenderer"), at("blinnshader"));
  pluginhost::Plugin glsl{"GLSL", "glslrenderer"};
  ASSERT_EQ(glsl.Load(), 0);
  ASSERT_EQ(plugin.Load(), 0);
  Y3dShaderClass *cls = Y3dShader_ClassByName("Blinn");
  ASSERT_NE(cls, nullptr);
  EXPECT_NE(Y3dShader_ClassGetRendererBinding(cls, &Y3dRenderer_ClassByName("GLSL")->Core),
            nullptr);
  plugin.Unload();
  glsl.Unload();
}

// A scene file whose material is of the class "Blinn", read while no such
// class is registered: its material keeps a shader of a placeholder class,
// which the plug-in's registration turns into a "Blinn" shader that shades
// as a new one does. (The file is written with a "Phong" material whose
// class name is then changed: a reader without the class skips the
// shader's values by their length whatever they are.)
TEST(BlinnScene, ASceneReadBeforeThePluginShadesWithItOnceItLoads)
{
  // The preferences go back however the test ends.
  struct PutBack : PrefsSaver {
    ~PutBack() { Restore(); }
  } savedPrefs;
  Y3dp_PreferencesInit(0, nullptr);
  static const bool shaders = (Y3d_AddBuiltInShaders(), true);
  (void)shaders;
  // The process must not have met the class yet, as when CTest runs the
  // test alone.
  if (Y3dShader_ClassByName("Blinn"))
    GTEST_SKIP() << "the class was registered by an earlier test of this process";
  ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
  ASSERT_EQ(native.Load(), 0);
  Y3dIOModule *module = Y3dIOModule_ByFileNameExtension(".ylv", Y3d_3DSceneFileFormats,
                                                        Y3d_3DSceneFileFormats_Count, 0);
  ASSERT_NE(module, nullptr);
  char pattern[] = "/tmp/blinn-scene.XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  {
    Y3dScene *scene = Y3dScene_New("S");
    Y3dMaterial *phong = Y3dMaterial_New(Y3dPhongShader_class);
    ASSERT_NE(phong, nullptr);
    Y3dScene_MaterialAdd(scene, phong);
    char written[Y3DIO_PATH_MAX + 1];
    ASSERT_EQ(Y3dScene_SaveToFile((dir / "scene.ylv").c_str(), written, sizeof written, scene,
                                  nullptr, nullptr),
              0);
    // The scene holds the material's only reference.
    Y3dScene_Free(scene);
  }
  std::string bytes;
  {
    std::ifstream in(dir / "scene.ylv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    bytes = text.str();
  }
  fs::remove_all(dir);
  const std::string from("Phong\0", 6), to("Blinn\0", 6);
  const size_t at = bytes.rfind(from);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, from.size(), to);
  Y3dIOFile context{};
  context.Memory = bytes.data();
  context.MemorySize = (int64_t)bytes.size();
  Y3dScene *loaded = nullptr;
  ASSERT_EQ(module->Load(&context, &loaded), 0);
  ASSERT_NE(loaded, nullptr);
  Y3dMaterial *material = nullptr;
  for (int64_t i = 0; i < loaded->Materials_Count; i++)
    if (Y3dMaterial *m = loaded->Materials[i];
        m->Shader && !strcmp(m->Shader->Header.Class->Name, "Blinn"))
      material = m;
  ASSERT_NE(material, nullptr);
  auto *placeholder = (Y3dShaderClass *)material->Shader->Header.Class;
  EXPECT_FALSE(placeholder->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(placeholder->ShadeSurface, nullptr);

  ListedModule blinn{"Plugins", "Plugins.list", "Plug-ins", "Blinn", "blinnshader"};
  testing::internal::CaptureStdout();
  ASSERT_EQ(blinn.Load(), 0);
  testing::internal::GetCapturedStdout();
  Y3dShaderClass *cls = Y3dShader_ClassByName("Blinn");
  ASSERT_EQ(cls, placeholder);
  ASSERT_EQ((Y3dShaderClass *)material->Shader->Header.Class, cls);
  EXPECT_TRUE(cls->Core.Flags & YCLASS_ACTIVE);
  ASSERT_NE(cls->ShadeSurface, nullptr);
  auto *s = (BlinnShader *)material->Shader;
  EXPECT_FLOAT_EQ(s->Shininess, 0.7f);
  EXPECT_FLOAT_EQ(s->Specular.G, 0.5f);
  // It shades as a new "Blinn" material does.
  Y3dMaterial *fresh = Y3dMaterial_New(cls);
  ASSERT_NE(fresh, nullptr);
  float out[2][3];
  Y3dMaterial *both[2] = {material, fresh};
  for (int k = 0; k < 2; k++) {
    Y3dMaterial_UpdateForDisplay(both[k], nullptr, 0x7fffffff, 0);
    float V[3];
    Direction(0.4, 0, V);
    Y3dShadingHit hit = Hit(V);
    Y3dLightSample light = {};
    Direction(0.4, kPi, light.Direction);
    light.Cosine = light.Factor = light.Direction[2];
    light.Color[0] = light.Color[1] = light.Color[2] = 1;
    Y3dShadingContext c = Context();
    cls->ShadeSurface(nullptr, &hit, both[k], both[k]->Shader, nullptr, nullptr, &light, 1, &c);
    memcpy(out[k], c.Result, sizeof out[k]);
  }
  for (int i = 0; i < 3; i++) {
    EXPECT_FLOAT_EQ(out[0][i], out[1][i]) << i;
    EXPECT_GT(out[0][i], 0.5f * cos(0.4)) << "a highlight above the diffuse light";
  }
  _Y_Delete(&fresh->Header);
  Y3dScene_Free(loaded);
  blinn.Unload();
  native.Unload();
}

} // namespace blinnshader_test
