// Pointer input of a 3D window's GL drawing widget: a press goes to the
// window's button hook or camera control and then to the current view, the
// release ends the drag step by step, motion goes to the view or, while a
// pick runs, to pick processing; enter and leave make the window active and
// light its header. Every event ends with the keyboard check.
#include "yapp/WindowInput.h"

#include <X11/Xlib.h>

#include "xy/Timer.h"
#include "xy/Traversal.h"
#include "xy/Widget.h"
#include "y3d/Scene.h"
#include "y3d/ShapeSnapshot.h"
#include "yapp/CameraControl.h"
#include "yapp/Panel.h"
#include "yapp/PendingServices.h"
#include "yapp/Picking.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "yapp/WindowHeader.h"
#include "ygl/Display.h"

uint8_t Y3dp_RedrawAfterRelease = 0;

namespace {

// The events a press grabs the pointer for.
const uint32_t _GrabMask = ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                           Button1MotionMask | Button2MotionMask | Button3MotionMask;

// Change flags a motion does not redraw while the animation plays:
// NodeTRANSFORM, MeshTRANSFORM and MaterialPARAM.
const uint32_t _PlaybackDropped = 0x100 | 0x10000 | 0x100000;
const uint32_t _SELECTION = 0x2;
// The pick mode's motion bit: pick on every motion.
const uint32_t _PickOnMotion = 0x800000;

const Y3dViewClass *_ViewClass(Y3dWindow *window)
{
  return window->CurrentView ? (const Y3dViewClass *)window->CurrentView->Header.Class : nullptr;
}

void _MakeActive(Y3dWindow *window) { Y3dp_Active3DWindow = &window->Header; }

void _TransformPanelUpdate(int32_t target)
{
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, target, 3);
}

// Redraws by the flags and refreshes the transform panel, as after a press.
void _Changed(Y3dScene *scene, uint32_t flags)
{
  Y3dWindows_RedrawByChangeFlags(scene, flags);
  _TransformPanelUpdate(-1);
}

void _Press(XyWidget *widget, Y3dpWindow *w, Y3dScene *scene, const XyEvent *event)
{
  Y3dWindow *window = &w->Window;
  const int32_t x = event->Button.X, y = event->Button.Y, button = (int32_t)event->Button.Button;
  const uint32_t state = event->Button.State;
  Xy_SetFocus(widget, 1, 1);
  _MakeActive(window);
  XyX_GrabPointer(widget, 0, _GrabMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);

  Y3dp_BasePtr[0] = x;
  Y3dp_BasePtr[1] = y;
  Y3dp_UserInputContext.X = x;
  Y3dp_UserInputContext.Y = y;

  const int consumed = w->ButtonHook
                           ? w->ButtonHook(window, x, y, 1, button, state)
                           : Y3dp_CameraControlButtonPress(window, scene, x, y, button, state);
  const Y3dViewClass *cls = _ViewClass(window);
  if (!consumed && cls && cls->ButtonEvent) {
    const uint32_t flags = cls->ButtonEvent(window, x, y, button, 1, state, &Y3dp_UserInputContext);
    if (flags)
      _Changed(scene, flags);
  }
  _Y3dp_CheckKeyboardState(event->Display, window, state, x, y);
}

void _Release(XyWidget *widget, Y3dpWindow *w, Y3dScene *scene, const XyEvent *event)
{
  Y3dWindow *window = &w->Window;
  const int32_t x = event->Button.X, y = event->Button.Y;
  const uint32_t state = event->Button.State;
  if (Y3dp_TopShellW)
    XyWidget_SetKeyboardFocus(Y3dp_TopShellW, widget, 1, 1);
  Xy_UngrabPointer(widget, CurrentTime);
  _Y3dWindow_ButtonRelease(window, scene, x, y, (int32_t)event->Button.Button, state);
  if (Y3dp_RedrawAfterRelease)
    Y3dWindow_Redraw(window, scene, 0, 2, 1);
  _Y3dp_CheckKeyboardState(event->Display, window, state, x, y);
  _MakeActive(window);
}

void _Motion(Y3dWindow *window, Y3dScene *scene, const XyEvent *event)
{
  const uint32_t count = event->Motion.HistoryCount;
  if (!count)
    return;
  // The last of the motions the toolkit merged into this event.
  const XyMotionEntry &at = event->Motion.History[count - 1];
  const uint32_t state = event->Motion.State;
  if (Y3dPointerMode_GetCurrent() != Y3dpPointerModePICK) {
    const Y3dViewClass *cls = _ViewClass(window);
    uint32_t flags = cls && cls->PointerMove
                         ? cls->PointerMove(window, at.X, at.Y, state, &Y3dp_UserInputContext)
                         : 0;
    if (flags && Y3dp_TimePanel && YtTimePanel_IsPlaying(Y3dp_TimePanel))
      flags &= ~_PlaybackDropped;
    if (flags) {
      Y3dWindows_RedrawByChangeFlags(scene, flags);
      if (flags & _SELECTION)
        _TransformPanelUpdate(-1);
    }
  } else if (Y3dp_PickCallbacFunc &&
             (Y3d_PickActivateOnMotion || (Y3dp_PickMode & _PickOnMotion))) {
    _Y3dWindow_ProcessPick(window, scene, at.X, at.Y, 0, state, 1);
  }
  _Y3dp_CheckKeyboardState(event->Display, window, state, at.X, at.Y);
}

} // namespace

void _Y3dpEH_GLXDrawWidget(XyWidget *widget, XyEvent *event, void *closure, uint8_t *)
{
  Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)closure);
  if (!w || !event)
    return;
  Y3dWindow *window = &w->Window;
  Y3dScene *scene = Y3d_Scene;
  switch (event->Type) {
  case ButtonPress:
    _Press(widget, w, scene, event);
    return;
  case ButtonRelease:
    _Release(widget, w, scene, event);
    return;
  case MotionNotify:
    _Motion(window, scene, event);
    return;
  case EnterNotify:
    _MakeActive(window);
    _Y3dWindow_SetHighlight(window, 1);
    Y3dWindow_VerifyPointerMode(window);
    Xy_SetFocus(widget, 1, 1);
    _Y3dp_CheckKeyboardState(event->Display, window, event->Crossing.State, event->Crossing.X,
                             event->Crossing.Y);
    return;
  case LeaveNotify:
    _Y3dWindow_SetHighlight(window, 0);
    _Y3dp_CheckKeyboardState(event->Display, window, event->Crossing.State, event->Crossing.X,
                             event->Crossing.Y);
    return;
  case KeyPress:
  case KeyRelease:
    _Y3dp_CheckKeyboardStateForKey(event->Display, window, event->Key.State, event->Key.X,
                                   event->Key.Y, event->Key.Keycode, event->Type == KeyPress);
    return;
  default:
    return;
  }
}

uint32_t _Y3dWindow_ButtonRelease(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  int32_t button, uint32_t state)
{
  // a. The drag's stored selections and interactive transform go.
  Y3dp_FreeNodeAndObjectSelection();
  uint32_t flags = Y3dp_InteractiveTransformFree();
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w)
    return flags;

  // b. The button hook or camera control may take the release.
  if (const int taken = w->ButtonHook
                            ? w->ButtonHook(window, x, y, 2, button, state)
                            : Y3dp_CameraControlButtonRelease(window, scene, x, y, button, state))
    return (uint32_t)taken;

  // c. A point move ends, a rubber band fades, or the view has the release.
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  Y3dpAreaFader *fader = !mode                                  ? nullptr
                         : mode == Y3dpPointerModeSELECT_NODE   ? &_Y3dp_SelectNodesAreaFader
                         : mode == Y3dpPointerModeSELECT_OBJECT ? &_Y3dp_SelectObjectsAreaFader
                                                                : nullptr;
  const Y3dViewClass *cls = _ViewClass(window);
  if (mode && mode == Y3dpPointerModeMOVE_POINT) {
    Y3dp_PopPointerMode(mode);
    Y3dWindows_RedrawByChangeFlags(scene, (uint32_t)Y3dp_StopMovePoint());
  } else if (fader && fader->Window) {
    Y3dWindow_AreaFadeOut(fader->Window, fader->Area, fader);
  } else if (cls && cls->ButtonEvent) {
    flags |= cls->ButtonEvent(window, x, y, button, 2, state, &Y3dp_UserInputContext);
  }

  // d. Shape snapshots nobody took.
  Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);

  // e. A temporary MODEL target of the transform panel is popped.
  Y3dTransformPanel *panel = Y3dWindow_TransformPanel(window);
  if (panel && panel->TargetIndex != 0) {
    panel->TargetIndex--;
    if (flags)
      Y3dWindows_RedrawByChangeFlags(scene, flags);
    _TransformPanelUpdate(-2);
  } else if (flags) {
    _Changed(scene, flags);
  }
  return flags;
}

int Y3dWindow_GetPointerPosition(Y3dWindow *window, int32_t *x, int32_t *y)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  Display *display = w && w->GLDrawingW ? XyX_Display(w->GLDrawingW) : nullptr;
  if (!display || !w->GLXDrawable)
    return 0;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, w->GLXDrawable, &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &mask))
    return 0;
  if (x)
    *x = windowX;
  if (y)
    *y = windowY;
  return windowX >= 0 && windowX < window->Width && windowY >= 0 && windowY < window->Height;
}
