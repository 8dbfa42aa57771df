// The shared machinery of selections: one context per display and
// selection, the pool of transfer properties, protected sections around
// requests that name another client's window, watching a requestor's window,
// and the front operations of the text widgets.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <stdio.h>

#include <algorithm>

#include "ycore/Log.h"
#include "../Private.h"
#include "../SelectionPrivate.h"

// Requests and callback records of every display share these two lists. _XyX_SelectionFree picks
// out those of one display through their Context, so an entry's context must live as long as the
// entry.
std::vector<XySelectionRequest *> _XySelectionRequests;
std::vector<XySelectionCallbackInfo *> _XySelectionInfos;

namespace {
// Every context, so that a display's are freed with it.
std::vector<XySelectionContext *> _Contexts;
} // namespace

// Xlib's resource header would clash with the toolkit's own resource names.
extern "C" XrmQuark XrmUniqueQuark(void);

namespace {

// Context keys: selection contexts, property lists, watch counts of
// foreign requestor windows.
XContext _ContextKey, _PropListKey, _WatchKey;

void _Keys()
{
  // Zero means the keys haven't been made. One set serves all displays, since Xlib's context
  // lookup also goes by display. This must run before the first lookup or save.
  if (!_ContextKey) {
    _ContextKey = (XContext)XrmUniqueQuark();
    _PropListKey = (XContext)XrmUniqueQuark();
    _WatchKey = (XContext)XrmUniqueQuark();
  }
}

template <typename T> T *_Find(Display *x, XID id, XContext key)
{
  XPointer found = nullptr;
  // XFindContext returns 0 on success. A missing entry gives null, which callers that store a
  // count in the pointer read as 0.
  return XFindContext(x, id, key, &found) == 0 ? (T *)found : nullptr;
}

// The protected section: the handler it replaced, its first serial, its
// window, its depth, and the serials of the errors it swallowed.
struct _Protection {
  // Put back when the outermost section ends.
  XErrorHandler Previous = nullptr;
  Display *Connection = nullptr;
  uint64_t First = 0;
  unsigned long Window = 0;
  // Sections may nest: the handler is installed when this leaves 0 and removed when it returns to
  // 0.
  int Depth = 0;
  // Serials are kept instead of a flag, so that nested sections can tell which errors are their
  // own.
  std::vector<uint64_t> Errors;
} _Protected;

int _LocalErrorHandler(Display *x, XErrorEvent *error)
{
  // Any request of the section that names a peer's resources may fail: a
  // window that went away, an atom or a property the peer made up. Such an
  // error ends that one transfer; others go to the handler before.
  if (x == _Protected.Connection && error->serial >= _Protected.First) {
    _Protected.Errors.push_back(error->serial);
    return 0;
  }
  return _Protected.Previous ? _Protected.Previous(x, error) : 0;
}

} // namespace

// Frees the record with its arrays, which must all come from the malloc family; members still null
// are fine. The record isn't taken out of _XySelectionInfos here.
void _XySelectionInfoDelete(XySelectionCallbackInfo *info)
{
  free(info->Callbacks);
  free(info->Closures);
  free(info->Targets);
  free(info->PairProperties);
  free(info->Value);
  free(info);
}

// First is the serial of the next request, so the section covers what is sent after this point. If
// that serial is 120, an error for request 119 still goes to the previous handler and one for 120
// is recorded.
XySelectionProtect::XySelectionProtect(struct _XDisplay *connection, unsigned long window)
    : Connection(connection), First(NextRequest(connection))
{
  if (_Protected.Depth++ == 0) {
    _Protected.Previous = XSetErrorHandler(_LocalErrorHandler);
    _Protected.Connection = connection;
    _Protected.First = First;
    _Protected.Window = window;
    _Protected.Errors.clear();
  }
}

bool XySelectionProtect::End()
{
  if (Ended)
    return true;
  Ended = true;
  // Errors arrive asynchronously. The round trip brings in those of the section's requests while
  // the handler is still installed.
  XSync(Connection, False);
  // Each section counts errors from its own First on. With an outer First of 100 and an inner one
  // of 140, an error at 120 fails the outer section alone, and one at 150 fails both.
  bool failed = std::any_of(_Protected.Errors.begin(), _Protected.Errors.end(),
                            [&](uint64_t serial) { return serial >= First; });
  if (--_Protected.Depth == 0) {
    XSetErrorHandler(_Protected.Previous);
    _Protected = {};
  }
  return !failed;
}

// Falls back to 5000 when there is no widget or it has no application.
int32_t _XySelectionTimeout(XyWidget *widget)
{
  return widget && widget->App ? (int32_t)widget->App->SelectionTimeout : 5000;
}

uint64_t _XyX_SelectionChunkLimit(struct _XDisplay *connection)
{
  // Gives 0 when the server lacks big requests; the ordinary limit is used then.
  long size = XExtendedMaxRequestSize(connection);
  if (size <= 0)
    size = XMaxRequestSize(connection);
  // Xlib counts request sizes in units of four bytes. A limit of 65536 units or more gives 65536 *
  // 4 - 100 = 262044 bytes; one of 65535 units gives 262040.
  return (uint64_t)std::min(size, 65536L) * 4 - 100;
}

// Finds the display's property list, or makes it on first use with one free transfer property. The
// list is saved under the root window for this lookup and in display->SelectionPropList for
// _FreeSelectionProperty and _XyX_SelectionFree. Returns null when memory runs out.
XySelectionPropList *_GetPropList(XyDisplay *display)
{
  _Keys();
  Display *x = display->XDisplay;
  unsigned long root = DefaultRootWindow(x);
  if (auto *list = _Find<XySelectionPropList>(x, root, _PropListKey))
    return list;
  static const char *names[] = {"INCR", "MULTIPLE", "TIMESTAMP", "_XT_SELECTION_0"};
  Atom atoms[4] = {};
  // Interns the four names together, which saves a round trip for each.
  XInternAtoms(x, (char **)names, 4, False, atoms);
  auto *list = (XySelectionPropList *)calloc(1, sizeof(XySelectionPropList));
  auto *props = (XySelectionProp *)malloc(sizeof(XySelectionProp));
  // Either allocation may have failed alone; free accepts the null one.
  if (!list || !props) {
    free(list);
    free(props);
    return nullptr;
  }
  *list = {x, atoms[0], atoms[1], atoms[2], 1, props};
  props[0] = {atoms[3], 1};
  XSaveContext(x, root, _PropListKey, (XPointer)list);
  display->SelectionPropList = list;
  return list;
}

// Lends out a transfer property: the first free one, or a new one when all are in use. It stays
// taken until _FreeSelectionProperty gets it back. None means memory ran out.
unsigned long _GetSelectionProperty(XyDisplay *display)
{
  XySelectionPropList *list = _GetPropList(display);
  if (!list)
    return None;
  for (int32_t i = 0; i < list->Count; i++)
    if (list->Props[i].Available) {
      list->Props[i].Available = 0;
      return list->Props[i].Atom;
    }
  // Held in a separate pointer because a failed realloc leaves the old array valid and still in
  // use by the list.
  auto *grown =
      (XySelectionProp *)realloc(list->Props, sizeof(XySelectionProp) * (size_t)(list->Count + 1));
  if (!grown)
    return None;
  list->Props = grown;
  char name[32];
  // The index doubles as the number in the name. With properties 0 and 1 both taken, Count is 2,
  // so _XT_SELECTION_2 is made, stored at index 2 as taken, and Count becomes 3.
  snprintf(name, sizeof name, "_XT_SELECTION_%d", list->Count);
  Atom atom = XInternAtom(list->XDisplay, name, False);
  list->Props[list->Count++] = {atom, 0};
  return atom;
}

void _FreeSelectionProperty(XyDisplay *display, unsigned long property)
{
  if (property == None)
    return;
  // Reads the display's field instead of calling _GetPropList, so that giving a property back
  // doesn't create a list.
  auto *list = display ? (XySelectionPropList *)display->SelectionPropList : nullptr;
  if (!list) {
    XyApp_Message(display ? display->App : nullptr, XY_MESSAGE_ERROR, "noSelectionProperties",
                  "freeError", "_FreeSelectionProperty", "Selection", __LINE__,
                  "internal error: no selection property context for display", nullptr, 0);
    return;
  }
  for (int32_t i = 0; i < list->Count; i++)
    if (list->Props[i].Atom == property) {
      list->Props[i].Available = 1;
      return;
    }
}

// Frees the selection state of one display. The order matters: requests and callback records are
// sorted out through their contexts, so they go before the contexts, and the property list goes
// last. The connection must still be open, as the context entries are looked up by it.
void _XyX_SelectionFree(XyDisplay *display)
{
  if (!display)
    return;
  // Transfers still running when the display closes end without a word.
  auto ofDisplay = [display](XySelectionContext *c) { return c->Display == display; };
  std::erase_if(_XySelectionRequests, [&](XySelectionRequest *request) {
    if (!ofDisplay(request->Context))
      return false;
    // The timer goes first, so that it can't fire for a request that has been freed.
    if (request->TimeOut)
      XyTimer_Remove(request->TimeOut);
    // With a Done procedure set in the context, the value isn't freed here.
    if (!request->Context->Done)
      free(request->Value);
    free(request);
    return true;
  });
  std::erase_if(_XySelectionInfos, [&](XySelectionCallbackInfo *info) {
    if (!ofDisplay(info->Context))
      return false;
    if (info->TimeOut)
      XyTimer_Remove(info->TimeOut);
    _XySelectionInfoDelete(info);
    return true;
  });
  // Walks a copy, because _XySelectionContextFree erases from _Contexts and would invalidate the
  // iteration.
  for (XySelectionContext *context : std::vector<XySelectionContext *>(_Contexts))
    if (ofDisplay(context))
      _XySelectionContextFree(context);
  auto *list = (XySelectionPropList *)display->SelectionPropList;
  if (!list)
    return;
  XDeleteContext(list->XDisplay, DefaultRootWindow(list->XDisplay), _PropListKey);
  free(list->Props);
  free(list);
  display->SelectionPropList = nullptr;
}

namespace {

// Makes a zeroed context and enters it both in Xlib's table, for lookup by selection atom, and in
// _Contexts, for cleanup. PropList may be null if its allocation failed.
XySelectionContext *_NewContext(XyDisplay *display, unsigned long selection)
{
  auto *context = (XySelectionContext *)calloc(1, sizeof(XySelectionContext));
  if (!context)
    return nullptr;
  context->Selection = selection;
  context->Display = display;
  context->PropList = _GetPropList(display);
  XSaveContext(display->XDisplay, selection, _ContextKey, (XPointer)context);
  _Contexts.push_back(context);
  return context;
}

} // namespace

// Creates the context on first use, so null means that memory ran out.
XySelectionContext *_XySelectionContextFind(XyDisplay *display, unsigned long selection)
{
  _Keys();
  if (auto *context = _Find<XySelectionContext>(display->XDisplay, selection, _ContextKey))
    return context;
  return _NewContext(display, selection);
}

// Puts a fresh context in the lookup table while the old one serves the transfers that still refer
// to it. The old one stays in _Contexts and is freed when _XySelectionContextRelease drops its
// last reference.
XySelectionContext *_XySelectionContextReplace(XySelectionContext *old)
{
  old->Flags |= XYSELECTION_FREE_WHEN_DONE;
  // Has to come before the new context is saved under the same key, or it would remove the new
  // entry.
  XDeleteContext(old->Display->XDisplay, old->Selection, _ContextKey);
  return _NewContext(old->Display, old->Selection);
}

void _XySelectionContextFree(XySelectionContext *context)
{
  _XySelectionSetOwner(context, nullptr);
  Display *x = context->Display->XDisplay;
  // A replaced context is no longer the one in the table; without this comparison, freeing it
  // would remove its successor's entry.
  if (_Find<XySelectionContext>(x, context->Selection, _ContextKey) == context)
    XDeleteContext(x, context->Selection, _ContextKey);
  std::erase(_Contexts, context);
  free(context);
}

void _XySelectionContextRelease(XySelectionContext *context)
{
  // Reaching zero frees only a context marked by a replacement; others stay in the table for the
  // next use.
  if (--context->RefCount <= 0 && context->Flags & XYSELECTION_FREE_WHEN_DONE)
    _XySelectionContextFree(context);
}

namespace {

// The widget that receives the requestor window's property events: the
// window's own widget when it belongs to this process, else the owner.
XyWidget *_Watcher(XySelectionRequest *request)
{
  XyDisplay *display = request->Context->Display;
  XyWidget *local = XyX_WindowToWidget(display, request->Requestor);
  return local ? local : request->Context->Owner;
}

} // namespace

// Starts watching the requestor's window for property changes. A window of one of this process's
// widgets takes an ordinary event handler. For another client's window, input is selected once and
// the watches are counted, since several transfers may go to the same window.
void _AddHandler(XySelectionRequest *request, XyEventHandlerProc proc)
{
  XyWidget *widget = _Watcher(request);
  // Remembered so that _RemoveHandler works on the same widget even if the context's owner has
  // changed by then.
  request->Widget = widget;
  if (!widget)
    return;
  if (XyX_Window(widget) == request->Requestor) {
    XyEventHandler_Add(widget, PropertyChangeMask, 0, proc, request);
    return;
  }
  Display *x = request->Context->Display->XDisplay;
  intptr_t count = (intptr_t)_Find<void>(x, request->Requestor, _WatchKey);
  if (count == 0) {
    XyX_DrawableRegister(x, request->Requestor, widget);
    // The window belongs to another client and may be gone already; the section catches the
    // resulting error.
    XySelectionProtect section(x, request->Requestor);
    XSelectInput(x, request->Requestor, PropertyChangeMask);
  }
  // The count itself is stored in place of a pointer. Two transfers to one window take it from 0
  // to 1 to 2; the first removal sets it back to 1, and the second ends the watch.
  XSaveContext(x, request->Requestor, _WatchKey, (XPointer)(intptr_t)(count + 1));
  XyRawEventHandler_Add(widget, PropertyChangeMask, 0, proc, request);
}

// Undoes _AddHandler for one request, and must be given the same proc. A request that found no
// widget to watch with has nothing to undo.
void _RemoveHandler(XySelectionRequest *request, XyEventHandlerProc proc)
{
  XyWidget *widget = request->Widget;
  if (!widget)
    return;
  if (XyX_Window(widget) == request->Requestor) {
    XyEventHandler_Remove(widget, PropertyChangeMask, 0, proc, request);
    return;
  }
  XyRawEventHandler_Remove(widget, PropertyChangeMask, 0, proc, request);
  Display *x = request->Context->Display->XDisplay;
  intptr_t count = (intptr_t)_Find<void>(x, request->Requestor, _WatchKey);
  if (count > 1) {
    XSaveContext(x, request->Requestor, _WatchKey, (XPointer)(intptr_t)(count - 1));
    return;
  }
  // The last watch is gone: the window is unregistered, its events are deselected and the count
  // entry is deleted, so that a later transfer starts again from 0.
  XyX_DrawableUnregister(x, request->Requestor);
  XySelectionProtect section(x, request->Requestor);
  XSelectInput(x, request->Requestor, 0);
  // Ends the section here, so that an error from a window that has vanished is collected before
  // the count entry goes.
  section.End();
  XDeleteContext(x, request->Requestor, _WatchKey);
}

namespace {

unsigned long _SelectionAtom(XyWidget *widget, int32_t kind)
{
  if (kind == XySelectionCLIPBOARD) {
    _XySelectionTrace("Xy_GetSelectionValue", __LINE__, YCodeGreen, "XySelectionCLIPBOARD");
    return widget->Display->Atoms[XYATOM_CLIPBOARD];
  }
  if (kind == XySelectionPRIMARY) {
    _XySelectionTrace("Xy_GetSelectionValue", __LINE__, YCodeGreen, "XySelectionPRIMARY");
    return XA_PRIMARY;
  }
  _XySelectionTrace("Xy_GetSelectionValue", __LINE__, YCodeYellow, "IMPLEMENT ME  %d", kind);
  return None;
}

// The atom of a target kind: None for one that isn't supported here or
// by the display.
unsigned long _TargetAtom(XyWidget *widget, int32_t kind)
{
  if (kind == XySelectionTargetSTRING)
    return XA_STRING;
  if (kind == XySelectionTargetUTF8_STRING)
    return widget->Display->Atoms[XYATOM_UTF8_STRING];
  _XySelectionTrace("Xy_GetSelectionValue", __LINE__, YCodeYellow, "IMPLEMENT ME  %d", kind);
  return None;
}

bool _HasDisplay(XyWidget *widget)
{
  return widget && widget->Display && widget->Display->XDisplay;
}

} // namespace

// Turns the toolkit's selection and target kinds into atoms and passes the request on. The return
// value is 0 on every path, so it doesn't tell whether a request was made. For an unknown kind or
// a widget without a display, the callback isn't called from here.
int Xy_GetSelectionValue(XyWidget *widget, int32_t selection, int32_t target,
                         XySelectionCallbackProc callback, void *closure, uint64_t time)
{
  if (!_HasDisplay(widget))
    return 0;
  unsigned long targetAtom = _TargetAtom(widget, target);
  if (targetAtom == None)
    return 0;
  unsigned long selectionAtom = _SelectionAtom(widget, selection);
  if (selectionAtom != None)
    XyX_GetSelectionValue(widget, selectionAtom, targetAtom, callback, closure, time);
  return 0;
}

int Xy_GetSelectionValues(XyWidget *widget, int32_t selection, const int32_t *targets,
                          int32_t count, XySelectionCallbackProc callback, void **closures,
                          uint64_t time)
{
  if (!_HasDisplay(widget) || !targets)
    return 0;
  std::vector<unsigned long> atoms;
  for (int32_t i = 0; i < count; i++) {
    unsigned long atom = _TargetAtom(widget, targets[i]);
    if (atom != None)
      atoms.push_back(atom);
  }
  // Empty when count is zero or less or when no target kind is known; the selection isn't asked
  // for then.
  if (atoms.empty())
    return 0;
  unsigned long selectionAtom = _SelectionAtom(widget, selection);
  if (selectionAtom != None)
    XyX_GetSelectionValues(widget, selectionAtom, atoms.data(), (int32_t)atoms.size(), callback,
                           closures, time, 1);
  return 0;
}
