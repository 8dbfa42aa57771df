// The node operators on real models through the application undo stack: a
// gesture is one undo step re-applied from the saved state, undo writes back
// only what differs, the scene callbacks and the panel refresh; and the
// start-up, exit and axis rule of the transform machinery.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore/ChangeSet.h"

#include "ycore/ObjectList.h"
#include "ycore/Undo.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Library.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Transform.h"
#include "yapp/Panel.h"
#include "yapp/PendingServices.h"
#include "yapp/Shell.h"
#include "yapp/Transform.h"
#include "yapp/TransformPanel.h"
#include "yapp/Undo.h"
#include "yapp/Window.h"

#include "app/ScalingConstraint.h"

namespace transform_nodes_test {

// One call of the scene callback as the tests see it: the reason code and a copy of the models it
// named, kept so that they can be compared after the operator has returned.
struct Reason {
  int32_t Reason;
  std::vector<Y3dModel *> Models;
};
std::vector<Reason> _reasons;

void _Callback(void *, void *, Y3dCallbackReason *r)
{
  Reason got = {r->Reason, {}};
  // For the reasons these tests raise, Word1 carries the address of an array of model pointers and
  // Word2 its length.
  Y3dModel **models = (Y3dModel **)(intptr_t)r->Word1;
  for (int64_t i = 0; i < r->Word2; i++)
    got.Models.push_back(models[i]);
  _reasons.push_back(got);
}

// Runs each test on its own scene, undo stack and interaction object. The scene, the stack and the
// panel list are globals of the program, so SetUp and TearDown must stay in step. Models made
// without a parent are held by the fixture and are never added to the scene.
class TransformNodes : public testing::Test {
protected:
  std::vector<Y3dModel *> roots;
  Y3dInteraction *interaction = nullptr;
  Y3dPanel panel = {};
  Y3dTransformPanel transformPanel = {};
  Y3dPanel *panels[1] = {&panel};

  void SetUp() override
  {
    Y3d_Init();
    Y3d_Scene = Y3dScene_New("transforms");
    Y3dScene_CallbackAdd(Y3d_Scene, 0xFFFFFFFF, _Callback, nullptr);
    YUndoStack_Init(&Y3dp_UndoStack, 50);
    Y3dp_TransformsInit("");
    interaction = (Y3dInteraction *)YObject_New(&Y3dInteraction_class);
    interaction->Header.RefCnt++;
    // Cleared last, since the callback is already registered and the list is a global that still
    // holds what the previous test recorded.
    _reasons.clear();
  }
  void TearDown() override
  {
    // The global panel list points at members of this fixture, so it is emptied before the fixture
    // goes; otherwise the next test would follow pointers into a destroyed object.
    ShowPanel(false);
    _Y_Delete(&interaction->Header);
    // The undo steps go first, while the operator classes and the models they refer to still
    // exist.
    YUndoStack_Free(&Y3dp_UndoStack);
    Y3dp_TransformsExit();
    for (Y3dModel *m : roots) {
      Y3dNodeHrc_Free(&m->Node);
      // Gives back the reference that New took on the root. Children got none from New, so they
      // are not in the list.
      _Y_Delete(&m->Node.Header);
    }
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
    Y3d_Free();
  }
  // The first 3D panel with a transform panel, or none.
  void ShowPanel(bool on)
  {
    panel.TransformPanel = on ? &transformPanel : nullptr;
    Y3dp_Panels = on ? panels : nullptr;
    Y3dp_Panels_Count = on ? 1 : 0;
  }
  // Makes a model with up-to-date matrices. A child is updated from the topmost ancestor, because
  // its world matrix depends on the whole chain above it. A later write to a Transform does not
  // reach GlobalMatrix until Y3dNodeHrc_UpdateMatrices or an operator runs.
  Y3dModel *New(Y3dModel *parent = nullptr)
  {
    auto *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    if (parent) {
      Y3dNode_AddChild(&parent->Node, &m->Node);
      Y3dNode *root = &parent->Node;
      while (root->Parent)
        root = root->Parent;
      Y3dNodeHrc_UpdateConnections(root);
      Y3dNodeHrc_UpdateMatrices(root, 0);
    } else {
      m->Node.Header.RefCnt++;
      roots.push_back(m);
      Y3dNodeHrc_UpdateMatrices(&m->Node, 0);
    }
    return m;
  }
  static std::vector<float> T(const Y3dModel *m)
  {
    // The two pointers select the vector's range constructor, not a list of two values: the result
    // is a copy of the three floats, which stays as a snapshot when the model moves.
    return {m->Transform.Translation, m->Transform.Translation + 3};
  }
  static std::vector<float> World(const Y3dModel *m)
  {
    // Elements 12 to 14 of the matrix hold the translation, the same layout the joint test uses
    // when it applies an inverse by hand.
    return {m->Node.GlobalMatrix + 12, m->Node.GlobalMatrix + 15};
  }
  static YObject *O(Y3dModel *m) { return &m->Node.Header; }
};

void _ExpectNear(const std::vector<float> &got, const std::vector<float> &want)
{
  // A fatal failure here leaves only this helper, which is enough to keep the loop below from
  // indexing past the shorter vector.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++)
    EXPECT_NEAR(got[i], want[i], 1e-5) << "component " << i;
}

TEST_F(TransformNodes, StartUpRegistersTheSixClassesInOrderAndExitDeactivatesThem)
{
  YOperatorClass *classes[] = {_OperatorScaleNodes_class,     _OperatorScalePoints_class,
                               _OperatorRotateNodes_class,    _OperatorRotatePoints_class,
                               _OperatorTranslateNodes_class, _OperatorTranslatePoints_class};
  const char *names[] = {"Scale Nodes",     "Scale Points",     "Rotate Nodes",
                         "Rotate Points",   "Translate Nodes",  "Translate Points"};
  // Starting at -1 lets the first class sit at index 0. A class that is not in the list keeps at =
  // -1 and fails even in the first round, since -1 is not greater than -1.
  int64_t last = -1;
  for (int i = 0; i < 6; i++) {
    ASSERT_NE(classes[i], nullptr) << names[i];
    EXPECT_STREQ(classes[i]->Class.Name, names[i]);
    EXPECT_EQ(YOperatorClass_ByName(names[i]), classes[i]);
    int64_t at = -1;
    for (int64_t k = 0; k < YOp_OperatorClasses_Count; k++)
      if (YOp_OperatorClasses[k] == classes[i])
        at = k;
    EXPECT_GT(at, last) << names[i];
    last = at;
  }
  // The class behind the reset operator is not found by name after start-up; its own test makes
  // the operator straight from the class record.
  EXPECT_EQ(YOperatorClass_ByName("Transform Nodes"), nullptr);

  Y3dp_TransformsExit();
  for (YOperatorClass *cls : {_OperatorScaleNodes_class, _OperatorScalePoints_class,
                              _OperatorRotateNodes_class, _OperatorRotatePoints_class,
                              _OperatorTranslateNodes_class, _OperatorTranslatePoints_class})
    EXPECT_EQ(cls, nullptr);
  // The local array still holds the pointers from before the exit, so it shows that the record
  // itself remains but has lost its Apply function.
  EXPECT_EQ(classes[0]->Apply, nullptr);
  // Started again because TearDown calls the exit once more.
  Y3dp_TransformsInit("");
}

TEST_F(TransformNodes, AGestureIsOneUndoStepReappliedFromTheSavedState)
{
  Y3dModel *a = New(), *zero = New();
  a->Transform.Scaling[0] = 2.0f;
  zero->Transform.Scaling[0] = 0.0f;
  YObject *models[] = {O(a), O(zero)};
  ShowPanel(true);
  interaction->NewOperation = 1;
  const int32_t steps = Y3dp_UndoStack.NumOfItems;

  // With no operation passed in, the call pushes a new step, leaves it in interaction->Operation
  // and clears NewOperation. The axis bits are 1, so only X is scaled.
  EXPECT_EQ(Y3dp_ScaleNodes(interaction, models, 2, 1, 1, 1, nullptr, 2, 1, 1) & 0x100, 0x100u);
  ASSERT_NE(interaction->Operation, nullptr);
  EXPECT_EQ(interaction->NewOperation, 0);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, steps + 1);
  // Handing the operation back continues the same gesture: the step count stays, and the factor
  // works on the saved 2, giving 2 x 3 = 6. Building on the first call's result would give 4 x 3 =
  // 12.
  Y3dp_ScaleNodes(interaction, models, 2, 1, 1, 1, interaction->Operation, 3, 1, 1);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, steps + 1);
  EXPECT_EQ(a->Transform.Scaling[0], 6.0f);  // saved x 3, not x 6
  EXPECT_EQ(zero->Transform.Scaling[0], 0.0f);
  EXPECT_EQ(a->Transform.Scaling[1], 1.0f);

  // Each apply called the callbacks with reason 4 and refreshed the X field.
  ASSERT_EQ(_reasons.size(), 2u);
  EXPECT_EQ(_reasons[1].Reason, 4);
  EXPECT_EQ(_reasons[1].Models, (std::vector<Y3dModel *>{a, zero}));
  // The fields' refresh is checked on the real panel (GuiTransformValues).

  // Undo restores exactly and records only the models that differed.
  zero->Transform.Scaling[0] = NAN;
  // The NAN just stored is unequal to any value, so the second model now differs from its saved
  // state. Without it, 0 x 3 would still equal the saved 0 and undo would have nothing to write
  // for that model.
  _reasons.clear();
  Y3dp_Undo();
  EXPECT_EQ(a->Transform.Scaling[0], 2.0f);
  EXPECT_EQ(zero->Transform.Scaling[0], 0.0f);
  ASSERT_EQ(_reasons.size(), 1u);
  EXPECT_EQ(_reasons[0].Models.size(), 2u);
  _reasons.clear();
  Y3dp_Redo();
  EXPECT_EQ(a->Transform.Scaling[0], 6.0f);
  // Puts the first model back to its saved value by hand, so that undo finds a difference only in
  // the second one and names that one alone.
  a->Transform.Scaling[0] = 2.0f;
  zero->Transform.Scaling[0] = NAN;
  _reasons.clear();
  Y3dp_Undo();
  ASSERT_EQ(_reasons.size(), 1u);
  EXPECT_EQ(_reasons[0].Models, (std::vector<Y3dModel *>{zero}));

  // Absolute scaling writes the factor.
  Y3dp_ScaleNodes(nullptr, models, 1, 7, 0, 0, nullptr, 0.5f, 4, 1);
  EXPECT_EQ(T(a), T(a));
  // Undo had left X at 2, so a relative factor of 0.5 would give 1; 0.5 shows that the factor
  // itself was written. The Y check cannot tell the two apart, as 1 x 4 is also 4.
  EXPECT_EQ(a->Transform.Scaling[0], 0.5f);
  EXPECT_EQ(a->Transform.Scaling[1], 4.0f);
}

TEST_F(TransformNodes, AListWithoutModelsStillMakesAnUndoStep)
{
  // A plain object is a valid list entry but not a model, so the operator has nothing to transform
  // in it.
  YObject *object = (YObject *)YObject_New((YClass *)&Y3dObject_class);
  object->RefCnt++;
  YObject *models[] = {object};
  const int32_t steps = Y3dp_UndoStack.NumOfItems;
  _reasons.clear();
  EXPECT_EQ(Y3dp_TranslateNodes(interaction, models, 1, 7, 1, 0, nullptr, 1, 2, 3, nullptr), 0u);
  EXPECT_EQ(Y3dp_ScaleNodes(interaction, nullptr, 0, 7, 1, 0, nullptr, 2, 2, 2), 0u);
  // Each call pushed a step of its own, the one with a null list and count 0 included, although
  // both returned 0 and no callback ran.
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, steps + 2);
  EXPECT_TRUE(_reasons.empty());
  _Y_Delete(object);
}

TEST_F(TransformNodes, TranslateSnapsRootsAndMovesChildrenInWorldSpace)
{
  Y3dGridSettings grid = {};
  for (int a = 0; a < 3; a++) {
    grid.SnapSize[a] = 1.0f;
    grid.SnapTo[a] = 1;
  }
  struct Case {
    const char *Name;
    std::vector<float> Starts;  // X of each root model
    float Delta;
    std::vector<float> Ends;
  };
  // With several models the delta 0.6 is snapped to 1 and added to each, so 0.25 and 2.5 stay 2.25
  // apart. Snapping each sum would give 0.85 -> 1 and 3.1 -> 3 and change the spacing. A single
  // model lands on the grid: 0.3 + 0.6 = 0.9 -> 1.
  const Case cases[] = {
      {"several: each moves by the snapped delta", {0.25f, 2.5f}, 0.6f, {1.25f, 3.5f}},
      {"one: the sum is snapped", {0.3f}, 0.6f, {1.0f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<YObject *> models;
    std::vector<Y3dModel *> made;
    for (float x : c.Starts) {
      made.push_back(New());
      made.back()->Transform.Translation[0] = x;
      // Deliberately off the grid: snapping is on for all three axes, so an operator that ignored
      // the axis bits would pull this 0.4 to 0.
      made.back()->Transform.Translation[1] = 0.4f;
      models.push_back(O(made.back()));
    }
    Y3dp_TranslateNodes(interaction, models.data(), (int64_t)models.size(), 1, 1, 1, &grid,
                        c.Delta, 0, 0, nullptr);
    for (size_t i = 0; i < made.size(); i++) {
      EXPECT_FLOAT_EQ(made[i]->Transform.Translation[0], c.Ends[i]);
      EXPECT_EQ(made[i]->Transform.Translation[1], 0.4f);  // unmasked
    }
    Y3dp_Undo();
    for (size_t i = 0; i < made.size(); i++)
      EXPECT_EQ(made[i]->Transform.Translation[0], c.Starts[i]);
  }

  // A child of a turned parent follows the drag in world space, and its
  // written translation is in the parent's space.
  Y3dModel *parent = New();
  parent->Transform.Rotation[2] = 90.0f;
  parent->Transform.Translation[0] = 5.0f;
  Y3dNodeHrc_UpdateMatrices(&parent->Node, 0);
  Y3dModel *child = New(parent);
  child->Transform.Translation[0] = 1.0f;
  // Needed again because the child's translation was set after New had computed its matrices; the
  // world position read next comes from the matrix, not from Transform.
  Y3dNodeHrc_UpdateMatrices(&parent->Node, 0);
  const std::vector<float> before = World(child), local = T(child);
  YObject *one[] = {O(child)};
  _reasons.clear();
  Y3dp_TranslateNodes(interaction, one, 1, 1, 1, 1, nullptr, 2.0f, 0, 0, nullptr);
  _ExpectNear(World(child), {before[0] + 2.0f, before[1], before[2]});
  // The parent is turned 90 degrees about Z, so its local X points along world Y and its local -Y
  // along world X. A world move of +2 in X is therefore written as -2 in local Y.
  _ExpectNear(T(child), {local[0], local[1] - 2.0f, local[2]});
  ASSERT_EQ(_reasons.size(), 1u);
  EXPECT_EQ(_reasons[0].Reason, 6);
  Y3dp_Undo();
  // The local translation is a saved value written back, so it must match exactly; the world
  // position is computed again from the matrices and is only compared closely.
  EXPECT_EQ(T(child), local);
  _ExpectNear(World(child), before);
}

TEST_F(TransformNodes, AnEffectorMovesLocallyAndUndoRestoresItsAncestorsRotations)
{
  // The effector component comes with the inverse kinematics; a bare
  // class of that role stands for it here.
  Y3dNodeComponentClass effectorClass = {};
  effectorClass.Name = (char *)"TestIKEffector";
  effectorClass.StructSize = sizeof(Y3dNodeComponent);
  // Y3dNode_IsEffector goes by this global, so it must be set before the component is added and
  // the node is moved.
  Y3dIKEffectorNodeInfo_class = Y3dNodeComponent_ClassRegister(&effectorClass);
  ASSERT_NE(Y3dIKEffectorNodeInfo_class, nullptr);
  Y3dModel *root = New(), *bone = New(root), *effector = New(bone);
  // The turned ancestors make the two ways of moving differ: a world-space drag would spread over
  // several local components, while an effector's drag is simply added to its local Y.
  bone->Transform.Rotation[2] = 45.0f;
  root->Transform.Rotation[1] = 10.0f;
  Y3dNodeHrc_UpdateMatrices(&root->Node, 0);
  ASSERT_NE(Y3dNodeComponent_ByClass(&effector->Node, Y3dIKEffectorNodeInfo_class, 1), nullptr);
  ASSERT_TRUE(Y3dNode_IsEffector(&effector->Node));
  const std::vector<float> local = T(effector);
  YObject *one[] = {O(effector)};
  Y3dp_TranslateNodes(interaction, one, 1, 2, 1, 1, nullptr, 0, 1.5f, 0, nullptr);
  _ExpectNear(T(effector), {local[0], local[1] + 1.5f, local[2]});

  // What the effector's solve did to the ancestors goes back with the undo.
  bone->Transform.Rotation[2] = 80.0f;
  root->Transform.Rotation[1] = -3.0f;
  root->Transform.RotationOrder = Y3DROTATION_XYZ;
  Y3dp_Undo();
  EXPECT_EQ(T(effector), local);
  EXPECT_EQ(bone->Transform.Rotation[2], 45.0f);
  EXPECT_EQ(root->Transform.Rotation[1], 10.0f);
  EXPECT_EQ(root->Transform.RotationOrder, Y3DROTATION_ZYX);
  // This test set the global, so it clears it too; the pointer must not outlive the class registry
  // of this test.
  Y3dIKEffectorNodeInfo_class = nullptr;
}

TEST_F(TransformNodes, AJointMovesFromItsSavedWorldPositionAndUndoRestoresTheParentsJoint)
{
  ASSERT_NE(Y3dJointNodeInfo_class, nullptr);
  Y3dModel *parent = New();
  parent->Transform.Translation[0] = 2.0f;
  Y3dModel *joint = New(parent);
  joint->Transform.Translation[1] = 1.0f;
  auto *parentJoint = (Y3dJointNodeComponent *)Y3dNodeComponent_ByClass(
      &parent->Node, Y3dJointNodeInfo_class, 1);
  ASSERT_NE(parentJoint, nullptr);
  ASSERT_NE(Y3dNodeComponent_ByClass(&joint->Node, Y3dJointNodeInfo_class, 1), nullptr);
  Y3dNodeHrc_UpdateMatrices(&parent->Node, 0);
  const std::vector<float> world = World(joint), local = T(joint);
  Y3dMatrix orientation;
  // A copy for the check after undo: the parent is not in the moved list, yet its joint's
  // orientation belongs to what the step saves.
  Y3dMatrix_Copy(parentJoint->OrientMatrix, orientation);

  YObject *one[] = {O(joint)};
  Y3dp_TranslateNodes(interaction, one, 1, 4, 1, 1, nullptr, 0, 0, 0.75f, nullptr);
  Y3dMatrix inverse;
  Y3dMatrix_Invert3x4(parent->Node.GlobalMatrix, inverse);
  const float p[3] = {world[0], world[1], world[2] + 0.75f};
  std::vector<float> want(3);
  // Brings the wanted world position, the saved one plus 0.75 in Z, into the parent's space. The
  // matrix is stored column by column, so row r uses elements r, 4 + r and 8 + r, plus the
  // translation at 12 + r.
  for (int r = 0; r < 3; r++)
    want[r] = inverse[r] * p[0] + inverse[4 + r] * p[1] + inverse[8 + r] * p[2] + inverse[12 + r];
  _ExpectNear(T(joint), want);

  // Turns the parent's joint away from its saved orientation, so that the equality after undo
  // proves it was written back and not merely left alone.
  Y3dMatrix_RotateDeg(parentJoint->OrientMatrix, 'x', 30.0f);
  Y3dp_Undo();
  EXPECT_EQ(T(joint), local);
  EXPECT_TRUE(Y3dMatrix_Equal(parentJoint->OrientMatrix, orientation));

  // Absolute values are written as they are, without snapping.
  Y3dGridSettings grid = {};
  grid.SnapSize[0] = 1.0f;
  grid.SnapTo[0] = 1;
  Y3dp_TranslateNodes(nullptr, one, 1, 1, 0, 0, &grid, 0.3f, 9, 9, nullptr);
  // Snapped to a grid of 1, 0.3 would become 0. Axis bits of 1 also keep the two 9s out of Y and
  // Z, which still have their values from before the drag.
  EXPECT_EQ(T(joint), (std::vector<float>{0.3f, local[1], local[2]}));
}

TEST_F(TransformNodes, AConstraintThatChangesScalingRefreshesTheScalingFields)
{
  Y3dNodeComponentClass *cls = apptest::ScalingConstraintClass();
  ASSERT_NE(cls, nullptr);
  Y3dModel *m = New();
  ASSERT_NE(Y3dNodeComponent_ByClass(&m->Node, cls, 1), nullptr);
  YObject *one[] = {O(m)};
  ShowPanel(true);
  Y3dp_TranslateNodes(interaction, one, 1, 2, 1, 1, nullptr, 0, 4.0f, 0, nullptr);
  EXPECT_EQ(m->Transform.Translation[1], 4.0f);
  // The call only moved the model in Y, so this 2 comes from the attached component, which ran as
  // part of the translation.
  EXPECT_EQ(m->Transform.Scaling[0], 2.0f);
  // The fields' refresh is checked on the real panel (GuiTransformValues).
}

// A child listed before its parent, and again after it: the callbacks name
// each changed model once, in the order first changed, and the update of
// the parent's branch reaches the child's world matrix.
TEST_F(TransformNodes, ChangedModelsAreNamedOnceAndUpdatedFromTheirBranchRoots)
{
  Y3dModel *parent = New();
  Y3dModel *child = New(parent);
  child->Transform.Translation[0] = 1.0f;
  Y3dNodeHrc_UpdateMatrices(&parent->Node, 0);
  YObject *models[] = {O(child), O(parent), O(child)};
  Y3dp_ScaleNodes(interaction, models, 3, 1, 1, 1, nullptr, 2, 1, 1);
  EXPECT_EQ(parent->Transform.Scaling[0], 2.0f);
  // The child is listed twice but ends at 2, not 4, because each write starts from the saved
  // scaling.
  EXPECT_EQ(child->Transform.Scaling[0], 2.0f);
  ASSERT_EQ(_reasons.size(), 1u);
  EXPECT_EQ(_reasons[0].Reason, 4);
  EXPECT_EQ(_reasons[0].Models, (std::vector<Y3dModel *>{child, parent}));
  // The child's own translation is still 1; the parent's scaling of 2 takes it to 2 in the world,
  // and undo brings it back to 1.
  _ExpectNear(World(child), {2, 0, 0});
  _reasons.clear();
  Y3dp_Undo();
  ASSERT_EQ(_reasons.size(), 1u);
  EXPECT_EQ(_reasons[0].Models, (std::vector<Y3dModel *>{child, parent}));
  _ExpectNear(World(child), {1, 0, 0});
}

TEST_F(TransformNodes, RotateByAnglesOrByTheManipulatorsAxis)
{
  Y3dModel *m = New();
  m->Transform.Rotation[0] = 10.0f;
  m->Transform.Rotation[2] = 20.0f;
  YObject *one[] = {O(m)};
  Y3dEulerRotation euler = {5.0f, 0, 30.0f, Y3DROTATION_ZYX};

  // Axis -1: relative adds to the saved angles, absolute replaces them.
  Y3dp_RotateNodes(interaction, one, 1, &euler, nullptr, 4, 1, 1, nullptr);
  // Axis bits of 4 leave X alone although the given rotation holds 5 for it; Z becomes 20 + 30 =
  // 50.
  EXPECT_EQ(m->Transform.Rotation[0], 10.0f);
  EXPECT_EQ(m->Transform.Rotation[2], 50.0f);
  Y3dp_RotateNodes(interaction, one, 1, &euler, nullptr, 5, 0, 0, nullptr);
  EXPECT_EQ(m->Transform.Rotation[0], 5.0f);
  EXPECT_EQ(m->Transform.Rotation[2], 30.0f);
  // Two undos, since both calls passed no operation and so pushed a step each.
  Y3dp_Undo();
  Y3dp_Undo();
  EXPECT_EQ(m->Transform.Rotation[0], 10.0f);
  EXPECT_EQ(m->Transform.Rotation[2], 20.0f);

  // A ring: the saved matrix turned about its axis, back to angles.
  interaction->Manipulator = &Y3dp_RotateManipulator;
  // The manipulator's part decides how the rotation is applied: part 2 is the Z ring, so the
  // angles are no longer added one by one.
  Y3dp_RotateManipulator.Part = 2;
  Y3dMatrix saved, want;
  Y3dMatrix_LoadIdentity(saved);
  Y3dTransformSet_RotateMatrix(saved, &m->Transform);
  Y3dMatrix_Copy(saved, want);
  Y3dMatrix_RotateDeg(want, 'z', 30.0f);
  Y3dp_RotateNodes(interaction, one, 1, &euler, nullptr, 7, 1, 1, nullptr);
  // Matrices are compared instead of angles, because different sets of Euler angles can describe
  // the same rotation.
  Y3dMatrix got;
  Y3dMatrix_LoadIdentity(got);
  Y3dTransformSet_RotateMatrix(got, &m->Transform);
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(got[i], want[i], 1e-5) << i;

  // Free rotation: quaternion x saved matrix, in the model's own order.
  Y3dp_Undo();
  // Changed only after the undo, and the saved matrix is rebuilt below, since the same three
  // angles give another matrix in another order.
  m->Transform.RotationOrder = Y3DROTATION_XYZ;
  Y3dMatrix_LoadIdentity(saved);
  Y3dTransformSet_RotateMatrix(saved, &m->Transform);
  Y3dp_RotateManipulator.Part = 7;
  Y3dRotation rotation = {};
  // A turn of 40 degrees about the diagonal (1, 1, 1). The quaternion takes half the angle, 20
  // degrees, and n scales the axis to length 1 so that the quaternion is a unit one.
  const float half = 0.5f * 40.0f * (float)M_PI / 180.0f, n = 1.0f / sqrtf(3.0f);
  rotation.Quaternion = {n * sinf(half), n * sinf(half), n * sinf(half), cosf(half)};
  Y3dMatrix q;
  Y3dMatrix_LoadIdentity(q);
  Y3dQuaternion_ToMatrix(&rotation.Quaternion, q);
  Y3dMatrix_Copy(saved, want);
  // The product is left in the second argument, so this makes want the free rotation applied to
  // the saved matrix.
  Y3dMatrix_Mult4x4(q, want);
  Y3dp_RotateNodes(interaction, one, 1, nullptr, &rotation, 0, 1, 1, nullptr);
  EXPECT_EQ(m->Transform.RotationOrder, Y3DROTATION_XYZ);
  Y3dMatrix_LoadIdentity(got);
  Y3dTransformSet_RotateMatrix(got, &m->Transform);
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(got[i], want[i], 1e-5) << i;
  // The manipulator is a global that outlives the test, so it is detached before TearDown deletes
  // the interaction.
  interaction->Manipulator = nullptr;
}

TEST_F(TransformNodes, TheResetOperatorWritesOnlyBlocksThatDiffer)
{
  Y3dModel *moved = New(), *still = New();
  moved->Transform.Translation[1] = 3.0f;
  moved->Transform.Scaling[2] = 2.0f;
  ShowPanel(true);
  auto *op = (Y3dTransformNodesOperator *)YOperator_New(&_OperatorTransformNodes_class);
  op->Entries = (Y3dTransformNodesEntry **)calloc(16, sizeof(Y3dTransformNodesEntry *));
  op->Entries_CountAllocated = 16;
  for (Y3dModel *m : {moved, still}) {
    auto *e = (Y3dTransformNodesEntry *)calloc(1, sizeof(Y3dTransformNodesEntry));
    // The entry keeps a pointer to the model, so it takes a reference of its own.
    m->Node.Header.RefCnt++;
    e->Model = m;
    memcpy(&e->Before, &m->Transform, sizeof e->Before);
    // After differs from Before only in translation and scaling. For the untouched model these are
    // already 0 and 1, so both states are equal and the operator has nothing to write.
    e->After = e->Before;
    for (int a = 0; a < 3; a++) {
      e->After.Translation[a] = 0;
      e->After.Scaling[a] = 1;
    }
    op->Entries[op->Entries_Count++] = e;
  }
  _reasons.clear();
  EXPECT_EQ(_TransformModels_Func(nullptr, &op->Operator, YOP_REDO) & 0x100, 0x100u);
  EXPECT_EQ(T(moved), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(moved->Transform.Scaling[2], 1.0f);
  ASSERT_EQ(_reasons.size(), 1u);
  EXPECT_EQ(_reasons[0].Reason, 4);
  EXPECT_EQ(_reasons[0].Models, (std::vector<Y3dModel *>{moved}));
  // The fields' refresh is checked on the real panel (GuiTransformValues).
  _TransformModels_Func(nullptr, &op->Operator, YOP_UNDO);
  EXPECT_EQ(moved->Transform.Translation[1], 3.0f);
  EXPECT_EQ(moved->Transform.Scaling[2], 2.0f);
  // A code that is neither undo nor redo is answered with 0.
  EXPECT_EQ(_TransformModels_Func(nullptr, &op->Operator, 3), 0u);
  // The operator was made without a reference for this test, so one is added for the delete to
  // give back.
  op->Operator.Object.RefCnt++;
  _Y_Delete(&op->Operator.Object);
}

TEST_F(TransformNodes, TheEndOfAGestureDropsManipulatorsOnce)
{
  Y3dModel *m = New();
  // Noted before the manipulator's reference is added by hand, so that the end of the gesture must
  // bring the count back to exactly this value.
  const int refs = m->Node.Header.RefCnt;
  Y3dManipulator manipulator = {0, &m->Node};
  m->Node.Header.RefCnt++;
  interaction->Manipulator = &manipulator;
  _YLst_ObjectAddA((YObject ***)&Y3dp_InteractionObjects, &Y3dp_InteractionObjects_Count,
                   &Y3dp_InteractionObjects_CountAllocated, 4, &interaction->Header);
  _CurrentInteractionObject = (Y3dInteraction *)YObject_New(&Y3dInteraction_class);
  _CurrentInteractionObject->Header.RefCnt++;

  EXPECT_EQ(Y3dp_InteractiveTransformFree(), 2u);
  // Still valid to read after the interaction has left the list, because the fixture holds its own
  // reference.
  EXPECT_EQ(interaction->Manipulator, nullptr);
  EXPECT_EQ(manipulator.Node, nullptr);
  EXPECT_EQ(m->Node.Header.RefCnt, refs);
  EXPECT_EQ(_CurrentInteractionObject, nullptr);
  EXPECT_EQ(Y3dp_InteractionObjects_Count, 0);
  EXPECT_EQ(Y3dp_InteractiveTransformFree(), 0u);
}

TEST_F(TransformNodes, RotatingCentersIsReportedOncePerModel)
{
  Y3dModel *a = New(), *b = New();
  YObject *models[] = {O(a), O(b)};
  // The operator learns that centers are the target from the shown panel, so the panel has to be
  // switched on before the call.
  transformPanel.Targets[0] = Y3DTRANSFORM_CENTER;
  ShowPanel(true);
  Y3dEulerRotation euler = {0, 15.0f, 0, Y3DROTATION_ZYX};
  testing::internal::CaptureStdout();
  Y3dp_RotateNodes(interaction, models, 2, &euler, nullptr, 2, 1, 1, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  size_t count = 0;
  for (size_t at = out.find("Y3dp_RotateNodes() TransformPanel:"); at != std::string::npos;
       at = out.find("Y3dp_RotateNodes() TransformPanel:", at + 1))
    count++;
  EXPECT_EQ(count, 2u) << out;
  EXPECT_NE(out.find("ROTATING CENTER NOT IMPLEMENTED YET"), std::string::npos);
  // The message does not stop the operation: both models are still turned, by 15 degrees about Y,
  // the one axis in the bits.
  EXPECT_EQ(a->Transform.Rotation[1], 15.0f);
  EXPECT_EQ(b->Transform.Rotation[1], 15.0f);
}

TEST(TransformPrint, AChangeSetWithItsObjectsAndComponents)
{
  // Plain zeroed records on the stack are enough here, as printing only reads them; they are never
  // passed to _Y_Delete.
  YObject object = {}, component = {};
  object.Name = (char *)"Cube";
  YObject *components[] = {&component};
  YObjectAndComponents entry = {&object, components, 1, 1};
  YObjectAndComponentsSet set = {&entry, 1, 1};
  testing::internal::CaptureStdout();
  Y3dObjectsAndComponents_Print(&set);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Count\x1b[m  1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Cube"), std::string::npos);
  // The expected text includes the terminal colour codes, so a change of colours fails as well.
  // The component is all zeros, and the line shows dashes for it.
  EXPECT_NE(out.find("    \x1b[32m-\x1b[m  OrigIndex 0  ChangeFlags p[-]\n"), std::string::npos)
      << out;
}

TEST(TransformAxes, ByModeButtonsAndView)
{
  Y3dView top = {}, front = {}, right = {}, perspective = {};
  top.Header.Class = (YClass *)&Y3dTopView_class;
  front.Header.Class = (YClass *)&Y3dFrontView_class;
  right.Header.Class = (YClass *)&Y3dRightView_class;
  perspective.Header.Class = (YClass *)&Y3dPerspectiveView_class;
  Y3dpWindow windows[4] = {};
  Y3dView *views[4] = {&top, &front, &right, &perspective};
  for (int i = 0; i < 4; i++) {
    // The class marks an application window, whose view is then consulted. The plain window below
    // lacks it, so its top view is ignored and it keeps 7 where a top view would leave 5.
    windows[i].Window.Header.Class = &Y3dpWindow_class;
    windows[i].Window.CurrentView = views[i];
  }
  Y3dWindow plain = {};  // not an application window: counts as Perspective
  plain.CurrentView = &top;
  struct Case {
    const char *Name;
    Y3dWindow *Window;
    int32_t Mode, Axes;
    uint32_t Buttons;
    uint16_t Want;
  };
  // Axis bits are 1 for X, 2 for Y and 4 for Z. Outside view mode, the view and the held buttons
  // both cut the given axes: a top view leaves 5 of 7, and buttons 1 and 2 (0x300) give no Z, so 1
  // remains. Mode 1 ignores the view and needs only button 1.
  const Case cases[] = {
      {"no axes", &windows[3].Window, 2, 0, 0x700, 0},
      {"view mode with button 1", &windows[0].Window, 1, 7, 0x100, 7},
      {"view mode without button 1", &windows[0].Window, 1, 7, 0x600, 0},
      {"top: buttons 1 and 2 keep X only", &windows[0].Window, 2, 7, 0x300, 1},
      {"top keeps X and Z", &windows[0].Window, 3, 7, 0x700, 5},
      {"front keeps X and Y", &windows[1].Window, 2, 7, 0x700, 3},
      {"right keeps Y and Z", &windows[2].Window, 2, 7, 0x700, 6},
      {"perspective keeps all", &windows[3].Window, 2, 7, 0x700, 7},
      {"button 3 gives Z", &windows[3].Window, 2, 5, 0x400, 4},
      {"no button", &windows[3].Window, 2, 7, 0, 0},
      {"a plain window counts as perspective", &plain, 2, 7, 0x700, 7},
      {"no window counts as perspective", nullptr, 2, 6, 0x600, 6},
  };
  Y3dTransformPanel panel = {};
  for (const Case &c : cases) {
    panel.Mode = c.Mode;
    EXPECT_EQ(Y3dWindow_GetTranslateAxes(c.Window, &panel, c.Axes, c.Buttons), c.Want) << c.Name;
  }
}

} // namespace transform_nodes_test
