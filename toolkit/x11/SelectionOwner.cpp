// The owner's side of selections: taking and giving up a selection,
// answering conversion requests (TIMESTAMP itself, MULTIPLE pair by pair,
// large values in INCR chunks), and ending the transfers of an owner that
// goes away.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "ycore/Log.h"
#include "../Private.h"
#include "../SelectionPrivate.h"

namespace {

void _HandleSelectionEvents(XyWidget *widget, XyEvent *event, void *closure, uint8_t *);
void _WidgetDestroyed(XyWidget *widget, void *closure, void *callData);
void _EH_PropertyGone(XyWidget *widget, XyEvent *event, void *closure, uint8_t *);

Display *_Connection(XySelectionContext *context)
{
  return context->Display->XDisplay;
}

// The owner answers requests only while it holds the selection; its
// destruction is watched for as long as it is the context's owner (see
// _XySelectionSetOwner).
void _Watch(XySelectionContext *context, XyWidget *widget)
{
  XyEventHandler_Add(widget, 0, 1, _HandleSelectionEvents, context);
}

void _Unwatch(XySelectionContext *context, XyWidget *widget)
{
  XyEventHandler_Remove(widget, 0, 1, _HandleSelectionEvents, context);
}

bool _Earlier(uint64_t time, uint64_t than)
{
  return time != 0 && time < than;
}

// The owner loses the selection: its handler goes, the context is marked
// disowned and the lose procedure is told.
void _Lose(XySelectionContext *context, uint64_t time)
{
  XyWidget *owner = context->Owner;
  if (!owner || context->Flags & XYSELECTION_DISOWNED || _Earlier(time, context->Time))
    return;
  _Unwatch(context, owner);
  context->Flags |= XYSELECTION_DISOWNED;
  if (context->Lose)
    context->Lose(owner, &context->Selection);
}

void _StartTimeOut(XySelectionRequest *request)
{
  request->TimeOut =
      XyTimeOut_Add(_XySelectionTimeout(request->Context->Owner), _OwnerTimedOut, request);
}

// The owner's transfer is over (finished, abandoned or failed): the done
// procedure gets the value back (else it is freed), the window is no longer
// watched and the context loses the transfer.
void _EndTransfer(XySelectionRequest *request)
{
  XySelectionContext *context = request->Context;
  if (request->TimeOut)
    XyTimer_Remove(request->TimeOut);
  if (context->Done && context->Owner)
    context->Done(context->Owner, &context->Selection, &request->Target);
  else if (!context->Done)
    free(request->Value);
  _RemoveHandler(request, _EH_PropertyGone);
  std::erase(_XySelectionRequests, request);
  free(request);
  _XySelectionContextRelease(context);
}

// A transfer that goes on: its time-out runs and the requestor's window is
// watched for the property's deletion.
void _Track(XySelectionRequest *request)
{
  _XySelectionRequests.push_back(request);
  _StartTimeOut(request);
  _AddHandler(request, _EH_PropertyGone);
}

// Writes the next chunk: at most the chunk limit, in whole items.
void _SendIncrement(XySelectionRequest *request)
{
  Display *x = _Connection(request->Context);
  size_t itemSize = _XySelectionItemSize(request->Format);
  uint64_t chunk = std::min(request->Bytes - request->Offset, _XyX_SelectionChunkLimit(x));
  uint64_t items = chunk / itemSize;
  XChangeProperty(x, request->Requestor, request->Property, request->Type, request->Format,
                  PropModeReplace, request->Value + request->Offset, (int)items);
  request->Offset += items * itemSize;
}

// One conversion into one property of the requestor's window.
bool _GetConversion(XySelectionContext *context, const XyEvent *event, unsigned long target,
                    unsigned long property)
{
  Display *x = _Connection(context);
  auto *request = (XySelectionRequest *)calloc(1, sizeof(XySelectionRequest));
  if (!request)
    return false;
  request->Context = context;
  request->Property = property;
  request->Requestor = event->Transfer.Requestor;
  unsigned long type = None;
  void *value = nullptr;
  uint64_t length = 0;
  int32_t format = 8;
  bool timestamp = target == context->PropList->TimestampAtom;
  if (timestamp) {
    value = malloc(sizeof(long));
    if (!value) {
      free(request);
      return false;
    }
    *(long *)value = (long)context->Time;
    type = XA_INTEGER;
    length = 1;
    format = 32;
  } else {
    context->RefCount++;
    unsigned long asked = target;
    bool converted = context->Convert && context->Owner &&
                     context->Convert(context->Owner, &context->Selection, &asked, &type,
                                      &value, &length, &format);
    // A value of a format the protocol doesn't have can't be sent.
    if (converted && !_XySelectionItemSize(format)) {
      if (context->Done)
        context->Done(context->Owner, &context->Selection, &asked);
      else
        free(value);
      converted = false;
    }
    if (!converted) {
      free(request);
      _XySelectionContextRelease(context);
      return false;
    }
  }
  XySelectionProtect section(x, request->Requestor);
  uint64_t bytes = length * _XySelectionItemSize(format);
  bool tracked = false;
  if (bytes <= _XyX_SelectionChunkLimit(x)) {
    if (!timestamp && context->Done) {
      *request = {context, nullptr, request->Requestor, property, target, type, format,
                  (uint8_t *)value, bytes, bytes, 0, 1};
      _Track(request);
      tracked = true;
    } else if (!timestamp) {
      _XySelectionContextRelease(context);
    }
    XChangeProperty(x, request->Requestor, property, type, format, PropModeReplace,
                    (const unsigned char *)value, (int)length);
    if (!tracked) {
      free(value);
      free(request);
    }
  } else {
    *request = {context, nullptr, request->Requestor, property, target, type, format,
                (uint8_t *)value, bytes, 0, 0, 0};
    _Track(request);
    tracked = true;
    long size = (long)bytes;
    XChangeProperty(x, request->Requestor, property, context->PropList->IncrAtom, 32,
                    PropModeReplace, (const unsigned char *)&size, 1);
  }
  // A request about a window or property the requestor made up fails only
  // this transfer.
  if (section.End())
    return true;
  if (tracked)
    _EndTransfer(request);
  return false;
}

// The pairs of a MULTIPLE request, each converted into its own property;
// false when the property does not hold pairs.
bool _ConvertMultiple(XySelectionContext *context, const XyEvent *event, unsigned long property)
{
  Display *x = _Connection(context);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  XySelectionProtect section(x, event->Transfer.Requestor);
  int status = XGetWindowProperty(x, event->Transfer.Requestor, property, 0, 1000000, False,
                                  AnyPropertyType, &type, &format, &items, &after, &data);
  bool read = section.End() && status == Success && data;
  int64_t count = read ? _XySelectionPairCount(format, items) : -1;
  if (count < 0) {
    if (data)
      XFree(data);
    return false;
  }
  auto *pairs = (unsigned long *)data;
  bool failed = false;
  for (int64_t i = 0; i < count; i++)
    if (!_GetConversion(context, event, pairs[2 * i], pairs[2 * i + 1])) {
      pairs[2 * i] = None;
      failed = true;
    }
  if (failed) {
    XySelectionProtect back(x, event->Transfer.Requestor);
    XChangeProperty(x, event->Transfer.Requestor, property, type, format, PropModeReplace, data,
                    (int)items);
  }
  XFree(data);
  return true;
}

void _HandleRequest(XySelectionContext *context, XyWidget *widget, const XyEvent *event)
{
  const auto &t = event->Transfer;
  Display *x = _Connection(context);
  XSelectionEvent reply = {};
  reply.type = SelectionNotify;
  reply.display = t.Connection;
  reply.requestor = t.Requestor;
  reply.selection = t.Selection;
  reply.target = t.Target;
  reply.time = t.Time;
  unsigned long property = t.Property != None ? t.Property : t.Target;
  XySelectionProtect section(x, t.Requestor);
  if (widget != context->Owner || context->Flags & XYSELECTION_DISOWNED ||
      _Earlier(t.Time, context->Time))
    reply.property = None;
  else if (t.Target == context->PropList->MultipleAtom)
    reply.property = _ConvertMultiple(context, event, property) ? property : None;
  else
    reply.property = _GetConversion(context, event, t.Target, property) ? property : None;
  XSendEvent(x, t.Requestor, False, 0, (XEvent *)&reply);
}

void _HandleSelectionEvents(XyWidget *widget, XyEvent *event, void *closure, uint8_t *)
{
  auto *context = (XySelectionContext *)closure;
  if (event->Type == SelectionClear) {
    if (event->Clear.Selection == context->Selection && event->Serial >= context->Serial &&
        widget == context->Owner)
      _Lose(context, event->Clear.Time);
    return;
  }
  if (event->Type != SelectionRequest || event->Transfer.Selection != context->Selection)
    return;
  // The context stays while its requests are answered, whatever the
  // convert procedure does.
  context->RefCount++;
  _HandleRequest(context, widget, event);
  _XySelectionContextRelease(context);
}

void _EH_PropertyGone(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  auto *request = (XySelectionRequest *)closure;
  if (event->Type != PropertyNotify || event->Property.State != PropertyDelete ||
      event->Property.Window != request->Requestor || event->Property.Atom != request->Property)
    return;
  XyTimer_Remove(request->TimeOut);
  request->TimeOut = 0;
  if (request->AllSent) {
    _EndTransfer(request);
    return;
  }
  Display *x = _Connection(request->Context);
  XySelectionProtect section(x, request->Requestor);
  if (request->Offset < request->Bytes) {
    _SendIncrement(request);
  } else {
    XChangeProperty(x, request->Requestor, request->Property, request->Type, request->Format,
                    PropModeReplace, nullptr, 0);
    request->AllSent = 1;
    if (!request->Context->Done) {
      free(request->Value);
      request->Value = nullptr;
    }
  }
  if (!section.End()) {
    _EndTransfer(request);
    return;
  }
  _StartTimeOut(request);
}

// The owner goes away: its transfers end as at a time-out, before the
// context is freed or forgets it.
void _WidgetDestroyed(XyWidget *widget, void *closure, void *)
{
  auto *context = (XySelectionContext *)closure;
  if (widget != context->Owner)
    return;
  _XySelectionTrace("_WidgetDestroyed", __LINE__, YCodeGreen,
                    "%p [%s]  LContext %p  RefCount %d  FreeWhenDone %d", (void *)widget,
                    widget->Object.Name ? widget->Object.Name : "", (void *)context,
                    context->RefCount, context->Flags & XYSELECTION_FREE_WHEN_DONE ? 1 : 0);
  context->RefCount++;
  std::vector<XySelectionRequest *> transfers;
  for (XySelectionRequest *request : _XySelectionRequests)
    if (request->Context == context)
      transfers.push_back(request);
  for (XySelectionRequest *request : transfers)
    _EndTransfer(request);
  context->Owner = nullptr;
  _XySelectionContextRelease(context);
}

} // namespace

void _XySelectionSetOwner(XySelectionContext *context, XyWidget *widget)
{
  if (context->Owner == widget)
    return;
  if (context->Owner)
    XyRemoveCallback(context->Owner, XyN(DestroyCallback), _WidgetDestroyed, context);
  context->Owner = widget;
  if (widget)
    XyAddCallback(widget, XyN(DestroyCallback), _WidgetDestroyed, context);
}

void _OwnerTimedOut(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *request = (XySelectionRequest *)closure;
  request->TimeOut = 0;
  _EndTransfer(request);
}

uint8_t XyX_OwnSelection(XyWidget *widget, unsigned long selection, uint64_t time,
                         XyConvertSelectionProc convert, XyLoseSelectionProc lose,
                         XySelectionDoneProc done)
{
  if (!widget || !XyWidget_Realized(widget) || !widget->Display || !widget->Display->XDisplay)
    return 0;
  _XyWidgetLock lock(widget);
  XyDisplay *display = widget->Display;
  Display *x = display->XDisplay;
  XySelectionContext *context = _XySelectionContextFind(display, selection);
  if (!context)
    return 0;
  XySelectionContext *oldOwner = nullptr;
  bool same = context->Owner == widget && context->Time == time && context->RefCount == 0 &&
              !(context->Flags & XYSELECTION_DISOWNED);
  if (!same) {
    unsigned long window = XyX_Window(widget);
    uint64_t serial = NextRequest(x);
    XSetSelectionOwner(x, selection, window, time);
    if (XGetSelectionOwner(x, selection) != window)
      return 0;
    bool replaced = false;
    if (context->RefCount != 0) {
      if (context->Owner != widget || context->Convert != convert || context->Lose != lose ||
          context->Done != done) {
        if (context->Owner == widget) {
          _Unwatch(context, widget);
          replaced = true;
        } else if (!(context->Flags & XYSELECTION_DISOWNED)) {
          oldOwner = context;
        }
        context = _XySelectionContextReplace(context);
      } else if (!(context->Flags & XYSELECTION_DISOWNED)) {
        context->Time = time;
        context->Serial = serial;
        return 1;
      }
    }
    if (context->Owner != widget || context->Flags & XYSELECTION_DISOWNED || replaced) {
      if (context->Owner && !(context->Flags & XYSELECTION_DISOWNED) && !replaced) {
        oldOwner = context;
        context = _XySelectionContextReplace(context);
      }
      if (!context)
        return 0;
      _Watch(context, widget);
      _XySelectionSetOwner(context, widget);
    }
    // A later ownership request of the same widget moves the time and the
    // serial that SelectionClear events are compared with.
    context->Time = time;
    context->Serial = serial;
  }
  context->Convert = convert;
  context->Lose = lose;
  context->Done = done;
  context->Flags &= (uint8_t)~XYSELECTION_DISOWNED;
  if (oldOwner && oldOwner->Selection == selection &&
      !(oldOwner->Flags & XYSELECTION_DISOWNED)) {
    _Unwatch(oldOwner, oldOwner->Owner);
    oldOwner->Flags |= XYSELECTION_DISOWNED;
    if (oldOwner->Lose)
      oldOwner->Lose(oldOwner->Owner, &oldOwner->Selection);
    if (oldOwner->RefCount == 0 && oldOwner->Flags & XYSELECTION_FREE_WHEN_DONE)
      _XySelectionContextFree(oldOwner);
  }
  return 1;
}

void XyX_DisownSelection(XyWidget *widget, unsigned long selection, uint64_t time)
{
  if (!widget || !widget->Display || !widget->Display->XDisplay)
    return;
  _XyWidgetLock lock(widget);
  XySelectionContext *context = _XySelectionContextFind(widget->Display, selection);
  if (!context || context->Owner != widget || context->Selection != selection ||
      context->Flags & XYSELECTION_DISOWNED || _Earlier(time, context->Time))
    return;
  _Lose(context, time);
  XSetSelectionOwner(widget->Display->XDisplay, selection, None, time);
}
