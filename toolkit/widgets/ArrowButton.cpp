// The arrow button: a raised or pressed face with an arrow whose colour
// follows hover and press, reporting arm, disarm and activate like a push
// button.
#include <string.h>

#include "yimage/Clear.h"
#include "xy/ArrowButton.h"
#include "Button.h"
#include "../Private.h"

namespace {

XyArrowButtonPart *_Part(XyWidget *w)
{
  return &((XyArrowButtonWidget *)w)->Arrow;
}

XyPrimitivePart *_Primitive(XyWidget *w)
{
  return &((XyArrowButtonWidget *)w)->Primitive;
}

// A thickness of 0 selects the flat button, which has no frame and fills its whole area with the
// face colour.
int32_t _Shadow(XyWidget *w)
{
  return (int32_t)_Primitive(w)->Base.Head.ShadowThickness;
}

// Unset corner radii, gap and focus ring follow the shadow as on push
// buttons.
void _ArrowInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyPrimitivePart *p = _Primitive(w);
  XyArrowButtonPart *a = _Part(w);
  const bool shadow = _Shadow(w) > 0;
  _XyButton_ResolveFrame(w, p, shadow);

  // Any of the three marks means the creator chose a background. Only when all are empty does a
  // theme colour step in, the button colour for a raised button and the general background for a
  // flat one.
  XyColor *background = &w->BackgroundColor;
  if (!background->Set && !background->SharedPtr && !background->ValuePtr)
    XyColor_SetPtr(background, shadow ? &Xy_ButtonRGBAiColor : &Xy_BackgroundRGBAiColor);

  XyColor_Init(&a->Foreground);
  if (!a->Foreground.Set)
    XyColor_SetPtr(&a->Foreground, &Xy_ForegroundRGBAiColor);
  XyColor_Init(&a->ArrowActiveColor);
  if (!a->ArrowActiveColor.Set)
    XyColor_SetPtr(&a->ArrowActiveColor, &Xy_ButtonActiveRGBAiColor);
  XyColor_Init(&a->ArmColor);
  // An unset arm colour takes over the state of the active colour as it stands now. This is a
  // copy, so an active colour that _ArrowSetValues derives later does not reach it.
  if (!a->ArmColor.Set) {
    a->ArmColor.SharedPtr = p->ActiveColor.SharedPtr;
    a->ArmColor.Value = p->ActiveColor.Value;
    a->ArmColor.Set = p->ActiveColor.Set;
  }
  XyColor_Init(&a->ArrowArmColor);
  a->FrameSpacing = Xy_DefeultButtonFrameSpacing;
  a->Hover = a->Armed = a->Grabbed = 0;
  // The button paints every pixel itself, also under policy 1.
  if (w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
}

// A background of the button's own sets the active colour from it, unless
// one of its own was given. The theme colour Init points an unset
// background at does not count.
uint16_t _ArrowSetValues(XyWidget *, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  // Any set-values call on a button with its own background asks for a redraw, whichever resource
  // changed.
  XyColor *background = &w->BackgroundColor;
  if (!background->Set)
    return 0;
  XyColor *active = &_Primitive(w)->ActiveColor;
  // Set is left untouched, so the active colour counts as derived and is worked out again on the
  // next call, following a later change of background.
  if (!active->Set) {
    active->Value = _XyButton_Gained(XyColor_GetRGBAi(background), XyActiveColorFactor);
    active->SharedPtr = nullptr;
  }
  return XYUPDATE_REDRAW;
}

// Declared ahead because the two functions call each other. The recursion stops after one step,
// since _PictureShown passes a real image.
YpImage *_Picture(XyWidget *w, YpImage *image);

// Without an image to draw into (policy 1, or policy 4 without blend
// layers) the button draws into one of its own and shows it on X.
YpImage *_PictureShown(XyWidget *w)
{
  YpImage *own = YpImage_New(w->Width, w->Height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  if (!own)
    return nullptr;
  // Takes a reference for the time of the drawing, which _Y_Delete below gives back.
  own->Header.RefCnt++;
  // An image can come back without a pixel buffer, and then there is nothing to draw into or show.
  if (own->PixelBuffers_Count && _Picture(w, own) && w->WindowRecord)
    _XyX_WidgetDrawFromImage(w, own);
  // The picture is already on the window, so the image is dropped and null tells the caller that
  // it has no image to handle.
  _Y_Delete(&own->Header);
  return nullptr;
}

// Draws the whole button in layers, first the face and frame, then the focus ring, then the arrow.
// It reads the state but changes none of it, so callers set Hover and Armed before they ask for a
// redraw.
YpImage *_Picture(XyWidget *w, YpImage *image)
{
  if (!image)
    return _PictureShown(w);
  XyArrowButtonPart *a = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  // Signed copies, so that the subtractions below can go negative on a tiny button instead of
  // wrapping to huge sizes.
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, ST = _Shadow(w);
  const int32_t gap = (int32_t)p->GapWidth;
  const bool shadow = ST > 0;
  const YcRGBAiColor pb = *Xy_InheritBackgroundColor(w->Parent ? w->Parent : w);
  // Init points an unset background at a theme colour; only a background
  // given to the button counts as its own.
  XyColor *own = &w->BackgroundColor;
  const bool ownSet = own->Set;
  // The button's own background wins. Otherwise a raised button takes the theme's button colour,
  // and a flat one blends in with the background it inherits.
  const YcRGBAiColor face = ownSet ? XyColor_GetRGBAi(own)
                            : shadow ? Xy_ButtonRGBAiColor
                                     : *Xy_InheritBackgroundColor(w);
  const YcRGBAiColor hover = !shadow ? face
                             : ownSet ? _XyButton_Gained(face, XyActiveColorFactor)
                                      : Xy_ButtonActiveRGBAiColor;
  // An unset gap colour is derived from the parent's background rather than from the face, so it
  // follows the surroundings of the button.
  const YcRGBAiColor gapColor = p->GapColor.Set || p->GapColor.SharedPtr
                                    ? XyColor_GetRGBAi(&p->GapColor)
                                    : _XyButton_Gained(pb, XyGapColorFactor);
  // Init normally fills the arm colour from the active colour. The derived shade is for the case
  // where neither of them was given.
  const YcRGBAiColor arm = a->ArmColor.Set || a->ArmColor.SharedPtr
                               ? XyColor_GetRGBAi(&a->ArmColor)
                               : _XyButton_Gained(face, XyArmColorFactor);
  // Read at each drawing, so a button without a style of its own follows a change of the global
  // style at its next redraw.
  const int style = w->Style ? *(const int32_t *)w->Style : Xy_ArrowButtonStyle;

  if (shadow && a->Armed) {
    XyImage_DrawButtonArmed(image, style, a->ButtonOrientation, 0, 0, W, H, gap, &gapColor, ST,
                            w->CornerTopLeftRadius, w->CornerTopRightRadius,
                            w->CornerBottomLeftRadius, w->CornerBottomRightRadius, &arm, &face,
                            &pb, 1, 8, 4, 0, nullptr);
  } else if (shadow) {
    // Styles 1 and 3 brighten the face itself on hover, while the others take the hover colour,
    // which for a theme face is the theme's active colour. With a background of its own the button
    // gets the same result either way.
    const YcRGBAiColor shown = !a->Hover                   ? face
                               : style == 1 || style == 3 ? _XyButton_Gained(face, XyActiveColorFactor)
                                                          : hover;
    XyImage_DrawButton(image, style, a->ButtonOrientation, 0, 0, W, 1.0f, 0.9f, H, gap, &gapColor,
                       ST, w->CornerTopLeftRadius, w->CornerTopRightRadius,
                       w->CornerBottomLeftRadius, w->CornerBottomRightRadius, &shown, &pb, 0);
  } else {
    YpImage_Clear(image, image, &face, 15);
  }

  if (p->HighlightShown) {
    // The ring lies one pixel inside the frame on all sides. With W 40, gap 1 and shadow 2, g is
    // 3, so the ring starts at 4 and is 32 wide, which leaves 4 pixels on the right too.
    const int32_t g = gap + ST;
    XyImage_DrawShadows(image, g + 1, g + 1, W - 2 * g - 2, H - 2 * g - 2, 0, nullptr,
                        w->CornerTopLeftRadius, nullptr, w->CornerTopRightRadius, nullptr,
                        w->CornerBottomLeftRadius, nullptr, w->CornerBottomRightRadius, nullptr, 1,
                        (int32_t)p->HighlightThickness, (uint16_t)((a->ShadowType & 0x200) | 0xf0),
                        0, &face, &face, 1, 8, 4, 0);
  }

  int32_t box[4];
  if (_XyArrowButton_ArrowBox(W, H, gap + ST, p->MarginSizeX, p->MarginSizeY, a->ArrowDirection,
                              a->ArrowAspect, box)) {
    // At rest the arrow keeps the lower three bytes of the foreground under a fixed top byte,
    // whatever the foreground had there. Hover or press replaces it with the active colour
    // unchanged, except on a raised button of style 4, where the arrow keeps its resting colour.
    uint32_t color = Yc_RGBAiToRGBAp8(XyColor_GetRGBAiPtr(&a->Foreground));
    color = (color & 0x00FFFFFFu) | 0x90000000u;
    if ((a->Hover || a->Armed) && !(style == 4 && shadow))
      color = Yc_RGBAiToRGBAp8(XyColor_GetRGBAiPtr(&a->ArrowActiveColor));
    XyImageDrawArrowRGBA8(image, box[0], box[1], box[2], box[3], a->ArrowDirection, color);
  }
  // A non-null result is also how _PictureShown learns that there is something to show.
  return image;
}

// Redraw after a change of state by the action. It has no event to pass and always asks for a
// fresh picture, unlike _ArrowRedraw, which does so only if the update flags want it.
void _Redraw(XyWidget *w)
{
  _XyCore_Redraw(w, nullptr, _Picture, 1);
}

void _ArrowRedraw(XyWidget *w, XyEvent *event)
{
  if (Xy_IsUpdateEnabled(w))
    _XyCore_Redraw(w, event, _Picture, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _ArrowRealize(XyWidget *w, void *attributes)
{
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _Picture);
}

// The record lives on the stack for the length of the call, so a callback must copy whatever it
// wants to keep.
void _Call(XyWidget *w, XyCallbackList *list, int32_t reason, XyEvent *event)
{
  XyButtonCallbackData data = {reason, event, 1};
  XyCallCallbackList(w, list, &data);
}

// "0" press, "1" release, "E" enter, "L" leave; the others do nothing.
void _XyA_ArrowButton(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  // Only the first character of the first parameter counts. Armed means drawn as pressed, and
  // Grabbed means the button is still held. They differ while the pointer is dragged outside with
  // the button down.
  if (!params || !count || *count < 1 || !params[0])
    return;
  XyArrowButtonPart *a = _Part(w);
  const bool sensitive = w->Sensitive && w->AncestorSensitive;
  switch (params[0][0]) {
  case '0':
    XyToolTipPopdown(w);
    // An insensitive button hides its tip but takes no focus and no grab, so the release that
    // follows finds nothing to undo.
    if (!sensitive)
      return;
    Xy_SetFocus(w, 1, 1);
    if (!a->Grabbed) {
      _XyButton_Grab(w, event);
      // State is set before the redraw and the callback, so both see the button as pressed.
      a->Armed = a->Grabbed = 1;
      _Redraw(w);
      _Call(w, a->ArmCallback, XYCR_ARM, event);
    }
    break;
  case '1':
    XyToolTipPopdown(w);
    // Sensitivity is not tested here, so the grab is given up even if the button became
    // insensitive while it was held.
    if (a->Grabbed) {
      a->Grabbed = 0;
      _XyButton_Ungrab(w, event);
    }
    // Leaving has already cleared Armed if the pointer is outside, so a release there activates
    // nothing. Inside, disarm is reported before activate.
    if (a->Armed) {
      a->Armed = 0;
      _Redraw(w);
      _Call(w, a->DisarmCallback, XYCR_DISARM, event);
      _Call(w, a->ActivateCallback, XYCR_ACTIVATE, event);
    }
    break;
  case 'E':
    // Comes before the sensitivity test, so an insensitive button can still show its tip.
    _XyToolTip_Start(w);
    if (!sensitive)
      return;
    // Coming back with the button still held presses it again, and the arm callback runs once
    // more.
    if (a->Grabbed && !a->Armed) {
      a->Armed = 1;
      _Redraw(w);
      _Call(w, a->ArmCallback, XYCR_ARM, event);
    } else if (!a->Hover) {
      a->Hover = 1;
      _Redraw(w);
    }
    break;
  case 'L':
    XyToolTipPopdown(w);
    // Grabbed stays set, which is what lets a return of the pointer arm the button again.
    if (a->Grabbed && a->Armed) {
      a->Armed = 0;
      _Call(w, a->DisarmCallback, XYCR_DISARM, event);
    }
    if (a->Hover) {
      a->Hover = 0;
      _Redraw(w);
    }
    break;
  default:
    break;
  }
}

XyAction _ArrowActions[] = {{"ArrowBAction", _XyA_ArrowButton}};

// The text in parentheses arrives as the action's first parameter, so a new binding also needs a
// case in the switch of _XyA_ArrowButton.
const char _ArrowTranslations[] = "<Btn1Down>: ArrowBAction(0) \n"
                                  "<Btn1Up>: ArrowBAction(1) \n"
                                  "<Btn2Down>: ArrowBAction(2) \n"
                                  "<Btn2Up>: ArrowBAction(3) \n"
                                  "<EnterWindow>: ArrowBAction(E) \n"
                                  "<LeaveWindow>: ArrowBAction(L) \n"
                                  "<Btn2Motion>: ArrowBAction(4)";

#define ARROW_RESOURCE(name, cls, rep, field, kind, def) \
  XY_RESOURCE(name, cls, rep, XyArrowButtonWidget, field, kind, def)
// Gives one colour two resources. COLOR_RESOURCES(Arm, ArmColor, 0) makes ArmColor, which fills
// ValuePtr, and ArmColorPtr, which fills SharedPtr.
#define COLOR_RESOURCES(name, field, shared)                                                    \
  ARROW_RESOURCE(name##Color, Color, Color, Arrow.field.ValuePtr, Immediate, 0),                \
      ARROW_RESOURCE(name##ColorPtr, Color, RGBAiColorPtr, Arrow.field.SharedPtr, Immediate,   \
                     shared)

// The radii of -9999 and the widths of -1 mean unset and are resolved in Init, so that 0 remains a
// value the creator can ask for. The colours default to null for the same reason.
XyResource _ArrowResources[] = {
  XY_RESOURCE(BlendLayersMax, Count, Int, XyWidget, BlendLayersMax, Immediate, 1),
  XY_RESOURCE(BorderWidth, BorderWidth, Dimension, XyWidget, BorderWidth, Immediate, 0),
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_DIRECT),
  XY_RESOURCE(CornerRadius, Size, Dimension, XyWidget, CornerRadius, Immediate, -9999),
  XY_RESOURCE(CornerTopLeftRadius, Size, Dimension, XyWidget, CornerTopLeftRadius, Immediate,
              -9999),
  XY_RESOURCE(CornerTopRightRadius, Size, Dimension, XyWidget, CornerTopRightRadius, Immediate,
              -9999),
  XY_RESOURCE(CornerBottomLeftRadius, Size, Dimension, XyWidget, CornerBottomLeftRadius,
              Immediate, -9999),
  XY_RESOURCE(CornerBottomRightRadius, Size, Dimension, XyWidget, CornerBottomRightRadius,
              Immediate, -9999),
  ARROW_RESOURCE(MarginSizeX, Margin, Dimension, Primitive.MarginSizeX, Immediate, 2),
  ARROW_RESOURCE(MarginSizeY, Margin, Dimension, Primitive.MarginSizeY, Immediate, 2),
  ARROW_RESOURCE(ShadowThickness, Size, Dimension, Primitive.Base.Head.ShadowThickness,
                 Immediate, 2),
  ARROW_RESOURCE(GapWidth, Size, Int, Primitive.GapWidth, Immediate, -1),
  ARROW_RESOURCE(HighlightThickness, Size, Int, Primitive.HighlightThickness, Immediate, -1),
  COLOR_RESOURCES(Arm, ArmColor, 0),
  COLOR_RESOURCES(ArrowActive, ArrowActiveColor, 0),
  COLOR_RESOURCES(ArrowArm, ArrowArmColor, 0),
  ARROW_RESOURCE(ArrowAspect, Value, Int, Arrow.ArrowAspect, Immediate, 720),
  ARROW_RESOURCE(ArrowBehavior, Behavior, Behavior, Arrow.ArrowBehavior, Immediate, 0),
  ARROW_RESOURCE(ArrowDirection, Direction, Direction, Arrow.ArrowDirection, Immediate,
                 XYARROW_RIGHT),
  ARROW_RESOURCE(ArrowShadowThickness, Size, Dimension, Arrow.ArrowShadowThickness, Immediate, 2),
  ARROW_RESOURCE(ButtonOrientation, Direction, Direction, Arrow.ButtonOrientation, Immediate, 1),
  COLOR_RESOURCES(Foreground, Foreground, 0),
  ARROW_RESOURCE(ShadowType, ShadowType, ShadowType, Arrow.ShadowType, Immediate,
                 XYSHADOW_RAISED),
  ARROW_RESOURCE(ArmCallback, Callback, Callback, Arrow.ArmCallback, Immediate, 0),
  ARROW_RESOURCE(DisarmCallback, Callback, Callback, Arrow.DisarmCallback, Immediate, 0),
  ARROW_RESOURCE(ActivateCallback, Callback, Callback, Arrow.ActivateCallback, Immediate, 0),
};

// NumResources follows the table by itself, but NumActions is written by hand and must grow with
// _ArrowActions.
XyWidgetClassRec _ArrowClass = {
  .Name = "XyArrowButton",
  .InstanceSize = sizeof(XyArrowButtonWidget),
  .SuperClass = &xyPrimitiveClassRec,
  .Init = _ArrowInit,
  .Resources = _ArrowResources,
  .NumResources = (int32_t)(sizeof _ArrowResources / sizeof _ArrowResources[0]),
  .SetValues = _ArrowSetValues,
  .Resize = _Xy_CoreResize,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = XyInheritQueryGeometry,
  .Redraw = _ArrowRedraw,
  .Realize = _ArrowRealize,
  .Actions = _ArrowActions,
  .NumActions = 1,
  .CompressExposure = 0,
  .CompressMotion = 1,
  .CompressEnterLeave = 1,
  .VisibleInterest = 1,
  .AcceptFocus = XyInheritAcceptFocus,
  .Translations = _ArrowTranslations,
};

} // namespace

XyWidgetClassRec *XyArrowButton_class = &_ArrowClass;

// Centres the arrow in the area left after the frame and margins on both sides. Aspect is the
// arrow's length along its direction in thousandths of that area, and across it the arrow fills
// the area.
int _XyArrowButton_ArrowBox(int32_t W, int32_t H, int32_t frame, int32_t marginX, int32_t marginY,
                            int direction, int32_t aspect, int32_t box[4])
{
  const int32_t w = W - 2 * frame - 2 * marginX, h = H - 2 * frame - 2 * marginY;
  // Each side of the area must be at least 7 pixels. With 6, (6 - 1) / 2 is 2 and no arrow is
  // drawn.
  if (std::min((w - 1) / 2, (h - 1) / 2) <= 2)
    return 0;
  if (direction == XYARROW_UP || direction == XYARROW_DOWN) {
    const int32_t height = h * aspect / 1000;
    box[0] = (W - w) / 2, box[1] = (H - height) / 2, box[2] = w, box[3] = height;
  } else {
    // For a 24 by 24 button with frame 2 and margins 2, w and h are 16. Aspect 720 gives width 11,
    // and the box starts at x 6 and y 4.
    const int32_t width = aspect * w / 1000;
    box[0] = (W - width) / 2, box[1] = (H - h) / 2, box[2] = width, box[3] = h;
    // An odd remainder cannot be split evenly. The spare pixel goes to the left of a right arrow,
    // moving it towards its tip, so the x of 6 in the example becomes 7, while a left arrow stays
    // at 6.
    if (direction == XYARROW_RIGHT && (W - width) % 2)
      box[0]++;
  }
  return 1;
}
