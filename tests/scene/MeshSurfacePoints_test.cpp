// Random surface points: the same points for the same seed, inside their
// triangles, spread by area over all poly groups, and thinned by a density
// texture that may accept nothing.
#include "MeshTest.h"
#include "TextureTest.h"

namespace meshsurfacepoints_test {

using mesh_test::TestMesh;
using scene_test::NewModel;
using scene_test::Release;

// Two triangles in z = 0: area 1 in group 0, area 3 in group 1 (x ≥ 10).
struct TwoGroups {
  TestMesh T;
  Y3dModel *Model = NewModel("m");
  Y3dPolyGroup *Small, *Large;
  TwoGroups()
  {
    T.Points({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {10, 0, 0}, {13, 0, 0}, {10, 2, 0}});
    Small = T.Group({{0, 1, 2}});
    Large = T.Group({{3, 4, 5}});
    Y3dMesh_RecomputePolygonNormals(T.M);
  }
  ~TwoGroups() { Release(Model); }
  float *Sample(Y3dPolyGroup *group, int64_t n, uint32_t seed, int normals,
                Y3dSurfacePointRecord **records = nullptr, Y3dRPolyGroup ***cache = nullptr,
                int32_t texture = -1, int32_t density = 0)
  {
    return Y3dMesh_GenerateSurfacePoints(Model, T.M, group, n, seed, normals, texture, density,
                                         cache, records);
  }
};

// What a caller that keeps render groups does when the mesh goes.
void ReleaseCache(Y3dRPolyGroup **cache, int64_t count)
{
  for (int64_t g = 0; g < count; g++)
    if (cache[g]) {
      _Y_Delete(&cache[g]->polyGroup->Base.Header);
      cache[g]->polyGroup = nullptr;
      _Y_Delete(&cache[g]->Base.Header);
    }
  free(cache);
}

bool InSmall(const float *p)
{
  return p[2] == 0 && p[0] >= -1e-6f && p[1] >= -1e-6f && p[0] / 2 + p[1] <= 1 + 1e-6f;
}

TEST(Y3dMesh_GenerateSurfacePoints, SameSeedSamePointsInsideTheTriangle)
{
  TwoGroups m;
  const int64_t n = 200;
  Y3dSurfacePointRecord *records = nullptr;
  Y3dRPolyGroup **cache = nullptr;
  float *a = m.Sample(m.Small, n, 7, 1, &records, &cache);
  float *b = m.Sample(m.Small, n, 7, 1);
  float *c = m.Sample(m.Small, n, 8, 1);
  ASSERT_TRUE(a && b && c && records);
  EXPECT_EQ(memcmp(a, b, n * 6 * sizeof(float)), 0);
  EXPECT_NE(memcmp(a, c, n * 6 * sizeof(float)), 0);
  for (int64_t i = 0; i < n; i++) {
    const float *p = a + i * 6;
    EXPECT_TRUE(InSmall(p)) << i;
    EXPECT_EQ(p[5], 1) << "the face normal";
    // The record's weights give the point back from its triangle.
    const Y3dSurfacePointRecord &r = records[i];
    ASSERT_NE(r.Triangle, nullptr);
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR((1 - r.Weight1 - r.Weight2) * r.Triangle->vertices[0][k] +
                      r.Weight1 * r.Triangle->vertices[1][k] + r.Weight2 * r.Triangle->vertices[2][k],
                  p[k], 1e-5f);
  }
  for (float *p : {a, b, c})
    free(p);
  free(records);
  ReleaseCache(cache, 2);

  // Without a cache the render triangles go with the call: the records keep
  // only the weights.
  float *d = m.Sample(m.Small, 3, 7, 0, &records);
  ASSERT_TRUE(d && records);
  EXPECT_EQ(records[0].Triangle, nullptr);
  free(d);
  free(records);
}

TEST(Y3dMesh_GenerateSurfacePoints, AllGroupsByAreaIntoOneArray)
{
  TwoGroups m;
  const int64_t n = 4000;
  Y3dSurfacePointRecord *records = nullptr;
  Y3dRPolyGroup **cache = nullptr;
  float *p = m.Sample(nullptr, n, 3, 0, &records, &cache);
  ASSERT_TRUE(p && records && cache);
  int64_t small = 0;
  for (int64_t i = 0; i < n; i++) {
    small += InSmall(p + i * 3);
    ASSERT_NE(records[i].Triangle, nullptr) << i;
  }
  EXPECT_NEAR((double)small / n, 0.25, 0.03) << "one point in four on the smaller triangle";
  // The cache keeps the render groups: the second call gives the same points.
  ASSERT_TRUE(cache[0] && cache[1]);
  Y3dRPolyGroup *kept = cache[0];
  float *again = m.Sample(nullptr, n, 3, 0, nullptr, &cache);
  EXPECT_EQ(cache[0], kept);
  EXPECT_EQ(memcmp(p, again, n * 3 * sizeof(float)), 0);
  ReleaseCache(cache, 2);
  free(p);
  free(again);
  free(records);
}

TEST(Y3dMesh_GenerateSurfacePoints, NothingToSample)
{
  TestMesh empty;
  Y3dModel *model = NewModel("m");
  EXPECT_EQ(Y3dMesh_GenerateSurfacePoints(model, empty.M, nullptr, 10, 1, 0, -1, 0, nullptr,
                                          nullptr),
            nullptr);
  empty.Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  empty.Group({{0, 1, 2}}); // no area
  EXPECT_EQ(Y3dMesh_GenerateSurfacePoints(model, empty.M, nullptr, 10, 1, 0, -1, 0, nullptr,
                                          nullptr),
            nullptr);
  Release(model);
}

// A black density texture accepts no point: the sampling gives up with null
// instead of drawing for ever; a white one accepts every point; a texture
// without an image is reported and ignored.
TEST(Y3dMesh_GenerateSurfacePoints, DensityTexture)
{
  TwoGroups m;
  Y3dMaterial *material = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
  material->Header.RefCnt = 1;
  m.Small->Material = material;
  Y3d2DTexture *texture = Y3dMaterial_AddTexture(material);
  ASSERT_NE(texture, nullptr);
  texture->FileName = strdup("density.png");

  std::string printed = scene_test::Printed([&] {
    float *p = m.Sample(m.Small, 50, 1, 0, nullptr, nullptr, 0, 4096);
    EXPECT_NE(p, nullptr);
    free(p);
  });
  EXPECT_NE(printed.find("DensityTexture 'density.png' has no Image"), std::string::npos);

  const struct {
    uint8_t Value;
    bool Accepts;
  } cases[] = {{0, false}, {255, true}};
  for (const auto &c : cases) {
    if (texture->Image)
      _Y_Delete(&texture->Image->Image.Header);
    texture->Image = texture_test::NewImage<uint8_t>(1, 1, YpPIXEL_RGBA, 4, YRESTYPE_UINT8,
                                                     {c.Value, c.Value, c.Value, 255});
    Y3dSurfacePointRecord *records = nullptr;
    float *p = m.Sample(m.Small, 50, 1, 1, &records, nullptr, 0, 4096);
    EXPECT_EQ(p != nullptr, c.Accepts) << (int)c.Value;
    EXPECT_EQ(records != nullptr, c.Accepts);
    for (int64_t i = 0; p && i < 50; i++)
      EXPECT_TRUE(InSmall(p + i * 6));
    free(p);
    free(records);
  }
}

} // namespace meshsurfacepoints_test
