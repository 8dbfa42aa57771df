// Images made from built-in image records: the icons and pictures compiled
// into the program, 8-bit RGBA (copied) or packed RGB (widened to RGBX).
#include "yimage/Convert.h"

#include "ycore/Log.h"
#include "ycore/Resource.h"

#include <stdio.h>
#include <string.h>

namespace {

YpImage *_FromCImage(const YpCImage *record, YClass *cls)
{
  if (!record)
    return nullptr;
  if (record->Channels != 3 && record->Channels != 4) {
    char type[YRES_TYPE_TEXT_SIZE];
    printf("%s() %s:%d %sIMPLEMENT ME%s [%d:%s]\n", cls ? "YpImage_FromCImageC" : "YpImage_FromCImage",
           Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal, record->Channels,
           YRes_TypeToString((uint32_t)record->ComponentType, type));
    fflush(stdout);
    return nullptr;
  }
  if (record->ComponentType != YRESTYPE_UINT8 || record->Width < 0 || record->Height < 0)
    return nullptr;
  int64_t width = record->Width, height = record->Height;
  if (width * height > 0 && !record->Pixels)
    return nullptr;
  bool rgba = record->Channels == 4;
  int32_t type = rgba ? YpPIXEL_RGBA : YpPIXEL_RGB;
  YpImage *image = cls ? YpImage_NewC(cls, width, height, type, 4, YRESTYPE_UINT8, 0)
                       : YpImage_New(width, height, type, 4, YRESTYPE_UINT8, 0);
  if (!image)
    return nullptr;
  if (!rgba) {
    // Without a buffer to fill, the image comes back without pixels.
    YpImage_RGB8ToRGBX8(image, record->Pixels);
    return image;
  }
  YpPixelBuffer *b = image->PixelBuffers_Count > 0 ? image->PixelBuffers[0] : nullptr;
  if (b && b->Data)
    for (int64_t y = 0; y < height; y++)
      memcpy(b->Data + y * b->BytesPerRow, record->Pixels + y * width * 4, (size_t)width * 4);
  if (b)
    b->ChangeCounter++;
  return image;
}

} // namespace

YpImage *YpImage_FromCImage(const YpCImage *record)
{
  return _FromCImage(record, nullptr);
}

YpImage *YpImage_FromCImageC(const YpCImage *record, YClass *cls)
{
  if (!cls)
    return nullptr;
  return _FromCImage(record, cls);
}
