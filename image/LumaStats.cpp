// Luma statistics: the 8-bit luma histogram, the intensity level taken from
// it, and the luma ranges of 16-bit and float images.
#include "yimage/Statistics.h"
#include "ImageOps.h"

#include "ycore/Result.h"

#include <string.h>

#include <limits>

namespace {

// The diagnostics of these measurements name the operations' family.
constexpr const char *_File = "ImageOps";

// Counts the luma of every pixel of an RGBA8, RGBX8, GRAYA8 or GRAY8 buffer.
void _Count(const YpImage *image, const YpPixelBuffer *b, uint32_t histogram[256])
{
  int64_t width = _YpPixelCount(image) ? image->Width : 0, height = width ? image->Height : 0;
  int32_t size = b->BytesPerPixel;
  // Four tables in turn, so that runs of one luma do not wait on each other.
  uint32_t counts[4][256] = {};
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *p = _YpPixelAt(b, 0, y);
    int64_t x = 0;
    if (size == 4) {
      for (; x + 4 <= width; x += 4, p += 16) {
        counts[0][_YpLuma8(p[0], p[1], p[2]) >> 8]++;
        counts[1][_YpLuma8(p[4], p[5], p[6]) >> 8]++;
        counts[2][_YpLuma8(p[8], p[9], p[10]) >> 8]++;
        counts[3][_YpLuma8(p[12], p[13], p[14]) >> 8]++;
      }
      for (; x < width; x++, p += 4)
        counts[0][_YpLuma8(p[0], p[1], p[2]) >> 8]++;
    } else {
      for (; x + 4 <= width; x += 4, p += 4 * size) {
        counts[0][p[0]]++;
        counts[1][p[size]]++;
        counts[2][p[2 * size]]++;
        counts[3][p[3 * size]]++;
      }
      for (; x < width; x++, p += size)
        counts[0][p[0]]++;
    }
  }
  for (int i = 0; i < 256; i++)
    histogram[i] += counts[0][i] + counts[1][i] + counts[2][i] + counts[3][i];
}

// Smallest and largest of the lumas that luma(pixel) gives, by the rule
// "below the smallest, else above the largest", into those of smallest and
// largest that are given; unordered values (NaN) are passed over, also as the
// first.
template <typename T, typename Luma>
void _Range(const YpImage *image, const YpPixelBuffer *b, Luma luma, T *smallest, T *largest)
{
  bool first = true;
  T lo{}, hi{};
  _YpOps_ForEachPixel(image, b, [&](const uint8_t *p) {
    T v = luma(p);
    if (first) {
      if (v == v) {
        lo = hi = v;
        first = false;
      }
    } else if (v < lo)
      lo = v;
    else if (v > hi)
      hi = v;
  });
  if (first)
    lo = hi = std::numeric_limits<T>::has_quiet_NaN ? std::numeric_limits<T>::quiet_NaN() : T{};
  if (smallest)
    *smallest = lo;
  if (largest)
    *largest = hi;
}

// The buffer a luma range is measured on, with *format its place in the
// list; null with *result set when the image holds none of the formats
// (reported for an image) or has no pixels.
const YpPixelBuffer *_RangeSource(const char *func, int line, YpImage *image,
                                  std::initializer_list<_YpGeometricFormat> formats,
                                  size_t *format, int *result)
{
  const YpPixelBuffer *b = _YpOps_Source(image, formats, format);
  if (!b) {
    if (image)
      _YpOps_Unsupported(func, _File, line, " ", image);
    *result = YRES_UNSUPPORTED_FORMAT;
    return nullptr;
  }
  if (!_YpPixelCount(image) || !b->Data) {
    *result = YRES_NO_DATA;
    return nullptr;
  }
  return b;
}

} // namespace

void YpImage_LumaHistogram(YpImage *image, uint32_t histogram[256])
{
  if (!histogram)
    return;
  memset(histogram, 0, 256 * sizeof(uint32_t));
  if (!image)
    return;
  const YpPixelBuffer *b = _YpOps_Source(image, _YpLumaFormats);
  if (!b) {
    _YpOps_Unsupported(__func__, _File, __LINE__, " ", image);
    return;
  }
  _Count(image, b, histogram);
}

int YpImage_Intensity(YpImage *image, int mode)
{
  if (!image)
    return -1;
  const YpPixelBuffer *b = _YpOps_Source(image, _YpLumaFormats);
  if (!b) {
    _YpOps_Unsupported(__func__, _File, __LINE__, "  ", image);
    return -1;
  }
  uint32_t histogram[256] = {};
  _Count(image, b, histogram);
  if ((int16_t)mode == 1) {
    for (int level = 255; level >= 0; level--)
      if (histogram[level] > 16)
        return level * 256;
    return 0;
  }
  // The sum of all lumas, times 256, held within the result's range.
  double sum = 0;
  for (int level = 1; level < 256; level++)
    sum += (double)level * histogram[level];
  return sum * 256 >= (double)std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                              : (int)(sum * 256);
}

int YpImage_LumaRange(YpImage *image, int *smallest, int *largest)
{
  size_t format = 0;
  int result;
  const YpPixelBuffer *b =
      _RangeSource(__func__, __LINE__, image, {_YpRGBu16, _YpGRAYu16}, &format, &result);
  if (!b)
    return result;
  if (format == 0)
    _Range<int>(image, b,
                [](const uint8_t *p) {
                  return (int)(_YpLuma16(_YpAt<uint16_t>(p, 0), _YpAt<uint16_t>(p, 1),
                                         _YpAt<uint16_t>(p, 2)) >>
                               13);
                },
                smallest, largest);
  else
    _Range<int>(image, b, [](const uint8_t *p) { return (int)_YpAt<uint16_t>(p, 0); }, smallest,
                largest);
  return YRES_SUCCESS;
}

int YpImage_LumaRangef(YpImage *image, float *smallest, float *largest)
{
  int result;
  const YpPixelBuffer *b =
      _RangeSource(__func__, __LINE__, image, {_YpRGBAf32, _YpRGBf32}, nullptr, &result);
  if (!b)
    return result;
  _Range<float>(image, b,
                [](const uint8_t *p) {
                  return _YpLuma(_YpAt<float>(p, 0), _YpAt<float>(p, 1), _YpAt<float>(p, 2));
                },
                smallest, largest);
  return YRES_SUCCESS;
}
