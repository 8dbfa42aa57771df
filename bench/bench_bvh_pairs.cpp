// The BVH beside Embree 3 in pairs: each iteration times our side and then
// the peer on the same triangles (and rays) in the same process, and the
// counters give both times and their ratio (ours / peer), so that medians of
// interleaved repetitions compare like with like on a shared machine.
//
//   bench_bvh_pairs [benchmark flags]   (sizes 10k, 100k, 1M by the filter)
//
// Builds: our BVH (the exported nodes and the search structure) against
// Embree's medium-quality build of a scene whose vertices are already in
// place; "cpu%" is the process's processor time over the wall time of our
// build. Closest hits: coherent (a camera's grid) and random rays, on the
// calling thread (T1) or on the thread set (all processors the process may
// use, for both sides alike). Run under taskset to choose the processors.
#include "render/AccelScene.h"
#include "ycore/ThreadJobs.h"
#include "ycore/ThreadSet.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace accel_scene;

constexpr size_t kRays = 65536;
constexpr int64_t kRayChunk = 256;

double _Now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double _ProcessorSeconds()
{
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 +
         (double)usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
}

struct PairScene {
  std::vector<Tri> Tris;
  std::unique_ptr<Scene> Ours;
  std::unique_ptr<EmbreeScene> Embree;
  std::vector<Y3dRay> Coherent, Random;
};

PairScene &SceneOf(size_t n)
{
  static std::map<size_t, std::unique_ptr<PairScene>> scenes;
  auto &slot = scenes[n];
  if (!slot) {
    slot = std::make_unique<PairScene>();
    slot->Tris = Soup(n, 2.0f / std::cbrt((float)n), 17);
    slot->Ours = std::make_unique<Scene>(std::vector<Y3dRPolyGroup *>{MakeShape(slot->Tris)}, 2);
    slot->Embree = std::make_unique<EmbreeScene>(slot->Tris);
    slot->Coherent = CameraRays(256, kRays / 256);
    slot->Random = Rays(slot->Tris, kRays, 23);
  }
  return *slot;
}

void _SetPairCounters(benchmark::State &state, double ours, double peer)
{
  const double k = 1e3 / (double)std::max<int64_t>(1, (int64_t)state.iterations());
  state.counters["ours_ms"] = ours * k;
  state.counters["peer_ms"] = peer * k;
  state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}

void BuildPair(benchmark::State &state, size_t n)
{
  PairScene &s = SceneOf(n);
  Y3dAccelerator *a = s.Ours->Accelerator;
  Y3dAccelerator_CollectPrimitives(a, s.Ours->Shapes.data(), 1, 1);
  // The peer's vertices and indices, filled once and shared with each scene.
  std::vector<float> vertices(9 * n);
  std::vector<unsigned> indices(3 * n);
  for (size_t i = 0; i < n; i++)
    for (int v = 0; v < 3; v++) {
      for (int k = 0; k < 3; k++)
        vertices[9 * i + 3 * v + k] = s.Tris[i][v][k];
      indices[3 * i + v] = (unsigned)(3 * i + v);
    }
  RTCDevice device = rtcNewDevice(nullptr);
  double ours = 0, peer = 0, oursCpu = 0;
  for (auto _ : state) {
    const double start = _Now(), cpu = _ProcessorSeconds();
    Y3dAccelerator_BuildBVH(a);
    const double mid = _Now();
    oursCpu += _ProcessorSeconds() - cpu;
    benchmark::DoNotOptimize(a->BVH);
    RTCScene scene = rtcNewScene(device);
    rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_MEDIUM);
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                               vertices.data(), 0, 3 * sizeof(float), 3 * n);
    rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                               indices.data(), 0, 3 * sizeof(unsigned), n);
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(scene, geometry);
    rtcReleaseGeometry(geometry);
    const double peerStart = _Now();
    rtcCommitScene(scene);
    const double end = _Now();
    rtcReleaseScene(scene);
    ours += mid - start;
    peer += end - peerStart;
    state.SetIterationTime(mid - start);
  }
  rtcReleaseDevice(device);
  _SetPairCounters(state, ours, peer);
  state.counters["cpu%"] = ours > 0 ? 100.0 * oursCpu / ours : 0;
  state.counters["threads"] = (double)YThreads_OptimalThreadCount();
  // The searches below use this BVH, attached to the thread state again.
  s.Ours->Attach();
}

// Calls trace(ray) for every ray, on the calling thread or on the thread
// set in chunks of rays; returns the wall time and adds up the hits.
template <typename Trace>
double _TraceAll(const std::vector<Y3dRay> &rays, bool threaded, int64_t *hits, Trace trace)
{
  const double start = _Now();
  std::atomic<int64_t> total{0};
  const auto part = [&](int64_t from, int64_t to) {
    int64_t found = 0;
    Y3dRay ray;
    memset(&ray, 0, sizeof ray);
    for (int64_t i = from; i < to; i++)
      found += trace(rays[(size_t)i], &ray);
    total += found;
  };
  if (threaded)
    _YThreads_ForEachChunk((int64_t)rays.size(), kRayChunk, part);
  else
    part(0, (int64_t)rays.size());
  *hits += total;
  return _Now() - start;
}

void ClosestPair(benchmark::State &state, size_t n, bool coherent, bool threaded)
{
  PairScene &s = SceneOf(n);
  const std::vector<Y3dRay> &rays = coherent ? s.Coherent : s.Random;
  Y3dRWAccelerator *thread = &s.Ours->Thread;
  double ours = 0, peer = 0;
  int64_t oursHits = 0, peerHits = 0;
  for (auto _ : state) {
    // The caller's ray record is reused: only the fields a search reads are
    // set, as a renderer sets them for each new ray.
    const double t = _TraceAll(rays, threaded, &oursHits, [&](const Y3dRay &r, Y3dRay *ray) {
      memcpy(ray->Origin, r.Origin, sizeof ray->Origin);
      memcpy(ray->Direction, r.Direction, sizeof ray->Direction);
      ray->Flags = 0;
      Y3dRayHit hit;
      return Y3dRay_IntersectBVH(thread, ray, nullptr, &hit);
    });
    peer += _TraceAll(rays, threaded, &peerHits, [&](const Y3dRay &r, Y3dRay *) {
      return (int)(s.Embree->Closest(r).second >= 0);
    });
    ours += t;
    state.SetIterationTime(t);
  }
  if (oursHits != peerHits)
    state.SkipWithError("the hit counts differ");
  _SetPairCounters(state, ours, peer);
  state.counters["hit%"] =
      100.0 * (double)oursHits / (double)std::max<int64_t>(1, state.iterations() * rays.size());
  state.SetItemsProcessed(state.iterations() * (int64_t)rays.size());
}

void Register(size_t n)
{
  const std::string size = "/" + std::to_string(n);
  if (n >= 100000)
    benchmark::RegisterBenchmark(("BuildPair" + size).c_str(), BuildPair, n)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(1.0);
  for (bool threaded : {false, true})
    for (bool coherent : {true, false}) {
      const std::string name = std::string("ClosestPair/") + (coherent ? "coherent" : "random") +
                               (threaded ? "/threads" : "/one") + size;
      benchmark::RegisterBenchmark(name.c_str(), ClosestPair, n, coherent, threaded)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
    }
}

} // namespace

int main(int argc, char **argv)
{
  // Scenes are made when a benchmark of their size first runs: choose sizes
  // with --benchmark_filter.
  for (size_t n : {10000, 100000, 1000000})
    Register(n);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
