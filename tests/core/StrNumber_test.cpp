/*
 * Checks the ycore writers that turn integers, sizes, durations and times into text, and the
 * tables of powers and month names. The writers differ in how they report the end: some return a
 * length and put no NUL, some return an end pointer, some return the buffer. Buffers are therefore
 * filled with '#' where the missing NUL matters, and the byte after the text is checked. Captured
 * standard output shows the warnings for widths that are too large. The file-time test needs a
 * fixed time zone, which its fixture supplies.
 */
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "core/PinnedTimeZone.h"
#include "ycore.h"

// Writers that put no NUL: the buffer is pre-filled so the text ends where they stop.
static std::string Written(char *buf, int n)
{
  // A negative count would become a huge size_t, so it is taken as empty text.
  return std::string(buf, (size_t)(n > 0 ? n : 0));
}

TEST(StrNumberTables, Values)
{
  EXPECT_EQ(YStr_TenPowersi32[0], 1);
  EXPECT_EQ(YStr_TenPowersi32[9], 1000000000);
  EXPECT_EQ(YStr_TenPowersi64[18], 1000000000000000000LL);
  // Starts at 1 because each entry is compared with the one before it. 10^18 is the largest power
  // of ten an int64_t can hold.
  for (int i = 1; i < 19; i++)
    EXPECT_EQ(YStr_TenPowersi64[i], YStr_TenPowersi64[i - 1] * 10);
  EXPECT_STREQ(YStr_Months[0], "Jan");
  EXPECT_STREQ(YStr_Months[8], "Sep");
  EXPECT_STREQ(YStr_Months[11], "Dec");
}

TEST(StrNumberDigits, FixedWidthWriters)
{
  enum Writer { ZERO32, BLANK32, BLANK64 };
  struct Case { Writer writer; int64_t value; int width; const char *text; };
  // The width is a minimum, not a limit: 123 in width 2 keeps its three digits. Zero still writes
  // one digit, even in width 0. INT64_MAX has 19 digits, so width 20 adds one blank.
  const Case cases[] = {
    {ZERO32, 7, 4, "0007"},        {ZERO32, 123, 2, "123"},   {ZERO32, 0, 0, "0"},
    {ZERO32, 5, 2, "05"},          {ZERO32, 2147483647, 10, "2147483647"},
    {BLANK32, 5, 2, " 5"},         {BLANK32, 0, 3, "  0"},    {BLANK32, 1002, 6, "  1002"},
    {BLANK64, 7, 4, "   7"},       {BLANK64, 0, 3, "  0"},    {BLANK64, 1000000000000LL, 0, "1000000000000"},
    {BLANK64, 9223372036854775807LL, 20, " 9223372036854775807"},
  };
  for (const Case &c : cases) {
    char buf[32];
    memset(buf, '#', sizeof buf);
    int n = c.writer == ZERO32    ? YStr_DecASCIIi32(buf, (int32_t)c.value, c.width)
            : c.writer == BLANK32 ? YStr_DecASCIIZBi32(buf, (int32_t)c.value, c.width)
                                  : YStr_DecASCIIZBi64(buf, c.value, c.width);
    EXPECT_EQ(Written(buf, n), c.text) << c.value << " width " << c.width;
    // The '#' from the fill must survive right after the text, which shows that no terminator was
    // written.
    EXPECT_EQ(buf[n], '#') << "no NUL after " << c.text;
  }
}

TEST(StrNumberDigits, WidthBeyondTheTableWarnsAndWritesNothing)
{
  char buf[32] = "unchanged";
  testing::internal::CaptureStdout();
  // Ten digits are the most a 32-bit value has, so width 10 is accepted in the table above and 11
  // is refused. The refusal prints a warning, returns 0 and leaves the buffer alone.
  EXPECT_EQ(YStr_DecASCIIi32(buf, 5, 11), 0);
  EXPECT_EQ(YStr_DecASCIIZBi32(buf, 5, 11), 0);
  EXPECT_EQ(YStr_DecASCIIZBi64(buf, 5, 21), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("There are no powers of 10 higher than 9, in a 32-bit value!"), std::string::npos) << out;
  EXPECT_NE(out.find("There are no powers of 10 higher than 20, in a 64-bit value!"), std::string::npos) << out;
  EXPECT_STREQ(buf, "unchanged");
}

TEST(StrNumberDigits, UIntToString)
{
  struct Case { uint32_t value; const char *text; };
  const Case cases[] = {{0, "0"}, {7, "7"}, {4294967295u, "4294967295"}, {1000, "1000"}};
  for (const Case &c : cases) {
    char buf[16];
    memset(buf, '#', sizeof buf);
    int n = YStr_UIntToString(c.value, buf);
    EXPECT_EQ(Written(buf, n), c.text);
    EXPECT_EQ(buf[n], '#');
  }
}

TEST(StrNumberInteger, Formats)
{
  struct Case { int64_t value; int base, flags, width; const char *text; };
  // The rows show the flag bits: 0x01 fills with zeros, 0x04 aligns left and wins over 0x01, 0x20
  // gives upper-case digits. 0x08 puts a blank before a positive number, but only together with
  // 0x02; 0x10 puts '+' there and wins over the blank. Zeros go between sign and digits, so -5 in
  // width 4 is "-005".
  const Case cases[] = {
    {-5, 10, 0x02, 4, "  -5"},   {255, 16, 0x20, 0, "FF"},    {255, 16, 0, 4, "  ff"},
    {42, 10, 0x01, 5, "00042"},  {42, 10, 0x12, 0, "+42"},     {0, 2, 0, 0, "0"},
    {42, 10, 0x0A, 0, " 42"},    {42, 10, 0x1A, 0, "+42"},     {42, 10, 0x08, 0, "42"},
    {5, 2, 0, 0, "101"},         {-5, 10, 0x03, 4, "-005"},    {42, 10, 0x05, 5, "42   "},
    {-42, 10, 0x06, 5, "-42  "}, {0, 10, 0, 0, "0"},
    {INT64_MIN, 10, 0x02, 0, "-9223372036854775808"},
    {INT64_MAX, 16, 0x20, 0, "7FFFFFFFFFFFFFFF"},
    {-1, 10, 0, 0, "-1"},  // sign-extended resource integers keep their sign
  };
  for (const Case &c : cases) {
    char buf[80];
    char *end = YStr_IntegerToString(c.value, c.base, c.flags, c.width, buf);
    ASSERT_NE(end, nullptr);
    EXPECT_STREQ(buf, c.text) << c.value << " base " << c.base << " flags " << c.flags;
    // The returned pointer stands on the terminator, so a caller can append there.
    EXPECT_EQ(end, buf + strlen(c.text));
  }
  char buf[80] = "untouched";
  // Bases 1 and 17 lie just outside the accepted range, and a refused base must not touch the
  // buffer.
  EXPECT_EQ(YStr_IntegerToString(5, 1, 0, 0, buf), nullptr);
  EXPECT_EQ(YStr_IntegerToString(5, 17, 0, 0, buf), nullptr);
  EXPECT_STREQ(buf, "untouched");
  // Base 2 of the largest magnitude needs 64 digits.
  char *end = YStr_IntegerToString(INT64_MIN, 2, 0x02, 0, buf);
  // 2^63 is a 1 followed by 63 zeros, 64 digits in all, and the minus sign makes 65.
  EXPECT_EQ(end - buf, 65);
}

TEST(StrNumberDouble, Trimmed)
{
  struct Case { int blankSign; double value; const char *text; };
  // Trailing zeros go only after the point, so 100 stays "100". Six decimals are kept: 0.000001 is
  // written, while 1e-7 becomes "0" without a point. NaN and infinity give an empty text.
  const Case cases[] = {
    {0, 1.5, "1.5"},   {0, 2.0, "2"},      {0, 100.0, "100"}, {0, 0.0, "0"},
    {0, -0.25, "-0.25"}, {1, 1.5, " 1.5"}, {1, -1.5, "-1.5"}, {0, 1e-7, "0"},
    {0, 10.0, "10"},   {0, 0.000001, "0.000001"}, {0, NAN, ""}, {0, INFINITY, ""},
  };
  for (const Case &c : cases) {
    char buf[400];
    int n = YStr_DoubleToString(c.blankSign, buf, c.value);
    EXPECT_STREQ(buf, c.text) << c.value;
    EXPECT_EQ(n, (int)strlen(c.text));
  }
}

TEST(StrNumberSize, ByteSizes)
{
  struct Case { int64_t bytes; int decimals, padded; const char *text; bool terminated; };
  // Below 1024 the number gets two blanks in place of a unit, and a NUL. With a unit there is no
  // NUL. A zero decimals argument drops the decimals only from exact multiples: 1024 gives "1 k",
  // but 1536 still gives "1.50 k". Unpadded numbers are filled with zeros to three digits. T is
  // the last unit used, so larger sizes just grow to "12345 T".
  const Case cases[] = {
    {512, 0, 0, "512  ", true},          {1023, 1, 1, "1023  ", true},   {-3, 1, 1, "-3  ", true},
    {1536, 0, 1, "   1.50 k", false},    {1024, 0, 1, "   1 k", false},  {1024, 0, 0, "001k", false},
    {1536, 0, 0, "001.50 k", false},     {10240, 0, 0, "010k", false},
    {1024, 1, 1, "   1.00 k", false},    {10240, 1, 1, "  10.00 k", false},
    {1048575, 1, 1, "1023.99 k", false}, {104857600, 1, 1, " 100.00 M", false},
    {3758096384LL, 1, 1, "   3.50 G", false}, {(int64_t)1 << 40, 0, 1, "   1 T", false},
    {(int64_t)12345 << 40, 0, 1, "12345 T", false},
    // 1.999 k truncates to 1.99, never rounds to 2.00.
    {2047, 1, 1, "   1.99 k", false},
  };
  for (const Case &c : cases) {
    char buf[32];
    memset(buf, '#', sizeof buf);
    int n = YStr_ByteSizeToString(c.bytes, buf, c.decimals, c.padded);
    EXPECT_EQ(Written(buf, n), c.text) << c.bytes;
    EXPECT_EQ(buf[n], c.terminated ? 0 : '#') << c.bytes;
  }
}

TEST(StrNumberSize, DecimalUnits)
{
  struct Case { int padded; double value; const char *text; bool terminated; };
  // Units step by 1000 here, not 1024. Exact multiples such as 12000 are written without decimals
  // and without a NUL; the others get two decimals and a NUL. Decimals are cut, not rounded: 1999
  // gives 1.99.
  const Case cases[] = {
    {0, 1500, "1.50 k", true},    {0, 12000, "12 k", false},     {1, 12000, " 12 k", false},
    {0, 999.5, "999.50  ", true}, {0, 1050000, "1.05 M", true},  {0, 2.34e9, "2.34 G", true},
    {0, 5e12, "5 T", false},      {0, 1999, "1.99 k", true},     {0, NAN, "nan  ", true},
  };
  for (const Case &c : cases) {
    char buf[64];
    memset(buf, '#', sizeof buf);
    int n = YStr_DoubleTokMGString(c.padded, buf, c.value);
    EXPECT_EQ(Written(buf, n), c.text) << c.value;
    EXPECT_EQ(buf[n], c.terminated ? 0 : '#') << c.value;
  }
}

TEST(StrNumberHighlight, GroupsAlternate)
{
  char buf[256];
  const char *green = YCodeGreen;
  char *end = YStr_Int64ToStringHighlightThousands(1234567, 0, green, nullptr, buf);
  // Groups from the right: units plain (normal, colour), thousands bold, millions plain.
  std::string expected = std::string(YCodeNormal) + green + "1" + green + YCodeBright + "234" + YCodeNormal + green + "567";
  EXPECT_EQ(std::string(buf, (size_t)(end - buf)), expected);

  // Padding blanks belong to the groups.
  end = YStr_Int64ToStringHighlightThousands(5, 5, "", nullptr, buf);
  // Width 5 splits into two columns for the thousands and three for the units. The thousands group
  // is bold even though it holds only blanks.
  expected = std::string("") + YCodeBright + "  " + YCodeNormal + "  5";
  EXPECT_EQ(std::string(buf, (size_t)(end - buf)), expected);

  testing::internal::CaptureStdout();
  // A width of 21 is refused: the start of the buffer comes back, which means a text of length 0.
  EXPECT_EQ(YStr_Int64ToStringHighlightThousands(5, 21, "", nullptr, buf), buf);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("in a 64-bit value!"), std::string::npos);
}

TEST(StrNumberDuration, Milliseconds)
{
  struct Case { int64_t ms; int fixed; const char *text; };
  // The unit is chosen before rounding, so 59999 ms stays in seconds and shows as "60.00 s". From
  // 60000 ms on, minutes and seconds are written as whole numbers: 3723 s = 3600 + 2 * 60 + 3.
  const Case cases[] = {
    {5, 0, "  5 ms"},       {999, 1, "999 ms"},     {1500, 0, "1.50 s"},   {1500, 1, "  1.500 s"},
    {59999, 0, "60.00 s"},  {60000, 0, "1m 00s"},   {125000, 1, "2m 05s"}, {3600000, 0, "1h 00m 00s"},
    {3723000, 0, "1h 02m 03s"},
  };
  for (const Case &c : cases) {
    char buf[64];
    EXPECT_EQ(YStr_MillisecondsToString(c.ms, buf, c.fixed), buf);
    EXPECT_STREQ(buf, c.text) << c.ms;
  }
}

TEST(StrNumberDuration, MicroAndNanoseconds)
{
  struct Case { bool nano; int64_t value; int fixed; const char *text; };
  // Without the fixed flag trailing zeros are trimmed, so 1500 gives "1.5". With it the number has
  // three decimals and is padded, which keeps columns aligned. At 2500000 us the text has reached
  // seconds and shows two decimals.
  const Case cases[] = {
    {false, 1500, 0, "1.5 ms"},  {false, 1500, 1, "  1.500 ms"}, {false, 999, 0, "999 us"},
    {false, 5, 1, "  5 us"},     {false, 5, 0, "5 us"},          {false, 12000, 0, "12 ms"},
    {false, 2500000, 0, "2.50 s"},
    {true, 1500, 0, "1.5 us"},   {true, 7, 1, "  7 ns"},         {true, 1500000, 0, "1.5 ms"},
    {true, 250, 0, "250 ns"},    {true, 999999, 1, "999.999 us"},
  };
  for (const Case &c : cases) {
    char buf[64];
    char *result = c.nano ? YStr_NanosecondsToString(c.value, buf, c.fixed)
                          : YStr_MicrosecondsToString(c.value, buf, c.fixed);
    EXPECT_EQ(result, buf);
    EXPECT_STREQ(buf, c.text) << c.value;
  }
}

// The expected hours hold only in UTC, so the fixture hands that zone to its base class.
class StrNumberTime : public PinnedTimeZone {
protected:
  StrNumberTime() : PinnedTimeZone("UTC") {}
};

TEST_F(StrNumberTime, FileTimeColumn)
{
  struct Case { time_t time; int currentYear; const char *text; };
  // A time in the given current year shows hour and minute, with a blank before a one-digit hour;
  // another year replaces them with the year. Both forms are 12 characters wide, and the NUL makes
  // 13.
  const Case cases[] = {
    {1709629620, 2024, "Mar 05  9:07"},  // 2024-03-05 09:07 UTC
    {1709629620 + 4 * 3600, 2024, "Mar 05 13:07"},
    {1678007220, 2024, "Mar 05  2023"},  // 2023-03-05 09:07 UTC
    {0, 1970, "Jan 01  0:00"},
  };
  for (const Case &c : cases) {
    char dst[13];
    EXPECT_EQ(YStr_TimeToString(c.time, c.currentYear, dst), 1);
    EXPECT_STREQ(dst, c.text);
  }
  char dst[13];
  // 2^60 seconds is billions of years, more than the int year of struct tm can hold. The failure
  // still fills the column with 12 blanks.
  EXPECT_EQ(YStr_TimeToString((time_t)1 << 60, 2024, dst), 0);
  EXPECT_STREQ(dst, "            ");
}
