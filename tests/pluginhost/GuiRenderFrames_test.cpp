// The frame-range hook of the rendering front end, loaded with the
// "Ray-tracer" plug-in into the host beside the application's windows: the
// checks before anything renders answer with their result codes in order,
// each leaving the files and the renderer's range bit alone.
#include "ListedModule.h"
#include "pluginhost/PluginHost.h"

#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "y3d/Animation.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yrender/Renderer.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <vector>
#include <string>

namespace render_frames_test {

namespace fs = std::filesystem;

int _RefusingPopup(void *, void *, void *, void *, void *, void *) { return -1; }

// The frames at which the probe animations were put, and whether the
// probe's class says it depends on the frames before.
std::vector<double> g_frames;
bool g_history = true;

uint32_t _ProbeSetFrame(Y3dChangeList *, Y3dAnimation *, const Y3dFrameTime *time)
{
  g_frames.push_back(time->Frame);
  return 0;
}

int _ProbeHistory(Y3dAnimation *) { return g_history; }

class GuiRenderFrames : public apptest::GuiAppWindowTest {
protected:
  GuiRenderFrames() : GuiAppWindowTest("GuiRenderFrames") {}
  pluginhost::Plugin RayTracer{"Ray-tracer", "raytracer"};
  ListedModule FrontEnd{"Plugins", "Plugins.list", "Plug-ins", "Rendering/Main", "rendermain"};
  ListedModule Png{"ImageIO", "Formats.list", "Image-file modules", "PNG", "pngio"};
  Y3dRendererSet *savedSet = nullptr;
  fs::path dir;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(UseDialogFonts());
    ASSERT_NE(AddWindow("main", &Y3dPerspectiveView_class), nullptr);
    ShowWindows();
    ASSERT_EQ(Png.Load(), 0);
    ASSERT_EQ(RayTracer.Load(), 0);
    savedSet = Y3dp_RendererSet;
    // The application's set holds a reference of its own, as the
    // application's start gives it: the separate window takes another.
    Y3dp_RendererSet = Y3dRendererSet_New();
    ASSERT_NE(Y3dp_RendererSet, nullptr);
    Y3dp_RendererSet->Header.RefCnt++;
    Y3dRendererSet_CreateRenderers(Y3dp_RendererSet);
    ASSERT_EQ(Y3dRendererSet_InitToRayTracer(Y3dp_RendererSet), 0);
    Y3dp_RendererSet->ImageSpecs.Width = 32, Y3dp_RendererSet->ImageSpecs.Height = 24;
    ASSERT_EQ(FrontEnd.Load(), 0);
    ASSERT_NE(Y3dRendererSet_RenderFramesFunc, nullptr);
    char pattern[] = "/tmp/ylvframes.XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override
  {
    FrontEnd.Unload();
    RayTracer.Unload();
    if (Y3dp_RendererSet && Y3dp_RendererSet != savedSet)
      _Y_Delete(&Y3dp_RendererSet->Header);
    Y3dp_RendererSet = savedSet;
    if (!dir.empty())
      fs::remove_all(dir);
    GuiAppWindowTest::TearDown();
  }
  // The render set's range, as the command line renders it: through the
  // hook, seen from the main window's Perspective camera.
  int Render() { return Y3dRendererSet_RenderFrame(Y3dp_RendererSet, scene); }
};

TEST_F(GuiRenderFrames, TheChecksBeforeARangeAnswerInTheirOrder)
{
  Y3dRendererSet *set = Y3dp_RendererSet;
  Y3dRenderer *r = set->Current;
  ASSERT_NE(r, nullptr);
  const struct {
    const char *Case;
    const char *FileName;        // in the test's folder unless absolute; null: none
    double Start, End;
    bool RefusePopup, Rendering;
    int Result;
  } cases[] = {
      {"no file name", nullptr, 0, 0, false, false, YRES_NO_FILE_NAME},
      {"a missing folder", "missing/deeper/out.png", 0, 0, false, false, YRES_NO_SUCH_PATH},
      {"a file where the folder is", "plain.txt/out.png", 0, 0, false, false, -2},
      {"no canvas", "out.png", 0, 0, true, false, YRES_INVALID_WINDOW},
      {"the end before the start", "out.png", 5, 3, false, false, YRES_DONE},
      {"a frame still rendering", "out.png", 0, 0, false, true, YRES_BUSY},
  };
  std::string plain = (dir / "plain.txt").string();
  FILE *file = fopen(plain.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fclose(file);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    free(set->FileName);
    set->FileName = c.FileName ? YStrDup((dir / c.FileName).c_str()) : nullptr;
    set->StartFrame = c.Start, set->EndFrame = c.End, set->FrameStep = 1;
    Y3dpRenderWindowPopupProc popup = Y3dp_RenderWindowPopupFunc;
    if (c.RefusePopup)
      Y3dp_RenderWindowPopupFunc = _RefusingPopup;
    r->State = (uint16_t)(c.Rendering ? Y3DRENDERER_RENDERING | Y3DRENDERER_RUNNING : 0);
    const int result = Render();
    Y3dp_RenderWindowPopupFunc = popup;
    // ENOTDIR has no code of its own.
    EXPECT_EQ(result, c.Result) << YResult_ToString(result);
    EXPECT_EQ(r->State & Y3DRENDERER_FRAME_RANGE, 0);
    if (c.Rendering) {
      EXPECT_EQ(r->State & Y3DRENDERER_RUNNING, 0) << "the frame stays valid";
    }
    r->State = 0;
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_FALSE(fs::exists(dir / "out.png"));
}

// A range that starts later plays the frames before it, sub-frame by
// sub-frame, when an animation depends on its history; otherwise it starts
// at its first frame. Either way it renders and saves that frame.
TEST_F(GuiRenderFrames, HistoryDependentAnimationsArePlayedUpToTheStart)
{
  Y3dAnimationClass description = {};
  description.Core.Name = (char *)"HistoryProbe";
  description.Core.StructSize = sizeof(Y3dAnimation);
  description.Core.SuperClass = &Y3dAnimation_class.Core;
  description.SetFrame = _ProbeSetFrame;
  description.DependsOnHistory = _ProbeHistory;
  Y3dAnimationClass *probe = Y3dAnimation_ClassRegister(&description);
  ASSERT_NE(probe, nullptr);
  auto *animation = (Y3dAnimation *)YObject_New(&probe->Core);
  ASSERT_NE(animation, nullptr);
  _YLst_ObjectAddA((YObject ***)&scene->GlobalAnimations, &scene->GlobalAnimations_Count,
                   &scene->GlobalAnimations_CountAllocated, 4, &animation->Header);
  animation->Header.RefCnt--;
  Y3dRendererSet *set = Y3dp_RendererSet;
  set->StartFrame = set->EndFrame = 2, set->FrameStep = 1;
  set->Current->SubFrames = 2;
  const struct {
    const char *Case;
    bool Independent, History;
    std::vector<double> Frames;
  } cases[] = {
      {"depends on its history", false, true, {0, 0.5, 1, 1.5, 2, 2.5}},
      {"its class's test says no", false, false, {2, 2.5}},
      {"marked independent of the frames before", true, true, {2, 2.5}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    animation->FrameIndependent = c.Independent;
    g_history = c.History;
    g_frames.clear();
    Y3dp_Prefs.CurrentFrame = -1;
    free(set->FileName);
    set->FileName = YStrDup((dir / "out.png").c_str());
    fs::remove(dir / "out0002.png");
    EXPECT_EQ(Render(), 0);
    EXPECT_EQ(g_frames, c.Frames);
    EXPECT_TRUE(fs::exists(dir / "out0002.png"));
    set->Current->State = 0;
  }
  Y3dAnimation_ClassDeactivate(probe);
}

} // namespace render_frames_test
