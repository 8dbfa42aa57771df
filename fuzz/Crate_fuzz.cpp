// Fuzzes the USD crate reader: whole files in memory through the reader of
// the header, the table of contents and the LZ4 token section.
#include <stdint.h>
#include <stdio.h>

#include "usdio/Crate.h"

// Diagnostics go to a closed stream while fuzzing.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  _USD_CrateRead(data, (int64_t)size);
  return 0;
}
