// A bloom frame of the GL display at 1920x1080 in Mesa's software GL under
// Xvfb: the HDR finish with bloom radius 0.05 (a 4x4 box reduction, then the
// radial blur of the reduced frame, then the frame and its bloom tone-mapped
// to the window), beside the same finish without bloom in the same run.
#include <benchmark/benchmark.h>

#include "gl/GLPbuffer.h"
#include "gl/GLSLInternal.h"

#include "xy/Widget.h"
#include "yapp/Window.h"
#include "ygl/Display.h"
#include "ygl/Finish.h"
#include "ygl/GPU.h"
#include "yrender/Renderer.h"

namespace {

const int W = 1920, H = 1080;

struct _Frame {
  YpOpenGLFrameBuffer *Source = nullptr, *Destination = nullptr;
  Y3dRenderer *Renderer = nullptr;
  Y3dWindow Window = {};
  bool Ready = false;

  _Frame()
  {
    if (!gltest::MakePbufferCurrent(64, 24))
      return;
    YpGL_InitExtensions();
    Source = YpGPUFrameBuffer_New("GPUFloatFrameBuffer");
    Destination = YpGPUFrameBuffer_New("Shared0");
    if (!Y3dGL_SharedFBO1)
      Y3dGL_SharedFBO1 = (YpGPUFrameBuffer *)YpGPUFrameBuffer_New("Shared1");
    Renderer = Y3dRenderer_New(&Y3dRenderer_class);
    if (!Source || !Destination || !Renderer ||
        YpGPUFrameBuffer_Resize(&Source->FrameBuffer, W, H, YpPIXEL_RGBA, YRESTYPE_FLOAT32,
                                nullptr, 0) != 0)
      return;
    glBindFramebuffer(GL_FRAMEBUFFER, Source->GLFrameBufferID);
    glClearColor(0.25f, 0.5f, 1.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Renderer->ImageSpecs.Width = W, Renderer->ImageSpecs.Height = H;
    Renderer->DrawingMode = 0;
    Renderer->Show = {};
    Window.Width = W, Window.Height = H;
    Window.Magnification = 1;
    Ready = _GLSLInit() != 0;
  }
  void Finish(float radius)
  {
    Renderer->Bloom.Radius = radius;
    Y3dGL_HDR_WindowFinishDrawing(&Window, Renderer, nullptr, &Source->FrameBuffer,
                                  &Destination->FrameBuffer, 1, 8);
  }
};

_Frame &_Get()
{
  static _Frame frame;
  return frame;
}

void _Run(benchmark::State &state, float radius)
{
  _Frame &f = _Get();
  if (!f.Ready) {
    state.SkipWithError("no GL context with GLSL on DISPLAY");
    return;
  }
  f.Finish(radius); // the programs, buffers and kernel, once
  glFinish();
  for (auto _ : state) {
    f.Finish(radius);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)W * H);
}

void BM_HDRFinishWithBloom(benchmark::State &state) { _Run(state, 0.05f); }
BENCHMARK(BM_HDRFinishWithBloom)->Unit(benchmark::kMillisecond);

// The peer: the same finish with no bloom.
void BM_HDRFinishWithoutBloom(benchmark::State &state) { _Run(state, 0); }
BENCHMARK(BM_HDRFinishWithoutBloom)->Unit(benchmark::kMillisecond);

} // namespace
