// The USD text writer: a scene, a node with its branch, a node alone.
#include "USDIO.h"

#include "ycore/Result.h"

int32_t _USD_SceneSave(Y3dIOFile *, Y3dScene *)
{
  return YRES_NOT_IMPLEMENTED;
}

int32_t _USD_NodeHrcSave(FILE *, Y3dIOFile *, void *, Y3dNode *)
{
  return YRES_NOT_IMPLEMENTED;
}

int32_t _USD_NodeSave(FILE *, Y3dIOFile *, void *, Y3dNode *)
{
  return YRES_NOT_IMPLEMENTED;
}
