// Stand-ins for the application's window services that the frame loop
// calls: the 3D window's redraw and progress timer, and the toolkit's timer.
// They are weak: a program with the 3D window and the toolkit links theirs.
#include "yrender/Renderer.h"

extern "C" {

struct XyTimer;

// Without a display there is no window to redraw.
__attribute__((weak)) void Y3dGL_RenderWindowRedraw(void *, Y3dRenderer *, Y3dScene *, int) {}

// Without the application no object is a 3D window with a progress timer.
__attribute__((weak)) uint32_t *Y3dpWindow_ProgressTimer(void *) { return nullptr; }

__attribute__((weak)) uint32_t XyTimer_Add(int32_t, void (*)(void *, uint32_t *, int32_t, XyTimer *),
                                           void *)
{
  return 0;
}

__attribute__((weak)) void _TH_RendererProgressbarUpdateAndRedraw(void *, uint32_t *, int32_t,
                                                                  XyTimer *)
{
}
}
