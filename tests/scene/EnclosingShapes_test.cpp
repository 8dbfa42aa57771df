// Enclosing shapes: hulls, circles and spheres, checked against fixtures
// computed once with scipy.spatial.ConvexHull (scipy 1.10) and CGAL 5.5
// (Min_circle_2 and Min_sphere_d over exact kernels) on the same points.
#include "y3d/EnclosingShapes.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <vector>

namespace enclosing_shapes_test {

// Twelve 2D and ten 3D points drawn uniformly from [-5, 5] (numpy seed 31,
// rounded to two decimals).
const float kPoints2[] = {4.03f,  -4.32f, 1.73f,  -0.27f, 1.77f, -4.6f, -4.49f, -3.23f,
                          4.79f,  -1.98f, 0.9f,   4.84f,  2.05f, -2.9f, -0.76f, -3.96f,
                          -2.15f, -1.98f, -4.81f, 3.42f,  3.97f, 0.18f, 1.35f,  0.95f};
const float kPoints3[] = {1.61f,  4.94f,  0.78f,  -3.58f, 1.93f,  1.9f,  3.54f,  1.8f,
                          -1.77f, -4.59f, -0.52f, 1.28f,  2.34f,  1.71f, 0.98f,  1.05f,
                          -2.67f, -1.07f, -0.82f, -4.58f, 4.52f,  -4.16f, 4.7f, 2.93f,
                          -2.78f, -1.37f, -2.52f, 1.19f,  -4.69f, -0.75f};

// The hull's corner indices, as pointers into the points.
std::vector<int64_t> Hull(const float *points, int64_t count, bool *closed)
{
  int64_t h = -1;
  const float **hull = Y3d_ConvexHull2D(points, count, &h);
  std::vector<int64_t> out;
  if (!hull)
    return out;
  for (int64_t i = 0; i < h; i++)
    out.push_back((hull[i] - points) / 2);
  *closed = hull[h] == hull[0];
  free(hull);
  return out;
}

TEST(Y3dConvexHull2D, CornersCounterClockwiseWithTheFirstRepeated)
{
  bool closed = false;
  // scipy gives the counter-clockwise corners 5 9 3 2 0 4 10; the hull starts
  // at the leftmost point, 9.
  EXPECT_EQ(Hull(kPoints2, 12, &closed), (std::vector<int64_t>{9, 3, 2, 0, 4, 10, 5}));
  EXPECT_TRUE(closed);

  const struct {
    std::vector<float> points;
    std::vector<int64_t> hull;
  } cases[] = {
    {{0, 0, 2, 0, 2, 2, 0, 2, 1, 1}, {3, 0, 1, 2}},  // square with its centre
    {{0, 0, 1, 1, 2, 2}, {0, 2}},                   // collinear
    {{3, 4}, {0, 0}},                               // one point, twice
    {{1, 0, 0, 0}, {1, 0}},                         // two points
  };
  for (const auto &c : cases) {
    closed = false;
    EXPECT_EQ(Hull(c.points.data(), (int64_t)c.points.size() / 2, &closed), c.hull);
    EXPECT_TRUE(closed);
  }
  int64_t h = 7;
  EXPECT_EQ(Y3d_ConvexHull2D(kPoints2, 0, &h), nullptr);
}

TEST(Y3dMinimalEnclosingCircle, MatchesCGAL)
{
  const struct {
    std::vector<float> points;
    float x, y, radius;
  } cases[] = {
    {std::vector<float>(kPoints2, kPoints2 + 24), -0.39f, -0.45f, 5.8748021f},  // CGAL
    {{0, 0, 4, 0, 1, 1}, 2, 0, 2},                                     // obtuse: longest side
    {{0, 0, 2, 0, 1, sqrtf(3)}, 1, sqrtf(3) / 3, 2 / sqrtf(3)},        // equilateral
    {{0, 0, 1, 1, 3, 3}, 1.5f, 1.5f, 1.5f * sqrtf(2)},                 // collinear
    {{1, 2, 5, 2}, 3, 2, 2},                                           // two points
    {{1, 2}, 1, 2, 0},                                                 // one point
  };
  for (const auto &c : cases) {
    float centre[2] = {NAN, NAN};
    const float r = Y3d_MinimalEnclosingCircle(c.points.data(), (int64_t)c.points.size() / 2, centre);
    EXPECT_NEAR(r, c.radius, 1e-5f);
    EXPECT_NEAR(centre[0], c.x, 1e-5f);
    EXPECT_NEAR(centre[1], c.y, 1e-5f);
  }
  float centre[2] = {7, 7};
  EXPECT_EQ(Y3d_MinimalEnclosingCircle(kPoints2, 0, centre), 0);
  EXPECT_EQ(centre[0], 7);
}

TEST(Y3dMinimalEnclosingSphere, MatchesCGALWithItsSlack)
{
  const struct {
    std::vector<float> points;
    float x, y, z, radius;
  } cases[] = {
    {std::vector<float>(kPoints3, kPoints3 + 30), -1.0074893f, 0.1831592f, 1.3296108f,
     5.7359760f + 1e-4f},                                 // CGAL
    {{1, 2, 3}, 1, 2, 3, 1e-4f},                           // one point
    {{0, 0, 0, 2, 0, 0}, 1, 0, 0, 1 + 1e-4f},              // two points
    {{1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1}, 0, 0, 0, 1 + 1e-4f},
  };
  for (const auto &c : cases) {
    float centre[3];
    const float r = Y3d_MinimalEnclosingSphere(c.points.data(), (int64_t)c.points.size() / 3, centre);
    EXPECT_NEAR(r, c.radius, 2e-5f);
    EXPECT_NEAR(centre[0], c.x, 2e-5f);
    EXPECT_NEAR(centre[1], c.y, 2e-5f);
    EXPECT_NEAR(centre[2], c.z, 2e-5f);
  }
  float centre[3] = {5, 5, 5};
  EXPECT_EQ(Y3d_MinimalEnclosingSphere(kPoints3, 0, centre), -1);
  EXPECT_EQ(centre[0], 0);
}

TEST(Y3dFibonacciSphere, PointsOnTheSphereFromNorthToSouth)
{
  float one[3];
  Y3d_FibonacciSphere(1, one, 2);
  EXPECT_NEAR(one[2], 0, 1e-6f);
  EXPECT_NEAR(one[0], 2 * cos(0.5 * 10.166407485861685), 1e-6f);
  EXPECT_NEAR(one[1], 2 * sin(0.5 * 10.166407485861685), 1e-6f);
  std::vector<float> p(3 * 100);
  Y3d_FibonacciSphere(100, p.data(), 3);
  for (int i = 0; i < 100; i++)
    EXPECT_NEAR(hypotf(hypotf(p[3 * i], p[3 * i + 1]), p[3 * i + 2]), 3, 1e-5f);
  EXPECT_GT(p[2], 2.9f);
  EXPECT_LT(p[3 * 99 + 2], -2.9f);
}

} // namespace enclosing_shapes_test
