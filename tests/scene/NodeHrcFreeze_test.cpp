// Freezing rotations and scalings into geometry: the world positions of the
// vertices stay, the models keep only translations (and rotations), shared
// geometry is transformed once, and deep or partial walks stay balanced.
#include "SceneTest.h"

#include "MathTest.h"

#include <vector>

namespace node_hrc_freeze_test {

using namespace scene_test;

struct Transform {
  float T[3], R[3], S[3];
};

// A mesh of one triangle.
Y3dMesh *Triangle()
{
  Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  char *v = (char *)Y3dMesh_VerticesAdd(mesh, 3);
  const float points[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  for (int i = 0; i < 3; i++)
    memcpy(v + i * mesh->VertexGeometry.VertexSize, points[i], sizeof points[i]);
  return mesh;
}

// A model with the transform, showing the mesh (a new triangle when none).
Y3dModel *Model(const char *name, const Transform &t, Y3dMesh *mesh = nullptr)
{
  Y3dModel *m = NewModel(name);
  memcpy(m->Transform.Translation, t.T, sizeof t.T);
  memcpy(m->Transform.Rotation, t.R, sizeof t.R);
  memcpy(m->Transform.Scaling, t.S, sizeof t.S);
  Y3dModel_AppendObject(m, &(mesh ? mesh : Triangle())->VertexGeometry.Geometry.Object);
  return m;
}

void Connect(Y3dModel *parent, Y3dModel *child)
{
  Y3dNode_ConnectChild(&parent->Node, &child->Node, -1, 0, 0);
}

void Update(Y3dModel *root)
{
  Y3dNodeHrc_UpdateConnections(&root->Node);
  Y3dNodeHrc_UpdateMatrices(&root->Node, 0);
}

// The world positions of every vertex of every model of the list.
std::vector<float> World(const std::vector<Y3dModel *> &models)
{
  std::vector<float> out;
  for (Y3dModel *m : models) {
    const Y3dVertexGeometry &v = ((Y3dMesh *)m->Objects[0])->VertexGeometry;
    for (int64_t i = 0; i < v.NumOfVertices; i++) {
      float p[3];
      const float *q = (const float *)((const char *)v.Vertices + i * v.VertexSize);
      for (int k = 0; k < 3; k++)
        p[k] = m->Node.GlobalMatrix[k] * q[0] + m->Node.GlobalMatrix[4 + k] * q[1] +
               m->Node.GlobalMatrix[8 + k] * q[2] + m->Node.GlobalMatrix[12 + k];
      out.insert(out.end(), p, p + 3);
    }
  }
  return out;
}

::testing::AssertionResult Same(const std::vector<float> &a, const std::vector<float> &b)
{
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " vs " << b.size();
  for (size_t i = 0; i < a.size(); i++)
    if (fabsf(a[i] - b[i]) > 1e-4f)
      return ::testing::AssertionFailure() << "at " << i << ": " << a[i] << " vs " << b[i];
  return ::testing::AssertionSuccess();
}

bool PureTranslation(const Y3dMatrix m)
{
  for (int c = 0; c < 3; c++)
    for (int r = 0; r < 3; r++)
      if (fabsf(m[4 * c + r] - (c == r)) > 1e-5f)
        return false;
  return true;
}

TEST(Y3dNodeHrc_FreezeRotation, RootModelBakesRotationAndScaling)
{
  Y3dModel *m = Model("m", {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}});
  Update(m);
  m->Node.MatrixTime = 42;
  EXPECT_EQ(Y3dNodeHrc_FreezeRotation(&m->Node), 1u);
  const Y3dTransformSet &t = m->Transform;
  EXPECT_EQ(std::vector<float>(t.Translation, t.Translation + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(std::vector<float>(t.Rotation, t.Rotation + 3), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(std::vector<float>(t.Scaling, t.Scaling + 3), (std::vector<float>{1, 1, 1}));
  EXPECT_TRUE(PureTranslation(m->Node.GlobalMatrix));
  EXPECT_EQ(m->Node.GlobalMatrix[12], 1);
  EXPECT_NE(m->Node.MatrixTime, 42) << "the global matrix changed";
  // (1, 0, 0) turned 90 degrees about Y and doubled.
  const float *v = (const float *)((Y3dMesh *)m->Objects[0])->VertexGeometry.Vertices;
  EXPECT_NEAR(v[0], 0, 1e-5f);
  EXPECT_NEAR(v[2], -2, 1e-5f);

  // Nothing left to freeze: the matrix stays and so does its time.
  m->Node.MatrixTime = 42;
  Y3dNodeHrc_FreezeRotation(&m->Node);
  EXPECT_EQ(m->Node.MatrixTime, 42);
  FreeTree(&m->Node, {m});
}

// R (A (A1, A2), B): vertices keep their world positions, every model ends
// with a pure translation, and a fresh matrix update agrees with the
// frozen matrices.
TEST(Y3dNodeHrc_FreezeRotation, HierarchyKeepsWorldPositions)
{
  Y3dModel *R = Model("R", {{1, 0, 0}, {10, 20, 30}, {2, 2, 2}});
  Y3dModel *A = Model("A", {{0, 1, 0}, {0, 45, 0}, {1, 3, 1}});
  Y3dModel *A1 = Model("A1", {{1, 1, 1}, {30, 0, 0}, {0.5f, 0.5f, 0.5f}});
  Y3dModel *A2 = Model("A2", {{0, 0, 2}, {0, 0, 60}, {1, 1, 2}});
  Y3dModel *B = Model("B", {{-2, 0, 0}, {5, 5, 5}, {1, 1, 1}});
  Connect(R, A), Connect(R, B), Connect(A, A1), Connect(A, A2);
  Update(R);
  const std::vector<Y3dModel *> all = {R, A, A1, A2, B};
  const std::vector<float> before = World(all);
  EXPECT_EQ(Y3dNodeHrc_FreezeRotation(&R->Node), 5u);
  EXPECT_TRUE(Same(World(all), before));
  std::vector<std::vector<float>> frozen;
  for (Y3dModel *m : all) {
    EXPECT_TRUE(PureTranslation(m->Node.GlobalMatrix)) << m->Node.Header.Name;
    frozen.emplace_back(m->Node.GlobalMatrix, m->Node.GlobalMatrix + 16);
  }
  Y3dNodeHrc_UpdateMatrices(&R->Node, 0);
  for (size_t i = 0; i < all.size(); i++)
    EXPECT_TRUE(Same(frozen[i], std::vector<float>(all[i]->Node.GlobalMatrix,
                                                   all[i]->Node.GlobalMatrix + 16)));
  FreeTree(&R->Node, {R, A, A1, A2, B});
}

// A mesh shown by two models is transformed once, by the first model in
// depth-first order, and counted once.
TEST(Y3dNodeHrc_FreezeRotation, SharedGeometryOnce)
{
  Y3dModel *R = Model("R", {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}});
  Y3dMesh *shared = Triangle();
  Y3dModel *A = Model("A", {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}}, shared);
  Y3dModel *B = Model("B", {{0, 0, 0}, {0, 0, 0}, {5, 5, 5}}, shared);
  Connect(R, A), Connect(R, B);
  Update(R);
  EXPECT_EQ(Y3dNodeHrc_FreezeRotation(&R->Node), 2u) << "R's mesh and the shared one";
  const float *v = (const float *)shared->VertexGeometry.Vertices;
  EXPECT_FLOAT_EQ(v[0], 2) << "scaled by A's 2 alone";
  FreeTree(&R->Node, {R, A, B});
}

// A branch deeper than any fixed stack: every level's first child has a
// sibling, so every level saves a state.
TEST(Y3dNodeHrc_FreezeRotation, DeepBranchAndLaterChild)
{
  Y3dModel *root = Model("root", {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}});
  std::vector<Y3dModel *> held = {root};
  Y3dModel *level = root;
  for (int i = 0; i < 300; i++) {
    Y3dModel *deeper = Model("d", {{0, 0.1f, 0}, {0, 1, 0}, {1, 1.001f, 1}});
    Y3dModel *leaf = Model("l", {{1, 0, 0}, {0, 0, 2}, {1, 1, 1}});
    Connect(level, deeper), Connect(level, leaf);
    held.push_back(deeper), held.push_back(leaf);
    level = deeper;
  }
  Update(root);
  const std::vector<float> before = World(held);
  // A later child frozen alone restores a state it never saved.
  Y3dModel *laterChild = held[2];
  ASSERT_TRUE(laterChild->Node.ConnectionFlags & Y3DNODE_LATER_CHILD);
  const std::vector<float> leafBefore = World({laterChild});
  Y3dMatrix leafGlobal;
  Y3dMatrix_Copy(laterChild->Node.GlobalMatrix, leafGlobal);
  Y3dNodeHrc_FreezeRotation(&laterChild->Node);
  EXPECT_TRUE(PureTranslation(laterChild->Node.GlobalMatrix));
  EXPECT_EQ(laterChild->Node.GlobalMatrix[12], 1) << "its branch as a hierarchy of its own";

  Y3dNodeHrc_UpdateMatrices(&root->Node, 0);
  const std::vector<float> restored = World(held);
  EXPECT_EQ(Y3dNodeHrc_FreezeRotation(&root->Node), 601u);
  EXPECT_TRUE(Same(World(held), restored));
  std::vector<void *> nodes(held.begin(), held.end());
  Y3dNodeHrc_Free(&root->Node);
  for (void *n : nodes)
    Release(n);
}

// Freezing the scaling of a child: the nodes outside its branch keep their
// transforms, matrices and times; inside, the scalings go into the geometry
// and the rotations stay.
TEST(Y3dNodeHrc_FreezeScaling, OnlyTheBranchFromItsParentsMatrix)
{
  Y3dModel *R = Model("R", {{1, 0, 0}, {0, 30, 0}, {2, 2, 2}});
  Y3dModel *P = Model("P", {{0, 1, 0}, {0, 0, 0}, {1, 1, 1}});
  Y3dModel *A = Model("A", {{0, 1, 0}, {0, 0, 45}, {1, 3, 1}});
  Y3dModel *A1 = Model("A1", {{1, 1, 1}, {30, 0, 0}, {0.5f, 0.5f, 0.5f}});
  Y3dModel *B = Model("B", {{-2, 0, 0}, {5, 5, 5}, {3, 3, 3}});
  Connect(R, P), Connect(R, B), Connect(P, A), Connect(A, A1);
  Update(R);
  for (Y3dModel *m : {R, P, A, A1, B})
    m->Node.MatrixTime = 42;
  const std::vector<float> before = World({R, P, A, A1, B});
  std::vector<float> outside;
  for (Y3dModel *m : {R, P, B})
    outside.insert(outside.end(), m->Node.GlobalMatrix, m->Node.GlobalMatrix + 16);

  std::string printed = Printed([&] { EXPECT_EQ(Y3dNodeHrc_FreezeScaling(&A->Node), 2u); });
  EXPECT_NE(printed.find("[A]\n"), std::string::npos);
  EXPECT_NE(printed.find("[A1]\n"), std::string::npos);
  EXPECT_EQ(printed.find("[B]"), std::string::npos);
  EXPECT_TRUE(Same(World({R, P, A, A1, B}), before));
  std::vector<float> after;
  for (Y3dModel *m : {R, P, B}) {
    after.insert(after.end(), m->Node.GlobalMatrix, m->Node.GlobalMatrix + 16);
    EXPECT_EQ(m->Node.MatrixTime, 42) << m->Node.Header.Name;
  }
  EXPECT_EQ(after, outside);
  EXPECT_EQ(R->Transform.Scaling[0], 2);
  EXPECT_EQ(B->Transform.Scaling[0], 3);
  for (Y3dModel *m : {A, A1}) {
    EXPECT_EQ(std::vector<float>(m->Transform.Scaling, m->Transform.Scaling + 3),
              (std::vector<float>{1, 1, 1}));
    EXPECT_NE(m->Node.MatrixTime, 42);
  }
  EXPECT_EQ(A->Transform.Rotation[2], 45) << "rotations are kept";
  FreeTree(&R->Node, {R, P, A, A1, B});
}

} // namespace node_hrc_freeze_test
