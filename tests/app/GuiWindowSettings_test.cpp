// The window-settings dialog over real application windows under the X
// display: built once and re-targeted with counted references, the widgets
// shown for each kind of view, the radius, the edge steps, Shift+Return
// filling a grid row, grid edits reaching the other windows and redrawing
// them by view mode, the missing renderer-settings panel, and the panel
// hooks of the rendering front end (installed here by the test).
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <X11/keysym.h>

#include <map>
#include <string>
#include <vector>

#include "app/AppWindowFixture.h"
#include "app/FileDialogTest.h"
#include "ycore/Log.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/WindowHeader.h"
#include "yapp/WindowSettings.h"

namespace guiwindowsettings_test {

using filedialogtest::Named;

// What the test's renderer-settings panel hooks were called with.
struct HookCalls {
  int Create = 0, Update = 0, Close = 0, Free = 0;
  std::string CreateParent;
  Y3dWindow *CreateWindow = nullptr, *UpdateWindow = nullptr;
  Y3dRendererSet *CreateSet = nullptr, *UpdateSet = nullptr;
  int32_t CreateFlags = 0;
  Y3dpRendererSettingsPanel *Closed = nullptr, *Freed = nullptr, *Updated = nullptr;
};
HookCalls hooks;
Y3dpRendererSettingsPanel testPanel;

Y3dpRendererSettingsPanel *CreatePanel(XyWidget *parent, Y3dWindow *window, Y3dRendererSet *set,
                                       int32_t flags)
{
  hooks.Create++;
  hooks.CreateParent = parent && parent->Object.Name ? parent->Object.Name : "";
  hooks.CreateWindow = window;
  hooks.CreateSet = set;
  hooks.CreateFlags = flags;
  return &testPanel;
}
void UpdatePanel(Y3dpRendererSettingsPanel *panel, Y3dWindow *window, Y3dRendererSet *set)
{
  hooks.Update++;
  hooks.Updated = panel;
  hooks.UpdateWindow = window;
  hooks.UpdateSet = set;
}
void ClosePanel(Y3dpRendererSettingsPanel *panel)
{
  hooks.Close++;
  hooks.Closed = panel;
}
void FreePanel(Y3dpRendererSettingsPanel *panel)
{
  hooks.Free++;
  hooks.Freed = panel;
}

// A view page of the texture view, made once in the dialog's work area.
XyWidget *texturePage = nullptr;
std::vector<Y3dWindow *> pageCalls;
XyWidget *TexturePage(Y3dWindow *window)
{
  pageCalls.push_back(window);
  Y3dpWindowSettingsDialog *d = Y3dWindow_BeingEdited(window);
  if (!texturePage && d)
    texturePage =
        XyWidget_ManagedNew("TexturePageW", XyLabelWidget_class, d->WorkAreaW, nullptr, 0);
  return texturePage;
}

class GuiWindowSettings : public apptest::GuiAppWindowTest {
protected:
  GuiWindowSettings() : GuiAppWindowTest("GuiWindowSettings") {}
  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    hooks = {};
    testPanel = {};
    texturePage = nullptr;
    pageCalls.clear();
    ASSERT_TRUE(UseDialogFonts());
    // The two-axis views draw through their class's slot: counted here.
    savedDraws[0] = Y3dAnimationView_class.DrawScene;
    savedDraws[1] = Y3dTextureView_class.DrawScene;
    Y3dAnimationView_class.DrawScene = Y3dTextureView_class.DrawScene =
        apptest::CountingView_class.DrawScene;
  }
  void TearDown() override
  {
    _Y3dWindow_SettingsClose();
    Y3dpRendererSettingsPanel_CreateFunc = nullptr;
    Y3dpRendererSettingsPanel_UpdateFunc = nullptr;
    Y3dpRendererSettingsPanel_CloseFunc = nullptr;
    Y3dpRendererSettingsPanel_FreeFunc = nullptr;
    Y3dTextureView_class.DialogBoxGUI = nullptr;
    Y3dAnimationView_class.DrawScene = savedDraws[0];
    Y3dTextureView_class.DrawScene = savedDraws[1];
    // The dialog is a pop-up of the top shell and goes with it.
    GuiAppWindowTest::TearDown();
  }
  void InstallHooks(uint8_t applyToAll)
  {
    testPanel.ApplyToAllWindows = applyToAll;
    Y3dpRendererSettingsPanel_CreateFunc = CreatePanel;
    Y3dpRendererSettingsPanel_UpdateFunc = UpdatePanel;
    Y3dpRendererSettingsPanel_CloseFunc = ClosePanel;
    Y3dpRendererSettingsPanel_FreeFunc = FreePanel;
  }
  Y3dpWindowSettingsDialog *Open(Y3dpWindow *w)
  {
    _Y3dpCB_WindowSettings(nullptr, w, nullptr);
    Drain();
    dialog = Y3dWindow_BeingEdited(&w->Window);
    // Beside the windows, which it would hide from their redraws.
    if (dialog && dialog->DialogW) {
      XyShell_Move(dialog->DialogW, 420, 0);
      Pump([&] {
        for (Y3dpWindow *x : windows)
          if (x->Window.Visibility == Y3DWINDOW_FULLY_OBSCURED)
            return false;
        return true;
      });
      Drain();
    }
    return dialog;
  }
  void SetView(Y3dpWindow *w, Y3dViewClass *cls)
  {
    Y3dWindow_ViewModeSetByClass(&w->Window, cls, &w->Window.CurrentView);
    _Y3dWindow_UpdateSettingsDialog(&w->Window, 0);
    Drain();
  }
  // Clicks into a field of a scale, types the text and presses Return,
  // with Shift held when asked.
  void TypeInto(XyWidget *scale, const char *text, bool shift = false)
  {
    XyWidget *field = _XyScale_GetTextField(scale);
    ASSERT_NE(field, nullptr);
    ClickWidget(field);
    XyTextField_SetString(field, "", 0);
    for (const char *c = text; *c; c++)
      Type(*c == '.' ? XK_period : XK_0 + (*c - '0'));
    if (shift)
      Type(XK_Return, {XK_Shift_L});
    else
      Type(XK_Return);
  }
  std::string Shown(XyWidget *scale)
  {
    char *text = XyTextField_GetString(_XyScale_GetTextField(scale));
    std::string out = text ? text : "";
    free(text);
    return out;
  }
  // The activate call of a scale of the open dialog with a new value, as
  // Return in its field makes it.
  void Activate(XyWidget *scale, XyCallbackProc callback, XyScaleValue value,
                int32_t reason = XYCR_SCALE_TYPED)
  {
    XyScaleCallbackData data{};
    data.Reason = reason;
    data.Value = value;
    data.Changed = 1;
    data.Typed = 1;
    callback(scale, dialog, &data);
  }
  // The arrow button of a drawer.
  static XyWidget *FolderButton(XyWidget *drawer) { return Named(drawer, "FolderButtonW"); }
  static XyScaleValue F(float v)
  {
    XyScaleValue s{};
    s.F32 = v;
    return s;
  }
  static XyScaleValue I(int32_t v)
  {
    XyScaleValue s{};
    s.I32 = v;
    return s;
  }
  std::map<Y3dpWindow *, int> Drawn()
  {
    std::map<Y3dpWindow *, int> out;
    for (Y3dpWindow *w : windows)
      out[w] = apptest::Draws.Of(&w->Window);
    return out;
  }
  std::map<Y3dpWindow *, int> DrawnSince(const std::map<Y3dpWindow *, int> &before)
  {
    std::map<Y3dpWindow *, int> out = Drawn();
    for (auto &[w, n] : out)
      n -= before.at(w);
    return out;
  }
  Y3dpWindowSettingsDialog *dialog = nullptr;
  Y3dViewDrawSceneFunc savedDraws[2] = {};
};

TEST_F(GuiWindowSettings, BuiltOnceAndRetargetedWithCountedReferences)
{
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  Y3dpWindow *b = AddWindow("B", &Y3dTopView_class);
  ShowWindows();
  b->Window.Grid.SnapSize[0] = 2.0f;
  b->Window.Grid.SnapSize[1] = 3.0f;
  b->Window.Grid.SnapSize[2] = 4.0f;
  b->Window.Grid.SnapTo[1] = 1;
  b->SnapToSelectedPoints = 1;
  b->PointSnapRadius2 = 4.0f;
  const int32_t aRefs = a->Window.Header.RefCnt, bRefs = b->Window.Header.RefCnt;

  Y3dpWindowSettingsDialog *d = Open(a);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Y3dWindow_BeingEdited(&b->Window), nullptr);
  EXPECT_EQ(a->Window.Header.RefCnt, aRefs + 1);
  XyWidget *shell = d->DialogW, *snapX = d->SnapToW[0];
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(filedialogtest::Title(shell), "Window settings");
  EXPECT_EQ(filedialogtest::MapState(xy, shell), IsViewable);
  EXPECT_EQ(XyDialog_GetChild(shell, XYDIALOG_WORK_AREA), d->WorkAreaW);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(snapX), 1.0f);
  EXPECT_EQ(XyToggleButton_GetState(d->SnapOnW[1]), 0);

  // Opening for B swaps the reference and refreshes the same widgets.
  EXPECT_EQ(Open(b), d);
  EXPECT_EQ(d->DialogW, shell);
  EXPECT_EQ(d->SnapToW[0], snapX);
  EXPECT_EQ(Y3dWindow_BeingEdited(&a->Window), nullptr);
  EXPECT_EQ(a->Window.Header.RefCnt, aRefs);
  EXPECT_EQ(b->Window.Header.RefCnt, bRefs + 1);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(d->SnapToW[0]), 2.0f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(d->SnapToW[1]), 3.0f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(d->SnapToW[2]), 4.0f);
  EXPECT_EQ(XyToggleButton_GetState(d->SnapOnW[1]), 1);
  EXPECT_EQ(XyToggleButton_GetState(d->ToSelectedW), 1);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(d->RadiusW), 2.0f);

  // The window manager's close unmaps it and lets B go; the widgets stay
  // for the next opening.
  CloseByWindowManager(shell);
  Drain();
  EXPECT_EQ(Y3dWindow_BeingEdited(&b->Window), nullptr);
  EXPECT_EQ(b->Window.Header.RefCnt, bRefs);
  EXPECT_NE(filedialogtest::MapState(xy, shell), IsViewable);
  EXPECT_EQ(Open(a), d);
  EXPECT_EQ(d->DialogW, shell);
  EXPECT_EQ(filedialogtest::MapState(xy, shell), IsViewable);
  // Only client data 10 closes.
  _DCB_WindowSettingsClose(shell, (void *)11, nullptr);
  EXPECT_EQ(Y3dWindow_BeingEdited(&a->Window), d);
  _DCB_WindowSettingsClose(shell, (void *)10, nullptr);
  EXPECT_EQ(Y3dWindow_BeingEdited(&a->Window), nullptr);
  EXPECT_EQ(a->Window.Header.RefCnt, aRefs);
}

TEST_F(GuiWindowSettings, ShowsTheWidgetsOfTheCurrentView)
{
  Y3dpWindow *w = AddWindow("W", &Y3dPerspectiveView_class);
  ShowWindows();
  Y3dTextureView_class.DialogBoxGUI = TexturePage;
  Y3dpWindowSettingsDialog *d = Open(w);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(texturePage, nullptr);
  auto managed = [](XyWidget *x) { return x && x->Managed; };
  struct Row {
    const char *Name;
    Y3dViewClass *Class;
    bool Rows, Z, Counts, Planes, Overlay, Grid, Drawers, Page;
    int32_t Columns;
  };
  Y3dViewClass shadeGraph = apptest::CountingView_class;
  shadeGraph.Name = (char *)"ShadeGraph";
  // "Other" after Perspective: the grid part stays as Perspective left it.
  const Row rows[] = {
      {"Perspective", &Y3dPerspectiveView_class, 1, 1, 1, 1, 0, 0, 1, 0, 4},
      {"Top", &Y3dTopView_class, 1, 1, 0, 0, 1, 0, 1, 0, 4},
      {"Front", &Y3dFrontView_class, 1, 1, 0, 0, 1, 0, 1, 0, 4},
      {"Right", &Y3dRightView_class, 1, 1, 0, 0, 1, 0, 1, 0, 4},
      {"Animation", &Y3dAnimationView_class, 1, 0, 0, 0, 1, 1, 0, 0, 3},
      {"Texture", &Y3dTextureView_class, 1, 0, 0, 0, 1, 1, 0, 1, 3},
      {"ShadeGraph", &shadeGraph, 1, 0, 0, 0, 1, 1, 0, 0, 3},
      {"Schematics", &Y3dSchematicsView_class, 0, 0, 0, 0, 0, 1, 0, 0, 3},
      {"Perspective", &Y3dPerspectiveView_class, 1, 1, 1, 1, 0, 0, 1, 0, 4},
      {"Other", &apptest::CountingView_class, 1, 1, 1, 1, 0, 1, 0, 0, 4},
  };
  Y3dView shadeGraphView = {};
  shadeGraphView.Header.Class = (YClass *)&shadeGraph;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    if (row.Class == &shadeGraph) {
      // No window holds a view of this class: it stands in as the current one.
      Y3dView *current = w->Window.CurrentView;
      w->Window.CurrentView = &shadeGraphView;
      _Y3dWindow_UpdateSettingsDialog(&w->Window, 0);
      w->Window.CurrentView = current;
    } else {
      pageCalls.clear();
      SetView(w, row.Class);
      EXPECT_EQ(pageCalls, std::vector<Y3dWindow *>{&w->Window}) << "the page slot, once";
    }
    EXPECT_EQ(managed(d->GridLabelW), row.Rows);
    EXPECT_EQ(managed(d->GridMatrixW), row.Rows);
    EXPECT_EQ(managed(d->SnapOnW[0]), true);
    EXPECT_EQ(managed(d->SnapToW[0]), true);
    EXPECT_EQ(managed(d->SnapOnW[2]), row.Z);
    EXPECT_EQ(managed(d->SnapToW[2]), row.Z);
    EXPECT_EQ(managed(d->DisplayW[2]), row.Z);
    EXPECT_EQ(managed(d->CountLabelW), row.Counts);
    EXPECT_EQ(managed(d->CountW[0]), row.Counts);
    EXPECT_EQ(managed(d->CountW[2]), row.Counts);
    EXPECT_EQ(managed(d->GridXYW), row.Planes);
    EXPECT_EQ(managed(d->GridXZW), row.Planes);
    EXPECT_EQ(managed(d->GridYZW), row.Planes);
    EXPECT_EQ(managed(d->SeparatorW), row.Overlay);
    EXPECT_EQ(managed(d->OverlayMatrixW), row.Overlay);
    EXPECT_EQ(managed(d->GridW), row.Grid);
    EXPECT_TRUE(managed(d->AxesW)) << "Axes is always shown";
    EXPECT_EQ(managed(d->AdvancedSnapDrawerW), row.Drawers);
    EXPECT_EQ(managed(texturePage), row.Page);
    EXPECT_EQ(((XyMatrixWidget *)d->GridMatrixW)->Matrix.Columns, row.Columns);
  }
}

// Down and Up: with counts from snap-to to display to count of one axis;
// without, between snap-to and display; the ring without counts has four
// entries.
TEST_F(GuiWindowSettings, TraversalFollowsTheAxes)
{
  Y3dpWindow *w = AddWindow("W", &Y3dPerspectiveView_class);
  ShowWindows();
  Y3dpWindowSettingsDialog *d = Open(w);
  ASSERT_NE(d, nullptr);
  // A scale keeps its links in its text field.
  auto link = [](XyWidget *x, const char *name) {
    XyWidget *to = nullptr;
    Xy_GetValuesVa(_XyScale_GetTextField(x), name, &to, nullptr);
    return to;
  };
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(link(d->SnapToW[i], XyN(TraverseDown)), d->DisplayW[i]);
    EXPECT_EQ(link(d->DisplayW[i], XyN(TraverseDown)), d->CountW[i]);
    EXPECT_EQ(link(d->CountW[i], XyN(TraverseUp)), d->DisplayW[i]);
    EXPECT_EQ(link(d->DisplayW[i], XyN(TraverseUp)), d->SnapToW[i]);
  }
  EXPECT_EQ(link(d->CountW[2], XyN(TraverseRight)), d->RadiusW);
  EXPECT_EQ(link(d->RadiusW, XyN(TraverseRight)), d->EdgeStepsW);
  EXPECT_EQ(link(d->EdgeStepsW, XyN(TraverseRight)), d->SnapToW[0]);

  SetView(w, &Y3dTopView_class);
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(link(d->SnapToW[i], XyN(TraverseDown)), d->DisplayW[i]);
    EXPECT_EQ(link(d->DisplayW[i], XyN(TraverseDown)), d->SnapToW[i]);
    EXPECT_EQ(link(d->SnapToW[i], XyN(TraverseUp)), d->DisplayW[i]);
  }
  EXPECT_EQ(link(d->SnapToW[1], XyN(TraverseRight)), d->DisplayW[0]);
  EXPECT_EQ(link(d->DisplayW[1], XyN(TraverseRight)), d->SnapToW[0]);
}

TEST_F(GuiWindowSettings, RadiusShowsTheRootAndStoresTheSquare)
{
  Y3dpWindow *w = AddWindow("W", &Y3dPerspectiveView_class);
  ShowWindows();
  ASSERT_FLOAT_EQ(w->PointSnapRadius2, 0.25f);
  Y3dpWindowSettingsDialog *d = Open(w);
  ASSERT_NE(d, nullptr);
  ClickWidget(FolderButton(d->AdvancedSnapDrawerW));
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(d->RadiusW), 0.5f);
  EXPECT_EQ(Shown(d->RadiusW), "0.5000");
  const auto before = Drawn();
  TypeInto(d->RadiusW, "0.7");
  EXPECT_FLOAT_EQ(w->PointSnapRadius2, 0.7f * 0.7f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(d->RadiusW), 0.7f);
  EXPECT_EQ(DrawnSince(before)[w], 0) << "snap settings redraw nothing";

  ClickWidget(d->ToUnselectedW);
  EXPECT_EQ(w->SnapToUnselectedPoints, 1);
  ClickWidget(d->ToSelectedW);
  EXPECT_EQ(w->SnapToSelectedPoints, 1);
  ClickWidget(d->ToUnselectedW);
  EXPECT_EQ(w->SnapToUnselectedPoints, 0);
}

TEST_F(GuiWindowSettings, EdgeStepsAreEditableOnlyWhileUsed)
{
  Y3dpWindow *w = AddWindow("W", &Y3dPerspectiveView_class);
  ShowWindows();
  Y3dpWindowSettingsDialog *d = Open(w);
  ASSERT_NE(d, nullptr);
  ClickWidget(FolderButton(d->AdvancedSnapDrawerW));
  auto editable = [&] {
    uint8_t on = 0;
    Xy_GetValuesVa(d->EdgeStepsW, XyN(Editable), &on, nullptr);
    return on != 0 && Xy_IsSensitive(d->EdgeStepsW);
  };
  ASSERT_EQ(w->UseEdgeSteps, 0);
  EXPECT_EQ(XyScale_GetValue(d->EdgeStepsW), 4);
  EXPECT_EQ(Shown(d->EdgeStepsW), "-") << "the toolkit's text of an insensitive scale";
  EXPECT_FALSE(editable());
  TypeInto(d->EdgeStepsW, "9");
  EXPECT_EQ(w->EdgeSteps, 4u) << "typing into the insensitive field changes nothing";

  ClickWidget(d->UseEdgeStepsW);
  EXPECT_EQ(w->UseEdgeSteps, 1);
  EXPECT_TRUE(editable());
  EXPECT_EQ(Shown(d->EdgeStepsW), "4");
  TypeInto(d->EdgeStepsW, "9");
  EXPECT_EQ(w->EdgeSteps, 9u);
  ClickWidget(d->UseEdgeStepsW);
  EXPECT_EQ(w->UseEdgeSteps, 0);
  EXPECT_FALSE(editable());
  // A window whose switch is on opens with the field editable.
  w->UseEdgeSteps = 1;
  _Y3dWindow_UpdateSettingsDialog(&w->Window, 0);
  EXPECT_TRUE(editable());
}

TEST_F(GuiWindowSettings, ShiftReturnFillsTheRow)
{
  Y3dpWindow *top = AddWindow("Top", &Y3dTopView_class);
  ShowWindows();
  Y3dpWindowSettingsDialog *d = Open(top);
  ASSERT_NE(d, nullptr);
  // Return alone: only X.
  TypeInto(d->SnapToW[0], "2.5");
  EXPECT_FLOAT_EQ(top->Window.Grid.SnapSize[0], 2.5f);
  EXPECT_FLOAT_EQ(top->Window.Grid.SnapSize[1], 1.0f);
  // Shift+Return (reason 3): every axis of the row, fields included.
  TypeInto(d->SnapToW[0], "0.75", true);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(top->Window.Grid.SnapSize[i], 0.75f);
    EXPECT_FLOAT_EQ(XyScale_GetValue_f32(d->SnapToW[i]), 0.75f);
    if (i > 0) {
      EXPECT_EQ(Shown(d->SnapToW[i]), "0.75000");
    }
  }
  // In a two-axis view the row is X and Y of the view's own record.
  SetView(top, &Y3dAnimationView_class);
  Y3dGridSettings &anim = ((Y3dAnimationView *)top->AnimationView)->Grid;
  const float animZ = anim.DisplaySize[2];
  TypeInto(d->DisplayW[1], "6", true);
  EXPECT_FLOAT_EQ(anim.DisplaySize[0], 6.0f);
  EXPECT_FLOAT_EQ(anim.DisplaySize[1], 6.0f);
  EXPECT_FLOAT_EQ(anim.DisplaySize[2], animZ);
  EXPECT_NE(top->Window.Grid.DisplaySize[0], 6.0f);
}

// A grid edit with the renderer-settings panel's apply-to-all flag on
// reaches every other initialised window and redraws by view mode; with it
// off only the edited window changes and redraws.
TEST_F(GuiWindowSettings, ApplyToAllReachesInitialisedWindows)
{
  InstallHooks(1);
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  Y3dpWindow *top = AddWindow("Top", &Y3dTopView_class);
  Y3dpWindow *anim = AddWindow("Anim", &Y3dAnimationView_class);
  Y3dpWindow *tex = AddWindow("Tex", &Y3dTextureView_class);
  ShowWindows();
  Y3dpWindow *outside = Y3dpWindow_New("Outside", nullptr, nullptr);
  ASSERT_NE(outside, nullptr);
  outside->Window.SetUpFlags &= ~Y3DWINDOW_INITIALISED;
  _YLst_ObjectAddA(&panel->Windows, &panel->Windows_Count, &panel->Windows_CountAllocated, 4,
                   &outside->Window.Header);
  outside->Panel = panel;
  Y3dpWindowSettingsDialog *d = Open(a);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(Y3dpRendererSet_GetSettingsPanel(a->RendererSet), &testPanel);

  struct Case {
    const char *Name;
    Y3dViewClass *View;
    int Row;            // 1 snap to, 2 display, 3 count
    uint32_t Mask;      // the view modes redrawn; 0 none
  };
  const Case cases[] = {
      {"3D display", &Y3dPerspectiveView_class, 2, 319},
      {"3D count", &Y3dPerspectiveView_class, 3, 32},
      {"3D snap", &Y3dPerspectiveView_class, 1, 0},
      {"animation display", &Y3dAnimationView_class, 2, 4096},
      {"texture count", &Y3dTextureView_class, 3, 256},
  };
  float value = 2.0f;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    SetView(a, c.View);
    value += 1.0f;
    const auto before = Drawn();
    XyWidget *scale = c.Row == 1 ? d->SnapToW[1] : c.Row == 2 ? d->DisplayW[1] : d->CountW[1];
    if (c.Row == 3)
      Activate(scale, _DCB_Grid, I((int32_t)value * 10 + 1));
    else
      Activate(scale, _DCB_Grid, F(value));
    auto of = [&](Y3dpWindow *w) -> double {
      const Y3dGridSettings *g = c.View == &Y3dAnimationView_class
                                     ? &((Y3dAnimationView *)w->AnimationView)->Grid
                                 : c.View == &Y3dTextureView_class
                                     ? &((Y3dTextureView *)w->TextureView)->Grid
                                     : &w->Window.Grid;
      return c.Row == 1 ? g->SnapSize[1] : c.Row == 2 ? g->DisplaySize[1] : g->Count[1];
    };
    const double expected = c.Row == 3 ? (int32_t)value * 10 + 1 : value;
    for (Y3dpWindow *w : {a, top, anim, tex})
      EXPECT_EQ(of(w), expected) << w->Window.Header.Name;
    EXPECT_NE(of(outside), expected) << "a window not initialised keeps its own";
    const auto drawn = DrawnSince(before);
    for (Y3dpWindow *w : {a, top, anim, tex}) {
      const Y3dViewClass *shown = (Y3dViewClass *)w->Window.CurrentView->Header.Class;
      EXPECT_EQ(drawn.at(w), (shown->ViewModeID & (int32_t)c.Mask) ? 1 : 0)
          << w->Window.Header.Name;
    }
  }

  // Turned off through the dialog's own toggle: only the window changes.
  SetView(a, &Y3dPerspectiveView_class);
  XyWidget *applyToAll = Named(d->DialogW, "Apply to all");
  ASSERT_NE(applyToAll, nullptr);
  EXPECT_EQ(XyToggleButton_GetState(applyToAll), 1);
  ClickWidget(applyToAll);
  EXPECT_EQ(testPanel.ApplyToAllWindows, 0);
  const auto before = Drawn();
  TypeInto(d->DisplayW[0], "7");
  EXPECT_FLOAT_EQ(a->Window.Grid.DisplaySize[0], 7.0f);
  EXPECT_NE(top->Window.Grid.DisplaySize[0], 7.0f);
  const auto drawn = DrawnSince(before);
  EXPECT_EQ(drawn.at(a), 1);
  EXPECT_EQ(drawn.at(top) + drawn.at(anim) + drawn.at(tex), 0);
  // Snap changes redraw nothing.
  TypeInto(d->SnapToW[0], "4");
  EXPECT_FLOAT_EQ(a->Window.Grid.SnapSize[0], 4.0f);
  EXPECT_EQ(DrawnSince(before).at(a), 1);
  ClickWidget(d->SnapOnW[2]);
  EXPECT_EQ(a->Window.Grid.SnapTo[2], 1);
  EXPECT_EQ(top->Window.Grid.SnapTo[2], 0);
}

// Shift+Return with apply-to-all on fills the row in every other
// initialised window too, each in the record of the edited view's kind.
TEST_F(GuiWindowSettings, ApplyToAllCarriesAFilledRow)
{
  InstallHooks(1);
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  Y3dpWindow *b = AddWindow("B", &Y3dTopView_class);
  ShowWindows();
  Y3dpWindowSettingsDialog *d = Open(a);
  ASSERT_NE(d, nullptr);
  Activate(d->DisplayW[1], _DCB_Grid, F(5.0f), XYCR_SCALE_TYPED_SHIFT);
  for (Y3dpWindow *w : {a, b})
    for (int i = 0; i < 3; i++)
      EXPECT_FLOAT_EQ(w->Window.Grid.DisplaySize[i], 5.0f) << w->Window.Header.Name << i;

  SetView(a, &Y3dTextureView_class);
  Y3dGridSettings &mine = ((Y3dTextureView *)a->TextureView)->Grid;
  Y3dGridSettings &theirs = ((Y3dTextureView *)b->TextureView)->Grid;
  const float z = theirs.SnapSize[2];
  Activate(d->SnapToW[0], _DCB_Grid, F(0.125f), XYCR_SCALE_TYPED_SHIFT);
  for (const Y3dGridSettings *g : {&mine, &theirs}) {
    EXPECT_FLOAT_EQ(g->SnapSize[0], 0.125f);
    EXPECT_FLOAT_EQ(g->SnapSize[1], 0.125f);
  }
  EXPECT_FLOAT_EQ(theirs.SnapSize[2], z) << "two axes only";
  EXPECT_NE(b->Window.Grid.SnapSize[0], 0.125f) << "the window's own record stays";
}

TEST_F(GuiWindowSettings, WithoutAPanelTheEditStaysAndIsReported)
{
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  Y3dpWindow *b = AddWindow("B", &Y3dPerspectiveView_class);
  ShowWindows();
  Y3dpWindowSettingsDialog *d = Open(a);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Y3dpRendererSet_GetSettingsPanel(a->RendererSet), nullptr);
  const auto before = Drawn();
  testing::internal::CaptureStdout();
  TypeInto(d->DisplayW[0], "3");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FLOAT_EQ(a->Window.Grid.DisplaySize[0], 3.0f);
  EXPECT_NE(b->Window.Grid.DisplaySize[0], 3.0f);
  const auto drawn = DrawnSince(before);
  EXPECT_EQ(drawn.at(a) + drawn.at(b), 0) << "nothing is redrawn";
  const std::string head = "_DCB_Grid() 3DWindowSettings:",
                    text = std::string("  ") + YCodeYellow + "LSettingsPanel is NULL" +
                           YCodeNormal + "\n";
  const size_t at = out.find(head);
  ASSERT_NE(at, std::string::npos) << out;
  const size_t line = at + head.size(), digits = out.find_first_not_of("0123456789", line);
  EXPECT_GT(digits, line) << "a line number";
  EXPECT_EQ(out.substr(digits, text.size()), text) << out;
  EXPECT_EQ(out.find(head, at + 1), std::string::npos) << "printed once";
}

// The overlay toggles store their byte of the overlay settings in force
// and redraw the window.
TEST_F(GuiWindowSettings, OverlayTogglesStoreAndRedraw)
{
  Y3dpWindow *w = AddWindow("W", &Y3dAnimationView_class);
  ShowWindows();
  Y3dpWindowSettingsDialog *d = Open(w);
  ASSERT_NE(d, nullptr);
  const Y3dOverlaySettings *overlay = Y3dWindow_OverlaySettings(&w->Window);
  ASSERT_EQ(overlay, &w->AnimationView->Overlay);
  const uint8_t grid = overlay->Reserved, axes = overlay->Axes;
  const auto before = Drawn();
  ClickWidget(d->GridW);
  EXPECT_EQ(overlay->Reserved, grid ? 0 : 1);
  EXPECT_EQ(DrawnSince(before).at(w), 1);
  ClickWidget(d->AxesW);
  EXPECT_EQ(overlay->Axes, axes ? 0 : 1);
  EXPECT_EQ(DrawnSince(before).at(w), 2);
  // The Axes toggle follows the window on every refresh.
  w->AnimationView->Overlay.Axes = axes;
  _Y3dWindow_UpdateSettingsDialog(&w->Window, 0);
  EXPECT_EQ(XyToggleButton_GetState(d->AxesW), axes);
}

// With the rendering front end's hooks the dialog hosts its panel: the
// toggles that panel brings are not made and the refresh passes over them;
// the panel follows the dialog's window, closes with it and is freed when
// the windows exit.
TEST_F(GuiWindowSettings, HostsTheRendererSettingsPanel)
{
  InstallHooks(0);
  testPanel.CenterTo3DWindow = 1;
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  Y3dpWindow *b = AddWindow("B", &Y3dTopView_class);
  ShowWindows();
  Y3dpWindowSettingsDialog *d = Open(a);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(hooks.Create, 1);
  EXPECT_EQ(hooks.CreateParent, "RendererSettingsMatrixW");
  EXPECT_EQ(hooks.CreateWindow, &a->Window);
  EXPECT_EQ(hooks.CreateSet, a->RendererSet);
  EXPECT_EQ(hooks.CreateFlags, 256);
  EXPECT_EQ(hooks.Update, 0) << "the first opening builds, it does not update";
  EXPECT_EQ(Y3dpRendererSet_GetSettingsPanel(a->RendererSet), &testPanel);
  EXPECT_EQ(Y3dpRendererSet_GetSettingsPanel(nullptr), nullptr);
  for (const char *name : {"X-Y grid", "X-Z grid", "Y-Z grid", "Axes"})
    EXPECT_EQ(Named(d->DialogW, name), nullptr) << name;
  EXPECT_EQ(d->GridXYW, nullptr);
  EXPECT_EQ(d->AxesW, nullptr);
  EXPECT_NE(d->GridW, nullptr);
  EXPECT_NE(d->StatsLabelW, nullptr);
  ASSERT_NE(d->RendererDrawerW, nullptr);
  EXPECT_TRUE(d->RendererDrawerW->Managed);
  // The two toggles show and set the panel's flags.
  XyWidget *applyToAll = Named(d->DialogW, "Apply to all");
  XyWidget *center = Named(d->DialogW, "Center to 3DWindow");
  ASSERT_NE(applyToAll, nullptr);
  ASSERT_NE(center, nullptr);
  EXPECT_EQ(XyToggleButton_GetState(applyToAll), 0);
  EXPECT_EQ(XyToggleButton_GetState(center), 1);
  ClickWidget(applyToAll);
  EXPECT_EQ(testPanel.ApplyToAllWindows, 1);

  // Re-targeted: the refresh passes over the absent toggles, the update
  // hook follows, and the dialog is centred on the window's drawing.
  XyShell_Move(d->DialogW, 700, 600);
  Drain();
  _Y3dpCB_WindowSettings(nullptr, b, nullptr);
  Drain();
  EXPECT_EQ(Y3dWindow_BeingEdited(&b->Window), d);
  EXPECT_EQ(hooks.Update, 1);
  EXPECT_EQ(hooks.Updated, &testPanel);
  EXPECT_EQ(hooks.UpdateWindow, &b->Window);
  EXPECT_EQ(hooks.UpdateSet, b->RendererSet);
  EXPECT_EQ(d->AxesW, nullptr);
  int32_t x = 0, y = 0;
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(XyShell_GetGeometry(d->DialogW, &x, &y, &width, &height));
  int gx = 0, gy = 0;
  Window child;
  XTranslateCoordinates(display, b->GLXDrawable, rootWindow, 0, 0, &gx, &gy, &child);
  const int centreX = gx + (int)b->Window.Width / 2, centreY = gy + (int)b->Window.Height / 2;
  EXPECT_NEAR(x + (int)width / 2, std::max(centreX, (int)width / 2), 2);
  EXPECT_NEAR(y + (int)height / 2, std::max(centreY, (int)height / 2), 30);

  _Y3dWindow_SettingsClose();
  EXPECT_EQ(hooks.Close, 1);
  EXPECT_EQ(hooks.Closed, &testPanel);
  EXPECT_EQ(hooks.Free, 0);
  // The windows' exit frees the panel through the free hook.
  Y3dWindow_Exit();
  EXPECT_EQ(hooks.Free, 1);
  EXPECT_EQ(hooks.Freed, &testPanel);
  EXPECT_EQ(Y3dpRendererSet_GetSettingsPanel(a->RendererSet), nullptr);
}

TEST_F(GuiWindowSettings, TheMainRendererSetHasTheRenderingSetupPanel)
{
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  ShowWindows();
  Y3dpRendererSettingsPanel setup = {};
  Y3dRendererSet *savedSet = Y3dp_RendererSet;
  Y3dpRendererSettingsPanel *savedPanel = Y3dp_RendererSettingsPanel;
  Y3dp_RendererSet = a->RendererSet;
  Y3dp_RendererSettingsPanel = &setup;
  EXPECT_EQ(Y3dpRendererSet_GetSettingsPanel(a->RendererSet), &setup);
  // A dialog first opened for a window of the main set has no apply-to-all
  // row.
  Y3dpWindowSettingsDialog *d = Open(a);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Named(d->DialogW, "TopHMatrixW"), nullptr);
  EXPECT_EQ(Named(d->DialogW, "Apply to all"), nullptr);
  Y3dp_RendererSet = savedSet;
  Y3dp_RendererSettingsPanel = savedPanel;
}

} // namespace guiwindowsettings_test

namespace guiwindowsettings_test {

// The settings button of a window that the panel made opens the dialog
// for that window.
TEST_F(GuiWindowSettings, TheHeaderSettingsButtonOpensIt)
{
  XyWidget *area = Add("3DWindowsLayoutW", XyMatrixWidget_class,
                       {{XyN(SizeX), 280}, {XyN(SizeY), 180}});
  ASSERT_NE(area, nullptr);
  panel->LayoutW = area;
  XyVisual *savedVisual = Y3dGL_Visual;
  Y3dGPUContext *savedContext = Y3dGL_Context;
  YObject *savedActive = Y3dp_Active3DWindow;
  Y3dGL_Visual = glVisual;
  Y3dGL_Context = gpu;
  auto *w = (Y3dpWindow *)Y3dPanel_AddWindow(panel, "Real", 0, Y3DPHEADER_SETTINGS,
                                             (YClass *)&Y3dTopView_class, nullptr);
  Y3dGL_Visual = savedVisual;
  Y3dGL_Context = savedContext;
  Y3dp_Active3DWindow = savedActive;
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->SettingsButtonW, nullptr);
  Show();
  ASSERT_TRUE(Pump([&]() -> bool { return w->GLXDrawable != 0; }));
  ClickWidget(w->SettingsButtonW);
  Y3dpWindowSettingsDialog *d = Y3dWindow_BeingEdited(&w->Window);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(filedialogtest::MapState(xy, d->DialogW), IsViewable);
  EXPECT_FALSE(d->CountW[0]->Managed) << "refreshed for the window's Top view";
  EXPECT_TRUE(d->OverlayMatrixW->Managed);
}

} // namespace guiwindowsettings_test

namespace guiwindowsettings_test {

// Without a parent shell the dialog can't be made: the record keeps no
// shell and the next opening builds it.
TEST_F(GuiWindowSettings, AFailedCreationIsTriedAgain)
{
  Y3dpWindow *w = AddWindow("W", &Y3dPerspectiveView_class);
  ShowWindows();
  Y3dp_TopShellW = nullptr;
  _Y3dpCB_WindowSettings(nullptr, w, nullptr);
  Y3dpWindowSettingsDialog *d = Y3dWindow_BeingEdited(&w->Window);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DialogW, nullptr);
  EXPECT_EQ(d->SnapToW[0], nullptr);
  Y3dp_TopShellW = box->Parent;
  EXPECT_EQ(Open(w), d);
  ASSERT_NE(d->DialogW, nullptr);
  EXPECT_EQ(filedialogtest::MapState(xy, d->DialogW), IsViewable);
  EXPECT_NE(d->SnapToW[0], nullptr);
}

} // namespace guiwindowsettings_test
