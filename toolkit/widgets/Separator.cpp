// The separator: an engraved line across the whole length, drawn straight
// on X as a dark band and a light band between background strips, and the
// deferred separator a menu description holds before its menu exists.
#include "ycore/Log.h"
#include "xy/Separator.h"
#include "xy/WidgetSet.h"
#include "../Private.h"

namespace {

// The cast is unchecked, so w must be a separator. The same holds for _Primitive.
XySeparatorPart *_Part(XyWidget *w)
{
  return &((XySeparatorWidget *)w)->Separator;
}

XyPrimitivePart *_Primitive(XyWidget *w)
{
  return &((XySeparatorWidget *)w)->Primitive;
}

// The line's own extent (thickness across, 1 along) plus the margins.
void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  // With the default thickness of 2 and no margins, a horizontal line asks for 1 x 2 and a
  // vertical one for 2 x 1. MarginSizeX and MarginSizeY count twice because they apply on both
  // sides.
  XyPrimitivePart *p = _Primitive(w);
  int32_t st = (int32_t)p->Base.Head.ShadowThickness;
  uint8_t orientation = _Part(w)->Orientation;
  const bool vertical = orientation == XYSEPARATOR_VERTICAL,
             horizontal = orientation == XYSEPARATOR_HORIZONTAL;
  const int32_t lineX = vertical ? st : horizontal ? 1 : 0;
  const int32_t lineY = horizontal ? st : vertical ? 1 : 0;
  *width = lineX + p->MarginLeft + 2 * p->MarginSizeX + p->MarginRight;
  *height = lineY + p->MarginTop + 2 * p->MarginSizeY + p->MarginBottom;
  // An orientation that is neither of the two gives the line no extent, so without margins the sum
  // is 0. The clamp keeps both results at 1 or more.
  if (*width <= 0)
    *width = 1;
  if (*height <= 0)
    *height = 1;
}

void _SeparatorInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  if (_Part(w)->Orientation == XYSEPARATOR_VERTICAL) {
    w->Height = 1;
  } else if (_Part(w)->Orientation == XYSEPARATOR_HORIZONTAL) {
    // Only a starting size without margins; _SeparatorRealize raises it to the preferred size
    // before the window is made.
    w->Width = 1;
    w->Height = _Primitive(w)->Base.Head.ShadowThickness;
  }
  // The separator paints every pixel itself, also under policy 1.
  if (w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
}

void _SeparatorResize(XyWidget *w)
{
  // The bands run the full length and the last strip fills the remaining thickness, so a new size
  // needs a new picture. The flag is what _SeparatorRedraw hands on to _XyCore_Redraw.
  w->UpdateFlags |= XYUPDATE_REDRAW;
  _Xy_CoreResize(w);
}

int _SeparatorQueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *preferred)
{
  int32_t pw, ph;
  // The proposed geometry is ignored and the result is 0 in every case; the answer lies in
  // preferred, which may be null. Only the dimensions that differ are flagged: a default
  // horizontal line at 200 x 2 prefers 1 x 2, so just XYGEOMETRY_WIDTH is set.
  _PreferredSize(w, &pw, &ph);
  if (preferred) {
    preferred->RequestMode = 0;
    preferred->Width = (uint32_t)pw;
    preferred->Height = (uint32_t)ph;
    if ((uint32_t)pw != w->Width)
      preferred->RequestMode |= XYGEOMETRY_WIDTH;
    if ((uint32_t)ph != w->Height)
      preferred->RequestMode |= XYGEOMETRY_HEIGHT;
  }
  return 0;
}

// Background strip, dark band h = ST / 2 wide, light band, background
// strip, across the line's thickness; bands that do not fit are cut.
YpImage *_Picture(XyWidget *w, YpImage *)
{
  int32_t ax, ay;
  XyWidget *ancestor = Xy_WindowedAncestorAndRelativePosition(w, XYWINDOW_X11, &ax, &ay);
  if (!ancestor)
    return nullptr;
  const int policy = w->RedrawPolicy;
  // Two policies are drawn here: XyRedrawALL straight into the ancestor's window,
  // XyRedrawCACHE_DIRECT into the record's pixmap. Others are logged and leave the drawable
  // untouched.
  if (policy != XyRedrawALL && policy != XyRedrawCACHE_DIRECT) {
    YDiag(YCodeYellow, "IMPLEMENT ME%s  RedrawPolicy %d", YCodeNormal, policy);
    return nullptr;
  }
  XyXWindowRecord *record = w->WindowRecord;
  if (!record || !record->GC)
    return nullptr;
  unsigned long drawable = policy == XyRedrawCACHE_DIRECT ? record->Pixmap : XyX_Window(ancestor);
  XyVisual *visual = _XyVisualOf(w);
  // Both shadows are gains of the inherited background, so the line follows the colour of whatever
  // it sits on.
  const YcRGBAiColor bg = *Xy_InheritBackgroundColor(w);
  YcRGBAiColor dark, light;
  Yc_GainRGBAi(&bg, &dark, XyBottomShadowFactor);
  Yc_GainRGBAi(&bg, &light, XyTopShadowFactor);
  _XyX_SetThinSolidLines(visual, record->GC);

  XyPrimitivePart *p = _Primitive(w);
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height;
  const int32_t ST = (int32_t)p->Base.Head.ShadowThickness, h = ST / 2;
  // Bands across one axis: (offset, thickness) along it, full length on the other.
  auto bands = [&](int32_t t, int32_t extent, auto fill) {
    if (t != 0)
      fill(&bg, 0, t);
    // The light fill is ST thick although only ST - h of it should stay visible, so the closing
    // background strip must come last to cover the excess. With t = 3, ST = 2 and an extent of 10,
    // dark takes row 3, light rows 4 and 5, and the background then repaints rows 5 to 9. When t +
    // ST reaches the extent there is no closing strip, and the excess falls beyond the edge.
    fill(&dark, t, h);
    fill(&light, t + h, ST);
    if (t + ST < extent)
      fill(&bg, t + ST, extent - t - ST);
  };
  void *gc = record->GC;
  switch (_Part(w)->Orientation) {
  case XYSEPARATOR_VERTICAL:
    // Only the leading margins place the line. MarginRight and MarginBottom count in
    // _PreferredSize alone, and any spare room goes to the closing strip.
    bands(p->MarginLeft + p->MarginSizeX, W, [&](const YcRGBAiColor *c, int32_t at, int32_t n) {
      _XyX_FillRectangle(visual, drawable, gc, c, at, 0, n, H);
    });
    break;
  case XYSEPARATOR_HORIZONTAL:
    bands(p->MarginTop + p->MarginSizeY, H, [&](const YcRGBAiColor *c, int32_t at, int32_t n) {
      _XyX_FillRectangle(visual, drawable, gc, c, 0, at, W, n);
    });
    break;
  default:
    break;
  }
  // Null on the drawn path too: the fills went directly to the drawable, so there is no image to
  // hand back.
  return nullptr;
}

void _SeparatorRedraw(XyWidget *w, XyEvent *event)
{
  // While updates are disabled nothing is drawn, and the redraw flag is left as it stands.
  if (Xy_IsUpdateEnabled(w))
    _XyCore_Redraw(w, event, _Picture, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _SeparatorRealize(XyWidget *w, void *attributes)
{
  int32_t pw, ph;
  _PreferredSize(w, &pw, &ph);
  // The size only grows here, so a larger one set earlier is kept. With a MarginTop of 4 and a
  // thickness of 2, a horizontal line starts at height 2 and is raised to 6.
  if (w->Width < (uint32_t)pw)
    w->Width = (uint32_t)pw;
  if (w->Height < (uint32_t)ph)
    w->Height = (uint32_t)ph;
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _Picture);
}

#define SEPARATOR_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XySeparatorWidget, field, Immediate, def)

// The policy default decides where _Picture draws: with XyRedrawCACHE_DIRECT that is the pixmap,
// not the window.
XyResource _SeparatorResources[] = {
  XY_RESOURCE(BorderWidth, BorderWidth, Dimension, XyWidget, BorderWidth, Immediate, 0),
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_DIRECT),
  SEPARATOR_RESOURCE(ShadowThickness, Size, Dimension, Primitive.Base.Head.ShadowThickness, 2),
  SEPARATOR_RESOURCE(MarginSizeX, Margin, Dimension, Primitive.MarginSizeX, 0),
  SEPARATOR_RESOURCE(MarginSizeY, Margin, Dimension, Primitive.MarginSizeY, 0),
  SEPARATOR_RESOURCE(MarginLeft, Margin, Dimension, Primitive.MarginLeft, 0),
  SEPARATOR_RESOURCE(MarginRight, Margin, Dimension, Primitive.MarginRight, 0),
  SEPARATOR_RESOURCE(MarginTop, Margin, Dimension, Primitive.MarginTop, 0),
  SEPARATOR_RESOURCE(MarginBottom, Margin, Dimension, Primitive.MarginBottom, 0),
  SEPARATOR_RESOURCE(Movable, Flag, Boolean, Separator.Movable, 0),
  SEPARATOR_RESOURCE(Orientation, Orientation, Char, Separator.Orientation,
                     XYSEPARATOR_HORIZONTAL),
  SEPARATOR_RESOURCE(ShadowType, ShadowType, ShadowType, Separator.ShadowType, XYSHADOW_SUNKEN),
};

XyWidgetClassRec _SeparatorClass = {
  .Name = "XySeparator",
  .InstanceSize = sizeof(XySeparatorWidget),
  .SuperClass = &xyPrimitiveClassRec,
  .Init = _SeparatorInit,
  .Resources = _SeparatorResources,
  .NumResources = (int32_t)(sizeof _SeparatorResources / sizeof _SeparatorResources[0]),
  .SetValues = _XySetValuesNothing,
  .Resize = _SeparatorResize,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = _SeparatorQueryGeometry,
  .Redraw = _SeparatorRedraw,
  .Realize = _SeparatorRealize,
  .AcceptFocus = XyInheritAcceptFocus,
};

} // namespace

// The class record has internal linkage, so other sources reach it through this pointer.
XyWidgetClassRec *XySeparatorWidget_class = &_SeparatorClass;

// The deferred form adds no fields of its own; its size is that of a plain XyDWidget.
XyDClass XyDSeparator_class = {
  "XyDSeparator", &_XyDWidget_class, sizeof(XyDWidget), nullptr, 0, nullptr, nullptr};
