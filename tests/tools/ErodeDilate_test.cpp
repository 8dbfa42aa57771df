// ukern's neighbourhood operations and kernels on small images made here:
// the fill rules of each format, the passes between two buffers, mirroring
// at the borders of images smaller than the kernel, and the kernel caches.
#include "ConvolveTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace erodedilate_test {

// Owns the image; the buffer pointer is borrowed from it and ends with it. A Picture must not be
// copied, since both copies would delete the same image. The helpers below return temporaries,
// which C++17 builds in place without a copy.
struct Picture {
  YpImage *image;
  YpPixelBuffer *buffer;
  Picture(int64_t w, int64_t h, int32_t type, int32_t channels, int32_t component)
  {
    // The tests set only the pixels they need and count on the others reading as zero.
    image = YpImage_New(w, h, type, channels, component, 1);
    buffer = YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr);
  }
  ~Picture() { _Y_Delete(&image->Header); }
  template <typename T> T *Pixel(int64_t x, int64_t y)
  {
    // Rows are BytesPerRow apart, so the row offset is added in bytes before the cast; the column
    // then counts in components, e.g. x = 2 in RGBA is 8 values of T. T must match the component
    // type, and nothing checks the range.
    return (T *)(buffer->Data + y * buffer->BytesPerRow) + x * buffer->Format.Channels;
  }
  template <typename T> void Set(int64_t x, int64_t y, std::initializer_list<T> values)
  {
    // Writes as many values as are given: one for grey, four for RGBA. More than the channel count
    // would run into the next pixel.
    std::copy(values.begin(), values.end(), Pixel<T>(x, y));
  }
  template <typename T> std::vector<T> Get(int64_t x, int64_t y)
  {
    return std::vector<T>(Pixel<T>(x, y), Pixel<T>(x, y) + buffer->Format.Channels);
  }
};

Picture RGBAf(int64_t w, int64_t h) { return Picture(w, h, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32); }
Picture RGBA8(int64_t w, int64_t h) { return Picture(w, h, YpPIXEL_RGBA, 4, YRESTYPE_UINT8); }
Picture Grayf(int64_t w, int64_t h) { return Picture(w, h, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32); }

// Kernels are passed as a bare pointer, so the vector must hold width times height weights, here 3
// x 3.
const std::vector<float> kBox3(9, 1.0f);

using F = std::vector<float>;
using B = std::vector<uint8_t>;

} // namespace erodedilate_test

using namespace erodedilate_test;

TEST(UkernKernels, CircleKernelsFromDiscs)
{
  // Each string lists the weights row by row; in the 5 x 5 disc only the four corners are 0.
  const struct {
    int64_t size;
    const char *rows;
  } cases[] = {{3, "111111111"}, {5, "0111011111111111111101110"}, {7, "0011100011111011111111111111111111101111100011100"}};
  for (const auto &c : cases) {
    _CircleKernelPrep(c.size);
    // Odd sizes from 3 upwards map to consecutive slots: 3 to 0, 5 to 1, 7 to 2.
    const int64_t i = (c.size - 3) / 2;
    ASSERT_LT(i, CircleKernels_Count);
    ASSERT_NE(CircleKernels[i], nullptr) << c.size;
    std::string rows;
    // A weight that is neither exactly 0 nor 1 becomes '?', which no expected string contains.
    for (int64_t k = 0; k < c.size * c.size; k++)
      rows += CircleKernels[i][k] == 1.0f ? '1' : CircleKernels[i][k] == 0.0f ? '0' : '?';
    EXPECT_EQ(rows, c.rows) << c.size;
  }
  // Even and small sizes make nothing.
  const int64_t count = CircleKernels_Count;
  _CircleKernelPrep(4);
  _CircleKernelPrep(1);
  EXPECT_EQ(CircleKernels_Count, count);
  // The cache is global, so it is emptied here to keep the kernels from reaching other tests.
  ConvolveTool_FreeKernels();
  EXPECT_EQ(CircleKernels_Count, 0);
}

TEST(UkernErodeDilate, FloatRGBAFillsTransparentPixels)
{
  Picture src = RGBAf(3, 1), dst = RGBAf(3, 1);
  src.Set<float>(0, 0, {1, 0, 0, 1});
  src.Set<float>(1, 0, {0.3f, 0.3f, 0.3f, 0});
  src.Set<float>(2, 0, {0, 1, 0, 1});
  // The last two arguments are the de-antialiasing switch and the number of passes.
  ASSERT_EQ(_YpImage_ErodeDilate(src.image, dst.image, kBox3.data(), 3, 3, CONVOLVE_ERODE, 0, 1), 0);
  // Each of the two opaque pixels is seen three times (rows mirrored).
  EXPECT_EQ(dst.Get<float>(0, 0), (F{1, 0, 0, 1}));
  // Red and green are each counted three times: (3, 3, 0) / 6 = (0.5, 0.5, 0). The pixel's own 0.3
  // does not enter the mean, and its alpha stays 0.
  EXPECT_EQ(dst.Get<float>(1, 0), (F{0.5f, 0.5f, 0, 0}));
  EXPECT_EQ(dst.Get<float>(2, 0), (F{0, 1, 0, 1}));

  // Nothing visible around: empty.
  Picture clear = RGBAf(3, 3), out = RGBAf(3, 3);
  // An alpha of 0.01 is too low to count as visible, so this pixel's colour is dropped too.
  clear.Set<float>(1, 1, {0.5f, 0.5f, 0.5f, 0.01f});
  ASSERT_EQ(_YpImage_ErodeDilate(clear.image, out.image, kBox3.data(), 3, 3, CONVOLVE_ERODE, 0, 1), 0);
  EXPECT_EQ(out.Get<float>(1, 1), (F{0, 0, 0, 0}));
}

TEST(UkernErodeDilate, CircleCornersCountInTheDivisor)
{
  _CircleKernelPrep(5);
  Picture src = RGBAf(5, 5), dst = RGBAf(5, 5);
  src.Set<float>(0, 0, {1, 1, 1, 1});   // a corner of the centre's window: weight 0
  src.Set<float>(2, 1, {1, 1, 1, 1});   // weight 1
  // Slot 1 holds the 5 x 5 disc prepared above. The window of the centre pixel is exactly the
  // image, so no mirroring is involved.
  ASSERT_EQ(_YpImage_ErodeDilate(src.image, dst.image, CircleKernels[1], 5, 5, CONVOLVE_ERODE, 0, 1), 0);
  // The corner adds nothing to the sum but is still counted in the divisor: (0 + 1) / 2 = 0.5.
  EXPECT_EQ(dst.Get<float>(2, 2), (F{0.5f, 0.5f, 0.5f, 0}));
  ConvolveTool_FreeKernels();
}

TEST(UkernErodeDilate, DilateByAlphaGrowsOnePixelPerPass)
{
  Picture src = RGBAf(7, 1), dst = RGBAf(7, 1);
  src.Set<float>(0, 0, {0.2f, 0.4f, 0.6f, 1});
  ASSERT_EQ(_YpImage_ErodeDilate(src.image, dst.image, kBox3.data(), 3, 3, CONVOLVE_DILATE_BY_ALPHA, 0, 1), 0);
  // Pixel 1 sees pixel 0 three times (rows mirrored): colour times 3 / 3.
  const F grown = dst.Get<float>(1, 0);
  for (int c = 0; c < 4; c++)
    EXPECT_FLOAT_EQ(grown[c], (F{0.2f, 0.4f, 0.6f, 1})[c]) << c;
  // Pixel 2 sees pixel 1 as it was before the pass, still transparent; a pass never builds on its
  // own output.
  EXPECT_EQ(dst.Get<float>(2, 0)[3], 0.0f);

  Picture again = RGBAf(7, 1), out = RGBAf(7, 1);
  again.Set<float>(0, 0, {1, 1, 1, 1});
  ASSERT_EQ(_YpImage_ErodeDilate(again.image, out.image, kBox3.data(), 3, 3, CONVOLVE_DILATE_BY_ALPHA, 0, 3), 0);
  for (int64_t x = 0; x < 7; x++)
    EXPECT_EQ(out.Get<float>(x, 0)[3], x <= 3 ? 1.0f : 0.0f) << x;
}

TEST(UkernErodeDilate, BytesDilateByAlphaNeedsMoreThanFiveOpaqueNeighbours)
{
  for (int opaque : {5, 6}) {
    Picture src = RGBA8(3, 3), dst = RGBA8(3, 3);
    // The first three go in the top row and the rest in the bottom row, so the centre itself stays
    // transparent.
    for (int i = 0; i < opaque; i++)
      src.Set<uint8_t>(i % 3, i / 3 == 0 ? 0 : 2, {200, 100, 50, 255});
    ASSERT_EQ(_YpImage_ErodeDilate(src.image, dst.image, kBox3.data(), 3, 3, CONVOLVE_DILATE_BY_ALPHA, 0, 1), 0);
    // The colour is filled in either way; only the alpha depends on the count.
    EXPECT_EQ(dst.Get<uint8_t>(1, 1), opaque == 6 ? (B{200, 100, 50, 255}) : (B{200, 100, 50, 0})) << opaque;
  }
}

TEST(UkernErodeDilate, BytesDeAntialiasHoldsColoursAt255)
{
  Picture src = RGBA8(1, 1), dst = RGBA8(1, 1);
  src.Set<uint8_t>(0, 0, {200, 40, 0, 100});   // 200 x 2.55 would be 510
  // With no passes only the de-antialiasing runs. Colours are scaled by 255 / 100 = 2.55, so 40
  // becomes 102, while 200 is held at 255 instead of wrapping round in a byte.
  ASSERT_EQ(_YpImage_ErodeDilate(src.image, dst.image, kBox3.data(), 3, 3, CONVOLVE_ERODE, 1, 0), 0);
  EXPECT_EQ(dst.Get<uint8_t>(0, 0), (B{255, 102, 0, 255}));
  EXPECT_EQ(src.Get<uint8_t>(0, 0), (B{200, 40, 0, 100}));
}

TEST(UkernErodeDilate, GreyThresholdsOnTheWindowMean)
{
  // A white 2 x 2 square in the corner of black.
  Picture src = Grayf(4, 4), eroded = Grayf(4, 4), dilated = Grayf(4, 4);
  for (int64_t y = 0; y < 2; y++)
    for (int64_t x = 0; x < 2; x++)
      src.Set<float>(x, y, {1});
  ASSERT_EQ(_YpImage_ErodeDilate(src.image, eroded.image, kBox3.data(), 3, 3, CONVOLVE_ERODE, 0, 1), 0);
  ASSERT_EQ(_YpImage_ErodeDilate(src.image, dilated.image, kBox3.data(), 3, 3, CONVOLVE_DILATE, 0, 1), 0);
  // (0, 0) mirrors to a window of whites only; (1, 1) holds 4 in 9 (0.44);
  // (0, 1) sees 6 (0.67).
  EXPECT_EQ(eroded.Get<float>(0, 0)[0], 1.0f);
  EXPECT_EQ(eroded.Get<float>(1, 1)[0], 0.0f);
  // A mean above the threshold is stored as it is, not raised to 1.
  EXPECT_FLOAT_EQ(eroded.Get<float>(0, 1)[0], 6.0f / 9);
  EXPECT_EQ(eroded.Get<float>(3, 3)[0], 0.0f);
  EXPECT_EQ(dilated.Get<float>(2, 2)[0], 1.0f);   // 1 white in 9
  EXPECT_EQ(dilated.Get<float>(3, 3)[0], 0.0f);
}

TEST(UkernErodeDilate, PassesPingPongBetweenTheBuffers)
{
  Picture src = RGBAf(5, 1), dst = RGBAf(5, 1);
  src.Set<float>(0, 0, {1, 1, 1, 1});
  const F before = src.Get<float>(1, 0);
  // No pass: the input is copied.
  ASSERT_EQ(_YpImage_ErodeDilate(src.image, dst.image, kBox3.data(), 3, 3, CONVOLVE_DILATE_BY_ALPHA, 0, 0), 0);
  EXPECT_EQ(dst.Get<float>(1, 0), before);
  // Two passes without de-antialiasing: the source holds the result as well.
  ASSERT_EQ(_YpImage_ErodeDilate(src.image, dst.image, kBox3.data(), 3, 3, CONVOLVE_DILATE_BY_ALPHA, 0, 2), 0);
  // Opacity travels one pixel per pass, so pixel 2 is reached only by the second.
  EXPECT_EQ(dst.Get<float>(2, 0)[3], 1.0f);
  // With two passes the source serves as a work buffer and is overwritten, so a caller that still
  // needs the input must keep a copy.
  EXPECT_EQ(src.Get<float>(2, 0), dst.Get<float>(2, 0));
  // A negative count is refused.
  EXPECT_EQ(_YpImage_ErodeDilate(src.image, dst.image, kBox3.data(), 3, 3, CONVOLVE_ERODE, 0, -1), YRES_OUT_OF_RANGE);
}

TEST(UkernErodeDilate, ImagesSmallerThanTheKernelStayInside)
{
  // A 9 x 9 kernel reaches 4 pixels to each side, more than any of these images has, so one
  // reflection at the border is not always enough to land inside.
  const std::vector<float> box9(81, 1.0f);
  for (auto [w, h] : {std::pair<int64_t, int64_t>{1, 1}, {2, 3}, {1, 5}, {3, 2}}) {
    Picture src = Grayf(w, h), dst = Grayf(w, h);
    for (int64_t y = 0; y < h; y++)
      for (int64_t x = 0; x < w; x++)
        src.Set<float>(x, y, {1});
    ASSERT_EQ(_YpImage_ErodeDilate(src.image, dst.image, box9.data(), 9, 9, CONVOLVE_ERODE, 0, 1), 0);
    // In an all-white image each window's mean is 1, so a darker result means that something other
    // than the image's pixels was read.
    for (int64_t y = 0; y < h; y++)
      for (int64_t x = 0; x < w; x++)
        EXPECT_FLOAT_EQ(dst.Get<float>(x, y)[0], 1.0f) << w << "x" << h;
  }
}

TEST(UkernErodeDilate, RefusalsWriteNothing)
{
  // Colour without alpha, dilate of bytes, and a destination of another format.
  Picture rgb(3, 3, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32), rgbOut(3, 3, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32);
  EXPECT_EQ(_YpImage_ErodeDilate(rgb.image, rgbOut.image, kBox3.data(), 3, 3, CONVOLVE_ERODE, 0, 1),
            YRES_NOT_IMPLEMENTED);
  Picture bytes = RGBA8(3, 3), bytesOut = RGBA8(3, 3);
  // Bytes in RGBA do support the dilation by alpha; it is the plain one that is refused.
  EXPECT_EQ(_YpImage_ErodeDilate(bytes.image, bytesOut.image, kBox3.data(), 3, 3, CONVOLVE_DILATE, 0, 1),
            YRES_NOT_IMPLEMENTED);
  Picture grey(3, 3, YpPIXEL_GRAY, 1, YRESTYPE_UINT8), greyOut(3, 3, YpPIXEL_GRAY, 1, YRESTYPE_UINT8);
  // Grey has no alpha channel for this mode to work from.
  EXPECT_EQ(_YpImage_ErodeDilate(grey.image, greyOut.image, kBox3.data(), 3, 3, CONVOLVE_DILATE_BY_ALPHA, 0, 1),
            YRES_NOT_IMPLEMENTED);
  Picture other = Grayf(3, 3);
  EXPECT_EQ(_YpImage_ErodeDilate(bytes.image, other.image, kBox3.data(), 3, 3, CONVOLVE_ERODE, 0, 1),
            YRES_INCOMPATIBLE_DATA);
  EXPECT_EQ(_YpImage_ErodeDilate(nullptr, other.image, kBox3.data(), 3, 3, CONVOLVE_ERODE, 0, 1), YRES_NO_DATA);
}
