// Resizing images, mirroring one image's buffer formats into another and
// copying all pixels between images. Rows are addressed at each buffer's own
// bytes per row throughout.
#include "yimage/Copy.h"
#include "ImageInternal.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <utility>
#include <vector>

namespace {

// Copies a buffer's description, not its pixels.
void _YpPixelBuffer_CopyTo(const YpPixelBuffer *source, YpPixelBuffer *destination)
{
  YObject &to = destination->Header;
  const YObject &from = source->Header;
  if (!(to.Flags & YOBJECT_NAME_BORROWED))
    free(to.Name);
  to.Name = nullptr;
  to.Flags &= (uint8_t)~YOBJECT_NAME_BORROWED;
  if (from.Name) {
    if (from.Flags & YOBJECT_NAME_BORROWED) {
      to.Name = from.Name;
      to.Flags |= YOBJECT_NAME_BORROWED;
    } else
      to.Name = YStrDup(from.Name);
  }
  if (source->Bands) {
    if (source->Flags & YpPIXELBUFFER_SHARED_BANDS)
      destination->Bands = source->Bands;
    else
      YDiagImplementMe();
  }
  destination->Flags = source->Flags & YpPIXELBUFFER_SHARED_BANDS;
  destination->Format = source->Format;
  destination->BytesPerPixel = source->BytesPerPixel;
  destination->BytesPerRow = source->BytesPerRow;
  destination->RowAlignment = source->RowAlignment;
}

// True (with the answer in rc) for a missing image, or an image copied onto
// itself, which has nothing to do.
bool _NothingToCopy(const YpImage *source, const YpImage *destination, int *rc)
{
  *rc = !source ? YRES_NO_DATA : !destination ? YRES_NO_DESTINATION : YRES_SUCCESS;
  return !source || !destination || source == destination;
}

bool _SameLayout(const YpPixelBuffer *a, const YpPixelBuffer *b)
{
  return YpPixelFormat_Equal(&a->Format, &b->Format) && a->BytesPerPixel == b->BytesPerPixel;
}

// Sizes a buffer for width x height: bytes per row, and owned memory when
// asked. False when the memory could not be had.
bool _SizeBuffer(YpPixelBuffer *b, int64_t width, int64_t height, bool allocate, bool zero)
{
  b->BytesPerRow = _YpRowBytes(width, b->BytesPerPixel, b->RowAlignment);
  if (b->BytesPerRow < 0) {
    b->BytesPerRow = 0;
    return !allocate;
  }
  if (!allocate)
    return true;
  bool failed;
  b->Data = _YpPixelsAlloc(b->BytesPerRow, height, zero, &failed);
  b->Flags &= (uint16_t)~YpPIXELBUFFER_NOT_OWNED;
  return !failed;
}

// The pixel memory of buffers about to be released, kept for new buffers of
// the same byte size: copying into an image of the same formats and size
// then writes into warm memory instead of fresh pages. What is left over is
// released with the pool.
struct _PixelPool {
  std::vector<std::pair<uint8_t *, int64_t>> blocks;

  explicit _PixelPool(YpImage *image)
  {
    for (YpPixelBuffer *b : _YpBuffers(image))
      if (b && b->Data && !(b->Flags & YpPIXELBUFFER_NOT_OWNED)) {
        blocks.emplace_back(b->Data, b->BytesPerRow * image->Height);
        b->Data = nullptr;
      }
  }
  ~_PixelPool()
  {
    for (auto &block : blocks)
      free(block.first);
  }
  // Sizes a buffer for width x height with owned pixel memory: a kept block
  // of its byte size when there is one. False when memory runs out.
  bool Give(YpPixelBuffer *b, int64_t width, int64_t height)
  {
    if (!_SizeBuffer(b, width, height, false, false))
      return false;
    for (auto &block : blocks)
      if (block.first && block.second == b->BytesPerRow * height) {
        b->Data = std::exchange(block.first, nullptr);
        b->Flags &= (uint16_t)~YpPIXELBUFFER_NOT_OWNED;
        return true;
      }
    return _SizeBuffer(b, width, height, true, false);
  }
};

} // namespace

int YpImage_Resize(YpImage *image, int64_t width, int64_t height, uint8_t zero)
{
  if (!image)
    return YRES_NO_DATA;
  if (width < 0 || height < 0)
    return YRES_INVALID_PARAMETERS;
  bool positive = width > 0 && height > 0;
  bool failed = false;
  if (width == image->Width && height == image->Height) {
    if (image->PixelBuffers_Count <= 0)
      return YRES_NOTHING_TO_DO;
    // Same size: only buffers without pixels change (they get memory).
    for (YpPixelBuffer *b : _YpBuffers(image))
      if (b && !(positive && b->Data))
        failed |= !_SizeBuffer(b, width, height, positive, zero);
    return failed ? YRES_NO_MEMORY : YRES_NOTHING_TO_DO;
  }
  for (YpPixelBuffer *b : _YpBuffers(image)) {
    if (!b)
      continue;
    if (positive || !(b->Flags & YpPIXELBUFFER_NOT_OWNED))
      _YpPixelBuffer_DropPixels(b);
    failed |= !_SizeBuffer(b, width, height, positive, zero);
  }
  image->Width = width;
  image->Height = height;
  return failed ? YRES_NO_MEMORY : YRES_SUCCESS;
}

int YpImage_CopyPixelBuffers(YpImage *source, YpImage *destination, uint8_t allocate,
                             uint8_t copyPixels)
{
  int rc;
  if (_NothingToCopy(source, destination, &rc))
    return rc;
  if (source->PixelBuffers_Count <= 0) {
    YpImage_FreePixelBuffers(destination);
    return YRES_SUCCESS;
  }
  // The destination's buffers wait in a pool (with the list's references)
  // for a source buffer of their format.
  std::span<YpPixelBuffer *> held = _YpBuffers(destination);
  std::vector<YpPixelBuffer *> pool(held.begin(), held.end());
  destination->PixelBuffers_Count = 0;
  bool samePixels = copyPixels && source->Width == destination->Width &&
                    source->Height == destination->Height;
  for (YpPixelBuffer *from : _YpBuffers(source)) {
    if (!from)
      continue;
    YpPixelBuffer *to = nullptr;
    for (YpPixelBuffer *&candidate : pool)
      if (candidate && _SameLayout(candidate, from)) {
        to = candidate;
        candidate = nullptr;
        break;
      }
    if (to) {
      bool placed = _YpImage_AppendBuffer(destination, to);
      _Y_Delete(&to->Header); // the pool's reference
      if (!placed) {
        rc = YRES_NO_MEMORY;
        break;
      }
    } else {
      to = (YpPixelBuffer *)YObject_New(&YpPixelBuffer_class);
      if (!to) {
        rc = YRES_NO_MEMORY;
        break;
      }
      _YpPixelBuffer_CopyTo(from, to);
      if (!_SizeBuffer(to, destination->Width, destination->Height, allocate, false))
        rc = YRES_NO_MEMORY;
      if (!_YpImage_AppendBuffer(destination, to)) {
        _Y_Delete(&to->Header);
        rc = YRES_NO_MEMORY;
        break;
      }
    }
    if (samePixels && to->Data && from->Data) {
      _YpPixelBuffer_CopyRows(to, from, source->Width, source->Height);
      to->ChangeCounter++;
    }
  }
  for (YpPixelBuffer *left : pool)
    if (left)
      _Y_Delete(&left->Header);
  return rc;
}

int YpImage_CopyPixels(YpImage *source, YpImage *destination)
{
  int rc;
  if (_NothingToCopy(source, destination, &rc))
    return rc;
  _PixelPool pool(destination);
  YpImage_FreePixelBuffers(destination);
  YpImage_Resize(destination, source->Width, source->Height, 0);
  for (YpPixelBuffer *from : _YpBuffers(source)) {
    if (!from)
      continue;
    // A later buffer of an earlier one's layout overwrites that copy.
    YpPixelBuffer *to = nullptr;
    for (YpPixelBuffer *b : _YpBuffers(destination))
      if (_SameLayout(b, from)) {
        to = b;
        break;
      }
    bool added = !to;
    if (added) {
      if (!(to = (YpPixelBuffer *)YObject_New(&YpPixelBuffer_class)))
        return YRES_NO_MEMORY;
      _YpPixelBuffer_CopyTo(from, to);
    }
    if (from->Data && !to->Data && !pool.Give(to, source->Width, source->Height)) {
      if (added)
        _Y_Delete(&to->Header);
      return YRES_NO_MEMORY;
    }
    if (added && !_YpImage_AppendBuffer(destination, to)) {
      _Y_Delete(&to->Header);
      return YRES_NO_MEMORY;
    }
    if (from->Data && to->Data) {
      _YpPixelBuffer_CopyRows(to, from, source->Width, source->Height);
      to->ChangeCounter++;
    }
  }
  return YRES_SUCCESS;
}
