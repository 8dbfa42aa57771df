// The computation's progress display, its Stop button and display syncs,
// all through the hooks the plug-in fills, and the row passes on the
// component's thread set that report through them.
#include "LightProbePrivate.h"

LightProbeHooks _LightProbe_Hooks = {nullptr, nullptr, nullptr, nullptr};

namespace lightprobe {

void Progress(LightProbeInfo *lp, bool stoppable, float fraction)
{
  if (_LightProbe_Hooks.ProgressSet)
    _LightProbe_Hooks.ProgressSet(stoppable ? _LightProbe_AbortCallback : nullptr,
                                  stoppable ? lp : nullptr, fraction);
}

void ProgressHide()
{
  if (_LightProbe_Hooks.ProgressSet)
    _LightProbe_Hooks.ProgressSet(nullptr, nullptr, -1.0f);
}

void Message(const char *message)
{
  if (_LightProbe_Hooks.ProgressMessage)
    _LightProbe_Hooks.ProgressMessage(message);
}

void Sync()
{
  if (_LightProbe_Hooks.Sync)
    _LightProbe_Hooks.Sync();
}

// The thread set's message callback: the pass's label.
static void _PassMessage(void *, void *message) { Message((const char *)message); }

int RunRows(LightProbeInfo *lp, const char *message, void *pass, int64_t rows, int32_t recordSize,
            YThreadRecordFunc init, YThreadRecordFunc finish, YThreadFunc worker)
{
  YThreadSet1D *set = &lp->ThreadSet;
  set->ProgressBegin = _PassMessage;
  set->ProgressBeginArg = (void *)message;
  set->Progress = _LightProbe_ProgressFunc;
  set->UserData = lp;
  set->ProgressArg1 = pass;
  set->ProgressArg2 = nullptr;
  return YThreadSet_Run1D(set, rows, recordSize, init, finish, worker);
}

} // namespace lightprobe

void _LightProbe_ProgressFunc(void *data, void *, void *, float fraction)
{
  lightprobe::Progress((LightProbeInfo *)data, fraction >= 0, fraction);
  lightprobe::Sync();
}

void _LightProbe_AbortCallback(void *component)
{
  if (component)
    ((LightProbeInfo *)component)->ComputeContinue = 0;
}
