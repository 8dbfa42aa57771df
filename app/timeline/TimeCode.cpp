// The time panel's time code: hours, minutes, seconds and frames of the
// current frame, shown as eight digits in a sunken display. The pictures
// are made once for every panel; between full redraws a refresh copies only
// the eight digits onto the display's backing pixmap and shows it.
#include "TimePanelPrivate.h"

#include <math.h>

#include <algorithm>

#include "../shell/WidgetArgs.h"
#include "xy/Color.h"
#include "xy/Display.h"
#include "xy/Draw.h"
#include "xy/DrawingArea.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Separator.h"
#include "xy/ToggleButton.h"
#include "yimage/Compositing.h"
#include "yimage/Crop.h"
#include "yimage/Image.h"
#include "yimage/Scale.h"

namespace {

// The shared pictures: digits "0" to "9", the colon and the background;
// the digit size comes from "0", the colon width c from the colon.
YpImage *_Digits[10], *_Colon, *_Background;
int32_t _DigitWidth, _DigitHeight, _ColonWidth;

int32_t _DisplayWidth() { return 3 * _ColonWidth + 140; }
constexpr int32_t _DisplayHeight = 28, _Top = 2;

// The x of digit i (0 to 7) of HH:MM:SS:FF.
int32_t _DigitX(int i) { return 6 + i * _DigitWidth + i / 2 * _ColonWidth; }

bool _PicturesNew()
{
  for (int d = 0; d < 10; d++)
    if (!_Digits[d] && !(_Digits[d] = _YtTimePanel_PictureHeld(&YtTimeCode_DigitPictures[d])))
      return false;
  if (!_Colon && !(_Colon = _YtTimePanel_PictureHeld(&YtTimeCode_ColonPicture)))
    return false;
  _DigitWidth = (int32_t)_Digits[0]->Width;
  _DigitHeight = (int32_t)_Digits[0]->Height;
  _ColonWidth = (int32_t)_Colon->Width;
  if (!_Background) {
    // The blank scaled to the whole display, less the 2-pixel frame.
    YpImage *blank = YpImage_FromCImage(&YtTimeCode_BlankPicture);
    YpImage *scaled = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
    YpImage *cropped = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
    if (blank && scaled && cropped &&
        YpImage_Scale(blank, scaled, _DisplayWidth(), _DisplayHeight, 6, 1, 0.7, nullptr,
                      nullptr) == 1 &&
        YpImage_Crop(scaled, cropped, -2, -2, -2, -2, YpPIXEL_NONE, 0, 0, nullptr) == 0) {
      _Background = cropped;
      _Background->Header.RefCnt++;
      cropped = nullptr;
    }
    for (YpImage *image : {blank, scaled, cropped})
      if (image)
        _Y_Delete(&image->Header);
  }
  return _Background != nullptr;
}

// The eight digits of the panel's time code.
void _DigitsOf(const YtTimePanel *panel, int digits[8])
{
  YtTimeCode code = {panel->TimeCodeHours, panel->TimeCodeMinutes, panel->TimeCodeSeconds,
                     panel->TimeCodeFrames};
  char text[9];
  YtTimeCode_Digits(&code, text);
  for (int i = 0; i < 8; i++)
    digits[i] = text[i] - '0';
}

// The display's RedrawCallback: background, sunken frame, digits and
// colons into the widget's image.
void _CB_Redraw(XyWidget *w, void *closure, void *)
{
  YpImage *image = w->CachedImage;
  if (!image || !_Background)
    return;
  YpImage_Paste(_Background, image, image, 0, 0, 2, 2, _Background->Width, _Background->Height);
  const YcRGBAiColor own = Xy_BackgroundRGBAiColor;
  YcRGBAiColor dark = own;
  for (int32_t *c : {&dark.R, &dark.G, &dark.B})
    *c = std::clamp((int32_t)lroundf((float)*c * XyBottomShadowFactor), 0, 65535);
  XyImage_DrawShadows(image, 0, 0, _DisplayWidth(), _DisplayHeight, 0, nullptr, 0, nullptr, 0,
                      nullptr, 0, nullptr, 0, nullptr, 1, 2, XYSHADOW_SUNKEN, 0, &own, &dark, 2,
                      8, 4, 0);
  int digits[8] = {};
  if (YtTimePanel *panel = _YtTimePanel_Live(closure))
    _DigitsOf(panel, digits);
  for (int i = 0; i < 8; i++)
    YpImage_Paste(_Digits[digits[i]], image, image, 0, 0, _DigitX(i), _Top, _DigitWidth,
                  _DigitHeight);
  for (int i = 1; i < 4; i++)
    YpImage_Paste(_Colon, image, image, 0, 0, _DigitX(2 * i) - _ColonWidth, _Top, _ColonWidth,
                  _DigitHeight);
}

void _CB_DisplayDestroyed(XyWidget *, void *closure, void *)
{
  if (YtTimePanel *panel = _YtTimePanel_Live(closure)) {
    panel->TimeCodeDisplay = nullptr;
    panel->RelativeToggle = nullptr;
  }
}

void _CB_Relative(XyWidget *, void *closure, void *callData)
{
  if (YtTimePanel *panel = _YtTimePanel_Live(closure)) {
    panel->TimeCodeRelative = _StateOf(callData);
    _YtTimePanel_RefreshTimeCode(panel);
  }
}

} // namespace

YpImage *_YtTimePanel_PictureHeld(const YpCImage *picture)
{
  YpImage *image = YpImage_FromCImage(picture);
  if (image)
    image->Header.RefCnt++;
  return image;
}

void _YtTimePanel_PictureRelease(YpImage *&image)
{
  if (image) {
    _Y_Delete(&image->Header);
    image = nullptr;
  }
}

YtTimeCode YtTimeCode_FromFrame(double frame, double fps)
{
  fps = _YtTimePanel_Fps(fps);
  YtTimeCode code = {};
  // Below 0 (and what no clock shows) counts as 0.
  const double x = std::isfinite(frame) ? std::max(trunc(frame), 0.0) : 0.0;
  const double total = std::min(trunc(x / fps), 9.0e18);
  const int64_t seconds = (int64_t)total;
  code.Hours = (int64_t)(x / fps / 3600 < 9.0e18 ? x / fps / 3600 : 9.0e18);
  const int64_t rest = seconds - 3600 * code.Hours;
  code.Minutes = (uint8_t)std::clamp<int64_t>(rest / 60, 0, 59);
  code.Seconds = (uint8_t)std::clamp<int64_t>(rest % 60, 0, 59);
  code.Frames = (uint8_t)std::clamp(trunc(x - total * fps), 0.0, 255.0);
  return code;
}

void YtTimeCode_Digits(const YtTimeCode *code, char *text)
{
  if (!text)
    return;
  const int64_t values[4] = {code ? std::clamp<int64_t>(code->Hours, 0, 99) : 0,
                             code ? code->Minutes : 0, code ? code->Seconds : 0,
                             code ? std::min<int64_t>(code->Frames, 99) : 0};
  for (int i = 0; i < 4; i++) {
    const int64_t v = std::clamp<int64_t>(values[i], 0, 99);
    text[2 * i] = (char)('0' + v / 10);
    text[2 * i + 1] = (char)('0' + v % 10);
  }
  text[8] = 0;
}

void _YtTimePanel_RefreshTimeCode(YtTimePanel *panel)
{
  double x = trunc(panel->Frame);
  if (panel->TimeCodeRelative)
    x -= panel->Start;
  const YtTimeCode code = YtTimeCode_FromFrame(x, panel->Fps);
  panel->TimeCodeHours = code.Hours;
  panel->TimeCodeMinutes = code.Minutes;
  panel->TimeCodeSeconds = code.Seconds;
  panel->TimeCodeFrames = code.Frames;

  XyWidget *w = panel->TimeCodeDisplay;
  XyXWindowRecord *record = w ? w->WindowRecord : nullptr;
  if (!record || !record->Window || !record->Pixmap || !record->GC || !w->Display ||
      !_Digits[0])
    return;
  auto *visual = (XyVisual *)w->Display->CurrentVisual;
  if (!visual)
    return;
  int digits[8];
  _DigitsOf(panel, digits);
  for (int i = 0; i < 8; i++)
    YpImage_PasteToXDrawable(_Digits[digits[i]], visual, record->GC, record->Pixmap, nullptr, 0,
                             0, _DigitX(i), _Top, _DigitWidth, _DigitHeight);
  _XyX_ShowCachePixmap(w, 0);
}

XyWidget *YtTimePanel_CreateTimeCodeDisplay(YtTimePanel *panel, XyWidget *parent)
{
  if (!panel || !parent || !_PicturesNew())
    return nullptr;
  XyWidget *into = parent, *placed = parent;
  if (parent == panel->ExtPanel) {
    _NewWidget("Sep1W", XySeparatorWidget_class, parent,
               {{XyN(ShadowThickness), 2},
                {XyN(BackgroundColorPtr), _W(&XyMenu_BackgroundRGBAiColor)},
                {XyN(Orientation), 2},
                {XyN(ResizableX), 0}});
    _NewWidget("Time-code", XyLabelWidget_class, parent, {{XyN(LabelAlignmentX), 1}});
    panel->RelativeToggle = _NewWidget(
        "Relative", XyToggleButton_class, parent,
        {{XyN(SpacingLeft), 6},
         {XyN(GapWidth), 0},
         {XyN(ShadowThickness), 0},
         {XyN(MarginSizeX), 0},
         {XyN(MarginSizeY), 0},
         {XyN(HighlightThickness), 0},
         {XyN(TipString8), _W("Display time code relative to the start frame")},
         {XyN(Set), panel->TimeCodeRelative},
         {XyN(ResizableX), 0},
         {XyN(ResizableY), 0}});
    if (panel->RelativeToggle)
      XyAddCallback(panel->RelativeToggle, XyN(ValueChangedCallback), _CB_Relative, panel);
  } else {
    // Without the toggle the time code counts from frame 0.
    panel->TimeCodeRelative = 0;
    into = placed = _NewWidget("TimeCodeMatrixW", XyMatrixWidget_class, parent,
                               {{XyN(ShadowThickness), 1},
                                {XyN(ShadowType), 15},
                                {XyN(SpacingX), 3},
                                {XyN(MarginSizeX), 2},
                                {XyN(MarginSizeY), 2},
                                {XyN(BackgroundColorPtr), _W(&XyMenu_BackgroundRGBAiColor)},
                                {XyN(ResizableX), 0},
                                {XyN(BackgroundGradient), 1},
                                {XyN(RedrawPolicy), 3}});
    if (!into)
      return nullptr;
    _NewWidget("Time code", XyLabelWidget_class, into,
               {{XyN(SpacingLeft), 2}, {XyN(ResizableX), 0}, {XyN(BackgroundGradient), 1}});
  }
  XyWidget *display = _NewWidget("TimeCodeDisplayW", XyDrawWidget_class, into,
                                 {{XyN(ResizableX), 0},
                                  {XyN(ResizableY), 0},
                                  {XyN(BlendLayersMax), 1},
                                  {XyN(SizeX), (uint64_t)_DisplayWidth()},
                                  {XyN(SizeY), (uint64_t)_DisplayHeight}});
  if (display) {
    XyAddCallback(display, XyN(RedrawCallback), _CB_Redraw, panel);
    XyAddCallback(display, XyN(DestroyCallback), _CB_DisplayDestroyed, panel);
  }
  panel->TimeCodeDisplay = display;
  _YtTimePanel_RefreshTimeCode(panel);
  return placed;
}

void _YtTimePanel_TimeCodeForget(YtTimePanel *panel)
{
  if (XyWidget *display = panel->TimeCodeDisplay) {
    XyRemoveCallback(display, XyN(RedrawCallback), _CB_Redraw, panel);
    XyRemoveCallback(display, XyN(DestroyCallback), _CB_DisplayDestroyed, panel);
    panel->TimeCodeDisplay = nullptr;
  }
}

void _YtTimePanel_TimeCodeImagesFree(void)
{
  for (YpImage *&digit : _Digits)
    _YtTimePanel_PictureRelease(digit);
  _YtTimePanel_PictureRelease(_Colon);
  _YtTimePanel_PictureRelease(_Background);
}
