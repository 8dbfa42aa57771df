// Pixel memory: large blocks on huge pages, and the last large block let go
// kept for the next one of about its size. A fresh block costs the kernel a
// cleared page for every page first written, which for a conversion into a
// new image costs about as much as the conversion itself; a kept block's
// pages are already there.
#include "ImageInternal.h"

#include "ycore/Memory.h"

#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

namespace {

// The most memory kept back while nothing uses it.
constexpr size_t _MaxKept = (size_t)1 << 30;

std::mutex _KeptLock;
void *_Kept = nullptr;
size_t _KeptSize = 0;

// The kept block when it holds size bytes and no more than twice that; null
// otherwise.
void *_TakeKept(size_t size)
{
  std::lock_guard<std::mutex> lock(_KeptLock);
  if (!_Kept || _KeptSize < size || _KeptSize / 2 > size)
    return nullptr;
  void *block = _Kept;
  _Kept = nullptr;
  _KeptSize = 0;
  return block;
}

} // namespace

uint8_t *_YpPixelsAlloc(int64_t rowBytes, int64_t height, bool zero, bool *failed)
{
  int64_t size;
  *failed = false;
  if (rowBytes < 0 || height < 0 || __builtin_mul_overflow(rowBytes, height, &size) ||
      (uint64_t)size > PTRDIFF_MAX) {
    *failed = true;
    return nullptr;
  }
  if (size == 0)
    return nullptr;
  if ((size_t)size >= Y_LARGE_BLOCK)
    if (void *block = _TakeKept((size_t)size)) {
      if (zero)
        memset(block, 0, (size_t)size);
      return (uint8_t *)block;
    }
  uint8_t *data = (uint8_t *)_Y_MallocLarge((size_t)size, zero);
  *failed = data == nullptr;
  return data;
}

void _YpPixelsFree(void *data)
{
  if (!data)
    return;
  size_t size = malloc_usable_size(data);
  if (size < Y_LARGE_BLOCK || size > _MaxKept) {
    free(data);
    return;
  }
  void *before;
  {
    std::lock_guard<std::mutex> lock(_KeptLock);
    before = _Kept;
    _Kept = data;
    _KeptSize = size;
  }
  free(before);
}

void _YpPixelsRelease()
{
  std::lock_guard<std::mutex> lock(_KeptLock);
  free(_Kept);
  _Kept = nullptr;
  _KeptSize = 0;
}
