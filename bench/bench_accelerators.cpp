// Accelerator builds and ray queries: the BVH and the KD-tree beside Embree 3
// on the same triangles and the same rays in the same run. Closest-hit and
// shadow rays, coherent (a camera's grid of rays) and random.
//
// The default run uses 100k triangles; larger scenes are given as
//   bench_accelerators --triangles=100000,1000000 [benchmark flags]
#include "render/AccelScene.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace accel_scene;

constexpr size_t kRays = 65536;

// One scene per size, built once: the soup as render shapes, both trees,
// Embree's scene, and the two ray sets.
struct BenchScene {
  std::vector<Tri> Tris;
  std::unique_ptr<Scene> Ours;
  std::unique_ptr<EmbreeScene> Embree;
  std::vector<Y3dRay> Coherent, Random;
};

BenchScene &SceneOf(size_t n)
{
  static std::map<size_t, std::unique_ptr<BenchScene>> scenes;
  auto &slot = scenes[n];
  if (!slot) {
    slot = std::make_unique<BenchScene>();
    slot->Tris = Soup(n, 2.0f / std::cbrt((float)n), 17);
    slot->Ours = std::make_unique<Scene>(std::vector<Y3dRPolyGroup *>{MakeShape(slot->Tris)}, 3);
    slot->Embree = std::make_unique<EmbreeScene>(slot->Tris);
    slot->Coherent = CameraRays(256, kRays / 256);
    slot->Random = Rays(slot->Tris, kRays, 23);
  }
  return *slot;
}

enum class Engine { BVH, KDTree, Embree };
enum class Query { Closest, Shadow };

void BuildBench(benchmark::State &state, size_t n, Engine engine)
{
  BenchScene &s = SceneOf(n);
  Y3dAccelerator *a = s.Ours->Accelerator;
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
  state.counters["hit%"] =
      100.0 * (double)hits / (double)std::max<int64_t>(1, state.iterations() * rays.size());
}

void Register(size_t n)
{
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
  for (int i = 0; i < argc; i++) {
    if (i > 0 && strncmp(argv[i], "--triangles=", 12) == 0) {
      for (char *p = argv[i] + 12; *p;) {
        char *end;
        const unsigned long long n = strtoull(p, &end, 10);
        if (end == p || n == 0) {
          fprintf(stderr, "bench_accelerators: bad triangle count in %s\n", argv[i]);
          return 2;
        }
        sizes.push_back((size_t)n);
        p = *end == ',' ? end + 1 : end;
      }
      continue;
    }
    rest.push_back(argv[i]);
  }
  if (sizes.empty())
    sizes.push_back(100000);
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
