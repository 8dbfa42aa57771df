// Primary rays: the perspective generator with its footprint corners,
// derivatives and 16 sub-sample directions per ray, across a frame's pixels,
// as one render thread calls it.
#include "y3d.h"

#include <benchmark/benchmark.h>

namespace {

// Shared by all runs: each run overwrites SubPixels with its argument before installing the hooks,
// and _Info hands out a copy of the whole struct.
Y3dOpticsRendererInfo _image = {640, 480, 16};
YRandom _random;

int _Info(void *, Y3dOpticsRendererInfo *info)
{
  *info = _image;
  return 0;
}
YRandom *_Random(void *) { return &_random; }

void BM_PerspectiveRay(benchmark::State &state)
{
  _image.SubPixels = (int32_t)state.range(0);
  Y3dOptics_RendererInfoFunc = _Info;
  Y3dOptics_ThreadRandomFunc = _Random;
  Y_RandomInit(1, &_random);
  Y3dCamera *camera = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_RotateDeg(m, 'y', 30);
  m[12] = 1;
  Y3D_OPTICS_INIT(&Y3dOpticsPerspective_class)(nullptr, nullptr, nullptr, camera, nullptr);
  Y3dOpticsRayFunc generate = Y3D_OPTICS_RAY(&Y3dOpticsPerspective_class);
  Y3dPrimaryRay ray;
  int32_t px = 0, py = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(generate(nullptr, nullptr, camera, m, px, py, 0.5f, 0.5f, 640, 480, &ray));
    // Makes the compiler treat the contents of ray as read, so its stores can't be dropped as
    // dead.
    benchmark::ClobberMemory();
    // Walks the frame row by row, one pixel per iteration: (639, 0) is followed by (0, 1), and
    // (639, 479) wraps to (0, 0).
    if (++px == 640) {
      px = 0;
      py = py == 479 ? 0 : py + 1;
    }
  }
  state.SetItemsProcessed(state.iterations());
  _Y_Delete(&camera->Object.Header);
  // The hooks are process-wide, so they are cleared before the next benchmark runs.
  Y3dOptics_RendererInfoFunc = nullptr;
  Y3dOptics_ThreadRandomFunc = nullptr;
}
BENCHMARK(BM_PerspectiveRay)->Arg(0)->Arg(4)->Arg(9)->Arg(16);

} // namespace
