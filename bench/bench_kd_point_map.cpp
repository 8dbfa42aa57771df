// The KD point map: building it over a cloud of points and searching the k
// nearest within a radius around every point, beside nanoflann's kd-tree
// over the same points (its radius search, cut to the k nearest) in the
// same run.
#include "yrender/KDPointMap.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int32_t kNearest = 16;
// A squared distance: 0.0004 is a radius of 0.02. In the unit cube a ball of that radius holds
// about 0.3 other points on average at 10000 points and about 6.7 at 200000, so the limit of 16
// seldom takes effect.
constexpr float kRadius2 = 0.0004f;

// What the map stores per point. P comes first, so a record's address is also that of its point,
// and _Stage passes the size of the whole record so that added fields are counted.
struct _Record {
  Y3dKDTreePoint P;
  int32_t Index;
};

struct _Cloud {
  std::vector<float> Points; // x, y, z

  // The fixed seed gives the same points for a given n in every run, spread evenly over the unit
  // cube.
  explicit _Cloud(size_t n)
  {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> u(0, 1);
    Points.resize(3 * n);
    for (float &c : Points)
      c = u(random);
  }
  size_t Count() const { return Points.size() / 3; }

  // nanoflann's dataset interface.
  size_t kdtree_get_point_count() const { return Count(); }
  // The coordinates lie flat, three to a point: y of point 2 is element 3 * 2 + 1 = 7.
  float kdtree_get_pt(size_t i, size_t dim) const { return Points[3 * i + dim]; }
  template <class Box> bool kdtree_get_bbox(Box &) const { return false; }
};

using _NanoTree = nanoflann::KDTreeSingleIndexAdaptor<
    nanoflann::L2_Simple_Adaptor<float, _Cloud>, _Cloud, 3, uint32_t>;

// Keeps one cloud per size for the whole process, so both libraries work on the very same points
// and generating them stays out of the timed loops.
const _Cloud &_Shared(size_t n)
{
  static std::vector<std::unique_ptr<_Cloud>> clouds;
  for (auto &c : clouds)
    if (c->Count() == n)
      return *c;
  // The vector may move its elements as it grows, but the clouds sit behind pointers, so
  // references handed out earlier stay valid.
  clouds.push_back(std::make_unique<_Cloud>(n));
  return *clouds.back();
}

// Puts the cloud into a fresh map, ready for Y3dKDTreePointMap_BuildTree.
void _Stage(Y3dKDTreePointMap *map, const _Cloud &cloud)
{
  Y3dKDTreePointMap_Init(map, (int32_t)sizeof(_Record));
  const size_t n = cloud.Count();
  // Record 0 stays zeroed and the points take 1 to n, so 10000 points need 10001 records, and
  // NumOfPoints below counts the empty one as well.
  _Record *records = (_Record *)calloc(n + 1, sizeof(_Record));
  for (size_t i = 0; i < n; i++) {
    memcpy(records[i + 1].P.Pos, &cloud.Points[3 * i], 3 * sizeof(float));
    records[i + 1].Index = (int32_t)i;
  }
  // The box is set by hand to the range the random coordinates are drawn from. A cloud with other
  // bounds would need its own values here.
  for (int k = 0; k < 3; k++) {
    map->BBoxMin[k] = 0;
    map->BBoxMax[k] = 1;
  }
  map->StagedPoints = records;
  map->NumOfPoints = (int64_t)n + 1;
}

void BM_KDPointMapBuild(benchmark::State &state)
{
  const _Cloud &cloud = _Shared((size_t)state.range(0));
  for (auto _ : state) {
    Y3dKDTreePointMap map;
    // Staging and freeing happen inside the timed loop, so their allocation and copying count
    // towards the build time.
    _Stage(&map, cloud);
    benchmark::DoNotOptimize(Y3dKDTreePointMap_BuildTree(&map, nullptr, nullptr, nullptr));
    Y3dKDTreePointMap_FreeContents(&map);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KDPointMapBuild)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_NanoflannBuild(benchmark::State &state)
{
  const _Cloud &cloud = _Shared((size_t)state.range(0));
  for (auto _ : state) {
    _NanoTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    benchmark::DoNotOptimize(tree.root_node);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NanoflannBuild)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_KDPointMapNearest(benchmark::State &state)
{
  const _Cloud &cloud = _Shared((size_t)state.range(0));
  Y3dKDTreePointMap map;
  _Stage(&map, cloud);
  Y3dKDTreePointMap_BuildTree(&map, nullptr, nullptr, nullptr);
  Y3dNearestKDTreePoints *result = Y3dNearestKDTreePoints_New(kNearest);
  int64_t found = 0;
  for (auto _ : state) {
    // Starts again in each pass, so the counter reports one pass over the cloud and can be
    // compared with the other library's whatever the iteration counts.
    found = 0;
    for (size_t i = 0; i < cloud.Count(); i++) {
      memcpy(result->Pos, &cloud.Points[3 * i], sizeof result->Pos);
      // One result object serves all queries; these two fields are reset so that a query does not
      // go on from the last one's finds.
      result->Found = 0;
      result->GotHeap = 0;
      Y3dNearestPoints_Jensen_iterative(&map, result, kRadius2);
      found += result->Found;
    }
  }
  state.counters["found"] = (double)found;
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Y3dNearestKDTreePoints_Free(result);
  Y3dKDTreePointMap_FreeContents(&map);
}
BENCHMARK(BM_KDPointMapNearest)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_NanoflannNearest(benchmark::State &state)
{
  const _Cloud &cloud = _Shared((size_t)state.range(0));
  _NanoTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  tree.buildIndex();
  std::vector<std::pair<uint32_t, float>> matches;
  nanoflann::SearchParams unsorted;
  // Order within the matches does not matter here, so the search is spared the sorting.
  unsorted.sorted = false;
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (size_t i = 0; i < cloud.Count(); i++) {
      const size_t n = tree.radiusSearch(&cloud.Points[3 * i], kRadius2, matches, unsorted);
      if (n > (size_t)kNearest) { // the k nearest of those within the radius
        // Moves the 16 smallest distances to the front without sorting them fully; of 20 matches
        // the resize then drops the 4 farthest. The check above guarantees that the middle
        // position lies inside the range.
        std::nth_element(matches.begin(), matches.begin() + kNearest, matches.end(),
                         [](auto &a, auto &b) { return a.second < b.second; });
        matches.resize(kNearest);
      }
      found += (int64_t)matches.size();
    }
  }
  state.counters["found"] = (double)found;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NanoflannNearest)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
