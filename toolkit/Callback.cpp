// Callback lists: a widget field holds one heap block of (procedure,
// closure) entries, null when empty. A block is never changed while it is
// being called: a change during a call builds a new block for the field and
// marks the old one to be freed when the outermost call on it ends.
#include "xy/Callback.h"

#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "xy/Widget.h"

namespace {

// The header comes back zeroed and the entries uninitialised, so the caller must fill the entries
// and set Count itself.
XyCallbackList *_Allocate(size_t entries)
{
  XyCallbackList *list =
      (XyCallbackList *)malloc(sizeof(XyCallbackList) + entries * sizeof(XyCallbackRec));
  if (list)
    *list = {0, 0, 0};
  return list;
}

// A block for `entries` entries that replaces *field, keeping its first
// `keep` entries: the same block resized, or a new one when it is being
// called (the old one then goes when its call ends).
XyCallbackList *_Resize(XyCallbackList **field, size_t entries, size_t keep)
{
  XyCallbackList *old = *field;
  XyCallbackList *list;
  if (!old) {
    list = _Allocate(entries);
  } else if (old->CallState) {
    // _Call is still reading the old block's entries, so that block must keep both its address and
    // its contents; the copy becomes the field's block.
    list = _Allocate(entries);
    if (!list)
      return nullptr;
    memcpy(list->Entries, old->Entries, keep * sizeof(XyCallbackRec));
    old->CallState |= XY_CALLBACKS_FREE_AFTER_CALL;
  } else {
    // When this fails the old block is still valid and still in *field, so a failed resize leaves
    // the list as it was.
    list = (XyCallbackList *)realloc(old, sizeof(XyCallbackList) + entries * sizeof(XyCallbackRec));
  }
  if (!list)
    return nullptr;
  // The end marker that _XyGetCallbackList writes lies outside Count and is not kept by a resize.
  // Count is left alone here: it is 0 in a new block and the old value in a resized one, so
  // callers set it afterwards.
  list->Padded = 0;
  list->CallState = 0;
  *field = list;
  return list;
}

// Drops a block that the caller is about to detach from its field. A block in use is only flagged,
// and the outermost _Call on it does the free.
void _Release(XyCallbackList *list)
{
  if (!list)
    return;
  if (list->CallState)
    list->CallState |= XY_CALLBACKS_FREE_AFTER_CALL;
  else
    free(list);
}

// The array ends at the first entry with a null procedure; a null array counts as 0 entries.
size_t _Count(const XyCallbackRec *callbacks)
{
  size_t n = 0;
  while (callbacks && callbacks[n].Callback)
    n++;
  return n;
}

// Procedure and closure must both match: the same procedure with another closure is a different
// entry.
bool _Listed(const XyCallbackRec *callbacks, const XyCallbackRec &entry)
{
  for (; callbacks && callbacks->Callback; callbacks++)
    if (callbacks->Callback == entry.Callback && callbacks->Closure == entry.Closure)
      return true;
  return false;
}

// The widget's list field of that name, or null when the class has none.
XyCallbackList **_Field(XyWidget *widget, const char *name)
{
  XyCallbackList **field = nullptr;
  XyProcessLock();
  XyCallbackIndex *index = widget && widget->Object.Class
                               ? ((XyWidgetClassRec *)widget->Object.Class)->CallbackIndex
                               : nullptr;
  // Names are compared by address, not by text, so the caller has to pass the very pointer that
  // the class's resources hold. An equal string stored elsewhere is not found.
  for (int64_t i = 0; index && i < index->Count; i++)
    if (index->Resources[i]->Name == name) {
      field = (XyCallbackList **)((char *)widget + index->Resources[i]->Offset);
      break;
    }
  XyProcessUnlock();
  return field;
}

// The parameter count follows the text: 2 for list name and widget name, 1 for the list name
// alone, 0 when no name is passed because the text has no placeholders.
void _NotFound(XyWidget *widget, const char *type, const char *function, const char *text,
               const char *name, bool withWidget)
{
  const char *params[2] = {name, widget && widget->Object.Name ? widget->Object.Name : ""};
  XyApp_Message(widget ? widget->App : nullptr, XY_MESSAGE_WARNING, "InvalidCallbackList", type,
                function, "Callback", __LINE__, text, params, name ? (withWidget ? 2 : 1) : 0);
}

// Leaves in *field the entries that `keep` takes, in order: in the same
// block, or in a new one when the block is being called (the old one then
// goes when its call ends). A list left empty is freed.
template <typename F> void _Keep(XyCallbackList **field, F &&keep)
{
  // *field must not be null here; callers check that first.
  XyCallbackList *old = *field;
  XyCallbackList *list = old->CallState ? _Allocate(old->Count) : old;
  if (!list)
    return;
  uint16_t kept = 0;
  // Compacting in place works because kept never exceeds i, so slot i is tested and read before
  // anything overwrites it. With A, B, C and index 1 dropped, A stays in slot 0, C moves to slot 1
  // and kept ends at 2.
  for (uint16_t i = 0; i < old->Count; i++)
    if (keep(i))
      list->Entries[kept++] = old->Entries[i];
  if (old->CallState)
    old->CallState |= XY_CALLBACKS_FREE_AFTER_CALL;
  list->Count = kept;
  list->Padded = 0;
  list->CallState = 0;
  if (kept == 0) {
    free(list);
    *field = nullptr;
  } else {
    // If shrinking fails, the larger block is still valid and is kept.
    XyCallbackList *shrunk =
        (XyCallbackList *)realloc(list, sizeof(XyCallbackList) + kept * sizeof(XyCallbackRec));
    *field = shrunk ? shrunk : list;
  }
}

// Appends n entries after those in *field.
void _Append(XyCallbackList **field, const XyCallbackRec *entries, size_t n)
{
  // The count is read before the resize, which may move the block. For the same reason the new
  // entries must not lie inside the field's own block.
  size_t count = *field ? (*field)->Count : 0;
  if (XyCallbackList *list = _Resize(field, count + n, count)) {
    memcpy(list->Entries + count, entries, n * sizeof(XyCallbackRec));
    list->Count = (uint16_t)(count + n);
  }
}

// Calls the block as it stood when the call began; a nested call merges its
// state back, the outermost one frees a block replaced during the call.
void _Call(XyWidget *widget, XyCallbackList *list, void *callData, XyCallbackConditionProc condition)
{
  if (!list)
    return;
  // A single entry is called without marking the block, so the callback may resize or free it, for
  // instance by removing itself. Nothing may read the list after the callback returns. The
  // condition's answer is ignored, as no further entry could be stopped.
  if (list->Count == 1) {
    list->Entries[0].Callback(widget, list->Entries[0].Closure, callData);
    if (condition)
      condition(callData);
    return;
  }
  // The earlier state is saved because this call overwrites it. It is 0 for the outermost call and
  // non-zero for a nested one, and it may already carry the free flag.
  uint8_t outer = list->CallState;
  list->CallState = XY_CALLBACKS_CALLING;
  // Changes made by a callback go to another block, so an entry added now waits for the next call
  // and one removed now is still called in this round.
  for (uint16_t i = 0, n = list->Count; i < n; i++) {
    list->Entries[i].Callback(widget, list->Entries[i].Closure, callData);
    if (condition && !condition(callData))
      break;
  }
  // Suppose a callback in a nested call removes an entry: the block gets the free flag, the nested
  // call merges the outer state back and leaves the block alone, and the outermost call, whose
  // saved state is 0, sees the flag and frees it.
  if (outer)
    list->CallState |= outer;
  else if (list->CallState & XY_CALLBACKS_FREE_AFTER_CALL)
    free(list);
  else
    list->CallState = 0;
}

} // namespace

// Adds at the end without looking for duplicates, so a pair added twice is called twice. It takes
// no lock; XyAddCallback holds the app lock around it.
void _XyAddCallback(XyCallbackList **field, XyCallbackProc callback, void *closure)
{
  XyCallbackRec entry = {callback, closure};
  _Append(field, &entry, 1);
}

void _XyAddCallbackOnce(XyCallbackList **field, XyCallbackProc callback, void *closure)
{
  XyCallbackList *list = *field;
  if (!list)
    return;
  for (uint16_t i = 0; i < list->Count; i++)
    if (list->Entries[i].Callback == callback && list->Entries[i].Closure == closure)
      return;
  _XyAddCallback(field, callback, closure);
}

// Removes only the first matching entry: with A, B, A, removing A leaves B, A. Without a match the
// block is not touched.
void _XyRemoveCallback(XyCallbackList **field, XyCallbackProc callback, void *closure)
{
  XyCallbackList *list = *field;
  if (!list)
    return;
  uint16_t at = 0;
  while (at < list->Count &&
         !(list->Entries[at].Callback == callback && list->Entries[at].Closure == closure))
    at++;
  if (at < list->Count)
    _Keep(field, [at](uint16_t i) { return i != at; });
}

void _XyRemoveAllCallbacks(XyCallbackList **field)
{
  _Release(*field);
  *field = nullptr;
}

// The new block belongs to the caller and is not tied to a field yet. A null or empty array gives
// null, the form an empty list has in a field.
XyCallbackList *_XyCompileCallbackList(const XyCallbackRec *callbacks)
{
  size_t n = _Count(callbacks);
  if (n == 0)
    return nullptr;
  XyCallbackList *list = _Allocate(n);
  if (!list)
    return nullptr;
  memcpy(list->Entries, callbacks, n * sizeof(XyCallbackRec));
  list->Count = (uint16_t)n;
  return list;
}

// Gives the list as an array ended by a null entry. The result points into the field's block, so
// it holds only until the list next changes. All empty lists share one static array, which callers
// must not write to.
XyCallbackRec *_XyGetCallbackList(XyCallbackList **field)
{
  static XyCallbackRec empty[1] = {{nullptr, nullptr}};
  XyCallbackList *list = *field;
  if (!list)
    return empty;
  if (list->Padded)
    return list->Entries;
  uint16_t count = list->Count;
  // With two entries the block is resized for three and Entries[2] becomes the end marker, while
  // Count stays 2 so that _Call never reaches the marker.
  list = _Resize(field, count + 1, count);
  if (!list)
    return empty;
  // A new block made during a call starts with Count 0, so the count has to be written again.
  list->Count = count;
  list->Entries[count] = {nullptr, nullptr};
  list->Padded = 1;
  return list->Entries;
}

void _XyPeekCallback(XyWidget *, XyCallbackList *list, XyCallbackProc *callback, void **closure)
{
  if (!list || list->Count == 0) {
    *callback = nullptr;
    *closure = nullptr;
    return;
  }
  *callback = list->Entries[0].Callback;
  *closure = list->Entries[0].Closure;
}

void XyCallCallbackList(XyWidget *widget, XyCallbackList *list, void *callData)
{
  // The app is kept in a local so that the unlock does not read the widget, which a callback may
  // have destroyed. Without a widget, or with _XyProcessLock unset, both lock calls get null.
  XyApp *app = _XyProcessLock && widget ? widget->App : nullptr;
  XyAppLock(app);
  _Call(widget, list, callData, nullptr);
  XyAppUnlock(app);
}

// Works like XyCallCallbackList, but asks the condition after each callback, with the same call
// data, and stops at the first zero answer.
void _XyCallConditionalCallbackList(XyWidget *widget, XyCallbackList *list, void *callData,
                                    XyCallbackConditionProc condition)
{
  XyApp *app = _XyProcessLock && widget ? widget->App : nullptr;
  XyAppLock(app);
  _Call(widget, list, callData, condition);
  XyAppUnlock(app);
}

void XyAddCallback(XyWidget *widget, const char *name, XyCallbackProc callback, void *closure)
{
  XyApp *app = widget ? widget->App : nullptr;
  XyAppLock(app);
  if (XyCallbackList **field = _Field(widget, name))
    _XyAddCallback(field, callback, closure);
  else
    _NotFound(widget, "xyAddCallback", "XyAddCallback",
              "Can not find callback list %s on Widget '%s'", name, true);
  XyAppUnlock(app);
}

void XyAddCallbacks(XyWidget *widget, const char *name, const XyCallbackRec *callbacks)
{
  XyApp *app = widget ? widget->App : nullptr;
  XyAppLock(app);
  if (XyCallbackList **field = _Field(widget, name)) {
    // An array without entries leaves the field untouched; otherwise all entries go in with one
    // resize, in array order.
    if (size_t n = _Count(callbacks))
      _Append(field, callbacks, n);
  } else {
    _NotFound(widget, "XyAddCallbacks", "XyAddCallbacks",
              "Cannot find callback list %s on Widget '%s'", name, true);
  }
  XyAppUnlock(app);
}

void XyRemoveCallback(XyWidget *widget, const char *name, XyCallbackProc callback, void *closure)
{
  XyApp *app = widget ? widget->App : nullptr;
  XyAppLock(app);
  if (XyCallbackList **field = _Field(widget, name))
    _XyRemoveCallback(field, callback, closure);
  else
    _NotFound(widget, "XyRemoveCallback", "XyRemoveCallback",
              "Cannot find callback list %s on Widget '%s'", name, true);
  XyAppUnlock(app);
}

// Unlike XyRemoveCallback, this removes every entry that matches any pair in the array, duplicates
// included. A null array removes nothing.
void XyRemoveCallbacks(XyWidget *widget, const char *name, const XyCallbackRec *callbacks)
{
  XyApp *app = widget ? widget->App : nullptr;
  XyAppLock(app);
  XyCallbackList **field = _Field(widget, name);
  if (!field) {
    _NotFound(widget, "XyRemoveCallbacks", "XyRemoveCallbacks",
              "Cannot find callback list in XyRemoveCallbacks", nullptr, false);
  } else if (XyCallbackList *old = *field) {
    _Keep(field, [&](uint16_t i) { return !_Listed(callbacks, old->Entries[i]); });
  }
  XyAppUnlock(app);
}

void XyRemoveAllCallbacks(XyWidget *widget, const char *name)
{
  XyApp *app = widget ? widget->App : nullptr;
  XyAppLock(app);
  if (XyCallbackList **field = _Field(widget, name))
    _XyRemoveAllCallbacks(field);
  else
    _NotFound(widget, "XyRemoveAllCallbacks", "XyRemoveAllCallbacks",
              "Cannot find callback list in XyRemoveAllCallbacks", nullptr, false);
  XyAppUnlock(app);
}

// The field is read once, before the first callback runs, so a block put there during the call is
// not picked up.
void XtCallCallbacks(XyWidget *widget, const char *name, void *callData)
{
  XyApp *app = widget ? widget->App : nullptr;
  XyAppLock(app);
  if (XyCallbackList **field = _Field(widget, name))
    _Call(widget, *field, callData, nullptr);
  else
    _NotFound(widget, "XtCallCallbacks", "XtCallCallbacks", "Cannot find callback list %s", name,
              false);
  XyAppUnlock(app);
}

// Returns 0 when the class has no such list, 1 when the list is empty and 2 when it has entries.
int32_t XyHasCallbacks(XyWidget *widget, const char *name)
{
  XyApp *app = widget ? widget->App : nullptr;
  XyAppLock(app);
  XyCallbackList **field = _Field(widget, name);
  int32_t result = !field ? 0 : *field && (*field)->Count ? 2 : 1;
  XyAppUnlock(app);
  return result;
}

// HOME when it is set, else the home directory of the real user's password
// entry; "" when neither gives one.
const char *XyHomeDir(void)
{
  // The answer is kept for the life of the process, so later changes to HOME have no effect.
  // Callers get the shared string and must not free it.
  static char *home = nullptr;
  XyProcessLock();
  if (!home) {
    std::string dir;
    // An empty HOME counts as unset.
    if (const char *env = getenv("HOME"); env && *env) {
      dir = env;
    } else {
      // The strings of the password entry lie in this local buffer, so the directory is copied
      // into dir before the buffer goes away.
      struct passwd entry, *found = nullptr;
      char buffer[2048];
      if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
          found->pw_dir)
        dir = found->pw_dir;
    }
    // If this copy fails, home stays null, the caller gets "" and the next call tries again.
    home = strdup(dir.c_str());
  }
  XyProcessUnlock();
  return home ? home : "";
}
