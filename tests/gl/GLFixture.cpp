/*
 * Gives each test a window and a current GLX context of its own and takes them away again. SetUp
 * continues from the toolkit's set-up, clears the process-wide GPU information, probes it afresh
 * in the new context and drops the cached passes. TearDown can follow a set-up that stopped
 * halfway, so it goes by which members are set.
 */
#include "gl/GLFixture.h"

#include "gl/FinishPasses.h"

#include "gl/GPUProbe.h"
#include "xy/GL.h"
#include "xy/Widget.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "ygl/Window.h"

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
  // A fatal assertion in the base returns only from the base's SetUp, so it has to be looked for
  // here before xy is used.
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
  // The probe asks the current context, so this comes after glXMakeCurrent, and clearing first
  // keeps an earlier test's limits out of the result.
  ClearGPUInfo();
  ASSERT_GT(YpGL_InitExtensions(), 0);
  ForgetPasses();
}

void GuiGLTest::ForgetPasses() { gltest::ForgetFinishPasses(); }

void GuiGLTest::TearDown()
{
  if (context) {
    // GLX puts off destroying a context that is still current, so it is released first.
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

// The window borrows the fixture's drawable and context, so it must be gone before TearDown.
Y3dpWindow *GuiGLTest::NewCameraWindow(const char *name, Y3dGPUContext *gpu)
{
  gpu->API = YpAPI_OpenGL, gpu->GLXContext = context;
  Y3dpWindow *win = Y3dpWindow_NewForDrawable(name, gpu, window, kWidth, kHeight);
  if (!win)
    return nullptr;
  Y3dView *view = win->Window.CurrentView;
  view->Camera = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
  view->Camera->Object.Header.RefCnt = 1;
  view->Camera->OpticsClass = &Y3dOpticsPerspective_class;
  view->Camera->FOV = 40, view->Camera->ZNr = 0.1f, view->Camera->ZFr = 100;
  view->CameraModel = (Y3dModel *)YObject_New(&Y3dModel_class);
  view->CameraModel->Node.Header.RefCnt = 1;
  Y3dMatrix_LoadIdentity(view->CameraModel->Node.GlobalMatrix);
  return win;
}

} // namespace ygltest
