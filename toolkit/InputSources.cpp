// Input sources of an application: descriptors with a condition and the
// procedure to call when one is ready, and the descriptor masks they make.
// The event loop waits only on the X connection, so nothing calls them;
// Xlib's internal connections are registered here all the same.
#include <stdio.h>
#include <sys/select.h>

#include <algorithm>

#include "Private.h"

namespace {

// The table is indexed by descriptor, and a slot heads a chain of the sources on it. Fetch it
// afresh after growth, since realloc may move it.
XyInputSource **_Table(XyApp *app)
{
  return (XyInputSource **)app->InputSources;
}

// The masks of the conditions, in the order read, write, exception.
fd_set *_Mask(XyApp *app, int i)
{
  // Index i goes with condition bit 1 << i: 1 is read, 2 write, 4 exception.
  return i == 0 ? &app->InputRead : i == 1 ? &app->InputWrite : &app->InputExcept;
}

} // namespace

XyInputSource *XyApp_AddInput(XyApp *app, int32_t descriptor, uint64_t condition,
                              XyInputProc proc, void *closure)
{
  if (!app)
    return nullptr;
  // The masks are fd_sets: a descriptor they cannot hold is refused.
  if (descriptor < 0 || descriptor >= FD_SETSIZE) {
    const char *params[] = {nullptr};
    // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 12 with its
    // terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", descriptor);
    params[0] = text;
    XyApp_Message(app, XY_MESSAGE_ERROR, "invalidParameter", "xtAddInput", "XyApp_AddInput",
                  "Event", __LINE__, "invalid descriptor %s passed to XyApp_AddInput", params, 1);
    return nullptr;
  }
  // Valid conditions run from 1 to 7; 5 asks for read and exception, while 8 has a bit outside the
  // three.
  if (condition == 0 || condition & ~(uint64_t)7)
    XyApp_Message(app, XY_MESSAGE_ERROR, "invalidParameter", "xtAddInput", "XyApp_AddInput",
                  "Event", __LINE__, "invalid condition passed to XyApp_AddInput", nullptr, 0);
  XyAppLock(app);
  if (descriptor >= app->InputSources_Count) {
    int32_t count = descriptor + 1;
    if (count > app->InputSources_CountAllocated) {
      auto *grown = (XyInputSource **)realloc(app->InputSources, (size_t)count * sizeof(void *));
      if (!grown) {
        XyAppUnlock(app);
        _XyAllocError("input table");
        return nullptr;
      }
      app->InputSources = grown;
      app->InputSources_CountAllocated = count;
    }
    // realloc leaves new slots undefined, and chains must end in null. Going from 4 slots to
    // descriptor 9 clears slots 4 to 9.
    std::fill(_Table(app) + app->InputSources_Count, _Table(app) + count, nullptr);
    app->InputSources_Count = count;
  }
  auto *source = (XyInputSource *)calloc(1, sizeof(XyInputSource));
  if (!source) {
    XyAppUnlock(app);
    _XyAllocError("input source");
    return nullptr;
  }
  *source = {proc, closure, _Table(app)[descriptor], nullptr, app, descriptor, condition};
  // The new source goes to the front; its Next already holds the former head.
  _Table(app)[descriptor] = source;
  XyProcessLock();
  for (int i = 0; i < 3; i++)
    if (condition & (1u << i))
      FD_SET(descriptor, _Mask(app, i));
  // One above the highest descriptor, the form select expects.
  app->InputMaxFd = std::max(app->InputMaxFd, descriptor + 1);
  app->InputSourcesChanged = 1;
  XyProcessUnlock();
  XyAppUnlock(app);
  return source;
}

void Xy_RemoveInput(XyInputSource *source)
{
  if (!source || !source->App)
    return;
  XyApp *app = source->App;
  XyAppLock(app);
  // The source must leave the pending list as well as the table, or that list would keep a freed
  // pointer. Walking the links themselves makes the head no special case.
  for (auto **at = (XyInputSource **)&app->InputPending; *at; at = &(*at)->NextPending)
    if (*at == source) {
      *at = source->NextPending;
      break;
    }
  int32_t fd = source->Descriptor;
  XyInputSource **at = fd >= 0 && fd < app->InputSources_Count ? &_Table(app)[fd] : nullptr;
  while (at && *at && *at != source)
    at = &(*at)->Next;
  if (!at || !*at) {
    XyAppUnlock(app);
    XyApp_Message(app, XY_MESSAGE_WARNING, "invalidProcedure", "inputHandler", "Xy_RemoveInput",
                  "Event", __LINE__, "Xy_RemoveInput: Input handler not found", nullptr, 0);
    return;
  }
  *at = source->Next;
  // Gathers what the remaining sources still need. If a read source stays and a read-and-write one
  // goes, 3 & ~1 = 2, so only the write bit is cleared.
  uint64_t left = 0;
  for (XyInputSource *s = _Table(app)[fd]; s; s = s->Next)
    left |= s->Condition;
  XyProcessLock();
  for (int i = 0; i < 3; i++)
    if (source->Condition & ~left & (1u << i))
      FD_CLR(fd, _Mask(app, i));
  app->InputSourcesChanged = 1;
  XyProcessUnlock();
  free(source);
  XyAppUnlock(app);
}

// Frees all sources and the table without taking the lock; source pointers held elsewhere are
// invalid afterwards.
void _Xy_RemoveAllInputs(XyApp *app)
{
  if (!app)
    return;
  for (int32_t fd = 0; fd < app->InputSources_Count; fd++)
    for (XyInputSource *s = _Table(app)[fd], *next; s; s = next) {
      next = s->Next;
      free(s);
    }
  free(app->InputSources);
  app->InputSources = nullptr;
  app->InputSources_Count = app->InputSources_CountAllocated = 0;
  // The pending list links the same sources just freed, so dropping its head is enough.
  app->InputPending = nullptr;
}
