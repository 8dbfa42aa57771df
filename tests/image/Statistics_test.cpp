// Luma histograms, intensity and luma ranges; channel statistics and
// per-channel histograms: the worked values, the formats looked for, and
// images without pixels or with values out of range.
#include "ImageTest.h"

#include <math.h>

#include <limits>
#include <regex>

namespace statistics_test {

using namespace imagetest;

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

// An image of w x h with one buffer whose components are values, in order.
template <typename T>
YpImage *Make(int64_t w, int64_t h, int32_t type, int32_t channels, int32_t component,
              const std::vector<T> &values)
{
  YpImage *image = YpImage_New(w, h, 0, 0, 0, 0);
  YpPixelBuffer *b = AddRepeated<T>(image, type, channels, component, values);
  EXPECT_EQ(values.size() * sizeof(T), (size_t)(w * h * b->BytesPerPixel));
  return image;
}

// Grey 8-bit RGBA pixels: count pixels of each grey level.
YpImage *GreyRGBA8(const std::vector<std::pair<int, uint8_t>> &counts)
{
  std::vector<uint8_t> values;
  for (auto [n, grey] : counts)
    for (int i = 0; i < n; i++)
      values.insert(values.end(), {grey, grey, grey, 255});
  return Make<uint8_t>((int64_t)values.size() / 4, 1, YpPIXEL_RGBA, 0, U8, values);
}

// Printed text with the line numbers of "file:123" as "#".
template <typename F> std::string Said(F call)
{
  testing::internal::CaptureStdout();
  call();
  return std::regex_replace(testing::internal::GetCapturedStdout(), std::regex(":[0-9]+"), ":#");
}

// The float luma of a grey pixel.
float GreyLuma(float v)
{
  return (float)(((double)v * 0.71516 + (double)v * 0.212671) + (double)v * 0.072169);
}

std::vector<uint32_t> Histogram(YpImage *image)
{
  std::vector<uint32_t> h(256, 7);
  YpImage_LumaHistogram(image, h.data());
  return h;
}

} // namespace

TEST(LumaStatistics, HistogramCountsTheFirstOfItsFormats)
{
  // Luma (54 R + 183 G + 19 B) >> 8 of RGBA8 and RGBX8 (fourth byte ignored),
  // the grey byte of GRAYA8 and GRAY8.
  struct Case {
    const char *name;
    int32_t type, channels;
    std::vector<uint8_t> pixel;
    int bin;
  } cases[] = {
      {"white RGBA8", YpPIXEL_RGBA, 0, {255, 255, 255, 0}, 255},
      {"red RGBA8", YpPIXEL_RGBA, 0, {255, 0, 0, 255}, 53},
      {"green RGBX8", YpPIXEL_RGB, 4, {0, 255, 0, 9}, 182},
      {"GRAYA8", YpPIXEL_GRAYA, 0, {77, 200}, 77},
      {"GRAY8", YpPIXEL_GRAY, 0, {3}, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Image image(Make<uint8_t>(1, 1, c.type, c.channels, U8, c.pixel));
    std::vector<uint32_t> expected(256, 0);
    expected[c.bin] = 1;
    EXPECT_EQ(Histogram(image), expected);
  }
  // An image holding RGBA8 and GRAY8 is measured on its RGBA8 buffer.
  Image both(Make<uint8_t>(1, 1, YpPIXEL_GRAY, 0, U8, {9}));
  AddRepeated<uint8_t>(both, YpPIXEL_RGBA, 0, U8, {100, 100, 100, 0});
  EXPECT_EQ(Histogram(both)[100], 1u);
  EXPECT_EQ(Histogram(both)[9], 0u);
}

TEST(LumaStatistics, IntensityIsTheHighestBinOfMoreThan16Pixels)
{
  struct Case {
    std::vector<std::pair<int, uint8_t>> counts;
    int mode, level;
  } cases[] = {
      {{{17, 200}, {1000, 10}}, 1, 200 * 256},
      {{{16, 200}, {1000, 10}}, 1, 10 * 256},
      {{{16, 200}, {16, 10}, {3, 0}}, 1, 0},
      {{{17, 255}}, 1, 65280},
      {{{17, 255}}, 0x10001, 65280}, // the mode is compared as 16 bits
      // Other modes: 256 times the sum of all lumas, held within an int.
      {{{2, 3}, {1, 10}}, 0, 16 * 256},
      {{{40000, 255}}, 0, std::numeric_limits<int>::max()},
  };
  for (const Case &c : cases) {
    Image image(GreyRGBA8(c.counts));
    EXPECT_EQ(YpImage_Intensity(image, c.mode), c.level) << c.mode << " " << c.counts[0].first;
  }
}

TEST(LumaStatistics, RangesOf16BitAndFloatImages)
{
  int lo = -1, hi = -1;
  // The last RGBu16 pixel is the brightest: (1742 R + 5859 G + 591 B) >> 13.
  Image rgb(Make<uint16_t>(3, 1, YpPIXEL_RGB, 0, U16, {100, 200, 300, 0, 0, 0, 65535, 65535, 65535}));
  EXPECT_EQ(YpImage_LumaRange(rgb, &lo, &hi), 0);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 65535);
  Image mid(Make<uint16_t>(1, 2, YpPIXEL_RGB, 0, U16, {100, 200, 300, 1000, 0, 0}));
  EXPECT_EQ(YpImage_LumaRange(mid, &lo, &hi), 0);
  EXPECT_EQ(lo, (1742 * 100 + 5859 * 200 + 591 * 300) >> 13);
  EXPECT_EQ(hi, (1742 * 1000) >> 13);
  Image grey(Make<uint16_t>(3, 1, YpPIXEL_GRAY, 0, U16, {7, 3, 9}));
  EXPECT_EQ(YpImage_LumaRange(grey, &lo, &hi), 0);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 9);

  // Float luma, unclamped: (G 0.71516 + R 0.212671) + B 0.072169 in double.
  float flo = 0, fhi = 0;
  Image f(Make<float>(2, 1, YpPIXEL_RGB, 0, F32, {3.0f, 2.0f, 1.5f, -1.0f, 0.25f, 0.0f}));
  EXPECT_EQ(YpImage_LumaRangef(f, &flo, &fhi), 0);
  EXPECT_EQ(fhi, (float)((2.0 * 0.71516 + 3.0 * 0.212671) + 1.5 * 0.072169));
  EXPECT_GT(fhi, 1);
  EXPECT_EQ(flo, (float)(0.25 * 0.71516 + -1.0 * 0.212671));
  EXPECT_LT(flo, 0);
  // RGBAf32 comes first, its alpha ignored; NaN lumas change nothing, the
  // first pixel's included.
  Image withAlpha(Make<float>(4, 1, YpPIXEL_RGBA, 0, F32,
                              {NaN, 0, 0, 1, 0.5f, 0.5f, 0.5f, 9, 0.25f, 0.25f, 0.25f, -9, 0, NaN, 0, 0}));
  AddRepeated<float>(withAlpha, YpPIXEL_RGB, 0, F32, {5, 5, 5});
  EXPECT_EQ(YpImage_LumaRangef(withAlpha, &flo, &fhi), 0);
  EXPECT_EQ(flo, GreyLuma(0.25f));
  EXPECT_EQ(fhi, GreyLuma(0.5f));
}

TEST(LumaStatistics, ImagesWithoutPixelsOrFormat)
{
  // No pixels: the ranges have no first pixel to start from.
  int lo = 5, hi = 6;
  float flo = 5, fhi = 6;
  Image empty(YpImage_New(0, 4, YpPIXEL_GRAY, 0, U16, 0));
  EXPECT_EQ(YpImage_LumaRange(empty, &lo, &hi), YRES_NO_DATA);
  Image emptyf(YpImage_New(3, 0, YpPIXEL_RGB, 0, F32, 0));
  EXPECT_EQ(YpImage_LumaRangef(emptyf, &flo, &fhi), YRES_NO_DATA);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(fhi, 6);
  Image emptyRGBA(YpImage_New(0, 0, YpPIXEL_RGBA, 0, U8, 0));
  EXPECT_EQ(Histogram(emptyRGBA), std::vector<uint32_t>(256, 0));
  EXPECT_EQ(YpImage_Intensity(emptyRGBA, 1), 0);

  // No supported format: one diagnostic each, outputs untouched.
  Image rgb8(Make<uint8_t>(1, 1, YpPIXEL_RGB, 0, U8, {1, 2, 3}));
  std::vector<uint32_t> h;
  EXPECT_EQ(Said([&] { h = Histogram(rgb8); }),
            "YpImage_LumaHistogram() ImageOps:# IMPLEMENT ME [RGBu8]\n");
  EXPECT_EQ(h, std::vector<uint32_t>(256, 0));
  int level = 0;
  EXPECT_EQ(Said([&] { level = YpImage_Intensity(rgb8, 1); }),
            "YpImage_Intensity() ImageOps:# IMPLEMENT ME  [RGBu8]\n");
  EXPECT_EQ(level, -1);
  int rc = 0;
  EXPECT_EQ(Said([&] { rc = YpImage_LumaRange(rgb8, &lo, &hi); }),
            "YpImage_LumaRange() ImageOps:# IMPLEMENT ME [RGBu8]\n");
  EXPECT_EQ(rc, YRES_UNSUPPORTED_FORMAT);
  EXPECT_EQ(Said([&] { rc = YpImage_LumaRangef(rgb8, &flo, &fhi); }),
            "YpImage_LumaRangef() ImageOps:# IMPLEMENT ME [RGBu8]\n");
  EXPECT_EQ(rc, YRES_UNSUPPORTED_FORMAT);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(flo, 5);
}

TEST(ChannelStatistics, IntegerExtremesAreKeptRawAndDividedOnce)
{
  Image rgba(Make<uint8_t>(3, 1, YpPIXEL_RGBA, 0, U8, {10, 1, 2, 3, 250, 1, 0, 3, 128, 1, 9, 3}));
  YpPixelStats stats;
  memset(&stats, 0x55, sizeof stats);
  EXPECT_EQ(YpImage_PixelStatsAdv(rgba, nullptr, &stats, 0), 0);
  EXPECT_EQ(stats.Raw.U8.Min[0], 10);
  EXPECT_EQ(stats.Raw.U8.Max[0], 250);
  EXPECT_EQ(stats.Min[0], (float)(10 / 255.0));
  EXPECT_EQ(stats.Max[0], (float)(250 / 255.0));
  EXPECT_EQ(stats.Raw.U8.Min[2], 0);
  EXPECT_EQ(stats.Raw.U8.Max[2], 9);
  EXPECT_EQ(stats.Min[3], stats.Max[3]);
  EXPECT_EQ(stats.Mean[0], 0);
  EXPECT_EQ(stats.Mean[31], 0);

  Image grey(Make<uint16_t>(3, 1, YpPIXEL_GRAYA, 0, U16, {700, 1, 65535, 1, 300, 2}));
  EXPECT_EQ(YpImage_PixelStatsAdv(grey, nullptr, &stats, 0), 0);
  EXPECT_EQ(stats.Raw.U16.Min[0], 300);
  EXPECT_EQ(stats.Raw.U16.Max[0], 65535);
  EXPECT_EQ(stats.Raw.U16.Max[1], 2);
  EXPECT_EQ(stats.Min[0], (float)(300 / 65535.0));
  EXPECT_EQ(stats.Max[0], 1.0f);

  // Means of integer buffers are not offered: a diagnostic, the extremes, 0.
  int rc = -1;
  for (int flags : {2, 4, 6}) {
    EXPECT_EQ(Said([&] { rc = YpImage_PixelStatsAdv(grey, nullptr, &stats, flags); }),
              ImplementMe("YpImage_PixelStatsAdv", "PixelStats.cpp", "  ", "\n"));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(stats.Raw.U16.Min[0], 300);
  }
}

TEST(ChannelStatistics, FloatExtremesAndMeans)
{
  // (1, 0, 0, 1) and (0, 1, 0, 0).
  Image two(Make<float>(2, 1, YpPIXEL_RGBA, 0, F32, {1, 0, 0, 1, 0, 1, 0, 0}));
  struct Case {
    int flags;
    bool extremes;
    std::vector<float> mean;
  } cases[] = {
      {0, false, {0, 0, 0, 0}},
      {1, true, {0, 0, 0, 0}},
      {2, false, {0.5f, 0.5f, 0, 0}},
      {4, false, {1, 0, 0, 0.5f}}, // only the first pixel has alpha above 0.5
      {6, false, {1, 0, 0, 0.5f}}, // 4 over 2
      {5, true, {1, 0, 0, 0.5f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    YpPixelStats stats;
    memset(&stats, 0x55, sizeof stats);
    const float untouched = stats.Min[0];
    ASSERT_EQ(YpImage_PixelStatsAdv(two, nullptr, &stats, c.flags), 0);
    EXPECT_EQ(std::vector<float>(stats.Mean, stats.Mean + 4), c.mean);
    EXPECT_EQ(stats.Mean[4], 0);
    if (c.extremes) {
      EXPECT_EQ(std::vector<float>(stats.Min, stats.Min + 4), (std::vector<float>{0, 0, 0, 0}));
      EXPECT_EQ(std::vector<float>(stats.Max, stats.Max + 4), (std::vector<float>{1, 1, 0, 1}));
    } else {
      EXPECT_EQ(stats.Min[0], untouched);
    }
  }

  YpPixelStats stats;
  // No pixel of alpha above 0.5: red, green and blue are 0/0.
  Image clear(Make<float>(1, 1, YpPIXEL_RGBA, 0, F32, {1, 1, 1, 0.25f}));
  ASSERT_EQ(YpImage_PixelStatsAdv(clear, nullptr, &stats, 4), 0);
  EXPECT_TRUE(isnan(stats.Mean[0]));
  EXPECT_EQ(stats.Mean[3], 0.25f);

  // NaN values never become extremes, not even as the first.
  Image nan(Make<float>(3, 1, YpPIXEL_GRAY, 0, F32, {NaN, 2, -1}));
  ASSERT_EQ(YpImage_PixelStatsAdv(nan, nullptr, &stats, 1), 0);
  EXPECT_EQ(stats.Min[0], -1);
  EXPECT_EQ(stats.Max[0], 2);

  // Means stay exact where a single-precision sum would stop growing: after
  // 2^24, adding 1 no longer changes a float.
  std::vector<float> values = {16777216.0f, 0, 0};
  for (int i = 0; i < 999; i++)
    values.insert(values.end(), {1, 0, 0});
  Image large(Make<float>(1000, 1, YpPIXEL_RGB, 0, F32, values));
  ASSERT_EQ(YpImage_PixelStatsAdv(large, nullptr, &stats, 2), 0);
  EXPECT_EQ(stats.Mean[0], (float)((16777216.0 + 999) / 1000));

  // Means of other pixel types: a diagnostic naming the buffer, and 0.
  int rc = -1;
  EXPECT_EQ(Said([&] { rc = YpImage_PixelStatsAdv(nan, nullptr, &stats, 2); }),
            ImplementMe("YpImage_PixelStatsAdv", "PixelStats.cpp", "  ", "  [GRAYf32]\n"));
  EXPECT_EQ(rc, 0);
}

TEST(ChannelStatistics, BuffersItCannotMeasure)
{
  YpPixelStats stats;
  memset(&stats, 0x55, sizeof stats);
  const YpPixelStats before = stats;
  Image none(2, 2);
  EXPECT_EQ(YpImage_PixelStatsAdv(none, nullptr, &stats, 1), YRES_NOT_IMPLEMENTED);
  // More channels than the record holds: refused, the record untouched.
  Image bands(2, 1);
  YpPixelBuffer *b = nullptr;
  ASSERT_EQ(YpImage_PixelBufferAdd(bands, YpPIXEL_SPECTRAL, 33, F32, YpCREATE_ALLOCATE | YpCREATE_ZERO, &b), 0);
  EXPECT_EQ(YpImage_PixelStatsAdv(bands, nullptr, &stats, 1), YRES_NOT_IMPLEMENTED);
  EXPECT_EQ(memcmp(&stats, &before, sizeof stats), 0);
  // 32 bands fit.
  ASSERT_EQ(YpImage_PixelBufferAdd(bands, YpPIXEL_SPECTRAL, 32, F32, YpCREATE_ALLOCATE | YpCREATE_ZERO, &b), 0);
  EXPECT_EQ(YpImage_PixelStatsAdv(bands, b, &stats, 1), 0);
  EXPECT_EQ(stats.Max[31], 0);

  Image signed16(Make<int16_t>(1, 1, YpPIXEL_GRAY, 0, I16, {5}));
  int rc = 0;
  EXPECT_EQ(Said([&] { rc = YpImage_PixelStatsAdv(signed16, nullptr, &stats, 1); }),
            ImplementMe("YpImage_PixelStatsAdv", "PixelStats.cpp", " ", "  [GRAYi16]\n"));
  EXPECT_EQ(rc, YRES_NOT_IMPLEMENTED);
  Image empty(YpImage_New(0, 3, YpPIXEL_RGBA, 0, U8, 0));
  EXPECT_EQ(YpImage_PixelStatsAdv(empty, nullptr, &stats, 1), YRES_NO_DATA);
  EXPECT_EQ(YpImage_PixelStatsAdv(nullptr, nullptr, &stats, 1), YRES_NO_DATA);
}

// Histograms of `channels` channels of `bins` bins, filled with garbage first.
struct Histograms {
  std::vector<std::vector<uint32_t>> counts;
  std::vector<uint32_t *> pointers;
  Histograms(int channels, int bins) : counts(channels, std::vector<uint32_t>(bins, 99))
  {
    for (auto &c : counts)
      pointers.push_back(c.data());
  }
  std::vector<uint32_t> Filled(int channel) const
  {
    std::vector<uint32_t> bins;
    for (size_t i = 0; i < counts[channel].size(); i++)
      for (uint32_t n = 0; n < counts[channel][i]; n++)
        bins.push_back((uint32_t)i);
    return bins;
  }
};

TEST(ChannelHistograms, ValuesLandInTheirBins)
{
  struct Case {
    const char *name;
    YpImage *image;
    const float *minima, *maxima;
    int bins;
    std::vector<uint32_t> expected; // the bins of channel 0's values
  };
  const float lo[] = {0.25f, 0.0f}, hi[] = {0.75f, 0.5f};
  const Case cases[] = {
      // s = 10 x 0.99999: (v - lo) / (hi - lo) x s, truncated.
      {"GRAYf32", Make<float>(3, 1, YpPIXEL_GRAY, 0, F32, {0, 0.5f, 1}), nullptr, nullptr, 10, {0, 4, 9}},
      {"equal values", Make<float>(3, 1, YpPIXEL_GRAY, 0, F32, {2, 2, 2}), nullptr, nullptr, 4, {0, 0, 0}},
      // A caller's range, of the one channel asked for: 0.25 to 0.75. Values
      // outside go to the end bins, NaN nowhere.
      {"given range", Make<float>(5, 1, YpPIXEL_GRAY, 0, F32, {-3, 0.375f, 7, NaN, 0.75f}), lo, hi, 8,
       {0, 1, 7, 7}},
      {"GRAY8", Make<uint8_t>(3, 1, YpPIXEL_GRAY, 0, U8, {0, 255, 17}), nullptr, nullptr, 256, {0, 17, 255}},
      {"GRAYu16 by high byte", Make<uint16_t>(2, 1, YpPIXEL_GRAY, 0, U16, {0x1234, 0xffff}), nullptr,
       nullptr, 300, {0x12, 0xff}},
      // Integer values need 256 bins.
      {"GRAY8 into 255 bins", Make<uint8_t>(2, 1, YpPIXEL_GRAY, 0, U8, {0, 254}), nullptr, nullptr, 255, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Image image(c.image);
    Histograms h(1, c.bins);
    YpImage_Histograms(image, nullptr, c.minima, c.maxima, h.pointers.data(), c.bins, 1);
    EXPECT_EQ(h.Filled(0), c.expected);
  }
}

TEST(ChannelHistograms, ChannelsBeyondTheBufferStayZero)
{
  Image grey(Make<uint8_t>(2, 1, YpPIXEL_GRAY, 0, U8, {4, 4}));
  Histograms h(4, 256);
  YpImage_Histograms(grey, nullptr, nullptr, nullptr, h.pointers.data(), 256, 4);
  EXPECT_EQ(h.Filled(0), (std::vector<uint32_t>{4, 4}));
  for (int i = 1; i < 4; i++)
    EXPECT_EQ(h.counts[i], std::vector<uint32_t>(256, 0));

  // Each channel of an RGBAf32 buffer into its own histogram, over one range.
  Image rgba(Make<float>(2, 1, YpPIXEL_RGBA, 0, F32, {0, 1, 0.5f, 1, 1, 0, 0.5f, 1}));
  Histograms four(4, 2);
  YpImage_Histograms(rgba, nullptr, nullptr, nullptr, four.pointers.data(), 2, 4);
  EXPECT_EQ(four.Filled(0), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(four.Filled(2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(four.Filled(3), (std::vector<uint32_t>{1, 1}));

  Image signed16(Make<int16_t>(1, 1, YpPIXEL_GRAY, 0, I16, {5}));
  Histograms one(1, 256);
  EXPECT_EQ(Said([&] { YpImage_Histograms(signed16, nullptr, nullptr, nullptr, one.pointers.data(), 256, 1); }),
            ImplementMe("YpImage_Histograms", "PixelStats.cpp", " ", "  [GRAYi16]\n"));
  EXPECT_EQ(one.counts[0], std::vector<uint32_t>(256, 0));
}

} // namespace statistics_test
