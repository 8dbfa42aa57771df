// Fuzzes ulum's LANDSAT 7 metadata reader: the input is written as the
// metadata file beside an image name and read back.
#include "IntensityTool.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static std::string dir;
  if (dir.empty()) {
    char pattern[] = "/tmp/landsat7-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
      abort();
    dir = pattern;
  }
  const std::string meta = dir + "/scene.met", image = dir + "/scene.tif";
  FILE *file = fopen(meta.c_str(), "wb");
  if (!file)
    abort();
  fwrite(data, 1, size, file);
  fclose(file);
  float record[LANDSAT7_FIELDS] = {};
  record[LANDSAT7_ELEVATION] = 90;
  if (LANDSAT7_ReadMetaFile(image.c_str(), record, 0) != 1)
    __builtin_trap();
  float offsets[8], gains[8];
  LANDSAT7_RadiometricCorrection(record, offsets, gains, 0, 300);
  unlink(meta.c_str());
  return 0;
}
