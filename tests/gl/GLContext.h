// A GL context of the X display for the display tests: one context on a
// pbuffer of 256 x 256 pixels for the whole run, made current on each use. The connection is
// never closed, so Mesa's driver stays loaded for the leak check at exit.
#pragma once

// GoogleTest before Xlib, whose macros (None, Bool) it would trip over.
#include <gtest/gtest.h>

#include "gl/GLHeaders.h"
#include <GL/glx.h>

#include <string.h>

#include "ygl/GPU.h"

namespace gltest {

inline bool MakeGLCurrent()
{
  const int width = 256, height = 256;
  static Display *display = XOpenDisplay(nullptr);
  static GLXContext context = nullptr;
  static GLXPbuffer pbuffer = 0;
  if (!display)
    return false;
  if (!context) {
    const int fbAttributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                                GLX_DEPTH_SIZE, 16, None};
    int n = 0;
    GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), fbAttributes, &n);
    if (!configs || n < 1)
      return false;
    const int pbAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    pbuffer = glXCreatePbuffer(display, configs[0], pbAttributes);
    context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
  }
  return context && glXMakeContextCurrent(display, pbuffer, pbuffer, context);
}

// What the probe would find on Mesa: cube maps, float textures, anisotropic
// filtering up to 16, separate specular colour; no rectangle textures, so
// that frame-buffer textures are 2D.
inline void SetMesaCapabilities()
{
  Yp_GPUInfo.CapsB = YPGPU_B_ANISOTROPIC | YPGPU_B_TEXTURE_FLOAT | YPGPU_B_EDGE_CLAMP |
                     YPGPU_B_CUBE_MAP | YPGPU_B_SEPARATE_SPECULAR;
  Yp_GPUInfo.MaxAnisotropy = 16.0f;
}

} // namespace gltest
