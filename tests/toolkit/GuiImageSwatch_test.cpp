// Image swatches on the test's server: the frame and drawing widget made
// at the thumbnail's size, the thumbnail's pixels read back, a new picture
// shown after an update into the same display image, the source removed,
// widgets destroyed before the swatch; and a composited swatch saved as a
// PNG for review.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <stdlib.h>

#include <array>
#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "toolkit/PictureFixture.h"
#include "xy.h"

using namespace xytest;

namespace guiimageswatch_test {

class GuiImageSwatch : public GuiBoxTest {
protected:
  std::vector<YpImage *> images;
  GuiImageSwatch() : GuiBoxTest("GuiImageSwatch") {}
  void TearDown() override
  {
    GuiBoxTest::TearDown();
    for (YpImage *image : images)
      _Y_Delete(&image->Header);
  }
  // An RGBA 8-bit image, each pixel from f(x, y), released after the test.
  template <typename F> YpImage *Image(int w, int h, F f)
  {
    images.push_back(RGBA8Picture(w, h, f));
    return images.back();
  }
  uint32_t Shown(XyImageSwatch *s, int x, int y)
  {
    Redraw(s->DrawWidget);
    Drain();
    return At(XyX_Window(s->DrawWidget), x, y);
  }
};

using Px = std::array<uint8_t, 4>;

TEST_F(GuiImageSwatch, ShowsTheThumbnailAndItsUpdates)
{
  YpImage *split = Image(200, 100, [](int x, int) { return x < 100 ? Px{255, 0, 0, 255} : Px{0, 0, 255, 255}; });
  XyImageSwatch *s = XyImageSwatch_New("swatch", box, 100, 100, XyN(Image), split,
                                       XyN(ShadowThickness), 3, nullptr);
  ASSERT_TRUE(s && s->Frame && s->DrawWidget);
  EXPECT_EQ(s->DrawWidget->Parent, s->Frame);
  EXPECT_STREQ(s->Frame->Object.Name, "swatch");
  EXPECT_EQ(((XyFrameWidget *)s->Frame)->Frame.ShadowType, 240);
  EXPECT_EQ(s->DrawWidget->Width, 100u);
  EXPECT_EQ(s->DrawWidget->Height, 50u);
  EXPECT_EQ(((XyDrawWidget *)s->DrawWidget)->Draw.Image.Image, s->DisplayImage);
  Show();
  Drain();
  EXPECT_EQ(Shown(s, 10, 25), 0xFF0000u);
  EXPECT_EQ(Shown(s, 90, 25), 0x0000FFu);

  // The same display image, new pixels: the widget sees them change.
  YpImage *green = Image(200, 100, [](int, int) { return Px{0, 255, 0, 255}; });
  YpImage *display = s->DisplayImage;
  XyImageSwatch_UpdateVa(s, 100, 100, XyN(Image), green, nullptr);
  EXPECT_EQ(s->DisplayImage, display);
  EXPECT_EQ(s->DrawWidget->Height, 50u);
  EXPECT_EQ(Shown(s, 10, 25), 0x00FF00u);
  EXPECT_EQ(Shown(s, 90, 40), 0x00FF00u);

  // A ready picture of the display size is shown itself.
  YpImage *ready = Image(100, 50, [](int, int) { return Px{255, 255, 0, 255}; });
  XyImageSwatch_UpdateVa(s, 100, 100, XyN(Image), ready, nullptr);
  EXPECT_EQ(((XyDrawWidget *)s->DrawWidget)->Draw.Image.Image, ready);
  EXPECT_EQ(Shown(s, 50, 25), 0xFFFF00u);

  // Without a source the widget shows no picture, at the box's size.
  XyImageSwatch_UpdateVa(s, 60, 30, XyN(Image), nullptr, nullptr);
  EXPECT_EQ(((XyDrawWidget *)s->DrawWidget)->Draw.Image.Image, nullptr);
  EXPECT_EQ(s->DrawWidget->Width, 60u);
  EXPECT_EQ(s->DrawWidget->Height, 30u);
  XyImageSwatch_Free(s, 1);
}

// The widgets may go first: the swatch forgets them and its updates only
// render.
TEST_F(GuiImageSwatch, WidgetsDestroyedBeforeTheSwatch)
{
  YpImage *red = Image(10, 10, [](int, int) { return Px{255, 0, 0, 255}; });
  XyImageSwatch *s = XyImageSwatch_New("swatch", box, 20, 20, XyN(Image), red, nullptr);
  ASSERT_TRUE(s && s->Frame);
  XyWidget_Free(s->Frame);
  Drain();
  EXPECT_FALSE(s->Frame);
  EXPECT_FALSE(s->DrawWidget);
  XyImageSwatch_UpdateVa(s, 40, 40, XyN(Image), red, nullptr);
  EXPECT_EQ(s->DisplayWidth, 40);
  XyImageSwatch_Free(s, 1);
}

// A picture with an alpha ramp over a checkerboard, shown at twice its
// size; saved for review.
TEST_F(GuiImageSwatch, CompositedOverACheckerboard)
{
  YpImage *checker = Image(160, 160, [](int x, int y) {
    const uint8_t v = ((x / 10 + y / 10) & 1) ? 200 : 90;
    return Px{v, v, v, 255};
  });
  YpImage *disc = Image(80, 60, [](int x, int y) {
    const int dx = x - 40, dy = y - 30;
    const bool inside = dx * dx + dy * dy < 28 * 28;
    return Px{(uint8_t)(x * 3), 60, (uint8_t)(255 - y * 4), (uint8_t)(inside ? 255 : x * 3)};
  });
  YcRGBAiColor grey = {0x4000, 0x4000, 0x4000, 0xFFFF};
  XyImageSwatch *s = XyImageSwatch_New("swatch", box, 160, 160, XyN(BackgroundColor), &grey,
                                       XyN(BackgroundImage), checker, XyN(Image), disc, nullptr);
  ASSERT_TRUE(s && s->DrawWidget);
  EXPECT_EQ(s->DisplayWidth, 160);
  EXPECT_EQ(s->DisplayHeight, 120);
  Show();
  Drain();
  // The transparent left edge shows the checkerboard, the disc covers it.
  auto near = [](uint32_t pixel, int grey, int tolerance) {
    for (int shift : {16, 8, 0})
      if (std::abs((int)((pixel >> shift) & 0xFF) - grey) > tolerance)
        return false;
    return true;
  };
  EXPECT_TRUE(near(Shown(s, 1, 5), 90, 6)) << std::hex << Shown(s, 1, 5);
  EXPECT_TRUE(near(Shown(s, 1, 15), 200, 6)) << std::hex << Shown(s, 1, 15);
  const uint32_t centre = Shown(s, 80, 60);
  EXPECT_NEAR((int)(centre >> 16), 120, 4);
  EXPECT_EQ((centre >> 8) & 0xFF, 60u);

  XyWidget *frame = s->Frame;
  const int w = (int)frame->Width, h = (int)frame->Height;
  Redraw(frame);
  Redraw(s->DrawWidget);
  Drain();
  std::vector<uint32_t> pixels = Read(XyX_Window(box), frame->X, frame->Y, w, h);
  ASSERT_EQ(pixels.size(), (size_t)(w * h));
  const std::string path = testing::TempDir() + "GuiImageSwatch.png";
  EXPECT_TRUE(SavePNG(path.c_str(), pixels, w, h)) << path;
  XyImageSwatch_Free(s, 1);
}

} // namespace guiimageswatch_test
