// Labels on the test's server: the string they show, their size and its
// self-resize rules, text setters, and the pictures read back from their
// windows (an opaque image shown as it is, shadowed and etched text, the
// image path under both drawing policies).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ycore/Result.h"
#include "yimage/Compositing.h"
#include "toolkit/Fixtures.h"
#include "toolkit/FontFixture.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guilabel_test {

// The smallest box around the pixels for which keep(pixel) holds:
// x0, y0, x1, y1 (exclusive); all -1 when there is none.
struct Box {
  // A negative x0 marks a box that is still empty; both BoxOf functions test it to tell the first
  // kept pixel from later ones.
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  bool operator==(const Box &o) const
  {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
  }
  // Shifts both corners, so the size stays the same. An empty box moved this way no longer looks
  // empty: by 2 it becomes (1,1)-(1,1). Check that a box was found before moving it.
  Box Moved(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

// googletest picks this operator up by argument lookup, so a failed comparison prints the corners
// instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Box &b)
{
  return out << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

// Expects four bytes per pixel and hands `keep` a pointer to the first of them. Rows are stepped
// by BytesPerRow, which may exceed the visible width. Kept pixels at (6,4) and (3,5) give
// (3,4)-(7,6).
template <typename Keep> Box BoxOf(YpImage *image, Keep keep)
{
  Box b;
  YpPixelBuffer *buffer = image->PixelBuffers[0];
  for (int64_t y = 0; y < image->Height; y++)
    for (int64_t x = 0; x < image->Width; x++) {
      const uint8_t *p = buffer->Data + y * buffer->BytesPerRow + x * 4;
      if (!keep(p))
        continue;
      // The first kept pixel sets all four edges; taking the minimum with the initial -1 would
      // leave x0 and y0 at -1 for good.
      if (b.x0 < 0) {
        b = {(int)x, (int)y, (int)x + 1, (int)y + 1};
        continue;
      }
      b.x0 = std::min(b.x0, (int)x), b.y0 = std::min(b.y0, (int)y);
      b.x1 = std::max(b.x1, (int)x + 1), b.y1 = std::max(b.y1, (int)y + 1);
    }
  return b;
}

// The same search over pixels read back from a window: `w` to a row without padding, each one
// packed value. With w = 120, index 245 is x 5, y 2.
template <typename Keep> Box BoxOf(const std::vector<uint32_t> &pixels, int w, Keep keep)
{
  Box b;
  for (size_t i = 0; i < pixels.size(); i++) {
    int x = (int)(i % (size_t)w), y = (int)(i / (size_t)w);
    if (!keep(pixels[i]))
      continue;
    if (b.x0 < 0) {
      b = {x, y, x + 1, y + 1};
      continue;
    }
    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
    b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
  }
  return b;
}

YpImage *NewImage(int64_t w, int64_t h, int type, std::vector<uint8_t> pixel)
{
  YpImage *image = YpImage_New(w, h, type, (int)pixel.size(), YRESTYPE_UINT8, 1);
  // The test's own reference keeps the image alive when a label that shows it goes away; TearDown
  // gives it back.
  image->Header.RefCnt++;
  YpPixelBuffer *b = image->PixelBuffers[0];
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++) {
      uint8_t *p = b->Data + y * b->BytesPerRow + x * b->BytesPerPixel;
      std::copy(pixel.begin(), pixel.end(), p);
      // The ramp wraps at 256: a first byte of 250 is followed by 1 in the next column, so a test
      // that checks colours has to know which column it reads.
      p[0] = (uint8_t)(pixel[0] + x * 7); // a ramp, so that placement shows
    }
  return image;
}

// Owns the images and strings that its helpers create, so a test can pass them to labels and
// forget them. Pointers from Image() and Text() stay valid until TearDown.
class GuiLabel : public GuiFixedFontTest {
protected:
  std::vector<YpImage *> images;
  std::vector<XyString *> strings;
  // Read when the fixture is constructed, before SetUp puts the fixed font in its place.
  XyFontList *savedFonts = Xy_LabelFontList;

  GuiLabel() : GuiFixedFontTest("GuiLabel") {}
  void SetUp() override
  {
    GuiFixedFontTest::SetUp();
    if (HasFatalFailure())
      return;
    // Labels take the server's fixed font unless told otherwise.
    Xy_LabelFontList = fonts;
  }
  void TearDown() override
  {
    Xy_LabelFontList = savedFonts; // the application frees the toolkit's lists
    GuiFixedFontTest::TearDown();
    // Images and strings go after the base TearDown, because labels may refer to them for as long
    // as the widgets exist.
    for (YpImage *image : images)
      _Y_Delete(&image->Header);
    for (XyString *s : strings)
      XyString_Free(s);
  }
  YpImage *Image(int64_t w, int64_t h, int type, std::vector<uint8_t> pixel)
  {
    images.push_back(NewImage(w, h, type, std::move(pixel)));
    return images.back();
  }
  // Returns the string as the integer that an XyArg carries; tests that call a setter directly
  // cast it back to XyString *.
  uint64_t Text(const char *text)
  {
    strings.push_back(XyString_SimpleNew(text));
    return (uint64_t)(uintptr_t)strings.back();
  }
  XyWidget *Label(const char *name, std::vector<XyArg> args)
  {
    return Add(name, XyLabelWidget_class, std::move(args));
  }
  // The cast holds for widgets of the label class, so pass what Label() returned and not, for
  // example, an arrow button.
  static XyLabelPart *Part(XyWidget *w) { return &((XyLabelWidget *)w)->Label; }
  static XyLabelContents *Contents(XyWidget *w) { return &Part(w)->Contents; }
};

TEST_F(GuiLabel, ShowsItsNameUnlessTheStringIsNull)
{
  XyWidget *named = Label("Hello", {});
  // A null string given explicitly differs from no string at all: it suppresses the name that the
  // first label falls back to.
  XyWidget *none = Label("Quiet", {{XyN(LabelString), 0}});
  XyWidget *given = Label("x", {{XyN(LabelString), Text("Given")}});
  char *text = XyString_BinaryGetString8(&Contents(named)->String, nullptr);
  EXPECT_STREQ(text, "Hello");
  free(text);
  EXPECT_GT(Contents(named)->StringWidth, 0);
  // Once converted, the LabelString field points at the label's own binary segments and no longer
  // at a string from the caller.
  EXPECT_EQ(Contents(named)->LabelString, (XyString *)Contents(named)->String.Segments);
  text = XyString_BinaryGetString8(&Contents(given)->String, nullptr);
  EXPECT_STREQ(text, "Given");
  free(text);
  EXPECT_EQ(Contents(none)->String.Count, 0);
  EXPECT_EQ(Contents(none)->StringHeight, 0);
  EXPECT_EQ(Contents(none)->StringOffset, 0);
  // Nothing to show and no frame: the preferred size 0 x 0 becomes 1 x 1.
  EXPECT_EQ(none->Width, 1u);
  EXPECT_EQ(none->Height, 1u);
  // The frame and margins around the string.
  XyWidget *framed = Label("Hello", {{XyN(ShadowThickness), 2}, {XyN(MarginSizeX), 3},
                                     {XyN(MarginLeft), 1}, {XyN(GapWidth), 1}});
  // On each side come the shadow of 2, the gap of 1 and the margin of 3, and MarginLeft adds 1 on
  // one side: 13 pixels more than the text. The height gets just the shadow and the gap, 6 pixels.
  // The first label supplies the text size, as it shows the same word.
  EXPECT_EQ((int32_t)framed->Width, Contents(named)->StringWidth + 2 * (2 + 1 + 3) + 1);
  EXPECT_EQ((int32_t)framed->Height, Contents(named)->StringHeight + 2 * (2 + 1));
}

// bx = 2, W = 20, content 25: x = 2 + (20 - 4 - 25) / 2 = -2 (toward zero).
TEST_F(GuiLabel, AlignmentPlacesTheContentBox)
{
  // Left alignment starts after the border and MarginLeft, at 3. Right alignment counts back from
  // the right edge: 20 - 25 - 2 - 3 = -10. The centred case runs without margins, and the unknown
  // value 7 leaves the position at 0. Negative positions are expected, as the image is wider than
  // the label.
  struct Case {
    int alignment;
    int32_t x;
  } cases[] = {{0, 2 + 1}, {1, 20 - 25 - 2 - 3}, {2, 2 - 4}, {7, 0}};
  for (const Case &c : cases) {
    XyWidget *w = Label("l", {{XyN(SizeX), 20},
                              {XyN(SizeY), 10},
                              {XyN(ShadowThickness), 2},
                              {XyN(LabelType), XYLABEL_IMAGE},
                              {XyN(LabelImage), (uint64_t)(uintptr_t)Image(25, 6, YpPIXEL_RGB, {1, 2, 3, 0})},
                              {XyN(MarginLeft), (uint64_t)(c.alignment == 2 ? 0 : 1)},
                              {XyN(MarginRight), (uint64_t)(c.alignment == 2 ? 0 : 3)},
                              {XyN(LabelAlignmentX), (uint64_t)c.alignment}});
    EXPECT_EQ(Part(w)->ContentX, c.x) << "alignment " << c.alignment;
    EXPECT_EQ(Part(w)->ContentY, 2 + (10 - 4 - 6) / 2);
  }
}

// A longer or shorter text: SetValues changes the size only as the
// self-resize policies allow (1 may shrink, 2 may grow).
TEST_F(GuiLabel, SelfResizePoliciesGateSetValues)
{
  // The two probes measure both texts in the font in use, so the cases need no fixed pixel widths.
  // If the widths were equal, no case could tell a resize from none.
  XyWidget *probe = Label("probe", {{XyN(LabelString), Text("A much longer text")}});
  const uint32_t wide = probe->Width;
  XyWidget *probe2 = Label("probe", {{XyN(LabelString), Text("Hi")}});
  const uint32_t narrow = probe2->Width;
  ASSERT_LT(narrow, wide);
  // The policy works as two bits, so 3 allows both directions and 0 neither. The policy does not
  // hold back the first size: with policy 0 the label still starts as wide as "Hi" and then stays
  // there.
  struct Case {
    int policy;
    const char *from, *to;
    uint32_t width;
  } cases[] = {
      {1, "A much longer text", "Hi", narrow},
      {2, "A much longer text", "Hi", wide},
      {2, "Hi", "A much longer text", wide},
      {1, "Hi", "A much longer text", narrow},
      {3, "Hi", "A much longer text", wide},
      {0, "Hi", "A much longer text", narrow},
  };
  Show();
  for (const Case &c : cases) {
    XyWidget *w = Label("l", {{XyN(LabelString), Text(c.from)},
                              {XyN(SelfResizePolicyX), (uint64_t)c.policy},
                              {XyN(SelfResizePolicyY), 0}});
    XyWidget_Realize(w);
    Xy_SetValuesVa(w, XyN(LabelString), Text(c.to), nullptr);
    EXPECT_EQ(w->Width, c.width) << c.from << " -> " << c.to << ", policy " << c.policy;
    // The new text is taken over even where the policy kept the old width.
    char *text = XyString_BinaryGetString8(&Contents(w)->String, nullptr);
    EXPECT_STREQ(text, c.to);
    free(text);
  }
}

// XyLabel_SetString: -71 for the shown text; another size resizes the
// label whatever its policies say.
TEST_F(GuiLabel, SetStringResizesWhateverThePolicies)
{
  XyWidget *w = Label("l", {{XyN(LabelString), Text("Same")},
                            {XyN(SelfResizePolicyX), 0},
                            {XyN(SelfResizePolicyY), 0}});
  Show();
  const uint32_t width = w->Width;
  int64_t redraws = w->RedrawCounter;
  // Text() makes a new string object, so "nothing to do" comes from comparing the content and not
  // the pointer. The unchanged counter shows that no redraw took place either.
  EXPECT_EQ(XyLabel_SetString(w, (XyString *)Text("Same"), 1), YRES_NOTHING_TO_DO);
  EXPECT_EQ(w->Width, width);
  EXPECT_EQ(w->RedrawCounter, redraws);
  EXPECT_EQ(XyLabel_SetString(w, (XyString *)Text("Something much longer"), 1), 0);
  EXPECT_GT(w->Width, width);
  EXPECT_EQ(w->Width, w->PreferredWidth);
  // A null string clears the text and the label shrinks to the smallest size, 1 by 1. A second
  // null is then the text already shown.
  EXPECT_EQ(XyLabel_SetString(w, nullptr, 1), 0);
  EXPECT_EQ(Contents(w)->StringWidth, 0);
  EXPECT_EQ(w->Width, 1u);
  EXPECT_EQ(XyLabel_SetString(w, nullptr, 1), YRES_NOTHING_TO_DO);
  EXPECT_EQ(XyLabel_SetString(nullptr, nullptr, 1), YRES_INVALID_PARAMETERS);
}

TEST_F(GuiLabel, SetStringBinaryCopiesOrTakesOver)
{
  XyWidget *w = Label("l", {{XyN(LabelString), 0}});
  Show();
  XyStringBinary binary = {};
  XyString_8ConvertToBinary(Xy_LabelFontList, "Copied", &binary);
  // The last argument chooses the ownership: with 1 the label copies and the caller still frees
  // its string, with 0 the label takes the segments.
  XyLabel_SetStringBinary(w, &binary, 1);
  EXPECT_GT(binary.Count, 0) << "a copy leaves the caller's string";
  EXPECT_TRUE(XyString_BinaryEqual(&binary, &Contents(w)->String));
  EXPECT_GT(w->Width, 1u);
  XyString_BinaryFree(&binary);
  XyString_8ConvertToBinary(Xy_LabelFontList, "Taken over", &binary);
  // Kept to show that the very same segments end up in the label, which a comparison of the text
  // could not tell from a copy.
  XyStringBinarySegment *segments = binary.Segments;
  XyLabel_SetStringBinary(w, &binary, 0);
  // The caller's record is emptied on a takeover, so the segments have one owner.
  EXPECT_EQ(binary.Segments, nullptr);
  EXPECT_EQ(Contents(w)->String.Segments, segments);
  EXPECT_EQ(Contents(w)->LabelString, (XyString *)segments);
  // The shown text again, taken over: the label keeps its own and frees the
  // one it was given.
  XyString_8ConvertToBinary(Xy_LabelFontList, "Taken over", &binary);
  XyLabel_SetStringBinary(w, &binary, 0);
  EXPECT_EQ(binary.Segments, nullptr);
  EXPECT_EQ(binary.Count, 0);
  EXPECT_EQ(Contents(w)->String.Segments, segments);
}

// An opaque image covering the label is the picture: read back, the window
// holds the image's pixels.
TEST_F(GuiLabel, OpaqueImageCoveringTheLabelIsThePicture)
{
  for (int policy : {XyRedrawCACHE_DIRECT, XyRedrawALL, XyRedrawCACHE_ALL}) {
    YpImage *image = Image(30, 20, YpPIXEL_RGB, {40, 120, 200, 0});
    XyWidget *w = Label("image", {{XyN(SizeX), 30},
                                  {XyN(SizeY), 20},
                                  {XyN(ShadowThickness), 2},
                                  {XyN(LabelType), XYLABEL_IMAGE},
                                  {XyN(RedrawPolicy), (uint64_t)policy},
                                  {XyN(LabelImage), (uint64_t)(uintptr_t)image}});
    Show();
    Redraw(w);
    std::vector<uint32_t> pixels = Read(XyX_Window(w), 0, 0, 30, 20);
    // Samples the corners, edges and inside. Even the corner pixels come from the image, so the
    // shadow of 2 does not show. The ramp ends at 40 + 29 * 7 = 243, so it does not wrap and the
    // expected red needs no cast to a byte.
    for (int x : {0, 1, 15, 29})
      for (int y : {0, 10, 19})
        EXPECT_EQ(pixels[(size_t)(y * 30 + x)], (uint32_t)((40 + x * 7) << 16 | 120 << 8 | 200))
            << "policy " << policy << " at " << x << "," << y;
    // Freed within the loop so that the next policy's label does not share the place with this
    // one; the image stays with the fixture.
    XyWidget_Free(w);
  }
}

// Under policy 1 a label drawn through an image still reaches its window.
TEST_F(GuiLabel, ImagePathShowsUnderEveryDrawingPolicy)
{
  for (int policy : {XyRedrawCACHE_DIRECT, XyRedrawALL}) {
    YcRGBAiColor bg = {0x2000, 0x6000, 0x2000, 65535};
    XyWidget *w = Label("image", {{XyN(SizeX), 40},
                                  {XyN(SizeY), 20},
                                  {XyN(LabelType), XYLABEL_IMAGE},
                                  {XyN(RedrawPolicy), (uint64_t)policy},
                                  {XyN(BackgroundColor), (uint64_t)(uintptr_t)&bg},
                                  {XyN(LabelImage), (uint64_t)(uintptr_t)Image(10, 10, YpPIXEL_RGBA,
                                                                             {250, 0, 0, 255})}});
    Show();
    // Wipes whatever showing the window has drawn, so the pixels checked below must come from this
    // Redraw.
    XClearWindow(xy->XDisplay, XyX_Window(w));
    Redraw(w);
    XSync(xy->XDisplay, False);
    // The 10 by 10 image is centred in 40 by 20 and starts at (15,5), so this pixel is in its
    // first column, where the ramp still has red at 250 (0xFA). The point (2,2) lies outside the
    // image and shows the background.
    EXPECT_EQ(At(XyX_Window(w), 15, 10) & 0xFFFF, 0x0000u) << "policy " << policy;
    EXPECT_GT(At(XyX_Window(w), 15, 10) >> 16, 0xF0u) << "policy " << policy;
    EXPECT_EQ(At(XyX_Window(w), 2, 2), Pixel(bg)) << "policy " << policy;
    XyWidget_Free(w);
  }
}

// The text of a label's picture stays inside its string box.
TEST_F(GuiLabel, TextStaysInsideTheStringBox)
{
  YcRGBAiColor bg = {0xC000, 0xC000, 0xC000, 65535};
  XyWidget *w = Label("Text", {{XyN(SizeX), 120},
                               {XyN(SizeY), 40},
                               {XyN(BackgroundColor), (uint64_t)(uintptr_t)&bg}});
  Show();
  Redraw(w);
  std::vector<uint32_t> pixels = Read(XyX_Window(w), 0, 0, 120, 40);
  const uint32_t back = Pixel(bg);
  // Whatever differs from the background counts as ink, including faint edge pixels, so the box
  // covers the full extent of the glyphs.
  Box ink = BoxOf(pixels, 120, [&](uint32_t p) { return p != back; });
  const XyLabelContents *c = Contents(w);
  ASSERT_GE(ink.x0, 0) << "no text drawn";
  // StringY refers to a line StringOffset below the top of the string, so the offset is taken off
  // to get the top edge of the box.
  const int x = Part(w)->ContentX + c->StringX, y = Part(w)->ContentY + c->StringY - c->StringOffset;
  EXPECT_GE(ink.x0, x);
  EXPECT_LE(ink.x1, x + c->StringWidth);
  EXPECT_GE(ink.y0, y);
  EXPECT_LE(ink.y1, y + c->StringHeight);
}

// Drawn into an image: the shadow and the text move apart by the offset,
// the etched copies by one pixel; the string layer's trace switch is off
// after every picture.
TEST_F(GuiLabel, ShadowAndEtchOffsetsFromTheTextsBox)
{
  // Anti-aliased text, composited: each copy shows where it lies.
  SetFontPaths({kDejaVuDir});
  // The process id keeps parallel runs from sharing a cache file. The file is removed as soon as
  // the fonts are collected.
  std::string cache = "/tmp/guilabel-" + std::to_string(getpid()) + ".cache";
  ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  unlink(cache.c_str());
  XyFontSize *size = XyFontSize_New(nullptr, "AA:--DejaVu Sans-Book-16", nullptr, 0);
  ASSERT_NE(size, nullptr);
  XyFontList *smooth = XyFont_ListNew(XyFontDEFAULT, size);
  // The contents are used here without a widget, so the steps a label would take are done by hand
  // and in order: defaults, conversion, measuring, then the layout, which needs the measured size.
  XyLabelContents c;
  _XyLabel_Default(&c);
  XyString *text = XyString_SimpleNew("Wg");
  XyString_ConvertToBinary(xy, 2, smooth, nullptr, text, &c.String);
  XyString_Free(text);
  _XyLabel_MeasureString(&c);
  _XyLabel_LayoutStringAndImage(&c);
  const YcRGBAiColor white = {65535, 65535, 65535, 65535}, grey = {0x4000, 0x4000, 0x4000, 65535},
                     clear = {0, 0, 0, 0};
  // Each call draws the same contents into a new image over a fully transparent background, so
  // coverage can be read from alpha. Apart from the shadow offset and the sensitivity, nothing
  // changes between calls, which makes the boxes comparable.
  auto draw = [&](int offset, int sensitive) {
    YpImage *image = YpImage_New(60, 40, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    image->Header.RefCnt++;
    images.push_back(image);
    c.LabelShadowOffset = offset;
    XyLabelAPIContext api = {YpAPI_X11, 0, nullptr, gc};
    _XyLabel_Draw(&c, image, YpBLEND_OVER_PREMULTIPLIED, 4, xy, 60, 40, 20, 10, nullptr, &clear,
                  &grey, &white, sensitive, 1, &api);
    return image;
  };
  // Ink: more than half covered; white text, black shadow.
  auto ink = [](const uint8_t *p) { return p[3] > 0x80; };
  auto whiteInk = [](const uint8_t *p) { return p[3] > 0x80 && p[0] > 0x80; };
  auto blackInk = [](const uint8_t *p) { return p[3] > 0x80 && p[0] < 0x40; };
  Box plain = BoxOf(draw(0, 1), ink);
  ASSERT_GE(plain.x0, 0);
  // Offset 3: shadow +2, text -1; -3: shadow -2, text +1.
  struct Case {
    // The offset is split between the two copies: the text moves against it by half, rounded
    // toward zero, and the shadow takes the rest. An offset of 3 gives -1 and 2, and 2 gives -1
    // and 1, so the distance between them equals the offset.
    int offset, text, shadow;
  } cases[] = {{3, -1, 2}, {-3, 1, -2}, {2, -1, 1}};
  for (const Case &k : cases) {
    YpImage *image = draw(k.offset, 1);
    EXPECT_EQ(BoxOf(image, whiteInk), plain.Moved(k.text, k.text)) << "offset " << k.offset;
    EXPECT_EQ(BoxOf(image, blackInk), plain.Moved(k.shadow, k.shadow)) << "offset " << k.offset;
  }
  // Etched: grey x 1.8 one pixel down and right, grey x 0.5 in place.
  YpImage *etched = draw(0, 0);
  // One copy stays in place and the other lies one pixel further right and down, so together they
  // grow the box at the right and bottom edges.
  EXPECT_EQ(BoxOf(etched, ink), (Box{plain.x0, plain.y0, plain.x1 + 1, plain.y1 + 1}));
  auto near = [](uint8_t v, int want) { return v >= want - 2 && v <= want + 2; };
  // Grey is 0x40, so half of it is 0x20, with a little room for rounding. Fully covered pixels are
  // required, since partly covered ones hold a weaker colour. The light copy is about 0x73, well
  // above the 0x50 used to find it.
  Box dark = BoxOf(etched, [&](const uint8_t *p) { return p[3] == 0xFF && near(p[0], 0x20); });
  Box light = BoxOf(etched, [&](const uint8_t *p) { return p[3] > 0x80 && p[0] > 0x50; });
  EXPECT_GE(dark.x0, plain.x0);
  EXPECT_LE(dark.x1, plain.x1);
  EXPECT_GT(light.x1, dark.x1);
  EXPECT_GT(light.y1, dark.y1);
  // The contents are released before the font list, because their string was converted with that
  // list.
  _XyLabel_FreeContents(&c);
  XyFont_ListFree(smooth);

  XyWidget *w = Label("Trace", {});
  Show();
  XyString_Verbosity = 1;
  // Printed() captures the trace that the switch produces while the label is drawn.
  Printed([&] { Redraw(w); });
  EXPECT_EQ(XyString_Verbosity, 0);
}

// Server fonts, no image, no blending, an X window under policy 1 or 4:
// drawn straight on X, the gradient kept in the label's pixmap until a
// resize; any other case goes through an image and keeps no pixmap.
TEST_F(GuiLabel, DirectXPathKeepsTheGradientPixmap)
{
  YcRGBAiColor bg = {0x8000, 0x8000, 0xA000, 65535};
  // Makes labels that share size, gradient and colour and show no text, so each label's extra
  // arguments are what decides how it is drawn.
  auto label = [&](std::vector<XyArg> extra) {
    std::vector<XyArg> args = {{XyN(SizeX), 80},
                               {XyN(SizeY), 30},
                               {XyN(BackgroundGradient), 1},
                               {XyN(BackgroundColor), (uint64_t)(uintptr_t)&bg},
                               {XyN(LabelString), 0}};
    args.insert(args.end(), extra.begin(), extra.end());
    return Label("g", args);
  };
  XyWidget *direct = label({});
  XyWidget *window = label({{XyN(RedrawPolicy), XyRedrawALL}, {XyN(PositionY), 40}});
  XyWidget *imaged = label({{XyN(LabelType), XYLABEL_STRING_IMAGE},
                            {XyN(LabelImage), (uint64_t)(uintptr_t)Image(8, 8, YpPIXEL_RGBA,
                                                                           {9, 9, 9, 128})}});
  XyWidget *blended = label({{XyN(BlendLayersMax), 1}});
  XyWidget *cached = label({{XyN(RedrawPolicy), XyRedrawCACHE_ALL}});
  Show();
  for (XyWidget *w : {direct, window})
    Redraw(w);
  for (XyWidget *w : {direct, window}) {
    EXPECT_NE(Part(w)->GradientPixmap, 0u);
    EXPECT_TRUE(Part(w)->GradientValid);
    // A vertical gradient from bg x 1.12 at the top to bg x 0.96.
    std::vector<uint32_t> column = Read(XyX_Window(w), 40, 0, 1, 30);
    // The blue channel is compared because it is the strongest: 0xA0 is 160, so the top is near
    // 179 and the bottom near 153.
    EXPECT_GT(column.front() & 0xFF, column.back() & 0xFF);
  }
  for (XyWidget *w : {imaged, blended, cached})
    EXPECT_EQ(Part(w)->GradientPixmap, 0u);
  // A resize invalidates the gradient; a smaller label keeps the pixmap.
  unsigned long pixmap = Part(direct)->GradientPixmap;
  // Shrinking marks the gradient as stale at once, but the pixmap is still large enough, so the
  // next redraw refills the same one.
  Xy_SetSize(direct, 60, 20, 0);
  EXPECT_FALSE(Part(direct)->GradientValid);
  Redraw(direct);
  EXPECT_TRUE(Part(direct)->GradientValid);
  EXPECT_EQ(Part(direct)->GradientPixmap, pixmap);
  // 120 is wider than the first pixmap of 80, so this time the redraw needs a larger one.
  Xy_SetSize(direct, 120, 30, 0);
  Redraw(direct);
  EXPECT_EQ(Part(direct)->GradientPixmapWidth, 120);
}

// Labels of every type, alignment, shadow and etching, and arrow buttons
// in each state, kept as a PNG sheet in the test output folder.
TEST_F(GuiLabel, SheetOfLabelsAndArrowButtons)
{
  YcRGBAiColor light = {0xD000, 0xD000, 0xC800, 65535};
  YpImage *icon = Image(16, 16, YpPIXEL_RGBA, {30, 90, 200, 255});
  int x = 4, y = 4;
  // Fills the sheet column by column: each label goes 4 pixels below the previous one, and once y
  // passes 160 the next starts at the top, 100 pixels to the right.
  auto place = [&](XyWidget *w) {
    Xy_SetPosition(w, x, y);
    y += (int)w->Height + 4;
    if (y > 160)
      y = 4, x += 100;
  };
  for (int type = 0; type <= 6; type++)
    place(Label("Type", {{XyN(LabelType), (uint64_t)type},
                         {XyN(LabelImage), (uint64_t)(uintptr_t)icon},
                         {XyN(ShadowThickness), 1},
                         {XyN(BackgroundColor), (uint64_t)(uintptr_t)&light}}));
  for (int alignment = 0; alignment <= 2; alignment++)
    place(Label("Align", {{XyN(SizeX), 90},
                          {XyN(SizeY), 24},
                          {XyN(LabelAlignmentX), (uint64_t)alignment},
                          {XyN(ShadowThickness), 2},
                          {XyN(BackgroundColor), (uint64_t)(uintptr_t)&light}}));
  place(Label("Shadow", {{XyN(LabelShadowOffset), 3},
                         {XyN(BackgroundColor), (uint64_t)(uintptr_t)&light},
                         {XyN(ForegroundColorPtr), (uint64_t)(uintptr_t)&Xy_WhiteRGBAiColor}}));
  XyWidget *etched = Label("Etched", {{XyN(BackgroundColor), (uint64_t)(uintptr_t)&light}});
  Xy_SetSensitive(etched, 0);
  place(etched);
  // Leaves the column flow for a fixed grid: a row for each state, a column for each direction.
  // Buttons of 20 pixels in steps of 22 end at x = 286 and y = 90, inside the 300 by 200 sheet.
  x = 200, y = 4;
  std::vector<std::pair<XyWidget *, int>> arrows;
  for (int state = 0; state < 4; state++)
    for (int direction = 0; direction < 4; direction++) {
      XyWidget *b = Add("arrow", XyArrowButton_class,
                        {{XyN(SizeX), 20},
                         {XyN(SizeY), 20},
                         {XyN(PositionX), (uint64_t)(x + direction * 22)},
                         {XyN(PositionY), (uint64_t)(y + state * 22)},
                         {XyN(ArrowDirection), (uint64_t)direction}});
      // The state is stored next to the button because it is applied later, after the widgets are
      // shown.
      arrows.push_back({b, state});
    }
  Show();
  for (auto [b, state] : arrows) {
    auto *part = &((XyArrowButtonWidget *)b)->Arrow;
    // Hover and armed are set directly in the widget, without pointer events: row 0 is the plain
    // button, 1 hover, 2 armed and 3 insensitive.
    part->Hover = state == 1;
    part->Armed = state == 2;
    if (state == 3)
      Xy_SetSensitive(b, 0);
    Redraw(b);
  }
  XyCompositePart *children = &((XyCompositeWidget *)box)->Composite;
  for (int64_t i = 0; i < children->NumChildren; i++)
    Redraw(children->Children[i]);
  std::vector<uint32_t> pixels = Read(XyX_Window(box), 0, 0, 300, 200);
  // The size is settled first, since saving goes by the fixed 300 by 200 and would otherwise
  // depend on a shorter buffer.
  ASSERT_EQ(pixels.size(), 300u * 200u);
  std::string path = testing::TempDir() + "GuiLabel-sheet.png";
  ASSERT_TRUE(SavePNG(path.c_str(), pixels, 300, 200)) << path;
  // Loading the file again shows that the kept sheet holds exactly the pixels read from the
  // window.
  EXPECT_EQ(LoadPNG(path.c_str()), pixels);
}

} // namespace guilabel_test
