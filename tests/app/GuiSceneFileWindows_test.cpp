// A scene file's window records applied to the application's windows under
// the X server: four windows saved with their view modes, cameras and
// renderer choices get them back from the file after they were changed, and
// show them in the redraw that follows (their pixels read back).
#include "app/AppWindowFixture.h"

#include "NativeIO.h"

#include <GL/gl.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "y3d/Scene.h"
#include "yapp/Shell.h"
#include "ycore/ObjectList.h"

namespace gui_scene_file_windows_test {

using apptest::Draws;

// A renderer class that paints its window orange, so that the picture
// tells which renderer of a set drew it.
constexpr uint32_t kOrange = 0xFF8000;
int _PaintFrame(void *window, Y3dRenderer *renderer, Y3dScene *, Y3dCamera *, Y3dModel *, void *)
{
  Y3dWindow *w = (Y3dWindow *)window;
  Y3dWindow_GLMakeCurrent(w);
  glViewport(0, 0, (GLsizei)w->Width, (GLsizei)w->Height);
  glClearColor(1, 128 / 255.0f, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  renderer->InWork.SceneFlags = renderer->InWork.RendererFlags = 0;
  return 0;
}
Y3dRendererClass PaintingClass()
{
  Y3dRendererClass cls = {};
  cls.Core.Name = (char *)"Painting";
  cls.Core.StructSize = sizeof(Y3dRenderer);
  cls.Core.SuperClass = &Y3dRenderer_class.Core;
  cls.Core.Flags = YCLASS_ACTIVE;
  cls.RenderFrame = _PaintFrame;
  return cls;
}
Y3dRendererClass Painting_class = PaintingClass();

class GuiSceneFileWindows : public apptest::GuiAppWindowTest {
protected:
  GuiSceneFileWindows() : GuiAppWindowTest("GuiSceneFileWindows") {}
};

TEST_F(GuiSceneFileWindows, WindowsGetTheirViewsCamerasAndRenderersBackAndShowThem)
{
  Y3dViewClass *views[] = {&Y3dPerspectiveView_class, &Y3dTopView_class, &Y3dFrontView_class,
                           &Y3dRightView_class};
  for (int i = 0; i < 4; i++) {
    Y3dpWindow *w = AddWindow(("window" + std::to_string(i)).c_str(), views[i]);
    ASSERT_NE(w, nullptr);
    Y3dRendererSet *set = w->RendererSet;
    Y3dRenderer *painting = Y3dRenderer_New(&Painting_class);
    _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &painting->Header);
    painting->RendererSet = set;
    if (i % 2)
      set->Current = painting;
    w->Window.PerspectiveView->Camera->FOV = 20.0f + (float)i;
  }
  ASSERT_EQ(Y3dp_Panels_Count, 1);
  ASSERT_EQ(Y3dp_Panels[0], panel);
  ShowWindows();
  auto expectShown = [&](const char *when) {
    Y3dWindows_RedrawByChangeFlags(scene, 0xFFFFFFFFu);
    for (int i = 0; i < 4; i++) {
      Y3dpWindow *w = windows[(size_t)i];
      SCOPED_TRACE(std::string(when) + " " + w->Window.Header.Name);
      EXPECT_EQ(w->Window.CurrentView->Header.Class, (YClass *)views[i]);
      EXPECT_EQ(w->Window.PerspectiveView->Camera->FOV, 20.0f + (float)i);
      EXPECT_STREQ(w->RendererSet->Current->Header.Class->Name, i % 2 ? "Painting" : "Counting");
      EXPECT_EQ(ReadBack(w), i % 2 ? kOrange : SceneColor());
    }
  };
  expectShown("saved");

  char dir[] = "/tmp/ylv-windows-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/windows.ylv";
  Y3dIOFile io{};
  io.Path = path.c_str();
  ASSERT_EQ(_YLV_SceneSave(&io, scene, 0), 0);

  // Every window changes: the perspective view, another field of view, the
  // first renderer.
  for (Y3dpWindow *w : windows) {
    Y3dWindow_ViewModeSetByClass(&w->Window, &Y3dPerspectiveView_class, &w->Window.CurrentView);
    w->Window.PerspectiveView->Camera->FOV = 90;
    w->RendererSet->Current = w->RendererSet->Renderers[0];
  }
  Y3dWindows_RedrawByChangeFlags(scene, 0xFFFFFFFFu);
  for (Y3dpWindow *w : windows)
    EXPECT_EQ(ReadBack(w), SceneColor());

  // The file's window records, applied.
  io = {};
  io.Path = path.c_str();
  io.File = fopen(path.c_str(), "rb");
  ASSERT_NE(io.File, nullptr);
  io.Option = 1;
  Y3dScene *loaded = nullptr;
  ASSERT_EQ(_YLV_SceneLoad(&io, &loaded), 0);
  fclose(io.File);
  expectShown("loaded");
  Y3dScene_Free(loaded);
  unlink(path.c_str());
  rmdir(dir);
}

} // namespace gui_scene_file_windows_test
