// Colour swatches on the test's server: the stored colour (always opaque,
// floats x 65535.99), the gap colour, the label and its matrix with the
// "SpacingX" pair, the colour read back and changed, and a click.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guicolorswatch_test {

// Drives the swatch constructors and the colour setter, then checks both the fields they leave in
// the widgets and the pixels on the screen. The casting helpers reach into the widget records, so
// tests of stored values need no drawing. The click test has to show and drain first, since it
// reads pixels and sends real pointer events.
class GuiColorSwatch : public GuiBoxTest {
protected:
  GuiColorSwatch() : GuiBoxTest("GuiColorSwatch") {}
  static const YcRGBAiColor &Background(XyWidget *w) { return w->BackgroundColor.Value; }
  static XyPrimitivePart *Primitive(XyWidget *w) { return &((XyPrimitiveWidget *)w)->Primitive; }
  // The button's middle on the screen.
  uint32_t Middle(XyWidget *w)
  {
    // X and Y are relative to the parent, so the pixel is read through the parent's window. The
    // casts keep the sums signed.
    return At(XyX_Window(w->Parent), w->X + (int)w->Width / 2, w->Y + (int)w->Height / 2);
  }
};

TEST_F(GuiColorSwatch, StoresAnOpaqueColour)
{
  const YcRGBAiColor clear = {0x1234, 0x5678, 0x9ABC, 0};
  // Starts out non-null so that the check below proves the constructor cleared it.
  XyWidget *label = box;
  XyWidget *b = YcColorSwatch_NewRGBAi(nullptr, box, &label, &clear, nullptr, nullptr, nullptr, 0);
  ASSERT_TRUE(b);
  EXPECT_EQ(label, nullptr);
  EXPECT_EQ(b->Parent, box);
  const YcRGBAiColor opaque = {0x1234, 0x5678, 0x9ABC, 0xFFFF};
  EXPECT_TRUE(YcRGBAiColor_Equal(&Background(b), &opaque));
  EXPECT_EQ(b->Width, 42u);
  EXPECT_EQ(b->BorderWidth, 0u);
  EXPECT_EQ(Primitive(b)->GapWidth, 1u);
  YcRGBAiColor gap;
  // The expected gap colour is derived from the toolkit's background, not from the swatch's own
  // colour.
  Yc_GainRGBAi(&Xy_BackgroundRGBAiColor, &gap, 0.36f);
  EXPECT_TRUE(YcRGBAiColor_Equal(&Primitive(b)->GapColor.Value, &gap));
  EXPECT_EQ(Primitive(b)->GapColor.Value.A, Xy_BackgroundRGBAiColor.A);

  // Scaling truncates: 0.5 x 65535.99 = 32767.995 gives 32767, and 0.75 gives 49151. The third
  // row's alpha of 0 must still come out as 65535, and the empty row passes a null pointer, which
  // gives opaque black.
  struct Case {
    std::vector<float> rgba;
    YcRGBAiColor want;
  } floats[] = {
      {{1, 1, 1, 1}, {65535, 65535, 65535, 65535}},
      {{0.5f, 0, 0, 1}, {32767, 0, 0, 65535}},
      {{0.25f, 0.5f, 0.75f, 0}, {16383, 32767, 49151, 65535}},
      {{}, {0, 0, 0, 65535}},
  };
  for (const Case &c : floats) {
    XyWidget *f = YcColorSwatch_NewRGBAf32(nullptr, box, nullptr,
                                           c.rgba.empty() ? nullptr : c.rgba.data(), nullptr,
                                           nullptr);
    ASSERT_TRUE(f);
    EXPECT_TRUE(YcRGBAiColor_Equal(&Background(f), &c.want)) << Background(f).R;
    XyWidget *g = YcColorSwatch_NewRGBf(nullptr, box, nullptr,
                                        c.rgba.empty() ? nullptr : c.rgba.data(), nullptr,
                                        nullptr);
    ASSERT_TRUE(g);
    EXPECT_TRUE(YcRGBAiColor_Equal(&Background(g), &c.want));
  }
}

TEST_F(GuiColorSwatch, LabelMatrixAndSpacing)
{
  XyWidget *label = nullptr;
  // SpacingX appears twice, and the later value, 11, must win.
  XyArg pairs[] = {{XyN(SizeX), 99}, {XyN(SpacingX), 3}, {XyN(SpacingX), 11}};
  XyWidget *b = YcColorSwatch_NewRGBAi("Colour", box, &label, nullptr, nullptr, nullptr, pairs, 3);
  ASSERT_TRUE(b && label);
  XyWidget *matrix = b->Parent;
  ASSERT_EQ(label->Parent, matrix);
  EXPECT_STREQ(matrix->Object.Name, "ColorSwatchMatrixW");
  EXPECT_STREQ(label->Object.Name, "Colour");
  EXPECT_EQ(((XyMatrixWidget *)matrix)->Matrix.SpacingX, 11);
  EXPECT_EQ(b->Width, 42u);  // the other pair is not read
  const YcRGBAiColor black = {0, 0, 0, 0xFFFF};
  EXPECT_TRUE(YcRGBAiColor_Equal(&Background(b), &black));

  // Even when the caller passes no place for the label widget, a label text still puts the swatch
  // in a matrix, here with the default spacing of 6.
  XyWidget *plain = YcColorSwatch_NewRGBAi("Plain", box, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, 0);
  ASSERT_TRUE(plain);
  EXPECT_EQ(((XyMatrixWidget *)plain->Parent)->Matrix.SpacingX, 6);
}

TEST_F(GuiColorSwatch, ShowsItsColourAndCallsBack)
{
  // Static, so the lambda can use it without a capture and still convert to a plain function
  // pointer. The reset is needed because the value outlives a single run of the test.
  static int calls;
  calls = 0;
  const YcRGBAiColor red = {0xFFFF, 0, 0, 0};
  XyWidget *b = YcColorSwatch_NewRGBAi(nullptr, box, nullptr, &red,
                                       [](XyWidget *, void *data, void *) { calls += data == &calls; },
                                       &calls, nullptr, 0);
  ASSERT_TRUE(b);
  MovePointer(250, 190);
  Show();
  Drain();
  Redraw(b);
  const YcRGBAiColor opaqueRed = {0xFFFF, 0, 0, 0xFFFF};
  EXPECT_EQ(Middle(b), Pixel(opaqueRed));

  const YcRGBAiColor blue = {0, 0, 0xFFFF, 0x10};
  // No Redraw follows, so the new pixel appears only if the setter itself brings about the
  // repaint.
  YcColorSwatch_SetColorRGBAi(b, &blue);
  EXPECT_EQ(Background(b).A, 0xFFFF);
  Drain();
  const YcRGBAiColor opaqueBlue = {0, 0, 0xFFFF, 0xFFFF};
  EXPECT_EQ(Middle(b), Pixel(opaqueBlue));
  int rx, ry;
  Window child;
  // The pointer is moved in root coordinates, while the swatch's position is relative to its
  // parent.
  XTranslateCoordinates(display, XyX_Window(b->Parent), rootWindow, b->X + (int)b->Width / 2,
                        b->Y + (int)b->Height / 2, &rx,
                        &ry, &child);
  MovePointer(rx, ry);
  PressButton(1, true);
  PressButton(1, false);
  // One press and release counts once, and the earlier colour change from code adds nothing.
  EXPECT_EQ(calls, 1);
}

} // namespace guicolorswatch_test
