// Fuzzes the EXR reader of the image-file modules, and the writer with what
// it loads.
#include "ImageCodecFuzz.h"

#include "exrio/EXR.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  ImageCodecFuzz_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  ImageCodecFuzz_Run(data, size, ExrIO_Read, ExrIO_Write);
  return 0;
}
