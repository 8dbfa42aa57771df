// Fuzzes the JPEG reader of the image-file modules, and the writer with what
// it loads.
#include "ImageCodecFuzz.h"

#include "jpegio/JPEG.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  ImageCodecFuzz_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  ImageCodecFuzz_Run(data, size, JpegIO_Read, JpegIO_Write);
  return 0;
}
