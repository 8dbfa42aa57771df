// The toolkit application: creating and freeing it (deferred while an event
// is dispatched), its displays with their deferred closing, the registry of
// its actions, and the allocation-failure report.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "Private.h"
#include "FontPrivate.h"

// Creates and tears down applications and their displays, and keeps each application's action
// tables. Freeing runs in two stages: _AppDestroy empties the record, then _AppRelease unlinks and
// frees it. While DispatchLevel is not zero neither an application nor a display is torn down;
// applications wait in _DestroyQueue for _XyApps_Free, displays in DisplaysToClose for
// _XyApp_CloseMarkedDisplays. An application is listed both in Xy_Apps and in _Xy_Process.Apps,
// and the two lists must be kept in step. The process lock guards the shared queue, the
// application lock the per-application lists.
XyProcessRec _Xy_Process = {};
XyDisplay **Xy_Displays = nullptr;
int64_t Xy_Displays_Count = 0;
XyApp **Xy_Apps = nullptr;
XyApp *Xy_App = nullptr;
uint8_t Xy_GUIFreeOnExit = 0;
int64_t Xy_Apps_Count = 0;
int32_t Xy_Verbosity = 0;

namespace {

// Applications freed during dispatch, destroyed when it has unwound.
XyApp **_DestroyQueue = nullptr;
int32_t _DestroyQueue_Count = 0;

void _FreeActionLists(XyApp *app)
{
  _XyFreeActions(app->ActionLists);
  app->ActionLists = nullptr;
}

// Ends the connection and what depends on it but leaves the record allocated, so _DisplayFree has
// to follow. Callbacks, cached resources and fonts go first because XDisplay is null afterwards.
void _DisplayClose(XyDisplay *display)
{
  XyApp *app = display->App;
  _XyRemoveAllCallbacks(&display->DisplayCallbacks);
  if (app && YLst_PointerRemoveA((void ***)&app->Displays, &app->Displays_Count,
                                 &app->Displays_CountAllocated, display) >= 0 &&
      display->XDisplay) {
    int fd = _XyX_ConnectionNumber(display->XDisplay);
    XyProcessLock();
    if (fd + 1 == app->InputMaxFd)
      app->InputMaxFd = fd;
    else
      FD_CLR(fd, &app->InputRead);
    app->InputSourcesChanged = 1;
    XyProcessUnlock();
  }
  // Cached results of the display (cursors) go while it is still open.
  _XyCacheFlushTag(app, 0);
  // X core fonts give up their font sets while the connection is open.
  _XyX_FontsDisplayClose(display);
  free(display->Language);
  display->Language = nullptr;
  _XyX_DisplayRelease(display);
  XyProcessLock();
  _XyX_CloseDisplay(display->XDisplay);
  display->XDisplay = nullptr;
  XyProcessUnlock();
}

// Frees the record, unless XYDISPLAY_CLOSING is set: then the display still waits in
// DisplaysToClose and the call does nothing. XyApp_CloseDisplays relies on this when it calls here
// right after marking a display.
void _DisplayFree(XyDisplay *display)
{
  if (display->Flags & XYDISPLAY_CLOSING)
    return;
  for (YObject *&reference : display->References) {
    if (reference)
      _Y_Delete(reference);
    reference = nullptr;
  }
  if (display->ReferenceBlock) {
    if (*display->ReferenceBlock)
      _Y_Delete(*display->ReferenceBlock);
    free(display->ReferenceBlock);
  }
  YLst_PointerRemove((void ***)&Xy_Displays, &Xy_Displays_Count, display);
  free(display);
}

// Both callers hold the process lock and have seen DispatchLevel at 0, so XyApp_CloseDisplays
// closes displays here instead of marking them. _DisplayClose takes the process lock again, so
// that lock has to nest. The record stays allocated, because _AppRelease still reads it.
void _AppDestroy(XyApp *app)
{
  XyApp_CloseDisplays(app);
  _Xy_RemoveAllInputs(app);
  _XyConverterTable_Free((XyConverterTable)app->ConverterTable);
  app->ConverterTable = nullptr;
  _XyCacheFlushTag(app, 0);
  _FreeActionLists(app);
  _XyDoFreeBindings(app);
  free(app->DestroyList);
  app->DestroyList = nullptr;
  app->DestroyCount = app->DestroyCountAllocated = 0;
  // The process record must not keep a default application that is about to be freed.
  if (_Xy_Process.DefaultApp == app)
    _Xy_Process.DefaultApp = nullptr;
  free(app->Shells);
  app->Shells = nullptr;
  app->Shells_Count = app->Shells_CountAllocated = 0;
}

// What follows destroying: the record leaves the lists and is freed; the
// last application shuts the toolkit down.
void _AppRelease(XyApp *app)
{
  if (app->DeferredWidgets_Count > 0) {
    printf("%s() %s:%d  %sDeferred Widgets still registered%s  %lld\n", "XyApp_Free", "Create",
           __LINE__, YCodeGreen, YCodeNormal, (long long)app->DeferredWidgets_Count);
    fflush(stdout);
  }
  free(app->DeferredWidgets);
  app->DeferredWidgets = nullptr;
  app->DeferredWidgets_Count = app->DeferredWidgets_CountAllocated = 0;
  // The hook runs while the application is still listed and named, but its displays, inputs and
  // actions are already gone.
  if (app->ExitHook)
    app->ExitHook(app);
  XyProcessLock();
  YLst_PointerRemove((void ***)&Xy_Apps, &Xy_Apps_Count, app);
  YLst_PointerRemove((void ***)&_Xy_Process.Apps, &_Xy_Process.Apps_Count, app);
  // Decided under the lock and kept in a local, since Xy_Free may run only after the record itself
  // has been freed.
  bool last = Xy_Apps_Count == 0;
  XyProcessUnlock();
  if (app->FreeLock)
    app->FreeLock(app);
  free(app->Name);
  free(app);
  if (last)
    Xy_Free();
}

} // namespace

XyApp *XyApp_New(const char *name)
{
  Xy_Init();
  XyApp *app = (XyApp *)calloc(1, sizeof(XyApp));
  if (!app)
    return nullptr;
  app->Name = name ? strdup(name) : nullptr;
  app->Flags = XYAPP_RUNNING;
  app->SelectionTimeout = 5000;
  if (_XyInitAppLock) {
    _XyInitAppLock(app);
    XyAppLock(app);
  }
  XyProcessLock();
  FD_ZERO(&app->InputRead);
  FD_ZERO(&app->InputWrite);
  FD_ZERO(&app->InputExcept);
  app->InputMaxFd = 0;
  app->InputSourcesChanged = 1;
  app->Process = &_Xy_Process;
  YLst_PointerAdd((void ***)&_Xy_Process.Apps, &_Xy_Process.Apps_Count, app);
  _XySetDefaultConverterTable((XyConverterTable *)&app->ConverterTable);
  app->ActionLists = nullptr;
  app->LanguageProc = _Xy_Process.LanguageProc;
  app->LanguageClosure = _Xy_Process.LanguageClosure;
  app->DeferredWidgets = nullptr;
  app->DeferredWidgets_Count = app->DeferredWidgets_CountAllocated = 0;
  _XyPopupInitialize(app);
  app->InputSources = nullptr;
  app->Bindings = nullptr;
  XyProcessUnlock();
  XyAppUnlock(app);
  YLst_PointerAdd((void ***)&Xy_Apps, &Xy_Apps_Count, app);
  return app;
}

void XyApp_Free(XyApp *app)
{
  // XYAPP_BEING_FREED is set when the application is queued, so a second call during the same
  // dispatch returns here and cannot queue it twice.
  if (!app || app->Flags & XYAPP_BEING_FREED)
    return;
  if (app->DispatchLevel != 0) {
    app->Flags |= XYAPP_BEING_FREED;
    XyProcessLock();
    YLst_PointerAdd_i32((void ***)&_DestroyQueue, &_DestroyQueue_Count, app);
    XyProcessUnlock();
    return;
  }
  XyProcessLock();
  _AppDestroy(app);
  XyProcessUnlock();
  _AppRelease(app);
}

// Destroys and frees the queued applications whose dispatch has unwound.
void _XyApps_Free(void)
{
  XyProcessLock();
  // The index moves only past applications that are still dispatching. With A busy and B and C
  // idle, A is skipped at 0, B is taken out at 1, C slides into 1 and is handled next. Count and
  // queue are read afresh on each pass because the lock is dropped during the release.
  for (int32_t i = 0; i < _DestroyQueue_Count;) {
    XyApp *app = _DestroyQueue[i];
    if (app->DispatchLevel != 0) {
      i++;
      continue;
    }
    std::copy(_DestroyQueue + i + 1, _DestroyQueue + _DestroyQueue_Count, _DestroyQueue + i);
    if (--_DestroyQueue_Count == 0) {
      free(_DestroyQueue);
      _DestroyQueue = nullptr;
    }
    _AppDestroy(app);
    // The exit hook and a possible Xy_Free run without the process lock; the entry has already
    // left the queue, so nobody else finds it there.
    XyProcessUnlock();
    _AppRelease(app);
    XyProcessLock();
  }
  XyProcessUnlock();
}

void XyApp_CloseDisplays(XyApp *app)
{
  if (!app)
    return;
  // Closing takes the display out of the list: work on a copy.
  int64_t count = app->Displays_Count;
  XyDisplay **displays = count ? (XyDisplay **)malloc((size_t)count * sizeof(XyDisplay *)) : nullptr;
  // Without memory for the copy nothing is closed and the list stays as it was.
  if (count && !displays)
    return;
  std::copy(app->Displays, app->Displays + count, displays);
  for (int64_t i = 0; i < count; i++) {
    XyDisplay *display = displays[i];
    XyAppLock(app);
    if (!(display->Flags & XYDISPLAY_CLOSING)) {
      // During dispatch, code further up the stack may still use the display, so it is only marked
      // and queued. The mark also keeps a display from being queued twice.
      if (app->DispatchLevel != 0) {
        display->Flags |= XYDISPLAY_CLOSING;
        YLst_PointerAddA((void ***)&app->DisplaysToClose, &app->DisplaysToClose_Count,
                         &app->DisplaysToClose_CountAllocated, 4, display);
      } else {
        _DisplayClose(display);
      }
      _DisplayFree(display);
    }
    XyAppUnlock(app);
  }
  free(displays);
  free(app->Displays);
  app->Displays = nullptr;
  app->Displays_Count = app->Displays_CountAllocated = 0;
}

void _XyApp_CloseMarkedDisplays(XyApp *app)
{
  if (!app)
    return;
  XyAppLock(app);
  for (int64_t i = 0; i < app->DisplaysToClose_Count; i++) {
    XyDisplay *display = app->DisplaysToClose[i];
    _DisplayClose(display);
    // The mark has to go before _DisplayFree, which would otherwise return early and leak the
    // record.
    display->Flags &= (uint8_t)~XYDISPLAY_CLOSING;
    _DisplayFree(display);
  }
  free(app->DisplaysToClose);
  app->DisplaysToClose = nullptr;
  app->DisplaysToClose_Count = app->DisplaysToClose_CountAllocated = 0;
  XyAppUnlock(app);
}

XyDisplay *XyDisplay_New(void)
{
  XyDisplay *display = (XyDisplay *)calloc(1, sizeof(XyDisplay));
  // A display that cannot be entered in Xy_Displays is not handed out, so the caller gets either a
  // registered record or null.
  if (display && YLst_PointerAdd((void ***)&Xy_Displays, &Xy_Displays_Count, display) != 0) {
    free(display);
    return nullptr;
  }
  return display;
}

XyApp *XyDisplay_ToApp(XyDisplay *display)
{
  return display ? display->App : nullptr;
}

XyDisplay *XyApp_GetDisplay(XyApp *app)
{
  return app && app->Displays_Count > 0 ? app->Displays[0] : nullptr;
}

void _XyGetLanguage(XyDisplay *display)
{
  if (!display)
    return;
  XyApp *app = display->App;
  XyProcessLock();
  if (app && app->LanguageProc) {
    const char *language =
        app->LanguageProc(display, display->Language ? display->Language : "", app->LanguageClosure);
    if (language) {
      // The procedure was given display->Language and may return that same pointer, so the copy is
      // made before the old string is freed.
      char *copy = strdup(language);
      free(display->Language);
      display->Language = copy;
    }
  } else if (!display->Language || !*display->Language) {
    // LANG is consulted only when there is no language procedure and no language is set yet; a
    // procedure that returns null leaves the language as it is.
    if (const char *lang = getenv("LANG")) {
      free(display->Language);
      display->Language = strdup(lang);
    }
  }
  XyProcessUnlock();
}

void XyApp_AddActions(XyApp *app, XyAction *actions, uint32_t count)
{
  if (!app)
    return;
  XyAppLock(app);
  auto *list = (XyActionList *)calloc(1, sizeof(XyActionList));
  // Compiled as class actions are: sorted by quark, equal names in the order
  // they were given in.
  XyClassActions *compiled =
      count <= UINT16_MAX ? _XyActions_Compile(actions, (int32_t)count, 0) : nullptr;
  XyActionRec *table = compiled ? compiled->Table : nullptr;
  // The entry count is stored in 16 bits, so 65535 actions are accepted and 65536 end here with
  // compiled left null. A null table is an error only when count is not zero. The lock is released
  // before the error is reported.
  if (!list || !compiled || (count && !table)) {
    free(list);
    free(table);
    free(compiled);
    XyAppUnlock(app);
    _XyAllocError("action table");
    return;
  }
  // Only the wrapper goes; its table now belongs to the list entry.
  free(compiled);
  *list = {(XyActionList *)app->ActionLists, table, (uint16_t)count};
  // New tables go to the front, so a walk meets the latest additions first.
  app->ActionLists = list;
  XyAppUnlock(app);
}

// True only if name and procedure both match: the same name registered with another procedure does
// not count. Names are compared as quarks, and both arguments must be non-null.
bool _XyApp_HasAction(XyApp *app, const XyAction *action)
{
  const int32_t quark = (int32_t)_XyStringToQuark(action->Name);
  for (auto *list = (XyActionList *)app->ActionLists; list; list = list->Next)
    for (uint16_t i = 0; i < list->Count; i++)
      if (list->Table[i].Quark == quark && list->Table[i].Proc == action->Proc)
        return true;
  return false;
}

uint8_t Xy_CallAcceptFocus(XyWidget *widget, uint64_t time)
{
  if (!widget)
    return 0;
  // Read before the call, so that unlocking does not touch the widget after its own procedure has
  // run.
  XyApp *app = widget->App;
  XyAppLock(app);
  XyAcceptFocusProc accept = _XySlot(_XyClassOf(widget)->AcceptFocus);
  uint8_t result = accept ? accept(widget, time) : 0;
  XyAppUnlock(app);
  return result;
}

// The text serves both as message type and as the parameter for %s; a null argument yields "Cannot
// perform local memory allocation".
int _XyAllocError(const char *what)
{
  const char *type = what ? what : "local memory allocation";
  const char *params[] = {type};
  return XyApp_Message(nullptr, XY_MESSAGE_ERROR, "allocError", type, "_XyAllocError", "Basics",
                       __LINE__, "Cannot perform %s", params, 1);
}
