// Ordered dithering: each of red, green and blue reduced to a number of
// levels, the rounding decided by a threshold matrix tiled over the image.
#include "yimage/Dither.h"
#include "ImageOps.h"

#include "ycore/Result.h"

#include <algorithm>
#include <atomic>

const int16_t Yp_DithBayer44[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
const int16_t Yp_DithMatDash44[16] = {0, 4, 2, 6, 8, 12, 10, 14, 3, 7, 1, 5, 11, 15, 9, 13};
const int16_t Yp_DithLines44[16] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15};
// The Bayer 8 x 8 matrix, which the fax table holds too.
#define _BAYER88                                                                                   \
  {0,  8,  36, 44, 2,  10, 38, 46, 16, 24, 52, 60, 18, 26, 54, 62,                                 \
   32, 40, 4,  12, 34, 42, 6,  14, 48, 56, 20, 28, 50, 58, 22, 30,                                 \
   3,  11, 39, 47, 1,  9,  37, 45, 19, 27, 55, 63, 17, 25, 53, 61,                                 \
   35, 43, 7,  15, 33, 41, 5,  13, 51, 59, 23, 31, 49, 57, 21, 29}
const int16_t Yp_DithBayer88[64] = _BAYER88;
const int16_t Yp_DithDots88[64] = {
    3,  17, 55, 63, 61, 47, 9,  1,  15, 29, 39, 51, 49, 35, 25, 13, //
    40, 32, 26, 20, 22, 30, 36, 42, 56, 44, 10, 4,  6,  18, 52, 58, //
    60, 46, 8,  0,  2,  16, 54, 62, 48, 34, 24, 12, 14, 28, 38, 50, //
    23, 31, 37, 43, 41, 33, 27, 21, 7,  19, 53, 59, 57, 45, 11, 5};
const int16_t Yp_DithFloyd88[64] = {
    0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, //
    12, 44, 4,  36, 14, 46, 6,  38, 60, 28, 52, 20, 62, 30, 54, 22, //
    3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27, 49, 17, 57, 25, //
    15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};
// The same entries as the Bayer 8 x 8 matrix, as a table of its own.
const int16_t Yp_DithFax88[64] = _BAYER88;
#undef _BAYER88

uint8_t Yp_CGoOn = 1;

namespace {

struct _Matrix {
  const int16_t *entries;
  int size;
};

_Matrix _MatrixOfKind(int kind)
{
  switch (kind) {
  case 2: return {Yp_DithBayer88, 8};
  case 3: return {Yp_DithMatDash44, 4};
  case 4: return {Yp_DithLines44, 4};
  case 5: return {Yp_DithDots88, 8};
  case 6: return {Yp_DithFloyd88, 8};
  case 7: return {Yp_DithFax88, 8};
  default: return {Yp_DithBayer44, 4};
  }
}

// One channel's rule for a level count L and A = the matrix's largest entry
// + 1: b = ((A (L - 1) + 1) v) >> 8, q = b / A, r = b mod A, and the value is
// (q + 1 where r exceeds the threshold, else q) x 255 / (L - 1). Tabulated
// per channel value v: r, and the values for q and q + 1 (64-bit arithmetic,
// so that no level count can overflow it).
struct _Channel {
  int32_t remainder[256];
  uint8_t low[256], high[256];

  _Channel(int64_t levels, int64_t a)
  {
    for (int64_t v = 0; v < 256; v++) {
      int64_t b = ((a * (levels - 1) + 1) * v) >> 8, q = b / a;
      remainder[v] = (int32_t)(b % a);
      low[v] = (uint8_t)(q * 255 / (levels - 1));
      high[v] = (uint8_t)((q + 1) * 255 / (levels - 1));
    }
  }
  uint8_t operator()(uint8_t v, int32_t threshold) const
  {
    return remainder[v] > threshold ? high[v] : low[v];
  }
};

bool _GoOn()
{
  return std::atomic_ref<uint8_t>(Yp_CGoOn).load(std::memory_order_relaxed) != 0;
}

} // namespace

int YpImage_ColorDither(YpImage *source, YpImage *destination, int redLevels, int greenLevels,
                        int blueLevels, int kind)
{
  if (redLevels == 256 && greenLevels == 256 && blueLevels == 256)
    return YRES_NOTHING_TO_DO;
  // One level would divide by L - 1 = 0.
  if (std::min({redLevels, greenLevels, blueLevels}) < 2)
    return YRES_OUT_OF_RANGE;
  size_t format = 0;
  const YpPixelBuffer *from = _YpOps_Source(source, {_YpRGBA8, _YpRGBX8}, &format);
  if (!from)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;
  if (!_YpPixelCount(source))
    return YRES_SUCCESS;
  YpPixelBuffer *to = _YpGeometric_Destination(destination, format ? _YpRGBX8 : _YpRGBA8,
                                               source->Width, source->Height);
  if (!to)
    return YRES_NO_DATA;

  const _Matrix matrix = _MatrixOfKind(kind);
  const int n = matrix.size; // 4 or 8: columns repeat at x & (n - 1)
  const int64_t a =
      1 + *std::max_element(matrix.entries, matrix.entries + (ptrdiff_t)(n * n));
  const _Channel red(redLevels, a), green(greenLevels, a), blue(blueLevels, a);

  const int64_t width = source->Width, height = source->Height;
  std::atomic_ref<uint8_t>(Yp_CGoOn).store(1, std::memory_order_relaxed);
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *s = _YpPixelAt(from, 0, y);
    uint8_t *d = _YpPixelAt(to, 0, y);
    const int16_t *thresholds = matrix.entries + (y % n) * n;
    for (int64_t x = 0; x < width; x++, s += 4, d += 4) {
      int32_t c = thresholds[x & (n - 1)];
      uint8_t r = s[0], g = s[1], b = s[2], fourth = s[3];
      d[0] = red(r, c);
      d[1] = green(g, c);
      d[2] = blue(b, c);
      d[3] = fourth;
    }
    to->ChangeCounter++;
    if (!_GoOn())
      return YRES_NO_DATA;
  }
  return YRES_SUCCESS;
}
