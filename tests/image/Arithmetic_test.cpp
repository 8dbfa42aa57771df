// Adding into and averaging a float accumulation, the RGBA8 gain and
// premultiplied alpha: the worked values, the formats each call takes, the
// pairs of images it refuses, and its diagnostics.
#include "ImageTest.h"

namespace arithmetic_test {

using namespace imagetest;

namespace {

// A zeroed float accumulation of a pixel type.
YpImage *Accumulation(int64_t w, int64_t h, int32_t type)
{
  // Returns a raw image pointer, which the tests wrap in an Image.
  YpImage *image = YpImage_New(w, h, 0, 0, 0, 0);
  // Zeroing matters because YpImage_Add adds to whatever the buffer holds. A channel count of 0
  // takes the count that belongs to the type, such as 4 for RGBA.
  YpImage_PixelBufferAdd(image, type, 0, F32, YpCREATE_ALLOCATE | YpCREATE_ZERO, nullptr);
  return image;
}

Bytes All(YpImage *image)
{
  // Reads the first buffer only, so it suits images whose checked buffer is at index 0.
  return Values<uint8_t>(image->PixelBuffers[0], image->Width, image->Height);
}

std::vector<float> Floats(YpImage *image)
{
  return Values<float>(image->PixelBuffers[0], image->Width, image->Height);
}

std::string SourceFormat(const std::string &func, const std::string &formats)
{
  // The expected diagnostic of an unsupported format. The formats argument is either the whole
  // list of an image or the name of a single buffer, depending on the function tested.
  return ImplementMe(func, "Arithmetic.cpp", "  ", " Source pixel format " + formats);
}

} // namespace

TEST(ImageAdd, SumsNormalisedComponentsAndCountsEveryCall)
{
  Image source(MakeOf<uint8_t>(2, 1, YpPIXEL_RGBA, 0, U8, {255, 0, 128, 255}));
  Image sum(Accumulation(2, 1, YpPIXEL_RGBA));
  // The counter is compared with its value before the calls, so the test does not depend on what
  // creating the buffer leaves in it.
  const int64_t counter = sum.buffer(0)->ChangeCounter;
  ASSERT_EQ(YpImage_Add(source, sum), 0);
  // Exact comparison holds here because each value is added to zero. After the second call the
  // sums are compared with a tolerance: 128 / 255 twice is about 1.00392.
  EXPECT_EQ(Floats(sum), (std::vector<float>{1, 0, 128 / 255.0f, 1, 1, 0, 128 / 255.0f, 1}));
  ASSERT_EQ(YpImage_Add(source, sum), 0);
  std::vector<float> twice = Floats(sum);
  EXPECT_FLOAT_EQ(twice[0], 2.0f);
  EXPECT_NEAR(twice[2], 1.00392f, 1e-5);
  EXPECT_EQ(sum.buffer(0)->ChangeCounter, counter + 2);

  // No rows: nothing added, the counter raised all the same.
  Image empty(MakeOf<uint8_t>(0, 0, YpPIXEL_RGBA, 0, U8, {}));
  Image emptySum(Accumulation(0, 0, YpPIXEL_RGBA));
  const int64_t before = emptySum.buffer(0)->ChangeCounter;
  EXPECT_EQ(YpImage_Add(empty, emptySum), 0);
  EXPECT_EQ(emptySum.buffer(0)->ChangeCounter, before + 1);
}

TEST(ImageAdd, EachSourceLayoutGoesIntoItsOwnAccumulation)
{
  struct Case {
    int32_t type, channels, component;
    Bytes pixel;
    int32_t sumType;
    std::vector<float> expected;
  };
  // Integers are divided by their largest value: 51 / 255 = 0.2, and 65535 in U16 and 32767 in I16
  // both give 1. Floats go in unchanged, so -2 and 7 are not clamped.
  const Case cases[] = {
      {YpPIXEL_RGB, 3, U8, {51, 102, 255}, YpPIXEL_RGB, {0.2f, 0.4f, 1}},
      {YpPIXEL_RGB, 4, U8, {51, 102, 255, 9}, YpPIXEL_RGB, {0.2f, 0.4f, 1}}, // the filler is skipped
      {YpPIXEL_GRAYA, 2, U16, BytesOf<uint16_t>({65535, 0}), YpPIXEL_GRAYA, {1, 0}},
      {YpPIXEL_GRAY, 1, I16, BytesOf<int16_t>({32767}), YpPIXEL_GRAY, {1}},
      {YpPIXEL_RGBA, 4, F32, BytesOf<float>({-2, 0.5f, 7, 1}), YpPIXEL_RGBA, {-2, 0.5f, 7, 1}},
  };
  for (const Case &c : cases) {
    Image source(MakeOf<uint8_t>(3, 2, c.type, c.channels, c.component, c.pixel));
    Image sum(Accumulation(3, 2, c.sumType));
    ASSERT_EQ(YpImage_Add(source, sum), 0) << c.type << " " << c.channels;
    std::vector<float> got = Floats(sum);
    // Every pixel of the source is the same, so the expected values repeat with the accumulation's
    // channel count: three for RGB, even when the source has four bytes a pixel.
    for (size_t i = 0; i < got.size(); i++)
      EXPECT_FLOAT_EQ(got[i], c.expected[i % c.expected.size()]) << c.type << " at " << i;
  }
}

TEST(ImageAdd, RefusesWhatItCannotAddWithoutTouchingTheAccumulation)
{
  // A size mismatch names the source first, without a prefix.
  Image wide(MakeOf<uint8_t>(4, 3, YpPIXEL_RGBA, 0, U8, {1}));
  Image tall(Accumulation(3, 4, YpPIXEL_RGBA));
  int rc = 0;
  EXPECT_EQ(Printed([&] { rc = YpImage_Add(wide, tall); }),
            "PSImage has a size 4x3, which is different from : 3x4\n");
  EXPECT_EQ(rc, YRES_INCOMPATIBLE_DATA);

  // No float accumulation: the source's formats are listed.
  Image rgb(MakeOf<uint8_t>(2, 2, YpPIXEL_RGB, 3, U8, {1}));
  // The source is a format that can be added, as the table above shows; the call fails because the
  // destination has only an 8-bit buffer.
  Image bytes(MakeOf<uint8_t>(2, 2, YpPIXEL_RGBA, 0, U8, {0}));
  EXPECT_EQ(Printed([&] { rc = YpImage_Add(rgb, bytes); }),
            SourceFormat("YpImage_Add", Formats(rgb)));
  EXPECT_EQ(rc, YRES_UNRECOGNIZED_FORMAT);

  // A pixel type that is not added.
  Image spectral(MakeOf<uint8_t>(2, 2, YpPIXEL_SPECTRAL, 8, F32, {0}));
  Image sum(Accumulation(2, 2, YpPIXEL_RGBA));
  std::string printed = Printed([&] { rc = YpImage_Add(spectral, sum); });
  // This failure returns a plain -1, not one of the YRES codes that the other refusals use.
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(printed, "YpImage_Add() Arithmetic.cpp:# Unsupported pixel type SPECTRAL\n");

  // Channel counts that differ, and component types the row converter does
  // not read, would add past the converted row or add garbage.
  struct Refused {
    int32_t type, channels, component, sumType;
  };
  // The first three pairs differ in channel count. The last two have matching counts and fail on
  // the component type alone. The image sizes are equal, so the size check cannot be what refuses
  // them.
  for (const Refused &r : {Refused{YpPIXEL_RGB, 3, U8, YpPIXEL_RGBA},
                           Refused{YpPIXEL_GRAY, 1, U8, YpPIXEL_RGBA},
                           Refused{YpPIXEL_RGBA, 4, U8, YpPIXEL_GRAY},
                           Refused{YpPIXEL_RGBA, 4, I8, YpPIXEL_RGBA},
                           Refused{YpPIXEL_RGBA, 4, F16, YpPIXEL_RGBA}}) {
    Image source(MakeOf<uint8_t>(5, 2, r.type, r.channels, r.component, {7}));
    Image into(Accumulation(5, 2, r.sumType));
    const int64_t counter = into.buffer(0)->ChangeCounter;
    EXPECT_EQ(YpImage_Add(source, into), YRES_INCOMPATIBLE_DATA) << r.type << " " << r.component;
    for (float v : Floats(into))
      ASSERT_EQ(v, 0.0f);
    // A refused call leaves the counter alone, whereas a valid call on an image without rows
    // raises it.
    EXPECT_EQ(into.buffer(0)->ChangeCounter, counter);
  }

  // Without any buffer the source adds nothing.
  Image none(2, 2);
  EXPECT_EQ(YpImage_Add(none, sum), 0);
}

TEST(ImageAdd, TakesRowsWiderThanAThreadStack)
{
  // 524288 pixels of four floats make a converted row of 8 MiB, too much for a buffer on a typical
  // thread stack.
  const int64_t w = 1 << 19;
  Image source(MakeOf<uint8_t>(w, 1, YpPIXEL_RGBA, 0, U8, {255, 0, 0, 255}));
  Image sum(Accumulation(w, 1, YpPIXEL_RGBA));
  ASSERT_EQ(YpImage_Add(source, sum), 0);
  // The last pixel starts at float (w - 1) * 4; checking it shows that the row was added to its
  // very end.
  const float *last = (const float *)sum.buffer(0)->Data + (w - 1) * 4;
  EXPECT_EQ(last[0], 1.0f);
  EXPECT_EQ(last[3], 1.0f);
}

TEST(ImageDiv, WritesTheMeanOfTheAccumulation)
{
  Image sum(MakeOf<float>(2, 1, YpPIXEL_GRAYA, 2, F32, {1.0f, 0.5f, 3.0f, -0.25f}));
  Image bytes(MakeOf<uint8_t>(2, 1, YpPIXEL_GRAYA, 2, U8, {9}));
  // With a count of 1 the destination is left as it was: the bytes stay 9 and are not filled from
  // the sum.
  YpImage_Div(sum, bytes, 1);
  EXPECT_EQ(All(bytes), (Bytes{9, 9, 9, 9}));
  // With a count of 2 the results are clamped to a byte: 3.0 would give 383 and becomes 255, and
  // -0.25 becomes 0.
  YpImage_Div(sum, bytes, 2);
  // 255.99999 / 2 as a float: 0.5 x 127.999995 stays below 64.
  EXPECT_EQ(All(bytes), (Bytes{127, 63, 255, 0}));

  Image floats(MakeOf<float>(2, 1, YpPIXEL_GRAYA, 2, F32, {0}));
  // A float destination gets the plain quotient without clamping: -0.25 / 4 = -0.0625. Dividing by
  // a power of two is exact here, so the values can be compared for equality.
  YpImage_Div(sum, floats, 4);
  EXPECT_EQ(Floats(floats), (std::vector<float>{0.25f, 0.125f, 0.75f, -0.0625f}));
}

TEST(ImageDiv, LeavesDestinationsItCannotFillAlone)
{
  Image sum(MakeOf<float>(2, 2, YpPIXEL_RGBA, 4, F32, {1.0f}));
  Image shorts(MakeOf<uint16_t>(2, 2, YpPIXEL_RGBA, 4, U16, {5}));
  char format[48];
  // A U16 destination is reported by the format of its own buffer, although the text calls it the
  // source format, and its 16 components keep their value.
  EXPECT_EQ(Printed([&] { YpImage_Div(sum, shorts, 2); }),
            SourceFormat("YpImage_Div", YpPixelBuffer_FormatToString(shorts.buffer(0), format)));
  EXPECT_EQ(Values<uint16_t>(shorts.buffer(0), 2, 2), std::vector<uint16_t>(16, 5));

  // Another size or channel count would take more components than the
  // destination holds; an 8-bit accumulation is no float source.
  Image small(MakeOf<uint8_t>(1, 2, YpPIXEL_RGBA, 4, U8, {5}));
  Image rgb(MakeOf<uint8_t>(2, 2, YpPIXEL_RGB, 3, U8, {5}));
  Image bytes(MakeOf<uint8_t>(2, 2, YpPIXEL_RGBA, 4, U8, {5}));
  // One destination differs in width, the other in channels. Both are passed over silently, so a
  // caller gets no message for a mismatch.
  for (YpImage *to : {small.p, rgb.p}) {
    EXPECT_EQ(Printed([&] { YpImage_Div(sum, to, 2); }), "");
    for (uint8_t v : Values<uint8_t>(to->PixelBuffers[0], to->Width, to->Height))
      ASSERT_EQ(v, 5);
  }
  YpImage_Div(bytes, rgb, 2);
  for (uint8_t v : Values<uint8_t>(rgb.buffer(0), 2, 2))
    ASSERT_EQ(v, 5);
}

TEST(ImageGainRGBAi, MultipliesByTheGainColour)
{
  struct Case {
    // A gain of 65535 means 1 and products are cut, not rounded: 1.05 gives 68811, and 200 x 68811
    // / 65535 = 209.998 becomes 209. Results are held to a byte, so a gain of 2 turns 200 into 255
    // and a negative gain gives 0. Alpha has its own gain: 10 x 70000 / 65535 = 10.68 stays 10.
    YcRGBAiColor gain;
    Bytes expected;
  };
  const int32_t brighter = (int32_t)(1.05 * 65535);
  const Case cases[] = {
      {{65535, 32768, 0, 65535}, {200, 100, 0, 10}},
      {{32768, 32768, 32768, 32768}, {100, 100, 100, 5}},
      {{brighter, brighter, brighter, 0}, {209, 209, 209, 0}},
      {{131070, -100, 65535, 70000}, {255, 0, 200, 10}},
  };
  for (const Case &c : cases) {
    Image image(MakeOf<uint8_t>(3, 1, YpPIXEL_RGBA, 0, U8, {200, 200, 200, 10}));
    EXPECT_EQ(YpImage_GainRGBAi(image, &c.gain), 0);
    Bytes all = All(image);
    // Skips two pixels of four bytes and compares the third, so the gain has to reach the end of a
    // row of odd width.
    EXPECT_EQ(Bytes(all.begin() + 8, all.end()), c.expected) << c.gain.R << " " << c.gain.A;
  }
}

TEST(ImageGainRGBAi, WorksOnlyOnARichestRGBA8Buffer)
{
  Image image(MakeOf<float>(2, 1, YpPIXEL_RGBA, 4, F32, {0.5f}));
  // An RGBA8 buffer is present, but the float buffer is richer and decides, so these bytes must
  // stay 100.
  AddRepeated<uint8_t>(image, YpPIXEL_RGBA, 4, U8, {100});
  const YcRGBAiColor half{32768, 32768, 32768, 32768};
  char format[48];
  int rc = -1;
  EXPECT_EQ(Printed([&] { rc = YpImage_GainRGBAi(image, &half); }),
            SourceFormat("YpImage_GainRGBAi",
                         YpPixelBuffer_FormatToString(image.buffer(0), format)));
  // The call returns 0 even though it changed nothing; only the printed text tells the caller.
  // Starting rc at -1 proves that the 0 comes from the call.
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Values<uint8_t>(image.buffer(1), 2, 1), Bytes(8, 100));

  Image none(2, 2);
  // An image without buffers is an error here, while YpImage_Add accepts such a source and returns
  // 0.
  EXPECT_EQ(YpImage_GainRGBAi(none, &half), YRES_NO_DATA);
}

TEST(ImageMultiplyColorByAlpha, PremultipliesRoundingDown)
{
  Image image(MakeOf<uint8_t>(2, 1, YpPIXEL_RGBA, 0, U8, {255, 128, 1, 128, 10, 20, 30, 255}));
  EXPECT_EQ(YpImage_MultiplyColorByAlpha(image), 0);
  // Each colour is multiplied by alpha / 255 and cut: 128 x 128 / 255 = 64.25 gives 64, and 1 x
  // 128 / 255 gives 0. Alpha itself is kept, and at 255 the colours do not change.
  EXPECT_EQ(All(image), (Bytes{128, 64, 0, 128, 10, 20, 30, 255}));
  Image zero(MakeOf<uint8_t>(1, 1, YpPIXEL_RGBA, 0, U8, {254, 1, 255, 0}));
  EXPECT_EQ(YpImage_MultiplyColorByAlpha(zero), 0);
  EXPECT_EQ(All(zero), (Bytes{0, 0, 0, 0}));

  // With four channels the last byte is filler and must not be used as alpha; if it were, 50 x 50
  // / 255 would turn the colours into 9.
  for (int32_t channels : {3, 4}) {
    Image rgb(MakeOf<uint8_t>(1, 1, YpPIXEL_RGB, channels, U8, {50}));
    EXPECT_EQ(YpImage_MultiplyColorByAlpha(rgb), YRES_NOTHING_TO_DO);
    EXPECT_EQ(All(rgb), Bytes((size_t)channels, 50));
  }
  Image gray(MakeOf<float>(1, 1, YpPIXEL_GRAY, 1, F32, {0.5f}));
  int rc = 0;
  // The expected text ends at the bracket, without a newline.
  EXPECT_EQ(Printed([&] { rc = YpImage_MultiplyColorByAlpha(gray); }),
            ImplementMe("YpImage_MultiplyColorByAlpha", "Arithmetic.cpp", "  ",
                        " [" + Formats(gray) + "]"));
  EXPECT_EQ(rc, YRES_UNRECOGNIZED_FORMAT);
}

} // namespace arithmetic_test
