// The few X requests with which widgets draw straight on X: filled
// rectangles in a colour, off-screen pixmaps copied to a drawable, and the
// graphics contexts widgets keep for themselves.
#include <X11/Xlib.h>

#include "xy/Draw.h"
#include "../Private.h"

void _XyX_FillRectangle(XyVisual *visual, unsigned long drawable, void *gc,
                        const YcRGBAiColor *color, int32_t x, int32_t y, int32_t width,
                        int32_t height)
{
  Display *d = _XyX_VisualDisplay(visual);
  if (!d || !drawable || !gc || width <= 0 || height <= 0)
    return;
  XSetForeground(d, (GC)gc, YcX_RGBAiToXColor(visual, color));
  XFillRectangle(d, drawable, (GC)gc, x, y, (unsigned)width, (unsigned)height);
}

void _XyX_SetThinSolidLines(XyVisual *visual, void *gc)
{
  if (Display *d = _XyX_VisualDisplay(visual); d && gc)
    XSetLineAttributes(d, (GC)gc, 0, LineSolid, CapButt, JoinMiter);
}

// Made on the widget's window, or before that exists (a realize that draws
// first) on the window it will be made in.
unsigned long _XyX_CreatePixmap(XyWidget *widget, int32_t width, int32_t height)
{
  Display *x = XyX_Display(widget);
  XyVisual *visual = _XyVisualOf(widget);
  if (!x || !visual || width < 1 || height < 1)
    return 0;
  int32_t px, py;
  unsigned long on = XyX_Window(widget);
  if (!on)
    on = XyX_DrawableWindowAndPosition(widget, &px, &py);
  if (!on)
    on = RootWindow(x, Xy_ScreenNumber);
  return XCreatePixmap(x, on, (unsigned)width, (unsigned)height, (unsigned)visual->Depth);
}

void _XyX_FreePixmap(XyWidget *widget, unsigned long pixmap)
{
  if (Display *x = XyX_Display(widget); x && pixmap)
    XFreePixmap(x, pixmap);
}

void _XyX_CopyArea(XyWidget *widget, unsigned long source, unsigned long destination, void *gc,
                   int32_t width, int32_t height)
{
  _XyX_CopyAreaTo(widget, source, destination, gc, width, height, 0, 0);
}

void _XyX_CopyAreaTo(XyWidget *widget, unsigned long source, unsigned long destination, void *gc,
                     int32_t width, int32_t height, int32_t x, int32_t y)
{
  Display *d = XyX_Display(widget);
  if (d && source && destination && gc && width > 0 && height > 0)
    XCopyArea(d, source, destination, (GC)gc, 0, 0, (unsigned)width, (unsigned)height, x, y);
}

void _XyX_FreeGC(XyWidget *widget, void *gc)
{
  if (Display *x = XyX_Display(widget); x && gc)
    XFreeGC(x, (GC)gc);
}
