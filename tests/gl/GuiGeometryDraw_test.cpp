// Geometry drawing in a pbuffer of the X display: the draw modes of a mesh
// and its own display mode, the hidden-line fill and mirrored models, the
// transparency passes, the mesh-level array, edges, polygon centres.
#include "DrawFixture.h"

#include "scene/MeshTest.h"
#include "scene/SceneTest.h"

#include <vector>

#include "gl/DrawInternals.h"
#include "y3d/Material.h"
#include "y3d/Shader.h"
#include "ygl/GLMaterial.h"
#include "ygl/GeometryDraw.h"
#include "yrender/Renderer.h"

namespace gui_geometry_test {

using namespace gltest;

const int Size = 64;

struct Pixel {
  int R, G, B;
  bool operator==(const Pixel &o) const { return R == o.R && G == o.G && B == o.B; }
};

Pixel ReadPixel(int x, int y)
{
  uint8_t p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

int CountLit() { return gltest::CountLit(Size); }

struct GuiGeometryDraw : ::testing::Test {
  mesh_test::TestMesh Mesh;
  Y3dModel *Model = scene_test::NewModel("Model");
  Y3dRenderer *Renderer = new Y3dRenderer{};
  Y3dDrawContext DC = {};
  Y3dGPUContext GPU = {};
  Y3dPolyGroup *Group = nullptr;
  Y3dMaterial *Material = nullptr;

  void SetUp() override
  {
    ASSERT_TRUE(MakeGLCurrent());
    SetMesaCapabilities();
    scene_test::Printed([] { Y3d_AddBuiltInShaders(); });
    Material = RedQuad(Mesh, &Group, true);
    Model->Node.Determinant = 1;
    Renderer->BGColor[0] = 0.2f, Renderer->BGColor[1] = 0.4f, Renderer->BGColor[2] = 0.6f;
    DC.SSAAFactor = 1;
    DC.Pass = 3;
    OrthoView(Size);
    glDisable(GL_BLEND);
  }
  static void Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
  void TearDown() override
  {
    // A set-up that found no GL context made no quad: nothing drew.
    if (Group) {
      EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
      Group->Material = nullptr;
    }
    scene_test::Release(Material);
    scene_test::Release(Model);
    delete Renderer;
    scene_test::Printed([] { Y3dShader_ClassesFree(); });
  }
  void Draw(uint32_t flags, uint16_t pass = 3)
  {
    DC.DisplayFlags = flags;
    DC.Pass = pass;
    Y3dMesh_Draw(Model, Mesh.M, nullptr, Renderer, &DC, &GPU, 1, 0);
  }
  Pixel Centre() { return ReadPixel(Size / 2 + 3, Size / 2 + 9); }
};

const Pixel Black{0, 0, 0}, Red{255, 0, 0}, Background{51, 102, 153};

TEST_F(GuiGeometryDraw, DrawModes)
{
  struct Case {
    uint32_t Flags, DisplayMode;
    uint16_t Pass;
    Pixel Expected;
  } cases[] = {
      {0x510, 0, 3, Red},                          // colour solid
      {0x511 | Y3DDISPLAY_SELECTED, 0, 3, Red},    // wireframe and selection bits are free
      {0x1510, 0, 3, Red},                         // textured solid without texture: colour
      {0x110, 0, 1, Background},                   // hidden line: fill in the background
      {0x113, 0, 3, Background},
      {0x110, 0, 2, Black},                        // the fill belongs to the opaque pass
      {0x101, 0, 3, Black},                        // wire only: no fill
      {0x10, 0, 3, Black},                         // outside the table
      {0x101, 0x510, 3, Red},                      // the mesh's own mode wins for the low bits
      {0x101 | Y3DDISPLAY_LOCKED, 0x510, 3, Red},  // and the lock above them stays
      {0x510, 0x101, 3, Black},
  };
  for (const Case &c : cases) {
    Clear();
    Mesh.M->DisplayMode = c.DisplayMode;
    Draw(c.Flags, c.Pass);
    EXPECT_EQ(Centre(), c.Expected) << std::hex << c.Flags << " mode " << c.DisplayMode
                                    << " pass " << c.Pass;
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
  }
}

TEST_F(GuiGeometryDraw, ColourWireDrawsOutlinesOnlyForTheExactFlags)
{
  // 0x502 outlines the polygon: a few lit pixels, the inside stays dark.
  Draw(0x502, 1);
  const int outline = CountLit();
  EXPECT_GT(outline, 0);
  EXPECT_LT(outline, Size * Size / 8);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  // One bit more and it is no longer colour wire.
  Clear();
  Draw(0x503, 1);
  EXPECT_EQ(CountLit(), 0);
  // Not in the transparent pass.
  Draw(0x502, 2);
  EXPECT_EQ(CountLit(), 0);
}

TEST_F(GuiGeometryDraw, HiddenLineFillOfAMirroredModelFacesClockwise)
{
  // The quad winds counter-clockwise: under a mirroring transform its front
  // faces wind the other way, and the culled fill shows nothing.
  Group->Base.DoubleSided = 0;
  Model->Node.Determinant = -1;
  Draw(0x111, 1);
  EXPECT_EQ(Centre(), Black);
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CCW);
  Model->Node.Determinant = 1;
  Draw(0x111, 1);
  EXPECT_EQ(Centre(), Background);
}

TEST_F(GuiGeometryDraw, PassesSplitAtTheTransparencyThreshold)
{
  Y3dShader *shader = Material->Shader;
  shader->Transparent.R = shader->Transparent.G = shader->Transparent.B = 1;
  struct Case {
    float Transparency;
    uint16_t Pass;
    Pixel Expected;
  } cases[] = {
      {0.5f, 1, Black}, {0.5f, 2, Red}, {0.5f, 3, Red},
      {0.0f, 1, Red},   {0.0f, 2, Black},
      {1e-6f, 2, Red},  {0.9e-6f, 2, Black}, {0.9e-6f, 1, Red},
  };
  for (const Case &c : cases) {
    Clear();
    shader->Transparency = c.Transparency;
    Draw(0x510, c.Pass);
    EXPECT_EQ(Centre(), c.Expected) << c.Transparency << " pass " << c.Pass;
  }
}

TEST_F(GuiGeometryDraw, ShadedSolidCallsTheShaderClassSlot)
{
  // The built-in "Constant" class draws through its slot; a class without
  // one leaves the poly group out.
  Draw(0x910);
  EXPECT_NE(Centre(), Black);
  Y3dShaderClass *cls = (Y3dShaderClass *)Material->Shader->Header.Class;
  const Y3dShaderGLDrawFunc slot = cls->GLDraw;
  cls->GLDraw = nullptr;
  Clear();
  Draw(0x910);
  cls->GLDraw = slot;
  EXPECT_EQ(Centre(), Black);
}

TEST_F(GuiGeometryDraw, VertexColoursComeFromTheArray)
{
  Y3dPolyGroup *coloured = Mesh.Group({{0, 1, 2}, {0, 2, 3}}, Y3DVERTEXNODE_COLOR_U8);
  coloured->Visible = 1;
  coloured->Material = Material;
  Group->Visible = 0;
  const int offset = Y3dPolyGroup_VertexAttributeOffset(&coloured->Base, Y3dVtxAttribute_Color, 0);
  ASSERT_GE(offset, 0);
  for (int64_t p = 0; p < coloured->Polygons_Count; p++)
    for (int64_t k = 0; k < coloured->Polygons[p].NumOfVertexNodes; k++) {
      uint8_t *node =
          (uint8_t *)coloured->Polygons[p].VertexNodes + k * coloured->Base.VertexNodeSize;
      const uint8_t green[4] = {0, 255, 0, 255};
      memcpy(node + offset, green, 4);
    }
  Draw(0x510);
  coloured->Material = nullptr;
  EXPECT_EQ(Centre(), (Pixel{0, 255, 0}));
}

TEST_F(GuiGeometryDraw, MeshLevelArrayCarriesTheGenericAttributes)
{
  // A normal (it has a semantic: not carried), then an attribute without one.
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&Mesh.V, Y3dVtxAttribute_Normal, "Normal",
                                                 YRESTYPE_FLOAT32_3, 1, nullptr),
            0);
  YResource *out = nullptr;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&Mesh.V, nullptr, "Weight", YRESTYPE_FLOAT32_3,
                                                 1, &out),
            0);
  const int64_t weight = out->Offset;
  for (int64_t i = 0; i < Mesh.V.NumOfVertices; i++) {
    const float w[3] = {(float)i, 10.0f + i, 20.0f + i};
    memcpy((char *)Mesh.V.Vertices + i * Mesh.V.VertexSize + weight, w, 12);
  }
  Y3dVertexGeometry_GLCreateVertexArray(&Mesh.V);
  const Y3dVertexGeometryGPUData *gpu = Mesh.V.GPUData;
  ASSERT_EQ(gpu->Valid, 24);  // the stride: position and the attribute without a semantic
  ASSERT_EQ(gpu->Vertices_Size, 4 * 24);
  ASSERT_EQ(gpu->Attributes.Count, 1);
  const float *v = (const float *)gpu->Vertices;
  EXPECT_EQ(v[6 * 2 + 0], 0.5f);   // vertex 2's position
  EXPECT_EQ(v[6 * 2 + 4], 12.0f);  // then its attribute
  // Valid until invalidated; then rebuilt in the same block.
  const void *block = gpu->Vertices;
  Y3dMeshPolyGroups_GLInvalidateVertexArrays(Mesh.M);
  EXPECT_EQ(gpu->Valid, 0);
  Y3dVertexGeometry_GLCreateVertexArray(&Mesh.V);
  EXPECT_EQ(gpu->Valid, 24);
  EXPECT_EQ(gpu->Vertices, block);
}

TEST_F(GuiGeometryDraw, EdgesDrawnByVisibility)
{
  // Three horizontal edges at rows a quarter, a half and three quarters up.
  mesh_test::TestMesh lines;
  // At the centres of those pixel rows.
  const float y0 = -0.484375f, y1 = 0.015625f, y2 = 0.515625f;
  lines.Points({{-0.9f, y0, 0}, {0.9f, y0, 0}, {-0.9f, y1, 0}, {0.9f, y1, 0}, {-0.9f, y2, 0},
                {0.9f, y2, 0}});
  Y3dEdge *edges = Y3dMesh_EdgesAdd(lines.M, 3, 1);
  for (int e = 0; e < 3; e++) {
    edges[e].Start = 2 * e, edges[e].End = 2 * e + 1;
    edges[e].Flags = 2;
  }
  const float white[4] = {1, 1, 1, 1};
  auto rowsLit = [&] {
    std::vector<int> rows;
    for (int y : {Size / 4, Size / 2, 3 * Size / 4})
      rows.push_back(ReadPixel(Size / 2, y) == Black ? 0 : 1);
    return rows;
  };
  Y3dMesh_DrawEdges(nullptr, lines.M, white, nullptr);
  ASSERT_NE(lines.V.GPUData, nullptr);
  EXPECT_EQ(lines.V.GPUData->Valid, 12);
  EXPECT_EQ(lines.M->EdgeDisplay_Count, 3);
  EXPECT_EQ(rowsLit(), (std::vector<int>{1, 1, 1}));
  // The middle edge hidden: left out unless the mesh shows all edges.
  Y3dMesh_FreeVertexArrays(lines.M);
  lines.M->Edges[1].Flags = 0;
  Clear();
  Y3dMesh_DrawEdges(nullptr, lines.M, white, nullptr);
  EXPECT_EQ(rowsLit(), (std::vector<int>{1, 0, 1}));
  lines.M->ShowAllEdges = 1;
  Clear();
  Y3dMesh_DrawEdges(nullptr, lines.M, white, nullptr);
  EXPECT_EQ(rowsLit(), (std::vector<int>{1, 1, 1}));
  // With a hidden colour only the visible ones, whatever the switch says.
  Clear();
  Y3dMesh_DrawEdges(nullptr, lines.M, white, white);
  EXPECT_EQ(rowsLit(), (std::vector<int>{1, 0, 1}));
  EXPECT_NE(lines.M->DisplayArray, nullptr);  // the hidden edges' list
}

TEST_F(GuiGeometryDraw, PolygonCentresAreTheMeanOfTheOuterCorners)
{
  Mesh.Points({{4, 0, 0}, {4, 2, 0}, {6, 2, 2}});
  Y3dPolyGroup *g = Mesh.Group({{4, 5, 6}});
  Group->Display.Bytes = 1;
  Y3dMesh_GLRefreshPolyVertices(Mesh.M);
  EXPECT_FLOAT_EQ(g->Polygons[0].Center[0], 14.0f / 3);
  EXPECT_FLOAT_EQ(g->Polygons[0].Center[1], 4.0f / 3);
  EXPECT_FLOAT_EQ(g->Polygons[0].Center[2], 2.0f / 3);
  EXPECT_FLOAT_EQ(Group->Polygons[0].Center[0], 1.0f / 6);
  EXPECT_FLOAT_EQ(Group->Polygons[0].Center[1], -1.0f / 6);
  EXPECT_EQ(Group->Display.Bytes, 0);  // the arrays are invalidated
}

TEST_F(GuiGeometryDraw, DispatchByClassAndTheBoundingBox)
{
  // A point set is drawn only by solid renderers.
  Y3dPointSet *points = (Y3dPointSet *)scene_test::NewObject(&Y3dPointSet_class);
  float *p = (float *)Y3dPointSet_PointsAdd(points, 1);
  p[0] = 0.05f, p[1] = 0.3f, p[2] = 0;
  points->PointDiameter = 9;
  points->Material = Material;
  DC.DisplayFlags = 0x101;
  Y3dGeometry_GLDraw(Model, &points->VertexGeometry.Geometry, nullptr, Renderer, &DC, &GPU);
  EXPECT_EQ(CountLit(), 0);
  DC.DisplayFlags = 0x510;
  Y3dGeometry_GLDraw(Model, &points->VertexGeometry.Geometry, nullptr, Renderer, &DC, &GPU);
  EXPECT_GT(CountLit(), 0);
  points->Material = nullptr;
  scene_test::Release(points);

  // The box of a selected geometry of a model whose objects are selected,
  // in the component-selection colour for a component selection.
  Clear();
  const Y3dBBox box = scene_test::Box(-0.9f, -0.9f, 0, 0.9f, 0.9f, 0);
  Y3dGeometry &geometry = Mesh.V.Geometry;
  ASSERT_NE(Y3dBBoxGPUData_Update(&box, geometry.BBoxGPUData), nullptr);
  const float green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
  memcpy(DC.Colors[Y3DDC_COMPONENT_SELECTION_COLOR], green, sizeof green);
  memcpy(DC.Colors[Y3DDC_SEL_GEO_WIRE_COLOR], blue, sizeof blue);
  Renderer->Show.Bounds = 1;
  Model->Node.Selection = 1;
  auto corner = [] { return ReadPixel(3, 3); };  // on the corner marks at (-0.9, -0.9)
  struct Case {
    uint8_t Selection;
    Pixel Expected;
  } cases[] = {{2, {0, 255, 0}}, {1, {0, 0, 255}}, {0, Black}};
  for (const Case &c : cases) {
    Clear();
    geometry.Object.Selection = c.Selection;
    DC.DisplayFlags = 0x101;
    Y3dGeometry_GLDraw(Model, &geometry, nullptr, Renderer, &DC, &GPU);
    EXPECT_EQ(corner(), c.Expected) << (int)c.Selection;
  }
  glLineWidth(1);
}

TEST_F(GuiGeometryDraw, AttributeColoursOverTheMesh)
{
  // Four colours, one per vertex, as UINT8 quadruples: the groups are drawn
  // in them; a type it cannot show is reported and the groups still drawn.
  const uint8_t colours[4][4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255},
                                 {0, 0, 255, 255}};
  // The group's array exists once it has been drawn; the mesh-vertex index
  // list is asked of it.
  Draw(0x510);
  Clear();
  Y3dMesh_GLVertexAttributeDraw(Mesh.M, 0, colours, 1, YRESTYPE_UINT8);
  EXPECT_EQ(CountLit(), 0);  // only for selected geometry
  Y3dMesh_GLVertexAttributeDraw(Mesh.M, Y3DDISPLAY_SELECTED, colours, 1, YRESTYPE_UINT8);
  EXPECT_EQ(Centre(), (Pixel{0, 0, 255}));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  Clear();
  glColor4f(1, 1, 0, 1);
  const std::string printed = scene_test::Printed([&] {
    Y3dMesh_GLVertexAttributeDraw(Mesh.M, Y3DDISPLAY_SELECTED, colours, 1, YRESTYPE_INT32);
  });
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos) << printed;
  EXPECT_NE(printed.find("INT32"), std::string::npos) << printed;
  EXPECT_GT(CountLit(), 0);
}

TEST_F(GuiGeometryDraw, ConstSolidWithoutAGPUContextReports)
{
  const std::string printed = scene_test::Printed(
      [&] { Y3dPolyGroup_GLDrawConstSolid(Mesh.M, Group, nullptr, nullptr); });
  EXPECT_NE(printed.find("NO GPUContext"), std::string::npos) << printed;
  EXPECT_EQ(CountLit(), 0);
}

} // namespace gui_geometry_test
