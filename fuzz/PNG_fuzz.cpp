// Fuzzes the PNG reader of the image-file modules, and the writer with what
// it loads.
#include "ImageCodecFuzz.h"

#include "pngio/PNG.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  ImageCodecFuzz_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  ImageCodecFuzz_Run(data, size, PngIO_Read, PngIO_Write);
  return 0;
}
