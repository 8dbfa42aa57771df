// The KD-tree's build constants, its text dump, its wire-frame view, and the
// mailboxes of its closest-hit search.
#include "render/AccelScene.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "ycore/Log.h"
#include "ycore/Result.h"

namespace kdtree_test {

using namespace accel_scene;

TEST(KDTreeBuild, ConstantsFromThePrimitiveCount)
{
  // Primitives that are all one point: the root stays a leaf, whatever n.
  const struct {
    int64_t N;
    int32_t MaxDepth, MinSplit;
    float TraversalCost;
  } cases[] = {
    {1, 6, 1, 1.5f},
    {1 << 16, 24, 1, 1.5f},
    {1 << 17, 25, 1, 1.75f},
    {1 << 20, 29, 3, 2.5f},
  };
  Y3dRTriangle triangle = {};
  for (const auto &c : cases) {
    std::vector<Y3dRTriangle *> primitives((size_t)c.N, &triangle);
    std::vector<Y3dKDPrimitiveBox> boxes((size_t)c.N);
    const float point[4] = {0.5f, 0.5f, 0.5f, 0};
    Y3dKDTree *tree = Y3dKDTree_Build(primitives.data(), c.N, boxes.data(), point, point);
    ASSERT_NE(tree, nullptr) << c.N;
    EXPECT_EQ(tree->MaxDepth, c.MaxDepth) << c.N;
    EXPECT_EQ(tree->MinSplitPrimitives, c.MinSplit) << c.N;
    EXPECT_FLOAT_EQ(tree->TraversalCost, c.TraversalCost) << c.N;
    EXPECT_FLOAT_EQ(tree->EmptyBonus, 0.42f);
    EXPECT_EQ(tree->NumOfPrimitives, c.N);
    EXPECT_EQ(tree->NumOfAllocatedNodes, 1024);
    EXPECT_EQ(tree->NextFreeNodeIndex, 1);
    EXPECT_EQ(tree->Nodes[0].Flags, (uint32_t)(c.N * 4 + 3));
    EXPECT_GE(tree->BuildEndTime, tree->BuildStartTime);
    _Y_Del((YObject *)tree);
  }
}

TEST(KDTreeBuild, BinnedSweepSplitsInTheLastBinWidth)
{
  // 200 boxes that reach past the bounds on every side except that half of
  // them end at x = 0.9995, inside the last of the 1024 bin widths: that end
  // is the only plane strictly inside the root, and it must be found although
  // the other half end beyond the maximum.
  const int64_t n = 200;
  Y3dRTriangle triangle = {};
  std::vector<Y3dRTriangle *> primitives((size_t)n, &triangle);
  std::vector<Y3dKDPrimitiveBox> boxes((size_t)n);
  for (int64_t i = 0; i < n; i++)
    boxes[(size_t)i] = {{-1, -1, -1, 0}, {i % 2 ? 3.0f : 0.9995f, 3, 3, 0}};
  const float lo[4] = {0, 0, 0, 0}, hi[4] = {1, 1, 1, 0};
  Y3dKDTree *tree = Y3dKDTree_Build(primitives.data(), n, boxes.data(), lo, hi);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->NextFreeNodeIndex, 3);
  EXPECT_EQ(tree->Nodes[0].Flags & 3, 0u);
  EXPECT_EQ(tree->Nodes[0].Split, 0.9995f);
  EXPECT_EQ(tree->Nodes[1].Flags, (uint32_t)(n * 4 + 3));      // below: every box
  EXPECT_EQ(tree->Nodes[2].Flags, (uint32_t)(n / 2 * 4 + 3));  // above: those that reach past
  _Y_Del((YObject *)tree);
}

TEST(KDTreeBuild, BoundsOverEveryFiniteTriangle)
{
  // Many copies of one small triangle and a few that reach further, each
  // bound set by a triangle in another stretch of the list; the triangles
  // of the last stretch all have a corner that is not finite and add
  // nothing.
  const Tri small = {{{0.5f, 0.5f, 0.5f}, {0.51f, 0.5f, 0.5f}, {0.5f, 0.51f, 0.5f}}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Tri> tris(200000, small);
  tris[10] = {{{-2, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.6f, 0.5f}}};      // least x
  tris[70000] = {{{0.5f, 0.5f, 0.5f}, {0.5f, 3, 0.5f}, {0.6f, 0.5f, 0.5f}}};    // most y
  tris[140000] = {{{0.5f, 0.5f, -4}, {0.5f, 0.5f, 0.5f}, {5, 0.5f, 0.5f}}};     // least z, most x
  for (size_t i = 190000; i < tris.size(); i++)
    tris[i] = {{{nan, 0.5f, 0.5f}, {-9, 0.5f, 0.5f}, {0.5f, 9, 0.5f}}};
  Scene scene({MakeShape(tris)}, 1);
  Y3dAccelerator_BuildKDTree(scene.Accelerator);
  ASSERT_NE(scene.Accelerator->KDTree, nullptr);
  const float lo[3] = {-2, 0.5f, -4}, hi[3] = {5, 3, 0.5f};
  for (int a = 0; a < 3; a++) {
    EXPECT_EQ(scene.Accelerator->BBoxMin[a], lo[a]) << a;
    EXPECT_EQ(scene.Accelerator->BBoxMax[a], hi[a]) << a;
  }
  // The leaves hold every finite triangle and none of the others.
  const Y3dKDTree *tree = scene.Accelerator->KDTree;
  int64_t held = 0;
  for (int64_t i = 0; i < tree->NextFreeNodeIndex; i++) {
    const Y3dKDTreeNode &node = tree->Nodes[i];
    const uint32_t count = node.Flags >> 2;
    if ((node.Flags & 3) != 3)
      continue;
    for (uint32_t k = 0; k < count; k++) {
      const Y3dRTriangle *tri = count == 1 ? (const Y3dRTriangle *)node.Primitives
                                           : ((Y3dRTriangle **)node.Primitives)[k];
      ASSERT_FALSE(std::isnan(tri->vertices[0][0])) << "node " << i;
      held++;
    }
  }
  EXPECT_GE(held, 190000);
  scene.Attach();
}

TEST(KDTreeSearch, MailboxesTestAStraddlingTriangleOnce)
{
  // Large triangles crossing many cells among small ones.
  std::vector<Tri> tris = Soup(400, 0.02f, 11);
  tris.push_back({{{-0.1f, 0.5f, -0.1f}, {1.1f, 0.5f, -0.1f}, {0.5f, 0.5f, 1.1f}}});
  Scene scene({MakeShape(tris)}, 1);
  ASSERT_NE(scene.Accelerator->KDTree, nullptr);
  const float o[3] = {0.5f, -1, 0.5f}, d[3] = {0, 1, 0.001f};
  Y3dRay ray = Ray(o, d);
  Y3dRayHit hit = {};
  const int64_t before = scene.Thread.RayCounter;
  const int found = Y3dRay_IntersectKDTree(&scene.Thread, &ray, nullptr, &hit);
  EXPECT_EQ(scene.Thread.RayCounter, before + 1);
  const BruteHit brute = BruteClosest(scene.Shapes, Ray(o, d));
  ASSERT_EQ(found != 0, brute.Hit);
  // Every tested triangle carries this ray's stamp.
  int64_t stamped = 0;
  for (int64_t i = 0; i < scene.Thread.NumOfMailboxes; i++)
    stamped += scene.Thread.Mailboxes[i].RayId == before + 1;
  EXPECT_GT(stamped, 0);
  EXPECT_GE((int64_t)scene.Thread.RayStats.PrimitiveVisits, stamped);
}

TEST(KDTreeSearch, HitsAsTheTriangleTestWhateverTheStoredEdges)
{
  // The search computes a triangle's edges from its corners only where the
  // stored ones are exactly those differences: edges stored otherwise (here
  // stretched by a part in a thousand on every third triangle) are used as
  // stored, as the single triangle test uses them.
  const std::vector<Tri> tris = Soup(1500, 0.06f, 41);
  const std::vector<Y3dRay> rays = Rays(tris, 600, 43);
  for (const bool stretched : {false, true}) {
    Y3dRPolyGroup *shape = MakeShape(tris);
    if (stretched)
      for (int64_t i = 0; i < shape->triangleCount; i += 3)
        for (int a = 0; a < 3; a++) {
          shape->triangles[i].edge1[a] *= 1.001f;
          shape->triangles[i].edge2[a] *= 0.999f;
        }
    Scene scene({shape}, 1);
    ASSERT_NE(scene.Accelerator->KDTree, nullptr);
    int64_t hits = 0;
    for (const bool frontOnly : {false, true})
      for (const Y3dRay &r : rays) {
        Y3dTriangleHit brute = {};
        const Y3dRTriangle *bruteTri = nullptr;
        for (int64_t i = 0; i < shape->triangleCount; i++) {
          Y3dRay ray = r;
          Y3dTriangleHit h;
          const Y3dRTriangle *tri = &shape->triangles[i];
          if ((frontOnly ? Y3dRay_IntersectTriangleFront_UV(&ray, tri, &h)
                         : Y3dRay_IntersectTriangleFrontBack_UV(&ray, tri, &h)) &&
              (!bruteTri || h.T < brute.T)) {
            brute = h;
            bruteTri = tri;
          }
        }
        Y3dRay ray = r;
        Y3dRayHit hit = {};
        const int found = frontOnly
                              ? Y3dRay_IntersectKDTreeBackFaceCull(&scene.Thread, &ray, nullptr, &hit)
                              : Y3dRay_IntersectKDTree(&scene.Thread, &ray, nullptr, &hit);
        ASSERT_EQ(found != 0, bruteTri != nullptr) << stretched << frontOnly;
        if (!found)
          continue;
        hits++;
        EXPECT_EQ(hit.Triangle, bruteTri);
        EXPECT_EQ(hit.T, brute.T);
        EXPECT_EQ(hit.U, brute.U);
        EXPECT_EQ(hit.V, brute.V);
      }
    EXPECT_GT(hits, 200) << stretched;
  }
}

// A hand-made tree: nodes as given, bounds (-1, -1, -1)-(1, 1, 1).
struct HandTree {
  Y3dKDTree *Tree;
  explicit HandTree(std::vector<Y3dKDTreeNode> nodes)
  {
    Tree = (Y3dKDTree *)YObject_New(&Y3dKDTree_class);
    Tree->Header.RefCnt = 1;
    Tree->Nodes = (Y3dKDTreeNode *)malloc(nodes.size() * sizeof(Y3dKDTreeNode));
    memcpy(Tree->Nodes, nodes.data(), nodes.size() * sizeof(Y3dKDTreeNode));
    Tree->NumOfAllocatedNodes = Tree->NextFreeNodeIndex = (int64_t)nodes.size();
    for (int a = 0; a < 3; a++) {
      Tree->BBoxMin[a] = -1;
      Tree->BBoxMax[a] = 1;
    }
  }
  ~HandTree() { _Y_Delete((YObject *)Tree); }
};

Y3dKDTreeNode Split(float s, int axis, uint32_t above)
{
  Y3dKDTreeNode n = {};
  n.Split = s;
  n.Flags = (uint32_t)axis | above << 2;
  return n;
}

Y3dKDTreeNode Leaf(void *primitives, uint32_t count)
{
  Y3dKDTreeNode n = {};
  n.Primitives = primitives;
  n.Flags = count * 4 + 3;
  return n;
}

std::string ReadFile(const char *path)
{
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(KDTreeSaveASCII, WritesEveryNode)
{
  Y3dRTriangle a = {}, b = {};
  Y3dRTriangle **pair = (Y3dRTriangle **)malloc(2 * sizeof *pair);
  pair[0] = &a;
  pair[1] = &b;
  HandTree hand({Split(0.25f, 1, 2), Leaf(&a, 1), Split(-0.5f, 2, 4), Leaf(pair, 2),
                 Leaf(nullptr, 0)});
  char path[] = "/tmp/kdtreeXXXXXX";
  close(mkstemp(path));
  ASSERT_EQ(Y3dKDTree_SaveASCII(hand.Tree, path), 0);
  const Y3dKDTreeNode *n = hand.Tree->Nodes;
  char expected[2048];
  snprintf(expected, sizeof expected,
           "PTree %p  NumOfAllocatedNodes 5  NextFreeNodeIndex 5\n"
           "Node %s  0 %p%s Flags %08x Y-split    2 SplitValue  0.250000\n"
           "Node %s  1 %p%s Flags %08x leaf       1 primitive   %p\n\n"
           "Node %s  2 %p%s Flags %08x Z-split    4 SplitValue -0.500000\n"
           "Node %s  3 %p%s Flags %08x leaf       2 primitives at %p  %p %p\n\n"
           "Node %s  4 %p%s Flags %08x leaf       0 primitives at %p \n\n",
           (void *)hand.Tree, YCodeCyan, (void *)&n[0], YCodeNormal, 9u, YCodeGreen,
           (void *)&n[1], YCodeNormal, 7u, (void *)&a, YCodeCyan, (void *)&n[2], YCodeNormal, 18u,
           YCodeGreen, (void *)&n[3], YCodeNormal, 11u, (void *)pair, (void *)&a, (void *)&b,
           YCodeGreen, (void *)&n[4], YCodeNormal, 3u, (void *)nullptr);
  EXPECT_EQ(ReadFile(path), expected);
  unlink(path);
  // A path that cannot be opened is a failure, not a success.
  EXPECT_EQ(Y3dKDTree_SaveASCII(hand.Tree, "/nonexistent-dir/tree.txt"), YRES_CANNOT_OPEN_FILE);
}

// The mesh's vertex positions, in order.
std::vector<std::array<float, 3>> Positions(const Y3dMesh *mesh)
{
  std::vector<std::array<float, 3>> out;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (int64_t i = 0; i < g.NumOfVertices; i++) {
    const float *p = (const float *)((const char *)g.Vertices + i * g.VertexSize);
    out.push_back({p[0], p[1], p[2]});
  }
  return out;
}

TEST(KDTreeVisualize, OneRectanglePerSplitClippedToItsCell)
{
  using P = std::vector<std::array<float, 3>>;
  const struct {
    const char *Name;
    std::vector<Y3dKDTreeNode> Nodes;
    P Expected;
  } cases[] = {
    {"root leaf", {Leaf(nullptr, 0)}, {}},
    {"x split", {Split(0, 0, 2), Leaf(nullptr, 0), Leaf(nullptr, 0)},
     {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}}},
    {"nested: z inside the upper y half",
     {Split(0.5f, 1, 2), Leaf(nullptr, 0), Split(0, 2, 4), Leaf(nullptr, 0), Leaf(nullptr, 0)},
     {{-1, 0.5f, -1}, {1, 0.5f, -1}, {1, 0.5f, 1}, {-1, 0.5f, 1},
      {-1, 0.5f, 0}, {-1, 1, 0}, {1, 1, 0}, {1, 0.5f, 0}}},
  };
  for (const auto &c : cases) {
    HandTree hand(c.Nodes);
    Y3dKDTree_Visualize(nullptr, hand.Tree);
    Y3dModel *model = hand.Tree->VisualModel;
    ASSERT_NE(model, nullptr) << c.Name;
    EXPECT_STREQ(((YObject *)model)->Name, "KdTree");
    ASSERT_EQ(model->Objects_Count, 1);
    Y3dMesh *mesh = (Y3dMesh *)model->Objects[0];
    EXPECT_STREQ(((YObject *)mesh)->Name, "kdTree");
    EXPECT_FLOAT_EQ(mesh->EdgeRGBAColor[3], 0.625f);
    EXPECT_EQ(Positions(mesh), c.Expected) << c.Name;
    ASSERT_EQ(mesh->NumOfEdges, (int64_t)c.Expected.size()) << c.Name;
    for (int64_t e = 0; e < mesh->NumOfEdges; e++) {
      EXPECT_EQ(mesh->Edges[e].Start, e);
      EXPECT_EQ(mesh->Edges[e].End, e % 4 == 3 ? e - 3 : e + 1);
      EXPECT_EQ(mesh->Edges[e].Flags, 2);
    }
    // A second call rebuilds the same mesh.
    Y3dKDTree_Visualize(nullptr, hand.Tree);
    EXPECT_EQ(hand.Tree->VisualModel, model);
    EXPECT_EQ(Positions(mesh), c.Expected) << c.Name;
  }
}

} // namespace kdtree_test
