#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ycore.h"

namespace threadset_test {

namespace {

// A job record: the set first, the job's fields after it.
struct Job {
  YThreadSet1D set;
  std::vector<std::atomic<int>> *hits;
  int64_t blockFrom;             // workers wait once they claim this item
  std::mutex *mutex;
  std::condition_variable *cv;
  bool *released;
  bool untilDeadline;            // or wait until the deadline instead
  std::chrono::steady_clock::time_point deadline;
};

struct Worker {
  YThread header;
  int64_t items;
  int inits, finishes;
  char padding[200];             // records larger than the header
};

std::atomic<int> workerCalls{0};

// Claims items one at a time from the shared counter.
void *_Work(void *record)
{
  Worker *worker = (Worker *)record;
  Job *job = (Job *)worker->header.ThreadSet;
  workerCalls++;
  for (;;) {
    pthread_mutex_lock(&job->set.ProgressMutex);
    int64_t item = job->set.NumOfItemsDone;
    if (item < job->set.NumOfItems)
      job->set.NumOfItemsDone++;
    pthread_mutex_unlock(&job->set.ProgressMutex);
    if (item >= job->set.NumOfItems)
      break;
    if (item >= job->blockFrom) {
      std::unique_lock<std::mutex> lock(*job->mutex);
      if (job->untilDeadline)
        job->cv->wait_until(lock, job->deadline);
      else
        job->cv->wait_for(lock, std::chrono::seconds(20), [&] { return *job->released; });
    }
    (*job->hits)[item]++;
    worker->items++;
  }
  return nullptr;
}

void _Init(void *record) { ((Worker *)record)->inits++; }
void _Finish(void *record) { ((Worker *)record)->finishes++; }

class ThreadSetTest : public testing::Test {
public:
  Job job{};
  std::vector<std::atomic<int>> hits;
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;

  void SetUp() override
  {
    YThreadSet1D_Init(&job.set);
    job.mutex = &mutex;
    job.cv = &cv;
    job.released = &released;
    job.blockFrom = INT64_MAX;
    workerCalls = 0;
  }
  void TearDown() override { YThreadSet1D_FreeContents(&job.set); }

  int Run(int64_t items)
  {
    hits = std::vector<std::atomic<int>>(items > 0 ? items : 0);
    job.hits = &hits;
    return YThreadSet_Run1D(&job.set, items, sizeof(Worker), _Init, _Finish, _Work);
  }
  Worker *Record(int64_t i) { return (Worker *)((char *)job.set.Set.Threads + i * sizeof(Worker)); }
};

// What the progress callbacks saw, in order.
struct ProgressLog {
  std::vector<std::string> events;
  ThreadSetTest *test;
};

void _Begin(void *user, void *)
{
  ((ProgressLog *)user)->events.push_back("begin");
}

void _Progress(void *user, void *, void *, float fraction)
{
  ProgressLog *log = (ProgressLog *)user;
  char text[32];
  snprintf(text, sizeof text, "%.2f", fraction);
  log->events.push_back(text);
}

} // namespace

TEST_F(ThreadSetTest, EveryItemClaimedOnce)
{
  ASSERT_EQ(Run(1000), 0);
  int64_t total = 0;
  for (int64_t i = 0; i < job.set.Set.Threads_Count; ++i) {
    EXPECT_EQ(Record(i)->header.Index, i);
    EXPECT_EQ(Record(i)->header.ThreadSet, &job.set.Set);
    EXPECT_FALSE(Record(i)->header.Running);
    EXPECT_EQ(Record(i)->inits, 1);
    EXPECT_EQ(Record(i)->finishes, 1);
    total += Record(i)->items;
  }
  EXPECT_EQ(total, 1000);
  for (auto &h : hits)
    EXPECT_EQ(h, 1);
  EXPECT_EQ(job.set.NumOfItemsDone, 1000);
  EXPECT_EQ(job.set.Set.NumOfRunning, 0);
}

TEST_F(ThreadSetTest, ThreadCountIsHonoured)
{
  job.set.Set.NumOfThreads = 3;
  ASSERT_EQ(Run(10), 0);
  EXPECT_EQ(job.set.Set.Threads_Count, 3);
  EXPECT_EQ(workerCalls, 3);

  job.set.Set.NumOfThreads = 0;
  workerCalls = 0;
  ASSERT_EQ(Run(10), 0);
  int64_t cpus = 0;
  Y_GetCPUInfo(nullptr, nullptr, &cpus);
  EXPECT_EQ(job.set.Set.Threads_Count, cpus);
  EXPECT_EQ(workerCalls, cpus);
}

// A second job with larger records on the same set must not write past the
// block the first job allocated.
TEST_F(ThreadSetTest, LargerRecordsGrowTheBlock)
{
  job.set.Set.NumOfThreads = 4;
  ASSERT_EQ(YThreadSet_Run1D(&job.set, 0, sizeof(YThread), nullptr, nullptr, _Work), 0);
  ASSERT_EQ(Run(100), 0);
  int64_t total = 0;
  for (int64_t i = 0; i < 4; ++i)
    total += Record(i)->items;
  EXPECT_EQ(total, 100);
}

TEST_F(ThreadSetTest, BadArguments)
{
  EXPECT_EQ(YThreadSet_Run1D(nullptr, 1, sizeof(Worker), nullptr, nullptr, _Work), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(YThreadSet_Run1D(&job.set, 1, sizeof(Worker), nullptr, nullptr, nullptr), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(YThreadSet_Run1D(&job.set, 1, 4, nullptr, nullptr, _Work), YRES_TOO_SMALL);
}

TEST_F(ThreadSetTest, EmptyOrShortJobShowsNoProgress)
{
  ProgressLog log{{}, this};
  job.set.ProgressBegin = _Begin;
  job.set.Progress = _Progress;
  job.set.UserData = &log;
  ASSERT_EQ(Run(0), 0);
  EXPECT_GT(workerCalls, 0);
  ASSERT_EQ(Run(1000), 0);
  EXPECT_TRUE(log.events.empty());
}

// A job still below half done after 333 ms opens the display: begin, 0 and
// the fraction, later fractions, 1.0 while the workers still run, and -1.0
// after the finish calls.
TEST_F(ThreadSetTest, SlowJobShowsProgress)
{
  struct Log : ProgressLog {
    std::atomic<bool> completeSeen{false};
  } log;
  log.test = this;
  job.set.Set.NumOfThreads = 2;
  job.blockFrom = 0;
  job.set.ProgressBegin = _Begin;
  job.set.UserData = &log;
  job.set.Progress = [](void *user, void *a1, void *a2, float fraction) {
    Log *log = (Log *)user;
    _Progress(user, a1, a2, fraction);
    // The display is open: let the workers go on.
    {
      std::lock_guard<std::mutex> lock(log->test->mutex);
      log->test->released = true;
    }
    log->test->cv.notify_all();
    if (fraction == 1.0f) {
      // No worker has been joined yet: each still has its record running.
      for (int64_t i = 0; i < 2; ++i)
        if (log->test->Record(i)->header.Running)
          log->completeSeen = true;
    }
  };
  ASSERT_EQ(Run(100), 0);

  ASSERT_GE(log.events.size(), 5u);
  EXPECT_EQ(log.events[0], "begin");
  EXPECT_EQ(log.events[1], "0.00");
  EXPECT_LE(atof(log.events[2].c_str()), 0.02) << log.events[2];   // one item per worker
  EXPECT_EQ(log.events[log.events.size() - 2], "1.00");
  EXPECT_EQ(log.events.back(), "-1.00");
  for (size_t i = 3; i + 2 < log.events.size(); ++i)
    EXPECT_LT(atof(log.events[i].c_str()), 1.0);
  EXPECT_TRUE(log.completeSeen);
  EXPECT_EQ(Record(0)->finishes + Record(1)->finishes, 2);
}

// At 60 % after 333 ms the job is nearly done: no display.
TEST_F(ThreadSetTest, JobPastHalfShowsNoProgress)
{
  ProgressLog log{{}, this};
  job.set.Set.NumOfThreads = 2;
  job.blockFrom = 60;   // both workers hold one item each from 60 on
  job.untilDeadline = true;
  job.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(450);
  job.set.ProgressBegin = _Begin;
  job.set.Progress = _Progress;
  job.set.UserData = &log;
  ASSERT_EQ(Run(100), 0);
  EXPECT_TRUE(log.events.empty());
}

namespace {

struct OwnedWorker {
  YThread header;
  int woke;
};

// Waits for the owner to clear the run flag.
void *_WaitForStop(void *record)
{
  OwnedWorker *worker = (OwnedWorker *)record;
  YThreadSet *set = worker->header.ThreadSet;
  pthread_mutex_lock(&set->Mutex);
  while (set->Run)
    pthread_cond_wait(&set->Cond, &set->Mutex);
  pthread_mutex_unlock(&set->Mutex);
  worker->woke = 1;
  return nullptr;
}

void *_Return(void *record)
{
  ((OwnedWorker *)record)->woke = 2;
  return nullptr;
}

} // namespace

TEST(OwnedThreadSet, StartStopAndWait)
{
  YThreadSet set{};
  YThreadSet_Init(&set, sizeof(OwnedWorker), 0);
  EXPECT_EQ(YThreads_Stop(&set), 0);   // never started
  EXPECT_EQ(YThreads_WaitForFinish(&set), 0);

  ASSERT_EQ(YThreads_Init(&set, 3), (int32_t)sizeof(OwnedWorker));
  ASSERT_EQ(YThreads_Start(&set, _WaitForStop), 0);
  EXPECT_EQ(set.Run, 1);
  EXPECT_TRUE(YThreads_StopAndWait(&set));
  EXPECT_EQ(set.NumOfRunning, 0);
  for (int i = 0; i < 3; ++i) {
    OwnedWorker *w = (OwnedWorker *)set.Threads + i;
    EXPECT_EQ(w->woke, 1);
    EXPECT_FALSE(w->header.Running);
  }
  EXPECT_FALSE(YThreads_StopAndWait(&set));   // nothing left to join

  ASSERT_EQ(YThreads_Init(&set, 2), (int32_t)sizeof(OwnedWorker));
  ASSERT_EQ(YThreads_Start(&set, _Return), 0);
  EXPECT_TRUE(YThreads_WaitForFinish(&set));
  EXPECT_EQ(set.Run, 1);                      // waiting leaves the flag
  EXPECT_EQ(((OwnedWorker *)set.Threads)[1].woke, 2);
  EXPECT_EQ(YThreads_Stop(&set), 1);

  YThreadSet_FreeContents(&set);
  EXPECT_EQ(set.Threads, nullptr);
  EXPECT_EQ(set.Initialised, 0);
}

TEST(OwnedThreadSet, RecordsSmallerThanTheHeaderAreRefused)
{
  YThreadSet set{};
  YThreadSet_Init(&set, 4, 0);
  EXPECT_EQ(YThreads_Init(&set, 2), YRES_TOO_SMALL);
  YThreadSet_FreeContents(&set);
}

TEST(OwnedThreadSet, OptimalThreadCount)
{
  int64_t cpus = 0;
  Y_GetCPUInfo(nullptr, nullptr, &cpus);
  const int64_t expected = cpus <= 16 ? cpus : 16 + (cpus - 16) / 8;
  EXPECT_EQ(YThreads_OptimalThreadCount(), expected);
}

} // namespace threadset_test
