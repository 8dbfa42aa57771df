// A rubber band over a shown Perspective window, read back from the X
// server at each tick of its fade-out as the toolkit's timer handling
// fires it: the fill blended over the scene at the fading alpha, then the
// scene alone once the fill alpha is 0 and after the band is removed.
#include "app/AppWindowFixture.h"

#include <GL/gl.h>

#include <math.h>

#include "gl/GLRenderersInternal.h"
#include "xy/Timer.h"
#include "ygl/Display.h"
#include "yapp/WindowAreas.h"
#include "yapp/WindowInput.h"

namespace gui_window_areas_test {

using apptest::Draws;

const YcRGBAiColor kOutline = {65535, 65535, 65535, 65535};
const YcRGBAiColor kFill = {0, 6399, 65535, 10752};

// Fills the window with the scene's colour and draws its areas over it.
int _Frame(void *window, Y3dRenderer *renderer, Y3dScene *, Y3dCamera *, Y3dModel *, void *)
{
  auto *w = (Y3dWindow *)window;
  Y3dWindow_GLMakeCurrent(w);
  glViewport(0, 0, (GLsizei)w->Width, (GLsizei)w->Height);
  glClearColor(Draws.Color[0] / 255.0f, Draws.Color[1] / 255.0f, Draws.Color[2] / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Y3dWindow_DrawAreas(w);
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
Y3dRendererClass areasRenderer_class = AreasRendererClass();

class GuiWindowAreas : public apptest::GuiAppWindowTest {
protected:
  GuiWindowAreas() : GuiAppWindowTest("GuiWindowAreas") {}
  Y3dpWindow *Window = nullptr;
  Y3dpAreaFader fader = {nullptr, nullptr, 0, 0, 0, 0};

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    Window = AddWindow("main", &Y3dPerspectiveView_class);
    ASSERT_NE(Window, nullptr);
    ShowWindows();
    Y3dRenderer *renderer = Y3dRenderer_New(&areasRenderer_class);
    ASSERT_NE(renderer, nullptr);
    Y3dRendererSet *set = Window->RendererSet;
    _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
    renderer->RendererSet = set;
    set->Current = renderer;
  }
  void TearDown() override
  {
    if (fader.Timer)
      XyTimer_Remove(fader.Timer);
    if (fader.Window)
      _Y_Delete(&fader.Window->Header);
    GuiAppWindowTest::TearDown();
  }
  // One tick of the fade, as the event loop fires it when it is due.
  void Tick()
  {
    XyTimer *timer = xytest::FindTimer(fader.Timer);
    ASSERT_NE(timer, nullptr);
    _Xy_HandleTimers(timer->Due);
  }
  // The scene's colour with the fill blended over it at its alpha.
  uint32_t Blended(int32_t alpha) const
  {
    const double a = alpha / 65535.0;
    const int fill[3] = {kFill.R >> 8, kFill.G >> 8, kFill.B >> 8};
    uint32_t pixel = 0;
    for (int c = 0; c < 3; c++)
      pixel = pixel << 8 | (uint32_t)lround(fill[c] * a + Draws.Color[c] * (1 - a));
    return pixel;
  }
  void ExpectPixel(uint32_t expected, const char *when)
  {
    const uint32_t shown = ReadBack(Window);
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
  const int32_t fills[] = {8959, 7167, 5375, 3583, 1791};
  for (int32_t fill : fills) {
    Tick();
    ASSERT_EQ(area->FillColor.A, fill);
    ExpectPixel(Blended(fill), "fading");
  }
  // The remainder: drawn once more with nothing to see.
  Tick();
  ASSERT_EQ(Window->Areas_Count, 1);
  ExpectPixel(SceneColor(), "remainder");
  Tick();
  EXPECT_EQ(Window->Areas_Count, 0);
  EXPECT_EQ(fader.Timer, 0u);
  ExpectPixel(SceneColor(), "removed");
}

} // namespace gui_window_areas_test
