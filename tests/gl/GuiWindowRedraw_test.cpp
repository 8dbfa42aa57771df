// The redraw decision of a 3D window over a GLX window of the test's X
// server, with a renderer class that counts its frames: nothing to do, a
// running frame that goes on, pending changes kept for windows that can't
// be drawn, the refresh from a finished picture, the deferred swap; the
// frame with its renderer, the shared frame buffer of other views, and the
// read-back of a window's picture.
#include "gl/GLFixture.h"

#include "ycore/ObjectList.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "ygl/Display.h"
#include "yrender/Rendering.h"

namespace window_redraw_test {

using ygltest::GuiGLTest;

struct Frames {
  int Count = 0;
  uint32_t SceneFlags = 0, RendererFlags = 0;
} frames;

int CountFrame(void *, Y3dRenderer *renderer, Y3dScene *, Y3dCamera *, Y3dModel *, void *)
{
  frames.Count++;
  frames.SceneFlags = renderer->InWork.SceneFlags;
  frames.RendererFlags = renderer->InWork.RendererFlags;
  renderer->InWork.SceneFlags = renderer->InWork.RendererFlags = 0;
  return -70;
}

Y3dRendererClass MakeClass(Y3dRendererRenderFrameFunc renderFrame)
{
  Y3dRendererClass cls = {};
  cls.Core.Name = (char *)"Counting";
  cls.Core.StructSize = sizeof(Y3dRenderer);
  cls.Core.SuperClass = &Y3dRenderer_class.Core;
  cls.Core.Flags = YCLASS_ACTIVE;
  cls.RenderFrame = renderFrame;
  return cls;
}

Y3dRendererClass countingClass = MakeClass(CountFrame);
Y3dRendererClass inactiveClass = MakeClass(nullptr);

class GuiWindowRedraw : public GuiGLTest {
protected:
  static constexpr int64_t W = kWidth, H = kHeight;
  Y3dScene *scene = nullptr;
  Y3dRenderer *renderer = nullptr;
  Y3dpWindow *win = nullptr;
  Y3dGPUContext gpu = {};
  Y3dPanel panel = {};
  YObject *panelWindows[1] = {};
  Y3dPanel *panels[1] = {&panel};
  Y3dPanel **savedPanels = nullptr;
  int64_t savedCount = 0;
  uint8_t savedBroken = 0;
  int16_t savedAntialiasing = 0;

  void SetUp() override
  {
    GuiGLTest::SetUp();
    if (HasFatalFailure())
      return;
    frames = {};
    scene = Y3dScene_New("redraw");
    win = NewCameraWindow("redraw", &gpu);
    ASSERT_NE(win, nullptr);
    Y3dRendererSet *set = Y3dRendererSet_New();
    set->Header.RefCnt = 1;
    win->RendererSet = set;
    renderer = Y3dRenderer_New(&countingClass);
    _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
    set->Current = renderer;
    renderer->ImageSpecs.Width = W, renderer->ImageSpecs.Height = H;
    renderer->InWork.SceneFlags = renderer->InWork.RendererFlags = 0;
    panelWindows[0] = &win->Window.Header;
    panel.Windows = panelWindows;
    panel.Windows_Count = 1;
    win->Panel = &panel;
    savedPanels = Y3dp_Panels, savedCount = Y3dp_Panels_Count;
    Y3dp_Panels = panels, Y3dp_Panels_Count = 1;
    savedBroken = _Y3dp_BrokenSwapbuffers;
    savedAntialiasing = Y3dp_Prefs.GL_antialiasing;
  }

  void TearDown() override
  {
    Y3dp_Panels = savedPanels, Y3dp_Panels_Count = savedCount;
    _Y3dp_BrokenSwapbuffers = savedBroken;
    Y3dp_Prefs.GL_antialiasing = savedAntialiasing;
    // The panel is the test's own: a freed window would leave its list
    // and release it.
    if (win) {
      win->Panel = nullptr;
      _Y_Delete(&win->Window.Header);
    }
    if (scene)
      Y3dScene_Free(scene);
    GuiGLTest::TearDown();
  }

  int Redraw(uint32_t sceneChanges, uint32_t rendererChanges, uint8_t swapNow = 1)
  {
    return Y3dWindow_Redraw(&win->Window, scene, sceneChanges, rendererChanges, swapNow);
  }
};

TEST_F(GuiWindowRedraw, NothingChangedDrawsNothing)
{
  EXPECT_EQ(Redraw(0, 0), -71);
  EXPECT_EQ(frames.Count, 0);
  EXPECT_EQ(Y3dWindow_Redraw(nullptr, scene, 1, 0, 1), -502);
  win->GLXDrawable = 0;
  EXPECT_EQ(Redraw(0x8000, 0), -502);
}

TEST_F(GuiWindowRedraw, ARunningFrameGoesOnUnderSelectionChanges)
{
  renderer->State = Y3DRENDERER_RENDERING;
  EXPECT_EQ(Redraw(0x2, 0), -71);                            // SELECTION
  EXPECT_EQ(Redraw(0x800, Y3DRENDERCHANGE_WINDOW_EXPOSE), -71); // SplineSHAPE
  EXPECT_EQ(frames.Count, 0);
  EXPECT_EQ(Redraw(0x8000, 0), 0); // MeshSHAPE renders a new frame
  EXPECT_EQ(frames.Count, 1);
  EXPECT_EQ(frames.SceneFlags, 0x8000u);
}

TEST_F(GuiWindowRedraw, ChangesWaitForAWindowThatCanBeDrawn)
{
  win->Window.Visibility = 2;
  EXPECT_EQ(Redraw(0x8000, Y3DRENDERCHANGE_ATTRIBUTES), -502);
  EXPECT_EQ(renderer->Pending.SceneFlags, 0x8000u);
  EXPECT_EQ(frames.Count, 0);
  win->Window.Visibility = 0;
  EXPECT_EQ(Redraw(0x20, 0), 0);
  EXPECT_EQ(frames.Count, 1);
  EXPECT_EQ(frames.SceneFlags, 0x8020u);
  EXPECT_EQ(frames.RendererFlags, (uint32_t)Y3DRENDERCHANGE_ATTRIBUTES);
  EXPECT_EQ(renderer->Pending.SceneFlags, 0u);

  // While the panel lays out, a resized window is cleared and keeps the
  // changes for later.
  panel.LayingOut = 1;
  renderer->ImageSpecs.Width = 32;
  EXPECT_EQ(Redraw(0x8000, 0), -70);
  EXPECT_EQ(frames.Count, 1);
  EXPECT_EQ(renderer->Pending.SceneFlags, 0x8000u);
  panel.LayingOut = 0;
  EXPECT_EQ(Redraw(0, 0), 0); // the size change and the kept changes render
  EXPECT_EQ(frames.SceneFlags, 0x8000u);
  EXPECT_EQ(frames.RendererFlags, (uint32_t)Y3DRENDERCHANGE_WINDOW_SIZE);
  EXPECT_EQ(win->RendererSet->ImageSpecs.Width, W);
}

TEST_F(GuiWindowRedraw, AFinishedPictureServesExposureChanges)
{
  renderer->ImageDraw = YpImage_New(W, H, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  EXPECT_EQ(Redraw(0x2, Y3DRENDERCHANGE_EXPOSURE), -70);
  EXPECT_EQ(frames.Count, 0);
  EXPECT_EQ(renderer->Pending.RendererFlags, 0u);
  EXPECT_EQ(renderer->Pending.SceneFlags, 0x2u); // the selection stays for the next frame
  EXPECT_EQ(Redraw(0, Y3DRENDERCHANGE_RAY_SETTINGS), 0);
  EXPECT_EQ(frames.Count, 1);
  _Y_Delete(&renderer->ImageDraw->Header);
  renderer->ImageDraw = nullptr;
}

TEST_F(GuiWindowRedraw, WithoutACameraThereIsNoData)
{
  _Y_Delete(&win->Window.CurrentView->Camera->Object.Header);
  win->Window.CurrentView->Camera = nullptr;
  EXPECT_EQ(Redraw(0x8000, 0), -10);
  EXPECT_EQ(renderer->Pending.SceneFlags, 0u);
}

TEST_F(GuiWindowRedraw, TheSwapWaitsOnlyWithBrokenSwapbuffersOff)
{
  _Y3dp_BrokenSwapbuffers = 1;
  EXPECT_EQ(Redraw(0x8000, 0, 0), 0);
  EXPECT_EQ(win->Window.SwapPending, 0);
  _Y3dp_BrokenSwapbuffers = 0;
  EXPECT_EQ(Redraw(0x8000, 0, 0), 0);
  EXPECT_EQ(win->Window.SwapPending, 1);
  win->NoAutomaticUpdate = 1;
  Y3dWindows_SwapBuffers(0);
  EXPECT_EQ(win->Window.SwapPending, 1);
  Y3dWindows_SwapBuffers(1);
  EXPECT_EQ(win->Window.SwapPending, 0);
  EXPECT_EQ(Redraw(0x8000, 0, 1), 0);
  EXPECT_EQ(win->Window.SwapPending, 0);
}

TEST_F(GuiWindowRedraw, TheFrameMovesThePendingChangesAndNeedsAnActiveClass)
{
  renderer->Pending.SceneFlags = 0x8000;
  renderer->Pending.RendererFlags = Y3DRENDERCHANGE_EXPOSURE;
  Y3dView *view = win->Window.CurrentView;
  EXPECT_EQ(Y3dWindow_RenderFrameWithRenderer(&win->Window, scene, renderer, view->Camera,
                                              view->CameraModel, 1),
            0);
  EXPECT_EQ(frames.SceneFlags, 0x8000u);
  EXPECT_EQ(frames.RendererFlags, (uint32_t)Y3DRENDERCHANGE_EXPOSURE);
  EXPECT_EQ(renderer->Pending.SceneFlags, 0u);
  renderer->Header.Class = &inactiveClass.Core;
  EXPECT_EQ(Y3dWindow_RenderFrameWithRenderer(&win->Window, scene, renderer, view->Camera,
                                              view->CameraModel, 1),
            -126);
  renderer->Header.Class = &countingClass.Core;
  EXPECT_EQ(Y3dWindow_RenderFrameWithRenderer(nullptr, scene, renderer, nullptr, nullptr, 1),
            -502);
}

TEST_F(GuiWindowRedraw, SplitWindowsGetBothEyesBeforeTheFrame)
{
  win->Window.StereoMode = Y3DSTEREO_TILES;
  Y3dView *view = win->Window.CurrentView;
  view->Camera->EyeDistance = 0.5f;
  EXPECT_EQ(Redraw(0x8000, 0), 0);
  EXPECT_FLOAT_EQ(view->Camera->LeftEyeMatrix[12], -0.25f);
  EXPECT_FLOAT_EQ(view->Camera->RightEyeMatrix[12], 0.25f);
  // The camera sits on its aim plane: the eyes stay parallel.
  EXPECT_FLOAT_EQ(view->Camera->LeftEyeMatrix[8], 0);
  EXPECT_FLOAT_EQ(view->Camera->InverseLeftEyeMatrix[12], 0.25f);
}

// Other views draw into Shared0 at twice the window size with four samples,
// straight to the back buffer at the window's size with three, or with
// four and no Shared0.
TEST_F(GuiWindowRedraw, OtherViewsUseSharedZeroFromFourSamples)
{
  YpOpenGLFrameBuffer *shared0 = YpGPUFrameBuffer_New("Shared0");
  ASSERT_NE(shared0, nullptr);
  Y3dGL_SharedFBO0 = &shared0->FrameBuffer;
  for (int16_t samples : {4, 3}) {
    Y3dp_Prefs.GL_antialiasing = samples;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Y3dGL_ViewDrawInit(&win->Window);
    GLint bound = -1, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (samples == 4) {
      EXPECT_EQ(shared0->FrameBuffer.Width, 2 * W);
      EXPECT_EQ(bound, (GLint)shared0->GLFrameBufferID);
      EXPECT_EQ(viewport[2], 2 * W);
    } else {
      EXPECT_EQ(bound, 0);
      EXPECT_EQ(viewport[2], W);
    }
  }
  // Four samples and no Shared0: the back buffer at the window's size.
  Y3dGL_SharedFBO0 = nullptr;
  Y3dp_Prefs.GL_antialiasing = 4;
  Y3dGL_ViewDrawInit(&win->Window);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], W);
  EXPECT_EQ(viewport[3], H);
  _Y_Delete(&shared0->FrameBuffer.Header);
}

// A view of its own draws green into the target the display binds for it.
int viewDraws = 0;
int32_t viewResult = 0;
int32_t DrawGreen(Y3dWindow *window, Y3dDrawContext *, Y3dScene *, Y3dCamera *, Y3dModel *,
                  uint32_t, uint32_t)
{
  viewDraws++;
  Y3dGL_ViewDrawInit(window);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  return viewResult;
}

TEST_F(GuiWindowRedraw, OtherViewsDrawThroughTheirClassAndArePresentedFromSharedZero)
{
  Y3dViewClass cls = {};
  cls.Name = (char *)"Own";
  cls.StructSize = sizeof(Y3dView);
  cls.Flags = YCLASS_ACTIVE;
  cls.DrawScene = DrawGreen;
  Y3dView *view = (Y3dView *)YObject_New((YClass *)&cls);
  memset((char *)view + sizeof(YObject), 0, sizeof(Y3dView) - sizeof(YObject));
  Y3dView *perspective = win->Window.CurrentView;
  win->Window.CurrentView = view;
  YpOpenGLFrameBuffer *shared0 = YpGPUFrameBuffer_New("Shared0");
  Y3dGL_SharedFBO0 = &shared0->FrameBuffer;
  Y3dp_Prefs.GL_antialiasing = 4;
  _Y3dp_BrokenSwapbuffers = 0;
  viewDraws = 0, viewResult = 0;

  EXPECT_EQ(Redraw(0x2, 0, 0), 0);
  EXPECT_EQ(viewDraws, 1);
  EXPECT_EQ(Y3dp_NormalDrawContext.SSAAFactor, 2);
  EXPECT_EQ(Y3dGL_SharedFBO0Last3DWindow, &win->Window);
  EXPECT_EQ(win->Window.SwapPending, 1);
  YpImage *read = Y3dWindow_GetImage(&win->Window, nullptr, nullptr);
  ASSERT_NE(read, nullptr);
  const uint8_t *p = read->PixelBuffers[0]->Data + (H / 2) * read->PixelBuffers[0]->BytesPerRow;
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 255);
  _Y_Delete(&read->Header);

  // A view that finished by itself is neither presented nor swapped.
  win->Window.SwapPending = 0;
  viewResult = -71;
  EXPECT_EQ(Redraw(0x2, 0, 0), 0);
  EXPECT_EQ(viewDraws, 2);
  EXPECT_EQ(win->Window.SwapPending, 0);
  panel.LayingOut = 1;
  EXPECT_EQ(Redraw(0x2, 0, 0), -502);
  EXPECT_EQ(viewDraws, 2);

  _Y_Delete(&Y3dGL_SharedFBO0Last3DWindow->Header);
  Y3dGL_SharedFBO0Last3DWindow = nullptr;
  Y3dGL_SharedFBO0 = nullptr;
  _Y_Delete(&shared0->FrameBuffer.Header);
  win->Window.CurrentView = perspective;
  _Y_Delete(&view->Header);
}

TEST_F(GuiWindowRedraw, GetImageAlwaysGivesTheCallerAReference)
{
  // The finished picture itself, with a reference for the caller.
  YpImage *draw = YpImage_New(8, 4, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  draw->Header.RefCnt = 1;
  renderer->ImageDraw = draw;
  YpImage *got = Y3dWindow_GetImage(&win->Window, renderer, nullptr);
  EXPECT_EQ(got, draw);
  EXPECT_EQ(draw->Header.RefCnt, 2);
  _Y_Delete(&got->Header);
  EXPECT_EQ(draw->Header.RefCnt, 1);
  // A given image is sized and given the picture's format before the copy.
  YpPixelBuffer *source = YpImage_PixelBufferByFormat(draw, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0,
                                                      nullptr);
  ASSERT_NE(source, nullptr);
  source->Data[0] = 77;
  YpImage *given = YpImage_New(1, 1, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1);
  EXPECT_EQ(Y3dWindow_GetImage(&win->Window, renderer, given), given);
  EXPECT_EQ(given->Width, 8);
  EXPECT_EQ(given->Height, 4);
  YpPixelBuffer *copy = YpImage_PixelBufferByFormat(given, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0,
                                                    nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Data[0], 77);
  _Y_Delete(&given->Header);
  renderer->ImageDraw = nullptr;
  _Y_Delete(&draw->Header);

  // Without a picture the back buffer is read, top row first.
  Y3dWindow_GLMakeCurrent(&win->Window);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  glViewport(0, 0, W, H);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, H / 2, W, H / 2); // the upper half in GL's rows
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  YpImage *read = Y3dWindow_GetImage(&win->Window, renderer, nullptr);
  ASSERT_NE(read, nullptr);
  YpPixelBuffer *pixels = YpImage_PixelBufferByFormat(read, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0,
                                                      nullptr);
  ASSERT_NE(pixels, nullptr);
  const uint8_t *top = pixels->Data, *bottom = pixels->Data + (H - 1) * pixels->BytesPerRow;
  EXPECT_EQ(top[0], 255);
  EXPECT_EQ(top[2], 0);
  EXPECT_EQ(bottom[0], 0);
  EXPECT_EQ(bottom[2], 255);
  _Y_Delete(&read->Header);
}

} // namespace window_redraw_test
