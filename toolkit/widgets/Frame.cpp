// The frame: measures and places its one child inside the shadow and the
// margins, refuses a second child, and paints its border and background
// into an image that it puts on X.
#include "ycore/Log.h"
#include "yimage/Clear.h"
#include "yimage/Image.h"
#include "xy/Frame.h"
#include "../Private.h"

namespace {

// The class record at the end hands these functions to the toolkit for creating, measuring, laying
// out and drawing the frame. _Measure and _FrameLayout share the child's constraint record: the
// first writes the preferred size there at the inset position, the second replaces it with the
// final place for the extent at hand. When the managed child changes, _FrameChangeManaged
// measures, negotiates a size with the parent and then triggers a resize. _Draw is the one
// painter, passed on by both _FrameRedraw and _FrameRealize.
XyFramePart *_Part(XyWidget *w)
{
  return &((XyFrameWidget *)w)->Frame;
}

// Returned signed, because _FrameLayout subtracts it from an extent and the difference can fall
// below zero.
int32_t _Shadow(XyWidget *w)
{
  return (int32_t)_XyManagerOf(w)->Base.Head.ShadowThickness;
}

// The first child when it is a managed rectangle object.
XyWidget *_Child(XyWidget *w)
{
  XyCompositePart *list = _XyChildrenOf(w);
  XyWidget *c = list->NumChildren > 0 ? list->Children[0] : nullptr;
  // A null result means an empty frame: _Measure then gives the bare border and _FrameLayout does
  // nothing. The test for Constraints is needed because _Head casts and its callers dereference
  // without a check.
  return c && c->Managed && XyIsRectObj(c) && c->Constraints ? c : nullptr;
}

XyConstraintHead *_Head(XyWidget *child)
{
  return (XyConstraintHead *)child->Constraints;
}

// The frame around the child's recorded preferred size.
void _Measure(XyWidget *w, int32_t *width, int32_t *height)
{
  const XyFramePart *f = _Part(w);
  const int32_t st = _Shadow(w);
  // Shadow and margin count on both sides: with a shadow of 2, a margin of 3 and a child
  // preferring 100 x 20 the result is 110 x 30. An extent that comes out as 0 is replaced by 42
  // below, so no zero size is reported.
  int32_t W = 2 * (st + f->MarginSizeX), H = 2 * (st + f->MarginSizeY);
  if (XyWidget *child = _Child(w)) {
    XyConstraintHead *h = _Head(child);
    // Measuring has a side effect: the child's record is reset to its preferred size at the inset,
    // also when the call comes from a mere geometry query.
    h->X = st + f->MarginSizeX, h->Y = st + f->MarginSizeY;
    h->Width = h->PreferredWidth, h->Height = h->PreferredHeight;
    W += h->PreferredWidth;
    H += h->PreferredHeight;
  }
  *width = W == 0 ? 42 : W;
  *height = H == 0 ? 42 : H;
}

// The proposed geometry is ignored; the answer is yes, with the measured size as the preference.
int _FrameQueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *reply)
{
  int32_t W, H;
  _Measure(w, &W, &H);
  if (reply) {
    _XyGeometry_Reply(w, reply, (uint32_t)W, (uint32_t)H);
  }
  return XyGeometryYES;
}

void _FrameLayout(XyWidget *w, int32_t width, int32_t height)
{
  XyWidget *child = _Child(w);
  if (!child)
    return;
  const XyFramePart *f = _Part(w);
  XyConstraintHead *h = _Head(child);
  // The child's X border lies outside its width and height, so both sides of it come off the size
  // stored at the end.
  const int32_t st = _Shadow(w), b = 2 * (int32_t)child->BorderWidth;
  // One axis: the child keeps its preferred extent, centred, when it may
  // and fits; else it takes the available extent at the margin.
  auto axis = [](bool adjust, int32_t extent, int32_t inset, int32_t preferred, int32_t &at,
                 int32_t &size) {
    // With extent 110 and inset 5, 100 is available. A preferred 60 without adjusting gives size
    // 60 at 25; a preferred 120, or adjusting, gives size 100 at 5. The lower limit of 1 covers a
    // frame smaller than its own border.
    const int32_t available = std::max(extent - 2 * inset, 1);
    if (!adjust && preferred <= available) {
      size = preferred;
      at = (extent - preferred) / 2;
    } else {
      size = available;
      at = inset;
    }
  };
  int32_t x, y, cw, ch;
  axis(f->AdjustEntrySizesX, width, st + f->MarginSizeX, h->PreferredWidth, x, cw);
  axis(f->AdjustEntrySizesY, height, st + f->MarginSizeY, h->PreferredHeight, y, ch);
  h->X = x, h->Y = y, h->Width = cw - b, h->Height = ch - b;
}

void _FrameChangeManaged(XyWidget *w)
{
  // A frame on its way out must not start negotiating a new size with its parent.
  if (_XyBeingDestroyed(w))
    return;
  // Done before the update test, so the list of managed children is current even while updates are
  // disabled.
  XyManager_GetManagedChildren(w);
  if (!Xy_IsUpdateEnabled(w))
    return;
  int32_t W, H;
  _Measure(w, &W, &H);
  // Recorded before the parent is asked, so the wish stands whatever the answer is.
  w->RequestedWidth = (uint32_t)W, w->RequestedHeight = (uint32_t)H;
  // With the size unchanged there is nothing to ask the parent, but the new child still has to be
  // placed, so the resize is called directly.
  if ((uint32_t)W == w->Width && (uint32_t)H == w->Height) {
    _Xy_CallResize(w, 0x18);
    return;
  }
  XyWidgetGeometry request{}, reply{};
  request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
  request.Width = (uint32_t)W, request.Height = (uint32_t)H;
  int answer = _Xy_RequestGeometry(w, &request, &reply, nullptr);
  if (answer == XyGeometryALMOST) {
    XyWidgetGeometry ignored{};
    // The parent's counter-offer is taken up by requesting exactly what it put in reply. This
    // second answer is not examined, since the layout below works with whatever size the frame
    // then has.
    _Xy_RequestGeometry(w, &reply, &ignored, nullptr);
  } else if (answer != XyGeometryYES && answer != XyGeometryNO && answer != XyGeometryDONE) {
    return;
  }
  // Reached after a refusal too: the child must be fitted into the old size then.
  _Xy_CallResize(w, 0x18);
}

void _FrameInsertChild(XyWidget *child, int32_t position)
{
  XyWidget *w = child->Parent;
  // Counts unmanaged children as well. A refused child keeps its Parent pointer but does not enter
  // the list, so _Child and _Draw do not see it.
  if (_XyChildrenOf(w)->NumChildren > 0) {
    // The message formats these with %s, so a missing name becomes an empty string.
    const char *params[] = {child->Object.Name ? child->Object.Name : "",
                            w->Object.Name ? w->Object.Name : ""};
    XyApp_Message(w->App, XY_MESSAGE_WARNING, "tooManyChildren", "XyFrame", "_WInsertChild",
                  "Frame", __LINE__,
                  "Attempting to add more than one child ('%s') to XyFrame Widget '%s'", params,
                  2);
    return;
  }
  _WCompositeInsertChild(child, position);
}

// Background and shadow in an image, put on the frame's window or
// its cache pixmap.
YpImage *_Draw(XyWidget *w, YpImage *image)
{
  // The own colour fills the area behind the child; the parent's colour goes to the shadow drawing
  // further down. A frame without a parent uses its own for both.
  const YcRGBAiColor own = *Xy_InheritBackgroundColor(w);
  const YcRGBAiColor parent = w->Parent ? *Xy_InheritBackgroundColor(w->Parent) : own;
  int32_t ax, ay;
  // The early exits hand back the image they were given, with nothing drawn. After a full pass the
  // result is that same image, or null if a temporary one was used.
  if (!Xy_WindowedAncestorAndRelativePosition(w, XYWINDOW_DRAWN, &ax, &ay))
    return image;
  const int policy = w->RedrawPolicy;
  if (policy != XyRedrawALL && policy != XyRedrawCACHE_DIRECT) {
    YDiag(YCodeYellow, "IMPLEMENT ME%s  RedrawPolicy %d", YCodeNormal, policy);
    return image;
  }
  XyCompositePart *list = _XyChildrenOf(w);
  XyXWindowRecord *record = w->WindowRecord;
  if (list->NumChildren < 1 || !record || !record->GC)
    return image;
  const unsigned long drawable = policy == XyRedrawCACHE_DIRECT ? record->Pixmap : record->Window;
  if (!drawable)
    return image;
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, st = _Shadow(w);
  YpImage *temporary = nullptr;
  if (!image) {
    if (W < 1 || H < 1)
      return image;
    temporary = YpImage_New(W, H, YpPIXEL_RGBA, 4, 3, 1);
    if (!temporary)
      return image;
    // This reference keeps the temporary image until _Y_Delete at the end, which has to come after
    // the paste.
    temporary->Header.RefCnt++;
  }
  YpImage *target = image ? image : temporary;
  XyWidget *child = list->Children[0];
  // True if the child and the shadow leave a strip of the frame visible: with W = 110, a shadow of
  // 2 and a child 100 wide, 104 < 110. The strip then needs the background colour; otherwise a
  // transparent interior will do.
  const bool uncovered = (int32_t)child->Width + 2 * st < W || (int32_t)child->Height + 2 * st < H;
  const XyFramePart *f = _Part(w);
  if (uncovered) {
    YpImage_Clear(target, nullptr, &own, 15);
    if (w->BackgroundClear == 1)
      YDiagImplementMe();
  } else {
    YpImage_Clear(target, nullptr, &Xy_TransparentRGBAiColor, 15);
    if (w->BackgroundClear == 1 && (f->MarginSizeX > 0 || f->MarginSizeY > 0))
      YDiagImplementMe();
  }
  // Must follow the clearing, which would wipe the shadows out.
  XyImage_DrawShadows(target, 0, 0, W, H, 0, nullptr, w->CornerTopLeftRadius, nullptr,
                      w->CornerTopRightRadius, nullptr, w->CornerBottomLeftRadius, nullptr,
                      w->CornerBottomRightRadius, nullptr, 1, st, (uint16_t)f->ShadowType, 0,
                      &parent, &parent, 8, 8, 4, 0);
  w->RedrawCounter++;
  YpImage_PasteToXDrawable(target, _XyVisualOf(w), record->GC, drawable, nullptr, 0, 0, 0, 0, W,
                           H);
  if (temporary) {
    _Y_Delete(&temporary->Header);
    return nullptr;
  }
  return image;
}

void _FrameRedraw(XyWidget *w, XyEvent *event)
{
  if (Xy_IsUpdateEnabled(w))
    _XyCore_Redraw(w, event, _Draw, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _FrameRealize(XyWidget *w, void *attributes)
{
  int32_t W, H;
  _Measure(w, &W, &H);
  // The size only grows here: for a measured 110 a width of 1 becomes 110 while 150 stays. It is
  // settled before the realize call, which receives the widget with its final size.
  w->Width = std::max(w->Width, (uint32_t)W);
  w->Height = std::max(w->Height, (uint32_t)H);
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _Draw);
}

void _FrameInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  // The core's Init, run before this one, has given the corners left at
  // -9999 the CornerRadius.
  const XyFramePart *f = _Part(w);
  const int32_t st = _Shadow(w);
  // A provisional size until a child is managed: the border plus one pixel, so it is not zero even
  // without shadow and margins. A shadow of 2 with no margin gives 5.
  w->Width = w->RequestedWidth = (uint32_t)(2 * (st + f->MarginSizeX) + 1);
  w->Height = w->RequestedHeight = (uint32_t)(2 * (st + f->MarginSizeY) + 1);
  // The frame paints its whole border itself.
  if (w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
}

#define FRAME_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyFrameWidget, field, Immediate, def)

// By these defaults the child is stretched on both axes inside a raised shadow of 2, so the frame
// asks for 4 more than the child in either direction.
XyResource _FrameResources[] = {
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_DIRECT),
  XY_RESOURCE(CornerRadius, Size, Dimension, XyWidget, CornerRadius, Immediate, -9999),
  XY_RESOURCE(CornerBottomLeftRadius, Size, Dimension, XyWidget, CornerBottomLeftRadius,
              Immediate, -9999),
  XY_RESOURCE(CornerBottomRightRadius, Size, Dimension, XyWidget, CornerBottomRightRadius,
              Immediate, -9999),
  XY_RESOURCE(CornerTopLeftRadius, Size, Dimension, XyWidget, CornerTopLeftRadius, Immediate,
              -9999),
  XY_RESOURCE(CornerTopRightRadius, Size, Dimension, XyWidget, CornerTopRightRadius, Immediate,
              -9999),
  FRAME_RESOURCE(ShadowThickness, Size, Dimension, Manager.Base.Head.ShadowThickness, 2),
  FRAME_RESOURCE(AdjustEntrySizesX, Boolean, Boolean, Frame.AdjustEntrySizesX, 1),
  FRAME_RESOURCE(AdjustEntrySizesY, Boolean, Boolean, Frame.AdjustEntrySizesY, 1),
  FRAME_RESOURCE(MarginSizeX, Margin, Dimension, Frame.MarginSizeX, 0),
  FRAME_RESOURCE(MarginSizeY, Margin, Dimension, Frame.MarginSizeY, 0),
  FRAME_RESOURCE(ShadowType, ShadowType, ShadowType, Frame.ShadowType, XYSHADOW_RAISED),
};

} // namespace

// Placing the child hangs on the Layout entry, not on Resize. ConstraintSize must cover
// XyConstraintHead, because _Head casts the child's record to that type.
XyManagerClassRec xyFrameClassRec = {
  .Core = {
    .Name = "XyFrame",
    .InstanceSize = sizeof(XyFrameWidget),
    .SuperClass = &xyManagerClassRec.Core,
    .Init = _FrameInit,
    .Resources = _FrameResources,
    .NumResources = (int32_t)(sizeof _FrameResources / sizeof _FrameResources[0]),
    .SetValues = _XySetValuesNothing,
    .Resize = _XyResizeNothing,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _FrameQueryGeometry,
    .Redraw = _FrameRedraw,
    .Realize = _FrameRealize,
    .CompressExposure = 0,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
    .VisibleInterest = 1,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _XyInheritTranslations,
  },
  .Composite = {
    .GeometryManager = Xy_DefaultGeometryManager,
    .ChangeManaged = _FrameChangeManaged,
    .InsertChild = _FrameInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
    .Layout = _FrameLayout,
  },
  .Manager = {nullptr},
};

XyWidgetClassRec *XyFrameWidget_class = &xyFrameClassRec.Core;
