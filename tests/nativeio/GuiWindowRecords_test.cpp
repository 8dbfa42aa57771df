// The settings block applied to real 3D windows under the X display: four
// windows of a panel get back the views, cameras and renderers that the
// block stored, and the redraw that shows them draws with the stored
// renderers (the pixels read back from the server).
#include "app/AppWindowFixture.h"

#include "NativeTest.h"
#include "SettingsBlock.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include "y3d/Camera.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "ycore/ObjectList.h"

#include <stddef.h>

namespace native_gui_records_test {

using namespace native_test;

// Renderer classes that fill the window with a colour of their own, the
// red amount a setting.
struct Tint {
  Y3dRenderer Renderer;
  float Red;
};

int _TintFrame(void *window, Y3dRenderer *renderer, Y3dScene *, Y3dCamera *, Y3dModel *, void *)
{
  auto *w = (Y3dWindow *)window;
  apptest::Draws.Renderers[w]++;
  Y3dWindow_GLMakeCurrent(w);
  const bool blue = YStr_Equal(renderer->Header.Class->Name, "Blue");
  glViewport(0, 0, (GLsizei)w->Width, (GLsizei)w->Height);
  glClearColor(((Tint *)renderer)->Red, 0, blue ? 1.0f : 0.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  renderer->InWork.SceneFlags = renderer->InWork.RendererFlags = 0;
  return 0;
}

class GuiWindowRecords : public apptest::GuiAppWindowTest {
protected:
  GuiWindowRecords() : GuiAppWindowTest("records") {}
  YResource RedResource[1] = {};
  Y3dRendererClass *RedClass = nullptr, *BlueClass = nullptr;
  std::vector<YObject *> Held;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    RedResource[0].Name = "Red";
    RedResource[0].Type = YRESTYPE_FLOAT32;
    RedResource[0].Offset = offsetof(Tint, Red);
    RedResource[0].Count = 1;
    for (const char *name : {"Red", "Blue"}) {
      Y3dRendererClass d = {};
      d.Core.Name = (char *)name;
      d.Core.StructSize = sizeof(Tint);
      d.Core.SuperClass = &Y3dRenderer_class.Core;
      d.Core.Resources = RedResource;
      d.Core.NumOfResources = 1;
      d.RenderFrame = _TintFrame;
      (*name == 'R' ? RedClass : BlueClass) = Y3dRenderer_ClassRegister(&d);
    }
  }
  void TearDown() override
  {
    for (YObject *o : Held)
      _Y_Delete(o);
    GuiAppWindowTest::TearDown();
    Y3dRenderer_ClassesFree();
  }
  Tint *Renderer(Y3dpWindow *w, Y3dRendererClass *cls)
  {
    return (Tint *)Y3dRendererSet_RendererByClass(w->RendererSet, cls);
  }
  // A camera and its node at the context's IDs 0 and 1.
  std::pair<Y3dCamera *, Y3dModel *> Camera(YResContext *context, bool save)
  {
    Y3dModel *node = nullptr;
    Y3dCamera *camera = Y3dCamera_NewWithModel(nullptr, &node);
    camera->Object.Header.RefCnt++;
    node->Node.Header.RefCnt++;
    Held.push_back(&camera->Object.Header);
    Held.push_back(&node->Node.Header);
    if (save) {
      _ObjectID(context, &camera->Object.Header);
      _ObjectID(context, &node->Node.Header);
    } else {
      _ObjectAddByID(context, 256, &camera->Object.Header, 0, 1000);
      _ObjectAddByID(context, 256, &node->Node.Header, 1, 1000);
    }
    return {camera, node};
  }
};

TEST_F(GuiWindowRecords, WindowsGetTheirViewsCamerasAndRenderersBackAndShowThem)
{
  Y3dpWindow *w[4] = {AddWindow("Main", &Y3dPerspectiveView_class),
                      AddWindow("Top", &Y3dPerspectiveView_class),
                      AddWindow("Front", &Y3dPerspectiveView_class),
                      AddWindow("Right", &Y3dPerspectiveView_class)};
  for (Y3dpWindow *window : w)
    ASSERT_NE(window, nullptr);
  ASSERT_GT(Y3dp_Panels_Count, 0);
  ASSERT_EQ(Y3dp_Panels[0], panel);
  ASSERT_NE(Renderer(w[0], RedClass), nullptr);

  // What the block stores: a view, a renderer and its setting per window,
  // and the main window's own perspective camera.
  Y3dViewClass *views[4] = {&Y3dTopView_class, &Y3dFrontView_class, &Y3dRightView_class,
                            &Y3dPerspectiveView_class};
  const float red[4] = {1.0f, 0.5f, 0.0f, 0.25f};
  YResContext save;
  YResContext_Init(&save);
  const auto stored = Camera(&save, true);
  for (int i = 0; i < 4; i++) {
    Y3dWindow_ViewModeSetByClass(&w[i]->Window, views[i], &w[i]->Window.CurrentView);
    Y3dRendererClass *cls = i % 2 ? BlueClass : RedClass;
    w[i]->RendererSet->Current = &Renderer(w[i], cls)->Renderer;
    Renderer(w[i], cls)->Red = red[i];
  }
  Y3dWindow_SetCameraByViewClass(&w[0]->Window, &Y3dPerspectiveView_class, stored.first,
                                 stored.second);
  FILE *f = tmpfile();
  {
    NWriter out(f);
    _CustomChunkSave(&save, nullptr, &out);
    out.Flush();
  }
  const Bytes chunk = Written(f);
  YResContext_FreeContents(&save);
  ASSERT_GT(chunk.size(), 12u);

  // The windows as they were made, then the block applied.
  Y3dRenderer *counting[4];
  for (int i = 0; i < 4; i++) {
    Y3dWindow_ViewModeSetByClass(&w[i]->Window, &Y3dPerspectiveView_class,
                                 &w[i]->Window.CurrentView);
    counting[i] = w[i]->RendererSet->Renderers[w[i]->RendererSet->Renderers_Count - 1];
    w[i]->RendererSet->Current = counting[i];
    Renderer(w[i], RedClass)->Red = Renderer(w[i], BlueClass)->Red = 0;
  }
  YResContext load;
  YResContext_Init(&load);
  const auto read = Camera(&load, false);
  scene_test::Printed([&] {
    _CustomChunkLoad(1, &load, NATIVEIO_YLV1,
                     NCursor{chunk.data(), chunk.data() + 12, chunk.data() + chunk.size()});
  });
  YResContext_FreeContents(&load);

  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(w[i]->Window.CurrentView->Header.Class, (YClass *)views[i]) << i;
    Y3dRendererClass *cls = i % 2 ? BlueClass : RedClass;
    EXPECT_EQ(w[i]->RendererSet->Current, &Renderer(w[i], cls)->Renderer) << i;
    EXPECT_EQ(Renderer(w[i], cls)->Red, red[i]) << i;
  }
  Y3dModel *node = nullptr;
  EXPECT_EQ(Y3dWindow_GetCameraByViewClass(&w[0]->Window, &Y3dPerspectiveView_class, &node),
            read.first);
  EXPECT_EQ(node, read.second);

  // Shown, each window draws with the renderer the block chose.
  ShowWindows();
  const uint32_t expected[4] = {0xFF0000, 0x7F00FF, 0x000000, 0x3F00FF};
  for (int i = 0; i < 4; i++) {
    const uint32_t shown = ReadBack(w[i]);
    EXPECT_NEAR((int)(shown >> 16), (int)(expected[i] >> 16), 1) << i;
    EXPECT_EQ(shown & 0xFFFF, expected[i] & 0xFFFF) << i;
  }
}

} // namespace native_gui_records_test
