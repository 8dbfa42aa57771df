// The X side of shells: the top-level window with its save-under, override
// redirect and colormap, its root position, raising, withdrawing and
// iconifying it, its map state and the window manager's icon sizes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "xy/Draw.h"
#include "../Private.h"

void _XyX_ShellCreateWindow(XyWidget *shell, void *attributes, uint8_t saveUnder,
                            uint8_t overrideRedirect)
{
  XyXWindowRecord *record = shell->WindowRecord;
  Display *x = XyX_Display(shell);
  if (!record || !x || record->Window)
    return;
  // A structure passed by the caller is edited in place: the values and mask bits set below are
  // still there after the call.
  XyWindowAttributes local{};
  XyWindowAttributes *a = attributes ? (XyWindowAttributes *)attributes : &local;
  XSetWindowAttributes *xa = (XSetWindowAttributes *)a->Attributes;
  if (saveUnder) {
    xa->save_under = True;
    a->Mask |= CWSaveUnder;
  }
  if (overrideRedirect) {
    xa->override_redirect = True;
    a->Mask |= CWOverrideRedirect;
  }
  XyVisual *visual = _XyVisualOf(shell);
  // A window whose visual differs from its parent's needs a matching colormap at creation, or X
  // answers BadMatch.
  _XyX_SetColormap(shell, visual, a);
  // Taking the bit out of the mask is enough: Xlib ignores a value whose bit is not set.
  if (!(record->Flags & XYXWINDOW_CLEAR))
    a->Mask &= ~(unsigned long)CWBackPixel;
  Visual *xv = visual && visual->VisualInfo ? ((XVisualInfo *)visual->VisualInfo)->visual
                                            : CopyFromParent;
  record->Window = XCreateWindow(x, RootWindowOfScreen((Screen *)record->Screen), shell->X,
                                 shell->Y, shell->Width, shell->Height, shell->BorderWidth,
                                 visual ? visual->Depth : (int)CopyFromParent, InputOutput, xv,
                                 a->Mask, xa);
  // A background image becomes the window's background pixmap, which the
  // server keeps.
  if (record->Window && shell->BackgroundImage && visual)
    if (Pixmap background = YpImage_ToXPixmapVa(visual, shell->BackgroundImage, nullptr)) {
      XSetWindowBackgroundPixmap(x, record->Window, background);
      XFreePixmap(x, background);
    }
  // This comes after the window because XCreateGC takes the GC's depth and screen from it.
  if (record->Window && !record->GC)
    record->GC = XCreateGC(x, record->Window, 0, nullptr);
}

// Asks the server, so the answer holds even when a window manager has reparented the window.
// Window coordinates start inside the border, so with a border of 2 the point (-2, -2) is the
// outer corner: an inside at (102, 52) gives (100, 50). On failure x and y are left alone.
bool _XyX_RootPosition(XyWidget *shell, int32_t *x, int32_t *y)
{
  Display *d = XyX_Display(shell);
  Window window = XyX_Window(shell);
  if (!d || !window)
    return false;
  int border = (int)shell->BorderWidth, rx = 0, ry = 0;
  Window child;
  if (!XTranslateCoordinates(d, window, RootWindowOfScreen((Screen *)XyX_Screen(shell)), -border,
                             -border, &rx, &ry, &child))
    return false;
  *x = rx;
  *y = ry;
  return true;
}

// Only values whose bits are in mask are sent, so a caller changing one may pass anything for the
// other.
void _XyX_ShellSetSaveUnder(XyWidget *shell, uint8_t saveUnder, uint8_t overrideRedirect,
                            unsigned long mask)
{
  Display *d = XyX_Display(shell);
  if (!d || !XyX_Window(shell) || !mask)
    return;
  XSetWindowAttributes a{};
  a.save_under = saveUnder;
  a.override_redirect = overrideRedirect;
  XChangeWindowAttributes(d, XyX_Window(shell), mask, &a);
}

void _XyX_MapRaised(XyWidget *shell)
{
  if (Display *d = XyX_Display(shell); d && XyX_Window(shell))
    XMapRaised(d, XyX_Window(shell));
}

// Beyond unmapping, XWithdrawWindow sends the root window a synthetic UnmapNotify, so the window
// manager learns of it even when the window is iconified and already unmapped.
void _XyX_Withdraw(XyWidget *shell)
{
  if (Display *d = XyX_Display(shell); d && XyX_Window(shell))
    XWithdrawWindow(d, XyX_Window(shell), XScreenNumberOfScreen((Screen *)XyX_Screen(shell)));
}

void _XyX_Iconify(XyWidget *shell)
{
  if (Display *d = XyX_Display(shell); d && XyX_Window(shell))
    XIconifyWindow(d, XyX_Window(shell), Xy_ScreenNumber);
}

// 0 is unmapped, 1 mapped under an unmapped ancestor, 2 viewable. A shell without a window and a
// failed query also give 0.
int _XyX_MapState(XyWidget *shell)
{
  Display *d = XyX_Display(shell);
  XWindowAttributes a;
  if (!d || !XyX_Window(shell) || !XGetWindowAttributes(d, XyX_Window(shell), &a))
    return 0;
  return a.map_state >= 0 && a.map_state <= 2 ? a.map_state : 0;
}

unsigned long _XyX_RootOf(XyWidget *shell)
{
  Screen *screen = (Screen *)XyX_Screen(shell);
  return screen ? RootWindowOfScreen(screen) : 0;
}

// Returns 0 on every path, whether or not the icon sizes were read.
int _XyX_HandleTruecolorIcons(XyDisplay *display, void *xevent)
{
  XEvent *e = (XEvent *)xevent;
  if (!display || !display->XDisplay || !e || e->type != Expose)
    return 0;
  _XyX_ReadIconSizes(display->XDisplay);
  return 0;
}
