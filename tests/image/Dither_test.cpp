// Ordered dithering: the matrices, the rule for each channel, the matrix of
// each kind, refused level counts, and stopping from another thread.
#include "ImageTest.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>

namespace dither_test {

using namespace imagetest;

namespace {

// An RGBA8 (or RGBX8) image of w x h, every pixel (v, v, v, fourth).
YpImage *Uniform(int64_t w, int64_t h, uint8_t v, uint8_t fourth = 7, bool rgbx = false)
{
  YpImage *image = YpImage_New(w, h, 0, 0, 0, 0);
  AddRepeated<uint8_t>(image, rgbx ? YpPIXEL_RGB : YpPIXEL_RGBA, rgbx ? 4 : 0, U8,
                       {v, v, v, fourth});
  return image;
}

// The red bytes of a buffer, row by row.
std::vector<uint8_t> Reds(const YpPixelBuffer *b, int64_t w, int64_t h)
{
  std::vector<uint8_t> out;
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      out.push_back(Pixel(b, x, y)[0]);
  return out;
}

struct Matrix {
  const int16_t *entries;
  int n;
};

} // namespace

// Each matrix holds every threshold from 0 to n^2 - 1 once, so A = n^2.
TEST(ColorDither, MatricesArePermutations)
{
  const Matrix all[] = {{Yp_DithBayer44, 4}, {Yp_DithMatDash44, 4}, {Yp_DithLines44, 4},
                        {Yp_DithBayer88, 8}, {Yp_DithDots88, 8},    {Yp_DithFloyd88, 8},
                        {Yp_DithFax88, 8}};
  for (const Matrix &m : all) {
    std::vector<int16_t> sorted(m.entries, m.entries + m.n * m.n), expected(m.n * m.n);
    std::sort(sorted.begin(), sorted.end());
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected) << m.n;
  }
  EXPECT_TRUE(std::equal(Yp_DithBayer88, Yp_DithBayer88 + 64, Yp_DithFax88));
  EXPECT_NE(Yp_DithBayer88, Yp_DithFax88);
}

// Two levels and a grey of 128: b = ((A + 1) 128) >> 8 = A / 2, so a pixel is
// 255 exactly where its threshold is below A / 2: half of every tile.
TEST(ColorDither, EachKindTilesItsMatrix)
{
  const struct {
    int kind;
    Matrix m;
  } kinds[] = {{0, {Yp_DithBayer44, 4}},   {1, {Yp_DithBayer44, 4}},  {2, {Yp_DithBayer88, 8}},
               {3, {Yp_DithMatDash44, 4}}, {4, {Yp_DithLines44, 4}},  {5, {Yp_DithDots88, 8}},
               {6, {Yp_DithFloyd88, 8}},   {7, {Yp_DithBayer88, 8}},  {8, {Yp_DithBayer44, 4}},
               {-3, {Yp_DithBayer44, 4}}};
  for (const auto &k : kinds) {
    SCOPED_TRACE(k.kind);
    const int64_t w = 10, h = 9;
    Image source(Uniform(w, h, 128)), out(0, 0);
    ASSERT_EQ(YpImage_ColorDither(source, out, 2, 2, 2, k.kind), 0);
    std::vector<uint8_t> expected;
    int on = 0;
    for (int64_t y = 0; y < h; y++)
      for (int64_t x = 0; x < w; x++) {
        bool white = k.m.entries[(y % k.m.n) * k.m.n + x % k.m.n] < k.m.n * k.m.n / 2;
        expected.push_back(white ? 255 : 0);
        on += y < k.m.n && x < k.m.n && white;
      }
    EXPECT_EQ(on, k.m.n * k.m.n / 2);
    EXPECT_EQ(Reds(out.buffer(0), w, h), expected);
    EXPECT_EQ(Pixel(out.buffer(0), 3, 2)[3], 7); // the fourth byte is copied
  }
}

TEST(ColorDither, LevelsOfEachChannel)
{
  // Black and white stay; with 256 levels a channel keeps its value or drops
  // by one step (255 becomes 254 except where the Bayer threshold is 0).
  Image white(Uniform(4, 4, 255)), out(0, 0);
  ASSERT_EQ(YpImage_ColorDither(white, out, 256, 256, 2, 0), 0);
  for (int64_t y = 0; y < 4; y++)
    for (int64_t x = 0; x < 4; x++) {
      Bytes p = Pixel(out.buffer(0), x, y);
      uint8_t red = Yp_DithBayer44[y * 4 + x] == 0 ? 255 : 254;
      EXPECT_EQ(p, (Bytes{red, red, 255, 7})) << x << "," << y;
    }
  Image black(Uniform(4, 4, 0));
  ASSERT_EQ(YpImage_ColorDither(black, black, 3, 5, 2, 2), 0);
  EXPECT_EQ(Reds(black.buffer(0), 4, 4), Bytes(16, 0));

  // Three levels: 0, 127 and 255 only; a mid grey is spread between the
  // nearest two.
  Image grey(Uniform(8, 8, 100));
  ASSERT_EQ(YpImage_ColorDither(grey, grey, 3, 3, 3, 2), 0);
  std::vector<uint8_t> reds = Reds(grey.buffer(0), 8, 8);
  int sum = 0;
  for (uint8_t v : reds) {
    EXPECT_TRUE(v == 0 || v == 127) << (int)v;
    sum += v;
  }
  EXPECT_NEAR(sum / 64.0, 100, 127.0 / 64 * 2);

  // Counts far above 256 work in wider arithmetic: values stay in range.
  Image wide(Uniform(4, 4, 200));
  ASSERT_EQ(YpImage_ColorDither(wide, wide, 1 << 30, 1 << 30, 1 << 30, 5), 0);
  for (uint8_t v : Reds(wide.buffer(0), 4, 4))
    EXPECT_NEAR(v, 200, 1);
}

TEST(ColorDither, FormatsAndRefusals)
{
  // RGBX8 gives RGBX8, the fourth byte copied.
  Image rgbx(Uniform(3, 2, 255, 42, true)), out(0, 0);
  ASSERT_EQ(YpImage_ColorDither(rgbx, out, 2, 2, 2, 0), 0);
  EXPECT_EQ(Formats(out), "RGBXu8");
  EXPECT_EQ(Pixel(out.buffer(0), 2, 1), (Bytes{255, 255, 255, 42}));

  Image source(Uniform(4, 4, 128)), untouched(Uniform(4, 4, 9));
  EXPECT_EQ(YpImage_ColorDither(source, untouched, 256, 256, 256, 3), YRES_NOTHING_TO_DO);
  // One level would divide by zero: counts below 2 are out of range.
  for (int levels : {1, 0, -4})
    EXPECT_EQ(YpImage_ColorDither(source, untouched, 2, levels, 2, 0), YRES_OUT_OF_RANGE);
  EXPECT_EQ(Reds(untouched.buffer(0), 4, 4), Bytes(16, 9));

  Image grey(YpImage_New(2, 2, YpPIXEL_GRAY, 0, U8, 1)), fresh(0, 0);
  EXPECT_EQ(YpImage_ColorDither(grey, fresh, 2, 2, 2, 0), YRES_NO_DATA);
  EXPECT_EQ(fresh->PixelBuffers_Count, 0);
  Image unusable(YpImage_New(4, 4, YpPIXEL_RGBA, 0, U8, 1));
  unusable.buffer(0)->BytesPerPixel--;
  EXPECT_EQ(YpImage_ColorDither(source, unusable, 2, 2, 2, 0), YRES_NO_DATA);
  Image empty(YpImage_New(0, 0, YpPIXEL_RGBA, 0, U8, 0));
  EXPECT_EQ(YpImage_ColorDither(empty, empty, 2, 2, 2, 0), 0);
  EXPECT_EQ(YpImage_ColorDither(nullptr, source, 2, 2, 2, 0), YRES_NO_DATA);
  EXPECT_EQ(YpImage_ColorDither(source, nullptr, 2, 2, 2, 0), YRES_NO_DESTINATION);
}

// Another thread clears the flag once the dither has set it: the dither
// stops after the row in progress, dithered rows above and the destination's
// previous content below.
TEST(ColorDither, ClearingTheFlagStopsBetweenRows)
{
  const int64_t w = 256, h = 4096;
  Image source(Uniform(w, h, 255));
  bool stopped = false;
  for (int attempt = 0; attempt < 20 && !stopped; attempt++) {
    Image out(Uniform(w, h, 1));
    std::atomic_ref<uint8_t> flag(Yp_CGoOn);
    flag.store(0);
    std::thread clearer([&] {
      while (flag.load() == 0)
        std::this_thread::yield();
      flag.store(0);
    });
    int rc = YpImage_ColorDither(source, out, 2, 2, 2, 0);
    if (rc == 0) // finished before the clear arrived
      flag.store(1);
    clearer.join();
    if (rc == 0)
      continue;
    ASSERT_EQ(rc, YRES_NO_DATA);
    stopped = true;
    // Rows are whole: dithered (255) down to the stop, untouched (1) below.
    int64_t done = 0;
    while (done < h && Pixel(out.buffer(0), 0, done)[0] == 255)
      done++;
    EXPECT_LT(done, h);
    for (int64_t y = 0; y < h; y++)
      ASSERT_EQ(Pixel(out.buffer(0), w - 1, y)[0], y < done ? 255 : 1) << y;
  }
  EXPECT_TRUE(stopped);
  std::atomic_ref<uint8_t>(Yp_CGoOn).store(1);
}

} // namespace dither_test
