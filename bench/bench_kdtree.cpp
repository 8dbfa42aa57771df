// The KD-tree beside Embree 3 on the same triangle soup in one run: the
// build, and closest hits of random rays cast one after the other. After
// the runs a line per pair gives our time over Embree's (the medians when
// repeated).
//
// The default run uses 100k triangles; larger scenes are given as
//   bench_kdtree --triangles=100000,1000000 [benchmark flags]
// and the thread count by the cores the process may run on (taskset).
#include "BenchAccelScenes.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>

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

// Keeps each run's real time (a median over repetitions where there is
// one) by name, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> Single, Median;

  void ReportRuns(const std::vector<Run> &runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        Median[run.run_name.function_name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        Single[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }

  double Time(const std::string &name) const
  {
    const auto m = Median.find(name);
    if (m != Median.end())
      return m->second;
    const auto s = Single.find(name);
    return s != Single.end() ? s->second : 0;
  }
};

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
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const std::string &name : pairs) {
    const double ours = reporter.Time(name + "/KDTree"), peer = reporter.Time(name + "/Embree");
    if (ours > 0 && peer > 0)
      printf("ratio %s KDTree/Embree: %.2fx (%.1f ms / %.1f ms)\n", name.c_str(), ours / peer,
             ours, peer);
  }
  benchmark::Shutdown();
  return 0;
}
