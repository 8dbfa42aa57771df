// The shell classes: Shell, OverrideShell, WMShell, TransientShell,
// TopLevelShell and ApplicationShell; creating shells from shell
// arguments, WM-shell extension records, the structure-event handler every
// shell carries, and the shell operations (centre, raise, display, move,
// resize, stacking priority, full screen, pop up and pop down).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "yimage/Image.h"
#include "xy/Draw.h"
#include "xy/Traversal.h"
#include "Private.h"

// Implements the shell widget classes as slot procedures wired into class records, together with
// the calls that create and operate shells. A creation call gathers name and value pairs into one
// argument record, turns that into a resource list and makes a transient shell under a parent or
// an application shell without one. Once a window exists, structure events copy its position and
// size into the widget, and the flags in ClientFlags tell the other procedures whether the stored
// position can be used or has to be looked up. Size flows from the shell to its first managed
// child, while a child's own size request travels up through the geometry manager. Pop up and pop
// down are a pair that share PoppedUp and GrabKind, so a grab is added and removed once.
int32_t XyShell_CornerRadius = 8;
XyShellDropShadow XyShell_DropShadow = {16, 64, 6, 0};

namespace {

// Null stays null; otherwise the result is a heap copy that the Free procedures release with
// free().
char *_Copy(const char *text)
{
  return text ? strdup(text) : nullptr;
}

// `name` serves as both name and type of the message. Since __LINE__ expands here, `function` is
// what identifies the caller. A null widget gives a null application, and a null `param` gives a
// parameter count of 0.
void _Report(XyWidget *w, int type, const char *name, const char *function, const char *format,
             const char *param)
{
  const char *params[] = {param};
  XyApp_Message(w ? w->App : nullptr, type, name, name, function, "Shell", __LINE__, format,
                params, param ? 1 : 0);
}

// Takes the first match in the order of the child list. Children that aren't rectangle objects or
// aren't managed are skipped, and null means there is nothing to lay out.
XyWidget *_FirstManagedChild(XyWidget *shell)
{
  XyCompositePart *list = _XyChildrenOf(shell);
  for (int64_t i = 0; i < list->NumChildren; i++)
    if (XyIsRectObj(list->Children[i]) && list->Children[i]->Managed)
      return list->Children[i];
  return nullptr;
}

// --- structure events ---

bool _WrongWindow(XyWidget *shell, unsigned long window)
{
  // A shell without a window record has nothing to compare with, so its events pass as belonging
  // to it.
  if (!shell->WindowRecord || window == shell->WindowRecord->Window)
    return false;
  _Report(shell, XY_MESSAGE_ERROR, "invalidWindow", "_EventHandler", "Event with wrong XWindow",
          nullptr);
  return true;
}

// Registered by _WShellInit for every shell. The cases are the core X event codes, and the handler
// is where the widget's fields catch up with what the server or the window manager did.
void _EventHandler(XyWidget *shell, XyEvent *event, void *, uint8_t *)
{
  XyShellPart *s = _XyShellOf(shell);
  switch (event->Type) {
  case 18: { // UnmapNotify
    if (_WrongWindow(shell, event->Map.Window))
      return;
    if (XyIsTopLevelShell(shell))
      _XyTopLevelOf(shell)->Iconized = 1;
    // A passive grab held by a widget inside this shell ends with the unmap, or input would stay
    // tied to a widget that can't be seen. Grabs of other types, and those belonging to other
    // shells, are left as they are.
    if (XyDisplay *d = event->Display) {
      XyGrabDevice &pointer = d->Grabs.Pointer, &keyboard = d->Grabs.Keyboard;
      if (pointer.GrabType == XYGRAB_PASSIVE && _XyFindTopMostShell(pointer.Widget) == shell)
        pointer.GrabType = XYGRAB_NONE;
      if ((keyboard.GrabType == XYGRAB_PASSIVE || keyboard.GrabType == XYGRAB_PSEUDO_PASSIVE) &&
          _XyFindTopMostShell(keyboard.Widget) == shell) {
        keyboard.GrabType = XYGRAB_NONE;
        // The activating key belongs to the keyboard grab just ended, so it is cleared with it.
        d->Grabs.ActivatingKey = 0;
      }
    }
    break;
  }
  case 19: // MapNotify
    if (_WrongWindow(shell, event->Map.Window))
      return;
    if (XyIsTopLevelShell(shell))
      _XyTopLevelOf(shell)->Iconized = 0;
    break;
  case 21: // ReparentNotify
    if (!shell->WindowRecord || event->Reparent.Window != shell->WindowRecord->Window)
      break;
    // Directly under the root, the event's coordinates are screen coordinates and can be stored.
    // Under any other parent, such as a window manager's frame, they are relative to that parent,
    // so both flags are dropped and _Xy_ShellGetPosition asks the server when the position is next
    // needed.
    if (event->Reparent.Parent == _XyX_RootOf(shell)) {
      shell->X = event->Reparent.X;
      shell->Y = event->Reparent.Y;
      s->ClientFlags |= XYSHELL_POSITION_KNOWN | XYSHELL_NOT_REPARENTED;
    } else {
      s->ClientFlags &= (uint8_t) ~(XYSHELL_POSITION_KNOWN | XYSHELL_NOT_REPARENTED);
    }
    break;
  case 22: { // ConfigureNotify
    if (shell->WindowRecord && event->Configure.Window != shell->WindowRecord->Window)
      break;
    // Compared before the fields are overwritten below; afterwards the difference would be lost.
    // An event that reports just a move leaves this false.
    bool resized = shell->Width != (uint32_t)event->Configure.Width ||
                   shell->Height != (uint32_t)event->Configure.Height ||
                   shell->BorderWidth != (uint32_t)event->Configure.BorderWidth;
    shell->Width = (uint32_t)event->Configure.Width;
    shell->Height = (uint32_t)event->Configure.Height;
    shell->BorderWidth = (uint32_t)event->Configure.BorderWidth;
    // A window manager's synthetic event carries root coordinates even for a reparented window,
    // while a real one is relative to the frame. The position is therefore taken from a sent event
    // or for a window that still sits on the root, and is otherwise marked as unknown.
    if (s->ClientFlags & XYSHELL_NOT_REPARENTED || event->SendEvent) {
      shell->X = event->Configure.X;
      shell->Y = event->Configure.Y;
      s->ClientFlags |= XYSHELL_POSITION_KNOWN;
    } else {
      s->ClientFlags &= (uint8_t)~XYSHELL_POSITION_KNOWN;
    }
    if (XyIsWMShell(shell)) {
      XyWMShellPart *wm = _XyWMOf(shell);
      const XySizeHints &h = wm->SizeHints;
      // A shell that had stopped waiting for the window manager starts again once an event agrees
      // with the hints in position and in size, which shows that the manager does answer.
      if (!wm->WaitForWM && shell->X == h.X && shell->Y == h.Y &&
          (int32_t)shell->Width == h.Width && (int32_t)shell->Height == h.Height)
        wm->WaitForWM = 1;
    }
    // Comes last so that the resize procedure already sees the new size and position.
    if (resized)
      _Xy_CallResize(shell, 0x18);
    break;
  }
  default:
    break;
  }
}

// --- Shell slots ---

void _WShellInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyShellPart *s = _XyShellOf(w);
  s->PoppedUp = 0;
  s->ClientFlags = XYSHELL_POSITION_KNOWN | XYSHELL_NOT_REPARENTED;
  // The unset marker becomes 0 on either axis, and the position counts as given just when both
  // were set. With X unset and Y at 40, the shell gets 0, 40 without XYSHELL_POSITION_GIVEN.
  if (w->X == XYSHELL_POSITION_UNSET) {
    w->X = 0;
    if (w->Y == XYSHELL_POSITION_UNSET)
      w->Y = 0;
  } else if (w->Y == XYSHELL_POSITION_UNSET) {
    w->Y = 0;
  } else {
    s->ClientFlags |= XYSHELL_POSITION_GIVEN;
  }
  s->GrabKind = XyGrabNone;
  s->ShadowWindows[0] = s->ShadowWindows[1] = 0;
  s->SpringLoaded = 0;
  // 0x20000 is StructureNotifyMask, which brings the map, unmap, reparent and configure events
  // handled by _EventHandler.
  XyEventHandler_Add(w, 0x20000, 1, _EventHandler, nullptr);
  XyColor *background = &w->BackgroundColor;
  // The shared default applies just when the shell has no colour of its own, no shared colour and
  // no background image.
  if (!background->Set && !background->SharedPtr && !w->BackgroundImage)
    background->SharedPtr = &Xy_BackgroundRGBAiColor;
  if (XyApp *app = w->App) {
    // The application's shell list is changed under its lock, here and in _WShellFree, which takes
    // the entry out again.
    XyAppLock(app);
    YLst_PointerAddA((void ***)&app->Shells, &app->Shells_Count, &app->Shells_CountAllocated, 4,
                     w);
    XyAppUnlock(app);
  }
}

void _WShellFree(XyWidget *w)
{
  if (w->WindowRecord && w->WindowRecord->Window) {
    struct _XDisplay *x = XyX_Display(w);
    // The window is unregistered while its id is still valid, then destroyed. Clearing the field
    // keeps a later step from destroying the same id again.
    XyX_DrawableUnregister(x, w->WindowRecord->Window);
    _XyX_DestroyWindow(x, w->WindowRecord->Window);
    w->WindowRecord->Window = 0;
  }
  if (XyApp *app = w->App) {
    XyAppLock(app);
    YLst_PointerRemoveA((void ***)&app->Shells, &app->Shells_Count, &app->Shells_CountAllocated,
                        w);
    XyAppUnlock(app);
  }
}

// Names are compared by address and not by text, so the pairs have to use the XyN names. A null
// list names nothing.
bool _NamesPosition(XyArg *args, uint32_t count)
{
  for (uint32_t i = 0; args && i < count; i++)
    if (args[i].Name == XyN(PositionX) || args[i].Name == XyN(PositionY))
      return true;
  return false;
}

uint16_t _WShellSetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyShellPart *before = _XyShellOf(old), *now = _XyShellOf(w);
  if (XyWidget_Realized(w)) {
    // Collects the attributes that changed: 0x400 is CWSaveUnder and 0x200 is CWOverrideRedirect.
    // An unrealized shell needs none of this, because _Realize passes both values when it creates
    // the window.
    unsigned long mask = 0;
    if (before->SaveUnder != now->SaveUnder)
      mask |= 0x400;
    if (before->OverrideRedirect != now->OverrideRedirect)
      mask |= 0x200;
    _XyX_ShellSetSaveUnder(w, now->SaveUnder, now->OverrideRedirect, mask);
    // A window that gives up override-redirect comes under the window manager, which works from
    // the window's properties, so they are written now.
    if (before->OverrideRedirect && !now->OverrideRedirect)
      _X_SetProperties(w);
  }
  // The call is made for what it stores in `old`: X and Y there become the root position, so a
  // comparison of old and new values starts from where the window really is.
  if (!(before->ClientFlags & XYSHELL_POSITION_KNOWN) && _NamesPosition(args, count)) {
    int32_t x, y;
    _Xy_ShellGetPosition(old, &x, &y);
  }
  return 0;
}

void _WShellGetValuesHook(XyWidget *w, XyArg *args, uint32_t count)
{
  // With the position known, the stored fields are right and the values already returned can
  // stand.
  if (!XyWidget_Realized(w) || _XyShellOf(w)->ClientFlags & XYSHELL_POSITION_KNOWN)
    return;
  for (uint32_t i = 0; args && i < count; i++) {
    bool isX = args[i].Name == XyN(PositionX);
    if (!isX && args[i].Name != XyN(PositionY))
      continue;
    int32_t x, y;
    // When both coordinates are asked for, a successful first lookup marks the position as known,
    // so the second takes it from the fields.
    _Xy_ShellGetPosition(w, &x, &y);
    _Xy_CopyToArg(isX ? &x : &y, &args[i].Value, 4);
  }
}

void _WShellResize(XyWidget *w)
{
  printf("%s() %s:%d  [%s%s%s]  %lld x %lld\n", "_WShellResize", "Shell", __LINE__, YCodeGreen,
         w->Object.Name ? w->Object.Name : "", YCodeNormal, (long long)w->Width,
         (long long)w->Height);
  fflush(stdout);
  // Just the first managed child follows the shell's size, and it keeps its own border width.
  if (XyWidget *child = _FirstManagedChild(w))
    Xy_SetSize(child, w->Width, w->Height, child->BorderWidth);
}

void _Realize(XyWidget *w, void *attributes)
{
  XyShellPart *s = _XyShellOf(w);
  // Geometry may have been worked out earlier, for example when a child became managed; the flag
  // prevents doing it a second time.
  if (!(s->ClientFlags & XYSHELL_GEOMETRY_DONE))
    _GetGeometry(w, nullptr);
  // The server refuses a window of no size: after the report it gets 1.
  _XyX_NonZeroSize(w, &w->Width, &w->Height, "InvalidDimension", "InvalidDimension", "_Realize",
                   "Shell Widget %s has zero width and/or height");
  // A shell with a GL record gets its window from the GL code, so the plain X creation below must
  // not run as well.
  if (w->GLRecord) {
    _XyGL_ShellRealize(w);
    return;
  }
  if (!w->WindowRecord)
    return;
  _XyX_ShellCreateWindow(w, attributes, s->SaveUnder, s->OverrideRedirect);
  // The background image follows with images to pixmaps.
  if (XyIsWMShell(w))
    _X_SetProperties(w);
}

int _WShellGeometryManager(XyWidget *child, XyWidgetGeometry *request, XyWidgetGeometry *)
{
  XyWidget *shell = child->Parent;
  uint32_t mode = request->RequestMode;
  // Once the child is realized, AllowShellResize decides whether it may change the shell's size.
  // Before that, requests are let through so that the child can shape the first geometry.
  if (!_XyShellOf(shell)->AllowShellResize && XyWidget_Realized(child))
    return XyGeometryNO;
  // The shell decides where its child sits, so any request that names a position is refused, even
  // if it also asks for a size.
  if (mode & (XYGEOMETRY_X | XYGEOMETRY_Y))
    return XyGeometryNO;
  XyWidgetGeometry own = {};
  // The child's wish becomes the shell's own request, with unnamed values filled from the child. A
  // 200 x 100 child that asks for width 300 makes the shell ask for 300 x 100 with the child's
  // present border. The query bit goes along so that a question doesn't resize anything.
  own.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT | XYGEOMETRY_BORDER |
                    (mode & XYGEOMETRY_QUERY);
  own.Width = mode & XYGEOMETRY_WIDTH ? request->Width : child->Width;
  own.Height = mode & XYGEOMETRY_HEIGHT ? request->Height : child->Height;
  own.BorderWidth = mode & XYGEOMETRY_BORDER ? request->BorderWidth : child->BorderWidth;
  // Anything other than a plain yes, a compromise included, reaches the child as a refusal.
  if (XyMakeGeometryRequest(shell, &own) != XyGeometryYES)
    return XyGeometryNO;
  if (mode & XYGEOMETRY_QUERY)
    return XyGeometryYES;
  // Takes the size the shell ended up with, which need not be the size requested.
  child->Width = shell->Width;
  child->Height = shell->Height;
  if (mode & XYGEOMETRY_BORDER) {
    child->BorderWidth = request->BorderWidth;
    // An X window's position is that of its border's outer corner. A border of 2 puts the child at
    // -2, -2, so its inside starts at 0, 0 and fills the shell.
    child->X = child->Y = -(int32_t)request->BorderWidth;
  }
  return XyGeometryYES;
}

void _WShellChangeManaged(XyWidget *shell)
{
  XyWidget *child = _FirstManagedChild(shell);
  // The geometry is worked out with the child before the child is stretched below; the other way
  // round, the child's own size would already be overwritten.
  if (!XyWidget_Realized(shell))
    _GetGeometry(shell, child);
  if (child)
    Xy_SetGeometry(child, 0, 0, shell->Width, shell->Height, 0);
}

// Shells of the WM, transient and application classes: the windowless
// children redraw after an exposure (the Core redraw comes with it).
void _WShellRedraw(XyWidget *w, XyEvent *event)
{
  // Just the redraw bit of the update flags is passed on to the children.
  if (Xy_IsUpdateEnabled(w))
    Xy_CallExposeForWindowlessChildren(w, (uint8_t)(w->UpdateFlags & XYUPDATE_REDRAW), event);
}

// --- WM shell slots ---

void _WWMShellInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyWMShellPart *wm = _XyWMOf(w);
  const char *title = wm->Title;
  // Without a title, a top-level shell uses its icon name if that isn't empty, then the widget's
  // name comes next and an empty text last. Title is therefore never a null that was simply left
  // unset.
  if (!title) {
    const char *iconName = XyIsTopLevelShell(w) ? _XyTopLevelOf(w)->IconName : nullptr;
    title = iconName && *iconName ? iconName : w->Object.Name;
  }
  wm->Title = _Copy(title ? title : "");
  wm->SizeHints.Flags = 0;
  wm->WMHints.Flags = 0;
  wm->WMHints.IconPixmap = wm->WMHints.IconWindow = wm->WMHints.IconMask = 0;
  // Starting from null lets XyWMShellExtensionAdd use realloc() for the first record too.
  wm->Extensions = nullptr;
  wm->Extensions_Count = 0;
  wm->WindowRole = _Copy(wm->WindowRole);
  // The icon pixmap from the icon image, and its 1-bit mask when the image
  // has alpha.
  auto *icon = (YpImage *)wm->IconImage;
  XyVisual *visual = _XyVisualOf(w);
  if (icon && visual) {
    wm->WMHints.IconPixmap = YpImage_ToXPixmapVa(visual, icon, nullptr);
    bool alpha = false;
    // One RGBA buffer among the image's pixel buffers is enough to call for a mask; otherwise
    // IconMask stays 0.
    for (int64_t i = 0; i < icon->PixelBuffers_Count; i++)
      alpha |= icon->PixelBuffers[i]->Format.PixelType == YpPIXEL_RGBA;
    if (alpha)
      wm->WMHints.IconMask = YpImage_ToXPixmapVa(visual, icon, XyN(Conversion), 1,
                                                 XyN(AlphaThreshold), 128, nullptr);
  }
}

void _WWMShellFree(XyWidget *w)
{
  XyWMShellPart *wm = _XyWMOf(w);
  for (int64_t i = 0; i < wm->Extensions_Count; i++) {
    void *record = wm->Extensions[i];
    // The fourth pointer of a record holds its class, put there by XyWMShellExtensionAdd. Just
    // that class's Free is called here, whereas Init runs for the whole superclass chain.
    auto *cls = ((XyWMShellExtensionClass **)record)[3];
    if (cls && cls->Free)
      cls->Free(w, record);
    // The record goes after its class's Free, which still receives it.
    free(record);
  }
  free(wm->Extensions);
  wm->Extensions = nullptr;
  wm->Extensions_Count = 0;
  free(wm->Title);
  free(wm->WindowRole);
  wm->Title = wm->WindowRole = nullptr;
}

uint16_t _WWMShellSetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  _XyX_WMShellSetValues(old, w);
  return 0;
}

// --- top-level and application shells ---

void _WTopLevelShellInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyTopLevelShellPart *t = _XyTopLevelOf(w);
  // IconName becomes a heap copy in every case, even of an empty text, so that the Free procedure
  // can release it without asking where it came from.
  t->IconName = _Copy(t->IconName ? t->IconName : w->Object.Name ? w->Object.Name : "");
  // 3 is IconicState. Iconized takes precedence over whatever InitialState was set to.
  if (t->Iconized)
    _XyWMOf(w)->WMHints.InitialState = 3;
}

void _WTopLevelShellFree(XyWidget *w)
{
  free(_XyTopLevelOf(w)->IconName);
  _XyTopLevelOf(w)->IconName = nullptr;
}

uint16_t _WTopLevelShellSetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  _XyX_TopLevelShellSetValues(old, w);
  return 0;
}

} // namespace

// The shell owns its command line: one block holding the pointers and the
// texts. A shell with no arguments, or one the block cannot be had for, keeps
// none.
void _XyApplicationCopyArgs(XyApplicationShellPart *a)
{
  // ArgV is left as it was given, so with a count of 0 or less it is still the caller's memory.
  if (a->ArgC <= 0 || !a->ArgV)
    return;
  // One extra pointer makes room for the closing null. For "app" and "-v" with 8-byte pointers,
  // that is 24 bytes of pointers plus 4 and 3 bytes of text, 31 in all, with the text starting at
  // byte 24.
  size_t bytes = ((size_t)a->ArgC + 1) * sizeof(char *);
  for (int32_t i = 0; i < a->ArgC; i++)
    bytes += strlen(a->ArgV[i] ? a->ArgV[i] : "") + 1;
  char **block = (char **)malloc(bytes);
  if (!block) {
    // Both fields are cleared because _WApplicationShellFree takes a positive count to mean an
    // owned block, and would otherwise free the caller's array.
    a->ArgV = nullptr;
    a->ArgC = 0;
    return;
  }
  char *text = (char *)(block + a->ArgC + 1);
  for (int32_t i = 0; i < a->ArgC; i++) {
    // A null entry is stored as an empty text. This must match the size loop above, or the block
    // would be too small.
    const char *arg = a->ArgV[i] ? a->ArgV[i] : "";
    size_t n = strlen(arg) + 1;
    memcpy(text, arg, n);
    block[i] = text;
    text += n;
  }
  block[a->ArgC] = nullptr;
  a->ArgV = block;
}

namespace {

void _WApplicationShellInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  _XyApplicationCopyArgs(_XyApplicationOf(w));
}

void _WApplicationShellFree(XyWidget *w)
{
  XyApplicationShellPart *a = _XyApplicationOf(w);
  // A positive count means ArgV is the block made by _XyApplicationCopyArgs. One free() releases
  // the pointers and the texts together.
  if (a->ArgC > 0)
    free(a->ArgV);
  a->ArgV = nullptr;
  free(a->ClassName);
  a->ClassName = nullptr;
}

uint16_t _WApplicationShellSetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *,
                                     uint32_t)
{
  _XyX_ApplicationShellSetValues(old, w);
  return 0;
}

void _WApplicationShellInsertChild(XyWidget *child, int32_t position)
{
  // Rectangle objects that aren't widgets have no window of their own; they are reported and never
  // enter the child list.
  if (XyIsRectObj(child) && !XyIsWidget(child)) {
    _Report(child->Parent, XY_MESSAGE_WARNING, "InvalidClass", "_WApplicationShellInsertChild",
            "ApplicationShell does not accept RectObj children; ignored", nullptr);
    return;
  }
  // The insert procedure is looked up in the class of the parent. When that turns out to be this
  // very procedure, the comparison prevents endless recursion and the Composite one does the
  // insertion.
  if (XyInsertChildProc insert =
          _XySlot(_XyCompositeOf(_XyClassOf(child->Parent))->InsertChild);
      insert && insert != _WApplicationShellInsertChild)
    insert(child, position);
  else
    _WCompositeInsertChild(child, position);
}

// --- transient shells ---

uint16_t _WTransientShellSetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyWidget *before = ((XyTransientShellWidget *)old)->Transient.TransientFor;
  XyWidget *now = ((XyTransientShellWidget *)w)->Transient.TransientFor;
  // The hint is rewritten when Transient is switched on, when TransientFor changes, or when the
  // window group changes while no TransientFor is set. An unrealized shell is skipped, since
  // _TransientShellRealize writes the hint later.
  if (XyWidget_Realized(w) &&
      ((!_XyWMOf(old)->Transient && _XyWMOf(w)->Transient) || before != now ||
       (!now && _XyWMOf(old)->WMHints.WindowGroup != _XyWMOf(w)->WMHints.WindowGroup)))
    _SetTransientForHint(w, 1);
  return 0;
}

void _TransientShellRealize(XyWidget *w, void *attributes)
{
  // The superclass creates the window first; the hint is a property and needs a window to be
  // stored on.
  if (XyRealizeProc super = _XySlot(XyTransientShellWidget_class->SuperClass->Realize))
    super(w, attributes);
  _SetTransientForHint(w, 0);
}

void _EH_StackingPriority(XyWidget *shell, XyEvent *event, void *closure, uint8_t *)
{
  // The closure carries the stacking priority. 1 raises the shell on a visibility event; other
  // values have no effect here.
  if (event->Type == 15 && (intptr_t)closure == 1) // VisibilityNotify
    _XyX_MapRaised(shell);
}

// --- resources ---

#define SHELL_RESOURCE(name, cls, rep, field, def)                                                \
  XY_RESOURCE(name, cls, rep, XyShellWidget, field, Immediate, def)
#define WM_RESOURCE(name, cls, rep, field, def)                                                   \
  XY_RESOURCE(name, cls, rep, XyWMShellWidget, WM.field, Immediate, def)

// Both positions default to the unset marker, which lets _WShellInit tell a missing coordinate
// from a requested 0.
XyResource _ShellResources[] = {
  SHELL_RESOURCE(Geometry, Geometry, String, Shell.Geometry, 0),
  SHELL_RESOURCE(CreatePopupChildFunc, CreatePopupChildFunc, Function, Shell.CreatePopupChild, 0),
  SHELL_RESOURCE(AllowShellResize, AllowShellResize, Boolean, Shell.AllowShellResize, 0),
  SHELL_RESOURCE(SaveUnder, SaveUnder, Boolean, Shell.SaveUnder, 0),
  SHELL_RESOURCE(OverrideRedirect, OverrideRedirect, Boolean, Shell.OverrideRedirect, 0),
  SHELL_RESOURCE(PositionX, Position, Position, Core.X, XYSHELL_POSITION_UNSET),
  SHELL_RESOURCE(PositionY, Position, Position, Core.Y, XYSHELL_POSITION_UNSET),
  XY_RESOURCE(AncestorSensitive, Sensitive, Boolean, XyShellWidget, Core.AncestorSensitive,
              CallFunc, _ShellAncestorSensitive),
  XY_RESOURCE(Visual, Visual, Visual, XyShellWidget, Core.Visual, CallFunc, _Xy_ShellGetVisual),
};

// The same fields as in the Shell list, with other defaults: menus and similar windows bypass the
// window manager and ask for save-under.
XyResource _OverrideShellResources[] = {
  SHELL_RESOURCE(OverrideRedirect, OverrideRedirect, Boolean, Shell.OverrideRedirect, 1),
  SHELL_RESOURCE(SaveUnder, SaveUnder, Boolean, Shell.SaveUnder, 1),
};

// Sizes, increments, aspects and icon positions start at -1, the value that _Xy_CreateThatShell
// also treats as not given. InitialState 1 is NormalState.
XyResource _WMShellResources[] = {
  WM_RESOURCE(Title, Title, String, Title, 0),
  WM_RESOURCE(WMTimeout, WMTimeout, Int, WMTimeout, 5000),
  WM_RESOURCE(WaitForWM, WaitForWM, Boolean, WaitForWM, 1),
  WM_RESOURCE(Transient, Transient, Boolean, Transient, 0),
  WM_RESOURCE(Urgency, Urgency, Boolean, Urgency, 0),
  WM_RESOURCE(ClientLeader, ClientLeader, Widget, ClientLeader, 0),
  WM_RESOURCE(WindowRole, WindowRole, String, WindowRole, 0),
  WM_RESOURCE(MinSizeX, MinSizeX, Int, SizeHints.MinWidth, -1),
  WM_RESOURCE(MinSizeY, MinSizeY, Int, SizeHints.MinHeight, -1),
  WM_RESOURCE(MaxSizeX, MaxSizeX, Int, SizeHints.MaxWidth, -1),
  WM_RESOURCE(MaxSizeY, MaxSizeY, Int, SizeHints.MaxHeight, -1),
  WM_RESOURCE(SizeIncX, SizeIncX, Int, SizeHints.WidthInc, -1),
  WM_RESOURCE(SizeIncY, SizeIncY, Int, SizeHints.HeightInc, -1),
  WM_RESOURCE(MinAspectX, MinAspectX, Int, SizeHints.MinAspectX, -1),
  WM_RESOURCE(MinAspectY, MinAspectY, Int, SizeHints.MinAspectY, -1),
  WM_RESOURCE(MaxAspectX, MaxAspectX, Int, SizeHints.MaxAspectX, -1),
  WM_RESOURCE(MaxAspectY, MaxAspectY, Int, SizeHints.MaxAspectY, -1),
  WM_RESOURCE(IconImage, IconImage, Image, IconImage, 0),
  WM_RESOURCE(BaseSizeX, BaseSizeX, Int, BaseWidth, -1),
  WM_RESOURCE(BaseSizeY, BaseSizeY, Int, BaseHeight, -1),
  WM_RESOURCE(WindowGravity, WindowGravity, WindowGravity, WinGravity, -1),
  WM_RESOURCE(Input, Input, Bool, WMHints.Input, 0),
  WM_RESOURCE(InitialState, InitialState, InitialState, WMHints.InitialState, 1),
  WM_RESOURCE(IconPositionX, IconX, Int, WMHints.IconX, -1),
  WM_RESOURCE(IconPositionY, IconY, Int, WMHints.IconY, -1),
  WM_RESOURCE(WindowGroup, WindowGroup, XWindow, WMHints.WindowGroup, 3),
  XY_RESOURCE(TitleEncoding, TitleEncoding, XAtom, XyWMShellWidget, WM.TitleEncoding, CallFunc,
              _X_TitleEncoding),
};

XyResource _TransientShellResources[] = {
  XY_RESOURCE(TransientFor, TransientFor, Widget, XyTransientShellWidget,
              Transient.TransientFor, Immediate, 0),
  SHELL_RESOURCE(SaveUnder, SaveUnder, Boolean, Shell.SaveUnder, 1),
  WM_RESOURCE(Transient, Transient, Boolean, Transient, 1),
};

XyResource _TopLevelShellResources[] = {
  XY_RESOURCE(IconName, IconName, String, XyTopLevelShellWidget, TopLevel.IconName, Immediate, 0),
  XY_RESOURCE(Iconized, Iconized, Boolean, XyTopLevelShellWidget, TopLevel.Iconized, Immediate, 0),
  XY_RESOURCE(IconNameEncoding, IconNameEncoding, XAtom, XyTopLevelShellWidget,
              TopLevel.IconNameEncoding, CallFunc, _X_TitleEncoding),
};

// These hold the caller's array until _XyApplicationCopyArgs replaces it with the shell's own
// block.
XyResource _ApplicationShellResources[] = {
  XY_RESOURCE(ArgV, Argv, StringArray, XyApplicationShellWidget, Application.ArgV, Immediate, 0),
  XY_RESOURCE(ArgC, Argc, Int, XyApplicationShellWidget, Application.ArgC, Immediate, 0),
};

} // namespace

// --- class records ---

// Each shell class's own procedures and lists; the rest is inherited.
constinit XyCompositeClassRec xyShellClassRec = _XyShellClass({
  .Name = "Shell", .InstanceSize = sizeof(XyShellWidget), .SuperClass = &xyCompositeClassRec.Core,
  .Resources = _ShellResources,
  .Init = _WShellInit, .Free = _WShellFree, .SetValues = _WShellSetValues,
  .GetValuesHook = _WShellGetValuesHook, .Resize = _WShellResize, .Realize = _Realize,
  .GeometryManager = _WShellGeometryManager, .ChangeManaged = _WShellChangeManaged,
});

constinit XyCompositeClassRec xyOverrideShellClassRec = _XyShellClass({
  .Name = "OverrideShell", .InstanceSize = sizeof(XyShellWidget),
  .SuperClass = &xyShellClassRec.Core, .Resources = _OverrideShellResources,
});

constinit XyCompositeClassRec xyWMShellClassRec = _XyShellClass({
  .Name = "WMShell", .InstanceSize = sizeof(XyWMShellWidget),
  .SuperClass = &xyShellClassRec.Core, .Resources = _WMShellResources,
  .Init = _WWMShellInit, .Free = _WWMShellFree, .SetValues = _WWMShellSetValues,
  .Redraw = _WShellRedraw,
});

extern XyCompositeClassRec xyVendorShellClassRec;

// Transient and top-level shells derive from the vendor shell, and application shells do so
// through the top-level class. That gives them the WM callback list which XyShell_FullScreenMode
// calls.
constinit XyCompositeClassRec xyTransientShellClassRec = _XyShellClass({
  .Name = "TransientShell", .InstanceSize = sizeof(XyTransientShellWidget),
  .SuperClass = &xyVendorShellClassRec.Core, .Resources = _TransientShellResources,
  .SetValues = _WTransientShellSetValues, .Redraw = _WShellRedraw,
  .Realize = _TransientShellRealize, .Translations = _XyInheritTranslations,
});

constinit XyCompositeClassRec xyTopLevelShellClassRec = _XyShellClass({
  .Name = "XyTopLevelShell", .InstanceSize = sizeof(XyTopLevelShellWidget),
  .SuperClass = &xyVendorShellClassRec.Core, .Resources = _TopLevelShellResources,
  .Init = _WTopLevelShellInit, .Free = _WTopLevelShellFree,
  .SetValues = _WTopLevelShellSetValues, .Translations = _XyInheritTranslations,
});

constinit XyCompositeClassRec xyApplicationShellClassRec = _XyShellClass({
  .Name = "XyApplicationShell", .InstanceSize = sizeof(XyApplicationShellWidget),
  .SuperClass = &xyTopLevelShellClassRec.Core, .Resources = _ApplicationShellResources,
  .Init = _WApplicationShellInit, .Free = _WApplicationShellFree,
  .SetValues = _WApplicationShellSetValues, .Redraw = _WShellRedraw,
  .Translations = _XyInheritTranslations, .InsertChild = _WApplicationShellInsertChild,
});

XyWidgetClassRec *XyShellWidget_class = &xyShellClassRec.Core;
XyWidgetClassRec *XyOverrideShellWidget_class = &xyOverrideShellClassRec.Core;
XyWidgetClassRec *XyWMShellWidget_class = &xyWMShellClassRec.Core;
XyWidgetClassRec *XyTransientShellWidget_class = &xyTransientShellClassRec.Core;
XyWidgetClassRec *XyTopLevelShellWidget_class = &xyTopLevelShellClassRec.Core;
XyWidgetClassRec *XyApplicationShellWidget_class = &xyApplicationShellClassRec.Core;

// --- default procedures ---

// The default of "AncestorSensitive" of every rectangle object, shells
// included: the parent's sensitivity and its own ancestors'.
void _ShellAncestorSensitive(XyWidget *widget, int, XrmValue *value)
{
  // Static because value->addr is read after the return. The next call overwrites it, so the value
  // has to be taken before then. A shell without a parent gets 1.
  static uint8_t sensitive;
  XyWidget *parent = widget->Parent;
  sensitive = parent ? (parent->Sensitive && parent->AncestorSensitive) : 1;
  value->size = 1;
  value->addr = &sensitive;
}

void _Xy_ShellGetVisual(XyWidget *widget, int, XrmValue *value)
{
  static YObject *visual;
  // A popup shell shares its parent's visual; a shell without a parent takes the display's current
  // one, or null without a display.
  visual = widget->Parent        ? widget->Parent->Visual
           : widget->Display     ? widget->Display->CurrentVisual
                                 : nullptr;
  value->size = sizeof(YObject *);
  value->addr = &visual;
}

// None when the application has a language procedure, else STRING.
void _X_TitleEncoding(XyWidget *widget, int, XrmValue *value)
{
  static unsigned long encoding;
  // 0 is None and 31 is the predefined atom XA_STRING.
  encoding = widget->App && widget->App->LanguageProc ? 0 : 31;
  value->size = sizeof encoding;
  value->addr = &encoding;
}

// --- creating shells ---

void _XyShellInitArgs(XyShellArgs *a)
{
  *a = {};
  // -1 stands for "not given" in the positions and sizes; _Xy_CreateThatShell leaves such fields
  // out of the resource list.
  a->IconX = a->IconY = -1;
  a->Width = a->Height = -1;
  a->MinWidth = a->MaxWidth = a->MinHeight = a->MaxHeight = -1;
  a->SelfResizePolicyX = a->SelfResizePolicyY = 3;
  a->WMFunctions = 1;
  a->WMDecorations = 0x6E;
  a->BackgroundColor.SharedPtr = &Xy_BackgroundRGBAiColor;
  a->MappedWhenManaged = 1;
}

XyWidget *XyShell_New(XyApp *app, const char *name, XyWidget *parent, XyArg *pairs,
                      uint32_t count)
{
  XyShellArgs a;
  _XyShellInitArgs(&a);
  // Pairs are matched by the address of the name. Unknown names are passed over, and a later pair
  // overrides an earlier one for the same field.
  for (uint32_t i = 0; pairs && i < count; i++) {
    const char *n = pairs[i].Name;
    uint64_t v = pairs[i].Value;
    // Narrowing through 32 bits makes the sign come out right whether or not the caller extended
    // it: 0xFFFFFFFF and 0xFFFFFFFFFFFFFFFF both become -1.
    auto i32 = [&](int32_t &field) { field = (int32_t)(uint32_t)v; };
    auto u8 = [&](uint8_t &field) { field = (uint8_t)v; };
    if (n == XyN(Title)) a.Title = (const char *)v;
    else if (n == XyN(IconName)) a.IconName = (const char *)v;
    else if (n == XyN(TruecolorIcon)) u8(a.TruecolorIcon);
    else if (n == XyN(Iconized)) u8(a.Iconized);
    else if (n == XyN(IconPositionX)) i32(a.IconX);
    else if (n == XyN(IconPositionY)) i32(a.IconY);
    else if (n == XyN(GraphicsAPI)) a.GraphicsAPI = (const char *)v;
    else if (n == XyN(SizeX)) i32(a.Width);
    else if (n == XyN(SizeY)) i32(a.Height);
    else if (n == XyN(MinSizeX)) i32(a.MinWidth);
    else if (n == XyN(MaxSizeX)) i32(a.MaxWidth);
    else if (n == XyN(MinSizeY)) i32(a.MinHeight);
    else if (n == XyN(MaxSizeY)) i32(a.MaxHeight);
    else if (n == XyN(SelfResizePolicyX)) u8(a.SelfResizePolicyX);
    else if (n == XyN(SelfResizePolicyY)) u8(a.SelfResizePolicyY);
    else if (n == XyN(WMFunctions)) i32(a.WMFunctions);
    else if (n == XyN(WMDecorations)) i32(a.WMDecorations);
    else if (n == XyN(WMCallback)) a.WMCallback = (void *)v;
    else if (n == XyN(IconImage)) a.IconImage = (void *)v;
    else if (n == XyN(BackgroundImage)) a.BackgroundImage = (void *)v;
    else if (n == XyN(BackgroundColor) && v) XyColor_Set(&a.BackgroundColor, (YcRGBAiColor *)v);
    else if (n == XyN(BackgroundColorPtr)) a.BackgroundColor.SharedPtr = (YcRGBAiColor *)v;
    else if (n == XyN(BackgroundClear)) u8(a.BackgroundClear);
    else if (n == XyN(CenterToWidget)) a.CenterToWidget = (XyWidget *)v;
    else if (n == XyN(AllowShellResize)) u8(a.AllowShellResize);
  }
  // A child shell must be on its parent's display, so the application's display counts just when
  // there is no parent.
  XyDisplay *display = parent ? parent->Display : XyApp_GetDisplay(app);
  return _Xy_CreateThatShell(app, &a, display, name, parent);
}

XyWidget *_Xy_CreateThatShell(XyApp *app, XyShellArgs *a, XyDisplay *display, const char *name,
                              XyWidget *parent)
{
  std::vector<XyArg> args;
  auto add = [&](const char *n, uint64_t v) { args.push_back({n, v}); };
  // Sign-extends, so a negative number keeps its value in the 64-bit argument.
  auto addInt = [&](const char *n, int32_t v) { add(n, (uint64_t)(int64_t)v); };
  // A shared colour wins over the record's own. The own colour is passed by address, so `a` must
  // stay alive until the widget is made.
  if (a->BackgroundColor.SharedPtr)
    add(XyN(BackgroundColorPtr), (uint64_t)a->BackgroundColor.SharedPtr);
  else if (a->BackgroundColor.Set)
    add(XyN(BackgroundColor), (uint64_t)&a->BackgroundColor.Value);
  add(XyN(AllowShellResize), a->AllowShellResize);
  addInt(XyN(WMFunctions), a->WMFunctions);
  addInt(XyN(WMDecorations), a->WMDecorations);
  add(XyN(DeleteResponse), 2);
  add(XyN(MappedWhenManaged), a->MappedWhenManaged);
  if (a->GraphicsAPI)
    add(XyN(GraphicsAPI), (uint64_t)a->GraphicsAPI);
  add(XyN(SaveUnder), a->SaveUnder);
  // Passed even when null; _WWMShellInit then picks the icon name or the widget's name.
  add(XyN(Title), (uint64_t)a->Title);
  if (a->IconName)
    add(XyN(IconName), (uint64_t)a->IconName);
  if (a->IconImage)
    add(XyN(IconImage), (uint64_t)a->IconImage);
  if (a->BackgroundImage)
    add(XyN(BackgroundImage), (uint64_t)a->BackgroundImage);
  add(XyN(InitialState), a->Iconized ? 3 : 1);
  // Fields still at -1 are left out, so the class's resource defaults or the user's settings
  // decide them.
  for (auto [n, v] : {std::pair{XyN(IconPositionX), a->IconX}, {XyN(IconPositionY), a->IconY},
                      {XyN(SizeX), a->Width}, {XyN(SizeY), a->Height},
                      {XyN(MinSizeX), a->MinWidth}, {XyN(MaxSizeX), a->MaxWidth},
                      {XyN(MinSizeY), a->MinHeight}, {XyN(MaxSizeY), a->MaxHeight}})
    if (v != -1)
      addInt(n, v);
  add(XyN(SelfResizePolicyX), a->SelfResizePolicyX);
  add(XyN(SelfResizePolicyY), a->SelfResizePolicyY);
  // A title, when given, also becomes the widget's name.
  const char *shellName = a->Title ? a->Title : name;
  if (parent)
    return XyWidget_New(shellName, XyTransientShellWidget_class, parent, args.data(),
                        (uint32_t)args.size());
  return XyAppShell_New(app, shellName, shellName, XyApplicationShellWidget_class, display,
                        args.data(), (uint32_t)args.size());
}

// --- extension records ---

void *XyWMShellExtensionAdd(XyWidget *shell, XyWMShellExtensionClass *cls)
{
  // Four pointers is the least a record can have, because its fourth one stores the class.
  if (!shell || !cls || !XyIsWMShell(shell) || cls->InstanceSize < 4 * sizeof(void *))
    return nullptr;
  void *record = calloc(1, cls->InstanceSize);
  if (!record)
    return nullptr;
  ((XyWMShellExtensionClass **)record)[3] = cls;
  XyWMShellExtensionClass *chain[64];
  int depth = 0;
  for (XyWMShellExtensionClass *c = cls; c && depth < 64; c = c->SuperClass)
    chain[depth++] = c;
  // The chain was gathered from the class upwards and is walked backwards, so a superclass is
  // initialised before its subclass. With C derived from B and B from A, depth is 3 and Init runs
  // for A, B and C.
  while (depth-- > 0)
    if (chain[depth]->Init)
      chain[depth]->Init(shell, record);
  XyWMShellPart *wm = _XyWMOf(shell);
  // The result goes to a separate variable, so a failed realloc() leaves the existing array and
  // its records intact. The record joins the list after its Init has run, so
  // XyWMShellExtensionByClass can't find it during Init.
  void **grown = (void **)realloc(wm->Extensions, (size_t)(wm->Extensions_Count + 1) * sizeof(void *));
  if (!grown) {
    free(record);
    return nullptr;
  }
  wm->Extensions = grown;
  wm->Extensions[wm->Extensions_Count++] = record;
  return record;
}

void *XyWMShellExtensionByClass(XyWidget *shell, XyWMShellExtensionClass *cls)
{
  if (!shell || !XyIsWMShell(shell))
    return nullptr;
  XyWMShellPart *wm = _XyWMOf(shell);
  // Matches the exact class, so a record of a subclass isn't found. If a class was added twice,
  // the first record is returned.
  for (int64_t i = 0; i < wm->Extensions_Count; i++)
    if (((XyWMShellExtensionClass **)wm->Extensions[i])[3] == cls)
      return wm->Extensions[i];
  return nullptr;
}

// --- shell operations ---

void _Xy_ShellGetPosition(XyWidget *shell, int32_t *x, int32_t *y)
{
  XyShellPart *s = _XyShellOf(shell);
  // Asks the server just when the stored position can't be relied on, then caches the answer in X,
  // Y and the flag. If the lookup fails, the last stored values are returned and the flag stays
  // clear, so the next call tries again.
  if (XyWidget_Realized(shell) && !(s->ClientFlags & XYSHELL_POSITION_KNOWN)) {
    int32_t rx, ry;
    if (_XyX_RootPosition(shell, &rx, &ry)) {
      shell->X = rx;
      shell->Y = ry;
      s->ClientFlags |= XYSHELL_POSITION_KNOWN;
    }
  }
  if (x)
    *x = shell->X;
  if (y)
    *y = shell->Y;
}

void XyShell_CenterToWidget(XyWidget *s, XyWidget *w)
{
  if (!s || !w)
    return;
  // Realizing settles the shell's final size, which the centring needs.
  if (!XyWidget_Realized(s))
    XyWidget_Realize(s);
  int32_t wx = 0, wy = 0;
  Xy_TranslateCoords(w, 0, 0, &wx, &wy);
  // Signed copies are needed because a shell wider than the widget makes the difference negative,
  // and unsigned arithmetic would wrap.
  int32_t sw = (int32_t)s->Width, sh = (int32_t)s->Height;
  // A 200 x 100 shell over a 400 x 300 widget at 100, 100 gives x = 100 + 200 / 2 = 200 and y =
  // 100 + 200 / 2 = 200. Results left of or above the screen are moved to 0.
  int32_t x = std::max(wx + ((int32_t)w->Width - sw) / 2, 0);
  int32_t y = std::max(wy + ((int32_t)w->Height - sh) / 2, 0);
  // Pulls the shell back from the right edge: on a screen 1920 wide, a shell of width 200 at 1850
  // moves to 1720.
  if (x + sw > Xy_ScreenSize[0])
    x = Xy_ScreenSize[0] - sw;
  if (y + sh > Xy_ScreenSize[1])
    y = Xy_ScreenSize[1] - sh;
  // A shell larger than the screen keeps its top left corner (its title and
  // first controls) on the screen.
  x = std::max(x, 0);
  y = std::max(y, 0);
  Xy_SetValuesVa(s, XyN(PositionX), (uint64_t)(int64_t)x, XyN(PositionY), (uint64_t)(int64_t)y,
                 nullptr);
}

void XyShell_Realize(XyWidget *s)
{
  if (!s)
    return;
  // Set before the window is created, so a shell that was meant to start as an icon comes up in
  // the normal state.
  Xy_SetValuesVa(s, XyN(InitialState), (uint64_t)1, nullptr);
  if (!XyWidget_Realized(s))
    XyWidget_Realize(s);
}

void XyShell_Raise(XyWidget *s)
{
  XyShell_Realize(s);
  // XyShell_Realize accepts null, so the check can wait until here; it also covers a shell that
  // still has no window.
  if (!s || !XyX_Window(s))
    return;
  _XyX_SendActivate(s);
  _XyX_MapRaised(s);
}

void XyShell_Display(XyWidget *s)
{
  if (!s)
    return;
  if (!XyWidget_Realized(s))
    XyWidget_Realize(s);
  // Tested again because mapping makes sense just when the realization above worked. Unlike
  // XyShell_Raise, this doesn't ask for activation.
  if (XyWidget_Realized(s))
    XyWidget_Map(s);
}

void XyShellDisplay_Iconified(XyWidget *s)
{
  // The shell is realized and mapped first, so that there is a window to iconify. Both calls
  // accept null.
  XyShell_Display(s);
  XyShell_Minimize(s);
}

void XyShell_Minimize(XyWidget *s)
{
  if (s)
    _XyX_Iconify(s);
}

int XyShell_DisplayStatus(XyWidget *s)
{
  return s && XyWidget_Realized(s) ? _XyX_MapState(s) : 0;
}

void XyShell_Move(XyWidget *s, int32_t x, int32_t y)
{
  Xy_SetPosition(s, x, y);
}

void XyShell_Resize(XyWidget *s, uint32_t width, uint32_t height)
{
  // Also sets the shell's border width to 0, as XyShell_Configure does.
  Xy_SetSize(s, width, height, 0);
}

void XyShell_Configure(XyWidget *s, int32_t x, int32_t y, uint32_t width, uint32_t height)
{
  Xy_SetGeometry(s, x, y, width, height, 0);
}

int XyShell_GetGeometry(XyWidget *s, int32_t *x, int32_t *y, uint32_t *width, uint32_t *height)
{
  if (!s)
    return 0;
  // Reports the stored fields without asking the server; any of the output pointers may be null.
  if (x)
    *x = s->X;
  if (y)
    *y = s->Y;
  if (width)
    *width = s->Width;
  if (height)
    *height = s->Height;
  return 1;
}

void XyShell_SetStackingPriority(XyWidget *s, int32_t priority)
{
  if (!s)
    return;
  // A handler is registered together with its closure, so each possible priority has to be removed
  // by its own value. This keeps an old priority from staying active beside the new one, and
  // priority 0 just removes. 0x10000 is VisibilityChangeMask.
  for (intptr_t closure = 1; closure <= 3; closure++)
    XyEventHandler_Remove(s, 0x10000, 0, _EH_StackingPriority, (void *)closure);
  if (priority != 0)
    XyEventHandler_Add(s, 0x10000, 0, _EH_StackingPriority, (void *)(intptr_t)priority);
}

int XyShell_FullScreenMode(XyWidget *s, uint8_t on)
{
  if (!s || !XyIsVendorShell(s))
    return 0;
  _XyX_SendFullScreen(s, on);
  // The callbacks hear 59 for on and 60 for off right after the request is sent, without waiting
  // for the window manager's answer.
  XyWMCallbackData data = {on ? 59 : 60, nullptr};
  if (XyCallbackList *list = _XyVendorOf(s)->WMCallbacks)
    XyCallCallbackList(s, list, &data);
  return 0;
}

void Xy_Popup(XyWidget *s, int32_t kind)
{
  if (!s)
    return;
  // An invalid kind is reported and then treated as no grab, so the shell still pops up.
  if (kind < 0 || kind > 2) {
    _Report(s, XY_MESSAGE_WARNING, "invalidGrabKind", "Xy_Popup",
            "Grab kind argument has invalid value; XyGrabNone assumed", nullptr);
    kind = XyGrabNone;
  }
  if (!XyIsShell(s))
    return;
  XyShellPart *part = _XyShellOf(s);
  // A shell that is already up is just raised. Adding its grab again would leave one behind,
  // because Xy_Popdown removes a single grab.
  if (part->PoppedUp) {
    _XyX_RaiseWindow(s);
    return;
  }
  // Remembered for Xy_Popdown, which has to know whether there is a grab to remove.
  part->GrabKind = kind;
  part->SpringLoaded = 0;
  // Set before the callback below, so a nested Xy_Popup from there takes the early return above.
  part->PoppedUp = 1;
  // Runs before the shell is realized, so that a child made here can take part in the shell's
  // first geometry.
  if (part->CreatePopupChild)
    part->CreatePopupChild(s);
  if (kind != XyGrabNone)
    XyGrab_Add(s, kind == XyGrabExclusive, 0);
  if (!XyWidget_Realized(s))
    XyWidget_Realize(s);
  _XyX_MapRaised(s);
}

void Xy_Popdown(XyWidget *s)
{
  if (!s)
    return;
  if (!XyIsShell(s)) {
    _Report(s, XY_MESSAGE_ERROR, "InvalidClass", "Xy_Popdown",
            "Xy_Popdown requires a subclass of XyShellWidget_class", nullptr);
    return;
  }
  XyShellPart *part = _XyShellOf(s);
  // A shell that isn't up has no grab to give back, so repeated calls do nothing.
  if (!part->PoppedUp)
    return;
  _XyX_Withdraw(s);
  // Uses the kind stored by Xy_Popup, so the removal matches what was added.
  if (part->GrabKind != XyGrabNone)
    XyGrab_Remove(s);
  part->PoppedUp = 0;
}
