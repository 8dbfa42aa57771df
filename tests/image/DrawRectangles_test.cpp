// Rectangle outlines, frames and fills, checked against pixman's fills
// where pixman does the same.
#include "ImageTest.h"

#include <pixman.h>

#include <functional>

namespace drawrectangles_test {

using namespace imagetest;

TEST(DrawRectangles, Frames)
{
  std::string Blank;
  for (int y = 0; y < 8; y++)
    Blank += "............\n";
  const YcRGBAiColor white = {65535, 65535, 65535, 65535};
  const struct Case {
    // The frame grows inwards: a height of 7 with thickness 3 splits into 3 + 1 + 3 rows, so the
    // first picture has its gap in a single row.
    int64_t x, y, w, h, thickness;
    std::string picture; // of a 12 x 8 image; empty: nothing drawn
    // Set where the bands would close the frame. The two 8-bit variants then draw nothing and
    // print a message; the float variants draw nothing and stay silent.
    bool fillMessage;
  } cases[] = {
      {1, 0, 10, 7, 3,
       ".##########.\n.##########.\n.##########.\n.###....###.\n.##########.\n.##########.\n"
       ".##########.\n............\n",
       false},
      // 6 >> 1 = 3: the bands would meet.
      {1, 0, 10, 6, 3, "", true},
      // Lowered to 4 >> 1 = 2, which reaches the width.
      {0, 0, 4, 8, 5, "", true},
      {0, 0, 4, 8, 0, "", false},
      {0, 0, 4, 8, -2, "", false},
      {-1, 6, 4, 4, 1,
       "............\n............\n............\n............\n............\n............\n"
       "###.........\n..#.........\n",
       false},
  };
  // In the last case the rectangle spans columns -1 to 2 and rows 6 to 9, so its left and bottom
  // sides fall outside. The top side and the right side in column 2 remain, and clipping must not
  // move a side to the image's edge.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " t " +
                 std::to_string(c.thickness));
    const std::string expected = c.picture.empty() ? Blank : c.picture;
    const std::string fill =
        c.fillMessage ? ImplementMe("Yp_DrawRectangleRGBA8", "DrawRectangles.cpp", "  ", "  Fill\n")
                      : "";
    // Each variant draws into its own image, so that one picture can be held against all four
    // results.
    Image a(12, 8), i(12, 8), f(12, 8), g(12, 8);
    YpPixelBuffer *ab = AddZero(a, YpPIXEL_RGBA, 4, U8), *ib = AddZero(i, YpPIXEL_RGBA, 4, U8);
    YpPixelBuffer *fb = AddZero(f, YpPIXEL_RGB, 3, F32), *gb = AddZero(g, YpPIXEL_GRAY, 1, F32);
    EXPECT_EQ(Printed([&] {
                Yp_DrawRectangleRGBA8(a, 0xFFFFFFFF, c.x, c.y, c.w, c.h, c.thickness);
              }),
              fill);
    // The message carries the name of the function that was called, so the RGBAi variant needs its
    // own expected text.
    std::string fillI = fill;
    if (c.fillMessage)
      fillI = ImplementMe("Yp_DrawRectangleRGBAi", "DrawRectangles.cpp", "  ", "  Fill\n");
    EXPECT_EQ(Printed([&] { Yp_DrawRectangleRGBAi(i, &white, c.x, c.y, c.w, c.h, c.thickness); }),
              fillI);
    const float one[3] = {1, 1, 1};
    EXPECT_EQ(Printed([&] {
                Yp_DrawRectangleRGBf(f, one, c.x, c.y, c.w, c.h, c.thickness);
                Yp_DrawRectangleGrayf32(g, c.x, c.y, c.w, c.h, c.thickness, 1);
              }),
              "");
    EXPECT_EQ(Picture(ab, 12, 8), expected);
    EXPECT_EQ(Picture(ib, 12, 8), expected);
    // The float frames cover the same pixels.
    std::string floats, grays;
    // The line ends are appended in the loop's increment, after each row, which gives both strings
    // the layout of the expected picture.
    for (int y = 0; y < 8; y++, floats += '\n', grays += '\n')
      for (int x = 0; x < 12; x++) {
        // The values are flat, three floats to an RGB pixel, hence the factor 3; the red value
        // stands for the whole pixel.
        floats += Values<float>(fb, 12, 8)[(y * 12 + x) * 3] ? '#' : '.';
        grays += Values<float>(gb, 12, 8)[y * 12 + x] ? '#' : '.';
      }
    EXPECT_EQ(floats, expected);
    EXPECT_EQ(grays, expected);
  }

  // The RGBAi frame packs each channel's high byte.
  Image packed(3, 3);
  YpPixelBuffer *p = AddZero(packed, YpPIXEL_RGBA, 4, U8);
  const YcRGBAiColor c = {0x1234, 0x5678, 0x9ABC, 0xDEF0};
  // Thickness 1 on a 3 x 3 rectangle leaves (1, 1) as its one open pixel.
  Yp_DrawRectangleRGBAi(packed, &c, 0, 0, 3, 3, 1);
  EXPECT_EQ(Pixel(p, 0, 0), (Bytes{0x12, 0x56, 0x9A, 0xDE}));
  EXPECT_EQ(Pixel(p, 1, 1), (Bytes{0, 0, 0, 0}));
}

TEST(DrawRectangles, OnePixelOutlines)
{
  // Sizes of one or two pixels are where the sides coincide or touch: a height of 1 is a single
  // row, a width of 1 a single column, and a height of 2 has no open row. A width of 0 draws
  // nothing, even with a height of 5.
  const struct Case {
    int64_t w, h;
    std::string picture; // of a 4 x 6 image, rectangle at (1, 0)
  } cases[] = {
      {3, 1, ".###\n....\n....\n....\n....\n....\n"},
      {1, 5, ".#..\n.#..\n.#..\n.#..\n.#..\n....\n"},
      {3, 2, ".###\n.###\n....\n....\n....\n....\n"},
      {3, 4, ".###\n.#.#\n.#.#\n.###\n....\n....\n"},
      {0, 5, "....\n....\n....\n....\n....\n....\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Image stored(4, 6), blended(4, 6);
    // The same picture is expected from the function that stores a packed word and from the one
    // that blends a float colour.
    YpPixelBuffer *s = AddZero(stored, YpPIXEL_RGBA, 4, U8),
                  *b = AddZero(blended, YpPIXEL_RGBA, 4, U8);
    Yp_DrawRectangleRGBAp8(stored, 1, 0, c.w, c.h, 0xFFFFFFFF);
    EXPECT_EQ(Picture(s, 4, 6), c.picture);
    const float white[4] = {1, 1, 1, 1};
    Yp_DrawRectangleRGBAf(blended, white, 1, 0, c.w, c.h);
    EXPECT_EQ(Picture(b, 4, 6), c.picture);
    // With a width of 0 the pixel stays zero, so there is no blended value to check.
    if (c.w > 0) {
      EXPECT_EQ(Pixel(b, 1, 0), (Bytes{254, 254, 254, 255})); // blended even when opaque
    }
  }
  // A negative channel gives 0.
  Image image(1, 1);
  YpPixelBuffer *b = AddZero(image, YpPIXEL_RGBA, 4, U8);
  // The channels are limited before the blend: 2 becomes 255 and then 255 * 255 >> 8 = 254, while
  // 0.5 becomes 127 and then 126.
  const float color[4] = {-1, 2, 0.5f, 1};
  Yp_DrawRectangleRGBAf(image, color, 0, 0, 1, 1);
  EXPECT_EQ(Pixel(b, 0, 0), (Bytes{0, 254, (127 * 255) >> 8, 255}));
}

TEST(DrawRectangles, Fills)
{
  // Each case calls one fill on a fresh image with one buffer of the given format, so pixel has as
  // many bytes as that format: 1 for Gray8, 16 for four floats.
  const struct Case {
    std::function<void(YpImage *)> fill;
    YpPixelFormat format;
    Bytes pixel; // inside the rectangle (1, 1, 2, 2) of a zeroed 4 x 4 image
  } cases[] = {
      {[](YpImage *i) { YpImage_FillRectangleRGBAp8(i, 1, 1, 2, 2, 0x44332211); },
       {YpPIXEL_RGBA, 4, U8}, {0x11, 0x22, 0x33, 0x44}},
      {[](YpImage *i) { YpImage_FillRectangleRGBAp8(i, 1, 1, 2, 2, 0x44332211); },
       {YpPIXEL_RGB, 4, U8}, {0x11, 0x22, 0x33, 0x44}},
      {[](YpImage *i) { YpImage_FillRectangleRGBAi(i, 1, 1, 2, 2, {65535, 32768, 0, 65535}); },
       {YpPIXEL_GRAY, 1, U8}, {((1742 * 65535 + 5859 * 32768) >> 13) >> 8}},
      {[](YpImage *i) { YpImage_FillRectangleRGBAi(i, 1, 1, 2, 2, {70000, 32768, -1, 1000}); },
       {YpPIXEL_RGBA, 4, U8}, {255, 128, 0, 3}},
      {[](YpImage *i) { YpImage_FillRectangleRGBAf(i, 1, 1, 2, 2, {0.5f, 0.5f, 0.5f, 1}); },
       {YpPIXEL_RGBA, 4, U8}, {128, 128, 128, 255}},
      {[](YpImage *i) { YpImage_FillRectangleRGBAf(i, 1, 1, 2, 2, {1, 1, 1, 1}); },
       {YpPIXEL_GRAY, 1, U8}, {255}},
      {[](YpImage *i) {
         // With alpha 1 the colour is stored, not blended: 255 stays 255 where the blend would
         // give 254, and 0.5 is rounded to 128.
         const float c[4] = {1, 0.5f, 0, 1};
         YpImage_FillRectangleRGBA8_RGBAf(i, 1, 1, 2, 2, c);
       },
       {YpPIXEL_RGBA, 4, U8}, {255, 128, 0, 255}},
      // Alpha 0.5: bytes 255, 127, 0, 127, blended onto black.
      {[](YpImage *i) {
         // Here 0.5 is cut to 127, unlike the 128 of the opaque case. The results are 255 * 127 >>
         // 8 = 126 and 127 * 127 >> 8 = 63, and the alpha ends at 255.
         const float c[4] = {1, 0.5f, 0, 0.5f};
         YpImage_FillRectangleRGBA8_RGBAf(i, 1, 1, 2, 2, c);
       },
       {YpPIXEL_RGBA, 4, U8}, {(255 * 127) >> 8, (127 * 127) >> 8, 0, 255}},
      {[](YpImage *i) {
         // On grey the luma is taken first, (54 * 255 + 183 * 127) >> 8 = 144, and then blended
         // onto black: 144 * 127 >> 8 = 71.
         const float c[4] = {1, 0.5f, 0, 0.5f};
         YpImage_FillRectangleRGBA8_RGBAf(i, 1, 1, 2, 2, c);
       },
       {YpPIXEL_GRAY, 1, U8}, {((54 * 255 + 183 * 127) >> 8) * 127 >> 8}},
      {[](YpImage *i) {
         // Float buffers take the values as they are; the 2 is not limited to 1.
         const float c[4] = {0.25f, 0.5f, 2, 1};
         YpImage_FillRectangleRGBAf_RGBAf(i, 1, 1, 2, 2, c);
       },
       {YpPIXEL_RGBA, 4, F32}, BytesOf<float>({0.25f, 0.5f, 2, 1})},
      // Below 1 blends and keeps the buffer's alpha.
      {[](YpImage *i) {
         const float c[4] = {1, 1, 1, 0.5f};
         YpImage_FillRectangleRGBAf_RGBAf(i, 1, 1, 2, 2, c);
       },
       {YpPIXEL_RGBA, 4, F32}, BytesOf<float>({0.5f, 0.5f, 0.5f, 0})},
      {[](YpImage *i) {
         // The four high bytes are equal, but the alpha 0x12 is neither 0 nor 255, so the colour
         // must still be blended: 18 * 18 >> 8 = 1.
         const YcRGBAiColor c = {0x1200, 0x1200, 0x1200, 0x12FF};
         YpImage_FillRectangleBlendRGBA8_RGBAi(i, 1, 1, 2, 2, &c);
       },
       {YpPIXEL_RGBA, 4, U8}, {(0x12 * 0x12) >> 8, (0x12 * 0x12) >> 8, (0x12 * 0x12) >> 8, 255}},
      // Alpha 0 writes the colour, transparent.
      {[](YpImage *i) {
         const YcRGBAiColor c = {65535, 0, 65535, 0};
         YpImage_FillRectangleBlendRGBA8_RGBAi(i, 1, 1, 2, 2, &c);
       },
       {YpPIXEL_RGB, 4, U8}, {255, 0, 255, 0}},
  };
  for (size_t k = 0; k < std::size(cases); k++) {
    const Case &c = cases[k];
    SCOPED_TRACE(k);
    Image image(4, 4);
    YpPixelBuffer *b =
        AddZero(image, c.format.PixelType, c.format.Channels, c.format.ComponentType);
    // Sized from the buffer, so that the comparison also fits the one-byte grey and the 16-byte
    // float pixels.
    const Bytes zero(b->BytesPerPixel, 0);
    c.fill(image);
    // The whole image is compared, so a fill that runs one pixel past the rectangle fails too.
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 4; x++)
        EXPECT_EQ(Pixel(b, x, y), x >= 1 && x <= 2 && y >= 1 && y <= 2 ? c.pixel : zero)
            << x << "," << y;
    EXPECT_EQ(b->ChangeCounter, 0);
  }
}

TEST(DrawRectangles, WholeImageFillsAndPaddedRows)
{
  // Opaque: each pixel takes the high bytes; with one byte value throughout
  // the whole pixel memory is set in one go.
  Image image(3, 2);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 4, U8);
  // The low bytes differ and must be dropped. The alpha byte 0xFF differs from the 0x12 of the
  // colour, so this fill cannot be done by repeating one byte.
  const YcRGBAiColor opaque = {0x1234, 0x1299, 0x12FF, 0xFFFF};
  YpImage_FillRectangleBlendRGBA8_RGBAi(image, 0, 0, 3, 2, &opaque);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++)
      EXPECT_EQ(Pixel(b, x, y), (Bytes{0x12, 0x12, 0x12, 0xFF}));
  // Both colours have four equal high bytes, 0 or 255, and the fill covers the whole image.
  const YcRGBAiColor zero = {0, 0, 0, 0}, white = {0xFF00, 0xFF01, 0xFFFF, 0xFFFF};
  YpImage_FillRectangleBlendRGBA8_RGBAi(image, 0, 0, 3, 2, &zero);
  EXPECT_EQ(Values<uint8_t>(b, 3, 2), Bytes(24, 0));
  YpImage_FillRectangleBlendRGBA8_RGBAi(image, 0, 0, 3, 2, &white);
  EXPECT_EQ(Values<uint8_t>(b, 3, 2), Bytes(24, 255));

  // Rows are stepped at the buffer's own bytes per row: padding stays.
  Image padded(3, 3);
  YpPixelBuffer *p = AddZero(padded, YpPIXEL_RGBA, 4, U8);
  // The alignment is set before the resize, which lays the rows out again: 4 pixels take 16 bytes
  // and the row is rounded up to 32.
  p->RowAlignment = 32;
  EXPECT_EQ(YpImage_Resize(padded, 4, 3, 1), 0);
  // An assertion that ends the test, because the padding check below computes its offsets from 32
  // bytes per row.
  ASSERT_EQ(p->BytesPerRow, 32);
  // Width 9 from column 1 is clipped to columns 1 to 3, so column 0 is left to the vertical line,
  // which sets it in row 1 alone.
  YpImage_FillRectangleRGBAp8(padded, 1, 0, 9, 3, 0xFFFFFFFF);
  Yp_DrawVLineRGBAp8(padded, 0, 1, 1, 0x01020304);
  for (int y = 0; y < 3; y++) {
    EXPECT_EQ(Pixel(p, 0, y), y == 1 ? (Bytes{4, 3, 2, 1}) : Bytes(4, 0));
    EXPECT_EQ(Pixel(p, 3, y), Bytes(4, 255));
    EXPECT_EQ(p->Data[y * 32 + 16], 0); // padding
  }
}

TEST(DrawRectangles, RawMaskedFill)
{
  std::vector<uint32_t> pixels(30, 0x11223344);
  // The rectangle starts at (2, 1) and is 3 x 2 in rows of 10 pixels, which gives the indexes 12
  // to 14 and 22 to 24. Mask 1 writes red alone, the high byte 0xAB going into the lowest byte of
  // the word.
  Yp_FillRectangle(pixels.data(), 10, 99, 2, 1, 3, 2, 0xAB00, 0xCD00, 0xEF00, 0x0100, 1);
  for (size_t i = 0; i < pixels.size(); i++) {
    const bool inside = (i >= 12 && i <= 14) || (i >= 22 && i <= 24);
    EXPECT_EQ(pixels[i], inside ? 0x112233ABu : 0x11223344u) << i;
  }
  // Mask 15 writes all four channels, again from their high bytes: alpha 0x01FF gives 0x01.
  Yp_FillRectangle(pixels.data(), 10, 0, 0, 0, 1, 1, 0xAB00, 0xCD00, 0xEF00, 0x01FF, 15);
  EXPECT_EQ(pixels[0], 0x01EFCDABu);
  // Mask 12 writes blue and alpha and leaves the CDAB of the previous call in place, so the calls
  // depend on their order.
  Yp_FillRectangle(pixels.data(), 10, 0, 0, 0, 1, 1, 0, 0, 0x5500, 0xAA00, 12);
  EXPECT_EQ(pixels[0], 0xAA55CDABu);
  // A width of 0 writes nothing, even with height 5 and the full mask.
  Yp_FillRectangle(pixels.data(), 10, 0, 0, 0, 0, 5, 0, 0, 0, 0, 15);
  EXPECT_EQ(pixels[0], 0xAA55CDABu);
}

TEST(DrawRectangles, Diagnostics)
{
  // One image has no buffer and the other has a 16-bit grey one; the first three fills report
  // either case with the same text.
  Image none(4, 4), gray16(4, 4);
  AddZero(gray16, YpPIXEL_GRAY, 1, U16);
  const YcRGBAiColor c = {1, 2, 3, 65535};
  // The alpha of half sends the RGBA8 fill to the blend line, which prints the message itself:
  // rows 2 to 6 are asked for and rows 2 and 3 exist, so it appears twice.
  const float f[4] = {1, 1, 1, 1}, half[4] = {1, 1, 1, 0.5f};
  const struct Case {
    std::function<void()> call;
    std::string said;
  } cases[] = {
      {[&] { YpImage_FillRectangleRGBAp8(gray16, 0, 0, 2, 2, 0); },
       ImplementMe("YpImage_FillRectangleRGBAp8", "DrawRectangles.cpp", "  ", "\n")},
      {[&] { YpImage_FillRectangleRGBAi(gray16, 0, 0, 2, 2, c); },
       ImplementMe("YpImage_FillRectangleRGBAi", "DrawRectangles.cpp", "  ", "\n")},
      {[&] { YpImage_FillRectangleRGBAf(none, 3, 3, 2, 2, {1, 1, 1, 1}); },
       ImplementMe("YpImage_FillRectangleRGBAf", "DrawRectangles.cpp", "  ", "\n")},
      // Only for a rectangle that reaches the image.
      {[&] { YpImage_FillRectangleRGBAp8(none, -5, 0, 3, 2, 0); }, ""},
      {[&] { YpImage_FillRectangleRGBAi(none, 0, 4, 3, 2, c); }, ""},
      {[&] { Yp_DrawRectangleRGBAf(gray16, f, 0, 0, 0, 0); },
       "Yp_DrawRectangleRGBAf() DrawRectangles.cpp:# IMPLEMENT ME [GRAYu16]\n"},
      // The blend line's message, once for every row inside the image.
      {[&] { YpImage_FillRectangleRGBA8_RGBAf(none, 0, 2, 2, 5, half); },
       ImplementMe("Yp_DrawHLineBlendRGBA8", "DrawLines.cpp", "  ", "  [none]\n") +
           ImplementMe("Yp_DrawHLineBlendRGBA8", "DrawLines.cpp", "  ", "  [none]\n")},
      {[&] { YpImage_FillRectangleBlendRGBA8_RGBAi(none, 0, 0, 2, 2, &c); }, ""},
      {[&] { YpImage_FillRectangleRGBAf_RGBAf(none, 0, 0, 2, 2, half); }, ""},
  };
  // The outline is called with an empty rectangle and must still report its missing format,
  // whereas the fills stay silent when they miss the image.
  for (const Case &k : cases)
    EXPECT_EQ(Printed(k.call), k.said);
}

TEST(DrawRectangles, FillsMatchPixman)
{
  // Opaque fills equal pixman's SRC fill; partial alpha blends match its
  // OVER within the shift by 8 bits (at most 2 apart).
  constexpr int W = 37, H = 23;
  const pixman_rectangle16_t rect = {5, 3, 20, 15};
  const struct Case {
    YcRGBAiColor color;
    // 0 also marks the opaque case, which selects SRC instead of OVER and includes the alpha bytes
    // in the comparison.
    int tolerance;
  } cases[] = {
      {{0xFFFF, 0x8000, 0x1200, 0xFFFF}, 0},
      {{0xFFFF, 0x8000, 0x1200, 0x8000}, 2},
      {{0x3000, 0xC000, 0xFFFF, 0x2000}, 2},
      {{0xFFFF, 0xFFFF, 0xFFFF, 0xF000}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.color.A);
    Image image(W, H);
    YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 4, U8, 7);
    std::vector<uint32_t> reference(W * H);
    // The pattern is copied before the fill, so both libraries start from the same pixels. The
    // copy takes W * 4 bytes per row without padding, as does the stride given to pixman.
    memcpy(reference.data(), b->Data, reference.size() * 4);
    YpImage_FillRectangleBlendRGBA8_RGBAi(image, rect.x, rect.y, rect.width, rect.height, &c.color);

    // In this format red is the lowest byte of the word, which matches the buffer's byte order on
    // a little-endian machine. pixman draws straight into the vector's memory.
    pixman_image_t *dst =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, W, H, reference.data(), W * 4);
    // pixman takes the colour premultiplied, 16 bits per channel.
    const uint32_t a8 = (uint32_t)c.color.A >> 8;
    // The high byte is multiplied by the alpha and widened by 257: 0xFFFF at alpha 0x8000 gives
    // 255 * 128 / 255 = 128, and then 0x8080.
    auto pm = [&](int32_t v) { return (uint16_t)(((uint32_t)v >> 8) * a8 / 255 * 257); };
    const pixman_color_t color = {pm(c.color.R), pm(c.color.G), pm(c.color.B),
                                  (uint16_t)(a8 * 257)};
    pixman_image_fill_rectangles(c.tolerance ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, dst, &color, 1,
                                 &rect);
    // Releases pixman's image object; the pixels belong to the vector and are read below.
    pixman_image_unref(dst);
    const uint8_t *ours = b->Data, *theirs = (const uint8_t *)reference.data();
    int worst = 0;
    // Runs over the whole image, so a pixel changed outside the rectangle counts as well.
    for (int i = 0; i < W * H * 4; i++) {
      if (i % 4 == 3 && c.tolerance)
        continue; // the 8-bit blend makes the alpha opaque
      worst = std::max(worst, std::abs(ours[i] - theirs[i]));
    }
    EXPECT_LE(worst, c.tolerance);
  }
}

} // namespace drawrectangles_test
