// What the BVH's files share: the object as it is allocated (the exported
// record, then the leaf pool and the 4-wide search structure the walks use),
// the build of the exported nodes and the making of the search structure.
#ifndef YRENDER_ACCEL_BVHINTERNAL_H
#define YRENDER_ACCEL_BVHINTERNAL_H

#include "accel/TriangleBlocks.h"
#include "ycore/Memory.h"
#include "yrender/Accelerator.h"

#include <stdint.h>
#include <stdlib.h>

#include <vector>

namespace accel {

// W children's boxes, one axis bound per row, and their references: a
// node index, a leaf (kLeafBit, triangle count << 32, first block) or kEmpty.
template <int W> struct alignas(64) WideNodeOf {
  float Lo[3][W];
  float Hi[3][W];
  uint64_t Child[W];
};
using WideNode = WideNodeOf<4>;
using WideNode8 = WideNodeOf<8>;

inline constexpr uint64_t kLeafBit = 1ull << 63, kEmpty = ~0ull;

// The search structure: nodes of four children, or of eight for the AVX2
// walks where the processor runs them (one of the two arrays is set).
struct WideTree {
  WideNode *Nodes;
  WideNode8 *Nodes8;
  int64_t NumOfNodes;
  WideTriangles *Blocks;
  int64_t NumOfBlocks;
  uint64_t Root;
};

// Room for count records of T, aligned for them and released with free;
// large arrays on huge pages, so that the threads filling them meet few page
// faults. Null when memory ran out.
template <typename T> T *AllocateRecords(int64_t count)
{
  const size_t bytes = (size_t)std::max<int64_t>(count, 1) * sizeof(T);
  static_assert(Y_LARGE_BLOCK % alignof(T) == 0 && sizeof(T) % alignof(T) == 0);
  return (T *)(bytes >= Y_LARGE_BLOCK ? _Y_MallocLarge(bytes, false)
                                      : aligned_alloc(alignof(T), bytes));
}

// The BVH object: the exported record first.
struct BVHObject {
  Y3dBVH Public;
  Y3dRTriangle **LeafPool;        // every leaf's triangle pointers, in leaf order
  WideTree Wide;
};

// Builds the exported nodes over the finite ones of primitives[0 .. n), on
// the thread set: binned surface-area splits, at most MaxLeafPrimitives per
// leaf above MaxDepth. The tree's bounds are the primitives' bounds widened
// by 1e-4 of their diagonal; the unwidened ones go to boundsMin, boundsMax.
// The leaves' arrays point into one pool, whose order (by index into
// primitives) goes to order. False when no primitive is finite or memory ran
// out; the object is then to be dropped.
bool BuildBVHNodes(BVHObject *bvh, Y3dRTriangle **primitives, int64_t n,
                   std::vector<uint32_t> *order, float *boundsMin, float *boundsMax);

// Makes the 4-wide search structure from the exported nodes and the pool in
// that order.
bool BuildWideTree(BVHObject *bvh, const std::vector<uint32_t> &order);

void FreeWideTree(WideTree *tree);

// The closest hit over the wide tree: true with the hit record's u, v, the
// distance, triangle and front flag in best.
struct WideHit {
  float T;
  float U, V;
  Y3dRTriangle *Triangle;
  uint32_t Ordinal;
  bool Front;
};
bool WideClosest(const WideTree &tree, Y3dRay *ray, const void *exclude, bool frontOnly,
                 WideHit *best);
// The shadow test over the wide tree, counting into the thread's statistics.
bool WideShadow(const WideTree &tree, Y3dRWAccelerator *thread, Y3dRay *ray, const void *exclude,
                float maxDistance);

} // namespace accel

#endif
