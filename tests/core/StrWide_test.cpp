/*
 * Checks the ycore conversions between bytes, UTF-8 and int32_t wide strings, the mapping between
 * text offsets and line and column, and the reading of lines from memory and from files. Marker
 * values around the output show whether a converter wrote past its count or limit. The file tests
 * go through one helper that owns the reader and the temporary file, so the same lines can be read
 * with different block sizes.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore.h"

TEST(StrWideAscii, BothWays)
{
  int32_t wide[8];
  EXPECT_EQ(YStr_ASCIItoWChar("A\xe9", wide), 2);
  EXPECT_EQ(wide[0], 'A');
  EXPECT_EQ(wide[1], 0xE9);  // unsigned bytes
  EXPECT_EQ(wide[2], 0);

  const int32_t text[] = {0x41, 0xE9, 0x7F, -1};
  char out[8];
  memset(out, '#', sizeof out);
  // The result counts the replaced characters, not the written ones. 0x7F still passes as ASCII,
  // while 0xE9 and -1 are replaced.
  EXPECT_EQ(YStr_WCharNToASCII(text, 2, '?', out), 1);
  EXPECT_EQ(std::string(out, 3), "A?#");
  EXPECT_EQ(YStr_WCharNToASCII(text, 4, '?', out), 2);
  EXPECT_EQ(std::string(out, 4), "A?\x7f?");
  EXPECT_EQ(YStr_WCharNToASCII(text, 0, '?', out), 0);
  EXPECT_EQ(YStr_WCharNToASCII(text, -3, '?', out), 0);
}

static std::vector<int32_t> Decode(const std::string &bytes, int64_t capacity = 64)
{
  // One element more than the capacity, so wide[n] exists even when the output is full. The filler
  // -7 is negative and no decoded code point can match it.
  std::vector<int32_t> wide((size_t)capacity + 1, -7);
  int64_t n = YStr_UTF8toWChar(bytes.data(), (int64_t)bytes.size(), wide.data(), capacity);
  EXPECT_EQ(wide[(size_t)n], -7) << "wrote past the count";
  wide.resize((size_t)n);
  return wide;
}

TEST(StrWideUTF8, LenientDecoding)
{
  struct Case { std::string bytes; std::vector<int32_t> code; };
  // 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. 0xC3 0x29 gives the same, because only the low six
  // bits of the second byte are used. Literals such as "\x80" "A" are split because the letter
  // would otherwise be read as part of the hex escape.
  const Case cases[] = {
    {"\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x42", {0x41, 0xE9, 0x20AC, 0x1F600, 0x42}},
    {"\x80" "A", {0x41}},                      // stray continuation byte skipped
    {"B\xF0\x41\x41\x41", {0x42}},             // bad 4-byte sequence stops before it
    {"C\xE2\x82", {0x43}},                     // truncated sequence stops
    {"\xF8\xFF" "D", {0x44}},                  // 0xF8-0xFF skipped
    {"\xC3\x29", {0xE9}},                    // 2-byte continuation bits not checked
    {"\xC0\x80", {0}},                         // overlong forms are not rejected
    {"\xED\xA0\x80", {0xD800}},                // nor surrogates
    {std::string("a\0b", 3), {'a', 0, 'b'}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Decode(c.bytes), c.code);
  // Capacity bounds the output.
  EXPECT_EQ(Decode("abcdef", 3), (std::vector<int32_t>{'a', 'b', 'c'}));
  // Length bounds the input.
  int32_t wide[4];
  EXPECT_EQ(YStr_UTF8toWChar("abc", 1, wide, 4), 1);
}

TEST(StrWideUTF8, DupDecoding)
{
  int32_t *wide = YStr_DupUTF8toWChar("h\xC3\xA9!");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide[0], 'h');
  EXPECT_EQ(wide[1], 0xE9);
  EXPECT_EQ(wide[2], '!');
  EXPECT_EQ(wide[3], 0);
  free(wide);
  EXPECT_EQ(YStr_DupUTF8toWChar(nullptr), nullptr);
}

TEST(StrWideUTF8, Encoding)
{
  struct Case {
    std::vector<int32_t> code;
    // Bytes the converter may use in the output buffer.
    int64_t room;
    int reject;
    int result;
    std::string bytes;
    // Code points passed by the source pointer; on an early stop it rests on the one not written.
    int64_t consumed;
  };
  // A nonzero reject stops at a surrogate; with 0 it is encoded in three bytes. A value outside
  // the Unicode range becomes U+FFFD and conversion goes on, yet the result still reports corrupt
  // data. 'A' and 0x20AC need 1 + 3 bytes, so room 3 gives overflow with only "A" written and no
  // part of the second character. The last row tests the edges between the encoded lengths.
  const Case cases[] = {
    {{'A', 0xE9, 0x20AC, 0x1F600}, 16, 1, 0, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 4},
    {{'A', 0xD800, 'B'}, 16, 1, YRES_CORRUPT_DATA, "A", 1},
    {{'A', 0xD800, 'B'}, 16, 0, 0, "A\xED\xA0\x80" "B", 3},
    {{0x110000, 'x'}, 16, 0, YRES_CORRUPT_DATA, "\xEF\xBF\xBDx", 2},
    {{-5}, 16, 0, YRES_CORRUPT_DATA, "\xEF\xBF\xBD", 1},
    {{'A', 0x20AC}, 3, 0, YRES_OVERFLOW, "A", 1},
    {{'A', 0x20AC}, 4, 0, 0, "A\xE2\x82\xAC", 2},
    {{0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}, 32, 0, 0,
     "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", 5},
  };
  for (const Case &c : cases) {
    char out[40];
    memset(out, '#', sizeof out);
    const int32_t *source = c.code.data();
    // Both pointers are passed by address and advanced, so the text length and the consumed count
    // follow from how far they moved.
    char *dest = out;
    EXPECT_EQ(YStr_UTF32toUTF8(&source, (int64_t)c.code.size(), &dest, out + c.room, c.reject), c.result);
    EXPECT_EQ(std::string(out, (size_t)(dest - out)), c.bytes);
    EXPECT_EQ(source - c.code.data(), c.consumed);
    EXPECT_EQ(out[c.room], '#') << "wrote at or past the end";
  }
}

TEST(StrWideUTF8, DupEncoding)
{
  const int32_t text[] = {'a', 0x110000, 0xE9, 0xD800, 'z', 0};
  char *utf8 = YStrDupWtoUTF8(text);
  EXPECT_STREQ(utf8, "a\xEF\xBF\xBD\xC3\xA9");  // the surrogate ends the text
  free(utf8);
  utf8 = YStrNDupWtoUTF8(text, 2);
  EXPECT_STREQ(utf8, "a\xEF\xBF\xBD");
  free(utf8);
  // A limit beyond the text gives the same result as no limit.
  utf8 = YStrNDupWtoUTF8(text, 99);
  EXPECT_STREQ(utf8, "a\xEF\xBF\xBD\xC3\xA9");
  free(utf8);
  const int32_t empty[] = {0};
  utf8 = YStrDupWtoUTF8(empty);
  EXPECT_STREQ(utf8, "");
  free(utf8);
  EXPECT_EQ(YStrDupWtoUTF8(nullptr), nullptr);
}

TEST(StrWidePositions, BothWays)
{
  struct Case { const char *text; int64_t pos, x, y; };
  const Case cases[] = {
    {"ab\ncd", 4, 2, 2}, {"ab\ncd", 0, 1, 1}, {"ab\ncd", 1, 2, 1}, {"ab\ncd", 3, 1, 2},
    {"a\rbc", 3, 2, 1},  // a CR restarts the column, not the line
    {"ab\ncd", -4, 1, 1},
  };
  for (const Case &c : cases) {
    int64_t x = 0, y = 0;
    YStr_TextPosToXY(c.text, c.pos, &x, &y);
    EXPECT_EQ(x, c.x) << c.pos;
    EXPECT_EQ(y, c.y) << c.pos;
  }
  struct Back { const char *text; int64_t x, y, pos; };
  const Back backs[] = {
    {"ab\ncd", 2, 2, 4}, {"ab\ncd", 1, 1, 0}, {"ab\ncd", 3, 1, 2}, {"ab\ncd", 1, 5, 5}, {"a\n\nb", 1, 3, 3},
  };
  for (const Back &b : backs) {
    EXPECT_EQ(YStr_XYToTextPos(b.text, b.x, b.y), b.pos) << b.x << "," << b.y;
    int32_t *wide = YStr_DupUTF8toWChar(b.text);
    // These texts are plain ASCII, so byte offsets and wide offsets agree and one table serves
    // both forms.
    EXPECT_EQ(YStr_XYToTextPosW(wide, b.x, b.y), b.pos) << b.x << "," << b.y;
    free(wide);
  }
  EXPECT_EQ(YStr_XYToTextPos(nullptr, 3, 3), 0);
}

TEST(StrWideLines, GetLine)
{
  struct Case { const char *text; int64_t length, line, next; };
  // The line length leaves out the ending, and the result is where the next line starts. A last
  // line without a newline gives length + 1, so a result greater than the length means that the
  // text is used up.
  const Case cases[] = {
    {"ab\r\ncd", 6, 2, 4}, {"ab\ncd", 5, 2, 3}, {"abc", 3, 3, 4}, {"abc", 2, 2, 3}, {"", 0, 0, 1},
    {"\n", 1, 0, 1},
  };
  for (const Case &c : cases) {
    int64_t line = -1;
    EXPECT_EQ(YStr_GetLine(c.text, c.length, &line), c.next) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
  }
}

// Reads every line of bytes with a reader of the given block size.
static std::vector<std::string> ReadLines(const std::string &bytes, int64_t blockSize, int64_t *last = nullptr)
{
  FILE *file = tmpfile();
  EXPECT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  // The file position stands at the end after writing, so reading must start again from the front.
  rewind(file);
  YLineReader reader;
  EXPECT_NE(YStr_ReaderInit(&reader, blockSize), nullptr);
  EXPECT_EQ(reader.Capacity, 2 * blockSize);
  std::vector<std::string> lines;
  char *line = nullptr;
  int64_t n;
  // 0 is an empty line and must not end the loop; only a negative result does. Each line is copied
  // by its length before the next call can change the buffer.
  while ((n = YStr_FileReadLine(file, &reader, &line)) >= 0)
    lines.emplace_back(line, (size_t)n);
  if (last)
    *last = n;
  YStr_ReaderFreeContents(&reader);
  EXPECT_EQ(reader.Buffer, nullptr);
  fclose(file);
  return lines;
}

TEST(StrWideLines, FileReadLine)
{
  using Lines = std::vector<std::string>;
  struct Case { std::string bytes; Lines lines; };
  // A last line needs no newline, but an empty file has no line at all. A NUL ends a line as a
  // newline does, while a '\r' without '\n' stays in the text.
  const Case cases[] = {
    {"a\r\nb\n", {"a", "b"}},
    {"a\nb", {"a", "b"}},
    {"", {}},
    {"\n\n", {"", ""}},
    {"\r\n", {""}},
    {std::string("x\0y\n", 4), {"x", "y"}},
    {"one\rtwo\n", {"one\rtwo"}},
  };
  // With blocks this small a "\r\n" can fall between two reads, and it must still be recognized as
  // one ending.
  for (int64_t block : {1, 2, 3, 4096}) {
    for (const Case &c : cases) {
      int64_t last = 0;
      EXPECT_EQ(ReadLines(c.bytes, block, &last), c.lines) << "block " << block;
      EXPECT_EQ(last, YRES_END_OF_FILE);
    }
  }
}

TEST(StrWideLines, LongLinesGrowTheBuffer)
{
  // The reader starts with 2 * 16 = 32 bytes, so a line of 10000 must make it grow. The short line
  // before it checks that the start of a line is kept right.
  std::string longLine(10000, 'q');
  std::string bytes = "short\n" + longLine + "\r\n" + longLine + "x";
  EXPECT_EQ(ReadLines(bytes, 16), (std::vector<std::string>{"short", longLine, longLine + "x"}));
}

TEST(StrWideLines, RefusedReaders)
{
  YLineReader reader;
  EXPECT_EQ(YStr_ReaderInit(&reader, 0), nullptr);
  // The reader was not initialized, so the 0 shows that the refused call set this field. Reading
  // with such a reader is then refused rather than tried.
  EXPECT_EQ(reader.Capacity, 0);
  char *line;
  FILE *file = tmpfile();
  EXPECT_EQ(YStr_FileReadLine(file, &reader, &line), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(YStr_FileReadLine(nullptr, &reader, &line), YRES_INVALID_PARAMETERS);
  fclose(file);
}
