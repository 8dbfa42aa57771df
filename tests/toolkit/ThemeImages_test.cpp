// Bars assembled from theme pieces and XPM text read into images, the
// pixels checked against the X pixmap library's own reader.
#include <gtest/gtest.h>

#include <X11/xpm.h>

#include <memory>
#include <vector>

#include "yimage/Image.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace themeimages_test {

// Builds bars from theme pieces through a reusable tile, turns XPM text into images, and compares
// single pixels of the results. Held owns the image a test draws into or receives and releases it
// at the end of the scope; it accepts null because the XPM reader can return null. At yields the
// address of a pixel's red byte, with alpha three bytes further on, so x and y must lie inside the
// image. Bar owns the tile, which keeps its scaled pieces from one build to the next.
struct Held {
  YpImage *Image;
  explicit Held(YpImage *image) : Image(image) {}
  Held(int w, int h) : Image(YpImage_New(w, h, YpPIXEL_RGBA, 4, 3, 1)) {}
  ~Held()
  {
    if (Image)
      _Y_Delete(&Image->Header);
  }
  const uint8_t *At(int x, int y) const
  {
    const YpPixelBuffer *b = Image->PixelBuffers[0];
    // BytesPerRow is the distance between rows. With rows of 28 bytes, At(2, 1) is byte 28 + 8 =
    // 36.
    return b->Data + y * b->BytesPerRow + x * 4;
  }
};

// The tile must be initialised before its first build and freed after its last. Tying both to the
// scope also covers the early return of a failed ASSERT.
struct Bar {
  XyTile Tile;
  Bar() { Xy_TileInit(&Tile); }
  ~Bar() { Xy_TileFreeContents(&Tile); }
};

TEST(ThemeImages, BarsShowTheirEndsOnlyWhenBothFit)
{
  // Start and end pieces are 5 wide at a thickness of 32; their outer
  // column is translucent, the middle opaque.
  struct Case {
    int32_t Length;
    // The two ends need 5 + 5 = 10 columns. At 7 the middle fills the whole bar, so even its
    // outermost columns are opaque; at 10 the ends just fit.
    bool Ends;
  } cases[] = {{7, false}, {10, true}, {100, true}};
  for (const Case &k : cases) {
    Bar bar;
    Held out(k.Length, 32);
    Xy_BuildHImageFromTheme(&bar.Tile, out.Image, k.Length, 32, &Image_XyProgressBarHLeft,
                            &Image_XyProgressBarHMiddle, &Image_XyProgressBarHRight);
    EXPECT_EQ(out.At(0, 16)[3] < 255, k.Ends) << k.Length;
    EXPECT_EQ(out.At(k.Length - 1, 16)[3] < 255, k.Ends) << k.Length;
    // At length 10 the ends meet with no middle between them, and x = 5 is the inner, opaque
    // column of the end piece.
    EXPECT_EQ(out.At(k.Length / 2, 16)[3], 255) << k.Length;
  }
}

TEST(ThemeImages, PiecesAreScaledOncePerTile)
{
  Bar bar;
  Held a(50, 17), b(100, 17);
  Xy_BuildHImageFromTheme(&bar.Tile, a.Image, 50, 17, nullptr, &Image_XyScrollbarGrooveHMiddle,
                          nullptr);
  YpImage *middle = bar.Tile.MiddleImage;
  EXPECT_EQ(bar.Tile.MiddleLength, 16);
  EXPECT_EQ(bar.Tile.StartLength + bar.Tile.EndLength, 0);
  Xy_BuildHImageFromTheme(&bar.Tile, b.Image, 100, 17, nullptr, &Image_XyScrollbarGrooveHMiddle,
                          nullptr);
  EXPECT_EQ(bar.Tile.MiddleImage, middle);
  // The work image follows the new length while the scaled piece is kept. As 100 = 6 x 16 + 4,
  // columns 15 and 16 below lie on either side of a seam and column 99 lies in the last, cut
  // repeat.
  EXPECT_EQ(bar.Tile.WorkImage->Width, 100);
  // The groove repeats along the bar and changes across it.
  for (int y = 0; y < 17; y++)
    for (int x : {0, 15, 16, 57, 99})
      EXPECT_EQ(memcmp(b.At(x, y), b.At(3, y), 4), 0) << x << "," << y;
  EXPECT_LT(b.At(0, 0)[0], b.At(0, 11)[0]);
  EXPECT_GT(b.At(0, 11)[0], b.At(0, 16)[0]);
}

TEST(ThemeImages, VerticalBarsRepeatDownwards)
{
  Bar bar;
  Held out(17, 60);
  Xy_BuildVImageFromTheme(&bar.Tile, out.Image, 17, 60, nullptr, &Image_XyScrollbarGrooveVMiddle,
                          nullptr);
  ASSERT_TRUE(bar.Tile.MiddleImage);
  EXPECT_STREQ(bar.Tile.MiddleImage->Header.Name, "ScrollBarVMiddleTile");
  // Length runs down and thickness across here, so row 59 has to equal row 1 in each of the 17
  // columns.
  for (int x = 0; x < 17; x++)
    EXPECT_EQ(memcmp(out.At(x, 59), out.At(x, 1), 4), 0) << x;
}

// XPM lines from a list of strings (the reader takes an array of lines).
std::vector<const char *> Lines(std::initializer_list<const char *> text)
{
  // Only the pointers are copied, so a line built at run time must outlive the returned vector.
  return std::vector<const char *>(text);
}

TEST(ThemeImages, XPMColoursByValueNameAndTable)
{
  YcRGBAiColor background = {20000, 30000, 40000, 65535};
  // The entry with a null name ends the table.
  XyXPMColor table[] = {{"ocean", {0, 10000, 60000, 65535}}, {nullptr, {}}};
  // The header gives no characters-per-pixel field, and the row's 7 characters for a width of 7
  // show that one is assumed. "." has both a symbolic name and a colour value, "t" has the name
  // alone.
  auto xpm = Lines({"7 1 7", ".\ts bottomShadow\tm black\tc #646464646464", " \ts none\tm none\tc none",
                    "b c #FF8000", "g c #0f0", "t s bottomShadow", "o s ocean", "h c #123456789",
                    ". tbgoh"});
  int32_t w = 0, h = 0;
  // The options are name and value pairs ended by a null name. The size options take addresses
  // that the call fills in.
  Held image(Xy_XPMToImageVa(xpm.data(), XyN(BackgroundColor), &background, XyN(Colors), table,
                             XyN(SizeRetX), &w, XyN(SizeRetY), &h, XyN(PixmapDepth), 24,
                             nullptr));
  ASSERT_TRUE(image.Image);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 1);
  YcRGBAiColor shadow;
  Yc_GainRGBAi(&background, &shadow, XyBottomShadowFactor);
  // The words hold alpha in the top byte and red in the lowest, so #FF8000 becomes 0xFF0080FF. "."
  // takes its own value rather than the shadow. For ocean, 60000 >> 8 is 0xEA and 10000 >> 8 is
  // 0x27.
  uint32_t expected[] = {0xFF646464, 0, Yc_RGBAiToRGBAp8(&shadow), 0xFF0080FF, 0xFF00FF00,
                         0xFFEA2700, 0xFF784512};
  for (int x = 0; x < 7; x++) {
    uint32_t got;
    memcpy(&got, image.At(x, 0), 4);
    EXPECT_EQ(got, expected[x]) << "pixel " << x;
  }
}

TEST(ThemeImages, XPMUnknownNamesTurnRedAndBadTextIsBounded)
{
  // The "m none" entry is no fallback: the pixel comes out opaque red, not transparent.
  auto unknown = Lines({"1 1 1", "x s nowhere\tm none\tc nothing", "x"});
  YpImage *image = nullptr;
  std::string out = Printed([&] { image = Xy_XPMToImageVa(unknown.data(), nullptr); });
  Held red(image);
  EXPECT_NE(out.find("Color 'nowhere'/'nothing' not found"), std::string::npos) << out;
  EXPECT_EQ(red.At(0, 0)[0], 255);
  EXPECT_EQ(red.At(0, 0)[3], 255);

  // A 40-character colour value does not fit its field; short and missing
  // rows leave their pixels transparent; a true-colour header makes an
  // empty image.
  std::string longValue = "a c #" + std::string(40, 'f');
  // The header promises three rows of 4, but one row of 2 follows and null ends the text. Pixel
  // (1, 0) is therefore drawn, (2, 0) is past the short row and (0, 2) is in a missing row.
  auto bad = Lines({"4 3 1", longValue.c_str(), "aa", nullptr});
  Printed([&] { image = Xy_XPMToImageVa(bad.data(), nullptr); });
  Held rows(image);
  ASSERT_TRUE(rows.Image);
  EXPECT_EQ(rows.At(1, 0)[3], 255);
  EXPECT_EQ(rows.At(2, 0)[3], 0);
  EXPECT_EQ(rows.At(0, 2)[3], 0);
  // A zero width gives a null image rather than an empty one.
  auto empty = Lines({"0 4 1", "a c #000", nullptr});
  EXPECT_EQ(Xy_XPMToImageVa(empty.data(), nullptr), nullptr);
  auto trueColor = Lines({"2 2 16777216", "....////", "....////"});
  Printed([&] { image = Xy_XPMToImageVa(trueColor.data(), nullptr); });
  Held tc(image);
  ASSERT_TRUE(tc.Image);
  EXPECT_EQ(tc.Image->Width, 2);
}

// "#" colours of 3, 6, 9 or 12 digits as 8-bit channels, read by hand.
bool HexRGB8(const char *text, uint8_t rgb[3])
{
  size_t n = strlen(text + 1), k = n / 3;
  if (text[0] != '#' || n % 3 || k < 1 || k > 4)
    return false;
  for (int c = 0; c < 3; c++) {
    std::string digits(text + 1 + c * k, k);
    // The digits are scaled to 16 bits and the high byte is kept. For #123 the first digit gives 1
    // x 65535 / 15 = 4369, and 4369 >> 8 = 0x11.
    unsigned long v = strtoul(digits.c_str(), nullptr, 16), max = (1ul << (4 * k)) - 1;
    rgb[c] = (uint8_t)((v * 65535 / max) >> 8);
  }
  return true;
}

TEST(ThemeImages, XPMPixelsMatchTheXpmLibrary)
{
  const std::vector<std::vector<const char *>> files = {
      {"8 4 3 1", " \ts none\tm none\tc none", ". c #000000", "X c #FFFFFF", "  ..XX  ", " ..XX.. ", "..XX..XX",
       "XX..XX.."},
      {"5 3 4 1", "a c #f00", "b c #00ff00", "c c #00000000FFFF", "d\ts none\tm none\tc none", "abcda", "bcdab",
       "cdabc"},
      {"6 2 3 1", "r c #804020", "s c #123", "t c #FEDCBA987", "rstrst", "tsrtsr"},
  };
  for (size_t f = 0; f < files.size(); f++) {
    XpmImage reference;
    ASSERT_EQ(XpmCreateXpmImageFromData((char **)files[f].data(), &reference, nullptr),
              XpmSuccess);
    Held ours(Xy_XPMToImageVa(files[f].data(), nullptr));
    ASSERT_TRUE(ours.Image);
    ASSERT_EQ(ours.Image->Width, reference.width);
    ASSERT_EQ(ours.Image->Height, reference.height);
    for (unsigned y = 0; y < reference.height; y++)
      for (unsigned x = 0; x < reference.width; x++) {
        // The library stores one colour table index per pixel, row after row.
        const XpmColor &c = reference.colorTable[reference.data[y * reference.width + x]];
        const uint8_t *p = ours.At((int)x, (int)y);
        uint8_t rgb[3];
        if (!strcasecmp(c.c_color, "None")) {
          EXPECT_EQ(p[3], 0) << f << ": " << x << "," << y;
        } else {
          ASSERT_TRUE(HexRGB8(c.c_color, rgb)) << c.c_color;
          EXPECT_EQ(memcmp(p, rgb, 3), 0) << f << ": " << x << "," << y << " " << c.c_color;
          EXPECT_EQ(p[3], 255);
        }
      }
    XpmFreeXpmImage(&reference);
  }
}

} // namespace themeimages_test
