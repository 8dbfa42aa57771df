// Corner bands: colour ring by ring and along the arc, the inside and rim
// blends, clipping and diagnostics.
#include "ImageTest.h"

#include <math.h>

#include <array>
#include <functional>

namespace cornerbands_test {

using namespace imagetest;

namespace {

YpCornerBand Band(std::initializer_list<std::array<float, 4>> colors)
{
  YpCornerBand band = {};
  for (const auto &c : colors)
    memcpy(band.Colors[band.Count++], c.data(), sizeof band.Colors[0]);
  return band;
}

// Bands of one colour each, band j of red j / 10.
std::vector<YpCornerBand> Ramp(int64_t radius)
{
  std::vector<YpCornerBand> bands;
  for (int64_t j = 0; j <= radius; j++)
    bands.push_back(Band({{(float)j / 10, 0, 0, 1}}));
  return bands;
}

// Draws only the top-left corner of radius R of a rectangle at (0, 0).
void TopLeft(YpImage *image, int64_t R, const YpCornerBand *bands, uint16_t e, uint16_t f,
             uint16_t g)
{
  YpImage_RectangleDrawCornerBands(image, 0, 0, 20, 20, R, bands, 0, nullptr, 0, nullptr, 0,
                                   nullptr, e, f, g);
}

} // namespace

TEST(CornerBands, ColourRingByRing)
{
  Image image(8, 8);
  YpPixelBuffer *b = AddFilled(image, {0, 0, 0, 0});
  const std::vector<YpCornerBand> bands = Ramp(5);
  TopLeft(image, 5, bands.data(), 2, 3, 1);
  // The inner corner pixel (4, 4), d = sqrt(2): band 0 towards band 1 at
  // 0.414; opaque.
  EXPECT_EQ(Pixel(b, 4, 4), (Bytes{(uint8_t)(0.1f * (sqrtf(2) - 1) * 255.999), 0, 0, 255}));
  // (2, 1): offsets 3 and 4, d = 5 = R: band 4 alone.
  EXPECT_EQ(Pixel(b, 2, 1), (Bytes{102, 0, 0, 255}));
  // Outside the box nothing changes.
  EXPECT_EQ(Pixel(b, 5, 5), Bytes(4, 0));
}

TEST(CornerBands, ColourAlongTheArc)
{
  // Red, green and blue along every band: colour 0 lies at the clockwise
  // end of each corner.
  const YpCornerBand rgb = Band({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
  const std::vector<YpCornerBand> bands(7, rgb);
  Image drawn(12, 12);
  YpPixelBuffer *d = AddFilled(drawn, {0, 0, 0, 0});
  YpImage_RectangleDrawCornerBands(drawn, 0, 0, 12, 12, 6, bands.data(), 6, bands.data(), 6,
                                   bands.data(), 6, bands.data(), 2, 3, 1);
  auto mostly = [&](int64_t x, int64_t y) {
    const Bytes p = Pixel(d, x, y);
    return p[0] > p[1] && p[0] > p[2] ? 'r' : p[1] > p[2] ? 'g' : 'b';
  };
  // Top left: blue near the left edge, red near the top edge.
  EXPECT_EQ(mostly(0, 5), 'b');
  EXPECT_EQ(mostly(5, 0), 'r');
  // Top right: blue near the top edge, red near the right edge.
  EXPECT_EQ(mostly(6, 0), 'b');
  EXPECT_EQ(mostly(11, 5), 'r');
  // Bottom right: blue near the right edge, red near the bottom; bottom
  // left: blue near the bottom edge, red near the left.
  EXPECT_EQ(mostly(11, 6), 'b');
  EXPECT_EQ(mostly(6, 11), 'r');
  EXPECT_EQ(mostly(5, 11), 'b');
  EXPECT_EQ(mostly(0, 6), 'r');
  // The diagonal lies halfway: green.
  EXPECT_EQ(mostly(3, 3), 'g');
}

TEST(CornerBands, InsideBlends)
{
  // The inner corner pixel of a radius-2 corner whose bands hold one colour:
  // colour bytes (127, 63, 191), alpha 0.5, over (200, 100, 50, 100).
  const YpCornerBand band = Band({{0.5f, 0.25f, 0.75f, 0.5f}});
  const YpCornerBand bands[3] = {band, band, band};
  const struct Case {
    uint16_t e, g;
    Bytes after;
  } cases[] = {
      {1, 4, {163, 81, 119, 177}}, {2, 4, {227, 113, 216, 177}}, {3, 4, {227, 113, 216, 100}},
      {8, 4, {87, 43, 132, 177}},  {2, 1, {227, 113, 216, 127}}, {0, 0, {200, 100, 50, 127}},
  };
  for (const Case &c : cases) {
    Image image(4, 4);
    YpPixelBuffer *b = AddFilled(image, {200, 100, 50, 100});
    Printed([&] { TopLeft(image, 2, bands, c.e, 0, c.g); }); // the rim's pair (0, g) is not ours
    EXPECT_EQ(Pixel(b, 1, 1), c.after) << c.e << " " << c.g;
  }
}

TEST(CornerBands, RimBlends)
{
  // Rim pair (3, 1): band R - 1 of (0, 0, 0, 0.5) is blended towards opaque
  // black at e' = d - R: each channel becomes dst x alpha, the alpha byte
  // alpha x 255. (0, 2) of a radius-3 corner lies at sqrt(10).
  const YpCornerBand half = Band({{0, 0, 0, 0.5f}});
  const YpCornerBand bands[4] = {half, half, half, half};
  const float e = sqrtf(10) - 3, alpha = 0.5f + 0.5f * e;
  const struct Case {
    uint16_t f, g;
    Bytes after;
  } cases[] = {
      {3, 1, {(uint8_t)(200 * alpha), (uint8_t)(100 * alpha), (uint8_t)(50 * alpha),
              (uint8_t)(alpha * 255)}},
      {3, 4, {(uint8_t)(200 * alpha), (uint8_t)(100 * alpha), (uint8_t)(50 * alpha), 100}},
      // (2, 4) and (8, 4): black premultiplied by the union alpha.
      {2, 4, {0, 0, 0, (uint8_t)((1 - (1 - (1 - e) * 0.5) * (1 - 100 / 255.999)) * 255.999)}},
      {8, 4, {0, 0, 0, (uint8_t)((1 - (1 - (1 - e) * 0.5) * (1 - 100 / 255.999)) * 255.999)}},
  };
  for (const Case &c : cases) {
    Image image(4, 4);
    YpPixelBuffer *b = AddFilled(image, {200, 100, 50, 100});
    TopLeft(image, 3, bands, 2, c.f, c.g);
    const Bytes got = Pixel(b, 0, 2);
    for (int k = 0; k < 4; k++)
      EXPECT_NEAR(got[k], c.after[k], 1) << c.f << " " << c.g << " channel " << k;
    EXPECT_EQ(Pixel(b, 0, 0), (Bytes{200, 100, 50, 100})); // d >= R + 1
  }

  // Rim pair (1, 4) reads band R: the colour runs towards it across the rim.
  const YpCornerBand red = Band({{1, 0, 0, 1}}), blue = Band({{0, 0, 1, 1}});
  const YpCornerBand toBlue[4] = {red, red, red, blue};
  Image image(4, 4);
  YpPixelBuffer *b = AddFilled(image, {0, 0, 0, 0});
  TopLeft(image, 3, toBlue, 2, 1, 4);
  const Bytes rim = Pixel(b, 0, 2);
  EXPECT_NEAR(rim[0], (1 - e) * 255.999, 1);
  EXPECT_NEAR(rim[2], e * 255.999, 1);
  EXPECT_EQ(rim[3], 255);
}

TEST(CornerBands, RadiiAndClipping)
{
  const std::vector<YpCornerBand> bands = Ramp(4);
  // A radius of 0 paints nothing there; the other corners are painted.
  Image image(10, 10);
  YpPixelBuffer *b = AddFilled(image, {0, 0, 0, 0});
  YpImage_RectangleDrawCornerBands(image, 0, 0, 10, 10, 0, nullptr, 4, bands.data(), 4,
                                   bands.data(), 4, bands.data(), 2, 3, 1);
  EXPECT_EQ(Pixel(b, 1, 1), Bytes(4, 0));
  EXPECT_NE(Pixel(b, 8, 1), Bytes(4, 0));
  EXPECT_NE(Pixel(b, 1, 8), Bytes(4, 0));
  EXPECT_NE(Pixel(b, 8, 8), Bytes(4, 0));

  // A rectangle partly outside: the visible pixels are those of the whole
  // drawing, moved.
  Image whole(12, 12), cut(12, 12);
  YpPixelBuffer *w = AddFilled(whole, {9, 9, 9, 9}), *c = AddFilled(cut, {9, 9, 9, 9});
  for (auto [image, at] : {std::pair{whole.p, 0}, std::pair{cut.p, -3}})
    YpImage_RectangleDrawCornerBands(image, at, at, 10, 10, 4, bands.data(), 4, bands.data(), 4,
                                     bands.data(), 4, bands.data(), 2, 3, 1);
  for (int64_t y = 0; y < 9; y++)
    for (int64_t x = 0; x < 9; x++)
      EXPECT_EQ(Pixel(c, x, y), Pixel(w, x + 3, y + 3)) << x << "," << y;
}

TEST(CornerBands, Diagnostics)
{
  const std::vector<YpCornerBand> bands = Ramp(2);
  Image none(4, 4), rgba(4, 4);
  YpPixelBuffer *b = AddFilled(rgba, {1, 2, 3, 4});
  const Bytes before = Values<uint8_t>(b, 4, 4);
  EXPECT_EQ(Printed([&] { TopLeft(none, 2, bands.data(), 2, 3, 1); }),
            ImplementMe("YpImage_RectangleDrawCornerBands", "CornerBands.cpp", "  ", " [none]\n"));
  EXPECT_EQ(Printed([&] {
              YpImage_DrawQuarterDiscBandsRGBA8(rgba, b->Data, 1, 1, 2, bands.data(), 1, 2, 3, 1,
                                                0);
            }),
            ImplementMe("YpImage_DrawQuarterDiscBandsRGBA8", "CornerBands.cpp", "  ",
                        " antialiasing off\n"));
  // A box wholly outside says nothing.
  EXPECT_EQ(Printed([&] {
              YpImage_DrawQuarterDiscBandsRGBA8(rgba, b->Data, -5, 1, 2, bands.data(), 1, 2, 3, 1,
                                                0);
            }),
            "");
  // Unknown pairs: a message for every rim pixel (the first three of the
  // radius-2 box) and every inside pixel (the inner corner).
  const std::string inside =
      ImplementMe("YpImage_DrawQuarterDiscBandsRGBA8", "CornerBands.cpp", "  ", "  5 1\n");
  const std::string rim =
      ImplementMe("YpImage_DrawQuarterDiscBandsRGBA8", "CornerBands.cpp", "  ", "  7 1\n");
  std::string said = Printed([&] { TopLeft(rgba, 2, bands.data(), 5, 7, 1); });
  EXPECT_EQ(said, rim + rim + rim + inside);
  EXPECT_EQ(Values<uint8_t>(b, 4, 4), before);
}

} // namespace cornerbands_test
