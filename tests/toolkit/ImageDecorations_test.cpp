// The toolkit's look painted into images: shadow rings and their factors,
// button faces and their bands, grips, tinted arrows and work tiles.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "yimage/Image.h"
#include "xy.h"

namespace imagedecorations_test {

using Pixel = std::array<int, 4>;

// Owns one image of four bytes per pixel and deletes it at the end. A copy would delete the same
// image again, so lambdas that hand one out wrap it in a unique_ptr.
struct Canvas {
  YpImage *Image;
  explicit Canvas(int w, int h, uint8_t fill = 0)
      : Image(YpImage_New(w, h, YpPIXEL_RGBA, 4, 3, 1))
  {
    YpPixelBuffer *b = Image->PixelBuffers[0];
    // Fills whole rows, padding included, so that the byte comparison below has defined contents.
    // 0 gives transparent black, 255 opaque white.
    memset(b->Data, fill, (size_t)(b->BytesPerRow * h));
  }
  ~Canvas() { _Y_Delete(&Image->Header); }
  // There is no range check: x and y must lie inside the image.
  Pixel At(int x, int y) const
  {
    const YpPixelBuffer *b = Image->PixelBuffers[0];
    const uint8_t *p = b->Data + y * b->BytesPerRow + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  bool operator==(const Canvas &o) const
  {
    const YpPixelBuffer *a = Image->PixelBuffers[0], *b = o.Image->PixelBuffers[0];
    // The sizes are compared first, so memcmp does not run past the smaller image.
    return Image->Width == o.Image->Width && Image->Height == o.Image->Height &&
           !memcmp(a->Data, b->Data, (size_t)(a->BytesPerRow * Image->Height));
  }
};

// The red byte a 16-bit grey level becomes when drawn.
int Byte(double level)
{
  // Uses the library's own conversion, so expected and drawn values are rounded alike; red is the
  // lowest byte of the packed pixel.
  return (int)(Yc_RGBAfToRGBAp8(std::array<float, 4>{(float)(level / 65535), 0, 0, 1}.data()) &
               0xFF);
}

const YcRGBAiColor grey = {40000, 40000, 40000, 65535};

// Both colours are the same grey, so any difference between rings comes from the factors alone.
void Rings(Canvas &c, int32_t n, uint16_t mode)
{
  _ImageDrawShadows(c.Image, 0, 0, 20, 20, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, n, mode,
                    0, &grey, &grey, 2, 0);
}

TEST(ImageDecorations, RingFactorsStepFromStartToEndOutsideIn)
{
  // Levels are 40000 times a factor. Raised light goes from 1.16 to 1.08 in steps of (1.08 - 1.16)
  // / 2 = -0.04, giving 46400, 44800 and 43200. Mode 240 is sunken: light and dark change places
  // and run the other way, so its single ring has the end factors 0.8 and 1.16.
  struct Case {
    int32_t Rings;
    uint16_t Mode;
    std::vector<double> Light, Dark;
  } cases[] = {
      {3, 15, {46400, 44800, 43200}, {32000, 33600, 35200}},
      {3, 240, {35200, 33600, 32000}, {43200, 44800, 46400}},
      {1, 240, {32000}, {46400}},
      // One raised ring takes the start factors (the step would divide by 0).
      {1, 15, {46400}, {32000}},
  };
  for (const Case &k : cases) {
    Canvas c(20, 20);
    Rings(c, k.Rings, k.Mode);
    for (int i = 0; i < k.Rings; i++) {
      // Samples are taken mid-edge, clear of the corners: top and left use the light list, bottom
      // and right the dark one.
      EXPECT_NEAR(c.At(10, i)[0], Byte(k.Light[i]), 1) << k.Mode << " ring " << i;
      EXPECT_NEAR(c.At(i, 10)[0], Byte(k.Light[i]), 1) << k.Mode << " ring " << i;
      EXPECT_NEAR(c.At(10, 19 - i)[0], Byte(k.Dark[i]), 1) << k.Mode << " ring " << i;
      EXPECT_NEAR(c.At(19 - i, 10)[0], Byte(k.Dark[i]), 1) << k.Mode << " ring " << i;
    }
    EXPECT_EQ(c.At(10, k.Rings)[3], 0) << "nothing inside the rings";
  }
}

TEST(ImageDecorations, SquareCornerPixelsBelongToTheirEdges)
{
  Canvas c(20, 20);
  Rings(c, 1, 15);
  int light = Byte(46400), dark = Byte(32000);
  // Light edges meet here, so the colour is light either way. At the next two corners a light and
  // a dark edge meet, and dark has to win.
  EXPECT_NEAR(c.At(0, 0)[0], light, 1);   // top edge
  EXPECT_NEAR(c.At(0, 19)[0], dark, 1);   // bottom edge
  EXPECT_NEAR(c.At(19, 0)[0], dark, 1);   // right edge
  EXPECT_NEAR(c.At(19, 19)[0], dark, 1);  // right edge
}

TEST(ImageDecorations, EtchedDrawsSunkenHalfOutsideRaisedRest)
{
  Canvas c(20, 20);
  XyImage_DrawShadows(c.Image, 0, 0, 20, 20, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                      nullptr, 0, 5, 255, 0, &grey, &grey, 2, 2, 4, 0);
  int base = Byte(40000);
  // Five rings split into 5 / 2 = 2 sunken ones outside and 3 raised ones inside. Sunken means
  // darker than the base at the top and lighter at the bottom.
  for (int i = 0; i < 5; i++) {
    bool sunken = i < 2;
    EXPECT_EQ(c.At(10, i)[0] < base, sunken) << "ring " << i;
    EXPECT_EQ(c.At(10, 19 - i)[0] > base, sunken) << "ring " << i;
  }
  // The raised half is three rings, its innermost one at the end factor.
  EXPECT_NEAR(c.At(10, 4)[0], Byte(40000 * 1.08), 1);
}

TEST(ImageDecorations, FramesAndRoundedCornersStayInsideTheButton)
{
  const YcRGBAiColor frame = {0, 0, 0, 65535}, face = {30000, 40000, 50000, 65535};
  Canvas c(40, 24);
  XyImage_DrawButton(c.Image, 1, 0, 0, 0, 40, 1, 1, 24, 1, &frame, 2, 4, 4, 4, 4, &face, &face, 0);
  EXPECT_EQ(c.At(20, 0), (Pixel{0, 0, 0, 255})) << "frame ring on top";
  EXPECT_EQ(c.At(0, 12), (Pixel{0, 0, 0, 255})) << "frame ring on the left";
  // The face is bluest, so blue is compared: the row below the frame must be brighter than the
  // middle.
  EXPECT_GT(c.At(20, 1)[2], c.At(20, 12)[2]) << "light bevel inside the frame";
  EXPECT_LT(c.At(0, 0)[3], 255) << "the rounded corner is not filled";
}

TEST(ImageDecorations, GlassAndMetalFacesGetFrameRingsButNoBevel)
{
  const YcRGBAiColor frame = {0, 0, 0, 65535}, face = {30000, 40000, 50000, 65535};
  for (int style : {3, 4}) {
    auto draw = [&](int32_t frames, int32_t thickness, int orientation) {
      auto c = std::make_unique<Canvas>(100, 20);
      XyImage_DrawButton(c->Image, style, orientation, 0, 0, 100, 1, 1, 20, frames, &frame,
                         thickness, 0, 0, 0, 0, &face, &face, 0);
      return c;
    };
    // Changing only the thickness must leave every byte the same, without frames and with two.
    EXPECT_TRUE(*draw(0, 0, 1) == *draw(0, 3, 1)) << "style " << style;
    EXPECT_TRUE(*draw(2, 1, 1) == *draw(2, 4, 1)) << "style " << style;
    EXPECT_EQ(draw(2, 1, 1)->At(50, 1), (Pixel{0, 0, 0, 255})) << "second frame ring";
    // Orientation 0 on a wide button is horizontal.
    EXPECT_TRUE(*draw(0, 0, 0) == *draw(0, 0, 1)) << "style " << style;
    // Orientation 2 must really turn the bands, or the equality above would prove little.
    EXPECT_FALSE(*draw(0, 0, 2) == *draw(0, 0, 1)) << "style " << style;
  }
}

TEST(ImageDecorations, GlassAndMetalBandsFollowTheirProportions)
{
  const float face[4] = {0.4f, 0.5f, 0.6f, 1};
  // A 50-high strip: glass bands 4, 22 and 7 rows, metal 12, 21 and 6; the
  // third band is solid.
  struct Case {
    bool Glass;
    int SolidFrom, SolidTo;
    float Gain;
  } cases[] = {{true, 26, 32, 0.64f}, {false, 33, 38, 0.812f}};
  // Bands are stacked from row 0: glass 4 + 22 = 26, so its 7 solid rows are 26 to 32; metal 12 +
  // 21 = 33, so its 6 are 33 to 38.
  for (const Case &k : cases) {
    Canvas c(10, 50);
    if (k.Glass)
      _DrawGlass(c.Image, 1, 0, 0, 10, 50, 1, face, 1, 1);
    else
      _Image_DrawMetal(c.Image, 0, 0, 10, 50, 1, face, 1, 1, 1);
    float solid[4];
    Yc_GainRGBAf(face, solid, k.Gain);
    // The gain is meant for the colour only, so alpha is put back to opaque before packing.
    solid[3] = 1;
    Pixel want;
    uint32_t p = Yc_RGBAfToRGBAp8(solid);
    for (int i = 0; i < 4; i++)
      want[i] = (int)(p >> (8 * i) & 0xFF);
    for (int y = k.SolidFrom; y <= k.SolidTo; y++)
      for (int i = 0; i < 3; i++)
        EXPECT_NEAR(c.At(5, y)[i], want[i], 1) << (k.Glass ? "glass" : "metal") << " row " << y;
    // A differing row just above pins down where the solid band starts.
    EXPECT_NE(c.At(5, k.SolidFrom - 1), c.At(5, k.SolidFrom)) << "band before the solid one";
  }
}

TEST(ImageDecorations, PressedGlassStartsItsLastBandAtQ)
{
  const YcRGBAiColor frame = {0, 0, 0, 65535}, face = {40000, 40000, 40000, 65535};
  Canvas c(60, 40);
  XyImage_DrawButtonArmed(c.Image, 4, 1, 0, 0, 60, 40, 1, &frame, 1, 0, 0, 0, 0, &face, &face,
                          &face, 2, 2, 0, 0, nullptr);
  // B = 2, Q = (48 * 40 - 96 * 2) / 100 = 17: the exponential band begins
  // at row 2 + 17 at its start colour.
  EXPECT_NEAR(c.At(30, 19)[0], Byte(40000 * 0.67125), 1);
  // Row 18 is the last before the new band: 28875 on the 16-bit scale against 26850 in row 19, so
  // a start one row off would show.
  EXPECT_NEAR(c.At(30, 18)[0], Byte(40000 * 0.72187495), 2) << "end of the second band";
}

TEST(ImageDecorations, GripsOfAnySizeAndNoneBelowThreePixels)
{
  const YcRGBAiColor dark = {0, 0, 0, 65535}, light = {65535, 65535, 65535, 65535};
  // Two pixels of height are too few for a dot pair, so the canvas must stay as blank as a new
  // one.
  Canvas thin(30, 2);
  XyImage_DrawGrip(thin.Image, 0, 0, 30, 2, &dark, &light);
  EXPECT_TRUE(thin == Canvas(30, 2));
  // 20 x 20 dots of each colour: far more than one batch.
  Canvas c(61, 61);
  XyImage_DrawGrip(c.Image, 0, 0, 60, 60, &dark, &light);
  // Dots repeat every 3 pixels, at 0, 3 and so on to 57, which makes 20 each way and 400 of each
  // colour. Each light dot lies one pixel right of and below its dark one, so exact counts also
  // show that none overlap.
  int darkDots = 0, lightDots = 0;
  for (int y = 0; y < 61; y++)
    for (int x = 0; x < 61; x++) {
      Pixel p = c.At(x, y);
      darkDots += p == Pixel{0, 0, 0, 255};
      lightDots += p == Pixel{255, 255, 255, 255};
    }
  EXPECT_EQ(darkDots, 400);
  EXPECT_EQ(lightDots, 400);
  EXPECT_EQ(c.At(57, 57), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(c.At(58, 58), (Pixel{255, 255, 255, 255}));
}

TEST(ImageDecorations, ArrowsAreTintedAndTurned)
{
  // The theme is a global that has to be there before an arrow is drawn; it is freed again at the
  // end.
  _Xy_Theme = _XyTheme_New();
  auto arrow = [](int direction) {
    auto c = std::make_unique<Canvas>(16, 16, 255);
    // Red is the lowest byte and alpha the highest, so this tint is opaque red.
    XyImageDrawArrowRGBA8(c->Image, 0, 0, 16, 16, direction, 0xFF0000FF);
    return c;
  };
  EXPECT_TRUE(*arrow(4) == Canvas(16, 16, 255)) << "no fifth direction";
  auto right = arrow(1), left = arrow(0), up = arrow(2), down = arrow(3);
  int inked = 0;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      Pixel p = right->At(x, y);
      EXPECT_GE(p[0], p[1]) << "tinted red";
      EXPECT_EQ(p[1], p[2]);
      // Counts strongly red pixels with almost no green, so an arrow that drew nothing cannot pass
      // on the white canvas alone.
      inked += p[1] < 16 && p[0] > 200;
      for (int i = 0; i < 3; i++) {
        // Left is the mirror image of right. Up maps (x, y) to (y, 15 - x), so a tip at (15, 8)
        // lands at (8, 0); down maps it to (8, 15).
        EXPECT_NEAR(left->At(15 - x, y)[i], p[i], 4);
        EXPECT_NEAR(up->At(y, 15 - x)[i], p[i], 4);
        EXPECT_NEAR(down->At(y, x)[i], p[i], 4);
      }
    }
  EXPECT_GT(inked, 20);
  // Wide at the left, a point at the right.
  EXPECT_LT(right->At(5, 3)[1], 16);
  // Above the narrowing point the white background must still show.
  EXPECT_GT(right->At(11, 3)[1], 200);
  _XyTheme_Free();
}

TEST(ImageDecorations, TilesGrowOnlyWhenTooSmall)
{
  XyTile tile;
  Xy_TileInit(&tile);
  EXPECT_TRUE(Xy_TileGrow(&tile, 40, 10));
  YpImage *work = tile.WorkImage;
  // 20 by 5 fits into the present 40 by 10, so nothing changes and the call returns false.
  EXPECT_FALSE(Xy_TileGrow(&tile, 20, 5));
  EXPECT_EQ(tile.WorkImage, work);
  EXPECT_EQ(work->Width, 40);
  // One side that is too small is enough to grow the tile, here the width.
  EXPECT_TRUE(Xy_TileGrow(&tile, 60, 10));
  EXPECT_EQ(tile.WorkImage, work) << "the image is resized, not replaced";
  EXPECT_EQ(work->Width, 60);
  // The pointer is cleared along with the image, so the tile does not keep a dangling one.
  Xy_TileFreeContents(&tile);
  EXPECT_EQ(tile.WorkImage, nullptr);
}

} // namespace imagedecorations_test
