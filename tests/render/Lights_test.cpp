// Light sampling: the jittered tiles, point lights with and without shadow
// rays, spherical triangles (uniformity by χ², stratification), the
// area-light strategies on surfaces and in volumes, the one-sample forms,
// and textured emitters drawn by their texture's table or a mapper's
// cached emitter table.
#include "render/LightsTest.h"
#include "scene/TextureTest.h"
#include "ycore/Spectrum.h"
#include "yimage/PixelBuffer.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace lights_test {

namespace {

constexpr double kPi = 3.141592653;

float Dot3(const float *a, const float *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// ---- Random step and sampling tiles ----

TEST(SamplingTiles, JitteredPointsFromTheSeededStep)
{
  Y3d_SamplingTilesFree();
  srand(99);
  Y3d_SamplingTilesCreate();
  Y3dSamplingTile **table = Y3d_SamplingTiles;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Y3d_SamplingTiles_Count, 64);
  Y3d_SamplingTilesCreate(); // built once
  EXPECT_EQ(Y3d_SamplingTiles, table);

  // The same generator by hand: the multiply-with-carry step, scale 2⁻³².
  srand(99);
  YRandom r;
  Y_RandomInit((uint32_t)rand(), &r);
  auto step = [&r] {
    const uint64_t s = 2111111111ull * r.x3 + 1492ull * r.x2 + 1776ull * r.x1 + 5115ull * r.x0 +
                       r.carry;
    r.x3 = r.x2, r.x2 = r.x1, r.x1 = r.x0;
    r.x0 = (uint32_t)s, r.carry = (uint32_t)(s >> 32);
    return (float)((double)r.x0 * 2.3283064365386963e-10);
  };
  for (int n = 1; n <= 3; n++) {
    const float inv = 1.0f / (float)n;
    for (int t = 0; t < 42; t++)
      for (int k = 0; k < n; k++)
        for (int l = 0; l < n; l++) {
          const float a = step(), b = step();
          const float *p = table[n - 1]->Samples[t] + 2 * (k * n + l);
          ASSERT_EQ(p[0], (a + (float)l) * inv);
          ASSERT_EQ(p[1], (b + (float)k) * inv);
        }
  }
}

TEST(SamplingTiles, EveryTileHasOnePointPerStratum)
{
  Y3d_SamplingTilesCreate();
  for (int n = 1; n <= 64; n++) {
    const double r = 1.0 / n, slack = 1e-6; // (a + l) may round up to l + 1
    for (int t = 0; t < 42; t++) {
      const float *p = Y3d_SamplingTiles[n - 1]->Samples[t];
      for (int k = 0; k < n; k++)
        for (int l = 0; l < n; l++, p += 2) {
          ASSERT_GE(p[0], 0);
          ASSERT_LT(p[0], 1);
          ASSERT_TRUE(p[0] >= l * r - slack && p[0] <= (l + 1) * r + slack) << n << " " << t;
          ASSERT_TRUE(p[1] >= k * r - slack && p[1] <= (k + 1) * r + slack) << n << " " << t;
        }
    }
  }
}

// ---- Point lights ----

class PointLights : public LightsTest {
protected:
  void Add(P3 position, float brightness, float color = 1)
  {
    R->PointLights = (Y3dPointLight *)realloc(R->PointLights, (size_t)(R->PointLights_Count + 1) *
                                                                  sizeof(Y3dPointLight));
    Y3dPointLight &l = R->PointLights[R->PointLights_Count++];
    memset(&l, 0, sizeof l);
    for (int a = 0; a < 3; a++)
      l.Position[a] = position[a];
    for (int k = 0; k < Y3D_MAX_SPECTRAL_SAMPLES; k++)
      l.Spectrum[k] = color * (float)(k + 1);
    l.ShadowBrightness = brightness;
  }
};

// Every light is tried; the samples written pass, no light being blocked.
TEST_F(PointLights, NoAttenuationNoCullingEveryLightTried)
{
  Add({0, 0, 4}, 1, 2);  // above: cosine 1, no attenuation
  Add({0, 0, 0}, 1);     // at the point: skipped, still tried
  Add({0, 0, -2}, 1);    // behind: negative cosine kept
  Slots(3);
  Slot(0).Flags = 3;
  EXPECT_EQ(_Y3d_AddPointLights(R, Th, Point, 1, 1, &Slot(0)), 2);
  EXPECT_EQ(Tried(), 3);
  EXPECT_EQ(Passed(), 2);
  EXPECT_EQ(Slot(0).Marker, 4);
  EXPECT_EQ(Slot(0).Cosine, 1);
  EXPECT_EQ(Slot(0).Factor, 1);
  EXPECT_EQ(Slot(0).Weight, 1);
  EXPECT_EQ(Slot(0).Reserved, 0);
  EXPECT_EQ(Slot(0).Flags, 0);
  EXPECT_EQ(Slot(0).Color[1], 4); // the range only
  EXPECT_EQ(Slot(0).Color[0], -7);
  EXPECT_EQ(Slot(0).Color[2], -7);
  EXPECT_EQ(Slot(1).Cosine, -1);
  EXPECT_EQ(Slot(1).Direction[2], -1);
  EXPECT_EQ(Slot(2).Color[1], -7); // nothing past the samples written

  // A channel count of 0 writes the samples without touching colours.
  EXPECT_EQ(_Y3d_AddPointLights(R, Th, Point, 0, 0, &Slot(0)), 2);
  EXPECT_EQ(Slot(0).Color[1], 4);
  EXPECT_EQ(Tried(), 6);
  EXPECT_EQ(Passed(), 4);
}

TEST_F(PointLights, ShadowRaysByShadowBrightness)
{
  struct Case {
    float Brightness;
    bool Block;
    int64_t Written;
    int Rays;
    float Color; // of channel 0, light colour 1
    uint8_t Flags;
    int64_t Passed; // a light that reaches the point unblocked passes
  } cases[] = {
      {1, true, 1, 0, 1, 0x2, 1},    // no ray at 1 or more; bit 1 kept
      {2, true, 1, 0, 1, 0x2, 1},
      {0.25f, true, 1, 1, 0.25f, 0x3, 0},
      {0.25f, false, 1, 1, 1, 0x2, 1},
      {0, true, 0, 1, -7, 0x3, 0},  // dropped: nothing written
      {NAN, true, 1, 0, 1, 0x2, 1}, // a NaN is not below 1
  };
  for (const Case &c : cases) {
    R->PointLights_Count = 0;
    Add({0, 3, 4}, c.Brightness);
    Slots(1);
    Slot(0).Flags = 0x3;
    Shadows = {};
    Shadows.Block = c.Block;
    const int64_t tried = Tried(), passed = Passed();
    EXPECT_EQ(_Y3d_AddPointLightsSh(R, Th, Point, (void *)0x55, 0, 3, &Slot(0)), c.Written)
        << c.Brightness;
    EXPECT_EQ(Tried() - tried, 1);
    EXPECT_EQ(Passed() - passed, c.Passed) << c.Brightness;
    EXPECT_EQ(Shadows.Calls, c.Rays) << c.Brightness;
    EXPECT_EQ(Slot(0).Color[0], c.Color) << c.Brightness;
    EXPECT_EQ(Slot(0).Flags, c.Flags) << c.Brightness;
    if (c.Rays) {
      EXPECT_EQ(Shadows.LastMaxDistance, 5); // the full distance
      EXPECT_EQ(Shadows.LastExclude, (void *)0x55);
    }
    if (c.Written) {
      EXPECT_FLOAT_EQ(Slot(0).Cosine, 0.8f);
      EXPECT_FLOAT_EQ(Slot(0).Direction[1], 0.6f);
    }
  }
}

// ---- Spherical triangles ----

TEST(SphericalTriangle, OctantAnglesAndCorners)
{
  const float A[3] = {1, 0, 0}, B[3] = {0, 1, 0}, C[3] = {0, 0, 1};
  float ca, cb, cc;
  _CosDihedralAngles(&ca, &cb, &cc, A, B, C);
  EXPECT_NEAR(ca, 0, 1e-7);
  EXPECT_NEAR(cb, 0, 1e-7);
  EXPECT_NEAR(cc, 0, 1e-7);
  EXPECT_NEAR(_CosDihedralAngle(A, B, C), 0, 1e-7);
  const float alpha = acosf(ca), omega = 3 * alpha - (float)kPi;
  EXPECT_NEAR(omega, kPi / 2, 1e-6);
  const float cosCSinAlpha = Dot3(A, B) * sinf(alpha);
  float d[3];
  for (float u1 : {0.0f, 0.3f, 0.9f}) {
    _SphericalTriangleSample(A, B, C, d, omega, alpha, sinf(alpha), ca, cosCSinAlpha, u1, 0);
    EXPECT_NEAR(d[1], 1, 1e-6) << u1; // u2 = 0 gives B
  }
  _SphericalTriangleSample(A, B, C, d, omega, alpha, sinf(alpha), ca, cosCSinAlpha, 1, 1);
  EXPECT_NEAR(d[2], 1, 1e-5); // u1 = u2 = 1 gives C
  // Degenerate input gives zero vectors, never a fault.
  const float Z[3] = {0, 0, 0};
  _CosDihedralAngles(&ca, &cb, &cc, A, A, Z);
  EXPECT_EQ(ca, 0);
}

// Uniform numbers give directions uniform over the solid angle: for the
// triangle of the pole and the equator arc from azimuth 0 to θ, the cells
// of equal steps in height z and in azimuth all have the same solid angle.
// Rotating the triangle checks the general position.
TEST(SphericalTriangle, UniformOverTheSolidAngleChiSquare)
{
  for (float theta : {0.3f, 1.5707964f, 2.5f}) {
    for (int rotated = 0; rotated < 2; rotated++) {
      // A rotation about (1, 1, 1)/√3 by 50°, or none.
      float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      if (rotated) {
        const double c = cos(0.87), s = sin(0.87), k = 1 / sqrt(3.0);
        const double ax[3] = {k, k, k};
        for (int i = 0; i < 3; i++)
          for (int j = 0; j < 3; j++) {
            double v = (i == j ? c : 0) + (1 - c) * ax[i] * ax[j];
            if (i != j)
              v += s * ((i + 1) % 3 == j ? -ax[3 - i - j] : ax[3 - i - j]);
            m[i][j] = (float)v;
          }
      }
      auto rot = [&](const float *v, float *out) {
        for (int i = 0; i < 3; i++)
          out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
      };
      auto unrot = [&](const float *v, double *out) {
        for (int i = 0; i < 3; i++)
          out[i] = (double)m[0][i] * v[0] + (double)m[1][i] * v[1] + (double)m[2][i] * v[2];
      };
      const float a0[3] = {1, 0, 0}, b0[3] = {0, 0, 1}, c0[3] = {cosf(theta), sinf(theta), 0};
      float A[3], B[3], C[3];
      rot(a0, A), rot(b0, B), rot(c0, C);
      float ca, cb, cc;
      _CosDihedralAngles(&ca, &cb, &cc, A, B, C);
      const float alpha = acosf(ca), omega = (float)((double)(alpha + acosf(cb) + acosf(cc)) - kPi);
      ASSERT_NEAR(omega, theta, 1e-4);
      float cp[3];
      const float ac = Dot3(C, A);
      for (int i = 0; i < 3; i++)
        cp[i] = C[i] - ac * A[i];
      const float l = sqrtf(Dot3(cp, cp));
      for (float &v : cp)
        v /= l;
      constexpr int kBins = 8, kDraws = 64000;
      std::vector<int> cells(kBins * kBins);
      std::mt19937 gen(17);
      std::uniform_real_distribution<float> uni(0, 1);
      for (int i = 0; i < kDraws; i++) {
        const float u1 = uni(gen), u2 = uni(gen);
        float d[3];
        _SphericalTriangleSample(A, B, cp, d, omega, alpha, sinf(alpha), ca,
                                 Dot3(A, B) * sinf(alpha), u1, u2);
        double e[3];
        unrot(d, e);
        const double phi = atan2(e[1], e[0]);
        const int zi = std::clamp((int)(e[2] * kBins), 0, kBins - 1);
        const int pi = std::clamp((int)(phi / theta * kBins), 0, kBins - 1);
        cells[(size_t)(zi * kBins + pi)]++;
      }
      double chi2 = 0;
      const double expected = (double)kDraws / (kBins * kBins);
      for (int c : cells)
        chi2 += (c - expected) * (c - expected) / expected;
      // 63 degrees of freedom: p < 1e-4 lies above 111.
      EXPECT_LT(chi2, 111) << "theta " << theta << " rotated " << rotated;
    }
  }
}

// ---- Area lights ----

// The triangle of the pole and the equator arc from azimuth 0 to θ, seen
// from the origin: its solid angle is θ and Arvo's numbers map to azimuth
// u1 θ and height 1 - u2.
std::vector<Tri> Lune(float theta, float scale = 1)
{
  return {Tri{{P3{scale, 0, 0}, P3{0, 0, scale}, P3{scale * cosf(theta), scale * sinf(theta), 0}}}};
}

using AreaLights = LightsTest;

TEST_F(AreaLights, StratifiedSamplesFallOnePerStratum)
{
  const float theta = 1;
  Light(Lune(theta, 2), Emitter(3));
  float point[6] = {0, 0, 0, 0, 0, 1};
  R->ReservedLightSamples = 5;
  Slots(2);
  const int n = (int)sqrtf((float)(1600 * 0.5 * 0.3183098862435492 * theta)); // 15
  ASSERT_EQ(n, 15);
  const int64_t written = _Y3d_AddAreaLights(R, Th, point, 0, 3, 2);
  ASSERT_EQ(written, n * n);
  EXPECT_EQ(Tried(), n * n);
  EXPECT_EQ(Passed(), n * n);
  // Grown to exactly the records needed.
  EXPECT_EQ(Th->Renderer.NumOfLightSlots, 2 + n * n + 5);
  std::vector<int> cells((size_t)(n * n));
  const float omega = Slot(2).Reserved * (float)kPi / 2;
  EXPECT_NEAR(omega, theta, 1e-4);
  const float w = (float)((double)((1.0f / (float)(n * n)) * omega) * 0.3183098862435492);
  for (int i = 0; i < n * n; i++) {
    const Y3dLightSample &s = Slot(2 + i);
    const double phi = atan2((double)s.Direction[1], (double)s.Direction[0]);
    const int pi = std::clamp((int)(phi / theta * n), 0, n - 1);
    const int zi = std::clamp((int)((1 - s.Direction[2]) * n), 0, n - 1);
    cells[(size_t)(zi * n + pi)]++;
    EXPECT_FLOAT_EQ(s.Color[0], 3 * w);
    EXPECT_EQ(s.Cosine, Dot3(point + 3, s.Direction));
    EXPECT_EQ(s.Weight, 1);
    EXPECT_EQ(s.Flags & 3, 0);
    // The light point lies on the light's plane x + y tanθ/2 ... : check
    // through the plane equation n · (p - V0) = 0.
    const float p[3] = {s.Direction[0] * s.Marker, s.Direction[1] * s.Marker,
                        s.Direction[2] * s.Marker};
    const Y3dRTriangle &t = *R->LightSamples[0];
    const float q[3] = {p[0] - t.vertices[0][0], p[1] - t.vertices[0][1], p[2] - t.vertices[0][2]};
    EXPECT_NEAR(Dot3(t.edgeCross, q), 0, 1e-4);
  }
  EXPECT_EQ(*std::min_element(cells.begin(), cells.end()), 1);
  EXPECT_EQ(*std::max_element(cells.begin(), cells.end()), 1);
}

// The triangle's tile is floor(x0 × (2⁻³² − 2⁻⁶⁴) × 42) of the thread's next
// step, and its points k n + l are Arvo's numbers of sample k n + l.
TEST_F(AreaLights, TileOfTheNextStep)
{
  const float theta = 1;
  Light(Lune(theta), Emitter());
  const int n = 15;
  for (int call = 0; call < 3; call++) {
    YRandom next = Th->Renderer.Random;
    const int tile = (int)floor((double)YRandom_Next(&next) * 2.3283064359965952e-10 * 42);
    Slots(0);
    ASSERT_EQ(_Y3d_AddAreaLights(R, Th, Point, 0, 3, 0), n * n);
    const float *points = Y3d_SamplingTiles[n - 1]->Samples[tile];
    for (int k = 0; k < n * n; k++) {
      const float *d = Slot(k).Direction;
      EXPECT_NEAR(atan2(d[1], d[0]) / theta, points[2 * k], 2e-4) << call << " " << k;
      EXPECT_NEAR(1 - d[2], points[2 * k + 1], 2e-4) << call << " " << k;
    }
  }
}

TEST_F(AreaLights, SamplesPerTriangleBySolidAngle)
{
  // n = trunc(√(S · 0.5 / π · Ω)) between 1 and 64.
  struct Case {
    float Theta;
    int64_t Samples;
    int N;
  } cases[] = {{1, 1600, 15}, {0.5f, 1600, 11}, {2.5f, 1600, 25}, {2.5f, 100000, 64}};
  for (const Case &c : cases) {
    ClearLights();
    Light(Lune(c.Theta), Emitter(1, 90, c.Samples));
    Slots(0);
    EXPECT_EQ(_Y3d_AddAreaLights(R, Th, Point, 0, 3, 0), (int64_t)c.N * c.N) << c.Theta;
  }
}

// Sample counts far out of range (a material read from a file can carry
// any) give the clamped counts: 64 × 64 for a count whose n has no int
// value, one sample for a negative count; the solid-angle strategy skips a
// light whose K cannot be made room for.
TEST_F(AreaLights, SampleCountsOutOfRange)
{
  // Nearly a hemisphere: Ω close to 2π, so √(h Ω) exceeds the int range.
  const std::vector<Tri> wide = {
      Tri{{P3{100, 0, 1}, P3{-50, -86.6f, 1}, P3{-50, 86.6f, 1}}}};
  struct Case {
    int64_t Samples;
    int ImportanceSampling;
    int64_t Written;
  } cases[] = {{INT64_MAX, 0, 64 * 64}, {-1600, 0, 1}, {INT64_MAX, 1, 0}};
  for (const Case &c : cases) {
    ClearLights();
    Y3dMaterial *m = Emitter(1, 90, c.Samples);
    m->Light.ImportanceSampling = (uint8_t)c.ImportanceSampling;
    Light(wide, m);
    Slots(0);
    EXPECT_EQ(_Y3d_AddAreaLights(R, Th, Point, 0, 3, 0), c.Written) << c.Samples;
  }
}

TEST_F(AreaLights, LightsSeenFromBehindGiveNothing)
{
  Light(trace_scene::Square(-1, -1, 1, 1, 2, true), Emitter()); // faces away from the origin
  Slots(1);
  EXPECT_EQ(_Y3d_AddAreaLights(R, Th, Point, 0, 3, 0), 0);
  EXPECT_EQ(_Y3d_AddAreaLightsSh(R, Th, Point, nullptr, 0, 3, 0), 0);
  EXPECT_EQ(Tried(), 0);
  EXPECT_EQ(Passed(), 0);
  EXPECT_EQ(Shadows.Calls, 0);
}

TEST_F(AreaLights, NumOfElements)
{
  Y3dAreaLight *light = Light(Panel(2, 3, -1, -1, 1, 1, 1), Emitter());
  EXPECT_EQ(Y3dAreaLight_NumOfElements(light), 12);
  auto *bare = (Y3dAreaLight *)YObject_New(&Y3dAreaLight_class);
  bare->Header.RefCnt = 1;
  EXPECT_EQ(Y3dAreaLight_NumOfElements(bare), -127);
  bare->Shadeable = &R->Header; // a shape that is no render poly group
  EXPECT_EQ(Y3dAreaLight_NumOfElements(bare), -127);
  bare->Shadeable = nullptr;
  _Y_Delete(&bare->Header);
}

// A small triangle with x = √(hΩ) = 0.25 is drawn in about a quarter of the
// points, at four times the strength; in a volume it is drawn every time.
TEST_F(AreaLights, LowCountLottery)
{
  const double h = 1 * 0.5 * 0.3183098862435492; // one sample
  const float theta = (float)(0.0625 / h);
  Light(Lune(theta), Emitter(1, 90, 1));
  int drawn = 0;
  float strength = 0, omega = 0;
  constexpr int kPoints = 4000;
  for (int i = 0; i < kPoints; i++) {
    Slots(0);
    const int64_t n = _Y3d_AddAreaLights(R, Th, Point, 0, 3, 0);
    ASSERT_LE(n, 1);
    if (n == 1)
      drawn++, strength = Slot(0).Color[0], omega = Slot(0).Reserved * (float)kPi / 2;
  }
  // Binomial(4000, 1/4): 1000 ± 27.4; six deviations.
  EXPECT_NEAR(drawn, kPoints / 4, 165);
  EXPECT_NEAR(omega, theta, 1e-5);
  EXPECT_NEAR(strength, 4 * omega / kPi, 4 * omega / kPi * 1e-2);
  for (int i = 0; i < 10; i++) {
    Slots(0);
    ASSERT_EQ(_Y3d_AddAreaLights_Volume(R, Th, Point, 0, 3, 0, 1), 1);
    EXPECT_NEAR(Slot(0).Color[0], omega / kPi, omega / kPi * 1e-2);
    EXPECT_EQ(Slot(0).Cosine, 1);
  }
}

TEST_F(AreaLights, ConeLimitedLights)
{
  struct Case {
    float Cutoff;
    float Threshold;
    float Factor;
  } cases[] = {{45, cosf(45 * 0.017453292f), 2}, {0, 0.99999845f, 900}};
  for (const Case &c : cases) {
    ClearLights();
    // A wide panel overhead: light points far off the axis leave the cone.
    Light(trace_scene::Square(-3, -3, 3, 3, 1, false), Emitter(1, c.Cutoff));
    Slots(0);
    const int64_t tried = Tried();
    const int64_t written = _Y3d_AddAreaLights(R, Th, Point, 0, 3, 0);
    EXPECT_GT(Tried() - tried, written) << c.Cutoff; // dropped ones were tried
    for (int64_t i = 0; i < written; i++) {
      const Y3dLightSample &s = Slot(i);
      EXPECT_GT(s.Direction[2], c.Threshold); // the light normal is -Z
      const float omega = s.Reserved * (float)kPi / 2;
      EXPECT_GT(s.Color[0], 0);
      // factor / n² · Ω / π with n² ≥ 1: at most factor · Ω / π.
      EXPECT_LE(s.Color[0], c.Factor * omega / kPi * 1.0001);
    }
    if (c.Cutoff == 45) {
      EXPECT_GT(written, 0);
    }
  }
}

TEST_F(AreaLights, ConeFactorDoublesTheStrengthAt45Degrees)
{
  // A small light overhead: every light point is well inside 45°.
  Light(trace_scene::Square(-0.2f, -0.2f, 0.2f, 0.2f, 1, false), Emitter(1, 45));
  Light(trace_scene::Square(-0.2f, -0.2f, 0.2f, 0.2f, 1, false), Emitter(1, 90));
  Slots(0);
  Y3dRay ray = {};
  auto *cone = (Y3dAreaLight *)R->AreaLights[0], *wide = (Y3dAreaLight *)R->AreaLights[1];
  const int64_t a = _Y3d_AddAreaLight(R, Th, Point, nullptr, cone, &ray, 1, 0, 3, 0);
  const int64_t b = _Y3d_AddAreaLight(R, Th, Point, nullptr, wide, &ray, 1, 0, 3, a);
  ASSERT_GT(a, 0);
  ASSERT_EQ(a, b);
  EXPECT_EQ(Tried(), 2 * a);
  for (int64_t i = 0; i < a; i++)
    EXPECT_FLOAT_EQ(Slot(i).Color[0], 2 * Slot(a + i).Color[0]);
}

TEST_F(AreaLights, SolidAngleImportanceSampling)
{
  // 100 triangles overhead; K = trunc(S Ωt / (m · 2/π)).
  const std::vector<Tri> tris = Panel(10, 5, -1, -1, 1, 1, 1);
  Y3dMaterial *m = Emitter(2);
  m->Light.ImportanceSampling = 1;
  Light(tris, m);
  double total = 0;
  for (const Tri &t : tris)
    total += SolidAngle(t, {0, 0, 0});
  const int64_t K = (int64_t)(1600 * total / (100 * 0.6366197724870984));
  Slots(0);
  const int64_t written = _Y3d_AddAreaLights(R, Th, Point, 0, 3, 0);
  EXPECT_NEAR((double)written, (double)K, 1);
  EXPECT_EQ(Tried(), written); // a planar light facing the point is never missed
  // Equal strengths that sum to the light's Ωt / π.
  double sum = 0;
  for (int64_t i = 0; i < written; i++) {
    EXPECT_EQ(Slot(i).Color[0], Slot(0).Color[0]);
    EXPECT_GT(Slot(i).Reserved, 0);
    sum += Slot(i).Color[0];
  }
  EXPECT_NEAR(sum, 2 * total / kPi, 2 * total / kPi * 1e-3);
  // The table holds the 100 facing triangles, ascending to exactly 1.
  for (int i = 1; i < 100; i++)
    EXPECT_LE(Th->SolidAngles[i - 1].Cumulative, Th->SolidAngles[i].Cumulative);
  EXPECT_EQ(Th->SolidAngles[99].Cumulative, 1);

  // S = 1600 and a light of 100 triangles covering Ωt = 1 give K = 25.
  EXPECT_EQ((int64_t)(1600.0f * 1.0 / (100.0f * 0.6366197724870984)), 25);
}

TEST_F(AreaLights, ShadowRaysAndShadowBrightness)
{
  struct Case {
    float Brightness;
    int64_t Written;
    float Scale;
    uint8_t Flags;
  } cases[] = {{0, 0, 0, 0}, {0.5f, 1, 0.5f, 0x1}, {1, 1, 1, 0x1}};
  const double h = 4 * 0.5 * 0.3183098862435492;
  const float theta = (float)(1.5 / h); // x = √1.5: one sample, no lottery
  for (const Case &c : cases) {
    ClearLights();
    Y3dMaterial *m = Emitter(1, 90, 4);
    m->Light.ShadowBrightness = c.Brightness;
    Light(Lune(theta, 3), m);
    Slots(0);
    Shadows = {};
    Shadows.Block = true;
    const int64_t tried = Tried(), passed = Passed();
    EXPECT_EQ(_Y3d_AddAreaLightsSh(R, Th, Point, (void *)7, 0, 3, 0), c.Written);
    EXPECT_EQ(Tried() - tried, 1);
    EXPECT_EQ(Passed(), passed); // blocked samples never pass
    EXPECT_EQ(Shadows.Calls, 1); // whatever the brightness
    EXPECT_EQ(Shadows.LastExclude, (void *)7);
    if (c.Written) {
      const Y3dLightSample &s = Slot(0);
      EXPECT_EQ(Shadows.LastMaxDistance, (float)((double)s.Marker * 0.9999));
      const float omega = s.Reserved * (float)kPi / 2;
      EXPECT_NEAR(s.Color[0], c.Scale * omega / kPi, omega / kPi * 1e-3);
      EXPECT_EQ(s.Flags & 3, c.Flags);
    }
  }
  // Unblocked: passed grows, bit 0 clear.
  Shadows.Block = false;
  Slots(0);
  const int64_t passed = Passed();
  EXPECT_EQ(_Y3d_AddAreaLightsSh(R, Th, Point, nullptr, 0, 3, 0), 1);
  EXPECT_EQ(Passed() - passed, 1);
  EXPECT_EQ(Slot(0).Flags & 3, 0);
}

TEST_F(AreaLights, ChannelRangeOnly)
{
  Light(Lune(0.3f), Emitter(1));
  R->NumOfSpectralSamples = 16;
  Slots(100); // room enough: no growth
  const int64_t n = _Y3d_AddAreaLights(R, Th, Point, 5, 2, 0);
  ASSERT_EQ(n, 64);
  EXPECT_EQ(Th->Renderer.NumOfLightSlots, 100);
  for (int64_t i = 0; i < n; i++)
    for (int k = 0; k < Y3D_MAX_SPECTRAL_SAMPLES; k++)
      if (k == 5 || k == 6)
        EXPECT_GT(Slot(i).Color[k], 0);
      else
        EXPECT_EQ(Slot(i).Color[k], -7) << k;
}

TEST_F(AreaLights, FailedGrowthWritesNothingPastTheArray)
{
  Light(Lune(1), Emitter());
  Slots(4);
  R->ReservedLightSamples = INT64_MAX / 2; // no such array can be made
  Y3dLightSample *before = Th->Renderer.LightSlots;
  EXPECT_EQ(_Y3d_AddAreaLights(R, Th, Point, 0, 3, 2), 0);
  EXPECT_EQ(Th->Renderer.LightSlots, before);
  EXPECT_EQ(Th->Renderer.NumOfLightSlots, 4);
  R->ReservedLightSamples = INT64_MAX / 64; // the size overflows
  EXPECT_EQ(_Y3d_AddAreaLights(R, Th, Point, 0, 3, 2), 0);
  EXPECT_EQ(Th->Renderer.NumOfLightSlots, 4);
  EXPECT_EQ(Slot(3).Color[0], -7);
}

// The renderer's own BVH answers the shadow rays: an occluder over half of
// the light blocks about half the samples, and the light's own triangles,
// which are in the tree too, never block their samples.
TEST_F(AreaLights, ShadowRaysThroughTheBVH)
{
  Y3dMaterial *m = Emitter(1);
  m->Light.ShadowBrightness = 0.5f;
  Y3dAreaLight *light = Light(trace_scene::Square(-1, -1, 1, 1, 2, false), m);
  Y3dRPolyGroup *shape = (Y3dRPolyGroup *)light->Shadeable;
  shape->Base.Header.RefCnt++; // the render-shape list's reference
  Y3dMaterial *plain = trace_scene::Material(0);
  trace_scene::SetShapes(R, {shape, trace_scene::Shape(trace_scene::Square(0, -5, 5, 5, 1), plain, 2)});
  _Y_Delete(&plain->Header);
  Y3dRenderer_BuildAccelerator(R);
  ASSERT_NE(T->ShadowAccelerator, nullptr);
  Y3dAccelerator_CopyToThread(T->ShadowAccelerator, &Th->Accelerators[1], 1, nullptr);
  ASSERT_EQ(Y3dAccelerator_ResetForRendering(T->ShadowAccelerator, &Th->Accelerators[1]), 0);
  T->ShadowRayIntersect = (void *)Y3dShadowRay_IntersectBVH;

  Slots(0);
  const int64_t n = _Y3d_AddAreaLightsSh(R, Th, Point, nullptr, 0, 3, 0);
  ASSERT_GT(n, 100);
  int64_t shadowed = 0;
  for (int64_t i = 0; i < n; i++) {
    const bool behind = Slot(i).Direction[0] > 0; // x > 0 passes the occluder
    EXPECT_EQ((Slot(i).Flags & 1) != 0, behind) << i;
    shadowed += behind;
  }
  EXPECT_EQ(Passed(), n - shadowed);
  EXPECT_NEAR((double)shadowed / (double)n, 0.5, 0.1);
  Y3dRWAccelerator_FreeContents(&Th->Accelerators[1], nullptr, 1);
}

// ---- Volumes and one-sample forms ----

TEST_F(AreaLights, VolumeFormsDivideTheCountAndIgnoreImportance)
{
  const float theta = 2;
  Y3dMaterial *m = Emitter(1);
  m->Light.ImportanceSampling = 1; // ignored for a volume
  Light(Lune(theta), m);
  struct Case {
    int64_t Divisor;
    int N;
  } cases[] = {{16, (int)sqrtf((float)(100 * 0.5 * 0.3183098862435492 * theta))},
               {1, (int)sqrtf((float)(1600 * 0.5 * 0.3183098862435492 * theta))},
               {0, (int)sqrtf((float)(1600 * 0.5 * 0.3183098862435492 * theta))},
               {5000, (int)sqrtf((float)(1600 * 0.5 * 0.3183098862435492 * theta))}};
  for (const Case &c : cases) {
    Slots(0);
    const int64_t n = _Y3d_AddAreaLights_Volume(R, Th, Point, 0, 3, 0, c.Divisor);
    EXPECT_EQ(n, (int64_t)c.N * c.N) << c.Divisor;
    for (int64_t i = 0; i < n; i++)
      ASSERT_EQ(Slot(i).Cosine, 1);
  }
  // The shadowed loop traces rays only below brightness 1.
  Shadows = {};
  Slots(0);
  EXPECT_GT(_Y3d_AddAreaLightsSh_Volume(R, Th, Point, nullptr, 0, 3, 0, 16), 0);
  EXPECT_GT(Shadows.Calls, 0);
  ((Y3dRPolyGroup *)((Y3dAreaLight *)R->AreaLights[0])->Shadeable)->material->Light.ShadowBrightness = 1;
  Shadows = {};
  EXPECT_GT(_Y3d_AddAreaLightsSh_Volume(R, Th, Point, nullptr, 0, 3, 0, 16), 0);
  EXPECT_EQ(Shadows.Calls, 0);
}

TEST_F(AreaLights, OneSampleStrengthByStrategy)
{
  // N = 10 triangles: one light of 2 (the drawn one is checked) and 8 more
  // behind the point that give nothing.
  struct Case {
    float Cutoff;
    float Factor;
  } cases[] = {{45, 2}, {90, 1}, {0, 900}};
  for (const Case &c : cases) {
    ClearLights();
    Light(trace_scene::Square(-0.01f, -0.01f, 0.01f, 0.01f, 1, false), Emitter(1, c.Cutoff));
    Light(Panel(2, 2, -1, -1, 1, 1, -1), Emitter()); // faces away
    ASSERT_EQ(R->LightSamples_Count, 10);
    int written = 0;
    for (int i = 0; i < 200; i++) {
      // Along the first triangle's diagonal, at the panel's centre.
      Th->SampleRandom[0] = 0.0001f, Th->SampleRandom[1] = 0.25f;
      Y3dLightSample s = {};
      const YRandom before = Th->Renderer.Random;
      const int64_t n = _Y3d_AddAreaLightsOneSample_Volume(R, Th, Point, nullptr, 0, 3, &s);
      EXPECT_NE(memcmp(&before, &Th->Renderer.Random, sizeof before), 0); // the first state
      if (!n)
        continue;
      written++;
      const float omega = s.Reserved * (float)kPi / 2;
      EXPECT_NEAR(s.Color[0], 10 * c.Factor * omega / kPi, 10 * c.Factor * omega / kPi * 1e-3);
      EXPECT_EQ(s.Cosine, 1);
    }
    EXPECT_GT(written, 0) << c.Cutoff;
    if (c.Cutoff != 0) {
      EXPECT_NEAR(written, 40, 30) << c.Cutoff; // 2 of 10 triangles
    }
  }
  EXPECT_EQ(Tried(), 0); // the one-sample forms count nothing
}

// The shadowed one-sample forms: the surface form draws from the second
// random state, the volume form from the first; both always trace a ray.
TEST_F(AreaLights, OneSampleShadowedForms)
{
  const struct Form {
    const char *what;
    int64_t (*add)(Y3dRenderer *, Y3dRayTracerThread *, const float *, void *, int32_t, int32_t,
                   Y3dLightSample *);
    bool volume;
  } forms[] = {{"surface", _Y3d_AddAreaLightsOneSampleSh, false},
               {"volume", _Y3d_AddAreaLightsOneSampleSh_Volume, true}};
  for (const Form &f : forms) {
    ClearLights();
    Light(Lune(1), Emitter(1));
    Shadows = {};
    Th->SampleRandom[0] = 0.3f, Th->SampleRandom[1] = 0.6f;
    const YRandom first = Th->Renderer.Random, second = Th->Renderer.Random2;
    Y3dLightSample s = {};
    Shadows.Block = false;
    ASSERT_EQ(f.add(R, Th, Point, nullptr, 0, 3, &s), 1) << f.what;
    EXPECT_EQ(memcmp(&first, &Th->Renderer.Random, sizeof first) != 0, f.volume) << f.what;
    EXPECT_EQ(memcmp(&second, &Th->Renderer.Random2, sizeof second) != 0, !f.volume) << f.what;
    EXPECT_EQ(Shadows.Calls, 1) << f.what; // always a ray
    EXPECT_EQ(s.Flags, 0) << f.what;
    EXPECT_FLOAT_EQ(s.Cosine, f.volume ? 1 : Dot3(Point + 3, s.Direction)) << f.what;
    const float lit = s.Color[0];
    // Blocked at brightness 0.5: half strength, bit 0 set, bit 1 clear.
    Y3dMaterial *m = ((Y3dRPolyGroup *)((Y3dAreaLight *)R->AreaLights[0])->Shadeable)->material;
    m->Light.ShadowBrightness = 0.5f;
    Shadows.Block = true;
    s.Flags = 2;
    ASSERT_EQ(f.add(R, Th, Point, nullptr, 0, 3, &s), 1) << f.what;
    EXPECT_FLOAT_EQ(s.Color[0], lit / 2) << f.what;
    EXPECT_EQ(s.Flags, 1) << f.what;
    m->Light.ShadowBrightness = 0;
    EXPECT_EQ(f.add(R, Th, Point, nullptr, 0, 3, &s), 0) << f.what;
    // No area-light triangles: nothing.
    R->LightSamples_Count = 0;
    EXPECT_EQ(f.add(R, Th, Point, nullptr, 0, 3, &s), 0) << f.what;
  }
}

// ---- Textured emitters ----

// Inverse mapping onto the plane z = 1 over [-1, 1]², facing down.
int _InvMap(Y3dTextureMapper *, const float st[2], Y3dTextureMapperInvMap *out)
{
  out->Point[0] = 2 * st[0] - 1, out->Point[1] = 2 * st[1] - 1, out->Point[2] = 1;
  out->Direction[0] = out->Direction[1] = 0, out->Direction[2] = 1; // the projection direction
  return 0;
}

class Textured : public LightsTest {
protected:
  Y3dTextureMapperClass MapperClass = {};
  Y3dTextureMapper *Mapper = nullptr;
  Y3d2DTexture *Texture = nullptr;
  Y3dAreaLight *L = nullptr;
  Y3dRay Ray = {};
  int16_t *Slots0 = nullptr;

  // A textured laser light whose first texture's reference image has the
  // RGB float texels.
  void Make(int64_t w, int64_t h, const std::vector<float> &rgb, bool inverse = true)
  {
    MapperClass = Y3dTextureMapper_class;
    MapperClass.InvMapPoint = inverse ? _InvMap : nullptr;
    Mapper = (Y3dTextureMapper *)YObject_New(&Y3dTextureMapper_class.Core);
    Mapper->Header.RefCnt = 1;
    Mapper->Header.Class = &MapperClass.Core;
    Y3dMaterial *m = Emitter(1, 0);
    m->Shader->EmissionBlenderCount = 1;
    Texture = texture_test::NewTexture();
    Y3dMaterial_AppendTexture(m, Texture);
    _Y_Delete(&Texture->Header);
    YpImage *image = YpImage_New(w, h, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1);
    image->Header.RefCnt = 1;
    std::copy(rgb.begin(), rgb.end(), (float *)image->PixelBuffers[0]->Data);
    Texture->CDFRefImage = image;
    Texture->EmissionFactor = 2;
    Y3d2DTexture_CreateCDF(Texture);
    L = Light(trace_scene::Square(-1, -1, 1, 1, 1, false), m, true, 1);
    Y3dRPolyGroup *g = (Y3dRPolyGroup *)L->Shadeable;
    g->Base.TextureMappers[0] = &Mapper->Header;
    g->textureSlots = (int16_t *)calloc(1, sizeof(int16_t));
    g->textureSlotCount = 1;
  }
  void TearDown() override
  {
    if (L) {
      Y3dRPolyGroup *g = (Y3dRPolyGroup *)L->Shadeable;
      g->Base.TextureMappers[0] = nullptr;
    }
    if (Mapper) {
      Mapper->Header.Class = &Y3dTextureMapper_class.Core;
      _Y_Delete(&Mapper->Header);
    }
    L = nullptr, Mapper = nullptr;
    LightsTest::TearDown();
  }
  struct Counts {
    int64_t Written = 0, Tried = 0, Passed = 0;
  };
  int Sample(Counts &c, int64_t count, float brightness = 1, int32_t first = 0, int32_t n = 3,
             bool volume = false, const float *point = nullptr)
  {
    Slots(count + 1);
    Y3dLightSample *cursor = &Slot(0);
    memcpy(Ray.Origin, point ? point : Point, sizeof Ray.Origin);
    auto f = volume ? _ImportanceSampleTexturedAreaLight_Volume : _ImportanceSampleTexturedAreaLight;
    return f(FakeShadowTest, Th, L, nullptr, point ? point : Point, &Ray, brightness, 1, count,
             &cursor, &c.Written, &c.Tried, &c.Passed, first, n);
  }
};

TEST_F(Textured, DrawsTexelsByBrightness)
{
  // One bright texel of four: every draw takes it.
  Make(2, 2, {0, 0, 0, 0, 0, 0, 0.5f, 0.25f, 0.75f, 0, 0, 0});
  Counts c;
  EXPECT_EQ(Sample(c, 50), 0);
  EXPECT_EQ(c.Written, 50);
  EXPECT_EQ(c.Tried, 50);
  EXPECT_EQ(c.Passed, 50); // brightness 1: no rays, all pass
  EXPECT_EQ(Shadows.Calls, 0);
  // Texel (0, 1) maps to (0, 0.5) → point (-1, 0, 1).
  const float d = sqrtf(2);
  for (int i = 0; i < 50; i++) {
    const Y3dLightSample &s = Slot(i);
    EXPECT_FLOAT_EQ(s.Direction[0], -1 / d);
    EXPECT_FLOAT_EQ(s.Marker, d);
    EXPECT_FLOAT_EQ(s.Cosine, 1); // the mapped normal against the receiver's
    EXPECT_EQ(s.Flags & 3, 0x2);
    const float f = 2 * 1 / ((float)((0.5 + 0.25 + 0.75) * 0.333333) * 50);
    EXPECT_FLOAT_EQ(s.Color[0], 0.5f * f);
    EXPECT_FLOAT_EQ(s.Color[2], 0.75f * f);
  }
  EXPECT_EQ(Slot(50).Color[0], -7);

  // Blocked at brightness 0.5: half the colour with bits 0 and 1; at 0:
  // nothing written, yet tried.
  Shadows.Block = true;
  Counts h;
  EXPECT_EQ(Sample(h, 4, 0.5f), 0);
  EXPECT_EQ(h.Written, 4);
  EXPECT_EQ(h.Passed, 0);
  EXPECT_EQ(Slot(0).Flags & 3, 0x3);
  Counts z;
  EXPECT_EQ(Sample(z, 4, 0), 0);
  EXPECT_EQ(z.Written, 0);
  EXPECT_EQ(z.Tried, 4);
}

TEST_F(Textured, FacingAwayAndVolumeReceivers)
{
  Make(1, 1, {1, 1, 1});
  const float down[6] = {0, 0, 0, 0, 0, -1};
  Counts c;
  EXPECT_EQ(Sample(c, 10, 1, 0, 3, false, down), 0);
  EXPECT_EQ(c.Written + c.Tried + c.Passed, 0);
  Counts v;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Sample(v, 10, 1, 0, 3, true), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("_ImportanceSampleTexturedAreaLight_Volume() Rendering/LightsIBL:", 0), 0u)
      << out;
  EXPECT_EQ(v.Written, 10);
  EXPECT_EQ(v.Tried, 10);
  EXPECT_EQ(Slot(0).Cosine, 1);
  EXPECT_FLOAT_EQ(Slot(0).Color[0], 2.0f / (float)(3 * 0.333333) / 10);
}

// Texel colours go into the renderer's channels: in spectral modes as the
// spectrum of the colour, and only into the range asked for.
TEST_F(Textured, ColoursInTheRenderersChannelsOnly)
{
  Make(1, 1, {0.9f, 0.3f, 0.1f});
  R->NumOfSpectralSamples = 16;
  Counts c;
  ASSERT_EQ(Sample(c, 1, 1, 4, 3), 0);
  ASSERT_EQ(c.Written, 1);
  const float rgb[3] = {0.9f, 0.3f, 0.1f};
  const float f = 2 / ((float)((0.9 + 0.3 + 0.1) * 0.333333) * 1);
  float spectrum[16];
  YcRGBf32Color_ToSpectrumCIE(rgb, 16, spectrum, f);
  for (int k = 0; k < Y3D_MAX_SPECTRAL_SAMPLES; k++)
    if (k >= 4 && k < 7)
      EXPECT_FLOAT_EQ(Slot(0).Color[k], spectrum[k]) << k;
    else
      EXPECT_EQ(Slot(0).Color[k], -7) << k;
  // A single-channel ray gets its own channel.
  ASSERT_EQ(Sample(c, 1, 1, 11, 1), 0);
  EXPECT_FLOAT_EQ(Slot(0).Color[11], spectrum[11]);
  EXPECT_EQ(Slot(0).Color[0], -7);
}

TEST_F(Textured, DeclinedLightsFallBackToLaserSampling)
{
  struct Case {
    const char *Name;
    int Result;
  } cases[] = {{"no inverse mapping", -13}, {"no table", -10}, {"no image", 0}, {"bad format", -13}};
  for (const Case &c : cases) {
    TearDown();
    SetUp();
    Make(1, 1, {1, 1, 1}, std::string(c.Name) != "no inverse mapping");
    if (std::string(c.Name) == "no table")
      free(Texture->CDF), Texture->CDF = nullptr;
    if (std::string(c.Name) == "no image")
      _Y_Delete(&Texture->CDFRefImage->Header), Texture->CDFRefImage = nullptr;
    if (std::string(c.Name) == "bad format") {
      _Y_Delete(&Texture->CDFRefImage->Header);
      Texture->CDFRefImage = YpImage_New(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, 1);
      Texture->CDFRefImage->Header.RefCnt = 1;
    }
    Counts n;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Sample(n, 5), c.Result) << c.Name;
    const std::string out = testing::internal::GetCapturedStdout();
    if (std::string(c.Name) == "no image") {
      EXPECT_NE(out.find("LTexture->CDFRefImage is NULL"), std::string::npos) << out;
    }
    if (std::string(c.Name) == "bad format") {
      EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
    }
    EXPECT_EQ(n.Written, 0);
    // The area-light loop then samples by the laser cone (no sample lies
    // within 0.1° here) or, handled, not at all.
    Slots(0);
    testing::internal::CaptureStdout();
    _Y3d_AddAreaLights(R, Th, Point, 0, 3, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Tried() > 0, c.Result != 0) << c.Name;
  }
}

// ---- Cached emitter tables ----

TEST_F(Textured, CachedEmitterTable)
{
  Make(1, 1, {1, 1, 1});
  // Two emitters; the last cumulative value rounds below every r near 1.
  auto *table = (Y3dEmitterSample *)calloc(2, sizeof(Y3dEmitterSample));
  table[0] = {0.25f, 0, 0, {0, 0, 2}, {0, 0, -1}, {1, 2, 3}};
  table[1] = {0.5f, 1, 0, {0, 2, 2}, {0, 0, -1}, {4, 5, 6}};
  Mapper->Distribution = table;
  Mapper->Distribution_Count = 2;
  Counts c;
  EXPECT_EQ(Sample(c, 400), 0);
  EXPECT_EQ(c.Written, 400);
  EXPECT_EQ(c.Tried, 400);
  EXPECT_EQ(c.Passed, 400);
  int last = 0;
  for (int i = 0; i < 400; i++) {
    const Y3dLightSample &s = Slot(i);
    const bool second = s.Direction[1] > 0;
    last += second;
    const float l = 2.0f / 400; // emission factor / count
    EXPECT_FLOAT_EQ(s.Color[0], (second ? 4 : 1) * l);
    EXPECT_FLOAT_EQ(s.Cosine, second ? sqrtf(0.5f) : 1);
    EXPECT_EQ(s.Flags & 3, 0x2);
  }
  // r above 0.5 (about half the draws) takes the last entry, never one past.
  EXPECT_NEAR(last, 300, 60);

  // A surface facing away from every entry writes and tries nothing; a
  // volume receiver tries every draw.
  const float down[6] = {0, 0, 0, 0, 0, -1};
  Counts away;
  EXPECT_EQ(Sample(away, 10, 1, 0, 3, false, down), 0);
  EXPECT_EQ(away.Written + away.Tried, 0);
  Counts vol;
  Shadows.Block = true;
  EXPECT_EQ(Sample(vol, 10, 0, 0, 3, true, down), 0);
  EXPECT_EQ(vol.Tried, 10);
  EXPECT_EQ(vol.Written, 0); // blocked at brightness 0
}

} // namespace

} // namespace lights_test
