// Selection of nodes, branches and objects, and edge loops on a cylinder's
// side and an open strip.
#include "MeshTest.h"

#include <math.h>

namespace selection_test {

using namespace scene_test;

// Two hierarchies in one scene: Root with Child, which shows light A, and Other, which shows light
// B. The tests set or read the selection fields of these directly and count in Calls how often the
// scene announced a change.
class Selection : public ::testing::Test {
protected:
  Y3dScene *Scene = Y3dScene_New("S");
  Y3dModel *Root = NewModel("Root"), *Child = NewModel("Child"), *Other = NewModel("Other");
  Y3dObject *A = NewObject(&Y3dLight_class), *B = NewObject(&Y3dLight_class);
  int Calls = 0;

  void SetUp() override
  {
    Y3dNode_AddChild(&Root->Node, &Child->Node);
    Y3dModel_AppendObject(Child, A);
    Y3dModel_AppendObject(Other, B);
    Y3dNodeHrc_UpdateConnections(&Root->Node);
    Y3dNodeHrc_UpdateConnections(&Other->Node);
    Y3dScene_NodeHrcAdd(Scene, &Root->Node, 0);
    Y3dScene_NodeHrcAdd(Scene, &Other->Node, 0);
    // The object calls are given no model, yet they mark the nodes of the models that show the
    // object. Tests that append a further object and then check its model's node repeat this
    // update first.
    Y3dScene_ObjectsUpdateModelList(Scene);
    // Registered for every reason, with the address of Calls as its data. The lambda accepts
    // reason 22 alone, so any other announcement during a test makes it fail.
    Y3dScene_CallbackAdd(
        Scene, 0xFFFFFFFF,
        [](void *, void *data, Y3dCallbackReason *reason) {
          EXPECT_EQ(reason->Reason, 22);
          ++*(int *)data;
        },
        &Calls);
  }
  void TearDown() override
  {
    // Comes before the scene is freed, so that nothing announced on the way out reaches the
    // lambda, which would fail on a reason other than 22.
    Y3dScene_RemoveAllCallbacks(Scene);
    Y3dScene_Free(Scene);
    for (void *o : {(void *)A, (void *)B, (void *)Child, (void *)Root, (void *)Other})
      Release(o);
  }
};

TEST_F(Selection, ObjectsAndNodes)
{
  EXPECT_EQ(Y3dSel_ObjectSelect(Scene, A, 0, 1), 1);
  EXPECT_EQ(A->Selection, 1);
  EXPECT_EQ(Child->Node.Selection, 1);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Y3dSel_ObjectSelect(Scene, A, 0, 1), 1); // already selected: no callback
  EXPECT_EQ(Calls, 1);
  // The third argument makes the selection exclusive. On an object that is already selected the
  // exclusive call gives 0, where the plain one above gave 1, so the result does not tell whether
  // the object is selected.
  EXPECT_EQ(Y3dSel_ObjectSelect(Scene, A, 1, 1), 0);

  // Exclusive on an object already selected still unselects the others.
  B->Selection = 1;
  // Other's node still holds 0 here, so B has to be cleared without a hint from the node of its
  // model.
  EXPECT_EQ(Y3dSel_ObjectSelect(Scene, A, 1, 0), 0);
  EXPECT_EQ(B->Selection, 0);
  EXPECT_EQ(A->Selection, 1);

  EXPECT_EQ(Y3dSel_ObjectSelect(Scene, B, 1, 0), 1); // exclusive: A unselected
  EXPECT_EQ(A->Selection, 0);
  EXPECT_EQ(Child->Node.Selection, 0);
  // Toggling a selected object off gives 0, and as it was the last one selected in Other, the node
  // falls back to 0 as well.
  EXPECT_EQ(Y3dSel_ObjectToggleSelection(Scene, B, 0, 0), 0);
  EXPECT_EQ(B->Selection, 0);
  EXPECT_EQ(Other->Node.Selection, 0);

  EXPECT_EQ(Y3dSel_NodeSelectBranch(Scene, &Root->Node, 0, 0), &Root->Node);
  // The node a branch is selected from gets 8 and the nodes below it get 4; a node selected by
  // itself gets 2, as Other does further down.
  EXPECT_EQ(Root->Node.Selection, 8);
  EXPECT_EQ(Child->Node.Selection, 4);
  EXPECT_EQ(Y3dSel_NodeBranchToggleSelection(Scene, &Root->Node, 0, 0), nullptr);
  EXPECT_EQ(Root->Node.Selection, 0);
  EXPECT_EQ(Child->Node.Selection, 0);

  // Starts at the child but selects from the top of its tree, so the root is what comes back and
  // what carries the 8.
  EXPECT_EQ(Y3dSel_NodeSelectTree(Scene, &Child->Node, 1, 0), &Root->Node);
  EXPECT_EQ(Root->Node.Selection, 8);
  EXPECT_EQ(Y3dSel_NodeSelect(Scene, &Other->Node, 1, 0), &Other->Node);
  EXPECT_EQ(Other->Node.Selection, 2);
  EXPECT_EQ(Root->Node.Selection, 0);
  EXPECT_EQ(Y3dSel_NodeToggleSelection(Scene, &Other->Node, 0, 0), nullptr);
  EXPECT_EQ(Other->Node.Selection, 0);

  B->Selection = 1;
  Other->Node.Selection = 1;
  // Returns what kind of selection was cleared, as a bit: 2 here, while the animation test below
  // gets 0x20000000 for an animation.
  EXPECT_EQ(Y3dScene_UnselectAll(Scene, 0x81, 0), 2u); // no current stack: still SELECTION
  EXPECT_EQ(Other->Node.Selection, 0);
  EXPECT_EQ(B->Selection, 1); // the mask 0x81 does not reach objects' own selection
  EXPECT_EQ(Y3dSel_NodeUnselectTree(Scene, &Root->Node), -71);
}

TEST_F(Selection, SelectionListAndSplineSegments)
{
  // Allocated on the heap because the list call frees the array itself, then nulls the pointer and
  // zeroes the count.
  Y3dSelectionEntry *list = (Y3dSelectionEntry *)malloc(sizeof *list);
  A->Header.RefCnt++;
  list[0] = {&A->Header, 1};
  int64_t count = 1;
  Y3dSelectionList_Free(&list, &count);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
  // The test and Child hold one reference each and the list entry held a third: 3 before the call,
  // 2 after it.
  EXPECT_EQ(A->Header.RefCnt, 2);

  Y3dSpline *spline = (Y3dSpline *)NewObject(&Y3dSpline_class);
  // Zeroed memory, so no CV starts out with a segment mark in either of its two flag fields.
  spline->CVs = (Y3dSplineCV *)calloc(3, sizeof(Y3dSplineCV));
  spline->NumOfCVs = spline->NumOfCVsAllocated = 3;
  Y3dModel_AppendObject(Other, &spline->Geometry.Object);
  Y3dScene_ObjectsUpdateModelList(Scene);
  EXPECT_EQ(Y3dSel_SplineSegmentSetSelection(Scene, spline, 1, 1, 0, 1), 1);
  EXPECT_EQ(spline->CVs[1].Flags & 0x200, 0x200);
  EXPECT_EQ(spline->CVs[1].SegmentFlags & 2, 2); // both marks agree
  EXPECT_EQ(spline->Geometry.Object.Selection, 4);
  EXPECT_EQ(Other->Node.Selection, 1);
  // Selecting a segment is not announced, although the last argument is the same 1 as in the
  // unselecting call below, which is. Face contours behave the same way.
  EXPECT_EQ(Calls, 0);
  EXPECT_EQ(Y3dSel_SplineSegmentSetSelection(Scene, spline, 1, 0, 0, 1), 0);
  EXPECT_EQ(spline->CVs[1].Flags & 0x200, 0);
  EXPECT_EQ(spline->CVs[1].SegmentFlags & 2, 0);
  EXPECT_EQ(spline->Geometry.Object.Selection, 0);
  EXPECT_EQ(Calls, 1);
  Y3dModel_RemoveObject(Other, &spline->Geometry.Object);
  Release(spline);
}

TEST_F(Selection, NodeToggleAndInstances)
{
  B->Selection = 1;
  // This node is never added to the scene, so the exclusive toggle has to reach B through the
  // scene and not through the node.
  Y3dNode *plain = New<Y3dNode>(&Y3dNode_class, "plain");
  // Exclusive on a node that is not a model: the other models' objects are
  // unselected and none is kept.
  EXPECT_EQ(Y3dSel_NodeToggleSelection(Scene, plain, 1, 0), plain);
  EXPECT_EQ(plain->Selection, 2);
  EXPECT_EQ(B->Selection, 0);
  Release(plain);

  // An object in two models of one object each selects the model.
  Y3dModel_AppendObject(Root, A);
  Y3dScene_ObjectsUpdateModelList(Scene);
  EXPECT_EQ(Y3dSel_InstanceSelect(Scene, Root, A, 1, 0), 1);
  EXPECT_EQ(Root->Node.Selection, 2);
  EXPECT_EQ(A->Selection, 0);
  // Without a model there is no instance to select, so the object itself is marked, even though A
  // is the single object of its models.
  EXPECT_EQ(Y3dSel_InstanceSelect(Scene, nullptr, A, 0, 0), 1);
  EXPECT_EQ(A->Selection, 1);
  Y3dModel_RemoveObject(Root, A);
}

TEST_F(Selection, PolyGroupsPolygonsAndFaceContours)
{
  mesh_test::TestMesh mesh;
  mesh.Points(4);
  // Two triangles in a group of their own, so that one group can be unselected while the other
  // keeps the mesh at 2.
  Y3dPolyGroup *g1 = mesh.Group({{0, 1, 2}}), *g2 = mesh.Group({{1, 2, 3}});
  Y3dObject *m = &mesh.M->VertexGeometry.Geometry.Object;
  Y3dModel_AppendObject(Other, m);
  Y3dScene_ObjectsUpdateModelList(Scene);
  B->Selection = 1;
  Y3dSel_MeshPolyGroupSelect(Scene, mesh.M, g1, 1, 1, 1);
  EXPECT_EQ(m->Selection, 2);
  EXPECT_EQ(g1->Selected, 1);
  EXPECT_EQ(B->Selection, 0); // exclusive
  EXPECT_EQ(Other->Node.Selection, 1);
  EXPECT_EQ(Calls, 1);
  Y3dSel_MeshPolyGroupSelect(Scene, mesh.M, g2, 1, 0, 1);
  EXPECT_EQ(Calls, 2);
  // Unselecting one of two keeps the mesh at 2 without a callback; the last
  // one sets the mesh and its models to 0.
  Y3dSel_MeshPolyGroupSelect(Scene, mesh.M, g1, 0, 0, 1);
  EXPECT_EQ(m->Selection, 2);
  EXPECT_EQ(Calls, 2);
  // Passes 3 where the calls above pass 1 or 0; on the selected g2 it ends the selection just as 0
  // did for g1.
  Y3dSel_MeshPolyGroupSelect(Scene, mesh.M, g2, 3, 0, 1);
  EXPECT_EQ(m->Selection, 0);
  EXPECT_EQ(Other->Node.Selection, 0);
  EXPECT_EQ(Calls, 3);

  // Polygons toggle only inside a selection.
  Y3dPolygon *p = &g1->Polygons[0];
  // The toggle needs three marks at once: the model's node, the mesh at 2 and the group. With any
  // of them absent it returns null and leaves the polygon alone; the steps below set them until it
  // succeeds.
  EXPECT_EQ(Y3dSel_TogglePolygonSelection(Other, m, g1, p), nullptr);
  Other->Node.Selection = 1;
  m->Selection = 2;
  EXPECT_EQ(Y3dSel_TogglePolygonSelection(Other, m, g1, p), nullptr); // group not selected
  g1->Selected = 1;
  EXPECT_EQ(Y3dSel_TogglePolygonSelection(Other, m, g1, p), p);
  EXPECT_EQ(p->Flags & 1, 1);
  // The mesh is a local that dies before TearDown releases Other, so the model must let go of it
  // here.
  Y3dModel_RemoveObject(Other, m);

  Y3dFace *face = (Y3dFace *)NewObject(&Y3dFace_class);
  Y3dSpline *outer = (Y3dSpline *)NewObject(&Y3dSpline_class);
  Y3dFace_SetExterior(face, outer);
  Y3dModel_AppendObject(Other, &face->VertexGeometry.Geometry.Object);
  Y3dScene_ObjectsUpdateModelList(Scene);
  // The polygon steps left this at 1; without the reset the check for 1 after the contour call
  // would prove nothing.
  Other->Node.Selection = 0;
  Y3dSel_FaceContourSetSelection(Scene, face, nullptr, outer, 1, 0, 1);
  EXPECT_EQ(outer->Geometry.Object.Selection, 1);
  EXPECT_EQ(face->VertexGeometry.Geometry.Object.Selection, 8);
  EXPECT_EQ(Other->Node.Selection, 1);
  EXPECT_EQ(Calls, 3);
  Y3dSel_FaceContourSetSelection(Scene, face, nullptr, outer, 0, 0, 1);
  EXPECT_EQ(outer->Geometry.Object.Selection, 0);
  EXPECT_EQ(Calls, 4);
  // Unselecting the face reaches its contours.
  outer->Geometry.Object.Selection = 1;
  EXPECT_EQ(Y3dObject_Unselect(Scene, &face->VertexGeometry.Geometry.Object,
                               Y3DUNSELECT_SPLINE_CVS, 0),
            2u);
  EXPECT_EQ(outer->Geometry.Object.Selection, 0);
  Y3dModel_RemoveObject(Other, &face->VertexGeometry.Geometry.Object);
  Release(outer);
  Release(face);
}

TEST_F(Selection, AnimationSelection)
{
  // The key frame animation class used below is available only after the library's setup.
  Y3d_Init();
  EXPECT_EQ(Y3dScene_HasSelectedAnimationChannel(Scene), 0);
  Y3dScene_AddDefaultAnimStack(Scene);
  Y3dAnimation *key = Y3dAnimStack_AnimationAdd(Scene->CurrentAnimStack, Y3dKeyFrameAnimation_class);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(Y3dScene_HasSelectedAnimationChannel(Scene), 0);
  // Adding an animation does not select it, as the check above shows; a nonzero mode does.
  key->SelectionMode = 2;
  EXPECT_EQ(Y3dScene_HasSelectedAnimationChannel(Scene), 1);
  EXPECT_EQ(Y3dScene_UnselectAll(Scene, 0x80, 0), 0x20000000u);
  EXPECT_EQ(key->SelectionMode, 0);
  EXPECT_EQ(Y3dScene_HasSelectedAnimationChannel(Scene), 0);
  // Clearing the scene announces the removed roots under another reason than 22, so the fixture's
  // lambda has to go first. The clear in turn comes before Y3d_Free, so that the stack and its
  // animation are gone by then. TearDown still frees the emptied scene.
  Y3dScene_RemoveAllCallbacks(Scene);
  Y3dScene_Clear(Scene, 1, 1);
  Y3d_Free();
}

// A mesh of quads from rows of vertices: columns x rows cells; a closed
// ring joins the last column to the first.
struct Quads : mesh_test::TestMesh {
  // Vertex i of row j has the index j * across + i. A ring needs no extra column, so 8 x 2 cells
  // have 3 rows of 8 vertices; an open strip of 4 x 2 cells has 3 rows of 5. The tests below name
  // edges by these indices.
  Quads(int columns, int rows, bool ring)
  {
    const int across = ring ? columns : columns + 1;
    std::vector<std::array<float, 3>> points;
    for (int j = 0; j <= rows; j++)
      for (int i = 0; i < across; i++) {
        const float a = 6.2831853f * (float)i / (float)columns;
        points.push_back(ring ? std::array<float, 3>{cosf(a), (float)j, sinf(a)}
                              : std::array<float, 3>{(float)i, (float)j, 0});
      }
    Points(points);
    mesh_test::Faces faces;
    for (int j = 0; j < rows; j++)
      for (int i = 0; i < columns; i++) {
        // In a ring of 8 the last cell, i = 7, wraps to vertex 0 of its row. In a strip i + 1 is
        // at most columns, which is below across, so nothing wraps.
        const int i1 = (i + 1) % across;
        // The corners run around the quad, so that consecutive indices are its borders and none of
        // the edges made from them is a diagonal.
        faces.push_back({j * across + i, j * across + i1, (j + 1) * across + i1,
                         (j + 1) * across + i});
      }
    Group(faces);
    Y3dMesh_CreateEdgesFromPolygons(&M->VertexGeometry, nullptr, 0, 0);
  }
  // Compares both directions, because two neighbouring quads run along their common border in
  // opposite directions and either may have given the edge its start. Gives -1 when no edge joins
  // the vertices, which must not be used as an index.
  int64_t EdgeBetween(int a, int b)
  {
    for (int64_t e = 0; e < M->NumOfEdges; e++)
      if ((M->Edges[e].Start == a && M->Edges[e].End == b) ||
          (M->Edges[e].Start == b && M->Edges[e].End == a))
        return e;
    return -1;
  }
  int Selected()
  {
    int n = 0;
    for (int64_t e = 0; e < M->NumOfEdges; e++)
      n += M->Edges[e].Flags & 1;
    return n;
  }
};

TEST(EdgeLoop, ClosesAroundACylinderAndStopsAtAStripsBorders)
{
  // Cylinder side of 8 x 2 quads: the ring of horizontal edges at height 1.
  Quads cylinder(8, 2, true);
  // Row 1 starts at vertex 8, so 8 to 9 is the first of the eight edges around the middle.
  const int64_t start = cylinder.EdgeBetween(8, 9);
  ASSERT_GE(start, 0);
  EXPECT_EQ(Y3dSel_MeshSelectEdgeLoop(cylinder.M, start), 2u);
  EXPECT_EQ(cylinder.Selected(), 8);
  for (int i = 0; i < 8; i++)
    EXPECT_TRUE(cylinder.M->Edges[cylinder.EdgeBetween(8 + i, 8 + (i + 1) % 8)].Flags & 1) << i;
  // Again through a selected edge: the loop is unselected.
  Y3dSel_MeshSelectEdgeLoop(cylinder.M, start);
  EXPECT_EQ(cylinder.Selected(), 0);

  // An open strip of 4 x 2 quads: the middle row from border to border.
  Quads strip(4, 2, false);
  // Rows have 5 vertices here, so the middle one is 5 to 9. Starting from its second edge, 6 to 7,
  // the loop has to grow both ways to collect all 4.
  Y3dSel_MeshSelectEdgeLoop(strip.M, strip.EdgeBetween(6, 7));
  EXPECT_EQ(strip.Selected(), 4);
  for (int i = 5; i < 9; i++)
    EXPECT_TRUE(strip.M->Edges[strip.EdgeBetween(i, i + 1)].Flags & 1) << i;
  // A vertical edge inside: the column across both rows.
  Y3dSel_MeshSelectEdgeLoop(strip.M, strip.EdgeBetween(2, 7));
  // The column 2, 7, 12 adds two edges to the four of the middle row: a new loop does not unselect
  // an earlier one.
  EXPECT_EQ(strip.Selected(), 6);
  EXPECT_TRUE(strip.M->Edges[strip.EdgeBetween(7, 12)].Flags & 1);
}

// Two quads in one poly group with one texture mapper on the mesh and one on
// the group.
struct MappedQuads : Quads {
  Y3dTextureMapper MeshMapper, GroupMapper;
  YObject *MeshMappers[1] = {&MeshMapper.Header}, *GroupMappers[1] = {&GroupMapper.Header};

  // The base has built the mesh and its group by the time this body runs. The lists point at
  // arrays inside this struct, and no reference is taken on the mappers.
  MappedQuads() : Quads(2, 1, false)
  {
    Y3dTextureMapper_Init(&MeshMapper);
    Y3dTextureMapper_Init(&GroupMapper);
    V.TextureMappers = MeshMappers;
    V.TextureMappers_Count = 1;
    M->PolyGroups[0]->Base.TextureMappers = GroupMappers;
    M->PolyGroups[0]->Base.TextureMappers_Count = 1;
  }
  // Runs before the base destructor, so the mesh is torn down without lists that point at members
  // of this struct.
  ~MappedQuads()
  {
    V.TextureMappers = nullptr;
    V.TextureMappers_Count = 0;
    M->PolyGroups[0]->Base.TextureMappers = nullptr;
    M->PolyGroups[0]->Base.TextureMappers_Count = 0;
  }
};

// What each unselect mask clears on a mesh: its own selection, poly groups,
// polygons, edges, vertices and the texture mappers of mesh and groups.
TEST_F(Selection, UnselectMasksReachTheMeshParts)
{
  struct Case {
    uint32_t mask;
    bool object, groups, polygons, edges, vertices, mappers;
  };
  // The masks are sums of bits. 1023 has the lowest ten, 999 is 1023 without 8 and 16, and 975 is
  // 1023 without 16 and 32. In this table polygons stay marked exactly where 8 is off, edges where
  // 16 is off and vertices where 32 is off; 6 reaches just the mesh and its groups.
  const Case cases[] = {
      {1023, true, true, true, true, true, true},
      {999, true, true, false, false, true, true},
      {975, true, true, true, false, false, true},
      {6, true, true, false, false, false, false},
  };
  for (const Case &c : cases) {
    // Made anew for each mask, so marks that one case leaves in place cannot show up in the next.
    MappedQuads quads;
    Y3dMesh *mesh = quads.M;
    Y3dObject *m = &mesh->VertexGeometry.Geometry.Object;
    Y3dPolyGroup *group = mesh->PolyGroups[0];
    Y3dModel_AppendObject(Other, m);

    m->Selection = 2;
    group->Selected = 1;
    group->Polygons[0].Flags |= Y3DPOLYGON_SELECTED;
    mesh->Edges[0].Flags |= Y3DEDGE_SELECTED | Y3DEDGE_ACTIVE;
    quads.Flags(0) |= Y3DVERTEX_SELECTED | Y3DVERTEX_ACTIVE | Y3DVERTEX_MARK;
    quads.MeshMapper.Byte1 = quads.GroupMapper.Byte1 = 1;

    EXPECT_EQ(Y3dModel_UnselectObjects(Scene, Other, &B, 1, c.mask, 0), 2u) << c.mask;
    // Comparing with the table checks both ways: a part outside the mask must keep its mark, not
    // merely be allowed to.
    EXPECT_EQ(m->Selection == 0, c.object) << c.mask;
    EXPECT_EQ(group->Selected == 0, c.groups) << c.mask;
    EXPECT_EQ((group->Polygons[0].Flags & Y3DPOLYGON_SELECTED) == 0, c.polygons) << c.mask;
    EXPECT_EQ((mesh->Edges[0].Flags & (Y3DEDGE_SELECTED | Y3DEDGE_ACTIVE)) == 0, c.edges)
        << c.mask;
    EXPECT_EQ((quads.Flags(0) & 7) == 0, c.vertices) << c.mask;
    EXPECT_EQ(quads.MeshMapper.Byte1 == 0 && quads.GroupMapper.Byte1 == 0, c.mappers) << c.mask;

    // The quads die at the end of this pass while Other lives on, so the mesh is taken out first.
    Y3dModel_RemoveObject(Other, m);
  }
}

// Unselected polygons are reported per poly group, and only when asked to.
TEST_F(Selection, UnselectedPolygonsAreReported)
{
  Quads quads(2, 1, false);
  Y3dPolyGroup *group = quads.M->PolyGroups[0];
  struct Seen {
    int calls = 0;
    int64_t mesh = 0, group = 0;
  } seen;
  // Takes the slot that SetUp filled, so the fixture's own lambda does not run in this test. The
  // reason carries the mesh in Word1 and the group in Word2, both as plain integers.
  Scene->Callbacks[0] = {[](void *, void *data, Y3dCallbackReason *reason) {
                           Seen *s = (Seen *)data;
                           EXPECT_EQ(reason->Reason, Y3DREASON_POLYGONS_UNSELECTED);
                           s->calls++;
                           s->mesh = reason->Word1;
                           s->group = reason->Word2;
                         },
                         &seen, 0xFFFFFFFF};
  Y3dObject *m = &quads.M->VertexGeometry.Geometry.Object;
  group->Polygons[1].Flags |= Y3DPOLYGON_SELECTED;
  EXPECT_EQ(Y3dObject_Unselect(Scene, m, Y3DUNSELECT_POLYGONS, 0), 2u);
  EXPECT_EQ(seen.calls, 0);
  // The silent call above has already cleared the polygon, so it is marked again to give the
  // reporting call something to clear.
  group->Polygons[1].Flags |= Y3DPOLYGON_SELECTED;
  Y3dObject_Unselect(Scene, m, Y3DUNSELECT_POLYGONS, 1);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.mesh, (int64_t)(intptr_t)quads.M);
  EXPECT_EQ(seen.group, (int64_t)(intptr_t)group);
  Y3dObject_Unselect(Scene, m, Y3DUNSELECT_POLYGONS, 1); // nothing left to clear
  EXPECT_EQ(seen.calls, 1);
}

// The texture view's mapper choice goes with an exclusive poly-group pick.
TEST_F(Selection, ExclusivePolyGroupPickClearsMapperMarks)
{
  MappedQuads quads;
  Y3dPolyGroup *group = quads.M->PolyGroups[0];
  Y3dObject *m = &quads.M->VertexGeometry.Geometry.Object;
  Y3dModel_AppendObject(Other, m);
  quads.MeshMapper.Byte1 = quads.GroupMapper.Byte1 = 1;
  // Exclusive, with the announcement off. The marks go even though both mappers belong to the very
  // mesh and group being picked, while the group itself ends up selected.
  Y3dSel_MeshPolyGroupSelect(Scene, quads.M, group, 1, 1, 0);
  EXPECT_EQ(quads.MeshMapper.Byte1, 0);
  EXPECT_EQ(quads.GroupMapper.Byte1, 0);
  EXPECT_EQ(group->Selected, 1);
  Y3dModel_RemoveObject(Other, m);
}

} // namespace selection_test
