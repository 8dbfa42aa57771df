// Clearing every pixel buffer of an image to one colour, each in its own
// format, in the channels of a mask.
#include "yimage/Clear.h"
#include "Conversion.h"

#include "yimage/Copy.h"

#include "ycore/Result.h"

#include <string.h>

namespace {

// The colour in every form that a buffer may take, computed once.
struct Fills {
  uint8_t rgba8[4];
  uint8_t gray8;
  uint16_t gray16;
  float grayf;
  int16_t rgbai16[4];
  uint16_t rgbau16[4];
  float rgbaf[4], rgbf[3];
  int16_t rgbi16[3];
  uint16_t rgbu16[3];
};

Fills _FillsOf(const YcRGBAiColor &c)
{
  Fills f{};
  const int32_t channels[4] = {c.R, c.G, c.B, c.A};
  for (int i = 0; i < 4; i++)
    f.rgba8[i] = (uint8_t)(channels[i] >> 8);
  f.gray8 = (uint8_t)(_YpLuma8((uint32_t)c.R >> 8, (uint32_t)c.G >> 8, (uint32_t)c.B >> 8) >> 8);
  f.gray16 = (uint16_t)(_YpLuma16((uint32_t)c.R, (uint32_t)c.G, (uint32_t)c.B) >> 13);
  Yc_RGBAiToRGBAf32(&c, f.rgbaf);
  f.grayf = _YpLuma(f.rgbaf[0], f.rgbaf[1], f.rgbaf[2]);
  Yc_RGBAiToRGBAi16(&c, f.rgbai16);
  Yc_RGBAiToRGBAu16(&c, f.rgbau16);
  Yc_RGBAiToRGBf32(&c, f.rgbf);
  Yc_RGBAiToRGBi16(&c, f.rgbi16);
  Yc_RGBAiToRGBu16(&c, f.rgbu16);
  return f;
}

// One pixel of a buffer's format and which of its components it sets (bit c
// for component c); the others keep the source's values.
struct FillPixel {
  std::vector<uint8_t> bytes;
  uint32_t selected = 0;
};

template <typename T> void _Set(FillPixel &p, const T *values, int n)
{
  p.bytes.assign((const uint8_t *)values, (const uint8_t *)(values + n));
}

// The fill of a buffer's format; false for formats that have none. Gray
// formats take the whole colour whatever the mask; the 16-bit and float RG
// and RGB formats are written whole too, with a diagnostic for a partial mask.
// The diagnostic carries the name of the caller, func.
bool _FillFor(const YpPixelBuffer *b, const Fills &f, uint32_t mask, FillPixel *p,
              const char *func)
{
  int32_t type = b->Format.PixelType, channels = b->Format.Channels;
  int32_t component = b->Format.ComponentType;
  bool u8 = component == YRESTYPE_UINT8, u16 = component == YRESTYPE_UINT16,
       i16 = component == YRESTYPE_INT16, f32 = component == YRESTYPE_FLOAT32;
  if (channels < 1 || channels > 4)
    return false;
  uint32_t all = (1u << channels) - 1;
  switch (type) {
  case YpPIXEL_GRAY:
  case YpPIXEL_GRAYA: {
    bool alpha = type == YpPIXEL_GRAYA;
    if (u8) {
      const uint8_t v[2] = {f.gray8, f.rgba8[3]};
      _Set(*p, v, channels);
    } else if (u16 || (i16 && !alpha)) {
      const uint16_t v[2] = {f.gray16, f.rgbau16[3]};
      _Set(*p, v, channels);
    } else if (f32) {
      const float v[2] = {f.grayf, f.rgbaf[3]};
      _Set(*p, v, channels);
    } else
      return false;
    p->selected = all;
    return true;
  }
  case YpPIXEL_RG:
  case YpPIXEL_RGB:
    if (u8) {
      _Set(*p, f.rgba8, channels); // RGBX8: the fourth byte follows the alpha bit
      p->selected = mask & all;
      return true;
    }
    if (i16)
      _Set(*p, f.rgbi16, channels);
    else if (u16)
      _Set(*p, f.rgbu16, channels);
    else if (f32)
      _Set(*p, f.rgbf, channels);
    else
      return false;
    if (type == YpPIXEL_RG && mask != 15)
      _YpImplementMe(func, Y_FILE_NAME, __LINE__, " ", "  %08x\n", mask);
    else if (type == YpPIXEL_RGB && (mask & 15) != 15)
      _YpImplementMe(func, Y_FILE_NAME, __LINE__, " ", "  Channels mask: %08x\n", mask);
    p->selected = all;
    return true;
  case YpPIXEL_RGBA:
    if (u8)
      _Set(*p, f.rgba8, 4);
    else if (i16)
      _Set(*p, f.rgbai16, 4);
    else if (u16)
      _Set(*p, f.rgbau16, 4);
    else if (f32)
      _Set(*p, f.rgbaf, 4);
    else
      return false;
    p->selected = mask & all;
    return true;
  default:
    return false;
  }
}

// Fills every pixel of to; components that the fill does not select come
// from the same pixel of from.
void _FillBuffer(YpPixelBuffer *to, const YpPixelBuffer *from, int64_t width, int64_t height,
                 const FillPixel &p)
{
  uint32_t all = (1u << to->Format.Channels) - 1;
  if (p.selected == all) {
    for (int64_t y = 0; y < height; y++)
      _YpFillPixels(to->Data + y * to->BytesPerRow, width, p.bytes);
    return;
  }
  size_t componentBytes = (size_t)(to->BytesPerPixel / to->Format.Channels);
  for (int64_t y = 0; y < height; y++)
    for (int64_t x = 0; x < width; x++) {
      uint8_t *out = _YpPixelAt(to, x, y);
      if (from != to)
        memcpy(out, _YpPixelAt(from, x, y), (size_t)to->BytesPerPixel);
      for (int32_t c = 0; c < to->Format.Channels; c++)
        if (p.selected & (1u << c))
          memcpy(out + c * componentBytes, p.bytes.data() + c * componentBytes, componentBytes);
    }
}

// The source buffer that destination buffer i mirrors, when it has pixels of
// the same layout; else the destination buffer itself.
const YpPixelBuffer *_SourceOf(const YpImage *source, const YpPixelBuffer *to, int64_t i)
{
  std::span<YpPixelBuffer *> buffers = _YpBuffers(source);
  const YpPixelBuffer *from = i < (int64_t)buffers.size() ? buffers[(size_t)i] : nullptr;
  if (from && from->Data && YpPixelFormat_Equal(&from->Format, &to->Format) &&
      from->BytesPerPixel == to->BytesPerPixel)
    return from;
  return to;
}

} // namespace

int YpImage_Clear(YpImage *source, YpImage *destination, const YcRGBAiColor *color,
                  uint32_t channelMask)
{
  if (!source)
    return YRES_NO_DATA;
  if (source->Width <= 0 || source->Height <= 0)
    return YRES_CORRUPT_DATA;
  if (!destination)
    destination = source;
  if (destination != source) {
    YpImage_CopyPixelBuffers(source, destination, 0, 0);
    YpImage_Resize(destination, source->Width, source->Height, 0);
  }
  if (destination->PixelBuffers_Count <= 0)
    return YRES_NO_DATA;
  const YcRGBAiColor none{};
  const Fills fills = _FillsOf(color ? *color : none);
  int rc = YRES_NO_DATA;
  std::span<YpPixelBuffer *> buffers = _YpBuffers(destination);
  for (size_t i = 0; i < buffers.size(); i++) {
    YpPixelBuffer *to = buffers[i];
    if (!to)
      continue;
    FillPixel pixel;
    if (!_FillFor(to, fills, channelMask, &pixel, __func__)) {
      char format[48];
      _YP_IMPLEMENT_ME("  ", "  [%s]\n", YpPixelBuffer_FormatToString(to, format));
      continue;
    }
    if (!to->Data) // no pixel memory to fill
      continue;
    _FillBuffer(to, _SourceOf(source, to, (int64_t)i), destination->Width, destination->Height,
                pixel);
    to->ChangeCounter++;
    rc = YRES_SUCCESS;
  }
  return rc;
}
