// Filter shapes and the per-axis tables of taps and weights.
#include "ImageTest.h"
#include "image/ScaleInternal.h"

#include <thread>

namespace scalefilters_test {

// A table released at the end of the scope.
struct Table {
  // Must be declared before entries. Members are initialized in declaration order, so with the two
  // swapped this -1 would overwrite the width that _MakeFilter has just stored.
  int64_t widest = -1;
  YpFilterEntry *entries;
  int64_t count;
  Table(int kind, int64_t s, int64_t d, int floatMode, double blur)
      : entries(_MakeFilter(_GetShape(kind), s, d, &widest, floatMode, blur)), count(d)
  {
  }
  ~Table() { _FreeFilter(entries, count); }
  const YpFilterEntry &operator[](int64_t i) const { return entries[i]; }
};

TEST(ScaleFilters, BoxShapeIsTheRunningSumOfItsSamples)
{
  const YpFilterShape *box = _GetShape(YpFILTER_BOX);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Radius, 0.5f);
  EXPECT_EQ(box->Start, -0.5f);
  // The box weighs its 249 samples alike, so each adds 1 / 249 to the sum: sample 124 is the 125th
  // and gives 125 / 249, and the sum reaches 1 at index 248.
  EXPECT_FLOAT_EQ(box->Table[0], 1.0f / 249);
  EXPECT_FLOAT_EQ(box->Table[124], 125.0f / 249);
  EXPECT_EQ(box->Table[248], 1.0f);
  EXPECT_EQ(box->Table[249], 1.0f);
  // Every shape rises from its first sample to 1.
  for (int kind : {YpFILTER_BOX, YpFILTER_TRIANGLE, YpFILTER_QUADRATIC, YpFILTER_MITCHELL,
                   YpFILTER_GAUSSIAN}) {
    const YpFilterShape *s = _GetShape(kind);
    ASSERT_NE(s, nullptr) << kind;
    EXPECT_FLOAT_EQ(s->Table[249], 1.0f) << kind;
    EXPECT_EQ(_GetShape(kind), s) << "cached";
  }
}

TEST(ScaleFilters, KindsWithoutAShape)
{
  for (int kind : std::initializer_list<int>{0, YpFILTER_NEAREST, YpFILTER_SOLID_CENTER_WITH_GAUSSIAN_FALLOFF,
                   YpFILTER_QUICK, 9, -1})
    EXPECT_EQ(_GetShape(kind), nullptr) << kind;
}

TEST(ScaleFilters, ShapesAreBuiltOnceWhenThreadsAskAtOnce)
{
  // Drops the shapes that earlier tests left cached; otherwise the threads would only find a
  // finished one.
  Yp_ScaleFree();
  // Sized before the threads start, so each writes to a slot of its own and the vector never
  // reallocates under them. The slots are read only after every join.
  std::vector<const YpFilterShape *> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); i++)
    threads.emplace_back([&seen, i] { seen[i] = _GetShape(YpFILTER_MITCHELL); });
  for (std::thread &t : threads)
    t.join();
  for (const YpFilterShape *s : seen)
    EXPECT_EQ(s, seen[0]);
  EXPECT_NE(seen[0], nullptr);
}

TEST(ScaleFilters, BoxReductionByTwo)
{
  // The running sum at the centre is 125.5 / 249, not one half: the weights
  // lean to the first tap.
  Table integer(YpFILTER_BOX, 4, 2, 0, 1.0), real(YpFILTER_BOX, 4, 2, 1, 1.0);
  for (int64_t i = 0; i < 2; i++) {
    // Each output covers two source pixels: entry 0 takes 0 and 1, entry 1 takes 2 and 3.
    EXPECT_EQ(integer[i].First, 2 * i);
    ASSERT_EQ(integer[i].Taps, 2);
    EXPECT_FLOAT_EQ(integer[i].Weights[0], 2048.0f / 4080);
    EXPECT_FLOAT_EQ(integer[i].Weights[1], 2032.0f / 4080);
    // The integer weights are 2048 and 2032 parts of 4080, which add up to exactly 1. The bias of
    // one half is for rounding when the result is cut to an integer, so the float table has none.
    EXPECT_EQ(integer[i].WeightSum, 1.0f);
    EXPECT_EQ(integer[i].Bias, 0.5f);
    ASSERT_EQ(real[i].Taps, 2);
    EXPECT_NEAR(real[i].Weights[0], 0.502016f, 1e-6);
    EXPECT_NEAR(real[i].Weights[1], 0.497984f, 1e-6);
    EXPECT_EQ(real[i].Bias, 0.0f);
  }
  EXPECT_EQ(integer.widest, 2);
}

TEST(ScaleFilters, SingleTapEntries)
{
  struct Case {
    int64_t s, d;
    double blur;
    // The source pixel each output copies: doubling 2 to 4 uses each pixel twice, and 5 to 5 is
    // the identity.
    std::vector<int64_t> firsts;
  } cases[] = {
      {2, 4, 1.0, {0, 0, 1, 1}},
      {5, 5, 1.0, {0, 1, 2, 3, 4}},
  };
  for (const Case &c : cases) {
    Table t(YpFILTER_BOX, c.s, c.d, 0, c.blur);
    for (int64_t i = 0; i < c.d; i++) {
      EXPECT_EQ(t[i].First, c.firsts[(size_t)i]) << c.s << " to " << c.d << " entry " << i;
      ASSERT_EQ(t[i].Taps, 1);
      EXPECT_EQ(t[i].Weights[0], 1.0f);
    }
    EXPECT_EQ(t.widest, 1);
  }
}

TEST(ScaleFilters, NarrowEnlargementEndsWithAnEntryPastTheSource)
{
  Table t(YpFILTER_BOX, 10, 40, 0, 0.5);
  EXPECT_EQ(t[39].Taps, 0);
  // The last source index is 9, so First is one past the end, and there are no weights to read.
  // Whoever uses an entry must look at Taps first.
  EXPECT_EQ(t[39].First, 10);
  EXPECT_EQ(t[39].Weights, nullptr);
}

TEST(ScaleFilters, MitchellReductionHasNegativeOuterTaps)
{
  // The inner entries have all 7 taps; the first and last reach over the border and are cut to 5.
  // The widest value is the largest count of all entries.
  Table t(YpFILTER_MITCHELL, 8, 4, 0, 1.0);
  EXPECT_EQ(t.widest, 7);
  EXPECT_EQ(t[0].Taps, 5);
  EXPECT_EQ(t[1].Taps, 7);
  EXPECT_EQ(t[2].Taps, 7);
  EXPECT_EQ(t[3].Taps, 5);
  for (const YpFilterEntry *e : {&t[1], &t[2]}) {
    for (int j : {0, 6}) {
      EXPECT_LT(e->Weights[j], -0.004f);
      EXPECT_GT(e->Weights[j], -0.01f);
    }
    // The negative outer weights are balanced by the inner ones, so a flat area keeps its value.
    float sum = 0;
    for (int j = 0; j < e->Taps; j++)
      sum += e->Weights[j];
    EXPECT_NEAR(sum, 1.0f, 1e-6);
  }
}

TEST(ScaleFilters, EmptyOutput)
{
  Table t(YpFILTER_GAUSSIAN, 10, 0, 0, 1.0);
  // Even with no entries the width is written, replacing the -1 that Table starts with.
  EXPECT_EQ(t.widest, 0);
}

TEST(ScaleFilters, ThreadCounts)
{
  struct Case {
    // A positive request stands as it is and 0 takes all processors. A negative one leaves that
    // many processors free but never goes below 2: -5 on 8 gives 3, while -7 on 8 would give 1 and
    // becomes 2.
    int64_t requested, processors, resolved;
  } cases[] = {{1, 8, 1}, {5, 8, 5}, {0, 8, 8}, {-2, 8, 6}, {-7, 8, 2}, {-6, 8, 2}, {-5, 8, 3},
               {0, 1, 1}, {-1, 1, 2}};
  for (const Case &c : cases)
    EXPECT_EQ(_YpScale_ResolveThreads(c.requested, c.processors), c.resolved)
        << c.requested << " on " << c.processors;
}

} // namespace scalefilters_test
