// The revolve plug-in loaded from bin/Plugins: its class, resources and
// entries; the half sweep of a two-segment profile vertex by vertex,
// polygon by polygon and edge by edge; the edge display interval; a profile
// closed by the axis giving a closed manifold whose volume approaches
// Pappus's, and a circle off the axis a torus; axis points merged; the
// triangle build; the menu entry; side counts from a file that build
// nothing; and the relink after a file was read.
#include "pluginhost/PluginHost.h"

#include "plugins/revolve/Revolve.h"

#include "ycore/Plugin.h"
#include "ycore/Resource.h"
#include "xy/App.h"
#include "xy/Deferred.h"
#include "xy/PushButton.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "y3d/VertexNode.h"

#include <math.h>
#include <string.h>

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace revolve_test {

using V3 = std::array<float, 3>;

class RevolvePlugin : public pluginhost::PluginSceneTest {
protected:
  RevolvePlugin() : PluginSceneTest("Revolve", "revolve", "Revolve") {}
  XyApp *app = nullptr, *savedApp = nullptr;

  void SetUp() override
  {
    savedApp = Xy_App;
    Xy_App = app = XyApp_New("revolve-test");
    pluginhost::RecordItems();
    PluginSceneTest::SetUp();
  }
  void TearDown() override
  {
    PluginSceneTest::TearDown();
    pluginhost::StopRecordingItems();
    XyApp_Free(app);
    Xy_App = savedApp;
  }
  // A linear spline through the points (one step a segment) in a root
  // model of the scene.
  Y3dSpline *Profile(const std::vector<V3> &points, bool closed, Y3dModel **modelOut = nullptr)
  {
    Y3dSpline *s = Y3dSpline_FromPositions(points[0].data(), (int64_t)points.size(), closed);
    YObject_SetName(&s->Geometry.Object.Header, strdup("Profile"), 0);
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup("ProfileModel"), 0);
    Y3dModel_AppendObject(model, &s->Geometry.Object);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 8);
    Y3dScene_ObjectsUpdateModelList(scene);
    if (modelOut)
      *modelOut = model;
    return s;
  }
  // The revolved mesh of the profile made by the class with the settings,
  // appended to the profile's model.
  template <class Settings> Y3dMesh *Revolve(Y3dSpline *profile, Settings settings)
  {
    RevolveComponent templ;
    Y3dObjectComponent_InitStatic(&templ.Head, cls);
    settings(templ);
    profile->Geometry.Object.Header.RefCnt++;
    templ.ProfileGeometry = &profile->Geometry.Object;
    Y3dModel *model = profile->Geometry.Object.Models[0];
    Y3dObject *mesh = Y3dObject_CustomNew(scene, nullptr, &model->Node, nullptr, &templ.Head, 1,
                                          0, nullptr);
    Y3dObjectComponent_FreeContents(&templ.Head);
    return (Y3dMesh *)mesh;
  }
  Y3dMesh *Revolve(Y3dSpline *profile)
  {
    return Revolve(profile, [](RevolveComponent &) {});
  }
  RevolveComponent *Of(Y3dMesh *mesh)
  {
    return (RevolveComponent *)Y3dObjectComponent_ByClass(
        &mesh->VertexGeometry.Geometry.Object, cls, 0);
  }
  // A parameter change and the rebuild; Update1's answer.
  Y3dObject *Rebuild(Y3dMesh *mesh)
  {
    RevolveComponent *c = Of(mesh);
    c->Head.UpdateCount++;
    uint32_t update = 0;
    return cls->Update(&mesh->VertexGeometry.Geometry.Object, &c->Head, &update, nullptr,
                       nullptr);
  }
  static const float *Vertex(const Y3dMesh *m, int64_t i)
  {
    const Y3dVertexGeometry &v = m->VertexGeometry;
    return (const float *)((const char *)v.Vertices + (size_t)i * (size_t)v.VertexSize);
  }
  static std::vector<int32_t> Corners(const Y3dPolyGroup *g, const Y3dPolygon &p)
  {
    std::vector<int32_t> out;
    for (int64_t k = 0; k < p.NumOfVertexNodes; k++)
      out.push_back(
          *(const int32_t *)((const char *)p.VertexNodes + k * g->Base.VertexNodeSize));
    return out;
  }
  // V − E + F over the polygons' sides and the vertices they use; every
  // side on exactly two polygons (a closed manifold) goes to closed.
  static int64_t Euler(const Y3dMesh *m, bool *closed)
  {
    const Y3dPolyGroup *g = m->PolyGroups[0];
    std::map<std::pair<int32_t, int32_t>, int> sides;
    std::set<int32_t> used;
    for (int64_t i = 0; i < g->Polygons_Count; i++) {
      const std::vector<int32_t> c = Corners(g, g->Polygons[i]);
      for (size_t k = 0; k < c.size(); k++) {
        const int32_t a = c[k], b = c[(k + 1) % c.size()];
        sides[{std::min(a, b), std::max(a, b)}]++;
        used.insert(a);
      }
    }
    *closed = true;
    for (const auto &[side, count] : sides)
      *closed = *closed && count == 2;
    return (int64_t)used.size() - (int64_t)sides.size() + g->Polygons_Count;
  }
  // The signed volume the polygons enclose (fans from their first corner).
  static double Volume(const Y3dMesh *m)
  {
    const Y3dPolyGroup *g = m->PolyGroups[0];
    double sum = 0;
    for (int64_t i = 0; i < g->Polygons_Count; i++) {
      const std::vector<int32_t> c = Corners(g, g->Polygons[i]);
      const float *a = Vertex(m, c[0]);
      for (size_t k = 1; k + 1 < c.size(); k++) {
        const float *b = Vertex(m, c[k]), *d = Vertex(m, c[k + 1]);
        sum += a[0] * ((double)b[1] * d[2] - (double)b[2] * d[1]) -
               a[1] * ((double)b[0] * d[2] - (double)b[2] * d[0]) +
               a[2] * ((double)b[0] * d[1] - (double)b[1] * d[0]);
      }
    }
    return sum / 6.0;
  }
};

// The class with its ten resources in order and the defaults; the tool
// button and the menu entry; the information text.
TEST_F(RevolvePlugin, ClassResourcesDefaultsAndEntries)
{
  ASSERT_EQ(cls->NumOfResources, 10);
  const char *names[10] = {"Sides",    "Axis", "ProfileGeometry",
                           "StartAngle", "EndAngle", "Tris", "Tangents", "UVs",
                           "UseProfileSegmentVisibility", "SmoothingAngle"};
  for (int i = 0; i < 10; i++)
    EXPECT_STREQ(cls->Resources[i].Name, names[i]) << i;
  RevolveComponent c;
  Y3dObjectComponent_InitStatic(&c.Head, cls);
  EXPECT_EQ(c.Sides, 24);
  EXPECT_EQ(V3({c.Axis[0], c.Axis[1], c.Axis[2]}), V3({0, 1, 0}));
  EXPECT_EQ(c.ProfileGeometry, nullptr);
  EXPECT_EQ(c.StartAngle, 0.0f);
  EXPECT_EQ(c.EndAngle, 360.0f);
  EXPECT_EQ(c.SmoothingAngle, 60.0f);
  EXPECT_EQ(std::vector<int>({c.Tris, c.Tangents, c.UVs, c.UseProfileSegmentVisibility,
                              c.FullRevolution, c.AxisLineValid}),
            std::vector<int>({0, 1, 1, 0, 0, 0}));
  Y3dObjectComponent_FreeContents(&c.Head);
  XyDPushButton *tool = pluginhost::RecordedItem("Tool->Surface");
  XyDPushButton *menu = pluginhost::RecordedItem("Menu->Surface");
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(tool->Callback, menu->Callback);
  ASSERT_NE(plugin.Record(), nullptr);
  EXPECT_STREQ(plugin.Record()->Info, "Create a Mesh surface by revolving a Spline.");
}

// Sides 4 over 0–180 of an open two-segment profile off the axis: five
// columns of three vertices at 0, 45, 90, 135 and 180 degrees, eight quads
// in column order starting (0, 3, 4, 1), 22 edges, u by column.
TEST_F(RevolvePlugin, HalfSweepOfTwoSegmentsVertexByVertex)
{
  Y3dSpline *profile = Profile({{1, 0, 0}, {2, 1, 0}, {1, 2, 0}}, false);
  Y3dMesh *m = Revolve(profile, [](RevolveComponent &c) {
    c.Sides = 4;
    c.EndAngle = 180;
  });
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Of(m)->FullRevolution, 0);
  ASSERT_EQ(m->VertexGeometry.NumOfVertices, 15);
  const float radius[3] = {1, 2, 1};
  for (int c = 0; c < 5; c++)
    for (int p = 0; p < 3; p++) {
      const double a = c * 45.0 * M_PI / 180.0;
      const float *v = Vertex(m, 3 * c + p);
      EXPECT_NEAR(v[0], radius[p] * cos(a), 1e-5) << c << " " << p;
      EXPECT_NEAR(v[1], (float)p, 1e-6) << c << " " << p;
      EXPECT_NEAR(v[2], -radius[p] * sin(a), 1e-5) << c << " " << p;
    }
  ASSERT_EQ(m->PolyGroups_Count, 1);
  const Y3dPolyGroup *g = m->PolyGroups[0];
  ASSERT_EQ(g->Polygons_Count, 8);
  const int32_t uv = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1);
  ASSERT_GE(uv, 0);
  for (int c = 0; c < 4; c++)
    for (int j = 0; j < 2; j++) {
      const Y3dPolygon &p = g->Polygons[c * 2 + j];
      const int32_t A = 3 * c + j;
      EXPECT_EQ(Corners(g, p), std::vector<int32_t>({A, A + 3, A + 4, A + 1})) << c << j;
      const float *u0 = (const float *)((const char *)p.VertexNodes + uv);
      const float *u1 = (const float *)((const char *)p.VertexNodes + g->Base.VertexNodeSize + uv);
      EXPECT_FLOAT_EQ(u0[0], 0.25f * c);
      EXPECT_FLOAT_EQ(u1[0], 0.25f * (c + 1));
    }
  EXPECT_EQ(m->NumOfEdges, 22);
  std::set<std::pair<int32_t, int32_t>> edges;
  for (int64_t i = 0; i < m->NumOfEdges; i++) {
    EXPECT_LT(m->Edges[i].Start, m->Edges[i].End) << i;
    edges.insert({m->Edges[i].Start, m->Edges[i].End});
  }
  EXPECT_EQ(edges.size(), 22u) << "every edge slot written once";
  EXPECT_TRUE(m->SaveEdges) << "hidden edges are kept";
  EXPECT_NE(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Tangent, -1), -1);
  EXPECT_EQ(g->SmoothingAngle, 60.0f);
  EXPECT_EQ(g->VertexNormalType, Y3DVERTEXNORMALS_FROM_ANGLE);
  EXPECT_TRUE(g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
  EXPECT_EQ(profile->Geometry.Object.Base.Outputs_Count, 1) << "linked to the profile";
  // The quads' render triangles as the build gives them (the display
  // update may lay its own).
  ASSERT_NE(Rebuild(m), nullptr);
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    const Y3dPolygon &p = g->Polygons[i];
    ASSERT_EQ(p.ITriangles_Count, 2);
    EXPECT_EQ(std::vector<int64_t>(p.ITriangles, p.ITriangles + 6),
              std::vector<int64_t>({0, 1, 2, 2, 3, 0}));
  }
}

// The columns whose profile edges are drawn: every interval-th.
TEST_F(RevolvePlugin, EdgeDisplayIntervalBySides)
{
  const std::pair<int, int> cases[] = {{8, 2}, {24, 6}, {9, 3}, {11, 1}, {7, 1}, {12, 3}};
  Y3dSpline *profile = Profile({{1, 0, 0}, {1, 1, 0}}, false);
  for (const auto &[sides, interval] : cases) {
    Y3dMesh *m = Revolve(profile, [n = sides](RevolveComponent &c) { c.Sides = n; });
    ASSERT_NE(m, nullptr);
    std::set<int32_t> drawn, hidden;
    for (int64_t i = 0; i < m->NumOfEdges; i++) {
      const Y3dEdge &e = m->Edges[i];
      if (e.Start / 2 != e.End / 2)
        continue; // a ring edge, drawn at every CV
      (e.Flags & Y3DEDGE_VISIBLE ? drawn : hidden).insert(e.Start / 2);
    }
    std::set<int32_t> expected;
    for (int c = 0; c < sides; c += interval)
      expected.insert(c);
    EXPECT_EQ(drawn, expected) << "Sides " << sides;
    EXPECT_EQ(drawn.size() + hidden.size(), (size_t)sides) << "Sides " << sides;
  }
}

// A half circle from pole to pole, turned all round: a closed manifold of
// Euler characteristic 2 with triangles at the poles, whose volume
// approaches 2π·x̄·A of the profile closed by the axis as Sides grows.
TEST_F(RevolvePlugin, ProfileClosedByTheAxisGivesAClosedSolid)
{
  std::vector<V3> points;
  const int n = 8;
  for (int i = 0; i <= n; i++) {
    const double a = -M_PI / 2 + M_PI * i / n;
    points.push_back({(float)(2 * cos(a)), (float)(2 * sin(a)), 0});
  }
  points.front()[0] = points.back()[0] = 0;
  // The profile polygon closed along the axis: its area and centroid x.
  double area = 0, moment = 0;
  for (int i = 0; i <= n; i++) {
    const V3 &p = points[i], &q = points[(i + 1) % (n + 1)];
    const double cross = (double)p[0] * q[1] - (double)q[0] * p[1];
    area += cross / 2;
    moment += (p[0] + q[0]) * cross / 6;
  }
  const double pappus = 2 * M_PI * fabs(moment);
  Y3dSpline *profile = Profile(points, false);
  double previous = 1e9;
  for (int sides : {8, 32, 128}) {
    Y3dMesh *m = Revolve(profile, [n = sides](RevolveComponent &c) { c.Sides = n; });
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Of(m)->FullRevolution, 1);
    bool closed = false;
    EXPECT_EQ(Euler(m, &closed), 2) << sides;
    EXPECT_TRUE(closed) << sides;
    const Y3dPolyGroup *g = m->PolyGroups[0];
    ASSERT_EQ(g->Polygons_Count, sides * n);
    int64_t triangles = 0;
    for (int64_t i = 0; i < g->Polygons_Count; i++)
      triangles += g->Polygons[i].NumOfVertexNodes == 3;
    EXPECT_EQ(triangles, 2 * sides);
    const double error = fabs(fabs(Volume(m)) - pappus) / pappus;
    EXPECT_LT(error, previous) << sides;
    previous = error;
  }
  EXPECT_LT(previous, 1e-3) << "area " << area;
}

// A closed circle off the axis turned all round: a torus without a border
// (Euler characteristic 0); the closing segment's nodes take V[K].
TEST_F(RevolvePlugin, CircleOffTheAxisGivesATorus)
{
  std::vector<V3> points;
  for (int i = 0; i < 12; i++) {
    const double a = 2 * M_PI * i / 12;
    points.push_back({(float)(3 + cos(a)), (float)sin(a), 0});
  }
  Y3dSpline *profile = Profile(points, true);
  ASSERT_EQ(profile->NumOfLinearSegments, 12);
  Y3dMesh *m = Revolve(profile, [](RevolveComponent &c) { c.Sides = 16; });
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->VertexGeometry.NumOfVertices, 16 * 12);
  bool closed = false;
  EXPECT_EQ(Euler(m, &closed), 0);
  EXPECT_TRUE(closed);
  const Y3dPolyGroup *g = m->PolyGroups[0];
  const int32_t uv = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1);
  // The closing segment of column 0: (11, 16·12 + 11 → 12 + 11, 12, 0).
  const Y3dPolygon &closing = g->Polygons[11];
  EXPECT_EQ(Corners(g, closing), std::vector<int32_t>({11, 23, 12, 0}));
  const float *vB = (const float *)((const char *)closing.VertexNodes +
                                    3 * g->Base.VertexNodeSize + uv);
  EXPECT_FLOAT_EQ(vB[1], 0.0f) << "V[K], the end value";
  // The closing strip's far nodes: u of the last column plus 1/Sides.
  const Y3dPolygon &last = g->Polygons[15 * 12];
  const float *u1 = (const float *)((const char *)last.VertexNodes + g->Base.VertexNodeSize + uv);
  EXPECT_NEAR(u1[0], 1.0f, 1e-5f);
  EXPECT_EQ(Corners(g, last)[1], 0) << "the last strip closes onto column 0";
}

// Points on the axis or on its negative side merge onto column 0; a cup
// makes triangles (A, D, B) there; with Tris every strip is triangles, the
// plug-in lists no edges and asks the host for them; the Y axis for (0, 0,
// 0); about z the profile's y is the radius.
TEST_F(RevolvePlugin, AxisPointsTrianglesAndOtherAxes)
{
  Y3dSpline *cup = Profile({{-0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
  Y3dMesh *m = Revolve(cup, [](RevolveComponent &c) { c.Sides = 6; });
  ASSERT_NE(m, nullptr);
  const Y3dPolyGroup *g = m->PolyGroups[0];
  ASSERT_EQ(g->Polygons_Count, 12);
  EXPECT_EQ(Corners(g, g->Polygons[0]), std::vector<int32_t>({0, 4, 1}));
  EXPECT_EQ(Corners(g, g->Polygons[2]), std::vector<int32_t>({0, 7, 4}));
  EXPECT_NEAR(Vertex(m, 3)[0], 0.0f, 1e-6f) << "the negative side falls onto the axis";

  RevolveComponent *c = Of(m);
  c->Tris = 1;
  uint32_t update = 0;
  c->Head.UpdateCount++;
  ASSERT_NE(cls->Update(&m->VertexGeometry.Geometry.Object, &c->Head, &update, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(update, 0x47ffffffu);
  EXPECT_EQ(g->Polygons_Count, 6 + 12) << "one triangle at the axis, two a quad";
  EXPECT_EQ(m->NumOfEdges, 0);
  c->Tris = 0;
  c->Tangents = 0;
  c->UVs = 0;
  c->SmoothingAngle = 0;
  c->Head.UpdateCount++;
  ASSERT_NE(cls->Update(&m->VertexGeometry.Geometry.Object, &c->Head, &update, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(update, 0x47efffffu);
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Tangent, -1), -1);
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1), -1);
  EXPECT_EQ(g->VertexNormalType, Y3DVERTEXNORMALS_NONE);
  EXPECT_FALSE(g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);

  Y3dSpline *line = Profile({{0, 2, 0}, {1, 2, 1}}, false);
  const std::pair<V3, std::array<V3, 2>> axes[] = {
      // axis, then where the profile's two points land at angle 0: the
      // frame's third coordinate (z about y, x about z) is dropped
      {{0, 0, 0}, {{{0, 2, 0}, {1, 2, 0}}}},
      {{0, 0, 1}, {{{0, 2, 0}, {0, 2, 1}}}},
  };
  for (const auto &[axis, at] : axes) {
    Y3dMesh *r = Revolve(line, [&a = axis](RevolveComponent &k) {
      memcpy(k.Axis, a.data(), sizeof k.Axis);
      k.Sides = 4;
    });
    ASSERT_NE(r, nullptr);
    for (int p = 0; p < 2; p++)
      for (int k = 0; k < 3; k++)
        EXPECT_NEAR(Vertex(r, p)[k], at[p][k], 1e-5f) << axis[2] << " " << p << " " << k;
  }
}

// The menu entry revolves the single selected spline into its model; with
// no spline selected it makes nothing.
TEST_F(RevolvePlugin, MenuEntryRevolvesTheSelectedSpline)
{
  Y3dModel *model = nullptr;
  Y3dSpline *profile = Profile({{1, 0, 0}, {1, 1, 0}}, false, &model);
  XyDPushButton *menu = pluginhost::RecordedItem("Menu->Surface");
  ASSERT_NE(menu, nullptr);
  int32_t code = 1;
  menu->Callback(nullptr, menu->ClientData, &code);
  EXPECT_EQ(model->Objects_Count, 1) << "nothing selected, nothing made";
  Y3dSel_ObjectSelect(scene, &profile->Geometry.Object, 1, 0);
  menu->Callback(nullptr, menu->ClientData, &code);
  ASSERT_EQ(model->Objects_Count, 2);
  auto *m = (Y3dMesh *)model->Objects[1];
  ASSERT_TRUE(_Y_IsSubClass(m->VertexGeometry.Geometry.Object.Header.Class, &Y3dMesh_class.Core));
  EXPECT_STREQ(m->VertexGeometry.Geometry.Object.Header.Name, "Revolve");
  ASSERT_NE(Of(m), nullptr);
  EXPECT_EQ(Of(m)->ProfileGeometry, &profile->Geometry.Object);
  EXPECT_EQ(m->VertexGeometry.NumOfVertices, 24 * 2);
  EXPECT_EQ(profile->Geometry.Object.Header.RefCnt, 2) << "the model's and the component's";
}

// Side counts a file may bring: below 1, or past the limit, build nothing
// and leave the mesh as it was; a count back in range builds again. A
// profile that is not a spline builds nothing either.
TEST_F(RevolvePlugin, SideCountsOutOfRangeLeaveTheMesh)
{
  Y3dSpline *profile = Profile({{1, 0, 0}, {1, 1, 0}}, false);
  Y3dMesh *m = Revolve(profile, [](RevolveComponent &c) {
    c.Sides = 5;
    c.EndAngle = 180;
  });
  ASSERT_NE(m, nullptr);
  for (int32_t sides : {0, -3, INT32_MAX, 1 << 25}) {
    Of(m)->Sides = sides;
    EXPECT_EQ(Rebuild(m), nullptr) << sides;
    EXPECT_EQ(m->VertexGeometry.NumOfVertices, 12) << sides;
    EXPECT_EQ(m->PolyGroups[0]->Polygons_Count, 5) << sides;
  }
  Of(m)->Sides = 1;
  EXPECT_NE(Rebuild(m), nullptr);
  EXPECT_EQ(m->PolyGroups[0]->Polygons_Count, 1);

  // A mesh as the profile: no surface, the mesh unchanged. The component
  // holds the only reference to it and releases it with the mesh.
  auto *other = (Y3dObject *)YObject_New(&Y3dMesh_class.Core);
  Ycf_InputSet(&Of(m)->ProfileGeometry, &Of(m)->InputPort, other);
  EXPECT_EQ(Rebuild(m), nullptr);
  EXPECT_EQ(m->PolyGroups[0]->Polygons_Count, 1);
}

// After a file was read the port goes back on the profile's outputs, the
// geometry stays as read, and a change of the profile then rebuilds.
TEST_F(RevolvePlugin, RelinkNeverRebuildsAndThenFollowsTheProfile)
{
  Y3dSpline *profile = Profile({{1, 0, 0}, {1, 1, 0}}, false);
  Y3dMesh *m = Revolve(profile, [](RevolveComponent &c) { c.Sides = 5; });
  ASSERT_NE(m, nullptr);
  RevolveComponent *c = Of(m);
  Y3dBaseObject_RemoveOutput((Y3dBaseObject *)profile, &c->InputPort);
  c->Sides = 7;
  c->EndAngle = 300;
  EXPECT_EQ(cls->Update(&m->VertexGeometry.Geometry.Object, &c->Head, nullptr, nullptr,
                        (void *)1),
            nullptr);
  EXPECT_EQ(profile->Geometry.Object.Base.Outputs_Count, 1);
  EXPECT_EQ(m->VertexGeometry.NumOfVertices, 10) << "kept as read";
  EXPECT_EQ(c->FullRevolution, 0);
  profile->CVs[1].Position[0] = 3;
  Y3dSpline_CreateLinearSegments(profile);
  Y3dSpline_CallOutputs(profile, Y3DSPLINE_CHANGED, 0);
  EXPECT_EQ(m->VertexGeometry.NumOfVertices, 16) << "rebuilt on the profile's change";
  EXPECT_NEAR(Vertex(m, 1)[0], 3.0f, 1e-5f);
}

} // namespace revolve_test
