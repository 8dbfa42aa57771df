// Triangulation of polygons with holes: the triangles cover the polygon
// exactly (their areas sum to the shoelace area, none is flipped or listed
// twice), convex polygons, degenerate contours, projections and mirrored copies.
#include "PolyTest.h"

#include <random>
#include <set>

namespace polygon_triangulate_test {

using namespace poly_test;

struct Polygon {
  Y3dPolygon P = {};
  ~Polygon() { Y3dPolygon_FreeContents(&P); }
};

// The shoelace area of the contours of a polygon (holes run the other way).
double ShoelaceArea(const Y3dPolygon &p, const std::vector<Vertex> &v)
{
  double area = 0;
  int64_t first = 0;
  for (int64_t i = 0; i <= p.NumOfVertexNodes; i++) {
    if (i < p.NumOfVertexNodes && NodeIndex(p, 4, i) >= 0)
      continue;
    for (int64_t j = first; j < i; j++) {
      const float *a = v[NodeIndex(p, 4, j)].P, *b = v[NodeIndex(p, 4, j + 1 < i ? j + 1 : first)].P;
      area += 0.5 * ((double)a[0] * b[1] - (double)b[0] * a[1]);
    }
    first = i + 1;
  }
  return area;
}

// Triangulates the polygon in the xy plane and checks that its triangles tile it.
void ExpectTiling(Polygon &p, const std::vector<Vertex> &v, int64_t expected, int force = 1)
{
  p.P.Normal[0] = p.P.Normal[1] = 0;
  p.P.Normal[2] = 1;
  int result = Y3dPolygon_TriangulateM(&p.P, 4, v.data(), (int64_t)v.size(), 16, nullptr, nullptr, force);
  ASSERT_EQ(result, expected);
  ASSERT_EQ(p.P.ITriangles_Count, expected);
  double sum = 0;
  std::set<std::array<int64_t, 3>> seen;
  for (auto t : Triangles(p.P)) {
    double a = SignedArea(p.P, 4, v.data(), t);
    EXPECT_GT(a, 0) << t[0] << " " << t[1] << " " << t[2];
    sum += a;
    for (int64_t k : t)
      EXPECT_GE(NodeIndex(p.P, 4, k), 0); // never a separator
    std::sort(t.begin(), t.end());
    EXPECT_TRUE(seen.insert(t).second);
  }
  EXPECT_NEAR(sum, ShoelaceArea(p.P, v), 1e-4 * std::max(1.0, fabs(sum)));
}

TEST(Y3dPolygon_TriangulateM, SimplePolygons)
{
  auto square = Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Polygon forced;
  Y3dPolygon_SetVa(&forced.P, 4, 4, 0, 1, 2, 3);
  ExpectTiling(forced, square, 2);
  // Convex without force: its fan, reported as a success.
  Polygon convex;
  Y3dPolygon_SetVa(&convex.P, 4, 4, 0, 1, 2, 3);
  ExpectTiling(convex, square, 2, 0);

  auto l = Vertices({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
  for (int force : {0, 1}) {
    Polygon p;
    Y3dPolygon_SetVa(&p.P, 4, 6, 0, 1, 2, 3, 4, 5);
    ExpectTiling(p, l, 4, force);
  }

  Polygon triangle;
  Y3dPolygon_SetVa(&triangle.P, 4, 3, 0, 1, 2);
  EXPECT_EQ(Y3dPolygon_TriangulateM(&triangle.P, 4, square.data(), 4, 16, nullptr, nullptr, 1), 1);
  EXPECT_EQ(triangle.P.ITriangles, nullptr);
  Polygon none;
  Y3dPolygon_SetVa(&none.P, 4, 4, 0, 1, 2, 3);
  EXPECT_EQ(Y3dPolygon_TriangulateM(&none.P, 4, nullptr, 0, 16, nullptr, nullptr, 1), YRES_NO_DATA);
}

TEST(Y3dPolygon_TriangulateM, Holes)
{
  auto v = Vertices({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                     {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0},
                     {3.5f, 3.5f, 0}, {3.5f, 3.8f, 0}, {3.8f, 3.5f, 0}});
  Polygon one;
  Y3dPolygon_SetVa(&one.P, 4, 9, 0, 1, 2, 3, -4, 4, 5, 6, 7);
  ExpectTiling(one, v, 8);
  Polygon two;
  Y3dPolygon_SetVa(&two.P, 4, 13, 0, 1, 2, 3, -4, 4, 5, 6, 7, -3, 8, 9, 10);
  ExpectTiling(two, v, 13);

  // A caller's scratch buffer is grown and handed back.
  void *scratch = malloc(8);
  int64_t size = 8;
  Polygon again;
  Y3dPolygon_SetVa(&again.P, 4, 9, 0, 1, 2, 3, -4, 4, 5, 6, 7);
  again.P.Normal[2] = 1;
  EXPECT_EQ(Y3dPolygon_TriangulateM(&again.P, 4, v.data(), 11, 16, &scratch, &size, 1), 8);
  EXPECT_GE(size, 24 * 8);
  free(scratch);
}

TEST(Y3dPolygon_TriangulateM, RandomStarShapesAreTiled)
{
  std::mt19937 random(11);
  std::uniform_real_distribution<float> radius(0.3f, 1.0f);
  for (int round = 0; round < 40; round++) {
    const int n = 5 + round % 17;
    std::vector<Vertex> v;
    for (int i = 0; i < n; i++) {
      float a = 6.2831853f * i / n, r = radius(random);
      v.push_back({{r * cosf(a), r * sinf(a), 0}, 8, 0});
    }
    Polygon p;
    std::vector<int32_t> indices;
    for (int i = 0; i < n; i++)
      indices.push_back(i);
    SetPolygon(&p.P, 4, indices);
    ExpectTiling(p, v, n - 2);
  }
}

TEST(Y3dPolygon_TriangulateM, DegenerateContoursEndWithAResult)
{
  // Holes of one and two points and nearly collinear corners: whatever the
  // triangulator finds, it stays within its arrays (checked by the sanitizers).
  auto v = Vertices({{0, 0, 0}, {1, 0, 0}, {2, 0.00001f, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0},
                     {1, 1, 0}, {2, 2, 0}});
  for (auto indices : std::vector<std::vector<int32_t>>{{0, 1, 2, 3, 4, 5, -1, 6},
                                                      {0, 1, 2, 3, 4, 5, -2, 6, 7},
                                                      {0, 1, 2, 3, -1, -1, 6},
                                                      {0, 0, 0, 0}}) {
    Polygon p;
    SetPolygon(&p.P, 4, indices);
    p.P.Normal[2] = 1;
    int result = Y3dPolygon_TriangulateM(&p.P, 4, v.data(), 8, 16, nullptr, nullptr, 1);
    EXPECT_LE(result, p.P.NumOfVertices + 2 * (p.P.NumOfVertexNodes - p.P.NumOfVertices + 1) - 4);
    for (auto &t : Triangles(p.P))
      for (int64_t k : t)
        EXPECT_GE(NodeIndex(p.P, 4, k), 0);
  }
}

// A polygon whose normal is not set yet is laid flat along the normal of
// its corners: a tilted quad and L-shaped hexagon, either way around, are
// tiled by triangles that wind as they do.
TEST(Y3dPolygon_TriangulateM, APolygonWithoutItsNormalIsTiled)
{
  using P3 = std::array<float, 3>;
  auto cross = [](P3 a, P3 b, P3 c) {
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return std::array<double, 3>{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                 u[0] * w[1] - u[1] * w[0]};
  };
  const std::vector<std::vector<std::array<float, 2>>> shapes = {
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}};
  for (const auto &shape : shapes)
    for (bool reversed : {false, true})
      for (int force : {0, 1}) {
        // On the plane z = y / 2; the twice-area vector of the corners.
        std::vector<P3> corners;
        for (const auto &xy : shape)
          corners.push_back({xy[0], xy[1], xy[1] / 2});
        if (reversed)
          std::reverse(corners.begin(), corners.end());
        std::vector<Vertex> v;
        for (const P3 &c : corners)
          v.push_back({{c[0], c[1], c[2]}, 8, 0});
        std::array<double, 3> twice = {0, 0, 0};
        for (size_t i = 1; i + 1 < corners.size(); i++) {
          const auto c = cross(corners[0], corners[i], corners[i + 1]);
          for (int k = 0; k < 3; k++)
            twice[k] += c[k];
        }
        Polygon p;
        std::vector<int32_t> indices;
        for (int32_t i = 0; i < (int32_t)corners.size(); i++)
          indices.push_back(i);
        SetPolygon(&p.P, 4, indices);
        const int n = (int)corners.size();
        EXPECT_EQ(Y3dPolygon_TriangulateM(&p.P, 4, v.data(), n, 16, nullptr, nullptr, force), n - 2)
          << n << " corners, reversed " << reversed << ", force " << force;
        double area = 0;
        for (const auto &t : Triangles(p.P)) {
          const auto c = cross(corners[(size_t)t[0]], corners[(size_t)t[1]], corners[(size_t)t[2]]);
          const double along = (c[0] * twice[0] + c[1] * twice[1] + c[2] * twice[2]) /
                               sqrt(twice[0] * twice[0] + twice[1] * twice[1] + twice[2] * twice[2]);
          EXPECT_GT(along, 0) << "winds as the polygon";
          area += along;
        }
        EXPECT_NEAR(area, sqrt(twice[0] * twice[0] + twice[1] * twice[1] + twice[2] * twice[2]),
                    1e-4)
          << n << " corners, reversed " << reversed << ", force " << force;
      }
}

TEST(Y3dPolygon, FlattenAndMirroredCopy)
{
  auto v = Vertices({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0.8f, 1, 0}, {0.8f, 1.5f, 0}, {1.3f, 1, 0}});
  Polygon p;
  Y3dPolygon_SetVa(&p.P, 4, 8, 0, 1, 2, 3, -3, 4, 5, 6);
  p.P.Normal[2] = 1;
  float *flat = Y3dPolygon_FlattenScaled(&p.P, 4, v.data(), 16, 2);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat[8], -99999);
  EXPECT_EQ(flat[9], -99999);
  free(flat);
  EXPECT_EQ(Y3dPolygon_FlattenScaled(&p.P, 4, nullptr, 16, 2), nullptr);
  float x, y, z;
  Y3d_FlattenPolygonInit(&p.P, 4, v.data(), 16, &x, &y, &z);
  EXPECT_NEAR(x, 6.9 / 7, 1e-6);
  EXPECT_EQ(Y3dPolygon_TestTriangulate(&p.P, 4, v.data(), 16, 1), 7);
  EXPECT_EQ(p.P.ITriangles, nullptr);

  ASSERT_EQ(Y3dPolygon_TriangulateM(&p.P, 4, v.data(), 7, 16, nullptr, nullptr, 1), 7);
  std::vector<int64_t> identity = {0, 1, 2, 3, 4, 5, 6};
  const float one[3] = {1, 1, 1};
  Polygon mirror;
  Y3dPolygon_RemapAndCreateInverse(&p.P, &mirror.P, 4, -1, identity.data(), one);
  EXPECT_EQ(NodeIndices(mirror.P, 4), (std::vector<int32_t>{3, 2, 1, 0, -3, 6, 5, 4}));
  ASSERT_EQ(mirror.P.ITriangles_Count, 7);
  for (auto &t : Triangles(mirror.P))
    EXPECT_LT(SignedArea(mirror.P, 4, v.data(), t), 0);
}

} // namespace polygon_triangulate_test
