// The grid's level sets built without GL: lines per decimal level from the
// exact index counts, index 0 left to the origin lines, the top level
// taking every multiple of 10^5, and the set always of eight levels.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <vector>

#include "gl/GridLines.h"

namespace gl_grid_test {

using Counts = std::array<int32_t, Y3DGRID_NUM_OF_LEVELS>;

Counts _CountsOf(const Y3dGridLevelSet &set)
{
  Counts counts{};
  for (int64_t i = 0; i < set.Count && i < Y3DGRID_NUM_OF_LEVELS; i++)
    counts[i] = set.Levels[i].Count;
  return counts;
}

TEST(GLGrid, LevelsHoldTheLinesOfTheirPowerOfTen)
{
  struct Case {
    const char *name;
    int64_t i0, i1, j0, j1;
    Counts counts;
  };
  const Case cases[] = {
      // The default grid: 40 lines each way, ±10 and ±20 on level 1.
      {"default", -20, 20, -20, 20, {72, 8, 0, 0, 0, 0, 0, 0}},
      // A range that does not reach 0 still fills the levels it lands on.
      {"100 to 104", 100, 104, 100, 104, {8, 0, 2, 0, 0, 0, 0, 0}},
      // Index 10^8 goes to the top level, not beyond it.
      {"far", 99999990, 100000010, 0, 0, {18, 2, 0, 0, 0, 1, 0, 0}},
      {"origin only", 0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"empty ranges", 5, 4, 3, -3, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"negative", -1000, -995, 7, 7, {6, 0, 0, 1, 0, 0, 0, 0}},
  };
  Y3dGridLevelSet set{};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    _GLGridBuild(&set, c.i0, c.i1, 0, c.j0, c.j1, 1.0f, 2.0f, 2);
    ASSERT_EQ(set.Count, Y3DGRID_NUM_OF_LEVELS);
    EXPECT_EQ(_CountsOf(set), c.counts);
    for (int level = 0; level < Y3DGRID_NUM_OF_LEVELS; level++)
      EXPECT_EQ(set.Levels[level].Lines == nullptr, c.counts[level] == 0) << level;
  }
  _GLGridFree(&set);
  EXPECT_EQ(set.Levels, nullptr);
  EXPECT_EQ(set.Count, 0);
}

// A window's line count comes from its settings file: a count near 2^31
// builds a ground grid of at most the limit's lines, not gigabytes of them.
TEST(GLGrid, AGroundGridFromASettingsFileStaysBounded)
{
  for (auto [count, half] : {std::pair<int32_t, int64_t>{40, 20}, {41, 20}, {1000, 500},
                             {Y3DGRID_MAX_COUNT, Y3DGRID_MAX_COUNT / 2},
                             {INT32_MAX - 1, Y3DGRID_MAX_COUNT / 2}, {-7, 0}})
    EXPECT_EQ(_GLGridHalfCount(count), half) << count;
  const int64_t h = _GLGridHalfCount(INT32_MAX - 1);
  Y3dGridLevelSet set{};
  _GLGridBuild(&set, -h, h, 0, -h, h, 1, 1, 2);
  int64_t lines = 0;
  for (int64_t i = 0; i < set.Count; i++)
    lines += set.Levels[i].Count;
  EXPECT_EQ(lines, 4 * h); // every index but 0, each way
  _GLGridFree(&set);
}

TEST(GLGrid, LinesCrossTheOtherRangeOnTheirAxes)
{
  Y3dGridLevelSet set{};
  // X indices -2..2 at spacing 0.5 across Z from -1 to 3 (spacing 2).
  _GLGridBuild(&set, -2, 2, 0, -1, 3, 0.5f, 2.0f, 2);
  const Y3dGridLevel &level0 = set.Levels[0];
  ASSERT_EQ(level0.Count, 4 + 4);
  std::vector<float> first(level0.Lines, level0.Lines + 6);
  EXPECT_EQ(first, (std::vector<float>{-1, 0, -2, -1, 0, 6}));
  // The I lines come first, in index order, then the J lines.
  std::vector<float> fifth(level0.Lines + 24, level0.Lines + 30);
  EXPECT_EQ(fifth, (std::vector<float>{-1, 0, -2, 1, 0, -2}));
  const float *last = level0.Lines + 7 * 6;
  EXPECT_EQ(std::vector<float>(last, last + 6), (std::vector<float>{-1, 0, 6, 1, 0, 6}));

  // A rebuild of a set with more levels than it needs keeps eight.
  auto *levels = (Y3dGridLevel *)realloc(set.Levels, 10 * sizeof(Y3dGridLevel));
  ASSERT_NE(levels, nullptr);
  set.Levels = levels;
  for (int i = 8; i < 10; i++)
    set.Levels[i] = {(float *)malloc(6 * sizeof(float)), 1};
  set.Count = 10;
  _GLGridBuild(&set, -20, 20, 1, 0, 0, 1, 1, 2);
  EXPECT_EQ(set.Count, Y3DGRID_NUM_OF_LEVELS);
  EXPECT_EQ(_CountsOf(set), (Counts{36, 4, 0, 0, 0, 0, 0, 0}));
  // An axis out of range is taken as X; a null set is ignored.
  _GLGridBuild(&set, 1, 1, 7, 0, 0, 1, 1, 2);
  EXPECT_EQ(set.Levels[0].Lines[0], 1.0f);
  _GLGridBuild(nullptr, 0, 1, 0, 0, 1, 1, 1, 2);
  _GLGridFree(&set);
}

} // namespace gl_grid_test
