// A widget's event handlers: an ordered list of (procedure, closure, select
// bit) with the event mask each wants. Selecting handlers make up the event
// mask of the widget's window, which is selected again whenever it changes;
// raw handlers never touch the window.
#include <stdio.h>
#include <stdlib.h>

#include "ycore/Log.h"
#include "Private.h"

namespace {

// Keeps a linked list of handlers for each widget and delivers events to them. The public calls
// lead to _Add and _Remove, which look up an entry, change its mask and, for a selecting handler
// on a realized widget, compare the window's event mask before and after. XyEvent_DispatchToWidget
// turns an event type into a mask, has _XyCallEventHandlers call the matching handlers and then
// runs the translations unless a handler cleared the continue flag. Changes and dispatch both run
// under the application lock.
enum { _SELECT = 0x01 };

// The nonMaskable argument alone decides that bit, whatever the mask says. A mask of 0 with
// nonMaskable set is still a valid request, while 0 without it yields 0, which _Add ignores.
uint64_t _Bits(uint64_t mask, uint8_t nonMaskable)
{
  return nonMaskable ? mask | XYEVENT_NONMASKABLE : mask & ~(uint64_t)XYEVENT_NONMASKABLE;
}

bool _Selects(XyWidget *widget)
{
  return XyWidget_Realized(widget);
}

// Handlers are told apart by procedure, closure and whether they select.
bool _Same(const XyEventHandler *h, XyEventHandlerProc proc, void *closure, uint8_t flags)
{
  // flags has to be 0 or _SELECT. The same procedure and closure can thus be listed twice, once
  // raw and once selecting, each with its own mask.
  return h->Proc == proc && h->Closure == closure && (h->Flags & _SELECT) == flags;
}

// Selects the window's input again when the widget's event mask moved away
// from `before`.
void _Reselect(XyWidget *widget, uint64_t before)
{
  uint64_t after = _XyX_BuildEventMask(widget);
  if (after != before && XyX_Window(widget))
    _XyX_SelectInput(widget, after);
}

// Position 0 means the head of the list and any other value the end. If the handler is listed
// already, the new bits are merged into its mask, and it moves only when force is set.
void _Add(XyWidget *widget, uint64_t mask, uint8_t nonMaskable, XyEventHandlerProc proc,
          void *closure, int32_t position, bool force, bool raw)
{
  if (!widget || !XyIsWidget(widget) || !proc)
    return;
  uint64_t bits = _Bits(mask, nonMaskable);
  if (!bits)
    return;
  XyAppLock(widget->App);
  bool reselect = !raw && _Selects(widget);
  // Has to be taken before the list changes, or _Reselect would have nothing to compare with.
  uint64_t before = reselect ? _XyX_BuildEventMask(widget) : 0;
  uint8_t flags = raw ? 0 : _SELECT;
  // Walks the links rather than the entries. It ends at the link to the match or at the null link
  // at the end, so unlinking and appending need no previous entry.
  XyEventHandler **at = &widget->EventTable.Handlers;
  while (*at && !_Same(*at, proc, closure, flags))
    at = &(*at)->Next;
  XyEventHandler *h = *at;
  if (!h) {
    h = (XyEventHandler *)calloc(1, sizeof(XyEventHandler));
    if (!h) {
      XyAppUnlock(widget->App);
      _XyAllocError("event handler");
      return;
    }
    *h = {nullptr, bits, proc, closure, flags};
    if (position == 0) {
      h->Next = widget->EventTable.Handlers;
      widget->EventTable.Handlers = h;
    } else {
      *at = h;
    }
  } else {
    if (force) {
      *at = h->Next;
      // The entry is already unlinked at this point. In a list A B C, inserting B again at
      // position 1 gives A C B, and at position 0 it gives B A C.
      XyEventHandler **to = &widget->EventTable.Handlers;
      if (position != 0)
        while (*to)
          to = &(*to)->Next;
      h->Next = *to;
      *to = h;
    }
    h->Mask |= bits;
  }
  if (reselect)
    _Reselect(widget, before);
  XyAppUnlock(widget->App);
}

void _Remove(XyWidget *widget, uint64_t mask, uint8_t nonMaskable, XyEventHandlerProc proc,
             void *closure, bool raw)
{
  if (!widget || !XyIsWidget(widget))
    return;
  uint64_t bits = _Bits(mask, nonMaskable);
  XyAppLock(widget->App);
  // A widget being destroyed is not selected again, as its window is about to go.
  bool reselect = !raw && _Selects(widget) && !_XyBeingDestroyed(widget);
  uint64_t before = reselect ? _XyX_BuildEventMask(widget) : 0;
  uint8_t flags = raw ? 0 : _SELECT;
  for (XyEventHandler **at = &widget->EventTable.Handlers; *at; at = &(*at)->Next) {
    XyEventHandler *h = *at;
    if (!_Same(h, proc, closure, flags))
      continue;
    // The entry lives as long as a bit is left: taking 1 from a mask of 5 leaves 4, and taking 4
    // as well frees it.
    h->Mask &= ~bits;
    if (!h->Mask) {
      *at = h->Next;
      free(h);
    }
    // _Add merges duplicates, so there is no second match to look for. Going on would also step
    // through a link that may be null after the removal.
    break;
  }
  if (reselect)
    _Reselect(widget, before);
  XyAppUnlock(widget->App);
}

struct _Call {
  XyEventHandlerProc Proc;
  void *Closure;
};

} // namespace

void XyEventHandler_Add(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                        XyEventHandlerProc proc, void *closure)
{
  _Add(widget, mask, nonMaskable, proc, closure, 1, false, false);
}

void XyEventHandler_Insert(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                           XyEventHandlerProc proc, void *closure, int32_t position)
{
  _Add(widget, mask, nonMaskable, proc, closure, position, true, false);
}

void XyEventHandler_Remove(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                           XyEventHandlerProc proc, void *closure)
{
  _Remove(widget, mask, nonMaskable, proc, closure, false);
}

void XyRawEventHandler_Add(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                           XyEventHandlerProc proc, void *closure)
{
  _Add(widget, mask, nonMaskable, proc, closure, 1, false, true);
}

void XyRawEventHandler_Insert(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                              XyEventHandlerProc proc, void *closure, int32_t position)
{
  _Add(widget, mask, nonMaskable, proc, closure, position, true, true);
}

void XyRawEventHandler_Remove(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                              XyEventHandlerProc proc, void *closure)
{
  _Remove(widget, mask, nonMaskable, proc, closure, true);
}

// The next pointer is read before its entry is freed. The window's event mask is not touched, so
// this suits a widget that is going away.
void _XyEventTable_Free(XyEventHandler **table)
{
  if (!table)
    return;
  for (XyEventHandler *h = *table, *next; h; h = next) {
    next = h->Next;
    free(h);
  }
  *table = nullptr;
}

// Handlers are copied before any is called, so that a handler may change
// the list. Up to four go in a fixed array; more are counted again and
// called with a fresh toolkit event made from the X event.
int _XyCallEventHandlers(XyWidget *widget, XyEvent *event, void *xevent, uint64_t mask,
                         uint8_t *continueDispatch)
{
  XyEventHandler *list = widget->EventTable.Handlers;
  if (!list)
    return 0;
  // A single handler needs no copy, since the list is not read again after the call. A match
  // counts as dispatched even when there is no event to pass.
  if (!list->Next) {
    if (!(list->Mask & mask))
      return 0;
    if (list->Proc && event)
      list->Proc(widget, event, list->Closure, continueDispatch);
    return 1;
  }
  _Call few[4];
  int count = 0;
  XyEventHandler *h = list;
  for (; h && count < 4; h = h->Next)
    if (h->Mask & mask)
      few[count++] = {h->Proc, h->Closure};
  // Looks for a fifth match. If there is none, the array holds them all; if there is one, the
  // array is dropped and all matches are collected again below.
  for (; h && !(h->Mask & mask); h = h->Next) {
  }
  if (!h) {
    // The flag is tested before each call, so a handler that clears it stops those after it. The
    // event still counts as dispatched.
    for (int i = 0; i < count && *continueDispatch && event; i++)
      if (few[i].Proc)
        few[i].Proc(widget, event, few[i].Closure, continueDispatch);
    return count > 0;
  }
  // A fifth matching handler.
  printf("%s() %s:%d  %s[%s]%s\n", "_CallEventHandlers", "Event", __LINE__, YCodeYellow,
         widget->Object.Name ? widget->Object.Name : "", YCodeNormal);
  fflush(stdout);
  XyEvent fresh;
  XyEvent *use = event;
  // Without an X event the caller's event is used. If the conversion fails, no handler is called,
  // yet 1 is still returned.
  if (xevent)
    use = _XEvent2Event(widget->Display, xevent, &fresh) ? &fresh : nullptr;
  size_t total = 0;
  for (h = list; h; h = h->Next)
    total += (h->Mask & mask) != 0;
  _XyScratch<25 * sizeof(_Call)> scratch;
  _Call *calls = (_Call *)scratch.Take(total * sizeof(_Call));
  if (!calls) {
    _XyAllocError("event handler list");
    return 1;
  }
  size_t n = 0;
  for (h = list; h; h = h->Next)
    if (h->Mask & mask)
      calls[n++] = {h->Proc, h->Closure};
  for (size_t i = 0; i < n && *continueDispatch && use; i++)
    if (calls[i].Proc)
      calls[i].Proc(widget, use, calls[i].Closure, continueDispatch);
  return 1;
}

int XyEvent_DispatchToWidget(XyEvent *event, XyWidget *widget)
{
  if (!event || !widget || !XyIsWidget(widget))
    return 0;
  XyAppLock(widget->App);
  uint64_t mask = _XyX_EventTypeToMask((int)event->Type);
  auto *translations = (XyTranslations *)widget->Translations;
  // Settled before the handlers run, so an event the translations want is reported as dispatched
  // even if a handler stops it from reaching them.
  bool want = translations && (translations->EventMask & mask);
  uint8_t go = 1;
  int dispatched = _XyCallEventHandlers(widget, event, nullptr, mask, &go);
  if (want && go)
    _XyTranslateEvent(widget, event);
  XyAppUnlock(widget->App);
  return dispatched || want;
}

uint64_t Xy_LastTimestampProcessed_ms(XyDisplay *display)
{
  if (!display)
    return 0;
  // The application lock is taken before the process lock, as during widget creation. Taking them
  // the other way round here could deadlock with another thread.
  XyAppLock(display->App);
  XyProcessLock();
  uint64_t time = display->LastTimestamp;
  XyProcessUnlock();
  XyAppUnlock(display->App);
  return time;
}

// Walks the translation tables' state trees once per entry, as a hook for
// passive grabs of accelerators; nothing in the system asks for one.
void _XyRegisterGrabs(XyWidget *widget)
{
  if (!widget || !XyIsWidget(widget) || !XyWidget_Realized(widget) || _XyBeingDestroyed(widget))
    return;
  auto *translations = (XyTranslations *)widget->Translations;
  if (!translations)
    return;
  for (uint16_t i = 0; i < translations->NumStateTrees; i++)
    if (XyStateTree *tree = translations->StateTrees[i])
      for (uint16_t b = 0; b < tree->NumBranchHeads; b++) {
        XyProcessLock();
        XyProcessUnlock();
      }
}
