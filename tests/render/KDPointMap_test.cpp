// The KD point map: the balanced heap it builds and its k-nearest search,
// checked against an exhaustive search over the same points.
#include "yrender/KDPointMap.h"
#include "xy/Progress.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace kd_point_map_test {

// Point records with the user's vertex index after the header.
struct Record {
  Y3dKDTreePoint P;
  int32_t Index;
};

struct Map {
  Y3dKDTreePointMap M;
  explicit Map(const std::vector<std::array<float, 3>> &points)
  {
    Y3dKDTreePointMap_Init(&M, (int32_t)sizeof(Record));
    M.NumOfPoints = (int64_t)points.size() + 1;
    Record *r = (Record *)calloc(points.size() + 1, sizeof(Record));
    for (size_t i = 0; i < points.size(); i++) {
      memcpy(r[i + 1].P.Pos, points[i].data(), sizeof(float) * 3);
      r[i + 1].Index = (int32_t)i;
      for (int k = 0; k < 3; k++) {
        M.BBoxMin[k] = std::min(M.BBoxMin[k], points[i][k]);
        M.BBoxMax[k] = std::max(M.BBoxMax[k], points[i][k]);
      }
    }
    M.StagedPoints = r;
  }
  ~Map() { Y3dKDTreePointMap_FreeContents(&M); }
  const Record *At(int64_t i) const { return (const Record *)M.Points + i; }

  // The indices of the points found, nearest first.
  std::vector<int32_t> Nearest(std::array<float, 3> at, int32_t k, float radius2,
                               float *radiusAfter = nullptr) const
  {
    Y3dNearestKDTreePoints *r = Y3dNearestKDTreePoints_New(k);
    memcpy(r->Pos, at.data(), sizeof r->Pos);
    Y3dNearestPoints_Jensen_iterative(&M, r, radius2);
    std::vector<std::pair<float, int32_t>> found;
    for (int64_t i = 1; i <= r->Found; i++)
      found.push_back({r->Dist2[i], ((const Record *)r->FoundPoints[i])->Index});
    if (radiusAfter)
      *radiusAfter = r->Dist2[0];
    Y3dNearestKDTreePoints_Free(r);
    std::sort(found.begin(), found.end());
    std::vector<int32_t> out;
    for (auto &f : found)
      out.push_back(f.second);
    return out;
  }
};

std::vector<int32_t> BruteForce(const std::vector<std::array<float, 3>> &points,
                                std::array<float, 3> at, size_t k, float radius2)
{
  std::vector<std::pair<float, int32_t>> all;
  for (size_t i = 0; i < points.size(); i++) {
    float d2 = 0;
    for (int c = 0; c < 3; c++)
      d2 += (points[i][c] - at[c]) * (points[i][c] - at[c]);
    if (d2 < radius2)
      all.push_back({d2, (int32_t)i});
  }
  std::sort(all.begin(), all.end());
  all.resize(std::min(all.size(), k));
  std::vector<int32_t> out;
  for (auto &a : all)
    out.push_back(a.second);
  return out;
}

std::vector<std::array<float, 3>> Cloud(size_t n, uint32_t seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<std::array<float, 3>> points(n);
  for (auto &p : points)
    p = {u(rng), u(rng) * 0.5f, u(rng) * 2};
  return points;
}

TEST(KDPointMap, BuildsABalancedHeap)
{
  const auto points = Cloud(1001, 5);
  Map map(points);
  ASSERT_TRUE(Y3dKDTreePointMap_BuildTree(&map.M, nullptr, nullptr, nullptr));
  EXPECT_EQ(map.M.StagedPoints, nullptr);
  EXPECT_EQ(map.At(0)->P.Pos[0], 0.0f); // record 0 stays empty
  // Every point once, each interior node splitting its subtrees.
  std::vector<int32_t> seen;
  for (int64_t i = 1; i < map.M.NumOfPoints; i++)
    seen.push_back(map.At(i)->Index);
  std::sort(seen.begin(), seen.end());
  for (int32_t i = 0; i < 1001; i++)
    ASSERT_EQ(seen[(size_t)i], i);
  const int64_t n = map.M.NumOfPoints;
  for (int64_t i = 1; 2 * i < n; i++) {
    const int axis = map.At(i)->P.Axis;
    const float split = map.At(i)->P.Pos[axis];
    auto below = [&](auto &self, int64_t c, bool left) -> void {
      if (c >= n)
        return;
      if (left)
        ASSERT_LE(map.At(c)->P.Pos[axis], split);
      else
        ASSERT_GE(map.At(c)->P.Pos[axis], split);
      self(self, 2 * c, left);
      self(self, 2 * c + 1, left);
    };
    below(below, 2 * i, true);
    below(below, 2 * i + 1, false);
  }
  // The bounds are restored; a second build does nothing.
  EXPECT_FLOAT_EQ(map.M.BBoxMax[2], std::max_element(points.begin(), points.end(), [](auto &a, auto &b) {
                                      return a[2] < b[2];
                                    })->at(2));
  EXPECT_FALSE(Y3dKDTreePointMap_BuildTree(&map.M, nullptr, nullptr, nullptr));
}

TEST(KDPointMap, ShowingProgressBuildsTheSameHeap)
{
  // An indicator without widgets takes the progress; the reorganisation
  // with it must move the records exactly as without.
  for (size_t count : {5u, 1001u}) {
    const auto points = Cloud(count, 11);
    Map plain(points), shown(points);
    ASSERT_TRUE(Y3dKDTreePointMap_BuildTree(&plain.M, nullptr, nullptr, nullptr));
    XyProgressIndicator indicator = {};
    ASSERT_TRUE(Y3dKDTreePointMap_BuildTree(&shown.M, &indicator,
                                            [](void *, void *, void *) {}, nullptr));
    EXPECT_EQ(memcmp(plain.M.Points, shown.M.Points, (count + 1) * sizeof(Record)), 0) << count;
  }
}

TEST(KDPointMap, FindsWhatAnExhaustiveSearchFinds)
{
  for (size_t count : {2u, 3u, 4u, 9u, 100u, 1000u}) {
    const auto points = Cloud(count, (uint32_t)count);
    Map map(points);
    Y3dKDTreePointMap_BuildTree(&map.M, nullptr, nullptr, nullptr);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.2f, 1.2f);
    for (int q = 0; q < 50; q++) {
      const std::array<float, 3> at = {u(rng), u(rng), u(rng)};
      for (int32_t k : {1, 4, 16})
        for (float radius2 : {0.05f, 0.5f, 100.0f})
          ASSERT_EQ(map.Nearest(at, k, radius2), BruteForce(points, at, (size_t)k, radius2))
              << count << " points, k " << k << ", r² " << radius2;
    }
  }
}

TEST(KDPointMap, EdgeCases)
{
  // One point: no balancing, still searchable.
  {
    Map one({{1, 2, 3}});
    EXPECT_FALSE(Y3dKDTreePointMap_BuildTree(&one.M, nullptr, nullptr, nullptr));
    EXPECT_TRUE(one.M.Built);
    EXPECT_EQ(one.Nearest({1, 2, 3.5f}, 4, 1), std::vector<int32_t>{0});
  }
  // Two points: both are visited (the root and its only child).
  {
    Map two({{0, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(Y3dKDTreePointMap_BuildTree(&two.M, nullptr, nullptr, nullptr));
    EXPECT_EQ(two.Nearest({0.9f, 0, 0}, 4, 10), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(two.Nearest({0.1f, 0, 0}, 4, 10), (std::vector<int32_t>{0, 1}));
  }
  // Strictly inside the radius; a radius of 0 finds nothing.
  Map line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  Y3dKDTreePointMap_BuildTree(&line.M, nullptr, nullptr, nullptr);
  EXPECT_EQ(line.Nearest({0, 0, 0}, 8, 1.0f), std::vector<int32_t>{0});
  EXPECT_TRUE(line.Nearest({0, 0, 0}, 8, 0.0f).empty());
  // More candidates than room: the nearest, the radius shrunk to the farthest kept.
  float radius = 0;
  EXPECT_EQ(line.Nearest({0, 0, 0}, 2, 100.0f, &radius), (std::vector<int32_t>{0, 1}));
  EXPECT_FLOAT_EQ(radius, 1.0f);
  // Room for no point: nothing is kept (and nothing written past the arrays).
  EXPECT_TRUE(line.Nearest({0, 0, 0}, 0, 100.0f).empty());
  // An empty map finds nothing.
  Map none({});
  EXPECT_FALSE(Y3dKDTreePointMap_BuildTree(&none.M, nullptr, nullptr, nullptr));
  EXPECT_TRUE(none.Nearest({0, 0, 0}, 2, 100.0f).empty());
}

TEST(KDPointMap, NewInitialises)
{
  Y3dKDTreePointMap *map = Y3dKDTreePointMap_New(sizeof(Y3dKDTreePointMap) + 64, 32);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->NumOfPoints, 1);
  EXPECT_EQ(map->RecordSize, 32);
  EXPECT_EQ(map->BBoxMin[0], 1e8f);
  EXPECT_EQ(map->BBoxMax[2], -1e8f);
  EXPECT_EQ(map->Threads.NumOfThreads, 1);
  EXPECT_EQ(Y3dKDTreePointMap_FreeContents(map), 0);
  free(map);
}

} // namespace kd_point_map_test
