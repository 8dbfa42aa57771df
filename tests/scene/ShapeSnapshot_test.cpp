// Shape snapshots: collecting the points a selection moves, undoing their
// moves, the diagnostics of redo, and freeing.
#include "MeshTest.h"
#include "SceneTest.h"
#include "SplineTest.h"

namespace shape_snapshot_test {

using namespace scene_test;
using namespace mesh_test;

class SnapshotTest : public ::testing::Test {
protected:
  Y3dScene *Scene = nullptr;
  std::vector<Y3dModel *> Models;

  void SetUp() override
  {
    Scene = Y3dScene_New("Scene");
    Y3d_Scene = Scene;
  }
  void TearDown() override
  {
    for (Y3dModel *model : Models)
      Release(model);
    Y3dScene_Free(Scene);
    Y3d_Scene = nullptr;
  }
  // A root model showing the objects, with its node selection.
  Y3dModel *Show(std::initializer_list<void *> objects, int32_t selection)
  {
    Y3dModel *model = NewModel();
    model->Node.Selection = selection;
    for (void *object : objects)
      Y3dModel_AppendObject(model, (Y3dObject *)object);
    Y3dScene_NodeHrcAdd(Scene, &model->Node, 0);
    Models.push_back(model);
    return model;
  }
  std::vector<Y3dShapeSnapshot *> Collect(uint8_t all = 0, uint8_t visibleOnly = 1)
  {
    int64_t count = -1;
    Y3dShapeSnapshot **array = Y3dScene_CollectTransformPoints(Scene, &count, all, visibleOnly);
    std::vector<Y3dShapeSnapshot *> out(array, array + count);
    Snapshots = array;
    Count = count;
    return out;
  }
  Y3dShapeSnapshot **Snapshots = nullptr;
  int64_t Count = 0;
  void Free()
  {
    Y3dShapeSnapshots_Free(&Snapshots, &Count);
    EXPECT_EQ(Snapshots, nullptr);
    EXPECT_EQ(Count, 0);
  }
};

// The y of vertex i, read and written byte-wise: with the weights the
// vertex records are no longer a multiple of four bytes.
float Y(TestMesh &mesh, int64_t i)
{
  float y;
  memcpy(&y, (char *)mesh.V.Vertices + i * mesh.V.VertexSize + 4, sizeof y);
  return y;
}

void SetY(TestMesh &mesh, int64_t i, float y)
{
  memcpy((char *)mesh.V.Vertices + i * mesh.V.VertexSize + 4, &y, sizeof y);
}

TEST_F(SnapshotTest, MeshVerticesBySelectionAndSoftSelection)
{
  TestMesh mesh;
  mesh.Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  YResource *weights = nullptr;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&mesh.V, Y3dVtxAttribute_SoftSelection, nullptr,
                                                 YRESTYPE_FLOAT32, 1, &weights), 0);
  // The weights follow the flags word: not aligned for floats.
  auto setWeight = [&](int64_t i, float w) {
    memcpy((char *)mesh.V.Vertices + i * mesh.V.VertexSize + weights->Offset, &w, sizeof w);
  };
  mesh.Flags(0) |= Y3DVERTEX_SELECTED;
  mesh.Flags(1) |= Y3DVERTEX_SELECTED;
  setWeight(1, 0.5f);
  setWeight(2, 0.5f);
  setWeight(3, 0.005f); // not above the threshold
  // Held by two selected models: one snapshot.
  Show({mesh.M}, Y3DNODE_SELECTED);
  Show({mesh.M}, Y3DNODE_IN_SELECTED_BRANCH);
  auto snapshots = Collect();
  ASSERT_EQ(snapshots.size(), 1u);
  auto *s = (Y3dShapeSnapshotVertices *)snapshots[0];
  EXPECT_EQ(s->head.object, &mesh.M->VertexGeometry.Geometry.Object.Header);
  EXPECT_EQ(s->count, 3);
  EXPECT_EQ(s->recordSize, 20);
  EXPECT_EQ(s->valueLength, 12);
  EXPECT_EQ(s->head.useMatrix, 0);
  EXPECT_EQ(s->head.matrix[0], 1);
  int64_t index;
  memcpy(&index, (char *)s->before + 2 * 20, 8);
  EXPECT_EQ(index, 2);

  // Move every point, undo: the collected ones come back.
  for (int64_t i = 0; i < 4; i++)
    SetY(mesh, i, 9);
  std::string printed = Printed([&] {
    EXPECT_EQ(Y3dShapeSnapshots_UndoRedo(Snapshots, Count, 2) & 0x8000u, 0x8000u);
  });
  EXPECT_NE(printed.find("LDstOffset"), std::string::npos);
  for (int64_t i = 0; i < 3; i++)
    EXPECT_EQ(Y(mesh, i), 0);
  EXPECT_EQ(Y(mesh, 3), 9);
  // Redo without values after the edit: reported, nothing written.
  printed = Printed([&] { EXPECT_EQ(Y3dShapeSnapshots_UndoRedo(Snapshots, Count, 1), 0u); });
  EXPECT_NE(printed.find("LVertexSnapshot"), std::string::npos);
  EXPECT_NE(printed.find("is NULL for POperation 1"), std::string::npos);

  // A plug-in removed vertices: records past the count are skipped.
  mesh.V.NumOfVertices = 2;
  SetY(mesh, 0, 5);
  Printed([&] { Y3dShapeSnapshots_UndoRedo(Snapshots, Count, 2); });
  EXPECT_EQ(Y(mesh, 0), 0);
  EXPECT_EQ(Y(mesh, 2), 0);
  mesh.V.NumOfVertices = 4;
  Free();

  // Every vertex with all; nothing from a hidden model with visible only.
  EXPECT_EQ(((Y3dShapeSnapshotVertices *)Collect(1)[0])->count, 4);
  Free();
  for (Y3dModel *model : Models)
    model->Node.Visible = 0;
  EXPECT_TRUE(Collect().empty());
  EXPECT_EQ(Snapshots, nullptr);
  EXPECT_EQ(Collect(0, 0).size(), 1u);
  Free();
  for (Y3dModel *model : Models)
    Y3dModel_RemoveObject(model, (Y3dObject *)mesh.M);
}

TEST_F(SnapshotTest, SplineCVsUndoPositionsAndHandles)
{
  for (int type : {Y3DSPLINE_LINEAR, Y3DSPLINE_BEZIER, Y3DSPLINE_HERMITE}) {
    Y3dSpline *spline = spline_helpers::NewSpline(type, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    spline->Geometry.Object.Header.RefCnt = 1;
    ((Y3dObject *)spline)->Selection = 1;
    spline->CVs[1].Flags |= 1;
    spline->CVs[1].PrevHandle[0] = 0.5f;
    // A model whose objects are selected contributes its selected objects.
    Y3dModel *model = Show({spline}, Y3DNODE_OBJECTS_SELECTED);
    auto snapshots = Collect();
    ASSERT_EQ(snapshots.size(), 1u);
    auto *s = (Y3dShapeSnapshotSplineCVs *)snapshots[0];
    EXPECT_EQ(s->numOfCVs, 1);
    EXPECT_EQ(s->bezierPart, 2);
    spline->CVs[1].Position[1] = 4;
    spline->CVs[1].PrevHandle[0] = 7;
    EXPECT_NE(Y3dShapeSnapshots_UndoRedo(Snapshots, Count, 2), 0u);
    EXPECT_EQ(spline->CVs[1].Position[1], 0);
    // The handles come back whatever the type.
    EXPECT_EQ(spline->CVs[1].PrevHandle[0], 0.5f);
    std::string printed =
        Printed([&] { EXPECT_EQ(Y3dShapeSnapshots_UndoRedo(Snapshots, Count, 1), 0u); });
    EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos);
    // A CV removed since: skipped.
    spline->NumOfCVs = 1;
    EXPECT_NE(Y3dShapeSnapshots_UndoRedo(Snapshots, Count, 2), 0u);
    spline->NumOfCVs = 3;
    Free();
    // Objects not selected in such a model contribute nothing.
    ((Y3dObject *)spline)->Selection = 0;
    EXPECT_TRUE(Collect().empty());
    Y3dModel_RemoveObject(model, (Y3dObject *)spline);
    spline_helpers::Delete(spline);
  }
}

TEST_F(SnapshotTest, AFaceHeldTwiceGivesItsContoursTwice)
{
  Y3dSpline *outer = spline_helpers::NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  outer->Geometry.Object.Header.RefCnt = 1;
  Y3dFace *face = (Y3dFace *)YObject_New(&Y3dFace_class.Core);
  face->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
  Y3dFace_SetExterior(face, outer);
  Y3dModel *a = Show({face}, Y3DNODE_SELECTED), *b = Show({face}, Y3DNODE_BRANCH_ROOT);
  auto snapshots = Collect(1);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0]->object, &outer->Geometry.Object.Header);
  EXPECT_EQ(snapshots[1]->object, &outer->Geometry.Object.Header);
  EXPECT_EQ(((Y3dShapeSnapshotSplineCVs *)snapshots[0])->numOfCVs, 3);
  Free();
  Y3dModel_RemoveObject(a, (Y3dObject *)face);
  Y3dModel_RemoveObject(b, (Y3dObject *)face);
  Release(face);
  spline_helpers::Delete(outer);
}

} // namespace shape_snapshot_test
