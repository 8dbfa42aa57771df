// The points operators over real meshes and splines: one undo step per
// gesture re-applied from the saved points, the matrix flag, soft selection,
// spline handles by type, geometry shrunk since the snapshot, and undo and
// redo through the application's undo stack coming back byte for byte.
#include "app/PointsSceneTest.h"
#include "app/edit/MoveBezierCV.h"
#include "scene/MeshTest.h"
#include "scene/SceneTest.h"
#include "scene/SplineTest.h"
#include "y3d/ShapeSnapshot.h"
#include "yapp/Shell.h"
#include "yapp/Transform.h"

#include <vector>

namespace transform_points_test {

using namespace scene_test;
using mesh_test::TestMesh;
using apptest::Bytes;

class TransformPointsTest : public apptest::PointsSceneTest {
protected:
  // The tagged points into the pending list, as a gesture starts.
  void Collect(bool matrices = false)
  {
    Y3dp_ShapeSnapshots = Y3dScene_CollectTransformPoints(Scene, &Y3dp_ShapeSnapshots_Count, 0, 1);
    ASSERT_GT(Y3dp_ShapeSnapshots_Count, 0);
    if (matrices)
      Y3dp_TransformPointsSetMatrices();
  }
  // A fresh scene, undo stack and interaction object.
  void Reset()
  {
    TearDown();
    SetUp();
  }
  // Undo brings the state before the edit back byte for byte, redo the
  // state the edit made.
  template <class State> void ExpectUndoRedo(const State &state, const std::vector<char> &before)
  {
    const std::vector<char> after = state();
    EXPECT_NE(Undo(), 0u);
    EXPECT_EQ(state(), before);
    EXPECT_NE(Redo(), 0u);
    EXPECT_EQ(state(), after);
  }
  uint32_t Undo()
  {
    EXPECT_NE(YUndoStack_Undo(&Y3dp_UndoStack), nullptr);
    return (uint32_t)Y3dp_UndoStack.ChangeFlags;
  }
  uint32_t Redo()
  {
    EXPECT_NE(YUndoStack_Redo(&Y3dp_UndoStack), nullptr);
    return (uint32_t)Y3dp_UndoStack.ChangeFlags;
  }
};

// A mesh of four points on the x axis, the first three tagged, the third
// with soft-selection weight only when weights are asked for.
struct Mesh4 {
  TestMesh mesh;
  YResource *weights = nullptr;

  explicit Mesh4(bool soft)
  {
    mesh.Points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    if (soft) {
      EXPECT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&mesh.V, Y3dVtxAttribute_SoftSelection,
                                                     nullptr, YRESTYPE_FLOAT32, 1, &weights),
                0);
    }
    mesh.Flags(0) |= Y3DVERTEX_SELECTED;
    mesh.Flags(1) |= Y3DVERTEX_SELECTED;
    if (soft) {
      Weight(0, 1);
      Weight(1, 0.5f);
      Weight(2, 0.25f);
      Weight(3, 0);
    } else {
      mesh.Flags(2) |= Y3DVERTEX_SELECTED;
    }
  }
  void Weight(int64_t i, float w)
  {
    memcpy((char *)mesh.V.Vertices + i * mesh.V.VertexSize + weights->Offset, &w, sizeof w);
  }
  std::array<float, 3> P(int64_t i) const
  {
    std::array<float, 3> p;
    memcpy(p.data(), (char *)mesh.V.Vertices + i * mesh.V.VertexSize, sizeof p);
    return p;
  }
  std::vector<char> All() const
  {
    return Bytes(mesh.V.Vertices, (size_t)(mesh.V.NumOfVertices * mesh.V.VertexSize));
  }
};

void ExpectP(const std::array<float, 3> &p, float x, float y, float z)
{
  spline_helpers::ExpectPoint(p.data(), x, y, z);
}

TEST_F(TransformPointsTest, TranslateMeshOneUndoStepPerGesture)
{
  Mesh4 m(false);
  Show(m.mesh.M);
  const std::vector<char> before = m.All();
  Collect();
  Y3dShapeSnapshot **collected = Y3dp_ShapeSnapshots;
  const float d1[3] = {1, 0, 0}, d2[3] = {0, 2, 0};
  EXPECT_EQ(Y3dp_TranslatePoints(Interaction, d1, 7, 1) & Y3DUPDATE_MeshSHAPE,
            (uint32_t)Y3DUPDATE_MeshSHAPE);
  // The operator took the pending list over, went on the undo stack and is
  // the interaction object's operation.
  EXPECT_EQ(Y3dp_ShapeSnapshots, nullptr);
  EXPECT_EQ(Y3dp_ShapeSnapshots_Count, 0);
  ASSERT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  auto *op = (Y3dTranslatePointsOperator *)Interaction->Operation;
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->Operator.Object.Class, &_OperatorTranslatePoints_class->Class);
  EXPECT_EQ(op->Snapshots, collected);
  EXPECT_EQ(op->Axes, 7);
  ExpectP(m.P(0), 2, 2, 3);
  // A later call re-applies from the saved points.
  EXPECT_NE(Y3dp_TranslatePoints(Interaction, d2, 0, 0), 0u);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  ExpectP(m.P(0), 1, 4, 3);
  ExpectP(m.P(2), 7, 10, 9);
  ExpectP(m.P(3), 10, 11, 12);
  const std::vector<char> after = m.All();
  EXPECT_EQ(Undo() & Y3DUPDATE_MeshSHAPE, (uint32_t)Y3DUPDATE_MeshSHAPE);
  EXPECT_EQ(m.All(), before);
  EXPECT_EQ(Redo() & Y3DUPDATE_MeshSHAPE, (uint32_t)Y3DUPDATE_MeshSHAPE);
  EXPECT_EQ(m.All(), after);
  EXPECT_NE(Undo(), 0u);
  EXPECT_EQ(m.All(), before);
}

TEST_F(TransformPointsTest, LaterCallsWithoutTheirOperatorChangeNothing)
{
  Mesh4 m(false);
  Show(m.mesh.M);
  const std::vector<char> before = m.All();
  const float d[3] = {1, 1, 1}, s[3] = {2, 2, 2};
  const Y3dMatrix r = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(Y3dp_TranslatePoints(nullptr, d, 7, 0), 0u);
  EXPECT_EQ(Y3dp_TranslatePoints(Interaction, d, 7, 0), 0u);
  EXPECT_EQ(Y3dp_ScalePoints(Interaction, nullptr, 0, s, 7, 0), 0u);
  std::string printed = Printed([&] { EXPECT_EQ(Y3dp_RotatePoints(Interaction, r, 0), 0u); });
  EXPECT_NE(printed.find("Y3dp_RotatePoints() TransformPanel:"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Operator = NULL"), std::string::npos);
  // The operation of another class is not taken.
  Collect();
  EXPECT_NE(Y3dp_TranslatePoints(Interaction, d, 7, 1), 0u);
  const std::vector<char> moved = m.All();
  printed = Printed([&] { EXPECT_EQ(Y3dp_RotatePoints(Interaction, r, 0), 0u); });
  EXPECT_NE(printed.find("Operator = NULL"), std::string::npos);
  EXPECT_EQ(Y3dp_ScalePoints(Interaction, nullptr, 0, s, 7, 0), 0u);
  EXPECT_EQ(m.All(), moved);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  Undo();
  EXPECT_EQ(m.All(), before);
}

TEST_F(TransformPointsTest, ScaleMeshByMaskMatrixAndSoftSelection)
{
  struct Case {
    bool soft, matrix;
    int32_t axes;
    std::array<float, 3> p0, p1, p2;
  };
  // Factors 2, 3, 4. The model is turned 90 degrees about z: world x is the
  // mesh's -y, world y its x.
  const Case cases[] = {
      {false, false, 1, {2, 2, 3}, {8, 5, 6}, {14, 8, 9}},
      {false, false, 6, {1, 6, 12}, {4, 15, 24}, {7, 24, 36}},
      {false, true, 1, {1, 4, 3}, {4, 10, 6}, {7, 16, 9}},
      {false, true, 2, {3, 2, 3}, {12, 5, 6}, {21, 8, 9}},
      // Weights 1, 0.5 and 0.25 blend saved and scaled.
      {true, false, 7, {2, 6, 12}, {6, 10, 15}, {8.75f, 12, 15.75f}},
      {true, true, 1, {1, 4, 3}, {4, 7.5f, 6}, {7, 10, 9}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "soft " << c.soft << " matrix " << c.matrix << " axes " << c.axes);
    Mesh4 m(c.soft);
    Y3dModel *model = Show(m.mesh.M);
    Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
    Y3dMatrix_RotateDeg(model->Node.GlobalMatrix, 'z', 90);
    const std::vector<char> before = m.All();
    Collect(c.matrix);
    EXPECT_EQ(Y3dp_ShapeSnapshots[0]->useMatrix, c.matrix ? 1 : 0);
    const float s[3] = {2, 3, 4};
    const std::string printed = Printed([&] {
      EXPECT_EQ(Y3dp_ScalePoints(Interaction, Y3dp_ShapeSnapshots, Y3dp_ShapeSnapshots_Count, s,
                                 c.axes, 1),
                (uint32_t)Y3DUPDATE_MeshSHAPE);
    });
    EXPECT_NE(printed.find("Y3dp_ScalePoints() TransformPanel:"), std::string::npos);
    EXPECT_NE(printed.find("GREEN"), std::string::npos);
    EXPECT_NE(printed.find("   2.00    3.00    4.00\n"), std::string::npos) << printed;
    EXPECT_EQ(Y3dp_ShapeSnapshots, nullptr);
    ExpectP(m.P(0), c.p0[0], c.p0[1], c.p0[2]);
    ExpectP(m.P(1), c.p1[0], c.p1[1], c.p1[2]);
    ExpectP(m.P(2), c.p2[0], c.p2[1], c.p2[2]);
    ExpectP(m.P(3), 10, 11, 12);
    ExpectUndoRedo([&] { return m.All(); }, before);
    Reset();
  }
}

// A spline of three CVs with handles beside each position, the middle one
// tagged.
struct Spline3 {
  Y3dSpline *spline;

  explicit Spline3(int type)
  {
    spline = spline_helpers::NewSpline(type, {{0, 0, 0}, {1, 2, 3}, {4, 0, 0}});
    spline->Geometry.Object.Header.RefCnt = 1;
    for (int64_t i = 0; i < 3; i++) {
      Y3dSplineCV &cv = spline->CVs[i];
      for (int k = 0; k < 3; k++) {
        cv.PrevHandle[k] = cv.Position[k] - 0.5f;
        cv.NextHandle[k] = cv.Position[k] + 0.5f;
      }
    }
    spline->CVs[1].Flags |= Y3DSPLINECV_SELECTED;
  }
  ~Spline3() { spline_helpers::Delete(spline); }
  const Y3dSplineCV &CV(int64_t i) const { return spline->CVs[i]; }
  // Positions and handles of every CV.
  std::vector<char> All() const
  {
    std::vector<char> out;
    for (int64_t i = 0; i < spline->NumOfCVs; i++) {
      const std::vector<char> cv = Bytes(spline->CVs[i].Position, 9 * sizeof(float));
      out.insert(out.end(), cv.begin(), cv.end());
    }
    return out;
  }
};

// Which points of a tagged CV each operator moves, by spline type; every
// edit undoes and redoes byte for byte through the undo stack.
TEST_F(TransformPointsTest, SplineCVsAndHandlesByType)
{
  const Y3dMatrix r = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // 90 degrees about z
  const float s[3] = {2, 2, 2}, d[3] = {1, 0, 0};
  enum { Scale, Rotate, Translate };
  struct Case {
    int type, op;
    std::array<float, 3> position, prev, next;
  };
  // The tagged CV: position (1, 2, 3), handles 0.5 below and above.
  const Case cases[] = {
      {Y3DSPLINE_LINEAR, Scale, {2, 4, 6}, {0.5f, 1.5f, 2.5f}, {1.5f, 2.5f, 3.5f}},
      {Y3DSPLINE_BEZIER, Scale, {2, 4, 6}, {1, 3, 5}, {3, 5, 7}},
      {Y3DSPLINE_HERMITE, Scale, {2, 4, 6}, {1, 3, 5}, {3, 5, 7}},
      // Rotating turns the handles of every type.
      {Y3DSPLINE_LINEAR, Rotate, {-2, 1, 3}, {-1.5f, 0.5f, 2.5f}, {-2.5f, 1.5f, 3.5f}},
      {Y3DSPLINE_BEZIER, Rotate, {-2, 1, 3}, {-1.5f, 0.5f, 2.5f}, {-2.5f, 1.5f, 3.5f}},
      // Translating carries the handles along.
      {Y3DSPLINE_LINEAR, Translate, {2, 2, 3}, {1.5f, 1.5f, 2.5f}, {2.5f, 2.5f, 3.5f}},
      {Y3DSPLINE_BEZIER, Translate, {2, 2, 3}, {1.5f, 1.5f, 2.5f}, {2.5f, 2.5f, 3.5f}},
      {Y3DSPLINE_HERMITE, Translate, {2, 2, 3}, {1.5f, 1.5f, 2.5f}, {2.5f, 2.5f, 3.5f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " operator " << c.op);
    Spline3 sp(c.type);
    Show(sp.spline);
    const std::vector<char> before = sp.All();
    Collect();
    uint32_t flags = 0;
    Printed([&] {
      flags = c.op == Scale    ? Y3dp_ScalePoints(Interaction, Y3dp_ShapeSnapshots,
                                                  Y3dp_ShapeSnapshots_Count, s, 7, 1)
              : c.op == Rotate ? Y3dp_RotatePoints(Interaction, r, 1)
                               : Y3dp_TranslatePoints(Interaction, d, 7, 1);
    });
    EXPECT_EQ(flags & Y3DUPDATE_SplineSHAPE, (uint32_t)Y3DUPDATE_SplineSHAPE);
    spline_helpers::ExpectPoint(sp.CV(1).Position, c.position[0], c.position[1], c.position[2]);
    spline_helpers::ExpectPoint(sp.CV(1).PrevHandle, c.prev[0], c.prev[1], c.prev[2]);
    spline_helpers::ExpectPoint(sp.CV(1).NextHandle, c.next[0], c.next[1], c.next[2]);
    spline_helpers::ExpectPoint(sp.CV(0).Position, 0, 0, 0);
    spline_helpers::ExpectPoint(sp.CV(2).NextHandle, 4.5f, 0.5f, 0.5f);
    ExpectUndoRedo([&] { return sp.All(); }, before);
    Undo();
    EXPECT_EQ(sp.All(), before);
    Reset();
  }
}

// The delta of a translation is turned into the object's orientation under
// the matrix flag; soft selection moves a vertex by its weight.
TEST_F(TransformPointsTest, TranslateByMatrixAndSoftSelection)
{
  for (bool soft : {false, true}) {
    SCOPED_TRACE(soft);
    Mesh4 m(soft);
    Spline3 sp(Y3DSPLINE_BEZIER);
    Y3dModel *model = Show(m.mesh.M);
    Y3dModel_AppendObject(model, (Y3dObject *)sp.spline);
    Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
    Y3dMatrix_RotateDeg(model->Node.GlobalMatrix, 'z', 90);
    const std::vector<char> meshBefore = m.All(), splineBefore = sp.All();
    Collect(true);
    ASSERT_EQ(Y3dp_ShapeSnapshots_Count, 2);
    for (int64_t i = 0; i < 2; i++) {
      EXPECT_EQ(Y3dp_ShapeSnapshots[i]->useMatrix, 1);
      EXPECT_EQ(Bytes(Y3dp_ShapeSnapshots[i]->matrix, sizeof(Y3dMatrix)),
                Bytes(model->Node.GlobalMatrix, sizeof(Y3dMatrix)));
    }
    // World x is the objects' -y.
    const float d[3] = {2, 0, 0};
    const uint32_t flags = Y3dp_TranslatePoints(Interaction, d, 1, 1);
    EXPECT_EQ(flags & (Y3DUPDATE_MeshSHAPE | Y3DUPDATE_SplineSHAPE),
              (uint32_t)(Y3DUPDATE_MeshSHAPE | Y3DUPDATE_SplineSHAPE));
    ExpectP(m.P(0), 1, 0, 3);
    ExpectP(m.P(1), 4, soft ? 4 : 3, 6);
    ExpectP(m.P(2), 7, soft ? 7.5f : 6, 9);
    ExpectP(m.P(3), 10, 11, 12);
    spline_helpers::ExpectPoint(sp.CV(1).Position, 1, 0, 3);
    Undo();
    EXPECT_EQ(m.All(), meshBefore);
    EXPECT_EQ(sp.All(), splineBefore);
    Reset();
  }
}

// Rotating blends by the soft-selection weights and ignores the matrix flag
// and any mask: the matrix comes in the points' own coordinates.
TEST_F(TransformPointsTest, RotateMeshWithSoftSelection)
{
  Mesh4 m(true);
  Y3dModel *model = Show(m.mesh.M);
  Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
  Y3dMatrix_RotateDeg(model->Node.GlobalMatrix, 'x', 90);
  const std::vector<char> before = m.All();
  Collect(true);
  const Y3dMatrix r = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // 90 degrees about z
  EXPECT_EQ(Y3dp_RotatePoints(Interaction, r, 1), (uint32_t)Y3DUPDATE_MeshSHAPE);
  ExpectP(m.P(0), -2, 1, 3);
  ExpectP(m.P(1), -0.5f, 4.5f, 6);
  ExpectP(m.P(2), 3.25f, 7.75f, 9);
  ExpectP(m.P(3), 10, 11, 12);
  ExpectUndoRedo([&] { return m.All(); }, before);
}

// Dialogs and plug-ins change geometry without undo: entries past the
// current count are skipped by the applies as by the undo.
TEST_F(TransformPointsTest, GeometryShrunkSinceTheSnapshot)
{
  Mesh4 m(false);
  Spline3 sp(Y3DSPLINE_LINEAR);
  sp.spline->CVs[2].Flags |= Y3DSPLINECV_SELECTED;
  Y3dModel *model = Show(m.mesh.M);
  Y3dModel_AppendObject(model, (Y3dObject *)sp.spline);
  Collect();
  // Two vertices and two CVs are left; the memory past them is watched.
  m.mesh.V.NumOfVertices = 2;
  sp.spline->NumOfCVs = 2;
  const std::vector<char> meshTail =
      Bytes((char *)m.mesh.V.Vertices + 2 * m.mesh.V.VertexSize, 2 * (size_t)m.mesh.V.VertexSize);
  const std::vector<char> cvTail = Bytes(sp.spline->CVs[2].Position, 9 * sizeof(float));
  const float d[3] = {1, 1, 1}, s[3] = {3, 3, 3};
  const Y3dMatrix r = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Y3dShapeSnapshot **snapshots = Y3dp_ShapeSnapshots;
  const int64_t count = Y3dp_ShapeSnapshots_Count;
  EXPECT_NE(Y3dp_TranslatePoints(Interaction, d, 7, 1), 0u);
  ExpectP(m.P(1), 5, 6, 7);
  spline_helpers::ExpectPoint(sp.CV(1).Position, 2, 3, 4);
  // The same snapshots through the other two applies.
  auto *translate = (Y3dTranslatePointsOperator *)Interaction->Operation;
  for (const YOperatorClass *cls : {_OperatorScalePoints_class, _OperatorRotatePoints_class}) {
    YOperator *op = YOperator_New((YOperatorClass *)cls);
    op->Object.RefCnt = 1;
    if (cls == _OperatorScalePoints_class) {
      auto *scale = (Y3dScalePointsOperator *)op;
      memcpy(scale->Scale, s, sizeof s);
      scale->Axes = 7;
      scale->Snapshots = snapshots;
      scale->Snapshots_Count = count;
    } else {
      auto *rotate = (Y3dRotatePointsOperator *)op;
      Y3dMatrix_Copy(r, rotate->Matrix);
      rotate->Snapshots = snapshots;
      rotate->Snapshots_Count = count;
    }
    EXPECT_NE(cls->Apply(nullptr, op, YOP_REDO), 0u);
    // The list stays the translation's.
    ((Y3dScalePointsOperator *)op)->Snapshots = nullptr;
    ((Y3dScalePointsOperator *)op)->Snapshots_Count = 0;
    Release(op);
  }
  EXPECT_EQ(translate->Snapshots, snapshots);
  EXPECT_EQ(
      Bytes((char *)m.mesh.V.Vertices + 2 * m.mesh.V.VertexSize, 2 * (size_t)m.mesh.V.VertexSize),
      meshTail);
  EXPECT_EQ(Bytes(sp.spline->CVs[2].Position, 9 * sizeof(float)), cvTail);
  Undo();
  ExpectP(m.P(1), 4, 5, 6);
  m.mesh.V.NumOfVertices = 4;
  sp.spline->NumOfCVs = 3;
}

// A snapshot of an object the operators do not know is skipped with a
// diagnostic naming its class.
TEST_F(TransformPointsTest, OtherObjectsAreSkipped)
{
  Y3dObject *points = NewObject(&Y3dPointSet_class);
  auto *s = (Y3dShapeSnapshot *)calloc(1, sizeof(Y3dShapeSnapshot));
  s->object = &points->Header;
  points->Header.RefCnt++;
  Y3dMatrix_LoadIdentity(s->matrix);
  YLst_PointerAdd((void ***)&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count, s);
  const float d[3] = {1, 0, 0};
  const std::string printed =
      Printed([&] { EXPECT_EQ(Y3dp_TranslatePoints(Interaction, d, 7, 1), 0u); });
  EXPECT_NE(printed.find("TransformPanel:"), std::string::npos) << printed;
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos);
  EXPECT_NE(printed.find(std::string("{") + points->Header.Class->Name + "}"), std::string::npos);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  Release(points);
}

// One point of a CV set to a position: the other handle follows the
// tangent constraint.
TEST(MoveBezierCV, PartsAndTangentConstraints)
{
  struct Case {
    int32_t part;
    int16_t constraint;
    std::array<float, 3> to;
    uint8_t result;
    std::array<float, 3> position, prev, next;
  };
  // The CV: position (0, 0, 0), previous handle (-1, 0, 0), next (2, 0, 0).
  const Case cases[] = {
      {2, 2, {1, 1, 0}, 1, {1, 1, 0}, {0, 1, 0}, {3, 1, 0}},
      {2, 2, {0, 0, 0}, 0, {0, 0, 0}, {-1, 0, 0}, {2, 0, 0}},
      {3, 2, {0, 3, 0}, 1, {0, 0, 0}, {0, -3, 0}, {0, 3, 0}},
      {3, 4, {0, 3, 0}, 1, {0, 0, 0}, {0, -1, 0}, {0, 3, 0}},
      {3, 1, {0, 3, 0}, 1, {0, 0, 0}, {-1, 0, 0}, {0, 3, 0}},
      {3, 2, {2, 0, 0}, 0, {0, 0, 0}, {-1, 0, 0}, {2, 0, 0}},
      {1, 2, {0, 0, 5}, 1, {0, 0, 0}, {0, 0, 5}, {0, 0, -5}},
      {1, 4, {0, 0, 5}, 1, {0, 0, 0}, {0, 0, 5}, {0, 0, -2}},
      {0, 2, {9, 9, 9}, 0, {0, 0, 0}, {-1, 0, 0}, {2, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "part " << c.part << " constraint " << c.constraint);
    Y3dSplineCV cv = {};
    cv.PrevHandle[0] = -1;
    cv.NextHandle[0] = 2;
    cv.HandleType = c.constraint;
    EXPECT_EQ(_MoveBezierCV(&cv, c.part, c.to[0], c.to[1], c.to[2]), c.result);
    spline_helpers::ExpectPoint(cv.Position, c.position[0], c.position[1], c.position[2]);
    spline_helpers::ExpectPoint(cv.PrevHandle, c.prev[0], c.prev[1], c.prev[2]);
    spline_helpers::ExpectPoint(cv.NextHandle, c.next[0], c.next[1], c.next[2]);
  }
  // The aligned twin stays where it is while either length is 0.
  Y3dSplineCV cv = {};
  cv.NextHandle[0] = 2;
  cv.HandleType = 4;
  EXPECT_EQ(_MoveBezierCV(&cv, 3, 0, 3, 0), 1);
  spline_helpers::ExpectPoint(cv.PrevHandle, 0, 0, 0);
}

} // namespace transform_points_test
