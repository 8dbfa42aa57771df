// What the benchmarks that talk to the X server share: a toolkit
// application with its display opened on DISPLAY.
#ifndef BENCH_BENCHDISPLAY_H
#define BENCH_BENCHDISPLAY_H

#include "xy.h"

#include <GL/glx.h>

namespace benchdisplay {

// The display record of a new application (stored in *app); null when no
// X server answers.
inline XyDisplay *Open(XyApp **app)
{
  *app = XyApp_New("bench");
  return _XyX_OpenDisplay(*app, nullptr, "XyApplication", "XyApplicationClass", nullptr, nullptr);
}

// The frame-buffer configurations of 8-bit RGBA pbuffers with a 24-bit
// depth buffer (doubleBuffer: True, False or GLX_DONT_CARE), best first, as
// glXChooseFBConfig gives them (free with XFree); null when there is none.
inline GLXFBConfig *PbufferConfigs(Display *x, int doubleBuffer, int *count)
{
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_DEPTH_SIZE, 24, GLX_DOUBLEBUFFER, doubleBuffer,
                            None};
  *count = 0;
  GLXFBConfig *configs = glXChooseFBConfig(x, DefaultScreen(x), attributes, count);
  if (configs && *count < 1) {
    XFree(configs);
    configs = nullptr;
  }
  return configs;
}

} // namespace benchdisplay

#endif
