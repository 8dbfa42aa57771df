// Spherical triangles (interior angles and uniform directions inside one)
// and the importance samplers of textured emitters: by the texture's
// cumulative table through the mapper's inverse mapping, or by the
// mapper's cached emitter table.
#include "LightSampling.h"

#include "ycore/Log.h"
#include "yimage/PixelBuffer.h"
#include "y3d/Texture.h"

#include <stdio.h>

#include <algorithm>

using namespace lights;

namespace {

// Where the textured-light samplers say they are in their messages.
constexpr const char *kSource = "LightsIBL";
constexpr const char *kVolumeSource = "Rendering/LightsIBL";

// The draws of a textured emitter, written from the cursor on: each one
// tested by a shadow ray when the shadow brightness is below 1, dropped
// when blocked at a brightness of 0 or less, else written with its colour
// times the strength and the scale (and the brightness when blocked).
struct Draws {
  // S, Written and Passed start from the caller's cursor and running counts. They are copies, so
  // the sampler has to store them back after its loop.
  const Y3dRenderer *R;
  Y3dShadowRayFunc Test;
  Y3dRayTracerThread *T;
  Y3dRay *Ray;
  void *Exclude;
  float B, Scale;
  int32_t First, Count;
  Y3dLightSample *S;
  int64_t Written, Passed;

  // Writes at S without checking for room: the caller provides a slot for every draw it asks for.
  void Add(const float rgb[3], float strength, V3 dir, float dist, float cosine)
  {
    // At a brightness of 1 or more no shadow ray is cast and the draw counts as passed. With B =
    // 0.3, strength 2 and Scale 0.5 a clear draw is written with factor 1 and a blocked one with
    // 0.3.
    const bool blocked = B < 1 && _Blocked(Test, T, Ray, dir, Exclude, dist);
    if (blocked && !(B > 0))
      return;
    rt::_S(Ray->Direction, dir);
    _WriteRGB(R, rgb, blocked ? strength * (Scale * B) : strength * Scale, First, Count, S->Color);
    rt::_S(S->Direction, dir);
    S->Marker = dist;
    S->Cosine = S->Factor = cosine;
    S->Weight = 1;
    S->Reserved = 0;
    // The slot may hold an earlier sample, so its shadowed bit is cleared before the new result
    // goes in; the other bits stay. The tested bit is set even when the brightness made a shadow
    // ray unnecessary.
    S->Flags = (uint8_t)((S->Flags & ~Y3DLIGHTSAMPLE_SHADOWED) | Y3DLIGHTSAMPLE_TESTED |
                         (blocked ? Y3DLIGHTSAMPLE_SHADOWED : 0));
    S++, Written++;
    Passed += blocked ? 0 : 1;
  }
};

// A texel of the reference image as (r, g, b) in 0 .. 1: from RGBA or RGB
// floats, or from 8-bit RGB in four bytes.
struct TexelReader {
  // Points into the image's buffer and is not freed here. Null means that none of the three
  // formats was found, and Read must not be called then.
  const uint8_t *Data = nullptr;
  int Kind = 0; // 1 RGBA float, 2 RGB float, 3 RGB 8-bit in four bytes

  explicit TexelReader(YpImage *image)
  {
    const struct {
      int32_t Type, Channels, Component;
    } formats[] = {{YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32},
                   {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32},
                   {YpPIXEL_RGB, 4, YRESTYPE_UINT8}};
    // The first format with data wins. Kind is its place in the table plus one, so reordering the
    // table changes what Read does.
    for (int i = 0; i < 3 && !Data; i++) {
      int error = 0;
      const YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, formats[i].Type,
                                                           formats[i].Channels,
                                                           formats[i].Component, 0, &error);
      if (b && b->Data)
        Data = b->Data, Kind = i + 1;
    }
  }
  void Read(int64_t index, float rgb[3]) const
  {
    if (Kind == 3) {
      // The factor is 1/256, so 128 gives 0.5 and 255 gives 0.99609375, just below 1. The fourth
      // byte is skipped.
      for (int k = 0; k < 3; k++)
        rgb[k] = (float)Data[4 * index + k] * 0.00390625f;
      return;
    }
    const float *p = (const float *)Data + (Kind == 1 ? 4 : 3) * index;
    rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
  }
};

// The drawing by the texture's cumulative table, for a surface receiver
// (point followed by its normal) or a volume receiver.
template <bool Volume>
int _ImportanceSample(Y3dShadowRayFunc test, Y3dRayTracerThread *t, Y3dAreaLight *light,
                      void *exclude, const float *point, Y3dRay *ray, float b, float scale,
                      int64_t count, Y3dLightSample **cursor, int64_t *written, int64_t *tried,
                      int64_t *passed, int32_t first, int32_t channelCount, const char *name)
{
  const TexturedLight x = _TexturedLight(light);
  if (!x.Group || !x.Texture || !t || !ray || !cursor || !*cursor || !written || !tried ||
      !passed)
    return -13;
  _Range(first, channelCount);
  // The mapper's cached table goes first and needs neither the reference image nor the texture's
  // own table. That path picks its shadow test from the renderer, so the test argument is not used
  // there.
  if (x.Mapper && x.Mapper->Distribution && x.Mapper->Distribution_Count > 0) {
    _CDF_ISCachedColor(t, light, Volume, ray, (int32_t)std::clamp<int64_t>(count, 0, INT32_MAX),
                       cursor, b, scale, written, tried, passed, exclude, point, first,
                       channelCount);
    return 0;
  }
  const auto *cls = x.Mapper ? (const Y3dTextureMapperClass *)x.Mapper->Header.Class : nullptr;
  if (!cls || !cls->InvMapPoint)
    return -13;
  YpImage *image = x.Texture->CDFRefImage;
  const char *source = Volume ? kVolumeSource : kSource;
  // A missing image returns 0 with no draw written and the counts unchanged, whereas a missing
  // table below returns -10.
  if (!image) {
    printf("%s() %s:%d  %sLTexture->CDFRefImage is NULL%s\n", name, source, 43, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
    return 0;
  }
  if (!x.Texture->CDF)
    return -10;
  const TexelReader texels(image);
  if (!texels.Data) {
    char formats[1024];
    printf("%s() %s:%d  %sIMPLEMENT ME%s  [%s]\n", name, source, 79, YCodeYellow, YCodeNormal,
           YpImage_PixelFormatsToString(image, formats));
    fflush(stdout);
    return -13;
  }
  if (Volume) {
    printf("%s() %s:%d\n", name, source, __LINE__);
    fflush(stdout);
  }
  const Y3dRenderer *r = t->Renderer.Renderer;
  // The table is taken to hold one entry per texel, n in all, in ascending order of Value, as the
  // binary search needs.
  const int64_t W = image->Width, H = image->Height, n = W * H;
  const Y3d2DTextureCDFEntry *table = x.Texture->CDF;
  // On this path directions and distances start at the ray's origin, which the caller must have
  // set to the receiver; point only supplies the normal, and a volume receiver does not read it.
  const V3 O = _L(ray->Origin), N = Volume ? V3{0, 0, 0} : _L(point + 3);
  const float e = x.Texture->EmissionFactor;
  Draws draws{r, test, t, ray, exclude, b, scale, first, channelCount, *cursor, *written, *passed};
  int64_t tr = *tried;
  for (int64_t i = 0; i < count && n > 0; i++) {
    // The last texel whose share starts at or before u.
    const float u = (float)_ScaleB(&t->Renderer.Random);
    // With values 0, 0.25 and 0.7, u = 0.5 stops at the third entry and the one before it, the
    // second, is taken. u = 0.25 takes the second too. A u below the first value has no entry
    // before it and takes the first.
    const auto *entry =
        std::upper_bound(table, table + n, u,
                         [](float v, const Y3d2DTextureCDFEntry &c) { return v < c.Value; });
    const Y3d2DTextureCDFEntry &c = entry == table ? table[0] : entry[-1];
    // Rows count from the top and t from the bottom: column 2 of 8 and row 1 of 4 give (0.25,
    // 0.75).
    const float st[2] = {(float)c.Column / (float)W, 1 - (float)c.Row / (float)H};
    Y3dTextureMapperInvMap at = {};
    cls->InvMapPoint(x.Mapper, st, &at);
    const V3 dv = _L(at.Point) - O;
    const float dist = sqrtf(_Dot(dv, dv));
    const V3 dir = dist > 0 ? (1 / dist) * dv : V3{0, 0, 0};
    float cosine = 1;
    // Draws at or behind the receiver's horizon, and those whose cosine is NaN, are left out
    // before they count as tried.
    if (!Volume && !((cosine = _Dot(_L(at.Direction), N)) > 0))
      continue;
    float rgb[3];
    texels.Read(std::clamp<int64_t>(c.Column + c.Row * W, 0, n - 1), rgb);
    const float lum = (float)(((double)rgb[0] + rgb[1] + rgb[2]) * 0.333333);
    // Bright texels are drawn more often, so dividing by the luminance keeps them from counting
    // twice. For rgb (0.9, 0.6, 0.3), e = 2, count = 4 and cosine 1, f is 0.833 and the colour
    // (0.75, 0.5, 0.25) has the mean e / count = 0.5. A black texel gets 0 instead of a division
    // by zero.
    const float f = lum == 0 ? 0.0f
                    : Volume ? e / (lum * (float)count)
                             : e * cosine / (lum * (float)count);
    if (!Volume)
      tr++;
    draws.Add(rgb, f, dir, dist, cosine);
  }
  // A volume receiver has no horizon, so all requested draws count as tried, in one step.
  if (Volume)
    tr += std::max<int64_t>(count, 0);
  *cursor = draws.S;
  *written = draws.Written, *tried = tr, *passed = draws.Passed;
  return 0;
}

} // namespace

// Each angle lies between the planes of the two sides that meet at its corner, taken from their
// normals. At B both sides must start from B; nAB starts from A, hence the minus. For the three
// coordinate axes all cosines are 0, three right angles.
void _CosDihedralAngles(float *cosAlpha, float *cosBeta, float *cosGamma, const float *a,
                        const float *b, const float *c)
{
  const V3 A = _L(a), B = _L(b), C = _L(c);
  const V3 nAB = _Unit(_Cross(A, B)), nAC = _Unit(_Cross(A, C)), nBC = _Unit(_Cross(B, C));
  *cosAlpha = _Dot(nAB, nAC);
  *cosBeta = -_Dot(nAB, nBC);
  *cosGamma = _Dot(nAC, nBC);
}

// The angle at the middle argument b. Both products end in B, so no sign change is needed.
float _CosDihedralAngle(const float *a, const float *b, const float *c)
{
  const V3 A = _L(a), B = _L(b), C = _L(c);
  return _Dot(_Unit(_Cross(A, B)), _Unit(_Cross(C, B)));
}

// Arvo's mapping of the unit square to the triangle. a, b and cPerp are unit vectors, cPerp at
// right angles to a in the plane of a and c; cosCSinAlpha is the cosine of side a..b times
// sinAlpha.
void _SphericalTriangleSample(const float *a, const float *b, const float *cPerp, float *result,
                              float solidAngle, float alpha, float sinAlpha, float cosAlpha,
                              float cosCSinAlpha, float u1, float u2)
{
  const V3 A = _L(a), B = _L(b), Cp = _L(cPerp);
  // The point Ĉ on the arc A..C that cuts off the sub-triangle of area u1 Ω.
  const float s = sinf(u1 * solidAngle - alpha), t = cosf(u1 * solidAngle - alpha);
  const float p = t - cosAlpha, q = s + cosCSinAlpha;
  const float den = (t * p + s * q) * sinAlpha, num = (t * q - p * s) * cosAlpha - q;
  // The clamp keeps rounding from making the root below negative. In the triangle of the three
  // axes u1 = 0 gives cq = 1, the corner A, and u1 = 1 gives cq = 0, the corner C.
  const float cq = den == 0 ? (num > 0 ? 1.0f : -1.0f) : std::clamp(num / den, -1.0f, 1.0f);
  const V3 Ch = cq * A + sqrtf(1 - cq * cq) * Cp;
  // Then the point on the arc B..Ĉ by u2.
  const float m = std::min(1.0f, _Dot(Ch, B));
  // The area of a cap grows with 1 - cosine, so the cosine is what runs evenly from 1 at B to m at
  // Ĉ. With m = 0 and u2 = 0.5, z is 0.5, 60 degrees from B.
  const float z = (float)(1.0 - (1.0 - (double)m) * (double)u2);
  const V3 w = _Unit(Ch - _Dot(Ch, B) * B);
  rt::_S(result, z * B + sqrtf(1 - z * z) * w);
}

int _ImportanceSampleTexturedAreaLight(Y3dShadowRayFunc shadowTest, Y3dRayTracerThread *thread,
                                       Y3dAreaLight *light, void *exclude, const float *point,
                                       Y3dRay *ray, float shadowBrightness, float scale,
                                       int64_t count, Y3dLightSample **cursor, int64_t *written,
                                       int64_t *tried, int64_t *passed, int32_t first,
                                       int32_t channelCount)
{
  // __func__ is taken here so that messages name this entry and not the shared template.
  return _ImportanceSample<false>(shadowTest, thread, light, exclude, point, ray, shadowBrightness,
                                  scale, count, cursor, written, tried, passed, first,
                                  channelCount, __func__);
}

int _ImportanceSampleTexturedAreaLight_Volume(Y3dShadowRayFunc shadowTest,
                                              Y3dRayTracerThread *thread, Y3dAreaLight *light,
                                              void *exclude, const float *point, Y3dRay *ray,
                                              float shadowBrightness, float scale, int64_t count,
                                              Y3dLightSample **cursor, int64_t *written,
                                              int64_t *tried, int64_t *passed, int32_t first,
                                              int32_t channelCount)
{
  return _ImportanceSample<true>(shadowTest, thread, light, exclude, point, ray, shadowBrightness,
                                 scale, count, cursor, written, tried, passed, first, channelCount,
                                 __func__);
}

// receiver is a position, followed by its normal unless volume is set. Missing input returns with
// the cursor and counts unchanged.
void _CDF_ISCachedColor(Y3dRayTracerThread *thread, Y3dAreaLight *light, int volume, Y3dRay *ray,
                        int32_t count, Y3dLightSample **cursor, float shadowBrightness,
                        float scale, int64_t *written, int64_t *tried, int64_t *passed,
                        void *exclude, const float *receiver, int32_t first,
                        int32_t channelCount)
{
  const TexturedLight x = _TexturedLight(light);
  if (!thread || !ray || !cursor || !*cursor || !written || !tried || !passed || !receiver ||
      !x.Mapper || !x.Texture || x.Mapper->Distribution_Count <= 0 || !x.Mapper->Distribution)
    return;
  _Range(first, channelCount);
  const auto *table = (const Y3dEmitterSample *)x.Mapper->Distribution;
  const int64_t n = x.Mapper->Distribution_Count;
  const Y3dRenderer *r = thread->Renderer.Renderer;
  const Y3dShadowRayFunc test = _ShadowTest(r);
  // A count of 0 or less makes l meaningless, but the loop that uses it then does not run.
  const float b = shadowBrightness, l = x.Texture->EmissionFactor / (float)count;
  const V3 P = _L(receiver), N = volume ? V3{0, 0, 0} : _L(receiver + 3);
  Draws draws{r, test, thread, ray, exclude, b, scale, first, channelCount, *cursor, *written,
              *passed};
  int64_t tr = *tried;
  for (int32_t i = 0; i < count; i++) {
    const float u = (float)_ScaleB(&thread->Renderer.Random);
    // The first entry whose cumulative value is not below u; a u above the
    // last value (rounded below 1) takes the last entry.
    int64_t lo = 0, len = n;
    // With cumulative values 0.2, 0.5 and 1, u = 0.5 takes the second entry and u = 0.51 the
    // third. The values must ascend.
    while (len > 0) {
      const int64_t half = len >> 1;
      if (u > table[lo + half].Cumulative)
        lo += half + 1, len -= half + 1;
      else
        len = half;
    }
    const Y3dEmitterSample &e = table[std::min(lo, n - 1)];
    const V3 d = _L(e.Position) - P;
    const float dist = sqrtf(_Dot(d, d));
    const V3 dir = dist > 0 ? (1 / dist) * d : V3{0, 0, 0};
    float cosine = 1;
    if (!volume && !((cosine = _Dot(N, dir)) > 0))
      continue;
    tr++;
    draws.Add(e.Color, l, dir, dist, cosine);
  }
  *cursor = draws.S;
  *written = draws.Written, *tried = tr, *passed = draws.Passed;
}
