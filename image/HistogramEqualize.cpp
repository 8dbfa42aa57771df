// Histogram equalisation: the luma of an 8-bit image mapped through its
// normalised cumulative histogram, blended with the unchanged luma.
#include "yimage/ColorAdjust.h"
#include "yimage/Statistics.h"
#include "ImageOps.h"

#include "ycore/Result.h"



namespace {

// v within 0 to 255; NaN gives 0.
double _Within255(double v)
{
  return v > 0 ? (v < 255 ? v : 255) : 0;
}

// The luma map: M[i] = C[i] x 255.9999 / N x amount, blended with i in single
// precision. Blend factors outside 0 to 1 and amounts outside 0 to 1 can take
// it past 0 or 255: it is held there before it becomes unsigned.
void _Map(const uint32_t histogram[256], int64_t pixels, float blend, float amount,
          uint32_t map[256])
{
  const float a = blend * 255.9999f, b = 255.0f - a;
  uint32_t cumulative = 0;
  for (int i = 0; i < 256; i++) {
    cumulative += histogram[i];
    uint32_t m = (uint32_t)_Within255((double)cumulative * 255.99989318847656 / (double)pixels *
                                      (double)amount);
    map[i] = (uint32_t)_Within255(((float)m * a + (float)i * b) / 255.0f);
  }
}

// Colour pixels: each channel c becomes (c x M[l]) / l for the pixel's luma l,
// at most 255; pixels of luma 0 become black. The division is a product with
// F = ceil(M[l] 2^16 / l) shifted right by 16: its excess, below 255 / 2^16
// for every c, stays under the 1 / l that separates c M[l] / l from the next
// whole number, so the quotient is exact.
void _MapColour(const YpImage *image, const YpPixelBuffer *from, YpPixelBuffer *to,
                const uint32_t map[256])
{
  uint32_t factor[256] = {};
  for (uint32_t l = 1; l < 256; l++)
    factor[l] = (uint32_t)(((uint64_t)map[l] << 16) + l - 1) / l;
  auto channel = [](uint32_t c, uint32_t f) {
    uint32_t v = (c * f) >> 16;
    return v < 255 ? v : 255;
  };
  _YpOps_MapRGB8(from, to, image->Width, image->Height, [&](uint32_t r, uint32_t g, uint32_t b) {
    const uint32_t f = factor[_YpLuma8(r, g, b) >> 8];
    return channel(r, f) << _YpWordR | channel(g, f) << _YpWordG | channel(b, f) << _YpWordB;
  });
}

// Grey pixels (and their alpha, copied): 0 stays 0, any other g becomes M[g].
void _MapGrey(const YpImage *image, const YpPixelBuffer *from, YpPixelBuffer *to,
              const uint32_t map[256])
{
  int32_t size = from->BytesPerPixel;
  const int64_t width = image->Width, height = image->Height;
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *s = _YpPixelAt(from, 0, y);
    uint8_t *d = _YpPixelAt(to, 0, y);
    for (int64_t x = 0; x < width; x++, s += size, d += size) {
      if (size == 2)
        d[1] = s[1];
      d[0] = s[0] ? (uint8_t)map[s[0]] : 0;
    }
  }
}

} // namespace

int YpImage_HistogramEqualize(YpImage *source, YpImage *destination, float blend, float amount)
{
  if (!source)
    return YRES_NO_DATA;
  uint32_t histogram[256];
  YpImage_LumaHistogram(source, histogram);
  size_t format = 0;
  const YpPixelBuffer *from = _YpOps_Source(source, _YpLumaFormats, &format);
  if (!from) {
    _YpOps_Unsupported(__func__, Y_FILE_NAME, __LINE__, " ", source);
    return YRES_UNSUPPORTED_FORMAT;
  }
  if (!destination)
    return YRES_NO_DESTINATION;
  int64_t pixels = _YpPixelCount(source);
  if (!pixels)
    return YRES_SUCCESS;
  uint32_t map[256];
  _Map(histogram, pixels, blend, amount, map);
  YpPixelBuffer *to =
      _YpGeometric_Destination(destination, _YpLumaFormats[format], source->Width, source->Height);
  if (!to)
    return YRES_NO_MEMORY;
  if (from->BytesPerPixel == 4)
    _MapColour(source, from, to, map);
  else
    _MapGrey(source, from, to, map);
  to->ChangeCounter++;
  return YRES_SUCCESS;
}
