// The input of the 3D windows under the X server: XTest presses, releases,
// motion, crossings and keys reach the GL drawing widgets' input handler;
// recording view slots and button hooks check the order and the arguments
// of every call, the pointer-mode stack and the selection mode what the key
// table did, the transform panel's record which refreshes the handler asked
// for and the counting renderer which windows were redrawn.
#include "app/AppWindowFixture.h"
#include "ycore/KeyTable.h"
#include "ycore/ObjectList.h"
#include "y3d/ShapeSnapshot.h"
#include "yapp/CameraControl.h"
#include "yapp/Panel.h"
#include "yapp/PendingServices.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/TransformPanel.h"
#include "yapp/WindowHeader.h"
#include "yapp/WindowInput.h"
#include "xy/Event.h"
#include "xy/Timer.h"
#include "xy/ToggleButton.h"
#include "PrefsSaver.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace guiwindowinput_test {

// One call into a recording slot or hook.
struct Call {
  std::string What; // "hook", "button", "move" or "key"
  Y3dWindow *Window;
  int32_t X, Y, Button, Action;
  uint32_t State;
  uint32_t Key;
  uint32_t Modifiers;
  // What the other steps of the release had done when the call came.
  bool TransformFreed;  // the point move's interaction object was released
  bool SnapshotsPending;
  bool PanelRefreshed;
};

std::vector<Call> _calls;
// The transform panel the windows' panel has: a refresh rewrites its
// fields-enabled flag (-1 before), and one with target -2 also sets its
// target buttons from the current target (all set before).
Y3dTransformPanel *_panel = nullptr;
void _ResetRefreshes()
{
  _panel->FieldsEnabled = -1;
  for (XyWidget *button : _panel->TargetButtons)
    XyToggleButton_SetState(button, 1, 0);
}
bool _Refreshed() { return _panel->FieldsEnabled != -1; }
bool _ButtonsRefreshed() { return !XyToggleButton_GetState(_panel->TargetButtons[1]); }
// The answers of the hook (-1: no hook) and the view slots.
int _hookAnswer[3] = {-1, -1, -1}; // by action 1 press, 2 release
uint32_t _buttonAnswer = 0, _moveAnswer = 0;
// The mode the view's key slot pushes for a key, as the 3D views do for
// g, m and t.
Y3dPointerMode *_KeyPushes(uint32_t key)
{
  switch (key) {
  case XK_g:
    return Y3dpPointerModeSELECT_OBJECT;
  case XK_m:
    return Y3dpPointerModeMOVE_POINT_STANDBY;
  case XK_t:
    return Y3dpPointerModeSELECT_POINTS_STANDBY;
  default:
    return nullptr;
  }
}

Call _Note(const char *what, Y3dWindow *window)
{
  Call c = {};
  c.What = what;
  c.Window = window;
  c.TransformFreed = _CurrentInteractionObject == nullptr;
  c.SnapshotsPending = Y3dp_ShapeSnapshots != nullptr;
  c.PanelRefreshed = _Refreshed();
  return c;
}

int _Hook(Y3dWindow *window, int32_t x, int32_t y, int32_t action, int32_t button, uint32_t state)
{
  Call c = _Note("hook", window);
  c.X = x, c.Y = y, c.Action = action, c.Button = button, c.State = state;
  _calls.push_back(c);
  return _hookAnswer[action];
}

uint32_t _ButtonEvent(Y3dWindow *window, int32_t x, int32_t y, int32_t button, int32_t action,
                      uint32_t state, Y3dpUserInputContext *input)
{
  Call c = _Note("button", window);
  c.X = x, c.Y = y, c.Button = button, c.Action = action, c.State = state;
  EXPECT_EQ(input, &Y3dp_UserInputContext);
  _calls.push_back(c);
  return _buttonAnswer;
}

uint32_t _PointerMove(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                      Y3dpUserInputContext *input)
{
  Call c = _Note("move", window);
  c.X = x, c.Y = y, c.State = state;
  EXPECT_EQ(input, &Y3dp_UserInputContext);
  _calls.push_back(c);
  return _moveAnswer;
}

uint32_t _KeyEvent(Y3dWindow *window, uint16_t key, int32_t action, uint32_t modifiers, int32_t x,
                   int32_t y)
{
  Call c = _Note("key", window);
  c.Key = key, c.Action = action, c.Modifiers = modifiers, c.X = x, c.Y = y;
  _calls.push_back(c);
  if (Y3dPointerMode *mode = _KeyPushes(key))
    Y3dp_PushPointerMode(mode, nullptr);
  return 0;
}

// The calls of one kind.
std::vector<Call> _Of(const char *what)
{
  std::vector<Call> out;
  for (const Call &c : _calls)
    if (c.What == what)
      out.push_back(c);
  return out;
}

void _ExpectButton(const Call &c, Y3dWindow *window, int32_t action, int32_t button, int32_t x,
                   int32_t y)
{
  EXPECT_EQ(c.Window, window);
  EXPECT_EQ(c.Action, action);
  EXPECT_EQ(c.Button, button);
  EXPECT_EQ(c.X, x);
  EXPECT_EQ(c.Y, y);
}

// What the pick callback heard.
struct PickHeard {
  int Calls = 0;
  int32_t Reason = 0;
} _pick;

void _PickCallback(Y3dpPickEvent *event, void *, int64_t, Y3dItem *)
{
  _pick.Calls++;
  _pick.Reason = event->Reason;
}

int _bindingRan = 0;
void _Binding(uint32_t, uint32_t, void *, void *) { _bindingRan++; }

// A time panel for the play state only: no widgets, no timer.
YtTimePanel _timePanel = {};

class GuiWindowInput : public apptest::GuiAppWindowTest {
protected:
  GuiWindowInput() : GuiAppWindowTest("GuiWindowInput") {}
  Y3dpWindow *perspective = nullptr, *top = nullptr;
  PrefsSaver savedPrefs;
  Y3dViewClass savedPerspective = {}, savedTop = {};
  Y3dTransformPanel transformPanel = {{1, 0}, 0};

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    savedPrefs.Save();
    savedPerspective = Y3dPerspectiveView_class;
    savedTop = Y3dTopView_class;
    for (Y3dViewClass *cls : {&Y3dPerspectiveView_class, &Y3dTopView_class}) {
      cls->ButtonEvent = _ButtonEvent;
      cls->PointerMove = _PointerMove;
      cls->KeyEvent = _KeyEvent;
    }
    perspective = AddWindow("Perspective", &Y3dPerspectiveView_class);
    top = AddWindow("Top", &Y3dTopView_class);
    ASSERT_TRUE(perspective && top);
    for (size_t i = 0; i < drawWidgets.size(); i++)
      XyEventHandler_Add(drawWidgets[i],
                         KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                             EnterWindowMask | LeaveWindowMask | PointerMotionMask |
                             Button1MotionMask | Button2MotionMask | Button3MotionMask,
                         0, _Y3dpEH_GLXDrawWidget, windows[i]);
    for (XyWidget *&button : transformPanel.TargetButtons)
      button = Add("Target", XyToggleButton_class, {});
    panel->TransformPanel = _panel = &transformPanel;
    _ResetRefreshes();
    MoveOutside();
    ShowWindows();
    Y3dp_ResetPointerModeStack();
    Y3dp_SetSelectionMode(0);
    _calls.clear();
    _hookAnswer[1] = _hookAnswer[2] = -1;
    _buttonAnswer = _moveAnswer = 0;
    _pick = {};
    _bindingRan = 0;
  }
  void TearDown() override
  {
    if (panel) {
      // Everything let go, and the keymap seen so for the next test.
      ReleaseButtons();
      _Y3dp_CheckKeyboardState(xy, nullptr, 0, 0, 0);
      panel->TransformPanel = _panel = nullptr;
      YLst_ObjectsFreeA(&transformPanel.Objects, &transformPanel.Objects_Count,
                        &transformPanel.Objects_CountAllocated);
    }
    Y3dp_PickEnd();
    Y3dp_ResetPointerModeStack();
    Y3dp_SetSelectionMode(0);
    _timePanel.PlayMode = 0;
    Y3dp_TimePanel = nullptr;
    Y3dp_RedrawAfterRelease = 0;
    for (Y3dpWindow *w : windows)
      w->ButtonHook = nullptr;
    Y3dp_Active3DWindow = nullptr;
    Y3dPerspectiveView_class = savedPerspective;
    Y3dTopView_class = savedTop;
    savedPrefs.Restore();
    GuiAppWindowTest::TearDown();
  }

  // The pointer outside every window.
  void MoveOutside() { MovePointer(1200, 1000); }
  void Key(KeySym keysym, bool down) { PressKey(keysym, down); }
  bool HasKey(KeySym keysym) { return XKeysymToKeycode(display, keysym) != 0; }
  void UseHooks()
  {
    for (Y3dpWindow *w : windows)
      w->ButtonHook = _Hook;
  }
  static Y3dPointerMode *Current() { return Y3dPointerMode_GetCurrent(); }
};

// A press goes to the button hook, or to camera control without one; what
// neither took goes to the view, whose change flags redraw and refresh the
// transform panel.
TEST_F(GuiWindowInput, PressGoesToTheHookOrCameraControlThenTheView)
{
  struct Case {
    const char *Name;
    int HookAnswer;           // -1: no hook
    Y3dPointerMode **Standby; // pushed first
    uint32_t ViewAnswer;
    bool HookCalled, ViewCalled;
  } cases[] = {
      {"hook takes it", 1, nullptr, 2, true, false},
      {"hook leaves it", 0, nullptr, 2, true, true},
      {"camera standby takes it", -1, &Y3dpPointerModeZ_TRACK_ZOOM_STANDBY, 2, false, false},
      {"camera control leaves it", -1, nullptr, 0, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    perspective->ButtonHook = c.HookAnswer >= 0 ? _Hook : nullptr;
    _hookAnswer[1] = c.HookAnswer;
    _hookAnswer[2] = 1; // the release ends at the hook
    _buttonAnswer = c.ViewAnswer;
    Y3dp_ResetPointerModeStack();
    if (c.Standby)
      Y3dp_PushPointerMode(*c.Standby, nullptr);
    MoveTo(top, 5, 5);
    MoveTo(perspective, 30, 20);
    _calls.clear();
    Y3dp_Active3DWindow = nullptr;
    _ResetRefreshes();
    PressButton(1, true);

    EXPECT_EQ(Y3dp_Active3DWindow, &perspective->Window.Header);
    EXPECT_EQ(Y3dp_BasePtr[0], 30);
    EXPECT_EQ(Y3dp_BasePtr[1], 20);
    EXPECT_EQ(Y3dp_UserInputContext.X, 30);
    EXPECT_EQ(Y3dp_UserInputContext.Y, 20);
    std::vector<Call> hook = _Of("hook"), view = _Of("button");
    ASSERT_EQ(hook.size(), c.HookCalled ? 1u : 0u);
    if (c.HookCalled)
      _ExpectButton(hook[0], &perspective->Window, 1, 1, 30, 20);
    ASSERT_EQ(view.size(), c.ViewCalled ? 1u : 0u);
    if (c.ViewCalled) {
      _ExpectButton(view[0], &perspective->Window, 1, 1, 30, 20);
      EXPECT_EQ(view[0].State, 0u);
    }
    const bool refreshed = c.ViewCalled && c.ViewAnswer != 0;
    EXPECT_EQ(_Refreshed(), refreshed);
    if (refreshed) {
      EXPECT_FALSE(_ButtonsRefreshed()); // target -1
    }
    // The pointer stays grabbed by the window until the release: motion
    // outside it still reaches it.
    _calls.clear();
    MoveTo(top, 10, 10);
    std::vector<Call> moves = _Of("move");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().Window, &perspective->Window);
    PressButton(1, false);
  }
}

// The release: the interactive transform goes first, then the hook (whose
// non-zero answer ends it), then the view; the pending snapshots are freed
// after the view; a temporary target of the transform panel is popped with
// target -2, otherwise change flags refresh with -1.
TEST_F(GuiWindowInput, ReleaseStepsRunInOrder)
{
  struct Case {
    const char *Name;
    int HookAnswer;
    uint32_t ViewAnswer;
    int32_t TargetIndex;
    bool ViewCalled, SnapshotsFreed;
    int32_t UpdateTarget; // 0: no refresh
    int32_t TargetIndexAfter;
  } cases[] = {
      {"hook ends it", 1, 2, 1, false, false, 0, 1},
      {"view flags refresh", 0, 2, 0, true, true, -1, 0},
      {"no flags no refresh", 0, 0, 0, true, true, 0, 0},
      {"temporary target popped", 0, 0, 1, true, true, -2, 0},
      {"temporary target with flags", 0, 0x102, 1, true, true, -2, 0},
  };
  UseHooks();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    _hookAnswer[1] = 1; // the press stays with the hook
    _hookAnswer[2] = c.HookAnswer;
    _buttonAnswer = c.ViewAnswer;
    transformPanel.TargetIndex = c.TargetIndex;
    MoveTo(perspective, 40, 30);
    PressButton(2, true);
    Y3dp_ShapeSnapshots = (Y3dShapeSnapshot **)calloc(1, sizeof(Y3dShapeSnapshot *));
    Y3dp_ShapeSnapshots_Count = 0;
    _calls.clear();
    _CurrentInteractionObject = (Y3dInteraction *)YObject_New(&Y3dInteraction_class);
    _CurrentInteractionObject->Header.RefCnt++;
    _ResetRefreshes();
    PressButton(2, false);

    std::vector<Call> hook = _Of("hook"), view = _Of("button");
    ASSERT_EQ(hook.size(), 1u);
    _ExpectButton(hook[0], &perspective->Window, 2, 2, 40, 30);
    EXPECT_TRUE(hook[0].TransformFreed);
    EXPECT_TRUE(hook[0].SnapshotsPending);
    ASSERT_EQ(view.size(), c.ViewCalled ? 1u : 0u);
    if (c.ViewCalled) {
      _ExpectButton(view[0], &perspective->Window, 2, 2, 40, 30);
      EXPECT_EQ(view[0].State, (uint32_t)Button2Mask);
      EXPECT_TRUE(view[0].SnapshotsPending);
      EXPECT_FALSE(view[0].PanelRefreshed);
    }
    EXPECT_EQ(Y3dp_ShapeSnapshots == nullptr, c.SnapshotsFreed);
    Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);
    EXPECT_EQ(_Refreshed(), c.UpdateTarget != 0);
    if (c.UpdateTarget) {
      EXPECT_EQ(_ButtonsRefreshed(), c.UpdateTarget == -2);
    }
    EXPECT_EQ(transformPanel.TargetIndex, c.TargetIndexAfter);
    EXPECT_EQ(Y3dp_Active3DWindow, &perspective->Window.Header);
  }
}

// Under MOVE_POINT the release pops it and leaves the view out; under
// SELECT_NODE with a rubber band fading the view is left out too.
TEST_F(GuiWindowInput, ReleaseEndsAPointMoveOrARubberBandBeforeTheView)
{
  _buttonAnswer = 0;
  MoveTo(perspective, 40, 30);
  Y3dp_PushPointerMode(Y3dpPointerModeMOVE_POINT_STANDBY, nullptr);
  Y3dp_PushPointerMode(Y3dpPointerModeMOVE_POINT, nullptr);
  PressButton(1, true);
  _calls.clear();
  PressButton(1, false);
  EXPECT_EQ(Current(), Y3dpPointerModeMOVE_POINT_STANDBY);
  EXPECT_TRUE(_Of("button").empty());

  Y3dp_ResetPointerModeStack();
  Y3dp_PushPointerMode(Y3dpPointerModeSELECT_NODE, nullptr);
  Y3dpAreaFader &fader = _Y3dp_SelectNodesAreaFader;
  perspective->Window.Header.RefCnt++;
  fader.Window = &perspective->Window;
  PressButton(1, true);
  _calls.clear();
  PressButton(1, false);
  EXPECT_TRUE(_Of("button").empty());
  EXPECT_EQ(Current(), Y3dpPointerModeSELECT_NODE);
  if (fader.Timer)
    XyTimer_Remove(fader.Timer);
  if (fader.Window)
    _Y_Delete(&fader.Window->Header);
  fader = {};

  // Without a fading band the view has it.
  PressButton(1, true);
  _calls.clear();
  PressButton(1, false);
  EXPECT_EQ(_Of("button").size(), 1u);
}

// With the redraw-after-release switch a release redraws its window even
// without change flags.
TEST_F(GuiWindowInput, RedrawAfterReleaseSwitch)
{
  for (uint8_t on : {0, 1}) {
    SCOPED_TRACE(on);
    Y3dp_RedrawAfterRelease = on;
    MoveTo(top, 40, 30);
    PressButton(1, true);
    const int before = apptest::Draws.Of(&top->Window),
              other = apptest::Draws.Of(&perspective->Window);
    PressButton(1, false);
    EXPECT_EQ(apptest::Draws.Of(&top->Window), before + on);
    EXPECT_EQ(apptest::Draws.Of(&perspective->Window), other);
  }
}

// Motion goes to the view with the last merged position; its flags
// redraw, less the transform bits while the animation plays; SELECTION
// refreshes the transform panel.
TEST_F(GuiWindowInput, MotionGoesToTheViewAndPlaybackDropsTransformFlags)
{
  struct Case {
    const char *Name;
    int PlayState;
    uint32_t Answer;
    bool Redrawn, Refreshed;
  } cases[] = {
      {"stopped: node transform redraws", 0, 0x100, true, false},
      {"playing: node transform dropped", 2, 0x100, false, false},
      {"playing: mesh transform dropped", 4, 0x10000, false, false},
      {"playing: material parameter dropped", 1, 0x100000, false, false},
      {"playing: selection kept", 3, 0x110102, true, true},
      {"stopped: selection", 0, 0x2, true, true},
  };
  Y3dp_TimePanel = (YtTimePanel *)&_timePanel;
  MoveTo(perspective, 20, 20);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    _timePanel.PlayMode = (uint8_t)c.PlayState;
    _moveAnswer = c.Answer;
    _calls.clear();
    const int before = apptest::Draws.Of(&perspective->Window);
    // Each move's flags refresh the panel on their own, with target -1.
    _ResetRefreshes();
    MoveTo(perspective, 25, 22);
    EXPECT_EQ(_Refreshed(), c.Refreshed);
    _ResetRefreshes();
    MoveTo(perspective, 20, 20);
    EXPECT_EQ(_Refreshed(), c.Refreshed);
    EXPECT_FALSE(_ButtonsRefreshed());
    std::vector<Call> moves = _Of("move");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].Window, &perspective->Window);
    EXPECT_EQ(moves[0].X, 25);
    EXPECT_EQ(moves[0].Y, 22);
    EXPECT_EQ(moves[1].X, 20);
    EXPECT_EQ(apptest::Draws.Of(&perspective->Window) > before, c.Redrawn);
  }
}

// While PICK is current motion goes to pick processing, never to the view.
TEST_F(GuiWindowInput, MotionUnderPickLeavesTheViewOut)
{
  for (int32_t activate : {0, 1}) {
    SCOPED_TRACE(activate);
    ASSERT_EQ(Y3dp_PickRequest(nullptr, 0x20, _PickCallback, nullptr, nullptr, activate), 0);
    MoveTo(perspective, 20, 20);
    _calls.clear();
    MoveTo(perspective, 30, 25);
    EXPECT_TRUE(_Of("move").empty());
    Y3dp_PickEnd();
  }
  MoveTo(perspective, 20, 20);
  EXPECT_FALSE(_Of("move").empty());
}

// The pointer position answers for the window under the pointer only.
TEST_F(GuiWindowInput, PointerPositionInsideTheDrawingArea)
{
  MoveTo(perspective, 33, 21);
  int32_t x = -1, y = -1;
  EXPECT_TRUE(Y3dWindow_GetPointerPosition(&perspective->Window, &x, &y));
  EXPECT_EQ(x, 33);
  EXPECT_EQ(y, 21);
  EXPECT_FALSE(Y3dWindow_GetPointerPosition(&top->Window, &x, &y));
  Y3dWindow *plain = Y3dWindow_New("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(Y3dWindow_GetPointerPosition(plain, &x, &y));
  _Y_Delete(&plain->Header);
}

// Control pressed while the pointer is outside every window is seen on
// entering: the Perspective window gets its orbit-dolly-track standby, an
// orthographic one the scroll-zoom twin; the release pops it.
TEST_F(GuiWindowInput, ControlHeldOutsideIsSeenOnEnter)
{
  Key(XK_Control_L, true);
  EXPECT_EQ(Current(), nullptr);
  MoveTo(perspective, 30, 30);
  EXPECT_EQ(Current(), Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY);
  EXPECT_EQ(Y3dp_Active3DWindow, &perspective->Window.Header);
  MoveTo(top, 30, 30);
  EXPECT_EQ(Current(), Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY);
  EXPECT_EQ(Y3dp_Active3DWindow, &top->Window.Header);
  Key(XK_Control_L, false);
  EXPECT_EQ(Current(), nullptr);
}

// Entering a window swaps a camera standby mode for the twin its view
// wants, both ways.
TEST_F(GuiWindowInput, EnterSwapsStandbyModesForTheView)
{
  MoveTo(perspective, 30, 30);
  Key(XK_o, true);
  EXPECT_EQ(Current(), Y3dpPointerModeORBIT_STANDBY);
  MoveTo(top, 30, 30);
  EXPECT_EQ(Current(), Y3dpPointerModeORBIT_STANDBY_ORTHO);
  MoveTo(perspective, 30, 30);
  EXPECT_EQ(Current(), Y3dpPointerModeORBIT_STANDBY);
  MoveTo(top, 30, 30);
  Key(XK_o, false);
  EXPECT_EQ(Current(), nullptr);
}

// Every pair of twins, from both kinds of view.
TEST_F(GuiWindowInput, VerifyPointerModeTwins)
{
  Y3dPointerMode **twins[][2] = {
      {&Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY, &Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY},
      {&Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY, &Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY},
      {&Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY, &Y3dpPointerModeZ_TRACK_ZOOM_STANDBY},
      {&Y3dpPointerModeORBIT_STANDBY_ORTHO, &Y3dpPointerModeORBIT_STANDBY},
      {&Y3dpPointerModeDOLLY_STANDBY_ORTHO, &Y3dpPointerModeDOLLY_STANDBY},
      {&Y3dpPointerModeBANK_STANDBY_ORTHO, &Y3dpPointerModeBANK_STANDBY}};
  for (auto &pair : twins) {
    Y3dPointerMode *ortho = *pair[0], *persp = *pair[1];
    Y3dp_ResetPointerModeStack();
    Y3dp_PushPointerMode(ortho, nullptr);
    Y3dWindow_VerifyPointerMode(&top->Window);
    EXPECT_EQ(Current(), ortho);
    Y3dWindow_VerifyPointerMode(&perspective->Window);
    EXPECT_EQ(Current(), persp);
    Y3dWindow_VerifyPointerMode(&perspective->Window);
    EXPECT_EQ(Current(), persp);
    Y3dWindow_VerifyPointerMode(&top->Window);
    EXPECT_EQ(Current(), ortho);
    Y3dp_PopPointerMode(ortho);
    EXPECT_EQ(Current(), nullptr); // one entry: popped and pushed, never stacked
  }
  // Other modes stay.
  Y3dp_PushPointerMode(Y3dpPointerModeSELECT_NODE, nullptr);
  Y3dWindow_VerifyPointerMode(&perspective->Window);
  Y3dWindow_VerifyPointerMode(&top->Window);
  EXPECT_EQ(Current(), Y3dpPointerModeSELECT_NODE);
}

// The real Escape key reaches the table as 0xFF69 through osfCancel: it
// aborts the running pick and then goes to the view as any other key.
TEST_F(GuiWindowInput, EscapeAbortsThePickAndReachesTheViewAsCancel)
{
  MoveTo(perspective, 30, 30);
  ASSERT_EQ(Y3dp_PickRequest(nullptr, 0x20, _PickCallback, nullptr, nullptr, 0), 0);
  ASSERT_EQ(Current(), Y3dpPointerModePICK);
  _calls.clear();
  Key(XK_Escape, true);
  EXPECT_EQ(_pick.Calls, 1);
  EXPECT_EQ(_pick.Reason, Y3DPPICK_ABORTED);
  EXPECT_EQ(Current(), nullptr);
  EXPECT_EQ(Y3dp_PickMode, 0u);
  std::vector<Call> keys = _Of("key");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].Key, 0xFF69u);
  EXPECT_EQ(keys[0].Action, 1);
  EXPECT_EQ(keys[0].Window, &perspective->Window);
  EXPECT_EQ(keys[0].X, 30);
  EXPECT_EQ(keys[0].Y, 30);
  Key(XK_Escape, false);
  EXPECT_EQ(_pick.Calls, 1);
}

// Shift sets the selection mode while it is held; with Shift held the
// space key's node selection adds.
TEST_F(GuiWindowInput, ShiftSetsTheSelectionMode)
{
  MoveTo(perspective, 30, 30);
  Key(XK_Shift_L, true);
  EXPECT_EQ(Y3dp_SelectionMode, 1);
  Key(XK_Shift_L, false);
  EXPECT_EQ(Y3dp_SelectionMode, 0);

  Key(XK_Shift_R, true);
  Key(XK_space, true);
  EXPECT_EQ(Current(), Y3dpPointerModeSELECT_NODE);
  EXPECT_EQ(Y3dp_SelectionMode, 1);
  Key(XK_space, false);
  EXPECT_EQ(Current(), nullptr);
  Key(XK_Shift_R, false);
  EXPECT_EQ(Y3dp_SelectionMode, 0);
  Key(XK_space, true);
  EXPECT_EQ(Y3dp_SelectionMode, 0);
  Key(XK_space, false);
}

// The rows of the key table: what a press pushes (or hands the view) in
// each kind of window, and what the release pops, with a drag mode pushed
// on top in between where the row pops it with its standby.
TEST_F(GuiWindowInput, KeyRows)
{
  struct Row {
    const char *Name;
    KeySym Key;
    bool Perspective;
    Y3dPointerMode **Pushed; // current after the press (null: none)
    bool ToView;
    Y3dPointerMode **Child;        // pushed between press and release
    Y3dPointerMode **AfterRelease; // current after the release (null: none)
  } rows[] = {
      {"space", XK_space, true, &Y3dpPointerModeSELECT_NODE, false, nullptr, nullptr},
      {"l", XK_l, true, &Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI, false, nullptr, nullptr},
      {"o", XK_o, true, &Y3dpPointerModeORBIT_STANDBY, false, nullptr, nullptr},
      {"o drag", XK_o, true, &Y3dpPointerModeORBIT_STANDBY, false, &Y3dpPointerModeORBIT, nullptr},
      {"p", XK_p, true, &Y3dpPointerModeDOLLY_STANDBY, false, nullptr, nullptr},
      {"p drag", XK_p, true, &Y3dpPointerModeDOLLY_STANDBY, false, &Y3dpPointerModeDOLLY, nullptr},
      {"r", XK_r, true, &Y3dpPointerModeBANK_STANDBY, false, nullptr, nullptr},
      {"r drag", XK_r, true, &Y3dpPointerModeBANK_STANDBY, false, &Y3dpPointerModeBANK, nullptr},
      {"o orthographic", XK_o, false, nullptr, false, nullptr, nullptr},
      {"z", XK_z, true, &Y3dpPointerModeZ_TRACK_ZOOM_STANDBY, false, nullptr, nullptr},
      {"z track", XK_z, true, &Y3dpPointerModeZ_TRACK_ZOOM_STANDBY, false,
       &Y3dpPointerModeZ_TRACK_ZOOM_TRACK, nullptr},
      {"z orthographic", XK_z, false, &Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY, false, nullptr,
       nullptr},
      {"z region", XK_z, false, &Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY, false,
       &Y3dpPointerModeZ_SCROLL_ZOOM_SELECT_ZOOM_REGION, nullptr},
      {"g", XK_g, true, &Y3dpPointerModeSELECT_OBJECT, true, nullptr, nullptr},
      {"g polygon", XK_g, true, &Y3dpPointerModeSELECT_OBJECT, true, &Y3dpPointerModeSELECT_POLYGON,
       nullptr},
      {"m", XK_m, true, &Y3dpPointerModeMOVE_POINT_STANDBY, true, nullptr, nullptr},
      {"m moving", XK_m, true, &Y3dpPointerModeMOVE_POINT_STANDBY, true, &Y3dpPointerModeMOVE_POINT,
       nullptr},
      {"t", XK_t, false, &Y3dpPointerModeSELECT_POINTS_STANDBY, true, nullptr, nullptr},
      {"t selecting", XK_t, false, &Y3dpPointerModeSELECT_POINTS_STANDBY, true,
       &Y3dpPointerModeSELECT_POINTS_SELECT, nullptr},
      {"BackSpace", XK_BackSpace, true, &Y3dpPointerModeDELETING, false, nullptr, nullptr},
      {"other key", XK_q, true, nullptr, true, nullptr, nullptr},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    Y3dpWindow *w = row.Perspective ? perspective : top;
    MoveTo(w, 30, 30);
    Y3dp_ResetPointerModeStack();
    _calls.clear();
    Key(row.Key, true);
    EXPECT_EQ(Current(), row.Pushed ? *row.Pushed : nullptr);
    std::vector<Call> keys = _Of("key");
    ASSERT_EQ(keys.size(), row.ToView ? 1u : 0u);
    if (row.ToView) {
      EXPECT_EQ(keys[0].Window, &w->Window);
      EXPECT_EQ(keys[0].Key, (uint32_t)row.Key);
      EXPECT_EQ(keys[0].Action, 1);
      EXPECT_EQ(keys[0].X, 30);
      EXPECT_EQ(keys[0].Y, 30);
    }
    if (row.Child) {
      ASSERT_NE(Y3dp_PushPointerMode(*row.Child, nullptr), 0);
    }
    Key(row.Key, false);
    EXPECT_EQ(Current(), row.AfterRelease ? *row.AfterRelease : nullptr);
  }
}

// The modifier rows' releases: a drag or zoom-region mode pushed on the
// standby is popped with it; the Control row also pops the z key's track
// standby.
TEST_F(GuiWindowInput, ModifierReleasesPopDragModesWithTheirStandby)
{
  struct Row {
    const char *Name;
    KeySym Key;
    bool Perspective;
    Y3dPointerMode **Standby; // current after the press
    Y3dPointerMode **Child;   // pushed before the release
  } rows[] = {
      {"Control orbit", XK_Control_L, true, &Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY,
       &Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_ORBIT},
      {"Control dolly", XK_Control_R, true, &Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY,
       &Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_DOLLY},
      {"Control track", XK_Control_L, true, &Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY,
       &Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_TRACK},
      {"Control scroll", XK_Control_L, false, &Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY,
       &Y3dpPointerModeCTRL_SCROLL_ZOOM_SCROLL},
      {"Control zoom", XK_Control_L, false, &Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY,
       &Y3dpPointerModeCTRL_SCROLL_ZOOM_ZOOM},
      {"Control region", XK_Control_L, false, &Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY,
       &Y3dpPointerModeCTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION},
      {"Alt orbit", XK_Alt_L, true, &Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY,
       &Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_ORBIT},
      {"Alt track", XK_Alt_L, true, &Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY,
       &Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_TRACK},
      {"Alt dolly", XK_Alt_R, true, &Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY,
       &Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_DOLLY},
      {"Alt track orthographic", XK_Alt_L, false, &Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY,
       &Y3dpPointerModeALT_NONE_TRACK_ZOOM_TRACK},
      {"Alt scroll", XK_Alt_L, false, &Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY,
       &Y3dpPointerModeALT_NONE_SCROLL_ZOOM_SCROLL},
      {"Alt zoom", XK_Alt_L, false, &Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY,
       &Y3dpPointerModeALT_NONE_SCROLL_ZOOM_ZOOM},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    if (!HasKey(row.Key))
      continue;
    MoveTo(row.Perspective ? perspective : top, 30, 30);
    Y3dp_ResetPointerModeStack();
    Key(row.Key, true);
    EXPECT_EQ(Current(), *row.Standby);
    ASSERT_NE(Y3dp_PushPointerMode(*row.Child, nullptr), 0);
    Key(row.Key, false);
    EXPECT_EQ(Current(), nullptr);
  }
  // Control's release also leaves the z key's track standby.
  MoveTo(perspective, 30, 30);
  Y3dp_ResetPointerModeStack();
  Key(XK_Control_L, true);
  Y3dp_ResetPointerModeStack();
  Y3dp_PushPointerMode(Y3dpPointerModeZ_TRACK_ZOOM_STANDBY, nullptr);
  Key(XK_Control_L, false);
  EXPECT_EQ(Current(), nullptr);
}

// The space and BackSpace rows follow their switches.
TEST_F(GuiWindowInput, SpaceAndBackSpaceSwitches)
{
  MoveTo(perspective, 30, 30);
  Y3dp_Prefs.selectingEnabled = 0;
  Y3dp_Prefs.deletingEnabled = 0;
  for (KeySym key : {XK_space, XK_BackSpace}) {
    Key(key, true);
    EXPECT_EQ(Current(), nullptr);
    Key(key, false);
  }
  EXPECT_TRUE(_Of("key").empty());
}

// A key binding takes the key before the table, yet the cancel key still
// aborts the pick and the Control row still applies.
TEST_F(GuiWindowInput, BindingsComeFirstExceptForCancelAndModifierRows)
{
  ASSERT_EQ(Y_KeySetCallback("TestZ", XK_z, 0, 0, _Binding, nullptr), 0);
  ASSERT_EQ(Y_KeySetCallback("TestG", XK_g, 0, 0, _Binding, nullptr), 0);
  ASSERT_EQ(Y_KeySetCallback("TestCancel", 0xFF69, 0, 0, _Binding, nullptr), 0);
  MoveTo(perspective, 30, 30);
  Key(XK_z, true);
  EXPECT_EQ(_bindingRan, 1);
  EXPECT_EQ(Current(), nullptr);
  Key(XK_z, false);
  Key(XK_g, true);
  EXPECT_EQ(_bindingRan, 2);
  EXPECT_TRUE(_Of("key").empty());
  Key(XK_g, false);

  ASSERT_EQ(Y3dp_PickRequest(nullptr, 0x20, _PickCallback, nullptr, nullptr, 0), 0);
  Key(XK_Escape, true);
  EXPECT_EQ(_bindingRan, 3);
  EXPECT_EQ(_pick.Reason, Y3DPPICK_ABORTED);
  EXPECT_EQ(Current(), nullptr);
  EXPECT_TRUE(_Of("key").empty());
  Key(XK_Escape, false);

  // The Control row with bindings installed.
  Key(XK_Control_L, true);
  EXPECT_EQ(Current(), Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY);
  Key(XK_Control_L, false);
  EXPECT_EQ(Current(), nullptr);
  Y_KeyRemoveCallback(XK_z, 0);
  Y_KeyRemoveCallback(XK_g, 0);
  Y_KeyRemoveCallback(0xFF69, 0);
}

// A press is translated with Shift (the view gets the upper case), a
// release without it; keys that changed while the pointer was away are
// taken in ascending keycode order.
TEST_F(GuiWindowInput, TranslationAndKeycodeOrder)
{
  MoveTo(perspective, 30, 30);
  Key(XK_Shift_L, true);
  Key(XK_q, true);
  std::vector<Call> keys = _Of("key");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].Key, (uint32_t)XK_Q);
  Key(XK_q, false);
  Key(XK_Shift_L, false);

  MoveOutside();
  const KeyCode codeG = XKeysymToKeycode(display, XK_g), codeW = XKeysymToKeycode(display, XK_w);
  ASSERT_TRUE(codeG && codeW);
  // Pressed in the order that is not the keycodes'.
  const KeySym first = codeG > codeW ? XK_g : XK_w, second = first == XK_g ? XK_w : XK_g;
  Key(first, true);
  Key(second, true);
  _calls.clear();
  MoveTo(perspective, 30, 30);
  keys = _Of("key");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].Key, (uint32_t)(codeG < codeW ? XK_g : XK_w));
  EXPECT_EQ(keys[1].Key, (uint32_t)(codeG < codeW ? XK_w : XK_g));
  Key(first, false);
  Key(second, false);
}

// On a busy machine a key may be let go before the program reads its press
// event, or a check of another event may see the press (and the release)
// in the keymap first: whatever the order, a key press counts once and its
// release follows. A bound key (s) runs its binding once; g reaches the
// view once, whose pushed mode the release pops.
TEST_F(GuiWindowInput, AKeyLetGoBeforeItsEventsAreReadCountsOnce)
{
  ASSERT_EQ(Y_KeySetCallback("TestS", XK_s, 0, 0, _Binding, nullptr), 0);
  MoveTo(perspective, 30, 30);
  // XTest input the server has taken but the toolkit has not yet read.
  auto fake = [&](KeySym key, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down, CurrentTime);
    XSync(display, False);
  };
  auto check = [&] { _Y3dp_CheckKeyboardState(xy, &perspective->Window, 0, 30, 30); };
  const struct {
    const char *Name;
    bool CheckWhileDown, CheckAfterRelease;
  } cases[] = {{"both events read after the release", false, false},
               {"the press seen in the keymap first", true, false},
               {"the press and release seen in the keymap first", true, true}};
  for (const auto &c : cases) {
    for (KeySym key : {XK_s, XK_g}) {
      SCOPED_TRACE(std::string(c.Name) + (key == XK_s ? ", bound s" : ", g"));
      _bindingRan = 0;
      _calls.clear();
      fake(key, true);
      if (c.CheckWhileDown)
        check();
      fake(key, false);
      if (c.CheckAfterRelease)
        check();
      Drain();
      if (key == XK_s) {
        EXPECT_EQ(_bindingRan, 1);
        EXPECT_TRUE(_Of("key").empty());
      } else {
        const std::vector<Call> keys = _Of("key");
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].Key, (uint32_t)XK_g);
        EXPECT_EQ(keys[0].Action, 1);
        EXPECT_EQ(_bindingRan, 0);
      }
      EXPECT_EQ(Current(), nullptr);
    }
  }
  // The next press, read in time, counts as usual.
  _bindingRan = 0;
  Key(XK_s, true);
  Key(XK_s, false);
  EXPECT_EQ(_bindingRan, 1);
  Y_KeyRemoveCallback(XK_s, 0);
}

// Alt acts as Mode_switch: its standby in each kind of window, the key to
// the view as well, and the release pops it.
TEST_F(GuiWindowInput, AltActsAsModeSwitch)
{
  std::vector<KeySym> keys = {XK_Alt_L};
  if (HasKey(XK_Mode_switch))
    keys.push_back(XK_Mode_switch);
  for (KeySym key : keys) {
    for (bool inPerspective : {true, false}) {
      SCOPED_TRACE(std::to_string(key) + (inPerspective ? " perspective" : " top"));
      MoveTo(inPerspective ? perspective : top, 30, 30);
      _calls.clear();
      Key(key, true);
      EXPECT_EQ(Current(), inPerspective ? Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY
                                         : Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY);
      std::vector<Call> viewKeys = _Of("key");
      ASSERT_EQ(viewKeys.size(), 1u);
      EXPECT_EQ(viewKeys[0].Key, (uint32_t)(key & 0xFFFF));
      Key(key, false);
      EXPECT_EQ(Current(), nullptr);
    }
  }
}

} // namespace guiwindowinput_test

namespace guiwindowinput_test {

// Windows made by the panel itself (Y3dPanel_AddWindow, header mask 0, four
// of them tiled) route their input through the same handler.
class GuiPanelWindowInput : public apptest::GuiAppWindowTest {
protected:
  GuiPanelWindowInput() : GuiAppWindowTest("GuiPanelWindowInput") {}
  Y3dpWindow *main = nullptr, *top = nullptr;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dGL_Visual = glVisual;
    Y3dGL_Context = gpu;
    panel->LayoutW =
        Add("3DWindowsLayoutW", XyLayoutWidget_class,
            {{XyN(SizeX), 300},
             {XyN(SizeY), 200},
             {XyN(Columns), 2},
             {XyN(UserData0), (uint64_t)(uintptr_t)panel},
             {XyN(LayoutFunc), (uint64_t)(uintptr_t)Y3dpWM_WindowsLayout},
             {XyN(PreferredSizeFunc), (uint64_t)(uintptr_t)Y3dpWM_WindowsGetPreferredSize}});
    main = Y3dpWindow_Cast((Y3dWindow *)Y3dPanel_AddWindow(
        panel, "Main", 0, 0, (YClass *)&Y3dPerspectiveView_class, nullptr));
    top = Y3dpWindow_Cast(
        (Y3dWindow *)Y3dPanel_AddWindow(panel, "Top", 0, 0, (YClass *)&Y3dTopView_class, nullptr));
    // The panel tiles four windows.
    for (Y3dViewClass *cls : {&Y3dFrontView_class, &Y3dRightView_class})
      Y3dPanel_AddWindow(panel, cls->Name, 0, 0, (YClass *)cls, nullptr);
    ASSERT_TRUE(main && top);
    Y3dWindows_Layout(panel);
    MovePointer(1200, 1000);
    Show();
    // The layout takes the box's size as the panel's matrix gives it in the
    // program.
    Xy_SetValuesVa(panel->LayoutW, XyN(SizeX), (uint64_t)300, XyN(SizeY), (uint64_t)200, nullptr);
    ASSERT_TRUE(
        Pump([&] { return main->GLXDrawable && top->GLXDrawable && main->Window.Width > 100; }));
    Drain();
    Y3dp_ResetPointerModeStack();
  }
  void TearDown() override
  {
    if (panel) {
      XSync(display, False);
      Drain();
      _Y3dp_CheckKeyboardState(xy, nullptr, 0, 0, 0);
    }
    Y3dp_ResetPointerModeStack();
    Y3dp_Active3DWindow = nullptr;
    GuiAppWindowTest::TearDown();
    Y3dGL_Visual = nullptr;
    Y3dGL_Context = nullptr;
  }
};

TEST_F(GuiPanelWindowInput, ControlHeldOutsideThenEnterAndAPressMakesTheWindowActive)
{
  PressKey(XK_Control_L, true);
  MoveTo(main, 20, 20);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY);
  MoveTo(top, 20, 20);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY);
  PressKey(XK_Control_L, false);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);

  MoveTo(main, 25, 25);
  Y3dp_Active3DWindow = nullptr;
  PressButton(1, true);
  EXPECT_EQ(Y3dp_Active3DWindow, &main->Window.Header);
  EXPECT_EQ(Y3dp_BasePtr[0], 25);
  EXPECT_EQ(Y3dp_BasePtr[1], 25);
  PressButton(1, false);
}

} // namespace guiwindowinput_test
