// A short job of a thread set with a progress display: how long after its
// workers are done it ends.
#include "ycore/ThreadSet.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

struct _Job {
  YThreadSet1D Set;
};

// Claims items of 100 microseconds each until all are taken.
void *_Worker(void *record)
{
  YThreadSet1D *set = (YThreadSet1D *)((YThread *)record)->ThreadSet;
  for (;;) {
    pthread_mutex_lock(&set->ProgressMutex);
    int64_t item = set->NumOfItemsDone++;
    pthread_mutex_unlock(&set->ProgressMutex);
    if (item >= set->NumOfItems)
      return nullptr;
    usleep(100);
  }
}

void _Progress(void *, void *, void *, float) {}

// 16 items on 4 threads: about 0.4 ms of work.
void BM_ShortJobWithProgress(benchmark::State &state)
{
  _Job job;
  YThreadSet1D_Init(&job.Set);
  job.Set.Progress = _Progress;
  job.Set.Set.NumOfThreads = 4;
  for (auto _ : state)
    YThreadSet_Run1D(&job.Set, 16, sizeof(YThread), nullptr, nullptr, _Worker);
  YThreadSet1D_FreeContents(&job.Set);
}
BENCHMARK(BM_ShortJobWithProgress)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
