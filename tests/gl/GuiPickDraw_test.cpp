// Drawing for picking in a pbuffer of the X display: GL_SELECT hit records
// decoded against the name table for meshes (surfaces, poly groups,
// occluded vertices, edges of selected poly groups), splines (segment names
// per type, Bézier handles), faces, point sets, and the 2D views' pass.
#include "DrawFixture.h"

#include "scene/MeshTest.h"
#include "scene/SceneTest.h"
#include "scene/SplineTest.h"

#include <GL/glu.h>

#include <algorithm>
#include <set>
#include <vector>

#include "gl/DrawInternals.h"
#include "y3d/Camera.h"
#include "y3d/Face.h"
#include "yapp/Prefs.h"
#include "yapp/Settings.h"
#include "ygl/ComponentDraw.h"
#include "ygl/GeometryDraw.h"
#include "ygl/PickDraw.h"
#include "ygl/Window.h"
#include "PrefsSaver.h"

namespace gui_pick_test {

using namespace gltest;
using Names = std::vector<GLuint>;
using Hits = std::vector<Names>;

const int Size = 64;
// The name the caller pushes for the object before the drawers' own.
const GLuint Object = 7;

float W(int p) { return (p + 0.5f) * 2.0f / Size - 1.0f; }
std::vector<float> At(int x, int y) { return {W(x), W(y), 0}; }

// The name stacks of the hit records in the buffer.
Hits Decode(const GLuint *buffer, GLint count)
{
  Hits hits;
  for (GLint i = 0, p = 0; i < count; i++) {
    const GLuint n = buffer[p];
    hits.emplace_back(buffer + p + 3, buffer + p + 3 + n);
    p += 3 + (GLint)n;
  }
  return hits;
}

// The hits of what draw draws in a pick square of the size around pixel
// (x, y) of the orthographic view, under the object's name.
template <typename F> Hits Pick(int x, int y, int size, F &&draw)
{
  static GLuint buffer[1 << 16];
  glSelectBuffer(1 << 16, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(Object);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // GLU's pick matrix, so that the names alone are under test.
  GLint viewport[4] = {0, 0, Size, Size};
  gluPickMatrix(x + 0.5, y + 0.5, size, size, viewport);
  glOrtho(-1, 1, -1, 1, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  draw();
  const GLint count = glRenderMode(GL_RENDER);
  EXPECT_GE(count, 0);
  OrthoView(Size);
  return Decode(buffer, count);
}
template <typename F> Hits PickAll(F &&draw) { return Pick(Size / 2, Size / 2, Size, draw); }

// The names after the prefix in the hits that begin with it.
std::multiset<GLuint> After(const Hits &hits, const Names &prefix)
{
  std::multiset<GLuint> out;
  for (const Names &h : hits)
    if (h.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), h.begin()))
      out.insert(h[prefix.size()]);
  return out;
}

bool Has(const Hits &hits, const Names &names)
{
  return std::find(hits.begin(), hits.end(), names) != hits.end();
}

struct GuiPickDraw : ::testing::Test {
  mesh_test::TestMesh Mesh;
  Y3dPolyGroup *Group = nullptr;
  Y3dMaterial *Material = nullptr;
  Y3dGPUContext GPU = {};
  PrefsSaver SavedPrefs;

  void SetUp() override
  {
    ASSERT_TRUE(MakeGLCurrent());
    SetMesaCapabilities();
    scene_test::Printed([] { Y3d_AddBuiltInShaders(); });
    // The quad covers pixels 16 to 48; its diagonal runs from vertex 0 to 2.
    Material = RedQuad(Mesh, &Group, false);
    Y3dMesh_CreateEdgesFromPolygons(&Mesh.V, nullptr, 0, 0);
    Y3dp_Prefs.PointSize = 5;
    OrthoView(Size);
  }
  void TearDown() override
  {
    // A set-up that found no GL context made no quad: nothing drew.
    if (Group) {
      EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
      Group->Material = nullptr;
    }
    scene_test::Release(Material);
    scene_test::Printed([] { Y3dShader_ClassesFree(); });
    SavedPrefs.Restore();
    Y3dp_DrawMeshVerticesIfPolyGroupIsSelected = 0;
  }
  Hits PickMesh(int x, int y, int size, uint32_t displayFlags, uint32_t pickFlags)
  {
    return Pick(x, y, size, [&] {
      Y3dMesh_GLDrawForPick(&GPU, Mesh.M, nullptr, displayFlags, pickFlags);
    });
  }
  int64_t EdgeIndex(int32_t a, int32_t b)
  {
    for (int64_t e = 0; e < Mesh.M->NumOfEdges; e++)
      if (std::min(Mesh.M->Edges[e].Start, Mesh.M->Edges[e].End) == std::min(a, b) &&
          std::max(Mesh.M->Edges[e].Start, Mesh.M->Edges[e].End) == std::max(a, b))
        return e;
    return -1;
  }
};

const uint32_t Solid = 0x510, Wire = 0x101;

// Two quads side by side in poly groups left and right, with their edges:
// the second shares the edge 1-2 with the first, at pixel 32.
void TwoQuads(mesh_test::TestMesh &two, Y3dPolyGroup *&left, Y3dPolyGroup *&right)
{
  two.Points({{-0.5f, -0.5f, 0}, {0, -0.5f, 0}, {0, 0.5f, 0}, {-0.5f, 0.5f, 0},
              {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
  left = two.Group({{0, 1, 2, 3}});
  right = two.Group({{1, 4, 5, 2}});
  left->Visible = right->Visible = 1;
  Y3dMesh_CreateEdgesFromPolygons(&two.V, nullptr, 0, 0);
}

TEST_F(GuiPickDraw, MeshSurfaceNamesBySolidity)
{
  ASSERT_EQ(Mesh.M->NumOfEdges, 5);
  struct Case {
    int X, Y;
    uint32_t Display, Pick;
    Hits Expected;
  } cases[] = {
      // The quad's two triangles are polygons 0 (below the diagonal) and 1.
      {22, 40, Solid, Y3DITEM_POLYGON, {{Object, Y3DITEM_POLYGON, 0, 1}}},
      {40, 22, Solid, Y3DITEM_POLYGON | Y3DITEM_POLYGROUP, {{Object, Y3DITEM_POLYGON, 0, 0}}},
      {22, 40, Solid, Y3DITEM_POLYGROUP, {{Object, Y3DITEM_POLYGROUP, 0}}},
      {22, 40, Solid, Y3DITEM_OBJECT, {{Object}}},
      {22, 40, Solid, Y3DITEM_MODEL | Y3DITEM_VERTEX, {{Object}}},
      // Wireframe: polygons are not pickable, only the edges as lines.
      {22, 40, Wire, Y3DITEM_POLYGON | Y3DITEM_OBJECT, {}},
      {32, 16, Wire, Y3DITEM_POLYGON | Y3DITEM_OBJECT, {{Object}}},
      {32, 16, Wire, Y3DITEM_POLYGROUP, {{Object, Y3DITEM_POLYGROUP, 0}}},
      {22, 40, Wire, Y3DITEM_OBJECT, {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PickMesh(c.X, c.Y, 3, c.Display, c.Pick), c.Expected)
        << std::hex << c.Display << " " << c.Pick;
  }
  // The mesh's own mode makes it solid in a wire renderer.
  Mesh.M->DisplayMode = Solid;
  EXPECT_EQ(PickMesh(22, 40, 3, Wire, Y3DITEM_OBJECT), (Hits{{Object}}));
  // An invisible poly group is not drawn.
  Group->Visible = 0;
  EXPECT_EQ(PickMesh(22, 40, 3, Solid, Y3DITEM_POLYGROUP), Hits{});
}

TEST_F(GuiPickDraw, VerticesOnlyOfSelectedMeshesBehindTheirSurface)
{
  const uint32_t selected = Solid | Y3DDISPLAY_SELECTED;
  // Unselected: only the occluding surface.
  EXPECT_EQ(PickMesh(16, 16, 5, Solid, Y3DITEM_VERTEX), (Hits{{Object, Y3DPICK_SURFACE}}));
  EXPECT_EQ(PickMesh(16, 16, 5, Wire, Y3DITEM_VERTEX), Hits{});
  // Selected: the vertex under the pointer, and no other, and the polygons
  // at it as the occluder.
  for (int32_t pointSize : {5, 7, 40}) {
    Y3dp_Prefs.PointSize = pointSize;
    const Hits hits = PickMesh(16, 16, 5, selected, Y3DITEM_VERTEX);
    EXPECT_EQ(After(hits, {Object, Y3DITEM_VERTEX}), std::multiset<GLuint>{0}) << pointSize;
    EXPECT_EQ(After(hits, {Object, Y3DITEM_POLYGON, 0}), (std::multiset<GLuint>{0, 1}));
    EXPECT_EQ(After(PickMesh(16, 16, 5, Wire | Y3DDISPLAY_SELECTED, Y3DITEM_VERTEX),
                    {Object, Y3DITEM_VERTEX}),
              std::multiset<GLuint>{0});
  }
  // Drawn for display, a pick point of PointSize 7 fills its whole 27 x 27
  // square, beyond the 25 pixels of the shared bitmap.
  Y3dp_Prefs.PointSize = 7;
  glColor3f(1, 1, 1);
  Y3dMesh_GLDrawForPick(&GPU, Mesh.M, nullptr, Wire | Y3DDISPLAY_SELECTED, Y3DITEM_VERTEX);
  std::vector<uint8_t> pixels(4 * 31 * 31);
  glReadPixels(1, 1, 31, 31, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int lit = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    lit += pixels[i] != 0;
  EXPECT_EQ(lit, 27 * 27);
  // Through a selected poly group, while the polygon tools ask for it.
  Mesh.M->VertexGeometry.Geometry.Object.Selection = 2;
  EXPECT_TRUE(After(PickMesh(48, 48, 5, Wire, Y3DITEM_VERTEX), {Object, Y3DITEM_VERTEX}).empty());
  Y3dp_DrawMeshVerticesIfPolyGroupIsSelected = 1;
  EXPECT_EQ(After(PickMesh(48, 48, 5, Wire, Y3DITEM_VERTEX), {Object, Y3DITEM_VERTEX}),
            std::multiset<GLuint>{2});
}

TEST_F(GuiPickDraw, EdgesOfSelectedPolyGroupsNamedOnce)
{
  mesh_test::TestMesh two;
  Y3dPolyGroup *left = nullptr, *right = nullptr;
  TwoQuads(two, left, right);
  ASSERT_EQ(two.M->NumOfEdges, 7);
  auto edges = [&](uint32_t display) {
    return After(PickAll([&] {
                   Y3dMesh_GLDrawForPick(&GPU, two.M, nullptr, display, Y3DITEM_EDGE);
                 }),
                 {Object, Y3DITEM_EDGE});
  };
  std::multiset<GLuint> rightEdges;
  for (int64_t k = 0; k < right->EdgeIndices_Count; k++)
    rightEdges.insert((GLuint)right->EdgeIndices[k]);
  ASSERT_EQ(rightEdges.size(), 4u);
  two.M->VertexGeometry.Geometry.Object.Selection = 2;
  right->Selected = 1;
  EXPECT_EQ(edges(Wire), rightEdges);
  left->Selected = 1;
  EXPECT_EQ(edges(Wire).size(), 7u);  // the shared edge once
  left->Selected = right->Selected = 0;
  EXPECT_TRUE(edges(Wire).empty());
  // The whole mesh selected: every edge; the names of hidden edges are
  // pushed but nothing is drawn under them.
  two.M->VertexGeometry.Geometry.Object.Selection = 1;
  two.M->Edges[0].Flags &= (uint16_t)~Y3DEDGE_VISIBLE;
  EXPECT_EQ(edges(Wire).size(), 6u);
  two.M->ShowAllEdges = 1;
  EXPECT_EQ(edges(Wire).size(), 7u);
}

TEST_F(GuiPickDraw, WireframePolyGroupsByTheirEdges)
{
  mesh_test::TestMesh two;
  Y3dPolyGroup *left = nullptr, *right = nullptr;
  TwoQuads(two, left, right);
  ASSERT_EQ(two.M->NumOfEdges, 7);
  auto groups = [&](int x, int y) {
    return After(Pick(x, y, 3, [&] {
                   Y3dMesh_GLDrawForPick(&GPU, two.M, nullptr, Wire, Y3DITEM_POLYGROUP);
                 }),
                 {Object, Y3DITEM_POLYGROUP});
  };
  EXPECT_EQ(groups(16, 32), std::multiset<GLuint>{0});
  EXPECT_EQ(groups(48, 32), std::multiset<GLuint>{1});
  EXPECT_EQ(groups(32, 32), (std::multiset<GLuint>{0, 1}));
  EXPECT_TRUE(groups(24, 32).empty());  // inside a quad, off its edges
  // Hidden edges are not drawn, unless the mesh shows all its edges.
  for (int64_t e = 0; e < two.M->NumOfEdges; e++)
    two.M->Edges[e].Flags &= (uint16_t)~Y3DEDGE_VISIBLE;
  EXPECT_TRUE(groups(48, 32).empty());
  two.M->ShowAllEdges = 1;
  EXPECT_EQ(groups(48, 32), std::multiset<GLuint>{1});
}

TEST_F(GuiPickDraw, EdgeUnderThePointerBehindItsSurface)
{
  Mesh.M->VertexGeometry.Geometry.Object.Selection = 1;
  const int64_t bottom = EdgeIndex(0, 1), diagonal = EdgeIndex(0, 2);
  ASSERT_GE(bottom, 0);
  ASSERT_GE(diagonal, 0);
  EXPECT_EQ(After(PickMesh(32, 16, 3, Wire, Y3DITEM_EDGE), {Object, Y3DITEM_EDGE}),
            std::multiset<GLuint>{(GLuint)bottom});
  EXPECT_EQ(After(PickMesh(32, 32, 3, Wire, Y3DITEM_EDGE), {Object, Y3DITEM_EDGE}),
            std::multiset<GLuint>{(GLuint)diagonal});
  // Solid and selected: the vertices and the edges share one occluder.
  const Hits both = PickMesh(16, 16, 5, Solid, Y3DITEM_VERTEX | Y3DITEM_EDGE);
  EXPECT_EQ(After(both, {Object, Y3DITEM_VERTEX}).size(), 0u);  // not drawn as selected
  EXPECT_EQ(After(both, {Object, Y3DITEM_EDGE}).size(), 3u);    // the edges at vertex 0
}

struct GuiSplinePick : GuiPickDraw {
  std::vector<Y3dSpline *> Splines;
  void TearDown() override
  {
    for (Y3dSpline *s : Splines)
      spline_helpers::Delete(s);
    GuiPickDraw::TearDown();
  }
  Y3dSpline *New(int type, const std::vector<std::vector<float>> &points, bool closed)
  {
    Y3dSpline *s = spline_helpers::NewSpline(type, points, closed);
    s->Geometry.Object.Header.RefCnt = 1;
    Splines.push_back(s);
    return s;
  }
};

// A square of CVs at pixels 10 and 50, counter-clockwise from bottom left.
const std::vector<std::vector<float>> kSquare = {At(10, 10), At(50, 10), At(50, 50), At(10, 50)};

TEST_F(GuiSplinePick, SegmentNamesPerType)
{
  const std::vector<std::vector<float>> five = {At(4, 30), At(16, 10), At(30, 50), At(44, 10),
                                                At(58, 30)};
  struct Case {
    int Type;
    std::vector<std::vector<float>> Points;
    bool Closed;
    std::multiset<GLuint> Names;
  } cases[] = {
      {Y3DSPLINE_LINEAR, kSquare, false, {0, 1, 2}},
      {Y3DSPLINE_LINEAR, kSquare, true, {0, 1, 2, 3}},
      {Y3DSPLINE_BSPLINE, kSquare, true, {0, 1, 2, 3}},
      {Y3DSPLINE_CARDINAL, kSquare, true, {0, 1, 2, 3}},
      {Y3DSPLINE_BSPLINE, five, false, {0, 1}},
      {Y3DSPLINE_CARDINAL, {At(4, 30), At(16, 10), At(30, 50)}, false, {}},
      {Y3DSPLINE_BEZIER, five, false, {0, 1, 2, 3}},
      {Y3DSPLINE_BEZIER, kSquare, true, {0, 1, 2, 3}},
  };
  for (const Case &c : cases) {
    Y3dSpline *s = New(c.Type, c.Points, c.Closed);
    const Hits hits =
        PickAll([&] { Y3dSpline_GLDrawForPick(s, 0, Y3DITEM_SPLINE_SEGMENT | Y3DITEM_SPLINE); });
    EXPECT_EQ(After(hits, {Object, Y3DITEM_SPLINE_SEGMENT}), c.Names)
        << c.Type << " closed " << c.Closed;
  }
  // A closed B-spline's segment near CVs 0 and 1 is held by CV 0 and named
  // n - 1.
  Y3dSpline *closed = New(Y3DSPLINE_BSPLINE, kSquare, true);
  const Hits bottom =
      Pick(30, 12, 5, [&] { Y3dSpline_GLDrawForPick(closed, 0, Y3DITEM_SPLINE_SEGMENT); });
  EXPECT_EQ(After(bottom, {Object, Y3DITEM_SPLINE_SEGMENT}), std::multiset<GLuint>{3});
  // Models and objects alone: the curve without names; MODEL ends there.
  for (uint32_t flags : {(uint32_t)Y3DITEM_MODEL, (uint32_t)Y3DITEM_OBJECT,
                         (uint32_t)(Y3DITEM_MODEL | Y3DITEM_OBJECT)})
    EXPECT_EQ(Pick(30, 12, 5,
                   [&] {
                     Y3dSpline_GLDrawForPick(closed, Y3DDISPLAY_SELECTED, flags);
                   }),
              (Hits{{Object}}))
        << flags;
}

TEST_F(GuiSplinePick, CVNamesOfSelectedSplines)
{
  Y3dSpline *linear = New(Y3DSPLINE_LINEAR, kSquare, false);
  auto cvs = [&](Y3dSpline *s, uint32_t display, uint32_t pick) {
    return PickAll([&] { Y3dSpline_GLDrawForPick(s, display, pick); });
  };
  EXPECT_TRUE(After(cvs(linear, 0, Y3DITEM_SPLINE_CV), {Object, Y3DITEM_SPLINE_CV}).empty());
  EXPECT_EQ(After(cvs(linear, Y3DDISPLAY_SELECTED, Y3DITEM_SPLINE_CV), {Object, Y3DITEM_SPLINE_CV}),
            (std::multiset<GLuint>{0, 1, 2, 3}));
  // Picking the model ends before the CVs.
  EXPECT_EQ(cvs(linear, Y3DDISPLAY_SELECTED, Y3DITEM_MODEL), (Hits{{Object}}));
  EXPECT_TRUE(After(cvs(linear, Y3DDISPLAY_SELECTED, Y3DITEM_MODEL | Y3DITEM_SPLINE_CV),
                    {Object, Y3DITEM_SPLINE_CV})
                  .size() == 4);
  // Bézier: previous handle 0, CV 1, next handle 2; CV 0's own segment is
  // straight, so CV 0 has no next handle and CV 1 no previous one.
  Y3dSpline *bezier = New(Y3DSPLINE_BEZIER, {At(10, 10), At(30, 10), At(50, 10)}, false);
  bezier->CVs[0].SegmentType = Y3DSPLINE_LINEAR;
  for (int i = 0; i < 3; i++) {
    memcpy(bezier->CVs[i].PrevHandle, At(10 + 20 * i - 4, 30).data(), 12);
    memcpy(bezier->CVs[i].NextHandle, At(10 + 20 * i + 4, 40).data(), 12);
  }
  const Hits hits = cvs(bezier, Y3DDISPLAY_SELECTED, Y3DITEM_SPLINE_CV);
  std::set<Names> parts;
  for (const Names &h : hits)
    if (h.size() == 4 && h[1] == Y3DITEM_SPLINE_CV)
      parts.insert({h[2], h[3]});
  EXPECT_EQ(parts, (std::set<Names>{{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
}

TEST_F(GuiSplinePick, FaceContoursAndSurface)
{
  Y3dFace *face = (Y3dFace *)scene_test::NewObject(&Y3dFace_class);
  Y3dSpline *outer = New(Y3DSPLINE_LINEAR, kSquare, true);
  Y3dSpline *hole = New(Y3DSPLINE_LINEAR, {At(24, 24), At(40, 24), At(40, 40), At(24, 40)}, true);
  Y3dFace_SetExterior(face, outer);
  Y3dFace_AppendHole(face, hole);
  face->PolyGroup->Visible = face->PolyGroup->Base.DoubleSided = 1;
  Y3dDrawContext dc = {};
  dc.Show.Splines = dc.Show.Faces = 1;
  dc.DisplayFlags = Solid;
  auto pick = [&](int x, int y, uint32_t flags) {
    return Pick(x, y, 3, [&] { Y3dFace_GLDrawForPick(&dc, &GPU, nullptr, face, flags); });
  };
  const uint32_t contours = Y3DITEM_FACE_CONTOUR | Y3DITEM_SPLINE_SEGMENT | Y3DITEM_FACE_SURFACE;
  // On a contour the surface beside it is hit too.
  const Hits outerHits = pick(30, 10, contours), holeHits = pick(40, 32, contours);
  EXPECT_TRUE(Has(outerHits, {Object, Y3DITEM_FACE_CONTOUR, 0, Y3DITEM_SPLINE_SEGMENT, 0}));
  EXPECT_EQ(After(outerHits, {Object, Y3DITEM_FACE_CONTOUR}), std::multiset<GLuint>{0});
  EXPECT_TRUE(Has(holeHits, {Object, Y3DITEM_FACE_CONTOUR, 1, Y3DITEM_SPLINE_SEGMENT, 1}));
  EXPECT_EQ(After(holeHits, {Object, Y3DITEM_FACE_CONTOUR}), std::multiset<GLuint>{1});
  EXPECT_EQ(pick(16, 30, contours), (Hits{{Object, Y3DITEM_FACE_SURFACE}}));
  EXPECT_EQ(pick(32, 32, contours), Hits{});  // inside the hole
  // Objects alone: everything drawn without names.
  EXPECT_EQ(pick(30, 10, Y3DITEM_OBJECT), (Hits{{Object}}));
  EXPECT_EQ(pick(16, 30, Y3DITEM_OBJECT), (Hits{{Object}}));
  // No surface without the solid flag or the Faces switch.
  dc.DisplayFlags = Wire;
  EXPECT_EQ(pick(16, 30, contours), Hits{});
  scene_test::Release(face);
}

TEST_F(GuiPickDraw, PointSetNamesEveryPoint)
{
  auto *points = (Y3dPointSet *)scene_test::NewObject(&Y3dPointSet_class);
  Y3dVertexGeometry &g = points->VertexGeometry;
  char *v = (char *)Y3dVertexGeometry_VerticesAdd(&g, 3);
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 3; i++)
    memcpy(v + i * g.VertexSize, At(10 + 20 * i, 30).data(), 12);
  Y3dDrawContext dc = {};
  dc.SelectedPointSize = 7;  // 27 when picking: beyond the 25-pixel bitmap
  Hits hits;
  const std::string printed = scene_test::Printed([&] {
    hits = PickAll([&] { Y3dPointSet_GLDrawForPick(&dc, nullptr, points, Y3DITEM_VERTEX); });
  });
  EXPECT_EQ(After(hits, {Object, Y3DITEM_VERTEX}), (std::multiset<GLuint>{0, 1, 2}));
  EXPECT_NE(printed.find("Y3dPointSet_GLDrawForPick() GL/PointSetDraw:"), std::string::npos);
  size_t count = 0;
  for (size_t at = printed.find("IMPLEMENT ME"); at != std::string::npos;
       at = printed.find("IMPLEMENT ME", at + 1))
    count++;
  EXPECT_EQ(count, 1u);
  scene_test::Release(points);
}

// The 2D pass: the view class's slot draws under its own names.
struct SlotCall {
  int Calls = 0;
  uint32_t PickFlags = 0;
  Y3dMatrix View = {}, ViewProjection = {};
  void *Data = nullptr;
} Slot;

void DrawPointForPick(Y3dWindow *, Y3dScene *, Y3dCamera *, uint32_t pickFlags, const float *view,
                      const float *viewProjection, void *data)
{
  Slot.Calls++;
  Slot.PickFlags = pickFlags;
  memcpy(Slot.View, view, sizeof Slot.View);
  memcpy(Slot.ViewProjection, viewProjection, sizeof Slot.ViewProjection);
  Slot.Data = data;
  glPushName(9);
  const float point[3] = {0.5f, 0.25f, 0};
  glBegin(GL_POINTS);
  glVertex3fv(point);
  glEnd();
  glPopName();
}

TEST_F(GuiPickDraw, ViewPassReturnsTheHitCount)
{
  Y3dViewClass cls = {};
  cls.DrawSceneForPick = DrawPointForPick;
  Y3dView view = {};
  view.Header.Class = (YClass *)&cls;
  Y3dCamera camera = {};
  camera.Mag[0] = camera.Mag[1] = 1;
  camera.ZNr = -10, camera.ZFr = 10;
  camera.FOV = 45;
  Y3dModel *cameraModel = scene_test::NewModel("Camera");
  Y3dMatrix_LoadIdentity(cameraModel->Node.GlobalMatrix);
  cameraModel->Node.GlobalMatrix[12] = 0.25f;  // the camera looks from x = 0.25
  view.Camera = &camera;
  view.CameraModel = cameraModel;
  Y3dWindow window = {};
  window.CurrentView = &view;
  Y3dWindow_SetSize(&window, Size, Size);
  static GLuint buffer[1024];
  const int32_t savedBufferSize = Y3dp_PickBufferSize;
  Y3dp_PickBufferSize = 1024;
  int data = 0;
  // The point lands at x = 0.25 in the view: pixel 40 of 64, and y 0.25
  // pixel 40 (the pass counts y from the top).
  Slot = {};
  EXPECT_EQ(Y3dView_GLDrawForPick2D(&window, nullptr, Y3DITEM_OBJECT, 36, 20, 8, 8, &data, buffer),
            1);
  EXPECT_EQ(Decode(buffer, 1), (Hits{{0, 9}}));
  EXPECT_EQ(Slot.Calls, 1);
  EXPECT_EQ(Slot.PickFlags, (uint32_t)Y3DITEM_OBJECT);
  EXPECT_EQ(Slot.Data, &data);
  EXPECT_FLOAT_EQ(Slot.View[12], -0.25f);
  EXPECT_FLOAT_EQ(camera.ProjectionMatrix[0], 1.0f);  // orthographic over [-1, 1]
  EXPECT_FLOAT_EQ(Slot.ViewProjection[12], -0.25f);
  EXPECT_EQ(Y3dView_GLDrawForPick2D(&window, nullptr, Y3DITEM_OBJECT, 4, 4, 8, 8, &data, buffer),
            0);
  // Without a pick buffer, or without a pick slot, nothing is drawn.
  Y3dp_PickBufferSize = 0;
  EXPECT_EQ(Y3dView_GLDrawForPick2D(&window, nullptr, Y3DITEM_OBJECT, 36, 20, 8, 8, &data, buffer),
            0);
  EXPECT_EQ(Slot.Calls, 2);
  Y3dp_PickBufferSize = 1024;
  cls.DrawSceneForPick = nullptr;
  EXPECT_EQ(Y3dView_GLDrawForPick2D(&window, nullptr, Y3DITEM_OBJECT, 36, 20, 8, 8, &data, buffer),
            0);
  EXPECT_EQ(Slot.Calls, 2);
  OrthoView(Size);
  Y3dp_PickBufferSize = savedBufferSize;
  scene_test::Release(cameraModel);
}

} // namespace gui_pick_test
