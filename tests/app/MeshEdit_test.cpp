// Mesh edits: every operation applied, undone and redone with the mesh's
// vertex, edge, poly-group and polygon arrays compared byte for byte with
// their states before and after; the polygons and edges a vertex deletion
// affects, dissolving edges and deleting the selection, removing unused
// vertices, edge insertion positions and the entry functions.
#include "app/MeshStateTest.h"
#include "scene/MeshTest.h"
#include "y3d/Change.h"
#include "yapp/MeshEdit.h"
#include "yapp/Shell.h"
#include "ycore/Result.h"

#include <string>
#include <vector>

namespace mesh_edit_test {

using mesh_test::Faces;
using mesh_test::TestMesh;

using apptest::MeshState;
using apptest::StateOf;

// The operation in a list of its own: applied, undone, redone, undone and
// redone again; each undo gives the state before, each redo the first
// apply's. The list keeps the operation (one reference) until it goes.
struct Applied {
  YOps List;
  MeshState Before, After;
  Applied(Y3dMesh *m, YOperator *op)
  {
    YOps_Init(&List);
    _YLst_ObjectAddA((YObject ***)&List.Operators, &List.Operators_Count,
                     &List.Operators_CountAllocated, 1, &op->Object);
    Before = StateOf(m);
    EXPECT_NE(YOps_Run(&List, YOP_REDO) & Y3DUPDATE_MeshCONNECTIVITY, 0u);
    EXPECT_EQ(List.Nodes_Count, 1);
    if (List.Nodes_Count > 0) {
      EXPECT_EQ(List.Nodes[0].Object, &m->VertexGeometry.Geometry.Object.Header);
    }
    After = StateOf(m);
    for (int round = 0; round < 2; round++) {
      YOps_Run(&List, YOP_UNDO);
      EXPECT_TRUE(StateOf(m) == Before) << "undo " << round;
      YOps_Run(&List, YOP_REDO);
      EXPECT_TRUE(StateOf(m) == After) << "redo " << round;
    }
  }
  ~Applied() { YOps_FreeContents(&List); }
};

std::vector<int32_t> Nodes(const Y3dPolyGroup *g, int64_t j)
{
  const Y3dPolygon &p = g->Polygons[j];
  std::vector<int32_t> out;
  for (int64_t n = 0; n < p.NumOfVertexNodes; n++)
    out.push_back(*(const int32_t *)((const char *)p.VertexNodes + n * g->Base.VertexNodeSize));
  return out;
}

std::vector<int64_t> List(const int64_t *a, int64_t n) { return std::vector<int64_t>(a, a + n); }

// The edit operator classes registered for a test when nothing has them yet,
// and let go after it, so that no later test meets classes freed meanwhile.
struct MeshEdit : ::testing::Test {
  bool registered = false;
  void SetUp() override
  {
    if (!Y3dOperatorEditMesh_class) {
      ASSERT_EQ(Y3dp_MeshEditInit(), 0);
      registered = true;
    }
  }
  void TearDown() override
  {
    if (registered)
      Y3dp_MeshEditExit();
  }
};

Y3dOperatorDeleteVertices *DeleteOp(Y3dMesh *m, std::vector<int64_t> vertices)
{
  auto *op = (Y3dOperatorDeleteVertices *)YOperator_New(Y3dOperatorDeleteVertices_class);
  m->VertexGeometry.Geometry.Object.Header.RefCnt++;
  op->Mesh = m;
  op->DeleteVertices = (int64_t *)malloc(vertices.size() * sizeof(int64_t));
  memcpy(op->DeleteVertices, vertices.data(), vertices.size() * sizeof(int64_t));
  op->DeleteVertices_Count = (int64_t)vertices.size();
  op->VertexSize = m->VertexGeometry.VertexSize;
  return op;
}

// A new edit-mesh operation on m, holding one reference to it.
Y3dOperatorEditMesh *EditOp(Y3dMesh *m)
{
  auto *op = (Y3dOperatorEditMesh *)YOperator_New(Y3dOperatorEditMesh_class);
  m->VertexGeometry.Geometry.Object.Header.RefCnt++;
  op->Mesh = m;
  return op;
}

// A quad on the first four of points vertices, with the mesh's edges made
// from it and its poly group's edge list from those.
Y3dPolyGroup *QuadWithEdges(TestMesh &t, int64_t points)
{
  t.Points(points);
  Y3dPolyGroup *g = t.Group({{0, 1, 2, 3}});
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
  Y3dMesh_PolyGroupsEdgesFromMeshEdges(t.M, 1);
  return g;
}

TEST_F(MeshEdit, VertexDeletionAffectsPolygonsAndEdges)
{
  const struct {
    const char *name;
    Faces faces;
    std::vector<int64_t> gone;
    std::vector<int64_t> positions; // of the first polygon's edit, if any
    std::vector<int64_t> deletedPolygons;
    Faces after;
  } cases[] = {
      // A quad loses a node; the bridge 0-2 joins the kept neighbours.
      {"quad", {{0, 1, 2, 3}}, {1}, {1}, {}, {{0, 1, 2}}},
      // A triangle goes, its neighbour stays.
      {"triangle", {{0, 1, 2}, {1, 3, 2}}, {0}, {}, {0}, {{0, 2, 1}}},
      // A 3-vertex hole goes with its marker; the later 4-vertex hole loses
      // one node.
      {"holes",
       {{0, 1, 2, 3, -3, 4, 5, 6, -4, 7, 8, 9, 10}},
       {4, 8},
       {4, 5, 6, 7, 10},
       {},
       {{0, 1, 2, 3, -3, 6, 7, 8}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TestMesh t;
    t.Points(12);
    Y3dPolyGroup *g = t.Group(c.faces);
    Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
    auto *op = DeleteOp(t.M, c.gone);
    Y3d_DeleteVerticesAddAffectedPolygons(&op->Operator);
    Y3d_DeleteVerticesAddAffectedEdges(&op->Operator);
    ASSERT_EQ(op->PolyGroups_Count, 1);
    const Y3dOpPolyGroup &e = op->PolyGroups[0];
    EXPECT_EQ(e.PolyGroup, g);
    EXPECT_EQ(e.Kind, Y3DOPPOLYGROUP_EDIT);
    EXPECT_EQ(e.VertexNodeSize, g->Base.VertexNodeSize);
    EXPECT_EQ(List(e.DeletePolygons, e.DeletePolygons_Count), c.deletedPolygons);
    if (c.positions.empty()) {
      EXPECT_EQ(e.Polygons_Count, 0);
    } else {
      ASSERT_EQ(e.Polygons_Count, 1);
      EXPECT_EQ(List(e.Polygons[0].Positions, e.Polygons[0].Positions_Count), c.positions);
      EXPECT_EQ(e.Polygons[0].NumOfExteriorVertices, 4);
    }
    // Every edge at a deleted vertex or without a polygon goes.
    for (int64_t i = 0; i < t.M->NumOfEdges; i++) {
      const Y3dEdge &edge = t.M->Edges[i];
      bool atGone = false;
      for (int64_t v : c.gone)
        atGone |= edge.Start == v || edge.End == v;
      const auto listed = List(op->DeleteEdges, op->DeleteEdges_Count);
      if (atGone) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), i), listed.end()) << i;
      }
    }
    const int64_t vertices = t.V.NumOfVertices;
    Applied run(t.M, &op->Operator);
    EXPECT_EQ(t.V.NumOfVertices, vertices - (int64_t)c.gone.size());
    ASSERT_EQ(g->Polygons_Count, (int64_t)c.after.size());
    for (size_t j = 0; j < c.after.size(); j++)
      EXPECT_EQ(Nodes(g, (int64_t)j), c.after[j]);
    for (int64_t i = 0; i < t.M->NumOfEdges; i++) {
      EXPECT_GE(t.M->Edges[i].Start, 0);
      EXPECT_LT(t.M->Edges[i].End, t.V.NumOfVertices);
    }
  }
}

TEST_F(MeshEdit, TriangleEdgesNoOtherPolygonUsesGo)
{
  TestMesh t;
  t.Points(4);
  t.Group({{0, 1, 2}, {1, 3, 2}});
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
  auto *op = DeleteOp(t.M, {0});
  Y3d_DeleteVerticesAddAffectedPolygons(&op->Operator);
  std::vector<std::pair<int32_t, int32_t>> gone;
  for (int64_t e : List(op->DeleteEdges, op->DeleteEdges_Count))
    gone.push_back({t.M->Edges[e].Start, t.M->Edges[e].End});
  std::sort(gone.begin(), gone.end());
  EXPECT_EQ(gone, (mesh_test::EdgeList{{0, 1}, {0, 2}}));
  _Y_Delete(&op->Operator.Object);
}

TEST_F(MeshEdit, BridgingAChainJoinsTheKeptEndsUnlessTheMeshHasTheEdge)
{
  for (bool hasAC : {false, true}) {
    SCOPED_TRACE(hasAC);
    TestMesh t;
    t.Points(4);
    Y3dMesh_EdgesAdd(t.M, hasAC ? 3 : 2, 1);
    t.M->Edges[0] = {0, 1, Y3DEDGE_VISIBLE, 0};
    t.M->Edges[1] = {1, 2, Y3DEDGE_VISIBLE, 0.5f};
    if (hasAC)
      t.M->Edges[2] = {0, 2, Y3DEDGE_VISIBLE, 0};
    auto *op = DeleteOp(t.M, {1});
    Y3d_DeleteVerticesAddAffectedEdges(&op->Operator);
    EXPECT_EQ(List(op->DeleteEdges, op->DeleteEdges_Count), (std::vector<int64_t>{0, 1}));
    ASSERT_EQ(op->NewEdges_Count, hasAC ? 0 : 1);
    if (!hasAC) {
      EXPECT_EQ(op->NewEdges[0].Start, 0);
      EXPECT_EQ(op->NewEdges[0].End, 2);
    }
    Applied run(t.M, &op->Operator);
    EXPECT_EQ(mesh_test::TestMesh::EdgesOf(t.M), (mesh_test::EdgeList{{0, 1}}));
  }
}

TEST_F(MeshEdit, SecondRecordFormExchangesTheLists)
{
  TestMesh t;
  t.Points(3);
  Y3dMesh_EdgesAdd(t.M, 2, 1);
  t.M->Edges[0] = {0, 1, Y3DEDGE_VISIBLE, 0};
  t.M->Edges[1] = {1, 2, Y3DEDGE_VISIBLE, 0};
  auto *op = (Y3dOperatorDeleteVertices2 *)YOperator_New(Y3dOperatorDeleteVertices_class);
  op->Mesh = t.M;
  t.M->VertexGeometry.Geometry.Object.Header.RefCnt++;
  op->DeleteVertices = (int64_t *)malloc(sizeof(int64_t));
  op->DeleteVertices[0] = 1;
  op->DeleteVertices_Count = 1;
  Y3dNew_DeleteVerticesAddAffectedEdges((YOperator *)op);
  Y3dNew_DeleteVerticesAddAffectedPolygons((YOperator *)op);
  EXPECT_EQ(List(op->DeleteEdges, op->DeleteEdges_Count), (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(op->NewEdges_Count, 1);
  // The first form's fields in those places hold the same lists the other
  // way round.
  auto *first = (Y3dOperatorDeleteVertices *)op;
  EXPECT_EQ(List(first->DeleteVertices, first->DeleteVertices_Count), (std::vector<int64_t>{0, 1}));
  _Y_Delete((YObject *)op);
}

// Two triangles in group A across edge 1-2, a third in group B across 2-3,
// and a lone triangle in A: dissolving 1-2, 2-3 and the boundary 0-1 merges
// only the first pair.
struct DissolveMesh : TestMesh {
  Y3dPolyGroup *A, *B;
  DissolveMesh()
  {
    Points(
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}});
    A = Group({{0, 1, 2}, {1, 3, 2}, {5, 6, 7}});
    B = Group({{2, 3, 4}});
    Y3dMesh_CreateEdgesFromPolygons(&V, nullptr, 0, 0);
  }
  int64_t Edge(int32_t a, int32_t b) { return Y3dMesh_EdgeGetIndex(M, a, b); }
};

TEST_F(MeshEdit, DissolvingMergesOnlyTwoPolygonEdgesInOneGroup)
{
  DissolveMesh t;
  const int64_t edges[] = {t.Edge(1, 2), t.Edge(2, 3), t.Edge(0, 1)};
  ASSERT_GE(edges[0], 0);
  ASSERT_GE(edges[1], 0);
  auto *op = (Y3dOperatorEditMesh *)YOperator_New(Y3dOperatorEditMesh_class);
  uint8_t deleted = 0;
  // Neither the mesh nor a group is selected: the replaced polygons go all
  // the same, where the merged one is added.
  ASSERT_EQ(Y3dMesh_DeleteComponents(t.M, edges, 3, 0, &op->Operator, "Dissolve", &deleted), 0);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(List(op->DeleteEdges, op->DeleteEdges_Count), (std::vector<int64_t>{edges[0]}));
  ASSERT_EQ(op->PolyGroups_Count, 1);
  EXPECT_EQ(op->PolyGroups[0].PolyGroup, t.A);
  EXPECT_EQ(op->PolyGroups[0].AddPolygons_Count, 1);
  EXPECT_EQ(List(op->PolyGroups[0].DeletePolygons, op->PolyGroups[0].DeletePolygons_Count),
            (std::vector<int64_t>{0, 1}));
  for (const auto *g : {t.A, t.B})
    for (int64_t j = 0; j < g->Polygons_Count; j++)
      EXPECT_EQ(g->Polygons[j].Flags & 0x100, 0);
  const int64_t edgeCount = t.M->NumOfEdges;
  Applied run(t.M, &op->Operator);
  ASSERT_EQ(t.A->Polygons_Count, 2);
  EXPECT_EQ(Nodes(t.A, 0), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(t.A->Polygons[1].NumOfExteriorVertices, 4);
  EXPECT_EQ(t.B->Polygons_Count, 1);
  EXPECT_EQ(t.M->NumOfEdges, edgeCount - 1);
  EXPECT_LT(t.Edge(1, 2), 0);

  // Three polygons on one edge: nothing to dissolve.
  TestMesh fin;
  fin.Points(5);
  fin.Group({{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
  Y3dMesh_CreateEdgesFromPolygons(&fin.V, nullptr, 0, 0);
  const int64_t shared = Y3dMesh_EdgeGetIndex(fin.M, 0, 1);
  ASSERT_GE(shared, 0);
  const MeshState before = StateOf(fin.M);
  EXPECT_EQ(Y3dMesh_DeleteComponents(fin.M, &shared, 1, 0, nullptr, "Dissolve", nullptr),
            YRES_NOTHING_TO_DO);
  EXPECT_TRUE(StateOf(fin.M) == before);
}

TEST_F(MeshEdit, DeletingTheSelection)
{
  const struct {
    const char *name;
    bool selectPolygon, groupSelected;
    uint8_t meshSelection;
    int32_t result;
    uint8_t kind;
  } cases[] = {
      {"nothing selected", false, false, 0, YRES_NOTHING_TO_DO, 0},
      {"polygon in a selected group", true, true, 0, 0, Y3DOPPOLYGROUP_EDIT},
      {"polygon, whole mesh", true, false, 1, 0, Y3DOPPOLYGROUP_EDIT},
      {"polygon, group not selected", true, false, 0, YRES_NOTHING_TO_DO, 0},
      {"wholly selected group", false, true, 0, 0, Y3DOPPOLYGROUP_DELETE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DissolveMesh t;
    t.M->VertexGeometry.Geometry.Object.Selection = c.meshSelection;
    t.B->Selected = c.groupSelected;
    if (c.selectPolygon)
      t.B->Polygons[0].Flags |= Y3DPOLYGON_SELECTED;
    auto *op = (Y3dOperatorEditMesh *)YOperator_New(Y3dOperatorEditMesh_class);
    uint8_t deleted = 0;
    ASSERT_EQ(Y3dMesh_DeleteComponents(t.M, nullptr, 0, 1, &op->Operator, "Delete", &deleted),
              c.result);
    if (c.result != 0) {
      EXPECT_EQ(deleted, 0);
      _Y_Delete(&op->Operator.Object);
      continue;
    }
    ASSERT_EQ(op->PolyGroups_Count, 1);
    EXPECT_EQ(op->PolyGroups[0].PolyGroup, t.B);
    EXPECT_EQ(op->PolyGroups[0].Kind, c.kind);
    EXPECT_EQ(deleted, c.kind == Y3DOPPOLYGROUP_EDIT);
    // The edges only B's triangle has go with it: 2-4 and 3-4.
    EXPECT_EQ(op->DeleteEdges_Count, 2);
    const int64_t groups = t.M->PolyGroups_Count, edges = t.M->NumOfEdges;
    Applied run(t.M, &op->Operator);
    EXPECT_EQ(t.M->PolyGroups_Count, c.kind == Y3DOPPOLYGROUP_DELETE ? groups - 1 : groups);
    EXPECT_EQ(t.M->NumOfEdges, edges - 2);
    EXPECT_EQ(t.B->Polygons_Count, c.kind == Y3DOPPOLYGROUP_DELETE ? 1 : 0);
  }
}

TEST_F(MeshEdit, DeleteComponentsPushesItsOwnOperation)
{
  DissolveMesh t;
  t.B->Selected = 1;
  t.B->Polygons[0].Flags |= Y3DPOLYGON_SELECTED;
  // The program's stack, empty for the test and given back after it: the
  // steps pushed here go with it.
  const YUndoStack saved = Y3dp_UndoStack;
  YUndoStack_Init(&Y3dp_UndoStack, 8);
  struct Restore {
    YUndoStack Saved;
    ~Restore()
    {
      YUndoStack_Free(&Y3dp_UndoStack);
      Y3dp_UndoStack = Saved;
    }
  } restore{saved};
  const MeshState before = StateOf(t.M);
  const int32_t depth = Y3dp_UndoStack.Position;
  ASSERT_EQ(Y3dMesh_DeleteComponents(t.M, nullptr, 0, 1, nullptr, "Delete Components", nullptr), 0);
  EXPECT_EQ(t.B->Polygons_Count, 0);
  ASSERT_EQ(Y3dp_UndoStack.Position, depth + 1);
  EXPECT_STREQ(Y3dp_UndoStack.Items[depth]->Label, "Delete Components");
  const MeshState after = StateOf(t.M);
  YUndoStack_Undo(&Y3dp_UndoStack);
  EXPECT_TRUE(StateOf(t.M) == before);
  YUndoStack_Redo(&Y3dp_UndoStack);
  EXPECT_TRUE(StateOf(t.M) == after);
  YUndoStack_Undo(&Y3dp_UndoStack);

  TestMesh empty;
  EXPECT_EQ(Y3dMesh_DeleteComponents(empty.M, nullptr, 0, 1, nullptr, "x", nullptr),
            YRES_NOTHING_TO_DO);
  EXPECT_EQ(Y3dMesh_DeleteComponents(nullptr, nullptr, 0, 1, nullptr, "x", nullptr),
            YRES_NOTHING_TO_DO);
  EXPECT_EQ(Y3dp_UndoStack.Position, depth);
}

TEST_F(MeshEdit, RemovingUnusedVerticesCountsThem)
{
  TestMesh t;
  t.Points(6);
  t.Group({{0, 2, 3}});
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
  Y3dEdge *extra = Y3dMesh_EdgesAdd(t.M, 1, 1);
  *extra = {3, 5, Y3DEDGE_VISIBLE, 0};
  YOps list;
  YOps_Init(&list);
  const MeshState before = StateOf(t.M);
  EXPECT_EQ(Y3d_MeshRemoveUnusedVertices(&list, t.M), 2); // 1 and 4
  ASSERT_EQ(list.Operators_Count, 1);
  EXPECT_EQ(t.V.NumOfVertices, 4);
  EXPECT_EQ(Nodes(t.M->PolyGroups[0], 0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(mesh_test::TestMesh::EdgesOf(t.M).back(), (std::pair<int32_t, int32_t>{2, 3}));
  for (int64_t i = 0; i < t.V.NumOfVertices; i++)
    EXPECT_NE(t.Flags(i) & 0x100, 0);
  YOps_Run(&list, YOP_UNDO);
  // The undo gives back the vertices as they were, with the mark of the
  // used ones.
  for (int64_t i : {0, 2, 3, 5})
    t.Flags(i) &= (uint16_t)~0x100;
  EXPECT_TRUE(StateOf(t.M) == before);
  EXPECT_EQ(Y3d_MeshRemoveUnusedVertices(&list, t.M), 2);
  EXPECT_EQ(Y3d_MeshRemoveUnusedVertices(&list, t.M), 0);
  EXPECT_EQ(Y3d_MeshRemoveUnusedVertices(&list, nullptr), 0);
  YOps_FreeContents(&list);
}

TEST_F(MeshEdit, EditMeshInsertsNewEdgesAndVertices)
{
  TestMesh t;
  Y3dPolyGroup *g = QuadWithEdges(t, 4);
  ASSERT_EQ(t.M->NumOfEdges, 4);
  const std::vector<int64_t> groupEdges = List(g->EdgeIndices, g->EdgeIndices_Count);
  ASSERT_EQ(groupEdges.size(), 4u);
  auto *op = EditOp(t.M);
  // A new vertex 4 on edge 0-1, put into the quad after node 0, with the
  // edges 0-4 at position 1 and 1-4 at the end.
  op->NewVertices = calloc(1, (size_t)t.V.VertexSize);
  const float at[3] = {0.5f, 0, 0};
  memcpy(op->NewVertices, at, sizeof at);
  op->NewVertexIndices = (int64_t *)malloc(sizeof(int64_t));
  op->NewVertexIndices[0] = 4;
  op->NewVertices_Count = 1;
  op->NewEdges = (Y3dEdge *)calloc(2, sizeof(Y3dEdge));
  op->NewEdges[0] = {0, 4, 2, 0};
  op->NewEdges[1] = {1, 4, 2, 0};
  op->NewEdgePositions = (int64_t *)malloc(2 * sizeof(int64_t));
  op->NewEdgePositions[0] = 1;
  op->NewEdgePositions[1] = 5;
  op->NewEdges_Count = 2;
  Y3dOpPolyGroup *e = Y3d_EditMeshAddOpPolyGroup(&op->Operator, g, 0, Y3DOPPOLYGROUP_EDIT);
  EXPECT_EQ(Y3d_EditMeshAddOpPolyGroup(&op->Operator, g, 7, Y3DOPPOLYGROUP_DELETE), e);
  EXPECT_EQ(e->Index, 0);
  EXPECT_EQ(e->Kind, Y3DOPPOLYGROUP_EDIT);
  Y3dOpPolygon *edit = (Y3dOpPolygon *)calloc(1, sizeof(Y3dOpPolygon));
  edit->Index = 0;
  edit->Positions = (int64_t *)malloc(2 * sizeof(int64_t));
  edit->Positions[0] = 1;
  edit->Positions_Count = 1;
  edit->NodeData = calloc(1, (size_t)g->Base.VertexNodeSize);
  *(int32_t *)edit->NodeData = 4;
  edit->NumOfExteriorVertices = 4;
  e->Polygons = edit;
  e->Polygons_Count = 1;

  Applied run(t.M, &op->Operator);
  EXPECT_EQ(t.V.NumOfVertices, 5);
  EXPECT_EQ(Nodes(g, 0), (std::vector<int32_t>{0, 4, 1, 2, 3}));
  EXPECT_EQ(g->Polygons[0].NumOfExteriorVertices, 5);
  ASSERT_EQ(t.M->NumOfEdges, 6);
  EXPECT_EQ(t.M->Edges[1].End, 4);
  EXPECT_EQ(t.M->Edges[5].Start, 1);
  // The group's edge indices at or behind position 1 moved up by one.
  std::vector<int64_t> moved;
  for (int64_t i : groupEdges)
    moved.push_back(i >= 1 ? i + 1 : i);
  EXPECT_EQ(List(g->EdgeIndices, g->EdgeIndices_Count), moved);
}

// Several new edges go in one after the other, each at its position in the
// list the earlier ones left (past the end: at the end); the poly group's
// edge list follows the edges it names.
TEST_F(MeshEdit, NewEdgesGoInAtTheirPositionsInTurn)
{
  const std::vector<int64_t> cases[] = {{0, 2, 1}, {5, 0, 3}, {-1, 4, 4}, {4, 5, 6}, {1, 1, 1}};
  for (const auto &positions : cases) {
    SCOPED_TRACE(::testing::PrintToString(positions));
    TestMesh t;
    Y3dPolyGroup *g = QuadWithEdges(t, 6);
    ASSERT_EQ(t.M->NumOfEdges, 4);
    // The list as inserting one by one makes it: old edges by index,
    // new ones as -1 - i.
    std::vector<int64_t> expected = {0, 1, 2, 3};
    for (size_t i = 0; i < positions.size(); i++) {
      int64_t at = positions[i];
      if (at < 0 || at > (int64_t)expected.size())
        at = (int64_t)expected.size();
      expected.insert(expected.begin() + at, -1 - (int64_t)i);
    }
    const std::vector<std::pair<int32_t, int32_t>> oldEdges = mesh_test::TestMesh::EdgesOf(t.M);
    const std::vector<int64_t> groupEdges = List(g->EdgeIndices, g->EdgeIndices_Count);

    auto *op = EditOp(t.M);
    op->NewEdges_Count = (int64_t)positions.size();
    op->NewEdges = (Y3dEdge *)calloc(positions.size(), sizeof(Y3dEdge));
    op->NewEdgePositions = (int64_t *)malloc(positions.size() * sizeof(int64_t));
    for (size_t i = 0; i < positions.size(); i++) {
      op->NewEdges[i] = {4, (int32_t)(5 - i % 2), Y3DEDGE_VISIBLE, (float)i};
      op->NewEdgePositions[i] = positions[i];
    }
    Applied run(t.M, &op->Operator);
    ASSERT_EQ(t.M->NumOfEdges, (int64_t)expected.size());
    std::vector<int64_t> moved(4);
    for (size_t j = 0; j < expected.size(); j++) {
      const Y3dEdge &e = t.M->Edges[j];
      if (expected[j] >= 0) {
        moved[(size_t)expected[j]] = (int64_t)j;
        EXPECT_EQ(std::make_pair(e.Start, e.End), oldEdges[(size_t)expected[j]]) << j;
      } else {
        EXPECT_EQ(e.Hardness, (float)(-1 - expected[j])) << j;
      }
    }
    std::vector<int64_t> renumbered;
    for (int64_t i : groupEdges)
      renumbered.push_back(moved[(size_t)i]);
    EXPECT_EQ(List(g->EdgeIndices, g->EdgeIndices_Count), renumbered);
  }
}

// Records that would leave the mesh naming vertices it doesn't have are
// refused whole: the apply changes nothing and reports no change.
TEST_F(MeshEdit, RecordsNamingMissingVerticesAreRefused)
{
  const struct {
    const char *name;
    std::vector<int64_t> gone; // a vertex deletion without the affected polygons
    Y3dEdge newEdge;           // else an edit-mesh record with this new edge
    int64_t newVertexIndex;    // and one new vertex recorded at this index
  } cases[] = {
      {"polygon left on a deleted vertex", {1}, {}, 0},
      {"new edge past the vertices", {}, {0, 9, Y3DEDGE_VISIBLE, 0}, 4},
      {"new vertex recorded elsewhere", {}, {0, 4, Y3DEDGE_VISIBLE, 0}, 7},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TestMesh t;
    t.Points(4);
    t.Group({{0, 1, 2, 3}});
    Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
    YOperator *op;
    if (!c.gone.empty()) {
      op = &DeleteOp(t.M, c.gone)->Operator;
    } else {
      auto *em = EditOp(t.M);
      em->NewVertices = calloc(1, (size_t)t.V.VertexSize);
      em->NewVertexIndices = (int64_t *)malloc(sizeof(int64_t));
      em->NewVertexIndices[0] = c.newVertexIndex;
      em->NewVertices_Count = 1;
      em->NewEdges = (Y3dEdge *)malloc(sizeof(Y3dEdge));
      em->NewEdges[0] = c.newEdge;
      em->NewEdges_Count = 1;
      op = &em->Operator;
    }
    YOps list;
    YOps_Init(&list);
    _YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                     &list.Operators_CountAllocated, 1, &op->Object);
    const MeshState before = StateOf(t.M);
    EXPECT_EQ(YOps_Run(&list, YOP_REDO), 0u);
    EXPECT_TRUE(StateOf(t.M) == before);
    EXPECT_EQ(YOps_Run(&list, YOP_UNDO), 0u);
    EXPECT_TRUE(StateOf(t.M) == before);
    YOps_FreeContents(&list);
  }
}

TEST_F(MeshEdit, AddedPolyGroupGoesInAtItsIndex)
{
  TestMesh t;
  t.Points(4);
  Y3dPolyGroup *kept = t.Group({{0, 1, 2}});
  Y3dPolyGroup *added = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
  auto *op = EditOp(t.M);
  ASSERT_NE(Y3d_EditMeshAddOpPolyGroup(&op->Operator, added, 0, Y3DOPPOLYGROUP_ADD), nullptr);
  Applied run(t.M, &op->Operator);
  ASSERT_EQ(t.M->PolyGroups_Count, 2);
  EXPECT_EQ(t.M->PolyGroups[0], added);
  EXPECT_EQ(t.M->PolyGroups[1], kept);
  EXPECT_EQ(added->Mesh, &t.V);
}

TEST_F(MeshEdit, PolygonsAddDelAppliesTheOperation)
{
  TestMesh t;
  t.Points(5);
  Y3dPolyGroup *g = t.Group({{0, 1, 2}, {1, 3, 2}});
  auto *op = (Y3dOperatorEditMesh *)YOperator_New(Y3dOperatorEditMesh_class);
  YOps list;
  YOps_Init(&list);
  _YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                   &list.Operators_CountAllocated, 1, &op->Operator.Object);
  op->Mesh = t.M;
  t.M->VertexGeometry.Geometry.Object.Header.RefCnt++;
  auto *gone = (int64_t *)malloc(sizeof(int64_t));
  gone[0] = 0;
  Y3dPolygon *added = Y3dPolygons_New(1);
  Y3dPolygon_InitAsTriangle(added, g->Base.VertexNodeSize, 2, 3, 4);
  const MeshState before = StateOf(t.M);
  EXPECT_NE(Y3d_MeshPolyGroupPolygonsAddDel(&list, &op->Operator, t.M, g, gone, 1, added, 1), 0u);
  ASSERT_EQ(g->Polygons_Count, 2);
  EXPECT_EQ(Nodes(g, 0), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(Nodes(g, 1), (std::vector<int32_t>{2, 3, 4}));
  ASSERT_EQ(op->PolyGroups_Count, 1);
  EXPECT_EQ(op->PolyGroups[0].Index, -1);
  YOps_Run(&list, YOP_UNDO);
  EXPECT_TRUE(StateOf(t.M) == before);
  YOps_FreeContents(&list);

  // Without a mesh the operation is released.
  auto *lone = YOperator_New(Y3dOperatorEditMesh_class);
  EXPECT_EQ(Y3d_MeshPolyGroupPolygonsAddDel(nullptr, lone, nullptr, g, nullptr, 0, nullptr, 0), 0u);
  EXPECT_EQ(Y3d_MeshPolyGroupPolygonsAddDel(nullptr, nullptr, nullptr, g, nullptr, 0, nullptr, 0),
            0u);
}

TEST_F(MeshEdit, EditObjectsEntries)
{
  TestMesh t;
  auto *op = YOperator_New(Y3dOperatorEditObjects_class);
  YObject *mesh = &t.M->VertexGeometry.Geometry.Object.Header;
  const int32_t refs = mesh->RefCnt;
  Y3dOpObject *entry = Y3dEditObjects_AddOpObject(op, mesh);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Object, mesh);
  EXPECT_EQ(mesh->RefCnt, refs + 1);
  EXPECT_EQ(Y3dEditObjects_AddOpObject(op, mesh), entry);
  EXPECT_EQ(((Y3dOperatorEditObjects *)op)->Objects_Count, 1);
  EXPECT_EQ(Y3dEditObjects_AddOpObject(nullptr, mesh), nullptr);
  Y3dOpSubObject sub;
  memset(&sub, 0xff, sizeof sub);
  Y3dEditObjects_OpSubObjectInit(&sub, 7, mesh);
  EXPECT_EQ(sub.Value, 7);
  EXPECT_EQ(sub.Object, mesh);
  EXPECT_EQ(mesh->RefCnt, refs + 2);
  _Y_Delete(sub.Object);
  Y3dEditObjects_OpSubObjectInit(&sub, 1, nullptr);
  EXPECT_EQ(sub.Object, nullptr);
  Y3dEditObjects_OpSubObjectInit(nullptr, 1, mesh);
  _Y_Delete(&op->Object);
  EXPECT_EQ(mesh->RefCnt, refs);
}

} // namespace mesh_edit_test
