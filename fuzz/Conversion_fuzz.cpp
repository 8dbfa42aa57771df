// Fuzzes the pixel-format converters with pixels and palettes as image files
// deliver them: any format, any values, any palette size (or a palette
// count without colours). Every converter runs in place and into a second
// image; every buffer of a result must hold whole rows of its image.
#include "FuzzBytes.h"
#include "FuzzPixelFormats.h"
#include "yimage.h"

#include "ycore/Resource.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// An image of one or two buffers, its pixels and palette taken from the input.
YpImage *_Image(FuzzBytes &in)
{
  int64_t width = in.Byte() % 9, height = in.Byte() % 9;
  YpImage *image = YpImage_New(width, height, 0, 0, 0, 0);
  if (!image)
    return nullptr;
  int buffers = 1 + in.Byte() % 2;
  for (int i = 0; i < buffers; i++) {
    const YpPixelFormat &f = FuzzPixelFormats[in.Byte() % FuzzPixelFormats_Count];
    YpPixelBuffer *b = nullptr;
    YpImage_PixelBufferAdd(image, f.PixelType, f.Channels, f.ComponentType, YpCREATE_ALLOCATE, &b);
    if (b && b->Data)
      for (int64_t k = 0; k < b->BytesPerRow * height; k++)
        b->Data[k] = in.Byte();
  }
  uint8_t palette = in.Byte();
  image->NumOfPaletteColors = palette & 0x7F;
  if (image->NumOfPaletteColors && !(palette & 0x80)) {
    image->Palette = (YcRGBAiColor *)calloc((size_t)image->NumOfPaletteColors, sizeof(YcRGBAiColor));
    for (int32_t c = 0; image->Palette && c < image->NumOfPaletteColors; c++) {
      int32_t words[4];
      for (int32_t &w : words)
        w = (int32_t)((uint32_t)in.Byte() << 24 | (uint32_t)in.Byte() << 8 | in.Byte());
      image->Palette[c] = {words[0], words[1], words[2], words[3]};
    }
  }
  return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // The converters report on standard output; keep the run quiet.
  static FILE *quiet = freopen("/dev/null", "w", stdout);
  (void)quiet;
  FuzzBytes in{data, size};
  uint8_t flags = in.Byte();
  YpImage *image = _Image(in);
  if (!image)
    return 0;
  YpImage *other = YpImage_New(3, 2, 0, 0, 0, 0);
  const int32_t types[] = {YpPIXEL_GRAY, YpPIXEL_GRAYA, YpPIXEL_RGB, YpPIXEL_RGBA};
  const int32_t components[] = {YRESTYPE_UINT8, YRESTYPE_UINT16, YRESTYPE_FLOAT32};
  for (int32_t type : types)
    for (int32_t component : components) {
      YpImage_CreatePixelFormat(image, other, type, 0, component, flags & 1, flags & 2);
      if (!FuzzImage_HasWholeRows(other))
        __builtin_trap();
    }
  YpImage_CreateGray8FromChannels(image, other, 1u << (flags >> 4), flags & 1, 0, nullptr);
  YpImage_CreateRGBf32Mult(image, other, flags & 1, 0, nullptr, (float)(flags >> 2));
  YpImage_ColorIndex8ToRGBX8(image);
  YpImage_RGBA8ToRGBf32(image);
  free(YpImage_RGBX8ToRGB8(image, nullptr));
  // In place last: drop-others may leave the image with one buffer.
  for (int32_t type : types)
    for (int32_t component : components) {
      YpImage_CreatePixelFormat(image, image, type, 0, component, flags & 1, flags & 4);
      if (!FuzzImage_HasWholeRows(image))
        __builtin_trap();
    }
  _Y_Delete(&other->Header);
  _Y_Delete(&image->Header);
  return 0;
}
