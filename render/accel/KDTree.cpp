// The KD-tree: space split by axis-aligned planes chosen by surface-area
// cost with an empty-space bonus (an exact sweep over sorted edges for small
// nodes, 1024 bins for large ones); searched with Havran's recursive
// traversal, entry and exit points kept on a stack, and per-thread
// mailboxes, over a compact copy of the nodes and of the leaf triangles; and
// its text dump.
#include "accel/Accelerators.h"
#include "ycore/ThreadJobs.h"
#include "accel/RayTests.h"
#include "accel/TriangleBlocks.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/Time.h"

using namespace accel;

namespace {

enum { kInitialNodes = 1024, kExactLimit = 128, kBins = 1025, kStackSize = 160 };
// At most this many keys of an axis are sorted by insertion.
enum { kInsertionKeys = 16 };

enum EdgeType : int32_t { kStart = 0, kPlanar = 1, kEnd = 2 };

struct _BoundEdge {
  float Position;
  int32_t Primitive;
  int32_t Type;
};

// A bin's counts; whether any edge fell in it its axis's Touched mark says.
// Starts counts every start and flat edge that fell in it, Ends every end
// and flat edge: totals that only add up, whatever the edges' order. Of
// those, the starts and the flat edges at its largest position so far are
// StartsAt and PlanarAt; the starts below that position are Starts less
// both, and the ends Ends less PlanarAt (a flat edge is one of each). An
// edge then moves only what it changes at the largest, beside its total.
// A bin no edge fell in has no largest position (-infinity), which every
// finite position is beyond.
struct _Bin {
  int32_t Starts = 0;
  int32_t Ends = 0;
  int32_t StartsAt = 0;
  int32_t PlanarAt = 0;
  float Largest = -std::numeric_limits<float>::infinity();
};

// A node of the searches' copy, in the exported nodes' order: the split
// position, or the leaf's first triangle block. A leaf's flags are as
// exported (3, the count above). An inner node's hold the axis in the low
// two bits, then either the copy's index of the child above (kAboveLeaf
// clear) or, where that child is a leaf of few triangles whose blocks lie
// early enough, the leaf itself: its count and first block (the leaf then
// has no node in the copy). The first block takes the bits from the tree's
// AboveFirstShift up, as many as its block indices need (at most 24); the
// count the bits between, so that a tree of fewer blocks keeps larger
// leaves in their parents. A walk going above then reads the leaf's
// blocks straight away, and can ask for them when it puts the leaf on its
// stack, instead of waiting first for the leaf's node from a far part of
// the array.
struct _SearchNode {
  union {
    float Split;
    uint32_t FirstBlock;
  };
  uint32_t Flags;
};

enum : uint32_t {
  kAboveLeaf = 4,
  kAboveShift = 3,
  kAboveCountShift = 3,
  kMinAboveCountBits = 5,
};
// Where an inner node's child above is kept as an index, it has 29 bits.
constexpr int64_t kMaxSearchNodes = (int64_t)1 << (32 - kAboveShift);

// Four of a leaf's triangles as the searches test them, one per lane (each
// leaf starts a block; lanes left over hold no triangle): the corners and
// the mailbox keys, in two and a half cache lines, one block after the
// other. The edges are the corners' differences, as the render triangles
// compute them, and are computed again by the test; the triangles, read
// only for a nearer hit, and the source polygons, read only when one is
// excluded, lie beside the blocks: a leaf's blocks take a sixth fewer lines
// than with the triangles in them.
struct alignas(16) _KDBlock {
  float A[3][4], B[3][4], C[3][4];
  uint32_t Key[4];
};
static_assert(sizeof(_KDBlock) == 160);

// The edges of a block's lanes, kept only for a tree with a triangle whose
// stored edges are not its corners' differences.
struct alignas(32) _KDEdges {
  float E1[3][4], E2[3][4];
};

// What the lanes of a triangle's references take from it, gathered once
// per triangle while the search copy is made: its corners, mailbox key,
// triangle and polygon, in one cache line.
struct alignas(64) _LaneSource {
  float Corners[3][3];
  uint32_t Key;
  Y3dRTriangle *Triangle;
  const void *Polygon;
};
static_assert(sizeof(_LaneSource) == 64);

// The KD-tree object: the exported record, then the searches' copy of the
// nodes (half their size) and every leaf's triangles in blocks of four, in
// node order, with the blocks' triangles, polygons and, where needed, edges.
struct _KDObject {
  Y3dKDTree Public;
  _SearchNode *Search;
  _KDBlock *Blocks;
  Y3dRTriangle *(*Triangles)[4];
  const void *(*Polygons)[4];
  _KDEdges *Edges;
  int64_t NumOfBlocks;
  uint32_t AboveFirstShift;
};

// Memory for the searches' large arrays, which rays read at random: in
// whole huge pages where there is more than one, and the system asked to
// back them so, which spares most of the address translations' misses.
constexpr size_t kHugePage = 2 << 20;

void *_HugeAlloc(size_t bytes)
{
  if (bytes < 2 * kHugePage)
    return aligned_alloc(64, (bytes + 63) & ~(size_t)63);
  bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void *p = aligned_alloc(kHugePage, bytes);
  if (p)
    _Y_AdviseHugePages(p, bytes);
  return p;
}

void _Init(YObject *object)
{
  _KDObject *kd = (_KDObject *)object;
  kd->Public.VisualModel = nullptr;
  kd->Search = nullptr;
  kd->Blocks = nullptr;
  kd->Triangles = nullptr;
  kd->Polygons = nullptr;
  kd->Edges = nullptr;
  kd->NumOfBlocks = 0;
  kd->AboveFirstShift = kAboveCountShift + kMinAboveCountBits;
}

int _Free(YObject *object)
{
  Y3dKDTree *tree = (Y3dKDTree *)object;
  _KDObject *kd = (_KDObject *)object;
  free(kd->Search);
  free(kd->Blocks);
  free(kd->Triangles);
  free(kd->Polygons);
  free(kd->Edges);
  kd->Search = nullptr;
  kd->Blocks = nullptr;
  kd->Triangles = nullptr;
  kd->Polygons = nullptr;
  kd->Edges = nullptr;
  kd->NumOfBlocks = 0;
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
  float Weight = std::numeric_limits<float>::infinity();  // the cost's weight
};

// The bins of one axis of a binned node: each primitive's edges counted in
// the bin its position falls in. The bins an edge falls in are marked, so
// that only those are swept and cleared again: a node costs its primitives,
// not the bins. A mark is a byte of its own, so that marking a bin neither
// reads nor waits for the marks of its neighbours. A mark is a type of its
// own rather than a character, whose stores the compiler must take to
// change anything: the counting loop then keeps the bins' address and the
// node's values in registers across a mark.
enum _Mark : uint8_t {};

struct _AxisBins {
  enum { kWords = (kBins + 63) / 64 };
  std::vector<_Bin> Bins = std::vector<_Bin>(kBins);
  _Mark Touched[kWords * 64] = {};  // 1 where marked; past kBins always 0
  float Lo = 0, Scale = 0;

  void Start(const float *lo, const float *hi, int a)
  {
    Lo = lo[a];
    Scale = 1024.0f / (hi[a] - lo[a]);
  }

  // The truncated position in bin widths, clamped to 0 .. 1024: bin 1023
  // takes [1023, 1024), bin 1024 the node's maximum and anything beyond.
  [[gnu::always_inline]] int BinOf(float x) const
  {
    const float f = (x - Lo) * Scale;
    return !(f >= 0) ? 0 : f >= 1024 ? 1024 : (int)f;
  }

  // The bin, marked; fresh is 1 when no edge had fallen in it before.
  // Where every position is finite (finite), the bin's largest tells that:
  // any position is beyond a fresh bin's, and fresh is 0.
  template <bool finite> [[gnu::always_inline]] _Bin &Touch(int bin, int32_t *fresh)
  {
    *fresh = finite ? 0 : Touched[bin] ^ 1;
    Touched[bin] = (_Mark)1;
    return Bins[(size_t)bin];
  }

  // The marks of bins 64 word .. 64 word + 63 as bits.
  uint64_t TouchedWord(int word) const
  {
    const _Mark *marks = Touched + 64 * word;
    uint64_t bits = 0;
    for (int i = 0; i < 4; i++) {
      const __m128i m = _mm_loadu_si128((const __m128i *)(marks + 16 * i));
      const int lanes = _mm_movemask_epi8(_mm_cmpgt_epi8(m, _mm_setzero_si128()));
      bits |= (uint64_t)(uint32_t)lanes << (16 * i);
    }
    return bits;
  }

  // The largest position of a bin: x where take is all ones, else its own.
  // Stored as a float (bit_cast rather than memcpy, whose store may alias
  // anything): the counting loop then keeps the bins' address in a register.
  [[gnu::always_inline]] static void Raise(_Bin &bin, float x, int32_t take)
  {
    const uint32_t bits = std::bit_cast<uint32_t>(x), old = std::bit_cast<uint32_t>(bin.Largest);
    bin.Largest = std::bit_cast<float>((bits & (uint32_t)take) | (old & ~(uint32_t)take));
  }

  // Counts a primitive spanning m .. M on the axis. Whether an edge is
  // beyond, at or below its bin's largest so far cannot be foretold, so
  // the counts are moved by masks rather than by branches: an edge beyond
  // it (or the bin's first) becomes the largest, the edges at the old
  // largest then below it (none left at it but a start that is the new
  // largest); a flat edge at or beyond it only joins those at it.
  [[gnu::always_inline]] void Add(float m, float M) { AddIn<false>(m, M, BinOf(m), BinOf(M)); }

  // finite (a lane per axis, all ones while every bound so far is finite),
  // its lanes cleared where the box has a bound that is not.
  [[gnu::always_inline]] static __m128 Finite(__m128 finite, const Y3dKDPrimitiveBox &box)
  {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
    const __m128 m = _mm_loadu_ps(box.Min), M = _mm_loadu_ps(box.Max);
    finite = _mm_and_ps(finite, _mm_cmple_ps(_mm_and_ps(m, magnitude), largest));
    return _mm_and_ps(finite, _mm_cmple_ps(_mm_and_ps(M, magnitude), largest));
  }
  static __m128 AllFinite() { return _mm_castsi128_ps(_mm_set1_epi32(-1)); }
  static bool FiniteAxes(__m128 finite) { return (_mm_movemask_ps(finite) & 7) == 7; }

  // Adds the n boxes in order.
  void Count(const Y3dKDPrimitiveBox *boxes, int64_t n, int a)
  {
    __m128 lanes = AllFinite();
    for (int64_t i = 0; i < n; i++)
      lanes = Finite(lanes, boxes[i]);
    if (FiniteAxes(lanes)) {
      for (int64_t i = 0; i < n; i++)
        AddIn<true>(boxes[i].Min[a], boxes[i].Max[a], BinOf(boxes[i].Min[a]), BinOf(boxes[i].Max[a]));
    } else {
      for (int64_t i = 0; i < n; i++)
        Add(boxes[i].Min[a], boxes[i].Max[a]);
    }
  }

  // Add with the bins of m and M given (as BinOf gives them); finite where
  // m and M are (Touch).
  template <bool finite>
  [[gnu::always_inline]] void AddIn(float m, float M, int binOfMin, int binOfMax)
  {
    int32_t fresh;
    _Bin &first = Touch<finite>(binOfMin, &fresh);
    first.Starts += 1;
    if (m == M) {
      const int32_t at = fresh | (m >= first.Largest);
      Raise(first, m, -at);
      first.PlanarAt += at;
      first.Ends += 1;
      return;
    }
    const int32_t beyond = fresh | (m > first.Largest);
    const int32_t same = (1 - beyond) & (m == first.Largest);
    const int32_t keep = beyond - 1;
    first.StartsAt = (first.StartsAt & keep) + beyond + same;
    first.PlanarAt &= keep;
    Raise(first, m, -beyond);
    _Bin &last = Touch<finite>(binOfMax, &fresh);
    const int32_t past = fresh | (M > last.Largest);
    last.Ends += 1;
    last.StartsAt &= past - 1;
    last.PlanarAt &= past - 1;
    Raise(last, M, -past);
  }
};

// A bin's largest position as the edges of a run of the list leave it: the
// first edge's, then that of any beyond it or of a flat edge at it; flat is
// whether a flat edge is at the largest.
struct _Largest {
  float At;
  uint8_t Seen, Flat;
};

// The counts of a wide node's axes, its boxes in chunks on the thread set.
// A bin's counts depend on the order in which its edges come (its largest
// position so far, and what is at or below it), so the chunks are counted
// twice: first each chunk's largest position of every bin, which gives the
// largest each chunk starts from; then each chunk counted from there, its
// edges compared as they are in one pass in list order. Counted from there,
// a chunk's starts and flat edges at the largest either follow those of the
// chunks before (no edge of its own went beyond the largest) or replace
// them; the starts at of a chunk begin at kUntaken to tell which. The
// totals of starts and flat edges and of ends and flat edges only add up,
// so the joined bin is what one pass gives.
struct _ChunkedBins {
  enum : int32_t { kUntaken = 1 << 28 };

  // One chunk's largest positions of one axis.
  static void Largest(const Y3dKDPrimitiveBox *boxes, int64_t n, const _AxisBins &axis, int a,
                      _Largest *bins)
  {
    const auto add = [&](float x, uint8_t flat) {
      _Largest &bin = bins[axis.BinOf(x)];
      if (!bin.Seen || x > bin.At) {
        bin = {x, 1, flat};
      } else if (flat && x == bin.At) {
        bin.At = x;
        bin.Flat = 1;
      }
    };
    for (int64_t i = 0; i < n; i++) {
      const float m = boxes[i].Min[a], M = boxes[i].Max[a];
      add(m, m == M);
      if (m != M)
        add(M, 0);
    }
  }

  // The largest a bin has after a chunk of largest later, from before: the
  // later chunk's own where it went beyond, or put a flat edge at it.
  static _Largest Then(const _Largest &before, const _Largest &later)
  {
    if (!later.Seen)
      return before;
    if (!before.Seen || later.At > before.At || (later.Flat && later.At == before.At))
      return later;
    return before;
  }

  // A chunk's bin counted from the largest before it joined to the bins
  // before it.
  static void Join(_Bin *total, _Mark *touched, int bin, const _Bin &chunk)
  {
    if (chunk.Starts + chunk.Ends == 0)
      return;
    const bool follows = chunk.StartsAt >= kUntaken;
    const int32_t at = follows ? total->StartsAt + chunk.StartsAt - kUntaken : chunk.StartsAt;
    const int32_t planar = follows ? total->PlanarAt + chunk.PlanarAt : chunk.PlanarAt;
    *total = {total->Starts + chunk.Starts, total->Ends + chunk.Ends, at, planar, chunk.Largest};
    touched[bin] = (_Mark)1;
  }

  // Counts the axes a for which out[a] is given (started on the node) over
  // the n boxes in chunks of chunk, on the thread set.
  static void Count(const Y3dKDPrimitiveBox *boxes, int64_t n, int64_t chunk, _AxisBins *const *out)
  {
    const int64_t chunks = (n + chunk - 1) / chunk;
    std::vector<int> axes;
    for (int a = 0; a < 3; a++)
      if (out[a])
        axes.push_back(a);
    const int64_t tasks = (int64_t)axes.size() * chunks;
    const auto range = [&](int64_t c, int64_t *from) {
      *from = c * chunk;
      return std::min(chunk, n - *from);
    };
    std::vector<_Largest> largest((size_t)(tasks * kBins), _Largest{0, 0, 0});
    _YThreads_ForEach(tasks, [&](int64_t t) {
      const int a = axes[(size_t)(t / chunks)];
      int64_t from;
      const int64_t count = range(t % chunks, &from);
      Largest(boxes + from, count, *out[a], a, &largest[(size_t)(t * kBins)]);
    });
    // Each chunk's bins start from the largest the chunks before it left.
    for (size_t i = 0; i < axes.size(); i++)
      for (int bin = 0; bin < kBins; bin++) {
        _Largest before = {0, 0, 0};
        for (int64_t c = 0; c < chunks; c++) {
          _Largest &at = largest[(size_t)(((int64_t)i * chunks + c) * kBins + bin)];
          const _Largest own = at;
          at = before;
          before = Then(before, own);
        }
      }
    std::vector<_AxisBins> counted((size_t)tasks);
    _YThreads_ForEach(tasks, [&](int64_t t) {
      const int a = axes[(size_t)(t / chunks)];
      int64_t from;
      const int64_t count = range(t % chunks, &from);
      _AxisBins &bins = counted[(size_t)t];
      bins.Lo = out[a]->Lo;
      bins.Scale = out[a]->Scale;
      const _Largest *start = &largest[(size_t)(t * kBins)];
      for (int bin = 0; bin < kBins; bin++) {
        bins.Bins[(size_t)bin] = {0, 0, kUntaken, 0, start[bin].At};
        if (start[bin].Seen)
          bins.Touched[bin] = (_Mark)1;
      }
      for (int64_t i = from; i < from + count; i++)
        bins.Add(boxes[i].Min[a], boxes[i].Max[a]);
    });
    _YThreads_ForEach((int64_t)axes.size(), [&](int64_t i) {
      _AxisBins &total = *out[axes[(size_t)i]];
      for (int64_t c = 0; c < chunks; c++) {
        const _AxisBins &bins = counted[(size_t)(i * chunks + c)];
        for (int bin = 0; bin < kBins; bin++)
          Join(&total.Bins[(size_t)bin], total.Touched, bin, bins.Bins[(size_t)bin]);
      }
    });
  }
};

// The build of one subtree into a node list of its own (above-child indices
// local to it); the subtrees of a build run on the thread set.
struct _Builder {
  const Y3dKDTree *Tree = nullptr;
  std::vector<Y3dKDTreeNode> *Nodes = nullptr;
  std::vector<int32_t> *LeafPrimitives = nullptr;  // every leaf's primitives, in node order
  _AxisBins Axes[3];
  int32_t LeavesAtMaxDepth = 0, LeavesFromBadRefines = 0;
  bool Failed = false;

  void Leaf(const int32_t *list, int64_t n)
  {
    Y3dKDTreeNode node;
    node.Flags = (uint32_t)n * 4 + 3;
    node.Primitives = nullptr;
    if (n == 1) {
      node.Primitives = Tree->Primitives[list[0]];
    } else if (n > 1) {
      Y3dRTriangle **array = (Y3dRTriangle **)malloc((size_t)n * sizeof *array);
      if (!array) {
        node.Flags = 3;
        Failed = true;
      } else {
        for (int64_t i = 0; i < n; i++)
          array[i] = Tree->Primitives[list[i]];
        node.Primitives = array;
      }
    }
    Nodes->push_back(node);
    LeafPrimitives->insert(LeafPrimitives->end(), list, list + (node.Flags >> 2));
  }

  // The planes of one axis a sweep looks at, in sweep order: position and
  // the primitives below and above; then each one's weight.
  enum { kMostCandidates = (std::max<int>(2 * kExactLimit, kBins) + 7) & ~7 };
  alignas(32) float CandidateAt[kMostCandidates], Below[kMostCandidates],
      Above[kMostCandidates], Weights[kMostCandidates];

  void AddCandidate(int k, float p, int64_t nb, int64_t na)
  {
    CandidateAt[k] = p;
    Below[k] = (float)nb;
    Above[k] = (float)na;
  }

  // Surface-area cost of a plane at p on axis a with nb primitives below and
  // na above, the empty side earning the node's (scaled) bonus: its weight,
  //   w = na ((e1 + e2) da + e1 e2) + nb ((e1 + e2) db + e1 e2),
  // less the bonus (da / L + 0.1) * bonus * w when na = 0, (db / L + 0.1) *
  // bonus * w when only nb = 0; the cost is the weight over the node's area
  // plus the traversal cost. Four candidates at a time, each with the same
  // operations in the same order as one at a time; a plane not strictly
  // inside the node gets no weight (NaN). Only planes with an empty side
  // earn the bonus, and only the first and last few of a sweep have one:
  // four that all have primitives on both sides skip its division.
  void Weigh(const float *lo, const float *hi, int a, float emptyBonus, int count)
  {
    for (int k = count; k < ((count + 3) & ~3); k++)
      AddCandidate(k, lo[a], 0, 0);
    const int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
    const float e1 = hi[a1] - lo[a1], e2 = hi[a2] - lo[a2];
    const __m128 sum = _mm_set1_ps(e1 + e2), product = _mm_set1_ps(e1 * e2);
    const __m128 L = _mm_set1_ps(hi[a] - lo[a]), min = _mm_set1_ps(lo[a]), max = _mm_set1_ps(hi[a]);
    const __m128 tenth = _mm_set1_ps(0.1f), bonus = _mm_set1_ps(emptyBonus);
    const __m128 zero = _mm_setzero_ps(), none = _mm_set1_ps(std::numeric_limits<float>::quiet_NaN());
    for (int k = 0; k < count; k += 4) {
      const __m128 p = _mm_load_ps(CandidateAt + k);
      const __m128 nb = _mm_load_ps(Below + k), na = _mm_load_ps(Above + k);
      const __m128 db = _mm_sub_ps(p, min), da = _mm_sub_ps(max, p);
      const __m128 w = _mm_add_ps(_mm_mul_ps(na, _mm_add_ps(_mm_mul_ps(sum, da), product)),
                                  _mm_mul_ps(nb, _mm_add_ps(_mm_mul_ps(sum, db), product)));
      const __m128 aboveEmpty = _mm_cmpeq_ps(na, zero), belowEmpty = _mm_cmpeq_ps(nb, zero);
      const __m128 earns = _mm_or_ps(aboveEmpty, belowEmpty);
      __m128 weight = w;
      if (_mm_movemask_ps(earns)) {
        const __m128 d = _mm_or_ps(_mm_and_ps(aboveEmpty, da), _mm_andnot_ps(aboveEmpty, db));
        const __m128 share =
            _mm_mul_ps(_mm_mul_ps(_mm_add_ps(_mm_div_ps(d, L), tenth), bonus), w);
        weight = _mm_sub_ps(w, _mm_and_ps(earns, share));
      }
      const __m128 inside = _mm_and_ps(_mm_cmpgt_ps(p, min), _mm_cmplt_ps(p, max));
      _mm_store_ps(Weights + k, _mm_or_ps(_mm_and_ps(inside, weight), _mm_andnot_ps(inside, none)));
    }
  }

  // Takes the first of the axis's candidates with a strictly lower cost
  // than the best so far, edge by edge for the exact sweep. The cost never
  // falls as the weight grows (the division by the node's positive area and
  // the addition both round monotonically), so a weight above the best
  // one's cannot give a strictly lower cost and is passed over. Eight at a
  // time where the processor has AVX2 (PickEight).
  void Pick(const float *lo, const float *hi, int a, float emptyBonus, int count, bool exact,
            _Split *best)
  {
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
      PickEight(lo, hi, a, emptyBonus, count, exact, best);
      return;
    }
    Weigh(lo, hi, a, emptyBonus, count);
    const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    const __m128 area = _mm_set1_ps(dx * dy + dy * dz + dz * dx);
    const __m128 traversal = _mm_set1_ps(Tree->TraversalCost);
    const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
    // Four weights are held against the best one at a time; most planes
    // weigh more and are passed over. Those that do not are costed
    // together (the weight over the node's area, plus the traversal cost),
    // and the first of their lowest cost
    // taken if it is below the best's: what taking them one after the
    // other, each at a strictly lower cost, leaves.
    for (int k = 0; k < count; k += 4) {
      const __m128 weights = _mm_load_ps(Weights + k);
      const __m128 passes = _mm_cmple_ps(weights, _mm_set1_ps(best->Weight));
      int lanes = _mm_movemask_ps(passes);
      if (count - k < 4)
        lanes &= (1 << (count - k)) - 1;
      if (!lanes)
        continue;
      const __m128 kept = _mm_castsi128_ps(
          _mm_cmpgt_epi32(_mm_and_si128(_mm_set1_epi32(lanes), _mm_setr_epi32(1, 2, 4, 8)),
                          _mm_setzero_si128()));
      const __m128 costs = _mm_or_ps(
          _mm_and_ps(kept, _mm_add_ps(_mm_div_ps(weights, area), traversal)),
          _mm_andnot_ps(kept, infinity));
      __m128 lowest = _mm_min_ps(costs, _mm_shuffle_ps(costs, costs, _MM_SHUFFLE(2, 3, 0, 1)));
      lowest = _mm_min_ps(lowest, _mm_shuffle_ps(lowest, lowest, _MM_SHUFFLE(1, 0, 3, 2)));
      const float cost = _mm_cvtss_f32(lowest);
      if (!(cost < best->Cost))
        continue;
      const int j = k + __builtin_ctz((unsigned)_mm_movemask_ps(_mm_cmpeq_ps(costs, lowest)));
      *best = {cost, a, exact ? j : -1, CandidateAt[j], Weights[j]};
    }
  }

  // What Weigh and Pick need of a node and axis, eight lanes wide.
  struct _EightCosts {
    __m256 Sum, Product, L, Min, Max, Bonus, Area, Traversal;
  };

  [[gnu::target("avx2"), gnu::always_inline]] _EightCosts EightCosts(const float *lo,
                                                                     const float *hi, int a,
                                                                     float emptyBonus) const
  {
    const int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
    const float e1 = hi[a1] - lo[a1], e2 = hi[a2] - lo[a2];
    const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    return {_mm256_set1_ps(e1 + e2),
            _mm256_set1_ps(e1 * e2),
            _mm256_set1_ps(hi[a] - lo[a]),
            _mm256_set1_ps(lo[a]),
            _mm256_set1_ps(hi[a]),
            _mm256_set1_ps(emptyBonus),
            _mm256_set1_ps(dx * dy + dy * dz + dz * dx),
            _mm256_set1_ps(Tree->TraversalCost)};
  }

  // The first of the lowest cost of each lane's candidates so far (lane l
  // of a group holds candidate first + l): its cost and index; an infinite
  // cost where there is none. The position is read by the index at the end;
  // the weight is not kept, as only Pick's four-wide path reads it.
  struct _EightBest {
    __m256 Cost;
    __m256i Index;
  };

  [[gnu::target("avx2"), gnu::always_inline]] static _EightBest NoEightBest()
  {
    return {_mm256_set1_ps(std::numeric_limits<float>::infinity()), _mm256_set1_epi32(-1)};
  }

  // Eight planes (position p, primitives nb below and na above; lanes not
  // in valid hold none) weighed as Weigh weighs four, the same operations in
  // the same order on each lane, so the same weights and costs; each lane
  // keeps the first of its lowest cost. Which lane's is lower, and whether
  // the group has one, cannot be foretold: a lane's best is replaced by a
  // select, and no lane waits for the best of the others.
  [[gnu::target("avx2"), gnu::always_inline]] static void
  PickOfEight(const _EightCosts &c, __m256 p, __m256 nb, __m256 na, int valid, int first,
              _EightBest *lanes)
  {
    // A plane not strictly inside the node has no weight; none is taken.
    // The edges of primitives that reach past the node's bounds come first
    // and last in a sweep, in groups with no plane inside.
    const __m256 inside =
        _mm256_and_ps(_mm256_cmp_ps(p, c.Min, _CMP_GT_OQ), _mm256_cmp_ps(p, c.Max, _CMP_LT_OQ));
    if (!(_mm256_movemask_ps(inside) & valid))
      return;
    const __m256 zero = _mm256_setzero_ps();
    const __m256 db = _mm256_sub_ps(p, c.Min), da = _mm256_sub_ps(c.Max, p);
    const __m256 w =
        _mm256_add_ps(_mm256_mul_ps(na, _mm256_add_ps(_mm256_mul_ps(c.Sum, da), c.Product)),
                      _mm256_mul_ps(nb, _mm256_add_ps(_mm256_mul_ps(c.Sum, db), c.Product)));
    const __m256 aboveEmpty = _mm256_cmp_ps(na, zero, _CMP_EQ_OQ);
    const __m256 belowEmpty = _mm256_cmp_ps(nb, zero, _CMP_EQ_OQ);
    const __m256 earns = _mm256_or_ps(aboveEmpty, belowEmpty);
    __m256 weight = w;
    if (_mm256_movemask_ps(earns) & valid) {
      const __m256 d = _mm256_blendv_ps(db, da, aboveEmpty);
      const __m256 share = _mm256_mul_ps(
          _mm256_mul_ps(_mm256_add_ps(_mm256_div_ps(d, c.L), _mm256_set1_ps(0.1f)), c.Bonus), w);
      weight = _mm256_sub_ps(w, _mm256_and_ps(earns, share));
    }
    const __m256 costs = _mm256_add_ps(_mm256_div_ps(weight, c.Area), c.Traversal);
    __m256 take = _mm256_and_ps(inside, _mm256_cmp_ps(costs, lanes->Cost, _CMP_LT_OQ));
    if (valid != 255) {
      const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
      const __m256i held = _mm256_cmpgt_epi32(_mm256_and_si256(_mm256_set1_epi32(valid), bits),
                                              _mm256_setzero_si256());
      take = _mm256_and_ps(take, _mm256_castsi256_ps(held));
    }
    lanes->Cost = _mm256_blendv_ps(lanes->Cost, costs, take);
    const __m256i index =
        _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    lanes->Index = _mm256_blendv_epi8(lanes->Index, index, _mm256_castps_si256(take));
  }

  // Of an axis's lanes' bests, the first candidate of the lowest cost,
  // taken into best where that is strictly lower: what taking the
  // candidates one after the other, each at a strictly lower cost, leaves.
  // positions holds the candidates' positions.
  [[gnu::target("avx2"), gnu::always_inline]] static void TakeEightBest(const _EightBest &lanes,
                                                                        const float *positions, int a,
                                                                        bool exact, _Split *best)
  {
    const __m256 costs = lanes.Cost;
    __m256 lowest = _mm256_min_ps(costs, _mm256_permute_ps(costs, _MM_SHUFFLE(2, 3, 0, 1)));
    lowest = _mm256_min_ps(lowest, _mm256_permute_ps(lowest, _MM_SHUFFLE(1, 0, 3, 2)));
    lowest = _mm256_min_ps(lowest, _mm256_permute2f128_ps(lowest, lowest, 1));
    const float cost = _mm256_cvtss_f32(lowest);
    if (!(cost < best->Cost))
      return;
    const __m256i at = _mm256_castps_si256(_mm256_cmp_ps(lanes.Cost, lowest, _CMP_EQ_OQ));
    __m256i first = _mm256_blendv_epi8(_mm256_set1_epi32(std::numeric_limits<int32_t>::max()),
                                       lanes.Index, at);
    first = _mm256_min_epi32(first, _mm256_shuffle_epi32(first, _MM_SHUFFLE(2, 3, 0, 1)));
    first = _mm256_min_epi32(first, _mm256_shuffle_epi32(first, _MM_SHUFFLE(1, 0, 3, 2)));
    first = _mm256_min_epi32(first, _mm256_permute2x128_si256(first, first, 1));
    const int j = _mm256_cvtsi256_si32(first);
    *best = {cost, a, exact ? j : -1, positions[j]};
  }

  // Weigh and Pick eight candidates at a time, from the candidate arrays.
  [[gnu::target("avx2")]] void PickEight(const float *lo, const float *hi, int a,
                                         float emptyBonus, int count, bool exact, _Split *best)
  {
    const _EightCosts c = EightCosts(lo, hi, a, emptyBonus);
    _EightBest lanes = NoEightBest();
    for (int k = 0; k < count; k += 8) {
      const int valid = count - k >= 8 ? 255 : (1 << (count - k)) - 1;
      if (valid != 255)
        for (int i = count; i < k + 8; i++)
          AddCandidate(i, lo[a], 0, 0);
      PickOfEight(c, _mm256_load_ps(CandidateAt + k), _mm256_load_ps(Below + k),
                  _mm256_load_ps(Above + k), valid, k, &lanes);
    }
    TakeEightBest(lanes, CandidateAt, a, exact, best);
  }

  // The planes of a binned axis from its counted bins, the best of them
  // taken into best; false when the counts do not add up to the node's n,
  // which ends the sweep of the axes after it. The bins are left cleared.
  bool SweepBins(int64_t n, const float *lo, const float *hi, int a, _Split *best,
                 float emptyBonus)
  {
    _AxisBins &bins = Axes[a];
    int64_t nb = 0, na = n;
    int count = 0;
    for (int word = 0; word < _AxisBins::kWords; word++)
      for (uint64_t bits = bins.TouchedWord(word); bits; bits &= bits - 1) {
        _Bin &bin = bins.Bins[(size_t)(word * 64 + __builtin_ctzll(bits))];
        // The bin's plane has its starts below it and its ends not above.
        const int32_t at = bin.StartsAt + bin.PlanarAt;
        AddCandidate(count++, bin.Largest, nb + bin.Starts - at, na - bin.Ends + bin.PlanarAt);
        nb += bin.Starts;
        na -= bin.Ends;
        bin = _Bin{};
      }
    memset(bins.Touched, 0, sizeof bins.Touched);
    Pick(lo, hi, a, emptyBonus, count, false, best);
    return nb == n && na == 0;
  }

  // The binned sweep of one axis (the top levels sweep their axes on
  // threads of their own); whether its counts added up.
  bool BinnedAxis(const Y3dKDPrimitiveBox *boxes, int64_t n, const float *lo, const float *hi,
                  int a, _Split *best, float emptyBonus)
  {
    Axes[a].Start(lo, hi, a);
    Axes[a].Count(boxes, n, a);
    return SweepBins(n, lo, hi, a, best, emptyBonus);
  }

  // The best planes of a binned node's axes, each swept on its own, and
  // whether each axis's counts added up.
  struct _Axes {
    _Split Best[3];
    bool AddsUp[3] = {};
  };

  // Each box's bins on the three axes, its minimum's then its maximum's
  // (the fourth of each unused), as BinOf gives them: made in one pass for
  // all axes, four at a time, and read by each axis's pass.
  // Written before read: left uninitialised when it grows.
  std::unique_ptr<std::array<int16_t, 8>[]> BoxBins;
  int64_t BoxBinsRoom = 0;

  // Makes BoxBins; whether every box's bounds on the three axes are finite.
  bool BinBoxes(const Y3dKDPrimitiveBox *boxes, int64_t n)
  {
    if (BoxBinsRoom < n) {
      BoxBins.reset(new std::array<int16_t, 8>[(size_t)n]);
      BoxBinsRoom = n;
    }
    const __m128 lo = _mm_setr_ps(Axes[0].Lo, Axes[1].Lo, Axes[2].Lo, 0);
    const __m128 scale = _mm_setr_ps(Axes[0].Scale, Axes[1].Scale, Axes[2].Scale, 0);
    const __m128 zero = _mm_setzero_ps(), most = _mm_set1_ps(1024.0f);
    // max(f, 0) is 0 where f is not a number, as !(f >= 0) gives 0.
    const auto bins = [&](const float *x) {
      const __m128 f = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(x), lo), scale);
      return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(f, zero), most));
    };
    __m128 finite = _AxisBins::AllFinite();
    for (int64_t i = 0; i < n; i++) {
      finite = _AxisBins::Finite(finite, boxes[i]);
      _mm_storeu_si128((__m128i *)BoxBins[(size_t)i].data(),
                       _mm_packs_epi32(bins(boxes[i].Min), bins(boxes[i].Max)));
    }
    return _AxisBins::FiniteAxes(finite);
  }

  // The three axes binned one after the other, each in a pass of its own
  // over the node's boxes: one axis's bins stay in the first-level cache,
  // where three at once do not, and the boxes are read in order. The boxes'
  // bins are made first for all three.
  void BinnedAxes(const Y3dKDPrimitiveBox *boxes, int64_t n, const float *lo, const float *hi,
                  float emptyBonus, _Axes *axes)
  {
    for (int a = 0; a < 3; a++)
      Axes[a].Start(lo, hi, a);
    const bool finite = BinBoxes(boxes, n);
    for (int a = 0; a < 3; a++) {
      const std::array<int16_t, 8> *bins = BoxBins.get();
      _AxisBins &axis = Axes[a];
      if (finite) {
        for (int64_t i = 0; i < n; i++)
          axis.AddIn<true>(boxes[i].Min[a], boxes[i].Max[a], bins[i][a], bins[i][4 + a]);
      } else {
        for (int64_t i = 0; i < n; i++)
          axis.AddIn<false>(boxes[i].Min[a], boxes[i].Max[a], bins[i][a], bins[i][4 + a]);
      }
      axes->AddsUp[a] = SweepBins(n, lo, hi, a, &axes->Best[a], emptyBonus);
    }
  }

  // The best plane of a binned node: as the axes would give it swept one
  // after the other, each taking a plane only at a strictly lower cost, so
  // that of the axes' own bests the first of the lowest cost wins.
  void BinnedSweep(const Y3dKDPrimitiveBox *boxes, int64_t n, const float *lo, const float *hi,
                   _Split *best, float emptyBonus, const _Axes *axes)
  {
    _Axes own;
    if (!axes) {
      BinnedAxes(boxes, n, lo, hi, emptyBonus, &own);
      axes = &own;
    }
    for (int a = 0; a < 3; a++) {
      if (axes->Best[a].Cost < best->Cost)
        *best = axes->Best[a];
      if (!axes->AddsUp[a])
        break;
    }
  }

  // A node that becomes a leaf before any plane is looked at.
  bool LeafBySize(int64_t n, int depth)
  {
    if (n > Tree->MinSplitPrimitives && depth < Tree->MaxDepth)
      return false;
    if (depth >= Tree->MaxDepth)
      LeavesAtMaxDepth++;
    return true;
  }

  float EmptyBonusAt(int depth) const
  {
    return (float)((double)Tree->EmptyBonus * (1.1 - (double)depth / Tree->MaxDepth));
  }

  // A node whose best plane does not pay becomes a leaf; bad counts the
  // refinements in a row that did not.
  bool LeafByCost(const _Split &best, int64_t n, int *bad)
  {
    if (best.Cost > (float)n)
      ++*bad;
    if ((best.Cost > (float)n * Tree->TraversalCost && n < 16) || best.Axis < 0 || *bad >= 2) {
      if (*bad >= 2)
        LeavesFromBadRefines++;
      return true;
    }
    return false;
  }

  // The split of a binned node (more than kExactLimit primitives), or a leaf
  // made (true); boxes are the list's, axes the axes already swept.
  bool Choose(const int32_t *list, const Y3dKDPrimitiveBox *boxes, int64_t n, const float *lo,
              const float *hi, int depth, int *bad, _Split *best, const _Axes *axes = nullptr)
  {
    if (LeafBySize(n, depth)) {
      Leaf(list, n);
      return true;
    }
    BinnedSweep(boxes, n, lo, hi, best, EmptyBonusAt(depth), axes);
    if (LeafByCost(*best, n, bad)) {
      Leaf(list, n);
      return true;
    }
    return false;
  }

  // The sides of a binned node's plane a primitive's box goes to: 1 below,
  // 2 above, 3 both; that is 2 where the plane is at or below the box's
  // minimum, else 3 where it is below its maximum, else 1. Made from the
  // two comparisons without a branch: which side a primitive of the list
  // goes to cannot be foretold, and a branch on it misses often.
  static int Sides(const Y3dKDPrimitiveBox &box, const _Split &best)
  {
    const int a = best.Axis;
    const float s = best.Position;
    const int atOrBelow = s <= box.Min[a], belowMax = s < box.Max[a];
    return (atOrBelow ^ 1) | (atOrBelow | belowMax) << 1;
  }

  // Divides a binned node's primitives in list order: the below list to
  // below (which may be list itself), the above list to above; their
  // counts. The boxes move with their entries. Where each list's slot after
  // its last entry may be written (spare), every entry is written to both
  // and kept by its count only: which side a primitive goes to cannot be
  // foretold, and a branch on it misses often.
  template <bool spare = false>
  static void Divide(const int32_t *list, const Y3dKDPrimitiveBox *boxes, int64_t n,
                     const _Split &best, int32_t *below, Y3dKDPrimitiveBox *belowBoxes,
                     int32_t *above, Y3dKDPrimitiveBox *aboveBoxes, int64_t *nb, int64_t *na)
  {
    int64_t b = 0, a = 0;
    for (int64_t i = 0; i < n; i++) {
      const int sides = Sides(boxes[i], best);
      const Y3dKDPrimitiveBox box = boxes[i];
      const int32_t p = list[i];
      if (spare) {
        belowBoxes[b] = box;
        below[b] = p;
        b += sides & 1;
        aboveBoxes[a] = box;
        above[a] = p;
        a += sides >> 1;
        continue;
      }
      if (sides & 1) {
        belowBoxes[b] = box;
        below[b++] = p;
      }
      if (sides & 2) {
        aboveBoxes[a] = box;
        above[a++] = p;
      }
    }
    *nb = b;
    *na = a;
  }

  // Divides a binned node's primitives: the below list over list, the above
  // list into above (room for n); their counts. The boxes move with their
  // entries, the above ones into aboveBoxes. An entry written below at or
  // before the one being read has been read already, and the above list
  // never reaches n before its last entry, so both have a spare slot.
  static void Partition(int32_t *list, Y3dKDPrimitiveBox *boxes, int64_t n, const _Split &best,
                        int32_t *above, Y3dKDPrimitiveBox *aboveBoxes, int64_t *nb, int64_t *na)
  {
    Divide<true>(list, boxes, n, best, list, boxes, above, aboveBoxes, nb, na);
  }

  // Subtrees from a node of at most kExactLimit primitives down, with the
  // exact sweep. Their primitives are numbered locally (below 128) and each
  // axis's edges are sorted once, at the subtree's top, as keys ordered by
  // position (a zero of either sign alike), type and local number; a child
  // takes its edges from its parent's in that order, so no node below sorts
  // again. Once sorted, an edge is kept as a key of 32 bits, its position's
  // rank among the axis's positions at the top, its type and its local
  // number, which order as the sorted keys do, and its position beside it:
  // a node's split and sweep move and read half the bytes, eight edges to a
  // register. The sweep sees only the positions and types in order, which
  // the order of ties does not change. The lists (and so each leaf's order)
  // follow the order in which the edges, made in list order, come out of
  // std::sort, which places ties as it does: where the chosen axis has two
  // edges of one position and type, that sort is made for that axis.
  struct _ExactLevel {
    // Below and above child, by axis; each with room for a store of eight
    // keys past its last.
    uint32_t Edges[2][3][2 * kExactLimit + 8];
    float At[2][3][2 * kExactLimit + 8]; // each edge's position, a zero as +0
    int32_t Counts[2][3];
    // A list's slot after its last entry may be written and not kept.
    uint8_t Lists[2][kExactLimit + 1];
    int32_t Sizes[2];
  };
  std::vector<_ExactLevel> Levels;      // by depth below the subtree's top
  // The top's keys while they are sorted: each axis's laid out as a level's
  // side, then the sort's spare for one axis.
  std::vector<uint64_t> SortRoom;
  int32_t Global[kExactLimit];          // the primitive of each local number
  Y3dKDPrimitiveBox Local[kExactLimit]; // its box
  std::vector<_BoundEdge> TieEdges;

  static uint64_t EdgeKey(float x, int32_t type, int local)
  {
    if (x == 0)
      x = 0.0f;
    uint32_t bits;
    memcpy(&bits, &x, sizeof bits);
    bits = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    return (uint64_t)bits << 32 | (uint64_t)type << 8 | (uint64_t)local;
  }
  // The position a key was made from, a zero as +0.
  static float KeyValue(uint64_t key)
  {
    uint32_t bits = (uint32_t)(key >> 32);
    bits = bits & 0x80000000u ? bits & 0x7fffffffu : ~bits;
    float x;
    memcpy(&x, &bits, sizeof x);
    return x;
  }
  static int32_t KeyType(uint32_t key) { return (int32_t)(key >> 8) & 3; }
  static int KeyLocal(uint32_t key) { return (int)(key & 255); }
  float KeyPosition(uint32_t key, int a) const
  {
    const Y3dKDPrimitiveBox &box = Local[KeyLocal(key)];
    return KeyType(key) == kEnd ? box.Max[a] : box.Min[a];
  }

  // Sorts count keys (all different, at most 2 * kExactLimit + 8 of
  // them), given in the order of their type and local number, by position:
  // a stable radix sort on the position's bits less the least, in as few
  // passes of at most eight bits as their spread needs, each pass's digits
  // as wide as the others'. Keys of one position keep their order, so the
  // keys end as sorted whole. Few keys are sorted by insertion.
  static void SortByPosition(uint64_t *keys, int count, uint64_t *spare)
  {
    if (count <= kInsertionKeys) {
      for (int k = 1; k < count; k++) {
        const uint64_t key = keys[k];
        int j = k;
        for (; j > 0 && keys[j - 1] > key; j--)
          keys[j] = keys[j - 1];
        keys[j] = key;
      }
      return;
    }
    uint32_t least = ~0u, most = 0;
    for (int k = 0; k < count; k++) {
      const uint32_t p = (uint32_t)(keys[k] >> 32);
      least = std::min(least, p);
      most = std::max(most, p);
    }
    const int bits = std::bit_width(most - least);
    const int passes = (bits + 7) / 8;
    if (!passes)
      return;
    const int width = (bits + passes - 1) / passes;
    const uint32_t mask = (1u << width) - 1;
    uint64_t *from = keys, *to = spare;
    // Each pass takes the first and the second half of the keys in turn,
    // each half with its own slots: a half's next key often has the digit
    // of its last, and waits for that slot's count, while the other half's
    // goes on. The first half's keys of a digit come before the second's.
    const int half = count / 2;
    for (int shift = 0; shift < bits; shift += width) {
      uint32_t first[256] = {}, second[256] = {};
      const auto digit = [&](uint64_t key) {
        return ((uint32_t)(key >> 32) - least) >> shift & mask;
      };
      for (int k = 0; k < half; k++) {
        first[digit(from[k])]++;
        second[digit(from[half + k])]++;
      }
      if (count & 1)
        second[digit(from[count - 1])]++;
      for (uint32_t d = 0, sum = 0; d <= mask; d++) {
        const uint32_t c = first[d], e = second[d];
        first[d] = sum;
        second[d] = sum + c;
        sum += c + e;
      }
      for (int k = 0; k < half; k++) {
        const uint64_t x = from[k], y = from[half + k];
        to[first[digit(x)]++] = x;
        to[second[digit(y)]++] = y;
      }
      if (count & 1)
        to[second[digit(from[count - 1])]] = from[count - 1];
      std::swap(from, to);
    }
    if (from != keys)
      memcpy(keys, from, (size_t)count * sizeof *keys);
  }

  void ExactLeaf(const uint8_t *list, int64_t n)
  {
    int32_t primitives[kExactLimit];
    for (int64_t i = 0; i < n; i++)
      primitives[i] = Global[list[i]];
    Leaf(primitives, n);
  }

  void ExactRoot(const int32_t *list, const Y3dKDPrimitiveBox *boxes, int64_t n,
                 const float *lo, const float *hi, int depth, int bad)
  {
    if (Levels.size() < (size_t)Tree->MaxDepth + 2)
      Levels.resize((size_t)Tree->MaxDepth + 2);
    _ExactLevel &top = Levels[0];
    top.Sizes[0] = (int32_t)n;
    // The subtree's leaves read its primitives' triangle pointers, which lie
    // all over the tree's array: their lines are asked for now, and have
    // come by the time the sorts and sweeps below reach a leaf.
    for (int64_t i = 0; i < n; i++) {
      Global[i] = list[i];
      Local[i] = boxes[i];
      top.Lists[0][i] = (uint8_t)i;
      _mm_prefetch((const char *)(Tree->Primitives + list[i]), _MM_HINT_T0);
    }
    constexpr int kStride = 2 * kExactLimit + 8;
    if (SortRoom.empty())
      SortRoom.resize(4 * kStride);
    uint64_t *keys = SortRoom.data();
    for (int a = 0; a < 3; a++) {
      uint64_t *edges = keys + a * kStride;
      int32_t count = 0;
      // By type, then local number: each key written at the next slot and
      // kept where the primitive has an edge of that type.
      for (int i = 0; i < (int)n; i++) {
        edges[count] = EdgeKey(Local[i].Min[a], kStart, i);
        count += Local[i].Min[a] != Local[i].Max[a];
      }
      for (int i = 0; i < (int)n; i++) {
        edges[count] = EdgeKey(Local[i].Min[a], kPlanar, i);
        count += Local[i].Min[a] == Local[i].Max[a];
      }
      for (int i = 0; i < (int)n; i++) {
        edges[count] = EdgeKey(Local[i].Max[a], kEnd, i);
        count += Local[i].Min[a] != Local[i].Max[a];
      }
      top.Counts[0][a] = count;
      SortByPosition(edges, count, keys + 3 * kStride);
    }
    // Each key's position becomes its rank: one more for each position
    // that differs from the one before.
    for (int a = 0; a < 3; a++) {
      const uint64_t *sorted = keys + a * kStride;
      uint32_t *edges = top.Edges[0][a];
      float *at = top.At[0][a];
      uint32_t rank = 0;
      for (int32_t k = 0, count = top.Counts[0][a]; k < count; k++) {
        rank += k > 0 && sorted[k] >> 32 != sorted[k - 1] >> 32;
        at[k] = KeyValue(sorted[k]);
        edges[k] = rank << 10 | (uint32_t)(sorted[k] & 1023);
      }
    }
    ExactNode(0, 0, lo, hi, depth, bad);
  }

  // The exact sweep's planes of one axis from its sorted edges: each one's
  // position and the primitives below and above it. Counted without a
  // branch on the edge's type (start 0, planar 1, end 2): type >> 1 is 1
  // for an end only, (type + 1) >> 1 for all but a start. The positions
  // are the sorted keys' (a zero as +0); a plane at zero weighs the same
  // whatever the zero's sign (it is inside the node only between a negative
  // and a positive bound). Where the processor has AVX2, SweepAndPickEight does this and
  // Pick together.
  void SweepEdges(const uint32_t *edges, const float *at, int count, int32_t n)
  {
    int32_t nb = 0, na = n;
    for (int k = 0; k < count; k++) {
      const int32_t type = KeyType(edges[k]), end = type >> 1, notStart = (type + 1) >> 1;
      CandidateAt[k] = at[k];
      Below[k] = (float)nb;
      Above[k] = (float)(na - end);
      nb += 1 - end;
      na -= notStart;
    }
  }

  // The running sums of eight counts, each lane's own included.
  [[gnu::target("avx2"), gnu::always_inline]] static __m256i RunningSum(__m256i x)
  {
    x = _mm256_add_epi32(x, _mm256_slli_si256(x, 4));
    x = _mm256_add_epi32(x, _mm256_slli_si256(x, 8));
    const __m256i low = _mm256_permutevar8x32_epi32(x, _mm256_set1_epi32(3));
    return _mm256_add_epi32(x, _mm256_blend_epi32(_mm256_setzero_si256(), low, 0xf0));
  }

  // SweepEdges and Pick together where the processor has AVX2: eight edges
  // at a time, the counts as running sums over them, each group's planes
  // weighed and picked from the registers (PickOfEight).
  [[gnu::target("avx2")]] void SweepAndPickEight(const uint32_t *edges, const float *positions,
                                                 int count, int32_t n, const float *lo,
                                                 const float *hi, int a, float emptyBonus,
                                                 _Split *best)
  {
    const _EightCosts c = EightCosts(lo, hi, a, emptyBonus);
    _EightBest lanes = NoEightBest();
    // What an edge adds to the running counts, looked up by its key moved
    // down by eight (a lane order reads the low three bits: the type, then
    // the rank's lowest bit): 1 below for a start or a flat edge, 1 << 16 no
    // longer above for a flat edge or an end; and 1 for an end, which is no
    // longer above at its own plane. A lookup is one instruction where the
    // type's arithmetic took six.
    const __m256i counts = _mm256_setr_epi32(1, 0x10001, 0x10000, 0, 1, 0x10001, 0x10000, 0);
    const __m256i ends = _mm256_setr_epi32(0, 0, 1, 0, 0, 0, 1, 0);
    const __m256i last = _mm256_set1_epi32(7);
    const __m256i lowHalf = _mm256_set1_epi32(0xffff), all = _mm256_set1_epi32(n);
    // The primitives counted below so far in the low 16 bits of each lane,
    // those no longer above in the high 16 (a node has far fewer edges):
    // one running sum gives both.
    __m256i done = _mm256_setzero_si256();
    for (int k = 0; k < count; k += 8) {
      const uint32_t *group = edges + k;
      int valid = 255;
      __m256i keys;
      __m256 at;
      if (count - k >= 8) {
        keys = _mm256_loadu_si256((const __m256i *)group);
        at = _mm256_loadu_ps(positions + k);
      } else {
        // The last group's lanes past the count are not read: they hold
        // zeros, left out by valid.
        const int left = count - k;
        valid = (1 << left) - 1;
        const __m256i read = _mm256_cmpgt_epi32(_mm256_set1_epi32(left),
                                                _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        keys = _mm256_maskload_epi32((const int *)group, read);
        at = _mm256_maskload_ps(positions + k, read);
      }
      const __m256i type = _mm256_srli_epi32(keys, 8);
      const __m256i end = _mm256_permutevar8x32_epi32(ends, type);
      const __m256i counted = _mm256_permutevar8x32_epi32(counts, type);
      const __m256i sum = RunningSum(counted);
      const __m256i before = _mm256_add_epi32(done, _mm256_sub_epi32(sum, counted));
      const __m256i nbAt = _mm256_and_si256(before, lowHalf);
      const __m256i naAt = _mm256_sub_epi32(all, _mm256_srli_epi32(before, 16));
      PickOfEight(c, at, _mm256_cvtepi32_ps(nbAt),
                  _mm256_cvtepi32_ps(_mm256_sub_epi32(naAt, end)), valid, k, &lanes);
      done = _mm256_add_epi32(done, _mm256_permutevar8x32_epi32(sum, last));
    }
    TakeEightBest(lanes, positions, a, true, best);
  }

  // The lanes' order that packs the lanes marked in an eight-bit mask to
  // the front, by mask: lane indices, a byte each.
  static constexpr std::array<uint64_t, 256> kPacking = [] {
    std::array<uint64_t, 256> packing = {};
    for (int mask = 0; mask < 256; mask++)
      for (int lane = 0, to = 0; lane < 8; lane++)
        if (mask >> lane & 1)
          packing[(size_t)mask] |= (uint64_t)lane << (8 * to++);
    return packing;
  }();

  // The permutation that packs the lanes marked in mask to the front.
  [[gnu::target("avx2"), gnu::always_inline]] static __m256i Packing(int mask)
  {
    return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128((long long)kPacking[(size_t)mask]));
  }

  // Whether two neighbours of an axis's count sorted edges have one
  // position and type; eight neighbours at a time where wide (AVX2).
  static bool Ties(const uint32_t *edges, int32_t count, bool wide)
  {
    int32_t k = 1;
    if (wide && TiesOfEight(edges, count, &k))
      return true;
    for (; k < count; k++)
      if (edges[k] >> 8 == edges[k - 1] >> 8)
        return true;
    return false;
  }

  // Ties from edge k on, eight at a time while eight are left; k is left at
  // the first edge not looked at.
  [[gnu::target("avx2")]] static bool TiesOfEight(const uint32_t *edges, int32_t count,
                                                  int32_t *k)
  {
    for (; *k + 8 <= count; *k += 8) {
      const __m256i x = _mm256_loadu_si256((const __m256i *)(edges + *k));
      const __m256i y = _mm256_loadu_si256((const __m256i *)(edges + *k - 1));
      const __m256i same = _mm256_cmpeq_epi32(_mm256_srli_epi32(x, 8), _mm256_srli_epi32(y, 8));
      if (_mm256_movemask_epi8(same))
        return true;
    }
    return false;
  }

  // The sides of every local number (zero for those not in the node) as
  // bits by local number, 32 at a time.
  [[gnu::target("avx2")]] static void SideBits(const uint8_t *sides, uint64_t *toBelow,
                                               uint64_t *toAbove)
  {
    static_assert(kExactLimit % 32 == 0 && kExactLimit <= 128);
    const __m256i one = _mm256_set1_epi8(1), two = _mm256_set1_epi8(2);
    for (int i = 0; i < kExactLimit / 32; i++) {
      const __m256i x = _mm256_loadu_si256((const __m256i *)(sides + 32 * i));
      const uint32_t down = (uint32_t)_mm256_movemask_epi8(
          _mm256_cmpeq_epi8(_mm256_and_si256(x, one), one));
      const uint32_t up = (uint32_t)_mm256_movemask_epi8(
          _mm256_cmpeq_epi8(_mm256_and_si256(x, two), two));
      toBelow[i / 2] |= (uint64_t)down << (32 * (i & 1));
      toAbove[i / 2] |= (uint64_t)up << (32 * (i & 1));
    }
  }

  // The lanes whose bit in bits (four words) is set: each lane's word of
  // bits, moved left by shift to put its bit at the sign.
  [[gnu::target("avx2"), gnu::always_inline]] static int Marked(__m256i bits, __m256i word,
                                                                __m256i shift)
  {
    const __m256i at = _mm256_sllv_epi32(_mm256_permutevar8x32_epi32(bits, word), shift);
    return _mm256_movemask_ps(_mm256_castsi256_ps(at));
  }

  // A node's edges of one axis (keys and positions) split to its children
  // in their order, eight at a time: an edge goes below where its
  // primitive's bit in toBelow is set, above where its bit in toAbove is
  // (bits by local number); the counts in nb and na. Each group is packed
  // in a register by the permutation its marks give and stored whole, so up
  // to eight edges past a side's last are written.
  [[gnu::target("avx2")]] static void SplitEightEdges(const uint32_t *edges, const float *at,
                                                      int32_t count, const uint64_t *toBelow,
                                                      const uint64_t *toAbove, uint32_t *below,
                                                      float *belowAt, uint32_t *above,
                                                      float *aboveAt, int32_t *nb, int32_t *na)
  {
    const __m256i belowBits = _mm256_castsi128_si256(_mm_loadu_si128((const __m128i *)toBelow));
    const __m256i aboveBits = _mm256_castsi128_si256(_mm_loadu_si128((const __m128i *)toAbove));
    const __m256i localMask = _mm256_set1_epi32(255), low = _mm256_set1_epi32(31);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int32_t cb = 0, ca = 0;
    for (int32_t k = 0; k < count; k += 8) {
      int valid = 255;
      __m256i keys, positions;
      if (count - k >= 8) {
        keys = _mm256_loadu_si256((const __m256i *)(edges + k));
        positions = _mm256_loadu_si256((const __m256i *)(at + k));
      } else {
        valid = (1 << (count - k)) - 1;
        const __m256i read = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - k), lanes);
        keys = _mm256_maskload_epi32((const int *)(edges + k), read);
        positions = _mm256_maskload_epi32((const int *)(at + k), read);
      }
      // Each lane's word of the marks (the low four of the register).
      const __m256i local = _mm256_and_si256(keys, localMask);
      const __m256i word = _mm256_srli_epi32(local, 5);
      const __m256i shift = _mm256_sub_epi32(low, _mm256_and_si256(local, low));
      const int down = valid & Marked(belowBits, word, shift);
      const int up = valid & Marked(aboveBits, word, shift);
      const __m256i toDown = Packing(down), toUp = Packing(up);
      _mm256_storeu_si256((__m256i *)(below + cb), _mm256_permutevar8x32_epi32(keys, toDown));
      _mm256_storeu_si256((__m256i *)(belowAt + cb),
                          _mm256_permutevar8x32_epi32(positions, toDown));
      _mm256_storeu_si256((__m256i *)(above + ca), _mm256_permutevar8x32_epi32(keys, toUp));
      _mm256_storeu_si256((__m256i *)(aboveAt + ca), _mm256_permutevar8x32_epi32(positions, toUp));
      cb += __builtin_popcount((unsigned)down);
      ca += __builtin_popcount((unsigned)up);
    }
    *nb = cb;
    *na = ca;
  }

  void ExactNode(int level, int side, const float *lo, const float *hi, int depth, int bad)
  {
    if (Failed)
      return;
    _ExactLevel &at = Levels[(size_t)level];
    const uint8_t *list = at.Lists[side];
    const int64_t n = at.Sizes[side];
    if (LeafBySize(n, depth)) {
      ExactLeaf(list, n);
      return;
    }
    const float emptyBonus = EmptyBonusAt(depth);
    _Split best;
    static const bool wide = __builtin_cpu_supports("avx2");
    for (int a = 0; a < 3; a++) {
      const int count = at.Counts[side][a];
      if (wide) {
        SweepAndPickEight(at.Edges[side][a], at.At[side][a], count, (int32_t)n, lo, hi, a,
                          emptyBonus, &best);
        continue;
      }
      SweepEdges(at.Edges[side][a], at.At[side][a], count, (int32_t)n);
      Pick(lo, hi, a, emptyBonus, count, true, &best);
    }
    if (LeafByCost(best, n, &bad)) {
      ExactLeaf(list, n);
      return;
    }
    // The plane at the box's own bound, a zero with its sign.
    best.Position = KeyPosition(at.Edges[side][best.Axis][best.Edge], best.Axis);

    // The children's lists, in the order of the chosen axis's edges: the
    // primitives of the edges before the chosen one that are not ends go
    // below; a planar chosen edge and the edges after it that are not starts
    // go above.
    _ExactLevel &next = Levels[(size_t)level + 1];
    uint8_t sides[kExactLimit] = {};
    int32_t nb = 0, na = 0;
    // Each edge's primitive is written at its side's next slot and kept
    // there only when it goes to that side, without a branch on its type.
    // The edges before the chosen one are all below and the rest above, so
    // each run keeps its own count in a register. edge(k) gives edge k's
    // type and local number.
    const auto divide = [&](int64_t count, auto edge) {
      const int64_t chosen = best.Edge;
      uint8_t *below = next.Lists[0], *above = next.Lists[1];
      int32_t b = 0, u = 0;
      for (int64_t k = 0; k < chosen; k++) {
        const auto [type, local] = edge(k);
        const int32_t take = type != kEnd;
        below[b] = (uint8_t)local;
        b += take;
        sides[local] |= (uint8_t)take;
      }
      for (int64_t k = chosen; k < count; k++) {
        const auto [type, local] = edge(k);
        const int32_t take = k > chosen ? type != kStart : type == kPlanar;
        above[u] = (uint8_t)local;
        u += take;
        sides[local] |= (uint8_t)(take << 1);
      }
      nb = b;
      na = u;
    };
    const int a = best.Axis;
    const uint32_t *chosen = at.Edges[side][a];
    const int32_t count = at.Counts[side][a];
    if (Ties(chosen, count, wide)) {
      TieEdges.clear();
      for (int64_t i = 0; i < n; i++) {
        const Y3dKDPrimitiveBox &box = Local[list[i]];
        if (box.Min[a] != box.Max[a]) {
          TieEdges.push_back({box.Min[a], list[i], kStart});
          TieEdges.push_back({box.Max[a], list[i], kEnd});
        } else {
          TieEdges.push_back({box.Min[a], list[i], kPlanar});
        }
      }
      std::sort(TieEdges.begin(), TieEdges.end(),
                [](const _BoundEdge &x, const _BoundEdge &y) { return _BoundEdgeCmp(x, y); });
      // A zero of either sign is one position to the sweep; the plane keeps
      // the one the sort puts at the chosen edge.
      best.Position = TieEdges[(size_t)best.Edge].Position;
      divide((int64_t)TieEdges.size(), [&](int64_t k) {
        return std::pair<int32_t, int>(TieEdges[(size_t)k].Type, TieEdges[(size_t)k].Primitive);
      });
    } else {
      divide(count, [&](int64_t k) {
        return std::pair<int32_t, int>(KeyType(chosen[k]), KeyLocal(chosen[k]));
      });
    }
    next.Sizes[0] = nb;
    next.Sizes[1] = na;
    uint64_t toBelow[2] = {}, toAbove[2] = {};
    if (wide)
      SideBits(sides, toBelow, toAbove);
    for (int b = 0; b < 3; b++) {
      const uint32_t *edges = at.Edges[side][b];
      const float *positions = at.At[side][b];
      uint32_t *below = next.Edges[0][b], *above = next.Edges[1][b];
      float *belowAt = next.At[0][b], *aboveAt = next.At[1][b];
      const int32_t count = at.Counts[side][b];
      int32_t cb = 0, ca = 0;
      if (wide) {
        SplitEightEdges(edges, positions, count, toBelow, toAbove, below, belowAt, above, aboveAt,
                        &cb, &ca);
      } else {
        for (int32_t k = 0; k < count; k++) {
          const uint32_t key = edges[k];
          const uint8_t to = sides[KeyLocal(key)];
          below[cb] = above[ca] = key;
          belowAt[cb] = aboveAt[ca] = positions[k];
          cb += to & 1;
          ca += to >> 1;
        }
      }
      next.Counts[0][b] = cb;
      next.Counts[1][b] = ca;
    }

    const size_t index = Nodes->size();
    Nodes->push_back(Interior(best));
    float belowHi[4], aboveLo[4];
    Bounds(lo, hi, best, belowHi, aboveLo);
    ExactNode(level + 1, 0, lo, belowHi, depth + 1, bad);
    if (Failed)
      return;
    (*Nodes)[index].Flags |= (uint32_t)Nodes->size() << 2;
    ExactNode(level + 1, 1, aboveLo, hi, depth + 1, bad);
  }

  static Y3dKDTreeNode Interior(const _Split &best)
  {
    Y3dKDTreeNode node;
    node.Split = best.Position;
    node.Flags = (uint32_t)best.Axis;
    return node;
  }

  static void Bounds(const float *lo, const float *hi, const _Split &best, float *belowHi,
                     float *aboveLo)
  {
    memcpy(belowHi, hi, sizeof(float[4]));
    memcpy(aboveLo, lo, sizeof(float[4]));
    belowHi[best.Axis] = aboveLo[best.Axis] = best.Position;
  }

  // Builds the subtree of list's n primitives, their boxes carried beside
  // them; the above lists go to scratch (room entries, boxes beside them in
  // scratchBoxes), or to lists of the node's own when it runs out.
  void Build(int32_t *list, Y3dKDPrimitiveBox *boxes, int64_t n, const float *lo,
             const float *hi, int depth, int bad, int32_t *scratch,
             Y3dKDPrimitiveBox *scratchBoxes, int64_t room)
  {
    if (Failed)
      return;
    if (n <= kExactLimit) {
      ExactRoot(list, boxes, n, lo, hi, depth, bad);
      return;
    }
    _Split best;
    if (Choose(list, boxes, n, lo, hi, depth, &bad, &best))
      return;
    std::vector<int32_t> own;
    std::vector<Y3dKDPrimitiveBox> ownBoxes;
    if (room < n) {
      own.resize((size_t)(3 * n));
      ownBoxes.resize((size_t)(3 * n));
      scratch = own.data();
      scratchBoxes = ownBoxes.data();
      room = 3 * n;
    }
    int64_t nb, na;
    Partition(list, boxes, n, best, scratch, scratchBoxes, &nb, &na);
    const size_t index = Nodes->size();
    Nodes->push_back(Interior(best));
    float belowHi[4], aboveLo[4];
    Bounds(lo, hi, best, belowHi, aboveLo);
    Build(list, boxes, nb, lo, belowHi, depth + 1, bad, scratch + na, scratchBoxes + na,
          room - na);
    if (Failed)
      return;
    (*Nodes)[index].Flags |= (uint32_t)Nodes->size() << 2;
    Build(scratch, scratchBoxes, na, aboveLo, hi, depth + 1, bad, scratch + na,
          scratchBoxes + na, room - na);
  }
};

// The build on the thread set, node by node. A node of more than Threshold
// primitives is a task of its own that chooses its plane and divides its
// primitives, its children tasks again; a node of at most Threshold is built
// whole, as a subtree with its own node list, by the thread that takes it.
// The largest waiting node is taken first. The records say how the parts
// join, so the tree comes out the same whichever thread builds what.
struct _KDTop {
  struct Node {
    Y3dKDTreeNode Record;
    std::vector<int32_t> LeafPrimitives;
    int Below = -1, Above = -1, Subtree = -1;
  };
  struct Subtree {
    std::vector<Y3dKDTreeNode> Nodes;
    std::vector<int32_t> LeafPrimitives;
  };
  // A task's lists are written whole before they are read: their entries
  // are left uninitialised when they are made or grow.
  template <typename T> struct Uninitialised : std::allocator<T> {
    template <typename U> struct rebind {
      using other = Uninitialised<U>;
    };
    template <typename U> void construct(U *p) noexcept { ::new ((void *)p) U; }
    template <typename U, typename... A> void construct(U *p, A &&...a)
    {
      ::new ((void *)p) U(std::forward<A>(a)...);
    }
  };
  template <typename T> using Array = std::vector<T, Uninitialised<T>>;
  struct Task {
    Array<int32_t> List;
    Array<Y3dKDPrimitiveBox> Boxes;  // beside List
    float Lo[4], Hi[4];
    int Depth = 0, Bad = 0, Index = 0;
    bool operator<(const Task &other) const { return List.size() < other.List.size(); }
  };
  // What a thread keeps from task to task: its builder (whose bins,
  // levels and sort room are made once, not for each subtree) and the
  // above lists' room of its subtrees, which only grows.
  struct Own {
    _Builder Builder;
    Array<int32_t> Scratch;
    Array<Y3dKDPrimitiveBox> ScratchBoxes;
  };
  // What a task made: a node's record (a leaf with its primitives, or a
  // split with its children's tasks), or a subtree.
  struct Outcome {
    Y3dKDTreeNode Record = {};
    std::vector<int32_t> LeafPrimitives;
    bool Divided = false, Whole = false;
    Task Below, Above;
    Subtree Built;
    int32_t LeavesAtMaxDepth = 0, LeavesFromBadRefines = 0;
    bool Failed = false;
  };

  // The least chunk of boxes a thread counts the bins of on its own (each
  // chunk costs a start and a join of every bin).
  enum { kLeastChunk = 512 };
  // The least node taken wide below the root. A wide node's passes are
  // seven jobs on the thread set, each waking its workers: a smaller node
  // takes less time on one thread, while other threads take the nodes
  // beside it (the root has none).
  enum { kLeastWide = 65536 };

  const Y3dKDTree *Tree;
  int64_t Threshold;
  int64_t Threads = 1;
  // Under Mutex while the build runs.
  std::mutex Mutex;
  std::condition_variable Changed;
  std::vector<Node> Nodes;
  std::vector<Subtree> Subtrees;
  std::vector<Task> Waiting;  // a heap, the largest on top
  int Working = 0;
  int32_t LeavesAtMaxDepth = 0, LeavesFromBadRefines = 0;
  bool Failed = false;

  // Builds the tree of the root's primitives on up to threads threads: the
  // top wide, one node after the other, while fewer nodes wait than there
  // are threads: the root, then nodes of more than kLeastWide primitives;
  // then node by node on every thread.
  void Run(Task root, int64_t threads)
  {
    Threads = threads;
    Own own;
    Nodes.emplace_back();
    root.Index = 0;
    Waiting.push_back(std::move(root));
    while (threads > 1 && !Failed && !Waiting.empty() && (int64_t)Waiting.size() < threads &&
           (int64_t)Waiting.front().List.size() > Threshold &&
           (Nodes.size() == 1 || (int64_t)Waiting.front().List.size() > kLeastWide)) {
      std::pop_heap(Waiting.begin(), Waiting.end());
      Task task = std::move(Waiting.back());
      Waiting.pop_back();
      Outcome o;
      try {
        Do(&task, &o, &own, true);
      } catch (const std::bad_alloc &) {
        o.Failed = true;
      }
      try {
        Join(task.Index, &o);
      } catch (const std::bad_alloc &) {
        Failed = true;
      }
    }
    _YThreads_ForEach(threads, [&](int64_t) { Work(); }, threads);
  }

  // Takes tasks until none waits and none is worked on, which could add more.
  void Work()
  {
    Own own;
    std::unique_lock<std::mutex> lock(Mutex);
    for (;;) {
      Changed.wait(lock, [&] { return !Waiting.empty() || Working == 0; });
      if (Waiting.empty())
        return;
      std::pop_heap(Waiting.begin(), Waiting.end());
      Task task = std::move(Waiting.back());
      Waiting.pop_back();
      Working++;
      lock.unlock();
      Outcome o;
      try {
        Do(&task, &o, &own);
      } catch (const std::bad_alloc &) {
        o.Failed = true;
      }
      lock.lock();
      Working--;
      try {
        Join(task.Index, &o);
      } catch (const std::bad_alloc &) {
        Failed = true;
      }
      Changed.notify_all();
    }
  }

  // A node of the top, taken while fewer nodes wait than there are
  // threads, has its axes binned on threads of their own and its
  // primitives divided in chunks on the thread set (wide).
  void Do(Task *t, Outcome *o, Own *own, bool wide = false) const
  {
    const int64_t n = (int64_t)t->List.size();
    _Builder &b = own->Builder;
    b.Tree = Tree;
    b.LeavesAtMaxDepth = b.LeavesFromBadRefines = 0;
    b.Failed = false;
    if (n <= Threshold) {
      o->Whole = true;
      b.Nodes = &o->Built.Nodes;
      b.LeafPrimitives = &o->Built.LeafPrimitives;
      b.TieEdges.reserve(2 * kExactLimit);
      // Written before read, and mostly not reached: a third of it or less
      // is touched by most subtrees.
      if (own->Scratch.size() < (size_t)(3 * n)) {
        own->Scratch.resize((size_t)(3 * n));
        own->ScratchBoxes.resize((size_t)(3 * n));
      }
      b.Build(t->List.data(), t->Boxes.data(), n, t->Lo, t->Hi, t->Depth, t->Bad,
              own->Scratch.data(), own->ScratchBoxes.data(), 3 * n);
    } else {
      std::vector<Y3dKDTreeNode> leaf;
      b.Nodes = &leaf;
      b.LeafPrimitives = &o->LeafPrimitives;
      int bad = t->Bad;
      _Split best;
      _Builder::_Axes axes;
      const bool wideAxes = wide && n > Tree->MinSplitPrimitives && t->Depth < Tree->MaxDepth;
      if (wideAxes)
        BinAxes(*t, &axes);
      if (b.Choose(t->List.data(), t->Boxes.data(), n, t->Lo, t->Hi, t->Depth, &bad, &best,
                   wideAxes ? &axes : nullptr)) {
        if (!leaf.empty())
          o->Record = leaf[0];
      } else {
        Task &below = o->Below, &above = o->Above;
        if (wide) {
          DivideWide(t, best, &below, &above);
        } else {
          above.List.resize((size_t)n);
          above.Boxes.resize((size_t)n);
          int64_t nb, na;
          _Builder::Partition(t->List.data(), t->Boxes.data(), n, best, above.List.data(),
                              above.Boxes.data(), &nb, &na);
          below.List = std::move(t->List);
          below.Boxes = std::move(t->Boxes);
          below.List.resize((size_t)nb);
          below.Boxes.resize((size_t)nb);
          above.List.resize((size_t)na);
          above.Boxes.resize((size_t)na);
        }
        memcpy(below.Lo, t->Lo, sizeof below.Lo);
        memcpy(above.Hi, t->Hi, sizeof above.Hi);
        _Builder::Bounds(t->Lo, t->Hi, best, below.Hi, above.Lo);
        below.Depth = above.Depth = t->Depth + 1;
        below.Bad = above.Bad = bad;
        o->Record = _Builder::Interior(best);
        o->Divided = true;
      }
    }
    o->LeavesAtMaxDepth = b.LeavesAtMaxDepth;
    o->LeavesFromBadRefines = b.LeavesFromBadRefines;
    o->Failed = b.Failed;
  }

  // A wide node's three binned axes, each on a thread with a builder of its
  // own; each as BinnedAxes gives it.
  void BinAxes(const Task &t, _Builder::_Axes *axes) const
  {
    std::vector<_Builder> builders(3);
    const int64_t n = (int64_t)t.List.size();
    // With more threads than axes, the boxes are counted in a chunk per
    // thread, each chunk's three axes; the sweeps then on a thread each.
    const int64_t chunk = (n + Threads - 1) / Threads;
    if (Threads > 3 && chunk >= kLeastChunk) {
      _AxisBins *out[3];
      for (int a = 0; a < 3; a++) {
        builders[(size_t)a].Axes[a].Start(t.Lo, t.Hi, a);
        out[a] = &builders[(size_t)a].Axes[a];
      }
      _ChunkedBins::Count(t.Boxes.data(), n, chunk, out);
      _YThreads_ForEach(3, [&](int64_t a) {
        _Builder &b = builders[(size_t)a];
        b.Tree = Tree;
        axes->AddsUp[a] =
            b.SweepBins(n, t.Lo, t.Hi, (int)a, &axes->Best[a], b.EmptyBonusAt(t.Depth));
      });
      return;
    }
    _YThreads_ForEach(3, [&](int64_t a) {
      _Builder &b = builders[(size_t)a];
      b.Tree = Tree;
      axes->AddsUp[a] = b.BinnedAxis(t.Boxes.data(), n, t.Lo, t.Hi, (int)a, &axes->Best[a],
                                     b.EmptyBonusAt(t.Depth));
    });
  }

  // A wide node's children's lists, in list order as the partition gives
  // them: each chunk's entries on each side counted first, so that each
  // chunk knows where its own go.
  static void DivideWide(const Task *t, const _Split &best, Task *below, Task *above)
  {
    const int64_t n = (int64_t)t->List.size();
    constexpr int64_t kChunk = 4096;
    std::vector<std::array<int64_t, 2>> at((size_t)((n + kChunk - 1) / kChunk) + 1);
    _YThreads_ForEachChunk(n, kChunk, [&](int64_t from, int64_t to) {
      std::array<int64_t, 2> &c = at[(size_t)(from / kChunk) + 1];
      c = {0, 0};
      for (int64_t i = from; i < to; i++) {
        const int sides = _Builder::Sides(t->Boxes[(size_t)i], best);
        c[0] += sides & 1;
        c[1] += sides >> 1;
      }
    });
    for (size_t c = 1; c < at.size(); c++)
      at[c] = {at[c][0] + at[c - 1][0], at[c][1] + at[c - 1][1]};
    below->List.resize((size_t)at.back()[0]);
    below->Boxes.resize((size_t)at.back()[0]);
    above->List.resize((size_t)at.back()[1]);
    above->Boxes.resize((size_t)at.back()[1]);
    _YThreads_ForEachChunk(n, kChunk, [&](int64_t from, int64_t to) {
      const std::array<int64_t, 2> &c = at[(size_t)(from / kChunk)];
      int64_t nb, na;
      _Builder::Divide(t->List.data() + from, t->Boxes.data() + from, to - from, best,
                       below->List.data() + c[0], below->Boxes.data() + c[0],
                       above->List.data() + c[1], above->Boxes.data() + c[1], &nb, &na);
    });
  }

  // Records what the task of node index made (under Mutex).
  void Join(int index, Outcome *o)
  {
    LeavesAtMaxDepth += o->LeavesAtMaxDepth;
    LeavesFromBadRefines += o->LeavesFromBadRefines;
    Failed = Failed || o->Failed;
    if (o->Whole) {
      Nodes[(size_t)index].Subtree = (int)Subtrees.size();
      Subtrees.push_back(std::move(o->Built));
      return;
    }
    Nodes[(size_t)index].Record = o->Record;
    Nodes[(size_t)index].LeafPrimitives = std::move(o->LeafPrimitives);
    if (!o->Divided)
      return;
    o->Below.Index = (int)Nodes.size();
    o->Above.Index = o->Below.Index + 1;
    Nodes[(size_t)index].Below = o->Below.Index;
    Nodes[(size_t)index].Above = o->Above.Index;
    Nodes.emplace_back();
    Nodes.emplace_back();
    for (Task *child : {&o->Below, &o->Above}) {
      Waiting.push_back(std::move(*child));
      std::push_heap(Waiting.begin(), Waiting.end());
    }
  }

  // The node and leaf-primitive counts of the whole tree.
  void Count(int64_t *nodes, int64_t *primitives) const
  {
    *nodes = *primitives = 0;
    for (const Node &t : Nodes) {
      if (t.Subtree < 0) {
        ++*nodes;
        *primitives += (int64_t)t.LeafPrimitives.size();
        continue;
      }
      const Subtree &subtree = Subtrees[(size_t)t.Subtree];
      *nodes += (int64_t)subtree.Nodes.size();
      *primitives += (int64_t)subtree.LeafPrimitives.size();
    }
  }

  // Where a subtree's nodes and leaf primitives start in the finished
  // arrays.
  struct Place {
    int64_t Node, Primitive;
  };

  // Lays the tree out depth-first from index: the top's own nodes and leaf
  // primitives are written at once, each subtree's place is kept in places.
  void Lay(int index, Y3dKDTreeNode *nodes, int32_t *leafPrimitives, Place *at,
           std::vector<Place> *places) const
  {
    const Node &t = Nodes[(size_t)index];
    if (t.Subtree >= 0) {
      const Subtree &subtree = Subtrees[(size_t)t.Subtree];
      (*places)[(size_t)t.Subtree] = *at;
      at->Node += (int64_t)subtree.Nodes.size();
      at->Primitive += (int64_t)subtree.LeafPrimitives.size();
      return;
    }
    const int64_t node = at->Node++;
    nodes[node] = t.Record;
    if ((t.Record.Flags & 3) == 3) {
      std::copy(t.LeafPrimitives.begin(), t.LeafPrimitives.end(), leafPrimitives + at->Primitive);
      at->Primitive += (int64_t)t.LeafPrimitives.size();
      return;
    }
    Lay(t.Below, nodes, leafPrimitives, at, places);
    nodes[node].Flags |= (uint32_t)at->Node << 2;
    Lay(t.Above, nodes, leafPrimitives, at, places);
  }

  // Writes the nodes in depth-first order, and the leaves' primitives in the
  // same order to leafPrimitives (room for the counts Count gives); the
  // subtrees are moved to their places on the thread set, their own lists
  // freed there.
  void Emit(Y3dKDTreeNode *nodes, int32_t *leafPrimitives)
  {
    std::vector<Place> places(Subtrees.size());
    Place at = {0, 0};
    Lay(0, nodes, leafPrimitives, &at, &places);
    _YThreads_ForEach((int64_t)Subtrees.size(), [&](int64_t i) {
      Subtree &subtree = Subtrees[(size_t)i];
      const Place &place = places[(size_t)i];
      const uint32_t base = (uint32_t)place.Node;
      Y3dKDTreeNode *out = nodes + place.Node;
      for (Y3dKDTreeNode node : subtree.Nodes) {
        if ((node.Flags & 3) != 3)
          node.Flags = (node.Flags & 3) | (((node.Flags >> 2) + base) << 2);
        *out++ = node;
      }
      std::copy(subtree.LeafPrimitives.begin(), subtree.LeafPrimitives.end(),
                leafPrimitives + place.Primitive);
      subtree = Subtree{};
    });
  }

  // Frees the leaf arrays of a build that is given up.
  void FreeLeaves()
  {
    const auto free_ = [](const Y3dKDTreeNode &node) {
      if ((node.Flags & 3) == 3 && (node.Flags >> 2) >= 2)
        free(node.Primitives);
    };
    for (const Node &t : Nodes)
      if (t.Subtree < 0)
        free_(t.Record);
    for (const Subtree &t : Subtrees)
      for (const Y3dKDTreeNode &node : t.Nodes)
        free_(node);
  }
};

// The node capacity the growth steps reach for count nodes: doubling from
// 1024 while that stays below 1048577, then in steps of 524288.
int64_t _Capacity(int64_t count)
{
  int64_t capacity = kInitialNodes;
  while (capacity < count)
    capacity = capacity * 2 < 1048577 ? capacity * 2 : capacity + 524288;
  return capacity;
}

// Whether the triangle's stored edges are its corners' differences, bit for
// bit (as the test would compute them).
bool _EdgesAreDifferences(const Y3dRTriangle *tri)
{
  const float(*v)[4] = tri->vertices;
  for (int a = 0; a < 3; a++) {
    const float e1 = v[1][a] - v[0][a], e2 = v[2][a] - v[0][a];
    if (memcmp(&e1, &tri->edge1[a], sizeof e1) != 0 || memcmp(&e2, &tri->edge2[a], sizeof e2) != 0)
      return false;
  }
  return true;
}

// Makes the searches' copy of the finished tree: the nodes, and every leaf's
// triangles (leafPrimitives, in node order) in blocks keyed by their mailbox
// index (kNoMailbox for those in one leaf only).
bool _BuildSearch(_KDObject *kd, const int32_t *leafPrimitives, int64_t references)
{
  const Y3dKDTree *tree = &kd->Public;
  const int64_t count = tree->NextFreeNodeIndex, n = tree->NumOfPrimitives;
  if (count > kMaxSearchNodes)
    return false;
  // The nodes in chunks on the thread set: each chunk's leaves, references
  // and blocks counted first, so that each knows where its leaves start.
  struct Counts {
    int64_t Leaves = 0, References = 0, Blocks = 0;
  };
  // Chunks small enough that every thread has a share at 100k triangles.
  constexpr int64_t kNodeChunk = 16384;
  std::vector<Counts> chunks((size_t)((count + kNodeChunk - 1) / kNodeChunk) + 1);
  _YThreads_ForEachChunk(count, kNodeChunk, [&](int64_t from, int64_t to) {
    Counts &c = chunks[(size_t)(from / kNodeChunk) + 1];
    for (int64_t i = from; i < to; i++) {
      const uint32_t flags = tree->Nodes[i].Flags;
      if ((flags & 3) == 3) {
        c.Leaves++;
        c.References += flags >> 2;
        c.Blocks += BlocksFor(flags >> 2);
      }
    }
  });
  for (size_t c = 1; c < chunks.size(); c++) {
    chunks[c].Leaves += chunks[c - 1].Leaves;
    chunks[c].References += chunks[c - 1].References;
    chunks[c].Blocks += chunks[c - 1].Blocks;
  }
  const int64_t blocks = chunks.back().Blocks;
  if (blocks > (int64_t)UINT32_MAX || chunks.back().References != references)
    return false;
  // The arrays below are written whole on the thread set before they are
  // read: left uninitialised, their pages are first touched there.
  _KDTop::Array<LeafSpan> leaves((size_t)chunks.back().Leaves);
  // The nodes at their exported indices first; every node is kept until
  // its parent takes it in.
  _KDTop::Array<_SearchNode> full((size_t)count);
  _KDTop::Array<uint8_t> kept((size_t)count);
  _YThreads_ForEachChunk(count, kNodeChunk, [&](int64_t from, int64_t to) {
    Counts at = chunks[(size_t)(from / kNodeChunk)];
    for (int64_t i = from; i < to; i++) {
      const Y3dKDTreeNode &node = tree->Nodes[i];
      _SearchNode &search = full[(size_t)i];
      kept[(size_t)i] = 1;
      search.Flags = node.Flags;
      if ((node.Flags & 3) != 3) {
        search.Split = node.Split;
        continue;
      }
      const uint32_t m = node.Flags >> 2;
      search.FirstBlock = (uint32_t)at.Blocks;
      leaves[(size_t)at.Leaves++] = {at.References, m, at.Blocks};
      at.References += m;
      at.Blocks += BlocksFor(m);
    }
  });
  // The inner nodes' children above, once every leaf knows its first block.
  // A leaf kept in its parent is left out of the searches' copy (the walk
  // never reads its node), which packs the others closer; the child below
  // still follows its parent, as no child below is a leaf left out.
  const int firstBits = std::max(1, (int)std::bit_width((uint64_t)std::max<int64_t>(blocks - 1, 1)));
  const uint32_t countBits =
      (uint32_t)std::max(32 - (int)kAboveCountShift - firstBits, (int)kMinAboveCountBits);
  const uint32_t firstShift = kAboveCountShift + countBits, countMask = (1u << countBits) - 1;
  kd->AboveFirstShift = firstShift;
  _YThreads_ForEachChunk(count, kNodeChunk, [&](int64_t from, int64_t to) {
    for (int64_t i = from; i < to; i++) {
      const uint32_t flags = tree->Nodes[i].Flags;
      if ((flags & 3) == 3)
        continue;
      const uint32_t above = flags >> 2, aboveFlags = tree->Nodes[above].Flags;
      const uint32_t first = full[above].FirstBlock, m = aboveFlags >> 2;
      const bool fits = m <= countMask && first < (1u << (32 - firstShift));
      if ((aboveFlags & 3) == 3 && fits) {
        full[(size_t)i].Flags =
            (flags & 3) | kAboveLeaf | m << kAboveCountShift | first << firstShift;
        kept[above] = 0;
      }
    }
  });
  std::vector<int64_t> keptBefore(chunks.size());
  _YThreads_ForEachChunk(count, kNodeChunk, [&](int64_t from, int64_t to) {
    keptBefore[(size_t)(from / kNodeChunk) + 1] =
        std::count(kept.begin() + from, kept.begin() + to, (uint8_t)1);
  });
  for (size_t c = 1; c < keptBefore.size(); c++)
    keptBefore[c] += keptBefore[c - 1];
  _KDTop::Array<uint32_t> index((size_t)count);
  _YThreads_ForEachChunk(count, kNodeChunk, [&](int64_t from, int64_t to) {
    int64_t at = keptBefore[(size_t)(from / kNodeChunk)];
    for (int64_t i = from; i < to; i++)
      index[(size_t)i] = (uint32_t)(kept[(size_t)i] ? at++ : at);
  });
  kd->Search = (_SearchNode *)_HugeAlloc(
      (size_t)std::max<int64_t>(keptBefore.back(), 1) * sizeof(_SearchNode));
  if (!kd->Search)
    return false;
  _YThreads_ForEachChunk(count, kNodeChunk, [&](int64_t from, int64_t to) {
    for (int64_t i = from; i < to; i++) {
      if (!kept[(size_t)i])
        continue;
      _SearchNode node = full[(size_t)i];
      const uint32_t flags = tree->Nodes[i].Flags;
      if ((flags & 3) != 3 && kept[flags >> 2])
        node.Flags = (flags & 3) | index[flags >> 2] << kAboveShift;
      kd->Search[index[(size_t)i]] = node;
    }
  });
  // A triangle that lies in one leaf cannot meet the same ray twice: it is
  // tested without its mailbox, which spares a scattered load and store.
  // Which triangles the leaves hold, and which more than once, as bits: the
  // references in up to 32 parts on the thread set, each marked in bits of
  // its own, so that no two threads write one cache line (a shared count
  // had every thread waiting for lines the others wrote); the parts' marks
  // are then joined, a triangle marked in two parts being held more than
  // once.
  const int64_t words = (n + 63) / 64;
  const int64_t part = std::max<int64_t>((references + 31) / 32, 1 << 16);
  const int64_t parts = (references + part - 1) / part;
  // Each part's marks are cleared by the thread that makes them.
  std::unique_ptr<uint64_t[]> partMarks(new uint64_t[(size_t)(2 * parts * words)]);
  _YThreads_ForEach(parts, [&](int64_t c) {
    uint64_t *once = &partMarks[(size_t)(2 * c * words)], *twice = once + words;
    memset(once, 0, (size_t)(2 * words) * sizeof *once);
    const int64_t end = std::min(references, (c + 1) * part);
    for (int64_t i = c * part; i < end; i++) {
      const int32_t p = leafPrimitives[i];
      const uint64_t bit = 1ull << (p & 63);
      twice[p >> 6] |= once[p >> 6] & bit;
      once[p >> 6] |= bit;
    }
  });
  std::vector<uint64_t> once((size_t)words), twice((size_t)words);
  _YThreads_ForEachChunk(words, 4096, [&](int64_t from, int64_t to) {
    for (int64_t c = 0; c < parts; c++) {
      const uint64_t *partOnce = &partMarks[(size_t)(2 * c * words)], *partTwice = partOnce + words;
      for (int64_t w = from; w < to; w++) {
        twice[(size_t)w] |= partTwice[w] | (once[(size_t)w] & partOnce[w]);
        once[(size_t)w] |= partOnce[w];
      }
    }
  });
  partMarks.reset();
  // The edges are computed by the test where every triangle in a leaf has
  // stored edges that are its corners' differences, bit for bit. Each
  // triangle a leaf holds is gathered once, in list order, into a record of
  // one cache line with what its lanes take: the references then read one
  // line each from a compact array instead of the pointer, the key and two
  // lines of a render triangle from all over memory.
  _LaneSource *sources = (_LaneSource *)_HugeAlloc((size_t)std::max<int64_t>(n, 1) * sizeof(_LaneSource));
  if (!sources)
    return false;
  const std::unique_ptr<_LaneSource, decltype(&free)> ownSources(sources, &free);
  std::atomic<bool> differences(true);
  // About 32 chunks, so that every thread has its share of the records'
  // fresh pages, of at least 4096 records and at most a huge page of them:
  // fewer threads then wait for the one that is setting up a page.
  const int64_t chunk = std::clamp<int64_t>(n / 32, 4096, kHugePage / sizeof(_LaneSource));
  _YThreads_ForEachChunk(n, chunk, [&](int64_t from, int64_t to) {
    bool same = true;
    for (int64_t i = from; i < to; i++) {
      if (!(once[(size_t)(i >> 6)] >> (i & 63) & 1))
        continue;
      Y3dRTriangle *tri = tree->Primitives[i];
      _LaneSource &source = sources[i];
      for (int c = 0; c < 3; c++)
        for (int a = 0; a < 3; a++)
          source.Corners[c][a] = tri->vertices[c][a];
      source.Key = twice[(size_t)(i >> 6)] >> (i & 63) & 1 ? MailboxKey(tri) : kNoMailbox;
      source.Triangle = tri;
      source.Polygon = tri->polygon;
      same = same && _EdgesAreDifferences(tri);
    }
    if (!same)
      differences.store(false, std::memory_order_relaxed);
  });
  const size_t size = (size_t)std::max<int64_t>(blocks, 1);
  kd->Blocks = (_KDBlock *)_HugeAlloc(size * sizeof(_KDBlock));
  kd->Triangles = (Y3dRTriangle *(*)[4])_HugeAlloc(size * sizeof *kd->Triangles);
  kd->Polygons = (const void *(*)[4])_HugeAlloc(size * sizeof *kd->Polygons);
  if (!differences.load())
    kd->Edges = (_KDEdges *)_HugeAlloc(size * sizeof(_KDEdges));
  if (!kd->Blocks || !kd->Triangles || !kd->Polygons || (!differences.load() && !kd->Edges))
    return false;
  kd->NumOfBlocks = blocks;
  _KDBlock *const blockArray = kd->Blocks;
  Y3dRTriangle *(*const triangles)[4] = kd->Triangles;
  const void *(*const polygons)[4] = kd->Polygons;
  _KDEdges *const edges = kd->Edges;
  // The leaves' references are taken in order, their records scattered:
  // each record is asked for well ahead. A block's corners are moved from
  // its records to its lanes by transposing them, four rows at a time; a
  // lane left over takes the empty record: corners that never pass the
  // inside test, the key UINT32_MAX, no triangle or polygon.
  static const _LaneSource kEmpty = {{{NAN, NAN, NAN}, {NAN, NAN, NAN}, {NAN, NAN, NAN}},
                                     UINT32_MAX, nullptr, nullptr};
  using Lane = std::pair<const _LaneSource *, uint32_t>;
  const auto writeBlock = [&](int64_t block, const Lane *lanes, int m) {
    const _LaneSource *from[4];
    for (int k = 0; k < 4; k++)
      from[k] = k < m ? lanes[k].first : &kEmpty;
    _KDBlock &b = blockArray[block];
    float(*const corners[3])[4] = {b.A, b.B, b.C};
    for (int c = 0; c < 3; c++) {
      // A corner's three coordinates and the next float of the record.
      __m128 r0 = _mm_loadu_ps(from[0]->Corners[c]), r1 = _mm_loadu_ps(from[1]->Corners[c]);
      __m128 r2 = _mm_loadu_ps(from[2]->Corners[c]), r3 = _mm_loadu_ps(from[3]->Corners[c]);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      _mm_store_ps(corners[c][0], r0);
      _mm_store_ps(corners[c][1], r1);
      _mm_store_ps(corners[c][2], r2);
    }
    for (int k = 0; k < 4; k++) {
      b.Key[k] = from[k]->Key;
      triangles[block][k] = from[k]->Triangle;
      polygons[block][k] = from[k]->Polygon;
    }
    if (edges)
      for (int k = 0; k < 4; k++) {
        const Y3dRTriangle *tri = from[k]->Triangle;
        for (int a = 0; a < 3; a++) {
          edges[block].E1[a][k] = tri ? tri->edge1[a] : NAN;
          edges[block].E2[a][k] = tri ? tri->edge2[a] : NAN;
        }
      }
  };
  FillLanesByBlock(leaves, [&](int64_t i) {
    constexpr int64_t kAhead = 16;
    if (i + kAhead < references)
      _mm_prefetch((const char *)&sources[leafPrimitives[i + kAhead]], _MM_HINT_T0);
    return Lane(&sources[leafPrimitives[i]], 0);
  }, writeBlock);
  return true;
}

// One entry of the traversal stack: a node (or, Node null, the leaf of
// Count triangles from block First; Count kNoLeaf past the tree's end) with
// the distance and point where the ray enters it, and the record below it.
struct _StackEntry {
  const _SearchNode *Node;
  float T;
  float Point[3];
  int Previous;
  uint32_t First, Count;
};

constexpr uint32_t kNoLeaf = UINT32_MAX;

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

// How near (relative to the coordinates' size) a ray must pass a split plane
// for the walk to visit both sides: the crossings and points of the walk are
// rounded, and a triangle touching the plane lies on one side only.
constexpr float kPlaneSlack = 1.0f / 131072;

// The mailboxes a closest-hit search marks as tested by its ray (stamp + 1).
// A mailbox never holds a stamp above the ray's own before it: stamps only
// grow, and the frame reset zeroes the mailboxes whenever it sets the counter
// back. So a mark needs no read: the mailbox ends as the check would leave
// it. Nor does the search read a mailbox, so the marks may land in any order
// before it returns. Each mailbox is asked for when its triangle is tested
// and written kLag marks later, or when the search ends: the mailboxes lie
// all over memory, and a store made at once waited for its line and held up
// the walk's own stores behind it, while the line now comes in as the walk
// goes on. (Random rays over a million triangles took 5-10% longer so; a
// longer lag was no faster, a shorter one slower.) Stores past the caches
// would spare reading the lines, and took those rays some 3% less time, but
// coherent rays, whose mailboxes are mostly still cached, 4-8% more.
struct _Marks {
  static constexpr int kLag = 8;
  Y3dRWAccelerator *Thread;
  int64_t Mark;
  uint32_t Count = 0;
  Y3dTriangleMailbox *Boxes[kLag];

  _Marks(Y3dRWAccelerator *thread, int64_t stamp) : Thread(thread), Mark(stamp + 1) {}
  _Marks(const _Marks &) = delete;
  _Marks &operator=(const _Marks &) = delete;

  void Add(int64_t index)
  {
    Y3dTriangleMailbox *box = MailboxOf(Thread, index);
    if (!box)
      return;
    _mm_prefetch((const char *)box, _MM_HINT_T0);
    Y3dTriangleMailbox *&slot = Boxes[Count++ % kLag];
    if (Count > kLag)
      slot->RayId = Mark;
    slot = box;
  }

  ~_Marks()
  {
    for (uint32_t i = 0; i < std::min<uint32_t>(Count, kLag); i++)
      Boxes[i]->RayId = Mark;
  }
};

// The triangle test on the lanes in mask of block i: its edges the corners'
// differences, or the kept ones.
[[gnu::always_inline]] inline int _TestBlock(const _KDObject *kd, const RayLanes &lanes, int64_t i,
                                             int mask, Faces faces, float t[4], float u[4],
                                             float v[4], int *front)
{
  const _KDBlock &b = kd->Blocks[i];
  return TestLanes(lanes, b, mask, faces, t, u, v, front, [&](__m128 *e1, __m128 *e2) {
    for (int a = 0; a < 3; a++) {
      if (kd->Edges) {
        e1[a] = _mm_load_ps(kd->Edges[i].E1[a]);
        e2[a] = _mm_load_ps(kd->Edges[i].E2[a]);
      } else {
        const __m128 corner = _mm_load_ps(b.A[a]);
        e1[a] = _mm_sub_ps(_mm_load_ps(b.B[a]), corner);
        e2[a] = _mm_sub_ps(_mm_load_ps(b.C[a]), corner);
      }
    }
  });
}

// A closest-hit search's leaf: each reference counts as a visit, and every
// candidate's mailbox is marked. A triangle met again in a later leaf is not
// kept from the test: it gives the same distance as before, which is not
// below the best hit any more, so the best hit comes out as with the check,
// and the scattered read of the mailbox is spared. The best hit's triangle
// is kept as its place beside the blocks, asked for then and read when the
// search ends: a read at once held the walk up until its line came. A
// block's mailboxes are asked for right after its test: asking for all the
// leaf's before its tests, or after them, made random rays over a million
// triangles 4-10% slower.
template <Faces F>
void _ClosestInLeaf(Y3dRWAccelerator *thread, _Marks *marks, const RayLanes &lanes, Y3dRay *ray,
                    const _KDObject *kd, int64_t i, uint32_t count, const void *exclude,
                    Y3dRayHit *hit, Closest *best, Y3dRTriangle *const **bestTriangle)
{
  // The visits are counted once for the leaf: an add to the thread's
  // statistics for each block put two more stores in the queue behind the
  // marks, which wait there for their lines.
  thread->RayStats.PrimitiveVisits += count;
  for (; count > 0; i++) {
    const _KDBlock *b = &kd->Blocks[i];
    const uint32_t n = std::min<uint32_t>(count, 4);
    count -= n;
    const int candidates = CandidateLanes(kd->Polygons[i], n, exclude);
    float t[4], u[4], v[4];
    int front = 0;
    int hits = _TestBlock(kd, lanes, i, candidates, F, t, u, v, &front);
    for (int m = candidates; m; m &= m - 1)
      marks->Add(MailboxIndex(b->Key[__builtin_ctz((unsigned)m)]));
    for (; hits; hits &= hits - 1) {
      const int k = __builtin_ctz((unsigned)hits);
      const bool facing = (front >> k) & 1;
      SetFrontFlag(ray, facing);
      if (t[k] < best->T) {
        hit->U = u[k];
        hit->V = v[k];
        *best = {t[k], nullptr, facing, best->Hits + 1};
        *bestTriangle = &kd->Triangles[i][k];
        _mm_prefetch((const char *)*bestTriangle, _MM_HINT_T0);
      }
    }
  }
}

// A shadow search's leaf, counted in the thread's statistics as a test of
// one triangle after the other would count it.
bool _ShadowInLeaf(Y3dRWAccelerator *thread, int64_t stamp, const RayLanes &lanes, Y3dRay *ray,
                   const _KDObject *kd, int64_t i, uint32_t count, const void *exclude,
                   float maxDistance)
{
  Y3dRayStats &stats = thread->RayStats;
  for (; count > 0; i++) {
    const _KDBlock *b = &kd->Blocks[i];
    const uint32_t n = std::min<uint32_t>(count, 4);
    count -= n;
    const int candidates = CandidateLanes(kd->Polygons[i], n, exclude);
    float t[4], u[4], v[4];
    int front = 0;
    const int found = _TestBlock(kd, lanes, i, candidates, Faces::Both, t, u, v, &front);
    int tested = 0;
    for (int m = candidates; m; m &= m - 1) {
      const int k = __builtin_ctz((unsigned)m);
      if (FirstTest(thread, MailboxIndex(b->Key[k]), stamp))
        tested |= 1 << k;
    }
    int counted = (1 << n) - 1;
    bool blocked = false;
    for (int hits = found & tested; hits; hits &= hits - 1) {
      const int k = __builtin_ctz((unsigned)hits);
      if (t[k] <= maxDistance) {
        SetFrontFlag(ray, (front >> k) & 1);
        counted = (2 << k) - 1;
        blocked = true;
        break;
      }
    }
    stats.PrimitiveVisits += (uint64_t)__builtin_popcount((unsigned)counted);
    stats.CandidateTests += (uint64_t)__builtin_popcount((unsigned)(candidates & counted));
    stats.TriangleTests += (uint64_t)__builtin_popcount((unsigned)(tested & counted));
    if (blocked)
      return true;
  }
  return false;
}

enum class Search { Closest, ClosestFront, Shadow };

// Asks for the cache lines of the records from .. to.
template <typename T>
inline void _Prefetch(const T *from, const T *to)
{
  for (uintptr_t p = (uintptr_t)from & ~(uintptr_t)63; p < (uintptr_t)to; p += 64)
    _mm_prefetch((const char *)p, _MM_HINT_T0);
}

// Havran's recursive traversal with entry and exit records on a stack; the
// search ends at the first leaf whose exit is not before the best hit. A
// ray passing a split plane within the slack visits both sides, the side it
// comes from first, the crossing kept inside the node's stretch of the ray.
// It starts on a cache line, so that its loops keep their place in the
// processor's fetch blocks whatever code comes before it in the file (an
// edit of the build's code elsewhere here moved them, and the closest hits
// took some hundredths longer).
template <Search S>
[[gnu::aligned(64)]] int _Traverse(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                   Y3dRayHit *hit, float maxDistance)
{
  const _KDObject *kd = thread ? (const _KDObject *)thread->KDTree : nullptr;
  if (!kd || !kd->Search || kd->Public.NextFreeNodeIndex <= 0)
    return 0;
  const Y3dKDTree *tree = &kd->Public;
  const int64_t stamp = thread->RayCounter++;
  for (int a = 0; a < 3; a++)
    ray->InvDirection[a] = 1.0f / ray->Direction[a];
  float entry, exit;
  if (!_Clip(tree, ray, &entry, &exit))
    return 0;
  const float *o = ray->Origin, *d = ray->Direction;
  float size = 0;
  for (int a = 0; a < 3; a++)
    size = std::max({size, std::fabs(o[a]) + std::fabs(tree->BBoxMin[a]),
                     std::fabs(o[a]) + std::fabs(tree->BBoxMax[a])});
  const float slack = kPlaneSlack * size;
  const Watertight w(ray);
  const RayLanes lanes(ray, w);
  _StackEntry stack[kStackSize];
  int en = 0, ex = 1;
  stack[en] = {kd->Search, entry, {o[0], o[1], o[2]}, -1, 0, 0};
  stack[ex] = {nullptr, exit, {o[0] + exit * d[0], o[1] + exit * d[1], o[2] + exit * d[2]}, -1,
               0, kNoLeaf};
  Closest best;
  Y3dRTriangle *const *bestTriangle = nullptr;
  _Marks marks(thread, stamp);
  const _SearchNode *node = kd->Search;
  const uint32_t firstShift = kd->AboveFirstShift,
                 countMask = (1u << (firstShift - kAboveCountShift)) - 1;
  uint32_t first = 0, count = 0;
  for (;;) {
    if (stack[en].T > (S == Search::Shadow ? maxDistance : 1e30f))
      return 0;
    // Down to a leaf: node null once it is found (first, count).
    while (node) {
      const uint32_t flags = node->Flags;
      const int a = (int)(flags & 3);
      if (a == 3) {
        first = node->FirstBlock;
        count = flags >> 2;
        break;
      }
      const float p = node->Split;
      // The child above: its node, or null for a leaf kept in this one.
      const bool aboveLeaf = flags & kAboveLeaf;
      const _SearchNode *below = node + 1,
                        *above = aboveLeaf ? nullptr : kd->Search + (flags >> kAboveShift);
      const uint32_t aboveFirst = flags >> firstShift,
                     aboveCount = (flags >> kAboveCountShift) & countMask;
      // The child below follows this node, mostly in its cache line: where it
      // is an inner node, what its child above starts with (that child's
      // node, or the first block of a leaf kept in it) is asked for now, a
      // step before a closest-hit walk may need it. Shadow rays, which mostly
      // stop early, leave it: there it costs more than it saves.
      if constexpr (S != Search::Shadow) {
        if (const uint32_t next = below->Flags; (next & 3) != 3) {
          if (!(next & kAboveLeaf))
            _mm_prefetch((const char *)(kd->Search + (next >> kAboveShift)), _MM_HINT_T0);
          else if ((next >> kAboveCountShift) & countMask)
            _mm_prefetch((const char *)(kd->Blocks + (next >> firstShift)), _MM_HINT_T0);
        }
      }
      const float in = stack[en].Point[a], out = stack[ex].Point[a];
      bool toBelow, toAbove;
      if (d[a] == 0) {
        // Parallel to the plane: the side of the origin.
        toBelow = p >= in;
        toAbove = !toBelow;
      } else {
        toBelow = std::min(in, out) <= p + slack;
        toAbove = std::max(in, out) > p - slack;
      }
      // Branches choose the child: the processor goes on to load the one it
      // guesses while this node's split is compared, which a choice without
      // branches gave up (random rays over a million triangles some 10%
      // slower so).
      if (toBelow != toAbove) {
        node = toBelow ? below : above;
        first = aboveFirst;
        count = aboveCount;
        continue;
      }
      const bool forward = d[a] > 0;
      const _SearchNode *far = forward ? above : below;
      node = forward ? below : above;
      first = aboveFirst;
      count = aboveCount;
      if (ex + 2 >= kStackSize)       // the next record may skip the entry's slot
        return 0;
      float t = (p - o[a]) * ray->InvDirection[a];
      if (!(t >= stack[en].T))
        t = stack[en].T;
      if (t > stack[ex].T)
        t = stack[ex].T;
      const int previous = ex;
      if (++ex == en)
        ex++;
      const int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
      _StackEntry &e = stack[ex];
      if (far)
        _mm_prefetch((const char *)far, _MM_HINT_T0);
      else if (aboveCount)
        _mm_prefetch((const char *)(kd->Blocks + aboveFirst), _MM_HINT_T0);
      e.Node = far;
      e.T = t;
      e.Point[a] = p;
      e.Point[a1] = o[a1] + t * d[a1];
      e.Point[a2] = o[a2] + t * d[a2];
      e.Previous = previous;
      e.First = aboveFirst;
      e.Count = aboveCount;
    }

    const int64_t blocks = BlocksFor(count);
    // The leaf's blocks are read one after the other: ask for all at once,
    // with their polygons only when one is excluded and their edges only
    // where they are kept.
    _Prefetch(kd->Blocks + first, kd->Blocks + first + blocks);
    if (exclude)
      _Prefetch(kd->Polygons + first, kd->Polygons + first + blocks);
    if (kd->Edges)
      _Prefetch(kd->Edges + first, kd->Edges + first + blocks);
    if constexpr (S == Search::Shadow) {
      if (_ShadowInLeaf(thread, stamp, lanes, ray, kd, first, count, exclude, maxDistance))
        return 1;
    } else {
      constexpr Faces F = S == Search::Closest ? Faces::Both : Faces::Front;
      _ClosestInLeaf<F>(thread, &marks, lanes, ray, kd, first, count, exclude, hit, &best,
                        &bestTriangle);
      if (best.Hits > 0 && best.T <= stack[ex].T) {
        FinishHit(ray, hit, best.T, *bestTriangle, F == Faces::Front || best.Front);
        return 1;
      }
    }
    en = ex;
    node = stack[ex].Node;
    first = stack[ex].First;
    count = stack[ex].Count;
    if (!node && count == kNoLeaf)
      return 0;
    ex = stack[en].Previous;
  }
}

} // namespace

void _Y3dKDTree_RefreshTriangles(Y3dKDTree *tree)
{
  if (_KDObject *kd = (_KDObject *)tree)
    for (int64_t i = 0; i < kd->NumOfBlocks; i++)
      for (int k = 0; k < 4; k++)
        if (const Y3dRTriangle *tri = kd->Triangles[i][k])
          RefreshLane(tri, &kd->Polygons[i][k], &kd->Blocks[i].Key[k], true);
}

YClass Y3dKDTree_class = {(char *)"KDTree", sizeof(_KDObject), nullptr, nullptr, 0, nullptr, 0,
                          0, 0, nullptr, 0, 0, _Init, nullptr, _Free};

namespace {

// Y3dKDTree_Build, with known (where given) the finiteness of each
// triangle's corners, 1 or 0, as TriangleFinite gives it.
Y3dKDTree *_BuildTree(Y3dRTriangle **primitives, int64_t n, Y3dKDPrimitiveBox *boxes,
                      const float boundsMin[4], const float boundsMax[4], const uint8_t *known)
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
      // Triangles with a corner that is not finite are left out.
      // Each list of the build carries its primitives' boxes beside it,
      // divided with it, so that a node reads them in order.
      // The triangles are looked at in chunks on the thread set, each
      // chunk's kept ones counted first, so that each knows where its own
      // go; the lists are first touched there.
      constexpr int64_t kChunk = 4096;
      std::vector<int64_t> kept((size_t)((n + kChunk - 1) / kChunk) + 1);
      std::vector<uint8_t> own(known ? 0 : (size_t)n);
      const uint8_t *const finite = known ? known : own.data();
      _YThreads_ForEachChunk(n, kChunk, [&](int64_t from, int64_t to) {
        int64_t count = 0;
        for (int64_t i = from; i < to; i++)
          count += known ? known[i] : (own[(size_t)i] = TriangleFinite(primitives[i]));
        kept[(size_t)(from / kChunk) + 1] = count;
      });
      for (size_t c = 1; c < kept.size(); c++)
        kept[c] += kept[c - 1];
      _KDTop::Array<int32_t> indices((size_t)kept.back());
      _KDTop::Array<Y3dKDPrimitiveBox> carried((size_t)kept.back());
      _YThreads_ForEachChunk(n, kChunk, [&](int64_t from, int64_t to) {
        int64_t at = kept[(size_t)(from / kChunk)];
        for (int64_t i = from; i < to; i++)
          if (finite[i]) {
            indices[(size_t)at] = (int32_t)i;
            carried[(size_t)at++] = boxes[i];
          }
      });
      const int64_t threads = YThreads_OptimalThreadCount();
      _KDTop split;
      split.Tree = tree;
      split.Threshold = threads > 1
                            ? std::max<int64_t>((int64_t)indices.size() / (8 * threads), 4096)
                            : (int64_t)indices.size();
      _KDTop::Task root;
      root.List = std::move(indices);
      root.Boxes = std::move(carried);
      memcpy(root.Lo, tree->BBoxMin, sizeof root.Lo);
      memcpy(root.Hi, tree->BBoxMax, sizeof root.Hi);
      split.Run(std::move(root), std::max<int64_t>(threads, 1));
      built = !split.Failed;
      tree->LeavesAtMaxDepth = split.LeavesAtMaxDepth;
      tree->LeavesFromBadRefines = split.LeavesFromBadRefines;
      int64_t count, references;
      split.Count(&count, &references);
      const int64_t capacity = _Capacity(count);
      // Left uninitialised: every entry is written by the copy.
      std::unique_ptr<int32_t[]> leafPrimitives(
          built ? new (std::nothrow) int32_t[(size_t)std::max<int64_t>(references, 1)] : nullptr);
      Y3dKDTreeNode *nodes =
          leafPrimitives
              ? (Y3dKDTreeNode *)realloc(tree->Nodes, (size_t)capacity * sizeof *nodes)
              : nullptr;
      if (nodes) {
        tree->Nodes = nodes;
        tree->NumOfAllocatedNodes = capacity;
        split.Emit(nodes, leafPrimitives.get());
        tree->NextFreeNodeIndex = count;
        built = _BuildSearch((_KDObject *)tree, leafPrimitives.get(), references);
      } else {
        split.FreeLeaves();
        built = false;
      }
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

} // namespace

Y3dKDTree *Y3dKDTree_Build(Y3dRTriangle **primitives, int64_t n, Y3dKDPrimitiveBox *boxes,
                           const float boundsMin[4], const float boundsMax[4])
{
  return _BuildTree(primitives, n, boxes, boundsMin, boundsMax, nullptr);
}

void _Y3dKDTree_CountBins(const Y3dKDPrimitiveBox *boxes, int64_t n, const float *lo,
                          const float *hi, int axis, int64_t chunk, Y3dKDBinCounts *bins)
{
  _AxisBins counted;
  counted.Start(lo, hi, axis);
  if (chunk <= 0) {
    counted.Count(boxes, n, axis);
  } else {
    _AxisBins *out[3] = {};
    out[axis] = &counted;
    _ChunkedBins::Count(boxes, n, chunk, out);
  }
  for (int b = 0; b < kBins; b++) {
    const _Bin &bin = counted.Bins[(size_t)b];
    // A bin no edge fell in is handed out as zeros.
    const bool marked = counted.Touched[b];
    bins[b] = {bin.Starts - bin.StartsAt - bin.PlanarAt,
               bin.Ends - bin.PlanarAt,
               bin.StartsAt,
               bin.PlanarAt,
               marked ? bin.Largest : 0.0f,
               (int32_t)marked};
  }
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
  // Every box is written below, its unused fourth floats as zeros; the
  // entries past the last are cleared here.
  Y3dKDPrimitiveBox *boxes = (Y3dKDPrimitiveBox *)malloc((size_t)(n + 33) * sizeof *boxes);
  if (!boxes)
    return;
  memset(boxes + n, 0, 33 * sizeof *boxes);
  std::vector<uint8_t> finite;
  try {
    finite.resize((size_t)n);
  } catch (const std::bad_alloc &) {
    free(boxes);
    return;
  }
  // The boxes and the bounds of each chunk of triangles on the thread set,
  // the chunks' bounds then taken in order: of equal bounds (a zero of
  // either sign) the first one stays, as in one pass over all.
  struct Bounds {
    float Lo[4] = {1e30f, 1e30f, 1e30f, 0}, Hi[4] = {-1e30f, -1e30f, -1e30f, 0};
    bool Any = false;
  };
  // Chunks small enough that every thread has its share at 100k triangles.
  constexpr int64_t kChunk = 8192;
  std::vector<Bounds> chunks((size_t)((n + kChunk - 1) / kChunk));
  _YThreads_ForEachChunk(n, kChunk, [&](int64_t from, int64_t to) {
    Bounds &b = chunks[(size_t)(from / kChunk)];
    for (int64_t i = from; i < to; i++) {
      const Y3dRTriangle *tri = accelerator->Primitives[i];
      TriangleBounds(tri, boxes[i].Min, boxes[i].Max);
      boxes[i].Min[3] = boxes[i].Max[3] = 0;
      finite[(size_t)i] = TriangleFinite(tri);
      if (!finite[(size_t)i])
        continue;
      b.Any = true;
      for (int a = 0; a < 3; a++) {
        b.Lo[a] = std::min(b.Lo[a], boxes[i].Min[a]);
        b.Hi[a] = std::max(b.Hi[a], boxes[i].Max[a]);
      }
    }
  });
  float lo[4] = {1e30f, 1e30f, 1e30f, 0}, hi[4] = {-1e30f, -1e30f, -1e30f, 0};
  bool any = false;
  for (const Bounds &b : chunks) {
    if (!b.Any)
      continue;
    any = true;
    for (int a = 0; a < 3; a++) {
      lo[a] = std::min(lo[a], b.Lo[a]);
      hi[a] = std::max(hi[a], b.Hi[a]);
    }
  }
  if (!any) {
    free(boxes);
    return;
  }
  memcpy(accelerator->BBoxMin, lo, sizeof lo);
  memcpy(accelerator->BBoxMax, hi, sizeof hi);
  Y3dKDTree *tree = _BuildTree(accelerator->Primitives, n, boxes, lo, hi, finite.data());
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
