// The X connection the display draws on: the toolkit's first display.
#ifndef YGL_XDISPLAY_H
#define YGL_XDISPLAY_H

#include "xy/App.h"

#include <X11/Xlib.h>

inline Display *YglX_Display()
{
  XyDisplay *display = Xy_Displays_Count > 0 ? Xy_Displays[0] : nullptr;
  return display ? (Display *)display->XDisplay : nullptr;
}

#endif
