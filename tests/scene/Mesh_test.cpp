// Meshes and their vertices: the class's resources and construction, the
// copy, the display update's steps, vertex filters, removal and remapping,
// the vertex queries and the two builders.
#include "MeshTest.h"

#include "y3d/TextureMapper.h"

namespace mesh_class_test {

using namespace mesh_test;
using scene_test::Printed;

// The resource table is checked by position, so inserting or reordering an entry fails here even
// when every name is still present. The checks after it read the values a new mesh starts with,
// among them the CoincidenceDistance of 0.001 that CopyWithFlags expects to find again in a copy.
TEST(Y3dMesh, ResourcesAndConstruction)
{
  const char *names[] = {"Show all Edges", "Show all Vertices", "DisplayMode", "EdgeRGBAColor",
                         "UseCustomEdgeColor", "SaveEdges", "SaveEdgeHardness", "VectorDrawScale",
                         "OverlayOpacity"};
  // A fatal check, because the loop below indexes nine entries and would read past the end of a
  // shorter table.
  ASSERT_EQ(Y3dMesh_class.Core.NumOfResources, 9);
  for (int i = 0; i < 9; i++)
    EXPECT_STREQ(Y3dMesh_class.Core.Resources[i].Name, names[i]);
  // Entry 3 is "EdgeRGBAColor" in the list above, hence four components.
  EXPECT_EQ(Y3dMesh_resources[3].Count, 4);
  TestMesh t;
  EXPECT_EQ(t.M->EdgeRGBAColor[3], 1);
  EXPECT_EQ(t.M->ComponentVertexDisplay, 1);
  EXPECT_EQ(t.M->CoincidenceDistance, 0.001f);
  EXPECT_EQ(t.V.VertexSize, 16);
  ASSERT_NE(t.V.GPUData, nullptr);
}

// The source mesh gets values that differ from the expected defaults, so the checks can tell a
// copied field from a reset one: VectorDrawScale 3 comes back as 1 and EdgeState 2 as 0, while
// DisplayMode 7 is carried over. Fields added to the mesh need a decision on which of the two they
// do.
TEST(Y3dMesh, CopyWithFlags)
{
  TestMesh t;
  t.Points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  Y3dMesh_PolyGroupAdd(t.M);
  Y3dVertexGeometry_VertexAttributeAdd(&t.V, Y3dVtxAttribute_Normal, "Normal", YRESTYPE_FLOAT32,
                                       3, nullptr);
  float normal[3] = {0, 0.5f, 1};
  // Writes the normal of vertex 1: one whole record further on, then past the 16 bytes a record
  // has before attributes are added. The stride must be read after the attribute was added, since
  // that enlarges the record. The memcmp below then covers the attribute as well as the positions.
  memcpy((char *)t.V.Vertices + t.V.VertexSize + 16, normal, 12);
  Y3dPolyGroup *g = t.M->PolyGroups[0];
  poly_test::SetPolygon(Y3dPolyGroup_AddPolygon(g), 4, {0, 1, 2});
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
  t.M->VertexGeometry.VectorDrawScale = 3;
  t.M->VertexGeometry.OverlayOpacity = 0.9f;
  t.M->CoincidenceDistance = 0.5f;
  t.M->EdgeState = 2;
  t.M->ShowAllEdges = 1;
  t.M->DisplayMode = 7;

  // Of the two flag values, 0x10 alone brings the edges along: the triangle's 3 edges are in that
  // copy and none in the other. Polygon groups are copied either way and must point back to the
  // copy, not to the source.
  for (uint16_t flags : {0, 0x10}) {
    Y3dMesh *copy = (Y3dMesh *)Y3dObject_Copy(&t.V.Geometry.Object, flags, nullptr);
    ASSERT_NE(copy, nullptr);
    const Y3dVertexGeometry &c = copy->VertexGeometry;
    ASSERT_EQ(c.NumOfVertices, 3);
    EXPECT_EQ(c.VertexSize, t.V.VertexSize);
    EXPECT_EQ(memcmp(c.Vertices, t.V.Vertices, (size_t)(3 * c.VertexSize)), 0);
    EXPECT_EQ(c.VectorDrawScale, 1.0f);
    EXPECT_EQ(c.OverlayOpacity, 0.5f);
    EXPECT_EQ(copy->CoincidenceDistance, 0.001f);
    EXPECT_EQ(copy->EdgeState, 0);
    EXPECT_EQ(copy->ShowAllEdges, 1);
    EXPECT_EQ(copy->DisplayMode, 7u);
    EXPECT_EQ(copy->NumOfEdges, flags ? 3 : 0);
    ASSERT_EQ(copy->PolyGroups_Count, 1);
    EXPECT_EQ(copy->PolyGroups[0]->Mesh, &copy->VertexGeometry);
    EXPECT_EQ(copy->PolyGroups[0]->Polygons_Count, 1); // groups come with their polygons
    // The count is set by hand so that the single Release that follows gives up the last
    // reference.
    copy->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    scene_test::Release(copy);
  }
  // A group outlives its mesh without a dangling back pointer.
  g->Base.Header.RefCnt++;
  {
    // The inner scope ends the life of this second mesh while the extra reference taken above
    // keeps the group alive, so its Mesh pointer can still be read afterwards.
    TestMesh gone;
    Y3dMesh_AppendPolyGroup(gone.M, g);
  }
  EXPECT_EQ(g->Mesh, nullptr);
  // A plain decrement, not a release: the group is still in the list of t's mesh, which goes on
  // using it.
  g->Base.Header.RefCnt--;
}

// Calls the class's update slot directly, first with the selection bit alone and then with the
// geometry bits together. State is set up before each call so that a step that was skipped shows:
// mapper flags raised, the mapping stamp saved, the GPU copy marked valid.
TEST(Y3dMesh, UpdateForDisplaySteps)
{
  TestMesh t;
  t.Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Y3dPolyGroup *g = t.Group({{0, 1, 2, 3}});
  Y3dTextureMapper mapper, groupMapper;
  Y3dTextureMapper_Init(&mapper);
  Y3dTextureMapper_Init(&groupMapper);
  // Both low bits are set so that the two updates can be told apart: the selection update takes 3
  // to 1, and the full update, after the flags are raised again, takes 3 to 0.
  mapper.ViewFlags = groupMapper.ViewFlags = 3;
  YObject *mappers[] = {&mapper.Header}, *groupMappers[] = {&groupMapper.Header};
  t.V.TextureMappers = mappers;
  t.V.TextureMappers_Count = 1;
  g->Base.TextureMappers = groupMappers;
  g->Base.TextureMappers_Count = 1;

  SceneStandIns_Reset();
  Y3dObjectClass *cls = Y3D_OBJECT_CLASS(t.M);
  EXPECT_EQ(cls->UpdateForDisplay(&t.V.Geometry.Object, Y3DUPDATE_SELECTION, 0, nullptr),
            (uint32_t)Y3DCHANGE_MeshSHAPE);
  // A selection clears only the second view-cache bit of every mapper.
  EXPECT_EQ(mapper.ViewFlags, 1);
  EXPECT_EQ(groupMapper.ViewFlags, 1);
  // The box is cached whenever it was not valid.
  EXPECT_TRUE(t.V.Geometry.GeometryFlags & Y3DGEOMETRY_BBOX_VALID);
  EXPECT_EQ(t.V.Geometry.BBox.Max[1], 1);
  EXPECT_EQ(t.V.Geometry.BBoxGPUData->NumOfLines, 24);

  SceneStandIns_Reset();
  const uint32_t all = Y3DUPDATE_EDGES | Y3DUPDATE_MeshSHAPE | Y3DUPDATE_VERTEX_NORMAL |
                       Y3DUPDATE_TRIANGULATE | Y3DUPDATE_TextureMAPPING;
  mapper.ViewFlags = 3;
  const int64_t stamp = g->MappingStamp;
  memset((char *)t.V.Vertices + 4, 0, 4); // vertex 0 moves: the box follows
  ASSERT_NE(t.V.GPUData, nullptr);
  // Any nonzero value serves here; the check for 0 after the update would prove nothing if Valid
  // had started at 0.
  t.V.GPUData->Valid = 12; // as the display left its copy of the positions
  EXPECT_EQ(cls->UpdateForDisplay(&t.V.Geometry.Object, all, 0, nullptr),
            (uint32_t)Y3DCHANGE_MeshSHAPE);
  EXPECT_EQ(t.V.GPUData->Valid, 0) << "the edges would be drawn at the old positions";
  EXPECT_EQ(t.M->NumOfEdges, 4);
  // The square lies in the xy plane and runs counterclockwise, so its normal is +z. Its four
  // corners give 4 - 2 = 2 triangles.
  EXPECT_EQ(g->Polygons[0].Normal[2], 1);
  EXPECT_EQ(g->Polygons[0].ITriangles_Count, 2);
  EXPECT_EQ(mapper.ViewFlags, 0);
  EXPECT_GT(g->MappingStamp, stamp); // the texture mapping was redone
  // Without a Normal attribute no per-vertex normals are generated.
  const YResourceList attributes = {t.V.VertexAttributes, t.V.NumOfVertexAttributes};
  // A negative offset is how the lookup reports an absent attribute. The update was asked for
  // vertex normals, yet it must not add the attribute on its own.
  EXPECT_LT(YResource_Offset(&attributes, Y3dVtxAttribute_Normal, nullptr, 0, nullptr), 0);
  // The mappers and their pointer arrays live on this test's stack, so the mesh and the group must
  // let go of them before t is destroyed.
  t.V.TextureMappers = nullptr;
  t.V.TextureMappers_Count = 0;
  g->Base.TextureMappers = nullptr;
  g->Base.TextureMappers_Count = 0;
}

// The filter's bits choose groups and the result counts distinct vertices. Group a covers vertices
// 0 to 4 and group b 3 to 5, so the two overlap in 3 and 4 and their union is 6, not 8.
TEST(Y3dMesh, FilterAndSelectedVertices)
{
  TestMesh t;
  t.Points(6);
  Y3dPolyGroup *a = t.Group({{0, 1, 2}, {2, 3, 4}});
  Y3dPolyGroup *b = t.Group({{3, 4, 5}});
  EXPECT_EQ(Y3dMesh_FilterVertices(t.M, 15), 6);
  // A mark left over on vertex 5, which belongs to b alone. Filtering for the selected group a has
  // to clear it, not just set marks of its own.
  t.Flags(5) |= Y3DVERTEX_FILTER_MARK;
  a->Selected = 1;
  EXPECT_EQ(Y3dMesh_FilterVertices(t.M, 1), 5); // no selected polygon: all of them
  EXPECT_FALSE(t.Flags(5) & Y3DVERTEX_FILTER_MARK);
  a->Polygons[1].Flags = Y3DPOLYGON_SELECTED;
  // Once a polygon of the selected group is itself selected, it narrows the result to its corners
  // 2, 3 and 4.
  EXPECT_EQ(Y3dMesh_FilterVertices(t.M, 1), 3);
  EXPECT_TRUE(t.Flags(4) & Y3DVERTEX_FILTER_MARK);
  EXPECT_FALSE(t.Flags(0) & Y3DVERTEX_FILTER_MARK);
  a->CastsShadows = 0;
  b->ReceivesShadows = 0;
  // Bit 2 now finds b alone (3 vertices) and bit 4 finds a alone (5). Together, as 6, they give
  // the union of both groups.
  EXPECT_EQ(Y3dMesh_FilterVertices(t.M, 2), 3);
  EXPECT_EQ(Y3dMesh_FilterVertices(t.M, 4), 5);
  EXPECT_EQ(Y3dMesh_FilterVertices(t.M, 6), 6);
  EXPECT_EQ(Y3dMesh_FilterVertices(t.M, 8), 0);
  // A wholly selected object: everything, nothing marked.
  t.V.Geometry.Object.Selection = 1;
  EXPECT_EQ(Y3dMesh_FilterVertices(t.M, 1), 6);

  // Selected or soft-selected, each vertex once.
  YResource *soft;
  Y3dVertexGeometry_VertexAttributeAdd(&t.V, Y3dVtxAttribute_SoftSelection, "SoftSelection",
                                       YRESTYPE_FLOAT32, 1, &soft);
  // The offset is copied out at once, and weight() reads VertexSize on each call, because adding
  // an attribute changes the record layout.
  const int64_t offset = soft->Offset;
  auto weight = [&](int64_t i, float w) {
    memcpy((char *)t.V.Vertices + i * t.V.VertexSize + offset, &w, 4);
  };
  for (int64_t i = 0; i < 6; i++)
    weight(i, 0);
  t.Flags(0) |= Y3DVERTEX_SELECTED;
  weight(0, 0.5f);
  weight(1, 0.004f);
  weight(2, 0.3f);
  int64_t above = -1;
  // Vertex 0 is flagged and also weighs 0.5 but counts once, vertex 1 stays under the limit with
  // 0.004, and vertex 2 counts by its weight of 0.3: two in total. With a null pointer the weights
  // are left out and just the flagged vertex 0 remains.
  EXPECT_EQ(Y3dMesh_NumOfSelectedVertices(t.M, &above, 0.005f), 2);
  EXPECT_EQ(above, 2);
  EXPECT_EQ(Y3dMesh_NumOfSelectedVertices(t.M, nullptr, 0.005f), 1);
}

// Vertex 2 is used by no polygon, so its removal shows the index shift by itself: corners 0, 3, 4
// become 0, 2, 3 and the edges follow. The links are kept when the edges are built, so that there
// is something to drop; they hold old indices and cannot outlive the removal.
TEST(Y3dMesh, RemoveAndRemapVertices)
{
  TestMesh t;
  t.Points(5);
  Y3dPolyGroup *g = t.Group({{0, 3, 4}});
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 1);
  EXPECT_EQ(Y3dMesh_VertexRemove(t.M, 5), 0);
  EXPECT_EQ(Y3dMesh_VertexRemove(t.M, 2), 1);
  EXPECT_EQ(t.M->VertexLinks, nullptr);
  EXPECT_EQ(t.V.NumOfVertices, 4);
  EXPECT_EQ(poly_test::NodeIndices(g->Polygons[0], 4), (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(t.Edges(), (EdgeList{{0, 2}, {2, 3}, {0, 3}}));
  float x;
  memcpy(&x, (char *)t.V.Vertices + 2 * 16, 4);
  EXPECT_EQ(x, 3); // the old vertex 3 moved down
  EXPECT_EQ(Y3dMesh_VertexRemove(t.M, 3), 1); // the last: nothing is remapped
  EXPECT_EQ(t.Edges(), (EdgeList{{0, 2}, {2, 3}, {0, 3}}));

  TestMesh one;
  one.Points(1);
  EXPECT_EQ(Y3dMesh_VertexRemove(one.M, 0), 1);
  EXPECT_EQ(one.V.NumOfVertices, 0);
  EXPECT_EQ(one.V.Vertices, nullptr);

  // Remapping: copies by the map, new records beyond the old count marked.
  TestMesh r;
  r.Points(3);
  // The map is read from new to old: new vertex 0 takes old 2, new 1 takes old 0 and new 3 takes
  // old 1, while -1 names no source. With 3 old vertices, index 3 is the one beyond the old count
  // and gets the mark.
  const int64_t map[] = {2, 0, -1, 1};
  Y3dMesh_VerticesRemap(r.M, map, 4);
  ASSERT_EQ(r.V.NumOfVertices, 4);
  memcpy(&x, r.V.Vertices, 4);
  EXPECT_EQ(x, 2);
  EXPECT_TRUE(r.Flags(3) & Y3DVERTEX_MARK);
  EXPECT_FALSE(r.Flags(1) & Y3DVERTEX_MARK);
}

TEST(Y3dMesh, SkinRecordsFollowARemovedVertex)
{
  Y3dObjectComponentClass skin = {};
  skin.Name = (char *)"SkinMeshInfo";
  skin.StructSize = sizeof(Y3dSkinMeshInfo);
  Y3dSkinMeshInfo_class = Y3dObjectComponent_ClassRegister(&skin);
  TestMesh t;
  t.Points(3);
  auto *info = (Y3dSkinMeshInfo *)Y3dObjectComponent_Add(&t.V.Geometry.Object,
                                                         Y3dSkinMeshInfo_class);
  ASSERT_NE(info, nullptr);
  info->SkinVertices = (Y3dSkinVertex *)calloc(3, sizeof(Y3dSkinVertex));
  info->NumOfSkinVertices = 3;
  for (int i = 0; i < 3; i++)
    info->SkinVertices[i].Leading[0] = (float)i;
  // The record of the vertex about to be removed owns a block. The test never frees it, so that
  // falls to the removal.
  info->SkinVertices[0].Weights = (float *)malloc(4);
  EXPECT_EQ(Y3dMesh_VertexRemove(t.M, 0), 1);
  EXPECT_EQ(info->NumOfSkinVertices, 2);
  EXPECT_EQ(info->SkinVertices[0].Leading[0], 1);
  EXPECT_EQ(info->SkinVertices[1].Leading[0], 2);
  // The class was registered without a Free function, so the test frees the array itself.
  // Components go before their class, and the global pointer is cleared last so that later tests
  // do not meet a freed class.
  free(info->SkinVertices);
  info->SkinVertices = nullptr;
  Y3dObjectComponent_RemoveAll(&t.V.Geometry.Object);
  Y3dObjectComponent_ClassesFree();
  Y3dSkinMeshInfo_class = nullptr;
}

TEST(Y3dMesh, VertexQueries)
{
  TestMesh t;
  t.Points(5);
  Y3dPolyGroup *a = t.Group({{0, 1, 2}, {1, 3, 2}});
  Y3dPolyGroup *b = t.Group({{2, 3, 4}});
  int64_t *ends = nullptr;
  EXPECT_EQ(Y3dMesh_VertexGetConnectedVertices(t.M, 2, &ends), 0);
  EXPECT_EQ(ends, nullptr);
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
  ASSERT_EQ(Y3dMesh_VertexGetConnectedVertices(t.M, 2, &ends), 4);
  // The neighbours come in edge order, not sorted: the walk makes (1, 2), (0, 2), (2, 3) and (2,
  // 4) at vertex 2, which gives 1, 0, 3, 4.
  EXPECT_EQ(std::vector<int64_t>(ends, ends + 4), (std::vector<int64_t>{1, 0, 3, 4}));
  free(ends);
  Y3dEdge **edges;
  EXPECT_EQ(Y3dMesh_VertexGetEdges(t.M, 4, &edges), 2);
  EXPECT_EQ(edges[0]->Start, 3);
  free(edges);
  EXPECT_EQ(Y3dMesh_VertexGetNumOfPolygons(t.M, 2), 3);
  Y3dPolygon **polygons;
  void **nodes;
  Y3dPolyGroup **groups;
  ASSERT_EQ(Y3dMesh_VertexGetPolygons(t.M, 3, &polygons, &nodes, &groups), 2);
  EXPECT_EQ(polygons[0], &a->Polygons[1]);
  // Vertex 3 is the second corner of b's triangle, one 4-byte node into its list. The three result
  // arrays run in parallel and belong to the caller, though their entries point into the mesh.
  EXPECT_EQ(nodes[1], (char *)b->Polygons[0].VertexNodes + 4);
  EXPECT_EQ(groups[1], b);
  free(polygons);
  free(nodes);
  free(groups);
  EXPECT_EQ(Y3dMesh_VertexGetPolygons(t.M, 3, &polygons, nullptr, nullptr), 2);
  free(polygons);
}

TEST(Y3dMesh, FromGLArraysAndFromBBox)
{
  TestMesh t;
  Y3dPolyGroup *g = t.Group({}, Y3DVERTEXNODE_ST0);
  YObject mapper = {};
  YObject *mappers[] = {&mapper};
  g->Base.TextureMappers = mappers;
  g->Base.TextureMappers_Count = 1;
  const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  const float st[] = {0, 0, 1, 0, 0, 1, 0.5f, 0.25f};
  // The trailing 9 lies beyond the count of 3 and must not be read. No vertex count is passed in,
  // so it comes from the highest index used: 3 gives 4 vertices, whereas 9 would run off the end
  // of the positions.
  const uint16_t first[] = {0, 1, 2}, second[] = {2, 1, 3, 9};
  const void *arrays[] = {first, second};
  const int64_t counts[] = {3, 3};
  // 5123 is OpenGL's GL_UNSIGNED_SHORT; the later calls pass GL_UNSIGNED_INT (5125) and GL_FLOAT
  // (5126), the last of which is no index type. Each call replaces the mesh's contents rather than
  // adding to them.
  Y3dMesh_FromGLArrays(t.M, positions, 12, st, 8, arrays, counts, 2, 5123);
  ASSERT_EQ(t.V.NumOfVertices, 4);
  ASSERT_EQ(g->Polygons_Count, 2);
  EXPECT_EQ(poly_test::NodeIndices(g->Polygons[1], g->Base.VertexNodeSize),
            (std::vector<int32_t>{2, 1, 3}));
  float s[2];
  memcpy(s, (char *)g->Polygons[1].VertexNodes + 2 * g->Base.VertexNodeSize + 4, 8);
  EXPECT_EQ(s[0], 0.5f);
  EXPECT_EQ(s[1], 0.25f);
  float y;
  memcpy(&y, (char *)t.V.Vertices + 3 * 16 + 4, 4);
  EXPECT_EQ(y, 1);
  g->Base.TextureMappers = nullptr;
  g->Base.TextureMappers_Count = 0;
  // 32-bit indices; any other type gives no vertices.
  const uint32_t wide[] = {0, 2, 1};
  const void *wideArrays[] = {wide};
  const int64_t wideCount[] = {3};
  Y3dMesh_FromGLArrays(t.M, positions, 12, nullptr, 0, wideArrays, wideCount, 1, 5125);
  EXPECT_EQ(t.V.NumOfVertices, 3);
  EXPECT_EQ(g->Polygons_Count, 1);
  Y3dMesh_FromGLArrays(t.M, positions, 12, nullptr, 0, wideArrays, wideCount, 1, 5126);
  EXPECT_EQ(t.V.NumOfVertices, 0);

  TestMesh box;
  Y3dBBox b = {{-1, -2, -3}, {1, 2, 3}};
  Y3dMesh_FromBBox(box.M, &b);
  ASSERT_EQ(box.V.NumOfVertices, 8);
  float p[3];
  memcpy(p, (char *)box.V.Vertices + 6 * 16, 12);
  EXPECT_EQ((std::vector<float>(p, p + 3)), (std::vector<float>{1, 2, 3}));
  memcpy(p, (char *)box.V.Vertices + 3 * 16, 12);
  EXPECT_EQ((std::vector<float>(p, p + 3)), (std::vector<float>{-1, 2, -3}));
  // These edges keep their ring direction, so (3, 0) and (7, 4) stand with the larger index first,
  // unlike the edges built from polygons, where Start is the smaller one.
  EXPECT_EQ(box.Edges(), (EdgeList{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
                                   {4, 5}, {5, 6}, {6, 7}, {7, 4}}));
  // Twelve edges are kept as they are.
  box.M->Edges[0].Flags = Y3DEDGE_SELECTED;
  Y3dBBox other = {{0, 0, 0}, {5, 5, 5}};
  Y3dMesh_FromBBox(box.M, &other);
  EXPECT_EQ(box.M->Edges[0].Flags, Y3DEDGE_SELECTED);
  memcpy(p, (char *)box.V.Vertices + 6 * 16, 12);
  EXPECT_EQ(p[0], 5);
}

} // namespace mesh_class_test
