// The KD-tree: space split by axis-aligned planes chosen by surface-area
// cost with an empty-space bonus (an exact sweep over sorted edges for small
// nodes, 1024 bins for large ones); searched with Havran's recursive
// traversal, entry and exit points kept on a stack, and per-thread
// mailboxes; and its text dump.
#include "accel/RayTests.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/Time.h"

using namespace accel;

namespace {

enum { kInitialNodes = 1024, kExactLimit = 128, kBins = 1025, kStackSize = 160 };

enum EdgeType : int32_t { kStart = 0, kPlanar = 1, kEnd = 2 };

struct _BoundEdge {
  float Position;
  int32_t Primitive;
  int32_t Type;
};

struct _Bin {
  int32_t Edges;
  int32_t StartsBelow;
  int32_t Ends;
  int32_t StartsAt;
  int32_t PlanarAt;
  float Largest;
};

void _Init(YObject *object)
{
  ((Y3dKDTree *)object)->VisualModel = nullptr;
}

int _Free(YObject *object)
{
  Y3dKDTree *tree = (Y3dKDTree *)object;
  for (int64_t i = 0; i < tree->NextFreeNodeIndex; i++)
    if ((tree->Nodes[i].Flags & 3) == 3 && (tree->Nodes[i].Flags >> 2) >= 2)
      free(tree->Nodes[i].Primitives);
  free(tree->Nodes);
  tree->Nodes = nullptr;
  tree->NextFreeNodeIndex = tree->NumOfAllocatedNodes = 0;
  if (tree->VisualModel)
    _Y_Delete((YObject *)tree->VisualModel);
  tree->VisualModel = nullptr;
  return 0;
}

bool _BoundEdgeCmp(const _BoundEdge &a, const _BoundEdge &b)
{
  return a.Position != b.Position ? a.Position < b.Position : a.Type < b.Type;
}

// The best plane found so far for one node.
struct _Split {
  float Cost = std::numeric_limits<float>::infinity();
  int Axis = -1;
  int64_t Edge = -1;              // exact sweep: index in the axis's sorted edges
  float Position = 0;
};

struct _Builder {
  Y3dKDTree *Tree = nullptr;
  const Y3dKDPrimitiveBox *Boxes = nullptr;
  std::vector<_BoundEdge> Edges[3];
  std::vector<_Bin> Bins = std::vector<_Bin>(kBins);
  bool Failed = false;

  bool NextNode()
  {
    if (Tree->NextFreeNodeIndex < Tree->NumOfAllocatedNodes)
      return true;
    const int64_t capacity = Tree->NumOfAllocatedNodes;
    const int64_t grown = capacity * 2 < 1048577 ? capacity * 2 : capacity + 524288;
    void *nodes = realloc(Tree->Nodes, (size_t)grown * sizeof(Y3dKDTreeNode));
    if (!nodes)
      return false;
    Tree->Nodes = (Y3dKDTreeNode *)nodes;
    Tree->NumOfAllocatedNodes = grown;
    return true;
  }

  void Leaf(const int32_t *list, int64_t n)
  {
    Y3dKDTreeNode *node = &Tree->Nodes[Tree->NextFreeNodeIndex++];
    node->Flags = (uint32_t)n * 4 + 3;
    node->Primitives = nullptr;
    if (n == 1) {
      node->Primitives = Tree->Primitives[list[0]];
    } else if (n > 1) {
      Y3dRTriangle **array = (Y3dRTriangle **)malloc((size_t)n * sizeof *array);
      if (!array) {
        node->Flags = 3;
        Failed = true;
        return;
      }
      for (int64_t i = 0; i < n; i++)
        array[i] = Tree->Primitives[list[i]];
      node->Primitives = array;
    }
  }

  // Surface-area cost of a plane at p on axis a with nb primitives below and
  // na above, the empty side earning the (scaled) bonus.
  float Cost(const float *lo, const float *hi, int a, float p, int64_t nb, int64_t na) const
  {
    const int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
    const float e1 = hi[a1] - lo[a1], e2 = hi[a2] - lo[a2], L = hi[a] - lo[a];
    const float db = p - lo[a], da = hi[a] - p;
    const float w = (float)na * ((e1 + e2) * da + e1 * e2) + (float)nb * ((e1 + e2) * db + e1 * e2);
    float bonus = 0;
    if (na == 0)
      bonus = (da / L + 0.1f) * Tree->EmptyBonus * w;
    else if (nb == 0)
      bonus = (db / L + 0.1f) * Tree->EmptyBonus * w;
    const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    return (w - bonus) / (dx * dy + dy * dz + dz * dx) + Tree->TraversalCost;
  }

  void Consider(_Split *best, const float *lo, const float *hi, int a, float p, int64_t nb,
                int64_t na, int64_t edge)
  {
    if (!(p > lo[a] && p < hi[a]))
      return;
    const float cost = Cost(lo, hi, a, p, nb, na);
    if (cost < best->Cost)
      *best = {cost, a, edge, p};
  }

  void ExactSweep(const int32_t *list, int64_t n, const float *lo, const float *hi, _Split *best)
  {
    for (int a = 0; a < 3; a++) {
      std::vector<_BoundEdge> &edges = Edges[a];
      edges.clear();
      for (int64_t i = 0; i < n; i++) {
        const Y3dKDPrimitiveBox &box = Boxes[list[i]];
        if (box.Min[a] != box.Max[a]) {
          edges.push_back({box.Min[a], list[i], kStart});
          edges.push_back({box.Max[a], list[i], kEnd});
        } else {
          edges.push_back({box.Min[a], list[i], kPlanar});
        }
      }
      std::sort(edges.begin(), edges.end(), _BoundEdgeCmp);
      int64_t nb = 0, na = n;
      for (int64_t k = 0; k < (int64_t)edges.size(); k++) {
        const int32_t type = edges[k].Type;
        Consider(best, lo, hi, a, edges[k].Position, nb, type == kEnd ? na - 1 : na, k);
        if (type != kEnd)
          nb++;
        if (type != kStart)
          na--;
      }
    }
  }

  void BinnedSweep(const int32_t *list, int64_t n, const float *lo, const float *hi, _Split *best)
  {
    for (int a = 0; a < 3; a++) {
      std::fill(Bins.begin(), Bins.end(), _Bin{});
      const float scale = 1024.0f / (hi[a] - lo[a]);
      // The truncated position in bin widths, clamped to 0 .. 1024: bin 1023
      // takes [1023, 1024), bin 1024 the node's maximum and anything beyond.
      const auto binOf = [&](float x) {
        const float f = (x - lo[a]) * scale;
        return !(f >= 0) ? 0 : f >= 1024 ? 1024 : (int)f;
      };
      for (int64_t i = 0; i < n; i++) {
        const float m = Boxes[list[i]].Min[a], M = Boxes[list[i]].Max[a];
        _Bin &first = Bins[binOf(m)];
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
        _Bin &last = Bins[binOf(M)];
        last.Ends++;
        if (last.Edges == 0 || M > last.Largest) {
          last.Largest = M;
          last.StartsBelow += last.StartsAt + last.PlanarAt;
          last.Ends += last.PlanarAt;
          last.StartsAt = last.PlanarAt = 0;
        }
        last.Edges++;
      }
      int64_t nb = 0, na = n;
      for (const _Bin &bin : Bins) {
        if (!bin.Edges)
          continue;
        nb += bin.StartsBelow;
        na -= bin.Ends;
        Consider(best, lo, hi, a, bin.Largest, nb, na, -1);
        nb += bin.StartsAt + bin.PlanarAt;
        na -= bin.PlanarAt;
      }
      if (nb != n || na != 0)
        break;
    }
  }

  void Build(int32_t *list, int64_t n, const float *lo, const float *hi, int depth, int bad,
             int32_t *scratch, int64_t room)
  {
    if (Failed)
      return;
    if (!NextNode()) {
      Failed = true;
      return;
    }
    if (n <= Tree->MinSplitPrimitives || depth >= Tree->MaxDepth) {
      if (depth >= Tree->MaxDepth)
        Tree->LeavesAtMaxDepth++;
      Leaf(list, n);
      return;
    }
    const float bonus = Tree->EmptyBonus;
    Tree->EmptyBonus = (float)((double)bonus * (1.1 - (double)depth / Tree->MaxDepth));
    _Split best;
    if (n <= kExactLimit)
      ExactSweep(list, n, lo, hi, &best);
    else
      BinnedSweep(list, n, lo, hi, &best);
    Tree->EmptyBonus = bonus;
    if (best.Cost > (float)n)
      bad++;
    if ((best.Cost > (float)n * Tree->TraversalCost && n < 16) || best.Axis < 0 || bad >= 2) {
      if (bad >= 2)
        Tree->LeavesFromBadRefines++;
      Leaf(list, n);
      return;
    }

    std::vector<int32_t> own;
    if (room < n) {
      own.resize((size_t)(3 * n));
      scratch = own.data();
      room = 3 * n;
    }
    const int a = best.Axis;
    int64_t nb = 0, na = 0;
    if (best.Edge >= 0) {
      const std::vector<_BoundEdge> &edges = Edges[a];
      for (int64_t k = 0; k < best.Edge; k++)
        if (edges[k].Type != kEnd)
          list[nb++] = edges[k].Primitive;
      if (edges[best.Edge].Type == kPlanar)
        scratch[na++] = edges[best.Edge].Primitive;
      for (int64_t k = best.Edge + 1; k < (int64_t)edges.size(); k++)
        if (edges[k].Type != kStart)
          scratch[na++] = edges[k].Primitive;
    } else {
      const float s = best.Position;
      for (int64_t i = 0; i < n; i++) {
        const int32_t p = list[i];
        if (s <= Boxes[p].Min[a]) {
          scratch[na++] = p;
        } else {
          list[nb++] = p;
          if (s < Boxes[p].Max[a])
            scratch[na++] = p;
        }
      }
    }

    const int64_t index = Tree->NextFreeNodeIndex++;
    Tree->Nodes[index].Split = best.Position;
    Tree->Nodes[index].Flags = (uint32_t)a;
    float belowHi[4], aboveLo[4];
    memcpy(belowHi, hi, sizeof belowHi);
    memcpy(aboveLo, lo, sizeof aboveLo);
    belowHi[a] = aboveLo[a] = best.Position;
    Build(list, nb, lo, belowHi, depth + 1, bad, scratch + na, room - na);
    if (Failed)
      return;
    Tree->Nodes[index].Flags |= (uint32_t)Tree->NextFreeNodeIndex << 2;
    Build(scratch, na, aboveLo, hi, depth + 1, bad, scratch + na, room - na);
  }
};

// One entry of the traversal stack: a node with the distance and point where
// the ray enters it, and the record below it.
struct _StackEntry {
  const Y3dKDTreeNode *Node;
  float T;
  float Point[3];
  int Previous;
};

// Clips the ray to the tree's bounds (slab method over the moving axes).
bool _Clip(const Y3dKDTree *tree, const Y3dRay *ray, float *entry, float *exit)
{
  float tIn = -1.0f, tOut = std::numeric_limits<float>::infinity();
  bool moving = false;
  for (int a = 0; a < 3; a++) {
    const float d = ray->Direction[a];
    if (d != 0) {
      moving = true;
      const float t0 = (tree->BBoxMin[a] - ray->Origin[a]) / d;
      const float t1 = (tree->BBoxMax[a] - ray->Origin[a]) / d;
      tOut = std::min(tOut, std::max(t0, t1));
      tIn = std::max(tIn, std::min(t0, t1));
    }
    if (a < 2 && tOut < 0)
      return false;
  }
  if (!moving || tOut < 0 || tOut < tIn)
    return false;
  *entry = tIn;
  *exit = tOut;
  return true;
}

enum class Search { Closest, ClosestFront, Shadow };

// Havran's recursive traversal with entry and exit records on a stack; the
// search ends at the first leaf whose exit is not before the best hit.
template <Search S>
int _Traverse(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit,
              float maxDistance)
{
  const Y3dKDTree *tree = thread ? thread->KDTree : nullptr;
  if (!tree || !tree->Nodes || tree->NextFreeNodeIndex <= 0)
    return 0;
  const int64_t stamp = thread->RayCounter++;
  for (int a = 0; a < 3; a++)
    ray->InvDirection[a] = 1.0f / ray->Direction[a];
  float entry, exit;
  if (!_Clip(tree, ray, &entry, &exit))
    return 0;
  const float *o = ray->Origin, *d = ray->Direction;
  const Watertight w(ray);
  _StackEntry stack[kStackSize];
  int en = 0, ex = 1;
  stack[en] = {tree->Nodes, entry, {o[0], o[1], o[2]}, -1};
  stack[ex] = {nullptr, exit, {o[0] + exit * d[0], o[1] + exit * d[1], o[2] + exit * d[2]}, -1};
  Closest best;
  const Y3dKDTreeNode *node = tree->Nodes;
  for (;;) {
    if (stack[en].T > (S == Search::Shadow ? maxDistance : 1e30f))
      return 0;
    while ((node->Flags & 3) != 3) {
      const int a = (int)(node->Flags & 3);
      const float p = node->Split;
      const Y3dKDTreeNode *below = node + 1, *above = tree->Nodes + (node->Flags >> 2);
      const Y3dKDTreeNode *far;
      if (p >= stack[en].Point[a]) {
        if (p >= stack[ex].Point[a]) {
          node = below;
          continue;
        }
        far = above;
        node = below;
      } else {
        if (stack[ex].Point[a] > p) {
          node = above;
          continue;
        }
        far = below;
        node = above;
      }
      if (ex + 2 >= kStackSize)       // the next record may skip the entry's slot
        return 0;
      const float t = (p - o[a]) * ray->InvDirection[a];
      const int previous = ex;
      if (++ex == en)
        ex++;
      const int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
      _StackEntry &e = stack[ex];
      e.Node = far;
      e.T = t;
      e.Point[a] = p;
      e.Point[a1] = o[a1] + t * d[a1];
      e.Point[a2] = o[a2] + t * d[a2];
      e.Previous = previous;
    }

    const uint32_t count = node->Flags >> 2;
    Y3dRTriangle *const *triangles = LeafTriangles(&node->Primitives, count);
    if constexpr (S == Search::Shadow) {
      if (ShadowInLeaf(thread, stamp, ray, w, triangles, count, exclude, maxDistance))
        return 1;
    } else {
      constexpr Faces F = S == Search::Closest ? Faces::Both : Faces::Front;
      ClosestInLeaf<F, true>(thread, stamp, ray, w, triangles, count, exclude, hit, &best);
      if (best.Hits > 0 && best.T <= stack[ex].T) {
        FinishHit(ray, hit, best.T, best.Triangle, F == Faces::Front || best.Front);
        return 1;
      }
    }
    en = ex;
    node = stack[ex].Node;
    if (!node)
      return 0;
    ex = stack[en].Previous;
  }
}

} // namespace

YClass Y3dKDTree_class = {(char *)"KDTree", sizeof(Y3dKDTree), nullptr, nullptr, 0, nullptr, 0,
                          0, 0, nullptr, 0, 0, _Init, nullptr, _Free};

Y3dKDTree *Y3dKDTree_Build(Y3dRTriangle **primitives, int64_t n, Y3dKDPrimitiveBox *boxes,
                           const float boundsMin[4], const float boundsMax[4])
{
  if (!primitives || !boxes || n <= 0 || n > INT32_MAX)
    return nullptr;
  Y3dKDTree *tree = (Y3dKDTree *)YObject_New(&Y3dKDTree_class);
  if (!tree)
    return nullptr;
  tree->PrimitiveBoxes = boxes;
  tree->Primitives = primitives;
  tree->NumOfPrimitives = n;
  tree->BuildStartTime = Y_GetMilliseconds();
  tree->BuildEndTime = -1;
  tree->TraversalCost = 1.5f;
  tree->EmptyBonus = 0.42f;
  tree->LeavesAtMaxDepth = tree->LeavesFromBadRefines = 0;
  tree->NextFreeNodeIndex = 0;
  tree->Nodes = (Y3dKDTreeNode *)malloc(kInitialNodes * sizeof(Y3dKDTreeNode));
  tree->NumOfAllocatedNodes = tree->Nodes ? kInitialNodes : 0;

  const double ln = std::log((double)(float)n);
  tree->MaxDepth = (int32_t)std::min(64.0, std::trunc(ln * 1.659999966621399 + 6.0));
  const double log2n = ln * 1.4426950216293335;
  tree->MinSplitPrimitives = (int32_t)std::max(1.0, std::trunc(log2n - 16));
  if (log2n > 16)
    tree->TraversalCost = (float)(1.5 + 0.25 * (log2n - 16));

  const float e = DiagonalMargin(boundsMin, boundsMax);
  for (int a = 0; a < 4; a++) {
    tree->BBoxMin[a] = a < 3 ? boundsMin[a] - e : boundsMin[a];
    tree->BBoxMax[a] = a < 3 ? boundsMax[a] + e : boundsMax[a];
  }

  bool built = false;
  // The working lists are vectors: running out of memory for them fails the
  // build like a node array that cannot grow.
  if (tree->Nodes) {
    try {
      std::vector<int32_t> indices((size_t)n), scratch((size_t)(3 * n));
      for (int64_t i = 0; i < n; i++)
        indices[(size_t)i] = (int32_t)i;
      _Builder builder;
      builder.Tree = tree;
      builder.Boxes = boxes;
      for (auto &edges : builder.Edges)
        edges.reserve(2 * (kExactLimit + 1));
      builder.Build(indices.data(), n, tree->BBoxMin, tree->BBoxMax, 0, 0, scratch.data(), 3 * n);
      built = !builder.Failed;
    } catch (const std::bad_alloc &) {
      built = false;
    }
  }
  tree->BuildEndTime = Y_GetMilliseconds();
  if (!built) {
    // A tree that could not be completed is dropped whole.
    _Y_Del((YObject *)tree);
    return nullptr;
  }
  return tree;
}

void Y3dAccelerator_BuildKDTree(Y3dAccelerator *accelerator)
{
  if (!accelerator)
    return;
  if (accelerator->KDTree)
    _Y_Delete((YObject *)accelerator->KDTree);
  accelerator->KDTree = nullptr;
  const int64_t n = accelerator->NumOfPrimitives;
  if (n < 1 || !accelerator->Primitives)
    return;
  Y3dKDPrimitiveBox *boxes = (Y3dKDPrimitiveBox *)calloc((size_t)(n + 33), sizeof *boxes);
  if (!boxes)
    return;
  float lo[4] = {1e30f, 1e30f, 1e30f, 0}, hi[4] = {-1e30f, -1e30f, -1e30f, 0};
  for (int64_t i = 0; i < n; i++) {
    const Y3dRTriangle *tri = accelerator->Primitives[i];
    TriangleBounds(tri, boxes[i].Min, boxes[i].Max);
    for (int a = 0; a < 3; a++) {
      lo[a] = std::min(lo[a], boxes[i].Min[a]);
      hi[a] = std::max(hi[a], boxes[i].Max[a]);
    }
  }
  memcpy(accelerator->BBoxMin, lo, sizeof lo);
  memcpy(accelerator->BBoxMax, hi, sizeof hi);
  Y3dKDTree *tree = Y3dKDTree_Build(accelerator->Primitives, n, boxes, lo, hi);
  free(boxes);
  if (!tree)
    return;
  tree->PrimitiveBoxes = nullptr;
  tree->Header.RefCnt++;
  accelerator->KDTree = tree;
}

int Y3dRay_IntersectKDTree(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit)
{
  return _Traverse<Search::Closest>(thread, ray, exclude, hit, 0);
}

int Y3dRay_IntersectKDTreeBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                       Y3dRayHit *hit)
{
  return _Traverse<Search::ClosestFront>(thread, ray, exclude, hit, 0);
}

int Y3dShadowRay_IntersectKDTree(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                 float maxDistance)
{
  return _Traverse<Search::Shadow>(thread, ray, exclude, nullptr, maxDistance);
}

int Y3dShadowRay_IntersectKDTreeT(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                  float maxDistance)
{
  return _Traverse<Search::Shadow>(thread, ray, exclude, nullptr, maxDistance);
}

int Y3dKDTree_SaveASCII(Y3dKDTree *tree, const char *path)
{
  if (!tree || !path)
    return YRES_CANNOT_OPEN_FILE;
  FILE *f = fopen(path, "w");
  if (!f)
    return YRES_CANNOT_OPEN_FILE;
  fprintf(f, "PTree %p  NumOfAllocatedNodes %lld  NextFreeNodeIndex %lld\n", (void *)tree,
          (long long)tree->NumOfAllocatedNodes, (long long)tree->NextFreeNodeIndex);
  if (tree->NumOfAllocatedNodes != 0) {
    for (int64_t i = 0; i < tree->NextFreeNodeIndex; i++) {
      const Y3dKDTreeNode *node = &tree->Nodes[i];
      const uint32_t flags = node->Flags;
      if (!flags)
        continue;
      const bool leaf = (flags & 3) == 3;
      fprintf(f, "Node %s%3d %p%s Flags %08x", leaf ? YCodeGreen : YCodeCyan, (int)i,
              (const void *)node, YCodeNormal, flags);
      if (!leaf) {
        static const char *const kSplit[3] = {" X-split %4d SplitValue % f\n",
                                              " Y-split %4d SplitValue % f\n",
                                              " Z-split %4d SplitValue % f\n"};
        fprintf(f, kSplit[flags & 3], (int)(flags >> 2), (double)node->Split);
        continue;
      }
      const uint32_t count = flags >> 2;
      fprintf(f, " leaf   %5d", (int)count);
      if (count == 1) {
        fprintf(f, " primitive   %p\n", node->Primitives);
      } else {
        fprintf(f, " primitives at %p ", node->Primitives);
        if (flags >= 4)
          for (uint32_t k = 0; k < count; k++)
            fprintf(f, " %p", (void *)((Y3dRTriangle **)node->Primitives)[k]);
        fputc('\n', f);
      }
      fputc('\n', f);
    }
  }
  fflush(f);
  return fclose(f);
}
