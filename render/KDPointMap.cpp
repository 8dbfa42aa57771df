// The KD point map after Jensen's photon map: median balancing along the
// largest extent, the in-place reorganisation into a left-balanced heap, and
// the iterative k-nearest search with a max-heap of the points found.
#include "yrender/KDPointMap.h"

#include "ycore/Time.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

// The toolkit's progress indicator and event sync (the toolkit owns them;
// programs without it link its stand-ins).
extern "C" {
struct XyApp;
extern XyApp *Xy_App;
void XyProgressIndicator_Set(XyProgressIndicator *indicator, Y3dProgressStopProc callback,
                             void *userData, float fraction);
void XyProgressIndicator_SetMessage(XyProgressIndicator *indicator, const char *format, ...);
int32_t XyApp_Sync(XyApp *app);
}

namespace {

Y3dKDTreePoint *_Record(void *points, int32_t size, int64_t i)
{
  return (Y3dKDTreePoint *)((uint8_t *)points + i * (int64_t)size);
}

// Jensen's median split: a quickselect with Hoare partitioning that leaves
// no greater coordinate before the median and no smaller one after it. The
// pivot is the median of the first, middle and last records, so ordered runs
// (a grid's vertices row by row) do not make it quadratic.
void _MedianSplit(Y3dKDTreePoint **p, int64_t start, int64_t end, int64_t median, int axis)
{
  auto at = [&](int64_t k) { return p[k]->Pos[axis]; };
  int64_t left = start, right = end;
  while (right > left) {
    const int64_t middle = left + (right - left) / 2;
    if (at(middle) < at(left))
      std::swap(p[middle], p[left]);
    if (at(right) < at(left))
      std::swap(p[right], p[left]);
    if (at(middle) < at(right))
      std::swap(p[middle], p[right]);
    const float v = at(right);
    int64_t i = left - 1, j = right;
    for (;;) {
      while (p[++i]->Pos[axis] < v) {
      }
      while (p[--j]->Pos[axis] > v && j > left) {
      }
      if (i >= j)
        break;
      std::swap(p[i], p[j]);
    }
    std::swap(p[i], p[right]);
    if (i >= median)
      right = i - 1;
    if (i <= median)
      left = i + 1;
  }
}

struct Balance {
  Y3dKDTreePointMap *Map;
  Y3dKDTreePoint **Records;       // by record index; partially sorted in place
  Y3dKDTreePoint **Heap;          // by heap index

  // Records start .. end into heap entry i.
  void Segment(int64_t i, int64_t start, int64_t end)
  {
    const int64_t n = end - start + 1;
    int64_t m = 1;
    while (4 * m <= n)
      m += m;
    const int64_t median = 3 * m <= n ? start + 2 * m - 1 : end - m + 1;
    float *lo = Map->BBoxMin, *hi = Map->BBoxMax;
    const float ex = hi[0] - lo[0], ey = hi[1] - lo[1], ez = hi[2] - lo[2];
    const int axis = ex > ey && ez < ex ? 0 : ez < ey ? 1 : 2;
    _MedianSplit(Records, start, end, median, axis);
    Y3dKDTreePoint *node = Records[median];
    Heap[i] = node;
    node->Axis = (uint16_t)axis;
    const float split = node->Pos[axis];
    if (median > start) {
      if (start < median - 1) {
        const float kept = hi[axis];
        hi[axis] = split;
        Segment(2 * i, start, median - 1);
        hi[axis] = kept;
      } else {
        Heap[2 * i] = Records[start];
      }
    }
    if (median < end) {
      if (median + 1 < end) {
        const float kept = lo[axis];
        lo[axis] = split;
        Segment(2 * i + 1, median + 1, end);
        lo[axis] = kept;
      } else {
        Heap[2 * i + 1] = Records[end];
      }
    }
  }
};

// Progress of the reorganisation, shown only with an indicator.
struct HeapProgress {
  XyProgressIndicator *Indicator;
  Y3dProgressStopProc Stop;
  void *StopData;

  void Show(float fraction) const
  {
    if (!Indicator)
      return;
    XyProgressIndicator_Set(Indicator, Stop, StopData, fraction);
    XyApp_Sync(Xy_App);
  }
};

// Moves the records in place so that heap entry j lies at index j, following
// each permutation cycle with one record in a buffer (Jensen).
void _PointMapBuildHeap(Y3dKDTreePointMap *map, Y3dKDTreePoint **heap, const HeapProgress &progress)
{
  const int64_t stored = map->NumOfPoints - 1;
  const int32_t size = map->RecordSize;
  uint8_t *points = (uint8_t *)map->Points;
  if (progress.Indicator)
    XyProgressIndicator_SetMessage(progress.Indicator, "Building heap");
  const int64_t step = stored / 10;
  std::vector<uint8_t> buffer(points + size, points + 2 * (size_t)size);
  int64_t j = 1, held = 1;
  for (int64_t copies = 1; copies <= stored; copies++) {
    const int64_t d = ((uint8_t *)heap[j] - points) / size;
    heap[j] = nullptr;
    if (d != held) {
      memcpy(points + j * size, points + d * size, (size_t)size);
      j = d;
    } else {
      memcpy(points + j * size, buffer.data(), (size_t)size);
      if (copies < stored) {
        while (held <= stored && !heap[held])
          held++;
        memcpy(buffer.data(), points + held * size, (size_t)size);
        j = held;
      }
    }
    if (step > 0 && copies % step == 0)
      progress.Show((float)copies * (1.0f / (float)stored));
  }
  progress.Show(1.0f);
}

// Moves the larger child up from `from` for as long as the point does not
// fit there, then puts the point in the place reached (max-heap on the
// squared distance). With tiesStop a child as far as the point stays.
void _SiftDown(Y3dNearestKDTreePoints *r, int64_t from, Y3dKDTreePoint *point, float d2,
               bool tiesStop)
{
  float *dist2 = r->Dist2;
  Y3dKDTreePoint **found = r->FoundPoints;
  const int64_t n = r->Found;
  int64_t parent = from;
  for (int64_t c = 2 * parent; c <= n; c = 2 * parent) {
    if (c < n && dist2[c] < dist2[c + 1])
      c++;
    if (tiesStop ? d2 >= dist2[c] : d2 > dist2[c])
      break;
    found[parent] = found[c];
    dist2[parent] = dist2[c];
    parent = c;
  }
  found[parent] = point;
  dist2[parent] = d2;
}

// Offers a point to the result: kept while there is room, else it replaces
// the farthest when it is nearer. The radius shrinks to the farthest kept
// as soon as the result is full, so a farther point never displaces it.
void _UpdateNearestPoints(Y3dNearestKDTreePoints *r, Y3dKDTreePoint *point)
{
  float d2 = 0;
  for (int k = 0; k < 3; k++) {
    const float d = point->Pos[k] - r->Pos[k];
    d2 += d * d;
  }
  if (!(d2 < r->Dist2[0]) || r->MaxPoints < 1)
    return;
  if (r->Found < r->MaxPoints) {
    r->Found++;
    r->FoundPoints[r->Found] = point;
    r->Dist2[r->Found] = d2;
    return;
  }
  if (!r->GotHeap) {
    for (int64_t k = r->Found / 2; k >= 1; k--)
      _SiftDown(r, k, r->FoundPoints[k], r->Dist2[k], true);
    r->GotHeap = 1;
    r->Dist2[0] = r->Dist2[1];
    if (!(d2 < r->Dist2[0]))
      return;
  }
  _SiftDown(r, 1, point, d2, false);
  r->Dist2[0] = r->Dist2[1];
}

} // namespace

Y3dKDTreePointMap *Y3dKDTreePointMap_Init(Y3dKDTreePointMap *map, int32_t recordSize)
{
  if (!map)
    return nullptr;
  YThreadSet_Init(&map->Threads, 104, 1);
  map->Threads.NumOfThreads = 1;
  map->Points = map->StagedPoints = nullptr;
  map->NumOfPoints = 1;
  map->Built = 0;
  for (int k = 0; k < 4; k++) {
    map->BBoxMin[k] = 1e8f;
    map->BBoxMax[k] = -1e8f;
  }
  map->RecordSize = recordSize;
  map->BuildStartTime = 0;
  return map;
}

Y3dKDTreePointMap *Y3dKDTreePointMap_New(int64_t mapSize, int32_t recordSize)
{
  const size_t size = (size_t)std::max<int64_t>(mapSize, (int64_t)sizeof(Y3dKDTreePointMap));
  return Y3dKDTreePointMap_Init((Y3dKDTreePointMap *)calloc(1, size), recordSize);
}

int Y3dKDTreePointMap_FreeContents(Y3dKDTreePointMap *map)
{
  if (!map)
    return 0;
  free(map->Points);
  free(map->StagedPoints);
  map->Points = map->StagedPoints = nullptr;
  YThreadSet_FreeContents(&map->Threads);
  return 0;
}

int Y3dKDTreePointMap_BuildTree(Y3dKDTreePointMap *map, XyProgressIndicator *progress,
                                Y3dProgressStopProc stop, void *stopData)
{
  if (!map || map->Built)
    return 0;
  map->BuildStartTime = Y_GetMicroseconds();
  free(map->Points);
  map->Points = map->StagedPoints;
  map->StagedPoints = nullptr;
  const int64_t n = map->NumOfPoints;
  const int32_t size = map->RecordSize;
  if (map->Points && n >= 1)
    memset(map->Points, 0, (size_t)size);
  if (n <= 2 || !map->Points || size < (int32_t)sizeof(Y3dKDTreePoint)) {
    map->Built = 1;
    return 0;
  }
  std::vector<Y3dKDTreePoint *> records((size_t)n), heap((size_t)n);
  for (int64_t i = 0; i < n; i++)
    records[(size_t)i] = _Record(map->Points, size, i);
  Balance{map, records.data(), heap.data()}.Segment(1, 1, n - 1);
  records = {};
  map->Built = 1;
  _PointMapBuildHeap(map, heap.data(), HeapProgress{progress, stop, stopData});
  return 1;
}

void Y3dNearestPoints_Jensen_iterative(const Y3dKDTreePointMap *map,
                                       Y3dNearestKDTreePoints *result, float radius2)
{
  if (!map || !result || !result->FoundPoints || !result->Dist2)
    return;
  result->FoundPoints[0] = nullptr;
  result->Dist2[0] = radius2;
  const int64_t n = map->NumOfPoints;
  if (n < 2 || !map->Points)
    return;
  void *points = map->Points;
  const int32_t size = map->RecordSize;
  // Per level of the tree: the squared split distance of the node there and
  // the child the descent took.
  float delta2[64];
  int64_t taken[64];
  auto level = [](int64_t c) { return 63 - std::countl_zero((uint64_t)c); };
  int64_t c = 1;
  for (;;) {
    // Descend while the node has children; a taken child that does not exist
    // ends the descent without a point to offer.
    bool offer = true;
    while (2 * c <= n - 1) {
      const Y3dKDTreePoint *node = _Record(points, size, c);
      const int axis = node->Axis < 3 ? node->Axis : 0;
      const float delta = result->Pos[axis] - node->Pos[axis];
      const int l = level(c);
      delta2[l] = delta * delta;
      c = delta > 0 ? 2 * c + 1 : 2 * c;
      taken[l] = c;
      if (c > n - 1) {
        offer = false;
        break;
      }
    }
    if (offer)
      _UpdateNearestPoints(result, _Record(points, size, c));
    // Climb until a parent's other subtree is within the radius.
    bool descend = false;
    while (c >= 2) {
      const int64_t p = c / 2;
      const int l = level(p);
      if (delta2[l] < radius2 && taken[l] == c) {
        _UpdateNearestPoints(result, _Record(points, size, p));
        const int64_t sibling = c ^ 1;
        if (sibling <= n - 1) {
          c = sibling;
          descend = true;
          break;
        }
      }
      c = p;
    }
    if (!descend)
      return;
  }
}

Y3dNearestKDTreePoints *Y3dNearestKDTreePoints_New(int32_t k)
{
  if (k < 0)
    return nullptr;
  Y3dNearestKDTreePoints *r = (Y3dNearestKDTreePoints *)calloc(1, sizeof *r);
  if (!r)
    return nullptr;
  r->FoundPoints = (Y3dKDTreePoint **)calloc((size_t)k + 1, sizeof *r->FoundPoints);
  r->Dist2 = (float *)calloc((size_t)k + 1, sizeof *r->Dist2);
  if (!r->FoundPoints || !r->Dist2) {
    Y3dNearestKDTreePoints_Free(r);
    return nullptr;
  }
  r->MaxPoints = k;
  return r;
}

void Y3dNearestKDTreePoints_Free(Y3dNearestKDTreePoints *result)
{
  if (!result)
    return;
  free(result->FoundPoints);
  free(result->Dist2);
  free(result);
}
