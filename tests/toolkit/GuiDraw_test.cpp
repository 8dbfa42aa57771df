// Drawing on the X server: colours against XAllocColor, gradients and
// bevels, the shared graphics contexts, images moved into pixmaps and
// windows, and widgets redrawn by their redraw policies. Results are read
// back with XGetImage.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <unistd.h>

#include "yimage/Image.h"
#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"

using namespace xytest;

namespace guidraw_test {

// Counts calls of the drawing procedures. Tests set it back to 0 before the step they want to
// measure.
int draws = 0;
uint32_t fill = 0xFF3060C0; // bytes R 0xC0, G 0x60, B 0x30, A 0xFF

// Fills the widget's image with `fill` and counts the calls.
YpImage *_Draw(XyWidget *w, YpImage *image)
{
  // Counted before the null check, so a call without an image counts too.
  draws++;
  if (!image)
    return nullptr;
  YpPixelBuffer *b = image->PixelBuffers[0];
  // Rows are stepped by BytesPerRow and not by Width x 4, since a cached image can be wider than
  // the widget it is drawn for.
  for (int64_t y = 0; y < w->Height; y++)
    for (int64_t x = 0; x < w->Width; x++)
      memcpy(b->Data + y * b->BytesPerRow + x * 4, &fill, 4);
  return image;
}

// Hands _Draw to the realising code, so a policy that keeps a cache can fill it while the widget
// gets its window.
void _Realize(XyWidget *w, void *attributes)
{
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _Draw);
}

// A Core widget that draws through the Core redraw.
XyWidgetClassRec PaintClass = {
  .Name = "Paint",
  .InstanceSize = sizeof(XyWidget),
  .SuperClass = XyCoreWidget_class,
  .Realize = _Realize,
};

// Fills the image with one RGBA value; `rgba` must hold exactly 4 bytes because the whole list is
// copied to each pixel. The extra reference belongs to the caller, who drops it with _Y_Delete or
// hands the image to a widget.
YpImage *Picture(int64_t w, int64_t h, std::initializer_list<uint8_t> rgba)
{
  YpImage *image = YpImage_New(w, h, YpPIXEL_RGBA, 4, 3, 1);
  image->Header.RefCnt++;
  YpPixelBuffer *b = image->PixelBuffers[0];
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      std::copy(rgba.begin(), rgba.end(), b->Data + y * b->BytesPerRow + x * 4);
  return image;
}

// Each test starts with the counter at 0 and the default fill, as some tests change both.
class GuiDraw : public GuiDrawingTest {
protected:
  GuiDraw() : GuiDrawingTest("draw") {}
  void SetUp() override
  {
    draws = 0;
    fill = 0xFF3060C0;
    GuiDrawingTest::SetUp();
  }
  // Pre-filled with a known pixel, so a test can tell what a drawing call left untouched. It
  // changes the foreground of the shared `gc`, and the pixmap goes into the fixture's list.
  Pixmap Canvas(int w, int h, unsigned long pixel = 0x123456)
  {
    Pixmap p = XCreatePixmap(xy->XDisplay, DefaultRootWindow(xy->XDisplay), (unsigned)w,
                             (unsigned)h, 24);
    XSetForeground(xy->XDisplay, gc, pixel);
    XFillRectangle(xy->XDisplay, p, gc, 0, 0, (unsigned)w, (unsigned)h);
    pixmaps.push_back(p);
    return p;
  }
  // A shell with a box that leaves its children's sizes alone.
  XyWidget *Shell()
  {
    XyArg args[] = {{XyN(SizeX), 200}, {XyN(SizeY), 150}};
    XyWidget *s = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args,
                                 2);
    shells.push_back(s);
    // The box is returned, not the shell; tests that want the shell go through `Parent`.
    return XyWidget_ManagedNew("box", &RootClass.Core, s, args, 2);
  }
  // Takes the box from Shell(). Realising has to come first, since there are no windows to map
  // before it. A window must be viewable for XGetImage to read it, so the shell, the box and the
  // box's children are all mapped, and the sync makes sure the server has done so.
  void Show(XyWidget *box)
  {
    XyWidget_Realize(box->Parent);
    XMapWindow(xy->XDisplay, XyX_Window(box->Parent));
    XMapSubwindows(xy->XDisplay, XyX_Window(box->Parent));
    XMapSubwindows(xy->XDisplay, XyX_Window(box));
    XSync(xy->XDisplay, False);
  }
  // `extra` goes after the size and the policy. Tests that show several widgets pass a position in
  // it so that they do not cover each other.
  XyWidget *Paint(XyWidget *parent, int policy, int w = 40, int h = 30,
                  std::vector<XyArg> extra = {})
  {
    std::vector<XyArg> args = {{XyN(SizeX), (uint64_t)w},
                               {XyN(SizeY), (uint64_t)h},
                               {XyN(RedrawPolicy), (uint64_t)policy}};
    args.insert(args.end(), extra.begin(), extra.end());
    return XyWidget_ManagedNew("paint", &PaintClass, parent, args.data(), (uint32_t)args.size());
  }
};

} // namespace guidraw_test

using namespace guidraw_test;

// The client-side pixel of a colour is the one the server allocates.
TEST_F(GuiDraw, ClientPixelsMatchAllocatedColours)
{
  Colormap cmap = visual->Colormap;
  for (YcRGBAiColor c : {YcRGBAiColor{65535, 32768, 0, 0}, {0, 0, 0, 0}, {4660, 22136, 39612, 0},
                         {65535, 65535, 65535, 0}, {257, 65280, 128, 0}}) {
    EXPECT_EQ(YcX_RGBAiToXColor(visual, &c), YcX_GetRGBAiColor(xy->XDisplay, cmap, &c));
    // The high byte of each 16-bit channel: 4660, 22136 and 39612 are 0x1234, 0x5678 and 0x9ABC
    // and give 12, 56 and 9A.
    uint8_t rgb8[3] = {(uint8_t)(c.R >> 8), (uint8_t)(c.G >> 8), (uint8_t)(c.B >> 8)};
    EXPECT_EQ(YcX_RGBAiToXColor(visual, &c), YcX_GetRGB8Color(xy->XDisplay, cmap, rgb8));
    // Packed colours have red in the lowest byte, the reverse of a pixel: the same colour is
    // 0x9A5612 packed and 0x12569A as a pixel.
    uint32_t packed = rgb8[0] | rgb8[1] << 8 | rgb8[2] << 16;
    EXPECT_EQ(YcX_RGBAiToXColor(visual, &c), YcX_GetRGBAp8Color(xy->XDisplay, cmap, packed));
    EXPECT_EQ(YcX_ColorToRGB8(xy->XDisplay, cmap, YcX_RGBAiToXColor(visual, &c)), packed);
  }
  float rgbf[3] = {1.0f, 0.5f, -3.0f};
  // One half comes out as 7F and not 80, and the negative channel is clamped to 0.
  EXPECT_EQ(YcX_GetRGBfColor(xy->XDisplay, cmap, rgbf), 0xFF7F00u);
  YcRGBAiColor grey = {40000, 40000, 40000, 0};
  // 40000 x 2 exceeds 65535, so each channel is clamped to full.
  EXPECT_EQ(YcX_GetRGBAiColorShade(xy->XDisplay, cmap, &grey, 2.0f), 0xFFFFFFu);
  EXPECT_EQ(YcX_ColorShade(xy->XDisplay, cmap, 0x808080, 0.5f), 0x404040u);
  EXPECT_EQ(XyX_GetNamedColor(visual, "red"), 0xFF0000u);
  // An unknown name gives pixel 0, the same value as black.
  EXPECT_EQ(XyX_GetNamedColor(visual, "no such colour"), 0u);
  EXPECT_EQ(XyX_GetRGBColor(visual, 1, 2, 3), 0x010203u);
  XyColor holder{};
  YcRGBAiColor shared = {0, 65535, 0, 65535};
  XyColor_SetPtr(&holder, &shared);
  EXPECT_EQ(XyColor_GetXColor(visual, &holder), 0x00FF00u);
}

// Four columns from black towards white: the end colour is never reached.
TEST_F(GuiDraw, GradientSteps)
{
  Pixmap p = Canvas(4, 3);
  float black[3] = {0, 0, 0}, white[3] = {1, 1, 1};
  XyX_FillGradientRectangle(visual, p, gc, XYGRADIENT_X, 0, 0, 4, 3, black, white);
  // Column i lies i/4 of the way: 0, then 0x40, 0x80 and 0xC0. Dividing by the number of steps,
  // and not by one less, is what keeps white out.
  EXPECT_EQ(Read(p, 0, 1, 4, 1), (std::vector<uint32_t>{0, 0x404040, 0x808080, 0xC0C0C0}));
  Pixmap q = Canvas(2, 2);
  XyX_FillGradientRectangle(visual, q, gc, XYGRADIENT_Y, 0, 0, 2, 2, white, black);
  EXPECT_EQ(Read(q, 0, 0, 1, 2), (std::vector<uint32_t>{0xFFFFFF, 0x808080}));
  // A direction other than the two known ones draws nothing, so the white of the previous call
  // remains.
  XyX_FillGradientRectangle(visual, q, gc, 3, 0, 0, 2, 2, black, black);
  EXPECT_EQ(At(q, 0, 0), 0xFFFFFFu);
}

TEST_F(GuiDraw, BevelsBordersAndSunkenFields)
{
  YcRGBAiColor base = {32768, 32768, 32768, 65535}, under = {16384, 16384, 16384, 65535};
  float border[4] = {1, 0, 0, 1};
  // The expected pixel goes through the same gain and conversion functions as the colours under
  // test, so rounding cannot make the two differ.
  auto shade = [&](const YcRGBAiColor &c, float f) {
    YcRGBAiColor s;
    Yc_GainRGBAi(&c, &s, f);
    return (uint32_t)YcX_RGBAiToXColor(visual, &s);
  };
  // Thickness 0 with border 2: only the two outlines.
  Pixmap p = Canvas(8, 8, 0x000001);
  XyX_DrawShadows(visual, p, gc, 0, 0, 8, 8, 2, 0, border, 0, XYSHADOW_RAISED, 0, &base, &under);
  EXPECT_EQ(At(p, 0, 0), 0xFF0000u);
  EXPECT_EQ(At(p, 1, 1), 0xFF0000u);
  // The third ring is untouched: the outlines take pixels 0 and 1 from the edge and nothing is
  // drawn inside them.
  EXPECT_EQ(At(p, 2, 2), 0x000001u);
  // Etched of thickness 1 shows raised: a light top-left, a dark
  // bottom-right line (the one-pixel factors are the start factors).
  Pixmap e = Canvas(6, 6, 0x000001);
  XyX_DrawShadows(visual, e, gc, 0, 0, 6, 6, 0, 0, border, 1, XYSHADOW_ETCHED, 0, &base, &under);
  // The four probes lie on the top, left, bottom and right edges of the 6 by 6 square, away from
  // the corners where light and dark meet.
  EXPECT_EQ(At(e, 2, 0), shade(base, XyTopShadowFactor));
  EXPECT_EQ(At(e, 0, 2), shade(base, XyTopShadowFactor));
  EXPECT_EQ(At(e, 2, 5), shade(base, XyBottomShadowFactor));
  EXPECT_EQ(At(e, 5, 2), shade(base, XyBottomShadowFactor));
  EXPECT_EQ(At(e, 2, 2), 0x000001u);
  // A sunken pair of thickness 1 on the second colour: dark outside, light
  // inside.
  Pixmap s = Canvas(6, 6, 0x000001);
  XyX_DrawShadows(visual, s, gc, 0, 0, 6, 6, 0, 0, border, 1, XYSHADOW_SUNKEN, 0, &base, &under);
  // Sunken swaps the factors: the top edge gets the bottom factor and the right edge the top one,
  // both applied to `under` and not to `base`.
  EXPECT_EQ(At(s, 2, 0), shade(under, XyBottomShadowFactor));
  EXPECT_EQ(At(s, 5, 2), shade(under, XyTopShadowFactor));
  // Two lines step from the outer factor to the inner one.
  Pixmap t = Canvas(8, 8, 0x000001);
  XyX_DrawShadows(visual, t, gc, 0, 0, 8, 8, 0, 0, border, 2, XYSHADOW_RAISED, 0, &base, &under);
  EXPECT_EQ(At(t, 3, 0), shade(base, XyTopShadowFactor));
  // Row 0 has the outer factor and row 1 the second one. The bottom mirrors this, with row 7
  // outside and row 6 inside.
  EXPECT_EQ(At(t, 3, 1), shade(base, XyTopShadow2Factor));
  EXPECT_EQ(At(t, 3, 7), shade(base, XyBottomShadowFactor));
  EXPECT_EQ(At(t, 3, 6), shade(base, XyBottomShadow2Factor));
  // Sunken field of thickness 1: only its line pair, no border.
  Pixmap f = Canvas(6, 6, 0x000001);
  XyX_DrawShadows(visual, f, gc, 0, 0, 6, 6, 2, 0, border, 1, XYSHADOW_SUNKEN_FIELD, 0, &base,
                  &under);
  EXPECT_EQ(At(f, 2, 0), shade(under, XyBottomShadowFactor));
  // A border of 2 was asked for, but a sunken field ignores it, so the second ring keeps the
  // canvas colour.
  EXPECT_EQ(At(f, 1, 1), 0x000001u);
  // Thickness 3: a band of the second colour along the bottom and right,
  // and the inner shadow starting from the darkened list background.
  Pixmap g = Canvas(10, 10, 0x000001);
  XyX_DrawShadows(visual, g, gc, 0, 0, 10, 10, 0, 0, border, 3, XYSHADOW_SUNKEN_FIELD, 0, &base,
                  &under);
  // Row 9 and column 9 are the last ones of the 10 by 10 square. They show the second colour as it
  // is, with no shadow factor.
  EXPECT_EQ(At(g, 4, 9), (uint32_t)YcX_RGBAiToXColor(visual, &under));
  EXPECT_EQ(At(g, 9, 4), (uint32_t)YcX_RGBAiToXColor(visual, &under));
  EXPECT_EQ(At(g, 3, 1), shade(Xy_ListBackgroundRGBAiColor, 0.64f));
  EXPECT_NE(Printed([&] {
              XyX_DrawShadows(visual, g, gc, 0, 0, 10, 10, 0, 1, border, 1, XYSHADOW_RAISED, 0,
                              &base, &under);
            }).find("IMPLEMENT ME"),
            std::string::npos);
}

TEST_F(GuiDraw, SharedGraphicsContexts)
{
  XyWidget *shell = Shell()->Parent;
  XyWidget_Realize(shell);
  XGCValues values{};
  values.foreground = 0x112233;
  values.line_width = 2;
  GC first = (GC)XyX_GCNew(shell, 0, GCForeground | GCLineWidth, &values, 0, 0);
  // Same depth, mask and values, so the existing entry is handed out again and its count goes to
  // 2. Each holder has to free it once.
  GC second = (GC)XyX_GCNew(shell, 0, GCForeground | GCLineWidth, &values, 0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  ASSERT_NE(xy->GCList, nullptr);
  EXPECT_EQ(xy->GCList->RefCount, 2u);
  // Components left out of the mask are recorded with X's defaults, a dash of 4 and no clip mask,
  // so that entries can be compared in full.
  EXPECT_EQ(xy->GCList->Dash, 4);
  EXPECT_EQ(xy->GCList->ClipMask, (unsigned long)None);
  // Other values, or a component the entry keeps fixed asked as dynamic:
  // contexts of their own.
  values.foreground = 0x445566;
  GC other = (GC)XyX_GCNew(shell, 0, GCForeground | GCLineWidth, &values, 0, 0);
  EXPECT_NE(other, first);
  values.foreground = 0x112233;
  // A dynamic component may be changed by its holder at any time. Sharing the entry would then
  // recolour what the holders of the fixed foreground draw.
  GC dynamic = (GC)XyX_GCNew(shell, 0, GCLineWidth, &values, GCForeground, 0);
  EXPECT_NE(dynamic, first);
  // A depth-1 context is made on a 1 by 1 pixmap of that depth.
  GC mask = (GC)XyX_GCNew(shell, 1, 0, nullptr, 0, 0);
  EXPECT_NE(mask, nullptr);
  XyX_GCFree(shell, mask);
  XyX_GCFree(shell, other);
  XyX_GCFree(shell, dynamic);
  XyX_GCFree(shell, first);
  // One holder is left, so the entry stays in the list. The next free drops the last reference and
  // empties the list.
  EXPECT_EQ(xy->GCList->GC, (void *)first);
  XyX_GCFree(shell, second);
  EXPECT_EQ(xy->GCList, nullptr);
  XyX_GCFree(shell, second); // no longer listed: ignored
}

TEST_F(GuiDraw, ImagesToPixmaps)
{
  YcRGBAiColor white = {65535, 65535, 65535, 65535};
  YpImage *opaque = Picture(2, 2, {200, 100, 50, 255});
  // Options are name and value pairs, ended by a null name.
  Pixmap p = YpImage_ToXPixmapVa(visual, opaque, XyN(BackgroundColor), &white, nullptr);
  ASSERT_NE(p, 0u);
  pixmaps.push_back(p);
  EXPECT_EQ(At(p, 1, 1), 0xC86432u);
  YpImage *clear = Picture(2, 2, {200, 100, 50, 0});
  Pixmap q = YpImage_ToXPixmapVa(visual, clear, XyN(BackgroundColor), &white, nullptr);
  pixmaps.push_back(q);
  // With alpha 0 nothing of the image's colour is left and the background shows in full.
  EXPECT_EQ(At(q, 0, 0), 0xFFFFFFu);
  // Masks: alpha at or above the threshold gives 1.
  YpImage *edge = Picture(2, 1, {0, 0, 0, 127});
  // Byte 7 is the alpha of the second pixel. The pixels now have 127 and 128, one on either side
  // of the threshold.
  edge->PixelBuffers[0]->Data[7] = 128;
  Pixmap m = YpImage_ToXPixmapVa(visual, edge, XyN(Conversion), 1, XyN(AlphaThreshold), 128,
                                 nullptr);
  pixmaps.push_back(m);
  // A mask has depth 1, so it is read as a single bit plane, with plane mask 1.
  XImage *bits = XGetImage(xy->XDisplay, m, 0, 0, 2, 1, 1, XYPixmap);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(XGetPixel(bits, 0, 0), 0u);
  EXPECT_EQ(XGetPixel(bits, 1, 0), 1u);
  XDestroyImage(bits);
  // A 32 by 32 icon in a 48 by 48 pixmap: a border of 8 pixels of value 0.
  YpImage *icon = Picture(32, 32, {10, 20, 30, 255});
  Pixmap big = YpImage_ToXPixmapVa(visual, icon, XyN(SizeX), 48, XyN(SizeY), 48, nullptr);
  pixmaps.push_back(big);
  // (48 - 32) / 2 = 8, so the icon covers pixels 8 to 39. Pixels 7 and 40 are the nearest border
  // pixels on either side.
  EXPECT_EQ(At(big, 7, 7), 0u);
  EXPECT_EQ(At(big, 8, 8), 0x09131Du); // (c x 255) >> 8 over black
  EXPECT_EQ(At(big, 39, 39), 0x09131Du);
  EXPECT_EQ(At(big, 40, 20), 0u);
  // Smaller than the image: the centring floors (33 - 16 halves to 8).
  YpImage *wide = Picture(16, 1, {0, 0, 0, 255});
  wide->PixelBuffers[0]->Data[0] = 255;
  Pixmap centred = YpImage_ToXPixmapVa(visual, wide, XyN(SizeX), 33, XyN(SizeY), 1, nullptr);
  pixmaps.push_back(centred);
  // The red first pixel lands in column 9: 16 - 33 = -17, and half of that floors to -9.
  // Truncating would give 8. The FE is (255 x 255) >> 8.
  EXPECT_EQ(At(centred, 8, 0), 0u);
  EXPECT_EQ(At(centred, 9, 0), 0xFE0000u);
  // Other formats: 16-bit with alpha over the colour, gray, float.
  YpImage *gray = YpImage_New(1, 1, YpPIXEL_GRAY, 1, 3, 1);
  gray->Header.RefCnt++;
  gray->PixelBuffers[0]->Data[0] = 77;
  Pixmap g = YpImage_ToXPixmapVa(visual, gray, nullptr);
  pixmaps.push_back(g);
  // The single gray sample, 77 or 0x4D, is used for all three channels.
  EXPECT_EQ(At(g, 0, 0), 0x4D4D4Du);
  YpImage *deep = YpImage_New(1, 1, YpPIXEL_RGBA, 4, 5, 1);
  deep->Header.RefCnt++;
  // 16-bit samples, 8 bytes for the pixel. Each is cut to its high byte: 65535 gives FF and 32768
  // gives 80.
  uint16_t px[4] = {65535, 32768, 0, 65535};
  memcpy(deep->PixelBuffers[0]->Data, px, 8);
  Pixmap d = YpImage_ToXPixmapVa(visual, deep, nullptr);
  pixmaps.push_back(d);
  EXPECT_EQ(At(d, 0, 0), 0xFF8000u);
  YpImage *none = YpImage_New(0, 0, YpPIXEL_RGBA, 4, 3, 1);
  none->Header.RefCnt++;
  // An empty image gives no pixmap, so there is nothing to free.
  EXPECT_EQ(YpImage_ToXPixmapVa(visual, none, nullptr), 0u);
  // Compiled-in records.
  static const uint8_t record[] = {255, 0, 0, 255, 0, 0, 255, 0};
  YpCImage c = {2, 1, 4, 3, record};
  int32_t w = 0, h = 0;
  // The size is written through the two SizeRet pointers. Of the closing nulls the first is the
  // value of Colors and the second ends the list.
  Pixmap cp = YpCImage_ToPixmapVa(visual, &c, XyN(BackgroundColor), &white, XyN(SizeRetX), &w,
                                  XyN(SizeRetY), &h, XyN(Colors), nullptr, nullptr);
  pixmaps.push_back(cp);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  // The second pixel has alpha 0 and shows the background. Both full channels and the white come
  // out as FE, from (255 x 255) >> 8.
  EXPECT_EQ(Read(cp, 0, 0, 2, 1), (std::vector<uint32_t>{0xFE0000, 0xFEFEFE}));
  for (YpImage *i : {opaque, clear, edge, icon, wide, gray, deep, none})
    _Y_Delete(&i->Header);
}

TEST_F(GuiDraw, PasteClipsAndCompositesBlend)
{
  YpImage *ramp = YpImage_New(20, 1, YpPIXEL_RGBA, 4, 3, 1);
  ramp->Header.RefCnt++;
  for (int x = 0; x < 20; x++)
    ramp->PixelBuffers[0]->Data[x * 4] = (uint8_t)(x * 10);
  Pixmap p = Canvas(30, 1, 0x000001);
  // Placed at x -5, the first five source columns are cut off. Target column 0 shows source 5, red
  // 50 or 0x32, and column 14 shows source 19, red 190 or 0xBE; column 15 is no longer reached.
  EXPECT_EQ(YpImage_PasteToXDrawable(ramp, visual, gc, p, nullptr, 0, 0, -5, 0, 20, 1), 0);
  std::vector<uint32_t> row = Read(p, 0, 0, 30, 1);
  EXPECT_EQ(row[0], 0x320000u); // source x 5
  EXPECT_EQ(row[14], 0xBE0000u); // source x 19
  EXPECT_EQ(row[15], 0x000001u);
  // Nothing is left after clipping, first because the target starts at the pixmap's width of 30,
  // then because the source starts beyond the image's width of 20. Both return -500 where a paste
  // that draws returns 0.
  EXPECT_EQ(YpImage_PasteToXDrawable(ramp, visual, gc, p, nullptr, 0, 0, 30, 0, 5, 1), -500);
  EXPECT_EQ(YpImage_PasteToXDrawable(ramp, visual, gc, p, nullptr, 25, 0, 0, 0, 5, 1), -500);

  // Premultiplied over white clamps; straight colour over white blends.
  YpImage *half = Picture(1, 1, {250, 250, 250, 128});
  YcRGBAiColor white = {65535, 65535, 65535, 65535};
  XyBlendLayer layer = {nullptr, 0, 0, &white, 0};
  Pixmap q = Canvas(1, 1);
  // The number before `gc` selects the blending. With 2 the colour counts as already multiplied by
  // alpha: 250 plus about half of the white passes 255 and is held there. With 1, below, the
  // colour is scaled by alpha first.
  EXPECT_EQ(YpImage_CompositeToXDrawable(half, &layer, 1, visual, 0, 0, 0, 0, 1, 1, 2, gc, q), 0);
  EXPECT_EQ(At(q, 0, 0), 0xFFFFFFu);
  YpImage *red = Picture(1, 1, {255, 0, 0, 128});
  YpImage_CompositeToXDrawable(red, &layer, 1, visual, 0, 0, 0, 0, 1, 1, 1, gc, q);
  EXPECT_EQ(At(q, 0, 0), 0xFF7F7Fu); // a8 128: (255 x 128 + 255 x 128) >> 8, (255 x 128) >> 8

  // Frosted glass: the blur fades in over the first 32 alpha levels.
  YpImage *back = Picture(1, 1, {0, 0, 0, 255});
  YpImage *blurred = Picture(1, 1, {64, 64, 64, 255});
  // The blurred picture hangs on `back` as a component. The layer's last field, 3, equals the
  // variant's radius, and that is how the blurred copy is found.
  auto *variant = (XyCropAndBlurVariant *)YpImageComponent_Add(
      back, Xy_ImageComponentCropAndBlurVariant_class);
  variant->Image = blurred;
  variant->Radius = 3;
  XyBlendLayer glass = {back, 0, 0, nullptr, 3};
  // The pane is black, so the result is the layer's share alone. At alpha 16 the blur is half in,
  // 64 becomes 32, and 32 x (256 - 16) / 256 = 30. At 31 it is fully in: 64 x 225 / 256 = 56.
  for (auto [alpha, expected] : {std::pair{31, 64 * 225 / 256}, {0, 0}, {16, 32 * 240 / 256}}) {
    YpImage *pane = Picture(1, 1, {0, 0, 0, (uint8_t)alpha});
    YpImage_CompositeToXDrawable(pane, &glass, 1, visual, 0, 0, 0, 0, 1, 1, 2, gc, q);
    EXPECT_EQ(At(q, 0, 0) & 0xFF, (uint32_t)expected) << alpha;
    _Y_Delete(&pane->Header);
  }
  EXPECT_NE(Printed([&] {
              XyBlendLayer two[2] = {layer, layer};
              YpImage_CompositeToXDrawable(half, two, 2, visual, 0, 0, 0, 0, 1, 1, 2, gc, q);
            }).find("IMPLEMENT ME"),
            std::string::npos);
  for (YpImage *i : {ramp, half, red, back})
    _Y_Delete(&i->Header);
}

// Drawn images reach the window by the redraw policy.
TEST_F(GuiDraw, RedrawPolicies)
{
  XyWidget *shell = Shell();
  // The three widgets lie at x 100, 50 and 0 and are 40 wide, so none covers another when the
  // pixels are read.
  XyWidget *none = Paint(shell, XyRedrawNONE, 40, 30, {{XyN(PositionX), 100}});
  XyWidget *before = Paint(shell, XyRedrawCACHE_BEFORE_DRAW, 40, 30, {{XyN(PositionX), 50}});
  XyWidget *all = Paint(shell, XyRedrawCACHE_ALL);
  Show(shell);
  int realizeDraws = draws;
  EXPECT_EQ(realizeDraws, 1); // the CACHE_ALL widget drew its cache first

  draws = 0;
  // XyRedrawNONE never calls the procedure, even when a new drawing is asked for with the last
  // argument 1.
  _XyCore_Redraw(none, nullptr, _Draw, 1);
  EXPECT_EQ(draws, 0);

  // This policy keeps neither image nor pixmap after the draw, so it has to draw again both times,
  // whatever the last argument says.
  _XyCore_Redraw(before, nullptr, _Draw, 1);
  _XyCore_Redraw(before, nullptr, _Draw, 0);
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(before->WindowRecord->Pixmap, 0u);
  EXPECT_EQ(before->CachedImage, nullptr);
  // The fill's bytes in memory are C0, 60, 30, which read back as the pixel 0xC06030.
  EXPECT_EQ(At(XyX_Window(before), 5, 5), 0xC06030u);

  draws = 0;
  Pixmap kept = all->WindowRecord->Pixmap;
  ASSERT_NE(kept, 0u);
  // With 0 the cached result is shown again without drawing. With 1 the widget draws anew, but
  // into the same pixmap.
  _XyCore_Redraw(all, nullptr, _Draw, 0);
  EXPECT_EQ(draws, 0);
  _XyCore_Redraw(all, nullptr, _Draw, 1);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(all->WindowRecord->Pixmap, kept);
  EXPECT_EQ(At(XyX_Window(all), 39, 29), 0xC06030u);
  // Growing frees the pixmap and enlarges the image; shrinking keeps it.
  all->Width = 60;
  // The image needs room for 60 columns and the 40 wide pixmap no longer fits. Going down to 20
  // leaves the image at 60, so code using it must go by its own row length and not by the widget's
  // width.
  _Xy_CoreResize(all);
  EXPECT_EQ(all->WindowRecord->Pixmap, 0u);
  EXPECT_EQ(all->CachedImage->Width, 60);
  all->Width = 20;
  _Xy_CoreResize(all);
  EXPECT_EQ(all->CachedImage->Width, 60);
  all->Width = 40;

  // Zero size: nothing.
  draws = 0;
  before->Width = 0;
  _XyCore_Redraw(before, nullptr, _Draw, 1);
  EXPECT_EQ(draws, 0);
  before->Width = 40;
}

TEST_F(GuiDraw, CacheDirectGrowsItsPixmapOnce)
{
  XyWidget *shell = Shell();
  XyWidget *direct = Paint(shell, XyRedrawCACHE_DIRECT, 100, 100);
  Show(shell);
  XyXWindowRecord *record = direct->WindowRecord;
  Pixmap first = record->Pixmap;
  EXPECT_EQ(direct->CachedImage, nullptr); // no blend layers: no image
  YpImage *image = Picture(120, 100, {0, 255, 0, 255});
  // Set directly, without a resize, so the window itself stays 100 wide.
  direct->Width = 120;
  // The pixmap has 100 columns and the image needs 120, so it is replaced by a larger one. The
  // second call finds the size sufficient and keeps it.
  _XyX_WidgetDrawFromImage(direct, image);
  Pixmap grown = record->Pixmap;
  EXPECT_NE(grown, first);
  EXPECT_EQ(record->PixmapWidth, 120);
  _XyX_WidgetDrawFromImage(direct, image);
  EXPECT_EQ(record->Pixmap, grown);
  EXPECT_EQ(At(grown, 110, 50), 0x00FF00u);
  // Wipes the window, so the green read afterwards can only have come from the redraw. The probe
  // is at column 90 because the window ends at 100.
  XClearWindow(xy->XDisplay, XyX_Window(direct));
  XyX_Redraw(direct);
  EXPECT_EQ(At(XyX_Window(direct), 90, 50), 0x00FF00u);
  _Y_Delete(&image->Header);
}

// Two background layers: the outer one, the inner one over it, the
// widget's image on top; a CACHE_ALL widget only reports.
TEST_F(GuiDraw, BackgroundLayersUnderTheImage)
{
  XyWidget *shell = Shell()->Parent;
  YcRGBAiColor red = {65535, 0, 0, 65535}, blue = {0, 0, 65535, 32768};
  XyArg boxArgs[] = {{XyN(SizeX), 80}, {XyN(SizeY), 60}, {XyN(BackgroundColorPtr), (uint64_t)&blue}};
  XyWidget *box = XyWidget_ManagedNew("box", &RootClass.Core, shell, boxArgs, 3);
  XyArg shellColor[] = {{XyN(BackgroundColorPtr), (uint64_t)&red}};
  Xy_SetValues(shell, shellColor, 1);
  shell->BackgroundColor.SharedPtr = &red;
  // All four bytes are 0, alpha included.
  fill = 0x00000000; // a clear image shows the layers
  XyWidget *direct = Paint(box, XyRedrawCACHE_DIRECT, 20, 20, {{XyN(BlendLayersMax), 4}});
  XyWidget *all = Paint(box, XyRedrawCACHE_ALL, 20, 20, {{XyN(BlendLayersMax), 4}});
  // Realising draws the caches, so the notice about the CACHE_ALL widget is printed during this
  // call.
  std::string out = Printed([&] { XyWidget_Realize(shell); });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos);
  XyBlendLayer layers[4];
  ASSERT_EQ(Xy_CollectBackgroundLayers(direct, layers, 4), 2);
  // The nearest ancestor comes first: the box's blue, then the shell's red. Compositing has to run
  // the other way, from the last layer to the first.
  EXPECT_EQ(layers[0].Color, &blue);
  EXPECT_EQ(layers[1].Color, &red);
  // Half blue over red.
  uint32_t pixel = At(direct->WindowRecord->Pixmap, 10, 10);
  // Blue has alpha 32768, about one half, which leaves red near 127 and blue near 128. The
  // tolerance of 2 allows for rounding in the steps between.
  EXPECT_NEAR((int)(pixel >> 16), 127, 2);
  EXPECT_EQ(pixel >> 8 & 0xFF, 0u);
  EXPECT_NEAR((int)(pixel & 0xFF), 128, 2);
  (void)all;
}

TEST_F(GuiDraw, BlurredLayersGetOneVariantPerRadius)
{
  XyWidget *box = Shell();
  YpImage *picture = Picture(40, 30, {10, 200, 30, 255});
  // The box takes over the test's reference, so there is no _Y_Delete at the end.
  box->BackgroundImage = picture;
  XyWidget *leaf = XyWidget_New("leaf", &RootClass.Core, box, nullptr, 0);
  leaf->BackgroundBlurRadius = 3;
  XyBlendLayer layers[4];
  // The second pass has to find the variant made by the first; otherwise the picture would collect
  // a further component each time layers are gathered.
  for (int pass = 0; pass < 2; pass++) {
    int32_t n = Xy_CollectBackgroundLayers(leaf, layers, 4);
    ASSERT_GE(n, 1);
    EXPECT_EQ(layers[0].Image, picture);
    for (int32_t i = 0; i < n; i++)
      EXPECT_EQ(layers[i].VariantKey, 3) << i;
  }
  EXPECT_EQ(picture->Components_Count, 1) << "one variant for the radius, made once";
  YpImage *variant = _XyBlurVariant(picture, 3);
  ASSERT_TRUE(variant);
  EXPECT_EQ(variant->Width, 40);
  EXPECT_EQ(variant->Height, 30);
  // The box releases the picture with itself.
}

TEST_F(GuiDraw, BackgroundBlendModes)
{
  XyWidget *shell = Shell();
  YcRGBAiColor solid = {65535, 0, 0, 65535}, glassy = {65535, 0, 0, 30000};
  XyWidget *w = Paint(shell, XyRedrawALL, 10, 10, {{XyN(BackgroundColorPtr), (uint64_t)&solid}});
  YpImage *image = Picture(10, 10, {0, 0, 0, 0});
  // A value that no case gives, so a call that failed to write the mode would show.
  uint16_t mode = 99;
  _XyCore_DrawBackgroundAndGetBlendMode(w, 0, 0, image, &mode);
  EXPECT_EQ(mode, 2);
  // The image was all 0, so the 255 in the red byte shows that the background was drawn into it.
  EXPECT_EQ(image->PixelBuffers[0]->Data[0], 255);
  w->BackgroundColor.SharedPtr = &glassy;
  // Only the background's alpha changes, from 65535 to 30000, and that moves the result from 2 to
  // 6.
  _XyCore_DrawBackgroundAndGetBlendMode(w, 0, 0, image, &mode);
  EXPECT_EQ(mode, 6);
  w->BlendFunction = 1;
  // The image may be null when only the mode is wanted.
  _XyCore_DrawBackgroundAndGetBlendMode(w, 0, 0, nullptr, &mode);
  EXPECT_EQ(mode, 5);
  w->BlendFunction = 7;
  EXPECT_NE(Printed([&] { _XyCore_DrawBackgroundAndGetBlendMode(w, 0, 0, nullptr, &mode); })
                .find("IMPLEMENT ME"),
            std::string::npos);
  // A blend function that is not handled still writes the mode, as 0, after printing the notice.
  EXPECT_EQ(mode, 0);
  _Y_Delete(&image->Header);
}

// A protocol error is reported and the program goes on.
TEST_F(GuiDraw, ProtocolErrorsPrintAndReturn)
{
  XErrorEvent event{};
  event.type = 0;
  event.display = xy->XDisplay;
  event.error_code = BadWindow;
  std::string out;
  int result = -1;
  // The handler is called directly with a made-up event, so no request has to fail. Returning 0
  // lets the program continue.
  out = Printed([&] { result = _X_ErrorHandler(xy->XDisplay, &event); });
  EXPECT_EQ(result, 0);
  EXPECT_NE(out.find("_X_ErrorHandler() ErrorHandlers:"), std::string::npos);
  EXPECT_NE(out.find("Xy X11 Error: \033[31mBadWindow"), std::string::npos);
  // Xlib ends the process once a real I/O error handler returns. Called by hand, this one just
  // prints and comes back.
  EXPECT_EQ(Printed([&] { _X_IOErrorHandler(xy->XDisplay); }), "Big trouble! Exiting.\n");
}

namespace guidraw_test {

// The test panel: a gradient background, a raised button bevel and a
// sunken field in the theme's colours.
YpImage *_DrawPanel(XyWidget *w, YpImage *image)
{
  // The blend mode is required as an output but not used. Only the background goes into the image;
  // the test draws the bevel and the field on the window itself.
  uint16_t mode;
  _XyCore_DrawBackgroundAndGetBlendMode(w, 0, 0, image, &mode);
  return image;
}

} // namespace guidraw_test

// The panel in both themes, read back from its window and kept as PNGs.
TEST_F(GuiDraw, PanelInBothThemes)
{
  const int w = 160, h = 100;
  std::vector<uint32_t> backgrounds;
  // Light first, then dark: the comparison after the loop relies on index 0 being the light
  // background.
  for (bool dark : {false, true}) {
    Printed([&] { dark ? XyColorTheme_SetDark() : XyColorTheme_SetLight(); });
    XyWidget *box = Shell();
    // PaintClass is shared by all tests here, so its Realize is changed just for the creation of
    // the panel and put back straight after.
    PaintClass.Realize = XyInheritRealize;
    XyWidget *panel =
        Paint(box, XyRedrawCACHE_ALL, w, h,
              {{XyN(BackgroundColorPtr), (uint64_t)&Xy_BackgroundRGBAiColor},
               {XyN(BackgroundGradient), 1}});
    PaintClass.Realize = _Realize;
    Show(box);
    // Draws the panel's background over whatever realising put there. It has to come before the
    // two bevels, which exist only in the window and would be covered by a later redraw.
    _XyCore_Redraw(panel, nullptr, _DrawPanel, 1);
    Window window = XyX_Window(panel);
    XyX_DrawShadows(visual, window, panel->WindowRecord->GC, 10, 10, 60, 24, 0, 0, nullptr, 2,
                    XYSHADOW_RAISED, 0, &Xy_ButtonRGBAiColor, &Xy_BackgroundRGBAiColor);
    XyX_DrawShadows(visual, window, panel->WindowRecord->GC, 10, 50, 120, 30, 0, 0, nullptr, 3,
                    XYSHADOW_SUNKEN_FIELD, 0, &Xy_ButtonRGBAiColor, &Xy_BackgroundRGBAiColor);
    std::vector<uint32_t> pixels = Read(window, 0, 0, w, h);
    ASSERT_EQ(pixels.size(), (size_t)(w * h));
    // The process id keeps test programs that run at the same time from writing to the same file.
    std::string path = testing::TempDir() + (dark ? "GuiDraw-panel-dark-" : "GuiDraw-panel-light-") +
                       std::to_string(getpid()) + ".png";
    ASSERT_TRUE(SavePNG(path.c_str(), pixels, w, h)) << path;
    EXPECT_EQ(LoadPNG(path.c_str()), pixels);
    remove(path.c_str());
    // The gradient starts at the background times the bright factor.
    float rgba[4], bright[4];
    Yc_RGBAiToRGBAf32(&Xy_BackgroundRGBAiColor, rgba);
    Yc_GainRGBAf(rgba, bright, XyGradientBrightFactor);
    // Column 155 of row 0 lies clear of the bevel and the field, which start at row 10 and end
    // before column 130. Blue is compared, the low byte of the pixel.
    EXPECT_NEAR((int)(pixels[(size_t)w - 5] & 0xFF), (int)(bright[2] * 255), 2);
    // Column 155 of the middle row: 50 x 160 + 155 = 8155, to the right of the field.
    backgrounds.push_back(pixels[(size_t)(h / 2 * w + w - 5)]);
  }
  EXPECT_LT(backgrounds[1] & 0xFF, backgrounds[0] & 0xFF);
  // The theme is global, so the light one is put back for the tests that follow.
  Printed([] { XyColorTheme_SetLight(); });
}

namespace guidraw_test {

// Each pixel's red is its column, green its row.
YpImage *_DrawCoordinates(XyWidget *w, YpImage *image)
{
  draws++;
  YpPixelBuffer *b = image->PixelBuffers[0];
  for (int64_t y = 0; y < w->Height; y++)
    for (int64_t x = 0; x < w->Width; x++) {
      uint8_t *p = b->Data + y * b->BytesPerRow + x * 4;
      // Since the position is written into the colour, an upload with the wrong row length shows
      // up as a wrong row number. One byte is enough for sizes up to 256.
      p[0] = (uint8_t)x, p[1] = (uint8_t)y, p[2] = 7, p[3] = 255;
    }
  return image;
}

} // namespace guidraw_test

// Widgets with a GL record: the texture name first, then the drawn cache
// uploaded at the widget's size from an image that may be wider.
TEST_F(GuiDraw, GLRecordTextureFromTheCachedImage)
{
  KeepGLDriverLoaded();
  Display *d = xy->XDisplay;
  int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
  XVisualInfo *info = glXChooseVisual(d, DefaultScreen(d), attributes);
  ASSERT_NE(info, nullptr);
  GLXContext context = glXCreateContext(d, info, nullptr, True);
  ASSERT_NE(context, nullptr);
  XSetWindowAttributes a{};
  // A window whose visual may differ from its parent's needs a colormap made for that visual; the
  // parent's would be refused.
  a.colormap = XCreateColormap(d, DefaultRootWindow(d), info->visual, AllocNone);
  Window window = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 8, 8, 0, info->depth, InputOutput,
                                info->visual, CWColormap, &a);
  // GL calls act on the current context, so this has to be done before the first redraw, which
  // creates a texture.
  ASSERT_TRUE(glXMakeCurrent(d, window, context));
  XyWidget *box = Shell();
  for (int policy : {XyRedrawCACHE_DIRECT, XyRedrawCACHE_ALL}) {
    draws = 0;
    XyWidget *w = Paint(box, policy, 60, 4);
    // Zeroed, so the texture name starts as 0, meaning that there is none yet.
    auto *record = (XyGLRecord *)calloc(1, sizeof(XyGLRecord));
    w->GLRecord = record;
    // The first redraw just creates the texture name; drawing and uploading start with the next
    // one.
    _XyCore_Redraw(w, nullptr, _DrawCoordinates, 1);
    EXPECT_NE(record->Texture, 0u);
    EXPECT_EQ(draws, 0);
    if (policy == XyRedrawCACHE_ALL) {
      // This redraw fills a cache image 60 wide. Narrowing the widget afterwards makes the next
      // upload take 40 columns out of rows of 60.
      _XyCore_Redraw(w, nullptr, _DrawCoordinates, 1);
      w->Width = 40; // the kept image stays 60 wide
    }
    _XyCore_Redraw(w, nullptr, _DrawCoordinates, 1);
    EXPECT_GE(draws, 1) << policy;
    std::vector<uint8_t> texels((size_t)w->Width * w->Height * 4);
    glBindTexture(GL_TEXTURE_2D, record->Texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    GLint width = 0, rowLength = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(width, (GLint)w->Width);
    // A row length left behind would skew later uploads made in the same context.
    EXPECT_EQ(rowLength, 0); // put back
    // At width 40 this is texel 3 x 40 + 25 = 145. If the 60 wide rows had been uploaded as if
    // packed, it would hold column 25 of row 2, and green would be 2 instead of 3.
    size_t at = ((size_t)3 * w->Width + 25) * 4; // column 25 of row 3
    EXPECT_EQ(texels[at], 25) << policy;
    EXPECT_EQ(texels[at + 1], 3) << policy;
    EXPECT_EQ(texels[at + 2], 7) << policy;
    GLuint name = record->Texture;
    // Deleted while the context is still current, as the name belongs to it.
    glDeleteTextures(1, &name);
    // Freed as a widget of an X11 window.
    w->GLRecord = nullptr;
    free(record);
  }
  // The context is released before it is destroyed, and the window goes before the colormap it
  // uses.
  glXMakeCurrent(d, None, nullptr);
  glXDestroyContext(d, context);
  XDestroyWindow(d, window);
  XFreeColormap(d, a.colormap);
  XFree(info);
}
