// Samples of X server fonts for the font selector: the text drawn by the
// X server in white on black through the string drawing's X path, read
// back, and its coverage written into the sample image.
#include <X11/Xlib.h>

#include <algorithm>

#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "xy/Color.h"
#include "xy/String.h"
#include "../widgets/FontSelectorPrivate.h"

namespace {

// The coverage of a white-on-black RGBA picture at a pixel: its brightest
// channel.
uint8_t _Coverage(const uint8_t *rgba)
{
  return std::max({rgba[0], rgba[1], rgba[2]});
}

// Writes the picture's coverage into the target's grey buffer, else into
// all four channels of its RGBA buffer; the number of covered pixels.
int64_t _WriteCoverage(YpImage *picture, YpImage *target)
{
  YpPixelBuffer *from = YpImage_PixelBufferByFormat(picture, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0,
                                                    nullptr);
  YpPixelBuffer *gray = YpImage_PixelBufferByFormat(target, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, 0,
                                                    nullptr);
  YpPixelBuffer *rgba = gray ? nullptr
                             : YpImage_PixelBufferByFormat(target, YpPIXEL_RGBA, 4,
                                                           YRESTYPE_UINT8, 0, nullptr);
  YpPixelBuffer *to = gray ? gray : rgba;
  if (!from || !from->Data || !to || !to->Data)
    return 0;
  int64_t covered = 0;
  for (int64_t y = 0; y < target->Height && y < picture->Height; y++) {
    const uint8_t *s = from->Data + y * from->BytesPerRow;
    uint8_t *d = to->Data + y * to->BytesPerRow;
    for (int64_t x = 0; x < target->Width && x < picture->Width; x++, s += 4) {
      uint8_t v = _Coverage(s);
      covered += v != 0;
      if (gray)
        d[x] = v;
      else
        std::fill(d + 4 * x, d + 4 * x + 4, v);
    }
  }
  to->ChangeCounter++;
  return covered;
}

} // namespace

bool _XyX_FontSampleDraw(XyDisplay *display, XyWidget *widget, XyFontSize *size,
                         const int32_t *text, int32_t baseline, YpImage *target)
{
  Display *x = display ? display->XDisplay : nullptr;
  if (!x || !size || !size->Font || !text || !target || target->Width < 1 || target->Height < 1)
    return false;
  if (!size->XFontSet)
    XyFont_Load(size->Font, size);
  if (!size->XFontSet)
    return false;
  Window window = widget ? (Window)XyX_Window(widget) : 0;
  GC gc = XCreateGC(x, window ? window : DefaultRootWindow(x), 0, nullptr);
  if (!gc)
    return false;

  XyFontList *fonts = XyFont_ListNew(XyFontDEFAULT, size);
  XyStringBinary binary = {};
  YpImage *picture = YpImage_New(target->Width, target->Height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  int64_t covered = 0;
  if (fonts && picture && XyString_WConvertToBinary(fonts, text, &binary) > 0) {
    XyString_BinaryExtent(&binary, nullptr, 1, nullptr);
    XyStringXTarget xTarget = {};
    xTarget.GC = gc;
    xTarget.Visual = (XyVisual *)display->CurrentVisual;
    XyStringDrawContext context;
    XyStringDrawContext_Init(&context);
    context.XTarget = &xTarget;
    const YcRGBAiColor black = {0, 0, 0, 65535};
    XyString_BinaryDraw(&context, display, picture, 0, 0, picture->Width, 0, picture->Height,
                        &black, &Xy_WhiteRGBAiColor, 0, 0, baseline - (int64_t)size->Ascent, 0,
                        &binary, nullptr, 0);
    XyStringDrawContext_FreeContents(display, &context);
    covered = _WriteCoverage(picture, target);
  }
  if (picture)
    _Y_Delete(&picture->Header);
  XyString_BinaryFree(&binary);
  XyFont_ListFree(fonts);
  XFreeGC(x, gc);
  return covered > 0;
}
