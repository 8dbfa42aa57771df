// The small window functions over a GLX window: making its context current
// and swapping (only application windows with a drawable), the renderer a
// window draws with, the active camera, waiting for a drawable of the
// renderer's size; and the diagnostic GL matrix stack and state dump.
#include "gl/GLFixture.h"

#include "ycore/ObjectList.h"
#include "ygl/Display.h"
#include "ygl/GLRenderers.h"
#include "yrender/Renderer.h"

namespace window_test {

using ygltest::GuiGLTest;

class GuiWindow : public GuiGLTest {
protected:
  Y3dGPUContext gpu = {};
  Y3dpWindow *win = nullptr;

  void SetUp() override
  {
    GuiGLTest::SetUp();
    if (HasFatalFailure())
      return;
    // The window gets the address of gpu, a member of the fixture, so it stays valid until
    // TearDown() has deleted the window.
    gpu.API = YpAPI_OpenGL, gpu.GLXContext = context;
    win = Y3dpWindow_NewForDrawable("window", &gpu, window, kWidth, kHeight);
    ASSERT_NE(win, nullptr);
  }
  void TearDown() override
  {
    if (win)
      _Y_Delete(&win->Window.Header);
    GuiGLTest::TearDown();
  }
};

TEST_F(GuiWindow, OnlyApplicationWindowsWithADrawableGetTheirContext)
{
  // With no context current beforehand, finding it current afterwards proves that the call did it.
  glXMakeCurrent(xy->XDisplay, None, nullptr);
  EXPECT_EQ(Y3dWindow_GLMakeCurrent(&win->Window), 0);
  EXPECT_EQ(glXGetCurrentContext(), context);
  win->Window.SwapPending = 1;
  EXPECT_EQ(Y3dWindow_SwapBuffers(&win->Window), 0);
  EXPECT_EQ(win->Window.SwapPending, 0);

  // The base class Y3dWindow lacks the GLXDrawable and renderer set of a Y3dpWindow, so the calls
  // refuse it by its class.
  Y3dWindow *plain = (Y3dWindow *)YObject_New(&Y3dWindow_class);
  EXPECT_EQ(Y3dWindow_GLMakeCurrent(plain), -16);
  EXPECT_EQ(Y3dWindow_SwapBuffers(plain), -16);
  EXPECT_EQ(Y3dWindow_Renderer(plain), nullptr);
  _Y_Delete(&plain->Header);

  // A missing drawable is an error for making the context current, but swapping reports success.
  win->GLXDrawable = 0;
  win->Window.SwapPending = 1;
  EXPECT_EQ(Y3dWindow_GLMakeCurrent(&win->Window), -16);
  EXPECT_EQ(Y3dWindow_SwapBuffers(&win->Window), 0); // nothing to swap yet
  // Put back so that TearDown() deletes the window with the drawable it was made for.
  win->GLXDrawable = window;
}

TEST_F(GuiWindow, TheRendererIsTheSetsCurrentOneOnlyInTheFour3DViews)
{
  Y3dRendererClass solid = {}, wire = {};
  for (Y3dRendererClass *cls : {&solid, &wire}) {
    cls->Core.StructSize = sizeof(Y3dRenderer);
    cls->Core.SuperClass = &Y3dRenderer_class.Core;
  }
  solid.Core.Name = (char *)"Shaded solid", wire.Core.Name = (char *)"Wireframe";
  // Other views draw with the set's renderer of the shaded-solid class.
  Y3dRendererClass *const registered = Y3dShadedSolidRenderer_class;
  // The global class pointer is set to a local for this test and must be restored before the
  // function returns, or it would dangle.
  Y3dShadedSolidRenderer_class = &solid;
  Y3dRendererSet *set = Y3dRendererSet_New();
  set->Header.RefCnt = 1;
  win->RendererSet = set;
  Y3dRenderer *shaded = Y3dRenderer_New(&solid), *current = Y3dRenderer_New(&wire);
  _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &shaded->Header);
  _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &current->Header);
  set->Current = current;
  EXPECT_EQ(Y3dWindow_Renderer(&win->Window), current);
  EXPECT_EQ(Y3dWindow_OverlaySettings(&win->Window), &current->Overlay);

  Y3dViewClass own = {};
  own.Name = (char *)"Own", own.StructSize = sizeof(Y3dView);
  Y3dView *view = (Y3dView *)YObject_New((YClass *)&own);
  // The clearing starts behind the YObject header, which holds the class pointer the view is
  // recognised by.
  memset((char *)view + sizeof(YObject), 0, sizeof(Y3dView) - sizeof(YObject));
  Y3dView *perspective = win->Window.CurrentView;
  win->Window.CurrentView = view;
  EXPECT_FALSE(Y3dWindow_IsNormal3DView(&win->Window));
  EXPECT_EQ(Y3dWindow_Renderer(&win->Window), shaded);
  EXPECT_EQ(Y3dWindow_OverlaySettings(&win->Window), &view->Overlay);
  EXPECT_EQ(Y3dWindow_GetActiveCamera(&win->Window, nullptr), nullptr);
  // The window gets its own view back before the test's view is deleted.
  win->Window.CurrentView = perspective;
  Y3dShadedSolidRenderer_class = registered;
  _Y_Delete(&view->Header);
  // Detached first, so that TearDown() doesn't reach a deleted set. The set has to go here, while
  // the local classes of its renderers still exist.
  win->RendererSet = nullptr;
  _Y_Delete(&set->Header);
}

TEST_F(GuiWindow, WaitForInitializeReturnsAtOnceWhenReady)
{
  Y3dRenderer *renderer = Y3dRenderer_New(&Y3dRenderer_class);
  // The renderer's size equals the window's and the drawable exists, so there is nothing to wait
  // for.
  renderer->ImageSpecs.Width = kWidth, renderer->ImageSpecs.Height = kHeight;
  EXPECT_EQ(Y3dWindow_WaitForInitialize(&win->Window, renderer), 0);
  _Y_Delete(&renderer->Header);
}

TEST_F(GuiWindow, TheMatrixStackKeepsTheTransformStateAndGrowsDownwards)
{
  Y3dGLMatrixContext dc = {};
  // 32 is the empty stack: a push steps down to 31 and a pop returns to 32.
  dc.StackIndex = 32;
  dc.Current = {11, 12};
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  Y3dGL_MatrixPush(&dc);
  EXPECT_EQ(dc.StackIndex, 31);
  glTranslatef(1, 2, 3);
  // Both the GL matrix and Current are changed after the push, so the pop has to bring back each
  // of them: 11 and 12 here, and an X translation of 0 instead of 1.
  dc.Current = {21, 22};
  Y3dGL_MatrixPop(&dc);
  EXPECT_EQ(dc.StackIndex, 32);
  EXPECT_EQ(dc.Current.Word, 11);
  EXPECT_EQ(dc.Current.Word2, 12);
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[12], 0);
}

TEST_F(GuiWindow, TheStateDumpListsEnabledCapabilities)
{
  glEnable(GL_BLEND);
  // GL's default alignment is 4, so a 2 in the dump must have been read from the live state.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  ::testing::internal::CaptureStdout();
  Y3dGL_PrintState("caller", "File.cpp", 7);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The state is restored before the checks, so a failing one can't leave it changed.
  glDisable(GL_BLEND);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // rfind() from position 0 can match at the very start only, which makes this a prefix test.
  EXPECT_EQ(out.rfind("OpenGL state at caller() File.cpp:7\n{\n", 0), 0u) << out;
  EXPECT_NE(out.find("\n BLEND\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(" LIGHTING\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" GL_UNPACK_ALIGNMENT: 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Tx 0 :"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 2), "}\n");
}

} // namespace window_test
