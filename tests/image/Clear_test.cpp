// Clearing images to a colour by format and channel mask.
#include "ImageTest.h"

namespace clear_test {

using namespace imagetest;

namespace {

// The three values that pick a pixel format, in the order AddPattern and AddRepeated take them
// after the image.
struct Fixture {
  int32_t type, channels, component;
};

// Full scale in all four channels, alpha included: 255 in an 8-bit buffer, 65535 in a 16-bit one
// and 1.0 in a float one.
constexpr YcRGBAiColor White = {65535, 65535, 65535, 65535};

} // namespace

// Each row clears one buffer in place and compares whole pixels byte for byte, so a float that is
// off by its last bit fails.
TEST(Clear, EveryFormatInPlace)
{
  // Half scale separates the conversions: 32768 becomes 128 in 8 bits and stays 32768 in unsigned
  // 16. Signed 16-bit colour stops at 32767 for both 65535 and 32768, where halving would give
  // 16384 for the second.
  const YcRGBAiColor mixed = {65535, 32768, 0, 32768};
  float mixedF[4];
  Yc_RGBAiToRGBAf32(&mixed, mixedF);
  float mixedRGB[3];
  Yc_RGBAiToRGBf32(&mixed, mixedRGB);
  // Blue has no term because it is 0 in this colour. The sum is formed in double and rounded to
  // float once, which matters for the bytewise comparison. The integer rows use weights in 1/8192:
  // (1742 x 65535 + 5859 x 32768) >> 13 = 37371, whose high byte is the 145 of the 8-bit rows.
  const float mixedGray = (float)(0.212671 * mixedF[0] + 0.71516 * mixedF[1]);
  const struct Case {
    Fixture buffer;
    YcRGBAiColor colour;
    // Bit 0 selects the first channel and bit 3 the fourth, so 15 is all four; 63 also sets bits
    // that stand for no channel.
    uint32_t mask;
    Bytes pixel; // every pixel after the clear
  } cases[] = {
    {{YpPIXEL_RGBA, 4, U8}, White, 15, {255, 255, 255, 255}},
    {{YpPIXEL_GRAY, 1, U8}, White, 15, {255}},
    {{YpPIXEL_GRAY, 1, U16}, White, 15, BytesOf<uint16_t>({65535})},
    {{YpPIXEL_GRAY, 1, F32}, White, 15, BytesOf<float>({1.0f})},
    {{YpPIXEL_RGBA, 4, U8}, {65535, 0, 0, 32768}, 15, {255, 0, 0, 128}},
    // Gray: 8-bit and 16-bit luma, the same bits for signed 16-bit; the mask
    // is not looked at.
    {{YpPIXEL_GRAY, 1, U8}, mixed, 8, {145}},
    {{YpPIXEL_GRAY, 1, U16}, mixed, 0, BytesOf<uint16_t>({(1742 * 65535 + 5859 * 32768) >> 13})},
    {{YpPIXEL_GRAY, 1, I16}, mixed, 15, BytesOf<uint16_t>({(1742 * 65535 + 5859 * 32768) >> 13})},
    {{YpPIXEL_GRAY, 1, F32}, mixed, 15, BytesOf<float>({mixedGray})},
    {{YpPIXEL_GRAYA, 2, U8}, mixed, 1, {145, 128}},
    {{YpPIXEL_GRAYA, 2, U16}, {0, 0, 0, 65535}, 8, BytesOf<uint16_t>({0, 65535})},
    {{YpPIXEL_GRAYA, 2, U16}, {0, 0, 0, 65535}, 1, BytesOf<uint16_t>({0, 65535})},
    {{YpPIXEL_GRAYA, 2, F32}, mixed, 15, BytesOf<float>({mixedGray, mixedF[3]})},
    // Colour formats through the colour conversions.
    {{YpPIXEL_RG, 2, U8}, mixed, 15, {255, 128}},
    {{YpPIXEL_RGB, 4, U8}, mixed, 15, {255, 128, 0, 128}},
    {{YpPIXEL_RGB, 3, U8}, mixed, 15, {255, 128, 0}},
    {{YpPIXEL_RGB, 3, U16}, mixed, 15, BytesOf<uint16_t>({65535, 32768, 0})},
    {{YpPIXEL_RGB, 3, I16}, mixed, 15, BytesOf<int16_t>({32767, 32767, 0})},
    {{YpPIXEL_RGB, 3, F32}, mixed, 15, BytesOf<float>({mixedRGB[0], mixedRGB[1], 0})},
    {{YpPIXEL_RGBA, 4, U16}, mixed, 15, BytesOf<uint16_t>({65535, 32768, 0, 32768})},
    {{YpPIXEL_RGBA, 4, I16}, mixed, 15, BytesOf<int16_t>({32767, 32767, 0, 32767})},
    {{YpPIXEL_RGBA, 4, F32}, mixed, 15, BytesOf<float>({mixedF[0], mixedF[1], 0, mixedF[3]})},
    {{YpPIXEL_RGBA, 4, F32}, mixed, 63, BytesOf<float>({mixedF[0], mixedF[1], 0, mixedF[3]})},
  };
  for (const Case &c : cases) {
    Image image(3, 2);
    YpPixelBuffer *b = AddPattern(image, c.buffer.type, c.buffer.channels, c.buffer.component);
    SCOPED_TRACE(Formats(image) + " mask " + std::to_string(c.mask));
    // A null destination clears the source itself, which is why the pixels are read back through
    // b.
    EXPECT_EQ(YpImage_Clear(image, nullptr, &c.colour, c.mask), 0);
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++)
        EXPECT_EQ(Pixel(b, x, y), c.pixel) << x << "," << y;
    // One clear counts as one change, however many rows it writes.
    EXPECT_EQ(b->ChangeCounter, 1);
  }
}

TEST(Clear, UnselectedChannelsKeepTheSourceValues)
{
  // The high bytes 0x22, 0x33 and 0x44 differ from each other and from the source values 1 to 4,
  // so a channel written to the wrong place shows up.
  const YcRGBAiColor colour = {65535, 0x2200, 0x3300, 0x4400};
  // Mask 5 is bits 0 and 2: {1, 2, 3} becomes {255, 2, 0x33}, with the middle channel kept. Bit 3
  // also reaches the fourth byte of a four-channel RGB buffer.
  const struct Case {
    Fixture buffer;
    uint32_t mask;
    Bytes source, cleared; // of one pixel, repeated
  } cases[] = {
    {{YpPIXEL_RGBA, 4, U8}, 1, {1, 2, 3, 4}, {255, 2, 3, 4}},
    {{YpPIXEL_RGBA, 4, U8}, 6, {1, 2, 3, 4}, {1, 0x22, 0x33, 4}},
    {{YpPIXEL_RGB, 4, U8}, 8, {1, 2, 3, 4}, {1, 2, 3, 0x44}},
    {{YpPIXEL_RGB, 3, U8}, 5, {1, 2, 3}, {255, 2, 0x33}},
    {{YpPIXEL_RG, 2, U8}, 2, {1, 2}, {1, 0x22}},
    {{YpPIXEL_RGBA, 4, U16},
     5,
     BytesOf<uint16_t>({1, 2, 3, 4}),
     BytesOf<uint16_t>({65535, 2, 0x3300, 4})},
    {{YpPIXEL_RGBA, 4, F32},
     8,
     BytesOf<float>({1, 2, 3, 4}),
     BytesOf<float>({1, 2, 3, (float)0x4400 / 65535.0f})},
  };
  for (const Case &c : cases) {
    for (bool inPlace : {true, false}) {
      Image source(3, 2);
      YpPixelBuffer *b =
          AddRepeated<uint8_t>(source, c.buffer.type, c.buffer.channels, c.buffer.component, c.source);
      SCOPED_TRACE(Formats(source) + " mask " + std::to_string(c.mask) +
                   (inPlace ? " in place" : " copy"));
      // Starts with another size and no buffer, so the call has to give it both the source's size
      // and a buffer of its format.
      Image other(1, 1);
      YpImage *destination = inPlace ? source.p : other.p;
      EXPECT_EQ(YpImage_Clear(source, destination, &colour, c.mask), 0);
      // These two stop the test on failure, since the code below reads buffer 0 up to column 2.
      ASSERT_EQ(destination->PixelBuffers_Count, 1);
      ASSERT_EQ(destination->Width, 3);
      const YpPixelBuffer *out = destination->PixelBuffers[0];
      for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
          EXPECT_EQ(Pixel(out, x, y), c.cleared) << x << "," << y;
      EXPECT_EQ(out->ChangeCounter, 1);
      if (!inPlace) {
        // Clearing into another image must leave the source's own pixels as they were.
        EXPECT_EQ(Pixel(b, 2, 1), c.source);
      }
    }
  }
}

// These formats are filled whole whatever the mask says; a mask that is not accepted as full only
// adds a diagnostic, and the result is still 0.
TEST(Clear, PartialMasksOfWholeFormatsAreReported)
{
  // Mask 7 is reported although it names all three RGB channels. Mask 31 passes silently on RGB,
  // while 63 is reported on RG.
  const struct Case {
    Fixture buffer;
    uint32_t mask;
    // The tail shows the mask as eight hex digits, 63 as 0000003f; empty means that nothing at all
    // is printed.
    std::string tail; // of the diagnostic, or empty
  } cases[] = {
    {{YpPIXEL_RGB, 3, F32}, 7, "  Channels mask: 00000007\n"},
    {{YpPIXEL_RGB, 3, U16}, 0x21, "  Channels mask: 00000021\n"},
    {{YpPIXEL_RGB, 3, I16}, 31, ""},
    {{YpPIXEL_RG, 2, U16}, 3, "  00000003\n"},
    {{YpPIXEL_RG, 2, F32}, 63, "  0000003f\n"},
    {{YpPIXEL_RG, 2, I16}, 15, ""},
  };
  const YcRGBAiColor colour = {65535, 65535, 65535, 0};
  for (const Case &c : cases) {
    Image image(2, 2);
    YpPixelBuffer *b = AddRepeated<uint8_t>(image, c.buffer.type, c.buffer.channels,
                                          c.buffer.component, {0});
    SCOPED_TRACE(Formats(image) + " mask " + std::to_string(c.mask));
    std::string out = Printed([&] { EXPECT_EQ(YpImage_Clear(image, image, &colour, c.mask), 0); });
    EXPECT_EQ(out, c.tail.empty() ? "" : ImplementMe("YpImage_Clear", "Clear.cpp", " ", c.tail));
    // Every channel is written anyway.
    for (uint8_t byte : Values<uint8_t>(b, 2, 2))
      EXPECT_NE(byte, 0);
  }
}

// A buffer that cannot be filled is reported and skipped. The call succeeds if another buffer was
// filled, and gives YRES_NO_DATA if none was.
TEST(Clear, FormatsWithoutAFill)
{
  Image image(2, 2);
  YpPixelBuffer *index = AddPattern(image, YpPIXEL_COLORINDEX, 0, U8);
  // Channel count 0 leaves the number to the format: four for RGBA, hence 2 x 2 x 4 = 16 bytes of
  // 255 below.
  YpPixelBuffer *rgba = AddPattern(image, YpPIXEL_RGBA, 0, U8);
  Bytes before = Values<uint8_t>(index, 2, 2);
  std::string out = Printed([&] { EXPECT_EQ(YpImage_Clear(image, image, &White, 15), 0); });
  EXPECT_EQ(out, ImplementMe("YpImage_Clear", "Clear.cpp", "  ", "  [COLORINDEXu8]\n"));
  EXPECT_EQ(Values<uint8_t>(index, 2, 2), before);
  // A skipped buffer must not be marked as changed.
  EXPECT_EQ(index->ChangeCounter, 0);
  EXPECT_EQ(Values<uint8_t>(rgba, 2, 2), Bytes(16, 255));

  // Support goes by the whole combination: signed 16-bit is filled for GRAY but not for GRAYA, and
  // RGBA is filled as F32 but not as F16.
  for (Fixture f : {Fixture{YpPIXEL_COLORINDEX, 1, U8}, Fixture{YpPIXEL_GRAYA, 2, I16},
                    Fixture{YpPIXEL_SPECTRAL, 5, F32}, Fixture{YpPIXEL_RGBA, 4, F16}}) {
    Image only(2, 2);
    AddPattern(only, f.type, f.channels, f.component);
    // Only the result is checked here; the captured text is dropped.
    Printed([&] { EXPECT_EQ(YpImage_Clear(only, nullptr, &White, 15), YRES_NO_DATA); });
  }
}

TEST(Clear, NothingToClear)
{
  // Width 0 with a buffer present is a different failure from having no buffer: YRES_CORRUPT_DATA
  // instead of YRES_NO_DATA.
  Image flat(0, 5);
  YpPixelBuffer *b = AddPattern(flat, YpPIXEL_RGBA, 0, U8);
  Image other(2, 2);
  AddPattern(other, YpPIXEL_GRAY, 0, U8);
  EXPECT_EQ(YpImage_Clear(flat, other, &White, 15), YRES_CORRUPT_DATA);
  // This failure leaves the destination as it was, its gray buffer included.
  EXPECT_EQ(Formats(other), "GRAYu8");
  EXPECT_EQ(b->ChangeCounter, 0);
  EXPECT_EQ(YpImage_Clear(nullptr, other, &White, 15), YRES_NO_DATA);
  Image empty(2, 2);
  EXPECT_EQ(YpImage_Clear(empty, other, &White, 15), YRES_NO_DATA);
  // After the YRES_NO_DATA calls the destination has lost its gray buffer, so a caller cannot
  // count on its old contents after that result.
  EXPECT_EQ(other->PixelBuffers_Count, 0);
  // A buffer without pixel memory is not filled.
  Image bare(2, 2);
  YpImage_PixelBufferAdd(bare, YpPIXEL_RGBA, 0, U8, 0, nullptr);
  EXPECT_EQ(YpImage_Clear(bare, bare, &White, 15), YRES_NO_DATA);
  // Without a colour, all four channels are 0.
  Image image(1, 1);
  b = AddPattern(image, YpPIXEL_RGBA, 0, U8);
  EXPECT_EQ(YpImage_Clear(image, image, nullptr, 15), 0);
  EXPECT_EQ(Pixel(b, 0, 0), (Bytes{0, 0, 0, 0}));
}

} // namespace clear_test
