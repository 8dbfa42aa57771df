// Event dispatch: the receiving widget of an X event (modal grab list,
// keyboard focus, server grabs), motion and exposure merging, and the call
// of the widget's Redraw, event handlers and translations.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

#include <algorithm>

#include "ycore/Log.h"
#include "../Private.h"

namespace {

// Event masks by X event type.
const uint64_t EventMasks[35] = {
  0,           0,           KeyPressMask, KeyReleaseMask, ButtonPressMask, ButtonReleaseMask,
  0x2040,      0x10,        0x20,         0x200000,       0x200000,        0x4000,
  0x8000,      0x80000000,  0x80000000,   0x10000,        0x80000,         0xa0000,
  0xa0000,     0xa0000,     0x100000,     0xa0000,        0xa0000,         0x100000,
  0xa0000,     0x40000,     0xa0000,      0x100000,       0x400000,        0x80000000,
  0x80000000,  0x80000000,  0x800000,     0x80000000,     0x80000000,
};

// The empty region a display's exposure region is reset with.
Region NULLRegion = nullptr;

// The low four bits of a class's CompressExposure hold one of these modes; the higher bits are the
// independent flags below. So 0x23 means maximal compression with graphics exposures merged in.
enum { _COMPRESS_NONE = 0, _COMPRESS_SERIES = 1, _COMPRESS_MULTIPLE = 2, _COMPRESS_MAXIMAL = 3 };
enum {
  _GRAPHICS_EXPOSE = 0x10, _GRAPHICS_MERGED = 0x20, _NO_EXPOSE = 0x40, _NO_REGION = 0x80
};

uint8_t _Compression(XyWidget *widget)
{
  return _XySlot(_XyClassOf(widget)->CompressExposure);
}

bool _IsKeyOrButton(int type)
{
  return type == KeyPress || type == KeyRelease || type == ButtonPress || type == ButtonRelease;
}

// The rectangle of an exposure goes into the display's region: as one
// bounding rectangle for classes that ask for no region.
void _AddExposure(XyDisplay *display, uint8_t compression, XEvent *event)
{
  Region region = (Region)display->ExposeRegion;
  if (!region)
    return;
  // The bounding-box way keeps the region at a single rectangle, however many exposures arrive.
  if (compression & _NO_REGION) {
    _AddExposureToRectangularRegion(event, region);
  } else if (event->type == Expose || event->type == GraphicsExpose) {
    XRectangle r = {(short)event->xexpose.x, (short)event->xexpose.y,
                    (unsigned short)event->xexpose.width, (unsigned short)event->xexpose.height};
    XUnionRectWithRegion(&r, region, region);
  }
}

// The record lives on the stack, so a Redraw must not keep its address after returning.
void _Redraw(XyWidget *widget, XyRedrawProc redraw, int32_t x, int32_t y, int32_t width,
             int32_t height)
{
  XyEvent record = {};
  record.Type = XYEVENT_REDRAW;
  record.Redraw = {x, y, width, height};
  redraw(widget, &record);
}

// Exposures of a compressing class: the region grows until the series
// ends, then one Redraw gets its bounding box.
void _CompressExposure(XyWidget *widget, XyRedrawProc redraw, uint8_t compression, XEvent *event)
{
  XyDisplay *display = widget->Display;
  Display *x = event->xany.display;
  // With a RedrawPolicy of 0 the exposure is dropped without a Redraw.
  if (widget->RedrawPolicy == 0 || !display || !display->ExposeRegion)
    return;
  _AddExposure(display, compression, event);
  // A count above 0 promises more events of this series. The rectangle waits in the region until
  // the one with count 0 arrives.
  if (event->xexpose.count != 0)
    return;
  int mode = compression & 0x0f;
  // Series mode stops at the end of its own series. The other modes also collect later series that
  // are already queued.
  if (mode != _COMPRESS_SERIES && XEventsQueued(x, QueuedAfterReading) != 0) {
    bool merged = compression & _GRAPHICS_MERGED;
    // When merging, both exposure types match; otherwise only the type of this event does. The 0
    // for the second type matches nothing, since X events start at 2.
    XyExposeMatch info = {merged ? Expose : event->type, merged ? GraphicsExpose : 0,
                          (uint8_t)(mode == _COMPRESS_MAXIMAL), 0, event->xany.window};
    int lastCount = 0;
    XEvent next;
    for (;;) {
      // Takes queued matches without waiting. If none is left but the last one had a count above
      // 0, its series is still on the way, so XIfEvent waits for the rest. With a last count of 0
      // the loop ends.
      if (!XCheckIfEvent(x, &next, (Bool (*)(Display *, XEvent *, XPointer))_CheckExposureEvent,
                         (XPointer)&info)) {
        if (lastCount == 0)
          break;
        XIfEvent(x, &next, (Bool (*)(Display *, XEvent *, XPointer))_CheckExposureEvent,
                 (XPointer)&info);
      }
      _AddExposure(display, compression, &next);
      lastCount = next.xexpose.count;
    }
  }
  Region region = (Region)display->ExposeRegion;
  XRectangle box;
  XClipBox(region, &box);
  // The event itself is rewritten, so event handlers that run after the Redraw see the same box.
  event->xexpose.x = box.x;
  event->xexpose.y = box.y;
  event->xexpose.width = box.width;
  event->xexpose.height = box.height;
  _Redraw(widget, redraw, box.x, box.y, box.width, box.height);
  // Intersecting with the empty region empties the display's region while keeping it allocated for
  // the next series. It comes after the Redraw, which can thus still look at the exact region.
  // _XyEvents_Init must have made NULLRegion before.
  XIntersectRegion(region, NULLRegion, region);
}

// Grabs the event activated on a device whose widget lies outside the grab
// list are released again.
void _ReleaseBadGrabs(XyWidget *widget, XEvent *event, XyGrabInfo *grabs)
{
  auto *list = (XyGrabEntry *)grabs->GrabList;
  // Without a grab list nothing is modal, so no grab can lie outside it.
  if (!list)
    return;
  bool key = event->type == KeyPress || event->type == KeyRelease;
  XyGrabDevice &device = key ? grabs->Keyboard : grabs->Pointer;
  if ((device.GrabType != XYGRAB_PASSIVE && device.GrabType != XYGRAB_ACTIVE) ||
      _Xy_InGrabList(device.Widget, list))
    return;
  if (key)
    Xy_UngrabKeyboard(widget, event->xkey.time);
  else
    Xy_UngrabPointer(widget, event->xbutton.time);
}

// The first spring-loaded entry of the list, up to the first exclusive one.
XyWidget *_SpringLoaded(XyGrabEntry *list)
{
  for (XyGrabEntry *e = list; e; e = e->Next) {
    // Tested before the exclusive flag, so an entry with both flags is still returned. Null means
    // none was found before the list or its exclusive part ended.
    if (e->Flags & XYGRAB_SPRING_LOADED)
      return e->Widget;
    if (e->Flags & XYGRAB_EXCLUSIVE)
      break;
  }
  return nullptr;
}

// An Enter on a class that compresses crossings is dropped with the Leave
// that follows it at once.
bool _EnterLeavePair(Display *x, XEvent *enter)
{
  // XPending must report an event first, because XPeekEvent would block on an empty queue.
  if (enter->xcrossing.mode != NotifyNormal || !XPending(x))
    return false;
  XEvent next;
  XPeekEvent(x, &next);
  // Both events must be for the same window and agree on whether the pointer moved to or from an
  // inferior; otherwise the pair does not cancel out.
  if (next.type != LeaveNotify || next.xcrossing.window != enter->xcrossing.window ||
      next.xcrossing.mode != NotifyNormal ||
      (next.xcrossing.detail == NotifyInferior) != (enter->xcrossing.detail == NotifyInferior))
    return false;
  // Takes the Leave off the queue. The true result then makes _Deliver drop the Enter as well.
  XNextEvent(x, &next);
  return true;
}

// Merged motion: further motion of the window joins the history, which
// restarts after 64 entries, or the last one replaces the event.
void _MergeMotion(Display *x, XyWidget *widget, XEvent *event, XyEvent *out)
{
  XEvent next;
  Window window = event->xmotion.window;
  if (widget->BufferMotionEvents) {
    while (XCheckTypedWindowEvent(x, window, MotionNotify, &next)) {
      // X times are 32-bit milliseconds and the history holds microseconds, so 2500 becomes
      // 2500000.
      XyMotionEntry entry = {next.xmotion.x, next.xmotion.y,
                             (int64_t)(next.xmotion.time & 0xFFFFFFFFu) * 1000};
      // When the history is full, the next entry goes to index 0 and the count restarts at 1. The
      // event still ends up as the newest motion either way.
      if (out->Motion.HistoryCount < XYEVENT_MOTION_HISTORY) {
        out->Motion.History[out->Motion.HistoryCount++] = entry;
      } else {
        out->Motion.History[0] = entry;
        out->Motion.HistoryCount = 1;
      }
      *event = next;
    }
  } else {
    bool taken = false;
    while (XCheckTypedWindowEvent(x, window, MotionNotify, &next)) {
      *event = next;
      taken = true;
    }
    // The toolkit event is converted again once, from the last motion only, rather than for each
    // one skipped.
    if (taken)
      _XEvent2Event(widget->Display, event, out);
  }
}

// An Expose of a compressing class that is not the last of its series
// only adds its rectangle; queued Exposes of the window after the last
// one join it.
bool _AbsorbExpose(Display *x, XyWidget *widget, XEvent *event)
{
  // Without a widget, a display or a Redraw the value is 0, which counts as not compressing.
  uint8_t compression =
      widget && widget->Display && _XySlot(_XyClassOf(widget)->Redraw) ? _Compression(widget) : 0;
  bool compressing = (compression & 0x0f) != _COMPRESS_NONE;
  // An unfinished series: for an unknown window it is swallowed, for a class that doesn't compress
  // it is delivered as it is, and otherwise only its rectangle is kept, or nothing at all with a
  // RedrawPolicy of 0.
  if (event->xexpose.count > 0) {
    if (!widget)
      return true;
    if (!compressing)
      return false;
    if (widget->RedrawPolicy != 0)
      _AddExposure(widget->Display, compression, event);
    return true;
  }
  if (compressing) {
    XEvent next;
    // The older rectangle is added before the event is overwritten. With A, B and C queued, A and
    // B go into the region here, and C stays in the event for _CompressExposure to add.
    while (XCheckTypedWindowEvent(x, event->xexpose.window, Expose, &next)) {
      if (widget->RedrawPolicy != 0)
        _AddExposure(widget->Display, compression, event);
      *event = next;
    }
  }
  return false;
}

// How an event finds its widget: _PASS goes to the window's own widget, _REMAP lets grabs and
// focus choose another, and _IGNORE_UNLESS_GRABBED is dropped if a grab list exists that the
// widget is not in.
enum _Kind { _PASS, _REMAP, _IGNORE_UNLESS_GRABBED };

int _Deliver(Display *x, XyWidget *widget, XyEvent *toolkit, XEvent *event, XyGrabInfo *grabs)
{
  auto *list = (XyGrabEntry *)grabs->GrabList;
  int type = event->type;
  _Kind kind = _IsKeyOrButton(type)                            ? _REMAP
               : type == MotionNotify || type == EnterNotify ? _IGNORE_UNLESS_GRABBED
                                                               : _PASS;
  // The window belongs to no widget. A key or button can still reach a sensitive spring-loaded
  // entry, which lets a popup notice a click outside the toolkit's windows; other events are
  // offered to the input method only.
  if (!widget) {
    if (kind == _REMAP && list) {
      XyWidget *spring = _SpringLoaded(list);
      if (spring && _XySensitive(spring)) {
        if (XFilterEvent(event, XyX_Window(spring)))
          return 1;
        return _X_EventDispatchToWidget(spring, toolkit, event);
      }
    }
    return XFilterEvent(event, None);
  }
  if (kind == _PASS) {
    // Only these types need a sensitive widget here. Others, such as Expose, must get through so
    // that an insensitive widget is still drawn.
    if ((type == LeaveNotify || type == FocusIn || type == FocusOut) && !_XySensitive(widget))
      return 0;
    // The input method looks first, and a nonzero answer means it has taken the event, so the
    // widget must not see it.
    if (XFilterEvent(event, XyX_Window(widget)))
      return 1;
    return _X_EventDispatchToWidget(widget, toolkit, event);
  }
  if (kind == _IGNORE_UNLESS_GRABBED) {
    if ((list && !_Xy_InGrabList(widget, list)) || !_XySensitive(widget))
      return 0;
    if (XFilterEvent(event, XyX_Window(widget)))
      return 1;
    if (type == EnterNotify && _XySlot(_XyClassOf(widget)->CompressEnterLeave) &&
        _EnterLeavePair(x, event))
      return 0;
    return _X_EventDispatchToWidget(widget, toolkit, event);
  }
  // The receiver can differ from the widget under the pointer, so the grab list and sensitivity
  // tests below are made on the receiver.
  XyWidget *receiver = _FindRemapWidget(event, widget, EventMasks[type], grabs);
  // Read again, because the lookup above works on grabs.
  list = (XyGrabEntry *)grabs->GrabList;
  int result = 0;
  if ((!list || _Xy_InGrabList(receiver, list)) && receiver && _XySensitive(receiver)) {
    if (XFilterEvent(event, XyX_Window(receiver))) {
      // The lookup may just have started a grab for this event. If its widget is outside the modal
      // list, the grab must not stay behind, even though the input method took the event.
      _ReleaseBadGrabs(widget, event, grabs);
      return 1;
    }
    result = _X_EventDispatchToWidget(receiver, toolkit, event);
  } else {
    _ReleaseBadGrabs(widget, event, grabs);
  }
  // A spring-loaded entry gets the event offered to its input method too.
  XyWidget *spring = _SpringLoaded((XyGrabEntry *)grabs->GrabList);
  if (spring && _XySensitive(spring) && spring != receiver)
    result |= XFilterEvent(event, XyX_Window(spring));
  return result;
}

} // namespace

// Types beyond the table give 0, which selects nothing. For example, Expose is type 12 and gives
// 0x8000, the same bit as ExposureMask.
uint64_t _XyX_EventTypeToMask(int type)
{
  return type >= 0 && type < 35 ? EventMasks[type] : 0;
}

void _XyEvents_Init(void)
{
  XyProcessLock();
  // A repeated call keeps the existing region. The process lock covers the test and the creation
  // together.
  if (!NULLRegion)
    NULLRegion = XCreateRegion();
  XyProcessUnlock();
}

void _XyXEvents_Free(void)
{
  XyProcessLock();
  if (NULLRegion)
    XDestroyRegion(NULLRegion);
  // Reset so that a later _XyEvents_Init makes a new region.
  NULLRegion = nullptr;
  XyProcessUnlock();
}

void _XyX_SelectInput(XyWidget *widget, uint64_t mask)
{
  // XSelectInput replaces this client's whole selection on the window, so mask must hold every bit
  // still wanted, not just new ones.
  if (Display *x = XyX_Display(widget))
    XSelectInput(x, XyX_Window(widget), (long)mask);
}

int XyX_DispatchEvent(void *xevent)
{
  if (!xevent)
    return 0;
  // A copy, because merging and compression rewrite the event; the caller's stays as it was.
  XEvent event = *(XEvent *)xevent;
  Display *x = event.xany.display;
  XyDisplay *display = XyX_XDisplayToDisplay(x);
  XyApp *app = display ? display->App : nullptr;
  if (!display || !app)
    return 0;
  XyAppLock(app);
  // Remembered so that the end of this function can tell whether widgets were destroyed during
  // this dispatch.
  int32_t destroyCount = app->DestroyCount;
  // Handlers may dispatch further events, so this can be nested; the outermost call has level 1.
  int32_t level = ++app->DispatchLevel;

  XyEvent toolkit;
  XyEvent *converted = nullptr;
  // converted stays null if the conversion fails or the type isn't converted here.
  // _X_EventDispatchToWidget then tries for itself.
  auto convert = [&] {
    if (_XEvent2Event(display, &event, &toolkit))
      converted = &toolkit;
  };
  auto stamp = [&](Time time) {
    // A time of 0 is CurrentTime and says nothing, so the last real timestamp is kept.
    if (time)
      display->LastTimestamp = time;
  };
  switch (event.type) {
  case KeyPress:
  case KeyRelease:
  case ButtonPress:
  case ButtonRelease:
  case EnterNotify:
  case LeaveNotify:
    // Key, button and crossing events keep their time at one offset.
    convert();
    stamp(event.xkey.time);
    break;
  case PropertyNotify:
    convert();
    stamp(event.xproperty.time);
    break;
  case SelectionClear:
    convert();
    stamp(event.xselectionclear.time);
    break;
  case MotionNotify:
    if (XyWidget *w = XyX_WindowToWidgetXD(x, event.xmotion.window)) {
      convert();
      if (converted)
        _MergeMotion(x, w, &event, &toolkit);
    }
    // Stamped after merging, so the time is that of the newest motion.
    stamp(event.xmotion.time);
    break;
  case MappingNotify:
    XyProcessLock();
    // Pointer mappings don't affect keysyms, tables not built yet need no rebuild, and an event
    // older than the tables has nothing new for them.
    if (event.xmapping.request != MappingPointer && display->Keysyms &&
        event.xmapping.serial >= display->KeysymSerial)
      _Xy_BuildKeysymTables(display);
    XRefreshKeyboardMapping(&event.xmapping);
    XyProcessUnlock();
    if (display->MappingCallbacks)
      XyCallCallbackList(nullptr, display->MappingCallbacks, &event);
    convert();
    break;
  case Expose:
    convert();
    break;
  default:
    break;
  }

  int result = 0;
  // Extension events, numbered from 64, are not delivered, but the clean-up below still runs for
  // them.
  if (event.type < 36) {
    XyAppLock(app);
    XyWidget *widget = XyX_WindowToWidgetXD(x, event.xany.window);
    XyGrabInfo *grabs = widget && widget->Display ? &widget->Display->Grabs : &display->Grabs;
    if (event.type == Expose && _AbsorbExpose(x, widget, &event)) {
      result = 1;
    } else {
      // Indexed by event type, from KeyPress (2) with bit 1 to ButtonRelease (5) with bit 8. An
      // InputHookMask of 5 thus asks for key and button presses. The type test must come before
      // the lookup to stay within the table.
      static const uint32_t hookBits[] = {0, 0, 1, 2, 4, 8};
      if (app->InputHook && event.type <= ButtonRelease && app->InputHookMask & hookBits[event.type]) {
        // The hook gets the address of a local pointer. It can change the event's contents, but
        // pointing it elsewhere does not alter what is delivered.
        XyEvent *word = converted;
        app->InputHook(nullptr, nullptr, &word);
      }
      result = _Deliver(x, widget, converted, &event, grabs);
    }
    XyAppUnlock(app);
  }

  // The final part of destruction waits until delivery is over, as the widgets were in use until
  // then.
  if (app->DestroyCount > destroyCount)
    _XyDoPhase2Destroy(app, level);
  // Set from the saved level rather than counted down, so the value is right whatever happened in
  // between.
  app->DispatchLevel = level - 1;
  // Displays and bindings may still be in use by an outer dispatch, so only the outermost one lets
  // them go.
  if (app->DispatchLevel == 0) {
    _XyApp_CloseMarkedDisplays(app);
    _XyDoFreeBindings(app);
  }
  XyAppUnlock(app);
  // Runs after the unlock and tests the local level, so app is not touched any more.
  if (level == 1)
    _XyApps_Free();
  return result;
}

XyWidget *_FindRemapWidget(void *xevent, XyWidget *widget, uint64_t mask, XyGrabInfo *grabs)
{
  XEvent *event = (XEvent *)xevent;
  // The ancestor trace is kept between events, with its first entry as the key. FocusWidget goes
  // with the trace, so it is reset when the trace is filled for another widget.
  if (grabs->TraceDepth == 0 || grabs->Trace[0] != widget) {
    _Xy_AncestorListFill(&grabs->Trace, &grabs->TraceMax, &grabs->TraceDepth, widget, nullptr);
    grabs->FocusWidget = nullptr;
  }
  if (mask & (KeyPressMask | KeyReleaseMask))
    return _XyProcessKeyboardEvent(event, widget, grabs);
  XyGrabDevice &pointer = grabs->Pointer;
  bool held = pointer.GrabType == XYGRAB_PASSIVE || pointer.GrabType == XYGRAB_ACTIVE;
  if (event->type == ButtonPress && !held) {
    // Walks from the outermost ancestor down to the widget and stops at the first match, so a grab
    // on an ancestor comes before one on its child. With a grab already held, no new one is looked
    // for.
    for (int32_t i = grabs->TraceDepth - 1; i >= 0; i--)
      if (XyGrabRecord *grab = _Xy_CheckServerGrabsOnWidget(event, grabs->Trace[i], 0)) {
        _XyGrabDevice_Take(pointer, grab);
        pointer.GrabType = XYGRAB_PASSIVE;
        break;
      }
  } else if (event->type == ButtonRelease && pointer.GrabType == XYGRAB_PASSIVE) {
    // The state of a release still includes the button being let go. With buttons 1 and 2 down
    // (0x300), releasing 1 leaves 0x200 and the grab stays; releasing 2 next leaves 0 and ends it.
    // Only buttons 1 to 5 have state bits.
    uint32_t released = event->xbutton.button >= 1 && event->xbutton.button <= 5
                            ? Button1Mask << (event->xbutton.button - 1)
                            : 0;
    if (!(event->xbutton.state & 0x1f00 & ~released))
      pointer.GrabType = XYGRAB_NONE;
  }
  // A grab draws the event to its own widget unless it asked for owner events, in which case
  // normal delivery goes on.
  if ((pointer.GrabType == XYGRAB_PASSIVE || pointer.GrabType == XYGRAB_ACTIVE) &&
      !(pointer.Flags & XYGRABREC_OWNER_EVENTS))
    return pointer.Widget;
  return widget;
}

int _X_EventDispatchToWidget(XyWidget *widget, XyEvent *event, void *xevent)
{
  XEvent *e = (XEvent *)xevent;
  if (!widget || !e)
    return 0;
  XyAppLock(widget->App);
  uint64_t mask = _XyX_EventTypeToMask(e->type);
  if (e->type == MotionNotify)
    mask |= e->xmotion.state & 0x1f00;
  // The class fields are copied under the process lock, which is released before the Redraw and
  // handlers run.
  XyProcessLock();
  XyWidgetClassRec *cls = _XyClassOf(widget);
  int dispatched = 0;
  uint8_t compression = cls->CompressExposure;
  // A plain Expose always counts here, while GraphicsExpose and NoExpose do so only if the class
  // has set their flags.
  bool exposure = mask == ExposureMask ||
                  (e->type == GraphicsExpose && compression & (_GRAPHICS_EXPOSE | _GRAPHICS_MERGED)) ||
                  (e->type == NoExpose && compression & _NO_EXPOSE);
  XyRedrawProc redraw = cls->Redraw;
  uint8_t visibleInterest = cls->VisibleInterest;
  XyProcessUnlock();
  if (exposure && redraw) {
    if ((compression & 0x0f) == _COMPRESS_NONE || e->type == NoExpose) {
      printf("%s() %s:%d  [%s]\n", "_X_EventDispatchToWidget", "Dispatch", __LINE__,
             widget->Object.Name ? widget->Object.Name : "");
      fflush(stdout);
      // NoExpose carries no rectangle, so its Redraw gets an empty one.
      if (e->type == NoExpose)
        _Redraw(widget, redraw, 0, 0, 0, 0);
      else
        _Redraw(widget, redraw, e->xexpose.x, e->xexpose.y, e->xexpose.width, e->xexpose.height);
    } else {
      _CompressExposure(widget, redraw, compression, e);
    }
    dispatched = 1;
  }
  if (mask == VisibilityChangeMask && visibleInterest) {
    widget->Visible = e->xvisibility.state != VisibilityFullyObscured;
    dispatched = 1;
  }
  auto *translations = (XyTranslations *)widget->Translations;
  // Decided before the handlers run, as they may change the widget. It also counts in the result,
  // even if a handler then stops the translations.
  bool want = translations && (translations->EventMask & mask);
  XyEvent fresh;
  // Converted after the Redraw step, so for a compressed exposure the toolkit event holds the
  // bounding box.
  if (!event && _XEvent2Event(widget->Display, e, &fresh))
    event = &fresh;
  // A handler can clear this to keep the event from the translations.
  uint8_t go = 1;
  _XyDispatchTarget_Push(widget);
  if (_XyCallEventHandlers(widget, event, e, mask, &go))
    dispatched = 1;
  // A handler may have begun to destroy the widget, so its translations must not run after that.
  if (want && go && event && !_XyBeingDestroyed(widget))
    _XyTranslateEvent(widget, event);
  _XyDispatchTarget_Pop();
  XyAppUnlock(widget->App);
  return dispatched || want;
}

void _Xy_SendFocusEvent(XyWidget *widget, int type)
{
  if (!widget)
    return;
  // Recorded first, so the state is right even when no event is sent.
  widget->FocusState = type == FocusIn;
  // A widget without a window can't receive X events, so the nearest ancestor with one gets it,
  // and the tests below apply to that ancestor.
  XyWidget *w = _XyWindowedSelfOrAncestor(widget);
  if (!w || !_XySensitive(w) || _XyBeingDestroyed(w) || !XyWidget_Realized(w) ||
      !(_XyX_BuildEventMask(w) & FocusChangeMask))
    return;
  Display *x = XyX_Display(w);
  if (!x)
    return;
  XEvent event = {};
  event.xfocus.type = type;
  event.xfocus.serial = LastKnownRequestProcessed(x);
  // Marks the event as made by a client, not by the server.
  event.xfocus.send_event = True;
  event.xfocus.display = x;
  event.xfocus.window = XyX_Window(w);
  event.xfocus.mode = NotifyNormal;
  event.xfocus.detail = NotifyAncestor;
  // It never passes through the X queue, so the input method is asked here. The null toolkit event
  // makes the dispatcher do the conversion.
  if (!XFilterEvent(&event, event.xfocus.window))
    _X_EventDispatchToWidget(w, nullptr, &event);
}

void _AddExposureToRectangularRegion(void *xevent, void *region)
{
  XExposeEvent *e = &((XEvent *)xevent)->xexpose;
  Region r = (Region)region;
  XRectangle rect = {(short)e->x, (short)e->y, (unsigned short)e->width, (unsigned short)e->height};
  // An empty region has no useful box: its zero corner would stretch the first rectangle to the
  // origin.
  if (!XEmptyRegion(r)) {
    XRectangle box;
    XClipBox(r, &box);
    // A box of 10 by 10 at 0,0 and a rectangle of the same size at 20,5 give right 30 and bottom
    // 15, so one rectangle of 30 by 15. The sums are done in int because they may not fit a short.
    int left = std::min<int>(box.x, rect.x), top = std::min<int>(box.y, rect.y);
    int right = std::max<int>(box.x + box.width, rect.x + rect.width);
    int bottom = std::max<int>(box.y + box.height, rect.y + rect.height);
    rect = {(short)left, (short)top, (unsigned short)(right - left), (unsigned short)(bottom - top)};
  }
  // The rectangle covers all that was there, so the union is again a single rectangle.
  XUnionRectWithRegion(&rect, r, r);
}

// Xlib calls this for each queued event while holding its queue, so it must not call Xlib itself.
// A result of 0 leaves the event queued.
int _CheckExposureEvent(struct _XDisplay *, void *xevent, char *infoPointer)
{
  XEvent *e = (XEvent *)xevent;
  auto *info = (XyExposeMatch *)infoPointer;
  if (e->type != info->Type1 && e->type != info->Type2) {
    // Remembered across calls. With Expose, ButtonPress, Expose queued, only maximal mode reaches
    // the second Expose; the other mode stops at the press. An exposure of another window doesn't
    // set it and is merely passed over.
    info->NonMatchingSeen = 1;
    return 0;
  }
  if (info->NonMatchingSeen && !info->Maximal)
    return 0;
  return e->xany.window == info->Window;
}
