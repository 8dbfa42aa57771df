// The BVH's node layout: leaves, splits of primitives that share a centroid,
// the depth limit, bounds, and the shadow search's counters.
#include "render/AccelScene.h"
#include "render/RendererTest.h"
#include "render/accel/Accelerators.h"
#include "standins/SceneStandIns.h"

#include <gtest/gtest.h>

namespace bvh_test {

using namespace accel_scene;

std::vector<Tri> Copies(size_t n)
{
  return std::vector<Tri>(n, Tri{{{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}});
}

TEST(BVHBuild, SmallSetsAreOneLeaf)
{
  for (size_t n = 1; n <= 4; n++) {
    Scene scene({MakeShape(Soup(n, 0.1f, 1))}, 2);
    const Y3dBVH *bvh = scene.Accelerator->BVH;
    ASSERT_NE(bvh, nullptr);
    ASSERT_EQ(bvh->NumOfNodes, 1);
    EXPECT_EQ(bvh->Nodes[0].Flags, n * 8 + 3);
    Y3dRTriangle *first = &scene.Shapes[0]->triangles[0];
    if (n == 1)
      EXPECT_EQ(bvh->Nodes[0].Primitives, first);
    else
      EXPECT_EQ(((Y3dRTriangle **)bvh->Nodes[0].Primitives)[n - 1], first + n - 1);
    EXPECT_EQ(bvh->NumOfAllocatedNodes, 512);
    EXPECT_EQ(bvh->BuildEndTime >= bvh->BuildStartTime, true);
  }
}

TEST(BVHBuild, SharedCentroidsSplitOneOffAndStopAtDepth32)
{
  // Every split puts all primitives right, then moves one left: a chain of
  // one-primitive leaves down to depth 32, where the rest becomes one leaf.
  Scene scene({MakeShape(Copies(40))}, 2);
  const Y3dBVH *bvh = scene.Accelerator->BVH;
  ASSERT_NE(bvh, nullptr);
  ASSERT_EQ(bvh->NumOfNodes, 65);
  for (int depth = 0; depth < 32; depth++) {
    const Y3dBVHNode &node = bvh->Nodes[2 * depth];
    ASSERT_NE(node.Flags & 3, 3u) << depth;
    EXPECT_EQ(bvh->Nodes[2 * depth + 1].Flags & ~4u, 1u * 8 + 3) << depth;
    EXPECT_EQ(node.Flags >> 3, (uint32_t)(2 * depth + 2));
  }
  EXPECT_EQ(bvh->Nodes[64].Flags & ~4u, 8u * 8 + 3);
  // Children of identical boxes overlap on the split axis.
  EXPECT_TRUE(bvh->Nodes[1].Flags & 4);
  EXPECT_FALSE(bvh->Nodes[0].Flags & 4);
}

TEST(BVHBuild, BoundsAndGrowth)
{
  const std::vector<Tri> tris = Soup(3000, 0.02f, 5);
  Scene scene({MakeShape(tris)}, 2);
  const Y3dAccelerator *a = scene.Accelerator;
  const Y3dBVH *bvh = a->BVH;
  ASSERT_NE(bvh, nullptr);
  EXPECT_GT(bvh->NumOfNodes, 512);
  EXPECT_GE(bvh->NumOfAllocatedNodes, bvh->NumOfNodes);
  EXPECT_EQ(bvh->NumOfAllocatedNodes % 1024, 0);
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const Tri &t : tris)
    for (const auto &v : t)
      for (int k = 0; k < 3; k++) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
  const float e = 1e-4f * std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) +
                                    (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                    (hi[2] - lo[2]) * (hi[2] - lo[2]));
  for (int k = 0; k < 3; k++) {
    // Building by flags leaves the BVH's widened bounds on the accelerator.
    EXPECT_FLOAT_EQ(a->BBoxMin[k], lo[k] - e);
    EXPECT_FLOAT_EQ(a->BBoxMax[k], hi[k] + e);
    EXPECT_FLOAT_EQ(bvh->Nodes[0].BBoxMin[k], lo[k] - e);
  }
  // The tree's own build leaves the unwidened bounds on the accelerator.
  Y3dAccelerator_CollectPrimitives(scene.Accelerator, scene.Shapes.data(), 1, 1);
  Y3dAccelerator_BuildBVH(scene.Accelerator);
  EXPECT_FLOAT_EQ(scene.Accelerator->BBoxMin[0], lo[0]);
  // Every primitive sits in exactly one leaf.
  int64_t total = 0;
  for (int64_t i = 0; i < scene.Accelerator->BVH->NumOfNodes; i++)
    if ((scene.Accelerator->BVH->Nodes[i].Flags & 3) == 3)
      total += scene.Accelerator->BVH->Nodes[i].Flags >> 3;
  EXPECT_EQ(total, 3000);
}

TEST(BVHSearch, ShadowCountersAndMailboxes)
{
  // Two triangles of one polygon, one of another; the ray passes all three.
  const std::vector<Tri> tris = {{{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}},
                                 {{{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}},
                                 {{{0, 0, 3}, {1, 0, 3}, {0, 1, 3}}}};
  Y3dRPolyGroup *shape = MakeShape(tris);
  char polygons[2];
  shape->triangles[0].polygon = (Y3dPolygon *)&polygons[0];
  shape->triangles[1].polygon = (Y3dPolygon *)&polygons[0];
  shape->triangles[2].polygon = (Y3dPolygon *)&polygons[1];
  Scene scene({shape}, 2);
  const float o[3] = {0.2f, 0.2f, 0}, d[3] = {0, 0, 1};
  Y3dRay ray = Ray(o, d);
  EXPECT_EQ(scene.Thread.RayCounter, 1);
  EXPECT_FALSE(Y3dShadowRay_IntersectBVH(&scene.Thread, &ray, &polygons[0], 2.5f));
  EXPECT_EQ(scene.Thread.RayCounter, 2);
  const Y3dRayStats &stats = scene.Thread.RayStats;
  EXPECT_EQ(stats.PrimitiveVisits, 3u);
  EXPECT_EQ(stats.CandidateTests, 1u);
  EXPECT_EQ(stats.TriangleTests, 1u);
  // A later ray tests the triangle again; at exactly its distance it blocks.
  EXPECT_TRUE(Y3dShadowRay_IntersectBVH(&scene.Thread, &ray, &polygons[0], 3.0f));
  EXPECT_EQ(scene.Thread.RayCounter, 3);
  EXPECT_EQ(stats.TriangleTests, 2u);
  // Each triangle lies in one leaf: the search needs no mailboxes.
  EXPECT_EQ(scene.Thread.Mailboxes[2].RayId, 0);
}

// FNV-1a over the bytes of values, for digests of whole trees and hit lists.
struct Digest {
  uint64_t Value = 0xcbf29ce484222325ull;
  template <typename T> void Add(const T &x)
  {
    const unsigned char *p = (const unsigned char *)&x;
    for (size_t i = 0; i < sizeof x; i++)
      Value = (Value ^ p[i]) * 0x100000001b3ull;
  }
};

// A soup large enough for the builder's multi-threaded passes, with some
// triangles repeated so that closest hits tie at equal distances.
std::vector<Tri> DigestSoup()
{
  std::vector<Tri> tris = Soup(120000, 0.012f, 31);
  for (size_t i = 0; i < 2000; i++)
    tris.push_back(tris[i * 37]);
  return tris;
}

// The triangles of a leaf node; none for an interior one.
std::vector<const Y3dRTriangle *> LeafTriangles(const Y3dBVHNode &node)
{
  const uint32_t count = (node.Flags & 3) == 3 ? node.Flags >> 3 : 0;
  if (count == 1)
    return {(const Y3dRTriangle *)node.Primitives};
  const Y3dRTriangle *const *list = (const Y3dRTriangle *const *)node.Primitives;
  return std::vector<const Y3dRTriangle *>(list, list + count);
}

// The digest of a whole tree: its nodes and every leaf's triangles.
uint64_t TreeDigest(const Scene &scene)
{
  const Y3dBVH *bvh = scene.Accelerator->BVH;
  const Y3dRTriangle *first = &scene.Shapes[0]->triangles[0];
  Digest nodes;
  nodes.Add(bvh->NumOfNodes);
  nodes.Add(bvh->NumOfAllocatedNodes);
  for (int64_t i = 0; i < bvh->NumOfNodes; i++) {
    const Y3dBVHNode &node = bvh->Nodes[i];
    nodes.Add(node.BBoxMin);
    nodes.Add(node.BBoxMax);
    nodes.Add(node.Flags);
    for (const Y3dRTriangle *tri : LeafTriangles(node))
      nodes.Add(tri - first);
  }
  return nodes.Value;
}

// The digests were taken from the builder and searches as they were before
// they were made faster: the tree and every hit (triangle, distance, u, v,
// front flag, hit point) must come out bit for bit the same, over search
// nodes of either width.
constexpr uint64_t kTreeDigest = 0x0bc28c606580f72full;

// Each width with the leaf tests deferred and, for rays that come close
// together, at once: the same digests either way.
class BVHDigests : public ::testing::TestWithParam<std::tuple<int, bool>> {
  void TearDown() override
  {
    _Y3dBVH_SetSearchWidth(0);
    _Y3dBVH_SetCoherentRays(0);
  }
};

TEST_P(BVHDigests, TreeAndHitsMatchTheirDigests)
{
  const auto [width, coherent] = GetParam();
  _Y3dBVH_SetSearchWidth(width);
  _Y3dBVH_SetCoherentRays(coherent);
  const std::vector<Tri> tris = DigestSoup();
  Scene scene({MakeShape(tris)}, 2);
  EXPECT_EQ(_Y3dBVH_SearchWidth(scene.Accelerator->BVH),
            width == 8 && __builtin_cpu_supports("avx2") ? 8 : 4);
  ASSERT_NE(scene.Accelerator->BVH, nullptr);
  const Y3dRTriangle *first = &scene.Shapes[0]->triangles[0];
  const uint64_t tree = TreeDigest(scene);
  EXPECT_EQ(tree, kTreeDigest) << std::hex << tree;

  std::vector<Y3dRay> rays = Rays(tris, 6000, 41);
  for (const Y3dRay &r : CameraRays(48, 48))
    rays.push_back(r);
  Digest hits, shadows;
  int found = 0;
  for (const Y3dRay &r : rays)
    for (Y3dClosestHitFunc search : {Y3dRay_IntersectBVH, Y3dRay_IntersectBVHBackFaceCull}) {
      Y3dRay ray = r;
      Y3dRayHit hit = {};
      const int hitSomething = search(&scene.Thread, &ray, nullptr, &hit);
      if (search == Y3dRay_IntersectBVH) {
        // A shadow ray is blocked exactly from the closest hit's distance on.
        Y3dRay shadow = r;
        const float reach = hitSomething ? hit.T : 1e30f;
        EXPECT_EQ(Y3dShadowRay_IntersectBVH(&scene.Thread, &shadow, nullptr, reach),
                  hitSomething);
        // The face of the triangle that ended the walk.
        shadows.Add((uint8_t)(shadow.Flags & Y3DRAY_FRONT_FACE));
        EXPECT_FALSE(Y3dShadowRay_IntersectBVH(&scene.Thread, &shadow, nullptr,
                                               std::nextafter(reach, 0.0f)));
      }
      hits.Add(hitSomething);
      if (!hitSomething)
        continue;
      found++;
      hits.Add(hit.Triangle - first);
      hits.Add(hit.T);
      hits.Add(hit.U);
      hits.Add(hit.V);
      hits.Add(ray.HitPoint);
      hits.Add((uint8_t)(ray.Flags & Y3DRAY_FRONT_FACE));
    }
  EXPECT_GT(found, 4000);
  EXPECT_EQ(hits.Value, 0x26b86c6887f41a28ull) << std::hex << hits.Value;
  // The shadow walks test the same triangles in the same order as before
  // they deferred their leaf tests: the same one ends each walk, and the
  // counters come out the same.
  const Y3dRayStats &stats = scene.Thread.RayStats;
  shadows.Add(stats.PrimitiveVisits);
  shadows.Add(stats.CandidateTests);
  shadows.Add(stats.TriangleTests);
  const uint64_t expected = _Y3dBVH_SearchWidth(scene.Accelerator->BVH) == 8 ? 0x482dc0abf19f90bbull
                                                                           : 0x049656126f95d409ull;
  EXPECT_EQ(shadows.Value, expected) << std::hex << shadows.Value;
}

INSTANTIATE_TEST_SUITE_P(WidthsAndOrders, BVHDigests,
                         ::testing::Combine(::testing::Values(4, 8), ::testing::Bool()));

// The top of the tree is split on as many threads as there are processors,
// several nodes of a level at once: the tree is the same on any number.
TEST(BVHBuild, TheTreeIsTheSameOnAnyNumberOfProcessors)
{
  const std::vector<Tri> tris = DigestSoup();
  for (int count : {1, 3}) {
    const renderer_test::Processors processors(count);
    Scene scene({MakeShape(tris)}, 2);
    ASSERT_NE(scene.Accelerator->BVH, nullptr);
    const uint64_t tree = TreeDigest(scene);
    EXPECT_EQ(tree, kTreeDigest) << count << " processors: " << std::hex << tree;
  }
}

// Every seventh triangle has a corner that is not finite. The larger soup is
// listed in several ranges on several threads; both trees carry the digests
// the builder gave them when it listed the finite triangles on one thread.
TEST(BVHBuild, TrianglesWithCornersNotFiniteAreLeftOut)
{
  const struct {
    size_t Triangles, Rays;
    uint64_t Tree;
  } cases[] = {{3000, 800, 0xc10df1222be0fd14ull}, {20000, 60, 0x2c4d518130e04688ull}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Triangles);
    const std::vector<Tri> source =
        Soup(c.Triangles, 0.05f * std::sqrt(3000.0f / c.Triangles), 12);
    std::vector<Tri> tris = source;
    std::vector<int> seen(tris.size(), 0);
    for (size_t i = 0; i < tris.size(); i += 7) {
      tris[i][i % 3][(i / 3) % 3] = i % 2 ? NAN : -INFINITY;
      seen[i] = -1;
    }
    Scene scene({MakeShape(tris)}, 2);
    const Y3dBVH *bvh = scene.Accelerator->BVH;
    ASSERT_NE(bvh, nullptr);
    // Each finite triangle lies in one leaf, once; the others in none.
    const Y3dRTriangle *first = &scene.Shapes[0]->triangles[0];
    for (int64_t i = 0; i < bvh->NumOfNodes; i++)
      for (const Y3dRTriangle *tri : LeafTriangles(bvh->Nodes[i])) {
        ASSERT_GE(tri - first, 0);
        ASSERT_LT(tri - first, (ptrdiff_t)tris.size());
        seen[(size_t)(tri - first)]++;
      }
    for (size_t i = 0; i < seen.size(); i++)
      ASSERT_EQ(seen[i], i % 7 ? 1 : -1) << i;
    const uint64_t tree = TreeDigest(scene);
    EXPECT_EQ(tree, c.Tree) << std::hex << tree;
    // The finite triangles are found as a test of every triangle finds them.
    size_t hits = 0;
    for (const Y3dRay &r : Rays(source, c.Rays, 3)) {
      const BruteHit brute = BruteClosest(scene.Shapes, r);
      Y3dRay ray = r;
      Y3dRayHit hit = {};
      ASSERT_EQ(Y3dRay_IntersectBVH(&scene.Thread, &ray, nullptr, &hit) != 0, brute.Hit);
      if (!brute.Hit)
        continue;
      hits++;
      EXPECT_EQ(hit.T, brute.T);
      EXPECT_EQ(hit.Triangle, brute.Triangle);
    }
    EXPECT_GT(hits, c.Rays / 4);
  }
}

} // namespace bvh_test

namespace bvh_test {

// The corner of a box outline in a mesh: vertex 8 box + corner.
const float *Corner(const Y3dMesh *mesh, int64_t box, int corner)
{
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  return (const float *)((const char *)g.Vertices + (8 * box + corner) * g.VertexSize);
}

TEST(BVHVisualize, InteriorAndLeafBoxesInTheirMeshes)
{
  Scene scene({MakeShape(Soup(40, 0.05f, 8))}, 2);
  Y3dBVH *bvh = scene.Accelerator->BVH;
  _Y3dBVH_Visualize(nullptr, bvh);
  ASSERT_NE(bvh->VisualModel, nullptr);
  ASSERT_EQ(bvh->VisualModel->Objects_Count, 2);
  const Y3dMesh *interior = (Y3dMesh *)bvh->VisualModel->Objects[0];
  const Y3dMesh *leaves = (Y3dMesh *)bvh->VisualModel->Objects[1];
  EXPECT_STREQ(((YObject *)leaves)->Name, "bvh-leafnodes");
  EXPECT_FLOAT_EQ(leaves->EdgeRGBAColor[0], 0.5f);
  // Every node's box: 8 corners and 12 edges in the mesh of its kind.
  int64_t leafNodes = 0;
  for (int64_t i = 0; i < bvh->NumOfNodes; i++)
    leafNodes += (bvh->Nodes[i].Flags & 3) == 3;
  const int64_t interiorNodes = bvh->NumOfNodes - leafNodes;
  EXPECT_EQ(interior->VertexGeometry.NumOfVertices, 8 * interiorNodes);
  EXPECT_EQ(interior->NumOfEdges, 12 * interiorNodes);
  EXPECT_EQ(leaves->VertexGeometry.NumOfVertices, 8 * leafNodes);
  EXPECT_EQ(leaves->NumOfEdges, 12 * leafNodes);
  // Depth-first: the root's box first, its minimum and maximum corners at
  // 0 and 7; then its first child's, in the mesh of its kind.
  ASSERT_GT(interiorNodes, 0);
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(Corner(interior, 0, 0)[k], bvh->Nodes[0].BBoxMin[k]);
    EXPECT_EQ(Corner(interior, 0, 7)[k], bvh->Nodes[0].BBoxMax[k]);
  }
  const bool childIsLeaf = (bvh->Nodes[1].Flags & 3) == 3;
  EXPECT_EQ(Corner(childIsLeaf ? leaves : interior, childIsLeaf ? 0 : 1, 0)[1],
            bvh->Nodes[1].BBoxMin[1]);
  // Again: the same model, outlined afresh.
  Y3dModel *model = bvh->VisualModel;
  _Y3dBVH_Visualize(nullptr, bvh);
  EXPECT_EQ(bvh->VisualModel, model);
  EXPECT_EQ(interior->NumOfEdges, 12 * interiorNodes);
  EXPECT_EQ(leaves->NumOfEdges, 12 * leafNodes);
}

} // namespace bvh_test
