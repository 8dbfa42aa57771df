/*
 * Checks the layout of the library's shared string tables, in which NUL-terminated entries lie
 * back to back. One test walks five tables and checks their alignment, their first and last
 * entries and the padding between them; the other checks that the name macros point at the right
 * text and offset. The macros yield addresses inside these tables, not separate literals.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "xy.h"

namespace strings_test {

// Needs at least count entries in the table, as nothing else ends the walk.
std::vector<std::string> Entries(const char *table, size_t count)
{
  std::vector<std::string> entries;
  for (const char *s = table; entries.size() < count; s += strlen(s) + 1)
    entries.push_back(s);
  return entries;
}

} // namespace strings_test

using namespace strings_test;

TEST(XyStrings, BlockLayout)
{
  struct Table { const char *start; size_t count; const char *first, *last; };
  // In the order of their addresses, as the padding check subtracts one table's end from the next
  // one's start.
  const Table tables[] = {
    {XyStrings, 19, "CLIP_TEMPORARY", "_MOTIF_WM_OFFSET"},
    {XyResourceNames, 486, "WindowGroup", "fileActivateOnSelectWith"},
    {XyResourceClasses, 119, "Accelerators", "XVisualInfo"},
    {XyResourceRepresentations, 65, "AcceleratorTable", "XWindow"},
    {XyHookTypes, 28, "create", "destroy"},
  };
  for (size_t t = 0; t < 5; t++) {
    const Table &table = tables[t];
    EXPECT_EQ((uintptr_t)table.start % 16, 0u) << table.first;
    std::vector<std::string> entries = Entries(table.start, table.count);
    EXPECT_EQ(entries.front(), table.first);
    EXPECT_EQ(entries.back(), table.last);
    if (t + 1 < 5) {
      // Only NUL bytes up to the next table, which starts at the first
      // 16-byte boundary behind this one.
      const char *end = table.start;
      for (size_t i = 0; i < table.count; i++)
        end += strlen(end) + 1;
      for (const char *p = end; p < tables[t + 1].start; p++)
        EXPECT_EQ(*p, 0);
      // A table that ends 5 bytes past a boundary is followed by 11 NUL bytes; 16 or more would
      // mean a skipped boundary.
      EXPECT_LT(tables[t + 1].start - end, 16);
    }
  }
}

TEST(XyStrings, CheckOffsets)
{
  struct Case { const char *table, *constant, *text; ptrdiff_t offset; };
  // Offsets follow from the entries before: WindowGroup takes 11 letters and a NUL, so
  // OverrideRedirect starts at 12, and SizeX at 5319 puts SizeY at 5325. An offset of -1 checks
  // the text alone.
  const Case cases[] = {
    {XyResourceNames, XyN(OverrideRedirect), "OverrideRedirect", 12},
    {XyResourceNames, XyN(BorderWidth), "BorderWidth", 1064},
    {XyResourceNames, XyN(DestroyCallback), "DestroyCallback", 2236},
    {XyResourceNames, XyN(InitialResourcesPersistent), "InitialResourcesPersistent", 3146},
    {XyResourceNames, XyN(PositionX), "PositionX", 4270},
    {XyResourceNames, XyN(PositionY), "PositionY", 4280},
    {XyResourceNames, XyN(SizeX), "SizeX", 5319},
    {XyResourceNames, XyN(SizeY), "SizeY", 5325},
    {XyResourceNames, XyN(fileActivateOnSelectWith), "fileActivateOnSelectWith", 7203},
    {XyResourceRepresentations, XyR(Callback), "Callback", 60},
    {XyResourceRepresentations, XyR(CallFunc), "CallFunc", 69},
    {XyResourceRepresentations, XyR(Immediate), "Immediate", 261},
    {XyResourceRepresentations, XyR(Pointer), "Pointer", 339},
    {XyResourceRepresentations, XyR(String), "String", 393},
    {XyResourceRepresentations, XyR(TranslationTable), "TranslationTable", 412},
    {XyResourceClasses, XyC(XVisualInfo), "XVisualInfo", -1},
    {XyHookTypes, XyH(postGeometry), "postGeometry", -1},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(c.constant, c.text);
    if (c.offset >= 0) {
      EXPECT_EQ(c.constant - c.table, c.offset) << c.text;
    }
  }
}
