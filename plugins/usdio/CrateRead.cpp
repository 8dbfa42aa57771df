// The crate reader: files whose probe found the crate magic.
#include "USDIO.h"

#include "ycore/Result.h"

int32_t _USD_CrateLoad(Y3dIOFile *, void *)
{
  return YRES_NOT_IMPLEMENTED;
}
