// The boolean rebuild's first half, called directly: the inside test
// against CGAL's Side_of_triangle_mesh, every edge's crossings against a
// brute-force segment-triangle test over a table of mesh pairs (B's model
// rotated and unevenly scaled in some), the classification rules of the
// operations, the ray rules at the ends of an edge, serial and threaded
// passes at 1024 and 1025 edges, the polygons' edge indices and the steps
// around the operation.
#include <gtest/gtest.h>

#include "BooleanRebuild.h"
#include "pluginhost/BooleanShapes.h"
#include "pluginhost/BooleanWorkPair.h"

#include "ycore/Object.h"
#include "ycore/Resource.h"
#include "y3d/Node.h"
#include "y3d/Matrix.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/TimerStack.h"
#include "yrender/RenderShapes.h"

#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace boolean_crossings_test {

using namespace boolean_shapes;

// Two meshes with their models, accelerators and the work of one rebuild;
// B's model carries A's own transform too, so that M undoes A's.
struct Pair : BooleanWorkPair {
  Pair(const Shape &a, const Shape &b, V3 translation = {0, 0, 0}, V3 rotation = {0, 0, 0},
       V3 scaling = {1, 1, 1}, uint8_t operation = BOOLEAN_UNION)
      : BooleanWorkPair(NewMesh(a, "A"), NewMesh(b, "B"), NewMesh(Shape{}, "Result"),
                        NewModel(kPlaceA, {10, 0, 5}, {1, 1, 1}),
                        NewModel({translation[0] + kPlaceA[0], translation[1] + kPlaceA[1],
                                  translation[2] + kPlaceA[2]},
                                 rotation, scaling),
                        operation)
  {
  }
  static constexpr V3 kPlaceA = {0.25f, -0.5f, 0.125f};

  // B's vertex in A's frame, in double from the float matrix.
  std::array<double, 3> CarriedB(int64_t i) const
  {
    const float *p = (const float *)((const char *)B->VertexGeometry.Vertices +
                                     (size_t)i * B->VertexGeometry.VertexSize);
    std::array<double, 3> out;
    for (int c = 0; c < 3; c++)
      out[c] = (double)p[0] * M[c] + (double)p[1] * M[4 + c] + (double)p[2] * M[8 + c] + M[12 + c];
    return out;
  }
};

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_3;
using Surface = CGAL::Surface_mesh<Point>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, CGAL::AABB_face_graph_triangle_primitive<Surface>>>;

// The shape's triangles as CGAL's surface, in the frame its working
// vertices have.
Surface ToSurface(const Shape &shape, const std::function<std::array<double, 3>(size_t)> &at)
{
  Surface s;
  std::vector<Surface::Vertex_index> v;
  for (size_t i = 0; i < shape.Points.size(); i++) {
    const auto p = at(i);
    v.push_back(s.add_vertex(Point(p[0], p[1], p[2])));
  }
  for (const Tri &t : shape.Triangles)
    s.add_face(v[t[0]], v[t[1]], v[t[2]]);
  return s;
}

struct PairCase {
  const char *Name;
  Shape A, B;
  V3 Translation, Rotation, Scaling;
};

std::vector<PairCase> Cases()
{
  return {
      {"box and sphere", Box({-1, -1, -1}, {1, 1, 1}), Sphere(0.9f, 17, 9), {0.61f, 0.37f, 0.23f},
       {0, 0, 0}, {1, 1, 1}},
      {"sphere and rotated scaled torus", Sphere(1.2f, 23, 12), Torus(1.0f, 0.3f, 19, 9),
       {0.13f, -0.21f, 0.41f}, {31, 17, 5}, {1.5f, 0.7f, 1.0f}},
      {"torus and rotated flat box", Torus(1.0f, 0.4f, 21, 11), Box({-1, -0.3f, -0.2f}, {1, 0.3f, 0.2f}),
       {0.07f, 0.93f, -0.05f}, {12, 3, 47}, {2.1f, 0.6f, 0.9f}},
      {"box and mirrored sphere", Box({-1, -1, -1}, {1, 1, 1}), Sphere(0.9f, 13, 8),
       {0.52f, -0.33f, 0.29f}, {0, 25, 0}, {-1.1f, 0.9f, 1.0f}},
      {"apart", Box({-1, -1, -1}, {1, 1, 1}), Sphere(0.5f, 9, 5), {4.3f, 0.1f, 0.2f}, {0, 0, 0},
       {1, 1, 1}},
  };
}

// Where a segment crosses a triangle, in double: the distance along the
// segment from its start, whether it hits the front, the polygon index.
struct BruteHit {
  double T;
  bool Front;
  int64_t Triangle;
};

// With mirrored, the triangles were carried by a mirroring matrix: their
// winding turned inside out, their front is their back.
std::vector<BruteHit> BruteForce(const std::array<double, 3> &s, const std::array<double, 3> &e,
                                 const std::vector<std::array<std::array<double, 3>, 3>> &tris,
                                 bool mirrored)
{
  std::vector<BruteHit> hits;
  std::array<double, 3> d;
  double len = 0;
  for (int a = 0; a < 3; a++) {
    d[a] = e[a] - s[a];
    len += d[a] * d[a];
  }
  len = sqrt(len);
  if (len == 0)
    return hits;
  for (double &x : d)
    x /= len;
  const auto sub = [](auto a, auto b) { return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  const auto cross = [](auto a, auto b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  const auto dot = [](auto a, auto b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  for (size_t i = 0; i < tris.size(); i++) {
    const auto &t = tris[i];
    const auto e1 = sub(t[1], t[0]), e2 = sub(t[2], t[0]);
    const auto p = cross(d, e2);
    const double det = dot(e1, p);
    if (det == 0)
      continue;
    const auto q = sub(s, t[0]);
    const double u = dot(q, p) / det;
    const auto qq = cross(q, e1);
    const double v = dot(d, qq) / det, tt = dot(e2, qq) / det;
    if (u < 0 || v < 0 || u + v > 1 || tt <= 1e-5 || tt > len)
      continue;
    hits.push_back({tt, (det > 0) != mirrored, (int64_t)i});
  }
  std::sort(hits.begin(), hits.end(), [](const BruteHit &a, const BruteHit &b) { return a.T < b.T; });
  return hits;
}

TEST(BooleanCrossings, PointInMeshAgreesWithCgalOffTheSurface)
{
  for (const PairCase &c : Cases()) {
    SCOPED_TRACE(c.Name);
    Pair pair(c.A, c.B, c.Translation, c.Rotation, c.Scaling);
    pair.Run();
    ASSERT_EQ(pair.Work.ClosedA, 1);
    const Surface surfaceA = ToSurface(c.A, [&](size_t i) {
      return std::array<double, 3>{c.A.Points[i][0], c.A.Points[i][1], c.A.Points[i][2]};
    });
    const Surface surfaceB = ToSurface(c.B, [&](size_t i) { return pair.CarriedB((int64_t)i); });
    const Tree treeA(faces(surfaceA).first, faces(surfaceA).second, surfaceA);
    const Tree treeB(faces(surfaceB).first, faces(surfaceB).second, surfaceB);
    const CGAL::Side_of_triangle_mesh<Surface, K> insideA(surfaceA), insideB(surfaceB);

    // B's vertices against A and A's against B, as classified, then points
    // spread over both meshes' boxes.
    int64_t checked = 0;
    const auto check = [&](const float *p, const Tree &tree,
                           const CGAL::Side_of_triangle_mesh<Surface, K> &inside, Y3dMesh *mesh,
                           Y3dRWAccelerator *view, int expected) {
      const Point q(p[0], p[1], p[2]);
      if (tree.squared_distance(q) < 1e-8)
        return;
      const bool reference = inside(q) == CGAL::ON_BOUNDED_SIDE;
      EXPECT_EQ(Y3d_PointInMesh(mesh, view, p), reference ? 1 : 0)
          << p[0] << " " << p[1] << " " << p[2];
      if (expected >= 0) {
        EXPECT_EQ(expected, reference ? BVERTEX_INSIDE : BVERTEX_OUTSIDE);
      }
      checked++;
    };
    // The views were released with the points; fresh ones for the checks.
    Y3dRWAccelerator viewA, viewB;
    Y3dAccelerator_CopyToThread(pair.AccelA, &viewA, 1, nullptr);
    Y3dAccelerator_CopyToThread(pair.AccelB, &viewB, 1, nullptr);
    for (int64_t i = 0; i < pair.Work.B.NumOfVertices; i++)
      check(pair.Work.B.Vertices[i].Position, treeA, insideA, pair.A, &viewA,
            pair.Work.B.Vertices[i].Classification);
    for (int64_t i = 0; i < pair.Work.A.NumOfVertices; i++)
      check(pair.Work.A.Vertices[i].Position, treeB, insideB, pair.B, &viewB,
            pair.Work.A.Vertices[i].Classification);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-2.5f, 2.5f);
    for (int i = 0; i < 400; i++) {
      const float p[3] = {spread(random), spread(random), spread(random)};
      check(p, treeA, insideA, pair.A, &viewA, -1);
      check(p, treeB, insideB, pair.B, &viewB, -1);
    }
    EXPECT_GT(checked, 800);
    Y3dRWAccelerator_FreeContents(&viewA, nullptr, 1);
    Y3dRWAccelerator_FreeContents(&viewB, nullptr, 1);
  }
}

// Every edge's crossings against the brute-force test of the segment
// against every triangle of the other mesh, and the marks and the points
// they leave.
TEST(BooleanCrossings, EdgeCrossingsAgreeWithBruteForce)
{
  for (const PairCase &c : Cases()) {
    SCOPED_TRACE(c.Name);
    Pair pair(c.A, c.B, c.Translation, c.Rotation, c.Scaling);
    pair.Run();
    std::vector<std::array<std::array<double, 3>, 3>> trisA, trisB;
    for (const Tri &t : c.A.Triangles)
      trisA.push_back({std::array<double, 3>{c.A.Points[t[0]][0], c.A.Points[t[0]][1], c.A.Points[t[0]][2]},
                       {c.A.Points[t[1]][0], c.A.Points[t[1]][1], c.A.Points[t[1]][2]},
                       {c.A.Points[t[2]][0], c.A.Points[t[2]][1], c.A.Points[t[2]][2]}});
    for (const Tri &t : c.B.Triangles)
      trisB.push_back({pair.CarriedB(t[0]), pair.CarriedB(t[1]), pair.CarriedB(t[2])});

    int64_t total = 0;
    const bool mirrored = Y3dMatrix_Determinant3x3(pair.M) < 0;
    const auto check = [&](BSide &cut, BSide &other, const std::vector<std::array<std::array<double, 3>, 3>> &tris,
                           uint8_t side) {
      std::vector<uint8_t> pierced(tris.size(), 0);
      std::vector<uint8_t> edgeHit(cut.Mesh->PolyGroups[0]->Polygons_Count, 0);
      for (int64_t i = 0; i < cut.NumOfEdges; i++) {
        const BEdgeInfo &e = cut.Edges[i];
        const std::array<double, 3> s = {e.StartPosition[0], e.StartPosition[1], e.StartPosition[2]};
        const std::array<double, 3> t = {e.EndPosition[0], e.EndPosition[1], e.EndPosition[2]};
        const std::vector<BruteHit> expected = BruteForce(s, t, tris, side == BSIDE_A && mirrored);
        ASSERT_EQ(e.Hits_Count, (int64_t)expected.size()) << "edge " << i;
        double along = 0;
        for (size_t h = 0; h < expected.size(); h++) {
          const BEdgeHit &hit = e.Hits[h];
          along += hit.Distance;
          EXPECT_NEAR(along, expected[h].T, 1e-4);
          EXPECT_EQ(hit.Kind, expected[h].Front ? BHIT_ENTERS : BHIT_LEAVES);
          EXPECT_EQ(hit.Side, side);
          EXPECT_EQ(hit.Polygon, &other.Mesh->PolyGroups[0]->Polygons[expected[h].Triangle]);
          EXPECT_EQ(hit.Polygon, hit.Triangle->polygon);
          for (int a = 0; a < 3; a++)
            EXPECT_NEAR(hit.Position[a], s[a] + (t[a] - s[a]) * expected[h].T / e.Length, 1e-4);
          pierced[expected[h].Triangle] = 1;
          // Numbered by edge, then along it, A's edges first.
          EXPECT_EQ(hit.Vertex, total);
          const BNewVertex &p = pair.Component.BNewVertices[total];
          EXPECT_EQ(p.Vertex, total);
          EXPECT_EQ(p.Edge, i);
          EXPECT_EQ(p.Side, side);
          EXPECT_EQ(memcmp(p.Position, hit.Position, sizeof p.Position), 0);
          total++;
        }
        // The polygons at a crossing edge carry the edge-hit mark.
        for (int32_t w = 0; e.Hits_Count > 0 && w < cut.Mesh->WingedEdges[i].Polygons_Count; w++)
          edgeHit[cut.Mesh->WingedEdges[i].Polygons[w].Polygon - cut.Mesh->PolyGroups[0]->Polygons] = 1;
      }
      for (size_t k = 0; k < pierced.size(); k++)
        EXPECT_EQ(other.PolygonInfos[0][k].Pierced, pierced[k]) << "polygon " << k;
      for (size_t k = 0; k < edgeHit.size(); k++)
        EXPECT_EQ(cut.PolygonInfos[0][k].EdgeHit, edgeHit[k]) << "polygon " << k;
    };
    // B's polygon normals, carried by N, still point out of a sphere B.
    if (strncmp(c.Name, "box and", 7) == 0)
      for (size_t k = 0; k < trisB.size(); k++) {
        const float *n = pair.Work.B.PolygonInfos[0][k].Normal;
        double out = 0;
        for (int a = 0; a < 3; a++)
          out += n[a] * ((trisB[k][0][a] + trisB[k][1][a] + trisB[k][2][a]) / 3 - pair.M[12 + a]);
        EXPECT_GT(out, 0) << "polygon " << k;
      }
    check(pair.Work.A, pair.Work.B, trisB, BSIDE_A);
    check(pair.Work.B, pair.Work.A, trisA, BSIDE_B);
    EXPECT_EQ(pair.Component.BNewVertices_Count, total);
    if (strcmp(c.Name, "apart") == 0)
      EXPECT_EQ(total, 0);
    else
      EXPECT_GT(total, 8);

    // The result: A's vertices (none given here), B's (union: all) and the
    // points, which B's map reaches after B's own vertices.
    const int64_t nB = pair.Work.B.NumOfVertices;
    ASSERT_EQ(pair.Result->VertexGeometry.NumOfVertices, nB + total);
    ASSERT_EQ(pair.Work.VertexMapB_Count, nB + total);
    for (int64_t k = 0; k < total; k++) {
      EXPECT_EQ(pair.Work.VertexMapB[nB + k], nB + k);
      const float *v = (const float *)((const char *)pair.Result->VertexGeometry.Vertices +
                                       (size_t)(nB + k) * pair.Result->VertexGeometry.VertexSize);
      EXPECT_EQ(memcmp(v, pair.Component.BNewVertices[k].Position, 12), 0);
    }
  }
}

// Which vertices of B enter the result, by operation, the closed check and
// whether A is closed.
TEST(BooleanCrossings, VerticesOfBEnterByOperationAndClosedness)
{
  Shape open = Box({-1, -1, -1}, {1, 1, 1});
  open.Triangles.resize(10); // the face x = 1 left out
  const Shape b = Sphere(0.6f, 8, 4);
  struct Row {
    uint8_t Operation;
    bool Open, Check;
    bool All, Inside;           // every vertex of B enters / the inside ones
  } rows[] = {
      {BOOLEAN_UNION, false, true, true, true},       {BOOLEAN_UNION, true, true, true, true},
      {BOOLEAN_SUBTRACT, false, true, false, true},   {BOOLEAN_SUBTRACT, true, false, false, true},
      {BOOLEAN_SUBTRACT, true, true, false, false},   {BOOLEAN_INTERSECTION, true, true, false, false},
      {BOOLEAN_INTERSECTION, false, false, false, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << (int)row.Operation << " open " << row.Open << " check " << row.Check);
    Pair pair(row.Open ? open : Box({-1, -1, -1}, {1, 1, 1}), b, {0.8f, 0.05f, 0.1f}, {0, 0, 0},
              {1, 1, 1}, row.Operation);
    pair.Work.CheckIfMesh0IsClosed = row.Check;
    if (row.Open) {
      // The open face's four edges border one polygon each.
      EXPECT_EQ(pair.Work.ClosedA, 0);
      int64_t flagged = 0;
      for (int64_t i = 0; i < pair.A->NumOfEdges; i++)
        flagged += (pair.A->Edges[i].Flags & Y3DEDGE_SELECTED) != 0;
      EXPECT_EQ(flagged, 4);
    } else
      EXPECT_EQ(pair.Work.ClosedA, 1);
    pair.Run();
    const int64_t nB = pair.Work.B.NumOfVertices;
    int64_t mapped = 0, inside = 0;
    for (int64_t i = 0; i < nB; i++) {
      const bool in = pair.Work.B.Vertices[i].Classification == BVERTEX_INSIDE;
      inside += in;
      if (pair.Work.VertexMapB[i] >= 0) {
        EXPECT_EQ(pair.Work.VertexMapB[i], mapped);
        const float *v = (const float *)((const char *)pair.Result->VertexGeometry.Vertices +
                                         (size_t)mapped * pair.Result->VertexGeometry.VertexSize);
        EXPECT_EQ(memcmp(v, pair.Work.B.Vertices[i].Position, 12), 0);
        mapped++;
      }
      if (row.All)
        EXPECT_GE(pair.Work.VertexMapB[i], 0);
      else if (row.Inside)
        EXPECT_EQ(pair.Work.VertexMapB[i] >= 0, in);
      else
        EXPECT_EQ(pair.Work.VertexMapB[i], -1);
    }
    EXPECT_EQ(mapped, row.All ? nB : row.Inside ? inside : 0);
    // Part of B pokes out through x = 1. An open A gives no reliable answer:
    // rays along +X leave through its missing face, so nothing is inside.
    if (!row.Open)
      EXPECT_TRUE(inside > 0 && inside < nB);
    else
      EXPECT_EQ(inside, 0);
  }
}

// The ray rules at the ends of an edge and in a plane, on the unit box.
TEST(BooleanCrossings, EdgeEndsAndPlanesFollowTheRayRules)
{
  Pair pair(Box({0, 0, 0}, {1, 1, 1}), Sphere(0.1f, 6, 3), {5, 5, 5});
  pair.Run();
  Y3dRWAccelerator view;
  Y3dAccelerator_CopyToThread(pair.AccelA, &view, 1, nullptr);
  struct Row {
    const char *Name;
    V3 Start, End;
    std::vector<float> Distances;
    std::vector<uint8_t> Kinds;
  } rows[] = {
      {"ends on the surface", {0.5f, 0.5f, -1}, {0.5f, 0.5f, 0}, {1}, {BHIT_ENTERS}},
      {"starts on the surface", {0.5f, 0.5f, 0}, {0.5f, 0.5f, -1}, {}, {}},
      {"through", {0.3f, 0.4f, -1}, {0.3f, 0.4f, 2}, {1, 1}, {BHIT_ENTERS, BHIT_LEAVES}},
      {"from inside out", {0.3f, 0.4f, 0.5f}, {0.3f, 2, 0.5f}, {0.6f}, {BHIT_LEAVES}},
      {"in the plane of a face", {0.2f, 0.5f, 0}, {0.8f, 0.5f, 0}, {}, {}},
      {"short of the surface", {0.5f, 0.5f, -1}, {0.5f, 0.5f, -0.001f}, {}, {}},
      {"of length 0", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {}, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    BVertex vertices[2] = {};
    memcpy(vertices[0].Position, row.Start.data(), 12);
    memcpy(vertices[1].Position, row.End.data(), 12);
    BEdgeInfo edge = {};
    const int64_t n =
        _EdgePolysIntersect(BSIDE_B, 0, 1, &edge, vertices, pair.Work.A.PolygonInfos, &view);
    ASSERT_EQ(n, (int64_t)row.Distances.size());
    ASSERT_EQ(edge.Hits_Count, n);
    for (int64_t h = 0; h < n; h++) {
      EXPECT_NEAR(edge.Hits[h].Distance, row.Distances[h], 1e-6);
      EXPECT_EQ(edge.Hits[h].Kind, row.Kinds[h]);
      EXPECT_EQ(edge.Hits[h].Vertex, -1);
    }
    free(edge.Hits);
  }

  // Points on the surface go by the next surface along +X; the box is
  // strict; a view without a tree answers 0.
  struct Point {
    V3 P;
    int Inside;
  } points[] = {{{0, 0.5f, 0.5f}, 1},   {{1, 0.5f, 0.5f}, 0},  {{0.5f, 0.5f, 0.5f}, 1},
                {{1.5f, 0.5f, 0.5f}, 0}, {{-0.5f, 0.5f, 0.5f}, 0}, {{0.5f, 0.5f, 1.01f}, 0}};
  for (const Point &p : points)
    EXPECT_EQ(Y3d_PointInMesh(pair.A, &view, p.P.data()), p.Inside)
        << p.P[0] << " " << p.P[1] << " " << p.P[2];
  Y3dRWAccelerator empty = {};
  EXPECT_EQ(Y3d_PointInMesh(pair.A, &empty, points[2].P.data()), 0);
  EXPECT_EQ(Y3d_PointInMesh(pair.A, nullptr, points[2].P.data()), 0);
  Y3dRWAccelerator_FreeContents(&view, nullptr, 1);
}

// The crossings of an edge as the closest-hit walk alone found them, kept
// as the reference: the closest hit along the whole ray from the start, then
// from each crossing on, the polygon crossed passed over, until a hit lies
// beyond the rest of the edge.
std::vector<BEdgeHit> ClosestHitWalk(const BEdgeInfo &edge, uint8_t side, Y3dRWAccelerator *view)
{
  std::vector<BEdgeHit> hits;
  float remaining = edge.Length;
  if (!(remaining > 0.0f))
    return hits;
  Y3dRay ray;
  memcpy(ray.Origin, edge.StartPosition, sizeof ray.Origin);
  memcpy(ray.Direction, edge.Direction, sizeof ray.Direction);
  ray.Flags = 0;
  ray.SkipPrimitive = nullptr;
  Y3dPolygon *crossed = nullptr;
  for (;;) {
    Y3dRayHit hit;
    hit.Triangle = nullptr;
    if (!Y3dRay_IntersectBVH(view, &ray, crossed, &hit) || !hit.Triangle || hit.T > remaining)
      break;
    BEdgeHit h = {};
    h.Vertex = -1;
    h.Kind = (ray.Flags & Y3DRAY_FRONT_FACE) ? BHIT_ENTERS : BHIT_LEAVES;
    h.Distance = hit.T;
    for (int a = 0; a < 3; a++)
      h.Position[a] = ray.Origin[a] + ray.Direction[a] * hit.T;
    h.Triangle = hit.Triangle;
    h.U = hit.U;
    h.V = hit.V;
    h.Polygon = hit.Triangle->polygon;
    h.Side = side;
    hits.push_back(h);
    remaining -= hit.T;
    memcpy(ray.Origin, h.Position, sizeof ray.Origin);
    crossed = h.Polygon;
  }
  return hits;
}

// Every edge's crossings, bit for bit, are those of the closest-hit walk:
// the edges of both meshes of each pair, segments between random points of
// the other mesh's box, and segments that end on a crossing the walk found
// (the end at the hit point, a hair short of it and a hair beyond).
TEST(BooleanCrossings, EdgeCrossingsAreThoseOfTheClosestHitWalk)
{
  std::mt19937 random(149);
  for (const PairCase &c : Cases()) {
    SCOPED_TRACE(c.Name);
    Pair pair(c.A, c.B, c.Translation, c.Rotation, c.Scaling);
    pair.Run();
    int64_t compared = 0, crossing = 0;
    for (const uint8_t side : {BSIDE_A, BSIDE_B}) {
      const BSide &cut = side == BSIDE_A ? pair.Work.A : pair.Work.B;
      BSide &other = side == BSIDE_A ? pair.Work.B : pair.Work.A;
      Y3dRWAccelerator view;
      Y3dAccelerator_CopyToThread(other.Accelerator, &view, 1, nullptr);
      Y3dAccelerator_ResetForRendering(other.Accelerator, &view);
      auto compare = [&](const float *from, const float *to) {
        BVertex vertices[2] = {};
        memcpy(vertices[0].Position, from, 12);
        memcpy(vertices[1].Position, to, 12);
        BEdgeInfo edge = {};
        const int64_t n =
            _EdgePolysIntersect(side, 0, 1, &edge, vertices, other.PolygonInfos, &view);
        const std::vector<BEdgeHit> expected = ClosestHitWalk(edge, side, &view);
        EXPECT_EQ(n, (int64_t)expected.size());
        EXPECT_EQ(edge.Hits_Count, (int64_t)expected.size());
        for (int64_t h = 0; h < std::min<int64_t>(edge.Hits_Count, (int64_t)expected.size()); h++) {
          const BEdgeHit &got = edge.Hits[h], &want = expected[(size_t)h];
          EXPECT_TRUE(got.Kind == want.Kind && got.Triangle == want.Triangle &&
                      got.Polygon == want.Polygon && got.Side == want.Side &&
                      got.Vertex == want.Vertex &&
                      memcmp(&got.Distance, &want.Distance, 4) == 0 &&
                      memcmp(got.Position, want.Position, 12) == 0 &&
                      memcmp(&got.U, &want.U, 4) == 0 && memcmp(&got.V, &want.V, 4) == 0)
              << "hit " << h;
        }
        free(edge.Hits);
        compared++;
        crossing += !expected.empty();
        return expected;
      };
      for (int64_t i = 0; i < cut.NumOfEdges; i++) {
        const BEdgeInfo &e = cut.Edges[i];
        const std::vector<BEdgeHit> hits = compare(e.StartPosition, e.EndPosition);
        // Ends on, just short of and just beyond each crossing.
        for (const BEdgeHit &h : hits)
          for (const float scale : {1.0f, 0.9999999f, 1.0000001f}) {
            float end[3];
            for (int a = 0; a < 3; a++)
              end[a] = e.StartPosition[a] + (h.Position[a] - e.StartPosition[a]) * scale;
            compare(e.StartPosition, end);
          }
      }
      const float *lo = view.BVH ? view.BVH->Nodes[0].BBoxMin : nullptr;
      const float *hi = view.BVH ? view.BVH->Nodes[0].BBoxMax : nullptr;
      ASSERT_NE(lo, nullptr);
      std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
      for (int k = 0; k < 400; k++) {
        float p[2][3];
        for (auto &point : p)
          for (int a = 0; a < 3; a++)
            point[a] = lo[a] + (hi[a] - lo[a]) * unit(random);
        compare(p[0], p[1]);
      }
      Y3dRWAccelerator_FreeContents(&view, nullptr, 1);
    }
    if (strcmp(c.Name, "apart") != 0) {
      EXPECT_GT(crossing, 50) << compared;
    }
  }
}

// An edge whose vertex lies outside the mesh's vertices (a damaged mesh)
// crosses nothing; the others are cut as before.
TEST(BooleanCrossings, AnEdgeOutsideTheVerticesCrossesNothing)
{
  Pair pair(Box({-1, -1, -1}, {1, 1, 1}), Sphere(0.9f, 9, 5), {0.61f, 0.37f, 0.23f});
  pair.B->Edges[0].End = 1 << 30;
  pair.Run();
  EXPECT_EQ(pair.Work.B.Edges[0].Hits_Count, 0);
  int64_t hits = 0;
  for (int64_t i = 0; i < pair.Work.B.NumOfEdges; i++)
    hits += pair.Work.B.Edges[i].Hits_Count;
  EXPECT_GT(hits, 0);
}

// A shape with exactly the given number of edges: a sphere's edges, then
// chords between its vertices.
Shape WithEdges(const Shape &sphere, int64_t edges, std::vector<std::pair<int32_t, int32_t>> *chords)
{
  Y3dMesh *mesh = NewMesh(sphere, "count");
  const int64_t own = mesh->NumOfEdges;
  Release(mesh);
  const int32_t n = (int32_t)sphere.Points.size();
  for (int64_t i = 0; i < edges - own; i++)
    chords->push_back({(int32_t)(i % n), (int32_t)((i * 7 + n / 2) % n)});
  return sphere;
}

// The serial pass and the thread set give the same records; at 1024 edges
// the mesh is cut in the calling thread, at 1025 on the set.
TEST(BooleanCrossings, ThreadedPassesMatchSerialAt1024And1025Edges)
{
  for (int64_t edges : {1024, 1025}) {
    SCOPED_TRACE(edges);
    std::vector<std::pair<int32_t, int32_t>> chords;
    const Shape a = WithEdges(Sphere(1.0f, 22, 16), edges, &chords);
    const auto build = [&](int64_t threads) {
      auto pair = std::make_unique<Pair>(a, Torus(0.9f, 0.25f, 17, 7), V3{0.11f, 0.07f, 0.03f},
                                         V3{20, 30, 0}, V3{1.3f, 0.8f, 1});
      Y3dMesh_WingedEdgesFree(pair->A);
      Y3dEdge *added = Y3dMesh_EdgesAdd(pair->A, (int64_t)chords.size(), 1);
      for (size_t i = 0; i < chords.size(); i++) {
        added[i].Start = chords[i].first;
        added[i].End = chords[i].second;
      }
      Y3dMesh_CreateWingedEdgesFromEdges(pair->A, 0);
      EXPECT_EQ(pair->A->NumOfEdges, edges);
      pair->Run(threads);
      return pair;
    };
    const auto serial = build(1), threaded = build(4);
    EXPECT_EQ(serial->Work.Threaded, 0);
    EXPECT_EQ(threaded->Work.Threaded, edges > 1024 ? BSIDE_A : 0);
    const auto same = [&](const BSide &x, const BSide &y, const BSide &xOther,
                          const BSide &yOther) {
      ASSERT_EQ(x.NumOfEdges, y.NumOfEdges);
      int64_t hits = 0;
      for (int64_t i = 0; i < x.NumOfEdges; i++) {
        ASSERT_EQ(x.Edges[i].Hits_Count, y.Edges[i].Hits_Count) << i;
        for (int64_t h = 0; h < x.Edges[i].Hits_Count; h++) {
          const BEdgeHit &p = x.Edges[i].Hits[h], &q = y.Edges[i].Hits[h];
          EXPECT_EQ(p.Vertex, q.Vertex);
          EXPECT_EQ(p.Kind, q.Kind);
          EXPECT_EQ(p.Distance, q.Distance);
          EXPECT_EQ(memcmp(p.Position, q.Position, 12), 0);
          EXPECT_EQ(p.U, q.U);
          EXPECT_EQ(p.V, q.V);
          // Each run has its own shapes and meshes: compared by place.
          EXPECT_EQ(p.Triangle->index, q.Triangle->index);
          EXPECT_EQ(p.Polygon - xOther.Mesh->PolyGroups[0]->Polygons,
                    q.Polygon - yOther.Mesh->PolyGroups[0]->Polygons);
          hits++;
        }
      }
      const Y3dPolyGroup *g = x.Mesh->PolyGroups[0];
      for (int64_t k = 0; k < g->Polygons_Count; k++) {
        EXPECT_EQ(x.PolygonInfos[0][k].EdgeHit, y.PolygonInfos[0][k].EdgeHit);
        EXPECT_EQ(x.PolygonInfos[0][k].Pierced, y.PolygonInfos[0][k].Pierced);
      }
      EXPECT_GT(hits, 0);
    };
    same(serial->Work.A, threaded->Work.A, serial->Work.B, threaded->Work.B);
    same(serial->Work.B, threaded->Work.B, serial->Work.A, threaded->Work.A);
    EXPECT_EQ(serial->Component.BNewVertices_Count, threaded->Component.BNewVertices_Count);
  }
}

// The edge that leaves each vertex node, the closing edge of the outer
// contour and of a hole included.
TEST(BooleanCrossings, PolygonEdgeIndicesTakeEachContoursClosingEdge)
{
  Y3dMesh *mesh = NewMesh(Shape{{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                 {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}},
                                {}},
                          "holed");
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
  Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygon(mesh, group);
  const int32_t size = group->Base.VertexNodeSize;
  for (int32_t v : {0, 1, 2, 3, -4, 4, 5, 6, 7})
    ASSERT_NE(Y3dPolygon_AddVertexNode(p, size, v, -1), nullptr);
  Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
  Y3dMesh_CreateWingedEdgesFromEdges(mesh, 0);
  ASSERT_NE(mesh->WingedEdges, nullptr);
  BPolygonInfo info = {};
  BPolygonInfo *infos[1] = {&info};
  _MeshSetPolygonEdgeIndices(mesh, infos);
  EXPECT_EQ(info.EdgeIndices, nullptr); // no edge-hit mark: nothing made
  info.EdgeHit = 1;
  _MeshSetPolygonEdgeIndices(mesh, infos);
  ASSERT_NE(info.EdgeIndices, nullptr);
  const std::pair<int32_t, int32_t> leaving[9] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {-1, -1},
                                                  {4, 5}, {5, 6}, {6, 7}, {7, 4}};
  for (int k = 0; k < 9; k++) {
    if (leaving[k].first < 0)
      continue;
    const Y3dEdge &e = mesh->Edges[info.EdgeIndices[k]];
    EXPECT_EQ(std::minmax(e.Start, e.End), std::minmax(leaving[k].first, leaving[k].second))
        << "node " << k;
  }
  free(info.EdgeIndices);
  Release(mesh);
}

// The steps around the operation: B's model's own matrix, then the inverse
// of A's, nothing of a parent; normals by the transposed adjoint.
TEST(BooleanRebuild, TransformCarriesBIntoAsFrameFromTheModelsOwnMatrices)
{
  Y3dModel *a = NewModel({1, 2, 3}, {0, 0, 90}, {2, 2, 2});
  Y3dModel *b = NewModel({0, 0, 5}, {90, 0, 0}, {1, 3, 1});
  // World matrices as a hierarchy above would leave them: not read.
  Y3dMatrix_LoadTranslation(a->Node.GlobalMatrix, 100, 0, 0);
  Y3dMatrix_LoadTranslation(b->Node.GlobalMatrix, 0, -100, 0);
  Y3dMatrix M, N;
  _BooleanTransform(a, b, M, N);
  // (0, 1, 0) of B: scaled to (0, 3, 0), rotated about X to (0, 0, 3),
  // moved to (0, 0, 8); in A: less (1, 2, 3), turned back about Z and
  // halved.
  const float p[3] = {0, 1, 0};
  float q[3];
  for (int c = 0; c < 3; c++)
    q[c] = p[0] * M[c] + p[1] * M[4 + c] + p[2] * M[8 + c] + M[12 + c];
  EXPECT_NEAR(q[0], -1.0f, 1e-5);
  EXPECT_NEAR(q[1], 0.5f, 1e-5);
  EXPECT_NEAR(q[2], 2.5f, 1e-5);
  // A normal of a face of B: perpendicular to the carried face.
  const float n[3] = {0, 1, 0}, t[3] = {1, 0, 1};
  float nq[3], tq[3];
  for (int c = 0; c < 3; c++) {
    nq[c] = n[0] * N[c] + n[1] * N[4 + c] + n[2] * N[8 + c];
    tq[c] = t[0] * M[c] + t[1] * M[4 + c] + t[2] * M[8 + c];
  }
  EXPECT_NEAR(nq[0] * tq[0] + nq[1] * tq[1] + nq[2] * tq[2], 0.0f, 1e-5);
  for (Y3dModel *m : {a, b})
    Release(m);
}

// A whole rebuild of the first half: the result emptied and given A's
// vertex layout and vertices, then B's inside vertices and the points;
// named after the operation and put into A's other models when it is new;
// kept as it was when an input has no winged edges.
TEST(BooleanRebuild, RebuildFillsTheResultFromAsVerticesOn)
{
  Y3dMesh *a = NewMesh(Box({-1, -1, -1}, {1, 1, 1}), "Box");
  Y3dMesh *b = NewMesh(Sphere(0.7f, 11, 6), "Ball");
  YResource *normal = nullptr;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&a->VertexGeometry, nullptr, "Extra",
                                                 YRESTYPE_FLOAT64, 1, &normal), 0);
  const int64_t extraAt = normal->Offset;
  const int32_t size = a->VertexGeometry.VertexSize;
  for (int64_t i = 0; i < a->VertexGeometry.NumOfVertices; i++) {
    const double extra = 0.5 + (double)i;
    memcpy((char *)a->VertexGeometry.Vertices + i * size + extraAt, &extra, sizeof extra);
  }
  Y3dModel *modelA = NewModel({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
  Y3dModel *otherA = NewModel({3, 0, 0}, {0, 0, 0}, {1, 1, 1});
  Y3dModel *modelB = NewModel({0.9f, 0.1f, 0.05f}, {0, 0, 0}, {1, 1, 1});
  Y3dModel_AppendObject(modelA, &a->VertexGeometry.Geometry.Object);
  Y3dModel_AppendObject(otherA, &a->VertexGeometry.Geometry.Object);
  Y3dModel_AppendObject(modelB, &b->VertexGeometry.Geometry.Object);
  Y3dMesh *result = NewMesh(Sphere(0.2f, 5, 3), "");
  BooleanComponent c;
  memset(&c, 0, sizeof c);
  c.Mesh0 = a;
  c.Mesh1 = b;
  c.Mesh0Model = modelA;
  c.Mesh1Model = modelB;
  c.Operation = BOOLEAN_SUBTRACT;

  Y3dObject *object = &result->VertexGeometry.Geometry.Object;
  ASSERT_EQ(BooleanRebuild_Run(result, &c, 1, nullptr), object);
  EXPECT_STREQ(object->Header.Name, "Box_sub_Ball");
  ASSERT_EQ(object->Models_Count, 1);
  EXPECT_EQ(object->Models[0], otherA);
  EXPECT_EQ(result->PolyGroups_Count, 2) << "one per poly group of A and of B";
  EXPECT_GT(result->NumOfEdges, 0);
  EXPECT_EQ(c.BNewVertices_Count, 0);
  EXPECT_EQ(c.BNewVertices, nullptr);
  // A's eight vertices with their extra attribute, then the inside ones of
  // B and the points, with nothing in the extra attribute.
  const Y3dVertexGeometry &r = result->VertexGeometry;
  ASSERT_EQ(r.VertexSize, size);
  EXPECT_EQ(r.NumOfVertexAttributes, a->VertexGeometry.NumOfVertexAttributes);
  ASSERT_GT(r.NumOfVertices, 8 + 4);
  for (int64_t i = 0; i < r.NumOfVertices; i++) {
    double extra;
    memcpy(&extra, (const char *)r.Vertices + i * size + extraAt, sizeof extra);
    EXPECT_EQ(extra, i < 8 ? 0.5 + (double)i : 0.0) << i;
    if (i < 8) {
      EXPECT_EQ(memcmp((const char *)r.Vertices + i * size,
                       (const char *)a->VertexGeometry.Vertices + i * size, 12), 0);
    }
  }
  const int64_t built = r.NumOfVertices;

  // Again with a union, not new: the name stays, every vertex of B enters.
  c.Operation = BOOLEAN_UNION;
  ASSERT_EQ(BooleanRebuild_Run(result, &c, 0, nullptr), object);
  EXPECT_STREQ(object->Header.Name, "Box_sub_Ball");
  EXPECT_EQ(object->Models_Count, 1);
  EXPECT_GT(r.NumOfVertices, built);

  // B without polygons has no winged edges: nothing is rebuilt.
  Y3dMesh *bare = NewMesh(Shape{{{0, 0, 0}, {1, 1, 1}}, {}}, "Bare");
  c.Mesh1 = bare;
  const int64_t kept = r.NumOfVertices;
  EXPECT_EQ(BooleanRebuild_Run(result, &c, 0, nullptr), nullptr);
  EXPECT_EQ(r.NumOfVertices, kept);
  c.Mesh1 = nullptr;
  EXPECT_EQ(BooleanRebuild_Run(result, &c, 0, nullptr), nullptr);

  Y3d_TimerStack.Flags &= (uint8_t)~YTIMERSTACK_ENABLED;
  Y3dObject_RemoveFromModels(object);
  for (void *o : {(void *)result, (void *)bare, (void *)modelA, (void *)otherA, (void *)modelB,
                  (void *)a, (void *)b})
    Release(o);
}

} // namespace boolean_crossings_test
