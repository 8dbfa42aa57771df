// Writing single pixels: integer colours by channel mask, float colours with
// blend modes, alpha handling and gamma.
#include "ImageTest.h"

#include <math.h>

namespace pixelcolorset_test {

using namespace imagetest;

namespace {

// The pixel holds raw bytes, so its length must be channels times the component size: 4 for RGBA8,
// but 8 for RGBA with U16 and 16 with F32. Wider components are therefore built with BytesOf.
struct Fixture {
  int32_t type, channels, component;
  Bytes pixel; // of every pixel
};

YpPixelBuffer *Add(YpImage *image, const Fixture &f)
{
  return AddRepeated<uint8_t>(image, f.type, f.channels, f.component, f.pixel);
}

// The bytes of pixel (1, 0) of a 2 x 1 image; pixel (0, 0) must keep its
// bytes.
Bytes Written(const YpPixelBuffer *b, const Fixture &f)
{
  // The neighbour is checked here because a write at a wrong offset or of too many bytes would
  // spill into pixel (0, 0). EXPECT rather than ASSERT lets the caller still compare the written
  // pixel.
  EXPECT_EQ(Pixel(b, 0, 0), f.pixel);
  return Pixel(b, 1, 0);
}

} // namespace

TEST(SetPixelColorRGBAi, SelectedChannelsOfTheFirstFormat)
{
  // Components are on a 16-bit scale but held in wider integers, and blue deliberately exceeds it.
  // An 8-bit buffer takes bits 8 to 15, so 0x15566 gives 0x55; a 16-bit one keeps the low half,
  // 0x5566; a float one divides without clamping and gets about 1.3336.
  const YcRGBAiColor colour = {0x1122, 0x3344, 0x15566, 0xFFFF};
  const struct Case {
    std::vector<Fixture> buffers;
    // Bit 1 selects red, 2 green, 4 blue and 8 alpha. Mask 5 on {1, 2, 3} thus replaces the outer
    // two and leaves the 2. With RGB formats the alpha bit has no effect: mask 15 on a
    // four-channel RGB pixel keeps its fourth byte.
    uint32_t mask;
    int written; // index of the buffer written
    Bytes pixel;
  } cases[] = {
    {{{YpPIXEL_RGBA, 4, U8, {1, 2, 3, 4}}}, 2, 0, {1, 0x33, 3, 4}},
    {{{YpPIXEL_RGBA, 4, U8, {1, 2, 3, 4}}}, 15, 0, {0x11, 0x33, 0x55, 0xFF}},
    {{{YpPIXEL_RGB, 4, U8, {1, 2, 3, 4}}}, 15, 0, {0x11, 0x33, 0x55, 4}},
    {{{YpPIXEL_RGB, 3, U8, {1, 2, 3}}}, 5, 0, {0x11, 2, 0x55}},
    {{{YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({1, 2, 3, 4})}},
     9,
     0,
     BytesOf<uint16_t>({0x1122, 2, 3, 0xFFFF})},
    {{{YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({1, 2, 3, 4})}},
     4,
     0,
     BytesOf<uint16_t>({1, 2, 0x5566, 4})},
    {{{YpPIXEL_RGBA, 4, F32, BytesOf<float>({9, 9, 9, 9})}},
     15,
     0,
     BytesOf<float>({(float)(0x1122 / 65535.999), (float)(0x3344 / 65535.999),
                     (float)(0x15566 / 65535.999), (float)(0xFFFF / 65535.999)})},
    {{{YpPIXEL_RGB, 3, F32, BytesOf<float>({9, 9, 9})}},
     15,
     0,
     BytesOf<float>({(float)(0x1122 / 65535.999), (float)(0x3344 / 65535.999),
                     (float)(0x15566 / 65535.999)})},
    // RGBf32 goes before RGBA8; RGBu16 is not written.
    {{{YpPIXEL_RGBA, 4, U8, {1, 2, 3, 4}}, {YpPIXEL_RGB, 3, F32, BytesOf<float>({9, 9, 9})}},
     1,
     1,
     BytesOf<float>({(float)(0x1122 / 65535.999), 9, 9})},
    {{{YpPIXEL_RGB, 3, U16, BytesOf<uint16_t>({1, 2, 3})}, {YpPIXEL_RGB, 3, U8, {1, 2, 3}}},
     7,
     1,
     {0x11, 0x33, 0x55}},
  };
  for (const Case &c : cases) {
    Image image(2, 1);
    for (const Fixture &f : c.buffers)
      Add(image, f);
    SCOPED_TRACE(Formats(image) + " mask " + std::to_string(c.mask));
    ASSERT_EQ(YpImage_SetPixelColorRGBAi(image, 1, 0, &colour, 0, c.mask), 0);
    // Buffers keep the order in which the row added them, so the index serves both the image and
    // the row's fixture list.
    const YpPixelBuffer *b = image.buffer(c.written);
    EXPECT_EQ(Written(b, c.buffers[(size_t)c.written]), c.pixel);
    // One successful call counts as one change, however many channels the mask selects.
    EXPECT_EQ(b->ChangeCounter, 1);
  }
}

TEST(SetPixelColorRGBAi, FailuresWriteNothing)
{
  const YcRGBAiColor colour = {1, 2, 3, 4};
  Image image(2, 1);
  // Gray is no format this setter can write, so with this buffer alone the call returns -127 and
  // prints the list of formats it found.
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_GRAY, 0, U8);
  std::string out =
      Printed([&] { EXPECT_EQ(YpImage_SetPixelColorRGBAi(image, 0, 0, &colour, 0, 15), -127); });
  EXPECT_EQ(out, ImplementMe("YpImage_SetPixelColorRGBAi", "PixelColorSet.cpp", " ", " [GRAYu8]\n"));
  // From here on a writable buffer exists, so the error codes below come from the coordinates or
  // the pointers and not from the lack of a format.
  AddPattern(image, YpPIXEL_RGBA, 0, U8);
  // On a 2 x 1 image these are the first column past the right edge, the first row past the bottom
  // and the column before the left edge.
  for (auto [x, y] : {std::pair{2, 0}, {0, 1}, {-1, 0}})
    EXPECT_EQ(YpImage_SetPixelColorRGBAi(image, x, y, &colour, 0, 15), YRES_OUT_OF_RANGE);
  EXPECT_EQ(image.buffer(1)->ChangeCounter, 0);
  EXPECT_EQ(b->ChangeCounter, 0);
  EXPECT_EQ(YpImage_SetPixelColorRGBAi(image, 0, 0, nullptr, 0, 15), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(YpImage_SetPixelColorRGBAi(nullptr, 0, 0, &colour, 0, 15), YRES_NO_DATA);
}

TEST(SetPixelColorRGBAf, BlendModesByFormat)
{
  const struct Case {
    Fixture buffer;
    std::vector<float> colour;
    // Mode 1 blends by the colour's alpha, 2 takes the colour as already multiplied by alpha, and
    // 8 replaces. The mask bits are those of the integer setter: 7 leaves alpha alone and 8
    // touches nothing else.
    uint32_t mode, mask;
    // Gamma acts on blended 8-bit results as the exponent 1 / gamma. White at half alpha over 0
    // gives 0.5, and 0.5 to the power 1 / 2.2 is about 0.73, which is stored as 186 instead of
    // 127. A NaN gamma ends up as 0 in the blended channels.
    float gamma;
    // Integer results are truncated, not rounded: 0.5 * 255 = 127.5 is stored as 127 and 0.25 *
    // 65535 = 16383.75 as 16383. In the premultiplied row the second channel reaches 1 * 0.5 + 1 =
    // 1.5 and is clamped to 255.
    Bytes pixel;
  } cases[] = {
    // Alpha blending at half alpha onto 0, without and with gamma.
    {{YpPIXEL_RGBA, 4, U8, {0, 0, 0, 9}}, {1, 1, 1, 0.5f}, 1, 7, 1.0f, {127, 127, 127, 9}},
    {{YpPIXEL_RGBA, 4, U8, {0, 0, 0, 9}}, {1, 1, 1, 0.5f}, 1, 7, 2.2f, {186, 186, 186, 9}},
    {{YpPIXEL_RGBA, 4, U8, {0, 0, 0, 9}}, {1, 1, 1, 0.5f}, 1, 7, NAN, {0, 0, 0, 9}},
    // Premultiplied: d (1 - a) + s.
    {{YpPIXEL_RGBA, 4, U8, {255, 255, 0, 0}},
     {0.25f, 1, 0.25f, 0.5f},
     2,
     15,
     1.0f,
     {191, 255, 63, 127}},
    // Alpha: 1 - (1 - a)(1 - A), so a half over 128 gives 191.
    {{YpPIXEL_RGBA, 4, U8, {9, 9, 9, 128}}, {0, 0, 0, 0.5f}, 1, 8, 1.0f, {9, 9, 9, 191}},
    // Replace: clamped to the range; gamma is ignored.
    {{YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({1, 2, 3, 4})},
     {0.5f, 2.0f, -1.0f, 0.25f},
     8,
     15,
     2.2f,
     BytesOf<uint16_t>({32767, 65535, 0, 16383})},
    {{YpPIXEL_RGB, 3, U16, BytesOf<uint16_t>({1, 2, 3})},
     {0.5f, 0.5f, 0.5f, 0.5f},
     8,
     2,
     1.0f,
     BytesOf<uint16_t>({1, 32767, 3})},
    {{YpPIXEL_RGB, 4, U8, {1, 2, 3, 4}}, {1, 1, 1, 0}, 8, 15, 1.0f, {255, 255, 255, 4}},
    // Floats are neither clamped nor gamma-corrected.
    {{YpPIXEL_RGBA, 4, F32, BytesOf<float>({0.2f, 0.2f, 0.2f, 0.5f})},
     {1, 3, 0, 0.5f},
     1,
     15,
     2.2f,
     BytesOf<float>({0.2f * 0.5f + 0.5f, 0.2f * 0.5f + 1.5f, 0.1f, 0.75f})},
    {{YpPIXEL_RGBA, 4, F32, BytesOf<float>({0.2f, 0.2f, 0.2f, 0.5f})},
     {0.4f, 0.4f, 0.4f, 0.5f},
     2,
     1,
     1.0f,
     BytesOf<float>({0.2f * 0.5f + 0.4f, 0.2f, 0.2f, 0.5f})},
    {{YpPIXEL_RGBA, 4, F32, BytesOf<float>({0.2f, 0.2f, 0.2f, 0.5f})},
     {1, 2, 3, 0.25f},
     8,
     15,
     1.0f,
     BytesOf<float>({1, 2, 3, 0.25f})},
    {{YpPIXEL_RGB, 3, F32, BytesOf<float>({0, 0, 0})},
     {0.5f, 2, -1, 0},
     8,
     7,
     1.0f,
     BytesOf<float>({0.5f, 2, -1})},
    // Gray buffers take no mask: luma on replace, red alone on alpha blending.
    {{YpPIXEL_GRAY, 1, F32, BytesOf<float>({9})},
     {1, 0, 0, 1},
     8,
     0,
     1.0f,
     BytesOf<float>({(float)0.212671})},
    {{YpPIXEL_GRAY, 1, U8, {9}}, {0.5f, 0.5f, 0.5f, 1}, 8, 0, 1.0f, {127}},
    {{YpPIXEL_GRAY, 1, U8, {9}}, {2, 2, 2, 1}, 8, 0, 1.0f, {255}},
    {{YpPIXEL_GRAY, 1, U8, {0}}, {1, 0, 0, 0.5f}, 1, 0, 1.0f, {127}},
    {{YpPIXEL_GRAY, 1, U8, {0}}, {1, 0, 0, 0.5f}, 1, 0, 2.2f, {186}},
  };
  for (const Case &c : cases) {
    Image image(2, 1);
    YpPixelBuffer *b = Add(image, c.buffer);
    SCOPED_TRACE(Formats(image) + " mode " + std::to_string(c.mode) + " mask " +
                 std::to_string(c.mask) + " gamma " + std::to_string(c.gamma));
    // The return code alone proves little, since this setter also returns 0 for modes it does not
    // carry out. Empty output together with the changed bytes and the counter shows that the pixel
    // was really written.
    std::string out = Printed([&] {
      EXPECT_EQ(YpImage_SetPixelColorRGBAf(image, 1, 0, c.colour.data(), c.mode, c.mask, c.gamma),
                0);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(Written(b, c.buffer), c.pixel);
    EXPECT_EQ(b->ChangeCounter, 1);
  }
}

TEST(SetPixelColorRGBAf, FormatOrderAndWhatIsNotDone)
{
  // White with replace differs from the zero-filled fixtures in each format, so comparing the
  // bytes before and after is enough to tell whether a buffer was written.
  const float colour[4] = {1, 1, 1, 1};
  const struct Case {
    std::vector<Fixture> buffers;
    uint32_t mode;
    int rc;
    // In the rows that write, the chosen buffer stands second, so a setter that simply took the
    // first buffer would fail. The order differs from the integer setter's: here RGBA8 goes before
    // RGBf32.
    int written;      // buffer written, or -1
    // The text tells two cases apart: a chosen format without a writer, as with RGB8, which is
    // picked over the gray buffer, and a writable format with an unhandled mode. Both return 0.
    std::string tail; // of the diagnostic, when one is printed
  } cases[] = {
    {{{YpPIXEL_RGBA, 4, U8, {0, 0, 0, 0}}, {YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({0, 0, 0, 0})}},
     8, 0, 1, ""},
    {{{YpPIXEL_RGB, 3, F32, BytesOf<float>({0, 0, 0})}, {YpPIXEL_RGBA, 4, U8, {0, 0, 0, 0}}},
     8, 0, 1, ""},
    {{{YpPIXEL_RGB, 4, U8, {0, 0, 0, 0}}, {YpPIXEL_RGB, 3, U16, BytesOf<uint16_t>({0, 0, 0})}},
     8, 0, 1, ""},
    {{{YpPIXEL_GRAY, 1, U8, {0}}, {YpPIXEL_GRAY, 1, F32, BytesOf<float>({0})}}, 8, 0, 1, ""},
    {{{YpPIXEL_GRAY, 1, U8, {0}}, {YpPIXEL_RGB, 3, U8, {0, 0, 0}}}, 8, 0, -1, " RGB8\n"},
    {{{YpPIXEL_RGBA, 4, U8, {0, 0, 0, 0}}}, 4, 0, -1, "  PBlendMode 4\n"},
    {{{YpPIXEL_RGB, 3, F32, BytesOf<float>({0, 0, 0})}}, 0, 0, -1, "  PBlendMode 0\n"},
    {{{YpPIXEL_GRAY, 1, F32, BytesOf<float>({0})}}, 1, 0, -1, "  PBlendMode 1\n"},
    {{{YpPIXEL_GRAY, 1, U8, {0}}}, 2, 0, -1, "  PBlendMode 2\n"},
  };
  for (const Case &c : cases) {
    Image image(2, 1);
    for (const Fixture &f : c.buffers)
      Add(image, f);
    SCOPED_TRACE(Formats(image) + " mode " + std::to_string(c.mode));
    std::string out = Printed([&] {
      EXPECT_EQ(YpImage_SetPixelColorRGBAf(image, 1, 0, colour, c.mode, 15, 1.0f), c.rc);
    });
    EXPECT_EQ(out, c.tail.empty() ? ""
                                  : ImplementMe("YpImage_SetPixelColorRGBAf",
                                                "PixelColorSet.cpp", "  ", c.tail));
    for (int i = 0; i < (int)c.buffers.size(); i++) {
      // The comparison yields 1 for the written buffer and 0 for the others, which are exactly the
      // expected counters. With written at -1 no index matches, so all buffers must be unchanged.
      EXPECT_EQ(image.buffer(i)->ChangeCounter, i == c.written) << i;
      EXPECT_EQ(Pixel(image.buffer(i), 1, 0) != c.buffers[(size_t)i].pixel, i == c.written) << i;
    }
  }
}

TEST(SetPixelColorRGBAf, FailuresWriteNothing)
{
  const float colour[4] = {1, 1, 1, 1};
  Image image(2, 1);
  AddPattern(image, YpPIXEL_COLORINDEX, 0, U8);
  std::string out = Printed(
      [&] { EXPECT_EQ(YpImage_SetPixelColorRGBAf(image, 0, 0, colour, 8, 15, 1), -127); });
  EXPECT_EQ(out, ImplementMe("YpImage_SetPixelColorRGBAf", "PixelColorSet.cpp", " ",
                             " [COLORINDEXu8]\n"));
  // The colour-index buffer stays in the image. Adding RGBA8 gives the next two calls something to
  // write to, which is why its counter is the one checked at the end.
  AddPattern(image, YpPIXEL_RGBA, 0, U8);
  EXPECT_EQ(YpImage_SetPixelColorRGBAf(image, 0, 1, colour, 8, 15, 1), YRES_OUT_OF_RANGE);
  EXPECT_EQ(YpImage_SetPixelColorRGBAf(image, 0, 0, nullptr, 8, 15, 1), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(image.buffer(1)->ChangeCounter, 0);
}

} // namespace pixelcolorset_test
