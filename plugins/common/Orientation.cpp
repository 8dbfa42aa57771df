// Turns a loaded picture the way its orientation tag (TIFF Orientation, EXIF
// orientation of JPEG files) says it is meant to be seen.
#include "ImageIO.h"

#include "ycore/Result.h"

#include <string.h>

#include <new>
#include <vector>

int ImageIO_Orient(YpImage *image, int orientation)
{
  if (orientation <= 1 || orientation > 8 || image->PixelBuffers_Count != 1)
    return YRES_SUCCESS;
  const YpPixelBuffer *stored = image->PixelBuffers[0];
  if (!stored->Data)
    return YRES_SUCCESS;
  const YpPixelFormat format = stored->Format;
  const int64_t width = image->Width, height = image->Height;
  const int64_t storedRow = stored->BytesPerRow;
  const size_t pixelBytes = (size_t)stored->BytesPerPixel;
  std::vector<uint8_t> pixels;
  try {
    pixels.assign(stored->Data, stored->Data + storedRow * height);
  } catch (const std::bad_alloc &) {
    return YRES_NO_MEMORY;
  }
  // Orientations 5 to 8 store the picture's columns as rows.
  const bool transposed = orientation >= 5;
  YpPixelBuffer *shown;
  if (int rc = ImageIO_NewPixels(image, transposed ? height : width, transposed ? width : height,
                                 format.PixelType, format.Channels, format.ComponentType, &shown))
    return rc;
  const int64_t shownWidth = image->Width, shownHeight = image->Height;
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *from = pixels.data() + y * storedRow;
    for (int64_t x = 0; x < width; x++, from += pixelBytes) {
      int64_t tx, ty; // where stored pixel (x, y) is seen
      switch (orientation) {
      case 2: tx = width - 1 - x, ty = y; break;                      // mirrored
      case 3: tx = width - 1 - x, ty = height - 1 - y; break;         // upside down
      case 4: tx = x, ty = height - 1 - y; break;                     // mirrored upside down
      case 5: tx = y, ty = x; break;                                  // rows are columns
      case 6: tx = shownWidth - 1 - y, ty = x; break;                 // turned left
      case 7: tx = shownWidth - 1 - y, ty = shownHeight - 1 - x; break;
      default: tx = y, ty = shownHeight - 1 - x; break;               // 8: turned right
      }
      memcpy(ImageIO_Row(shown, ty) + tx * pixelBytes, from, pixelBytes);
    }
  }
  return YRES_SUCCESS;
}
