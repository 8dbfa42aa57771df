// The three accelerators' searches against a brute-force test of every
// triangle and against Embree 3 on the same triangles and rays.
#include "render/AccelScene.h"
#include "render/accel/Accelerators.h"

#include <gtest/gtest.h>

namespace accel_search_test {

using namespace accel_scene;

struct Structure {
  const char *Name;
  uint32_t Flags;      // Y3dAccelerator_Build flags
  bool Grid;           // walks a 16³ grid built over the tree's bounds
  Y3dClosestHitFunc Closest;
  Y3dClosestHitFunc ClosestFront;
  Y3dShadowRayFunc Shadow;
};

const Structure kStructures[] = {
  {"BVH", 2, false, Y3dRay_IntersectBVH, Y3dRay_IntersectBVHBackFaceCull,
   Y3dShadowRay_IntersectBVH},
  {"KDTree", 1, false, Y3dRay_IntersectKDTree, Y3dRay_IntersectKDTreeBackFaceCull,
   Y3dShadowRay_IntersectKDTree},
  {"KDTreeT", 1, false, Y3dRay_IntersectKDTree, Y3dRay_IntersectKDTreeBackFaceCull,
   Y3dShadowRay_IntersectKDTreeT},
  {"Grid", 2, true, Y3dRay_IntersectVoxels, Y3dRay_IntersectVoxelsBackFaceCull,
   Y3d_ShadowRayIntersectVoxels},
};

class Search : public ::testing::TestWithParam<Structure> {};

// Grid walks start inside the grid: their rays are clipped to it first.
bool Prepare(const Structure &s, Scene &scene, Y3dRay *ray)
{
  if (!s.Grid)
    return true;
  float t;
  return Y3dRay_IntersectBBoxOld(ray, scene.Thread.Grid.Min, &t) != 0;
}

// Sizes that give the BVH surface-area splits and the KD-tree binned sweeps
// as well as their small-node paths.
TEST_P(Search, AgreesWithBruteForceAndEmbree)
{
  const Structure &s = GetParam();
  for (size_t n : {7u, 300u, 4000u}) {
    const std::vector<Tri> tris = Soup(n, n > 1000 ? 0.04f : 0.2f, (uint32_t)n);
    Scene scene({MakeShape(tris)}, s.Flags);
    if (s.Grid) {
      _Y3dAccelerator_BuildUniformGrid(scene.Accelerator, scene.Shapes.data(), 1, 16, 16, 16);
      scene.Attach();
    }
    const EmbreeScene embree(tris);
    int compared = 0, hits = 0, embreeMismatches = 0;
    for (Y3dRay ray : Rays(tris, 600, 7)) {
      if (!Prepare(s, scene, &ray))
        continue;
      compared++;
      const BruteHit brute = BruteClosest(scene.Shapes, ray);
      Y3dRayHit hit = {};
      Y3dRay traced = ray;
      const int found = s.Closest(&scene.Thread, &traced, nullptr, &hit);
      ASSERT_EQ(found != 0, brute.Hit) << s.Name << " n " << n << " ray " << compared;
      if (found) {
        hits++;
        EXPECT_NEAR(hit.T, brute.T, 1e-5f * brute.T) << s.Name;
        if (hit.T == brute.T) {
          EXPECT_EQ(hit.Triangle, brute.Triangle);
        }
        for (int a = 0; a < 3; a++)
          EXPECT_FLOAT_EQ(traced.HitPoint[a], ray.Origin[a] + ray.Direction[a] * hit.T);
        Y3dTriangleHit check;
        Y3dRay probe = ray;
        ASSERT_TRUE(Y3dRay_IntersectTriangleFrontBack_UV(&probe, hit.Triangle, &check));
        EXPECT_EQ(traced.Flags & Y3DRAY_FRONT_FACE, probe.Flags & Y3DRAY_FRONT_FACE);
      }
      const auto peer = embree.Closest(ray);
      if ((peer.second >= 0) != (found != 0)) {
        embreeMismatches++;
      } else if (found) {
        EXPECT_NEAR(peer.first, hit.T, 1e-4f * hit.T) << s.Name;
      }

      // Front faces only.
      const BruteHit front = BruteClosest(scene.Shapes, ray, true);
      Y3dRayHit frontHit = {};
      traced = ray;
      ASSERT_EQ(s.ClosestFront(&scene.Thread, &traced, nullptr, &frontHit) != 0, front.Hit);
      if (front.Hit) {
        EXPECT_NEAR(frontHit.T, front.T, 1e-5f * front.T);
        EXPECT_TRUE(traced.Flags & Y3DRAY_FRONT_FACE);
      }

      // Shadow rays up to half the way to the first hit, and well beyond it.
      const float reach = brute.Hit ? brute.T : 1.0f;
      for (float maxDistance : {reach * 0.5f, reach * 2.0f}) {
        traced = ray;
        EXPECT_EQ(s.Shadow(&scene.Thread, &traced, nullptr, maxDistance) != 0,
                  BruteShadow(scene.Shapes, ray, maxDistance));
        EXPECT_EQ(s.Shadow(&scene.Thread, &traced, nullptr, maxDistance) != 0,
                  embree.Occluded(ray, maxDistance))
            << s.Name << " max " << maxDistance;
      }
    }
    EXPECT_GT(hits, compared / 4) << s.Name;
    // Embree's watertight test may decide edge-grazing rays the other way.
    EXPECT_LE(embreeMismatches, compared / 100 + 1) << s.Name;
  }
}

TEST_P(Search, SkipsTheExcludedPolygon)
{
  const Structure &s = GetParam();
  // Two parallel squares, each of two triangles of its own polygon.
  const std::vector<Tri> tris = {
    {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}}, {{{0, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
    {{{0, 0, 2}, {1, 0, 2}, {1, 1, 2}}}, {{{0, 0, 2}, {1, 1, 2}, {0, 1, 2}}}};
  // The polygons are set before the build: the BVH keeps its own copy.
  Y3dRPolyGroup *shape = MakeShape(tris);
  char polygons[2];
  for (int i = 0; i < 4; i++)
    shape->triangles[i].polygon = (Y3dPolygon *)&polygons[i / 2];
  Scene scene({shape}, s.Flags);
  if (s.Grid) {
    _Y3dAccelerator_BuildUniformGrid(scene.Accelerator, scene.Shapes.data(), 1, 4, 4, 4);
    scene.Attach();
  }
  const float o[3] = {0.3f, 0.6f, 0.9f}, d[3] = {0, 0, 1};
  Y3dRay ray = Ray(o, d);
  Y3dRayHit hit = {};
  ASSERT_TRUE(s.Closest(&scene.Thread, &ray, &polygons[0], &hit));
  EXPECT_FLOAT_EQ(hit.T, 1.1f);
  EXPECT_EQ(hit.Triangle->polygon, (Y3dPolygon *)&polygons[1]);
  ray = Ray(o, d);
  EXPECT_FALSE(s.Shadow(&scene.Thread, &ray, &polygons[0], 1.0f));
  EXPECT_TRUE(s.Shadow(&scene.Thread, &ray, &polygons[0], 1.2f));
}

INSTANTIATE_TEST_SUITE_P(Accelerators, Search, ::testing::ValuesIn(kStructures),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace accel_search_test
