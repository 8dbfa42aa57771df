// Three-byte RGB to RGBX for the image tools.
#include "WidenRGB8.h"

void ImageTool_WidenRGB8(YpImage *image)
{
  YpPixelBuffer *rgb = YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 3, YRESTYPE_UINT8, 0, nullptr);
  YpPixelBuffer *rgbx = nullptr;
  if (!rgb || !rgb->Data || image->PixelBuffers_Count != 1 ||
      YpImage_PixelBufferAdd(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8, YpCREATE_ALLOCATE, &rgbx) < 0 || !rgbx ||
      !rgbx->Data)
    return;
  for (int64_t y = 0; y < image->Height; y++) {
    const uint8_t *from = rgb->Data + y * rgb->BytesPerRow;
    uint8_t *to = rgbx->Data + y * rgbx->BytesPerRow;
    for (int64_t x = 0; x < image->Width; x++, from += 3, to += 4)
      to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = 255;
  }
  YpImage_PixelBufferDel(image, rgb);
}
