// Reading what a selection peer wrote: MULTIPLE pairs need format 32 and an
// even count, an INCR announcement is only a hint, and the gathered value
// grows chunk by chunk up to a fixed ceiling.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "toolkit/SelectionPrivate.h"

TEST(SelectionProperty, PairsNeedFormat32AndAnEvenCount)
{
  struct Case {
    int32_t format;
    uint64_t items;
    int64_t pairs;
  } cases[] = {{32, 4, 2}, {32, 0, 0}, {32, 3, -1}, {8, 4, -1}, {16, 2, -1}};
  for (const Case &c : cases)
    EXPECT_EQ(_XySelectionPairCount(c.format, c.items), c.pairs) << c.format << " " << c.items;
}

TEST(SelectionProperty, IncrSizeIsTheLastItemOfFormat32)
{
  long items[2] = {7, 262045};
  EXPECT_EQ(_XySelectionIncrSize(items, 2, 32), 262045);
  EXPECT_EQ(_XySelectionIncrSize(items, 2, 8), -1);
  EXPECT_EQ(_XySelectionIncrSize(items, 0, 32), -1);
  EXPECT_EQ(_XySelectionItemSize(32), sizeof(long));
  EXPECT_EQ(_XySelectionItemSize(16), 2u);
  EXPECT_EQ(_XySelectionItemSize(12), 0u);
}

TEST(SelectionProperty, AnnouncedSizeIsOnlyAHint)
{
  XySelectionIncoming in = {};
  ASSERT_TRUE(_XySelectionIncomingStart(&in, UINT64_MAX / 2));
  EXPECT_EQ(in.Bytes, XYSELECTION_INCR_HINT_LIMIT);
  free(in.Value);

  // Announced 0 (a bad announcement): the buffer grows as chunks come,
  // to the offset plus twice the chunk.
  in = {};
  ASSERT_TRUE(_XySelectionIncomingStart(&in, 0));
  std::vector<char> chunk(10, 'x');
  ASSERT_TRUE(_XySelectionIncomingAppend(&in, chunk.data(), 10, 8));
  EXPECT_EQ(in.Bytes, 20u);
  EXPECT_EQ(in.Offset, 10u);
  long words[3] = {1, 2, 3};
  ASSERT_TRUE(_XySelectionIncomingAppend(&in, words, 3, 32));
  EXPECT_EQ(in.Offset, 10 + 3 * sizeof(long));
  EXPECT_EQ(memcmp(in.Value + 10, words, sizeof words), 0);
  EXPECT_FALSE(_XySelectionIncomingAppend(&in, words, 1, 12)) << "unknown format";
  EXPECT_FALSE(_XySelectionIncomingAppend(&in, words, XYSELECTION_INCR_CEILING, 8))
      << "past the ceiling";
  EXPECT_FALSE(_XySelectionIncomingAppend(&in, words, UINT64_MAX / 4, 32)) << "overflow";
  EXPECT_EQ(in.Offset, 10 + 3 * sizeof(long)) << "failed chunks append nothing";
  free(in.Value);
}
