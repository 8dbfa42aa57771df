#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "ycore/ThreadJobs.h"

namespace threadjobs_test {

namespace {

// What one run saw: the hits of every item and the ranges it was given.
struct Seen {
  std::vector<std::atomic<int>> hits;
  std::mutex mutex;
  std::vector<std::pair<int64_t, int64_t>> ranges;
  std::vector<std::thread::id> threads;

  explicit Seen(int64_t count) : hits((size_t)count) {}

  void Range(int64_t from, int64_t to)
  {
    for (int64_t i = from; i < to; i++)
      hits[(size_t)i]++;
    std::lock_guard<std::mutex> lock(mutex);
    ranges.emplace_back(from, to);
    threads.push_back(std::this_thread::get_id());
  }

  // The item hit other than once, or -1.
  int64_t Wrong() const
  {
    for (size_t i = 0; i < hits.size(); i++)
      if (hits[i] != 1)
        return (int64_t)i;
    return -1;
  }
};

} // namespace

// Every item once, in ranges of chunk items (one range on one thread or
// when the job is one chunk), for counts around the chunk size and many.
TEST(ThreadJobs, EveryItemOnceInChunks)
{
  for (int64_t chunk : {1, 7, 100000})
    for (int64_t threads : {0, 1, 3})
      for (int64_t count : {(int64_t)0, (int64_t)1, chunk - 1, chunk, chunk + 1, 5000 + chunk * 3}) {
        SCOPED_TRACE(testing::Message() << "count " << count << " chunk " << chunk << " threads "
                                        << threads);
        Seen seen(count);
        _YThreads_ForEachChunk(
            count, chunk, [&](int64_t from, int64_t to) { seen.Range(from, to); }, threads);
        EXPECT_EQ(seen.Wrong(), -1);
        if (count <= 0) {
          EXPECT_TRUE(seen.ranges.empty());
        } else if (count <= chunk || threads == 1) {
          ASSERT_EQ(seen.ranges.size(), 1u);
          EXPECT_EQ(seen.ranges[0], std::make_pair((int64_t)0, count));
          EXPECT_EQ(seen.threads[0], std::this_thread::get_id());
        } else {
          for (auto [from, to] : seen.ranges) {
            EXPECT_EQ(from % chunk, 0);
            EXPECT_EQ(to, std::min(from + chunk, count));
          }
        }
      }
}

TEST(ThreadJobs, OneItemAtATime)
{
  for (int64_t count : {0, 1, 2, 1000}) {
    std::vector<std::atomic<int>> hits((size_t)count);
    _YThreads_ForEach(count, [&](int64_t i) { hits[(size_t)i]++; });
    for (int64_t i = 0; i < count; i++)
      EXPECT_EQ(hits[(size_t)i], 1) << "item " << i << " of " << count;
  }
}

// Threads that cannot make their state leave their items to the others;
// what nobody took is done on the calling thread, or reported undone when
// that thread cannot make its state either.
TEST(ThreadJobs, ThreadsWithoutStateLeaveTheirItems)
{
  const auto self = std::this_thread::get_id();
  enum Workers { ALL, FIRST, NONE };
  struct Case {
    const char *name;
    Workers workers;             // which worker threads get a callable
    bool caller;                 // whether the calling thread gets one
    bool result;
  };
  const Case cases[] = {{"every thread", ALL, true, true},
                        {"the first worker alone", FIRST, false, true},
                        {"the first worker and the caller", FIRST, true, true},
                        {"the calling thread alone", NONE, true, true},
                        {"no thread", NONE, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t count = 1000;
    Seen seen(count);
    std::atomic<int> made{0}, given{0};
    const bool ok = _YThreads_ForEachChunkByWorker(
        count, 10,
        [&]() -> YThreadChunkFunc {
          made++;
          const bool caller = std::this_thread::get_id() == self;
          const bool gets = caller ? c.caller
                                   : c.workers == ALL || (c.workers == FIRST && given.exchange(1) == 0);
          if (!gets)
            return {};
          return [&](int64_t from, int64_t to) { seen.Range(from, to); };
        },
        4);
    EXPECT_EQ(ok, c.result);
    EXPECT_LE(made, 5);
    if (ok)
      EXPECT_EQ(seen.Wrong(), -1);
    else
      EXPECT_TRUE(seen.ranges.empty());
  }
}

// A thread whose state cannot be made for want of memory (std::bad_alloc
// thrown while making it) is one without state: the items go to the
// calling thread, or the job fails when it runs out of memory too.
TEST(ThreadJobs, ThreadsOutOfMemoryLeaveTheirItems)
{
  const auto self = std::this_thread::get_id();
  for (const bool callerHasMemory : {true, false}) {
    SCOPED_TRACE(callerHasMemory ? "the calling thread has memory" : "no thread has memory");
    const int64_t count = 1000;
    Seen seen(count);
    const bool ok = _YThreads_ForEachChunkByWorker(
        count, 10,
        [&]() -> YThreadChunkFunc {
          if (std::this_thread::get_id() != self || !callerHasMemory)
            throw std::bad_alloc();
          return [&](int64_t from, int64_t to) { seen.Range(from, to); };
        },
        4);
    EXPECT_EQ(ok, callerHasMemory);
    if (ok) {
      EXPECT_EQ(seen.Wrong(), -1);
      for (const auto &thread : seen.threads)
        EXPECT_EQ(thread, self);
    } else {
      EXPECT_TRUE(seen.ranges.empty());
    }
  }
}

// On a single usable processor the job runs on the calling thread in one
// call, whatever thread count the machine has.
TEST(ThreadJobs, OneProcessorRunsOnTheCallingThread)
{
  EXPECT_EXIT(
      {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0)
          _exit(2);
        const auto self = std::this_thread::get_id();
        Seen seen(100);
        _YThreads_ForEachChunk(100, 1, [&](int64_t from, int64_t to) { seen.Range(from, to); });
        const bool serial = seen.ranges.size() == 1 && seen.ranges[0].first == 0 &&
                            seen.ranges[0].second == 100 && seen.threads[0] == self;
        _exit(serial && seen.Wrong() == -1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Jobs inside jobs: with every thread of the outer job at work at once (its
// items wait for each other), each inner job still does all of its items,
// on whatever threads are free or else on its own calling thread.
TEST(ThreadJobs, JobsInsideJobsFinish)
{
  const int64_t outer = 4, inner = 200;
  std::atomic<int64_t> arrived{0};
  std::vector<std::atomic<int>> hits((size_t)(outer * inner));
  _YThreads_ForEach(
      outer,
      [&](int64_t i) {
        arrived++;
        while (arrived < outer)
          sched_yield();
        _YThreads_ForEachChunk(
            inner, 3,
            [&](int64_t from, int64_t to) {
              for (int64_t k = from; k < to; k++)
                hits[(size_t)(i * inner + k)]++;
            },
            outer);
      },
      outer);
  for (size_t i = 0; i < hits.size(); i++)
    ASSERT_EQ(hits[i], 1) << "item " << i;
}

namespace {

// Forks a child that runs a job whose two items wait for each other (it
// ends only when two threads run it) and exits; true when it did. The alarm
// turns a hang into a failure.
bool ChildRunsPairJob()
{
  const pid_t child = fork();
  if (child == 0) {
    alarm(60);
    std::atomic<int> arrived{0};
    _YThreads_ForEach(
        2,
        [&](int64_t) {
          arrived++;
          while (arrived < 2)
            sched_yield();
        },
        2);
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

} // namespace

// A forked child has workers of its own: forked while the workers are
// parked, and forked right after a job started them (each round in a child
// whose pool is new, so that its workers may still be starting when it
// forks; a worker inside its thread's start may hold locks of the runtime
// that the grandchild would inherit held).
TEST(ThreadJobs, ForkedChildRunsJobsOnWorkersOfItsOwn)
{
  _YThreads_ForEach(64, [](int64_t) {}, 4);
  EXPECT_TRUE(ChildRunsPairJob());
  for (int round = 0; round < 40; round++) {
    const pid_t child = fork();
    if (child == 0) {
      _YThreads_ForEach(64, [](int64_t) {}, 4);
      _exit(ChildRunsPairJob() ? 0 : 1);
    }
    int status = 0;
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
  }
}

} // namespace threadjobs_test
