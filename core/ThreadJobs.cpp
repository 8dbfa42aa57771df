// Jobs of N items on the thread set: workers claim chunks of items from the
// set's shared counter until all are taken.
#include "ycore/ThreadJobs.h"

#include <algorithm>
#include <new>

#include "ycore/SysInfo.h"
#include "ycore/ThreadSet.h"

namespace {

// The job the workers reach through the first field of their records.
struct _ChunkJob {
  YThreadSet1D Set;
  int64_t Chunk;
  const std::function<YThreadChunkFunc()> *MakeWork;
};

// A thread's callable from makeWork, or an empty one when there was no
// memory for it (makeWork threw std::bad_alloc, say while copying its state
// into the callable).
YThreadChunkFunc _MakeWork(const std::function<YThreadChunkFunc()> &makeWork)
{
  try {
    return makeWork();
  } catch (const std::bad_alloc &) {
    return {};
  }
}

void *_ChunkWorker(void *record)
{
  _ChunkJob *job = (_ChunkJob *)((YThread *)record)->ThreadSet;
  int64_t from, to;
  // The thread's callable is made before its first claim: a thread without
  // one leaves every item to the others.
  const YThreadChunkFunc work = _MakeWork(*job->MakeWork);
  if (work)
    while (_YThreadSet1D_Claim(&job->Set, job->Chunk, &from, &to))
      work(from, to);
  return nullptr;
}

} // namespace

bool _YThreadSet1D_Claim(YThreadSet1D *set, int64_t chunk, int64_t *from, int64_t *to)
{
  pthread_mutex_lock(&set->ProgressMutex);
  *from = set->NumOfItemsDone;
  *to = std::min(*from + chunk, set->NumOfItems);
  if (*from < *to)
    set->NumOfItemsDone = *to;
  pthread_mutex_unlock(&set->ProgressMutex);
  return *from < *to;
}

bool _YThreads_ForEachChunkByWorker(int64_t count, int64_t chunk,
                                    const std::function<YThreadChunkFunc()> &makeWork,
                                    int64_t threads)
{
  if (count <= 0)
    return true;
  chunk = std::max<int64_t>(chunk, 1);
  if (threads <= 0)
    Y_GetCPUInfo(nullptr, nullptr, &threads);
  threads = std::min(threads, (count + chunk - 1) / chunk);
  int64_t done = 0;
  if (threads >= 2) {
    _ChunkJob job{};
    YThreadSet1D_Init(&job.Set);
    job.Set.Set.NumOfThreads = threads;
    job.Chunk = chunk;
    job.MakeWork = &makeWork;
    // The set cannot start without its records: then nothing was claimed.
    if (YThreadSet_Run1D(&job.Set, count, (int32_t)sizeof(YThread), nullptr, nullptr,
                         _ChunkWorker) == 0)
      done = job.Set.NumOfItemsDone;
    YThreadSet1D_FreeContents(&job.Set);
  }
  if (done >= count)
    return true;
  const YThreadChunkFunc work = _MakeWork(makeWork);
  if (!work)
    return false;
  work(done, count);
  return true;
}

void _YThreads_ForEachChunk(int64_t count, int64_t chunk, const YThreadChunkFunc &work,
                            int64_t threads)
{
  _YThreads_ForEachChunkByWorker(
      count, chunk, [&] { return YThreadChunkFunc(std::ref(work)); }, threads);
}

void _YThreads_ForEach(int64_t count, const std::function<void(int64_t)> &work, int64_t threads)
{
  _YThreads_ForEachChunk(
      count, 1,
      [&](int64_t from, int64_t to) {
        for (int64_t i = from; i < to; i++)
          work(i);
      },
      threads);
}
