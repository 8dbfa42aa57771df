// Changes that must wait for the running computation: the component it
// computes and the jobs asked for it while it runs.
#include "LightProbePrivate.h"

#include <new>
#include <vector>

namespace {

struct _Job {
  LightProbeInfo *Component;
  LightProbeJobFunc Function;
  void *Data;
};

// The component being computed; there is at most one.
LightProbeInfo *_Computing = nullptr;
std::vector<_Job> _Waiting;

} // namespace

int _LightProbe_IsComputing(const LightProbeInfo *component)
{
  return component && component == _Computing;
}

int _LightProbe_WhenIdle(LightProbeInfo *component, LightProbeJobFunc job, void *data)
{
  if (!job)
    return 0;
  if (!_LightProbe_IsComputing(component)) {
    job(component, data);
    return 1;
  }
  try {
    _Waiting.push_back({component, job, data});
  } catch (const std::bad_alloc &) {
    return -60;
  }
  return 0;
}

namespace lightprobe {

// Marks the start of a computation of the component: it is held, so the
// scene does not free it while workers read it.
void GuardBegin(LightProbeInfo *lp)
{
  _Computing = lp;
  lp->Component.Header.RefCnt++;
}

// Runs the jobs that waited, oldest first, and those they ask for; the
// component counts as idle meanwhile.
void GuardRunWaiting()
{
  LightProbeInfo *computing = _Computing;
  _Computing = nullptr;
  for (size_t i = 0; i < _Waiting.size(); i++) {
    const _Job job = _Waiting[i];
    job.Function(job.Component, job.Data);
  }
  _Waiting.clear();
  _Computing = computing;
}

void GuardEnd(LightProbeInfo *lp)
{
  _Computing = nullptr;
  lp->Component.Header.RefCnt--;
}

} // namespace lightprobe
