// The input of the animation-curve view in a shown Animation window: what
// a press of each button does on a key, a curve segment, a whole curve and
// nothing; keys moved, inserted and deleted with XTest, each one undo step
// that undo takes back and redo gives again byte for byte; and the status
// hints of hovering, run by run.
#include "app/TransformPanelTest.h"
#include "app/curves/AnimationViewInternal.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <math.h>
#include <stddef.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ycore/Color.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "y3d/Animation.h"
#include "y3d/Camera.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "yapp/Picking.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"

namespace gui_animation_input_test {

using apptest::Printed;

// Bits looked for in what the view's event handlers answer. In the cases below the first comes
// with a change of selection, a hover or the start of a move, the second with an inserted or
// deleted key.
constexpr uint32_t kAnimationSelection = 0x20000000, kAnimation = 0x4000000;
constexpr uint32_t kShift = 0x1;
// The window, and its scale around the camera: 80 pixels a second, 4 a
// unit of value, the middle at time 1.5 and value 15.
constexpr int kW = 240, kH = 160;
// With these numbers the 240 pixels span times 0 to 3 and the 160 pixels span values -5 to 35, so
// the keys and their handles lie inside the window. The camera set in SetUp and the conversions
// Px, Py, Time and Value share them and have to change together.
constexpr float kPerSecond = 80, kPerUnit = 4, kMidTime = 1.5f, kMidValue = 15;

// One run of a status text: its font, packed colour and text. The shown
// label keeps the runs' colours and texts, which are compared.
struct HintRun {
  std::string Font;
  uint32_t Color;
  std::string Text;
  // Font is left out of the comparison, but Merged still reads it to decide where one run ends.
  bool operator==(const HintRun &o) const { return Color == o.Color && Text == o.Text; }
};

// googletest prints a failed comparison of runs through this, and finds it by the namespace of
// HintRun. The stream goes back to decimal after the colour, or later numbers in the same message
// would print in hex.
std::ostream &operator<<(std::ostream &out, const HintRun &run)
{
  return out << "{" << std::hex << run.Color << std::dec << ", \"" << run.Text << "\"}";
}

// Adjacent runs of one font and colour read as one.
std::vector<HintRun> Merged(const std::vector<HintRun> &runs)
{
  // Runs "Key " and "#1" of one font and colour become "Key #1", so a test does not depend on how
  // the label splits its text. An empty list stays empty.
  std::vector<HintRun> out;
  for (const HintRun &run : runs)
    if (!out.empty() && out.back().Font == run.Font && out.back().Color == run.Color)
      out.back().Text += run.Text;
    else
      out.push_back(run);
  return out;
}

class GuiAnimationInput : public apptest::TransformPanelTest {
protected:
  GuiAnimationInput() : TransformPanelTest("GuiAnimationInput") {}
  Y3dpWindow *anim = nullptr;
  Y3dCamera *camera = nullptr;
  Y3dModel *cameraModel = nullptr;
  Y3dSpline *alphaCurve = nullptr, *betaCurve = nullptr;
  // Set when this fixture registered the spline operators itself, so that TearDown frees them only
  // then.
  bool ownOperators = false;

  void AddWindows() override
  {
    anim = AddWindow("Anim", &Y3dAnimationView_class);
    ASSERT_NE(anim, nullptr);
    // The arguments are variadic and get no conversion to a declared type, hence the explicit
    // 64-bit casts. The null pointer ends the list.
    Xy_SetValuesVa(anim->GLDrawingW, XyN(SizeX), (uint64_t)kW, XyN(SizeY), (uint64_t)kH,
                   nullptr);
    // Routes real X events to the window's handler. The XTest helpers Point and Click depend on
    // this, while Press and Hover call the view's functions directly.
    XyEventHandler_Add(anim->GLDrawingW,
                       ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                           PointerMotionMask | Button1MotionMask | Button2MotionMask |
                           Button3MotionMask | KeyPressMask | KeyReleaseMask,
                       0, _Y3dpEH_GLXDrawWidget, &anim->Window);
  }
  void SetUp() override
  {
    TransformPanelTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the lines below would run with null pointers.
    if (HasFatalFailure())
      return;
    // The operators are global and may already be registered. A second registration is avoided,
    // and the flag remembers who has to free them.
    if (!Y3dOperator_AddSplineCVs_class) {
      Y3dSplineOps_Init();
      ownOperators = true;
    }
    Y3dp_ResetPointerModeStack();
    Y3dp_Prefs.PickBoxSize = 5;
    alphaCurve = alphaChannel->Curve;
    betaCurve = betaChannel->Curve;
    // Beta's keys above Alpha's: (1, 25) and (2, 28).
    for (int k = 0; k < 2; k++) {
      const float time = (float)k + 1, value = k ? 28.0f : 25.0f;
      // Position, previous handle and next handle, three floats each, which is why 12 bytes are
      // copied at a time. For k = 0 they are (1, 25, 0), (0.67, 24, 0) and (1.33, 26, 0).
      const float cv[9] = {time, value, 0, time - 0.33f, value - 1, 0, time + 0.33f, value + 1, 0};
      memcpy(betaCurve->CVs[k].Position, cv, 12);
      memcpy(betaCurve->CVs[k].PrevHandle, cv + 3, 12);
      memcpy(betaCurve->CVs[k].NextHandle, cv + 6, 12);
    }
    // The keys were written directly into the CVs, so what the curves derive from them has to be
    // computed again before anything is drawn or picked.
    for (Y3dSpline *curve : {alphaCurve, betaCurve})
      Y3dSpline_FullUpdate(curve);
    camera = Y3dWindow_GetActiveCamera(&anim->Window, &cameraModel);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(cameraModel, nullptr);
    // Both scales are divided by the width, the vertical one too: 2 * 80 / 240 is about 0.667 and
    // 2 * 4 / 240 about 0.033. Dividing the second by the height would break the match with Py.
    camera->Mag[0] = 2 * kPerSecond / kW;
    camera->Mag[1] = 2 * kPerUnit / kW;
    float *m = cameraModel->Node.GlobalMatrix;
    // The translation is stored in the global matrix and in the transform alike, so the two agree
    // whichever of them is read.
    m[12] = cameraModel->Transform.Translation[0] = kMidTime;
    m[13] = cameraModel->Transform.Translation[1] = kMidValue;
    MovePointer(1200, 1000);
    Wait();
  }
  void TearDown() override
  {
    // A test that stopped at a failed ASSERT can leave a button down or a point move running. Both
    // are ended here, before the base fixture takes its own things down.
    ReleaseButtons();
    Y3dp_StopMovePoint();
    Y3dp_ResetPointerModeStack();
    Y3dp_Active3DWindow = nullptr;
    TransformPanelTest::TearDown();
    if (ownOperators)
      Y3dSplineOps_Free();
  }

  // Time 1.5 falls on column 120, so the key at time 1 is at 120 - 0.5 * 80 = 80 and the one at
  // time 2 at 160.
  static int Px(float time) { return (int)lroundf(kW / 2.0f + (time - kMidTime) * kPerSecond); }
  // Pixel rows grow downwards and values upwards, hence the minus: value 10 is at row 80 + 5 * 4 =
  // 100, value 20 at row 60.
  static int Py(float value) { return (int)lroundf(kH / 2.0f - (value - kMidValue) * kPerUnit); }
  // Time and Value undo Px and Py for whole pixels, so a test can tell which key position a
  // pointer position stands for.
  static float Time(int px) { return kMidTime + (px - kW / 2.0f) / kPerSecond; }
  static float Value(int py) { return kMidValue - (py - kH / 2.0f) / kPerUnit; }

  uint32_t Press(int x, int y, int32_t button, uint32_t state = 0)
  {
    uint32_t result = 0;
    // The handler runs inside the callback given to Printed, so its answer is carried out through
    // the captured variable. The 1 after the button marks a press; a release passes 0 there.
    Printed([&] {
      result = y3d_animation::_ButtonEvent(&anim->Window, x, y, button, 1, state, nullptr);
    });
    return result;
  }
  uint32_t Hover(int x, int y)
  {
    uint32_t result = 0;
    Printed([&] { result = y3d_animation::_PointerMove(&anim->Window, x, y, 0, nullptr); });
    return result;
  }
  // The pointer to (x, y) with XTest: what is under it lights up, as it
  // would before a click.
  void Point(int x, int y)
  {
    Printed([&] {
      MoveTo(anim, x, y);
      Wait();
    });
  }
  // A click of the button where the pointer is, with XTest.
  void Click(unsigned button)
  {
    Printed([&] {
      PressButton(button, true);
      Wait();
      PressButton(button, false);
      Wait();
    });
  }
  // A pointer move off the curves, which clears their highlights.
  void Away() { Hover(kW - 5, kH - 5); }
  // Both curves' keys, up to the tessellation they derive from them.
  std::vector<uint8_t> Keys() const
  {
    std::vector<uint8_t> out;
    for (const Y3dSpline *curve : {alphaCurve, betaCurve}) {
      // The count goes in front of the keys, so the bytes also show which curve gained or lost
      // one.
      out.push_back((uint8_t)curve->NumOfCVs);
      for (int64_t k = 0; k < curve->NumOfCVs; k++) {
        const uint8_t *cv = (const uint8_t *)&curve->CVs[k];
        // Copying stops at LinearSegments because the tessellation from there on is recomputed,
        // and its bytes may differ for equal keys.
        out.insert(out.end(), cv, cv + offsetof(Y3dSplineCV, LinearSegments));
      }
    }
    return out;
  }
  // The last step is one of its own of one operator (with the label, when
  // one is given): undone, the keys are as before; redone, as after.
  void ExpectOneUndoStep(int32_t stepsBefore, const std::vector<uint8_t> &before,
                         std::optional<const char *> label)
  {
    // Exactly one more step: a gesture that recorded two, or none, fails here. A failed ASSERT
    // leaves this helper but not the test that called it.
    ASSERT_EQ(UndoSteps(), stepsBefore + 1);
    const YOps *step = Y3dp_UndoStack.Items[Y3dp_UndoStack.Position - 1];
    // Three cases: a text must match the step's label, a null pointer inside the optional means
    // the step must have no label, and std::nullopt leaves the label unchecked.
    if (label && *label) {
      EXPECT_STREQ(step->Label, *label);
    } else if (label) {
      EXPECT_EQ(step->Label, nullptr);
    }
    EXPECT_EQ(step->Operators_Count, 1);
    const std::vector<uint8_t> after = Keys();
    // If the action had changed nothing, the undo and redo comparisons below would pass without
    // proving anything.
    ASSERT_NE(after, before);
    Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(Keys(), before);
    Printed([] { Y3dp_Redo(); });
    EXPECT_EQ(Keys(), after);
  }
  // The status line's runs.
  static std::vector<HintRun> Runs()
  {
    std::vector<HintRun> out;
    auto *label = (XyLabelWidget *)Y3dp_ProgressIndicator.StatusLabel;
    const XyStringBinary &s = label->Label.Contents.String;
    for (int64_t i = 0; i < s.Count; i++) {
      const XyStringBinarySegment &seg = s.Segments[i];
      // Segments without text are skipped, and a missing font tag reads as an empty one, since a
      // std::string cannot be built from a null pointer.
      if (seg.Text && *seg.Text)
        out.push_back({seg.FontTag ? seg.FontTag : "", Yc_RGBAiToRGBAp8(&seg.Color), seg.Text});
    }
    return Merged(out);
  }
};

// The hint's colours: plain text, button names and names.
uint32_t Plain() { return Xy_ForegroundRGBA8pColor; }
uint32_t Button() { return Y3dp_Prefs.PointerModeRGBA8pColor; }
uint32_t NameColor() { return Y3dp_Prefs.MessageRGBA8pColors[3]; }

TEST_F(GuiAnimationInput, EachButtonOnEachKindOfItemDoesItsAction)
{
  // The key is at pixel (80, 100) and the middle of Alpha's curve at (120, 80). Beta's curve runs
  // higher up, near rows 40 to 28, well outside the pick box of 5.
  const int keyX = Px(1), keyY = Py(10), segX = Px(1.5f), segY = Py(15);
  const int emptyX = kW - 10, emptyY = kH - 10;
  struct Case {
    const char *what;
    std::function<void()> before;  // what the case starts from
    int x, y;
    int32_t button;
    uint32_t state;
    uint32_t result;               // 0: none; else bits that must be in it
    std::function<void()> check;
  };
  // Returns a function that sets the mode later. The mode is captured by value, as the parameter
  // is gone by the time the loop calls it.
  auto animationMode = [&](uint8_t mode) { return [=, this] { animation->SelectionMode = mode; }; };
  // The same pixel answers differently by state: in mode 0, with nothing selected, the press meets
  // the curve as a whole, and in mode 2 its segments and keys. That is why most cases begin by
  // setting the mode.
  const std::vector<Case> cases = {
      {"a press on nothing unselects the scene",
       [&] { alpha->Node.Selection = Y3DNODE_SELECTED; }, emptyX, emptyY, 1, 0,
       kAnimationSelection | 0x2, [&] { EXPECT_EQ(alpha->Node.Selection, Y3DNODE_UNSELECTED); }},
      {"with Shift it leaves the scene alone",
       [&] { alpha->Node.Selection = Y3DNODE_SELECTED; }, emptyX, emptyY, 1, kShift, 0,
       [&] { EXPECT_EQ(alpha->Node.Selection, Y3DNODE_SELECTED); }},
      {"the left button on a curve selects its animation", animationMode(0), segX, segY, 1, 0,
       kAnimationSelection, [&] { EXPECT_EQ(animation->SelectionMode, 2); }},
      {"a mode of the animation's own stays", animationMode(1), segX, segY, 1, 0, 0,
       [&] { EXPECT_EQ(animation->SelectionMode, 1); }},
      {"the middle button on a curve selects its channel",
       [&] { betaCurve->Geometry.Object.Selection = 1; }, segX, segY, 2, 0, kAnimationSelection,
       [&] {
         EXPECT_EQ(alphaCurve->Geometry.Object.Selection, 1);
         EXPECT_EQ(betaCurve->Geometry.Object.Selection, 0);
       }},
      {"with Shift the other channels stay selected",
       [&] { betaCurve->Geometry.Object.Selection = 1; }, segX, segY, 2, kShift,
       kAnimationSelection,
       [&] {
         EXPECT_EQ(alphaCurve->Geometry.Object.Selection, 1);
         EXPECT_EQ(betaCurve->Geometry.Object.Selection, 1);
       }},
      {"a selected channel's curve is unselected again",
       [&] { alphaCurve->Geometry.Object.Selection = 1; }, segX, segY, 3, 0, kAnimationSelection,
       [&] { EXPECT_EQ(alphaCurve->Geometry.Object.Selection, 0); }},
      {"the right button on a curve does nothing", animationMode(0), segX, segY, 3, 0, 0,
       [&] { EXPECT_EQ(alphaCurve->NumOfCVs, 2); }},
      {"the left button on a segment unselects a selected animation", animationMode(2), segX,
       segY, 1, 0, kAnimationSelection, [&] { EXPECT_EQ(animation->SelectionMode, 0); }},
      {"the middle button on a segment inserts a key", animationMode(2), segX, segY, 2, 0,
       kAnimation, [&] { EXPECT_EQ(alphaCurve->NumOfCVs, 3); }},
      {"the right button on a segment selects the channel alone", animationMode(2), segX, segY,
       3, 0, kAnimationSelection,
       [&] {
         EXPECT_EQ(alphaCurve->Geometry.Object.Selection, 1);
         EXPECT_EQ(animation->SelectionMode, 0);
       }},
      {"the left button on a key starts moving it", animationMode(2), keyX, keyY, 1, 0,
       kAnimationSelection,
       [&] {
         // The press alone enters the move mode and records which curve and key it holds. No
         // pointer motion is needed for that.
         EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeMOVE_POINT);
         EXPECT_EQ(Y3dp_PointMove.ActiveGeometry, &alphaCurve->Geometry.Object);
         EXPECT_EQ(Y3dp_PointMove.ActiveCV, &alphaCurve->CVs[0]);
       }},
      {"the middle button on a key selects it", animationMode(2), keyX, keyY, 2, 0,
       kAnimationSelection, [&] { EXPECT_EQ(alphaCurve->CVs[0].Flags & 1, 1); }},
      {"the right button on a key deletes it", animationMode(2), keyX, keyY, 3, 0, kAnimation,
       [&] {
         EXPECT_EQ(alphaCurve->NumOfCVs, 1);
         EXPECT_FLOAT_EQ(alphaCurve->CVs[0].Position[0], 2);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The case that starts moving a key leaves its mode on the stack, and a press is ignored while
    // a mode is there, so the cases after it would do nothing.
    Y3dp_ResetPointerModeStack();
    Y3dp_StopMovePoint();
    // Undoing everything brings back keys that an earlier case inserted or deleted, so each case
    // starts from Alpha's two keys.
    Printed([] {
      while (Y3dp_UndoStack.Position > 0)
        Y3dp_Undo();
    });
    // Selections are reset by hand after the undoing, so whatever undo put there is overwritten,
    // and before the case's own preparation, which relies on this clean state.
    for (Y3dModel *m : {alpha, beta})
      m->Node.Selection = Y3DNODE_UNSELECTED;
    for (Y3dSpline *curve : {alphaCurve, betaCurve})
      curve->Geometry.Object.Selection = 0;
    alphaCurve->CVs[0].Flags &= (uint16_t)~1;
    animation->SelectionMode = 0;
    c.before();
    const uint32_t result = Press(c.x, c.y, c.button, c.state);
    // A nonzero expectation is a set of required bits and tolerates others; zero demands that the
    // answer be exactly zero.
    if (c.result)
      EXPECT_EQ(result & c.result, c.result) << std::hex << result;
    else
      EXPECT_EQ(result, 0u) << std::hex << result;
    c.check();
  }
}

TEST_F(GuiAnimationInput, AKeyToggleAnswersAnimationSelectionAlone)
{
  animation->SelectionMode = 2;
  // Compared for equality, unlike in the table above: a toggle must not report changed keys as
  // well. The second press at the same place clears the bit again.
  EXPECT_EQ(Press(Px(2), Py(20), 2), kAnimationSelection);
  EXPECT_EQ(alphaCurve->CVs[1].Flags & 1, 1);
  EXPECT_EQ(Press(Px(2), Py(20), 2), kAnimationSelection);
  EXPECT_EQ(alphaCurve->CVs[1].Flags & 1, 0);
}

TEST_F(GuiAnimationInput, PressesNeedAnEmptyModeStackAndAWindow)
{
  animation->SelectionMode = 2;
  // The error code comes back through an unsigned type, so -502 reads as 0xFFFFFE0A.
  EXPECT_EQ(y3d_animation::_ButtonEvent(nullptr, 0, 0, 1, 1, 0, nullptr), (uint32_t)-502);
  // The place and button would delete the key at (80, 100) if this were a press, so the count
  // checked at the end also covers the release.
  EXPECT_EQ(y3d_animation::_ButtonEvent(&anim->Window, Px(1), Py(10), 3, 0, 0, nullptr), 0u)
      << "a release";
  EXPECT_EQ(y3d_animation::_ButtonEvent(&anim->Window, Px(1), Py(10), 4, 1, 0, nullptr), 0u);
  // Even a standby mode on the stack blocks the press. It is left there, and TearDown empties the
  // stack.
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeMOVE_POINT_STANDBY, nullptr), 0);
  EXPECT_EQ(Press(Px(1), Py(10), 3), 0u);
  EXPECT_EQ(alphaCurve->NumOfCVs, 2);
}

TEST_F(GuiAnimationInput, DraggingAKeyIsOneUndoStep)
{
  animation->SelectionMode = 2;
  const std::vector<uint8_t> before = Keys();
  const int32_t steps = UndoSteps();
  // From (160, 60) to (140, 84), which is time 1.75 and value 14.
  const int x = Px(2), y = Py(20), toX = x - 20, toY = y + 24;
  Printed([&] {
    MoveTo(anim, x, y);
    Wait();
    PressButton(1, true);
    Wait();
  });
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeMOVE_POINT) << "nothing picked";
  Printed([&] {
    // Four steps, by way of (155, 66), (150, 72) and (145, 78), so the drag is a series of motions
    // that still has to end up as a single undo step.
    for (int k = 1; k <= 4; k++)
      MoveTo(anim, x + (toX - x) * k / 4, y + (toY - y) * k / 4);
    Wait();
    PressButton(1, false);
    Wait();
  });
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  const Y3dSplineCV &key = alphaCurve->CVs[1];
  EXPECT_NEAR(key.Position[0], Time(toX), 1e-4);
  EXPECT_NEAR(key.Position[1], Value(toY), 1e-4);
  // The previous handle started 0.33 before the key and must keep that distance: 1.75 - 0.33 =
  // 1.42.
  EXPECT_NEAR(key.PrevHandle[0], Time(toX) - 0.33f, 1e-4) << "the handles came along";
  // The first snapshot was taken before the pointer came near the key, so the highlight must go
  // before the keys are compared with it.
  Away();
  ExpectOneUndoStep(steps, before, std::nullopt);
}

// The curve is nearly straight: the chord from its last key back to its
// first passes the click as closely as the curve does, and the new key
// still goes between the two.
TEST_F(GuiAnimationInput, InsertingAKeyIsOneUndoStepWithoutALabel)
{
  animation->SelectionMode = 2;
  // The pointer is in place before the snapshot, so whatever hovering changes is already part of
  // the state that undo must restore.
  Point(Px(1.5f), Py(15));
  const std::vector<uint8_t> before = Keys();
  const int32_t steps = UndoSteps();
  Click(2);
  ASSERT_EQ(alphaCurve->NumOfCVs, 3);
  // The tolerances are 4 pixels in time and 2 in value. Index 1 shows that the new key was put
  // between the old ones and not at the end.
  EXPECT_NEAR(alphaCurve->CVs[1].Position[0], 1.5f, 0.05f);
  EXPECT_NEAR(alphaCurve->CVs[1].Position[1], 15, 0.5f);
  EXPECT_EQ(betaCurve->NumOfCVs, 2);
  Away();
  ExpectOneUndoStep(steps, before, nullptr);
}

// A key just inserted has its handles on it; it still wins the pick over
// the segments around it, so the right button deletes it again.
TEST_F(GuiAnimationInput, AFreshlyInsertedKeyIsPickedBeforeItsSegments)
{
  animation->SelectionMode = 2;
  ASSERT_EQ(Press(Px(1.5f), Py(15), 2), kAnimation | kAnimationSelection);
  ASSERT_EQ(alphaCurve->NumOfCVs, 3);
  const Y3dSplineCV &key = alphaCurve->CVs[1];
  // The pixel is taken from the key's actual position, which may lie slightly off the point that
  // was clicked.
  const int x = Px(key.Position[0]), y = Py(key.Position[1]);
  Away();
  EXPECT_EQ(Hover(x, y), kAnimationSelection);
  EXPECT_EQ(Shown(), " ") << "a handle on the key comes first: no hint";
  EXPECT_EQ(alphaCurve->Geometry.Object.Highlight, 0) << "not the curve";
  // Hovering named a handle and gave no hint, yet the right button acts on the key in the same
  // spot.
  EXPECT_NE(Press(x, y, 3) & kAnimation, 0u);
  EXPECT_EQ(alphaCurve->NumOfCVs, 2);
}

TEST_F(GuiAnimationInput, DeletingAKeyIsOneUndoStepAndTheLastKeyStays)
{
  animation->SelectionMode = 2;
  Point(Px(1), Py(10));
  const std::vector<uint8_t> before = Keys();
  const int32_t steps = UndoSteps();
  Click(3);
  ASSERT_EQ(alphaCurve->NumOfCVs, 1);
  EXPECT_FLOAT_EQ(alphaCurve->CVs[0].Position[0], 2);
  Away();
  // This ends with a redo, so one key is left for the part below.
  ExpectOneUndoStep(steps, before, "Animation delete key");

  // The one key left is kept, and the status line says why.
  Point(Px(2), Py(20));
  Click(3);
  EXPECT_EQ(alphaCurve->NumOfCVs, 1);
  // Still the count from the first deletion: the refused one must not add an empty step.
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(Shown(), "Can not delete the last key-frame of this channel");
}

TEST_F(GuiAnimationInput, MovingTheCameraByHandClearsAutoFrame)
{
  auto *view = (Y3dAnimationView *)anim->AnimationView;
  ASSERT_NE(view, nullptr);
  // Switched on by hand, so that the 0 expected at the end can come only from the drag.
  view->AutoFrame = 1;
  Printed([&] {
    MoveTo(anim, 60, 40);
    // Control goes down before the button and comes up after it, so the whole drag is a camera
    // gesture and not a press on the view's items.
    PressKey(XK_Control_L, true);
    PressButton(1, true);
    MoveTo(anim, 70, 45);
    Wait();
    PressButton(1, false);
    PressKey(XK_Control_L, false);
    Wait();
  });
  EXPECT_EQ(view->AutoFrame, 0);
  EXPECT_NE(cameraModel->Node.GlobalMatrix[12], kMidTime) << "the camera scrolled";
  EXPECT_EQ(animation->SelectionMode, 0) << "no press reached the curves";
}

TEST_F(GuiAnimationInput, HoveringHighlightsAndHintsRunByRun)
{
  // The hints set button names in the fixed-width font and the rest in the default one. P, B and N
  // build expected runs of plain text, button names and object names.
  const std::string fixed = XyFontFIXEDWIDTH, plain = XyFontDEFAULT;
  auto P = [&](std::string text) { return HintRun{plain, Plain(), text}; };
  auto B = [&](std::string text) { return HintRun{fixed, Button(), text}; };
  auto N = [&](std::string text) { return HintRun{plain, NameColor(), text}; };
  const int segX = Px(1.5f), segY = Py(15);
  struct Case {
    const char *what;
    std::function<void()> before;
    int x, y;
    std::vector<HintRun> hint;
    std::function<void()> check;
  };
  // Texts are compared exactly, spaces included, and the spacing differs between cases: "Insert
  // key" is followed by three spaces when the animation is selected and by one when the channel
  // is.
  const std::vector<Case> cases = {
      {"a segment of a selected animation", [&] { animation->SelectionMode = 2; }, segX, segY,
       {P("Select/unselect   "), B("LMB"), P(": Unselect Animation '"), N("Moves"), P("'   "),
        B("MMB"), P(": Insert key   "), B("RMB"), P(": Select Channel '"), N("Value"), P("'")},
       [&] { EXPECT_EQ(alphaCurve->Geometry.Object.Highlight, 1); }},
      {"a segment of a selected channel", [&] { alphaCurve->Geometry.Object.Selection = 1; },
       segX, segY,
       {P("Select/unselect   "), B("LMB"), P(": Select Animation '"), N("Moves"), P("'   "),
        B("MMB"), P(": Insert key "), B("RMB"), P(": Unselect Channel '"), N("Value"), P("'")},
       [&] { EXPECT_EQ(alphaCurve->Geometry.Object.Highlight, 1); }},
      {"a segment of a selected target", [&] { alpha->Node.Selection = Y3DNODE_SELECTED; }, segX,
       segY,
       {P("Select   "), B("LMB"), P(": Animation '"), N("Moves"), P("'   "), B("MMB"),
        P(": Channel '"), N("Value"), P("'")},
       [&] { EXPECT_EQ(alphaCurve->Geometry.Object.Highlight, 1); }},
      {"a curve of a channel without a name",
       [&] { YObject_SetName(&alphaChannel->Channel.Header, nullptr, 0); }, segX, segY,
       {P("Select   "), B("LMB"), P(": Animation '"), N("Moves"), P("'   "), B("MMB"),
        P(": Channel '"), N("no name"), P("'")},
       [&] { EXPECT_EQ(alphaCurve->Geometry.Object.Highlight, 1); }},
      {"a key", [&] { animation->SelectionMode = 2; }, Px(2), Py(20),
       {P("Key #1   "), B("LMB"), P(": Move key   "), B("MMB"), P(": Select key"), B("RMB"),
        P(": Delete key")},
       [&] {
         // Bit 0x200 marks the key under the pointer. The curve must then not be highlighted, so
         // one item lights up at a time.
         EXPECT_EQ(alphaCurve->CVs[1].Flags & 0x200, 0x200);
         EXPECT_EQ(alphaCurve->Geometry.Object.Highlight, 0);
       }},
      {"a selected key",
       [&] {
         animation->SelectionMode = 2;
         // The loop's reset does not touch this bit, so the case's own check clears it again.
         alphaCurve->CVs[1].Flags |= 1;
       },
       Px(2), Py(20),
       {P("Key #1   "), B("LMB"), P(": Move key   "), B("MMB"), P(": Unselect key"), B("RMB"),
        P(": Delete key")},
       [&] { alphaCurve->CVs[1].Flags &= (uint16_t)~1; }},
      {"a tangent handle", [&] { animation->SelectionMode = 2; }, Px(2.33f), Py(21), {},
       [&] { EXPECT_EQ(alphaCurve->Geometry.Object.Highlight, 0); }},
      {"nothing", [] {}, kW - 10, kH - 10, {}, [] {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    animation->SelectionMode = 0;
    alphaCurve->Geometry.Object.Selection = 0;
    alpha->Node.Selection = Y3DNODE_UNSELECTED;
    // Set anew for each case, because one of them removes the name and the later ones would
    // otherwise inherit that.
    YObject_SetName(&alphaChannel->Channel.Header, strdup("Value"), 0);
    // A known message stands in the status line before the hover, so a case without a hint shows
    // that the old text is really replaced, by a single space.
    Printed([] { Y3dp_PrintMessage(8, 0, "as it was"); });
    c.before();
    EXPECT_EQ(Hover(c.x, c.y), kAnimationSelection);
    if (c.hint.empty()) {
      EXPECT_EQ(Shown(), " ") << "no hint clears the last one";
    } else {
      EXPECT_EQ(Runs(), Merged(c.hint));
    }
    c.check();
  }
}

} // namespace gui_animation_input_test
