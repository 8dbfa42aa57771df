// Small RGBA 8-bit pictures for the tests of widgets that show images.
#ifndef XY_TESTS_PICTUREFIXTURE_H
#define XY_TESTS_PICTUREFIXTURE_H

#include <string.h>

#include <array>

#include "yimage/Image.h"

namespace xytest {

// A picture of w x h whose pixel (x, y) is f(x, y) (R, G, B, A); the caller
// holds one reference and releases it with _Y_Delete.
template <typename F> YpImage *RGBA8Picture(int w, int h, F f)
{
  YpImage *image = YpImage_New(w, h, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  image->Header.RefCnt++;
  YpPixelBuffer *b = YpImage_PixelBufferRichest(image);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const std::array<uint8_t, 4> p = f(x, y);
      memcpy(b->Data + y * b->BytesPerRow + x * 4, p.data(), 4);
    }
  return image;
}

} // namespace xytest

#endif
