// The vendor shell between the WM shell and the transient and top-level
// shells: the Motif window-manager hints and window menu, the delete-window
// protocol with its delete response and WM callbacks, the logical parent,
// the geometry management of its child with a compromise offer, keyboard
// focus to the last managed child, and the virtual key bindings the first
// vendor shell loads; and the class predicates of the shell classes.
#include <stdio.h>
#include <stdlib.h>

#include "ycore/Log.h"
#include "Private.h"

// Implements a shell widget class that negotiates with the window manager for one window and its
// children. Initialization registers the client-message handler and derives the hint flags;
// realization then writes hints, menu and delete protocol, since those need a window. A child's
// size request goes through the geometry manager, which grants it, refuses it or records a
// compromise in the shell that the child's next request can accept. The two globals are shared by
// the vendor shells and changed under the process lock: the first shell loads the key bindings,
// the last frees them.
uint8_t _XyDisplayInitialized = 0;
int32_t _VendorShells_Count = 0;

namespace {

// "LogicalParent" defaults to the widget's parent.
void _UseParent(XyWidget *widget, int, XrmValue *value)
{
  // The value carries the address of this variable, not the widget itself, so it must outlive the
  // call. Each call overwrites it, so the caller has to take the pointer before the next one.
  static XyWidget *parent;
  parent = widget->Parent;
  value->size = sizeof parent;
  value->addr = &parent;
}

#define VENDOR_RESOURCE(name, cls, rep, field, kind, def)                                         \
  XY_RESOURCE(name, cls, rep, XyVendorShellWidget, field, kind, def)

// The geometry and hint resources of the ancestors with the vendor shell's
// defaults (a position of 0 counts as given), then its own.
XyResource _VendorShellResources[] = {
  VENDOR_RESOURCE(PositionX, Position, Position, Core.X, Immediate, 0),
  VENDOR_RESOURCE(PositionY, Position, Position, Core.Y, Immediate, 0),
  VENDOR_RESOURCE(SizeX, SizeX, Dimension, Core.Width, Immediate, 0),
  VENDOR_RESOURCE(SizeY, SizeY, Dimension, Core.Height, Immediate, 0),
  VENDOR_RESOURCE(BorderWidth, BorderWidth, Dimension, Core.BorderWidth, Immediate, 0),
  VENDOR_RESOURCE(BaseSizeX, BaseSizeX, HorizontalInt, WM.BaseWidth, Immediate, -1),
  VENDOR_RESOURCE(BaseSizeY, BaseSizeY, VerticalInt, WM.BaseHeight, Immediate, -1),
  VENDOR_RESOURCE(MinSizeX, MinSizeX, HorizontalInt, WM.SizeHints.MinWidth, Immediate, -1),
  VENDOR_RESOURCE(MinSizeY, MinSizeY, VerticalInt, WM.SizeHints.MinHeight, Immediate, -1),
  VENDOR_RESOURCE(MaxSizeX, MaxSizeX, HorizontalInt, WM.SizeHints.MaxWidth, Immediate, -1),
  VENDOR_RESOURCE(MaxSizeY, MaxSizeY, VerticalInt, WM.SizeHints.MaxHeight, Immediate, -1),
  VENDOR_RESOURCE(SizeIncX, SizeIncX, HorizontalInt, WM.SizeHints.WidthInc, Immediate, -1),
  VENDOR_RESOURCE(SizeIncY, SizeIncY, VerticalInt, WM.SizeHints.HeightInc, Immediate, -1),
  VENDOR_RESOURCE(MinAspectX, MinAspectX, HorizontalInt, WM.SizeHints.MinAspectX, Immediate, -1),
  VENDOR_RESOURCE(MinAspectY, MinAspectY, VerticalInt, WM.SizeHints.MinAspectY, Immediate, -1),
  VENDOR_RESOURCE(MaxAspectX, MaxAspectX, HorizontalInt, WM.SizeHints.MaxAspectX, Immediate, -1),
  VENDOR_RESOURCE(MaxAspectY, MaxAspectY, VerticalInt, WM.SizeHints.MaxAspectY, Immediate, -1),
  VENDOR_RESOURCE(Input, Input, Bool, WM.WMHints.Input, Immediate, 1),
  VENDOR_RESOURCE(LogicalParent, LogicalParent, Widget, Vendor.LogicalParent, CallFunc, _UseParent),
  VENDOR_RESOURCE(WMCallback, Callback, Callback, Vendor.WMCallbacks, Immediate, 0),
  VENDOR_RESOURCE(DeleteResponse, DeleteResponse, DeleteResponse, Vendor.DeleteResponse, Immediate,
                  0),
  VENDOR_RESOURCE(KeyboardFocusPolicy, KeyboardFocusPolicy, KeyboardFocusPolicy,
                  Vendor.KeyboardFocusPolicy, Immediate, 0),
  VENDOR_RESOURCE(WMFunctions, MwmFunctions, Int, Vendor.WMFunctions, Immediate, -1),
  VENDOR_RESOURCE(WMDecorations, MwmDecorations, Int, Vendor.WMDecorations, Immediate, -1),
  VENDOR_RESOURCE(WMInputMode, MwmInputMode, Int, Vendor.WMInputMode, Immediate, -1),
  VENDOR_RESOURCE(WMMenu, MwmMenu, String, Vendor.WMMenu, Immediate, 0),
};
// Adding or dropping a resource stops the build until this number is changed with it.
static_assert(sizeof _VendorShellResources / sizeof _VendorShellResources[0] == 26);

// Scans from the end: with children 0, 1 and 2 of which 2 is unmanaged, it returns 1.
XyWidget *_LastManagedChild(XyWidget *shell)
{
  XyCompositePart *list = _XyChildrenOf(shell);
  for (int64_t i = list->NumChildren - 1; i >= 0; i--)
    if (XyIsRectObj(list->Children[i]) && list->Children[i]->Managed)
      return list->Children[i];
  return nullptr;
}

// Does nothing until the logical parent is realized, which is why _Realize calls it again after
// _WInit has tried.
void _WriteMwmHints(XyWidget *shell)
{
  XyVendorShellPart *v = _XyVendorOf(shell);
  XyWidget *parent = v->LogicalParent;
  if (!parent || !XyWidget_Realized(parent))
    return;
  _XyX_SetMwmHints(parent, v->HintFlags, v->WMFunctions, v->WMDecorations, v->WMInputMode,
                   v->HintStatus);
}

void _SetMwmMenu(XyWidget *shell)
{
  XyVendorShellPart *v = _XyVendorOf(shell);
  if (v->LogicalParent && v->WMMenu)
    _XyX_SetMwmMenu(v->LogicalParent, v->WMMenu);
}

// The first data item of a client message, read by its format.
uint64_t _FirstItem(const XyEvent *event)
{
  switch (event->Client.Format) {
  case 8:
    return event->Client.Data[0] & 0xFF;
  case 16:
    return event->Client.Data[0] & 0xFFFF;
  default:
    // Covers formats other than 8 and 16. Keeping the low 32 bits lets an item that was
    // sign-extended into a wider integer still compare equal to the atom.
    return event->Client.Data[0] & 0xFFFFFFFF;
  }
}

// Reacts only to the delete-window message of the window manager protocols; other events leave
// before the shell's state is read. The delete response is carried out first, the WM callbacks
// come after it.
void _EH_Shell(XyWidget *shell, XyEvent *event, void *, uint8_t *)
{
  XyDisplay *d = event->Display;
  if (event->Type != 33 || !d || event->Client.MessageType != d->Atoms[XYATOM_WM_PROTOCOLS] ||
      _FirstItem(event) != d->Atoms[XYATOM_WM_DELETE_WINDOW])
    return;
  XyVendorShellPart *v = _XyVendorOf(shell);
  switch (v->DeleteResponse) {
  case 0:
    // The process ends here for an application shell, so its WM callbacks are not reached with
    // this response.
    if (XyIsApplicationShell(shell))
      exit(0);
    XyWidget_Free(shell);
    break;
  case 1:
    // A popped-up shell goes through Xy_Popdown rather than a plain unmap; a shell that was never
    // popped up is just unmapped. Either way the widget survives and can be shown again.
    if (_XyShellOf(shell)->PoppedUp)
      Xy_Popdown(shell);
    else
      XyWidget_Unmap(shell);
    break;
  // Other responses leave the shell as it is, so the reaction is up to the WM callbacks alone.
  default:
    break;
  }
  XyWMCallbackData data = {40, event};
  if (v->WMCallbacks)
    XyCallCallbackList(shell, v->WMCallbacks, &data);
}

void _WInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyProcessLock();
  // The flag is tested and set under one lock, so two shells created at once cannot both count as
  // the first. The loading itself runs after the unlock.
  bool first = !_XyDisplayInitialized;
  _XyDisplayInitialized = 1;
  _VendorShells_Count++;
  XyProcessUnlock();
  if (first) {
    _XyVirtKeys_Load(w->Display);
    if (w->Display)
      Xy_KeyTranslatorSet(w->Display, XyTranslateKey);
  }
  XyVendorShellPart *v = _XyVendorOf(w);
  // From here on the shell is its own logical parent, so the hints and the menu are addressed to
  // its own window.
  v->LogicalParent = w;
  if (_XyWMOf(w)->Transient && XyIsTransientShell(w)) {
    // Takes the nearest vendor shell above, skipping plain widgets and other shells between;
    // without one, TransientFor becomes null.
    XyWidget *ancestor = w->Parent;
    while (ancestor && !XyIsVendorShell(ancestor))
      ancestor = ancestor->Parent;
    ((XyTransientShellWidget *)w)->Transient.TransientFor = ancestor;
  }
  XyEventHandler_Add(w, 0x20000, 1, _EH_Shell, nullptr);
  v->HintFlags = 0;
  // The resource's string is replaced by a copy the shell owns, which _WFree releases. Without the
  // copy, that free would hit memory belonging to whoever set the resource.
  v->WMMenu = v->WMMenu ? strdup(v->WMMenu) : nullptr;
  v->CompromiseWidth = v->CompromiseHeight = 0;
  if (XyWidget_Realized(v->LogicalParent) && XyX_Window(v->LogicalParent))
    _SetMwmMenu(w);
  // A value of -1 means not given, and its bit stays clear so the window manager ignores that
  // field. With functions and input mode set but decorations at -1, the flags become 0x1 | 0x4 =
  // 0x5.
  if (v->WMFunctions != -1)
    v->HintFlags |= 0x1;
  if (v->WMDecorations != -1)
    v->HintFlags |= 0x2;
  if (v->WMInputMode != -1)
    v->HintFlags |= 0x4;
  if (XyX_Window(v->LogicalParent))
    _WriteMwmHints(w);
  // Only 0 and 1 are kept as policies; a larger value falls back to the default of 0.
  if (v->KeyboardFocusPolicy > 1)
    v->KeyboardFocusPolicy = 0;
}

// The last vendor shell takes the virtual bindings with it; the next
// vendor shell loads them again.
void _WFree(XyWidget *w)
{
  XyProcessLock();
  if (_VendorShells_Count > 0)
    _VendorShells_Count--;
  bool last = _VendorShells_Count == 0;
  if (last) {
    _XyVirtualBindings_Free();
    _XyDisplayInitialized = 0;
  }
  XyProcessUnlock();
  // Frees the copy made in _WInit; a shell without a menu holds null here, which free accepts.
  free(_XyVendorOf(w)->WMMenu);
  _XyVendorOf(w)->WMMenu = nullptr;
}

void _Realize(XyWidget *w, void *attributes)
{
  XyRealizeProc super = _XySlot(xyWMShellClassRec.Core.Realize);
  // A widget with a GL record takes the superclass's path alone; the window group, hints, menu and
  // protocol below are skipped.
  if (w->GLRecord) {
    super(w, attributes);
    return;
  }
  if (!w->WindowRecord)
    return;
  XyVendorShellPart *v = _XyVendorOf(w);
  // Groups the window with that of a different logical parent. It is set before the superclass
  // realizes the shell, so the hint is in place by then.
  if (v->LogicalParent && v->LogicalParent != w && XyX_Window(v->LogicalParent))
    _XyWMOf(w)->WMHints.WindowGroup = XyX_Window(v->LogicalParent);
  // X refuses to create a window of zero width or height.
  if (!w->Width)
    w->Width = 1;
  if (!w->Height)
    w->Height = 1;
  // Works on a copy, so clearing a mask bit does not alter the caller's attributes; a null
  // argument becomes a zeroed set.
  XyWindowAttributes copy{};
  if (attributes)
    copy = *(XyWindowAttributes *)attributes;
  if (!(w->WindowRecord->Flags & XYXWINDOW_CLEAR))
    copy.Mask &= ~(unsigned long)0x2;
  super(w, &copy);
  // These steps follow the superclass call because the window exists only after it.
  if (v->HintFlags)
    _WriteMwmHints(w);
  if (v->WMMenu)
    _SetMwmMenu(w);
  // With this protocol set, the window manager sends the message _EH_Shell handles instead of
  // closing the client's connection.
  if (XyX_Window(w))
    _XyX_SetDeleteProtocol(w);
}

// Gives each managed child the shell's size while keeping the child's own position and border
// width.
void _WResize(XyWidget *w)
{
  _XyX_DropConfigureNotify(w);
  XyCompositePart *list = _XyChildrenOf(w);
  for (int64_t i = 0; i < list->NumChildren; i++) {
    XyWidget *child = list->Children[i];
    if (!XyIsRectObj(child) || !child->Managed)
      continue;
    XyAppLock(child->App);
    uint32_t width = w->Width, height = w->Height;
    // Only a shell with both sizes zero looks for a size elsewhere. A shell of 300 by 0 keeps its
    // 300, and the height is raised to 1 in the call below.
    if (!width && !height) {
      XyQueryGeometryProc query = _XySlot(_XyClassOf(w)->QueryGeometry);
      XyWidgetGeometry proposed = {};
      if (query) {
        XyWidgetGeometry intended = {};
        query(child, &intended, &proposed);
        width = proposed.Width;
        height = proposed.Height;
      } else {
        width = child->Width;
        height = child->Height;
      }
    }
    Xy_SetGeometry(child, child->X, child->Y, width ? width : 1, height ? height : 1,
                   child->BorderWidth);
    XyAppUnlock(child->App);
  }
}

// Answers a child's request in two stages: first whether it accepts the compromise offered last
// time, then as a new request filtered by the shell's resize policies. A query can produce an
// offer but does not change the child's geometry.
int _WGeometryManager(XyWidget *child, XyWidgetGeometry *request, XyWidgetGeometry *reply)
{
  XyWidget *shell = child->Parent;
  XyVendorShellPart *v = _XyVendorOf(shell);
  uint32_t mode = request->RequestMode;
  if (!(mode & XYGEOMETRY_QUERY)) {
    uint32_t width = mode & XYGEOMETRY_WIDTH ? request->Width : child->Width;
    uint32_t height = mode & XYGEOMETRY_HEIGHT ? request->Height : child->Height;
    // A dimension the request leaves out counts at the child's current size, so a child already 50
    // high accepts an offer of 200 by 50 by asking for the width alone. An offer of 0 by 0 means
    // there is none.
    if ((v->CompromiseWidth || v->CompromiseHeight) && width == v->CompromiseWidth &&
        height == v->CompromiseHeight) {
      // Asks only for the dimensions in which the shell itself still differs from the compromise.
      XyWidgetGeometry own = {};
      if (width != shell->Width) {
        own.RequestMode |= XYGEOMETRY_WIDTH;
        own.Width = width;
      }
      if (height != shell->Height) {
        own.RequestMode |= XYGEOMETRY_HEIGHT;
        own.Height = height;
      }
      // After a refusal the offer stays recorded, so repeating the same request tries the shell
      // again.
      if (XyMakeGeometryRequest(shell, &own) != XyGeometryYES) {
        printf("%s() %s:%d  [%s]  %sThe window manager did not allow us to get the compromise "
               "we offered to child [%s]%s\n",
               "_WGeometryManager", "VendorShell", __LINE__,
               shell->Object.Name ? shell->Object.Name : "", YCodeYellow,
               child->Object.Name ? child->Object.Name : "", YCodeNormal);
        fflush(stdout);
        return XyGeometryNO;
      }
      child->Width = v->CompromiseWidth;
      child->Height = v->CompromiseHeight;
      v->CompromiseWidth = v->CompromiseHeight = 0;
      child->UpdateFlags |= 0x05;
      _Xy_CallResize(child, 24);
      return XyGeometryYES;
    }
  }
  // Anything but an accepted compromise withdraws the earlier offer.
  v->CompromiseWidth = v->CompromiseHeight = 0;
  // Once the child is realized, a shell that may not resize refuses size and border changes,
  // queries included; pure moves still go on.
  if (!_XyShellOf(shell)->AllowShellResize && XyWidget_Realized(child) &&
      mode & (XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT | XYGEOMETRY_BORDER))
    return XyGeometryNO;
  XyWidgetGeometry own = {};
  own.RequestMode = mode;
  own.X = request->X;
  own.Y = request->Y;
  // Policy bit 0x01 permits shrinking and 0x02 growing; a change without its bit keeps the current
  // size.
  auto pick = [](uint32_t asked, uint32_t current, uint8_t policy) {
    if (asked < current && policy & 0x01)
      return asked;
    if (asked > current && policy & 0x02)
      return asked;
    return current;
  };
  own.Width = mode & XYGEOMETRY_WIDTH ? pick(request->Width, child->Width, shell->ResizePolicyX)
                                      : child->Width;
  own.Height = mode & XYGEOMETRY_HEIGHT
                   ? pick(request->Height, child->Height, shell->ResizePolicyY)
                   : child->Height;
  own.BorderWidth = request->BorderWidth;
  bool widthDiffers = mode & XYGEOMETRY_WIDTH && own.Width != request->Width;
  bool heightDiffers = mode & XYGEOMETRY_HEIGHT && own.Height != request->Height;
  if (widthDiffers || heightDiffers) {
    // Nothing of the wish survived the policies, so there is no compromise to offer. Otherwise,
    // with a child of 100 by 50, both policies 0x02 and a request for 200 by 30, the offer is 200
    // by 50.
    if (own.Width == child->Width && own.Height == child->Height)
      return XyGeometryNO;
    v->CompromiseWidth = own.Width;
    v->CompromiseHeight = own.Height;
    if (reply) {
      *reply = own;
      reply->RequestMode = own.RequestMode;
    }
    return XyGeometryALMOST;
  }
  if (XyMakeGeometryRequest(shell, &own) != XyGeometryYES)
    return XyGeometryNO;
  // The shell has only been asked, since its request carries the query bit too, so the child must
  // stay untouched.
  if (mode & XYGEOMETRY_QUERY)
    return XyGeometryYES;
  // Takes the size the shell really has now, which may differ from what was requested.
  if (mode & XYGEOMETRY_WIDTH)
    child->Width = shell->Width;
  if (mode & XYGEOMETRY_HEIGHT)
    child->Height = shell->Height;
  // The move was passed to the shell, so the child itself stays at the shell's origin.
  if (mode & XYGEOMETRY_X)
    child->X = 0;
  if (mode & XYGEOMETRY_Y)
    child->Y = 0;
  return XyGeometryYES;
}

// The superclass handles the changed children first; the focus then follows whichever managed
// child is last in the list.
void _WChangeManaged(XyWidget *shell)
{
  if (XyWidgetProc change = _XySlot(xyWMShellClassRec.Composite.ChangeManaged))
    change(shell);
  XyWidget_SetKeyboardFocus(shell, _LastManagedChild(shell), 1, 1);
}

} // namespace

// The realize and change-managed procedures here stand in for the WM shell's, which is why both
// call the superclass's version themselves.
constinit XyCompositeClassRec xyVendorShellClassRec = _XyShellClass({
  .Name = "VendorShell", .InstanceSize = sizeof(XyVendorShellWidget),
  .SuperClass = &xyWMShellClassRec.Core, .Resources = _VendorShellResources,
  .Init = _WInit, .Free = _WFree, .Resize = _WResize, .Realize = _Realize, .Compress = 1,
  .GeometryManager = _WGeometryManager, .ChangeManaged = _WChangeManaged,
});

XyWidgetClassRec *XyVendorShellWidget_class = &xyVendorShellClassRec.Core;

int XyIsOverrideShell(XyWidget *widget)
{
  return _XyIsSubclassOf(widget, XyOverrideShellWidget_class, XyShellWidget_class, XYCLASS_SHELL);
}

// Reads the class through the transient shell's superclass link, so the answer depends on that
// link and not on XyVendorShellWidget_class.
int XyIsVendorShell(XyWidget *widget)
{
  return _XyIsSubclassOf(widget, XyTransientShellWidget_class->SuperClass, XyWMShellWidget_class,
                         XYCLASS_WMSHELL);
}

int XyIsTransientShell(XyWidget *widget)
{
  return _XyIsSubclassOf(widget, XyTransientShellWidget_class, XyWMShellWidget_class,
                         XYCLASS_WMSHELL);
}

int XyIsApplicationShell(XyWidget *widget)
{
  return _XyIsSubclassOf(widget, XyApplicationShellWidget_class, XyTopLevelShellWidget_class,
                         XYCLASS_TOPLEVEL);
}
