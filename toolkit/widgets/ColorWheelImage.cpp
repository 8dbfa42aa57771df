// The colour wheel's pictures. Every pixel's hue and radius are computed
// once into two tables, so that a brightness change only recolours the disc
// from them; the cursor is a small ring composited over a copy of the disc.
#include <math.h>

#include <algorithm>

#include "ycore/Log.h"
#include "yimage/Compositing.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "ColorWheelPrivate.h"
#include "../Private.h"

namespace {

YpImage *_Cursor = nullptr;
int64_t _Wheels = 0;

// The RGBA8 pixels of an image, made when missing.
YpPixelBuffer *_Pixels(YpImage *image)
{
  int error = 0;
  YpPixelBuffer *buffer =
      YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1, &error);
  return buffer && buffer->Data ? buffer : nullptr;
}

// A grey ring between radii 4 and 6 around the centre pixel, anti-aliased at
// both edges, lit from the upper left.
YpImage *_MakeCursor(void)
{
  const int n = _YcCOLORWHEEL_CURSOR_SIZE, mid = n / 2;
  YpImage *image = YpImage_New(n, n, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  YpPixelBuffer *buffer = image ? _Pixels(image) : nullptr;
  if (!buffer) {
    if (image)
      _Y_Delete(&image->Header);
    return nullptr;
  }
  image->Header.RefCnt++;
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      const float dx = (float)(x - mid), dy = (float)(y - mid);
      const float d = sqrtf(dx * dx + dy * dy);
      const float cover = std::clamp(6.5f - d, 0.0f, 1.0f) * std::clamp(d - 3.5f, 0.0f, 1.0f);
      const float light = d > 0 ? -(dx + dy) / (d * 1.4142135f) : 0;
      const auto grey = (uint8_t)(255 * std::clamp(0.55f + 0.35f * light, 0.0f, 1.0f));
      uint8_t *p = buffer->Data + y * buffer->BytesPerRow + x * 4;
      p[0] = p[1] = p[2] = grey;
      p[3] = (uint8_t)(255 * cover);
    }
  buffer->ChangeCounter++;
  return image;
}

// The brightness in 0..255 that the disc shows.
int _Brightness8(const YcColorWheel *wheel)
{
  int b;
  switch (wheel->ValueType) {
  case YRESTYPE_UINT8:
  case YRESTYPE_UINT16:
    b = wheel->Brightness >> 8;
    break;
  case YRESTYPE_FLOAT32: {
    const float f = wheel->BrightnessF * 255.0f;
    b = f >= 255 ? 255 : f > 0 ? (int)f : 0;
    break;
  }
  default:
    YDiag(YCodeYellow, "unknown value type %d", (int)wheel->ValueType);
    b = 0;
  }
  return std::clamp(b, 0, 255);
}

// One disc pixel from its hue (sixths of a turn) and radius at value v.
void _Shade(float h, float r, float v, float c, uint8_t *p)
{
  if (h < 0) {
    p[0] = p[1] = p[2] = p[3] = 0;
    return;
  }
  float rgb[3];
  float alpha = 1;
  if (r == 0) {
    rgb[0] = rgb[1] = rgb[2] = v;
  } else {
    const float s = std::min(r, 1.0f);
    const int k = (int)floorf(h);
    const float f = h - (float)k;
    const float pp = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
    const float sectors[6][3] = {{v, t, pp}, {q, v, pp}, {pp, v, t},
                                 {pp, q, v}, {t, pp, v}, {v, pp, q}};
    for (int i = 0; i < 3; i++)
      rgb[i] = k >= 0 && k < 6 ? sectors[k][i] : 0;
    if (r > 1) {
      // The rim fades out over about a pixel, mixed in a 2.2 gamma.
      const float e = std::min(1.0f, (r - 1) * c);
      const float keep = (1 - e) * (1 - e);
      for (float &x : rgb)
        x = powf(powf(x, 2.2f) * keep, 1.0f / 2.2f);
      alpha = 1 - e;
    }
  }
  for (int i = 0; i < 3; i++)
    p[i] = (uint8_t)std::clamp(rgb[i] * 255.0f, 0.0f, 255.0f);
  p[3] = (uint8_t)std::clamp(alpha * 255.0f, 0.0f, 255.0f);
}

} // namespace

void _YcColorWheel_BuildTables(YcColorWheel *wheel)
{
  const int w = wheel->Width, h = wheel->Height;
  const int c = w / 2, radius = (w - 2 * wheel->Inset) / 2;
  const float R = (float)radius;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const int dx = x - c, dy = c - y;
      const float d = sqrtf((float)(dx * dx + dy * dy));
      double angle = Yc_GetAngle(dx + 0.5, dy + 0.5);
      if (angle < 0)
        angle += 360;
      float &hue = wheel->HueTable[y][x], &r = wheel->RadiusTable[y][x];
      // A disc too small to have a radius (widths 10 and 11) is its centre
      // and a faded rim.
      r = R > 0 ? 1 - (R - d) / R : d > 0 ? 2.0f : 0.0f;
      if (d <= R)
        hue = (float)angle * 0.0166666f;
      else if (d <= R + 1)
        hue = (float)angle * 0.01666666f;
      else
        hue = -1;
    }
  wheel->TablesValid = 1;
  wheel->BaseLevel = -1;
}

bool _YcColorWheel_BuildBase(YcColorWheel *wheel)
{
  const int w = wheel->Width, h = wheel->Height;
  if (!wheel->BaseImage) {
    wheel->BaseImage = YpImage_New(w, h, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (!wheel->BaseImage)
      return false;
    wheel->BaseImage->Header.RefCnt++;
    wheel->BaseLevel = -1;
  }
  if (!wheel->TablesValid)
    _YcColorWheel_BuildTables(wheel);
  // The disc depends on the brightness level alone: a setter or a value
  // step that keeps the level keeps the pixels.
  const int level = _Brightness8(wheel);
  if (level == wheel->BaseLevel)
    return true;
  YpPixelBuffer *buffer = _Pixels(wheel->BaseImage);
  if (!buffer)
    return false;
  const float v = (float)level / 255.0f;
  const float c = (float)(w / 2);
  for (int y = 0; y < h; y++) {
    uint8_t *row = buffer->Data + y * buffer->BytesPerRow;
    for (int x = 0; x < w; x++)
      _Shade(wheel->HueTable[y][x], wheel->RadiusTable[y][x], v, c, row + 4 * x);
  }
  buffer->ChangeCounter++;
  wheel->BaseLevel = level;
  return true;
}

void _YcColorWheel_BuildShown(YcColorWheel *wheel)
{
  if (!wheel->ShownImage || (!wheel->BaseImage && !_YcColorWheel_BuildBase(wheel)))
    return;
  const int n = _YcCOLORWHEEL_CURSOR_SIZE;
  YpImage_Paste(wheel->BaseImage, wheel->ShownImage, wheel->ShownImage, 0, 0, 0, 0,
                wheel->Width, wheel->Height);
  if (_Cursor)
    YpImage_Composite(_Cursor, wheel->ShownImage, wheel->ShownImage, 0, 0,
                      wheel->CursorX - n / 2, wheel->CursorY - n / 2, n, n, YpBLEND_OVER,
                      YpALPHA_UNION);
}

void _YcColorWheel_CursorAcquire(void)
{
  if (_Wheels++ == 0 && !_Cursor)
    _Cursor = _MakeCursor();
}

void _YcColorWheel_CursorRelease(void)
{
  if (_Wheels > 0 && --_Wheels == 0)
    _XyReleaseHeld(&_Cursor);
}
