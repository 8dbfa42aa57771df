// Rows of a large picture on worker threads: each worker claims the next
// chunk of rows from the thread set's shared counter until all are taken.
#include "ImageInternal.h"

#include "ycore/ThreadSet.h"

#include <pthread.h>

namespace {

struct _RowJob {
  YThreadSet1D Set;
  int64_t Chunk;
  const std::function<void(int64_t, int64_t)> *Work;
};

void *_RowWorker(void *record)
{
  _RowJob *job = (_RowJob *)((YThread *)record)->ThreadSet;
  YThreadSet1D *set = &job->Set;
  for (;;) {
    pthread_mutex_lock(&set->ProgressMutex);
    int64_t from = set->NumOfItemsDone, to = from + job->Chunk;
    if (to > set->NumOfItems)
      to = set->NumOfItems;
    set->NumOfItemsDone = to;
    pthread_mutex_unlock(&set->ProgressMutex);
    if (from >= to)
      return nullptr;
    (*job->Work)(from, to);
  }
}

} // namespace

void _YpRunRows(int64_t width, int64_t height, int64_t chunk,
                const std::function<void(int64_t from, int64_t to)> &work)
{
  if (height <= 0)
    return;
  if (width * height < _YpThreadedPixels || chunk >= height) {
    work(0, height);
    return;
  }
  _RowJob job{};
  job.Chunk = chunk > 0 ? chunk : 1;
  job.Work = &work;
  YThreadSet1D_Init(&job.Set);
  if (YThreadSet_Run1D(&job.Set, height, (int32_t)sizeof(YThread), nullptr, nullptr,
                       _RowWorker) < 0) {
    // No thread records could be made, so no row was claimed: all of them
    // here.
    job.Set.NumOfItems = height;
    job.Set.NumOfItemsDone = 0;
    YThread self{};
    self.ThreadSet = &job.Set.Set;
    _RowWorker(&self);
  }
  YThreadSet1D_FreeContents(&job.Set);
}
