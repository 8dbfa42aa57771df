// The settings block applied to real 3D windows under the X display: four
// windows of a panel get back the views, cameras and renderers that the
// block stored, and the redraw that shows them draws with the stored
// renderers (the pixels read back from the server).
#include "app/AppWindowFixture.h"

#include "NativeTest.h"
#include "SettingsBlock.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glx.h>

#include "toolkit/GuiFixture.h"
#include "xy/App.h"
#include "xy/GL.h"
#include "xy/Shell.h"
#include "y3d/Camera.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "y3d/Scene.h"
#include "yapp/Shell.h"
#include "ygl/GPUContext.h"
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
  YResource RedResource[1] = {Field("Red", YRESTYPE_FLOAT32, offsetof(Tint, Red))};
  Y3dRendererClass *RedClass = nullptr, *BlueClass = nullptr;
  std::vector<YObject *> Held;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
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
  const auto stored = HeldCamera(&save, true, Held);
  for (int i = 0; i < 4; i++) {
    Y3dWindow_ViewModeSetByClass(&w[i]->Window, views[i], &w[i]->Window.CurrentView);
    Y3dRendererClass *cls = i % 2 ? BlueClass : RedClass;
    w[i]->RendererSet->Current = &Renderer(w[i], cls)->Renderer;
    Renderer(w[i], cls)->Red = red[i];
  }
  Y3dWindow_SetCameraByViewClass(&w[0]->Window, &Y3dPerspectiveView_class, stored.Object,
                                 stored.Node);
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
  const auto read = HeldCamera(&load, false, Held);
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
            read.Object);
  EXPECT_EQ(node, read.Node);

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

namespace native_gui_records_test {

// Detached windows' shells on the test's display, under a top shell, with
// the display's GL visual and context, as the application makes them.
class GuiDetachedRecords : public xytest::GuiAppTest {
protected:
  apptest::ViewRegistry *registry = nullptr;
  std::vector<YObject *> Held;
  GuiDetachedRecords() : GuiAppTest("GuiDetachedRecords") {}
  void SetUp() override
  {
    GuiAppTest::SetUp();
    if (HasFatalFailure())
      return;
    xytest::KeepGLDriverLoaded();
    Y3dp_PreferencesInit(0, nullptr);
    // The scene holds the camera rigs of the windows made.
    Y3d_Scene = Y3dScene_New("records");
    Xy_App = app;
    registry = new apptest::ViewRegistry;
    XyArg args[] = {{XyN(SizeX), 800}, {XyN(SizeY), 600}};
    XyWidget *top = XyShell_New(app, "top", nullptr, args, 2);
    ASSERT_TRUE(top);
    shells.push_back(top);
    Ylv_TopShellW = top;
    apptest::NewGL(xy, &Y3dGL_Visual, &Y3dGL_Context);
  }
  void TearDown() override
  {
    for (YObject *o : Held)
      _Y_Delete(o);
    apptest::FreeGL(xy, Y3dGL_Visual, Y3dGL_Context);
    Y3dGL_Visual = nullptr;
    Y3dGL_Context = nullptr;
    Y3dp_Active3DWindow = nullptr;
    Ylv_TopShellW = nullptr;
    delete registry;
    Xy_App = nullptr;
    GuiAppTest::TearDown();
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
  }

  // The settings block saved with a main panel and a second panel of no
  // windows and a detached panel of these windows.
  static Bytes DetachedBlock(YResContext *context, std::vector<YObject *> &windows)
  {
    Y3dPanel empty = {}, detached = {};
    detached.Windows = windows.data();
    detached.Windows_Count = (int64_t)windows.size();
    Y3dPanel *table[3] = {&empty, &empty, &detached};
    Y3dPanel **panels = Y3dp_Panels;
    const int64_t count = Y3dp_Panels_Count;
    Y3dp_Panels = table;
    Y3dp_Panels_Count = 3;
    FILE *f = tmpfile();
    {
      NWriter out(f);
      _CustomChunkSave(context, nullptr, &out);
      out.Flush();
    }
    Y3dp_Panels = panels;
    Y3dp_Panels_Count = count;
    return Written(f);
  }

  // The block of a detached panel of these windows applied where the main
  // panel has none: the main panel made for it, the panel and shell counts
  // before, and what the load printed.
  struct Applied {
    Y3dPanel *Main;
    int64_t Before, ShellCount;
    std::string Printed;
  };
  Applied ApplyDetached(std::vector<YObject *> &windows)
  {
    YResContext context;
    YResContext_Init(&context);
    const Bytes chunk = DetachedBlock(&context, windows);
    EXPECT_GT(chunk.size(), 12u);
    Applied a{Y3dPanel_New("Main"), Y3dp_Panels_Count, app->Shells_Count, {}};
    a.Printed = scene_test::Printed([&] {
      _CustomChunkLoad(1, &context, NATIVEIO_YLV1,
                       NCursor{chunk.data(), chunk.data() + 12, chunk.data() + chunk.size()});
    });
    YResContext_FreeContents(&context);
    return a;
  }

  // Closes the windows the block opened (the shells after the first
  // shellCount) as the user closes them; how many there were.
  size_t CloseMadeWindows(int64_t shellCount)
  {
    std::vector<XyWidget *> made;
    for (int64_t s = shellCount; s < app->Shells_Count; s++)
      if (YStr_Equal(app->Shells[s]->Object.Name, "YOLVANE-3D Window"))
        made.push_back(app->Shells[s]);
    for (XyWidget *shell : made) {
      shells.push_back(shell);
      CloseByWindowManager(shell);
    }
    return made.size();
  }
};

TEST_F(GuiDetachedRecords, EveryRecordOfADetachedPanelOpensAWindowOfItsOwn)
{
  // A main panel without windows, the second panel, and a detached panel
  // of two windows with views and magnifications of their own.
  Y3dpWindow *w[2] = {Y3dpWindow_New("one", nullptr, nullptr),
                      Y3dpWindow_New("two", nullptr, nullptr)};
  Y3dViewClass *views[2] = {&Y3dTopView_class, &Y3dRightView_class};
  for (int i = 0; i < 2; i++) {
    w[i]->Window.Header.RefCnt = 1;
    Held.push_back(&w[i]->Window.Header);
    Y3dWindow_ViewModeSetByClass(&w[i]->Window, views[i], &w[i]->Window.CurrentView);
    w[i]->Window.Magnification = 2.0f + (float)i;
  }
  std::vector<YObject *> windows = {&w[0]->Window.Header, &w[1]->Window.Header};

  // Applied with no main panel windows: two detached windows come.
  const Applied applied = ApplyDetached(windows);
  const int64_t before = applied.Before;
  ASSERT_EQ(Y3dp_Panels_Count, before + 2);
  for (int i = 0; i < 2; i++) {
    Y3dPanel *panel = Y3dp_Panels[before + i];
    ASSERT_EQ(panel->Windows_Count, 1) << i;
    Y3dpWindow *made = Y3dpWindow_Cast((Y3dWindow *)panel->Windows[0]);
    ASSERT_TRUE(made) << i;
    EXPECT_EQ(made->Window.CurrentView->Header.Class, (YClass *)views[i]) << i;
    EXPECT_EQ(made->Window.Magnification, 2.0f + (float)i) << i;
  }
  // Closed as the user closes them, the windows and their panels go.
  EXPECT_EQ(CloseMadeWindows(applied.ShellCount), 2u);
  EXPECT_TRUE(Pump([&] { return Y3dp_Panels_Count == before; }));
  YLst_ObjectRemoveA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &Y3dp_Panels_CountAllocated,
                     &applied.Main->Header);
}

} // namespace native_gui_records_test

namespace native_gui_records_test {

TEST_F(GuiDetachedRecords, ADetachedPanelOpensNoMoreWindowsThanTheLimit)
{
  // A detached panel of more windows than a block opens.
  const int n = NATIVEIO_MAX_DETACHED_WINDOWS + 4;
  std::vector<YObject *> windows;
  for (int i = 0; i < n; i++) {
    Y3dpWindow *w = Y3dpWindow_New("many", nullptr, nullptr);
    w->Window.Header.RefCnt = 1;
    Held.push_back(&w->Window.Header);
    windows.push_back(&w->Window.Header);
  }
  const Applied applied = ApplyDetached(windows);
  const std::string &printed = applied.Printed;
  const int64_t before = applied.Before;
  EXPECT_NE(printed.find("detached windows " + std::to_string(n) + " is more than " +
                         std::to_string(NATIVEIO_MAX_DETACHED_WINDOWS) + ": " +
                         std::to_string(NATIVEIO_MAX_DETACHED_WINDOWS) + " is used"),
            std::string::npos)
      << printed;
  EXPECT_EQ(Y3dp_Panels_Count, before + NATIVEIO_MAX_DETACHED_WINDOWS);
  EXPECT_EQ(CloseMadeWindows(applied.ShellCount), (size_t)NATIVEIO_MAX_DETACHED_WINDOWS);
  EXPECT_TRUE(Pump([&] { return Y3dp_Panels_Count == before; }));
  YLst_ObjectRemoveA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &Y3dp_Panels_CountAllocated,
                     &applied.Main->Header);
}

} // namespace native_gui_records_test
