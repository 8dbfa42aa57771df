// Keyboard focus: any widget may name a descendant that receives its keys,
// and a key event goes to the end of the chain of such redirections that
// starts at the event widget's shell. The focus-setting widgets track
// whether they hold the X input focus and send synthetic FocusIn and
// FocusOut events to their focus targets.
#include <X11/Xlib.h>

#include "../Private.h"

// Decides which widget receives a key event and keeps that choice in step with the X input focus.
// XyWidget_SetKeyboardFocus stores a redirection in FocusChild and installs _XyH_HandleFocus,
// which records the focus state in FocalPoint and XYCORE_HOLDS_FOCUS. For each key,
// _XyProcessKeyboardEvent follows the redirections with _FollowChain, caches the end in the grab
// record's FocusWidget and then lets key grabs override it. A change of redirection or focus must
// clear that cache, or keys would go on to the former target. The traces below are shared by all
// calls, so they are used under the process lock.
XyWidget **WidgetPathTrace = nullptr;
int32_t PathTraceDepth = 0, PathTraceMax = 0;
// The path from the focus widget up to the ancestor it shares with the event widget, searched for
// key grabs.
XyWidget **PseudoTrace = nullptr;
int32_t PseudoTraceDepth = 0, PseudoTraceMax = 0;

namespace {

const uint64_t _FocusMasks = FocusChangeMask | EnterWindowMask | LeaveWindowMask;

void _ClearCache(XyWidget *widget)
{
  if (XyGrabInfo *grabs = _XyGrabsOf(widget))
    grabs->FocusWidget = nullptr;
}

// Returns the widget itself when it is a shell, and the outermost ancestor when the chain has no
// shell.
XyWidget *_NearestShell(XyWidget *widget)
{
  XyWidget *w = widget;
  while (w && !XyIsShell(w) && w->Parent)
    w = w->Parent;
  return w;
}

// Follows the focus redirections down the trace (trace[0] the widget, the
// last entry its outermost ancestor); with `beyond` on through the focus
// children of the widgets it arrives at.
XyWidget *_FollowChain(XyWidget *const *trace, int32_t depth, bool beyond, bool *target)
{
  if (depth <= 0)
    return nullptr;
  XyWidget *dst = trace[0];
  XyWidget *last = nullptr;
  // Walks from the outermost ancestor inwards. For a trace of text, form, shell where the shell
  // names the form and the form names nothing, i goes 2, 1, 0 and dst ends at the text, reached by
  // default.
  for (int32_t i = depth - 1; i > 0;) {
    last = trace[i];
    if (XyWidget *child = last->FocusChild) {
      dst = child;
      // Skips the trace entries above the named child. A child that is not on the trace runs i
      // down to 0, which ends the walk with dst at that child.
      do
        i--;
      while (i > 0 && trace[i] != dst);
    } else {
      dst = trace[--i];
    }
  }
  // True only when the widget was named by the last redirection, not when it was reached because
  // nothing above it redirects.
  if (target)
    *target = last && last->FocusChild == trace[0];
  // The guard ends the walk after 1024 steps should the redirections form a circle.
  if (beyond)
    for (int guard = 0; dst && _XyIsWindowed(dst) && dst->FocusChild && guard < 1024;
         guard++)
      dst = dst->FocusChild;
  return dst;
}

// A widget counts as its own ancestor, and shells do not stop the climb.
bool _IsAncestorOf(XyWidget *ancestor, XyWidget *widget)
{
  for (XyWidget *w = widget; w; w = w->Parent)
    if (w == ancestor)
      return true;
  return false;
}

} // namespace

XyWidget *Xy_KeyboardFocusWidgetGet(XyWidget *widget)
{
  XyGrabInfo *grabs = _XyGrabsOf(widget);
  if (!grabs)
    return nullptr;
  // The display's trace and cache belong to the last event widget; another
  // widget gets its own trace.
  if (grabs->TraceDepth > 0 && grabs->Trace[0] == widget) {
    // Filled by _XyProcessKeyboardEvent and valid only while the trace still starts at this
    // widget.
    if (grabs->FocusWidget)
      return grabs->FocusWidget;
    if (grabs->TraceDepth > 1)
      return _FollowChain(grabs->Trace, grabs->TraceDepth, true, nullptr);
  }
  XyWidget **trace = nullptr;
  int32_t capacity = 0, depth = 0;
  _Xy_AncestorListFill(&trace, &capacity, &depth, widget, nullptr);
  // A widget without a parent has nobody to redirect its keys and is its own answer.
  XyWidget *result = depth > 1 ? _FollowChain(trace, depth, true, nullptr) : widget;
  free(trace);
  return result;
}

// Returns 0 when the widget's keys go elsewhere, 1 when they reach it by default and 2 when an
// ancestor's redirection names it. The widget's own FocusChild plays no part, as the chain is
// followed without `beyond`.
int _InActiveSubtree(XyWidget *widget)
{
  if (!widget)
    return 0;
  XyProcessLock();
  if (PathTraceDepth == 0 || WidgetPathTrace[0] != widget)
    _Xy_AncestorListFill(&WidgetPathTrace, &PathTraceMax, &PathTraceDepth, widget, nullptr);
  bool target = false;
  XyWidget *end = _FollowChain(WidgetPathTrace, PathTraceDepth, false, &target);
  XyProcessUnlock();
  if (end != widget)
    return 0;
  return target ? 2 : 1;
}

XyWidget *_XyProcessKeyboardEvent(void *xevent, XyWidget *widget, XyGrabInfo *grabs)
{
  XKeyEvent *event = &((XEvent *)xevent)->xkey;
  XyGrabDevice &device = grabs->Keyboard;
  // The state before this event is copied because the grab search below may overwrite the device,
  // and the receiver depends on whether a grab was already in force.
  int32_t previousType = device.GrabType;
  XyGrabDevice previous = device;
  bool held = device.GrabType == XYGRAB_PASSIVE || device.GrabType == XYGRAB_ACTIVE;

  if (event->type == KeyPress && event->keycode != 0 && !held) {
    // Searches from the outermost ancestor inwards, so a grab on an outer widget wins over one
    // further in.
    for (int32_t i = grabs->TraceDepth - 1; i >= 0; i--)
      if (XyGrabRecord *grab = _Xy_CheckServerGrabsOnWidget(event, grabs->Trace[i], 1)) {
        // A pseudo-passive grab is already in force and keeps the device; only the keyboard grab
        // on the server is released.
        if (previousType == XYGRAB_PSEUDO_PASSIVE) {
          XUngrabKeyboard(XyX_Display(grab->Widget), event->time);
        } else {
          _XyGrabDevice_Take(device, grab);
          grabs->ActivatingKey = event->keycode;
          device.GrabType = XYGRAB_PASSIVE;
        }
        break;
      }
  }
  // Only the release of the key that activated the grab ends it. The decision is made here but
  // carried out after the receiver is chosen, so this release still goes to the grab's widget.
  bool deactivate = event->type == KeyRelease &&
                    (device.GrabType == XYGRAB_PASSIVE || device.GrabType == XYGRAB_PSEUDO_PASSIVE) &&
                    grabs->ActivatingKey == event->keycode;

  XyProcessLock();
  XyWidget *focus = grabs->FocusWidget;
  if (!focus) {
    focus = _XyWindowedSelfOrAncestor(_FollowChain(grabs->Trace, grabs->TraceDepth, true, nullptr));
    grabs->FocusWidget = focus;
  }
  XyWidget *receiver = focus;
  // Relies on the numeric order of the grab constants. With owner events the focus widget still
  // gets the keys, otherwise the widget that held the grab does.
  if (previousType >= XYGRAB_PASSIVE && previousType <= XYGRAB_PSEUDO_PASSIVE) {
    receiver = previous.Flags & XYGRABREC_OWNER_EVENTS ? focus : previous.Widget;
  } else if (focus && focus != widget) {
    // The event widget against the focus widget.
    bool eventIsAncestor = false;
    // The shell itself is still compared before the climb stops there.
    for (XyWidget *w = focus->Parent; w; w = w->Parent) {
      if (w == widget) {
        eventIsAncestor = true;
        break;
      }
      if (XyIsShell(w))
        break;
    }
    // The focus widget lies below the event widget, so a passive grab taken above stands and its
    // widget gets the press.
    if (eventIsAncestor && device.GrabType == XYGRAB_PASSIVE) {
      int32_t ox = 0, oy = 0;
      Xy_TranslateCoords(widget, 0, 0, &ox, &oy);
      int32_t border = (int32_t)widget->BorderWidth;
      bool outside = event->x_root < ox - border || event->y_root < oy - border ||
                     event->x_root > ox + (int32_t)widget->Width ||
                     event->y_root > oy + (int32_t)widget->Height;
      if (event->type == KeyPress || outside)
        receiver = device.Widget;
    } else {
      XyWidget *common = nullptr;
      if (_IsAncestorOf(focus, widget)) {
        common = focus;
      } else {
        // Looks for the nearest ancestor shared with the event widget, below the shell; if there
        // is none, common stays null.
        for (XyWidget *w = focus; w && !XyIsShell(w); w = w->Parent)
          if (_IsAncestorOf(w, widget)) {
            common = w;
            break;
          }
      }
      // The keys are bound for another branch of the tree, so a grab found on the event widget's
      // side is given up.
      if (device.GrabType == XYGRAB_PASSIVE)
        Xy_UngrabKeyboard(device.Widget, event->time);
      // The X server knows nothing of the redirection and cannot match grabs along the focus
      // widget's path, so they are matched here. The shared ancestor is left out, as the first
      // search covered it.
      if (event->type == KeyPress && event->keycode != 0 && common != focus) {
        _Xy_AncestorListFill(&PseudoTrace, &PseudoTraceMax, &PseudoTraceDepth, focus, common);
        if (PseudoTraceDepth > 0 && PseudoTrace[PseudoTraceDepth - 1] == common)
          PseudoTraceDepth--;
        for (int32_t i = PseudoTraceDepth - 1; i >= 0; i--)
          if (XyGrabRecord *grab = _Xy_CheckServerGrabsOnWidget(event, PseudoTrace[i], 1)) {
            _XyGrabDevice_Take(device, grab);
            device.GrabType = XYGRAB_PSEUDO_PASSIVE;
            grabs->ActivatingKey = event->keycode;
            receiver = grab->Widget;
            break;
          }
      }
    }
  }
  XyProcessUnlock();
  if (deactivate) {
    device.GrabType = XYGRAB_NONE;
    grabs->ActivatingKey = 0;
  }
  return receiver;
}

void _XyH_HandleFocus(XyWidget *widget, XyEvent *event, void *closure, uint8_t *)
{
  auto *setter = (XyWidget *)closure;
  if (!event || !setter)
    return;
  uint8_t old = setter->FocalPoint, focal = old;
  switch (event->Type) {
  case EnterNotify:
  case LeaveNotify:
    // Crossings to or from a child window, or without the focus, say nothing new about where the
    // focus is.
    if (event->Crossing.Detail == NotifyInferior || !event->Crossing.Focus)
      return;
    if (old == XYFOCUS_UNRELATED && event->Type == EnterNotify)
      focal = XYFOCUS_ANCESTOR;
    else if (old == XYFOCUS_ANCESTOR && event->Type == LeaveNotify)
      focal = XYFOCUS_UNRELATED;
    break;
  case FocusIn:
    switch (event->Focus.Detail) {
    case NotifyAncestor:
    case NotifyInferior:
    case NotifyNonlinear:
      focal = XYFOCUS_SELF;
      break;
    case NotifyVirtual:
    case NotifyNonlinearVirtual:
      focal = XYFOCUS_DESCENDANT;
      break;
    case NotifyPointer:
      focal = XYFOCUS_ANCESTOR;
      break;
    }
    break;
  case FocusOut:
    // NotifyInferior is absent: the focus moves to a window inside the widget, so the state stays
    // as it is.
    switch (event->Focus.Detail) {
    case NotifyAncestor:
    case NotifyVirtual:
    case NotifyNonlinear:
    case NotifyNonlinearVirtual:
    case NotifyPointer:
      focal = XYFOCUS_UNRELATED;
      break;
    }
    break;
  default:
    return;
  }
  if (focal == old)
    return;
  setter->FocalPoint = focal;
  // Only entering or leaving the unrelated state sends events to the target; moves between self,
  // ancestor and descendant just update FocalPoint.
  if (old == XYFOCUS_UNRELATED && _InActiveSubtree(widget) != 0) {
    _ClearCache(setter);
    setter->CoreFlags |= XYCORE_HOLDS_FOCUS;
    if (setter->FocusChild)
      _Xy_SendFocusEvent(setter->FocusChild, FocusIn);
  } else if (focal == XYFOCUS_UNRELATED) {
    _ClearCache(setter);
    setter->CoreFlags &= (uint16_t)~XYCORE_HOLDS_FOCUS;
    if (setter->FocusChild)
      _Xy_SendFocusEvent(setter->FocusChild, FocusOut);
  }
}

// Selects on the widget the key events its target wants, so that X delivers them to be redirected,
// and brings the target up to date if the focus is already here. An oldMask of 0 means that no
// former target's mask is known.
void _AddFocusHandler(XyWidget *widget, XyWidget *descendant, XyWidget *setter, XyWidget *shell,
                      XyGrabInfo *grabs, uint64_t oldMask, uint8_t sendFocusIn)
{
  XyWidget *target = _XyWindowedSelfOrAncestor(descendant);
  uint64_t targetMask = _XyX_BuildEventMask(target);
  const uint64_t keys = KeyPressMask | KeyReleaseMask;
  if (!oldMask || (oldMask & keys) != (targetMask & keys)) {
    // Drops only key bits the new target lacks: going from press and release to press alone
    // removes release.
    if (oldMask)
      XyEventHandler_Remove(widget, oldMask & keys & ~targetMask, 0, _XyH_HandleFocus, setter);
    XyEventHandler_Add(widget, (targetMask & keys) | _FocusMasks, 0, _XyH_HandleFocus, setter);
  }
  if (!(targetMask & FocusChangeMask)) {
    if (grabs)
      grabs->FocusWidget = nullptr;
    return;
  }
  // The shell already has the focus, so no FocusIn may follow to set the flag; it is worked out
  // here instead.
  if (XyWidget_Realized(widget) && !(widget->CoreFlags & XYCORE_HOLDS_FOCUS) && shell &&
      shell->CoreFlags & XYCORE_HOLDS_FOCUS) {
    int active = _InActiveSubtree(widget);
    if (active == 2) {
      widget->CoreFlags |= XYCORE_HOLDS_FOCUS;
    } else if (active == 1) {
      int32_t x = 0, y = 0;
      Xy_WindowedAncestorAndRelativePosition(widget, XYWINDOW_X, &x, &y);
      int32_t border = (int32_t)widget->BorderWidth;
      // With a width of 100 and a border of 1, x from -1 to 101 is accepted.
      if (-border <= x && x < (int32_t)widget->Width + 2 * border && -border <= y &&
          y < (int32_t)widget->Height + 2 * border)
        widget->CoreFlags |= XYCORE_HOLDS_FOCUS;
    }
  }
  if (widget->CoreFlags & XYCORE_HOLDS_FOCUS) {
    if (grabs)
      grabs->FocusWidget = nullptr;
    if (sendFocusIn)
      _Xy_SendFocusEvent(target, FocusIn);
  }
}

// Finishes the work for a target that was not realized when the focus was set. It runs on the
// target's first structure event, then removes itself.
void _QueryEventMask(XyWidget *target, XyEvent *, void *closure, uint8_t *)
{
  auto *widget = (XyWidget *)closure;
  if (!widget)
    return;
  XyWidget *descendant = widget->QueryEventDescendant;
  // The redirection may have changed in the meantime; a stale descendant gets no handler.
  if (descendant && descendant == widget->FocusChild)
    _AddFocusHandler(widget, descendant, widget, _NearestShell(widget), _XyGrabsOf(widget), 0, 1);
  XyEventHandler_Remove(target, ~(uint64_t)0, 1, _QueryEventMask, closure);
  widget->CoreFlags &= (uint16_t)~XYCORE_FOCUS_QUERY;
}

void _FocusDestroyCallback(XyWidget *, void *closure, void *)
{
  XyWidget_SetKeyboardFocus((XyWidget *)closure, nullptr, 1, 1);
}

// Replaces the widget's redirection; null, or the widget itself, removes it. Setting the present
// descendant again changes nothing.
void XyWidget_SetKeyboardFocus(XyWidget *widget, XyWidget *descendant, uint8_t sendFocusOut,
                               uint8_t sendFocusIn)
{
  if (!widget || !XyIsWidget(widget))
    return;
  XyAppLock(widget->App);
  XyProcessLock();
  if (descendant == widget)
    descendant = nullptr;
  XyWidget *old = widget->FocusChild;
  XyWidget *target = descendant ? _XyWindowedSelfOrAncestor(descendant) : nullptr;
  XyWidget *oldTarget = old ? _XyWindowedSelfOrAncestor(old) : nullptr;
  uint64_t oldMask = 0;
  bool proceed = true;
  if (!old) {
    proceed = descendant != nullptr;
    if (proceed) {
      widget->FocusChild = descendant;
      _ClearCache(widget);
    }
  } else if (old != descendant) {
    widget->FocusChild = descendant;
    if (PseudoTraceDepth > 0 && PseudoTrace[0] == oldTarget)
      PseudoTraceDepth = 0;
    XyRemoveCallback(old, XyN(DestroyCallback), _FocusDestroyCallback, widget);
    // A target being destroyed gets no FocusOut, and its event mask is not read, so oldMask stays
    // 0.
    if (oldTarget && _XyBeingDestroyed(oldTarget)) {
      widget->CoreFlags &= (uint16_t)~XYCORE_FOCUS_QUERY;
    } else if (oldTarget) {
      if (widget->CoreFlags & XYCORE_FOCUS_QUERY) {
        XyEventHandler_Remove(oldTarget, ~(uint64_t)0, 1, _QueryEventMask, widget);
        widget->CoreFlags &= (uint16_t)~XYCORE_FOCUS_QUERY;
      }
      if (widget->CoreFlags & XYCORE_HOLDS_FOCUS && sendFocusOut)
        _Xy_SendFocusEvent(oldTarget, FocusOut);
      oldMask = _XyX_BuildEventMask(oldTarget);
    }
    // The cached key destination may be the old target whether or not
    // this widget holds the focus.
    _ClearCache(widget);
    // A shell keeps its handler, because redirections set on widgets inside it depend on the
    // shell's focus flag.
    if (!XyIsShell(widget) && !descendant) {
      XyEventHandler_Remove(widget, ~(uint64_t)0, 1, _XyH_HandleFocus, widget);
      widget->CoreFlags &= (uint16_t)~XYCORE_HOLDS_FOCUS;
    }
    proceed = descendant != nullptr;
  } else {
    proceed = false;
  }
  if (proceed) {
    XyWidget *shell = _NearestShell(widget);
    XyAddCallback(descendant, XyN(DestroyCallback), _FocusDestroyCallback, widget);
    _AddFocusHandler(widget, descendant, widget, shell, _XyGrabsOf(widget), oldMask, sendFocusIn);
    // Tracks the focus flag of the shell, which _AddFocusHandler reads for widgets that get a
    // redirection later.
    if (widget != shell)
      XyEventHandler_Add(shell, _FocusMasks, 0, _XyH_HandleFocus, shell);
    if (target && !XyWidget_Realized(target)) {
      XyEventHandler_Add(target, StructureNotifyMask, 0, _QueryEventMask, widget);
      widget->CoreFlags |= XYCORE_FOCUS_QUERY;
      widget->QueryEventDescendant = descendant;
    }
  }
  XyProcessUnlock();
  XyAppUnlock(widget->App);
}
