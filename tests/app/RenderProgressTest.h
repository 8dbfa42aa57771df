// The frame of the render-progress tests: the status line with its progress
// bar, and an application 3D window (not shown) whose renderer set's
// current renderer is a ray tracer of a test class, with thread records, a
// 100 x 100 image of one anti-aliasing pass and stand-in front and back
// images; the timer is called directly on it.
#ifndef TESTS_APP_RENDERPROGRESSTEST_H
#define TESTS_APP_RENDERPROGRESSTEST_H

#include "app/StatusPanelTest.h"
#include "render/RendererTest.h"
#include "ycore/Time.h"
#include "xy/Scale.h"
#include "xy/Timer.h"
#include "yapp/RendererControl.h"
#include "yapp/Window.h"
#include "yrender/RayTrace.h"

namespace apptest {

class RenderProgressTest : public StatusPanelTest {
protected:
  static constexpr int kSide = 100;
  static constexpr int64_t kTotal = kSide * kSide;
  Y3dpWindow *W = nullptr;
  Y3dRenderer *R = nullptr;
  // What the front and back images point at: the timer only compares and
  // copies the pointers.
  YpImage *Front = (YpImage *)&images[0], *Back = (YpImage *)&images[1];

  explicit RenderProgressTest(const char *name) : StatusPanelTest(name) {}
  void SetUp() override
  {
    StatusPanelTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dRenderer_ClassesFree();
    SceneStandIns_Reset();
    renderer_test::Register("Tracer", sizeof(Y3dRayTracer), &Y3dRayTracer_class);
    W = Y3dpWindow_New("W", nullptr, nullptr);
    ASSERT_NE(W, nullptr);
    R = W->RendererSet->Current;
    ASSERT_NE(R, nullptr);
    ASSERT_EQ(Y3dRenderer_ThreadsInit(R, 2), 0);
    R->ImageSpecs.Width = R->ImageSpecs.Height = kSide;
    R->AntiAliasingSamples = 1;
    R->PixelSize = 4;
    R->ImageDraw = R->RenderImage = Back;
  }
  void TearDown() override
  {
    if (R) {
      R->Threads.NumOfRunning = 0;
      R->ImageDraw = R->RenderImage = nullptr;
    }
    if (W)
      _Y_Delete(&W->Window.Header);
    Y3dRenderer_ClassesFree();
    StatusPanelTest::TearDown();
  }
  // One tick of the timer on the window.
  void Tick()
  {
    uint32_t id = W->ProgressTimer;
    _TH_RendererProgressbarUpdateAndRedraw(W, &id, 1, nullptr);
  }
  XyWidget *Scale() { return Y3dp_ProgressIndicator.Scale; }
  XyWidget *Stop() { return Y3dp_ProgressIndicator.StopButton; }
  std::string Message() { return LabelText(((XyScaleWidget *)Scale())->Label); }
  bool BarShown() { return Scale()->Managed && Stop()->Managed; }
  void ShowBar() { Y3dProgressIndicator_Set([](void *, void *, void *) {}, nullptr, 0.5f); }
  static bool Listed(uint32_t id)
  {
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      if (XyTimeOut_s[i]->Id == id && XyTimeOut_s[i]->Active)
        return true;
    return false;
  }

private:
  int images[2] = {};
};

} // namespace apptest

#endif
