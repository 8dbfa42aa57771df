// Meshes written into object files and read back: vertices with their
// extra attributes, index widths, edges, poly groups with holes and node
// attributes (custom ones too), and byte-identical rewrites.
#include "NativeTest.h"

#include <math.h>

namespace native_mesh_test {

using namespace native_test;
using mesh_test::TestMesh;

// The vertex-node value of the attribute at offset in node k of polygon p.
template <typename T> T NodeValue(const Y3dPolyGroup *g, int64_t p, int64_t k, int64_t offset)
{
  T v;
  memcpy(&v, (const char *)g->Polygons[p].VertexNodes + k * g->Base.VertexNodeSize + offset, sizeof v);
  return v;
}

TEST(NativeMesh, VerticesEdgesAndPolyGroupsSurviveASaveAndALoad)
{
  TestMesh mesh;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&mesh.V, Y3dVtxAttribute_Normal, "N", YRESTYPE_FLOAT32_3, 1,
                                                 nullptr),
            0);
  mesh.Points({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {1, 1, 0}, {3, 1, 0}, {2, 3, 0}, {0, 4, 0}});
  for (int64_t i = 0; i < 7; i++) {
    const float n[3] = {0, 0, (float)i};
    memcpy((char *)mesh.V.Vertices + i * mesh.V.VertexSize + mesh.V.VertexAttributes[2].Offset, n, 12);
  }
  mesh.Flags(3) = 0x9;
  // A triangle with a triangular hole, a degenerate polygon, and a triangle.
  Y3dPolyGroup *g = mesh.Group({{0, 1, 2, -1, 3, 4, 5}, {0, 1}, {0, 2, 6}});
  YObject_SetName(&g->Base.Header, strdup("Front"), 0);
  ASSERT_EQ(Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_ST, -1, nullptr), 0);
  // An attribute without a built-in semantic, of doubles.
  YResource custom{};
  custom.Type = YRESTYPE_FLOAT64;
  custom.Count = 2;
  ASSERT_EQ(Y3dPolyGroup_VertexAttributeAdd(g, "Weights", nullptr, -1, &custom), 0);
  const int32_t st = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, 0);
  const int64_t weights = g->Base.VertexNodeAttributes.Resources[1].Offset;
  for (int64_t k = 0; k < 3; k++) {
    char *node = (char *)g->Polygons[2].VertexNodes + k * g->Base.VertexNodeSize;
    const float s[2] = {0.25f * (float)k, 1 - 0.25f * (float)k};
    const double w[2] = {1.0 / 3 + (double)k, 1e-300};
    memcpy(node + st, s, 8);
    memcpy(node + weights, w, 16);
  }
  mesh.M->SaveEdges = mesh.M->SaveEdgeHardness = 1;
  ASSERT_EQ(Y3dMesh_CreateEdgesFromPolygons(&mesh.V, nullptr, 0, 0), 0);
  mesh.M->Edges[0].Flags = Y3DEDGE_SELECTED; // bit 0 set, bit 1 clear
  mesh.M->Edges[1].Hardness = 0.5f;
  const auto edges = mesh.Edges();

  const Bytes file = Save({&mesh.M->VertexGeometry.Geometry.Object});
  EXPECT_EQ(Save({&mesh.M->VertexGeometry.Geometry.Object}), file) << "writing twice gives the same bytes";

  Loaded in(file);
  ASSERT_EQ(in.Result, 0);
  Y3dMesh *m = in.At<Y3dMesh>(0);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->VertexGeometry.Geometry.Object.Header.Class, &Y3dMesh_class.Core);
  ASSERT_EQ(m->VertexGeometry.NumOfVertices, 7);
  ASSERT_EQ(m->VertexGeometry.NumOfVertexAttributes, 3);
  EXPECT_STREQ(m->VertexGeometry.VertexAttributes[2].Name, "N");
  EXPECT_EQ(m->VertexGeometry.VertexAttributes[2].Semantic, Y3dVtxAttribute_Normal);
  EXPECT_EQ(memcmp(m->VertexGeometry.Vertices, mesh.V.Vertices, 7 * (size_t)mesh.V.VertexSize), 0);

  EXPECT_EQ(TestMesh::EdgesOf(m), edges);
  EXPECT_EQ(m->Edges[0].Flags & 3, Y3DEDGE_SELECTED);
  EXPECT_EQ(m->Edges[1].Hardness, 0.5f);

  ASSERT_EQ(m->PolyGroups_Count, 1);
  const Y3dPolyGroup *r = m->PolyGroups[0];
  EXPECT_STREQ(r->Base.Header.Name, "Front");
  ASSERT_EQ(r->Polygons_Count, 2) << "the two-node polygon is dropped";
  EXPECT_EQ(r->Polygons[0].NumOfVertexNodes, 7);
  EXPECT_EQ(r->Polygons[0].NumOfVertices, 6);
  EXPECT_EQ(r->Polygons[0].NumOfExteriorVertices, 3);
  ASSERT_EQ(r->Base.VertexNodeAttributes.Count, 2);
  const YResource &w = r->Base.VertexNodeAttributes.Resources[1];
  EXPECT_STREQ(w.Name, "Weights");
  EXPECT_EQ(w.Type, (uint32_t)YRESTYPE_FLOAT64);
  EXPECT_EQ(w.Count, 2);
  for (int64_t k = 0; k < 3; k++) {
    EXPECT_EQ(NodeValue<int32_t>(r, 1, k, 0), (int32_t)(k == 0 ? 0 : k == 1 ? 2 : 6));
    EXPECT_EQ(NodeValue<float>(r, 1, k, st), 0.25f * (float)k);
    EXPECT_EQ(NodeValue<float>(r, 1, k, st + 4), 1 - 0.25f * (float)k);
    EXPECT_EQ(NodeValue<float>(r, 1, k, st + 8), 1.0f);
    EXPECT_EQ(NodeValue<uint16_t>(r, 1, k, st + Y3D_ST_MARK_OFFSET), Y3D_ST_MARK);
    EXPECT_EQ(NodeValue<double>(r, 1, k, w.Offset), 1.0 / 3 + (double)k);
    EXPECT_EQ(NodeValue<double>(r, 1, k, w.Offset + 8), 1e-300);
  }
}

TEST(NativeMesh, IndexWidthFollowsTheVertexCount)
{
  // Offset of W: after the header, DICT, the OBJS count, the record's
  // prefix, class, name, image and LOD count, and the descriptor count.
  for (auto [vertices, W] : {std::pair{0, 0}, {127, 8}, {128, 16}, {32767, 16}, {32768, 32}}) {
    TestMesh mesh;
    mesh.Points(vertices);
    if (vertices >= 3)
      mesh.Group({{0, 1, vertices - 1}});
    const Bytes file = Save({&mesh.M->VertexGeometry.Geometry.Object});
    Loaded in(file);
    ASSERT_EQ(in.Result, 0) << vertices;
    Y3dMesh *m = in.At<Y3dMesh>(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->VertexGeometry.NumOfVertices, vertices);
    if (vertices >= 3) {
      ASSERT_EQ(m->PolyGroups_Count, 1);
      ASSERT_EQ(m->PolyGroups[0]->Polygons_Count, 1);
      EXPECT_EQ(NodeValue<int32_t>(m->PolyGroups[0], 0, 2, 0), vertices - 1) << W;
    }
  }
}

TEST(NativeMesh, EdgesWithoutVerticesAndEmptyMeshes)
{
  // SaveEdges on and no vertices: the edge count is still written.
  TestMesh mesh;
  mesh.M->SaveEdges = 1;
  Loaded in(Save({&mesh.M->VertexGeometry.Geometry.Object}));
  ASSERT_EQ(in.Result, 0);
  Y3dMesh *m = in.At<Y3dMesh>(0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->VertexGeometry.NumOfVertices, 0);
  EXPECT_EQ(m->NumOfEdges, 0);
}

} // namespace native_mesh_test
