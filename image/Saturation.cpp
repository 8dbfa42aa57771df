// Colour saturation: red, green and blue moved towards or away from the
// pixel's luminance, c' = c s + (1 - s) Y, with weights of each format's own.
#include "yimage/ColorAdjust.h"
#include "ImageOps.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <math.h>
#include <stdio.h>


namespace {

// Float buffers: Y in single precision, results limited below by 0 only.
void _SaturateFloat(const YpImage *image, const YpPixelBuffer *from, YpPixelBuffer *to, float s)
{
  const double w = 1.0f - s;
  const float wr = (float)(0.212671 * w), wg = (float)(0.71516 * w), wb = (float)(0.072169 * w);
  const int channels = from->BytesPerPixel / 4;
  const int64_t width = image->Width, height = image->Height;
  for (int64_t y = 0; y < height; y++) {
    const float *p = (const float *)_YpPixelAt(from, 0, y);
    float *q = (float *)_YpPixelAt(to, 0, y);
    for (int64_t x = 0; x < width; x++, p += channels, q += channels) {
      float r = p[0], g = p[1], b = p[2], luma = r * wr + g * wg + b * wb;
      float out[3] = {r * s + luma, g * s + luma, b * s + luma};
      for (int c = 0; c < 3; c++)
        q[c] = out[c] < 0 ? 0 : out[c];
      if (channels == 4)
        q[3] = p[3];
    }
  }
}

// 16-bit buffers: weights 13937, 46868 and 4730 (adding up to 65535) times
// 1 - s, the weighted sum scaled by 1 / 65536.1; results within 0 to 65535.
void _Saturate16(const YpImage *image, const YpPixelBuffer *from, YpPixelBuffer *to, float s)
{
  const float w = 1.0f - s, wr = 13937.0f * w, wg = 46868.0f * w, wb = 4730.0f * w;
  const int channels = from->BytesPerPixel / 2;
  auto limit = [](float v) {
    v = v > 0 ? v : 0; // NaN too
    return (uint16_t)(int32_t)(v < 65535.0f ? v : 65535.0f);
  };
  const int64_t width = image->Width, height = image->Height;
  for (int64_t y = 0; y < height; y++) {
    const uint16_t *p = (const uint16_t *)_YpPixelAt(from, 0, y);
    uint16_t *q = (uint16_t *)_YpPixelAt(to, 0, y);
    for (int64_t x = 0; x < width; x++, p += channels, q += channels) {
      float r = p[0], g = p[1], b = p[2];
      float luma = (float)((double)(r * wr + g * wg + b * wb) * 1.525876577947116e-5);
      q[0] = limit(r * s + luma);
      q[1] = limit(g * s + luma);
      q[2] = limit(b * s + luma);
      if (channels == 4)
        q[3] = p[3];
    }
  }
}

// A float truncated towards zero into an int32, held at its limits.
int32_t _Weight(float v)
{
  return _YpTrunc<int32_t>((double)v);
}

// The weighted sum of 8-bit red, green and blue shifted right by 8 as a
// signed value (rounding down), as a float. Small weights keep the sum below
// 2^24, where floats hold it exactly and vector units compute it fastest.
inline float _Shifted(float sum)
{
  const float v = sum * (1.0f / 256), t = (float)(int32_t)v; // towards zero, then down
  return t - (t > v ? 1.0f : 0.0f);
}
inline float _Shifted(int64_t sum)
{
  return (float)(sum >> 8);
}

// 8-bit buffers: integer weights 54, 183 and 19 times 1 - s, truncated, and
// each result c s + Y in single precision, truncated and held within 0 to 255.
template <typename Sum>
void _Saturate8(const YpImage *image, const YpPixelBuffer *from, YpPixelBuffer *to, float s,
                const int32_t weights[3])
{
  const Sum wr = (Sum)weights[0], wg = (Sum)weights[1], wb = (Sum)weights[2];
  auto limit = [](float v) {
    v = v > 0 ? v : 0; // NaN too
    return (uint32_t)(int32_t)(v < 255.0f ? v : 255.0f);
  };
  _YpOps_MapRGB8(from, to, image->Width, image->Height, [&](uint32_t r, uint32_t g, uint32_t b) {
    float luma = _Shifted((Sum)r * wr + (Sum)g * wg + (Sum)b * wb);
    return limit((float)r * s + luma) << _YpWordR | limit((float)g * s + luma) << _YpWordG |
           limit((float)b * s + luma) << _YpWordB;
  });
}

void _Saturate8(const YpImage *image, const YpPixelBuffer *from, YpPixelBuffer *to, float s)
{
  const float w = 1.0f - s;
  const int32_t weights[3] = {_Weight(54.0f * w), _Weight(183.0f * w), _Weight(19.0f * w)};
  // 255 x (54 + 183 + 19) x |w| stays below 2^24 up to |w| of 256.
  if (fabsf(w) < 256)
    _Saturate8<float>(image, from, to, s, weights);
  else
    _Saturate8<int64_t>(image, from, to, s, weights);
}

} // namespace

int YpImage_ColorSaturation(YpImage *source, YpImage *destination, float saturation)
{
  if (!source)
    return YRES_NO_DATA;
  size_t format = 0;
  const _YpGeometricFormat formats[] = {_YpRGBAf32, _YpRGBf32, _YpRGBAu16,
                                        _YpRGBu16,  _YpRGBA8,  _YpRGBX8};
  const YpPixelBuffer *from = _YpOps_Source(source, formats, &format);
  if (!from) {
    // Named after the image record's file, where this operation began.
    printf("%s() %s:%d %sIMPLEMENT ME [%s]%s\n", __func__, "Image", __LINE__, YCodeYellow,
           _YpImage_FormatsText(source).c_str(), YCodeNormal);
    fflush(stdout);
    return YRES_INCOMPATIBLE_DATA;
  }
  if (!destination)
    return YRES_NO_DESTINATION;
  if (!_YpPixelCount(source))
    return YRES_SUCCESS;
  YpPixelBuffer *to =
      _YpGeometric_Destination(destination, formats[format], source->Width, source->Height);
  if (!to)
    return YRES_NO_DATA;
  switch (from->Format.ComponentType) {
  case YRESTYPE_FLOAT32: _SaturateFloat(source, from, to, saturation); break;
  case YRESTYPE_UINT16: _Saturate16(source, from, to, saturation); break;
  default: _Saturate8(source, from, to, saturation); break;
  }
  to->ChangeCounter++;
  return YRES_SUCCESS;
}
