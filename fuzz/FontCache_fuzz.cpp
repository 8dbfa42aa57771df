// Fuzzes the font cache reader: the input is the contents of a cache file,
// read into the font catalogue, which is freed again.
#include <stdint.h>

#include "xy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  _XyFont_CacheRead((const char *)data, (int64_t)size);
  XyFont_Exit();
  return 0;
}
