// Fuzzes the KTX module's loader through the image library's registry, then
// saves what it read and loads that again. The module's sources are built
// into this target (see CMakeLists.txt).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "yimage.h"

#include "../plugins/ktxio/KTX.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // The loader's diagnostics would only slow the run down.
  freopen("/dev/null", "w", stdout);
  Yp_Init();
  return Y_PluginInit(nullptr) == 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  YpImageFormat *format = YpImageFormat_ByName("KTX");
  YpImage *image = YpImage_New(0, 0, 0, 0, 0, 0);
  if (YpImage_LoadFromMemory(format, data, (int64_t)size, 0, image) == 0 &&
      YpImage_HasContent(image)) {
    void *saved = nullptr;
    int64_t savedSize = 0;
    if (YpImage_SaveToMemory(image, "fuzz.ktx", format, nullptr, &saved, &savedSize) == 0) {
      YpImage *again = YpImage_New(0, 0, 0, 0, 0, 0);
      YpImage_LoadFromMemory(format, saved, savedSize, 0, again);
      _Y_Delete(&again->Header);
    }
    free(saved);
  }
  _Y_Delete(&image->Header);
  return 0;
}
