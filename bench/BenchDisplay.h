// What the benchmarks that talk to the X server share: a toolkit
// application with its display opened on DISPLAY, pbuffer configurations,
// and an application window drawing one of its views into a pbuffer.
#ifndef BENCH_BENCHDISPLAY_H
#define BENCH_BENCHDISPLAY_H

#include "xy.h"

#include <GL/glx.h>

#include "ycore/ObjectList.h"
#include "yapp/Panel.h"
#include "yapp/Window.h"
#include "ygl/Window.h"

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

// An application window with every view, showing the view of the class,
// drawing with gpu into a new pbuffer of the configuration, shown and in
// the panel; null when it cannot be made.
inline Y3dpWindow *PbufferWindow(Display *x, GLXFBConfig config, Y3dGPUContext *gpu,
                                 Y3dPanel *panel, Y3dViewClass *cls, const char *name,
                                 int width, int height)
{
  const int attributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
  const GLXPbuffer pbuffer = glXCreatePbuffer(x, config, attributes);
  Y3dView_ClassesAddBuiltIns();
  Y3dpWindow *window = Y3dpWindow_New(name, nullptr, nullptr);
  if (!window ||
      Y3dWindow_ViewModeSetByClass(&window->Window, cls, &window->Window.CurrentView) != 0)
    return nullptr;
  window->Window.GPUContext = gpu;
  window->Window.SetUpFlags = Y3DWINDOW_SHOWN;
  window->Window.Visibility = Y3DWINDOW_UNOBSCURED;
  window->GLXDrawable = pbuffer;
  Y3dWindow_SetSize(&window->Window, width, height);
  window->Panel = panel;
  _YLst_ObjectAdd(&panel->Windows, &panel->Windows_Count, &window->Window.Header);
  return window;
}

} // namespace benchdisplay

#endif
