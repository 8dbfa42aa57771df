// A Texture window under the test's X server, read back after its redraw:
// the cells of the scene's texture sets in their columns and rows with the
// wireframes, the outline around each mesh's cells, the colours of
// selection and lock, the lift of a model-selected mesh, the points and
// selected polygons of the chosen cell; the mappers' wireframe caches kept
// across camera moves and rebuilt by what clears them; and the names the
// pick drawing gives cells, edges, polygons and points.
#include "app/AppWindowFixture.h"

#include <GL/gl.h>
#include <stdlib.h>
#include <math.h>
#include <string.h>

#include <vector>

#include "app/TexturedMesh.h"
#include "../../app/texture/TextureViewInternal.h"
#include "y3d/Camera.h"
#include "y3d/Material.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "yimage/Image.h"
#include "y3d/VertexNode.h"
#include "yapp/Picking.h"
#include "ycore/ObjectList.h"
#include "ygl/Display.h"
#include "ygl/PickDraw.h"
#include "yrender/Rendering.h"

namespace gui_texture_view_draw_test {

using namespace y3d_texture;
using apptest::kHigh;
using apptest::kLow;
using _Textured = apptest::TexturedMesh;

constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF,
                   kYellow = 0xFFFF00, kMagenta = 0xFF00FF, kCyan = 0x00FFFF, kWhite = 0xFFFFFF,
                   kOrange = 0xFF8000, kGrey = 0x808080;

bool _Near(uint32_t a, uint32_t b, int tolerance = 24)
{
  for (int shift : {0, 8, 16})
    if (abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

void _Set(float *slot, uint32_t rgb)
{
  slot[0] = (float)(rgb >> 16) / 255, slot[1] = (float)((rgb >> 8) & 0xFF) / 255;
  slot[2] = (float)(rgb & 0xFF) / 255, slot[3] = 1;
}

// A window showing its texture view, the camera looking down -z from
// z = 300 at (1.5, -1.5) with 24 pixels a unit; the draw context's colour
// of every role its own.
class GuiTextureViewDraw : public apptest::GuiAppWindowTest {
protected:
  GuiTextureViewDraw() : GuiAppWindowTest("GuiTextureViewDraw") {}

  Y3dpWindow *Window = nullptr;
  Y3dCamera *Camera = nullptr;
  Y3dModel *CameraModel = nullptr;
  Y3dDrawContext savedContext = {};
  float Center[2] = {1.5f, -1.5f};

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_Prefs.GL_antialiasing = 1;
    Y3dp_Prefs.ViewBackgroundRGBAiColor = {0, 0, 0, 0xFFFF};
    Y3dp_Prefs.LineWidth = 1;
    Y3dp_Prefs.LineWidthSelected = 1;
    Y3dp_Prefs.PointSize = 5;
    Y3dp_Prefs.SelectedPointSize = 7;
    Y3d_RenderingInit();
    savedContext = Y3dp_NormalDrawContext;
    Y3dDrawContext &dc = Y3dp_NormalDrawContext;
    for (auto &c : dc.Colors)
      _Set(c, kGrey);
    const struct {
      int Slot;
      uint32_t Color;
    } roles[] = {{9, kRed},    {10, kGreen}, {11, kBlue},  {13, kYellow}, {22, kMagenta},
                 {15, kCyan},  {5, kWhite},  {7, kOrange}, {8, 0x00FF80}, {19, 0x0000FF}};
    for (const auto &r : roles)
      _Set(dc.Colors[r.Slot], r.Color);
    Window = ShowViewWindow("texture", &Y3dTextureView_class, &Camera, &CameraModel);
    ASSERT_NE(Window, nullptr);
    Camera->ZNr = 1;
    Camera->ZFr = 500;
    Camera->Mag[0] = Camera->Mag[1] = 0.4f;
    Look(Center[0], Center[1]);
  }
  void TearDown() override
  {
    Y3dp_NormalDrawContext = savedContext;
    GuiAppWindowTest::TearDown();
  }

  void Look(float x, float y)
  {
    Center[0] = x, Center[1] = y;
    Y3dMatrix_LoadIdentity(CameraModel->Node.GlobalMatrix);
    CameraModel->Node.GlobalMatrix[12] = x;
    CameraModel->Node.GlobalMatrix[13] = y;
    CameraModel->Node.GlobalMatrix[14] = 300;
  }
  int PX(float x) const
  {
    return (int)lroundf(kWidth / 2.0f + (x - Center[0]) * Camera->Mag[0] * kWidth / 2);
  }
  int PY(float y) const
  {
    return (int)lroundf(kHeight / 2.0f - (y - Center[1]) * Camera->Mag[0] * kWidth / 2);
  }

  std::vector<uint32_t> Redraw(uint32_t flags = 0x80)
  {
    EXPECT_EQ(Y3dWindow_Redraw(&Window->Window, scene, flags, 0, 1), 0);
    glFinish();
    return Read(Window->GLXDrawable, 0, 0, kWidth, kHeight);
  }
  // Pixels near the colour in the layout box (x0, y0) .. (x1, y1).
  int Count(const std::vector<uint32_t> &picture, uint32_t color, float x0, float y0, float x1,
            float y1) const
  {
    int n = 0;
    for (int y = std::max(0, PY(y1)); y <= std::min(kHeight - 1, PY(y0)); y++)
      for (int x = std::max(0, PX(x0)); x <= std::min(kWidth - 1, PX(x1)); x++)
        n += _Near(picture[(size_t)(y * kWidth + x)], color);
    return n;
  }
  // A square's left edge in the cell at (x, y): at x + 0.2 between the
  // rows of its corners.
  int LeftEdge(const std::vector<uint32_t> &picture, uint32_t color, float x, float y) const
  {
    return Count(picture, color, x + kLow - 0.05f, y - 0.6f, x + kLow + 0.05f, y - 0.4f);
  }
};

TEST_F(GuiTextureViewDraw, ColumnsRowsAndOutlinesFollowTheLayout)
{
  // The first mesh: two mapped poly groups and one without mappers; the
  // second: one mapped poly group. Columns at x = 0, 2 and 4.
  _Textured first(scene, {1, 0, 1}), second(scene, {1});
  Look(2, -1);
  const std::vector<uint32_t> picture = Redraw();
  for (float x : {0.0f, 2.0f, 4.0f})
    EXPECT_GT(LeftEdge(picture, kRed, x, 0), 2) << x;
  // Nothing between the columns nor below the one row.
  EXPECT_EQ(Count(picture, kRed, 1.15f, -0.9f, 1.85f, -0.1f), 0);
  EXPECT_EQ(Count(picture, kRed, 0.1f, -2.9f, 0.9f, -1.4f), 0);
  // Each mesh's outline 0.2 out of its cells: the first's left side at
  // x = -0.2, the second's at 3.8, and its top at y = 0.2.
  EXPECT_GT(Count(picture, kRed, -0.25f, -0.8f, -0.15f, -0.2f), 2);
  EXPECT_GT(Count(picture, kRed, 3.75f, -0.8f, 3.85f, -0.2f), 2);
  EXPECT_GT(Count(picture, kRed, 4.3f, 0.15f, 4.7f, 0.25f), 2);
  // Curved corners of 5 segments each, kept with the mesh.
  EXPECT_EQ(second.Mesh->VertexGeometry.GPUData->Array2_Count, 24);
}

TEST_F(GuiTextureViewDraw, SelectionAndLockChooseTheColours)
{
  _Textured t(scene, {1});
  std::vector<uint32_t> picture = Redraw();
  EXPECT_GT(LeftEdge(picture, kRed, 0, 0), 2);
  // The whole mesh selected: the outline in the selected geometry's
  // colour; its mapper chosen: the cell highlighted in the fifth colour.
  t.Object().Selection = 1;
  t.Mapper(0)->Byte1 = 1;
  picture = Redraw();
  EXPECT_GT(Count(picture, kBlue, -0.25f, -0.8f, -0.15f, -0.2f), 2);
  EXPECT_GT(LeftEdge(picture, kYellow, 0, 0), 2);
  // Parts of it selected, its poly group not: outline in the fifth colour,
  // the cell not highlighted.
  t.Object().Selection = 2;
  picture = Redraw();
  EXPECT_GT(Count(picture, kYellow, -0.25f, -0.8f, -0.15f, -0.2f), 2);
  EXPECT_GT(LeftEdge(picture, kRed, 0, 0), 2);
  // Locked: the outline and the cell that is not highlighted in the locked
  // colour, selected or not.
  t.Mapper(0)->Byte1 = 0;
  t.Object().Selection = 1;
  Y3dNode_LockAdd(&t.Model->Node, this);
  ASSERT_GT(t.Model->Node.Base.Locks_Count, 0);
  picture = Redraw();
  EXPECT_GT(Count(picture, kMagenta, -0.25f, -0.8f, -0.15f, -0.2f), 2);
  EXPECT_GT(LeftEdge(picture, kMagenta, 0, 0), 2);
  Y3dNode_LockDel(&t.Model->Node, this);
}

TEST_F(GuiTextureViewDraw, AModelSelectedMeshIsDrawnNearer)
{
  _Textured t(scene, {1});
  // Only depths 50 to 299 are seen: the cells at depth 1 are not.
  Camera->ZFr = 250;
  std::vector<uint32_t> picture = Redraw();
  EXPECT_EQ(LeftEdge(picture, kRed, 0, 0), 0);
  t.Model->Node.Selection = 2;
  picture = Redraw();
  EXPECT_GT(LeftEdge(picture, kRed, 0, 0), 2);
  t.Model->Node.Selection = 0;
  picture = Redraw();
  EXPECT_EQ(LeftEdge(picture, kRed, 0, 0), 0);
}

TEST_F(GuiTextureViewDraw, TheChosenCellShowsItsPointsAndSelectedPolygons)
{
  _Textured t(scene, {1});
  std::vector<uint32_t> picture = Redraw();
  EXPECT_EQ(Count(picture, kWhite, 0, -1, 1, 0), 0) << "no points on a cell not chosen";
  // The first draw gave the nodes their edge indices: offsets from here on.
  Y3dPolyGroup *group = t.Group(0);
  const int32_t o = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, 0);
  Y3dPolygon &p = group->Polygons[0];
  auto st = [&](int c) {
    return (Y3dST *)((char *)p.VertexNodes + c * group->Base.VertexNodeSize + o);
  };
  t.Object().Selection = 1;
  t.Mapper(0)->Byte1 = 1;
  st(1)->STFlags = 0x1;     // selected
  st(2)->STFlags = 0x2;     // highlighted
  p.Flags |= Y3DPOLYGON_SELECTED;
  picture = Redraw();

  // Corner 0 a point of 5 pixels in the vertex colour; corner 1 of 7 in the
  // selected-point colour; corner 2 of 7 in the flagged colour.
  const int n0 = Count(picture, kWhite, kLow - 0.2f, -kLow - 0.2f, kLow + 0.2f, -kLow + 0.2f);
  EXPECT_GE(n0, 16);
  EXPECT_LE(n0, 25);
  EXPECT_GE(Count(picture, kOrange, kHigh - 0.2f, -kLow - 0.2f, kHigh + 0.2f, -kLow + 0.2f), 36);
  EXPECT_GE(Count(picture, 0x00FF80, kHigh - 0.2f, -kHigh - 0.2f, kHigh + 0.2f, -kHigh + 0.2f),
            36);
  // The selected polygon filled in the selected-polygon colour.
  EXPECT_GT(Count(picture, kBlue, 0.4f, -0.6f, 0.6f, -0.4f), 10);
  p.Flags &= (uint16_t)~Y3DPOLYGON_SELECTED;
  picture = Redraw();
  EXPECT_EQ(Count(picture, kBlue, 0.4f, -0.6f, 0.6f, -0.4f), 0);
}

TEST_F(GuiTextureViewDraw, ATextureCellShowsItsImageBehindTheWireframe)
{
  // The poly group's material has one texture that its mapper serves: an
  // image whose upper half (t from 0 to 0.5) is green, the lower magenta.
  _Textured t(scene, {1});
  Y3dPolyGroup *group = t.Group(0);
  auto *image = (Y3dImage *)YpImage_NewC(&Y3dImage_class, 8, 8, YpPIXEL_RGBA, 4, 3, 1);
  uint8_t *pixel = image->Image.PixelBuffers[0]->Data;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++, pixel += 4) {
      const uint32_t c = y < 4 ? kGreen : kMagenta;
      pixel[0] = (uint8_t)(c >> 16), pixel[1] = (uint8_t)(c >> 8), pixel[2] = (uint8_t)c;
      pixel[3] = 255;
    }
  Y3d2DTexture *texture = Y3d2DTexture_New();
  texture->UseMipmaps = 0;
  texture->MagFilter = 0;
  Y3d2DTexture_SetImage(texture, image);
  auto *material = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
  Y3dMaterial_AppendTexture(material, texture);
  material->Header.RefCnt++;
  group->Material = material;
  _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count,
                  group->Base.TextureMappers[0]);
  const std::vector<uint32_t> picture = Redraw();
  // Outside the square, inside the cell: the image, right way up.
  EXPECT_GT(Count(picture, kGreen, 0.05f, -0.15f, 0.15f, -0.05f), 2);
  EXPECT_GT(Count(picture, kMagenta, 0.05f, -0.95f, 0.15f, -0.85f), 2);
  // The wireframe in front of it; no image outside the cell.
  EXPECT_GT(LeftEdge(picture, kRed, 0, 0), 2);
  EXPECT_EQ(Count(picture, kGreen, 1.1f, -0.9f, 1.9f, -0.1f), 0);
}

TEST_F(GuiTextureViewDraw, OnlyTheListedChangesRedraw)
{
  _Textured t(scene, {1});
  Y3dTextureView *view = _ViewOf(&Window->Window);
  ASSERT_NE(view, nullptr);
  Y3dDrawContext *dc = &Y3dp_NormalDrawContext;
  Y3dWindow_GLMakeCurrent(&Window->Window);
  for (uint32_t flags : {0x2u, 0x8u, 0x80u, 0x2000u, 0x8000u, 0x80000u, 0x400000u})
    EXPECT_EQ(_DrawScene(&Window->Window, dc, scene, Camera, CameraModel, flags, 0), 0) << flags;
  EXPECT_EQ(_DrawScene(&Window->Window, dc, scene, Camera, CameraModel, 0x1, 0), -71);
  EXPECT_EQ(_DrawScene(&Window->Window, dc, scene, Camera, CameraModel, 0x1, 0x2), 0);
  // A scene without meshes is still cleared and gridded.
  Y3dScene *empty = Y3dScene_New("empty");
  EXPECT_EQ(_DrawScene(&Window->Window, dc, empty, Camera, CameraModel, 0x80, 0), 0);
  Y3dScene_Free(empty);
}

// The caches: built by the first draw, kept through camera moves, the edge
// lists alone rebuilt by a selection change, both by a change of texture
// coordinates or connectivity; a selected mesh edge moves its pair.
TEST_F(GuiTextureViewDraw, TheWireframeCachesAreKeptUntilCleared)
{
  _Textured t(scene, {1});
  Y3dTextureMapper *m = t.Mapper(0);
  const int64_t before[2] = {_CacheBuilds[0], _CacheBuilds[1]};
  auto built = [&](int64_t positions, int64_t edges) {
    EXPECT_EQ(_CacheBuilds[0] - before[0], positions);
    EXPECT_EQ(_CacheBuilds[1] - before[1], edges);
  };
  Redraw();
  built(1, 1);
  EXPECT_EQ(m->ViewFlags & 3, 3);
  EXPECT_EQ(m->ViewCache2.Count, 4 * 12);
  ASSERT_EQ(m->ViewCache3.Count, 4);
  EXPECT_EQ(m->ViewCache4.Count, 0);
  EXPECT_EQ(m->ViewCache1.Data, nullptr);
  const float *positions = (const float *)m->ViewCache2.Data;
  EXPECT_FLOAT_EQ(positions[3], kHigh);
  EXPECT_FLOAT_EQ(positions[4], kLow);
  const uint32_t *pairs = (const uint32_t *)m->ViewCache3.Data;
  EXPECT_EQ(pairs[6], 3u);
  EXPECT_EQ(pairs[7], 0u) << "the closing edge returns to the first point";
  // Camera moves: nothing rebuilt.
  Look(2, -1);
  Redraw();
  Look(1.5f, -1.5f);
  Redraw();
  built(1, 1);
  // The side from corner 1 to corner 2 selected on the mesh: a selection
  // change rebuilds the edge lists only.
  Y3dPolyGroup *group = t.Group(0);
  const int32_t e = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_EdgeIndex, 0);
  ASSERT_GE(e, 0) << "drawing gave the poly group its edge indices";
  uint32_t word;
  memcpy(&word, (char *)group->Polygons[0].VertexNodes + group->Base.VertexNodeSize + e, 4);
  const int64_t edge = word & Y3DEDGEINDEX_MASK;
  ASSERT_LT(edge, t.Mesh->NumOfEdges);
  t.Mesh->Edges[edge].Flags |= Y3DEDGE_SELECTED;
  Y3dMesh_TextureMappersViewInvalidate(t.Mesh, 0x2);
  std::vector<uint32_t> picture = Redraw(0x2);
  built(1, 2);
  ASSERT_EQ(m->ViewCache4.Count, 1);
  EXPECT_EQ(m->ViewCache3.Count, 3);
  pairs = (const uint32_t *)m->ViewCache4.Data;
  EXPECT_EQ(pairs[0], 1u);
  EXPECT_EQ(pairs[1], 2u);
  // In the selected edges' colour: the right side at x = 0.8.
  EXPECT_GT(Count(picture, kCyan, kHigh - 0.05f, -0.6f, kHigh + 0.05f, -0.4f), 2);
  // Texture coordinates moved: both rebuilt, and the drawing follows.
  const int32_t o = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, 0);
  for (int c = 0; c < 4; c++)
    ((Y3dST *)((char *)group->Polygons[0].VertexNodes + c * group->Base.VertexNodeSize + o))
        ->ST[0] += 0.1f;
  for (uint32_t flags : {0x4000u, 0x2000000u}) {
    Y3dMesh_TextureMappersViewInvalidate(t.Mesh, flags);
    picture = Redraw(0x400000);
  }
  built(3, 4);
  EXPECT_FLOAT_EQ(((const float *)m->ViewCache2.Data)[0], kLow + 0.1f);
  EXPECT_GT(Count(picture, kRed, kLow + 0.05f, -0.6f, kLow + 0.15f, -0.4f), 2);
  EXPECT_EQ(Count(picture, kRed, kLow - 0.05f, -0.6f, kLow + 0.02f, -0.4f), 0);
}

// The hit records of a pick over a point of the layout: each record's
// names.
class GuiTextureViewPick : public GuiTextureViewDraw {
protected:
  std::vector<std::vector<uint32_t>> Pick(uint32_t mask, float x, float y, int size = 3)
  {
    Y3dObject **list = nullptr;
    int64_t count = 0, allocated = 0;
    Y3dScene_GetObjects(scene, 0x100000, 0, 0, &list, &count, &allocated);
    _MeshList data{list, count};
    std::vector<uint32_t> buffer((size_t)Y3dp_PickBufferSize);
    Y3dWindow_GLMakeCurrent(&Window->Window);
    const int hits = Y3dView_GLDrawForPick2D(&Window->Window, scene, mask, PX(x) - size / 2,
                                             PY(y) - size / 2, size, size, &data, buffer.data());
    free(list);
    std::vector<std::vector<uint32_t>> records;
    for (size_t at = 0; hits > 0 && records.size() < (size_t)hits;) {
      const uint32_t n = buffer[at];
      records.emplace_back(buffer.begin() + (long)at + 3, buffer.begin() + (long)(at + 3 + n));
      at += 3 + n;
    }
    return records;
  }
  // The records with that many names.
  static std::vector<std::vector<uint32_t>> Named(const std::vector<std::vector<uint32_t>> &all,
                                                  size_t n)
  {
    std::vector<std::vector<uint32_t>> out;
    for (const auto &r : all)
      if (r.size() == n)
        out.push_back(r);
    return out;
  }
};

using Names = std::vector<uint32_t>;
constexpr uint32_t kPolyGroup = 0x200000, kPolygon = 0x400000, kEdge = 0x800000,
                   kVertex = 0x1000000;

TEST_F(GuiTextureViewPick, CellsOfTheCellModeAreNamedWhole)
{
  // The second mesh's poly group 0 with two mappers: its ST attributes are
  // node attributes 0 and 1 (attribute 1 the second mapper's).
  _Textured first(scene, {1}), second(scene, {2});
  Redraw();
  const YResourceList &attributes = second.Group(0)->Base.VertexNodeAttributes;
  const uint32_t a0 = (uint32_t)Y3dVertexNodeAttribute_GetIndex(&attributes, Y3dVtxAttribute_ST, 0),
                 a1 = (uint32_t)Y3dVertexNodeAttribute_GetIndex(&attributes, Y3dVtxAttribute_ST, 1);
  const auto a = Named(Pick(0x1A00000, 0.5f, -0.5f), 6);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], (Names{0, 0, kEdge, a0, 0, 0xFFFFFFFF}));
  // Row 1 of the second mesh's column at x = 2.
  const auto b = Named(Pick(0x1A00000, 2.5f, -2.5f), 6);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], (Names{1, 0, kEdge, a1, 1, 0xFFFFFFFF}));
  // Between cells: nothing named.
  EXPECT_TRUE(Named(Pick(0x1A00000, 1.5f, -0.5f), 6).empty());
}

TEST_F(GuiTextureViewPick, TheChosenCellNamesItsPointsEdgesAndPolygons)
{
  _Textured t(scene, {1});
  t.Object().Selection = 1;
  t.Mapper(0)->Byte1 = 1;
  Redraw();
  const uint32_t a = (uint32_t)Y3dVertexNodeAttribute_GetIndex(
      &t.Group(0)->Base.VertexNodeAttributes, Y3dVtxAttribute_ST, 0);
  // Corner 2 (0.8, 0.8): a VERTEX of polygon 0 at node position 2.
  const auto v = Named(Pick(0x1A00000, kHigh, -kHigh), 8);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], (Names{0, 0, kVertex, a, 0, 0xFFFFFFFF, 0, 2}));
  // Geometry selection: the edge from node 3 to node 0 (the closing one)
  // named by node 3; the polygon inside.
  _ViewOf(&Window->Window)->SelectionMode = 2;
  const auto e = Named(Pick(kEdge, kLow, -0.5f), 8);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], (Names{0, 0, kEdge, a, 0, 0xFFFFFFFF, 0, 3}));
  const auto p = Named(Pick(kPolygon | kPolyGroup, 0.5f, -0.5f), 7);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0], (Names{0, 0, kPolygon, a, 0, 0xFFFFFFFF, 0}));
  // Not chosen: the cell's cached wireframe under the cell's names, no
  // points.
  t.Mapper(0)->Byte1 = 0;
  EXPECT_TRUE(Named(Pick(0x1A00000, kHigh, -kHigh), 8).empty());
  const auto w = Named(Pick(0x1A00000, kLow, -0.5f), 6);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0], (Names{0, 0, kEdge, a, 0, 0xFFFFFFFF}));
}

TEST_F(GuiTextureViewPick, AHoleStartsANewLoop)
{
  // A square with a hole: outer corners 0..3, a marker, inner corners
  // 5..8 at (0.4, 0.4) .. (0.6, 0.6).
  _Textured t(scene, {1});
  Y3dPolyGroup *group = t.Group(0);
  const int32_t size = group->Base.VertexNodeSize;
  const int32_t o = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, 0);
  Y3dPolygon &p = group->Polygons[0];
  p.VertexNodes = realloc(p.VertexNodes, (size_t)(9 * size));
  const float inner[4][2] = {{0.4f, 0.4f}, {0.6f, 0.4f}, {0.6f, 0.6f}, {0.4f, 0.6f}};
  char *nodes = (char *)p.VertexNodes;
  memset(nodes + 4 * size, 0, (size_t)(5 * size));
  const int32_t marker = -4;
  memcpy(nodes + 4 * size, &marker, 4);
  for (int c = 0; c < 4; c++) {
    const int32_t v = c;
    memcpy(nodes + (5 + c) * size, &v, 4);
    Y3dST *st = (Y3dST *)(nodes + (5 + c) * size + o);
    st->ST[0] = inner[c][0], st->ST[1] = inner[c][1];
  }
  p.NumOfVertexNodes = 9;
  p.NumOfVertices = 8;
  free(p.ITriangles);
  p.ITriangles = nullptr;
  p.ITriangles_Count = 0;
  t.Object().Selection = 1;
  t.Mapper(0)->Byte1 = 1;
  _ViewOf(&Window->Window)->SelectionMode = 2;
  ::testing::internal::CaptureStdout();
  Redraw();
  // The inner loop's closing edge, from node 8 back to node 5, on x = 0.4.
  const auto e = Named(Pick(kEdge, 0.4f, -0.5f), 8);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("HOLE"), std::string::npos);
  const uint32_t a = (uint32_t)Y3dVertexNodeAttribute_GetIndex(&group->Base.VertexNodeAttributes,
                                                               Y3dVtxAttribute_ST, 0);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], (Names{0, 0, kEdge, a, 0, 0xFFFFFFFF, 0, 8}));
  // The cache: eight points and eight edges, two loops of four.
  Y3dTextureMapper *m = t.Mapper(0);
  EXPECT_EQ(m->ViewCache2.Count, 8 * 12);
  ASSERT_EQ(m->ViewCache3.Count + m->ViewCache4.Count, 8);
  const uint32_t *pairs = (const uint32_t *)m->ViewCache3.Data;
  EXPECT_EQ(pairs[14], 7u);
  EXPECT_EQ(pairs[15], 4u);
}

TEST_F(GuiTextureViewPick, TheMeshLevelColumnDrawsAndNamesItsEdges)
{
  // The mesh's own "ST" attribute: its square's corners at (0.2, 0.2) ..
  // (0.8, 0.8), served by one mesh-level mapper; its poly group has none.
  _Textured t(scene, {0});
  Y3dVertexGeometry &g = t.Mesh->VertexGeometry;
  YResource *attribute = nullptr;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&g, Y3dVtxAttribute_ST, "ST", 0, 1, &attribute),
            0);
  const int64_t position = attribute - g.VertexAttributes;
  const float corners[4][2] = {{kLow, kLow}, {kLow, kHigh}, {kHigh, kLow}, {kHigh, kHigh}};
  // The attribute follows the vertex's 16-bit flags: off a 4-byte boundary.
  for (int v = 0; v < 4; v++)
    memcpy((char *)g.Vertices + v * g.VertexSize + attribute->Offset, corners[v],
           sizeof corners[v]);
  Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperFreehand_class);
  _YLst_ObjectAdd(&g.TextureMappers, &g.TextureMappers_Count, &mapper->Header);
  std::vector<uint32_t> picture = Redraw();
  EXPECT_GT(LeftEdge(picture, kRed, 0, 0), 2);
  EXPECT_EQ(mapper->ViewCache2.Count, 4 * 12);
  EXPECT_EQ(mapper->ViewCache3.Count, t.Mesh->NumOfEdges);
  // The whole cell under no poly group (-1), mapper 0, texture 0.
  const auto cell = Named(Pick(0x1A00000, 0.5f, -0.5f), 6);
  ASSERT_EQ(cell.size(), 1u);
  EXPECT_EQ(cell[0], (Names{0, 0xFFFFFFFF, kEdge, (uint32_t)position, 0, 0}));
  // Its mapper chosen, with edges asked for: the cell yields no item.
  mapper->Byte1 = 1;
  EXPECT_TRUE(Named(Pick(0x1A00000, 0.5f, -0.5f), 6).empty());
  // The selected mesh draws its chosen mapper in the selected geometry's
  // colour.
  t.Object().Selection = 1;
  picture = Redraw(0x2);
  EXPECT_GT(LeftEdge(picture, kBlue, 0, 0), 2);
}

} // namespace gui_texture_view_draw_test
