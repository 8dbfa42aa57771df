// Three-byte RGB to RGBX for the image tools.
#include "WidenRGB8.h"

// Adds a four-byte buffer beside the three-byte one and converts row by row, stepping by each
// buffer's own row length. The old buffer goes last because the conversion still reads it.
void ImageTool_WidenRGB8(YpImage *image)
{
  YpPixelBuffer *rgb = YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 3, YRESTYPE_UINT8, 0, nullptr);
  YpPixelBuffer *rgbx = nullptr;
  if (!rgb || !rgb->Data || image->PixelBuffers_Count != 1 ||
      YpImage_PixelBufferAdd(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8, YpCREATE_ALLOCATE, &rgbx) < 0 || !rgbx ||
      !rgbx->Data)
    return;
  for (int64_t y = 0; y < image->Height; y++)
    Yp_RGB8ToRGBX8(rgb->Data + y * rgb->BytesPerRow, rgbx->Data + y * rgbx->BytesPerRow, image->Width);
  YpImage_PixelBufferDel(image, rgb);
}
