// The uniform grid's build and walks: cell contents, unsafe cell counts,
// walks without a grid or from outside it, hits whose recomputed cell the
// walk never visits, the DDA, box clipping and the entry distance.
#include "render/AccelScene.h"
#include "render/accel/Accelerators.h"

#include <gtest/gtest.h>

namespace uniform_grid_test {

using namespace accel_scene;

// A scene whose grid covers the given bounds (widened as the build does).
struct GridScene : Scene {
  GridScene(const std::vector<Tri> &tris, const float lo[3], const float hi[3], int32_t nx,
            int32_t ny, int32_t nz)
      : Scene({MakeShape(tris)}, 0)
  {
    for (int a = 0; a < 3; a++) {
      Accelerator->BBoxMin[a] = lo[a];
      Accelerator->BBoxMax[a] = hi[a];
    }
    _Y3dAccelerator_BuildUniformGrid(Accelerator, Shapes.data(), 1, nx, ny, nz);
    Attach();
  }
  const Y3dGridCell &Cell(int x, int y, int z) const
  {
    const Y3dUniformGrid &g = Accelerator->Grid;
    return g.Cells[x + y * g.XC + z * g.XC * g.YC];
  }
};

const float kLo[3] = {0, 0, 0}, kHi[3] = {4, 4, 4};

TEST(UniformGridBuild, CellsHoldTheTrianglesThatTouchThem)
{
  // A small triangle inside cell (1, 2, 3), and a large one in the plane
  // z = 1.5 that covers cell (3, 3, 1) without a vertex or an edge in it.
  const std::vector<Tri> tris = {{{{1.2f, 2.2f, 3.2f}, {1.5f, 2.3f, 3.3f}, {1.3f, 2.6f, 3.4f}}},
                                 {{{0.1f, 0.1f, 1.5f}, {7.9f, 0.1f, 1.5f}, {0.1f, 7.9f, 1.5f}}}};
  GridScene scene(tris, kLo, kHi, 4, 4, 4);
  const Y3dUniformGrid &g = scene.Accelerator->Grid;
  ASSERT_EQ(g.XC * g.YC * g.ZC, 64);
  int64_t small = 0;
  for (int64_t c = 0; c < 64; c++)
    for (int64_t i = 0; i < g.Cells[c].NumOfTriangles; i++) {
      small += g.Cells[c].Triangles[i] == &scene.Shapes[0]->triangles[0];
      EXPECT_EQ(g.Cells[c].Skip, 0);
    }
  EXPECT_EQ(small, 1);
  ASSERT_EQ(scene.Cell(1, 2, 3).NumOfTriangles, 1);
  EXPECT_EQ(scene.Cell(1, 2, 3).Triangles[0], &scene.Shapes[0]->triangles[0]);
  ASSERT_EQ(scene.Cell(3, 3, 1).NumOfTriangles, 1);
  EXPECT_EQ(scene.Cell(3, 3, 1).Triangles[0], &scene.Shapes[0]->triangles[1]);
  EXPECT_EQ(scene.Cell(3, 3, 2).NumOfTriangles, 0);
  EXPECT_FLOAT_EQ(g.CellSize[0] * g.InvCellSize[0], 1);
  // A shape listed twice is listed once per cell.
  Y3dRPolyGroup *twice[] = {scene.Shapes[0], scene.Shapes[0]};
  _Y3dAccelerator_BuildUniformGrid(scene.Accelerator, twice, 2, 4, 4, 4);
  EXPECT_EQ(scene.Cell(1, 2, 3).NumOfTriangles, 1);
  EXPECT_EQ(scene.Cell(3, 3, 1).NumOfTriangles, 1);
}

TEST(UniformGridBuild, UnsafeCountsAndVerticesOutsideTheGrid)
{
  const std::vector<Tri> tris = Soup(50, 0.3f, 9);
  const struct {
    int32_t N[3];
    int64_t Cells;
  } cases[] = {
    {{0, 0, 0}, 1},
    {{-5, 3, 2}, 6},
    {{2, 1, INT32_MIN}, 2},
    {{2000, 2000, 2000}, 0},       // refused: the 32-bit product would wrap
    {{65536, 65536, 1}, 0},        // refused: the 32-bit product is 0
    {{INT32_MAX, INT32_MAX, INT32_MAX}, 0}, // refused: even the 64-bit product wraps
  };
  for (const auto &c : cases) {
    // Bounds smaller than the triangles: vertices fall outside the grid.
    const float lo[3] = {0.4f, 0.4f, 0.4f}, hi[3] = {0.6f, 0.6f, 0.6f};
    GridScene scene(tris, lo, hi, c.N[0], c.N[1], c.N[2]);
    const Y3dUniformGrid &g = scene.Accelerator->Grid;
    EXPECT_EQ((int64_t)g.XC * g.YC * g.ZC, c.Cells) << c.N[0];
    EXPECT_EQ(g.Cells != nullptr, c.Cells > 0);
    int64_t refs = 0;
    for (int64_t i = 0; i < c.Cells; i++)
      refs += g.Cells[i].NumOfTriangles;
    EXPECT_EQ(refs >= 50, c.Cells > 0);
    // Walks of a grid that was refused find nothing.
    const float o[3] = {0.5f, 0.5f, 0.5f}, d[3] = {0, 0, 1};
    Y3dRay ray = Ray(o, d);
    Y3dRayHit hit = {};
    if (!c.Cells) {
      EXPECT_FALSE(Y3dRay_IntersectVoxels(&scene.Thread, &ray, nullptr, &hit));
      EXPECT_FALSE(Y3d_ShadowRayIntersectVoxels(&scene.Thread, &ray, nullptr, 10));
    }
  }
}

TEST(UniformGridWalk, NoGridOrAnOriginOutsideFindsNothing)
{
  const std::vector<Tri> tris = {{{{0, 0, 2}, {4, 0, 2}, {0, 4, 2}}}};
  GridScene scene(tris, kLo, kHi, 4, 4, 4);
  const float d[3] = {0, 0, 1};
  for (const auto &o : {std::array<float, 3>{0.5f, 0.5f, -3}, {-7, 0.5f, 1}, {0.5f, 90, 1}}) {
    Y3dRay ray = Ray(o.data(), d);
    Y3dRayHit hit = {};
    EXPECT_FALSE(Y3dRay_IntersectVoxels(&scene.Thread, &ray, nullptr, &hit));
    EXPECT_FALSE(Y3dRay_IntersectVoxelsBackFaceCull(&scene.Thread, &ray, nullptr, &hit));
    EXPECT_FALSE(Y3d_ShadowRayIntersectVoxels(&scene.Thread, &ray, nullptr, 10));
    Y3dRayDDA dda = {{(int32_t)o[0], (int32_t)o[1], (int32_t)o[2]}, {}, {}, {}, {}};
    EXPECT_FALSE(Y3d_ShadowRayIntersectVoxelsStartSet(&scene.Thread, &ray, &dda, nullptr, 10));
  }
  const float inside[3] = {0.5f, 0.5f, 1};
  Y3dRay ray = Ray(inside, d);
  Y3dRayHit hit = {};
  EXPECT_TRUE(Y3dRay_IntersectVoxels(&scene.Thread, &ray, nullptr, &hit));
  Y3dRWAccelerator empty = {};
  EXPECT_FALSE(Y3dRay_IntersectVoxels(&empty, &ray, nullptr, &hit));
  EXPECT_FALSE(Y3d_ShadowRayIntersectVoxels(&empty, &ray, nullptr, 10));
}

TEST(UniformGridWalk, HitOutsideTheVisitedCellsIsTaken)
{
  // A ray whose x component is too small to move the walk drifts into the
  // next column of cells before it meets the plane z = 900: the hit's cell
  // is never visited, yet the hit lies within the walk's reach.
  const std::vector<Tri> tris = {{{{0, 0, 900}, {2, 0, 900}, {2, 1, 900}}},
                                 {{{0, 0, 900}, {2, 1, 900}, {0, 1, 900}}}};
  const float lo[3] = {0, 0, 0}, hi[3] = {2, 1, 1000};
  GridScene scene(tris, lo, hi, 2, 1, 1);
  const float o[3] = {0.9995f, 0.5f, 0}, d[3] = {1e-6f, 0, 1};
  Y3dRay ray = Ray(o, d);
  Y3dRayHit hit = {};
  ASSERT_TRUE(Y3dRay_IntersectVoxels(&scene.Thread, &ray, nullptr, &hit));
  EXPECT_NEAR(hit.T, 900, 1e-3);
  EXPECT_GT(ray.HitPoint[0], 1.0f);
  ray = Ray(o, d);
  EXPECT_TRUE(Y3dRay_IntersectVoxelsBackFaceCull(&scene.Thread, &ray, nullptr, &hit) ==
              BruteClosest(scene.Shapes, Ray(o, d), true).Hit);
}

TEST(UniformGridWalk, DeferredHitTakenInTheNextCellWithoutRetesting)
{
  // A triangle straddling cells x = 0 and x = 1 (the plane
  // x = 0.9 + (y + z) / 4), hit in cell 1.
  const std::vector<Tri> tris = {{{{0.9f, 0, 0}, {1.9f, 0, 4}, {1.9f, 4, 0}}}};
  GridScene scene(tris, kLo, kHi, 4, 4, 4);
  const float o[3] = {0.1f, 0.3f, 0.3f}, d[3] = {1, 0, 0};
  Y3dRay ray = Ray(o, d);
  Y3dRayHit hit = {};
  ASSERT_TRUE(Y3dRay_IntersectVoxels(&scene.Thread, &ray, nullptr, &hit));
  const BruteHit brute = BruteClosest(scene.Shapes, Ray(o, d));
  EXPECT_NEAR(hit.T, brute.T, 1e-5f);
  EXPECT_EQ(hit.Triangle, &scene.Shapes[0]->triangles[0]);
  const Y3dTriangleMailbox &box = scene.Thread.Mailboxes[0];
  EXPECT_EQ(box.RayId, scene.Thread.RayCounter);
  EXPECT_EQ(box.Cell, 1 + 4 * 0 + 16 * 0);
  // The shadow walk goes on to the border past a blocker beyond its reach.
  ray = Ray(o, d);
  EXPECT_FALSE(Y3d_ShadowRayIntersectVoxels(&scene.Thread, &ray, nullptr, brute.T * 0.9f));
  EXPECT_TRUE(Y3d_ShadowRayIntersectVoxels(&scene.Thread, &ray, nullptr, brute.T * 1.1f));
  // Without mailboxes (the frame reset not yet run) the triangle is tested in
  // each cell that lists it, and found all the same.
  Y3dRWAccelerator bare = {};
  bare.Grid = scene.Thread.Grid;
  ray = Ray(o, d);
  ASSERT_TRUE(Y3dRay_IntersectVoxels(&bare, &ray, nullptr, &hit));
  EXPECT_FLOAT_EQ(hit.T, brute.T);
  EXPECT_TRUE(Y3d_ShadowRayIntersectVoxels(&bare, &ray, nullptr, brute.T * 1.1f));
}

TEST(RayDDA, StepsAlongXAndTiesGoToX)
{
  Scene scene({MakeShape(Soup(1, 0.1f, 1))}, 0);
  Y3dUniformGrid &g = scene.Accelerator->Grid;
  for (int a = 0; a < 3; a++) {
    g.Min[a] = 0;
    g.Max[a] = 4;
    g.CellSize[a] = 1;
    g.InvCellSize[a] = 1;
  }
  g.XC = g.YC = g.ZC = 4;
  const float o[3] = {1.5f, 0.5f, 0.5f}, d[3] = {1, 0, 0};
  Y3dRay ray = Ray(o, d);
  Y3dRayDDA dda = {};
  Y3d_RayDDAInit(&g, &ray, &dda);
  EXPECT_EQ(dda.Voxel[0], 1);
  EXPECT_EQ(dda.JustOut[0], 4);
  EXPECT_FLOAT_EQ(dda.TMax[0], 0.5f);
  EXPECT_EQ(dda.TMax[1], 1e30f);
  EXPECT_EQ(dda.TDelta[2], 0);
  // A point on the far face belongs to the last cell.
  const float corner[3] = {4, 4, 4};
  int32_t v[3];
  Y3d_RayDDAInitStartVoxel(&g, corner, v);
  EXPECT_EQ(v[0], 3);
  // Diagonal through cell corners: X first, then Y.
  const float o2[3] = {0.5f, 0.5f, 0.5f}, d2[3] = {-1, -1, 0};
  ray = Ray(o2, d2);
  Y3d_RayDDAInit(&g, &ray, &dda);
  EXPECT_EQ(dda.Step[0], -1);
  EXPECT_EQ(dda.JustOut[1], -1);
  EXPECT_FLOAT_EQ(dda.TMax[0], dda.TMax[1]);
  g.XC = g.YC = g.ZC = 0;
}

// A ray against a box: whether it meets it and at which distance.
struct BoxCase {
  const char *Name;
  float O[3], D[3];
  bool Hit;
  float T;
};

TEST(RayIntersectBBoxOld, ClipsTheRayToTheBox)
{
  const float box[8] = {0, 0, 0, 0, 2, 2, 2, 0};
  const BoxCase cases[] = {
    {"inside", {1, 1, 1}, {0, 0, 1}, true, 0},
    {"entering", {-1, 1, 1}, {1, 0, 0}, true, 1},
    {"entering diagonally", {-1, -2, 1}, {1, 1, 0}, true, 2},
    {"behind", {3, 1, 1}, {1, 0, 0}, false, 0},
    {"beside", {-1, 3, 1}, {1, 0, 0}, false, 0},
    {"inside, no direction", {1, 1, 1}, {0, 0, 0}, false, 0},
  };
  for (const auto &c : cases) {
    Y3dRay ray = Ray(c.O, c.D);
    float t = -5;
    EXPECT_EQ(Y3dRay_IntersectBBoxOld(&ray, box, &t) != 0, c.Hit) << c.Name;
    if (c.Hit) {
      EXPECT_FLOAT_EQ(t, c.T) << c.Name;
      for (int a = 0; a < 3; a++)
        EXPECT_FLOAT_EQ(ray.Origin[a], c.O[a] + c.T * c.D[a]) << c.Name;
    }
  }
}

TEST(RayIntersectBoundingBox, WoosEntryDistance)
{
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  const BoxCase cases[] = {
    {"inside keeps the distance", {0.5f, 0.5f, 0.5f}, {1, 0, 0}, true, -7},
    {"from the left", {-2, 0.5f, 0.5f}, {1, 0, 0}, true, 2},
    {"through the corner region", {-1, -1, 0.5f}, {1, 1, 0}, true, 1},
    {"box behind", {2, 0.5f, 0.5f}, {1, 0, 0}, false, 0},
    {"plane reached outside the face", {-1, 3, 0.5f}, {1, 0, 0}, false, 0},
  };
  for (const auto &c : cases) {
    float t = -7;
    EXPECT_EQ(Y3dRay_IntersectBoundingBox(c.O, c.D, lo, hi, &t) != 0, c.Hit) << c.Name;
    if (c.Hit) {
      EXPECT_FLOAT_EQ(t, c.T) << c.Name;
    }
  }
}

} // namespace uniform_grid_test
