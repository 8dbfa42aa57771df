// The USD text reader.
#include "USDIO.h"

int32_t _USDA_LoadFromMemory(const char *, int64_t, YJsDoc *, const char *const *,
                             const USDProgress *)
{
  return 0;
}
