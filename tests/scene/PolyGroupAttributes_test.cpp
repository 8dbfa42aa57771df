// Per-corner attributes of poly groups: lists from flags, adding and removing
// with the re-layout of the nodes, tangents, ST to UV, normals, the check,
// the indexable test and matching two groups.
#include "PolyTest.h"

namespace poly_group_attributes_test {

using namespace poly_test;
using scene_test::Release;

TEST(Y3dPolyGroup_VertexAttributes, FromFlagsAndSet)
{
  Y3dPolyGroup *g = NewGroup();
  // A node starts with its 4-byte vertex index, so the first attribute lies at 4. Normal takes 12
  // bytes, ST 24 and Tangent 12, which gives the offsets 4, 16 and 40 and a node size of 52.
  Y3dPolyGroup_VertexAttributesSetFromFlags(g, 0x4 | 0x100 | 0x10000);
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0), 4);
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, 0), 16);
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Tangent, 0), 40);
  EXPECT_EQ(g->Base.VertexNodeSize, 52);
  Y3dPolyGroup_VertexAttributesSetFromFlags(g, 0x10 | 0x200 | 0x100 | 0x100000);
  // The sum is the index, one 4-byte entry of type UINT8, two ST entries of 24 bytes and one UV of
  // 8, together 64. Setting from flags replaces the former list instead of adding to it.
  EXPECT_EQ(g->Base.VertexNodeSize, 4 + 4 + 48 + 8);
  EXPECT_EQ(g->Base.VertexNodeAttributes.Resources[0].Type, (uint32_t)YRESTYPE_UINT8);
  // Zero flags clear the list, and the node shrinks to the bare index.
  Y3dPolyGroup_VertexAttributesSetFromFlags(g, 0);
  EXPECT_EQ(g->Base.VertexNodeAttributes.Count, 0);
  EXPECT_EQ(g->Base.VertexNodeSize, 4);

  // Setting a list copies the names: the caller's may go.
  YResource list[2] = {};
  list[0].Name = strdup("normal");
  list[0].Type = YRESTYPE_FLOAT32;
  list[0].Count = 3;
  list[0].Offset = 4;
  list[0].Semantic = Y3dVtxAttribute_Normal;
  // The struct copy also copies the Name pointer. The next line gives the second entry a string of
  // its own, so the two frees below release different blocks.
  list[1] = list[0];
  list[1].Name = strdup("uv");
  list[1].Count = 2;
  list[1].Offset = 16;
  list[1].Semantic = Y3dVtxAttribute_UV;
  YResourceList source = {list, 2};
  // The result is the new node size: 4 for the index, 12 for the normal and 8 for the UV.
  EXPECT_EQ(Y3dPolyGroup_VertexAttributesSet(g, &source), 24);
  free((void *)list[0].Name);
  free((void *)list[1].Name);
  EXPECT_STREQ(g->Base.VertexNodeAttributes.Resources[1].Name, "uv");
  Release(g);
}

TEST(Y3dPolyGroup_VertexAttributes, AddAndDeleteRelayNodes)
{
  Y3dPolyGroup *g = NewGroup();
  Y3dPolyGroup_VertexAttributesSetFromFlags(g, Y3DVERTEXNODE_UV);
  Y3dPolygon *p = Y3dPolyGroup_AddPolygon(g);
  SetPolygon(p, 12, {0, 1, 2});
  // The polygon normal has to be set before the Tangent attribute is added below, because the new
  // tangents are computed from it.
  p->Normal[1] = 1;
  // Node i gets the UV (i, 10 + i), so each node can be recognised after its bytes have moved.
  // Node 2 holds (2, 12).
  for (int i = 0; i < 3; i++) {
    float uv[2] = {(float)i, 10.0f + i};
    memcpy((char *)p->VertexNodes + i * 12 + 4, uv, 8);
  }
  // UV set 0 is already there, so asking for it by number changes nothing. The calls below pass -1
  // and do add an attribute.
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_UV, 0, nullptr),
            YRES_NOTHING_TO_DO);
  EXPECT_EQ(g->Base.VertexNodeSize, 12);
  ASSERT_EQ(Y3dPolyGroup_VertexAttributeAdd(g, "map", Y3dVtxAttribute_ST, -1, nullptr), 0);
  ASSERT_EQ(Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_Tangent, -1, nullptr), 0);
  // The ST goes in before the UV, though it was added later. The node is now index at 0, ST at 4,
  // UV at 28 and Tangent at 36, ending at 48.
  ASSERT_EQ(g->Base.VertexNodeSize, 48);
  // The node address is worked out anew with the stride of 48, because both the stride and the
  // offsets changed with the layout.
  const char *node = (const char *)g->Polygons[0].VertexNodes + 2 * 48;
  int32_t index;
  memcpy(&index, node, 4);
  EXPECT_EQ(index, 2);
  // An ST entry holds S and T, then a vector of three floats, then a 16-bit word at byte 20.
  // Adding the attribute fills that word with 8 in nodes that existed before.
  uint16_t mark;
  memcpy(&mark, node + 4 + 20, 2);
  EXPECT_EQ(mark, 8);
  float uv[2], tangent[3];
  memcpy(uv, node + 28, 8);
  EXPECT_EQ(uv[1], 12);
  memcpy(tangent, node + 36, 12);
  EXPECT_EQ(tangent[0], 1); // (n.y, -n.x, 0) for a normal along y

  // ST to UV: S and T copied into the existing UV.
  float st[2] = {0.5f, 0.25f};
  // S and T are the first two floats of the ST entry at offset 4; the UV they are copied to lies
  // at 28.
  memcpy((char *)g->Polygons[0].VertexNodes + 4, st, 8);
  EXPECT_EQ(Y3dPolyGroup_STXtoUV(g, 0), 0);
  memcpy(uv, (char *)g->Polygons[0].VertexNodes + 28, 8);
  EXPECT_EQ(uv[1], 0.25f);
  // The group has just one ST set, number 0, so there is nothing to copy from set 1.
  EXPECT_EQ(Y3dPolyGroup_STXtoUV(g, 1), YRES_NO_DATA);

  testing::internal::CaptureStdout();
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeDel(g, Y3dVtxAttribute_ST, 0), 0);
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeDel(g, Y3dVtxAttribute_ST, 0), YRES_NOT_FOUND);
  testing::internal::GetCapturedStdout();
  // Removing the 24 bytes of the ST takes the node from 48 to 24, and the UV slides from offset 28
  // back to 4 with its values kept.
  EXPECT_EQ(g->Base.VertexNodeSize, 24);
  memcpy(uv, (char *)g->Polygons[0].VertexNodes + 4, 8);
  EXPECT_EQ(uv[0], 0.5f);
  // The list is now UV, Tangent. Index 1 removes the tangent, after which the same index is past
  // the end and the second call finds nothing.
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeDelByIndex(g, 1), 0);
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeDelByIndex(g, 1), YRES_NOT_FOUND);
  EXPECT_EQ(g->Base.VertexNodeSize, 12);
  Release(g);
}

// A unit cube: eight vertices, six faces outward.
struct Cube {
  std::vector<Vertex> V = Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  Y3dMesh *M = (Y3dMesh *)scene_test::NewObject(&Y3dMesh_class);
  // This reference is bound through M, so M must stay declared above it: members are initialised
  // in the order of their declaration.
  Y3dVertexGeometry &Mesh = M->VertexGeometry;
  Y3dPolyGroup *G = NewGroup();
  Cube()
  {
    memcpy(Y3dMesh_VerticesAdd(M, 8), V.data(), 8 * 16);
    Y3dMesh_AppendPolyGroup(M, G);
    // The node layout is fixed before the polygons are filled. The stride of 16 passed to
    // SetPolygon is the index plus a normal and has to match it.
    Y3dPolyGroup_VertexAttributesSetFromFlags(G, Y3DVERTEXNODE_NORMAL);
    for (auto f : std::vector<std::vector<int32_t>>{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                  {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}})
      SetPolygon(Y3dPolyGroup_AddPolygon(G), 16, f);
    // The corner normals tested later are built from the polygon normals, so these must be
    // computed first.
    Y3dMeshPolyGroup_RefreshPolygonNormals(&Mesh, G);
  }
  ~Cube()
  {
    Release(M);
    Release(G);
  }
  std::array<float, 3> NodeNormal(int64_t polygon, int64_t node)
  {
    // A node is 16 bytes and its normal starts after the 4-byte index. Copying the three floats
    // out gives a value that can be kept and compared across later refreshes.
    std::array<float, 3> n;
    memcpy(n.data(), (char *)G->Polygons[polygon].VertexNodes + node * 16 + 4, 12);
    return n;
  }
};

TEST(Y3dPolyGroup_Normals, CubeCornersByAngle)
{
  Cube c;
  EXPECT_EQ(c.G->Polygons[1].Normal[2], 1);
  EXPECT_EQ(c.G->Base.DisplayInvalid & 1, 1);
  // Neighbouring faces of a cube have normals 90 degrees apart. A limit of 89 therefore blends
  // nothing, and the corner of the top face keeps that face's own normal, (0, 0, 1).
  Y3dMeshPolyGroup_RefreshNormals(&c.Mesh, c.G, 3, 89);
  EXPECT_EQ(c.NodeNormal(1, 2), (std::array<float, 3>{0, 0, 1}));
  // At 91 degrees the three faces around vertex 6 all count. Their normals +x, +y and +z sum to
  // (1, 1, 1), whose unit vector has 1 / sqrt(3) in each component.
  Y3dMeshPolyGroup_RefreshNormals(&c.Mesh, c.G, 3, 91);
  const float s = 1 / sqrtf(3);
  auto n = c.NodeNormal(1, 2); // vertex 6 at (1, 1, 1)
  for (float x : n)
    EXPECT_NEAR(x, s, 1e-6);
  EXPECT_EQ(c.G->Base.DisplayInvalid & 2, 2);

  // From 180 degrees the mesh's vertex normals (from the polygon normals)
  // are copied: at vertex 6 the mean of +x, +y and +z.
  Y3dMeshPolyGroup_RefreshNormals(&c.Mesh, c.G, 3, 180);
  for (float x : c.NodeNormal(1, 2))
    EXPECT_NEAR(x, s, 1e-6);

  // A polygon with two outer corners has no normal.
  Y3dPolygon two = {};
  SetPolygon(&two, 16, {0, 1});
  // A value that no computation would give, so the zero below proves that the normal was written
  // and not merely left alone.
  two.Normal[0] = 3;
  Y3dPolygon_ComputeNormal(&two, 16, c.V.data(), 16, &two);
  EXPECT_EQ(two.Normal[0], 0);
  // The polygon lives on the stack and belongs to no group, so its node array has to be freed by
  // hand.
  Y3dPolygon_FreeContents(&two);

  // The check drops polygons with corners past the mesh's vertices.
  c.Mesh.NumOfVertices = 7;
  // With seven vertices the highest valid index is 6. Three of the six faces use vertex 7, namely
  // 4-5-6-7, 2-3-7-6 and 0-4-7-3, and are dropped; the other three stay.
  Y3dMeshPolyGroup_Check(&c.Mesh, c.G);
  EXPECT_EQ(c.G->Polygons_Count, 3);
  // The true count is put back before the cube's destructor releases the mesh, whose array still
  // holds eight vertices.
  c.Mesh.NumOfVertices = 8;
}

TEST(Y3dPolyGroup_VertexAttributes, IndexableAndMatching)
{
  Y3dPolyGroup *g = NewGroup();
  // Replaces the group's polygons with count new ones, the first quads of them with four corners
  // and the rest with three. The nodes are bare 4-byte indices.
  auto fill = [&](int64_t count, int64_t quads) {
    Y3dPolyGroup_FreePolygons(g);
    for (int64_t i = 0; i < count; i++)
      SetPolygon(Y3dPolyGroup_AddPolygon(g), 4,
                 i < quads ? std::vector<int32_t>{0, 1, 2, 3} : std::vector<int32_t>{0, 1, 2});
  };
  // 256 polygons are not enough, even when every one is a quad. One more makes the share of quads
  // decide: 65 of 257 is just over a quarter and gives 2, while 64 is just under and gives 0.
  fill(256, 256);
  EXPECT_EQ(Y3dPolyGroup_IsIndexable(g), 0);
  fill(257, 65);
  EXPECT_EQ(Y3dPolyGroup_IsIndexable(g), 2);
  fill(257, 64);
  EXPECT_EQ(Y3dPolyGroup_IsIndexable(g), 0);
  // With this flag and a smoothing angle of 180 the group counts as indexable, with the result 1,
  // although its 64 quads alone were too few.
  g->Base.Flags = 1;
  g->SmoothingAngle = 180;
  EXPECT_EQ(Y3dPolyGroup_IsIndexable(g), 1);
  Release(g);

  // Matching Normal and ST against only ST adds a Normal and computes it.
  Cube a, b;
  Y3dPolyGroup_VertexAttributesSetFromFlags(a.G, Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_ST0);
  Y3dPolyGroup_FreePolygons(a.G);
  Y3dPolyGroup_FreePolygons(b.G);
  Y3dPolyGroup_VertexAttributesSetFromFlags(b.G, Y3DVERTEXNODE_ST0);
  // The stride is 28 here, the index plus one ST of 24 bytes, since this group has no Normal yet.
  SetPolygon(Y3dPolyGroup_AddPolygon(b.G), 28, {4, 5, 6, 7});
  // Matching fills the added Normal from the polygon's normal, so that has to exist first. The
  // face 4-5-6-7 points along +z.
  Y3dMeshPolyGroup_RefreshPolygonNormals(&b.Mesh, b.G);
  Y3dPolyGroups_MatchVertexAttributes(a.G, b.G);
  // The Normal's 12 bytes raise 28 to 40, equal to the other group. It is placed before the ST, at
  // offset 4, and so the check below reads node 1 at 40 + 4.
  EXPECT_EQ(b.G->Base.VertexNodeSize, 40);
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&b.G->Base, Y3dVtxAttribute_Normal, 0), 4);
  float n[3];
  memcpy(n, (char *)b.G->Polygons[0].VertexNodes + 40 + 4, 12);
  EXPECT_EQ(n[2], 1);
  EXPECT_EQ(a.G->Base.VertexNodeSize, 40);
}

} // namespace poly_group_attributes_test

namespace poly_group_attributes_test {

TEST(Y3dMeshPolyGroup, CollectVertexAttributes)
{
  // The vertex count is the only field filled in: the geometry has no vertex array, and the UVs
  // come from the group's nodes.
  Y3dVertexGeometry mesh = {};
  mesh.NumOfVertices = 4;
  Y3dPolyGroup *g = NewGroup();
  Y3dPolyGroup_VertexAttributesSetFromFlags(g, Y3DVERTEXNODE_UV | Y3DVERTEXNODE_ST0);
  const int32_t size = g->Base.VertexNodeSize;
  // Index 4, ST 24 and UV 8 make 36, so the UV written below starts at 28.
  ASSERT_EQ(size, 36);
  // Two triangles sharing an edge; the UV of vertex 2 differs between them.
  const float uvs[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 2}}};
  const std::vector<int32_t> corners[2] = {{0, 1, 2}, {0, 2, 3}};
  for (int i = 0; i < 2; i++) {
    Y3dPolygon *p = Y3dPolyGroup_AddPolygon(g);
    SetPolygon(p, size, corners[i]);
    for (int k = 0; k < 3; k++)
      memcpy((char *)p->VertexNodes + k * size + 28, uvs[i][k], 8);
  }
  void *data;
  int32_t entry, *table;
  int64_t count;
  // Without a table and without the per-vertex switch there is one entry per corner in polygon
  // order, 2 * 3 = 6. Entry 5 is the last corner of the second triangle, with the UV (0, 2).
  ASSERT_EQ(Y3dMeshPolyGroup_CollectVertexAttributes(&mesh, g, Y3dVtxAttribute_UV, 0, 0, 0, &data,
                                                     &entry, nullptr, &count),
            6);
  EXPECT_EQ(entry, 8);
  EXPECT_EQ(((float *)data)[2 * 5 + 1], 2);
  free(data);
  // The 1 asks for one entry per mesh vertex, which gives 4. Entries are then found by vertex
  // index, not by corner.
  ASSERT_EQ(Y3dMeshPolyGroup_CollectVertexAttributes(&mesh, g, Y3dVtxAttribute_UV, 0, 1, 0, &data,
                                                     &entry, nullptr, &count),
            4);
  EXPECT_EQ(((float *)data)[2 * 2 + 1], 1); // vertex 2 from its first corner
  free(data);
  // Asking for a table merges equal values. The six corners hold four distinct UVs: (0, 0), (1,
  // 0), (1, 1) and (0, 2). The caller frees both the data and the table.
  ASSERT_EQ(Y3dMeshPolyGroup_CollectVertexAttributes(&mesh, g, Y3dVtxAttribute_UV, 0, 0, 0, &data,
                                                     &entry, &table, &count),
            4);
  // The table maps each corner to its entry. Corners 0 and 3 are both vertex 0, corners 2 and 4
  // both vertex 2, and each pair has equal UVs; corners 1 and 5 differ.
  EXPECT_EQ(table[0], table[3]);
  EXPECT_EQ(table[2], table[4]);
  EXPECT_NE(table[1], table[5]);
  free(data);
  free(table);

  // ST entries carry the texture tangent only for a tangent-space normal map.
  ASSERT_EQ(Y3dMeshPolyGroup_CollectVertexAttributes(&mesh, g, Y3dVtxAttribute_ST, 0, 0, 0, &data,
                                                     &entry, nullptr, &count),
            6);
  EXPECT_EQ(entry, 8);
  free(data);
  EXPECT_EQ(Y3dMeshPolyGroup_CollectVertexAttributes(&mesh, g, Y3dVtxAttribute_Normal, 0, 0, 0,
                                                     &data, &entry, nullptr, &count),
            YRES_NO_DATA);
  // The pointer still held the block freed above, so the null shows that a failed call resets it
  // and leaves the caller nothing to free.
  EXPECT_EQ(data, nullptr);

  // The mappers: one ST of the group, one of the geometry.
  YObjectList mappers = {};
  EXPECT_EQ(Y3dPolyGroup_GetTextureMappers(&mesh, g, &mappers), 1);
  EXPECT_EQ(mappers.Count, 0); // neither has a mapper
  Release(g);
}

} // namespace poly_group_attributes_test

namespace poly_group_attributes_test {

TEST(Y3dMeshPolyGroup, UpdateForDisplayFollowsTheFlags)
{
  Cube c;
  Y3dPolyGroupComponentClass t = {};
  t.Name = (char *)"UpdateWatcher";
  t.StructSize = sizeof(Y3dPolyGroupComponent);
  // The lambda must be free of captures to convert to a plain function pointer, so it can only
  // report through a static variable.
  static uint32_t seen;
  t.Change = [](void *, Y3dVertexGeometry *, Y3dPolyGroup *, Y3dPolyGroupComponent *,
                uint32_t flags) { seen = flags; };
  Y3dPolyGroupComponentClass *cls = Y3dPolyGroupComponent_ClassRegister(&t);
  Y3dPolyGroupComponent_Add(c.G, cls);
  // A strip is put in place by hand so that its release by the update can be seen.
  c.G->TriangleStrips = Y3dTriangleStrips_New(1);
  c.G->TriangleStrips_Count = 1;
  const int64_t stamp = c.G->MappingStamp;
  const uint32_t flags = Y3DPOLYGROUPUPDATE_FREE_STRIPS | Y3DPOLYGROUPUPDATE_EDGES |
                         Y3DPOLYGROUPUPDATE_TRIANGLES | Y3DPOLYGROUPUPDATE_MAPPING;
  testing::internal::CaptureStdout();
  Y3dMeshPolyGroup_UpdateForDisplay(&c.Mesh, c.G, flags, 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.G->TriangleStrips, nullptr);
  EXPECT_GT(c.G->MappingStamp, stamp); // the texture mapping was redone
  // Six faces with four sides each make 24 sides, and each edge is shared by two faces, which
  // leaves 12.
  EXPECT_EQ(c.M->NumOfEdges, 12); // the cube's edges, rebuilt from its faces
  EXPECT_EQ(c.G->Polygons[0].ITriangles_Count, 2);
  // The component receives the update flags exactly as they were passed in.
  EXPECT_EQ(seen, flags);
  // The component goes before the classes are freed, since it belongs to the class registered
  // above.
  Y3dPolyGroupComponent_RemoveAll(c.G);
  Y3dPolyGroupComponent_ClassesFree();
}

} // namespace poly_group_attributes_test
