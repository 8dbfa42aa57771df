// Camera control under the X server: XTest drags with each button under the
// Control and Mode_switch families over a Perspective and a Top window, and
// wheel clicks queued behind each other; the camera model's matrix and the
// magnification checked against the formulas and the redrawn window read
// back. The window input that routes events and turns held modifiers into
// standby modes comes later: a small handler here stands in for it.
#include "app/AppWindowFixture.h"
#include "CameraRigTest.h"
#include "yapp/Prefs.h"
#include "xy/Event.h"
#include "xy/GL.h"
#include "PrefsSaver.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>

namespace guicameracontrol_test {

using namespace camerarig_test;

Display *_display = nullptr;

// Whether the key is down, from the keymap as the window input reads it.
bool _KeyHeld(KeySym keysym)
{
  char keys[32];
  XQueryKeymap(_display, keys);
  const KeyCode code = XKeysymToKeycode(_display, keysym);
  return code && (keys[code / 8] >> (code % 8) & 1);
}

// The window input's part: the held modifier pushes its family's standby
// mode (Control: orbit-dolly-track in Perspective, scroll-zoom elsewhere;
// Mode_switch: orbit-track-dolly and track-zoom), presses, motion and
// releases go to camera control, and a release leaves the standby.
void _Route(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  auto *window = (Y3dpWindow *)closure;
  Y3dWindow *w = &window->Window;
  const bool perspective = w->CurrentView == w->PerspectiveView;
  if (event->Type == ButtonPress) {
    const uint32_t state = event->Button.State;
    Y3dPointerMode *standby = nullptr;
    if (_KeyHeld(XK_Control_L))
      standby = perspective ? Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY
                            : Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY;
    else if (_KeyHeld(XK_Mode_switch))
      standby = perspective ? Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY
                            : Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY;
    if (standby && Y3dPointerMode_GetCurrent() != standby)
      StartMode(standby);
    Y3dp_CameraControlButtonPress(w, Y3d_Scene, event->Button.X, event->Button.Y,
                                  (int32_t)event->Button.Button, state);
  } else if (event->Type == MotionNotify) {
    const XyMotionEntry &at = event->Motion.History[event->Motion.HistoryCount - 1];
    Y3dp_CameraControlPointerMove(w, Y3d_Scene, at.X, at.Y, event->Motion.State);
  } else if (event->Type == ButtonRelease) {
    Y3dp_CameraControlButtonRelease(w, Y3d_Scene, event->Button.X, event->Button.Y,
                                    (int32_t)event->Button.Button, event->Button.State);
  }
}

class GuiCameraControl : public apptest::GuiAppWindowTest {
protected:
  GuiCameraControl() : GuiAppWindowTest("GuiCameraControl") {}
  Y3dpWindow *perspective = nullptr, *top = nullptr;
  CameraRig perspectiveRig, topRig;
  PrefsSaver savedPrefs;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    savedPrefs.Save();
    Y3dp_Prefs.FlyToOrtho = 0;
    _display = display;
    perspective = AddWindow("Perspective", &Y3dPerspectiveView_class);
    top = AddWindow("Top", &Y3dTopView_class);
    ASSERT_TRUE(perspective && top);
    for (size_t i = 0; i < drawWidgets.size(); i++)
      XyEventHandler_Add(drawWidgets[i],
                         ButtonPressMask | ButtonReleaseMask | Button1MotionMask |
                             Button2MotionMask | Button3MotionMask,
                         0, _Route, windows[i]);
    ShowWindows();
    Y3dp_ResetPointerModeStack();
    Rig();
  }
  void TearDown() override
  {
    Y3dp_ResetPointerModeStack();
    savedPrefs.Restore();
    GuiAppWindowTest::TearDown();
  }
  void Rig()
  {
    const float eye[3] = {0, 0, 10}, above[3] = {0, 10, 0}, centre[3] = {0, 0, 0},
                z[3] = {0, 0, -1};
    if (!perspectiveRig.Model)
      perspectiveRig = RigCurrentCamera(&perspective->Window, scene, eye, centre);
    else
      Y3dCamera_LookAt(scene, perspectiveRig.Camera, perspectiveRig.Model, eye, centre,
                       perspectiveRig.Aim->UpVector, 0);
    if (!topRig.Model)
      topRig = RigCurrentCamera(&top->Window, scene, above, centre, z);
    else
      Y3dCamera_LookAt(scene, topRig.Camera, topRig.Model, above, centre, z, 0);
    topRig.Camera->Mag[0] = topRig.Camera->Mag[1] = 1;
    perspectiveRig.Aim->Roll = 0;
    StartMode(nullptr);
  }
  // The root position of a window pixel.
  void RootOf(Y3dpWindow *w, int x, int y, int *rx, int *ry)
  {
    Window child;
    XTranslateCoordinates(display, w->GLXDrawable, rootWindow, x, y, rx, ry, &child);
  }
  // An XTest drag from (40, 40) by (dx, dy) with the button held and the
  // modifier key held around it.
  void Drag(Y3dpWindow *w, unsigned long modifier, unsigned button, int dx, int dy)
  {
    int rx, ry;
    RootOf(w, 40, 40, &rx, &ry);
    MovePointer(rx, ry);
    PressKey(modifier, true);
    PressButton(button, true);
    MovePointer(rx + dx / 2, ry + dy / 2);
    MovePointer(rx + dx, ry + dy);
    PressButton(button, false);
    PressKey(modifier, false);
  }
};

TEST_F(GuiCameraControl, PerspectiveDragsOrbitDollyAndTrackByButtonAndModifier)
{
  ASSERT_NE(perspectiveRig.Aim, nullptr);
  const float h = 10 * 2 * sinf(perspectiveRig.Camera->FOV / 2 * (float)M_PI / 180) /
                  (float)perspective->Window.Height;
  const struct {
    unsigned long Key;
    unsigned Button;
    char Move; // o orbit, d dolly, t track
  } cases[] = {{XK_Control_L, 1, 'o'}, {XK_Control_L, 2, 'd'}, {XK_Control_L, 3, 't'},
               {XK_Mode_switch, 1, 'o'}, {XK_Mode_switch, 2, 't'}, {XK_Mode_switch, 3, 'd'}};
  if (XKeysymToKeycode(display, XK_Mode_switch) == 0)
    GTEST_SKIP() << "the server maps no Mode_switch key";
  uint8_t shade = 60;
  for (const auto &c : cases) {
    Rig();
    apptest::Draws.Color[1] = shade += 25;
    const int drawsBefore = apptest::Draws.Of(&perspective->Window);
    const float *m = perspectiveRig.Model->Node.GlobalMatrix;
    Drag(perspective, c.Key, c.Button, 8, 12);
    // Redrawn through the moved camera.
    EXPECT_GT(apptest::Draws.Of(&perspective->Window), drawsBefore);
    EXPECT_EQ(ReadBack(perspective), SceneColor());
    if (c.Move == 'o') {
      // Longitude - dx/4 from 0, latitude + dy/4: on the sphere of radius 10.
      EXPECT_NEAR(fmodf(perspectiveRig.Aim->OrbitAzimuth + 2 + 360, 360), 0, 1e-3f) << c.Key;
      EXPECT_NEAR(perspectiveRig.Aim->OrbitElevation, 3, 1e-3f);
      EXPECT_NEAR(m[13], 10 * sinf(3 * (float)M_PI / 180), 1e-3f);
      EXPECT_NEAR(CameraDistance(perspectiveRig), 10, 1e-3f);
    } else if (c.Move == 'd') {
      // The middle button dollies at 0.8, the right one at 2.0.
      const float s = c.Button == 2 ? 0.8f : 2.0f;
      EXPECT_NEAR(CameraDistance(perspectiveRig), 10 * powf(0.99f, 12 * s * s), 1e-3f) << c.Key;
      EXPECT_NEAR(m[12], 0, 1e-5f);
    } else {
      // Camera and target move together by (-dx h, dy h) in the view plane.
      EXPECT_NEAR(m[12], -8 * h, 1e-4f) << c.Key;
      EXPECT_NEAR(m[13], 12 * h, 1e-4f);
      EXPECT_NEAR(perspectiveRig.Target->Node.GlobalMatrix[12], -8 * h, 1e-4f);
      EXPECT_NEAR(CameraDistance(perspectiveRig), 10, 1e-4f);
    }
    // The release popped the drag mode; the standby is left to the key.
    EXPECT_NE(Y3dPointerMode_GetCurrent(), Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_ORBIT);
  }
}

TEST_F(GuiCameraControl, TopDragsScrollAndZoomAndTheWindowIsRedrawn)
{
  const float W = (float)top->Window.Width;
  const struct {
    unsigned long Key;
    unsigned Button;
    bool Zoom;
  } cases[] = {{XK_Control_L, 1, false}, {XK_Control_L, 2, true},
               {XK_Mode_switch, 2, false}, {XK_Mode_switch, 3, true}};
  if (XKeysymToKeycode(display, XK_Mode_switch) == 0)
    GTEST_SKIP() << "the server maps no Mode_switch key";
  uint8_t shade = 60;
  for (const auto &c : cases) {
    Rig();
    // A new scene colour: the redraw after the drag shows it.
    apptest::Draws.Color[0] = shade += 30;
    const int drawsBefore = apptest::Draws.Of(&top->Window);
    const float *m = topRig.Model->Node.GlobalMatrix;
    Drag(top, c.Key, c.Button, 10, -20);
    if (c.Zoom) {
      // a = Y3d_2DInputTo1D(-dx, dy); Mag = 1 / 0.99^-a.
      const float a = Y3d_2DInputTo1D(-10, -20);
      EXPECT_NEAR(topRig.Camera->Mag[0], 1 / powf(0.99f, -a), 1e-5f) << c.Key;
      EXPECT_EQ(topRig.Camera->Mag[1], topRig.Camera->Mag[0]);
    } else {
      // Looking down -Y with up -Z: the camera goes against the drag.
      EXPECT_NEAR(m[12], -10 * 2 / W, 1e-5f) << c.Key;
      EXPECT_NEAR(m[14], 20 * 2 / W, 1e-5f);
      EXPECT_NEAR(m[13], 10, 1e-5f);
    }
    EXPECT_GT(apptest::Draws.Of(&top->Window), drawsBefore);
    EXPECT_EQ(ReadBack(top), SceneColor());
  }
}

TEST_F(GuiCameraControl, AZoomRegionClickedWithoutMotionZoomsToTheViewsMaximum)
{
  int rx, ry;
  RootOf(top, 40, 40, &rx, &ry);
  MovePointer(rx, ry);
  PressKey(XK_Control_L, true);
  PressButton(3, true);
  PressButton(3, false);
  PressKey(XK_Control_L, false);
  EXPECT_FLOAT_EQ(topRig.Camera->Mag[0], top->Window.CurrentView->ZoomMax);
  EXPECT_FLOAT_EQ(topRig.Camera->Mag[1], top->Window.CurrentView->ZoomMax);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY);
}

TEST_F(GuiCameraControl, QueuedWheelClicksAreOneStepOfAllOfThem)
{
  Y3dp_Prefs.ZoomToPointer = 0;
  for (Y3dpWindow *w : {perspective, top}) {
    Rig();
    int rx, ry;
    RootOf(w, 40, 40, &rx, &ry);
    MovePointer(rx, ry);
    // Three clicks reach the server before the program reads any.
    for (int i = 0; i < 3; i++) {
      XTestFakeButtonEvent(display, 4, True, CurrentTime);
      XTestFakeButtonEvent(display, 4, False, CurrentTime);
    }
    XSync(display, False);
    Drain();
    if (w == perspective)
      EXPECT_NEAR(CameraDistance(perspectiveRig), 10 * powf(0.99f, 30), 1e-4f);
    else
      EXPECT_NEAR(topRig.Camera->Mag[0], 1 / powf(0.88638496f, 3), 1e-5f);
  }
}

} // namespace guicameracontrol_test
