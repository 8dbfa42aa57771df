// Interactive transforms in real Perspective and Top windows, driven with
// XTest presses, drags and releases: the selected models scaled, rotated
// and translated by the buttons' axes, the tagged points translated with
// grid snapping, the panel's MODEL override when no point is tagged, and
// the refusals. Every drag is one undo step that undo takes back byte for
// byte and redo gives again.
#include "app/TransformPanelTest.h"

#include <X11/Xlib.h>

#include <math.h>

#include <string>
#include <vector>

#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "yapp/PointerModes.h"
#include "yapp/View3D.h"

namespace view3d_transform_test {

using apptest::Near;
using apptest::Printed;

class GuiView3DTransform : public apptest::View3DWindowsTest {
protected:
  GuiView3DTransform() : View3DWindowsTest("GuiView3DTransform") {}
  // A press at (x, y), a drag by (dx, dy) in four steps and the release;
  // what the operators printed.
  std::string Drag(Y3dpWindow *w, unsigned button, int x, int y, int dx, int dy)
  {
    return Printed([&] {
      MoveTo(w, x, y);
      PressButton(button, true);
      for (int k = 1; k <= 4; k++)
        MoveTo(w, x + dx * k / 4, y + dy * k / 4);
      PressButton(button, false);
      Wait();
    });
  }
  // The panel's interactive transform: one row's axes on, the others off.
  void Enable(uint16_t scaling, uint16_t rotation, uint16_t translation, int32_t target,
              int32_t mode)
  {
    p->ScalingAxes = scaling;
    p->RotationAxes = rotation;
    p->TranslationAxes = translation;
    p->Targets[0] = target;
    p->TargetIndex = 0;
    p->Mode = mode;
  }
  // World units per pixel of the Top window.
  float E() const { return 2.0f / (float)kWidth / topCamera->Mag[0]; }
  // World units per pixel of the Perspective window at the aim distance 5.
  static float C() { return (float)(sin(20 * 0.01745329238) * 2 * 5 / kHeight); }
  static std::vector<float> V(const float *f) { return {f[0], f[1], f[2]}; }
  std::vector<float> World(int i) const
  {
    std::vector<float> v = Vertex(i);
    Y3dMatrix_Transform3DDiv(turned->Node.GlobalMatrix, v.data());
    return v;
  }
};

} // namespace view3d_transform_test

using namespace view3d_transform_test;

// Each button drives its axis: scaling by 1.01 per pixel, rotation by half
// a degree per pixel, translation by the view's world units per pixel.
TEST_F(GuiView3DTransform, DragsScaleRotateAndTranslateTheSelectedModelsAsOneUndoStep)
{
  enum Field { kScaling, kRotation, kTranslation };
  struct Case {
    const char *Name;
    bool InTop;
    uint16_t Scale, Rotate, Translate;
    int32_t Mode;
    unsigned Button;
    int Dx, Dy;
    Field Changed;
    std::vector<float> Want;    // in units of e for the Top window's, c for the Perspective's
    bool PerPixel = false;
  } cases[] = {
      {"scale x, left button right", false, 7, 0, 0, 2, 1, 20, 0, kScaling,
       {powf(1.01f, 20), 1, 1}},
      {"scale y, middle button down", false, 7, 0, 0, 2, 2, 0, 12, kScaling,
       {1, powf(1.01f, 12), 1}},
      {"rotate x, left button down", false, 0, 7, 0, 2, 1, 0, 10, kRotation, {-5, 0, 0}},
      {"rotate z, right button right", false, 0, 7, 0, 3, 3, 16, 0, kRotation, {0, 0, 8}},
      {"rotate y in Top, middle button left", true, 0, 7, 0, 2, 2, -12, 0, kRotation,
       {0, 6, 0}},
      {"translate z in Top, right button down", true, 0, 0, 7, 2, 3, 0, 12, kTranslation,
       {0, 0, 12}, true},
      {"translate along the Top view, left button", true, 0, 0, 7, 1, 1, 16, 8, kTranslation,
       {16, 0, 8}, true},
      {"translate along the Perspective view", false, 0, 0, 7, 1, 1, 20, 8, kTranslation,
       {20, -8, 0}, true},
  };
  Select({beta});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Enable(c.Scale, c.Rotate, c.Translate, Y3DTRANSFORM_MODEL, c.Mode);
    const std::vector<uint8_t> before = State();
    const int32_t steps = UndoSteps();
    Drag(c.InTop ? top : window, c.Button, 40, 30, c.Dx, c.Dy);
    EXPECT_EQ(UndoSteps(), steps + 1) << "the drag's steps make one undo step";
    std::vector<float> want = c.Want;
    if (c.PerPixel)
      for (float &w : want)
        w *= c.InTop ? E() : C();
    const float *got = c.Changed == kScaling    ? beta->Transform.Scaling
                       : c.Changed == kRotation ? beta->Transform.Rotation
                                                : beta->Transform.Translation;
    EXPECT_TRUE(Near(V(got), want));
    ExpectUndoRedo(before);
    Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(State(), before);
  }
}

// A left drag of 100 pixels with scaling on all axes: X by 1.01^100, Y and
// Z kept.
TEST_F(GuiView3DTransform, AHundredPixelsScaleByTwoPointSevenOhFive)
{
  Select({beta});
  Enable(7, 0, 0, Y3DTRANSFORM_MODEL, 2);
  Drag(window, 1, 10, 40, 100, 0);
  EXPECT_NEAR(Y3dp_Scaling[0], 2.7048f, 1e-3);
  EXPECT_TRUE(Near(V(beta->Transform.Scaling), {powf(1.01f, 100), 1, 1}));
}

// Moves that give no axis of the view change nothing and make no undo
// step: the middle button's Y in the Top view, a press with nothing
// selected.
TEST_F(GuiView3DTransform, MovesWithoutAnAxisOrASelectionChangeNothing)
{
  Select({beta});
  Enable(0, 0, 7, Y3DTRANSFORM_MODEL, 2);
  const std::vector<uint8_t> before = State();
  const int32_t steps = UndoSteps();
  Drag(top, 2, 40, 30, 10, 10);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(UndoSteps(), steps);

  Select({});
  Drag(window, 1, 40, 30, 10, 10);
  EXPECT_EQ(Shown(), "Nothing is selected");
  EXPECT_EQ(State(), before);
  EXPECT_EQ(UndoSteps(), steps);
}

// Tagged points move by the view's translation, snapped per axis where
// the window snaps; untagged points and the model stay.
TEST_F(GuiView3DTransform, TaggedPointsTranslateWithSnappingAsOneUndoStep)
{
  Select({turned});
  Enable(0, 0, 7, Y3DTRANSFORM_SELECTED_POINTS, 3);
  Y3dGridSettings *grid = Y3dWindow_GetGridSettings(&top->Window);
  ASSERT_NE(grid, nullptr);
  for (bool snap : {false, true}) {
    SCOPED_TRACE(snap ? "snapped" : "free");
    grid->SnapTo[0] = snap;
    grid->SnapSize[0] = 0.4f;
    const std::vector<uint8_t> before = State();
    const std::vector<std::vector<float>> world = {World(0), World(1), World(2), World(3)};
    const int32_t steps = UndoSteps();
    Drag(top, 1, 30, 30, 18, 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    const float dx = snap ? Y3d_SnapCoordinateTo(18 * E(), 0.4f) : 18 * E();
    if (snap) {
      EXPECT_NE(dx, 18 * E());
    }
    for (int i = 0; i < 4; i++) {
      SCOPED_TRACE(i);
      std::vector<float> want = world[i];
      if (i < 2)
        want[0] += dx;
      EXPECT_TRUE(Near(World(i), want));
    }
    EXPECT_TRUE(Near(V(turned->Transform.Translation), {0, 0, 0}));
    ExpectUndoRedo(before);
    Printed([] { Y3dp_Undo(); });
  }
}

// Without tagged points the press takes the selected models for this drag
// and says so; the release gives the panel its SELECTED POINTS back.
TEST_F(GuiView3DTransform, NoTaggedPointsTranslatesTheModelsForTheDrag)
{
  struct Case {
    uint16_t Scale, Rotate, Translate;
    const char *Message;
  } cases[] = {
      {0, 0, 7, "There are no tagged points, translating Object(s)."},
      {0, 7, 0, "There are no tagged points, rotating Object(s)."},
      {7, 0, 0, "There are no tagged points, scaling Object(s)."},
  };
  Select({beta});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Message);
    Enable(c.Scale, c.Rotate, c.Translate, Y3DTRANSFORM_SELECTED_POINTS, 2);
    const std::vector<uint8_t> before = State();
    Printed([&] {
      MoveTo(window, 40, 30);
      PressButton(1, true);
    });
    EXPECT_EQ(p->TargetIndex, 1);
    EXPECT_EQ(Y3dTransformPanel_CurrentTarget(p), Y3DTRANSFORM_MODEL);
    EXPECT_EQ(Shown(), c.Message);
    Printed([&] {
      MoveTo(window, 56, 46);
      PressButton(1, false);
      Wait();
    });
    EXPECT_NE(State(), before) << "beta moved";
    EXPECT_EQ(p->TargetIndex, 0);
    EXPECT_EQ(Y3dTransformPanel_CurrentTarget(p), Y3DTRANSFORM_SELECTED_POINTS);
    Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(State(), before);
  }
}

// The TEXTURE target is not transformed in these windows: once a press
// has enabled transforming, every step says so.
TEST_F(GuiView3DTransform, TheTextureTargetPrintsItsDiagnostic)
{
  Select({beta});
  const std::vector<uint8_t> before = State();
  Enable(0, 0, 7, Y3DTRANSFORM_MODEL, 2);
  Drag(window, 1, 40, 30, 16, 0);
  Printed([] { Y3dp_Undo(); });
  ASSERT_EQ(_TransformEnabled, 1);
  Enable(0, 0, 7, Y3DTRANSFORM_TEXTURE, 2);
  const std::string printed = Drag(window, 1, 40, 30, 16, 0);
  EXPECT_NE(printed.find("_Translate() View_3D:"), std::string::npos) << printed;
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos);
  EXPECT_EQ(State(), before);
}

// Every press starts its own undo step, also for targets whose preparation
// leaves transforming as it was (CENTER): the second drag does not rewrite
// the first one's step.
TEST_F(GuiView3DTransform, EachPressMakesItsOwnUndoStep)
{
  Select({beta});
  const std::vector<uint8_t> before = State();
  const int32_t steps = UndoSteps();
  Enable(0, 0, 7, Y3DTRANSFORM_MODEL, 2);
  Drag(top, 3, 40, 30, 0, 12);
  const std::vector<uint8_t> first = State();
  Enable(0, 0, 7, Y3DTRANSFORM_CENTER, 2);
  Drag(top, 1, 40, 30, 16, 0);
  EXPECT_EQ(UndoSteps(), steps + 2);
  EXPECT_TRUE(Near(V(beta->Transform.Translation), {16 * E(), 0, 12 * E()}));
  Printed([] { Y3dp_Undo(); });
  EXPECT_EQ(State(), first);
  Printed([] { Y3dp_Undo(); });
  EXPECT_EQ(State(), before);
}
