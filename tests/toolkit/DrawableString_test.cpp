// Drawable strings with a FreeType font: converting compound strings and
// plain texts into segments, the operations on them, measuring checked
// against FreeType's own metrics, and drawing checked against FreeType's
// own rendering of the glyphs.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/FontFixture.h"
#include "xy.h"
#include "yimage/Clear.h"
#include "yimage/PixelBuffer.h"

using namespace xytest;

namespace drawablestring_test {

// Full 16-bit channels: white text drawn over opaque black leaves the glyph's coverage in the
// colour channels, so a pixel can be compared directly with a FreeType bitmap byte.
const YcRGBAiColor kWhite = {65535, 65535, 65535, 65535};

class DrawableString : public FontTest {
protected:
  XyFontSize *size = nullptr, *bold = nullptr;
  XyFontList *list = nullptr;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::deque<XyStringBinary> binaries; // references to its elements stay valid

  void SetUp() override
  {
    // The order matters: the font paths must be set before fonts are collected, and the collection
    // must exist before the two sizes are looked up by name.
    FontTest::SetUp();
    SetFontPaths({kDejaVuDir});
    ASSERT_EQ(XyFont_CollectFTFonts(Path("fonts.cache").c_str(), 0), 0);
    size = XyFontSize_New(nullptr, "AA:--DejaVu Sans-Book-16", nullptr, 0);
    bold = XyFontSize_New(nullptr, "AA:--DejaVu Sans-Bold-16", nullptr, 0);
    // Stops here if a lookup failed, because the lines below dereference `size` for its file name.
    ASSERT_TRUE(size && bold);
    list = XyFont_ListNew(XyFontDEFAULT, size);
    XyFont_ListAddEntry(list, XyFontBOLD, bold);
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    // Opens the very file the toolkit chose for `size`, at the same 16 pixels, so that the
    // expected numbers come from the same outlines and hinting.
    ASSERT_EQ(FT_New_Face(library, size->Font->File, 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 16, 16);
  }
  void TearDown() override
  {
    // Segments hold references to fonts, so they go before the list. The face goes before the
    // library, since FT_Done_FreeType destroys the faces still open in it and a later FT_Done_Face
    // would touch freed memory.
    for (XyStringBinary &b : binaries)
      XyString_BinaryFree(&b);
    XyFont_ListFree(list);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    FontTest::TearDown();
  }
  // A drawable string of the compound string's items, in UTF-8 mode.
  XyStringBinary &Convert(XyString *string, int64_t *count = nullptr)
  {
    // The entry is stored first and filled in place, so TearDown frees the segments even when a
    // later assertion ends the test early.
    binaries.push_back({});
    int64_t n = XyString_ConvertToBinary(nullptr, 2, list, &kWhite, string, &binaries.back());
    if (count)
      *count = n;
    // Takes over the compound string: callers pass a fresh one straight from XyString_NewVa and
    // must not use or free it afterwards. The segments are read after this point, so they cannot
    // depend on it.
    XyString_Free(string);
    return binaries.back();
  }
  // The extent call stores sizes and character positions in the segments. Drawing, the position
  // queries and extents asked for with 0 as the third argument work from those stored values.
  XyStringBinary &Measured(const char *text)
  {
    XyStringBinary &b = Convert(XyString_NewVa(1, XYSTRING_TEXT, text, 0));
    XyString_BinaryExtent(&b, nullptr, 1, nullptr);
    return b;
  }
  // FreeType's advances of a text with kerning, in 26.6, and each
  // character's pen position.
  std::vector<FT_Pos> Pens(const std::u32string &text, FT_Pos *total)
  {
    std::vector<FT_Pos> pens;
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    for (char32_t c : text) {
      FT_UInt index = FT_Get_Char_Index(face, c);
      // Index 0 stands for the start of the text or a character the font lacks; neither has a
      // kerning pair.
      if (previous && FT_HAS_KERNING(face)) {
        FT_Vector k;
        FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
        pen += k.x;
      }
      // Recorded after the kerning and before the character's own advance, so it is where this
      // glyph is drawn. The advance of the last character shows up only in `total`.
      pens.push_back(pen);
      // Loading overwrites the face's single glyph slot, so anything a test read from
      // `face->glyph` before calling Pens is gone afterwards.
      FT_Load_Glyph(face, index, FT_LOAD_DEFAULT);
      pen += face->glyph->advance.x;
      previous = index;
    }
    *total = pen;
    return pens;
  }
};

// An RGBA8 image filled with one colour, and its pixels.
struct Image {
  // Holds the one reference taken by the constructor and dropped by the destructor, so an Image is
  // handed around by pointer and not by copy.
  YpImage *image;
  Image(int w, int h, uint32_t rgba)
  {
    image = YpImage_New(w, h, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        Set(x, y, rgba);
  }
  ~Image() { _Y_Delete(&image->Header); }
  uint8_t *At(int x, int y)
  {
    YpPixelBuffer *b = image->PixelBuffers[0];
    // Rows are BytesPerRow apart, which need not equal the width times 4.
    return b->Data + y * b->BytesPerRow + x * 4;
  }
  void Set(int x, int y, uint32_t rgba)
  {
    uint8_t *p = At(x, y);
    // The colour is written as 0xRRGGBBAA whatever the byte order of the machine: 0x204060FF
    // becomes the bytes 20 40 60 FF.
    p[0] = (uint8_t)(rgba >> 24), p[1] = (uint8_t)(rgba >> 16), p[2] = (uint8_t)(rgba >> 8);
    p[3] = (uint8_t)rgba;
  }
  std::vector<uint8_t> Pixels()
  {
    YpPixelBuffer *b = image->PixelBuffers[0];
    // Copies whole rows into a vector that outlives the image, which lets a test compare the
    // pixels of temporary images. Two results are comparable only for images of the same size.
    return std::vector<uint8_t>(b->Data, b->Data + b->BytesPerRow * image->Height);
  }
};

TEST_F(DrawableString, CompoundStringsBecomeSegments)
{
  int64_t n = 0;
  XyStringBinary &tabbed = Convert(XyString_NewVa(0, XYSTRING_TEXT, "a\tb", 0), &n);
  // The tab splits the text into "a", the tab itself and "b".
  ASSERT_EQ(n, 3);
  EXPECT_STREQ(tabbed.Segments[0].Text, "a");
  // Compares addresses, not characters: a tab segment is recognised by pointing at the shared
  // XyTab.
  EXPECT_EQ(tabbed.Segments[1].Text, XyTab);
  EXPECT_EQ(tabbed.Segments[2].WText[0], 'b');
  EXPECT_EQ(tabbed.Segments[0].Font, size);
  EXPECT_EQ(tabbed.Segments[0].FontTag, XyFontDEFAULT);

  XyStringBinary &breaks =
      Convert(XyString_NewVa(0, XYSTRING_TEXT, "a", XYSTRING_SEPARATOR, XYSTRING_SEPARATOR, 0), &n);
  // The first separator becomes a break flag on "a". The second finds no text to end, so it gets a
  // segment of its own with a null text.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(breaks.Segments[0].Flags & XYSEG_BREAK_MASK, 1 << XYSEG_BREAK_SHIFT);
  EXPECT_EQ(breaks.Segments[1].Text, nullptr);
  EXPECT_EQ(breaks.Segments[1].Flags & XYSEG_BREAK_MASK, 1 << XYSEG_BREAK_SHIFT);

  XyStringBinary &spaced =
      Convert(XyString_NewVa(0, XYSTRING_LINESPACING_PIXELS, 4, XYSTRING_TEXT, "a", 0), &n);
  // The spacing is not merged into the text that follows; it takes a segment without text ahead of
  // it.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(spaced.Segments[0].Text, nullptr);
  EXPECT_EQ(spaced.Segments[0].Flags & XYSEG_ADVANCE_MASK, 1 << XYSEG_ADVANCE_SHIFT);
  EXPECT_EQ(spaced.Segments[0].LineSpacing, 4);

  XyStringBinary &styled = Convert(
      XyString_NewVa(0, XYSTRING_FONT, "Bold", XYSTRING_RGB, 0x102030, XYSTRING_ALIGN, 3,
                     XYSTRING_TEXT, "b", XYSTRING_TEXT, "c", XYSTRING_FONT, "none", XYSTRING_TEXT,
                     "d", XYSTRING_LOCALE_TEXT, "e\tf", 0),
      &n);
  // Only the four texts make segments. Font, colour and alignment components change the state that
  // the next text picks up, and "c" stays apart from "b" although nothing stands between them.
  ASSERT_EQ(n, 4);
  const XyStringBinarySegment *s = styled.Segments;
  EXPECT_EQ(s[0].Font, bold);
  EXPECT_TRUE(s[0].Flags & XYSEG_COLOR);
  // An 8-bit channel is widened by multiplying with 256, so 0x10 becomes 4096, while the alpha is
  // set to the full 65535.
  EXPECT_EQ(s[0].Color.R, 0x10 * 256);
  EXPECT_EQ(s[0].Color.A, 65535);
  EXPECT_EQ((s[0].Flags & XYSEG_ALIGN_MASK) >> XYSEG_ALIGN_SHIFT, 3);
  // The colour stays current, its bit and the alignment went with the first.
  EXPECT_EQ(s[1].Color.B, 0x30 * 256);
  EXPECT_FALSE(s[1].Flags & (XYSEG_COLOR | XYSEG_ALIGN_MASK));
  EXPECT_EQ(s[2].Font, size); // an unknown tag selects the first entry
  // Locale text is kept whole, tab included, and has no wide form, whereas the "b" of the first
  // string could be read through WText.
  EXPECT_STREQ(s[3].Text, "e\tf");
  EXPECT_EQ(s[3].WText, nullptr);

  // Six bytes that form no compound string give 0 segments, and the untouched entry is still valid
  // for TearDown to free.
  uint8_t junk[6] = {1};
  binaries.push_back({});
  EXPECT_EQ(XyString_ConvertToBinary(nullptr, 2, list, nullptr, (XyString *)junk, &binaries.back()), 0);
}

TEST_F(DrawableString, PlainTextsAndOperations)
{
  // "ab", the tab and "c" make three segments; the newline adds none, because it is a break flag
  // on "c".
  EXPECT_EQ(XyString_8NumOfSegments("ab\tc\n"), 4 - 1);
  EXPECT_EQ(XyString_8NumOfSegments(nullptr), 0);
  binaries.push_back({});
  XyStringBinary &plain = binaries.back();
  ASSERT_EQ(XyString_8ConvertToBinary(list, "ab\tc\n", &plain), 3);
  EXPECT_STREQ(plain.Segments[0].Text, "ab");
  EXPECT_EQ(plain.Segments[1].Text, XyTab);
  EXPECT_EQ(plain.Segments[2].Flags & XYSEG_BREAK_MASK, 1 << XYSEG_BREAK_SHIFT);
  // Segments made from plain text carry a font but no tag, unlike those from a compound string.
  EXPECT_EQ(plain.Segments[2].FontTag, nullptr);

  // The caller's slots: too few of them overflow after filling what fits.
  auto *slots = (XyStringBinarySegment *)calloc(3, sizeof(XyStringBinarySegment));
  // Two slots take "ab" and the tab before -18 reports the overflow. The next call puts "ab" into
  // the third slot, so all three end up filled.
  EXPECT_EQ(XyString_8ConvertToBinaryNoAlloc(list, "ab\tc\n", slots, 2), -18);
  EXPECT_EQ(XyString_8ConvertToBinaryNoAlloc(list, "ab\tc\n", slots + 2, 1), -18);
  // Hands the array over with a count of 3, so that TearDown frees the texts written by both
  // failed calls.
  binaries.push_back({slots, 3, 3});
  XyStringBinary fitting = {(XyStringBinarySegment *)calloc(3, sizeof(XyStringBinarySegment)), 0, 3};
  // With exactly enough slots the return value is the number filled, and the caller has to store
  // it as the count.
  fitting.Count = XyString_8ConvertToBinaryNoAlloc(list, "ab\tc\n", fitting.Segments, 3);
  EXPECT_EQ(fitting.Count, 3);
  EXPECT_TRUE(XyString_BinaryEqual(&fitting, &plain));
  // Copies the struct but not the segments: from here on the entry in `binaries` owns them.
  binaries.push_back(fitting);

  const int32_t wide[] = {'x', '\n', 'y', 0};
  binaries.push_back({});
  // A null font list is reported and yields 0 segments, and the same entry can be converted into
  // again.
  std::string out = Printed([&] { EXPECT_EQ(XyString_WConvertToBinary(nullptr, wide, &binaries.back()), 0); });
  EXPECT_NE(out.find("LFontListEntry is NULL"), std::string::npos);
  EXPECT_EQ(XyString_WConvertToBinary(list, wide, &binaries.back()), 2);
  EXPECT_EQ(binaries.back().Segments[1].WText[0], 'y');

  // Texts out: a carriage-return break is written out and counted once.
  plain.Segments[0].Flags |= 2 << XYSEG_BREAK_SHIFT;
  int64_t length = 0;
  char *text = XyString_BinaryGetString8(&plain, &length);
  EXPECT_STREQ(text, "ab\r\n\tc\n");
  free(text);
  // The written text has 7 characters, but the length is 2 for "ab", 1 for the two-character
  // break, 1 for the tab, 1 for "c" and 1 for the newline: 6.
  EXPECT_EQ(XyString_BinaryLength(&plain), 6);
  // Start and exclusive end use that same counting: a 0, b 1, break 2, tab 3, c 4. The range from
  // 1 to 4 is therefore b, break and tab, and here the carriage-return break comes out as a single
  // newline.
  text = XyString_BinaryGetSubString8(&plain, 1, 4);
  EXPECT_STREQ(text, "b\n\t");
  free(text);
  // An empty range gives null instead of an empty string, so there is nothing to free.
  EXPECT_EQ(XyString_BinaryGetSubString8(&plain, 2, 2), nullptr);
  XyStringBinary &utf8 = Convert(XyString_NewVa(1, XYSTRING_TEXT, "caf\xC3\xA9\n", 0));
  text = XyString_BinaryGetStringUTF8(&utf8, nullptr);
  EXPECT_STREQ(text, "caf\xC3\xA9\n");
  free(text);

  // Copies draw the same, keep the tag and resolve their fonts by it.
  XyStringBinary &styled =
      Convert(XyString_NewVa(0, XYSTRING_TEXT, "a", XYSTRING_FONT, "Bold", XYSTRING_TEXT, "b", 0));
  binaries.push_back({});
  XyStringBinary &copy = binaries.back();
  ASSERT_EQ(XyString_BinaryCopy(&styled, &copy), 0);
  EXPECT_TRUE(XyString_BinaryEqual(&styled, &copy));
  // A list with the two fonts swapped under the same tags: resolving by tag must exchange the
  // fonts of the copy, which also makes it unequal to its source.
  XyFontList *other = XyFont_ListNew(XyFontDEFAULT, bold);
  XyFont_ListAddEntry(other, XyFontBOLD, size);
  XyString_BinaryUpdateFonts(&copy, other);
  EXPECT_EQ(copy.Segments[0].Font, bold);
  EXPECT_EQ(copy.Segments[1].Font, size);
  EXPECT_FALSE(XyString_BinaryEqual(&styled, &copy));
  // The segments keep their fonts after the list is gone, as the check on the moved segment below
  // relies on.
  XyFont_ListFree(other);
  const YcRGBAiColor red = {65535, 0, 0, 65535};
  XyString_BinaryUpdateColors(nullptr, &red, &copy);
  EXPECT_EQ(copy.Segments[1].Color.G, 0);

  // The arguments are the number of segments and then the position: 40 are opened at index 1, so
  // the old segment 1 moves to 41 and the count goes from 2 to 42.
  XyStringBinarySegment *opened = XyString_BinaryInsertSegments(&copy, 40, 1);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(copy.Count, 42);
  EXPECT_EQ(copy.Allocated, 64);
  EXPECT_EQ(copy.Segments[41].Font, size);
  // Position 43 lies beyond the end of 42 segments, so nothing is inserted.
  EXPECT_EQ(XyString_BinaryInsertSegment(&copy, 43), nullptr);
}

TEST_F(DrawableString, MeasuresLikeFreeType)
{
  const int32_t text[] = {'j', 'T', 'o', 'V', 'A', 'r', 0};
  int16_t bearing = 0;
  int32_t width = 0, height = 0, advance = 0, positions[6] = {};
  float ascent = 0, descent = 0;
  ASSERT_EQ(XyString_WGetExtents(size, text, positions, 0, 6, &bearing, nullptr, &width, &height,
                                 &advance, nullptr, &ascent, &descent, nullptr),
            1);
  FT_Pos total = 0;
  std::vector<FT_Pos> pens = Pens(U"jToVAr", &total);
  // The bearing of j must be read before r is loaded, because both use the same glyph slot.
  FT_Load_Char(face, 'j', FT_LOAD_DEFAULT);
  // Only ink to the left of the origin counts, as a positive number: a bearing of -64 gives 64,
  // one pixel, and a bearing of 0 or more gives 0.
  FT_Pos lb = face->glyph->metrics.horiBearingX < 0 ? -face->glyph->metrics.horiBearingX : 0;
  FT_Load_Char(face, 'r', FT_LOAD_RENDER);
  // Ink ends at the right edge of the last bitmap, not at the last advance. The bitmap's width and
  // left offset are whole pixels, hence the factor 64 to bring them to 26.6.
  FT_Pos ink = lb + pens[5] + (FT_Pos)(face->glyph->bitmap.width + face->glyph->bitmap_left) * 64;
  EXPECT_EQ(bearing, lb >> 6);
  EXPECT_EQ(advance, total >> 6);
  EXPECT_EQ(width, ink >> 6);
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(positions[i], pens[i] >> 6) << i;
  // Measured again, with the kerning pairs remembered, and after the face
  // was set to another size: the same positions.
  for (int32_t other : {16, 40}) {
    // Resizes the toolkit's own face, not the fixture's. Measuring has to give results for 16
    // pixels even when something left that face at 40.
    FT_Set_Pixel_Sizes((FT_Face)size->Font->Face, (FT_UInt)other, (FT_UInt)other);
    int32_t again[6] = {};
    // Outputs that are not wanted may be null; only the positions are asked for here.
    XyString_WGetExtents(size, text, again, 0, 6, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::vector<int32_t>(again, again + 6), std::vector<int32_t>(positions, positions + 6))
        << other;
  }
  EXPECT_EQ(XyString_WCharPosToPixelX(size, text, 3), pens[3] >> 6);
  int64_t index = -1;
  EXPECT_EQ(XyString_WGetClosestCharToPositionX(size, text, 6, 0, &index), 0);
  // Far beyond the text the answer is 6, the position after the last character, and not the last
  // character's index 5.
  EXPECT_EQ(XyString_WGetClosestCharToPositionX(size, text, 6, 10000, &index), 6);

  // A tab at pen 10 reaches the next stop of 8 blanks of 8 pixels.
  YpImage *inline10 = YpImage_New(10, 1, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  XyStringBinary &tabbed = Convert(XyString_NewVa(0, XYSTRING_TEXT, "\tx", 0));
  // The image goes in front, so the tab moves to segment 1 with the pen already at 10. The segment
  // takes over the image, which the test does not release itself.
  XyStringBinarySegment *image = XyString_BinaryInsertSegment(&tabbed, 0);
  image->Image = inline10;
  XyStringMetrics metrics = {};
  XyString_BinaryExtent(&tabbed, nullptr, 1, &metrics);
  // Stops lie 64 pixels apart, so the tab is 64 - 10 = 54 wide. Its width depends on what precedes
  // it in the line.
  EXPECT_EQ(tabbed.Segments[1].Size.X, 54);
  EXPECT_EQ(tabbed.Segments[1].CharPositions[1], 54);
  // Stops every 30 pixels instead of a number of blanks: 30 - 10 = 20.
  const XyStringTabs pixels = {30, 1};
  XyString_BinaryExtent(&tabbed, &pixels, 1, &metrics);
  EXPECT_EQ(tabbed.Segments[1].Size.X, 20);

  // Two lines of 20 and 18 pixels with 4 pixels between them.
  XyStringBinarySegment lines[2] = {};
  lines[0].Size.Y = 20;
  lines[0].Flags = 1 << XYSEG_BREAK_SHIFT | 1 << XYSEG_ADVANCE_SHIFT;
  lines[0].LineSpacing = 4;
  lines[1].Size.Y = 18;
  // With 0 for measuring, the sizes set by hand are taken as they stand, which is why segments
  // without a font can be used: 20 + 4 + 18 = 42. No font also means no descent.
  XyString_BinaryExtentExt(lines, 2, nullptr, 0, &metrics);
  EXPECT_EQ(metrics.Height, 42);
  EXPECT_EQ(metrics.Descent, 0);

  // 8-bit text in a FreeType font measures nothing.
  binaries.push_back({});
  XyString_8ConvertToBinary(list, "abc", &binaries.back());
  std::string out = Printed([&] { XyString_BinaryExtent(&binaries.back(), nullptr, 1, &metrics); });
  EXPECT_EQ(metrics.Width, 0);
  EXPECT_NE(out.find("8-bit string with FreeType Font"), std::string::npos);

  XyStringBinary &one = Measured("jToVAr");
  // Adds up what Measured stored, without measuring again.
  XyString_BinaryExtent(&one, nullptr, 0, &metrics);
  EXPECT_EQ(metrics.Width, bearing + width);
  EXPECT_EQ(metrics.Height, (int)(size->Ascent + size->Descent));
  EXPECT_EQ(metrics.Descent, size->Descent);
  EXPECT_EQ(XyStringBinary_PixelXToCharPos(&one, 0), 0);
  EXPECT_EQ(XyStringBinary_PixelXToCharPos(&one, 100000), 6);
  // One pixel past the pen of the third character is still nearest to position 2.
  EXPECT_EQ(XyStringBinary_PixelXToCharPos(&one, (int32_t)(pens[2] >> 6) + 1), 2);
  EXPECT_EQ(XyStringBinary_CharPosToPixelX(&one, nullptr, 4), pens[4] >> 6);
  // A position past the end is limited to the end of the text, which is the full advance.
  EXPECT_EQ(XyStringBinary_CharPosToPixelX(&one, nullptr, 99), advance);

  int32_t sized[2];
  int32_t offset = -1;
  struct Case {
    float descent, gap;
    int32_t height, offset;
  } cases[] = {{4.7f, 1.5f, 22, 2}, {3, 5, 20, 0}};
  for (const Case &c : cases) {
    // In the first case the descent 4.7 exceeds the gap 1.5: the height grows from 20 to 22 and
    // the offset is the same 2. In the second the gap 5 exceeds the descent 3 and nothing is
    // added.
    XyStringMetrics m = {10, 20, c.descent, c.gap};
    _XyStringMetrics_ToSizeAndOffset(&m, sized, &offset);
    EXPECT_EQ(sized[1], c.height);
    EXPECT_EQ(offset, c.offset);
  }
}

TEST_F(DrawableString, GlyphsMatchFreeTypesRendering)
{
  Image target(120, 40, 0x000000FF);
  XyStringBinary &hello = Measured("AVo, jy!");
  XyStringDrawContext context;
  XyStringDrawContext_Init(&context);
  XyString_BinaryDraw(&context, nullptr, target.image, 1, 0, 1000, 0, 1000, nullptr, &kWhite, 0, 5,
                      5, 0, &hello, nullptr, 0);
  // FreeType's coverage of each glyph at its pen position on the baseline.
  std::vector<uint8_t> expected(120 * 40, 0);
  FT_Pos total = 0;
  std::u32string text = U"AVo, jy!";
  std::vector<FT_Pos> pens = Pens(text, &total);
  // The y passed to the draw call is the top of the line, so the baseline lies one ascent below
  // it.
  int baseline = 5 + (int)size->Ascent;
  for (size_t i = 0; i < text.size(); i++) {
    FT_Load_Char(face, text[i], FT_LOAD_RENDER);
    const FT_Bitmap &bitmap = face->glyph->bitmap;
    // The pen is cut to whole pixels, as the glyph bitmaps are placed without subpixel shifts;
    // bitmap_left then leads from the pen to the first column.
    int left = 5 + (int)(pens[i] / 64) + face->glyph->bitmap_left;
    // FreeType counts bitmap_top upwards from the baseline while image rows count downwards, hence
    // the subtraction.
    int top = baseline - face->glyph->bitmap_top;
    for (unsigned r = 0; r < bitmap.rows; r++)
      for (unsigned c = 0; c < bitmap.width; c++) {
        // Nothing clips here, so a changed text or position must still fit the 120 by 40 target.
        uint8_t &e = expected[(size_t)(top + (int)r) * 120 + (size_t)(left + (int)c)];
        // Bitmaps of neighbouring glyphs can overlap, so the stronger coverage is kept instead of
        // the later one. Rows are `pitch` bytes apart, not `width`.
        e = (uint8_t)std::max<int>(e, bitmap.buffer[r * bitmap.pitch + c]);
      }
  }
  int worst = 0, inked = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 120; x++) {
      worst = std::max(worst, abs(target.At(x, y)[0] - expected[(size_t)y * 120 + (size_t)x]));
      inked += target.At(x, y)[0] > 0;
    }
  // Leaves two steps of 255 for rounding in the blend.
  EXPECT_LE(worst, 2);
  // Without this, two blank images would pass as a perfect match.
  EXPECT_GT(inked, 50);
  XyStringDrawContext_FreeContents(nullptr, &context);
}

TEST_F(DrawableString, LinesArePlacedAndLimited)
{
  XyStringDrawContext context;
  XyStringDrawContext_Init(&context);
  // Draws on a new image for every call but shares one context, so results from different calls
  // can be compared as whole images. The default limits of 1000 lie outside the 200 by 60 image
  // and cut nothing.
  auto draw = [&](XyStringBinary &b, int64_t x, int64_t y, int64_t box, int align,
                  int64_t right = 1000, int64_t bottom = 1000, float shadow = 0,
                  uint32_t background = 0x000000FF) {
    auto image = std::make_unique<Image>(200, 60, background);
    // The shadow sits between the right and the bottom limit in this argument list.
    XyString_BinaryDraw(&context, nullptr, image->image, 1, 0, right, shadow, bottom, nullptr,
                        &kWhite, 0, x, y, box, &b, nullptr, align);
    return image;
  };
  XyStringBinary &word = Measured("Word");
  XyStringMetrics metrics = {};
  XyString_BinaryExtent(&word, nullptr, 0, &metrics);
  std::vector<uint8_t> left = draw(word, 10, 0, 0, XYALIGN_LEFT)->Pixels();
  // Centred and right-aligned in a box 60 wider: 30 and 60 further right.
  EXPECT_EQ(draw(word, 10, 0, metrics.Width + 60, XYALIGN_CENTER)->Pixels(),
            draw(word, 40, 0, 0, XYALIGN_LEFT)->Pixels());
  EXPECT_EQ(draw(word, 10, 0, metrics.Width + 60, XYALIGN_RIGHT)->Pixels(),
            draw(word, 70, 0, 0, XYALIGN_LEFT)->Pixels());
  // Shows that a shift of a single pixel is noticed, so the equalities above are not met by blank
  // images.
  EXPECT_NE(left, draw(word, 11, 0, 0, XYALIGN_LEFT)->Pixels());

  XyStringBinary &two = Measured("Top\nLow");
  XyStringBinary &low = Measured("Low");
  XyStringBinary &top = Measured("Top");
  int32_t lineHeight = two.Segments[0].Size.Y;
  // A first line wholly above the top is passed over; the second is drawn.
  EXPECT_EQ(draw(two, 0, -lineHeight, 0, 0)->Pixels(), draw(low, 0, 0, 0, 0)->Pixels());
  // The bottom limit stops after the first line, the right limit inside it.
  EXPECT_EQ(draw(two, 0, 0, 0, 0, 1000, lineHeight)->Pixels(), draw(top, 0, 0, 0, 0)->Pixels());
  XyStringBinary &t = Measured("T");
  // The limit is the pen of the "o", and a character that starts at the limit is left out, so only
  // the T remains, itself uncut.
  int64_t second = XyStringBinary_CharPosToPixelX(&top, nullptr, 1);
  EXPECT_EQ(draw(top, 0, 0, 0, 0, second)->Pixels(), draw(t, 0, 0, 0, 0)->Pixels());

  // Without a shadow only the pixels glyphs cover change; a shadow spreads.
  auto plain = draw(word, 10, 10, 0, 0, 1000, 1000, 0, 0x204060FF);
  auto shadowed = draw(word, 10, 10, 0, 0, 1000, 1000, 2.5f, 0x204060FF);
  int changed = 0, spread = 0;
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 200; x++) {
      bool covered = memcmp(plain->At(x, y), "\x20\x40\x60\xFF", 4) != 0;
      changed += covered;
      // Counts pixels that only the shadow changed, leaving out those the glyphs already cover.
      spread += !covered && memcmp(shadowed->At(x, y), "\x20\x40\x60\xFF", 4) != 0;
      if (covered) {
        // White blended over the background can raise its red of 0x20 but not lower it.
        EXPECT_GE(plain->At(x, y)[0], 0x20);
      }
    }
  EXPECT_GT(changed, 20);
  EXPECT_GT(spread, 0);

  // Verbose drawing lays a guide across the image at each line's top.
  XyString_Verbosity = 1;
  std::unique_ptr<Image> guided;
  Printed([&] { guided = draw(two, 0, 5, 0, 0); });
  // The setting is global, so it is put back before further drawing.
  XyString_Verbosity = 0;
  for (int y : {5, 5 + lineHeight}) {
    // Column 199 is the right edge, far from the short words, so only the guide can have coloured
    // it.
    const uint8_t *p = guided->At(199, y);
    EXPECT_NEAR(p[0], 0xC0, 1) << y;
    EXPECT_NEAR(p[1], 0xC0, 1) << y;
    EXPECT_EQ(p[2], 0) << y;
  }
  // The row below the first guide is still background: the guide is one pixel high.
  EXPECT_EQ(memcmp(guided->At(199, 6), "\x00\x00\x00\xFF", 4), 0);

  // Segments without font draw nothing and advance nothing.
  XyStringBinary &fontless = Measured("Word");
  // Drops the reference the segment held before clearing the pointer; once it is null, freeing the
  // segment can no longer release the font.
  for (int64_t i = 0; i < fontless.Count; i++)
    _Y_Delete(&fontless.Segments[i].Font->Header), fontless.Segments[i].Font = nullptr;
  std::vector<uint8_t> black = Image(200, 60, 0x000000FF).Pixels();
  EXPECT_EQ(draw(fontless, 0, 0, 0, 0)->Pixels(), black);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t advance = -1;
  Xy_DrawString(&context, nullptr, nullptr, word.Segments[0].WText, 0, 4, 0, 12, 40, 20, nullptr,
                nullptr, 1, 0, 0, 0, &advance);
  EXPECT_EQ(advance, 0);
  XyStringDrawContext_FreeContents(nullptr, &context);
}

} // namespace drawablestring_test
