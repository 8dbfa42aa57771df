// Fuzzes ulum's LANDSAT 7 metadata reader: the input is written as the
// metadata file beside an image name and read back.
#include "FuzzFile.h"
#include "IntensityTool.h"

#include <stdlib.h>

namespace {

FuzzFile meta("scene.met");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (!meta.Write(data, size))
    abort();
  const std::string image = meta.dir + "/scene.tif";
  float record[LANDSAT7_FIELDS] = {};
  record[LANDSAT7_ELEVATION] = 90;
  if (LANDSAT7_ReadMetaFile(image.c_str(), record, 0) != 1)
    __builtin_trap();
  float offsets[8], gains[8];
  LANDSAT7_RadiometricCorrection(record, offsets, gains, 0, 300);
  return 0;
}
