#include <gtest/gtest.h>

#include "ycore.h"

TEST(StrEqual, NullRules)
{
  struct Case { const char *a, *b; int equal; };
  const Case cases[] = {
    {nullptr, nullptr, 1}, {nullptr, "", 0}, {"", nullptr, 0},
    {"", "", 1}, {"abc", "abc", 1}, {"abc", "abd", 0}, {"ab", "abc", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(YStr_Equal(c.a, c.b), c.equal) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}
