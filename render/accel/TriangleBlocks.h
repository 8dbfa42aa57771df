// Triangles copied into blocks of four, one per SSE lane, so that a search
// reads compact records in leaf order instead of chasing pointers to the
// large render triangles; the four-lane form of the triangle test of
// RayTests.h; and the refresh of what a block copies besides the corners.
#ifndef YRENDER_ACCEL_TRIANGLEBLOCKS_H
#define YRENDER_ACCEL_TRIANGLEBLOCKS_H

#include "ycore/ThreadJobs.h"
#include "accel/RayTests.h"

#include <stdint.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace accel {

// Four triangles as the searches test them, one per lane, in leaf order
// (each leaf starts a block; lanes left over hold no triangle): the corners,
// the edges the distance is computed from, and what the searches report and
// skip by. Key is the BVH's place in the collected primitives (ties go to
// the lower) or the KD-tree's mailbox index.
struct alignas(64) WideTriangles {
  float A[3][4], B[3][4], C[3][4];
  float E1[3][4], E2[3][4];
  uint32_t Key[4];
  const void *Polygon[4];
  Y3dRTriangle *Triangle[4];
};

// The key of a triangle tested without a mailbox.
inline constexpr uint32_t kNoMailbox = UINT32_MAX;

// The mailbox index of a triangle, kNoMailbox for one no mailbox can hold.
inline uint32_t MailboxKey(const Y3dRTriangle *tri)
{
  return tri->index >= 0 && tri->index < (int64_t)kNoMailbox ? (uint32_t)tri->index : kNoMailbox;
}

inline int64_t MailboxIndex(uint32_t key)
{
  return key == kNoMailbox ? -1 : (int64_t)key;
}

// A leaf's triangles: entries First .. First + Count of the source list go
// to the blocks from Block on.
struct LeafSpan {
  int64_t First, Count, Block;
};

inline int64_t BlocksFor(int64_t count)
{
  return (count + 3) / 4;
}

// Copies every leaf's triangles into lanes on the thread set, a block at a
// time: lane(i) gives entry i of the source list as its triangle (or a record
// of it) and key, in list order; writeBlock(block, lanes, m) fills a block
// from the first m of lanes[0 .. 3] (the others are left over). leaves is
// any array of LeafSpan with size() and [].
template <typename Leaves, typename Lane, typename WriteBlock>
void FillLanesByBlock(const Leaves &leaves, Lane lane, WriteBlock writeBlock)
{
  // A block is a few hundred bytes read from triangles spread over memory:
  // chunks small enough that every thread has its share of a mid-sized tree.
  constexpr int64_t kChunk = 1024, kAhead = 4;
  _YThreads_ForEachChunk((int64_t)leaves.size(), kChunk, [&](int64_t from, int64_t to) {
    for (size_t l = (size_t)from; l < (size_t)to; l++) {
      const LeafSpan &leaf = leaves[l];
      // The triangles lie in no order the leaves follow: those of a leaf a
      // few ahead are loaded while this one is copied (the two lines that
      // hold the corners, the edges and the polygon).
      if (l + kAhead < (size_t)to) {
        const LeafSpan &next = leaves[l + kAhead];
        for (int64_t i = 0; i < next.Count; i++) {
          const char *tri = (const char *)lane(next.First + i).first;
          _mm_prefetch(tri, _MM_HINT_T0);
          _mm_prefetch(tri + 64, _MM_HINT_T0);
        }
      }
      for (int64_t b = 0; b < BlocksFor(leaf.Count); b++) {
        const int m = (int)std::min<int64_t>(4, leaf.Count - 4 * b);
        decltype(lane(leaf.First)) lanes[4] = {};
        for (int k = 0; k < m; k++)
          lanes[k] = lane(leaf.First + 4 * b + k);
        writeBlock(leaf.Block + b, (const decltype(lane(leaf.First)) *)lanes, m);
      }
    }
  });
}

// The same a lane at a time: write(block, k, tri, key) fills lane k of a
// block (tri null and key UINT32_MAX for a lane left over).
template <typename Lane, typename Write>
void FillLanes(const std::vector<LeafSpan> &leaves, Lane lane, Write write)
{
  FillLanesByBlock(leaves, lane, [&](int64_t block, const auto *lanes, int m) {
    for (int k = 0; k < 4; k++) {
      if (k >= m)
        write(block, k, decltype(lanes[0].first){}, UINT32_MAX);
      else
        write(block, k, lanes[k].first, lanes[k].second);
    }
  });
}

// Lane k of the corners of a block: the three corners given (rows of x, y,
// z), or for none corners that never pass the inside test.
template <typename Block, typename Corner>
inline void CopyCorners(Block &b, int k, const Corner *corners)
{
  for (int a = 0; a < 3; a++) {
    b.A[a][k] = corners ? corners[0][a] : NAN;
    b.B[a][k] = corners ? corners[1][a] : NAN;
    b.C[a][k] = corners ? corners[2][a] : NAN;
  }
}

// The same with a triangle's corners.
template <typename Block>
inline void CopyCorners(Block &b, int k, const Y3dRTriangle *tri)
{
  CopyCorners(b, k, tri ? tri->vertices : nullptr);
}

// Fills the blocks of every leaf on the thread set; lane(i) gives entry i of
// the source list as its triangle and key.
template <typename Lane>
void FillBlocks(WideTriangles *blocks, const std::vector<LeafSpan> &leaves, Lane lane)
{
  FillLanes(leaves, lane, [&](int64_t block, int k, Y3dRTriangle *tri, uint32_t key) {
    WideTriangles &b = blocks[block];
    CopyCorners(b, k, tri);
    for (int a = 0; a < 3; a++) {
      b.E1[a][k] = tri ? tri->edge1[a] : NAN;
      b.E2[a][k] = tri ? tri->edge2[a] : NAN;
    }
    b.Key[k] = key;
    b.Polygon[k] = tri ? tri->polygon : nullptr;
    b.Triangle[k] = tri;
  });
}

// Takes a lane's source polygon (and with mailboxKeys the mailbox index of a
// triangle tested with one) again from its render triangle: a refresh of the
// render shapes rewrites them in place while the corners stay.
inline void RefreshLane(const Y3dRTriangle *tri, const void **polygon, uint32_t *key,
                        bool mailboxKeys)
{
  *polygon = tri->polygon;
  if (mailboxKeys && *key != kNoMailbox)
    *key = MailboxKey(tri);
}

inline void RefreshBlocks(WideTriangles *blocks, int64_t count, bool mailboxKeys)
{
  for (int64_t i = 0; i < count; i++)
    for (int k = 0; k < 4; k++)
      if (const Y3dRTriangle *tri = blocks[i].Triangle[k])
        RefreshLane(tri, &blocks[i].Polygon[k], &blocks[i].Key[k], mailboxKeys);
}

// The per-ray constants of the four-lane triangle test.
struct RayLanes {
  __m128 O[3], D[3];
  float Sx, Sy;
  int Kx, Ky, Kz;
  const Y3dRay *Ray;
  const Watertight *W;

  RayLanes(const Y3dRay *ray, const Watertight &w)
      : Sx(w.Sx), Sy(w.Sy), Kx(w.Kx), Ky(w.Ky), Kz(w.Kz), Ray(ray), W(&w)
  {
    for (int a = 0; a < 3; a++) {
      O[a] = _mm_set1_ps(ray->Origin[a]);
      D[a] = _mm_set1_ps(ray->Direction[a]);
    }
  }
};

// The lowest float t for which (double)t > 1e-5 holds.
inline constexpr float kMinT = 1.00000008e-5f;
static_assert((double)kMinT > 1e-5 && (double)1e-5f <= 1e-5 && kMinT - 1e-5f < 1e-12f,
              "kMinT is the float after 1e-5f");

[[gnu::always_inline]] inline __m128 LaneCross(__m128 a1, __m128 a2, __m128 b1, __m128 b2)
{
  return _mm_sub_ps(_mm_mul_ps(a1, b1), _mm_mul_ps(a2, b2));
}

[[gnu::always_inline]] inline __m128 LaneDot(const __m128 *a, const __m128 *b)
{
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], b[0]), _mm_mul_ps(a[1], b[1])),
                    _mm_mul_ps(a[2], b[2]));
}

[[gnu::always_inline]] inline __m128 LaneFinite(__m128 x)
{
  return _mm_cmpeq_ps(_mm_sub_ps(x, x), _mm_setzero_ps());
}

// The triangle test of RayTests.h on the block's lanes in mask, with the same
// arithmetic lane by lane: the lanes hit (bits) with t, u, v and the
// determinant's sign. The block holds the corners (A, B, C); edges(e1, e2)
// gives the lanes' edges once a lane passes the inside test.
template <typename Block, typename Edges>
[[gnu::always_inline]] inline int TestLanes(const RayLanes &r, const Block &b, int mask, Faces faces,
                                            float t[4], float u[4], float v[4], int *frontBits,
                                            Edges edges)
{
  if (!mask)
    return 0;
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
  const __m128 U = LaneCross(cx, cy, by, bx), V = LaneCross(ax, ay, cy, cx),
               W = LaneCross(bx, by, ay, ax);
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
  __m128 e1[3], e2[3];
  edges(e1, e2);
  const __m128 *d = r.D;
  const __m128 p[3] = {LaneCross(d[1], d[2], e2[2], e2[1]), LaneCross(d[2], d[0], e2[0], e2[2]),
                       LaneCross(d[0], d[1], e2[1], e2[0])};
  const __m128 det = LaneDot(e1, p);
  __m128 ok = _mm_cmpneq_ps(det, zero);
  if (faces == Faces::Front)
    ok = _mm_and_ps(ok, _mm_cmpgt_ps(det, zero));
  const __m128 inv = _mm_div_ps(one, det);
  const __m128 s[3] = {_mm_sub_ps(r.O[0], _mm_load_ps(b.A[0])), _mm_sub_ps(r.O[1], _mm_load_ps(b.A[1])),
                       _mm_sub_ps(r.O[2], _mm_load_ps(b.A[2]))};
  const __m128 uu = _mm_mul_ps(LaneDot(s, p), inv);
  const __m128 q[3] = {LaneCross(s[1], s[2], e1[2], e1[1]), LaneCross(s[2], s[0], e1[0], e1[2]),
                       LaneCross(s[0], s[1], e1[1], e1[0])};
  const __m128 vv = _mm_mul_ps(LaneDot(d, q), inv);
  const __m128 tt = _mm_mul_ps(LaneDot(e2, q), inv);
  ok = _mm_and_ps(ok, _mm_cmpge_ps(tt, _mm_set1_ps(kMinT)));
  ok = _mm_and_ps(ok, _mm_and_ps(LaneFinite(tt), _mm_and_ps(LaneFinite(uu), LaneFinite(vv))));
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

[[gnu::always_inline]] inline int TestBlock(const RayLanes &r, const WideTriangles &b, int mask,
                                            Faces faces, float t[4], float u[4], float v[4],
                                            int *frontBits)
{
  return TestLanes(r, b, mask, faces, t, u, v, frontBits, [&](__m128 *e1, __m128 *e2) {
    for (int a = 0; a < 3; a++) {
      e1[a] = _mm_load_ps(b.E1[a]);
      e2[a] = _mm_load_ps(b.E2[a]);
    }
  });
}

// The lanes of a block that hold a triangle not of the excluded polygon,
// polygon giving the lanes' source polygons.
[[gnu::always_inline]] inline int CandidateLanes(const void *const *polygon, uint32_t lanes,
                                                 const void *exclude)
{
  int mask = (1 << lanes) - 1;
  if (exclude)
    for (uint32_t k = 0; k < lanes; k++)
      if (polygon[k] == exclude)
        mask &= ~(1 << k);
  return mask;
}

[[gnu::always_inline]] inline int CandidateLanes(const WideTriangles &b, uint32_t lanes, const void *exclude)
{
  return CandidateLanes(b.Polygon, lanes, exclude);
}

} // namespace accel

#endif
