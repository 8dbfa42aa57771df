// Whole ray-traced frames: 640 × 480 pixels over about 100k triangles, one
// and four anti-aliasing passes, in samples per second (frame start, the
// workers' primary rays, closest hits and the trace function with a plain
// shading function); beside Embree 3's rtcIntersect1 on the same primary
// rays, on as many threads, in the same run.
#include "render/AccelScene.h"
#include "render/TraceScene.h"
#include "y3d.h"
#include "yrender/RayTrace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kW = 640, kH = 480;
constexpr size_t kTriangles = 100000;

// Lambert-like: the cosine between normal and viewer.
void _Shade(Y3dRenderer *, Y3dRayTracerThread *, Y3dRTriangle *, Y3dSurfaceSample *s, Y3dRay *ray,
            Y3dMaterial *, Y3dShader *, Y3dShader *, Y3dPixelAccumulator *acc)
{
  const float c = fabsf(s->Normal[0] * s->ToViewer[0] + s->Normal[1] * s->ToViewer[1] +
                        s->Normal[2] * s->ToViewer[2]);
  for (int32_t i = acc->FirstSample; i < acc->FirstSample + acc->NumOfSamples; i++) {
    acc->Result[i] += c * ray->Weights[i];
    acc->Opacity[i] = 1;
  }
}

struct Frame {
  std::vector<accel_scene::Tri> Soup;
  Y3dMaterial *Material = nullptr;
  Y3dRenderer *Renderer = nullptr;
  std::unique_ptr<accel_scene::EmbreeScene> Embree;
  std::vector<Y3dRay> PrimaryRays;

  Frame()
  {
    Y3d_AddBuiltInShaders();
    Y3dRendererClass d = {};
    d.Core.Name = (char *)"BenchTracer";
    d.Core.StructSize = sizeof(Y3dRayTracer);
    d.Core.SuperClass = &Y3dRayTracer_class.Core;
    Renderer = Y3dRenderer_New(Y3dRenderer_ClassRegister(&d));
    Renderer->Header.RefCnt++;
    Y3dRayTracer *tracer = (Y3dRayTracer *)Renderer;
    tracer->ShadeFunction = tracer->ShadeFunctionNoShadows = (void *)_Shade;
    Renderer->Camera = trace_scene::Camera(60);
    Renderer->ImageSpecs.Width = kW;
    Renderer->ImageSpecs.Height = kH;
    Renderer->StartPixS = 4;
    Y3dRenderer_CheckImageBuffers(Renderer);
    Y3d_RendererUpdatePixelRemappingGrids(Renderer);

    // Small triangles filling a unit box two units in front of the camera.
    Soup = accel_scene::Soup(kTriangles, 0.02f, 7);
    std::vector<trace_scene::Tri> tris(Soup.size());
    for (size_t i = 0; i < Soup.size(); i++)
      for (int v = 0; v < 3; v++) {
        Soup[i][v][0] -= 0.5f, Soup[i][v][1] -= 0.5f, Soup[i][v][2] -= 2.5f;
        for (int a = 0; a < 3; a++)
          tris[i].V[v][a] = Soup[i][v][a];
      }
    Material = trace_scene::Material(0);
    trace_scene::SetShapes(Renderer, {trace_scene::Shape(tris, Material)});
    Y3dRenderer_BuildAccelerator(Renderer);
    Embree = std::make_unique<accel_scene::EmbreeScene>(Soup);

    // The frame's primary rays, from the same optics.
    Y3D_OPTICS_INIT(&Y3dOpticsPerspective_class)(nullptr, Renderer, nullptr, Renderer->Camera, nullptr);
    const Y3dMatrix m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    PrimaryRays.resize((size_t)kW * kH);
    for (int32_t y = 0; y < kH; y++)
      for (int32_t x = 0; x < kW; x++)
        Y3D_OPTICS_RAY(&Y3dOpticsPerspective_class)(Renderer, nullptr, Renderer->Camera, m, x, y, 0, 0,
                                                    kW, kH, (Y3dPrimaryRay *)&PrimaryRays[(size_t)y * kW + x]);
  }
  ~Frame()
  {
    _Y_Delete(&Renderer->Header);
    _Y_Delete(&Material->Header);
  }
};

Frame &_Frame()
{
  static Frame frame;
  return frame;
}

void BM_RayTraceFrame(benchmark::State &state)
{
  Frame &f = _Frame();
  f.Renderer->AntiAliasingSamples = (int32_t)state.range(0);
  for (auto _ : state) {
    Y3d_RayTrace(nullptr, f.Renderer, nullptr, Y3d_TraceRay);
    YThreads_WaitForFinish(&f.Renderer->Threads);
  }
  state.counters["samples/s"] = benchmark::Counter(
      (double)kW * kH * (double)state.range(0) * (double)state.iterations(), benchmark::Counter::kIsRate);
  state.counters["threads"] = (double)f.Renderer->Threads.Threads_Count;
}
BENCHMARK(BM_RayTraceFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Embree's closest hits of the same primary rays, the passes split over as
// many threads as the frame's workers.
void BM_EmbreePrimaryRays(benchmark::State &state)
{
  Frame &f = _Frame();
  const int64_t passes = state.range(0);
  const int threads = (int)std::max<int64_t>(f.Renderer->Threads.Threads_Count, 1);
  for (auto _ : state) {
    std::vector<std::thread> pool;
    std::vector<int64_t> hits((size_t)threads);
    for (int k = 0; k < threads; k++)
      pool.emplace_back([&, k] {
        for (int64_t p = 0; p < passes; p++)
          for (size_t i = (size_t)k; i < f.PrimaryRays.size(); i += (size_t)threads)
            hits[(size_t)k] += f.Embree->Closest(f.PrimaryRays[i]).second >= 0;
      });
    for (std::thread &t : pool)
      t.join();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["samples/s"] = benchmark::Counter(
      (double)kW * kH * (double)passes * (double)state.iterations(), benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
}
BENCHMARK(BM_EmbreePrimaryRays)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
