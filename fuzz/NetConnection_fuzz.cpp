// Fuzzes the "YNet" block reader the way an application's data event uses
// it: take every complete block out of the input, then wait for more.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "ycore/Net.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // The input arrives in chunks whose sizes the first byte chooses.
  size_t chunk = size ? (data[0] % 64) + 1 : 1;
  YnConnection c = {};
  std::vector<uint8_t> buffer(size + 1);
  c.InBuffer = buffer.data();
  c.InBufferSize = (int64_t)buffer.size();
  for (size_t at = size ? 1 : 0; at < size;) {
    size_t n = size - at < chunk ? size - at : chunk;
    memcpy(c.InBuffer + c.InFill, data + at, n);
    c.InFill += (int64_t)n;
    at += n;
    int r;
    while ((r = Yn_ConnectionReadYNetPacket(&c)) == 0) {
      int64_t used = c.ReadOffset + c.ExpectedSize;
      if (used > c.InFill)
        abort();
      memmove(c.InBuffer, c.InBuffer + used, (size_t)(c.InFill - used));
      c.InFill -= used;
      c.BlockState = YN_BLOCK_CLEAR;
      c.ReadOffset = c.ExpectedSize = 0;
    }
    if (r == -13 || r == -25)
      break;  // not a block stream, or a block too large: the connection goes
  }
  return 0;
}
