// Mesh prims to meshes: points, vertex and face-varying primvars with their
// warnings, faces with every kind of bad index, GeomSubsets, the material
// binding and the skin properties recorded for the assembly.
#include "usdio/UsdTest.h"

#include "USDMesh.h"

#include "y3d.h"
#include "yapp/Prefs.h"

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace usd_mesh_convert_test {

using namespace usd_test;

// A Mesh prim "m" with the given body converted onto a model of its own.
struct Converted {
  Parsed P;
  Y3dScene *Scene = Y3dScene_New("test");
  // The constructor takes a reference to the model and to each material; the destructor's
  // _Y_Delete calls are their counterpart.
  Y3dModel *Model = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dMesh *Mesh = nullptr;
  USDLoadContext Load;
  USDMaterials Materials;

  Converted(const std::string &body, const std::vector<std::string> &materialPaths = {})
  {
    Model->Node.Header.RefCnt++;
    // Materials keeps the order of materialPaths, so a test can name a material by its index in
    // the list it passed.
    for (const std::string &path : materialPaths) {
      Y3dMaterial *m = Y3dMaterial_New(Y3dPhongShader_class);
      m->Header.RefCnt++;
      Materials.push_back({m, path});
    }
    // The closing brace follows the body directly, so a body has to end with its own newline.
    Parse(P, "#usda 1.0\n(\n    upAxis = \"Y\"\n)\n\ndef Mesh \"m\"\n{\n" + body + "}\n");
    // EXPECT and not ASSERT, because gtest's ASSERT macros return from the function and cannot be
    // used in a constructor. A missing prim therefore leaves Mesh null, and tests that may meet
    // this check it first.
    EXPECT_EQ(P.Result, 0);
    const YJsNode *prim = FindMesh(P.Root());
    EXPECT_NE(prim, nullptr);
    Mesh = prim ? _LoadMesh(Scene, &Load, prim, &Materials, Model) : nullptr;
  }
  // A copy would release the same scene, model and materials a second time.
  Converted(const Converted &) = delete;
  Converted &operator=(const Converted &) = delete;
  // Mesh is not released by itself: the conversion has put its object in the model's list.
  ~Converted()
  {
    _Y_Delete(&Model->Node.Header);
    for (USDMaterial &m : Materials)
      _Y_Delete(&m.Material->Header);
    Y3dScene_Free(Scene);
  }
  // Searches depth first: a node, then its children, then its next sibling, so the first Mesh in
  // document order is found. A null node ends the search with null, which also covers an empty
  // tree.
  static const YJsNode *FindMesh(const YJsNode *n)
  {
    for (; n; n = n->Next) {
      if (n->Type == USD_NODE_PRIM && n->Prefix == Tok(USD_Mesh))
        return n;
      if (const YJsNode *inner = FindMesh(n->FirstChild))
        return inner;
    }
    return nullptr;
  }
  // Needs a Mesh that is not null, as do Group() and the attribute readers below that go through
  // it.
  Y3dVertexGeometry &G() { return Mesh->VertexGeometry; }
  Y3dPolyGroup *Group(int64_t i) { return Mesh->PolyGroups[i]; }
  // A corner's record begins with the index of its vertex, and records follow each other at
  // VertexNodeSize bytes: at a size of 12, corner 2 starts at byte 24. The copy is needed because
  // a record may start at an address not aligned for int32_t.
  static int32_t VertexIndex(const Y3dPolyGroup *g, int64_t polygon, int64_t k)
  {
    int32_t v;
    memcpy(&v, (const uint8_t *)g->Polygons[polygon].VertexNodes + k * g->Base.VertexNodeSize,
           sizeof v);
    return v;
  }
  // Attributes lie packed, not aligned: the first floats of one, copied out.
  static std::array<float, 4> Floats(const void *at, const YResource *attribute)
  {
    // Components the attribute lacks stay 0, and one larger than 16 bytes is read only that far.
    // With no attribute the expectation fails and nothing is read.
    std::array<float, 4> f = {};
    EXPECT_NE(attribute, nullptr);
    if (attribute)
      memcpy(f.data(), at, std::min<size_t>(sizeof f, (size_t)YResource_Size(attribute)));
    return f;
  }
  static std::array<float, 4> NodeFloats(const Y3dPolyGroup *g, int64_t polygon, int64_t k,
                                         const char *semantic, int32_t n = 0)
  {
    // The argument n picks among attributes of the same semantic, and a null semantic asks for a
    // custom one. The offset must be above 0, since 0 is where the vertex index lies; -1 means
    // there is no such attribute.
    const int offset = Y3dPolyGroup_VertexAttributeOffset(&g->Base, semantic, n);
    EXPECT_GT(offset, 0) << (semantic ? semantic : "custom");
    return Floats((const uint8_t *)g->Polygons[polygon].VertexNodes + k * g->Base.VertexNodeSize +
                      offset,
                  Y3dPolyGroup_VertexAttributeResource(&g->Base, semantic, n));
  }
  const uint8_t *VertexAttribute(int64_t v, const char *semantic, const char *name,
                                 const YResource **found = nullptr)
  {
    // The list is a view of the mesh's own attributes, built for the lookup. Unlike in a corner's
    // record, offset 0 is valid here, since a vertex has no index in front.
    const YResourceList list = {G().VertexAttributes, G().NumOfVertexAttributes};
    const int64_t offset = YResource_Offset(&list, semantic, name, -1, found);
    EXPECT_GE(offset, 0) << name;
    return (const uint8_t *)G().Vertices + v * G().VertexSize + offset;
  }
  std::array<float, 4> VertexFloats(int64_t v, const char *semantic, const char *name)
  {
    const YResource *attribute = nullptr;
    const uint8_t *at = VertexAttribute(v, semantic, name, &attribute);
    return Floats(at, attribute);
  }
};

// The application's log goes to a file of the test's; Warnings() reads the
// messages of its USD warnings. The scene library is started for each
// test, as the others here do.
struct MeshConvert : ::testing::Test {
  usd_test::LogCapture Log;
  void SetUp() override { Y3d_Init(); }
  // A Converted is local to a test's body, so its scene is freed before this shuts the library
  // down.
  void TearDown() override { Y3d_Free(); }
  // The table tests compare this after each case with that case's messages alone, so a call must
  // give only what was logged since the one before.
  std::vector<std::string> Warnings() { return Log.Messages("WARNING"); }
};

// A unit square in the plane z = 0. Its four points make 0 to 3 the valid vertex indices for the
// bodies built on it.
const std::string kQuadPoints =
    "    point3f[] points = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]\n";
// Two squares that share no vertex, so corner n of the mesh uses vertex n and the list of corners
// has 8 entries, the count that face-varying indices must match.
const std::string kTwoQuads =
    "    point3f[] points = [(0,0,0), (1,0,0), (1,1,0), (0,1,0), (0,0,1), (1,0,1), (1,1,1), "
    "(0,1,1)]\n    int[] faceVertexCounts = [4, 4]\n"
    "    int[] faceVertexIndices = [0, 1, 2, 3, 4, 5, 6, 7]\n";


// A property block of a face-varying primvar.
std::string FaceVarying(const std::string &declaration, const std::string &values)
{
  // Writes the values only. A test adds the matching ":indices" property itself, before or after,
  // or leaves it out to see the primvar dropped.
  return "    " + declaration + " = " + values + " (\n        interpolation = \"faceVarying\"\n    )\n";
}

TEST_F(MeshConvert, PointsWithoutFacesGiveVerticesOnly)
{
  Converted c("    point3f[] points = [(0,0,0), (1,0,0), (1,1,0), (0,1,0), (0,0,1), (1,0,1), "
              "(1,1,1), (0,1,1)]\n");
  ASSERT_NE(c.Mesh, nullptr);
  EXPECT_STREQ(c.G().Geometry.Object.Header.Name, "m");
  EXPECT_EQ(c.G().NumOfVertices, 8);
  EXPECT_EQ(c.Mesh->PolyGroups_Count, 0);
  EXPECT_EQ(c.Mesh->NumOfEdges, 0);
  // The position stands first in a vertex record, so the floats at vertex 6, which is (1,1,1), are
  // x, y and z; [1] is y.
  EXPECT_EQ(((const float *)((const uint8_t *)c.G().Vertices + 6 * c.G().VertexSize))[1], 1.0f);
  ASSERT_EQ(c.Model->Objects_Count, 1);
  // The object in the model is the mesh's own, not a copy, so the addresses must agree.
  EXPECT_EQ(c.Model->Objects[0], &c.G().Geometry.Object);
}

TEST_F(MeshConvert, FacesBecomePolygonsWithEdgesAndNormals)
{
  Converted c(kTwoQuads);
  ASSERT_EQ(c.Mesh->PolyGroups_Count, 1);
  const Y3dPolyGroup *g = c.Group(0);
  ASSERT_EQ(g->Polygons_Count, 2);
  for (int64_t f = 0; f < 2; f++) {
    EXPECT_EQ(g->Polygons[f].NumOfVertices, 4);
    EXPECT_EQ(g->Polygons[f].NumOfVertexNodes, 4);
    EXPECT_EQ(g->Polygons[f].NumOfExteriorVertices, 4);
    for (int64_t k = 0; k < 4; k++)
      EXPECT_EQ(Converted::VertexIndex(g, f, k), f * 4 + k);
    // Both squares run counter-clockwise seen from +z: the edges (1,0,0) and (0,1,0) have the
    // cross product (0,0,1).
    EXPECT_FLOAT_EQ(g->Polygons[f].Normal[2], 1.0f);
  }
  // Four edges for each square; none are joined, as the squares have no vertex in common.
  EXPECT_EQ(c.Mesh->NumOfEdges, 8);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(MeshConvert, VertexPrimvarsBecomeVertexAttributesOrAreDroppedWithTheirWarning)
{
  // With four vertices, "short" and "five" have the wrong number of values, "displayColor" is
  // constant and "normals" states no interpolation. These four must leave no attribute, while
  // "st", "pair", "myTangents" and "tint" must each become one.
  Converted c(kQuadPoints +
              "    texCoord2f[] primvars:st = [(0, 0.25), (1, 0.25), (1, 1), (0, 1)] (\n"
              "        interpolation = \"vertex\"\n    )\n"
              "    texCoord2f[] primvars:short = [(0, 0.25)] (\n"
              "        interpolation = \"vertex\"\n    )\n"
              "    float3[] primvars:five = [(1,1,1), (2,2,2), (3,3,3), (4,4,4), (5,5,5)] (\n"
              "        interpolation = \"vertex\"\n    )\n"
              "    float[] primvars:pair = [1, 2, 3, 4, 5, 6, 7, 8] (\n"
              "        interpolation = \"vertex\"\n        elementSize = 2\n    )\n"
              "    color3f[] primvars:displayColor = [(1, 0, 0)] (\n"
              "        interpolation = \"constant\"\n    )\n"
              "    normal3f[] normals = [(0,0,1), (0,0,1), (0,0,1), (0,0,1)]\n"
              "    float3[] primvars:myTangents = [(1,0,0), (1,0,0), (1,0,0), (1,0,0)] (\n"
              "        interpolation = \"vertex\"\n    )\n"
              "    color3f[] primvars:tint = [(1,0,0), (0,1,0), (0,0,1), (1,1,1)] (\n"
              "        interpolation = \"vertex\"\n    )\n");
  // t is flipped: 0.25 becomes 0.75; the ST attribute has a free-hand mapper.
  const std::array<float, 4> st = c.VertexFloats(1, Y3dVtxAttribute_ST, "st");
  EXPECT_FLOAT_EQ(st[0], 1.0f);
  EXPECT_FLOAT_EQ(st[1], 0.75f);
  uint16_t mark;
  // The mark lies behind the coordinates in the same ST attribute. It is copied out because a
  // packed record does not promise the alignment a uint16_t needs.
  memcpy(&mark, c.VertexAttribute(1, Y3dVtxAttribute_ST, "st") + Y3D_ST_MARK_OFFSET, sizeof mark);
  EXPECT_EQ(mark, Y3D_ST_MARK);
  ASSERT_EQ(c.G().TextureMappers_Count, 1);
  EXPECT_EQ(c.G().TextureMappers[0]->Class, (YClass *)&Y3dTextureMapperFreehand_class);
  // An element size of 2: two floats per vertex.
  const std::array<float, 4> pair = c.VertexFloats(3, nullptr, "pair");
  // Vertex 3 takes the values at 3 * 2 and 3 * 2 + 1, which are 7 and 8.
  EXPECT_EQ(pair[0], 7.0f);
  EXPECT_EQ(pair[1], 8.0f);
  // "tangent" in any case in a float3 name gives the Tangent semantic.
  EXPECT_EQ(c.VertexFloats(2, Y3dVtxAttribute_Tangent, "myTangents")[0], 1.0f);
  // Any colour primvar with vertex interpolation gets the Color semantic under its own name:
  // vertex 1 of "tint" is (0,1,0), so its green is 1.
  EXPECT_EQ(c.VertexFloats(1, Y3dVtxAttribute_Color, "tint")[1], 1.0f);
  // Position, flags, st, pair, the tangent and the colour: nothing else.
  EXPECT_EQ(c.G().NumOfVertexAttributes, 6);
  // "short" is dropped without a message; only "five" gets the count warning. The interpolation
  // warning names no primvar, so the one for "displayColor" and the one for "normals" read the
  // same.
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "Mesh m VertexAttribute 'five' count doesn't match Vertex position count "
                            "5 vs 4. Ignoring VertexAttribute.",
                            "Mesh m unrecognized VertexAttribute interpolation.",
                            "Mesh m unrecognized VertexAttribute interpolation."}));
}

TEST_F(MeshConvert, FaceVaryingPrimvarsReachTheCornersByTheirIndices)
{
  // The indices of "st" stand before its values: USD properties have no order.
  Converted c(kTwoQuads + "    int[] primvars:st:indices = [3, 2, 1, 0, 3, 2, 1, 0]\n" +
              FaceVarying("texCoord2f[] primvars:st", "[(0, 0), (1, 0), (1, 1), (0.5, 0.25)]") +
              FaceVarying("float2[] primvars:uv", "[(5, 6)]") +
              "    int[] primvars:uv:indices = [0, 0, 0, 0, 0, 0, 0, 0]\n" +
              FaceVarying("float3[] primvars:Tangent0", "[(0, 1, 0)]") +
              "    int[] primvars:Tangent0:indices = [0, 0, 0, 0, 0, 0, 0, 0]\n" +
              FaceVarying("normal3f[] normals", "[(0, 0, 1), (0, 0, -1)]") +
              "    int[] normals:indices = [0, 0, 0, 0, 1, 1, 1, 1]\n" +
              FaceVarying("color3f[] primvars:paint", "[(1, 0, 0)]") +
              "    int[] primvars:paint:indices = [0, 0, 0, 0, 0, 0, 0, 0]\n");
  const Y3dPolyGroup *g = c.Group(0);
  ASSERT_EQ(g->Polygons_Count, 2);
  for (int64_t f = 0; f < 2; f++) {
    SCOPED_TRACE(f);
    const std::array<float, 4> st = Converted::NodeFloats(g, f, 0, Y3dVtxAttribute_ST);
    // Corner 0 of both faces has index 3, which picks (0.5, 0.25); the flip of t turns 0.25 into
    // 0.75.
    EXPECT_FLOAT_EQ(st[0], 0.5f);
    EXPECT_FLOAT_EQ(st[1], 0.75f);
    // "uv" is a float2 under another name, so it is a custom attribute and its second value stays
    // 6, not flipped.
    EXPECT_EQ(Converted::NodeFloats(g, f, 2, nullptr)[1], 6.0f);
    EXPECT_EQ(Converted::NodeFloats(g, f, 3, Y3dVtxAttribute_Tangent)[1], 1.0f);
    // The first four indices are 0 and the last four 1, so face 0 gets the normal along +z and
    // face 1 the one along -z.
    EXPECT_EQ(Converted::NodeFloats(g, f, 1, Y3dVtxAttribute_Normal)[2], f ? -1.0f : 1.0f);
  }
  // Carrying the normals is not enough: the group must also be flagged to use them, and their type
  // says that they were given and not computed from the faces.
  EXPECT_TRUE(g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
  EXPECT_EQ(g->VertexNormalType, Y3DVERTEXNORMALS_FROM_PROCESS);
  ASSERT_EQ(g->Base.TextureMappers_Count, 1);
  EXPECT_EQ(g->Base.TextureMappers[0]->Class, (YClass *)&Y3dTextureMapperFreehand_class);
  // Face-varying colours are not carried.
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Color, 0), -1);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(MeshConvert, AFloat2NamedStIsTextureCoordinatesAndOthersAreCustom)
{
  Converted c(kTwoQuads + FaceVarying("float2[] primvars:st", "[(0.5, 0.25)]") +
              "    int[] primvars:st:indices = [0, 0, 0, 0, 0, 0, 0, 0]\n" +
              FaceVarying("float2[] primvars:uv", "[(3, 4)]") +
              "    int[] primvars:uv:indices = [0, 0, 0, 0, 0, 0, 0, 0]\n");
  const Y3dPolyGroup *g = c.Group(0);
  // The name alone makes the difference between the two float2 primvars: "st" is flipped, 1 - 0.25
  // = 0.75, whereas "uv" keeps its 4.
  EXPECT_FLOAT_EQ(Converted::NodeFloats(g, 1, 3, Y3dVtxAttribute_ST)[1], 0.75f);
  EXPECT_EQ(Converted::NodeFloats(g, 1, 3, nullptr)[1], 4.0f);
  // Only the texture coordinates get a mapper; the custom attribute adds none.
  EXPECT_EQ(g->Base.TextureMappers_Count, 1);
}

// Faces and values outside their lists: nothing is read past an array's end.
// Faces stop at the end of the index list; a face with a vertex outside the
// mesh or a count below 1 is dropped; a face-varying attribute with an index
// outside its values, or too few indices, is dropped with its warning and
// its faces stay.
TEST_F(MeshConvert, IndicesOutsideTheirListsDropWhatTheyName)
{
  // Two values, so 0 and 1 are the valid indices in the cases below.
  const std::string st = FaceVarying("texCoord2f[] primvars:st", "[(0, 0), (1, 0)]");
  // Counts [3, 3, 4] need ten indices and seven are there, so the third face is not made. Counts
  // of 0 and -2 use up no indices: the next triangle still starts at entry 3. Of three triangles,
  // those naming vertices -1 and 4 are dropped and one stays. Values without an index list are
  // dropped silently, unlike a list that is too short.
  struct Case {
    const char *Name;
    std::string Body;
    // Polygons expected in the single group, or -1 when no group may exist at all, as with counts
    // but no vertex indices.
    int64_t Polygons;
    // Whether the corners of the group carry texture coordinates after the conversion.
    bool ST;
    std::vector<std::string> Warnings;
  } cases[] = {
      {"counts past the indices",
       "    int[] faceVertexCounts = [3, 3, 4]\n    int[] faceVertexIndices = [0, 1, 2, 0, 2, 3, 1]\n",
       2, false, {}},
      {"zero and negative counts",
       "    int[] faceVertexCounts = [3, 0, -2, 3]\n    int[] faceVertexIndices = [0, 1, 2, 0, 2, 3]\n",
       2, false, {}},
      {"vertex indices outside the mesh",
       "    int[] faceVertexCounts = [3, 3, 3]\n"
       "    int[] faceVertexIndices = [0, 1, 2, 0, -1, 3, 0, 2, 4]\n",
       1, false, {}},
      {"a good st",
       "    int[] faceVertexCounts = [3, 3]\n    int[] faceVertexIndices = [0, 1, 2, 0, 2, 3]\n" + st +
           "    int[] primvars:st:indices = [0, 1, 1, 0, 1, 1]\n",
       2, true, {}},
      {"an st index past its values",
       "    int[] faceVertexCounts = [3, 3]\n    int[] faceVertexIndices = [0, 1, 2, 0, 2, 3]\n" + st +
           "    int[] primvars:st:indices = [0, 1, 1, 0, 1, 2]\n",
       2, false,
       {"Mesh m VertexNodeAttribute 'st' index 2 at 5 lies outside its 2 values. Ignoring "
        "VertexNodeAttribute."}},
      {"a negative st index",
       "    int[] faceVertexCounts = [3, 3]\n    int[] faceVertexIndices = [0, 1, 2, 0, 2, 3]\n" + st +
           "    int[] primvars:st:indices = [0, -1, 1, 0, 1, 1]\n",
       2, false,
       {"Mesh m VertexNodeAttribute 'st' index -1 at 1 lies outside its 2 values. Ignoring "
        "VertexNodeAttribute."}},
      {"too few st indices",
       "    int[] faceVertexCounts = [3, 3]\n    int[] faceVertexIndices = [0, 1, 2, 0, 2, 3]\n" + st +
           "    int[] primvars:st:indices = [0, 1, 1, 0, 1]\n",
       2, false,
       {"Mesh m ST index count doesn't match Vertex position index count 5 vs 6. Ignoring STs."}},
      {"face-varying values without indices",
       "    int[] faceVertexCounts = [3, 3]\n    int[] faceVertexIndices = [0, 1, 2, 0, 2, 3]\n" + st,
       2, false, {}},
      {"only counts", "    int[] faceVertexCounts = [3, 3]\n" + st, -1, false, {}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    Converted c(kQuadPoints + k.Body);
    ASSERT_NE(c.Mesh, nullptr);
    EXPECT_EQ(Warnings(), k.Warnings);
    if (k.Polygons < 0) {
      EXPECT_EQ(c.Mesh->PolyGroups_Count, 0);
      // There is no group to look at, so Group(0) must not be reached.
      continue;
    }
    ASSERT_EQ(c.Mesh->PolyGroups_Count, 1);
    const Y3dPolyGroup *g = c.Group(0);
    EXPECT_EQ(g->Polygons_Count, k.Polygons);
    // A dropped ST gives offset -1 and a kept one lies behind the vertex index, so the sign alone
    // tells them apart.
    EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, 0) > 0, k.ST);
    for (int64_t p = 0; p < g->Polygons_Count; p++)
      for (int64_t n = 0; n < g->Polygons[p].NumOfVertexNodes; n++) {
        // Whatever was dropped, the corners that remain must name one of the four points.
        const int32_t v = Converted::VertexIndex(g, p, n);
        EXPECT_TRUE(v >= 0 && v < 4) << v;
      }
  }
}

TEST_F(MeshConvert, FaceVaryingNormalsWithTooFewIndicesAreDroppedWithTheWarning)
{
  // The list has seven indices for eight corners. One missing index drops the normals of the whole
  // mesh, not just those of the last face.
  Converted c(kTwoQuads + FaceVarying("normal3f[] normals", "[(0, 0, 1)]") +
              "    int[] normals:indices = [0, 0, 0, 0, 0, 0, 0]\n");
  const Y3dPolyGroup *g = c.Group(0);
  EXPECT_EQ(g->Polygons_Count, 2);
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0), -1);
  EXPECT_FALSE(g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
  // The count message speaks of STs for normals as well, so the expected text does too.
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Mesh m ST index count doesn't match Vertex "
                                                  "position index count 7 vs 8. Ignoring STs."}));
}

TEST_F(MeshConvert, GeomSubsetsFillTheirGroupsInListOrder)
{
  // The first vertices of the four triangles are 0, 0, 1 and 0, which is how the groups below tell
  // them apart. The binding is there to show that subset groups do not take it.
  const std::string faces =
      "    int[] faceVertexCounts = [3, 3, 3, 3]\n"
      "    int[] faceVertexIndices = [0, 1, 2, 0, 2, 3, 1, 2, 3, 0, 1, 3]\n"
      "    rel material:binding = </Looks/Red>\n";
  struct Case {
    const char *Name;
    std::string Subsets;
    // In the second case "a" lists [3, -1, 0, 3, 4]: -1, 4 and the repeated 3 are passed over,
    // leaving faces 3 and 0, so {0, 0}. "b" lists [0, 2, 1]: face 0 already belongs to "a",
    // leaving 2 and then 1, so {1, 0}; sorted by face it would be {0, 1}.
    std::vector<std::vector<int32_t>> Groups; // first vertex of each polygon
  } cases[] = {
      {"two subsets, the fourth face unlisted",
       "    def GeomSubset \"a\"\n    {\n        uniform int[] indices = [0, 1]\n    }\n"
       "    def GeomSubset \"b\"\n    {\n        uniform int[] indices = [2]\n    }\n",
       {{0, 0}, {1}}},
      {"order of the list, a face listed twice, indices outside the faces",
       "    def GeomSubset \"a\"\n    {\n        uniform int[] indices = [3, -1, 0, 3, 4]\n    }\n"
       "    def GeomSubset \"b\"\n    {\n        uniform int[] indices = [0, 2, 1]\n    }\n",
       {{0, 0}, {1, 0}}},
      {"a subset without indices",
       "    def GeomSubset \"a\"\n    {\n    }\n"
       "    def GeomSubset \"b\"\n    {\n        uniform int[] indices = [1]\n    }\n",
       {{}, {0}}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    Converted c(kQuadPoints + faces + k.Subsets, {"/Looks/Blue", "/Looks/Red"});
    // A subset without indices still gets its group, an empty one, so groups and subsets match by
    // position. A face that no subset lists ends up in no group.
    ASSERT_EQ(c.Mesh->PolyGroups_Count, (int64_t)k.Groups.size());
    for (size_t i = 0; i < k.Groups.size(); i++) {
      const Y3dPolyGroup *g = c.Group((int64_t)i);
      EXPECT_STREQ(g->Base.Header.Name, i ? "b" : "a");
      std::vector<int32_t> firsts;
      for (int64_t p = 0; p < g->Polygons_Count; p++)
        firsts.push_back(Converted::VertexIndex(g, p, 0));
      EXPECT_EQ(firsts, k.Groups[i]);
      // Subset groups get no material of the mesh's binding.
      EXPECT_EQ(g->Material, nullptr);
    }
    EXPECT_GT(c.Mesh->NumOfEdges, 0);
  }
}

TEST_F(MeshConvert, TheBindingNamesAMaterialByItsPathInAngleBrackets)
{
  const std::string faces = "    int[] faceVertexCounts = [4]\n    int[] faceVertexIndices = [0, 1, 2, 3]\n";
  // Only the exact path between both brackets matches. An unknown path, a quoted string and a
  // missing closing bracket leave the group without a material, yet the file must still parse, as
  // the constructor expects a result of 0.
  struct Case {
    const char *Binding;
    int Material; // index in the list, -1 none
  } cases[] = {{"</Looks/Red>", 1}, {"</Looks/Blue>", 0}, {"</Looks/Green>", -1},
               {"\"/Looks/Red\"", -1}, {"</Looks/Red", -1}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.Binding);
    Converted c(kQuadPoints + faces + "    rel material:binding = " + k.Binding + "\n",
                {"/Looks/Blue", "/Looks/Red"});
    ASSERT_EQ(c.Mesh->PolyGroups_Count, 1);
    // Compares addresses: the group must point to the very material in the list, not to an equal
    // one.
    EXPECT_EQ(c.Group(0)->Material, k.Material < 0 ? nullptr : c.Materials[k.Material].Material);
  }
}

TEST_F(MeshConvert, SkinPropertiesAreRecordedWhenAllThreeAreThere)
{
  // Four points with an element size of 2 make eight joint indices and eight weights, two for each
  // vertex, each index picking one of the two joints.
  const std::string joints = "    uniform token[] skel:joints = [\"Hips\", \"Hips/Spine\"]\n";
  const std::string indices =
      "    int[] primvars:skel:jointIndices = [0, 1, 0, 1, 0, 1, 0, 1] (\n"
      "        elementSize = 2\n        interpolation = \"vertex\"\n    )\n";
  const std::string weights =
      "    float[] primvars:skel:jointWeights = [1, 0, 1, 0, 0.5, 0.5, 0, 1] (\n"
      "        elementSize = 2\n        interpolation = \"vertex\"\n    )\n";
  {
    Converted c(kQuadPoints + joints + indices + weights);
    ASSERT_EQ(c.Load.SkinBindings.size(), 1u);
    const USDSkinBinding &b = c.Load.SkinBindings[0];
    EXPECT_EQ(b.Mesh, c.Mesh);
    // ValueCount counts single values and not vertices, hence 8 and not 4 for the indices and the
    // weights.
    EXPECT_EQ(b.Joints->ValueCount, 2);
    EXPECT_EQ(b.JointIndices->ValueCount, 8);
    EXPECT_EQ(b.JointWeights->ValueCount, 8);
    // The skin's lists are no vertex attributes.
    EXPECT_EQ(c.G().NumOfVertexAttributes, 2);
  }
  // Each body lacks one of the three properties, and a partial skin must leave no binding at all.
  for (const std::string &body : {joints + indices, joints + weights, indices + weights}) {
    Converted c(kQuadPoints + body);
    EXPECT_TRUE(c.Load.SkinBindings.empty());
  }
}

} // namespace usd_mesh_convert_test
