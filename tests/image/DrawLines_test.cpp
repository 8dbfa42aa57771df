// Points and one-pixel lines: clipping, buffer choice, the blends and their
// diagnostics.
#include "ImageTest.h"

#include <functional>

namespace drawlines_test {

using namespace imagetest;

namespace {

// RGBX8 has the same four U8 channels as RGBA8 and differs in the pixel type alone, so its fourth
// byte exists and can be read back like an alpha byte.
constexpr YpPixelFormat RGBA8 = {YpPIXEL_RGBA, 4, U8}, RGBX8 = {YpPIXEL_RGB, 4, U8},
                        Gray8 = {YpPIXEL_GRAY, 1, U8}, Grayu16 = {YpPIXEL_GRAY, 1, U16},
                        Grayf32 = {YpPIXEL_GRAY, 1, F32}, RGBf32 = {YpPIXEL_RGB, 3, F32},
                        RGBAf32 = {YpPIXEL_RGBA, 4, F32};

// Tests that check buffer choice add the less preferred format first, so a pick by position would
// differ from a pick by format.
YpPixelBuffer *Add(YpImage *image, const YpPixelFormat &f)
{
  return AddZero(image, f.PixelType, f.Channels, f.ComponentType);
}

// Which pixels of a row (or column) an RGBA8 line set, as a string of 0s
// and 1s.
std::string Covered(const YpPixelBuffer *b, int64_t n, bool row)
{
  // A pixel is judged by its first byte alone, which is enough because the lines write 0xFFFFFFFF
  // onto zeroed memory. A row is read at y 0, a column at x 0.
  std::string out;
  for (int64_t i = 0; i < n; i++)
    out += Pixel(b, row ? i : 0, row ? 0 : i)[0] ? '1' : '0';
  return out;
}

} // namespace

TEST(DrawLines, SpanClipping)
{
  // x is the start along the line and y the position across it, so one table serves both
  // directions. Start -3 with length 5 reaches positions -3 to 1 and sets 0 and 1; start -5 with
  // the same length ends just before 0 and sets none.
  const struct Case {
    int64_t x, y, length;
    const char *covered; // of a row 10 wide
  } cases[] = {
      {-3, 0, 5, "1100000000"}, {8, 0, 5, "0000000011"},  {10, 0, 5, "0000000000"},
      {0, -1, 5, "0000000000"}, {0, 0, 0, "0000000000"},  {0, 0, -4, "0000000000"},
      {-5, 0, 30, "1111111111"}, {-5, 0, 5, "0000000000"}, {3, 0, 2, "0001100000"},
      {9, 0, INT64_MAX, "0000000001"}, {INT64_MIN, 0, INT64_MAX, "0000000000"},
  };
  // The INT64 cases guard the computation of the end: 9 + INT64_MAX does not fit in an int64_t,
  // yet the last pixel must be set, while INT64_MIN + INT64_MAX is -1 and must set nothing.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.length));
    Image h(10, 1), v(1, 10);
    // The first pair of calls runs on images without a buffer, and must neither fail nor create
    // one.
    Yp_DrawHLineRGBAp8(h, c.x, c.y, c.length, 0xFFFFFFFF);
    // The two coordinates are swapped for the vertical line, so that c.x still runs along it.
    Yp_DrawVLineRGBAp8(v, c.y, c.x, c.length, 0xFFFFFFFF);
    EXPECT_EQ(h->PixelBuffers_Count, 0);
    YpPixelBuffer *hb = Add(h, RGBA8), *vb = Add(v, RGBA8);
    Yp_DrawHLineRGBAp8(h, c.x, c.y, c.length, 0xFFFFFFFF);
    Yp_DrawVLineRGBAp8(v, c.y, c.x, c.length, 0xFFFFFFFF);
    EXPECT_EQ(Covered(hb, 10, true), c.covered);
    EXPECT_EQ(Covered(vb, 10, false), c.covered);
    // Lines leave the change counter alone, unlike the packed point plotter tested in Points.
    EXPECT_EQ(hb->ChangeCounter, 0);
  }
}

TEST(DrawLines, StoredLinesPickTheirBuffer)
{
  // RGBA8 before RGBX8; the packed word lands unconverted, alpha in X.
  Image both(2, 2);
  // The declarators are evaluated from left to right, so RGBX8 is added first and the line must
  // still go to RGBA8.
  YpPixelBuffer *rgbx = Add(both, RGBX8), *rgba = Add(both, RGBA8);
  // The lowest byte of the word comes first in memory and is the red one: 0x44332211 reads back as
  // 11 22 33 44.
  Yp_DrawHLineRGBAp8(both, 0, 1, 2, 0x44332211);
  EXPECT_EQ(Pixel(rgba, 1, 1), (Bytes{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(Pixel(rgbx, 1, 1), (Bytes{0, 0, 0, 0}));
  Image x(2, 2);
  YpPixelBuffer *only = Add(x, RGBX8);
  Yp_DrawVLineRGBAp8(x, 1, 0, 2, 0x44332211);
  EXPECT_EQ(Pixel(only, 1, 1), (Bytes{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(Pixel(only, 0, 1), (Bytes{0, 0, 0, 0}));

  // The float lines store their floats and touch nothing else.
  Image f(3, 3);
  // With three float formats in one image, a line that picked the wrong buffer would show up in
  // the values checked below.
  YpPixelBuffer *rgb = Add(f, RGBf32), *gray = Add(f, Grayf32), *rgbaf = Add(f, RGBAf32);
  Yp_DrawHLineRGBf32(f, 0, 0, 3, {0.25f, 0.5f, 2.0f});
  // This column overwrites the end of the row drawn before it at (2, 0), so the checks read (0, 0)
  // and (2, 2), which one line each reaches.
  Yp_DrawVLineRGBf32(f, 2, 0, 3, {1, 2, 3});
  // Length 9 from column 1 is clipped to columns 1 and 2, the two -1.5 values in the middle row of
  // the expected list.
  Yp_DrawHLineGrayf32(f, 1, 1, 9, -1.5f);
  Yp_DrawVLineGrayf32(f, 0, 2, 1, 7);
  Yp_DrawHLineRGBAf(f, 0, 2, 2, {0.1f, 0.2f, 0.3f, 0.4f});
  Yp_DrawVLineRGBAf(f, 2, 0, 1, {5, 6, 7, 8});
  EXPECT_EQ(Pixel(rgb, 0, 0), BytesOf<float>({0.25f, 0.5f, 2.0f}));
  EXPECT_EQ(Pixel(rgb, 2, 2), BytesOf<float>({1, 2, 3}));
  EXPECT_EQ(Pixel(rgb, 0, 1), BytesOf<float>({0, 0, 0}));
  EXPECT_EQ(Values<float>(gray, 3, 3), (std::vector<float>{0, 0, 0, 0, -1.5f, -1.5f, 7, 0, 0}));
  EXPECT_EQ(Pixel(rgbaf, 1, 2), BytesOf<float>({0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(Pixel(rgbaf, 2, 0), BytesOf<float>({5, 6, 7, 8}));

  // On 8-bit buffers they change nothing and say nothing.
  Image eight(2, 2);
  YpPixelBuffer *e = AddPattern(eight, YpPIXEL_RGBA, 4, U8);
  const Bytes before = Values<uint8_t>(e, 2, 2);
  EXPECT_EQ(Printed([&] {
              Yp_DrawHLineRGBf32(eight, 0, 0, 2, {1, 1, 1});
              Yp_DrawHLineGrayf32(eight, 0, 0, 2, 1);
              Yp_DrawHLineRGBAf(eight, 0, 0, 2, {1, 1, 1, 1});
              const float c[4] = {1, 1, 1, 1};
              Yp_DrawHLineBlendRGBAf(eight, 0, 0, 2, c);
            }),
            "");
  EXPECT_EQ(Values<uint8_t>(e, 2, 2), before);
}

TEST(DrawLines, EightBitBlend)
{
  // A colour channel becomes (colour * alpha + old * (255 - alpha)) >> 8, and a stored alpha byte
  // becomes 255. With alpha 0 an old 100 turns into 100 * 255 >> 8 = 99, so even a fully
  // transparent line darkens the pixel a little.
  const struct Case {
    YpPixelFormat format;
    Bytes color, before, after; // of one pixel
  } cases[] = {
      // A shift of 8, not a division by 255: opaque white gives 254.
      {RGBA8, {255, 255, 255, 255}, {0, 0, 0, 0}, {254, 254, 254, 255}},
      {RGBA8, {255, 255, 255, 255}, {255, 255, 255, 9}, {254, 254, 254, 255}},
      {RGBA8, {200, 100, 0, 128}, {0, 0, 0, 0}, {100, 50, 0, 255}},
      {RGBA8, {9, 9, 9, 0}, {100, 50, 20, 3}, {99, 49, 19, 255}},
      {RGBX8, {200, 100, 0, 128}, {0, 0, 0, 7}, {100, 50, 0, 255}},
      // Grey: the 8-bit luma; 16-bit values scaled by 256.
      {Grayu16, {255, 255, 255, 255}, BytesOf<uint16_t>({0}), BytesOf<uint16_t>({65025})},
      {Grayu16, {255, 255, 255, 0}, BytesOf<uint16_t>({65535}), BytesOf<uint16_t>({65279})},
      {Gray8, {255, 255, 255, 255}, {0}, {254}},
      {Gray8, {0, 255, 0, 128}, {100}, {(182 * 128 + 100 * 127) >> 8}},
  };
  // In the 16-bit grey cases the luma 255 is scaled to 65280, and 65280 * 255 >> 8 = 65025; with
  // alpha 0 the old 65535 becomes 65535 * 255 >> 8 = 65279.
  for (const Case &c : cases) {
    Image image(3, 3);
    YpPixelBuffer *b = AddRepeated<uint8_t>(image, c.format.PixelType, c.format.Channels,
                                            c.format.ComponentType, c.before);
    SCOPED_TRACE(Formats(image) + " alpha " + std::to_string(c.color[3]));
    // Clipping leaves columns 0 and 1 of row 1 here, and (2, 2) alone for the vertical line. The
    // two do not cross, so no pixel is blended twice, and (2, 1) between them must keep its old
    // value.
    Yp_DrawHLineBlendRGBA8(image, -1, 1, 3, c.color.data());
    Yp_DrawVLineBlendRGBA8(image, 2, 2, 5, c.color.data());
    EXPECT_EQ(Pixel(b, 0, 1), c.after);
    EXPECT_EQ(Pixel(b, 1, 1), c.after);
    EXPECT_EQ(Pixel(b, 2, 1), c.before);
    EXPECT_EQ(Pixel(b, 2, 2), c.after);
    EXPECT_EQ(Pixel(b, 0, 0), c.before);
  }

  // The first of RGBA8, RGBX8, Grayu16, Gray8; the grey buffers only without
  // the colour ones, 16-bit before 8-bit.
  Image order(1, 1);
  // The 8-bit buffer is added first and must still lose to the 16-bit one.
  YpPixelBuffer *g8 = Add(order, Gray8), *g16 = Add(order, Grayu16);
  const uint8_t white[4] = {255, 255, 255, 255};
  Yp_DrawHLineBlendRGBA8(order, 0, 0, 1, white);
  EXPECT_EQ(Pixel(g16, 0, 0), BytesOf<uint16_t>({65025}));
  EXPECT_EQ(Pixel(g8, 0, 0), Bytes{0});
}

TEST(DrawLines, SourcePlusDestinationTimesAlpha)
{
  // A colour byte becomes colour * 255 + old * alpha, limited to 255 and cut to an integer: with
  // alpha 1.5 an old 200 would reach 300 and is stored as 255, and 51 gives 76.
  const struct Case {
    float color[4];
    // 1 stores the colour's own alpha as a byte, so 0.5 gives 127; 2 keeps the alpha already in
    // the buffer.
    uint16_t alphaSrc;
    Bytes before, after;
  } cases[] = {
      {{0, 0, 0, 0.5f}, 2, {200, 100, 51, 7}, {100, 50, 25, 7}},
      {{0, 0, 0, 1.5f}, 2, {200, 100, 51, 7}, {255, 150, 76, 7}},
      {{1, 1, 1, 0}, 1, {200, 100, 51, 7}, {255, 255, 255, 0}},
      {{0.5f, 0, 0, 1}, 1, {10, 20, 30, 40}, {10 + 127, 20, 30, 255}},
      {{0, 0, 0, 0.5f}, 1, {1, 2, 3, 4}, {0, 1, 1, 127}},
  };
  for (const Case &c : cases) {
    for (bool horizontal : {true, false}) {
      Image image(2, 2);
      YpPixelBuffer *b = AddRepeated<uint8_t>(image, YpPIXEL_RGBA, 4, U8, c.before);
      // Row 1 and column 1 cross at (1, 1) and both miss (0, 0), so the same two checks serve both
      // directions.
      if (horizontal)
        Yp_DrawHLineRGBAf32_SRC_plus_DSTxALPHA(image, 0, 1, 2, c.color, c.alphaSrc);
      else
        Yp_DrawVLineRGBAf32_SRC_plus_DSTxALPHA(image, 1, 0, 2, c.color, c.alphaSrc);
      EXPECT_EQ(Pixel(b, 1, 1), c.after) << c.color[3] << " " << horizontal;
      EXPECT_EQ(Pixel(b, 0, 0), c.before);
    }
  }
}

TEST(DrawLines, FloatBlendKeepsAlpha)
{
  Image image(2, 1);
  YpPixelBuffer *b = AddRepeated<float>(image, YpPIXEL_RGBA, 4, F32, {0, 1, 0, 0.5f});
  // Red becomes 1 * 0.25 and green 1 * 0.75. These values are exact in binary, which is why the
  // results can be compared byte by byte.
  const float c[4] = {1, 0, 0, 0.25f};
  Yp_DrawHLineBlendRGBAf(image, 1, 0, 5, c);
  EXPECT_EQ(Pixel(b, 1, 0), BytesOf<float>({0.25f, 0.75f, 0, 0.5f}));
  EXPECT_EQ(Pixel(b, 0, 0), BytesOf<float>({0, 1, 0, 0.5f}));
  // Rows -2 to 0 are asked for, and row 0 is the one inside the image.
  Yp_DrawVLineBlendRGBAf(image, 0, -2, 3, c);
  EXPECT_EQ(Pixel(b, 0, 0), BytesOf<float>({0.25f, 0.75f, 0, 0.5f}));
}

TEST(DrawLines, Points)
{
  // Channels run to 65535 and the expected alpha is the high byte: 32768 gives 128, 70000 is
  // limited and gives 255, and -5 counts as 0.
  const struct Case {
    YcRGBAiColor color;
    // In these cases mode 2 replaces the stored alpha with the colour's, while mode 4 does not
    // lower it: alpha 1000 drawn over 255 leaves 255.
    uint8_t mode;
    Bytes before, after;
  } cases[] = {
      {{65535, 0, 0, 65535}, 2, {0, 0, 0, 0}, {255, 0, 0, 255}},
      {{65535, 0, 0, 32768}, 2, {0, 0, 0, 0}, {127, 0, 0, 128}},
      {{65535, 0, 0, 32768}, 2, {255, 0, 0, 0}, {255, 0, 0, 128}},
      {{0, 0, 0, 70000}, 2, {9, 9, 9, 9}, {0, 0, 0, 255}},
      {{0, 65535, 0, 32768}, 4, {0, 0, 0, 0}, {0, 127, 0, 128}},
      {{0, 0, 0, 1000}, 4, {0, 0, 0, 255}, {0, 0, 0, 255}},
      {{0, 0, 0, -5}, 4, {10, 20, 30, 40}, {10, 20, 30, 40}},
  };
  // On a 2 x 2 image (1, 0) and (0, 1) lie inside; the others miss it by one pixel at the left,
  // right and top and must be skipped.
  const YpPoint2D points[] = {{1, 0}, {-1, 0}, {2, 0}, {0, 1}, {0, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.color.A) + " mode " + std::to_string(c.mode));
    Image image(2, 2);
    YpPixelBuffer *b = AddRepeated<uint8_t>(image, YpPIXEL_RGBA, 4, U8, c.before);
    Yp_DrawPoints2DRGBAi(image, points, 5, &c.color, c.mode);
    EXPECT_EQ(Pixel(b, 1, 0), c.after);
    EXPECT_EQ(Pixel(b, 0, 1), c.after);
    EXPECT_EQ(Pixel(b, 0, 0), c.before);
    // None of the points above reaches (1, 1), so the coloured point blends onto the original
    // value and must give the same result.
    const YpColoredPoint2D colored[] = {{1, 1, c.color.R, c.color.G, c.color.B, c.color.A}};
    Yp_DrawColoredPoints2DRGBAi(image, colored, 1, c.mode);
    EXPECT_EQ(Pixel(b, 1, 1), c.after);
    EXPECT_EQ(b->ChangeCounter, 0);
  }

  // A repeated point is blended twice.
  Image twice(1, 1);
  YpPixelBuffer *t = Add(twice, RGBA8);
  const YpPoint2D same[] = {{0, 0}, {0, 0}};
  const YcRGBAiColor half = {65535, 65535, 65535, 32768};
  Yp_DrawPoints2DRGBAi(twice, same, 2, &half, 2);
  // The first blend leaves 127 and the second, which starts from that value, leaves 191.
  EXPECT_EQ(Pixel(t, 0, 0)[0], (4095 * 2048 + 127 * 32768) >> 16);

  // Only the packed plotter raises the change counter, once, even for none.
  Image packed(2, 2);
  YpPixelBuffer *p = Add(packed, RGBA8);
  Yp_DrawPoints2DRGBAp8(packed, points, 5, 0x44332211);
  Yp_DrawPoints2DRGBAp8(packed, points, 0, 0);
  EXPECT_EQ(Pixel(p, 1, 0), (Bytes{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(Pixel(p, 0, 1), (Bytes{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(Pixel(p, 0, 0), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(p->ChangeCounter, 2);
  // 0x1FF ends up as alpha 0xFF, and the colour bytes plotted before must survive.
  Yp_DrawPoints2DSetA8(packed, points, 5, 0x1FF);
  EXPECT_EQ(Pixel(p, 1, 0), (Bytes{0x11, 0x22, 0x33, 0xFF}));
  EXPECT_EQ(Pixel(p, 1, 1), (Bytes{0, 0, 0, 0}));
}

TEST(DrawLines, Diagnostics)
{
  const YcRGBAiColor c = {1, 2, 3, 4};
  const YpPoint2D point = {0, 0};
  const uint8_t bytes[4] = {1, 2, 3, 4};
  const float floats[4] = {0, 0, 0, 1};
  // gray gets two buffers that the 8-bit blends cannot use and none gets no buffer, so the
  // messages must list the formats or say none.
  Image rgba(2, 2), gray(2, 2), none(2, 2);
  YpPixelBuffer *b = AddPattern(rgba, YpPIXEL_RGBA, 4, U8);
  AddPattern(gray, YpPIXEL_GRAY, 1, F32);
  AddPattern(gray, YpPIXEL_RGB, 3, U8);
  const Bytes before = Values<uint8_t>(b, 2, 2);
  const struct Case {
    // The lambdas capture by reference and run later, inside Printed, so the images and colours
    // above must outlive the table.
    std::function<void()> call;
    std::string said;
  } cases[] = {
      {[&] { Yp_DrawPoints2DRGBAi(rgba, &point, 1, &c, 3); },
       ImplementMe("Yp_DrawPoints2DRGBAi", "DrawLines.cpp", "  ", " 3\n")},
      {[&] { Yp_DrawColoredPoints2DRGBAi(rgba, nullptr, 0, 0); },
       ImplementMe("Yp_DrawColoredPoints2DRGBAi", "DrawLines.cpp", "  ", " 0\n")},
      // No RGBA8 buffer: silent whatever the mode.
      {[&] { Yp_DrawPoints2DRGBAi(gray, &point, 1, &c, 3); }, ""},
      {[&] { Yp_DrawHLineBlendRGBA8(gray, 0, 0, 2, bytes); },
       ImplementMe("Yp_DrawHLineBlendRGBA8", "DrawLines.cpp", "  ", "  [GRAYf32|RGBu8]\n")},
      {[&] { Yp_DrawVLineBlendRGBA8(none, 0, 0, 2, bytes); },
       ImplementMe("Yp_DrawVLineBlendRGBA8", "DrawLines.cpp", "  ", "  [none]\n")},
      // An empty span returns before the buffer is looked for.
      {[&] { Yp_DrawHLineBlendRGBA8(none, 5, 0, 2, bytes); }, ""},
      {[&] { Yp_DrawHLineRGBAf32_SRC_plus_DSTxALPHA(none, 0, 1, 1, floats, 1); },
       ImplementMe("Yp_DrawHLineRGBAf32_SRC_plus_DSTxALPHA", "DrawLines.cpp", "  ",
                   "  [none]\n")},
      {[&] { Yp_DrawVLineRGBAf32_SRC_plus_DSTxALPHA(gray, 0, 1, 1, floats, 1); },
       ImplementMe("Yp_DrawVLineRGBAf32_SRC_plus_DSTxALPHA", "DrawLines.cpp", "  ",
                   "  [GRAYf32|RGBu8]\n")},
      {[&] { Yp_DrawHLineRGBAf32_SRC_plus_DSTxALPHA(rgba, 0, 1, 1, floats, 3); },
       ImplementMe("Yp_DrawHLineRGBAf32_SRC_plus_DSTxALPHA", "DrawLines.cpp", "  ",
                   " PAlphaSrc 3\n")},
      // The vertical form leaves it without a word.
      {[&] { Yp_DrawVLineRGBAf32_SRC_plus_DSTxALPHA(rgba, 0, 1, 1, floats, 3); }, ""},
  };
  // The mode is checked even when there is nothing to plot: the coloured-points call with a null
  // array and count 0 still reports mode 0.
  for (const Case &k : cases)
    EXPECT_EQ(Printed(k.call), k.said);
  EXPECT_EQ(Values<uint8_t>(b, 2, 2), before);
}

TEST(DrawLines, FormatsTextHoldsEveryBuffer)
{
  // Many buffers: the message names every one, whatever its length.
  Image image(1, 1);
  std::string expected;
  for (int32_t channels = 1; channels <= 40; channels++) {
    YpPixelBuffer *b = nullptr;
    EXPECT_EQ(YpImage_PixelBufferAdd(image, YpPIXEL_SPECTRAL, channels, F32, 0, &b), 0);
    char text[64];
    // The text is copied into a std::string at once, because the array ends with each pass of the
    // loop.
    expected += (channels > 1 ? "|" : "") + std::string(YpPixelBuffer_FormatToString(b, text));
  }
  const uint8_t c[4] = {1, 2, 3, 4};
  std::string said = Printed([&] { Yp_DrawHLineBlendRGBA8(image, 0, 0, 1, c); });
  EXPECT_EQ(said, ImplementMe("Yp_DrawHLineBlendRGBA8", "DrawLines.cpp", "  ",
                              "  [" + expected + "]\n"));
  // Makes sure the list really is long; with shorter format names the test would pass without
  // trying a long message.
  EXPECT_GT(said.size(), 512u);
}

} // namespace drawlines_test
