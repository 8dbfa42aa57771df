// Colour saturation: red, green and blue moved towards or away from the
// pixel's luminance, c' = c s + (1 - s) Y, with weights of each format's own.
#include "yimage/ColorAdjust.h"
#include "ImageOps.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <string.h>

namespace {

// Float buffers: Y in single precision, results limited below by 0 only.
void _SaturateFloat(const YpImage *image, const YpPixelBuffer *from, YpPixelBuffer *to, float s)
{
  const double w = 1.0f - s;
  const float wr = (float)(0.212671 * w), wg = (float)(0.71516 * w), wb = (float)(0.072169 * w);
  const int channels = from->BytesPerPixel / 4;
  for (int64_t y = 0; y < image->Height; y++) {
    const float *p = (const float *)_YpRow(from, y);
    float *q = (float *)_YpRow(to, y);
    for (int64_t x = 0; x < image->Width; x++, p += channels, q += channels) {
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
  auto limit = [](float v) { return (uint16_t)(v > 0 ? (v < 65535.0f ? v : 65535.0f) : 0); };
  for (int64_t y = 0; y < image->Height; y++) {
    const uint16_t *p = (const uint16_t *)_YpRow(from, y);
    uint16_t *q = (uint16_t *)_YpRow(to, y);
    for (int64_t x = 0; x < image->Width; x++, p += channels, q += channels) {
      float r = p[0], g = p[1], b = p[2];
      float luma = (float)((double)(r * wr + g * wg + b * wb) * 1.525876577947116e-5);
      uint16_t a = channels == 4 ? p[3] : 0;
      q[0] = limit(r * s + luma);
      q[1] = limit(g * s + luma);
      q[2] = limit(b * s + luma);
      if (channels == 4)
        q[3] = a;
    }
  }
}

// A float truncated towards zero into an int32, held at its limits.
int32_t _Weight(float v)
{
  return _YpTrunc<int32_t>((double)v);
}

// 8-bit buffers: integer weights 54, 183 and 19 times 1 - s, truncated; the
// weighted sum shifted right by 8 as a signed value (rounding down). Sums are
// formed in Sum, which must hold 255 x (|wr| + |wg| + |wb|).
template <typename Sum>
void _Saturate8(const YpImage *image, const YpPixelBuffer *from, YpPixelBuffer *to, float s,
                const Sum weights[3])
{
  const Sum wr = weights[0], wg = weights[1], wb = weights[2];
  auto limit = [](float v) { return (uint8_t)(v > 0 ? (v < 255.0f ? (int32_t)v : 255) : 0); };
  for (int64_t y = 0; y < image->Height; y++) {
    const uint8_t *p = _YpRow(from, y);
    uint8_t *q = _YpRow(to, y);
    for (int64_t x = 0; x < image->Width; x++, p += 4, q += 4) {
      uint8_t r = p[0], g = p[1], b = p[2], a = p[3];
      float luma = (float)((r * wr + g * wg + b * wb) >> 8);
      q[0] = limit((float)r * s + luma);
      q[1] = limit((float)g * s + luma);
      q[2] = limit((float)b * s + luma);
      q[3] = a;
    }
  }
}

void _Saturate8(const YpImage *image, const YpPixelBuffer *from, YpPixelBuffer *to, float s)
{
  const float w = 1.0f - s;
  const int64_t weights[3] = {_Weight(54.0f * w), _Weight(183.0f * w), _Weight(19.0f * w)};
  // 255 x (54 + 183 + 19) x |w| stays within 32 bits up to |w| of about 32000.
  if (weights[1] > -5000000 && weights[1] < 5000000) {
    const int32_t narrow[3] = {(int32_t)weights[0], (int32_t)weights[1], (int32_t)weights[2]};
    _Saturate8<int32_t>(image, from, to, s, narrow);
  } else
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
  const YpPixelBuffer *from = _YpOps_Source(
      source, {formats[0], formats[1], formats[2], formats[3], formats[4], formats[5]}, &format);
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
