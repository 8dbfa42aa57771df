// The scaler's entry and its paths: size completion, the fast box
// reductions, the general path on one thread and on many, the conversions
// per component type, and the refusals.
#include "ImageTest.h"

#include "ycore/SysInfo.h"

#include <math.h>

#include <algorithm>

namespace scale_test {

using namespace imagetest;

// A grey image of a component type whose values are f(x, y).
template <typename T, typename F> YpImage *Grey(int64_t w, int64_t h, int32_t type, F f)
{
  std::vector<T> v;
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      v.push_back((T)f(x, y));
  return MakeOf<T>(w, h, YpPIXEL_GRAY, 0, type, v);
}

// An RGBA8 image of a deterministic, busy pattern.
YpImage *Pattern(int64_t w, int64_t h)
{
  Bytes v;
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      for (int c = 0; c < 4; c++)
        v.push_back((uint8_t)((x * 37 + y * 11 + c * 73 + (x * y) % 29 * 5) & 255));
  return MakeOf<uint8_t>(w, h, YpPIXEL_RGBA, 4, U8, v);
}

// The n x n box average of a Gray8 image with the remainder dropped.
std::vector<uint8_t> BoxAverage(YpImage *image, int64_t n)
{
  const std::vector<uint8_t> v = Values<uint8_t>(image->PixelBuffers[0], image->Width, image->Height);
  std::vector<uint8_t> out;
  for (int64_t Y = 0; Y < image->Height / n; Y++)
    for (int64_t X = 0; X < image->Width / n; X++) {
      uint32_t sum = 0;
      for (int64_t j = 0; j < n; j++)
        for (int64_t i = 0; i < n; i++)
          sum += v[(size_t)((Y * n + j) * image->Width + X * n + i)];
      out.push_back((uint8_t)nearbyint((double)sum / (double)(n * n))); // halves to even
    }
  return out;
}

// Scales into a new image; the result and its first buffer's bytes.
struct Scaled {
  int rc;
  int64_t w, h;
  Bytes bytes;
};
Scaled ScaleOf(YpImage *source, int64_t W, int64_t H, int kind, int64_t threads = 1,
               double blur = 1.0)
{
  Image out(0, 0);
  Scaled s{YpImage_Scale(source, out, W, H, kind, threads, blur, nullptr, nullptr), out->Width,
           out->Height, {}};
  if (out->PixelBuffers_Count > 0 && out.buffer(0)->Data)
    s.bytes = Values<uint8_t>(out.buffer(0), out->Width, out->Height);
  return s;
}

TEST(Scale, CorrectNewSize)
{
  Image image(640, 480);
  struct Case {
    int64_t in[2], out[2];
  } cases[] = {{{0, 240}, {320, 240}}, {{320, 0}, {320, 240}}, {{0, 0}, {0, 0}}, {{7, 9}, {7, 9}}};
  for (const Case &c : cases) {
    int64_t size[2] = {c.in[0], c.in[1]};
    YpImage_CorrectNewSize(image, size);
    EXPECT_EQ(size[0], c.out[0]);
    EXPECT_EQ(size[1], c.out[1]);
  }
  // An image without extent leaves the size as asked.
  Image empty(0, 0);
  int64_t size[2] = {0, 5};
  YpImage_CorrectNewSize(empty, size);
  EXPECT_EQ(size[0], 0);
}

TEST(Scale, BoxKindsTakeTheExactReductions)
{
  // Blocks whose sums leave a remainder: the fast paths round it to
  // nearest with halves to even, the filtered box weighs the pixels of its
  // own blocks, so each path shows in the values. Sides that the factor
  // does not divide exactly (101 x 51 by 2) are filtered.
  auto busy = [](int64_t x, int64_t y) { return (x * 7 + y * 13) % 5 == 0 ? 0 : 1 + (x + y) % 3; };
  struct Case {
    int64_t w, h, W, H, n; // n: the block averaged; 0 for the general path
    int kind;
  } cases[] = {
      {101, 51, 50, 25, 0, YpFILTER_BOX},  {100, 100, 50, 50, 2, YpFILTER_QUICK},
      {90, 61, 30, 20, 0, YpFILTER_QUICK},
      {90, 60, 30, 20, 3, YpFILTER_BOX},   {64, 64, 2, 2, 32, YpFILTER_BOX},
      {64, 64, 1, 1, 64, YpFILTER_BOX},    {60, 60, 5, 5, 12, YpFILTER_QUICK},
      {100, 100, 40, 40, 0, YpFILTER_BOX}, {100, 100, 75, 75, 0, YpFILTER_QUICK},
      {100, 100, 50, 50, 0, YpFILTER_GAUSSIAN},
  };
  for (const Case &c : cases) {
    Image source(Grey<uint8_t>(c.w, c.h, U8, busy));
    const Scaled s = ScaleOf(source, c.W, c.H, c.kind);
    EXPECT_EQ(s.rc, 1);
    EXPECT_EQ(s.w, c.W);
    EXPECT_EQ(s.h, c.H);
    if (c.n)
      EXPECT_EQ(s.bytes, BoxAverage(source, c.n)) << c.w << " to " << c.W;
    else
      EXPECT_NE(s.bytes, BoxAverage(source, c.w / c.W)) << c.w << " to " << c.W;
  }
}

TEST(Scale, BoxFactorMustBeTheRealRatio)
{
  // 63 / 16 is 3, but 3 pixels of 63 are not 16-pixel blocks: the whole
  // image is filtered, and its bright right and bottom parts show where
  // blocks of 16 would have averaged dark pixels only.
  Image source(Grey<uint8_t>(63, 63, U8, [](int64_t x, int64_t y) { return x < 48 && y < 48 ? 0 : 255; }));
  const Scaled s = ScaleOf(source, 3, 3, YpFILTER_BOX);
  EXPECT_EQ(s.rc, 1);
  ASSERT_EQ(s.bytes.size(), 9u);
  EXPECT_EQ(s.bytes[0], 0);
  EXPECT_GT(s.bytes[8], 200);
  EXPECT_GT(s.bytes[2], 150);
}

TEST(Scale, SameImageOnEveryPath)
{
  struct Case {
    int64_t W, H;
    int kind;
  } cases[] = {{30, 20, YpFILTER_BOX}, {15, 10, YpFILTER_BOX}, {50, 33, YpFILTER_MITCHELL},
               {120, 80, YpFILTER_GAUSSIAN}};
  for (const Case &c : cases) {
    Image reference(Pattern(60, 40)), image(Pattern(60, 40));
    const Scaled expected = ScaleOf(reference, c.W, c.H, c.kind);
    EXPECT_EQ(YpImage_Scale(image, image, c.W, c.H, c.kind, 1, 1.0, nullptr, nullptr), 1);
    EXPECT_EQ(image->Width, c.W);
    EXPECT_EQ(image->Height, c.H);
    ASSERT_EQ(image->PixelBuffers_Count, 1);
    EXPECT_EQ(Values<uint8_t>(image.buffer(0), c.W, c.H), expected.bytes) << c.kind;
  }
}

TEST(Scale, OnePixelHalvedToNothing)
{
  // 1 x 1 to 0 x 0 asks for the halving, which has nothing to do: an image
  // scaled into itself stays, another destination is emptied.
  Image image(MakeOf<uint8_t>(1, 1, YpPIXEL_GRAY, 0, U8, {42}));
  EXPECT_EQ(YpImage_Scale(image, image, 0, 0, YpFILTER_BOX, 1, 1.0, nullptr, nullptr), 1);
  EXPECT_EQ(image->Width, 1);
  ASSERT_EQ(image->PixelBuffers_Count, 1);
  EXPECT_EQ(Pixel(image.buffer(0), 0, 0), Bytes{42});
  Image out(Pattern(2, 2));
  EXPECT_EQ(YpImage_Scale(image, out, 0, 0, YpFILTER_QUICK, 1, 1.0, nullptr, nullptr), 1);
  EXPECT_EQ(out->PixelBuffers_Count, 0);
}

TEST(Scale, TwoByTwoTriangleToOnePixel)
{
  Image source(MakeOf<uint8_t>(2, 2, YpPIXEL_GRAY, 0, U8, {0, 255, 255, 0}));
  EXPECT_EQ(ScaleOf(source, 1, 1, YpFILTER_TRIANGLE).bytes, Bytes{127});
}

TEST(Scale, Nearest)
{
  Image source(MakeOf<uint8_t>(4, 1, YpPIXEL_GRAY, 0, U8, {10, 20, 30, 40}));
  EXPECT_EQ(ScaleOf(source, 2, 1, YpFILTER_NEAREST, 8).bytes, (Bytes{10, 30}));
  EXPECT_EQ(ScaleOf(source, 8, 1, YpFILTER_NEAREST).bytes, (Bytes{10, 10, 20, 20, 30, 30, 40, 40}));
}

TEST(Scale, OnePixelStaysItself)
{
  Image source(MakeOf<uint8_t>(1, 1, YpPIXEL_GRAY, 0, U8, {201}));
  EXPECT_EQ(ScaleOf(source, 1, 1, YpFILTER_GAUSSIAN).bytes, Bytes{201});
}

TEST(Scale, NarrowEnlargementTakesTheLastSample)
{
  // The last output columns lie past the last source sample's filter: they
  // repeat that sample instead of reading beyond the row.
  Image source(MakeOf<uint8_t>(10, 1, YpPIXEL_GRAY, 0, U8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 250}));
  for (int kind : {YpFILTER_BOX, YpFILTER_QUICK}) {
    const Scaled s = ScaleOf(source, 40, 1, kind, 1, 0.5);
    ASSERT_EQ(s.bytes.size(), 40u);
    EXPECT_EQ(s.bytes[39], 250);
    EXPECT_EQ(s.bytes[0], 1);
  }
}

TEST(Scale, EnlargementFiltersEveryColumn)
{
  // Doubling with TRIANGLE: the first column has a single tap, the others
  // two; every column is filtered, so the edge stays in the middle.
  Image source(MakeOf<uint8_t>(4, 1, YpPIXEL_GRAY, 0, U8, {0, 0, 255, 255}));
  const Scaled s = ScaleOf(source, 8, 1, YpFILTER_TRIANGLE);
  ASSERT_EQ(s.bytes.size(), 8u);
  EXPECT_TRUE(std::is_sorted(s.bytes.begin(), s.bytes.end()));
  for (size_t i = 0; i < 4; i++)
    EXPECT_NEAR(s.bytes[i] + s.bytes[7 - i], 255, 3) << i;
  EXPECT_GT(s.bytes[4], 128);
}

TEST(Scale, MitchellClampsIntegerResults)
{
  // An edge under- and overshoots; integer types stop at 0 and the top
  // instead of wrapping, so every row still rises; floats keep the lobes.
  auto edge = [](int64_t x, int64_t) { return x < 100 ? 0 : 255; };
  for (int64_t threads : {1, 4}) {
    Image u8(Grey<uint8_t>(200, 80, U8, edge));
    const Scaled s = ScaleOf(u8, 100, 70, YpFILTER_MITCHELL, threads);
    ASSERT_EQ(s.bytes.size(), 100u * 70u);
    EXPECT_EQ(s.bytes[0], 0);
    EXPECT_EQ(s.bytes[99], 255);
    EXPECT_TRUE(std::is_sorted(s.bytes.begin(), s.bytes.begin() + 100)) << threads;

    Image f32(Grey<float>(200, 80, F32, [&](int64_t x, int64_t y) { return edge(x, y) / 255.0f; }));
    Image out(0, 0);
    ASSERT_EQ(YpImage_Scale(f32, out, 100, 70, YpFILTER_MITCHELL, threads, 1.0, nullptr, nullptr), 1);
    const std::vector<float> v = Values<float>(out.buffer(0), 100, 70);
    EXPECT_LT(*std::min_element(v.begin(), v.end()), 0.0f);
    EXPECT_GT(*std::max_element(v.begin(), v.end()), 1.0f);
  }
  // Negative 16-bit results become 0 as well.
  Image i16(Grey<int16_t>(8, 8, I16, [](int64_t x, int64_t) { return x < 4 ? -1000 : 1000; }));
  Image out(0, 0);
  ASSERT_EQ(YpImage_Scale(i16, out, 4, 4, YpFILTER_MITCHELL, 1, 1.0, nullptr, nullptr), 1);
  for (int16_t v : Values<int16_t>(out.buffer(0), 4, 4))
    EXPECT_GE(v, 0);
}

TEST(Scale, ThreadedAndSingleThreadedPassesAgree)
{
  struct Case {
    int64_t w, h, W, H, threads;
    int kind;
  } cases[] = {
      {100, 100, 200, 200, 4, YpFILTER_GAUSSIAN}, {100, 100, 200, 200, 1, YpFILTER_GAUSSIAN},
      {100, 100, 64, 200, 4, YpFILTER_TRIANGLE},  {100, 100, 200, 100, 32, YpFILTER_QUADRATIC},
      {300, 200, 97, 66, 3, YpFILTER_MITCHELL},   {150, 90, 150, 90, 0, YpFILTER_GAUSSIAN},
      {120, 120, 300, 260, -1, YpFILTER_BOX},     {200, 200, 70, 90, 8, YpFILTER_GAUSSIAN},
  };
  for (const Case &c : cases) {
    Image source(Pattern(c.w, c.h));
    const Scaled one = ScaleOf(source, c.W, c.H, c.kind, 1, 1.3);
    const Scaled many = ScaleOf(source, c.W, c.H, c.kind, c.threads, 1.3);
    EXPECT_EQ(one.bytes, many.bytes) << c.w << "x" << c.h << " to " << c.W << "x" << c.H;
    EXPECT_EQ(many.w, c.W);
  }
  // Float buffers too.
  Image f(Grey<float>(130, 140, F32,
                      [](int64_t x, int64_t y) { return sinf(x * 0.3f) * cosf(y * 0.2f) * 4; }));
  Image a(0, 0), b(0, 0);
  ASSERT_EQ(YpImage_Scale(f, a, 90, 300, YpFILTER_MITCHELL, 1, 1.0, nullptr, nullptr), 1);
  ASSERT_EQ(YpImage_Scale(f, b, 90, 300, YpFILTER_MITCHELL, 6, 1.0, nullptr, nullptr), 1);
  EXPECT_EQ(Values<float>(a.buffer(0), 90, 300), Values<float>(b.buffer(0), 90, 300));
}

TEST(Scale, ComponentTypes)
{
  // A flat image stays flat in every type: the integer ones round through
  // the bias of one half and truncate toward zero (so negative values move
  // up by one), the float one keeps values beyond 0..1.
  struct Case {
    int32_t type;
    double value;
  } cases[] = {{U8, 200}, {U16, 60000}, {I16, -12345}, {I8, -77}, {F32, 7.25}};
  for (const Case &c : cases)
    for (int kind : {YpFILTER_GAUSSIAN, YpFILTER_MITCHELL, YpFILTER_QUADRATIC}) {
      Image source(YpImage_New(9, 7, 0, 0, 0, 0));
      YpPixelBuffer *b = AddZero(source, YpPIXEL_GRAYA, 2, c.type);
      const int64_t size = b->BytesPerPixel / 2;
      for (int64_t i = 0; i < 9 * 7 * 2; i++)
        switch (c.type) {
        case U8: b->Data[i] = (uint8_t)c.value; break;
        case I8: ((int8_t *)b->Data)[i] = (int8_t)c.value; break;
        case U16: ((uint16_t *)b->Data)[i] = (uint16_t)c.value; break;
        case I16: ((int16_t *)b->Data)[i] = (int16_t)c.value; break;
        case F32: ((float *)b->Data)[i] = (float)c.value; break;
        }
      Image out(0, 0);
      ASSERT_EQ(YpImage_Scale(source, out, 20, 3, kind, 1, 1.0, nullptr, nullptr), 1);
      ASSERT_EQ(out->PixelBuffers_Count, 1);
      const YpPixelBuffer *o = out.buffer(0);
      EXPECT_EQ(o->Format.ComponentType, c.type);
      for (int64_t i = 0; i < 20 * 3 * 2; i++) {
        const uint8_t *p = o->Data + i * size;
        double v = c.type == U8 ? *p : c.type == I8 ? *(const int8_t *)p
                 : c.type == U16 ? *(const uint16_t *)p : c.type == I16 ? *(const int16_t *)p
                 : *(const float *)p;
        if (kind == YpFILTER_MITCHELL && c.value < 0)
          EXPECT_EQ(v, 0) << "clamped";
        else if (c.type == F32)
          EXPECT_NEAR(v, c.value, 1e-4) << " kind " << kind;
        else
          EXPECT_EQ(v, c.value < 0 ? c.value + 1 : c.value) << c.type << " kind " << kind;
      }
    }
}

TEST(Scale, UnsupportedBuffersAreLeftOut)
{
  for (int kind : {YpFILTER_GAUSSIAN, YpFILTER_BOX}) {
    Image source(YpImage_New(8, 8, 0, 0, 0, 0));
    YpPixelBuffer *half = AddZero(source, YpPIXEL_RGBA, 4, F16);
    AddFilled(source, {200, 100, 50, 255});
    Image out(0, 0);
    int rc = 0;
    const std::string printed =
        Printed([&] { rc = YpImage_Scale(source, out, 4, 4, kind, 1, 1.0, nullptr, nullptr); });
    EXPECT_EQ(rc, 1);
    ASSERT_EQ(out->PixelBuffers_Count, 1);
    EXPECT_EQ(out.buffer(0)->Format.ComponentType, U8);
    EXPECT_EQ(Pixel(out.buffer(0), 3, 3), (Bytes{200, 100, 50, 255}));
    if (kind == YpFILTER_GAUSSIAN) {
      char address[32], format[48];
      snprintf(address, sizeof address, "%p", (void *)source.p);
      EXPECT_EQ(printed, "YpImage_Scale() Scale.cpp:# " + std::string(YCodeYellow) + "IMPLEMENT ME  [" +
                             address + ":] [" + YpPixelFormat_ToString(&half->Format, format) + "]" +
                             YCodeNormal + "\n");
    } else {
      EXPECT_EQ(printed, "") << "the fast paths print nothing";
    }
  }
}

TEST(Scale, BlurFactorFloor)
{
  Image source(Pattern(20, 20));
  const Scaled floor = ScaleOf(source, 13, 31, YpFILTER_GAUSSIAN, 1, 0.0001);
  for (double blur : {0.0, -3.0, (double)NAN})
    EXPECT_EQ(ScaleOf(source, 13, 31, YpFILTER_GAUSSIAN, 1, blur).bytes, floor.bytes) << blur;
  EXPECT_NE(ScaleOf(source, 13, 31, YpFILTER_GAUSSIAN, 1, 1.0).bytes, floor.bytes);
}

TEST(Scale, BlurAtTheSameSizeBlurs)
{
  Image source(Grey<uint8_t>(30, 30, U8, [](int64_t x, int64_t y) { return (x + y) % 2 ? 255 : 0; }));
  const Scaled s = ScaleOf(source, 30, 30, YpFILTER_GAUSSIAN, 0, 3.0);
  for (size_t i = 100; i < 200; i++)
    EXPECT_NEAR(s.bytes[i], 128, 20);
}

TEST(Scale, Progress)
{
  struct Seen {
    std::vector<float> values;
  } seen;
  auto record = [](void *data, float f) { ((Seen *)data)->values.push_back(f); };
  Image source(YpImage_New(40, 40, 0, 0, 0, 0));
  AddFilled(source, {1, 2, 3, 4});
  AddZero(source, YpPIXEL_GRAY, 1, F32);
  EXPECT_EQ(YpImage_Scale(source, source, 60, 10, YpFILTER_GAUSSIAN, 1, 1.0, record, &seen), 1);
  ASSERT_GE(seen.values.size(), 3u);
  EXPECT_EQ(seen.values.back(), 1.0f);
  EXPECT_EQ(std::count(seen.values.begin(), seen.values.end(), 1.0f), 1);
  EXPECT_FLOAT_EQ(seen.values[0], 0.1f * 0.5f);
  EXPECT_TRUE(std::is_sorted(seen.values.begin(), seen.values.end()));

  // Without buffers the function still hears the end, and the image keeps
  // its size.
  seen.values.clear();
  Image empty(5, 5);
  EXPECT_EQ(YpImage_Scale(empty, empty, 3, 3, YpFILTER_TRIANGLE, 1, 1.0, record, &seen), 1);
  EXPECT_EQ(seen.values, std::vector<float>{1.0f});
  EXPECT_EQ(empty->Width, 5);
}

TEST(Scale, RefusalsLeaveTheDestinationAlone)
{
  Image source(Pattern(16, 16));
  struct Case {
    int64_t W, H;
    int kind;
  } cases[] = {{8, 8, 0}, {8, 8, 9}, {8, 8, -2}, {8, 8, YpFILTER_SOLID_CENTER_WITH_GAUSSIAN_FALLOFF},
               {-1, 8, YpFILTER_GAUSSIAN}, {8, -8, YpFILTER_BOX},
               {(int64_t)1 << 40, (int64_t)1 << 40, YpFILTER_GAUSSIAN}};
  for (const Case &c : cases) {
    Image out(Pattern(3, 5));
    const Bytes before = Values<uint8_t>(out.buffer(0), 3, 5);
    EXPECT_EQ(YpImage_Scale(source, out, c.W, c.H, c.kind, 1, 1.0, nullptr, nullptr), 0) << c.kind;
    EXPECT_EQ(out->Width, 3);
    EXPECT_EQ(out->Height, 5);
    ASSERT_EQ(out->PixelBuffers_Count, 1);
    EXPECT_EQ(Values<uint8_t>(out.buffer(0), 3, 5), before);
  }
  EXPECT_EQ(YpImage_Scale(nullptr, source, 3, 3, YpFILTER_BOX, 1, 1.0, nullptr, nullptr), 0);
  EXPECT_EQ(YpImage_Scale(source, nullptr, 3, 3, YpFILTER_BOX, 1, 1.0, nullptr, nullptr), 0);
}

TEST(Scale, FailedAllocationIsReported)
{
  // Pixels of some terabytes: addressable, but no machine gives them.
  Image source(Pattern(4, 4));
  Image out(Pattern(2, 2));
  for (int kind : {YpFILTER_NEAREST, YpFILTER_GAUSSIAN})
    EXPECT_EQ(YpImage_Scale(source, out, 1 << 20, 1 << 20, kind, 1, 1.0, nullptr, nullptr), 0);
  EXPECT_EQ(out->Width, 2);
  EXPECT_EQ(out->PixelBuffers_Count, 1);
}

TEST(Scale, VerbosePrintsTheTimes)
{
  Image source(Pattern(100, 100));
  Image out(0, 0);
  YpScale_Verbosity = 4;
  const std::string printed =
      Printed([&] { YpImage_Scale(source, out, 130, 120, YpFILTER_GAUSSIAN, 2, 0.5, nullptr, nullptr); });
  YpScale_Verbosity = 0;
  EXPECT_NE(printed.find("_ScalePixelBuffer() ScalePasses.cpp:#  _ImageScaleX_Thread() "), std::string::npos);
  EXPECT_NE(printed.find("_ScalePixelBuffer() ScalePasses.cpp:#  _ImageScaleY_Thread() "), std::string::npos);
  EXPECT_NE(printed.find("YpImage_Scale() Scale.cpp:#  PBlurFactor 0.500000 "), std::string::npos);
}

TEST(ScaleAlpha, ScalesOnlyTheAlpha)
{
  Image source(YpImage_New(8, 8, 0, 0, 0, 0));
  AddFilled(source, {10, 20, 30, 200});
  Image out(YpImage_New(4, 4, 0, 0, 0, 0));
  AddFilled(out, {1, 2, 3, 4});
  EXPECT_EQ(YpImage_ScaleAlpha(source, out, 4, 4, YpFILTER_GAUSSIAN, nullptr, 1.0, nullptr), 1);
  EXPECT_EQ(Pixel(out.buffer(0), 2, 2), (Bytes{1, 2, 3, 200}));
  EXPECT_EQ(YpImage_ScaleAlpha(source, source, 4, 4, YpFILTER_GAUSSIAN, nullptr, 1.0, nullptr), 0);
  EXPECT_EQ(YpImage_ScaleAlpha(source, out, 4, 4, 7, nullptr, 1.0, nullptr), 0);
}

} // namespace scale_test
