// The BVH build: top-down, each node split where the surface-area cost over
// 32 bins of the centroid bounds per axis is lowest; nodes of identical
// centroids split off their last primitive. The bins are counted with SSE
// and a child takes the bounds of its centroids from its parent's partition.
// The nodes are taken from a queue, largest first, by every thread: split
// and their children queued while above a few dozen subtrees' worth per
// processor, else built whole into lists of their own; a large node's passes
// are shared with every thread that finds the queue empty, so that the top
// is split on all threads and no thread waits for a level of the tree to
// end. The lists are then laid down in
// depth-first order, first child adjacent, each subtree into the range its
// place reserves. Neither the threads nor the order of the work change the
// tree. Triangles with a corner that is not finite are left out.
#include "ycore/ThreadJobs.h"
#include "accel/BVHInternal.h"
#include "accel/RayTests.h"

#include <stdlib.h>
#include <string.h>
#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace accel {
namespace {

// The records of the primitives are made and listed in chunks of kChunk: a
// few dozen per thread for a mid-sized tree, so that a thread that starts
// late holds up no other.
enum { kBins = 32, kGrowthStep = 0x80000, kFirstCapacity = 512, kChunk = 2048 };

// The passes of a node split on several threads take chunks of at least
// this many primitives, and only nodes of kParallelFrom or more are split
// so: a node split on one thread near the top holds up every thread waiting
// for its children, a pass over a small one costs more in hand-overs than
// its chunks save.
constexpr int64_t kMinChunk = 4096, kParallelFrom = 1 << 14;

// Runs work(k) for every k of [0, count), on the threads that share the pass.
using _ForEach = std::function<void(int64_t count, const std::function<void(int64_t)> &work)>;

struct _Info {
  float Min[4];
  float Max[4];
  float Centroid[4];
};

// Releases what AllocateRecords gave.
struct _Free {
  void operator()(void *p) const { free(p); }
};

struct _Box {
  float Min[4] = {1e30f, 1e30f, 1e30f, 0};
  float Max[4] = {-1e30f, -1e30f, -1e30f, 0};
  void Grow(const float *lo, const float *hi)
  {
    for (int a = 0; a < 3; a++) {
      Min[a] = std::min(Min[a], lo[a]);
      Max[a] = std::max(Max[a], hi[a]);
    }
  }
  void Grow(const _Box &b) { Grow(b.Min, b.Max); }
  float HalfArea() const
  {
    const float dx = Max[0] - Min[0], dy = Max[1] - Min[1], dz = Max[2] - Min[2];
    return dx * dy + dy * dz + dz * dx;
  }
};

// How an interior node divides its primitives, and the bounds of the two
// children's centroids when the partition found them on its way.
struct _Split {
  int Axis;
  int64_t Left;                   // primitives in the first child
  _Box LeftBox, RightBox;
  bool CentroidsKnown = false;
  _Box LeftCentroids, RightCentroids;
};

// The bins of a node, one row per axis: the boxes as SSE vectors (the
// fourth lane is unused) and the counts. The boxes grow with the operands in
// the order of _Box::Grow, so every bound comes out as the scalar one would.
struct alignas(16) _BinSet {
  __m128 Lo[3][kBins], Hi[3][kBins];
  int64_t Count[3][kBins];

  void Clear()
  {
    const __m128 lo = _mm_set1_ps(1e30f), hi = _mm_set1_ps(-1e30f);
    for (int a = 0; a < 3; a++)
      for (int b = 0; b < kBins; b++) {
        Lo[a][b] = lo;
        Hi[a][b] = hi;
        Count[a][b] = 0;
      }
  }
  void Merge(const _BinSet &o)
  {
    for (int a = 0; a < 3; a++)
      for (int b = 0; b < kBins; b++) {
        Lo[a][b] = _mm_min_ps(o.Lo[a][b], Lo[a][b]);
        Hi[a][b] = _mm_max_ps(o.Hi[a][b], Hi[a][b]);
        Count[a][b] += o.Count[a][b];
      }
  }
};

// _Box::HalfArea of the box lo .. hi, with the same products and sums.
inline float _HalfArea(__m128 lo, __m128 hi)
{
  const __m128 d = _mm_sub_ps(hi, lo);
  alignas(16) float p[4];
  _mm_store_ps(p, _mm_mul_ps(d, _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 0, 2, 1))));
  return p[0] + p[1] + p[2];
}

// Grows box by a bin's bounds, as _Box::Grow does.
inline void _GrowBy(_Box &box, __m128 lo, __m128 hi)
{
  alignas(16) float l[4], h[4];
  _mm_store_ps(l, lo);
  _mm_store_ps(h, hi);
  box.Grow(l, h);
}

// Info and Ids run side by side: entry i of Info belongs to primitive Ids[i],
// and a split moves both, so that every pass over a node reads its
// primitives in order.
struct _Builder {
  _Info *Info;
  uint32_t *Ids;
  int64_t MaxLeaf;
  int MaxDepth;

  bool IsLeaf(int64_t n, int depth) const { return n <= MaxLeaf || depth >= MaxDepth; }

  // The bin of a centroid coordinate; clamped in float, as a centroid extent
  // too small for its reciprocal makes the scale infinite.
  static int _Bin(float c, float cmin, float scale)
  {
    const float f = (c - cmin) * scale;
    return !(f > 0) ? 0 : f >= (float)(kBins - 1) ? kBins - 1 : (int)f;
  }

  // The number of chunks of chunk primitives in n; 1 (the calling thread
  // alone) for a chunk of 0.
  static int64_t Chunks(int64_t n, int64_t chunk)
  {
    return chunk > 0 && n > chunk ? (n + chunk - 1) / chunk : 1;
  }

  // Calls part(from, to, k) over the chunks of [0, n): through forEach when
  // there are several (there is no forEach only for a chunk of 0), and
  // merge(k) for each chunk in order after.
  template <typename Part, typename Merge>
  static void Chunked(int64_t n, int64_t chunk, const _ForEach *forEach, Part part, Merge merge)
  {
    const int64_t chunks = Chunks(n, chunk);
    if (chunks == 1) {
      part(0, n, 0);
      merge(0);
      return;
    }
    (*forEach)(chunks, [&](int64_t k) { part(k * chunk, std::min(n, (k + 1) * chunk), k); });
    for (int64_t k = 0; k < chunks; k++)
      merge(k);
  }

  // Puts the first `left` entries of info and ids on the left side as the
  // two-sided scan below does, through forEach in chunks of chunk entries:
  // the k-th entry below left that belongs right trades places with the k-th
  // entry from the end that belongs left. Every entry is classified once in
  // the first pass, which also gives the bounds of each side's centroids.
  template <typename IsLeft>
  static void _Partition(_Info *info, uint32_t *ids, int64_t n, int64_t left, int64_t chunk,
                         const _ForEach &forEach, IsLeft isLeft, _Box *leftCentroids,
                         _Box *rightCentroids)
  {
    // Chunks below left run upwards from 0, those above downwards from n.
    const int64_t low = (left + chunk - 1) / chunk, high = (n - left + chunk - 1) / chunk;
    // seen(i, belongsLeft) for every entry of chunk k, in order.
    const auto visit = [&](int64_t k, auto seen) {
      if (k < low) {
        for (int64_t i = k * chunk, end = std::min(left, i + chunk); i < end; i++)
          seen(i, isLeft(info[i]));
      } else {
        k -= low;
        for (int64_t i = n - k * chunk - 1, end = std::max(left, n - (k + 1) * chunk); i >= end;
             i--)
          seen(i, isLeft(info[i]));
      }
    };
    std::vector<int64_t> first((size_t)(low + high + 1));
    std::vector<_Box> sides((size_t)(2 * (low + high)));
    forEach(low + high, [&](int64_t k) {
      int64_t count = 0;
      _Box &l = sides[(size_t)(2 * k)], &r = sides[(size_t)(2 * k + 1)];
      visit(k, [&](int64_t i, bool belongsLeft) {
        (belongsLeft ? l : r).Grow(info[i].Centroid, info[i].Centroid);
        count += belongsLeft != (k < low);
      });
      first[(size_t)k + 1] = count;
    });
    for (int64_t k = 0; k < low + high; k++) {
      leftCentroids->Grow(sides[(size_t)(2 * k)]);
      rightCentroids->Grow(sides[(size_t)(2 * k + 1)]);
    }
    // Running counts, each side from its own start.
    first[0] = 0;
    int64_t moved = 0;
    for (int64_t k = 0; k < low + high; k++) {
      if (k == low)
        moved = 0;
      const int64_t count = first[(size_t)k + 1];
      first[(size_t)k] = moved;
      moved += count;
    }
    // Every entry of both lists is written before it is read.
    const auto below = std::make_unique_for_overwrite<uint32_t[]>((size_t)moved),
               above = std::make_unique_for_overwrite<uint32_t[]>((size_t)moved);
    forEach(low + high, [&](int64_t k) {
      uint32_t *into = (k < low ? below.get() : above.get()) + first[(size_t)k];
      visit(k, [&](int64_t i, bool belongsLeft) {
        if (belongsLeft != (k < low))
          *into++ = (uint32_t)i;
      });
    });
    // The trades are spread in the smallest chunks: they are few beside the
    // entries classified, and fall unevenly among the chunks of entries.
    forEach(Chunks(moved, kMinChunk), [&](int64_t k) {
      for (int64_t m = k * kMinChunk, end = std::min(moved, m + kMinChunk); m < end; m++) {
        std::swap(info[below[(size_t)m]], info[above[(size_t)m]]);
        std::swap(ids[below[(size_t)m]], ids[above[(size_t)m]]);
      }
    });
  }

  // As _Partition on the calling thread: the entries below left that belong
  // right and those from the end that belong left are listed without a
  // branch on where an entry belongs, then traded in pairs. The centroid
  // bounds grow as a two-sided scan grows them, the left side upwards from 0
  // and the right side downwards from n.
  template <typename IsLeft>
  static void _SerialPartition(_Info *info, uint32_t *ids, int64_t n, int64_t left, IsLeft isLeft,
                               _Box *leftCentroids, _Box *rightCentroids)
  {
    // The lists of a small node stay on the stack.
    constexpr size_t kOnStack = 512;
    uint32_t belowOnStack[kOnStack], aboveOnStack[kOnStack];
    uint32_t *below = belowOnStack, *above = aboveOnStack;
    std::vector<uint32_t> lists;
    const size_t most = (size_t)std::min(left, n - left);
    if (most + 1 > kOnStack) {
      lists.resize(2 * (most + 1));
      below = lists.data();
      above = below + most + 1;
    }
    // A slot past the last one taken absorbs the writes of entries in place.
    size_t moved = 0;
    for (int64_t i = 0; i < left; i++) {
      below[moved] = (uint32_t)i;
      moved += !isLeft(info[i]);
    }
    size_t back = 0;
    for (int64_t i = n - 1; i >= left; i--) {
      above[back] = (uint32_t)i;
      back += isLeft(info[i]);
    }
    for (size_t m = 0; m < moved; m++) {
      std::swap(info[below[m]], info[above[m]]);
      std::swap(ids[below[m]], ids[above[m]]);
    }
    for (int64_t i = 0; i < left; i++)
      leftCentroids->Grow(info[i].Centroid, info[i].Centroid);
    for (int64_t i = n - 1; i >= left; i--)
      rightCentroids->Grow(info[i].Centroid, info[i].Centroid);
  }

  // Chooses the split of Ids[begin .. begin + n) and partitions them so; the
  // passes over the primitives run through forEach in chunks of chunk
  // primitives (without forEach or with a chunk of 0 on the calling thread).
  // The bounds of the centroids are taken from known when given (the
  // parent's partition found them), else computed. Neither the chunks, the
  // threads nor known change the split.
  _Split Split(int64_t begin, int64_t n, int64_t chunk = 0, const _Box *known = nullptr,
               const _ForEach *forEach = nullptr) const
  {
    uint32_t *ids = Ids + begin;
    _Info *info = Info + begin;
    if (!forEach)
      chunk = 0;
    const int64_t chunks = Chunks(n, chunk);
    _Box centroids;
    if (known)
      centroids = *known;
    else {
      std::vector<_Box> parts((size_t)(chunks > 1 ? chunks : 0));
      Chunked(
          n, chunk, forEach,
          [&](int64_t from, int64_t to, int64_t k) {
            _Box &into = chunks > 1 ? parts[(size_t)k] : centroids;
            for (int64_t i = from; i < to; i++)
              into.Grow(info[i].Centroid, info[i].Centroid);
          },
          [&](int64_t k) {
            if (chunks > 1)
              centroids.Grow(parts[(size_t)k]);
          });
    }
    float extent[3], scale[3];
    for (int a = 0; a < 3; a++) {
      extent[a] = centroids.Max[a] - centroids.Min[a];
      scale[a] = extent[a] > 0 ? (float)kBins * 0.99999f / extent[a] : 0.0f;
    }
    _Split s;
    if (!(extent[0] > 0) && !(extent[1] > 0) && !(extent[2] > 0)) {
      // One centroid for all: the last primitive goes first, alone.
      s.Axis = 0;
      s.Left = 1;
      std::rotate(ids, ids + n - 1, ids + n);
      std::rotate(info, info + n - 1, info + n);
      s.CentroidsKnown = true;
      s.LeftCentroids = s.RightCentroids = centroids;
    } else {
      _BinSet bins;
      bins.Clear();
      std::vector<_BinSet> parts((size_t)(chunks > 1 ? chunks : 0));
      // The bin of every axis at once, as _Bin computes it: below 0 or NaN
      // gives 0, from kBins - 1 on kBins - 1.
      const __m128 cmin = _mm_setr_ps(centroids.Min[0], centroids.Min[1], centroids.Min[2], 0),
                   cscale = _mm_setr_ps(scale[0], scale[1], scale[2], 0),
                   last = _mm_set1_ps((float)(kBins - 1)), zero = _mm_setzero_ps();
      Chunked(
          n, chunk, forEach,
          [&](int64_t from, int64_t to, int64_t k) {
            _BinSet &into = chunks > 1 ? parts[(size_t)k] : bins;
            if (chunks > 1)
              into.Clear();
            for (int64_t i = from; i < to; i++) {
              const _Info &p = info[i];
              const __m128 f = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(p.Centroid), cmin), cscale);
              alignas(16) int32_t bin[4];
              _mm_store_si128((__m128i *)bin,
                              _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(f, zero), last)));
              const __m128 lo = _mm_loadu_ps(p.Min), hi = _mm_loadu_ps(p.Max);
              for (int a = 0; a < 3; a++) {
                into.Lo[a][bin[a]] = _mm_min_ps(lo, into.Lo[a][bin[a]]);
                into.Hi[a][bin[a]] = _mm_max_ps(hi, into.Hi[a][bin[a]]);
                into.Count[a][bin[a]]++;
              }
            }
          },
          [&](int64_t k) {
            if (chunks > 1)
              bins.Merge(parts[(size_t)k]);
          });
      float best = INFINITY;
      int bestBin = 0;
      s.Axis = 0;
      uint32_t occupied[3] = {};
      for (int a = 0; a < 3; a++)
        for (int k = 0; k < kBins; k++)
          occupied[a] |= (uint32_t)(bins.Count[a][k] != 0) << k;
      for (int a = 0; a < 3; a++) {
        if (!(extent[a] > 0))
          continue;
        // Only the occupied bins change the box, the count and so the cost:
        // rightCost[k] is the cost of the bins from k up, kept at each
        // occupied bin above the first, and a left side is offered the cost
        // of the first occupied bin above it.
        float rightCost[kBins];
        __m128 lo = _mm_set1_ps(1e30f), hi = _mm_set1_ps(-1e30f);
        int64_t count = 0;
        for (uint32_t m = occupied[a] & ~1u; m;) {
          const int k = 31 - __builtin_clz(m);
          m &= ~(1u << k);
          lo = _mm_min_ps(bins.Lo[a][k], lo);
          hi = _mm_max_ps(bins.Hi[a][k], hi);
          count += bins.Count[a][k];
          rightCost[k] = (float)count * _HalfArea(lo, hi);
        }
        lo = _mm_set1_ps(1e30f);
        hi = _mm_set1_ps(-1e30f);
        count = 0;
        for (uint32_t m = occupied[a] & ~(1u << (kBins - 1)); m; m &= m - 1) {
          const int k = __builtin_ctz(m);
          lo = _mm_min_ps(bins.Lo[a][k], lo);
          hi = _mm_max_ps(bins.Hi[a][k], hi);
          count += bins.Count[a][k];
          const uint32_t above = occupied[a] & (~0u << (k + 1));
          if (!above)
            continue;
          const float cost = (float)count * _HalfArea(lo, hi) + rightCost[__builtin_ctz(above)];
          if (cost < best) {
            best = cost;
            bestBin = k;
            s.Axis = a;
          }
        }
      }
      const int a = s.Axis;
      const auto left = [&](const _Info &p) {
        return _Bin(p.Centroid[a], centroids.Min[a], scale[a]) <= bestBin;
      };
      s.CentroidsKnown = true;
      if (chunks > 1) {
        s.Left = 0;
        for (int k = 0; k <= bestBin; k++)
          s.Left += bins.Count[a][k];
        _Partition(info, ids, n, s.Left, chunk, *forEach, left, &s.LeftCentroids,
                   &s.RightCentroids);
      } else {
        s.Left = 0;
        for (int k = 0; k <= bestBin; k++)
          s.Left += bins.Count[a][k];
        _SerialPartition(info, ids, n, s.Left, left, &s.LeftCentroids, &s.RightCentroids);
      }
      __m128 sides[2][2] = {{_mm_set1_ps(1e30f), _mm_set1_ps(-1e30f)},
                            {_mm_set1_ps(1e30f), _mm_set1_ps(-1e30f)}};
      // An empty bin's bounds leave a side's as they are.
      for (uint32_t m = occupied[a]; m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        __m128 *side = sides[k > bestBin];
        side[0] = _mm_min_ps(bins.Lo[a][k], side[0]);
        side[1] = _mm_max_ps(bins.Hi[a][k], side[1]);
      }
      _GrowBy(s.LeftBox, sides[0][0], sides[0][1]);
      _GrowBy(s.RightBox, sides[1][0], sides[1][1]);
      return s;
    }
    for (int64_t i = 0; i < n; i++)
      (i < s.Left ? s.LeftBox : s.RightBox).Grow(info[i].Min, info[i].Max);
    return s;
  }

  // A node as built: leaves hold the first pool index of their primitives
  // in place of the pointer until the pool exists.
  static Y3dBVHNode Node(const float *lo, const float *hi, uint32_t flags, uintptr_t first)
  {
    Y3dBVHNode node;
    memcpy(node.BBoxMin, lo, sizeof node.BBoxMin);
    memcpy(node.BBoxMax, hi, sizeof node.BBoxMax);
    node.Primitives = (void *)first;
    node.Flags = flags;
    return node;
  }

  void Build(std::vector<Y3dBVHNode> &out, int64_t begin, int64_t n, const float *lo,
             const float *hi, uint32_t overlap, int depth, const _Box *centroids = nullptr) const
  {
    const size_t index = out.size();
    if (IsLeaf(n, depth)) {
      out.push_back(Node(lo, hi, (uint32_t)(n * 8) + overlap * Y3DBVH_OVERLAP + Y3DBVH_LEAF,
                         (uintptr_t)begin));
      return;
    }
    out.push_back(Node(lo, hi, overlap * Y3DBVH_OVERLAP, 0));
    const _Split s = Split(begin, n, 0, centroids);
    const uint32_t childOverlap = s.LeftBox.Max[s.Axis] > s.RightBox.Min[s.Axis];
    out[index].Flags |= (uint32_t)s.Axis;
    Build(out, begin, s.Left, s.LeftBox.Min, s.LeftBox.Max, childOverlap, depth + 1,
          s.CentroidsKnown ? &s.LeftCentroids : nullptr);
    out[index].Flags |= (uint32_t)out.size() << 3;
    Build(out, begin + s.Left, n - s.Left, s.RightBox.Min, s.RightBox.Max, childOverlap,
          depth + 1, s.CentroidsKnown ? &s.RightCentroids : nullptr);
  }
};

// The top of the tree, split by the threads that take its nodes from the
// queue, the passes over a large node shared. Below the top lie subtrees,
// each built whole by one thread.
struct _TopNode {
  Y3dBVHNode Node;
  int Left = -1, Right = -1;
  int Subtree = -1;
  int64_t Count = 0;              // nodes laid from here down
  int64_t At = 0;                 // where this node is laid
};

struct _Subtree {
  int64_t Begin, N;
  float Lo[4], Hi[4];
  uint32_t Overlap;
  int Depth;
  std::vector<Y3dBVHNode> Nodes;
  bool HasCentroids;              // the bounds of the centroids are known
  _Box Centroids;
};

struct _Top {
  const _Builder &B;
  int64_t Threshold;
  int64_t Threads;
  std::vector<_TopNode> Nodes;
  std::deque<_Subtree> Subtrees;  // stays in place as it grows

  _Top(const _Builder &b, int64_t threshold, int64_t threads)
      : B(b), Threshold(threshold), Threads(threads)
  {
  }

  struct _Pending {
    int Index;
    _Subtree Part;              // the primitives and box of the node
    _Split Split;
  };

  // The top node p.Index as split by s, and its two children to be built.
  void AddChildren(const _Pending &p, const _Split &s, _Pending *children)
  {
    const uint32_t childOverlap = s.LeftBox.Max[s.Axis] > s.RightBox.Min[s.Axis];
    Nodes[(size_t)p.Index].Node = _Builder::Node(
        p.Part.Lo, p.Part.Hi, p.Part.Overlap * Y3DBVH_OVERLAP + (uint32_t)s.Axis, 0);
    for (int side = 0; side < 2; side++) {
      const _Box &box = side ? s.RightBox : s.LeftBox;
      _Pending &child = children[side];
      child.Index = (int)Nodes.size();
      child.Part = {side ? p.Part.Begin + s.Left : p.Part.Begin,
                    side ? p.Part.N - s.Left : s.Left,
                    {},
                    {},
                    childOverlap,
                    p.Part.Depth + 1,
                    {},
                    s.CentroidsKnown,
                    side ? s.RightCentroids : s.LeftCentroids};
      memcpy(child.Part.Lo, box.Min, sizeof child.Part.Lo);
      memcpy(child.Part.Hi, box.Max, sizeof child.Part.Hi);
      (side ? Nodes[(size_t)p.Index].Right : Nodes[(size_t)p.Index].Left) = child.Index;
      Nodes.emplace_back();
    }
  }

  static const _Box *Known(const _Pending &p)
  {
    return p.Part.HasCentroids ? &p.Part.Centroids : nullptr;
  }

  // A pass of a node split on several threads: the thread that splits the
  // node and every thread without other work claim its items.
  struct _Pass {
    const std::function<void(int64_t)> *Work;
    int64_t Count;
    std::atomic<int64_t> Next{0};   // the first item not yet claimed
    int Helpers = 0;                // threads at work on it besides its own

    bool Open() const { return Next.load(std::memory_order_relaxed) < Count; }
    void Help()
    {
      for (int64_t k; (k = Next.fetch_add(1, std::memory_order_relaxed)) < Count;)
        (*Work)(k);
    }
  };

  std::mutex Mutex;
  std::condition_variable Changed;
  std::vector<_Pass *> Passes;      // those under way, under Mutex

  // Runs a pass of a node's split: its items on this thread and on those
  // that are free to help; returns when every item is done.
  void RunPass(int64_t count, const std::function<void(int64_t)> &work)
  {
    _Pass pass{&work, count};
    {
      const std::lock_guard<std::mutex> lock(Mutex);
      Passes.push_back(&pass);
    }
    Changed.notify_all();
    pass.Help();
    std::unique_lock<std::mutex> lock(Mutex);
    Passes.erase(std::find(Passes.begin(), Passes.end(), &pass));
    // Every item is claimed: those that help finish theirs and leave.
    Changed.wait(lock, [&] { return pass.Helpers == 0; });
  }

  // The first pass under way with items left to claim, or none.
  _Pass *OpenPass() const
  {
    for (_Pass *pass : Passes)
      if (pass->Open())
        return pass;
    return nullptr;
  }

  // Builds the whole tree over n primitives of the given bounds and bounds
  // of centroids. Every thread takes from a queue of nodes, largest first,
  // until it is empty and no thread is still at work: a node of Threshold
  // primitives or fewer is built whole as a subtree, a larger one split and
  // its children queued. A node of kParallelFrom or more taken while there
  // are fewer nodes queued and at work than threads is split in chunks,
  // and each pass over them is shared with the threads that find nothing in
  // the queue, so that the top is split on every thread and no thread waits
  // for a level to end. False when memory ran out.
  bool Split(int64_t n, const float *lo, const float *hi, const _Box &centroids)
  {
    std::vector<_Pending> queue(1);
    queue[0].Index = 0;
    queue[0].Part = {0, n, {}, {}, 0, 0, {}, true, centroids};
    memcpy(queue[0].Part.Lo, lo, sizeof queue[0].Part.Lo);
    memcpy(queue[0].Part.Hi, hi, sizeof queue[0].Part.Hi);
    Nodes.emplace_back();
    const auto small = [&](const _Pending &p) {
      return p.Part.N <= Threshold || B.IsLeaf(p.Part.N, p.Part.Depth);
    };
    const auto smaller = [](const _Pending &a, const _Pending &b) { return a.Part.N < b.Part.N; };
    const _ForEach forEach = [this](int64_t count, const std::function<void(int64_t)> &work) {
      RunPass(count, work);
    };
    int64_t working = 0;
    bool failed = false;
    _YThreads_ForEach(Threads, [&](int64_t) {
      std::unique_lock<std::mutex> lock(Mutex);
      for (;;) {
        _Pass *pass = nullptr;
        Changed.wait(lock, [&] {
          pass = OpenPass();
          return pass || !queue.empty() || working == 0;
        });
        if (pass) {
          pass->Helpers++;
          lock.unlock();
          pass->Help();
          lock.lock();
          if (--pass->Helpers == 0)
            Changed.notify_all();
          continue;
        }
        if (queue.empty())
          break;
        std::pop_heap(queue.begin(), queue.end(), smaller);
        _Pending p = std::move(queue.back());
        queue.pop_back();
        working++;
        try {
          if (small(p)) {
            _Subtree *t = &Subtrees.emplace_back(std::move(p.Part));
            Nodes[(size_t)p.Index].Subtree = (int)Subtrees.size() - 1;
            lock.unlock();
            t->Nodes.reserve((size_t)(2 * t->N / std::max<int64_t>(B.MaxLeaf, 1) + 1));
            B.Build(t->Nodes, t->Begin, t->N, t->Lo, t->Hi, t->Overlap, t->Depth,
                    t->HasCentroids ? &t->Centroids : nullptr);
            lock.lock();
          } else {
            // Shared only while some thread would find nothing else to do:
            // the passes in chunks cost one thread more than a split of its
            // own.
            const bool shared = Threads > 1 && p.Part.N >= kParallelFrom &&
                                (int64_t)queue.size() + working < Threads;
            lock.unlock();
            // Some four chunks per thread, none below kMinChunk.
            const int64_t chunk =
                std::max(kMinChunk, (p.Part.N + 4 * Threads - 1) / (4 * Threads));
            const _Split s =
                B.Split(p.Part.Begin, p.Part.N, shared ? chunk : 0, Known(p), &forEach);
            lock.lock();
            _Pending children[2];
            AddChildren(p, s, children);
            for (_Pending &child : children) {
              queue.push_back(std::move(child));
              std::push_heap(queue.begin(), queue.end(), smaller);
            }
          }
        } catch (...) {
          if (!lock.owns_lock())
            lock.lock();
          failed = true;
        }
        working--;
        Changed.notify_all();
      }
    });
    return !failed;
  }

  // The number of nodes below each top node, then where each is laid in
  // depth-first order; returns the count under index.
  int64_t Place(int index, int64_t at)
  {
    _TopNode &t = Nodes[(size_t)index];
    t.At = at;
    if (t.Subtree >= 0)
      t.Count = (int64_t)Subtrees[(size_t)t.Subtree].Nodes.size();
    else
      t.Count = 1 + Place(t.Left, at + 1) + Place(t.Right, at + 1 + Nodes[(size_t)t.Left].Count);
    return t.Count;
  }

  // Lays every node down at its place, the subtrees on the thread set: a
  // subtree first fills its range of the pool with the primitives of its
  // range of ids, then its leaves point into it.
  void Emit(Y3dBVHNode *nodes, Y3dRTriangle **pool, Y3dRTriangle *const *primitives) const
  {
    _YThreads_ForEach((int64_t)Nodes.size(), [&](int64_t index) {
      const _TopNode &t = Nodes[(size_t)index];
      if (t.Subtree < 0) {
        nodes[t.At] = t.Node;
        nodes[t.At].Flags |= (uint32_t)Nodes[(size_t)t.Right].At << 3;
        return;
      }
      const _Subtree &sub = Subtrees[(size_t)t.Subtree];
      for (int64_t i = sub.Begin; i < sub.Begin + sub.N; i++)
        pool[i] = primitives[B.Ids[i]];
      const uint32_t base = (uint32_t)t.At;
      Y3dBVHNode *into = nodes + t.At;
      for (Y3dBVHNode node : sub.Nodes) {
        if ((node.Flags & 3) != Y3DBVH_LEAF) {
          node.Flags = (node.Flags & 7) | (((node.Flags >> 3) + base) << 3);
        } else {
          Y3dRTriangle **first = pool + (uintptr_t)node.Primitives;
          const uint32_t k = node.Flags >> 3;
          node.Primitives = k == 0 ? nullptr : k == 1 ? (void *)*first : (void *)first;
        }
        *into++ = node;
      }
    });
  }
};

// The node capacity the growth steps reach for count nodes: doubling from
// 512 up to 524288, then in steps of 524288.
int64_t _Capacity(int64_t count)
{
  int64_t capacity = kFirstCapacity;
  while (capacity < count)
    capacity = capacity <= kGrowthStep ? capacity * 2 : capacity + kGrowthStep;
  return capacity;
}

} // namespace

bool BuildBVHNodes(BVHObject *object, Y3dRTriangle **primitives, int64_t n,
                   std::vector<uint32_t> *order, float *boundsMin, float *boundsMax)
{
  Y3dBVH *bvh = &object->Public;
  // The records are filled on the thread set: no pass of one thread sets
  // them first.
  std::unique_ptr<_Info[], _Free> info(AllocateRecords<_Info>(n));
  std::unique_ptr<uint8_t[]> finite(new (std::nothrow) uint8_t[(size_t)n]);
  // The bounds of the finite boxes and of their centroids, per range the
  // threads took (merged in order, they are those of one pass in order), and
  // the number of finite ones before the range, then in it.
  struct Bounds {
    _Box Boxes, Centroids;
    int64_t First = 0, Finite = 0;
  };
  std::vector<Bounds> parts;
  std::vector<uint32_t> &ids = *order;
  try {
    parts.resize((size_t)((n + kChunk - 1) / kChunk));
    ids.reserve((size_t)n);
  } catch (...) {
    return false;
  }
  if (!info || !finite)
    return false;
  _YThreads_ForEachChunk(n, kChunk, [&](int64_t from, int64_t to) {
    Bounds &part = parts[(size_t)(from / kChunk)];
    for (int64_t i = from; i < to; i++) {
      const Y3dRTriangle *tri = primitives[i];
      _Info &p = info[(size_t)i];
      finite[(size_t)i] = TriangleFinite(tri);
      TriangleBounds(tri, p.Min, p.Max);
      for (int a = 0; a < 3; a++)
        p.Centroid[a] = (float)(((double)p.Max[a] - p.Min[a]) * 0.5 + p.Min[a]);
      p.Min[3] = p.Max[3] = p.Centroid[3] = 0;
      if (finite[(size_t)i]) {
        part.Boxes.Grow(p.Min, p.Max);
        part.Centroids.Grow(p.Centroid, p.Centroid);
        part.Finite++;
      }
    }
  });
  _Box bounds, centroids;
  int64_t count = 0;
  for (Bounds &part : parts) {
    bounds.Grow(part.Boxes);
    centroids.Grow(part.Centroids);
    part.First = count;
    count += part.Finite;
  }
  if (count == 0)
    return false;
  // The finite ones in order, each range from where those before it end.
  ids.resize((size_t)count);
  _YThreads_ForEachChunk(n, kChunk, [&](int64_t from, int64_t to) {
    uint32_t *into = ids.data() + parts[(size_t)(from / kChunk)].First;
    for (int64_t i = from; i < to; i++)
      if (finite[(size_t)i])
        *into++ = (uint32_t)i;
  });
  memcpy(boundsMin, bounds.Min, sizeof bounds.Min);
  memcpy(boundsMax, bounds.Max, sizeof bounds.Max);
  const float e = DiagonalMargin(bounds.Min, bounds.Max);
  for (int a = 0; a < 3; a++) {
    bounds.Min[a] -= e;
    bounds.Max[a] += e;
  }
  memcpy(bvh->BBoxMin, bounds.Min, sizeof bounds.Min);
  memcpy(bvh->BBoxMax, bounds.Max, sizeof bounds.Max);

  // Only the finite primitives are built over, in order.
  if (count < n) {
    std::unique_ptr<_Info[], _Free> items(AllocateRecords<_Info>(count));
    if (!items)
      return false;
    _YThreads_ForEachChunk(count, kChunk, [&](int64_t from, int64_t to) {
      for (int64_t i = from; i < to; i++)
        items[(size_t)i] = info[ids[(size_t)i]];
    });
    info = std::move(items);
  }
  finite.reset();
  const _Builder builder{info.get(), ids.data(), bvh->MaxLeafPrimitives, bvh->MaxDepth};
  const int64_t threads = YThreads_OptimalThreadCount();
  _Top top(builder, threads > 1 ? std::max<int64_t>(count / (32 * threads), 1024) : count,
           threads);
  try {
    if (!top.Split(count, bounds.Min, bounds.Max, centroids))
      return false;
  } catch (...) {
    return false;
  }

  const int64_t nodes = top.Place(0, 0);
  const int64_t capacity = _Capacity(nodes);
  object->LeafPool = (Y3dRTriangle **)malloc((size_t)count * sizeof(Y3dRTriangle *));
  bvh->Nodes = (Y3dBVHNode *)malloc((size_t)capacity * sizeof(Y3dBVHNode));
  if (!bvh->Nodes || !object->LeafPool)
    return false;
  bvh->NumOfAllocatedNodes = capacity;
  top.Emit(bvh->Nodes, object->LeafPool, primitives);
  bvh->NumOfNodes = nodes;
  return true;
}

} // namespace accel
