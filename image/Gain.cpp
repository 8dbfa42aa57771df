// Multiplying the values of an image's float buffers by a gain.
#include "yimage/Image.h"
#include "ImageInternal.h"

#include "yimage/Copy.h"

#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <stdio.h>

// Scales float buffers row by row, either in place or into a destination that is first resized and
// given copies of the source's buffers. Source and destination buffers are then paired by their
// position in the two lists. A failed resize or copy is remembered in the result, yet the pairs
// that are usable are still scaled.
int YpImage_Gain(YpImage *source, YpImage *destination, float gain)
{
  if (!source)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;
  int rc = YRES_SUCCESS;
  if (source != destination) {
    // Sized first, so that buffers the mirror reuses have memory of the new size.
    if (YpImage_Resize(destination, source->Width, source->Height, 0) == YRES_NO_MEMORY)
      rc = YRES_NO_MEMORY;
    if (YpImage_CopyPixelBuffers(source, destination, 1, 0) != YRES_SUCCESS)
      rc = YRES_NO_MEMORY;
  }
  std::span<YpPixelBuffer *> to = _YpBuffers(destination);
  int64_t i = 0;
  for (YpPixelBuffer *from : _YpBuffers(source)) {
    // The destination list may be shorter, so a missing partner becomes null and is skipped below.
    YpPixelBuffer *target = i < (int64_t)to.size() ? to[(size_t)i] : nullptr;
    i++;
    if (!from)
      continue;
    if (from->Format.ComponentType != YRESTYPE_FLOAT32) {
      char type[64];
      printf("%s() %s:%d %sIMPLEMENT ME%s [%s]\n", "YpImage_Gain", "Image", __LINE__, YCodeYellow,
             YCodeNormal, YRes_TypeToString((uint32_t)from->Format.ComponentType, type));
      fflush(stdout);
      continue;
    }
    if (!target || !target->Data || !from->Data || target->BytesPerPixel != from->BytesPerPixel)
      continue;
    // Counts floats, not pixels: 10 pixels of 3 channels give 30 per row. Alpha is scaled like any
    // other channel, and row padding is not touched.
    int64_t values = source->Width * from->Format.Channels;
    for (int64_t y = 0; y < source->Height; y++) {
      const float *in = (const float *)(from->Data + y * from->BytesPerRow);
      float *out = (float *)(target->Data + y * target->BytesPerRow);
      for (int64_t x = 0; x < values; x++)
        out[x] = in[x] * gain;
    }
    target->ChangeCounter++;
  }
  return rc;
}
