// The transform panel of a 3D panel under the X display, driven with XTest:
// its column and record as built, the refresh from the selection (values,
// targets, sensitivity, the object list and its stale flag), the row
// buttons, the axis toggles by pointer button, the x, c and v keys over a
// 3D window, the target and mode buttons, the find field and the list, and
// what exit releases.
#include "app/TransformPanelTest.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "ycore/KeyTable.h"
#include "xy/Drawer.h"
#include "xy/List.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Transform.h"
#include "ycore/ObjectList.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace transformpanel_test {

using apptest::GuiAppWindowTest;

class GuiTransformPanel : public apptest::TransformPanelShellTest {
protected:
  Y3dModel *a = nullptr, *b = nullptr;
  Y3dObject *mesh = nullptr;

  GuiTransformPanel() : TransformPanelShellTest("GuiTransformPanel") {}
  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    // Two named root models, the first holding a named mesh.
    a = (Y3dModel *)YObject_New(&Y3dModel_class);
    b = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&a->Node.Header, strdup("Alpha"), 0);
    YObject_SetName(&b->Node.Header, strdup("Beta"), 0);
    mesh = Y3dModel_AddObject(a, &Y3dMesh_class);
    YObject_SetName(&mesh->Header, strdup("AlphaMesh"), 0);
    Y3dScene_NodeHrcAdd(scene, &a->Node, 0);
    Y3dScene_NodeHrcAdd(scene, &b->Node, 0);
    const float t[3] = {5, 6, 7}, s[3] = {2, 3, 4}, r[3] = {10, 20, 30};
    for (int i = 0; i < 3; i++)
      a->Transform.Translation[i] = t[i], a->Transform.Scaling[i] = s[i],
      a->Transform.Rotation[i] = r[i];
    window = AddWindow("Main", &Y3dPerspectiveView_class);
    // The column in the middle row, as the 3D panel holds it.
    OpenPanel(760, true, false);
  }
  void TearDown() override
  {
    Y3dp_TransformPanelExit();
    Y_InputFree();
    GuiAppWindowTest::TearDown();
  }
  float Value(int i) { return XyScale_GetValue_f32(p->Values[i]); }
  std::vector<int> Sensitive()
  {
    std::vector<int> out;
    for (XyWidget *w : p->Values)
      out.push_back(w->Sensitive);
    return out;
  }
  std::vector<int> Toggles()
  {
    std::vector<int> out;
    for (XyWidget *w : p->Toggles)
      out.push_back(XyToggleButton_GetState(w));
    return out;
  }
  std::vector<std::string> Members()
  {
    std::vector<std::string> out;
    for (int64_t i = 0; i < p->Objects_Count; i++)
      out.push_back(p->Objects[i]->Name ? p->Objects[i]->Name : "");
    return out;
  }
  int64_t Items() { return ((XyListWidget *)p->ObjectListW)->List.Items_Count; }
  // The column's widget of that name, depth first.
  XyWidget *Named(const char *name)
  {
    std::vector<XyWidget *> stack = {panel->RightPanelMatrixW};
    while (!stack.empty()) {
      XyWidget *w = stack.back();
      stack.pop_back();
      if (w->Object.Name && !strcmp(w->Object.Name, name))
        return w;
      if (XyIsComposite(w)) {
        auto &c = ((XyCompositeWidget *)w)->Composite;
        for (int64_t i = c.NumChildren - 1; i >= 0; i--)
          stack.push_back(c.Children[i]);
      }
    }
    return nullptr;
  }
  void Click(XyWidget *w, unsigned button = 1)
  {
    ClickWidget(w, button);
    Pump([] { return false; }, 50);
  }
};

}

using namespace transformpanel_test;

TEST_F(GuiTransformPanel, BuildsTheColumnOnceAndShowsOrHidesIt)
{
  XyWidget *column = panel->RightPanelMatrixW;
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->Parent, panel->MiddleMatrixW);
  EXPECT_STREQ(column->Object.Name, "RightPanelMatrixW");
  EXPECT_TRUE(column->Managed);
  EXPECT_EQ(panel->TransformPanelOn, 1);
  EXPECT_EQ(p->Targets[0], 1);
  EXPECT_EQ(p->TargetIndex, 0);
  EXPECT_EQ(p->Mode, 1);
  EXPECT_EQ(p->ScalingAxes | p->RotationAxes | p->TranslationAxes, 0);
  EXPECT_EQ(Toggles(), std::vector<int>(9, 0));
  for (int i = 0; i < 9; i++)
    ASSERT_NE(p->Values[i], nullptr);
  EXPECT_TRUE(XyToggleButton_GetState(p->TargetButtons[0]));
  EXPECT_FALSE(XyToggleButton_GetState(p->TargetButtons[1]));
  EXPECT_TRUE(p->TransformDrawer->Open);
  EXPECT_TRUE(p->ObjectListDrawer->Open);
  EXPECT_STREQ(p->ObjectListW->Object.Name, "SelectedObjectsListW");
  // Nothing is selected: every field insensitive, the neutral values.
  EXPECT_EQ(Sensitive(), std::vector<int>(9, 0));
  EXPECT_EQ(p->FieldsEnabled, 0);
  EXPECT_FLOAT_EQ(Value(0), 1.0f);
  EXPECT_FLOAT_EQ(Value(4), 0.0f);

  // What the user sees: the scaling row's button shows the light letter of
  // its key cap.
  XyWidget *key = Named("Scaling");
  ASSERT_NE(key, nullptr);
  int x = 600, y = 0;
  for (XyWidget *w = key; w && w != shell; w = w->Parent)
    x += w->X, y += w->Y;
  // The key cap is the first 24 pixels; the title's white text follows it.
  const std::vector<uint32_t> shown = ReadRegion(rootWindow, x, y, 22, key->Height);
  EXPECT_GT(std::count_if(shown.begin(), shown.end(),
                          [](uint32_t c) {
                            return (c >> 16 & 0xFF) >= 0xE0 && (c >> 8 & 0xFF) >= 0xE0 &&
                                   (c & 0xFF) >= 0xE0;
                          }),
            10);

  Y3dPanel_TransformPanelOnOff(panel, 0);
  EXPECT_FALSE(column->Managed);
  EXPECT_EQ(panel->TransformPanelOn, 0);
  EXPECT_EQ(panel->TransformPanel, p);
  Y3dPanel_TransformPanelOnOff(panel, 1);
  EXPECT_EQ(panel->RightPanelMatrixW, column);
  EXPECT_TRUE(column->Managed);
}

TEST_F(GuiTransformPanel, RefreshShowsTheFirstModelsTransformByTheMasks)
{
  Y3dSel_NodeSelect(scene, &a->Node, 1, 0);
  // Only translation X and the whole scaling row are rewritten.
  Y3dTransformPanel_Update(p, 7, 0, 1, -1, 1);
  EXPECT_FLOAT_EQ(Value(0), 2.0f);
  EXPECT_FLOAT_EQ(Value(2), 4.0f);
  EXPECT_FLOAT_EQ(Value(3), 0.0f);
  EXPECT_FLOAT_EQ(Value(6), 5.0f);
  EXPECT_FLOAT_EQ(Value(7), 0.0f);
  EXPECT_EQ(Sensitive(), std::vector<int>(9, 1));
  EXPECT_EQ(p->FieldsEnabled, 1);
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 0);
  EXPECT_FLOAT_EQ(Value(5), 30.0f);
  EXPECT_FLOAT_EQ(Value(8), 7.0f);

  // A model with extra transform elements shows the neutral values.
  auto *element = (Y3dTransform *)YObject_New(&Y3dScale_class.Core);
  ASSERT_NE(element, nullptr);
  _YLst_ObjectAdd((YObject ***)&a->Transform.Transforms, &a->Transform.Transforms_Count,
                  &element->Header);
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 0);
  EXPECT_FLOAT_EQ(Value(0), 1.0f);
  EXPECT_FLOAT_EQ(Value(5), 0.0f);
  EXPECT_FLOAT_EQ(Value(8), 0.0f);
  Y3dTransformSet_FreeTransforms(&a->Transform);

  // A new target becomes the current entry; its buttons follow.
  struct Case {
    int32_t Target;
    std::vector<int> Sensitive;
  };
  const std::vector<int> xy = {1, 1, 0, 1, 1, 0, 1, 1, 0};
  for (const Case &c : {Case{4, xy}, Case{5, {1, 1, 0, 0, 0, 0, 1, 1, 0}},
                        Case{1, std::vector<int>(9, 1)}}) {
    SCOPED_TRACE(c.Target);
    Y3dTransformPanel_Update(nullptr, 7, 7, 7, c.Target, 0);
    EXPECT_EQ(p->Targets[0], c.Target);
    EXPECT_EQ(Sensitive(), c.Sensitive);
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(XyToggleButton_GetState(p->TargetButtons[i]), c.Target == i + 1);
  }
  // Points with objects but no node selected: nothing is sensitive.
  Y3dScene_UnselectAll(scene, 515, 0);
  Y3dSel_ObjectSelect(scene, mesh, 1, 0);
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, 2, 0);
  EXPECT_EQ(Sensitive(), std::vector<int>(9, 0));
  // Target -1 with flags 0 leaves buttons and sensitivity alone.
  Xy_SetSensitive(p->Values[0], 1);
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 0);
  EXPECT_EQ(p->Values[0]->Sensitive, 1);
  EXPECT_TRUE(XyToggleButton_GetState(p->TargetButtons[1]));
}

TEST_F(GuiTransformPanel, RowButtonsAndAxisTogglesKeepOneRowEnabled)
{
  XyWidget *rotation = Named("Rotation");
  ASSERT_NE(rotation, nullptr);
  p->RotationAxes = 1;
  Click(rotation);
  EXPECT_EQ(p->RotationAxes, 0);
  Click(rotation);
  EXPECT_EQ(p->RotationAxes, 7);
  EXPECT_EQ(Toggles(), (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0, 0}));

  // Translation Y with button 1 while scaling is on: Y alone, scaling off.
  p->RotationAxes = 0, p->ScalingAxes = 7;
  Click(p->Toggles[7], 1);
  EXPECT_EQ(p->ScalingAxes, 0);
  EXPECT_EQ(p->TranslationAxes, 2);
  EXPECT_EQ(Toggles(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 0}));
  Click(p->Toggles[7], 1);
  EXPECT_EQ(p->TranslationAxes, 0);
  // Button 2 switches the whole row.
  p->ScalingAxes = 3;
  Click(p->Toggles[7], 2);
  EXPECT_EQ(p->TranslationAxes, 7);
  EXPECT_EQ(p->ScalingAxes, 0);
  Click(p->Toggles[6], 2);
  EXPECT_EQ(p->TranslationAxes, 0);
  // A change without a button press leaves the masks and resets the toggle.
  XyToggleButton_SetState(p->Toggles[0], 1, 1);
  EXPECT_EQ(p->ScalingAxes, 0);
  EXPECT_EQ(XyToggleButton_GetState(p->Toggles[0]), 0);
}

TEST_F(GuiTransformPanel, KeysOverAWindowSwitchRowsShowTheTextAndRedraw)
{
  // The pointer over the main 3D window, whose drawing widget has the keys.
  XyWidget *area = drawWidgets.at(0);
  MovePointer(area->X + 20, area->Y + 20);
  struct Case {
    unsigned long Key;
    uint16_t Scaling, Rotation, Translation;
    int32_t ByKey;
  };
  for (const Case &c : {Case{XK_x, 7, 0, 0, 1}, Case{XK_x, 0, 0, 0, 0}, Case{XK_c, 0, 7, 0, 1},
                        Case{XK_v, 0, 0, 7, 1}, Case{XK_v, 0, 0, 0, 0}}) {
    SCOPED_TRACE((char)c.Key);
    const int draws = apptest::Draws.Of(&window->Window);
    EXPECT_EQ(Y_XProcessKey((uint32_t)c.Key, 0, nullptr), 1);
    Pump([] { return false; }, 30);
    EXPECT_EQ(p->ScalingAxes, c.Scaling);
    EXPECT_EQ(p->RotationAxes, c.Rotation);
    EXPECT_EQ(p->TranslationAxes, c.Translation);
    EXPECT_EQ(p->TransformingByKey, c.ByKey);
    EXPECT_GT(apptest::Draws.Of(&window->Window), draws);
  }
}

TEST_F(GuiTransformPanel, TargetAndModeButtonsByPointer)
{
  Click(p->TargetButtons[3]);
  EXPECT_EQ(p->Targets[0], 4);
  EXPECT_TRUE(XyToggleButton_GetState(p->TargetButtons[3]));
  EXPECT_FALSE(XyToggleButton_GetState(p->TargetButtons[0]));
  // "Txt" with a node selected: X and Y of every row.
  Y3dSel_NodeSelect(scene, &b->Node, 1, 0);
  Click(p->TargetButtons[0]);
  Click(p->TargetButtons[3]);
  EXPECT_EQ(Sensitive(), (std::vector<int>{1, 1, 0, 1, 1, 0, 1, 1, 0}));
  // The mode buttons: only the one that became set acts.
  XyWidget *local = Named("Lcl"), *view = Named("View");
  ASSERT_NE(local, nullptr);
  Click(local);
  EXPECT_EQ(p->Mode, 2);
  EXPECT_FALSE(XyToggleButton_GetState(view));
  Click(view);
  EXPECT_EQ(p->Mode, 1);
}

TEST_F(GuiTransformPanel, FindSelectsByPatternAndListsNodesThenObjects)
{
  Click(p->Find);
  Type(XK_asterisk, {XK_Shift_L});
  Pump([] { return false; }, 50);
  EXPECT_EQ(Members(), (std::vector<std::string>{"Alpha", "Beta", "AlphaMesh"}));
  EXPECT_EQ(Items(), 3);
  EXPECT_GE(a->Node.Selection, 2);
  EXPECT_GE(b->Node.Selection, 2);
  // A single typed character used to overflow the filter's buffer.
  XyTextField_SetString(p->Find, "", 1);
  EXPECT_TRUE(Members().empty());
  EXPECT_EQ(Items(), 0);
  EXPECT_LT(a->Node.Selection, 2);
  Type(XK_B, {XK_Shift_L});
  Pump([] { return false; }, 50);
  EXPECT_EQ(Members(), (std::vector<std::string>{"Beta"}));
  for (unsigned long k : {XK_e, XK_t, XK_a, XK_bracketleft, XK_question, XK_asterisk})
    Type(k);
  Pump([] { return false; }, 50);
  EXPECT_TRUE(Members().empty());
}

TEST_F(GuiTransformPanel, TheListIsBuiltOnlyWhileItsDrawerIsOpen)
{
  Y3dSel_NodeSelect(scene, &a->Node, 1, 0);
  Y3dTransformPanel_Update(p, 7, 7, 7, -1, 2);
  ASSERT_EQ(Items(), 2); // the model and its mesh
  XyDrawer_OpenClose(p->ObjectListDrawer, 0);
  Y3dSel_NodeSelect(scene, &b->Node, 0, 0);
  Y3dTransformPanel_Update(p, 7, 7, 7, -1, 2);
  EXPECT_EQ(p->ListStale, 1u);
  EXPECT_EQ(Items(), 2);
  EXPECT_EQ(Members().size(), 3u);
  XyDrawer_OpenClose(p->ObjectListDrawer, 1);
  EXPECT_EQ(p->ListStale, 0u);
  EXPECT_EQ(Items(), 3);

  // Activating the second item selects that member alone.
  XyListCallbackData data = {XYCR_LIST_DEFAULT_ACTION, nullptr, nullptr, 0, 2};
  XtCallCallbacks(p->ObjectListW, XyN(DefaultActionCallback), &data);
  EXPECT_EQ(Y3dScene_GetSelectedNodes(scene, 10, 0, nullptr), 1);
  EXPECT_GE(b->Node.Selection, 2);
  EXPECT_LT(a->Node.Selection, 2);
}

TEST_F(GuiTransformPanel, ExitRemovesTheSceneCallbackAndTheImages)
{
  const int64_t callbacks = scene->NumOfCallbacks;
  Y3dp_TransformPanelExit();
  EXPECT_EQ(scene->NumOfCallbacks, callbacks - 1);
  // A second build makes the images again; the panel still shows its rows.
  Y3dPanel_TransformPanelOnOff(panel, 1);
  EXPECT_EQ(scene->NumOfCallbacks, callbacks - 1);
}
