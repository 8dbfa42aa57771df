// Area-light sampling: every render triangle of an emitting render poly
// group, seen from the receiving point as a spherical triangle, gives
// directions drawn uniformly inside it (stratified by the shared jittered
// tiles, or by solid-angle importance), each traced to its point on the
// light and written as one light sample. One template serves a receiver on
// a surface or in a volume, with or without shadow rays; the one-sample
// forms draw a single triangle among all the renderer's area lights.
#include "LightSampling.h"

#include "yrender/RayTrace.h"
#include "y3d/Texture.h"

#include <alloca.h>
#include <string.h>

#include <algorithm>

using namespace lights;

namespace {

constexpr float kNoCone = -2; // below every cosine

// The spherical triangle of a render triangle seen from P: unit vectors
// toward the corners, interior angles and solid angle. False when the
// triangle is seen from behind or degenerate.
struct SphTri {
  V3 A, B, C;
  float CosAlpha, Alpha, SinAlpha, Omega;
};

// The tests are written as a negated "less than", so a not-a-number value is refused along with a
// plain failure. SinAlpha is filled only when withSine is set; a caller that passes false has to
// compute it before sampling the triangle.
bool _SetUp(const Y3dRTriangle &T, V3 P, SphTri &s, bool withSine)
{
  s.A = _Unit(_L(T.vertices[0]) - P);
  s.B = _Unit(_L(T.vertices[1]) - P);
  s.C = _Unit(_L(T.vertices[2]) - P);
  // The triple product of the corner directions is negative for a triangle that shows its front. A
  // triangle seen exactly edge-on gives 0 and is refused too.
  if (!(_Dot(s.A, _Cross(s.B, s.C)) < 0))
    return false;
  float cb, cg;
  _CosDihedralAngles(&s.CosAlpha, &cb, &cg, &s.A.X, &s.B.X, &s.C.X);
  // A cosine of exactly 1 or -1 means an angle of 0 or pi, a triangle collapsed to a line as seen
  // from P. Past that range acosf would have no value.
  if (!(fabsf(s.CosAlpha) < 1 && fabsf(cb) < 1 && fabsf(cg) < 1))
    return false;
  s.Alpha = acosf(s.CosAlpha);
  const float beta = acosf(cb), gamma = acosf(cg);
  if (withSine)
    s.SinAlpha = sinf(s.Alpha);
  // The solid angle on the unit sphere is the sum of the interior angles less pi: three right
  // angles give 3 pi/2 - pi = pi/2, an eighth of the sphere. For tiny triangles the sum can round
  // to just below pi, so callers still test Omega for being negative or not positive.
  s.Omega = (float)((double)(s.Alpha + beta + gamma) - kPi);
  return true;
}

// The unit vector of the plane of A and C orthogonal to A.
V3 _CPerp(V3 A, V3 C) { return _Unit(C - _Dot(C, A) * A); }

// Where direction d from P meets the front of T: distance, barycentric
// weights of V1 and V2 and, when asked, the light's normal there.
struct LightPoint {
  // T is a distance because callers pass a unit direction. The weight of corner 0 is what remains,
  // 1 - B1 - B2. Normal holds a value only when _Hit was asked for it.
  float T, B1, B2;
  V3 Normal;
};

// Intersects the ray with the triangle's plane, then gets both weights from triple products that
// share the cross product q, so one division by den serves distance and weights alike.
bool _Hit(const Y3dRTriangle &T, V3 P, V3 d, bool withNormal, LightPoint &h)
{
  const V3 n = _L(T.edgeCross);
  const float den = _Dot(n, d);
  // Only a direction running against edgeCross meets the front. The test also keeps a zero out of
  // the divisions below.
  if (!(den < 0))
    return false;
  const V3 p0 = _L(T.vertices[0]) - P, q = _Cross(d, p0);
  h.T = _Dot(n, p0) / den;
  h.B1 = std::clamp(-_Dot(_L(T.vertices[2]) - P, q) / den, 0.0f, 1.0f);
  h.B2 = _Dot(_L(T.vertices[1]) - P, q) / den;
  // Directions are drawn inside the triangle, so a weight outside it is rounding and is pulled
  // back to the edge instead of losing the sample. B1 is kept and B2 gives way: 0.7 and 0.4 become
  // 0.7 and 0.3.
  if (h.B2 < 0)
    h.B2 = 0;
  if (h.B1 + h.B2 > 1)
    h.B2 = 1 - h.B1;
  if (!withNormal)
    return true;
  h.Normal = _SurfaceNormal(T, h.B1, h.B2);
  return true;
}

// The strategy of a light: cone threshold (kNoCone without) and strength
// factor.
struct Strategy {
  float Cone = kNoCone;
  float Factor = 1;
};

// An angle of 0 selects the laser constants. Between 0 and 90 the light is limited to its cutoff
// cone and strengthened by 90 / a, so 30 degrees gives a factor of 3. Negative angles and those
// from 90 up fall through to no cone and factor 1.
Strategy _Strategy(const Y3dMaterial *m)
{
  const float a = m->Light.CutoffAngle;
  if (a == 0)
    return {kLaserCone, kLaserFactor};
  if (a > 0 && a < 90)
    return {m->CutoffCosine, 90 / a};
  return {};
}

bool _HasEmissionTextures(const Y3dMaterial *m)
{
  return m->Shader && m->Shader->EmissionBlenderCount > 0;
}

// Writes the sample of a light point: the emission of the range times the
// weight, the direction, distance and cosine.
void _Write(Y3dLightSample *s, const Y3dShader *emitter, float weight, V3 d, float t,
            float cosine, float spare, bool shadowed, int32_t first, int32_t count)
{
  // Only the components first to first + count - 1 are written; the others keep what the slot held
  // before.
  for (int32_t k = first; k < first + count; k++)
    s->Color[k] = emitter->Emission.Samples[k] * weight;
  rt::_S(s->Direction, d);
  s->Marker = t;
  s->Cosine = s->Factor = cosine;
  s->Weight = 1;
  s->Reserved = spare;
  // The slot may be reused, so both shadow bits are cleared before the shadowed one is set again.
  // The remaining flag bits are preserved.
  s->Flags = (uint8_t)((s->Flags & ~(Y3DLIGHTSAMPLE_SHADOWED | Y3DLIGHTSAMPLE_TESTED)) |
                       (shadowed ? Y3DLIGHTSAMPLE_SHADOWED : 0));
}

// Scales the solid angle by 2 / pi: a triangle covering pi/2 gives 1.
float _Spare(float omega) { return (float)((double)omega * kInvPi * 2); }

// The sampling of one area light for one receiver.
template <bool Shadowed, bool Volume> struct AreaLightPass {
  // The state of one light's pass. Samples go to the thread's slots from FirstFree + Written on,
  // so Written is both the result and the write position. N is zero for a receiver in a volume,
  // and B is the factor applied to blocked samples.
  Y3dRenderer *R;
  Y3dRayTracerThread *T;
  V3 P, N;
  const float *Point;
  void *Exclude;
  Y3dRay *Ray;
  float B;
  int32_t First, Count;
  int64_t FirstFree;
  Y3dShadowRayFunc Test;
  Y3dAreaLight *Light = nullptr;
  Y3dRPolyGroup *G = nullptr;
  Y3dMaterial *M = nullptr;
  void *Scratch = nullptr;
  // In Sample, Tried counts directions that meet the triangle's front, before the cone test;
  // Written counts stored samples, and Passed those of them that are not in shadow.
  int64_t Written = 0, Tried = 0, Passed = 0;

  // Asks for n slots beyond those already written. Sample stores without a check of its own, so a
  // sampling method must reserve its largest possible count before its first direction.
  bool Grow(int64_t n) { return _GrowLightSlots(T, FirstFree + Written, n); }
  // Computed from LightSlots at each use rather than kept, so it follows both Written and the
  // thread's current slot array.
  Y3dLightSample *Cursor() { return T->Renderer.LightSlots + FirstFree + Written; }

  // One direction toward triangle Tr with the weight w (wd its value in
  // double), the light's cone and spare value.
  void Sample(const Y3dRTriangle &Tr, V3 d, float w, double wd, float cone, float spare)
  {
    LightPoint h;
    // The light's normal is needed for the cone test and for textured emission; without either its
    // computation is skipped.
    if (!_Hit(Tr, P, d, cone != kNoCone || M->Textures_Count > 0, h))
      return;
    Tried++;
    // Compares the cosine between the light's normal and the way back to the receiver with the
    // threshold. It comes before the shadow ray, so a direction outside the cone costs no trace.
    if (cone != kNoCone && !(-_Dot(h.Normal, d) > cone))
      return;
    bool shadowed = false;
    // Shadowed is a template constant, so the forms without shadows trace no ray here. The ray is
    // tested against the distance h.T of the light point.
    if (Shadowed && _Blocked(Test, T, Ray, d, Exclude, h.T)) {
      // With a brightness of 0 or less a blocked direction adds nothing and takes no slot.
      // Otherwise it is kept dimmed and marked: brightness 0.2 turns a weight of 0.5 into 0.1.
      if (!(B > 0))
        return;
      shadowed = true;
      w = (float)((double)B * wd);
    }
    const Y3dShader *emitter = _Emitter(M, Tr, P + h.T * d, h.Normal, h.B1, h.B2, Scratch, First, Count, false);
    // A volume receiver has no normal, so its cosine is fixed at 1.
    _Write(Cursor(), emitter, w, d, h.T, Volume ? 1.0f : _Dot(N, d), spare, shadowed, First,
           Count);
    Written++;
    Passed += shadowed ? 0 : 1;
  }

  // Every triangle by n × n directions from a jittered tile of its size.
  void Stratified(double h, Strategy st, bool lottery)
  {
    Y3dSamplingTile **tiles = Y3d_SamplingTiles;
    // Tiles are indexed by n - 1 with n up to 64, so fewer than 64 of them, or none, means no
    // samples. The set has to be created before the light loops run.
    if (!tiles || Y3d_SamplingTiles_Count < 64)
      return;
    YRandom *random = &T->Renderer.Random;
    for (int64_t i = 0; i < G->triangleCount; i++) {
      const Y3dRTriangle &Tr = G->triangles[i];
      SphTri s;
      // A hidden or degenerate triangle is skipped without reserving slots; the second test
      // catches a solid angle rounded below zero.
      if (!_SetUp(Tr, P, s, true) || s.Omega < 0)
        continue;
      // x is the side of the direction grid. h is the sample count over 2 pi, so the triangle gets
      // its share of the hemisphere: 64 samples and a solid angle of pi/2 give 64 / 4 = 16
      // directions, x = 4.
      const float x = sqrtf((float)(h * (double)s.Omega));
      // Clamped before the conversion: a huge or not-a-number x (sample
      // counts out of range) has no integer value.
      const int n = x >= 64 ? 64 : x >= 1 ? (int)x : 1;
      float multiplier = 1;
      // A triangle too small for one direction is kept with probability x and then weighted by 1 /
      // x, which leaves the average unchanged: at x = 0.25 about one in four survives, counting
      // fourfold. Without the lottery it gets one direction at normal weight.
      if (lottery && x < 1) {
        if ((float)_ScaleB(random) > x)
          continue;
        multiplier = 1 / x;
      }
      // When the slots can not grow the pass stops here; samples of earlier triangles stay written
      // and counted.
      if (!Grow((int64_t)n * n))
        return;
      // These values depend on the triangle alone, so they are computed once and shared by its n *
      // n directions.
      const float cosCSinAlpha = _Dot(s.A, s.B) * s.SinAlpha;
      const V3 Cp = _CPerp(s.A, s.C);
      // Picks one of the tile's jittered arrays at random, so neighbouring receivers do not repeat
      // one pattern. A draw of 0.5 gives 21; the min keeps a draw at the very top from indexing
      // past the last array.
      const int tile = std::min((int)floor(_ScaleB(random) * 42), Y3DSAMPLINGTILE_ARRAYS - 1);
      const float *points = tiles[n - 1]->Samples[tile];
      // The weight is divided by the full n * n, so a direction later refused by the cone or by
      // shadow counts as zero light and the others are not raised for it. With n = 4, solid angle
      // pi/2 and factor 1 each direction weighs 0.5 / 16 = 0.03125.
      const float g = st.Factor * multiplier / (float)(n * n);
      const double wd = (double)(g * s.Omega) * kInvPi;
      const float w = (float)wd, spare = _Spare(s.Omega);
      for (int k = 0; k < n * n; k++) {
        V3 d;
        _SphericalTriangleSample(&s.A.X, &s.B.X, &Cp.X, &d.X, s.Omega, s.Alpha, s.SinAlpha,
                                 s.CosAlpha, cosCSinAlpha, points[2 * k], points[2 * k + 1]);
        Sample(Tr, d, w, wd, st.Cone, spare);
      }
    }
  }

  // K directions drawn over the light's triangles in proportion to their
  // solid angles.
  void SolidAngle(int64_t S)
  {
    // The table belongs to the thread and has a fixed room here; the loop ends when it is full,
    // which keeps the writes inside it.
    Y3dSolidAngleEntry *table = T->SolidAngles;
    int64_t entries = 0;
    float total = 0;
    for (int64_t i = 0; i < G->triangleCount && entries < T->SolidAngles_Count; i++) {
      SphTri s;
      // Zero is refused too, so total is positive once there is an entry and the division by it
      // below is valid. The sine is left out here and made later for triangles that are really
      // drawn.
      if (!_SetUp(G->triangles[i], P, s, false) || !(s.Omega > 0))
        continue;
      Y3dSolidAngleEntry &e = table[entries++];
      total += s.Omega;
      e.Cumulative = total;
      e.Triangle = &G->triangles[i];
      e.Alpha = s.Alpha;
      e.CosAlpha = s.CosAlpha;
      rt::_S(e.A, s.A), rt::_S(e.B, s.B), rt::_S(e.C, s.C);
      e.SolidAngle = s.Omega;
      e.Prepared = 0;
    }
    if (entries == 0)
      return;
    // Turns the running sums into a cumulative distribution: solid angles 0.1, 0.3 and 0.6 become
    // 0.1, 0.4 and 1.
    const float inverse = 1 / total;
    for (int64_t i = 0; i < entries; i++)
      table[i].Cumulative *= inverse;
    // Rounding can leave the last sum just off 1; it is set so that the table covers the whole
    // range of draws.
    table[entries - 1].Cumulative = 1;
    // The number of directions grows with the visible solid angle per triangle, counting hidden
    // triangles in the divisor. With 64 samples, a total of 1.5 and 2 triangles k is about 75.4,
    // so 75 directions are drawn; at least one is.
    const double k = (double)(float)S * (double)total /
                     ((double)(float)G->triangleCount * 0.6366197724870984);
    // A count past the 64-bit range cannot be made room for: the growth
    // below fails and the light is skipped.
    const int64_t K = k >= 0x1p63 ? INT64_MAX : k >= 1 ? (int64_t)k : 1;
    if (!Grow(K))
      return;
    // Choosing triangles by solid angle and then directions uniformly inside them is uniform over
    // the whole total, so one weight, total / K / pi, fits all directions whichever triangle they
    // fall in.
    const double wd = (double)(total / (float)K) * kInvPi;
    const float w = (float)wd;
    YRandom *random = &T->Renderer.Random;
    for (int64_t k = 0; k < K; k++) {
      const float u = (float)_ScaleB(random);
      // Finds the first entry whose cumulative value reaches u: with 0.1, 0.4 and 1, a draw of
      // 0.35 picks the second. The search ends one short of the last entry, so the result is a
      // valid entry even if no earlier one matches.
      Y3dSolidAngleEntry *e = std::lower_bound(
          table, table + entries - 1, u,
          [](const Y3dSolidAngleEntry &c, float v) { return c.Cumulative < v; });
      // The sine and the orthogonal vector are computed at a triangle's first draw and reused at
      // later ones. Prepared was reset while the table was filled, since the table still holds
      // entries of earlier calls.
      if (!e->Prepared) {
        e->SinAlpha = sinf(e->Alpha);
        e->CosCSinAlpha = _Dot(_L(e->A), _L(e->B)) * e->SinAlpha;
        rt::_S(e->CPerp, _CPerp(_L(e->A), _L(e->C)));
        e->Prepared = 1;
      }
      const float u1 = (float)_ScaleA(random), u2 = (float)_ScaleA(random);
      V3 d;
      _SphericalTriangleSample(e->A, e->B, e->CPerp, &d.X, e->SolidAngle, e->Alpha, e->SinAlpha,
                               e->CosAlpha, e->CosCSinAlpha, u1, u2);
      // This path is taken only for lights without a cutoff cone, hence no threshold and no
      // strength factor in the weight.
      Sample(*e->Triangle, d, w, wd, kNoCone, _Spare(e->SolidAngle));
    }
  }

  // The textured importance sampler of a laser light; false when it
  // declines the light.
  bool Textured(int64_t S)
  {
    // Failed growth answers true, as if the light had been handled, so that Run does not go on to
    // the stratified way.
    if (!Grow(std::max<int64_t>(S, 0)))
      return true;
    // Taken after the growth, so it points into the slots just reserved.
    Y3dLightSample *cursor = Cursor();
    auto sampler = Volume ? _ImportanceSampleTexturedAreaLight_Volume
                          : _ImportanceSampleTexturedAreaLight;
    // The sampler gets the pass's counters by address, so its samples are part of what Run
    // reports. A result of 0 means it took the light; anything else sends Run to the stratified
    // directions.
    return sampler(Test, T, Light, Exclude, Point, Ray, B, 1, S, &cursor, &Written, &Tried,
                   &Passed, First, Count) == 0;
  }

  int64_t Run(Y3dAreaLight *light, int64_t divisor)
  {
    Light = light;
    // Sets the group and material the sampling methods rely on; they do not test them again.
    if (!(G = _PolyGroup(light)) || !(M = G->material) || !M->Shader)
      return 0;
    // The buffer for textured emission is made once per light. It must be allocated in this
    // method, because alloca memory lasts until Run returns and so outlives the calls of Sample.
    if (M->Textures_Count > 0)
      Scratch = alloca((size_t)std::max<int32_t>(M->Shader->Header.Class->StructSize, 1));
    const int64_t S = M->Light.NumOfSamples;
    const int64_t D = std::max<int64_t>(divisor, 1);
    // In a volume the count is divided, but only when something is left: 64 samples by 4 gives 16,
    // while 4 by 8 stays 4. The textured sampler still gets the undivided S.
    const int64_t stratifiedCount = Volume && S > D ? S / D : S;
    const double h = (double)stratifiedCount * 0.5 * kInvPi;
    const float a = M->Light.CutoffAngle;
    const Strategy st = _Strategy(M);
    // The cutoff angle chooses the way. Solid-angle importance needs a light without a cone and a
    // surface receiver. The lottery for tiny triangles is likewise limited to surfaces and lights
    // without a cone.
    if (a == 0) {
      if (!_HasEmissionTextures(M) || !Textured(S))
        Stratified(h, st, false);
    } else if (a > 0 && a < 90)
      Stratified(h, st, false);
    else if (!Volume && M->Light.ImportanceSampling == 1)
      SolidAngle(S);
    else
      Stratified(h, st, !Volume);
    // The counts go to the thread's own renderer record, added to those of the lights before.
    T->Renderer.LightSamplesTaken += Tried;
    T->Renderer.LightSamplesLit += Passed;
    return Written;
  }
};

template <bool Shadowed, bool Volume>
int64_t _AddAreaLight(Y3dRenderer *r, Y3dRayTracerThread *t, const float *point, void *exclude,
                      Y3dAreaLight *light, Y3dRay *ray, float b, int32_t first, int32_t count,
                      int64_t firstFree, int64_t divisor)
{
  if (!r || !t || !point || !ray || firstFree < 0)
    return 0;
  _Range(first, count);
  // For a surface the point is six floats, position then normal; for a volume just the three of
  // the position are read.
  AreaLightPass<Shadowed, Volume> pass{.R = r,
                                       .T = t,
                                       .P = _L(point),
                                       .N = Volume ? V3{0, 0, 0} : _L(point + 3),
                                       .Point = point,
                                       .Exclude = exclude,
                                       .Ray = ray,
                                       .B = b,
                                       .First = first,
                                       .Count = count,
                                       .FirstFree = firstFree,
                                       .Test = _ShadowTest(r)};
  return pass.Run(light, divisor);
}

float _ShadowBrightness(const Y3dAreaLight *light)
{
  const Y3dRPolyGroup *g = _PolyGroup(light);
  // Without a group or material the brightness is 0, which drops blocked samples.
  return g && g->material ? g->material->Light.ShadowBrightness : 0;
}

// Every area light of the renderer in turn, each from where the previous
// one stopped.
template <typename F> int64_t _EveryLight(Y3dRenderer *r, int64_t firstFree, F &&one)
{
  int64_t total = 0;
  // The second light starts where the first stopped: from slot 10, after 16 samples, it writes
  // from 26. The caller gets the sum and can continue from firstFree plus it.
  for (int64_t i = 0; r && i < r->AreaLights_Count; i++)
    total += one((Y3dAreaLight *)r->AreaLights[i], firstFree + total);
  return total;
}

// As above, the lights sharing one ray from the point, which is made only
// when there is a light: clearing the ray record costs more than the rest
// of a call for a scene without area lights.
template <typename F>
int64_t _EveryLightFrom(Y3dRenderer *r, const float *point, int64_t firstFree, F &&one)
{
  // A null renderer or an empty light list returns before the ray is built.
  if (!r || r->AreaLights_Count <= 0)
    return 0;
  Y3dRay ray = _RayFrom(point);
  return _EveryLight(r, firstFree, [&](Y3dAreaLight *light, int64_t at) { return one(light, at, &ray); });
}

// The one-sample forms: one triangle drawn among all area-light
// triangles, at most one sample written.
template <bool Shadowed, bool Volume>
int64_t _OneSample(Y3dRenderer *r, Y3dRayTracerThread *t, const float *point, void *exclude,
                   int32_t first, int32_t count, Y3dLightSample *sample)
{
  if (!r || !t || !point || !sample)
    return 0;
  // N is the length of the flat triangle list, which must have been filled for the current lights
  // beforehand.
  const int64_t N = r->LightSamples_Count;
  if (N <= 0 || !r->LightSamples)
    return 0;
  _Range(first, count);
  // Volume and surface receivers draw from separate random generators of the thread, so one does
  // not shift the other's sequence.
  YRandom *random = Volume ? &t->Renderer.Random : &t->Renderer.Random2;
  // With 10 triangles a draw of 0.37 picks number 3. The min covers a draw that reaches N.
  const int64_t k = std::min((int64_t)((double)N * _ScaleB(random)), N - 1);
  const Y3dRTriangle *T = nullptr;
  // The volume form finds the triangle by walking the lights: with 4 and 6 triangles, k = 5 is
  // triangle 1 of the second. T stays null if the lights hold fewer triangles than the list.
  if (Volume) {
    int64_t before = 0;
    for (int64_t i = 0; i < r->AreaLights_Count && !T; i++) {
      const Y3dRPolyGroup *g = _PolyGroup((const Y3dAreaLight *)r->AreaLights[i]);
      const int64_t m = g ? g->triangleCount : 0;
      if (k < before + m)
        T = &g->triangles[k - before];
      before += m;
    }
  } else
    T = r->LightSamples[k];
  Y3dRPolyGroup *G = T ? T->rPolyGroup : nullptr;
  Y3dMaterial *M = G ? G->material : nullptr;
  if (!M || !M->Shader || G->triangleCount <= 0)
    return 0;
  const V3 P = _L(point), Nrm = Volume ? V3{0, 0, 0} : _L(point + 3);
  const float b = M->Light.ShadowBrightness;
  Y3dRay ray = _RayFrom(point);
  const Y3dShadowRayFunc test = _ShadowTest(r);
  // A laser light with textured emission goes to the importance sampler first, in the shadowed
  // forms. If that declines, the plain single direction below is taken.
  if (Shadowed && M->Light.CutoffAngle == 0 && _HasEmissionTextures(M)) {
    Y3dLightSample *cursor = sample;
    int64_t written = 0, tried = 0, passed = 0;
    auto sampler = Volume ? _ImportanceSampleTexturedAreaLight_Volume
                          : _ImportanceSampleTexturedAreaLight;
    // The light was picked with a chance of its triangles over N, so the sampler is given the
    // inverse as a scale: 4 triangles of 10 give 2.5. One direction is asked for, written straight
    // to the caller's record.
    if (sampler(test, t, (Y3dAreaLight *)G->areaLight, exclude, point, &ray, b,
                (float)N / (float)G->triangleCount, 1, &cursor, &written, &tried, &passed, first,
                count) == 0)
      return written;
  }
  const Strategy st = _Strategy(M);
  // One triangle stands for all N, each drawn with chance 1 / N, so the weight is multiplied by N.
  // With N = 10, solid angle pi/2 and no cone the weight is 10 * 0.5 = 5.
  const float F = st.Factor * (float)N;
  SphTri s;
  // A triangle that turns out hidden gives no sample and no second draw; the factor N already
  // allows for such misses.
  if (!_SetUp(*T, P, s, true) || s.Omega < 0)
    return 0;
  V3 d;
  const V3 Cp = _CPerp(s.A, s.C);
  // The two numbers that place the direction are not drawn here but read from the thread, so they
  // have to be set before the call.
  const float *u = t->SampleRandom;
  _SphericalTriangleSample(&s.A.X, &s.B.X, &Cp.X, &d.X, s.Omega, s.Alpha, s.SinAlpha,
                           s.CosAlpha, _Dot(s.A, s.B) * s.SinAlpha, u[0], u[1]);
  LightPoint h;
  if (!_Hit(*T, P, d, st.Cone != kNoCone || M->Textures_Count > 0, h))
    return 0;
  if (st.Cone != kNoCone && !(-_Dot(h.Normal, d) > st.Cone))
    return 0;
  double wd = (double)(F * s.Omega) * kInvPi;
  bool shadowed = false;
  if (Shadowed && _Blocked(test, t, &ray, d, exclude, h.T)) {
    if (!(b > 0))
      return 0;
    shadowed = true;
    wd *= (double)b;
  }
  // Allocated after the visibility, cone and shadow tests, so a refused sample does not pay for
  // it.
  void *scratch =
      M->Textures_Count > 0
          ? alloca((size_t)std::max<int32_t>(M->Shader->Header.Class->StructSize, 1))
          : nullptr;
  const Y3dShader *emitter = _Emitter(M, *T, P + h.T * d, h.Normal, h.B1, h.B2, scratch, first, count, false);
  _Write(sample, emitter, (float)wd, d, h.T, Volume ? 1.0f : _Dot(Nrm, d), _Spare(s.Omega),
         shadowed, first, count);
  return 1;
}

} // namespace

int64_t Y3dAreaLight_NumOfElements(const Y3dAreaLight *light)
{
  const Y3dRPolyGroup *g = _PolyGroup(light);
  // A light without a render poly group gives -127, which a caller must tell apart from a count.
  return g ? g->triangleCount : -127;
}

int64_t _Y3d_AddAreaLight(Y3dRenderer *renderer, Y3dRayTracerThread *thread, const float *point,
                          void *exclude, Y3dAreaLight *light, Y3dRay *ray,
                          float shadowBrightness, int32_t first, int32_t count, int64_t firstFree)
{
  // No shadow ray is cast by the plain directions, so the brightness matters here only to the
  // textured sampler, which receives it in this form too.
  return _AddAreaLight<false, false>(renderer, thread, point, exclude, light, ray,
                                     shadowBrightness, first, count, firstFree, 1);
}

int64_t _Y3d_AddAreaLightSh(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                            const float *point, void *exclude, Y3dAreaLight *light, Y3dRay *ray,
                            float shadowBrightness, int32_t first, int32_t count,
                            int64_t firstFree)
{
  return _AddAreaLight<true, false>(renderer, thread, point, exclude, light, ray,
                                    shadowBrightness, first, count, firstFree, 1);
}

int64_t _Y3d_AddAreaLights(Y3dRenderer *renderer, Y3dRayTracerThread *thread, const float *point,
                           int32_t first, int32_t count, int64_t firstFree)
{
  return _EveryLightFrom(renderer, point, firstFree, [&](Y3dAreaLight *light, int64_t at, Y3dRay *ray) {
    return _Y3d_AddAreaLight(renderer, thread, point, nullptr, light, ray, 1, first, count, at);
  });
}

int64_t _Y3d_AddAreaLightsSh(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                             const float *point, void *exclude, int32_t first, int32_t count,
                             int64_t firstFree)
{
  return _EveryLightFrom(renderer, point, firstFree, [&](Y3dAreaLight *light, int64_t at, Y3dRay *ray) {
    return _Y3d_AddAreaLightSh(renderer, thread, point, exclude, light, ray,
                               _ShadowBrightness(light), first, count, at);
  });
}

int64_t _Y3d_AddAreaLight_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                 const float *point, Y3dAreaLight *light, int32_t first,
                                 int32_t count, int64_t firstFree, int64_t divisor)
{
  // This form takes no ray from its caller and makes one for the single light, unlike the others,
  // which share it.
  Y3dRay ray = _RayFrom(point);
  return _AddAreaLight<false, true>(renderer, thread, point, nullptr, light, &ray, 1, first,
                                    count, firstFree, divisor);
}

int64_t _Y3d_AddAreaLightSh_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                   const float *point, void *exclude, Y3dAreaLight *light,
                                   Y3dRay *ray, float shadowBrightness, int32_t first,
                                   int32_t count, int64_t firstFree, int64_t divisor)
{
  return _AddAreaLight<true, true>(renderer, thread, point, exclude, light, ray, shadowBrightness,
                                   first, count, firstFree, divisor);
}

int64_t _Y3d_AddAreaLights_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                  const float *point, int32_t first, int32_t count,
                                  int64_t firstFree, int64_t divisor)
{
  // Uses the loop without a shared ray, since the call for one light builds its own.
  return _EveryLight(renderer, firstFree, [&](Y3dAreaLight *light, int64_t at) {
    return _Y3d_AddAreaLight_Volume(renderer, thread, point, light, first, count, at, divisor);
  });
}

int64_t _Y3d_AddAreaLightsSh_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                    const float *point, void *exclude, int32_t first,
                                    int32_t count, int64_t firstFree, int64_t divisor)
{
  return _EveryLightFrom(renderer, point, firstFree, [&](Y3dAreaLight *light, int64_t at, Y3dRay *ray) {
    const float b = _ShadowBrightness(light);
    // At a brightness of 1 or more shadow would not dim the light, so the rays are saved by the
    // form without them. Its plain samples are then not marked as shadowed even where something
    // blocks them.
    if (b >= 1)
      return _Y3d_AddAreaLight_Volume(renderer, thread, point, light, first, count, at, divisor);
    return _Y3d_AddAreaLightSh_Volume(renderer, thread, point, exclude, light, ray, b, first,
                                      count, at, divisor);
  });
}

int64_t _Y3d_AddAreaLightsOneSample_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                           const float *point, void *, int32_t first,
                                           int32_t count, Y3dLightSample *sample)
{
  // The excluded object matters only to shadow rays, so it is dropped here.
  return _OneSample<false, true>(renderer, thread, point, nullptr, first, count, sample);
}

int64_t _Y3d_AddAreaLightsOneSampleSh_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                             const float *point, void *exclude, int32_t first,
                                             int32_t count, Y3dLightSample *sample)
{
  return _OneSample<true, true>(renderer, thread, point, exclude, first, count, sample);
}

int64_t _Y3d_AddAreaLightsOneSampleSh(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                      const float *point, void *exclude, int32_t first,
                                      int32_t count, Y3dLightSample *sample)
{
  return _OneSample<true, false>(renderer, thread, point, exclude, first, count, sample);
}
