// Rows of pixel buffers to floats and back.
#include "ImageTest.h"

#include <math.h>

using namespace imagetest;

TEST(RowConvertToFloats, ComponentTypes)
{
  const struct Case {
    int32_t type, channels, component;
    // The 16-bit samples are listed low byte first: 0xFF, 0x7F is 0x7FFF, or 32767, and divided by
    // 65535 it gives just under one half. A byte of 51 gives 51 / 255 = 0.2.
    std::vector<uint8_t> bytes; // of the 3 x 1 row
    std::vector<float> floats;
  } cases[] = {
    {YpPIXEL_GRAY, 1, U8, {0, 128, 255}, {0.0f, 0.50196081f, 1.0f}},
    {YpPIXEL_GRAY, 1, U16, {0, 0, 0xFF, 0x7F, 0xFF, 0xFF}, {0.0f, (float)(32767 / 65535.0), 1.0f}},
    {YpPIXEL_GRAYA, 2, U8, {0, 255, 51, 102, 255, 0}, {0, 1, 0.2f, 0.4f, 1, 0}},
  };
  for (const Case &c : cases) {
    Image image(3, 1);
    AddRepeated<uint8_t>(image, c.type, c.channels, c.component, c.bytes);
    // None of the conversions in this table yields -9, so an element that was never written would
    // stand out.
    std::vector<float> out(c.floats.size(), -9.0f);
    // The channel count doubles as the stride, the number of floats from one pixel to the next, so
    // these rows come out without gaps.
    ASSERT_EQ(YpImage_RowConvertToFloats(image, image.buffer(0), nullptr, c.channels, out.data(), 0),
              0);
    for (size_t i = 0; i < out.size(); i++)
      EXPECT_FLOAT_EQ(out[i], c.floats[i]) << Formats(image) << " " << i;
  }

  Image signed16(4, 1);
  YpPixelBuffer *b = AddRepeated<int16_t>(signed16, YpPIXEL_GRAY, 1, I16, {-32768, -1, 0, 32767});
  float out[4];
  ASSERT_EQ(YpImage_RowConvertToFloats(signed16, b, nullptr, 1, out, 0), 0);
  // The two signs have different divisors: -1 gives -1 / 32768 = -3.0517578e-05, while 32767 is
  // divided by 32767 to reach exactly 1. Both ends of the range therefore land on -1 and 1.
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{-1.0f, -3.0517578e-05f, 0, 1}));

  Image floats(2, 1);
  b = AddRepeated<float>(floats, YpPIXEL_RGBA, 4, F32, {NAN, -2, 3e30f, 0.5f});
  // Two pixels of four floats, so the NaN lands at 0 and 4. It needs isnan because NaN never
  // compares equal, not even to itself; the other three values of each pixel start at 1 and 5.
  float f[8];
  ASSERT_EQ(YpImage_RowConvertToFloats(floats, b, nullptr, 4, f, 0), 0);
  // Floats are copied as they are.
  for (int i : {0, 4})
    EXPECT_TRUE(isnan(f[i]));
  for (int i : {1, 5})
    EXPECT_EQ(std::vector<float>(f + i, f + i + 3), (std::vector<float>{-2, 3e30f, 0.5f}));
}

TEST(RowConvertToFloats, StridesRowsAndComponentsPerPixel)
{
  // RGBX8 with stride 4: three floats per pixel, every fourth left alone.
  Image rgbx(2, 2);
  // Row 0 is all zero and only row 1 has values, so reading the wrong row would show. The 7 is the
  // fourth byte of each pixel and must not reach the output.
  YpPixelBuffer *b = AddRepeated<uint8_t>(rgbx, YpPIXEL_RGB, 4, U8, {0, 0, 0, 0, 0, 0, 0, 0,
                                                                   255, 0, 51, 7, 0, 255, 0, 7});
  std::vector<float> out(8, -9.0f);
  ASSERT_EQ(YpImage_RowConvertToFloats(rgbx, b, nullptr, 4, out.data(), 1), 0);
  EXPECT_EQ(out, (std::vector<float>{1, 0, 0.2f, -9, 0, 1, 0, -9}));

  // Stride 5 leaves gaps of two.
  Image rgb(2, 1);
  b = AddRepeated<uint16_t>(rgb, YpPIXEL_RGB, 3, U16, {65535, 0, 65535});
  out.assign(10, -9.0f);
  // The stride may exceed the channel count: pixel 1 starts at float 5, and floats 3, 4, 8 and 9
  // keep their -9.
  ASSERT_EQ(YpImage_RowConvertToFloats(rgb, b, nullptr, 5, out.data(), 0), 0);
  EXPECT_EQ(out, (std::vector<float>{1, 0, 1, -9, -9, 1, 0, 1, -9, -9}));

  // Every band of a spectral buffer.
  Image spectral(2, 1);
  // Each band holds its own index, so a band that is skipped or shifted shows in the value.
  std::vector<float> bands(31);
  for (int i = 0; i < 31; i++)
    bands[(size_t)i] = (float)i;
  b = AddRepeated<float>(spectral, YpPIXEL_SPECTRAL, 31, F32, bands);
  out.assign(64, -9.0f);
  // With 31 bands and a stride of 32, float 31 is the gap and the second pixel starts at float 32.
  ASSERT_EQ(YpImage_RowConvertToFloats(spectral, b, nullptr, 32, out.data(), 0), 0);
  EXPECT_EQ(out[30], 30.0f);
  EXPECT_EQ(out[31], -9.0f);
  EXPECT_EQ(out[32 + 30], 30.0f);
}

TEST(RowConvertToFloats, WhatIsNotConverted)
{
  Image image(2, 2);
  YpPixelBuffer *int8 = AddPattern(image, YpPIXEL_GRAY, 0, I8);
  YpPixelBuffer *half = AddPattern(image, YpPIXEL_RG, 0, F16);
  YpPixelBuffer *index = AddPattern(image, YpPIXEL_COLORINDEX, 0, U32);
  YpPixelBuffer *rgba = AddPattern(image, YpPIXEL_RGBA, 0, U8);
  float out[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
  std::string printed = Printed([&] {
    EXPECT_EQ(YpImage_RowConvertToFloats(image, int8, nullptr, 1, out, 0), YRES_NOT_IMPLEMENTED);
  });
  EXPECT_EQ(printed, ImplementMe("YpImage_RowConvertToFloats", "RowConvert.cpp", "  ",
                                 std::string("  [") + YCodeYellow + "GRAY8" + YCodeNormal + "]\n"));
  // A result of 0 does not prove that floats were written: half floats and colour indices are
  // passed over without an error, and out keeps its -9.
  EXPECT_EQ(YpImage_RowConvertToFloats(image, half, nullptr, 2, out, 0), 0);
  EXPECT_EQ(YpImage_RowConvertToFloats(image, index, nullptr, 1, out, 0), 0);
  EXPECT_EQ(out[0], -9.0f);

  // Rows and buffers that cannot be addressed.
  EXPECT_EQ(YpImage_RowConvertToFloats(image, rgba, nullptr, 4, out, 2), YRES_OUT_OF_RANGE);
  EXPECT_EQ(YpImage_RowConvertToFloats(image, rgba, nullptr, 4, out, -1), YRES_OUT_OF_RANGE);
  EXPECT_EQ(YpImage_RowConvertToFloats(image, rgba, nullptr, -4, out, 0), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(YpImage_RowConvertToFloats(image, rgba, nullptr, 4, nullptr, 0), YRES_NO_DESTINATION);
  Image other(2, 2);
  YpPixelBuffer *foreign = AddPattern(other, YpPIXEL_RGBA, 0, U8);
  // Size and format match the image's own RGBA buffer; it is refused because it belongs to another
  // image.
  EXPECT_EQ(YpImage_RowConvertToFloats(image, foreign, nullptr, 4, out, 0), YRES_NOT_FOUND);
  EXPECT_EQ(out[0], -9.0f);
  Image empty(0, 0);
  YpPixelBuffer *none = AddPattern(empty, YpPIXEL_RGBA, 0, U8);
  // An image without pixels has no row 0 either, yet this counts as nothing to do and not as out
  // of range.
  EXPECT_EQ(YpImage_RowConvertToFloats(empty, none, nullptr, 4, out, 0), 0);
}

TEST(RowConvertFromFloats, ClampedAndTruncated)
{
  // One value below the range, one inside, one above, and NaN, which integer types store as 0.
  const std::vector<float> in = {-0.5f, 0.5f, 1.5f, NAN};
  const struct Case {
    int32_t component;
    // Scaled values are cut off, not rounded: 0.5 * 255 = 127.5 is stored as 127, and 0.5 * 65535
    // = 32767.5 as 32767, the bytes 0xFF, 0x7F.
    std::vector<uint8_t> bytes;
  } cases[] = {
    {U8, {0, 127, 255, 0}},
    {U16, {0, 0, 0xFF, 0x7F, 0xFF, 0xFF, 0, 0}},
  };
  for (const Case &c : cases) {
    Image image(4, 2);
    YpPixelBuffer *b = AddPattern(image, YpPIXEL_GRAY, 0, c.component);
    YpImage_RowConvertFromFloats(image, b, in.data(), 0, 1);
    // Row 1 was written, so its bytes start one BytesPerRow into the data.
    std::vector<uint8_t> row(b->Data + b->BytesPerRow, b->Data + 2 * b->BytesPerRow);
    EXPECT_EQ(row, c.bytes) << c.component;
    EXPECT_EQ(b->ChangeCounter, 1);
  }
  Image image(4, 1);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_GRAY, 0, I16);
  YpImage_RowConvertFromFloats(image, b, in.data(), 0, 0);
  // As in the other direction, the divisor depends on the sign: -0.5 * 32768 = -16384, and 0.5 *
  // 32767 = 16383.5 is cut to 16383.
  EXPECT_EQ(Values<int16_t>(b, 4, 1), (std::vector<int16_t>{-16384, 16383, 32767, 0}));
  b = AddPattern(image, YpPIXEL_GRAY, 0, F32);
  YpImage_RowConvertFromFloats(image, b, in.data(), 0, 0);
  // Floats are stored without clamping, so 1.5 survives. Only three values are read because the
  // fourth is NaN and would fail any equality check.
  EXPECT_EQ(Values<float>(b, 3, 1), (std::vector<float>{-0.5f, 0.5f, 1.5f}));
  const float big[] = {-3, 3, -1, 1};
  b = AddPattern(image, YpPIXEL_GRAY, 0, I16);
  YpImage_RowConvertFromFloats(image, b, big, 0, 0);
  EXPECT_EQ(Values<int16_t>(b, 4, 1), (std::vector<int16_t>{-32768, 32767, -32768, 32767}));
}

TEST(RowConvertFromFloats, PacksComponentsAndSkipsTheFourthRGBXByte)
{
  Image image(2, 1);
  // Every byte starts as 9, so the fourth byte of each pixel shows whether the conversion left it
  // alone.
  YpPixelBuffer *b = AddRepeated<uint8_t>(image, YpPIXEL_RGB, 4, U8, {9});
  // The input is packed with three floats per pixel although the buffer has four bytes for each;
  // unlike the conversion to floats, this direction takes no stride.
  const float in[] = {1, 0, 0.2f, 0, 1, 0};
  YpImage_RowConvertFromFloats(image, b, in, 0, 0);
  EXPECT_EQ(Values<uint8_t>(b, 2, 1), (std::vector<uint8_t>{255, 0, 51, 9, 0, 255, 0, 9}));

  // A round trip of one row of 16-bit RGBA.
  Image rgba(3, 2);
  b = AddPattern(rgba, YpPIXEL_RGBA, 0, U16);
  std::vector<uint16_t> before = Values<uint16_t>(b, 3, 2);
  float row[12];
  ASSERT_EQ(YpImage_RowConvertToFloats(rgba, b, nullptr, 4, row, 1), 0);
  YpImage_RowConvertFromFloats(rgba, b, row, 0, 1);
  std::vector<uint16_t> after = Values<uint16_t>(b, 3, 2);
  // Truncation on the way back can lose one step, hence the tolerance of 1. Row 0 was never
  // written and is compared along with row 1.
  for (size_t i = 0; i < after.size(); i++)
    EXPECT_NEAR(after[i], before[i], 1) << i;

  // Signed bytes are reported; bad rows and other types are left alone.
  Image int8(2, 1);
  YpPixelBuffer *s = AddRepeated<uint8_t>(int8, YpPIXEL_GRAY, 1, I8, {7});
  std::string printed = Printed([&] { YpImage_RowConvertFromFloats(int8, s, in, 0, 0); });
  EXPECT_EQ(printed, ImplementMe("YpImage_RowConvertFromFloats", "RowConvert.cpp", "  ",
                                 std::string("  [") + YCodeYellow + "GRAY8" + YCodeNormal + "]\n"));
  YpImage_RowConvertFromFloats(image, b, in, 0, 0); // not a buffer of that image
  YpImage_RowConvertFromFloats(image, image.buffer(0), in, 0, 1);
  EXPECT_EQ(Values<uint8_t>(s, 2, 1), (std::vector<uint8_t>{7, 7}));
  // Still 1 from the first conversion: the refused row did not advance the counter.
  EXPECT_EQ(image.buffer(0)->ChangeCounter, 1);
}
