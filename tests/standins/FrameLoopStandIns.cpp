// The frame loop's window redraw for programs without the display: there is
// no window to redraw. Its own object, so that a program with a redraw of
// its own takes the other stand-ins without this one.
#include "yrender/RayTrace.h"

void Y3dGL_RenderWindowRedraw(void *, Y3dRenderer *, Y3dScene *, int) {}
