// The rubber-band areas of an application window without a display: made
// only for application windows, their outline in screen and world points,
// removal, and the fade-out driven tick by tick through the toolkit's timer
// handling (alphas in 32-bit floats), restarted without a second timer and
// greyed by a cancel.
#include <gtest/gtest.h>

#include "app/AppWindowFixture.h"
#include "xy/Timer.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "yapp/Prefs.h"
#include "yapp/WindowAreas.h"
#include "yapp/WindowInput.h"

#include <algorithm>

namespace window_areas_test {

using apptest::ViewRegistry;

const YcRGBAiColor kOutline = {65535, 32768, 0, 65535};
const YcRGBAiColor kFill = {0, 6399, 65535, 10752};

class WindowAreas : public testing::Test {
protected:
  ViewRegistry *registry = nullptr;
  Y3dpWindow *w = nullptr;
  Y3dpAreaFader fader = {nullptr, nullptr, 0, 0, 0, 0};

  void SetUp() override
  {
    registry = new ViewRegistry;
    w = Y3dpWindow_New("areas", nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    w->Window.Header.RefCnt = 1;
    w->Window.Width = 200;
    w->Window.Height = 100;
  }
  void TearDown() override
  {
    if (fader.Timer)
      XyTimer_Remove(fader.Timer);
    if (fader.Window)
      _Y_Delete(&fader.Window->Header);
    if (w)
      _Y_Delete(&w->Window.Header);
    delete registry;
  }
  Y3dWindow *Window() { return &w->Window; }
  Y3dWindowArea *Add() { return Y3dWindow_AreaAdd(Window(), &kOutline, &kFill, 10, 20, 110, 80); }
  // Fires the fader's timer once, at its due time.
  void Tick()
  {
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      if (XyTimeOut_s[i]->Id == fader.Timer) {
        _Xy_HandleTimers(XyTimeOut_s[i]->Due);
        return;
      }
    ADD_FAILURE() << "the fade timer is not listed";
  }
  int64_t TimersOfFader()
  {
    return std::count_if(XyTimeOut_s, XyTimeOut_s + XyTimeOut_s_Count,
                         [&](XyTimer *t) { return t->Active && t->Closure == &fader; });
  }
};

TEST_F(WindowAreas, AreMadeOnlyForApplicationWindowsWithTheirColoursOrZero)
{
  Y3dWindow *plain = Y3dWindow_New("plain");
  ASSERT_NE(plain, nullptr);
  plain->Width = plain->Height = 100;
  EXPECT_EQ(Y3dWindow_AreaAdd(plain, &kOutline, &kFill, 0, 0, 10, 10), nullptr);
  _Y_Delete(&plain->Header);

  Y3dWindowArea *area = Add();
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(w->Areas_Count, 1);
  EXPECT_EQ(w->Areas[0], area);
  EXPECT_EQ(area->OutlineColor.G, 32768);
  EXPECT_EQ(area->FillColor.A, 10752);
  Y3dWindowArea *bare = Y3dWindow_AreaAdd(Window(), nullptr, nullptr, 0, 0, 50, 50);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->OutlineColor.R + bare->OutlineColor.A + bare->FillColor.B + bare->FillColor.A, 0);
  // The list grows four entries at a time.
  for (int i = 0; i < 3; i++)
    Add();
  EXPECT_EQ(w->Areas_Count, 5);
  EXPECT_EQ(w->Areas_CountAllocated, 8);
}

TEST_F(WindowAreas, OutlineHasRoundedCornersInScreenPointsFromTheBottomAndWorldPointsOnTheNearPlane)
{
  ASSERT_EQ(Y3dWindow_ViewModeSetByClass(Window(), &Y3dTopView_class, &w->Window.CurrentView), 0);
  Y3dView *view = w->Window.CurrentView;
  ASSERT_NE(view->Camera, nullptr);
  view->Camera->Mag[0] = 2;
  view->Camera->Mag[1] = 4;
  view->Camera->ZNr = 0.5f;
  float *m = view->CameraModel->Node.GlobalMatrix;
  Y3dMatrix_LoadIdentity(m);
  m[12] = 1, m[13] = 2, m[14] = 5;
  Y3dWindowArea *area = Add();
  ASSERT_NE(area, nullptr);
  // Three segments per corner of radius 10 (under a third of both sides).
  ASSERT_EQ(area->NumOfPoints, 16);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int64_t i = 0; i < area->NumOfPoints; i++) {
    const float *s = area->ScreenPoints + 3 * i, *p = area->WorldPoints + 3 * i;
    minX = std::min(minX, s[0]), maxX = std::max(maxX, s[0]);
    minY = std::min(minY, s[1]), maxY = std::max(maxY, s[1]);
    EXPECT_FLOAT_EQ(p[0], (s[0] - 100) / 100 / 2 + 1);
    EXPECT_FLOAT_EQ(p[1], (s[1] - 50) / 100 / 4 + 2);
    EXPECT_FLOAT_EQ(p[2], 4.5f);
  }
  EXPECT_FLOAT_EQ(minX, 10);
  EXPECT_FLOAT_EQ(maxX, 110);
  EXPECT_FLOAT_EQ(minY, 100 - 80);
  EXPECT_FLOAT_EQ(maxY, 100 - 20);

  // New points replace the old ones; a thin band has square corners.
  Y3dWindow_AreaChange(Window(), area, nullptr, &kFill, 0, 0, 4, 50);
  EXPECT_EQ(area->NumOfPoints, 4);
  EXPECT_EQ(area->OutlineColor.A, 0);
  EXPECT_FLOAT_EQ(area->ScreenPoints[1], 100);
}

TEST_F(WindowAreas, WithoutACameraTheAnswerIsNullButTheAreaStaysListed)
{
  Y3dView *view = w->Window.CurrentView;
  ASSERT_NE(view, nullptr);
  Y3dCamera *camera = view->Camera;
  view->Camera = nullptr;
  EXPECT_EQ(Add(), nullptr);
  view->Camera = camera;
  ASSERT_EQ(w->Areas_Count, 1);
  EXPECT_EQ(((Y3dWindowArea *)w->Areas[0])->WorldPoints, nullptr);
  EXPECT_NE(((Y3dWindowArea *)w->Areas[0])->ScreenPoints, nullptr);
}

TEST_F(WindowAreas, RemoveAnswersWhetherTheAreaWasTheWindows)
{
  Y3dWindowArea *first = Add(), *second = Add();
  EXPECT_EQ(Y3dWindow_AreaRemove(Window(), first), 1);
  EXPECT_EQ(Y3dWindow_AreaRemove(Window(), first), 0);
  EXPECT_EQ(Y3dWindow_AreaRemove(nullptr, second), 0);
  ASSERT_EQ(w->Areas_Count, 1);
  EXPECT_EQ(w->Areas[0], second);
}

TEST_F(WindowAreas, FadeDrawsFiveStepsAndARemainderAndRemovesTheAreaOnTheSeventhTick)
{
  Y3dWindowArea *area = Add();
  ASSERT_NE(area, nullptr);
  const int references = w->Window.Header.RefCnt;
  Y3dWindow_AreaFadeOut(Window(), area, &fader);
  EXPECT_EQ(fader.Window, Window());
  EXPECT_EQ(w->Window.Header.RefCnt, references + 1);
  EXPECT_FLOAT_EQ(fader.StartAlpha, 0.36f);
  EXPECT_FLOAT_EQ(fader.AlphaStep, 0.06f);
  ASSERT_NE(fader.Timer, 0u);
  for (int64_t i = 0; i < XyTimeOut_s_Count; i++) {
    if (XyTimeOut_s[i]->Id == fader.Timer) {
      EXPECT_EQ(XyTimeOut_s[i]->Period, 59000);
    }
  }
  // Alpha, outline alpha int(65535.99 r) and fill alpha int(42 x 255.9999f x r)
  // after each tick, as 32-bit float arithmetic gives them.
  struct Step {
    float Alpha;
    int32_t Outline, Fill;
  };
  const Step steps[] = {{0.30f, 54613, 8959}, {0.24f, 43690, 7167}, {0.18f, 32767, 5375},
                        {0.12f, 21845, 3583}, {0.06f, 10922, 1791}};
  for (const Step &step : steps) {
    Tick();
    EXPECT_NEAR(fader.Alpha, step.Alpha, 1e-6);
    EXPECT_EQ(area->OutlineColor.A, step.Outline) << step.Alpha;
    EXPECT_EQ(area->FillColor.A, step.Fill) << step.Alpha;
    EXPECT_EQ(area->FillColor.B, 65535);
  }
  // The sixth tick leaves a remainder just above zero: drawn once more
  // with nothing visible.
  Tick();
  EXPECT_GT(fader.Alpha, 0.0f);
  EXPECT_LT(fader.Alpha, 1e-6f);
  ASSERT_EQ(w->Areas_Count, 1);
  EXPECT_EQ(area->OutlineColor.A, 0);
  EXPECT_EQ(area->FillColor.A, 0);
  Tick();
  EXPECT_EQ(w->Areas_Count, 0);
  EXPECT_EQ(fader.Timer, 0u);
  EXPECT_EQ(fader.Window, nullptr);
  EXPECT_EQ(fader.Area, nullptr);
  EXPECT_EQ(w->Window.Header.RefCnt, references);
  EXPECT_EQ(TimersOfFader(), 0);
}

TEST_F(WindowAreas, ANewFadeRestartsTheAlphaWithoutASecondTimer)
{
  Y3dWindowArea *first = Add();
  Y3dWindow_AreaFadeOut(Window(), first, &fader);
  Tick();
  Tick();
  const uint32_t timer = fader.Timer;
  Y3dWindowArea *second = Add();
  Y3dWindow_AreaFadeOut(Window(), second, &fader);
  EXPECT_EQ(fader.Timer, timer);
  EXPECT_EQ(TimersOfFader(), 1);
  EXPECT_FLOAT_EQ(fader.Alpha, 0.36f);
  // The band it replaces does not stay drawn at its last alpha.
  ASSERT_EQ(w->Areas_Count, 1);
  EXPECT_EQ(w->Areas[0], second);
  EXPECT_EQ(w->Window.Header.RefCnt, 2);
}

// A band started in one window while the last one still fades in another:
// the old band goes with its fade and the fader holds the new window, whose
// band it shows and fades, so that the tagging picks in the window dragged
// in. Within one window the fading band is taken over.
TEST_F(WindowAreas, ABandInAnotherWindowEndsTheFadeOfTheLast)
{
  Y3dpWindow *other = Y3dpWindow_New("other", nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  other->Window.Header.RefCnt = 1;
  other->Window.Width = 200;
  other->Window.Height = 100;
  Y3dpAreaFader_Show(&fader, Window(), &kOutline, &kFill, 10, 20, 110, 80);
  Y3dWindow_AreaFadeOut(Window(), fader.Area, &fader);
  Tick();
  ASSERT_EQ(w->Areas_Count, 1);
  ASSERT_NE(fader.Timer, 0u);

  Y3dpAreaFader_Show(&fader, &other->Window, &kOutline, &kFill, 30, 40, 60, 70);
  EXPECT_EQ(fader.Window, &other->Window);
  EXPECT_EQ(w->Areas_Count, 0);
  EXPECT_EQ(w->Window.Header.RefCnt, 1);
  ASSERT_EQ(other->Areas_Count, 1);
  EXPECT_EQ(fader.Area, other->Areas[0]);
  EXPECT_EQ(fader.Timer, 0u);
  EXPECT_EQ(TimersOfFader(), 0);
  // Shown again in the same window while fading, the band is moved.
  Y3dWindow_AreaFadeOut(fader.Window, fader.Area, &fader);
  Y3dWindowArea *band = fader.Area;
  Y3dpAreaFader_Show(&fader, &other->Window, &kOutline, &kFill, 35, 40, 60, 70);
  EXPECT_EQ(fader.Area, band);
  EXPECT_EQ(other->Areas_Count, 1);
  Y3dWindow_AreaFadeOut(fader.Window, fader.Area, &fader);
  for (int i = 0; i < 7; i++)
    Tick();
  EXPECT_EQ(other->Areas_Count, 0);
  EXPECT_EQ(fader.Window, nullptr);
  EXPECT_EQ(other->Window.Header.RefCnt, 1);
  _Y_Delete(&other->Window.Header);
}

TEST_F(WindowAreas, CancelGreysTheFillAndFadesOut)
{
  Y3dp_AreaCancel(&fader);
  EXPECT_EQ(fader.Timer, 0u);
  Y3dWindowArea *area = Add();
  Y3dWindow_AreaFadeOut(Window(), area, &fader);
  Tick();
  Tick();
  Y3dp_AreaCancel(&fader);
  EXPECT_EQ(area->FillColor.R, 8192);
  EXPECT_EQ(area->FillColor.G, 8192);
  EXPECT_EQ(area->FillColor.B, 8192);
  EXPECT_FLOAT_EQ(fader.Alpha, 0.36f);
  EXPECT_EQ(TimersOfFader(), 1);
  for (int i = 0; i < 7; i++)
    Tick();
  EXPECT_EQ(w->Areas_Count, 0);
}

} // namespace window_areas_test
