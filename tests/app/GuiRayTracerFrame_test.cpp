// Ray-traced frames in a shown application 3D window: a frame of the
// "Ray-tracer" plug-in ends at the progress timer's first tick after it,
// with the timer gone, the progress bar hidden, the workers joined and the
// end-of-frame redraw asked for with the finished front image; and queued
// changes that find nothing to render keep the timer going until the frame
// has been over for 5 seconds, then free the worker threads.
#include "app/AppWindowFixture.h"
#include "app/StatusPanelTest.h"
#include "render/PluginScene.h"
#include "render/RendererTest.h"
#include "ycore/ObjectList.h"
#include "ycore/Time.h"
#include "y3d/Change.h"
#include "xy/Matrix.h"
#include "xy/Timer.h"
#include "yapp/RendererControl.h"
#include "yapp/Status.h"
#include "ygl/Display.h"
#include "yrender/RayTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ray_tracer_frame_test {

// Whether a progress timer of the window is listed and active.
bool _ProgressTimerListed(void *window)
{
  for (int64_t i = 0; i < XyTimeOut_s_Count; i++) {
    const XyTimer *t = XyTimeOut_s[i];
    if (t->Active && t->Proc == _TH_RendererProgressbarUpdateAndRedraw && t->Closure == window)
      return true;
  }
  return false;
}

// A shown main window with the status line under it, whose renderer set
// gets the renderer of the test's class as its current one.
class RayTracerWindow : public apptest::GuiAppWindowTest {
protected:
  Y3dpWindow *W = nullptr;
  Y3dRenderer *R = nullptr;

  explicit RayTracerWindow(const char *name) : GuiAppWindowTest(name) {}
  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    SceneStandIns_Reset();
    W = AddWindow("Main", &Y3dPerspectiveView_class);
    ASSERT_NE(W, nullptr);
    panel->TopMatrixW = Add("TopMatrixW", XyMatrixWidget_class,
                            {{XyN(PositionY), 2 * kHeight + 40}, {XyN(Orientation), 2}});
    Y3dp_StatusPanelOnOff(panel, 1);
    ShowWindows();
  }
  void TearDown() override
  {
    if (R)
      DropRenderer(W, R);
    Y3dp_StatusPanelFree();
    Y3dp_ProgressIndicator = {};
    GuiAppWindowTest::TearDown();
  }
  // A renderer of the class becomes the window's current one.
  void UseRenderer(Y3dRendererClass *cls)
  {
    R = Y3dRenderer_New(cls);
    ASSERT_NE(R, nullptr);
    AddCurrentRenderer(W, R);
  }
  void ShowBar() { Y3dProgressIndicator_Set([](void *, void *, void *) {}, nullptr, 0.5f); }
};

class GuiRayTracerFrame : public RayTracerWindow {
protected:
  plugin_scene::Plugin Module;
  GuiRayTracerFrame() : RayTracerWindow("GuiRayTracerFrame") {}
  void SetUp() override
  {
    Y3dRenderer_ClassesFree();
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    ASSERT_EQ(Module.Load(), 0);
    ASSERT_NE(Y3dRenderer_ClassByName("Ray-tracer"), nullptr);
    RayTracerWindow::SetUp();
  }
  void TearDown() override
  {
    RayTracerWindow::TearDown();
    Module.Unload();
    Y3dRenderer_ClassesFree();
  }
};

TEST_F(GuiRayTracerFrame, AFrameEndsWithTheTimerGoneTheBarHiddenAndTheFinishedImageShown)
{
  Y3dMaterial *grey = plugin_scene::Lambert(0.5f, 0.5f, 0.5f);
  plugin_scene::AddSphere(plugin_scene::RootModel(scene, "Ball", {0, 0, 0}), grey, 1, 12, 8);
  _Y_Delete(&grey->Header);
  UseRenderer(Y3dRenderer_ClassByName("Ray-tracer"));
  ASSERT_NO_FATAL_FAILURE();
  ShowBar();
  ASSERT_TRUE(Y3dp_ProgressIndicator.Scale->Managed);

  ASSERT_EQ(Y3dWindow_Redraw(&W->Window, scene, Y3DCHANGE_HIERARCHY, 0, 1), 0);
  EXPECT_NE(W->ProgressTimer, 0u);
  EXPECT_TRUE(_ProgressTimerListed(W));
  ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));

  EXPECT_FALSE(_ProgressTimerListed(W));
  EXPECT_FALSE(Y3dp_ProgressIndicator.Scale->Managed);
  EXPECT_FALSE(Y3dp_ProgressIndicator.StopButton->Managed);
  EXPECT_EQ(R->State & Y3DRENDERER_STATE_MASK, Y3DRENDERER_IDLE);
  ASSERT_GT(R->Threads.Threads_Count, 0);
  EXPECT_EQ(R->Threads.NumOfRunning, 0);
  for (int64_t i = 0; i < R->Threads.Threads_Count; i++)
    EXPECT_FALSE(_Y3dRenderer_Thread(R, i)->Thread.Running) << i;
  const int64_t total = (int64_t)kWidth * kHeight * std::max(R->AntiAliasingSamples, 1);
  ASSERT_EQ(R->PixelsDone, total);
  ASSERT_FALSE(SceneStandIns.WindowRedraws.empty());
  const auto &last = SceneStandIns.WindowRedraws.back();
  EXPECT_EQ(last.Window, W);
  EXPECT_EQ(last.Renderer, R);
  EXPECT_EQ(last.Flag, 1);
  EXPECT_EQ(last.PixelsDone, total);
  EXPECT_EQ(last.Front, R->ImageDraw);
  EXPECT_NE(R->ImageDraw, R->RenderImage);
}

// A ray tracer whose frames find nothing to render, counted.
int _frames = 0;
int _NothingToRender(void *, Y3dRenderer *, Y3dScene *, Y3dCamera *, Y3dModel *, void *)
{
  _frames++;
  return -71;
}

class GuiRendererThreadsRelease : public RayTracerWindow {
protected:
  GuiRendererThreadsRelease() : RayTracerWindow("GuiRendererThreadsRelease") {}
  void SetUp() override
  {
    RayTracerWindow::SetUp();
    if (HasFatalFailure())
      return;
    Y3dRendererClass d = renderer_test::Describe("Idle", sizeof(Y3dRayTracer), &Y3dRayTracer_class);
    d.RenderFrame = _NothingToRender;
    UseRenderer(Y3dRenderer_ClassRegister(&d));
    ASSERT_NO_FATAL_FAILURE();
    ASSERT_EQ(Y3dRenderer_ThreadsInit(R, 2), 0);
    _frames = 0;
  }
  void TearDown() override
  {
    if (W && W->ProgressTimer)
      XyTimer_Remove(W->ProgressTimer);
    if (W)
      W->ProgressTimer = 0;
    RayTracerWindow::TearDown();
    Y3dRenderer_ClassesFree();
  }
  // The first tick after a frame that ended the given time ago, with
  // changes queued or not; what it printed.
  std::string TickAfter(int64_t endedAgo, uint32_t queued)
  {
    R->State = Y3DRENDERER_IDLE;
    R->Pending.SceneFlags = queued;
    R->TimeStamps[1] = endedAgo < 0 ? -1 : Y_GetMilliseconds() - endedAgo;
    return apptest::Printed([&] {
      uint32_t id = W->ProgressTimer;
      _TH_RendererProgressbarUpdateAndRedraw(W, &id, 1, nullptr);
    });
  }
};

TEST_F(GuiRendererThreadsRelease, QueuedChangesKeepTheTimerUntilTheFrameIsFiveSecondsOver)
{
  EXPECT_EQ(TickAfter(100, Y3DCHANGE_LIGHT).find("FREE RENDERER THREADS"), std::string::npos);
  EXPECT_EQ(_frames, 1);
  EXPECT_NE(W->ProgressTimer, 0u);
  EXPECT_TRUE(_ProgressTimerListed(W));
  EXPECT_GT(R->Threads.Threads_Count, 0);

  const std::string printed = TickAfter(5000, Y3DCHANGE_LIGHT);
  EXPECT_NE(printed.find("_TH_RendererProgressbarUpdateAndRedraw() Renderer:"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("FREE RENDERER THREADS"), std::string::npos) << printed;
  EXPECT_EQ(_frames, 2);
  EXPECT_EQ(W->ProgressTimer, 0u);
  EXPECT_FALSE(_ProgressTimerListed(W));
  EXPECT_EQ(R->Threads.Threads, nullptr);
  EXPECT_EQ(R->Threads.Threads_Count, 0);
}

TEST_F(GuiRendererThreadsRelease, WithoutQueuedChangesOrAnEndedFrameTheTimerJustEnds)
{
  struct Case {
    int64_t EndedAgo;
    uint32_t Queued;
    int Frames;
  };
  for (const Case &c : {Case{6000, 0, 0}, Case{-1, Y3DCHANGE_LIGHT, 1}}) {
    _frames = 0;
    EXPECT_EQ(TickAfter(c.EndedAgo, c.Queued).find("FREE RENDERER THREADS"), std::string::npos);
    EXPECT_EQ(_frames, c.Frames);
    EXPECT_EQ(W->ProgressTimer, 0u);
    EXPECT_FALSE(_ProgressTimerListed(W));
    EXPECT_GT(R->Threads.Threads_Count, 0);
  }
}

} // namespace ray_tracer_frame_test
