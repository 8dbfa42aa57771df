// What the push and toggle buttons share: frame defaults, the press grab,
// the colours and faces of their pictures and the debugging stage images.
#include "Button.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "yimage/ImageIO.h"
#include "../Private.h"

namespace {

YcRGBAiColor _AlphaInverted(YcRGBAiColor c)
{
  // Full alpha 65535 becomes 0 and 0 becomes 65535; the colour channels stay as they are.
  c.A = (uint16_t)(65535 - c.A);
  return c;
}

// The event's time is divided by 1000 to match the millisecond clock of the fallback, which stands
// in when a grab or ungrab has no event behind it. A given event is read as a button event.
uint64_t _Time(XyWidget *w, XyEvent *event)
{
  return event ? (uint64_t)event->Button.Time / 1000 : Xy_LastTimestampProcessed_ms(w->Display);
}

} // namespace

YcRGBAiColor _XyButton_Gained(const YcRGBAiColor &color, float factor)
{
  YcRGBAiColor out;
  Yc_GainRGBAi(&color, &out, factor);
  return out;
}

void _XyButton_ResolveFrame(XyWidget *w, XyPrimitivePart *p, bool face)
{
  // CornerRadius has to be settled before the loop, because each corner still at -9999 copies it.
  // With CornerRadius 6 and only the top left given as 2, the corners end as 2, 6, 6, 6.
  if (w->CornerRadius == -9999)
    w->CornerRadius = face ? (int16_t)Xy_ButtonCornerRadius : 0;
  for (int16_t *corner : {&w->CornerTopLeftRadius, &w->CornerTopRightRadius,
                          &w->CornerBottomLeftRadius, &w->CornerBottomRightRadius})
    if (*corner == -9999)
      *corner = w->CornerRadius;
  // Without a face the gap is forced to 0 even if one was given. The widths are unsigned fields,
  // so the unset value -1 is recognised through a cast to signed.
  if (!face)
    p->GapWidth = 0;
  else if ((int32_t)p->GapWidth == -1)
    p->GapWidth = (uint32_t)Xy_ButtonGapWidth;
  if ((int32_t)p->HighlightThickness == -1)
    p->HighlightThickness = (uint32_t)Xy_ButtonHighlightThickness;
}

void _XyButton_ResolveBlendLayers(XyWidget *w, bool layered)
{
  // A count given by the creator is kept and nothing is allocated for it. A second call also ends
  // here, as the count is 0 or 1 by then.
  if (w->BlendLayersMax != -1)
    return;
  w->BlendLayersMax = layered ? 1 : 0;
  if (layered && !w->BlendLayers)
    w->BlendLayers = calloc(1, sizeof(XyBlendLayer));
}

void _XyButton_Grab(XyWidget *w, XyEvent *event)
{
  // The bits sit where X11 has its event masks: 2 and 3 for press and release, 4 and 5 for enter
  // and leave, 8 and 9 for motion with button 1 or 2 held.
  const uint32_t mask = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 8) | (1u << 9);
  XyX_GrabPointer(w, 1, mask, 1, 1, 0, 0, _Time(w, event));
}

void _XyButton_Ungrab(XyWidget *w, XyEvent *event)
{
  Xy_UngrabPointer(w, _Time(w, event));
  _XyX_Sync(w);
}

// In each case the state word changes first, then the button is drawn, and the callback list runs
// last, so callbacks find the button already shown in its new state.
void _XyButton_EnterLeave(XyWidget *w, XyEvent *event, bool enter, uint16_t *state, bool grabbed,
                          void (*redraw)(XyWidget *w),
                          void (*report)(XyWidget *w, int32_t reason, XyEvent *event))
{
  if (enter) {
    _XyToolTip_Start(w);
    // Coming back during a press sets only the armed bit. The hover bit is set on entering when
    // there is no grab, or when the button is armed already.
    if (grabbed && !(*state & XYBUTTON_ARMED)) {
      *state |= XYBUTTON_ARMED;
      redraw(w);
      report(w, XYCR_ARM, event);
    } else if (!(*state & XYBUTTON_HOVER)) {
      *state |= XYBUTTON_HOVER;
      redraw(w);
    }
    return;
  }
  XyToolTipPopdown(w);
  if (grabbed && *state & XYBUTTON_ARMED) {
    *state &= (uint16_t)~XYBUTTON_ARMED;
    redraw(w);
    report(w, XYCR_DISARM, event);
  }
  // Leaving during a press can clear both bits, with one redraw for each. The state word is read
  // again here after `report` has run, so it must stay valid through that call.
  if (*state & XYBUTTON_HOVER) {
    *state &= (uint16_t)~XYBUTTON_HOVER;
    redraw(w);
  }
}

uint32_t _XyButton_ResizeTo(uint32_t current, int32_t wanted, uint8_t policy)
{
  // With a current size of 80 and 60 wanted, policy 1 or 3 gives 60, while 0 or 2 keeps 80. With
  // 100 wanted, policy 2 or 3 gives 100.
  if ((uint32_t)wanted < current && policy & 1)
    return (uint32_t)wanted;
  if ((uint32_t)wanted > current && policy & 2)
    return (uint32_t)wanted;
  return current;
}

void _XyButton_Retain(YpImage *image)
{
  if (image)
    image->Header.RefCnt++;
}

void _XyButton_Release(YpImage *&image)
{
  // The caller's pointer is cleared through the reference, so releasing the same field twice does
  // nothing the second time.
  if (image)
    _Y_Delete(&image->Header);
  image = nullptr;
}

uint16_t _XyButton_SwapImage(YpImage *old, YpImage *now)
{
  // The same image on both sides leaves its count alone, so setting a resource to the value it has
  // costs nothing.
  if (old == now)
    return 0;
  uint16_t bits = XYUPDATE_REDRAW;
  // Going from no image to one, or back, counts as a change of size. Two images of equal width and
  // height need only the redraw.
  if (!old || !now || old->Width != now->Width || old->Height != now->Height)
    bits |= XYUPDATE_RESIZE;
  // Only this function's own copy of the pointer is cleared here; the caller's records keep
  // theirs.
  _XyButton_Release(old);
  _XyButton_Retain(now);
  return bits;
}

bool _XyButton_MarginsDiffer(const XyPrimitivePart *a, const XyPrimitivePart *b)
{
  // One differing margin is enough; _XyButton_LabelChanges then asks for a new geometry as well as
  // a redraw.
  return a->MarginSizeX != b->MarginSizeX || a->MarginSizeY != b->MarginSizeY ||
         a->MarginLeft != b->MarginLeft || a->MarginRight != b->MarginRight ||
         a->MarginTop != b->MarginTop || a->MarginBottom != b->MarginBottom;
}

uint16_t _XyButton_FollowBackground(const XyWidget *old, XyWidget *w, XyColor *active,
                                    XyColor *arm)
{
  const XyColor &a = old->BackgroundColor, &b = w->BackgroundColor;
  // Shared colours are compared by address, so new contents behind the same pointer don't count as
  // a change. A pending ValuePtr does count, even when the colour it brings equals the old one.
  if (a.SharedPtr == b.SharedPtr && !b.ValuePtr && a.Value.R == b.Value.R &&
      a.Value.G == b.Value.G && a.Value.B == b.Value.B && a.Value.A == b.Value.A)
    return 0;
  const YcRGBAiColor background = XyColor_GetRGBAi(&w->BackgroundColor);
  // A hover or arm colour marked as set was given by the user and is left alone; otherwise it is
  // derived again from the new background.
  if (!active->Set) {
    active->Value = _XyButton_Gained(background, XyActiveColorFactor);
    active->SharedPtr = nullptr;
  }
  if (!arm->Set)
    arm->Value = _XyButton_Gained(background, XyArmColorFactor);
  return XYUPDATE_REDRAW;
}

uint16_t _XyButton_Settle(XyWidget *w, uint16_t bits,
                          void (*preferred)(XyWidget *w, int32_t *width, int32_t *height),
                          void (*layout)(XyWidget *w, int32_t width, int32_t height))
{
  if (bits & XYUPDATE_RESIZE) {
    bits |= XYLABEL_LAYOUT_PENDING;
    // With both policies 0 the preferred size is neither computed nor stored, and the pending
    // layout runs at the present size.
    if (w->SelfResizePolicyX || w->SelfResizePolicyY) {
      int32_t pw, ph;
      preferred(w, &pw, &ph);
      // Each direction follows its own policy. A widget of 80 by 30 that prefers 100 by 24, with
      // policy 2 both ways, becomes 100 by 30.
      const uint32_t width = _XyButton_ResizeTo(w->Width, pw, w->SelfResizePolicyX);
      const uint32_t height = _XyButton_ResizeTo(w->Height, ph, w->SelfResizePolicyY);
      if (width != w->Width || height != w->Height) {
        w->Width = width, w->Height = height;
        // A changed size cancels the layout at the end of this function; _XyButton_Resize is where
        // a new size is laid out.
        bits &= (uint16_t)~XYLABEL_LAYOUT_PENDING;
      }
      // The preferred size is recorded as computed, even where the policy kept the widget from
      // taking it.
      w->PreferredWidth = (uint32_t)pw;
      w->PreferredHeight = (uint32_t)ph;
    }
  }
  if (bits & XYLABEL_LAYOUT_PENDING)
    layout(w, (int32_t)w->Width, (int32_t)w->Height);
  return bits;
}

YpImage *_XyButton_Canvas(XyWidget *w, YpImage *target, bool *owned)
{
  *owned = false;
  // A target without pixel buffers gives null instead of a substitute image, and *owned stays
  // false so that nobody releases the caller's target.
  if (target)
    return target->PixelBuffers_Count ? target : nullptr;
  YpImage *image = YpImage_New(w->Width, w->Height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  if (!image)
    return nullptr;
  // The button's own reference is taken before the buffers are checked, so the _Y_Delete on the
  // failing path and the later one in _XyButton_Deliver each have a reference to give up.
  image->Header.RefCnt++;
  if (!image->PixelBuffers_Count) {
    _Y_Delete(&image->Header);
    return nullptr;
  }
  *owned = true;
  return image;
}

XyButtonLook _XyButton_Look(XyWidget *w, XyPrimitivePart *p, bool shadow, XyColor *arm,
                            XyColor *foreground)
{
  XyButtonLook k;
  // A widget without a parent stands in for its own parent, so the lookups below need no null
  // check.
  XyWidget *parent = w->Parent ? w->Parent : w;
  k.Parent = *Xy_InheritBackgroundColor(parent);
  XyColor *own = &w->BackgroundColor;
  k.OwnBackground = own->Set || own->SharedPtr;
  // A holder never given a value (all zero) counts as unset: the text is
  // drawn over the inherited background, not over transparent black.
  const bool valued = own->Value.R || own->Value.G || own->Value.B || own->Value.A;
  // The order decides: a background given to the button wins, then the theme's colour if there is
  // a face, then the inherited background. The holder's bare value is used only with blend layers
  // on and some channel nonzero.
  k.Face = k.OwnBackground                      ? XyColor_GetRGBAi(own)
           : shadow                             ? Xy_ButtonRGBAiColor
           : w->BlendLayersMax < 1 || !valued ? *Xy_InheritBackgroundColor(w)
                                                 : own->Value;
  // Without a face hovering changes no colour. With one, a given background is scaled by the
  // active factor and the theme's face gets the theme's own hover colour.
  k.Hover = !shadow ? k.Face : k.OwnBackground ? _XyButton_Gained(k.Face, XyActiveColorFactor)
                                               : Xy_ButtonActiveRGBAiColor;
  k.Gap = p->GapColor.Set || p->GapColor.SharedPtr ? XyColor_GetRGBAi(&p->GapColor)
                                                    : _XyButton_Gained(k.Parent, XyGapColorFactor);
  k.Arm = arm->Set || arm->SharedPtr ? XyColor_GetRGBAi(arm) : _XyButton_Gained(k.Face, XyArmColorFactor);
  // Gap and shadow lines are derived from the parent's colour, since they border on it; the arm
  // colour is derived from the face.
  k.TopShadow = _XyButton_Gained(k.Parent, XyTopShadowFactor);
  k.BottomShadow = _XyButton_Gained(k.Parent, XyBottomShadowFactor);
  k.Text = XyColor_GetRGBAi(foreground);
  k.Windowless = !w->WindowRecord;
  // This call also changes the widget: its blend function is set here, to match the kind of
  // picture about to be drawn.
  w->BlendFunction = k.Windowless ? 3 : 2;
  k.TextKind = k.Windowless ? 5 : 4;
  k.BlendStyle = w->BlendLayersMax > 0 ? 8 : 2;
  k.Transparent = 0;
  XyColor *parentOwn = &parent->BackgroundColor;
  // This looks at the parent's own background, not the inherited one in k.Parent, so a parent with
  // none of its own counts as transparent even if an ancestor has a colour.
  const YcRGBAiColor parentColor = parentOwn->Set || parentOwn->SharedPtr
                                       ? XyColor_GetRGBAi(parentOwn)
                                       : Xy_TransparentRGBAiColor;
  // This overrides the blend style chosen above, with or without blend layers.
  if (k.Windowless && parentColor.A == 0) {
    k.BlendStyle = 3;
    k.Transparent = 1;
  }
  return k;
}

XyButtonRect _XyButton_FaceRect(XyWidget *w, int32_t d, int32_t b)
{
  // At width 100 with d = 3 and b = 2 the face is 94 wide. At width 6 nothing would be left inside
  // the frame, so the lower bound 2b = 4 applies.
  return {d, d, std::max((int32_t)w->Width - 2 * d, 2 * b),
          std::max((int32_t)w->Height - 2 * d, 2 * b)};
}

void _XyButton_DrawRing(YpImage *image, const XyButtonLook &k, int32_t r,
                        int32_t thickness, int32_t shadowType)
{
  // Of the caller's shadow type only bit 0x200 gets through, joined with 0xf0: 0x201 becomes 0x2f0
  // and 0x001 becomes 0x0f0.
  XyImage_DrawShadows(image, 0, 0, (int32_t)image->Width, (int32_t)image->Height, 0, nullptr,
                      (int16_t)r, nullptr, (int16_t)r, nullptr, (int16_t)r, nullptr, (int16_t)r,
                      nullptr, 1, thickness, (uint16_t)((shadowType & 0x200) | 0xf0), 0,
                      &k.Parent, &k.Parent, 8, 8, 4, 0);
}

void _XyButton_DrawFace(YpImage *image, const XyButtonLook &k, int style,
                        const XyButtonRect &rect, int32_t gap, int32_t shadow,
                        const int16_t radii[4], const YcRGBAiColor &face, bool hovered,
                        float gain, float contrast)
{
  // The colours are copied because the look is constant and shared by the drawing steps, while the
  // alphas are changed below for this one call.
  YcRGBAiColor shown = face, parent = k.Parent, gapColor = k.Gap;
  // A hovered face skips all of this: its colours go to the painter unaltered, also when
  // windowless.
  if (!hovered) {
    gapColor.A = 65535;
    if (k.Windowless) {
      shown = _AlphaInverted(face);
      parent = _AlphaInverted(k.Parent);
      gapColor.A = 0;
    }
  }
  XyImage_DrawButton(image, style, 1, rect.X, rect.Y, rect.W, gain, contrast, rect.H, gap,
                     &gapColor, shadow, radii[0], radii[1], radii[2], radii[3], &shown, &parent,
                     k.Transparent);
}

void _XyButton_DrawArmedFace(YpImage *image, const XyButtonLook &k, int style,
                             const XyButtonRect &rect, int32_t gap, int32_t shadow,
                             const int16_t radii[4], const YcRGBAiColor &face,
                             const YcRGBAiColor &normal, int blendStyle, int kind)
{
  // When windowless only the normal face and the parent have their alpha inverted. The arm colour
  // and the gap are passed as they are, unlike the gap in _XyButton_DrawFace.
  YcRGBAiColor shownNormal = k.Windowless ? _AlphaInverted(normal) : normal;
  YcRGBAiColor parent = k.Windowless ? _AlphaInverted(k.Parent) : k.Parent;
  XyImage_DrawButtonArmed(image, style, 1, rect.X, rect.Y, rect.W, rect.H, gap, &k.Gap, shadow,
                          radii[0], radii[1], radii[2], radii[3], &face, &shownNormal, &parent, 1,
                          (uint16_t)blendStyle, (uint16_t)kind, k.Transparent, nullptr);
}

void _XyButton_SaveStage(XyWidget *w, YpImage *image, const char *stage,
                         const char *const *names)
{
  if (Xy_Verbosity < XYBUTTON_DEBUG_VERBOSITY || !image || !w->Object.Name)
    return;
  bool named = false;
  // The list of names must end with a null pointer, which is what stops this loop.
  for (const char *const *n = names; *n; n++)
    named = named || !strcmp(*n, w->Object.Name);
  if (!named)
    return;
  char path[512];
  // The redraw counter goes up only in _XyButton_Finish, so stages saved before it share one
  // number, such as 0007. A path too long for the buffer is cut off.
  snprintf(path, sizeof path, "/tmp/%s-%s-%04lld-%s.tif", _XyClassOf(w)->Name, w->Object.Name,
           (long long)w->RedrawCounter, stage);
  YpImage_SaveToFile(image, nullptr, path, nullptr, 0, nullptr);
}

char *_XyButton_Copy(const char *text)
{
  // Null stays null because strdup must not be given one; a text that was never set therefore
  // remains unset in the record.
  return text ? strdup(text) : nullptr;
}

void _XyButton_FreeTexts(char **accelerator, char **acceleratorText, char **tip)
{
  // The loop runs over the addresses of the fields, so the record's own pointers are cleared.
  // Freeing a null text does nothing.
  for (char **text : {accelerator, acceleratorText, tip}) {
    free(*text);
    *text = nullptr;
  }
}

YpImage *_XyButton_Deliver(XyWidget *w, YpImage *image, bool owned)
{
  // A windowless button has nothing to show the image on, but an owned image is still given up
  // below. The result is null either way, so callers must not go on using the image.
  if (w->WindowRecord)
    _XyX_WidgetDrawFromImage(w, image);
  if (owned)
    _Y_Delete(&image->Header);
  return nullptr;
}

void _XyButton_InitialSize(XyWidget *w, int32_t *subWidth, bool sub,
                           void (*preferred)(XyWidget *w, int32_t *width, int32_t *height),
                           void (*layout)(XyWidget *w, int32_t width, int32_t height))
{
  int32_t width, height;
  // The width is zeroed first so that the first measurement is made without a sub-button. A height
  // of 24 then gives 24 * 5 / 4 = 30, and the second call can take it into account.
  if (subWidth)
    *subWidth = 0;
  preferred(w, &width, &height);
  if (subWidth && sub) {
    *subWidth = height * 5 / 4;
    preferred(w, &width, &height);
  }
  w->Width = w->PreferredWidth = (uint32_t)width;
  w->Height = w->PreferredHeight = (uint32_t)height;
  layout(w, width, height);
}

void _XyButton_Free(XyWidget *w, YpImage *&active, YpImage *&arm)
{
  // The images go first, while the record that holds their pointers still exists; the label
  // class's Free comes last.
  _XyButton_Release(active);
  _XyButton_Release(arm);
  XyLabelWidget_class->Free(w);
}

uint16_t _XyButton_LabelChanges(XyWidget *old, XyWidget *w)
{
  XyLabelPart *before = _XyButton_Label(old), *now = _XyButton_Label(w);
  uint16_t bits = _XyLabel_ValueChanged(w->Display, &before->Contents, &now->Contents,
                                        now->FontList) |
                  _XyLabel_CheckFontChange(before, now);
  if (_XyButton_MarginsDiffer(_XyButton_Primitive(old), _XyButton_Primitive(w)))
    bits |= XYUPDATE_REDRAW | XYUPDATE_RESIZE;
  // Shadow type and sensitivity change the look but ask for no new geometry.
  if (before->ShadowType != now->ShadowType || old->Sensitive != w->Sensitive)
    bits |= XYUPDATE_REDRAW;
  return bits;
}

void _XyButton_Resize(XyWidget *w, void (*layout)(XyWidget *w, int32_t width, int32_t height))
{
  layout(w, (int32_t)w->Width, (int32_t)w->Height);
  _Xy_CoreResize(w);
}

void _XyButton_ClassRedraw(XyWidget *w, XyEvent *event,
                           void (*layout)(XyWidget *w, int32_t width, int32_t height),
                           YpImage *(*picture)(XyWidget *w, YpImage *target))
{
  // A pending layout is settled even while updates are off; only the drawing waits for them.
  if (layout && w->UpdateFlags & XYLABEL_LAYOUT_PENDING)
    layout(w, (int32_t)w->Width, (int32_t)w->Height);
  if (Xy_IsUpdateEnabled(w))
    _XyCore_Redraw(w, event, picture, w->UpdateFlags & XYUPDATE_REDRAW);
}

bool _XyButton_ReadyToDraw(XyWidget *w,
                           void (*layout)(XyWidget *w, int32_t width, int32_t height))
{
  // With a zero width or height the function returns before the layout, which stays pending.
  if (w->Width == 0 || w->Height == 0)
    return false;
  if (w->UpdateFlags & XYLABEL_LAYOUT_PENDING)
    layout(w, (int32_t)w->Width, (int32_t)w->Height);
  return true;
}

YpImage *_XyButton_Finish(XyWidget *w, YpImage *image, bool owned, YpImage *target)
{
  w->RedrawCounter++;
  XyString_Verbosity = 0;
  // For an owned image the result is null, as the picture has already been shown and released;
  // otherwise the caller gets its target back.
  return owned ? _XyButton_Deliver(w, image, true) : target;
}

void _XyButton_Call(XyWidget *w, XyCallbackList *list, int32_t reason, XyEvent *event)
{
  // The record lives on the stack, so callbacks may use it only until they return.
  XyPushButtonCallbackData data = {reason, event, 1, 0};
  XyCallCallbackList(w, list, &data);
}

void _XyButton_SetState(XyWidget *w, uint16_t *state, uint16_t set, uint16_t clear,
                        void (*redraw)(XyWidget *w))
{
  // Clearing wins over setting: from state 0, set 3 with clear 1 leaves 2. The redraw follows even
  // when no bit changed.
  if (!state)
    return;
  *state = (uint16_t)((*state | set) & ~clear);
  redraw(w);
}

void _XyButton_Requested(XyWidget *w, int32_t *width, int32_t *height)
{
  // Zero means that no size was requested. A preferred 0 by 18 with a requested width of 120
  // becomes 120 by 18, and with no request 1 by 18.
  if (w->RequestedWidth > 0)
    *width = (int32_t)w->RequestedWidth;
  if (w->RequestedHeight > 0)
    *height = (int32_t)w->RequestedHeight;
  *width = std::max(*width, 1);
  *height = std::max(*height, 1);
}

bool _XyButton_DrawMenuRow(YpImage *image, const XyButtonLook &k, int32_t W, int32_t H,
                           bool armed, int32_t sub, bool subArmed, int32_t inset, int rowStyle)
{
  XyImage_DrawLeftRightVLines(image, W, H, Yc_RGBAiToRGBAp8(&k.TopShadow),
                              Yc_RGBAiToRGBAp8(&k.BottomShadow));
  if (!armed)
    return false;
  float arm[4];
  Yc_RGBAiToRGBAf32(&k.Arm, arm);
  // With W = 200, H = 24, sub = 30 and inset = 3 the highlight starts at 169, 3 and measures 30 by
  // 18, leaving one pixel free at the right. Without a sub-button the whole row is highlighted
  // instead.
  if (subArmed && sub > 0) {
    XyImage_DrawHighlight(image, Xy_PushButtonStyle, XYORIENTATION_V, W - sub - 1, inset, sub,
                          1.2f, 1.0f, H - 2 * inset, 0, arm, 1);
    return false;
  }
  XyImage_DrawHighlight(image, rowStyle, XYORIENTATION_V, 0, 1, W - sub, 1.2f, 1.0f, H - 2, 0,
                        arm, 1);
  return true;
}

template <typename D>
D *_XyButton_NewDeferred(XyDClass *cls, const char *placement, const char *label,
                         uint8_t mnemonic, const char *accelerator, const char *acceleratorText,
                         const char *tip, XyCallbackProc callback, void *clientData)
{
  // The cast relies on D beginning with the generic deferred record that _XyDeferredWidget_New
  // returns.
  auto *item = (D *)_XyDeferredWidget_New(label, cls, nullptr);
  if (!item)
    return nullptr;
  item->Head.Placement = _XyButton_Copy(placement);
  item->Tip = _XyButton_Copy(tip);
  item->Accelerator = _XyButton_Copy(accelerator);
  item->AcceleratorText = _XyButton_Copy(acceleratorText);
  item->Mnemonic = mnemonic;
  item->Callback = callback;
  item->ClientData = clientData;
  return item;
}

// The template's body is visible only in this source file, so each record type used elsewhere
// needs an explicit instantiation here, or its callers fail to link.
template XyDPushButton *_XyButton_NewDeferred<XyDPushButton>(XyDClass *, const char *,
                                                             const char *, uint8_t, const char *,
                                                             const char *, const char *,
                                                             XyCallbackProc, void *);
template XyDToggleButton *_XyButton_NewDeferred<XyDToggleButton>(XyDClass *, const char *,
                                                                 const char *, uint8_t,
                                                                 const char *, const char *,
                                                                 const char *, XyCallbackProc,
                                                                 void *);

void _XyButton_CallDeferred(XyWidget *w, const XyDCallbackList *list, XyCallbackProc callback,
                            void *clientData, void *callData)
{
  // A null list ends the loop at its first test, and entries without a callback are skipped. Each
  // callback receives the same callData, the record's own callback last.
  for (int64_t i = 0; list && i < list->Count; i++) {
    const XyCallbackRec &entry = list->Entries[i];
    if (entry.Callback)
      entry.Callback(w, entry.Closure, callData);
  }
  if (callback)
    callback(w, clientData, callData);
}
