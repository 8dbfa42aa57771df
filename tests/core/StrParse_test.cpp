/*
 * Checks the ycore readers that turn text into integers, doubles, tokens and times. Many of them
 * take the address of a cursor and advance it, so the tests compare both the value and the place
 * where the cursor stops; that place decides whether a list can be read by calling again. Other
 * tests cover the result codes and found flags that separate a real 0 from no number, and the
 * ownership of token buffers. The EXIF test runs in a fixed time zone.
 */
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "core/PinnedTimeZone.h"
#include "ycore.h"

TEST(StrParseInt, StringToInt)
{
  struct Case { const char *text; char stop; int32_t value; };
  // Characters before the number are skipped, but not the stop character: "x,5" ends at ',' with
  // 0. A second '-' does not flip the sign back, and a '-' after a digit ends the number.
  // 4294967297 is 2^32 + 1, which leaves 1.
  const Case cases[] = {
    {"12,34", ',', 12}, {"ab-5x", 0, -5}, {"--5", 0, -5}, {"5-3", 0, 5}, {"", 0, 0},
    {"x,5", ',', 0},    {"  42  ", 0, 42}, {"4294967297", 0, 1},  // 32-bit wrap
  };
  for (const Case &c : cases)
    EXPECT_EQ(YStr_StringToInt(c.text, c.stop), c.value) << c.text;
  EXPECT_EQ(YStr_StringToInt(nullptr, 0), 0);
}

// The result and where the cursor stands afterwards, as an offset into the text.
struct CursorCase {
  const char *text;
  // A double so that the integer readers can share the struct; their tests cast it to int64_t.
  double value;
  int64_t offset;
};

TEST(StrParseInt, StringToIntICursorStopsAtTheEnd)
{
  // The cursor stops on the separator, not behind it. A fraction is passed over without being
  // counted, so "1.9" gives 1 at offset 3. A letter inside a number is skipped, so "4a2" gives 42,
  // while a backslash ends it.
  const CursorCase cases[] = {
    {"12 34", 12, 2}, {"-5,", -5, 2}, {"1.9", 1, 3}, {"4a2", 42, 3}, {"  7\\8", 7, 3},
    // The number ends at the NUL and the cursor stays on it.
    {" 42", 42, 3}, {"", 0, 0}, {"x", 0, 1},
  };
  for (const CursorCase &c : cases) {
    const char *cursor = c.text;
    EXPECT_EQ(YStr_StringToIntI(&cursor), (int64_t)c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.offset) << c.text;
  }
  // Reading a list past its end keeps giving 0 at the NUL.
  const char *text = "1 2";
  const char *cursor = text;
  int64_t values[4];
  for (int64_t &v : values)
    v = YStr_StringToIntI(&cursor);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 0);
  EXPECT_EQ(values[3], 0);
  EXPECT_EQ(cursor, text + 3);
}

TEST(StrParseInt, StringToIntIT)
{
  // Unlike the reader above, this one also steps over what ends the number, so "1 2 3;" leaves the
  // cursor on the '2'. It does not step over the stop character: "12 ;" ends at offset 3, on the
  // ';'. A '-' between digits negates the whole number, so "1-2" gives -12.
  const CursorCase cases[] = {
    {"12;", 12, 2},    {"12 ;", 12, 3},  {"-7,8;", -7, 3}, {"x;", 0, 1},    {"1 2 3;", 1, 2},
    {"12abc", 12, 3},  {"1-2;", -12, 3}, {"", 0, 0},       {" 5", 5, 2},    {"5\r\n\t 6", 5, 5},
  };
  for (const CursorCase &c : cases) {
    const char *cursor = c.text;
    EXPECT_EQ(YStr_StringToIntIT(&cursor, ';'), (int64_t)c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.offset) << c.text;
  }
  // A list read the way the settings reader does it.
  const char *cursor = "3, 4, -5]";
  int64_t sum = 0, count = 0;
  // The loop works because the cursor comes to rest on ']' after the last number. The NUL check
  // ends it for a list without a bracket.
  while (*cursor && *cursor != ']') {
    sum += YStr_StringToIntIT(&cursor, ']');
    count++;
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(sum, 2);
}

TEST(StrParseInt, StringToIntChk)
{
  struct Case { const char *text; int result; int32_t value; };
  const Case cases[] = {
    {"42 ", 0, 42}, {"", YRES_INCOMPATIBLE_DATA, 99}, {nullptr, YRES_NO_DATA, 99},
    {"abc", YRES_INCOMPATIBLE_DATA, 99}, {" -17", 0, -17}, {"4x2", 0, 42}, {"12 34", 0, 12},
    {"-", 0, 0},
  };
  for (const Case &c : cases) {
    // 99 is a marker: a failed call must leave it in place. A lone "-" counts as success with
    // value 0.
    int32_t value = 99;
    EXPECT_EQ(YStr_StringToIntChk(c.text, &value), c.result) << (c.text ? c.text : "null");
    EXPECT_EQ(value, c.value) << (c.text ? c.text : "null");
  }
  EXPECT_EQ(YStr_StringToIntChk("5", nullptr), 0);
}

TEST(StrParseInt, Hexadecimal)
{
  struct Case { const char *text; uint32_t value; };
  // No "0x" prefix is understood: the 'x' ends the number after the 0. Nine digits push the
  // highest one out of 32 bits, so "100000001" gives 1.
  const Case cases[] = {
    {"1aF", 0x1AF}, {"0x10", 0}, {"x1", 0}, {"", 0}, {"ffffffff", 0xFFFFFFFF}, {"100000001", 1},
    {"7g", 7},
  };
  for (const Case &c : cases)
    EXPECT_EQ(YStr_StringToIntHex(c.text), c.value) << c.text;
  YStr_StringToIntHexInit();
  for (int i = 0; i < 256; i++) {
    // 0xFF marks bytes that are not hexadecimal digits; it cannot be mistaken for a digit value,
    // which is at most 15.
    int expected = (i >= '0' && i <= '9')   ? i - '0'
                   : (i >= 'a' && i <= 'f') ? i - 'a' + 10
                   : (i >= 'A' && i <= 'F') ? i - 'A' + 10
                                            : 0xFF;
    EXPECT_EQ(YStr_ASCII2Hex[i], expected) << i;
  }
}

TEST(StrParseDouble, StringToDouble)
{
  struct Case { const char *text; double value; };
  const Case cases[] = {
    {"-1.25", -1.25}, {"3.5kg", 3.5}, {"", 0}, {"abc 2.5", 2.5}, {".5", 0.5}, {"7", 7},
    {"1-2", -12},  // '-' anywhere makes the value negative
  };
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(YStr_StringToDouble(c.text), c.value) << c.text;
}

TEST(StrParseDouble, CursorReaders)
{
  const CursorCase cases[] = {
    {"1.25 7", 1.25, 4}, {"-0.5,", -0.5, 4}, {" 42", 42, 3}, {"1a.5", 1.5, 4}, {"", 0, 0},
  };
  for (const CursorCase &c : cases) {
    const char *cursor = c.text;
    EXPECT_DOUBLE_EQ(YStr_StringToDoubleI(&cursor), c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.offset) << c.text;
  }
  // This form goes on past the blanks, tabs and newlines behind the number, so "1.25  7" leaves
  // the cursor on the '7' at offset 6.
  const CursorCase skipping[] = {
    {"1.25  7", 1.25, 6}, {"2.5", 2.5, 3}, {"  3\t\n x", 3, 6}, {"1,5 2", 15, 4},  // ',' is skipped inside the number
  };
  for (const CursorCase &c : skipping) {
    const char *cursor = c.text;
    EXPECT_DOUBLE_EQ(YStr_StringToDoubleSkipSpaceAtEnd(&cursor), c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.offset) << c.text;
  }
}

TEST(StrParseDouble, Scientific)
{
  struct Case { const char *text; double value; };
  // A comma ends the number here, so "1,2" gives 1. Letters inside the exponent are skipped, so
  // "6e1x0" reads as 6e10. An exponent too large for a double gives infinity.
  const Case cases[] = {
    {"1.5e3", 1500}, {"2E-2,", 0.02}, {"  -4.5", -4.5}, {"1,2", 1}, {"(3)", 3}, {"6e1x0", 6e10},
    {"1e400", INFINITY},
  };
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(YStr_StringToDoubleSci(c.text), c.value) << c.text;
}

TEST(StrParseDouble, ScientificCursor)
{
  struct Case { const char *text; char stop; double value; int64_t offset; uint8_t found; };
  // A separator behind the number is consumed even when it is the stop character: "4,5" with ','
  // ends at offset 2. A word hides what follows it up to the stop, so "true, 5]" finds no number
  // and stops on the ']'.
  const Case cases[] = {
    {"12, 34", ']', 12, 4, 1},  {"]", ']', 0, 0, 0},      {"abc", ']', 0, 3, 0},
    {"4,5", ',', 4, 2, 1},      {"1.5e3]", ']', 1500, 5, 1}, {"2e-1 ,7", ']', 0.2, 6, 1},
    {"true, 5]", ']', 0, 7, 0}, {"(1.5)]", ']', 1.5, 5, 1},  {"-3", ']', -3, 2, 1},
  };
  for (const Case &c : cases) {
    const char *cursor = c.text;
    // Starts at 9 so that a flag the reader failed to write shows up as neither 0 nor 1.
    uint8_t found = 9;
    EXPECT_DOUBLE_EQ(YStr_StringToDoubleSciI(&cursor, c.stop, &found), c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.offset) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
  }
  // A bracketed list read to its end.
  const char *cursor = "1, 2.5, -3e1]";
  double sum = 0;
  uint8_t found = 1;
  while (*cursor != ']') {
    sum += YStr_StringToDoubleSciI(&cursor, ']', &found);
    // Also ends the loop if no number is found, since a cursor stuck before a missing ']' would
    // keep it running forever.
    ASSERT_EQ(found, 1);
  }
  EXPECT_DOUBLE_EQ(sum, -26.5);
}

TEST(StrParseToken, BlankSeparated)
{
  const char *text = "  alpha\tbeta  ";
  const char *cursor = text;
  char *buffer = nullptr;
  int64_t size = 0;
  EXPECT_EQ(YStr_StringToToken(&cursor, &buffer, &size), 5);
  EXPECT_STREQ(buffer, "alpha");
  // Five characters and the NUL. The size is passed back in, so the buffer is reused while it is
  // large enough and freed once at the end.
  EXPECT_EQ(size, 6);
  EXPECT_EQ(cursor, text + 7);
  EXPECT_EQ(YStr_StringToToken(&cursor, &buffer, &size), 4);
  EXPECT_STREQ(buffer, "beta");
  EXPECT_EQ(size, 6);  // large enough: not reallocated
  const char *end = cursor;
  EXPECT_EQ(YStr_StringToToken(&cursor, &buffer, &size), 0);
  // With only blanks left the cursor does not move and the old token stays in the buffer, so the
  // returned 0 is the sign to stop.
  EXPECT_EQ(cursor, end);
  EXPECT_STREQ(buffer, "beta");
  free(buffer);
}

TEST(StrParseToken, QuotedInABracketedList)
{
  const char *text = "[\"a\", \"bc\", \"\"]";
  const char *cursor = text;
  char *buffer = nullptr;
  int64_t size = 0;
  EXPECT_EQ(YStr_StringToTokenQ(&cursor, &buffer, &size), 1);
  EXPECT_STREQ(buffer, "a");
  EXPECT_EQ(cursor, text + 4);
  EXPECT_EQ(YStr_StringToTokenQ(&cursor, &buffer, &size), 2);
  EXPECT_STREQ(buffer, "bc");
  // The empty token leaves the buffer as it was.
  EXPECT_EQ(YStr_StringToTokenQ(&cursor, &buffer, &size), 0);
  EXPECT_STREQ(buffer, "bc");
  // The next call finds no token and sets the buffer pointer to null, which tells the end of the
  // list from an empty token. The allocation is not freed by that, so its address is kept here.
  char *owned = buffer;
  EXPECT_EQ(YStr_StringToTokenQ(&cursor, &buffer, &size), 0);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(*cursor, ']');
  free(owned);

  // Without a size every token gets its own allocation.
  cursor = "\"xy\" \"z";
  char *first = nullptr, *second = nullptr;
  EXPECT_EQ(YStr_StringToTokenQ(&cursor, &first, nullptr), 2);
  EXPECT_EQ(YStr_StringToTokenQ(&cursor, &second, nullptr), 1);
  EXPECT_STREQ(first, "xy");
  EXPECT_STREQ(second, "z");
  EXPECT_EQ(*cursor, 0);  // the unterminated token ends at the NUL
  free(first);
  free(second);
}

// Central European time, whose summer time the EXIF reader must ignore.
class StrParseTime : public PinnedTimeZone {
protected:
  // In this POSIX zone rule -1 means one hour ahead of UTC. Summer time runs from the last Sunday
  // of March to the last Sunday of October.
  StrParseTime() : PinnedTimeZone("CET-1CEST,M3.5.0,M10.5.0/3") {}
};

TEST_F(StrParseTime, EXIFDateTime)
{
  // Daylight saving time is taken as not in effect: 18:30:05 standard time is 17:30:05 UTC.
  EXPECT_EQ(YStr_EXIFDateTimeStringToSeconds("2019:07:14 18:30:05"), 1563125405);
  // Exactly 181 days (15638400 seconds) before the July value, so no summer hour has slipped in.
  EXPECT_EQ(YStr_EXIFDateTimeStringToSeconds("2019:01:14 18:30:05"), 1547487005);
  EXPECT_EQ(YStr_EXIFDateTimeStringToSeconds("2019:07:14"), -1);
  EXPECT_EQ(YStr_EXIFDateTimeStringToSeconds("2019-07-14 18:30:05"), -1);
  EXPECT_EQ(YStr_EXIFDateTimeStringToSeconds(""), -1);
  EXPECT_EQ(YStr_EXIFDateTimeStringToSeconds(nullptr), -1);
}
