// X events into the toolkit's event record, the modifier bits of an event,
// case conversion, the texts naming a key combination, and the removal of
// queued button presses.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "ycore/Log.h"
#include "../Private.h"

namespace {

// X times are 32-bit server milliseconds on the wire; a wider value in an
// event made by hand is cut to them.
int64_t _Micro(Time time)
{
  // The largest masked value, 4294967295 ms, becomes 4294967295000 microseconds, far inside the
  // range of int64_t.
  return (int64_t)(time & 0xFFFFFFFFu) * 1000;
}

// The key's name in accelerator texts, or null.
const char *_KeyName(uint64_t keysym, char *one)
{
  // Indexed by the distance from 0xffbf, so the order matters: 0xffbf gives F2, and 0xffcd lies 14
  // further on and gives F16, the last entry.
  static const char *const functionKeys[] = {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
                                             "F10", "F11", "F12", "F13", "F14", "F15", "F16"};
  uint32_t low = keysym & 0xFFFF;
  // A character in this range is its own name and goes into the caller's two bytes; the space, 32,
  // falls below it and has no name here.
  if (low >= 33 && low <= 127) {
    one[0] = (char)(keysym & 0xFF);
    one[1] = 0;
    return one;
  }
  if (keysym == 0xff6a)
    return "F1";
  if (keysym >= 0xffbf && keysym <= 0xffcd)
    return functionKeys[keysym - 0xffbf];
  return nullptr;
}

// The modifiers of the flags joined by the separator, then the key.
char *_Accel(uint64_t keysym, uint32_t flags, char *out, const char *separator, const char *key)
{
  // The parts are appended with strcat, so the buffer has to start empty; a key without a name
  // leaves it empty beside the null result. The caller must provide room for the longest text: 5 +
  // 4 + 3 for the modifiers, 3 separators, 5 for the key prefix and 3 for a name like F10 make 23
  // characters, plus the terminating zero.
  out[0] = 0;
  char one[2];
  const char *name = _KeyName(keysym, one);
  if (!name)
    return nullptr;
  bool any = false;
  // The list order is the order in the text, and other bits are passed over: flags of 7 give Shift
  // and Ctrl, as bit 2 has no entry.
  for (auto [bit, text] : {std::pair{1u, "Shift"}, {4u, "Ctrl"}, {8u, "Alt"}}) {
    if (!(flags & bit))
      continue;
    if (any)
      strcat(out, separator);
    strcat(out, text);
    any = true;
  }
  if (any)
    strcat(out, separator);
  strcat(out, key);
  strcat(out, name);
  return out;
}

} // namespace

// Returns 1 when the part of the record belonging to the event type was filled, 0 when the type
// has no conversion. The common members, from SendEvent to Type, are set in both cases.
int _XEvent2Event(XyDisplay *display, void *xevent, XyEvent *out)
{
  XEvent *e = (XEvent *)xevent;
  out->SendEvent = (uint8_t)e->xany.send_event;
  out->Serial = e->xany.serial;
  // Has to come before the switch, because the key case hands out->Display to Xy_TranslateKeycode.
  // The caller's display stands in when the lookup finds none.
  out->Display = XyX_XDisplayToDisplay(e->xany.display);
  if (!out->Display)
    out->Display = display;
  out->Type = (uint32_t)e->type;
  switch (e->type) {
  case KeyPress:
  case KeyRelease: {
    out->Key.Time = _Micro(e->xkey.time);
    out->Key.Keycode = (uint8_t)e->xkey.keycode;
    out->Key.State = e->xkey.state;
    uint32_t used = 0;
    uint64_t keysym = 0;
    Xy_TranslateKeycode(out->Display, e->xkey.keycode, e->xkey.state, &used, &keysym);
    out->Key.ModifiersUsed = used;
    out->Key.Keysym = (uint32_t)keysym;
    out->Key.X = e->xkey.x;
    out->Key.Y = e->xkey.y;
    return 1;
  }
  case ButtonPress:
  case ButtonRelease:
    out->Button = {_Micro(e->xbutton.time), e->xbutton.button, e->xbutton.state, e->xbutton.x,
                   e->xbutton.y, e->xbutton.x_root, e->xbutton.y_root};
    return 1;
  case MotionNotify:
    out->Motion.Hint = (uint32_t)e->xmotion.is_hint;
    // One X motion event carries one position, so the history is a single entry.
    out->Motion.History[0] = {e->xmotion.x, e->xmotion.y, _Micro(e->xmotion.time)};
    out->Motion.HistoryCount = 1;
    out->Motion.State = e->xmotion.state;
    out->Motion.IsHint = (uint8_t)e->xmotion.is_hint;
    return 1;
  case EnterNotify:
  case LeaveNotify:
    out->Crossing = {e->xcrossing.state, e->xcrossing.x, e->xcrossing.y,
                     (uint8_t)e->xcrossing.focus, (uint32_t)e->xcrossing.mode,
                     (uint32_t)e->xcrossing.detail};
    return 1;
  case FocusIn:
  case FocusOut:
    out->Focus = {(uint32_t)e->xfocus.mode, (uint32_t)e->xfocus.detail};
    return 1;
  case Expose:
    out->Exposure = {e->xexpose.x, e->xexpose.y, e->xexpose.width, e->xexpose.height,
                   (int64_t)e->xexpose.count};
    return 1;
  case VisibilityNotify:
    out->Visibility.State = (uint32_t)e->xvisibility.state;
    return 1;
  case UnmapNotify:
    out->Map.Window = e->xunmap.window;
    return 1;
  case MapNotify:
    out->Map.Window = e->xmap.window;
    return 1;
  case ReparentNotify:
    out->Reparent = {e->xreparent.x, e->xreparent.y, e->xreparent.window, e->xreparent.parent};
    return 1;
  case ConfigureNotify:
    out->Configure = {e->xconfigure.x, e->xconfigure.y, e->xconfigure.width,
                      e->xconfigure.height, e->xconfigure.border_width, e->xconfigure.event,
                      e->xconfigure.window};
    return 1;
  case PropertyNotify:
    out->Property = {e->xproperty.window, e->xproperty.atom, (uint32_t)e->xproperty.state};
    return 1;
  case SelectionClear:
    // Selection times stay in server milliseconds, unlike those passed through _Micro: a time of
    // 5000 remains 5000 here but becomes 5000000 in a button event.
    out->Clear = {e->xselectionclear.time, e->xselectionclear.selection};
    return 1;
  case SelectionRequest:
    out->Transfer = {e->xselectionrequest.time, e->xselectionrequest.display,
                      e->xselectionrequest.requestor, e->xselectionrequest.selection,
                      e->xselectionrequest.target, e->xselectionrequest.property};
    return 1;
  case SelectionNotify:
    out->Transfer = {e->xselection.time, e->xselection.display, e->xselection.requestor,
                      e->xselection.selection, e->xselection.target, e->xselection.property};
    return 1;
  case ClientMessage:
    out->Client.MessageType = e->xclient.message_type;
    out->Client.Format = e->xclient.format;
    // The five longs are copied whatever the format says. With format 32 Xlib keeps one item in
    // each long, even where a long has 64 bits.
    for (int i = 0; i < 5; i++)
      out->Client.Data[i] = (uint64_t)e->xclient.data.l[i];
    return 1;
  case MappingNotify:
    out->Mapping.Request = e->xmapping.request;
    return 1;
  // Kept apart from the default case so that they are dropped without a message.
  case GraphicsExpose:
  case NoExpose:
    return 0;
  default:
    printf("%s() %s:%d  %sIMPLEMENT ME%s  PXEvent->type %d\n", "_XEvent2Event", "Event", __LINE__,
           YCodeYellow, YCodeNormal, e->type);
    fflush(stdout);
    return 0;
  }
}

// The event must be an Expose, since the xexpose member of the union is read without a look at the
// type. Display, serial and send mark are cleared so that no values of an earlier event stay in
// the record.
void _ExposeEventToRedraw(void *xevent, XyEvent *out)
{
  const XExposeEvent *e = &((XEvent *)xevent)->xexpose;
  out->Type = XYEVENT_REDRAW;
  out->Display = nullptr;
  out->SendEvent = 0;
  out->Serial = 0;
  out->Redraw = {e->x, e->y, e->width, e->height};
}

uint32_t XyX_ModifiersFromEvent(XyEvent *event)
{
  if (!event)
    return 0;
  switch (event->Type) {
  case KeyPress:
    // Keeps the low nine bits of the state: 0x204 gives 4.
    return event->Key.State & 0x1ff;
  case ButtonPress:
  case ButtonRelease:
    return event->Button.State & 0x1ff;
  default:
    return 0;
  }
}

// The display serves only to find the application to lock; XConvertCase works from the keysym
// alone and returns a keysym without case unchanged in both results.
void XyX_ConvertCase(XyDisplay *display, uint64_t keysym, uint64_t *lower, uint64_t *upper)
{
  XyApp *app = display ? display->App : nullptr;
  XyAppLock(app);
  KeySym l = 0, u = 0;
  XConvertCase((KeySym)keysym, &l, &u);
  *lower = l;
  *upper = u;
  XyAppUnlock(app);
}

char *XyX_KeyToAccel(uint64_t keysym, uint32_t flags, char *out)
{
  return _Accel(keysym, flags, out, " ", "<Key>");
}

// Key 0x61 with flags 5 gives Shift-Ctrl-a; XyX_KeyToAccel separates the same parts with blanks
// and puts its key prefix before the a.
char *XyX_KeyToAccelText(uint64_t keysym, uint32_t flags, char *out)
{
  return _Accel(keysym, flags, out, "-", "");
}

// The kept presses go back in the order they were taken: each put-back
// goes to the head of the queue, so they are put back last first.
int32_t XyX_UnbufferButtonEvents(struct _XDisplay *connection, unsigned long window,
                                 uint32_t button)
{
  // Counts queued events of every kind and window, so it is an upper bound for the presses to
  // take; it also ends the loop when new presses keep arriving.
  int pending = XPending(connection);
  if (pending == 0)
    return 0;
  std::vector<XEvent> kept;
  int32_t dropped = 0;
  XEvent event;
  for (int i = 0; i < pending && XCheckTypedWindowEvent(connection, window, ButtonPress, &event);
       i++) {
    // With presses of buttons 1, 3 and 1 queued and button 1 asked for, two are dropped and the
    // press of button 3 is kept. Releases stay in the queue untouched.
    if (event.xbutton.button == button)
      dropped++;
    else
      kept.push_back(event);
  }
  for (auto e = kept.rbegin(); e != kept.rend(); ++e)
    XPutBackEvent(connection, &*e);
  return dropped;
}

int32_t XyUnbufferButtonEvents(XyWidget *widget, uint32_t button)
{
  Display *x = XyX_Display(widget);
  return x ? XyX_UnbufferButtonEvents(x, XyX_Window(widget), button) : 0;
}
