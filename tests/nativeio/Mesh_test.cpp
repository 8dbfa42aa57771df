// Meshes written into object files and read back: vertices with their
// extra attributes, index widths, edges, poly groups with holes and node
// attributes (custom ones too), and byte-identical rewrites.
#include "NativeTest.h"

#include <math.h>
#include <stddef.h>

namespace native_mesh_test {

using namespace native_test;
using mesh_test::TestMesh;

// The vertex-node value of the attribute at offset in node k of polygon p.
template <typename T> T NodeValue(const Y3dPolyGroup *g, int64_t p, int64_t k, int64_t offset)
{
  T v;
  memcpy(&v, (const char *)g->Polygons[p].VertexNodes + k * g->Base.VertexNodeSize + offset,
         sizeof v);
  return v;
}

TEST(NativeMesh, VerticesEdgesAndPolyGroupsSurviveASaveAndALoad)
{
  TestMesh mesh;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&mesh.V, Y3dVtxAttribute_Normal, "N",
                                                 YRESTYPE_FLOAT32_3, 1, nullptr),
            0);
  mesh.Points({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {1, 1, 0}, {3, 1, 0}, {2, 3, 0}, {0, 4, 0}});
  for (int64_t i = 0; i < 7; i++) {
    const float n[3] = {0, 0, (float)i};
    memcpy((char *)mesh.V.Vertices + i * mesh.V.VertexSize + mesh.V.VertexAttributes[2].Offset, n,
           12);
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
  EXPECT_EQ(Save({&mesh.M->VertexGeometry.Geometry.Object}), file)
      << "writing twice gives the same bytes";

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

// The width also carries the node counts: a polygon with more nodes than
// the mesh has vertices widens it, and reads back whole.
TEST(NativeMesh, IndexWidthHoldsTheLargestNodeCount)
{
  for (const int nodes : {127, 128, 300, 2000}) {
    TestMesh mesh;
    mesh.Points(4);
    std::vector<int32_t> polygon;
    for (int32_t i = 0; i < nodes; i++)
      polygon.push_back(i % 4);
    mesh.Group({{0, 1, 2}, polygon});
    const Bytes file = Save({&mesh.M->VertexGeometry.Geometry.Object});
    Loaded in(file);
    ASSERT_EQ(in.Result, 0) << nodes;
    Y3dMesh *m = in.At<Y3dMesh>(0);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->PolyGroups_Count, 1);
    ASSERT_EQ(m->PolyGroups[0]->Polygons_Count, 2);
    EXPECT_EQ(m->PolyGroups[0]->Polygons[1].NumOfVertexNodes, nodes);
    EXPECT_EQ(NodeValue<int32_t>(m->PolyGroups[0], 1, nodes - 1, 0), (nodes - 1) % 4) << nodes;
  }
}

// Drawing triangulates a polygon by weighing every pair of its nodes: a
// polygon of 32000 nodes over 128 vertices (70 KB) asks for 5 x 10^8 pairs
// (6 GB) and is corrupt in a file that does not pay for them; one of 4000
// loads. The writer's own file of it ends with a filler that pays, so that
// it loads again.
TEST(NativeMesh, PolygonsWhoseTriangulationPassesTheBudgetAreCorrupt)
{
  for (const auto &[nodes, result] : {std::pair{4000, 0}, {32000, (int)YRES_CORRUPT_DATA}}) {
    const int expected = result; // a copy the lambda below can capture
    TestMesh mesh;
    mesh.Points(128);
    std::vector<int32_t> polygon;
    for (int32_t i = 0; i < nodes; i++)
      polygon.push_back(i % 128);
    mesh.Group({polygon});
    const Bytes paid = Save({&mesh.M->VertexGeometry.Geometry.Object}), file = Unpaid(paid);
    EXPECT_LT(file.size(), 80000u);
    EXPECT_EQ(paid.size() > file.size(), expected != 0) << nodes;
    EXPECT_EQ(Loaded(paid).Result, 0) << nodes;
    const std::string printed = scene_test::Printed([&] {
      EXPECT_EQ(Loaded(file).Result, expected);
    });
    EXPECT_EQ(printed.find("polygon of 32000 nodes needs too many steps  511984000 of ") !=
                  std::string::npos,
              expected != 0)
        << printed;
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

namespace native_mesh_test {

TEST(NativeMesh, MappersAndStripsSurvive)
{
  TestMesh mesh;
  mesh.Points(4);
  Y3dPolyGroup *g = mesh.Group({{0, 1, 2}});
  for (Y3dTextureMapperClass *cls : {&Y3dTextureMapperFreehand_class, &Y3dTextureMapperXY_class})
    _YLst_ObjectAdd(&mesh.V.TextureMappers, &mesh.V.TextureMappers_Count,
                    (YObject *)Y3dTextureMapper_New(cls));
  _YLst_ObjectAdd(&g->Base.TextureMappers, &g->Base.TextureMappers_Count,
                  (YObject *)Y3dTextureMapper_New(&Y3dTextureMapperXY_class));
  g->TextureMapperRefs = (YObject **)calloc(3, sizeof(YObject *));
  g->TextureMapperRefs_Count = 3;
  g->TextureMapperRefs[0] = mesh.V.TextureMappers[1]; // stored as 0x8001
  g->TextureMapperRefs[1] = g->Base.TextureMappers[0];
  for (int i = 0; i < 2; i++)
    g->TextureMapperRefs[i]->RefCnt++;
  // A strip of four nodes, the writer's form on both sides.
  Y3dTriangleStrip *strip = Y3dMesh_PolyGroupAddTriangleStrip(mesh.M, g);
  int32_t *nodes = (int32_t *)Y3dTriangleStrip_VertexNodesNew(strip, g->Base.VertexNodeSize, 5);
  for (int32_t i = 0; i < 4; i++)
    nodes[i * g->Base.VertexNodeSize / 4] = 3 - i;
  strip->NumOfVertexNodes = 4;

  const Bytes file = Save({&mesh.M->VertexGeometry.Geometry.Object});
  const uint8_t ref[] = {0x00, 0x03, 0x80, 0x01, 0x00, 0x00, 0x7F, 0xFF}; // count, refs
  EXPECT_NE(std::search(file.begin(), file.end(), ref, ref + sizeof ref), file.end());
  Loaded in(file);
  ASSERT_EQ(in.Result, 0);
  Y3dMesh *m = in.At<Y3dMesh>(0);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->VertexGeometry.TextureMappers_Count, 2);
  EXPECT_EQ(m->VertexGeometry.TextureMappers[1]->Class, &Y3dTextureMapperXY_class.Core);
  const Y3dPolyGroup *r = m->PolyGroups[0];
  ASSERT_EQ(r->Base.TextureMappers_Count, 1);
  ASSERT_EQ(r->TextureMapperRefs_Count, 3);
  EXPECT_EQ(r->TextureMapperRefs[0], m->VertexGeometry.TextureMappers[1]);
  EXPECT_EQ(r->TextureMapperRefs[1], r->Base.TextureMappers[0]);
  EXPECT_EQ(r->TextureMapperRefs[2], nullptr);
  ASSERT_EQ(r->TriangleStrips_Count, 1);
  ASSERT_EQ(r->TriangleStrips[0].NumOfVertexNodes, 4);
  for (int32_t i = 0; i < 4; i++)
    EXPECT_EQ(((const int32_t *)r->TriangleStrips[0].VertexNodes)[i * r->Base.VertexNodeSize / 4],
              3 - i);
}

// A mapper's display wire is a grid of its repeats, drawn up to the wire's
// limit each way: a load counts that wire, so one mapper of counts far past
// the limit loads with its counts, and four such mappers pass the budget of
// a file that does not pay for them (the writer's own file of them does).
TEST(NativeMesh, MapperWiresThatPassTheBudgetAreCorrupt)
{
  for (const auto &[count, result] : {std::pair{1, 0}, {4, (int)YRES_CORRUPT_DATA}}) {
    const int mappers = count, expected = result; // copies the lambda below can capture
    TestMesh mesh;
    mesh.Points(4);
    mesh.Group({{0, 1, 2}});
    for (int i = 0; i < mappers; i++) {
      auto *mapper = Y3dTextureMapper_New(&Y3dTextureMapperXY_class);
      mapper->SCount = mapper->TCount = 100000;
      _YLst_ObjectAdd(&mesh.V.TextureMappers, &mesh.V.TextureMappers_Count, (YObject *)mapper);
    }
    const Bytes paid = Save({&mesh.M->VertexGeometry.Geometry.Object}), file = Unpaid(paid);
    EXPECT_EQ(paid.size() > file.size(), expected != 0) << mappers;
    EXPECT_EQ(Loaded(paid).Result, 0) << mappers;
    const std::string printed = scene_test::Printed([&] {
      Loaded in(file);
      EXPECT_EQ(in.Result, expected) << mappers;
      if (expected == 0) {
        Y3dMesh *m = in.At<Y3dMesh>(0);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->VertexGeometry.TextureMappers_Count, 1);
        EXPECT_EQ(((Y3dTextureMapper *)m->VertexGeometry.TextureMappers[0])->SCount, 100000);
      }
    });
    EXPECT_EQ(printed.find("repeats 100000 x 100000 need too many steps  8454272 of ") !=
                  std::string::npos,
              expected != 0)
        << printed;
  }
}

// A file of version 5 (no descriptors, legacy poly-group nodes, no mapper
// blocks) made by hand around resource images of fresh records.
TEST(NativeMesh, LegacyFilesReadTheirOlderForm)
{
  TestMesh probe;
  Loaded dict(Save({&probe.M->VertexGeometry.Geometry.Object}));
  ASSERT_EQ(dict.Result, 0);
  const Bytes &good = dict.Data;
  const size_t dictEnd = 16 + 12 + ((size_t)good[16 + 10] << 8 | good[16 + 11]);
  const int64_t meshClass =
      YLst_ClassGetIndex(dict.Context.Classes, dict.Context.Classes_Count, &Y3dMesh_class.Core);
  ASSERT_GE(meshClass, 0);

  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  uint8_t *image = nullptr;
  int64_t imageSize = 0;
  Bytes objs;
  Put(objs, 1, 4);
  objs.insert(objs.end(), {0x04, 0, 0, 0, 0});
  Put(objs, (uint64_t)meshClass, 2);
  PutText(objs, "Old");
  int64_t n = YObject_ResourcesToBinaryImage(&probe.M->VertexGeometry.Geometry.Object.Header,
                                             &context, &image, &imageSize, nullptr);
  objs.insert(objs.end(), image, image + n);
  Put(objs, 0, 4);   // no levels of detail
  objs.push_back(8); // W
  Put(objs, 4, 1);
  objs.push_back(32); // F
  for (int v = 0; v < 4; v++) {
    for (float f : {(float)v, 0.0f, 0.0f}) {
      uint32_t bits;
      memcpy(&bits, &f, 4);
      Put(objs, bits, 4);
    }
    Put(objs, 8, 2);
  }
  Put(objs, 1, 4); // one poly group
  PutText(objs, "G");
  Y3dPolyGroup *fresh = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
  n = YObject_ResourcesToBinaryImage(&fresh->Base.Header, &context, &image, &imageSize, nullptr);
  objs.insert(objs.end(), image, image + n);
  _Y_Delete(&fresh->Base.Header);
  Put(objs, Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_COLOR_F32 | Y3DVERTEXNODE_EDGE_INDEX, 4);
  Put(objs, 0xFFFFFFFF, 4); // no material
  Put(objs, 1, 4);          // one polygon
  for (int i = 0; i < 3; i++)
    Put(objs, 0, 4);
  Put(objs, 0, 2);
  objs.push_back(3);
  const float colour[4] = {0.5f, INFINITY, NAN, 1};
  for (int node = 0; node < 3; node++) {
    objs.push_back((uint8_t)node);
    for (float f : {0.0f, 0.0f, 1.0f, colour[0], colour[1], colour[2], colour[3]}) {
      uint32_t bits;
      memcpy(&bits, &f, 4);
      Put(objs, bits, 4);
    }
  }
  Put(objs, 0, 4);   // strips
  Put(objs, 0, 4);   // an empty mapper block ends the core
  Put(objs, 0, 4);   // poly-group components
  objs.push_back(0); // no skin
  Put(objs, 0, 4);   // object components
  free(image);
  YResContext_FreeContents(&context);

  Bytes file(good.begin(), good.begin() + (long)dictEnd);
  file[4] = 0, file[5] = 0, file[6] = 0, file[7] = 5;
  Chunk(file, "OBJS", objs);
  Loaded in(file);
  ASSERT_EQ(in.Result, 0);
  Y3dMesh *m = in.At<Y3dMesh>(0);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->VertexGeometry.Geometry.Object.Header.Name, "Old");
  EXPECT_EQ(m->VertexGeometry.NumOfVertices, 4);
  ASSERT_EQ(m->PolyGroups_Count, 1);
  const Y3dPolyGroup *g = m->PolyGroups[0];
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_EdgeIndex, 0), -1);
  const int normal = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0);
  const int color = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Color, 0);
  ASSERT_GE(normal, 4);
  ASSERT_GE(color, 4);
  ASSERT_EQ(g->Polygons_Count, 1);
  for (int64_t k = 0; k < 3; k++) {
    EXPECT_EQ(NodeValue<int32_t>(g, 0, k, 0), k);
    EXPECT_EQ(NodeValue<float>(g, 0, k, normal + 8), 1.0f);
    EXPECT_EQ(NodeValue<float>(g, 0, k, color), 0.5f);
    EXPECT_EQ(NodeValue<float>(g, 0, k, color + 4), 0.0f) << "not finite reads as 0";
    EXPECT_EQ(NodeValue<float>(g, 0, k, color + 8), 0.0f);
    EXPECT_EQ(NodeValue<float>(g, 0, k, color + 12), 1.0f);
  }
}

} // namespace native_mesh_test

namespace native_mesh_test {

// A poly-group component with a number.
struct Counted {
  Y3dPolyGroupComponent Component;
  int32_t Value;
};

TEST(NativeMesh, UnknownSecondComponentsAndMappersEndTheirBlocks)
{
  YResource value{};
  value.Name = "Value";
  value.Type = YRESTYPE_INT32;
  value.Offset = offsetof(Counted, Value);
  value.Count = 1;
  Y3dPolyGroupComponentClass templ{};
  templ.Name = (char *)"Counted";
  templ.StructSize = sizeof(Counted);
  templ.Resources = &value;
  templ.NumOfResources = 1;
  Y3dPolyGroupComponentClass *cls = Y3dPolyGroupComponent_ClassRegister(&templ);
  ASSERT_NE(cls, nullptr);
  // The class goes after every component of it.
  struct Unregister {
    ~Unregister() { Y3dPolyGroupComponent_ClassesFree(); }
  } unregister;

  TestMesh mesh;
  mesh.Points(3);
  Y3dPolyGroup *g = mesh.Group({{0, 1, 2}});
  for (int32_t v : {5, 6})
    ((Counted *)Y3dPolyGroupComponent_Add(g, cls))->Value = v;
  for (Y3dTextureMapperClass *m : {&Y3dTextureMapperXY_class, &Y3dTextureMapperXY_class})
    _YLst_ObjectAdd(&mesh.V.TextureMappers, &mesh.V.TextureMappers_Count,
                    (YObject *)Y3dTextureMapper_New(m));
  Bytes file = Save({&mesh.M->VertexGeometry.Geometry.Object});
  // The second of each in the file (the dictionary names each class first).
  for (const char *name :
       {(const char *)"Counted", (const char *)Y3dTextureMapperXY_class.Core.Name}) {
    auto at = file.begin();
    for (int i = 0; i < 3 && at != file.end(); i++)
      at = std::search(i ? at + 1 : at, file.end(), name, name + strlen(name) + 1);
    ASSERT_NE(at, file.end()) << name;
    *at = '#';
  }
  {
    Loaded in(file);
    ASSERT_EQ(in.Result, 0);
    Y3dMesh *m = in.At<Y3dMesh>(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->VertexGeometry.TextureMappers_Count, 1);
    ASSERT_EQ(m->PolyGroups_Count, 1);
    ASSERT_EQ(m->PolyGroups[0]->Components_Count, 1);
    EXPECT_EQ(((Counted *)m->PolyGroups[0]->Components[0])->Value, 5);
    EXPECT_EQ(m->PolyGroups[0]->Polygons_Count, 1) << "the payload after the blocks is read";
  }
}

} // namespace native_mesh_test
