// The render-progress timer called directly on a ray tracer of a test class
// in a window that is not shown: the partial redraws and the front image,
// the progress bar with its message and Stop button for frames slow for
// their progress, the statistics due every 5 seconds, the states that keep
// the timer, the frame's end and a window whose renderer is no ray tracer.
#include "app/RenderProgressTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace render_progress_test {

using apptest::RenderProgressTest;

class GuiRenderProgress : public RenderProgressTest {
protected:
  GuiRenderProgress() : RenderProgressTest("GuiRenderProgress") {}

  // One tick at the elapsed time, repeated until no millisecond passed
  // between setting the frame's start and the end of the tick, so that the
  // timer saw exactly that time; prepare sets the case's fields first. The
  // millisecond of the tick.
  template <class F> int64_t TickAt(int64_t elapsed, F prepare)
  {
    for (int attempt = 0;; attempt++) {
      prepare();
      const int64_t now = Y_GetMilliseconds();
      R->TimeStamps[0] = now - elapsed;
      Tick();
      if (Y_GetMilliseconds() == now || attempt == 50)
        return now;
    }
  }
  // A timer of the window that does nothing on its own while the test
  // ticks, as the frame loop's would be; its id.
  uint32_t ArmTimer()
  {
    W->ProgressTimer = XyTimer_Add(100000, [](void *, uint32_t *, int32_t, XyTimer *) {}, nullptr);
    return W->ProgressTimer;
  }
};

// A tick while rendering, and what it does: the bar shown with its
// message, a partial redraw, a statistics refresh.
struct RenderingCase {
  const char *What;
  int64_t Elapsed, Done, AtLastRedraw;
  bool Bar, Redraw, Stats;
  const char *Message;
  int32_t SubFrames = 1, SubFrame = 0;
  bool FrontInProgress = true; // the window already shows the image rendered
  int64_t StatsAgo = -1;       // ms since the last statistics refresh; -1: none this frame
  uint16_t Flags = 0;          // state bits besides RENDERING
};

constexpr const char *kPass = "Rendering pass 4x4 (threads: 8)";

TEST_F(GuiRenderProgress, RenderingTicksRedrawAndShowTheBarByTheirThresholds)
{
  const RenderingCase cases[] = {
      {"a fast frame shows nothing", 150, 5000, 0, false, false, false, ""},
      {"5 % after 250 ms at pixel size 4 with 8 workers", 250, 500, 0, true, false, false, kPass},
      {"under 20 % at 200 ms is not yet slow", 200, 500, 0, false, false, false, ""},
      {"20 % at 250 ms is fast enough", 250, 2000, 0, false, false, false, ""},
      {"under half after 501 ms", 501, 4999, 4700, true, true, false, kPass},
      {"half after 600 ms is fast enough", 600, 5000, 4700, false, true, false, ""},
      {"under 90 % after 901 ms", 901, 8999, 8700, true, true, false, kPass},
      {"few fresh samples after 500 ms show no bar", 1000, 8000, 7900, false, false, false, ""},
      {"200 fresh samples make no partial redraw", 400, 1200, 1000, true, false, false, kPass},
      {"201 fresh samples at 301 ms do", 301, 1201, 1000, true, true, false, kPass},
      {"201 fresh samples at 300 ms do not", 300, 1201, 1000, true, false, false, kPass},
      {"the first of three sub-frames redraws", 400, 1000, 0, true, true, false,
       "Rendering pass 4x4 (threads: 8) sub 1 of 3", 3, 0},
      {"the second of three does not", 400, 1000, 0, true, false, false,
       "Rendering pass 4x4 (threads: 8) sub 2 of 3", 3, 1},
      {"the image in progress is shown from 301 ms", 301, 100, 0, true, true, false, kPass, 1, 0,
       false},
      {"not before", 300, 100, 0, true, false, false, kPass, 1, 0, false},
      {"every sample done: the front image stays", 400, kTotal, kTotal - 100, false, false,
       false, "", 1, 0, false},
      {"statistics after 5 seconds with 2 fresh samples", 5001, 5000, 4998, true, false, true,
       kPass},
      {"one fresh sample: no statistics and no bar", 5001, 5000, 4999, false, false, false, ""},
      {"statistics not again within 5 seconds", 8000, 5000, 4998, false, false, false, "", 1, 0,
       true, 3000},
      {"again after them", 12000, 5000, 4998, true, false, true, kPass, 1, 0, true, 5001},
      {"a bar once shown stays", 400, 9500, 9400, true, false, false, kPass, 1, 0, true, -1,
       Y3DRENDERER_PROGRESS_SHOWN},
  };
  R->Threads.NumOfRunning = 8;
  for (const RenderingCase &c : cases) {
    SCOPED_TRACE(c.What);
    const int64_t now = TickAt(c.Elapsed, [&] {
      Y3dProgressIndicator_Set(nullptr, nullptr, -1);
      Y3dProgressIndicator_SetMessage(nullptr);
      SceneStandIns.WindowRedraws.clear();
      R->State = (uint16_t)(Y3DRENDERER_RENDERING | Y3DRENDERER_RUNNING | c.Flags);
      R->PixelsDone = c.Done;
      R->PixelsAtLastRedraw = c.AtLastRedraw;
      R->FrameSubFrames = c.SubFrames;
      R->SubFrame = c.SubFrame;
      R->ImageDraw = c.FrontInProgress ? Back : Front;
      R->TimeStamps[2] = -1;
      R->TimeStamps[3] = c.StatsAgo < 0 ? -1 : Y_GetMilliseconds() - c.StatsAgo;
    });
    EXPECT_EQ(BarShown(), c.Bar);
    EXPECT_EQ((R->State & Y3DRENDERER_PROGRESS_SHOWN) != 0, c.Bar);
    EXPECT_EQ(Message(), c.Message);
    if (c.Bar) {
      EXPECT_EQ(XyScale_GetValue(Scale()), (int32_t)((float)c.Done / (float)kTotal * 1000));
      EXPECT_EQ(Y3dp_ProgressIndicator.UserData, R);
    }
    ASSERT_EQ(SceneStandIns.WindowRedraws.size(), c.Redraw ? 1u : 0u);
    if (c.Redraw) {
      const auto &drawn = SceneStandIns.WindowRedraws[0];
      EXPECT_EQ(drawn.Window, W);
      EXPECT_EQ(drawn.Renderer, R);
      EXPECT_EQ(drawn.Front, Back);
      EXPECT_EQ(drawn.Flag, 1);
      EXPECT_EQ(R->PixelsAtLastRedraw, c.Done);
      EXPECT_EQ(R->TimeStamps[2], now);
    } else {
      EXPECT_EQ(R->PixelsAtLastRedraw, c.AtLastRedraw);
    }
    EXPECT_EQ(R->ImageDraw, c.FrontInProgress || c.Redraw ? Back : Front);
    if (c.Stats)
      EXPECT_EQ(R->TimeStamps[3], now);
    else
      EXPECT_NE(R->TimeStamps[3], now);
  }
}

// The samples of a frame are its pixels times its anti-aliasing passes, at
// least one: the same count done is slow for a frame of more passes.
TEST_F(GuiRenderProgress, TheFractionCountsEveryAntiAliasingPass)
{
  const struct {
    int32_t Passes;
    bool Bar;
    int32_t Value;
  } cases[] = {{1, false, 0}, {0, false, 0}, {4, true, 125}};
  R->Threads.NumOfRunning = 8;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Passes);
    TickAt(250, [&] {
      Y3dProgressIndicator_Set(nullptr, nullptr, -1);
      R->State = (uint16_t)(Y3DRENDERER_RENDERING | Y3DRENDERER_RUNNING);
      R->AntiAliasingSamples = c.Passes;
      R->PixelsDone = R->PixelsAtLastRedraw = kTotal / 2;
    });
    EXPECT_EQ(BarShown(), c.Bar);
    if (c.Bar) {
      EXPECT_EQ(XyScale_GetValue(Scale()), c.Value);
    }
  }
}

TEST_F(GuiRenderProgress, TheStopButtonStopsTheRenderer)
{
  TickAt(250, [&] {
    R->State = (uint16_t)(Y3DRENDERER_RENDERING | Y3DRENDERER_RUNNING);
    R->PixelsDone = 100;
  });
  ASSERT_TRUE(BarShown());
  ASSERT_NE(Y3dp_ProgressIndicator.StopCallback, nullptr);
  Y3dp_ProgressIndicator.StopCallback(Y3dp_ProgressIndicator.UserData, nullptr, nullptr);
  EXPECT_FALSE(R->State & Y3DRENDERER_RUNNING);
}

TEST_F(GuiRenderProgress, PreparingAndPausedTicksKeepTheTimer)
{
  ArmTimer();
  for (uint16_t state : {Y3DRENDERER_PREPARING_FRAME, Y3DRENDERER_PAUSED}) {
    R->State = state;
    R->PixelsDone = 10;
    TickAt(2000, [] {});
    EXPECT_TRUE(Listed(W->ProgressTimer)) << state;
    EXPECT_FALSE(BarShown());
    EXPECT_TRUE(SceneStandIns.WindowRedraws.empty());
  }
  XyTimer_Remove(W->ProgressTimer);
  W->ProgressTimer = 0;
}

TEST_F(GuiRenderProgress, AWindowWithoutARayTracerEndsItsTimerAndHidesTheBar)
{
  Y3dRendererClass *plain = renderer_test::Register("Plain");
  Y3dRenderer *other = renderer_test::Hold(Y3dRenderer_New(plain));
  for (Y3dRenderer *current : {other, (Y3dRenderer *)nullptr}) {
    const uint32_t id = ArmTimer();
    ShowBar();
    W->RendererSet->Current = current;
    Tick();
    EXPECT_FALSE(Listed(id));
    EXPECT_EQ(W->ProgressTimer, 0u);
    EXPECT_FALSE(Scale()->Managed);
  }
  W->RendererSet->Current = R;
  renderer_test::Release(other);
}

// The first tick after the frame.
struct EndCase {
  const char *What;
  uint16_t State;
  int32_t SubFrames;
  int64_t AtLastRedraw;
  bool Redraw;
};

TEST_F(GuiRenderProgress, TheFrameEndsAtTheFirstIdleOrStoppedTick)
{
  const EndCase cases[] = {
      {"a finished frame not shown yet is drawn", Y3DRENDERER_IDLE, 1, 0, true},
      {"so is a stopped one", Y3DRENDERER_STOPPED, 1, 0, true},
      {"one drawn up to its last sample is not", Y3DRENDERER_IDLE, 1, kTotal, false},
      {"nor is a frame of sub-frames", Y3DRENDERER_IDLE, 2, 0, false},
  };
  for (const EndCase &c : cases) {
    SCOPED_TRACE(c.What);
    const uint32_t id = ArmTimer();
    ShowBar();
    SceneStandIns.WindowRedraws.clear();
    R->State = c.State;
    R->PixelsDone = kTotal;
    R->PixelsAtLastRedraw = c.AtLastRedraw;
    R->FrameSubFrames = c.SubFrames;
    Tick();
    EXPECT_FALSE(Listed(id));
    EXPECT_EQ(W->ProgressTimer, 0u);
    EXPECT_FALSE(Scale()->Managed);
    EXPECT_FALSE(Stop()->Managed);
    EXPECT_EQ(Y3dp_ProgressIndicator.StopCallback, nullptr);
    ASSERT_EQ(SceneStandIns.WindowRedraws.size(), c.Redraw ? 1u : 0u);
    if (c.Redraw) {
      EXPECT_EQ(SceneStandIns.WindowRedraws[0].Front, Back);
      EXPECT_EQ(SceneStandIns.WindowRedraws[0].PixelsDone, kTotal);
      EXPECT_EQ(SceneStandIns.WindowRedraws[0].Flag, 1);
    }
  }
}

TEST_F(GuiRenderProgress, TheMultiThreadedRedrawNeedsWorkerThreads)
{
  R->PixelsDone = 300;
  EXPECT_TRUE(Y3d_MultiThreadedRendererRedraw(W, R, nullptr));
  EXPECT_EQ(R->PixelsAtLastRedraw, 300);
  ASSERT_EQ(SceneStandIns.WindowRedraws.size(), 1u);
  EXPECT_EQ(SceneStandIns.WindowRedraws[0].Flag, 1);
  Y3dRenderer_ThreadsFree(R, nullptr, 1);
  R->PixelsDone = 400;
  EXPECT_FALSE(Y3d_MultiThreadedRendererRedraw(W, R, nullptr));
  EXPECT_FALSE(Y3d_MultiThreadedRendererRedraw(W, nullptr, nullptr));
  EXPECT_EQ(R->PixelsAtLastRedraw, 300);
  EXPECT_EQ(SceneStandIns.WindowRedraws.size(), 1u);
}

} // namespace render_progress_test
