// Render shapes: the triangulation of poly groups into render triangles (on
// the calling thread and on workers), the collection of a scene's render
// poly groups for a renderer, their refresh in place and the rebinding of
// their materials.
#include "render/RendererTest.h"
#include "scene/MeshTest.h"
#include "yrender/RayTracer.h"
#include "yrender/RenderShapes.h"
#include "ycore/ResourceList.h"

#include <string>
#include <vector>

namespace render_shapes_test {

using mesh_test::Faces;
using scene_test::Printed;

// A mesh of a grid of points (x, y, 0) with quads, every third one a
// triangle, their node attributes filled with values that tell them apart.
struct Grid : mesh_test::TestMesh {
  static constexpr int W = 130;
  Y3dPolyGroup *G = nullptr;

  explicit Grid(int64_t polygons, uint32_t nodeFlags = Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_ST0 |
                                                        Y3DVERTEXNODE_COLOR_F32 |
                                                        Y3DVERTEXNODE_TANGENT)
  {
    const int64_t rows = polygons / (W - 1) + 2;
    std::vector<std::array<float, 3>> points;
    for (int64_t y = 0; y < rows; y++)
      for (int x = 0; x < W; x++)
        points.push_back({(float)x, (float)y, 0});
    Points(points);
    Faces faces;
    for (int64_t i = 0; i < polygons; i++) {
      const int32_t x = (int32_t)(i % (W - 1)), y = (int32_t)(i / (W - 1)), a = y * W + x;
      if (i % 3 == 0)
        faces.push_back({a, a + 1, a + W + 1});
      else
        faces.push_back({a, a + 1, a + W + 1, a + W});
    }
    G = Group(faces, nodeFlags);
    Fill(G);
    Y3dPolyGroup_CreateRenderablePolygons(G, V.Vertices, V.NumOfVertices, V.VertexSize, 0, 1);
    Y3dMeshPolyGroup_RefreshPolygonNormals(&V, G);
  }

  // Every float of every node's attributes: its polygon, node and place.
  static void Fill(Y3dPolyGroup *g)
  {
    const int32_t size = g->Base.VertexNodeSize;
    for (int64_t i = 0; i < g->Polygons_Count; i++) {
      Y3dPolygon &p = g->Polygons[i];
      for (int64_t j = 0; j < p.NumOfVertexNodes; j++) {
        float *f = (float *)((char *)p.VertexNodes + j * size + 4);
        for (int32_t k = 0; k < (size - 4) / 4; k++)
          f[k] = (float)(i % 97) + 0.1f * (float)j + 0.001f * (float)k;
      }
    }
  }
};

// Render triangles made from a group, held by the test.
struct Triangles {
  Y3dRPolyGroup *RG = (Y3dRPolyGroup *)YObject_New(&Y3dRPolyGroup_class);
  Y3dRTriangle *T = nullptr;
  int64_t N = 0;

  Triangles() { RG->Base.Header.RefCnt = 1; }
  ~Triangles()
  {
    free(T);
    _Y_Delete(&RG->Base.Header);
  }
  int64_t Make(Y3dPolyGroup *g, const float *normalMatrix = nullptr, int reverse = 0,
               int64_t first = 0, int prepare = 0)
  {
    free(T);
    T = nullptr;
    N = _Y3dPolyGroup_TriangulateForRendering(g, RG, 1, nullptr, normalMatrix, reverse, first,
                                              prepare, &T);
    return N;
  }
  const float *Block(int64_t t, int corner, int32_t at) const
  {
    return (const float *)(T[t].vertexData + corner * Y3DRTRIANGLE_VERTEX_BLOCK_SIZE + at);
  }
};

// A triangle's contents without the pointers to its group and polygon.
std::vector<uint8_t> Contents(Y3dRTriangle t)
{
  t.rPolyGroup = nullptr;
  t.polygon = nullptr;
  const uint8_t *bytes = (const uint8_t *)&t;
  return std::vector<uint8_t>(bytes, bytes + sizeof t);
}

TEST(TriangulateForRendering, WorkerThreadsFillWhatTheCallingThreadFills)
{
  // 8191 polygons stay on the calling thread, 8192 go to workers; the
  // first 8191 polygons are the same in both.
  Grid serial(8191), threaded(8192);
  const float rotation[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Triangles a, b;
  ASSERT_EQ(a.Make(serial.G, rotation, 0, 5, 1), Y3dPolyGroup_CountTriangles(serial.G, nullptr));
  ASSERT_EQ(b.Make(threaded.G, rotation, 0, 5, 1), Y3dPolyGroup_CountTriangles(threaded.G, nullptr));
  ASSERT_GT(b.N, a.N);
  for (int64_t t = 0; t < a.N; t++)
    ASSERT_EQ(Contents(a.T[t]), Contents(b.T[t])) << t;
  for (int64_t t = 0; t < b.N; t++) {
    ASSERT_EQ(b.T[t].index, 5 + t);
    ASSERT_EQ(b.T[t].rPolyGroup, b.RG);
    ASSERT_EQ(b.T[t].flags & 3, 1); // prepared
  }
  // Node normals (Flags bit 0) turned by the matrix and renormalised.
  threaded.G->Base.Flags = 1;
  b.Make(threaded.G, rotation);
  const float *n = b.Block(0, 0, 0), *raw = (const float *)((char *)threaded.G->Polygons[0].VertexNodes +
                                                            Y3dPolyGroup_VertexAttributeOffset(&threaded.G->Base, Y3dVtxAttribute_Normal, 0));
  float expected[3] = {-raw[1], raw[0], raw[2]};
  const float l = sqrtf(expected[0] * expected[0] + expected[1] * expected[1] + expected[2] * expected[2]);
  for (int k = 0; k < 3; k++)
    EXPECT_NEAR(n[k], expected[k] / l, 1e-6);
}

TEST(TriangulateForRendering, CornersNormalsTangentsAndColours)
{
  Grid m(1, Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_COLOR_U8);
  Y3dPolygon &p = m.G->Polygons[0]; // the triangle (0, 1, W + 1)
  const int32_t colorAt = Y3dPolyGroup_VertexAttributeOffset(&m.G->Base, Y3dVtxAttribute_Color, 0);
  uint8_t *color = (uint8_t *)p.VertexNodes + m.G->Base.VertexNodeSize * 2 + colorAt;
  color[0] = 255;
  color[1] = 51;
  color[2] = 0;
  color[3] = 102;
  p.Flags |= Y3DPOLYGON_SELECTED;
  Triangles t;
  ASSERT_EQ(t.Make(m.G), 1);
  EXPECT_EQ(t.RG->tangentOffset, -1);
  EXPECT_EQ(t.RG->colorOffset, 24);
  EXPECT_EQ(t.RG->stOffset, -1);
  EXPECT_EQ(t.RG->normalOffset, 0);
  EXPECT_EQ(t.T[0].flags & 4, 4); // selected
  EXPECT_EQ(t.T[0].vertices[2][0], 1.0f);
  EXPECT_EQ(t.T[0].vertices[2][1], 1.0f);
  // Vertex colours reach the colour slot as floats.
  const float *c = t.Block(0, 2, 24);
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[1], 0.2f);
  EXPECT_FLOAT_EQ(c[3], 0.4f);
  // Flags bit 0 clear: faceted, the face normal at every corner.
  for (int corner = 0; corner < 3; corner++)
    EXPECT_EQ(t.Block(0, corner, 0)[2], p.Normal[2]);
  EXPECT_EQ(t.T[0].faceNormal[2], 1.0f);
  // Reversed: corners 0 and 2 swap, blocks with them; the face normal stays.
  const Y3dRTriangle forward = t.T[0];
  ASSERT_EQ(t.Make(m.G, nullptr, 1), 1);
  EXPECT_EQ(t.RG->renderFlags & 4, 4);
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(t.T[0].vertices[0][k], forward.vertices[2][k]);
    EXPECT_EQ(t.T[0].vertices[2][k], forward.vertices[0][k]);
    EXPECT_EQ(t.T[0].faceNormal[k], forward.faceNormal[k]);
  }
  EXPECT_EQ(memcmp(t.Block(0, 0, 0), forward.vertexData + 2 * Y3DRTRIANGLE_VERTEX_BLOCK_SIZE,
                   Y3DRTRIANGLE_VERTEX_BLOCK_SIZE),
            0);
  // Copy positions off: existing corners stay, the rest is rewritten.
  t.T[0].vertices[0][0] = 42;
  t.T[0].index = -1;
  t.RG->triangles = t.T;
  t.RG->triangleCount = 1;
  EXPECT_EQ(_Y3dPolyGroup_TriangulateForRendering(m.G, t.RG, 0, nullptr, nullptr, 0, 9, 0, nullptr), 1);
  t.RG->triangles = nullptr;
  EXPECT_EQ(t.T[0].vertices[0][0], 42.0f);
  EXPECT_EQ(t.T[0].index, 9);
  // A normal matrix that flattens the normal gives a zero face normal.
  const float flatten[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  t.Make(m.G, flatten);
  EXPECT_TRUE(t.T[0].faceNormal[0] == 0 && t.T[0].faceNormal[1] == 0 && t.T[0].faceNormal[2] == 0);
}

// A planar mapper held by the test.
Y3dTextureMapper *Mapper()
{
  Y3dTextureMapper *m = Y3dTextureMapper_New(&Y3dTextureMapperXY_class);
  m->Header.RefCnt = 1;
  return m;
}

TEST(TriangulateForRendering, TextureSlots)
{
  // Nine ST attributes: the eight a vertex block holds are filled; the
  // texture of the ninth mapper gets slot -1, as does one whose mapper is
  // not among the group's.
  Grid m(2, 0xff00 | Y3DVERTEXNODE_NORMAL);
  ASSERT_EQ(Y3dPolyGroup_VertexAttributeAdd(m.G, "ST8", Y3dVtxAttribute_ST, -1, &Y3dVtxAttrST), 0);
  Grid::Fill(m.G);
  std::vector<Y3dTextureMapper *> mappers;
  for (int i = 0; i < 10; i++)
    mappers.push_back(Mapper());
  for (int i = 0; i < 9; i++)
    _YLst_ObjectAdd(&m.G->Base.TextureMappers, &m.G->Base.TextureMappers_Count, &mappers[(size_t)i]->Header);
  for (int i : {3, 8, 9})
    _YLst_ObjectAdd(&m.G->TextureMapperRefs, &m.G->TextureMapperRefs_Count, &mappers[(size_t)i]->Header);
  Triangles t;
  std::string out = Printed([&] { t.Make(m.G); });
  EXPECT_NE(out.find("Mapper not found"), std::string::npos) << out;
  EXPECT_NE(out.find("only 8 fit"), std::string::npos) << out;
  ASSERT_EQ(t.RG->textureSlotCount, 3);
  EXPECT_EQ(t.RG->textureSlots[0], 3);
  EXPECT_EQ(t.RG->textureSlots[1], -1);
  EXPECT_EQ(t.RG->textureSlots[2], -1);
  EXPECT_EQ(t.RG->Base.TextureMappers_Count, 9);
  EXPECT_EQ(t.RG->stOffset, 40);
  // Slot 7 holds the eighth ST of the node; nothing was written past the block.
  const int32_t st7 = Y3dPolyGroup_VertexAttributeOffset(&m.G->Base, Y3dVtxAttribute_ST, 7);
  const Y3dPolygon &p = m.G->Polygons[0];
  EXPECT_EQ(memcmp(t.Block(0, 1, 40 + 7 * 24), (char *)p.VertexNodes + m.G->Base.VertexNodeSize + st7, 24), 0);
  for (Y3dTextureMapper *mapper : mappers)
    _Y_Delete(&mapper->Header);

  // No mapper at all: the shared fallback mapper is made once and given to
  // the group it was made for.
  Grid bare(1, Y3DVERTEXNODE_ST0);
  Y3dTextureMapper *lost = Mapper();
  _YLst_ObjectAdd(&bare.G->TextureMapperRefs, &bare.G->TextureMapperRefs_Count, &lost->Header);
  const bool existed = Y3d_FallbackTextureMapper != nullptr;
  Triangles u;
  out = Printed([&] { u.Make(bare.G); });
  EXPECT_NE(out.find("NeedFallbackTextureMapper"), std::string::npos) << out;
  ASSERT_NE(Y3d_FallbackTextureMapper, nullptr);
  EXPECT_STREQ(Y3d_FallbackTextureMapper->Header.Name, "Fallback");
  if (!existed) {
    ASSERT_EQ(u.RG->Base.TextureMappers_Count, 1);
    EXPECT_EQ(u.RG->Base.TextureMappers[0], &Y3d_FallbackTextureMapper->Header);
  }
  EXPECT_EQ(u.RG->textureSlots[0], -1);
  _Y_Delete(&lost->Header);
}

// ---- Collection and refresh ----

class RenderShapes : public renderer_test::RayTracerTest {
protected:
  Y3dScene *S = nullptr;
  std::vector<void *> Held;

  void SetUp() override
  {
    RayTracerTest::SetUp();
    S = Y3dScene_New("S");
    R->Show.Faces = 1;
  }
  void TearDown() override
  {
    renderer_test::Release(R);
    R = nullptr;
    for (void *object : Held)
      _Y_Delete((YObject *)object);
    for (int64_t i = 0; i < S->RootNodes_Count; i++)
      _Y_Delete(&S->RootNodes[i]->Header);
    S->RootNodes_Count = 0;
    Y3dScene_Free(S);
    RayTracerTest::TearDown();
  }
  // A root model of the scene with a mirror in x when asked.
  Y3dModel *Model(const char *name, bool mirrored = false)
  {
    Y3dModel *m = scene_test::NewModel(name);
    Y3dMatrix_LoadIdentity(m->Node.GlobalMatrix);
    Y3dMatrix_LoadIdentity(m->Node.NormalMatrix);
    m->Node.Determinant = 1;
    if (mirrored) {
      m->Node.GlobalMatrix[0] = m->Node.NormalMatrix[0] = -1;
      m->Node.Determinant = -1;
    }
    _YLst_ObjectAddA((YObject ***)&S->RootNodes, &S->RootNodes_Count, &S->RootNodes_CountAllocated, 16,
                     &m->Node.Header);
    m->Node.Header.RefCnt--; // the scene's reference only
    return m;
  }
  // A mesh with two groups of 2 polygons sharing a material, shown by the model.
  Y3dMesh *Mesh(Y3dModel *model, const char *name, Y3dMaterial *material)
  {
    auto *mesh = new Grid(2);
    YObject_SetName(&mesh->M->VertexGeometry.Geometry.Object.Header, strdup(name), 0);
    Y3dPolyGroup *second = mesh->Group({{0, 1, 131}, {1, 2, 132}}, Y3DVERTEXNODE_ST0);
    Y3dMeshPolyGroup_RefreshPolygonNormals(&mesh->V, second);
    YObject_SetName(&mesh->G->Base.Header, strdup("A"), 0);
    for (Y3dPolyGroup *g : {mesh->G, second}) {
      g->Material = material;
      material->Header.RefCnt++;
    }
    Y3dModel_AppendObject(model, &mesh->M->VertexGeometry.Geometry.Object);
    Y3dMesh *m = mesh->M;
    m->VertexGeometry.Geometry.Object.Header.RefCnt++;
    Held.push_back(m);
    delete mesh;
    return m;
  }
  Y3dMaterial *Material()
  {
    Y3dMaterial *m = Y3dMaterial_New(nullptr);
    m->Header.RefCnt++;
    Held.push_back(m);
    return m;
  }
  Y3dRPolyGroup *Shape(int64_t i) { return R->RenderShapes.Groups[i]; }
  // Adds a vertex attribute to the mesh with the same value at every vertex
  // (vertex records pack their values unaligned); false when it can't.
  static bool VertexAttribute(Y3dMesh *mesh, const char *semantic, uint32_t type, int32_t count,
                              const void *value, size_t size)
  {
    Y3dVertexGeometry &v = mesh->VertexGeometry;
    if (Y3dVertexGeometry_VertexAttributeAdd(&v, semantic, semantic, type, count, nullptr) != 0)
      return false;
    const YResourceList attributes = {v.VertexAttributes, v.NumOfVertexAttributes};
    const int64_t at = YResource_Offset(&attributes, semantic, nullptr, 0, nullptr);
    for (int64_t i = 0; at >= 0 && i < v.NumOfVertices; i++)
      memcpy((char *)v.Vertices + i * v.VertexSize + at, value, size);
    return at >= 0;
  }
};

TEST_F(RenderShapes, CollectsNamedWorldSpaceGroupsNumberedInOrder)
{
  Y3dMaterial *material = Material();
  Y3dModel *plain = Model("M"), *mirror = Model(nullptr, true);
  Mesh(plain, "Mesh", material);
  Mesh(mirror, "Mesh", material);
  Y3dModel *hidden = Model("Hidden");
  Mesh(hidden, "Mesh", material);
  hidden->Node.Visible = 0;
  ASSERT_EQ(Y3dScene_GetRenderShapes(S, R, 64, 1, 0), 4);
  const char *names[] = {"M/Mesh/A", "M/Mesh/_", "_/Mesh/A", "_/Mesh/_"};
  int64_t index = 0;
  for (int64_t i = 0; i < 4; i++) {
    Y3dRPolyGroup *g = Shape(i);
    EXPECT_STREQ(g->Base.Header.Name, names[i]);
    for (int64_t t = 0; t < g->triangleCount; t++)
      EXPECT_EQ(g->triangles[t].index, index++);
    EXPECT_EQ(g->triangles[0].flags & 1, 1); // prepared: flag 64
    EXPECT_EQ(g->groupIndex, i % 2);
    EXPECT_EQ(g->modelID, i < 2 ? plain->ID : mirror->ID);
    EXPECT_EQ(g->renderFlags & 3, 3); // casts and receives shadows
  }
  // The mirrored model's triangles are reversed: corner 0 is the mirror of
  // the plain model's corner 2.
  EXPECT_EQ(Shape(2)->renderFlags & 4, 4);
  EXPECT_EQ(Shape(0)->renderFlags & 4, 0);
  for (int k = 0; k < 3; k++)
    EXPECT_EQ(Shape(2)->triangles[1].vertices[0][k],
              (k == 0 ? -1 : 1) * Shape(0)->triangles[1].vertices[2][k]);
  // One copy of the shared material serves every group.
  ASSERT_EQ(R->Objects_Count, 1);
  for (int64_t i = 0; i < 4; i++)
    EXPECT_EQ(Shape(i)->material, (Y3dMaterial *)R->Objects[0]);
  EXPECT_EQ(((Y3dMaterial *)R->Objects[0])->SourceID, material->ID);
  EXPECT_EQ(Shape(0)->materialID, material->ID);
}

TEST_F(RenderShapes, ObjectFlagsChooseWhatIsTaken)
{
  Y3dMaterial *material = Material();
  Y3dModel *model = Model("M");
  Y3dMesh *mesh = Mesh(model, "Mesh", material);
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  struct Case {
    uint32_t Flags;
    uint8_t Visible, GroupVisible;
    uint32_t DisplayMode;
    int Result;
    int64_t Groups;
  } cases[] = {
    {0, 1, 1, 0, 0, 2},
    {0, 0, 1, 0, YRES_NO_DATA, 0},
    {Y3DRENDERSHAPES_INVISIBLE, 0, 1, 0, 0, 2},
    {0, 1, 0, 0, 0, 1},
    {Y3DRENDERSHAPES_INVISIBLE, 1, 0, 0, 0, 2},
    {0, 1, 1, 1, 0, 0},
    {Y3DRENDERSHAPES_HIDDEN_MESHES, 1, 1, 1, 0, 2},
    {Y3DRENDERSHAPES_AREA_LIGHTS, 1, 1, 0, 0, 0},
  };
  for (const Case &c : cases) {
    object->Visible = c.Visible;
    mesh->PolyGroups[0]->Visible = c.GroupVisible;
    mesh->DisplayMode = c.DisplayMode;
    Y3dRPolyGroupList shapes = {nullptr, 0, 0};
    Y3dRenderShapeCounters counters = {0, 0, 0};
    EXPECT_EQ(Y3dObject_GetRenderShapes(object, model, R, nullptr, c.Flags, nullptr, nullptr,
                                        &shapes, &counters),
              c.Result)
        << c.Flags;
    EXPECT_EQ(shapes.Count, c.Groups) << c.Flags << " " << (int)c.Visible << (int)c.GroupVisible;
    EXPECT_EQ(counters.Polygons, c.Groups * 2);
    Y3dRPolyGroups_Free(&shapes);
  }
}

TEST_F(RenderShapes, RefreshRewritesInPlaceAndKeepsMaterialCopies)
{
  Y3dMaterial *material = Material();
  Y3dModel *model = Model("M");
  model->Node.GlobalMatrix[12] = 10; // moved along x
  Y3dMesh *mesh = Mesh(model, "Mesh", material);
  ASSERT_EQ(Y3dScene_GetRenderShapes(S, R, 0, 1, 0), 2);
  Y3dRenderer_BuildAccelerator(R);
  Y3dMaterial *copy = (Y3dMaterial *)R->Objects[0];
  copy->Header.RefCnt++;
  Y3dRTriangle *before = Shape(0)->triangles;
  const float corner = before[0].vertices[0][0];
  EXPECT_EQ(corner, 10.0f);

  // New texture coordinates reach the existing triangles; corners stay.
  Y3dPolyGroup *g = mesh->PolyGroups[0];
  const int32_t st = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, 0);
  float *s = (float *)((char *)g->Polygons[0].VertexNodes + st);
  s[0] = 0.75f;
  Shape(0)->triangles[0].vertices[0][0] = 99;
  EXPECT_EQ(Y3dScene_GetRenderShapes(S, R, 0, 0, 0), 2);
  EXPECT_EQ(Shape(0)->triangles, before);
  EXPECT_EQ(Shape(0)->triangles[0].vertices[0][0], 99.0f);
  EXPECT_EQ(*(const float *)(before[0].vertexData + 40), 0.75f);
  int64_t index = 0;
  for (int64_t i = 0; i < 2; i++)
    for (int64_t t = 0; t < Shape(i)->triangleCount; t++)
      EXPECT_EQ(Shape(i)->triangles[t].index, index++);
  // The copy came back, refreshed, not made anew.
  ASSERT_EQ(R->Objects_Count, 1);
  EXPECT_EQ((Y3dMaterial *)R->Objects[0], copy);
  EXPECT_EQ(Shape(1)->material, copy);

  // A group whose triangle count changed is left alone and not counted.
  poly_test::SetPolygon(Y3dPolyGroup_AddPolygon(g), g->Base.VertexNodeSize, {2, 3, 133});
  Y3dMeshPolyGroup_RefreshPolygonNormals(&mesh->VertexGeometry, g);
  const int64_t count = Shape(0)->triangleCount;
  EXPECT_EQ(Y3dScene_GetRenderShapes(S, R, 0, 0, 0), 1);
  EXPECT_EQ(Shape(0)->triangleCount, count);
  EXPECT_EQ(Shape(1)->triangles[0].index, 0); // numbering goes on from the refreshed

  // A rebuild makes a new copy.
  EXPECT_EQ(Y3dScene_GetRenderShapes(S, R, 0, 1, 0), 2);
  ASSERT_EQ(R->Objects_Count, 1);
  EXPECT_NE((Y3dMaterial *)R->Objects[0], copy);
  _Y_Delete(&copy->Header);
}

TEST_F(RenderShapes, RefreshPointsTheTreesAtTheMovedPolygons)
{
  Y3dMaterial *material = Material();
  Y3dModel *model = Model("M");
  Y3dMesh *mesh = Mesh(model, "Mesh", material);
  ASSERT_EQ(Y3dScene_GetRenderShapes(S, R, Y3DRENDERSHAPES_PREPARE, 1, 0), 2);
  Y3dRenderer_BuildAccelerator(R);
  Y3dAccelerator *a = T->Accelerator;
  ASSERT_NE(a, nullptr);
  Y3dAccelerator_CollectPrimitives(a, R->RenderShapes.Groups, R->RenderShapes.Count, 1);
  Y3dAccelerator_BuildKDTree(a);
  ASSERT_NE(a->BVH, nullptr);
  ASSERT_NE(a->KDTree, nullptr);

  // The first group's polygons move to another array of the same count, as
  // adding and deleting polygons can leave them; the refresh rewrites the
  // triangles' source polygons.
  Y3dPolyGroup *g = mesh->PolyGroups[0];
  Y3dPolygon *moved =
      (Y3dPolygon *)malloc((size_t)g->Polygons_CountAllocated * sizeof(Y3dPolygon));
  memcpy(moved, g->Polygons, (size_t)g->Polygons_Count * sizeof(Y3dPolygon));
  free(g->Polygons);
  g->Polygons = moved;
  EXPECT_EQ(Y3dScene_GetRenderShapes(S, R, Y3DRENDERSHAPES_PREPARE, 0, 0), 2);
  ASSERT_EQ(Shape(0)->triangles[0].polygon, &moved[0]);

  // A ray leaving the first polygon passes it in both trees (the second
  // group has a triangle in the same place, which it may hit).
  Y3dRWAccelerator thread = {};
  Y3dAccelerator_CopyToThread(a, &thread, 0, nullptr);
  Y3dAccelerator_ResetForRendering(a, &thread);
  for (Y3dClosestHitFunc closest : {Y3dRay_IntersectBVH, Y3dRay_IntersectKDTree}) {
    Y3dRay ray = {};
    const float o[3] = {0.7f, 0.3f, 1}, d[3] = {0, 0, -1};
    memcpy(ray.Origin, o, sizeof o);
    memcpy(ray.Direction, d, sizeof d);
    Y3dRayHit hit = {};
    ASSERT_TRUE(closest(&thread, &ray, nullptr, &hit));
    EXPECT_EQ(hit.Triangle->polygon == &moved[0] || hit.Triangle->rPolyGroup == Shape(1), true);
    ray = {};
    memcpy(ray.Origin, o, sizeof o);
    memcpy(ray.Direction, d, sizeof d);
    if (closest(&thread, &ray, &moved[0], &hit)) {
      EXPECT_NE(hit.Triangle->polygon, &moved[0]);
    }
  }
  Y3dRWAccelerator_FreeContents(&thread, nullptr, 1);
}

TEST_F(RenderShapes, RefreshReadsVertexNormalsInWorldSpace)
{
  Y3dMaterial *material = Material();
  Y3dModel *model = Model("M");
  // A quarter turn about z.
  float *w = model->Node.GlobalMatrix, *n = model->Node.NormalMatrix;
  w[0] = w[5] = n[0] = n[5] = 0;
  w[1] = n[1] = 1;
  w[4] = n[4] = -1;
  Y3dMesh *mesh = Mesh(model, "Mesh", material);
  const float x[3] = {1, 0, 0};
  ASSERT_TRUE(VertexAttribute(mesh, Y3dVtxAttribute_Normal, YRESTYPE_FLOAT32, 3, x, sizeof x));
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++)
    mesh->PolyGroups[i]->Base.Flags = 2; // vertex normals
  ASSERT_EQ(Y3dScene_GetRenderShapes(S, R, 0, 1, 0), 2);
  Y3dRenderer_BuildAccelerator(R);
  auto normal = [&] { return std::vector<float>((const float *)Shape(0)->triangles[0].vertexData,
                                                (const float *)Shape(0)->triangles[0].vertexData + 3); };
  const std::vector<float> turned = {0, 1, 0};
  for (int k = 0; k < 3; k++)
    EXPECT_NEAR(normal()[(size_t)k], turned[(size_t)k], 1e-6);
  EXPECT_EQ(Y3dScene_GetRenderShapes(S, R, 0, 0, 0), 2);
  for (int k = 0; k < 3; k++)
    EXPECT_NEAR(normal()[(size_t)k], turned[(size_t)k], 1e-6);
}

TEST_F(RenderShapes, VertexColoursReachTheColourSlotThroughTheWorldSpaceCopy)
{
  Y3dMaterial *material = Material();
  Y3dModel *model = Model("M");
  model->Node.GlobalMatrix[12] = 10; // the collection reads a world-space copy
  Y3dMesh *mesh = Mesh(model, "Mesh", material);
  const uint8_t rgba[4] = {255, 51, 0, 102};
  ASSERT_TRUE(VertexAttribute(mesh, Y3dVtxAttribute_Color, YRESTYPE_UINT8, 4, rgba, sizeof rgba));
  ASSERT_EQ(Y3dScene_GetRenderShapes(S, R, 0, 1, 0), 2);
  // The second group's nodes carry no colour: the vertices' colour is used.
  const Y3dRTriangle &t = Shape(1)->triangles[0];
  EXPECT_EQ(Shape(1)->colorOffset, 24);
  for (int corner = 0; corner < 3; corner++) {
    float c[4];
    memcpy(c, t.vertexData + corner * Y3DRTRIANGLE_VERTEX_BLOCK_SIZE + 24, sizeof c);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.2f);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 0.4f);
  }
}

TEST_F(RenderShapes, ALevelOfDetailThatGivesNoGeometryIsSkipped)
{
  Y3dMaterial *material = Material();
  Y3dModel *model = Model("M");
  Y3dMesh *mesh = Mesh(model, "Mesh", material);
  Y3dGeometry *geometry = &mesh->VertexGeometry.Geometry;
  geometry->LODFunction = [](Y3dGeometry *, Y3dNode *, Y3dGeometry *, void *,
                             float) -> Y3dGeometry * { return nullptr; };
  EXPECT_EQ(Y3dScene_GetRenderShapes(S, R, 0, 1, 0), 0);
  int64_t index = 0;
  EXPECT_EQ(Y3dObject_RPolyGroupsUpdate(&geometry->Object, model, R, nullptr, nullptr, nullptr,
                                        &R->RenderShapes, &index),
            0);
  EXPECT_EQ(Y3dScene_RPolyGroupsUpdateMaterials(S, R), 0);
  geometry->LODFunction = nullptr;
}

TEST_F(RenderShapes, MaterialRebindingReportsMissingGroups)
{
  Y3dMaterial *material = Material();
  Y3dModel *model = Model("M");
  Y3dMesh *mesh = Mesh(model, "Mesh", material);
  ASSERT_EQ(Y3dScene_GetRenderShapes(S, R, 0, 1, 0), 2);
  EXPECT_EQ(Y3dScene_RPolyGroupsUpdateMaterials(S, R), 0);
  EXPECT_EQ(R->Objects_Count, 1);
  Y3dPolyGroup *added = Y3dMesh_PolyGroupAdd(mesh);
  YObject_SetName(&added->Base.Header, strdup("New"), 0);
  int result = 0;
  const std::string out = Printed([&] { result = Y3dScene_RPolyGroupsUpdateMaterials(S, R); });
  EXPECT_EQ(result, YRES_NOT_FOUND);
  EXPECT_NE(out.find("Not found <M/Mesh/New/New>"), std::string::npos) << out;
}

} // namespace render_shapes_test
