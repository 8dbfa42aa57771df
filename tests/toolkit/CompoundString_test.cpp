// Compound strings: the byte format the builders write, the small printf of
// formatted items, joining, comparing, the left-to-right text, the count of
// drawable segments, the dump, and blocks whose lengths do not add up.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace compoundstring_test {

using Bytes = std::vector<uint8_t>;

// Copies the whole block, header included, trusting XyString_Length for its size.
Bytes Of(const XyString *string)
{
  auto *p = (const uint8_t *)string;
  return Bytes(p, p + XyString_Length(string));
}

// Joins the parts byte by byte. Parts that contain zero bytes have to be built with an explicit
// length, since a plain literal would end at the first zero.
Bytes Of(std::initializer_list<std::string> parts)
{
  Bytes bytes;
  for (const std::string &part : parts)
    bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// A heap block of exactly these bytes, so that reading past it shows.
XyString *Block(const Bytes &bytes)
{
  auto *block = (uint8_t *)malloc(bytes.size());
  memcpy(block, bytes.data(), bytes.size());
  return (XyString *)block;
}

// The text of a compound string made of one formatted item.
std::string Formatted(XyString *string)
{
  // Takes over the string and frees it, so a builder's result can be passed in directly. A null
  // text becomes an empty one.
  char *text = nullptr;
  XyString_GetLtoR(string, nullptr, &text);
  std::string result = text ? text : "";
  free(text);
  XyString_Free(string);
  return result;
}

// The three bytes that open a compound string. The content length follows, either as one byte or
// as 0x80 and two bytes with the high one first.
const std::string kHeader = "\xDF\x80\x08";

TEST(CompoundString, BuildersWriteTheFormat)
{
  XyString *abc = XyString_SimpleNew("abc");
  // The content is 11 bytes of character set segment and 5 of text, 16 or 0x10; with the 4 header
  // bytes that makes 20. The literal is split before abc because those letters would otherwise be
  // read as part of the hex escape.
  EXPECT_EQ(Of(abc), Of({kHeader, "\x10\x01\x09ISO8859-1\x02\x03" "abc"}));
  EXPECT_EQ(XyString_Length(abc), 20);
  XyString_Free(abc);
  EXPECT_EQ(XyString_SimpleNew(nullptr), nullptr);

  // The text needs the long length form: 4 bytes of tag and length plus 200 (0xC8) of text. With
  // the 11 bytes of character set the content is 215, or 0xD7, so the header takes the long form
  // as well.
  std::string long200(200, 'x');
  XyString *longer = XyString_SimpleNew(long200.c_str());
  EXPECT_EQ(Of(longer), Of({kHeader, std::string("\x80\x00\xD7", 3), "\x01\x09ISO8859-1",
                            std::string("\x02\x80\x00\xC8", 4), long200}));
  XyString_Free(longer);

  // Content holds the segments without the header. A separator is two bytes with nothing after
  // them. RGB is written high byte first, so 0x102030 gives 10 20 30, but RGBA low byte first, so
  // 0x40302010 gives 10 20 30 40. An 8-bit index keeps just the low byte of 0x1FF. Empty and null
  // texts write no segment.
  struct Case {
    const char *what;
    XyString *string;
    Bytes content;
  } cases[] = {
      {"split lines", XyString_NewVa(1, XYSTRING_TEXT, "one\ntwo\n", 0),
       Of({"\x02\x03one\x05\x01\x02\x03two\x05\x01"})},
      {"no split", XyString_NewVa(0, XYSTRING_TEXT, "a\nb", 0), Of({"\x02\x03" "a\nb"})},
      {"rgb", XyString_NewVa(0, XYSTRING_RGB, 0x102030, 0), Of({"\x0D\x03\x10\x20\x30"})},
      {"rgba", XyString_NewVa(0, XYSTRING_RGBA, 0x40302010, 0), Of({"\x0E\x04\x10\x20\x30\x40"})},
      {"spacing", XyString_NewVa(0, XYSTRING_LINESPACING_PIXELS, 18, 0),
       Of({std::string("\x06\x03\x00\x00\x12", 5)})},
      {"indices", XyString_NewVa(0, XYSTRING_COLOR_INDEX8, 0x1FF, XYSTRING_COLOR_INDEX16, 0x1234,
                                 XYSTRING_COLOR_INDEX32, 0x01020304, 0),
       Of({"\x0A\x01\xFF\x0B\x02\x12\x34\x0C\x04\x01\x02\x03\x04"})},
      {"direction, align, 16, nothing", XyString_NewVa(0, XYSTRING_DIRECTION, 2, XYSTRING_ALIGN, 3,
                                                       XYSTRING_BYTE16, 7, XYSTRING_NOTHING, 0),
       Of({"\x04\x01\x02\x0F\x01\x03\x10\x01\x07"})},
      {"empty and absent texts", XyString_NewVa(1, XYSTRING_TEXT, "", XYSTRING_LOCALE_TEXT,
                                                nullptr, XYSTRING_COLOR_NAME, "red", 0),
       Of({"\x09\x03red"})},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.string, nullptr);
    Bytes expected = Of({kHeader});
    // One byte is enough because each content here is short.
    expected.push_back((uint8_t)c.content.size());
    expected.insert(expected.end(), c.content.begin(), c.content.end());
    EXPECT_EQ(Of(c.string), expected);
    XyString_Free(c.string);
  }
}

TEST(CompoundString, FormattedItems)
{
  // The trailing 0 ends the item list. The arguments go through a variadic call, so their types
  // must match the conversions exactly, hence the casts at some calls.
  auto format = [](auto... args) { return Formatted(XyString_NewVa(0, XYSTRING_FORMATTED, args..., 0)); };
  EXPECT_EQ(format("%.2f|%d|%s", 3.14159, 7, (const char *)nullptr), "3.14|7|<null>");
  // "o" takes no argument; a precision above 7 takes one and prints nothing.
  EXPECT_EQ(format("[%o]%d", 5), "[]5");
  EXPECT_EQ(format("[%.8f]%d", 1.5, 9), "[]9");
  // Pointers print as 16 digits without a 0x prefix.
  EXPECT_EQ(format("%p", (void *)0x1234), "0000000000001234");
  // 2.25 is exact in binary and lies halfway, so it rounds to the even digit and gives 2.2.
  EXPECT_EQ(format("%6.1f|%-6.1f|", 2.25, 2.25), "   2.2|2.2   |");
  // A negative width taken from the arguments means left-aligned, so -4 pads the 7 on the right.
  EXPECT_EQ(format("%*d|%*d|%.*f", 4, 7, -4, 7, 3, 1.0), "   7|7   |1.000");
  EXPECT_EQ(format("%05d %+d %x %X %u %c", 42, 3, 255, 255, 4000000000u, 'z'),
            "00042 +3 ff FF 4000000000 z");
  // The h modifier cuts the value to 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(format("%lld %hd %zu", -5000000000LL, 70000, (size_t)12), "-5000000000 4464 12");
  // An unknown conversion is copied to the output as it stands.
  EXPECT_EQ(format("100%% %q"), "100% %q");
  int produced = 0;
  // %n prints nothing and stores the number of characters so far, here 3.
  EXPECT_EQ(format("abc%n!", &produced), "abc!");
  EXPECT_EQ(produced, 3);
  std::string big(5000, 'y');
  // The output of one formatted item is cut at 4095 characters.
  EXPECT_EQ(format("%s", big.c_str()).size(), 4095u);
  // The items after a formatted one are read past its arguments.
  EXPECT_EQ(Formatted(XyString_NewVa(1, XYSTRING_FORMATTED, "%d-%s", 1, "a", XYSTRING_TEXT, "\nb", 0)),
            "1-a\nb");
}

TEST(CompoundString, JoiningAndComparing)
{
  // 98 characters plus tag and length byte make a segment of 100 bytes. Two of them give 200 bytes
  // of content, which no longer fits the short form, so the joined header grows from 4 to 6 bytes
  // and the total is 206.
  std::string hundred(98, 'h');
  XyString *a = XyString_NewVa(0, XYSTRING_TEXT, hundred.c_str(), 0);
  XyString *b = XyString_NewVa(0, XYSTRING_LOCALE_TEXT, hundred.c_str(), 0);
  ASSERT_EQ(XyString_Length(a), 104); // 100 bytes of content in the short form
  XyString *both = XyString_Concat(a, b);
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(XyString_Length(both), 206);
  EXPECT_EQ(Of(both)[3], 0x80);
  EXPECT_EQ(Of(both)[5], 200);

  XyString *copy = XyString_Copy(both);
  EXPECT_TRUE(XyString_Equal(copy, both));
  // The copy has a zero byte behind its 206 bytes, which is not part of its length.
  EXPECT_EQ(((const uint8_t *)copy)[206], 0);
  XyString *one = XyString_NewVa(1, XYSTRING_TEXT, "x\ny", 0);
  XyString *other = XyString_NewVa(1, XYSTRING_TEXT, "x\nz", 0);
  EXPECT_FALSE(XyString_Equal(one, other));
  EXPECT_FALSE(XyString_Equal(one, nullptr));

  // Appending: to nothing gives the new part; the old string may be freed.
  XyString *appended = XyString_AppendVa(nullptr, 0, 0, XYSTRING_TEXT, "x", XYSTRING_SEPARATOR, 0);
  // The pieces x, separator and y now equal the string that line splitting made from "x\ny".
  appended = XyString_AppendVa(appended, 1, 0, XYSTRING_TEXT, "y", 0);
  EXPECT_TRUE(XyString_Equal(appended, one));
  // A block that is not a compound string counts as empty.
  uint8_t junk[8] = {1, 2, 3, 4};
  XyString *same = XyString_Concat(one, (XyString *)junk);
  EXPECT_TRUE(XyString_Equal(same, one));
  for (XyString *s : {a, b, both, copy, one, other, appended, same})
    XyString_Free(s);
}

TEST(CompoundString, LeftToRightTextAndSegmentCount)
{
  XyString *s = XyString_NewVa(0, XYSTRING_FONT, "Default", XYSTRING_TEXT, "a", XYSTRING_FONT,
                               "Bold", XYSTRING_TEXT, "b", XYSTRING_SEPARATOR, XYSTRING_TEXT, "c", 0);
  char *text = nullptr;
  // Only text under the named font is returned: a belongs to Default and is left out. The
  // separator becomes a newline.
  EXPECT_EQ(XyString_GetLtoR(s, "Bold", &text), 1);
  EXPECT_STREQ(text, "b\nc");
  free(text);
  // A null font name takes the text of all fonts.
  EXPECT_EQ(XyString_GetLtoR(s, nullptr, &text), 1);
  EXPECT_STREQ(text, "ab\nc");
  free(text);
  XyString_Free(s);
  XyString *colours = XyString_NewVa(0, XYSTRING_RGB, 1, 0);
  // Text still holds the pointer freed above, so the call itself has to set it to null when there
  // is nothing to return.
  EXPECT_EQ(XyString_GetLtoR(colours, nullptr, &text), 0);
  EXPECT_EQ(text, nullptr);
  XyString_Free(colours);

  // A tab in plain text is a segment of its own, so "a\tb" counts 3, while locale text keeps it
  // inside one. Line spacing adds a segment only ahead of the text, and fonts and colours count
  // for nothing.
  struct Case {
    const char *what;
    XyString *string;
    int64_t count;
  } cases[] = {
      {"letter tab letter", XyString_NewVa(0, XYSTRING_TEXT, "a\tb", 0), 3},
      {"two tabs", XyString_NewVa(0, XYSTRING_TEXT, "\t\t", 0), 2},
      {"letter, two separators", XyString_NewVa(0, XYSTRING_TEXT, "a", XYSTRING_SEPARATOR,
                                                XYSTRING_SEPARATOR, 0), 2},
      {"spacing first", XyString_NewVa(0, XYSTRING_LINESPACING_PIXELS, 4, XYSTRING_TEXT, "a", 0), 2},
      {"spacing later", XyString_NewVa(0, XYSTRING_TEXT, "a", XYSTRING_LINESPACING_PIXELS, 4, 0), 1},
      {"locale text keeps tabs", XyString_NewVa(0, XYSTRING_LOCALE_TEXT, "a\tb", 0), 1},
      {"font and colour only", XyString_NewVa(0, XYSTRING_FONT, "x", XYSTRING_RGB, 5, 0), 0},
  };
  for (Case &c : cases) {
    EXPECT_EQ(_XyString_NumberOfSegments(c.string), c.count) << c.what;
    XyString_Free(c.string);
  }
}

TEST(CompoundString, Dump)
{
  XyString *s = XyString_NewVa(0, XYSTRING_FONT, "F", XYSTRING_TEXT, "t", XYSTRING_SEPARATOR,
                               XYSTRING_RGB, 0x0A0B0C, XYSTRING_ALIGN, 3, XYSTRING_BYTE16, 1, 0);
  std::string out = Printed([&] { EXPECT_EQ(XyString_Dump(s, 1), 1); });
  // The full length is in hexadecimal: 4 header bytes and 19 of content are 23, or 0x17. The raw
  // bytes come first, then the segments with their lengths. The 16 tag has no name in the dump and
  // shows as question marks with its raw byte.
  EXPECT_EQ(out, "<FULL_LENGTH:17>"
                 "<df><80><08><13><01><01>F<02><01>t<05><01><0d><03><0a><0b><0c><0f><01><03><10><01><01>\n "
                 "<FONT_01:F><TEXT_01:t><SEPARATOR_01><RGB_03, 0a0b0c><ALIGN_01:3><???_01:\x01>");
  XyString_Free(s);
  uint8_t junk[4] = {0};
  EXPECT_EQ(XyString_Dump((XyString *)junk, 0), 0);
}

// Content longer than the 16-bit length is refused by every builder, and
// readers stop at the header's length whatever the segments claim.
TEST(CompoundString, LengthsThatDoNotFit)
{
  // 40000 fits a 16-bit length alone but not doubled, and 70000 does not fit at all.
  std::string half(40000, 'a'), whole(70000, 'a');
  EXPECT_EQ(XyString_NewVa(0, XYSTRING_TEXT, whole.c_str(), 0), nullptr);
  XyString *a = XyString_NewVa(0, XYSTRING_TEXT, half.c_str(), 0);
  ASSERT_NE(a, nullptr);
  // Both lengths use the long form: 6 bytes of header, 4 of tag and length, then the text.
  EXPECT_EQ(XyString_Length(a), 6 + 4 + 40000);
  EXPECT_EQ(XyString_Concat(a, a), nullptr);
  // A refused append leaves the old string with the caller, which frees it below.
  EXPECT_EQ(XyString_AppendVa(a, 0, 0, XYSTRING_TEXT, half.c_str(), 0), nullptr);
  EXPECT_EQ(XyString_AppendVa(nullptr, 0, 1, XYSTRING_TEXT, half.c_str(), XYSTRING_TEXT,
                              half.c_str(), 0),
            nullptr);
  XyString_Free(a);

  // In each block but the last, one good segment is followed by a damaged one: a length of 0x7F
  // where the content has ended, a long form with one of its two length bytes, no length byte at
  // all, or an unknown length form. Readers return the good part and stop. The last block has an
  // unreadable header and yields no text.
  struct Case {
    const char *what;
    Bytes bytes;
    const char *text;
  } cases[] = {
      {"segment past the content", Of({kHeader, "\x06\x02\x02" "ab" "\x02\x7F" "cd"}), "ab"},
      {"long length past the content",
       Of({kHeader, "\x06\x02\x01" "a" "\x02\x80\xFF"}), "a"},
      {"length byte cut off", Of({kHeader, "\x04\x02\x01" "a" "\x02"}), "a"},
      {"bad length form", Of({kHeader, "\x05\x02\x01" "a" "\x02\x81"}), "a"},
      {"bad header form", Of({"\xDF\x80\x08\x81\x00"}), nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    XyString *block = Block(c.bytes);
    char *text = nullptr;
    EXPECT_EQ(XyString_GetLtoR(block, nullptr, &text), c.text != nullptr);
    EXPECT_STREQ(text, c.text);
    free(text);
    // The damaged segment must not be counted, so at most the good one is.
    EXPECT_LE(_XyString_NumberOfSegments(block), 1);
    XyStringBinary binary = {};
    // Conversion and dump have no expected result here; they run so that a read past the
    // exact-size block can show up.
    XyString_ConvertToBinary(nullptr, 2, nullptr, nullptr, block, &binary);
    XyString_BinaryFree(&binary);
    Printed([&] { XyString_Dump(block, 1); });
    free(block);
  }
}

} // namespace compoundstring_test
