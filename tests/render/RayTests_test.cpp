// Ray preparation, the Plücker ray-box test against a slab test, and the
// acceptance rules of the triangle tests.
#include "render/AccelScene.h"
#include "render/accel/RayTests.h"

#include <gtest/gtest.h>

namespace ray_tests_test {

using namespace accel_scene;

TEST(RayPrepare, OctantCodesTimesTwoZeroCountsPositive)
{
  // The code sits in bits 1 to 5 of Flags: the largest, 25, shifts to 0x32. The starting value
  // 0xc1 sets bits 0, 6 and 7, which must survive. For (1, 1, -1), 18 << 1 is 0x24 and Flags ends
  // as 0xe5. The last row shows that a negative zero counts as positive too.
  const struct {
    float D[3];
    uint8_t Code;
  } cases[] = {
    {{-1, -1, -1}, 0},  {{-1, -1, 1}, 1},  {{-1, 1, -1}, 3}, {{-1, 1, 1}, 8},
    {{1, -1, -1}, 9},   {{1, -1, 1}, 14},  {{1, 1, -1}, 18}, {{1, 1, 1}, 25},
    {{0, 0, 0}, 25},    {{-0.0f, 0, -1}, 18},
  };
  for (const auto &c : cases) {
    const float o[3] = {1, 2, 3};
    Y3dRay ray = Ray(o, c.D);
    ray.Flags = 0xc1;
    accel::PrepareRay(&ray);
    EXPECT_EQ(ray.Flags, 0xc1 | (c.Code << 1)) << c.D[0] << " " << c.D[1] << " " << c.D[2];
    // Each value is the 2D cross product of origin and direction in one coordinate plane: xy, xz,
    // then yz. Direction (-1, -1, 1) from (1, 2, 3) gives 1, 4 and 5.
    EXPECT_FLOAT_EQ(ray.R0, o[0] * c.D[1] - o[1] * c.D[0]);
    EXPECT_FLOAT_EQ(ray.R1, o[0] * c.D[2] - o[2] * c.D[0]);
    EXPECT_FLOAT_EQ(ray.R3, o[1] * c.D[2] - o[2] * c.D[1]);
  }
}

// The half-line against the box by slabs, in double precision.
bool Slab(const Y3dRay &r, const float *lo, const float *hi)
{
  // Starting at 0 rather than minus infinity keeps boxes wholly behind the origin from counting as
  // hit.
  double t0 = 0, t1 = 1e300;
  for (int a = 0; a < 3; a++) {
    // A zero component would divide by zero below, so a ray parallel to the slab is decided by its
    // origin alone, bounds included.
    if (r.Direction[a] == 0) {
      if (r.Origin[a] < lo[a] || r.Origin[a] > hi[a])
        return false;
      continue;
    }
    double n = (lo[a] - (double)r.Origin[a]) / r.Direction[a];
    double f = (hi[a] - (double)r.Origin[a]) / r.Direction[a];
    if (n > f)
      std::swap(n, f);
    t0 = std::max(t0, n);
    t1 = std::min(t1, f);
  }
  // Equality counts, so a ray that meets the box in a single point overlaps it.
  return t0 <= t1;
}

TEST(AABBPluecker, AgreesWithSlabsInEveryOctant)
{
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-2, 2);
  int hits = 0, disagreements = 0;
  for (int i = 0; i < 20000; i++) {
    float lo[3], hi[3], o[3], d[3];
    for (int a = 0; a < 3; a++) {
      const float p = u(rng), q = u(rng);
      lo[a] = std::min(p, q);
      hi[a] = std::max(p, q);
      o[a] = u(rng);
      d[a] = u(rng);
    }
    // Random components are hardly ever exactly 0, so every seventh ray gets one; since 7 and 3
    // share no factor, the zeroed axis cycles through x, y and z.
    if (i % 7 == 0)
      d[i % 3] = 0;
    const Y3dRay ray = Ray(o, d);
    const bool expected = Slab(ray, lo, hi);
    hits += expected;
    disagreements += AABB_Pluecker(&ray, lo, hi) != expected;
  }
  // Without enough real hits, a test that always answered no could still agree often.
  EXPECT_GT(hits, 1500);
  // Only rays that graze an edge within rounding may be decided otherwise.
  EXPECT_LE(disagreements, 2);
}

TEST(AABBPluecker, TouchingAnEdgeOverlaps)
{
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  const float o[3] = {-1, 0, 0.5f}, d[3] = {1, 1, 0};   // through the edge x = 0, y = 1
  Y3dRay ray = Ray(o, d);
  EXPECT_TRUE(AABB_Pluecker(&ray, lo, hi));
  // The line through this ray crosses the box, but only at negative distances.
  const float behind[3] = {2, 0.5f, 0.5f}, away[3] = {1, 0, 0};
  ray = Ray(behind, away);
  EXPECT_FALSE(AABB_Pluecker(&ray, lo, hi));
}

TEST(TriangleTests, AcceptanceRules)
{
  // The triangle (0,0,0) (1,0,0) (0,1,0) faces +z.
  const std::vector<Tri> tri = {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}};
  Y3dRPolyGroup *shape = MakeShape(tri);
  const Y3dRTriangle *t = &shape->triangles[0];
  // FrontBack is the answer expected of the double-sided tests, Front that of the culling one; T
  // is compared only where FrontBack is true.
  const struct {
    const char *Name;
    float O[3], D[3];
    bool FrontBack, Front;
    float T;
  } cases[] = {
    {"front", {0.25f, 0.25f, 1}, {0, 0, -1}, true, true, 1},
    {"back", {0.25f, 0.25f, -1}, {0, 0, 1}, true, false, 1},
    {"vertex u = 1", {1, 0, 1}, {0, 0, -1}, true, true, 1},
    {"edge u + v = 1", {0.5f, 0.5f, 1}, {0, 0, -1}, true, true, 1},
    {"edge v = 0", {0.5f, 0, 1}, {0, 0, -1}, true, true, 1},
    {"parallel: det 0", {0.25f, 0.25f, 0}, {1, 0, 0}, false, false, 0},
    {"t exactly 1e-5", {0.25f, 0.25f, 1e-5f}, {0, 0, -1}, false, false, 0},
    {"t above 1e-5", {0.25f, 0.25f, 2e-5f}, {0, 0, -1}, true, true, 2e-5f},
    {"outside", {1, 1, 1}, {0, 0, -1}, false, false, 0},
  };
  for (const auto &c : cases) {
    Y3dRay ray = Ray(c.O, c.D);
    Y3dTriangleHit hit;
    EXPECT_EQ(Y3dRay_IntersectTriangleFrontBack_UV(&ray, t, &hit) != 0, c.FrontBack) << c.Name;
    if (c.FrontBack) {
      EXPECT_FLOAT_EQ(hit.T, c.T) << c.Name;
      EXPECT_EQ((ray.Flags & Y3DRAY_FRONT_FACE) != 0, c.Front) << c.Name;
    }
    // The ray is made anew so that the face flag left by the first test does not carry over.
    ray = Ray(c.O, c.D);
    EXPECT_EQ(Y3dRay_IntersectTriangleFront_UV(&ray, t, &hit) != 0, c.Front) << c.Name;
    float gridT = 0;
    EXPECT_EQ(Y3dRay_IntersectTriangleFrontBack(&ray, t, &gridT) != 0, c.FrontBack) << c.Name;
    // A shadow hit exactly at the maximum distance blocks; just before it not.
    if (c.FrontBack) {
      EXPECT_TRUE(Y3dShadowRay_IntersectTriangleFrontBack(&ray, t, c.T)) << c.Name;
      EXPECT_FALSE(Y3dShadowRay_IntersectTriangleFrontBack(&ray, t, c.T * 0.99f)) << c.Name;
    }
  }
  const float o[3] = {0.2f, 0.3f, 1}, d[3] = {0, 0, -1};
  Y3dRay ray = Ray(o, d);
  Y3dTriangleHit hit;
  ASSERT_TRUE(Y3dRay_IntersectTriangleFrontBack_UV(&ray, t, &hit));
  // Both edges from the first vertex are unit axes, so U and V equal the hit point's x and y.
  EXPECT_FLOAT_EQ(hit.U, 0.2f);
  EXPECT_FLOAT_EQ(hit.V, 0.3f);
  // The grid's test rejects 1e-6 as well.
  const float near[3] = {0.25f, 0.25f, 1e-6f};
  ray = Ray(near, d);
  float gridT;
  EXPECT_FALSE(Y3dRay_IntersectTriangleFrontBack(&ray, t, &gridT));
  // t points into the shape's triangles, so the shape goes last.
  Release(shape);
}

} // namespace ray_tests_test
