// Thread sets: worker pools with one record per thread, started and stopped
// by their owner, or running a job of N items while the caller polls progress.
#include "ycore/ThreadSet.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/SysInfo.h"
#include "ycore/Time.h"

// Threads started by all sets of the process; only shown in diagnostics.
static std::atomic<int64_t> _StartedThreads{0};

enum { _ProgressDelayMs = 333, _DefaultPollInterval = 16667 };

static YThread *_Record(YThreadSet *set, int64_t index)
{
  return (YThread *)((char *)set->Threads + index * set->ThreadStructSize);
}

// A new record size applies to the block already allocated: its capacity is
// counted again in records of the new size, so a later job with larger
// records grows the block instead of writing past it.
static void _SetRecordSize(YThreadSet *set, int32_t recordSize)
{
  if (set->Threads && set->ThreadStructSize > 0 && recordSize > 0 &&
      recordSize != set->ThreadStructSize)
    set->Threads_CountAllocated =
        set->Threads_CountAllocated * set->ThreadStructSize / recordSize;
  set->ThreadStructSize = recordSize;
}

// Joins every running thread; true when at least one was joined.
static int _JoinAll(YThreadSet *set)
{
  int joined = 0;
  for (int64_t i = 0; i < set->Threads_Count; ++i) {
    YThread *record = _Record(set, i);
    if (!record->Running)
      continue;
    int result = pthread_join(record->Thread, nullptr);
    if (result == EINVAL)
      printf(" %sEINVAL%s", YCodeRed, YCodeNormal);
    else if (result == ESRCH)
      printf(" %sESRCH%s", YCodeRed, YCodeNormal);
    else if (result == 0)
      joined = 1;
    record->Running = 0;
  }
  fflush(stdout);
  pthread_mutex_lock(&set->Mutex);
  set->NumOfRunning = 0;
  pthread_mutex_unlock(&set->Mutex);
  return joined;
}

void YThreadSet_Init(YThreadSet *set, int32_t recordSize, int force)
{
  if (!set)
    return;
  if (force || !set->Initialised) {
    pthread_mutex_init(&set->Mutex, nullptr);
    pthread_cond_init(&set->Cond, nullptr);
    set->Threads = nullptr;
    set->Threads_Count = 0;
    set->Threads_CountAllocated = 0;
    set->NumOfRunning = 0;
    set->Initialised = 1;
    set->ThreadStructSize = 0;
  }
  set->NumOfThreads = 0;
  _SetRecordSize(set, recordSize);
}

void YThreadSet1D_Init(YThreadSet1D *set)
{
  if (!set)
    return;
  memset(set, 0, sizeof(*set));
  pthread_mutex_init(&set->Set.Mutex, nullptr);
  pthread_cond_init(&set->Set.Cond, nullptr);
  pthread_mutex_init(&set->ProgressMutex, nullptr);
  set->Set.Initialised = 1;
  set->PollInterval = _DefaultPollInterval;
}

int32_t YThreads_Init(YThreadSet *set, int64_t count)
{
  if (!set || count < 0)
    return YRES_INVALID_PARAMETERS;
  if (set->ThreadStructSize < (int32_t)sizeof(YThread))
    return YRES_TOO_SMALL;
  if (set->Threads_CountAllocated < count) {
    size_t bytes = (size_t)count * (size_t)set->ThreadStructSize;
    void *block = realloc(set->Threads, bytes);
    if (!block)
      return YRES_NO_MEMORY;
    memset(block, 0, bytes);
    set->Threads = block;
    set->Threads_CountAllocated = count;
  }
  set->Threads_Count = count;
  for (int64_t i = 0; i < count; ++i) {
    YThread *record = _Record(set, i);
    record->ThreadSet = set;
    record->Index = (int32_t)i;
    record->Running = 0;
  }
  return set->ThreadStructSize;
}

// Starts the thread of record i running function(argument) and counts it
// as running; a thread that cannot be made is reported.
static void _StartOne(YThreadSet *set, int64_t i, YThreadFunc function, void *argument)
{
  YThread *record = _Record(set, i);
  pthread_mutex_lock(&set->Mutex);
  set->NumOfRunning++;
  pthread_mutex_unlock(&set->Mutex);
  int result = pthread_create(&record->Thread, nullptr, function, argument);
  if (result == 0) {
    record->Running = 1;
    _StartedThreads.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  printf("%s() %s:%d  %sthread_create() for thread %lld failed%s (after %lld threads were started "
         "globally), with %s%s%s\n",
         "YThreads_Start", Y_FILE_NAME, __LINE__, YCodeYellow, (long long)i, YCodeNormal,
         (long long)_StartedThreads.load(std::memory_order_relaxed), YCodeRed,
         YResult_ToString(Y_errnoToIOResult(result)), YCodeNormal);
  fflush(stdout);
  pthread_mutex_lock(&set->Mutex);
  set->NumOfRunning--;
  pthread_mutex_unlock(&set->Mutex);
}

int YThreads_Start(YThreadSet *set, YThreadFunc function)
{
  if (!set || !function || !set->Initialised)
    return YRES_INVALID_PARAMETERS;
  set->Run = 1;
  for (int64_t i = 0; i < set->Threads_Count; ++i)
    _StartOne(set, i, function, _Record(set, i));
  return 0;
}

int YThreads_Stop(YThreadSet *set)
{
  if (!set || !set->Initialised)
    return 0;
  pthread_mutex_lock(&set->Mutex);
  int wasRunning = set->Run;
  set->Run = 0;
  pthread_cond_broadcast(&set->Cond);
  pthread_mutex_unlock(&set->Mutex);
  return wasRunning;
}

int YThreads_StopAndWait(YThreadSet *set)
{
  if (!set || !set->Initialised)
    return 0;
  YThreads_Stop(set);
  return _JoinAll(set);
}

int YThreads_WaitForFinish(YThreadSet *set)
{
  if (!set || !set->Initialised)
    return 0;
  return _JoinAll(set);
}

void YThreadSet_Clear(YThreadSet *set)
{
  if (!set)
    return;
  if (set->Initialised)
    _JoinAll(set);
  free(set->Threads);
  set->Threads = nullptr;
  set->Threads_Count = 0;
  set->Threads_CountAllocated = 0;
}

void YThreadSet_FreeContents(YThreadSet *set)
{
  if (!set || !set->Initialised)
    return;
  YThreadSet_Clear(set);
  pthread_cond_destroy(&set->Cond);
  pthread_mutex_destroy(&set->Mutex);
  set->Initialised = 0;
}

void YThreadSet1D_FreeContents(YThreadSet1D *set)
{
  if (!set || !set->Set.Initialised)
    return;
  pthread_mutex_destroy(&set->ProgressMutex);
  YThreadSet_FreeContents(&set->Set);
}

// The progress display of one job: it opens only for a job that is still
// below half done after 333 ms, so short jobs show none.
struct _ProgressDisplay {
  YThreadSet1D *set;
  int64_t start;
  bool shown = false;

  void Poll(int64_t done)
  {
    const float fraction = set->NumOfItems > 0 ? (float)done / (float)set->NumOfItems : 0.0f;
    if (!shown) {
      if (Y_GetMilliseconds() - start > _ProgressDelayMs && fraction < 0.5f) {
        if (set->ProgressBegin)
          set->ProgressBegin(set->UserData, set->ProgressBeginArg);
        set->Progress(set->UserData, set->ProgressArg1, set->ProgressArg2, 0.0f);
        set->Progress(set->UserData, set->ProgressArg1, set->ProgressArg2, fraction);
        shown = true;
      }
    } else if (done % 2 == 0) {
      set->Progress(set->UserData, set->ProgressArg1, set->ProgressArg2, fraction);
    }
  }
};

// What the calling thread of a job waits on: its workers' ends. Shared
// with the workers, as the caller may stop waiting before they end.
struct _JobEnd {
  std::mutex Lock;
  std::condition_variable Ended;
  int64_t Running = 0;
};

// A worker of a job: the job's function on its record, then a signal that
// it has ended.
struct _JobWorker {
  YThreadFunc Function;
  void *Record;
  std::shared_ptr<_JobEnd> End;
};

static void *_JobWorkerMain(void *argument)
{
  std::unique_ptr<_JobWorker> worker((_JobWorker *)argument);
  worker->Function(worker->Record);
  std::lock_guard<std::mutex> lock(worker->End->Lock);
  if (--worker->End->Running == 0)
    worker->End->Ended.notify_all();
  return nullptr;
}

void _YThreadSet1D_Work(YThreadSet1D *set, YThreadFunc function,
                        void (*poll)(void *argument, int64_t done), void *argument)
{
  YThreadSet *threads = &set->Set;
  auto end = std::make_shared<_JobEnd>();
  threads->Run = 1;
  int64_t started = 0;
  for (int64_t i = 0; i < threads->Threads_Count; ++i) {
    _JobWorker *worker = new (std::nothrow) _JobWorker{function, _Record(threads, i), end};
    {
      // Counted before it starts: no worker can signal the end early.
      std::lock_guard<std::mutex> lock(end->Lock);
      end->Running++;
    }
    if (worker)
      _StartOne(threads, i, _JobWorkerMain, worker);
    if (_Record(threads, i)->Running) {
      started++;
      continue;
    }
    delete worker;
    std::lock_guard<std::mutex> lock(end->Lock);
    end->Running--;
  }
  // Should no thread start at all, the calling thread works off the job
  // itself rather than wait for workers that do not exist.
  if (started == 0 && threads->Threads_Count > 0)
    function(_Record(threads, 0));

  // The progress is polled at its interval until every item is claimed or
  // the last worker has ended, whichever comes first: a job never waits out
  // an interval after its work is done.
  if (!poll)
    return;
  const auto interval = std::chrono::microseconds(std::max<int64_t>(set->PollInterval, 1));
  std::unique_lock<std::mutex> lock(end->Lock);
  while (end->Running > 0) {
    lock.unlock();
    pthread_mutex_lock(&set->ProgressMutex);
    int64_t done = set->NumOfItemsDone;
    pthread_mutex_unlock(&set->ProgressMutex);
    if (done >= set->NumOfItems)
      return;
    poll(argument, done);
    lock.lock();
    end->Ended.wait_for(lock, interval, [&] { return end->Running == 0; });
  }
}

int YThreadSet_Run1D(YThreadSet1D *set, int64_t numOfItems, int32_t recordSize,
                     YThreadRecordFunc init, YThreadRecordFunc finish, YThreadFunc function)
{
  if (!set || !set->Set.Initialised || !function)
    return YRES_INVALID_PARAMETERS;
  if (recordSize < (int32_t)sizeof(YThread))
    return YRES_TOO_SMALL;
  _ProgressDisplay display{set, Y_GetMilliseconds()};
  set->NumOfItems = numOfItems;
  _SetRecordSize(&set->Set, recordSize);

  int64_t count = set->Set.NumOfThreads;
  if (count == 0) {
    Y_GetCPUInfo(nullptr, nullptr, &count);
  }
  if (count < 1)
    count = 1;
  int32_t made = YThreads_Init(&set->Set, count);
  if (made < 0)
    return made;

  set->NumOfItemsDone = 0;
  if (init)
    for (int64_t i = 0; i < count; ++i)
      init(_Record(&set->Set, i));
  void (*poll)(void *, int64_t) = nullptr;
  if (set->Progress)
    poll = [](void *shown, int64_t done) { ((_ProgressDisplay *)shown)->Poll(done); };
  _YThreadSet1D_Work(set, function, poll, &display);
  if (display.shown)
    set->Progress(set->UserData, nullptr, nullptr, 1.0f);

  _JoinAll(&set->Set);
  if (finish)
    for (int64_t i = 0; i < count; ++i)
      finish(_Record(&set->Set, i));
  if (display.shown)
    set->Progress(set->UserData, nullptr, nullptr, -1.0f);
  return 0;
}

int64_t YThreads_OptimalThreadCount(void)
{
  int64_t n = 1;
  Y_GetCPUInfo(nullptr, nullptr, &n);
  if (n < 1)
    n = 1;
  return n <= 16 ? n : 16 + (n - 16) / 8;
}
