// What the benchmarks that draw with GL share: one GL context of the X
// display (Mesa's software GL under Xvfb) on a square pbuffer, made on the
// first call and made current on each.
#ifndef BENCH_BENCHGL_H
#define BENCH_BENCHGL_H

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glx.h>

namespace benchgl {

// Makes the context current on its pbuffer of size x size pixels (the size of
// the first call); false when no X server answers or GL has no such buffer.
inline bool MakeCurrent(int size)
{
  static Display *display = XOpenDisplay(nullptr);
  static GLXContext context = nullptr;
  static GLXPbuffer pbuffer = 0;
  if (!display)
    return false;
  if (!context) {
    const int fbAttributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                                GLX_DEPTH_SIZE, 24, None};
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

} // namespace benchgl

#endif
