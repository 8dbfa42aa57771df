// Separating poly groups into a new mesh: positions in the order before the
// scan also while moving, shared edges copied once, compact vertex and edge
// arrays in both meshes, the new mesh's name and layout, and the copy that
// deletes from the old mesh undone and redone through the undo stack.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MeshStateTest.h"
#include "scene/MeshTest.h"
#include "scene/SceneTest.h"
#include "y3d/Change.h"
#include "y3d/Scene.h"
#include "yapp/MeshEdit.h"
#include "yapp/SeparatePolyGroups.h"
#include "yapp/Shell.h"

namespace separate_poly_groups_test {

using namespace apptest;
using scene_test::Release;

// Five unit squares along x in three poly groups ("left": squares 0 and 1,
// "mid": 2 and 3, "right": 4), their edges in the groups' edge lists, a
// loose edge from vertex 1 to 11 and an unused vertex 12; the mesh "obj"
// is shown by a model of the current scene, beside a mesh already named
// "obj/left".
class SeparatePolyGroupsTest : public ::testing::Test {
protected:
  // The scene reaches Mesh and both models shown in it, while Target stays outside and is released
  // by itself. The three poly group pointers stay valid when a group moves, but the group then
  // belongs to the new mesh.
  Y3dScene *Scene = nullptr;
  Y3dModel *Model = nullptr, *Other = nullptr, *Target = nullptr;
  Y3dMesh *Mesh = nullptr;
  Y3dPolyGroup *Left = nullptr, *Mid = nullptr, *Right = nullptr;
  // Set only when this fixture registered the mesh edit operators, so TearDown does not take them
  // away from whoever registered them earlier.
  bool Registered = false;

  void SetUp() override
  {
    Scene = Y3dScene_New("Scene");
    Y3d_Scene = Scene;
    // Each test starts with an empty undo stack, which the checks on NumOfItems rely on.
    YUndoStack_Init(&Y3dp_UndoStack, 20);
    if (!Y3dOperatorEditMesh_class) {
      ASSERT_EQ(Y3dp_MeshEditInit(), 0);
      Registered = true;
    }
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    YObject_SetName(&Mesh->VertexGeometry.Geometry.Object.Header, strdup("obj"), 0);
    // The geometry must be complete before the mesh is shown and refreshed, since the states
    // compared later start from the refreshed mesh.
    Build();
    Model = Show(&Mesh->VertexGeometry.Geometry.Object);
    // Normals and display data as the refresh after a separation leaves them.
    scene_test::Printed([&] {
      Y3dObject_UpdateForDisplay(&Mesh->VertexGeometry.Geometry.Object, 0x47c7ffff, 15, Scene);
    });
    // This mesh stays empty; only its name matters. It occupies "obj/left", so separating "left"
    // first has to find another name.
    Y3dMesh *other = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    YObject_SetName(&other->VertexGeometry.Geometry.Object.Header, strdup("obj/left"), 0);
    Other = Show(&other->VertexGeometry.Geometry.Object);
    Target = scene_test::NewModel("target");
  }
  void TearDown() override
  {
    // The undo step changes Mesh when undone or redone, so the stack is emptied while the scene
    // still holds that mesh.
    YUndoStack_Free(&Y3dp_UndoStack);
    Release(Target);
    Y3dScene_Free(Scene);
    // The current scene was just freed; clearing the pointer keeps later tests from reaching it.
    Y3d_Scene = nullptr;
    if (Registered)
      Y3dp_MeshEditExit();
  }
  Y3dModel *Show(Y3dObject *object)
  {
    Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    Y3dModel_AppendObject(model, object);
    Y3dScene_NodeHrcAdd(Scene, &model->Node, 0);
    return model;
  }
  Y3dPolyGroup *Group(const char *name, std::vector<int> squares)
  {
    Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(Mesh);
    YObject_SetName(&g->Base.Header, strdup(name), 0);
    // Square k goes around the corners 2k, 2k+2, 2k+3 and 2k+1. Square 1 is 2, 4, 5, 3, so it
    // shares the side between 2 and 3 with square 0.
    for (int k : squares)
      poly_test::SetPolygon(Y3dPolyGroup_AddPolygon(g), g->Base.VertexNodeSize,
                            {2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1});
    return g;
  }
  void Build()
  {
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, 13);
    // Clears the whole records, not just the positions: the tests compare vertices byte for byte,
    // so no attribute may hold leftover memory.
    memset(v, 0, 13 * (size_t)Mesh->VertexGeometry.VertexSize);
    for (int i = 0; i < 13; i++) {
      // Vertex i lies at x = i / 2 and y = i % 2, so vertex 7 is at (3, 1, 0). Vertex 12 is lifted
      // to z = 5. Every position is unique, which lets a vertex be recognised after it was
      // renumbered.
      const float p[3] = {(float)(i / 2), (float)(i % 2), i == 12 ? 5.0f : 0.0f};
      memcpy(v + i * Mesh->VertexGeometry.VertexSize, p, sizeof p);
    }
    Left = Group("left", {0, 1});
    Mid = Group("mid", {2, 3});
    Right = Group("right", {4});
    std::vector<std::pair<int32_t, int32_t>> edges;
    // Fills one edge list for the whole mesh and, per group, the indices into it. The five squares
    // have 5 * 4 - 4 = 16 distinct sides, as each neighbouring pair shares one.
    for (Y3dPolyGroup *g : {Left, Mid, Right}) {
      std::vector<int64_t> list;
      for (int64_t j = 0; j < g->Polygons_Count; j++)
        for (int c = 0; c < 4; c++) {
          int32_t a, b;
          // A vertex node begins with its 4-byte vertex index, and nodes lie VertexNodeSize bytes
          // apart, so they cannot be indexed as a plain int array.
          memcpy(&a, (char *)g->Polygons[j].VertexNodes + c * g->Base.VertexNodeSize, 4);
          memcpy(&b, (char *)g->Polygons[j].VertexNodes + ((c + 1) % 4) * g->Base.VertexNodeSize, 4);
          // The smaller index goes first because neighbours walk a shared side in opposite
          // directions: square 0 goes from 2 to 3 and square 1 from 3 to 2, and both must find the
          // same edge.
          const std::pair<int32_t, int32_t> e = {std::min(a, b), std::max(a, b)};
          auto at = std::find(edges.begin(), edges.end(), e);
          if (at == edges.end())
            at = edges.insert(edges.end(), e);
          const int64_t index = at - edges.begin();
          // Within a group a side is listed once, so two adjacent squares give 7 indices, not 8. A
          // side between two groups, such as 4 to 5, stands in both groups' lists.
          if (std::find(list.begin(), list.end(), index) == list.end())
            list.push_back(index);
        }
      g->EdgeIndices = (int64_t *)malloc(list.size() * sizeof(int64_t));
      memcpy(g->EdgeIndices, list.data(), list.size() * sizeof(int64_t));
      g->EdgeIndices_Count = (int64_t)list.size();
    }
    // Added after the groups' lists are built, so the loose edge belongs to no poly group.
    edges.push_back({1, 11});
    // All edges are added in one go and in the order of the vector, which makes the indices stored
    // in the groups above valid.
    Y3dEdge *e = Y3dMesh_EdgesAdd(Mesh, (int64_t)edges.size(), 1);
    for (size_t i = 0; i < edges.size(); i++)
      e[i].Start = edges[i].first, e[i].End = edges[i].second;
  }
  Y3dMesh *Fresh() const
  {
    // Answers null unless the target holds exactly one object, so the tests assert on it before
    // they look inside.
    return Target->Objects_Count == 1 ? (Y3dMesh *)Target->Objects[0] : nullptr;
  }
  // The vertex records of the mesh, each found by its position in the
  // original vertices, equal the original records whole.
  void ExpectWholeVertices(const Y3dMesh *mesh, const std::vector<std::vector<char>> &original)
  {
    // Only membership is checked, not order, because compacting may give the vertices new indices.
    for (int64_t i = 0; i < mesh->VertexGeometry.NumOfVertices; i++) {
      const std::vector<char> vertex = apptest::VertexOf(mesh->VertexGeometry, i);
      EXPECT_NE(std::find(original.begin(), original.end(), vertex), original.end())
          << "vertex " << i;
    }
  }
};

TEST_F(SeparatePolyGroupsTest, MovingTakesPositionsOfTheOrderBeforeTheScan)
{
  // Shapes and vertices are taken first, because the call moves the groups and renumbers what they
  // refer to.
  const GroupShape left = ShapeOf(Mesh, Left), mid = ShapeOf(Mesh, Mid),
                   right = ShapeOf(Mesh, Right);
  const std::vector<std::vector<char>> vertices = StateOf(Mesh).Vertices;
  // Once "left" is taken, "right" would stand at position 1. Reading 2 against the shrinking list
  // would miss it.
  const int64_t positions[] = {0, 2};
  EXPECT_EQ(Y3dMesh_SeparatePolyGroups(Mesh, positions, 2, Target, 0x1, 0, 0, nullptr), 2);

  Y3dMesh *fresh = Fresh();
  ASSERT_NE(fresh, nullptr);
  const std::string name = fresh->VertexGeometry.Geometry.Object.Header.Name;
  EXPECT_NE(name, "obj/left") << "made unique in the scene";
  // The name is built from the mesh and the first taken group; whatever makes it unique has to
  // follow that prefix.
  EXPECT_EQ(name.rfind("obj/left", 0), 0u) << name;
  ASSERT_EQ(fresh->PolyGroups_Count, 2);
  EXPECT_EQ(fresh->PolyGroups[0], Left) << "the poly groups themselves move";
  EXPECT_EQ(fresh->PolyGroups[1], Right) << "position 2 counts in the order before the scan";
  EXPECT_EQ(ShapeOf(fresh, Left), left);
  EXPECT_EQ(ShapeOf(fresh, Right), right);
  // Compact: squares 0, 1 and 4 use ten vertices and eleven edges.
  EXPECT_EQ(fresh->VertexGeometry.NumOfVertices, 10);
  // "left" has 7 edges with its inner side counted once and "right" has 4. The vertices are 0 to 5
  // and 8 to 11.
  EXPECT_EQ(fresh->NumOfEdges, 11);
  ExpectWholeVertices(fresh, vertices);

  // The old mesh keeps what "mid" and the loose edge use: their vertices
  // (1, 4 to 9 and 11) and edges, the shared sides among them.
  ASSERT_EQ(Mesh->PolyGroups_Count, 1);
  EXPECT_EQ(Mesh->PolyGroups[0], Mid);
  EXPECT_EQ(ShapeOf(Mesh, Mid), mid);
  // "mid" uses the six vertices 4 to 9, and the loose edge keeps 1 and 11. Vertex 12, used by
  // nothing, goes as well.
  EXPECT_EQ(Mesh->VertexGeometry.NumOfVertices, 8);
  std::set<Segment> kept = mid.Edges;
  // The loose edge from vertex 1 to 11, written as positions since the indices have changed.
  kept.insert(Segment{{0, 1, 0}, {5, 1, 0}});
  EXPECT_EQ(SegmentsOf(Mesh), kept) << "edges only the moved groups used are gone";
  ExpectWholeVertices(Mesh, vertices);
}

TEST_F(SeparatePolyGroupsTest, CopyingThenDeletingUndoesAndRedoesByteForByte)
{
  Left->Selected = Mid->Selected = 1;
  Mesh->VertexGeometry.Geometry.Object.Selection = 2;
  // Taken after the selection is set, so the undone mesh is compared with the state the call
  // actually started from.
  const MeshState before = StateOf(Mesh);
  const GroupShape left = ShapeOf(Mesh, Left), mid = ShapeOf(Mesh, Mid);
  // Null positions mean that the selected poly groups are taken. The 0 after the flags lets them
  // be deleted from the old mesh; the next test passes 1 there and the old mesh stays whole.
  EXPECT_EQ(Y3dMesh_SeparatePolyGroups(Mesh, nullptr, 0, Target, 0x11, 0, 1, nullptr), 2);

  Y3dMesh *fresh = Fresh();
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(fresh->PolyGroups_Count, 2);
  EXPECT_NE(fresh->PolyGroups[0], Left) << "copies";
  EXPECT_STREQ(fresh->PolyGroups[0]->Base.Header.Name, "left");
  EXPECT_EQ(ShapeOf(fresh, fresh->PolyGroups[0]), left);
  EXPECT_EQ(ShapeOf(fresh, fresh->PolyGroups[1]), mid);
  // Each of the two groups has 7 edges and they share the side from vertex 4 to 5: 7 + 7 - 1 = 13.
  // Their squares use the vertices 0 to 9.
  EXPECT_EQ(fresh->NumOfEdges, 13) << "the side the two groups share copied once";
  EXPECT_EQ(fresh->VertexGeometry.NumOfVertices, 10);

  // The taken groups went from the old mesh as one undo step.
  ASSERT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  EXPECT_STREQ(Y3dp_UndoStack.Items[0]->Label, "Separate selected PolyGroups");
  ASSERT_EQ(Mesh->PolyGroups_Count, 1);
  EXPECT_EQ(Mesh->PolyGroups[0], Right);
  // Kept before undoing, as the redo has to arrive at exactly this state again.
  const MeshState after = StateOf(Mesh);
  ASSERT_NE(YUndoStack_Undo(&Y3dp_UndoStack), nullptr);
  EXPECT_TRUE(StateOf(Mesh) == before);
  ASSERT_NE(YUndoStack_Redo(&Y3dp_UndoStack), nullptr);
  EXPECT_TRUE(StateOf(Mesh) == after);
}

TEST_F(SeparatePolyGroupsTest, KeepingCopiesLeavesTheOldMeshAlone)
{
  const MeshState before = StateOf(Mesh);
  const int64_t positions[] = {1};
  EXPECT_EQ(Y3dMesh_SeparatePolyGroups(Mesh, positions, 1, Target, 0x11, 1, 1, nullptr), 1);
  ASSERT_NE(Fresh(), nullptr);
  // No other object is called "obj/mid", so the name comes out without any addition.
  EXPECT_STREQ(Fresh()->VertexGeometry.Geometry.Object.Header.Name, "obj/mid");
  EXPECT_TRUE(StateOf(Mesh) == before);
  // The old mesh did not change, so there is no step to undo, although the call is otherwise made
  // as in the test above.
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 0);
}

TEST_F(SeparatePolyGroupsTest, NothingTakenChangesNothing)
{
  const MeshState before = StateOf(Mesh);
  // The mesh has three poly groups, so position 7 matches none of them.
  const int64_t none[] = {7};
  EXPECT_EQ(Y3dMesh_SeparatePolyGroups(Mesh, none, 1, Target, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(Y3dMesh_SeparatePolyGroups(Mesh, nullptr, 0, Target, 0, 0, 0, nullptr), 0)
      << "no selected poly group";
  EXPECT_EQ(Y3dMesh_SeparatePolyGroups(nullptr, nullptr, 0, Target, 0, 0, 0, nullptr), 0);
  EXPECT_TRUE(StateOf(Mesh) == before);
  EXPECT_EQ(Target->Objects_Count, 0);

  // A mesh with one poly group.
  Y3dMesh_PolyGroupDel(Mesh, Mid);
  Y3dMesh_PolyGroupDel(Mesh, Right);
  // Position 0 is valid here, but it names the mesh's only poly group: nothing is taken and the
  // mesh keeps it.
  const int64_t first[] = {0};
  EXPECT_EQ(Y3dMesh_SeparatePolyGroups(Mesh, first, 1, Target, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(Mesh->PolyGroups_Count, 1);
}

TEST_F(SeparatePolyGroupsTest, EmptyPolyGroupsMovedStillReachTheModel)
{
  // The new group goes behind the existing three, at position 3, and has no polygons. The
  // resulting mesh therefore has a poly group but no vertices.
  Y3dPolyGroup *empty = Y3dMesh_PolyGroupAdd(Mesh);
  const int64_t last[] = {3};
  EXPECT_EQ(Y3dMesh_SeparatePolyGroups(Mesh, last, 1, Target, 0, 0, 0, nullptr), 1);
  ASSERT_NE(Fresh(), nullptr) << "the moved poly group is not lost";
  ASSERT_EQ(Fresh()->PolyGroups_Count, 1);
  EXPECT_EQ(Fresh()->PolyGroups[0], empty);
  EXPECT_EQ(Fresh()->VertexGeometry.NumOfVertices, 0);
  EXPECT_EQ(Mesh->PolyGroups_Count, 3);
}

TEST_F(SeparatePolyGroupsTest, TheNewMeshTakesTheVertexLayoutWhole)
{
  YResource *added = nullptr;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&Mesh->VertexGeometry, nullptr, "D",
                                                 YRESTYPE_FLOAT64, 1, &added),
            0);
  // Read after the attribute was added, because that enlarges the vertex record and moves the
  // stride used below.
  const int32_t size = Mesh->VertexGeometry.VertexSize;
  ASSERT_GT(size, 16);
  for (int64_t i = 0; i < Mesh->VertexGeometry.NumOfVertices; i++) {
    // Each vertex gets a different value, so an attribute that was dropped or taken from another
    // vertex shows in the comparison of whole records.
    const double d = 0.5 + (double)i;
    memcpy((char *)Mesh->VertexGeometry.Vertices + i * size + added->Offset, &d, sizeof d);
  }
  // The snapshot must follow the loop above, or the expected records would lack the values just
  // written.
  const std::vector<std::vector<char>> vertices = StateOf(Mesh).Vertices;
  const int64_t positions[] = {2};
  // The output is captured so that the check below can fail on a printed "IMPLEMENT ME", even if
  // the call itself answers 1.
  const std::string printed = scene_test::Printed([&] {
    EXPECT_EQ(Y3dMesh_SeparatePolyGroups(Mesh, positions, 1, Target, 0, 1, 0, nullptr), 1);
  });
  EXPECT_EQ(printed.find("IMPLEMENT ME"), std::string::npos) << printed;
  ASSERT_NE(Fresh(), nullptr);
  EXPECT_EQ(Fresh()->VertexGeometry.VertexSize, size);
  EXPECT_EQ(Fresh()->VertexGeometry.NumOfVertexAttributes,
            Mesh->VertexGeometry.NumOfVertexAttributes);
  // Position 2 is "right", a single square, so four vertices suffice.
  EXPECT_EQ(Fresh()->VertexGeometry.NumOfVertices, 4);
  ExpectWholeVertices(Fresh(), vertices);
}

} // namespace separate_poly_groups_test
