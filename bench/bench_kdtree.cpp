// The KD-tree beside Embree 3 on the same triangle soup in one run: the
// build, and closest hits of random rays cast one after the other. After
// the runs a line per pair gives our time over Embree's (the medians when
// repeated).
//
// The default run uses 100k triangles; larger scenes are given as
//   bench_kdtree --triangles=100000,1000000 [benchmark flags]
// and the thread count by the cores the process may run on (taskset).
#include "BenchAccelScenes.h"
#include "BenchPair.h"

#include <benchmark/benchmark.h>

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

void ClosestOurs(benchmark::State &state, size_t n)
{
  BenchScene &s = SceneOf(n);
  Y3dRWAccelerator *thread = &s.Ours->Thread;
  int64_t hits = 0;
  for (auto _ : state)
    for (const Y3dRay &r : s.Random) {
      Y3dRay ray = r;
      Y3dRayHit hit = {};
      hits += Y3dRay_IntersectKDTree(thread, &ray, nullptr, &hit);
    }
  state.SetItemsProcessed(state.iterations() * (int64_t)s.Random.size());
  state.counters["hit%"] = 100.0 * (double)hits / (double)(state.iterations() * s.Random.size());
}

void ClosestEmbree(benchmark::State &state, size_t n)
{
  BenchScene &s = SceneOf(n);
  int64_t hits = 0;
  for (auto _ : state)
    for (const Y3dRay &r : s.Random)
      hits += s.Embree->Closest(r).second >= 0;
  state.SetItemsProcessed(state.iterations() * (int64_t)s.Random.size());
  state.counters["hit%"] = 100.0 * (double)hits / (double)(state.iterations() * s.Random.size());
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
  benchmark::Shutdown();
  return 0;
}
