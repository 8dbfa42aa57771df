// Attribute visualisation records, built headless: colours of poly-group
// vertex-node attributes parallel to the group's own vertex array in each
// array type, vector lines, the marks, the empty records of attributes that
// cannot be shown, bad vertex indices, and the mesh-level records.
#include "scene/MeshTest.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ycore/ResourceList.h"
#include "ygl/ComponentDraw.h"
#include "ygl/VertexArrays.h"

namespace attribute_visualization_test {

using mesh_test::Faces;
using scene_test::Printed;
using Color = std::array<float, 4>;

// Static helpers edit a group's node layout and values, while Build and Convert run the code under
// test on this mesh. The usual order is attribute, values, Build, Convert, because the colour
// records follow the vertex array that Build leaves in Display.
struct Mesh : mesh_test::TestMesh {
  // Appends a vertex-node attribute to the group, marked, and widens the
  // nodes of its polygons; its index in the list.
  static int64_t NodeAttribute(Y3dPolyGroup *g, const char *name, const void *semantic,
                               uint32_t type, int64_t count, const void *mark)
  {
    YResourceList &list = g->Base.VertexNodeAttributes;
    // The resources and their names are copied before the group's list is replaced, so the new
    // list does not lean on storage that the group owns.
    std::vector<YResource> attributes(list.Resources, list.Resources + list.Count);
    std::vector<std::string> names;
    for (const YResource &a : attributes)
      names.push_back(a.Name ? a.Name : "");
    // ST starts from the ready-made Y3dVtxAttrST, so the type and count arguments are ignored for
    // it and callers pass 0, 0.
    YResource added = semantic == Y3dVtxAttribute_ST ? Y3dVtxAttrST : YResource{};
    if (semantic != Y3dVtxAttribute_ST) {
      added.Type = type;
      added.Count = count;
    }
    added.Semantic = semantic;
    added.UIData = mark;
    // The new attribute starts where the old node ended, so the existing attributes keep their
    // offsets and an old node can be copied over as a plain prefix.
    added.Offset = g->Base.VertexNodeSize;
    attributes.push_back(added);
    names.push_back(name);
    // The name pointers are set after the last push_back. Growing the vector moves its strings,
    // and a short string keeps its characters inside the object, so pointers taken earlier could
    // dangle.
    for (size_t i = 0; i < attributes.size(); i++)
      attributes[i].Name = names[i].c_str();
    // Read before the list is set, because the nodes are still laid out with the old stride and
    // the copy below needs both sizes.
    const int32_t oldSize = g->Base.VertexNodeSize;
    const YResourceList widened = {attributes.data(), (int64_t)attributes.size()};
    const int32_t newSize = Y3dPolyGroup_VertexAttributesSet(g, &widened);
    for (int64_t p = 0; p < g->Polygons_Count; p++) {
      Y3dPolygon &polygon = g->Polygons[p];
      // calloc leaves the added bytes zero until FillNodes writes them. Node n moves from n *
      // oldSize to n * newSize, and the polygon then owns the new block in place of the freed one.
      char *nodes = (char *)calloc((size_t)polygon.NumOfVertexNodes, (size_t)newSize);
      for (int64_t n = 0; n < polygon.NumOfVertexNodes; n++)
        memcpy(nodes + n * newSize, (char *)polygon.VertexNodes + n * oldSize, (size_t)oldSize);
      free(polygon.VertexNodes);
      polygon.VertexNodes = nodes;
    }
    return (int64_t)attributes.size() - 1;
  }

  // Writes values into every node of the group at the attribute, as many as
  // it holds: f(vertex index, node position in its polygon) gives them.
  template <class F> static void FillNodes(Y3dPolyGroup *g, int64_t attribute, F &&f)
  {
    // Polygons and their nodes are visited in order, and some callers rely on it: they count
    // polygons by watching for n == 0.
    const YResource &a = g->Base.VertexNodeAttributes.Resources[attribute];
    const int64_t offset = a.Offset, size = YResource_Size(&a);
    for (int64_t p = 0; p < g->Polygons_Count; p++)
      for (int64_t n = 0; n < g->Polygons[p].NumOfVertexNodes; n++) {
        char *node = (char *)g->Polygons[p].VertexNodes + n * g->Base.VertexNodeSize;
        // A node begins with its int32 mesh vertex index, which is what f receives, whether or not
        // the mesh has such a vertex.
        const auto values = f(*(int32_t *)node, n);
        // The smaller size wins. Four floats given to a one-float attribute write 4 bytes, so the
        // next attribute or node is not overwritten, and a short array is not read past its end.
        memcpy(node + offset, values.data(), std::min<size_t>(sizeof values, (size_t)size));
      }
  }

  // Fills the group's Display, which is passed as the vertex block, and returns 0 on success. With
  // meshVertices true the tests get an array indexed by mesh vertex.
  int Build(Y3dPolyGroup *g, bool meshVertices = false)
  {
    return Y3dPolyGroup_GLCreateVertexArrayExt(g, V.Vertices, V.VertexSize, V.NumOfVertices,
                                               (Y3dGLVertexBlock *)(void *)&g->Display, nullptr,
                                               nullptr, nullptr, nullptr, meshVertices, 0, 0);
  }

  // Appends a record to the group's list and returns the text printed meanwhile, so an empty
  // string means that nothing was reported.
  std::string Convert(Y3dPolyGroup *g, int64_t attribute)
  {
    return Printed([&] { _Y3dPolyGroup_GLVertexAttributeToArray(M, g, attribute); });
  }
};

// The list must hold at least one record. The reference points into Entries, which can move when
// the list grows, so read it before converting again.
const Y3dVertexAttributeVisualization &Last(const Y3dPolyGroup *g)
{
  const Y3dVertexAttributeVisualizationList &list = g->Display.VertexAttributeVisualizations;
  return list.Entries[list.Count - 1];
}

// Colour entries are four values wide, so entry i starts at float 4 * i. This suits float records;
// the integer ones are read through their own type.
Color Entry(const Y3dVertexAttributeVisualization &r, int64_t i)
{
  Color c;
  memcpy(c.data(), (const float *)r.Data + 4 * i, sizeof c);
  return c;
}

// Two triangles over four vertices, each node's value its own vertex index
// times 1, 10, 100, 1000.
struct Strip {
  Mesh M;
  Y3dPolyGroup *G = nullptr;

  Strip()
  {
    M.Points(4);
    G = M.Group({{0, 1, 2}, {1, 3, 2}});
    G->OverlayOpacity = 0.25f;
  }
  // The render data is released here while M still exists, since members are destroyed after the
  // destructor's body.
  ~Strip() { Y3dPolyGroup_GLFreeRenderData(G); }
  // Four values are offered whatever the count, and FillNodes cuts them to the attribute's size.
  // With count 2, vertex 3 stores just 3 and 30.
  int64_t Attribute(int64_t count, const void *mark)
  {
    const int64_t a = Mesh::NodeAttribute(G, "Value", nullptr, YRESTYPE_FLOAT32, count, mark);
    Mesh::FillNodes(G, a, [&](int32_t v, int64_t) {
      return std::array<float, 4>{(float)v, 10.0f * v, 100.0f * v, 1000.0f * v};
    });
    return a;
  }
};

TEST(VertexAttributeVisualization, Float32ComponentsByMarkReadingOnlyTheAttributesCount)
{
  // Vertex 3 offers 3, 30, 300 and 3000. With two or three values a single mark keeps its value in
  // its own channel, so Show1 gives {0, 30, 0}; with four, the chosen value fills all three
  // channels. The last component is the group's opacity.
  struct Case {
    int64_t Count;
    const char *Mark;
    Color Vertex3;  // the entry of the corner at vertex 3
  } cases[] = {
      {3, Y3dUI_ShowAll, {3, 30, 300, 0.25f}},
      {2, Y3dUI_ShowAll, {3, 30, 0, 0.25f}},
      {3, Y3dUI_Show1, {0, 30, 0, 0.25f}},
      {3, Y3dUI_Show2, {0, 0, 300, 0.25f}},
      {4, Y3dUI_ShowAll, {3, 0, 0, 0.25f}},   // all only for two or three values
      {4, Y3dUI_Show3, {3000, 3000, 3000, 0.25f}},
      {1, Y3dUI_Show3, {0, 0, 0, 0.25f}},      // beyond the count: 0, not the next bytes
      {2, Y3dUI_Show2, {0, 0, 0, 0.25f}},
      {1, Y3dUI_Show0, {3, 0, 0, 0.25f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Count << " " << c.Mark);
    // A fresh Strip per case keeps attributes and records of earlier cases out of the lists.
    Strip t;
    const int64_t a = t.Attribute(c.Count, c.Mark);
    ASSERT_EQ(t.M.Build(t.G), 0);
    ASSERT_EQ(t.G->Display.VertexArrayType, Y3dIndexArrayNO_INDICES);
    EXPECT_EQ(t.M.Convert(t.G, a), "");
    const Y3dVertexAttributeVisualization &r = Last(t.G);
    EXPECT_EQ(r.Kind, 1);
    EXPECT_EQ(r.DataType, YRESTYPE_FLOAT32);
    // Without indices there is one entry per triangle corner, 2 x 3 = 6. Entry 4 is corner 1 of
    // {1, 3, 2}, which is vertex 3.
    ASSERT_EQ(r.Count, 6);
    EXPECT_EQ(Entry(r, 4), c.Vertex3);  // second triangle, second corner
  }
}

struct NodeColours : ::testing::Test, Strip {};

TEST_F(NodeColours, AttributesThatCannotBeShownTakeAnEmptyRecord)
{
  // An empty Printed means the conversion must stay silent; otherwise the text has to appear
  // somewhere in the output. The semantic cases fail to give lines because they do not have three
  // floats.
  struct Case {
    const char *Name;
    const void *Semantic;
    uint32_t Type;
    int64_t Count;
    const char *Printed;
  } cases[] = {
      {"Bytes", nullptr, YRESTYPE_UINT8, 4, ""},
      {"Shorts", nullptr, YRESTYPE_INT16, 1, "IMPLEMENT ME"},
      {"Ints", nullptr, YRESTYPE_UINT32, 1, "IMPLEMENT ME"},
      {"Vectors", nullptr, YRESTYPE_FLOAT32_3, 1, "IMPLEMENT ME\x1b[m [FLOAT32_3]"},
      {"Tangent", Y3dVtxAttribute_Tangent, YRESTYPE_FLOAT32, 2, ""},  // two floats: no lines
      {"Wide", Y3dVtxAttribute_Normal, YRESTYPE_FLOAT32, 4, ""},
  };
  ASSERT_EQ(M.Build(G), 0);
  int64_t n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const int64_t a = Mesh::NodeAttribute(G, c.Name, c.Semantic, c.Type, c.Count, Y3dUI_ShowAll);
    const std::string printed = M.Convert(G, a);
    if (*c.Printed)
      EXPECT_NE(printed.find(c.Printed), std::string::npos) << printed;
    else
      EXPECT_EQ(printed, "");
    const Y3dVertexAttributeVisualizationList &list = G->Display.VertexAttributeVisualizations;
    // An attribute that cannot be shown still takes its place in the list, so the count matches
    // the number of conversions. Six cases also cross a growth step: 4 allocated for n = 4, 8 for
    // n = 5.
    ASSERT_EQ(list.Count, ++n);
    EXPECT_EQ(list.CountAllocated, (n + 3) / 4 * 4);  // grown by 4
    EXPECT_EQ(Last(G).Data, nullptr);
    EXPECT_EQ(Last(G).Count, 0);
    EXPECT_EQ(Last(G).Semantic, c.Semantic);
  }
}

TEST(VertexAttributeVisualization, STColoursParallelTheVertexArrayOfEachType)
{
  // Texture coordinates per corner that differ between the polygons that
  // share a vertex: S = vertex index, T = 10 x polygon + node position.
  struct Case {
    int64_t Quads;
    bool MeshVertices;
    uint8_t Type;
  } cases[] = {
      {2, false, Y3dIndexArrayNO_INDICES},
      {2, true, Y3dIndexArrayMESH_VERTICES},
      {300, false, Y3dIndexArrayPOLYGROUP_VERTICES},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((int)c.Type);
    Mesh m;
    // Quads form a strip: quad 0 is {0, 1, 3, 2} and quad 1 is {2, 3, 5, 4}, so neighbours share
    // two vertices and n quads need 2n + 2.
    m.Points(2 * c.Quads + 2);
    Faces faces;
    for (int32_t i = 0; i < c.Quads; i++)
      faces.push_back({2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    Y3dPolyGroup *g = m.Group(faces);
    // These are positions within the polygon's nodes, not mesh vertex indices. ITriangles_Count
    // counts triangles, so 2 goes with six entries, and each polygon gets a heap copy of its own.
    const int64_t fan[6] = {0, 1, 2, 0, 2, 3};
    for (int64_t p = 0; p < g->Polygons_Count; p++) {
      Y3dPolygon &polygon = g->Polygons[p];
      polygon.ITriangles_Count = 2;
      polygon.ITriangles = (int64_t *)malloc(sizeof fan);
      memcpy(polygon.ITriangles, fan, sizeof fan);
    }
    const int64_t st = Mesh::NodeAttribute(g, "UV", Y3dVtxAttribute_ST, 0, 0, Y3dUI_ShowAll);
    // Starts at -1 because node 0 of each polygon raises it before use. Node 2 of quad 1 is vertex
    // 5, so it stores S = 5 and T = 12.
    int64_t polygon = -1;
    Mesh::FillNodes(g, st, [&](int32_t v, int64_t n) {
      polygon += n == 0;
      return std::array<float, 2>{(float)v, (float)(10 * polygon + n)};
    });
    g->OverlayOpacity = 0.5f;
    ASSERT_EQ(m.Build(g, c.MeshVertices), 0);
    ASSERT_EQ(g->Display.VertexArrayType, c.Type);
    EXPECT_EQ(m.Convert(g, st), "");
    const Y3dVertexAttributeVisualization &r = Last(g);
    EXPECT_EQ(r.Kind, 1);
    EXPECT_EQ(r.DataType, YRESTYPE_FLOAT32);
    const int32_t stride = g->Display.VertexArrayStride;
    // Exactly one colour per GL vertex, so the record can be used alongside the vertex array
    // without indices of its own.
    ASSERT_EQ(r.Count * stride, g->Display.Bytes);
    // S is the vertex index, the x of the GL vertex's position; T tells
    // the corner: a polygon's nodes in order, or its triangles' corners.
    for (int64_t i = 0; i < r.Count; i++) {
      const float x = *(const float *)((const char *)g->Display.VertexArray + i * stride);
      const Color e = Entry(r, i);
      ASSERT_EQ(e[0], x) << "GL vertex " << i;
      EXPECT_EQ(e[2], 0);
      EXPECT_EQ(e[3], 0.5f);
      // T is left unchecked for mesh vertices, where corners with different T share one entry.
      // Without indices, entry 10 is quad 1, fan[4] = 2, so T = 12; with polygroup vertices it is
      // quad 2, node 2, so T = 22.
      if (c.Type == Y3dIndexArrayNO_INDICES) {
        EXPECT_EQ(e[1], 10 * (i / 6) + fan[i % 6]) << i;
      } else if (c.Type == Y3dIndexArrayPOLYGROUP_VERTICES) {
        EXPECT_EQ(e[1], 10 * (i / 4) + i % 4) << i;
      }
    }
    Y3dPolyGroup_GLFreeRenderData(g);
  }
}

TEST(VertexAttributeVisualization, STShow0OverMeshVerticesTakesTheFirstCornerThatReachesAVertex)
{
  Mesh m;
  m.Points(4);
  Y3dPolyGroup *g = m.Group({{0, 1, 2}, {2, 1, 3}});
  const int64_t st = Mesh::NodeAttribute(g, "UV", Y3dVtxAttribute_ST, 0, 0, Y3dUI_Show0);
  int64_t polygon = -1;
  // S tells the two triangles apart: vertex 1 holds 1 in the first and 11 in the second. The
  // constant T of 7 would show up in the second channel if Show0 let it through.
  Mesh::FillNodes(g, st, [&](int32_t v, int64_t n) {
    polygon += n == 0;
    return std::array<float, 2>{(float)(10 * polygon + v), 7};
  });
  ASSERT_EQ(m.Build(g, true), 0);
  m.Convert(g, st);
  const Y3dVertexAttributeVisualization &r = Last(g);
  ASSERT_EQ(r.Count, 4);
  // The expected opacity of 0.5 is the one the group comes with, as this test does not set it.
  const float s[4] = {0, 1, 2, 13};  // 1 and 2 from the first triangle, 3 from the second
  for (int64_t v = 0; v < 4; v++)
    EXPECT_EQ(Entry(r, v), (Color{s[v], 0, 0, 0.5f})) << v;
  Y3dPolyGroup_GLFreeRenderData(g);
}

TEST(VertexAttributeVisualization, NormalsOfASplitQuadDrawSixLinesScaledFromThePositions)
{
  Mesh m;
  m.Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Y3dPolyGroup *g = m.Group({{0, 1, 2, 3}});
  Y3dPolygon &quad = g->Polygons[0];
  quad.ITriangles_Count = 2;
  quad.ITriangles = (int64_t *)malloc(6 * sizeof(int64_t));
  const int64_t split[6] = {0, 1, 2, 0, 2, 3};
  memcpy(quad.ITriangles, split, sizeof split);
  const int64_t normal =
      Mesh::NodeAttribute(g, "N", Y3dVtxAttribute_Normal, YRESTYPE_FLOAT32, 3, Y3dUI_ShowAll);
  Mesh::FillNodes(g, normal, [](int32_t, int64_t) { return std::array<float, 3>{0, 0, 1}; });
  // A unit normal along z therefore ends 2 above its position. No Build precedes the conversion:
  // the lines are made from mesh positions and polygon nodes, not from a vertex array.
  g->VectorDrawScale = 2;
  EXPECT_EQ(m.Convert(g, normal), "");
  const Y3dVertexAttributeVisualization &r = Last(g);
  EXPECT_EQ(r.Kind, 2);
  EXPECT_EQ(r.DataType, YRESTYPE_FLOAT32_3);
  // Count is in lines, each with six floats for start and end. Corners 0 and 2 belong to both
  // triangles, so their lines appear twice.
  ASSERT_EQ(r.Count, 6);
  const float *lines = (const float *)r.Data;
  const int corners[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; i++) {
    const float *p = (const float *)((const char *)m.V.Vertices + corners[i] * m.V.VertexSize);
    EXPECT_EQ(std::vector<float>(lines + 6 * i, lines + 6 * i + 6),
              (std::vector<float>{p[0], p[1], p[2], p[0], p[1], p[2] + 2}))
        << "line " << i;
  }

  // A corner naming a vertex the mesh does not have is reported and left
  // out; a triangle polygon's bad node silently.
  *(int32_t *)((char *)quad.VertexNodes + 3 * g->Base.VertexNodeSize) = 9;
  // quad is a reference into Polygons and is not used from here on, because adding a polygon may
  // move that array.
  Y3dPolygon *triangle = Y3dPolyGroup_AddPolygon(g);
  poly_test::SetPolygon(triangle, g->Base.VertexNodeSize, {0, 1, 2});
  *(int32_t *)triangle->VertexNodes = 4;
  Mesh::FillNodes(g, normal, [](int32_t, int64_t) { return std::array<float, 3>{0, 0, 1}; });
  const std::string printed = m.Convert(g, normal);
  EXPECT_NE(printed.find("Bad Mesh Vertex index 9"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("index 4"), std::string::npos) << printed;
  // Node 3 of the quad is used by one triangle corner, so 6 - 1 = 5 lines remain, and the added
  // triangle keeps 2 of its 3.
  EXPECT_EQ(Last(g).Count, 5 + 2);
  Y3dPolyGroup_GLFreeRenderData(g);
}

TEST_F(NodeColours, BadCornersOfASeparateTriangleArrayStayOutLikeTheirTriangles)
{
  const int64_t a = Attribute(3, Y3dUI_ShowAll);
  // Built while the indices are still good, so the bad index below is met by the conversion alone.
  ASSERT_EQ(M.Build(G), 0);
  *(int32_t *)G->Polygons[0].VertexNodes = -5;
  const std::string printed = M.Convert(G, a);
  EXPECT_NE(printed.find("Bad Mesh Vertex index -5"), std::string::npos) << printed;
  const Y3dVertexAttributeVisualization &r = Last(G);
  // One bad corner drops the whole first triangle, unlike the vector lines, which lose just that
  // corner. Entry 0 is then vertex 1, the first corner of the second triangle.
  ASSERT_EQ(r.Count, 3);
  EXPECT_EQ(Entry(r, 0), (Color{1, 10, 100, 0.25f}));
}

TEST_F(NodeColours, AnUnknownArrayTypeLeavesTheRecordEmpty)
{
  const int64_t a = Attribute(3, Y3dUI_ShowAll);
  // ST and plain attributes report the unknown type with different messages, so both are
  // converted.
  const int64_t st = Mesh::NodeAttribute(G, "UV", Y3dVtxAttribute_ST, 0, 0, Y3dUI_ShowAll);
  ASSERT_EQ(M.Build(G), 0);
  G->Display.VertexArrayType = 7;
  EXPECT_NE(M.Convert(G, a).find("Unknown Vertex indexing scheme"), std::string::npos);
  EXPECT_EQ(Last(G).Count, 0);
  EXPECT_EQ(Last(G).Data, nullptr);
  EXPECT_NE(M.Convert(G, st).find("IMPLEMENT ME\x1b[m 7"), std::string::npos);
  EXPECT_EQ(Last(G).Count, 0);
}

// The mesh-level records: one entry per mesh vertex.
struct MeshRecords : ::testing::Test {
  Mesh M;
  // Declared after M, since members are initialised in order and this reference binds to a part of
  // M.
  Y3dVertexGeometry &V = M.V;

  void SetUp() override
  {
    M.Points({{1, 2, 3}, {4, 5, 6}});
    V.OverlayOpacity = 0.5f;
  }
  // Adds an attribute, writes its value into vertex 1, converts it and returns the new record,
  // dropping what was printed. Vertex 0 is not written, so tests look at the second entry. The
  // reference holds until the next conversion.
  template <size_t N, class T>
  const Y3dVertexAttributeVisualization &Convert(const void *semantic, uint32_t type,
                                                  int64_t count, const void *mark,
                                                  const std::array<T, N> &vertex1)
  {
    YResource *added = nullptr;
    EXPECT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&V, semantic, "A", type, count, &added), 0);
    // The index, vertex size and offset are read after the add, which can change the vertex
    // layout.
    const int64_t index = added - V.VertexAttributes;
    V.VertexAttributes[index].UIData = mark;
    const size_t size = (size_t)YResource_Size(&V.VertexAttributes[index]);
    memcpy((char *)V.Vertices + V.VertexSize + V.VertexAttributes[index].Offset, vertex1.data(),
           std::min(sizeof vertex1, size));
    Printed([&] { _Y3dMesh_GLVertexAttributeToArray(M.M, index); });
    const Y3dVertexAttributeVisualizationList &list = V.GPUData->Visualization;
    return list.Entries[list.Count - 1];
  }
};

TEST_F(MeshRecords, FloatColoursByTypeAndMark)
{
  // The marks work differently by type. A single mark on two or three components keeps its
  // channel, on four it gives grey, and a mark equal to the component count shows them all, as
  // Show2 does for FLOAT32_2. FLOAT32 x 1 with Show3 gives 0.
  const std::array<float, 4> xyzw = {0.1f, 0.2f, 0.3f, 0.4f};
  struct Case {
    uint32_t Type;
    int64_t Count;
    const char *Mark;
    Color Expected;
  } cases[] = {
      {YRESTYPE_FLOAT32_3, 1, Y3dUI_Show2, {0, 0, 0.3f, 0.5f}},
      {YRESTYPE_FLOAT32_3, 1, Y3dUI_Show3, {0.1f, 0.2f, 0.3f, 0.5f}},
      {YRESTYPE_FLOAT32_2, 1, Y3dUI_Show1, {0, 0.2f, 0, 0.5f}},
      {YRESTYPE_FLOAT32_2, 1, Y3dUI_Show2, {0.1f, 0.2f, 0, 0.5f}},
      {YRESTYPE_FLOAT32_4, 1, Y3dUI_Show1, {0.2f, 0.2f, 0.2f, 0.5f}},
      {YRESTYPE_FLOAT32_4, 1, Y3dUI_Show3, {0.4f, 0.4f, 0.4f, 0.5f}},
      {YRESTYPE_FLOAT32_4, 1, Y3dUI_ShowAll, {0.1f, 0.2f, 0.3f, 0.5f}},
      {YRESTYPE_FLOAT32, 2, Y3dUI_ShowAll, {0.1f, 0.2f, 0, 0.5f}},
      {YRESTYPE_FLOAT32, 4, Y3dUI_Show2, {0.3f, 0.3f, 0.3f, 0.5f}},
      {YRESTYPE_FLOAT32, 1, Y3dUI_Show3, {0, 0, 0, 0.5f}},  // beyond the count
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Type << " x " << c.Count << " " << c.Mark);
    const Y3dVertexAttributeVisualization &r = Convert(nullptr, c.Type, c.Count, c.Mark, xyzw);
    EXPECT_EQ(r.Kind, 1);
    // DataType repeats the attribute's type, yet an entry is still four floats wide, even for
    // FLOAT32_2.
    EXPECT_EQ(r.DataType, c.Type);
    ASSERT_EQ(r.Count, 2);
    EXPECT_EQ(Entry(r, 1), c.Expected);
  }
}

TEST_F(MeshRecords, IntegerColoursCarryTheOpacityScaledToTheType)
{
  V.OverlayOpacity = 1;
  // The remaining three bytes are zero, so 9, 9, 9 shows that ShowAll repeats the first value
  // here. Opacity 1 becomes 255, and bytes 4 to 7 are vertex 1's entry.
  const auto &u8 = Convert(nullptr, YRESTYPE_UINT8, 4, Y3dUI_ShowAll, std::array<uint8_t, 4>{9});
  ASSERT_EQ(u8.Count, 2);
  EXPECT_EQ(std::vector<uint8_t>((uint8_t *)u8.Data + 4, (uint8_t *)u8.Data + 8),
            (std::vector<uint8_t>{9, 9, 9, 255}));
  V.OverlayOpacity = 0.5f;
  // Half opacity is scaled to the type's maximum and truncated: 0.5 x 127 = 63.5 gives 63, and for
  // UINT16 0.5 x 65535 gives 32767.
  const auto &i8 = Convert(nullptr, YRESTYPE_INT8, 2, Y3dUI_Show1, std::array<int8_t, 2>{1, -3});
  EXPECT_EQ(i8.DataType, YRESTYPE_INT8);
  EXPECT_EQ(std::vector<int8_t>((int8_t *)i8.Data + 4, (int8_t *)i8.Data + 8),
            (std::vector<int8_t>{-3, -3, -3, 63}));
  const auto &u16 =
      Convert(nullptr, YRESTYPE_UINT16, 1, Y3dUI_Show0, std::array<uint16_t, 1>{40000});
  EXPECT_EQ(std::vector<uint16_t>((uint16_t *)u16.Data + 4, (uint16_t *)u16.Data + 8),
            (std::vector<uint16_t>{40000, 40000, 40000, 32767}));
}

TEST_F(MeshRecords, NormalsStandOnThePositionsAndOtherTypesTakeAnEmptyRecord)
{
  V.VectorDrawScale = 2;
  const auto &n = Convert(Y3dVtxAttribute_Normal, YRESTYPE_FLOAT32_3, 1, Y3dUI_ShowAll,
                          std::array<float, 3>{0, 1, 0});
  EXPECT_EQ(n.Kind, 2);
  EXPECT_EQ(n.DataType, YRESTYPE_FLOAT32_3);
  ASSERT_EQ(n.Count, 2);
  // Skips the six floats of vertex 0's line. Vertex 1 stands at (4, 5, 6), and its normal (0, 1,
  // 0) scaled by 2 ends the line at y = 7.
  const float *line = (const float *)n.Data + 6;
  EXPECT_EQ(std::vector<float>(line, line + 6), (std::vector<float>{4, 5, 6, 4, 7, 6}));

  const auto &tangent = Convert(Y3dVtxAttribute_Tangent, YRESTYPE_FLOAT32, 2, Y3dUI_ShowAll,
                                std::array<float, 2>{1, 1});
  EXPECT_EQ(tangent.Data, nullptr);
  EXPECT_EQ(tangent.Count, 0);
  // Added by hand instead of through Convert, which discards the printed text that this check
  // needs.
  YResource *added = nullptr;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&V, nullptr, "D", YRESTYPE_FLOAT64, 1, &added), 0);
  added->UIData = Y3dUI_ShowAll;
  const int64_t index = added - V.VertexAttributes;
  const std::string printed = Printed([&] { _Y3dMesh_GLVertexAttributeToArray(M.M, index); });
  EXPECT_NE(printed.find("IMPLEMENT ME\x1b[m [FLOAT64]"), std::string::npos) << printed;
  // The normal, the tangent and the FLOAT64 attribute took one record each, although two of them
  // are empty.
  EXPECT_EQ(V.GPUData->Visualization.Count, 3);
}

} // namespace attribute_visualization_test
