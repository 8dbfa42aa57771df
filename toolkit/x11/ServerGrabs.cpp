// Keyboard, pointer and passive server grabs: active grabs set the display's
// devices on success; passive key and button grabs are recorded per widget,
// made on the server once the widget has a window, and matched by the
// dispatcher so that the activating event goes to the grabbing widget.
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

#include "ycore/Log.h"
#include "../Private.h"

namespace {

// One bit per value from 0 to 255. That takes in each X keycode (8 to 255) and each combination of
// the eight modifier bits, where the whole mask is the index: Shift with Control, 1 | 4, is bit 5.
enum { _EXCEPTION_WORDS = 8 }; // 256 bits

Window _Window(XyWidget *widget)
{
  return XyX_Window(_XyWindowedSelfOrAncestor(widget));
}

uint8_t _Flags(uint8_t ownerEvents, int pointerMode, int keyboardMode)
{
  return (uint8_t)((ownerEvents ? XYGRABREC_OWNER_EVENTS : 0) |
                   (pointerMode == GrabModeAsync ? XYGRABREC_POINTER_ASYNC : 0) |
                   (keyboardMode == GrabModeAsync ? XYGRABREC_KEYBOARD_ASYNC : 0));
}

int _Mode(uint8_t flags, uint8_t bit)
{
  return flags & bit ? GrabModeAsync : GrabModeSync;
}

// Only the low three flag bits are replaced; higher bits survive from one grab to the next. Key
// and modifiers go to zero because an active grab is not tied to either.
void _SetDevice(XyGrabDevice &device, XyWidget *widget, uint8_t flags)
{
  device.Next = nullptr;
  device.Widget = widget;
  device.KeyOrButton = device.Modifiers = 0;
  device.Flags = (uint8_t)((device.Flags & ~7) | flags);
  device.GrabType = XYGRAB_ACTIVE;
}

// A null set means no exceptions. Value 38 lives in word 38 / 32 = 1 at bit 38 % 32 = 6.
bool _Has(const uint32_t *bits, uint32_t i)
{
  return bits && bits[(i & 0xff) / 32] & (1u << (i % 32));
}

bool _Any(const uint32_t *bits)
{
  for (int i = 0; bits && i < _EXCEPTION_WORDS; i++)
    if (bits[i])
      return true;
  return false;
}

// The set is allocated with its first exception; until then it stays null, which _Has and _Any
// read as empty. False means the allocation failed.
bool _AddException(uint32_t **bits, uint32_t i)
{
  if (!*bits && !(*bits = (uint32_t *)calloc(_EXCEPTION_WORDS, sizeof(uint32_t))))
    return false;
  (*bits)[(i & 0xff) / 32] |= 1u << (i % 32);
  return true;
}

// calloc leaves Next and both exception sets null. _GrabKeyOrButton relies on the null Next when
// it puts the record at the end of a list. Null is returned after the failure has been reported.
XyGrabRecord *_NewGrab(XyWidget *widget, uint32_t key, uint32_t modifiers, uint8_t flags)
{
  auto *grab = (XyGrabRecord *)calloc(1, sizeof(XyGrabRecord));
  if (!grab) {
    _XyAllocError("passive grab");
    return nullptr;
  }
  grab->Widget = widget;
  grab->Flags = flags;
  grab->KeyOrButton = key;
  grab->Modifiers = modifiers;
  return grab;
}

void _FreeGrab(XyGrabRecord *grab)
{
  free(grab->KeyExceptions);
  free(grab->ModifierExceptions);
  free(grab);
}

// Whether the first grab's key (modifiers) take in the second's.
bool _CoversKey(const XyGrabRecord *a, const XyGrabRecord *b)
{
  // An any-key grab with an exception for 38 covers 40, but neither 38 nor another any-key grab. A
  // specific key covers just itself, as the comparison below fails against XYGRAB_ANY_KEY.
  if (a->KeyOrButton == XYGRAB_ANY_KEY)
    return b->KeyOrButton == XYGRAB_ANY_KEY ? !_Any(a->KeyExceptions)
                                            : !_Has(a->KeyExceptions, b->KeyOrButton);
  return a->KeyOrButton == b->KeyOrButton;
}

bool _CoversModifiers(const XyGrabRecord *a, const XyGrabRecord *b)
{
  // Modifiers compare as a whole mask, not bit by bit: Control (4) does not cover Control with
  // Mod2 (4 | 16 = 20).
  if (a->Modifiers == XYGRAB_ANY_MODIFIER)
    return b->Modifiers == XYGRAB_ANY_MODIFIER ? !_Any(a->ModifierExceptions)
                                               : !_Has(a->ModifierExceptions, b->Modifiers);
  return a->Modifiers == b->Modifiers;
}

bool _Covers(const XyGrabRecord *a, const XyGrabRecord *b)
{
  return _CoversKey(a, b) && _CoversModifiers(a, b);
}

// Sends the grab to the server and puts the record at the head of the list, so the newest is found
// first. The record must not be on a list already, because its Next is overwritten.
void _MakeGrab(XyGrabRecord *grab, XyGrabRecord **list, bool keyboard, XyGrabInfo *grabs,
               XyWidget *widget)
{
  Display *x = XyX_Display(widget);
  Window window = _Window(widget);
  if (keyboard) {
    XGrabKey(x, (int)grab->KeyOrButton, grab->Modifiers, window,
             grab->Flags & XYGRABREC_OWNER_EVENTS, _Mode(grab->Flags, XYGRABREC_POINTER_ASYNC),
             _Mode(grab->Flags, XYGRABREC_KEYBOARD_ASYNC));
  } else {
    if (!(widget->CoreFlags & XYCORE_ACTIVE_HANDLER)) {
      XyEventHandler_Add(widget, ButtonReleaseMask, 0, _ActiveHandler, grabs);
      widget->CoreFlags |= XYCORE_ACTIVE_HANDLER;
    }
    // ConfineTo and Cursor count only with XYGRABREC_EXTENDED. For a grab confined to the widget
    // itself the window is looked up now, not taken from the record, so it is the one being
    // grabbed on.
    Window confine = None;
    if (grab->Flags & XYGRABREC_EXTENDED)
      confine = grab->Flags & XYGRABREC_CONFINE_TO_SELF ? window : grab->ConfineTo;
    XGrabButton(x, grab->KeyOrButton, grab->Modifiers, window,
                grab->Flags & XYGRABREC_OWNER_EVENTS, grab->EventMask,
                _Mode(grab->Flags, XYGRABREC_POINTER_ASYNC),
                _Mode(grab->Flags, XYGRABREC_KEYBOARD_ASYNC), confine,
                grab->Flags & XYGRABREC_EXTENDED ? grab->Cursor : None);
  }
  grab->Next = *list;
  *list = grab;
}

void _GrabKeyOrButton(XyWidget *widget, XyGrabRecord *grab, bool keyboard)
{
  XyGrabRecord **list = keyboard ? &widget->KeyGrabs : &widget->ButtonGrabs;
  if (XyWidget_Realized(widget) && _Window(widget)) {
    _MakeGrab(grab, list, keyboard, _XyGrabsOf(widget), widget);
    return;
  }
  if (!(widget->CoreFlags & XYCORE_REALIZE_HANDLER)) {
    XyEventHandler_Add(widget, StructureNotifyMask, 0, _RealizeHandler, widget);
    widget->CoreFlags |= XYCORE_REALIZE_HANDLER;
  }
  // Waiting grabs are appended in request order. _RealizeHandler later walks them from the front
  // and prepends each, so A, B, C ends as C, B, A, the same order as grabs made at once.
  while (*list)
    list = &(*list)->Next;
  *list = grab;
}

// Removes what the pair (key, modifiers) covers from the widget's grabs,
// as the server does: a grab the pair covers entirely goes, one it covers
// in part keeps an exception for the key or the modifier combination.
void _UngrabKeyOrButton(XyWidget *widget, uint32_t key, uint32_t modifiers, bool keyboard)
{
  if (!widget || !XyIsWidget(widget))
    return;
  XyAppLock(widget->App);
  // Without a window there is nothing on the server to undo. The records are edited either way, so
  // a grab still waiting can be withdrawn too.
  if (XyWidget_Realized(widget) && _Window(widget)) {
    Display *x = XyX_Display(widget);
    if (keyboard)
      XUngrabKey(x, (int)key, modifiers, _Window(widget));
    else
      XUngrabButton(x, key, modifiers, _Window(widget));
  }
  XyGrabRecord pair = {};
  pair.Widget = widget;
  pair.KeyOrButton = key;
  pair.Modifiers = modifiers;
  XyGrabRecord **list = keyboard ? &widget->KeyGrabs : &widget->ButtonGrabs;
  // Here at points to the link leading to the current grab, so removal works alike at the head and
  // further on, and afterwards the link already leads to the next grab.
  for (XyGrabRecord **at = list; *at;) {
    XyGrabRecord *grab = *at;
    if (!_GrabMatchesSecond(&pair, grab)) {
      at = &grab->Next;
      continue;
    }
    if (_Covers(&pair, grab)) {
      *at = grab->Next;
      _FreeGrab(grab);
      continue;
    }
    // What is left overlaps the pair in part. Releasing key 38 with any modifier from a grab of
    // any key with Control adds 38 to its key exceptions; releasing any key with Control from a
    // grab of 38 with any modifier adds Control to its modifier exceptions.
    bool specificKey = key != XYGRAB_ANY_KEY, specificModifiers = modifiers != XYGRAB_ANY_MODIFIER;
    bool anyKey = grab->KeyOrButton == XYGRAB_ANY_KEY;
    bool anyModifier = grab->Modifiers == XYGRAB_ANY_MODIFIER;
    // Take 38 with Control released from any key with any modifier. The old grab gets key
    // exception 38, and the split holds 38 with any modifier but Control, so 38 with Shift and 40
    // with Control both still match. Putting both exceptions on the one record would lose them.
    if (anyKey && anyModifier && specificKey && specificModifiers) {
      // Both would need an exception: the grab keeps every other key, and
      // a new grab keeps the key with every other combination.
      XyGrabRecord *last = grab;
      if (XyGrabRecord *split = _NewGrab(widget, key, XYGRAB_ANY_MODIFIER, grab->Flags)) {
        split->EventMask = grab->EventMask;
        split->ConfineTo = grab->ConfineTo;
        split->Cursor = grab->Cursor;
        _AddException(&split->ModifierExceptions, modifiers);
        split->Flags |= XYGRABREC_EXTENDED;
        split->Next = grab->Next;
        grab->Next = split;
        last = split;
      }
      _AddException(&grab->KeyExceptions, key);
      grab->Flags |= XYGRABREC_EXTENDED;
      at = &last->Next;
      continue;
    }
    if (anyKey && specificKey)
      _AddException(&grab->KeyExceptions, key);
    else if (anyModifier && specificModifiers)
      _AddException(&grab->ModifierExceptions, modifiers);
    grab->Flags |= XYGRABREC_EXTENDED;
    at = &grab->Next;
  }
  XyAppUnlock(widget->App);
}

void _PassiveGrab(XyWidget *widget, uint32_t key, uint32_t modifiers, uint8_t flags,
                  uint32_t eventMask, unsigned long confineTo, unsigned long cursor, bool keyboard)
{
  if (!widget || !XyIsWidget(widget))
    return;
  XyAppLock(widget->App);
  if (XyGrabRecord *grab = _NewGrab(widget, key, modifiers, flags)) {
    grab->EventMask = eventMask;
    if (confineTo || cursor) {
      grab->Flags |= XYGRABREC_EXTENDED;
      grab->ConfineTo = confineTo;
      grab->Cursor = cursor;
      if (confineTo && confineTo == _Window(widget))
        grab->Flags |= XYGRABREC_CONFINE_TO_SELF;
    }
    _GrabKeyOrButton(widget, grab, keyboard);
  }
  XyAppUnlock(widget->App);
}

void _FreeList(XyGrabRecord **list)
{
  for (XyGrabRecord *g = *list, *next; g; g = next) {
    next = g->Next;
    _FreeGrab(g);
  }
  *list = nullptr;
}

// The grab of the display is released whoever holds it; a pseudo-passive
// grab is the toolkit's own and the server knows nothing of it.
void _Ungrab(XyWidget *widget, XyGrabDevice &device, int (*ungrab)(Display *, Time), uint64_t time)
{
  if (device.GrabType != XYGRAB_PSEUDO_PASSIVE && XyWidget_Realized(widget) && widget->WindowRecord)
    ungrab(XyX_Display(widget), (Time)time);
  // Only the type is cleared. The device's Widget still points to the last holder, so
  // _Xy_DestroyServerGrabs has to check it whatever the grab type.
  device.GrabType = XYGRAB_NONE;
}

} // namespace

// Returns GrabNotViewable without asking the server when there is no window, otherwise the
// server's status. On failure, such as AlreadyGrabbed, the recorded device and ActivatingKey stay
// as they were.
int Xy_GrabKeyboard(XyWidget *widget, uint8_t ownerEvents, int pointerMode, int keyboardMode,
                    uint64_t time)
{
  XyGrabInfo *grabs = _XyGrabsOf(widget);
  if (!grabs || !XyWidget_Realized(widget) || !_Window(widget))
    return GrabNotViewable;
  XyAppLock(widget->App);
  int status = XGrabKeyboard(XyX_Display(widget), _Window(widget), ownerEvents ? True : False,
                             pointerMode, keyboardMode, (Time)time);
  if (status == GrabSuccess) {
    _SetDevice(grabs->Keyboard, widget, _Flags(ownerEvents, pointerMode, keyboardMode));
    grabs->ActivatingKey = 0;
  }
  XyAppUnlock(widget->App);
  return status;
}

// Stricter than the keyboard grab: the widget needs a window record of its own, so using an
// ancestor's window is not enough.
int XyX_GrabPointer(XyWidget *widget, uint8_t ownerEvents, uint32_t eventMask, int pointerMode,
                    int keyboardMode, unsigned long confineTo, unsigned long cursor,
                    uint64_t time)
{
  XyGrabInfo *grabs = _XyGrabsOf(widget);
  if (!grabs || !widget->WindowRecord || !XyWidget_Realized(widget) || !_Window(widget))
    return GrabNotViewable;
  XyAppLock(widget->App);
  int status = XGrabPointer(XyX_Display(widget), _Window(widget), ownerEvents ? True : False,
                            eventMask, pointerMode, keyboardMode, confineTo, cursor, (Time)time);
  if (status == GrabSuccess)
    _SetDevice(grabs->Pointer, widget, _Flags(ownerEvents, pointerMode, keyboardMode));
  XyAppUnlock(widget->App);
  return status;
}

void Xy_UngrabKeyboard(XyWidget *widget, uint64_t time)
{
  XyGrabInfo *grabs = _XyGrabsOf(widget);
  if (!grabs)
    return;
  XyAppLock(widget->App);
  if (grabs->Keyboard.GrabType != XYGRAB_NONE) {
    _Ungrab(widget, grabs->Keyboard, XUngrabKeyboard, time);
    grabs->ActivatingKey = 0;
  }
  XyAppUnlock(widget->App);
}

void Xy_UngrabPointer(XyWidget *widget, uint64_t time)
{
  XyGrabInfo *grabs = _XyGrabsOf(widget);
  if (!grabs)
    return;
  XyAppLock(widget->App);
  if (grabs->Pointer.GrabType != XYGRAB_NONE)
    _Ungrab(widget, grabs->Pointer, XUngrabPointer, time);
  XyAppUnlock(widget->App);
}

void Xy_GrabKey(XyWidget *widget, uint32_t keycode, uint32_t modifiers, uint8_t ownerEvents,
                int pointerMode, int keyboardMode)
{
  _PassiveGrab(widget, keycode, modifiers, _Flags(ownerEvents, pointerMode, keyboardMode), 0, 0,
               0, true);
}

void XyX_GrabButton(XyWidget *widget, uint32_t button, uint32_t modifiers, uint8_t ownerEvents,
                    uint32_t eventMask, int pointerMode, int keyboardMode,
                    unsigned long confineTo, unsigned long cursor)
{
  _PassiveGrab(widget, button, modifiers, _Flags(ownerEvents, pointerMode, keyboardMode),
               eventMask, confineTo, cursor, false);
}

void Xy_UngrabKey(XyWidget *widget, uint32_t keycode, uint32_t modifiers)
{
  _UngrabKeyOrButton(widget, keycode, modifiers, true);
}

void Xy_UngrabButton(XyWidget *widget, uint32_t button, uint32_t modifiers)
{
  _UngrabKeyOrButton(widget, button, modifiers, false);
}

// Tests for overlap, not containment, by comparing key and modifiers apart, each in either
// direction. Any key with Control matches 38 with any modifier although neither covers the other:
// they share 38 with Control. Grabs on different displays never match.
int _GrabMatchesSecond(XyGrabRecord *first, XyGrabRecord *second)
{
  if (!first || !second || !first->Widget || !second->Widget ||
      first->Widget->Display != second->Widget->Display)
    return 0;
  return _Covers(first, second) || _Covers(second, first) ||
         (_CoversKey(first, second) && _CoversModifiers(second, first)) ||
         (_CoversKey(second, first) && _CoversModifiers(first, second));
}

XyGrabRecord *_Xy_CheckServerGrabsOnWidget(void *xevent, XyWidget *widget, uint8_t keyboard)
{
  if (!widget || !XyIsWidget(widget))
    return nullptr;
  XyGrabRecord *list = keyboard ? widget->KeyGrabs : widget->ButtonGrabs;
  if (!list)
    return nullptr;
  XEvent *event = (XEvent *)xevent;
  // The event is treated as a grab of one key or button with one modifier combination, so
  // exceptions are honoured by the same comparison.
  XyGrabRecord probe = {};
  probe.Widget = widget;
  probe.KeyOrButton = keyboard ? event->xkey.keycode : event->xbutton.button;
  // 0x1fff keeps the eight modifier and five button bits. Higher ones, such as the keyboard group
  // in bits 13 and 14, would make the exact comparison fail.
  probe.Modifiers = (keyboard ? event->xkey.state : event->xbutton.state) & 0x1fff;
  for (XyGrabRecord *g = list; g; g = g->Next)
    if (_GrabMatchesSecond(g, &probe))
      return g;
  return nullptr;
}

void _RealizeHandler(XyWidget *widget, XyEvent *, void *, uint8_t *)
{
  if (!XyWidget_Realized(widget) || !_Window(widget))
    return;
  Display *x = XyX_Display(widget);
  Window window = _Window(widget);
  // The list is detached first because each grab is put back on the same list. For the same reason
  // next is read before Next is overwritten.
  XyGrabRecord *keys = widget->KeyGrabs;
  widget->KeyGrabs = nullptr;
  for (XyGrabRecord *g = keys, *next; g; g = next) {
    next = g->Next;
    XGrabKey(x, (int)g->KeyOrButton, g->Modifiers, window, g->Flags & XYGRABREC_OWNER_EVENTS,
             _Mode(g->Flags, XYGRABREC_POINTER_ASYNC), _Mode(g->Flags, XYGRABREC_KEYBOARD_ASYNC));
    g->Next = widget->KeyGrabs;
    widget->KeyGrabs = g;
  }
  XyGrabRecord *buttons = widget->ButtonGrabs;
  widget->ButtonGrabs = nullptr;
  for (XyGrabRecord *g = buttons, *next; g; g = next) {
    next = g->Next;
    _MakeGrab(g, &widget->ButtonGrabs, false, _XyGrabsOf(widget), widget);
  }
  // Function and closure must be those given when the handler was added. Clearing the flag lets a
  // later grab on an unrealized widget register it again.
  XyEventHandler_Remove(widget, ~(uint64_t)0, 1, _RealizeHandler, widget);
  widget->CoreFlags &= (uint16_t)~XYCORE_REALIZE_HANDLER;
}

void _ActiveHandler(XyWidget *, XyEvent *, void *, uint8_t *)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "_ActiveHandler", "ServerGrabs", __LINE__, YCodeYellow,
         YCodeNormal);
  fflush(stdout);
}

// Drops the grab state's pointers to the widget, which would dangle once it is gone, and frees its
// passive records. No request goes to the server.
void _Xy_DestroyServerGrabs(XyWidget *widget)
{
  if (!widget || !XyIsWidget(widget))
    return;
  _Xy_ClearAncestorCache(widget);
  if (XyGrabInfo *grabs = _XyGrabsOf(widget)) {
    if (grabs->Keyboard.Widget == widget) {
      grabs->Keyboard.GrabType = XYGRAB_NONE;
      grabs->Keyboard.Widget = nullptr;
      grabs->ActivatingKey = 0;
    }
    if (grabs->Pointer.Widget == widget) {
      grabs->Pointer.GrabType = XYGRAB_NONE;
      grabs->Pointer.Widget = nullptr;
    }
    if (grabs->FocusWidget == widget)
      grabs->FocusWidget = nullptr;
  }
  _FreeList(&widget->KeyGrabs);
  _FreeList(&widget->ButtonGrabs);
}

// Waits until the server has handled the requests sent so far, so their errors, such as BadAccess
// for a key another client has grabbed, have arrived. False keeps queued events.
void _XyX_Sync(XyWidget *widget)
{
  if (Display *x = XyX_Display(widget))
    XSync(x, False);
}
