// Ray tests: triangles front and back, the arc-ball spheres, the closest
// point of a segment and boxes.
#include "MathTest.h"

namespace ray_test {

using math_test::RayFrom;

TEST(Y3dRay, TrianglesTellFrontFromBack)
{
  const float p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0};
  const struct {
    Y3dRay ray;
    int result;
  } cases[] = {
      {RayFrom({0.25f, 0.25f, 1}, {0, 0, -1}), 1},
      {RayFrom({0.25f, 0.25f, -1}, {0, 0, 1}), 2},
      {RayFrom({0.25f, 0.25f, 0}, {0, 0, -1}), 0},   // starts on the plane
      {RayFrom({0.25f, 0.25f, 1}, {0, 0, 1}), 0},    // points away
      {RayFrom({1, 0, 1}, {0, 0, -1}), 1},           // through a vertex (u = 1, v = 0)
      {RayFrom({0.5f, 0.5f, 1}, {0, 0, -1}), 1},     // on the edge u + v = 1
      {RayFrom({0.6f, 0.6f, 1}, {0, 0, -1}), 0},
      {RayFrom({-0.1f, 0.2f, 1}, {0, 0, -1}), 0},
      {RayFrom({0.2f, 0.2f, 1}, {1, 0, 0}), 0},      // parallel to the plane
      {RayFrom({0.25f, 0.25f, 0.000005f}, {0, 0, -1}), 0}, // within 0.00001 of the origin
      {RayFrom({0, 0, 4}, {0.05f, 0.05f, -2}), 1},   // a longer direction
  };
  for (const auto &c : cases)
    EXPECT_EQ(Y3dRay_IntersectTriangle3FrontBack(&c.ray, p0, p1, p2), c.result)
        << c.ray.Origin[0] << " " << c.ray.Origin[1] << " " << c.ray.Origin[2];
}

TEST(Y3dRay, Spheres)
{
  float hit[3] = {7, 7, 7}, normal[3] = {7, 7, 7};
  ASSERT_EQ(Y3dRay_IntersectSphere(hit, normal, 0, 0, 1, 5, 1), 1);
  EXPECT_EQ(hit[2], 4);
  EXPECT_EQ(normal[2], -1);
  EXPECT_EQ(hit[0], 0);
  EXPECT_EQ(normal[1], 0);
  float untouched[3] = {7, 7, 7}, alsoUntouched[3] = {7, 7, 7};
  EXPECT_EQ(Y3dRay_IntersectSphere(untouched, alsoUntouched, 1, 0, 0, 5, 1), 0);
  EXPECT_EQ(untouched[0], 7);
  EXPECT_EQ(alsoUntouched[2], 7);

  Y3dRay ray = RayFrom({0, 0, 5}, {0, 0, -1});
  EXPECT_EQ(Y3dRay_IntersectSphereNear(&ray, 25, 1), 4);
  // A miss gives the closest approach.
  Y3dRay miss = RayFrom({3, 0, 5}, {0, 0, -1});
  EXPECT_EQ(Y3dRay_IntersectSphereNear(&miss, 34, 1), 5);
  // From inside, the intersection behind the origin.
  Y3dRay inside = RayFrom({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(Y3dRay_IntersectSphereNear(&inside, 0, 4), -2);
}

TEST(Y3dRay, ClosestPointOnASegment)
{
  Y3dRay ray = RayFrom({0, 0, 5}, {0, 0, -1});
  float p[3] = {7, 7, 7}, s = 7;
  EXPECT_EQ(Y3dRay_ClosestPointOnSegment(&ray, p, &s, -1, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(s, 0.5f);

  // Skew: the segment passes 2 below the ray's line at x = 0.5.
  Y3dRay skew = RayFrom({0.5f, -5, 2}, {0, 2, 0});
  EXPECT_FLOAT_EQ(Y3dRay_ClosestPointOnSegment(&skew, p, nullptr, 0, 0, 0, 2, 0, 0), 4);
  EXPECT_FLOAT_EQ(p[0], 0.5f);

  const struct {
    float s0[3], s1[3];
  } misses[] = {
      {{0, 0, 1}, {0, 0, -1}},    // along the ray
      {{3, 0, 0}, {5, 0, 0}},     // the closest point of its line is outside
      {{-1, 0, 9}, {1, 0, 9}},    // behind the origin
      {{1, 1, 1}, {1, 1, 1}},     // no length
  };
  for (const auto &m : misses) {
    float q[3] = {7, 7, 7}, t = 7;
    EXPECT_EQ(Y3dRay_ClosestPointOnSegment(&ray, q, &t, m.s0[0], m.s0[1], m.s0[2], m.s1[0], m.s1[1],
                                           m.s1[2]),
              -1);
    EXPECT_EQ(q[0], 7);
    EXPECT_EQ(t, 7);
  }
}

TEST(Y3dRay, Boxes)
{
  const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
  const struct {
    float o[3], d[3];
    int hit;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 1},         // inside, whatever the direction
      {{0.5f, -1, 1}, {1, 0, 0}, 1},     // on the surface
      {{-5, 0, 0}, {1, 0, 0}, 1},
      {{-5, 0, 0}, {-1, 0, 0}, 0},       // pointing away
      {{-5, 3, 0}, {1, 0, 0}, 0},        // passing beside
      {{-5, -5, 0}, {1, 1, 0}, 1},       // through the edge: equal T, x chosen
      {{-5, -5, 0}, {1, 1.01f, 0}, 1},
      {{-5, -5, 0}, {1, 1.7f, 0}, 0},
      {{-3, 0, 5}, {0.5f, 0, -1}, 1},
      {{0, 5, 0}, {0, 0, 1}, 0},         // outside on y with no y motion
  };
  for (const auto &c : cases)
    EXPECT_EQ(Y3dRay_HitBoundingBox(c.o, c.d, lo, hi), c.hit)
        << c.o[0] << " " << c.o[1] << " " << c.o[2] << " along " << c.d[0] << " " << c.d[1];
}

} // namespace ray_test
