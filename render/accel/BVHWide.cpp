// The BVH's search structure: the exported binary nodes collapsed into nodes
// of four children whose boxes are tested at once with SSE slab tests, and
// the triangles copied in leaf order into compact records, so a walk reads
// neither the node records nor the render triangles. Children are visited
// nearest first; a closest-hit walk skips every box that starts beyond the
// best hit so far.
#include "ycore/ThreadJobs.h"
#include "accel/Accelerators.h"
#include "accel/BVHInternal.h"
#include "accel/RayTests.h"

#include <immintrin.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>

namespace accel {
namespace {

// A walk pushes at most W - 1 entries more than it pops per level of at
// most 32.
template <int W> constexpr int kStackSize = (W - 1) * 32 + 8;

// The closest-hit walk defers its leaf tests over this many triangle blocks
// or more (some 2.5 MB, beyond a core's second-level cache).
constexpr int64_t kDeferFrom = 8192;

// Cleared on a thread whose rays come close together one after another:
// the leaves a walk reaches are then mostly still in the cache from the
// rays before, and testing each at once lowers the closest hit's limit
// sooner, so the walk opens fewer boxes than a deferred one.
thread_local bool _DeferLeaves = true;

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
// children, W children a node. With Parts, the interior nodes at depth
// PartDepth are left out and named by their number in Parts instead.
template <int W> struct _Collapser {
  const Y3dBVHNode *Nodes;
  const std::vector<int64_t> &LeafBlock;
  std::vector<WideNodeOf<W>> Out;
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
    // Open the largest interior child until there are W.
    int64_t kids[W] = {index + 1, (int64_t)(node.Flags >> 3)};
    int count = 2;
    while (count < W) {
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
    WideNodeOf<W> wide;
    for (int k = 0; k < W; k++) {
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

// The boxes of a node that the ray enters before limit, as bits, and the
// distances where it enters them; the same arithmetic in every lane for
// either width. Slab distances per axis from the near and far planes of the
// ray's octant; a plane the ray lies in gives NaN, which the max and min
// drop. The rows of the planes are chosen once per ray: a node is read as
// six rows of bounds, the three lower ones first.
struct _RayBoxes {
  float O[3], Inv[3];
  int Near[3], Far[3];

  explicit _RayBoxes(const Y3dRay *ray)
  {
    for (int a = 0; a < 3; a++) {
      O[a] = ray->Origin[a];
      Inv[a] = ray->InvDirection[a];
      const bool negative = std::signbit(Inv[a]);
      Near[a] = negative ? 3 + a : a;
      Far[a] = negative ? a : 3 + a;
    }
  }

  template <int W> static const float *Row(const WideNodeOf<W> &node, int row)
  {
    static_assert(offsetof(WideNodeOf<W>, Hi) == sizeof(float[3][W]));
    return (const float *)((const char *)&node + row * sizeof(float[W]));
  }

  int Test(const WideNode &node, float limit, float *t) const
  {
    __m128 near = _mm_setzero_ps(), far = _mm_set1_ps(limit);
    for (int a = 0; a < 3; a++) {
      const __m128 o = _mm_set1_ps(O[a]), inv = _mm_set1_ps(Inv[a]);
      near = _mm_max_ps(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(Row(node, Near[a])), o), inv), near);
      far = _mm_min_ps(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(Row(node, Far[a])), o), inv), far);
    }
    far = _mm_mul_ps(far, _mm_set1_ps(1.0000005f));
    _mm_store_ps(t, near);
    return _mm_movemask_ps(_mm_cmple_ps(near, far));
  }

  [[gnu::target("avx2")]] int Test(const WideNode8 &node, float limit, float *t) const
  {
    __m256 near = _mm256_setzero_ps(), far = _mm256_set1_ps(limit);
    for (int a = 0; a < 3; a++) {
      const __m256 o = _mm256_set1_ps(O[a]), inv = _mm256_set1_ps(Inv[a]);
      near = _mm256_max_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(Row(node, Near[a])), o), inv),
                           near);
      far = _mm256_min_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(Row(node, Far[a])), o), inv),
                          far);
    }
    far = _mm256_mul_ps(far, _mm256_set1_ps(1.0000005f));
    _mm256_store_ps(t, near);
    return _mm256_movemask_ps(_mm256_cmp_ps(near, far, _CMP_LE_OS));
  }
};

// A child a walk is to visit, with the distance where the ray enters its box.
struct _Entry {
  uint64_t Ref;
  float T;
};

// The children of a node in mask that are not empty, with their distances
// t, into hits farthest first; returns their number.
inline int _OrderHits(const WideNode &node, int mask, const float *t, _Entry *hits)
{
  int n = 0;
  for (; mask; mask &= mask - 1) {
    const int k = __builtin_ctz((unsigned)mask);
    if (node.Child[k] == kEmpty)
      continue;
    const _Entry entry = {node.Child[k], t[k]};
    int j = n++;
    for (; j > 0 && hits[j - 1].T < entry.T; j--)
      hits[j] = hits[j - 1];
    hits[j] = entry;
  }
  return n;
}

// A compare-exchange step of a sorting network over eight keys: each lane
// meets the lane of other that holds its partner's key, and the lanes in
// High take the larger of the two.
template <int High>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i _Exchange(__m256i keys, __m256i other)
{
  return _mm256_blend_epi32(_mm256_min_epu32(keys, other), _mm256_max_epu32(keys, other), High);
}

// As above for eight children. Two or fewer are ordered by a comparison;
// more by a sorting network over keys that carry the distance's bits (a
// distance is at least 0, so its bits order as the floats do) with the
// child's slot in the lowest three, so that no branch waits on how the
// distances compare. Children of nearly equal distances may come out in
// either order; a walk's result does not depend on the order.
[[gnu::target("avx2")]] inline int _OrderHits(const WideNode8 &node, int mask, const float *t,
                                               _Entry *hits)
{
  const __m256i none = _mm256_set1_epi64x((long long)kEmpty);
  const int empty =
      _mm256_movemask_pd(_mm256_castsi256_pd(
          _mm256_cmpeq_epi64(_mm256_load_si256((const __m256i *)&node.Child[0]), none))) |
      _mm256_movemask_pd(_mm256_castsi256_pd(
          _mm256_cmpeq_epi64(_mm256_load_si256((const __m256i *)&node.Child[4]), none)))
          << 4;
  mask &= ~empty;
  const int n = __builtin_popcount((unsigned)mask);
  if (n <= 2) {
    if (n == 0)
      return 0;
    const int k0 = __builtin_ctz((unsigned)mask), k1 = 31 - __builtin_clz((unsigned)mask);
    const _Entry a = {node.Child[k0], t[k0]}, b = {node.Child[k1], t[k1]};
    if (n == 1)
      hits[0] = a;
    else if (a.T < b.T)
      hits[0] = b, hits[1] = a;
    else
      hits[0] = a, hits[1] = b;
    return n;
  }
  const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const __m256i hit = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(mask), bits), bits);
  // The keys of the children not hit sort last.
  __m256i keys = _mm256_or_si256(
      _mm256_andnot_si256(_mm256_set1_epi32(7), _mm256_castps_si256(_mm256_load_ps(t))),
      _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  keys = _mm256_or_si256(keys, _mm256_andnot_si256(hit, _mm256_set1_epi32(-1)));
  // Pairs, then runs of four, then all eight (a bitonic merge at each size).
  keys = _Exchange<0xaa>(keys, _mm256_shuffle_epi32(keys, _MM_SHUFFLE(2, 3, 0, 1)));
  keys = _Exchange<0xcc>(keys, _mm256_shuffle_epi32(keys, _MM_SHUFFLE(0, 1, 2, 3)));
  keys = _Exchange<0xaa>(keys, _mm256_shuffle_epi32(keys, _MM_SHUFFLE(2, 3, 0, 1)));
  keys = _Exchange<0xf0>(
      keys, _mm256_permutevar8x32_epi32(keys, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)));
  keys = _Exchange<0xcc>(keys, _mm256_shuffle_epi32(keys, _MM_SHUFFLE(1, 0, 3, 2)));
  keys = _Exchange<0xaa>(keys, _mm256_shuffle_epi32(keys, _MM_SHUFFLE(2, 3, 0, 1)));
  alignas(32) uint32_t sorted[8];
  _mm256_store_si256((__m256i *)sorted, keys);
  for (int i = 0; i < n; i++) {
    const uint32_t k = sorted[n - 1 - i] & 7;
    hits[i] = {node.Child[k], t[k]};
  }
  return n;
}

template <int W> const WideNodeOf<W> *_NodesOf(const WideTree &tree);
template <> inline const WideNode *_NodesOf<4>(const WideTree &tree) { return tree.Nodes; }
template <> inline const WideNode8 *_NodesOf<8>(const WideTree &tree) { return tree.Nodes8; }

// Starts loading what the walk reads of a child it is about to reach.
template <int W>
[[gnu::always_inline]] inline void _Prefetch(const WideTree &tree, const WideNodeOf<W> *nodes,
                                             uint64_t ref)
{
  if (ref & kLeafBit) {
    const uint32_t count = (uint32_t)((ref & ~kLeafBit) >> 32);
    const char *p = (const char *)&tree.Blocks[(uint32_t)ref];
    const char *end = (const char *)(&tree.Blocks[(uint32_t)ref] + (count + 3) / 4);
    for (; p < end; p += 64)
      _mm_prefetch(p, _MM_HINT_T0);
  } else {
    for (size_t line = 0; line < sizeof(WideNodeOf<W>); line += 64)
      _mm_prefetch((const char *)&nodes[ref] + line, _MM_HINT_T0);
  }
}

// The walk the searches share, nearest child first, over nodes of W
// children. leaf(first, count, &limit) tests a leaf and may lower the limit
// beyond which boxes are skipped; it returns true to end the walk. True when
// a leaf ended it. With Defer (for walks whose result does not depend on the
// order the leaves are tested in) over triangles too many to stay in the
// processor's cache, a leaf reached is tested only when the walk reaches the
// next one or ends, so that its triangles load meanwhile; the boxes it could
// have skipped are then tested against the limit before it, which skips
// fewer of them and so changes no result.
template <int W, bool Defer = false, typename Leaf>
[[gnu::always_inline]] inline bool _Walk(const WideTree &tree, const Y3dRay *ray, float limit,
                                         Leaf leaf)
{
  const WideNodeOf<W> *nodes = _NodesOf<W>(tree);
  const _RayBoxes boxes(ray);
  _Entry stack[kStackSize<W>];
  int top = 0;
  stack[top++] = {tree.Root, 0.0f};
  const bool defer = Defer && _DeferLeaves && tree.NumOfBlocks >= kDeferFrom;
  uint64_t pending = kEmpty;
  const auto test = [&](uint64_t ref) __attribute__((always_inline)) {
    return leaf((uint32_t)ref, (uint32_t)((ref & ~kLeafBit) >> 32), &limit);
  };
  while (top > 0) {
    _Entry e = stack[--top];
    if (e.T > limit + limit * kSlack)
      continue;
    // Down from e: the nearest child of each node is taken up at once, as if
    // pushed and popped.
    for (;;) {
      if (e.Ref & kLeafBit) {
        if (defer) {
          _Prefetch<W>(tree, nodes, e.Ref);
          if (pending != kEmpty && test(pending))
            return true;
          pending = e.Ref;
        } else if (test(e.Ref)) {
          return true;
        }
        break;
      }
      const WideNodeOf<W> &node = nodes[e.Ref];
      alignas(32) float t[W];
      const int mask = boxes.Test(node, limit + limit * kSlack, t);
      _Entry hits[W];
      const int n = _OrderHits(node, mask, t, hits);
      if (n == 0)
        break;
      for (int k = 0; k < n - 1; k++) {
        // Every child pushed is likely to be opened: start loading it now.
        _Prefetch<W>(tree, nodes, hits[k].Ref);
        stack[top++] = hits[k];
      }
      e = hits[n - 1];
    }
  }
  return defer && pending != kEmpty && test(pending);
}

int _Width = 0;

bool _Avx2()
{
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

// Collapses the exported nodes into W-wide nodes in tree. The top three
// levels on this thread, the parts below them on the thread set; then the
// top, and each part after it in turn.
template <int W>
bool _Collapse(const Y3dBVH *bvh, const std::vector<int64_t> &leafBlock, WideTree &tree,
               WideNodeOf<W> **into)
{
  std::vector<int64_t> partRoots;
  _Collapser<W> top{bvh->Nodes, leafBlock, {}, &partRoots, 3};
  tree.Root = top.Reference(0);
  std::vector<_Collapser<W>> parts(partRoots.size(), _Collapser<W>{bvh->Nodes, leafBlock, {}});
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
  *into = AllocateRecords<WideNodeOf<W>>(tree.NumOfNodes);
  if (!*into)
    return false;
  // A part's own node references are offset by where it is laid; a part
  // named by the top becomes its first node there.
  const auto lay = [&](const _Collapser<W> &from, uint64_t offset) {
    WideNodeOf<W> *to = *into + offset;
    for (const WideNodeOf<W> &node : from.Out) {
      *to = node;
      for (uint64_t &child : to->Child)
        if (child != kEmpty && !(child & kLeafBit))
          child = child & kPartBit ? base[child & ~kPartBit] : child + offset;
      to++;
    }
  };
  lay(top, 0);
  _YThreads_ForEach((int64_t)parts.size(), [&](int64_t i) { lay(parts[(size_t)i], base[(size_t)i]); });
  return true;
}

} // namespace

bool BuildWideTree(BVHObject *object, const std::vector<uint32_t> &order)
{
  const Y3dBVH *bvh = &object->Public;
  WideTree &tree = object->Wide;
  std::vector<LeafSpan> leaves;
  try {
    // Leaves in node order hold the pool in order; each starts a block. The
    // leaves, primitives and blocks of each range of nodes are counted on
    // the thread set, then each range takes up from where the ones before
    // it end.
    constexpr int64_t kNodeChunk = 8192;
    const int64_t numOfNodes = bvh->NumOfNodes;
    struct Counts {
      int64_t Leaves = 0, Primitives = 0, Blocks = 0;
    };
    std::vector<Counts> ends((size_t)((numOfNodes + kNodeChunk - 1) / kNodeChunk) + 1);
    _YThreads_ForEachChunk(numOfNodes, kNodeChunk, [&](int64_t from, int64_t to) {
      Counts &end = ends[(size_t)(from / kNodeChunk) + 1];
      for (int64_t i = from; i < to; i++)
        if ((bvh->Nodes[i].Flags & 3) == Y3DBVH_LEAF) {
          const int64_t count = bvh->Nodes[i].Flags >> 3;
          end.Leaves++;
          end.Primitives += count;
          end.Blocks += BlocksFor(count);
        }
    });
    for (size_t c = 1; c < ends.size(); c++) {
      ends[c].Leaves += ends[c - 1].Leaves;
      ends[c].Primitives += ends[c - 1].Primitives;
      ends[c].Blocks += ends[c - 1].Blocks;
    }
    leaves.resize((size_t)ends.back().Leaves);
    std::vector<int64_t> leafBlock((size_t)numOfNodes);
    _YThreads_ForEachChunk(numOfNodes, kNodeChunk, [&](int64_t from, int64_t to) {
      Counts at = ends[(size_t)(from / kNodeChunk)];
      for (int64_t i = from; i < to; i++) {
        leafBlock[(size_t)i] = at.Blocks;
        if ((bvh->Nodes[i].Flags & 3) != Y3DBVH_LEAF)
          continue;
        const int64_t count = bvh->Nodes[i].Flags >> 3;
        leaves[(size_t)at.Leaves++] = {at.Primitives, count, at.Blocks};
        at.Primitives += count;
        at.Blocks += BlocksFor(count);
      }
    });
    tree.NumOfBlocks = ends.back().Blocks;
    const bool wide8 = _Width == 8 || (_Width == 0 && _Avx2());
    if (!(wide8 ? _Collapse<8>(bvh, leafBlock, tree, &tree.Nodes8)
                : _Collapse<4>(bvh, leafBlock, tree, &tree.Nodes)))
      return false;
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
  free(tree->Nodes8);
  free(tree->Blocks);
  memset(tree, 0, sizeof *tree);
}

namespace {

// The searches over W-wide nodes. The eight-wide ones run as AVX2 code, the
// four-wide ones on any x86-64; both with the same arithmetic in every lane
// and no fused multiply-adds, so the hits do not depend on the width.
template <int W>
[[gnu::always_inline]] inline bool _Closest(const WideTree &tree, Y3dRay *ray,
                                            const void *exclude, bool frontOnly, WideHit *best)
{
  const Watertight w(ray);
  const RayLanes lanes(ray, w);
  const Faces faces = frontOnly ? Faces::Front : Faces::Both;
  best->T = 1e30f;
  best->Triangle = nullptr;
  _Walk<W, true>(tree, ray, best->T, [&](uint32_t first, uint32_t count, float *limit)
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

template <int W>
[[gnu::always_inline]] inline bool _Shadow(const WideTree &tree, Y3dRWAccelerator *thread,
                                           Y3dRay *ray, const void *exclude, float maxDistance)
{
  const Watertight w(ray);
  const RayLanes lanes(ray, w);
  Y3dRayStats &stats = thread->RayStats;
  // The limit stays maxDistance, so a deferred leaf is tested in the same
  // order as it would be at once: the same triangle ends the walk, with the
  // same counts.
  return _Walk<W, true>(tree, ray, maxDistance, [&](uint32_t first, uint32_t count, float *)
                                              __attribute__((always_inline)) {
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

[[gnu::target("avx2"), gnu::flatten]] bool _Closest8(const WideTree &tree, Y3dRay *ray,
                                                     const void *exclude, bool frontOnly,
                                                     WideHit *best)
{
  return _Closest<8>(tree, ray, exclude, frontOnly, best);
}

[[gnu::target("avx2"), gnu::flatten]] bool _Shadow8(const WideTree &tree, Y3dRWAccelerator *thread,
                                                    Y3dRay *ray, const void *exclude,
                                                    float maxDistance)
{
  return _Shadow<8>(tree, thread, ray, exclude, maxDistance);
}

} // namespace

bool WideClosest(const WideTree &tree, Y3dRay *ray, const void *exclude, bool frontOnly,
                 WideHit *best)
{
  return tree.Nodes8 ? _Closest8(tree, ray, exclude, frontOnly, best)
                     : _Closest<4>(tree, ray, exclude, frontOnly, best);
}

bool WideShadow(const WideTree &tree, Y3dRWAccelerator *thread, Y3dRay *ray, const void *exclude,
                float maxDistance)
{
  return tree.Nodes8 ? _Shadow8(tree, thread, ray, exclude, maxDistance)
                     : _Shadow<4>(tree, thread, ray, exclude, maxDistance);
}

} // namespace accel

int _Y3dBVH_SearchWidth(const Y3dBVH *bvh)
{
  const accel::WideTree &tree = ((const accel::BVHObject *)bvh)->Wide;
  return tree.Nodes8 ? 8 : tree.Nodes ? 4 : 0;
}

void _Y3dBVH_SetSearchWidth(int width)
{
  accel::_Width = width == 8 && !accel::_Avx2() ? 4 : width;
}

void _Y3dBVH_SetCoherentRays(int coherent)
{
  accel::_DeferLeaves = !coherent;
}
