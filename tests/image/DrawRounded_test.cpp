// Rounded fills, rounded-off corners, rounded outlines with their quarter
// rings, and grey discs.
#include "ImageTest.h"

#include <math.h>

#include <functional>

namespace drawrounded_test {

using namespace imagetest;

namespace {

constexpr float Inside[4] = {1, 0.5f, 0, 0.8f}, Outside[4] = {0.2f, 0.4f, 0.6f, 0.5f};
constexpr float Clear[4] = {0, 0, 0, 0}, White[4] = {1, 1, 1, 1};

} // namespace

TEST(DrawRounded, FillWithoutRoundingIsAPlainFill)
{
  const struct Case {
    int64_t w;
    float radius;
  } cases[] = {{12, 0}, {12, 6}, {12, -3}, {13, 6.5f}};
  for (const Case &c : cases) {
    Image rounded(16, 8), plain(16, 8);
    YpPixelBuffer *r = AddPattern(rounded, YpPIXEL_RGBA, 4, U8);
    YpPixelBuffer *p = AddPattern(plain, YpPIXEL_RGBA, 4, U8);
    YpImage_FillRectangleRoundedRGBAf(rounded, 1, 1, c.w, 6, 7, c.radius, c.radius, 0, 0, Inside,
                                      Outside, 2, 1);
    YpImage_FillRectangleRGBAf(plain, 1, 1, c.w, 6, {Inside[0], Inside[1], Inside[2], Inside[3]});
    EXPECT_EQ(Values<uint8_t>(r, 16, 8), Values<uint8_t>(p, 16, 8)) << c.radius;
  }
}

TEST(DrawRounded, PremultipliedPanel)
{
  // 20 x 10 at (2, 1), radius 4 at every corner, flags 7, mode 2.
  Image image(24, 12);
  YpPixelBuffer *b = AddZero(image, YpPIXEL_RGBA, 4, U8);
  YpImage_FillRectangleRoundedRGBAf(image, 2, 1, 20, 10, 7, 4, 4, 4, 4, Inside, Outside, 2, 1);
  // The corner pixel lies at sqrt(32) > 5: alpha 0 and the outside colour
  // (51, 102, 153, alpha 127) premultiplied by its alpha.
  EXPECT_EQ(Pixel(b, 2, 1), (Bytes{51 * 127 / 255, 102 * 127 / 255, 153 * 127 / 255, 0}));
  // The inner corner pixel lies at sqrt(2): the inside colour (255, 127, 0,
  // alpha 204) premultiplied.
  EXPECT_EQ(Pixel(b, 5, 4), (Bytes{204, 127 * 204 / 255, 0, 204}));
  // The straight part holds the premultiplied fill word.
  EXPECT_EQ(Pixel(b, 6, 1), (Bytes{204, 102, 0, 204}));
  EXPECT_EQ(Pixel(b, 2, 5), (Bytes{204, 102, 0, 204}));
  // Rows 0-3 and 6-9 of the rectangle are spans of 12 from x + 4, rows 4 and
  // 5 full; nothing outside the rectangle is touched.
  for (int64_t y = 0; y < 12; y++)
    for (int64_t x = 0; x < 24; x++) {
      const bool inRect = x >= 2 && x < 22 && y >= 1 && y < 11;
      const bool span = inRect && ((y >= 5 && y <= 6) || (x >= 6 && x < 18));
      if (!inRect) {
        EXPECT_EQ(Pixel(b, x, y), Bytes(4, 0)) << x << "," << y;
      } else if (span) {
        EXPECT_EQ(Pixel(b, x, y), (Bytes{204, 102, 0, 204})) << x << "," << y;
      }
    }

  // Without mode 2 the colours are stored as they are, and rim pixels keep
  // the inside colour with a reduced alpha.
  Image plain(24, 12);
  YpPixelBuffer *p = AddZero(plain, YpPIXEL_RGBA, 4, U8);
  YpImage_FillRectangleRoundedRGBAf(plain, 2, 1, 20, 10, 7, 4, 4, 4, 4, Inside, Outside, 1, 1);
  EXPECT_EQ(Pixel(p, 6, 1), (Bytes{255, 128, 0, 204}));
  EXPECT_EQ(Pixel(p, 5, 4), (Bytes{255, 127, 0, 204}));
  EXPECT_EQ(Pixel(p, 2, 1), (Bytes{51, 102, 153, 0}));
  // (3, 1): offsets 3 and 4 from the centre, d = 5, e = 1: k = 0.
  // (2, 3): offsets 4 and 2, d = sqrt(20), e = 0.47: k = 0.53 x 204.
  const float e = sqrtf(20.0f) - 4;
  EXPECT_EQ(Pixel(p, 2, 3), (Bytes{255, 127, 0, (uint8_t)((1.0 - e) * 204)}));
}

TEST(DrawRounded, CornersJoinTheEdgesForAnyRadius)
{
  // Whatever the radii, each row of the panel is one run without holes,
  // mirrored left to right and top to bottom, and nothing outside the
  // rectangle changes.
  for (float r : {1.0f, 2.0f, 2.5f, 3.2f, 4.0f, 5.75f}) {
    Image image(20, 16);
    YpPixelBuffer *b = AddZero(image, YpPIXEL_RGBA, 4, U8);
    YpImage_FillRectangleRoundedRGBAf(image, 2, 2, 16, 12, 1, r, r, r, r, White, Clear, 1, 1);
    const std::string alpha = Picture(b, 20, 16, 3);
    SCOPED_TRACE(std::to_string(r) + "\n" + alpha);
    for (int64_t y = 0; y < 16; y++) {
      const std::string row = alpha.substr((size_t)y * 21, 20);
      const size_t firstSet = row.find('#'), lastSet = row.rfind('#');
      if (y < 2 || y >= 14) {
        EXPECT_EQ(firstSet, std::string::npos);
        continue;
      }
      ASSERT_NE(firstSet, std::string::npos);
      EXPECT_EQ(row.substr(firstSet, lastSet - firstSet + 1).find('.'), std::string::npos);
      EXPECT_EQ(firstSet + lastSet, 19u);
      EXPECT_EQ(row, alpha.substr((size_t)(15 - y) * 21, 20));
    }
  }
}

TEST(DrawRounded, RoundOffCorners)
{
  // Radius 2.5 (R = 3, N = 0.5) on an opaque white 6 x 6 image, top-left
  // corner only, flags 0, PAlphaSource 1.
  const struct Case {
    float insideAlpha;
    int16_t mask;
    Bytes inner, rimPixel, beyond; // (2, 2) and (1, 1); (0, 2); (0, 0)
  } cases[] = {
      // Mask 1: inside keeps its colour times A1 / 255 with alpha A1; the rim
      // pixel at d = 2.55 has k = 0.95 x 255; beyond it alpha and colour 0.
      {1, 1, {255, 255, 255, 255}, {242, 242, 242, 242}, {0, 0, 0, 0}},
      // Mask -1 with an inside alpha of 0: the alpha byte holds transparency.
      {0, -1, {255, 255, 255, 0}, {242, 242, 242, 13}, {0, 0, 0, 255}},
      {1, 0, {255, 255, 255, 255}, {255, 255, 255, 242}, {255, 255, 255, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mask);
    for (int32_t channels : {4, 3}) { // RGBA8 and RGBX8 alike
      Image image(6, 6);
      YpPixelBuffer *b = AddRepeated<uint8_t>(image, channels == 4 ? YpPIXEL_RGBA : YpPIXEL_RGB,
                                              4, U8, {255, 255, 255, 255});
      const float inside[4] = {0.5f, 0.5f, 0.5f, c.insideAlpha};
      EXPECT_EQ(YpImage_RoundOffCorners(image, 0, 0, 6, 6, inside, 2.5f, 0, 0, 0, Outside, 0,
                                        c.mask, 1, 1),
                0);
      EXPECT_EQ(Pixel(b, 2, 2), c.inner);
      EXPECT_EQ(Pixel(b, 1, 1), c.inner);
      EXPECT_EQ(Pixel(b, 0, 2), c.rimPixel);
      EXPECT_EQ(Pixel(b, 2, 0), c.rimPixel);
      EXPECT_EQ(Pixel(b, 0, 0), c.beyond);
      EXPECT_EQ(Pixel(b, 3, 3), Bytes(4, 255)); // outside the box
      EXPECT_EQ(Pixel(b, 5, 5), Bytes(4, 255)); // no radius there
    }
  }

  // Every corner, each flush in its own corner.
  Image all(8, 8);
  YpPixelBuffer *b = AddRepeated<uint8_t>(all, YpPIXEL_RGBA, 4, U8, {255, 255, 255, 255});
  EXPECT_EQ(YpImage_RoundOffCorners(all, 1, 1, 6, 6, White, 2, 2, 2, 2, Clear, 0, 1, 1, 1), 0);
  // Radius 2: the outer corner pixel lies at sqrt(8) (k = 0.17 x 255), its
  // two neighbours in the box at sqrt(5) (k = 0.76 x 255).
  for (int64_t y = 0; y < 8; y++)
    for (int64_t x = 0; x < 8; x++) {
      const bool outerX = x == 1 || x == 6, outerY = y == 1 || y == 6;
      const bool innerX = x == 2 || x == 5, innerY = y == 2 || y == 5;
      const uint8_t k = outerX && outerY                                 ? 43
                        : (outerX && innerY) || (innerX && outerY) ? 194
                                                                           : 255;
      EXPECT_EQ(Pixel(b, x, y), Bytes(4, k)) << x << "," << y;
    }

  // Alpha between the colours on the rim (PAlphaSource 5), alpha inside kept.
  Image lerp(4, 4);
  YpPixelBuffer *l = AddRepeated<uint8_t>(lerp, YpPIXEL_RGBA, 4, U8, {9, 9, 9, 99});
  const float opaque[4] = {1, 1, 1, 1}, clear[4] = {0, 0, 0, 0};
  YpImage_RoundOffCorners(lerp, 0, 0, 4, 4, opaque, 3, 0, 0, 0, clear, 0, 0, 5, 1);
  EXPECT_EQ(Pixel(l, 2, 2), (Bytes{9, 9, 9, 99}));
  const float e = sqrtf(10.0f) - 3; // (0, 2): offsets 3 and 1
  EXPECT_EQ(Pixel(l, 0, 2)[3], (uint8_t)((1 - e) * 255));
  EXPECT_EQ(Pixel(l, 0, 0)[3], 0);

  // Without anti-aliasing: inside when r >= sqrt(D) + 0.5 from the inner
  // corner pixel; with flags 1 the inside colour, else only the outside.
  Image hard(4, 4);
  YpPixelBuffer *h = AddZero(hard, YpPIXEL_RGBA, 4, U8);
  YpImage_RoundOffCorners(hard, 0, 0, 4, 4, White, 3, 0, 0, 0, Outside, 1, 0, 1, 0);
  EXPECT_EQ(Picture(h, 4, 4, 3), ".##.\n###.\n###.\n....\n");
  EXPECT_EQ(Pixel(h, 0, 0), (Bytes{51, 102, 153, 0}));
}

TEST(DrawRounded, RoundOffResultsAndMessages)
{
  Image gray(4, 4), rgba(4, 4);
  AddZero(gray, YpPIXEL_GRAY, 1, U8);
  YpPixelBuffer *b = AddZero(rgba, YpPIXEL_RGBA, 4, U8);
  int rc = 0;
  EXPECT_EQ(Printed([&] {
              rc = YpImage_RoundOffCorners(gray, 0, 0, 4, 4, White, 2, 2, 2, 2, Clear, 0, 1, 1, 1);
            }),
            ImplementMe("YpImage_RoundOffCorners", "DrawRounded.cpp", "  ", " [GRAYu8]\n"));
  EXPECT_EQ(rc, -13);
  EXPECT_EQ(YpImage_RoundOffCorners(rgba, 0, 0, 4, 4, White, 0, -1, 0, 0, Clear, 0, 1, 1, 1), -71);
  EXPECT_EQ(Values<uint8_t>(b, 4, 4), Bytes(64, 0));
  // An alpha source the RGBA painter does not know: a message per pixel.
  const std::string once =
      ImplementMe("_YpImage_DrawQuarterDisc", "DrawRounded.cpp", "  ", " PAlphaSource 3\n");
  std::string fourTimes;
  for (int i = 0; i < 4; i++)
    fourTimes += once;
  EXPECT_EQ(Printed([&] {
              YpImage_RoundOffCorners(rgba, 0, 0, 4, 4, White, 2, 0, 0, 0, Clear, 0, 1, 3, 1);
            }),
            fourTimes);
  EXPECT_EQ(Printed([&] {
              YpImage_FillRectangleRoundedRGBAf(gray, 0, 0, 4, 4, 1, 1, 0, 0, 0, White, Clear, 1,
                                                1);
            }),
            "");
  Image none(4, 4);
  EXPECT_EQ(Printed([&] {
              YpImage_FillRectangleRoundedRGBAf(none, 0, 0, 4, 4, 1, 1, 0, 0, 0, White, Clear, 1,
                                                1);
            }),
            ImplementMe("YpImage_FillRectangleRoundedRGBAf", "DrawRounded.cpp", "  ", " [none]\n"));
}

TEST(DrawRounded, GrayPanels)
{
  // On Gray8 the corner box is placed for the rounded-up radius but only the
  // truncated radius's columns and rows are processed from its first column
  // and row: with radius 2.5 the top-right box (columns 7-9, rows 0-2) is
  // painted in columns 7-8 of rows 0-1 only.
  Image image(10, 10);
  YpPixelBuffer *b = AddRepeated<uint8_t>(image, YpPIXEL_GRAY, 1, U8, {50});
  YpImage_FillRectangleRoundedRGBAf(image, 0, 0, 10, 10, 1, 0, 2.5f, 0, 0, White, Clear, 1, 1);
  std::vector<uint8_t> v = Values<uint8_t>(b, 10, 10);
  EXPECT_EQ(v[0], 255);
  EXPECT_EQ(v[6], 255);      // the span ends where the box begins
  EXPECT_EQ(v[9], 50);       // the box's last column is not processed
  EXPECT_EQ(v[2 * 10 + 7], 50); // nor its last row
  // (7, 1) lies at offsets 1 and 2: inside; (8, 0) at 2 and 3: d = 3.6, beyond.
  EXPECT_EQ(v[1 * 10 + 7], 255);
  const int J8 = (int)((1 - (sqrtf(8.0f) - 2.5f)) * 255); // (8, 1): offsets 2 and 2
  EXPECT_EQ(v[1 * 10 + 8], 255 * J8 / 255);
  EXPECT_EQ(v[8], 50); // (8, 0): beyond the rim, no flags 4
  EXPECT_EQ(v[3 * 10 + 9], 255);

  // Radius 3 (no fraction): the whole box; outside pixels blend the two
  // greys by the coverage J and take the outside grey beyond the rim with
  // flags 4; mask 1 multiplies by the coverage.
  Image whole(6, 6);
  YpPixelBuffer *w = AddRepeated<uint8_t>(whole, YpPIXEL_GRAY, 1, U8, {50});
  const float gray[4] = {0.5f, 0.5f, 0.5f, 1};
  YpImage_FillRectangleRoundedRGBAf(whole, 0, 0, 6, 6, 5, 3, 0, 0, 0, White, gray, 1, 1);
  const uint8_t g2 = Yc_RGBAf32ToGray8(gray);
  v = Values<uint8_t>(w, 6, 6);
  EXPECT_EQ(v[0], g2);
  const int J = (int)((1 - (sqrtf(10.0f) - 3)) * 255); // (0, 2): offsets 3 and 1
  EXPECT_EQ(v[2 * 6], (255 * J + g2 * (255 - J)) / 255);
  EXPECT_EQ(v[2 * 6 + 2], 255);
}

TEST(DrawRounded, RoundedOutline)
{
  const struct Case {
    int64_t w, h;
    int16_t tl, tr, bl, br;
    std::string picture; // the first rows of a 12 x 8 image, outline at (1, 1), no corners
  } cases[] = {
      {10, 1, 0, 0, 0, 0, "............\n.##########.\n............\n"},
      {1, 4, 0, 0, 0, 0, "............\n.#..........\n.#..........\n.#..........\n.#..........\n"},
      {11, 6, 3, 3, 5, 5,
       "............\n....#####...\n............\n............\n............\n............\n"
       "......#.....\n............\n"},
      {10, 6, 0, 0, 0, 0,
       "............\n.##########.\n.#........#.\n.#........#.\n.#........#.\n.#........#.\n"
       ".##########.\n............\n"},
      {0, 6, 0, 0, 0, 0, ""},
  };
  for (const Case &c : cases) {
    Image image(12, 8);
    YpPixelBuffer *b = AddZero(image, YpPIXEL_RGBA, 4, U8);
    YpImage_DrawRectangleRoundedRGBAf32(image, 1, 1, c.w, c.h, c.tl, c.tr, c.bl, c.br, 0, White,
                                        0, 0);
    // The rows shown; the rest stay empty.
    const std::string got = Picture(b, 12, 8, 0);
    EXPECT_EQ(got.substr(0, c.picture.size()), c.picture) << c.w << "x" << c.h;
    EXPECT_EQ(got.find('#', c.picture.size()), std::string::npos);
  }
}

TEST(DrawRounded, QuarterRingsAtTheCorners)
{
  // Radius 3, white, the default modes: the ring's pixels (R - 1 < d <= R)
  // take alpha 255 - k, the rim beyond it alpha k, k fading with the
  // distance.
  Image image(8, 8);
  YpPixelBuffer *b = AddZero(image, YpPIXEL_RGBA, 4, U8);
  YpImage_DrawRectangleRoundedRGBAf32(image, 0, 0, 8, 8, 3, 3, 3, 3, 1, White, 0, 0);
  auto alpha = [](float d, bool rim) {
    const int k = rim ? (int)(255 * (1 - (d - 3))) : (d - 2 > 1 ? 0 : (int)(255 * (1 - (d - 2))));
    return rim ? k : 255 - k;
  };
  EXPECT_EQ(Pixel(b, 1, 1), (Bytes{255, 255, 255, (uint8_t)alpha(sqrtf(8), false)}));
  EXPECT_EQ(Pixel(b, 1, 2), (Bytes{255, 255, 255, (uint8_t)alpha(sqrtf(5), false)}));
  EXPECT_EQ(Pixel(b, 0, 2), (Bytes{255, 255, 255, (uint8_t)alpha(sqrtf(10), true)}));
  EXPECT_EQ(Pixel(b, 0, 0), Bytes(4, 0)); // beyond the rim
  EXPECT_EQ(Pixel(b, 2, 2), Bytes(4, 0)); // inside the ring
  // Every corner alike, mirrored.
  for (int64_t y = 0; y < 8; y++)
    for (int64_t x = 0; x < 8; x++) {
      EXPECT_EQ(Pixel(b, x, y), Pixel(b, 7 - x, y));
      EXPECT_EQ(Pixel(b, x, y), Pixel(b, x, 7 - y));
    }

  // The modes that blend with the destination, and anti-aliasing off.
  Image blended(4, 4);
  YpPixelBuffer *p = AddRepeated<uint8_t>(blended, YpPIXEL_RGBA, 4, U8, {100, 100, 100, 77});
  YpImage_DrawQuarterCircleRGBA8(blended, p->Data, White, White, 3, 3, 1, 3, YpCORNER_TOP_LEFT, 1,
                                 1, 1);
  const int kRing = (int)(255 * (1 - (sqrtf(8) - 2)));
  EXPECT_EQ(Pixel(p, 2, 2), (Bytes{(uint8_t)((255 * (255 - kRing) + 100 * kRing) >> 8), 
                                   (uint8_t)((255 * (255 - kRing) + 100 * kRing) >> 8),
                                   (uint8_t)((255 * (255 - kRing) + 100 * kRing) >> 8), 77}));
  const int kRim = (int)(255 * (1 - (sqrtf(10) - 3)));
  EXPECT_EQ(Pixel(p, 1, 3)[0], (255 * kRim + 100 * (255 - kRim)) >> 8);
  YpImage_DrawQuarterCircleRGBA8(blended, p->Data, Clear, Clear, 3, 3, 1, 3, 1, 0, 0, 0);
  EXPECT_EQ(Pixel(p, 2, 2)[3], 77);
}

TEST(DrawRounded, Discs)
{
  const float color[3] = {0.2f, 0.6f, 0.9f};
  const float L = (float)(0.212671 * 0.2f + 0.71516 * 0.6f + 0.072169 * 0.9f);
  Image image(9, 9);
  YpPixelBuffer *b = AddRepeated<float>(image, YpPIXEL_GRAY, 1, F32, {-1});
  EXPECT_EQ(YpImage_DrawDisc(image, color, 4, 4, 3, 1), 0);
  std::vector<float> v = Values<float>(b, 9, 9);
  EXPECT_EQ(v[4 * 9 + 4], L);
  EXPECT_EQ(v[4 * 9 + 7], (float)((1 - (3 - 2.5)) * L)); // offset (3, 0)
  EXPECT_EQ(v[6 * 9 + 7], -1);                           // (3, 2): d = 3.61
  EXPECT_EQ(v[4 * 9 + 8], -1);                           // outside the 7 x 7 box
  // A falloff of 0: the pixel on r' itself takes the full value.
  Image rim(4, 4);
  YpPixelBuffer *r = AddRepeated<float>(rim, YpPIXEL_GRAY, 1, F32, {-1});
  EXPECT_EQ(YpImage_DrawDisc(rim, color, 0, 0, sqrtf(8) - 0.5f, 0), 0);
  v = Values<float>(r, 4, 4);
  EXPECT_EQ(v[2 * 4 + 2], L); // d = sqrt(8) = r'
  EXPECT_EQ(v[1 * 4 + 2], L);
  EXPECT_EQ(v[3], -1); // outside the box

  EXPECT_EQ(YpImage_DrawDisc(image, color, -5, 4, 3, 1), -23);
  EXPECT_EQ(YpImage_DrawDisc(image, color, 4, 4, NAN, 1), -23);
  Image none(4, 4);
  int rc = 0;
  EXPECT_EQ(Printed([&] { rc = YpImage_DrawDisc(none, color, 1, 1, 1, 1); }),
            ImplementMe("YpImage_DrawDisc", "DrawRounded.cpp", "  ", " [none]\n"));
  EXPECT_EQ(rc, -13);
  EXPECT_EQ(Printed([&] { rc = YpImage_DrawDisc(none, color, 10, 1, 1, 1); }), "");
  EXPECT_EQ(rc, -23);
}

TEST(DrawRounded, DebugSwitch)
{
  Image image(6, 3);
  AddZero(image, YpPIXEL_RGBA, 4, U8);
  _Image_DebugFillRoundedRectangleRGBAi = 1;
  std::string said = Printed([&] {
    YpImage_FillRectangleRoundedRGBAf(image, 0, 1, 6, 2, 1, 1.5f, 1, 0, 0, White, Clear, 1, 1);
  });
  _Image_DebugFillRoundedRectangleRGBAi = 0;
  const std::string head = "YpImage_FillRectangleRoundedRGBAf() DrawRounded.cpp:#  ";
  EXPECT_EQ(said, head + YCodeGreen + "00" + YCodeNormal + "  PX 0 PY 1  1 1 0 0\n" + head +
                      YCodeGreen + "LYC 0  LX 2 LY 1  LSizeX 3" + YCodeNormal + "\n" + head +
                      YCodeGreen + "LYC 1  LX 2 LY 2  LSizeX 4" + YCodeNormal + "\n");
}

} // namespace drawrounded_test
