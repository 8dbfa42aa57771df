// The frame of the OpenGL display's tests: a toolkit application on the
// test's X server, a small window with a current GL context of Mesa's, and
// the GPU information probed afresh from that context and put back after.
#ifndef YGL_TESTS_GLFIXTURE_H
#define YGL_TESTS_GLFIXTURE_H

#include <gtest/gtest.h>

// The display's GL headers first: they ask GL for every prototype.
#include "gl/GLHeaders.h"
#include <GL/glx.h>

#include "toolkit/GuiFixture.h"
#include "ygl/GPU.h"
#include "ygl/GPUContext.h"
#include "yapp/Window.h"

namespace ygltest {

class GuiGLTest : public xytest::GuiAppTest {
protected:
  static const int kWidth = 64, kHeight = 64;
  XyVisual *visual = nullptr;
  Window window = 0;
  GLXContext context = nullptr;

  GuiGLTest() : GuiAppTest("ygl") {}
  void SetUp() override;
  void TearDown() override;
  // The GPU information as at start-up, before any probe.
  static void ClearGPUInfo();
  // The full-window and bloom programs are made in the context current at
  // first use: each test's context starts without those of the tests
  // before it.
  static void ForgetPasses();
  // An application 3D window over the test's GLX window, drawing with gpu
  // (made the test context's), its view's camera perspective (40 degrees)
  // at the origin looking down -z; null when it cannot be made.
  Y3dpWindow *NewCameraWindow(const char *name, Y3dGPUContext *gpu);
};

} // namespace ygltest

#endif
