// Starting the toolkit once for the process and shutting it down when the
// last application is freed.
#include "Private.h"

namespace {

bool _Initialised = false;

} // namespace

void Xy_Init(void)
{
  XyProcessLock();
  if (_Initialised) {
    XyProcessUnlock();
    _XyEvents_Init();
    return;
  }
  _Initialised = true;
  XyProcessUnlock();
  _XyResourceManagerInitialize();
  _XyConvertInitialize();
  _XyEvents_Init();
  _XyTranslate_Init();
}

// The state Xy_Init set up is freed; the quarks and the sorted vocabulary
// stay, so a later application starts from a clean toolkit without them
// being made again.
void Xy_Free(void)
{
  _XyTimersFree();
  _XyTMGlobal_FreeContents();
  _XyMatchContexts_Free();
  _XyEvents_Free();
  XyProcessLock();
  _XyConverterTable_Free(_Xy_Process.GlobalConverterTable);
  _Xy_Process.GlobalConverterTable = nullptr;
  XyProcessUnlock();
}
