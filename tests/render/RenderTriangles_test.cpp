// Render triangles prepared for ray tracing (barycentric planes checked
// against Eigen's solve of the barycentric weights), the bounds of a render
// poly group, and the release of render-shape lists with their area lights.
#include "render/AccelScene.h"
#include "render/RendererTest.h"

#include "y3d/Light.h"

#include <Eigen/Dense>

#include <random>

namespace render_triangles_test {

using namespace accel_scene;

Y3dRTriangle Triangle(const Tri &corners)
{
  Y3dRTriangle t;
  memset(&t, 0, sizeof t);
  for (int v = 0; v < 3; v++)
    for (int a = 0; a < 3; a++)
      t.vertices[v][a] = corners[v][a];
  const Eigen::Vector3f e1(t.vertices[1][0] - t.vertices[0][0], t.vertices[1][1] - t.vertices[0][1],
                           t.vertices[1][2] - t.vertices[0][2]);
  const Eigen::Vector3f e2(t.vertices[2][0] - t.vertices[0][0], t.vertices[2][1] - t.vertices[0][1],
                           t.vertices[2][2] - t.vertices[0][2]);
  const Eigen::Vector3f n = e1.cross(e2).normalized();
  if (n.allFinite())
    for (int a = 0; a < 3; a++)
      t.faceNormal[a] = n[a];
  return t;
}

float Weight(const Y3dRTriangle &t, int k, const Eigen::Vector3f &p)
{
  const float *plane = t.baryPlanes[k];
  return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

TEST(RenderTriangles, PlanesGiveTheBarycentricWeights)
{
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  for (const Tri &corners : Soup(50, 0.3f, 11)) {
    Y3dRTriangle t = Triangle(corners);
    Y3dRTriangle_PrepForRayTracing(&t);
    Eigen::Matrix3f m; // columns: the corners
    for (int v = 0; v < 3; v++)
      m.col(v) = Eigen::Vector3f(corners[v][0], corners[v][1], corners[v][2]);
    const Eigen::Vector3f e1 = m.col(1) - m.col(0), e2 = m.col(2) - m.col(0);
    const Eigen::Vector3f cross = e1.cross(e2);
    for (int a = 0; a < 3; a++) {
      EXPECT_FLOAT_EQ(t.edge1[a], e1[a]);
      EXPECT_NEAR(t.edgeCross[a], cross[a], 1e-6f);
    }
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(Weight(t, k, m.col(k)), 1.0f, 1e-4f);
    for (int i = 0; i < 5; i++) {
      // A point of the plane from weights that Eigen recovers by least squares.
      float u = unit(rng), v = unit(rng) * (1 - u);
      const Eigen::Vector3f w(1 - u - v, u, v), p = m * w;
      const Eigen::Vector3f solved = m.colPivHouseholderQr().solve(p);
      for (int k = 0; k < 3; k++)
        EXPECT_NEAR(Weight(t, k, p), solved[k], 2e-3f);
    }
    Y3dRTriangle again = t;
    Y3dRTriangle_PrepForRayTracing(&again);
    EXPECT_EQ(memcmp(&again, &t, sizeof t), 0);
  }
}

TEST(RenderTriangles, CollinearCornersKeepTheirPlanesUndivided)
{
  Y3dRTriangle t = Triangle(Tri{{{{0, 0, 0}}, {{1, 1, 0}}, {{2, 2, 0}}}});
  t.faceNormal[2] = 1; // the source polygon's normal
  Y3dRTriangle_PrepForRayTracing(&t);
  EXPECT_EQ(t.edgeCross[0], 0.0f);
  EXPECT_EQ(t.edgeCross[1], 0.0f);
  EXPECT_EQ(t.edgeCross[2], 0.0f);
  // Corner 1's plane: N × edge2 = (0, 0, 1) × (2, 2, 0) = (−2, 2, 0), d = 0.
  EXPECT_EQ(t.baryPlanes[1][0], -2.0f);
  EXPECT_EQ(t.baryPlanes[1][1], 2.0f);
  EXPECT_EQ(t.baryPlanes[1][3], 0.0f);
  EXPECT_EQ(t.flags, 0);
}

void ExpectBox(const Y3dBBox &box, const std::array<float, 3> &lo, const std::array<float, 3> &hi)
{
  for (int a = 0; a < 3; a++) {
    EXPECT_EQ(box.Min[a], lo[a]) << a;
    EXPECT_EQ(box.Max[a], hi[a]) << a;
  }
}

TEST(RenderTriangles, GroupBoundsHoldEveryCorner)
{
  Y3dRPolyGroup *g = MakeShape({Tri{{{{1, 5, -2}}, {{3, -1, 0}}, {{2, 2, 7}}}}});
  _SetupTriangleGroup(g);
  ExpectBox(g->bounds, {1, -1, -2}, {3, 5, 7});
  Y3dRPolyGroup *two = MakeShape({Tri{{{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}},
                                  Tri{{{{-4, 0, 0}}, {{0, 9, 0}}, {{0, 0, -3}}}}});
  _SetupTriangleGroup(two);
  ExpectBox(two->bounds, {-4, 0, -3}, {1, 9, 0});
  // Without triangles the bounds stay.
  free(g->triangles);
  g->triangles = nullptr;
  g->triangleCount = 0;
  _SetupTriangleGroup(g);
  ExpectBox(g->bounds, {1, -1, -2}, {3, 5, 7});
  Release(g);
  Release(two);
}

// Area lights whose destruction the test counts.
int LightsDestroyed = 0;
int CountLight(YObject *)
{
  LightsDestroyed++;
  return 0;
}
YClass CountedAreaLight_class = {(char *)"CountedAreaLight", sizeof(Y3dAreaLight),
                                 &Y3dAreaLight_class, nullptr, 0, nullptr, 0, 0, 0,
                                 nullptr, 0, 0, nullptr, nullptr, CountLight};

// The group and an area light made from it, each holding the other.
Y3dAreaLight *LightUp(Y3dRPolyGroup *g)
{
  Y3dAreaLight *light = (Y3dAreaLight *)YObject_New(&CountedAreaLight_class);
  light->Shadeable = &g->Base.Header;
  g->Base.Header.RefCnt++;
  g->areaLight = &light->Header;
  light->Header.RefCnt++;
  return light;
}

TEST(RenderShapeLists, ReleasingBreaksTheAreaLightCycle)
{
  Y3dRPolyGroupList empty = {};
  EXPECT_EQ(Y3dRPolyGroups_Free(&empty), 0);
  EXPECT_EQ(Y3dRPolyGroups_Free(nullptr), 0);

  // Only the list and its light hold the group: both go.
  Y3dRPolyGroupList list = {};
  list.Groups = (Y3dRPolyGroup **)malloc(2 * sizeof(Y3dRPolyGroup *));
  list.Groups[0] = MakeShape(Soup(3, 0.1f, 1)); // the list's reference
  list.Count = list.CountAllocated = 1;
  LightUp(list.Groups[0]);
  LightsDestroyed = 0;
  EXPECT_EQ(Y3dRPolyGroups_Free(&list), 1);
  EXPECT_EQ(LightsDestroyed, 1);
  EXPECT_EQ(list.Groups, nullptr);
  EXPECT_EQ(list.Count, 0);

  // A group held elsewhere keeps its contents and its light.
  Y3dRPolyGroup *shared = MakeShape(Soup(3, 0.1f, 2));
  shared->Base.Header.RefCnt++; // the test's own
  Y3dAreaLight *light = LightUp(shared);
  list.Groups = (Y3dRPolyGroup **)malloc(sizeof(Y3dRPolyGroup *));
  list.Groups[0] = shared;
  list.Count = list.CountAllocated = 1;
  LightsDestroyed = 0;
  EXPECT_EQ(Y3dRPolyGroups_Free(&list), 1);
  EXPECT_EQ(LightsDestroyed, 0);
  EXPECT_EQ(shared->Base.Header.RefCnt, 2);
  EXPECT_NE(shared->triangles, nullptr);
  EXPECT_EQ(shared->areaLight, &light->Header);
  // Breaking the cycle by hand releases both.
  Y3dRPolyGroup_FreeContents(shared);
  EXPECT_EQ(LightsDestroyed, 1);
  Release(shared);
}

TEST(RenderShapeLists, TheRendererReleasesItsShapes)
{
  Y3dRenderer_ClassesFree();
  Y3dRendererClass *cls = renderer_test::Register("Shapes");
  Y3dRenderer *r = renderer_test::Hold(Y3dRenderer_CloneNew(cls));
  EXPECT_EQ(Y3dRenderer_ShapesFree(r), 0);
  r->RenderShapes.Groups = (Y3dRPolyGroup **)malloc(sizeof(Y3dRPolyGroup *));
  r->RenderShapes.Groups[0] = MakeShape(Soup(2, 0.1f, 3));
  r->RenderShapes.Count = r->RenderShapes.CountAllocated = 1;
  EXPECT_EQ(Y3dRenderer_ShapesFree(r), 1);
  EXPECT_EQ(r->RenderShapes.Count, 0);
  renderer_test::Release(r);
  Y3dRenderer_ClassesFree();
}

} // namespace render_triangles_test
