// The super-sampling pass of the GL display at 1920x1080 (a 3x3 frame of
// 5760x3240 half floats averaged into the picture) in Mesa's software GL
// under Xvfb, beside glBlitFramebuffer reducing the same frame to the same
// size in the same run.
#include <benchmark/benchmark.h>

#include "gl/GLPbuffer.h"
#include "gl/GLSLInternal.h"

#include "xy/Widget.h"
#include "yapp/Window.h"
#include "ygl/GPU.h"

namespace {

const int W = 1920, H = 1080, Factor = 3;

struct _Frames {
  YpOpenGLFrameBuffer *Source = nullptr, *Picture = nullptr;
  Y3dWindow Window = {};
  bool Ready = false;

  _Frames()
  {
    if (!gltest::MakePbufferCurrent(64, 24))
      return;
    YpGL_InitExtensions();
    Source = YpGPUFrameBuffer_New("Shared0");
    Picture = YpGPUFrameBuffer_New("Picture");
    if (!Source || !Picture ||
        YpGPUFrameBuffer_Resize(&Source->FrameBuffer, Factor * W, Factor * H, YpPIXEL_RGBA, 10,
                                nullptr, 0) != 0 ||
        YpGPUFrameBuffer_Resize(&Picture->FrameBuffer, W, H, YpPIXEL_RGBA, 3, nullptr, 0) != 0)
      return;
    glBindFramebuffer(GL_FRAMEBUFFER, Source->GLFrameBufferID);
    glClearColor(0.25f, 0.5f, 1.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Window.Width = W, Window.Height = H;
    Window.Magnification = 1;
    Ready = _GLSLInit() && Pass() == 0;
  }
  int Pass()
  {
    FullWindowPassParams params = {};
    params.SubPixels = Factor;
    return _FBOsDraw(&Source->FrameBuffer, 1, nullptr, &Window, &Picture->FrameBuffer, nullptr,
                     0, 1, &params, 0, 0, 0, 0);
  }
};

_Frames &_Get()
{
  static _Frames frames;
  return frames;
}

template <typename F> void _Run(benchmark::State &state, F draw)
{
  _Frames &f = _Get();
  if (!f.Ready) {
    state.SkipWithError("no GL context with GLSL on DISPLAY");
    return;
  }
  for (auto _ : state) {
    draw(f);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)W * H);
}

// The display's pass: 3x3 texels per pixel, each clamped to 1, averaged.
void BM_SSAA3Pass(benchmark::State &state)
{
  _Run(state, [](_Frames &f) { f.Pass(); });
}
BENCHMARK(BM_SSAA3Pass)->Unit(benchmark::kMillisecond);

// The peer: GL's own reduction of the same frame with linear filtering.
void BM_BlitFramebufferReduction(benchmark::State &state)
{
  _Run(state, [](_Frames &f) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, f.Source->GLFrameBufferID);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.Picture->GLFrameBufferID);
    glBlitFramebuffer(0, 0, Factor * W, Factor * H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  });
}
BENCHMARK(BM_BlitFramebufferReduction)->Unit(benchmark::kMillisecond);

} // namespace
