// Histogram equalisation and saturation: the worked values of each format,
// in place and into another image, the formats looked for, and maps that
// leave 0 to 255.
#include "ImageTest.h"

#include <regex>

namespace coloradjust_test {

using namespace imagetest;

namespace {

template <typename T>
YpImage *Make(int64_t w, int64_t h, int32_t type, int32_t channels, int32_t component,
              const std::vector<T> &values)
{
  YpImage *image = YpImage_New(w, h, 0, 0, 0, 0);
  AddRepeated<T>(image, type, channels, component, values);
  return image;
}

template <typename F> std::string Said(F call)
{
  testing::internal::CaptureStdout();
  call();
  return std::regex_replace(testing::internal::GetCapturedStdout(), std::regex(":[0-9]+"), ":#");
}

YpPixelBuffer *Find(YpImage *image, int32_t type, int32_t channels, int32_t component)
{
  return YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr);
}

// A destination whose buffer of the format is there but cannot serve: its
// pixel size is not the format's.
YpImage *Unusable(int64_t w, int64_t h, int32_t type, int32_t channels, int32_t component)
{
  YpImage *image = YpImage_New(w, h, type, channels, component, 1);
  image->PixelBuffers[0]->BytesPerPixel--;
  return image;
}

} // namespace

TEST(HistogramEqualize, WorkedValues)
{
  struct Case {
    const char *name;
    int32_t type, channels;
    std::vector<uint8_t> pixels, expected;
    float blend, amount;
  } cases[] = {
      // Every pixel 100: C[100] = N, so M[100] = 255.
      {"uniform GRAY8", YpPIXEL_GRAY, 0, {100, 100, 100}, {255, 255, 255}, 1, 1},
      // Blend 0 is the identity; grey 0 stays 0 whatever the map.
      {"blend 0", YpPIXEL_GRAY, 0, {0, 1, 77, 254, 255}, {0, 1, 77, 254, 255}, 0, 1},
      // Lumas 117 and 10, one pixel each: M[117] = 255 and M[10] = 127. The
      // colour pixel is scaled as a whole, each channel stopping at 255.
      {"RGBA8", YpPIXEL_RGBA, 0, {200, 100, 50, 9, 10, 10, 10, 8},
       {255, 217, 108, 9, 127, 127, 127, 8}, 1, 1},
      {"RGBX8", YpPIXEL_RGB, 4, {200, 100, 50, 9, 10, 10, 10, 8},
       {255, 217, 108, 9, 127, 127, 127, 8}, 1, 1},
      // Colour pixels of luma 0 (54 R + 183 G + 19 B below 256) go black;
      // the third, of luma 1, maps to 255.
      {"dark colour", YpPIXEL_RGBA, 0, {4, 0, 0, 1, 0, 1, 0, 2, 4, 1, 0, 3},
       {0, 0, 0, 1, 0, 0, 0, 2, 255, 255, 0, 3}, 1, 1},
      {"GRAYA8", YpPIXEL_GRAYA, 0, {10, 1, 117, 2}, {127, 1, 255, 2}, 1, 1},
      // Blend 2 takes the map past 255 (held there) and below 0 for unused
      // lumas; grey 50 maps to (127 A + 50 B) / 255 = 204.
      {"blend 2", YpPIXEL_GRAY, 0, {50, 100}, {204, 255}, 2, 1},
      // A negative amount takes the map below 0: held at 0.
      {"negative amount", YpPIXEL_GRAY, 0, {50, 100, 0}, {0, 0, 0}, 1, -1},
      {"negative amount, colour", YpPIXEL_RGBA, 0, {200, 100, 50, 9}, {0, 0, 0, 9}, 1, -3},
  };
  for (const Case &c : cases)
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : ""));
      int32_t size = c.type == YpPIXEL_GRAY ? 1 : c.type == YpPIXEL_GRAYA ? 2 : 4;
      int64_t w = (int64_t)c.pixels.size() / size;
      Image source(Make<uint8_t>(w, 1, c.type, c.channels, U8, c.pixels)), other(0, 0);
      YpImage *destination = inPlace ? source.p : other.p;
      ASSERT_EQ(YpImage_HistogramEqualize(source, destination, c.blend, c.amount), 0);
      YpPixelBuffer *out = Find(destination, c.type, c.channels, U8);
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(Values<uint8_t>(out, w, 1), c.expected);
      EXPECT_EQ(destination->PixelBuffers_Count, 1);
    }
}

TEST(HistogramEqualize, FormatsAndDestinations)
{
  // RGBA8 before GRAY8: only that buffer is mapped and reaches the destination.
  Image both(Make<uint8_t>(2, 1, YpPIXEL_GRAY, 0, U8, {10, 20}));
  AddRepeated<uint8_t>(both, YpPIXEL_RGBA, 0, U8, {100, 100, 100, 1});
  Image out(5, 5);
  ASSERT_EQ(YpImage_HistogramEqualize(both, out, 1, 1), 0);
  EXPECT_EQ(Formats(out), "RGBAu8");
  EXPECT_EQ(out->Width, 2);
  EXPECT_EQ(Pixel(out.buffer(0), 1, 0), (Bytes{255, 255, 255, 1}));

  // No 8-bit format: the histogram's diagnostic and its own.
  Image floats(Make<float>(1, 1, YpPIXEL_RGBA, 0, F32, {1, 1, 1, 1}));
  Image untouched(0, 0);
  int rc = 0;
  EXPECT_EQ(Said([&] { rc = YpImage_HistogramEqualize(floats, untouched, 1, 1); }),
            "YpImage_LumaHistogram() ImageOps:# IMPLEMENT ME [RGBAf32]\n"
            "YpImage_HistogramEqualize() HistogramEqualize.cpp:# IMPLEMENT ME [RGBAf32]\n");
  EXPECT_EQ(rc, YRES_UNSUPPORTED_FORMAT);
  EXPECT_EQ(untouched->PixelBuffers_Count, 0);

  // A destination whose buffer cannot be had: -60, nothing written.
  Image grey(Make<uint8_t>(2, 1, YpPIXEL_GRAY, 0, U8, {10, 20}));
  Image unusable(Unusable(2, 1, YpPIXEL_GRAY, 0, U8));
  EXPECT_EQ(YpImage_HistogramEqualize(grey, unusable, 1, 1), YRES_NO_MEMORY);
  EXPECT_EQ(unusable.buffer(0)->Data[0], 0);

  // Without pixels there is nothing to map.
  Image empty(YpImage_New(0, 3, YpPIXEL_GRAY, 0, U8, 0));
  EXPECT_EQ(YpImage_HistogramEqualize(empty, empty, 1, 1), 0);
  EXPECT_EQ(YpImage_HistogramEqualize(nullptr, grey, 1, 1), YRES_NO_DATA);
  EXPECT_EQ(YpImage_HistogramEqualize(grey, nullptr, 1, 1), YRES_NO_DESTINATION);
}

TEST(ColorSaturation, WorkedValues)
{
  struct Case {
    const char *name;
    int32_t type, channels, component;
    Bytes pixel, expected;
    float s;
  } cases[] = {
      // 54 x 255 = 13770, shifted right by 8: 53.
      {"RGBA8 grey", YpPIXEL_RGBA, 0, U8, {255, 0, 0, 77}, {53, 53, 53, 77}, 0},
      // Weights -54, -183, -19: Y = -13770 >> 8 = -54 (rounding down).
      {"RGBA8 twice", YpPIXEL_RGBA, 0, U8, {255, 0, 0, 77}, {255, 0, 0, 77}, 2},
      {"RGBA8 half", YpPIXEL_RGBA, 0, U8, {200, 100, 50, 1}, {(200 + 117) / 2, 108, 83, 1}, 0.5f},
      {"RGBX8 grey", YpPIXEL_RGB, 4, U8, {0, 255, 0, 9}, {182, 182, 182, 9}, 0},
      {"RGBAf32 grey", YpPIXEL_RGBA, 0, F32, BytesOf<float>({1, 0, 0, 0.5f}),
       BytesOf<float>({0.212671f, 0.212671f, 0.212671f, 0.5f}), 0},
      // Floats are limited below only.
      {"RGBAf32 twice", YpPIXEL_RGBA, 0, F32, BytesOf<float>({1, 0, 0, 3}),
       BytesOf<float>({2 - 0.212671f, 0, 0, 3}), 2},
      {"RGBf32 grey", YpPIXEL_RGB, 0, F32, BytesOf<float>({0, 0, 2}),
       BytesOf<float>({0.144338f, 0.144338f, 0.144338f}), 0},
      // 16-bit: weights 13937, 46868, 4730 times 1 - s, scaled by 1 / 65536.1.
      {"RGBAu16 grey", YpPIXEL_RGBA, 0, U16, BytesOf<uint16_t>({65535, 30000, 0, 5}),
       BytesOf<uint16_t>({35391, 35391, 35391, 5}), 0},
      {"RGBu16 half", YpPIXEL_RGB, 0, U16, BytesOf<uint16_t>({65535, 30000, 0}),
       BytesOf<uint16_t>({50463, 32695, 17695}), 0.5f},
      {"RGBu16 thrice", YpPIXEL_RGB, 0, U16, BytesOf<uint16_t>({65535, 30000, 0}),
       BytesOf<uint16_t>({65535, 19217, 0}), 3},
  };
  for (const Case &c : cases)
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : ""));
      Image source(Make<uint8_t>(1, 1, c.type, c.channels, c.component, c.pixel)), other(3, 3);
      YpImage *destination = inPlace ? source.p : other.p;
      ASSERT_EQ(YpImage_ColorSaturation(source, destination, c.s), 0);
      YpPixelBuffer *out = Find(destination, c.type, c.channels, c.component);
      ASSERT_NE(out, nullptr);
      if (c.component == F32) {
        std::vector<float> got = Values<float>(out, 1, 1);
        for (size_t i = 0; i < got.size(); i++)
          EXPECT_NEAR(got[i], ((const float *)c.expected.data())[i], 2e-6) << i;
      } else
        EXPECT_EQ(Pixel(out, 0, 0), c.expected);
    }
}

TEST(ColorSaturation, OneKeepsEveryFormat)
{
  const struct {
    int32_t type, channels, component;
  } formats[] = {{YpPIXEL_RGBA, 0, F32}, {YpPIXEL_RGB, 0, F32}, {YpPIXEL_RGBA, 0, U16},
                 {YpPIXEL_RGB, 0, U16},  {YpPIXEL_RGBA, 0, U8}, {YpPIXEL_RGB, 4, U8}};
  for (const auto &f : formats) {
    Image source(4, 3), out(1, 1);
    YpPixelBuffer *b = AddRepeated<uint8_t>(source, f.type, f.channels, f.component, {});
    // Modest values of every type: floats from small integers, 16-bit up to 2^15.
    for (int64_t i = 0; i < b->BytesPerRow * 3; i++)
      b->Data[i] = f.component == F32 && i % 4 == 3 ? 0x3f : (uint8_t)(i * 37);
    ASSERT_EQ(YpImage_ColorSaturation(source, out, 1), 0);
    YpPixelBuffer *o = Find(out, f.type, f.channels, f.component);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Values<uint8_t>(o, 4, 3), Values<uint8_t>(b, 4, 3)) << f.type << " " << f.component;
  }
}

TEST(ColorSaturation, FormatsAndDestinations)
{
  // RGBAf32 comes first: a fresh destination receives only that buffer.
  Image both(Make<float>(1, 1, YpPIXEL_RGBA, 0, F32, {1, 0, 0, 1}));
  AddRepeated<uint8_t>(both, YpPIXEL_RGBA, 0, U8, {255, 0, 0, 255});
  Image fresh(0, 0);
  ASSERT_EQ(YpImage_ColorSaturation(both, fresh, 0), 0);
  EXPECT_EQ(Formats(fresh), "RGBAf32");

  Image grey(Make<uint8_t>(1, 1, YpPIXEL_GRAY, 0, U8, {1}));
  int rc = 0;
  EXPECT_EQ(Said([&] { rc = YpImage_ColorSaturation(grey, grey, 0); }),
            std::string("YpImage_ColorSaturation() Image:# ") + YCodeYellow + "IMPLEMENT ME [GRAYu8]" +
                YCodeNormal + "\n");
  EXPECT_EQ(rc, YRES_INCOMPATIBLE_DATA);

  Image rgba(Make<uint8_t>(1, 1, YpPIXEL_RGBA, 0, U8, {255, 0, 0, 255}));
  Image unusable(Unusable(1, 1, YpPIXEL_RGBA, 0, U8));
  EXPECT_EQ(YpImage_ColorSaturation(rgba, unusable, 0), YRES_NO_DATA);
  EXPECT_EQ(YpImage_ColorSaturation(nullptr, rgba, 0), YRES_NO_DATA);
  EXPECT_EQ(YpImage_ColorSaturation(rgba, nullptr, 0), YRES_NO_DESTINATION);
}

} // namespace coloradjust_test
