// Accelerator builds and ray queries: the BVH and the KD-tree beside Embree 3
// on the same triangles and the same rays in the same run. Closest-hit and
// shadow rays, coherent (a camera's grid of rays) and random.
//
// The default run uses 100k triangles; larger scenes are given as
//   bench_accelerators --triangles=100000,1000000 [benchmark flags]
#include "BenchAccelScenes.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace benchaccel;

// Registers build and query benchmarks for each requested triangle count and runs them through the
// benchmark library. The benchmarks of one size share the scene SceneOf keeps, so every engine
// sees the same triangles and rays. Builds are registered ahead of queries and leave both trees
// rebuilt and attached, because the queries traverse those shared trees.
enum class Engine { BVH, KDTree, Embree };
enum class Query { Closest, Shadow };

void BuildBench(benchmark::State &state, size_t n, Engine engine)
{
  BenchScene &s = SceneOf(n);
  Y3dAccelerator *a = s.Ours->Accelerator;
  // Primitives are gathered once, outside the timed loop, so the BVH and KD-tree times cover only
  // tree construction.
  Y3dAccelerator_CollectPrimitives(a, s.Ours->Shapes.data(), 1, 1);
  for (auto _ : state) {
    switch (engine) {
    case Engine::BVH:
      Y3dAccelerator_BuildBVH(a);
      break;
    case Engine::KDTree:
      Y3dAccelerator_BuildKDTree(a);
      break;
    case Engine::Embree:
      // Constructed and destroyed inside the iteration, so the time includes releasing the scene.
      // A case label added below would need braces around this one, since a jump may not cross the
      // initialisation of peer.
      EmbreeScene peer(s.Tris);
      benchmark::DoNotOptimize(peer.Scene);
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)n);
  // Leave both trees for the queries, attached to the thread state again.
  Y3dAccelerator_BuildBVH(a);
  Y3dAccelerator_BuildKDTree(a);
  s.Ours->Attach();
}

void QueryBench(benchmark::State &state, size_t n, Engine engine, Query query, bool coherent)
{
  BenchScene &s = SceneOf(n);
  const std::vector<Y3dRay> &rays = coherent ? s.Coherent : s.Random;
  Y3dRWAccelerator *thread = &s.Ours->Thread;
  // Embree also falls to the KD-tree functions here, but the loop branches off before calling
  // them.
  const Y3dClosestHitFunc closest =
      engine == Engine::BVH ? Y3dRay_IntersectBVH : Y3dRay_IntersectKDTree;
  const Y3dShadowRayFunc shadow =
      engine == Engine::BVH ? Y3dShadowRay_IntersectBVH : Y3dShadowRay_IntersectKDTree;
  const float maxDistance = 2.0f;
  int64_t hits = 0;
  for (auto _ : state) {
    for (const Y3dRay &r : rays) {
      if (engine == Engine::Embree) {
        hits += query == Query::Closest ? s.Embree->Closest(r).second >= 0
                                        : s.Embree->Occluded(r, maxDistance);
        continue;
      }
      // The query takes a non-const pointer, so it gets a copy and the shared rays stay the same
      // for later iterations and engines.
      Y3dRay ray = r;
      if (query == Query::Closest) {
        Y3dRayHit hit = {};
        hits += closest(thread, &ray, nullptr, &hit);
      } else {
        hits += shadow(thread, &ray, nullptr, maxDistance);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)rays.size());
  // Hits accumulate over all iterations, hence the division by iterations times rays: 98304 hits
  // in 3 passes of 65536 rays give 50.
  state.counters["hit%"] =
      100.0 * (double)hits / (double)std::max<int64_t>(1, state.iterations() * rays.size());
}

void Register(size_t n)
{
  // Indexed by the value cast to Engine, so the order must match the enum.
  const char *engines[] = {"BVH", "KDTree", "Embree"};
  const std::string size = "/" + std::to_string(n);
  for (int e = 0; e < 3; e++)
    benchmark::RegisterBenchmark(("Build/" + std::string(engines[e]) + size).c_str(),
                                 BuildBench, n, (Engine)e)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  for (Query q : {Query::Closest, Query::Shadow})
    for (bool coherent : {true, false})
      for (int e = 0; e < 3; e++) {
        const std::string name = std::string(q == Query::Closest ? "Closest/" : "Shadow/") +
                                 (coherent ? "coherent/" : "random/") + engines[e] + size;
        benchmark::RegisterBenchmark(name.c_str(), QueryBench, n, (Engine)e, q, coherent)
            ->Unit(benchmark::kMillisecond);
      }
}

} // namespace

int main(int argc, char **argv)
{
  std::vector<size_t> sizes;
  std::vector<char *> rest;
  // Takes --triangles out first, as the library would report it as unrecognized; argv[0] stays at
  // the front of rest.
  if (!TriangleCounts(argc, argv, &sizes, &rest))
    return 2;
  for (size_t n : sizes)
    Register(n);
  int count = (int)rest.size();
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data()))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
