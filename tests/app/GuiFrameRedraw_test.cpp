// Whole-window redraws in real GL windows under the X display: a new frame
// of the application's time panel draws every window once and swaps each
// once, after the redraw; the redraw-speed test draws and swaps the main
// window a hundred times and no other.
#include "app/SceneLibrary.h"
#include "app/AppWindowFixture.h"
#include "app/StatusPanelTest.h"

#include <string.h>

#include <string>

#include "xy/Event.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "y3d/Animation.h"
#include "y3d/Library.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/CurrentFrame.h"
#include "yapp/MenuCommands.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/TimePanel.h"

namespace gui_frame_redraw_test {

using apptest::Draws;
using apptest::SwapCalls;

class GuiFrameRedraw : public apptest::GuiAppWindowTest {
protected:
  XyApp *savedApp = nullptr;
  Y3dpWindow *main = nullptr, *top = nullptr;

  GuiFrameRedraw() : GuiAppWindowTest("GuiFrameRedraw") {}
  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    savedApp = Xy_App;
    Xy_App = app;
    // The scene library's classes (key-frame animations) for a scene of
    // their own.
    Y3d_Init();
    Y3dScene_Free(scene);
    Y3d_Scene = scene = Y3dScene_New("frames");
    main = AddWindow("main", &Y3dPerspectiveView_class);
    top = AddWindow("top", &Y3dTopView_class);
    ASSERT_TRUE(main && top);
    ShowWindows();
  }
  void TearDown() override
  {
    if (Y3dp_TimePanel) {
      YtTimePanel_SetPlayMode(Y3dp_TimePanel, 0);
      YtTimePanel_Free(Y3dp_TimePanel);
    }
    Y3dp_TimePanel = nullptr;
    Y3dp_TimePanelW = nullptr;
    Xy_App = savedApp;
    GuiAppWindowTest::TearDown();
    apptest::FreeSceneLibrary();
  }
  // A model whose translation X is keyed from 0 to 10 over ten seconds: a
  // new frame moves it, which the 3D views show.
  void AddAnimatedModel()
  {
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    const YResource *x = nullptr;
    for (int64_t i = 0; i < Y3dModel_class.NumOfResources; i++)
      if (!strcmp(Y3dModel_class.Resources[i].Name, "Translation.X"))
        x = &Y3dModel_class.Resources[i];
    ASSERT_NE(x, nullptr);
    Y3dAnimation *animation = Y3dScene_KeyFrameAnimationAdd(
        scene, &model->Node.Header, Y3dTransformSemantic_Translate, x, 0);
    ASSERT_NE(animation, nullptr);
    Y3dAnimationChannel *channel = nullptr;
    for (double t : {0.0, 10.0})
      Y3dKeyFrameAnimation_AddKey(animation, &channel, "X", 0, Y3DSPLINE_LINEAR,
                                  &model->Node.Header, t, 0.001, t, 0, &model->Node.Header, x, 0,
                                  1);
    ASSERT_NE(channel, nullptr);
    channel->ChangeFlags = Y3DCHANGE_NodeTRANSFORM;
  }
};

TEST_F(GuiFrameRedraw, ANewFrameDrawsAndSwapsEachWindowOnce)
{
  // The panel's top matrix stays unmanaged: the time panel covers no window.
  panel->TopMatrixW = XyWidget_New("TopMatrixW", XyMatrixWidget_class, box, nullptr, 0);
  AddAnimatedModel();
  Y3dp_Prefs.CurrentFrame = 1;
  Y3dp_TimePanelOnOff(panel, 1, 1);
  ASSERT_NE(Y3dp_TimePanel, nullptr);
  const int drawn[2] = {Draws.Of(&main->Window), Draws.Of(&top->Window)};
  const int64_t swaps = SwapCalls();
  Draws.Color[0] = 200;
  XyScale_SetValue(Y3dp_TimePanel->TimeScale, 60, 1);
  EXPECT_EQ(Y3dp_Prefs.CurrentFrame, 60);
  int i = 0;
  for (Y3dpWindow *w : {main, top}) {
    SCOPED_TRACE(w->Window.Header.Name);
    EXPECT_EQ(Draws.Of(&w->Window), drawn[i++] + 1);
    EXPECT_EQ(w->Window.SwapPending, 0);
    EXPECT_EQ(ReadBack(w), SceneColor());
  }
  EXPECT_EQ(SwapCalls(), swaps + 2);

  // A report other than a new frame draws nothing.
  const int64_t later = SwapCalls();
  YtTimePanel_SetTime(Y3dp_TimePanel, 1, 70);
  EXPECT_EQ(Y3dp_Prefs.CurrentFrame, 60);
  EXPECT_EQ(Draws.Of(&main->Window), drawn[0] + 1);
  EXPECT_EQ(SwapCalls(), later);
}

TEST_F(GuiFrameRedraw, TheRedrawTestDrawsTheMainWindowAHundredTimes)
{
  const int mainDrawn = Draws.Of(&main->Window), topDrawn = Draws.Of(&top->Window);
  const int64_t swaps = SwapCalls();
  const std::string printed = apptest::Printed([] { Y3dpMCB_Debug(nullptr, 17, nullptr); });
  EXPECT_EQ(Draws.Of(&main->Window), mainDrawn + 100);
  EXPECT_EQ(Draws.Of(&top->Window), topDrawn);
  EXPECT_EQ(SwapCalls(), swaps + 100);
  EXPECT_NE(printed.find("Y3dp_FormatRedrawTest()"), std::string::npos) << printed;
  // Other codes do nothing.
  Y3dpMCB_Debug(nullptr, 16, nullptr);
  EXPECT_EQ(Draws.Of(&main->Window), mainDrawn + 100);
}

} // namespace gui_frame_redraw_test
