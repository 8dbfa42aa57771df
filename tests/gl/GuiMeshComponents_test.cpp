// Mesh components drawn in a pbuffer of the X display and read back: the
// wireframe colours by selection and lock, emphasised edge widths, the edges
// of two poly groups with a shared one drawn once, point sizes and colours
// of vertices, attribute visualisations over a selected poly group, and
// texture-mapper shapes.
#include "DrawFixture.h"

#include "scene/MeshTest.h"
#include "scene/SceneTest.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "gl/DrawInternals.h"
#include "ygl/GeometryDraw.h"
#include "y3d/Material.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "yapp/Prefs.h"
#include "ygl/ComponentDraw.h"
#include "PrefsSaver.h"

namespace gui_components_test {

using namespace gltest;
using scene_test::Printed;

const int Size = 64;
// Pixel centres of the rows and columns 16, 32 and 48.
const float P16 = -0.484375f, P32 = 0.015625f, P48 = 0.515625f;

using RGB = std::array<int, 3>;

RGB ReadPixel(int x, int y)
{
  uint8_t p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

// Lit pixels of column x between rows from and to, or of row y between
// columns from and to.
int LitInColumn(int x, int from, int to)
{
  int n = 0;
  for (int y = from; y < to; y++)
    n += ReadPixel(x, y) != RGB{0, 0, 0};
  return n;
}
int LitInRow(int y, int from, int to)
{
  int n = 0;
  for (int x = from; x < to; x++)
    n += ReadPixel(x, y) != RGB{0, 0, 0};
  return n;
}

struct GuiMeshComponents : ::testing::Test {
  mesh_test::TestMesh Mesh;
  Y3dDrawContext DC = {};
  PrefsSaver SavedPrefs;

  void SetUp() override
  {
    ASSERT_TRUE(MakeGLCurrent());
    OrthoView(Size);
    glDisable(GL_BLEND);
    DC.SSAAFactor = 1;
    DC.Pass = 3;
    DC.Show.Vertices = 1;
    // Every slot a colour of its own: slot k reads back as (10k, 255 - 10k, 40 + k).
    for (int k = 0; k < 25; k++) {
      DC.Colors[k][0] = (float)(10 * k) / 255;
      DC.Colors[k][1] = (float)(255 - 10 * k) / 255;
      DC.Colors[k][2] = (float)(40 + k) / 255;
      DC.Colors[k][3] = 1;
    }
    Y3dp_Prefs.LineWidth = 1;
    Y3dp_Prefs.LineWidthSelected = 1;
    Y3dp_Prefs.PointSize = 3;
    Y3dp_Prefs.SelectedPointSize = 7;
  }
  void TearDown() override
  {
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    SavedPrefs.Restore();
    Y3dp_DrawMeshVerticesIfPolyGroupIsSelected = 0;
  }
  static RGB Slot(int k) { return {10 * k, 255 - 10 * k, 40 + k}; }
  static void Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
  void Draw(uint32_t flags, uint8_t drawComponents = 1, uint8_t showSelectedPolygons = 1)
  {
    Clear();
    DC.DisplayFlags = flags;
    Y3dMesh_DrawComponents(Mesh.M, &DC, drawComponents, showSelectedPolygons);
  }
  uint8_t &ObjectSelection() { return Mesh.M->VertexGeometry.Geometry.Object.Selection; }

  // The square from pixel 16 to 48 in one poly group, with its four edges
  // (bottom, right, top, left), visible.
  Y3dPolyGroup *Square()
  {
    Mesh.Points({{P16, P16, 0}, {P48, P16, 0}, {P48, P48, 0}, {P16, P48, 0}});
    Y3dPolyGroup *g = Mesh.Group({{0, 1, 2, 3}});
    g->Visible = 1;
    Edges({{0, 1}, {1, 2}, {2, 3}, {3, 0}}, g, {0, 1, 2, 3});
    return g;
  }
  // The square's two triangles, split along the diagonal from its first node.
  static void Split(Y3dPolygon &quad)
  {
    const int64_t fan[6] = {0, 1, 2, 0, 2, 3};
    quad.ITriangles_Count = 2;
    quad.ITriangles = (int64_t *)malloc(sizeof fan);
    memcpy(quad.ITriangles, fan, sizeof fan);
  }
  // Two squares side by side over columns 16-32 and 32-48 in a poly group
  // each, visible; the middle edge (1) belongs to both.
  void TwoSquares(Y3dPolyGroup **left, Y3dPolyGroup **right)
  {
    Mesh.Points({{P16, P16, 0}, {P32, P16, 0}, {P48, P16, 0}, {P16, P48, 0}, {P32, P48, 0},
                 {P48, P48, 0}});
    *left = Mesh.Group({{0, 1, 4, 3}});
    *right = Mesh.Group({{1, 2, 5, 4}});
    (*left)->Visible = (*right)->Visible = 1;
    Edges({{0, 1}, {1, 4}, {4, 3}, {3, 0}, {1, 2}, {2, 5}, {5, 4}}, *left, {0, 1, 2, 3});
    Edges({}, *right, {4, 5, 6, 1});
  }
  void Edges(const std::vector<std::pair<int32_t, int32_t>> &ends, Y3dPolyGroup *g,
             const std::vector<int64_t> &indices)
  {
    if (Mesh.M->NumOfEdges == 0) {
      Y3dEdge *e = Y3dMesh_EdgesAdd(Mesh.M, (int64_t)ends.size(), 1);
      for (size_t i = 0; i < ends.size(); i++) {
        e[i].Start = ends[i].first, e[i].End = ends[i].second;
        e[i].Flags = 2;
      }
    }
    free(g->EdgeIndices);
    g->EdgeIndices = (int64_t *)malloc(indices.size() * sizeof(int64_t));
    std::copy(indices.begin(), indices.end(), g->EdgeIndices);
    g->EdgeIndices_Count = (int64_t)indices.size();
  }
};

TEST_F(GuiMeshComponents, WireColourBySelectionStateAndLock)
{
  Square();
  const RGB background{0, 0, 0}, custom{255, 128, 0};
  Mesh.M->EdgeRGBAColor[0] = 1, Mesh.M->EdgeRGBAColor[1] = 128.0f / 255,
  Mesh.M->EdgeRGBAColor[2] = 0;
  const uint32_t U = Y3DDISPLAY_WIREFRAME_UNSELECTED, S = Y3DDISPLAY_WIREFRAME_SELECTED,
                 SEL = Y3DDISPLAY_SELECTED;
  struct Case {
    uint32_t Flags;
    uint8_t Selection, Custom, AlwaysWire, Locks;
    RGB Expected;
  } cases[] = {
      {U, 0, 0, 0, 0, Slot(Y3DDC_WIRE_COLOR)},
      {U, 0, 1, 0, 0, custom},
      {U | Y3DDISPLAY_LOCKED, 0, 1, 0, 0, Slot(Y3DDC_LOCKED_ITEM_COLOR)},
      {U, 0, 0, 0, 1, Slot(Y3DDC_LOCKED_ITEM_COLOR)},  // the lock list counts as LOCKED
      {S | SEL, 0, 0, 0, 0, Slot(Y3DDC_BRANCH_WIRE_COLOR)},
      {S | SEL, 1, 0, 0, 0, Slot(Y3DDC_SEL_GEO_WIRE_COLOR)},
      {S | SEL | Y3DDISPLAY_LOCKED, 1, 0, 0, 0, Slot(Y3DDC_SEL_GEO_WIRE_COLOR)},
      {U | SEL, 1, 0, 0, 0, background},  // drawn as selected: the selected wire bit decides
      {S, 0, 0, 0, 0, background},
      {0, 0, 0, 1, 0, Slot(Y3DDC_WIRE_COLOR)},  // the auxiliary meshes' own switch
  };
  void *locker = &cases;
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.Flags << " selection "
                                      << (int)c.Selection);
    ObjectSelection() = c.Selection;
    Mesh.M->UseCustomEdgeColor = c.Custom;
    Mesh.M->ComponentDisplay = c.AlwaysWire;
    Mesh.M->VertexGeometry.Geometry.Object.Base.Locks = c.Locks ? &locker : nullptr;
    Mesh.M->VertexGeometry.Geometry.Object.Base.Locks_Count = c.Locks;
    Draw(c.Flags, 0);
    EXPECT_EQ(ReadPixel(32, 16), c.Expected);
    EXPECT_EQ(ReadPixel(48, 32), c.Expected);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
  }
  Mesh.M->VertexGeometry.Geometry.Object.Base.Locks = nullptr;
  Mesh.M->VertexGeometry.Geometry.Object.Base.Locks_Count = 0;

  // A translucent state colour blends; depth writes come back on.
  DC.Colors[Y3DDC_WIRE_COLOR][3] = 0.5f;
  Draw(U | Y3DDISPLAY_Z_BUFFER, 0);
  const RGB half = ReadPixel(32, 16), wire = Slot(Y3DDC_WIRE_COLOR);
  for (int k = 0; k < 3; k++)
    EXPECT_NEAR(half[k], wire[k] * 0.5, 1.5) << k;
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  DC.Colors[Y3DDC_WIRE_COLOR][3] = 1;

  // Only in the pass that draws transparency.
  ObjectSelection() = 0;
  DC.Pass = 1;
  Draw(U, 0);
  EXPECT_EQ(ReadPixel(32, 16), background);
}

TEST_F(GuiMeshComponents, EmphasisedEdgesWidenByHardnessAndMark)
{
  Square();
  Y3dEdge *e = Mesh.M->Edges;
  e[0].Flags |= 4, e[0].Hardness = 0.5f;  // bottom: marked, width 3 x 2
  e[1].Hardness = 0.25f;                  // right: plain, width 2
  e[2].Flags |= 1;                        // top: selected, width 2
  Mesh.M->EdgeState = 4 | 2;
  ObjectSelection() = 1;
  struct Case {
    int32_t SSAA;
    float LineWidthSelected;
  } cases[] = {{1, 1}, {2, 1}, {1, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.SSAA << " " << c.LineWidthSelected);
    DC.SSAAFactor = c.SSAA;
    Y3dp_Prefs.LineWidthSelected = c.LineWidthSelected;
    Draw(Y3DDISPLAY_WIREFRAME_SELECTED | Y3DDISPLAY_SELECTED, 0);
    const int s = c.SSAA, marked = (int)(3 * c.LineWidthSelected * 2) * s,
              selected = (int)(c.LineWidthSelected * 2) * s;
    EXPECT_EQ(LitInColumn(32, 0, 32), marked);
    EXPECT_EQ(ReadPixel(32, 16), Slot(Y3DDC_MARKED_EDGE_COLOR));
    EXPECT_EQ(LitInColumn(32, 33, 64), selected);
    EXPECT_EQ(ReadPixel(32, 48), Slot(Y3DDC_SELECTED_EDGE_COLOR));
    EXPECT_EQ(LitInRow(32, 40, 64), 2 * s);  // plain: the thin width by hardness
    EXPECT_EQ(ReadPixel(48, 32), Slot(Y3DDC_SEL_GEO_WIRE_COLOR));
    EXPECT_EQ(LitInRow(32, 0, 24), s);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, (float)s);  // the thin width afterwards
  }
}

TEST_F(GuiMeshComponents, PolyGroupEdgesOfASelectedComponentShareEdgesOnce)
{
  // The right square is not selected, its top edge hidden.
  Y3dPolyGroup *left = nullptr, *right = nullptr;
  TwoSquares(&left, &right);
  left->Selected = 1;
  Mesh.M->Edges[6].Flags = 0;
  ObjectSelection() = 2;
  const uint32_t both = Y3DDISPLAY_WIREFRAME_SELECTED | Y3DDISPLAY_WIREFRAME_UNSELECTED;
  Draw(both, 0);
  EXPECT_EQ(ReadPixel(32, 40), Slot(Y3DDC_COMPONENT_SELECTION_COLOR));  // shared, once
  EXPECT_EQ(ReadPixel(24, 16), Slot(Y3DDC_COMPONENT_SELECTION_COLOR));
  EXPECT_EQ(ReadPixel(40, 16), Slot(Y3DDC_WIRE_COLOR));
  EXPECT_EQ(ReadPixel(48, 40), Slot(Y3DDC_WIRE_COLOR));
  EXPECT_EQ(ReadPixel(40, 48), (RGB{0, 0, 0}));
  for (int64_t i = 0; i < Mesh.M->NumOfEdges; i++)
    EXPECT_TRUE(Mesh.M->Edges[i].Flags & 8) << i;
  // Hidden edges shown at a third of the alpha.
  Mesh.M->ShowAllEdges = 1;
  Draw(both, 0);
  const RGB wire = Slot(Y3DDC_WIRE_COLOR), dim = ReadPixel(40, 48);
  for (int k = 0; k < 3; k++)
    EXPECT_NEAR(dim[k], wire[k] * 0.333, 1.5) << k;
  // Only the unselected poly groups' edges.
  Mesh.M->ShowAllEdges = 0;
  Draw(Y3DDISPLAY_WIREFRAME_UNSELECTED, 0);
  EXPECT_EQ(ReadPixel(32, 40), Slot(Y3DDC_WIRE_COLOR));
  EXPECT_EQ(ReadPixel(24, 16), (RGB{0, 0, 0}));
}

TEST_F(GuiMeshComponents, WireOfSeveralPolyGroupsByTheirVisibility)
{
  Y3dPolyGroup *left = nullptr, *right = nullptr;
  TwoSquares(&left, &right);
  const RGB black{0, 0, 0};
  // All visible: the whole wire in the state colour.
  Draw(Y3DDISPLAY_WIREFRAME_UNSELECTED, 0);
  EXPECT_EQ(ReadPixel(24, 16), Slot(Y3DDC_WIRE_COLOR));
  EXPECT_EQ(ReadPixel(40, 16), Slot(Y3DDC_WIRE_COLOR));
  // The right one hidden: the edges of the visible unselected poly group.
  right->Visible = 0;
  Draw(Y3DDISPLAY_WIREFRAME_UNSELECTED | Y3DDISPLAY_WIREFRAME_SELECTED, 0);
  EXPECT_EQ(ReadPixel(24, 16), Slot(Y3DDC_WIRE_COLOR));
  EXPECT_EQ(ReadPixel(32, 40), Slot(Y3DDC_WIRE_COLOR));
  EXPECT_EQ(ReadPixel(40, 16), black);
  // Drawn as selected: the selected poly group's edges in the branch colour.
  left->Selected = 1;
  Draw(Y3DDISPLAY_WIREFRAME_SELECTED | Y3DDISPLAY_SELECTED, 0);
  EXPECT_EQ(ReadPixel(24, 16), Slot(Y3DDC_BRANCH_WIRE_COLOR));
  EXPECT_EQ(ReadPixel(40, 16), black);
  ObjectSelection() = 1;
  Draw(Y3DDISPLAY_WIREFRAME_SELECTED | Y3DDISPLAY_SELECTED, 0);
  EXPECT_EQ(ReadPixel(24, 16), Slot(Y3DDC_COMPONENT_SELECTION_COLOR));
}

TEST_F(GuiMeshComponents, SelectedPolygonsCentresAndNormals)
{
  Y3dPolyGroup *g = Square();
  g->Polygons[0].Flags |= Y3DPOLYGON_SELECTED;
  // The fill at the slot's alpha of 0.375 over black.
  DC.Colors[Y3DDC_SELECTED_POLYGON_COLOR][3] = 0.375f;
  const RGB fill = Slot(Y3DDC_SELECTED_POLYGON_COLOR);
  struct Case {
    uint8_t Selected, ShowSelectedPolygons;
    uint32_t Flags;
    bool Filled;
  } cases[] = {{1, 1, 0, true}, {0, 1, 0, false}, {0, 1, Y3DDISPLAY_SELECTED, true},
               {1, 0, 0, false}};
  for (const Case &c : cases) {
    g->Selected = c.Selected;
    Draw(c.Flags, 1, c.ShowSelectedPolygons);
    const RGB centre = ReadPixel(32, 32);
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(centre[k], c.Filled ? fill[k] * 0.375 : 0, 1.5)
          << (int)c.Selected << (int)c.ShowSelectedPolygons << std::hex << c.Flags;
  }

  // Centres at the unscaled point size; normals from them at the selected
  // width, scaled by the poly group's VectorDrawScale.
  Y3dMesh_GLRefreshPolyVertices(Mesh.M);
  const float normal[3] = {1, 0, 0};
  memcpy(g->Polygons[0].Normal, normal, sizeof normal);
  g->VectorDrawScale = 0.25f;
  g->Selected = 1;
  ObjectSelection() = 1;
  Y3dp_Prefs.ShowPolygonCenters = Y3dp_Prefs.ShowPolygonNormals = 1;
  Y3dp_Prefs.LineWidthSelected = 2;
  DC.SSAAFactor = 2;
  Draw(0, 1, 0);
  EXPECT_EQ(ReadPixel(31, 32), Slot(Y3DDC_WIRE_COLOR));
  EXPECT_EQ(LitInColumn(31, 0, Size), 3);
  EXPECT_EQ(ReadPixel(36, 32), Slot(Y3DDC_NORMAL_COLOR));
  EXPECT_EQ(LitInColumn(36, 0, Size), 4);
  EXPECT_EQ(LitInRow(32, 34, Size), 40 - 34);
  Draw(Y3DDISPLAY_SELECTED, 1, 0);
  EXPECT_EQ(ReadPixel(31, 32), Slot(Y3DDC_SEL_GEO_WIRE_COLOR));
  // Drawn as selected through its model: the branch colour, or the custom
  // edge colour gained 3 times.
  ObjectSelection() = 0;
  Draw(Y3DDISPLAY_SELECTED, 1, 0);
  EXPECT_EQ(ReadPixel(31, 32), Slot(Y3DDC_BRANCH_WIRE_COLOR));
  Mesh.M->UseCustomEdgeColor = 1;
  Mesh.M->EdgeRGBAColor[0] = 0.2f, Mesh.M->EdgeRGBAColor[1] = 0.2f, Mesh.M->EdgeRGBAColor[2] = 0;
  Draw(Y3DDISPLAY_SELECTED, 1, 0);
  EXPECT_EQ(ReadPixel(31, 32), (RGB{153, 153, 0}));
}

TEST_F(GuiMeshComponents, VertexPointSizesAndColoursByFlags)
{
  Mesh.Points({{P32, P32, 0}});
  struct Case {
    int32_t PointSize, SSAA;
    uint16_t VertexFlags;
    uint32_t Flags;
    uint8_t Selection, ShowAll, PolygonTools;
    int ExpectedSize, Slot;
  } cases[] = {
      {5, 2, 8, Y3DDISPLAY_SELECTED, 0, 0, 0, 11, Y3DDC_VERTEX_COLOR},
      {20, 2, 8, Y3DDISPLAY_SELECTED, 0, 0, 0, 25, Y3DDC_VERTEX_COLOR},
      {4, 1, 8, Y3DDISPLAY_SELECTED, 0, 0, 0, 5, Y3DDC_VERTEX_COLOR},
      {3, 1, 0, Y3DDISPLAY_SELECTED, 0, 0, 0, 0, 0},  // not shown
      {3, 1, 0, Y3DDISPLAY_SELECTED, 0, 1, 0, 3, Y3DDC_VERTEX_COLOR},
      {3, 1, 9, Y3DDISPLAY_SELECTED, 0, 0, 0, 7, Y3DDC_SELECTED_POINT_COLOR},
      {3, 2, 9, Y3DDISPLAY_SELECTED, 0, 0, 0, 15, Y3DDC_SELECTED_POINT_COLOR},
      {3, 1, 0xb, Y3DDISPLAY_SELECTED, 0, 0, 0, 7, Y3DDC_HIGHLIGHTED_POINT_COLOR},
      {3, 1, 0xc, Y3DDISPLAY_SELECTED, 0, 0, 0, 7, Y3DDC_HIGHLIGHTED_POINT_COLOR},
      {3, 1, 8, 0, 2, 0, 0, 0, 0},                   // components selected, tools off
      {3, 1, 8, 0, 2, 0, 1, 3, Y3DDC_VERTEX_COLOR},  // the polygon tools' switch
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.PointSize << " x " << c.SSAA << " flags "
                                      << c.VertexFlags);
    Y3dp_Prefs.PointSize = c.PointSize;
    DC.SSAAFactor = c.SSAA;
    Mesh.Flags(0) = c.VertexFlags;
    ObjectSelection() = c.Selection;
    Mesh.M->ShowAllVertices = c.ShowAll;
    Y3dp_DrawMeshVerticesIfPolyGroupIsSelected = c.PolygonTools;
    Draw(c.Flags);
    EXPECT_EQ(LitInRow(32, 0, Size), c.ExpectedSize);
    EXPECT_EQ(LitInColumn(32, 0, Size), c.ExpectedSize);
    if (c.ExpectedSize) {
      EXPECT_EQ(ReadPixel(32, 32), Slot(c.Slot));
    }
  }
  // Vertices belong to the component drawing.
  Mesh.Flags(0) = 8;
  Draw(Y3DDISPLAY_SELECTED, 0);
  EXPECT_EQ(LitInRow(32, 0, Size), 0);
  Mesh.M->ComponentVertexDisplay = 0;
  Draw(Y3DDISPLAY_SELECTED);
  EXPECT_EQ(LitInRow(32, 0, Size), 0);
}

TEST_F(GuiMeshComponents, NodeAttributesDrawOverTheSelectedPolyGroupByRecordPosition)
{
  Y3dPolyGroup *g = Square();
  Y3dPolygon &quad = g->Polygons[0];
  Split(quad);
  // Shown in order: bytes (no record can be made), a green value, a normal
  // a quarter of the view long to the right.
  const YResource attributes[3] = {
      {"Bytes", YRESTYPE_UINT8, 4, 0, 4, 0, 0, nullptr, Y3dUI_ShowAll},
      {"Green", YRESTYPE_FLOAT32, 8, 0, 3, 0, 0, nullptr, Y3dUI_ShowAll},
      {"N", YRESTYPE_FLOAT32, 20, 0, 3, 0, 0, Y3dVtxAttribute_Normal, Y3dUI_ShowAll},
  };
  const YResourceList list = {(YResource *)attributes, 3};
  free(quad.VertexNodes);
  const int32_t nodeSize = Y3dPolyGroup_VertexAttributesSet(g, &list);
  ASSERT_EQ(nodeSize, 32);
  quad.VertexNodes = calloc(4, (size_t)nodeSize);
  for (int32_t n = 0; n < 4; n++) {
    char *node = (char *)quad.VertexNodes + n * nodeSize;
    const float green[3] = {0, 1, 0}, normal[3] = {0.25f, 0, 0};
    memcpy(node, &n, 4);
    memcpy(node + 8, green, 12);
    memcpy(node + 20, normal, 12);
  }
  g->OverlayOpacity = 1;
  g->Selected = 1;
  ObjectSelection() = 2;
  Y3dp_Prefs.LineWidthSelected = 3;
  EXPECT_EQ(Printed([&] { Draw(0); }), "");
  EXPECT_EQ(ReadPixel(32, 32), (RGB{0, 255, 0}));
  EXPECT_EQ(g->Display.VertexAttributeVisualizations.Count, 3);
  EXPECT_EQ(ReadPixel(52, 16), Slot(Y3DDC_NORMAL_COLOR));  // the bottom right corner's normal
  EXPECT_EQ(LitInColumn(52, 0, 32), 3);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // Kept, and drawn only for a selected poly group of a mesh whose
  // components are selected.
  g->Selected = 0;
  Draw(0);
  EXPECT_EQ(ReadPixel(32, 32), (RGB{0, 0, 0}));
  EXPECT_EQ(ReadPixel(52, 16), (RGB{0, 0, 0}));
  EXPECT_EQ(g->Display.VertexAttributeVisualizations.Count, 3);

  // A record shorter than the rebuilt array is left out, not read past,
  // until freeing the arrays lets it be made again.
  g->Selected = 1;
  Y3dPolygon *extra = Y3dPolyGroup_AddPolygon(g);
  extra->VertexNodes = calloc(3, (size_t)nodeSize);
  for (int32_t n = 0; n < 3; n++)
    memcpy((char *)extra->VertexNodes + n * nodeSize,
           (char *)g->Polygons[0].VertexNodes + n * nodeSize, (size_t)nodeSize);
  extra->NumOfVertexNodes = extra->NumOfVertices = extra->NumOfExteriorVertices = 3;
  ASSERT_EQ(Y3dPolyGroup_GLCreateVertexArray(g, Mesh.V.Vertices, Mesh.V.NumOfVertices,
                                             Mesh.V.VertexSize),
            0);
  ASSERT_EQ(g->Display.NTriangles, 3);
  Draw(0);
  EXPECT_EQ(ReadPixel(32, 32), (RGB{0, 0, 0}));
  Y3dMesh_FreeVertexArrays(Mesh.M);
  EXPECT_EQ(g->Display.VertexAttributeVisualizations.Count, 0);
  Draw(0);
  EXPECT_EQ(ReadPixel(32, 32), (RGB{0, 255, 0}));
  Y3dPolyGroup_GLFreeRenderData(g);
}

TEST_F(GuiMeshComponents, MeshAttributesDrawByRecordPosition)
{
  Y3dPolyGroup *g = Square();
  Split(g->Polygons[0]);
  // Shown: doubles (no record can be made), then three floats by their
  // second component.
  YResource *doubles = nullptr, *floats = nullptr;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&Mesh.V, nullptr, "D", YRESTYPE_FLOAT64, 1,
                                                 &doubles),
            0);
  doubles->UIData = Y3dUI_ShowAll;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&Mesh.V, nullptr, "F", YRESTYPE_FLOAT32_3, 1,
                                                 &floats),
            0);
  floats->UIData = Y3dUI_Show1;
  for (int64_t v = 0; v < 4; v++) {
    const float value[3] = {1, 1, 1};
    memcpy((char *)Mesh.V.Vertices + v * Mesh.V.VertexSize + floats->Offset, value, 12);
  }
  Mesh.V.OverlayOpacity = 1;
  ASSERT_EQ(Y3dPolyGroup_GLCreateVertexArray(g, Mesh.V.Vertices, Mesh.V.NumOfVertices,
                                             Mesh.V.VertexSize),
            0);
  const std::string printed = Printed([&] { Draw(Y3DDISPLAY_SELECTED); });
  EXPECT_NE(printed.find("IMPLEMENT ME\x1b[m [FLOAT64]"), std::string::npos) << printed;
  EXPECT_EQ(ReadPixel(32, 32), (RGB{0, 255, 0}));
  EXPECT_EQ(Mesh.V.GPUData->Visualization.Count, 2);
  // Built once: the next frame draws the same records.
  EXPECT_EQ(Printed([&] { Draw(Y3DDISPLAY_SELECTED); }), "");
  EXPECT_EQ(ReadPixel(32, 32), (RGB{0, 255, 0}));
  EXPECT_EQ(Mesh.V.GPUData->Visualization.Count, 2);
  glDisable(GL_BLEND);
}

TEST_F(GuiMeshComponents, TextureMapperShapesAndTooFewMappers)
{
  Printed([] { Y3d_AddBuiltInShaders(); });
  Y3dModel *model = scene_test::NewModel("Model");
  Y3dMesh *mesh = (Y3dMesh *)Y3dModel_AddObject(model, &Y3dMesh_class);
  mesh->VertexGeometry.Geometry.Object.Selection = 1;
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
  group->Material = Y3dMaterial_New(Y3dUnlitShader_class);
  for (int i = 0; i < 3; i++)
    Y3dMaterial_AppendTexture(group->Material, Y3d2DTexture_New());
  group->Material->CurrentTextureIndex = 2;
  // The shape: one line along row 32.
  Y3dMesh *shape = (Y3dMesh *)scene_test::NewObject(&Y3dMesh_class);
  char *v = (char *)Y3dMesh_VerticesAdd(shape, 2);
  const float ends[2][3] = {{P16, P32, 0}, {P48, P32, 0}};
  memcpy(v, ends[0], 12);
  memcpy(v + shape->VertexGeometry.VertexSize, ends[1], 12);
  Y3dEdge *edge = Y3dMesh_EdgesAdd(shape, 1, 1);
  edge->Start = 0, edge->End = 1, edge->Flags = 2;
  Y3dTextureMapper *mappers[3];
  for (Y3dTextureMapper *&m : mappers)
    m = Y3dTextureMapper_New(&Y3dTextureMapperXY_class);
  for (int i = 0; i < 2; i++)
    _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count,
                    &mappers[i]->Header);

  const std::string printed = Printed([&] {
    Clear();
    Y3dModel_DrawTextureMappers(&DC, nullptr, model);
  });
  EXPECT_NE(printed.find("No(t enough) TextureMappers\x1b[m on PolyGroup Model/"),
            std::string::npos)
      << printed;
  EXPECT_EQ(LitInRow(32, 0, Size), 0);

  // The third texture's mapper has the shape: it is the current texture,
  // drawn one and a half times as bright and six times as wide.
  DC.Colors[Y3DDC_MAPPER_COLOR][0] = 0.4f, DC.Colors[Y3DDC_MAPPER_COLOR][1] = 0.4f;
  DC.Colors[Y3DDC_MAPPER_COLOR][2] = 0;
  mappers[2]->DisplayGeometry = &shape->VertexGeometry.Geometry.Object.Header;
  _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count, &mappers[2]->Header);
  EXPECT_EQ(Printed([&] {
              Clear();
              Y3dModel_DrawTextureMappers(&DC, nullptr, model);
            }),
            "");
  EXPECT_EQ(ReadPixel(24, 32), (RGB{153, 153, 0}));
  EXPECT_EQ(LitInColumn(24, 0, Size), 6);
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
  // Not the current texture: the base colour and width.
  group->Material->CurrentTextureIndex = 0;
  Clear();
  Y3dModel_DrawTextureMappers(&DC, nullptr, model);
  EXPECT_EQ(ReadPixel(24, 32), (RGB{102, 102, 0}));
  EXPECT_EQ(LitInColumn(24, 0, Size), 1);
  // An object that is not selected shows none.
  mesh->VertexGeometry.Geometry.Object.Selection = 0;
  Clear();
  Y3dModel_DrawTextureMappers(&DC, nullptr, model);
  EXPECT_EQ(LitInColumn(24, 0, Size), 0);
  glDisable(GL_BLEND);
  scene_test::Release(model);
  Printed([] { Y3dShader_ClassesFree(); });
}

} // namespace gui_components_test
