// The X side of the drawing areas: the screen's default visual
// information and colormap, the GL drawing area's own window and its
// colormap for another visual.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "xy/DrawingArea.h"
#include "../Private.h"

namespace {

// Screen 0 stands in while the widget has no window record or its record has no screen yet.
int _ScreenNumber(XyWidget *widget)
{
  if (widget->WindowRecord && widget->WindowRecord->Screen)
    return XScreenNumberOfScreen((Screen *)XyX_Screen(widget));
  return 0;
}

} // namespace

// The result is Xlib's memory and goes back through _XyX_FreeVisualInfo. Null means no connection
// or no match.
void *_XyX_DefaultVisualInfo(XyWidget *widget)
{
  Display *x = widget->Display ? widget->Display->XDisplay : nullptr;
  if (!x)
    return nullptr;
  const int screen = _ScreenNumber(widget);
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(DefaultVisual(x, screen));
  wanted.screen = screen;
  int count = 0;
  XVisualInfo *info = XGetVisualInfo(x, VisualIDMask | VisualScreenMask, &wanted, &count);
  if (info && count < 1) {
    XFree(info);
    info = nullptr;
  }
  return info;
}

void _XyX_FreeVisualInfo(void *info)
{
  if (info)
    XFree(info);
}

// Fills only an empty field, so a colormap chosen earlier stays. It isn't marked as owned, because
// the default colormap belongs to the screen.
void _XyX_SetDefaultColormap(XyWidget *widget)
{
  Display *x = widget->Display ? widget->Display->XDisplay : nullptr;
  if (x && widget->WindowRecord && !widget->WindowRecord->Colormap)
    widget->WindowRecord->Colormap = DefaultColormap(x, _ScreenNumber(widget));
}

void _XyX_GLDrawCreateWindow(XyWidget *widget, XyWindowAttributes *attributes)
{
  XyXWindowRecord *record = widget->WindowRecord;
  auto *a = (XSetWindowAttributes *)attributes->Attributes;
  // Added to the events already selected.
  a->event_mask |= ExposureMask | StructureNotifyMask;
  // A colormap set before, for instance by _XyX_GLDrawNewColormap, wins over the visual's.
  if (!record->Colormap)
    if (XyVisual *visual = _XyVisualOf(widget))
      record->Colormap = visual->Colormap;
  a->colormap = record->Colormap;
  // The mask is replaced, so only the colormap and event mask reach X.
  attributes->Mask = CWColormap | CWEventMask;
  XyX_CreateWindow(widget, attributes->Mask, a);
}

void _XyX_GLDrawNewColormap(XyWidget *widget, XyVisual *visual)
{
  XyXWindowRecord *record = widget->WindowRecord;
  Display *x = XyX_Display(widget);
  if (!x || !visual->VisualInfo)
    return;
  // The parent's screen comes first; the display's default serves only when none is known.
  if (widget->Parent && widget->Parent->WindowRecord)
    record->Screen = widget->Parent->WindowRecord->Screen;
  if (!record->Screen)
    record->Screen = DefaultScreenOfDisplay(x);
  // Only a colormap created here may be freed; one borrowed from a visual or the screen is still
  // in use elsewhere.
  if (record->Flags & XYXWINDOW_COLORMAP_OWNED && record->Colormap)
    XFreeColormap(x, record->Colormap);
  record->Colormap = XCreateColormap(x, RootWindowOfScreen((Screen *)record->Screen),
                                     ((XVisualInfo *)visual->VisualInfo)->visual, AllocNone);
  // Lets the next call free this colormap before replacing it.
  record->Flags |= XYXWINDOW_COLORMAP_OWNED;
}
