// Which kinds of channel an image holds, and whether it is high dynamic range.
#include "yimage/PixelAccess.h"
#include "ImageInternal.h"

namespace {

constexpr uint32_t _Bit(int32_t pixelType)
{
  return 1u << pixelType;
}

constexpr uint32_t _Intensity = _Bit(YpPIXEL_GRAY) | _Bit(YpPIXEL_GRAYA),
                   _RedGreen = _Bit(YpPIXEL_RG) | _Bit(YpPIXEL_RGB) | _Bit(YpPIXEL_RGBA),
                   _Blue = _Bit(YpPIXEL_RGB) | _Bit(YpPIXEL_RGBA),
                   _Alpha = _Bit(YpPIXEL_GRAYA) | _Bit(YpPIXEL_RGBA);

bool _IsOneOf(const YpPixelBuffer *b, uint32_t types)
{
  int32_t t = b ? b->Format.PixelType : -1;
  return t >= 0 && t < 32 && (types & _Bit(t));
}

// 1 when any buffer of the image has one of the pixel types.
int _AnyBufferOf(const YpImage *image, uint32_t types)
{
  if (!image)
    return 0;
  for (const YpPixelBuffer *b : _YpBuffers(image))
    if (_IsOneOf(b, types))
      return 1;
  return 0;
}

} // namespace

int YpImage_HasIntensity(const YpImage *image)
{
  return _AnyBufferOf(image, _Intensity);
}

int YpImage_HasRed(const YpImage *image)
{
  return _AnyBufferOf(image, _RedGreen);
}

int YpImage_HasGreen(const YpImage *image)
{
  return _AnyBufferOf(image, _RedGreen);
}

int YpImage_HasBlue(const YpImage *image)
{
  return _AnyBufferOf(image, _Blue);
}

int YpImage_HasAlpha(const YpImage *image)
{
  return _AnyBufferOf(image, _Alpha);
}

int YpPixelBuffer_HasAlpha(const YpPixelBuffer *buffer)
{
  return _IsOneOf(buffer, _Alpha);
}

// A UINT16 buffer counts only when it is the richest; FLOAT16 never counts.
int YpImage_IsHDR(YpImage *image)
{
  const YpPixelBuffer *richest = YpImage_PixelBufferRichest(image);
  if (!richest)
    return 0;
  int32_t c = richest->Format.ComponentType;
  if (c == YRESTYPE_UINT16 || c == YRESTYPE_FLOAT32)
    return 1;
  for (const YpPixelBuffer *b : _YpBuffers(image))
    if (b && (b->Format.ComponentType == YRESTYPE_INT16 ||
              b->Format.ComponentType == YRESTYPE_FLOAT32))
      return 1;
  return 0;
}
