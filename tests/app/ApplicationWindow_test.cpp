// The application 3D window without a display: its views of every
// registered class (three of them inside its record), the camera defaults
// of each view class and their reset (at once, or as a fly-to of the
// current view), replacing cameras by view class, the grid settings in
// force, framing a rectangle, the settings list and the progress-timer id.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <set>
#include <string>

#include "app/AppWindowFixture.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceASCII.h"
#include "xy/Timer.h"
#include "yapp/Panel.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"
#include "yrender/RayTrace.h"
#include "PrefsSaver.h"

namespace application_window_test {

using apptest::ViewRegistry;

// Gives a test a new window made without a panel, under default preferences and the test's own
// view registry. The order matters: the preferences are saved before the defaults overwrite them,
// and the registry is in place before Y3dpWindow_New, which builds its views from the registered
// classes. TearDown goes backwards, so the window and its views are gone before the process gets
// its own registry and preferences back.
class ApplicationWindow : public testing::Test {
protected:
  ViewRegistry *registry = nullptr;
  Y3dScene *scene = nullptr;
  Y3dpWindow *w = nullptr;
  PrefsSaver savedPrefs;

  void SetUp() override
  {
    savedPrefs.Save();
    Y3dp_PreferencesInit(0, nullptr);
    registry = new ViewRegistry;
    scene = Y3dScene_New("window");
    w = Y3dpWindow_New("window", nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // This reference is the fixture's own hold on the window, given up by the _Y_Delete in
    // TearDown.
    w->Window.Header.RefCnt = 1;
  }
  void TearDown() override
  {
    // TearDown also runs after a fatal failure in SetUp, so the window can be null here.
    if (w)
      _Y_Delete(&w->Window.Header);
    Y3dScene_Free(scene);
    delete registry;
    savedPrefs.Restore();
  }
  // The class must be in the registry: callers use the result without a null check.
  Y3dView *View(Y3dViewClass *cls) { return Y3dWindow_ViewByClass(&w->Window, cls); }
  // Elements 12 to 14 of the matrix are the translation, that is, the camera's place in the world.
  // The pointer goes into the live matrix, so a value read through it after a move is the new one.
  const float *Position(Y3dViewClass *cls) { return &View(cls)->CameraModel->Node.GlobalMatrix[12]; }
};

// Checks the state Y3dpWindow_New leaves behind: which views exist, which are current and
// previous, and where their records lie.
TEST_F(ApplicationWindow, HasAViewOfEveryClassInRegistryOrderTheStaticOnesInsideItsRecord)
{
  Y3dWindow &window = w->Window;
  ASSERT_EQ(window.Views_Count, Y3dView_Classes_Count);
  for (int64_t i = 0; i < window.Views_Count; i++)
    EXPECT_EQ(window.Views[i]->Header.Class, (YClass *)Y3dView_Classes[i]) << i;
  EXPECT_EQ(window.CurrentView, window.PerspectiveView);
  EXPECT_EQ(w->PreviousView, w->FrontView);
  EXPECT_EQ(w->TopView, View(&Y3dTopView_class));
  EXPECT_EQ(w->RightView, View(&Y3dRightView_class));
  EXPECT_EQ(window.SetUpFlags, Y3DWINDOW_INITIALISED);
  // Pairs the view pointer with the place inside the window's record it must point to. Such a view
  // carries Y3DVIEW_STATIC, which marks it as part of the window's memory rather than an
  // allocation of its own.
  const struct {
    Y3dView *view, *place;
  } statics[] = {{w->SchematicsView, &w->SchematicsViewRecord.View},
                 {w->TextureView, &w->TextureViewRecord.View},
                 {w->AnimationView, &w->AnimationViewRecord.View}};
  for (const auto &s : statics) {
    EXPECT_EQ(s.view, s.place);
    EXPECT_TRUE(s.view->Header.Flags & Y3DVIEW_STATIC);
  }
  EXPECT_FALSE(View(&apptest::CountingView_class)->Header.Flags & Y3DVIEW_STATIC);
  // Every view but Perspective sees through an orthographic camera in a
  // hidden model named after its class; a plug-in class's view also keeps
  // them as its previous pair.
  for (int64_t i = 1; i < window.Views_Count; i++) {
    Y3dView *view = window.Views[i];
    // Fatal, because the checks below read through both pointers.
    ASSERT_TRUE(view->Camera && view->CameraModel) << i;
    EXPECT_EQ(view->Camera->OpticsClass, &Y3dOpticsOrthographic_class);
    EXPECT_STREQ(view->CameraModel->Node.Header.Name, view->Header.Class->Name);
    EXPECT_EQ(view->CameraModel->Node.Visible, 0);
  }
  Y3dView *plugin = View(&apptest::CountingView_class);
  EXPECT_EQ(plugin->PreviousCamera, plugin->Camera);
  EXPECT_EQ(w->TopView->PreviousCamera, nullptr);
  EXPECT_STREQ(window.PerspectiveView->Camera->Object.Header.Name, "camera");
  EXPECT_EQ(w->RedrawDuringFlyTo, 1);
  EXPECT_EQ(w->ResizeRedraw, 1);
  EXPECT_FLOAT_EQ(w->FOVLimits[1], 179.0f);
}

// No reset is called here: the defaults are read from the cameras as the new window has them.
TEST_F(ApplicationWindow, ResetGivesEachViewClassItsCameraDefaults)
{
  // Half of the far distance of 32767 checked below, or 16383.5. An orthographic camera this far
  // out along its axis has the origin in the middle of its depth range.
  const float h = 32767.0f / 2;
  // The rows differ from the common values in a few places: Top has a nearer limit of 0.1,
  // Schematics is shifted to (2.5, -5.25) with magnification 0.1, and Texture has an eye distance
  // of 0.
  const struct {
    Y3dViewClass *cls;
    float position[3], magnification, near, eye;
  } rows[] = {
      {&Y3dTopView_class, {0, h, 0}, 1.0f / 15, 0.1f, 1},
      {&Y3dFrontView_class, {0, 0, h}, 1.0f / 15, 0.01f, 1},
      {&Y3dRightView_class, {h, 0, 0}, 1.0f / 15, 0.01f, 1},
      {&Y3dSchematicsView_class, {2.5f, -5.25f, h}, 0.1f, 0.01f, 1},
      {&Y3dTextureView_class, {0, 0, h}, 1.0f / 15, 0.01f, 0},
      {&apptest::CountingView_class, {0, 0, h}, 1.0f / 15, 0.01f, 1},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.cls->Name);
    Y3dCamera *camera = View(r.cls)->Camera;
    EXPECT_FLOAT_EQ(camera->FOV, 36);
    EXPECT_FLOAT_EQ(camera->Mag[0], r.magnification);
    EXPECT_FLOAT_EQ(camera->Mag[1], r.magnification);
    EXPECT_FLOAT_EQ(camera->ZNr, r.near);
    EXPECT_FLOAT_EQ(camera->ZFr, 32767);
    EXPECT_FLOAT_EQ(camera->EyeDistance, r.eye);
    for (int k = 0; k < 3; k++)
      EXPECT_FLOAT_EQ(Position(r.cls)[k], r.position[k]) << k;
  }
  // The Top camera looks down with -Z up: its Y axis maps to -Z.
  const float *top = View(&Y3dTopView_class)->CameraModel->Node.GlobalMatrix;
  // Elements 4 to 6 hold the Y axis, so element 6 is its z part.
  EXPECT_NEAR(top[6], -1, 1e-6);
  Y3dCamera *perspective = w->Window.PerspectiveView->Camera;
  const float expected[3] = {0, 12, 42};
  for (int k = 0; k < 3; k++)
    EXPECT_FLOAT_EQ(Position(&Y3dPerspectiveView_class)[k], expected[k]);
  EXPECT_FLOAT_EQ(perspective->ZNr, 0.01f);
}

TEST_F(ApplicationWindow, AResetWithFlyFliesOnlyTheCurrentViewsCamera)
{
  // Perspective is the current view of a new window, so its camera is the one to fly. The value 10
  // is a marker: it differs from the default of 36, so a camera that still has it was not written.
  Y3dCamera *perspective = w->Window.PerspectiveView->Camera, *top = w->TopView->Camera;
  perspective->FOV = top->FOV = 10;
  // The fly-to depends on a duration above zero; with 0 the reset takes the other path, tested at
  // the end.
  ASSERT_GT(Y3dp_Prefs.FrameToTime, 0);
  EXPECT_TRUE(Y3dWindow_ResetCameras(&w->Window, scene, 1));
  EXPECT_FLOAT_EQ(perspective->FOV, 10); // left for the fly
  EXPECT_FLOAT_EQ(top->FOV, 36);         // set at once
  // The start is taken from the camera as it stands, with the marker 10, and the end holds the
  // defaults. The reset just fills in these two states; the camera itself has not moved yet.
  const Y3dpCameraFlyState &start = w->FlyTo.Start, &end = w->FlyTo.End;
  EXPECT_FLOAT_EQ(start.FieldOfView, 10);
  EXPECT_FLOAT_EQ(end.FieldOfView, 36);
  EXPECT_FLOAT_EQ(end.Position[1], 12);
  EXPECT_FLOAT_EQ(end.Position[2], 42);
  EXPECT_FLOAT_EQ(end.Up[1], 1);
  EXPECT_FLOAT_EQ(end.MagnificationX, 1.0f / 15);
  // Without a fly-to duration every camera is set at once.
  Y3dp_Prefs.FrameToTime = 0;
  // The result tells the caller whether there is a fly-to to run, so it is false here although the
  // cameras were reset.
  EXPECT_FALSE(Y3dWindow_ResetCameras(&w->Window, scene, 1));
  EXPECT_FLOAT_EQ(perspective->FOV, 36);
}

TEST_F(ApplicationWindow, CamerasAreReplacedByViewClass)
{
  Y3dView *front = w->FrontView;
  Y3dModel *oldModel = front->CameraModel;
  // The camera is created inside the first model and then appended to the second, so its model is
  // ambiguous when none is given.
  Y3dModel *first = nullptr, *two = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dCamera *camera = Y3dCamera_NewWithModel(nullptr, &first);
  ASSERT_TRUE(camera && first && two);
  // Held by two models and no model given: the view keeps its model.
  Y3dModel_AppendObject(two, &camera->Object);
  EXPECT_EQ(Y3dWindow_SetCameraByViewClass(&w->Window, &Y3dFrontView_class, camera, nullptr), 0);
  EXPECT_EQ(front->Camera, camera);
  EXPECT_EQ(front->CameraModel, oldModel);
  Y3dModel *out = nullptr;
  EXPECT_EQ(Y3dWindow_GetCameraByViewClass(&w->Window, &Y3dFrontView_class, &out), camera);
  EXPECT_EQ(out, oldModel);
  // Held by one model: that model becomes the view's.
  Y3dModel *one = nullptr;
  // This camera sits in a single model, which can therefore be found from the camera alone.
  Y3dCamera *single = Y3dCamera_NewWithModel(nullptr, &one);
  EXPECT_EQ(Y3dWindow_SetLastCameraByViewClass(&w->Window, &Y3dFrontView_class, single, nullptr),
            0);
  EXPECT_EQ(front->PreviousCamera, single);
  EXPECT_EQ(front->PreviousCameraModel, one);
  EXPECT_EQ(Y3dWindow_SetCameraByViewClass(&w->Window, nullptr, camera, nullptr), -138);
  // A zeroed class at an address of its own matches no view of the window, which gives the same
  // -138 as a null class.
  Y3dViewClass unknown = {};
  EXPECT_EQ(Y3dWindow_SetLastCameraByViewClass(&w->Window, &unknown, camera, nullptr), -138);
  EXPECT_EQ(Y3dWindow_GetCameraByViewClass(&w->Window, &unknown, &out), nullptr);
  // The variable still held the old model from the call above, so null shows that a failed lookup
  // clears it.
  EXPECT_EQ(out, nullptr);
  _Y_Delete(&first->Node.Header);
  _Y_Delete(&two->Node.Header);
}

TEST_F(ApplicationWindow, TheGridSettingsInForceAreTheTextureAndAnimationViewsOwn)
{
  Y3dWindow &window = w->Window;
  EXPECT_EQ(Y3dWindow_GetGridSettings(&window), &window.Grid);
  // The current view is assigned directly, without a mode switch, because the lookup depends on
  // this pointer.
  window.CurrentView = w->TextureView;
  EXPECT_EQ(Y3dWindow_GetGridSettings(&window), &w->TextureViewRecord.Grid);
  window.CurrentView = w->AnimationView;
  EXPECT_EQ(Y3dWindow_GetGridSettings(&window), &w->AnimationViewRecord.Grid);
  window.CurrentView = w->TopView;
  EXPECT_EQ(Y3dWindow_GetGridSettings(&window), &window.Grid);
  // A plain Y3dWindow lacks the application window's extra records, so the lookup has to fall back
  // to the grid in the base record.
  Y3dWindow *plain = (Y3dWindow *)YObject_New(&Y3dWindow_class);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Y3dWindow_GetGridSettings(plain), &plain->Grid);
  _Y_Delete(&plain->Header);
}

// A rectangle 4 by 1 in a window of aspect 2, margins 0.9 and 0.8.
TEST_F(ApplicationWindow, FramingZoomsTheAnimationViewSeparatelyInXAndY)
{
  Y3dWindow &window = w->Window;
  // Without a drawable nothing sets the size, so it is given by hand; the aspect must agree with
  // it, 200 / 100 = 2.
  window.Width = 200, window.Height = 100, window.Aspect = 2;
  const float min[2] = {0, 0}, max[2] = {4, 1};
  // With the fly-to off, framing writes straight to the camera, where the loop reads it.
  Y3dp_Prefs.FlyToOrtho = 0;
  // The width of 4 gives 0.25 x 2 x 0.9 = 0.45 and the height of 1 gives 0.5 x 2 x 0.8 = 0.8. The
  // Animation view takes both, one for each axis. The Front view has a single zoom and takes 0.45,
  // the smaller, so that the whole rectangle fits.
  const struct {
    Y3dView *view;
    float zoomX, zoomY;
  } rows[] = {{w->AnimationView, 0.25f * 2 * 0.9f, 0.5f * 1 * 2 * 0.8f},
              {w->FrontView, 0.25f * 2 * 0.9f, 0.25f * 2 * 0.9f}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.view->Header.Class->Name);
    window.CurrentView = r.view;
    Y3dWindow_FrameXYView(&window, scene, min, max, 0.9f, 0.8f);
    EXPECT_FLOAT_EQ(r.view->Camera->Mag[0], r.zoomX);
    EXPECT_FLOAT_EQ(r.view->Camera->Mag[1], r.zoomY);
    const float *at = &r.view->CameraModel->Node.GlobalMatrix[12];
    // The camera is centred on the rectangle: (0 + 4) / 2 = 2 and (0 + 1) / 2 = 0.5.
    EXPECT_FLOAT_EQ(at[0], 2);
    EXPECT_FLOAT_EQ(at[1], 0.5f);
    EXPECT_FLOAT_EQ(at[2], 32767.0f / 2); // the camera keeps its distance
  }
  // The zoom maximum limits each zoom; with FlyToOrtho only the fly-to's
  // end values change.
  window.CurrentView = w->AnimationView;
  // Of the zooms 0.45 and 0.8 found above, this limit leaves the first alone and cuts the second
  // to 0.5, so the two axes are seen to be limited separately.
  w->AnimationView->ZoomMax = 0.5f;
  Y3dp_Prefs.FlyToOrtho = 1;
  const float before = w->AnimationView->Camera->Mag[0];
  Y3dWindow_FrameXYView(&window, scene, min, max, 0.9f, 0.8f);
  EXPECT_FLOAT_EQ(w->AnimationView->Camera->Mag[0], before);
  EXPECT_FLOAT_EQ(w->FlyTo.End.MagnificationX, 0.45f);
  EXPECT_FLOAT_EQ(w->FlyTo.End.MagnificationY, 0.5f);
  EXPECT_FLOAT_EQ(w->FlyTo.End.Position[0], 2);
  EXPECT_FLOAT_EQ(w->FlyTo.End.Interest[1], 0.5f);
  EXPECT_FLOAT_EQ(w->FlyTo.End.FieldOfView, w->AnimationView->Camera->FOV);
}

// The 34 settings the scene files keep: written and read back, each lands
// in its own field.
TEST_F(ApplicationWindow, TheSettingsListRoundTripsEveryField)
{
  std::set<std::string> names;
  int64_t n = 0;
  // The list ends at an entry with a null name. The second member of what insert returns is false
  // for a name already seen, so a duplicate fails here.
  while (Y3dpWindow_resources[n].Name)
    EXPECT_TRUE(names.insert(Y3dpWindow_resources[n++].Name).second);
  EXPECT_EQ(n, Y3DPWINDOW_NUM_OF_RESOURCES);
  EXPECT_EQ(Y3dpWindow_resources[n].Type, 0u);

  // The array fields are set at differing indices, so that a setting tied to a neighbouring
  // element would show up. The fractions, such as 0.125 and -0.75, are exact in binary.
  w->SizeFlags = 40, w->ViewMode = 8, w->LastViewMode = 4096;
  w->Window.Grid.SnapSize[2] = 0.25f, w->Window.Grid.DisplaySize[0] = 3;
  w->Window.Grid.Count[1] = 17, w->Window.Grid.SnapTo[2] = 1;
  w->AnimationViewRecord.Grid.SnapSize[1] = 5, w->AnimationViewRecord.Grid.SnapTo[0] = 1;
  w->TextureViewRecord.Grid.DisplaySize[1] = 0.125f, w->TextureViewRecord.Grid.SnapTo[1] = 1;
  w->Window.StereoMode = 3, w->Window.StereoEye2DOffset = 0.5f;
  w->Window.LensCorrection[2] = -0.75f, w->Window.Magnification = 2;
  w->Window.Tiles[1].CameraFlag = 2, w->Window.Tiles[0].ReorientImage = 3;
  w->SchematicsViewRecord.AutoFrame = 1;
  char path[] = "/tmp/ylv-window-XXXXXX";
  // mkstemp creates the file to reserve a unique name; the descriptor is closed at once because
  // saving and reading go by path.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(YRes_SaveASCII(path, "window\n", Y3dpWindow_resources, w), 1);
  // A second window starts from the defaults, so the values checked below can reach it through the
  // file alone.
  Y3dpWindow *back = Y3dpWindow_New("back", nullptr, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(YRes_ReadASCII(path, Y3dpWindow_resources, back), 1);
  unlink(path);
  EXPECT_EQ(back->SizeFlags, 40u);
  EXPECT_EQ(back->ViewMode, 8u);
  EXPECT_EQ(back->LastViewMode, 4096u);
  EXPECT_FLOAT_EQ(back->Window.Grid.SnapSize[2], 0.25f);
  EXPECT_FLOAT_EQ(back->Window.Grid.DisplaySize[0], 3);
  EXPECT_EQ(back->Window.Grid.Count[1], 17);
  EXPECT_EQ(back->Window.Grid.SnapTo[2], 1);
  EXPECT_FLOAT_EQ(back->AnimationViewRecord.Grid.SnapSize[1], 5);
  EXPECT_EQ(back->AnimationViewRecord.Grid.SnapTo[0], 1);
  EXPECT_FLOAT_EQ(back->TextureViewRecord.Grid.DisplaySize[1], 0.125f);
  EXPECT_EQ(back->TextureViewRecord.Grid.SnapTo[1], 1);
  EXPECT_EQ(back->Window.StereoMode, 3);
  EXPECT_FLOAT_EQ(back->Window.StereoEye2DOffset, 0.5f);
  EXPECT_FLOAT_EQ(back->Window.LensCorrection[2], -0.75f);
  EXPECT_FLOAT_EQ(back->Window.Magnification, 2);
  EXPECT_EQ(back->Window.Tiles[1].CameraFlag, 2);
  EXPECT_EQ(back->Window.Tiles[0].ReorientImage, 3);
  EXPECT_EQ(back->SchematicsViewRecord.AutoFrame, 1);
  _Y_Delete(&back->Window.Header);
}

// Freed, a window stops its render-progress timer and leaves its panel's
// list; the panel is released with its last window.
TEST_F(ApplicationWindow, AFreedWindowStopsItsTimerAndLeavesItsPanel)
{
  auto *panel = (Y3dPanel *)YObject_New(&Y3dPanel_class);
  ASSERT_NE(panel, nullptr);
  panel->Header.RefCnt = 2; // the test's and its windows'
  Y3dpWindow *a = Y3dpWindow_New("a", nullptr, nullptr), *b = Y3dpWindow_New("b", nullptr, nullptr);
  for (Y3dpWindow *x : {a, b}) {
    // The panel's list and the window's pointer to its panel are linked by hand and must agree,
    // since a dying window uses the pointer to find the list it has to leave.
    _YLst_ObjectAdd(&panel->Windows, &panel->Windows_Count, &x->Window.Header);
    x->Panel = panel;
  }
  // Compared relative to this count, as the process may already have other timers.
  const int64_t timers = XyTimeOut_s_Count;
  a->ProgressTimer = XyTimeOut_Add(100000, nullptr, nullptr);
  ASSERT_EQ(XyTimeOut_s_Count, timers + 1);
  // The list holds the last reference to this window, so removing it destroys the window and its
  // timer; the pointer must not be used afterwards.
  YLst_ObjectRemove(&panel->Windows, &panel->Windows_Count, &a->Window.Header);
  EXPECT_EQ(XyTimeOut_s_Count, timers);
  EXPECT_EQ(panel->Windows_Count, 1);
  // A window destroyed while its panel still lists it takes itself out,
  // and the emptied panel lets its windows' reference go.
  b->Window.Header.RefCnt = 0;
  // Destroys the window directly, without going through the list, so the window's own cleanup has
  // to remove the entry.
  _Y_Del(&b->Window.Header);
  EXPECT_EQ(panel->Windows_Count, 0);
  // The windows share one reference to the panel, dropped when the list empties: 2 becomes 1, the
  // test's own, which the next line gives up.
  EXPECT_EQ(panel->Header.RefCnt, 1);
  _Y_Delete(&panel->Header);
}

// A class whose views outgrow the window's place gets views of its own.
TEST_F(ApplicationWindow, AnOversizedStaticClassGetsAViewOfItsOwn)
{
  // The size belongs to the class and is shared by the whole process, so it is enlarged just while
  // the window is made and put back before the first assertion that could end the test early.
  const int64_t size = Y3dTextureView_class.StructSize;
  Y3dTextureView_class.StructSize = (int64_t)sizeof(Y3dTextureView) + 64;
  Y3dpWindow *big = Y3dpWindow_New("big", nullptr, nullptr);
  Y3dTextureView_class.StructSize = size;
  ASSERT_NE(big, nullptr);
  ASSERT_NE(big->TextureView, nullptr);
  EXPECT_NE(big->TextureView, &big->TextureViewRecord.View);
  EXPECT_FALSE(big->TextureView->Header.Flags & Y3DVIEW_STATIC);
  big->Window.CurrentView = big->TextureView;
  // The grid must be reached through the view pointer here, because the record inside the window
  // is not the view in use.
  EXPECT_EQ(Y3dWindow_GetGridSettings(&big->Window), &((Y3dTextureView *)big->TextureView)->Grid);
  _Y_Delete(&big->Window.Header);
}

// The field exists in application windows alone, so a plain window and a null one both give null
// rather than an address.
TEST_F(ApplicationWindow, TheProgressTimerIdIsTheWindowsOwnField)
{
  EXPECT_EQ(Y3dpWindow_ProgressTimer(w), &w->ProgressTimer);
  Y3dWindow *plain = (Y3dWindow *)YObject_New(&Y3dWindow_class);
  EXPECT_EQ(Y3dpWindow_ProgressTimer(plain), nullptr);
  EXPECT_EQ(Y3dpWindow_ProgressTimer(nullptr), nullptr);
  _Y_Delete(&plain->Header);
}

} // namespace application_window_test
