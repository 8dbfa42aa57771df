// Axis-aligned rectangles: outlines and frames made of the one-pixel lines,
// and fills that write whole rows, stored or blended.
#include "DrawInternal.h"

#include <algorithm>

namespace {

// The rings of a frame of thickness t: for each, the top and bottom rows in
// full and the sides between them, so that no pixel is written twice.
// Answers false, drawing nothing, when the frame would fill the rectangle.
template <typename H, typename V>
bool _Frame(int64_t x, int64_t y, int64_t w, int64_t h, int64_t t, H hline, V vline)
{
  if (w == 0 || h == 0 || t == 0)
    return true;
  t = std::min(t, w >> 1);
  t = std::min(t, h >> 1);
  if (2 * t >= w || 2 * t >= h)
    return false;
  for (int64_t i = 0; i < t; i++) {
    hline(x, y + i, w);
    hline(x, y + h - 1 - i, w);
    vline(x + i, y + t, h - 2 * t);
    vline(x + w - 1 - i, y + t, h - 2 * t);
  }
  return true;
}

void _PackedFrame(const char *func, int line, YpImage *image, uint32_t color, int64_t x, int64_t y,
                  int64_t w, int64_t h, int64_t thickness)
{
  const bool drawn = _Frame(
      x, y, w, h, thickness,
      [&](int64_t px, int64_t py, int64_t n) { Yp_DrawHLineRGBAp8(image, px, py, n, color); },
      [&](int64_t px, int64_t py, int64_t n) { Yp_DrawVLineRGBAp8(image, px, py, n, color); });
  if (!drawn)
    _YpImplementMe(func, Y_FILE_NAME, line, "  ", "  Fill\n");
}

// A rectangle clipped to the image, and the first of the formats the image
// holds; null (nothing to fill) when the rectangle misses the image, with
// *missing set when it is the buffer that is absent.
YpPixelBuffer *_FillBuffer(YpImage *image, _YpBox &box,
                           std::initializer_list<YpPixelFormat> formats, bool *missing)
{
  *missing = false;
  if (!image || !_YpClipBox(image, box))
    return nullptr;
  YpPixelBuffer *b = _YpDrawBuffer(image, formats);
  *missing = !b;
  return b && b->Data ? b : nullptr;
}

// Fills a clipped box of a 4-byte buffer with a packed word, row by row at
// the buffer's bytes per row.
void _FillWords(const YpPixelBuffer *b, const _YpBox &box, uint32_t word)
{
  uint8_t *row = _YpPixelAt(b, box.x, box.y);
  for (int64_t j = 0; j < box.h; j++, row += b->BytesPerRow)
    _YpFill32(row, box.w, word);
}

// Fills a clipped box of a Gray8 buffer with one byte.
void _FillBytes(const YpPixelBuffer *b, const _YpBox &box, uint8_t value)
{
  uint8_t *row = _YpPixelAt(b, box.x, box.y);
  for (int64_t j = 0; j < box.h; j++, row += b->BytesPerRow)
    memset(row, value, (size_t)box.w);
}

// The fill of the integer and float colour forms: a packed word on RGBA8
// or RGBX8, a grey byte on Gray8.
void _FillColor(const char *func, int line, YpImage *image, int64_t x, int64_t y, int64_t w,
                int64_t h, uint32_t word, uint8_t gray)
{
  _YpBox box = {x, y, w, h};
  bool missing;
  YpPixelBuffer *b = _FillBuffer(image, box, {_YpRGBA8, _YpRGBX8, _YpGRAY8}, &missing);
  if (missing)
    _YpImplementMe(func, Y_FILE_NAME, line, "  ", "\n");
  if (!b)
    return;
  if (b->BytesPerPixel == 4)
    _FillWords(b, box, word);
  else
    _FillBytes(b, box, gray);
}

// Calls row(py) for each of the h rows from y on that lie inside the image.
template <typename F> void _EachRowInside(const YpImage *image, int64_t y, int64_t h, F row)
{
  int64_t first, end;
  _YpRowsInside(image, y, h, &first, &end);
  for (int64_t py = first; py < end; py++)
    row(py);
}

} // namespace

// --- Outlines ----------------------------------------------------------------------

void Yp_DrawRectangleRGBA8(YpImage *image, uint32_t color, int64_t x, int64_t y, int64_t w,
                           int64_t h, int64_t thickness)
{
  _PackedFrame(__func__, __LINE__, image, color, x, y, w, h, thickness);
}

void Yp_DrawRectangleRGBAi(YpImage *image, const YcRGBAiColor *color, int64_t x, int64_t y,
                           int64_t w, int64_t h, int64_t thickness)
{
  if (!color)
    return;
  // Each channel's high byte, unclamped: the channels must lie in 0..65535.
  const uint32_t packed = ((uint32_t)color->R >> 8) | ((uint32_t)color->G & ~0xFFu) |
                          (((uint32_t)color->B << 8) & ~0xFFFFu) |
                          (((uint32_t)color->A << 16) & 0xFF000000u);
  _PackedFrame(__func__, __LINE__, image, packed, x, y, w, h, thickness);
}

void Yp_DrawRectangleRGBf(YpImage *image, const float *color, int64_t x, int64_t y, int64_t w,
                          int64_t h, int64_t thickness)
{
  if (!color)
    return;
  const YcRGBf32 c = {color[0], color[1], color[2]};
  _Frame(
      x, y, w, h, thickness,
      [&](int64_t px, int64_t py, int64_t n) { Yp_DrawHLineRGBf32(image, px, py, n, c); },
      [&](int64_t px, int64_t py, int64_t n) { Yp_DrawVLineRGBf32(image, px, py, n, c); });
}

void Yp_DrawRectangleGrayf32(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                             int64_t thickness, float value)
{
  _Frame(
      x, y, w, h, thickness,
      [&](int64_t px, int64_t py, int64_t n) { Yp_DrawHLineGrayf32(image, px, py, n, value); },
      [&](int64_t px, int64_t py, int64_t n) { Yp_DrawVLineGrayf32(image, px, py, n, value); });
}

void Yp_DrawRectangleRGBAp8(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                            uint32_t color)
{
  if (w < 1 || h < 1)
    return;
  Yp_DrawHLineRGBAp8(image, x, y, w, color);
  if (h >= 2)
    Yp_DrawHLineRGBAp8(image, x, y + h - 1, w, color);
  if (h >= 3) {
    Yp_DrawVLineRGBAp8(image, x, y + 1, h - 2, color);
    if (w >= 2)
      Yp_DrawVLineRGBAp8(image, x + w - 1, y + 1, h - 2, color);
  }
}

void Yp_DrawRectangleRGBAf(YpImage *image, const float *color, int64_t x, int64_t y, int64_t w,
                           int64_t h)
{
  if (!image || !color)
    return;
  if (!_YpDrawBuffer(image, {_YpRGBA8, _YpRGBX8})) {
    _YpOps_Unsupported(__func__, Y_FILE_NAME, __LINE__, " ", image);
    return;
  }
  uint8_t c[4];
  for (int k = 0; k < 4; k++)
    c[k] = _YpTruncF<uint8_t>(color[k] * 255.0f);
  if (w == 0 || h == 0)
    return;
  // Blended even when opaque: opaque white gives 254.
  Yp_DrawHLineBlendRGBA8(image, x, y, w, c);
  if (h < 2)
    return;
  Yp_DrawHLineBlendRGBA8(image, x, y + h - 1, w, c);
  if (h == 2)
    return;
  Yp_DrawVLineBlendRGBA8(image, x, y + 1, h - 2, c);
  if (w >= 2)
    Yp_DrawVLineBlendRGBA8(image, x + w - 1, y + 1, h - 2, c);
}

// --- Fills ------------------------------------------------------------------------

void YpImage_FillRectangleRGBAp8(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                 uint32_t color)
{
  _YpBox box = {x, y, w, h};
  bool missing;
  YpPixelBuffer *b = _FillBuffer(image, box, {_YpRGBA8, _YpRGBX8}, &missing);
  if (missing)
    _YP_IMPLEMENT_ME("  ", "\n");
  if (b)
    _FillWords(b, box, color);
}

void YpImage_FillRectangleRGBAi(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                YcRGBAiColor color)
{
  _FillColor(__func__, __LINE__, image, x, y, w, h, Yc_RGBAiToRGBAp8(&color),
             (uint8_t)(Yc_LumaRGBAi(&color) >> 8));
}

void YpImage_FillRectangleRGBAf(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                YcRGBAf32 color)
{
  const float c[4] = {color.R, color.G, color.B, color.A};
  _FillColor(__func__, __LINE__, image, x, y, w, h, Yc_RGBAfVToRGBAp8(color), Yc_RGBAf32ToGray8(c));
}

void YpImage_FillRectangleRGBAf_RGBAf(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                      const float *color)
{
  if (!image || !color || w <= 0 || h <= 0)
    return;
  if (color[3] < 1) {
    _EachRowInside(image, y, h,
                   [&](int64_t py) { Yp_DrawHLineBlendRGBAf(image, x, py, w, color); });
    return;
  }
  _YpBox box = {x, y, w, h};
  bool missing;
  YpPixelBuffer *b = _FillBuffer(image, box, {_YpRGBAf32}, &missing);
  if (!b)
    return;
  uint8_t *row = _YpPixelAt(b, box.x, box.y);
  for (int64_t j = 0; j < box.h; j++, row += b->BytesPerRow)
    for (int64_t i = 0; i < box.w; i++)
      memcpy(row + 16 * i, color, 16);
}

void YpImage_FillRectangleBlendRGBA8_RGBAi(YpImage *image, int64_t x, int64_t y, int64_t w,
                                           int64_t h, const YcRGBAiColor *color)
{
  if (!image || !color)
    return;
  YpPixelBuffer *b = _YpDrawBuffer(image, {_YpRGBA8, _YpRGBX8});
  if (!b || !b->Data)
    return;
  if (color->A >= 1 && color->A <= 65534) {
    uint8_t c[4];
    _YpColorBytes(Yc_RGBAiToRGBA8(color), c);
    _EachRowInside(image, y, h, [&](int64_t py) { Yp_DrawHLineBlendRGBA8(image, x, py, w, c); });
    return;
  }
  // A whole image of one byte value is one byte fill (channels in range,
  // so that it writes what the pixel loop would).
  const int32_t ch[4] = {color->R, color->G, color->B, color->A};
  const bool oneByte = std::all_of(ch, ch + 4, [&](int32_t c) {
    return c >= 0 && c <= 65535 && (c >> 8) == (ch[0] >> 8);
  });
  if (x == 0 && y == 0 && w == image->Width && h == image->Height && oneByte) {
    memset(b->Data, ch[0] >> 8, (size_t)(b->BytesPerRow * image->Height));
    return;
  }
  _YpBox box = {x, y, w, h};
  if (_YpClipBox(image, box))
    _FillWords(b, box, Yc_RGBAiToRGBAp8(color));
}

void YpImage_FillRectangleRGBA8_RGBAf(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                      const float *color)
{
  if (!image || !color || h <= 0)
    return;
  if (color[3] > 0 && color[3] < 1) {
    uint8_t c[4];
    _YpColorBytes(Yc_RGBAf32ToRGBA8(color), c);
    _EachRowInside(image, y, h, [&](int64_t py) { Yp_DrawHLineBlendRGBA8(image, x, py, w, c); });
    return;
  }
  _YpBox box = {x, y, w, h};
  bool missing;
  if (YpPixelBuffer *b = _FillBuffer(image, box, {_YpRGBA8, _YpRGBX8}, &missing))
    _FillWords(b, box, Yc_RGBAfVToRGBAp8({color[0], color[1], color[2], color[3]}));
}

void Yp_FillRectangle(uint32_t *pixels, int64_t pixelWidth, int64_t, int64_t x, int64_t y,
                      int64_t w, int64_t h, uint16_t r, uint16_t g, uint16_t b, uint16_t a,
                      uint16_t channelMask)
{
  if (!pixels || w <= 0 || h <= 0)
    return;
  uint32_t selected = 0;
  for (int k = 0; k < 4; k++)
    if (channelMask & (1u << k))
      selected |= 0xFFu << (8 * k);
  const uint32_t value = ((uint32_t)(r >> 8) | (g & 0xFF00u) | ((b & 0xFF00u) << 8) |
                          ((uint32_t)(a & 0xFF00u) << 16)) &
                         selected;
  for (int64_t j = 0; j < h; j++) {
    uint32_t *p = pixels + (y + j) * pixelWidth + x;
    if (channelMask == 15)
      std::fill_n(p, w, value);
    else
      for (int64_t i = 0; i < w; i++)
        p[i] = value | (p[i] & ~selected);
  }
}
