// Fuzzes the whole load of USD crate files: the input as an open file through
// the scene module's load, which reads the header, the table of contents and
// the LZ4 token section.
#include "UsdLoad.h"

// Diagnostics go to a closed stream while fuzzing.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  UsdLoad_Run(data, size, USD_FILE_CRATE);
  return 0;
}
