// Sorting with a caller context against the standard library's sort, on
// 32-bit keys and on 40-byte records; and the cost of one thread-set job.
#include <benchmark/benchmark.h>

#include <string.h>

#include <algorithm>
#include <vector>

#include "ycore.h"

// The key has to stay at offset 0, because _Random writes it and _CompareKeys reads it through a
// pointer to the start of the element.
struct Record40 {
  uint32_t key;
  char rest[36];
};

static int _CompareKeys(const void *a, const void *b, void *)
{
  uint32_t x = *(const uint32_t *)a, y = *(const uint32_t *)b;
  // Compares instead of subtracting, since an unsigned difference wraps: 0 - 3000000000 gives
  // 1294967296, which would order 0 after the larger key.
  return x < y ? -1 : x > y;
}

template <typename T> static std::vector<T> _Random(int64_t n)
{
  YRandom random;
  // The fixed seed gives both sorts the same keys for a given type and count.
  Y_RandomInit(1, &random);
  std::vector<T> v((size_t)n);
  for (T &e : v) {
    memset(&e, 0, sizeof e);
    *(uint32_t *)&e = YRandom_Next(&random);
  }
  return v;
}

template <typename T> static void BM_YQSort(benchmark::State &state)
{
  const std::vector<T> input = _Random<T>(state.range(0));
  for (auto _ : state) {
    // Sorting works in place, so each pass needs a fresh unsorted copy; both benchmarks include
    // its cost in their times.
    std::vector<T> v = input;
    YQSort_r(v.data(), v.size(), sizeof(T), _CompareKeys, nullptr);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_YQSort, uint32_t)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_YQSort, Record40)->Arg(1000)->Arg(100000);

template <typename T> static void BM_StdSort(benchmark::State &state)
{
  const std::vector<T> input = _Random<T>(state.range(0));
  for (auto _ : state) {
    std::vector<T> v = input;
    std::sort(v.begin(), v.end(), [](const T &a, const T &b) { return _CompareKeys(&a, &b, nullptr) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_StdSort, uint32_t)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_StdSort, Record40)->Arg(1000)->Arg(100000);

struct SumJob {
  // Stays first, because _Sum casts the thread set's pointer back to SumJob.
  YThreadSet1D set;
  std::vector<uint32_t> *data;
};
struct SumWorker {
  YThread header;
  uint64_t sum;
};

// Claims chunks of 4096 items, as row-splitting image work does.
static void *_Sum(void *record)
{
  SumWorker *worker = (SumWorker *)record;
  SumJob *job = (SumJob *)worker->header.ThreadSet;
  for (;;) {
    pthread_mutex_lock(&job->set.ProgressMutex);
    // Reading and advancing the counter under one lock gives each chunk to a single worker. With
    // 10000 items the claims start at 0, 4096 and 8192, the last ending at 10000; the next claim
    // reads 10000 and stops.
    int64_t first = job->set.NumOfItemsDone;
    job->set.NumOfItemsDone = std::min(first + 4096, job->set.NumOfItems);
    pthread_mutex_unlock(&job->set.ProgressMutex);
    if (first >= job->set.NumOfItems)
      break;
    const int64_t end = std::min(first + 4096, job->set.NumOfItems);
    for (int64_t i = first; i < end; ++i)
      worker->sum += (*job->data)[(size_t)i];
  }
  return nullptr;
}

static void BM_ThreadSetRun1D(benchmark::State &state)
{
  std::vector<uint32_t> data = _Random<uint32_t>(state.range(0));
  SumJob job;
  YThreadSet1D_Init(&job.set);
  job.data = &data;
  for (auto _ : state) {
    YThreadSet_Run1D(&job.set, state.range(0), sizeof(SumWorker), nullptr, nullptr, _Sum);
    benchmark::ClobberMemory();
  }
  YThreadSet1D_FreeContents(&job.set);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// With 0 items _Sum leaves at its first claim, so that run times the job's overhead alone.
BENCHMARK(BM_ThreadSetRun1D)->Arg(0)->Arg(1 << 22)->UseRealTime();
