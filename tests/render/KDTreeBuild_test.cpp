// The KD-tree build against a plain reference: the recursive build that
// sorts every small node's edges on each axis, node by node with the tree
// the library builds. Both must come out the same, split by split and leaf
// by leaf in the same order, on triangle soups and on meshes whose shared
// corners and flat faces give many edges of one position. And the searches'
// answers over such scenes, kept as digests: hits, distances, barycentrics,
// flags and the thread's counts must not change.
#include "render/AccelScene.h"
#include "render/accel/Accelerators.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kdtree_build_test {

using namespace accel_scene;

// The reference build, one node after the other: an exact sweep over
// freshly sorted edges for nodes of at most 128 primitives, 1025 bins for
// larger ones, the tree's own constants.
struct Reference {
  enum { kExact = 128, kBins = 1025 };
  enum : int32_t { kStart = 0, kPlanar = 1, kEnd = 2 };
  struct Edge {
    float Position;
    int32_t Primitive, Type;
  };
  struct Bin {
    int32_t Edges = 0, StartsBelow = 0, Ends = 0, StartsAt = 0, PlanarAt = 0;
    float Largest = 0;
  };
  struct Best {
    float Cost = std::numeric_limits<float>::infinity();
    int Axis = -1;
    int64_t Edge = -1;
    float Position = 0;
  };
  struct Node {
    uint32_t Flags;
    float Split;
    std::vector<int32_t> Primitives;
  };

  const Y3dKDTree *Tree;
  const Y3dKDPrimitiveBox *Boxes;
  std::vector<Node> Nodes;
  std::vector<Edge> Edges[3];
  // The leaves made at the greatest depth, and after two bad refinements.
  int32_t LeavesAtMaxDepth = 0, LeavesFromBadRefines = 0;

  float Cost(const float *lo, const float *hi, int a, float p, int64_t nb, int64_t na,
             float bonusScale) const
  {
    const int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
    const float e1 = hi[a1] - lo[a1], e2 = hi[a2] - lo[a2], L = hi[a] - lo[a];
    const float db = p - lo[a], da = hi[a] - p;
    const float w = (float)na * ((e1 + e2) * da + e1 * e2) + (float)nb * ((e1 + e2) * db + e1 * e2);
    float bonus = 0;
    if (na == 0)
      bonus = (da / L + 0.1f) * bonusScale * w;
    else if (nb == 0)
      bonus = (db / L + 0.1f) * bonusScale * w;
    const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    return (w - bonus) / (dx * dy + dy * dz + dz * dx) + Tree->TraversalCost;
  }

  void Consider(Best *best, const float *lo, const float *hi, int a, float p, int64_t nb,
                int64_t na, int64_t edge, float bonusScale) const
  {
    if (!(p > lo[a] && p < hi[a]))
      return;
    const float cost = Cost(lo, hi, a, p, nb, na, bonusScale);
    if (cost < best->Cost)
      *best = {cost, a, edge, p};
  }

  void Exact(const std::vector<int32_t> &list, const float *lo, const float *hi, Best *best,
             float bonusScale)
  {
    const int64_t n = (int64_t)list.size();
    for (int a = 0; a < 3; a++) {
      std::vector<Edge> &edges = Edges[a];
      edges.clear();
      for (int32_t p : list) {
        const Y3dKDPrimitiveBox &box = Boxes[p];
        if (box.Min[a] != box.Max[a]) {
          edges.push_back({box.Min[a], p, kStart});
          edges.push_back({box.Max[a], p, kEnd});
        } else {
          edges.push_back({box.Min[a], p, kPlanar});
        }
      }
      std::sort(edges.begin(), edges.end(), [](const Edge &x, const Edge &y) {
        return x.Position != y.Position ? x.Position < y.Position : x.Type < y.Type;
      });
      int64_t nb = 0, na = n;
      for (int64_t k = 0; k < (int64_t)edges.size(); k++) {
        const int32_t type = edges[(size_t)k].Type;
        Consider(best, lo, hi, a, edges[(size_t)k].Position, nb, type == kEnd ? na - 1 : na, k,
                 bonusScale);
        nb += type != kEnd;
        na -= type != kStart;
      }
    }
  }

  // One axis's bins of the boxes in list order, each edge as it comes.
  static std::vector<Bin> CountBins(const Y3dKDPrimitiveBox *boxes, const std::vector<int32_t> &list,
                                    const float *lo, const float *hi, int a)
  {
    std::vector<Bin> bins(kBins);
    const float scale = 1024.0f / (hi[a] - lo[a]);
    const auto binOf = [&](float x) {
      const float f = (x - lo[a]) * scale;
      return !(f >= 0) ? 0 : f >= 1024 ? 1024 : (int)f;
    };
    for (int32_t p : list) {
      const float m = boxes[p].Min[a], M = boxes[p].Max[a];
      Bin &first = bins[(size_t)binOf(m)];
      if (m == M) {
        if (first.Edges == 0 || m >= first.Largest) {
          first.Largest = m;
          first.PlanarAt++;
        } else {
          first.StartsBelow++;
          first.Ends++;
        }
        first.Edges += 2;
        continue;
      }
      if (first.Edges == 0 || m > first.Largest) {
        first.Largest = m;
        first.StartsBelow += first.StartsAt + first.PlanarAt;
        first.Ends += first.PlanarAt;
        first.StartsAt = 1;
        first.PlanarAt = 0;
      } else if (m == first.Largest) {
        first.StartsAt++;
      } else {
        first.StartsBelow++;
      }
      first.Edges++;
      Bin &last = bins[(size_t)binOf(M)];
      last.Ends++;
      if (last.Edges == 0 || M > last.Largest) {
        last.Largest = M;
        last.StartsBelow += last.StartsAt + last.PlanarAt;
        last.Ends += last.PlanarAt;
        last.StartsAt = last.PlanarAt = 0;
      }
      last.Edges++;
    }
    return bins;
  }

  void Binned(const std::vector<int32_t> &list, const float *lo, const float *hi, Best *best,
              float bonusScale) const
  {
    const int64_t n = (int64_t)list.size();
    for (int a = 0; a < 3; a++) {
      const std::vector<Bin> bins = CountBins(Boxes, list, lo, hi, a);
      int64_t nb = 0, na = n;
      for (const Bin &bin : bins) {
        if (bin.Edges == 0)
          continue;
        nb += bin.StartsBelow;
        na -= bin.Ends;
        Consider(best, lo, hi, a, bin.Largest, nb, na, -1, bonusScale);
        nb += bin.StartsAt + bin.PlanarAt;
        na -= bin.PlanarAt;
      }
      if (nb != n || na != 0)
        break;
    }
  }

  void Leaf(const std::vector<int32_t> &list)
  {
    Nodes.push_back({(uint32_t)list.size() * 4 + 3, 0, list});
  }

  void Build(std::vector<int32_t> list, const float *lo, const float *hi, int depth, int bad)
  {
    const int64_t n = (int64_t)list.size();
    if (n <= Tree->MinSplitPrimitives || depth >= Tree->MaxDepth) {
      LeavesAtMaxDepth += depth >= Tree->MaxDepth;
      Leaf(list);
      return;
    }
    const float bonusScale =
        (float)((double)Tree->EmptyBonus * (1.1 - (double)depth / Tree->MaxDepth));
    Best best;
    if (n <= kExact)
      Exact(list, lo, hi, &best, bonusScale);
    else
      Binned(list, lo, hi, &best, bonusScale);
    if (best.Cost > (float)n)
      bad++;
    if ((best.Cost > (float)n * Tree->TraversalCost && n < 16) || best.Axis < 0 || bad >= 2) {
      LeavesFromBadRefines += bad >= 2;
      Leaf(list);
      return;
    }
    const int a = best.Axis;
    std::vector<int32_t> below, above;
    if (best.Edge >= 0) {
      const std::vector<Edge> &edges = Edges[a];
      for (int64_t k = 0; k < (int64_t)edges.size(); k++) {
        const Edge &e = edges[(size_t)k];
        if (k < best.Edge ? e.Type != kEnd : k > best.Edge ? e.Type != kStart : e.Type == kPlanar)
          (k < best.Edge ? below : above).push_back(e.Primitive);
      }
    } else {
      for (int32_t p : list) {
        if (best.Position <= Boxes[p].Min[a]) {
          above.push_back(p);
        } else {
          below.push_back(p);
          if (best.Position < Boxes[p].Max[a])
            above.push_back(p);
        }
      }
    }
    const size_t index = Nodes.size();
    Nodes.push_back({(uint32_t)a, best.Position, {}});
    float belowHi[4], aboveLo[4];
    memcpy(belowHi, hi, sizeof belowHi);
    memcpy(aboveLo, lo, sizeof aboveLo);
    belowHi[a] = aboveLo[a] = best.Position;
    Build(std::move(below), lo, belowHi, depth + 1, bad);
    Nodes[index].Flags |= (uint32_t)Nodes.size() << 2;
    Build(std::move(above), aboveLo, hi, depth + 1, bad);
  }
};

// A quad as two triangles sharing the diagonal.
void AddQuad(std::vector<Tri> *tris, const std::array<float, 3> &a, const std::array<float, 3> &b,
             const std::array<float, 3> &c, const std::array<float, 3> &d)
{
  tris->push_back({a, b, c});
  tris->push_back({a, c, d});
}

// A floor grid of cells x cells quads through the origin (the middle line
// written as -0 on one side), a box of grid faces standing on it, and a few
// triangles twice over: flat boxes, shared corners and equal edges galore.
std::vector<Tri> TiedMesh(int cells)
{
  std::vector<Tri> tris;
  const auto at = [&](int i) {
    const float x = (float)(i - cells / 2) / (float)cells;
    return x == 0 && i % 2 ? -0.0f : x;
  };
  for (int i = 0; i < cells; i++)
    for (int j = 0; j < cells; j++)
      AddQuad(&tris, {at(i), 0, at(j)}, {at(i + 1), 0, at(j)}, {at(i + 1), 0, at(j + 1)},
              {at(i), 0, at(j + 1)});
  const int side = std::max(2, cells / 3);
  for (int f = 0; f < 3; f++)
    for (int i = 0; i < side; i++)
      for (int j = 0; j < side; j++) {
        const float u0 = (float)i / (float)side * 0.4f, u1 = (float)(i + 1) / (float)side * 0.4f;
        const float v0 = (float)j / (float)side * 0.4f, v1 = (float)(j + 1) / (float)side * 0.4f;
        for (float w : {0.0f, 0.4f}) {
          std::array<float, 3> p[4] = {{u0, v0, w}, {u1, v0, w}, {u1, v1, w}, {u0, v1, w}};
          for (auto &q : p)
            std::rotate(q.begin(), q.begin() + f, q.end());
          AddQuad(&tris, p[0], p[1], p[2], p[3]);
        }
      }
  for (size_t i = 0; i < tris.size(); i += 37)
    tris.push_back(tris[i]);
  return tris;
}

// Builds the library's tree and the reference over the triangles and
// compares them node by node.
void ExpectSameTree(const std::vector<Tri> &tris, const char *what)
{
  Y3dRPolyGroup *shape = MakeShape(tris);
  const int64_t n = shape->triangleCount;
  std::vector<Y3dRTriangle *> primitives((size_t)n);
  std::vector<Y3dKDPrimitiveBox> boxes((size_t)n);
  float lo[4] = {1e30f, 1e30f, 1e30f, 0}, hi[4] = {-1e30f, -1e30f, -1e30f, 0};
  for (int64_t i = 0; i < n; i++) {
    primitives[(size_t)i] = &shape->triangles[i];
    for (int a = 0; a < 3; a++) {
      const float(*v)[4] = shape->triangles[i].vertices;
      boxes[(size_t)i].Min[a] = std::min({v[0][a], v[1][a], v[2][a]});
      boxes[(size_t)i].Max[a] = std::max({v[0][a], v[1][a], v[2][a]});
      lo[a] = std::min(lo[a], boxes[(size_t)i].Min[a]);
      hi[a] = std::max(hi[a], boxes[(size_t)i].Max[a]);
    }
  }
  Y3dKDTree *tree = Y3dKDTree_Build(primitives.data(), n, boxes.data(), lo, hi);
  ASSERT_NE(tree, nullptr) << what;
  Reference ref{tree, boxes.data(), {}, {}};
  std::vector<int32_t> all((size_t)n);
  for (int64_t i = 0; i < n; i++)
    all[(size_t)i] = (int32_t)i;
  ref.Build(all, tree->BBoxMin, tree->BBoxMax, 0, 0);

  ASSERT_EQ(tree->NextFreeNodeIndex, (int64_t)ref.Nodes.size()) << what;
  int64_t leaves = 0, splits = 0;
  for (size_t i = 0; i < ref.Nodes.size(); i++) {
    const Y3dKDTreeNode &node = tree->Nodes[i];
    const Reference::Node &want = ref.Nodes[i];
    ASSERT_EQ(node.Flags, want.Flags) << what << ": node " << i;
    if ((want.Flags & 3) != 3) {
      splits++;
      ASSERT_EQ(memcmp(&node.Split, &want.Split, sizeof(float)), 0)
          << what << ": node " << i << " splits at " << node.Split << ", not " << want.Split;
      continue;
    }
    leaves++;
    const uint32_t count = want.Flags >> 2;
    for (uint32_t k = 0; k < count; k++) {
      const Y3dRTriangle *got =
          count == 1 ? (const Y3dRTriangle *)node.Primitives : ((Y3dRTriangle **)node.Primitives)[k];
      ASSERT_EQ(got, primitives[(size_t)want.Primitives[k]])
          << what << ": node " << i << ", entry " << k;
    }
  }
  EXPECT_GT(splits, 10) << what;
  EXPECT_GT(leaves, 10) << what;
  // The counts the tree keeps of how its leaves came about, summed over the
  // parts the threads built.
  EXPECT_EQ(tree->LeavesAtMaxDepth, ref.LeavesAtMaxDepth) << what;
  EXPECT_EQ(tree->LeavesFromBadRefines, ref.LeavesFromBadRefines) << what;
  _Y_Del((YObject *)tree);
  Release(shape);
}

// Two clusters of small triangles either side of an empty gap in x, one
// triangle of the left cluster reaching exactly to a negative zero: the
// plane that cuts the gap off lies at that zero, which the tree keeps with
// its sign.
std::vector<Tri> GapAtNegativeZero()
{
  std::vector<Tri> tris;
  for (int i = 0; i < 20; i++) {
    const float x = -1 + 0.04f * (float)i, y = 0.05f * (float)i, z = 0.03f * (float)(i % 7);
    tris.push_back({{{x, y, z}, {x + 0.03f, y, z}, {x, y + 0.04f, z + 0.02f}}});
    const float r = 0.6f + 0.02f * (float)i;
    tris.push_back({{{r, y, z}, {r + 0.03f, y, z + 0.01f}, {r, y + 0.04f, z}}});
  }
  tris.push_back({{{-0.2f, 0.3f, 0.1f}, {-0.0f, 0.35f, 0.1f}, {-0.1f, 0.4f, 0.12f}}});
  return tris;
}

// Small level triangles at many heights among a soup: flat in y, several
// of them at different heights in each of a large node's y bins, so that a
// bin's largest position is often a flat triangle's, raised by a later one.
std::vector<Tri> Shelves()
{
  std::vector<Tri> tris = Soup(1000, 0.03f, 17);
  for (int k = 0; k < 3000; k++) {
    const float y = 0.05f + 0.9f * std::fmod(0.6180339f * (float)k, 1.0f);
    const float x = std::fmod(0.7548776f * (float)k, 1.0f), z = std::fmod(0.5698403f * (float)k, 1.0f);
    tris.push_back({{{x, y, z}, {x + 0.02f, y, z}, {x, y, z + 0.02f}}});
  }
  return tris;
}

TEST(KDTreeBuild, SameTreeAsTheReference)
{
  const struct {
    const char *What;
    std::vector<Tri> Tris;
  } cases[] = {
    // Binned near the top, exact below; above 4096 triangles the top is
    // split before the subtrees are shared out.
    {"soup", Soup(6000, 0.03f, 5)},
    // Split into tasks several levels down before the subtrees.
    {"larger soup", Soup(10000, 0.03f, 13)},
    {"soup of long slivers", Soup(2000, 0.2f, 8)},
    {"tied mesh", TiedMesh(36)},
    // At most 128 triangles: exact from the root on.
    {"small tied mesh", TiedMesh(6)},
    {"gap at a negative zero", GapAtNegativeZero()},
    {"level triangles at many heights", Shelves()},
  };
  for (const auto &c : cases)
    ExpectSameTree(c.Tris, c.What);
}

// A wide node's bins counted in chunks on threads and joined must be what
// one pass in list order counts: boxes over a few bins whose positions take
// few values (many equal, zeros of both signs, flat boxes, edges at a bin's
// largest so far), in chunks of every size from one box to the whole list.
TEST(KDTreeBuild, ChunkedBinsAsOnePass)
{
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  const float lo[4] = {-1, -1, -1, 0}, hi[4] = {1, 1, 1, 0};
  const float width = 2.0f / 1024;
  std::vector<float> positions = {-0.0f, 0.0f, width, -width, 1, -1, 2, -2};
  for (int k = 1; k < 12; k++)
    positions.push_back(width * 0.25f * (float)k);
  const struct {
    const char *What;
    int Flat;           // of 8 boxes
    int Values;         // positions drawn from the first ones
    uint32_t Seed;
    std::vector<std::array<float, 2>> Fixed;  // or these edges on every axis
  } cases[] = {
    {"random, few flat", 1, (int)positions.size(), 3, {}},
    {"mostly flat", 6, (int)positions.size(), 5, {}},
    {"all flat", 8, 10, 7, {}},
    {"ties about the zeros", 3, 4, 11, {}},
    // Starts at zeros of both signs that reach the next bin, and flat edges
    // at those zeros: the largest stays zero, its sign the last flat one's.
    {"starts and flat edges at zeros of both signs", 2, 3, 13, {}},
    // In chunks of two: a flat -0, then a start at +0 and a flat +0 whose
    // chunk leaves +0 the largest, then a start at -0 that leaves it so.
    {"a later chunk's flat edge at the other zero", 0, 0, 0,
     {{-0.0f, -0.0f}, {0.5f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {-0.0f, 0.5f}, {0.5f, 0.5f}}},
    // Bounds that are not finite: a NaN, beyond nothing, is the first edge
    // of the lowest bin and then its largest; infinities in the end bins.
    {"bounds that are not finite", 0, 0, 0,
     {{kNaN, 0.5f}, {-kInf, -kInf}, {-kInf, 0.25f}, {kNaN, kNaN}, {0.25f, kInf}, {kInf, kInf},
      {0.0f, 0.5f}}},
  };
  for (const auto &c : cases) {
    uint32_t state = c.Seed;
    const auto next = [&](uint32_t range) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % range;
    };
    const int64_t n = c.Fixed.empty() ? 400 : (int64_t)c.Fixed.size();
    std::vector<Y3dKDPrimitiveBox> boxes((size_t)n);
    for (int64_t i = 0; i < (int64_t)c.Fixed.size(); i++)
      for (int a = 0; a < 3; a++) {
        boxes[(size_t)i].Min[a] = c.Fixed[(size_t)i][0];
        boxes[(size_t)i].Max[a] = c.Fixed[(size_t)i][1];
      }
    for (Y3dKDPrimitiveBox &box : boxes)
      for (int a = 0; a < 3 && c.Fixed.empty(); a++) {
        float m = positions[next((uint32_t)c.Values)], M = positions[next((uint32_t)c.Values)];
        if (M < m)
          std::swap(m, M);
        if ((int)next(8) < c.Flat)
          M = m;
        box.Min[a] = m;
        box.Max[a] = M;
      }
    std::vector<int32_t> list((size_t)n);
    for (int64_t i = 0; i < n; i++)
      list[(size_t)i] = (int32_t)i;
    for (int a = 0; a < 3; a++) {
      const std::vector<Reference::Bin> want = Reference::CountBins(boxes.data(), list, lo, hi, a);
      for (int64_t chunk : {0, 1, 2, 3, 7, 64, 400}) {
        std::vector<Y3dKDBinCounts> got(Reference::kBins);
        _Y3dKDTree_CountBins(boxes.data(), n, lo, hi, a, chunk, got.data());
        for (int b = 0; b < Reference::kBins; b++) {
          const Reference::Bin &w = want[(size_t)b];
          const Y3dKDBinCounts &g = got[(size_t)b];
          SCOPED_TRACE(::testing::Message() << c.What << ", axis " << a << ", chunks of " << chunk
                                            << ", bin " << b);
          ASSERT_EQ(g.Marked, w.Edges > 0);
          if (!g.Marked)
            continue;
          EXPECT_EQ(g.StartsBelow, w.StartsBelow);
          EXPECT_EQ(g.Ends, w.Ends);
          EXPECT_EQ(g.StartsAt, w.StartsAt);
          ASSERT_EQ(g.PlanarAt, w.PlanarAt);
          ASSERT_EQ(memcmp(&g.Largest, &w.Largest, sizeof(float)), 0)
              << g.Largest << " against " << w.Largest;
        }
      }
    }
  }
}

// FNV-1a over the bytes of each value added.
struct Digest {
  uint64_t Value = 1469598103934665603ull;
  template <typename T> void Add(const T &x)
  {
    unsigned char bytes[sizeof x];
    memcpy(bytes, &x, sizeof x);
    for (unsigned char c : bytes)
      Value = (Value ^ c) * 1099511628211ull;
  }
};

// Every search of the tree over the rays, digested: for each ray the
// closest hit over both faces, the closest front face and a shadow test,
// each with what it returns and writes; then the thread's counts and the
// stamps its mailboxes are left with.
uint64_t SearchDigest(const std::vector<Tri> &tris, const std::vector<Y3dRay> &rays)
{
  Scene scene({MakeShape(tris)}, 1);
  EXPECT_NE(scene.Accelerator->KDTree, nullptr);
  Digest d;
  for (const Y3dRay &r : rays) {
    for (int form = 0; form < 3; form++) {
      Y3dRay ray = r;
      Y3dRayHit hit = {};
      int found;
      if (form == 2)
        found = Y3dShadowRay_IntersectKDTree(&scene.Thread, &ray, nullptr, 1.5f);
      else if (form == 1)
        found = Y3dRay_IntersectKDTreeBackFaceCull(&scene.Thread, &ray, nullptr, &hit);
      else
        found = Y3dRay_IntersectKDTree(&scene.Thread, &ray, nullptr, &hit);
      d.Add(found);
      d.Add(ray.Flags);
      if (found && form < 2) {
        d.Add(hit.T);
        d.Add(hit.U);
        d.Add(hit.V);
        d.Add(hit.Triangle->index);
        d.Add(ray.HitPoint);
      }
    }
  }
  d.Add(scene.Thread.RayStats.PrimitiveVisits);
  d.Add(scene.Thread.RayStats.CandidateTests);
  d.Add(scene.Thread.RayStats.TriangleTests);
  for (int64_t i = 0; i < scene.Thread.NumOfMailboxes; i++)
    d.Add(scene.Thread.Mailboxes[i].RayId);
  return d.Value;
}

TEST(KDTreeSearch, SameAnswersAsBefore)
{
  // Rays from above through the floor grid's corners and edge middles, so
  // that several triangles are hit at one distance, and random rays.
  const std::vector<Tri> mesh = TiedMesh(24);
  std::vector<Y3dRay> atCorners;
  const float eye[3] = {0.05f, 0.9f, -0.7f};
  for (int i = 0; i <= 48; i++)
    for (int j = 0; j <= 48; j++) {
      const float d[3] = {(float)i / 48 - 0.5f - eye[0], -eye[1], (float)j / 48 - 0.5f - eye[2]};
      atCorners.push_back(Ray(eye, d));
    }
  const std::vector<Y3dRay> random = Rays(mesh, 3000, 29);
  const std::vector<Tri> soup = Soup(6000, 0.03f, 31);
  const std::vector<Tri> towers = TowerSoup();
  // Enough references that the search copy counts them in several parts:
  // a triangle held by two leaves on either side of a part's end is held
  // twice.
  const std::vector<Tri> large = Soup(30000, 0.03f, 43);
  const struct {
    const char *What;
    const std::vector<Tri> &Tris;
    const std::vector<Y3dRay> &Rays;
    uint64_t Digest;
  } cases[] = {
    {"mesh, rays at corners", mesh, atCorners, 15304332062840057759ull},
    {"mesh, random rays", mesh, random, 13275357622488649323ull},
    {"soup, random rays", soup, Rays(soup, 3000, 37), 5385117742899224171ull},
    // Leaves of more triangles than an inner node keeps of a child leaf.
    {"towers, random rays", towers, Rays(towers, 3000, 59), 2482986344652325412ull},
    {"large soup, random rays", large, Rays(large, 3000, 47), 14745705550311497983ull},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SearchDigest(c.Tris, c.Rays), c.Digest) << c.What;
}

} // namespace kdtree_build_test
