// The transform panel driven as a user drives it, with XTest under the X
// display: values typed into its fields with Return and Shift+Return, its
// target buttons, the x, c and v keys over the 3D window, the axis toggles
// with buttons 1 and 2, the find field and the reset buttons. Every edit is
// checked on the scene's transforms and points, undone and redone through
// the undo stack with the saved state coming back byte for byte, and the
// 3D window and the panel's fields are read back after each step.
#include "app/TransformPanelTest.h"
#include "xy/ToggleButton.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <functional>

namespace transform_panel_drive_test {

using apptest::Near;
using apptest::Printed;

class GuiTransformPanelDrive : public apptest::TransformPanelTest {
protected:
  GuiTransformPanelDrive() : TransformPanelTest("GuiTransformPanelDrive") {}
  uint8_t shade = 0;

  void Click(XyWidget *w, unsigned button = 1)
  {
    ClickWidget(w, button);
    Wait();
  }
  // Selects the field's text with button 3, types the number and confirms
  // it with Return (or Shift+Return).
  void TypeInto(int field, const char *number, bool shift = false)
  {
    Click(((XyScaleWidget *)p->Values[field])->Scale.TextField, 3);
    for (const char *c = number; *c; c++)
      Type(*c == '.' ? XK_period : *c == '-' ? XK_minus : XK_0 + (unsigned long)(*c - '0'));
    const std::vector<unsigned long> modifiers = {XK_Shift_L};
    Printed([&] {
      Type(XK_Return, shift ? modifiers : std::vector<unsigned long>{});
      Wait();
    });
  }
  // The pointer over the 3D window, whose drawing widget has the keys.
  void PointerOverWindow()
  {
    XyWidget *area = drawWidgets.at(0);
    int rx, ry;
    Window child;
    XTranslateCoordinates(display, window->GLXDrawable, rootWindow, (int)area->Width / 2,
                          (int)area->Height / 2, &rx, &ry, &child);
    MovePointer(rx, ry);
    Wait();
  }
  // What the 3D window shows: the colour of its last redraw.
  uint32_t Shown3D() { return ReadBack(window); }
  // Runs one step with a fresh colour for the redraws it causes and checks
  // the 3D window redrew with it: the edit, undo and redo each.
  void Step(const std::function<void()> &step)
  {
    apptest::Draws.Color[0] = (uint8_t)(shade += 16);
    const int draws = apptest::Draws.Of(&window->Window);
    step();
    Wait();
    EXPECT_GT(apptest::Draws.Of(&window->Window), draws);
    EXPECT_EQ(Shown3D(), SceneColor());
  }
  // The edit: the change it makes is checked by check; then undo brings
  // back the state before it byte for byte, and redo the state after it.
  void Edit(const std::function<void()> &edit, const std::function<void()> &check)
  {
    const std::vector<uint8_t> before = State();
    const int32_t steps = UndoSteps();
    Step(edit);
    check();
    EXPECT_EQ(UndoSteps(), steps + 1);
    const std::vector<uint8_t> after = State();
    EXPECT_NE(after, before);
    Step([] { Printed([] { Y3dp_Undo(); }); });
    EXPECT_EQ(State(), before);
    Step([] { Printed([] { Y3dp_Redo(); }); });
    EXPECT_EQ(State(), after);
    check();
  }
  // The widgets of the column with that name, depth first.
  std::vector<XyWidget *> Named(const char *name)
  {
    std::vector<XyWidget *> out, stack = {panel->RightPanelMatrixW};
    while (!stack.empty()) {
      XyWidget *w = stack.back();
      stack.pop_back();
      if (w->Object.Name && !strcmp(w->Object.Name, name))
        out.push_back(w);
      if (XyIsComposite(w)) {
        auto &c = ((XyCompositeWidget *)w)->Composite;
        for (int64_t i = c.NumChildren - 1; i >= 0; i--)
          stack.push_back(c.Children[i]);
      }
    }
    return out;
  }
  std::vector<float> Block(const Y3dModel *m, int part) const
  {
    const float *f = (const float *)&m->Transform + 3 * part;
    return {f[0], f[1], f[2]};
  }
};

} // namespace transform_panel_drive_test

using namespace transform_panel_drive_test;

// Models: a typed value goes to every selected model as it stands; with
// Shift it fills the row. The panel shows the first model afterwards.
TEST_F(GuiTransformPanelDrive, TypedValuesGoToTheSelectedModels)
{
  Select({alpha, gamma});
  Wait();
  EXPECT_EQ(Row(0), (std::vector<float>{2, 3, 4}));
  Edit([&] { TypeInto(0, "2.5"); },
       [&] {
         EXPECT_EQ(Block(alpha, 1), (std::vector<float>{2.5f, 3, 4}));
         EXPECT_EQ(Block(gamma, 1), (std::vector<float>{2.5f, 5, 5}));
         EXPECT_EQ(Block(beta, 1), (std::vector<float>{1, 1, 1}));
       });
  Edit([&] { TypeInto(4, "30", true); },
       [&] {
         EXPECT_EQ(Block(alpha, 2), (std::vector<float>{30, 30, 30}));
         EXPECT_EQ(Block(gamma, 2), (std::vector<float>{30, 30, 30}));
         EXPECT_EQ(Row(1), (std::vector<float>{30, 30, 30}));
       });
  Edit([&] { TypeInto(8, "-1.5"); },
       [&] {
         EXPECT_EQ(Block(alpha, 0), (std::vector<float>{1, 2, -1.5f}));
         EXPECT_EQ(Block(gamma, 0), (std::vector<float>{-1, 0, -1.5f}));
         EXPECT_EQ(Value(8), -1.5f);
       });
  // Confirming the value the field already holds is no edit.
  const int32_t steps = UndoSteps();
  TypeInto(8, "-1.5");
  EXPECT_EQ(UndoSteps(), steps);
}

// Tagged points, chosen with the "Point" button: an offset along world x
// in view mode, along the object's own x after "Lcl"; the row returns to
// 0 and the scaling row's typed factor back to 1.
TEST_F(GuiTransformPanelDrive, TypedValuesMoveTaggedPointsByTargetAndMode)
{
  Select({turned});
  Click(p->TargetButtons[1]);
  EXPECT_EQ(p->Targets[p->TargetIndex], Y3DTRANSFORM_SELECTED_POINTS);
  Edit([&] { TypeInto(6, "1"); },
       [&] {
         EXPECT_TRUE(Near(Vertex(0), {1, -0.5f, 0}));
         EXPECT_TRUE(Near(Vertex(2), {3, 0.5f, 0}));
         EXPECT_EQ(Row(2), (std::vector<float>{0, 0, 0}));
       });
  std::vector<XyWidget *> local = Named("Lcl");
  ASSERT_EQ(local.size(), 1u);
  Click(local[0]);
  EXPECT_EQ(p->Mode, Y3DTRANSFORM_LOCAL);
  Edit([&] { TypeInto(6, "1"); },
       [&] {
         EXPECT_TRUE(Near(Vertex(0), {2, -0.5f, 0}));
         EXPECT_TRUE(Near(Vertex(1), {3, -0.5f, 0}));
       });
  Edit([&] { TypeInto(0, "2", true); },
       [&] {
         EXPECT_TRUE(Near(Vertex(0), {4, -1, 0}));
         EXPECT_EQ(Row(0), (std::vector<float>{1, 1, 1}));
       });
}

// The keys x, c and v over the 3D window switch the rows, the axis toggles
// with buttons 1 and 2 set single axes or whole rows; each switch redraws
// the window. Values typed meanwhile still act on the models.
TEST_F(GuiTransformPanelDrive, KeysAndAxisTogglesSwitchRows)
{
  Select({beta});
  PointerOverWindow();
  // A key over the window (the twin of a row button) or a toggle clicked
  // with a pointer button.
  struct Case {
    const char *Name;
    unsigned long Key;
    int Toggle;
    unsigned Button;
    uint16_t Scaling, Rotation, Translation;
  } cases[] = {
      {"x", XK_x, 0, 0, 7, 0, 0},
      {"c", XK_c, 0, 0, 0, 7, 0},
      {"c again", XK_c, 0, 0, 0, 0, 0},
      {"v", XK_v, 0, 0, 0, 0, 7},
      {"translation y off by button 1", 0, 7, 1, 0, 0, 5},
      {"scaling z by button 1", 0, 2, 1, 4, 0, 0},
      {"rotation row by button 2", 0, 4, 2, 0, 7, 0},
      {"rotation row off by button 2", 0, 3, 2, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Key) {
      PointerOverWindow();
      Step([&] { Type(c.Key); });
    } else {
      Click(p->Toggles[c.Toggle], c.Button);
    }
    EXPECT_EQ(p->ScalingAxes, c.Scaling);
    EXPECT_EQ(p->RotationAxes, c.Rotation);
    EXPECT_EQ(p->TranslationAxes, c.Translation);
    for (int i = 0; i < 9; i++) {
      const uint16_t mask = i < 3 ? c.Scaling : i < 6 ? c.Rotation : c.Translation;
      EXPECT_EQ(XyToggleButton_GetState(p->Toggles[i]), (mask >> (i % 3)) & 1) << i;
    }
  }
  Edit([&] { TypeInto(1, "3"); },
       [&] { EXPECT_EQ(Block(beta, 1), (std::vector<float>{1, 3, 1})); });
}

// The find field selects the models whose names match what is typed; the
// next typed value and the reset buttons act on them.
TEST_F(GuiTransformPanelDrive, FindThenTypeAndReset)
{
  Click(p->Find);
  for (unsigned long k : {XK_G, XK_a})
    Type(k, k == XK_G ? std::vector<unsigned long>{XK_Shift_L} : std::vector<unsigned long>{});
  Type(XK_asterisk, {XK_Shift_L});
  Wait();
  ASSERT_EQ(p->Objects_Count, 1);
  EXPECT_EQ(p->Objects[0], &gamma->Node.Header);
  EXPECT_GE(gamma->Node.Selection, 2);
  EXPECT_LT(alpha->Node.Selection, 2);
  // The find selects without notice; the next refresh makes the fields
  // sensitive for the selected model.
  EXPECT_EQ(p->FieldsEnabled, 0);
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
  Edit([&] { TypeInto(3, "45"); },
       [&] { EXPECT_EQ(Block(gamma, 2), (std::vector<float>{45, 0, 45})); });

  // Gamma selected alone has a child: the reset leaves it. As the root of
  // its selected branch it is reset.
  std::vector<XyWidget *> resets = Named("ResetTransforms");
  ASSERT_EQ(resets.size(), 4u);
  const int32_t steps = UndoSteps();
  Click(resets[0]);
  EXPECT_EQ(UndoSteps(), steps);
  gamma->Node.Selection = Y3DNODE_BRANCH_ROOT;
  kid->Node.Selection = Y3DNODE_IN_SELECTED_BRANCH;
  struct Case {
    int Button;
    std::vector<float> Gamma;
  } cases[] = {
      {1, {-1, 0, 0, 1, 1, 1, 45, 0, 45}},
      {2, {-1, 0, 0, 5, 5, 5, 0, 0, 0}},
      {3, {0, 0, 0, 5, 5, 5, 45, 0, 45}},
      {0, {0, 0, 0, 1, 1, 1, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Button);
    Edit([&] { Click(resets[(size_t)c.Button]); },
         [&] {
           EXPECT_EQ(std::vector<float>((float *)&gamma->Transform, (float *)&gamma->Transform + 9),
                     c.Gamma);
           EXPECT_EQ(Block(kid, 1), (std::vector<float>{1, 2, 1}));
         });
    Step([] { Printed([] { Y3dp_Undo(); }); });
  }
}
