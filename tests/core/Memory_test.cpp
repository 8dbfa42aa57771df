#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "ycore.h"

namespace {

struct FreeDeleter {
  void operator()(void *p) const { free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeDeleter>;

} // namespace

TEST(Memory, AllocationHooks)
{
  Y_MallocInit();
  Owned<unsigned char> block((unsigned char *)YMallocClr(4096));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 4096; i++)
    ASSERT_EQ(block.get()[i], 0) << i;
  EXPECT_EQ(Y_GetMemoryUse(), -126);
  Y_MallocFree();
}

TEST(Memory, Lengths)
{
  const uint16_t w16[] = {'a', 0x1234, 'c', 0};
  const int32_t w32[] = {-5, 0x10000, 0};
  EXPECT_EQ(YStrLenW16(nullptr), 0);
  EXPECT_EQ(YStrLenW16(w16), 3);
  EXPECT_EQ(YStrLenW16(w16 + 3), 0);
  EXPECT_EQ(YStrLenW(nullptr), 0);
  EXPECT_EQ(YStrLenW(w32), 2);

  // Units stored at odd byte addresses; a zero byte inside a unit does not end it.
  unsigned char buf[32] = {};
  const unsigned char u16[] = {0x00, 0x41, 0x42, 0x00, 0x00, 0x00};
  memcpy(buf + 1, u16, sizeof u16);
  EXPECT_EQ(YStrLenW16Unaligned(buf + 1), 2);
  EXPECT_EQ(YStrLenW16Unaligned(nullptr), 0);
  const unsigned char u32[] = {0x41, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0};
  memcpy(buf + 3, u32, sizeof u32);
  EXPECT_EQ(YStrLenW32Unaligned(buf + 3), 4);
  EXPECT_EQ(YStrLenW32Unaligned(nullptr), 0);
}

TEST(Memory, EightBitDuplicates)
{
  EXPECT_EQ(YStrDup(nullptr), nullptr);
  EXPECT_EQ(YStrDupU(nullptr), nullptr);
  EXPECT_EQ(YStrDupLine(nullptr), nullptr);
  EXPECT_EQ(YStrNDup(nullptr, 3), nullptr);

  const char *source = "scene";
  Owned<char> copy(YStrDup(source));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), source);
  EXPECT_STREQ(copy.get(), "scene");
  Owned<char> empty(YStrDup(""));
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty.get(), "");
  Owned<char> u(YStrDupU("\xC3\xA9t\xC3\xA9"));
  EXPECT_STREQ(u.get(), "\xC3\xA9t\xC3\xA9");

  struct Case { const char *text, *line; };
  for (const Case &c : {Case{"abc\ndef", "abc"}, Case{"no feed", "no feed"}, Case{"\nx", ""},
                        Case{"", ""}}) {
    Owned<char> line(YStrDupLine(c.text));
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line.get(), c.line);
  }

  // Exactly n bytes, NULs included, then a terminating NUL.
  Owned<char> n(YStrNDup("ab\0cd", 5));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(memcmp(n.get(), "ab\0cd\0", 6), 0);
  Owned<char> zero(YStrNDup("abc", 0));
  ASSERT_NE(zero, nullptr);
  EXPECT_STREQ(zero.get(), "");
  EXPECT_EQ(YStrNDup("abc", -1), nullptr);
}

TEST(Memory, WideDuplicates)
{
  const uint16_t w16[] = {1, 0xFFFF, 0};
  Owned<uint16_t> c16(YStrDupW16(w16));
  ASSERT_NE(c16, nullptr);
  EXPECT_EQ(memcmp(c16.get(), w16, sizeof w16), 0);
  const int32_t w32[] = {-1, 70000, 0};
  Owned<int32_t> c32(YStrDupW(w32));
  ASSERT_NE(c32, nullptr);
  EXPECT_EQ(memcmp(c32.get(), w32, sizeof w32), 0);
  EXPECT_EQ(YStrDupW16(nullptr), nullptr);
  EXPECT_EQ(YStrDupW(nullptr), nullptr);

  // 8-bit to wide: sign extension of every byte.
  Owned<int32_t> wide(YStrDup8toW("A\xE9\x7F\x80\xFF"));
  ASSERT_NE(wide, nullptr);
  const int32_t expected[] = {'A', -23, 127, -128, -1, 0};
  EXPECT_EQ(memcmp(wide.get(), expected, sizeof expected), 0);
  Owned<int32_t> none(YStrDup8toW(""));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none.get()[0], 0);
  EXPECT_EQ(YStrDup8toW(nullptr), nullptr);

  // Wide to 8-bit: units above 255 become '.', others keep their low byte.
  const int32_t units[] = {-23, 300, 'x', 255, 256, -1, 0};
  Owned<char> narrow(YStrDupWto8(units));
  ASSERT_NE(narrow, nullptr);
  EXPECT_STREQ(narrow.get(), "\xE9.x\xFF.\xFF");
  EXPECT_EQ(YStrDupWto8(nullptr), nullptr);
  Owned<char> back(YStrDupWto8(wide.get()));
  EXPECT_STREQ(back.get(), "A\xE9\x7F\x80\xFF");
}

TEST(Memory, DupSuffix)
{
  struct Case { const char *s, *suffix, *result; };
  const Case cases[] = {
    {nullptr, nullptr, nullptr}, {"", "", nullptr}, {nullptr, "", nullptr},
    {nullptr, "x", "x"}, {"base", nullptr, "base"}, {"name", ".ylv", "name.ylv"},
  };
  for (const Case &c : cases) {
    Owned<char> t(YStrDupSuffix(c.s, c.suffix));
    if (!c.result)
      EXPECT_EQ(t, nullptr);
    else {
      ASSERT_NE(t, nullptr);
      EXPECT_STREQ(t.get(), c.result);
    }
  }
}

TEST(Memory, AsprintfKeepsWholeText)
{
  char *out = nullptr;
  EXPECT_EQ(Yasprintf(&out, "%s-%03d", "frame", 7), 9);
  Owned<char> shortText(out);
  EXPECT_STREQ(out, "frame-007");

  // Texts around and far beyond the old 4095-byte work buffer come back whole.
  for (size_t length : {4094u, 4095u, 4096u, 100000u}) {
    std::string big(length, 'q');
    big.back() = 'Z';
    out = nullptr;
    EXPECT_EQ(Yasprintf(&out, "%s", big.c_str()), (int)length);
    Owned<char> owned(out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(strlen(out), length);
    EXPECT_EQ(std::string(out), big);
  }

  out = nullptr;
  EXPECT_EQ(Yasprintf(&out, "%s", ""), 0);
  Owned<char> emptyText(out);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "");

  EXPECT_LT(Yasprintf(nullptr, "x"), 0);
  out = (char *)"stale";
  EXPECT_LT(Yasprintf(&out, nullptr), 0);
  EXPECT_EQ(out, nullptr);
}

TEST(Random, SeedingAndSteps)
{
  // Reference values computed independently from the seeding rule (s = s * 29943829 - 1,
  // five words, 19 warm-up steps) and the step with multipliers 2111111111, 1492,
  // 1776 and 5115.
  struct Case { uint32_t seed; YRandom state; uint32_t next[3]; };
  const Case cases[] = {
    {0, {0x95d3474b, 0x035cf1f7, 0xfd43995f, 0x5dfc55fb, 0x334a9229},
     {1445749771u, 2509506533u, 1448685498u}},
    {42, {0xe4ea97d0, 0x7df28c73, 0xaa08aa1e, 0x0f228f89, 0x50841392},
     {3695459241u, 2296675131u, 3104205137u}},
    {0xFFFFFFFF, {0xfb4f793d, 0x96f2f953, 0x7dabd68e, 0xbcd79bd9, 0x2d0a7a3f},
     {2980139045u, 2504015225u, 2945574169u}},
  };
  for (const Case &c : cases) {
    YRandom r;
    Y_RandomInit(c.seed, &r);
    EXPECT_EQ(r.x0, c.state.x0) << c.seed;
    EXPECT_EQ(r.x1, c.state.x1) << c.seed;
    EXPECT_EQ(r.x2, c.state.x2) << c.seed;
    EXPECT_EQ(r.x3, c.state.x3) << c.seed;
    EXPECT_EQ(r.carry, c.state.carry) << c.seed;
    for (uint32_t expected : c.next) {
      uint32_t before = r.x0;
      EXPECT_EQ(YRandom_Next(&r), expected) << c.seed;
      EXPECT_EQ(r.x0, expected);
      EXPECT_EQ(r.x1, before);
    }
  }
  Y_RandomInit(1, nullptr); // no state: nothing happens

  // The same seed draws the same sequence.
  YRandom a, b;
  Y_RandomInit(12345, &a);
  Y_RandomInit(12345, &b);
  for (int i = 0; i < 1000; i++)
    ASSERT_EQ(YRandom_Next(&a), YRandom_Next(&b)) << i;
}

// The generators seeded several at a time hold exactly the states that
// seeding one at a time gives (the rule spelt out again here, as it first
// was), for seeds spread over the whole range, at every position of a
// batch and for every count of a remainder; and they draw the same numbers.
TEST(Random, SeedingManyAtOnceMatchesOneAtATime)
{
  auto reference = [](uint32_t seed) {
    YRandom r;
    uint32_t s = seed;
    uint32_t *words[5] = {&r.x0, &r.x1, &r.x2, &r.x3, &r.carry};
    for (uint32_t *w : words) {
      s = s * 29943829u - 1u;
      *w = s;
    }
    for (int i = 0; i < 19; i++)
      YRandom_Next(&r);
    return r;
  };
  std::vector<uint32_t> seeds = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
  for (uint32_t i = 0; i < 20000; i++)
    seeds.push_back(i * 2654435761u ^ (i >> 3));
  // Counts of every mix of the wide and narrow groups and the single rest,
  // through the widest registers the processor has and through SSE2 alone.
  const int64_t counts[] = {(int64_t)seeds.size(), 0, 1, 3, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17};
  for (const bool wide : {true, false})
    for (int64_t count : counts) {
      _Y_RandomInitWide = wide;
      std::vector<YRandom> many((size_t)count + 1, YRandom{7, 7, 7, 7, 7});
      Y_RandomInitMany(seeds.data(), many.data(), count);
      for (int64_t i = 0; i < count; i++) {
        YRandom one, ref = reference(seeds[(size_t)i]);
        Y_RandomInit(seeds[(size_t)i], &one);
        YRandom &m = many[(size_t)i];
        ASSERT_TRUE(m.x0 == ref.x0 && m.x1 == ref.x1 && m.x2 == ref.x2 && m.x3 == ref.x3 &&
                    m.carry == ref.carry)
            << "seed " << seeds[(size_t)i] << " at " << i << " of " << count
            << (wide ? "" : ", SSE2");
        ASSERT_TRUE(one.x0 == ref.x0 && one.x1 == ref.x1 && one.x2 == ref.x2 && one.x3 == ref.x3 &&
                    one.carry == ref.carry)
            << "seed " << seeds[(size_t)i];
        for (int k = 0; k < 8; k++)
          ASSERT_EQ(YRandom_Next(&m), YRandom_Next(&ref)) << seeds[(size_t)i] << " draw " << k;
      }
      // Nothing past the count is written.
      EXPECT_EQ(many[(size_t)count].x0, 7u) << count;
      EXPECT_EQ(many[(size_t)count].carry, 7u) << count;
    }
  _Y_RandomInitWide = true;
  YRandom untouched = {7, 7, 7, 7, 7};
  Y_RandomInitMany(nullptr, &untouched, 1);
  Y_RandomInitMany(seeds.data(), nullptr, 1);
  EXPECT_EQ(untouched.x0, 7u);
}
