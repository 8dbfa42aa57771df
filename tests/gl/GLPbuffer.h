// One GL context of the X display (Mesa's software GL under Xvfb) on a
// square pbuffer, made on the first call and made current on each; shared by
// the display tests and the benchmarks that draw with GL. The connection is
// never closed, so Mesa's driver stays loaded for the leak check at exit.
#pragma once

#include "gl/GLHeaders.h"
#include <GL/glx.h>

#include "toolkit/OpenDisplay.h"

namespace gltest {

// Makes the context current on its pbuffer of size x size pixels with a depth
// buffer of depthBits (both from the first call); false when no X server
// answers or GL has no such buffer.
inline bool MakePbufferCurrent(int size, int depthBits)
{
  static Display *display = xytest::OpenDisplay();
  static GLXContext context = nullptr;
  static GLXPbuffer pbuffer = 0;
  if (!display)
    return false;
  if (!context) {
    const int fbAttributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                                GLX_DEPTH_SIZE, depthBits, None};
    int n = 0;
    GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), fbAttributes, &n);
    if (!configs || n < 1)
      return false;
    const int pbAttributes[] = {GLX_PBUFFER_WIDTH, size, GLX_PBUFFER_HEIGHT, size, None};
    pbuffer = glXCreatePbuffer(display, configs[0], pbAttributes);
    context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
  }
  return context && glXMakeContextCurrent(display, pbuffer, pbuffer, context);
}

} // namespace gltest
