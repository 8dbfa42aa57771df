// The start of a 2D view's drawing pass (texture, animation-curve and
// schematics views): the buffers cleared to the window background.
#ifndef APP_WINDOWS_VIEWBACKGROUND_H
#define APP_WINDOWS_VIEWBACKGROUND_H

#include "../../gl/GLHeaders.h"
#include "yapp/Prefs.h"

// Depth writes on; the colour (the preferences' window background, alpha
// 0), depth (1) and stencil buffers cleared and flushed; the depth test on.
inline void _ClearToViewBackground()
{
  glDepthMask(GL_TRUE);
  const YcRGBAiColor &bg = Y3dp_Prefs.ViewBackgroundRGBAiColor;
  glClearColor((float)(bg.R / 65535.99), (float)(bg.G / 65535.99), (float)(bg.B / 65535.99), 0);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glFlush();
  glEnable(GL_DEPTH_TEST);
}

#endif
