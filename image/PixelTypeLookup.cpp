// Pixel types as flat pixel-format ids and as names, and picking a buffer by
// component type.
#include "yimage/PixelLookup.h"
#include "ImageInternal.h"

#include <string.h>

namespace {

struct TypeFormats {
  int32_t pixelType;
  int32_t uint8, uint16, float32; // ids by component type, 0 for none
};
const TypeFormats _TypeFormats[] = {
  {YpPIXEL_GRAY, YpPFID_GRAY8, YpPFID_GRAY16, YpPFID_GRAYf32},
  {YpPIXEL_GRAYA, YpPFID_GRAYA8, YpPFID_GRAYA16, YpPFID_GRAYAf32},
  {YpPIXEL_COLORINDEX, YpPFID_COLORINDEX8, YpPFID_COLORINDEX16, 0},
  // RGB with 8-bit components is the 4-byte RGBX layout.
  {YpPIXEL_RGB, YpPFID_RGBXu8, YpPFID_RGBu16, YpPFID_RGBf32},
  {YpPIXEL_RGBA, YpPFID_RGBAu8, YpPFID_RGBAu16, YpPFID_RGBAf32},
};

const char *const _TypeNames[] = {"none", "GRAY", "GRAYA", "", "RG", "RGB",
                                  "RGBA", "SPECTRAL", "SPECTRALA", "DEPTH"};

} // namespace

int Yp_PixelTypeToFormat(int32_t pixelType, int32_t componentType)
{
  for (const TypeFormats &t : _TypeFormats)
    if (t.pixelType == pixelType)
      switch (componentType) {
      case YRESTYPE_UINT8: return t.uint8;
      case YRESTYPE_UINT16: return t.uint16;
      case YRESTYPE_FLOAT32: return t.float32;
      default: return 0;
      }
  return 0;
}

char *Yp_PixelTypeToString(int32_t pixelType, char *text)
{
  if (!text)
    return nullptr;
  bool known = pixelType >= 0 && pixelType < (int32_t)(sizeof _TypeNames / sizeof *_TypeNames);
  strcpy(text, known ? _TypeNames[pixelType] : "");
  return text;
}

// The highest pixel type wins; on equal types the earlier buffer stays.
YpPixelBuffer *YpImage_PixelBufferGetByComponenType(YpImage *image, int32_t componentType)
{
  if (!image)
    return nullptr;
  YpPixelBuffer *best = nullptr;
  for (YpPixelBuffer *b : _YpBuffers(image))
    if (b && b->Format.ComponentType == componentType && b->Format.PixelType > 0 &&
        (!best || b->Format.PixelType > best->Format.PixelType))
      best = b;
  return best;
}
