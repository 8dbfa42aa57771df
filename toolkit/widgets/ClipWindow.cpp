// The clip window: the one-child window of an automatic scrolled window
// whose child is the work window; the child's size is the scrolled
// window's work size.
#include <stdio.h>

#include "xy/ScrolledWindow.h"
#include "../Private.h"

namespace {

// Null when the parent is not a scrolled window. Callers test for it, so a clip window also works
// under another parent.
XyScrolledWindowPart *_Owner(XyWidget *clip)
{
  return _XyScrolledWindow_Part(clip->Parent);
}

XyWidget *_Child(XyWidget *clip)
{
  XyCompositePart *c = _XyChildrenOf(clip);
  return c->NumChildren > 0 ? c->Children[0] : nullptr;
}

// The child's preferred size plus the shadow on both sides, or 16 by 16 while there is no child. A
// child of 300x200 with shadow 2 gives 304x204.
void _PreferredSize(XyWidget *clip, int32_t *width, int32_t *height)
{
  XyWidget *child = _Child(clip);
  if (!child) {
    *width = *height = 16;
    return;
  }
  const int32_t frame = 2 * (int32_t)_XyManagerOf(clip)->Base.Head.ShadowThickness;
  _XyPreferredSizeOf(child, width, height);
  *width += frame, *height += frame;
}

// Asks the parent for a size, accepting a compromise once.
void _Request(XyWidget *clip, int32_t width, int32_t height)
{
  // An unchanged size is not sent up, which spares the parent a needless layout.
  if ((uint32_t)width == clip->Width && (uint32_t)height == clip->Height)
    return;
  XyWidgetGeometry request{};
  request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT | XYGEOMETRY_BORDER;
  request.Width = (uint32_t)std::max(width, 1), request.Height = (uint32_t)std::max(height, 1);
  request.BorderWidth = clip->BorderWidth;
  _Xy_RequestGeometryOrOffer(clip, &request);
}

// Replaces whatever width and height the widget was created with.
void _ClipInit(XyWidget *, XyWidget *clip, XyArg *, uint32_t)
{
  int32_t width, height;
  _PreferredSize(clip, &width, &height);
  clip->Width = (uint32_t)width, clip->Height = (uint32_t)height;
}

int _ClipQueryGeometry(XyWidget *clip, XyWidgetGeometry *, XyWidgetGeometry *reply)
{
  _XyGeometry_ReplyPreferred(clip, reply, _PreferredSize);
  return 0;
}

int _ClipGeometryManager(XyWidget *child, XyWidgetGeometry *request, XyWidgetGeometry *)
{
  XyWidget *clip = child->Parent;
  // A dimension the request does not name keeps the child's current value. Asking only for width
  // 500 on a 300x200 child gives 500x200.
  const int32_t width = (int32_t)(request->RequestMode & XYGEOMETRY_WIDTH ? request->Width : child->Width);
  const int32_t height =
      (int32_t)(request->RequestMode & XYGEOMETRY_HEIGHT ? request->Height : child->Height);
  // The work size is recorded even when updates are off and the request is then refused, so the
  // scrolled window still learns what the child wants.
  if (XyScrolledWindowPart *s = _Owner(clip)) {
    s->WorkWidth = width;
    s->WorkHeight = height;
  }
  if (!Xy_IsUpdateEnabled(clip))
    return XyGeometryNO;
  _Request(clip, width, height);
  // The child gets its requested size whatever the parent granted the clip window, so it can be
  // larger than the visible part. The floor of 1 keeps a zero size from reaching the window
  // system.
  Xy_SetGeometry(child, child->X, child->Y, (uint32_t)std::max(width, 1),
                 (uint32_t)std::max(height, 1), child->BorderWidth);
  return XyGeometryYES;
}

void _ClipChangeManaged(XyWidget *clip)
{
  XyManager_GetManagedChildren(clip);
  if (!Xy_IsUpdateEnabled(clip))
    return;
  int32_t width, height;
  _PreferredSize(clip, &width, &height);
  width = std::max(width, 1), height = std::max(height, 1);
  // Stored before the request goes up, so a parent that lays itself out in answer can already read
  // the new work size.
  if (XyScrolledWindowPart *s = _Owner(clip)) {
    s->WorkWidth = width;
    s->WorkHeight = height;
  }
  _Request(clip, width, height);
}

// The first child is the work window; a second one is refused.
void _ClipInsertChild(XyWidget *child, int32_t position)
{
  XyWidget *clip = child->Parent;
  // Tested before the insertion, since afterwards the new child would itself be found. A refused
  // child is not added to the list, and WorkWindow keeps pointing to the first one.
  if (_Child(clip)) {
    printf("%s() %s:%d  %sAttempting to add more than one child ('%s') to XyClipWindow XyWidget "
           "'%s'%s\n",
           "_ClipInsertChild", "ClipWindow", __LINE__, YCodeYellow,
           child->Object.Name ? child->Object.Name : "", clip->Object.Name ? clip->Object.Name : "",
           YCodeNormal);
    fflush(stdout);
    return;
  }
  _WCompositeInsertChild(child, position);
  if (XyScrolledWindowPart *s = _Owner(clip))
    s->WorkWindow = child;
}

// Ignores the size it is given and moves nothing. It only refreshes the preferred width in the
// child's constraint record, and does nothing without a child or a record.
void _ClipLayout(XyWidget *clip, int32_t, int32_t)
{
  XyWidget *child = _Child(clip);
  auto *h = child ? (XyConstraintHead *)child->Constraints : nullptr;
  if (!h)
    return;
  int32_t width, height;
  _XyPreferredSizeOf(child, &width, &height);
  h->Width = width;
}

// Passes no picture function, as the clip window has no content of its own to draw.
void _ClipRedraw(XyWidget *clip, XyEvent *event)
{
  if (Xy_IsUpdateEnabled(clip))
    _XyCore_Redraw(clip, event, nullptr, clip->UpdateFlags & XYUPDATE_REDRAW);
}

XyAction _ClipActions[] = {{"ScrollWheelAction", XyA_ScrollWheel}};

// X reports the scroll wheel as buttons 4 and 5, so wheel turns over the clip window itself arrive
// here as up and down.
const char _ClipTranslations[] = "<Btn4Down>:\tScrollWheelAction(U) \n"
                                 "<Btn5Down>:\tScrollWheelAction(D)";

// With the default shadow of 0 the frame vanishes and the clip window prefers exactly its child's
// size.
XyResource _ClipResources[] = {
  XY_RESOURCE(ShadowThickness, Size, Dimension, XyClipWindowWidget,
              Manager.Base.Head.ShadowThickness, Immediate, 0),
};

// Setting values and resizing do nothing here. The child's size is handled in the geometry manager
// instead.
XyManagerClassRec _ClipClass = {
  .Core = {
    .Name = "XyClipWindow",
    .InstanceSize = sizeof(XyClipWindowWidget),
    .SuperClass = &xyManagerClassRec.Core,
    .Init = _ClipInit,
    .Resources = _ClipResources,
    .NumResources = 1,
    .SetValues = _XySetValuesNothing,
    .Resize = _XyResizeNothing,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _ClipQueryGeometry,
    .Redraw = _ClipRedraw,
    .Realize = XyInheritRealize,
    .Actions = _ClipActions,
    .NumActions = 1,
    .CompressExposure = 1,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _ClipTranslations,
  },
  .Composite = {
    .GeometryManager = _ClipGeometryManager,
    .ChangeManaged = _ClipChangeManaged,
    .InsertChild = _ClipInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
    .Layout = _ClipLayout,
  },
  .Manager = {nullptr},
};

} // namespace

XyWidgetClassRec *XyClipWindowWidget_class = &_ClipClass.Core;
