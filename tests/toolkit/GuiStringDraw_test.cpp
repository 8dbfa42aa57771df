// X core text drawn through the X target's pixmap and read back into an
// image, checked against Xlib drawing the same font; a background of the
// text's own colour leaves no pixel of the shifted blue behind.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <unistd.h>

#include <string>

#include "toolkit/FontFixture.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"
#include "yimage/PixelBuffer.h"

using namespace xytest;

namespace guistringdraw_test {

// Both the toolkit and Xlib load the font by this name, so their output can be compared pixel by
// pixel. It is a character cell font, with one advance width for all its glyphs.
const char kFixed20[] = "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso8859-1";

class GuiStringDraw : public GuiDrawingTest {
protected:
  // The list and the binary belong to the fixture. Both start empty, because TearDown hands them
  // over even when a test stops early.
  XyFontList *list = nullptr;
  XyStringBinary binary = {};
  GuiStringDraw() : GuiDrawingTest("GuiStringDraw") {}
  void TearDown() override
  {
    XyString_BinaryFree(&binary);
    XyFont_ListFree(list);
    GuiDrawingTest::TearDown();
  }
  // "Hello" drawn in white over the background colour into a black image.
  YpImage *Draw(const YcRGBAiColor &background)
  {
    const YcRGBAiColor white = {65535, 65535, 65535, 65535};
    YpImage *image = YpImage_New(80, 30, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    // Drawable stays zero here, so the text ends up in the image; the FreeType test sets it and
    // passes no image.
    XyStringXTarget target = {};
    target.GC = XCreateGC(xy->XDisplay, DefaultRootWindow(xy->XDisplay), 0, nullptr);
    target.Visual = visual;
    XyStringDrawContext context;
    XyStringDrawContext_Init(&context);
    context.XTarget = &target;
    XyString_BinaryDraw(&context, xy, image, 0, 0, 1000, 0, 1000, &background, &white, 0, 0, 0, 0,
                        &binary, nullptr, 0);
    // The context points at the target and clears fields in it when freed, so this comes while the
    // target and its GC still exist.
    XyStringDrawContext_FreeContents(xy, &context);
    XFreeGC(xy->XDisplay, (GC)target.GC);
    // The caller owns the image and deletes it through its header.
    return image;
  }
  static uint32_t Rgb(YpImage *image, int x, int y)
  {
    YpPixelBuffer *b = image->PixelBuffers[0];
    // Rows are stepped by BytesPerRow, which need not equal the width times 4. Alpha is dropped,
    // giving 0xRRGGBB like the masked server pixels.
    const uint8_t *p = b->Data + y * b->BytesPerRow + x * 4;
    return (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
  }
};

TEST_F(GuiStringDraw, CoreTextGoesThroughThePixmap)
{
  XyFontSize *size = XyFontSize_New(xy, (std::string("X:") + kFixed20).c_str(), nullptr, 0);
  ASSERT_TRUE(size && size->XFontSet);
  list = XyFont_ListNew(XyFontDEFAULT, size);
  ASSERT_EQ(XyString_8ConvertToBinary(list, "Hello", &binary), 1);
  XyStringMetrics metrics = {};
  XyString_BinaryExtent(&binary, nullptr, 1, &metrics);
  XFontStruct *font = XLoadQueryFont(display, kFixed20);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(metrics.Width, XTextWidth(font, "Hello", 5));
  // The third character starts two cells in: with cells 10 pixels wide, at 20.
  EXPECT_EQ(binary.Segments[0].CharPositions[2], 2 * font->max_bounds.width);

  // Xlib's own drawing of the text, white on black.
  int w = binary.Segments[0].Size.X + 5, h = binary.Segments[0].Size.Y + 5;
  Pixmap reference = XCreatePixmap(display, DefaultRootWindow(display), (unsigned)w, (unsigned)h,
                                   (unsigned)DefaultDepth(display, DefaultScreen(display)));
  GC textGC = XCreateGC(display, reference, 0, nullptr);
  XSetForeground(display, textGC, BlackPixel(display, DefaultScreen(display)));
  // A new pixmap has undefined contents, so it is cleared before the text is drawn.
  XFillRectangle(display, reference, textGC, 0, 0, (unsigned)w, (unsigned)h);
  XSetFont(display, textGC, font->fid);
  XSetForeground(display, textGC, WhitePixel(display, DefaultScreen(display)));
  // Xlib places text by its baseline. Using the ascent as y puts the top of the line at row 0,
  // where the toolkit draws it.
  XDrawString(display, reference, textGC, 0, font->ascent, "Hello", 5);
  XFreeGC(display, textGC);
  XSync(display, False);
  std::vector<uint32_t> expected = ReadRegion(reference, 0, 0, w, h);
  XFreePixmap(display, reference);

  YpImage *image = Draw({0, 0, 0, 65535});
  // Two blank pictures would also be equal, so the inked pixels are counted to show that there was
  // text to compare.
  int inked = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      EXPECT_EQ(Rgb(image, x, y), expected[(size_t)(y * w + x)] & 0xFFFFFF) << x << "," << y;
      inked += Rgb(image, x, y) != 0;
    }
  EXPECT_GT(inked, 20);
  _Y_Delete(&image->Header);

  // Text and background of one colour: drawn one blue step apart on the
  // server, every pixel comes back as that colour.
  image = Draw({65535, 65535, 65535, 65535});
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      ASSERT_EQ(Rgb(image, x, y), 0xFFFFFFu) << x << "," << y;
  _Y_Delete(&image->Header);
  XFreeFont(display, font);
}

// FreeType text drawn straight to a drawable goes through an X image kept
// at the work image's size, which freeing the context destroys.
TEST_F(GuiStringDraw, FreeTypeTextToADrawableKeepsItsXImage)
{
  SetFontPaths({kDejaVuDir});
  // The process number keeps test runs at the same time from sharing a cache file. It is removed
  // right after collecting, and the font is still found without it.
  std::string cache = "/tmp/guistringdraw-" + std::to_string(getpid()) + ".cache";
  ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  unlink(cache.c_str());
  XyFontSize *size = XyFontSize_New(nullptr, "AA:--DejaVu Sans-Book-16", nullptr, 0);
  ASSERT_NE(size, nullptr);
  list = XyFont_ListNew(XyFontDEFAULT, size);
  const YcRGBAiColor white = {65535, 65535, 65535, 65535};
  XyString *hello = XyString_NewVa(1, XYSTRING_TEXT, "Hello", 0);
  int64_t converted = XyString_ConvertToBinary(nullptr, 2, list, &white, hello, &binary);
  XyString_Free(hello);
  ASSERT_GT(converted, 0);
  // No metrics are asked for; the call is made before the segment's size is read below.
  XyString_BinaryExtent(&binary, nullptr, 1, nullptr);
  const XyStringBinarySegment &s = binary.Segments[0];

  Pixmap pixmap = XCreatePixmap(xy->XDisplay, DefaultRootWindow(xy->XDisplay), 80, 30,
                                (unsigned)DefaultDepth(xy->XDisplay, DefaultScreen(xy->XDisplay)));
  XyStringXTarget target = {};
  target.GC = XCreateGC(xy->XDisplay, pixmap, 0, nullptr);
  target.Visual = visual;
  // Setting the drawable is what sends the text straight to the pixmap, which is why the image
  // argument below is null.
  target.Drawable = pixmap;
  XSetForeground(xy->XDisplay, (GC)target.GC, 0);
  XFillRectangle(xy->XDisplay, pixmap, (GC)target.GC, 0, 0, 80, 30);
  XyStringDrawContext context;
  XyStringDrawContext_Init(&context);
  context.XTarget = &target;
  const YcRGBAiColor black = {0, 0, 0, 65535};
  XyString_BinaryDraw(&context, xy, nullptr, 0, 0, 1000, 0, 1000, &black, &white, 0, 0, 0, 0,
                      &binary, nullptr, 0);
  ASSERT_NE(target.XImage, nullptr);
  // The kept X image has the size of the text segment, not that of the 80 by 30 pixmap.
  EXPECT_EQ(target.XImageWidth, s.Size.X);
  EXPECT_EQ(target.XImageHeight, s.Size.Y);
  int inked = 0;
  // The pixmap was filled with 0 and the text is white on black, so a nonzero colour is ink.
  for (uint32_t pixel : Read(pixmap, 0, 0, 80, 30))
    inked += (pixel & 0xFFFFFF) != 0;
  EXPECT_GT(inked, 20);
  XyStringDrawContext_FreeContents(xy, &context);
  // Freeing the context also resets the pointer in the target, so no reference to the destroyed
  // image is left there.
  EXPECT_EQ(target.XImage, nullptr);
  XFreeGC(xy->XDisplay, (GC)target.GC);
  XFreePixmap(xy->XDisplay, pixmap);
}

} // namespace guistringdraw_test
