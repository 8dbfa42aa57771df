// The toggle button: a set or unset state shown by an indicator box or LED
// bar beside the label part, or by a button face (tabs, sort headers);
// indicator faces drawn once and shared through a cache; and the deferred
// toggle of menus.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "yimage/Clear.h"
#include "yimage/Compositing.h"
#include "yimage/RowConvert.h"
#include "Button.h"
#include "../Private.h"

namespace {

// Drawn indicator faces, shared by all toggles, dropped with the last one.
struct _Indicator {
  // The state bits and the menu, lit and radio bits together. With the kind, the style and the
  // image's size they form the key that _XyToggleIndicator_Find compares before the colours.
  uint16_t Flags;
  // 5 for a face drawn for a windowless toggle and 4 otherwise, since the two are blended
  // differently and cannot share pixels.
  uint8_t Kind;
  int32_t Style;
  YpImage *Image;
  // In order: the unlit colour, the select colour and the outer colour. Which of them must match
  // depends on the flags.
  YcRGBAiColor Colors[3];
};
// Guards both the cache and the count of live toggles, so that the last toggle's exit and a new
// toggle's start cannot overlap.
std::mutex _CacheMutex;
// Never destroyed, as the scaled images' cache is not.
std::vector<_Indicator> &_Cache = *new std::vector<_Indicator>;
int64_t _LiveToggles = 0;

bool _Same(const YcRGBAiColor &a, const YcRGBAiColor &b)
{
  return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
}

// Called with the cache's mutex held.
void _CacheDrop()
{
  for (_Indicator &e : _Cache)
    _Y_Delete(&e.Image->Header);
  _Cache.clear();
  _Cache.shrink_to_fit();
}

// Indicator flags beyond the state bits.
enum { kMenuFlag = 0x08, kLitFlag = 0x10, kRadioFlag = 0x20 };

// A bare cast without a check, so the public functions test the widget with _IsToggle first.
XyToggleButtonPart *_Part(XyWidget *w)
{
  return &((XyToggleButtonWidget *)w)->Toggle;
}

XYBUTTON_LABEL_PARTS(XyToggleButtonWidget);

// Without a shadow there is a face only when DrawButton asks for one. The answer decides the
// default style, the default background and whether a press is drawn on the button or just in the
// indicator.
bool _HasFace(XyWidget *w)
{
  return _Shadow(w) != 0 || _Part(w)->DrawButton;
}

bool _IsToggle(XyWidget *w)
{
  return w && XyIsSubclass(w, XyToggleButton_class);
}

int32_t _DefaultFrame(XyWidget *w)
{
  const XyToggleButtonPart *t = _Part(w);
  return _XyButton_DefaultFrame(t->DefaultButtonShadowThickness, t->FrameSpacing);
}

// The indicator's size from the content's height, unless given.
void _IndicatorSize(XyWidget *w, int32_t contentHeight)
{
  // A content height of 18 gives ceil(15.3) = 16, so a box is 16 by 16 and an LED bar 16 * 3 / 5 =
  // 9 wide. Type 2 stretches to the toggle's height, which is not known yet: its height starts at
  // the minimum of 8 and _Layout fills in the real one.
  XyToggleButtonPart *t = _Part(w);
  if (!t->IndicatorSizeGiven) {
    if (t->IndicatorType != 2)
      t->IndicatorSize = (int32_t)ceilf((float)contentHeight * 0.85f);
    t->IndicatorSizeY = t->IndicatorType == 2 ? 0 : t->IndicatorSize;
  } else {
    t->IndicatorSizeY = t->IndicatorSize;
  }
  if (t->ButtonType == XYTOGGLE_LED)
    t->IndicatorSizeX = t->IndicatorSize * 3 / 5;
  else if (t->ButtonType == XYTOGGLE_BOX && !t->IndicatorSizeXGiven)
    t->IndicatorSizeX = t->IndicatorSize;
  // At the minimum of 8 pixels, the lit box's insets of 3 on each side still leave 2 to fill.
  if (t->IndicatorSizeX < 8)
    t->IndicatorSizeX = 8;
  if (t->IndicatorSizeY <= 7)
    t->IndicatorSizeY = 8;
}

int32_t _SortArrowSize(XyWidget *w, int32_t height)
{
  XyPrimitivePart *p = _Primitive(w);
  // Takes 42 % of the height left inside margins, shadow, highlight and gap. With height 30 and 5
  // pixels of those above and below, 20 remain and the arrow gets floor(8.4) = 8. A low toggle can
  // give 0 or less, which _Picture tests before drawing.
  const int32_t inner = height - p->MarginTop - p->MarginBottom -
                        2 * (_Shadow(w) + (int32_t)p->HighlightThickness + (int32_t)p->GapWidth +
                             p->MarginSizeY);
  return (int32_t)floor(inner * 0.42);
}

void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  XyToggleButtonPart *t = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  XyLabelContents *c = &_Label(w)->Contents;
  _XyLabel_LayoutStringAndImage(c);
  // The indicator is sized also when the creator fixed the toggle's size.
  if (t->IndicatorOn)
    _IndicatorSize(w, c->ContentHeight);
  if (w->RequestedWidth > 0 && w->RequestedHeight > 0) {
    *width = (int32_t)w->RequestedWidth, *height = (int32_t)w->RequestedHeight;
    return;
  }
  int32_t room = 0, indicatorHeight = 0;
  if (t->IndicatorOn) {
    room = t->IndicatorSizeX + (c->ContentWidth ? t->SpacingInUse : 0);
    indicatorHeight = t->IndicatorSizeY;
  }
  // f is the border on one side. With f 3, an indicator of 16, spacing 4, content 50 and
  // MarginSizeX 2, the width is 6 + 20 + 50 + 4 = 80; the height takes the taller of indicator and
  // content.
  const int32_t f = _DefaultFrame(w) + (int32_t)p->GapWidth + _Shadow(w);
  *width = 2 * f + room + c->ContentWidth + 2 * p->MarginSizeX + p->MarginLeft + p->MarginRight;
  *height = 2 * f + std::max(indicatorHeight, c->ContentHeight) + 2 * p->MarginSizeY +
            p->MarginTop + p->MarginBottom;
  // The arrow's size comes from the height, so this has to follow the height's calculation.
  if (t->ButtonType == XYTOGGLE_SORT && t->SortDirectionArrowOn && w->Sensitive && t->Editable)
    *width += 2 * _Shadow(w) + _SortArrowSize(w, *height) + 4;
  _XyButton_Requested(w, width, height);
}

void _Layout(XyWidget *w, int32_t W, int32_t H)
{
  XyToggleButtonPart *t = _Part(w);
  XyLabelPart *label = _Label(w);
  XyPrimitivePart *p = _Primitive(w);
  XyLabelContents *c = &label->Contents;
  _XyLabel_LayoutStringAndImage(c);
  const int32_t d = _DefaultFrame(w), ST = _Shadow(w), gap = (int32_t)p->GapWidth;
  if (t->IndicatorOn && t->IndicatorType == 2 && !t->IndicatorSizeGiven)
    t->IndicatorSizeY = H - p->MarginTop - p->MarginBottom - 2 * (d + p->MarginSizeY + gap + ST);
  const int32_t f = d + gap + ST + p->MarginSizeX;
  t->IndicatorX = f + p->MarginLeft;
  int32_t left = f;
  if (_XyIsInMenuPane(w))
    left += _XyMenu_ItemIndent(w);
  else if (t->IndicatorOn)
    left += t->IndicatorSizeX + (c->ContentWidth ? t->SpacingInUse : 0);
  const int32_t cw = c->ContentWidth, ch = c->ContentHeight, ih = t->IndicatorSizeY;
  // The accelerator is placed in the beginning case alone, against the right edge and short of the
  // sub-button; _Init forces that alignment for menu items. An alignment outside the three cases
  // keeps the old ContentX.
  switch (label->LabelAlignmentX) {
  case XYLABEL_ALIGN_BEGINNING:
    label->ContentX = left + p->MarginLeft;
    c->AcceleratorX = W - f - c->AcceleratorWidth - p->MarginRight - t->SubButtonWidth;
    break;
  case XYLABEL_ALIGN_END:
    label->ContentX = W - f - cw - p->MarginRight;
    break;
  case XYLABEL_ALIGN_CENTER:
    label->ContentX = f + p->MarginLeft + (W - 2 * f - p->MarginLeft - p->MarginRight - cw) / 2;
    break;
  default:
    break;
  }
  const int32_t r = d + gap + ST + p->MarginSizeY;
  // When the content is taller, half the difference moves the indicator down to the content's
  // middle: 10 against 20 gives 5. A taller indicator is not moved.
  const int32_t lower = ih < ch ? (ch - ih) / 2 : 0;
  switch (label->LabelAlignmentY) {
  case XYLABEL_ALIGN_BEGINNING:
    label->ContentY = r + p->MarginTop;
    t->IndicatorY = r + p->MarginTop + lower;
    break;
  case XYLABEL_ALIGN_END:
    label->ContentY = H - r - ch - p->MarginBottom;
    t->IndicatorY = (H - ih) / 2 + lower;
    break;
  case XYLABEL_ALIGN_CENTER: {
    // With H 40, r 3 and no margins, inner is 34: content 20 high starts at 3 + 7 = 10 and an
    // indicator of 16 at 3 + 9 = 12. Both end up centred on the same line.
    const int32_t inner = H - 2 * r - p->MarginTop - p->MarginBottom;
    label->ContentY = r + p->MarginTop + (inner - ch) / 2;
    t->IndicatorY = r + p->MarginTop + (inner - ih) / 2;
    break;
  }
  default:
    break;
  }
  t->IndicatorY = std::max(t->IndicatorY, 0);
  w->UpdateFlags &= (uint16_t)~XYLABEL_LAYOUT_PENDING;
}

const char *const _DebugNames[] = {"Don't show this", nullptr};
const char *const _IndicatorDebugNames[] = {"Clear coat", "4x4", "S32", "Don't show this",
                                            nullptr};

// Three horizontal bands of the select colour: a gradient from 85 % up to
// it, the colour itself, and back down to 85 %.
void _LitBands(YpImage *image, int32_t x, int32_t y, int32_t w, int32_t h,
               const YcRGBAiColor &select)
{
  if (w <= 0 || h <= 0)
    return;
  float full[4], dim[4];
  Yc_RGBAiToRGBAf32(&select, full);
  const YcRGBAiColor dimmed = _XyButton_Gained(select, 0.85f);
  Yc_RGBAiToRGBAf32(&dimmed, dim);
  // The dimmed ends keep the full colour's alpha, so the bands differ in brightness but not in
  // opacity.
  dim[3] = full[3];
  // The middle band takes the rounding: height 16 splits into 5, 6 and 5, and height 2 is all
  // middle.
  const int32_t third = h / 3, middle = h - 2 * third;
  YpImage_FillGradientRectangleRGBAf(image, YpGRADIENT_Y, x, y, w, third, dim, full);
  YpImage_FillRectangleRGBAi(image, x, y + third, w, middle, select);
  YpImage_FillGradientRectangleRGBAf(image, YpGRADIENT_Y, x, y + third + middle, w, third, full,
                                     dim);
}

struct _IndicatorColors {
  YcRGBAiColor Outer, Background, Active, Gap, Arm, Indicator, Select;
};

// The LED bar: a frame in the state's colour, dark inside unless lit.
void _DrawLED(XyWidget *w, YpImage *image, const _IndicatorColors &k, bool lit)
{
  XyToggleButtonPart *t = _Part(w);
  const int32_t x = t->IndicatorX, y = t->IndicatorY, iw = t->IndicatorSizeX,
                ih = t->IndicatorSizeY;
  YcRGBAiColor frame = t->State & XYBUTTON_ARMED   ? k.Arm
                       : t->State & XYBUTTON_HOVER ? k.Active
                                                   : k.Background;
  frame.A = 0xc000;
  XyImage_DrawShadows(image, x, y, iw, ih, 0, nullptr, 3, nullptr, 3, nullptr, 3, nullptr, 3,
                      nullptr, 1, 2, (uint16_t)((_Label(w)->ShadowType & 0x200) | 0xf0), 0, &frame,
                      &k.Outer, 2, 8, 4, 0);
  if (lit) {
    // The frame takes 2 pixels on each side, hence the 4 taken off; a bar 9 wide has 5 inside.
    _LitBands(image, x + 2, y + 2, iw - 4, ih - 4, k.Select);
  } else {
    const YcRGBAiColor dark = {0, 0, 0, 0xe000};
    YpImage_FillRectangleBlendRGBA8_RGBAi(image, x + 2, y + 2, iw - 4, ih - 4, &dark);
  }
}

// Draws a box indicator face into the cache's new image.
void _DrawBox(XyWidget *w, YpImage *face, const _IndicatorColors &k, bool lit, int style,
              int32_t corner, bool radio, bool windowless)
{
  XyToggleButtonPart *t = _Part(w);
  const int32_t iw = (int32_t)face->Width, ih = (int32_t)face->Height;
  const YcRGBAiColor clear = Xy_TransparentRGBAiColor;
  YpImage_Clear(face, face, &clear, 15);
  const int16_t c = (int16_t)corner;
  if (lit) {
    _XyImage_DrawArmedButtonShadows(face, 0, 0, iw, ih, c, c, c, c, &k.Select, &k.Outer, &k.Gap, 0,
                                    t->IndicatorShadowThickness, 1, 8, 4, 0, nullptr);
    // The bands are drawn as a plain rectangle, so they go into a scratch image whose corners can
    // be rounded before it is laid over the face. Without the scratch image the lit face keeps
    // just its shadows. It is deleted here and does not join the cache.
    YpImage *inside = YpImage_New(iw, ih, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (inside && inside->PixelBuffers_Count) {
      const int32_t in = t->IndicatorShadowThickness + 1;
      _LitBands(inside, in, in, iw - 2 * in, ih - 2 * in, k.Select);
      // For a 16 pixel indicator a box has corner 4 and r 1, and a radio has corner 7 and r 3. At
      // 0 or below the corners stay square.
      const float r = (float)(corner + (radio ? 0 : 1) - 4);
      if (r > 0)
        YpImage_RoundOffCorners(inside, in, in, iw - 2 * in, ih - 2 * in, nullptr, r, r, r, r,
                                nullptr, 0, 1, 0, 1);
      if (windowless)
        YpImage_Invert(inside, inside, 0x8);
      YpImage_Composite(inside, face, face, 0, 0, 0, 0, iw, ih,
                        windowless ? YpBLEND_OVER_PREMULTIPLIED_INVERTED
                                   : YpBLEND_OVER_PREMULTIPLIED,
                        windowless ? YpALPHA_DST_OUT : YpALPHA_UNION);
    }
    if (inside)
      _Y_Delete(&inside->Header);
  } else {
    // Has to stay the same choice as colors[0] in _DrawIndicator, or a cached face would be found
    // under a colour it does not show.
    const YcRGBAiColor shown = t->State & XYBUTTON_HOVER ? k.Active : k.Indicator;
    XyImage_DrawButton(face, style, 1, 1, 1, iw - 2, 1.0f, w->BackgroundGradientContrast, ih - 2,
                       0, &k.Gap, t->IndicatorBevel, c, c, c, c, &shown, &k.Outer, 0);
    if (windowless)
      YpImage_Invert(face, face, 0x8);
  }
}

// The indicator at its place: LED bar or cached box face.
void _DrawIndicator(XyWidget *w, YpImage *image, bool armedLook, bool menu, int style,
                    const YcRGBAiColor &face)
{
  XyToggleButtonPart *t = _Part(w);
  const int32_t iw = t->IndicatorSizeX, ih = t->IndicatorSizeY;
  if (iw <= 0 || ih <= 0)
    return;
  XyWidget *parent = w->Parent ? w->Parent : w;
  _IndicatorColors k;
  k.Outer = *Xy_InheritBackgroundColor(parent);
  k.Outer.A = 65535;
  k.Background = face;
  if (k.Background.A == 0)
    k.Background = *Xy_InheritBackgroundColor(w);
  k.Active = XyColor_GetRGBAi(&_Primitive(w)->ActiveColor);
  XyPrimitivePart *p = _Primitive(w);
  k.Gap = p->GapColor.Set || p->GapColor.SharedPtr ? XyColor_GetRGBAi(&p->GapColor)
                                                    : _XyButton_Gained(k.Outer, XyGapColorFactor);
  k.Gap.A = 65535;
  k.Arm = XyColor_GetRGBAi(&t->ArmColor);
  k.Indicator = XyColor_GetRGBAi(&t->IndicatorColor);
  k.Select = XyColor_GetRGBAi(&t->SelectColor);
  // Starts at 0 and is read through its low byte, so bytes the query does not write cannot change
  // the answer.
  uint64_t radioValue = 0;
  Xy_GetValuesVa(parent, XyN(RadioBehavior), &radioValue, nullptr);
  const bool radio = (radioValue & 0xff) != 0;
  // 0.44 of the width makes a radio indicator nearly round, 0.25 a box with rounded corners: 16
  // wide gives 7 and 4.
  const int32_t corner = (int32_t)floor(iw * (radio ? 0.44 : 0.25));
  // A held toggle that flips on release is already shown lit. With ActivateOnArm the press has
  // made its change to Set by now, so Set alone decides.
  const bool lit = t->Set || (armedLook && !t->ActivateOnArm);
  if (t->Set && t->CheckMarkOn)
    YDiag(YCodeYellow, "IMPLEMENT ME%s Checkmark", YCodeNormal);
  if (t->ButtonType == XYTOGGLE_LED) {
    _DrawLED(w, image, k, lit);
    return;
  }
  if (t->ButtonType != XYTOGGLE_BOX)
    return;
  const bool windowless = !w->WindowRecord;
  uint16_t flags = (uint16_t)(t->State & (XYBUTTON_HOVER | XYBUTTON_ARMED | XYBUTTON_SUB_ARMED));
  flags |= (radio ? kRadioFlag : 0) | (lit ? kLitFlag : 0) | (menu ? kMenuFlag : 0);
  const uint8_t kind = windowless ? 5 : 4;
  const YcRGBAiColor colors[3] = {t->State & XYBUTTON_HOVER ? k.Active : k.Indicator, k.Select,
                                  k.Outer};
  YpImage *drawn = nullptr;
  // 0 means a new, still empty image that has to be drawn now; any other result with an image
  // means a face that was cached before.
  const int found = _XyToggleIndicator_Find(flags, kind, style, iw, ih, colors, &drawn);
  if (!drawn)
    return;
  if (found == 0)
    _DrawBox(w, drawn, k, lit, style, corner, radio, windowless);
  _XyButton_SaveStage(w, drawn, "indicator", _IndicatorDebugNames);
  const bool translucent = face.A < 65535;
  YpImage_Composite(drawn, image, image, 0, 0, t->IndicatorX, t->IndicatorY, iw, ih,
                    windowless    ? YpBLEND_OVER_PREMULTIPLIED_INVERTED
                    : translucent ? YpBLEND_OVER_PREMULTIPLIED_TRANSLUCENT
                                  : YpBLEND_OVER_PREMULTIPLIED,
                    windowless ? YpALPHA_DST_OUT : YpALPHA_UNION);
}

// Paints from back to front: background, menu row or button face, indicator, label with its image,
// then the sort arrow. _Redraw, _ClassRedraw and _Realize all pass this same function, so it must
// work from the widget's state alone.
YpImage *_Picture(XyWidget *w, YpImage *target)
{
  XyToggleButtonPart *t = _Part(w);
  XyLabelPart *label = _Label(w);
  XyPrimitivePart *p = _Primitive(w);
  XyLabelContents *c = &label->Contents;
  if (!_XyButton_ReadyToDraw(w, _Layout))
    return nullptr;
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, ST = _Shadow(w);
  const bool face = _HasFace(w);
  XyButtonLook k = _XyButton_Look(w, p, face, &t->ArmColor, &c->Foreground);
  k.TopShadow = _XyButton_Gained(k.Face, XyTopShadowFactor);
  k.BottomShadow = _XyButton_Gained(k.Face, XyBottomShadowFactor);
  const YcRGBAiColor select = XyColor_GetRGBAi(&t->SelectColor);
  const int32_t d = _DefaultFrame(w), gap = (int32_t)p->GapWidth, bw = gap + ST;
  const XyButtonRect rect = _XyButton_FaceRect(w, d, bw);
  const int32_t r = std::max(w->CornerRadius + d - 1, 0);
  // Two 32-bit margins come packed in one value; the larger is used, so low half 2 and high half 4
  // give 4.
  const int64_t margins = w->Parent ? XyWidget_GetMargin(w->Parent) : 0;
  const int32_t margin = std::max((int32_t)(margins & 0xffffffff), (int32_t)(margins >> 32));
  int16_t radii[4] = {w->CornerTopLeftRadius, w->CornerTopRightRadius, w->CornerBottomLeftRadius,
                      w->CornerBottomRightRadius};
  // A rounded corner grows by the parent's margin and the gap, so margin 4, gap 1 and radius 5
  // give 10. A radius below 1 becomes 0 and the corner stays square.
  for (int16_t &radius : radii)
    radius = radius < 1 ? 0 : (int16_t)(margin + gap + radius);
  const int16_t square[4] = {0, 0, 0, 0};
  bool owned;
  YpImage *image = _XyButton_Canvas(w, target, &owned);
  if (!image)
    return nullptr;
  // The widget's own style comes first, then plain for a toggle with images, then the push button
  // style when it has a face. The indicator is drawn in the same style, which is part of its cache
  // key.
  const int style = w->Style ? *(const int32_t *)w->Style
                    : c->LabelImage || t->ActiveImage || t->ArmImage ? XyStylePlain
                    : face                                             ? Xy_PushButtonStyle
                                                                       : Xy_ToggleButtonStyle;
  uint16_t blend = 0;
  if (k.Windowless || !ST || style == XYSTYLE_PLAIN)
    _XyCore_DrawBackgroundAndGetBlendMode(w, 0, 0, image, &blend);
  _XyButton_SaveStage(w, image, "01", _DebugNames);
  const bool menu = _XyIsInMenuPane(w);
  const bool armed = t->State & XYBUTTON_ARMED, hovered = t->State & XYBUTTON_HOVER;
  const bool tabLike = t->ButtonType == XYTOGGLE_SORT || t->ButtonType == XYTOGGLE_TAB;
  const float contrast = w->BackgroundGradientContrast;
  YcRGBAiColor text = k.Text;
  int antiAlias = 1;
  if (menu) {
    const int32_t o = t->SubButtonWidth;
    _XyButton_DrawMenuRow(image, k, W, H, armed, o, t->State & XYBUTTON_SUB_ARMED, bw + d,
                          o > 0 ? Xy_PushButtonStyle : Xy_ToggleButtonStyle);
    // On an armed row the text takes the top shadow colour if that is lighter, by luma, than the
    // normal text, and anti-aliasing is turned off for it. When the sub-button is armed, the text
    // keeps its colour.
    if (armed && !(t->State & XYBUTTON_SUB_ARMED) &&
        Yc_LumaRGBAi(&k.TopShadow) > Yc_LumaRGBAi(&k.Text))
      text = k.TopShadow, antiAlias = 0;
    // The armed row is the menu's current item, not a preview of a click:
    // its indicator shows the toggle's own state.
    if (t->IndicatorOn)
      _DrawIndicator(w, image, false, true, style, k.Face);
  } else if (!armed) {
    if (d > 0 && t->ShowAsDefault)
      _XyButton_DrawRing(image, k, r, t->DefaultButtonShadowThickness, label->ShadowType);
    if (t->ButtonType != XYTOGGLE_NO_FACE && face) {
      if (tabLike) {
        // A set tab already shows the select colour, so hovering raises its gain from 2.8 to 3.2
        // and leaves the colour; an unset one changes colour at a gain of 1.2.
        const float gain = t->Set ? (hovered ? 3.2f : 2.8f) : 1.2f;
        const YcRGBAiColor shown = t->Set ? select : hovered ? k.Hover : k.Face;
        _XyButton_DrawFace(image, k, style, rect, gap, ST, square, shown, hovered, gain,
                           contrast);
      } else {
        _XyButton_DrawFace(image, k, style, rect, gap, ST, radii, hovered ? k.Hover : k.Face,
                           hovered, 1.0f,
                           !hovered && style == XYSTYLE_GLASS ? contrast * 0.9f : contrast);
      }
    }
    if (t->IndicatorOn)
      _DrawIndicator(w, image, false, false, style, k.Face);
  } else {
    if (tabLike) {
      _XyButton_DrawFace(image, k, style, rect, gap, ST, square, t->Set ? select : k.Face,
                         false, t->Set ? 2.4f : 1.0f, contrast);
    } else {
      if (d > 0 && t->ShowAsDefault)
        _XyButton_DrawRing(image, k, r, t->DefaultButtonShadowThickness, label->ShadowType);
      // With an indicator and no face the press shows in the indicator alone. With neither, the
      // armed face is still drawn, so that the press can be seen.
      if (face || !t->IndicatorOn)
        _XyButton_DrawArmedFace(image, k, style, rect, gap, ST, radii, k.Arm, k.Face, 8, 4);
      if (t->IndicatorOn)
        _DrawIndicator(w, image, true, false, style, k.Face);
    }
  }
  _XyButton_SaveStage(w, image, armed ? "armed-03" : "03", _DebugNames);
  // Set or armed prefers the arm image and falls back on the label's, even under the pointer.
  // Otherwise hovering shows the active image if there is one.
  YpImage *shown = (t->Set || armed) && (t->ArmImage || c->LabelImage)
                       ? (t->ArmImage ? t->ArmImage : c->LabelImage)
                   : hovered && t->ActiveImage ? t->ActiveImage
                                               : c->LabelImage;
  const YcRGBAiColor etching = *Xy_InheritBackgroundColor(w);
  XyLabelAPIContext api = {w->GLRecord && !w->WindowRecord ? YpAPI_OpenGL : YpAPI_X11, 0, nullptr,
                           label->GC};
  _XyLabel_Draw(c, image, w->BlendFunction, k.TextKind, w->Display, W, H, label->ContentX,
                label->ContentY, shown, &k.Face, &etching, &text,
                w->Sensitive && w->AncestorSensitive, antiAlias, &api);
  // An unset toggle or a direction of 0 shows no arrow.
  if (t->SortDirectionArrowOn && t->ArrowDirection && t->Set) {
    const int32_t a = _SortArrowSize(w, H);
    if (a > 0 && _Xy_Theme) {
      int32_t x = W - (ST + a + p->MarginRight + p->MarginSizeX);
      if (t->ArrowDirection == 1)
        x++;
      XyImageDrawArrowRGBA8(image, x, (H - a) / 2, a, a, t->ArrowDirection,
                            Yc_RGBAiToRGBAp8(&k.Gap));
    }
  }
  _XyButton_SaveStage(w, image, armed ? "armed-04" : "04", _DebugNames);
  return _XyButton_Finish(w, image, owned, target);
}

void _Redraw(XyWidget *w)
{
  _XyCore_Redraw(w, nullptr, _Picture, 1);
}

void _Init(XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyToggleButtonPart *t = _Part(w);
  XyLabelPart *label = _Label(w);
  XyPrimitivePart *p = _Primitive(w);
  {
    // Counted before anything else, so that another toggle's _Free cannot bring the count to 0
    // once this one has begun.
    std::lock_guard<std::mutex> lock(_CacheMutex);
    _LiveToggles++;
  }
  const bool face = _HasFace(w);
  _XyButton_ResolveFrame(w, p, face);
  _XyButton_ResolveBlendLayers(w, face || t->IndicatorOn);
  _XyButton_Retain(t->ActiveImage);
  _XyButton_Retain(t->ArmImage);
  XyColor *background = &w->BackgroundColor;
  if (face && !background->Set && !background->SharedPtr && !background->ValuePtr)
    XyColor_SetPtr(background, &Xy_ButtonRGBAiColor);
  XyColor_Init(&t->ArmColor);
  if (!t->ArmColor.Set && !t->ArmColor.SharedPtr)
    t->ArmColor.Value =
        _XyButton_Gained(*Xy_InheritBackgroundColor(w->Parent ? w->Parent : w), XyArmColorFactor);
  XyColor_Init(&t->IndicatorColor);
  if (!t->IndicatorColor.Set && !t->IndicatorColor.SharedPtr)
    t->IndicatorColor.Value = _XyButton_Gained(Xy_BackgroundRGBAiColor, XyToggleButtonIndicatorColorFactor);
  XyColor *active = &p->ActiveColor;
  if (!active->Set && !active->SharedPtr)
    XyColor_SetPtr(active, &Xy_ButtonActiveRGBAiColor);
  XyColor_Init(&t->SelectColor);
  if (!t->SelectColor.Set && !t->SelectColor.SharedPtr) {
    if (t->ButtonType != XYTOGGLE_BOX)
      t->SelectColor.Value = Xy_ToggleButtonLEDRGBAiColor;
    else
      XyColor_SetPtr(&t->SelectColor, &Xy_HighlightRGBAiColor);
  }
  if (_XyIsInMenuPane(w)) {
    // Has to come before the label is initialized and the size worked out, since size and layout
    // read these fields.
    p->GapWidth = 0;
    label->LabelAlignmentX = XYLABEL_ALIGN_BEGINNING;
  }
  _XyLabel_Initialize(w, label, nullptr, args, count);
  if (w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
  // FrameSpacing and SpacingInUse must be set before _XyButton_InitialSize, since the
  // _PreferredSize and _Layout it is given read them.
  t->FrameSpacing = Xy_DefeultButtonFrameSpacing;
  t->IndicatorBevel = 1;
  t->IndicatorShadowThickness = 2;
  t->SpacingInUse = t->Spacing;
  t->State = 0;
  t->Grabbed = 0;
  // Remembered now because _IndicatorSize writes its results into the same fields; afterwards a
  // size from the creator could not be told from a calculated one.
  t->IndicatorSizeXGiven = t->IndicatorSizeX != 0;
  t->IndicatorSizeYGiven = t->IndicatorSizeY != 0;
  t->IndicatorSizeGiven = t->IndicatorSize != 0;
  _XyButton_InitialSize(w, &t->SubButtonWidth, t->SubButtonType, _PreferredSize, _Layout);
  t->TurningOffEnabled = 1;
}

void _Free(XyWidget *w)
{
  XyToggleButtonPart *t = _Part(w);
  _XyButton_Free(w, t->ActiveImage, t->ArmImage);
  // Dropped under the same lock, so that a toggle made meanwhile on another
  // thread cannot find an entry that is about to go.
  std::lock_guard<std::mutex> lock(_CacheMutex);
  // The last toggle out empties the cache, while the lock from above is still held as _CacheDrop
  // requires.
  if (--_LiveToggles == 0)
    _CacheDrop();
}

uint16_t _SetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyLabelPart *before = _Label(old), *now = _Label(w);
  XyToggleButtonPart *was = _Part(old), *t = _Part(w);
  XyPrimitivePart *a = _Primitive(old), *b = _Primitive(w);
  uint16_t bits = _XyLabel_ValueChanged(w->Display, &before->Contents, &now->Contents,
                                        now->FontList) |
                  _XyLabel_CheckFontChange(before, now);
  if (_XyButton_MarginsDiffer(a, b))
    bits |= XYUPDATE_REDRAW | XYUPDATE_RESIZE;
  if (was->Set != t->Set || old->Sensitive != w->Sensitive || was->Editable != t->Editable ||
      before->ShadowType != now->ShadowType)
    bits |= XYUPDATE_REDRAW;
  // A pointer in ValuePtr means a colour was just given. It is copied and the pointer cleared, so
  // the next call does not take it for new again and the caller's colour need not outlive this
  // one.
  if (t->IndicatorColor.ValuePtr || t->IndicatorColor.SharedPtr != was->IndicatorColor.SharedPtr) {
    if (t->IndicatorColor.ValuePtr) {
      t->IndicatorColor.Value = *t->IndicatorColor.ValuePtr;
      t->IndicatorColor.ValuePtr = nullptr;
    }
    bits |= XYUPDATE_REDRAW;
  }
  bits |= _XyButton_FollowBackground(old, w, &b->ActiveColor, &t->ArmColor);
  bits |= _XyButton_SwapImage(was->ActiveImage, t->ActiveImage) | _XyButton_SwapImage(was->ArmImage, t->ArmImage);
  return _XyButton_Settle(w, bits, _PreferredSize, _Layout);
}

void _Resize(XyWidget *w)
{
  _XyButton_Resize(w, _Layout);
  w->UpdateFlags |= XYUPDATE_REDRAW;
}

// The stored preferred size, as the label answers.
int _QueryGeometry(XyWidget *w, XyWidgetGeometry *request, XyWidgetGeometry *preferred)
{
  return XyLabelWidget_class->QueryGeometry(w, request, preferred);
}

void _ClassRedraw(XyWidget *w, XyEvent *event)
{
  _XyButton_ClassRedraw(w, event, _Layout, _Picture);
}

void _Realize(XyWidget *w, void *attributes)
{
  XyP_LabelRealize(w, (XyWindowAttributes *)attributes, _Picture);
}

void _Call(XyWidget *w, XyCallbackList *list, int32_t reason, XyEvent *event, uint8_t changed,
           uint8_t directionChanged)
{
  // The record is built from the toggle's fields at the time of the call, so Set and
  // ArrowDirection must be updated before. A callback that changes the toggle is seen by the lists
  // called after it. The record lives on the stack and is gone when the callbacks have returned.
  XyToggleButtonPart *t = _Part(w);
  XyToggleButtonCallbackData data = {reason, event, 1, t->Set, changed, t->ArrowDirection,
                                     directionChanged};
  XyCallCallbackList(w, list, &data);
}

// The folder follows the state a click gave: shown and raised when set.
void _FollowFolder(XyWidget *w)
{
  XyToggleButtonPart *t = _Part(w);
  if (!t->FolderWidget)
    return;
  if (t->Set) {
    XyWidget_Manage(t->FolderWidget);
    // The folder is managed before either window is raised; then the parent goes first and the
    // toggle itself last.
    if (w->Parent)
      _XyX_RaiseWindow(w->Parent);
    _XyX_RaiseWindow(w);
  } else {
    XyWidget_Unmanage(t->FolderWidget);
  }
}

void _Press(XyWidget *w, XyEvent *event)
{
  XyToggleButtonPart *t = _Part(w);
  Xy_SetFocus(w, 1, 1);
  // A second press while the pointer is held still takes the focus but must not grab, flip or call
  // again.
  if (t->Grabbed)
    return;
  _XyButton_Grab(w, event);
  t->Grabbed = 1;
  t->State |= XYBUTTON_ARMED;
  // A set toggle that may not be turned off stays set on press too.
  const bool flips = t->ActivateOnArm && (!t->Set || t->TurningOffEnabled);
  if (flips)
    t->Set = !t->Set;
  // Redrawn before the lists run, so the callbacks meet a toggle already shown in its new state.
  // The order after that is arm, folder, value changed.
  _Redraw(w);
  _Call(w, t->ArmCallback, XYCR_ARM, event, 0, 0);
  if (flips) {
    _FollowFolder(w);
    _Call(w, t->ValueChangedCallback, XYCR_VALUE_CHANGED, event, 1, 0);
  }
}

void _Release(XyWidget *w, XyEvent *event)
{
  XyToggleButtonPart *t = _Part(w);
  // The grab is given back first, even when the toggle is no longer armed; a release that finds it
  // unarmed changes nothing more and calls no list.
  if (t->Grabbed) {
    t->Grabbed = 0;
    _XyButton_Ungrab(w, event);
  }
  if (!(t->State & XYBUTTON_ARMED))
    return;
  t->State &= (uint16_t)~XYBUTTON_ARMED;
  uint8_t changed = 0;
  // A toggle with ActivateOnArm had its chance to flip in _Press and must not flip back here. A
  // set one with TurningOffEnabled off stays set, and the click then counts as unchanged.
  if (!t->ActivateOnArm && (!t->Set || t->TurningOffEnabled)) {
    t->Set = !t->Set;
    _FollowFolder(w);
    changed = 1;
  }
  uint8_t directionChanged = 0;
  // A header that this release set starts at direction 2. One that stayed set through the release
  // switches instead, 2 to 3 and 3 to 2, so repeated clicks alternate.
  if (t->ButtonType == XYTOGGLE_SORT && t->Set) {
    if (changed) {
      directionChanged = t->ArrowDirection != 2;
      t->ArrowDirection = 2;
    } else {
      directionChanged = 1;
      if (t->ArrowDirection == 2 || t->ArrowDirection == 3)
        t->ArrowDirection = t->ArrowDirection == 2 ? 3 : 2;
    }
  }
  _Redraw(w);
  _Call(w, t->DisarmCallback, XYCR_DISARM, event, changed, directionChanged);
  _Call(w, t->ActivateCallback, XYCR_ACTIVATE, event, changed, directionChanged);
  // Value changed comes last and is skipped when the release did not flip Set, including when
  // _Press has reported the flip already.
  if (changed)
    _Call(w, t->ValueChangedCallback, XYCR_VALUE_CHANGED, event, changed, directionChanged);
}

// The arm or disarm list of a crossing while the press holds the pointer.
void _ReportCrossing(XyWidget *w, int32_t reason, XyEvent *event)
{
  XyToggleButtonPart *t = _Part(w);
  _Call(w, reason == XYCR_ARM ? t->ArmCallback : t->DisarmCallback, reason, event, 0, 0);
}

// "0" press, "1" release, "E" enter, "L" leave; others do nothing.
void _XyA_ToggleButton(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  if (!params || !count || *count < 1 || !params[0])
    return;
  XyToggleButtonPart *t = _Part(w);
  if (!t->Editable || !w->Sensitive || !w->AncestorSensitive)
    return;
  switch (params[0][0]) {
  case '0':
    _Press(w, event);
    break;
  case '1':
    _Release(w, event);
    break;
  case 'E':
  case 'L':
    _XyButton_EnterLeave(w, event, params[0][0] == 'E', &t->State, t->Grabbed, _Redraw,
                         _ReportCrossing);
    break;
  default:
    break;
  }
}

// NumActions in the class record repeats this count and must follow when an entry is added.
XyAction _Actions[] = {{"XyA_ToggleButton", _XyA_ToggleButton},
                       {"ScrollWheelAction", XyA_ScrollWheel}};

const char _Translations[] = "<Btn1Down>:\tXyA_ToggleButton(0) \n"
                             "<Btn1Up>:\tXyA_ToggleButton(1) \n"
                             "<Btn2Down>:\tXyA_ToggleButton(2) \n"
                             "<Btn2Up>:\tXyA_ToggleButton(3) \n"
                             "<Btn4Down>:\tScrollWheelAction(U) \n"
                             "<Btn5Down>:\tScrollWheelAction(D) \n"
                             "<EnterWindow>:\tXyA_ToggleButton(E) \n"
                             "<LeaveWindow>:\tXyA_ToggleButton(L) \n"
                             "<Btn2Motion>:\tXyA_ToggleButton(4)";

#define TOGGLE_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyToggleButtonWidget, field, Immediate, def)
#define CONTENTS_RESOURCE(name, cls, rep, field, def) \
  TOGGLE_RESOURCE(name, cls, rep, Label.Contents.field, def)
// Makes two resources per colour: Arm gives ArmColor, which fills ValuePtr, and ArmColorPtr, which
// fills SharedPtr. Both start at 0, so that a colour nobody gave can be told apart and get its
// default in _Init.
#define COLOR_RESOURCES(name, field)                                                  \
  TOGGLE_RESOURCE(name##Color, Color, Color, Toggle.field.ValuePtr, 0),               \
      TOGGLE_RESOURCE(name##ColorPtr, Color, RGBAiColorPtr, Toggle.field.SharedPtr, 0)

XyResource _Resources[] = {
  XYBUTTON_CORE_RESOURCES,
  XYBUTTON_CORE_RESOURCE(Sensitive, Sensitive, Boolean, 1),
  TOGGLE_RESOURCE(ShadowThickness, Size, Dimension, Primitive.Base.Head.ShadowThickness, 0),
  XYBUTTON_MARGIN_RESOURCES(0, 2),
  XYBUTTON_ACCELERATOR_RESOURCES,
  XYBUTTON_IMAGE_RESOURCES,
  XYBUTTON_FOREGROUND_RESOURCES,
  CONTENTS_RESOURCE(SpacingX, Spacing, Dimension, SpacingX, 2),
  CONTENTS_RESOURCE(SpacingY, Spacing, Dimension, SpacingY, 2),
  XYBUTTON_ALIGNMENT_RESOURCES(XYLABEL_ALIGN_BEGINNING),
  TOGGLE_RESOURCE(FontList, FontList, FontList, Label.FontList, 0),
  CONTENTS_RESOURCE(LabelString, LabelString, XyString, LabelString, 0),
  TOGGLE_RESOURCE(Mnemonic, Value, Char, Label.Mnemonic, 0),
  TOGGLE_RESOURCE(ShadowType, ShadowType, ShadowType, Label.ShadowType, XYSHADOW_RAISED),
  TOGGLE_RESOURCE(ActivateCallback, Callback, Callback, Toggle.ActivateCallback, 0),
  TOGGLE_RESOURCE(ActivateOnArm, Flag, Boolean, Toggle.ActivateOnArm, 0),
  TOGGLE_RESOURCE(ActiveImage, Image, Image, Toggle.ActiveImage, 0),
  TOGGLE_RESOURCE(ArmCallback, Callback, Callback, Toggle.ArmCallback, 0),
  COLOR_RESOURCES(Arm, ArmColor),
  TOGGLE_RESOURCE(ArmImage, Image, Image, Toggle.ArmImage, 0),
  TOGGLE_RESOURCE(ArrowDirection, Direction, Direction, Toggle.ArrowDirection, 0),
  TOGGLE_RESOURCE(DrawButton, Flag, Boolean, Toggle.DrawButton, 0),
  COLOR_RESOURCES(Indicator, IndicatorColor),
  TOGGLE_RESOURCE(ButtonType, Type, UChar, Toggle.ButtonType, XYTOGGLE_BOX),
  TOGGLE_RESOURCE(CheckMarkOn, Flag, Boolean, Toggle.CheckMarkOn, 0),
  TOGGLE_RESOURCE(DefaultButtonShadowThickness, Size, Int, Toggle.DefaultButtonShadowThickness, 0),
  TOGGLE_RESOURCE(DisarmCallback, Callback, Callback, Toggle.DisarmCallback, 0),
  TOGGLE_RESOURCE(Editable, Flag, Boolean, Toggle.Editable, 1),
  TOGGLE_RESOURCE(FolderWidget, Widget, Widget, Toggle.FolderWidget, 0),
  TOGGLE_RESOURCE(FillOnSelect, Flag, Boolean, Toggle.FillOnSelect, 0),
  TOGGLE_RESOURCE(IndicatorOn, Flag, Boolean, Toggle.IndicatorOn, 1),
  TOGGLE_RESOURCE(IndicatorSize, Size, Dimension, Toggle.IndicatorSize, 0),
  TOGGLE_RESOURCE(IndicatorSizeX, Size, Dimension, Toggle.IndicatorSizeX, 0),
  TOGGLE_RESOURCE(IndicatorSizeY, Size, Dimension, Toggle.IndicatorSizeY, 0),
  TOGGLE_RESOURCE(IndicatorType, Type, UChar, Toggle.IndicatorType, 0),
  TOGGLE_RESOURCE(ShowAsDefault, Flag, Boolean, Toggle.ShowAsDefault, 0),
  COLOR_RESOURCES(Select, SelectColor),
  TOGGLE_RESOURCE(SortDirectionArrowOn, Flag, Boolean, Toggle.SortDirectionArrowOn, 1),
  TOGGLE_RESOURCE(Set, Flag, Boolean, Toggle.Set, 0),
  TOGGLE_RESOURCE(Spacing, Spacing, Dimension, Toggle.Spacing, 4),
  TOGGLE_RESOURCE(SubButtonType, Type, UChar, Toggle.SubButtonType, 0),
  TOGGLE_RESOURCE(TurningOffEnabled, Flag, Boolean, Toggle.TurningOffEnabled, 1),
  TOGGLE_RESOURCE(ValueChangedCallback, Callback, Callback, Toggle.ValueChangedCallback, 0),
};

// The superclass is the primitive class, not the label, so label behaviour is not inherited. The
// methods call it by name instead: _Init through _XyLabel_Initialize, _Realize through
// XyP_LabelRealize and _QueryGeometry through the label class.
XyWidgetClassRec _Class = {
  .Name = "XyToggleButton",
  .InstanceSize = sizeof(XyToggleButtonWidget),
  .SuperClass = &xyPrimitiveClassRec,
  .Init = _Init,
  .Free = _Free,
  .Resources = _Resources,
  .NumResources = (int32_t)(sizeof _Resources / sizeof _Resources[0]),
  .SetValues = _SetValues,
  .Resize = _Resize,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = _QueryGeometry,
  .Redraw = _ClassRedraw,
  .Realize = _Realize,
  .Actions = _Actions,
  .NumActions = 2,
  .CompressExposure = 0,
  .CompressMotion = 1,
  .CompressEnterLeave = 1,
  .VisibleInterest = 1,
  .AcceptFocus = XyInheritAcceptFocus,
  .Translations = _Translations,
};

// The type is tested before the state's address is taken, as _Part would treat another widget's
// memory as a toggle.
void _SetState(XyWidget *w, uint16_t set, uint16_t clear)
{
  _XyButton_SetState(w, _IsToggle(w) ? &_Part(w)->State : nullptr, set, clear, _Redraw);
}

void _DDestroy(XyDWidget *item)
{
  auto *toggle = (XyDToggleButton *)item;
  _XyButton_FreeTexts(&toggle->Accelerator, &toggle->AcceleratorText, &toggle->Tip);
}

// Ties the callback name to its place in the record; the 1 in the class below is the number of
// entries here.
const XyDCallbackEntry _DLists[] = {
  {XyN(ValueChangedCallback), (int32_t)offsetof(XyDToggleButton, ValueChangedCallback)}};

} // namespace

XyWidgetClassRec *XyToggleButton_class = &_Class;

XyDClass XyDToggleButton_class = {"XyDToggleButton", &_XyDWidget_class, sizeof(XyDToggleButton),
                                  _DLists, 1, _DDestroy, _XyCB_ToggleButton};

int _XyToggleIndicator_Find(uint16_t flags, uint8_t kind, int32_t style, int32_t width,
                            int32_t height, const YcRGBAiColor colors[3], YpImage **image)
{
  *image = nullptr;
  std::lock_guard<std::mutex> lock(_CacheMutex);
  // A lit or armed face is matched by select and outer colour, any other by its unlit colour. A
  // lit face can therefore serve toggles whose indicator colours differ.
  const bool second = flags & ((int)XYBUTTON_ARMED | (int)kLitFlag);
  for (const _Indicator &e : _Cache) {
    if (e.Flags != flags || e.Kind != kind || e.Style != style || e.Image->Width != width ||
        e.Image->Height != height)
      continue;
    if (second ? _Same(e.Colors[1], colors[1]) && _Same(e.Colors[2], colors[2])
               : _Same(e.Colors[0], colors[0])) {
      *image = e.Image;
      // A hit is a nonzero result too, so callers have to look at the image to tell it from a
      // failure.
      return -22;
    }
  }
  YpImage *drawn = YpImage_New(width, height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  if (!drawn)
    return YRES_NO_MEMORY;
  // The cache's own reference. It is taken before the buffer test, so the one delete there gives
  // it back.
  drawn->Header.RefCnt++;
  if (!drawn->PixelBuffers_Count) {
    _Y_Delete(&drawn->Header);
    return YRES_NO_MEMORY;
  }
  // Stored before it is drawn; the caller that gets 0 has to fill it, or later finds return an
  // empty face.
  _Cache.push_back({flags, kind, style, drawn, {colors[0], colors[1], colors[2]}});
  *image = drawn;
  return 0;
}

int64_t _XyToggleIndicator_CacheCount(void)
{
  std::lock_guard<std::mutex> lock(_CacheMutex);
  return (int64_t)_Cache.size();
}

void XyToggleButton_SetState(XyWidget *toggle, int state, int notify)
{
  if (!_IsToggle(toggle))
    return;
  XyToggleButtonPart *t = _Part(toggle);
  // Setting the state it already has redraws nothing and calls nobody, which keeps a callback that
  // sets the same state again from looping.
  if (t->Set == (uint8_t)state)
    return;
  // Unlike a click, this asks neither Editable nor TurningOffEnabled and leaves the folder widget
  // as it is.
  t->Set = (uint8_t)state;
  _Redraw(toggle);
  // There is no event behind the change, so callbacks get a null one.
  if (notify)
    _Call(toggle, t->ValueChangedCallback, XYCR_VALUE_CHANGED, nullptr, 1, 0);
}

int XyToggleButton_GetState(XyWidget *toggle)
{
  return _IsToggle(toggle) ? (int)(int8_t)_Part(toggle)->Set : 0;
}

void XyToggleButton_Arm(XyWidget *toggle)
{
  _SetState(toggle, XYBUTTON_ARMED, 0);
}

void XyToggleButton_ArmSubButton(XyWidget *toggle)
{
  _SetState(toggle, XYBUTTON_ARMED | XYBUTTON_SUB_ARMED, 0);
}

void XyToggleButton_Disarm(XyWidget *toggle)
{
  // Clears both bits, so it undoes either way of arming.
  _SetState(toggle, 0, XYBUTTON_ARMED | XYBUTTON_SUB_ARMED);
}

XyDToggleButton *XyToggleButton_Add(XyApp *app, const char *placement, int state,
                                    const char *label, uint8_t mnemonic, const char *accelerator,
                                    const char *acceleratorText, void *, const char *tip,
                                    XyCallbackProc callback, void *clientData)
{
  auto *item = _XyButton_NewDeferred<XyDToggleButton>(&XyDToggleButton_class, placement, label,
                                                       mnemonic, accelerator, acceleratorText,
                                                       tip, callback, clientData);
  if (!item)
    return nullptr;
  // Filled in before registering, so the record is complete once the application can see it.
  item->State = (uint8_t)state;
  _XyDeferredWidget_Register(app, &item->Head);
  return item;
}

void _XyCB_ToggleButton(XyWidget *toggle, void *record, void *callData)
{
  auto *item = (XyDToggleButton *)record;
  auto *data = (XyToggleButtonCallbackData *)callData;
  if (!item)
    return;
  // The value-changed list goes along only when that is the reason; for arm, disarm and activate
  // calls, or without call data, the list is null and the plain callback is still passed on.
  _XyButton_CallDeferred(toggle,
                         data && data->Reason == XYCR_VALUE_CHANGED ? &item->ValueChangedCallback
                                                                    : nullptr,
                         item->Callback, item->ClientData, callData);
}
