// Graph displays rendered without a widget (the image at the creation
// size): bar graphs scaled past bin 0, spline curves against the fixed or
// their own range, mirrored, flat; lookup tables; value arrays of every
// type; and the supersampled line of a given width in every direction.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "xy.h"
#include "yimage/Clear.h"
#include "yimage/PixelBuffer.h"

namespace graphdisplay_test {

// A display of the size without a widget, freed with the fixture.
struct Display {
  YpGraphDisplay *d;
  Display(int w, int h) : d(YpGraphDisplay_New(nullptr, w, h, 0, 0)) {}
  ~Display() { YpGraphDisplay_Free(d); }
  const uint8_t *Pixel(int x, int y) const
  {
    YpPixelBuffer *b = YpImage_PixelBufferRichest(&d->Image);
    return b->Data + y * b->BytesPerRow + x * 4;
  }
  // Rows of column x whose pixel shows the pen rather than the grey.
  std::vector<int> PenRows(int x, int channel) const
  {
    std::vector<int> rows;
    for (int y = 0; y < d->Image.Height; y++)
      if (Pixel(x, y)[channel] != Pixel(x, y)[channel == 2 ? 0 : 2])
        rows.push_back(y);
    return rows;
  }
};

YpGraph *SplineGraph(YpGraphDisplay *d, std::vector<float> x, std::vector<float> y)
{
  YpGraph *g = YpGraphDisplay_AddGraph(d, YPGRAPH_LINE, YRESTYPE_FLOAT32, 0);
  EXPECT_TRUE(g && g->Spline);
  EXPECT_EQ(YcCurve_SetPoints(g->Spline, (int64_t)x.size(), x.data(), y.data(), 1), 0);
  g->Color = {0, 0, 0xFFFF, 0xFFFF};
  return g;
}

double Mean(const std::vector<int> &v)
{
  double sum = 0;
  for (int x : v)
    sum += x;
  return v.empty() ? NAN : sum / (double)v.size();
}

TEST(GraphDisplay, CreationClearsToGrey)
{
  Display g(16, 8);
  ASSERT_TRUE(g.d);
  EXPECT_EQ(g.d->XDirection, YPGRAPH_X_ASCENDING);
  EXPECT_EQ(g.d->Image.Width, 16);
  EXPECT_EQ(g.d->Image.Height, 8);
  const uint8_t *p = g.Pixel(15, 7);
  EXPECT_EQ(p[0], 0xA0);
  EXPECT_EQ(p[3], 0xFF);
  EXPECT_FALSE(YpGraphDisplay_New(nullptr, 0, 8, 0, 0));
  EXPECT_FALSE(YpGraphDisplay_AddGraph(g.d, YPGRAPH_BAR, YRESTYPE_INT32, -1));
}

// Bin 0 is left out of the scale, so its column is clipped at the top; the
// pen of a 0xFFFF colour paints 255 x 255 >> 8 = 254.
TEST(GraphDisplay, BarGraphScalesByTheOtherBins)
{
  Display g(8, 20);
  YpGraph *bars = YpGraphDisplay_AddGraph(g.d, YPGRAPH_BAR, YRESTYPE_INT32, 4);
  ASSERT_TRUE(bars);
  const int32_t counts[4] = {100, 5, 10, 2};
  memcpy(bars->Values, counts, sizeof counts);
  bars->Color = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  YpGraphDisplay_Redraw(g.d);
  // Two columns per bin; scale 20 / 10 = 2.
  const int heights[4] = {20, 11, 20, 5};
  for (int x = 0; x < 8; x++) {
    int painted = 0;
    for (int y = 0; y < 20; y++)
      painted += g.Pixel(x, y)[0] == 254;
    EXPECT_EQ(painted, heights[x / 2]) << "column " << x;
  }
  // A bar graph of another type draws nothing.
  bars->ValueType = YRESTYPE_UINT8;
  YpGraphDisplay_Redraw(g.d);
  EXPECT_EQ(g.Pixel(0, 19)[0], 0xA0);
}

// y values all in (0, 1] are drawn against 0 to 1; a 0 or a 1.5 switches
// to the points' own range.
TEST(GraphDisplay, SplineRangeFixedOrOwn)
{
  struct Case {
    std::vector<float> y;
    double left, right; // expected rows at the first and last column
  } cases[] = {
      {{0.5f, 0.5f}, 31.5, 31.5},  // (H - 1) - 0.5 (H - 1)
      {{0.25f, 1.0f}, 47.25, 0},   // fixed range
      {{0.0f, 1.0f}, 63, 0},       // own range 0 to 1 (same picture)
      {{0.5f, 1.5f}, 63, 0},       // own range 0.5 to 1.5
  };
  for (const Case &c : cases) {
    Display g(64, 64);
    SplineGraph(g.d, {10, 20}, c.y);
    YpGraphDisplay_Redraw(g.d);
    EXPECT_NEAR(Mean(g.PenRows(1, 2)), c.left, 1.5) << c.y[0] << " " << c.y[1];
    EXPECT_NEAR(Mean(g.PenRows(62, 2)), c.right, 1.5) << c.y[0] << " " << c.y[1];
  }
}

TEST(GraphDisplay, MirroredXPutsTheSmallestXOnTheRight)
{
  Display g(64, 64);
  SplineGraph(g.d, {10, 20}, {0.0f, 1.0f});
  g.d->XDirection = YPGRAPH_X_MIRRORED;
  YpGraphDisplay_Redraw(g.d);
  EXPECT_NEAR(Mean(g.PenRows(62, 2)), 63, 1.5);
  EXPECT_NEAR(Mean(g.PenRows(1, 2)), 0, 1.5);
}

// A flat curve (black's all-zero spectrum) has no y extent: it lies on the
// bottom row instead of vanishing in 0 / 0.
TEST(GraphDisplay, FlatCurveIsDrawn)
{
  Display g(64, 32);
  SplineGraph(g.d, {380, 500, 720}, {0, 0, 0});
  YpGraphDisplay_Redraw(g.d);
  for (int x : {2, 32, 61})
    EXPECT_NEAR(Mean(g.PenRows(x, 2)), 31, 1.0) << x;
}

float Half(void *, void *, float)
{
  return 0.5f;
}
float Beyond(void *, void *, float x)
{
  return x * 4 - 1; // from -1 to about 3
}

// Identity ramps at creation and after an update; the lookup table from
// f(i / 256) clamped into a byte; other types keep count elements.
TEST(GraphDisplay, LineGraphValues)
{
  Display g(32, 32);
  YpGraph *lut = YpGraphDisplay_AddGraph(g.d, YPGRAPH_LINE, YRESTYPE_UINT8, 256);
  YpGraph *ints = YpGraphDisplay_AddGraph(g.d, YPGRAPH_LINE, YRESTYPE_INT32, 5);
  YpGraph *shorts = YpGraphDisplay_AddGraph(g.d, YPGRAPH_LINE, YRESTYPE_UINT16, 300);
  YpGraph *floats = YpGraphDisplay_AddGraph(g.d, YPGRAPH_LINE, YRESTYPE_FLOAT64, 10);
  ASSERT_TRUE(lut && ints && shorts && floats);
  EXPECT_EQ(((uint8_t *)lut->Values)[255], 255);
  EXPECT_EQ(((uint16_t *)shorts->Values)[299], 299);
  // Every element of a FLOAT64 graph is there to be written.
  for (int i = 0; i < 10; i++)
    ((double *)floats->Values)[i] = i;
  ((int32_t *)ints->Values)[3] = 99;
  YpGraph_Update(ints, nullptr, nullptr, Half);
  EXPECT_EQ(((int32_t *)ints->Values)[3], 3);
  YpGraph_Update(lut, nullptr, nullptr, Half);
  EXPECT_EQ(((uint8_t *)lut->Values)[0], 127);
  YpGraph_Update(lut, nullptr, nullptr, Beyond);
  EXPECT_EQ(((uint8_t *)lut->Values)[0], 0);
  EXPECT_EQ(((uint8_t *)lut->Values)[255], 255);
  EXPECT_EQ(((uint8_t *)lut->Values)[64], 0);   // 64 / 256 x 4 - 1 = 0
  EXPECT_EQ(((uint8_t *)lut->Values)[96], 127); // 0.5
  // The table's curve is drawn; the other value graphs draw nothing.
  lut->Color = {0, 0, 0xFFFF, 0xFFFF};
  YpGraph_Update(lut, nullptr, nullptr, Half);
  YpGraphDisplay_Redraw(g.d);
  // yscale = 32 / 256: 127 -> row 31 - 15 = 16.
  EXPECT_NEAR(Mean(g.PenRows(16, 2)), 16, 1.0);
}

// ---- The line of a given width ----

struct Canvas {
  YpImage *image;
  int base;
  explicit Canvas(int32_t pixelType = YpPIXEL_RGBA, int level = 100)
      : image(YpImage_New(64, 64, pixelType, 4, YRESTYPE_UINT8, 1)), base(level)
  {
    const YcRGBAiColor grey = {level * 257, level * 257, level * 257, 50 * 257};
    YpImage_Clear(image, nullptr, &grey, 15);
  }
  ~Canvas() { _Y_Delete(&image->Header); }
  const uint8_t *Pixel(int x, int y) const
  {
    YpPixelBuffer *b = image->PixelBuffers[0];
    return b->Data + y * b->BytesPerRow + x * 4;
  }
  // Pixels the line made redder (the window around it may darken others by 1).
  int Lit() const
  {
    int n = 0;
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++)
        n += Pixel(x, y)[0] > base;
    return n;
  }
  // The added red of all pixels.
  int64_t Sum() const
  {
    int64_t sum = 0;
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++)
        sum += Pixel(x, y)[0] - base;
    return sum;
  }
};

constexpr uint32_t _White = 0xFFFFFFFF;

// Every direction draws a band of its width: a colour of alpha 40 blends
// by a = 200 x coverage, so on black the added red adds up to about 200 x
// length x width; no pixel lies farther from the segment than the width
// allows, and the alpha byte is left alone.
TEST(GraphAALine, EveryDirectionAtItsWidth)
{
  for (float width : {1.0f, 3.0f})
    for (int k = 0; k < 16; k++) {
      const double a = k * M_PI / 8;
      const float x0 = 32.3f, y0 = 31.7f;
      const float x1 = x0 + (float)(20 * cos(a)), y1 = y0 + (float)(20 * sin(a));
      Canvas c(YpPIXEL_RGBA, 0);
      _DrawAALine(c.image, 0x28FFFFFFu, x0, y0, x1, y1, width);
      EXPECT_NEAR((double)c.Sum() / (200.0 * 20 * width), 1.0, 0.15)
          << "angle " << k << " width " << width;
      for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
          if (c.Pixel(x, y)[0] == 0)
            continue;
          EXPECT_EQ(c.Pixel(x, y)[3], 50);
          // Distance of the pixel's centre from the segment.
          const double px = x + 0.5 - x0, py = y + 0.5 - y0, dx = x1 - x0, dy = y1 - y0;
          const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
          EXPECT_LT(hypot(px - t * dx, py - t * dy), width / 2 + 0.75) << x << "," << y;
        }
    }
}

// Full coverage blends by a = min(255, alpha x 5): 255 x 255 >> 8; a
// quarter-alpha colour covers at 5 / 4 and so is full too; a pixel of the
// window (rows 20.5 - 3 x 2 to 20.5 + 2) that the band does not reach is
// blended by a = 0, 100 x 255 >> 8; a pixel outside the window keeps its
// colour.
TEST(GraphAALine, CoverageBlend)
{
  Canvas c;
  _DrawAALine(c.image, 0x30FF0000u, 10, 20.5f, 50, 20.5f, 4);
  EXPECT_EQ(c.Pixel(30, 20)[0], (0 * 240 + 100 * 15) >> 8);
  EXPECT_EQ(c.Pixel(30, 20)[2], (255 * 240 + 100 * 15) >> 8);
  EXPECT_EQ(c.Pixel(30, 15)[0], 100 * 255 >> 8);
  EXPECT_EQ(c.Pixel(30, 15)[2], 100 * 255 >> 8);
  EXPECT_EQ(c.Pixel(30, 25)[0], 100);
  EXPECT_EQ(c.Pixel(30, 13)[0], 100);
}

TEST(GraphAALine, TargetsAndDegenerateLines)
{
  Canvas rgbx(YpPIXEL_RGB);
  _DrawAALine(rgbx.image, _White, 5, 5, 40, 5, 1);
  EXPECT_GT(rgbx.Lit(), 20);
  YpImage *grey = YpImage_New(16, 16, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, 1);
  _DrawAALine(grey, _White, 0, 0, 15, 15, 2); // no RGBA or RGBX buffer: unchanged
  EXPECT_EQ(grey->PixelBuffers[0]->Data[0], 0);
  _Y_Delete(&grey->Header);
  Canvas c;
  _DrawAALine(c.image, _White, 5, 5, 5, 5, 3);          // no length
  _DrawAALine(c.image, _White, 5, 5, 40, 5, 0);         // no width
  _DrawAALine(c.image, _White, NAN, 5, 40, 5, 1);       // not a number
  _DrawAALine(c.image, _White, -1e30f, 5, 1e30f, 6, 1); // far beyond the image
  _DrawAALine(nullptr, _White, 0, 0, 10, 10, 1);
  EXPECT_LE(c.Lit(), 64 * 2);
}

} // namespace graphdisplay_test
