#include "gl/GLFixture.h"

#include "gl/GPUProbe.h"
#include "xy/GL.h"

namespace ygltest {

void GuiGLTest::ClearGPUInfo()
{
  _YpGL_ExtensionsReset();
  Yp_GPUInfo = {nullptr, nullptr, nullptr, 0, 1.0f, 0, 0, 0, 0};
  YpGL_MAX_LIGHTS = YpGL_MAX_TEXTURE_UNITS = YpGL_MAX_TEXTURE_IMAGE_UNITS = 0;
}

void GuiGLTest::SetUp()
{
  GuiAppTest::SetUp();
  if (HasFatalFailure())
    return;
  xytest::KeepGLDriverLoaded();
  int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                      GLX_DEPTH_SIZE, 16, None};
  visual = XyGL_VisualNew(xy, 7, attributes);
  ASSERT_NE(visual, nullptr);
  Display *x = xy->XDisplay;
  auto *info = (XVisualInfo *)visual->VisualInfo;
  XSetWindowAttributes a = {};
  a.colormap = visual->Colormap;
  window = XCreateWindow(x, DefaultRootWindow(x), 0, 0, kWidth, kHeight, 0, info->depth,
                         InputOutput, info->visual, CWColormap, &a);
  context = glXCreateContext(x, info, nullptr, True);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(glXMakeCurrent(x, window, context));
  ClearGPUInfo();
  ASSERT_GT(YpGL_InitExtensions(), 0);
}

void GuiGLTest::TearDown()
{
  if (context) {
    glXMakeCurrent(xy->XDisplay, None, nullptr);
    glXDestroyContext(xy->XDisplay, context);
  }
  if (window)
    XDestroyWindow(xy->XDisplay, window);
  if (visual) {
    XFreeColormap(xy->XDisplay, visual->Colormap);
    _Y_Delete(&visual->Header);
  }
  ClearGPUInfo();
  GuiAppTest::TearDown();
}

} // namespace ygltest
