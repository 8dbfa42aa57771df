// Tiling of a panel's first four 3D windows: which windows a maximised one
// hides (without widgets), and under the X display the geometry the layout
// gives the windows' frames, the preferred size and the frames' borders.
#include "WindowsTest.h"

#include "toolkit/GuiFixture.h"
#include "xy/Frame.h"
#include "xy/Layout.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/Traversal.h"

namespace windows_layout_test {

using windows_test::WindowsTest;

constexpr uint32_t MAX = Y3DPWINDOW_MAXIMISED, MAX_H = Y3DPWINDOW_MAXIMISED_HORIZONTALLY,
                   MAX_V = Y3DPWINDOW_MAXIMISED_VERTICALLY;

class WindowsLayout : public WindowsTest {
protected:
  void AddWindows(int count)
  {
    Y3dView_ClassesAddBuiltIns();
    for (int i = 0; i < count; i++)
      AddWindow(&Y3dPerspectiveView_class);
  }
  // Lays the panel out with these SizeFlags; the windows shown.
  std::vector<bool> Shown(std::vector<uint32_t> sizeFlags)
  {
    for (size_t i = 0; i < sizeFlags.size(); i++)
      windows[i]->SizeFlags = sizeFlags[i];
    Y3dWindows_Layout(&panel);
    std::vector<bool> shown;
    for (Y3dpWindow *w : windows)
      shown.push_back(w->Window.SetUpFlags & Y3DWINDOW_SHOWN_IN_PANEL);
    return shown;
  }
};

TEST_F(WindowsLayout, MaximisedWindowsHideTheirNeighbours)
{
  AddWindows(4);
  struct Case {
    std::vector<uint32_t> Flags;
    std::vector<bool> Shown;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {1, 1, 1, 1}},
      {{MAX, 0, 0, 0}, {1, 0, 0, 0}},        // maximised counts as both directions
      {{0, MAX_H, 0, 0}, {0, 1, 1, 1}},      // the other window of its row
      {{0, 0, MAX_H, 0}, {1, 1, 1, 0}},
      {{0, MAX_V, 0, 0}, {1, 1, 1, 0}},      // the other window of its column
      {{MAX_V, 0, 0, 0}, {1, 1, 0, 1}},
      {{0, 0, MAX_H | MAX_V, 0}, {0, 0, 1, 0}}, // both: the diagonal window too
      {{0, 0, 0, MAX}, {0, 0, 0, 1}},
      // A window hidden by an earlier one hides no other.
      {{MAX_H, MAX, 0, 0}, {1, 0, 1, 1}},
      {{MAX_V, 0, MAX_H, 0}, {1, 1, 0, 1}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Shown(c.Flags), c.Shown) << c.Flags[0] << c.Flags[1] << c.Flags[2] << c.Flags[3];
  // Set-up bits 0 and 2 stay; the panel is not left laying out.
  EXPECT_EQ(windows[2]->Window.SetUpFlags, Y3DWINDOW_INITIALISED | Y3DWINDOW_BUILT);
  EXPECT_EQ(panel.LayingOut, 0);
  // A window not yet initialised neither hides others nor is marked.
  windows[0]->Window.SetUpFlags = Y3DWINDOW_BUILT;
  EXPECT_EQ(Shown({MAX, 0, 0, 0}), (std::vector<bool>{0, 1, 1, 1}));
}

TEST_F(WindowsLayout, FewerThanFourWindowsAreLeftAlone)
{
  AddWindows(3);
  windows[0]->SizeFlags = MAX;
  windows[2]->Window.SetUpFlags = Y3DWINDOW_INITIALISED;
  Y3dWindows_Layout(&panel);
  EXPECT_EQ(windows[1]->Window.SetUpFlags, Y3DWINDOW_SHOWN);
  EXPECT_EQ(windows[2]->Window.SetUpFlags, Y3DWINDOW_INITIALISED);
  XyWidgetGeometry answer = {};
  Y3dpWM_WindowsGetPreferredSize(nullptr, &answer);
  EXPECT_EQ(answer.Width, 42u);
  EXPECT_EQ(answer.Height, 42u);
}

// The panel's window area: a layout widget with the panel's tiling
// functions and a frame per window, each asking for 120 by 90 pixels.
class GuiWindowsLayout : public xytest::GuiAppTest {
protected:
  struct Windows : WindowsTest {
    void TestBody() override {}
    using WindowsTest::AddWindow;
    using WindowsTest::panel;
    using WindowsTest::SetUp;
    using WindowsTest::TearDown;
    using WindowsTest::windows;
  } frame;
  XyWidget *shell = nullptr, *layout = nullptr;
  uint8_t savedTransformPanel = 0;

  GuiWindowsLayout() : GuiAppTest("GuiWindowsLayout") {}
  void SetUp() override
  {
    GuiAppTest::SetUp();
    if (HasFatalFailure())
      return;
    frame.SetUp();
    Y3dView_ClassesAddBuiltIns();
    XyArg args[] = {{XyN(SizeX), 400}, {XyN(SizeY), 300}};
    shell = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args, 2);
    shells.push_back(shell);
    XyArg area[] = {{XyN(UserData0), (uint64_t)&frame.panel},
                    {XyN(LayoutFunc), (uint64_t)Y3dpWM_WindowsLayout},
                    {XyN(PreferredSizeFunc), (uint64_t)Y3dpWM_WindowsGetPreferredSize}};
    // The frames come first: the layout needs four windows to tile.
    for (int i = 0; i < 4; i++)
      frame.AddWindow(&Y3dPerspectiveView_class);
    layout = XyWidget_New("3DWindowsLayoutW", XyLayoutWidget_class, shell, area, 3);
    frame.panel.LayoutW = layout;
    for (Y3dpWindow *w : frame.windows) {
      XyArg size[] = {{XyN(SizeX), 120}, {XyN(SizeY), 90}, {XyN(ShadowThickness), 3}};
      w->OuterFrameW = XyWidget_ManagedNew("Frame", XyFrameWidget_class, layout, size, 3);
      w->GLFrameW = XyWidget_ManagedNew("GLFrame", XyFrameWidget_class, w->OuterFrameW, size, 3);
    }
    XyWidget_Manage(layout);
    savedTransformPanel = Y3dp_Prefs.TransformPanel;
  }
  void TearDown() override
  {
    Y3dp_Prefs.TransformPanel = savedTransformPanel;
    frame.TearDown();
    GuiAppTest::TearDown();
  }
  void Show()
  {
    XyWidget_Realize(shell);
    Pump([] { return false; }, 100);
  }
  void Layout()
  {
    Y3dWindows_Layout(&frame.panel);
    Pump([] { return false; }, 50);
  }
  int32_t PreferredWidth(int i)
  {
    int32_t width = 0;
    Xy_GetPreferredSize(frame.windows[(size_t)i]->OuterFrameW, 0, 0, &width, nullptr);
    return width;
  }
  // x, y, width and height of window i's frame.
  std::vector<int64_t> Geometry(int i)
  {
    XyWidget *f = frame.windows[(size_t)i]->OuterFrameW;
    return {f->X, f->Y, f->Width, f->Height};
  }
  static int32_t Shadow(XyWidget *w)
  {
    int32_t thickness = -1;
    Xy_GetValuesVa(w, XyN(ShadowThickness), &thickness, nullptr);
    return thickness;
  }
};

TEST_F(GuiWindowsLayout, TheWindowsTileTheArea)
{
  Show();
  Layout();
  // Each window takes its quarter; the right and bottom ones the odd pixel.
  const int64_t w = layout->Width, h = layout->Height;
  ASSERT_GT(w, 100);
  EXPECT_EQ(Geometry(0), (std::vector<int64_t>{0, 0, w / 2, h / 2}));
  EXPECT_EQ(Geometry(1), (std::vector<int64_t>{w / 2, 0, w - w / 2, h / 2}));
  EXPECT_EQ(Geometry(2), (std::vector<int64_t>{0, h / 2, w / 2, h - h / 2}));
  EXPECT_EQ(Geometry(3), (std::vector<int64_t>{w / 2, h / 2, w - w / 2, h - h / 2}));
  const int32_t pw = PreferredWidth(0);
  ASSERT_GT(pw, 0);
  XyWidgetGeometry answer = {};
  Y3dpWM_WindowsGetPreferredSize(layout, &answer);
  EXPECT_EQ(answer.Width, 2u * (uint32_t)pw);

  // Window 1 maximised horizontally spans the upper row and hides window 0.
  frame.windows[1]->SizeFlags = MAX_H;
  Layout();
  EXPECT_FALSE(Xy_IsManaged(frame.windows[0]->OuterFrameW));
  EXPECT_EQ(Geometry(1), (std::vector<int64_t>{0, 0, w, h / 2}));
  EXPECT_EQ(Geometry(3), (std::vector<int64_t>{w / 2, h / 2, w - w / 2, h - h / 2}));
  Y3dpWM_WindowsGetPreferredSize(layout, &answer);
  EXPECT_EQ(answer.Width, 2u * (uint32_t)pw); // windows 2 and 3 still share the width

  // Window 0 maximised spans the whole area and hides the other three.
  frame.windows[1]->SizeFlags = 0;
  frame.windows[0]->SizeFlags = MAX;
  Layout();
  for (int i = 1; i < 4; i++)
    EXPECT_FALSE(Xy_IsManaged(frame.windows[(size_t)i]->OuterFrameW)) << i;
  EXPECT_TRUE(Xy_IsManaged(frame.windows[0]->OuterFrameW));
  EXPECT_EQ(Geometry(0), (std::vector<int64_t>{0, 0, w, h}));
  Y3dpWM_WindowsGetPreferredSize(layout, &answer);
  EXPECT_EQ(answer.Width, (uint32_t)PreferredWidth(0)); // its frame lost its border
  // The answer names the directions that differ from the current size.
  EXPECT_EQ(answer.RequestMode, (uint32_t)(XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT));
  // With no frame shown the area asks for 42 by 42.
  XyWidget_Unmanage(frame.windows[0]->OuterFrameW);
  Y3dpWM_WindowsGetPreferredSize(layout, &answer);
  EXPECT_EQ(answer.Width, 42u);
  EXPECT_EQ(answer.Height, 42u);
}

TEST_F(GuiWindowsLayout, AMaximisedWindowWithoutBarsHasNoBorders)
{
  Y3dpWindow *w = frame.windows[0];
  w->SizeFlags = MAX;
  frame.panel.MenuBarOn = 0;
  frame.panel.TransformPanelOn = 0;
  Y3dPanel_WindowBordersOnOff(&frame.panel);
  EXPECT_EQ(Shadow(w->OuterFrameW), 0);
  EXPECT_EQ(Shadow(w->GLFrameW), 0);
  EXPECT_EQ(Shadow(frame.windows[1]->OuterFrameW), Y3dp_WindowOuterShadowThickness);
  EXPECT_EQ(Shadow(frame.windows[1]->GLFrameW), Y3dp_WindowInnerShadowThickness);
  frame.panel.MenuBarOn = 1;
  Y3dWindows_Layout(&frame.panel);
  EXPECT_EQ(Shadow(w->OuterFrameW), 1);
  EXPECT_EQ(Shadow(w->GLFrameW), 1);
}

} // namespace windows_layout_test
