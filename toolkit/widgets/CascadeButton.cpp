// The cascade button: the item that posts a menu pane. In a bar it is a
// flat label lit while its menu is posted, in a pane a row with a sub-menu
// arrow, in an option menu a framed button that shows the current choice
// beside a pair of up and down arrows. The menus drive it while posted;
// its own actions serve the option menu, hovering and the middle button.
#include <stdio.h>

#include <algorithm>

#include "yimage/Clear.h"
#include "yimage/Draw.h"
#include "xy/Menu.h"
#include "Button.h"
#include "../Private.h"

namespace {

XyCascadeButtonPart *_Part(XyWidget *w)
{
  return &((XyCascadeButtonWidget *)w)->Cascade;
}

XYBUTTON_LABEL_PARTS(XyCascadeButtonWidget);

// The cast to signed matters because GapWidth is an unsigned field in which -1 stands for "not
// set", as _Init tests it.
int32_t _Gap(XyWidget *w)
{
  return (int32_t)_Primitive(w)->GapWidth;
}

int32_t _Highlight(XyWidget *w)
{
  return (int32_t)_Primitive(w)->HighlightThickness;
}

// The parent's menu type, or -1 outside menus.
int _ParentType(XyWidget *w)
{
  XyMenuPart *menu = _XyMenu_Part(w->Parent);
  return menu ? menu->Type : -1;
}

// Gives null when SubMenuId is not a menu, so callers test the result before they read the pane's
// fields.
XyMenuPart *_PaneOf(XyWidget *w)
{
  return _XyMenu_Part(_Part(w)->SubMenuId);
}

bool _Named(const XyArg *args, uint32_t count, const char *name)
{
  return _XyArgs_Find(args, count, name) != nullptr;
}

// Compares the exact class, so a subclass of the push button does not count here, whereas the
// XyIsSubclass tests made on the current choice do accept one.
bool _IsPush(XyWidget *w)
{
  return w && _XyClassOf(w) == XyPushButton_class;
}

XyLabelContents *_ContentsOf(XyWidget *w)
{
  return &((XyLabelWidget *)w)->Label.Contents;
}

// The label content size the button is measured by: in an option menu the
// largest over the pane's push-button choices.
void _ContentSize(XyWidget *w, int32_t *cw, int32_t *ch)
{
  XyLabelContents *c = &_Label(w)->Contents;
  // ContentWidth and ContentHeight are results of this layout, so it has to run before they are
  // read.
  _XyLabel_LayoutStringAndImage(c);
  *cw = c->ContentWidth, *ch = c->ContentHeight;
  XyWidget *pane = _Part(w)->SubMenuId;
  if (_ParentType(w) != XYMENU_OPTION || !_XyMenu_Part(pane))
    return;
  XyCompositePart *children = _XyChildrenOf(pane);
  // With no choices yet, the button keeps the size of its own label. Once there are children its
  // own label no longer counts, and a pane without push buttons measures 0 by 0.
  if (children->NumChildren == 0)
    return;
  *cw = *ch = 0;
  // Width and height are maximised separately. Choices of 40x12 and 30x20 give 40x20, so the
  // button need not change size when the choice changes.
  for (int64_t i = 0; i < children->NumChildren; i++) {
    XyWidget *choice = children->Children[i];
    if (!_IsPush(choice))
      continue;
    XyLabelContents *m = _ContentsOf(choice);
    _XyLabel_LayoutStringAndImage(m);
    *cw = std::max(*cw, m->ContentWidth), *ch = std::max(*ch, m->ContentHeight);
  }
}

void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  XyPrimitivePart *p = _Primitive(w);
  XyCascadeButtonPart *b = _Part(w);
  int32_t cw, ch;
  _ContentSize(w, &cw, &ch);
  // The frame on one side: shadow, highlight ring and gap. It is doubled below because it lies on
  // both sides of the content.
  const int32_t F = _Shadow(w) + _Highlight(w) + _Gap(w);
  int32_t extra = 0;
  switch (_ParentType(w)) {
  case XYMENU_BAR:
    // Room for the arrow is added only with a positive spacing. The defaults of 3 and 8 widen the
    // item by 11 pixels.
    if (b->ShowArrow && b->ArrowSpacing > 0)
      extra = b->ArrowSpacing + b->ArrowWidth;
    break;
  case XYMENU_PULLDOWN:
  case XYMENU_OPTION_PANE:
    // Pane items reserve this room whether or not ShowArrow is set. With the default SpacingX of 4
    // it is 15 pixels.
    extra = (int32_t)_Label(w)->Contents.SpacingX + 11;
    break;
  case XYMENU_OPTION:
    // The arrow column is 42% of the content height plus two shadows and 3 pixels. A height of 20
    // with shadow 2 gives 8 + 4 + 3 = 15. It mirrors _OptionArrowBox, so change both together.
    extra = (int32_t)(0.42 * ch) + 2 * _Shadow(w) + 3;
    break;
  default:
    break;
  }
  *width = std::max(2 * (p->MarginSizeX + F) + cw + extra + p->MarginLeft + p->MarginRight, 1);
  *height = std::max(2 * (p->MarginSizeY + F) + ch + p->MarginTop + p->MarginBottom, 1);
}

// The arrow box of an option button at height H.
int32_t _OptionArrowBox(XyWidget *w, int32_t H)
{
  XyPrimitivePart *p = _Primitive(w);
  // Removes from H what _PreferredSize added around the content. At the preferred height the
  // result is the content height again, and the box then equals the room reserved there.
  const int32_t inner = H - p->MarginTop - p->MarginBottom -
                        2 * (_Highlight(w) + _Shadow(w) + _Gap(w) + p->MarginSizeY);
  return (int32_t)(inner * 0.42) + 2 * _Shadow(w) + 3;
}

// Turns the size W by H into the label position ContentX, ContentY that the drawing code uses. It
// has to run again after a change of size, margins, alignment or current choice, because drawing
// does not work the position out afresh.
void _Layout(XyWidget *w, int32_t W, int32_t H)
{
  XyPrimitivePart *p = _Primitive(w);
  XyLabelPart *label = _Label(w);
  XyLabelContents *c = &label->Contents;
  _XyLabel_LayoutStringAndImage(c);
  const int type = _ParentType(w);
  const bool option = type == XYMENU_OPTION;
  XyMenuPart *pane = _PaneOf(w);
  // The choices are measured first because the current one's ContentWidth and ContentHeight are
  // read further down.
  if (option && pane) {
    XyCompositePart *children = _XyChildrenOf(_Part(w)->SubMenuId);
    for (int64_t i = 0; i < children->NumChildren; i++)
      if (_IsPush(children->Children[i]))
        _XyLabel_LayoutStringAndImage(_ContentsOf(children->Children[i]));
  }
  int32_t inset;
  // Pane items leave out the highlight ring and add the indent the menu gives its items. Elsewhere
  // the ring is part of the inset.
  if (_XyIsInMenuPane(w))
    inset = _Shadow(w) + _Gap(w) + p->MarginSizeX + _XyMenu_ItemIndent(w);
  else
    inset = _Highlight(w) + _Gap(w) + _Shadow(w) + p->MarginSizeX;
  int32_t A = 0, cw = c->ContentWidth, ch = c->ContentHeight;
  XyWidget *current = option && pane ? pane->MenuHistory : nullptr;
  if (option) {
    A = _OptionArrowBox(w, H);
    // An option button shows the current choice instead of its own label, so that choice's size
    // decides the alignment. With no current choice the button's own label size stays in use.
    if (current && XyIsSubclass(current, XyPushButton_class))
      cw = _ContentsOf(current)->ContentWidth, ch = _ContentsOf(current)->ContentHeight;
  }
  // A is the arrow box at the right end and 0 outside option menus. With W 100, inset 7, content
  // 40, A 15 and no extra margins, the end alignment gives 100 - 62 = 38 and the centre gives 7 +
  // 31 / 2 = 22.
  switch (label->LabelAlignmentX) {
  case XYLABEL_ALIGN_BEGINNING:
    label->ContentX = p->MarginLeft + inset;
    break;
  case XYLABEL_ALIGN_END:
    label->ContentX = W - (inset + p->MarginRight + cw + A);
    break;
  case XYLABEL_ALIGN_CENTER:
    label->ContentX =
        p->MarginLeft + inset + (W - 2 * inset - (cw + p->MarginLeft + p->MarginRight + A)) / 2;
    break;
  default:
    label->ContentX = 0;
    break;
  }
  // V leaves out the highlight thickness, unlike the horizontal inset. It makes no difference to
  // centring, where V is added once and taken off twice before the halving.
  const int32_t V = _Shadow(w) + _Gap(w) + p->MarginSizeY;
  switch (label->LabelAlignmentY) {
  case XYLABEL_ALIGN_BEGINNING:
    label->ContentY = V + p->MarginTop;
    break;
  case XYLABEL_ALIGN_END:
    label->ContentY = H - (ch + V + p->MarginBottom);
    break;
  case XYLABEL_ALIGN_CENTER:
    label->ContentY = V + p->MarginTop + (H - 2 * V - (ch + p->MarginTop + p->MarginBottom)) / 2;
    break;
  default:
    label->ContentY = option && current ? V + p->MarginTop : 0;
    break;
  }
  // Clearing the flag tells _Picture that the position is current, so the next drawing skips the
  // layout.
  w->UpdateFlags &= (uint16_t)~XYLABEL_LAYOUT_PENDING;
}

YcRGBAiColor _Gain(const YcRGBAiColor &c, float factor)
{
  return _XyButton_Gained(c, factor);
}

uint32_t _Packed(const YcRGBAiColor &c)
{
  return Yc_RGBAiToRGBAp8(&c);
}

// The arrow beside a bar item, in the direction it posts.
void _BarArrow(YpImage *image, XyWidget *w, uint32_t color)
{
  XyCascadeButtonPart *b = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  XyMenuPart *parent = _XyMenu_Part(w->Parent);
  if (!_Xy_Theme || b->ArrowWidth < 1)
    return;
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, ST = _Shadow(w);
  const int d = b->PostMenuTo;
  // The arrow's box turns with its direction. With the default length 5 and width 8, a left or
  // right arrow is 5 wide and 8 high, an up or down arrow 8 wide and 5 high.
  const bool across = d == XYPOST_LEFT || d == XYPOST_RIGHT;
  const int32_t bw = across ? b->ArrowLength : b->ArrowWidth;
  const int32_t bh = across ? b->ArrowWidth : b->ArrowLength;
  int32_t y = 0;
  // The parent's orientation sets the height of the arrow: measured from the top edge in a
  // vertical menu, from the bottom edge in a horizontal one.
  if (parent && parent->Orientation == XYMENU_VERTICAL)
    y = ST + p->MarginSizeY + p->MarginTop + 1;
  else if (parent && parent->Orientation == XYMENU_HORIZONTAL)
    y = H - (ST + b->ArrowLength + p->MarginSizeY) + p->MarginBottom - 2;
  int32_t x = 0;
  // The arrow sits at the right end of the item unless the menu posts to the left, when it moves
  // to the left end.
  if (d == XYPOST_ABOVE || d == XYPOST_BELOW)
    x = W - (ST + b->ArrowWidth + p->MarginRight + p->MarginSizeX);
  else if (d == XYPOST_RIGHT)
    x = W - (ST + b->ArrowLength + p->MarginSizeX + p->MarginRight) - 1;
  else if (d == XYPOST_LEFT)
    x = p->MarginLeft + ST + p->MarginSizeX - 1;
  XyImageDrawArrowRGBA8(image, x, y, bw, bh, d, color);
}

// The sub-menu arrow of a pane item, sized by the label height.
void _PaneArrow(YpImage *image, XyWidget *w, uint32_t color)
{
  XyCascadeButtonPart *b = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  const int32_t CH = _Label(w)->Contents.ContentHeight;
  // The arrow is 6 pixels shorter than the label, so a label below 7 pixels leaves nothing to
  // draw.
  if (!_Xy_Theme || CH < 7)
    return;
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, ST = _Shadow(w);
  // L is the arrow's base and D its depth, four fifths of L. A label height of 16 gives L = 10 and
  // D = (64 - 24) / 5 = 8.
  const int32_t L = CH - 6, D = (4 * CH - 24) / 5;
  const int d = b->PostMenuTo;
  const bool across = d == XYPOST_LEFT || d == XYPOST_RIGHT;
  const int32_t bw = across ? D : L, bh = across ? L : D;
  const int32_t y = (H - L) / 2;
  int32_t x = 0;
  if (d == XYPOST_ABOVE || d == XYPOST_BELOW)
    x = W - (L + ST + p->MarginRight + p->MarginSizeX);
  else if (d == XYPOST_RIGHT)
    x = W - (ST + D + p->MarginSizeX + p->MarginRight) + 1;
  else if (d == XYPOST_LEFT)
    x = p->MarginLeft + ST + p->MarginSizeX - 1;
  XyImageDrawArrowRGBA8(image, x, y, bw, bh, d, color);
}

// The colours of one drawing pass, resolved up front so that the drawing branches share the same
// values and need not know where a colour comes from.
struct _Colors {
  YcRGBAiColor Background, Parent, Gap, Top, Bottom, Arm, Text, ArmText, Active;
};

_Colors _ColorsOf(XyWidget *w)
{
  XyCascadeButtonPart *b = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  _Colors k;
  k.Background = XyColor_GetRGBAi(&w->BackgroundColor);
  // Without a parent the widget's own background stands in, so the later fills have a colour to
  // use.
  k.Parent = w->Parent ? *Xy_InheritBackgroundColor(w->Parent) : k.Background;
  k.Gap = XyColor_GetRGBAi(&p->GapColor);
  // Both edge colours are computed from the background at each drawing, so they follow a change of
  // background without being stored.
  k.Top = _Gain(k.Background, XyTopShadowFactor);
  k.Bottom = _Gain(k.Background, XyBottomShadowFactor);
  k.Arm = XyColor_GetRGBAi(&b->ArmColor);
  k.Text = XyColor_GetRGBAi(&_Label(w)->Contents.Foreground);
  k.ArmText = XyColor_GetRGBAi(&b->ArmForeground);
  k.Active = XyColor_GetRGBAi(&p->ActiveColor);
  return k;
}

// Draws at the position _Layout stored, so the layout must be current. Sensitivity is taken from
// the widget and its ancestors together: a button in an insensitive parent draws as insensitive
// although its own flag is set.
void _DrawLabel(XyWidget *w, YpImage *image, int blend, const YcRGBAiColor &text, YpImage *shown,
                const YcRGBAiColor &background)
{
  XyLabelPart *label = _Label(w);
  XyLabelAPIContext api = {YpAPI_X11, 0, nullptr, label->GC};
  _XyLabel_Draw(&label->Contents, image, blend, 4, w->Display, (int32_t)w->Width,
                (int32_t)w->Height, label->ContentX, label->ContentY, shown, &background,
                &background, &text, w->Sensitive && w->AncestorSensitive, 1, &api);
}

// The framed face, the up and down arrows and the current choice's label.
void _DrawInOptionMenu(XyWidget *w, YpImage *image, const _Colors &k, int blend)
{
  XyCascadeButtonPart *b = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  XyLabelPart *label = _Label(w);
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, ST = _Shadow(w);
  // Hovering and being posted give the same lit face here, and the armed colour plays no part in
  // an option menu.
  const YcRGBAiColor fill = b->Highlighted || b->Hover ? k.Active : k.Background;
  const int style = w->Style ? *(const int32_t *)w->Style : Xy_PushButtonStyle;
  XyImage_DrawButton(image, style, XYORIENTATION_H, 0, 0, W, 1.0f, 0.9f, H, _Gap(w), &k.Gap, ST,
                     w->CornerTopLeftRadius, w->CornerTopRightRadius, w->CornerBottomLeftRadius,
                     w->CornerBottomRightRadius, &fill, &k.Parent, 0);
  // Must stay equal to the inner height in _OptionArrowBox. Otherwise the arrows outgrow the room
  // that _Layout kept free for them and run into the label.
  const int32_t inner = H - p->MarginTop - p->MarginBottom -
                        2 * (ST + _Highlight(w) + _Gap(w) + p->MarginSizeY);
  const int32_t a = (int32_t)(inner * 0.42);
  if (a != 0 && _Xy_Theme) {
    // With inner 20 the arrows are a = 8 wide and e = 6 high, and g = min(14, 3) = 3 is raised to
    // 4. With inner 40 they are 16 wide, 13 high and 6 apart.
    const int32_t e = a * 86 / 100;
    int32_t g = std::min(e * 100 / 42, (int32_t)(inner * 0.16));
    if (g < 5)
      g = 4;
    const int32_t x = W - (ST + a + _Gap(w) + p->MarginSizeX + p->MarginRight);
    const uint32_t color = 8u | 8u << 8 | 8u << 16 | 128u << 24;
    // The pair is centred on H / 2 with g pixels between. For e = 6 and g = 4 the upper arrow ends
    // 2 pixels above the middle and the lower one starts 2 below it.
    XyImageDrawArrowRGBA8(image, x, H / 2 - e - g / 2, a, e, XYPOST_ABOVE, color);
    XyImageDrawArrowRGBA8(image, x, H / 2 + g - g / 2, a, e, XYPOST_BELOW, color);
  }
  XyMenuPart *pane = _PaneOf(w);
  XyWidget *m = pane ? pane->MenuHistory : nullptr;
  // The choice lends its contents and the button its position, colours and sensitivity. Without a
  // current choice that is a push button, the face is left without a label.
  if (m && XyIsSubclass(m, XyPushButton_class)) {
    XyLabelContents *c = _ContentsOf(m);
    XyLabelAPIContext api = {YpAPI_X11, 0, nullptr, label->GC};
    _XyLabel_Draw(c, image, blend, 4, w->Display, (int32_t)m->Width, (int32_t)m->Height,
                  label->ContentX, label->ContentY, c->LabelImage, &k.Background, &k.Background,
                  &k.Text, w->Sensitive && w->AncestorSensitive, 1, &api);
  }
}

// Draws the whole button into target or into a canvas of its own, and returns null when the widget
// has no area or no canvas can be had. The redraw and realize functions hand it on as a callback.
YpImage *_Picture(XyWidget *w, YpImage *target)
{
  XyCascadeButtonPart *b = _Part(w);
  XyLabelPart *label = _Label(w);
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, ST = _Shadow(w);
  if (W < 1 || H < 1)
    return nullptr;
  // Layout is put off until a drawing needs it, so several changes in a row cost one layout.
  if (w->UpdateFlags & XYLABEL_LAYOUT_PENDING)
    _Layout(w, W, H);
  const _Colors k = _ColorsOf(w);
  // The canvas helper reports whether the image was made for this call or is the caller's target.
  // The return at the end depends on it.
  bool owned;
  YpImage *image = _XyButton_Canvas(w, target, &owned);
  if (!image)
    return nullptr;
  // Starts from a transparent image so that pixels the branches below do not paint hold no
  // leftovers from an earlier drawing.
  YpImage_Clear(image, nullptr, &Xy_TransparentRGBAiColor, 15);
  // With neither a style of its own nor a background gradient, the button counts as plain. The
  // option menu branch picks its style separately and falls back to the push-button style.
  const int style = w->Style               ? *(const int32_t *)w->Style
                    : w->BackgroundGradient ? Xy_PushButtonStyle
                                            : XyStylePlain;
  uint16_t blend = 1;
  // A shadowed button with a non-plain style skips the background step and keeps blend at 1. In
  // the other cases the step may change blend, which the label drawing then uses.
  if (!(ST > 0 && style != XyStylePlain))
    _XyCore_DrawBackgroundAndGetBlendMode(w, 0, 0, image, &blend);
  const int type = _ParentType(w);
  XyMenuPart *parent = _XyMenu_Part(w->Parent);
  YpImage *labelImage = b->ArmImage ? b->ArmImage : label->Contents.LabelImage;
  // The option menu is tested before Highlighted because _DrawInOptionMenu shows the lit state
  // itself.
  if (type == XYMENU_OPTION) {
    _DrawInOptionMenu(w, image, k, blend);
  } else if (b->Highlighted) {
    float arm[4];
    Yc_RGBAiToRGBAf32(&k.Arm, arm);
    if (type == XYMENU_BAR) {
      if (style == XyStylePlain)
        YpImage_FillRectangleRGBAi(image, 0, 0, W, H, k.Arm);
      else
        XyImage_DrawHighlight(image, Xy_PushButtonStyle, XYORIENTATION_V, 0, 0, W, 1.2f, 1.0f, H,
                              0, arm, 1);
      if (b->ShowArrow)
        _BarArrow(image, w, _Packed(k.ArmText));
    } else if (type == XYMENU_PULLDOWN) {
      // The row is first outlined in the background colour, then the highlight is drawn one pixel
      // in at top and bottom (y 1, height H - 2), which leaves a thin line between it and the
      // neighbouring rows.
      float edge[4];
      Yc_RGBAiToRGBAf32(&k.Background, edge);
      Yp_DrawRectangleRGBAf(image, edge, 0, 0, W, H);
      XyImage_DrawHighlight(image, Xy_PushButtonStyle, XYORIENTATION_V, 0, 1, W, 1.2f, 1.0f,
                            H - 2, 0, arm, 1);
      _PaneArrow(image, w, 255u | 255u << 8 | 255u << 16 | 208u << 24);
    }
    if (type == XYMENU_BAR || type == XYMENU_PULLDOWN)
      _DrawLabel(w, image, blend, k.ArmText, labelImage, k.Background);
  } else {
    // The test on parent guards the cast: the shadow is read through the menu type only when the
    // parent really is a menu, and is 0 otherwise.
    const int32_t pST = parent ? (int32_t)((XyMenuWidget *)w->Parent)->Manager.Base.Head.ShadowThickness : 0;
    // The gradient is built from the parent's colour and stops short of the parent's shadow at top
    // and bottom, so the item merges with the bar behind it. The hover colour appears only in the
    // flat fill of the other branch.
    if (w->Parent && w->Parent->BackgroundGradient) {
      float base[4], bright[4], dark[4];
      Yc_RGBAiToRGBAf32(&k.Parent, base);
      Yc_GainRGBAf(base, bright, XyGradientBrightFactor);
      Yc_GainRGBAf(base, dark, XyGradientDarkFactor);
      YpImage_FillGradientRectangleRGBAf(image, YpGRADIENT_Y, 0, pST, W, H - 2 * pST, bright,
                                         dark);
    } else {
      YpImage_FillRectangleRGBAi(image, 0, 0, W, H, b->Hover ? k.Active : k.Parent);
    }
    _DrawLabel(w, image, blend, k.Text, b->Hover ? labelImage : label->Contents.LabelImage,
               k.Background);
    // Carries the menu's shadow lines across the item, which has just painted over them: left and
    // right edges in a vertical menu, top and bottom in a horizontal one.
    if (w->BackgroundGradient && parent && pST > 0 &&
        (type == XYMENU_BAR || type == XYMENU_PULLDOWN)) {
      if (parent->Orientation == XYMENU_VERTICAL) {
        XyImage_DrawLeftRightVLines(image, W, H, _Packed(k.Top), _Packed(k.Bottom));
      } else if (parent->Orientation == XYMENU_HORIZONTAL) {
        Yp_DrawHLineRGBAp8(image, 0, 0, W, _Packed(k.Top));
        Yp_DrawHLineRGBAp8(image, 0, H - pST, W, _Packed(k.Bottom));
      }
    }
    if (b->ShowArrow) {
      if (type == XYMENU_BAR)
        _BarArrow(image, w, _Packed(k.Gap));
      else if (type == XYMENU_PULLDOWN)
        _PaneArrow(image, w, _Packed(k.Gap));
    }
  }
  w->RedrawCounter++;
  // An image made for this call goes through _XyButton_Deliver, while a caller's target is simply
  // handed back.
  return owned ? _XyButton_Deliver(w, image, true) : target;
}

void _FullRedraw(XyWidget *w)
{
  // The flag is set before the test, so the request stays recorded even when the widget is
  // unrealized or its updates are switched off.
  w->UpdateFlags |= XYUPDATE_REDRAW;
  if (XyWidget_Realized(w) && Xy_IsUpdateEnabled(w))
    _XyCore_Redraw(w, nullptr, _Picture, 1);
}

// The order counts: sizes and corners come first, then colours, posting direction, alignment and
// arrow, and the initial size last, since each step reads what earlier ones settled.
void _Init(XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyCascadeButtonPart *b = _Part(w);
  XyLabelPart *label = _Label(w);
  XyPrimitivePart *p = _Primitive(w);
  XyMenuPart *parent = _XyMenu_Part(w->Parent);
  const int type = parent ? parent->Type : -1;
  // Both images are retained here because _Free passes them to _XyButton_Free.
  _XyButton_Retain(b->ActiveImage);
  _XyButton_Retain(b->ArmImage);
  // A CornerRadius of -9999 and a GapWidth of -1 mean that no value was given, so only those are
  // replaced. Without a shadow the gap is dropped even if one was given.
  if (_Shadow(w) == 0) {
    if (w->CornerRadius == -9999)
      w->CornerRadius = 0;
    p->GapWidth = 0;
  } else if (type == XYMENU_OPTION) {
    if ((int32_t)p->GapWidth == -1)
      p->GapWidth = (uint32_t)Xy_ButtonGapWidth;
    if (w->CornerRadius == -9999)
      w->CornerRadius = (int16_t)Xy_ButtonCornerRadius;
  }
  // Runs after CornerRadius is settled, since each corner without a value of its own copies it.
  // With radius 6 and one corner given as 0, that corner stays square and the others get 6.
  for (int16_t *corner : {&w->CornerBottomLeftRadius, &w->CornerBottomRightRadius,
                          &w->CornerTopLeftRadius, &w->CornerTopRightRadius})
    if (*corner == -9999)
      *corner = w->CornerRadius;
  if ((int32_t)p->HighlightThickness == -1)
    p->HighlightThickness = (uint32_t)Xy_ButtonHighlightThickness;
  // Has to come before B is read below, because the default armed colours are computed from this
  // background.
  if (type == XYMENU_OPTION && !w->BackgroundColor.Set)
    XyColor_SetPtr(&w->BackgroundColor, &Xy_ButtonRGBAiColor);
  YcRGBAiColor text;
  _XyLabel_Initialize(w, label, &text, args, count);
  const YcRGBAiColor B = XyColor_GetRGBAi(&w->BackgroundColor);
  XyColor_Init(&b->ArmColor);
  if (!b->ArmColor.Set)
    b->ArmColor.Value = _Gain(B, XyActiveColorFactor);
  XyColor_Init(&b->ArmForeground);
  if (!b->ArmForeground.Set) {
    const int style = w->Style               ? *(const int32_t *)w->Style
                      : w->BackgroundGradient ? Xy_PushButtonStyle
                                              : XyStylePlain;
    const YcRGBAiColor top = _Gain(B, XyTopShadowFactor);
    // The armed text takes the light top-shadow colour only when that is brighter than the normal
    // text. Black text turns light on the armed face, while text already as bright keeps its
    // colour, as it does in the plain style.
    b->ArmForeground.Value =
        style == XyStylePlain || Yc_LumaRGBAi(&top) <= Yc_LumaRGBAi(&text) ? text : top;
  }
  // In a menu with either orientation this replaces a PostMenuTo given by the caller.
  if (parent && parent->Orientation == XYMENU_HORIZONTAL)
    b->PostMenuTo = XYPOST_BELOW;
  else if (parent && parent->Orientation == XYMENU_VERTICAL)
    b->PostMenuTo = XYPOST_RIGHT;
  // The argument list is searched because the field cannot tell a given alignment from the
  // resource default, which is centred.
  if (parent && !_Named(args, count, XyN(LabelAlignmentX))) {
    if (type == XYMENU_BAR)
      label->LabelAlignmentX = parent->Orientation == XYMENU_HORIZONTAL ? XYLABEL_ALIGN_BEGINNING
                                                                        : XYLABEL_ALIGN_CENTER;
    else if (type == XYMENU_PULLDOWN || type == XYMENU_OPTION_PANE)
      label->LabelAlignmentX = XYLABEL_ALIGN_BEGINNING;
    else if (type == XYMENU_OPTION)
      label->LabelAlignmentX = XYLABEL_ALIGN_CENTER;
  }
  if (type == XYMENU_OPTION) {
    // Without a shadow there is no frame to ring.
    if (_Shadow(w) > 0)
      p->GapWidth = 1;
    // Has to follow the orientation test above, which would otherwise leave the option button
    // posting below or to the right.
    b->PostMenuTo = XYPOST_OVER;
  }
  // Needs the final PostMenuTo. An arrow is shown by default only for menus posted sideways, such
  // as from a vertical menu, and an explicit ShowArrow argument wins.
  if (!_Named(args, count, XyN(ShowArrow)) &&
      (b->PostMenuTo == XYPOST_LEFT || b->PostMenuTo == XYPOST_RIGHT))
    b->ShowArrow = 1;
  // Inside a pane these fixed values override even explicit arguments, so that the rows line up
  // with one another.
  if (_XyIsInMenuPane(w)) {
    p->GapWidth = 0;
    label->LabelAlignmentX = XYLABEL_ALIGN_BEGINNING;
    p->MarginSizeX = type == XYMENU_PULLDOWN ? 5 : 3;
    p->MarginSizeY = 2;
  }
  b->FrameSpacing = Xy_DefeultButtonFrameSpacing;
  b->Hover = b->Highlighted = b->Posted = b->Pressed = 0;
  // Stays last because _PreferredSize and _Layout read the margins, gap, arrow and alignment
  // settled above.
  _XyButton_InitialSize(w, nullptr, false, _PreferredSize, _Layout);
}

void _Free(XyWidget *w)
{
  XyCascadeButtonPart *b = _Part(w);
  _XyButton_Free(w, b->ActiveImage, b->ArmImage);
}

uint16_t _SetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyCascadeButtonPart *was = _Part(old), *b = _Part(w);
  uint16_t bits = _XyButton_LabelChanges(old, w);
  // The non-short-circuit | makes sure both images are swapped, whatever the first swap returns. A
  // logical || could skip the second.
  bits |= _XyButton_SwapImage(was->ActiveImage, b->ActiveImage) |
          _XyButton_SwapImage(was->ArmImage, b->ArmImage);
  return _XyButton_Settle(w, bits, _PreferredSize, _Layout);
}

void _Resize(XyWidget *w)
{
  _XyButton_Resize(w, _Layout);
}

int _QueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *reply)
{
  _XyGeometry_ReplyPreferred(w, reply, _PreferredSize);
  return 0;
}

void _Redraw(XyWidget *w, XyEvent *event)
{
  _XyButton_ClassRedraw(w, event, nullptr, _Picture);
}

void _Realize(XyWidget *w, void *attributes)
{
  XyP_LabelRealize(w, (XyWindowAttributes *)attributes, _Picture);
}

constexpr auto &_Call = _XyButton_Call;

// Goes through the menu's own activation rather than calling the item's callbacks directly.
void _CallActivate(XyWidget *item, XyEvent *event)
{
  _XyMenu_ActivateItem(item, XYCR_ACTIVATE, event);
}

// The item activated last in the pane or, depth first, in the panes of
// its cascade children.
XyWidget *_LastActive(XyWidget *pane, int depth)
{
  XyMenuPart *menu = _XyMenu_Part(pane);
  // The null test ends a branch whose cascade has no sub-menu, and the depth limit ends the search
  // if panes refer to each other in a circle.
  if (!menu || depth > XYMENU_MAX_POSTED)
    return nullptr;
  // A pane's own record wins over those of its sub-panes, which are searched only when it has
  // none.
  if (menu->LastActive)
    return menu->LastActive;
  XyCompositePart *children = _XyChildrenOf(pane);
  for (int64_t i = 0; i < children->NumChildren; i++)
    if (XyCascadeButtonPart *c = _XyCascadeButton_Part(children->Children[i]))
      if (XyWidget *found = _LastActive(c->SubMenuId, depth + 1))
        return found;
  return nullptr;
}

// The middle button repeats the last command; on an option button it
// swaps the current and the previous choice.
void _RepeatLast(XyWidget *w, XyEvent *event)
{
  XyWidget *pane = _Part(w)->SubMenuId;
  XyMenuPart *menu = _XyMenu_Part(pane);
  if (!menu)
    return;
  if (menu->Type == XYMENU_OPTION_PANE) {
    XyWidget *saved = menu->LastActive, *current = menu->MenuHistory;
    // Also covers the case of no previous choice, since _IsPush is false for null.
    if (!_IsPush(saved))
      return;
    // With A previous and B current, A becomes MenuHistory and B becomes LastActive, so a second
    // click swaps them back. The redraw follows the new MenuHistory and asks for a layout, because
    // the new choice's label may differ in size. Activation comes last, when the button already
    // shows the choice.
    Xy_SetValuesVa(pane, XyN(MenuHistory), saved, nullptr);
    menu->LastActive = current;
    _XyCascadeButton_Redraw(w, 1);
    _CallActivate(saved, event);
    return;
  }
  XyWidget *item = _LastActive(pane, 0);
  // Panes with radio behaviour are left alone, and so is a pane in which nothing has been
  // activated yet.
  if (!item || menu->RadioBehavior)
    return;
  // A push button is activated again, whereas a toggle is flipped, so repeating it undoes the last
  // change.
  if (XyIsSubclass(item, XyPushButton_class))
    _CallActivate(item, event);
  else if (XyIsSubclass(item, XyToggleButton_class))
    XyToggleButton_SetState(item, !XyToggleButton_GetState(item), 1);
}

void _XyA_CascadeButton(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  if (!params || !count || *count < 1 || !params[0])
    return;
  XyCascadeButtonPart *b = _Part(w);
  // The first character of the parameter picks the case. The translations also send 3 and 4, which
  // fall through to default and do nothing.
  switch (params[0][0]) {
  case '2':
    _RepeatLast(w, event);
    break;
  case 'E':
    _XyToolTip_Start(w);
    // Coming back with the button still pressed arms it again. Leaving clears Highlighted but
    // keeps Pressed, which makes this return possible.
    if (b->Pressed && !b->Highlighted) {
      b->Highlighted = 1;
      _FullRedraw(w);
      _Call(w, b->ArmCallback, XYCR_ARM, event);
    }
    if (!b->Hover) {
      b->Hover = 1;
      _FullRedraw(w);
    }
    break;
  case 'L':
    XyToolTipPopdown(w);
    if (b->Pressed && b->Highlighted) {
      b->Highlighted = 0;
      _FullRedraw(w);
      _Call(w, b->DisarmCallback, XYCR_DISARM, event);
    }
    // While the menu is posted the button keeps its hover look, even though the pointer has moved
    // off it into the pane.
    if (!b->Posted && b->Hover) {
      b->Hover = 0;
      _FullRedraw(w);
    }
    break;
  default:
    break;
  }
}

bool _InOptionMenu(XyWidget *w)
{
  return _ParentType(w) == XYMENU_OPTION;
}

// In an option menu the press is passed to the menu code. Elsewhere it only asks for the keyboard
// focus and arms nothing.
void _XyA_OptionMenuSelect(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  if (_InOptionMenu(w))
    _XyOptionMenu_Press(w, event);
  else
    Xy_SetFocus(w, 1, 1);
}

void _XyA_DoSelect(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyCascadeButtonPart *b = _Part(w);
  if (_InOptionMenu(w)) {
    _XyOptionMenu_Release(w, event);
    return;
  }
  if (!b->Pressed)
    return;
  // Pressed is cleared and the grab given up before any callback runs, so a callback does not find
  // the button still held.
  b->Pressed = 0;
  _XyButton_Ungrab(w, event);
  // Leaving the button clears Highlighted, so a release outside activates nothing. Inside, the
  // disarm callbacks run before the activate callbacks.
  if (b->Highlighted) {
    b->Highlighted = 0;
    _FullRedraw(w);
    _Call(w, b->DisarmCallback, XYCR_DISARM, event);
    _Call(w, b->ActivateCallback, XYCR_ACTIVATE, event);
  }
}

void _XyA_Button1Motion(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  if (_InOptionMenu(w))
    _XyOptionMenu_Motion(w, event);
}

// The names must match those in _Translations, and NumActions in the class record is a plain 4
// that has to follow a change in this table.
XyAction _Actions[] = {
  {"CascadeButtonAction", _XyA_CascadeButton},
  {"_OptionMenuSelect", _XyA_OptionMenuSelect},
  {"_DoSelect", _XyA_DoSelect},
  {"_Btn1Motion", _XyA_Button1Motion},
};

const char _Translations[] = "<Btn1Down>:\t_OptionMenuSelect()\n"
                             "<Btn1Up>:\t_DoSelect()\n"
                             "<Motion>:\t_Btn1Motion()\n"
                             "<Btn1Motion>:\t_Btn1Motion()\n"
                             "<Btn2Down>:\tCascadeButtonAction(2)\n"
                             "<Btn2Up>:\tCascadeButtonAction(3)\n"
                             "<EnterWindow>:\tCascadeButtonAction(E)\n"
                             "<LeaveWindow>:\tCascadeButtonAction(L)\n"
                             "<Btn2Motion>:\tCascadeButtonAction(4)";

// Binds a resource name to a field of the widget structure together with its immediate default.
// CONTENTS_RESOURCE does the same for fields nested in the label contents.
#define CASCADE_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyCascadeButtonWidget, field, Immediate, def)
#define CONTENTS_RESOURCE(name, cls, rep, field, def) \
  CASCADE_RESOURCE(name, cls, rep, Label.Contents.field, def)

// Each armed colour has two resources, one for a value and one for a shared pointer, which go to
// separate slots of the same field. XyColor_Init sorts them out in _Init before Set is tested.
XyResource _Resources[] = {
  XYBUTTON_CORE_RESOURCES_BLENDING(1),
  XYBUTTON_MARGIN_RESOURCES(3, 3),
  CASCADE_RESOURCE(ShadowThickness, Size, Dimension, Primitive.Base.Head.ShadowThickness, 2),
  XYBUTTON_ACCELERATOR_RESOURCES,
  CASCADE_RESOURCE(FontList, FontList, FontList, Label.FontList, 0),
  CONTENTS_RESOURCE(SpacingX, Spacing, Dimension, SpacingX, 4),
  CONTENTS_RESOURCE(SpacingY, Spacing, Dimension, SpacingY, 2),
  XYBUTTON_FOREGROUND_RESOURCES,
  XYBUTTON_IMAGE_RESOURCES,
  XYBUTTON_ALIGNMENT_RESOURCES(XYLABEL_ALIGN_CENTER),
  CONTENTS_RESOURCE(LabelString, LabelString, XyString, LabelString, 0),
  CASCADE_RESOURCE(ShadowType, ShadowType, ShadowType, Label.ShadowType, XYSHADOW_RAISED),
  CASCADE_RESOURCE(Mnemonic, Value, Char, Label.Mnemonic, 0),
  CASCADE_RESOURCE(ActiveImage, Image, Image, Cascade.ActiveImage, 0),
  CASCADE_RESOURCE(ActivateCallback, Callback, Callback, Cascade.ActivateCallback, 0),
  CASCADE_RESOURCE(ArmColor, Color, Color, Cascade.ArmColor.ValuePtr, 0),
  CASCADE_RESOURCE(ArmColorPtr, Color, RGBAiColorPtr, Cascade.ArmColor.SharedPtr, 0),
  CASCADE_RESOURCE(ArmForegroundColor, Color, Color, Cascade.ArmForeground.ValuePtr, 0),
  CASCADE_RESOURCE(ArmForegroundColorPtr, Color, RGBAiColorPtr, Cascade.ArmForeground.SharedPtr,
                   0),
  CASCADE_RESOURCE(ArrowSpacing, Spacing, Int, Cascade.ArrowSpacing, 3),
  CASCADE_RESOURCE(ArrowLength, Size, Int, Cascade.ArrowLength, 5),
  CASCADE_RESOURCE(ArrowWidth, Size, Int, Cascade.ArrowWidth, 8),
  CASCADE_RESOURCE(ArmCallback, Callback, Callback, Cascade.ArmCallback, 0),
  CASCADE_RESOURCE(ArmImage, Image, Image, Cascade.ArmImage, 0),
  CASCADE_RESOURCE(DisarmCallback, Callback, Callback, Cascade.DisarmCallback, 0),
  CASCADE_RESOURCE(MappingDelay, Value, Int, Cascade.MappingDelay, 180),
  CASCADE_RESOURCE(PostMenuTo, Value, Int, Cascade.PostMenuTo, XYPOST_OVER),
  CASCADE_RESOURCE(ShowArrow, Flag, Boolean, Cascade.ShowArrow, 0),
  CASCADE_RESOURCE(SubMenuId, MenuWidget, Widget, Cascade.SubMenuId, 0),
};

// The superclass is the primitive and not the label, so the label part is set up by an explicit
// call in _Init and not by the class chain.
XyWidgetClassRec _Class = {
  .Name = "XyCascadeButton",
  .InstanceSize = sizeof(XyCascadeButtonWidget),
  .SuperClass = &xyPrimitiveClassRec,
  .Init = _Init,
  .Free = _Free,
  .Resources = _Resources,
  .NumResources = (int32_t)(sizeof _Resources / sizeof _Resources[0]),
  .SetValues = _SetValues,
  .Resize = _Resize,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = _QueryGeometry,
  .Redraw = _Redraw,
  .Realize = _Realize,
  .Actions = _Actions,
  .NumActions = 4,
  .CompressExposure = 1,
  .CompressMotion = 1,
  .CompressEnterLeave = 1,
  .VisibleInterest = 0,
  .AcceptFocus = XyInheritAcceptFocus,
  .Translations = _Translations,
};

} // namespace

XyWidgetClassRec *XyCascadeButton_class = &_Class;

// Accepts null and widgets of other classes and gives null for them. The public functions below
// rely on it as their guard.
XyCascadeButtonPart *_XyCascadeButton_Part(XyWidget *w)
{
  return w && XyIsSubclass(w, &_Class) ? _Part(w) : nullptr;
}

void _XyCascadeButton_LabelPosition(XyWidget *w, int32_t *x, int32_t *y)
{
  *x = *y = 0;
  if (_XyCascadeButton_Part(w))
    *x = _Label(w)->ContentX, *y = _Label(w)->ContentY;
}

// Changes only the look: no arm or disarm callbacks run. Hover is cleared as well, so switching
// the highlight off does not leave the button lit by an earlier hover.
void XyCascadeButton_Highlight(XyWidget *w, int on)
{
  XyCascadeButtonPart *b = _XyCascadeButton_Part(w);
  if (!b)
    return;
  b->Highlighted = (uint8_t)(on != 0);
  b->Hover = 0;
  _FullRedraw(w);
}

// Pass relayout when the label or current choice has changed. Otherwise the text is drawn at the
// position worked out for the old one.
void _XyCascadeButton_Redraw(XyWidget *w, int relayout)
{
  if (!_XyCascadeButton_Part(w))
    return;
  if (relayout)
    _Layout(w, (int32_t)w->Width, (int32_t)w->Height);
  _FullRedraw(w);
}

void XyOptionMenuCascadeButton_RecomputeSize(XyWidget *w)
{
  if (!_XyCascadeButton_Part(w))
    return;
  int32_t width, height;
  _PreferredSize(w, &width, &height);
  // Asks the parent only when the preferred size really differs from the present one.
  if ((uint32_t)width != w->Width || (uint32_t)height != w->Height) {
    XyWidgetGeometry request{};
    request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
    request.Width = (uint32_t)width, request.Height = (uint32_t)height;
    _Xy_RequestGeometryOrOffer(w, &request);
  }
  // Reads Width and Height again after the request, because the parent may have granted another
  // size than the one asked for, or none.
  _Layout(w, (int32_t)w->Width, (int32_t)w->Height);
  if (XyWidget_Realized(w))
    _FullRedraw(w);
}
