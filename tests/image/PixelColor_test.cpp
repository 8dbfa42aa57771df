// Reading single pixels: integer and float colours, spectra, the float
// reader's candidate formats and the averaged read.
#include "ImageTest.h"

#include "ycore/Half.h"

#include <math.h>

namespace pixelcolor_test {

using namespace imagetest;

namespace {

// All pixels of an image are alike, so the tables built on this type check format choice and
// conversion. Reading from the right position is covered by the averaging test, whose pixels
// differ.
struct Fixture {
  int32_t type, channels, component;
  Bytes pixel; // repeated over the image
};

YpPixelBuffer *Add(YpImage *image, const Fixture &f)
{
  return AddRepeated<uint8_t>(image, f.type, f.channels, f.component, f.pixel);
}

// Bits that say which output pointers a row passes; the others are passed as null. The reader's
// choice of conversion depends on which of them it is given.
enum Outputs { INT = 1, FLOATS = 2, RECORD = 4 };

} // namespace

TEST(GetPixelColor, IntegerAndFloatColours)
{
  // A marker that no expected result contains, so a field still at -7 shows that the reader left
  // that output alone.
  const YcRGBAiColor unset = {-7, -7, -7, -7};
  const float no = -7.0f;
  const struct Case {
    Fixture buffer;
    int outputs;
    // On success this is the pixel type number, such as 6 for RGBA or 5 for RGB, not 0. RG and
    // COLORINDEX also return their type, 4 and 3, though nothing is read, so the return code does
    // not prove that an output was filled.
    int rc;
    // Everything is brought to a 16-bit scale. 8-bit values are multiplied by 256, so 10 gives
    // 2560; 16-bit ones pass unchanged, sign included. Floats are multiplied by 65535 and
    // truncated, so -0.25 gives -16383; NaN becomes 0 and 1e20 stops at INT32_MAX. Gray is copied
    // into R, G and B, and a missing alpha reads as 65535.
    YcRGBAiColor rgbai;
    // When a float buffer is read with both outputs given, the floats are filled and the integers
    // stay unset, as the RGBf32 row shows. An empty list means that the row does not check the
    // float output.
    std::vector<float> rgba;
  } cases[] = {
    {{YpPIXEL_RGBA, 4, U8, {10, 20, 30, 40}}, INT, 6, {2560, 5120, 7680, 10240}, {}},
    {{YpPIXEL_GRAY, 1, U8, {7}}, INT, 1, {1792, 1792, 1792, 65535}, {}},
    {{YpPIXEL_GRAYA, 2, U8, {7, 9}}, INT, 2, {1792, 1792, 1792, 2304}, {}},
    {{YpPIXEL_RGB, 4, U8, {1, 2, 3, 4}}, INT, 5, {256, 512, 768, 65535}, {}},
    {{YpPIXEL_RGB, 3, U8, {1, 2, 3}}, INT | RECORD, 5, {256, 512, 768, 65535}, {}},
    {{YpPIXEL_GRAY, 1, I16, BytesOf<int16_t>({-5})}, INT, 1, {-5, -5, -5, 65535}, {}},
    {{YpPIXEL_GRAYA, 2, I16, BytesOf<int16_t>({-5, 6})}, INT, 2, {-5, -5, -5, 6}, {}},
    {{YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({1, 2, 65535, 4})}, INT, 6, {1, 2, 65535, 4}, {}},
    {{YpPIXEL_RGB, 3, U16, BytesOf<uint16_t>({1, 2, 3})}, INT, 5, {1, 2, 3, 65535}, {}},
    {{YpPIXEL_RGB, 3, F32, BytesOf<float>({0.5f, 0.25f, 1.0f})},
     FLOATS | INT,
     5,
     unset,
     {0.5f, 0.25f, 1.0f, 1.0f}},
    {{YpPIXEL_GRAYA, 2, F32, BytesOf<float>({0.5f, 0.75f})},
     FLOATS,
     2,
     unset,
     {0.5f, 0.5f, 0.5f, 0.75f}},
    // Floats into integers: no clamping.
    {{YpPIXEL_GRAY, 1, F32, BytesOf<float>({2.0f})}, INT, 1, {131070, 131070, 131070, 65535}, {}},
    {{YpPIXEL_RGBA, 4, F32, BytesOf<float>({0.5f, -0.25f, 1.0f, 0.5f})},
     INT,
     6,
     {32767, -16383, 65535, 32767},
     {}},
    {{YpPIXEL_RGBA, 4, F32, BytesOf<float>({NAN, 1e20f, 0, 0})},
     INT,
     6,
     {0, INT32_MAX, 0, 0},
     {}},
    // No output of the row.
    {{YpPIXEL_RGBA, 4, U8, {1, 2, 3, 4}}, FLOATS, YRES_NO_DESTINATION, unset, {no, no, no, no}},
    {{YpPIXEL_RGBA, 4, U8, {1, 2, 3, 4}}, 0, YRES_NO_DESTINATION, unset, {}},
    {{YpPIXEL_GRAY, 1, F32, BytesOf<float>({1})}, 0, YRES_NO_DESTINATION, unset, {}},
    // Not read.
    {{YpPIXEL_RG, 2, U8, {1, 2}}, INT, 4, unset, {}},
    {{YpPIXEL_COLORINDEX, 1, U16, BytesOf<uint16_t>({1})}, INT, 3, unset, {}},
    {{YpPIXEL_RGBA, 4, F16, BytesOf<uint16_t>({0, 0, 0, 0})}, INT | FLOATS, -128, unset,
     {no, no, no, no}},
  };
  for (const Case &c : cases) {
    Image image(2, 2);
    Add(image, c.buffer);
    SCOPED_TRACE(Formats(image) + " outputs " + std::to_string(c.outputs));
    YcRGBAiColor rgbai = unset;
    float rgba[4] = {no, no, no, no};
    // Starts zeroed, so red still being 0 after the call shows that the record was left alone,
    // even in the RGB8 row that passes it next to the integers.
    YcColor record{};
    uint16_t component = 0;
    std::string out = Printed([&] {
      EXPECT_EQ(YpImage_GetPixelColor(image, 1, 1, c.outputs & RECORD ? &record : nullptr,
                                      c.outputs & FLOATS ? rgba : nullptr,
                                      c.outputs & INT ? &rgbai : nullptr, &component),
                c.rc);
    });
    // The component type is reported in the failing rows too, so it must be stored before the
    // reader gives up on the format or the outputs.
    EXPECT_EQ(component, c.buffer.component);
    EXPECT_EQ(rgbai.R, c.rgbai.R);
    EXPECT_EQ(rgbai.G, c.rgbai.G);
    EXPECT_EQ(rgbai.B, c.rgbai.B);
    EXPECT_EQ(rgbai.A, c.rgbai.A);
    if (!c.rgba.empty()) {
      EXPECT_EQ(std::vector<float>(rgba, rgba + 4), c.rgba);
    }
    EXPECT_EQ(record.R, 0.0f);
    // The diagnostic has two forms: types 3 and 4 are named by number, while the half-float row
    // ends in a bare newline. Rows that return YRES_NO_DESTINATION print nothing.
    if (c.rc == 4 || c.rc == 3)
      EXPECT_EQ(out, ImplementMe("YpImage_GetPixelColor", "PixelColor.cpp", "  ",
                                 "  LPixelType = " + std::to_string(c.rc) + "\n"));
    else if (c.rc == -128)
      EXPECT_EQ(out, ImplementMe("YpImage_GetPixelColor", "PixelColor.cpp", "  ", "\n"));
    else
      EXPECT_EQ(out, "");
  }
}

TEST(GetPixelColor, ColourRecordOnly)
{
  const struct Case {
    Fixture buffer;
    int rc;
    // Doubles as a switch: a value other than 0 means the record was filled, and green and blue
    // are then checked as well. Of these formats RGBu16 alone does so, dividing by 65535, so 32768
    // gives about 0.500008.
    float red;  // written into the record, or 0
    std::string tail; // of the diagnostic line, when one is printed
  } cases[] = {
    {{YpPIXEL_RGB, 3, U16, BytesOf<uint16_t>({65535, 0, 32768})}, 5, 1.0f, ""},
    {{YpPIXEL_GRAY, 1, U16, BytesOf<uint16_t>({1})}, 1, 0, "  LPixelType = 1\n"},
    {{YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({1, 2, 3, 4})}, 6, 0, "  LPixelType = 6\n"},
    {{YpPIXEL_RGBA, 4, U8, {10, 20, 30, 40}}, 6, 0, "\n"},
    {{YpPIXEL_GRAY, 1, I16, BytesOf<int16_t>({1})}, 1, 0, "\n"},
    {{YpPIXEL_RGB, 3, F32, BytesOf<float>({1, 1, 1})}, 5, 0, "\n"},
  };
  for (const Case &c : cases) {
    Image image(1, 1);
    Add(image, c.buffer);
    SCOPED_TRACE(Formats(image));
    YcColor record{};
    std::string out = Printed([&] {
      EXPECT_EQ(YpImage_GetPixelColor(image, 0, 0, &record, nullptr, nullptr, nullptr), c.rc);
    });
    EXPECT_EQ(record.R, c.red);
    if (c.red) {
      EXPECT_EQ(record.G, 0.0f);
      EXPECT_FLOAT_EQ(record.B, 32768 / 65535.0f);
    }
    EXPECT_EQ(out, c.tail.empty() ? ""
                                  : ImplementMe("YpImage_GetPixelColor", "PixelColor.cpp", "  ",
                                                c.tail));
  }
}

// Bands are spread evenly from LambdaMin to LambdaMax with both ends included: three bands over
// 400 to 600 lie 200 / 2 = 100 apart. In SPECTRALA the last channel is alpha and no band, so three
// channels give 400 and 600, and one channel gives an empty spectrum. A single band sits at
// LambdaMin.
TEST(GetPixelColor, SpectraIntoTheColourRecord)
{
  const struct Case {
    int32_t type, channels;
    std::vector<float> wavelengths, values;
  } cases[] = {
    {YpPIXEL_SPECTRAL, 3, {400, 500, 600}, {0.1f, 0.2f, 0.3f}},
    {YpPIXEL_SPECTRALA, 3, {400, 600}, {0.1f, 0.2f}},
    {YpPIXEL_SPECTRAL, 1, {400}, {0.1f}},
    {YpPIXEL_SPECTRALA, 1, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.channels));
    Image image(2, 1);
    // The six floats fill the two pixels of the three-channel rows, so pixel (0, 0) holds 0.1, 0.2
    // and 0.3. With fewer channels it takes just the leading values.
    YpPixelBuffer *b =
        AddRepeated<float>(image, c.type, c.channels, F32, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    b->LambdaMin = 400;
    b->LambdaMax = 600;
    YcColor record{};
    // A spectrum held before is replaced.
    record.Wavelengths = (float *)calloc(2, sizeof(float));
    // These arrays belong to the record from here on. No other pointer to them is kept, so
    // replacing them is up to the reader, and what the record holds afterwards is released by
    // YcColor_FreeContents.
    record.Values = (float *)calloc(2, sizeof(float));
    record.NumOfValues = 2;
    float rgba[4] = {-1, -1, -1, -1};
    ASSERT_EQ(YpImage_GetPixelColor(image, 0, 0, &record, rgba, nullptr, nullptr), c.type);
    ASSERT_EQ(record.NumOfValues, (int64_t)c.values.size());
    // With no bands the count alone is checked, so the test does not depend on what the two
    // pointers hold then.
    if (!c.values.empty()) {
      EXPECT_EQ(std::vector<float>(record.Wavelengths, record.Wavelengths + record.NumOfValues),
                c.wavelengths);
      EXPECT_EQ(std::vector<float>(record.Values, record.Values + record.NumOfValues), c.values);
    }
    // The float output was passed too, but a spectrum goes into the record alone and is not turned
    // into RGBA.
    EXPECT_EQ(rgba[0], -1.0f);
    YcColor_FreeContents(&record);

    // Without a record nothing is written.
    YcRGBAiColor rgbai = {-1, -1, -1, -1};
    EXPECT_EQ(YpImage_GetPixelColor(image, 1, 0, nullptr, nullptr, &rgbai, nullptr), c.type);
    EXPECT_EQ(rgbai.R, -1);
  }
}

TEST(GetPixelColor, OutsideTheImageOrWithoutPixels)
{
  Image image(3, 2);
  YcRGBAiColor rgbai;
  EXPECT_EQ(YpImage_GetPixelColor(image, 0, 0, nullptr, nullptr, &rgbai, nullptr), YRES_NO_DATA);
  AddPattern(image, YpPIXEL_RGBA, 0, U8);
  // One step outside a 3 x 2 image on each of its four sides. The call after the loop reads (2,
  // 1), the last pixel inside, to show that the limits are not too tight.
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}})
    EXPECT_EQ(YpImage_GetPixelColor(image, x, y, nullptr, nullptr, &rgbai, nullptr),
              YRES_OUT_OF_RANGE);
  EXPECT_EQ(YpImage_GetPixelColor(image, 2, 1, nullptr, nullptr, &rgbai, nullptr), 6);
  EXPECT_EQ(YpImage_GetPixelColor(nullptr, 0, 0, nullptr, nullptr, &rgbai, nullptr), YRES_NO_DATA);

  // This image has a buffer with a format but no pixel data. The reader still reports the
  // component type before it returns YRES_NO_DATA.
  Image empty(3, 2);
  YpImage_PixelBufferAdd(empty, YpPIXEL_RGBA, 0, U8, 0, nullptr);
  uint16_t component = 0;
  EXPECT_EQ(YpImage_GetPixelColor(empty, 0, 0, nullptr, nullptr, &rgbai, &component), YRES_NO_DATA);
  EXPECT_EQ(component, U8);
}

TEST(GetPixelColorF, FirstCandidateFormatDecides)
{
  const struct Case {
    std::vector<Fixture> buffers;
    // Floats pass unclamped, and a format with three channels gets alpha 1. Integer full scale
    // lands just below 1: 65535 gives 0.99998319 and 255 gives 0.9999825, so code that compares
    // with exactly 1 would miss a full channel.
    std::vector<float> rgba;
  } cases[] = {
    {{{YpPIXEL_RGBA, 4, F32, BytesOf<float>({0.5f, 2, -1, 0.25f})}}, {0.5f, 2, -1, 0.25f}},
    {{{YpPIXEL_RGB, 3, F32, BytesOf<float>({0.5f, 2, -1})}}, {0.5f, 2, -1, 1}},
    {{{YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({65535, 0, 32768, 65535})}},
     {0.99998319f, 0, 0.49999923f, 0.99998319f}},
    {{{YpPIXEL_RGB, 3, U16, BytesOf<uint16_t>({65535, 65535, 65535})}},
     {0.9999832f, 0.9999832f, 0.9999832f, 1}},
    {{{YpPIXEL_RGBA, 4, U8, {255, 0, 255, 255}}}, {0.9999825f, 0, 0.9999825f, 0.9999825f}},
    // The fourth RGBX byte becomes alpha.
    {{{YpPIXEL_RGB, 4, U8, {255, 255, 0, 0}}}, {0.9999825f, 0.9999825f, 0, 0}},
    // RGBf32 goes before RGBA8, whatever the list order.
    {{{YpPIXEL_RGBA, 4, U8, {1, 2, 3, 4}}, {YpPIXEL_RGB, 3, F32, BytesOf<float>({3, 2, 1})}},
     {3, 2, 1, 1}},
  };
  for (const Case &c : cases) {
    Image image(2, 2);
    for (const Fixture &f : c.buffers)
      Add(image, f);
    SCOPED_TRACE(Formats(image));
    float rgba[4];
    // Success is 0 here, not the pixel type that YpImage_GetPixelColor returns. ASSERT is needed
    // because rgba is uninitialised and must not be compared after a failed read.
    ASSERT_EQ(YpImage_GetPixelColorF(image, 1, 0, rgba), 0);
    for (int i = 0; i < 4; i++)
      EXPECT_FLOAT_EQ(rgba[i], c.rgba[(size_t)i]) << i;
  }
}

TEST(GetPixelColorF, FormatsWithoutAReading)
{
  Image image(2, 1);
  AddPattern(image, YpPIXEL_GRAY, 0, U8);
  // RGB8 is a candidate with four channels but not with three, so neither buffer of this image can
  // be read.
  AddPattern(image, YpPIXEL_RGB, 3, U8);
  float rgba[4];
  std::string out = Printed([&] { EXPECT_EQ(YpImage_GetPixelColorF(image, 0, 0, rgba), -128); });
  EXPECT_EQ(out, ImplementMe("YpImage_GetPixelColorF", "PixelColor.cpp", " ", " [GRAYu8|RGBu8]\n"));
  // This returns the range error although no format is readable, so the coordinates are checked
  // before the format search.
  EXPECT_EQ(YpImage_GetPixelColorF(image, 2, 0, rgba), YRES_OUT_OF_RANGE);
}

TEST(GetPixelColorAvg, WindowInsideTheImage)
{
  // Red is 10 x + y over a 4 x 3 RGBf32 image.
  Image image(4, 3);
  // Red is then set row by row through BytesPerRow, because a row may be longer than its pixels.
  // Since column and row weigh differently, a window shifted along either axis changes the mean.
  YpPixelBuffer *b = AddRepeated<float>(image, YpPIXEL_RGB, 3, F32, {0});
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 4; x++)
      ((float *)(b->Data + y * b->BytesPerRow))[x * 3] = (float)(10 * x + y);
  const struct Case {
    // The window starts size / 2 pixels before the centre, so 3 covers -1 to 1 and 2 covers -1 to
    // 0. Sizes of 1 or less, negative ones included, read the centre alone.
    int64_t x, y, size;
    // The sum is divided by the number of pixels inside the image, not by size squared: the corner
    // gives 22 / 4 = 5.5. Size 100 takes in the whole image: 180 / 12 = 15 for the columns plus 1
    // for the rows, 16.
    float red; // mean of the pixels of the window inside the image
  } cases[] = {
    {1, 1, 3, 11},                     // all nine
    {0, 0, 3, (0 + 10 + 1 + 11) / 4.0f}, // the corner: four inside
    {2, 1, 0, 21},                     // the centre alone
    {2, 1, -3, 21},
    {2, 1, 1, 21},
    {2, 1, 2, (10 + 20 + 11 + 21) / 4.0f}, // rows and columns from - 1 to 0
    {3, 2, 100, (0 + 10 + 20 + 30) * 3 / 12.0f + 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " size " << c.size);
    float rgba[4];
    ASSERT_EQ(YpImage_GetPixelColorAvg(image, c.x, c.y, c.size, rgba), 0);
    EXPECT_FLOAT_EQ(rgba[0], c.red);
    EXPECT_FLOAT_EQ(rgba[3], 1.0f);
  }
  float rgba[4];
  // The centre itself must lie inside: a window of 3 around x = 4 would still reach column 3, yet
  // the result is YRES_NO_DATA.
  EXPECT_EQ(YpImage_GetPixelColorAvg(image, 4, 0, 3, rgba), YRES_NO_DATA);
  Image gray(2, 2);
  AddPattern(gray, YpPIXEL_GRAY, 0, U8);
  // An unreadable format also ends as YRES_NO_DATA here, not as the -128 of the single-pixel float
  // reader. Printed keeps any diagnostic out of the test log; its text is not checked.
  Printed([&] { EXPECT_EQ(YpImage_GetPixelColorAvg(gray, 0, 0, 3, rgba), YRES_NO_DATA); });
}

} // namespace pixelcolor_test
