// The mesh's poly groups, polygons and strips, normals, bounding boxes and
// the edge check.
#include "MeshTest.h"

#include "MathTest.h"

#include <glm/glm.hpp>

namespace mesh_poly_groups_test {

using namespace mesh_test;
using scene_test::Printed;
using scene_test::SameBox;

// The steps build on each other: the flag, removal and growth checks count on the three polygons
// added first, with flags 3, 2 and 0.
TEST(Y3dMesh_PolyGroups, ListPolygonsAndStrips)
{
  TestMesh t;
  Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(t.M);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Mesh, &t.V);
  EXPECT_EQ(g->Base.Header.RefCnt, 1);
  // The group is already in the mesh's list, so a second append is refused and the count stays 1.
  EXPECT_EQ(Y3dMesh_AppendPolyGroup(t.M, g), YRES_ALREADY_EXISTS);
  EXPECT_EQ(t.M->PolyGroups_Count, 1);

  Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygon(t.M, g);
  EXPECT_EQ(g->Polygons_CountAllocated, 64);
  EXPECT_EQ(p->NumOfVertexNodes, 0);
  p = Y3dMesh_AddAndInitPolygon(t.M, g, nullptr, 3, 4, 5, 6);
  EXPECT_EQ(poly_test::NodeIndices(*p, 4), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(p->NumOfExteriorVertices, 3);
  // A count of 0 still adds a polygon, but one without a node array. Its null VertexNodes
  // identifies it after the removal below.
  p = Y3dMesh_AddAndInitPolygon(t.M, g, nullptr, 0);
  EXPECT_EQ(p->VertexNodes, nullptr);
  EXPECT_EQ(g->Polygons_Count, 3);
  g->Polygons[0].Flags = 3;
  g->Polygons[1].Flags = 2;
  // The last argument picks the operation, and each call starts from the flags the one before it
  // left. Mode 2 takes bit 2 out, so polygon 0 goes from 3 to 1 and polygon 1 from 2 to 0. Mode 1
  // adds bits, so polygon 1 becomes 4 and polygon 0 becomes 5. Mode 3 replaces them, 5 to 8, and
  // the unknown mode 7 changes nothing.
  Y3dMesh_ChangePolygonFlags(t.M, 2, 2);
  EXPECT_EQ(g->Polygons[0].Flags, 1);
  EXPECT_EQ(Y3dMesh_NumOfSelectedPolygons(t.M), 1);
  Y3dMesh_ChangePolygonFlags(t.M, 4, 1);
  EXPECT_EQ(g->Polygons[1].Flags, 4);
  Y3dMesh_ChangePolygonFlags(t.M, 8, 3);
  EXPECT_EQ(g->Polygons[0].Flags, 8);
  Y3dMesh_ChangePolygonFlags(t.M, 1, 7);
  EXPECT_EQ(g->Polygons[0].Flags, 8);

  // Removal closes the gap and keeps the allocation: the polygon without nodes moves from index 2
  // to 1. Pointers to later polygons therefore refer to something else afterwards.
  Y3dMesh_RemovePolygon(t.M, g, &g->Polygons[1]);
  EXPECT_EQ(g->Polygons_Count, 2);
  EXPECT_EQ(g->Polygons_CountAllocated, 64);
  EXPECT_EQ(g->Polygons[1].VertexNodes, nullptr);
  // A polygon that isn't an element of the group's array is ignored, so the count must not drop.
  Y3dPolygon outside = {};
  Y3dMesh_RemovePolygon(t.M, g, &outside);
  EXPECT_EQ(g->Polygons_Count, 2);
  // 2 + 70 = 72 polygons no longer fit the 64 allocated, and the array grows to just 72 instead of
  // doubling.
  EXPECT_NE(Y3dMesh_PolyGroupAddPolygons(t.M, g, 70), nullptr);
  EXPECT_EQ(g->Polygons_CountAllocated, 72);

  EXPECT_NE(Y3dMesh_PolyGroupAddTriangleStrips(t.M, g, 3), nullptr);
  EXPECT_EQ(g->TriangleStrips_Count, 3);
  Y3dMesh_PolyGroupAddTriangleStrip(t.M, g);
  EXPECT_EQ(g->TriangleStrips_Count, 4);

  Y3dMesh_PolygonsFree(t.M);
  EXPECT_EQ(g->Polygons_Count, 0);
  // This extra reference keeps g readable after the mesh drops its own. The first delete brings
  // the count from 2 to 1, and the second finds nothing and must not lower it again. The Release
  // at the end gives this reference back.
  g->Base.Header.RefCnt++;
  EXPECT_EQ(Y3dMesh_PolyGroupDel(t.M, g), 0);
  EXPECT_EQ(Y3dMesh_PolyGroupDel(t.M, g), YRES_NOT_FOUND);
  EXPECT_EQ(g->Base.Header.RefCnt, 1);
  EXPECT_EQ(Y3dMesh_AppendPolyGroup(t.M, g), 0);
  Y3dMesh_PolyGroupsFree(t.M);
  EXPECT_EQ(t.M->PolyGroups_Count, 0);
  scene_test::Release(g);
}

// The box of all vertices, taken several coordinates at a time, compares
// as the point-by-point extent does: a NaN after the first point is passed
// over, a NaN first stays.
TEST(Y3dMesh_Bounds, AllVerticesWithNaNs)
{
  const float nan = NAN;
  TestMesh t;
  t.Points({{0, 0, 0}, {nan, 2, -3}, {-1, nan, 4}, {5, -6, nan}});
  Y3dBBox box;
  ASSERT_EQ(Y3dMesh_GetBoundingBox(t.M, Y3DFILTER_ALL, &box), 1);
  // Per axis, skipping the NaN: x has 0, -1, 5, y has 0, 2, -6 and z has 0, -3, 4. The comparison
  // is bytewise, so the result has to match exactly.
  const Y3dBBox expected = scene_test::Box(-1, -6, -3, 5, 2, 4);
  EXPECT_EQ(memcmp(&box, &expected, sizeof box), 0);
  TestMesh first;
  // Comparisons with NaN are false, so no later x replaces the first one. The axes are
  // independent: y and z still run from 1 to 2.
  first.Points({{nan, 1, 1}, {2, 2, 2}});
  ASSERT_EQ(Y3dMesh_GetBoundingBox(first.M, Y3DFILTER_ALL, &box), 1);
  EXPECT_TRUE(isnan(box.Min[0]) && isnan(box.Max[0]));
  EXPECT_EQ(box.Min[1], 1);
  EXPECT_EQ(box.Max[2], 2);
}

TEST(Y3dMesh_Bounds, PlainTransformedAndProjected)
{
  TestMesh t;
  Y3dBBox box = scene_test::Box(9, 9, 9, 9, 9, 9);
  EXPECT_EQ(Y3dMesh_GetBoundingBox(t.M, 15, &box), 0);
  t.Points({{0, 0, 0}, {1, 2, 3}, {-1, 5, 0}});
  // The second face repeats vertex 1, so it touches only vertices 0 and 1. Its box is smaller than
  // the mesh's, which shows below whether the filter worked.
  Y3dPolyGroup *g = t.Group({{0, 1, 2}, {0, 1, 1}});
  EXPECT_EQ(Y3dMesh_GetBoundingBox(t.M, 15, &box), 1);
  EXPECT_TRUE(SameBox(box, scene_test::Box(-1, 0, 0, 1, 5, 3)));
  g->Selected = 1;
  g->Polygons[1].Flags = Y3DPOLYGON_SELECTED;
  EXPECT_EQ(Y3dMesh_GetBoundingBox(t.M, 1, &box), 1);
  EXPECT_TRUE(SameBox(box, scene_test::Box(0, 0, 0, 1, 2, 3)));
  // Filter 1 needs both the group and the polygon selected. The polygon's flag is still set here,
  // yet nothing is found and the result is 0.
  g->Selected = 0;
  EXPECT_EQ(Y3dMesh_GetBoundingBox(t.M, 1, &box), 0);

  // The transformed box is that of the transformed points (checked with GLM).
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_RotateDeg(m, 'z', 30);
  Y3dMatrix_Translate(m, 1, 2, 3);
  glm::mat4 reference;
  // The raw copy relies on both matrices having the same layout: GLM stores its sixteen floats
  // column by column, with the translation in the last column.
  memcpy(&reference[0][0], m, sizeof m);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (auto p : {glm::vec3(0, 0, 0), glm::vec3(1, 2, 3), glm::vec3(-1, 5, 0)}) {
    glm::vec3 q = glm::vec3(reference * glm::vec4(p, 1));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // The group is deselected by now, but filter 15 still takes in all three vertices.
  EXPECT_EQ(Y3dMesh_GetTransformedBoundingBox(t.M, m, 15, &box), 1);
  EXPECT_TRUE(SameBox(box, scene_test::Box(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z)));

  // The projected extent and the vertex farthest from the axis.
  TestMesh p;
  p.Points({{0.5f, 0, -1}, {0, -0.8f, -2}, {0.1f, 0.1f, 0}});
  float lo2[2], hi2[2];
  Y3dBBox extreme;
  Y3dMatrix_LoadIdentity(m);
  EXPECT_EQ(Y3dMesh_GetPerspectiveProjectedBoundingBox(p.M, m, 15, lo2, hi2, &extreme), 1);
  EXPECT_EQ(lo2[0], 0);
  EXPECT_EQ(lo2[1], -0.8f);
  EXPECT_EQ(hi2[0], 0.5f);
  EXPECT_EQ(hi2[1], 0.1f);
  // The box serves as a plain float buffer here: x, y, z of the farthest vertex, then its distance
  // from the axis. Vertex 1 wins with 0.8, against 0.5 for vertex 0 and about 0.14 for vertex 2.
  const float *e = (const float *)&extreme;
  EXPECT_EQ((std::vector<float>(e, e + 4)), (std::vector<float>{0, -0.8f, -2, 0.8f}));
}

TEST(Y3dMesh_Normals, RecomputeAndVertexNormals)
{
  TestMesh t;
  // The square's winding gives it the normal +z. For the triangle 0, 4, 1, (0,0,1) x (1,0,0) gives
  // +y.
  t.Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}});
  Y3dPolyGroup *g = t.Group({{0, 1, 2, 3}, {0, 4, 1}}, Y3DVERTEXNODE_NORMAL);
  Y3dMesh_RecomputeNormals(t.M, 1, 1);
  EXPECT_EQ(t.M->VertexLinksContent, 3);
  EXPECT_EQ(g->Polygons[0].Normal[2], 1);
  EXPECT_EQ(g->Polygons[1].Normal[1], 1);
  EXPECT_TRUE(g->Base.DisplayInvalid & Y3DPOLYGROUP_NODE_NORMALS_CHANGED);
  const YResourceList none = {t.V.VertexAttributes, t.V.NumOfVertexAttributes};
  EXPECT_LT(YResource_Offset(&none, Y3dVtxAttribute_Normal, nullptr, 0, nullptr), 0)
      << "without a Normal vertex attribute no vertex normals are made";
  Y3dVertexGeometry_VertexAttributeAdd(&t.V, Y3dVtxAttribute_Normal, "Normal", YRESTYPE_FLOAT32,
                                       3, nullptr);
  Y3dMesh_RecomputeNormals(t.M, 0, 1);
  {
    // Vertex 0 lies on both polygons, vertex 2 only on the square.
    const YResourceList list = {t.V.VertexAttributes, t.V.NumOfVertexAttributes};
    const int64_t at = YResource_Offset(&list, Y3dVtxAttribute_Normal, nullptr, 0, nullptr);
    ASSERT_GE(at, 0);
    float n0[3], n2[3]; // attributes need not be aligned
    memcpy(n0, (char *)t.V.Vertices + at, sizeof n0);
    memcpy(n2, (char *)t.V.Vertices + 2 * t.V.VertexSize + at, sizeof n2);
    EXPECT_NEAR(n0[1], sqrtf(0.5f), 1e-6f);
    EXPECT_NEAR(n0[2], sqrtf(0.5f), 1e-6f);
    EXPECT_EQ(n2[2], 1);
  }

  // From polygon normals: the outer corners' polygons, averaged.
  float *n = Y3dMesh_GetVertexNormals(&t.V, 1);
  ASSERT_NE(n, nullptr);
  const float s = 1 / sqrtf(2);
  EXPECT_NEAR(n[4 * 0 + 1], s, 1e-6);
  EXPECT_NEAR(n[4 * 0 + 2], s, 1e-6);
  int32_t count;
  memcpy(&count, n + 4 * 0 + 3, 4);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(n[4 * 2 + 2], 1);
  free(n);
  // Another kind gives zero records; without vertices there are none.
  n = Y3dMesh_GetVertexNormals(&t.V, 5);
  EXPECT_EQ(n[2], 0);
  free(n);
  TestMesh empty;
  EXPECT_EQ(Y3dMesh_GetVertexNormals(&empty.V, 1), nullptr);

  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 1, 1);
  Y3dMesh_CreateRenderablePolygons(t.M, 1);
  EXPECT_EQ(g->Polygons[0].ITriangles_Count, 2);
  // Winged edges and links are caches and go, while the edges are mesh data and stay. The square
  // has 4 and the triangle adds 2, as both share edge 0-1.
  Y3dMesh_FreeCaches(t.M);
  EXPECT_EQ(t.M->WingedEdges, nullptr);
  EXPECT_EQ(t.M->VertexLinks, nullptr);
  EXPECT_EQ(t.M->NumOfEdges, 6);
}

// Corner normals below 180 degrees take the polygons of every group at the
// vertex from the mesh's link cache: a missing cache is built for the
// refresh only, one without polygon links is rebuilt and kept.
TEST(Y3dMesh_Normals, CornersMeetAcrossGroups)
{
  TestMesh t;
  t.Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}});
  Y3dPolyGroup *bottom = t.Group({{0, 3, 2, 1}}, Y3DVERTEXNODE_NORMAL); // -z
  Y3dPolyGroup *front = t.Group({{0, 1, 5, 4}}, Y3DVERTEXNODE_NORMAL);  // -y
  for (Y3dPolyGroup *g : {bottom, front})
    Y3dMeshPolyGroup_RefreshPolygonNormals(&t.V, g);
  // Takes a corner's position in the polygon, not a vertex: corners 0 to 3 are vertices 0, 3, 2,
  // 1. Each node is 16 bytes, a 4-byte index and then the normal.
  auto corner = [&](int64_t node) {
    std::array<float, 3> n;
    memcpy(n.data(), (char *)bottom->Polygons[0].VertexNodes + node * 16 + 4, 12);
    return n;
  };
  const float s = 1 / sqrtf(2);

  // The two faces meet at 90 degrees, so a limit of 91 averages -y and -z at the shared edge, and
  // 89 further down keeps them apart.
  Y3dMeshPolyGroup_RefreshNormals(&t.V, bottom, Y3DVERTEXNORMALS_FROM_ANGLE, 91);
  EXPECT_EQ(t.M->VertexLinks, nullptr);
  for (int64_t node : {0, 3}) // vertices 0 and 1, on the shared edge
    for (auto [got, want] : {std::pair{corner(node)[1], -s}, {corner(node)[2], -s}})
      EXPECT_NEAR(got, want, 1e-6);
  EXPECT_EQ(corner(1), (std::array<float, 3>{0, 0, -1})); // vertex 3, bottom only

  Y3dMeshPolyGroup_RefreshNormals(&t.V, bottom, Y3DVERTEXNORMALS_FROM_ANGLE, 89);
  EXPECT_EQ(corner(0), (std::array<float, 3>{0, 0, -1}));

  ASSERT_NE(Y3dMesh_GetVertexLinksNew(t.M, Y3DLINKS_POLYGONS), nullptr);
  // Repeats the 91 degree refresh with a cache already in place: the joined normal must return
  // after the 89 degree run, and the mesh must still have a cache afterwards.
  Y3dMeshPolyGroup_RefreshNormals(&t.V, bottom, Y3DVERTEXNORMALS_FROM_ANGLE, 91);
  EXPECT_NE(t.M->VertexLinks, nullptr);
  EXPECT_EQ(t.M->VertexLinksContent, Y3DLINKS_EDGES | Y3DLINKS_POLYGONS);
  EXPECT_NEAR(corner(0)[2], -s, 1e-6);
}

TEST(Y3dMesh_Check, Messages)
{
  // Found lists texts the output must contain, Absent those it must not. A reversed edge 1-0 after
  // 0-1 counts as Start > End, not as a duplicate, while a real duplicate is found even with
  // another edge in between.
  const struct {
    const char *Name;
    int Vertices;
    EdgeList Edges;
    bool Group;
    int Result;
    std::vector<std::string> Found;
    std::vector<std::string> Absent;
  } cases[] = {
    {"empty", 0, {}, false, 0, {"No Vertices", "No PolyGroups", "No Polygons, no Edges"}, {}},
    {"no edges", 3, {}, true, YRES_CORRUPT_DATA,
     {"  PolyGroup 0 <<>>  Polygons: 1, but no Edges", "Polygons: 1, but no Edges"},
     {"No Vertices"}},
    {"reversed", 3, {{0, 1}, {1, 0}}, true, YRES_CORRUPT_DATA,
     {"Edge    1 (   1 ->    0):  ", "Start > End"}, {"duplicate"}},
    {"duplicate", 3, {{0, 1}, {0, 2}, {0, 1}}, true, YRES_CORRUPT_DATA,
     {"Edge    0 (   0 ->    1):  ", "duplicate(s) found", ": Edge    2 (   0 ->    1)"}, {}},
    {"out of range", 3, {{-1, 1}, {1, 7}, {2, 2}}, true, YRES_CORRUPT_DATA,
     {"Start < 0", "End is too big (7 of 3)", "Start = End)"}, {}},
    {"fine", 3, {{0, 1}, {1, 2}, {0, 2}}, true, 0, {}, {"Edge"}},
  };
  for (const auto &c : cases) {
    TestMesh t;
    t.Points(c.Vertices);
    if (c.Group)
      t.Group({{0, 1, 2}});
    if (!c.Edges.empty()) {
      // Indices are written straight into the array, so values such as -1 or 7 reach the check as
      // they are.
      Y3dMesh_EdgesNew(t.M, (int64_t)c.Edges.size(), 1);
      for (size_t i = 0; i < c.Edges.size(); i++) {
        t.M->Edges[i].Start = c.Edges[i].first;
        t.M->Edges[i].End = c.Edges[i].second;
      }
    }
    // Starting at 1 makes sure that an expected 0 comes from the check itself.
    int result = 1;
    std::string out = Printed([&] { result = Y3dMesh_Check(t.M, 2); });
    EXPECT_EQ(result, c.Result) << c.Name;
    for (const auto &text : c.Found)
      EXPECT_NE(out.find(text), std::string::npos) << c.Name << ": " << text << "\n" << out;
    for (const auto &text : c.Absent)
      EXPECT_EQ(out.find(text), std::string::npos) << c.Name << ": " << text;
    // A mesh without findings may print nothing, but any output must begin with the heading.
    if (!out.empty()) {
      EXPECT_EQ(out.find("  Y3dMesh_Check() "), 0u) << c.Name;
    }
  }
}

} // namespace mesh_poly_groups_test
