// Geometry management: requests to the parent's geometry manager and the
// window configuration that follows, the direct setters with the Resize
// they call, the default geometry manager of constraint containers, screen
// coordinates, the windowed ancestor, sensitivity and the redraw of
// windowless children.
#include <stdio.h>

#include <algorithm>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/Draw.h"
#include "Private.h"

// False while the widget or a composite above it has its updates
// suspended; the walk ends at the shell.
int Xy_IsUpdateEnabled(XyWidget *widget)
{
  for (XyWidget *w = widget; w; w = w->Parent) {
    // The composite test comes before the shell test so that a shell with suspended updates counts
    // too.
    if (XyIsComposite(w) && !w->GeometryUpdateEnabled)
      return 0;
    if (XyIsShell(w))
      return 1;
  }
  // Reached for a null widget or a tree without a shell; both count as enabled.
  return 1;
}

XyWidget *_XyWindowedAncestor(XyWidget *widget)
{
  // The search starts at the parent, so a window of the widget itself is not considered.
  for (XyWidget *w = widget ? widget->Parent : nullptr; w; w = w->Parent)
    if (_XyIsWindowed(w))
      return w;
  const char *name = widget && widget->Object.Name ? widget->Object.Name : "";
  printf("Xy %sError%s:  at %s() %s:%d  Object \"%s\" does not have windowed ancestor\n", YCodeRed,
         YCodeNormal, "_XyWindowedAncestor", "Geometry", __LINE__, name);
  fflush(stdout);
  return nullptr;
}

const char *XyDBGeometryReplyToString(int code)
{
  static const char *const names[] = {"XyGeometryYES", "XyGeometryNO", "XyGeometryALMOST",
                                      "XyGeometryDONE"};
  return code >= 0 && code <= 3 ? names[code] : nullptr;
}

namespace {

// A snapshot taken before a request, against which the geometry is compared once the manager has
// run.
struct _Geometry {
  int32_t X, Y;
  uint32_t Width, Height, Border;
};

_Geometry _Current(XyWidget *w)
{
  return {w->X, w->Y, w->Width, w->Height, w->BorderWidth};
}

// The change mask of a request against the widget's geometry.
uint32_t _Changes(XyWidget *w, const XyWidgetGeometry *r)
{
  uint32_t mode = r->RequestMode, change = 0;
  // A stacking request always counts as a change, since there is no stored stacking order to
  // compare with. A sibling counts only together with it.
  if (mode & XYGEOMETRY_STACK)
    change = XYGEOMETRY_STACK | (mode & XYGEOMETRY_SIBLING);
  if (mode & XYGEOMETRY_X && r->X != w->X)
    change |= XYGEOMETRY_X;
  if (mode & XYGEOMETRY_Y && r->Y != w->Y)
    change |= XYGEOMETRY_Y;
  if (mode & XYGEOMETRY_WIDTH && r->Width != w->Width)
    change |= XYGEOMETRY_WIDTH;
  if (mode & XYGEOMETRY_HEIGHT && r->Height != w->Height)
    change |= XYGEOMETRY_HEIGHT;
  if (mode & XYGEOMETRY_BORDER && r->BorderWidth != w->BorderWidth)
    change |= XYGEOMETRY_BORDER | (mode & XYGEOMETRY_QUERY);
  return change;
}

// Writes the widget's fields only; configuring the window and calling Resize are left to others.
void _Apply(XyWidget *w, const XyWidgetGeometry *r, uint32_t change)
{
  if (change & XYGEOMETRY_X)
    w->X = r->X;
  if (change & XYGEOMETRY_Y)
    w->Y = r->Y;
  if (change & XYGEOMETRY_WIDTH)
    w->Width = r->Width;
  if (change & XYGEOMETRY_HEIGHT)
    w->Height = r->Height;
  if (change & XYGEOMETRY_BORDER)
    w->BorderWidth = r->BorderWidth;
}

// A result the geometry manager may give; another one (a class written
// elsewhere can return anything) is reported and taken as no.
int _CheckedResult(XyWidget *w, int result)
{
  if (result >= XyGeometryYES && result <= XyGeometryDONE)
    return result;
  printf("%s() %s:%d  %sWe should not get here.%s\n", "_Xy_RequestGeometry", "Geometry", __LINE__,
         YCodeYellow, YCodeNormal);
  fflush(stdout);
  // Sixteen bytes hold the longest 32-bit value, "-2147483648", which takes 12 with its
  // terminator.
  char number[16];
  snprintf(number, sizeof number, "%d", result);
  const char *params[] = {number};
  XyApp_Message(w->App, XY_MESSAGE_WARNING, "invalidReply", "xyMakeGeometryRequest",
                "_Xy_RequestGeometry", "Geometry", __LINE__,
                "Geometry manager returned invalid result %s; taken as XyGeometryNO", params, 1);
  return XyGeometryNO;
}

// The constraint record is read through its leading head; the pointer may be null, which callers
// must test.
XyConstraintHead *_Head(XyWidget *w)
{
  return (XyConstraintHead *)w->Constraints;
}

bool _Managed(XyWidget *c)
{
  return XyIsRectObj(c) && c->Managed;
}

// The child takes the position and size its constraint head assigns (at
// least 1 by 1).
void _SetToHead(XyWidget *child, const XyConstraintHead *h)
{
  Xy_SetGeometry(child, h->X, h->Y, (uint32_t)std::max(h->Width, 1),
                 (uint32_t)std::max(h->Height, 1), child->BorderWidth);
}

} // namespace

// Decides who answers a request, lets that party change the widget's fields, then brings the X
// window in line with them. Resize is not called here. With the reply null, a compromise offered
// by the manager is lost to the caller.
int _Xy_RequestGeometry(XyWidget *w, XyWidgetGeometry *request, XyWidgetGeometry *reply,
                        uint8_t *windowless)
{
  if (windowless)
    *windowless = 0;
  XyWidget *parent = w->Parent;
  XyGeometryManagerProc manager = nullptr;
  bool managed = true, parentRealized = true;
  // A shell skips this block and keeps a null manager, so its request is applied directly below.
  if (!XyIsShell(w)) {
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
      manager = _XySlot(_XyCompositeOf(_XyClassOf(parent))->GeometryManager);
  }
  if (_XyBeingDestroyed(w))
    return XyGeometryNO;
  uint32_t mode = request->RequestMode;
  uint32_t change = _Changes(w, request);
  // A request for the geometry the widget already has is granted without asking the manager, and
  // nothing is recorded.
  if (!(change & ~(uint32_t)XYGEOMETRY_QUERY))
    return XyGeometryYES;
  change |= mode & XYGEOMETRY_QUERY;
  bool direct = !manager || !managed || !parentRealized;
  // With no manager to ask, a query is granted, and the widget stays untouched as a query
  // requires.
  if (mode & XYGEOMETRY_QUERY && direct)
    return XyGeometryYES;
  bool realized = XyWidget_Realized(w);
  // Must be taken before the fields are applied or the manager runs, since both can write them.
  _Geometry before = _Current(w);
  int result = XyGeometryYES;
  if (direct) {
    // The parent's manager is passed by: the request is still recorded in
    // the constraint, so the parent's next measure sees the new size.
    if (XyConstraintHead *h = _Head(w)) {
      // Tests the requested bits, not the changed ones: a width equal to the present one is still
      // recorded when the height differs.
      if (mode & XYGEOMETRY_WIDTH)
        h->PreferredWidth = (int32_t)request->Width;
      if (mode & XYGEOMETRY_HEIGHT)
        h->PreferredHeight = (int32_t)request->Height;
    }
    _Apply(w, request, change);
    if (!parentRealized)
      return XyGeometryYES;
  } else {
    XyWidgetGeometry own = {};
    // The reply is cleared for the manager unless it is the request itself, where clearing would
    // wipe the values still to be read.
    if (!reply)
      reply = &own;
    else if (reply != request)
      *reply = {};
    result = _CheckedResult(w, manager(w, request, reply));
    // Only a granted real request goes on to the window. After XyGeometryDONE the window is not
    // configured here.
    if (result != XyGeometryYES || mode & XYGEOMETRY_QUERY)
      return result;
  }
  if (!realized || !XyWidget_Realized(w))
    return XyGeometryYES;
  // Without a window of its own the widget has nothing to configure; the flag tells the caller
  // that the change reached no window.
  if (!XyIsWidget(w) || !w->WindowType) {
    if (windowless)
      *windowless = 1;
    return XyGeometryYES;
  }
  // The manager may have set more than was asked. If a request for width 120 also moved the widget
  // from X 10 to 20, the X bit is added here so that the window moves too.
  if (w->X != before.X)
    change |= XYGEOMETRY_X;
  if (w->Y != before.Y)
    change |= XYGEOMETRY_Y;
  if (w->Width != before.Width)
    change |= XYGEOMETRY_WIDTH;
  if (w->Height != before.Height)
    change |= XYGEOMETRY_HEIGHT;
  if (w->BorderWidth != before.Border)
    change |= XYGEOMETRY_BORDER;
  unsigned long sibling = 0;
  int32_t stackMode = 0;
  if (change & XYGEOMETRY_STACK)
    stackMode = request->StackMode;
  // A sibling without a window cannot be named to the X server, so the restacking is dropped along
  // with it and the rest of the change still goes out.
  if (change & XYGEOMETRY_SIBLING) {
    XyWidget *s = request->Sibling;
    if (s && _XyIsWindowed(s) && s->WindowRecord)
      sibling = s->WindowRecord->Window;
    else
      change &= ~(uint32_t)(XYGEOMETRY_SIBLING | XYGEOMETRY_STACK);
  }
  // Passes the widget's fields rather than the request's, because the manager has the last word on
  // them.
  _XyX_ConfigureWindow(w, change & 0x7F, w->X, w->Y, w->Width, w->Height, w->BorderWidth, sibling,
                       stackMode);
  return XyGeometryYES;
}

int XyMakeGeometryRequest(XyWidget *widget, XyWidgetGeometry *request)
{
  if (!widget || !request)
    return XyGeometryNO;
  XyAppLock(widget->App);
  XyWidgetGeometry reply = {};
  int result = _Xy_RequestGeometry(widget, request, &reply, nullptr);
  XyAppUnlock(widget->App);
  // Callers see a plain yes for XyGeometryDONE. For a compromise they get only the code, as the
  // offered values stay in the local reply.
  return result == XyGeometryDONE ? XyGeometryYES : result;
}

// Takes a compromise by asking once more for exactly what was offered. The request is overwritten
// with the offer, so the caller can read there what was finally asked; a second compromise is
// returned, not pursued.
int _Xy_RequestGeometryOrOffer(XyWidget *w, XyWidgetGeometry *request)
{
  XyWidgetGeometry reply{};
  int answer = _Xy_RequestGeometry(w, request, &reply, nullptr);
  if (answer == XyGeometryALMOST) {
    *request = reply;
    answer = _Xy_RequestGeometry(w, request, &reply, nullptr);
  }
  return answer;
}

void _Xy_SetGeometry(XyWidget *w, int32_t x, int32_t y, uint32_t width, uint32_t height,
                     uint32_t border, int flags)
{
  if (!w)
    return;
  int32_t offsetX = 0, offsetY = 0;
  XyWidget *parent = w->Parent;
  // A window is placed relative to the windowed ancestor, so the positions of windowless parents
  // between are added: a child at 5 in a windowless parent at 30 gets its window at 35.
  if (parent && !_XyIsWindowed(parent))
    for (XyWidget *a = parent; a && !XyIsWidget(a); a = a->Parent) {
      offsetX += a->X;
      offsetY += a->Y;
    }
  XyAppLock(w->App);
  uint32_t mask = 0;
  if (x != w->X) {
    w->X = x;
    mask |= XYGEOMETRY_X;
  }
  if (y != w->Y) {
    w->Y = y;
    mask |= XYGEOMETRY_Y;
  }
  if (width != w->Width) {
    w->Width = width;
    mask |= XYGEOMETRY_WIDTH;
  }
  if (height != w->Height) {
    w->Height = height;
    mask |= XYGEOMETRY_HEIGHT;
  }
  if (border != w->BorderWidth) {
    w->BorderWidth = border;
    mask |= XYGEOMETRY_BORDER;
  }
  XyAppUnlock(w->App);
  // Nothing differs, so neither the X server nor Resize is bothered; this also ends the descent
  // through children that keep their geometry.
  if (!mask)
    return;
  bool windowed = _XyIsWindowed(w);
  // The offsets go into the window position only; the widget's own fields stay relative to its
  // parent.
  if (windowed)
    _XyX_ConfigureWindow(w, mask, x + offsetX, y + offsetY, width, height, border, 0, 0);
  uint32_t resizing = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
  // No window carries the contents of a windowless widget along, so a mere move must run Resize as
  // well.
  if (!windowed)
    resizing |= XYGEOMETRY_X | XYGEOMETRY_Y;
  if (mask & resizing) {
    _Xy_CallResize(w, flags);
    w->CoreFlags |= XYCORE_RESIZED;
  }
}

void Xy_SetGeometry(XyWidget *w, int32_t x, int32_t y, uint32_t width, uint32_t height,
                    uint32_t border)
{
  // 0x18 joins 0x08 and 0x10, the two bits tested in _Xy_CallResize: lay out the children's heads,
  // then apply them to the children.
  _Xy_SetGeometry(w, x, y, width, height, border, 0x18);
}

void Xy_SetSize(XyWidget *w, uint32_t width, uint32_t height, uint32_t border)
{
  if (w)
    _Xy_SetGeometry(w, w->X, w->Y, width, height, border, 0x18);
}

void Xy_SetPosition(XyWidget *w, int32_t x, int32_t y)
{
  if (w)
    _Xy_SetGeometry(w, x, y, w->Width, w->Height, w->BorderWidth, 0x18);
}

// Runs the layout, hands the results to the children and only then calls the class's Resize, which
// thus finds the children placed. A class without Resize returns at once, with no layout either.
void _Xy_CallResize(XyWidget *w, int flags)
{
  XyWidgetClassRec *cls = _XyClassOf(w);
  XyWidgetProc resize = _XySlot(cls->Resize);
  if (!resize)
    return;
  if (XyIsConstraint(w)) {
    if (flags & 0x08) {
      if (XyLayoutProc layout = _XySlot(_XyConstraintOf(cls)->Layout))
        layout(w, (int32_t)w->Width, (int32_t)w->Height);
      w->UpdateFlags &= (uint16_t)~0x08;
    }
    // Must follow the layout, which fills the heads read here. Setting a child calls its own
    // Resize if its geometry changed, and so the new layout travels down the tree.
    if (flags & 0x10) {
      XyCompositePart *list = _XyChildrenOf(w);
      for (int64_t i = 0; i < list->NumChildren; i++) {
        XyWidget *c = list->Children[i];
        if (!_Managed(c))
          continue;
        XyConstraintHead *h = _Head(c);
        if (!h) {
          printf("%s() %s:%d  %s{%s} [%p:%s] has no Constraint data%s\n", "_Xy_CallResize",
                 "Geometry", __LINE__, YCodeYellow, cls->Name, (void *)c,
                 c->Object.Name ? c->Object.Name : "", YCodeNormal);
          fflush(stdout);
          continue;
        }
        _SetToHead(c, h);
      }
    }
  }
  resize(w);
  w->UpdateFlags |= XYUPDATE_REDRAW;
  _Xy_CoreResize(w);
}

// Gives the managed children the geometry in their heads. A geometry manager excludes the
// requesting child when it sets that one itself.
void XyConstraint_ChildrenSetGeometry(XyWidget *c, XyWidget *excluded)
{
  if (!c || !XyIsComposite(c))
    return;
  XyCompositePart *list = _XyChildrenOf(c);
  for (int64_t i = 0; i < list->NumChildren; i++) {
    XyWidget *child = list->Children[i];
    XyConstraintHead *h = _Head(child);
    if (!_Managed(child) || child == excluded || !h)
      continue;
    int32_t width = std::max(h->Width, 1), height = std::max(h->Height, 1);
    // Compared before the child is set, while its fields still hold the old size.
    if ((int32_t)child->Width != width)
      h->AppliedWidth = width;
    if ((int32_t)child->Height != height)
      h->AppliedHeight = height;
    Xy_SetGeometry(child, h->X, h->Y, (uint32_t)width, (uint32_t)height, child->BorderWidth);
  }
}

namespace {

// The child takes its assigned size and position; the applied size is set.
void _GiveAssigned(XyWidget *child, XyConstraintHead *h)
{
  h->AppliedWidth = h->Width;
  h->AppliedHeight = h->Height;
  _SetToHead(child, h);
}

// A compromise: the reply gets the assigned geometry, the head keeps it
// pending.
int _Almost(XyConstraintHead *h, XyWidgetGeometry *request, XyWidgetGeometry *reply, bool position)
{
  // The pending size is how the default manager recognises the child's next request as an
  // acceptance of this offer.
  h->PendingWidth = h->Width;
  h->PendingHeight = h->Height;
  // Copying the mode lets the caller send the reply back unchanged as its next request.
  reply->RequestMode = request->RequestMode;
  reply->Width = (uint32_t)h->Width;
  reply->Height = (uint32_t)h->Height;
  if (position) {
    reply->X = h->X;
    reply->Y = h->Y;
  }
  return XyGeometryALMOST;
}

// Asks P's parent for the compromise size of the reply.
void _RequestCompromise(XyWidget *p, const XyWidgetGeometry *compromise)
{
  XyWidgetGeometry r = *compromise, ignored = {};
  // Only sizes that differ from P's are requested: with P at 200 by 100 and a compromise of 180 by
  // 100, just the width. If neither differs, the request ends without reaching a manager.
  r.RequestMode = 0;
  if (compromise->Width != p->Width)
    r.RequestMode |= XYGEOMETRY_WIDTH;
  if (compromise->Height != p->Height)
    r.RequestMode |= XYGEOMETRY_HEIGHT;
  _Xy_RequestGeometry(p, &r, &ignored, nullptr);
}

} // namespace

// Records the child's wish, measures the parent with it, asks for a new parent size if needed,
// lays out and then judges the child's head: the wanted size means yes, the present size means no,
// and another size is offered as a compromise.
int Xy_DefaultGeometryManager(XyWidget *child, XyWidgetGeometry *request, XyWidgetGeometry *reply)
{
  XyWidget *p = child->Parent;
  XyConstraintHead *h = _Head(child);
  if (!p || !h)
    return XyGeometryNO;
  uint32_t mode = request->RequestMode;
  int32_t W = (int32_t)(mode & XYGEOMETRY_WIDTH ? request->Width : child->Width);
  int32_t Ht = (int32_t)(mode & XYGEOMETRY_HEIGHT ? request->Height : child->Height);
  // Recorded before a refusal is possible, so a wish made while updates are suspended still counts
  // in the parent's next measure.
  if (mode & XYGEOMETRY_WIDTH)
    h->PreferredWidth = W;
  if (mode & XYGEOMETRY_HEIGHT)
    h->PreferredHeight = Ht;
  if (!Xy_IsUpdateEnabled(p))
    return XyGeometryNO;
  // A repeat of the offered size accepts the offer and is granted without a new layout. Queries
  // are kept out because this branch changes the child, and the last test keeps a cleared pending
  // size of 0 by 0 from matching.
  if (!(mode & XYGEOMETRY_QUERY) && h->PendingWidth == W && h->PendingHeight == Ht &&
      (W || Ht)) {
    h->Width = h->AppliedWidth = W;
    h->Height = h->AppliedHeight = Ht;
    h->PendingWidth = h->PendingHeight = 0;
    // The fields are written directly, so Resize has to be called below. The window follows in
    // _Xy_RequestGeometry, which compares the fields with its snapshot.
    child->Width = (uint32_t)W;
    child->Height = (uint32_t)Ht;
    child->X = h->X;
    child->Y = h->Y;
    XyConstraint_ChildrenSetGeometry(p, child);
    child->UpdateFlags |= 0x05;
    _Xy_CallResize(child, 0x18);
    return XyGeometryYES;
  }
  // Another request withdraws the earlier offer.
  h->PendingWidth = h->PendingHeight = 0;
  XyWidgetClassRec *pc = _XyClassOf(p);
  XyQueryGeometryProc query = _XySlot(pc->QueryGeometry);
  if (!query)
    return XyGeometryYES;
  XyWidgetGeometry preferred = {};
  // The measure has to follow the recording of the preferred size above, so that it can take the
  // child's wish into account.
  query(p, nullptr, &preferred);
  p->PreferredWidth = preferred.Width;
  p->PreferredHeight = preferred.Height;
  XyLayoutProc layout = _XySlot(_XyConstraintOf(pc)->Layout);
  if (!layout) {
    printf("%s() %s:%d  {%s} [%s] %sNo Layout() method%s\n", "Xy_DefaultGeometryManager",
           "Composite", __LINE__, pc->Name, p->Object.Name ? p->Object.Name : "", YCodeYellow,
           YCodeNormal);
    fflush(stdout);
  }
  // Without a Layout method the heads keep their earlier values, and the tests below judge those.
  auto runLayout = [&](int32_t width, int32_t height) {
    if (layout)
      layout(p, width, height);
  };
  auto wanted = [&] { return h->Width == W && h->Height == Ht; };
  auto unchanged = [&] {
    return h->Width == (int32_t)child->Width && h->Height == (int32_t)child->Height;
  };
  // The parent already has the size it wants, so the answer is found without asking further up.
  if (preferred.Width == p->Width && preferred.Height == p->Height) {
    runLayout((int32_t)p->Width, (int32_t)p->Height);
    if (wanted()) {
      XyConstraint_ChildrenSetGeometry(p, child);
      _GiveAssigned(child, h);
      return XyGeometryYES;
    }
    if (unchanged())
      return XyGeometryNO;
    return _Almost(h, request, reply, true);
  }
  // Suppose a child of 80 by 20 asks for 120 by 20 and the parent's measure rises to 240 by 50. If
  // the parent is offered 220 by 50 and the layout then gives the child 100 by 20, that is neither
  // wanted nor unchanged, so 100 by 20 is offered and kept pending.
  XyWidgetGeometry ask = preferred, answer = {};
  ask.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
  // The parent becomes the requester here; if its own parent uses this manager too, the
  // negotiation climbs another level.
  int result = _Xy_RequestGeometry(p, &ask, &answer, nullptr);
  switch (result) {
  case XyGeometryYES:
  case XyGeometryDONE:
    // The parent's fields already hold the granted size, which may differ from the one asked for.
    runLayout((int32_t)p->Width, (int32_t)p->Height);
    if (wanted()) {
      h->AppliedWidth = h->Width;
      h->AppliedHeight = h->Height;
      XyConstraint_ChildrenSetGeometry(p, nullptr);
      p->UpdateFlags |= 0x05;
      return XyGeometryYES;
    }
    // The parent has changed, so its children are placed again even though the request itself is
    // not met.
    XyConstraint_ChildrenSetGeometry(p, nullptr);
    if (unchanged())
      return XyGeometryNO;
    return _Almost(h, request, reply, false);
  case XyGeometryNO:
    // The parent keeps its size, and the wish is tried within it.
    runLayout((int32_t)p->Width, (int32_t)p->Height);
    if (wanted()) {
      _GiveAssigned(child, h);
      XyConstraint_ChildrenSetGeometry(p, child);
      return XyGeometryYES;
    }
    if (unchanged())
      return XyGeometryNO;
    return _Almost(h, request, reply, false);
  case XyGeometryALMOST:
    // A trial layout at the offered size, made before the parent takes that size.
    runLayout((int32_t)answer.Width, (int32_t)answer.Height);
    if (wanted()) {
      // The parent takes the offer first, so that the children are placed in a parent of the new
      // size.
      _RequestCompromise(p, &answer);
      XyConstraint_ChildrenSetGeometry(p, child);
      _GiveAssigned(child, h);
      return XyGeometryYES;
    }
    if (unchanged()) {
      // The child is refused, but the parent still takes the offered size when it differs from its
      // own.
      if (answer.Width != p->Width || answer.Height != p->Height)
        _RequestCompromise(p, &answer);
      return XyGeometryNO;
    }
    // The assigned size is copied out first, because the request that follows can lay the parent
    // out again and rewrite the heads.
    _Almost(h, request, reply, false);
    _RequestCompromise(p, &answer);
    return XyGeometryALMOST;
  default:
    return _CheckedResult(p, result);
  }
}

int Xy_TranslateCoords(XyWidget *w, int32_t x, int32_t y, int32_t *screenX, int32_t *screenY)
{
  if (!w)
    return YRES_NO_DATA;
  XyAppLock(w->App);
  int32_t sx = x, sy = y;
  XyWidget *at = w;
  // Adds the border at each level and the position below the shell; the shell supplies its own
  // screen position. With x 5, a border of 1, a widget at 10 and a borderless shell at 100, the
  // result is 116.
  for (; at; at = at->Parent) {
    sx += (int32_t)at->BorderWidth;
    sy += (int32_t)at->BorderWidth;
    if (XyIsShell(at)) {
      int32_t shellX = 0, shellY = 0;
      _Xy_ShellGetPosition(at, &shellX, &shellY);
      sx += shellX;
      sy += shellY;
      break;
    }
    sx += at->X;
    sy += at->Y;
  }
  int result = 0;
  // Without a shell the sums gathered so far are still stored, so callers must go by the result
  // code.
  if (!at) {
    XyApp_Message(w->App, XY_MESSAGE_WARNING, "invalidShell", "xyTranslateCoords",
                  "Xy_TranslateCoords", "Geometry", __LINE__, "Widget has no Shell ancestor",
                  nullptr, 0);
    result = YRES_NO_DATA;
  }
  if (screenX)
    *screenX = sx;
  if (screenY)
    *screenY = sy;
  XyAppUnlock(w->App);
  return result;
}

// Finds the nearest widget, starting with W itself, whose window type has all bits of the mask,
// and gives W's origin relative to it; borders are not added.
XyWidget *Xy_WindowedAncestorAndRelativePosition(XyWidget *w, uint16_t mask, int32_t *x,
                                                 int32_t *y)
{
  int32_t sx = 0, sy = 0;
  while (w && !(XyIsWidget(w) && (w->WindowType & mask) == mask)) {
    sx += w->X;
    sy += w->Y;
    // At the top without a match the topmost widget is returned, with its own position already in
    // the sums.
    if (!w->Parent)
      break;
    w = w->Parent;
  }
  if (x)
    *x = sx;
  if (y)
    *y = sy;
  return w;
}

namespace {

void _PropagateSensitive(XyWidget *w, uint8_t flag)
{
  XyCompositePart *list = _XyChildrenOf(w);
  for (int64_t i = 0; i < list->NumChildren; i++) {
    XyWidget *c = list->Children[i];
    // A child that already has the flag is passed over together with its descendants.
    if (c->AncestorSensitive == flag)
      continue;
    Xy_SetValuesVa(c, XyN(AncestorSensitive), (uint64_t)flag, nullptr);
    // Below an insensitive child the flag is already off and stays off, so the descent stops
    // there.
    if (c->Sensitive && XyIsComposite(c))
      _PropagateSensitive(c, flag);
  }
}

} // namespace

void Xy_SetSensitive(XyWidget *w, uint8_t flag)
{
  if (!w)
    return;
  XyAppLock(w->App);
  if (w->Sensitive != flag) {
    Xy_SetValuesVa(w, XyN(Sensitive), (uint64_t)flag, nullptr);
    // Under an insensitive ancestor the descendants are insensitive already, and changing this
    // widget makes no difference to them.
    if (w->AncestorSensitive && XyIsComposite(w))
      _PropagateSensitive(w, flag);
  }
  XyAppUnlock(w->App);
}

void Xy_CallExposeForWindowlessChildren(XyWidget *c, uint8_t onlyPending, void *region)
{
  if (!c || !XyIsComposite(c))
    return;
  XyCompositePart *list = _XyChildrenOf(c);
  for (int64_t i = 0; i < list->NumChildren; i++) {
    XyWidget *child = list->Children[i];
    // Children with a drawn window are passed over, as are unmanaged ones.
    if ((XyIsWidget(child) && child->WindowType & XYWINDOW_DRAWN) || !child->Managed)
      continue;
    if (onlyPending && !(child->UpdateFlags & XYUPDATE_REDRAW))
      continue;
    // The region travels in the event argument, so a Redraw method called from here receives a
    // region pointer there, not an event.
    if (XyRedrawProc redraw = _XySlot(_XyClassOf(child)->Redraw))
      redraw(child, (XyEvent *)region);
  }
}
