// The modal grab list of a display (while a modal popup is up, pointer and
// keyboard events go only to the widgets on it), and the ancestor traces
// the dispatcher and the focus code keep.
#include <stdlib.h>

#include "Private.h"

namespace {

void _Warn(XyWidget *widget, const char *type, const char *text)
{
  // The third letter tells the callers apart: xtAddGrab has 'A' there, xtRemoveGrab 'R'.
  XyApp_Message(widget ? widget->App : nullptr, XY_MESSAGE_WARNING, "grabError", type,
                type[2] == 'A' ? "XyGrab_Add" : "XyGrab_Remove", "Event", __LINE__, text,
                nullptr, 0);
}

} // namespace

void XyGrab_Add(XyWidget *widget, uint8_t exclusive, uint8_t springLoaded)
{
  XyGrabInfo *grabs = _XyGrabsOf(widget);
  if (!grabs)
    return;
  XyAppLock(widget->App);
  if (springLoaded && !exclusive) {
    _Warn(widget, "xtAddGrab", "XyGrab_Add requires exclusive grab if PSpringLoaded is TRUE");
    exclusive = 1;
  }
  auto *entry = (XyGrabEntry *)calloc(1, sizeof(XyGrabEntry));
  if (!entry) {
    XyAppUnlock(widget->App);
    _XyAllocError("grab list entry");
    return;
  }
  *entry = {(XyGrabEntry *)grabs->GrabList, widget,
            (uint8_t)((exclusive ? XYGRAB_EXCLUSIVE : 0) | (springLoaded ? XYGRAB_SPRING_LOADED : 0))};
  grabs->GrabList = entry;
  // Ties the entry to the widget's life: without the callback a destroyed widget would leave a
  // dangling pointer on the list.
  XyAddCallback(widget, XyN(DestroyCallback), _GrabDestroyCallback, nullptr);
  XyAppUnlock(widget->App);
}

void XyGrab_Remove(XyWidget *widget)
{
  XyGrabInfo *grabs = _XyGrabsOf(widget);
  if (!grabs)
    return;
  XyAppLock(widget->App);
  XyGrabEntry *e = (XyGrabEntry *)grabs->GrabList;
  while (e && e->Widget != widget)
    e = e->Next;
  // The search comes first because the loop below pops until it meets e; for an absent widget it
  // would empty the list and run past its end.
  if (!e) {
    _Warn(widget, "xtRemoveGrab", "XyGrab_Remove asked to remove a widget not on the list");
    XyAppUnlock(widget->App);
    return;
  }
  // Entries added after the widget's go with it.
  for (bool done = false; !done;) {
    // The newest entry is at the head: with C, B, A on the list, removing B frees C and B and
    // leaves A.
    XyGrabEntry *top = (XyGrabEntry *)grabs->GrabList;
    grabs->GrabList = top->Next;
    done = top == e;
    XyRemoveCallback(top->Widget, XyN(DestroyCallback), _GrabDestroyCallback, nullptr);
    free(top);
  }
  XyAppUnlock(widget->App);
}

void _GrabDestroyCallback(XyWidget *widget, void *, void *)
{
  XyGrab_Remove(widget);
}

int _Xy_InGrabList(XyWidget *widget, XyGrabEntry *list)
{
  for (XyWidget *w = widget; w; w = w->Parent)
    for (XyGrabEntry *e = list; e; e = e->Next) {
      if (e->Widget == w)
        return 1;
      // An exclusive entry hides the older ones behind it: a widget that sits only under an older
      // entry yields 0.
      if (e->Flags & XYGRAB_EXCLUSIVE)
        break;
    }
  return 0;
}

void _Xy_AncestorListFill(XyWidget ***array, int32_t *capacity, int32_t *depth, XyWidget *widget,
                          XyWidget *stop)
{
  if (!*array) {
    *array = (XyWidget **)malloc(16 * sizeof(XyWidget *));
    *capacity = *array ? 16 : 0;
  }
  int32_t n = 0;
  for (XyWidget *w = widget; w; w = w->Parent) {
    // After a failed first allocation the capacity is 0, so this branch is entered at once and
    // realloc of null tries again; if growing fails, the trace keeps the widgets stored so far.
    if (n == *capacity) {
      auto *grown = (XyWidget **)realloc(*array, (size_t)(*capacity + 16) * sizeof(XyWidget *));
      if (!grown)
        break;
      *array = grown;
      *capacity += 16;
    }
    (*array)[n++] = w;
    // The test follows the store, so the shell or stop widget is the last entry of the trace.
    if (!w->Parent || XyIsShell(w) || w == stop)
      break;
  }
  *depth = n;
}

void _Xy_ClearAncestorCache(XyWidget *widget)
{
  XyGrabInfo *grabs = _XyGrabsOf(widget);
  // Setting the depth to 0 drops the trace but leaves its array allocated.
  if (grabs && grabs->TraceDepth > 0 && grabs->Trace[0] == widget)
    grabs->TraceDepth = 0;
}

void _XyEvents_Free(void)
{
  _XyXEvents_Free();
  XyProcessLock();
  free(WidgetPathTrace);
  WidgetPathTrace = nullptr;
  PathTraceDepth = PathTraceMax = 0;
  free(PseudoTrace);
  PseudoTrace = nullptr;
  PseudoTraceDepth = PseudoTraceMax = 0;
  XyProcessUnlock();
}
