// Corner bands: the four rounded corners of a rectangle as anti-aliased
// quarter discs whose colour is given ring by ring (one band per whole-pixel
// distance from the corner's centre) and along the arc within each band.
// The toolkit paints the corners of its shadow rings with them.
#include "DrawInternal.h"

#include <math.h>

#include <algorithm>
#include <cmath>

namespace {

struct _RGBAf {
  float c[4];
};

// A band's colour at arc fraction a: its colours spread evenly over 0..1.
_RGBAf _BandColor(const YpCornerBand &band, float a)
{
  const int32_t count = std::clamp(band.Count, 0, 8);
  _RGBAf out;
  if (count < 2) {
    memcpy(out.c, band.Colors[0], sizeof out.c);
    return out;
  }
  const float J = (float)(count - 1) * a;
  const int32_t i = std::clamp((int32_t)J, 0, count - 1);
  if (i >= count - 1) {
    memcpy(out.c, band.Colors[count - 1], sizeof out.c);
    return out;
  }
  Yc_LerpRGBAf(band.Colors[i], band.Colors[i + 1], out.c, J - (float)i);
  return out;
}

_RGBAf _Lerp(const _RGBAf &a, const _RGBAf &b, float t)
{
  _RGBAf out;
  Yc_LerpRGBAf(a.c, b.c, out.c, t);
  return out;
}

uint8_t _Byte(double v)
{
  return _YpTrunc<uint8_t>(v);
}

// Union of a source alpha with the destination's alpha byte, up to 1.
double _Union(double ca, uint8_t da)
{
  return std::min(1.0, 1 - (1 - ca) * (1 - da / 255.999));
}

// Blends one pixel inside the radius by the pair (e, g); false for a pair
// that has no rule.
bool _Inside(uint8_t *p, const _RGBAf &C, uint16_t e, uint16_t g)
{
  uint8_t c[4];
  _YpColorBytes(Yc_RGBAfToRGBA8(C.c), c);
  const float ca = C.c[3];
  const uint8_t da = p[3];
  const int a8 = _Byte(ca * 255.999);
  if (g == 4 && e == 1) {
    for (int i = 0; i < 3; i++)
      p[i] = (uint8_t)((p[i] * (255 - a8) + c[i] * a8) >> 8);
    p[3] = _Byte(_Union(ca, da) * 255);
  } else if ((g == 4 || g == 1) && e == 2) {
    for (int i = 0; i < 3; i++)
      p[i] = (uint8_t)std::min(255, c[i] + ((p[i] * (255 - a8)) >> 8));
    p[3] = g == 4 ? _Byte(_Union(ca, da) * 255) : _Byte(ca * 255.0f);
  } else if (g == 4 && e == 3) {
    for (int i = 0; i < 3; i++)
      p[i] = _Byte((float)(p[i] * ca + c[i]));
  } else if (g == 4 && e == 8) {
    const int A8 = _Byte(_Union(ca, da) * 255.999);
    for (int i = 0; i < 3; i++)
      p[i] = (uint8_t)((c[i] * A8) >> 8);
    p[3] = (uint8_t)A8;
  } else if (g == 0 && e == 0) {
    p[3] = _Byte(ca * 255.0f);
  } else {
    return false;
  }
  return true;
}

// Blends one pixel of the one-pixel rim beyond the radius, at e' past it,
// by the pair (f, g); false for a pair that has no rule.
bool _Rim(uint8_t *p, const _RGBAf &lo, const YpCornerBand *beyond, float a, float ep, uint16_t f,
          uint16_t g)
{
  const uint8_t da = p[3];
  if (g == 4 && (f == 2 || f == 8)) {
    uint8_t c[4];
    _YpColorBytes(Yc_RGBAfToRGBA8(lo.c), c);
    const double ca = (1 - ep) * lo.c[3];
    const int A8 = _Byte(_Union(ca, da) * 255.999);
    for (int i = 0; i < 3; i++)
      p[i] = (uint8_t)((c[i] * A8) >> 8);
    p[3] = (uint8_t)A8;
  } else if (g == 4 && f == 1) {
    const _RGBAf hi = _BandColor(*beyond, a), C = _Lerp(lo, hi, ep);
    uint8_t c[4];
    _YpColorBytes(Yc_RGBAfToRGBA8(C.c), c);
    memcpy(p, c, 3);
    const double ca = ep * hi.c[3] + (1 - ep) * C.c[3];
    p[3] = _Byte(_Union(ca, da) * 255.9);
  } else if (f == 3 && (g == 4 || g == 1)) {
    // Towards opaque black: at the rim's outer edge nothing is added and the
    // destination is kept.
    const _RGBAf C = _Lerp(lo, {{0, 0, 0, 1}}, ep);
    for (int i = 0; i < 3; i++)
      p[i] = _Byte((double)(float)(p[i] * C.c[3]) + C.c[i] * 255.9);
    if (g == 1)
      p[3] = _Byte(C.c[3] * 255.0f);
  } else {
    return false;
  }
  return true;
}

} // namespace

void YpImage_DrawQuarterDiscBandsRGBA8(YpImage *image, uint8_t *pixels, int64_t cx, int64_t cy,
                                       int64_t radius, const YpCornerBand *bands, uint8_t corner,
                                       uint16_t insideBlend, uint16_t rimBlend,
                                       uint16_t alphaCode, uint8_t antiAlias)
{
  if (!image || !pixels || !bands || radius <= 0)
    return;
  const int64_t R = radius;
  _YpBox box = _YpCornerBox(cx, cy, R, corner);
  if (!_YpClipBox(image, box))
    return;
  if (!antiAlias) {
    _YP_IMPLEMENT_ME("  ", " antialiasing off\n");
    return;
  }
  const int64_t stride = _YpRGBA8Stride(image, pixels);
  const bool flip = corner == YpCORNER_TOP_LEFT || corner == YpCORNER_BOTTOM_RIGHT;
  const float fR = (float)R;
  for (int64_t row = box.y; row < box.y + box.h; row++) {
    uint8_t *p = pixels + row * stride + box.x * 4;
    for (int64_t col = box.x; col < box.x + box.w; col++, p += 4) {
      const float dx = (float)(std::abs(col - cx) + 1), dy = (float)(std::abs(row - cy) + 1);
      const float d = sqrtf(dx * dx + dy * dy);
      if (d >= fR + 1)
        continue;
      float a = (float)((double)atan2f(dy, dx) / M_PI * 2);
      if (flip)
        a = 1 - a;
      a = std::clamp(a, 0.0f, 1.0f);
      if (d <= fR) {
        float whole;
        const float t = modff(d, &whole);
        const int64_t k = std::min((int64_t)whole, R);
        const _RGBAf lo = _BandColor(bands[k - 1], a);
        const _RGBAf hi = d < fR ? _BandColor(bands[k], a) : _RGBAf{{0, 0, 0, 0}};
        if (!_Inside(p, _Lerp(lo, hi, t), insideBlend, alphaCode))
          _YP_IMPLEMENT_ME("  ", "  %d %d\n", insideBlend, alphaCode);
      } else if (!_Rim(p, _BandColor(bands[R - 1], a), &bands[R], a, d - fR, rimBlend,
                       alphaCode)) {
        _YP_IMPLEMENT_ME("  ", "  %d %d\n", rimBlend, alphaCode);
      }
    }
  }
}

void YpImage_RectangleDrawCornerBands(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                      int64_t topLeftRadius, const YpCornerBand *topLeft,
                                      int64_t topRightRadius, const YpCornerBand *topRight,
                                      int64_t bottomLeftRadius, const YpCornerBand *bottomLeft,
                                      int64_t bottomRightRadius, const YpCornerBand *bottomRight,
                                      uint16_t insideBlend, uint16_t rimBlend, uint16_t alphaCode)
{
  if (!image)
    return;
  YpPixelBuffer *b = _YpDrawBuffer(image, {_YpRGBA8, _YpRGBX8});
  if (!b) {
    _YP_IMPLEMENT_ME("  ", " [%s]\n", _YpImage_FormatsText(image).c_str());
    return;
  }
  if (!b->Data)
    return;
  const struct {
    int64_t r;
    const YpCornerBand *bands;
    uint8_t corner;
  } corners[] = {{topLeftRadius, topLeft, YpCORNER_TOP_LEFT},
                 {topRightRadius, topRight, YpCORNER_TOP_RIGHT},
                 {bottomLeftRadius, bottomLeft, YpCORNER_BOTTOM_LEFT},
                 {bottomRightRadius, bottomRight, YpCORNER_BOTTOM_RIGHT}};
  for (const auto &c : corners) {
    if (c.r <= 0)
      continue;
    int64_t cx, cy;
    _YpCornerPlace(x, y, w, h, c.r, c.corner, &cx, &cy);
    YpImage_DrawQuarterDiscBandsRGBA8(image, b->Data, cx, cy, c.r, c.bands, c.corner, insideBlend,
                                      rimBlend, alphaCode, 1);
  }
}
