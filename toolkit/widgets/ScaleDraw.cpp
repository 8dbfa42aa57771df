// The scale's picture and pointer: the trough, slider and thermometer kept
// as images, the value's place in pixels, the composed bar, the repaints
// that put only the bar on the drawable while the value moves, the hover
// highlight, and the press, drag and release of the pointer.
#include <math.h>
#include <stdio.h>

#include "ycore/Log.h"
#include "yimage/Arithmetic.h"
#include "yimage/Clear.h"
#include "yimage/Compositing.h"
#include "yimage/Copy.h"
#include "Button.h"
#include "ScalePrivate.h"

namespace {

const YcRGBAiColor _DarkGrey = {0x1000, 0x1000, 0x1000, 0xFFFF};

void _ToFloat(const YcRGBAiColor &c, float out[4])
{
  Yc_RGBAiToRGBAf32(&c, out);
}

// Pixels between the two shadows of the bar, the distance range a plain thermometer is pressed and
// dragged over. Length 200 with a shadow of 2 gives 196.
int32_t _Inner(const XyScalePart *s)
{
  return s->Length - 2 * s->ScaleShadowThickness;
}

// How far the slider can move: 200 long, shadow 2 and slider 30 gives 166. It turns zero or
// negative when the slider fills the bar, so callers bound it with std::max before they clamp;
// std::clamp is undefined when its upper bound lies below its lower one.
int32_t _SliderTravel(const XyScalePart *s)
{
  return s->Length - 2 * s->ScaleShadowThickness - s->SliderLengthInPixels;
}

// Longest extent the thermometer can have. It also loses the inset at both ends, so it differs
// from the slider's range and the two pixel numbers of one value must not be exchanged.
int32_t _ThermoTravel(const XyScalePart *s)
{
  return s->Length - 2 * (s->ScaleShadowThickness + s->ThermoInset);
}

// The picture to draw and hit-test: the given one when SliderImageGiven is set, else the one
// _XyScale_BuildSlider paints. It can be null, for instance when the bar is too small for a
// painted slider, and callers then treat the scale as having no slider to show.
YpImage *_Slider(XyScalePart *s)
{
  return s->SliderImageGiven ? s->SliderImage : s->SliderPicture;
}

// A counted RGBA image of the size: kept when it has it, else made anew.
YpImage *_Sized(YpImage **held, int32_t width, int32_t height)
{
  // A kept image still holds the pixels of its last use, so each caller must paint over what it
  // needs. The result is null when a side is below 1 or the allocation fails. A new image gets its
  // count here, which the later release of the held pointer gives back.
  if (*held && ((*held)->Width != width || (*held)->Height != height))
    _XyReleaseHeld(held);
  if (!*held && width > 0 && height > 0)
    if ((*held = YpImage_New(width, height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1)))
      (*held)->Header.RefCnt++;
  return *held;
}

// The background the scale draws on: its own when one was given, else the
// inherited one.
YcRGBAiColor _Background(XyWidget *w)
{
  if (_XyScale_ColorGiven(&w->BackgroundColor))
    return XyColor_GetRGBAi(&w->BackgroundColor);
  return *Xy_InheritBackgroundColor(w);
}

// The trough's base colour: the scale's own background behind a frame of
// its own, else the parent's.
YcRGBAiColor _Base(XyWidget *w)
{
  XyWidget *from = _XyManagerOf(w)->Base.Head.ShadowThickness || !w->Parent ? w : w->Parent;
  return *Xy_InheritBackgroundColor(from);
}

// True when there is nothing of its own to paint behind the bar: no window and a background of
// alpha 0. The trough's surroundings are then cleared to transparent instead of to that colour.
bool _Transparent(XyWidget *w, const YcRGBAiColor &background)
{
  return !w->WindowRecord && background.A == 0;
}

void _Ruler(XyWidget *w, YpImage *image, int32_t troughY)
{
  XyScalePart *s = _XyScale_Part(w);
  if (s->ValueType != YRESTYPE_INT32) {
    printf("%s() %s:%d  [%p:%s]  %sIMPLEMENT ME%s  ValueType %d\n", "_XyScale_BuildTrough",
           "ScaleDraw.cpp", __LINE__, (void *)w, w->Object.Name ? w->Object.Name : "",
           YCodeRed, YCodeNormal, s->ValueType);
    fflush(stdout);
    return;
  }
  if (_XyScale_Vertical(s))
    return;
  const int32_t ST = s->ScaleShadowThickness, I = s->ThermoInset, C = s->ScaleWidthInPixels;
  // Ticks start half a slider length inside the thermometer area and span stops the same distance
  // before its far end. The slider's middle, not its edge, is what points at a tick.
  const int32_t x0 = ST + I + s->SliderLengthInPixels / 2;
  const int32_t span = s->Length - 2 * (ST + I) - s->SliderLengthInPixels;
  const double minimum = s->Minimum.I32, range = (double)s->Maximum.I32 - s->Minimum.I32;
  // Also guards the divisions by range below; an empty or reversed range gets no ticks.
  if (span <= 0 || range <= 0)
    return;
  const int32_t bottom = troughY + C - ST - 1;
  const int32_t room = C - 2 * (ST + I);
  const bool dark = XyColorTheme_IsDark();
  YcRGBAiColor first = dark ? YcRGBAiColor{0x8000, 0x8000, 0x8000, 0xFFFF}
                            : YcRGBAiColor{0x5000, 0x5000, 0x5000, 0xFFFF};
  YcRGBAiColor second = _XyButton_Gained(first, 1.2f);
  // Height of the finest ticks. Each coarser level is half as high again, up to two pixels less
  // than the room: with a room of 18 the heights run 6, 9, 13, 16.
  int32_t h = room / 3;
  bool drawn = false;
  double step = 1;
  for (int level = 0; level < 16; level++, step *= 10) {
    // Levels whose ticks would stand 4 pixels or less apart are left out. With a range of 100 over
    // 200 pixels, step 1 gives 2 pixels and is skipped, while step 10 gives 20 and is drawn.
    // Colour and height start changing only after the first level that is drawn.
    if (step / range * span <= 4)
      continue;
    if (drawn) {
      h = std::min((int32_t)(h * 1.5), room - 2);
      if (dark) {
        first = _XyButton_Gained(first, 1.6f);
      } else {
        first = _XyButton_Gained(second, 0.25f);
      }
      second = _XyButton_Gained(first, 1.2f);
    }
    drawn = true;
    // Ticks belong on multiples of the step, not on the minimum. fmod keeps the sign of its first
    // operand, so a negative remainder is lifted by one step: minimum -3 and step 10 give rem 7
    // and start 3, which is the value 0. A minimum of 7 also gives start 3, the value 10.
    double rem = fmod(minimum, step);
    if (rem < 0)
      rem += step;
    const double start = rem == 0 ? 0 : step - rem;
    const uint32_t c1 = Yc_RGBAiToRGBAp8(&first), c2 = Yc_RGBAiToRGBAp8(&second);
    for (double k = 0;; k++) {
      // Computed from k each time rather than by adding up pixel distances, so rounding doesn't
      // pile up along the ruler. A tick that would fall exactly on span ends the loop undrawn.
      const double at = (start + k * step) / range * span;
      if (at >= span || h < 1)
        break;
      const int32_t pixel = (int32_t)at;
      Yp_DrawVLineRGBAp8(image, x0 + pixel, bottom - h + 1, h, c1);
      if (!dark)
        Yp_DrawVLineRGBAp8(image, x0 + pixel + 1, bottom - h + 1, h, c2);
    }
  }
}

// The fill under the slider of a scale with both bar kinds: from the start
// of the thermometer area up to position p, its colour running towards the
// end colour by p's share of the travel. Bar-relative coordinates.
void _FillUnderSlider(XyWidget *w, YpImage *image, int32_t originX, int32_t originY, int32_t p)
{
  XyScalePart *s = _XyScale_Part(w);
  const int32_t ST = s->ScaleShadowThickness, I = s->ThermoInset;
  if (p <= I)
    return;
  const int32_t across = s->ScaleWidthInPixels - 2 * (ST + I);
  if (across < 1)
    return;
  const int32_t travel = _SliderTravel(s);
  // Share of the travel that decides how far the colour has run: p 83 of 166 gives 0.5, a stop
  // colour midway between start and end. A bar with no travel takes the full end colour, which
  // also avoids dividing by zero.
  const float t = travel > 0 ? std::min(1.0f, (float)p / (float)travel) : 1.0f;
  float start[4], end[4], stop[4];
  _ToFloat(XyColor_GetRGBAi(&s->ThermoStartColor), start);
  _ToFloat(XyColor_GetRGBAi(&s->ThermoEndColor), end);
  for (int i = 0; i < 4; i++)
    stop[i] = start[i] + (end[i] - start[i]) * t;
  // With the inset taken off, the fill ends at shadow plus p, exactly the edge where the slider
  // begins.
  const int32_t length = p - I;
  if (_XyScale_Vertical(s)) {
    const int32_t x = originX + s->TroughOffset + ST + I;
    // Vertical bars have their minimum at the bottom, so the rectangle grows upwards and the
    // gradient is passed with the stop colour first, at its top.
    const int32_t y = originY + s->Length - ST - I - length;
    YpImage_FillGradientRectangleRGBAf(image, YpGRADIENT_Y, x, y, across, length, stop, start);
  } else {
    const int32_t x = originX + ST + I, y = originY + s->TroughOffset + ST + I;
    YpImage_FillGradientRectangleRGBAf(image, YpGRADIENT_X, x, y, length, across, start, stop);
  }
}

// The thermometer image up to the extent e into the thermometer area;
// with ThermoFlow the picture's end stays at the extent, else the picture
// slides in.
void _PasteThermo(XyWidget *w, YpImage *image, int32_t originX, int32_t originY, int32_t e)
{
  XyScalePart *s = _XyScale_Part(w);
  YpImage *thermo = s->ThermoImage;
  if (!thermo || e <= 0)
    return;
  const int32_t ST = s->ScaleShadowThickness, I = s->ThermoInset;
  const bool vertical = _XyScale_Vertical(s);
  const int32_t length = (int32_t)(vertical ? thermo->Height : thermo->Width);
  const int32_t across = (int32_t)(vertical ? thermo->Width : thermo->Height);
  // The extent may exceed a picture built for another length; without this limit the pieces would
  // read outside it.
  e = std::min(e, length);
  const int32_t ax = originX + (vertical ? s->TroughOffset : 0) + ST + I;
  const int32_t ay = originY + (vertical ? 0 : s->TroughOffset) + ST + I;
  // Pieces (source start, length, destination offset from the start).
  auto piece = [&](int32_t from, int32_t n, int32_t to) {
    // Pieces are counted from the minimum's end. For a vertical bar that is the bottom, so source
    // and destination rows are both mirrored here, and the branches below can ignore the
    // orientation.
    if (n <= 0)
      return;
    if (vertical)
      YpImage_Paste(thermo, image, image, 0, length - from - n, ax, ay + length - to - n, across, n);
    else
      YpImage_Paste(thermo, image, image, from, 0, ax + to, ay, n, across);
  };
  const int32_t T = s->ThermoShadowThickness;
  // Sliding in shows the last e pixels of the picture at the start of the area. With flow, the
  // body comes from the start and the last T pixels, the closing shadow, are set at the extent:
  // length 194, e 50, T 2 copies 0 to 47 and then puts 192 and 193 at 48. Below 2 * T there is no
  // room for both shadows, so the start is simply cut off.
  if (!s->ThermoFlow) {
    piece(length - e, e, 0);
  } else if (e >= 2 * T) {
    piece(0, e - T, 0);
    piece(length - T, T, e - T);
  } else {
    piece(0, e, 0);
  }
}

// Lets the owner paint on the bar image before fill and slider go over it. The image is the work
// copy, never the kept trough, so whatever is painted lasts for one composition only. BarX and
// BarY tell where that image will lie in the widget.
void _Call29(XyWidget *w, YpImage *image)
{
  XyScalePart *s = _XyScale_Part(w);
  if (!s->DrawBackgroundCallback)
    return;
  XyScaleCallbackData data{};
  data.Reason = XYCR_SCALE_DRAW_BACKGROUND;
  data.Value = s->Value;
  data.Image = image;
  data.BarX = s->BarX, data.BarY = s->BarY;
  const bool vertical = _XyScale_Vertical(s);
  data.BarWidth = vertical ? s->CrossSize : s->Length;
  data.BarHeight = vertical ? s->Length : s->CrossSize;
  data.SliderLength = s->SliderLengthInPixels;
  XyCallCallbackList(w, s->DrawBackgroundCallback, &data);
}

// The slider's top-left in the widget for position p.
void _PlaceSlider(XyScalePart *s, int32_t p)
{
  // Only the coordinate along the bar is set. Vertical positions count up from the bottom: BarY
  // 10, length 200, shadow 2 and slider 30 put p 0 at y 178 and p 166 at y 12. The hit test and
  // the grab offset read these fields, so they must follow what is painted.
  const int32_t ST = s->ScaleShadowThickness;
  if (_XyScale_Vertical(s))
    s->SliderY = s->BarY + s->Length - ST - s->SliderLengthInPixels - p;
  else
    s->SliderX = s->BarX + ST + p;
}

// The trough composed over the scale's background, kept until the trough
// is drawn anew or the background changes: each slider repaint starts
// from a copy of it instead of compositing the trough again.
YpImage *_TroughOverBackground(XyWidget *w, YpImage *trough)
{
  XyScalePart *s = _XyScale_Part(w);
  const YcRGBAiColor background = _Background(w);
  const YcRGBAiColor &under = _Transparent(w, background) ? Xy_TransparentRGBAiColor : background;
  // Only the colour is compared. Size and pixels of the trough need no check because
  // _XyScale_BuildTrough drops BarBase before it redraws; code that changes the trough in another
  // way has to drop it too.
  if (s->BarBase && YcRGBAiColor_Equal(&s->BarBaseColor, &under))
    return s->BarBase;
  YpImage *base = _Sized(&s->BarBase, (int32_t)trough->Width, (int32_t)trough->Height);
  if (!base)
    return nullptr;
  YpImage_Clear(base, base, &under, 15);
  YpImage_Composite(trough, base, base, 0, 0, 0, 0, trough->Width, trough->Height, YpBLEND_OVER,
                    YpALPHA_BG);
  s->BarBaseColor = under;
  return base;
}

// The trough (over the background when clear; and what the owner paints
// over it) into the work image; the image the bar is composed from.
YpImage *_BarBackground(XyWidget *w, bool clear)
{
  XyScalePart *s = _XyScale_Part(w);
  YpImage *trough = s->TroughImage;
  if (!trough)
    return nullptr;
  // Nothing would be painted over the trough, so it is handed out directly and the copy is saved.
  // Callers must not draw into the result before checking that it isn't the trough itself, or the
  // kept image would be spoiled for later repaints.
  if (!clear && !s->DrawBackgroundCallback)
    return trough;
  YpImage *work = _Sized(&s->WorkImage, (int32_t)trough->Width, (int32_t)trough->Height);
  YpImage *from = clear ? _TroughOverBackground(w, trough) : trough;
  if (!work || !from)
    return trough;
  // The copy overwrites whatever an earlier repaint left in the work image, which the thermometer
  // update in _XyScale_BarUpdate shares.
  YpImage_Paste(from, work, work, 0, 0, 0, 0, trough->Width, trough->Height);
  _Call29(w, work);
  return work;
}

// The picture, or of it the parts: 1 the slider position from the value,
// 4 the slider, 8 the thermometer.
YpImage *_Compose(XyWidget *w, YpImage *target, int parts)
{
  XyScalePart *s = _XyScale_Part(w);
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height;
  YpImage *image = target;
  // A picture made here is returned without a count of its own; a caller that wants to keep or
  // drop it adds one first, as _XyScale_Locate does. A given target is only ever enlarged, and a
  // bigger one is used as it is.
  if (!image) {
    image = YpImage_New(W, H, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (!image)
      return nullptr;
  } else if (image->Width < W || image->Height < H) {
    YpImage_Resize(image, W, H, 1);
  }
  const YcRGBAiColor B = _Background(w);
  // Without a window of its own the scale is blended over its parent
  // unless it has an opaque background of its own.
  const bool translucent =
      !w->WindowRecord && (!_XyScale_ColorGiven(&w->BackgroundColor) || B.A == 0);
  if (w->BackgroundGradient) {
    float top[4], bottom[4];
    _ToFloat(_XyButton_Gained(B, XyGradientBrightFactor), top);
    _ToFloat(_XyButton_Gained(B, XyGradientDarkFactor), bottom);
    YpImage_FillGradientRectangleRGBAf(image, YpGRADIENT_Y, 0, 0, W, H, top, bottom);
  } else if (translucent) {
    YcRGBAiColor clear = B;
    // The translucent picture holds its alpha inverted: a background of alpha 0 clears to 65535
    // and one of 65535 clears to 0. Blend function 3 and the translucent composite mode used below
    // go with this form.
    clear.A = (uint16_t)(65535 - B.A);
    YpImage_Clear(image, image, &clear, 15);
  } else {
    YpImage_Clear(image, image, &B, 15);
  }
  w->BlendFunction = translucent ? 3 : 2;
  if (const int32_t frame = (int32_t)_XyManagerOf(w)->Base.Head.ShadowThickness)
    XyImage_DrawShadows(image, 0, 0, W, H, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                        nullptr, 1, frame, (uint16_t)s->ShadowType,
                        w->BackgroundGradient ? (_XyScale_Vertical(s) ? XYSHADOW_GRADIENT_V
                                                                     : XYSHADOW_GRADIENT_H)
                                              : 0,
                        &B, &B, 1, 8, 4, 0);
  const int32_t L = s->Length, C = s->CrossSize;
  const bool bar = _XyScale_HasBar(s) && L > 0 && C > 0;
  // The last drawn numbers serve as defaults for _XyScale_ValueToPixels and are what remains when
  // there is no bar to measure.
  int32_t extent = s->LastThermoExtent, position = s->LastSliderPosition;
  if (bar) {
    _XyScale_ValueToPixels(w, &extent, &position);
    if (YpImage *from = _BarBackground(w, false))
      YpImage_Composite(from, image, image, 0, 0, s->BarX, s->BarY, from->Width, from->Height,
                        (YpBlendMode)(translucent ? 3 : 2), YpALPHA_BG);
  }
  // A partly transparent background scales everything painted so far by its alpha. This has to
  // come before the fill, the slider and the label, which keep their full strength.
  if (B.A > 0 && B.A < 65535) {
    const YcRGBAiColor gain = {B.A, B.A, B.A, B.A};
    YpImage_GainRGBAi(image, &gain);
  }
  // With a slider the fill is redrawn whatever parts were asked for, since the trough has just
  // been painted over it. Without one the thermometer is pasted only on request.
  if (bar && s->ScaleType & XYSCALE_THERMOMETER &&
      (s->ScaleType & XYSCALE_SLIDER || parts & 8) && s->ThermoImage) {
    if (s->ScaleType & XYSCALE_SLIDER)
      _FillUnderSlider(w, image, s->BarX, s->BarY, parts & 1 ? position : s->LastSliderPosition);
    else
      _PasteThermo(w, image, s->BarX, s->BarY, extent);
    s->LastThermoExtent = extent;
  }
  YpImage *slider = _Slider(s);
  if (bar && s->ScaleType & XYSCALE_SLIDER && parts & 4 && slider) {
    // A hover repaint passes the slider part without the position part, so the slider stays where
    // it was last drawn even if the value's own pixel differs, as it may during a drag. A negative
    // last position counts as not placed yet and takes the value's.
    int32_t p = parts & 1 || s->LastSliderPosition < 0 ? position : s->LastSliderPosition;
    p = std::clamp(p, 0, std::max(_SliderTravel(s), 0));
    s->LastSliderPosition = p;
    _PlaceSlider(s, p);
    YpImage_Composite(slider, image, image, 0, 0, s->SliderX, s->SliderY, slider->Width,
                      slider->Height, translucent ? YpBLEND_OVER_TRANSLUCENT : YpBLEND_OVER,
                      YpALPHA_BG);
  }
  if (s->CreateLabel) {
    XyLabelPart *label = _XyScale_Label(w);
    const YcRGBAiColor text = XyColor_GetRGBAi(&label->Contents.Foreground);
    XyLabelAPIContext api = {w->GLRecord && !w->WindowRecord ? YpAPI_OpenGL : YpAPI_X11,
                             w->WindowRecord ? w->WindowRecord->Window : 0, nullptr, label->GC};
    // Text goes on last so that it lies above the bar. It reads w->BlendFunction, which was set
    // earlier in this call.
    _XyLabel_Draw(&label->Contents, image, w->BlendFunction, translucent ? 5 : 4, w->Display, W, H,
                  label->ContentX, label->ContentY, label->Contents.LabelImage, &B, &B, &text,
                  _XySensitive(w), 1, &api);
  }
  return image;
}

// The drawable the fast paths paint into: the cache pixmap under
// XyRedrawCACHE_ALL, else the window; 0 when something is missing.
unsigned long _Drawable(XyWidget *w)
{
  XyXWindowRecord *record = w->WindowRecord;
  if (!record || !record->GC || !w->Display || !record->Window)
    return 0;
  // A cache pixmap that doesn't exist yet comes back as 0 too, and the fast paths then paint
  // nothing.
  if (w->RedrawPolicy == XyRedrawCACHE_ALL)
    return record->Pixmap;
  return record->Window;
}

// Puts the image's rectangle onto the widget at (x, y), through the cache
// pixmap when the widget keeps one.
void _PutBar(XyWidget *w, YpImage *image, int32_t sx, int32_t sy, int32_t x, int32_t y,
             int32_t width, int32_t height)
{
  const unsigned long drawable = _Drawable(w);
  if (!drawable || width < 1 || height < 1)
    return;
  XyXWindowRecord *record = w->WindowRecord;
  YpImage_PasteToXDrawable(image, _XyVisualOf(w), record->GC, drawable, nullptr, sx, sy, x, y,
                           width, height);
  // The pixmap was painted first and the window is copied from it, so both show the same bar and a
  // later redraw from the cache doesn't bring the old slider back.
  if (drawable != record->Window)
    _XyX_CopyRectangle(w, drawable, record->Window, record->GC, x, y, width, height, x, y);
}

// Moves the slider without composing the whole widget: trough over background, fill, slider, then
// the bar's rectangle onto the drawable. Dragging calls it with the pointer's position,
// _XyScale_BarUpdate with the value's. The position is clamped first, so dragging past an end
// compares equal to the last position and costs no repaint; force paints regardless.
void _SliderRepaint(XyWidget *w, int32_t p, bool force)
{
  XyScalePart *s = _XyScale_Part(w);
  YpImage *slider = _Slider(s);
  if (!_XyScale_HasBar(s) || s->CrossSize < 1 || !s->TroughImage || !slider)
    return;
  p = std::clamp(p, 0, std::max(_SliderTravel(s), 0));
  if (p == s->LastSliderPosition && !force)
    return;
  YpImage *work = _BarBackground(w, true);
  // Getting the trough itself back means no work image could be had. Drawing on would put the
  // slider permanently into the kept trough.
  if (!work || work == s->TroughImage)
    return;
  if (s->ScaleType & XYSCALE_THERMOMETER)
    _FillUnderSlider(w, work, 0, 0, p);
  // Must precede the composite, which derives its place in the bar image from SliderX and SliderY
  // by taking off the bar's origin.
  _PlaceSlider(s, p);
  YpImage_Composite(slider, work, work, 0, 0, s->SliderX - s->BarX, s->SliderY - s->BarY,
                    slider->Width, slider->Height, YpBLEND_OVER, YpALPHA_BG);
  _PutBar(w, work, 0, 0, s->BarX, s->BarY, (int32_t)work->Width, (int32_t)work->Height);
  s->LastSliderPosition = p;
}

// Inside the trough's length, across the thicker of trough (its inner
// part) and slider; a scale without a slider has the trough alone.
bool _InTrough(XyScalePart *s, int32_t x, int32_t y)
{
  const int32_t ST = s->ScaleShadowThickness;
  const bool vertical = _XyScale_Vertical(s);
  const int32_t along = vertical ? y : x, across = vertical ? x : y;
  const int32_t start = vertical ? s->BarY : s->BarX;
  const int32_t bar = vertical ? s->BarX : s->BarY;
  // A slider wider than the trough overhangs it, and a press level with the overhang should still
  // count. Its width and offset then replace those of the trough's inner part.
  const bool sliderThicker =
      s->ScaleType & XYSCALE_SLIDER && s->SliderWidthInPixels > s->ScaleWidthInPixels;
  const int32_t acrossStart = sliderThicker ? bar + s->SliderOffset : bar + s->TroughOffset + ST;
  const int32_t acrossLength =
      sliderThicker ? s->SliderWidthInPixels : s->ScaleWidthInPixels - 2 * ST;
  return along >= start + ST && along < start + s->Length - ST && across >= acrossStart &&
         across < acrossStart + acrossLength;
}

// Tests against the place _PlaceSlider last stored, so the answer follows the slider as drawn and
// not the value. Right and bottom edges are exclusive.
bool _OnSlider(XyScalePart *s, int32_t x, int32_t y)
{
  if (!_Slider(s) || !(s->ScaleType & XYSCALE_SLIDER))
    return false;
  const bool vertical = _XyScale_Vertical(s);
  const int32_t w = vertical ? s->SliderWidthInPixels : s->SliderLengthInPixels;
  const int32_t h = vertical ? s->SliderLengthInPixels : s->SliderWidthInPixels;
  return x >= s->SliderX && x < s->SliderX + w && y >= s->SliderY && y < s->SliderY + h;
}

// Server time for grabbing and ungrabbing, in milliseconds; the event's finer time is divided by
// 1000. Without an event the last processed timestamp stands in.
uint64_t _Time(XyWidget *w, XyEvent *event)
{
  return event ? (uint64_t)event->Button.Time / 1000 : Xy_LastTimestampProcessed_ms(w->Display);
}

// The grab keeps motion and release coming while the pointer is outside the widget. The drag kind
// stored here tells _Motion how to turn the pointer into a position, and the release in
// _XyScale_Action ends both.
void _Grab(XyWidget *w, XyEvent *event, uint8_t drag)
{
  // Button press and release, enter and leave, motion with button 1 or 2.
  XyX_GrabPointer(w, 1, 0x33C, 1, 1, 0, 0, _Time(w, event));
  _XyScale_Part(w)->Drag = drag;
}

// The pointer's distance from the bar's value origin (the minimum's end).
int32_t _FromOrigin(XyScalePart *s, int32_t x, int32_t y)
{
  // Grows towards the maximum in either orientation. Vertically, BarY 10, length 200 and shadow 2
  // make y 208 the distance 0 and y 108 the distance 100. Nothing is clamped, so a pointer beyond
  // the bar gives a negative or too large result.
  const int32_t ST = s->ScaleShadowThickness;
  return _XyScale_Vertical(s) ? s->BarY + s->Length - ST - y : x - (s->BarX + ST);
}

// The slider position that centres it under the pointer.
int32_t _JumpPosition(XyScalePart *s, int32_t x, int32_t y)
{
  // With a slider of 30 and a travel of 166, a pointer at distance 100 gives 85, and one at 190 is
  // held at 165.
  const int32_t p = _FromOrigin(s, x, y) - s->SliderLengthInPixels / 2;
  return std::clamp(p, 0, std::max(_SliderTravel(s) - 1, 0));
}

// Button 1 on the slider starts a drag, and beside it in the trough makes one step without a grab.
// Button 2 brings the slider to the pointer. A plain thermometer takes the value under the pointer
// and goes on dragging. The text timeout is removed before the editable check, so a press ends it
// on a read-only scale as well.
void _Press(XyWidget *w, XyEvent *event)
{
  XyScalePart *s = _XyScale_Part(w);
  _XyScale_RemoveTextTimeOut(w);
  if (!s->CreateScale || !s->Editable)
    return;
  const int32_t x = event->Button.X, y = event->Button.Y;
  const bool vertical = _XyScale_Vertical(s);
  if (s->ScaleType & XYSCALE_SLIDER) {
    if (event->Button.Button == 1) {
      if (_OnSlider(s, x, y)) {
        // Distance from the slider's edge on the minimum's side to the pointer. _Motion subtracts
        // it, so the slider doesn't jump when taken off centre: slider at x 42, press at 50 stores
        // 8, and moving to 60 shifts the slider by 10.
        s->GrabOffset = vertical ? s->SliderY + s->SliderLengthInPixels - y : x - s->SliderX;
        _Grab(w, event, XYSCALE_DRAG);
      } else if (_InTrough(s, x, y)) {
        // Which side of the slider was hit gives the step its direction; on a vertical bar a
        // smaller y lies towards the maximum.
        const bool after = vertical ? y < s->SliderY : x >= s->SliderX + s->SliderLengthInPixels;
        _XyScale_DragStep(w, _SliderTravel(s), 0, after ? 1 : -1, true);
      }
    } else if (event->Button.Button == 2) {
      const int32_t p = _JumpPosition(s, x, y);
      _SliderRepaint(w, p, false);
      _XyScale_DragStep(w, _SliderTravel(s), p, 0, false);
      if (_InTrough(s, x, y))
        _Grab(w, event, XYSCALE_JUMP_DRAG);
    }
  } else if (s->ScaleType == XYSCALE_THERMOMETER && _InTrough(s, x, y)) {
    _XyScale_DragStep(w, _Inner(s), _FromOrigin(s, x, y), 0, true);
    _Grab(w, event, XYSCALE_DRAG);
  }
}

// Without a drag, motion only updates the hover highlight. During one it is turned into a slider
// position or thermometer distance, and the highlight is left alone until the release.
void _Motion(XyWidget *w, int32_t x, int32_t y)
{
  XyScalePart *s = _XyScale_Part(w);
  if (s->Drag == XYSCALE_NO_DRAG) {
    _XyScale_Locate(w, x, y);
    return;
  }
  if (s->ScaleType & XYSCALE_SLIDER) {
    int32_t p;
    if (s->Drag == XYSCALE_JUMP_DRAG) {
      p = _JumpPosition(s, x, y);
    } else {
      // Only the lower end is bounded here. _SliderRepaint clamps the upper end for the picture,
      // while the step below receives p as it is.
      p = std::max(_FromOrigin(s, x, y) - s->GrabOffset, 0);
    }
    // The slider is painted at the pointer's pixel first, and the step then gets the same p with
    // its last argument false. Calls that haven't painted the slider themselves pass true.
    _SliderRepaint(w, p, false);
    _XyScale_DragStep(w, _SliderTravel(s), p, 0, false);
  } else {
    const int32_t p = std::clamp(_FromOrigin(s, x, y), 0, std::max(_Inner(s) - 1, 0));
    _XyScale_DragStep(w, _Inner(s), p, 0, true);
  }
}

} // namespace

// Gives back the images the scale built for itself. SliderImage is not among them. The next
// _XyScale_Draw finds the pointers empty and builds again what the scale type needs.
void _XyScale_ReleaseImages(XyScalePart *s)
{
  _XyReleaseHeld(&s->TroughImage);
  _XyReleaseHeld(&s->WorkImage);
  _XyReleaseHeld(&s->BarBase);
  _XyReleaseHeld(&s->SliderPicture);
  _XyReleaseHeld(&s->ThermoImage);
}

// Converts the value into a thermometer extent and a slider position, each with its own travel. A
// scale of 0 to 100 at 25 with a slider travel of 166 gives 41, the fraction cut off. With a list,
// the index takes the value's part: entry 2 of 5 gives 2 * 166 / 4 = 83. The arguments are read as
// well as written, so the caller must set them beforehand.
void _XyScale_ValueToPixels(XyWidget *w, int32_t *extent, int32_t *position)
{
  XyScalePart *s = _XyScale_Part(w);
  const int64_t thermoTravel = _ThermoTravel(s), sliderTravel = _SliderTravel(s);
  int64_t e = *extent, p = *position;
  if (_XyScale_HasList(s)) {
    const int64_t n = s->ValueCount;
    // A single entry would make the divisor n - 1 zero.
    if (n == 1) {
      e = p = 0;
    } else {
      const int64_t i = std::clamp<int64_t>(s->ValueIndex, 0, n - 1);
      e = i * thermoTravel / (n - 1);
      p = i * sliderTravel / (n - 1);
    }
  } else {
    _XyScale_WithKind(s->ValueType, [&](auto zero) {
      using T = decltype(zero);
      const T smin = _XyScale_Slot<T>(s->ScaleMinimum), smax = _XyScale_Slot<T>(s->ScaleMaximum);
      // Equal ends would divide by zero. The second test catches a NaN end, which is neither
      // smaller nor larger than the other.
      if (smin == smax || !(smin < smax || smin > smax)) {
        e = p = 0;
        return;
      }
      // The ends may be reversed. Clamping needs them in order, but the share is still measured
      // from smin: from 100 down to 0 the value 25 gives -75 / -100, so 124 of 166 pixels.
      const T lo = std::min(smin, smax), hi = std::max(smin, smax);
      T v = _XyScale_Slot<T>(s->Value);
      if constexpr (std::is_integral_v<T>) {
        v = std::clamp(v, lo, hi);
        // Wider than the kind: a wide range overflows its products and differences.
        const __int128 offset = (__int128)v - smin, range = (__int128)smax - smin;
        e = (int64_t)(offset * thermoTravel / range);
        p = (int64_t)(offset * sliderTravel / range);
      } else {
        // NaN is the one value unequal to itself. It is drawn at the minimum, as clamping would
        // let it through.
        if (v != v)
          v = smin;
        v = std::clamp(v, lo, hi);
        // Pixels of a finite share only: an overflowing range gives 0.
        auto pixels = [&](int64_t travel) {
          const double q = (double)((v - smin) * (T)travel / (smax - smin));
          return std::isfinite(q) ? (int64_t)std::clamp(q, -1e9, 1e9) : 0;
        };
        e = pixels(thermoTravel);
        p = pixels(sliderTravel);
      }
    });
  }
  *extent = (int32_t)std::clamp<int64_t>(e, 0, std::max<int64_t>(thermoTravel, 0));
  *position = (int32_t)std::clamp<int64_t>(p, 0, std::max<int64_t>(sliderTravel, 0));
}

// Paints the bar's fixed background: shadow, fill, outline, and then groove, thermometer frame and
// ruler as the settings ask. The image is as long as the bar and as wide as CrossSize, with the
// trough at TroughOffset inside it. Without force, an image of the right size is kept, so a change
// of colour, value range or ruler shows only when the caller forces it.
void _XyScale_BuildTrough(XyWidget *w, bool force)
{
  XyScalePart *s = _XyScale_Part(w);
  const bool vertical = _XyScale_Vertical(s);
  const int32_t L = s->Length, C = s->CrossSize;
  if (L < 1 || C < 1) {
    _XyReleaseHeld(&s->TroughImage);
    return;
  }
  const int32_t iw = vertical ? C : L, ih = vertical ? L : C;
  if (s->TroughImage && s->TroughImage->Width == iw && s->TroughImage->Height == ih && !force)
    return;
  // The trough is drawn anew: what was composed from it goes.
  _XyReleaseHeld(&s->BarBase);
  YpImage *image = _Sized(&s->TroughImage, iw, ih);
  if (!image)
    return;
  const int32_t ST = s->ScaleShadowThickness, I = s->ThermoInset;
  const YcRGBAiColor H = _Base(w);
  const YcRGBAiColor fill =
      _XyScale_ColorGiven(&s->TroughColor) ? XyColor_GetRGBAi(&s->TroughColor) : _XyButton_Gained(H, XyTroughColorFactor);
  const int32_t R = s->ScaleCornerRadius;
  const int32_t rx = vertical ? s->TroughOffset : 0, ry = vertical ? 0 : s->TroughOffset;
  const int32_t rw = vertical ? s->ScaleWidthInPixels : L, rh = vertical ? L : s->ScaleWidthInPixels;
  // Rounded corners and a trough narrower than the image leave pixels that the drawing below
  // doesn't cover, and a reused image would show its old ones there.
  if (R > 0 || s->TroughOffset != 0) {
    if (_Transparent(w, H))
      YpImage_Clear(image, image, &Xy_TransparentRGBAiColor, 15);
    else
      YpImage_Clear(image, image, &H, 15);
  }
  const int16_t r = (int16_t)std::max(R, 0);
  XyImage_DrawShadows(image, rx, ry, rw, rh, 0, nullptr, r, nullptr, r, nullptr, r, nullptr, r,
                      nullptr, 1, ST, XYSHADOW_SUNKEN, 0, &H, &H, 1, 8, 4, 0);
  const int32_t ix = rx + ST, iy = ry + ST, iw2 = rw - 2 * ST, ih2 = rh - 2 * ST;
  if (iw2 > 0 && ih2 > 0) {
    if (w->BackgroundGradient) {
      float top[4], bottom[4];
      _ToFloat(_XyButton_Gained(H, XyTopShadow2Factor), top);
      _ToFloat(_XyButton_Gained(H, XyBottomShadow2Factor), bottom);
      YpImage_FillGradientRectangleRGBAf(image, vertical ? YpGRADIENT_X : YpGRADIENT_Y, ix, iy,
                                         iw2, ih2, top, bottom);
    } else {
      float inside[4], outside[4];
      _ToFloat(fill, inside);
      // The rounded fill gets its inside colour multiplied by alpha, so a channel of 0.5 at alpha
      // 0.5 is passed as 0.25.
      for (int i = 0; i < 3; i++)
        inside[i] *= inside[3];
      _ToFloat(H, outside);
      YpImage_FillRectangleRoundedRGBAf(image, ix, iy, iw2, ih2, YpCORNER_PAINT_INSIDE, 2, 2, 2, 2,
                                        inside, outside, 2, 1);
    }
    float grey[4];
    _ToFloat(_DarkGrey, grey);
    // The thermometer frame, on every trough: a dark rounded outline just
    // inside the shadow.
    const int16_t fr = (int16_t)std::max(R - ST - 1, 0);
    YpImage_DrawRectangleRoundedRGBAf32(image, ix, iy, iw2, ih2, fr, fr, fr, fr, 1, grey, 0, 0);
  }
  // The length check keeps at least one pixel for the dark core. The sunken frame is 4 across and
  // the core fills the 2 inside it: length 200 with shadow 2 puts the frame at 7 with 186 pixels
  // and the core at 8 with 184.
  if (s->ScaleGroove && L - 2 * ST - 12 > 0) {
    const int32_t middle = (vertical ? rx : ry) + s->ScaleWidthInPixels / 2;
    const int32_t a0 = ST + 5, n0 = L - 2 * ST - 10;
    if (vertical)
      XyImage_DrawShadows(image, middle - 2, a0, 4, n0, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                          nullptr, 0, nullptr, 0, 1, XYSHADOW_SUNKEN, 0, &fill, &fill, 1, 8, 4, 0);
    else
      XyImage_DrawShadows(image, a0, middle - 2, n0, 4, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                          nullptr, 0, nullptr, 0, 1, XYSHADOW_SUNKEN, 0, &fill, &fill, 1, 8, 4, 0);
    const int32_t n1 = L - 2 * ST - 12;
    if (vertical)
      YpImage_FillRectangleRGBAi(image, middle - 1, ST + 6, 2, n1, _DarkGrey);
    else
      YpImage_FillRectangleRGBAi(image, ST + 6, middle - 1, n1, 2, _DarkGrey);
  }
  // The raised frame lies one pixel outside the thermometer area, so pasting the thermometer
  // doesn't cover it.
  if (s->ScaleType == XYSCALE_THERMOMETER) {
    const int32_t t = ST + I;
    XyImage_DrawShadows(image, rx + t - 1, ry + t - 1, rw - 2 * t + 2, rh - 2 * t + 2, 0, nullptr,
                        0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1, XYSHADOW_RAISED, 0,
                        &fill, &fill, 1, 8, 4, 0);
  }
  if (s->RulerMode && s->CreateScale)
    _Ruler(w, image, ry);
}

// Paints the scale's own slider, in the active colour while the pointer is over it. Passing true
// keeps a picture that already has the right size; passing false repaints it, which a change of
// hover or colour needs.
void _XyScale_BuildSlider(XyWidget *w, bool force)
{
  XyScalePart *s = _XyScale_Part(w);
  if (s->SliderImageGiven)
    return;
  // Taken from the wanted length each time, so a slider shortened by a small bar gets its length
  // back when the bar grows.
  s->SliderLengthInPixels = std::min(s->CreationSliderLength, _Inner(s));
  const int32_t SL = s->SliderLengthInPixels, SW = s->SliderWidthInPixels;
  const int32_t b = s->SliderBorderWidth;
  const bool vertical = _XyScale_Vertical(s);
  const int32_t iw = vertical ? SW : SL, ih = vertical ? SL : SW;
  // Too small for a border and a readable face. With the picture released _Slider returns null, so
  // the slider is neither drawn nor hit.
  if (2 * b + 10 >= iw || 2 * b + 10 >= ih) {
    _XyReleaseHeld(&s->SliderPicture);
    return;
  }
  const bool sized = s->SliderPicture && s->SliderPicture->Width == iw &&
                     s->SliderPicture->Height == ih;
  if (sized && force)
    return;
  YpImage *image = _Sized(&s->SliderPicture, iw, ih);
  if (!image)
    return;
  const bool hover = s->Hover == XYSCALE_OVER_SLIDER;
  const YcRGBAiColor face = XyColor_GetRGBAi(hover ? &s->SliderActiveColor : &s->SliderColor);
  const YcRGBAiColor top2 = _XyButton_Gained(face, XyTopShadow2Factor);
  const YcRGBAiColor bottom = _XyButton_Gained(face, XyBottomShadowFactor);
  const YcRGBAiColor bottom2 = _XyButton_Gained(face, XyBottomShadow2Factor);
  const YcRGBAiColor behind = _Background(w);
  // The area around the rounded button keeps this colour, so it has to match what lies behind the
  // slider.
  YpImage_Clear(image, image, &behind, 15);
  const int16_t radius = s->RulerMode ? 0 : 3;
  XyImage_DrawButton(image, w->BackgroundGradient ? XYSTYLE_GRADIENT : XYSTYLE_PLAIN,
                     vertical ? XYORIENTATION_V : XYORIENTATION_H, b, b, iw - 2 * b, 1.0f,
                     w->BackgroundGradientContrast, ih - 2 * b, 0, nullptr, 1, radius, radius,
                     radius, radius, &face, &behind, 0);
  // The grip is made of grooves, each a dark line followed by a light one. A length of 30 gives m
  // 15 and dark lines at 11, 14 and 17 with light ones at 12, 15 and 18. Ruler mode keeps just the
  // middle pair, as a mark to read against the ticks.
  const int32_t m = SL / 2, from = b + 1, span = SW - 2 * b - 2;
  const uint32_t dark = Yc_RGBAiToRGBAp8(hover ? &bottom2 : &bottom);
  const uint32_t light = Yc_RGBAiToRGBAp8(&top2);
  auto line = [&](int32_t at, uint32_t color) {
    if (at < 0 || at >= SL || span < 1)
      return;
    // Counted from the bottom on a vertical slider, like the positions themselves.
    if (vertical)
      Yp_DrawHLineRGBAp8(image, from, SL - 1 - at, span, color);
    else
      Yp_DrawVLineRGBAp8(image, at, from, span, color);
  };
  line(m - 1, dark);
  line(m, light);
  if (!s->RulerMode) {
    line(m - 4, dark), line(m + 2, dark);
    line(m - 3, light), line(m + 3, light);
  }
  if (b > 0)
    Yp_DrawRectangleRGBAi(image, &bottom2, 0, 0, iw, ih, 1);
}

// Builds the thermometer at full length once; _PasteThermo then shows as much of it as the value
// asks for. Horizontal bars are made from the theme's left, middle and right images, vertical ones
// are painted from ThermoColor.
void _XyScale_BuildThermo(XyWidget *w)
{
  XyScalePart *s = _XyScale_Part(w);
  const int32_t t = s->ScaleShadowThickness + s->ThermoInset;
  const int32_t length = s->Length - 2 * t, across = s->ScaleWidthInPixels - 2 * t;
  const bool vertical = _XyScale_Vertical(s);
  if (length < 1 || across < 1) {
    _XyReleaseHeld(&s->ThermoImage);
    return;
  }
  YpImage *image = _Sized(&s->ThermoImage, vertical ? across : length, vertical ? length : across);
  if (!image)
    return;
  YpImage_Clear(image, image, &Xy_TransparentRGBAiColor, 15);
  // With a list of ranges the picture is left fully transparent.
  if (s->RangeCount >= 1 && s->RangeList)
    return;
  if (!vertical) {
    Xy_BuildHImageFromTheme(&s->ThemeTile, image, length, across, &Image_XyProgressBarHLeft,
                            &Image_XyProgressBarHMiddle, &Image_XyProgressBarHRight);
    return;
  }
  const YcRGBAiColor thermo = XyColor_GetRGBAi(&s->ThermoColor);
  const int32_t T = s->ThermoShadowThickness;
  XyImage_DrawShadows(image, 0, 0, across, length, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                      0, nullptr, 0, T, XYSHADOW_RAISED, 0, &thermo, &thermo, 1, 8, 4, 0);
  if (across - 2 * T < 1 || length - 2 * T < 1)
    return;
  if (w->BackgroundGradient) {
    float a[4], b[4];
    _ToFloat(_XyButton_Gained(thermo, XyTopShadow2Factor), a);
    _ToFloat(_XyButton_Gained(thermo, XyBottomShadow2Factor), b);
    YpImage_FillGradientRectangleRGBAf(image, YpGRADIENT_X, T, T, across - 2 * T, length - 2 * T,
                                       a, b);
  } else {
    YpImage_FillRectangleRGBAi(image, T, T, across - 2 * T, length - 2 * T, thermo);
  }
}

// Brings the kept images up to date before composing, because _Compose only reads them. Each is
// rebuilt only if missing or of another size, so an ordinary redraw reuses all of them.
YpImage *_XyScale_Draw(XyWidget *w, YpImage *image)
{
  XyScalePart *s = _XyScale_Part(w);
  if (_XyScale_HasBar(s) && s->Length > 0 && s->CrossSize > 0) {
    _XyScale_BuildTrough(w, false);
    const int32_t t = s->ScaleShadowThickness + s->ThermoInset;
    const int32_t tl = s->Length - 2 * t;
    // Only the length along the bar is compared. A change of colour or thickness goes unnoticed
    // here and needs its own call of _XyScale_BuildThermo.
    if (s->ScaleType & XYSCALE_THERMOMETER &&
        (!s->ThermoImage ||
         (int32_t)(_XyScale_Vertical(s) ? s->ThermoImage->Height : s->ThermoImage->Width) != tl))
      _XyScale_BuildThermo(w);
    if (s->ScaleType & XYSCALE_SLIDER && !s->SliderImageGiven)
      _XyScale_BuildSlider(w, true);
  }
  YpImage *picture = _Compose(w, image, 15);
  w->RedrawCounter++;
  return picture;
}

// Shows a changed value by repainting the bar alone. A plain thermometer is pasted afresh over the
// trough and the slider goes through _SliderRepaint; each is skipped while its pixel is unchanged,
// so small value changes may paint nothing.
void _XyScale_BarUpdate(XyWidget *w, bool force)
{
  XyScalePart *s = _XyScale_Part(w);
  if (!s->CreateScale || !_Drawable(w))
    return;
  int32_t extent = s->LastThermoExtent, position = s->LastSliderPosition;
  _XyScale_ValueToPixels(w, &extent, &position);
  if (s->ScaleWidthInPixels < 1 || s->Length < 1)
    return;
  if (s->ScaleType == XYSCALE_THERMOMETER && s->TroughImage && s->ThermoImage &&
      _ThermoTravel(s) > 0 && extent != s->LastThermoExtent) {
    // The thermometer area from its start to the farther of the two ends.
    YpImage *work = _Sized(&s->WorkImage, (int32_t)s->TroughImage->Width,
                           (int32_t)s->TroughImage->Height);
    if (work) {
      YpImage_Paste(s->TroughImage, work, work, 0, 0, 0, 0, work->Width, work->Height);
      _PasteThermo(w, work, 0, 0, extent);
      const int32_t t = s->ScaleShadowThickness + s->ThermoInset;
      // A shrinking thermometer must also get its trough back: going from 80 to 50 puts 80 pixels
      // on the screen, the last 30 of them bare trough.
      const int32_t reach = std::max(extent, s->LastThermoExtent);
      const int32_t across = s->ScaleWidthInPixels - 2 * t;
      if (_XyScale_Vertical(s)) {
        const int32_t y = s->Length - t - reach;
        _PutBar(w, work, s->TroughOffset + t, y, s->BarX + s->TroughOffset + t, s->BarY + y,
                across, reach);
      } else {
        _PutBar(w, work, t, s->TroughOffset + t, s->BarX + t, s->BarY + s->TroughOffset + t, reach,
                across);
      }
    }
    s->LastThermoExtent = extent;
  }
  // A slider as long as the inner bar can't move, so there is nothing to update unless the caller
  // forces it.
  if (force || (s->ScaleType & XYSCALE_SLIDER && s->SliderLengthInPixels < _Inner(s) &&
                position != s->LastSliderPosition))
    _SliderRepaint(w, position, force);
}

// Switches the highlight when the pointer enters or leaves the slider. Other movements return
// early, which keeps plain motion cheap.
void _XyScale_Locate(XyWidget *w, int32_t x, int32_t y)
{
  XyScalePart *s = _XyScale_Part(w);
  const bool slider = _OnSlider(s, x, y);
  const uint8_t before = s->Hover;
  if (slider && s->Hover != XYSCALE_OVER_SLIDER)
    s->Hover = XYSCALE_OVER_SLIDER;
  else if (!slider && s->Hover == XYSCALE_OVER_SLIDER)
    s->Hover = _InTrough(s, x, y) ? XYSCALE_OVER_TROUGH : XYSCALE_OUTSIDE;
  if (s->Hover == before || (before != XYSCALE_OVER_SLIDER && s->Hover != XYSCALE_OVER_SLIDER))
    return;
  // Done even without a window: _XyScale_Draw keeps a slider of the right size, so the next draw
  // would otherwise still show the old highlight.
  _XyScale_BuildSlider(w, false);
  if (!w->WindowRecord)
    return;
  YpImage *cached = w->CachedImage;
  // Asks for the slider part alone, so its position stays as last drawn. With a cached image the
  // picture is composed in place and needs no further care.
  YpImage *picture = _Compose(w, cached, 4);
  if (!picture)
    return;
  _XyX_WidgetDrawFromImage(w, picture);
  if (picture != cached) {
    // A newly made picture is counted before it is handed on: the cache takes over that count, or
    // the delete gives it up at once.
    picture->Header.RefCnt++;
    if (w->RedrawPolicy == XyRedrawCACHE_ALL && !w->CachedImage)
      w->CachedImage = picture;
    else
      _Y_Delete(&picture->Header);
  }
}

// Finds the hover state when no pointer event is at hand. The query is made against the parent,
// where child names the window under the pointer; the widget's own origin is then taken off, so
// 120 in the parent with X at 100 is 20 here. Any failure counts as outside, without a repaint.
void _XyScale_LocateFromServer(XyWidget *w)
{
  XyScalePart *s = _XyScale_Part(w);
  int32_t x, y;
  unsigned long child = 0;
  XyWidget *parent = w->Parent;
  if (w->WindowRecord && w->WindowRecord->Window && parent &&
      _XyX_QueryPointer(w->Display, XyX_Window(parent), &x, &y, &child) &&
      child == w->WindowRecord->Window)
    _XyScale_Locate(w, x - w->X, y - w->Y);
  else
    s->Hover = XYSCALE_OUTSIDE;
}

// Entry point for pointer events. Press, motion and release form one sequence through s->Drag: the
// press may set it, motion acts on it and the release clears it.
void _XyScale_Action(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  if (!event || !_XyScale_Is(w))
    return;
  XyScalePart *s = _XyScale_Part(w);
  switch (event->Type) {
  case 4: // ButtonPress
    _Press(w, event);
    break;
  case 5: // ButtonRelease
    _XyScale_RemoveTextTimeOut(w);
    if (s->Drag != XYSCALE_NO_DRAG) {
      Xy_UngrabPointer(w, _Time(w, event));
      s->Drag = XYSCALE_NO_DRAG;
    }
    // After the drag is cleared, the highlight catches up with wherever the pointer ended.
    _XyScale_Locate(w, event->Button.X, event->Button.Y);
    break;
  case 6: { // MotionNotify
    const uint32_t n = std::max<uint32_t>(event->Motion.HistoryCount, 1);
    // Several moves may arrive in one event, and the last stored one is used: a count of 3 reads
    // entry 2. A count of 0 reads entry 0, and a count beyond the array is held to its final slot.
    const XyMotionEntry &at = event->Motion.History[std::min<uint32_t>(n, XYEVENT_MOTION_HISTORY) - 1];
    _Motion(w, at.X, at.Y);
    break;
  }
  case 7: // EnterNotify
    // While dragging, the pointer may cross the widget's edge freely without the slider losing its
    // highlight.
    if (s->Drag == XYSCALE_NO_DRAG)
      _XyScale_Locate(w, event->Crossing.X, event->Crossing.Y);
    _XyToolTip_Start(w);
    break;
  case 8: // LeaveNotify
    if (s->Drag == XYSCALE_NO_DRAG)
      _XyScale_Locate(w, event->Crossing.X, event->Crossing.Y);
    XyToolTipPopdown(w);
    break;
  default:
    break;
  }
}
