// The save functions of the three module records.
#include "USDIO.h"

#include "ycore/Result.h"

int32_t _SceneSave(Y3dIOFile *, void *, int32_t)
{
  return YRES_NOT_IMPLEMENTED;
}

int32_t _HrcSave(Y3dIOFile *, void *, int32_t)
{
  return YRES_NOT_IMPLEMENTED;
}

int32_t _ModelSave(Y3dIOFile *, void *, int32_t)
{
  return YRES_NOT_IMPLEMENTED;
}
