// Running the items of an accelerator build on the core's thread set: each
// worker claims the next item under the set's progress mutex.
#ifndef YRENDER_ACCEL_ACCELTHREADS_H
#define YRENDER_ACCEL_ACCELTHREADS_H

#include "ycore/ThreadSet.h"

#include <stdint.h>

#include <functional>

namespace accel {

// Calls work(i) for every i in [0, count), on as many threads as the
// process may run on (on the calling thread alone when that is one or the
// set cannot start).
inline void ForEachOnThreads(int64_t count, const std::function<void(int64_t)> &work)
{
  struct Job {
    YThreadSet1D Set;             // first: the workers find the job through it
    const std::function<void(int64_t)> *Work;
  };
  if (count <= 0)
    return;
  if (count == 1 || YThreads_OptimalThreadCount() < 2) {
    for (int64_t i = 0; i < count; i++)
      work(i);
    return;
  }
  Job job;
  YThreadSet1D_Init(&job.Set);
  job.Work = &work;
  const auto worker = [](void *record) -> void * {
    Job *job = (Job *)((YThread *)record)->ThreadSet;
    YThreadSet1D *set = &job->Set;
    pthread_mutex_lock(&set->ProgressMutex);
    while (set->NumOfItemsDone < set->NumOfItems) {
      const int64_t i = set->NumOfItemsDone++;
      pthread_mutex_unlock(&set->ProgressMutex);
      (*job->Work)(i);
      pthread_mutex_lock(&set->ProgressMutex);
    }
    pthread_mutex_unlock(&set->ProgressMutex);
    return nullptr;
  };
  job.Set.NumOfItemsDone = 0;
  if (YThreadSet_Run1D(&job.Set, count, (int32_t)sizeof(YThread), nullptr, nullptr, worker) < 0)
    for (int64_t i = job.Set.NumOfItemsDone; i < count; i++)
      work(i);
  YThreadSet1D_FreeContents(&job.Set);
}

} // namespace accel

#endif
