// Whole boolean rebuilds, called directly: every operation over a table of
// mesh pairs (overlapping boxes, a box and a turned prism, B inside A,
// disjoint meshes, two spheres, two tori, a box with a tunnel whose holed
// faces stay whole or are cut), B's model turned in some. Each result must be a closed,
// consistently oriented 2-manifold with the Euler characteristic of its
// shape, no duplicate edge, every vertex used, normals facing out, and the
// volume CGAL's corefinement gives for the same meshes. The loaded
// plug-in's three operations on two overlapping tori of the torus plug-in
// are checked the same way.
#include <gtest/gtest.h>

#include "BooleanAssemble.h"
#include "pluginhost/BooleanSurface.h"
#include "pluginhost/PluginHost.h"

#include "ycore/Object.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/TimerStack.h"
#include "y3d/VertexNode.h"
#include "yapp/MergePolyGroupsPanel.h"
#include "yapp/Prefs.h"

#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>

#include <math.h>
#include <string.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace boolean_result_test {

using namespace boolean_shapes;

// A box of quads from lo to hi with a square tunnel along Z through it:
// its top and bottom faces are quads with a hole each.
PolyShape TunnelBox(V3 lo, V3 hi, float inner)
{
  PolyShape s;
  const float cx = (lo[0] + hi[0]) / 2, cy = (lo[1] + hi[1]) / 2;
  const auto ring = [&](float x0, float y0, float x1, float y1, float z) {
    const int32_t first = (int32_t)s.Points.size();
    s.Points.push_back({x0, y0, z});
    s.Points.push_back({x1, y0, z});
    s.Points.push_back({x1, y1, z});
    s.Points.push_back({x0, y1, z});
    return first;
  };
  const int32_t ob = ring(lo[0], lo[1], hi[0], hi[1], lo[2]);
  const int32_t ot = ring(lo[0], lo[1], hi[0], hi[1], hi[2]);
  const int32_t ib = ring(cx - inner, cy - inner, cx + inner, cy + inner, lo[2]);
  const int32_t it = ring(cx - inner, cy - inner, cx + inner, cy + inner, hi[2]);
  // Top faces up (counter-clockwise seen from +Z), its hole the other way.
  s.Polygons.push_back({{ot, ot + 1, ot + 2, ot + 3}, {it, it + 3, it + 2, it + 1}});
  s.Polygons.push_back({{ob, ob + 3, ob + 2, ob + 1}, {ib, ib + 1, ib + 2, ib + 3}});
  for (int k = 0; k < 4; k++) {
    const int32_t n = (k + 1) % 4;
    s.Polygons.push_back({{ob + k, ob + n, ot + n, ot + k}});
    // The tunnel's walls face into the tunnel.
    s.Polygons.push_back({{ib + n, ib + k, it + k, it + n}});
  }
  return s;
}

// A triangular prism along Z.
Shape Prism(float r, float z0, float z1)
{
  Shape s;
  for (float z : {z0, z1})
    for (int k = 0; k < 3; k++) {
      const double a = 2 * M_PI * k / 3 + 0.3;
      s.Points.push_back({(float)(r * cos(a)), (float)(r * sin(a)), z});
    }
  s.Triangles = {{0, 2, 1}, {3, 4, 5}};
  for (int k = 0; k < 3; k++) {
    const int n = (k + 1) % 3;
    s.Triangles.push_back({k, n, 3 + n});
    s.Triangles.push_back({k, 3 + n, 3 + k});
  }
  return s;
}

using Surface = CgalSurface;
namespace PMP = CGAL::Polygon_mesh_processing;

// A polygon shape's triangles as CGAL sees them: each face fanned, a holed
// face split into the four trapezoids around its hole.
Shape Triangulated(const PolyShape &p)
{
  Shape s{p.Points, {}};
  for (const auto &polygon : p.Polygons) {
    const auto &o = polygon[0];
    if (polygon.size() == 1) {
      for (size_t k = 1; k + 1 < o.size(); k++)
        s.Triangles.push_back({o[0], o[k], o[k + 1]});
      continue;
    }
    // The hole runs the other way round: its corner k faces outer corner
    // k when read backwards from its first.
    const auto &h = polygon[1];
    const auto hole = [&](size_t k) { return h[(4 - k) % 4]; };
    for (size_t k = 0; k < 4; k++) {
      const size_t n = (k + 1) % 4;
      s.Triangles.push_back({o[k], o[n], hole(n)});
      s.Triangles.push_back({o[k], hole(n), hole(k)});
    }
  }
  return s;
}

// CGAL's result of the operation: its volume and Euler characteristic.
struct Reference {
  double Volume = 0;
  int64_t Euler = 0;
};
Reference ReferenceResult(const Shape &a, const Shape &b, const float *M, uint8_t operation)
{
  Surface sa = ToCgalSurface(a, nullptr), sb = ToCgalSurface(b, M), out;
  bool ok = false;
  if (operation == BOOLEAN_UNION)
    ok = PMP::corefine_and_compute_union(sa, sb, out);
  else if (operation == BOOLEAN_SUBTRACT)
    ok = PMP::corefine_and_compute_difference(sa, sb, out);
  else
    ok = PMP::corefine_and_compute_intersection(sa, sb, out);
  EXPECT_TRUE(ok) << "CGAL's corefinement";
  Reference r;
  if (ok && !out.is_empty()) {
    r.Volume = PMP::volume(out);
    r.Euler = (int64_t)out.number_of_vertices() - (int64_t)out.number_of_edges() +
              (int64_t)out.number_of_faces();
  }
  return r;
}

struct Checked {
  double Volume = 0;
  int64_t Euler = 0;
  int64_t Polygons = 0;
};

const float *Position(const Y3dMesh *mesh, int64_t v)
{
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  return (const float *)((const char *)g.Vertices + (size_t)v * g.VertexSize);
}

// The invariants of a finished closed result; its volume and Euler
// characteristic (over its triangles) for the caller to compare.
Checked CheckResult(const Y3dMesh *r)
{
  Checked out;
  const Y3dVertexGeometry &g = r->VertexGeometry;
  std::map<std::pair<int64_t, int64_t>, int> directed;
  std::set<std::pair<int64_t, int64_t>> undirected;
  std::vector<int> used((size_t)g.NumOfVertices, 0);
  int64_t triangles = 0;
  for (int64_t k = 0; k < r->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = r->PolyGroups[k];
    const int32_t size = group->Base.VertexNodeSize;
    for (int64_t j = 0; j < group->Polygons_Count; j++) {
      const Y3dPolygon &p = group->Polygons[j];
      out.Polygons++;
      std::vector<int64_t> index((size_t)p.NumOfVertexNodes);
      for (int64_t m = 0; m < p.NumOfVertexNodes; m++) {
        int32_t v;
        memcpy(&v, (const char *)p.VertexNodes + m * size, 4);
        index[(size_t)m] = v;
        if (v >= 0) {
          EXPECT_LT(v, g.NumOfVertices) << "a vertex index in range";
          if (v < g.NumOfVertices)
            used[(size_t)v] = 1;
        }
      }
      // Each contour's directed edges.
      for (size_t at = 0; at < index.size();) {
        size_t count = at == 0 ? (size_t)p.NumOfExteriorVertices : (size_t)-index[at++];
        for (size_t c = 0; c < count && at + c < index.size(); c++) {
          const int64_t a = index[at + c], b = index[at + (c + 1) % count];
          directed[{a, b}]++;
          undirected.insert({std::min(a, b), std::max(a, b)});
        }
        at += count;
      }
      // The triangles (a lone triangle keeps no list), their volume and
      // their facing against the polygon's normal.
      std::vector<std::array<int64_t, 3>> tri;
      if (p.ITriangles && p.ITriangles_Count > 0)
        for (int64_t t = 0; t < p.ITriangles_Count; t++)
          tri.push_back({index[(size_t)p.ITriangles[3 * t]], index[(size_t)p.ITriangles[3 * t + 1]],
                         index[(size_t)p.ITriangles[3 * t + 2]]});
      else if (p.NumOfVertexNodes == p.NumOfExteriorVertices)
        // A triangle, or a convex polygon drawn as a fan.
        for (size_t c = 1; c + 1 < index.size(); c++)
          tri.push_back({index[0], index[c], index[c + 1]});
      EXPECT_FALSE(tri.empty()) << "polygon " << j << " has triangles";
      double area[3] = {0, 0, 0};
      for (const auto &t : tri) {
        if (t[0] < 0 || t[1] < 0 || t[2] < 0 || t[0] >= g.NumOfVertices ||
            t[1] >= g.NumOfVertices || t[2] >= g.NumOfVertices)
          continue;
        const float *a = Position(r, t[0]), *b = Position(r, t[1]), *c = Position(r, t[2]);
        out.Volume += ((double)a[0] * ((double)b[1] * c[2] - (double)b[2] * c[1]) -
                       (double)a[1] * ((double)b[0] * c[2] - (double)b[2] * c[0]) +
                       (double)a[2] * ((double)b[0] * c[1] - (double)b[1] * c[0])) /
                      6.0;
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        area[0] += u[1] * w[2] - u[2] * w[1];
        area[1] += u[2] * w[0] - u[0] * w[2];
        area[2] += u[0] * w[1] - u[1] * w[0];
      }
      triangles += (int64_t)tri.size();
      const double l = sqrt(area[0] * area[0] + area[1] * area[1] + area[2] * area[2]);
      if (l > 1e-9) {
        EXPECT_GT((area[0] * p.Normal[0] + area[1] * p.Normal[1] + area[2] * p.Normal[2]) / l, 0.9)
            << "polygon " << j << " of group " << k << ": its normal faces like its corners";
      }
    }
  }
  int64_t twice = 0, open = 0;
  for (const auto &[e, n] : directed) {
    twice += n > 1;
    open += directed.find({e.second, e.first}) == directed.end();
  }
  EXPECT_EQ(twice, 0) << "each directed edge once";
  EXPECT_EQ(open, 0) << "closed";
  for (size_t v = 0; v < used.size(); v++)
    EXPECT_TRUE(used[v]) << "vertex " << v << " is used";
  // The mesh's edges: no two between one pair, and the same as the
  // polygons' sides.
  std::set<std::pair<int64_t, int64_t>> edges;
  for (int64_t i = 0; i < r->NumOfEdges; i++) {
    const int64_t a = r->Edges[i].Start, b = r->Edges[i].End;
    EXPECT_TRUE(edges.insert({std::min(a, b), std::max(a, b)}).second)
        << "edge " << a << "-" << b << " twice";
  }
  EXPECT_EQ(edges, undirected) << "the edge array matches the polygons' sides";
  // Over the triangles: V - E + F, with the inner edges of each polygon's
  // triangulation (triangles - 1 + 2 * holes... counted through the
  // polygons: every polygon adds its triangles and their inner edges).
  const int64_t V = g.NumOfVertices, E = (int64_t)undirected.size();
  int64_t inner = 0;
  for (int64_t k = 0; k < r->PolyGroups_Count; k++)
    for (int64_t j = 0; j < r->PolyGroups[k]->Polygons_Count; j++) {
      const Y3dPolygon &p = r->PolyGroups[k]->Polygons[j];
      const int64_t t = p.ITriangles_Count > 0 ? p.ITriangles_Count : p.NumOfVertices - 2;
      // A triangulated polygon of n corners (holes included) has t
      // triangles and (3t - n) / 2 inner edges.
      inner += (3 * t - p.NumOfVertices) / 2;
    }
  out.Euler = V - (E + inner) + triangles;
  return out;
}

// An Euler characteristic left to CGAL's result alone.
constexpr int64_t kAsCgal = INT64_MIN;

struct Case {
  const char *Name;
  PolyShape A, B;
  V3 Translation, Rotation;
  int64_t Euler[3];        // union, subtract, intersection; 0 for an empty result
  bool Empty[3];
};

class BooleanResult : public testing::Test {
protected:
  Y3dScene *scene = nullptr, *saved = nullptr;
  PrefsSaver savedPrefs;
  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    saved = Y3d_Scene;
    Y3d_Scene = scene = Y3dScene_New("boolean result test");
  }
  void TearDown() override
  {
    Y3d_TimerStack.Flags &= (uint8_t)~YTIMERSTACK_ENABLED;
    Y3d_Scene = saved;
    Y3dScene_Free(scene);
    savedPrefs.Restore();
  }
};

// One rebuild of the operation; the result holds one reference.
struct Rebuild {
  Y3dMesh *A, *B, *Result;
  Y3dModel *ModelA, *ModelB;
  BooleanComponent C;
  Y3dMatrix M, N;
  std::string Report;               // the rebuild's diagnostics

  Rebuild(const PolyShape &a, const PolyShape &b, V3 translation, V3 rotation, uint8_t operation)
  {
    A = NewPolyMesh(a, "A");
    B = NewPolyMesh(b, "B");
    Result = NewMesh(Shape{}, "Result");
    ModelA = NewModel({0.25f, -0.5f, 0.125f}, {0, 0, 0}, {1, 1, 1});
    ModelB = NewModel({translation[0] + 0.25f, translation[1] - 0.5f, translation[2] + 0.125f},
                      rotation, {1, 1, 1});
    memset(&C, 0, sizeof C);
    C.Mesh0 = A;
    C.Mesh1 = B;
    C.Mesh0Model = ModelA;
    C.Mesh1Model = ModelB;
    C.Operation = operation;
    C.RemoveUnusedVertices = 1;
    Y3dMergePolyGroups_Init(&C.MergePolyGroups);
    _BooleanTransform(ModelA, ModelB, M, N);
    testing::internal::CaptureStdout();
    EXPECT_EQ(BooleanRebuild_Run(Result, &C, 0, nullptr), &Result->VertexGeometry.Geometry.Object);
    Report = testing::internal::GetCapturedStdout();
  }
  ~Rebuild()
  {
    free(C.BNewVertices);
    for (void *o : {(void *)Result, (void *)A, (void *)B, (void *)ModelA, (void *)ModelB})
      Release(o);
  }
};

std::vector<Case> Cases()
{
  const PolyShape unit = FromTriangles(Box({-1, -1, -1}, {1, 1, 1}));
  const PolyShape small = FromTriangles(Box({-0.4f, -0.3f, -0.35f}, {0.45f, 0.5f, 0.3f}));
  const PolyShape ball = FromTriangles(Sphere(1.0f, 24, 12));
  const PolyShape tunnel = TunnelBox({-1, -1, -1}, {1, 1, 1}, 0.4f);
  std::vector<Case> cases;
  cases.push_back({"overlapping boxes", unit, unit, {0.9f, 0.6f, 0.7f}, {0, 0, 0}, {2, 2, 2}, {}});
  cases.push_back({"overlapping boxes, B turned", unit, unit, {1.1f, 0.3f, 0.2f}, {20, 35, 10},
                   {2, 2, 2}, {}});
  cases.push_back({"box and turned prism", unit, FromTriangles(Prism(0.6f, -2, 2)),
                   {0.2f, 0.1f, 0}, {25, 15, 0}, {2, 0, 2}, {}});
  cases.push_back({"B inside A", unit, small, {0.1f, 0.05f, 0}, {0, 0, 0}, {2, 4, 2}, {}});
  cases.push_back({"disjoint", unit, unit, {3.5f, 0.2f, 0.1f}, {0, 10, 0}, {4, 2, 0}, {0, 0, 1}});
  cases.push_back({"two spheres", ball, ball, {0.7f, 0.25f, 0.15f}, {0, 0, 30}, {2, 2, 2}, {}});
  const PolyShape ring = FromTriangles(Torus(1.0f, 0.35f, 24, 12));
  cases.push_back({"two tori", ring, ring, {0.9f, 0.15f, 0.05f}, {15, 0, 5},
                   {kAsCgal, kAsCgal, kAsCgal}, {}});
  // B crosses the tunnel box's side, away from its holed faces, which stay
  // whole; then it cuts a corner of the top face, which keeps its hole.
  cases.push_back({"holed faces kept whole", tunnel, small, {1.2f, 0.1f, 0.05f}, {0, 0, 0},
                   {0, 0, 2}, {}});
  cases.push_back({"holed face cut at a corner", tunnel, small, {0.95f, 0.9f, 1.1f},
                   {5, 0, 10}, {0, 0, 2}, {}});
  return cases;
}

TEST_F(BooleanResult, EveryOperationGivesAClosedManifoldWithCgalsVolume)
{
  const uint8_t operations[3] = {BOOLEAN_UNION, BOOLEAN_SUBTRACT, BOOLEAN_INTERSECTION};
  for (const Case &c : Cases())
    for (int o = 0; o < 3; o++) {
      SCOPED_TRACE(std::string(c.Name) + " op " + std::to_string(operations[o]));
      Rebuild r(c.A, c.B, c.Translation, c.Rotation, operations[o]);
      EXPECT_EQ(r.C.MeshAPolygonsFailed, 0) << r.Report;
      EXPECT_EQ(r.C.MeshBPolygonsFailed, 0) << r.Report;
      EXPECT_EQ(r.C.BNewVertices_Count, 0) << "the points are released";
      EXPECT_EQ(r.Result->PolyGroups_Count, 2) << "one per poly group of A and of B";
      const Checked got = CheckResult(r.Result);
      const Reference want =
          ReferenceResult(Triangulated(c.A), Triangulated(c.B), r.M, operations[o]);
      if (c.Empty[o]) {
        EXPECT_EQ(got.Polygons, 0);
        EXPECT_EQ(r.Result->VertexGeometry.NumOfVertices, 0);
        EXPECT_NEAR(want.Volume, 0.0, 1e-9);
        continue;
      }
      EXPECT_GT(got.Volume, 0.0);
      EXPECT_NEAR(got.Volume, want.Volume, 2e-4 * fabs(want.Volume) + 1e-5);
      EXPECT_EQ(got.Euler, want.Euler) << "CGAL's";
      if (c.Euler[o] != kAsCgal) {
        EXPECT_EQ(got.Euler, c.Euler[o]);
      }
    }
}

// A mesh's polygons (no holes) as triangles, fanned from each first corner.
Shape ShapeOf(const Y3dMesh *mesh)
{
  Shape s;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (int64_t i = 0; i < g.NumOfVertices; i++) {
    const float *p = Position(mesh, i);
    s.Points.push_back({p[0], p[1], p[2]});
  }
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    const int32_t size = group->Base.VertexNodeSize;
    for (int64_t j = 0; j < group->Polygons_Count; j++) {
      const Y3dPolygon &p = group->Polygons[j];
      const auto at = [&](int64_t m) {
        int32_t v;
        memcpy(&v, (const char *)p.VertexNodes + m * size, 4);
        return v;
      };
      for (int64_t m = 1; m + 1 < p.NumOfExteriorVertices; m++)
        s.Triangles.push_back({at(0), at(m), at(m + 1)});
    }
  }
  return s;
}

// The loaded plug-ins: the results the menu's creation makes from two
// overlapping tori, B's model moved along X and turned.
TEST_F(BooleanResult, TheLoadedPluginsThreeOperationsOnTwoToriMatchCgal)
{
  pluginhost::Plugin boolean{"Boolean", "boolean"}, torus{"Torus", "torus"};
  ASSERT_EQ(torus.Load(), 0);
  ASSERT_EQ(boolean.Load(), 0);
  Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassByName("Boolean");
  Y3dObjectComponentClass *torusClass = Y3dObjectComponent_ClassByName("Torus");
  ASSERT_TRUE(cls && torusClass);
  Y3dObject *objects[2] = {nullptr, nullptr};
  Y3dModel *models[2];
  for (int i = 0; i < 2; i++) {
    models[i] = Y3dModel_CustomObjectNew(scene, torusClass, &objects[i], 1);
    ASSERT_TRUE(models[i] && objects[i]);
    models[i]->Node.Header.RefCnt++;
  }
  models[1]->Transform.Translation[0] = 0.8f;
  models[1]->Transform.Translation[2] = 0.1f;
  models[1]->Transform.Rotation[0] = 25.0f;
  Y3dMesh *a = (Y3dMesh *)objects[0], *b = (Y3dMesh *)objects[1];
  Y3dMatrix M, N;
  _BooleanTransform(models[0], models[1], M, N);
  for (uint8_t operation : {BOOLEAN_UNION, BOOLEAN_SUBTRACT, BOOLEAN_INTERSECTION}) {
    SCOPED_TRACE(operation);
    BooleanComponent stack;
    memset(&stack, 0, sizeof stack);
    Y3dObjectComponent_InitStatic(&stack.Head, cls);
    stack.Operation = operation;
    stack.Mesh0Model = models[0];
    stack.Mesh0 = a;
    stack.Mesh1 = b;
    stack.Mesh1Model = models[1];
    testing::internal::CaptureStdout();
    auto *result = (Y3dMesh *)Y3dObject_CustomNew(scene, models[0]->Node.Parent, &models[0]->Node,
                                                  nullptr, &stack.Head, 1, 0, nullptr);
    testing::internal::GetCapturedStdout();
    stack.Mesh0Model = stack.Mesh1Model = nullptr;
    stack.Mesh0 = stack.Mesh1 = nullptr;
    Y3dObjectComponent_FreeContents(&stack.Head);
    ASSERT_NE(result, nullptr);
    auto *made = (BooleanComponent *)Y3dObjectComponent_ByClass(
        &result->VertexGeometry.Geometry.Object, cls, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->MeshAPolygonsFailed + made->MeshBPolygonsFailed, 0);
    const Checked got = CheckResult(result);
    const Reference want = ReferenceResult(ShapeOf(a), ShapeOf(b), M, operation);
    EXPECT_GT(got.Volume, 0.0);
    EXPECT_NEAR(got.Volume, want.Volume, 2e-4 * fabs(want.Volume) + 1e-5);
    EXPECT_EQ(got.Euler, want.Euler);
    Y3dObject_RemoveFromModels(&result->VertexGeometry.Geometry.Object);
  }
  for (Y3dModel *model : models)
    _Y_Delete(&model->Node.Header);
}

} // namespace boolean_result_test
