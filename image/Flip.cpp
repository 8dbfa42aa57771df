// Mirroring left to right and flipping top to bottom, for every buffer of the
// geometric family; the family's table and destination preparation, shared
// with the quarter turns.
#include "yimage/Flip.h"
#include "Geometric.h"
#include "ImageInternal.h"

#include "yimage/Copy.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace {

// Reverses the column or row order of an image, moving each pixel as an opaque block of bytes, so
// component types need no code of their own. Both public calls go through _FlipAll, which walks
// the table and, for each format the source holds, prepares the destination buffer and passes the
// pair to _Turn. Source and destination may be the same image, in which case pixels or rows are
// swapped in place. A failure ends the walk, leaving the formats before it already turned.
constexpr int32_t _U8 = YRESTYPE_UINT8, _I16 = YRESTYPE_INT16, _U16 = YRESTYPE_UINT16,
                  _F32 = YRESTYPE_FLOAT32;

// Each byte size has to be one that _YpWithPixelSize handles, since for another size it calls
// nothing and no pixel would move. The 8-bit RGB entry asks for 4 channels explicitly, hence 4
// bytes per pixel.
constexpr std::array<_YpGeometricFormat, 18> _Family{{
    {YpPIXEL_GRAY, 0, _U8, 1},         {YpPIXEL_GRAYA, 0, _U8, 2},
    {YpPIXEL_GRAY, 0, _U16, 2},        {YpPIXEL_GRAY, 0, _I16, 2},
    {YpPIXEL_GRAYA, 0, _U16, 4},       {YpPIXEL_GRAYA, 0, _I16, 4},
    {YpPIXEL_GRAY, 0, _F32, 4},        {YpPIXEL_GRAYA, 0, _F32, 8},
    {YpPIXEL_COLORINDEX, 0, _U8, 1},   {YpPIXEL_COLORINDEX, 0, _U16, 2},
    {YpPIXEL_RGB, 4, _U8, 4},          {YpPIXEL_RGBA, 0, _U8, 4},
    {YpPIXEL_RGB, 0, _U16, 6},         {YpPIXEL_RGB, 0, _I16, 6},
    {YpPIXEL_RGBA, 0, _U16, 8},        {YpPIXEL_RGBA, 0, _I16, 8},
    {YpPIXEL_RGB, 0, _F32, 12},        {YpPIXEL_RGBA, 0, _F32, 16},
}};

enum class Direction { Mirror, Flip };

// Mirrors or flips one buffer of width x height into another (the same
// buffer when working in place).
// *failed is set when the scratch row of an in-place flip cannot be had.
void _Turn(Direction direction, const YpPixelBuffer *from, YpPixelBuffer *to, int64_t width,
           int64_t height, bool *failed)
{
  const uint8_t *source = from->Data;
  uint8_t *target = to->Data;
  int64_t sourceRow = from->BytesPerRow, targetRow = to->BytesPerRow;
  bool inPlace = from == to;
  _YpWithPixelSize(from->BytesPerPixel, [&](auto size) {
    constexpr size_t N = decltype(size)::value;
    if (direction == Direction::Flip) {
      size_t rowBytes = (size_t)width * N;
      if (!inPlace) {
        for (int64_t y = 0; y < height; y++)
          memcpy(target + y * targetRow, source + (height - 1 - y) * sourceRow, rowBytes);
        // Leaves only the lambda, so the change counter at the end of _Turn still goes up.
        return;
      }
      // Rows y and height - 1 - y change places through one scratch row.
      std::vector<uint8_t> scratch;
      // The lambda returns nothing, so running out of memory is reported through the flag, which
      // _FlipAll turns into YRES_NO_MEMORY. No row has moved by then.
      try {
        scratch.resize(rowBytes);
      } catch (const std::bad_alloc &) {
        *failed = true;
        return;
      }
      // Stops at half the height, as going on would swap the rows back. With height 5, rows 0 and
      // 4 then 1 and 3 change places, and row 2 stays.
      for (int64_t y = 0; y < height / 2; y++) {
        uint8_t *a = target + y * targetRow, *b = target + (height - 1 - y) * targetRow;
        memcpy(scratch.data(), a, rowBytes);
        memcpy(a, b, rowBytes);
        memcpy(b, scratch.data(), rowBytes);
      }
      return;
    }
    for (int64_t y = 0; y < height; y++) {
      const uint8_t *s = source + y * sourceRow;
      uint8_t *t = target + y * targetRow;
      if (inPlace) {
        // The two indices meet in the middle: at width 5, columns 0 and 4, then 1 and 3 are
        // swapped, and column 2 is left alone.
        for (int64_t x = 0, r = width - 1; x < r; x++, r--) {
          uint8_t pixel[N];
          memcpy(pixel, t + x * N, N);
          memcpy(t + x * N, t + r * N, N);
          memcpy(t + r * N, pixel, N);
        }
      } else {
        for (int64_t x = 0; x < width; x++)
          memcpy(t + x * N, s + (width - 1 - x) * N, N);
      }
    }
  });
  to->ChangeCounter++;
}

int _FlipAll(Direction direction, YpImage *source, YpImage *destination)
{
  if (!source)
    return YRES_NO_DATA;
  // The dimension whose order is reversed; the other one only repeats the work.
  int64_t across = direction == Direction::Mirror ? source->Width : source->Height;
  int64_t along = direction == Direction::Mirror ? source->Height : source->Width;
  // A single column or row is its own mirror image. This returns before the destination is looked
  // at, so nothing is copied into it.
  if (across < 2)
    return YRES_NOTHING_TO_DO;
  if (along <= 0)
    return YRES_SUCCESS;
  if (!destination)
    return YRES_NO_DESTINATION;
  for (const _YpGeometricFormat &format : _Family) {
    YpPixelBuffer *from = _YpGeometric_Source(source, format);
    if (!from)
      continue;
    YpPixelBuffer *to =
        _YpGeometric_Destination(destination, format, source->Width, source->Height);
    if (!to)
      return YRES_NO_MEMORY;
    bool failed = false;
    _Turn(direction, from, to, source->Width, source->Height, &failed);
    if (failed)
      return YRES_NO_MEMORY;
  }
  // Also reached when the source has no buffer of the family; the destination is then untouched.
  return YRES_SUCCESS;
}

} // namespace

std::span<const _YpGeometricFormat> _YpGeometricFormats()
{
  return _Family;
}

YpPixelBuffer *_YpGeometric_Source(YpImage *source, const _YpGeometricFormat &format)
{
  // The size check matters because _Turn steps through rows by this pixel size.
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(source, format.pixelType, format.channels,
                                                 format.componentType, 0, nullptr);
  // A buffer without pixel memory has nothing to move.
  return b && b->Data && b->BytesPerPixel == format.bytesPerPixel ? b : nullptr;
}

YpPixelBuffer *_YpGeometric_Destination(YpImage *destination, const _YpGeometricFormat &format,
                                        int64_t width, int64_t height)
{
  YpImage_PixelBufferAdd(destination, format.pixelType, format.channels, format.componentType,
                         YpCREATE_REUSE, nullptr);
  YpImage_Resize(destination, width, height, 0);
  // Looked up only after the resize, which can replace pixel memory. The results of adding and
  // resizing are not tested; the checks below judge the buffer itself.
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(destination, format.pixelType, format.channels,
                                                 format.componentType, 0, nullptr);
  // Rows may be longer than their pixels but not shorter: 10 pixels of 4 bytes need at least 40.
  bool usable = b && b->Data && b->BytesPerPixel == format.bytesPerPixel &&
                b->BytesPerRow >= width * format.bytesPerPixel && destination->Width == width &&
                destination->Height == height;
  return usable ? b : nullptr;
}

int YpImage_FlipH(YpImage *source, YpImage *destination)
{
  return _FlipAll(Direction::Mirror, source, destination);
}

int YpImage_FlipV(YpImage *source, YpImage *destination)
{
  return _FlipAll(Direction::Flip, source, destination);
}
