// Anti-aliased lines: the weight tables, the walk's weights and colours,
// the formats drawn into, the limits and the degenerate lines.
#include "ImageTest.h"
#include "image/DrawInternal.h"

#include <math.h>

#include <array>

namespace aalines_test {

using namespace imagetest;

namespace {

YpAALineVertex Vertex(float x, float y, std::array<float, 4> color = {1, 1, 1, 1})
{
  YpAALineVertex v = {};
  v.X = x;
  v.Y = y;
  memcpy(v.Color, color.data(), sizeof v.Color);
  return v;
}

// The red byte of white blended at full strength onto black through the
// middle row's weight for an end weight P and a slope weight Q.
int Middle(int64_t P, int64_t Q = 181)
{
  const int64_t w = (255 * ((Q * P) & 0x1FF00)) >> 16;
  return (int)((255 * w) >> 8);
}

} // namespace

TEST(AALines, Tables)
{
  const int64_t *slope, *filter;
  _YpAALineTables(&slope, &filter);
  EXPECT_EQ(slope[0], 181);
  EXPECT_EQ(slope[1], 181);
  EXPECT_EQ(slope[2], 181);
  EXPECT_EQ(slope[16], 203);
  EXPECT_EQ(slope[31], 254);
  for (int i = 1; i < 32; i++)
    EXPECT_GE(slope[i], slope[i - 1]);
  const int64_t listed[48] = {255, 255, 253, 250, 247, 242, 237, 232, 225, 218, 211, 203,
                              195, 186, 177, 168, 159, 150, 141, 132, 123, 114, 106, 98,
                              90,  82,  75,  68,  62,  56,  50,  45,  40,  36,  32,  28,
                              25,  22,  19,  17,  14,  12,  11,  9,   8,   7,   5,   5};
  for (int j = 0; j < 48; j++)
    EXPECT_EQ(filter[j], listed[j]) << j;
}

TEST(AALines, HorizontalWhiteLine)
{
  // From vertex 2 at (10, 20) to vertex 1 at (20, 20): a forward walk over
  // columns 10 to 20, Q = 181; alpha untouched.
  Image image(32, 32);
  YpPixelBuffer *b = AddZero(image, YpPIXEL_RGBA, 4, U8);
  const YpAALineVertex v1 = Vertex(20, 20), v2 = Vertex(10, 20);
  YpImage_DrawAALine(image, &v1, &v2);
  auto column = [&](int64_t x) {
    return std::vector<Bytes>{Pixel(b, x, 19), Pixel(b, x, 20), Pixel(b, x, 21)};
  };
  for (int64_t x = 12; x <= 19; x++)
    EXPECT_EQ(column(x), (std::vector<Bytes>{{27, 27, 27, 0}, {179, 179, 179, 0}, {30, 30, 30, 0}}))
        << x;
  EXPECT_EQ(column(10), (std::vector<Bytes>{{12, 12, 12, 0}, {85, 85, 85, 0}, {14, 14, 14, 0}}));
  EXPECT_EQ(column(11), (std::vector<Bytes>{{26, 26, 26, 0}, {176, 176, 176, 0}, {30, 30, 30, 0}}));
  EXPECT_EQ(column(20), (std::vector<Bytes>{{13, 13, 13, 0}, {91, 91, 91, 0}, {15, 15, 15, 0}}));
  EXPECT_EQ(Pixel(b, 9, 20), Bytes(4, 0));
  EXPECT_EQ(Pixel(b, 21, 20), Bytes(4, 0));
  EXPECT_EQ(Pixel(b, 15, 18), Bytes(4, 0));

  // Exchanged, the walk runs backward over columns 21 down to 11 with end
  // weights 4, 132, 256 ... and 252.
  Image back(32, 32);
  YpPixelBuffer *k = AddZero(back, YpPIXEL_RGBA, 4, U8);
  YpImage_DrawAALine(back, &v2, &v1);
  EXPECT_EQ(Pixel(k, 21, 20)[0], Middle(4));
  EXPECT_EQ(Pixel(k, 20, 20)[0], Middle(132));
  for (int64_t x = 12; x <= 19; x++)
    EXPECT_EQ(Pixel(k, x, 20)[0], Middle(256)) << x;
  EXPECT_EQ(Pixel(k, 11, 20)[0], Middle(252));
  EXPECT_EQ(Pixel(k, 10, 20), Bytes(4, 0));
}

TEST(AALines, VerticalLineBetweenColumns)
{
  // At x = 5.5 the line lies halfway between the centres of columns 5 and 6
  // (phi = 0, middle column 6): weights 112, 118 and 3 away from the ends.
  Image image(12, 20);
  YpPixelBuffer *b = AddZero(image, YpPIXEL_RGB, 4, U8);
  const YpAALineVertex v1 = Vertex(5.5f, 15), v2 = Vertex(5.5f, 2);
  YpImage_DrawAALine(image, &v1, &v2);
  for (int64_t y = 4; y <= 14; y++) {
    EXPECT_EQ(Pixel(b, 5, y), (Bytes{111, 111, 111, 0})) << y; // (255 x 112) >> 8
    EXPECT_EQ(Pixel(b, 6, y), (Bytes{117, 117, 117, 0})) << y;
    EXPECT_EQ(Pixel(b, 7, y), (Bytes{2, 2, 2, 0})) << y;
    EXPECT_EQ(Pixel(b, 4, y), Bytes(4, 0));
  }
}

TEST(AALines, ColourSteps)
{
  // Black at vertex 2 to white at vertex 1 over ten columns: the channel
  // steps by 107374182 (a tenth of 2^30, truncated) a column, so the bytes
  // blended in are 0, 25, 51, ... and 255 at the end.
  Image image(16, 8);
  YpPixelBuffer *b = AddZero(image, YpPIXEL_RGBA, 4, U8);
  const YpAALineVertex v1 = Vertex(12, 3), v2 = Vertex(2, 3, {0, 0, 0, 1});
  YpImage_DrawAALine(image, &v1, &v2);
  const int w = (255 * 46336) >> 16; // the middle row's weight, P = 256
  for (int64_t i = 2; i <= 9; i++) {
    const int64_t byte = (i * 107374182) >> 22;
    EXPECT_EQ(Pixel(b, 2 + i, 3)[0], (byte * w) >> 8) << i;
  }
  EXPECT_EQ((1 * 107374182) >> 22, 25);
  EXPECT_EQ((2 * 107374182) >> 22, 51);

  // A slanted line reaches the same bytes; its end column takes white.
  Image slanted(16, 12);
  YpPixelBuffer *s = AddZero(slanted, YpPIXEL_GRAY, 1, U8);
  const YpAALineVertex e1 = Vertex(12, 8, {1, 0, 0, 1}), e2 = Vertex(2, 3, {0, 1, 1, 1});
  YpImage_DrawAALine(slanted, &e1, &e2);
  // Grey takes the red channel: nothing at the black start, the most at the
  // end.
  int most = 0;
  for (int64_t y = 0; y < 12; y++)
    most = std::max<int>(most, Pixel(s, 12, y)[0]);
  EXPECT_GT(most, 0);
  for (int64_t y = 0; y < 12; y++)
    EXPECT_EQ(Pixel(s, 2, y)[0], 0) << y;
}

TEST(AALines, FloatGrey)
{
  Image image(8, 8);
  YpPixelBuffer *b = AddZero(image, YpPIXEL_GRAY, 1, F32);
  const YpAALineVertex v1 = Vertex(6, 4, {0.5f, 1, 1, 1}), v2 = Vertex(1, 4, {0.5f, 0, 0, 0});
  YpImage_DrawAALine(image, &v1, &v2);
  const int64_t byte = (int64_t)(0.5 * (1 << 30)) >> 22;
  const int64_t w = (255 * 46336) >> 16;
  const float expected = (float)byte / 255.99f * ((float)w / 255.99f);
  EXPECT_EQ(Values<float>(b, 8, 8)[4 * 8 + 4], expected);
}

TEST(AALines, LimitsAndDegenerateLines)
{
  const struct Case {
    float x1, y1, x2, y2;
  } cases[] = {
      {10, 2, -0.5f, 2},  {-0.5f, 2, 10, 2},   // an end left of 0 on the major axis
      {4094, 2, 4100, 2}, {4100, 2, 4094, 2},   // an end from 4095 on
      {3, 3, 3, 3},                             // no length
      {NAN, 3, 5, 3},     {3, 3, INFINITY, 3}, {3, -INFINITY, 3, 5}, {1e30f, 2, 3, 2},
      {3, 3, 3 + 1e-45f, 3},
  };
  Image image(4200, 6);
  YpPixelBuffer *b = AddZero(image, YpPIXEL_RGBA, 4, U8);
  for (const Case &c : cases) {
    const YpAALineVertex v1 = Vertex(c.x1, c.y1), v2 = Vertex(c.x2, c.y2);
    EXPECT_EQ(Printed([&] { YpImage_DrawAALine(image, &v1, &v2); }), "");
    EXPECT_EQ(Values<uint8_t>(b, 4200, 6), Bytes(4200 * 6 * 4, 0)) << c.x1 << " " << c.x2;
  }
  // Just within the limit it draws; pixels beyond the image are skipped.
  const YpAALineVertex v1 = Vertex(4094.5f, 0), v2 = Vertex(4090, 0);
  YpImage_DrawAALine(image, &v1, &v2);
  EXPECT_GT(Pixel(b, 4093, 0)[0], 0);
  EXPECT_EQ(Pixel(b, 4093, 1)[0], 30);
}

TEST(AALines, Diagnostics)
{
  const YpAALineVertex v1 = Vertex(5, 2), v2 = Vertex(1, 2);
  Image none(8, 8), empty(8, 8);
  EXPECT_EQ(YpImage_PixelBufferAdd(empty, YpPIXEL_GRAY, 1, U8, 0, nullptr), 0);
  AddZero(none, YpPIXEL_RGB, 3, U8);
  EXPECT_EQ(Printed([&] { YpImage_DrawAALine(none, &v1, &v2); }),
            ImplementMe("YpImage_DrawAALine", "AALines.cpp", "  ", " [RGBu8]\n"));
  EXPECT_EQ(Printed([&] { YpImage_DrawAALine(empty, &v1, &v2); }),
            "YpImage_DrawAALine() AALines.cpp:# IMPLEMENT ME  [" + Formats(empty) + "]\n");
}

} // namespace aalines_test
