// Whole frames of the "Ray-tracer" plug-in, loaded from bin/Plugins: a
// sphere mesh of about a million triangles on a floor under one point light,
// 640 × 480 pixels, one and four anti-aliasing passes on every processor,
// from the RenderFrame call to the last worker (the render shapes and the
// accelerators are made by a first frame before the timing; later frames
// have no changes to take). Beside it Embree 3 casts the same primary rays
// and, from every hit, the same shadow ray toward the light, on as many
// threads, in the same run, once in scan order (the frame, which no window
// shows, takes its pixels in scan order too) and once in the shuffled pixel
// order of the renderer's tables that a watched frame takes. Each side also
// counts the processor time of the whole process per frame (all threads),
// which a machine shared with other work disturbs less than the wall time;
// the run ends with a summary of ours / Embree for both, medians of the
// repetitions.
#include "BenchPair.h"
#include "render/AccelScene.h"
#include "render/PluginScene.h"
#include "yrender/RayTrace.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using plugin_scene::P3;

constexpr int32_t kW = 640, kH = 480;
constexpr int kSegments = 1024, kRings = 490; // 2 × 1024 × 489 ≈ 1M triangles
constexpr P3 kLight = {3, 6, -3};

struct Frame {
  plugin_scene::Plugin Module;
  Y3dScene *Scene = Y3dScene_New("Bench");
  Y3dMaterial *Material = nullptr;
  Y3dCamera *Camera = nullptr;
  Y3dModel *CameraModel = nullptr;
  Y3dRendererClass *Class = nullptr;
  Y3dRenderer *Renderer = nullptr;
  int64_t Triangles = 0;
  std::unique_ptr<accel_scene::EmbreeScene> Embree;
  std::vector<Y3dRay> PrimaryRays;

  Frame()
  {
    Y3d_AddBuiltInShaders();
    Module.Load();
    Class = Y3dRenderer_ClassByName("Ray-tracer");
    if (!Class)
      return;
    Material = plugin_scene::Lambert(0.7f, 0.7f, 0.7f);
    plugin_scene::AddSphere(plugin_scene::RootModel(Scene, "Sphere", {0, 0, -4}), Material, 1.5f,
                            kSegments, kRings);
    plugin_scene::AddRectangle(plugin_scene::RootModel(Scene, "Floor", {0, 0, 0}), Material, -1.5f,
                               -10, 10, -20, 0, true);
    auto *lamp = (Y3dLight *)scene_test::NewObject(&Y3dLight_class);
    lamp->Color.R = lamp->Color.G = lamp->Color.B = 1;
    lamp->ShadowBrightness = 0;
    Y3dModel_AppendObject(plugin_scene::RootModel(Scene, "Lamp", kLight), &lamp->Object);
    _Y_Delete(&lamp->Object.Header);
    CameraModel = plugin_scene::RootModel(Scene, "Camera", {0, 0, 0});
    Camera = (Y3dCamera *)scene_test::NewObject(&Y3dCamera_class);
    Camera->FOV = 50;
    Camera->OpticsClass = &Y3dOpticsPerspective_class;
    Y3dModel_AppendObject(CameraModel, &Camera->Object);

    Renderer = Y3dRenderer_New(Class);
    Renderer->Header.RefCnt++;
    Renderer->ImageSpecs.Width = kW;
    Renderer->ImageSpecs.Height = kH;
    Render();

    // The renderer's own world-space triangles for Embree.
    std::vector<accel_scene::Tri> soup;
    for (int64_t g = 0; g < Renderer->RenderShapes.Count; g++) {
      const Y3dRPolyGroup *group = Renderer->RenderShapes.Groups[g];
      for (int64_t t = 0; t < group->triangleCount; t++) {
        accel_scene::Tri tri;
        for (int v = 0; v < 3; v++)
          for (int a = 0; a < 3; a++)
            tri[v][a] = group->triangles[t].vertices[v][a];
        soup.push_back(tri);
      }
    }
    Triangles = (int64_t)soup.size();
    Embree = std::make_unique<accel_scene::EmbreeScene>(soup);

    // The frame's primary rays through the pixel centres, from the same optics.
    Y3D_OPTICS_INIT(Camera->OpticsClass)(nullptr, Renderer, nullptr, Camera, CameraModel);
    PrimaryRays.resize((size_t)kW * kH);
    for (int32_t y = 0; y < kH; y++)
      for (int32_t x = 0; x < kW; x++)
        Y3D_OPTICS_RAY(Camera->OpticsClass)(Renderer, nullptr, Camera, CameraModel->Node.GlobalMatrix,
                                            x, y, 0, 0, kW, kH,
                                            (Y3dPrimaryRay *)&PrimaryRays[(size_t)y * kW + x]);
  }
  ~Frame()
  {
    if (Renderer) {
      Y3dRenderer_Stop(Renderer);
      _Y_Delete(&Renderer->Header);
    }
    Module.Unload();
    plugin_scene::FreeScene(Scene);
    if (Material)
      _Y_Delete(&Material->Header);
    if (Camera)
      _Y_Delete(&Camera->Object.Header);
  }
  int Render()
  {
    const int result = Class->RenderFrame(nullptr, Renderer, Scene, Camera, CameraModel, nullptr);
    YThreads_WaitForFinish(&Renderer->Threads);
    return result;
  }
};

double _ProcessSeconds()
{
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// The processor time of all threads per iteration, in milliseconds.
void _CountProcessTime(benchmark::State &state, double start)
{
  state.counters["cpu ms/frame"] =
      1000 * (_ProcessSeconds() - start) / (double)std::max<int64_t>(state.iterations(), 1);
}

Frame &_Frame()
{
  static Frame frame;
  return frame;
}

void BM_RayTracerFrame(benchmark::State &state)
{
  Frame &f = _Frame();
  if (!f.Renderer) {
    state.SkipWithError("the Ray-tracer plug-in did not load");
    return;
  }
  f.Renderer->AntiAliasingSamples = (int32_t)state.range(0);
  if (f.Render() != 0) { // the sample sets for the pass count
    state.SkipWithError("the frame did not start");
    return;
  }
  const double cpu = _ProcessSeconds();
  for (auto _ : state)
    f.Render();
  _CountProcessTime(state, cpu);
  state.counters["samples/s"] = benchmark::Counter(
      (double)kW * kH * (double)state.range(0) * (double)state.iterations(), benchmark::Counter::kIsRate);
  state.counters["threads"] = (double)f.Renderer->Threads.Threads_Count;
  state.counters["triangles"] = (double)f.Triangles;
}
BENCHMARK(BM_RayTracerFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Embree's closest hit of every primary ray and its occlusion test toward
// the light from the hit, the passes split over as many threads as the
// frame's workers. In scan order each thread takes every threads-th pixel;
// in the frame's order the threads take turns at runs of the renderer's own
// shuffled pixel-order table, as long as the frame's packets of single
// pixels, so that the rays come in the order the frame casts them.
void _EmbreeRays(benchmark::State &state, bool frameOrder)
{
  Frame &f = _Frame();
  if (!f.Renderer) {
    state.SkipWithError("the Ray-tracer plug-in did not load");
    return;
  }
  const int64_t passes = state.range(0);
  const int threads = (int)std::max<int64_t>(f.Renderer->Threads.Threads_Count, 1);
  const size_t pixels = f.PrimaryRays.size();
  std::vector<size_t> order(pixels);
  for (size_t i = 0; i < pixels; i++)
    order[i] = i;
  const Y3dPixelPosition *table = f.Renderer->BlockGrid ? f.Renderer->BlockGrid : f.Renderer->FullGrid;
  if (frameOrder && !table) {
    state.SkipWithError("the renderer has no pixel order");
    return;
  }
  if (frameOrder)
    for (size_t i = 0; i < pixels; i++)
      order[i] = (size_t)(table[i].Y * kW + table[i].X);
  // Runs of one entry in scan order, interleaved over the threads.
  const size_t run = frameOrder ? (size_t)std::max<int64_t>(16, kW / 4) : 1;
  int64_t shadowRays = 0;
  const double cpu = _ProcessSeconds();
  for (auto _ : state) {
    std::vector<std::thread> pool;
    std::vector<int64_t> lit((size_t)threads), cast((size_t)threads);
    for (int k = 0; k < threads; k++)
      pool.emplace_back([&, k] {
        for (int64_t p = 0; p < passes; p++)
          for (size_t first = (size_t)k * run; first < pixels; first += (size_t)threads * run)
            for (size_t i = first; i < std::min(first + run, pixels); i++) {
              const Y3dRay &primary = f.PrimaryRays[order[i]];
              const auto [t, primitive] = f.Embree->Closest(primary);
              if (primitive < 0)
                continue;
              float origin[3], d[3];
              for (int a = 0; a < 3; a++) {
                origin[a] = primary.Origin[a] + t * primary.Direction[a];
                d[a] = kLight[a] - origin[a];
              }
              const float distance = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
              for (float &c : d)
                c /= distance;
              cast[(size_t)k]++;
              lit[(size_t)k] += !f.Embree->Occluded(accel_scene::Ray(origin, d), distance * 0.9999f);
            }
      });
    for (std::thread &t : pool)
      t.join();
    benchmark::DoNotOptimize(lit.data());
    for (int64_t n : cast)
      shadowRays += n;
  }
  _CountProcessTime(state, cpu);
  state.counters["samples/s"] = benchmark::Counter(
      (double)kW * kH * (double)passes * (double)state.iterations(), benchmark::Counter::kIsRate);
  state.counters["shadow rays/s"] = benchmark::Counter((double)shadowRays, benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
}

void BM_EmbreePrimaryAndShadowRays(benchmark::State &state) { _EmbreeRays(state, false); }
BENCHMARK(BM_EmbreePrimaryAndShadowRays)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmbreeRaysInFrameOrder(benchmark::State &state) { _EmbreeRays(state, true); }
BENCHMARK(BM_EmbreeRaysInFrameOrder)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame against the peer's rays, from the medians the reporter kept:
// the frame's real and processor times over the peer's, for 1 and for 4
// passes, and over the peer's rays cast in the frame's pixel order.
void _PrintSummary(const benchpair::TimeReporter &reporter)
{
  const auto times = [&](const std::string &name, double out[2]) {
    out[0] = reporter.Time(name);
    out[1] = reporter.Counter(name, "cpu ms/frame");
    return out[0] > 0;
  };
  for (const char *passes : {"1", "4"}) {
    double ours[2], peer[2], shuffled[2];
    if (!times("BM_RayTracerFrame/" + std::string(passes), ours) ||
        !times("BM_EmbreePrimaryAndShadowRays/" + std::string(passes), peer))
      continue;
    printf("%s pass%s: frame %.1f ms, Embree %.1f ms, ours/Embree %.2f;  processor time per "
           "frame %.0f ms, Embree %.0f ms, ours/Embree %.2f\n",
           passes, passes[0] == '1' ? "" : "es", ours[0], peer[0], ours[0] / peer[0], ours[1],
           peer[1], peer[1] > 0 ? ours[1] / peer[1] : 0.0);
    if (times("BM_EmbreeRaysInFrameOrder/" + std::string(passes), shuffled))
      printf("  Embree in the frame's pixel order: %.1f ms, processor time %.0f ms, "
             "ours/Embree %.2f (of the processor time)\n",
             shuffled[0], shuffled[1], shuffled[1] > 0 ? ours[1] / shuffled[1] : 0.0);
  }
  fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchpair::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  fflush(stdout);
  _PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
