// The dialogs' start-up and shut-down: the text actions registered, the
// theme colours set, the progress slots emptied and the three icons of the
// message-style dialogs made once from their built-in pictures.
#include <math.h>

#include <algorithm>

#include "ycore/Object.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "xy/Dialog.h"
#include "xy/SharedDialogs.h"
#include "xy/TextField.h"
#include "../Private.h"

namespace {

// A built-in picture: RGBA with 8-bit channels.
struct _DialogIcon {
  int32_t Width, Height, Channels, ComponentType;
  uint8_t *Pixels;
};

uint8_t Image_DialogInfoRGBA8[74 * 56 * 4];
uint8_t Image_DialogQuestionRGBA8[74 * 56 * 4];
uint8_t Image_DialogWarningRGBA8[68 * 56 * 4];

_DialogIcon Image_DialogInfo = {74, 56, 4, YRESTYPE_UINT8, Image_DialogInfoRGBA8};
_DialogIcon Image_DialogQuestion = {74, 56, 4, YRESTYPE_UINT8, Image_DialogQuestionRGBA8};
_DialogIcon Image_DialogWarning = {68, 56, 4, YRESTYPE_UINT8, Image_DialogWarningRGBA8};

struct _RGBA {
  uint8_t R, G, B;
};

// Coverage of the pixel centre by a shape given as a signed distance
// (negative inside), one pixel of soft edge.
float _Cover(float distance)
{
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

void _Blend(_DialogIcon &icon, int x, int y, _RGBA c, float a)
{
  if (a <= 0 || x < 0 || y < 0 || x >= icon.Width || y >= icon.Height)
    return;
  uint8_t *p = icon.Pixels + ((size_t)y * icon.Width + x) * 4;
  const float under = p[3] / 255.0f, out = a + under * (1 - a);
  auto mix = [&](uint8_t from, uint8_t to) {
    return (uint8_t)lroundf(out > 0 ? (to * a + from * under * (1 - a)) / out : 0);
  };
  p[0] = mix(p[0], c.R);
  p[1] = mix(p[1], c.G);
  p[2] = mix(p[2], c.B);
  p[3] = (uint8_t)lroundf(out * 255);
}

template <typename Distance> void _Paint(_DialogIcon &icon, _RGBA c, Distance distance)
{
  for (int y = 0; y < icon.Height; y++)
    for (int x = 0; x < icon.Width; x++)
      _Blend(icon, x, y, c, _Cover(distance((float)x + 0.5f, (float)y + 0.5f)));
}

float _Disc(float x, float y, float cx, float cy, float r)
{
  return hypotf(x - cx, y - cy) - r;
}

float _Box(float x, float y, float x0, float y0, float x1, float y1)
{
  return std::max({x0 - x, x - x1, y0 - y, y - y1});
}

// An upward triangle: apex, base y and half width.
float _Triangle(float x, float y, float cx, float top, float bottom, float half)
{
  const float h = bottom - top;
  const float slope = half / h;
  const float side = (fabsf(x - cx) - (y - top) * slope) / sqrtf(1 + slope * slope);
  return std::max(side, y - bottom);
}

void _Draw()
{
  const _RGBA white = {255, 255, 255}, blue = {40, 96, 200}, green = {40, 150, 70},
              amber = {240, 180, 20}, black = {20, 20, 20};
  // Information: a white "i" on a blue disc.
  _DialogIcon &info = Image_DialogInfo;
  _Paint(info, blue, [](float x, float y) { return _Disc(x, y, 37, 28, 25); });
  _Paint(info, white, [](float x, float y) { return _Disc(x, y, 37, 15, 4); });
  _Paint(info, white, [](float x, float y) { return _Box(x, y, 34, 22, 40, 43); });
  // Question: a white "?" on a green disc.
  _DialogIcon &question = Image_DialogQuestion;
  _Paint(question, green, [](float x, float y) { return _Disc(x, y, 37, 28, 25); });
  _Paint(question, white, [](float x, float y) {
    const float ring = fabsf(_Disc(x, y, 37, 20, 8)) - 3;
    return y > 22 && x < 37 ? 1.0f : ring;
  });
  _Paint(question, white, [](float x, float y) { return _Box(x, y, 34, 26, 40, 34); });
  _Paint(question, white, [](float x, float y) { return _Disc(x, y, 37, 41, 3.5f); });
  // Warning: a black "!" on an amber triangle.
  _DialogIcon &warning = Image_DialogWarning;
  _Paint(warning, amber, [](float x, float y) { return _Triangle(x, y, 34, 3, 53, 31); });
  _Paint(warning, black, [](float x, float y) { return _Box(x, y, 31.5f, 18, 36.5f, 38); });
  _Paint(warning, black, [](float x, float y) { return _Disc(x, y, 34, 45, 3); });
}

// An image object over the picture's pixels, which it does not own.
void _Make(YpImage **held, _DialogIcon &icon)
{
  if (*held)
    return;
  auto *image = (YpImage *)YObject_New(&YpImage_class);
  if (!image)
    return;
  image->Header.RefCnt++;
  image->Width = icon.Width;
  image->Height = icon.Height;
  if (YpImage_SetPixels(image, YpPIXEL_RGBA, icon.Channels, icon.ComponentType, icon.Pixels, 1) !=
      0) {
    _Y_Delete(&image->Header);
    return;
  }
  *held = image;
}

} // namespace

int XyDialogs_Init(XyApp *app, XyWidget *, const YcRGBAiColor *background,
                   const YcRGBAiColor *listBackground, const YcRGBAiColor *foreground,
                   const YcRGBAiColor *textFieldBackground,
                   const YcRGBAiColor *textFieldForeground, const YcRGBAiColor *textFieldFocus,
                   const YcRGBAiColor *highlight)
{
  if (app)
    XyDialogs_AddTextActions(app);
  // The screen's black and white pixels are stored by the display when it
  // opens (XyX_Black, XyX_White).
  XyDialogs_SetColors(background, listBackground, foreground, textFieldBackground,
                      textFieldForeground, textFieldFocus, highlight);
  _XySharedDialogs_ClearProgressSlots();
  static bool drawn = false;
  if (!drawn) {
    _Draw();
    drawn = true;
  }
  _Make(&_Image_DialogInfo, Image_DialogInfo);
  _Make(&_Image_DialogQuestion, Image_DialogQuestion);
  _Make(&_Image_DialogWarning, Image_DialogWarning);
  return 0;
}

void XyDialogs_Free(void)
{
  for (YpImage **held : {&_Image_DialogInfo, &_Image_DialogQuestion, &_Image_DialogWarning}) {
    YpImage *image = *held;
    *held = nullptr;
    if (image)
      _Y_Delete(&image->Header);
  }
}
