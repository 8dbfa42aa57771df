// Jobs of N items: the calling thread and up to threads - 1 workers of a
// pool claim chunks of items from the job's counter until all are taken.
// The pool's workers are started when a job first needs them and stay
// parked between jobs, so a job costs a wake-up rather than starting and
// joining its threads; they are joined when the process exits.
#include "ycore/ThreadJobs.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "ycore/SysInfo.h"
#include "ycore/ThreadSet.h"

namespace {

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

// One job on the pool. Slots and Joined are guarded by the pool's lock.
struct _PoolJob {
  int64_t Count, Chunk;
  const std::function<YThreadChunkFunc()> *MakeWork;
  std::atomic<int64_t> Next{0};   // the first item not yet claimed
  int64_t Slots = 0;              // workers it may still take
  int64_t Joined = 0;             // workers at work on it
  std::condition_variable Left;   // a worker left it, or none may come

  _PoolJob(int64_t count, int64_t chunk, const std::function<YThreadChunkFunc()> *makeWork)
      : Count(count), Chunk(chunk), MakeWork(makeWork)
  {
  }

  bool Claim(int64_t *from, int64_t *to)
  {
    *from = Next.fetch_add(Chunk, std::memory_order_relaxed);
    *to = std::min(*from + Chunk, Count);
    return *from < Count;
  }
  bool AllClaimed() const { return Next.load(std::memory_order_relaxed) >= Count; }
  int64_t Claimed() const { return std::min(Next.load(std::memory_order_relaxed), Count); }

  // The work of one thread: its callable made before its first claim; a
  // thread without one leaves every item to the others. False then.
  bool Run()
  {
    const YThreadChunkFunc work = _MakeWork(*MakeWork);
    int64_t from, to;
    if (work)
      while (Claim(&from, &to))
        work(from, to);
    return (bool)work;
  }
};

struct _Pool {
  std::mutex Lock;
  std::condition_variable Wake;   // parked workers wait here for jobs
  std::deque<_PoolJob *> Pending; // jobs with slots left, oldest first
  std::condition_variable Arrived; // no worker is starting any more
  std::vector<pthread_t> Workers;
  int64_t Starting = 0;           // workers yet to reach their loop
  int64_t Idle = 0;               // workers parked
  bool Stopped = false;           // the process is exiting: no new jobs

  // Tells the callers waiting for workers that may never come (every
  // worker is busy or gone) to look again.
  void TellWaiting()
  {
    for (_PoolJob *job : Pending)
      job->Left.notify_all();
  }
};

std::atomic<_Pool *> _ThePool{nullptr};

void *_PoolWorker(void *argument)
{
  _Pool *pool = (_Pool *)argument;
  // Counted idle from its start (by _PoolPost), so that no caller takes a
  // worker that has yet to park for a busy one.
  std::unique_lock<std::mutex> lock(pool->Lock);
  // Past here the thread's start is over, runtime bookkeeping included: a
  // fork waits for this (see _PoolPrepareFork).
  if (--pool->Starting == 0)
    pool->Arrived.notify_all();
  for (;;) {
    pool->Wake.wait(lock, [&] { return pool->Stopped || !pool->Pending.empty(); });
    pool->Idle--;
    if (pool->Stopped) {
      pool->TellWaiting();
      return nullptr;
    }
    _PoolJob *job = pool->Pending.front();
    if (--job->Slots == 0)
      pool->Pending.pop_front();
    job->Joined++;
    if (pool->Idle == 0)
      pool->TellWaiting();
    lock.unlock();
    job->Run();
    lock.lock();
    // The job's caller may return as soon as it sees no worker left.
    if (--job->Joined == 0)
      job->Left.notify_all();
    pool->Idle++;
  }
}

// Around fork(): the pool's lock is held so that the child gets it in a
// known state; the child has none of the workers and starts its own.
//
// A worker just created may still be inside its thread's start, where the C
// library or a sanitizer runtime may hold locks of its own (a thread
// registry, an allocator's); a child forked then would inherit them held and
// hang at its first thread or allocation. So the fork waits until every
// worker has reached its loop, where it holds nothing but the pool's lock,
// or waits for it. The prepare handlers of the runtimes registered before
// this one run after it, so they take their locks only once the workers
// are past their start.
void _PoolPrepareFork()
{
  _Pool *pool = _ThePool.load(std::memory_order_acquire);
  if (!pool)
    return;
  std::unique_lock<std::mutex> lock(pool->Lock);
  pool->Arrived.wait(lock, [&] { return pool->Starting == 0; });
  lock.release();
}

void _PoolParentFork()
{
  if (_Pool *pool = _ThePool.load(std::memory_order_acquire))
    pool->Lock.unlock();
}

void _PoolChildFork()
{
  _Pool *pool = _ThePool.load(std::memory_order_acquire);
  if (!pool)
    return;
  // The parent's workers may have been parked on the condition variables:
  // they start anew rather than carry waiters that do not exist here.
  new (&pool->Wake) std::condition_variable();
  new (&pool->Arrived) std::condition_variable();
  pool->Pending.clear();
  pool->Workers.clear();
  pool->Starting = 0;
  pool->Idle = 0;
  pool->Lock.unlock();
}

_Pool *_PoolGet()
{
  _Pool *pool = _ThePool.load(std::memory_order_acquire);
  if (pool)
    return pool;
  static std::once_flag forkHandlers;
  std::call_once(forkHandlers,
                 [] { pthread_atfork(_PoolPrepareFork, _PoolParentFork, _PoolChildFork); });
  _Pool *fresh = new (std::nothrow) _Pool;
  if (!fresh)
    return nullptr;
  if (!_ThePool.compare_exchange_strong(pool, fresh, std::memory_order_acq_rel)) {
    delete fresh;
    return pool;
  }
  return fresh;
}

// Offers job to up to workers workers of the pool, starting those it lacks;
// false when no worker can take it (the pool is stopped, or no thread could
// be started).
bool _PoolPost(_PoolJob *job, int64_t workers)
{
  _Pool *pool = _PoolGet();
  if (!pool)
    return false;
  std::lock_guard<std::mutex> lock(pool->Lock);
  if (pool->Stopped)
    return false;
  while ((int64_t)pool->Workers.size() < workers) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, _PoolWorker, pool) != 0)
      break;
    pool->Workers.push_back(thread);
    pool->Starting++;
    pool->Idle++;
  }
  job->Slots = std::min(workers, (int64_t)pool->Workers.size());
  if (job->Slots == 0)
    return false;
  pool->Pending.push_back(job);
  for (int64_t i = 0; i < job->Slots; i++)
    pool->Wake.notify_one();
  return true;
}

// Takes a posted job back from the pool and waits until no worker is at it
// any more. A caller that could not work on the job itself first waits
// while workers may still come to it: until every item is claimed, or no
// worker is at it and none can come (its slots are taken, or every worker
// is busy elsewhere, say with the job this one runs inside).
void _PoolFinish(_PoolJob *job, bool callerWorked)
{
  _Pool *pool = _ThePool.load(std::memory_order_acquire);
  std::unique_lock<std::mutex> lock(pool->Lock);
  if (!callerWorked)
    job->Left.wait(lock, [&] {
      return job->AllClaimed() ||
             (job->Joined == 0 && (job->Slots == 0 || pool->Idle == 0 || pool->Stopped));
    });
  auto at = std::find(pool->Pending.begin(), pool->Pending.end(), job);
  if (at != pool->Pending.end())
    pool->Pending.erase(at);
  job->Slots = 0;
  job->Left.wait(lock, [&] { return job->Joined == 0; });
}

// Joins the pool's workers when the process exits; jobs after that run on
// their calling threads.
struct _PoolStopAtExit {
  ~_PoolStopAtExit()
  {
    _Pool *pool = _ThePool.load(std::memory_order_acquire);
    if (!pool)
      return;
    std::vector<pthread_t> workers;
    {
      std::lock_guard<std::mutex> lock(pool->Lock);
      pool->Stopped = true;
      pool->Wake.notify_all();
      pool->TellWaiting();
      workers.swap(pool->Workers);
    }
    for (pthread_t thread : workers)
      if (!pthread_equal(thread, pthread_self()))
        pthread_join(thread, nullptr);
  }
} _StopAtExit;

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
  if (threads >= 2) {
    _PoolJob job{count, chunk, &makeWork};
    if (_PoolPost(&job, threads - 1)) {
      const bool callerWorked = job.Run();
      _PoolFinish(&job, callerWorked);
      // A calling thread that works claims whatever it finds left.
      return job.AllClaimed();
    }
  }
  const YThreadChunkFunc work = _MakeWork(makeWork);
  if (!work)
    return false;
  work(0, count);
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
