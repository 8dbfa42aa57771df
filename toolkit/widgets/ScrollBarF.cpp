// The scroll bar: values snapped to an alignment and clamped to a range, a
// slider placed proportionally in a trough, the pointer, wheel and arrow
// input that moves it, and smooth scrolls split into timer steps.
#include <math.h>
#include <stdio.h>

#include <vector>

#include "yimage/Clear.h"
#include "yimage/Compositing.h"
#include "yimage/Copy.h"
#include "yimage/Arithmetic.h"
#include "xy/ArrowButton.h"
#include "xy/ScrollBar.h"
#include "../Private.h"

// Keeps Value as the state that callbacks and callers see, and derives the slider's pixel place
// from it through _PositionOf; _ValueAt is the way back, from pointer to value. Events reach
// _XyA_ScrollBar through the translations and end in _Press, _Motion or _Locate, while the arrow
// buttons and page clicks go through Xy_ScrollbarScroll, which jumps or starts a timer.
// _XyScrollBar_Layout places trough, buttons and slider, and _Draw composes cached trough and
// slider images. Length changes must come before placing, because the slider's position depends on
// its length.
int32_t Xy_SmoothScrollIncrementTimer_us = 16666;

namespace {

// The face style of the arrow buttons.
int32_t _ArrowStyle = XYSTYLE_METAL;

XyScrollBarPart *_Part(XyWidget *w)
{
  // The cast is not checked, so w must be a scroll bar; the arrow button handlers pass the
  // button's parent for this reason.
  return &((XyScrollBarWidget *)w)->ScrollBar;
}

int32_t _Shadow(XyWidget *w)
{
  return (int32_t)_XyManagerOf(w)->Base.Head.ShadowThickness;
}

bool _Vertical(const XyScrollBarPart *s)
{
  return s->Orientation == XYSCROLL_VERTICAL;
}

YcRGBAiColor _Gained(const YcRGBAiColor &color, float factor)
{
  YcRGBAiColor out;
  Yc_GainRGBAi(&color, &out, factor);
  return out;
}

// A colour given by value or as a shared colour.
bool _ColorGiven(const XyColor *color)
{
  return color->Set || color->SharedPtr;
}

// An alignment below 1 counts as 1 wherever it is used, also when it was
// set to 0 after creation.
int32_t _Align(const XyScrollBarPart *s)
{
  return std::max(s->AlignTo, 1);
}

// Snaps to AlignOffset + k × AlignTo: the remainder keeps the sign of the
// dividend; a value snapped below Minimum gets one alignment step back.
int32_t _Snap(const XyScrollBarPart *s, int32_t v)
{
  const int32_t align = _Align(s);
  // Widened to 64 bits because v − AlignOffset can leave the 32-bit range. With AlignTo 5 and
  // offset 0, 7 leaves 2 and becomes 5, while −7 leaves −2 and becomes −5, so both move towards
  // AlignOffset.
  const int32_t r = (int32_t)(((int64_t)v - s->AlignOffset) % align);
  if (r != 0) {
    v -= r;
    // With AlignTo 5, offset 0 and Minimum 3, a value of 4 drops to 0 and is lifted to 5. The
    // lifted value can lie above Maximum, so callers still have to cap the result.
    if (v < s->Minimum)
      v += align;
  }
  return v;
}

// Minimum wins when Maximum lies below it.
int32_t _Clamp(const XyScrollBarPart *s, int32_t v)
{
  // std::clamp is undefined when the lower bound exceeds the upper one, and
  // XyScrollBar_SetRangeAndValue stores its range without ordering it.
  v = std::min(v, s->Maximum);
  return v < s->Minimum ? s->Minimum : v;
}

// Pixels the slider can move from end to end: a trough of 100 with shadow 2 and a slider of 50
// leaves 100 − 4 − 50 = 46. The result is negative when the slider does not fit, so code that
// divides by it or clamps to it has to test for that.
int32_t _Travel(const XyScrollBarPart *s)
{
  return s->ScaleLengthInPixels - 2 * s->ScaleShadowThickness - s->SliderLengthInPixels;
}

// p = travel × (V − Min) / (Max − Min), truncated and capped at travel.
int32_t _PositionOf(const XyScrollBarPart *s, int32_t value)
{
  if (s->Maximum <= s->Minimum)
    return 0;
  const int32_t travel = _Travel(s);
  // Done in double because Maximum − Minimum can exceed 32 bits. With travel 46 and a range of 0
  // to 100, value 50 gives 23. When travel is negative, the cap below makes the result travel
  // itself.
  const double p = (double)travel * ((double)value - s->Minimum) / ((double)s->Maximum - s->Minimum);
  return std::min((int32_t)p, travel);
}

// Places the slider at p pixels along the track.
void _PlaceSlider(XyScrollBarPart *s, int32_t p)
{
  // Only the coordinate along the bar is written here; the one across comes from
  // _XyScrollBar_Layout. On a vertical bar p counts upwards from the bottom, so SliderY falls as
  // the value grows, and it also depends on the slider's length.
  s->SliderPosition = p;
  const int32_t st = s->ScaleShadowThickness;
  if (_Vertical(s))
    s->SliderY = s->TroughY + s->ScaleLengthInPixels - st - s->SliderLengthInPixels - p;
  else
    s->SliderX = s->TroughX + st + p;
}

// The visible part's share of the whole, SliderSize / (range + SliderSize), applied to the trough:
// a range of 0 to 100 with SliderSize 100 in a trough of 100 gives 10000 / 200 = 50. SliderSize 5
// would give 4 and is raised to 16, so that the slider stays large enough to grab. An empty range
// with SliderSize 0 has span 0 and takes the full trough instead of dividing by zero.
int32_t _ProportionalLength(const XyScrollBarPart *s)
{
  const int64_t span = (int64_t)s->Maximum - s->Minimum + s->SliderSize;
  const int64_t length = span ? (int64_t)s->ScaleLengthInPixels * s->SliderSize / span
                              : (int64_t)s->ScaleLengthInPixels;
  return (int32_t)std::max<int64_t>(length, 16);
}

YpImage *_Draw(XyWidget *w, YpImage *);

void _Redraw(XyWidget *w)
{
  _XyCore_Redraw(w, nullptr, _Draw, 1);
}

// Passes the range along with the value. Call it after the value is stored, so that a callback
// asking XyScrollBar_GetValue sees the value it was told.
void _Notify(XyWidget *w, int32_t value)
{
  XyScrollBarPart *s = _Part(w);
  XyScrollBarCallbackData data = {0, nullptr, value, s->Minimum, s->Maximum};
  XyCallCallbackList(w, s->ValueChangedCallback, &data);
}

// Moves the slider to the stored value, redrawing when it moved.
void _FollowValue(XyWidget *w)
{
  XyScrollBarPart *s = _Part(w);
  // Without a trough, or with a reversed range, there is no meaningful position, and the slider is
  // left where it was.
  if (!s->CreateScale || s->ScaleLengthInPixels <= 0 || s->ScaleWidthInPixels <= 0 ||
      s->Maximum < s->Minimum)
    return;
  const int32_t p = _PositionOf(s, s->Value);
  // Code that changes the range sets SliderPosition to −1 first, so that this test does not take
  // an equal pixel position for an unchanged slider.
  if (p == s->SliderPosition)
    return;
  _PlaceSlider(s, p);
  if (_Vertical(s) || s->Thickness > 0)
    _Redraw(w);
}

// Stores a value after snapping and clamping; true when it changed.
bool _SetValue(XyWidget *w, int32_t v, bool notify)
{
  XyScrollBarPart *s = _Part(w);
  // Compared before snapping, so setting the stored value again does nothing, even if that value
  // lies off the alignment.
  if (v == s->Value)
    return false;
  // Snapping comes before clamping, so a value past the end lands on Maximum even when Maximum is
  // off the alignment: with 0 to 10 and AlignTo 4, 100 gives 10. _XyScrollBar_Fix works in the
  // other order and gives 8.
  v = _Clamp(s, _Snap(s, v));
  if (v == s->Value)
    return false;
  // The value is stored and the slider placed before the callbacks run, so they find the bar in
  // its new state.
  s->Value = v;
  _FollowValue(w);
  if (notify)
    _Notify(w, v);
  return true;
}

// A value from the pointer: stored and notified when it differs.
void _SetFromPointer(XyWidget *w, int32_t v)
{
  // Leaves the slider alone: during a drag _MoveSlider keeps it under the pointer pixel by pixel,
  // while the value moves in alignment steps. Going through _SetValue would pull the slider to the
  // snapped position.
  XyScrollBarPart *s = _Part(w);
  v = _XyScrollBar_Fix(w, v);
  if (v != s->Value) {
    s->Value = v;
    _Notify(w, v);
  }
}

void _StopSmoothScroll(XyScrollBarPart *s)
{
  // SmoothTimer 0 means that no smooth scroll is running; Xy_ScrollbarScroll reads it to decide
  // where the next scroll starts.
  if (s->SmoothTimer)
    XyTimer_Remove(s->SmoothTimer);
  s->SmoothTimer = 0;
}

// One step towards the target: the target itself when the step would pass
// it. True while the target is not reached and the step made progress.
bool _Step(XyWidget *w)
{
  XyScrollBarPart *s = _Part(w);
  // 64 bits keep the sum from overflowing near the ends of the 32-bit range. The cast further down
  // loses nothing, because it applies only when next lies short of the target.
  const int64_t next = (int64_t)s->Value + s->SmoothStep;
  const bool passes = s->SmoothStep > 0 ? next >= s->SmoothTarget : next <= s->SmoothTarget;
  const int32_t before = s->Value;
  // From 0 to 10 with step 3 the values are 3, 6 and 9; then 12 would pass, so 10 is set and the
  // scroll ends. An unchanged value also ends it, otherwise a value held back by snapping or
  // clamping would keep the timer running for good.
  _SetValue(w, passes ? s->SmoothTarget : (int32_t)next, true);
  return !passes && s->Value != s->SmoothTarget && s->Value != before;
}

void _SmoothTick(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *w = (XyWidget *)closure;
  // The tick arms nothing itself: the timer set in Xy_ScrollbarScroll goes on until the last step
  // removes it here.
  if (!_Step(w))
    _StopSmoothScroll(_Part(w));
}

// A wheel notch; only vertical bars take the wheel.
void _Wheel(XyWidget *w, int direction)
{
  XyScrollBarPart *s = _Part(w);
  if (!_Vertical(s))
    return;
  if (s->ScrollWheelSmoothSteps != 0) {
    // The fallback of 24 also keeps the amount from being 0. Xy_ScrollbarScroll turns an amount of
    // 0 into a call of this function, so the two would call each other without end.
    Xy_ScrollbarScroll(w, direction, s->ScrollWheelIncrement ? s->ScrollWheelIncrement : 24,
                       s->ScrollWheelSmoothSteps, Xy_SmoothScrollIncrementTimer_us);
    return;
  }
  // An increment of 0 without smooth steps gives delta 0, and the notch then neither changes the
  // value nor notifies.
  const int32_t delta = direction == XYSCROLL_UP ? s->ScrollWheelIncrement : -s->ScrollWheelIncrement;
  if (delta != 0) {
    // Notified also at either end of the range.
    s->Value = _XyScrollBar_Fix(w, (int32_t)std::clamp<int64_t>((int64_t)s->Value + delta,
                                                                INT32_MIN, INT32_MAX));
    _Notify(w, s->Value);
  }
  if (s->CreateScale)
    _FollowValue(w);
}

// ----- images -----

void _BuildTrough(XyWidget *w)
{
  XyScrollBarPart *s = _Part(w);
  const int32_t st = s->ScaleShadowThickness;
  const bool vertical = _Vertical(s);
  const int32_t across = s->ScaleWidthInPixels - 2 * st;
  const int32_t along = (vertical ? (int32_t)w->Height : (int32_t)w->Width) - 2 * st;
  const int32_t iw = vertical ? across : along, ih = vertical ? along : across;
  // With no room inside the shadows the image is dropped, and _Draw then paints nothing as long as
  // the trough has no image.
  if (iw <= 0 || ih <= 0) {
    _XyReleaseHeld(&s->TroughImage);
    return;
  }
  if (!s->TroughImage) {
    s->TroughImage = YpImage_New(iw, ih, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (!s->TroughImage)
      return;
    // The bar holds its own reference, given back through _XyReleaseHeld in _ScrollBarFree, in
    // _ScrollBarRedraw or when the trough has no room.
    s->TroughImage->Header.RefCnt++;
  } else if (s->TroughImage->Width != iw || s->TroughImage->Height != ih) {
    YpImage_Resize(s->TroughImage, iw, ih, 1);
  }
  YpImage *image = s->TroughImage;
  const YcRGBAiColor background = *Xy_InheritBackgroundColor(w);
  if (!vertical && s->AcrossOffset != 0)
    YpImage_Clear(image, image, &background, 15);
  if (w->BackgroundGradient) {
    if (vertical)
      Xy_BuildVImageFromTheme(&s->TroughTile, image, iw, ih, nullptr,
                              &Image_XyScrollbarGrooveVMiddle, nullptr);
    else
      Xy_BuildHImageFromTheme(&s->TroughTile, image, iw, ih, nullptr,
                              &Image_XyScrollbarGrooveHMiddle, nullptr);
    if (_ColorGiven(&s->TroughColor)) {
      YcRGBAiColor tint = _Gained(XyColor_GetRGBAi(&s->TroughColor), 1.05f);
      tint.A = 0;
      YpImage_GainRGBAi(image, &tint);
    }
  } else {
    const YcRGBAiColor trough = XyColor_GetRGBAi(&s->TroughColor);
    const int32_t x = vertical ? st + s->AcrossOffset : st;
    const int32_t y = vertical ? st : st + s->AcrossOffset;
    if (YpImage *flat = YpImage_New(iw, ih, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1)) {
      flat->Header.RefCnt++;
      YpImage_Clear(flat, flat, &trough, 15);
      // Offsets that use up the whole image are skipped, which keeps the pasted width and height
      // above 0.
      if (x < iw && y < ih)
        YpImage_Paste(flat, image, image, 0, 0, x, y, iw - x, ih - y);
      _Y_Delete(&flat->Header);
    }
  }
}

void _BuildSlider(XyWidget *w)
{
  XyScrollBarPart *s = _Part(w);
  const int32_t inner = s->ScaleLengthInPixels - 2 * s->ScaleShadowThickness;
  // The wanted length stays in ProportionalLength and only the drawn one is cut to the trough, so
  // a slider shortened by a small trough can grow again later. At least 1 pixel remains when the
  // shadows fill the trough.
  s->SliderLengthInPixels = std::min(s->ProportionalLength, inner > 0 ? inner : 1);
  const int32_t SL = s->SliderLengthInPixels, SW = s->SliderWidthInPixels;
  // Placed after the length is settled, because both the travel and SliderY use it. The position
  // comes from the stored value, so a slider that a drag left between two alignment steps moves to
  // the snapped value whenever this runs.
  _PlaceSlider(s, _PositionOf(s, s->Value));
  if (SW < 1 || SL < 1)
    return;
  const bool vertical = _Vertical(s);
  const int32_t iw = vertical ? SW : SL, ih = vertical ? SL : SW;
  if (!s->SliderImage) {
    s->SliderImage = YpImage_New(iw, ih, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (!s->SliderImage)
      return;
    s->SliderImage->Header.RefCnt++;
  } else {
    YpImage_Resize(s->SliderImage, iw, ih, 1);
  }
  YpImage *image = s->SliderImage;
  const YcRGBAiColor slider = XyColor_GetRGBAi(&s->SliderColor);
  // The active colour is part of the image itself, which is why _Locate rebuilds the image when
  // the pointer enters or leaves the slider.
  const YcRGBAiColor face =
      s->Hover == XYSCROLL_OVER_SLIDER ? XyColor_GetRGBAi(&s->SliderActiveColor) : slider;
  const YcRGBAiColor parent = *Xy_InheritBackgroundColor(w);
  XyImage_DrawButton(image, Xy_ScrollBarStyle, s->Orientation, 0, 0, iw, 1.0f, 0.96f, ih, 0,
                     nullptr, 1, 2, 2, 2, 2, &face, &parent, 0);
  const YcRGBAiColor light = _Gained(slider, XyTopShadowFactor);
  YcRGBAiColor dark = _Gained(slider, 0.2f);
  dark.A = 0x8000;
  // The grip is 13 pixels long and centred along the slider: a length of 50 puts its start at 25 −
  // 6 = 19.
  const int32_t border = s->SliderBorderWidth, gripAcross = SW - 2 * border - 3;
  if (vertical)
    XyImage_DrawGrip(image, border + 2, SL / 2 - 6, gripAcross, 13, &dark, &light);
  else
    XyImage_DrawGrip(image, SL / 2 - 6, border + 3, 13, gripAcross, &dark, &light);
}

// The slider's proportional length after a change of range, size or
// trough length; the slider image follows when it changed.
void _UpdateProportionalLength(XyWidget *w)
{
  XyScrollBarPart *s = _Part(w);
  const int32_t length = _ProportionalLength(s);
  // ProportionalLength, not the cut SliderLengthInPixels, is compared, so the image is rebuilt
  // only when the wanted length differs.
  if (length == s->ProportionalLength)
    return;
  s->ProportionalLength = length;
  _BuildSlider(w);
}

YpImage *_Draw(XyWidget *w, YpImage *)
{
  if (w->RedrawPolicy != XyRedrawCACHE_DIRECT)
    return nullptr;
  XyScrollBarPart *s = _Part(w);
  const bool resized = w->CoreFlags & XYCORE_RESIZED;
  // A missing image or the resized flag triggers the rebuild. Code that needs a fresh trough can
  // therefore release TroughImage and leave the rest to the next draw.
  if (!s->TroughImage || resized)
    _BuildTrough(w);
  if (!s->SliderImage || resized)
    _BuildSlider(w);
  if (!s->TroughImage || !w->WindowRecord)
    return nullptr;
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, st = s->ScaleShadowThickness;
  YpImage *image = YpImage_New(W, H, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  if (!image)
    return nullptr;
  // This image lives for one draw only; the reference taken here is paired with the _Y_Delete at
  // the end.
  image->Header.RefCnt++;
  YcRGBAiColor background = *Xy_InheritBackgroundColor(w);
  YpImage_Clear(image, image, &background, 15);
  if (_Vertical(s))
    YpImage_Paste(s->TroughImage, image, image, 0, 0, s->TroughX, st, s->Thickness, H - 2 * st);
  else
    YpImage_Paste(s->TroughImage, image, image, 0, 0, st, s->TroughY, W - 2 * st, s->Thickness);
  if (const int32_t shadow = _Shadow(w))
    XyImage_DrawShadows(image, 0, 0, W, H, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                        nullptr, 1, shadow, (uint16_t)s->ShadowType, 0, &background, &background,
                        1, 8, 4, 0);
  // An empty range leaves nothing to scroll, so the trough is shown without a slider. The slider
  // goes on last, over the trough and the frame shadows.
  if (s->Maximum > s->Minimum && s->ScaleLengthInPixels > 0 && s->Thickness > 0) {
    if (!s->SliderImage)
      _BuildSlider(w);
    if (YpImage *slider = s->SliderImage)
      YpImage_Composite(slider, image, image, 0, 0, s->SliderX, s->SliderY, slider->Width,
                        slider->Height, YpBLEND_OVER, YpALPHA_BG);
  }
  _XyX_WidgetDrawFromImage(w, image);
  _Y_Delete(&image->Header);
  // Cleared only once a draw has gone through. The early returns above leave the flag set, so a
  // later draw still rebuilds both images.
  w->CoreFlags &= (uint16_t)~XYCORE_RESIZED;
  return nullptr;
}

// ----- pointer -----

struct _Along {
  int32_t start, length;   // the track along the bar
  int32_t acrossStart, acrossLength;
};

// The trough's track along the bar and its extent across, as the pointer
// tests see them.
_Along _TroughBox(const XyScrollBarPart *s)
{
  const int32_t st = s->ScaleShadowThickness;
  const bool vertical = _Vertical(s);
  const int32_t originAlong = vertical ? s->TroughY : s->TroughX;
  const int32_t originAcross = vertical ? s->TroughX : s->TroughY;
  _Along box;
  // The track begins inside the shadow, the same origin that _PlaceSlider uses; the two must
  // change together, or clicks would miss the place where the slider is drawn.
  box.start = originAlong + st;
  box.length = s->ScaleLengthInPixels - 2 * st;
  box.acrossStart = originAcross + st + s->AcrossOffset;
  box.acrossLength = s->SliderWidthInPixels > s->ScaleWidthInPixels
                         ? s->SliderWidthInPixels
                         : s->ScaleWidthInPixels - 2 * st;
  return box;
}

bool _InTrough(const XyScrollBarPart *s, int32_t x, int32_t y)
{
  const _Along box = _TroughBox(s);
  const int32_t along = _Vertical(s) ? y : x, across = _Vertical(s) ? x : y;
  // The far edges are excluded, as in _OnSlider: a track with start 2 and length 96 takes 2 to 97.
  return along >= box.start && along < box.start + box.length && across >= box.acrossStart &&
         across < box.acrossStart + box.acrossLength;
}

bool _OnSlider(const XyScrollBarPart *s, int32_t x, int32_t y)
{
  const int32_t w = _Vertical(s) ? s->SliderWidthInPixels : s->SliderLengthInPixels;
  const int32_t h = _Vertical(s) ? s->SliderLengthInPixels : s->SliderWidthInPixels;
  return x >= s->SliderX && x < s->SliderX + w && y >= s->SliderY && y < s->SliderY + h;
}

void _Locate(XyWidget *w, int32_t x, int32_t y)
{
  XyScrollBarPart *s = _Part(w);
  // The slider lies within the trough, so it has to be tested first; otherwise the trough would
  // claim its points.
  const uint8_t state = _OnSlider(s, x, y)   ? XYSCROLL_OVER_SLIDER
                        : _InTrough(s, x, y) ? XYSCROLL_OVER_TROUGH
                                             : XYSCROLL_OUTSIDE;
  if (state == s->Hover)
    return;
  // Moves between trough and outside change no picture, so only entering or leaving the slider
  // costs a rebuild and a redraw.
  const bool slider = state == XYSCROLL_OVER_SLIDER || s->Hover == XYSCROLL_OVER_SLIDER;
  s->Hover = state;
  if (slider) {
    _BuildSlider(w);
    _Redraw(w);
  }
}

uint64_t _Time(XyWidget *w, XyEvent *event)
{
  // Event times are divided by 1000 to match the unit of the millisecond value used when there is
  // no event.
  return event ? (uint64_t)event->Button.Time / 1000 : Xy_LastTimestampProcessed_ms(w->Display);
}

void _Grab(XyWidget *w, XyEvent *event, uint8_t drag)
{
  // Button press and release, enter and leave, buttons 1 and 2 motion.
  const uint32_t mask = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 8) | (1u << 9);
  XyX_GrabPointer(w, 1, mask, 1, 1, 0, 0, _Time(w, event));
  // From here until the release, _Motion moves the slider instead of tracking the hover state, and
  // enter and leave events are ignored.
  _Part(w)->Drag = drag;
}

// The pointer's distance from the track's value origin (Minimum's end).
int32_t _FromOrigin(const XyScrollBarPart *s, int32_t x, int32_t y)
{
  // Counted from the bottom on a vertical bar and from the left on a horizontal one, so a larger
  // distance means a larger value in both.
  const int32_t st = s->ScaleShadowThickness;
  return _Vertical(s) ? s->TroughY + s->ScaleLengthInPixels - st - y : x - (s->TroughX + st);
}

int32_t _ValueAt(const XyScrollBarPart *s, int32_t d, int32_t travel)
{
  // Handles the slider that fills its track, where dividing by travel would fail, and a pointer
  // dragged past Minimum's end.
  if (travel <= 0 || d < 0)
    return s->Minimum;
  // The inverse of _PositionOf: with travel 46 and 0 to 100, d = 23 gives 50. A pointer past the
  // far end gives more than Maximum and is capped. The result is not yet aligned; _SetFromPointer
  // does that.
  const double v = s->Minimum + ((double)s->Maximum - s->Minimum) * d / travel;
  return (int32_t)std::min(v, (double)s->Maximum);
}

void _MoveSlider(XyWidget *w, int32_t d)
{
  XyScrollBarPart *s = _Part(w);
  if (!s->CreateScale)
    return;
  const int32_t travel = _Travel(s);
  // std::clamp needs its upper bound at or above the lower one, so a negative travel is taken as
  // it stands.
  const int32_t p = travel < 0 ? travel : std::clamp(d, 0, travel);
  if (p != s->SliderPosition) {
    _PlaceSlider(s, p);
    _Redraw(w);
  }
}

void _Press(XyWidget *w, XyEvent *event)
{
  XyScrollBarPart *s = _Part(w);
  // These tests cover the wheel as well, since it arrives here as button presses. The public
  // Xy_ScrollbarScroll does not look at Editable or SliderSize.
  if (!_XySensitive(w) || s->SliderSize <= 0 || !s->CreateScale || !s->Editable)
    return;
  const int32_t x = event->Button.X, y = event->Button.Y;
  // A press can arrive without a motion event before it, so the hover state is brought up to date
  // before it decides what was hit.
  _Locate(w, x, y);
  const bool vertical = _Vertical(s);
  const int32_t period = Xy_SmoothScrollIncrementTimer_us;
  switch (event->Button.Button) {
  case 1:
    if (s->Hover == XYSCROLL_OVER_SLIDER) {
      // Distance from the slider's end nearest Minimum to the pointer. _Motion subtracts it from
      // _FromOrigin, which gives the current position back, so the slider does not jump when the
      // drag begins.
      s->GrabOffset = vertical ? s->SliderY + s->SliderLengthInPixels - y : x - s->SliderX;
      _Grab(w, event, XYSCROLL_SLIDER_DRAG);
    } else if (s->Hover == XYSCROLL_OVER_TROUGH && !vertical) {
      Xy_ScrollbarScroll(w, x > s->SliderX ? XYSCROLL_UP : XYSCROLL_DOWN, s->Increment,
                         s->SmoothScrollSteps, period);
    } else if (s->Hover == XYSCROLL_OVER_TROUGH) {
      const int direction = y < s->SliderY ? XYSCROLL_UP : XYSCROLL_DOWN;
      // A PageStep answer of 0 reaches Xy_ScrollbarScroll as amount 0 and therefore scrolls like a
      // wheel notch.
      const int32_t amount =
          s->PageStep ? s->PageStep(s->PageStepClosure, direction) : 5 * s->Increment;
      // A page takes four times the steps of an arrow click; with SmoothScrollSteps 0 the product
      // is still 0 and the value jumps at once.
      Xy_ScrollbarScroll(w, direction, amount, 4 * s->SmoothScrollSteps, period);
    }
    break;
  case 2: {
    const int32_t travel = _Travel(s);
    // Half the slider's length is taken off so that the slider centres on the pointer. In a trough
    // of 100 at 0 with shadow 2 and a slider of 50, y = 50 is 48 from the origin; 48 − 25 = 23 of
    // a travel of 46, which is the middle of the range.
    const int32_t q = std::clamp(_FromOrigin(s, x, y) - s->SliderLengthInPixels / 2, 0,
                                 std::max(travel, 0));
    _SetFromPointer(w, _ValueAt(s, q, travel));
    _MoveSlider(w, std::min(travel, q));
    if (_InTrough(s, x, y))
      _Grab(w, event, XYSCROLL_JUMP_DRAG);
    break;
  }
  // X reports wheel turns as presses of buttons 4 and 5.
  case 4:
    _Wheel(w, XYSCROLL_UP);
    break;
  case 5:
    _Wheel(w, XYSCROLL_DOWN);
    break;
  default:
    break;
  }
}

void _Motion(XyWidget *w, int32_t x, int32_t y)
{
  XyScrollBarPart *s = _Part(w);
  if (s->Drag == XYSCROLL_NO_DRAG) {
    if (_XySensitive(w) && s->SliderSize > 0)
      _Locate(w, x, y);
    return;
  }
  const int32_t travel = _Travel(s);
  // A slider drag keeps the point that was grabbed, while a jump drag keeps the slider centred as
  // the button 2 press placed it.
  const int32_t offset =
      s->Drag == XYSCROLL_SLIDER_DRAG ? s->GrabOffset : s->SliderLengthInPixels / 2;
  const int32_t d = _FromOrigin(s, x, y) - offset;
  // The slider moves before the value is reported, so it follows the pointer even when the snapped
  // value stays the same.
  _MoveSlider(w, d);
  int32_t value;
  if (s->Drag == XYSCROLL_JUMP_DRAG && travel > 0 && d >= travel)
    value = s->Maximum;
  else
    value = _ValueAt(s, d, travel);
  if (value != s->Value)
    _SetFromPointer(w, value);
}

// Dispatches on the event; the parameter is not used.
void _XyA_ScrollBar(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  if (!event)
    return;
  XyScrollBarPart *s = _Part(w);
  switch (event->Type) {
  case 4: // ButtonPress
    _Press(w, event);
    break;
  case 5: // ButtonRelease
    // The drag ends before _Locate runs, because the hover state was not updated during the drag
    // and the pointer may have been released anywhere.
    if (s->Drag != XYSCROLL_NO_DRAG) {
      Xy_UngrabPointer(w, _Time(w, event));
      s->Drag = XYSCROLL_NO_DRAG;
      _Locate(w, event->Button.X, event->Button.Y);
    }
    break;
  case 6: // MotionNotify
    _Motion(w, event->Motion.History[0].X, event->Motion.History[0].Y);
    break;
  case 7: // EnterNotify
    if (_XySensitive(w) && s->Drag == XYSCROLL_NO_DRAG && s->SliderSize > 0)
      _Locate(w, event->Crossing.X, event->Crossing.Y);
    break;
  case 8: // LeaveNotify
    if (s->Drag == XYSCROLL_NO_DRAG)
      _Locate(w, event->Crossing.X, event->Crossing.Y);
    break;
  default:
    break;
  }
}

void _ArmUp(XyWidget *button, void *, void *)
{
  // A step count of −1 selects the bar's own SmoothScrollSteps.
  Xy_ScrollbarScroll(button->Parent, XYSCROLL_UP, _Part(button->Parent)->Increment, -1,
                     Xy_SmoothScrollIncrementTimer_us);
}

void _ArmDown(XyWidget *button, void *, void *)
{
  Xy_ScrollbarScroll(button->Parent, XYSCROLL_DOWN, _Part(button->Parent)->Increment, -1,
                     Xy_SmoothScrollIncrementTimer_us);
}

// ----- class -----

void _ScrollBarInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyScrollBarPart *s = _Part(w);
  s->PageStep = nullptr;
  s->PageStepClosure = nullptr;
  s->MinimumLength = 16;
  Xy_TileInit(&s->TroughTile);
  Xy_TileInit(&s->SliderTile);
  s->WheelIncrementGiven = s->ScrollWheelIncrement != 0;
  s->SmoothTimer = 0;
  s->Hover = XYSCROLL_OUTSIDE;
  s->Drag = XYSCROLL_NO_DRAG;
  s->TroughImage = s->SliderImage = nullptr;
  s->SliderPosition = -1;
  if (s->Maximum < s->Minimum)
    s->Maximum = s->Minimum;

  const YcRGBAiColor background = XyColor_GetRGBAi(&w->BackgroundColor);
  for (XyColor *c : {&s->ButtonColor, &s->SliderColor, &s->SliderActiveColor, &s->TroughColor,
                     &s->ActiveColor})
    XyColor_Init(c);
  if (!_ColorGiven(&s->TroughColor))
    s->TroughColor.Value = _Gained(background, XyTroughColorFactor);
  if (!_ColorGiven(&s->SliderColor)) {
    XyColor_SetPtr(&s->SliderColor, &Xy_ScrollbarSliderRGBAiColor);
    s->SliderColor.Set = 0; // the theme's, not given
  }
  if (!_ColorGiven(&s->SliderActiveColor))
    s->SliderActiveColor.Value = _Gained(XyColor_GetRGBAi(&s->SliderColor), XyActiveColorFactor);

  // Settled before the value is fixed and the increment checked, since both depend on the
  // alignment.
  if (s->AlignTo < 1)
    s->AlignTo = 1;
  if (s->AlignOffset < 0)
    s->AlignOffset = 0;
  s->Value = _XyScrollBar_Fix(w, s->Value);
  // A smaller increment could be lost to snapping: with AlignTo 10, adding 5 to 0 snaps back to 0
  // and the arrow would do nothing.
  if (s->Increment < s->AlignTo)
    s->Increment = s->AlignTo;

  const int32_t st = s->ScaleShadowThickness;
  s->ButtonLength = s->ButtonThickness = s->ScaleWidthInPixels;
  s->ProportionalLength = s->SliderLengthInPixels;
  // Width 0 asks for one that fits the trough: a trough of 15 with shadow 2 and no border gives 15
  // − 2 × 3 = 9.
  if (s->SliderWidthInPixels == 0)
    s->SliderWidthInPixels = s->ScaleWidthInPixels - 2 * (1 - s->SliderBorderWidth + st);
  // The wider of the two decides the bar's thickness. A slider of 21 over a trough of 15 makes it
  // 21, with the trough set in by 3.
  s->Thickness = std::max(s->ScaleWidthInPixels, s->SliderWidthInPixels);
  s->AcrossOffset = s->SliderWidthInPixels > s->ScaleWidthInPixels
                        ? (s->SliderWidthInPixels - s->ScaleWidthInPixels) / 2
                        : 0;

  // The arrow buttons' face: the button colour, else the brighter of the
  // list background and the button colour.
  YcRGBAiColor *face = s->ButtonColor.SharedPtr;
  YcRGBAiColor faceValue = s->ButtonColor.Value;
  const bool faceGiven = _ColorGiven(&s->ButtonColor);
  if (!faceGiven)
    face = Yc_LumaRGBAi(&Xy_ListBackgroundRGBAiColor) >= Yc_LumaRGBAi(&Xy_ButtonRGBAiColor)
               ? &Xy_ListBackgroundRGBAiColor
               : &Xy_ButtonRGBAiColor;
  const bool vertical = _Vertical(s);
  auto make = [&](const char *name, int direction, XyCallbackProc arm) {
    std::vector<XyArg> args = {
        {XyN(SizeX), (uint64_t)s->ScaleWidthInPixels},
        {XyN(SizeY), (uint64_t)s->ScaleWidthInPixels},
        {XyN(ShadowThickness), 1},
        {XyN(ArrowShadowThickness), 1},
        {XyN(MarginSizeX), 1},
        {XyN(MarginSizeY), 1},
        {XyN(GapWidth), 1},
        {XyN(CornerRadius), 1},
        {XyN(Style), (uint64_t)(uintptr_t)&_ArrowStyle},
        {XyN(RedrawPolicy), XyRedrawCACHE_ALL},
        {XyN(ArrowBehavior), 1},
        {XyN(ArrowDirection), (uint64_t)direction},
        {XyN(ButtonOrientation), (uint64_t)(vertical ? XYSCROLL_VERTICAL : XYSCROLL_HORIZONTAL)},
    };
    // A colour given by value has no shared pointer, so the button gets the address of the local
    // copy, which stays valid until this method returns.
    if (face)
      args.push_back({XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)face});
    else
      args.push_back({XyN(BackgroundColor), (uint64_t)(uintptr_t)&faceValue});
    // SliderSize 0 turns the arrows off; _ScrollBarSetValues keeps them in step when the size
    // changes later.
    if (s->SliderSize == 0)
      args.push_back({XyN(Sensitive), 0});
    XyWidget *button =
        XyWidget_ManagedNew(name, XyArrowButton_class, w, args.data(), (uint32_t)args.size());
    if (button)
      XyAddCallback(button, XyN(ArmCallback), arm, nullptr);
    return button;
  };
  s->UpButton = s->CreateUpButton
                    ? make("Up", vertical ? XYARROW_UP : XYARROW_RIGHT, _ArmUp)
                    : nullptr;
  s->DownButton = s->CreateDownButton
                      ? make("Dn", vertical ? XYARROW_DOWN : XYARROW_LEFT, _ArmDown)
                      : nullptr;
  // Mode 7 gives the bar its size from its parts, so it comes after the buttons exist and the
  // thickness is known.
  _XyScrollBar_Layout(w, (int32_t)w->Width, (int32_t)w->Height, 7);
}

void _ScrollBarFree(XyWidget *w)
{
  XyScrollBarPart *s = _Part(w);
  // A smooth scroll still running must not reach the freed bar.
  _StopSmoothScroll(s);
  _XyReleaseHeld(&s->TroughImage);
  _XyReleaseHeld(&s->SliderImage);
  Xy_TileFreeContents(&s->TroughTile);
  Xy_TileFreeContents(&s->SliderTile);
}

uint16_t _ScrollBarSetValues(XyWidget *oldW, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyScrollBarPart *old = _Part(oldW), *s = _Part(w);
  uint16_t flags = 0;
  if (s->ScrollWheelIncrement != old->ScrollWheelIncrement)
    s->WheelIncrementGiven = 1;
  const int32_t oldLength = s->SliderLengthInPixels;
  const bool range = s->Minimum != old->Minimum || s->Maximum != old->Maximum ||
                     s->SliderSize != old->SliderSize;
  if (range) {
    if (s->Maximum < s->Minimum)
      s->Maximum = s->Minimum;
    for (XyWidget *button : {s->UpButton, s->DownButton})
      if (button)
        Xy_SetSensitive(button, s->SliderSize != 0);
    // Comes before the slider is placed, because the new length changes the travel. The value may
    // still lie outside the new range at this point, hence the placement below once it is clamped.
    _UpdateProportionalLength(w);
  }
  if (range || s->Value != old->Value) {
    // Clamped but not snapped, and no callback is called: whoever sets the resource is expected to
    // know the new value.
    s->Value = _Clamp(s, s->Value);
    s->SliderPosition = -1;
    _PlaceSlider(s, _PositionOf(s, s->Value));
  }
  if (s->Value != old->Value || s->SliderLengthInPixels != oldLength || range)
    flags |= XYUPDATE_REDRAW;
  XyManagerPart *m = _XyManagerOf(w), *om = _XyManagerOf(oldW);
  // The pending bit puts the layout off until _ScrollBarRedraw, which runs it before drawing.
  if (m->MarginSizeX != om->MarginSizeX || m->MarginSizeY != om->MarginSizeY ||
      m->Base.Head.ShadowThickness != om->Base.Head.ShadowThickness)
    flags |= XYUPDATE_REDRAW | XYUPDATE_RESIZE | (uint16_t)XYSCROLL_LAYOUT_PENDING;
  const bool scaleWidth = s->ScaleWidthInPixels != old->ScaleWidthInPixels;
  const bool sliderWidth = s->SliderWidthInPixels != old->SliderWidthInPixels;
  if (scaleWidth)
    _BuildTrough(w);
  if (sliderWidth)
    _BuildSlider(w);
  if (scaleWidth || sliderWidth) {
    s->Thickness = std::max(s->ScaleWidthInPixels, s->SliderWidthInPixels);
    flags |= XYUPDATE_REDRAW | (uint16_t)XYSCROLL_LAYOUT_PENDING;
  }
  if (s->SliderColor.SharedPtr != old->SliderColor.SharedPtr ||
      s->SliderColor.ValuePtr != old->SliderColor.ValuePtr) {
    XyColor_Init(&s->SliderColor);
    // A new slider colour always brings a freshly derived active colour, replacing one that was
    // set before. The shared pointer is cleared so that it does not stand beside the derived
    // value.
    s->SliderActiveColor.SharedPtr = nullptr;
    s->SliderActiveColor.Value = _Gained(XyColor_GetRGBAi(&s->SliderColor), XyActiveColorFactor);
    _BuildSlider(w);
    flags |= XYUPDATE_REDRAW;
  }
  if (s->TroughColor.SharedPtr != old->TroughColor.SharedPtr ||
      s->TroughColor.ValuePtr != old->TroughColor.ValuePtr)
    XyColor_Init(&s->TroughColor);
  return flags;
}

void _ScrollBarResize(XyWidget *w)
{
  XyScrollBarPart *s = _Part(w);
  w->UpdateFlags |= XYUPDATE_REDRAW;
  w->CoreFlags |= XYCORE_RESIZED;
  if (!w->WindowRecord || !w->WindowRecord->Window)
    return;
  int32_t x, y;
  unsigned long child = 0;
  XyWidget *parent = w->Parent;
  // The pointer is asked for in the parent's coordinates, and child names the window under it. The
  // hover state is worked out only if that is this bar, after shifting by the bar's own place.
  if (parent && _XyX_QueryPointer(w->Display, XyX_Window(parent), &x, &y, &child) &&
      child == XyX_Window(w))
    _Locate(w, x - w->X, y - w->Y);
  else
    s->Hover = XYSCROLL_OUTSIDE;
}

int _ScrollBarQueryGeometry(XyWidget *, XyWidgetGeometry *request, XyWidgetGeometry *reply)
{
  if (reply && request) {
    // Only the dimensions asked about are answered, each with a fixed 42 that does not depend on
    // the bar's parts.
    reply->RequestMode = request->RequestMode & (XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT);
    if (request->RequestMode & XYGEOMETRY_WIDTH)
      reply->Width = 42;
    if (request->RequestMode & XYGEOMETRY_HEIGHT)
      reply->Height = 42;
  }
  return 0;
}

void _ScrollBarRedraw(XyWidget *w, XyEvent *event)
{
  if (!Xy_IsUpdateEnabled(w))
    return;
  // Laid out before drawing, so that the images below are built for the final trough length.
  if (w->UpdateFlags & XYSCROLL_LAYOUT_PENDING)
    _XyScrollBar_Layout(w, (int32_t)w->Width, (int32_t)w->Height, 6);
  // Dropping the trough image makes _Draw build it anew with the current colours and widths.
  if (w->UpdateFlags & XYUPDATE_REDRAW)
    _XyReleaseHeld(&_Part(w)->TroughImage);
  _XyCore_Redraw(w, event, _Draw, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _ScrollBarRealize(XyWidget *w, void *attributes)
{
  XyScrollBarPart *s = _Part(w);
  s->Value = _Clamp(s, s->Value);
  // The slider must be placed before the window is realized, since drawing reads its coordinates.
  _PlaceSlider(s, _PositionOf(s, s->Value));
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _Draw);
  if (w->WindowRecord)
    s->Hover = XYSCROLL_OUTSIDE;
}

void _ScrollBarChangeManaged(XyWidget *w)
{
  XyManager_GetManagedChildren(w);
  _XyScrollBar_Layout(w, (int32_t)w->Width, (int32_t)w->Height, 3);
}

void _ScrollBarLayoutSlot(XyWidget *w, int32_t width, int32_t height)
{
  _XyScrollBar_Layout(w, width, height, 4);
}

// The class record gives the number of actions as a plain 1, which has to grow with this table.
XyAction _ScrollBarActions[] = {{"ScrollBarAction", _XyA_ScrollBar}};

const char _ScrollBarTranslations[] = "<Btn1Down>: ScrollBarAction(0) \n"
                                      "<Btn1Up>: ScrollBarAction(1) \n"
                                      "<Btn1Motion>: ScrollBarAction(2) \n"
                                      "<Btn2Down>: ScrollBarAction(0) \n"
                                      "<Btn2Up>: ScrollBarAction(1) \n"
                                      "<Btn2Motion>: ScrollBarAction(2) \n"
                                      "<Btn4Down>: ScrollBarAction(4) \n"
                                      "<Btn5Down>: ScrollBarAction(5) \n"
                                      "<Motion>: ScrollBarAction(3) \n"
                                      "<Enter>: ScrollBarAction(3) \n"
                                      "<Leave>: ScrollBarAction(3)";

#define SB_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyScrollBarWidget, field, Immediate, def)
// Each colour becomes two resources, one taking a pointer to a value and one a shared colour; the
// code above treats a colour as given when either is used.
#define SB_COLOR(name, field, shared)                                       \
  SB_RESOURCE(name##Color, Color, Color, ScrollBar.field.ValuePtr, 0),      \
      SB_RESOURCE(name##ColorPtr, Color, RGBAiColorPtr, ScrollBar.field.SharedPtr, shared)

XyResource _ScrollBarResources[] = {
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_DIRECT),
  XY_RESOURCE(BackgroundGradient, Boolean, Boolean, XyWidget, BackgroundGradient, Immediate, 1),
  SB_COLOR(Button, ButtonColor, 0),
  SB_RESOURCE(ButtonPlacement, Placement, UChar, ScrollBar.ButtonPlacement, 2),
  SB_RESOURCE(AlignOffset, Offset, Int, ScrollBar.AlignOffset, 0),
  SB_RESOURCE(AlignTo, Value, Int, ScrollBar.AlignTo, 1),
  SB_RESOURCE(Editable, Boolean, Boolean, ScrollBar.Editable, 1),
  SB_RESOURCE(MarginSizeX, Margin, Dimension, Manager.MarginSizeX, 0),
  SB_RESOURCE(MarginSizeY, Margin, Dimension, Manager.MarginSizeY, 0),
  SB_RESOURCE(CreateScale, Boolean, Boolean, ScrollBar.CreateScale, 1),
  SB_RESOURCE(CreateUpButton, Boolean, Boolean, ScrollBar.CreateUpButton, 0),
  SB_RESOURCE(CreateDownButton, Boolean, Boolean, ScrollBar.CreateDownButton, 0),
  SB_RESOURCE(Increment, Value, Int, ScrollBar.Increment, 1),
  SB_RESOURCE(SmoothScrollSteps, Count, Int, ScrollBar.SmoothScrollSteps, 0),
  SB_RESOURCE(Maximum, MaxValue, Int, ScrollBar.Maximum, 100),
  SB_RESOURCE(Minimum, MinValue, Int, ScrollBar.Minimum, 0),
  SB_RESOURCE(Orientation, Orientation, UChar, ScrollBar.Orientation, XYSCROLL_VERTICAL),
  SB_RESOURCE(ScaleShadowThickness, Size, Dimension, ScrollBar.ScaleShadowThickness, 2),
  SB_RESOURCE(ScaleLengthInPixels, Size, Int, ScrollBar.ScaleLengthInPixels, 100),
  SB_RESOURCE(ScaleWidthInPixels, Size, Dimension, ScrollBar.ScaleWidthInPixels, 15),
  SB_RESOURCE(ScaleType, Type, UChar, ScrollBar.ScaleType, 1),
  SB_RESOURCE(ScaleGroove, Boolean, Boolean, ScrollBar.ScaleGroove, 0),
  SB_RESOURCE(ScrollWheelIncrement, Value, Int, ScrollBar.ScrollWheelIncrement, 0),
  SB_RESOURCE(ScrollWheelSmoothSteps, Count, Int, ScrollBar.ScrollWheelSmoothSteps, 0),
  SB_RESOURCE(ShadowType, ShadowType, ShadowType, ScrollBar.ShadowType, XYSHADOW_RAISED),
  SB_COLOR(Active, ActiveColor, 0),
  SB_COLOR(Slider, SliderColor, 0),
  SB_COLOR(SliderActive, SliderActiveColor, 0),
  SB_COLOR(SliderBorder, SliderActiveColor, 0),
  SB_COLOR(Trough, TroughColor, 0),
  SB_RESOURCE(SliderBorderWidth, Size, Int, ScrollBar.SliderBorderWidth, 0),
  SB_RESOURCE(SliderSize, Size, Int, ScrollBar.SliderSize, 100),
  SB_RESOURCE(SliderWidthInPixels, Size, Dimension, ScrollBar.SliderWidthInPixels, 0),
  SB_RESOURCE(SliderLengthInPixels, Size, Dimension, ScrollBar.SliderLengthInPixels, 42),
  SB_RESOURCE(Value, Value, Int, ScrollBar.Value, 0),
  SB_RESOURCE(ValueChangedCallback, Callback, Callback, ScrollBar.ValueChangedCallback, 0),
};

XyManagerClassRec _ScrollBarClass = {
  .Core = {
    .Name = "XyScrollBar",
    .InstanceSize = sizeof(XyScrollBarWidget),
    .SuperClass = &xyManagerClassRec.Core,
    .Init = _ScrollBarInit,
    .Free = _ScrollBarFree,
    .Resources = _ScrollBarResources,
    .NumResources = (int32_t)(sizeof _ScrollBarResources / sizeof _ScrollBarResources[0]),
    .SetValues = _ScrollBarSetValues,
    .Resize = _ScrollBarResize,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _ScrollBarQueryGeometry,
    .Redraw = _ScrollBarRedraw,
    .Realize = _ScrollBarRealize,
    .Actions = _ScrollBarActions,
    .NumActions = 1,
    .CompressExposure = 1,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
    .VisibleInterest = 1,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _ScrollBarTranslations,
  },
  .Composite = {
    .GeometryManager = nullptr,
    .ChangeManaged = _ScrollBarChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
    .Layout = _ScrollBarLayoutSlot,
  },
  .Manager = {nullptr},
};

} // namespace

XyWidgetClassRec *XyScrollBarWidget_class = &_ScrollBarClass.Core;

int32_t _XyScrollBar_Fix(XyWidget *w, int32_t v)
{
  XyScrollBarPart *s = _Part(w);
  // Clamping first keeps the result on the alignment: with 0 to 10 and AlignTo 4, 100 becomes 10
  // and then 8. The outer minimum is for a range without an aligned value: with 3 to 4 and AlignTo
  // 5, 4 snaps to 0, is lifted to 5 and comes back to 4.
  return std::min(_Snap(s, _Clamp(s, v)), s->Maximum);
}

void XyScrollBar_SetValue(XyWidget *w, int32_t value, int notify)
{
  if (w)
    _SetValue(w, value, notify != 0);
}

void XyScrollBar_SetRangeAndValue(XyWidget *w, int32_t minimum, int32_t maximum, int32_t value,
                                  int notify)
{
  if (!w)
    return;
  XyScrollBarPart *s = _Part(w);
  printf("%s() %s:%d  [%s] %d\n", "XyScrollBar_SetRangeAndValue", "ScrollBarF", __LINE__,
         w->Object.Name ? w->Object.Name : "", value);
  fflush(stdout);
  // Nothing is redrawn or notified when all three are unchanged. Otherwise notify reports the
  // value even if only the range differs.
  if (value == s->Value && minimum == s->Minimum && maximum == s->Maximum)
    return;
  s->Minimum = minimum;
  s->Maximum = maximum;
  s->SliderPosition = -1;
  _SetValue(w, value, false);
  // _SetValue moves the slider only when the value changes. This call covers the same value in a
  // new range, and finds nothing to do if the slider has already moved.
  _FollowValue(w);
  if (notify)
    _Notify(w, s->Value);
}

int32_t XyScrollBar_GetValue(XyWidget *w)
{
  return w ? _Part(w)->Value : 0;
}

void Xy_ScrollbarScroll(XyWidget *w, int direction, int32_t amount, int32_t steps,
                        int32_t period)
{
  if (!w || (direction != XYSCROLL_UP && direction != XYSCROLL_DOWN) || !XyIsRectObj(w) ||
      !w->Managed)
    return;
  XyScrollBarPart *s = _Part(w);
  // Amount 0 stands for a wheel notch, which takes its distance from the bar's wheel settings.
  if (amount == 0) {
    _Wheel(w, direction);
    return;
  }
  if (steps < 0)
    steps = s->SmoothScrollSteps;
  const bool up = direction == XYSCROLL_UP;
  if (steps == 0) {
    const int64_t v = (int64_t)s->Value + (up ? amount : -(int64_t)amount);
    _SetValue(w, (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX), true);
    return;
  }
  // A scroll still running is extended from its target, not from the value reached so far: at 10
  // on the way to 40, another 30 aims for 70. Repeated clicks therefore add up instead of losing
  // the part not yet travelled.
  const int64_t from = s->SmoothTimer ? s->SmoothTarget : s->Value;
  _StopSmoothScroll(s);
  int64_t target = up ? from + amount : from - amount;
  target = up ? std::min<int64_t>(target, s->Maximum) : std::max<int64_t>(target, s->Minimum);
  s->SmoothTarget = (int32_t)target;
  // A step of at least one alignment unit, so that every step moves.
  const int32_t step = std::max(amount / steps, _Align(s));
  s->SmoothStep = up ? step : -step;
  // The first step is taken at once, so the bar responds without waiting a period, and a scroll
  // that ends with it needs no timer.
  if (_Step(w))
    s->SmoothTimer = XyTimer_AddMicro(period, _SmoothTick, w);
}

void _XyScrollBar_Layout(XyWidget *w, int32_t width, int32_t height, int mode)
{
  XyScrollBarPart *s = _Part(w);
  XyManagerPart *m = _XyManagerOf(w);
  const bool vertical = _Vertical(s);
  const int32_t st = _Shadow(w);
  const int32_t mx = st + m->MarginSizeX, my = st + m->MarginSizeY;
  const int32_t alongMargin = vertical ? my : mx, acrossMargin = vertical ? mx : my;
  // Covers a button that was never created as well as one that is unmanaged; neither takes room.
  auto managed = [](XyWidget *b) { return b && b->Managed; };
  const bool anyButton = managed(s->UpButton) || managed(s->DownButton);
  const int32_t b = anyButton ? s->ButtonLength : 0;
  // Along the bar, in order: a vertical bar puts "Up" first, a horizontal
  // one "Dn" (the value grows towards the top and towards the right).
  XyWidget *first = vertical ? s->UpButton : s->DownButton;
  XyWidget *second = vertical ? s->DownButton : s->UpButton;
  // 'T' the trough, 'F' and 'S' the first and second button.
  const char *order = s->ButtonPlacement == 0   ? "FST"
                      : s->ButtonPlacement == 1 ? "TFS"
                      : s->ButtonPlacement == 3 ? "T"
                                                : "FTS";
  auto button = [&](char item) { return item == 'F' ? first : item == 'S' ? second : nullptr; };
  auto lengthOf = [&](char item) {
    return item == 'T' ? (s->CreateScale ? s->ScaleLengthInPixels : 0) : managed(button(item)) ? b : 0;
  };
  int32_t content = 0;
  for (const char *item = order; *item; item++)
    content += lengthOf(*item);
  const int32_t preferredLength = 2 * alongMargin + content;
  int32_t thickness = s->Thickness;
  if (!vertical && anyButton)
    thickness = std::max(s->Thickness, s->ButtonThickness);
  const int32_t preferredThickness = 2 * acrossMargin + thickness;
  const int32_t prefW = vertical ? preferredThickness : preferredLength;
  const int32_t prefH = vertical ? preferredLength : preferredThickness;
  const int32_t given = vertical ? height : width;
  int32_t shift = 0;
  // Read before the stretch, because the loop below adds shift to it; read afterwards, the stretch
  // would count twice.
  const int32_t troughLength = s->CreateScale ? s->ScaleLengthInPixels : 0;
  if (mode != 7 && given != preferredLength) {
    // The trough alone takes up the difference. With two buttons of 15 and a trough of 100 the bar
    // wants 130; given 230, the trough becomes 200 and the button after it starts at 15 + 100 +
    // 100 = 215.
    shift = given - preferredLength;
    if (s->CreateScale) {
      s->ScaleLengthInPixels = std::max(s->ScaleLengthInPixels + shift, 16);
      _UpdateProportionalLength(w);
    }
  }
  // Across: a horizontal bar centres the thinner of trough and buttons.
  int32_t troughAcross = acrossMargin, buttonAcross = acrossMargin;
  if (!vertical && anyButton) {
    if (s->Thickness > s->ButtonThickness)
      buttonAcross += (s->Thickness - s->ButtonThickness) / 2;
    else
      troughAcross += (s->ButtonThickness - s->Thickness) / 2;
  }
  struct Place {
    XyWidget *button;
    int32_t along;
  };
  std::vector<Place> buttons;
  int32_t at = alongMargin;
  for (const char *item = order; *item; item++) {
    if (*item == 'T') {
      (vertical ? s->TroughY : s->TroughX) = at;
      (vertical ? s->TroughX : s->TroughY) = troughAcross;
      // The buttons after the trough move by the stretch.
      at += troughLength + shift;
      continue;
    }
    if (!managed(button(*item)))
      continue;
    buttons.push_back({button(*item), at});
    at += b;
  }
  // Placement 3 lays the buttons over the bar without counting them in its length, so the loop
  // above does not see them.
  if (s->ButtonPlacement == 3)
    for (XyWidget *button : {s->UpButton, s->DownButton})
      if (managed(button))
        buttons.push_back({button, vertical ? 0 : alongMargin});
  // The slider across the trough.
  const int32_t sliderAcross =
      (vertical ? s->TroughX : s->TroughY) +
      (s->ScaleWidthInPixels > s->SliderWidthInPixels
           ? (s->ScaleWidthInPixels - s->SliderWidthInPixels) / 2
           : 0);
  // Recomputed here because either width may have changed since creation.
  s->AcrossOffset = s->ScaleWidthInPixels > s->SliderWidthInPixels
                        ? 0
                        : (s->SliderWidthInPixels - s->ScaleWidthInPixels) / 2;
  (vertical ? s->SliderX : s->SliderY) = sliderAcross;
  // Needed even if the stretch already rebuilt the slider, as that happened before the trough got
  // its new origin.
  _PlaceSlider(s, _PositionOf(s, s->Value));

  if (mode == 7) {
    // At least 1 pixel each way, also when the bar has neither trough nor buttons.
    w->Width = (uint32_t)std::max(prefW, 1);
    w->Height = (uint32_t)std::max(prefH, 1);
  }
  for (const Place &p : buttons) {
    const int32_t x = vertical ? buttonAcross : p.along, y = vertical ? p.along : buttonAcross;
    const int32_t bw = vertical ? s->ButtonThickness : b, bh = vertical ? b : s->ButtonThickness;
    // The mode decides how a place is handed over: 3 and 7 write it into the button, 4 only fills
    // the constraint slot and leaves the button itself alone, and 6 moves the button through
    // Xy_SetPosition.
    switch (mode) {
    case 3:
    case 7:
      p.button->X = x, p.button->Y = y;
      break;
    case 4:
      if (auto *h = (XyConstraintHead *)p.button->Constraints) {
        h->X = x, h->Y = y, h->Width = bw, h->Height = bh;
      }
      break;
    case 6:
      Xy_SetPosition(p.button, x, y);
      break;
    default:
      break;
    }
  }
  w->UpdateFlags &= (uint16_t)~XYSCROLL_LAYOUT_PENDING;
}
