// Values confirmed in the transform panel's fields and its reset buttons,
// on the real panel: models get the value as it stands, tagged points and
// function curves a factor, angle or offset once, texture coordinates
// nothing; a reset gives the qualifying models neutral values. Each is one
// undo step that undo takes back byte for byte.
#include "app/ScalingConstraint.h"
#include "app/TransformPanelTest.h"

#include <gtest/gtest.h>


namespace transform_values_test {

using apptest::Near;
using apptest::Printed;

class GuiTransformValues : public apptest::TransformPanelTest {
protected:
  GuiTransformValues() : TransformPanelTest("GuiTransformValues") {}
  // Confirms field code with the reason (1 Return, 3 Shift+Return).
  void Confirm(int32_t code, float value, int32_t reason = XYCR_SCALE_TYPED, uint8_t changed = 1)
  {
    XyScaleCallbackData data = {};
    data.Reason = reason;
    data.Value.F32 = value;
    data.Changed = changed;
    Printed([&] { _CB_TransformScaleWidgetActivate(nullptr, (void *)(intptr_t)code, &data); });
  }
  void Target(int32_t target)
  {
    p->Targets[0] = target;
    p->TargetIndex = 0;
  }
  static std::vector<float> Scaling(const Y3dModel *m)
  {
    return {m->Transform.Scaling[0], m->Transform.Scaling[1], m->Transform.Scaling[2]};
  }
};

} // namespace transform_values_test

using namespace transform_values_test;

// Every selected model gets the typed value on the field's axis (or, with
// Shift, on the whole row, which then shows it); 0 scaling becomes 1.0e-5.
TEST_F(GuiTransformValues, ModelsGetTheValueAsItStands)
{
  struct Case {
    const char *Name;
    int32_t Code, Reason;
    float Value;
    int Field;               // the transform block's float: 0 translation, 3 scaling, 6 rotation
    std::vector<int> Axes;   // the axes that get the value
    float Written;
  } cases[] = {
      {"scaling x", 1, XYCR_SCALE_TYPED, 2, 3, {0}, 2},
      {"scaling y of 0", 2, XYCR_SCALE_TYPED, 0, 3, {1}, 1.0e-5f},
      {"scaling row of 0 with shift", 4, XYCR_SCALE_TYPED_SHIFT, 0, 3, {0, 1, 2}, 1.0e-5f},
      {"rotation y", 32, XYCR_SCALE_TYPED, 30, 6, {1}, 30},
      {"rotation row", 16, XYCR_SCALE_TYPED_SHIFT, 15, 6, {0, 1, 2}, 15},
      {"translation z", 1024, XYCR_SCALE_TYPED, 2.5f, 0, {2}, 2.5f},
      {"translation row", 256, XYCR_SCALE_TYPED_SHIFT, -4, 0, {0, 1, 2}, -4},
  };
  Target(Y3DTRANSFORM_MODEL);
  Select({alpha, beta, gamma});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> before = State();
    const int32_t steps = UndoSteps();
    std::vector<std::vector<float>> saved;
    for (Y3dModel *m : {alpha, beta, gamma, kid})
      saved.push_back(std::vector<float>((float *)&m->Transform, (float *)&m->Transform + 9));
    Confirm(c.Code, c.Value, c.Reason);
    EXPECT_EQ(UndoSteps(), steps + 1);
    int k = 0;
    for (Y3dModel *m : {alpha, beta, gamma}) {
      std::vector<float> want = saved[k++];
      for (int axis : c.Axes)
        want[c.Field + axis] = c.Written;
      EXPECT_TRUE(Near(std::vector<float>((float *)&m->Transform, (float *)&m->Transform + 9),
                       want))
          << m->Node.Header.Name;
    }
    EXPECT_EQ(memcmp(&kid->Transform, saved[3].data(), 36), 0);
    if (c.Reason == XYCR_SCALE_TYPED_SHIFT) {
      const int row = c.Field == 3 ? 0 : c.Field == 6 ? 1 : 2;
      EXPECT_EQ(Row(row), std::vector<float>(3, c.Written));
    }
    ExpectUndoRedo(before);
  }
}

// A field confirmed without a change, or for another reason, and a
// selection without models do nothing; so does every field on TEXTURE.
TEST_F(GuiTransformValues, WhatChangesNothing)
{
  Select({alpha});
  struct Case {
    const char *Name;
    int32_t Target, Code, Reason;
    uint8_t Changed;
  } cases[] = {
      {"unchanged value", Y3DTRANSFORM_MODEL, 1, XYCR_SCALE_TYPED, 0},
      {"value changed by the slider", Y3DTRANSFORM_MODEL, 1, XYCR_SCALE_VALUE_CHANGED, 1},
      {"texture scaling", Y3DTRANSFORM_TEXTURE, 1, XYCR_SCALE_TYPED, 1},
      {"texture translation row", Y3DTRANSFORM_TEXTURE, 256, XYCR_SCALE_TYPED_SHIFT, 1},
      {"curve rotation", Y3DTRANSFORM_ANIMATION_CURVE, 16, XYCR_SCALE_TYPED, 1},
      {"curve translation", Y3DTRANSFORM_ANIMATION_CURVE, 256, XYCR_SCALE_TYPED, 1},
      {"curve scaling z", Y3DTRANSFORM_ANIMATION_CURVE, 4, XYCR_SCALE_TYPED, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Target(c.Target);
    const std::vector<uint8_t> before = State();
    Confirm(c.Code, 3, c.Reason, c.Changed);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(UndoSteps(), 0);
  }
  // Nothing selected: no operator.
  Target(Y3DTRANSFORM_MODEL);
  Select({});
  Confirm(1, 3);
  EXPECT_EQ(UndoSteps(), 0);
  // CENTER acts on models only while their geometry has points.
  Target(Y3DTRANSFORM_CENTER);
  Select({alpha});
  Confirm(1, 3);
  EXPECT_EQ(UndoSteps(), 0);
  Select({turned});
  Confirm(1, 3);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Scaling(turned)[0], 3);
}

// Tagged points: rotation about the object's own axes whatever the mode,
// translation and scaling along the world axes in view mode and along the
// object's own in local mode; the row returns to neutral.
TEST_F(GuiTransformValues, TaggedPointsGetAFactorAngleOrOffsetOnce)
{
  Target(Y3DTRANSFORM_SELECTED_POINTS);
  Select({turned});
  struct Case {
    const char *Name;
    int32_t Mode, Code, Reason;
    float Value;
    std::vector<float> Vertex0, Vertex1; // (1, 0.5, 0) and (2, 0.5, 0) before
    int Row;
    float Neutral;
  } cases[] = {
      {"rotation z", Y3DTRANSFORM_VIEW, 64, XYCR_SCALE_TYPED, 90,
       {-0.5f, 1, 0}, {-0.5f, 2, 0}, 1, 0},
      {"rotation z local", Y3DTRANSFORM_LOCAL, 64, XYCR_SCALE_TYPED, 90,
       {-0.5f, 1, 0}, {-0.5f, 2, 0}, 1, 0},
      // World x is the turned model's -y.
      {"translation x", Y3DTRANSFORM_VIEW, 256, XYCR_SCALE_TYPED, 1,
       {1, -0.5f, 0}, {2, -0.5f, 0}, 2, 0},
      {"translation x local", Y3DTRANSFORM_LOCAL, 256, XYCR_SCALE_TYPED, 1,
       {2, 0.5f, 0}, {3, 0.5f, 0}, 2, 0},
      {"translation row", Y3DTRANSFORM_LOCAL, 512, XYCR_SCALE_TYPED_SHIFT, 1,
       {2, 1.5f, 1}, {3, 1.5f, 1}, 2, 0},
      // World x scaling stretches the turned model's y.
      {"scaling x", Y3DTRANSFORM_VIEW, 1, XYCR_SCALE_TYPED, 2,
       {1, 1, 0}, {2, 1, 0}, 0, 1},
      {"scaling x local", Y3DTRANSFORM_LOCAL, 1, XYCR_SCALE_TYPED, 2,
       {2, 0.5f, 0}, {4, 0.5f, 0}, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    p->Mode = c.Mode;
    for (int i = 0; i < 9; i++)
      XyScale_SetValue_f32(p->Values[i], 7, 0);
    const std::vector<uint8_t> before = State();
    const int32_t steps = UndoSteps();
    Confirm(c.Code, c.Value, c.Reason);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(Near(Vertex(0), c.Vertex0));
    EXPECT_TRUE(Near(Vertex(1), c.Vertex1));
    EXPECT_EQ(Vertex(2), (std::vector<float>{3, 0.5f, 0}));
    EXPECT_EQ(Row(c.Row), std::vector<float>(3, c.Neutral));
    EXPECT_EQ(Y3dp_ShapeSnapshots, nullptr);
    ExpectUndoRedo(before);
    Printed([] { Y3dp_Undo(); });
  }
  p->Mode = Y3DTRANSFORM_VIEW;

  // Nothing tagged: the status line says so, for seven seconds.
  for (int i = 0; i < 2; i++)
    *(uint16_t *)((char *)cloth->VertexGeometry.Vertices +
                  i * cloth->VertexGeometry.VertexSize + 12) &= (uint16_t)~Y3DVERTEX_SELECTED;
  const int32_t steps = UndoSteps();
  Confirm(256, 1);
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(Shown(), "Select visible Geometries with tagged points");
  EXPECT_EQ(Y3dp_ShapeSnapshots, nullptr);
}

// On ANIMATION CURVE, scaling x stretches the selected channels' curves in
// time about 0 and scaling y in value; the scaling row returns to 1.
TEST_F(GuiTransformValues, CurvesStretchInTimeOrValue)
{
  Target(Y3DTRANSFORM_ANIMATION_CURVE);
  Select({alpha});
  for (int32_t code : {1, 2}) {
    SCOPED_TRACE(code);
    XyScale_SetValue_f32(p->Values[0], 5, 0);
    const std::vector<uint8_t> before = State();
    const std::vector<uint8_t> betaCurve(
        (uint8_t *)betaChannel->Curve->CVs,
        (uint8_t *)(betaChannel->Curve->CVs + betaChannel->Curve->NumOfCVs));
    Confirm(code, 2);
    const int axis = code == 1 ? 0 : 1;
    const Y3dSplineCV &second = alphaChannel->Curve->CVs[1];
    EXPECT_FLOAT_EQ(second.Position[axis], code == 1 ? 4 : 40);
    EXPECT_FLOAT_EQ(second.Position[1 - axis], code == 1 ? 20 : 2);
    EXPECT_FLOAT_EQ(second.NextHandle[axis], code == 1 ? 2 * 2.33f : 2 * 21);
    EXPECT_EQ(memcmp(betaChannel->Curve->CVs, betaCurve.data(), betaCurve.size()), 0);
    EXPECT_EQ(Row(0), std::vector<float>(3, 1));
    ExpectUndoRedo(before);
    Printed([] { Y3dp_Undo(); });
  }
}

// The function-curve snapshots: the keys of every channel whose animation
// is selected or whose target is, each curve once with all its keys.
TEST_F(GuiTransformValues, KeyframeAnimationsGetPoints)
{
  Y3dShapeSnapshot **list = (Y3dShapeSnapshot **)&list;
  EXPECT_EQ(_KeyframeAnimationsGetPoints(nullptr, &list), 0);
  EXPECT_EQ(list, (Y3dShapeSnapshot **)&list);
  Y3dAnimStack *empty = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
  EXPECT_EQ(_KeyframeAnimationsGetPoints(empty, &list), 0);
  EXPECT_EQ(list, nullptr);
  _Y_Delete(&empty->Header);

  struct Case {
    const char *Name;
    std::vector<Y3dModel *> Selected;
    uint8_t AnimationSelection;
    std::vector<Y3dKeyFrameAnimationChannel *> Curves;
  } cases[] = {
      {"nothing selected", {}, 0, {}},
      {"alpha's target", {alpha}, 0, {alphaChannel}},
      {"both targets", {alpha, beta}, 0, {alphaChannel, betaChannel}},
      {"the animation", {}, 2, {alphaChannel, betaChannel}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    for (Y3dModel *m : {alpha, beta})
      m->Node.Selection = 0;
    for (Y3dModel *m : c.Selected)
      m->Node.Selection = Y3DNODE_SELECTED;
    animation->SelectionMode = c.AnimationSelection;
    int64_t count = -1;
    const std::string printed =
        Printed([&] { count = _KeyframeAnimationsGetPoints(scene->CurrentAnimStack, &list); });
    ASSERT_EQ(count, (int64_t)c.Curves.size());
    EXPECT_EQ(list == nullptr, c.Curves.empty());
    for (int64_t i = 0; i < count; i++) {
      auto *s = (Y3dShapeSnapshotSplineCVs *)list[i];
      EXPECT_EQ(s->head.object, &c.Curves[i]->Curve->Geometry.Object.Header);
      EXPECT_EQ(s->head.undoRedo, Y3dShapeSnapshotSplineCVs_Undo);
      EXPECT_EQ(s->head.useMatrix, 0);
      EXPECT_EQ(s->numOfCVs, 2);
      EXPECT_EQ(s->bezierPart, 2);
      EXPECT_EQ(s->cvs[1].Position[0], 2);
    }
    // A line for each of the three channels, and one for each taken.
    size_t lines = 0;
    for (size_t at = printed.find("<Moves>"); at != std::string::npos;
         at = printed.find("<Moves>", at + 1))
      lines++;
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(printed.find("Anim 0 [Moves] Chnl 0") != std::string::npos,
              !c.Curves.empty() && c.Curves[0] == alphaChannel);
    Y3dShapeSnapshots_Free(&list, &count);
  }
}

// Reset: the roots of selected branches and models selected alone without
// children get neutral values in the rows asked for, in one undo step; a
// model with children selected alone is left; nothing qualifying, no step.
TEST_F(GuiTransformValues, ResetGivesQualifyingModelsNeutralValues)
{
  struct Case {
    const char *Name;
    intptr_t Which;
    std::vector<float> Alpha; // translation, scaling, rotation after
  } cases[] = {
      {"scaling", 1, {1, 2, 3, 1, 1, 1, 10, 20, 30}},
      {"rotation", 2, {1, 2, 3, 2, 3, 4, 0, 0, 0}},
      {"translation", 4, {0, 0, 0, 2, 3, 4, 10, 20, 30}},
      {"all", 7, {0, 0, 0, 1, 1, 1, 0, 0, 0}},
  };
  alpha->Transform.RotationOrder = Y3DROTATION_ZYX;
  Select({alpha, beta, gamma});
  turned->Node.Selection = Y3DNODE_BRANCH_ROOT;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> before = State();
    const std::vector<uint8_t> gammaBefore((uint8_t *)&gamma->Transform,
                                           (uint8_t *)&gamma->Transform + 37);
    const int32_t steps = UndoSteps();
    _CB_ResetTransforms(nullptr, (void *)c.Which, nullptr);
    ASSERT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(std::vector<float>((float *)&alpha->Transform, (float *)&alpha->Transform + 9),
              c.Alpha);
    EXPECT_EQ(alpha->Transform.RotationOrder, Y3DROTATION_ZYX);
    EXPECT_EQ(memcmp(&gamma->Transform, gammaBefore.data(), gammaBefore.size()), 0);
    // Beta, already neutral, still has its entry; so has the branch root.
    YOps *step = Y3dp_UndoStack.Items[Y3dp_UndoStack.Position - 1];
    ASSERT_EQ(step->Operators_Count, 1);
    auto *op = (Y3dTransformNodesOperator *)step->Operators[0];
    EXPECT_EQ(op->Operator.Object.Class, &_OperatorTransformNodes_class.Class);
    ASSERT_EQ(op->Entries_Count, 3);
    EXPECT_EQ(op->Entries[0]->Model, alpha);
    EXPECT_EQ(op->Entries[1]->Model, beta);
    EXPECT_EQ(op->Entries[2]->Model, turned);
    // The panel shows the first changed model.
    if (c.Which == 7) {
      EXPECT_EQ(Row(0), std::vector<float>(3, 1));
      EXPECT_EQ(Row(2), std::vector<float>(3, 0));
    }
    const std::vector<uint8_t> betaBefore((uint8_t *)&beta->Transform,
                                          (uint8_t *)&beta->Transform + 37);
    ExpectUndoRedo(before);
    EXPECT_EQ(memcmp(&beta->Transform, betaBefore.data(), betaBefore.size()), 0);
    Printed([] { Y3dp_Undo(); });
  }

  // Only a model with children selected alone, or nothing: no undo step.
  for (bool withGamma : {true, false}) {
    Select({});
    if (withGamma)
      gamma->Node.Selection = Y3DNODE_SELECTED;
    const int32_t steps = UndoSteps();
    _CB_ResetTransforms(nullptr, (void *)7, nullptr);
    EXPECT_EQ(UndoSteps(), steps);
  }
}

// The node operators refresh the panel's fields from the first changed
// model: scaling the fields of the axes they scale, translation those it
// translates (and the scaling fields when a constraint changed the
// scaling), the reset operator all nine; a re-apply that writes nothing
// refreshes nothing.
TEST_F(GuiTransformValues, OperatorsRefreshTheFieldsFromTheFirstChangedModel)
{
  auto mark = [&] {
    for (int i = 0; i < 9; i++)
      XyScale_SetValue_f32(p->Values[i], 7, 0);
  };
  Y3dInteraction *interaction = (Y3dInteraction *)YObject_New(&Y3dInteraction_class);
  interaction->Header.RefCnt++;
  YObject *models[] = {&alpha->Node.Header, &beta->Node.Header};
  mark();
  Y3dp_ScaleNodes(interaction, models, 2, 1, 1, 1, nullptr, 2, 1, 1);
  Y3dp_ScaleNodes(interaction, models, 2, 1, 1, 1, interaction->Operation, 3, 1, 1);
  EXPECT_EQ(Row(0), (std::vector<float>{6, 7, 7}));
  EXPECT_EQ(Row(2), (std::vector<float>{7, 7, 7}));

  Y3dNodeComponentClass *cls = apptest::ScalingConstraintClass();
  ASSERT_NE(cls, nullptr);
  ASSERT_NE(Y3dNodeComponent_ByClass(&beta->Node, cls, 1), nullptr);
  YObject *one[] = {&beta->Node.Header};
  mark();
  Y3dp_TranslateNodes(interaction, one, 1, 2, 1, 1, nullptr, 0, 4.0f, 0, nullptr);
  EXPECT_EQ(Row(0), (std::vector<float>{2, 1, 1}));
  EXPECT_EQ(Row(2), (std::vector<float>{7, 4, 7}));
  mark();
  Y3dp_TranslateNodes(interaction, one, 1, 2, 1, 1, nullptr, 0, 4.0f, 0, interaction->Operation);
  EXPECT_EQ(Row(0), (std::vector<float>{7, 7, 7}));
  EXPECT_EQ(Row(2), (std::vector<float>{7, 7, 7}));
  Y3dNodeHrc_RemoveComponents(&beta->Node);
  _Y_Delete(&interaction->Header);

  // The reset: every field from the first model it changed.
  Select({gamma, alpha}, Y3DNODE_BRANCH_ROOT);
  mark();
  _CB_ResetTransforms(nullptr, (void *)4, nullptr);
  EXPECT_EQ(Row(0), (std::vector<float>{6, 3, 4}));
  EXPECT_EQ(Row(1), (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(Row(2), (std::vector<float>{0, 0, 0}));
}
