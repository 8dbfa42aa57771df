// Polygons: counts from index lists, nodes added and inserted, contour
// neighbours, normals, planes, inversion, copies and the print.
#include "PolyTest.h"

#include "y3d/Matrix.h"

namespace polygon_test {

using namespace poly_test;

// The contents are freed when the scope ends, so an ASSERT that returns early needs no clean-up of
// its own.
struct Polygon {
  Y3dPolygon P = {};
  ~Polygon() { Y3dPolygon_FreeContents(&P); }
};

TEST(Y3dPolygon, CountsFromIndexLists)
{
  Polygon p;
  ASSERT_EQ(Y3dPolygon_SetVa(&p.P, 4, 8, 0, 1, 2, 3, -3, 4, 5, 6), 1);
  // The separator counts as a node but not as a vertex, and the exterior count stops at it: 8
  // nodes, 7 vertices, 4 of them outside.
  EXPECT_EQ(p.P.NumOfVertexNodes, 8);
  EXPECT_EQ(p.P.NumOfVertices, 7);
  EXPECT_EQ(p.P.NumOfExteriorVertices, 4);
  EXPECT_EQ(Y3dPolygon_SetVa(&p.P, 4, 0), 0);

  Polygon q;
  // The casts are needed because variadic arguments are not converted to the type the callee
  // reads; SetVa above is given plain ints instead.
  ASSERT_EQ(Y3dPolygon_InitVa(&q.P, 8, 5, (int64_t)7, (int64_t)8, (int64_t)9, (int64_t)-1,
                              (int64_t)10),
            1);
  // With 8-byte nodes the index sits in the first 4 bytes of each, and NodeIndices steps by the
  // node size.
  EXPECT_EQ(NodeIndices(q.P, 8), (std::vector<int32_t>{7, 8, 9, -1, 10}));
  EXPECT_EQ(q.P.NumOfExteriorVertices, 3);
  EXPECT_EQ(Y3dPolygon_InitVa(&q.P, 8, 0), 0);

  Polygon quad;
  // The success values differ: this call is expected to return 0, SetAsTriangle below returns 1.
  EXPECT_EQ(Y3dPolygon_InitAsQuad(&quad.P, 4, 1, 2, 3, 4), 0);
  EXPECT_EQ(quad.P.NumOfExteriorVertices, 4);
  EXPECT_EQ(Y3dPolygon_SetAsTriangle(&quad.P, 4, 5, 6, 7), 1);
  EXPECT_EQ(NodeIndices(quad.P, 4), (std::vector<int32_t>{5, 6, 7}));
}

TEST(Y3dPolygon, AddingAndInsertingNodes)
{
  Polygon p;
  Y3dPolygon_SetVa(&p.P, 4, 5, 0, 1, 2, -1, 3);
  // Appending to a polygon with holes adds a hole corner.
  ASSERT_NE(Y3dPolygon_AddVertexNode(&p.P, 4, 4, -1), nullptr);
  EXPECT_EQ(p.P.NumOfExteriorVertices, 3);
  EXPECT_EQ(p.P.NumOfVertices, 5);
  // A separator value is refused here with null. The next call adds vertex 9 with the same last
  // argument, and the exterior count goes from 3 to 4.
  EXPECT_EQ(Y3dPolygon_AddVertexNode(&p.P, 4, -2, 1), nullptr);
  ASSERT_NE(Y3dPolygon_AddVertexNode(&p.P, 4, 9, 1), nullptr);
  EXPECT_EQ(p.P.NumOfExteriorVertices, 4);

  Polygon quad;
  Y3dPolygon_SetVa(&quad.P, 4, 4, 10, 11, 12, 13);
  // The last two arguments are the node positions at the ends of an edge. 0 and 3 are the closing
  // edge of the quad, so the new node goes to the end; 1 and 2 put it between them.
  Y3dPolygon_InsertVertexNode(&quad.P, 4, 20, 0, 3);
  EXPECT_EQ(NodeIndices(quad.P, 4), (std::vector<int32_t>{10, 11, 12, 13, 20}));
  Y3dPolygon_InsertVertexNode(&quad.P, 4, 21, 1, 2);
  EXPECT_EQ(NodeIndices(quad.P, 4), (std::vector<int32_t>{10, 11, 21, 12, 13, 20}));

  // Contour neighbours wrap within their contour.
  Polygon h;
  Y3dPolygon_SetVa(&h.P, 4, 7, 0, 1, 2, -3, 3, 4, 5);
  EXPECT_EQ(Y3d_PolygonContourNextVertexNodeIndex(&h.P, 4, 2), 0);
  EXPECT_EQ(Y3d_PolygonContourNextVertexNodeIndex(&h.P, 4, 6), 4);
  EXPECT_EQ(Y3d_PolygonContourPrevVertexNodeIndex(&h.P, 4, 4), 6);
  // HasEdge takes vertex indices. 5 to 3 closes the hole, while 2 and 3 are neighbours in the list
  // with the separator between them, so they form no edge.
  EXPECT_EQ(Y3dPolygon_HasEdge(&h.P, 4, 5, 3), 1);
  EXPECT_EQ(Y3dPolygon_HasEdge(&h.P, 4, 2, 3), 0);
  // The search compares raw node values, so it finds a separator too.
  EXPECT_EQ(Y3dPolygon_HasVertexIndex(&h.P, 4, -3), 1);
}

TEST(Y3dPolygon, NormalsAndPlanes)
{
  auto v = Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 2}});
  Polygon t;
  Y3dPolygon_SetVa(&t.P, 4, 3, 0, 1, 2);
  Y3dPolygon_UpdateNormal(&t.P, 4, v.data(), 0, 16);
  EXPECT_EQ(t.P.Normal[2], 1);
  // Newell's sum for more corners; two corners give none.
  Polygon q;
  // The corners go (0, 0), (0, 1), (1, 1), (1, 0), which is clockwise seen from +z, hence -1.
  Y3dPolygon_SetVa(&q.P, 4, 4, 0, 2, 3, 1);
  Y3dPolygon_UpdateNormal(&q.P, 4, v.data(), 0, 16);
  EXPECT_FLOAT_EQ(q.P.Normal[2], -1);
  Polygon two;
  Y3dPolygon_SetVa(&two.P, 4, 2, 0, 1);
  // A stale value is planted so that the check shows the normal being reset and not merely left
  // alone.
  two.P.Normal[0] = 5;
  Y3dPolygon_UpdateNormal(&two.P, 4, v.data(), 0, 16);
  EXPECT_EQ(two.P.Normal[0], 0);

  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  m[14] = 3; // a move along z
  float plane[4];
  ASSERT_EQ(Y3dPolygon_TrGetPlane(&t.P, v.data(), 16, m, plane), 1);
  EXPECT_EQ(plane[2], 1);
  // The fourth value is the normal dotted with a point of the plane, so a move of +3 along z gives
  // +3 and not -3.
  EXPECT_EQ(plane[3], 3);
  Polygon empty;
  EXPECT_EQ(Y3dPolygon_TrGetPlane(&empty.P, v.data(), 16, m, plane), 0);
}

TEST(Y3dPolygon, InvertKeepsHolesAndTriangles)
{
  // Nodes: index, then a normal.
  const int32_t size = 16;
  Polygon p;
  Y3dPolygon_SetVa(&p.P, size, 8, 0, 1, 2, 3, -3, 4, 5, 6);
  for (int64_t i = 0; i < 8; i++) {
    float n[3] = {0, 0, (float)i};
    memcpy((char *)p.P.VertexNodes + i * size + 4, n, 12);
  }
  p.P.Normal[2] = 1;
  p.P.ITriangles = (int64_t *)malloc(3 * sizeof(int64_t));
  p.P.ITriangles[0] = 0, p.P.ITriangles[1] = 1, p.P.ITriangles[2] = 2;
  p.P.ITriangles_Count = 1;
  // The 4 is the byte offset of the normal within a node, behind the index.
  Y3dPolygon_Invert(&p.P, size, 4);
  EXPECT_EQ(NodeIndices(p.P, size), (std::vector<int32_t>{3, 2, 1, 0, -3, 6, 5, 4}));
  // Position i of the outer contour moves to 3 - i, so triangle 0 1 2 becomes 3 2 1, and turning
  // its winding round gives 1 2 3.
  EXPECT_EQ(Triangles(p.P), (std::vector<std::array<int64_t, 3>>{{1, 2, 3}}));
  EXPECT_EQ(p.P.Normal[2], -1);
  float n[3];
  memcpy(n, (char *)p.P.VertexNodes + 0 * size + 4, 12); // was node 3
  EXPECT_EQ(n[2], -3);
  memcpy(n, (char *)p.P.VertexNodes + 4 * size + 4, 12); // the separator is untouched
  EXPECT_EQ(n[2], 4);
}

TEST(Y3dPolygon, CopyAndPrint)
{
  Polygon p;
  Y3dPolygon_SetVa(&p.P, 4, 3, 4, 5, 6);
  p.P.Normal[1] = 1;
  p.P.Flags = 3;
  Polygon bare, full;
  // A node size of 0 copies the flags and the normal but leaves the nodes out, with their count at
  // 0.
  Y3dPolygon_Copy(&p.P, &bare.P, 0);
  EXPECT_EQ(bare.P.VertexNodes, nullptr);
  EXPECT_EQ(bare.P.NumOfVertexNodes, 0);
  EXPECT_EQ(bare.P.Flags, 3);
  EXPECT_EQ(bare.P.Normal[1], 1);
  Y3dPolygon_Copy(&p.P, &full.P, 4);
  EXPECT_EQ(NodeIndices(full.P, 4), (std::vector<int32_t>{4, 5, 6}));

  testing::internal::CaptureStdout();
  Y3dPolygon_Print(&p.P, 4);
  std::string text = testing::internal::GetCapturedStdout();
  std::string cyan = YCodeCyan, normal = YCodeNormal;
  EXPECT_EQ(text, "  VtxNodes 3  Vtx 3  ExtVtx 3 : " + cyan + "<" + normal + "4 5 6" + cyan + ">" + normal);
}

TEST(Y3dPolygon, Arrays)
{
  int64_t capacity = 0;
  Y3dPolygon *a = Y3dPolygon_AddOneToArray(nullptr, 0, &capacity);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(capacity, 32);
  // Growth leaves room for 32 beyond the count passed in: 0 gives 32 and 40 gives 72.
  a = Y3dPolygon_AddOneToArray(a, 40, &capacity);
  EXPECT_EQ(capacity, 72);
  // The number to add comes before the current count. 70 + 10 exceeds 72, so the capacity becomes
  // exactly 80, and the last new entry reads as zeroed.
  a = Y3dPolygon_AddNToArray(a, 10, 70, &capacity);
  EXPECT_EQ(capacity, 80);
  EXPECT_EQ(a[79].VertexNodes, nullptr);
  EXPECT_EQ(Y3dPolygon_AddNToArray(a, 0, 0, &capacity), nullptr);
  EXPECT_EQ(Y3dPolygons_New(0), nullptr);
  EXPECT_EQ(Y3dTriangleStrips_New(-1), nullptr);
  Y3dTriangleStrip strip = {};
  EXPECT_EQ(Y3dTriangleStrip_VertexNodesNew(&strip, 8, 0), nullptr);
  ASSERT_NE(Y3dTriangleStrip_VertexNodesNew(&strip, 8, 4), nullptr);
  EXPECT_EQ(strip.NumOfVertexNodes, 4);
  free(strip.VertexNodes);
}

} // namespace polygon_test
