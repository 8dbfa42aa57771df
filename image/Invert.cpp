// Inverting the channels of an image selected by a channel mask, in place or
// into another image.
#include "yimage/RowConvert.h"
#include "Conversion.h"

#include "yimage/Copy.h"

#include "ycore/Result.h"

#include <string.h>

#include <algorithm>

namespace {

// Writes top - v into the masked channels (bit 1 << c for channel c) of each
// pixel and copies the rest of the pixel.
template <typename T>
void _InvertPixels(YpPixelBuffer *to, const YpPixelBuffer *from, int64_t width, int64_t height,
                   int channels, uint32_t mask, T top)
{
  for (int64_t y = 0; y < height; y++)
    for (int64_t x = 0; x < width; x++) {
      const uint8_t *in = _YpPixelAt(from, x, y);
      uint8_t *out = _YpPixelAt(to, x, y);
      if (out != in)
        memcpy(out, in, (size_t)from->BytesPerPixel);
      for (int c = 0; c < channels; c++) {
        if (!(mask & (1u << c)))
          continue;
        T v;
        memcpy(&v, in + c * sizeof(T), sizeof(T));
        v = (T)(top - v);
        memcpy(out + c * sizeof(T), &v, sizeof(T));
      }
    }
}

// The largest component of a float buffer's pixels, and at least 1.
float _Top(const YpPixelBuffer *b, int64_t width, int64_t height, int channels)
{
  float top = 1.0f;
  for (int64_t y = 0; y < height; y++)
    for (int64_t x = 0; x < width; x++) {
      const uint8_t *pixel = _YpPixelAt(b, x, y);
      for (int c = 0; c < channels; c++) {
        float v;
        memcpy(&v, pixel + c * sizeof v, sizeof v);
        top = std::max(top, v);
      }
    }
  return top;
}

// How each format is inverted: its channels, and whether it is gray (only the
// red bit counts, and without it nothing is inverted).
struct Rule {
  YpPixelFormat format;
  int channels;
  bool gray;
};
const Rule _Rules[] = {
  {_YpGRAY8, 1, true}, {_YpGRAYu16, 1, true}, {_YpGRAYf32, 1, true}, {_YpRGBf32, 3, false},
  {_YpRGBX8, 3, false}, {_YpRGBu16, 3, false}, {_YpRGBA8, 4, false}, {_YpRGBAu16, 4, false},
};

const Rule *_RuleFor(const YpPixelFormat &format)
{
  for (const Rule &r : _Rules)
    if (YpPixelFormat_Equal(&r.format, &format))
      return &r;
  return nullptr;
}

// Inverts one buffer into another of its format; false when nothing was
// inverted (a gray buffer without the red bit, which is only copied).
bool _Invert(const Rule &r, YpPixelBuffer *to, const YpPixelBuffer *from, int64_t width,
             int64_t height, uint32_t mask)
{
  if (r.gray)
    mask &= YpCHANNEL_RED;
  switch (r.format.ComponentType) {
  case YRESTYPE_UINT8:
    _InvertPixels<uint8_t>(to, from, width, height, r.channels, mask, 255);
    break;
  case YRESTYPE_UINT16:
    _InvertPixels<uint16_t>(to, from, width, height, r.channels, mask, 65535);
    break;
  default:
    // RGBf32 inverts every channel about its largest value, whatever the mask.
    if (r.gray)
      _InvertPixels<float>(to, from, width, height, 1, mask, 1.0f);
    else
      _InvertPixels<float>(to, from, width, height, 3, 7, _Top(from, width, height, 3));
    break;
  }
  return !r.gray || mask;
}

} // namespace

int YpImage_Invert(YpImage *source, YpImage *destination, uint32_t channelMask)
{
  if (!source)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;
  int64_t width = source->Width, height = source->Height, count = source->PixelBuffers_Count;
  if (width <= 0 || height <= 0 || count <= 0)
    return YRES_SUCCESS;
  for (int64_t i = 0; i < count && i < source->PixelBuffers_Count; i++) {
    YpPixelBuffer *from = source->PixelBuffers[i];
    if (!from)
      continue;
    YpPixelBuffer *to = from;
    if (destination != source) {
      YpImage_Resize(destination, width, height, 0);
      to = YpImage_PixelBufferByFormat(destination, from->Format.PixelType, from->Format.Channels,
                                       from->Format.ComponentType, 1, nullptr);
      if (!to || !to->Data)
        return YRES_NO_MEMORY;
    }
    const Rule *rule = _RuleFor(from->Format);
    if (!rule) {
      char format[48];
      _YP_IMPLEMENT_ME("  ", "  [%s%s%s]\n", YCodeYellow,
                       YpPixelFormat_ToString(&from->Format, format), YCodeNormal);
      continue;
    }
    if (from->Data && _Invert(*rule, to, from, width, height, channelMask))
      to->ChangeCounter++;
  }
  return YRES_SUCCESS;
}
