// The KD-tree beside Embree 3 on the same triangle soup in one run: the
// build, and closest hits of random rays cast one after the other. After
// the runs a line per pair gives our time over Embree's (the medians when
// repeated).
//
// The closest hits are also timed as a pair in one benchmark
// (Closest/random/N/Pair): both sides warmed by a pass over the rays, then
// each iteration casts the ray set on both in turns, so that both meet the
// same load of a shared machine; its ratio counter is the one to quote.
// Beside the wall times it gives the thread's processor times (a gap
// between the two says the thread was kept from its core).
//
// The default run uses 100k triangles; larger scenes are given as
//   bench_kdtree --triangles=100000,1000000 [benchmark flags]
// and the thread count by the cores the process may run on (taskset).
#include "BenchAccelScenes.h"
#include "BenchPair.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace benchaccel;

void BuildOurs(benchmark::State &state, size_t n)
{
  BenchScene &s = SceneOf(n);
  Y3dAccelerator *a = s.Ours->Accelerator;
  for (auto _ : state)
    Y3dAccelerator_BuildKDTree(a);
  state.SetItemsProcessed(state.iterations() * (int64_t)n);
  s.Ours->Attach();
}

void BuildEmbree(benchmark::State &state, size_t n)
{
  BenchScene &s = SceneOf(n);
  for (auto _ : state) {
    EmbreeScene peer(s.Tris);
    benchmark::DoNotOptimize(peer.Scene);
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)n);
}

// The closest hits of the random rays on the KD-tree, counted.
int64_t _CastOurs(BenchScene &s)
{
  Y3dRWAccelerator *thread = &s.Ours->Thread;
  int64_t hits = 0;
  for (const Y3dRay &r : s.Random) {
    Y3dRay ray = r;
    Y3dRayHit hit = {};
    hits += Y3dRay_IntersectKDTree(thread, &ray, nullptr, &hit);
  }
  return hits;
}

// The same on Embree's scene.
int64_t _CastEmbree(BenchScene &s)
{
  int64_t hits = 0;
  for (const Y3dRay &r : s.Random)
    hits += s.Embree->Closest(r).second >= 0;
  return hits;
}

void ClosestOurs(benchmark::State &state, size_t n)
{
  BenchScene &s = SceneOf(n);
  int64_t hits = 0;
  for (auto _ : state)
    hits += _CastOurs(s);
  state.SetItemsProcessed(state.iterations() * (int64_t)s.Random.size());
  state.counters["hit%"] = 100.0 * (double)hits / (double)(state.iterations() * s.Random.size());
}

void ClosestEmbree(benchmark::State &state, size_t n)
{
  BenchScene &s = SceneOf(n);
  int64_t hits = 0;
  for (auto _ : state)
    hits += _CastEmbree(s);
  state.SetItemsProcessed(state.iterations() * (int64_t)s.Random.size());
  state.counters["hit%"] = 100.0 * (double)hits / (double)(state.iterations() * s.Random.size());
}

// The calling thread's processor time in seconds.
double _ThreadSeconds()
{
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// Both sides in turns, the peer first on odd iterations, after a pass of
// each outside the times: their wall and processor times, and the ratio of
// the wall times, ours over Embree's. The iteration's time is ours.
void ClosestPair(benchmark::State &state, size_t n)
{
  using Clock = std::chrono::steady_clock;
  BenchScene &s = SceneOf(n);
  const int64_t want = _CastOurs(s);
  if (_CastEmbree(s) != want) {
    state.SkipWithError("the hit counts differ");
    return;
  }
  double wall[2] = {0, 0}, cpu[2] = {0, 0};
  int64_t turn = 0, hits = 0;
  for (auto _ : state) {
    const bool peerFirst = turn++ & 1;
    for (int k = 0; k < 2; k++) {
      const int side = k ^ (int)peerFirst;   // 0 ours, 1 Embree's
      const Clock::time_point start = Clock::now();
      const double started = _ThreadSeconds();
      hits += side == 0 ? _CastOurs(s) : _CastEmbree(s);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      cpu[side] += _ThreadSeconds() - started;
      wall[side] += seconds;
      if (side == 0)
        state.SetIterationTime(seconds);
    }
  }
  const double k = 1e3 / (double)std::max<int64_t>(turn, 1);
  state.counters["ours_ms"] = wall[0] * k;
  state.counters["peer_ms"] = wall[1] * k;
  state.counters["ours_cpu_ms"] = cpu[0] * k;
  state.counters["peer_cpu_ms"] = cpu[1] * k;
  state.counters["ratio"] = wall[1] > 0 ? wall[0] / wall[1] : 0;
  state.counters["hit%"] =
      50.0 * (double)hits / (double)(std::max<int64_t>(turn, 1) * (int64_t)s.Random.size());
}

void Register(size_t n, std::vector<std::string> *pairs)
{
  const std::string size = "/" + std::to_string(n);
  const struct {
    const char *What;
    void (*Ours)(benchmark::State &, size_t);
    void (*Peer)(benchmark::State &, size_t);
    bool Once;
  } kinds[] = {
    {"Build", BuildOurs, BuildEmbree, true},
    {"Closest/random", ClosestOurs, ClosestEmbree, false},
  };
  for (const auto &k : kinds) {
    const std::string name = std::string(k.What) + size;
    auto *ours = benchmark::RegisterBenchmark((name + "/KDTree").c_str(), k.Ours, n);
    auto *peer = benchmark::RegisterBenchmark((name + "/Embree").c_str(), k.Peer, n);
    for (auto *b : {ours, peer}) {
      b->Unit(benchmark::kMillisecond)->UseRealTime();
      if (k.Once)
        b->Iterations(1);
    }
    pairs->push_back(name);
  }
  // Two seconds of turns per repetition (about ten at 1M triangles), so
  // that a repetition's ratio is not one pass's.
  benchmark::RegisterBenchmark(("Closest/random" + size + "/Pair").c_str(), ClosestPair, n)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->MinTime(2.0);
}

} // namespace

int main(int argc, char **argv)
{
  std::vector<size_t> sizes;
  std::vector<char *> rest;
  if (!TriangleCounts(argc, argv, &sizes, &rest))
    return 2;
  std::vector<std::string> pairs;
  for (size_t n : sizes)
    Register(n, &pairs);
  int count = (int)rest.size();
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data()))
    return 1;
  benchpair::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(pairs, "KDTree", "Embree");
  for (size_t n : sizes) {
    const std::string name = "Closest/random/" + std::to_string(n) + "/Pair";
    if (const double ratio = reporter.Counter(name, "ratio"))
      printf("ratio %s KDTree/Embree: %.2fx (%.1f ms / %.1f ms), processor %.1f ms / %.1f ms\n",
             name.c_str(), ratio, reporter.Counter(name, "ours_ms"),
             reporter.Counter(name, "peer_ms"), reporter.Counter(name, "ours_cpu_ms"),
             reporter.Counter(name, "peer_cpu_ms"));
  }
  fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
