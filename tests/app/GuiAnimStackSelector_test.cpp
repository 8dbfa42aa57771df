// The animation-stack selector of an Animation window's header, clicked
// with XTest under the X display: choosing, adding (from the menu and with
// the middle button), deleting through the entries' sub-buttons, renaming
// and enabling stacks, each checked on the scene's stacks and on the menu
// the update keeps in line with them.
#include "app/AppWindowFixture.h"
#include "app/StatusPanelTest.h"

#include <string>
#include <vector>

#include <X11/keysym.h>

#include "app/shell/WidgetArgs.h"
#include "app/curves/AnimationViewInternal.h"
#include "toolkit/Private.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/Separator.h"
#include "xy/Shell.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Timer.h"
#include "xy/Traversal.h"
#include "y3d/Animation.h"
#include "y3d/Camera.h"
#include "y3d/Face.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "ycore/Memory.h"
#include "yapp/AnimationView.h"
#include "yapp/CameraFly.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/WindowServices.h"

namespace anim_stack_selector_test {

using apptest::LabelText;

class GuiAnimStackSelector : public apptest::GuiAppWindowTest {
protected:
  GuiAnimStackSelector() : GuiAppWindowTest("GuiAnimStackSelector") {}
  Y3dpWindow *window = nullptr;
  Y3dAnimationView *view = nullptr;
  XyFontList *menuFonts = nullptr;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(UseDialogFonts(true));
    menuFonts = XyMenu_FontList;
    XyMenu_FontList = Xy_LabelFontList;
    Y3dScene_AddDefaultAnimStack(scene);
    AddStack("Walk");
    window = AddWindow("anim", &Y3dAnimationView_class);
    view = (Y3dAnimationView *)window->AnimationView;
    ASSERT_NE(view, nullptr);
    view->AutoFrame = 0;
    view->PreviousAnimStack = -1;
    view->HeaderMatrixW = Add("AnimHeaderMatrixW", XyMatrixWidget_class, {{XyN(Orientation), 1}});
    y3d_animation::_AnimStackSelectorHeaderGUI(&window->Window, view);
    ASSERT_NE(view->StackMenu, nullptr);
    Show();
    Drain();
  }
  void TearDown() override
  {
    ReleaseButtons();
    if (view && view->StackMenuBar) {
      XyMenuBar_Free(view->StackMenuBar);
      view->StackMenuBar = view->StackMenu = nullptr;
    }
    XyMenu_FontList = menuFonts;
    GuiAppWindowTest::TearDown();
  }
  void AddStack(const char *name)
  {
    auto *stack = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
    YObject_SetName(&stack->Header, YStrDup(name), 0);
    Y3dScene_AnimStackAppend(scene, stack);
  }
  std::vector<std::string> Stacks()
  {
    std::vector<std::string> names;
    for (int64_t i = 0; i < scene->AnimStacks_Count; i++)
      names.push_back(scene->AnimStacks[i]->Header.Name ? scene->AnimStacks[i]->Header.Name : "");
    return names;
  }
  std::string Current()
  {
    return scene->CurrentAnimStack && scene->CurrentAnimStack->Header.Name
               ? scene->CurrentAnimStack->Header.Name
               : "";
  }
  XyCompositePart *Entries() { return _XyChildrenOf(view->StackMenu->Pane); }
  // What the menu shows: the managed stack toggles' labels, "*" before the
  // set one.
  std::vector<std::string> Menu()
  {
    std::vector<std::string> shown;
    for (int64_t i = 0; i < Entries()->NumChildren; i++) {
      XyWidget *w = Entries()->Children[i];
      if (XyIsSubclass(w, XyToggleButton_class) && w->Managed)
        shown.push_back((XyToggleButton_GetState(w) ? "*" : "") + LabelText(w));
    }
    return shown;
  }
  std::string NameField()
  {
    char *text = XyTextField_GetString(view->StackNameW);
    std::string s = text ? text : "";
    free(text);
    return s;
  }
  void OpenMenu()
  {
    XyMenuBar *menu = view->StackMenu;
    ClickWidget(menu->Cascade);
    ASSERT_TRUE(Pump([&] {
      return menu->Pane->Parent && ((XyShellWidget *)menu->Pane->Parent)->Shell.PoppedUp;
    }));
    Drain();
  }
  // Clicks the entry in its middle, or on its sub-button at the right end.
  void Choose(int64_t index, bool subButton = false)
  {
    OpenMenu();
    XyWidget *entry = Entries()->Children[index];
    if (!subButton)
      ClickWidget(entry);
    else
      ClickRightEnd(entry, 1);
    Drain();
  }
  // Clicks the widget 4 pixels from its right edge.
  void ClickRightEnd(XyWidget *w, unsigned int button)
  {
    int32_t x = 0, y = 0;
    unsigned long xwindow = XyX_DrawableWindowAndPosition(w, &x, &y);
    int rx, ry;
    Window child;
    XTranslateCoordinates(display, xwindow, rootWindow, x + (int)w->Width - 4,
                          y + (int)w->Height / 2, &rx, &ry, &child);
    MovePointer(rx, ry);
    PressButton(button, true);
    PressButton(button, false);
  }
  void AddFromMenu() { Choose(Entries()->NumChildren - 1); }
  void MiddleClick()
  {
    ClickWidget(view->StackMenu->Cascade, 2);
    Drain();
    ReleaseButtons();
    Drain();
  }
};

TEST_F(GuiAnimStackSelector, HeaderShowsTheStacks)
{
  EXPECT_STREQ(view->StackNameW->Object.Name, "LayerNameW");
  EXPECT_STREQ(view->StackMenuBar->Pane->Object.Name, "AnimStacksMenuBarW");
  EXPECT_STREQ(view->ActiveToggleW->Object.Name, "Active");
  EXPECT_EQ(NameField(), "Default");
  EXPECT_EQ(Menu(), (std::vector<std::string>{"*Default", "Walk"}));
  ASSERT_EQ(Entries()->NumChildren, 4);
  EXPECT_TRUE(XyIsSubclass(Entries()->Children[2], XySeparatorWidget_class));
  EXPECT_EQ(LabelText(Entries()->Children[3]), "Add new stack");
  EXPECT_EQ(XyToggleButton_GetState(view->ActiveToggleW), scene->CurrentAnimStack->Active);
}

TEST_F(GuiAnimStackSelector, ChoosingAndTheMiddleButtonSwapTheLatestTwo)
{
  Choose(1);
  EXPECT_EQ(Current(), "Walk");
  EXPECT_EQ(view->PreviousAnimStack, 0);
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Default", "*Walk"}));
  EXPECT_EQ(NameField(), "Walk");
  MiddleClick();
  EXPECT_EQ(Current(), "Default");
  EXPECT_EQ(view->PreviousAnimStack, 1);
  EXPECT_EQ(Menu(), (std::vector<std::string>{"*Default", "Walk"}));
  MiddleClick();
  EXPECT_EQ(Current(), "Walk");
  EXPECT_EQ(view->PreviousAnimStack, 0);
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Default", "*Walk"}));
  // Choosing the current stack again keeps it set.
  Choose(1);
  EXPECT_EQ(Current(), "Walk");
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Default", "*Walk"}));
}

// A stack chosen from the menu and then left with the middle button is
// the entry a clicked-open menu arms first: it shows as the keyboard's
// item, and only the current stack's indicator is lit, also while the
// pointer moves over the entries.
TEST_F(GuiAnimStackSelector, AfterTheMiddleButtonOnlyTheCurrentStackLooksSet)
{
  AddFromMenu();
  Choose(2);
  ASSERT_EQ(Current(), "Stack");
  MiddleClick();
  ASSERT_EQ(Current(), "Default");
  XyMenuBarState *state = view->StackMenu->State;
  EXPECT_FALSE(state->Active) << "the middle button posts no menu";
  EXPECT_EQ(state->ArmedToggleButton, nullptr);
  OpenMenu();
  EXPECT_EQ(Menu(), (std::vector<std::string>{"*Default", "Walk", "Stack"}));
  XyWidget *current = Entries()->Children[0], *walk = Entries()->Children[1],
           *stack = Entries()->Children[2];
  EXPECT_EQ(state->ArmedToggleButton, stack) << "the last chosen entry";
  // The pixel in the middle of an entry's indicator, as the server shows it.
  auto indicator = [&](XyWidget *w) {
    const XyToggleButtonPart *t = &((XyToggleButtonWidget *)w)->Toggle;
    int32_t x = 0, y = 0;
    const Window xwindow = XyX_DrawableWindowAndPosition(w, &x, &y);
    return At(xwindow, x + t->IndicatorX + t->IndicatorSizeX / 2,
              y + t->IndicatorY + t->IndicatorSizeY / 2);
  };
  for (XyWidget *over : {(XyWidget *)nullptr, stack, walk}) {
    if (over) {
      int32_t x = 0, y = 0;
      Xy_TranslateCoords(over, (int32_t)over->Width / 2, (int32_t)over->Height / 2, &x, &y);
      MovePointer(x, y);
      Drain();
    }
    EXPECT_EQ(state->ArmedToggleButton, stack);
    EXPECT_NE(indicator(current), indicator(walk));
    EXPECT_EQ(indicator(stack), indicator(walk)) << "armed, not set";
  }
  Type(XK_Escape);
  Drain();
}

TEST_F(GuiAnimStackSelector, AddingNamesStacksUniquelyAndKeepsTheCurrentOne)
{
  AddFromMenu();
  EXPECT_EQ(Stacks(), (std::vector<std::string>{"Default", "Walk", "Stack"}));
  EXPECT_EQ(Current(), "Default");
  EXPECT_EQ(view->PreviousAnimStack, -2);
  EXPECT_EQ(Menu(), (std::vector<std::string>{"*Default", "Walk", "Stack"}));
  // After an add, the middle button adds again.
  MiddleClick();
  ASSERT_EQ(scene->AnimStacks_Count, 4);
  const std::string fourth = Stacks()[3];
  EXPECT_NE(fourth, "Stack");
  EXPECT_EQ(fourth.rfind("Stack", 0), 0u) << fourth;
  EXPECT_EQ(view->PreviousAnimStack, -2);
  EXPECT_EQ(Current(), "Default");
  EXPECT_EQ(Menu().size(), 4u);
  // The separator and "Add new stack" stay last.
  EXPECT_EQ(LabelText(Entries()->Children[Entries()->NumChildren - 1]), "Add new stack");
  EXPECT_TRUE(XyIsSubclass(Entries()->Children[Entries()->NumChildren - 2],
                           XySeparatorWidget_class));
}

TEST_F(GuiAnimStackSelector, DeletingFromTheSubButtonReusesHiddenEntries)
{
  // The current stack goes: the first remaining becomes current.
  Choose(1);
  ASSERT_EQ(Current(), "Walk");
  Choose(1, true);
  EXPECT_EQ(Stacks(), (std::vector<std::string>{"Default"}));
  EXPECT_EQ(Current(), "Default");
  EXPECT_EQ(Menu(), (std::vector<std::string>{"*Default"}));
  // The deleted stack's toggle stays, hidden, with its index.
  ASSERT_EQ(Entries()->NumChildren, 4);
  EXPECT_FALSE(Entries()->Children[1]->Managed);
  EXPECT_EQ(_UserDataOf(Entries()->Children[1], -1), 1);
  // The last stack stays.
  Choose(0, true);
  EXPECT_EQ(Stacks(), (std::vector<std::string>{"Default"}));
  // Adding shows the hidden toggle again; no new one is made.
  AddFromMenu();
  EXPECT_EQ(Entries()->NumChildren, 4);
  EXPECT_EQ(Menu(), (std::vector<std::string>{"*Default", "Stack"}));
  AddFromMenu();
  EXPECT_EQ(Entries()->NumChildren, 5);
  for (int64_t i = 0; i < 3; i++)
    EXPECT_EQ(_UserDataOf(Entries()->Children[i], -1), i);
  // A first-part click on an entry never deletes.
  Choose(2);
  EXPECT_EQ(scene->AnimStacks_Count, 3);
  EXPECT_EQ(Current(), Stacks()[2]);
}

TEST_F(GuiAnimStackSelector, RenamingAndEnablingTheCurrentStack)
{
  // A name the stack borrows is replaced, not freed.
  static char borrowed[] = "Default";
  YObject_SetName(&scene->CurrentAnimStack->Header, borrowed, 1);
  // The field reports each edit typed into it. Its left part lies under
  // the window's drawing area, which takes no keys: button 3 at its right
  // end gives it the keyboard and selects its text for the typing.
  ClickRightEnd(view->StackNameW, 3);
  Drain();
  for (unsigned long key : {XK_R, XK_u, XK_n})
    Type(key);
  Drain();
  EXPECT_EQ(NameField(), "run");
  EXPECT_EQ(Current(), "run");
  EXPECT_STREQ(borrowed, "Default");
  EXPECT_FALSE(scene->CurrentAnimStack->Header.Flags & YOBJECT_NAME_BORROWED);
  // Set from the program, the field reports too.
  XyTextField_SetStringUTF8(view->StackNameW, "Run", 1);
  Drain();
  EXPECT_EQ(Current(), "Run");
  EXPECT_EQ(Menu(), (std::vector<std::string>{"*Run", "Walk"}));
  // An empty name changes nothing.
  XyTextField_SetStringUTF8(view->StackNameW, "", 1);
  Drain();
  EXPECT_EQ(Current(), "Run");
  const uint8_t active = scene->CurrentAnimStack->Active, other = scene->AnimStacks[1]->Active;
  ClickWidget(view->ActiveToggleW);
  Drain();
  EXPECT_EQ(scene->CurrentAnimStack->Active, !active);
  EXPECT_EQ(scene->AnimStacks[1]->Active, other);
  // Choosing a stack shows its own Active flag.
  Choose(1);
  EXPECT_EQ(XyToggleButton_GetState(view->ActiveToggleW), scene->AnimStacks[1]->Active);
}

// A choice redraws the animation windows, also with Auto-frame on when the
// stack has no curve to frame; deleting and adding redraw too.
TEST_F(GuiAnimStackSelector, ChoicesRedrawTheWindows)
{
  for (uint8_t autoFrame : {0, 1}) {
    SCOPED_TRACE(autoFrame);
    view->AutoFrame = autoFrame;
    const int64_t calls = Y3dWindows_RedrawByChangeFlags_Calls;
    Choose(autoFrame ? 0 : 1);
    EXPECT_GT(Y3dWindows_RedrawByChangeFlags_Calls, calls);
  }
  const int64_t calls = Y3dWindows_RedrawByChangeFlags_Calls;
  Choose(1, true);
  EXPECT_GT(Y3dWindows_RedrawByChangeFlags_Calls, calls);
}

// With Auto-frame on, choosing a stack whose curves can be framed frames
// them: the camera is set at once, or flies when the preferences say so.
TEST_F(GuiAnimStackSelector, ChoosingAStackWithCurvesFramesThem)
{
  const bool ownClasses = !Y3dKeyFrameAnimation_class;
  if (ownClasses)
    Y3d_AddBuiltInAnimationClasses();
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(&window->Window, &cameraModel);
  ASSERT_NE(camera, nullptr);
  // Walk's one curve: keys (1, 10) and (3, 30).
  Y3dAnimation *animation = Y3dAnimStack_AnimationAdd(scene->AnimStacks[1], Y3dKeyFrameAnimation_class);
  ASSERT_NE(animation, nullptr);
  auto *channel = (Y3dKeyFrameAnimationChannel *)Y3dKeyframeAmination_AddChannel(
      animation, "Value", 0xFF0000FF, &cameraModel->Node.Header, nullptr, nullptr, 0, 2);
  ASSERT_NE(channel, nullptr);
  Y3dSplineCVs_Init(channel->Curve->CVs, Y3DSPLINE_BEZIER, 2);
  for (int k = 0; k < 2; k++) {
    const float time = 1 + 2.0f * (float)k, value = 10 * time;
    const float cv[9] = {time, value, 0, time - 0.33f, value, 0, time + 0.33f, value, 0};
    memcpy(channel->Curve->CVs[k].Position, cv, 12);
    memcpy(channel->Curve->CVs[k].PrevHandle, cv + 3, 12);
    memcpy(channel->Curve->CVs[k].NextHandle, cv + 6, 12);
  }
  Y3dSpline_FullUpdate(channel->Curve);
  const uint8_t flies = Y3dp_Prefs.FlyToOrtho;
  const float frameTime = Y3dp_Prefs.FrameToTime, step = Y3dp_Prefs.FlyToStep;
  Y3dp_Prefs.FrameToTime = 1, Y3dp_Prefs.FlyToStep = 0.25f;
  auto flying = [] {
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      if (XyTimeOut_s[i]->Period == 250000)
        return true;
    return false;
  };
  view->AutoFrame = 1;
  for (uint8_t fly : {0, 1}) {
    SCOPED_TRACE(fly);
    Y3dp_Prefs.FlyToOrtho = fly;
    camera->Mag[0] = camera->Mag[1] = 1;
    Choose(0);
    ASSERT_EQ(Current(), "Default");
    Choose(1);
    ASSERT_EQ(Current(), "Walk");
    // The camera looks at the middle of the curve's box.
    EXPECT_NEAR(cameraModel->Node.GlobalMatrix[12], 2, 1e-3);
    EXPECT_NEAR(cameraModel->Node.GlobalMatrix[13], 20, 1e-3);
    EXPECT_EQ(flying(), fly == 1);
    Y3dWindow *none[1] = {};
    Y3dp_CameraFlyTo(none, 0, scene, nullptr, 0, 0.25f);
  }
  Y3dp_Prefs.FlyToOrtho = flies, Y3dp_Prefs.FrameToTime = frameTime, Y3dp_Prefs.FlyToStep = step;
  if (ownClasses) {
    Y3dAnimStack_AnimationRemove(scene->AnimStacks[1], animation, 1);
    Y3dAnimation_ClassesFree();
  }
}

} // namespace anim_stack_selector_test
