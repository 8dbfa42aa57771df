// Vertex normals averaged over the polygons of every vertex within the
// merge distance, and vertices pushed out along their polygons' normals.
#include "MeshTest.h"

#include <array>
#include <cmath>

namespace meshvertexnormals_test {

using mesh_test::TestMesh;

// The vertex's Normal attribute (copied: attributes need not be aligned).
std::array<float, 3> NormalOf(TestMesh &t, int64_t vertex)
{
  const YResourceList list = {t.V.VertexAttributes, t.V.NumOfVertexAttributes};
  const int64_t at = YResource_Offset(&list, Y3dVtxAttribute_Normal, nullptr, 0, nullptr);
  std::array<float, 3> n = {NAN, NAN, NAN};
  if (at >= 0)
    memcpy(n.data(), (char *)t.V.Vertices + vertex * t.V.VertexSize + at, sizeof n);
  return n;
}

// Two quads that meet at a right angle along x, through two pairs of
// coincident vertices the gap apart: within the merge distance the pairs
// share the averaged normal, beyond it each keeps its own quad's normal.
TEST(Y3dMesh_GenerateVertexNormals, CoincidentVerticesShareTheirPolygons)
{
  const struct {
    float Gap;
    bool Shared;
  } cases[] = {{0.0005f, true}, {0.01f, false}};
  for (const auto &c : cases) {
    TestMesh t;
    t.Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},                 // floor, normal +z
              {0, c.Gap, 0}, {1, c.Gap, 0}, {1, c.Gap, 1}, {0, c.Gap, 1}}); // wall, normal -y
    t.Group({{0, 1, 2, 3}, {4, 5, 6, 7}});
    Y3dMesh_RecomputePolygonNormals(t.M);
    ASSERT_FLOAT_EQ(t.M->CoincidenceDistance, 0.001f);
    ASSERT_EQ(t.M->VertexLinks, nullptr);
    Y3dMesh_GenerateVertexNormals(t.M);
    EXPECT_EQ(t.M->VertexLinks, nullptr) << "links made here are freed again";
    ASSERT_FALSE(std::isnan(NormalOf(t, 0)[0])) << "the Normal attribute is added";
    const float s = sqrtf(0.5f);
    const float shared[3] = {0, -s, s}, floor[3] = {0, 0, 1}, wall[3] = {0, -1, 0};
    for (int64_t v : {0, 1}) {
      const float *expected = c.Shared ? shared : floor;
      for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(NormalOf(t, v)[k], expected[k], 1e-6f) << c.Gap << " vertex " << v;
        EXPECT_NEAR(NormalOf(t, v + 4)[k], c.Shared ? shared[k] : wall[k], 1e-6f) << c.Gap;
      }
    }
    EXPECT_EQ(NormalOf(t, 2)[2], 1) << "vertices away from the seam keep their own";
  }
}

TEST(Y3dMesh_GenerateVertexNormals, KeepsAnExistingLinkCache)
{
  TestMesh t;
  t.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  t.Group({{0, 1, 2}});
  Y3dMesh_RecomputePolygonNormals(t.M);
  Y3dVertexLinks *links = Y3dMesh_GetVertexLinksNew(t.M, Y3DLINKS_EDGES | Y3DLINKS_POLYGONS);
  Y3dMesh_GenerateVertexNormals(t.M);
  EXPECT_EQ(t.M->VertexLinks, links);
  EXPECT_EQ(NormalOf(t, 1)[2], 1);
}

// A unit cube's corner moves along the unit sum of its three faces'
// normals; a vertex no polygon uses stays where it is.
TEST(Y3dMesh_GetRayDisplacements, CornerMovesAlongItsFacesNormals)
{
  TestMesh t;
  const Y3dBBox box = scene_test::Box(0, 0, 0, 1, 1, 1);
  Y3dMesh_FromBBox(t.M, &box);
  t.Group({{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
  Y3dMesh_RecomputePolygonNormals(t.M);
  t.Points({{5, 5, 5}});
  const int64_t n = t.V.NumOfVertices;
  float *moved = Y3dMesh_GetRayDisplacements(t.M, 2);
  ASSERT_NE(moved, nullptr);
  const float d = 2 / sqrtf(3);
  for (int64_t i = 0; i + 1 < n; i++) {
    const float *p = (const float *)((char *)t.V.Vertices + i * t.V.VertexSize);
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(moved[i * 3 + k], p[k] + (p[k] > 0.5f ? d : -d), 1e-5f) << i;
  }
  EXPECT_EQ(moved[(n - 1) * 3], 5);
  free(moved);

  TestMesh empty;
  EXPECT_EQ(Y3dMesh_GetRayDisplacements(empty.M, 1), nullptr);
}

} // namespace meshvertexnormals_test
