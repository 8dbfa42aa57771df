// Quarter turns, counter-clockwise and clockwise, of every buffer of the
// geometric family into an image of exchanged width and height.
#include "yimage/Flip.h"
#include "Geometric.h"
#include "ImageInternal.h"

#include "yimage/Copy.h"

#include "ycore/Result.h"

#include <string.h>

#include <algorithm>

namespace {

// Source rows are walked in tiles of this many rows, so that the destination
// columns a tile writes stay in the cache.
constexpr int64_t _TileRows = 16;

// Turns one buffer of width x height. Counter-clockwise, source pixel (x, y)
// goes to destination (y, width - 1 - x); clockwise to (height - 1 - y, x).
void _TurnBuffer(bool clockwise, const YpPixelBuffer *from, YpPixelBuffer *to, int64_t width,
                 int64_t height)
{
  const uint8_t *source = from->Data;
  uint8_t *target = to->Data;
  int64_t sourceRow = from->BytesPerRow, targetRow = to->BytesPerRow;
  _YpWithPixelSize(from->BytesPerPixel, [&](auto size) {
    constexpr size_t N = decltype(size)::value;
    for (int64_t y0 = 0; y0 < height; y0 += _TileRows) {
      int64_t y1 = std::min(height, y0 + _TileRows);
      for (int64_t x = 0; x < width; x++) {
        uint8_t *row = target + (clockwise ? x : width - 1 - x) * targetRow;
        for (int64_t y = y0; y < y1; y++)
          memcpy(row + (clockwise ? height - 1 - y : y) * N, source + y * sourceRow + x * N, N);
      }
    }
  });
  to->ChangeCounter++;
}

int _Rotate(bool clockwise, YpImage *source, YpImage *destination)
{
  if (!source)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;
  int64_t width = source->Width, height = source->Height;
  if (width <= 0 || height <= 0) {
    YpImage_Resize(destination, std::max<int64_t>(height, 0), std::max<int64_t>(width, 0), 0);
    return YRES_SUCCESS;
  }
  if (source == destination) {
    // Pixels are read from the source while the destination is written: a
    // turn in place goes through a copy.
    YpImage *copy = YpImage_New(0, 0, 0, 0, 0, 0);
    if (!copy)
      return YRES_NO_MEMORY;
    int rc = YpImage_CopyPixelData(source, copy);
    if (rc == YRES_SUCCESS)
      rc = _Rotate(clockwise, copy, destination);
    _Y_Delete(&copy->Header);
    return rc;
  }
  for (const _YpGeometricFormat &format : _YpGeometricFormats()) {
    YpPixelBuffer *from = _YpGeometric_Source(source, format);
    if (!from)
      continue;
    YpPixelBuffer *to = _YpGeometric_Destination(destination, format, height, width);
    if (!to)
      return YRES_NO_MEMORY;
    _TurnBuffer(clockwise, from, to, width, height);
  }
  // Without a buffer of the family the destination still takes the turned size.
  YpImage_Resize(destination, height, width, 0);
  return YRES_SUCCESS;
}

} // namespace

int YpImage_RotateLeft90(YpImage *source, YpImage *destination)
{
  return _Rotate(false, source, destination);
}

int YpImage_RotateRight90(YpImage *source, YpImage *destination)
{
  return _Rotate(true, source, destination);
}
