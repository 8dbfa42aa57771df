// The X side of text drawing: escapements of X core text, and X core text
// drawn into the X target's anti-aliasing pixmap and read back into the
// draw context's work image.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "ycore/Log.h"
#include "yimage/PixelBuffer.h"
#include "xy/Draw.h"
#include "xy/ImageDraw.h"
#include "../Private.h"
#include "../StringPrivate.h"

namespace {

Display *_Connection(XyDisplay *display)
{
  return display ? display->XDisplay : nullptr;
}

// The width of the first n characters of an 8-bit or wide text.
int32_t _Escapement(XFontSet set, const char *text, const int32_t *wide, int64_t n)
{
  // n counts bytes for text but characters for wide. The cast below holds only where wchar_t is 32
  // bits wide.
  if (n <= 0)
    return 0;
  if (wide)
    return XwcTextEscapement(set, (wchar_t *)wide, (int)n);
  return XmbTextEscapement(set, text, (int)n);
}

// The blue bit a background differs by when it equals the text's pixel.
unsigned long _LowestBlueBit(XyVisual *visual)
{
  // The expression mask & -mask isolates the lowest set bit: 0x1f gives 0x1, 0xf800 gives 0x800.
  // Without a visual, or with a zero mask, the result is 1.
  uint64_t mask = visual ? visual->BlueMask : 1;
  return mask ? (unsigned long)(mask & -mask) : 1;
}

} // namespace

// positions needs room for count + 1 entries. Each prefix is measured from the start and then
// scaled, so truncation does not add up: with a factor of 4 and prefix widths of 10, 20 and 30 the
// entries are 2, 5 and 7, where summing truncated widths would give 2, 4 and 6.
int32_t _XyX_TextPositions(XyFontSize *size, const char *text, const int32_t *wide, int64_t count,
                           int32_t *positions)
{
  if (!size || !size->XFontSet || (!text && !wide))
    return 0;
  auto set = (XFontSet)size->XFontSet;
  // A factor below 1, zero included, counts as 1, which rules out a division by zero.
  float factor = std::max(size->AAFactor, 1.0f);
  if (positions)
    for (int64_t k = 0; k <= count; k++)
      positions[k] = (int32_t)((float)_Escapement(set, text, wide, k) / factor);
  return (int32_t)((float)_Escapement(set, text, wide, count) / factor);
}

int32_t _XyX_CharWidth(XyFontSize *size, int32_t character)
{
  if (!size || !size->XFontSet)
    return 0;
  wchar_t c = (wchar_t)character;
  return XwcTextEscapement((XFontSet)size->XFontSet, &c, 1);
}

namespace {

// Replaces the target's pixmap by one of w x h on the root window with the
// display's depth.
bool _NewPixmap(Display *x, XyStringXTarget *target, int32_t w, int32_t h)
{
  if (target->AAPixmap)
    XFreePixmap(x, target->AAPixmap);
  int screen = DefaultScreen(x);
  target->AAPixmap = XCreatePixmap(x, RootWindow(x, screen), (unsigned)w, (unsigned)h,
                                   (unsigned)DefaultDepth(x, screen));
  // A failed creation records 0 x 0, so no size is kept without a pixmap.
  target->AAPixmapWidth = target->AAPixmap ? w : 0;
  target->AAPixmapHeight = target->AAPixmap ? h : 0;
  return target->AAPixmap != 0;
}

} // namespace

// Reuse needs a pixmap strictly larger than the request, hence the + 1 when one is made. Neither
// side shrinks: a 300 x 20 pixmap asked for 50 x 40 becomes 300 x 41. Replacement loses the
// earlier contents.
bool _XyX_StringTargetPixmap(XyDisplay *display, XyStringXTarget *target, int64_t width,
                             int64_t height)
{
  Display *x = _Connection(display);
  if (!x || !target)
    return false;
  if (target->AAPixmap && target->AAPixmapWidth > width && target->AAPixmapHeight > height)
    return true;
  return _NewPixmap(x, target, (int32_t)std::max<int64_t>(width + 1, target->AAPixmapWidth),
                    (int32_t)std::max<int64_t>(height + 1, target->AAPixmapHeight));
}

// Unlike _XyX_StringTargetPixmap this wants the exact size, and it replaces image and pixmap
// together.
bool _XyX_StringTargetImage(XyDisplay *display, XyStringXTarget *target, int64_t width,
                            int64_t height)
{
  Display *x = _Connection(display);
  if (!x || !target || width < 1 || height < 1)
    return false;
  if (target->XImage && target->XImageWidth == width && target->XImageHeight == height)
    return true;
  if (target->XImage)
    XDestroyImage((XImage *)target->XImage);
  // Cleared before the steps that can fail, so an early return leaves no pointer to the destroyed
  // image and the next call starts afresh.
  target->XImage = nullptr;
  target->XImageWidth = target->XImageHeight = 0;
  if (!_NewPixmap(x, target, (int32_t)width, (int32_t)height))
    return false;
  target->XImage = XGetImage(x, target->AAPixmap, 0, 0, (unsigned)width, (unsigned)height,
                             AllPlanes, ZPixmap);
  if (!target->XImage)
    return false;
  target->XImageWidth = (int32_t)width;
  target->XImageHeight = (int32_t)height;
  return true;
}

// Fields are zeroed after freeing, so a second call finds nothing to free. The target's GC is not
// touched.
void _XyX_StringTargetFree(XyDisplay *display, XyStringXTarget *target)
{
  Display *x = _Connection(display);
  if (!x || !target)
    return;
  if (target->AAPixmap)
    XFreePixmap(x, target->AAPixmap);
  if (target->XImage)
    XDestroyImage((XImage *)target->XImage);
  target->AAPixmap = 0;
  target->XImage = nullptr;
  target->AAPixmapWidth = target->AAPixmapHeight = 0;
  target->XImageWidth = target->XImageHeight = 0;
}

void _XyX_StringTargetForeground(XyDisplay *display, XyStringXTarget *target, unsigned long pixel)
{
  if (!target)
    return;
  // Kept even without a GC or connection, as _XyX_DrawCoreText takes the text's colour from this
  // field.
  target->ForegroundPixel = pixel;
  if (Display *x = _Connection(display); x && target->GC)
    XSetForeground(x, (GC)target->GC, pixel);
}

// The caller must have made AAPixmap large enough for the work image, as it is not resized here.
// first and count are bytes in text and elements in wide.
bool _XyX_DrawCoreText(XyStringDrawContext *context, XyDisplay *display, XyFontSize *size,
                       const char *text, const int32_t *wide, int64_t first, int64_t count,
                       float baseline)
{
  XyStringXTarget *target = context->XTarget;
  Display *x = _Connection(display);
  if (!size->XFontSet) {
    YDiag(YCodeRed, "No XFontSet");
    return false;
  }
  if (!target || !target->GC || !x) {
    YDiag(YCodeRed, "X11 font, but no GC");
    return false;
  }
  if (!target->AAPixmap) {
    YDiag(YCodeRed, "LAACachePixmap%s is None", YCodeNormal);
    return false;
  }
  YpImage *work = &context->WorkImage;
  auto gc = (GC)target->GC;
  XyVisual *visual = target->Visual ? target->Visual : (XyVisual *)display->CurrentVisual;
  unsigned long background = target->BackgroundPixel, foreground = target->ForegroundPixel;
  // A background of the text's own pixel would hide the text: it is drawn
  // one blue step apart and put back after reading.
  bool flipped = background == foreground;
  // With both pixels 0xffffff and a blue mask of 0xff the background is drawn as 0xfffffe.
  if (flipped)
    background ^= _LowestBlueBit(visual);
  // The pixmap may hold earlier text, so the whole work area is filled. Fill and text both draw in
  // the GC's foreground, which is why it is set twice.
  XSetForeground(x, gc, background);
  XFillRectangle(x, target->AAPixmap, gc, 0, 0, (unsigned)work->Width, (unsigned)work->Height);
  XSetForeground(x, gc, foreground);
  float factor = std::max(size->AAFactor, 1.0f);
  // A baseline of 12.5 at factor 4 lands on row 50 of the enlarged image.
  int y = (int)(baseline * factor);
  auto set = (XFontSet)size->XFontSet;
  if (wide)
    XwcDrawString(x, target->AAPixmap, set, gc, 0, y, (wchar_t *)(wide + first), (int)count);
  else if (text)
    XmbDrawString(x, target->AAPixmap, set, gc, 0, y, text + first, (int)count);
  XyX_DrawablePasteToImage(visual, target->AAPixmap, (unsigned long)-1, work, 0, 0, 0, 0,
                           (int32_t)work->Width, (int32_t)work->Height);
  YpPixelBuffer *buffer = YpImage_PixelBufferByFormat(work, YpPIXEL_RGBA, 4, 3, 0, nullptr);
  if (flipped && buffer && buffer->Data) {
    uint8_t drawn[3], wanted[3];
    YcX_XColorToRGB8(visual, background, drawn);
    YcX_XColorToRGB8(visual, target->BackgroundPixel, wanted);
    // Rows are stepped by BytesPerRow, which may exceed Width * 4. Only pixels exactly equal to
    // the shifted background change, and their fourth byte is left as it is.
    for (int64_t row = 0; row < work->Height; row++) {
      uint8_t *p = buffer->Data + row * buffer->BytesPerRow;
      for (int64_t col = 0; col < work->Width; col++, p += 4)
        if (p[0] == drawn[0] && p[1] == drawn[1] && p[2] == drawn[2])
          std::copy(wanted, wanted + 3, p);
    }
  }
  return true;
}
