// The bounding-volume hierarchy object and its searches. The exported nodes
// (one array in depth-first order, first child adjacent, leaf arrays in one
// pool) are built by BVHBuild.cpp; the searches walk the 4-wide structure
// made from them (BVHWide.cpp).
#include "accel/Accelerators.h"
#include "accel/BVHInternal.h"
#include "accel/RayTests.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>

#include "ycore/Time.h"

using namespace accel;

namespace {

// Nulls every pointer the object owns before a build starts, so that _Free can also run on a tree
// whose build stopped halfway.
void _Init(YObject *object)
{
  BVHObject *bvh = (BVHObject *)object;
  bvh->Public.VisualModel = nullptr;
  bvh->Public.Nodes = nullptr;
  bvh->Public.NumOfNodes = bvh->Public.NumOfAllocatedNodes = 0;
  bvh->LeafPool = nullptr;
  memset(&bvh->Wide, 0, sizeof bvh->Wide);
}

int _Free(YObject *object)
{
  BVHObject *object_ = (BVHObject *)object;
  Y3dBVH *bvh = &object_->Public;
  // Every leaf array lies in the pool.
  free(object_->LeafPool);
  object_->LeafPool = nullptr;
  FreeWideTree(&object_->Wide);
  free(bvh->Nodes);
  bvh->Nodes = nullptr;
  bvh->NumOfNodes = bvh->NumOfAllocatedNodes = 0;
  if (bvh->VisualModel)
    _Y_Delete((YObject *)bvh->VisualModel);
  bvh->VisualModel = nullptr;
  return 0;
}

void _Release(Y3dBVH **slot)
{
  if (*slot)
    _Y_Delete((YObject *)*slot);
  *slot = nullptr;
}

// The tree to search, or null when the thread has none with nodes. The cast relies on the BVH
// having been made through Y3dBVH_class, which allocates a whole BVHObject. Either node array will
// do, as a tree may be 4 or 8 wide.
const WideTree *_TreeOf(const Y3dRWAccelerator *thread)
{
  if (!thread || !thread->BVH || thread->BVH->NumOfNodes <= 0)
    return nullptr;
  const WideTree &tree = ((const BVHObject *)thread->BVH)->Wide;
  return tree.Nodes || tree.Nodes8 ? &tree : nullptr;
}

template <Faces F>
int _Closest(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit)
{
  const WideTree *tree = _TreeOf(thread);
  if (!tree)
    return 0;
  PrepareRay(ray);
  // The search fills a local record, so on a miss the caller's hit is left as it was.
  WideHit best;
  if (!WideClosest(*tree, ray, exclude, F == Faces::Front, &best))
    return 0;
  hit->U = best.U;
  hit->V = best.V;
  // When only front faces are accepted, a hit is a front hit by definition; otherwise the side
  // comes from the search.
  FinishHit(ray, hit, best.T, best.Triangle, F == Faces::Front || best.Front);
  return 1;
}

} // namespace

YClass Y3dBVH_class = {(char *)"BVH", sizeof(BVHObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                       nullptr, 0, 0, _Init, nullptr, _Free};

void Y3dAccelerator_BuildBVH(Y3dAccelerator *accelerator)
{
  if (!accelerator)
    return;
  // The old tree goes before the checks, so each early return leaves the accelerator with no BVH
  // instead of one over earlier primitives.
  _Release(&accelerator->BVH);
  const int64_t n = (int32_t)accelerator->NumOfPrimitives;
  if (n <= 0 || !accelerator->Primitives)
    return;
  BVHObject *object = (BVHObject *)YObject_New(&Y3dBVH_class);
  if (!object)
    return;
  Y3dBVH *bvh = &object->Public;
  bvh->BuildStartTime = Y_GetMilliseconds();
  bvh->BuildEndTime = -1;
  // Both limits must be set before BuildBVHNodes, whose builder reads them: 4 primitives make a
  // leaf, 5 are split, and at depth 32 a node becomes a leaf whatever its count.
  bvh->MaxDepth = 32;
  bvh->MaxLeafPrimitives = 4;
  bvh->Primitives = accelerator->Primitives;
  bool built = false;
  {
    // Receives the indices of the primitives in leaf order, which BuildWideTree needs after the
    // nodes are laid down. It is freed at the end of this block.
    std::vector<uint32_t> order;
    float lo[4], hi[4];
    if (BuildBVHNodes(object, accelerator->Primitives, n, &order, lo, hi)) {
      memcpy(accelerator->BBoxMin, lo, sizeof lo);
      memcpy(accelerator->BBoxMax, hi, sizeof hi);
      built = BuildWideTree(object, order);
    }
  }
  bvh->PrimitiveInfo = nullptr;
  // The array was only borrowed for the build. The accelerator owns it and may free it while the
  // tree lives on, since the leaves point into the tree's own pool.
  bvh->Primitives = nullptr;
  bvh->BuildEndTime = Y_GetMilliseconds();
  if (!built) {
    // A tree that could not be completed is dropped whole.
    _Y_Del((YObject *)bvh);
    return;
  }
  bvh->Header.RefCnt++;
  accelerator->BVH = bvh;
}

int Y3dRay_IntersectBVH(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit)
{
  return _Closest<Faces::Both>(thread, ray, exclude, hit);
}

int Y3dRay_IntersectBVHBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                    Y3dRayHit *hit)
{
  return _Closest<Faces::Front>(thread, ray, exclude, hit);
}

int Y3dShadowRay_IntersectBVH(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                              float maxDistance)
{
  const WideTree *tree = _TreeOf(thread);
  if (!tree)
    return 0;
  // Gives each shadow ray a number of its own before the search, which receives the thread record;
  // the closest-hit searches here leave the counter alone.
  thread->RayCounter++;
  PrepareRay(ray);
  return WideShadow(*tree, thread, ray, exclude, maxDistance);
}

void _Y3dBVH_RefreshTriangles(Y3dBVH *bvh)
{
  // Rewrites the triangle data in the wide tree's blocks and leaves nodes and bounds as they are,
  // so moved corners need a new build. A null BVH is ignored.
  if (BVHObject *object = (BVHObject *)bvh)
    RefreshBlocks(object->Wide.Blocks, object->Wide.NumOfBlocks, false);
}
