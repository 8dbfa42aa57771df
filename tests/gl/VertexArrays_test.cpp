// Poly-group vertex arrays, built headless from meshes made in the test: the
// GL vertex layout, the normal sources, the array types and their index
// lists, hole separators, compaction, the index blocks' slack and the
// failure answers.
#include "scene/MeshTest.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "ygl/VertexArrays.h"

#include <meshoptimizer.h>

#include <functional>
#include <numeric>

namespace {

using mesh_test::Faces;
using scene_test::Printed;

// Adds vertex attributes and two ways of building to the shared test mesh. Build goes through the
// wrapper, Ext through the function with all its switches. The tests here add their attributes
// before they make the points.
struct Mesh : mesh_test::TestMesh {
  // A mesh vertex attribute; its offset in the vertex record.
  int64_t MeshAttribute(const void *semantic, const char *name, uint32_t type, int64_t count)
  {
    // If no resource comes back the offset is -1, which must not be used to write; the EXPECT
    // covers the returned status only.
    YResource *out = nullptr;
    EXPECT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&V, semantic, name, type, count, &out), 0);
    return out ? out->Offset : -1;
  }

  // Attributes lie in the same record as the position, so the step is the current V.VertexSize and
  // not the size of a point.
  char *Vertex(int64_t i) { return (char *)V.Vertices + i * V.VertexSize; }

  template <size_t N> void SetVertex(int64_t i, int64_t offset, const std::array<float, N> &f)
  {
    memcpy(Vertex(i) + offset, f.data(), sizeof f);
  }

  int Build(Y3dPolyGroup *g)
  {
    // The wrapper takes the vertex count before the record size, while the Ext function takes the
    // size first. Both are integers, so swapping them would still compile.
    return Y3dPolyGroup_GLCreateVertexArray(g, V.Vertices, V.NumOfVertices, V.VertexSize);
  }

  int Ext(Y3dPolyGroup *g, bool withArray, bool meshVertexIndices, bool compact)
  {
    // With withArray the group's own Display is passed as the block to fill, which relies on
    // Display beginning with the layout of a Y3dGLVertexBlock. With null there, just an index list
    // is made against the array that already exists.
    return Y3dPolyGroup_GLCreateVertexArrayExt(
        g, V.Vertices, V.VertexSize, V.NumOfVertices,
        withArray ? (Y3dGLVertexBlock *)(void *)&g->Display : nullptr, nullptr, nullptr, nullptr,
        nullptr, meshVertexIndices, compact, 1);
  }
};

char *Node(Y3dPolyGroup *g, int64_t polygon, int64_t node)
{
  // A node record starts with its mesh vertex index as a 32-bit integer, and the attributes follow
  // at the offsets NodeOffset gives.
  return (char *)g->Polygons[polygon].VertexNodes + node * g->Base.VertexNodeSize;
}

int NodeOffset(Y3dPolyGroup *g, const void *semantic, int32_t n = 0)
{
  return Y3dVertexNodeAttribute_Offset(&g->Base.VertexNodeAttributes, semantic, n);
}

template <size_t N> void SetNode(Y3dPolyGroup *g, int64_t p, int64_t n, int offset,
                                 const std::array<float, N> &f)
{
  memcpy(Node(g, p, n) + offset, f.data(), sizeof f);
}

// n floats of GL vertex i from byte offset on.
std::vector<float> GL(const Y3dPolyGroup *g, int64_t i, int offset, int n)
{
  std::vector<float> out((size_t)n);
  // The offset counts bytes and n counts floats. In these arrays the position is at 0, the normal
  // at 12 and the optional attributes start at 24.
  memcpy(out.data(), (const char *)g->Display.VertexArray + i * g->Display.VertexArrayStride + offset,
         (size_t)n * 4);
  return out;
}

std::vector<uint32_t> Indices(const Y3dGLIndexList &list)
{
  // Takes Count entries and not CountAllocated, so spare room at the end of a block never enters a
  // comparison.
  return {list.Indices, list.Indices + list.Count};
}

// Triangulates every polygon of more than three corners as a fan over its
// node positions.
void Fan(Y3dPolyGroup *g)
{
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    Y3dPolygon &p = g->Polygons[i];
    // Triangles keep the list they already have.
    if (p.NumOfVertexNodes <= 3)
      continue;
    free(p.ITriangles);
    // A fan over n nodes has n - 2 triangles, so a quad gives 0, 1, 2 and 0, 2, 3.
    // NumOfVertexNodes counts a hole separator as a node too, so polygons with holes need a list
    // written by hand afterwards.
    p.ITriangles_Count = p.NumOfVertexNodes - 2;
    p.ITriangles = (int64_t *)malloc((size_t)p.ITriangles_Count * 3 * sizeof(int64_t));
    for (int64_t t = 0; t < p.ITriangles_Count; t++) {
      // These are positions within the polygon, not mesh vertex indices; the builder looks up the
      // mesh vertex through the node.
      p.ITriangles[3 * t] = 0;
      p.ITriangles[3 * t + 1] = t + 1;
      p.ITriangles[3 * t + 2] = t + 2;
    }
  }
}

void MakeSmooth(Y3dPolyGroup *g)
{
  // The three settings work together: vertex normals in use, taken from the angle, and an angle of
  // 180 that leaves no crease. The tests expect such a group to share mesh vertices, array type
  // Y3dIndexArrayMESH_VERTICES.
  g->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
  g->VertexNormalType = Y3DVERTEXNORMALS_FROM_ANGLE;
  g->SmoothingAngle = 180;
}

// quads quad polygons and triangles triangle polygons over a strip of vertices.
Faces Strip(int64_t quads, int64_t triangles)
{
  // Quad 0 is 0, 1, 3, 2 and quad 1 is 2, 3, 5, 4, so neighbours share an edge. The highest index
  // is 2 * quads + 1, so a strip needs 2 * quads + 2 points.
  Faces faces;
  for (int32_t i = 0; i < quads; i++)
    faces.push_back({2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2});
  for (int32_t i = 0; i < triangles; i++)
    faces.push_back({2 * i, 2 * i + 1, 2 * i + 2});
  return faces;
}

TEST(Y3dPolyGroupVertexArrays, NormalSourcesByFlagsAndType)
{
  // Each source points along its own axis, so the normal found in the array names the source it
  // came from.
  const std::vector<float> polygon = {0, 0, 1}, node = {1, 0, 0}, vertex = {0, 1, 0};
  struct Case {
    uint16_t flags;
    bool nodeNormals, meshNormals, smooth;
    std::vector<float> expected;
  } cases[] = {
      {0, true, true, false, polygon},   // neither bit: flat
      {1, true, true, false, node},      // bit 1 with node normals
      {2, true, true, false, vertex},    // bit 2 with vertex normals
      {1, false, true, false, polygon},  // bit 1 without node normals, bit 2 clear
      {3, false, true, false, vertex},
      {0, false, false, false, polygon}, // normals only because the wrapper asks
      {1, true, false, true, node},      // shared mesh vertices: the node's normal
      {3, false, true, true, vertex},
      {1, false, false, true, polygon},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " node " << c.nodeNormals
                                    << " mesh " << c.meshNormals << " smooth " << c.smooth);
    Mesh m;
    // The offset stays -1 when the mesh has no normals; the writes below are guarded by the same
    // flag.
    const int64_t normal = c.meshNormals ? m.MeshAttribute(Y3dVtxAttribute_Normal, "Normal",
                                                           YRESTYPE_FLOAT32_3, 1)
                                         : -1;
    m.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Y3dPolyGroup *g = m.Group({{0, 1, 2}}, c.nodeNormals ? Y3DVERTEXNODE_NORMAL : 0);
    g->Base.Flags = c.flags;
    if (c.smooth)
      MakeSmooth(g);
    memcpy(g->Polygons[0].Normal, polygon.data(), 12);
    for (int64_t i = 0; i < 3; i++) {
      if (c.nodeNormals)
        SetNode(g, 0, i, NodeOffset(g, Y3dVtxAttribute_Normal), std::array<float, 3>{1, 0, 0});
      if (c.meshNormals)
        m.SetVertex(i, normal, std::array<float, 3>{0, 1, 0});
    }
    ASSERT_EQ(m.Build(g), 0);
    EXPECT_EQ(g->Display.VertexArrayType,
              c.smooth ? Y3dIndexArrayMESH_VERTICES : Y3dIndexArrayNO_INDICES);
    // Position and normal take 12 bytes each. The normal is there in every case, even when no
    // source but the polygon has one.
    EXPECT_EQ(g->Display.VertexArrayStride, 24);
    EXPECT_EQ(g->Display.NTriangles, 1);
    // Vertex 1 is checked because its position is not the origin, so a wrong step or offset shows
    // up in the position as well.
    EXPECT_EQ(GL(g, 1, 0, 3), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(GL(g, 1, 12, 3), c.expected);
  }
}

TEST(Y3dPolyGroupVertexArrays, ColourByItsType)
{
  // The stride is 24 plus the colour: 4 for bytes, 16 for floats, and nothing for a type that is
  // not taken as a colour.
  struct Case {
    uint32_t nodeFlags;
    uint32_t retype;  // the type the colour is given instead, of the same size
    int32_t stride;
  } cases[] = {
      {Y3DVERTEXNODE_COLOR_U8, 0, 28},
      {Y3DVERTEXNODE_COLOR_F32, 0, 40},
      {Y3DVERTEXNODE_COLOR_U8, YRESTYPE_INT32, 24},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stride);
    Mesh m;
    m.Points(3);
    Y3dPolyGroup *g = m.Group({{0, 1, 2}}, c.nodeFlags);
    // Just the description of the attribute changes. The bytes in the node stay where they are, so
    // the last row tests the choice by type and not by size.
    if (c.retype) {
      YResource *colour = Y3dPolyGroup_VertexAttributeResource(&g->Base, Y3dVtxAttribute_Color, 0);
      ASSERT_NE(colour, nullptr);
      colour->Type = c.retype;
      colour->Count = 1;
    }
    const int colour = NodeOffset(g, Y3dVtxAttribute_Color);
    // The first four bytes of a node hold the mesh vertex index, so an attribute cannot start
    // below 4.
    ASSERT_GE(colour, 4);
    // Gives every byte its own value: node 0 gets 1 to 16, node 2 gets 33 to 48. The bound on
    // VertexNodeSize stops the 16-byte fill at the end of the record when the colour has only 4
    // bytes.
    for (int64_t i = 0; i < 3; i++)
      for (int b = 0; b < 16 && colour + b < g->Base.VertexNodeSize; b++)
        Node(g, 0, i)[colour + b] = (char)(i * 16 + b + 1);
    ASSERT_EQ(m.Build(g), 0);
    EXPECT_EQ(g->Display.VertexArrayStride, c.stride);
    // Zero in the INT32 row, where the comparison below passes trivially and the stride is the
    // real check.
    const int size = c.stride - 24;
    for (int64_t i = 0; i < 3; i++)
      EXPECT_EQ(memcmp((char *)g->Display.VertexArray + i * c.stride + 24, Node(g, 0, i) + colour,
                       (size_t)size),
                0);
  }
}

TEST(Y3dPolyGroupVertexArrays, TextureSetsOfTheNodesComeFirst)
{
  Mesh m;
  const int64_t st = m.MeshAttribute(Y3dVtxAttribute_ST, "ST", Y3dVtxAttrST.Type, 1);
  m.Points(3);
  Y3dPolyGroup *g = m.Group({{0, 1, 2}}, Y3DVERTEXNODE_COLOR_U8 | Y3DVERTEXNODE_ST0 |
                                             2 * Y3DVERTEXNODE_ST0);
  // The offset of the first node set; the second lies Y3D_ST_SIZE further on. That is more than
  // the 8 bytes an unflagged set takes in the array.
  const int nodeST = NodeOffset(g, Y3dVtxAttribute_ST);
  for (int64_t i = 0; i < 3; i++) {
    SetNode(g, 0, i, nodeST, std::array<float, 2>{10.f + i, 11});
    SetNode(g, 0, i, nodeST + Y3D_ST_SIZE, std::array<float, 2>{20.f + i, 21});
    m.SetVertex(i, st, std::array<float, 2>{30.f + i, 31});
  }
  ASSERT_EQ(m.Build(g), 0);
  // Position, normal, colour, then 8 bytes per set.
  EXPECT_EQ(g->Display.VertexArrayStride, 28 + 3 * 8);
  // Vertex 2 reads 12, 11 from the first node set, 22, 21 from the second and 32, 31 from the
  // mesh. Tens in S tell the sets apart and the units give the vertex.
  EXPECT_EQ(GL(g, 2, 28, 6), (std::vector<float>{12, 11, 22, 21, 32, 31}));
}

// A set whose mapper serves a texture that wants tangents carries the
// texture tangent after S and T: 8 + 20 + 8 bytes for two node sets, the
// second flagged, and one mesh set.
TEST(Y3dPolyGroupVertexArrays, FlaggedSetsCarryTheirTextureTangents)
{
  // The shader classes must exist before the material is made from one. The inner block ends the
  // mesh and its group before the classes are freed.
  Printed([] { Y3d_AddBuiltInShaders(); });
  {
    Mesh m;
    const int64_t st = m.MeshAttribute(Y3dVtxAttribute_ST, "ST", Y3dVtxAttrST.Type, 1);
    m.Points(3);
    Y3dPolyGroup *g = m.Group({{0, 1, 2}}, Y3DVERTEXNODE_ST0 | 2 * Y3DVERTEXNODE_ST0);
    Y3dTextureMapper *mappers[3];
    for (Y3dTextureMapper *&mapper : mappers)
      mapper = Y3dTextureMapper_New(&Y3dTextureMapperXY_class);
    // Mappers line up with texture sets by position: two on the group for its node sets, one on
    // the mesh vertices for the mesh set.
    _YLst_ObjectAdd(&g->Base.TextureMappers, &g->Base.TextureMappers_Count, &mappers[0]->Header);
    _YLst_ObjectAdd(&g->Base.TextureMappers, &g->Base.TextureMappers_Count, &mappers[1]->Header);
    _YLst_ObjectAdd(&m.V.TextureMappers, &m.V.TextureMappers_Count, &mappers[2]->Header);
    g->Material = Y3dMaterial_New(Y3dPhongShader_class);
    g->Material->Header.RefCnt = 1;
    Y3d2DTexture *texture = Y3d2DTexture_New();
    // Both flags are set to make the texture one that wants tangents.
    texture->NormalMapFlags = Y3DNORMALMAP_PRESENT | Y3DNORMALMAP_TANGENT_SPACE;
    Y3dMaterial_AppendTexture(g->Material, texture);
    // The material's one texture is paired with the group's one mapper reference. Pointing it at
    // mappers[1] is what flags the second node set and leaves the others plain.
    _YLst_ObjectAdd(&g->TextureMapperRefs, &g->TextureMapperRefs_Count, &mappers[1]->Header);

    const int nodeST = NodeOffset(g, Y3dVtxAttribute_ST);
    for (int64_t i = 0; i < 3; i++) {
      // The unflagged sets hold tangents too, zeros here and fours in the mesh set. None of those
      // values may turn up in the array.
      SetNode(g, 0, i, nodeST, std::array<float, 5>{10.f + i, 11, 0, 0, 0});
      SetNode(g, 0, i, nodeST + Y3D_ST_SIZE, std::array<float, 5>{20.f + i, 21, 1, 2, 3});
      m.SetVertex(i, st, std::array<float, 5>{30.f + i, 31, 4, 4, 4});
    }
    ASSERT_EQ(m.Build(g), 0);
    EXPECT_EQ(g->Display.VertexArrayStride, 24 + 8 + 20 + 8);
    // Vertex 1 reads S and T 11, 11, then 21, 21 with tangent 1, 2, 3, then 31, 31.
    EXPECT_EQ(GL(g, 1, 24, 9), (std::vector<float>{11, 11, 21, 21, 1, 2, 3, 31, 31}));
  }
  Printed([] { Y3dShader_ClassesFree(); });
}

TEST(Y3dPolyGroupVertexArrays, TangentThenGenericAttributes)
{
  // The mesh has a tangent in both runs. The first run shows that the node's tangent wins, the
  // second that the mesh's is used when the node has none.
  for (bool nodeTangent : {true, false}) {
    SCOPED_TRACE(nodeTangent);
    Mesh m;
    const int64_t tangent = m.MeshAttribute(Y3dVtxAttribute_Tangent, "Tangent",
                                            YRESTYPE_FLOAT32_3, 1);
    const int64_t weights = m.MeshAttribute(nullptr, "Weights", YRESTYPE_FLOAT32_3, 1);
    // The offset is dropped because nothing is written to this attribute; it is there to be passed
    // over.
    m.MeshAttribute(nullptr, "Ids", YRESTYPE_INT32, 1);
    const int64_t extra = m.MeshAttribute(nullptr, "Extra", YRESTYPE_FLOAT32, 1);
    m.Points(3);
    Y3dPolyGroup *g = m.Group({{0, 1, 2}}, nodeTangent ? Y3DVERTEXNODE_TANGENT : 0);
    for (int64_t i = 0; i < 3; i++) {
      if (nodeTangent)
        SetNode(g, 0, i, NodeOffset(g, Y3dVtxAttribute_Tangent), std::array<float, 3>{7, 7, 7});
      m.SetVertex(i, tangent, std::array<float, 3>{5, 5, 5});
      m.SetVertex(i, weights, std::array<float, 3>{1.f * i, 2, 3});
      m.SetVertex(i, extra, std::array<float, 1>{9});
    }
    ASSERT_EQ(m.Build(g), 0);
    // Position, normal, tangent, the FLOAT32_3 and FLOAT32 generics; the INT32 stays out.
    EXPECT_EQ(g->Display.VertexArrayStride, 24 + 12 + 12 + 4);
    const float t = nodeTangent ? 7 : 5;
    // The tangent, then the weights 2, 2, 3 of vertex 2, then the 9 of Extra. With Ids included
    // the last value would be out of place.
    EXPECT_EQ(GL(g, 2, 24, 7), (std::vector<float>{t, t, t, 2, 2, 3, 9}));
    ASSERT_EQ(g->Display.GLVertexAttributes_Count, 2);
    EXPECT_STREQ(g->Display.GLVertexAttributes[0].Name, "Weights");
    // 24 bytes of position and normal plus 12 of tangent give 36; the 12 bytes of Weights put
    // Extra at 48.
    EXPECT_EQ(g->Display.GLVertexAttributes[0].Offset, 36);
    EXPECT_STREQ(g->Display.GLVertexAttributes[1].Name, "Extra");
    EXPECT_EQ(g->Display.GLVertexAttributes[1].Offset, 48);
  }
}

TEST(Y3dPolyGroupVertexArrays, SkinTakesTheFirstFourValidJoints)
{
  Y3dObjectComponentClass skinClass = {};
  skinClass.Name = (char *)"SkinMeshInfo";
  skinClass.StructSize = sizeof(Y3dSkinMeshInfo);
  // The class pointer is global, so it is set back to null at the end. The mesh lives in the inner
  // block and is gone before the class is freed.
  Y3dSkinMeshInfo_class = Y3dObjectComponent_ClassRegister(&skinClass);
  {
    Mesh m;
    m.Points(3);
    Y3dPolyGroup *g = m.Group({{0, 1, 2}});
    auto *info = (Y3dSkinMeshInfo *)Y3dObjectComponent_Add(&m.V.Geometry.Object,
                                                           Y3dSkinMeshInfo_class);
    ASSERT_NE(info, nullptr);
    Y3dSkinJoint joints[6] = {};
    // Entries 1 and 3 are negative and must be skipped. The first four valid ones are 4, 7, 9 and
    // 11 at places 0, 2, 4 and 5, so their weights are 0.1, 0.3, 0.5 and 0.6.
    const int32_t ids[6] = {4, -1, 7, -2, 9, 11};
    void *pointers[6];
    float weights[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    for (int i = 0; i < 6; i++) {
      joints[i].Index = ids[i];
      pointers[i] = &joints[i];
    }
    // Vertices 1 and 2 have no influences and must come out as eight zeros.
    Y3dSkinVertex vertices[3] = {};
    vertices[0].Joints = pointers;
    vertices[0].Weights = weights;
    vertices[0].NumOfInfluences = 6;
    info->SkinVertices = vertices;
    info->NumOfSkinVertices = 3;

    ASSERT_EQ(m.Build(g), 0);
    EXPECT_EQ(g->Display.VertexArrayStride, 24) << "a skin that is not enabled is left out";

    info->Enabled = 1;
    ASSERT_EQ(m.Build(g), 0);
    // Four joint indices and four weights, all stored as floats, add 32 bytes.
    EXPECT_EQ(g->Display.VertexArrayStride, 24 + 32);
    // The weights are copied as they are: these four sum to 1.5, so nothing is scaled to a sum of
    // one.
    EXPECT_EQ(GL(g, 0, 24, 8), (std::vector<float>{4, 7, 9, 11, 0.1f, 0.3f, 0.5f, 0.6f}));
    EXPECT_EQ(GL(g, 1, 24, 8), std::vector<float>(8, 0.f));
    // The skin vertices are a local array, so the component has to let go of them before it is
    // removed.
    info->SkinVertices = nullptr;
    Y3dObjectComponent_RemoveAll(&m.V.Geometry.Object);
  }
  Y3dObjectComponent_ClassesFree();
  Y3dSkinMeshInfo_class = nullptr;
}

TEST(Y3dPolyGroupVertexArrays, TypeFollowsTheSharingTheDataAllows)
{
  // Sharing within polygons needs both more than 256 polygons and more than a quarter of them
  // quads. The first row passes by one quad, the second fails on the quads and the third on the
  // count. The smooth row is tiny and still shares mesh vertices, so that choice does not depend
  // on the count.
  struct Case {
    int64_t quads, triangles;
    bool smooth;
    uint8_t type;
  } cases[] = {
      {65, 192, false, Y3dIndexArrayPOLYGROUP_VERTICES}, // 257 polygons, more than 64 quads
      {64, 193, false, Y3dIndexArrayNO_INDICES},         // exactly a quarter
      {256, 0, false, Y3dIndexArrayNO_INDICES},          // not more than 256 polygons
      {3, 5, true, Y3dIndexArrayMESH_VERTICES},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.quads << " quads " << c.triangles << " triangles");
    Mesh m;
    // Both strips start at vertex 0, so the longer one sets the number of points needed.
    m.Points(2 * std::max(c.quads, c.triangles) + 2);
    Y3dPolyGroup *g = m.Group(Strip(c.quads, c.triangles));
    Fan(g);
    if (c.smooth)
      MakeSmooth(g);
    ASSERT_EQ(m.Build(g), 0);
    const int64_t triangles = 2 * c.quads + c.triangles;
    EXPECT_EQ(g->Display.VertexArrayType, c.type);
    EXPECT_EQ(g->Display.NTriangles, triangles);
    // Unshared, each triangle has three vertices of its own; shared within polygons, each polygon
    // has one per corner. The first row gives 4 * 65 + 3 * 192 = 836. Shared over the mesh, all
    // mesh vertices are counted: the last row has 12, although vertex 11 is used by no polygon.
    const int64_t vertices = c.type == Y3dIndexArrayNO_INDICES ? 3 * triangles
                             : c.type == Y3dIndexArrayPOLYGROUP_VERTICES
                                 ? 4 * c.quads + 3 * c.triangles
                                 : m.V.NumOfVertices;
    EXPECT_EQ(g->Display.Bytes, 24 * vertices);
    // For an unindexed array this picks the polygon-group list, which must be empty.
    const Y3dGLIndexList &list = c.type == Y3dIndexArrayMESH_VERTICES
                                     ? g->Display.MeshVertexTriangleVertexIndices
                                     : g->Display.PolyGroupVertexTriangleVertexIndices;
    EXPECT_EQ(list.Count, c.type == Y3dIndexArrayNO_INDICES ? 0 : 3 * triangles);
    // Each drawn corner carries its mesh vertex's position.
    for (int64_t t = 0; t < triangles && c.type != Y3dIndexArrayNO_INDICES; t++)
      for (int k = 0; k < 3; k++) {
        const uint32_t at = list.Indices[3 * t + k];
        ASSERT_LT(at, (uint64_t)vertices);
      }
    if (c.type == Y3dIndexArrayPOLYGROUP_VERTICES) {
      // The first quad keeps its corners 0 to 3 in node order, and its fan runs through them.
      EXPECT_EQ(std::vector<uint32_t>(list.Indices, list.Indices + 6),
                (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    }
  }
}

// A group of array type 2: fanned quads, then the polygon under test.
Y3dPolyGroup *NodeGroup(Mesh &m, const std::vector<int32_t> &last, int64_t quads = 300)
{
  // At least 700 points, so the last polygon can use indices such as 650 that lie beyond the 300
  // default quads.
  m.Points(std::max<int64_t>(700, 2 * quads + 2));
  Faces faces = Strip(quads, 0);
  // The polygon under test comes last, at index quads, so its indices are the final entries of the
  // list. Having more than 256 polygons, nearly all quads, is what selects the array type.
  faces.push_back(last);
  Y3dPolyGroup *g = m.Group(faces);
  Fan(g);
  return g;
}

TEST(Y3dPolyGroupVertexArrays, HoleSeparatorsWriteNothing)
{
  Mesh m;
  // A square with a square hole: 8 corners, the separator at node 4.
  Y3dPolyGroup *g = NodeGroup(m, {610, 611, 612, 613, -4, 620, 621, 622, 623});
  Y3dPolygon &p = g->Polygons[300];
  // Nine nodes but eight corners: the separator is not counted in NumOfVertices.
  EXPECT_EQ(p.NumOfVertices, 8);
  // NodeGroup has already fanned this polygon as if the separator were a corner, so that list is
  // replaced.
  free(p.ITriangles);
  // Positions 0 to 3 are the outer square, 4 the separator and 5 to 8 the hole.
  const std::vector<int64_t> triangles = {0, 1, 5, 1, 6, 5, 3, 0, 8, 1, 4, 6};  // the last uses the separator
  p.ITriangles = (int64_t *)malloc(triangles.size() * sizeof(int64_t));
  memcpy(p.ITriangles, triangles.data(), triangles.size() * sizeof(int64_t));
  p.ITriangles_Count = 4;

  ASSERT_EQ(m.Build(g), 0);
  ASSERT_EQ(g->Display.VertexArrayType, Y3dIndexArrayPOLYGROUP_VERTICES);
  EXPECT_EQ(g->Display.Bytes, 24 * (300 * 4 + 8));
  EXPECT_EQ(g->Display.NTriangles, 600 + 3);
  const std::vector<uint32_t> all = Indices(g->Display.PolyGroupVertexTriangleVertexIndices);
  // The 300 quads before it take four vertices each, so the polygon's own vertices start at 1200.
  const uint32_t base = 1200;
  // Positions past the separator move down by one: 5 becomes base + 4, 6 becomes base + 5 and 8
  // becomes base + 7. The triangle 1, 4, 6 is dropped, so nine entries remain.
  EXPECT_EQ(std::vector<uint32_t>(all.end() - 9, all.end()),
            (std::vector<uint32_t>{base + 0, base + 1, base + 4, base + 1, base + 5, base + 4,
                                   base + 3, base + 0, base + 7}));
  // The block holds the corners in node order, without the separator.
  const float xs[] = {610, 611, 612, 613, 620, 621, 622, 623};
  // Points made by count have x equal to their index, so x tells which mesh vertex was copied.
  for (int k = 0; k < 8; k++)
    EXPECT_EQ(GL(g, base + k, 0, 1)[0], xs[k]);
}

// Triangles with a corner on a hole separator or a negative vertex index
// are left out by every array type, with only the good ones drawn.
TEST(Y3dPolyGroupVertexArrays, BadCornersAreLeftOutByEveryType)
{
  for (uint8_t type : {Y3dIndexArrayNO_INDICES, Y3dIndexArrayMESH_VERTICES,
                       Y3dIndexArrayPOLYGROUP_VERTICES}) {
    SCOPED_TRACE((int)type);
    Mesh m;
    // The pentagon's fan is 0, 1, 2 then 0, 2, 3 then 0, 3, 4. Spoiling node 2 leaves only the
    // last.
    Y3dPolyGroup *g = NodeGroup(m, {650, 651, 652, 653, 654});
    if (type == Y3dIndexArrayNO_INDICES) {
      std::vector<int64_t> first(50);
      std::iota(first.begin(), first.end(), 0);
      // At most 256 polygons means no sharing, which gives the unindexed type. The polygon under
      // test keeps its place at the end.
      Y3dPolyGroup_DeletePolygonsByIndex(g, first.data(), 50);  // 251 polygons
    }
    if (type == Y3dIndexArrayMESH_VERTICES)
      MakeSmooth(g);
    Y3dPolygon &p = g->Polygons[g->Polygons_Count - 1];
    const int32_t negative = -3;
    memcpy(Node(g, g->Polygons_Count - 1, 2), &negative, 4);  // its triangles 0 and 1 lose a corner
    // Two triangles for each quad and one from the pentagon: 601, or 501 after the deletion.
    const int64_t good = 2 * (g->Polygons_Count - 1) + 1;
    std::string printed = Printed([&] { ASSERT_EQ(m.Build(g), 0); });
    EXPECT_EQ(g->Display.VertexArrayType, type);
    EXPECT_EQ(g->Display.NTriangles, good);
    // The bad triangles are skipped while building; the polygon's own list is not changed.
    EXPECT_EQ(p.ITriangles_Count, 3);
    const int64_t vertices = g->Display.Bytes / 24;
    if (type == Y3dIndexArrayNO_INDICES) {
      EXPECT_NE(printed.find("Bad Mesh Vertex index -3"), std::string::npos) << printed;
      // The last vertex written is node 4 of the pentagon. An array with gaps left for the skipped
      // triangles would not end there.
      EXPECT_EQ(GL(g, 3 * good - 1, 0, 1)[0], 654);
      continue;
    }
    const Y3dGLIndexList &list = type == Y3dIndexArrayMESH_VERTICES
                                     ? g->Display.MeshVertexTriangleVertexIndices
                                     : g->Display.PolyGroupVertexTriangleVertexIndices;
    ASSERT_EQ(list.Count, 3 * good);
    for (uint32_t at : Indices(list))
      ASSERT_LT(at, (uint64_t)vertices);
    // The one good triangle of the last polygon: nodes 0, 3, 4.
    const std::vector<uint32_t> last(list.Indices + list.Count - 3, list.Indices + list.Count);
    // The two shared types number their vertices differently, so the triangle is compared by x,
    // which is the mesh vertex index in both.
    std::vector<float> x;
    for (uint32_t at : last)
      x.push_back(GL(g, at, 0, 1)[0]);
    EXPECT_EQ(x, (std::vector<float>{650, 653, 654}));
  }
}

TEST(Y3dPolyGroupVertexArrays, CompactionKeepsTheUsedVerticesInOrder)
{
  Mesh m;
  m.Points(6);
  // Uses the odd vertices, out of order, so that keeping mesh order differs from numbering them by
  // first use.
  Y3dPolyGroup *g = m.Group({{5, 1, 3}});
  ASSERT_EQ(m.Ext(g, true, true, true), 0);
  EXPECT_EQ(g->Display.VertexArrayType, Y3dIndexArrayMESH_VERTICES);
  EXPECT_EQ(g->Display.Bytes, 3 * 24);
  // Vertices 1, 3 and 5 become 0, 1 and 2, so the corners 5, 1, 3 turn into 2, 0, 1.
  EXPECT_EQ(Indices(g->Display.MeshVertexTriangleVertexIndices), (std::vector<uint32_t>{2, 0, 1}));
  EXPECT_EQ(GL(g, 0, 0, 1)[0], 1);
  EXPECT_EQ(GL(g, 1, 0, 1)[0], 3);
  EXPECT_EQ(GL(g, 2, 0, 1)[0], 5);

  // Without compaction all six vertices are written and the indices stay the mesh's own.
  ASSERT_EQ(m.Ext(g, true, true, false), 0);
  EXPECT_EQ(g->Display.Bytes, 6 * 24);
  EXPECT_EQ(Indices(g->Display.MeshVertexTriangleVertexIndices), (std::vector<uint32_t>{5, 1, 3}));
  EXPECT_EQ(GL(g, 3, 0, 1)[0], 3);

  // A group whose corners name no mesh vertex uses none: corrupt, not out of memory.
  Y3dPolyGroup *outside = m.Group({{6, 7, 8}});
  // All three corners lie past the six points, so compaction finds nothing to keep. The call fails
  // without printing and leaves no array behind.
  EXPECT_EQ(Printed([&] { EXPECT_EQ(m.Ext(outside, true, true, true), -15); }), "");
  EXPECT_EQ(outside->Display.VertexArray, nullptr);
  EXPECT_EQ(outside->Display.Bytes, 0);
}

TEST(Y3dPolyGroupVertexArrays, IndexBlocksKeepTheirSlack)
{
  Mesh m;
  // 700 fanned quads and one triangle make 1401 triangles.
  Y3dPolyGroup *g = NodeGroup(m, {650, 651, 652}, 700);
  ASSERT_EQ(m.Build(g), 0);
  // A reference into the group, so it shows the state after each later build.
  Y3dGLIndexList &list = g->Display.PolyGroupVertexTriangleVertexIndices;
  ASSERT_EQ(list.CountAllocated, 3 * 1401);
  const uint32_t *block = list.Indices;

  int64_t last = 700;
  Y3dPolyGroup_DeletePolygonsByIndex(g, &last, 1);  // one triangle fewer: 3 entries spare
  ASSERT_EQ(m.Build(g), 0);
  // Needing 4200 of 4203 entries, the build reuses the same block and leaves its allocated size
  // alone.
  EXPECT_EQ(list.Indices, block);
  EXPECT_EQ(list.CountAllocated, 3 * 1401);
  EXPECT_EQ(list.Count, 3 * 1400);

  std::vector<int64_t> quads(150);
  for (int64_t i = 0; i < 150; i++)
    quads[(size_t)i] = i;
  Y3dPolyGroup_DeletePolygonsByIndex(g, quads.data(), 150);  // 900 entries spare
  ASSERT_EQ(m.Build(g), 0);
  ASSERT_EQ(g->Display.VertexArrayType, Y3dIndexArrayPOLYGROUP_VERTICES);
  // The 550 quads left need 3300 entries. That is too much spare room to keep, so the block is cut
  // to the exact count.
  EXPECT_EQ(list.CountAllocated, 3 * 1100);

  poly_test::SetPolygon(Y3dPolyGroup_AddPolygon(g), g->Base.VertexNodeSize, {650, 651, 652});
  ASSERT_EQ(m.Build(g), 0);  // one triangle more
  // The block was full, so one more triangle forces it to grow, again to just what is needed.
  EXPECT_EQ(list.CountAllocated, 3 * 1101);
  EXPECT_EQ(list.Count, 3 * 1101);
}

TEST(Y3dPolyGroupVertexArrays, IndexListRequests)
{
  Mesh m;
  Y3dPolyGroup *g = NodeGroup(m, {650, 651, 652});
  // A request for index lists alone needs an array built before; it fails and makes none.
  EXPECT_EQ(m.Ext(g, false, false, false), -10) << "never built";
  EXPECT_EQ(g->Display.VertexArray, nullptr);

  ASSERT_EQ(m.Build(g), 0);
  const std::vector<uint32_t> built = Indices(g->Display.PolyGroupVertexTriangleVertexIndices);
  void *array = g->Display.VertexArray;
  const int64_t bytes = g->Display.Bytes;
  // Spoils the first three indices and the first float of the array. The request below must repair
  // the indices and leave the float, which proves that just the list is rebuilt.
  memset(g->Display.PolyGroupVertexTriangleVertexIndices.Indices, 0xff, 12);
  ((float *)array)[0] = -1;
  ASSERT_EQ(m.Ext(g, false, false, false), 0);
  EXPECT_EQ(Indices(g->Display.PolyGroupVertexTriangleVertexIndices), built);
  EXPECT_EQ(((float *)array)[0], -1) << "the vertex data stays";
  EXPECT_EQ(g->Display.Bytes, bytes);

  // Mesh-vertex indices against the mesh-level array.
  ASSERT_EQ(m.Ext(g, false, true, false), 0);
  // The extra list does not change the type, so the array is still the one shared within polygons.
  EXPECT_EQ(g->Display.VertexArrayType, Y3dIndexArrayPOLYGROUP_VERTICES);
  const std::vector<uint32_t> meshIndices = Indices(g->Display.MeshVertexTriangleVertexIndices);
  // 300 quads of two triangles and one single triangle make 601.
  ASSERT_EQ(meshIndices.size(), 3u * 601);
  EXPECT_EQ(std::vector<uint32_t>(meshIndices.end() - 3, meshIndices.end()),
            (std::vector<uint32_t>{650, 651, 652}));

  Mesh plain;
  plain.Points(3);
  Y3dPolyGroup *p = plain.Group({{0, 1, 2}});
  ASSERT_EQ(plain.Build(p), 0);
  // An unindexed array has no vertices shared within polygons to refer to, so this list is
  // refused. The array survives with its three 24-byte vertices, and mesh-vertex indices can still
  // be made.
  EXPECT_EQ(plain.Ext(p, false, false, false), -71);
  EXPECT_EQ(p->Display.Bytes, 72);
  ASSERT_EQ(plain.Ext(p, false, true, false), 0);
  EXPECT_EQ(Indices(p->Display.MeshVertexTriangleVertexIndices), (std::vector<uint32_t>{0, 1, 2}));
}

// VertexArrayType is not checked here, because freeing an array keeps its type.
void ExpectReleased(const Y3dPolyGroup *g)
{
  const Y3dPolyGroupDisplayData &d = g->Display;
  EXPECT_EQ(d.VertexArray, nullptr);
  EXPECT_EQ(d.Bytes, 0);
  EXPECT_EQ(d.BytesAllocated, 0);
  EXPECT_EQ(d.VertexArrayStride, 0);
  EXPECT_EQ(d.GLVertexAttributes, nullptr);
  EXPECT_EQ(d.NTriangles, 0);
  EXPECT_EQ(d.PolyGroupVertexTriangleVertexIndices.Indices, nullptr);
  EXPECT_EQ(d.MeshVertexTriangleVertexIndices.Indices, nullptr);
  EXPECT_EQ(d.MeshVertexTriangleVertexIndices.CountAllocated, 0);
}

TEST(Y3dPolyGroupVertexArrays, FailuresLeaveNoHalfBuiltArray)
{
  EXPECT_EQ(Y3dPolyGroup_GLCreateVertexArray(nullptr, nullptr, 0, 16), -10);

  Mesh m;
  // A generic attribute makes each build fill GLVertexAttributes, so its release is tested too.
  m.MeshAttribute(nullptr, "Extra", YRESTYPE_FLOAT32, 1);
  Y3dPolyGroup *g = NodeGroup(m, {650, 651, 652});
  const int64_t withTriangles = g->Polygons_Count;
  // Each call brings about one failure and puts the group back before it returns, so the next
  // round can build again.
  struct Case {
    const char *what;
    int result;
    const char *printed;
    std::function<int()> call;
  } cases[] = {
      {"no vertex records", -10, "ERROR\x1b[m: no Vertices",
       [&] { return Y3dPolyGroup_GLCreateVertexArray(g, nullptr, 700, m.V.VertexSize); }},
      {"no triangles", -10, ": no Triangles",
       [&] {
         // The polygons stay in memory; only the count is hidden for the length of the build.
         g->Polygons_Count = 0;
         const int result = m.Build(g);
         g->Polygons_Count = withTriangles;
         return result;
       }},
      {"every polygon malformed", -15, "ERROR",
       [&] {
         for (int64_t i = 0; i < g->Polygons_Count; i++)
           g->Polygons[i].NumOfVertices = 2;
         const int result = m.Build(g);
         // The first 300 polygons are quads and the last a triangle, so these are the counts
         // NodeGroup gave them.
         for (int64_t i = 0; i < g->Polygons_Count; i++)
           g->Polygons[i].NumOfVertices = i < 300 ? 4 : 3;
         return result;
       }},
      {"no memory for the array", -60, "ran out of GPU memory, reverting to direct rendering",
       [&] {
         // The count of 2 to the 50th makes the array far too large to allocate. Compaction is
         // off, so the size follows the count rather than the vertices in use.
         return Y3dPolyGroup_GLCreateVertexArrayExt(g, m.V.Vertices, m.V.VertexSize,
                                                    int64_t(1) << 50, (Y3dGLVertexBlock *)&g->Display,
                                                    nullptr, nullptr, nullptr, nullptr, 1, 0, 1);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(m.Build(g), 0);
    // Build fills the list for vertices shared within polygons and this call the one for mesh
    // vertices, so each failure has both to release.
    ASSERT_EQ(m.Ext(g, true, true, false), 0);  // both index lists filled
    ASSERT_NE(g->Display.MeshVertexTriangleVertexIndices.Indices, nullptr);
    ASSERT_NE(g->Display.PolyGroupVertexTriangleVertexIndices.Indices, nullptr);
    int result = 0;
    const int32_t verbosity = Y3d_Verbosity;
    // Raised so that the messages appear, and set back before the checks in case one of them
    // fails.
    Y3d_Verbosity = 4;
    std::string printed = Printed([&] { result = c.call(); });
    Y3d_Verbosity = verbosity;
    EXPECT_EQ(result, c.result);
    EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    ExpectReleased(g);
  }
  // Malformed polygons are reported whatever the verbosity.
  Mesh few;
  few.Points(4);
  Y3dPolyGroup *h = few.Group({{0, 1, 2, 3}});
  Fan(h);
  // The verbosity is left as it was for this build.
  h->Polygons[0].NumOfVertices = 2;
  const std::string printed = Printed([&] { EXPECT_EQ(few.Build(h), -15); });
  EXPECT_NE(printed.find("Polygon 0 NumOfVertexNodes is 0"), std::string::npos) << printed;
  ExpectReleased(h);
}

TEST(Y3dPolyGroupVertexArrays, WrapperReleasesAllButTheNodeIndexBlock)
{
  Mesh m;
  Y3dPolyGroup *g = NodeGroup(m, {650, 651, 652});
  ASSERT_EQ(m.Build(g), 0);
  ASSERT_EQ(m.Ext(g, false, true, false), 0);
  // Kept to show that the next build writes into the same block.
  const uint32_t *nodeBlock = g->Display.PolyGroupVertexTriangleVertexIndices.Indices;
  ASSERT_NE(g->Display.MeshVertexTriangleVertexIndices.Indices, nullptr);
  // With verbosity the builder reports what it makes.
  const int32_t verbosity = Y3d_Verbosity;
  Y3d_Verbosity = 4;
  const std::string printed = Printed([&] { ASSERT_EQ(m.Build(g), 0); });
  Y3d_Verbosity = verbosity;
  // 300 quads and a triangle have 1203 corners, and 1203 * 24 is 28872.
  for (const char *line : {"LNTriangles\x1b[m  601\n", "LGLVertexNodeSize\x1b[m  24\n",
                           "LVertexArraySize 28872\n", "Stride 24  Size filled 28872\n"})
    EXPECT_NE(printed.find(line), std::string::npos) << line << " in " << printed;
  EXPECT_EQ(g->Display.PolyGroupVertexTriangleVertexIndices.Indices, nodeBlock);
  // The mesh-vertex list made by the separate request does not outlive a rebuild through the
  // wrapper.
  EXPECT_EQ(g->Display.MeshVertexTriangleVertexIndices.Indices, nullptr);

  // Invalidation keeps the memory; freeing keeps only the type.
  Y3dMeshPolyGroups_GLInvalidateVertexArrays(m.M);
  // Zero bytes mark the array as out of date, while the pointer stays.
  EXPECT_EQ(g->Display.Bytes, 0);
  EXPECT_NE(g->Display.VertexArray, nullptr);
  Y3dMesh_FreeVertexArrays(m.M);
  ExpectReleased(g);
  EXPECT_EQ(g->Display.VertexArrayType, Y3dIndexArrayPOLYGROUP_VERTICES);
}

} // namespace

// Shared arrays checked against meshoptimizer's vertex remap of the plain
// corner stream of the same triangles: drawn through its index list, every
// corner of a shared array carries the stream's bytes, and a smooth array
// holds as many GL vertices as the remap finds distinct.
TEST(Y3dPolyGroupVertexArrays, SharedArraysMatchAnOutsideRemapOfTheCornerStream)
{
  Mesh m;
  const int side = 24;
  std::vector<std::array<float, 3>> points;
  // A grid of 25 x 25 points. Each has its own x and y, so no two positions are equal and the
  // remap can merge corners of the same vertex only.
  for (int y = 0; y <= side; y++)
    for (int x = 0; x <= side; x++)
      points.push_back({(float)x, (float)y, sinf(0.5f * x) * cosf(0.3f * y)});
  m.Points(points);
  Faces quadFaces, triangleFaces;
  for (int32_t y = 0; y < side; y++)
    for (int32_t x = 0; x < side; x++) {
      // The fan of a, b, c, d is a, b, c then a, c, d, the same two triangles in the same order as
      // in the triangle group. That lets both groups be compared corner by corner.
      const int32_t a = y * (side + 1) + x, b = a + 1, c = a + side + 2, d = a + side + 1;
      quadFaces.push_back({a, b, c, d});
      triangleFaces.insert(triangleFaces.end(), {{a, b, c}, {a, c, d}});
    }
  // The same triangles twice, with node normals that depend on the vertex alone.
  Y3dPolyGroup *triangles = m.Group(triangleFaces, Y3DVERTEXNODE_NORMAL);
  Y3dPolyGroup *quads = m.Group(quadFaces, Y3DVERTEXNODE_NORMAL);
  Fan(quads);
  for (Y3dPolyGroup *g : {triangles, quads}) {
    const int normal = NodeOffset(g, Y3dVtxAttribute_Normal);
    for (int64_t i = 0; i < g->Polygons_Count; i++)
      for (int64_t k = 0; k < g->Polygons[i].NumOfVertexNodes; k++) {
        int32_t v;
        memcpy(&v, Node(g, i, k), 4);
        // The normal follows from the mesh vertex index, so all corners at a vertex hold the same
        // bytes. Otherwise sharing mesh vertices would lose data and the remap would find more
        // than 625.
        SetNode(g, i, k, normal, std::array<float, 3>{0.f, 0.1f * (float)(v % 7), 1.f});
      }
    g->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
  }
  // Built before MakeSmooth, while the group still gives an unindexed array with three vertices
  // per triangle in drawing order. This is the reference stream.
  ASSERT_EQ(m.Build(triangles), 0);
  ASSERT_EQ(triangles->Display.VertexArrayType, Y3dIndexArrayNO_INDICES);
  const int32_t stride = triangles->Display.VertexArrayStride;
  // Copied out, because the later build of the same group replaces its array.
  const std::vector<char> stream((const char *)triangles->Display.VertexArray,
                                 (const char *)triangles->Display.VertexArray +
                                     triangles->Display.Bytes);
  const size_t corners = stream.size() / (size_t)stride;
  ASSERT_EQ(corners, 6u * side * side);
  std::vector<unsigned int> remap(corners);
  // No index list is passed, so the stream is read as plain corners: 6 * 24 * 24 = 3456 of them.
  const size_t unique = meshopt_generateVertexRemap(remap.data(), nullptr, corners, stream.data(),
                                                    corners, (size_t)stride);
  EXPECT_EQ(unique, points.size());

  MakeSmooth(triangles);
  // Sharing over the mesh reaches the 625 vertices of the remap. Sharing within polygons keeps
  // four for each of the 576 quads, 2304 in all.
  struct Case {
    Y3dPolyGroup *group;
    uint8_t type;
    int64_t vertices;
  } cases[] = {
      {triangles, Y3dIndexArrayMESH_VERTICES, (int64_t)unique},
      {quads, Y3dIndexArrayPOLYGROUP_VERTICES, 4 * side * side},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((int)c.type);
    Y3dPolyGroup *g = c.group;
    ASSERT_EQ(m.Build(g), 0);
    ASSERT_EQ(g->Display.VertexArrayType, c.type);
    ASSERT_EQ(g->Display.VertexArrayStride, stride);
    EXPECT_EQ(g->Display.Bytes, c.vertices * stride);
    const Y3dGLIndexList &list = c.type == Y3dIndexArrayMESH_VERTICES
                                     ? g->Display.MeshVertexTriangleVertexIndices
                                     : g->Display.PolyGroupVertexTriangleVertexIndices;
    ASSERT_EQ((size_t)list.Count, corners);
    // Compares whole vertices, position and normal, and in the stream's order, so a changed
    // triangle order or winding fails too.
    for (size_t i = 0; i < corners; i++)
      ASSERT_EQ(memcmp((const char *)g->Display.VertexArray + (size_t)list.Indices[i] * stride,
                       stream.data() + i * stride, (size_t)stride),
                0)
          << "corner " << i;
  }
}

TEST(Y3dPolyGroupVertexArrays, CheckPrintsTheHighestIndexAndTheArraySize)
{
  // The first call reads only the 7 at the end. In the second a signed comparison would also
  // answer 7, as the top-bit value is negative when signed, which is how it is printed. The array
  // size is 240 bytes over a stride of 24.
  const uint32_t indices[] = {3, 0x80000000u, 7};
  EXPECT_EQ(Printed([&] { Y3dGL_VertexArrayCheck(nullptr, 240, 24, indices + 2, 1); }),
            "Y3dGL_VertexArrayCheck() Highest index 7  GLArray size 10\n");
  // Compared unsigned: the top bit makes the largest.
  EXPECT_EQ(Printed([&] { Y3dGL_VertexArrayCheck(nullptr, 240, 24, indices, 3); }),
            "Y3dGL_VertexArrayCheck() Highest index -2147483648  GLArray size 10\n");
}
