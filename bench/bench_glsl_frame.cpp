// Whole frames of the "GLSL" renderer plug-in, loaded from bin/Plugins,
// in a 1920 × 1080 application window drawing into a pbuffer (Mesa's
// software GL under Xvfb): a sphere mesh of about a million triangles under
// one and under four point lights, without super-sampling. Beside it in the
// same run the built-in "Shaded solid" renderer draws the same frames. The
// GLSL frames are timed both as the program ships (no code generator: the
// fixed-function drawing of each poly group, one pass per light) and with
// the tests' generator's Lambert programs, and as shipped with the
// overlay drawing the scene's depth again instead of taking the frame's.
// The pbuffer's depth buffer has 24 bits where the GL offers it (most
// GPUs' windows, and the frame buffers' own format, whose depth the
// overlay can copy); YLV_BENCH_DEPTH_BITS=0 takes the GL's best instead
// (32 bits under Mesa, where the copy is refused and the overlay draws
// the depth itself).
// The scene helpers come before X11's headers, whose macros they do not meet.
#include "pluginhost/GLSLTestGenerator.h"
#include "render/PluginScene.h"

#include "BenchDisplay.h"

#include "yapp/Prefs.h"
#include "ygl/Finish.h"
#include "ygl/GLRenderers.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <memory>

namespace {

using plugin_scene::P3;

constexpr int kW = 1920, kH = 1080;
constexpr int kSegments = 1024, kRings = 490; // 2 × 1024 × 489 ≈ 1M triangles
constexpr P3 kLights[4] = {{4, 6, 8}, {-6, 3, 6}, {0, -6, 8}, {6, -2, -4}};

struct Frames {
  benchdisplay::ViewWindow View;
  std::unique_ptr<ListedModule> Module;
  Y3dRendererClass *GLSL = nullptr;
  Y3dRenderer *GLSLRenderer = nullptr, *Solid = nullptr;
  Y3dMaterial *Material = nullptr;
  Y3dModel *Lamps[4] = {};
  int64_t Triangles = 0;
  bool Ready = false;

  Frames()
  {
    Y3dp_PreferencesInit(0, nullptr);
    const char *bits = getenv("YLV_BENCH_DEPTH_BITS");
    if (!View.Open(&Y3dPerspectiveView_class, "GLSL", kW, kH, bits ? atoi(bits) : 24))
      return;
    Y3dGL_GLRenderersRegister();
    Y3dGL_ZBufferOK = 1;
    Module = std::make_unique<ListedModule>("Plugins", "Plugins.list", "Plug-ins", "GLSL",
                                            "glslrenderer");
    Module->Load();
    GLSL = Y3dRenderer_ClassByName("GLSL");
    if (!GLSL || !Y3dShadedSolidRenderer_class)
      return;
    Material = plugin_scene::Lambert(0.7f, 0.6f, 0.5f);
    plugin_scene::AddSphere(plugin_scene::RootModel(View.Scene, "Sphere", {0, 0, 0}), Material,
                            1.5f, kSegments, kRings);
    Triangles = 2LL * kSegments * (kRings - 1);
    for (int i = 0; i < 4; i++) {
      auto *lamp = (Y3dLight *)scene_test::NewObject(&Y3dLight_class);
      lamp->Color.R = lamp->Color.G = lamp->Color.B = 0.4f;
      Lamps[i] = plugin_scene::RootModel(View.Scene, "Lamp", kLights[i]);
      Y3dModel_AppendObject(Lamps[i], &lamp->Object);
      _Y_Delete(&lamp->Object.Header);
    }
    // The sphere fills most of the window's height.
    Y3dModel *cameraModel = View.Window->Window.PerspectiveView->CameraModel;
    Y3dMatrix_LoadIdentity(cameraModel->Node.GlobalMatrix);
    cameraModel->Node.GlobalMatrix[14] = 5;
    GLSLRenderer = New(GLSL);
    Solid = New(Y3dShadedSolidRenderer_class);
    Ready = GLSLRenderer && Solid;
  }
  Y3dRenderer *New(Y3dRendererClass *cls)
  {
    Y3dRenderer *r = Y3dRenderer_New(cls);
    if (!r)
      return nullptr;
    r->Header.RefCnt++;
    r->ImageSpecs.Width = kW;
    r->ImageSpecs.Height = kH;
    r->GPUAA.SSAA = 1;
    return r;
  }
  // The sphere with the first n lamps as the scene's roots.
  void UseLights(int n)
  {
    View.Scene->RootNodes_Count = 1 + n;
  }
  int Draw(Y3dRenderer *r, uint32_t changes)
  {
    r->InWork.SceneFlags = changes;
    r->InWork.RendererFlags = 0x7f;
    Y3dView *view = View.Window->Window.PerspectiveView;
    const auto *cls = (const Y3dRendererClass *)r->Header.Class;
    const int result =
      cls->RenderFrame(&View.Window->Window, r, View.Scene, view->Camera, view->CameraModel, nullptr);
    glFinish();
    return result;
  }
};

Frames &_Frames()
{
  static Frames frames;
  return frames;
}

void _Run(benchmark::State &state, bool glsl, bool generator, bool frameDepth = true)
{
  Frames &f = _Frames();
  if (!f.Ready) {
    state.SkipWithError("no GL context, window or plug-in (DISPLAY?)");
    return;
  }
  const int lights = (int)state.range(0);
  f.UseLights(lights);
  if (generator)
    glsltest::Install();
  Y3dRenderer *r = glsl ? f.GLSLRenderer : f.Solid;
  // The first frame takes the lights and builds the arrays and programs.
  f.Draw(r, 0x7fffffff);
  if (r->PointLights_Count != lights) {
    state.SkipWithError("the lights were not taken");
    glsltest::Uninstall();
    return;
  }
  Y3dGL_OverlayTakesFrameDepth = frameDepth;
  for (auto _ : state)
    benchmark::DoNotOptimize(f.Draw(r, 0));
  glsltest::Uninstall();
  Y3dGL_OverlayTakesFrameDepth = 1;
  state.counters["triangles"] = (double)f.Triangles;
  state.counters["lights"] = lights;
}

void BM_ShadedSolidFrame(benchmark::State &state) { _Run(state, false, false); }
void BM_GLSLFrameShipped(benchmark::State &state) { _Run(state, true, false); }
void BM_GLSLFrameWithPrograms(benchmark::State &state) { _Run(state, true, true); }
void BM_GLSLFrameShippedOverlayRedrawsDepth(benchmark::State &state)
{
  _Run(state, true, false, false);
}

BENCHMARK(BM_ShadedSolidFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GLSLFrameShipped)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GLSLFrameWithPrograms)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GLSLFrameShippedOverlayRedrawsDepth)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
