// Application 3D windows on GL drawing widgets under the X server: the
// drawable taken at the first exposure, the resize and visibility rules of
// the drawing widget's handler, a window uncovered while redraws are off
// drawn once they are on, one glXMakeCurrent per switch of window and
// none for the same one (also after a context was freed), waiting for a
// window that never gets its drawable, and redraws by change flags that
// reach exactly the windows showing the change, seen in their read-back
// pixels.
#include "app/AppWindowFixture.h"
#include "app/StatusPanelTest.h"

#include <GL/glx.h>

#include <string.h>
#include <time.h>

#include <utility>

#include "xy/Event.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "ycore/ObjectList.h"
#include "ygl/Display.h"
#include "ygl/GLRenderers.h"

namespace gui_application_window_test {

using apptest::Draws;
using apptest::MakeCurrentCalls;

class GuiApplicationWindow : public apptest::GuiAppWindowTest {
protected:
  GuiApplicationWindow() : GuiAppWindowTest("GuiApplicationWindow") {}

  void SendConfigure(Y3dpWindow *w, int width, int height)
  {
    XyEvent event = {};
    event.Type = ConfigureNotify;
    event.Configure.Width = width, event.Configure.Height = height;
    Y3dEH_GLXDrawWidgetWindow(w->GLDrawingW, &event, w, nullptr);
  }
  void SendExpose(Y3dpWindow *w)
  {
    XyEvent event = {};
    event.Type = Expose;
    Y3dEH_GLXDrawWidgetWindow(w->GLDrawingW, &event, w, nullptr);
  }
};

TEST_F(GuiApplicationWindow, TheFirstExposureTakesTheDrawableAndTheSize)
{
  Y3dpWindow *w = AddWindow("main", &Y3dPerspectiveView_class);
  ASSERT_NE(w, nullptr);
  w->Window.SetUpFlags = Y3DWINDOW_INITIALISED;
  // Before the first exposure a resize is ignored.
  SendConfigure(w, 50, 40);
  EXPECT_EQ(w->Window.Width, 0);
  EXPECT_EQ(Draws.Of(&w->Window), 0);
  ShowWindows();
  EXPECT_EQ(w->GLXDrawable, XyX_Window(w->GLDrawingW));
  EXPECT_EQ(w->Window.Width, kWidth);
  EXPECT_EQ(w->Window.Height, kHeight);
  EXPECT_DOUBLE_EQ(w->Window.Aspect, (double)kWidth / kHeight);
  EXPECT_EQ(w->Window.SetUpFlags, Y3DWINDOW_SHOWN);
  EXPECT_EQ(w->Window.Visibility, Y3DWINDOW_UNOBSCURED);
  EXPECT_EQ(ReadBack(w), SceneColor());
  EXPECT_EQ(Draws.Drawn[&w->Window], SceneColor());
}

TEST_F(GuiApplicationWindow, OnlyAChangedSizeRedrawsAndAnExposureRedrawsUnlessTheSystemKeepsIt)
{
  Y3dpWindow *w = AddWindow("main", &apptest::CountingView_class);
  ShowWindows();
  const int drawn = Draws.Of(&w->Window);
  SendConfigure(w, kWidth, kHeight);
  EXPECT_EQ(Draws.Of(&w->Window), drawn);
  SendConfigure(w, 60, 30);
  EXPECT_EQ(Draws.Of(&w->Window), drawn + 1);
  EXPECT_EQ(w->Window.Width, 60);
  EXPECT_DOUBLE_EQ(w->Window.Aspect, 2.0);
  Y3dp_RedrawEnabled = 0;
  SendConfigure(w, 70, 35);
  SendExpose(w);
  Y3dp_RedrawEnabled = 1;
  EXPECT_EQ(w->Window.Width, 70);
  EXPECT_EQ(Draws.Of(&w->Window), drawn + 1);
  SendExpose(w);
  EXPECT_EQ(Draws.Of(&w->Window), drawn + 2);
  _Y3dp_ExposeBufferInOS = 1;
  SendExpose(w);
  _Y3dp_ExposeBufferInOS = 0;
  EXPECT_EQ(Draws.Of(&w->Window), drawn + 2);
  XyEvent visibility = {};
  visibility.Type = VisibilityNotify;
  visibility.Visibility.State = Y3DWINDOW_PARTIALLY_OBSCURED;
  Y3dEH_GLXDrawWidgetWindow(w->GLDrawingW, &visibility, w, nullptr);
  EXPECT_EQ(w->Window.Visibility, Y3DWINDOW_PARTIALLY_OBSCURED);
}

TEST_F(GuiApplicationWindow, MakingCurrentCallsGLXOncePerSwitchOfWindow)
{
  Y3dpWindow *a = AddWindow("a", &apptest::CountingView_class);
  Y3dpWindow *b = AddWindow("b", &apptest::CountingView_class);
  ShowWindows();
  ASSERT_EQ(Y3dWindow_GLMakeCurrent(&a->Window), 0);
  const int64_t before = MakeCurrentCalls();
  EXPECT_EQ(Y3dWindow_GLMakeCurrent(&a->Window), 0);
  EXPECT_EQ(MakeCurrentCalls(), before);
  // Drawn alternately: one call per switch; the same window twice: none.
  for (Y3dpWindow *w : {b, a, b, b})
    Y3dWindow_Redraw(&w->Window, scene, 0, 0, 1);
  EXPECT_EQ(MakeCurrentCalls(), before + 3);
  EXPECT_EQ(glXGetCurrentDrawable(), (GLXDrawable)b->GLXDrawable);
  Y3dWindow *plain = (Y3dWindow *)YObject_New(&Y3dWindow_class);
  EXPECT_EQ(Y3dWindow_GLMakeCurrent(plain), -16);
  EXPECT_EQ(Y3dWindow_SwapBuffers(plain), -16);
  _Y_Delete(&plain->Header);
}

// A freed context or window leaves nothing remembered: a window drawing
// after it makes its own context current again.
TEST_F(GuiApplicationWindow, AFreedContextIsForgotten)
{
  Y3dpWindow *w = AddWindow("main", &apptest::CountingView_class);
  ShowWindows();
  Y3dGPUContext *own = Y3dGLContext_New();
  own->GLXContext =
      glXCreateContext(xy->XDisplay, (XVisualInfo *)glVisual->VisualInfo, nullptr, True);
  w->Window.GPUContext = own;
  ASSERT_EQ(Y3dWindow_GLMakeCurrent(&w->Window), 0);
  EXPECT_EQ(glXGetCurrentContext(), (GLXContext)own->GLXContext);
  Y3dGPUContext_Free(own);
  EXPECT_EQ(Y3dGL_CurrentDrawable(), 0u);
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  w->Window.GPUContext = gpu;
  const int64_t before = MakeCurrentCalls();
  EXPECT_EQ(Y3dWindow_GLMakeCurrent(&w->Window), 0);
  EXPECT_EQ(MakeCurrentCalls(), before + 1);
  EXPECT_EQ(glXGetCurrentContext(), (GLXContext)gpu->GLXContext);
  // A context made current behind the windows' back is noticed too.
  glXMakeCurrent(xy->XDisplay, None, nullptr);
  EXPECT_EQ(Y3dWindow_GLMakeCurrent(&w->Window), 0);
  EXPECT_EQ(glXGetCurrentContext(), (GLXContext)gpu->GLXContext);
  // A freed window's drawable is forgotten with it.
  Y3dpWindow *twin = Y3dpWindow_NewForDrawable("twin", gpu, w->GLXDrawable, kWidth, kHeight);
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(Y3dWindow_GLMakeCurrent(&twin->Window), 0);
  _Y_Delete(&twin->Window.Header);
  EXPECT_EQ(Y3dGL_CurrentDrawable(), 0u);
}

// Four windows in a panel: the main Perspective window, Top, Front (whose
// renderer's display flags name no lights) and a window of the counting
// view class; each edit's flags redraw exactly the windows that show it.
TEST_F(GuiApplicationWindow, AnEditsFlagsRedrawExactlyTheWindowsThatShowIt)
{
  Y3dpWindow *main = AddWindow("main", &Y3dPerspectiveView_class);
  Y3dpWindow *top = AddWindow("top", &Y3dTopView_class);
  Y3dpWindow *front = AddWindow("front", &Y3dFrontView_class, Y3DDRAWMODE_COLOR);
  Y3dpWindow *other = AddWindow("other", &apptest::CountingView_class);
  ShowWindows();
  const std::vector<Y3dpWindow *> all = {main, top, front, other};
  std::vector<int> counts;
  std::vector<uint32_t> pixels;
  auto snapshot = [&] {
    counts.clear(), pixels.clear();
    for (Y3dpWindow *w : all)
      counts.push_back(Draws.Of(&w->Window)), pixels.push_back(ReadBack(w));
  };
  // Each step: the scene gets a new colour, the flags are redrawn, and the
  // windows marked true (and only they) draw once and show the new colour.
  auto expectRedrawn = [&](std::vector<bool> redrawn) {
    for (size_t i = 0; i < all.size(); i++) {
      SCOPED_TRACE(all[i]->Window.Header.Name);
      EXPECT_EQ(Draws.Of(&all[i]->Window), counts[i] + (redrawn[i] ? 1 : 0));
      EXPECT_EQ(ReadBack(all[i]), redrawn[i] ? SceneColor() : pixels[i]);
      if (redrawn[i]) {
        EXPECT_EQ(Draws.Drawn[&all[i]->Window], SceneColor());
      }
    }
  };
  snapshot();
  for (uint32_t p : pixels)
    EXPECT_EQ(p, SceneColor());

  // A light: a 3D view whose renderer draws no lights is left alone.
  Draws.Color[0] = 200;
  Y3dWindows_RedrawByChangeFlags(scene, 0x20);
  expectRedrawn({true, true, false, true});

  // The main camera, not shown in the other windows: only the main window
  // among the 3D views.
  snapshot();
  main->Window.PerspectiveView->Camera->Object.Visible = 0;
  Draws.Color[1] = 10;
  Y3dWindows_RedrawByChangeFlags(scene, 0x80);
  expectRedrawn({true, false, false, true});

  // A mesh edit leaving out the Top window: it is neither marked nor drawn.
  snapshot();
  Draws.Color[2] = 250;
  Y3dRenderer *topRenderer = top->RendererSet->Current;
  topRenderer->Pending.SceneFlags = 0;
  Y3dWindows_RedrawByChangeFlagsExt(scene, 0x8000, &top->Window, 0, 1);
  expectRedrawn({true, false, true, true});
  EXPECT_EQ(topRenderer->Pending.SceneFlags & 0x8000, 0u);

  // A window without automatic update gets no marks from an edit.
  snapshot();
  front->NoAutomaticUpdate = 1;
  front->RendererSet->Current->Pending.SceneFlags = 0;
  Draws.Color[0] = 90;
  Y3dWindows_RedrawByChangeFlags(scene, 0x8000);
  expectRedrawn({true, true, false, true});
  EXPECT_EQ(front->RendererSet->Current->Pending.SceneFlags & 0x8000, 0u);
}

// Resetting the cameras of the active window's panel, the fly-to list of
// the windows that must be redrawn without moving, and the start-up views.
TEST_F(GuiApplicationWindow, ThePanelsCamerasAndStartingViewsAreReset)
{
  Y3dpWindow *a = AddWindow("a", &Y3dPerspectiveView_class);
  Y3dpWindow *b = AddWindow("b", &Y3dTopView_class);
  Y3dpWindow *c = AddWindow("c", &Y3dPerspectiveView_class);
  Y3dpWindow *d = AddWindow("d", &Y3dPerspectiveView_class);
  ShowWindows();
  for (Y3dpWindow *w : {a, b})
    w->TopView->Camera->FOV = w->Window.PerspectiveView->Camera->FOV = 10;
  const int before = Draws.Of(&b->Window);
  Y3dp_Active3DWindow = &b->Window.Header;
  Y3dWindows_ResetCameras(scene, 0);
  Y3dp_Active3DWindow = nullptr;
  for (Y3dpWindow *w : {a, b}) {
    EXPECT_FLOAT_EQ(w->TopView->Camera->FOV, 36);
    EXPECT_FLOAT_EQ(w->Window.PerspectiveView->Camera->FOV, 36);
  }
  EXPECT_EQ(Draws.Of(&b->Window), before + 1); // redrawn with SELECTION and CAMERA

  Y3dWindow **list = nullptr;
  int64_t count = 0;
  for (int k = 0; k < 2; k++)
    _Y3dp_AddOther3DWindowsNoCameraMove(&a->Window, scene, &list, &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list[0], &b->Window);
  free(list);
  const Y3dpFlyTo &fly = b->FlyTo;
  EXPECT_FLOAT_EQ(fly.Start.Position[1], 32767.0f / 2);
  EXPECT_EQ(memcmp(&fly.Start, &fly.End, sizeof fly.Start), 0);

  // The first panel's windows go back to their start-up views, drawing
  // with Wire+Z and keeping Shaded solid as the previous renderer.
  for (int64_t i = 0; i < Y3dp_Panels_Count; i++)
    if (Y3dp_Panels[i] == panel)
      std::swap(Y3dp_Panels[0], Y3dp_Panels[i]);
  Y3dRendererClass wire = apptest::CountingRenderer_class, solid = wire;
  Y3dRendererClass *const registered[2] = {Y3dWireAndZRenderer_class,
                                           Y3dShadedSolidRenderer_class};
  Y3dWireAndZRenderer_class = &wire, Y3dShadedSolidRenderer_class = &solid;
  Y3dRendererSet *set = a->RendererSet;
  Y3dRenderer *wired = Y3dRenderer_New(&wire), *shaded = Y3dRenderer_New(&solid);
  for (Y3dRenderer *r : {wired, shaded})
    _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &r->Header);
  Y3dWindows_ResetViewModeAndRenderer();
  Y3dWireAndZRenderer_class = registered[0], Y3dShadedSolidRenderer_class = registered[1];
  EXPECT_EQ(set->Current, wired);
  EXPECT_EQ(set->Alternate, shaded);
  // The two classes are the test's own: their renderers go with them.
  set->Current = set->Alternate = set->Renderers[0];
  for (Y3dRenderer *r : {wired, shaded})
    YLst_ObjectRemove((YObject ***)&set->Renderers, &set->Renderers_Count, &r->Header);
  const struct {
    Y3dpWindow *w;
    Y3dView *current, *previous;
  } rows[] = {{a, a->TopView, a->Window.PerspectiveView},
              {b, b->Window.PerspectiveView, b->SchematicsView},
              {c, c->FrontView, c->Window.PerspectiveView},
              {d, d->SchematicsView, d->RightView}};
  for (const auto &r : rows) {
    EXPECT_EQ(r.w->Window.CurrentView, r.current) << r.w->Window.Header.Name;
    EXPECT_EQ(r.w->PreviousView, r.previous) << r.w->Window.Header.Name;
  }
}

// Reading files dispatches events with redraws off: a window uncovered
// then (the welcome picture closed, a dialog gone) draws nothing at once,
// but once redraws are on again it is drawn, with no change to the scene,
// instead of keeping what covered it.
TEST_F(GuiApplicationWindow, AWindowUncoveredWhileRedrawsAreOffIsDrawnOnceTheyAreOn)
{
  Y3dpWindow *w = AddWindow("main", &apptest::CountingView_class);
  ShowWindows();
  ASSERT_EQ(ReadBack(w), SceneColor());
  const int drawn = Draws.Of(&w->Window);
  // A window of the test's own over the drawing area, in a colour the view
  // never draws.
  const uint32_t coverColor = Pixel({0xFFFF, 0, 0xFFFF, 0xFFFF});
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, w->GLXDrawable, rootWindow, 0, 0, &x, &y, &child);
  XSetWindowAttributes attributes = {};
  attributes.override_redirect = True;
  attributes.background_pixel = coverColor;
  struct Cover {
    Display *X;
    Window W;
    ~Cover() { XDestroyWindow(X, W), XSync(X, False); }
  } cover{display, XCreateWindow(display, rootWindow, x, y, kWidth, kHeight, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                 &attributes)};
  XMapRaised(display, cover.W);
  XSync(display, False);
  // What the screen shows in the middle of the window.
  auto shown = [&] {
    glFinish();
    XSync(xy->XDisplay, False);
    return ReadRegion(rootWindow, x + kWidth / 2, y + kHeight / 2, 1, 1).at(0);
  };
  ASSERT_TRUE(Pump([&] { return shown() == coverColor; })) << "the cover";

  Y3dp_RedrawEnabled = 0;
  XUnmapWindow(display, cover.W);
  XSync(display, False);
  // The exposure, dispatched while redraws are off.
  Drain();
  EXPECT_EQ(Draws.Of(&w->Window), drawn);
  Y3dp_RedrawEnabled = 1;
  EXPECT_TRUE(Pump([&] { return shown() == SceneColor(); }))
      << "the screen shows " << std::hex << shown();
  EXPECT_EQ(Draws.Of(&w->Window), drawn + 1);
}

// The graphics API starts once a window made its drawable current, and
// gives up after its time-out while none has.
TEST_F(GuiApplicationWindow, TheGraphicsAPIWaitsForAWindowThatDrew)
{
  AddWindow("main", &apptest::CountingView_class);
  ShowWindows();
  EXPECT_EQ(Y3dGraphicsAPI_Init(1000), 0);
  Y3dGL_ReleaseCurrent();
  EXPECT_EQ(Y3dGraphicsAPI_Init(30), -77);
}

class GuiWindowWait : public apptest::StatusPanelTest {
protected:
  GuiWindowWait() : StatusPanelTest("GuiWindowWait") {}
  // The program waits 4999 ms; the test gives up sooner.
  const int64_t savedLimit = Y3dWindow_InitializeLimitMs;
  void SetUp() override
  {
    StatusPanelTest::SetUp();
    Y3dWindow_InitializeLimitMs = 60;
  }
  void TearDown() override
  {
    Y3dWindow_InitializeLimitMs = savedLimit;
    StatusPanelTest::TearDown();
  }
};

// A window that never gets its drawable: the wait gives up past its limit
// and says after how long.
TEST_F(GuiWindowWait, GivesUpOnAWindowWithoutDrawableButNotOnItsSize)
{
  EXPECT_EQ(savedLimit, 4999);
  Y3dpWindow *w = Y3dpWindow_New("lost", nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Y3dWindow_WaitForInitialize(&w->Window, nullptr), -77);
  const std::string shown = Shown();
  const std::string text = "Could not get the rendering window initialized within ";
  ASSERT_EQ(shown.rfind(text, 0), 0u) << shown;
  EXPECT_GT(atoi(shown.c_str() + text.size()), 60) << shown;
  EXPECT_EQ(shown.substr(shown.find(' ', text.size())).rfind(" ms", 0), 0u) << shown;
  // With its drawable, a renderer of another size is waited for as long,
  // but that is no failure.
  w->GLXDrawable = 1;
  Y3dRenderer *renderer = Y3dRenderer_New(&Y3dRenderer_class);
  renderer->ImageSpecs.Width = 64, renderer->ImageSpecs.Height = 48;
  Y3dp_ResetMessageStack();
  EXPECT_EQ(Y3dWindow_WaitForInitialize(&w->Window, renderer), 0);
  EXPECT_EQ(Shown().find("Could not"), std::string::npos) << Shown();
  w->Window.Width = 64, w->Window.Height = 48;
  EXPECT_EQ(Y3dWindow_WaitForInitialize(&w->Window, renderer), 0);
  _Y_Delete(&renderer->Header);
  w->GLXDrawable = 0;
  Y3dWindow *plain = (Y3dWindow *)YObject_New(&Y3dWindow_class);
  EXPECT_EQ(Y3dWindow_WaitForInitialize(plain, nullptr), -126);
  _Y_Delete(&plain->Header);
  _Y_Delete(&w->Window.Header);
}

} // namespace gui_application_window_test
