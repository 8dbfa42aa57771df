// Drawables read back into images, XPM text turned into pixmaps with the
// theme's colours, and cursors, on the X server.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <vector>

#include "ycore/Result.h"
#include "yimage/Image.h"
#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"

using namespace xytest;

namespace guireadback_test {

// Checks conversions between X and client data: drawables copied into YpImage buffers, XPM text
// turned into pixmaps, and cursors built from a font index or XPM text. The pixmap tests compare
// single pixels read by At with values that Pixel composes from the visual's tables. Pixmaps pass
// through Keep into the inherited pixmaps list. The cursor test also needs a realized shell,
// because a cursor can be set only on a widget with a window.
class GuiReadBack : public GuiDrawingTest {
protected:
  GuiReadBack() : GuiDrawingTest("readback") {}
  // Returns its argument so that it can wrap a creating call. A zero pixmap is not recorded but is
  // still returned, so the caller's ASSERT_TRUE sees the failure.
  Pixmap Keep(Pixmap p)
  {
    if (p)
      pixmaps.push_back(p);
    return p;
  }
  // A pixmap whose column x holds pixel(x).
  Pixmap Columns(int w, int h, const std::function<unsigned long(int)> &pixel)
  {
    Display *x = xy->XDisplay;
    Pixmap p = Keep(XCreatePixmap(x, DefaultRootWindow(x), (unsigned)w, (unsigned)h,
                                  (unsigned)DefaultDepth(x, DefaultScreen(x))));
    for (int i = 0; i < w; i++) {
      XSetForeground(x, gc, pixel(i));
      XFillRectangle(x, p, gc, i, 0, 1, (unsigned)h);
    }
    // Waits until the server has carried out the fills; False leaves queued events in place.
    XSync(x, False);
    return p;
  }
  // The table entries are combined by OR alone, so each table must already hold its channel
  // shifted to its place in the pixel.
  unsigned long Pixel(uint8_t r, uint8_t g, uint8_t b)
  {
    return visual->RedTable[r] | visual->GreenTable[g] | visual->BlueTable[b];
  }
  // The four bytes of an RGBA8 image's pixel; At(drawable, x, y) reads an X pixel.
  using GuiDrawingTest::At;
  // Reads the first buffer only, takes four bytes per pixel for granted and checks no bounds.
  static std::array<int, 4> At(YpImage *image, int x, int y)
  {
    const YpPixelBuffer *b = image->PixelBuffers[0];
    // Steps by BytesPerRow, not Width * 4, since rows may be padded.
    const uint8_t *p = b->Data + y * b->BytesPerRow + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST_F(GuiReadBack, WholeDrawableBecomesOneRGBA8Buffer)
{
  Pixmap p = Columns(10, 4, [&](int x) { return x == 3 ? Pixel(1, 2, 3) : Pixel(200, 100, 50); });
  // Starts with another size, another format and, after the next line, a second buffer, so the
  // checks below show that the conversion replaces them.
  YpImage *image = YpImage_New(3, 3, YpPIXEL_RGB, 3, 11, 1);
  YpImage_PixelBufferAdd(image, YpPIXEL_GRAY, 1, 3, YpCREATE_ALLOCATE, nullptr);
  // The third argument is the pixel that becomes transparent: column 3 keeps its colour 1, 2, 3
  // and gets alpha 0, the others get 255.
  Printed([&] { EXPECT_EQ(XyX_DrawableToImage(visual, p, Pixel(1, 2, 3), image), 0); });
  ASSERT_EQ(image->PixelBuffers_Count, 1);
  EXPECT_EQ(image->PixelBuffers[0]->Format.PixelType, YpPIXEL_RGBA);
  EXPECT_EQ(image->Width, 10);
  EXPECT_EQ(image->Height, 4);
  EXPECT_EQ(At(image, 0, 0), (std::array<int, 4>{200, 100, 50, 255}));
  EXPECT_EQ(At(image, 3, 2), (std::array<int, 4>{1, 2, 3, 0}));
  _Y_Delete(&image->Header);
}

TEST_F(GuiReadBack, RectanglesAreClippedOnBothSides)
{
  // Red runs from 10 to 190 in steps of 20, so a copied pixel tells which source column it came
  // from.
  Pixmap p = Columns(10, 4, [&](int x) { return Pixel((uint8_t)(10 + 20 * x), 0, 0); });
  YpImage *image = YpImage_New(20, 4, YpPIXEL_RGBA, 4, 3, 1);
  // Source x -3 loses three columns, which also moves the destination from 5 to 8. The seven
  // columns left of ten land on 8 to 14.
  EXPECT_EQ(XyX_DrawablePasteToImage(visual, p, 0, image, -3, 0, 5, 0, 10, 4), 0);
  for (int x = 0; x < 20; x++) {
    bool written = x >= 8 && x < 15;
    EXPECT_EQ(At(image, x, 1)[0], written ? 10 + 20 * (x - 8) : 0) << x;
    EXPECT_EQ(At(image, x, 1)[3], written ? 255 : 0) << x;
  }
  // Source x 10 is the first column past the pixmap's width, so nothing remains to copy.
  EXPECT_EQ(XyX_DrawablePasteToImage(visual, p, 0, image, 10, 0, 0, 0, 5, 4), YRES_CLIPPED);
  YpImage *floats = YpImage_New(4, 4, YpPIXEL_RGBA, 4, 11, 1);
  std::string out = Printed([&] {
    EXPECT_EQ(XyX_DrawablePasteToImage(visual, p, 0, floats, 0, 0, 0, 0, 4, 4),
              YRES_NO_DESTINATION);
  });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos);
  _Y_Delete(&floats->Header);
  _Y_Delete(&image->Header);
}

TEST_F(GuiReadBack, XPMPixmapsAreCentredInTheGivenSize)
{
  // Red inside a two-pixel blue border.
  std::vector<std::string> rows;
  for (int y = 0; y < 16; y++) {
    std::string row(16, 'r');
    for (int x = 0; x < 16; x++)
      if (x < 2 || x > 13 || y < 2 || y > 13)
        row[x] = 'b';
    rows.push_back(row);
  }
  std::vector<const char *> xpm = {"16 16 2 1", "r c #FFFF00000000", "b c #00000000FFFF"};
  // The pointers refer into the strings of rows, so rows must stay unchanged while xpm is in use.
  for (const std::string &r : rows)
    xpm.push_back(r.c_str());
  unsigned long red = Pixel(255, 0, 0), blue = Pixel(0, 0, 255), back = Pixel(9, 9, 9);
  int32_t w = 0, h = 0;
  // The margin is (20 - 16) / 2 = 2: the picture covers 2 to 17 and the background the rest.
  // SizeRetX and SizeRetY give the picture's own size, not the requested 20.
  Pixmap big = Keep(XyX_XPMToPixmapVa(visual, xpm.data(), XyN(SizeX), 20, XyN(SizeY), 20,
                                      XyN(XBackgroundColor), (uint32_t)back, XyN(SizeRetX), &w,
                                      XyN(SizeRetY), &h, nullptr));
  ASSERT_TRUE(big);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(At(big, 1, 1), back);
  EXPECT_EQ(At(big, 18, 10), back);
  EXPECT_EQ(At(big, 2, 2), blue);
  EXPECT_EQ(At(big, 10, 10), red);
  // With less room the margin is (12 - 16) / 2 = -2, which cuts off exactly the blue border.
  Pixmap small = Keep(XyX_XPMToPixmapVa(visual, xpm.data(), XyN(SizeX), 12, XyN(SizeY), 12,
                                        nullptr));
  ASSERT_TRUE(small);
  for (int i = 0; i < 12; i++) {
    EXPECT_EQ(At(small, i, 0), red) << i;
    EXPECT_EQ(At(small, 11, i), red) << i;
  }
}

TEST_F(GuiReadBack, XPMPixmapColourLines)
{
  unsigned long back = Pixel(9, 8, 7);
  const char *xpm[] = {"4 1 4 1", "n\ts none\tm none\tc none", "c c none", "t s topShadow",
                       "q c #FFFF80000000", "nctq"};
  // Character n has none under s, m and c and shows the background; character c has only a c key
  // of none and becomes black.
  Pixmap p = Keep(XyX_XPMToPixmapVa(visual, xpm, XyN(XBackgroundColor), (uint32_t)back, nullptr));
  ASSERT_TRUE(p);
  EXPECT_EQ(At(p, 0, 0), back);
  EXPECT_EQ(At(p, 1, 0), BlackPixel(xy->XDisplay, Xy_ScreenNumber));
  // The symbolic name topShadow gives a shade computed from the current background colour, so the
  // expected pixel is computed the same way.
  unsigned long top = YcX_GetRGBAiColorShade(xy->XDisplay, visual->Colormap,
                                             &Xy_BackgroundRGBAiColor, XyTopShadowFactor);
  EXPECT_EQ(At(p, 2, 0), top);
  EXPECT_EQ(At(p, 3, 0), Pixel(255, 128, 0));
  // True colour: "..3/" is 0, 0, 5, 1: red 65, green 1.
  const char *trueColor[] = {"2 1 16777216", "..3/zzzz"};
  // The characters are base-64 digits counted from '.', highest first: 5 * 64 + 1 = 321 = 256 +
  // 65. The low byte is red, the next green.
  Pixmap t = Keep(XyX_XPMToPixmapVa(visual, trueColor, nullptr));
  ASSERT_TRUE(t);
  uint8_t rgb[3];
  YcX_XColorToRGB8(visual, At(t, 0, 0), rgb);
  EXPECT_EQ(rgb[0], 65);
  EXPECT_EQ(rgb[1], 1);
  EXPECT_EQ(rgb[2], 0);
}

TEST_F(GuiReadBack, CursorsFromTheFontAndFromXPMs)
{
  // Not initialized here, so the 0 read after the failed call was written by that call.
  XyCursor cursor;
  EXPECT_EQ(XyCursor_InitFromBuiltIn(xy, &cursor, 17), YRES_UNKNOWN_ERROR);
  EXPECT_EQ(cursor.XCursor, 0u);
  EXPECT_EQ(XyCursor_InitFromBuiltIn(xy, &cursor, 3), 0);
  EXPECT_NE(cursor.XCursor, 0u);
  XyCursor_FreeContents(&cursor);
  EXPECT_EQ(cursor.XCursor, 0u);

  std::vector<std::string> rows(32, std::string(32, '.'));
  for (int i = 0; i < 32; i++)
    rows[i][i] = rows[i][31 - i] = '#';
  std::vector<const char *> shape = {"32 32 2 1", ".\ts background", "#\ts foreground"};
  for (const std::string &r : rows)
    shape.push_back(r.c_str());
  const YcRGBAiColor yellow = {65535, 65535, 0, 65535}, black = {0, 0, 0, 65535};
  XyCursor drawn{};
  ASSERT_EQ(XyCursor_InitFromXPMs(xy, &drawn, shape.data(), &yellow, &black, shape.data()), 0);
  EXPECT_NE(drawn.XCursor, 0u);

  XyArg args[] = {{XyN(SizeX), 40}, {XyN(SizeY), 30}};
  XyWidget *shell =
      XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args, 2);
  shells.push_back(shell);
  EXPECT_EQ(XyWidget_SetCursor(shell, &drawn), YRES_NO_DATA) << "no window yet";
  XyWidget_Realize(shell);
  EXPECT_EQ(XyWidget_SetCursor(shell, &drawn), 0);
  EXPECT_EQ(XyWidget_SetCursor(shell, nullptr), YRES_NO_DATA);
  XyCursor_FreeContents(&drawn);
  // Brings errors from the earlier requests in before the error count is read.
  XSync(xy->XDisplay, False);
  EXPECT_EQ(GuiTest::errors, 0);
}

} // namespace guireadback_test
