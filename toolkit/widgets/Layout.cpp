// The layout widget: calls its creator's preferred-size and layout
// functions at creation, on a changed managed set, on a layout from its
// geometry manager and on a pending layout at redraw.
#include "xy/Layout.h"
#include "../Private.h"

namespace {

XyLayoutPart *_Part(XyWidget *w)
{
  return &((XyLayoutWidget *)w)->Layout;
}

// Bits of UpdateFlags. _LayoutRedraw clears the children bit itself; the layout bit goes only
// after a layout function has run, so without one it stays set.
enum { _LAYOUT_PENDING = 0x08, _CHILDREN_GEOMETRY = 0x10 };

// The size the preferred-size function wants, or the current size.
XyWidgetGeometry _Wanted(XyWidget *w)
{
  // Preset with the current size, so a function that fills in one side leaves the other as it is.
  XyWidgetGeometry reply{};
  reply.Width = w->Width, reply.Height = w->Height;
  if (XyLayoutPreferredSizeProc preferred = _Part(w)->PreferredSizeFunc)
    preferred(w, &reply);
  return reply;
}

void _RunLayout(XyWidget *w, int32_t width, int32_t height)
{
  if (XyLayoutFuncProc layout = _Part(w)->LayoutFunc) {
    layout(w, width, height);
    w->UpdateFlags &= (uint16_t)~_LAYOUT_PENDING;
  }
}

void _LayoutInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  w->Width = w->Height = 1;
  if (_Part(w)->PreferredSizeFunc) {
    XyWidgetGeometry reply = _Wanted(w);
    w->Width = reply.Width, w->Height = reply.Height;
  }
  if (Xy_IsUpdateEnabled(w))
    _RunLayout(w, (int32_t)w->Width, (int32_t)w->Height);
}

int _LayoutQueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *reply)
{
  if (!reply)
    return XyGeometryYES;
  if (XyLayoutPreferredSizeProc preferred = _Part(w)->PreferredSizeFunc) {
    preferred(w, reply);
  } else {
    reply->RequestMode = 0;
    reply->Width = w->Width, reply->Height = w->Height;
  }
  return XyGeometryYES;
}

// Order matters: the layout function decides the children's places, which the second call then
// passes on to them.
void _LayoutAndApply(XyWidget *w)
{
  _RunLayout(w, (int32_t)w->Width, (int32_t)w->Height);
  XyConstraint_ChildrenSetGeometry(w, nullptr);
}

// Asks for the wanted size before laying out, so that the layout runs once, at the size the parent
// granted.
void _LayoutChangeManaged(XyWidget *w)
{
  if (_XyBeingDestroyed(w))
    return;
  // Done even when nothing is laid out now, so the list of managed children is current for a later
  // layout.
  XyManager_GetManagedChildren(w);
  if (!Xy_IsUpdateEnabled(w) || !_Part(w)->LayoutFunc)
    return;
  XyWidgetGeometry wanted = _Wanted(w);
  if (wanted.Width == w->Width && wanted.Height == w->Height) {
    _LayoutAndApply(w);
    return;
  }
  XyWidgetGeometry reply{};
  const int answer = _Xy_RequestGeometry(w, &wanted, &reply, nullptr);
  // The parent offered another size, which is asked for as it stands: wanted 300 by 200, offered
  // 250 by 200, the second request is for 250 by 200. Its answer is not needed, since the layout
  // reads the widget's size.
  if (answer == XyGeometryALMOST) {
    XyWidgetGeometry ignored{};
    _Xy_RequestGeometry(w, &reply, &ignored, nullptr);
  } else if (answer != XyGeometryYES && answer != XyGeometryDONE && answer != XyGeometryNO) {
    return;
  }
  // Also reached after a refusal: the children changed and have to fit the size the widget already
  // has.
  _LayoutAndApply(w);
  if (answer == XyGeometryNO)
    w->UpdateFlags |= XYUPDATE_REDRAW;
}

void _LayoutRedraw(XyWidget *w, XyEvent *event)
{
  if (!Xy_IsUpdateEnabled(w))
    return;
  if (w->UpdateFlags & _LAYOUT_PENDING)
    _RunLayout(w, (int32_t)w->Width, (int32_t)w->Height);
  if (w->UpdateFlags & _CHILDREN_GEOMETRY) {
    // Cleared before the call, so a bit set again during it is kept for the next redraw.
    w->UpdateFlags &= (uint16_t)~_CHILDREN_GEOMETRY;
    XyConstraint_ChildrenSetGeometry(w, nullptr);
  }
  _XyCore_Redraw(w, event, nullptr, w->UpdateFlags & XYUPDATE_REDRAW);
  Xy_CallExposeForWindowlessChildren(w, 0, event);
}

void _LayoutRealize(XyWidget *w, void *attributes)
{
  const XyLayoutPart *l = _Part(w);
  const int32_t st = (int32_t)_XyManagerOf(w)->Base.Head.ShadowThickness;
  // Leaves room for the shadow and margin on both sides: 1 and 2 give at least 6. The inner max
  // stops a negative sum from becoming a huge unsigned size.
  w->Width = std::max(w->Width, (uint32_t)std::max(2 * (st + l->MarginSizeX), 0));
  w->Height = std::max(w->Height, (uint32_t)std::max(2 * (st + l->MarginSizeY), 0));
  XyP_Realize(w, attributes);
}

#define LAYOUT_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyLayoutWidget, field, Immediate, def)

XyResource _LayoutResources[] = {
  LAYOUT_RESOURCE(ShadowThickness, Size, Dimension, Manager.Base.Head.ShadowThickness, 0),
  LAYOUT_RESOURCE(LayoutFunc, Function, Function, Layout.LayoutFunc, 0),
  LAYOUT_RESOURCE(MarginSizeX, Margin, Dimension, Layout.MarginSizeX, 2),
  LAYOUT_RESOURCE(MarginSizeY, Margin, Dimension, Layout.MarginSizeY, 2),
  LAYOUT_RESOURCE(PreferredSizeFunc, Function, Function, Layout.PreferredSizeFunc, 0),
  LAYOUT_RESOURCE(ShadowType, ShadowType, ShadowType, Layout.ShadowType, XYSHADOW_RAISED),
  LAYOUT_RESOURCE(SpacingX, Spacing, Dimension, Layout.SpacingX, 0),
  LAYOUT_RESOURCE(SpacingY, Spacing, Dimension, Layout.SpacingY, 0),
};

// A new size does nothing through Resize; the constraint part's Layout entry, _RunLayout, is what
// lays the children out again.
XyManagerClassRec _LayoutClass = {
  .Core = {
    .Name = "XyLayout",
    .InstanceSize = sizeof(XyLayoutWidget),
    .SuperClass = &xyManagerClassRec.Core,
    .Init = _LayoutInit,
    .Resources = _LayoutResources,
    .NumResources = (int32_t)(sizeof _LayoutResources / sizeof _LayoutResources[0]),
    .SetValues = _XySetValuesNothing,
    .Resize = _XyResizeNothing,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _LayoutQueryGeometry,
    .Redraw = _LayoutRedraw,
    .Realize = _LayoutRealize,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _XyInheritTranslations,
  },
  .Composite = {
    .GeometryManager = Xy_DefaultGeometryManager,
    .ChangeManaged = _LayoutChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
    .Layout = _RunLayout,
  },
  .Manager = {nullptr},
};

bool _IsLayout(XyWidget *w)
{
  return w && _Y_IsSubClass(w->Object.Class, (YClass *)&_LayoutClass);
}

} // namespace

XyWidgetClassRec *XyLayoutWidget_class = &_LayoutClass.Core;

// Ignores null and widgets of other classes, and lays out at the current size without testing
// whether updates are enabled.
void Xy_LayoutUpdateChildren(XyWidget *w)
{
  if (_IsLayout(w))
    _LayoutAndApply(w);
}
