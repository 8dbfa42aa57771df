// The selection property readers on arbitrary peer data: the first byte
// picks the format, the rest is a MULTIPLE property and then INCR chunks
// (each a length byte and its items).
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "../toolkit/SelectionPrivate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;
  static const int32_t formats[4] = {8, 16, 32, 7};
  int32_t format = formats[data[0] & 3];
  data++, size--;
  size_t itemSize = _XySelectionItemSize(format);
  if (itemSize) {
    std::vector<uint8_t> items(data, data + size - size % itemSize);
    uint64_t count = items.size() / itemSize;
    int64_t pairs = _XySelectionPairCount(format, count);
    if (pairs >= 0) {
      auto *p = (const unsigned long *)items.data();
      volatile unsigned long sum = 0;
      for (int64_t i = 0; i < pairs; i++)
        sum = sum + p[2 * i] + p[2 * i + 1];
    }
    _XySelectionIncrSize(items.data(), count, format);
  }
  XySelectionIncoming in = {};
  uint64_t announced = 0;
  if (size >= 8)
    memcpy(&announced, data, 8);
  if (!_XySelectionIncomingStart(&in, announced))
    return 0;
  size_t at = 0;
  while (at < size) {
    uint8_t n = data[at++];
    size_t bytes = itemSize ? (size_t)n * itemSize : n;
    if (bytes > size - at)
      break;
    std::vector<uint8_t> chunk(data + at, data + at + bytes);
    _XySelectionIncomingAppend(&in, chunk.data(), n, format);
    at += bytes;
  }
  free(in.Value);
  return 0;
}
