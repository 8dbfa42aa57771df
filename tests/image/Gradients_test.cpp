// Gradient fills: linear, blended and power-curve, and the polygon
// placeholder.
#include "ImageTest.h"

#include <functional>

namespace gradients_test {

using namespace imagetest;

namespace {

constexpr float Black[4] = {0, 0, 0, 1}, White[4] = {1, 1, 1, 1};

} // namespace

TEST(Gradients, Linear)
{
  // Direction 1: one column at a time; the end colour is never reached.
  Image image(6, 2);
  YpPixelBuffer *b = AddFilled(image, {9, 9, 9, 9});
  YpImage_FillGradientRectangleRGBAf(image, 1, 1, 0, 4, 2, Black, White);
  for (int y = 0; y < 2; y++) {
    EXPECT_EQ(Pixel(b, 0, y), (Bytes{9, 9, 9, 9}));
    for (int i = 0; i < 4; i++) {
      const uint8_t v = (uint8_t)(64 * i);
      EXPECT_EQ(Pixel(b, 1 + i, y), (Bytes{v, v, v, 255}));
    }
    EXPECT_EQ(Pixel(b, 5, y), (Bytes{9, 9, 9, 9}));
  }
  // Direction 2, partly outside: rows before the image still advance the
  // colour; alpha runs with the colour.
  const float from[4] = {0, 0, 0, 0}, to[4] = {1, 0.5f, 0.25f, 1};
  YpImage_FillGradientRectangleRGBAf(image, 2, 0, -2, 6, 4, from, to);
  EXPECT_EQ(Pixel(b, 3, 0), (Bytes{128, 64, 32, 128}));
  EXPECT_EQ(Pixel(b, 3, 1), (Bytes{192, 96, 48, 192}));
}

TEST(Gradients, PowerCurve)
{
  const struct Case {
    int64_t n;
    float exponent;
    Bytes lines; // the grey of each line
  } cases[] = {
      {3, 2, {0, 64, 255}},
      {5, 1, {0, 64, 128, 192, 255}},
      {1, 1.8f, {0}},
      {1, 0, {255}},
      {3, 0.5f, {0, (uint8_t)(0.70710677f * 256), 255}},
  };
  for (const Case &c : cases) {
    for (int32_t direction : {1, 2}) {
      Image image(5, 5);
      YpPixelBuffer *b = AddFilled(image, {9, 9, 9, 9});
      const int64_t w = direction == 1 ? c.n : 2, h = direction == 1 ? 2 : c.n;
      YpImage_FillGradientRectangleExpRGBAf(image, direction, 0, 0, w, h, c.exponent, Black, White);
      for (int64_t i = 0; i < c.n; i++) {
        const uint8_t v = c.lines[(size_t)i];
        EXPECT_EQ(Pixel(b, direction == 1 ? i : 1, direction == 1 ? 1 : i), (Bytes{v, v, v, 255}))
            << c.exponent << " line " << i;
      }
    }
  }
}

TEST(Gradients, Blended)
{
  // Mode 1 with both alphas 1: stored, alpha 255.
  Image stored(2, 2);
  YpPixelBuffer *s = AddFilled(stored, {9, 9, 9, 9});
  YpImage_FillGradientRectangleBlendRGBAf(stored, 2, 0, 0, 2, 2, Black, White, 1);
  EXPECT_EQ(Pixel(s, 1, 0), (Bytes{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(s, 1, 1), (Bytes{128, 128, 128, 255}));

  // With an end alpha of 0.5 every line blends, the opaque first one too.
  Image blended(2, 2);
  YpPixelBuffer *b = AddFilled(blended, {0, 0, 0, 0});
  const float half[4] = {1, 1, 1, 0.5f};
  YpImage_FillGradientRectangleBlendRGBAf(blended, 1, 0, 0, 2, 2, White, half, 1);
  EXPECT_EQ(Pixel(b, 0, 1), (Bytes{254, 254, 254, 255}));
  EXPECT_EQ(Pixel(b, 1, 1), (Bytes{(255 * 191) >> 8, (255 * 191) >> 8, (255 * 191) >> 8, 255}));

  // Mode 3 along y with no alpha above 0: the rows are stored, alpha 0.
  Image added(2, 2);
  YpPixelBuffer *a = AddFilled(added, {200, 100, 51, 7});
  const float red[4] = {1, 0, 0, 0}, blue[4] = {0, 0, 1, 0};
  YpImage_FillGradientRectangleBlendRGBAf(added, 2, 0, 0, 2, 2, red, blue, 3);
  EXPECT_EQ(Pixel(a, 0, 0), (Bytes{255, 0, 0, 0}));
  EXPECT_EQ(Pixel(a, 0, 1), (Bytes{128, 0, 128, 0}));

  // With an alpha above 0: the message, then source plus destination times
  // alpha with the destination's alpha kept.
  Image shade(2, 2);
  YpPixelBuffer *d = AddFilled(shade, {200, 100, 51, 7});
  const float darken[4] = {0, 0, 0, 0.5f};
  EXPECT_EQ(Printed([&] {
              YpImage_FillGradientRectangleBlendRGBAf(shade, 2, 0, 0, 2, 2, darken, darken, 3);
            }),
            ImplementMe("YpImage_FillGradientRectangleBlendRGBAf", "Gradients.cpp", "  ", "\n"));
  EXPECT_EQ(Pixel(d, 1, 1), (Bytes{100, 50, 25, 7}));
}

TEST(Gradients, NothingToDrawAndMessages)
{
  Image image(3, 3);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 4, U8);
  const Bytes before = Values<uint8_t>(b, 3, 3);
  const std::string unsupported =
      ImplementMe("YpImage_FillGradientRectangleBlendRGBAf", "Gradients.cpp", "  ", "\n");
  const struct Case {
    std::function<void()> call;
    std::string said;
  } cases[] = {
      {[&] { YpImage_FillGradientRectangleRGBAf(image, 0, 0, 0, 3, 3, Black, White); }, ""},
      {[&] { YpImage_FillGradientRectangleRGBAf(image, 3, 0, 0, 3, 3, Black, White); }, ""},
      {[&] { YpImage_FillGradientRectangleRGBAf(image, 1, 0, 0, 0, 3, Black, White); }, ""},
      {[&] { YpImage_FillGradientRectangleExpRGBAf(image, 2, 0, 0, 3, 0, 2, Black, White); }, ""},
      {[&] { YpImage_FillGradientRectangleBlendRGBAf(image, 2, 0, 0, 3, 0, Black, White, 3); }, ""},
      {[&] { YpImage_FillGradientRectangleBlendRGBAf(image, 4, 0, 0, 3, 3, Black, White, 2); }, ""},
      {[&] { YpImage_FillGradientRectangleBlendRGBAf(image, 1, 0, 0, 3, 3, Black, White, 3); },
       unsupported},
      {[&] { YpImage_FillGradientRectangleBlendRGBAf(image, 2, 0, 0, 3, 3, Black, White, 2); },
       unsupported},
      // Wholly outside: the lines skip themselves.
      {[&] { YpImage_FillGradientRectangleRGBAf(image, 2, 5, 0, 3, 3, Black, White); }, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Printed(c.call), c.said);
  EXPECT_EQ(Values<uint8_t>(b, 3, 3), before);
  int rc = 0;
  EXPECT_EQ(Printed([&] { rc = Yp_DrawPolygon(); }),
            ImplementMe("Yp_DrawPolygon", "Gradients.cpp", "  ", "\n"));
  EXPECT_EQ(rc, -42);
}

} // namespace gradients_test
