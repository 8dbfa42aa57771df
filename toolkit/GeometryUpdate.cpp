// Deferred geometry updates: a composite branch is switched off while a
// panel is built and switched on again with one pass that re-runs the
// widgets' SetValues logic, negotiates the top manager's size, lays the
// branch out top-down, configures it and redraws it once.
#include <stdio.h>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/Traversal.h"
#include "Private.h"

namespace {

// The first Redraw slot up the class chain, the root class excluded.
XyRedrawProc _NearestRedraw(XyWidget *w)
{
  XyProcessLock();
  XyRedrawProc found = nullptr;
  // XyInheritRedraw is a placeholder, not a function to call, so a class holding it is passed over
  // and its superclass is tried.
  for (XyWidgetClassRec *c = _XyClassOf(w); c && c->SuperClass && !found; c = c->SuperClass)
    if (c->Redraw && c->Redraw != XyInheritRedraw)
      found = c->Redraw;
  XyProcessUnlock();
  return found;
}

void _Redraw(XyWidget *w)
{
  if (XyRedrawProc redraw = _NearestRedraw(w))
    redraw(w, nullptr);
}

// The widget's own class's SetValues with the widget as old, request and
// new widget; its result bits join the redraw flags and the geometry stays.
void _OwnSetValues(XyWidget *w)
{
  XySetValuesProc setValues = _XySlot(_XyClassOf(w)->SetValues);
  if (!setValues)
    return;
  // A SetValues method may write a new size into the widget; the saved values are put back so that
  // the size changes only through the later negotiation and layout.
  int32_t x = w->X, y = w->Y;
  uint32_t width = w->Width, height = w->Height;
  // Old, request and new are the same record, so a method that compares them finds no difference;
  // bits already pending in UpdateFlags stay set.
  w->UpdateFlags |= setValues(w, w, w, nullptr, 0);
  w->X = x, w->Y = y, w->Width = width, w->Height = height;
}

XyQueryGeometryProc _QuerySlot(XyWidget *w)
{
  XyQueryGeometryProc query = _XySlot(_XyClassOf(w)->QueryGeometry);
  return query == XyInheritQueryGeometry ? nullptr : query;
}

template <typename F> void _ForManagedChildren(XyWidget *manager, F f)
{
  XyManagerPart *m = _XyManagerOf(manager);
  for (int64_t i = 0; i < m->ManagedChildren_Count; i++)
    f(m->ManagedChildren[i]);
}

// Step one fits an axis to the self-resize policy: bit 0 lets the size
// shrink, bit 1 lets it grow.
uint32_t _Policy(uint32_t preferred, uint32_t current, uint8_t policy)
{
  // With policy 2 and a current size of 100, a preferred 80 stays 100 while 120 is taken; policy 0
  // keeps the current size either way.
  if ((preferred < current && !(policy & 1)) || (preferred > current && !(policy & 2)))
    return current;
  return preferred;
}

void _ManagerGetAndRequestPreferredSize(XyWidget *M)
{
  XyWidgetGeometry preferred{};
  if (XyQueryGeometryProc query = _QuerySlot(M)) {
    query(M, nullptr, &preferred);
  } else {
    printf("%s() %s:%d  %s[%s] no QueryGeometry%s\n", "_ManagerGetAndRequestPreferredSize",
           "GeometryUpdate", __LINE__, YCodeYellow, M->Object.Name ? M->Object.Name : "",
           YCodeNormal);
    fflush(stdout);
  }
  uint32_t pw = preferred.Width, ph = preferred.Height;
  XyWidgetGeometry request{};
  request.RequestMode = _XyGeometry_ChangedMode(M, pw, ph);
  uint32_t W = M->Width + 2 * M->BorderWidth, H = M->Height + 2 * M->BorderWidth;
  pw = _Policy(pw, W, M->SelfResizePolicyX);
  ph = _Policy(ph, H, M->SelfResizePolicyY);
  if (pw == W && ph == H)
    return;
  request.Width = pw, request.Height = ph;
  XyWidgetGeometry reply{};
  int answer = _Xy_RequestGeometry(M, &request, &reply, nullptr);
  // ALMOST leaves a compromise in reply, which is put forward as the second and last request; a
  // further ALMOST or a refusal ends without the closing resize.
  if (answer == XyGeometryALMOST) {
    _Xy_CoreResize(M);
    request = reply;
    answer = _Xy_RequestGeometry(M, &request, &reply, nullptr);
  }
  if (answer == XyGeometryYES || answer == XyGeometryDONE)
    _Xy_CoreResize(M);
}

} // namespace

int Xy_GeometryUpdateDisable(XyWidget *widget)
{
  // Disabling does not nest: a call made while updates are off gets YRES_BUSY, and a single
  // Xy_GeometryUpdateEnable sets the flag again.
  if (!Xy_IsUpdateEnabled(widget))
    return YRES_BUSY;
  if (XyIsComposite(widget))
    widget->GeometryUpdateEnabled = 0;
  return 0;
}

int Xy_GeometryUpdateEnable(XyWidget *widget, uint32_t flags)
{
  if (!XyIsComposite(widget))
    return (int)flags;
  // This pass runs while the flag is still 0; negotiation, layout and redraw come after it is set,
  // so they work from values the widgets have already recomputed.
  if (flags & XYGEOUPDATE_SETVALUES)
    _BranchCallSetValues(widget);
  widget->GeometryUpdateEnabled = 1;
  if (flags & XYGEOUPDATE_LAYOUT) {
    XyWidget *M = nullptr;
    if (_XyIsManager(widget)) {
      M = widget;
    } else if (XyIsShell(widget)) {
      XyCompositePart *list = _XyChildrenOf(widget);
      if (list->NumChildren > 0 && _XyIsManager(list->Children[0]))
        M = list->Children[0];
    }
    if (M) {
      XyManager_GetManagedChildren(M);
      M->UpdateFlags |= 5;
      _ManagerGetAndRequestPreferredSize(M);
      // _BranchLayout prefers the size in the constraint record to the widget's own, so the
      // negotiated size is copied there first; otherwise M would be laid out at a stale size.
      if (auto *h = (XyConstraintHead *)M->Constraints)
        h->Width = (int32_t)M->Width, h->Height = (int32_t)M->Height;
      _BranchLayout(M);
      _ForManagedChildren(M, _BranchConfigure);
    }
  }
  if (flags & XYGEOUPDATE_REDRAW)
    return Xy_BranchRedraw(widget, (uint8_t)flags, 0, 0);
  return (int)flags;
}

void Xy_GeometryUpdate(XyWidget *widget, uint32_t flags)
{
  if (XyIsComposite(widget) && (flags & XYGEOUPDATE_SETVALUES))
    _BranchCallSetValues(widget);
}

void _BranchCallSetValues(XyWidget *widget)
{
  _OwnSetValues(widget);
  if (!XyIsComposite(widget))
    return;
  XyCompositePart *list = _XyChildrenOf(widget);
  for (int64_t i = 0; i < list->NumChildren; i++)
    _BranchCallSetValues(list->Children[i]);
}

void _BranchLayout(XyWidget *M)
{
  if (!_XyIsManager(M))
    return;
  // The parent's layout runs before its children's, because a child manager is laid out at the
  // size held in its constraint record. A manager without a Layout is skipped, but its children
  // are still visited.
  if (XyLayoutProc layout = _XySlot(_XyConstraintOf(_XyClassOf(M))->Layout)) {
    auto *h = (XyConstraintHead *)M->Constraints;
    layout(M, h ? h->Width : (int32_t)M->Width, h ? h->Height : (int32_t)M->Height);
  }
  _ForManagedChildren(M, _BranchLayout);
}

void _BranchConfigure(XyWidget *child)
{
  auto *h = (XyConstraintHead *)child->Constraints;
  // A missing record or a size below 1 leaves out the child and its whole branch; the check also
  // keeps the unsigned casts below from wrapping.
  if (!h || h->Width < 1 || h->Height < 1)
    return;
  if (h->X != child->X || h->Y != child->Y || (uint32_t)h->Width != child->Width ||
      (uint32_t)h->Height != child->Height)
    _Xy_SetGeometry(child, h->X, h->Y, (uint32_t)h->Width, (uint32_t)h->Height,
                    child->BorderWidth, 0x18);
  else if (child->UpdateFlags & XYUPDATE_REDRAW)
    _Redraw(child);
  if (_XyIsManager(child))
    _ForManagedChildren(child, _BranchConfigure);
}

int Xy_BranchRedraw(XyWidget *widget, uint8_t flags, uint8_t force, uint8_t mark)
{
  // Without force an unmanaged widget ends the walk for its branch. With force the walk goes on
  // through it and can mark it or run its SetValues, but the widget itself is not drawn.
  bool drawable = XyIsRectObj(widget) && widget->Managed;
  if (!drawable && !force)
    return 0;
  if (mark)
    widget->UpdateFlags |= 3;
  if (flags & XYGEOUPDATE_SETVALUES)
    _OwnSetValues(widget);
  if (drawable)
    _Redraw(widget);
  if (XyIsComposite(widget)) {
    XyCompositePart *list = _XyChildrenOf(widget);
    for (int64_t i = 0; i < list->NumChildren; i++)
      Xy_BranchRedraw(list->Children[i], flags, force, mark);
  }
  return 0;
}

bool _XyConstraint_QueryChild(XyWidget *child, XyWidgetGeometry *proposed)
{
  XyQueryGeometryProc query = _QuerySlot(child);
  auto *head = (XyConstraintHead *)child->Constraints;
  if (!query || !head)
    return false;
  XyWidgetGeometry reply{};
  // The reply starts as the current size, so a query that fills in only one dimension leaves the
  // other at its present value.
  reply.Width = child->Width, reply.Height = child->Height;
  query(child, proposed, &reply);
  head->PreferredWidth = (int32_t)reply.Width;
  head->PreferredHeight = (int32_t)reply.Height;
  return true;
}

int Xy_GetPreferredSize(XyWidget *widget, int32_t width, int32_t height, int32_t *outWidth,
                        int32_t *outHeight)
{
  XyQueryGeometryProc query = _QuerySlot(widget);
  if (!query)
    return YRES_UNSUPPORTED_OPERATION;
  XyWidgetGeometry request{};
  if (width)
    request.RequestMode |= XYGEOMETRY_WIDTH, request.Width = (uint32_t)width;
  if (height)
    request.RequestMode |= XYGEOMETRY_HEIGHT, request.Height = (uint32_t)height;
  // The request serves as both question and answer. With width 200 and height 0 only the width bit
  // is set, and a query that writes nothing gives back 200 and 0; with both 0 the query gets no
  // proposal.
  query(widget, width || height ? &request : nullptr, &request);
  if (outWidth)
    *outWidth = (int32_t)request.Width;
  if (outHeight)
    *outHeight = (int32_t)request.Height;
  return 0;
}
