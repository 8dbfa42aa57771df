/*
 * Checks the ycore string helpers that compare, measure, build and uniquely name strings. Tables
 * pair inputs with expected results, and many loops stream the input into the failure message so
 * that a failing row can be found. Addresses are compared as well as text, because it matters
 * whether a helper returns the caller's own pointer or a new allocation. Where an allocation comes
 * back, the test frees it, which shows who owns it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore.h"

namespace strcompare_test {

// The quotes make an empty string and a null pointer read differently in a failure message. The
// null check is needed because std::string must not be built from null.
static std::string Show(const char *s)
{
  return s ? std::string("\"") + s + "\"" : "null";
}

TEST(StrEqual, NullRules)
{
  // Null equals only null, not the empty string. The case-blind form keeps the same rule, so one
  // table serves both.
  struct Case { const char *a, *b; int equal; };
  const Case cases[] = {
    {nullptr, nullptr, 1}, {nullptr, "", 0}, {"", nullptr, 0},
    {"", "", 1}, {"abc", "abc", 1}, {"abc", "abd", 0}, {"ab", "abc", 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(YStr_Equal(c.a, c.b), c.equal) << Show(c.a) << " / " << Show(c.b);
    EXPECT_EQ(YStr_EqualNoCase(c.a, c.b), c.equal) << Show(c.a) << " / " << Show(c.b);
  }
}

TEST(StrEqual, NoCaseFoldsOnlyAsciiLetters)
{
  struct Case { const char *a, *b; int equal; };
  // The unequal pairs 0xE9/0xC9, '[' / '{' and '@' / '`' differ by 0x20, just as 'A' and 'a' do. A
  // fold that set that bit without a range check would call them equal.
  const Case cases[] = {
    {"Arial", "ARIAL", 1}, {"arial", "ARIAL", 1}, {"Arial", "Arials", 0},
    {"\xe9", "\xc9", 0}, {"\xe9", "\xe9", 1}, {"[", "{", 0}, {"@", "`", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(YStr_EqualNoCase(c.a, c.b), c.equal) << Show(c.a) << " / " << Show(c.b);
}

TEST(StrEqual, WideForms)
{
  const int32_t abc[] = {'a', 'b', 'c', 0}, ab[] = {'a', 'b', 0}, e9[] = {0xE9, 0}, minus23[] = {-23, 0};
  EXPECT_EQ(YStr_EqualW(abc, abc), 1);
  EXPECT_EQ(YStr_EqualW(abc, ab), 0);
  EXPECT_EQ(YStr_EqualW(nullptr, nullptr), 1);
  EXPECT_EQ(YStr_EqualW(abc, nullptr), 0);
  EXPECT_EQ(YStr_Equal8toW("abc", abc), 1);
  // A shorter string is unequal whichever side it is on, so the end of both strings has to be
  // checked.
  EXPECT_EQ(YStr_Equal8toW("ab", abc), 0);
  EXPECT_EQ(YStr_Equal8toW("abc", ab), 0);
  EXPECT_EQ(YStr_Equal8toW(nullptr, nullptr), 1);
  EXPECT_EQ(YStr_Equal8toW("", nullptr), 0);
  // Bytes are taken as signed: 0xE9 is -23, never the code point 0xE9.
  EXPECT_EQ(YStr_Equal8toW("\xe9", e9), 0);
  // 0xE9 is 233, and 233 - 256 = -23, so the byte matches the wide element -23.
  EXPECT_EQ(YStr_Equal8toW("\xe9", minus23), 1);
}

TEST(StrEqual, BoundedForms)
{
  struct Case { const char *a, *b; int n; int equal; };
  // "abc" and "abd" agree over 2 characters and differ at the third. With n = 10 the terminator
  // ends the comparison first, so "ab" equals "ab" but not "abc".
  const Case cases[] = {
    {"abc", "abd", 2, 1}, {"abc", "abd", 3, 0}, {"ab", "ab", 10, 1}, {"ab", "abc", 10, 0},
    {"x", "y", 0, 1}, {"x", "y", -5, 1}, {"", "", 1, 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(YStr_NEqual(c.a, c.b, c.n), c.equal) << c.a << " / " << c.b << " n " << c.n;
    EXPECT_EQ(YStr_EqualMaxLen(c.a, c.b, c.n), c.equal) << c.a << " / " << c.b << " n " << c.n;
    // The table holds only lower-case letters, so folding cannot change an answer here; mixed case
    // follows after the loop.
    EXPECT_EQ(YStr_NEqualNoCase(c.a, c.b, c.n), c.equal) << c.a << " / " << c.b << " n " << c.n;
  }
  EXPECT_EQ(YStr_NEqualNoCase("ABc", "abD", 2), 1);
  EXPECT_EQ(YStr_NEqualNoCase("ABc", "abD", 3), 0);
  // n <= 0 reads nothing, so invalid pointers are never touched.
  EXPECT_EQ(YStr_NEqual(nullptr, nullptr, 0), 1);

  // A zero byte does not end this comparison: the next pair differs only in the byte after it.
  EXPECT_EQ(YStr_MemEqual("a\0b", "a\0b", 3), 1);
  EXPECT_EQ(YStr_MemEqual("a\0b", "a\0c", 3), 0);
  EXPECT_EQ(YStr_MemEqual("x", "y", 0), 1);
}

TEST(StrEqual, StringAfterPrefix)
{
  const char *text = "-rn_AA";
  EXPECT_STREQ(YStr_StringAfterPrefix(text, "-rn_"), "AA");
  // EXPECT_EQ on char pointers compares addresses, so an empty or null prefix must give back the
  // input pointer itself.
  EXPECT_EQ(YStr_StringAfterPrefix(text, ""), text);
  EXPECT_EQ(YStr_StringAfterPrefix(text, nullptr), text);
  const char *other = "-q";
  // A prefix that does not match also returns the input pointer, so with a non-empty prefix a
  // caller can detect a match by comparing pointers.
  EXPECT_EQ(YStr_StringAfterPrefix(other, "-rn_"), other);
}

TEST(StrCase, Tables)
{
  EXPECT_EQ(YStr_CharToLowerCase('A'), 'a');
  EXPECT_EQ(YStr_CharToLowerCase('Z'), 'z');
  EXPECT_EQ(YStr_CharToLowerCase('a'), 'a');
  EXPECT_EQ(YStr_CharToLowerCase('['), '[');
  // The result is signed, while the uint8_t table checked below holds 233 at the same index.
  EXPECT_EQ(YStr_CharToLowerCase(0xE9), -23);
  uint8_t *table = YStr_LowerCaseTableInit();
  EXPECT_EQ(table, YStr_LowerCaseTable);
  for (int i = 0; i < 256; i++)
    EXPECT_EQ(table[i], (i >= 'A' && i <= 'Z') ? i + 32 : i) << i;
}

TEST(StrLen, Types)
{
  EXPECT_EQ(YStr_Len(nullptr), 0);
  EXPECT_EQ(YStr_Len("abc"), 3);
  struct Case { const char *s; int type; int64_t length; };
  // Type 1 counts the whole text, line ending included: 2 + 2 + 2 = 6. Type 2 stops before "\r\n"
  // or "\n", and type 3 before '\r'. The unknown type 7 and a null string give 0.
  const Case cases[] = {
    {"ab\r\ncd", 1, 6}, {"ab\r\ncd", 2, 2}, {"ab\ncd", 2, 2}, {"ab", 3, 2}, {"a\rb", 3, 1},
    {"ab", 2, 2}, {"ab", 7, 0}, {nullptr, 1, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(YStr_LenT(c.s, c.type), c.length) << Show(c.s) << " type " << c.type;
}

TEST(StrBuild, PadToLength)
{
  char buf[8] = "ab";
  EXPECT_EQ(YStr_StringPadToLength(buf, 5), 0);
  EXPECT_STREQ(buf, "ab   ");
  // A text already at or beyond the length is reported and left alone; it is not cut.
  EXPECT_EQ(YStr_StringPadToLength(buf, 2), YRES_NO_DATA);
  EXPECT_STREQ(buf, "ab   ");
  EXPECT_EQ(YStr_StringPadToLength(buf, 5), YRES_NO_DATA);
}

TEST(StrBuild, AppendStopsBeforeTheRoomRunsOut)
{
  char buf[10] = "";
  char *cursor = buf;
  int64_t room = sizeof buf;
  EXPECT_EQ(YStr_Append(&cursor, "abc", &room), buf + 3);
  EXPECT_EQ(cursor, buf + 3);
  EXPECT_EQ(room, 7);
  EXPECT_EQ(YStr_Append(&cursor, "defg", &room), buf + 7);
  EXPECT_EQ(room, 3);
  // Two more bytes and the NUL would need exactly the room left: refused.
  EXPECT_EQ(YStr_Append(&cursor, "hi", &room), nullptr);
  // The refused call moved neither cursor nor room, so "h" still lands at buf + 7. It needs 2
  // bytes of the 3 left and fits.
  EXPECT_EQ(YStr_Append(&cursor, "h", &room), buf + 8);
  EXPECT_STREQ(buf, "abcdefgh");
  EXPECT_EQ(room, 2);
}

TEST(StrBuild, StringListToArray)
{
  struct Case { const char *s; char sep; std::vector<std::string> pieces; };
  const Case cases[] = {
    {":a::bc:", ':', {"a", "bc"}}, {"a", ':', {"a"}}, {"", ':', {}}, {":::", ':', {}},
    {"x y  z", ' ', {"x", "y", "z"}},
  };
  for (const Case &c : cases) {
    int64_t n = -1;
    char **array = YStr_StringListToArray(c.s, &n, c.sep);
    // ASSERT leaves the test on a wrong count, before the loop could index past the array.
    ASSERT_EQ(n, (int64_t)c.pieces.size()) << c.s;
    for (int64_t i = 0; i < n; i++) {
      EXPECT_EQ(array[i], c.pieces[(size_t)i]) << c.s;
      // Each piece is its own allocation and goes before the array that points to it.
      free(array[i]);
    }
    free(array);
  }
  int64_t n = 5;
  EXPECT_EQ(YStr_StringListToArray(nullptr, &n, ':'), nullptr);
  EXPECT_EQ(n, 0);
}

TEST(StrBuild, CorrectFormatString)
{
  const char *plain = "abc";
  EXPECT_EQ(YStr_CorrectFormatString(plain), plain);
  const char *percent = "50%";
  char *doubled = YStr_CorrectFormatString(percent);
  // Without a '%' the input itself comes back; with one, a new allocation does. This check keeps
  // free away from a string literal.
  ASSERT_NE(doubled, percent);
  EXPECT_STREQ(doubled, "50%%");
  free(doubled);
  doubled = YStr_CorrectFormatString("%s%%");
  EXPECT_STREQ(doubled, "%%s%%%%");
  free(doubled);
}

TEST(StrUnique, GetUnique)
{
  char cube[] = "Cube", cube1[] = "Cube-1", cube12[] = "Cube12";
  // The null entry in the middle must be skipped, or "Cube-1" behind it would not be seen as
  // taken.
  char *names[] = {cube, nullptr, cube1};
  struct Case { const char *name; const char *unique; };
  const Case cases[] = {
    {"Cube", "Cube-2"}, {"Cube-1", "Cube-2"}, {"Sphere", "Sphere"},
  };
  for (const Case &c : cases) {
    char *unique = YStr_StringGetUnique(c.name, names, 3);
    EXPECT_STREQ(unique, c.unique) << c.name;
    free(unique);
  }
  // "Cube12" is its own base in this form.
  char *taken[] = {cube12};
  char *unique = YStr_StringGetUnique("Cube12", taken, 1);
  EXPECT_STREQ(unique, "Cube12-1");
  free(unique);
  // "Cube-" drops its '-' for the base.
  char cubeDash[] = "Cube-";
  char *dash[] = {cubeDash};
  unique = YStr_StringGetUnique("Cube-", dash, 1);
  EXPECT_STREQ(unique, "Cube-1");
  free(unique);

  unique = YStr_StringGetUnique("Cube", nullptr, 0);
  EXPECT_STREQ(unique, "Cube");
  free(unique);
  EXPECT_EQ(YStr_StringGetUnique(nullptr, names, 3), nullptr);
  // A negative count is refused, whereas a null list with count 0 is accepted above.
  EXPECT_EQ(YStr_StringGetUnique("Cube", names, -1), nullptr);
}

TEST(StrUnique, GetAndAddUniqueOwnsTheListEntry)
{
  char **list = nullptr;
  int64_t count = 0, allocated = 0;
  struct Step { const char *name; const char *unique; };
  // Trailing digits are dropped for the base here, so the second "Cube12" becomes "Cube-1". The
  // second "Cube" then finds "Cube-1" taken and gets "Cube-2".
  const Step steps[] = {
    {"Cube12", "Cube12"}, {"Cube12", "Cube-1"}, {"Cube-3", "Cube-3"}, {"Cube", "Cube"},
    {"Cube", "Cube-2"}, {"a5", "a5"}, {"a5", "a-1"}, {"x", "x"}, {"x", "x-1"},
  };
  for (const Step &s : steps) {
    char *copy = YStr_StringGetAndAddUniqueA(s.name, &list, &count, &allocated);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, s.unique) << s.name;
    // The list keeps its own copy, so freeing the returned one must leave the entry intact.
    EXPECT_NE(copy, list[count - 1]);
    EXPECT_STREQ(list[count - 1], s.unique);
    free(copy);
  }
  EXPECT_EQ(count, 9);
  EXPECT_EQ(allocated, 16);
  EXPECT_EQ(YStr_StringGetAndAddUniqueA(nullptr, &list, &count, &allocated), nullptr);
  EXPECT_EQ(count, 9);
  for (int64_t i = 0; i < count; i++)
    free(list[i]);
  free(list);
}

} // namespace strcompare_test
