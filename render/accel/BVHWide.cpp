// The BVH's search structure: the exported binary nodes collapsed into nodes
// of four children whose boxes are tested at once with SSE slab tests, and
// the triangles copied in leaf order into compact records, so a walk reads
// neither the node records nor the render triangles. Children are visited
// nearest first; a closest-hit walk skips every box that starts beyond the
// best hit so far.
#include "ycore/ThreadJobs.h"
#include "accel/BVHInternal.h"
#include "accel/RayTests.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>

namespace accel {
namespace {

enum { kStackSize = 3 * 32 + 8 };

// A box is skipped only when it starts this much (relative) beyond the best
// hit, so rounding in the box and triangle tests never loses a closer hit.
constexpr float kSlack = 1.0f / 4096;

float _HalfArea(const Y3dBVHNode &node)
{
  const float dx = node.BBoxMax[0] - node.BBoxMin[0], dy = node.BBoxMax[1] - node.BBoxMin[1],
              dz = node.BBoxMax[2] - node.BBoxMin[2];
  return dx * dy + dy * dz + dz * dx;
}

// A reference to a part collapsed on its own, while the top is collapsed.
constexpr uint64_t kPartBit = 1ull << 62;

// Collapses the nodes below an exported node into Out, parents before their
// children. With Parts, the interior nodes at depth PartDepth are left out
// and named by their number in Parts instead.
struct _Collapser {
  const Y3dBVHNode *Nodes;
  const std::vector<int64_t> &LeafBlock;
  std::vector<WideNode> Out;
  std::vector<int64_t> *Parts = nullptr;
  int PartDepth = 0;

  uint64_t Reference(int64_t index, int depth = 0)
  {
    const Y3dBVHNode &node = Nodes[index];
    if ((node.Flags & 3) == Y3DBVH_LEAF)
      return kLeafBit | ((uint64_t)(node.Flags >> 3) << 32) | (uint64_t)LeafBlock[(size_t)index];
    if (Parts && depth == PartDepth) {
      Parts->push_back(index);
      return kPartBit | (uint64_t)(Parts->size() - 1);
    }
    // Open the largest interior child until there are four.
    int64_t kids[4] = {index + 1, (int64_t)(node.Flags >> 3)};
    int count = 2;
    while (count < 4) {
      int open = -1;
      for (int k = 0; k < count; k++)
        if ((Nodes[kids[k]].Flags & 3) != Y3DBVH_LEAF &&
            (open < 0 || _HalfArea(Nodes[kids[k]]) > _HalfArea(Nodes[kids[open]])))
          open = k;
      if (open < 0)
        break;
      const int64_t opened = kids[open];
      kids[open] = opened + 1;
      kids[count++] = Nodes[opened].Flags >> 3;
    }
    const size_t at = Out.size();
    Out.emplace_back();
    WideNode wide;
    for (int k = 0; k < 4; k++) {
      if (k >= count) {
        for (int a = 0; a < 3; a++) {
          wide.Lo[a][k] = INFINITY;
          wide.Hi[a][k] = -INFINITY;
        }
        wide.Child[k] = kEmpty;
        continue;
      }
      const Y3dBVHNode &child = Nodes[kids[k]];
      for (int a = 0; a < 3; a++) {
        // A hair wider than the triangles, against rounding in the box test.
        const float pad = (std::fabs(child.BBoxMin[a]) + std::fabs(child.BBoxMax[a])) * 1e-6f;
        wide.Lo[a][k] = child.BBoxMin[a] - pad;
        wide.Hi[a][k] = child.BBoxMax[a] + pad;
      }
      wide.Child[k] = Reference(kids[k], depth + 1);
    }
    Out[at] = wide;
    return at;
  }
};

// The walk the searches share, nearest child first. leaf(first, count,
// &limit) tests a leaf and may lower the limit beyond which boxes are
// skipped; it returns true to end the walk. True when a leaf ended it.
template <typename Leaf>
[[gnu::always_inline]] inline bool _Walk(const WideTree &tree, const Y3dRay *ray, float limit,
                                         Leaf leaf)
{
  const float *o = ray->Origin, *inv = ray->InvDirection;
  const __m128 ox = _mm_set1_ps(o[0]), oy = _mm_set1_ps(o[1]), oz = _mm_set1_ps(o[2]);
  const __m128 ix = _mm_set1_ps(inv[0]), iy = _mm_set1_ps(inv[1]), iz = _mm_set1_ps(inv[2]);
  const int nx = std::signbit(inv[0]), ny = std::signbit(inv[1]), nz = std::signbit(inv[2]);
  struct Entry {
    uint64_t Ref;
    float T;
  } stack[kStackSize];
  int top = 0;
  stack[top++] = {tree.Root, 0.0f};
  while (top > 0) {
    const Entry e = stack[--top];
    if (e.T > limit + limit * kSlack)
      continue;
    if (e.Ref & kLeafBit) {
      if (leaf((uint32_t)e.Ref, (uint32_t)((e.Ref & ~kLeafBit) >> 32), &limit))
        return true;
      continue;
    }
    const WideNode &node = tree.Nodes[e.Ref];
    // Slab distances per axis from the near and far planes of the ray's
    // octant; a plane the ray lies in gives NaN, which the max and min drop.
    const __m128 tx0 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nx ? node.Hi[0] : node.Lo[0]), ox), ix);
    const __m128 tx1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nx ? node.Lo[0] : node.Hi[0]), ox), ix);
    const __m128 ty0 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(ny ? node.Hi[1] : node.Lo[1]), oy), iy);
    const __m128 ty1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(ny ? node.Lo[1] : node.Hi[1]), oy), iy);
    const __m128 tz0 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nz ? node.Hi[2] : node.Lo[2]), oz), iz);
    const __m128 tz1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nz ? node.Lo[2] : node.Hi[2]), oz), iz);
    __m128 tnear = _mm_max_ps(tx0, _mm_setzero_ps());
    tnear = _mm_max_ps(ty0, tnear);
    tnear = _mm_max_ps(tz0, tnear);
    __m128 tfar = _mm_min_ps(tx1, _mm_set1_ps(limit + limit * kSlack));
    tfar = _mm_min_ps(ty1, tfar);
    tfar = _mm_min_ps(tz1, tfar);
    tfar = _mm_mul_ps(tfar, _mm_set1_ps(1.0000005f));
    int mask = _mm_movemask_ps(_mm_cmple_ps(tnear, tfar));
    if (!mask)
      continue;
    alignas(16) float t[4];
    _mm_store_ps(t, tnear);
    // The hit children, farthest pushed first.
    Entry hits[4];
    int n = 0;
    for (; mask; mask &= mask - 1) {
      const int k = __builtin_ctz((unsigned)mask);
      if (node.Child[k] == kEmpty)
        continue;
      Entry entry = {node.Child[k], t[k]};
      int j = n++;
      for (; j > 0 && hits[j - 1].T < entry.T; j--)
        hits[j] = hits[j - 1];
      hits[j] = entry;
    }
    for (int k = 0; k < n; k++) {
      // Every child pushed is likely to be opened: start loading it now.
      const uint64_t ref = hits[k].Ref;
      if (ref & kLeafBit) {
        const uint32_t count = (uint32_t)((ref & ~kLeafBit) >> 32);
        const char *p = (const char *)&tree.Blocks[(uint32_t)ref];
        const char *end = (const char *)(&tree.Blocks[(uint32_t)ref] + (count + 3) / 4);
        for (; p < end; p += 64)
          _mm_prefetch(p, _MM_HINT_T0);
      } else {
        _mm_prefetch((const char *)&tree.Nodes[ref], _MM_HINT_T0);
        _mm_prefetch((const char *)&tree.Nodes[ref] + 64, _MM_HINT_T0);
      }
      stack[top++] = hits[k];
    }
  }
  return false;
}

} // namespace

bool BuildWideTree(BVHObject *object, const std::vector<uint32_t> &order)
{
  const Y3dBVH *bvh = &object->Public;
  WideTree &tree = object->Wide;
  std::vector<LeafSpan> leaves;
  try {
    // Leaves in node order hold the pool in order; each starts a block.
    std::vector<int64_t> leafBlock((size_t)bvh->NumOfNodes);
    int64_t first = 0, blocks = 0;
    for (int64_t i = 0; i < bvh->NumOfNodes; i++) {
      leafBlock[(size_t)i] = blocks;
      if ((bvh->Nodes[i].Flags & 3) != Y3DBVH_LEAF)
        continue;
      const int64_t count = bvh->Nodes[i].Flags >> 3;
      leaves.push_back({first, count, blocks});
      first += count;
      blocks += BlocksFor(count);
    }
    tree.NumOfBlocks = blocks;
    // The top three levels on this thread, the parts below them on the
    // thread set; then the top, and each part after it in turn.
    std::vector<int64_t> partRoots;
    _Collapser top{bvh->Nodes, leafBlock, {}, &partRoots, 3};
    tree.Root = top.Reference(0);
    std::vector<_Collapser> parts(partRoots.size(), _Collapser{bvh->Nodes, leafBlock, {}});
    bool failed = false;
    _YThreads_ForEach((int64_t)parts.size(), [&](int64_t i) {
      try {
        parts[(size_t)i].Reference(partRoots[(size_t)i]);
      } catch (...) {
        failed = true;
      }
    });
    if (failed)
      return false;
    std::vector<uint64_t> base(parts.size() + 1);
    base[0] = top.Out.size();
    for (size_t i = 0; i < parts.size(); i++)
      base[i + 1] = base[i] + parts[i].Out.size();
    tree.NumOfNodes = (int64_t)base.back();
    tree.Nodes = AllocateRecords<WideNode>(tree.NumOfNodes);
    if (!tree.Nodes)
      return false;
    // A part's own node references are offset by where it is laid; a part
    // named by the top becomes its first node there.
    const auto lay = [&](const _Collapser &from, uint64_t offset) {
      WideNode *to = tree.Nodes + offset;
      for (const WideNode &node : from.Out) {
        *to = node;
        for (uint64_t &child : to->Child)
          if (child != kEmpty && !(child & kLeafBit))
            child = child & kPartBit ? base[child & ~kPartBit] : child + offset;
        to++;
      }
    };
    lay(top, 0);
    _YThreads_ForEach((int64_t)parts.size(), [&](int64_t i) { lay(parts[(size_t)i], base[(size_t)i]); });
  } catch (...) {
    return false;
  }
  tree.Blocks = AllocateRecords<WideTriangles>(tree.NumOfBlocks);
  if (!tree.Blocks)
    return false;
  FillBlocks(tree.Blocks, leaves, [&](int64_t i) {
    return std::pair<Y3dRTriangle *, uint32_t>(object->LeafPool[i], order[(size_t)i]);
  });
  return true;
}

void FreeWideTree(WideTree *tree)
{
  free(tree->Nodes);
  free(tree->Blocks);
  memset(tree, 0, sizeof *tree);
}

namespace {

// The closest-hit walk, compiled twice: for any x86-64 and with the AVX2
// instruction encodings (no fused multiply-adds, so every result is the
// same as the other's), chosen by the processor at run time.
[[gnu::always_inline]] inline bool _Closest(const WideTree &tree, Y3dRay *ray,
                                            const void *exclude, bool frontOnly, WideHit *best)
{
  const Watertight w(ray);
  const RayLanes lanes(ray, w);
  const Faces faces = frontOnly ? Faces::Front : Faces::Both;
  best->T = 1e30f;
  best->Triangle = nullptr;
  _Walk(tree, ray, best->T, [&](uint32_t first, uint32_t count, float *limit)
                                __attribute__((always_inline)) {
    for (uint32_t block = first; count > 0; block++) {
      const WideTriangles &b = tree.Blocks[block];
      const uint32_t n = std::min<uint32_t>(count, 4);
      count -= n;
      float t[4], u[4], v[4];
      int front;
      for (int hits = TestBlock(lanes, b, CandidateLanes(b, n, exclude), faces, t, u, v, &front);
           hits; hits &= hits - 1) {
        const int k = __builtin_ctz((unsigned)hits);
        // Equal distances go to the triangle collected first, as a test of
        // every triangle in order would find.
        if (t[k] < best->T || (t[k] == best->T && b.Key[k] < best->Ordinal)) {
          *best = {t[k], u[k], v[k], b.Triangle[k], b.Key[k], ((front >> k) & 1) != 0};
          *limit = t[k];
        }
      }
    }
    return false;
  });
  return best->Triangle != nullptr;
}

[[gnu::target("avx2")]] bool _ClosestAvx2(const WideTree &tree, Y3dRay *ray, const void *exclude,
                                          bool frontOnly, WideHit *best)
{
  return _Closest(tree, ray, exclude, frontOnly, best);
}

bool _ClosestBase(const WideTree &tree, Y3dRay *ray, const void *exclude, bool frontOnly,
                  WideHit *best)
{
  return _Closest(tree, ray, exclude, frontOnly, best);
}

} // namespace

bool WideClosest(const WideTree &tree, Y3dRay *ray, const void *exclude, bool frontOnly,
                 WideHit *best)
{
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return (avx2 ? _ClosestAvx2 : _ClosestBase)(tree, ray, exclude, frontOnly, best);
}

bool WideShadow(const WideTree &tree, Y3dRWAccelerator *thread, Y3dRay *ray, const void *exclude,
                float maxDistance)
{
  const Watertight w(ray);
  const RayLanes lanes(ray, w);
  Y3dRayStats &stats = thread->RayStats;
  return _Walk(tree, ray, maxDistance, [&](uint32_t first, uint32_t count, float *) {
    for (uint32_t block = first; count > 0; block++) {
      const WideTriangles &b = tree.Blocks[block];
      const uint32_t n = std::min<uint32_t>(count, 4);
      count -= n;
      const int candidates = CandidateLanes(b, n, exclude);
      // Each triangle lies in one leaf, so no mailbox is needed: every
      // candidate is tested.
      stats.PrimitiveVisits += n;
      stats.CandidateTests += (uint64_t)__builtin_popcount((unsigned)candidates);
      stats.TriangleTests += (uint64_t)__builtin_popcount((unsigned)candidates);
      float t[4], u[4], v[4];
      int front;
      for (int hits = TestBlock(lanes, b, candidates, Faces::Both, t, u, v, &front); hits;
           hits &= hits - 1) {
        const int k = __builtin_ctz((unsigned)hits);
        if (t[k] <= maxDistance) {
          SetFrontFlag(ray, (front >> k) & 1);
          return true;
        }
      }
    }
    return false;
  });
}

} // namespace accel
