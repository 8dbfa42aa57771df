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
  // Where stored pixel (0, 0) lands in the shown picture, and how far a
  // step along a stored row (x) and down a stored column (y) moves there.
  const int64_t row = shown->BytesPerRow, px = (int64_t)pixelBytes;
  int64_t start, alongX, alongY;
  switch (orientation) {
  case 2: start = (width - 1) * px, alongX = -px, alongY = row; break;                        // mirrored
  case 3: start = (height - 1) * row + (width - 1) * px, alongX = -px, alongY = -row; break; // upside down
  case 4: start = (height - 1) * row, alongX = px, alongY = -row; break;   // mirrored upside down
  case 5: start = 0, alongX = row, alongY = px; break;                     // rows are columns
  case 6: start = (height - 1) * px, alongX = row, alongY = -px; break;    // turned left
  case 7: start = (width - 1) * row + (height - 1) * px, alongX = -row, alongY = -px; break;
  default: start = (width - 1) * row, alongX = -row, alongY = px; break;   // 8: turned right
  }
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *from = pixels.data() + y * storedRow;
    int64_t at = start + y * alongY;
    for (int64_t x = 0; x < width; x++, from += pixelBytes, at += alongX)
      memcpy(shown->Data + at, from, pixelBytes);
  }
  return YRES_SUCCESS;
}
