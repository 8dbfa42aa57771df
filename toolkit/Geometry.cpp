// Geometry requests and resizing as far as they go before widgets have
// windows: a request is answered by the parent's geometry manager once the
// parent is realised, and otherwise applied to the widget directly.
#include <stdio.h>

#include "Private.h"

int Xy_IsUpdateEnabled(XyWidget *widget)
{
  for (XyWidget *w = widget; w; w = w->Parent)
    if (XyIsWidget(w) && !w->GeometryUpdateEnabled)
      return 0;
  return 1;
}

XyWidget *_XyWindowedAncestor(XyWidget *widget)
{
  for (XyWidget *w = widget ? widget->Parent : nullptr; w; w = w->Parent)
    if (XyIsWidget(w) && w->WindowType)
      return w;
  return nullptr;
}

int _Xy_RequestGeometry(XyWidget *w, XyWidgetGeometry *request, XyWidgetGeometry *reply,
                        uint8_t *windowless)
{
  if (windowless)
    *windowless = 0;
  bool shell = XyIsShell(w);
  XyWidget *parent = w->Parent;
  XyGeometryManagerProc manager = nullptr;
  bool managed = true, parentRealized = true;
  if (!shell) {
    if (!parent) {
      XyApp_Message(w->App, XY_MESSAGE_ERROR, "invalidParent", "xyMakeGeometryRequest",
                    "_Xy_RequestGeometry", "Geometry", __LINE__,
                    "non-shell has no parent in XyMakeGeometryRequest", nullptr, 0);
      printf("%s() Non-shell has no parent\n", "_Xy_RequestGeometry");
      fflush(stdout);
      return XyGeometryNO;
    }
    managed = w->Managed;
    parentRealized = XyWidget_Realized(parent);
    if (XyIsComposite(parent))
      manager = _XySlot(_XyCompositeOf((XyWidgetClassRec *)parent->Object.Class)->GeometryManager);
  }
  if (_XyBeingDestroyed(w))
    return XyGeometryNO;
  uint32_t mode = request->RequestMode, change = 0;
  if (mode & XYGEOMETRY_X && request->X != w->X) change |= XYGEOMETRY_X;
  if (mode & XYGEOMETRY_Y && request->Y != w->Y) change |= XYGEOMETRY_Y;
  if (mode & XYGEOMETRY_WIDTH && request->Width != w->Width) change |= XYGEOMETRY_WIDTH;
  if (mode & XYGEOMETRY_HEIGHT && request->Height != w->Height) change |= XYGEOMETRY_HEIGHT;
  if (mode & XYGEOMETRY_BORDER && request->BorderWidth != w->BorderWidth) change |= XYGEOMETRY_BORDER;
  if (!change)
    return XyGeometryYES;
  bool direct = !manager || !managed || !parentRealized;
  if (mode & XYGEOMETRY_QUERY && direct)
    return XyGeometryYES;
  if (direct) {
    if (change & XYGEOMETRY_X) w->X = request->X;
    if (change & XYGEOMETRY_Y) w->Y = request->Y;
    if (change & XYGEOMETRY_WIDTH) w->Width = request->Width;
    if (change & XYGEOMETRY_HEIGHT) w->Height = request->Height;
    if (change & XYGEOMETRY_BORDER) w->BorderWidth = request->BorderWidth;
    return XyGeometryYES;
  }
  XyWidgetGeometry own = {};
  if (!reply)
    reply = &own;
  else if (reply != request)
    *reply = {};
  int result = manager(w, request, reply);
  if (result || mode & XYGEOMETRY_QUERY || !XyWidget_Realized(w))
    return result;
  if (!XyIsWidget(w) || !w->WindowType) {
    if (windowless)
      *windowless = 1;
    return XyGeometryYES;
  }
  // Configuring the X window comes with the windows.
  return XyGeometryYES;
}

void _Xy_CallResize(XyWidget *w, int flags)
{
  XyWidgetClassRec *cls = (XyWidgetClassRec *)w->Object.Class;
  XyWidgetProc resize = _XySlot(cls->Resize);
  if (!resize)
    return;
  if (flags & 0x08 && XyIsConstraint(w)) {
    if (XyLayoutProc layout = _XySlot(_XyConstraintOf(cls)->Layout))
      layout(w, (int32_t)w->Width, (int32_t)w->Height);
    w->UpdateFlags &= (uint16_t)~0x08;
  }
  resize(w);
  w->UpdateFlags |= XYUPDATE_REDRAW;
}
