// Triangulation of polygons with holes: the triangles cover the polygon
// exactly (their areas sum to the shoelace area, none is flipped or listed
// twice), convex polygons, degenerate contours, projections and mirrored copies.
#include "PolyTest.h"

#include <random>
#include <set>

namespace polygon_triangulate_test {

using namespace poly_test;

// Holds a zeroed polygon and frees its contents at the end of the scope, also when an ASSERT
// leaves the test early. It is passed by reference, so the contents are freed once.
struct Polygon {
  Y3dPolygon P = {};
  ~Polygon() { Y3dPolygon_FreeContents(&P); }
};

// The shoelace area of the contours of a polygon (holes run the other way).
double ShoelaceArea(const Y3dPolygon &p, const std::vector<Vertex> &v)
{
  double area = 0;
  int64_t first = 0;
  // The loop runs one step past the last node so that the end of the list closes a contour just as
  // a separator does. For 0 1 2 3 -4 4 5 6 7 the contours close at i = 4 and i = 9.
  for (int64_t i = 0; i <= p.NumOfVertexNodes; i++) {
    if (i < p.NumOfVertexNodes && NodeIndex(p, 4, i) >= 0)
      continue;
    for (int64_t j = first; j < i; j++) {
      // The last corner of a contour pairs with its first, not with the node after it, which may
      // be a separator. A 4 by 4 square with a clockwise 2 by 2 hole gives 16 - 4 = 12.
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
  // The normal is set to +z so that the projection agrees with SignedArea and ShoelaceArea, which
  // read x and y alone.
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
    // Sorting the three positions makes the same triangle started at another corner compare equal.
    // The loop variable is a copy, so the polygon's list keeps its order.
    std::sort(t.begin(), t.end());
    EXPECT_TRUE(seen.insert(t).second);
  }
  // The tolerance grows with the area once it exceeds 1, since larger sums carry larger rounding
  // errors.
  EXPECT_NEAR(sum, ShoelaceArea(p.P, v), 1e-4 * std::max(1.0, fabs(sum)));
}

TEST(Y3dPolygon_TriangulateM, SimplePolygons)
{
  auto square = Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Polygon forced;
  Y3dPolygon_SetVa(&forced.P, 4, 4, 0, 1, 2, 3);
  // A simple contour of n corners splits into n - 2 triangles, so the square gives 2 and the
  // L-shape below gives 4.
  ExpectTiling(forced, square, 2);
  // Convex without force: its fan, reported as a success.
  Polygon convex;
  Y3dPolygon_SetVa(&convex.P, 4, 4, 0, 1, 2, 3);
  ExpectTiling(convex, square, 2, 0);

  auto l = Vertices({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
  // The L turns inwards at (1, 1), so a fan from an arbitrary corner could leave the shape; both
  // modes have to deal with that corner.
  for (int force : {0, 1}) {
    Polygon p;
    Y3dPolygon_SetVa(&p.P, 4, 6, 0, 1, 2, 3, 4, 5);
    ExpectTiling(p, l, 4, force);
  }

  Polygon triangle;
  Y3dPolygon_SetVa(&triangle.P, 4, 3, 0, 1, 2);
  // A polygon that is already a triangle counts as 1 but gets no list, so ExpectTiling, which
  // compares the list's count with the result, does not fit this case.
  EXPECT_EQ(Y3dPolygon_TriangulateM(&triangle.P, 4, square.data(), 4, 16, nullptr, nullptr, 1), 1);
  EXPECT_EQ(triangle.P.ITriangles, nullptr);
  Polygon none;
  Y3dPolygon_SetVa(&none.P, 4, 4, 0, 1, 2, 3);
  // Without vertices there is nothing to project, and the call reports that with its own result
  // code.
  EXPECT_EQ(Y3dPolygon_TriangulateM(&none.P, 4, nullptr, 0, 16, nullptr, nullptr, 1), YRES_NO_DATA);
}

TEST(Y3dPolygon_TriangulateM, Holes)
{
  // The holes, vertices 4 to 7 and 8 to 10, run clockwise against the counter-clockwise square, so
  // their shoelace areas subtract.
  auto v = Vertices({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                     {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0},
                     {3.5f, 3.5f, 0}, {3.5f, 3.8f, 0}, {3.8f, 3.5f, 0}});
  Polygon one;
  Y3dPolygon_SetVa(&one.P, 4, 9, 0, 1, 2, 3, -4, 4, 5, 6, 7);
  // Each hole adds two triangles to those its corners bring: v corners and h holes give v + 2h -
  // 2. Here that is 8 + 2 - 2 = 8, and with the second hole 11 + 4 - 2 = 13.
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
  // 8 triangles of three int64_t positions take 24 * 8 = 192 bytes, far more than the 8 bytes
  // offered.
  EXPECT_GE(size, 24 * 8);
  free(scratch);
}

TEST(Y3dPolygon_TriangulateM, RandomStarShapesAreTiled)
{
  // A fixed seed gives the engine the same sequence on each run, so a failing round can be
  // repeated.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> radius(0.3f, 1.0f);
  for (int round = 0; round < 40; round++) {
    // The corner count goes from 5 to 21 and then starts again, so 40 rounds meet each count at
    // least twice.
    const int n = 5 + round % 17;
    std::vector<Vertex> v;
    for (int i = 0; i < n; i++) {
      // The angles rise steadily around the origin, so whatever the radii the outline cannot cross
      // itself and runs counter-clockwise. That is what makes n - 2 positive triangles the right
      // answer.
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
  // The third list has two separators in a row, which makes an empty contour, and the last names
  // one vertex four times, so its area is zero.
  for (auto indices : std::vector<std::vector<int32_t>>{{0, 1, 2, 3, 4, 5, -1, 6},
                                                      {0, 1, 2, 3, 4, 5, -2, 6, 7},
                                                      {0, 1, 2, 3, -1, -1, 6},
                                                      {0, 0, 0, 0}}) {
    Polygon p;
    SetPolygon(&p.P, 4, indices);
    p.P.Normal[2] = 1;
    int result = Y3dPolygon_TriangulateM(&p.P, 4, v.data(), 8, 16, nullptr, nullptr, 1);
    // This is the full count v + 2h - 2 written with the node counts, used as an upper bound
    // because fewer triangles are accepted here. The first list has 7 vertices among 8 nodes: 7 +
    // 2 * 2 - 4 = 7.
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
  // Returns a vector along the normal of the triangle, with twice the area as its length; swapping
  // two corners turns it round.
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
        // The fan from corner 0 may step outside the L, but the signed vectors cancel there, so
        // the sum holds for both shapes. The square gives (0, -1, 2), whose length 2.236 is twice
        // its tilted area of 1.118.
        for (size_t i = 1; i + 1 < corners.size(); i++) {
          const auto c = cross(corners[0], corners[i], corners[i + 1]);
          for (int k = 0; k < 3; k++)
            twice[k] += c[k];
        }
        Polygon p;
        std::vector<int32_t> indices;
        for (int32_t i = 0; i < (int32_t)corners.size(); i++)
          indices.push_back(i);
        // SetPolygon does not touch the normal, so it is still zero from the initialiser, which is
        // the state under test.
        SetPolygon(&p.P, 4, indices);
        const int n = (int)corners.size();
        EXPECT_EQ(Y3dPolygon_TriangulateM(&p.P, 4, v.data(), n, 16, nullptr, nullptr, force), n - 2)
          << n << " corners, reversed " << reversed << ", force " << force;
        double area = 0;
        for (const auto &t : Triangles(p.P)) {
          // The triangles hold node positions. They can index the corners directly because node i
          // names vertex i here.
          const auto c = cross(corners[(size_t)t[0]], corners[(size_t)t[1]], corners[(size_t)t[2]]);
          // Projects the triangle's vector onto the polygon's unit normal. The sign shows whether
          // both wind the same way, and reversing the corners turns both vectors, so one check
          // serves both directions.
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
  // The separator is node 4, so its pair of coordinates sits at floats 8 and 9; both carry the
  // marker in place of a position.
  EXPECT_EQ(flat[8], -99999);
  EXPECT_EQ(flat[9], -99999);
  free(flat);
  EXPECT_EQ(Y3dPolygon_FlattenScaled(&p.P, 4, nullptr, 16, 2), nullptr);
  float x, y, z;
  Y3d_FlattenPolygonInit(&p.P, 4, v.data(), 16, &x, &y, &z);
  // The origin is the mean over all 7 vertices, hole corners included: 0 + 2 + 2 + 0 + 0.8 + 0.8 +
  // 1.3 = 6.9.
  EXPECT_NEAR(x, 6.9 / 7, 1e-6);
  // The trial run returns the count, 7 + 2 - 2 = 7, and leaves no list on the polygon.
  EXPECT_EQ(Y3dPolygon_TestTriangulate(&p.P, 4, v.data(), 16, 1), 7);
  EXPECT_EQ(p.P.ITriangles, nullptr);

  ASSERT_EQ(Y3dPolygon_TriangulateM(&p.P, 4, v.data(), 7, 16, nullptr, nullptr, 1), 7);
  // An identity map and a scale of one keep the vertex numbers and positions, so the reversal is
  // the change to be seen.
  std::vector<int64_t> identity = {0, 1, 2, 3, 4, 5, 6};
  const float one[3] = {1, 1, 1};
  Polygon mirror;
  Y3dPolygon_RemapAndCreateInverse(&p.P, &mirror.P, 4, -1, identity.data(), one);
  EXPECT_EQ(NodeIndices(mirror.P, 4), (std::vector<int32_t>{3, 2, 1, 0, -3, 6, 5, 4}));
  ASSERT_EQ(mirror.P.ITriangles_Count, 7);
  // The copy's nodes run backwards over the same vertices, so its remapped triangles must have
  // negative areas in xy.
  for (auto &t : Triangles(mirror.P))
    EXPECT_LT(SignedArea(mirror.P, 4, v.data(), t), 0);
}

} // namespace polygon_triangulate_test

namespace polygon_triangulate_test {

// Polygons of every shape the triangulator meets, with the triangles it
// gives each (a count and a hash of the list, node positions in order):
// stars, combs, holes, and corners repeated once, in runs and as the whole
// polygon. The triangles of these stay what they are when the triangulator
// is made faster.
struct Shape {
  const char *Name;
  std::vector<Vertex> V;
  std::vector<int32_t> Nodes;
};

// The order of the shapes matters: the table in TrianglesStayAsTheyWere is matched to it by
// position, so a new shape needs its row at the same place.
std::vector<Shape> Shapes()
{
  std::vector<Shape> shapes;
  // Even points lie on the outer radius and odd ones on the inner. With n = 17 the points 16 and 0
  // are both outer and stand side by side. Holes ask for clockwise order.
  auto ring = [](int n, float inner, float outer, float cx, float cy, bool clockwise) {
    std::vector<std::array<float, 3>> points;
    for (int i = 0; i < n; i++) {
      const float a = 6.2831853f * (clockwise ? n - i : i) / n, r = i % 2 ? inner : outer;
      points.push_back({cx + r * cosf(a), cy + r * sinf(a), 0});
    }
    return points;
  };
  auto add = [&](const char *name, const std::vector<std::array<float, 3>> &points,
                 std::vector<int32_t> nodes) {
    Shape s{name, {}, std::move(nodes)};
    for (const auto &p : points)
      s.V.push_back({{p[0], p[1], p[2]}, 8, 0});
    // An empty node list stands for one contour that names each point once, in order.
    if (s.Nodes.empty())
      for (int32_t i = 0; i < (int32_t)points.size(); i++)
        s.Nodes.push_back(i);
    shapes.push_back(std::move(s));
  };
  for (int n : {8, 17, 40, 120})
    add("star", ring(n, 0.45f, 1, 0, 0, false), {});
  std::vector<std::array<float, 3>> comb;
  for (int i = 0; i < 30; i++)
    comb.insert(comb.end(), {{(float)i, 0, 0}, {i + 0.5f, 3, 0}});
  comb.insert(comb.end(), {{30, 0, 0}, {30, -1, 0}, {0, -1, 0}});
  // The teeth run left to right and the base comes back below them, which is clockwise; reversing
  // makes it counter-clockwise. The 63 corners give 61 triangles.
  std::reverse(comb.begin(), comb.end());
  add("comb", comb, {});
  add("L", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {});
  {
    auto points = ring(24, 0.8f, 1, 0, 0, false);
    std::vector<int32_t> nodes;
    for (int32_t i = 0; i < 24; i++)
      nodes.push_back(i);
    for (int h = 0; h < 2; h++) {
      const auto hole = ring(6, 0.1f, 0.15f, h ? 0.4f : -0.4f, 0, true);
      nodes.push_back(-1 - h);
      for (const auto &p : hole) {
        // The index is taken before the point is added, so it names the point that the next line
        // appends.
        nodes.push_back((int32_t)points.size());
        points.push_back(p);
      }
    }
    add("two holes", points, nodes);
  }
  // Repeated corners: a triangle whose last corner repeats, a star with a
  // run of one corner, a star with every corner doubled, a polygon of one
  // point, a hole whose corners repeat, and a corner that every other node
  // names.
  {
    std::vector<int32_t> nodes = {0, 1, 2};
    // 297 further nodes name vertex 2, so the contour has 300 nodes but just three different
    // corners.
    nodes.resize(300, 2);
    add("a triangle's corner repeated", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, nodes);
  }
  {
    std::vector<int32_t> nodes;
    for (int32_t i = 0; i < 20; i++)
      for (int k = 0; k < (i == 7 ? 60 : 1); k++)
        nodes.push_back(i);
    add("a star with a run", ring(20, 0.5f, 1, 0, 0, false), nodes);
  }
  {
    std::vector<int32_t> nodes;
    for (int32_t i = 0; i < 16; i++)
      nodes.insert(nodes.end(), {i, i});
    add("a star doubled", ring(16, 0.5f, 1, 0, 0, false), nodes);
  }
  add("one point", {{1, 2, 0}}, std::vector<int32_t>(200, 0));
  {
    auto points = ring(12, 0.9f, 1, 0, 0, false);
    std::vector<int32_t> nodes;
    for (int32_t i = 0; i < 12; i++)
      nodes.push_back(i);
    nodes.push_back(-1);
    const auto hole = ring(4, 0.2f, 0.2f, 0, 0, true);
    for (const auto &p : hole) {
      nodes.insert(nodes.end(), 3, (int32_t)points.size());
      points.push_back(p);
    }
    add("a hole's corners repeated", points, nodes);
  }
  {
    auto points = ring(30, 1, 1, 0, 0, false);
    points.push_back({0, 0, 0});
    std::vector<int32_t> nodes;
    for (int32_t i = 0; i < 30; i++)
      nodes.insert(nodes.end(), {30, i});
    add("a centre between corners", points, nodes);
  }
  return shapes;
}

TEST(Y3dPolygon_TriangulateM, TrianglesStayAsTheyWere)
{
  struct Expected {
    int Result;
    uint64_t Hash;
  };
  // Without and with force, shape by shape.
  const std::vector<std::array<Expected, 2>> expected = {
      {{{6, 0xefd865fe24a54e45ull}, {6, 0xefd865fe24a54e45ull}}},
      {{{15, 0xd1c2dac07c60350eull}, {15, 0xd1c2dac07c60350eull}}},
      {{{38, 0xffa68a315ff13063ull}, {38, 0xffa68a315ff13063ull}}},
      {{{118, 0x93da06b1d39f330dull}, {118, 0x93da06b1d39f330dull}}},
      {{{61, 0x837a857fe4e2eed1ull}, {61, 0x837a857fe4e2eed1ull}}},
      {{{4, 0x2c0b8596c1e137dfull}, {4, 0x2c0b8596c1e137dfull}}},
      {{{38, 0x9dd2f399999bb2a3ull}, {38, 0x9dd2f399999bb2a3ull}}},
      {{{298, 0x05ed479e636ca22full}, {0, 0xcbf29ce484222325ull}}},
      {{{22, 0x99cadb7df7b28b82ull}, {22, 0x99cadb7df7b28b82ull}}},
      {{{30, 0xc3e7244c616dcfa3ull}, {0, 0xcbf29ce484222325ull}}},
      {{{198, 0x7e20ad36948216fbull}, {0, 0xcbf29ce484222325ull}}},
      {{{19, 0xe623ef37831f9a0dull}, {19, 0xe623ef37831f9a0dull}}},
      {{{30, 0xb38ceaef52c98e9bull}, {30, 0xb38ceaef52c98e9bull}}},
  };
  const std::vector<Shape> shapes = Shapes();
  for (size_t s = 0; s < shapes.size(); s++)
    for (int force : {0, 1}) {
      const Shape &shape = shapes[s];
      Polygon p;
      SetPolygon(&p.P, 4, shape.Nodes);
      p.P.Normal[2] = 1;
      const int result = Y3dPolygon_TriangulateM(&p.P, 4, shape.V.data(), (int64_t)shape.V.size(),
                                                 16, nullptr, nullptr, force);
      // An FNV-1a style hash that takes a whole position at each step. It depends on order, so the
      // same triangles listed in another order, or started at another corner, also fail.
      uint64_t hash = 14695981039346656037ull;
      for (int64_t i = 0; i < 3 * p.P.ITriangles_Count; i++)
        hash = (hash ^ (uint64_t)p.P.ITriangles[i]) * 1099511628211ull;
      // The table is indexed by shape, so this stops the test before a shape without a row reads
      // past the end.
      ASSERT_LT(s, expected.size());
      EXPECT_EQ(result, expected[s][(size_t)force].Result) << shape.Name << ", force " << force;
      EXPECT_EQ(hash, expected[s][(size_t)force].Hash) << shape.Name << ", force " << force;
    }
}

} // namespace polygon_triangulate_test
