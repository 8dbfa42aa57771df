// The vendor shell between the WM shell and the transient and top-level
// shells: its class record, instance part and resources, whose slots
// inherit the WM shell's until the window-manager hints and the delete
// protocol arrive; and the class predicates of the shell classes.
#include "Private.h"

namespace {

// "LogicalParent" defaults to the widget's parent.
void _UseParent(XyWidget *widget, int, XrmValue *value)
{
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
static_assert(sizeof _VendorShellResources / sizeof _VendorShellResources[0] == 26);

} // namespace

XyCompositeClassRec xyVendorShellClassRec = {
  .Core = {
    .Name = "VendorShell",
    .InstanceSize = sizeof(XyVendorShellWidget),
    .SuperClass = &xyWMShellClassRec.Core,
    .Resources = _VendorShellResources,
    .NumResources = (int32_t)(sizeof _VendorShellResources / sizeof _VendorShellResources[0]),
    .Resize = XyInheritResize,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
    .CompressExposure = 1,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
  },
  .Composite = {
    .GeometryManager = XyInheritGeometryManager,
    .ChangeManaged = XyInheritChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
};

XyWidgetClassRec *XyVendorShellWidget_class = &xyVendorShellClassRec.Core;

int XyIsOverrideShell(XyWidget *widget)
{
  return _XyIsSubclassOf(widget, XyOverrideShellWidget_class, XyShellWidget_class, XYCLASS_SHELL);
}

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
