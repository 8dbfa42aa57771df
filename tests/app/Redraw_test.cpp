// Redraw scheduling by change flags: the view and renderer masks of each
// change, which windows a change redraws and in which order (main window
// first, the camera rule, the window left out, windows without automatic
// update), the renderer marks, and redraws by view mode. The windows have
// no drawable here, so the drawing itself does nothing.
#include "WindowsTest.h"

#include "app/windows/RedrawPlan.h"
#include "y3d/Object.h"
#include "yapp/WindowServices.h"

namespace redraw_test {

using windows_test::WindowsTest;

TEST(RedrawMasks, EachChangeInItsOrder)
{
  struct Case {
    uint32_t Flags, View, Renderer;
  };
  const Case cases[] = {
      {0, 0, 0},
      {0x20, 0x13F, 0x800},              // LIGHT
      {0x2, 0x31FF, 0x7007FFF},          // SELECTION
      {0x4, 0x31FF, 0x7007FFF},          // LOCK_UNLOCK
      {0x22, 0x31FF, 0x7007FFF},         // the selection mask replaces the light's
      {0x10, 0x17F, 0x7007FFF},          // HIDE_UNHIDE
      {0x200, 0x17F, 0x7007FFF},         // HIERARCHY
      {0x100, 0x13F, 0x7007FFF},         // NodeTRANSFORM
      {0x8000, 0x13F, 0x7007FFF},        // MeshSHAPE
      {0x400000, 0x13F, 0x7007FFF},      // TextureMAPPING
      {0x40, 0x13F, 0x7007FFF},          // LIGHT_SAMPLING
      {0x800000, 0x13F, 0x7007FFF},      // TextureFILTERING
      {0x80, 0, 0},                      // CAMERA alone
      {0x1, 0, 0},                       // not a redraw change
      {0x1000000, 0, 0},
      {0x7FFFFFFF, 0x31FF, 0x7007FFF},   // everything
  };
  for (const Case &c : cases) {
    const Y3dpRedrawMasks m = Y3dpRedraw_Masks(c.Flags);
    EXPECT_EQ(m.View, c.View) << std::hex << c.Flags;
    EXPECT_EQ(m.Renderer, c.Renderer) << std::hex << c.Flags;
  }
}

class Redraw : public WindowsTest {
protected:
  // Panel order: Top, Perspective (the main window), Front drawn by a
  // renderer without display flags, Schematics.
  Y3dpWindow *top = nullptr, *main = nullptr, *front = nullptr, *schematics = nullptr;

  void SetUp() override
  {
    WindowsTest::SetUp();
    Y3dView_ClassesAddBuiltIns();
    top = AddWindow(&Y3dTopView_class);
    main = AddWindow(&Y3dPerspectiveView_class);
    front = AddWindow(&Y3dFrontView_class, 0);
    schematics = AddWindow(&Y3dSchematicsView_class);
    Y3dRenderer *bare = Renderer(front);
    bare->Show.UnselectedObjectWireframe = bare->Show.SelectedObjectWireframe = 0;
    ASSERT_EQ(Y3dRenderer_DisplayFlags(bare), 0u);
    Y3dp_Main3DWindow = &main->Window.Header;
    SetMainCameraVisible(false);
  }

  void SetMainCameraVisible(bool visible)
  {
    Y3dCamera *camera = main->Window.PerspectiveView->Camera;
    ASSERT_NE(camera, nullptr);
    ASSERT_GT(camera->Object.Models_Count, 0);
    camera->Object.Visible = 1;
    camera->Object.Models[0]->Node.Visible = visible;
  }

  std::vector<Y3dpWindow *> Drawn(uint32_t flags, Y3dWindow *leaveOut = nullptr,
                                  bool include = false)
  {
    return Y3dpRedraw_ByChangeFlags(flags, leaveOut, include);
  }
  using List = std::vector<Y3dpWindow *>;
};

TEST_F(Redraw, TheMainWindowComesFirst)
{
  EXPECT_EQ(Y3dpRedraw_Windows(), (List{main, top, front, schematics}));
  EXPECT_EQ(Drawn(0x8000), (List{main, top, front, schematics}));
  // Without a main window the panel's order holds.
  Y3dp_Main3DWindow = nullptr;
  EXPECT_EQ(Drawn(0x8000), (List{top, main, front, schematics}));
}

TEST_F(Redraw, NoChangeRedrawsOnlyTheOtherViews)
{
  EXPECT_EQ(Drawn(0), (List{schematics}));
  EXPECT_EQ(Drawn(0x1000000), (List{schematics}));
}

TEST_F(Redraw, ALightChangeSkipsRenderersWithoutLighting)
{
  // Renderer mask 0x800: Top and the main window draw solid without
  // lighting (0x10); Front's renderer has no display flags at all.
  EXPECT_EQ(Drawn(0x20), (List{front, schematics}));
  Renderer(top)->DrawingMode = Y3DDRAWMODE_SOLID | Y3DDRAWMODE_LIGHTING;
  EXPECT_EQ(Drawn(0x20), (List{top, front, schematics}));
}

TEST_F(Redraw, ACameraChangeRedrawsOtherViewsOnlyWhenTheCameraIsSeen)
{
  EXPECT_EQ(Drawn(0x80), (List{main, schematics}));
  // The main window shows another view: its Perspective camera's change
  // needs a mask that matches that view.
  main->Window.CurrentView = ViewOf(main, &Y3dRightView_class);
  EXPECT_EQ(Drawn(0x80), (List{schematics}));
  main->Window.CurrentView = main->Window.PerspectiveView;
  SetMainCameraVisible(true);
  EXPECT_EQ(Drawn(0x80), (List{main, top, front, schematics}));
  // Both the camera and its first model must be visible.
  main->Window.PerspectiveView->Camera->Object.Visible = 0;
  EXPECT_EQ(Drawn(0x80), (List{main, schematics}));
}

TEST_F(Redraw, TheViewMaskPicksTheViews)
{
  // A selection redraws every view; so does a shape change, whose mask
  // holds no animation view but which redraws views other than the 3D ones.
  Y3dpWindow *texture = AddWindow(&Y3dTextureView_class);
  EXPECT_EQ(Drawn(0x2), (List{main, top, front, schematics, texture}));
  top->Window.CurrentView = ViewOf(top, &Y3dAnimationView_class);
  EXPECT_EQ(Drawn(0x8000), (List{main, top, front, schematics, texture}));
  // A 3D window without a renderer set is drawn only as the main window.
  _Y_Delete(&front->RendererSet->Header);
  front->RendererSet = nullptr;
  EXPECT_EQ(Drawn(0x8000), (List{main, top, schematics, texture}));
}

TEST_F(Redraw, TheLeftOutWindowIsNeitherMarkedNorDrawn)
{
  const int64_t calls = Y3dWindows_RedrawByChangeFlags_Calls;
  EXPECT_EQ(Drawn(0x8000, &top->Window), (List{main, front, schematics}));
  EXPECT_EQ(Drawn(0x8000, &main->Window), (List{top, front, schematics}));
  Y3dWindows_RedrawByChangeFlagsExt(nullptr, 0x8000, &top->Window, 0, 1);
  EXPECT_EQ(Renderer(top)->Pending.SceneFlags, 0u);
  for (Y3dpWindow *w : {main, front, schematics})
    EXPECT_EQ(Renderer(w)->Pending.SceneFlags, 0x8000u);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, calls + 1);
  // No change marks nothing.
  Renderer(main)->Pending.SceneFlags = 0;
  Y3dWindows_RedrawByChangeFlags(nullptr, 0);
  EXPECT_EQ(Renderer(main)->Pending.SceneFlags, 0u);
}

TEST_F(Redraw, WindowsWithoutAutomaticUpdateOnlyWhenIncluded)
{
  front->NoAutomaticUpdate = 1;
  main->NoAutomaticUpdate = 1;
  EXPECT_EQ(Drawn(0x8000), (List{top, schematics}));
  EXPECT_EQ(Drawn(0x8000, nullptr, true), (List{main, top, front, schematics}));
  Y3dWindows_RedrawByChangeFlags(nullptr, 0x100);
  EXPECT_EQ(Renderer(front)->Pending.SceneFlags, 0u);
  EXPECT_EQ(Renderer(main)->Pending.SceneFlags, 0u);
  EXPECT_EQ(Renderer(top)->Pending.SceneFlags, 0x100u);
  Y3dWindows_RedrawByChangeFlagsExt(nullptr, 0x200, nullptr, 1, 0);
  EXPECT_EQ(Renderer(front)->Pending.SceneFlags, 0x200u);
}

TEST_F(Redraw, ByModeDrawsShownWindowsOfTheViewMask)
{
  using List = std::vector<Y3dpWindow *>;
  // 0x13F: the 3D and texture views; no mask selects the Schematics view.
  EXPECT_EQ(Y3dpRedraw_ByMode(0x13F, 0x7007FFF), (List{main, top, front}));
  EXPECT_EQ(Y3dpRedraw_ByMode(0x7FFFFFFF, 0x7007FFF), (List{main, top, front}));
  EXPECT_EQ(Y3dpRedraw_ByMode(0x8, 0x7007FFF), (List{top}));
  // Other renderer masks need a shared display flag.
  EXPECT_EQ(Y3dpRedraw_ByMode(0x13F, 0x10), (List{main, top}));
  EXPECT_EQ(Y3dpRedraw_ByMode(0x13F, 0x800), List{});
  // Fully obscured windows and windows not shown are left alone.
  top->Window.Visibility = Y3DWINDOW_FULLY_OBSCURED;
  front->Window.SetUpFlags = Y3DWINDOW_INITIALISED | Y3DWINDOW_BUILT;
  EXPECT_EQ(Y3dpRedraw_ByMode(0x13F, 0x7007FFF), (List{main}));
  top->Window.Visibility = Y3DWINDOW_PARTIALLY_OBSCURED;
  EXPECT_EQ(Y3dpRedraw_ByMode(0x13F, 0x7007FFF), (List{main, top}));
}

} // namespace redraw_test
