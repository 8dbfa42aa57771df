// Cleaning float pixel values after a file was read: NaN becomes 0 and an
// infinite value the largest half-precision value.
#include "yimage/PixelLookup.h"
#include "ImageInternal.h"

#include <math.h>
#include <string.h>

namespace {

// Corrects every value of a FLOAT32 buffer; true when one changed.
bool _CorrectFloats(YpPixelBuffer *b, int64_t width, int64_t height)
{
  bool changed = false;
  if (!b->Data || width <= 0 || height <= 0)
    return false;
  int64_t values = width * b->Format.Channels;
  for (int64_t y = 0; y < height; y++) {
    uint8_t *row = b->Data + y * b->BytesPerRow;
    for (int64_t i = 0; i < values; i++) {
      float v;
      memcpy(&v, row + 4 * i, 4);
      if (isfinite(v))
        continue;
      v = isnan(v) ? 0.0f : 65504.0f;
      memcpy(row + 4 * i, &v, 4);
      changed = true;
    }
  }
  return changed;
}

} // namespace

int64_t YpImage_CorrectPixelValues(YpImage *image)
{
  if (!image)
    return 0;
  int64_t corrected = 0;
  for (YpPixelBuffer *b : _YpBuffers(image)) {
    if (!b)
      continue;
    if (b->Format.ComponentType == YRESTYPE_FLOAT16)
      _YP_IMPLEMENT_ME(" ", " FLOAT16\n");
    else if (b->Format.ComponentType == YRESTYPE_FLOAT32) {
      corrected += _CorrectFloats(b, image->Width, image->Height);
      b->ChangeCounter++;
    }
  }
  return corrected;
}
