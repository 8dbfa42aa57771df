// The bounding-volume hierarchy: a top-down build that splits at the middle
// of the centroid bounds, or for nodes of more than 128 primitives at the
// cheapest of seven planes per axis by surface area; nodes in one array in
// depth-first order. The searches walk it with the Plücker box test and a
// 32-entry stack of deferred nodes.
#include "accel/RayTests.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>

#include "ycore/Time.h"

using namespace accel;

namespace {

struct _PrimitiveInfo {
  float Min[4];
  float Max[4];
  float Centroid[4];
};

enum { kStackSize = 32, kSAHThreshold = 128, kGrowthStep = 0x80000 };

void _Init(YObject *object)
{
  ((Y3dBVH *)object)->VisualModel = nullptr;
}

void _FreeLeafArrays(Y3dBVHNode *nodes, int64_t count)
{
  for (int64_t i = 0; i < count; i++)
    if ((nodes[i].Flags & 3) == Y3DBVH_LEAF && (nodes[i].Flags >> 3) >= 2)
      free(nodes[i].Primitives);
}

int _Free(YObject *object)
{
  Y3dBVH *bvh = (Y3dBVH *)object;
  _FreeLeafArrays(bvh->Nodes, bvh->NumOfNodes);
  free(bvh->Nodes);
  bvh->Nodes = nullptr;
  bvh->NumOfNodes = bvh->NumOfAllocatedNodes = 0;
  if (bvh->VisualModel)
    _Y_Delete((YObject *)bvh->VisualModel);
  bvh->VisualModel = nullptr;
  return 0;
}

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
  float HalfArea() const
  {
    const float dx = Max[0] - Min[0], dy = Max[1] - Min[1], dz = Max[2] - Min[2];
    return dx * dy + dy * dz + dz * dx;
  }
};

// The build's working state; node indices, never node addresses, are kept
// across the recursion because the node array moves when it grows.
struct _Builder {
  Y3dBVH *Bvh;
  const _PrimitiveInfo *Info;
  int64_t *Scratch;
  bool Failed = false;

  bool Grow()
  {
    const int64_t capacity = Bvh->NumOfAllocatedNodes;
    const int64_t grown = capacity <= kGrowthStep ? capacity * 2 : capacity + kGrowthStep;
    void *nodes = realloc(Bvh->Nodes, (size_t)grown * sizeof(Y3dBVHNode));
    if (!nodes)
      return false;
    Bvh->Nodes = (Y3dBVHNode *)nodes;
    Bvh->NumOfAllocatedNodes = grown;
    return true;
  }

  void Leaf(int64_t index, int64_t *list, int64_t n, uint32_t overlap)
  {
    Y3dBVHNode *node = &Bvh->Nodes[index];
    node->Flags = (uint32_t)(n * 8) + overlap * Y3DBVH_OVERLAP + Y3DBVH_LEAF;
    node->Primitives = nullptr;
    Bvh->NumOfNodes++;
    if (n == 1) {
      node->Primitives = Bvh->Primitives[list[0]];
    } else if (n > 1) {
      Y3dRTriangle **array = (Y3dRTriangle **)malloc((size_t)n * sizeof *array);
      if (!array) {
        node->Flags = overlap * Y3DBVH_OVERLAP + Y3DBVH_LEAF;
        Failed = true;
        return;
      }
      for (int64_t i = 0; i < n; i++)
        array[i] = Bvh->Primitives[list[i]];
      node->Primitives = array;
    }
  }

  void Build(int64_t *list, int64_t n, const float *lo, const float *hi, uint32_t overlap,
             int depth)
  {
    if (Failed)
      return;
    if (Bvh->NumOfNodes == Bvh->NumOfAllocatedNodes && !Grow()) {
      Failed = true;
      return;
    }
    const int64_t index = Bvh->NumOfNodes;
    memcpy(Bvh->Nodes[index].BBoxMin, lo, sizeof(float[4]));
    memcpy(Bvh->Nodes[index].BBoxMax, hi, sizeof(float[4]));
    if (n <= Bvh->MaxLeafPrimitives || depth >= Bvh->MaxDepth) {
      Leaf(index, list, n, overlap);
      return;
    }

    _Box centroids;
    for (int64_t i = 0; i < n; i++)
      centroids.Grow(Info[list[i]].Centroid, Info[list[i]].Centroid);
    float extent[3];
    for (int a = 0; a < 3; a++)
      extent[a] = centroids.Max[a] - centroids.Min[a];
    int axis = extent[2] > std::max(extent[0], extent[1]) ? 2 : extent[1] > extent[0] ? 1 : 0;
    float split = (float)((double)centroids.Min[axis] + 0.5 * (double)extent[axis]);

    if (n > kSAHThreshold)
      ChooseSurfaceAreaPlane(list, n, centroids.Min, extent, &axis, &split);

    // Stable partition: the left list stays in place, the right one goes
    // through the scratch area and follows it.
    int64_t left = 0, right = 0;
    for (int64_t i = 0; i < n; i++) {
      if (Info[list[i]].Centroid[axis] < split)
        list[left++] = list[i];
      else
        Scratch[right++] = list[i];
    }
    memcpy(list + left, Scratch, (size_t)right * sizeof *list);
    if (right == 0)
      left = n - 1;                        // the last left one ends the right list
    else if (left == 0) {
      std::rotate(list, list + n - 1, list + n); // the last right one goes left
      left = 1;
    }

    _Box lbox, rbox;
    for (int64_t i = 0; i < left; i++)
      lbox.Grow(Info[list[i]].Min, Info[list[i]].Max);
    for (int64_t i = left; i < n; i++)
      rbox.Grow(Info[list[i]].Min, Info[list[i]].Max);
    lbox.Min[3] = Info[list[0]].Min[3];
    lbox.Max[3] = Info[list[0]].Max[3];
    rbox.Min[3] = Info[list[left]].Min[3];
    rbox.Max[3] = Info[list[left]].Max[3];
    const uint32_t childOverlap = lbox.Max[axis] > rbox.Min[axis];

    Bvh->Nodes[index].Flags = (uint32_t)axis + overlap * Y3DBVH_OVERLAP;
    Bvh->Nodes[index].Primitives = nullptr;
    Bvh->NumOfNodes++;
    Build(list, left, lbox.Min, lbox.Max, childOverlap, depth + 1);
    Bvh->Nodes[index].Flags |= (uint32_t)Bvh->NumOfNodes << 3;
    Build(list + left, n - left, rbox.Min, rbox.Max, childOverlap, depth + 1);
  }

  // Seven planes per axis over the centroid bounds; a side left empty has
  // no defined cost and never wins.
  void ChooseSurfaceAreaPlane(const int64_t *list, int64_t n, const float *cmin,
                              const float *extent, int *bestAxis, float *bestSplit) const
  {
    float bestCost = 1e30f;
    for (int a = 0; a < 3; a++) {
      if (!(extent[a] > 0))
        continue;
      const float step = extent[a] * 0.125f;
      float position = cmin[a];
      for (int k = 1; k <= 7; k++) {
        position += step;
        _Box lbox, rbox;
        int64_t nl = 0, nr = 0;
        for (int64_t i = 0; i < n; i++) {
          const _PrimitiveInfo &p = Info[list[i]];
          if (p.Centroid[a] < position) {
            nl++;
            lbox.Grow(p.Min, p.Max);
          } else {
            nr++;
            rbox.Grow(p.Min, p.Max);
          }
        }
        if (nl == 0 || nr == 0)
          continue;
        const float f = rbox.Min[*bestAxis] > lbox.Max[*bestAxis] ? 0.5f : 1.0f;
        const float cost = ((float)nl * lbox.HalfArea() + (float)nr * rbox.HalfArea() + 1) * f;
        if (cost < bestCost) {
          bestCost = cost;
          *bestAxis = a;
          *bestSplit = position;
        }
      }
    }
  }
};

void _Release(Y3dBVH **slot)
{
  if (*slot)
    _Y_Delete((YObject *)*slot);
  *slot = nullptr;
}

// What a leaf tells the walk.
enum class _Next { Continue, Improved, Stop };

// The walk shared by the searches: boxes by the Plücker test, the child on
// the side the ray travels to first, the other deferred. After a leaf that
// improved the hit only deferred nodes that overlap their sibling can hold a
// closer one. True when a leaf stopped the walk.
template <typename Leaf> bool _Walk(const Y3dBVH *bvh, Y3dRay *ray, Leaf leaf)
{
  PrepareRay(ray);
  const int octant = OctantIndex((uint8_t)((ray->Flags & Y3DRAY_OCTANT_MASK) >> 1));
  const Y3dBVHNode *nodes = bvh->Nodes;
  uint32_t stack[kStackSize];
  int top = 0;
  uint32_t current = 0;
  for (;;) {
    const Y3dBVHNode *node = &nodes[current];
    _Next next = _Next::Continue;
    if (PlueckerOverlap(ray->Origin, ray->Direction, ray->R0, ray->R1, ray->R3, octant,
                        node->BBoxMin, node->BBoxMax)) {
      const uint32_t axis = node->Flags & 3;
      if (axis != Y3DBVH_LEAF) {
        const uint32_t second = node->Flags >> 3;
        if (ray->Direction[axis] > 0) {
          stack[top++] = second;
          current++;
        } else {
          stack[top++] = current + 1;
          current = second;
        }
        continue;
      }
      const uint32_t count = node->Flags >> 3;
      next = leaf(LeafTriangles(&node->Primitives, count), count);
      if (next == _Next::Stop)
        return true;
    }
    while (next == _Next::Improved && top > 0 && !(nodes[stack[top - 1]].Flags & Y3DBVH_OVERLAP))
      top--;
    if (top == 0)
      return false;
    current = stack[--top];
  }
}

bool _HasTree(const Y3dRWAccelerator *thread)
{
  return thread && thread->BVH && thread->BVH->Nodes && thread->BVH->NumOfNodes > 0;
}

template <Faces F>
int _Closest(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit)
{
  if (!_HasTree(thread))
    return 0;
  Closest best;
  _Walk(thread->BVH, ray, [&](Y3dRTriangle *const *triangles, uint32_t count) {
    return ClosestInLeaf<F, false>(thread, 0, ray, triangles, count, exclude, hit, &best)
               ? _Next::Improved
               : _Next::Continue;
  });
  if (best.Hits <= 0)
    return 0;
  FinishHit(ray, hit, best.T, best.Triangle, F == Faces::Front || best.Front);
  return 1;
}

} // namespace

YClass Y3dBVH_class = {(char *)"BVH", sizeof(Y3dBVH), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                       nullptr, 0, 0, _Init, nullptr, _Free};

void Y3dAccelerator_BuildBVH(Y3dAccelerator *accelerator)
{
  if (!accelerator)
    return;
  _Release(&accelerator->BVH);
  const int64_t n = (int32_t)accelerator->NumOfPrimitives;
  if (n <= 0 || !accelerator->Primitives)
    return;
  Y3dBVH *bvh = (Y3dBVH *)YObject_New(&Y3dBVH_class);
  if (!bvh)
    return;
  bvh->BuildStartTime = Y_GetMilliseconds();
  bvh->BuildEndTime = -1;
  bvh->NumOfNodes = 0;
  bvh->MaxDepth = 32;
  bvh->MaxLeafPrimitives = 4;
  bvh->Primitives = accelerator->Primitives;
  bvh->Nodes = (Y3dBVHNode *)malloc(512 * sizeof(Y3dBVHNode));
  bvh->NumOfAllocatedNodes = bvh->Nodes ? 512 : 0;
  _PrimitiveInfo *info = (_PrimitiveInfo *)malloc((size_t)n * sizeof *info);
  int64_t *indices = (int64_t *)malloc((size_t)n * sizeof *indices);
  int64_t *scratch = (int64_t *)malloc((size_t)n * sizeof *scratch);
  bool built = false;
  if (bvh->Nodes && info && indices && scratch) {
    _Box bounds;
    for (int64_t i = 0; i < n; i++) {
      const Y3dRTriangle *tri = accelerator->Primitives[i];
      _PrimitiveInfo &p = info[i];
      TriangleBounds(tri, p.Min, p.Max);
      for (int a = 0; a < 3; a++)
        p.Centroid[a] = (float)(((double)p.Max[a] - p.Min[a]) * 0.5 + p.Min[a]);
      p.Min[3] = p.Max[3] = p.Centroid[3] = 0;
      bounds.Grow(p.Min, p.Max);
      indices[i] = i;
    }
    memcpy(accelerator->BBoxMin, bounds.Min, sizeof bounds.Min);
    memcpy(accelerator->BBoxMax, bounds.Max, sizeof bounds.Max);
    const float e = DiagonalMargin(bounds.Min, bounds.Max);
    for (int a = 0; a < 3; a++) {
      bounds.Min[a] -= e;
      bounds.Max[a] += e;
    }
    memcpy(bvh->BBoxMin, bounds.Min, sizeof bounds.Min);
    memcpy(bvh->BBoxMax, bounds.Max, sizeof bounds.Max);
    bvh->PrimitiveInfo = info;
    _Builder builder{bvh, info, scratch};
    builder.Build(indices, n, bounds.Min, bounds.Max, 0, 0);
    built = !builder.Failed;
  }
  free(indices);
  free(scratch);
  free(info);
  bvh->PrimitiveInfo = nullptr;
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
  if (!_HasTree(thread))
    return 0;
  const int64_t stamp = thread->RayCounter++;
  return _Walk(thread->BVH, ray, [&](Y3dRTriangle *const *triangles, uint32_t count) {
    return ShadowInLeaf(thread, stamp, ray, triangles, count, exclude, maxDistance)
               ? _Next::Stop
               : _Next::Continue;
  });
}
