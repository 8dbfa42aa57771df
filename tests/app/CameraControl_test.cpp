// Camera control without a display: the 2D-to-1D amount, the drag defaults,
// which presses the standby modes take and what they push, the drag
// formulas (dolly, orbit, bank, scroll, zoom) against the camera model's
// matrix and the camera's magnification, the release table, the wheel
// steps and the failure answers.
#include "CameraRigTest.h"
#include "StatusPanelTest.h"
#include "WindowsTest.h"
#include "yapp/Picking.h"

#include <cmath>
#include <map>

namespace cameracontrol_test {

using apptest::Printed;
using namespace camerarig_test;

#define CC_MODE(NAME) Y3dpPointerMode##NAME

TEST(Y3dCameraControl, TwoDInputIsPositiveUpAndLeftAndZeroOnTheOtherDiagonal)
{
  // (a, b) = (-dx, dy): one case per octant and on its edges.
  const struct {
    float a, b, expected;
  } cases[] = {
      {1, 0, 1},                      // left: k 0, r 0
      {1, 1, 0},                      // down-left: k 1, r 0
      {0, 1, -1},                     // down: k 2
      {-1, 1, -sqrtf(2)},             // down-right: k 3
      {-1, 0, -1},                    // right: k 4, r 0
      {-1, -1, 0},                    // up-right: k 5, r 0
      {0, -2, 2},                     // up: k 6
      {1, -1, sqrtf(2)},              // up-left: k 7
      {0, 0, 0},
      {sqrtf(3), 1, 2 * (45 - 30) / 45.0f},     // 30 degrees
      {-sqrtf(3), -1, -2 * (45 - 30) / 45.0f}, // 210 degrees: k 4, r 30
  };
  for (const auto &c : cases)
    EXPECT_NEAR(Y3d_2DInputTo1D(c.a, c.b), c.expected, 1e-5f) << c.a << ", " << c.b;
}

TEST(Y3dCameraControl, TransformInitWritesTheDragDefaults)
{
  Y3dpCameraTransform t;
  memset(&t, 0x55, sizeof t);
  Y3dp_CameraTransformInit(&t);
  const float expected[16] = {0, 0, 1, 0, 0, 0, 0, 1, 0, 36, 1, 1, 0, 0, 1, 0};
  static_assert(sizeof t == sizeof expected);
  EXPECT_EQ(memcmp(&t, expected, sizeof t), 0);
  Y3dp_CameraTransformInit(nullptr);
}

class CameraControl : public windows_test::WindowsTest {
protected:
  Y3dScene *scene = nullptr;
  Y3dpWindow *window = nullptr;
  CameraRig rig;
  std::map<Y3dModel *, CameraRig> rigs;
  const float start[3] = {0, 0, 10}, origin[3] = {0, 0, 0};

  void SetUp() override
  {
    WindowsTest::SetUp();
    Y3dp_PreferencesInit(0, nullptr);
    ASSERT_EQ(Y3dView_ClassesAddBuiltIns(), 0);
    scene = Y3dScene_New("camera control");
    Y3d_Scene = scene;
    window = AddWindow(&Y3dPerspectiveView_class);
    Show(&Y3dPerspectiveView_class);
    Y3dp_ResetPointerModeStack();
  }
  void TearDown() override
  {
    Y3dp_ResetPointerModeStack();
    Y3d_Scene = nullptr;
    WindowsTest::TearDown();
    Y3dScene_Free(scene);
  }
  // Switches the window to the view of the class and rigs its camera.
  void Show(Y3dViewClass *cls, const float *position = nullptr, const float *up = nullptr)
  {
    Y3dWindow_ViewModeSetByClass(&window->Window, cls, &window->Window.CurrentView);
    window->Window.Width = 200, window->Window.Height = 100, window->Window.Aspect = 2;
    // Each camera is rigged once, then only placed again.
    Y3dModel *model = nullptr;
    Y3dWindow_GetActiveCamera(&window->Window, &model);
    const float yUp[3] = {0, 1, 0};
    if (rigs.count(model)) {
      rig = rigs[model];
      rig.Aim->Roll = 0;
      Y3dCamera_LookAt(scene, rig.Camera, rig.Model, position ? position : start, origin,
                       up ? up : yUp, 0);
    } else {
      rig = rigs[model] =
          RigCurrentCamera(&window->Window, scene, position ? position : start, origin, up);
    }
  }
  int Press(int button, int x = 50, int y = 50)
  {
    return Y3dp_CameraControlButtonPress(&window->Window, scene, x, y, button, 0);
  }
  int Move(int x, int y, uint32_t state)
  {
    return Y3dp_CameraControlPointerMove(&window->Window, scene, x, y, state);
  }
  int Release(int button, int x = 50, int y = 50)
  {
    return Y3dp_CameraControlButtonRelease(&window->Window, scene, x, y, button, 0);
  }
  // A drag from (50, 50) by (dx, dy) with the button held under the mode.
  int Drag(Y3dPointerMode *standby, int button, int dx, int dy)
  {
    StartMode(standby);
    EXPECT_TRUE(Press(button));
    return Move(50 + dx, 50 + dy, 0x80u << button);
  }
};

TEST_F(CameraControl, StandbyModesTakeEveryPressAndPushTheirChild)
{
  Y3dPointerMode *none = nullptr;
  const struct {
    Y3dPointerMode *Standby;
    Y3dViewClass *View;
    Y3dPointerMode *Pushed[4]; // after a press of button 0 (none), 1, 2, 3
  } cases[] = {
      {CC_MODE(ORBIT_STANDBY), &Y3dPerspectiveView_class, {none, CC_MODE(ORBIT), CC_MODE(ORBIT), CC_MODE(ORBIT)}},
      {CC_MODE(DOLLY_STANDBY), &Y3dPerspectiveView_class, {none, CC_MODE(DOLLY), CC_MODE(DOLLY), CC_MODE(DOLLY)}},
      {CC_MODE(BANK_STANDBY), &Y3dPerspectiveView_class, {none, CC_MODE(BANK), CC_MODE(BANK), CC_MODE(BANK)}},
      {CC_MODE(Z_TRACK_ZOOM_STANDBY),
       &Y3dPerspectiveView_class,
       {none, CC_MODE(Z_TRACK_ZOOM_TRACK), CC_MODE(Z_TRACK_ZOOM_ZOOM), none}},
      {CC_MODE(Z_SCROLL_ZOOM_STANDBY),
       &Y3dTopView_class,
       {none, CC_MODE(Z_SCROLL_ZOOM_SCROLL), CC_MODE(Z_SCROLL_ZOOM_ZOOM), CC_MODE(Z_SCROLL_ZOOM_SELECT_ZOOM_REGION)}},
      {CC_MODE(CTRL_SCROLL_ZOOM_STANDBY),
       &Y3dTopView_class,
       {none, CC_MODE(CTRL_SCROLL_ZOOM_SCROLL), CC_MODE(CTRL_SCROLL_ZOOM_ZOOM),
        CC_MODE(CTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION)}},
      {CC_MODE(ALT_NONE_TRACK_ZOOM_STANDBY),
       &Y3dTopView_class,
       {none, none, CC_MODE(ALT_NONE_SCROLL_ZOOM_SCROLL), CC_MODE(ALT_NONE_SCROLL_ZOOM_ZOOM)}},
      {CC_MODE(ALT_ORBIT_TRACK_DOLLY_STANDBY),
       &Y3dPerspectiveView_class,
       {none, CC_MODE(ALT_ORBIT_TRACK_DOLLY_ORBIT), CC_MODE(ALT_ORBIT_TRACK_DOLLY_TRACK),
        CC_MODE(ALT_ORBIT_TRACK_DOLLY_DOLLY)}},
      {CC_MODE(CTRL_ORBIT_DOLLY_TRACK_STANDBY),
       &Y3dPerspectiveView_class,
       {none, CC_MODE(CTRL_ORBIT_DOLLY_TRACK_ORBIT), CC_MODE(CTRL_ORBIT_DOLLY_TRACK_DOLLY),
        CC_MODE(CTRL_ORBIT_DOLLY_TRACK_TRACK)}},
  };
  Y3dp_Prefs.MouseWheelZoomAndDolly = 0; // the wheel buttons go to the modes too
  for (const auto &c : cases) {
    Show(c.View);
    for (int button = 0; button <= 6; button++) {
      StartMode(c.Standby);
      EXPECT_TRUE(Press(button)) << button;
      // ORBIT, DOLLY and BANK take any button.
      const bool any = c.Pushed[1] == c.Pushed[3];
      Y3dPointerMode *expected =
          any ? c.Pushed[1] : button >= 1 && button <= 3 ? c.Pushed[button] : nullptr;
      EXPECT_EQ(Y3dPointerMode_GetCurrent(), expected ? expected : c.Standby)
          << ((YObject *)c.Standby)->Name << " button " << button;
    }
  }
  // Any other mode leaves the press to the view.
  for (Y3dPointerMode *mode : {none, CC_MODE(SELECT_NODE), CC_MODE(ORBIT), CC_MODE(PICK)}) {
    StartMode(mode);
    EXPECT_FALSE(Press(1));
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), mode);
  }
  // The press is stored as the pointer base.
  StartMode(nullptr);
  Press(1, 17, 23);
  EXPECT_EQ(Y3dp_BasePtr[0], 17);
  EXPECT_EQ(Y3dp_BasePtr[1], 23);
}

TEST_F(CameraControl, MissingConditionsTakeThePressWithoutEffect)
{
  // An orthographic view does not orbit or dolly; the window without a
  // camera takes nothing.
  Show(&Y3dTopView_class);
  for (Y3dPointerMode *standby : {CC_MODE(ORBIT_STANDBY), CC_MODE(DOLLY_STANDBY)}) {
    StartMode(standby);
    EXPECT_TRUE(Press(1));
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), standby);
  }
  // A camera model without an aim target: the CTRL family says so.
  Show(&Y3dPerspectiveView_class);
  rig.Aim->Constraint.AffectedNodes_Count = 0;
  StartMode(CC_MODE(CTRL_ORBIT_DOLLY_TRACK_STANDBY));
  EXPECT_NE(Printed([&] { EXPECT_TRUE(Press(1)); }).find("FIXMECAMERA no AimNode found for Camera"),
            std::string::npos);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), CC_MODE(CTRL_ORBIT_DOLLY_TRACK_STANDBY));
  // Its motions then fail: no aim node in a Perspective window.
  StartMode(CC_MODE(DOLLY));
  EXPECT_NE(Printed([&] { EXPECT_EQ(Move(60, 60, 0x100), -10); })
                .find("FIXMECAMERA no Node found for Camera AimPoint"),
            std::string::npos);
  rig.Aim->Constraint.AffectedNodes_Count = 1; // the list still holds the model

  Y3dView *view = window->Window.CurrentView;
  Y3dCamera *camera = view->Camera;
  view->Camera = nullptr;
  StartMode(CC_MODE(ORBIT_STANDBY));
  EXPECT_NE(Printed([&] { EXPECT_FALSE(Press(1)); }).find("could not get Camera for Window"),
            std::string::npos);
  view->Camera = camera;

  // Motion of a window that is no application window.
  Y3dWindow *plain = Y3dWindow_New("plain");
  EXPECT_EQ(Y3dp_CameraControlPointerMove(plain, scene, 0, 0, 0x100), -502);
  _Y_Delete(&plain->Header);
  // Motion under a mode that is not camera control's.
  StartMode(CC_MODE(SELECT_NODE));
  EXPECT_EQ(Move(60, 60, 0x100), -71);
}

TEST_F(CameraControl, DollyScalesTheDistanceByTheButtonsSpeed)
{
  // s = DollyStep x (0.36, 0.8 or 2.0): the distance times 0.99^(dy s s).
  const struct {
    int button, dy;
    float factor;
  } cases[] = {
      {1, 10, powf(0.99f, 10 * 0.1296f)}, {3, 10, powf(0.99f, 40)},
      {2, -25, powf(0.99f, -25 * 0.64f)}, {3, 100000, 0.001f / 10},
  };
  for (const auto &c : cases) {
    Show(&Y3dPerspectiveView_class);
    EXPECT_EQ(Drag(CC_MODE(DOLLY_STANDBY), c.button, 0, c.dy), 0);
    EXPECT_NEAR(CameraDistance(rig), 10 * c.factor, 1e-4f) << c.button << " " << c.dy;
    EXPECT_NEAR(rig.Aim->Distance, 10 * c.factor, 1e-4f);
  }
  // Dragging up moves away from the aim point.
  EXPECT_GT(powf(0.99f, -25 * 0.64f), 1);
}

TEST_F(CameraControl, OrbitButtonsChooseTheAnglesAndTheLatitudeStopsAt89)
{
  const struct {
    int button, dx, dy;
    float longitude, latitude;
  } cases[] = {
      {1, 40, -20, -10, -5},   // both: longitude - dx/4, latitude + dy/4
      {2, 40, 200, -10, 0},    // middle: only the longitude
      {3, 40, 200, 0, 50},     // right: only the latitude
      {3, 0, 10000, 0, 89},
      {1, 0, -10000, 0, -89},
  };
  for (const auto &c : cases) {
    Show(&Y3dPerspectiveView_class);
    EXPECT_EQ(Drag(CC_MODE(ORBIT_STANDBY), c.button, c.dx, c.dy), 0);
    EXPECT_NEAR(fmodf(rig.Aim->OrbitAzimuth - c.longitude + 720, 360), 0, 1e-3f) << c.button;
    EXPECT_NEAR(rig.Aim->OrbitElevation, c.latitude, 1e-3f) << c.button;
    // The camera stays on the sphere of its distance, at those angles.
    EXPECT_NEAR(CameraDistance(rig), 10, 1e-3f);
    const float *p = rig.Model->Node.GlobalMatrix + 12;
    EXPECT_NEAR(p[1], 10 * sinf(c.latitude * (float)M_PI / 180), 1e-3f);
  }
}

TEST_F(CameraControl, BankTurnsTheCameraAboutItsAimWhileAButtonIsHeld)
{
  EXPECT_EQ(Drag(CC_MODE(BANK_STANDBY), 1, 40, 0), 0);
  // -dx x 0.25: -10 degrees about the viewing axis; the camera stays put.
  EXPECT_FLOAT_EQ(rig.Aim->Roll, -10);
  const float *m = rig.Model->Node.GlobalMatrix;
  EXPECT_NEAR(m[0], cosf(10 * (float)M_PI / 180), 1e-4f);
  EXPECT_NEAR(fabsf(m[1]), sinf(10 * (float)M_PI / 180), 1e-4f);
  EXPECT_NEAR(m[14], 10, 1e-4f);
  // Without a button nothing changes.
  EXPECT_EQ(Move(0, 90, 0), 0);
  EXPECT_FLOAT_EQ(rig.Aim->Roll, -10);
}

TEST_F(CameraControl, TrackMovesCameraAndTargetTogetherInPerspective)
{
  EXPECT_EQ(Drag(CC_MODE(ALT_ORBIT_TRACK_DOLLY_STANDBY), 2, 20, 0), 0);
  // h = distance x 2 sin(FOV / 2) / height: both move by -dx h along x.
  const float h = 10 * 2 * sinf(rig.Camera->FOV / 2 * (float)M_PI / 180) / 100;
  EXPECT_NEAR(rig.Model->Node.GlobalMatrix[12], -20 * h, 1e-4f);
  EXPECT_NEAR(rig.Target->Node.GlobalMatrix[12], -20 * h, 1e-4f);
  EXPECT_NEAR(CameraDistance(rig), 10, 1e-4f);
  // Outside Perspective a track mode is not camera control's.
  Show(&Y3dTopView_class);
  StartMode(CC_MODE(Z_TRACK_ZOOM_TRACK));
  EXPECT_EQ(Move(70, 50, 0x100), -71);
}

TEST_F(CameraControl, ScrollAndZoomInATopView)
{
  const float above[3] = {0, 10, 0}, z[3] = {0, 0, -1};
  Show(&Y3dTopView_class, above, z);
  rig.Camera->Mag[0] = rig.Camera->Mag[1] = 2;
  // Scrolling by (dx, dy) moves the camera by -dx 2/W/Mag along its x axis
  // and dy 2/W/Mag along its y axis, keeping the height.
  const float *m = rig.Model->Node.GlobalMatrix;
  const float x0[3] = {m[0], m[1], m[2]}, y0[3] = {m[4], m[5], m[6]};
  EXPECT_EQ(Drag(CC_MODE(Z_SCROLL_ZOOM_STANDBY), 1, 40, -20), 0);
  const float k = 2.0f / 200 / 2, u = -40 * k, v = -20 * k;
  for (int i = 0; i < 3; i++)
    EXPECT_NEAR(m[12 + i], above[i] + u * x0[i] + v * y0[i], 1e-5f) << i;

  // Zooming divides the start magnification by 0.99^-a, a from (-dx, dy).
  for (int held : {0x200, 0x400}) {
    rig.Camera->Mag[0] = rig.Camera->Mag[1] = 2;
    StartMode(CC_MODE(Z_SCROLL_ZOOM_STANDBY));
    Press(2);
    EXPECT_EQ(Move(50, 20, (uint32_t)held), 0); // up by 30: a = 30
    EXPECT_NEAR(rig.Camera->Mag[0], 2 * powf(0.99f, 30), 1e-5f);
    EXPECT_EQ(rig.Camera->Mag[1], rig.Camera->Mag[0]);
  }
  // Both buttons are no zoom drag; the view's limits hold.
  EXPECT_EQ(Move(50, 0, 0x600), -71);
  EXPECT_EQ(Move(50, 100000, 0x200), 0);
  EXPECT_FLOAT_EQ(rig.Camera->Mag[0], window->Window.CurrentView->ZoomMax);

  // The Schematics view stays within 0.136.
  Show(&Y3dSchematicsView_class);
  rig.Camera->Mag[0] = rig.Camera->Mag[1] = 0.1f;
  StartMode(CC_MODE(Z_SCROLL_ZOOM_STANDBY));
  Press(2);
  EXPECT_EQ(Move(50, 1000, 0x200), 0);
  EXPECT_FLOAT_EQ(rig.Camera->Mag[0], 0.136f);
}

TEST_F(CameraControl, FieldOfViewZoomStaysWithinTheWindowsLimits)
{
  rig.Camera->FOV = 40;
  StartMode(CC_MODE(Z_TRACK_ZOOM_STANDBY));
  Press(2);
  EXPECT_EQ(Move(50, 70, 0x200), 0); // down by 20: a = -20
  EXPECT_NEAR(rig.Camera->FOV, 40 - 0.2f * 20, 1e-4f);
  EXPECT_EQ(Move(50, -10000, 0x400), 0);
  EXPECT_FLOAT_EQ(rig.Camera->FOV, 179);
  EXPECT_EQ(Move(50, -10000, 0x100), -71);
}

TEST_F(CameraControl, ReleasePopsByTheTable)
{
  const struct {
    Y3dPointerMode *Mode;
    int Button;
    bool Pops, Result;
  } cases[] = {
      {CC_MODE(ORBIT), 2, true, false},
      {CC_MODE(Z_SCROLL_ZOOM_ZOOM), 1, true, false},
      {CC_MODE(ALT_ORBIT_TRACK_DOLLY_ORBIT), 1, true, false},
      {CC_MODE(ALT_ORBIT_TRACK_DOLLY_ORBIT), 2, false, false},
      {CC_MODE(CTRL_ORBIT_DOLLY_TRACK_ORBIT), 1, true, true},
      {CC_MODE(CTRL_ORBIT_DOLLY_TRACK_ORBIT), 3, false, true},
      {CC_MODE(ALT_ORBIT_TRACK_DOLLY_TRACK), 2, true, true},
      {CC_MODE(CTRL_ORBIT_DOLLY_TRACK_DOLLY), 2, true, true},
      {CC_MODE(ALT_ORBIT_TRACK_DOLLY_DOLLY), 3, true, true},
      {CC_MODE(ALT_ORBIT_TRACK_DOLLY_DOLLY), 2, true, true},
      {CC_MODE(ALT_ORBIT_TRACK_DOLLY_DOLLY), 1, false, true},
      {CC_MODE(CTRL_ORBIT_DOLLY_TRACK_TRACK), 3, true, true},
      {CC_MODE(CTRL_ORBIT_DOLLY_TRACK_TRACK), 1, false, true},
      {CC_MODE(SELECT_NODE), 1, false, false},
  };
  for (const auto &c : cases) {
    StartMode(c.Mode);
    EXPECT_EQ(Release(c.Button) != 0, c.Result) << ((YObject *)c.Mode)->Name << c.Button;
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), c.Pops ? nullptr : c.Mode)
        << ((YObject *)c.Mode)->Name << " " << c.Button;
  }
}

TEST_F(CameraControl, WheelDolliesInPerspectiveAndZoomsTheMagnificationElsewhere)
{
  // Perspective: 0.99^(2 x 1 x 5) per click, at least 0.001.
  _ZoomIn(&window->Window, 3, 50, 50);
  EXPECT_NEAR(CameraDistance(rig), 10 * powf(0.99f, 30), 1e-4f);
  _ZoomOut(&window->Window, 3, 50, 50);
  EXPECT_NEAR(CameraDistance(rig), 10, 1e-3f);
  _ZoomIn(&window->Window, 100000, 50, 50);
  EXPECT_NEAR(CameraDistance(rig), 0.001f, 1e-6f);

  // A press of button 4 zooms in, of 5 out, unless the direction is turned.
  Show(&Y3dFrontView_class);
  Y3dp_Prefs.ZoomToPointer = 0;
  const struct {
    int button;
    uint8_t forwardIn;
    float factor;
  } cases[] = {{4, 1, 1 / 0.88638496f}, {5, 1, 1 / 1.128178f}, {4, 0, 1 / 1.128178f}};
  for (const auto &c : cases) {
    rig.Camera->Mag[0] = rig.Camera->Mag[1] = 1;
    Y3dp_Prefs.MouseWheelForwardZoomIn = c.forwardIn;
    StartMode(nullptr);
    EXPECT_TRUE(Press(c.button));
    EXPECT_NEAR(rig.Camera->Mag[0], c.factor, 1e-6f);
    EXPECT_NEAR(rig.Camera->Mag[1], c.factor, 1e-6f);
  }
  // Clamped at each click.
  window->Window.CurrentView->ZoomMax = 1.5f;
  rig.Camera->Mag[0] = rig.Camera->Mag[1] = 1;
  _ZoomIn(&window->Window, 5, 50, 50);
  _ZoomOut(&window->Window, 1, 50, 50);
  EXPECT_NEAR(rig.Camera->Mag[0], 1.5f / 1.128178f, 1e-6f);
}


TEST_F(CameraControl, WheelZoomKeepsThePointUnderThePointer)
{
  Show(&Y3dFrontView_class);
  Y3dp_Prefs.ZoomToPointer = 1;
  rig.Camera->Mag[0] = rig.Camera->Mag[1] = 1;
  Y3dRay before, after;
  ASSERT_NE(Y3dWindow_CastPrimaryRay(&window->Window, 30, 20, &before, nullptr), nullptr);
  _ZoomIn(&window->Window, 2, 30, 20);
  EXPECT_NEAR(rig.Camera->Mag[0], 1 / (0.88638496f * 0.88638496f), 1e-5f);
  Y3dWindow_CastPrimaryRay(&window->Window, 30, 20, &after, nullptr);
  for (int i = 0; i < 2; i++)
    EXPECT_NEAR(after.Origin[i], before.Origin[i], 1e-5f) << i;
  // The target's translation moved with the camera's.
  EXPECT_NE(rig.Model->Transform.Translation[0], 0);
  for (int i = 0; i < 3; i++)
    EXPECT_FLOAT_EQ(rig.Target->Transform.Translation[i],
                    rig.Model->Transform.Translation[i] - start[i]);
}

TEST_F(CameraControl, ZoomRegionWithoutMotionGivesTheViewsMaximum)
{
  Y3dp_Prefs.FlyToOrtho = Y3dp_Prefs.FlyToSchematics = 0;
  const float above[3] = {0, 10, 0}, z[3] = {0, 0, -1}, side[3] = {10, 0, 0};
  const struct {
    Y3dViewClass *View;
    const float *Position, *Up;
    float Expected;
  } cases[] = {{&Y3dTopView_class, above, z, 1000},
               {&Y3dRightView_class, side, nullptr, 1000},
               {&Y3dSchematicsView_class, nullptr, nullptr, 0.136f}};
  for (const auto &c : cases) {
    Show(c.View, c.Position, c.Up);
    for (Y3dPointerMode *standby :
         {CC_MODE(Z_SCROLL_ZOOM_STANDBY), CC_MODE(CTRL_SCROLL_ZOOM_STANDBY)}) {
      rig.Camera->Mag[0] = rig.Camera->Mag[1] = 1;
      StartMode(standby);
      ASSERT_TRUE(Press(3, 60, 40));
      EXPECT_TRUE(Release(3, 60, 40));
      EXPECT_EQ(Y3dPointerMode_GetCurrent(), standby);
      EXPECT_FLOAT_EQ(rig.Camera->Mag[0], c.Expected) << c.View->Name;
      EXPECT_FLOAT_EQ(rig.Camera->Mag[1], c.Expected);
    }
  }
}

TEST_F(CameraControl, ZoomRegionCentresTheCameraOrWritesTheFlysEnd)
{
  const float above[3] = {0, 10, 0}, z[3] = {0, 0, -1};
  Show(&Y3dTopView_class, above, z);
  // A region of 40 x 20 pixels about (70, 60) of the 200 x 100 window: 0.4
  // by 0.2 world units at magnification 1, centred 0.3 left and 0.1 down.
  for (uint8_t fly : {0, 1}) {
    Y3dp_Prefs.FlyToOrtho = fly;
    Y3dp_Prefs.FrameToTime = 0.25f;
    Show(&Y3dTopView_class, above, z);
    rig.Camera->Mag[0] = rig.Camera->Mag[1] = 1;
    StartMode(CC_MODE(Z_SCROLL_ZOOM_STANDBY));
    Press(3, 50, 50);
    EXPECT_EQ(Move(90, 70, 0x400), 0);
    EXPECT_TRUE(Release(3, 90, 70));
    // M = min(1000, 2 min(1 / 0.4, 1 / (2 x 0.2))) = 5.
    const float *position = fly ? window->FlyTo.End.Position : rig.Model->Node.GlobalMatrix + 12;
    const float M = fly ? window->FlyTo.End.MagnificationX : rig.Camera->Mag[0];
    EXPECT_NEAR(M, 5, 1e-4f) << (int)fly;
    EXPECT_NEAR(position[0], -0.3f, 1e-5f);
    EXPECT_NEAR(position[1], 10, 1e-5f);
    EXPECT_NEAR(position[2], 0.1f, 1e-5f);
    if (fly) {
      EXPECT_NEAR(window->FlyTo.End.Interest[1], 0, 1e-5f);
      EXPECT_EQ(window->FlyTo.End.Bank, 0);
      EXPECT_EQ(window->FlyTo.End.FieldOfView, rig.Camera->FOV);
    }
  }
}

#undef CC_MODE

} // namespace cameracontrol_test
