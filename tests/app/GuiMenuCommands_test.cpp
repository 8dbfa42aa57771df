// The Edit, Window and View commands under the X display: the View keys
// keeping their toggles in step without calling them, H only in
// application windows, full-screen on the top shell or a detached panel's
// shell, the undo depth's warning, the display toggles' flags and redraw,
// the error box of a failed "Save image"; the application's time panel
// and its callback; the redraw test's two report forms.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/SceneLibrary.h"
#include "FileDialogTest.h"
#include "StatusPanelTest.h"
#include "WindowsTest.h"
#include "toolkit/GuiFixture.h"
#include "ycore/ObjectList.h"
#include "ycore/Undo.h"
#include "yimage/Image.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Font.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/Scale.h"
#include "xy/SharedDialogs.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "y3d/Library.h"
#include "y3d/Scene.h"
#include "yapp/FileDialogs.h"
#include "yapp/MenuCommands.h"
#include "yapp/Menus.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/CurrentFrame.h"
#include "yapp/TimePanel.h"
#include "yapp/Window.h"
#include "yapp/WindowServices.h"
#include "yrender/Renderer.h"
#include "PrefsSaver.h"

namespace menu_commands_test {

namespace fs = std::filesystem;
using namespace xytest;

// The full-screen reasons each shell's WMCallback saw (59 on, 60 off).
std::vector<std::pair<XyWidget *, int>> g_fullScreen;
void _RecordFullScreen(XyWidget *shell, void *, void *callData)
{
  const int reason = ((const XyWMCallbackData *)callData)->Reason;
  if (reason == 59 || reason == 60)
    g_fullScreen.push_back({shell, reason});
}

class GuiMenuCommands : public GuiFixedFontTest {
protected:
  XyFontList *menuFonts = nullptr;
  PrefsSaver savedPrefs;
  Y3dPanel main = {}, detached = {};
  Y3dPanel *panels[2] = {&main, &detached};
  std::vector<Y3dpWindow *> windows;
  std::vector<YObject *> mainWindows, detachedWindows;
  XyWidget *shell = nullptr, *detachedShell = nullptr;
  YUndoStack savedUndo = {};

  GuiMenuCommands() : GuiFixedFontTest("GuiMenuCommands") {}
  void SetUp() override
  {
    GuiFixedFontTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_PreferencesInit(0, nullptr);
    savedPrefs.Save();
    menuFonts = XyMenu_FontList;
    XyMenu_FontList = fonts;
    shell = box->Parent;
    Ylv_TopShellW = Y3dp_TopShellW = shell;
    XyDialogs_Init(app, shell, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    XyArg top[] = {{XyN(Orientation), 2}};
    Ylv_TopMatrixW = XyWidget_ManagedNew("YLVTopMatrixW", XyMatrixWidget_class, box, top, 1);
    Ylv_CreateMenu();
    XyArg args[] = {{XyN(SizeX), 200}, {XyN(SizeY), 100}, {XyN(OverrideRedirect), 1}};
    detachedShell =
        XyAppShell_New(app, "detached", "Shell", XyApplicationShellWidget_class, xy, args, 3);
    shells.push_back(detachedShell);
    for (XyWidget *s : {shell, detachedShell})
      XyAddCallback(s, XyN(WMCallback), _RecordFullScreen, nullptr);
    Y3dp_Panels = panels, Y3dp_Panels_Count = 2;
    mainWindows.reserve(4), detachedWindows.reserve(4);
    g_fullScreen.clear();
    savedUndo = Y3dp_UndoStack;
    YUndoStack_Init(&Y3dp_UndoStack, 10);
  }
  void TearDown() override
  {
    YUndoStack_Free(&Y3dp_UndoStack);
    Y3dp_UndoStack = savedUndo;
    Y3dp_Active3DWindow = nullptr;
    for (Y3dpWindow *w : windows) {
      w->Panel = nullptr;
      _Y_Delete(&w->Window.Header);
    }
    Y3dp_Panels = nullptr, Y3dp_Panels_Count = 0;
    XyMenuBar_Free(Ylv_MainMenuBar);
    Ylv_MainMenuBar = nullptr;
    Ylv_TopMatrixW = nullptr;
    Ylv_TopShellW = Y3dp_TopShellW = nullptr;
    Y_InputFree();
    XyMenu_FontList = menuFonts;
    savedPrefs.Restore();
    GuiFixedFontTest::TearDown();
  }
  // An application window of the panel with a header and a frame in the
  // panel's shell.
  Y3dpWindow *Window(Y3dPanel *panel)
  {
    auto *w = (Y3dpWindow *)YObject_New(&Y3dpWindow_class);
    w->Window.Header.RefCnt = 1;
    windows.push_back(w);
    XyWidget *parent = panel == &main ? box : detachedShell;
    w->OuterFrameW = XyWidget_ManagedNew("3DWindowMatrixW", XyMatrixWidget_class, parent, nullptr, 0);
    w->HeaderLayoutW =
        XyWidget_ManagedNew("3DWindowHeaderLayoutW", XyMatrixWidget_class, w->OuterFrameW, nullptr, 0);
    w->Panel = panel;
    std::vector<YObject *> &list = panel == &main ? mainWindows : detachedWindows;
    list.push_back(&w->Window.Header);
    panel->Windows = list.data();
    panel->Windows_Count = (int64_t)list.size();
    return w;
  }
  static int State(XyWidget *toggle) { return XyToggleButton_GetState(toggle); }
  // The window's renderer set with one renderer of the test class.
  static Y3dRenderer *WithRenderer(Y3dpWindow *w)
  {
    Y3dRendererSet *set = Y3dRendererSet_New();
    set->Header.RefCnt = 1;
    Y3dRenderer *renderer = Y3dRenderer_New(&windows_test::rendererClass);
    _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
    set->Current = renderer;
    w->RendererSet = set;
    return renderer;
  }
};

// F2 three times: the flag flips each time and the View toggle follows it
// without its callback running (which would flip the flag back).
TEST_F(GuiMenuCommands, ViewKeysSetTheirTogglesWithoutCallbacks)
{
  struct Case {
    int code;
    uint8_t *flag;
    XyWidget *toggle;
  } cases[] = {{7, &Y3dp_Prefs.LeftMenuBar, Ylv_MenuBarMenuBW},
               {8, &Y3dp_Prefs.TransformPanel, Ylv_TransformPanelMenuBW},
               {9, &Y3dp_Prefs.ToolBar, Ylv_ToolBarMenuBW},
               {10, &Y3dp_Prefs.StatusPanel, Ylv_StatusPanelMenuBW},
               {11, &Y3dp_Prefs.TimePanel, Ylv_TimePanelMenuBW}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_NE(c.toggle, nullptr);
    const uint8_t start = *c.flag;
    for (int press = 1; press <= 3; press++) {
      YlvKCB_TogglePanel(0, 0, nullptr, (void *)(intptr_t)c.code);
      EXPECT_EQ(*c.flag, press % 2 ? !start : start);
      EXPECT_EQ(State(c.toggle), *c.flag);
    }
  }
  EXPECT_EQ(Y3dp_Prefs.TimePanelForced, Y3dp_Prefs.TimePanel);
}

// H in an application window hides and shows its panel's headers and sets
// the toggle; with the focus elsewhere nothing changes, not even the flag.
TEST_F(GuiMenuCommands, HeadersToggleOnlyInApplicationWindows)
{
  Y3dpWindow *a = Window(&main), *b = Window(&main), *other = Window(&detached);
  Y3dp_Prefs.WindowHeaders = 1;
  auto *plain = (Y3dWindow *)YObject_New(&Y3dWindow_class);
  for (YObject *focus : {(YObject *)nullptr, &plain->Header}) {
    Y3dp_Active3DWindow = focus;
    YlvKCB_Toggle3DWindowHeaders(0, 0, nullptr, nullptr);
    EXPECT_EQ(Y3dp_Prefs.WindowHeaders, 1);
    EXPECT_TRUE(a->HeaderLayoutW->Managed);
  }
  _Y_Delete(&plain->Header);
  Y3dp_Active3DWindow = &b->Window.Header;
  YlvKCB_Toggle3DWindowHeaders(0, 0, nullptr, nullptr);
  EXPECT_EQ(Y3dp_Prefs.WindowHeaders, 0);
  EXPECT_EQ(State(Ylv_3DWindowHeadersMenuBW), 0);
  EXPECT_FALSE(a->HeaderLayoutW->Managed);
  EXPECT_FALSE(b->HeaderLayoutW->Managed);
  EXPECT_TRUE(other->HeaderLayoutW->Managed) << "another panel's window";
  YlvMCB_TogglePanel(Ylv_3DWindowHeadersMenuBW, 6, nullptr);
  EXPECT_EQ(Y3dp_Prefs.WindowHeaders, 1);
  EXPECT_TRUE(a->HeaderLayoutW->Managed);
}

// Full screen goes to the top shell from the main panel's window, with the
// toggle set, and to the detached panel's shell from its window, with the
// toggle left; without a focused window only the flag changes.
TEST_F(GuiMenuCommands, FullScreenSwitchesTheWindowsShell)
{
  Y3dpWindow *inMain = Window(&main), *inDetached = Window(&detached);
  Y3dp_Prefs.FullScreen = 0;
  Y3dp_Active3DWindow = &inMain->Window.Header;
  YlvKCB_ToggleFullScreen(0, 0, nullptr, nullptr);
  EXPECT_EQ(Y3dp_Prefs.FullScreen, 1);
  EXPECT_EQ(State(Ylv_FullScreenMenuBW), 1);
  Y3dp_Active3DWindow = &inDetached->Window.Header;
  YlvMCB_ToggleFullScreen(nullptr, 0, nullptr);
  EXPECT_EQ(Y3dp_Prefs.FullScreen, 0);
  EXPECT_EQ(State(Ylv_FullScreenMenuBW), 1) << "left as it was";
  Y3dp_Active3DWindow = nullptr;
  YlvMCB_ToggleFullScreen(nullptr, 0, nullptr);
  EXPECT_EQ(Y3dp_Prefs.FullScreen, 1);
  EXPECT_EQ(g_fullScreen,
            (std::vector<std::pair<XyWidget *, int>>{{shell, 59}, {detachedShell, 60}}));
}

// The undo settings dialog's scale: a smaller depth warns once and drops
// the oldest steps, the same depth does nothing.
TEST_F(GuiMenuCommands, UndoDepthWarnsAndDropsTheOldestSteps)
{
  for (int i = 0; i < 8; i++) {
    YOps list;
    YOps_Init(&list);
    YUndoStack_AddOps(&Y3dp_UndoStack, &list, "step");
    YOps_FreeContents(&list);
  }
  YlvMCB_Edit(nullptr, 16, nullptr);
  std::vector<XyWidget *> dialogs;
  for (XyWidget *d : filedialogtest::Dialogs(shell))
    if (filedialogtest::Title(d) == "Undo/Redo settings")
      dialogs.push_back(d);
  ASSERT_EQ(dialogs.size(), 1u);
  XyWidget *scale = filedialogtest::Named(dialogs[0], "Max. undo steps:");
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(XyScale_GetValue(scale), 10);
  struct Case {
    int value;
    const char *printed;
    int depth, held;
  } cases[] = {{5, "Reducing undo-stack size. Undo steps may be lost!!!!\n", 5, 5},
               {5, "", 5, 5},
               {20, "", 20, 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    testing::internal::CaptureStdout();
    XyScale_SetValue(scale, c.value, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(Y3dp_UndoStack.MaxDepth, c.depth);
    EXPECT_EQ(Y3dp_Prefs.MaxUndoSteps, c.depth);
    EXPECT_EQ(Y3dp_UndoStack.NumOfItems, c.held);
  }
}

// The display controls' toggles store their flags and redraw the windows
// for a selection change.
TEST_F(GuiMenuCommands, DisplayControlsStoreTheirFlagsAndRedraw)
{
  Y3dRenderer *renderer = WithRenderer(Window(&main));
  Y3dp_Prefs.ShowTags = 0;
  EXPECT_EQ(Y3dpMCB_Display_Controls(nullptr, nullptr, nullptr), 0);
  XyWidget *dialog = nullptr;
  for (XyWidget *d : filedialogtest::Dialogs(shell))
    if (filedialogtest::Title(d) == "Display controls")
      dialog = d;
  ASSERT_NE(dialog, nullptr);
  XyWidget *tags = filedialogtest::Named(dialog, "Selected points");
  ASSERT_NE(tags, nullptr);
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  renderer->Pending.SceneFlags = 0;
  XyToggleButton_SetState(tags, 1, 1);
  EXPECT_EQ(Y3dp_Prefs.ShowTags, 1);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1);
  EXPECT_EQ(renderer->Pending.SceneFlags, (uint32_t)Y3DCHANGE_SELECTION);
  XyToggleButton_SetState(tags, 0, 1);
  EXPECT_EQ(Y3dp_Prefs.ShowTags, 0);
  EXPECT_EQ(Y3dpMCB_Display_Controls(nullptr, nullptr, nullptr), 0);
  int count = 0;
  for (XyWidget *d : filedialogtest::Dialogs(shell))
    count += filedialogtest::Title(d) == "Display controls";
  EXPECT_EQ(count, 1) << "made once";
}

// A failed save shows the result's text in the error box; the window's
// picture is released and the file name freed either way.
TEST_F(GuiMenuCommands, AFailedSaveShowsTheErrorBox)
{
  Y3dpWindow *w = Window(&main);
  Y3dRenderer *renderer = WithRenderer(w);
  YpImage *picture = YpImage_New(8, 4, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  picture->Header.RefCnt = 1;
  renderer->ImageDraw = picture;
  YpSaveImageCallbackData data = {33, strdup("/nonexistent/picture.noformat"), nullptr};
  Y3dpCB_SaveImageAs(nullptr, &w->Window, &data);
  EXPECT_EQ(data.FileName, nullptr);
  EXPECT_EQ(picture->Header.RefCnt, 1);
  XyWidget *box = nullptr;
  for (XyWidget *d : filedialogtest::Dialogs(shell))
    if (filedialogtest::Title(d) == "YOLVANE-3D")
      box = d;
  ASSERT_NE(box, nullptr);
  const std::string text =
      apptest::LabelText(XyDialog_GetChild(box, XYDIALOG_MESSAGE_LABEL));
  EXPECT_NE(text.find("ERROR"), std::string::npos) << text;
  EXPECT_GT(text.size(), strlen("ERROR\n")) << text;
  // Cancel: nothing is saved, the name is still freed.
  YpSaveImageCallbackData cancel = {34, strdup("x.png"), nullptr};
  Y3dpCB_SaveImageAs(nullptr, &w->Window, &cancel);
  EXPECT_EQ(cancel.FileName, nullptr);
  renderer->ImageDraw = nullptr;
  _Y_Delete(&picture->Header);
}

// The application's time panel in the main panel: made shown whatever
// the flags say, switched by the View toggle afterwards; its frame moves
// the scene, also when a typed start pulls the frame along.
class GuiTimePanelGlue : public GuiMenuCommands {
protected:
  XyApp *savedApp = nullptr;
  void SetUp() override
  {
    GuiMenuCommands::SetUp();
    if (HasFatalFailure())
      return;
    savedApp = Xy_App;
    Xy_App = app;
    main.TopMatrixW = XyWidget_ManagedNew("TopMatrixW", XyMatrixWidget_class, box, nullptr, 0);
    main.StatusPanelW = XyWidget_ManagedNew("StatusPanelW", XyMatrixWidget_class, box, nullptr, 0);
    Ylv_3DPanel = &main;
    Y3d_Init();
    Y3d_Scene = Y3dScene_New("time");
    Y3dp_Prefs.CurrentFrame = 45;
    Y3dp_Prefs.StartFrame = 1;
    Y3dp_Prefs.EndFrame = 100;
    Y3dp_Prefs.FramesPerSecond = 25;
  }
  void TearDown() override
  {
    if (Y3dp_TimePanel)
      YtTimePanel_Free(Y3dp_TimePanel);
    Y3dp_TimePanel = nullptr;
    Y3dp_TimePanelW = nullptr;
    Ylv_3DPanel = nullptr;
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
    apptest::FreeSceneLibrary();
    Xy_App = savedApp;
    GuiMenuCommands::TearDown();
  }
};

TEST_F(GuiTimePanelGlue, MadeShownThenSwitchedByTheViewToggle)
{
  Y3dp_Prefs.TimePanel = 0;
  Y3dp_TimePanelOnOff(&main, 0, 1);
  ASSERT_NE(Y3dp_TimePanel, nullptr);
  ASSERT_NE(Y3dp_TimePanelW, nullptr);
  EXPECT_EQ(main.TimePanelW, Y3dp_TimePanelW);
  EXPECT_NE(main.TimeCodeW, nullptr);
  EXPECT_TRUE(Y3dp_TimePanelW->Managed);
  EXPECT_EQ(Y3dp_Prefs.TimePanel, 0);
  EXPECT_EQ(Y3dp_Prefs.TimePanelForced, 1);
  EXPECT_EQ(Y3dp_TimePanel->Frame, 45);
  EXPECT_EQ(Y3dp_TimePanel->ScaleKind, 1);
  YlvMCB_TogglePanel(nullptr, 11, nullptr);
  EXPECT_EQ(Y3dp_Prefs.TimePanel, 1);
  EXPECT_TRUE(Y3dp_TimePanelW->Managed);
  YlvMCB_TogglePanel(nullptr, 11, nullptr);
  EXPECT_EQ(Y3dp_Prefs.TimePanel, 0);
  EXPECT_FALSE(Y3dp_TimePanelW->Managed);
  EXPECT_EQ(State(Ylv_TimePanelMenuBW), 0);
}

TEST_F(GuiTimePanelGlue, ThePanelsFrameMovesTheScene)
{
  Y3dp_TimePanelOnOff(&main, 1, 1);
  YtTimePanel *panel = Y3dp_TimePanel;
  ASSERT_NE(panel, nullptr);
  Y3dRenderer *renderer = WithRenderer(Window(&main));
  renderer->Pending.SceneFlags = 0;
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  XyScale_SetValue(panel->TimeScale, 60, 1);
  EXPECT_EQ(Y3dp_Prefs.CurrentFrame, 60);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1) << "one redraw a frame";
  EXPECT_TRUE(renderer->Pending.SceneFlags & Y3DCHANGE_AnimationTIME);
  // A typed start beyond the frame pulls it along with reason 2 only.
  XyScale_SetValue(panel->StartField, 70, 1);
  EXPECT_EQ(panel->Frame, 70);
  EXPECT_EQ(Y3dp_Prefs.CurrentFrame, 70);
  XyScale_SetValue(panel->EndField, 65, 1);
  EXPECT_EQ(Y3dp_Prefs.CurrentFrame, panel->Frame);
  // A typed end that leaves the frame alone sets nothing.
  Y3dp_Prefs.CurrentFrame = panel->Frame;
  XyScale_SetValue(panel->EndField, 90, 1);
  EXPECT_EQ(Y3dp_Prefs.CurrentFrame, panel->Frame);
}

// The redraw test's reports: seconds per frame above one second, else
// milliseconds, with the rate and the window's size.
TEST(RedrawTestReport, TheTwoFormsOfTheReport)
{
  struct Case {
    double seconds;
    int64_t width, height;
    const char *text;
  } cases[] = {
      {2.5, 400, 300,
       "Testing performance... 2.500 s per frame (0.400 frames per second) (400x300 => "},
      {0.02, 640, 480,
       "Testing performance... 20.000 ms per frame (50.000 frames per second) (at 640x480 that "
       "is "},
  };
  for (const Case &c : cases) {
    char text[256];
    testing::internal::CaptureStdout();
    Y3dp_FormatRedrawTest(c.seconds, c.width, c.height, text, sizeof text);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(text).rfind(c.text, 0), 0u) << text;
    EXPECT_NE(std::string(text).find("pixels/s)"), std::string::npos) << text;
    EXPECT_NE(printed.find("Y3dp_FormatRedrawTest()"), std::string::npos) << printed;
  }
}

} // namespace menu_commands_test
