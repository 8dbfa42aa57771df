// Reading the properties a selection peer wrote: MULTIPLE pairs, the size
// an INCR property announces and the chunks that follow it. Nothing the
// peer wrote is trusted: formats and counts are checked and the gathered
// value has a fixed ceiling.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "SelectionPrivate.h"

size_t _XySelectionItemSize(int32_t format)
{
  switch (format) {
  case 8:
    return 1;
  case 16:
    return 2;
  case 32:
    return sizeof(long);
  default:
    return 0;
  }
}

int64_t _XySelectionPairCount(int32_t format, uint64_t items)
{
  if (format != 32 || items % 2 || items / 2 > INT32_MAX)
    return -1;
  return (int64_t)(items / 2);
}

int64_t _XySelectionIncrSize(const void *data, uint64_t items, int32_t format)
{
  if (format != 32 || items == 0 || !data)
    return -1;
  long size = ((const long *)data)[items - 1];
  return size < 0 ? 0 : (int64_t)(unsigned long)size;
}

bool _XySelectionIncomingStart(XySelectionIncoming *in, uint64_t announced)
{
  uint64_t bytes = std::min(announced, XYSELECTION_INCR_HINT_LIMIT);
  in->Value = bytes ? (uint8_t *)malloc(bytes) : nullptr;
  in->Bytes = in->Value ? bytes : 0;
  in->Offset = 0;
  return !bytes || in->Value;
}

bool _XySelectionIncomingAppend(XySelectionIncoming *in, const void *data, uint64_t items,
                                int32_t format)
{
  size_t itemSize = _XySelectionItemSize(format);
  if (!itemSize || items > XYSELECTION_INCR_CEILING / itemSize)
    return false;
  uint64_t size = items * itemSize;
  if (size > XYSELECTION_INCR_CEILING - in->Offset)
    return false;
  if (in->Offset + size > in->Bytes) {
    uint64_t bytes = std::min(in->Offset + 2 * size, XYSELECTION_INCR_CEILING);
    auto *grown = (uint8_t *)realloc(in->Value, bytes);
    if (!grown)
      return false;
    in->Value = grown;
    in->Bytes = bytes;
  }
  if (size)
    memcpy(in->Value + in->Offset, data, size);
  in->Offset += size;
  return true;
}
