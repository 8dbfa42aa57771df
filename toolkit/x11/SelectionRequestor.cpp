// The requestor's side of selections: asking for one or several targets,
// taking the value from an owner of this process directly, else receiving
// it from the X server in one chunk or in INCR chunks, with time-outs that
// report failure and absorb what still arrives.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "ycore/Log.h"
#include "../Private.h"
#include "../SelectionPrivate.h"

namespace {

void _EH_SelectionReply(XyWidget *widget, XyEvent *event, void *closure, uint8_t *);
void _EH_GetIncrement(XyWidget *widget, XyEvent *event, void *closure, uint8_t *);
void _ReqCleanup(XyWidget *widget, XyEvent *event, void *closure, uint8_t *);
void _TH_ReqTimedOut(void *closure, uint32_t *id, int32_t elapsed, XyTimer *timer);

Display *_Connection(XySelectionCallbackInfo *info)
{
  return info->Context->Display->XDisplay;
}

unsigned long _MultipleAtom(XySelectionCallbackInfo *info)
{
  return info->Context->PropList->MultipleAtom;
}

bool _IsMultiple(XySelectionCallbackInfo *info)
{
  return info->Targets_Count > 1 && info->Targets[0] == _MultipleAtom(info);
}

int32_t _TargetCount(XySelectionCallbackInfo *info)
{
  return _IsMultiple(info) ? info->Targets_Count - 1 : 1;
}

// The handler now waiting: for the reply (an event without mask) or for
// property changes of the requestor's window.
void _SetWaiting(XySelectionCallbackInfo *info, XyEventHandlerProc proc, bool property)
{
  if (info->Waiting) {
    XyEventHandler_Remove(info->Widget, 0, 1, info->Waiting, info);
    XyEventHandler_Remove(info->Widget, PropertyChangeMask, 0, info->Waiting, info);
  }
  info->Waiting = proc;
  if (proc)
    XyEventHandler_Add(info->Widget, property ? PropertyChangeMask : 0, property ? 0 : 1, proc,
                       info);
}

void _StartTimeOut(XySelectionCallbackInfo *info)
{
  info->TimeOut = XyTimeOut_Add(_XySelectionTimeout(info->Widget), _TH_ReqTimedOut, info);
}

void _CancelTimeOut(XySelectionCallbackInfo *info)
{
  if (info->TimeOut)
    XyTimer_Remove(info->TimeOut);
  info->TimeOut = 0;
}

XySelectionCallbackInfo *_MakeInfo(XyWidget *widget, XySelectionContext *context,
                                   XySelectionCallbackProc callback, void **closures,
                                   const unsigned long *targets, int32_t count, bool multiple,
                                   uint64_t time, unsigned long property)
{
  auto *info = (XySelectionCallbackInfo *)calloc(1, sizeof(XySelectionCallbackInfo));
  int32_t total = count + (multiple ? 1 : 0);
  if (info) {
    info->Callbacks = (XySelectionCallbackProc *)calloc((size_t)count, sizeof(XySelectionCallbackProc));
    info->Closures = (void **)calloc((size_t)count, sizeof(void *));
    info->Targets = (unsigned long *)calloc((size_t)total, sizeof(unsigned long));
    info->PairProperties = multiple ? (unsigned long *)calloc((size_t)count, sizeof(unsigned long)) : nullptr;
  }
  if (!info || !info->Callbacks || !info->Closures || !info->Targets ||
      (multiple && !info->PairProperties)) {
    if (info)
      _XySelectionInfoDelete(info);
    return nullptr;
  }
  for (int32_t i = 0; i < count; i++) {
    info->Callbacks[i] = callback;
    info->Closures[i] = closures ? closures[i] : nullptr;
  }
  if (multiple)
    info->Targets[0] = context->PropList->MultipleAtom;
  std::copy(targets, targets + count, info->Targets + (multiple ? 1 : 0));
  info->Targets_Count = total;
  info->Property = property;
  info->Widget = widget;
  info->Time = time;
  info->Context = context;
  _XySelectionInfos.push_back(info);
  XyAddCallback(widget, XyN(DestroyCallback), _XySelectionRequestorDestroyed, info);
  return info;
}

// Ends a request: its handler, time-out and properties go, and the record
// is freed. A requestor being destroyed keeps its callback list as it is.
void _FreeInfo(XySelectionCallbackInfo *info, bool destroying = false)
{
  _CancelTimeOut(info);
  if (!destroying) {
    _SetWaiting(info, nullptr, false);
    XyRemoveCallback(info->Widget, XyN(DestroyCallback), _XySelectionRequestorDestroyed, info);
  }
  XyDisplay *display = info->Context->Display;
  _FreeSelectionProperty(display, info->Property);
  if (info->PairProperties)
    for (int32_t i = 0; i < _TargetCount(info); i++)
      _FreeSelectionProperty(display, info->PairProperties[i]);
  std::erase(_XySelectionInfos, info);
  _XySelectionInfoDelete(info);
}

void _Fail(XySelectionCallbackInfo *info, int32_t index, unsigned long type)
{
  uint64_t length = 0;
  int32_t format = 8;
  info->Current = index;
  info->Callbacks[index](info->Widget, info->Closures[index], &info->Context->Selection, &type,
                         nullptr, &length, &format);
}

// A property of the requestor's window, read (and deleted) in a protected
// section: false when the peer's atom made the request fail.
struct _Property {
  Atom Type = None;
  int Format = 0;
  unsigned long Items = 0, After = 0;
  unsigned char *Data = nullptr;
  ~_Property()
  {
    if (Data)
      XFree(Data);
  }
  bool Read(Display *x, unsigned long window, unsigned long property, long length, bool remove)
  {
    XySelectionProtect section(x, window);
    int status = XGetWindowProperty(x, window, property, 0, length, remove ? True : False,
                                    AnyPropertyType, &Type, &Format, &Items, &After, &Data);
    return section.End() && status == Success;
  }
};

// A value handed to a callback, which owns it: a copy of `bytes` bytes,
// never a null pointer for an empty value; nullptr without memory.
void *_CopyValue(const void *data, uint64_t bytes)
{
  void *copy = malloc(bytes ? bytes : 1);
  if (copy && bytes)
    memcpy(copy, data, bytes);
  return copy;
}

void _DeleteProperty(Display *x, unsigned long window, unsigned long property)
{
  XySelectionProtect section(x, window);
  XDeleteProperty(x, window, property);
}

// The value of one target in `property`: delivered now (true), or an INCR
// transfer begun that delivers it later (false).
bool _HandleNormal(XySelectionCallbackInfo *info, int32_t index, unsigned long property,
                   bool deliver)
{
  Display *x = _Connection(info);
  unsigned long window = XyX_Window(info->Widget);
  _Property value;
  if (!value.Read(x, window, property, 10000000, false)) {
    if (deliver)
      _Fail(info, index, None);
    return true;
  }
  if (value.Type == info->Context->PropList->IncrAtom) {
    int64_t size = _XySelectionIncrSize(value.Data, value.Items, value.Format);
    if (size < 0) {
      XyApp_Message(info->Widget->App, XY_MESSAGE_WARNING, "badFormat", "selection",
                    "_IncrPropSize", "Selection", __LINE__,
                    "Selection owner returned type INCR property with format != 32", nullptr,
                    0);
      size = 0;
    }
    XySelectionCallbackInfo *incr = info;
    if (_IsMultiple(info)) {
      unsigned long target = info->Targets[index + 1];
      incr = _MakeInfo(info->Widget, info->Context, info->Callbacks[index],
                       &info->Closures[index], &target, 1, false, info->Time, property);
      if (!incr) {
        if (deliver)
          _Fail(info, index, None);
        return true;
      }
      info->PairProperties[index] = None; // the new request returns it
    }
    XySelectionIncoming in = {};
    if (!_XySelectionIncomingStart(&in, (uint64_t)size)) {
      if (deliver)
        _Fail(info, index, None);
      if (incr != info)
        _FreeInfo(incr);
      return true;
    }
    incr->Value = in.Value;
    incr->Bytes = in.Bytes;
    incr->Offset = 0;
    _SetWaiting(incr, _EH_GetIncrement, true);
    _DeleteProperty(x, window, property);
    XFlush(x);
    _StartTimeOut(incr);
    return false;
  }
  _DeleteProperty(x, window, property);
  if (!deliver)
    return true;
  size_t itemSize = _XySelectionItemSize(value.Format);
  void *copy = _CopyValue(value.Data, value.Items * itemSize);
  if (!copy) {
    _Fail(info, index, None);
    return true;
  }
  unsigned long type = value.Type;
  uint64_t length = itemSize ? value.Items : 0;
  int32_t format = value.Format ? value.Format : 8;
  info->Current = index;
  info->Callbacks[index](info->Widget, info->Closures[index], &info->Context->Selection, &type,
                         copy, &length, &format);
  return true;
}

// Whether another request of the widget waits for its value in `property`.
bool _OthersProperty(XySelectionCallbackInfo *info, unsigned long property)
{
  return std::any_of(_XySelectionInfos.begin(), _XySelectionInfos.end(), [&](auto *other) {
    return other != info && other->Widget == info->Widget && other->Property == property;
  });
}

// A reply to this request. Requests of one window for the same selection,
// target and time differ only by their transfer property: a reply naming
// another request's property is that request's (taking it would read its
// value away); a failure (property None) can't be told apart and ends each.
bool _Matches(XySelectionCallbackInfo *info, const XyEvent *event)
{
  const auto &t = event->Transfer;
  return event->Type == SelectionNotify && t.Time == info->Time &&
         t.Requestor == XyX_Window(info->Widget) && t.Selection == info->Context->Selection &&
         t.Target == info->Targets[0] &&
         (t.Property == None || t.Property == info->Property || !_OthersProperty(info, t.Property));
}

// The reply to a MULTIPLE request: the pairs as the owner left them, each
// checked against what was asked. Only the first value that arrives in one
// chunk is delivered; failures are reported only before it.
void _HandleMultipleReply(XySelectionCallbackInfo *info, unsigned long replyProperty)
{
  Display *x = _Connection(info);
  _Property pairs;
  bool read = replyProperty != None &&
              pairs.Read(x, XyX_Window(info->Widget), info->Property, 10000000, true);
  int64_t count = read && pairs.Data ? _XySelectionPairCount(pairs.Format, pairs.Items) : -1;
  int32_t asked = _TargetCount(info);
  auto *returned = (unsigned long *)pairs.Data;
  bool deliver = true;
  for (int32_t i = 0; i < asked; i++) {
    unsigned long property = info->PairProperties[i];
    bool ok = i < count && returned[2 * i] != None && returned[2 * i + 1] == property &&
              property != None;
    if (!ok) {
      if (deliver)
        _Fail(info, i, None);
      continue;
    }
    if (_HandleNormal(info, i, property, deliver))
      deliver = false;
  }
}

void _EH_SelectionReply(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  auto *info = (XySelectionCallbackInfo *)closure;
  if (!_Matches(info, event))
    return;
  _CancelTimeOut(info);
  _SetWaiting(info, nullptr, false);
  unsigned long property = event->Transfer.Property;
  if (_IsMultiple(info)) {
    _HandleMultipleReply(info, property);
    _FreeInfo(info);
  } else if (property == None) {
    _Fail(info, 0, None);
    _FreeInfo(info);
  } else if (_HandleNormal(info, 0, property, true)) {
    _FreeInfo(info);
  }
}

bool _IsNewValue(XySelectionCallbackInfo *info, const XyEvent *event)
{
  return event->Type == PropertyNotify && event->Property.State == PropertyNewValue &&
         event->Property.Atom == info->Property &&
         event->Property.Window == XyX_Window(info->Widget);
}

void _EH_GetIncrement(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  auto *info = (XySelectionCallbackInfo *)closure;
  if (!_IsNewValue(info, event))
    return;
  _Property chunk;
  if (!chunk.Read(_Connection(info), XyX_Window(info->Widget), info->Property, 10000000, true) ||
      chunk.Type == None)
    return;
  _CancelTimeOut(info);
  info->Type = chunk.Type;
  info->Format = chunk.Format;
  if (chunk.Items > 0) {
    XySelectionIncoming in = {info->Value, info->Bytes, info->Offset};
    bool appended = _XySelectionIncomingAppend(&in, chunk.Data, chunk.Items, chunk.Format);
    info->Value = in.Value;
    info->Bytes = in.Bytes;
    info->Offset = in.Offset;
    if (!appended) {
      // A chunk of no known format, or a value past the ceiling: the
      // transfer fails; the owner's own time-out ends its side.
      _Fail(info, 0, None);
      _FreeInfo(info);
      return;
    }
    _StartTimeOut(info);
    return;
  }
  size_t itemSize = _XySelectionItemSize(info->Format);
  uint8_t *value = info->Value ? info->Value : (uint8_t *)malloc(1);
  info->Value = nullptr;
  unsigned long type = info->Type;
  uint64_t length = itemSize ? info->Offset / itemSize : 0;
  int32_t format = itemSize ? info->Format : 8;
  info->Current = 0;
  info->Callbacks[0](info->Widget, info->Closures[0], &info->Context->Selection, &type, value,
                     &length, &format);
  _FreeInfo(info);
}

void _TH_ReqTimedOut(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *info = (XySelectionCallbackInfo *)closure;
  info->TimeOut = 0;
  if (_IsMultiple(info)) {
    _Property pairs;
    pairs.Read(_Connection(info), XyX_Window(info->Widget), info->Property, 1000000, true);
  }
  for (int32_t i = 0; i < _TargetCount(info); i++)
    _Fail(info, i, XYSELECTION_TIMEOUT_TYPE);
  // Whatever still comes is absorbed.
  _SetWaiting(info, _ReqCleanup, info->Waiting == _EH_GetIncrement);
}

void _ReqCleanup(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  auto *info = (XySelectionCallbackInfo *)closure;
  Display *x = _Connection(info);
  unsigned long window = XyX_Window(info->Widget);
  if (_Matches(info, event)) {
    unsigned long property = event->Transfer.Property;
    if (property != None) {
      _Property reply;
      if (reply.Read(x, window, property, 1, false) &&
          reply.Type == info->Context->PropList->IncrAtom) {
        // The late value comes in chunks: take them to the end, so that the
        // owner's transfer finishes too.
        _SetWaiting(info, _ReqCleanup, true);
        _DeleteProperty(x, window, property);
        return;
      }
      _DeleteProperty(x, window, property);
    }
    _FreeInfo(info);
    return;
  }
  if (!_IsNewValue(info, event))
    return;
  _Property chunk;
  if (chunk.Read(x, window, info->Property, 1000000, true) && chunk.Items == 0)
    _FreeInfo(info);
}

// A requestor without a window gets the failure at once.
bool _Windowless(XyWidget *widget, XySelectionCallbackProc callback, void **closures,
                 int32_t count, unsigned long selection)
{
  if (XyX_Window(widget))
    return false;
  for (int32_t i = 0; i < count; i++) {
    unsigned long type = None, sel = selection;
    uint64_t length = 0;
    int32_t format = 8;
    callback(widget, closures ? closures[i] : nullptr, &sel, &type, nullptr, &length, &format);
  }
  return true;
}

bool _IsLocal(XySelectionContext *context)
{
  return context->Owner && !(context->Flags & XYSELECTION_DISOWNED);
}

} // namespace

int _DoLocalTransfer(XySelectionContext *context, unsigned long selection, unsigned long target,
                     XyWidget *requestor, XySelectionCallbackProc callback, void *closure,
                     unsigned long)
{
  _XySelectionTrace("_DoLocalTransfer", __LINE__, YCodeGreen, "Non-incremental");
  unsigned long type = None, asked = target;
  void *value = nullptr;
  uint64_t length = 0;
  int32_t format = 8;
  XyWidget *owner = context->Owner;
  bool converted = context->Convert &&
                   context->Convert(owner, &selection, &asked, &type, &value, &length, &format);
  size_t itemSize = _XySelectionItemSize(format);
  if (converted && !itemSize) {
    if (context->Done)
      context->Done(owner, &selection, &asked);
    else
      free(value);
    converted = false;
  }
  if (!converted) {
    _XySelectionTrace("_DoLocalTransfer", __LINE__, YCodeYellow, "None");
    type = None;
    length = 0;
    format = 8;
    callback(requestor, closure, &selection, &type, nullptr, &length, &format);
    return -10;
  }
  _XySelectionTrace("_DoLocalTransfer", __LINE__, YCodeGreen, "GREEN");
  // A value the owner keeps (it has a done procedure) is copied.
  void *given = context->Done && value ? _CopyValue(value, length * itemSize) : value;
  if (!given)
    given = malloc(1);
  callback(requestor, closure, &selection, &type, given, &length, &format);
  if (context->Done)
    context->Done(owner, &selection, &asked);
  return 0;
}

void _XySelectionRequestorDestroyed(XyWidget *, void *closure, void *)
{
  auto *info = (XySelectionCallbackInfo *)closure;
  if (std::find(_XySelectionInfos.begin(), _XySelectionInfos.end(), info) ==
      _XySelectionInfos.end())
    return;
  _FreeInfo(info, true);
}

namespace {

// Asks the X server for one target, or for several through MULTIPLE: a
// fresh transfer property of the requestor's window (and one per target,
// named in the pairs written into it), the request's record, its time-out
// and the handler waiting for the reply.
void _AskServer(XyWidget *widget, XySelectionContext *context, XySelectionCallbackProc callback,
                void **closures, const unsigned long *targets, int32_t count, bool multiple,
                uint64_t time)
{
  XyDisplay *display = widget->Display;
  Display *x = display->XDisplay;
  unsigned long window = XyX_Window(widget);
  unsigned long property = _GetSelectionProperty(display);
  XDeleteProperty(x, window, property);
  XySelectionCallbackInfo *info =
      _MakeInfo(widget, context, callback, closures, targets, count, multiple, time, property);
  if (!info) {
    _FreeSelectionProperty(display, property);
    return;
  }
  if (multiple) {
    std::vector<long> pairs(2 * (size_t)count);
    for (int32_t i = count - 1; i >= 0; i--) {
      info->PairProperties[i] = _GetSelectionProperty(display);
      XDeleteProperty(x, window, info->PairProperties[i]);
      pairs[2 * i] = (long)targets[i];
      pairs[2 * i + 1] = (long)info->PairProperties[i];
    }
    XChangeProperty(x, window, property, property, 32, PropModeReplace,
                    (const unsigned char *)pairs.data(), 2 * count);
  }
  _StartTimeOut(info);
  _SetWaiting(info, _EH_SelectionReply, false);
  XConvertSelection(x, context->Selection, info->Targets[0], property, window, time);
}

} // namespace

void XyX_GetSelectionValue(XyWidget *widget, unsigned long selection, unsigned long target,
                           XySelectionCallbackProc callback, void *closure, uint64_t time)
{
  if (!widget || !callback || !widget->Display || !widget->Display->XDisplay)
    return;
  _XyWidgetLock lock(widget);
  _XySelectionTrace("XyX_GetSelectionValue", __LINE__, YCodeGreen, "GetSel");
  XySelectionContext *context = _XySelectionContextFind(widget->Display, selection);
  if (!context)
    return;
  if (_IsLocal(context)) {
    context->RefCount++;
    _DoLocalTransfer(context, selection, target, widget, callback, closure, None);
    _XySelectionContextRelease(context);
  } else if (!_Windowless(widget, callback, &closure, 1, selection)) {
    _AskServer(widget, context, callback, &closure, &target, 1, false, time);
  }
  _XySelectionTrace("XyX_GetSelectionValue", __LINE__, YCodeGreen, "GREEN");
}

void XyX_GetSelectionValues(XyWidget *widget, unsigned long selection,
                            const unsigned long *targets, int32_t count,
                            XySelectionCallbackProc callback, void **closures, uint64_t time,
                            uint8_t stopAtFirst)
{
  if (!widget || !callback || !targets || count <= 0 || !widget->Display ||
      !widget->Display->XDisplay)
    return;
  _XyWidgetLock lock(widget);
  XySelectionContext *context = _XySelectionContextFind(widget->Display, selection);
  if (!context)
    return;
  if (_IsLocal(context)) {
    context->RefCount++;
    for (int32_t i = 0; i < count; i++) {
      int result = _DoLocalTransfer(context, selection, targets[i], widget, callback,
                                    closures ? closures[i] : nullptr, None);
      _XySelectionTrace("XyX_GetSelectionValues", __LINE__, YCodeGreen,
                        "Same app  PCount %d  Result %d", count, result);
      if (stopAtFirst && result == 0)
        break;
    }
    _XySelectionContextRelease(context);
    return;
  }
  if (_Windowless(widget, callback, closures, count, selection))
    return;
  _XySelectionTrace("XyX_GetSelectionValues", __LINE__, YCodeGreen, "Different app");
  _AskServer(widget, context, callback, closures, targets, count, true, time);
}
