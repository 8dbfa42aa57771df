// The exact reductions: halving and the integer box reduction.
#include "ImageTest.h"
#include "image/ScaleInternal.h"

#include "core/TempDir.h"
#include "tools/ToolRun.h"

#include <math.h>
#include <unistd.h>

#include <random>

namespace halving_test {

using namespace imagetest;

// A result image released at the end of the scope.
struct Halved {
  Image out{0, 0};
  int rc;
  explicit Halved(YpImage *source) : rc(YpImage_ScaleQuick50Percent(source, out)) {}
};

TEST(Halving, Averages)
{
  struct Case {
    int64_t w, h;
    int32_t type;
    std::vector<double> in, out;
  } cases[] = {
      // To nearest, halves to even: 1.75 gives 2, 1.25 gives 1, 0.5 gives
      // 0 and 1.5 gives 2, on either side of 0.
      {2, 2, U8, {1, 2, 2, 2}, {2}},
      {2, 2, U8, {1, 1, 1, 2}, {1}},
      {2, 2, U8, {0, 0, 1, 1}, {0}},
      {2, 2, U8, {1, 1, 2, 2}, {2}},
      {2, 2, U8, {255, 255, 255, 255}, {255}},
      {2, 2, I16, {-1, -2, -2, -2}, {-2}},
      {2, 2, I16, {1, 2, 2, 2}, {2}},
      {2, 2, I16, {-1, -1, 0, 0}, {0}},
      {2, 2, I16, {-3, -3, 0, 0}, {-2}},
      {1, 2, I16, {-3, -2}, {-2}},
      {2, 2, I8, {-1, -2, -2, -2}, {-2}},
      {2, 2, U16, {65535, 65535, 65534, 65535}, {65535}},
      // Single precision in the order a, b, c, d: the large values cancel
      // only after one of the ones is lost.
      {2, 2, F32, {100000000, 1, -100000000, 1}, {0.25}},
      {1, 5, U8, {10, 20, 30, 40, 250}, {15, 35}},
      {5, 1, U8, {10, 20, 30, 40, 250}, {15, 35}},
      {5, 3, U8, {0, 2, 4, 6, 99, 8, 10, 12, 14, 99, 99, 99, 99, 99, 99}, {5, 9}},
  };
  for (const Case &c : cases) {
    Image source(YpImage_New(c.w, c.h, 0, 0, 0, 0));
    YpPixelBuffer *b = AddZero(source, YpPIXEL_GRAY, 1, c.type);
    for (size_t i = 0; i < c.in.size(); i++)
      switch (c.type) {
      case U8: b->Data[i] = (uint8_t)c.in[i]; break;
      case I8: ((int8_t *)b->Data)[i] = (int8_t)c.in[i]; break;
      case U16: ((uint16_t *)b->Data)[i] = (uint16_t)c.in[i]; break;
      case I16: ((int16_t *)b->Data)[i] = (int16_t)c.in[i]; break;
      case F32: ((float *)b->Data)[i] = (float)c.in[i]; break;
      }
    Halved h(source);
    ASSERT_EQ(h.rc, 0);
    ASSERT_EQ((size_t)(h.out->Width * h.out->Height), c.out.size()) << c.w << "x" << c.h;
    const YpPixelBuffer *o = h.out.buffer(0);
    for (size_t i = 0; i < c.out.size(); i++) {
      double v = 0;
      switch (c.type) {
      case U8: v = o->Data[i]; break;
      case I8: v = ((const int8_t *)o->Data)[i]; break;
      case U16: v = ((const uint16_t *)o->Data)[i]; break;
      case I16: v = ((const int16_t *)o->Data)[i]; break;
      case F32: v = ((const float *)o->Data)[i]; break;
      }
      EXPECT_EQ(v, c.out[i]) << c.w << "x" << c.h << " type " << c.type << " pixel " << i;
    }
  }
}

TEST(Halving, AlphaIsAveragedLikeColour)
{
  Image source(MakeOf<uint8_t>(2, 1, YpPIXEL_RGBA, 4, U8, {255, 0, 0, 0, 0, 0, 255, 255}));
  Halved h(source);
  EXPECT_EQ(Pixel(h.out.buffer(0), 0, 0), (Bytes{128, 0, 128, 128}));
}

TEST(Halving, UncomputedBuffersAreNotKept)
{
  Image source(YpImage_New(4, 4, 0, 0, 0, 0));
  AddZero(source, YpPIXEL_RGBA, 4, F16);
  AddFilled(source, {8, 16, 32, 64});
  Halved h(source);
  EXPECT_EQ(h.rc, 0);
  EXPECT_EQ(h.out->Width, 2);
  ASSERT_EQ(h.out->PixelBuffers_Count, 1);
  EXPECT_EQ(Pixel(h.out.buffer(0), 1, 1), (Bytes{8, 16, 32, 64}));
}

TEST(Halving, Failures)
{
  // Nothing to halve: the destination keeps what it had.
  Image one(MakeOf<uint8_t>(1, 1, YpPIXEL_GRAY, 0, U8, {9}));
  Image kept(MakeOf<uint8_t>(3, 3, YpPIXEL_GRAY, 0, U8, {7}));
  EXPECT_EQ(YpImage_ScaleQuick50Percent(one, kept), YRES_NOTHING_TO_DO);
  EXPECT_EQ(kept->Width, 3);
  EXPECT_EQ(Pixel(kept.buffer(0), 2, 2), Bytes{7});

  // A buffer without pixels: -10, and again the destination is unchanged.
  Image hollow(YpImage_New(4, 4, 0, 0, 0, 0));
  ASSERT_EQ(YpImage_PixelBufferAdd(hollow, YpPIXEL_GRAY, 1, U8, 0, nullptr), 0);
  EXPECT_EQ(YpImage_ScaleQuick50Percent(hollow, kept), YRES_NO_DATA);
  EXPECT_EQ(kept->Width, 3);

  // No buffers at all: the size alone.
  Image empty(6, 4);
  Halved h(empty);
  EXPECT_EQ(h.rc, 0);
  EXPECT_EQ(h.out->Width, 3);
  EXPECT_EQ(h.out->Height, 2);
  EXPECT_EQ(h.out->PixelBuffers_Count, 0);
}

TEST(Halving, IntoItself)
{
  Image image(Numbered(4, 2));
  EXPECT_EQ(YpImage_ScaleQuick50Percent(image, image), 0);
  EXPECT_EQ(image->Width, 2);
  EXPECT_EQ(image->Height, 1);
  // (1 + 2 + 11 + 12) / 4 and (3 + 4 + 13 + 14) / 4.
  EXPECT_EQ(Values<uint8_t>(image.buffer(0), 2, 1), (Bytes{6, 8}));
}

TEST(Halving, PackedArrays)
{
  const uint8_t u8[] = {1, 2, 3, 4, 5, 6, 7, 8}; // 2 x 2 pixels of 2 components
  uint8_t o8[2] = {};
  EXPECT_EQ(YpPixels_Scale50Percent_u8(u8, 2, 2, 2, o8), 0);
  EXPECT_EQ(o8[0], (1 + 3 + 5 + 7) / 4);
  EXPECT_EQ(o8[1], (2 + 4 + 6 + 8) / 4);
  const uint16_t u16[] = {65535, 65534};
  uint16_t o16 = 0;
  EXPECT_EQ(YpPixels_Scale50Percent_u16(u16, 2, 1, 1, &o16), 0);
  EXPECT_EQ(o16, 65534);
  const int16_t i16[] = {-3, -2, 5, 6};
  int16_t oi[2] = {};
  EXPECT_EQ(YpPixels_Scale50Percent_i16(i16, 1, 4, 1, oi), 0);
  EXPECT_EQ(oi[0], -2);
  EXPECT_EQ(oi[1], 6);
  EXPECT_EQ(YpPixels_Scale50Percent_u8(u8, 1, 1, 1, o8), YRES_NOTHING_TO_DO);
  uint8_t untouched = 77;
  EXPECT_EQ(YpPixels_Scale50Percent_u8(u8, 2, 2, 0, &untouched), 0);
  EXPECT_EQ(untouched, 77);
}

// --- the integer box reduction ---

struct Reduced {
  Image out{0, 0};
  int rc;
  Reduced(YpImage *source, int64_t n) : rc(_ImageScaleDownByIntegerBoxFilter(source, out, n)) {}
};

TEST(BoxReduce, Averages)
{
  {
    // Blocks of 0..8 and of eight 1s and one 2, rounded to nearest.
    Image source(MakeOf<uint8_t>(6, 6, YpPIXEL_GRAY, 0, U8,
                                 {0, 1, 2, 1, 1, 1, 3, 4, 5, 1, 2, 1, 6, 7, 8, 1, 1, 1,
                                  0, 0, 0, 9, 9, 9, 0, 0, 0, 9, 9, 9, 0, 0, 1, 9, 9, 9}));
    Reduced r(source, 3);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(Values<uint8_t>(r.out.buffer(0), 2, 2), (Bytes{4, 1, 0, 9}));
  }
  {
    Image source(MakeOf<int16_t>(3, 3, YpPIXEL_GRAY, 0, I16, {-2, -1, -1, -1, -1, -1, -1, -1, -1}));
    Reduced r(source, 3);
    EXPECT_EQ(Values<int16_t>(r.out.buffer(0), 1, 1), std::vector<int16_t>{-1});
  }
  {
    // 17 / 9 and -17 / 9 are nearer to 2 and -2 than to 1 and -1.
    Image bytes(MakeOf<uint8_t>(3, 3, YpPIXEL_GRAY, 0, U8, {1, 2, 2, 2, 2, 2, 2, 2, 2}));
    Reduced b(bytes, 3);
    EXPECT_EQ(Values<uint8_t>(b.out.buffer(0), 1, 1), Bytes{2});
    Image signed16(MakeOf<int16_t>(3, 3, YpPIXEL_GRAY, 0, I16, {-1, -2, -2, -2, -2, -2, -2, -2, -2}));
    Reduced s(signed16, 3);
    EXPECT_EQ(Values<int16_t>(s.out.buffer(0), 1, 1), std::vector<int16_t>{-2});
    // 4 x 4 blocks: 24 / 16 = 1.5 gives 2, 40 / 16 = 2.5 gives 2.
    Image even(MakeOf<uint8_t>(8, 4, YpPIXEL_GRAY, 0, U8,
                               {1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2,
                                2, 2, 2, 2, 3, 3, 3, 3, 2, 2, 2, 2, 3, 3, 3, 3}));
    Reduced e(even, 4);
    EXPECT_EQ(Values<uint8_t>(e.out.buffer(0), 2, 1), (Bytes{2, 2}));
  }
  // Single precision: 121 times 1/121 falls short of 1, 9 times 1/9 does not.
  for (auto [n, expected] : {std::pair{11, 0.99999994f}, std::pair{3, 1.0f}}) {
    Image source(MakeOf<float>(n, n, YpPIXEL_GRAY, 0, F32, {1.0f}));
    Reduced r(source, n);
    EXPECT_EQ(Values<float>(r.out.buffer(0), 1, 1)[0], expected) << n;
  }
}

TEST(BoxReduce, UnusedEdgesAndSmallSources)
{
  // 10 x 7 by 3: column 9 and row 6 take no part.
  Image source(YpImage_New(10, 7, 0, 0, 0, 0));
  AddZero(source, YpPIXEL_GRAY, 1, U8);
  for (int64_t y = 0; y < 7; y++)
    source.buffer(0)->Data[y * 10 + 9] = 255;
  memset(source.buffer(0)->Data + 60, 255, 10);
  Reduced r(source, 3);
  EXPECT_EQ(r.out->Width, 3);
  EXPECT_EQ(r.out->Height, 2);
  EXPECT_EQ(Values<uint8_t>(r.out.buffer(0), 3, 2), Bytes(6, 0));

  // A source lower than the factor averages the rows it has.
  Image low(MakeOf<uint8_t>(8, 2, YpPIXEL_GRAY, 0, U8, {200}));
  Reduced l(low, 4);
  EXPECT_EQ(l.out->Width, 2);
  EXPECT_EQ(l.out->Height, 1);
  EXPECT_EQ(Values<uint8_t>(l.out.buffer(0), 2, 1), (Bytes{200, 200}));
}

TEST(BoxReduce, WideSumsDoNotOverflow)
{
  // 2048 x 2048 pixels of 65535 sum past 32 bits.
  Image source(MakeOf<uint16_t>(2048, 2048, YpPIXEL_GRAY, 0, U16, {65535}));
  Reduced r(source, 2048);
  EXPECT_EQ(Values<uint16_t>(r.out.buffer(0), 1, 1), std::vector<uint16_t>{65535});
  Image scaled(0, 0);
  EXPECT_EQ(YpImage_Scale(source, scaled, 1, 1, YpFILTER_BOX, 1, 1.0, nullptr, nullptr), 1);
  EXPECT_EQ(Values<uint16_t>(scaled.buffer(0), 1, 1), std::vector<uint16_t>{65535});
}

TEST(BoxReduce, UncomputedBuffersAreNotKept)
{
  Image source(YpImage_New(6, 6, 0, 0, 0, 0));
  AddZero(source, YpPIXEL_RGBA, 4, F16);
  AddFilled(source, {1, 2, 3, 4});
  Reduced r(source, 3);
  ASSERT_EQ(r.out->PixelBuffers_Count, 1);
  EXPECT_EQ(Pixel(r.out.buffer(0), 1, 1), (Bytes{1, 2, 3, 4}));
}

// --- rounding and the sides the exact reductions take ---

namespace {

template <typename T> YpImage *Noise(int64_t w, int64_t h, int32_t type, int32_t channels, uint32_t seed)
{
  std::mt19937 random(seed);
  YpImage *image = MakeOf<T>(w, h, channels == 1 ? YpPIXEL_GRAY : YpPIXEL_RGBA, channels, type, {0});
  T *p = (T *)image->PixelBuffers[0]->Data;
  for (int64_t i = 0; i < w * h * channels; i++)
    p[i] = (T)random();
  return image;
}

template <typename T> double Mean(YpImage *image)
{
  const YpPixelBuffer *b = image->PixelBuffers[0];
  const int64_t n = image->Width * image->Height * (b->BytesPerPixel / (int64_t)sizeof(T));
  double sum = 0;
  for (int64_t i = 0; i < n; i++)
    sum += ((const T *)b->Data)[i];
  return sum / (double)n;
}

} // namespace

TEST(ExactReductions, RoundWithoutBias)
{
  // Blocks that tile the picture exactly keep its mean: before, every
  // average was rounded down and the mean fell by 3/8 of a level or more.
  Image bytes(Noise<uint8_t>(960, 960, U8, 1, 5));
  for (int64_t n : {2, 3, 4, 8}) {
    Image out(0, 0);
    ASSERT_EQ(YpImage_Scale(bytes, out, 960 / n, 960 / n, YpFILTER_BOX, 1, 1.0, nullptr, nullptr), 1);
    EXPECT_NEAR(Mean<uint8_t>(out), Mean<uint8_t>(bytes), 0.01) << n;
  }
  Image words(Noise<uint16_t>(960, 960, U16, 1, 6));
  Image halved(0, 0);
  ASSERT_EQ(YpImage_ScaleQuick50Percent(words, halved), 0);
  EXPECT_NEAR(Mean<uint16_t>(halved), Mean<uint16_t>(words), 0.01);

  // A mip chain of four halvings stays as bright as its first level.
  Image level(Noise<uint8_t>(1024, 1024, U8, 4, 7));
  const double first = Mean<uint8_t>(level);
  for (int i = 0; i < 4; i++) {
    Image next(0, 0);
    ASSERT_EQ(YpImage_ScaleQuick50Percent(level, next), 0);
    EXPECT_NEAR(Mean<uint8_t>(next), first, 0.05) << "level " << i + 1;
    std::swap(level.p, next.p);
  }
}

// The box kinds beside OpenCV's INTER_AREA, on the exact reductions and on
// sides they do not divide, which are filtered over every source pixel: a
// 720 x 477 picture halved to 360 x 238 keeps its last row.
class ScaleOpenCV : public TempDirTest {};

TEST_F(ScaleOpenCV, BoxReductionsMatchInterArea)
{
  const char *python = "/usr/bin/python3";
  ASSERT_EQ(access(python, X_OK), 0) << "python3-opencv (scripts/install-deps)";
  struct Case {
    int64_t w, h, W, H, channels;
    int kind;
    double tolerance; // the largest difference in levels
  } cases[] = {
      {64, 64, 32, 32, 4, YpFILTER_BOX, 1},     {90, 60, 30, 20, 4, YpFILTER_QUICK, 1},
      {96, 64, 24, 16, 1, YpFILTER_BOX, 1},     {720, 477, 360, 238, 4, YpFILTER_BOX, 2},
      {101, 51, 50, 25, 1, YpFILTER_QUICK, 2},
  };
  std::string jobs;
  std::vector<std::unique_ptr<Image>> sources;
  for (const Case &c : cases) {
    const std::string id = std::to_string(sources.size());
    sources.push_back(std::make_unique<Image>(Noise<uint8_t>(c.w, c.h, U8, (int32_t)c.channels, 9)));
    YpPixelBuffer *b = sources.back()->buffer(0);
    // The last source row bright, the one before dark: a dropped row shows.
    memset(b->Data + (c.h - 2) * c.w * c.channels, 0, (size_t)(c.w * c.channels));
    memset(b->Data + (c.h - 1) * c.w * c.channels, 255, (size_t)(c.w * c.channels));
    Write("in" + id, std::string((const char *)b->Data, (size_t)(c.w * c.h * c.channels)));
    jobs += std::to_string(c.w) + " " + std::to_string(c.h) + " " + std::to_string(c.channels) + " in" + id +
            " " + std::to_string(c.W) + " " + std::to_string(c.H) + " out" + id + "\n";
  }
  Write("jobs", jobs);
  const ToolOutput run = ToolRun(python, {std::string(YLV_TEST_DATA_DIR) + "/opencv/resize_area.py", "jobs"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  for (size_t k = 0; k < sources.size(); k++) {
    const Case &c = cases[k];
    const std::string reference = Read("out" + std::to_string(k));
    const int64_t n = c.W * c.H * c.channels;
    ASSERT_EQ((int64_t)reference.size(), n);
    Image out(0, 0);
    ASSERT_EQ(YpImage_Scale(*sources[k], out, c.W, c.H, c.kind, 1, 1.0, nullptr, nullptr), 1);
    ASSERT_EQ(out->Width, c.W);
    ASSERT_EQ(out->Height, c.H);
    const uint8_t *o = out.buffer(0)->Data;
    int worst = 0;
    double bias = 0;
    for (int64_t i = 0; i < n; i++) {
      const int d = (int)o[i] - (int)(uint8_t)reference[(size_t)i];
      worst = std::max(worst, abs(d));
      bias += d;
    }
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " to " + std::to_string(c.W) +
                             "x" + std::to_string(c.H);
    EXPECT_LE(worst, c.tolerance) << what;
    // OpenCV rounds the halves of its exact blocks up, which lifts its mean
    // by 1/8 of a level.
    EXPECT_LT(fabs(bias / (double)n), 0.2) << what;
  }
}

} // namespace halving_test
