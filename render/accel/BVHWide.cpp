// The BVH's search structure: the exported binary nodes collapsed into nodes
// of four children whose boxes are tested at once with SSE slab tests, and
// the triangles copied in leaf order into compact records, so a walk reads
// neither the node records nor the render triangles. Children are visited
// nearest first; a closest-hit walk skips every box that starts beyond the
// best hit so far.
#include "accel/AccelThreads.h"
#include "accel/BVHInternal.h"
#include "accel/RayTests.h"

#include <stdlib.h>
#include <string.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

namespace accel {
namespace {

enum { kChunk = 16384, kStackSize = 3 * 32 + 8 };

// A box is skipped only when it starts this much (relative) beyond the best
// hit, so rounding in the box and triangle tests never loses a closer hit.
constexpr float kSlack = 1.0f / 4096;

float _HalfArea(const Y3dBVHNode &node)
{
  const float dx = node.BBoxMax[0] - node.BBoxMin[0], dy = node.BBoxMax[1] - node.BBoxMin[1],
              dz = node.BBoxMax[2] - node.BBoxMin[2];
  return dx * dy + dy * dz + dz * dx;
}

struct _Collapser {
  const Y3dBVHNode *Nodes;
  const std::vector<int64_t> &LeafBlock;
  std::vector<WideNode> Out;

  uint64_t Reference(int64_t index)
  {
    const Y3dBVHNode &node = Nodes[index];
    if ((node.Flags & 3) == Y3DBVH_LEAF)
      return kLeafBit | ((uint64_t)(node.Flags >> 3) << 32) | (uint64_t)LeafBlock[(size_t)index];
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
      wide.Child[k] = Reference(kids[k]);
    }
    Out[at] = wide;
    return at;
  }
};

// The walk the searches share, nearest child first. leaf(first, count,
// &limit) tests a leaf and may lower the limit beyond which boxes are
// skipped; it returns true to end the walk. True when a leaf ended it.
template <typename Leaf> bool _Walk(const WideTree &tree, const Y3dRay *ray, float limit, Leaf leaf)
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

// The per-ray constants of the four-lane triangle test.
struct _RayLanes {
  __m128 O[3], D[3];
  float Sx, Sy;
  int Kx, Ky, Kz;
  const Y3dRay *Ray;
  const Watertight *W;

  _RayLanes(const Y3dRay *ray, const Watertight &w) : Sx(w.Sx), Sy(w.Sy), Kx(w.Kx), Ky(w.Ky), Kz(w.Kz), Ray(ray), W(&w)
  {
    for (int a = 0; a < 3; a++) {
      O[a] = _mm_set1_ps(ray->Origin[a]);
      D[a] = _mm_set1_ps(ray->Direction[a]);
    }
  }
};

// The lowest float t for which (double)t > 1e-5 holds.
constexpr float kMinT = 1.00000008e-5f;
static_assert((double)kMinT > 1e-5 && (double)1e-5f <= 1e-5 && kMinT - 1e-5f < 1e-12f,
              "kMinT is the float after 1e-5f");

__m128 _Cross(__m128 a1, __m128 a2, __m128 b1, __m128 b2)
{
  return _mm_sub_ps(_mm_mul_ps(a1, b1), _mm_mul_ps(a2, b2));
}

__m128 _Dot(const __m128 *a, const __m128 *b)
{
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], b[0]), _mm_mul_ps(a[1], b[1])),
                    _mm_mul_ps(a[2], b[2]));
}

__m128 _Finite(__m128 x)
{
  return _mm_cmpeq_ps(_mm_sub_ps(x, x), _mm_setzero_ps());
}

// The triangle test of RayTests.h on the block's lanes in mask, with the same
// arithmetic lane by lane: the lanes hit (bits) with t, u, v and the
// determinant's sign.
int _TestBlock(const _RayLanes &r, const WideTriangles &b, int mask, Faces faces,
               float t[4], float u[4], float v[4], int *frontBits)
{
  const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
  const auto project = [&](const float (*p)[4], __m128 *x, __m128 *y) {
    const __m128 pz = _mm_sub_ps(_mm_load_ps(p[r.Kz]), r.O[r.Kz]);
    *x = _mm_sub_ps(_mm_sub_ps(_mm_load_ps(p[r.Kx]), r.O[r.Kx]), _mm_mul_ps(_mm_set1_ps(r.Sx), pz));
    *y = _mm_sub_ps(_mm_sub_ps(_mm_load_ps(p[r.Ky]), r.O[r.Ky]), _mm_mul_ps(_mm_set1_ps(r.Sy), pz));
  };
  __m128 ax, ay, bx, by, cx, cy;
  project(b.A, &ax, &ay);
  project(b.B, &bx, &by);
  project(b.C, &cx, &cy);
  const __m128 U = _Cross(cx, cy, by, bx), V = _Cross(ax, ay, cy, cx), W = _Cross(bx, by, ay, ax);
  const __m128 positive = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(U, zero), _mm_cmpge_ps(V, zero)),
                                     _mm_cmpge_ps(W, zero));
  const __m128 negative = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(U, zero), _mm_cmple_ps(V, zero)),
                                     _mm_cmple_ps(W, zero));
  int inside = _mm_movemask_ps(_mm_xor_ps(positive, negative)) & mask;
  // A zero edge value is decided again in double, one lane at a time.
  const int zeros = _mm_movemask_ps(_mm_or_ps(_mm_or_ps(_mm_cmpeq_ps(U, zero), _mm_cmpeq_ps(V, zero)),
                                              _mm_cmpeq_ps(W, zero))) & mask;
  for (int z = zeros; z; z &= z - 1) {
    const int k = __builtin_ctz((unsigned)z);
    const float a[3] = {b.A[0][k], b.A[1][k], b.A[2][k]}, bb[3] = {b.B[0][k], b.B[1][k], b.B[2][k]},
                c[3] = {b.C[0][k], b.C[1][k], b.C[2][k]};
    inside = (inside & ~(1 << k)) | (WatertightInside(r.Ray, *r.W, a, bb, c) ? 1 << k : 0);
  }
  if (!inside)
    return 0;
  const __m128 e1[3] = {_mm_load_ps(b.E1[0]), _mm_load_ps(b.E1[1]), _mm_load_ps(b.E1[2])};
  const __m128 e2[3] = {_mm_load_ps(b.E2[0]), _mm_load_ps(b.E2[1]), _mm_load_ps(b.E2[2])};
  const __m128 *d = r.D;
  const __m128 p[3] = {_Cross(d[1], d[2], e2[2], e2[1]), _Cross(d[2], d[0], e2[0], e2[2]),
                       _Cross(d[0], d[1], e2[1], e2[0])};
  const __m128 det = _Dot(e1, p);
  __m128 ok = _mm_cmpneq_ps(det, zero);
  if (faces == Faces::Front)
    ok = _mm_and_ps(ok, _mm_cmpgt_ps(det, zero));
  const __m128 inv = _mm_div_ps(one, det);
  const __m128 s[3] = {_mm_sub_ps(r.O[0], _mm_load_ps(b.A[0])), _mm_sub_ps(r.O[1], _mm_load_ps(b.A[1])),
                       _mm_sub_ps(r.O[2], _mm_load_ps(b.A[2]))};
  const __m128 uu = _mm_mul_ps(_Dot(s, p), inv);
  const __m128 q[3] = {_Cross(s[1], s[2], e1[2], e1[1]), _Cross(s[2], s[0], e1[0], e1[2]),
                       _Cross(s[0], s[1], e1[1], e1[0])};
  const __m128 vv = _mm_mul_ps(_Dot(d, q), inv);
  const __m128 tt = _mm_mul_ps(_Dot(e2, q), inv);
  ok = _mm_and_ps(ok, _mm_cmpge_ps(tt, _mm_set1_ps(kMinT)));
  ok = _mm_and_ps(ok, _mm_and_ps(_Finite(tt), _mm_and_ps(_Finite(uu), _Finite(vv))));
  const int hits = _mm_movemask_ps(ok) & inside;
  if (!hits)
    return 0;
  // As std::clamp and std::max do it: a bound only where it is exceeded.
  const __m128 cu = _mm_min_ps(one, _mm_max_ps(zero, uu));
  __m128 cv = _mm_max_ps(zero, vv);
  const __m128 over = _mm_cmpgt_ps(_mm_add_ps(cu, cv), one);
  cv = _mm_or_ps(_mm_and_ps(over, _mm_sub_ps(one, cu)), _mm_andnot_ps(over, cv));
  _mm_storeu_ps(t, tt);
  _mm_storeu_ps(u, cu);
  _mm_storeu_ps(v, cv);
  *frontBits = _mm_movemask_ps(_mm_cmpgt_ps(det, zero));
  return hits;
}

// The lanes of a block that hold a triangle not of the excluded polygon.
int _Candidates(const WideTriangles &b, uint32_t lanes, const void *exclude)
{
  int mask = (1 << lanes) - 1;
  if (exclude)
    for (uint32_t k = 0; k < lanes; k++)
      if (b.Polygon[k] == exclude)
        mask &= ~(1 << k);
  return mask;
}

} // namespace

bool BuildWideTree(BVHObject *object, const std::vector<uint32_t> &order)
{
  const Y3dBVH *bvh = &object->Public;
  WideTree &tree = object->Wide;
  struct Leaf {
    int64_t First, Count, Block;
  };
  std::vector<Leaf> leaves;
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
      blocks += (count + 3) / 4;
    }
    tree.NumOfBlocks = blocks;
    _Collapser collapser{bvh->Nodes, leafBlock, {}};
    collapser.Out.reserve((size_t)(bvh->NumOfNodes / 3 + 1));
    tree.Root = collapser.Reference(0);
    tree.NumOfNodes = (int64_t)collapser.Out.size();
    tree.Nodes = (WideNode *)aligned_alloc(alignof(WideNode),
                                           std::max<size_t>(1, collapser.Out.size()) * sizeof(WideNode));
    if (!tree.Nodes)
      return false;
    std::copy(collapser.Out.begin(), collapser.Out.end(), tree.Nodes);
  } catch (...) {
    return false;
  }
  tree.Blocks = (WideTriangles *)aligned_alloc(
      alignof(WideTriangles), (size_t)std::max<int64_t>(tree.NumOfBlocks, 1) * sizeof(WideTriangles));
  if (!tree.Blocks)
    return false;
  const int64_t chunks = ((int64_t)leaves.size() + kChunk - 1) / kChunk;
  ForEachOnThreads(chunks, [&](int64_t chunk) {
    const size_t end = std::min(leaves.size(), (size_t)(chunk + 1) * kChunk);
    for (size_t l = (size_t)chunk * kChunk; l < end; l++) {
      const Leaf &leaf = leaves[l];
      for (int64_t i = 0; i < (leaf.Count + 3) / 4 * 4; i++) {
        WideTriangles &b = tree.Blocks[leaf.Block + i / 4];
        const int k = (int)(i % 4);
        if (i >= leaf.Count) {
          // No triangle: corners that never pass the inside test.
          for (int a = 0; a < 3; a++)
            b.A[a][k] = b.B[a][k] = b.C[a][k] = b.E1[a][k] = b.E2[a][k] = NAN;
          b.Ordinal[k] = UINT32_MAX;
          b.Polygon[k] = nullptr;
          b.Triangle[k] = nullptr;
          continue;
        }
        Y3dRTriangle *tri = object->LeafPool[leaf.First + i];
        for (int a = 0; a < 3; a++) {
          b.A[a][k] = tri->vertices[0][a];
          b.B[a][k] = tri->vertices[1][a];
          b.C[a][k] = tri->vertices[2][a];
          b.E1[a][k] = tri->edge1[a];
          b.E2[a][k] = tri->edge2[a];
        }
        b.Ordinal[k] = order[(size_t)(leaf.First + i)];
        b.Polygon[k] = tri->polygon;
        b.Triangle[k] = tri;
      }
    }
  });
  return true;
}

void FreeWideTree(WideTree *tree)
{
  free(tree->Nodes);
  free(tree->Blocks);
  memset(tree, 0, sizeof *tree);
}

bool WideClosest(const WideTree &tree, Y3dRay *ray, const void *exclude, bool frontOnly,
                 WideHit *best)
{
  const Watertight w(ray);
  const _RayLanes lanes(ray, w);
  const Faces faces = frontOnly ? Faces::Front : Faces::Both;
  best->T = 1e30f;
  best->Triangle = nullptr;
  _Walk(tree, ray, best->T, [&](uint32_t first, uint32_t count, float *limit) {
    for (uint32_t block = first; count > 0; block++) {
      const WideTriangles &b = tree.Blocks[block];
      const uint32_t n = std::min<uint32_t>(count, 4);
      count -= n;
      float t[4], u[4], v[4];
      int front;
      for (int hits = _TestBlock(lanes, b, _Candidates(b, n, exclude), faces, t, u, v, &front);
           hits; hits &= hits - 1) {
        const int k = __builtin_ctz((unsigned)hits);
        // Equal distances go to the triangle collected first, as a test of
        // every triangle in order would find.
        if (t[k] < best->T || (t[k] == best->T && b.Ordinal[k] < best->Ordinal)) {
          *best = {t[k], u[k], v[k], b.Triangle[k], b.Ordinal[k], ((front >> k) & 1) != 0};
          *limit = t[k];
        }
      }
    }
    return false;
  });
  return best->Triangle != nullptr;
}

bool WideShadow(const WideTree &tree, Y3dRWAccelerator *thread, Y3dRay *ray, const void *exclude,
                float maxDistance)
{
  const Watertight w(ray);
  const _RayLanes lanes(ray, w);
  Y3dRayStats &stats = thread->RayStats;
  return _Walk(tree, ray, maxDistance, [&](uint32_t first, uint32_t count, float *) {
    for (uint32_t block = first; count > 0; block++) {
      const WideTriangles &b = tree.Blocks[block];
      const uint32_t n = std::min<uint32_t>(count, 4);
      count -= n;
      const int candidates = _Candidates(b, n, exclude);
      // Each triangle lies in one leaf, so no mailbox is needed: every
      // candidate is tested.
      stats.PrimitiveVisits += n;
      stats.CandidateTests += (uint64_t)__builtin_popcount((unsigned)candidates);
      stats.TriangleTests += (uint64_t)__builtin_popcount((unsigned)candidates);
      float t[4], u[4], v[4];
      int front;
      for (int hits = _TestBlock(lanes, b, candidates, Faces::Both, t, u, v, &front); hits;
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
