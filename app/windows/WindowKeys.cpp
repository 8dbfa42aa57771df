// The keyboard of the 3D windows. Keys are found by comparing the whole X
// keymap with the one seen last, so that a key pressed while the pointer was
// elsewhere is still noticed at the next event of a window; each key that
// went down or up then pushes or pops pointer modes or goes to the view. The
// camera standby modes are swapped for their twins when the pointer enters
// a window whose view wants the other family.
#include "yapp/WindowInput.h"

#include <string.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <initializer_list>

#include "ycore/KeyTable.h"
#include "xy/Display.h"
#include "xy/Menu.h"
#include "xy/String.h"
#include "y3d/Scene.h"
#include "yapp/CameraControl.h"
#include "yapp/Menus.h"
#include "yapp/PendingServices.h"
#include "yapp/Picking.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"

namespace {

// The keymap of the last check: one bit per keycode.
uint8_t _LastKeymap[32] = {};

// Keys whose press a check saw in the keymap before the key's own press
// event was read: that event then brings no second press.
uint8_t _PressedAhead[32] = {};

bool _KeyBit(const uint8_t *keymap, uint32_t keycode)
{
  return (keymap[keycode / 8] >> (keycode % 8)) & 1;
}

void _SetKeyBit(uint8_t *keymap, uint32_t keycode, bool on)
{
  const uint8_t bit = (uint8_t)(1u << (keycode % 8));
  uint8_t &byte = keymap[keycode / 8];
  byte = on ? (uint8_t)(byte | bit) : (uint8_t)(byte & ~bit);
}

// What the key bindings get as their pass-through word.
void *const _KeyPassThrough = (void *)(intptr_t)65364;

// The keysym of the cancel key after translation: Escape through the
// toolkit's osfCancel binding.
const uint16_t _CancelKey = 0xFF69;

enum : uint32_t { _ShiftMask = ShiftMask, _LockMask = LockMask };

const int32_t _CancelledTime = 1000;

bool _In(uint32_t key, std::initializer_list<uint32_t> keys)
{
  for (uint32_t k : keys)
    if (k == key)
      return true;
  return false;
}

bool _ModeIn(Y3dPointerMode *mode, std::initializer_list<Y3dPointerMode *> modes)
{
  for (Y3dPointerMode *m : modes)
    if (m && m == mode)
      return true;
  return false;
}

bool _IsControl(uint16_t key)
{
  return _In(key, {XK_Control_L, XK_Control_R, XK_Meta_L, XK_Meta_R});
}

// Alt sends Alt_L or Alt_R (Mod1) here, never Mode_switch: both act as
// Mode_switch, or the ALT camera modes could not be reached.
bool _IsModeSwitch(uint16_t key) { return _In(key, {XK_Mode_switch, XK_Alt_L, XK_Alt_R}); }

bool _IsShift(uint16_t key) { return _In(key, {XK_Shift_L, XK_Shift_R}); }

bool _Perspective(Y3dWindow *window)
{
  return window && window->CurrentView &&
         window->CurrentView->Header.Class == (const YClass *)&Y3dPerspectiveView_class;
}

// The perspective or the other mode of a row, as the window's view wants.
Y3dPointerMode *_ForView(Y3dWindow *window, Y3dPointerMode *perspective, Y3dPointerMode *other)
{
  return _Perspective(window) ? perspective : other;
}

void _PushUnlessCurrent(Y3dPointerMode *mode)
{
  if (Y3dPointerMode_GetCurrent() != mode)
    Y3dp_PushPointerMode(mode, nullptr);
}

// Pushes the mode with the status text that names what is under the
// pointer: the stack id, 0 when it was refused.
int64_t _PushWithInfo(Y3dWindow *window, Y3dPointerMode *mode, int32_t x, int32_t y)
{
  XyString *info =
      window ? Y3dWindow_GetInfoOnObjectUnderPointer(window, Y3d_Scene, mode, 0, x, y) : nullptr;
  const int64_t id = Y3dp_PushPointerMode(mode, info);
  if (!id)
    XyString_Free(info);
  return id;
}

// Pops the current mode and then the standby mode it was started from.
void _PopWithStandby(Y3dPointerMode *mode, Y3dPointerMode *standby)
{
  Y3dp_PopPointerMode(mode);
  Y3dp_PopPointerMode(standby);
}

void _Cancel(Y3dpAreaFader *fader)
{
  Y3dp_AreaCancel(fader);
  Y3dp_PrintMessage(8, _CancelledTime, "Cancelled");
}

void _SelectCascadeHighlight(int on)
{
  if (Y3dMenu_SelectCascadeBW)
    XyCascadeButton_Highlight(Y3dMenu_SelectCascadeBW, on);
}

void _RedrawBy(uint32_t flags)
{
  if (flags)
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
}

void _ViewKey(Y3dWindow *window, uint16_t key, uint32_t modifiers, int32_t x, int32_t y)
{
  if (!window || !window->CurrentView)
    return;
  const Y3dViewClass *cls = (const Y3dViewClass *)window->CurrentView->Header.Class;
  if (cls && cls->KeyEvent)
    _RedrawBy(cls->KeyEvent(window, key, 1, modifiers, x, y));
}

void _KeyPress(Y3dWindow *window, uint16_t key, uint32_t modifiers, uint32_t state, bool bound,
               int32_t x, int32_t y)
{
  if (key == _CancelKey)
    Y3dp_PickAbort();
  if (_IsControl(key)) {
    _PushUnlessCurrent(_ForView(window, Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY,
                                Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY));
    return;
  }
  if (_IsShift(key)) {
    Y3dp_SetSelectionMode(1);
    return;
  }
  if (_IsModeSwitch(key)) {
    _PushUnlessCurrent(_ForView(window, Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY,
                                Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY));
    if (!bound)
      _ViewKey(window, key, modifiers, x, y);
    return;
  }
  if (bound)
    return;
  switch (key) {
  case XK_space:
    if (Y3dp_Prefs.selectingEnabled && _PushWithInfo(window, Y3dpPointerModeSELECT_NODE, x, y)) {
      _SelectCascadeHighlight(1);
      Y3dp_SetSelectionMode((state & _ShiftMask) ? 1 : 0);
    }
    return;
  case XK_l:
    _PushWithInfo(window, Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI, x, y);
    return;
  case XK_o:
  case XK_p:
  case XK_r:
    if (_Perspective(window))
      Y3dp_PushPointerMode(key == XK_o   ? Y3dpPointerModeORBIT_STANDBY
                           : key == XK_p ? Y3dpPointerModeDOLLY_STANDBY
                                         : Y3dpPointerModeBANK_STANDBY,
                           nullptr);
    return;
  case XK_z:
    Y3dp_PushPointerMode(
        _ForView(window, Y3dpPointerModeZ_TRACK_ZOOM_STANDBY, Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY),
        nullptr);
    return;
  case XK_BackSpace:
    if (Y3dp_Prefs.deletingEnabled)
      Y3dp_PushPointerMode(Y3dpPointerModeDELETING, nullptr);
    return;
  default:
    _ViewKey(window, key, modifiers, x, y);
    return;
  }
}

void _ControlRelease(Y3dPointerMode *top)
{
  if (_ModeIn(top,
              {Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY, Y3dpPointerModeZ_TRACK_ZOOM_STANDBY,
               Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY})) {
    Y3dp_PopPointerMode(top);
  } else if (_ModeIn(top, {Y3dpPointerModeCTRL_SCROLL_ZOOM_SCROLL,
                           Y3dpPointerModeCTRL_SCROLL_ZOOM_ZOOM})) {
    _PopWithStandby(top, Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY);
  } else if (top && top == Y3dpPointerModeCTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION) {
    _PopWithStandby(top, Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY);
    _Cancel(&_Y3dp_ZoomIntoRegionAreaFader);
  } else if (_ModeIn(top, {Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_ORBIT,
                           Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_DOLLY,
                           Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_TRACK})) {
    _PopWithStandby(top, Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY);
  }
}

void _ModeSwitchRelease(Y3dPointerMode *top)
{
  if (_ModeIn(top, {Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY,
                    Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY}))
    Y3dp_PopPointerMode(top);
  else if (_ModeIn(top, {Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_ORBIT,
                         Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_TRACK,
                         Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_DOLLY}))
    _PopWithStandby(top, Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY);
  else if (_ModeIn(top, {Y3dpPointerModeALT_NONE_TRACK_ZOOM_TRACK,
                         Y3dpPointerModeALT_NONE_SCROLL_ZOOM_SCROLL,
                         Y3dpPointerModeALT_NONE_SCROLL_ZOOM_ZOOM}))
    _PopWithStandby(top, Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY);
}

// o, p and r: the standby (or its orthographic twin) and its drag mode.
void _CameraKeyRelease(Y3dPointerMode *top, Y3dPointerMode *standby, Y3dPointerMode *ortho,
                       Y3dPointerMode *drag)
{
  if (_ModeIn(top, {standby, ortho})) {
    Y3dp_PopPointerMode(top);
  } else if (top && top == drag) {
    Y3dp_PopPointerMode(drag);
    Y3dPointerMode *below = Y3dPointerMode_GetCurrent();
    if (_ModeIn(below, {standby, ortho}))
      Y3dp_PopPointerMode(below);
  }
}

void _ZRelease(Y3dPointerMode *top)
{
  if (_ModeIn(top, {Y3dpPointerModeZ_TRACK_ZOOM_STANDBY, Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY})) {
    Y3dp_PopPointerMode(top);
  } else if (_ModeIn(top, {Y3dpPointerModeZ_TRACK_ZOOM_TRACK, Y3dpPointerModeZ_TRACK_ZOOM_ZOOM})) {
    _PopWithStandby(top, Y3dpPointerModeZ_TRACK_ZOOM_STANDBY);
  } else if (_ModeIn(top,
                     {Y3dpPointerModeZ_SCROLL_ZOOM_SCROLL, Y3dpPointerModeZ_SCROLL_ZOOM_ZOOM})) {
    _PopWithStandby(top, Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY);
  } else if (top && top == Y3dpPointerModeZ_SCROLL_ZOOM_SELECT_ZOOM_REGION) {
    _PopWithStandby(top, Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY);
    _Cancel(&_Y3dp_ZoomIntoRegionAreaFader);
  }
}

void _KeyRelease(uint16_t key, uint32_t modifiers)
{
  Y3dPointerMode *top = Y3dPointerMode_GetCurrent();
  if (_IsControl(key)) {
    _ControlRelease(top);
    return;
  }
  if (_IsShift(key)) {
    Y3dp_SetSelectionMode(0);
    return;
  }
  if (_IsModeSwitch(key)) {
    _ModeSwitchRelease(top);
    return;
  }
  switch (key) {
  case XK_space:
    _SelectCascadeHighlight(0);
    Y3dp_PopPointerMode(Y3dpPointerModeSELECT_NODE);
    Y3dp_AreaCancel(&_Y3dp_SelectNodesAreaFader);
    Y3dp_FreeNodeAndObjectSelection();
    return;
  case XK_l:
    _SelectCascadeHighlight(0);
    if (top && top == Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI)
      Y3dp_PopPointerMode(top);
    return;
  case XK_o:
    _CameraKeyRelease(top, Y3dpPointerModeORBIT_STANDBY, Y3dpPointerModeORBIT_STANDBY_ORTHO,
                      Y3dpPointerModeORBIT);
    return;
  case XK_p:
    _CameraKeyRelease(top, Y3dpPointerModeDOLLY_STANDBY, Y3dpPointerModeDOLLY_STANDBY_ORTHO,
                      Y3dpPointerModeDOLLY);
    return;
  case XK_r:
    _CameraKeyRelease(top, Y3dpPointerModeBANK_STANDBY, Y3dpPointerModeBANK_STANDBY_ORTHO,
                      Y3dpPointerModeBANK);
    return;
  case XK_z:
    _ZRelease(top);
    return;
  case XK_g:
    _SelectCascadeHighlight(0);
    if (top && top == Y3dpPointerModeSELECT_OBJECT) {
      Y3dp_PopPointerMode(top);
      Y3dp_AreaCancel(&_Y3dp_SelectObjectsAreaFader);
    } else if (_ModeIn(top, {Y3dpPointerModeSELECT_POLYGON, Y3dpPointerModeSELECT_EDGE,
                             Y3dpPointerModeSELECT_VERTEX})) {
      _PopWithStandby(top, Y3dpPointerModeSELECT_OBJECT);
    }
    return;
  case XK_m:
    if (top && top == Y3dpPointerModeMOVE_POINT_STANDBY) {
      Y3dp_PopPointerMode(top);
    } else if (top && top == Y3dpPointerModeMOVE_POINT) {
      _PopWithStandby(top, Y3dpPointerModeMOVE_POINT_STANDBY);
      _RedrawBy((uint32_t)Y3dp_StopMovePoint());
    }
    return;
  case XK_t:
    if (top && top == Y3dpPointerModeSELECT_POINTS_STANDBY) {
      Y3dp_PopPointerMode(top);
    } else if (_ModeIn(top,
                       {Y3dpPointerModeSELECT_POINTS_SELECT, Y3dpPointerModeSELECT_POINTS_UNSELECT,
                        Y3dpPointerModeSELECT_POINTS_INVERT})) {
      _PopWithStandby(top, Y3dpPointerModeSELECT_POINTS_STANDBY);
      _Cancel(&_Y3dp_TagPointsAreaFader);
    }
    return;
  case XK_BackSpace:
    Y3dp_PopPointerMode(Y3dpPointerModeDELETING);
    return;
  default:
    if (top) {
      const Y3dPointerModeClass *cls = (const Y3dPointerModeClass *)top->Header.Class;
      if (cls && cls->KeyEvent)
        cls->KeyEvent(nullptr, key, 2, modifiers, 0, 0);
    }
    return;
  }
}

// The keysym of a keycode under the modifiers, in 16 bits, and the
// modifiers the translation used.
uint16_t _Translate(XyDisplay *display, uint32_t keycode, uint32_t modifiers, uint32_t *used)
{
  uint64_t keysym = 0;
  *used = 0;
  Xy_TranslateKeycode(display, keycode, modifiers, used, &keysym);
  return (uint16_t)(keysym & 0xFFFF);
}

// The X keymap now.
void _QueryKeymap(XyDisplay *display, uint8_t now[32])
{
  memset(now, 0, 32);
  XQueryKeymap(display->XDisplay, (char *)now);
}

// Acts on every key whose bit differs between the last keymap and now, and
// keeps now as the last keymap. pressEvent is the keycode of the press
// event this check runs for (-1 for any other check): a press of another
// key found here came before its own event.
void _CompareKeymaps(XyDisplay *display, Y3dWindow *window, uint32_t state, int32_t x, int32_t y,
                     const uint8_t now[32], int32_t pressEvent)
{
  for (uint32_t byte = 0; byte < 32; byte++) {
    const uint8_t changed = (uint8_t)(_LastKeymap[byte] ^ now[byte]);
    for (uint32_t bit = 0; changed && bit < 8; bit++) {
      if (!(changed & (1u << bit)))
        continue;
      const uint32_t keycode = byte * 8 + bit;
      uint32_t used = 0;
      if (now[byte] & (1u << bit)) {
        if ((int32_t)keycode != pressEvent)
          _SetKeyBit(_PressedAhead, keycode, true);
        const uint16_t key = _Translate(display, keycode, state & (_ShiftMask | _LockMask), &used);
        const bool bound = Y_XProcessKey(key, state, _KeyPassThrough) != 0;
        _KeyPress(window, key, used, state, bound, x, y);
      } else {
        _KeyRelease(_Translate(display, keycode, 0, &used), used);
      }
    }
  }
  memcpy(_LastKeymap, now, sizeof _LastKeymap);
}

} // namespace

void _Y3dp_CheckKeyboardState(XyDisplay *display, Y3dWindow *window, uint32_t state, int32_t x,
                              int32_t y)
{
  if (!display || !display->XDisplay)
    return;
  uint8_t now[32];
  _QueryKeymap(display, now);
  _CompareKeymaps(display, window, state, x, y, now, -1);
}

void _Y3dp_CheckKeyboardStateForKey(XyDisplay *display, Y3dWindow *window, uint32_t state,
                                    int32_t x, int32_t y, uint32_t keycode, int pressed)
{
  if (!display || !display->XDisplay)
    return;
  uint8_t now[32];
  _QueryKeymap(display, now);
  if (keycode < 256) {
    // On a busy machine the key may be up again by the time its press is
    // read: the keymap no longer shows it, yet it was pressed. It counts as
    // down for this check, and its release is seen at the next one.
    if (pressed && !_KeyBit(_LastKeymap, keycode) && !_KeyBit(now, keycode) &&
        !_KeyBit(_PressedAhead, keycode))
      _SetKeyBit(now, keycode, true);
    _SetKeyBit(_PressedAhead, keycode, false);
  }
  _CompareKeymaps(display, window, state, x, y, now,
                  pressed && keycode < 256 ? (int32_t)keycode : -1);
}

void Y3dWindow_VerifyPointerMode(Y3dWindow *window)
{
  if (!window)
    return;
  // Each pair: the mode of the orthographic and other views, its twin of
  // the Perspective view.
  const std::pair<Y3dPointerMode *, Y3dPointerMode *> twins[] = {
      {Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY, Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY},
      {Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY, Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY},
      {Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY, Y3dpPointerModeZ_TRACK_ZOOM_STANDBY},
      {Y3dpPointerModeORBIT_STANDBY_ORTHO, Y3dpPointerModeORBIT_STANDBY},
      {Y3dpPointerModeDOLLY_STANDBY_ORTHO, Y3dpPointerModeDOLLY_STANDBY},
      {Y3dpPointerModeBANK_STANDBY_ORTHO, Y3dpPointerModeBANK_STANDBY}};
  Y3dPointerMode *current = Y3dPointerMode_GetCurrent();
  if (!current)
    return;
  const bool perspective = _Perspective(window);
  for (const auto &[other, persp] : twins) {
    Y3dPointerMode *from = perspective ? other : persp, *to = perspective ? persp : other;
    if (current == from) {
      Y3dp_PopPointerMode(from);
      Y3dp_PushPointerMode(to, nullptr);
      return;
    }
  }
}
