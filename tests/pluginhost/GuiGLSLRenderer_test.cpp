// The "GLSL" renderer in the panel's 3D windows: every window's renderer
// menu offers it after the built-in renderers, and a window drawing with it
// shows the picture of the fixed-function drawing while no shading-language
// plug-in generates programs.
#include "app/PanelFixture.h"
#include "pluginhost/PluginHost.h"

#include <GL/glx.h>
#include <math.h>

#include <string>
#include <vector>

#include "yapp/RendererControl.h"

namespace glsl_window_test {

// The plug-in loaded after the panel's frame is set up.
class GuiGLSLWindows : public apptest::GuiPanelTest {
protected:
  pluginhost::Plugin plugin{"GLSL", "glslrenderer"};

  GuiGLSLWindows() : GuiPanelTest("GuiGLSLWindows") {}
  void SetUp() override
  {
    GuiPanelTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_EQ(plugin.Load(), 0);
    ASSERT_TRUE(plugin.Loaded());
  }
  void TearDown() override
  {
    GuiPanelTest::TearDown();
    plugin.Unload();
  }
};

TEST_F(GuiGLSLWindows, EveryWindowsRendererMenuOffersGLSL)
{
  Y3dViewClass *views[] = {&Y3dPerspectiveView_class, &Y3dTopView_class, &Y3dFrontView_class,
                           &Y3dRightView_class};
  for (Y3dViewClass *view : views) {
    Y3dpWindow *w = AddWindow(view->Name, view, Y3dShadedSolidRenderer_class);
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> entries = RendererMenuEntries(w);
    SCOPED_TRACE(view->Name);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2], "|");
    EXPECT_EQ(entries.back(), "GLSL");
  }
  YLst_ObjectRemove((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &panel->Header);
  panel = nullptr;
}

// A window of the application's test frame drawing with "GLSL" and with
// "Shaded solid" in turn.
class GuiGLSLFrame : public pluginhost::GuiGLSLTest {
protected:
  GuiGLSLFrame() : GuiGLSLTest("GuiGLSLFrame") {}
  // The window drawn with a new renderer of the class and read back whole;
  // the picture is not tone-mapped.
  std::vector<uint32_t> DrawWith(Y3dpWindow *w, Y3dRendererClass *cls)
  {
    Y3dRenderer *r = Y3dRenderer_New(cls);
    EXPECT_NE(r, nullptr);
    if (!r)
      return {};
    AddCurrentRenderer(w, r);
    r->Exposure.Gain[0] = r->Exposure.Gamma = 1;
    r->Exposure.AdaptiveExposure = 0;
    Y3dView *view = w->Window.PerspectiveView;
    EXPECT_EQ(Y3dpWindow_RenderFrame(&w->Window, scene, view->Camera, view->CameraModel,
                                     0x7fffffff, 0x7f),
              0);
    glFinish();
    std::vector<uint32_t> pixels =
        Read(w->GLXDrawable, 0, 0, (int)w->Window.Width, (int)w->Window.Height);
    return pixels;
  }
};

TEST_F(GuiGLSLFrame, DrawsThroughTheFixedFunctionPathWithoutAGenerator)
{
  Y3dpWindow *w = AddWindow("main", &Y3dPerspectiveView_class);
  ASSERT_NE(w, nullptr);
  ShowWindows();
  Y3dRendererClass *glsl = Y3dRenderer_ClassByName("GLSL");
  ASSERT_NE(glsl, nullptr);
  // Without a generator the GLSL frame shows what "Shaded solid" shows.
  const std::vector<uint32_t> solid = DrawWith(w, Y3dShadedSolidRenderer_class);
  const std::vector<uint32_t> drawn = DrawWith(w, glsl);
  ASSERT_FALSE(drawn.empty());
  ASSERT_EQ(drawn.size(), solid.size());
  int64_t differing = 0;
  for (size_t i = 0; i < drawn.size(); i++)
    for (int shift = 0; shift < 24; shift += 8)
      if (abs((int)(drawn[i] >> shift & 0xff) - (int)(solid[i] >> shift & 0xff)) > 8) {
        differing++;
        break;
      }
  EXPECT_LE(differing, (int64_t)drawn.size() / 200);
  // The corner shows the GLSL renderer's background, the preferences' colour.
  Y3dRenderer *glslRenderer = w->RendererSet->Current;
  uint32_t background = 0;
  for (int i = 0; i < 3; i++)
    background = background << 8 | (uint32_t)lroundf(glslRenderer->BGColor[i] * 255);
  EXPECT_EQ(drawn[0], background) << std::hex << drawn[0];
  // The first frame filled the target for this driver.
  auto *target = (Y3dSLTarget *)glsl->ClassData;
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Initialised, 1);
  EXPECT_STREQ(target->LanguageName, "GLSL");
  // Without the generator a bind has no variant.
  EXPECT_EQ(Y3dShader_GenerateCode, nullptr);
  Y3dRenderer *r = w->RendererSet->Current;
  DropRenderer(w, r);
  DropRenderer(w, w->RendererSet->Renderers[w->RendererSet->Renderers_Count - 1]);
}

} // namespace glsl_window_test
