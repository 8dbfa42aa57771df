// Camera fly-to and framing over application windows without a drawable:
// the eased steps of a fly driven tick by tick through the toolkit's timer
// list, the fly's own duration, missed periods, a fly without duration, and
// where framing puts the camera of each kind of view.
#include "WindowsTest.h"

#include <array>
#include <cmath>

#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "y3d/Mesh.h"
#include "y3d/Scene.h"
#include "xy/Timer.h"
#include "yapp/CameraFly.h"

namespace camerafly_test {

using windows_test::WindowsTest;

class CameraFly : public WindowsTest {
protected:
  Y3dScene *scene = nullptr;
  Y3dpWindow *w = nullptr;
  Y3dCamera *camera = nullptr;
  Y3dModel *model = nullptr;

  void SetUp() override
  {
    WindowsTest::SetUp();
    Y3dView_ClassesAddBuiltIns();
    scene = Y3dScene_New("fly");
    Y3d_Scene = scene;
    Y3dp_Prefs.FlyToStep = 0.25f;
    Y3dp_Prefs.FrameToTime = 1;
    Y3dp_Prefs.FlyToOrtho = Y3dp_Prefs.FlyToSchematics = 1;
    w = Show(&Y3dPerspectiveView_class);
  }

  void TearDown() override
  {
    // A fly that is left ends with its windows.
    Y3dWindow *none[1] = {};
    Y3dp_CameraFlyTo(none, 0, scene, nullptr, 0, 0.25f);
    FireTicks(1);
    WindowsTest::TearDown();
    Y3d_Scene = nullptr;
    Y3dScene_Free(scene);
  }

  // A window showing the view, its camera at (0, 0, 10) looking at the origin.
  Y3dpWindow *Show(Y3dViewClass *cls, std::array<float, 3> position = {0, 0, 10},
                   std::array<float, 3> up = {0, 1, 0})
  {
    Y3dpWindow *window = AddWindow(cls);
    camera = Y3dWindow_GetActiveCamera(&window->Window, &model);
    EXPECT_NE(camera, nullptr);
    EXPECT_NE(model, nullptr);
    Place(position, {0, 0, 0}, up);
    camera->Mag[0] = camera->Mag[1] = 1;
    return window;
  }

  void Place(std::array<float, 3> position, std::array<float, 3> interest,
             std::array<float, 3> up = {0, 1, 0})
  {
    Y3dCamera_LookAt(scene, camera, model, position.data(), interest.data(), up.data(), 0);
  }

  // The fly's timer, or null when no fly runs.
  static XyTimer *FlyTimer()
  {
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      if (XyTimeOut_s[i]->Repeating && XyTimeOut_s[i]->Period == 250000)
        return XyTimeOut_s[i];
    return nullptr;
  }

  // Fires the fly's timer as though that many periods had passed.
  static void FireTicks(int periods)
  {
    if (XyTimer *timer = FlyTimer())
      _Xy_HandleTimers(timer->Due + (periods - 1) * timer->Period);
  }

  float Z() const { return model->Node.GlobalMatrix[14]; }

  // The turn of the camera's up axis about its view axis (-Z), in degrees.
  float Bank() const
  {
    const float *m = model->Node.GlobalMatrix;
    return std::fabs(std::atan2(m[4], m[5]) / 0.017453292f);
  }

  // End state: 10 units further back, magnification 4, bank 10 from 350.
  void FlyBack(float duration)
  {
    Y3dpFlyTo &f = w->FlyTo;
    f.End = {{0, 0, 20}, {0, 0, 0}, {0, 1, 0}, 10, camera->FOV, 4, 4};
    f.Start.Up[0] = 0, f.Start.Up[1] = 1, f.Start.Up[2] = 0;
    f.Start.Bank = 350;
    f.Start.FieldOfView = camera->FOV;
    Y3dWindow *list[] = {&w->Window};
    EXPECT_GT(Y3dp_CameraFlyTo(list, 1, scene, nullptr, duration, 0.25f), 0);
  }
};

TEST_F(CameraFly, StepsEaseAndTurnTheShortWay)
{
  FlyBack(1);
  ASSERT_NE(FlyTimer(), nullptr);
  EXPECT_EQ(w->FlyTo.Start.MagnificationX, 1);
  EXPECT_NEAR(w->FlyTo.Start.Position[2], 10, 1e-5);
  // A changed preference does not change a running fly.
  Y3dp_Prefs.FrameToTime = 0.1f;
  FireTicks(1); // t = 0.25: s = 0.125
  EXPECT_NEAR(Z(), 10 * 0.875f + 20 * 0.125f, 1e-4);
  FireTicks(1); // t = 0.5: s = 0.5
  EXPECT_NEAR(Z(), 15, 1e-4);
  EXPECT_NEAR(camera->Mag[0], 1.6f, 1e-5); // the reciprocal is eased, not the value
  EXPECT_NEAR(camera->Mag[1], 1.6f, 1e-5);
  EXPECT_NEAR(Bank(), 0, 1e-3);            // 350 to 10 through 0, not through 180
  // Two missed periods: one tick each, so the fly reaches its end.
  FireTicks(2);
  EXPECT_EQ(Z(), 20);
  EXPECT_EQ(camera->Mag[0], 4);
  EXPECT_NEAR(Bank(), 10, 1e-3);
  EXPECT_EQ(FlyTimer(), nullptr);
}

TEST_F(CameraFly, AFlyWithoutDurationEndsAtItsFirstTick)
{
  for (float duration : {0.0f, -1.0f}) {
    Place({0, 0, 10}, {0, 0, 0});
    camera->Mag[0] = camera->Mag[1] = 1;
    FlyBack(duration);
    FireTicks(1);
    EXPECT_EQ(Z(), 20) << duration;
    EXPECT_EQ(camera->Mag[0], 4) << duration;
    EXPECT_FALSE(std::isnan(model->Node.GlobalMatrix[0])) << duration;
    EXPECT_EQ(FlyTimer(), nullptr) << duration;
  }
}

namespace {
std::vector<float> g_timeLeft;
void _Record(int32_t reason, float timeLeft)
{
  EXPECT_EQ(reason, 0);
  g_timeLeft.push_back(timeLeft);
}
} // namespace

TEST_F(CameraFly, ANewFlyEndsTheLastWhereItStands)
{
  EXPECT_EQ(Y3dp_CameraFlyTo(nullptr, 1, scene, nullptr, 1, 0.25f), 0);
  g_timeLeft.clear();
  FlyBack(1);
  Y3dWindow *list[] = {&w->Window};
  const int32_t first = Y3dp_CameraFlyTo(list, 1, scene, _Record, 1, 0.25f);
  FireTicks(1);
  const int32_t second = Y3dp_CameraFlyTo(list, 1, scene, _Record, 1, 0.25f);
  EXPECT_EQ(second, first + 1);
  // The second fly starts where the first one's tick left the camera.
  EXPECT_NEAR(w->FlyTo.Start.Position[2], 10 * 0.875f + 20 * 0.125f, 1e-4);
  FireTicks(4);
  EXPECT_EQ(g_timeLeft, (std::vector<float>{0.75f, 0}));
  EXPECT_EQ(Z(), 20);
}

TEST_F(CameraFly, StoppingAFlyLeavesTheCameraAndLetsTheWindowGo)
{
  const int32_t held = w->Window.Header.RefCnt;
  FlyBack(1);
  EXPECT_GT(w->Window.Header.RefCnt, held);
  FireTicks(1);
  _Y3dp_CameraFlyStop();
  EXPECT_EQ(w->Window.Header.RefCnt, held);
  EXPECT_EQ(FlyTimer(), nullptr);
  EXPECT_NEAR(Z(), 10 * 0.875f + 20 * 0.125f, 1e-4);
  _Y3dp_CameraFlyStop(); // nothing left to stop
  EXPECT_EQ(w->Window.Header.RefCnt, held);
}

TEST_F(CameraFly, OrthographicFramingFliesOrSetsAtOnce)
{
  const Y3dBBox box = {{-1, -2, -2}, {3, 6, 2}};
  struct Case {
    Y3dViewClass *View;
    std::array<float, 3> Camera, Up;
    float Magnification;
    float Position[3], Interest[3];
  };
  // Top: 1.6 x min(1/4, 1/4); Right: 1.6 x min(1/4, 1/8); Schematics:
  // 1.9 x min(1/4, 1/8) is more than 0.136.
  const Case cases[] = {
      {&Y3dTopView_class, {0, 10, 0}, {0, 0, -1}, 0.4f, {1, 10, 0}, {1, 0, 0}},
      {&Y3dRightView_class, {10, 0, 0}, {0, 1, 0}, 0.2f, {10, 2, 0}, {0, 2, 0}},
      {&Y3dSchematicsView_class, {0, 0, 10}, {0, 1, 0}, 0.136f, {1, 2, 10}, {1, 2, 0}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.View->Name);
    Y3dpWindow *window = Show(c.View, c.Camera, c.Up);
    window->Window.Aspect = 1;
    Y3dWindow **list = nullptr;
    int64_t count = 0;
    EXPECT_EQ(Y3dScene_FrameCameras(scene, &window->Window, &list, &count, &box, 15), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], &window->Window);
    const Y3dpCameraFlyState &end = window->FlyTo.End;
    EXPECT_NEAR(end.MagnificationX, c.Magnification, 1e-6);
    EXPECT_EQ(end.MagnificationY, end.MagnificationX);
    for (int i = 0; i < 3; i++) {
      EXPECT_NEAR(end.Position[i], c.Position[i], 1e-4) << i;
      EXPECT_NEAR(end.Interest[i], c.Interest[i], 1e-4) << i;
    }
    EXPECT_EQ(camera->Mag[0], 1); // nothing moved yet
    free(list);
    // Without flying the camera is set at once.
    Y3dp_Prefs.FlyToOrtho = Y3dp_Prefs.FlyToSchematics = 0;
    count = 0, list = nullptr;
    EXPECT_EQ(Y3dScene_FrameCameras(scene, &window->Window, &list, &count, &box, 15), 0);
    EXPECT_EQ(count, 0);
    EXPECT_NEAR(camera->Mag[0], c.Magnification, 1e-6);
    EXPECT_NEAR(model->Node.GlobalMatrix[12], c.Position[0], 1e-4);
    Y3dp_Prefs.FlyToOrtho = Y3dp_Prefs.FlyToSchematics = 1;
  }
}

TEST_F(CameraFly, PerspectiveFramingBacksOffFromTheModels)
{
  // A visible model without a box at the origin counts as the cube from -1
  // to 1: seen from one unit before the centre, x and y reach 1 and the
  // nearest z is 0, so the camera stands R / tan(FOV / 2) + 1 from it.
  auto *cube = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dScene_NodeHrcAdd(scene, &cube->Node, 0);
  w->Window.Aspect = 1;
  const Y3dBBox box = {{-1, -1, -1}, {1, 1, 1}};
  const float d = 1.2f / std::tan(camera->FOV / 2 * 0.017453292f) + 1;
  Y3dWindow **list = nullptr;
  int64_t count = 0;
  EXPECT_EQ(Y3dScene_FrameCameras(scene, &w->Window, &list, &count, &box, 15), 1);
  ASSERT_EQ(count, 1);
  free(list);
  const Y3dpCameraFlyState &end = w->FlyTo.End;
  EXPECT_NEAR(end.Position[0], 0, 1e-4);
  EXPECT_NEAR(end.Position[2], d, 1e-4);
  EXPECT_EQ(end.Interest[2], 0);
  EXPECT_NEAR(w->FlyTo.Start.Position[2], 10, 1e-4);
  EXPECT_NEAR(Z(), 10, 1e-4);
  // Without a fly-to time the camera goes there at once.
  Y3dp_Prefs.FrameToTime = 0;
  count = 0, list = nullptr;
  EXPECT_EQ(Y3dScene_FrameCameras(scene, &w->Window, &list, &count, &box, 15), 0);
  EXPECT_EQ(count, 0);
  EXPECT_NEAR(Z(), d, 1e-4);
  // A box centred on the camera: the end position is the centre itself.
  Place({0, 0, 0}, {0, 0, -1});
  Y3dp_Prefs.FrameToTime = 1;
  EXPECT_EQ(Y3dScene_FrameCameras(scene, &w->Window, &list, &count, &box, 15), 1);
  free(list);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(end.Position[i], 0) << i;
}

TEST_F(CameraFly, PerspectiveFramingUsesTheBoxesOfTheModelsThatHaveOne)
{
  // A mesh from -2 to 2 in x; a model without a box far off does not count
  // while some model has a box.
  auto *meshModel = (Y3dModel *)YObject_New(&Y3dModel_class);
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  const Y3dBBox extent = {{-2, -1, -1}, {2, 1, 1}};
  Y3dMesh_FromBBox(mesh, &extent);
  Y3dModel_AppendObject(meshModel, &mesh->VertexGeometry.Geometry.Object);
  Y3dScene_NodeHrcAdd(scene, &meshModel->Node, 0);
  auto *far = (Y3dModel *)YObject_New(&Y3dModel_class);
  far->Transform.Translation[0] = 100;
  Y3dScene_NodeHrcAdd(scene, &far->Node, 0);
  Y3dNodeHrc_UpdateMatrices(&far->Node, 0);
  w->Window.Aspect = 1;
  Y3dWindow **list = nullptr;
  int64_t count = 0;
  EXPECT_EQ(Y3dScene_FrameCameras(scene, &w->Window, &list, &count, &extent, 15), 1);
  free(list);
  const float d = 1.2f * 2 / std::tan(camera->FOV / 2 * 0.017453292f) + 1;
  EXPECT_NEAR(w->FlyTo.End.Position[2], d, 1e-3);
}

TEST_F(CameraFly, FramingWithoutACameraDoesNothing)
{
  Y3dpWindow *bare = AddWindow(&Y3dTopView_class);
  Y3dView *view = bare->Window.CurrentView;
  _Y_Delete(&view->Camera->Object.Header);
  view->Camera = nullptr;
  const Y3dBBox box = {{0, 0, 0}, {1, 1, 1}};
  Y3dWindow **list = nullptr;
  int64_t count = 0;
  EXPECT_EQ(Y3dScene_FrameCameras(scene, &bare->Window, &list, &count, &box, 15), 0);
  EXPECT_EQ(count, 0);
}

} // namespace camerafly_test
