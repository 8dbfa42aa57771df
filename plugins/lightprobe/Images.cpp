// The float pixels the passes read and the RGB float images they write.
#include "LightProbePrivate.h"

#include <string.h>

#include "yimage/Convert.h"
#include "yimage/Copy.h"
#include "yimage/Statistics.h"
#include "ycore/Resource.h"

namespace lightprobe {

// Fills a null slot with a new image, which stays in the slot even if null is returned later; name
// is ignored when the slot already holds one.
float *PrepareRGBf32(YpImage **image, const char *name, int64_t width, int64_t height)
{
  if (!*image) {
    YpImage *made = (YpImage *)YObject_New(&YpImage_class);
    if (!made)
      return nullptr;
    made->Header.RefCnt++;
    YObject_SetName(&made->Header, (char *)name, 1);
    *image = made;
  }
  YpImage *img = *image;
  YpImage_PixelBufferAdd(img, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, YpCREATE_REUSE | YpCREATE_ONLY,
                         nullptr);
  YpImage_Resize(img, width, height, 0);
  // Looked up only after the resize, so Data and BytesPerRow are those of the new size.
  YpPixelBuffer *buffer = YpImage_PixelBufferByFormat(img, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 0,
                                                      nullptr);
  if (!buffer || !buffer->Data || width <= 0 || height <= 0)
    return nullptr;
  // Clears whole rows, padding included, so pixels a pass skips stay 0.
  memset(buffer->Data, 0, (size_t)(buffer->BytesPerRow * height));
  return (float *)buffer->Data;
}

// Writes through the raw pointer from PrepareRGBf32 leave ChangeCounter as it was, so call this
// once the pixels are written.
void TouchRGBf32(YpImage *image)
{
  YpPixelBuffer *buffer =
      image ? YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 0, nullptr)
            : nullptr;
  if (buffer)
    buffer->ChangeCounter++;
}

// A buffer whose rows follow each other without padding.
static const float *_Packed(YpImage *image, YpPixelBuffer *buffer)
{
  // A 560-pixel RGB float row must take exactly 560 * 12 = 6720 bytes; a padded one gives null.
  if (!buffer || !buffer->Data || buffer->BytesPerRow != image->Width * buffer->BytesPerPixel)
    return nullptr;
  return (const float *)buffer->Data;
}

YpPixelBuffer *FloatBuffer(YpImage *image)
{
  YpPixelBuffer *rgba = YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0,
                                                    nullptr);
  return rgba ? rgba
              : YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 0, nullptr);
}

// *channels stays unset for a null image, but is set even when the pixels turn out missing or
// padded.
const float *FloatPixels(YpImage *image, int *channels)
{
  if (!image)
    return nullptr;
  YpPixelBuffer *buffer = FloatBuffer(image);
  if (!buffer)
    YpImage_CreateRGBf32(image, image, 0, 0, &buffer);
  *channels = buffer && buffer->Format.Channels == 4 ? 4 : 3;
  return _Packed(image, buffer);
}

// Unlike FloatPixels, converts nothing: an image without a float buffer gives 0, 0, 0.
void MeanRGB(YpImage *image, float mean[3])
{
  YpPixelBuffer *buffer = FloatBuffer(image);
  YpPixelStats stats;
  // stats is uninitialised, so it is read only after a measurement that returned 0.
  const bool measured = buffer && YpImage_PixelStatsAdv(image, buffer, &stats, YpSTATS_MEAN) == 0;
  for (int ch = 0; ch < 3; ch++)
    mean[ch] = measured ? stats.Mean[ch] : 0;
}

} // namespace lightprobe
