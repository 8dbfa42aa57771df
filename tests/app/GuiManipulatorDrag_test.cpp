// The rotation manipulator's handles dragged with XTest in a real
// Perspective window: each ring turns the selected model about its own
// axis alone, a quarter of the Z ring's circumference turns it by 90
// degrees, the free handle turns it freely, and every drag is one undo
// step that undo takes back byte for byte and redo gives again.
//
// Beta sits at the origin, seen straight down -z, so the manipulator is
// centred in the 120 x 80 window with its rings at 30 pixels.
#include "app/ManipulatorFiles.h"
#include "app/TransformPanelTest.h"

#include <X11/Xlib.h>

#include <math.h>

#include <string>
#include <vector>

#include "xy/ToggleButton.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/TransformPanel.h"
#include "yapp/View3D.h"
#include "PrefsSaver.h"

namespace manipulator_drag_test {

using apptest::Printed;

class GuiManipulatorDrag : public apptest::View3DWindowsTest {
protected:
  GuiManipulatorDrag() : View3DWindowsTest("GuiManipulatorDrag") {}
  apptest::ManipulatorFiles Files;
  PrefsSaver Saved;

  void SetUp() override
  {
    View3DWindowsTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_EQ(Files.Load(), 0);
    Y3dp_Prefs.RotatorSize = 60;
    p->ScalingAxes = p->TranslationAxes = 0;
    p->RotationAxes = 7;
    p->Targets[0] = Y3DTRANSFORM_MODEL;
    p->TargetIndex = 0;
    Select({beta});
  }
  void TearDown() override
  {
    View3DWindowsTest::TearDown();
    Saved.Restore();
  }

  // The left button pressed at (x, y), dragged by (dx, dy) in four steps
  // and released.
  void Drag(int x, int y, int dx, int dy)
  {
    Printed([&] {
      MoveTo(window, x, y);
      Wait();
      PressButton(1, true);
      for (int k = 1; k <= 4; k++)
        MoveTo(window, x + dx * k / 4, y + dy * k / 4);
      Wait();
      PressButton(1, false);
      Wait();
    });
  }
};

TEST_F(GuiManipulatorDrag, EachHandleTurnsTheModelAsOneUndoStep)
{
  // Which rotation angles may change; for the Z ring a quarter of its
  // circumference along its tangent at the grab point, (1, 1) / sqrt 2 on
  // the screen, turns by 90 degrees.
  const int quarter = (int)lround(M_PI / 2 * 30 / sqrt(2.0));
  struct Case {
    const char *Name;
    int X, Y, Dx, Dy;
    bool Changes[3];
    float Want;                   // the one changed angle's size, 0: not checked
  } cases[] = {
      {"X ring, up its edge", 60, 20, 0, -8, {true, false, false}, 0},
      {"Y ring, along its edge", 80, 40, 8, 0, {false, true, false}, 0},
      {"Z ring, a quarter turn", 81, 19, quarter, quarter, {false, false, true}, 90},
      {"free handle", 70, 50, -15, -5, {true, true, true}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> before = State();
    const int32_t steps = UndoSteps();
    Drag(c.X, c.Y, c.Dx, c.Dy);
    EXPECT_EQ(UndoSteps(), steps + 1) << "the drag's steps make one undo step";
    const float *r = beta->Transform.Rotation;
    bool changed = false;
    for (int i = 0; i < 3; i++) {
      if (!c.Changes[i]) {
        EXPECT_NEAR(r[i], 0, 1e-4) << i;
      }
      changed |= fabsf(r[i]) > 2;
    }
    EXPECT_TRUE(changed) << r[0] << ", " << r[1] << ", " << r[2];
    if (c.Want > 0) {
      EXPECT_NEAR(fabsf(r[2]), c.Want, 2);
    }
    const std::vector<uint8_t> after = State();
    Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(State(), before);
    Printed([] { Y3dp_Redo(); });
    EXPECT_EQ(State(), after);
    Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(State(), before);
  }
}

} // namespace manipulator_drag_test

namespace manipulator_drag_test {

// With the tagged points as the target but none tagged, a press on a ring
// turns the model for this drag as the press on empty space does: the
// MODEL target button on and the status line saying so; the release gives
// the panel its target back.
TEST_F(GuiManipulatorDrag, WithoutTaggedPointsARingTurnsTheModel)
{
  p->Targets[0] = Y3DTRANSFORM_SELECTED_POINTS;
  ASSERT_NE(p->TargetButtons[0], nullptr);
  XyToggleButton_SetState(p->TargetButtons[0], 0, 0);
  Printed([&] {
    MoveTo(window, 81, 19);
    Wait();
    PressButton(1, true);
    Wait();
  });
  EXPECT_EQ(p->TargetIndex, 1);
  EXPECT_EQ(Y3dTransformPanel_CurrentTarget(p), Y3DTRANSFORM_MODEL);
  EXPECT_EQ(XyToggleButton_GetState(p->TargetButtons[0]), 1);
  EXPECT_EQ(Shown(), "There are no tagged points, rotating Object(s).");
  Printed([&] {
    for (int k = 1; k <= 4; k++)
      MoveTo(window, 81 + 3 * k, 19 + 3 * k);
    Wait();
    PressButton(1, false);
    Wait();
  });
  EXPECT_GT(fabsf(beta->Transform.Rotation[2]), 2);
  EXPECT_EQ(p->TargetIndex, 0);
  EXPECT_EQ(Y3dTransformPanel_CurrentTarget(p), Y3DTRANSFORM_SELECTED_POINTS);
}

} // namespace manipulator_drag_test
