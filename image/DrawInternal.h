// What the drawing code shares: span clipping, the buffers it draws into and
// its diagnostics. Not a public header.
#ifndef YIMAGE_DRAWINTERNAL_H
#define YIMAGE_DRAWINTERNAL_H

#include "yimage/Draw.h"
#include "Conversion.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <string.h>

#include <algorithm>
#include <initializer_list>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "packed colours are stored as little-endian words");

// The first of the formats the image holds (a pure lookup), or null.
inline YpPixelBuffer *_YpDrawBuffer(YpImage *image, std::initializer_list<YpPixelFormat> formats)
{
  for (const YpPixelFormat &f : formats)
    if (YpPixelBuffer *b = _YpImage_FindFormat(image, f))
      return b;
  return nullptr;
}

// Clips a run from s over n against [0, extent): the count that remains (0
// for none) with s moved to its first pixel. A run that starts before the
// image and ends beyond it covers all of it.
inline int64_t _YpClipRun(int64_t &s, int64_t n, int64_t extent)
{
  if (n <= 0 || extent <= 0)
    return 0;
  if (s < 0) {
    const int64_t end = s + n; // s < 0 < n: cannot overflow
    if (end <= 0)
      return 0;
    s = 0;
    return std::min(end, extent);
  }
  if (s >= extent)
    return 0;
  return n < extent - s ? n : extent - s;
}

// A clipped line: its first pixel, its pixel count and its direction.
struct _YpSpan {
  int64_t x, y, count;
  bool horizontal;
};

// Clips a horizontal or vertical line to the image; false when nothing of it
// is inside.
inline bool _YpClipLine(const YpImage *image, bool horizontal, int64_t x, int64_t y,
                        int64_t length, _YpSpan *span)
{
  *span = {x, y, 0, horizontal};
  if (horizontal) {
    if (y < 0 || y >= image->Height)
      return false;
    span->count = _YpClipRun(span->x, length, image->Width);
  } else {
    if (x < 0 || x >= image->Width)
      return false;
    span->count = _YpClipRun(span->y, length, image->Height);
  }
  return span->count > 0;
}

// Calls f with the address of every pixel of a clipped span of a buffer.
template <typename F> inline void _YpSpanEach(const YpPixelBuffer *b, const _YpSpan &s, F f)
{
  uint8_t *p = _YpPixelAt(b, s.x, s.y);
  const int64_t step = s.horizontal ? b->BytesPerPixel : b->BytesPerRow;
  for (int64_t i = 0; i < s.count; i++, p += step)
    f(p);
}

// Stores a packed colour into count 4-byte pixels from p on, as whole
// words where the pixels are word-aligned (always, but for odd row
// alignments).
inline void _YpFill32(uint8_t *p, int64_t count, uint32_t word)
{
  if (((uintptr_t)p & 3) == 0) {
    std::fill_n((uint32_t *)(void *)p, count, word);
    return;
  }
  for (int64_t i = 0; i < count; i++)
    memcpy(p + 4 * i, &word, 4);
}

// A rectangle clipped to the image on both axes; false when nothing remains.
struct _YpBox {
  int64_t x, y, w, h;
};
inline bool _YpClipBox(int64_t width, int64_t height, _YpBox &box)
{
  box.w = _YpClipRun(box.x, box.w, width);
  if (box.w <= 0)
    return false;
  box.h = _YpClipRun(box.y, box.h, height);
  return box.h > 0;
}
inline bool _YpClipBox(const YpImage *image, _YpBox &box)
{
  return _YpClipBox(image->Width, image->Height, box);
}

// The rows from y over h that lie inside the image, as [first, end).
inline void _YpRowsInside(const YpImage *image, int64_t y, int64_t h, int64_t *first, int64_t *end)
{
  int64_t s = y;
  const int64_t n = _YpClipRun(s, h, image->Height);
  *first = s;
  *end = s + n;
}

// The RGBA8 colour bytes of a packed 32-bit colour value.
inline void _YpColorBytes(uint32_t packed, uint8_t out[4])
{
  memcpy(out, &packed, 4);
}

// A corner's box of R x R pixels for its code, with (cx, cy) its inner
// corner pixel.
inline _YpBox _YpCornerBox(int64_t cx, int64_t cy, int64_t R, uint8_t corner)
{
  switch (corner) {
  case YpCORNER_TOP_RIGHT:
    return {cx, cy - R + 1, R, R};
  case YpCORNER_TOP_LEFT:
    return {cx - R + 1, cy - R + 1, R, R};
  case YpCORNER_BOTTOM_LEFT:
    return {cx - R + 1, cy, R, R};
  default:
    return {cx, cy, R, R};
  }
}

// The inner corner pixel of each corner of a rectangle for a whole radius R,
// so that the box sits flush in its corner.
inline void _YpCornerPlace(int64_t x, int64_t y, int64_t w, int64_t h, int64_t R, uint8_t corner,
                           int64_t *cx, int64_t *cy)
{
  const bool right = corner == YpCORNER_TOP_RIGHT || corner > YpCORNER_BOTTOM_LEFT;
  const bool bottom = corner == YpCORNER_BOTTOM_LEFT || corner > YpCORNER_BOTTOM_LEFT;
  *cx = right ? x + w - R : x + R - 1;
  *cy = bottom ? y + h - R : y + R - 1;
}

// Row stride of RGBA8 pixel memory handed in by a caller: the bytes per
// row of the image's buffer that holds it, else width x 4.
int64_t _YpRGBA8Stride(const YpImage *image, const uint8_t *pixels);

// The anti-aliased line's weight tables: 32 slope corrections and 64
// filter weights.
void _YpAALineTables(const int64_t **slopeCorrection, const int64_t **filter);

#endif
