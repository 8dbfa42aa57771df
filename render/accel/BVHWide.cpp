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
  const std::vector<int64_t> &LeafFirst;
  std::vector<WideNode> Out;

  uint64_t Reference(int64_t index)
  {
    const Y3dBVHNode &node = Nodes[index];
    if ((node.Flags & 3) == Y3DBVH_LEAF)
      return kLeafBit | ((uint64_t)(node.Flags >> 3) << 32) | (uint64_t)LeafFirst[(size_t)index];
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
    for (int k = 0; k < n; k++)
      stack[top++] = hits[k];
  }
  return false;
}

bool _Test(const Y3dRay *ray, const Watertight &w, const WideTriangle &tri, Faces faces,
           Y3dTriangleHit *hit, bool *front)
{
  return TriangleHit(ray, w, tri.A, tri.B, tri.C, tri.E1, tri.E2, faces, hit, front);
}

} // namespace

bool BuildWideTree(BVHObject *object, const std::vector<uint32_t> &order)
{
  const Y3dBVH *bvh = &object->Public;
  WideTree &tree = object->Wide;
  try {
    std::vector<int64_t> leafFirst((size_t)bvh->NumOfNodes);
    int64_t first = 0;
    for (int64_t i = 0; i < bvh->NumOfNodes; i++) {
      leafFirst[(size_t)i] = first;
      if ((bvh->Nodes[i].Flags & 3) == Y3DBVH_LEAF)
        first += bvh->Nodes[i].Flags >> 3;
    }
    _Collapser collapser{bvh->Nodes, leafFirst, {}};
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
  const int64_t n = (int64_t)order.size();
  tree.Triangles = (WideTriangle *)malloc((size_t)std::max<int64_t>(n, 1) * sizeof(WideTriangle));
  if (!tree.Triangles)
    return false;
  tree.NumOfTriangles = n;
  ForEachOnThreads((n + kChunk - 1) / kChunk, [&](int64_t chunk) {
    const int64_t end = std::min(n, (chunk + 1) * kChunk);
    for (int64_t i = chunk * kChunk; i < end; i++) {
      Y3dRTriangle *tri = object->LeafPool[i];
      WideTriangle &w = tree.Triangles[i];
      for (int a = 0; a < 3; a++) {
        w.A[a] = tri->vertices[0][a];
        w.B[a] = tri->vertices[1][a];
        w.C[a] = tri->vertices[2][a];
        w.E1[a] = tri->edge1[a];
        w.E2[a] = tri->edge2[a];
      }
      w.Ordinal = order[(size_t)i];
      w.Index = tri->index;
      w.Polygon = tri->polygon;
      w.Triangle = tri;
    }
  });
  return true;
}

void FreeWideTree(WideTree *tree)
{
  free(tree->Nodes);
  free(tree->Triangles);
  memset(tree, 0, sizeof *tree);
}

bool WideClosest(const WideTree &tree, Y3dRay *ray, const void *exclude, bool frontOnly,
                 WideHit *best)
{
  const Watertight w(ray);
  const Faces faces = frontOnly ? Faces::Front : Faces::Both;
  best->T = 1e30f;
  best->Triangle = nullptr;
  _Walk(tree, ray, best->T, [&](uint32_t first, uint32_t count, float *limit) {
    for (uint32_t i = first; i < first + count; i++) {
      const WideTriangle &tri = tree.Triangles[i];
      if (exclude && tri.Polygon == exclude)
        continue;
      Y3dTriangleHit h;
      bool front;
      if (!_Test(ray, w, tri, faces, &h, &front))
        continue;
      // Equal distances go to the triangle collected first, as a test of
      // every triangle in order would find.
      if (h.T < best->T || (h.T == best->T && tri.Ordinal < best->Triangle->Ordinal)) {
        *best = {h.T, h.U, h.V, &tri, front};
        *limit = h.T;
      }
    }
    return false;
  });
  return best->Triangle != nullptr;
}

bool WideShadow(const WideTree &tree, Y3dRWAccelerator *thread, int64_t stamp, Y3dRay *ray,
                const void *exclude, float maxDistance)
{
  const Watertight w(ray);
  Y3dRayStats &stats = thread->RayStats;
  return _Walk(tree, ray, maxDistance, [&](uint32_t first, uint32_t count, float *) {
    for (uint32_t i = first; i < first + count; i++) {
      const WideTriangle &tri = tree.Triangles[i];
      stats.PrimitiveVisits++;
      if (exclude && tri.Polygon == exclude)
        continue;
      stats.CandidateTests++;
      if (!FirstTest(thread, tri.Index, stamp))
        continue;
      stats.TriangleTests++;
      Y3dTriangleHit h;
      bool front;
      if (_Test(ray, w, tri, Faces::Both, &h, &front) && h.T <= maxDistance) {
        SetFrontFlag(ray, front);
        return true;
      }
    }
    return false;
  });
}

} // namespace accel
