// What the benchmarks that talk to the X server share: a toolkit
// application with its display opened on DISPLAY, pbuffer configurations,
// and a scene with an application window drawing one of its views into a
// pbuffer.
#ifndef BENCH_BENCHDISPLAY_H
#define BENCH_BENCHDISPLAY_H

#include "xy.h"

#include <GL/glx.h>

#include "ycore/ObjectList.h"
#include "y3d/Library.h"
#include "y3d/Scene.h"
#include "yapp/Panel.h"
#include "yapp/Window.h"
#include "ygl/Display.h"
#include "ygl/GPU.h"
#include "ygl/GPUContext.h"
#include "ygl/Window.h"
#include "yrender/Rendering.h"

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

// A scene "bench", made the current one, and a panel with one application
// window (every view; the view of the class shown) that draws into a
// pbuffer of width x height through its own GL context, made current.
struct ViewWindow {
  XyApp *App = nullptr;
  XyDisplay *Display = nullptr;
  Y3dGPUContext GPU = {};
  Y3dScene *Scene = nullptr;
  Y3dPanel *Panel = nullptr;
  Y3dpWindow *Window = nullptr;

  // False without an X server, a pbuffer configuration or the window.
  // depthBits: the first configuration with exactly that many depth bits
  // when there is one; 0, the best.
  bool Open(Y3dViewClass *cls, const char *name, int width, int height, int depthBits = 0)
  {
    Display = benchdisplay::Open(&App);
    if (!Display)
      return false;
    ::Display *x = Display->XDisplay;
    int n = 0;
    GLXFBConfig *configs = PbufferConfigs(x, True, &n);
    if (!configs)
      return false;
    GLXFBConfig config = configs[0];
    for (int i = 0; depthBits > 0 && i < n; i++) {
      int bits = 0;
      if (glXGetFBConfigAttrib(x, configs[i], GLX_DEPTH_SIZE, &bits) == Success &&
          bits == depthBits) {
        config = configs[i];
        break;
      }
    }
    Y3dGPUContext_Init(&GPU);
    GPU.API = YpAPI_OpenGL;
    GPU.GLXContext = glXCreateNewContext(x, config, GLX_RGBA_TYPE, nullptr, True);
    Y3d_AddBuiltInShaders();
    Y3d_RenderingInit();
    Scene = Y3dScene_New("bench");
    Y3d_Scene = Scene;
    Panel = Y3dPanel_New("bench");
    const int attributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    const GLXPbuffer pbuffer = glXCreatePbuffer(x, config, attributes);
    XFree(configs);
    Y3dView_ClassesAddBuiltIns();
    Window = Y3dpWindow_New(name, nullptr, nullptr);
    // -71: the view of the class is the current one already.
    if (!Window)
      return false;
    const int viewSet =
      Y3dWindow_ViewModeSetByClass(&Window->Window, cls, &Window->Window.CurrentView);
    if (viewSet != 0 && viewSet != -71)
      return false;
    Window->Window.GPUContext = &GPU;
    Window->Window.SetUpFlags = Y3DWINDOW_SHOWN;
    Window->Window.Visibility = Y3DWINDOW_UNOBSCURED;
    Window->GLXDrawable = pbuffer;
    Y3dWindow_SetSize(&Window->Window, width, height);
    Window->Panel = Panel;
    _YLst_ObjectAdd(&Panel->Windows, &Panel->Windows_Count, &Window->Window.Header);
    if (Y3dWindow_GLMakeCurrent(&Window->Window) != 0)
      return false;
    YpGL_InitExtensions();
    return true;
  }
};

} // namespace benchdisplay

#endif
