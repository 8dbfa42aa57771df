// The push button: the label part on a raised face, pressed while held and
// lighter while hovered, with the default-button ring and an options
// sub-button; and the deferred push button of menus and tool bars.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "ycore/Result.h"
#include "yimage/Compositing.h"
#include "Button.h"
#include "../Private.h"

int32_t Xy_PushButtonMarginTop = 1;

namespace {

XyPushButtonPart *_Part(XyWidget *w)
{
  // The cast is unchecked, so the widget must already be known to be a push button; _SetState asks
  // _IsButton first because its callers may pass another widget.
  return &((XyPushButtonWidget *)w)->PushButton;
}

XYBUTTON_LABEL_PARTS(XyPushButtonWidget);

bool _IsButton(XyWidget *w)
{
  // A null widget answers false here, before its class is looked at.
  return w && XyIsSubclass(w, XyPushButton_class);
}

// The default-button frame: the ring and the spacing inside it.
int32_t _DefaultFrame(XyWidget *w)
{
  const XyPushButtonPart *b = _Part(w);
  // The result counts for one side. _PreferredSize doubles it through f, and _Layout adds it to
  // the top inset.
  return _XyButton_DefaultFrame(b->DefaultButtonShadowThickness, b->FrameSpacing);
}

// The preferred size; the creator's fixed size wins.
void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  XyPrimitivePart *p = _Primitive(w);
  XyLabelContents *c = &_Label(w)->Contents;
  // Both sizes must be set to skip the measuring. With just one set, the contents are still
  // measured and _XyButton_Requested gets the result at the end.
  if (w->RequestedWidth > 0 && w->RequestedHeight > 0) {
    *width = (int32_t)w->RequestedWidth, *height = (int32_t)w->RequestedHeight;
    return;
  }
  // The content and accelerator sizes read below come from this layout, so it has to run first.
  _XyLabel_LayoutStringAndImage(c);
  // f is what one side loses to the frame, the gap and the shadow. With a frame of 0, a gap of 1,
  // a shadow of 2, content 60 wide, MarginSizeX 4 and no other margins, the width is 2 * 3 + 60 +
  // 8 = 74.
  const int32_t f = _DefaultFrame(w) + (int32_t)p->GapWidth + _Shadow(w);
  *width = 2 * f + c->ContentWidth + 2 * p->MarginSizeX + p->MarginLeft + p->MarginRight;
  // The accelerator adds its width and one spacing, and nothing at all when there is no
  // accelerator text.
  if (c->AcceleratorString.Count > 0)
    *width += c->AcceleratorWidth + (int32_t)c->SpacingX;
  *height = 2 * f + c->ContentHeight + 2 * p->MarginSizeY + p->MarginTop + p->MarginBottom;
  _XyButton_Requested(w, width, height);
}

void _Layout(XyWidget *w, int32_t W, int32_t H)
{
  XyPushButtonPart *b = _Part(w);
  XyLabelPart *label = _Label(w);
  XyPrimitivePart *p = _Primitive(w);
  XyLabelContents *c = &label->Contents;
  // A size left by _QueryGeometry is taken up before the contents are laid out, so that the layout
  // works with the scaled image. It is then zeroed, so one answer is applied once and later
  // layouts keep the image size as it stands.
  if (c->LabelType == XYLABEL_IMAGE && c->ImageResizePolicy && b->PendingImageWidth &&
      b->PendingImageHeight) {
    c->ImageWidth = b->PendingImageWidth, c->ImageHeight = b->PendingImageHeight;
    b->PendingImageWidth = b->PendingImageHeight = 0;
  }
  _XyLabel_LayoutStringAndImage(c);
  const int32_t d = _DefaultFrame(w);
  // A menu item starts after the menu's own indent, which replaces the default-button frame on
  // that side.
  const int32_t inset = _XyIsInMenuPane(w) ? _XyMenu_ItemIndent(w) : d;
  const int32_t bx = _Shadow(w) + (int32_t)p->GapWidth + p->MarginSizeX;
  switch (label->LabelAlignmentX) {
  case XYLABEL_ALIGN_BEGINNING:
    label->ContentX = inset + bx + p->MarginLeft;
    // The accelerator is placed back from the right edge and leaves room for the options
    // sub-button. With W 200, bx 6, an accelerator 40 wide, no right margin and 20 for options, it
    // starts at 200 - 66 = 134.
    c->AcceleratorX = W - (bx + c->AcceleratorWidth + p->MarginRight + b->OptionsWidth);
    break;
  case XYLABEL_ALIGN_END:
    label->ContentX = W - (bx + c->ContentWidth + p->MarginRight);
    break;
  case XYLABEL_ALIGN_CENTER:
    // The default frame is left out because it is equal on both sides and would cancel. With W
    // 100, bx 6, no side margins and content 40 wide, this gives 6 + (100 - 12 - 40) / 2 = 30.
    label->ContentX = bx + p->MarginLeft +
                      (W - 2 * bx - p->MarginLeft - p->MarginRight - c->ContentWidth) / 2;
    break;
  default:
    break;
  }
  // Vertically the default frame counts in menus too, unlike the horizontal inset above.
  const int32_t cy = _Shadow(w) + (int32_t)p->GapWidth + d + p->MarginSizeY;
  switch (label->LabelAlignmentY) {
  case XYLABEL_ALIGN_BEGINNING:
    label->ContentY = cy + p->MarginTop;
    break;
  case XYLABEL_ALIGN_END:
    label->ContentY = H - (cy + c->ContentHeight + p->MarginBottom);
    break;
  case XYLABEL_ALIGN_CENTER:
    label->ContentY = cy + p->MarginTop +
                      (H - 2 * cy - p->MarginTop - p->MarginBottom - c->ContentHeight) / 2;
    break;
  default:
    break;
  }
  // Cleared last, once the positions match the current size and contents.
  w->UpdateFlags &= (uint16_t)~XYLABEL_LAYOUT_PENDING;
}

// Both lists end in nullptr. _Picture hands this one to the stage saver for an armed button and
// the empty one otherwise.
const char *const _DebugNames[] = {"Do something", "Stop", nullptr};
const char *const _NoNames[] = {nullptr};

// The theme's options image, scaled to the sub-button and laid over its
// place at the right end.
void _DrawOptionsImage(YpImage *image, XyWidget *w, int32_t optionsWidth)
{
  XyPrimitivePart *p = _Primitive(w);
  // The image covers the height inside the vertical margins. A button 30 high with MarginSizeY 2
  // and no other margins gives 26.
  const int32_t h = (int32_t)w->Height - 2 * p->MarginSizeY - p->MarginTop - p->MarginBottom;
  // No theme, no options image, no sub-button or a button lower than its margins all mean that
  // nothing is drawn.
  if (!_Xy_Theme || !_Xy_Theme->Images[0] || optionsWidth <= 0 || h <= 0)
    return;
  YpImage *scaled = Xy_ScaledImageFind(_Xy_Theme->Images[0], optionsWidth, h, 1);
  if (scaled)
    YpImage_Composite(scaled, image, image, 0, 0, (int32_t)w->Width - optionsWidth,
                      p->MarginSizeY + p->MarginTop, optionsWidth, h, YpBLEND_OVER,
                      YpALPHA_ADD);
}

YpImage *_Picture(XyWidget *w, YpImage *target)
{
  XyPushButtonPart *b = _Part(w);
  XyLabelPart *label = _Label(w);
  XyPrimitivePart *p = _Primitive(w);
  XyLabelContents *c = &label->Contents;
  // _Layout goes along so that the helper can bring the positions up to date; ContentX and
  // ContentY are read further down and must be current by then.
  if (!_XyButton_ReadyToDraw(w, _Layout))
    return nullptr;
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, ST = _Shadow(w);
  const bool shadow = ST > 0;
  const XyButtonLook k = _XyButton_Look(w, p, shadow, &b->ArmColor, &c->Foreground);
  const int32_t d = _DefaultFrame(w), gap = (int32_t)p->GapWidth, bw = gap + ST;
  const XyButtonRect rect = _XyButton_FaceRect(w, d, bw);
  // The ring lies outside the face, so its corner radius grows with the frame: a radius of 4 and a
  // frame of 5 give 8. With both 0 the sum is -1, which is raised to 0.
  const int32_t r = std::max(w->CornerRadius + d - 1, 0);
  const int16_t radii[4] = {w->CornerTopLeftRadius, w->CornerTopRightRadius,
                            w->CornerBottomLeftRadius, w->CornerBottomRightRadius};
  // Records whether the canvas belongs to this call or is the caller's target; _XyButton_Finish
  // needs the answer at the end.
  bool owned;
  YpImage *image = _XyButton_Canvas(w, target, &owned);
  if (!image)
    return nullptr;
  // A style set on the widget wins. Without one, a button with any of its three images is plain,
  // so that the image is not set on a styled face, and the rest follow the global style.
  const int style = w->Style                                             ? *(const int32_t *)w->Style
                    : c->LabelImage || b->ActiveImage || b->ArmImage ? XyStylePlain
                                                                     : Xy_PushButtonStyle;
  uint16_t blend = 0;
  // The background goes into the image where the face may leave some of it uncovered: without a
  // window, around a ring, or without a shadow. Otherwise a null image is passed and the call
  // serves to fetch the blend mode.
  _XyCore_DrawBackgroundAndGetBlendMode(w, 0, 0, k.Windowless || d > 0 || !shadow ? image : nullptr,
                                        &blend);
  const bool menu = _XyIsInMenuPane(w);
  const bool armed = b->State & XYBUTTON_ARMED, hovered = b->State & XYBUTTON_HOVER;
  // The stages of an armed button's picture, for debugging.
  const char *const *debugNames = armed ? _DebugNames : _NoNames;
  _XyButton_SaveStage(w, image, "01", debugNames);
  // With neither shadow nor style there is no face to paint, and the background stays visible
  // behind the label.
  const bool faceless = !shadow && style == XYSTYLE_PLAIN;
  const float contrast = w->BackgroundGradientContrast;
  YcRGBAiColor text = k.Text;
  int antiAlias = 1;
  if (menu) {
    // The label changes colour if the row helper returns true and the top shadow is brighter than
    // the normal text. It is then drawn in the top shadow colour without antialiasing.
    if (_XyButton_DrawMenuRow(image, k, W, H, armed, b->OptionsWidth,
                              b->State & XYBUTTON_SUB_ARMED, bw + d, Xy_PushButtonStyle) &&
        Yc_LumaRGBAi(&k.TopShadow) > Yc_LumaRGBAi(&k.Text)) {
      text = k.TopShadow;
      antiAlias = 0;
    }
    // Drawn after the row, whose background would otherwise cover it.
    _DrawOptionsImage(image, w, b->OptionsWidth);
  } else {
    if (d > 0 && b->ShowAsDefault)
      _XyButton_DrawRing(image, k, r, b->DefaultButtonShadowThickness, label->ShadowType);
    // An armed image button with an arm image and no shadow skips the pressed face, since the arm
    // image shows the press. It falls to the next branch, where a styled button still gets its
    // resting face.
    if (armed && !(c->LabelType == XYLABEL_IMAGE && b->ArmImage && !shadow)) {
      if (!faceless)
        _XyButton_DrawArmedFace(image, k, style, rect, gap, ST, radii, k.Arm, k.Face,
                                k.BlendStyle, w->WindowRecord ? 4 : 1);
    } else if (!faceless) {
      // Being armed overrides hovering, so a held button never takes the hover colour here.
      const bool hover = hovered && !armed;
      // A resting glass face is drawn with slightly less contrast, so that hovering stands out: a
      // contrast of 1.0 becomes 0.9. Other styles and the hovered face use the full value.
      _XyButton_DrawFace(image, k, style, rect, gap, ST, radii, hover ? k.Hover : k.Face,
                         hover, 1.0f,
                         !armed && !hover && style == XYSTYLE_GLASS ? contrast * 0.9f : contrast);
    }
  }
  _XyButton_SaveStage(w, image, "armed-03", debugNames);
  // An armed button without an arm image falls back to the label image, even while hovered. The
  // active image is for hovering without a press.
  YpImage *shown = armed ? (b->ArmImage ? b->ArmImage : c->LabelImage)
                   : hovered && b->ActiveImage ? b->ActiveImage
                                               : c->LabelImage;
  // OpenGL is chosen when the widget has a GL record and no window of its own; all other cases
  // draw through X11.
  XyLabelAPIContext api = {w->GLRecord && !w->WindowRecord ? YpAPI_OpenGL : YpAPI_X11, 0, nullptr,
                           label->GC};
  // The label comes last so that it lies over the face, the row and the options image.
  _XyLabel_Draw(c, image, w->BlendFunction, k.TextKind, w->Display, W, H, label->ContentX,
                label->ContentY, shown, &k.Face, &k.Face, &text, w->Sensitive && w->AncestorSensitive,
                antiAlias, &api);
  _XyButton_SaveStage(w, image, "armed-04", debugNames);
  // Takes the owned flag together with the target, as the end of a canvas differs between one made
  // here and one passed in.
  return _XyButton_Finish(w, image, owned, target);
}

void _Redraw(XyWidget *w)
{
  // The same picture function serves this immediate redraw, the expose path and realizing, so the
  // three cannot drift apart.
  _XyCore_Redraw(w, nullptr, _Picture, 1);
}

void _Init(XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyPushButtonPart *b = _Part(w);
  XyLabelPart *label = _Label(w);
  XyPrimitivePart *p = _Primitive(w);
  const bool shadow = _Shadow(w) > 0;
  // The frame and blend layers are settled before anything is measured, because the initial size
  // at the end depends on the frame.
  _XyButton_ResolveFrame(w, p, shadow);
  _XyButton_ResolveBlendLayers(w, shadow);
  const bool menu = _XyIsInMenuPane(w);
  // A font list given by the creator is kept; the default depends on whether the button sits in a
  // menu.
  if (!label->FontList)
    label->FontList = menu ? XyMenu_FontList : Xy_LabelFontList;
  _XyLabel_Initialize(w, label, nullptr, args, count);
  // A widget without its own window has no record to change, hence the test.
  if (w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
  // Zero means that no size is waiting, which keeps the first _Layout from taking up stray values.
  b->PendingImageWidth = b->PendingImageHeight = 0;
  // The button holds its own reference to each image, so the creator may drop theirs. _Free hands
  // both images back, and _SetValues swaps the references when an image changes.
  _XyButton_Retain(b->ActiveImage);
  _XyButton_Retain(b->ArmImage);
  XyColor_Init(&b->ArmColor);
  // Menu items override what the creator asked for: no gap, and text from the left so that the
  // items line up. This must precede the initial size, which is computed from both values.
  if (menu) {
    p->GapWidth = 0;
    label->LabelAlignmentX = XYLABEL_ALIGN_BEGINNING;
  }
  // Also needed before the initial size, since _DefaultFrame reads it there.
  b->FrameSpacing = Xy_DefeultButtonFrameSpacing;
  b->State = 0;
  b->Grabbed = 0;
  // Measures and lays out with everything set above, so any new setting that affects size belongs
  // before this line.
  _XyButton_InitialSize(w, &b->OptionsWidth, b->CreateOptionsButton, _PreferredSize, _Layout);
}

void _Free(XyWidget *w)
{
  XyPushButtonPart *b = _Part(w);
  // Gives up the two images retained in _Init, along with whatever the shared buttons hold.
  _XyButton_Free(w, b->ActiveImage, b->ArmImage);
}

uint16_t _SetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  // The old copy still has the previous values; each step below compares the two and adds its bits
  // to one result.
  XyPushButtonPart *was = _Part(old), *b = _Part(w);
  uint16_t bits = _XyButton_LabelChanges(old, w);
  // Passes the arm colour along with the active colour, so that both can follow a changed
  // background.
  bits |= _XyButton_FollowBackground(old, w, &_Primitive(w)->ActiveColor, &b->ArmColor);
  // The references have to move with the pointers: the new image is held by the button from here
  // on and the old one is not.
  bits |= _XyButton_SwapImage(was->ActiveImage, b->ActiveImage) | _XyButton_SwapImage(was->ArmImage, b->ArmImage);
  // Settling comes last because it needs the collected bits to tell whether to measure and lay out
  // again.
  return _XyButton_Settle(w, bits, _PreferredSize, _Layout);
}

void _Resize(XyWidget *w)
{
  _XyButton_Resize(w, _Layout);
}

// An image-only button that may scale its image fits it to the height
// asked; anything else answers its preferred size.
int _QueryGeometry(XyWidget *w, XyWidgetGeometry *request, XyWidgetGeometry *preferred)
{
  // Without a place for the answer there is nothing to work out, and no pending image size is left
  // behind.
  if (!preferred)
    return 0;
  XyLabelContents *c = &_Label(w)->Contents;
  if (request && request->RequestMode & XYGEOMETRY_HEIGHT && request->Height &&
      c->LabelType == XYLABEL_IMAGE && c->LabelImage && c->ImageResizePolicy &&
      c->LabelImage->Height > 0) {
    // The width and height are widened to 64 bits so that the product t * iw below cannot
    // overflow.
    const int64_t iw = c->LabelImage->Width, ih = c->LabelImage->Height;
    // The height asked for beyond the preferred one goes to the image, and the width follows its
    // proportions. For a 40 by 20 image, a preferred height of 30 and a request of 50, t is 20 +
    // 50 - 30 = 40 and u is 40 * 40 / 20 = 80.
    const int64_t t = ih + (int64_t)request->Height - (int64_t)w->PreferredHeight;
    const int64_t u = t > 0 ? t * iw / ih : 0;
    // A request too low for any image, or one whose width rounds down to 0, goes to the label's
    // answer instead.
    if (u > 0) {
      XyPushButtonPart *b = _Part(w);
      // The size is just noted here, since a query may not lead to a resize; _Layout applies it
      // later.
      b->PendingImageWidth = (int32_t)u, b->PendingImageHeight = (int32_t)t;
      preferred->RequestMode = request->RequestMode;
      // The rest of the button keeps its width and only the image part is exchanged: a preferred
      // width of 60 with the image going from 40 to 80 gives 100.
      preferred->Width = (uint32_t)((int64_t)w->PreferredWidth - iw + u);
      preferred->Height = request->Height;
      return 0;
    }
  }
  // The label class answers from the shared label and primitive parts, so a push button can borrow
  // its method without being a subclass of it.
  return XyLabelWidget_class->QueryGeometry(w, request, preferred);
}

void _ClassRedraw(XyWidget *w, XyEvent *event)
{
  // Both functions are passed, as an exposed button may have to be laid out before it can be
  // drawn.
  _XyButton_ClassRedraw(w, event, _Layout, _Picture);
}

void _Realize(XyWidget *w, void *attributes)
{
  XyP_LabelRealize(w, (XyWindowAttributes *)attributes, _Picture);
}

// A reference to the shared function, not a copy, so the calls below go straight to it.
constexpr auto &_Call = _XyButton_Call;

// The arm or disarm list of a crossing while the press holds the pointer.
void _ReportCrossing(XyWidget *w, int32_t reason, XyEvent *event)
{
  XyPushButtonPart *b = _Part(w);
  // Every reason other than XYCR_ARM ends in the disarm list, so this must not be given an
  // activation.
  _Call(w, reason == XYCR_ARM ? b->ArmCallback : b->DisarmCallback, reason, event);
}

// "0"/"4" press, "1"/"5" release, "E" enter, "L" leave; others do nothing.
void _XyA_PushButton(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  // The action can be named in a translation without a parameter, in which case it does nothing.
  if (!params || !count || *count < 1 || !params[0])
    return;
  XyPushButtonPart *b = _Part(w);
  switch (params[0][0]) {
  case '0':
  case '4':
    XyToolTipPopdown(w);
    Xy_SetFocus(w, 1, 1);
    // Button 1 and button 3 share this case. Pressing the second while the first is held finds
    // Grabbed set and does not arm or report again.
    if (!b->Grabbed) {
      _XyButton_Grab(w, event);
      b->Grabbed = 1;
      b->State |= XYBUTTON_ARMED;
      // The pressed look is drawn before the callbacks run, so a slow callback does not delay it.
      _Redraw(w);
      _Call(w, b->ArmCallback, XYCR_ARM, event);
    }
    break;
  case '1':
  case '5':
    XyToolTipPopdown(w);
    // The grab is given up even if the button is no longer armed, or the pointer would stay held
    // after the release.
    if (b->Grabbed) {
      b->Grabbed = 0;
      _XyButton_Ungrab(w, event);
    }
    // A release counts as activation while the armed bit is still set; without it, neither list is
    // called. Disarm is reported before activate, and the button is already drawn as released by
    // then.
    if (b->State & XYBUTTON_ARMED) {
      b->State &= (uint16_t)~XYBUTTON_ARMED;
      _Redraw(w);
      _Call(w, b->DisarmCallback, XYCR_DISARM, event);
      _Call(w, b->ActivateCallback, XYCR_ACTIVATE, event);
    }
    break;
  case 'E':
  case 'L':
    // Grabbed tells a crossing during a press from plain hovering, and _ReportCrossing is there
    // for the former.
    _XyButton_EnterLeave(w, event, params[0][0] == 'E', &b->State, b->Grabbed, _Redraw,
                         _ReportCrossing);
    break;
  default:
    break;
  }
}

// The names must match those in _Translations letter for letter, as that is how events find these
// functions.
XyAction _Actions[] = {{"PushBAction", _XyA_PushButton}, {"ScrollWheelAction", XyA_ScrollWheel}};

// Button 3 sends 4 and 5, which act like button 1; _XyCB_PushButton later tells the two apart by
// the event. The 2, 3 and D sent for button 2 reach the default case and do nothing.
const char _Translations[] = "<Btn1Down>:\tPushBAction(0) \n"
                             "<Btn1Up>:\tPushBAction(1) \n"
                             "<Btn2Down>:\tPushBAction(2) \n"
                             "<Btn2Up>:\tPushBAction(3) \n"
                             "<Btn3Down>:\tPushBAction(4) \n"
                             "<Btn3Up>:\tPushBAction(5) \n"
                             "<Btn4Down>:\tScrollWheelAction(U) \n"
                             "<Btn5Down>:\tScrollWheelAction(D) \n"
                             "<EnterWindow>:\tPushBAction(E) \n"
                             "<LeaveWindow>:\tPushBAction(L) \n"
                             "<Btn2Motion>:\tPushBAction(D)";

// Fixes the widget type and the Immediate kind of default, so each entry names just its field and
// value. Field paths start at the widget record.
#define BUTTON_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyPushButtonWidget, field, Immediate, def)
#define CONTENTS_RESOURCE(name, cls, rep, field, def) \
  BUTTON_RESOURCE(name, cls, rep, Label.Contents.field, def)

// These defaults are in place before _Init runs, which may override them: the centred alignment
// gives way to the left in menus. ArmColor and ArmColorPtr set the same colour through two
// different pointers.
XyResource _Resources[] = {
  XYBUTTON_CORE_RESOURCES,
  BUTTON_RESOURCE(ShadowThickness, Size, Dimension, Primitive.Base.Head.ShadowThickness, 2),
  XYBUTTON_MARGIN_RESOURCES(4, 2),
  XYBUTTON_ACCELERATOR_RESOURCES,
  CONTENTS_RESOURCE(SpacingX, Spacing, Dimension, SpacingX, 2),
  CONTENTS_RESOURCE(SpacingY, Spacing, Dimension, SpacingY, 2),
  XYBUTTON_ALIGNMENT_RESOURCES(XYLABEL_ALIGN_CENTER),
  BUTTON_RESOURCE(FontList, FontList, FontList, Label.FontList, 0),
  CONTENTS_RESOURCE(LabelString, LabelString, XyString, LabelString, 0),
  XYBUTTON_IMAGE_RESOURCES,
  CONTENTS_RESOURCE(ImageResizePolicy, ResizePolicy, Char, ImageResizePolicy, 0),
  BUTTON_RESOURCE(Mnemonic, Value, Char, Label.Mnemonic, 0),
  BUTTON_RESOURCE(ShadowType, ShadowType, ShadowType, Label.ShadowType, XYSHADOW_RAISED),
  XYBUTTON_FOREGROUND_RESOURCES,
  BUTTON_RESOURCE(ActivateCallback, Callback, Callback, PushButton.ActivateCallback, 0),
  BUTTON_RESOURCE(ActiveImage, Image, Image, PushButton.ActiveImage, 0),
  BUTTON_RESOURCE(ArmCallback, Callback, Callback, PushButton.ArmCallback, 0),
  BUTTON_RESOURCE(ArmColor, Color, Color, PushButton.ArmColor.ValuePtr, 0),
  BUTTON_RESOURCE(ArmColorPtr, Color, RGBAiColorPtr, PushButton.ArmColor.SharedPtr, 0),
  BUTTON_RESOURCE(ArmImage, Image, Image, PushButton.ArmImage, 0),
  BUTTON_RESOURCE(DefaultButtonShadowThickness, Size, Int, PushButton.DefaultButtonShadowThickness,
                  0),
  BUTTON_RESOURCE(DisarmCallback, Callback, Callback, PushButton.DisarmCallback, 0),
  BUTTON_RESOURCE(ShowAsDefault, Flag, Boolean, PushButton.ShowAsDefault, 0),
  BUTTON_RESOURCE(CreateOptionsButton, Flag, Boolean, PushButton.CreateOptionsButton, 0),
};

// NumResources follows the table by itself, but NumActions is a plain number and must be changed
// together with _Actions.
XyWidgetClassRec _Class = {
  .Name = "XyPushButton",
  .InstanceSize = sizeof(XyPushButtonWidget),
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

// Arm, arm the sub-button, disarm: the state bits, drawn at once.
void _SetState(XyWidget *w, uint16_t set, uint16_t clear)
{
  // A null or foreign widget yields a null state pointer, since reading its push button part would
  // touch memory that is not its own.
  _XyButton_SetState(w, _IsButton(w) ? &_Part(w)->State : nullptr, set, clear, _Redraw);
}

void _DDestroy(XyDWidget *item)
{
  // Undoes XyPushButton_AddImg: the item's texts are freed and its three image references
  // released.
  auto *button = (XyDPushButton *)item;
  _XyButton_FreeTexts(&button->Accelerator, &button->AcceleratorText, &button->Tip);
  for (YpImage **image : {&button->Image, &button->ActiveImage, &button->ArmImage})
    _XyButton_Release(*image);
}

// The offset lets shared code find the list inside the record by name. The class record below
// states the count of 1, which must grow with this table.
const XyDCallbackEntry _DLists[] = {
  {XyN(ActivateCallback), (int32_t)offsetof(XyDPushButton, ActivateCallback)}};

} // namespace

XyWidgetClassRec *XyPushButton_class = &_Class;

// Ties the record size, the destroy function and the callback together, so items of this class end
// in _DDestroy and report through _XyCB_PushButton.
XyDClass XyDPushButton_class = {"XyDPushButton", &_XyDWidget_class, sizeof(XyDPushButton),
                                _DLists, 1, _DDestroy, _XyCB_PushButton};

void XyPushButton_Arm(XyWidget *button)
{
  _SetState(button, XYBUTTON_ARMED, 0);
}

void XyPushButton_ArmSubButton(XyWidget *button)
{
  // The sub-button is armed together with the button around it, never alone; disarming clears both
  // bits.
  _SetState(button, XYBUTTON_ARMED | XYBUTTON_SUB_ARMED, 0);
}

void XyPushButton_Disarm(XyWidget *button)
{
  _SetState(button, 0, XYBUTTON_ARMED | XYBUTTON_SUB_ARMED);
}

XyDPushButton *XyPushButton_AddImg(XyApp *app, const char *placement, const char *label,
                                   uint8_t mnemonic, const char *accelerator,
                                   const char *acceleratorText, uint8_t options, const char *tip,
                                   XyCallbackProc callback, void *clientData, YpImage *image,
                                   YpImage *activeImage, YpImage *armImage,
                                   int32_t imageBlendMode)
{
  auto *item = _XyButton_NewDeferred<XyDPushButton>(&XyDPushButton_class, placement, label,
                                                     mnemonic, accelerator, acceleratorText, tip,
                                                     callback, clientData);
  if (!item)
    return nullptr;
  item->OptionsButton = options;
  item->Image = image, item->ActiveImage = activeImage, item->ArmImage = armImage;
  // The item takes its own references, as it may outlive the caller's; _DDestroy releases them.
  for (YpImage *held : {image, activeImage, armImage})
    _XyButton_Retain(held);
  item->ImageBlendMode = imageBlendMode;
  // Registered after all fields are filled in, so that the application never meets a half-made
  // item.
  _XyDeferredWidget_Register(app, &item->Head);
  return item;
}

XyDPushButton *XyPushButton_Add(XyApp *app, const char *placement, const char *label,
                                uint8_t mnemonic, const char *accelerator,
                                const char *acceleratorText, uint8_t options, const char *tip,
                                XyCallbackProc callback, void *clientData)
{
  // Goes through the image version with three null images, so both ways of adding an item share
  // one path.
  return XyPushButton_AddImg(app, placement, label, mnemonic, accelerator, acceleratorText,
                             options, tip, callback, clientData, nullptr, nullptr, nullptr, 2);
}

// Activation from pointer button 3, or with Shift held, asks for options.
void _XyCB_PushButton(XyWidget *button, void *record, void *callData)
{
  auto *item = (XyDPushButton *)record;
  auto *data = (XyPushButtonCallbackData *)callData;
  // The item carries the callbacks and client data, so without it there is nobody to tell.
  if (!item)
    return;
  // Filled in for every reason, as the activation test below and the item's callbacks both read
  // it.
  if (data)
    data->Modifiers = (int32_t)XyX_ModifiersFromEvent(data->Event);
  if (data && data->Reason == XYCR_ACTIVATE) {
    constexpr uint32_t kButtonRelease = 5, kShiftMask = 1; // the X event type and state bit
    XyEvent *event = data->Event;
    // The type is checked before the button number, because the Button member is meaningful just
    // for button events.
    const bool release3 = event && event->Type == kButtonRelease && event->Button.Button == 3;
    // The reason is rewritten in the caller's data, so the callbacks see the new one. Shift and
    // Control together give a state of 5, and 5 & 1 is 1, so extra modifiers do not prevent it.
    if (release3 || data->Modifiers & kShiftMask)
      data->Reason = XYCR_ACTIVATE_OPTIONS;
  }
  // Arming and disarming stop here. A call without data has no reason to test and is passed on.
  if (data && data->Reason != XYCR_ACTIVATE && data->Reason != XYCR_ACTIVATE_OPTIONS)
    return;
  _XyButton_CallDeferred(button, &item->ActivateCallback, item->Callback, item->ClientData,
                         callData);
}
