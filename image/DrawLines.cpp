// Points and one-pixel horizontal and vertical lines, stored or blended: the
// lowest layer of the drawing code, under every rectangle, fill and
// gradient.
#include "DrawInternal.h"

#include <stdio.h>

#include <algorithm>

namespace {

// --- Points -------------------------------------------------------------------

// Calls f with the RGBA8 pixel of every point inside the image, in order.
template <typename Point, typename F>
void _EachPoint(YpImage *image, const YpPixelBuffer *b, const Point *points, int32_t count, F f)
{
  // A null point array counts as empty, and a negative count simply runs the loop zero times.
  if (!points)
    return;
  for (int32_t i = 0; i < count; i++) {
    const Point &p = points[i];
    // Each point is tested on its own because the address below is computed without any clipping.
    // Points outside are skipped and the order of the rest is kept, so a later duplicate works on
    // the result of the earlier one.
    if (p.X < 0 || p.X >= image->Width || p.Y < 0 || p.Y >= image->Height)
      continue;
    f(_YpPixelAt(b, p.X, p.Y), p);
  }
}

// The integer blend of an RGBAi colour into one RGBA8 pixel; the alpha mode
// (2 or 4) says what the alpha byte becomes.
struct _RGBAiBlend {
  // r, g and b keep the caller's values; only a is clamped.
  int32_t r, g, b, a;   // a clamped to 0..65535
  uint32_t a16, inv;    // a x 65536 / 65535 and 65536 - a16
  uint8_t mode;

  _RGBAiBlend(int32_t r_, int32_t g_, int32_t b_, int32_t a_, uint8_t mode_)
      : r(r_), g(g_), b(b_), a(std::clamp(a_, 0, 65535)), mode(mode_)
  {
    // Stretches 0..65535 to 0..65536, so that a full alpha of 65535 gives exactly 65536 and inv
    // becomes 0, leaving nothing of the old pixel. The product can reach 65535 x 65536, which
    // needs the 64-bit type.
    a16 = (uint32_t)(((int64_t)a * 65536) / 65535);
    inv = 65536 - a16;
  }

  void apply(uint8_t *p) const
  {
    const int32_t c[3] = {r, g, b};
    // Colour and weight each drop 4 bits so that the product fits 32 bits and lands on the same
    // scale as an 8-bit channel times a 16-bit weight. With c = 65535 and full alpha, 4095 * 4096
    // >> 16 gives 255.
    for (int k = 0; k < 3; k++)
      p[k] = (uint8_t)(((uint32_t)(c[k] >> 4) * (a16 >> 4) + p[k] * inv) >> 16);
    if (mode == YpDRAW_ALPHA_SET) {
      p[3] = (uint8_t)(a >> 8);
    } else {
      // The destination alpha is stretched to 0..256 in the same way, so that an opaque pixel
      // leaves 256 - da at 0 and stays at 255.
      const uint32_t da = p[3] * 256u / 255u;
      // Multiplies the two transparencies and takes the result from 255. A pixel alpha of 128
      // under a colour alpha of 32768 gives 128 * 128 * 255 >> 16 = 63, so 192 is stored.
      p[3] = (uint8_t)(255 - (((256 - da) * (inv >> 8) * 255) >> 16));
    }
  }
};

// The RGBA8 buffer points are plotted into, with pixel memory; or null.
YpPixelBuffer *_PointsBuffer(YpImage *image)
{
  // The image is tested before the lookup, so the plotters may be handed a null image and do
  // nothing.
  YpPixelBuffer *b = image ? _YpDrawBuffer(image, {_YpRGBA8}) : nullptr;
  return b && b->Data ? b : nullptr;
}

// The RGBA8 buffer of an integer-colour plotter, after its alpha-mode check;
// null when nothing is to be plotted.
YpPixelBuffer *_PlotterBuffer(const char *func, int line, YpImage *image, uint8_t alphaMode)
{
  // The buffer comes first: an unsupported alpha mode is reported only when there are pixels it
  // would have applied to.
  YpPixelBuffer *b = _PointsBuffer(image);
  if (!b)
    return nullptr;
  if (alphaMode != YpDRAW_ALPHA_SET && alphaMode != YpDRAW_ALPHA_OVER) {
    _YpImplementMe(func, Y_FILE_NAME, line, "  ", " %d\n", alphaMode);
    return nullptr;
  }
  return b;
}

// --- Lines ---------------------------------------------------------------------

// Clips a line and finds the first of the formats that the image holds with
// pixel memory; null when the line is empty or no buffer is there.
YpPixelBuffer *_LineBuffer(YpImage *image, bool horizontal, int64_t x, int64_t y, int64_t length,
                           _YpSpan *span, std::initializer_list<YpPixelFormat> formats)
{
  // Clipping comes before the lookup, so a line that misses the image costs no search. On success
  // the span holds at least one pixel, which the callers rely on when they take its address.
  if (!image || !_YpClipLine(image, horizontal, x, y, length, span))
    return nullptr;
  // The first listed format the image holds decides. If that buffer has no pixel memory the answer
  // is null, and later formats are not tried.
  YpPixelBuffer *b = _YpDrawBuffer(image, formats);
  return b && b->Data ? b : nullptr;
}

// Stores the packed colour unchanged, alpha included. A row goes through the word fill; a column
// goes pixel by pixel with memcpy, since the step between rows need not be a multiple of 4.
void _LineRGBAp8(YpImage *image, bool horizontal, int64_t x, int64_t y, int64_t length,
                 uint32_t color)
{
  _YpSpan s;
  YpPixelBuffer *b = _LineBuffer(image, horizontal, x, y, length, &s, {_YpRGBA8, _YpRGBX8});
  if (!b)
    return;
  if (horizontal)
    _YpFill32(_YpPixelAt(b, s.x, s.y), s.count, color);
  else
    _YpSpanEach(b, s, [color](uint8_t *p) { memcpy(p, &color, 4); });
}

// Stores n floats into every pixel of a line of a float buffer.
void _LineFloats(YpImage *image, bool horizontal, int64_t x, int64_t y, int64_t length,
                 const YpPixelFormat &format, const float *values, size_t n)
{
  _YpSpan s;
  // The n floats must make up one whole pixel of the format: the span steps by the buffer's own
  // pixel size while the copy writes n * 4 bytes.
  if (YpPixelBuffer *b = _LineBuffer(image, horizontal, x, y, length, &s, {format}))
    _YpSpanEach(b, s, [values, n](uint8_t *p) { memcpy(p, values, n * sizeof(float)); });
}

// Blends an 8-bit colour by its own alpha into whichever buffer is found first; the two grey
// formats receive the colour's luma. The line is clipped before the lookup, so an image without a
// usable buffer is reported only for a line that touches it.
void _LineBlendRGBA8(const char *func, int line, YpImage *image, bool horizontal, int64_t x,
                     int64_t y, int64_t length, const uint8_t *color)
{
  _YpSpan s;
  if (!image || !color || !_YpClipLine(image, horizontal, x, y, length, &s))
    return;
  YpPixelBuffer *b = _YpDrawBuffer(image, {_YpRGBA8, _YpRGBX8, _YpGRAYu16, _YpGRAY8});
  if (!b) {
    _YpImplementMe(func, Y_FILE_NAME, line, "  ", "  [%s]\n", _YpImage_FormatsText(image).c_str());
    return;
  }
  if (!b->Data)
    return;
  // The weights add up to 255 but the sums are divided by 256 with a shift, so results come out
  // slightly low. White over white gives 255 * 255 >> 8 = 254, and even with alpha 0 a channel of
  // 255 becomes 254, so repeated passes keep lowering a bright pixel.
  const uint32_t a = color[3], na = 255 - a;
  if (b->BytesPerPixel == 4) {
    const uint32_t cr = color[0] * a, cg = color[1] * a, cb = color[2] * a;
    auto blend = [=](uint8_t *p) {
      p[0] = (uint8_t)((cr + p[0] * na) >> 8);
      p[1] = (uint8_t)((cg + p[1] * na) >> 8);
      p[2] = (uint8_t)((cb + p[2] * na) >> 8);
      // The pixel ends opaque whatever the colour's alpha or its earlier value.
      p[3] = 255;
    };
    if (!s.horizontal) {
      _YpSpanEach(b, s, blend);
      return;
    }
    // A row: pixels 4 bytes apart, which the compiler turns into vector code.
    uint8_t *row = _YpPixelAt(b, s.x, s.y);
    for (int64_t i = 0; i < s.count; i++)
      blend(row + 4 * i);
    return;
  }
  const uint32_t luma = _YpLuma8(color[0], color[1], color[2]) >> 8;
  if (b->Format.ComponentType == YRESTYPE_UINT16) {
    // The 8-bit luma is scaled by 256 to the 16-bit range before weighting. The largest sums stay
    // near 16.7 million, well within 32 bits.
    const uint32_t add = luma * 256 * a;
    _YpSpanEach(b, s, [=](uint8_t *p) {
      uint16_t d;
      memcpy(&d, p, 2);
      d = (uint16_t)((d * na + add) >> 8);
      memcpy(p, &d, 2);
    });
  } else {
    const uint32_t add = luma * a;
    _YpSpanEach(b, s, [=](uint8_t *p) { *p = (uint8_t)((add + *p * na) >> 8); });
  }
}

// Computes source + destination x alpha: color[3] says how much of the old pixel is kept, and the
// colour is added without being weighted by it. An alpha of 1 therefore adds the colour to the
// full old value.
void _LineSrcPlusDstAlpha(const char *func, int line, YpImage *image, bool horizontal, int64_t x,
                          int64_t y, int64_t length, const float *color, uint16_t alphaSrc)
{
  _YpSpan s;
  if (!image || !color || !_YpClipLine(image, horizontal, x, y, length, &s))
    return;
  YpPixelBuffer *b = _YpDrawBuffer(image, {_YpRGBA8, _YpRGBX8});
  if (!b) {
    _YpImplementMe(func, Y_FILE_NAME, line, "  ", "  [%s]\n", _YpImage_FormatsText(image).c_str());
    return;
  }
  if (alphaSrc != YpDRAW_ALPHASRC_COLOR && alphaSrc != YpDRAW_ALPHASRC_KEEP) {
    // Only the horizontal form says so.
    if (horizontal)
      _YpImplementMe(func, Y_FILE_NAME, line, "  ", " PAlphaSrc %d\n", alphaSrc);
    return;
  }
  if (!b->Data)
    return;
  const float factor = color[3];
  // The factor 255.9 lets truncation reach the top value: 1.0 becomes 255, and 0.5 becomes 127.
  // For a pixel of 100, a colour of 0.25 and an alpha of 0.5, the sum is 50 + 63.975, stored as
  // 113.
  const double add[3] = {color[0] * 255.9, color[1] * 255.9, color[2] * 255.9};
  const bool setAlpha = alphaSrc == YpDRAW_ALPHASRC_COLOR;
  // The same factor that weights the old pixel becomes the stored alpha, capped at 255 first. In
  // the keep mode the pixel's alpha byte is not touched and this value goes unused.
  const uint8_t alpha = setAlpha ? _YpTrunc<uint8_t>(std::min(255.0, factor * 255.9)) : 0;
  _YpSpanEach(b, s, [&](uint8_t *p) {
    for (int k = 0; k < 3; k++)
      p[k] = _YpTrunc<uint8_t>((double)(p[k] * factor) + add[k]);
    if (setAlpha)
      p[3] = alpha;
  });
}

// Ordinary alpha blending in floats, without clamping, so values above 1 stay above 1.
void _LineBlendRGBAf(YpImage *image, bool horizontal, int64_t x, int64_t y, int64_t length,
                     const float *color)
{
  _YpSpan s;
  if (!color)
    return;
  YpPixelBuffer *b = _LineBuffer(image, horizontal, x, y, length, &s, {_YpRGBAf32});
  if (!b)
    return;
  const float a = color[3], keep = 1 - a;
  const float add[3] = {color[0] * a, color[1] * a, color[2] * a};
  _YpSpanEach(b, s, [&](uint8_t *p) {
    // Three floats of the four-float pixel are read and written back, which leaves the stored
    // alpha as it was.
    float v[3];
    memcpy(v, p, sizeof v);
    for (int k = 0; k < 3; k++)
      v[k] = v[k] * keep + add[k];
    memcpy(p, v, sizeof v);
  });
}

} // namespace

// --- Points ----------------------------------------------------------------------

void Yp_DrawPoints2DRGBAp8(YpImage *image, const YpPoint2D *points, int32_t count, uint32_t color)
{
  YpPixelBuffer *b = _PointsBuffer(image);
  if (!b)
    return;
  _EachPoint(image, b, points, count, [color](uint8_t *p, const YpPoint2D &) {
    memcpy(p, &color, 4);
  });
  // Advances once per call, also when every point fell outside or the array was null.
  b->ChangeCounter++;
}

void Yp_DrawPoints2DRGBAi(YpImage *image, const YpPoint2D *points, int32_t count,
                          const YcRGBAiColor *color, uint8_t alphaMode)
{
  YpPixelBuffer *b = _PlotterBuffer(__func__, __LINE__, image, alphaMode);
  if (!b || !color)
    return;
  // The weights are worked out once, since all points share the colour; the coloured form below
  // has to build them for each point.
  const _RGBAiBlend blend(color->R, color->G, color->B, color->A, alphaMode);
  _EachPoint(image, b, points, count, [&](uint8_t *p, const YpPoint2D &) { blend.apply(p); });
}

// Like the single-colour form, but each point brings its own colour and alpha, while the alpha
// mode holds for the whole call.
void Yp_DrawColoredPoints2DRGBAi(YpImage *image, const YpColoredPoint2D *points, int32_t count,
                                 uint8_t alphaMode)
{
  YpPixelBuffer *b = _PlotterBuffer(__func__, __LINE__, image, alphaMode);
  if (!b)
    return;
  _EachPoint(image, b, points, count, [alphaMode](uint8_t *p, const YpColoredPoint2D &c) {
    _RGBAiBlend(c.R, c.G, c.B, c.A, alphaMode).apply(p);
  });
}

// Replaces the alpha byte alone. The value is cut to its low byte, not clamped, so 256 stores 0.
void Yp_DrawPoints2DSetA8(YpImage *image, const YpPoint2D *points, int32_t count, int32_t alpha)
{
  YpPixelBuffer *b = _PointsBuffer(image);
  if (!b)
    return;
  _EachPoint(image, b, points, count,
             [alpha](uint8_t *p, const YpPoint2D &) { p[3] = (uint8_t)alpha; });
}

// --- Lines -----------------------------------------------------------------------

void Yp_DrawHLineRGBAp8(YpImage *image, int64_t x, int64_t y, int64_t length, uint32_t color)
{
  _LineRGBAp8(image, true, x, y, length, color);
}

void Yp_DrawVLineRGBAp8(YpImage *image, int64_t x, int64_t y, int64_t length, uint32_t color)
{
  _LineRGBAp8(image, false, x, y, length, color);
}

void Yp_DrawHLineRGBf32(YpImage *image, int64_t x, int64_t y, int64_t length, YcRGBf32 color)
{
  // The array lives on this stack frame, which is enough because the pixels are written before the
  // call returns.
  const float v[3] = {color.R, color.G, color.B};
  _LineFloats(image, true, x, y, length, _YpRGBf32, v, 3);
}

void Yp_DrawVLineRGBf32(YpImage *image, int64_t x, int64_t y, int64_t length, YcRGBf32 color)
{
  const float v[3] = {color.R, color.G, color.B};
  _LineFloats(image, false, x, y, length, _YpRGBf32, v, 3);
}

void Yp_DrawHLineGrayf32(YpImage *image, int64_t x, int64_t y, int64_t length, float value)
{
  _LineFloats(image, true, x, y, length, _YpGRAYf32, &value, 1);
}

void Yp_DrawVLineGrayf32(YpImage *image, int64_t x, int64_t y, int64_t length, float value)
{
  _LineFloats(image, false, x, y, length, _YpGRAYf32, &value, 1);
}

void Yp_DrawHLineRGBAf(YpImage *image, int64_t x, int64_t y, int64_t length, YcRGBAf32 color)
{
  const float v[4] = {color.R, color.G, color.B, color.A};
  _LineFloats(image, true, x, y, length, _YpRGBAf32, v, 4);
}

void Yp_DrawVLineRGBAf(YpImage *image, int64_t x, int64_t y, int64_t length, YcRGBAf32 color)
{
  const float v[4] = {color.R, color.G, color.B, color.A};
  _LineFloats(image, false, x, y, length, _YpRGBAf32, v, 4);
}

void Yp_DrawHLineBlendRGBA8(YpImage *image, int64_t x, int64_t y, int64_t length,
                            const uint8_t *color)
{
  // The function name and line are passed down so that a diagnostic from the shared code names
  // this entry point.
  _LineBlendRGBA8(__func__, __LINE__, image, true, x, y, length, color);
}

void Yp_DrawVLineBlendRGBA8(YpImage *image, int64_t x, int64_t y, int64_t length,
                            const uint8_t *color)
{
  _LineBlendRGBA8(__func__, __LINE__, image, false, x, y, length, color);
}

// The color argument points to four floats: three that are added and the factor for the old pixel.
void Yp_DrawHLineRGBAf32_SRC_plus_DSTxALPHA(YpImage *image, int64_t x, int64_t y, int64_t length,
                                            const float *color, uint16_t alphaSrc)
{
  _LineSrcPlusDstAlpha(__func__, __LINE__, image, true, x, y, length, color, alphaSrc);
}

void Yp_DrawVLineRGBAf32_SRC_plus_DSTxALPHA(YpImage *image, int64_t x, int64_t y, int64_t length,
                                            const float *color, uint16_t alphaSrc)
{
  _LineSrcPlusDstAlpha(__func__, __LINE__, image, false, x, y, length, color, alphaSrc);
}

void Yp_DrawHLineBlendRGBAf(YpImage *image, int64_t x, int64_t y, int64_t length,
                            const float *color)
{
  _LineBlendRGBAf(image, true, x, y, length, color);
}

void Yp_DrawVLineBlendRGBAf(YpImage *image, int64_t x, int64_t y, int64_t length,
                            const float *color)
{
  _LineBlendRGBAf(image, false, x, y, length, color);
}

// --- Shared ------------------------------------------------------------------------

int64_t _YpRGBA8Stride(const YpImage *image, const uint8_t *pixels)
{
  // Only a pointer equal to the start of a buffer matches; an address further into one gets the
  // fallback. The pixel size is checked because callers step 4 bytes per pixel.
  for (const YpPixelBuffer *b : _YpBuffers(image))
    if (b && b->Data == pixels && b->BytesPerPixel == 4)
      return b->BytesPerRow;
  // Memory that is not one of the image's buffers is taken as tightly packed rows.
  return image->Width * 4;
}
