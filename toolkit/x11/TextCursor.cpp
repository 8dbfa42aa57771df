// The X requests of the text cursor: graphics contexts clipped to the
// text, the I-beam's three lines, and the pixels under it saved and put
// back.
#include <X11/Xlib.h>

#include "xy/Draw.h"
#include "../Private.h"

void _XyX_SetClipRectangle(XyWidget *widget, void *gc, int32_t x, int32_t y, int32_t width,
                           int32_t height)
{
  Display *d = XyX_Display(widget);
  if (!d || !gc)
    return;
  // A negative size becomes an empty clip that hides all drawing; cast unclamped, -3 would wrap to
  // 65533.
  XRectangle r = {(short)x, (short)y, (unsigned short)std::max(0, width),
                  (unsigned short)std::max(0, height)};
  XSetClipRectangles(d, (GC)gc, 0, 0, &r, 1, Unsorted);
}

void _XyX_SetForegroundColor(XyWidget *widget, void *gc, const YcRGBAiColor *color)
{
  if (Display *d = XyX_Display(widget); d && gc)
    XSetForeground(d, (GC)gc, YcX_RGBAiToXColor(_XyVisualOf(widget), color));
}

// Each entry holds x1, y1, x2, y2 in the drawable's coordinates.
void _XyX_DrawLines(XyWidget *widget, unsigned long drawable, void *gc, const int32_t (*lines)[4],
                    int count)
{
  Display *d = XyX_Display(widget);
  if (!d || !drawable || !gc)
    return;
  for (int i = 0; i < count; i++)
    XDrawLine(d, drawable, (GC)gc, lines[i][0], lines[i][1], lines[i][2], lines[i][3]);
}

// Swapping source and destination turns a save into a restore. X requires both to have the same
// depth, and the GC's clip applies to the destination. The size test matters because a negative
// width cast to unsigned would become huge.
void _XyX_CopyRectangle(XyWidget *widget, unsigned long source, unsigned long destination,
                        void *gc, int32_t sx, int32_t sy, int32_t width, int32_t height,
                        int32_t dx, int32_t dy)
{
  Display *d = XyX_Display(widget);
  if (d && source && destination && gc && width > 0 && height > 0)
    XCopyArea(d, source, destination, (GC)gc, sx, sy, (unsigned)width, (unsigned)height, dx, dy);
}

// Setting the background repaints nothing; it shows at the next clear or exposure. A zero pixmap
// is ignored, so this cannot remove a background.
void _XyX_SetBackgroundPixmap(XyWidget *widget, unsigned long pixmap)
{
  Display *d = XyX_Display(widget);
  if (unsigned long window = XyX_Window(widget); d && window && pixmap)
    XSetWindowBackgroundPixmap(d, window, pixmap);
}
