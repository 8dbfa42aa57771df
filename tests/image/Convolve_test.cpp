// Convolution and edge detection: the kernel applied unmirrored, the
// mirrored border, the truncation and clamping of every format, the
// refusals, the Scharr gradients with their results, and the sums of every
// format next to OpenCV's filter2D with BORDER_REFLECT_101.
#include "ImageTest.h"

#include "core/TempDir.h"
#include "tools/ToolRun.h"

#include <math.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>

namespace convolve_test {

using namespace imagetest;

namespace {

Bytes All(YpImage *image)
{
  return Values<uint8_t>(image->PixelBuffers[0], image->Width, image->Height);
}

// An empty image holding one buffer of the format, for results.
YpImage *Target(int64_t w, int64_t h, int32_t type, int32_t channels, int32_t component)
{
  return MakeOf<uint8_t>(w, h, type, channels, component, {0xEE});
}

// A 3 x 3 kernel with one weight of 1.
std::vector<float> Pick(int column, int row)
{
  std::vector<float> k(9, 0.0f);
  k[row * 3 + column] = 1.0f;
  return k;
}

} // namespace

TEST(ImageConvolve, AppliesTheKernelUnmirroredOverMirroredBorders)
{
  Image source(Numbered(5, 4));
  Image result(Target(5, 4, YpPIXEL_GRAY, 1, U8));
  ASSERT_EQ(YpImage_Convolve(source, result, Pick(0, 0).data(), 3, 3), 0);
  Bytes out = All(result);
  auto at = [&](int x, int y) { return out[y * 5 + x]; };
  EXPECT_EQ(at(2, 2), 1 + 1 + 10 * 1); // the neighbour up and to the left
  EXPECT_EQ(at(0, 0), 1 + 1 + 10 * 1); // column -1 and row -1 read 1
  EXPECT_EQ(at(4, 3), 1 + 3 + 10 * 2);

  ASSERT_EQ(YpImage_Convolve(source, result, Pick(2, 1).data(), 3, 3), 0);
  out = All(result);
  EXPECT_EQ(at(4, 1), 1 + 3 + 10 * 1); // column 5 reads column 3
  EXPECT_EQ(at(1, 1), 1 + 2 + 10 * 1);
}

TEST(ImageConvolve, WritesSumsTruncatedAndClampedPerFormat)
{
  // A 1 x 1 kernel of 2 doubles every component, alpha too.
  const float two = 2.0f;
  Image floats(MakeOf<float>(2, 2, YpPIXEL_RGBA, 4, F32, {0.25f, -1.5f, 3, 0.5f}));
  Image floatsOut(Target(2, 2, YpPIXEL_RGBA, 4, F32));
  ASSERT_EQ(YpImage_Convolve(floats, floatsOut, &two, 1, 1), 0);
  EXPECT_EQ(Values<float>(floatsOut.buffer(0), 1, 1), (std::vector<float>{0.5f, -3, 6, 1}));
  Image gray(MakeOf<uint8_t>(2, 1, YpPIXEL_GRAY, 1, U8, {100, 200}));
  Image grayOut(Target(2, 1, YpPIXEL_GRAY, 1, U8));
  ASSERT_EQ(YpImage_Convolve(gray, grayOut, &two, 1, 1), 0);
  EXPECT_EQ(All(grayOut), (Bytes{200, 255}));

  struct Case {
    float weight;
    uint8_t expected;
  };
  Image one(MakeOf<uint8_t>(1, 1, YpPIXEL_GRAY, 1, U8, {1}));
  for (const Case &c : {Case{-3.7f, 0}, Case{255.9f, 255}, Case{12.99f, 12}, Case{300, 255}}) {
    Image out(Target(1, 1, YpPIXEL_GRAY, 1, U8));
    ASSERT_EQ(YpImage_Convolve(one, out, &c.weight, 1, 1), 0);
    EXPECT_EQ(All(out)[0], c.expected) << c.weight;
  }
  Image shorts(MakeOf<uint16_t>(1, 1, YpPIXEL_RGBA, 4, U16, {40000, 1, 0, 65535}));
  Image shortsOut(Target(1, 1, YpPIXEL_RGBA, 4, U16));
  ASSERT_EQ(YpImage_Convolve(shorts, shortsOut, &two, 1, 1), 0);
  EXPECT_EQ(Values<uint16_t>(shortsOut.buffer(0), 1, 1),
            (std::vector<uint16_t>{65535, 2, 0, 65535}));

  // The filler byte of RGBX8 is convolved like the others.
  const float half = 0.5f;
  Image rgbx(MakeOf<uint8_t>(1, 1, YpPIXEL_RGB, 4, U8, {10, 20, 30, 41}));
  Image rgbxOut(Target(1, 1, YpPIXEL_RGB, 4, U8));
  ASSERT_EQ(YpImage_Convolve(rgbx, rgbxOut, &half, 1, 1), 0);
  EXPECT_EQ(All(rgbxOut), (Bytes{5, 10, 15, 20}));
}

TEST(ImageConvolve, KeepsConstantImagesUnderNormalisedKernels)
{
  Image flat(MakeOf<uint8_t>(6, 5, YpPIXEL_GRAY, 1, U8, {90}));
  Image out(Target(6, 5, YpPIXEL_GRAY, 1, U8));
  const std::vector<float> box(9, 1.0f / 9.0f);
  ASSERT_EQ(YpImage_Convolve(flat, out, box.data(), 3, 3), 0);
  EXPECT_EQ(All(out), Bytes(30, 90));

  std::vector<float> sharpen(9, 1.0f / 8.0f);
  sharpen[4] = -1.0f;
  ASSERT_EQ(YpImage_Convolve(flat, out, sharpen.data(), 3, 3), 0);
  EXPECT_EQ(All(out), Bytes(30, 0));
  flat.buffer(0)->Data[2 * 6 + 3] = 100; // -10 at the centre clamps to 0
  ASSERT_EQ(YpImage_Convolve(flat, out, sharpen.data(), 3, 3), 0);
  EXPECT_EQ(All(out)[2 * 6 + 3], 0);
}

TEST(ImageConvolve, RefusesWhatItCannotConvolve)
{
  const std::vector<float> box(49, 1.0f);
  Image source(Numbered(4, 4));
  Image out(Target(4, 4, YpPIXEL_GRAY, 1, U8));
  const int64_t counter = out.buffer(0)->ChangeCounter;
  EXPECT_EQ(YpImage_Convolve(nullptr, out, box.data(), 3, 3), YRES_NO_DATA);
  EXPECT_EQ(YpImage_Convolve(source, nullptr, box.data(), 3, 3), YRES_NO_DESTINATION);
  for (auto [kw, kh] : {std::pair<int64_t, int64_t>{2, 3}, {3, 4}, {0, 3}, {3, 0}, {-3, 3}})
    EXPECT_EQ(YpImage_Convolve(source, out, box.data(), kw, kh), YRES_OUT_OF_RANGE)
        << kw << "x" << kh;
  Image other(Target(5, 4, YpPIXEL_GRAY, 1, U8));
  EXPECT_EQ(YpImage_Convolve(source, other, box.data(), 3, 3), YRES_INCOMPATIBLE_DATA);
  EXPECT_EQ(All(other), Bytes(20, 0xEE));

  Image rgb(MakeOf<uint8_t>(4, 4, YpPIXEL_RGB, 3, U8, {1}));
  Image rgbOut(Target(4, 4, YpPIXEL_RGB, 3, U8));
  int rc = 0;
  EXPECT_EQ(Printed([&] { rc = YpImage_Convolve(rgb, rgbOut, box.data(), 3, 3); }),
            ImplementMe("YpImage_Convolve", "Convolve.cpp", " ", " [" + Formats(rgb) + "]\n"));
  EXPECT_EQ(rc, YRES_NOT_IMPLEMENTED);
  EXPECT_EQ(All(out), Bytes(16, 0xEE));
  EXPECT_EQ(out.buffer(0)->ChangeCounter, counter);

  ASSERT_EQ(YpImage_Convolve(source, out, box.data(), 3, 3), 0);
  EXPECT_EQ(out.buffer(0)->ChangeCounter, counter + 1);
}

TEST(ImageEdgeDetect, FloatGradientsOfAStep)
{
  std::vector<float> step(8);
  for (int x = 0; x < 8; x++)
    step[x] = x < 4 ? 0.0f : 1.0f;
  Image source(MakeOf<float>(8, 8, YpPIXEL_GRAY, 1, F32, step));
  Image gx(1, 1), gy(1, 1);
  Image magnitude(MakeOf<float>(8, 8, YpPIXEL_GRAY, 1, F32, {-1}));
  float x = 1, y = 1;
  ASSERT_EQ(YpImage_EdgeDetect(source, YpKernel_Scharr3x3X, YpKernel_Scharr3x3Y, 3, gx, gy,
                               magnitude, &x, &y),
            0);
  EXPECT_EQ(x, -16.0f); // 16 pixels of 64 with gx below zero and gy zero
  EXPECT_EQ(y, 0.0f);
  std::vector<float> m = Values<float>(magnitude.buffer(0), 8, 8);
  std::vector<float> horizontal = Values<float>(gx.buffer(0), 8, 8);
  std::vector<float> vertical = Values<float>(gy.buffer(0), 8, 8);
  for (int i = 0; i < 64; i++) {
    const bool edge = i % 8 == 3 || i % 8 == 4;
    EXPECT_EQ(m[i], edge ? 16.0f : 0.0f) << i;
    EXPECT_EQ(horizontal[i], edge ? -16.0f : 0.0f) << i;
    EXPECT_EQ(vertical[i], 0.0f) << i;
  }
  EXPECT_EQ(gx->Width, 8);
}

TEST(ImageEdgeDetect, FloatSignFollowsTheCountOfCrossedGradients)
{
  // Heights x - y give gradients of opposite signs inside; x + y of the same.
  struct Case {
    float dy;
    bool positive;
  };
  for (const Case &c : {Case{-1.0f, true}, Case{1.0f, false}}) {
    std::vector<float> ramp(64);
    for (int i = 0; i < 64; i++)
      ramp[i] = (float)(i % 8) + c.dy * (float)(i / 8);
    Image source(MakeOf<float>(8, 8, YpPIXEL_GRAY, 1, F32, ramp));
    float x = 0, y = 0;
    ASSERT_EQ(YpImage_EdgeDetect(source, nullptr, nullptr, 0, nullptr, nullptr, nullptr, &x, &y),
              0);
    EXPECT_EQ(x > 0, c.positive) << c.dy;
    EXPECT_GT(y, 0.0f);
  }
}

TEST(ImageEdgeDetect, ByteMagnitudesTakeBothSignsOfTheGradient)
{
  // A step up and a step down give the same magnitude, the gradient itself
  // clamped at 255; the gradient images keep bytes, negative ones 0.
  struct Case {
    Bytes row;
    float x;
    uint8_t edge, gradient;
  };
  for (const Case &c : {Case{{0, 0, 0, 0, 255, 255, 255, 255}, 4080.0f, 255, 0},
                        Case{{255, 255, 255, 255, 0, 0, 0, 0}, 4080.0f, 255, 255},
                        Case{{0, 0, 0, 0, 1, 1, 1, 1}, 16.0f, 16, 0},
                        Case{{1, 1, 1, 1, 0, 0, 0, 0}, 16.0f, 16, 16}}) {
    Image source(MakeOf<uint8_t>(8, 8, YpPIXEL_GRAY, 1, U8, c.row));
    Image magnitude(Target(8, 8, YpPIXEL_GRAY, 1, U8));
    Image gx(0, 0);
    float x = -1, y = -1;
    ASSERT_EQ(YpImage_EdgeDetect(source, YpKernel_Scharr3x3X, YpKernel_Scharr3x3Y, 3, gx, nullptr,
                                 magnitude, &x, &y),
              0);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, 0.0f);
    const Bytes m = All(magnitude), g = All(gx);
    for (int i = 0; i < 64; i++) {
      const bool edge = i % 8 == 3 || i % 8 == 4;
      ASSERT_EQ(m[i], edge ? c.edge : 0) << i;
      ASSERT_EQ(g[i], edge ? c.gradient : 0) << i;
    }
  }
}

TEST(ImageEdgeDetect, OptionalPartsAndRefusals)
{
  Image source(MakeOf<float>(4, 4, YpPIXEL_GRAY, 1, F32, {0, 0, 1, 1}));
  EXPECT_EQ(YpImage_EdgeDetect(source, nullptr, nullptr, 3, nullptr, nullptr, nullptr, nullptr,
                               nullptr),
            0);
  EXPECT_EQ(source->PixelBuffers_Count, 1);

  // A magnitude image of another size or without the buffer is no magnitude
  // image: it keeps its pixels, and the results are still computed.
  Image small(MakeOf<float>(3, 4, YpPIXEL_GRAY, 1, F32, {7}));
  Image bytes(Target(4, 4, YpPIXEL_GRAY, 1, U8));
  for (YpImage *m : {small.p, bytes.p}) {
    float x = 0;
    ASSERT_EQ(YpImage_EdgeDetect(source, nullptr, nullptr, 3, nullptr, nullptr, m, &x, nullptr),
              0);
    EXPECT_NE(x, 0.0f);
  }
  EXPECT_EQ(Values<float>(small.buffer(0), 3, 4), std::vector<float>(12, 7));
  EXPECT_EQ(All(bytes), Bytes(16, 0xEE));

  Image rgba(MakeOf<uint8_t>(4, 4, YpPIXEL_RGBA, 4, U8, {1}));
  int rc = 0;
  EXPECT_EQ(Printed([&] {
              rc = YpImage_EdgeDetect(rgba, nullptr, nullptr, 3, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
            }),
            ImplementMe("YpImage_EdgeDetect", "Convolve.cpp", " ", " [" + Formats(rgba) + "]\n"));
  EXPECT_EQ(rc, YRES_UNSUPPORTED_FORMAT);
}

TEST(ImageKernels, HoldTheGradientPairs)
{
  const float sobel[9] = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
  const float scharr[9] = {3, 0, -3, 10, 0, -10, 3, 0, -3};
  for (int i = 0; i < 9; i++) {
    const int t = (i % 3) * 3 + i / 3; // the transposed place
    EXPECT_EQ(YpKernel_Sobel3x3X[i], sobel[i]);
    EXPECT_EQ(YpKernel_Sobel3x3Y[i], sobel[t]);
    EXPECT_EQ(YpKernel_Scharr3x3X[i], scharr[i]);
    EXPECT_EQ(YpKernel_Scharr3x3Y[i], scharr[t]);
  }
}

namespace {

// The sums of the full mask as every component has always been convolved:
// in 32-bit floats from 0, kernel row by kernel row from the top and each
// row from the left, over mirrored borders; with the sum of the magnitudes
// of the products beside it, in doubles.
template <typename T>
void FullMaskSums(const YpPixelBuffer *b, int64_t w, int64_t h, const std::vector<float> &mask,
                  int64_t kw, int64_t kh, std::vector<float> &sums, std::vector<double> &sizes)
{
  const int64_t C = b->Format.Channels;
  const T *p = (const T *)b->Data;
  // Mirrored indices of positions -reach to n - 1 + reach, from index reach.
  auto mirrored = [](int64_t n, int64_t reach) {
    std::vector<int64_t> at;
    for (int64_t c = -reach; c < n + reach; c++) {
      int64_t m = c;
      while (m < 0 || m >= n)
        m = n == 1 ? 0 : m < 0 ? -m : 2 * n - 2 - m;
      at.push_back(m);
    }
    return at;
  };
  const std::vector<int64_t> columns = mirrored(w, kw / 2), rows = mirrored(h, kh / 2);
  const int64_t *column = columns.data(), *row = rows.data();
  const float *weights = mask.data();
  sums.assign((size_t)(w * h * C), 0.0f);
  sizes.assign(sums.size(), 0.0);
  float *sum = sums.data();
  double *size = sizes.data();
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      for (int64_t c = 0; c < C; c++, sum++, size++)
        for (int64_t j = 0; j < kh; j++) {
          const T *line = p + row[y + j] * w * C + c;
          for (int64_t i = 0; i < kw; i++) {
            const float v = (float)line[column[x + i] * C], weight = weights[j * kw + i];
            *sum += weight * v;
            *size += fabs((double)weight * v);
          }
        }
}

// The outer product of two vectors, each weight divided by norm.
std::vector<float> Outer(const std::vector<float> &column, const std::vector<float> &row, float norm)
{
  std::vector<float> mask;
  for (float a : column)
    for (float b : row)
      mask.push_back(a * b / norm);
  return mask;
}

// An n x n Gaussian of sigma n / 5 computed over the square and
// normalised, as the benchmarks and callers build one.
std::vector<float> Gaussian(int64_t n)
{
  std::vector<float> mask((size_t)(n * n));
  const float sigma = (float)n / 5.0f, c = (float)(n / 2);
  float sum = 0;
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < n; i++)
      sum += mask[(size_t)(j * n + i)] =
          expf(-((i - c) * (i - c) + (j - c) * (j - c)) / (2 * sigma * sigma));
  for (float &w : mask)
    w /= sum;
  return mask;
}

} // namespace

// Masks that are outer products of a column and a row go through two short
// passes. Where the full mask's float sums are exact (integer weights and
// components) the results are the same bit for bit; normalised masks round
// differently: a sum differs from the full mask's by at most
// (kw kh + 2 (kw + kh)) 2^-24 + 2^-20 times the sum of the magnitudes of
// its products, and an integer component by at most 1. Masks that are no
// such product keep the full mask's sums exactly.
TEST(ImageConvolve, SeparableMasksKeepTheFullMasksSums)
{
  const std::vector<float> binomial{1, 4, 6, 4, 1}, slope{-2, -1, 0, 1, 2, 3, 4};
  std::vector<float> notProduct = Outer(binomial, binomial, 1);
  notProduct[7] += 1.0f / 64; // beyond any rounding of a product
  struct Case {
    const char *name;
    std::vector<float> mask;
    int64_t kw, kh;
    bool integers, product;
  };
  const Case cases[] = {
      {"binomial 5x5", Outer(binomial, binomial, 1), 5, 5, true, true},
      {"slope by binomial 7x5", Outer(binomial, slope, 1), 7, 5, true, true},
      {"box of ones 31x31", std::vector<float>(31 * 31, 1.0f), 31, 31, true, true},
      {"not a product 5x5", notProduct, 5, 5, false, false},
      {"normalised binomial 5x5", Outer(binomial, binomial, 256), 5, 5, false, true},
      {"normalised slope 7x5", Outer(binomial, slope, 7 * 16), 7, 5, false, true},
      {"box 31x31", std::vector<float>(31 * 31, 1.0f / 961), 31, 31, false, true},
      {"Gaussian 31x31", Gaussian(31), 31, 31, false, true},
      {"Gaussian 9x9", Gaussian(9), 9, 9, false, true},
  };
  struct Format {
    int32_t type, channels, component;
  };
  const Format formats[] = {{YpPIXEL_RGBA, 4, U8}, {YpPIXEL_RGB, 3, U16}, {YpPIXEL_GRAY, 1, F32}};
  // Wider than a tile of columns and taller than a band of rows, and
  // smaller than the mask.
  const std::pair<int64_t, int64_t> sizes[] = {{140, 66}, {600, 3}, {34, 12}, {3, 2}};
  std::mt19937 random(149);
  for (const Format &f : formats)
    for (auto [w, h] : sizes) {
      Image source(MakeOf<uint8_t>(w, h, f.type, f.channels, f.component, {0}));
      YpPixelBuffer *b = source.buffer(0);
      const int64_t n = w * h * f.channels;
      for (int64_t i = 0; i < n; i++) {
        // Smooth ramps with noise, and flat stretches whose exact sums
        // fall on integers.
        const uint32_t r = random() % 64, ramp = (uint32_t)((i / f.channels) % w * 3 / 2);
        const uint32_t v = (i / f.channels) % w < w / 3 ? 90 : ramp + r;
        if (f.component == U8)
          b->Data[i] = (uint8_t)std::min<uint32_t>(v, 255);
        else if (f.component == U16)
          ((uint16_t *)b->Data)[i] = (uint16_t)(v * 257);
        else
          ((float *)b->Data)[i] = (float)v - 64; // integers, so that integer masks sum exactly
      }
      for (const Case &c : cases) {
        // The reference's products take time: the largest picture (two
        // tiles of RGBA8 columns, two bands of rows) in one format, the
        // 31 x 31 masks on the smaller ones.
        if ((c.kw * c.kh > 100 && w * h > 1500) || (w * h > 5000 && f.component != U8))
          continue;
        const std::string what = std::string(c.name) + " on " + std::to_string(w) + "x" +
                                 std::to_string(h) + " of " + std::to_string(f.channels) +
                                 " components of type " + std::to_string(f.component);
        std::vector<float> sums;
        std::vector<double> magnitudes;
        if (f.component == U8)
          FullMaskSums<uint8_t>(b, w, h, c.mask, c.kw, c.kh, sums, magnitudes);
        else if (f.component == U16)
          FullMaskSums<uint16_t>(b, w, h, c.mask, c.kw, c.kh, sums, magnitudes);
        else
          FullMaskSums<float>(b, w, h, c.mask, c.kw, c.kh, sums, magnitudes);
        Image out(Target(w, h, f.type, f.channels, f.component));
        ASSERT_EQ(YpImage_Convolve(source, out, c.mask.data(), c.kw, c.kh), 0) << what;
        const YpPixelBuffer *o = out.buffer(0);
        const double bound =
            (double)(c.kw * c.kh + 2 * (c.kw + c.kh)) / (1 << 24) + 1.0 / (1 << 20);
        // Integer weights on integer components sum exactly in floats
        // below 2^24 (the floats hold integers below 1024).
        double reach = 0;
        for (float weight : c.mask)
          reach += fabs(weight) * (f.component == U8 ? 255 : f.component == U16 ? 65535 : 1024);
        const bool exact = !c.product || (c.integers && reach < (1 << 24));
        for (int64_t i = 0; i < n; i++) {
          const float r = sums[(size_t)i];
          if (f.component == F32) {
            const float got = ((const float *)o->Data)[i];
            if (exact)
              ASSERT_EQ(got, r) << what << " at " << i;
            else
              ASSERT_LE(fabs((double)got - r), bound * magnitudes[(size_t)i]) << what << " at " << i;
            continue;
          }
          const double top = f.component == U8 ? 255 : 65535;
          const double expected = std::clamp(trunc((double)r), 0.0, top);
          const double got = f.component == U8 ? o->Data[i] : ((const uint16_t *)o->Data)[i];
          ASSERT_LE(fabs(got - expected), exact ? 0.0 : 1.0 + floor(bound * magnitudes[(size_t)i]))
              << what << " at " << i << ": " << r;
        }
      }
    }
}

// Every format, several kernel shapes and image sizes down to images smaller
// than the kernel, next to OpenCV's filter2D.
class ImageConvolveOpenCV : public TempDirTest {};

TEST_F(ImageConvolveOpenCV, MatchesFilter2DWithReflect101)
{
  const char *python = "/usr/bin/python3";
  ASSERT_EQ(access(python, X_OK), 0) << "python3-opencv (scripts/install-deps)";
  struct Format {
    int32_t type, channels, component;
    const char *name;
  };
  const Format formats[] = {{YpPIXEL_RGBA, 4, U8, "u8"},  {YpPIXEL_RGB, 4, U8, "u8"},
                            {YpPIXEL_GRAY, 1, U8, "u8"},  {YpPIXEL_RGBA, 4, U16, "u16"},
                            {YpPIXEL_RGB, 3, U16, "u16"}, {YpPIXEL_GRAY, 1, U16, "u16"},
                            {YpPIXEL_RGBA, 4, F32, "f32"}, {YpPIXEL_GRAY, 1, F32, "f32"}};
  const std::pair<int64_t, int64_t> kernels[] = {{3, 3}, {5, 5}, {7, 3}, {1, 5}};
  const std::pair<int64_t, int64_t> sizes[] = {{37, 23}, {2, 3}, {1, 1}, {1, 9}, {6, 1}};

  // Every case's pixels and kernel go to files, OpenCV sums them all in one
  // run, and then each case is convolved here and compared.
  struct Case {
    const Format *format;
    int64_t kw, kh, w, h;
    std::unique_ptr<Image> source;
    std::vector<float> kernel;
  };
  std::vector<Case> cases;
  std::string jobs;
  std::mt19937 random(63);
  for (const Format &f : formats)
    for (auto [kw, kh] : kernels)
      for (auto [w, h] : sizes) {
        Case c{&f, kw, kh, w, h,
               std::make_unique<Image>(MakeOf<uint8_t>(w, h, f.type, f.channels, f.component, {0})),
               std::vector<float>((size_t)(kw * kh))};
        YpPixelBuffer *b = c.source->buffer(0);
        const int64_t n = w * h * f.channels;
        for (int64_t i = 0; i < n; i++) {
          const uint32_t r = random();
          if (f.component == U8)
            b->Data[i] = (uint8_t)r;
          else if (f.component == U16)
            ((uint16_t *)b->Data)[i] = (uint16_t)r;
          else
            ((float *)b->Data)[i] = (float)(r % 20001) / 1000.0f - 10.0f;
        }
        for (float &k : c.kernel)
          k = (float)((int)(random() % 1001) - 400) / 1000.0f; // -0.4 to 0.6
        const std::string id = std::to_string(cases.size());
        Write("in" + id, std::string((const char *)b->Data,
                                     (size_t)(n * b->BytesPerPixel / f.channels)));
        Write("kernel" + id,
              std::string((const char *)c.kernel.data(), c.kernel.size() * sizeof(float)));
        jobs += std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(f.channels) +
                " " + f.name + " " + std::to_string(kw) + " " + std::to_string(kh) + " in" + id +
                " kernel" + id + " out" + id + "\n";
        cases.push_back(std::move(c));
      }
  Write("jobs", jobs);
  ToolOutput run =
      ToolRun(python, {std::string(YLV_TEST_DATA_DIR) + "/opencv/filter2d.py", "jobs"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;

  for (size_t k = 0; k < cases.size(); k++) {
    const Case &c = cases[k];
    const Format &f = *c.format;
    const int64_t n = c.w * c.h * f.channels;
    const std::string sums = Read("out" + std::to_string(k));
    ASSERT_EQ(sums.size(), (size_t)n * sizeof(float));
    const float *reference = (const float *)sums.data();
    Image out(Target(c.w, c.h, f.type, f.channels, f.component));
    ASSERT_EQ(YpImage_Convolve(*c.source, out, c.kernel.data(), c.kw, c.kh), 0);
    const YpPixelBuffer *o = out.buffer(0);
    const std::string what = std::string(f.name) + " " + std::to_string(f.channels) + "ch " +
                             std::to_string(c.kw) + "x" + std::to_string(c.kh) + " on " +
                             std::to_string(c.w) + "x" + std::to_string(c.h);
    for (int64_t i = 0; i < n; i++) {
      const float r = reference[i];
      if (f.component == F32) {
        ASSERT_NEAR(((const float *)o->Data)[i], r, 1e-4f * (1.0f + fabsf(r)))
            << what << " at " << i;
        continue;
      }
      const double top = f.component == U8 ? 255 : 65535;
      const double expected = std::clamp(trunc((double)r), 0.0, top);
      const double got = f.component == U8 ? o->Data[i] : ((const uint16_t *)o->Data)[i];
      ASSERT_LE(fabs(got - expected), 1.0) << what << " at " << i << ": " << r;
    }
  }
}

} // namespace convolve_test
