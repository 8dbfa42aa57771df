// The matrix update of hierarchies: transforms composed down the tree
// (checked against GLM), the stack that restores a parent's matrix for its
// later children, scale compensation and Scaled, joints, effectors,
// transform elements, the variant without scaling, and deep and degenerate
// hierarchies.
#include "SceneTest.h"

#include "MathTest.h"

#include <cmath>

namespace node_hrc_matrices_test {

using namespace scene_test;
using math_test::Near;

glm::mat4 Local(const Y3dModel *m)
{
  const Y3dTransformSet &t = m->Transform;
  glm::mat4 r = glm::translate(glm::mat4(1), glm::vec3(t.Translation[0], t.Translation[1], t.Translation[2]));
  r = glm::rotate(r, glm::radians(t.Rotation[2]), glm::vec3(0, 0, 1));
  r = glm::rotate(r, glm::radians(t.Rotation[1]), glm::vec3(0, 1, 0));
  r = glm::rotate(r, glm::radians(t.Rotation[0]), glm::vec3(1, 0, 0));
  return r;
}

void Connect(Y3dModel *parent, Y3dModel *child) { Y3dNode_ConnectChild(&parent->Node, &child->Node, -1, 0, 0); }

float AxisLength(const Y3dMatrix m, int axis)
{
  return std::sqrt(m[4 * axis] * m[4 * axis] + m[4 * axis + 1] * m[4 * axis + 1] + m[4 * axis + 2] * m[4 * axis + 2]);
}

TEST(Y3dNodeHrcMatrices, LaterChildrenStartFromTheirParentsMatrix)
{
  // R (A (A1, A2), B (B1)), unscaled: every world matrix is the product of
  // the locals down its path.
  Y3dModel *R = NewModel(), *A = NewModel(), *A1 = NewModel(), *A2 = NewModel(), *B = NewModel(),
           *B1 = NewModel();
  Connect(R, A), Connect(R, B), Connect(A, A1), Connect(A, A2), Connect(B, B1);
  float k = 1;
  for (Y3dModel *m : {R, A, A1, A2, B, B1}) {
    m->Transform.Translation[0] = k;
    m->Transform.Translation[1] = -2 * k;
    m->Transform.Rotation[0] = 10 * k;
    m->Transform.Rotation[2] = 25 * k;
    k += 1;
  }
  Y3dNodeHrc_UpdateConnections(&R->Node);
  Y3dNodeHrc_UpdateMatrices(&R->Node, 0);
  const struct {
    Y3dModel *Model;
    std::vector<Y3dModel *> Path;
  } cases[] = {{A1, {R, A, A1}}, {A2, {R, A, A2}}, {B, {R, B}}, {B1, {R, B, B1}}};
  for (const auto &c : cases) {
    glm::mat4 expected(1);
    for (Y3dModel *m : c.Path)
      expected = expected * Local(m);
    EXPECT_TRUE(Near(c.Model->Node.GlobalMatrix, glm::value_ptr(expected), 16, 1e-4));
    EXPECT_NEAR(c.Model->Node.Determinant, 1, 1e-5);
    EXPECT_FALSE(c.Model->Node.Scaled);
    // No scaling: the normal matrix is the rotation.
    Y3dMatrix rotation;
    memcpy(rotation, c.Model->Node.GlobalMatrix, sizeof rotation);
    rotation[12] = rotation[13] = rotation[14] = 0;
    EXPECT_TRUE(Near(c.Model->Node.NormalMatrix, rotation, 16, 1e-5));
  }
  // The variant without scaling agrees while nothing is scaled.
  Y3dMatrix before;
  memcpy(before, B1->Node.GlobalMatrix, sizeof before);
  Y3dNodeHrc_UpdateMatricesNoScaling(&R->Node);
  EXPECT_TRUE(Near(B1->Node.GlobalMatrix, before, 16, 1e-5));
  FreeTree(&R->Node, {R, A, A1, A2, B, B1});
}

TEST(Y3dNodeHrcMatrices, ScalingIsCompensatedAndReported)
{
  const struct {
    float Scale;
    bool Scaled;
  } cases[] = {{1.04f, false}, {1.06f, true}, {0.96f, false}, {0.94f, true}};
  for (const auto &c : cases) {
    Y3dModel *model = NewModel();
    model->Transform.Scaling[0] = c.Scale;
    Y3dNodeHrc_UpdateConnections(&model->Node);
    Y3dNodeHrc_UpdateMatrices(&model->Node, 0);
    EXPECT_EQ(model->Node.Scaled, c.Scaled) << c.Scale;
    Release(model);
  }

  // A rotated child of a parent scaled by 2 keeps axes of length 2: the
  // parent's scaling is applied after the child's rotation, without shear.
  Y3dModel *parent = NewModel(), *child = NewModel();
  for (float &s : parent->Transform.Scaling)
    s = 2;
  parent->Transform.Scaling[2] = 3;
  child->Transform.Rotation[0] = 90;
  child->Transform.Translation[1] = 1;
  Connect(parent, child);
  Y3dNodeHrc_UpdateConnections(&parent->Node);
  Y3dNodeHrc_UpdateMatrices(&parent->Node, 0);
  const float *m = child->Node.GlobalMatrix;
  EXPECT_NEAR(AxisLength(m, 0), 2, 1e-5);
  EXPECT_NEAR(AxisLength(m, 1), 2, 1e-5);
  EXPECT_NEAR(AxisLength(m, 2), 3, 1e-5);
  EXPECT_NEAR(m[13], 2, 1e-5); // the translation is scaled by the parent
  EXPECT_TRUE(child->Node.Scaled);
  EXPECT_NEAR(child->Node.Determinant, 12, 1e-4);

  // An axis scaled to nothing is left uncompensated: no NaN below it.
  parent->Transform.Scaling[0] = 0;
  Y3dNodeHrc_UpdateMatrices(&parent->Node, 0);
  for (int i = 0; i < 16; i++)
    EXPECT_TRUE(std::isfinite(child->Node.GlobalMatrix[i])) << i;
  EXPECT_NEAR(AxisLength(child->Node.GlobalMatrix, 1), 2, 1e-5);
  FreeTree(&parent->Node, {parent, child});
}

TEST(Y3dNodeHrcMatrices, DeepBranchingNeedsNoFixedStack)
{
  // 400 levels, each with two children: the first continues the chain.
  std::vector<Y3dModel *> held;
  Y3dModel *root = NewModel(), *at = root;
  held.push_back(root);
  for (int level = 0; level < 400; level++) {
    Y3dModel *next = NewModel(), *leaf = NewModel();
    next->Transform.Translation[0] = 1;
    leaf->Transform.Translation[1] = 1;
    Connect(at, next);
    Connect(at, leaf);
    held.push_back(next);
    held.push_back(leaf);
    at = next;
  }
  Y3dNodeHrc_UpdateConnections(&root->Node);
  Y3dNodeHrc_UpdateMatrices(&root->Node, 0);
  // Each leaf sits one up from its parent, which is its level along x.
  for (size_t i = 2; i < held.size(); i += 2) {
    const float *m = held[i]->Node.GlobalMatrix;
    EXPECT_EQ(m[12], (float)(i / 2 - 1)) << i;
    EXPECT_EQ(m[13], 1.0f) << i;
  }
  Y3dNodeHrc_Free(&root->Node);
  for (Y3dModel *m : held)
    Release(m);
}

TEST(Y3dNodeHrcMatrices, JointsEffectorsAndTransformElements)
{
  JointClasses joints;

  Y3dModel *root = NewModel(), *bone = NewModel(), *tip = NewModel(), *end = NewModel();
  Connect(root, bone), Connect(bone, tip), Connect(tip, end);
  root->Transform.Translation[0] = 1;
  bone->Transform.Translation[0] = 2;
  bone->Transform.Rotation[2] = 90;
  Y3dJointNodeComponent *j =
      (Y3dJointNodeComponent *)Y3dNodeComponent_Add(&bone->Node, Y3dJointNodeInfo_class);
  Y3dMatrix_RotateDeg(j->OrientMatrix, 'z', 90);
  tip->Transform.Translation[0] = 4;
  end->Transform.Translation[0] = 8;
  Y3dNodeComponent_Add(&tip->Node, Y3dIKEffectorNodeInfo_class);
  Y3dNodeHrc_UpdateConnections(&root->Node);
  Y3dNodeHrc_UpdateMatrices(&root->Node, 0);

  // The joint's orientation comes before the bone's rotation: 180 degrees.
  glm::mat4 expected = glm::translate(glm::mat4(1), glm::vec3(3, 0, 0)) *
                       glm::rotate(glm::mat4(1), glm::radians(180.0f), glm::vec3(0, 0, 1));
  EXPECT_TRUE(Near(bone->Node.GlobalMatrix, glm::value_ptr(expected), 16, 1e-5));
  const float atBone[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
  EXPECT_TRUE(Near(j->PreOrientMatrix, atBone, 16, 1e-6));
  // The effector is placed by its translation alone and its child continues
  // from the effector's parent.
  const float atTip[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 0, 0, 1};
  EXPECT_TRUE(Near(tip->Node.GlobalMatrix, atTip, 16, 1e-6));
  EXPECT_NEAR(end->Node.GlobalMatrix[12], 3 - 8, 1e-5);

  // Transform elements replace the three transforms.
  Y3dTranslate *move = (Y3dTranslate *)YObject_New(&Y3dTranslate_class.Core);
  move->Y = 5;
  Y3dScale *scale = (Y3dScale *)YObject_New(&Y3dScale_class.Core);
  scale->X = 3;
  _YLst_ObjectAdd((YObject ***)&root->Transform.Transforms, &root->Transform.Transforms_Count, &move->Transform.Header);
  _YLst_ObjectAdd((YObject ***)&root->Transform.Transforms, &root->Transform.Transforms_Count, &scale->Transform.Header);
  Y3dNodeHrc_UpdateMatrices(&root->Node, 0);
  const float elements[16] = {3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1};
  EXPECT_TRUE(Near(root->Node.GlobalMatrix, elements, 16, 1e-6));

  // The variant without scaling ignores the elements.
  Y3dNodeHrc_UpdateMatricesNoScaling(&root->Node);
  const float translated[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  EXPECT_TRUE(Near(root->Node.GlobalMatrix, translated, 16, 1e-6));
  EXPECT_TRUE(Near(bone->Node.GlobalMatrix, glm::value_ptr(expected), 16, 1e-5));
  EXPECT_TRUE(Near(bone->Node.NormalMatrix, glm::value_ptr(expected), 16, 1e-5));

  FreeTree(&root->Node, {root, bone, tip, end});
}

} // namespace node_hrc_matrices_test
