// A rubber band over a shown Perspective window, read back from the X
// server at each tick of its fade-out as the toolkit's timer handling
// fires it: the fill blended over the scene at the fading alpha, then the
// scene alone once the fill alpha is 0 and after the band is removed.
#include "app/AppWindowFixture.h"

#include <GL/gl.h>

#include <math.h>

#include <X11/keysym.h>

#include "gl/GLRenderersInternal.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/CameraControl.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "xy/Timer.h"
#include "ygl/Display.h"
#include "yapp/WindowAreas.h"
#include "yapp/WindowInput.h"
#include "PrefsSaver.h"

namespace gui_window_areas_test {

using apptest::Draws;

// All channels run from 0 to 65535, alpha included, so this is opaque white.
const YcRGBAiColor kOutline = {65535, 65535, 65535, 65535};
// As bytes this fill is 0, 24, 255, since 6399 >> 8 is 24. Its alpha of 10752 is about 0.164, so
// the scene stays mostly visible through a fresh band.
const YcRGBAiColor kFill = {0, 6399, 65535, 10752};

// Fills the window with the scene's colour and draws its areas over it,
// through the camera's transforms of an orthographic view.
int _Frame(void *window, Y3dRenderer *renderer, Y3dScene *, Y3dCamera *camera,
           Y3dModel *cameraModel, void *)
{
  auto *w = (Y3dWindow *)window;
  Y3dWindow_GLMakeCurrent(w);
  glViewport(0, 0, (GLsizei)w->Width, (GLsizei)w->Height);
  glClearColor(Draws.Color[0] / 255.0f, Draws.Color[1] / 255.0f, Draws.Color[2] / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Only a view other than the perspective one gets camera transforms. In the perspective view
  // both matrices stay at identity, so the areas are drawn with no camera influence.
  if (camera && cameraModel && w->CurrentView != w->PerspectiveView) {
    // These are half extents: a Mag of 2 and an Aspect of 2 give 0.5 and 0.25, so the view spans 1
    // by 0.5 units around the camera's axis.
    const double width = 1.0 / camera->Mag[0], height = width / w->Aspect;
    glMatrixMode(GL_PROJECTION);
    glOrtho(-width, width, -height, height, camera->ZNr, camera->ZFr);
    glMatrixMode(GL_MODELVIEW);
    Y3dMatrix view;
    // The model holds the camera's placement in the world. Drawing needs the opposite mapping,
    // from world to camera, hence the inverse.
    Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
    glLoadMatrixf(view);
  }
  Y3dWindow_DrawAreas(w);
  // Clears the changes handed to this frame, so that none stays marked on the renderer once the
  // frame has returned.
  renderer->InWork.SceneFlags = renderer->InWork.RendererFlags = 0;
  return 0;
}

Y3dRendererClass AreasRendererClass()
{
  Y3dRendererClass cls = {};
  cls.Core.Name = (char *)"Areas";
  cls.Core.StructSize = sizeof(Y3dRenderer);
  cls.Core.SuperClass = &Y3dRenderer_class.Core;
  cls.Core.Flags = YCLASS_ACTIVE;
  cls.RenderFrame = _Frame;
  return cls;
}
// Filled during static initialisation. The function takes only the address of the base class's
// core, so it does not depend on that class having been initialised earlier.
Y3dRendererClass areasRenderer_class = AreasRendererClass();

// Sets up a perspective and a top view window, both drawn by the renderer class above. Pixels read
// back can then differ from the scene's flat colour only through the areas on top.
class GuiWindowAreas : public apptest::GuiAppWindowTest {
protected:
  GuiWindowAreas() : GuiAppWindowTest("GuiWindowAreas") {}
  Y3dpWindow *Window = nullptr, *Top = nullptr;
  // Holds the running fade between ticks. It belongs to the fixture rather than to a test, so that
  // TearDown can still cancel the timer when an assertion ends the test halfway.
  Y3dpAreaFader fader = {nullptr, nullptr, 0, 0, 0, 0};
  PrefsSaver savedPrefs;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // here before windows are added.
    if (HasFatalFailure())
      return;
    savedPrefs.Save();
    Window = AddWindow("main", &Y3dPerspectiveView_class);
    Top = AddWindow("top", &Y3dTopView_class);
    ASSERT_TRUE(Window && Top);
    // The zoom test drives this window with real key, button and motion events, which reach the
    // pointer mode code through this handler.
    XyEventHandler_Add(Top->GLDrawingW,
                       KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           EnterWindowMask | LeaveWindowMask | PointerMotionMask |
                           Button1MotionMask | Button2MotionMask | Button3MotionMask,
                       0, _Y3dpEH_GLXDrawWidget, Top);
    MovePointer(1200, 1000);
    ShowWindows();
    Y3dp_ResetPointerModeStack();
    for (Y3dpWindow *w : {Window, Top})
      UseAreasRenderer(w);
  }
  void UseAreasRenderer(Y3dpWindow *w)
  {
    Y3dRenderer *renderer = Y3dRenderer_New(&areasRenderer_class);
    ASSERT_NE(renderer, nullptr);
    Y3dRendererSet *set = w->RendererSet;
    _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
    renderer->RendererSet = set;
    set->Current = renderer;
  }
  void TearDown() override
  {
    // Key and button states live in the X server and outlast a test. One that stopped during the
    // drag would otherwise leave Control or button 3 held down for the next.
    PressKey(XK_Control_L, false);
    for (unsigned b = 1; b <= 3; b++)
      PressButton(b, false);
    Y3dp_ResetPointerModeStack();
    Y3dp_Active3DWindow = nullptr;
    // The second fader is a global used by the zoom drag, so it needs the same clean-up. The timer
    // goes first, so that it cannot fire for a window reference already given up.
    for (Y3dpAreaFader *f : {&fader, &_Y3dp_ZoomIntoRegionAreaFader}) {
      if (f->Timer)
        XyTimer_Remove(f->Timer);
      if (f->Window)
        _Y_Delete(&f->Window->Header);
      *f = {};
    }
    savedPrefs.Restore();
    if (fader.Timer)
      XyTimer_Remove(fader.Timer);
    if (fader.Window)
      _Y_Delete(&fader.Window->Header);
    GuiAppWindowTest::TearDown();
  }
  // One tick of the fade, as the event loop fires it when it is due.
  void Tick() { Tick(fader); }
  void Tick(Y3dpAreaFader &f)
  {
    XyTimer *timer = xytest::FindTimer(f.Timer);
    ASSERT_NE(timer, nullptr);
    // Passing the timer's own due time in place of the clock makes it due at once, so the tests
    // step through a fade without sleeping.
    _Xy_HandleTimers(timer->Due);
  }
  // The scene's colour with the fill blended over it at its alpha.
  uint32_t Blended(int32_t alpha) const
  {
    // With alpha 10752 over a scene blue of 0, blue becomes 255 * 0.164, rounded to 42. The
    // channels are packed with red in the highest byte.
    const double a = alpha / 65535.0;
    const int fill[3] = {kFill.R >> 8, kFill.G >> 8, kFill.B >> 8};
    uint32_t pixel = 0;
    for (int c = 0; c < 3; c++)
      pixel = pixel << 8 | (uint32_t)lround(fill[c] * a + Draws.Color[c] * (1 - a));
    return pixel;
  }
  void ExpectPixel(uint32_t expected, const char *when) { ExpectPixel(Window, expected, when); }
  void ExpectPixel(Y3dpWindow *w, uint32_t expected, const char *when)
  {
    const uint32_t shown = ReadBack(w);
    // Each channel may be off by 2, which leaves room for rounding in the blend and in the frame
    // buffer.
    for (int shift : {16, 8, 0})
      EXPECT_NEAR((int)(shown >> shift & 0xFF), (int)(expected >> shift & 0xFF), 2)
          << when << std::hex << ": shown " << shown << ", expected " << expected;
  }
};

TEST_F(GuiWindowAreas, AFadingBandIsBlendedOverTheSceneAtEachTickThenLeavesTheSceneAlone)
{
  Y3dWindow *window = &Window->Window;
  Y3dWindowArea *area = Y3dWindow_AreaAdd(window, &kOutline, &kFill, 20, 10, 100, 70);
  ASSERT_NE(area, nullptr);
  Y3dWindow_Redraw(window, scene, 2, 0, 1);
  ExpectPixel(Blended(kFill.A), "drawn");

  Y3dWindow_AreaFadeOut(window, area, &fader);
  // The first tick lowers 10752 by 1793 and the later ones by 1792 each. That ends at 1791, less
  // than another step, so a further tick is needed to reach zero.
  const int32_t fills[] = {8959, 7167, 5375, 3583, 1791};
  for (int32_t fill : fills) {
    Tick();
    ASSERT_EQ(area->FillColor.A, fill);
    ExpectPixel(Blended(fill), "fading");
  }
  // The remainder: drawn once more with nothing to see.
  Tick();
  // The area is still listed although nothing of it shows: reaching zero and removing the area
  // take separate ticks.
  ASSERT_EQ(Window->Areas_Count, 1);
  ExpectPixel(SceneColor(), "remainder");
  Tick();
  EXPECT_EQ(Window->Areas_Count, 0);
  EXPECT_EQ(fader.Timer, 0u);
  ExpectPixel(SceneColor(), "removed");
}

TEST_F(GuiWindowAreas, AZoomRegionDraggedWithXTestFadesOutAfterTheFlyTo)
{
  // These preferences are global. The copy saved in SetUp brings them back in TearDown.
  Y3dp_Prefs.FlyToOrtho = 1;
  Y3dp_Prefs.FrameToTime = 0.1f;
  int rx, ry;
  ::Window child;
  // The pointer is moved in root window coordinates, so a position inside the top view is
  // translated first.
  auto moveTo = [&](int x, int y) {
    XTranslateCoordinates(display, Top->GLXDrawable, rootWindow, x, y, &rx, &ry, &child);
    MovePointer(rx, ry);
  };
  moveTo(20, 10);
  PressKey(XK_Control_L, true);
  moveTo(20, 10);
  ASSERT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY);
  PressButton(3, true);
  ASSERT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeCTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION);
  moveTo(100, 70);
  Y3dpAreaFader &region = _Y3dp_ZoomIntoRegionAreaFader;
  ASSERT_NE(region.Area, nullptr);
  ASSERT_EQ(Top->Areas_Count, 1);
  ExpectPixel(Top, Blended(kFill.A), "dragged");
  PressButton(3, false);

  // The fly-to into the region runs its course; at its end the band fades.
  for (int i = 0; i < 500 && !region.Timer && XyTimeOut_s_Count > 0; i++)
    _Xy_HandleTimers(XyTimeOut_s[0]->Due);
  ASSERT_NE(region.Timer, 0u) << "no fade after the fly-to";
  ASSERT_EQ(Top->Areas_Count, 1);
  const int32_t fills[] = {8959, 7167, 5375, 3583, 1791};
  for (int32_t fill : fills) {
    Tick(region);
    ExpectPixel(Top, Blended(fill), "fading");
  }
  Tick(region);
  ExpectPixel(Top, SceneColor(), "remainder");
  Tick(region);
  EXPECT_EQ(Top->Areas_Count, 0);
  // The fader has given up its window by now, so TearDown finds nothing to release for it.
  EXPECT_EQ(region.Window, nullptr);
  ExpectPixel(Top, SceneColor(), "removed");
}

} // namespace gui_window_areas_test
