// A test plug-in that links none of our libraries: it calls back into the
// host program's exported core names, which the dynamic linker binds at load.
#include "ycore/Object.h"
#include "ycore/Result.h"

extern "C" const char *ExportProbe_ResultText(int code)
{
  return YResult_ToString(code);
}

extern "C" void ExportProbe_Release(YObject *object)
{
  _Y_Delete(object);
}
