// Geometry operations: tessellation and inversion limited by the poly-group
// selection, materials, transforms with renormalised normals, edge splits
// and merges, and skin records.
#include "MeshTest.h"

#include <cmath>

namespace geometry_ops_test {

using namespace mesh_test;
using namespace poly_test;

// A quad and a triangle in one group, triangulated.
struct QuadAndTriangle : TestMesh {
  Y3dPolyGroup *G;
  QuadAndTriangle()
  {
    Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    // The quad is polygon 0 and the triangle polygon 1; the tests below rely on these indices.
    G = Group({{0, 1, 2, 3}, {1, 4, 2}});
    for (int64_t i = 0; i < G->Polygons_Count; i++)
      Y3dPolygon_Triangulate(&G->Polygons[i], G->Base.VertexNodeSize, V.Vertices, V.NumOfVertices,
                             V.VertexSize, 1);
  }
};

TEST(Y3dGeometry_Tesselate, AllOrSelectedPolygonsAndGroups)
{
  // Selection 2 limits the call to groups whose Selected is set, so the third case changes
  // nothing. Where the call works, the quad gives two triangles and the triangle stays as it is: 2
  // + 1 = 3 polygons.
  const struct {
    bool selectQuad;
    uint8_t selection;
    bool groupSelected;
    int result;
    int64_t polygons;
  } cases[] = {
    {false, 0, false, 0, 3},
    {true, 0, false, 0, 3},    // the quad alone becomes two triangles
    {false, 2, false, YRES_NOTHING_TO_DO, 2},
    {false, 2, true, 0, 3},
  };
  // Each case gets a fresh mesh, since tessellation replaces the polygons of the group.
  for (const auto &c : cases) {
    QuadAndTriangle m;
    if (c.selectQuad)
      m.G->Polygons[0].Flags |= Y3DPOLYGON_SELECTED;
    m.M->VertexGeometry.Geometry.Object.Selection = c.selection;
    m.G->Selected = c.groupSelected;
    EXPECT_EQ(Y3dGeometry_Tesselate(&m.M->VertexGeometry.Geometry), c.result);
    EXPECT_EQ(m.G->Polygons_Count, c.polygons);
    // With 3 polygons every one must be a triangle; if nothing was done, polygon 0 still has its 4
    // nodes.
    for (int64_t i = 0; i < m.G->Polygons_Count; i++)
      EXPECT_EQ(m.G->Polygons[i].NumOfVertexNodes, c.polygons == 3 ? 3 : (i == 0 ? 4 : 3));
  }
  // A geometry without polygons and a null geometry are told apart by their result codes.
  TestMesh empty;
  EXPECT_EQ(Y3dGeometry_Tesselate(&empty.M->VertexGeometry.Geometry), YRES_NO_DATA);
  EXPECT_EQ(Y3dGeometry_Tesselate(nullptr), YRES_NOTHING_TO_DO);
}

TEST(Y3dGeometry_Invert, MeshGroupsBySelection)
{
  QuadAndTriangle m;
  // Starts at zero so that the first call, which finds no selected group, can be seen to report no
  // update.
  uint32_t flags = 0;
  m.M->VertexGeometry.Geometry.Object.Selection = 2;
  EXPECT_EQ(Y3dGeometry_Invert(&m.M->VertexGeometry.Geometry, &flags), YRES_NOTHING_TO_DO);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(NodeIndices(m.G->Polygons[1], m.G->Base.VertexNodeSize), (std::vector<int32_t>{1, 4, 2}));
  m.G->Selected = 1;
  EXPECT_EQ(Y3dGeometry_Invert(&m.M->VertexGeometry.Geometry, &flags), 0);
  EXPECT_EQ(flags, (uint32_t)Y3DUPDATE_MeshSHAPE);
  // Only a change of the node order is required; which node the inverted loop starts with is left
  // open.
  EXPECT_NE(NodeIndices(m.G->Polygons[1], m.G->Base.VertexNodeSize), (std::vector<int32_t>{1, 4, 2}));
}

TEST(Y3dGeometry_Transform, PositionsAndUnitNormals)
{
  const float r = (float)M_SQRT1_2;
  struct Case {
    const char *name;
    // For the shear, the inverse transpose takes (1, 0, 0) to (1, -1, 0); dividing by its length
    // √2 gives the expected (r, -r, 0).
    float columns[3][3];  // the matrix's linear part, column by column
    float n[3], expected[3];
  } cases[] = {
    // (1, 1, 0)/√2 under a scale (2, 1, 1) becomes (1, 2, 0)/√5.
    {"scale", {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {r, r, 0}, {1 / sqrtf(5), 2 / sqrtf(5), 0}},
    // x' = x + y turns the plane x = 0 into x = y: normals follow the
    // inverse transpose, not the matrix or its inverse.
    {"shear", {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}, {1, 0, 0}, {r, -r, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TestMesh m;
    m.Points({{1, 2, 3}});
    // A triangle that uses vertex 0 three times is enough here, because its normals are written by
    // hand below and not computed from the positions.
    Y3dPolyGroup *g = m.Group({{0, 0, 0}}, 0);
    Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_Normal, 0, nullptr);
    const int normal = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0);
    Y3dPolygon &p = g->Polygons[0];
    memcpy(p.Normal, c.n, sizeof c.n);
    // Node k starts k * VertexNodeSize bytes into VertexNodes, and its normal lies at the
    // attribute's offset within the node.
    for (int k = 0; k < 3; k++)
      memcpy((char *)p.VertexNodes + k * g->Base.VertexNodeSize + normal, c.n, sizeof c.n);
    Y3dMatrix s;
    Y3dMatrix_LoadIdentity(s);
    // Matrix columns are four floats apart. Three floats are copied into each, so the fourth keeps
    // its value from the identity.
    for (int col = 0; col < 3; col++)
      memcpy(s + 4 * col, c.columns[col], sizeof c.columns[col]);
    // A translation along x, which must move the position but leave the normals alone.
    s[12] = 10;
    Y3dGeometry_Transform(&m.M->VertexGeometry.Geometry, s);
    const float *v = (const float *)m.V.Vertices;
    // The vertex (1, 2, 3) gets x = 2 + 0 + 10 = 12 under the scale and x = 1 + 2 + 10 = 13 under
    // the shear; y stays 2 in both.
    EXPECT_EQ(v[0], s[0] * 1 + s[4] * 2 + 10);
    EXPECT_EQ(v[1], 2);
    for (int k = 0; k < 3; k++) {
      EXPECT_NEAR(p.Normal[k], c.expected[k], 1e-6f);
      // Node 1 stands for the three nodes, which all began with the same normal.
      const float *node = (const float *)((char *)p.VertexNodes + g->Base.VertexNodeSize + normal);
      EXPECT_NEAR(node[k], c.expected[k], 1e-6f);
    }
  }
}

TEST(Y3dGeometry_GetMaterial, BySelection)
{
  QuadAndTriangle m;
  Y3dPolyGroup *other = m.Group({{0, 1, 4}});
  // Marker addresses that are only compared. No material exists behind them.
  Y3dMaterial *material = (Y3dMaterial *)1, *second = (Y3dMaterial *)2;
  m.G->Material = material;
  other->Material = second;
  Y3dGeometry *g = &m.M->VertexGeometry.Geometry;
  EXPECT_EQ(Y3dGeometry_GetMaterial(g), nullptr);
  g->Object.Selection = 1;
  EXPECT_EQ(Y3dGeometry_GetMaterial(g), material);
  g->Object.Selection = 2;
  other->Selected = 1;
  EXPECT_EQ(Y3dGeometry_GetMaterial(g), second);
  // The markers must be gone before the mesh is destroyed, so that nothing tries to release them
  // as materials.
  m.G->Material = other->Material = nullptr;
}

// Two triangles sharing the edge (1, 2).
struct TwoTriangles : TestMesh {
  Y3dPolyGroup *G;
  TwoTriangles()
  {
    Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    // The first triangle runs along the shared edge from 1 to 2 and the second from 2 to 1, so
    // both face the same way.
    G = Group({{0, 1, 2}, {2, 1, 3}});
    testing::internal::CaptureStdout();
    Y3dMesh_CreateEdgesFromPolygons(&M->VertexGeometry, nullptr, 1, 0);
    testing::internal::GetCapturedStdout();
  }
  // Returns null if no edge joins the two vertices. The pointer goes into M->Edges and is stale as
  // soon as that array is reallocated, so look the edge up again after a split.
  Y3dEdge *Edge(int32_t a, int32_t b)
  {
    const int64_t i = Y3dMesh_EdgeGetIndex(M, a, b);
    return i >= 0 ? &M->Edges[i] : nullptr;
  }
};

TEST(Y3dMesh_EdgeAddVertex, BothTrianglesBecomeQuadsAndTheEdgeSplits)
{
  TwoTriangles m;
  // Room for no more edges: the edge array must grow under the split.
  m.M->EdgesAllocated = m.M->NumOfEdges;
  const int64_t edges = m.M->NumOfEdges;
  Y3dEdge *edge = m.Edge(1, 2);
  ASSERT_NE(edge, nullptr);
  // Marks the edge with a flag bit, to see below that the new half inherits it.
  edge->Flags |= 0x10;
  const float middle[3] = {0.5f, 0.5f, 0};
  testing::internal::CaptureStdout();
  void *vertex = Y3dMesh_EdgeAddVertex(m.M, edge, middle, 0.5f);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(vertex, nullptr);
  EXPECT_EQ(m.V.NumOfVertices, 5);
  EXPECT_EQ(((float *)vertex)[0], 0.5f);
  EXPECT_EQ(m.Flags(4), Y3DVERTEX_VISIBLE);
  // The edge (1, 2) gives way to (1, 4) and (2, 4), a net gain of one.
  EXPECT_EQ(m.M->NumOfEdges, edges + 1);
  EXPECT_GE(Y3dMesh_EdgeGetIndex(m.M, 1, 4), 0);
  EXPECT_GE(Y3dMesh_EdgeGetIndex(m.M, 2, 4), 0);
  EXPECT_LT(Y3dMesh_EdgeGetIndex(m.M, 1, 2), 0);
  EXPECT_EQ(m.M->Edges[Y3dMesh_EdgeGetIndex(m.M, 2, 4)].Flags & 0x10, 0x10);
  // The new vertex 4 goes between 1 and 2 in the direction of each loop: after 1 in the first
  // triangle, after 2 in the second.
  EXPECT_EQ(NodeIndices(m.G->Polygons[0], m.G->Base.VertexNodeSize), (std::vector<int32_t>{0, 1, 4, 2}));
  EXPECT_EQ(NodeIndices(m.G->Polygons[1], m.G->Base.VertexNodeSize), (std::vector<int32_t>{2, 4, 1, 3}));
  EXPECT_NE(m.M->WingedEdges, nullptr);
}

TEST(Y3dMesh_EdgeMergePolygons, TwoTrianglesMakeAQuad)
{
  TwoTriangles m;
  Y3dEdgePolygonInfo *infos = nullptr;
  const int64_t n = Y3dMesh_EdgeGetPolygons(m.M, m.Edge(1, 2), &infos, nullptr);
  ASSERT_EQ(n, 2);
  Y3dPolygon *merged = nullptr;
  EXPECT_EQ(Y3dMesh_EdgeMergePolygons(m.M, m.G, m.Edge(1, 2), infos, n, 1, &merged), 0);
  // The array was allocated by Y3dMesh_EdgeGetPolygons, and the caller frees it.
  free(infos);
  ASSERT_EQ(m.G->Polygons_Count, 1);
  EXPECT_EQ(merged, &m.G->Polygons[0]);
  EXPECT_EQ(merged->NumOfExteriorVertices, 4);
  EXPECT_EQ(merged->NumOfVertexNodes, 4);
  // The loop takes 2, 0, 1 from the first triangle and then 3 from the second; the shared edge is
  // no longer a side.
  EXPECT_EQ(NodeIndices(*merged, m.G->Base.VertexNodeSize), (std::vector<int32_t>{2, 0, 1, 3}));
  EXPECT_NEAR(merged->Normal[2], 1, 1e-6f);

  // An edge that lies in a hole of one polygon is refused.
  TestMesh h;
  h.Points(8);
  // The exterior is 0 to 3, and the hole 4, 5, 6 follows the -3. The triangle shares the hole's
  // edge (4, 5).
  Y3dPolyGroup *g = h.Group({{0, 1, 2, 3, -3, 4, 5, 6}, {4, 5, 7}});
  Y3dEdge edge = {4, 5, 2, 0};
  Y3dEdgePolygonInfo two[2] = {{&g->Polygons[0], 0, 0, 0}, {&g->Polygons[1], 0, 0, 0}};
  Y3dPolygon *none = nullptr;
  EXPECT_EQ(Y3dMesh_EdgeMergePolygons(h.M, g, &edge, two, 2, 1, &none), -102);
  // A refused merge leaves both polygons in place and the output pointer unwritten.
  EXPECT_EQ(g->Polygons_Count, 2);
  EXPECT_EQ(none, nullptr);
}

TEST(Y3dSkin, VerticesAndClusterLists)
{
  EXPECT_EQ(Y3dSkinVertices_New(0, 1), nullptr);
  Y3dSkinVertex *vertices = Y3dSkinVertices_New(3, 1);
  ASSERT_NE(vertices, nullptr);
  Y3dSkinJoint joints[2] = {};
  joints[0].Node = (void *)10;
  joints[1].Node = (void *)20;
  // Row i lists the joints that influence vertex i: both joints for vertex 0, joint 1 for vertex 1
  // and joint 0 for vertex 2. The weights have the same layout.
  void *pointers[3][2] = {{&joints[0], &joints[1]}, {&joints[1]}, {&joints[0]}};
  float weights[3][2] = {{0.25f, 0.75f}, {1}, {0.5f}};
  const int32_t counts[3] = {2, 1, 1};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(vertices[i].Joints, nullptr);
    vertices[i].Joints = pointers[i];
    vertices[i].Weights = weights[i];
    vertices[i].NumOfInfluences = counts[i];
  }
  TestMesh m;
  m.Points(3);
  Y3dSkinMeshInfo skin = {};
  skin.SkinVertices = vertices;
  skin.NumOfSkinVertices = 3;
  Y3dSkinJoint_UpdateClusterData(&joints[0], &m.M->VertexGeometry.Geometry, &skin);
  // Joint 0 appears at vertices 0 and 2, so its cluster list has two entries, in vertex order.
  ASSERT_EQ(joints[0].Cluster_Count, 2);
  EXPECT_EQ(joints[0].Cluster[0].Vertex, 0);
  EXPECT_EQ(joints[0].Cluster[0].Weight, 0.25f);
  EXPECT_EQ(joints[0].Cluster[1].Vertex, 2);
  EXPECT_EQ(joints[0].ClusterValid, 1);
  // Up to date: left alone.
  vertices[1].Joints[0] = &joints[0];
  // Joint 0 now influences all three vertices, so a rebuilt list would have three entries. Two
  // entries show that ClusterValid stops the rebuild.
  Y3dSkinJoint_UpdateClusterData(&joints[0], &m.M->VertexGeometry.Geometry, &skin);
  EXPECT_EQ(joints[0].Cluster_Count, 2);
  // The cluster list was allocated by the update. The joint and weight arrays are locals of the
  // test, so only the list and the vertex records are freed.
  free(joints[0].Cluster);
  free(vertices);
}

} // namespace geometry_ops_test
