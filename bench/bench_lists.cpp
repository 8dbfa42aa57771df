// Dynamic arrays: exact growth against step growth, and removing many records
// in one pass against removing them one by one.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "ycore.h"

static void BM_PointerAdd(benchmark::State &state)
{
  const int64_t n = state.range(0);
  for (auto _ : state) {
    void **X = nullptr;
    int64_t X_Count = 0;
    // The address of X serves merely as a pointer value to store; nothing here reads through it.
    for (int64_t i = 0; i < n; i++)
      YLst_PointerAdd(&X, &X_Count, &X);
    benchmark::DoNotOptimize(X);
    free(X);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PointerAdd)->Arg(1000)->Arg(100000);

static void BM_PointerAddA(benchmark::State &state)
{
  // The second argument is the growth step: 100000 adds need 6250 growths in steps of 16, but 98
  // in steps of 1024.
  const int64_t n = state.range(0), step = state.range(1);
  for (auto _ : state) {
    void **X = nullptr;
    int64_t X_Count = 0, X_CountAllocated = 0;
    for (int64_t i = 0; i < n; i++)
      YLst_PointerAddA(&X, &X_Count, &X_CountAllocated, step, &X);
    benchmark::DoNotOptimize(X);
    free(X);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PointerAddA)->Args({1000, 16})->Args({100000, 16})->Args({100000, 1024});

struct Record {
  double p[3];
  int64_t id;
};

static void *_Records(int64_t n)
{
  // Allocated with malloc because _RemoveEveryThird releases what remains with free.
  Record *r = (Record *)malloc((size_t)n * sizeof(Record));
  for (int64_t i = 0; i < n; i++)
    r[i] = Record{{(double)i, 0, 0}, i};
  return r;
}

/* Removes every third record of n, timing only the removal. */
template <class Remove>
static void _RemoveEveryThird(benchmark::State &state, Remove remove)
{
  const int64_t n = state.range(0);
  std::vector<int64_t> indices;
  // Ascending and without duplicates: n = 1000 gives 0, 3, ..., 999, which is 334 indices.
  for (int64_t i = 0; i < n; i += 3)
    indices.push_back(i);
  for (auto _ : state) {
    // Removal shrinks the array, so every pass needs a fresh one, built with the clock stopped.
    // The free after the removal is timed.
    state.PauseTiming();
    void *X = _Records(n);
    int64_t X_Count = n;
    state.ResumeTiming();
    remove(&X, &X_Count, indices);
    benchmark::DoNotOptimize(X);
    free(X);
  }
  // Items are the records removed, not the n records the array starts with.
  state.SetItemsProcessed(state.iterations() * (int64_t)indices.size());
}

/* In one pass. */
static void BM_StructsRemove(benchmark::State &state)
{
  _RemoveEveryThird(state, [](void **X, int64_t *X_Count, const std::vector<int64_t> &indices) {
    YLst_StructsRemove(X, X_Count, indices.data(), (int64_t)indices.size(), sizeof(Record));
  });
}
BENCHMARK(BM_StructsRemove)->Arg(1000)->Arg(100000);

/* One record at a time, last first. */
static void BM_StructRemoveByIndexLoop(benchmark::State &state)
{
  _RemoveEveryThird(state, [](void **X, int64_t *X_Count, const std::vector<int64_t> &indices) {
    // Going from the back keeps the remaining indices valid: removing 999 leaves 996 where it was,
    // while removing 0 first would shift every later record down by one. Testing k before
    // decrementing it ends the loop at 0 although size_t has no negative values.
    for (size_t k = indices.size(); k-- > 0;)
      YLst_StructRemoveByIndexNoRealloc(X, X_Count, sizeof(Record), indices[k]);
  });
}
BENCHMARK(BM_StructRemoveByIndexLoop)->Arg(1000)->Arg(100000);
