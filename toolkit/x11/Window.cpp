// The X11 side of widgets that the toolkit core needs before windows are
// created: a widget's connection and window, the display's root window and
// keyboard state, the default screen, and releasing a window record.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "ycore/Result.h"
#include "../Private.h"

struct _XDisplay *XyX_Display(XyWidget *widget)
{
  if (!widget || !XyIsWidget(widget) || !widget->WindowRecord || !widget->WindowRecord->Screen)
    return nullptr;
  return DisplayOfScreen((Screen *)widget->WindowRecord->Screen);
}

unsigned long XyX_Window(XyWidget *widget)
{
  if (!widget || !XyIsWidget(widget) || !widget->WindowRecord)
    return 0;
  return widget->WindowRecord->Window;
}

unsigned long XyX_DefaultRootWindow(struct _XDisplay *display)
{
  return display ? DefaultRootWindow(display) : 0;
}

// The 32-byte key map and the modifier and button state of the pointer's
// screen.
int XyX_QueryKeyboard(XyDisplay *display, char keys[32], uint32_t *state)
{
  if (!display || !display->XDisplay)
    return YRES_NO_DATA;
  Display *x = display->XDisplay;
  XQueryKeymap(x, keys);
  Window root, child;
  int rootX, rootY, x1, y1;
  unsigned int mask = 0;
  if (!XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &x1, &y1, &mask))
    mask = 0;
  *state = mask;
  return 0;
}

void *_XyX_DefaultScreen(XyDisplay *display)
{
  return display && display->XDisplay ? DefaultScreenOfDisplay(display->XDisplay) : nullptr;
}

void _XyX_DestroyWindow(struct _XDisplay *display, unsigned long window)
{
  if (display && window)
    XDestroyWindow(display, window);
}

// What the record holds on the server: the colormap when it is the
// widget's own, the cache pixmap and the graphics context.
void _XyX_WindowRecordRelease(XyWidget *widget)
{
  XyXWindowRecord *record = widget->WindowRecord;
  Display *x = XyX_Display(widget);
  if (!record || !x)
    return;
  if (record->Flags & XYXWINDOW_COLORMAP_OWNED && record->Colormap)
    XFreeColormap(x, record->Colormap);
  if (record->Pixmap)
    XFreePixmap(x, record->Pixmap);
  if (record->GC)
    XFreeGC(x, (GC)record->GC);
  if (record->ImageTransfer)
    XDestroyImage((XImage *)record->ImageTransfer);
  record->ImageTransfer = nullptr;
  record->Colormap = record->Pixmap = 0;
  record->GC = nullptr;
}
