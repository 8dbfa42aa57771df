// Chroma keying: hue and RGB-distance mattes, exact keys, the window forms
// (checked against their plain definition), progress, and what becomes of
// the destination's buffers and colour.
#include "ImageTest.h"

#include <math.h>

#include <regex>
#include <set>

namespace chromakey_test {

using namespace imagetest;

namespace {

YpImage *Make(int64_t w, int64_t h, const Bytes &pixels, bool rgbx = false)
{
  YpImage *image = YpImage_New(w, h, 0, 0, 0, 0);
  AddRepeated<uint8_t>(image, rgbx ? YpPIXEL_RGB : YpPIXEL_RGBA, rgbx ? 4 : 0, U8, pixels);
  return image;
}

template <typename F> std::string Said(F call)
{
  testing::internal::CaptureStdout();
  call();
  return std::regex_replace(testing::internal::GetCapturedStdout(), std::regex(":[0-9]+"), ":#");
}

YpPixelBuffer *RGBA8(YpImage *image)
{
  return YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 0, U8, 0, nullptr);
}

std::vector<int> Alphas(YpImage *image)
{
  std::vector<int> out;
  YpPixelBuffer *b = RGBA8(image);
  for (int64_t y = 0; y < image->Height; y++)
    for (int64_t x = 0; x < image->Width; x++)
      out.push_back(Pixel(b, x, y)[3]);
  return out;
}

const YcRGBAiColor kRed = {0xFF00, 0, 0, 0}, kGrey = {0x8000, 0x8000, 0x8000, 0};

std::vector<std::pair<void *, float>> progressCalls;
void Progress(void *user, float fraction)
{
  progressCalls.push_back({user, fraction});
}

} // namespace

TEST(ChromaKey, ExactKeysCompareTheHighBytes)
{
  Image image(Make(3, 1, {255, 0, 0, 9, 254, 0, 0, 9, 0, 0, 255, 9}));
  unsigned char rc = 0;
  EXPECT_EQ(Said([&] { rc = YpImage_ChromaKey(image, image, &kRed, 0, 0.5f); }),
            "YpImage_ChromaKey() ChromaKey.cpp:# Exact  BG ff0000\n");
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(Alphas(image), (std::vector<int>{0, 255, 255}));

  Image grey(Make(2, 1, {128, 128, 128, 9, 128, 128, 129, 9}));
  EXPECT_EQ(Said([&] { rc = YpImage_ChromaKeyRGBDist(grey, grey, &kGrey, 5, nullptr, nullptr, 0, 1); }),
            "YpImage_ChromaKeyRGBDist() ChromaKey.cpp:# Exact  BG 808080\n");
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(Alphas(grey), (std::vector<int>{0, 255}));
}

// Threshold 0.1 on value; alpha 255 - (hue distance x 255.999), written where
// it reaches the tolerance x 255.999.
TEST(ChromaKey, HueKey)
{
  const Bytes pixels = {
      0,   0,   0,   9, // black: value 0, alpha 0
      20,  0,   0,   9, // dim red: value 0.078, not above the threshold
      200, 0,   0,   9, // the key's hue: 255
      0,   255, 255, 9, // the opposite hue, d = 0.5: o = 127, a = 128
      128, 0,   255, 9, // hue 270, d = 0.75 folded to 0.25: 192
      128, 255, 0,   9, // hue 90, d = 0.25: 192
  };
  const struct {
    float tolerance;
    std::vector<int> alphas;
  } cases[] = {
      {0, {0, 0, 255, 128, 192, 192}},
      {0.501f, {0, 0, 255, 128, 192, 192}}, // t = 128
      {0.51f, {0, 0, 255, 9, 192, 192}},    // t = 130: a below it leaves alpha
      {0.8f, {0, 0, 255, 9, 9, 9}},
      {7, {0, 0, 255, 9, 9, 9}},            // t held at 255
  };
  for (const auto &c : cases) {
    Image image(Make(6, 1, pixels));
    EXPECT_EQ(Said([&] { EXPECT_EQ(YpImage_ChromaKey(image, image, &kRed, 0.1f, c.tolerance), 1); }), "");
    EXPECT_EQ(Alphas(image), c.alphas) << c.tolerance;
  }
}

TEST(ChromaKey, DistanceKeyPerPixel)
{
  // r0 = 0.1: K = 25.6^2 = 655.36.
  Image image(Make(4, 1, {153, 128, 128, 9, 154, 128, 128, 9, 128, 128, 128, 9, 100, 100, 100, 9}));
  progressCalls.clear();
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(image, image, &kGrey, 0, Progress, nullptr, 0.1f, 0), 1);
  EXPECT_EQ(Alphas(image), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_TRUE(progressCalls.empty());
}

TEST(ChromaKey, WindowForms)
{
  // 3 x 3, n = 1: only the centre is written, from the top-left 2 x 2 block,
  // whose mean squared distance (0 + 0 + 900 + 900) / 4 is within K.
  const Bytes key = {128, 128, 128, 77}, near = {158, 128, 128, 77}, far = {0, 0, 0, 77};
  Bytes pixels;
  for (const Bytes *p : {&key, &near, &far, &near, &key, &far, &far, &far, &far})
    pixels.insert(pixels.end(), p->begin(), p->end());
  Image hard(Make(3, 3, pixels));
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(hard, hard, &kGrey, 1, nullptr, nullptr, 0.1f, 0), 1);
  EXPECT_EQ(Alphas(hard), (std::vector<int>{77, 77, 77, 77, 0, 77, 77, 77, 77}));

  // Soft window, the mean colour 50 from the key: (50 - 25.6) x 3.6 = 87.84.
  Image soft(Make(4, 4, {178, 128, 128, 77}));
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(soft, soft, &kGrey, 1, nullptr, nullptr, 0.1f, 1), 1);
  EXPECT_EQ(Alphas(soft), (std::vector<int>{77, 77, 77, 77, 77, 87, 87, 77, 77, 87, 87, 77, 77, 77, 77, 77}));
  // Beyond r1 x 256 the alpha is 255, within r0 x 256 it is 0.
  Image outer(Make(3, 3, {178, 128, 128, 77}));
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(outer, outer, &kGrey, 1, nullptr, nullptr, 0.1f, 0.15f), 1);
  EXPECT_EQ(Alphas(outer)[4], 255);
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(outer, outer, &kGrey, 1, nullptr, nullptr, 0.2f, 1), 1);
  EXPECT_EQ(Alphas(outer)[4], 0);
}

// The window forms slide their sums over the image; every written alpha is
// what the block's plain definition gives.
TEST(ChromaKey, WindowsMatchTheirDefinition)
{
  const int64_t w = 21, h = 17;
  Bytes pixels;
  uint32_t seed = 12345;
  for (int64_t i = 0; i < w * h; i++) {
    for (int c = 0; c < 3; c++) {
      seed = seed * 1103515245 + 12345;
      // A gradient across the image with noise on it.
      pixels.push_back((uint8_t)(10 + 5 * (i % w) + 2 * (c + 1) * (i / w) + (seed >> 16) % 30));
    }
    pixels.push_back(3);
  }
  const YcRGBAiColor key = {0x8200, 0x7e00, 0x8800, 0};
  const double kr = 0x82, kg = 0x7e, kb = 0x88;
  for (int n : {1, 2, 3})
    for (float r1 : {0.0f, 0.4f}) {
      SCOPED_TRACE(std::to_string(n) + " " + std::to_string(r1));
      // Radii near the blocks' distances, so that every outcome occurs.
      const float r0 = r1 > 0 ? 0.1f : 0.2f;
      Image image(Make(w, h, pixels));
      ASSERT_EQ(YpImage_ChromaKeyRGBDist(image, image, &key, n, nullptr, nullptr, r0, r1), 1);
      std::set<int> seen;
      const float K = (float)((r0 * 256.0) * (r0 * 256.0)), P = (float)((r1 * 256.0) * (r1 * 256.0));
      for (int64_t y = 0; y < h; y++)
        for (int64_t x = 0; x < w; x++) {
          int expected = 3;
          if (x >= n && x < w - n && y >= n && y < h - n) {
            double sum[3] = {}, d2 = 0;
            for (int64_t v = y - n; v < y + n; v++)
              for (int64_t u = x - n; u < x + n; u++) {
                const uint8_t *p = &pixels[(size_t)(v * w + u) * 4];
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
                d2 += (p[0] - kr) * (p[0] - kr) + (p[1] - kg) * (p[1] - kg) + (p[2] - kb) * (p[2] - kb);
              }
            double count = 4.0 * n * n;
            if (r1 <= 0)
              expected = d2 / count <= K ? 0 : 255;
            else {
              double mr = sum[0] / count - kr, mg = sum[1] / count - kg, mb = sum[2] / count - kb;
              double S = mr * mr + mg * mg + mb * mb;
              expected = S <= K ? 0 : S >= P ? 255 : (int)std::clamp((sqrt(S) - r0 * 256.0) * 3.6, 0.0, 255.0);
            }
          }
          ASSERT_EQ(Pixel(RGBA8(image), x, y)[3], expected) << x << "," << y;
          seen.insert(expected);
        }
      EXPECT_TRUE(seen.count(0) && seen.count(255));
      if (r1 > 0) {
        EXPECT_GT(seen.size(), 3u);
      }
    }
}

TEST(ChromaKey, ProgressOfTheWindowForms)
{
  int user = 0;
  Image tall(Make(3, 200, {1, 2, 3, 4}));
  progressCalls.clear();
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(tall, tall, &kGrey, 1, Progress, &user, 0.1f, 0), 1);
  EXPECT_EQ(progressCalls, (std::vector<std::pair<void *, float>>{
                               {&user, 64 / 200.0f}, {&user, 128 / 200.0f}, {&user, 192 / 200.0f}, {&user, -1}}));
  // Too small for any window: only the end.
  Image small(Make(2, 2, {1, 2, 3, 4}));
  progressCalls.clear();
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(small, small, &kGrey, 1, Progress, &user, 0.1f, 1), 1);
  EXPECT_EQ(progressCalls, (std::vector<std::pair<void *, float>>{{&user, -1}}));
}

TEST(ChromaKey, DestinationBuffersAndColour)
{
  // An RGBX8 image keyed in place keeps its picture in an RGBA8 buffer,
  // opaque where the key leaves alpha alone; its RGBX8 buffer goes.
  Image rgbx(Make(3, 3, {10, 20, 30, 0}, true));
  memset(rgbx.buffer(0)->Data, 128, 3); // the first pixel is the key
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(rgbx, rgbx, &kGrey, 0, nullptr, nullptr, 0.1f, 0), 1);
  EXPECT_EQ(Formats(rgbx), "RGBAu8");
  EXPECT_EQ(Pixel(RGBA8(rgbx), 0, 0), (Bytes{128, 128, 128, 0}));
  EXPECT_EQ(Pixel(RGBA8(rgbx), 2, 2), (Bytes{10, 20, 30, 255}));
  Image rgbxWindow(Make(3, 3, {10, 20, 30, 0}, true));
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(rgbxWindow, rgbxWindow, &kGrey, 1, nullptr, nullptr, 0.1f, 0), 1);
  EXPECT_EQ(Pixel(RGBA8(rgbxWindow), 0, 0), (Bytes{10, 20, 30, 255}));
  Image rgbxHue(Make(1, 1, {10, 20, 30, 0}, true));
  EXPECT_EQ(YpImage_ChromaKey(rgbxHue, rgbxHue, &kRed, 0.5f, 0), 1);
  EXPECT_EQ(Formats(rgbxHue), "RGBAu8");
  EXPECT_EQ(Pixel(RGBA8(rgbxHue), 0, 0), (Bytes{10, 20, 30, 0}));

  // Another image receives the source's colour and, where the matte leaves
  // it, its alpha; an RGBX8 buffer of it is removed.
  Image source(Make(3, 3, {200, 20, 30, 66})), other(Make(1, 1, {1, 1, 1, 1}, true));
  EXPECT_EQ(YpImage_ChromaKeyRGBDist(source, other, &kGrey, 1, nullptr, nullptr, 0.1f, 0), 1);
  EXPECT_EQ(Formats(other), "RGBAu8");
  EXPECT_EQ(Pixel(RGBA8(other), 0, 0), (Bytes{200, 20, 30, 66}));
  EXPECT_EQ(Pixel(RGBA8(other), 1, 1), (Bytes{200, 20, 30, 255}));
  EXPECT_EQ(Alphas(source), std::vector<int>(9, 66));

  // A destination whose buffer cannot serve: 1, nothing written.
  Image unusable(YpImage_New(3, 3, YpPIXEL_RGBA, 0, U8, 1));
  unusable.buffer(0)->BytesPerPixel--;
  EXPECT_EQ(YpImage_ChromaKey(source, unusable, &kRed, 0.5f, 0), 1);
  EXPECT_EQ(unusable.buffer(0)->Data[0], 0);
}

TEST(ChromaKey, SixteenBitExactKeyAndUnsupportedFormats)
{
  // The RGBAu16 key writes only into an RGBAu16 buffer the destination has.
  Image wide(YpImage_New(2, 1, 0, 0, 0, 0));
  AddRepeated<uint16_t>(wide, YpPIXEL_RGBA, 0, U16, {0x8000, 0x8000, 0x8000, 5, 0x8000, 0x8000, 0x8001, 5});
  Image none(0, 0);
  EXPECT_EQ(Said([&] { EXPECT_EQ(YpImage_ChromaKeyRGBDist(wide, none, &kGrey, 0, nullptr, nullptr, 0.1f, 0), 1); }), "");
  EXPECT_EQ(none->PixelBuffers_Count, 0);
  EXPECT_EQ(Said([&] { EXPECT_EQ(YpImage_ChromaKeyRGBDist(wide, wide, &kGrey, 3, nullptr, nullptr, 0.1f, 1), 1); }), "");
  EXPECT_EQ(Values<uint16_t>(wide.buffer(0), 2, 1),
            (std::vector<uint16_t>{0x8000, 0x8000, 0x8000, 0, 0x8000, 0x8000, 0x8001, 65535}));

  Image grey(YpImage_New(1, 1, YpPIXEL_GRAY, 0, U8, 1));
  unsigned char rc = 1;
  EXPECT_EQ(Said([&] { rc = YpImage_ChromaKey(grey, grey, &kRed, 0, 0); }),
            "YpImage_ChromaKey() ChromaKey.cpp:# IMPLEMENT ME [GRAYu8]\n");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Said([&] { rc = YpImage_ChromaKeyRGBDist(grey, grey, &kRed, 0, nullptr, nullptr, 0, 0); }),
            "YpImage_ChromaKeyRGBDist() ChromaKey.cpp:# IMPLEMENT ME [GRAYu8]\n");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Formats(grey), "GRAYu8");
}

} // namespace chromakey_test
