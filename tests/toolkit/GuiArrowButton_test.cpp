// Arrow buttons on the test's server: pointer presses made with XTest and
// the callbacks they call, and the arrow's colour read back by state.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guiarrowbutton_test {

void _Record(XyWidget *, void *closure, void *callData)
{
  static_cast<std::vector<int> *>(closure)->push_back(((XyButtonCallbackData *)callData)->Reason);
}

class GuiArrowButton : public GuiBoxTest {
protected:
  std::vector<int> reasons;

  GuiArrowButton() : GuiBoxTest("GuiArrowButton") {}
  XyWidget *Button(std::vector<XyArg> args)
  {
    args.insert(args.begin(), {{XyN(PositionX), 20}, {XyN(PositionY), 20},
                               {XyN(SizeX), 40}, {XyN(SizeY), 40}});
    XyWidget *b = Add("arrow", XyArrowButton_class, std::move(args));
    for (const char *list : {XyN(ArmCallback), XyN(DisarmCallback), XyN(ActivateCallback)})
      XyAddCallback(b, list, _Record, &reasons);
    return b;
  }
  // The pointer to a screen position, then dispatched.
  void Move(int x, int y)
  {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
    Drain();
  }
  void PressButton1(bool down)
  {
    XTestFakeButtonEvent(display, 1, down, CurrentTime);
    XSync(display, False);
    Drain();
  }
  static XyArrowButtonPart *Part(XyWidget *w) { return &((XyArrowButtonWidget *)w)->Arrow; }
};

// The box is at the screen's top left: the button spans 20..59.
TEST_F(GuiArrowButton, PressesCallArmDisarmAndActivate)
{
  struct Case {
    const char *what;
    bool sensitive;
    std::vector<std::pair<char, int>> steps; // 'm' move to x, 'd' press, 'u' release
    std::vector<int> reasons;
  } cases[] = {
      {"click", true, {{'m', 40}, {'d', 0}, {'u', 0}}, {5, 11, 1}},
      {"press, leave, release", true, {{'m', 40}, {'d', 0}, {'m', 150}, {'u', 0}}, {5, 11}},
      {"press, leave, come back, release", true,
       {{'m', 40}, {'d', 0}, {'m', 150}, {'m', 40}, {'u', 0}}, {5, 11, 5, 11, 1}},
      {"insensitive", false, {{'m', 40}, {'d', 0}, {'u', 0}}, {}},
  };
  for (const Case &c : cases) {
    Move(150, 150);
    XyWidget *b = Button({});
    Xy_SetSensitive(b, c.sensitive);
    Show();
    Drain();
    reasons.clear();
    for (auto [step, x] : c.steps) {
      if (step == 'm')
        Move(x, 40);
      else
        PressButton1(step == 'd');
    }
    EXPECT_EQ(reasons, c.reasons) << c.what;
    EXPECT_FALSE(Part(b)->Armed) << c.what;
    EXPECT_FALSE(Part(b)->Grabbed) << c.what;
    Move(150, 150);
    EXPECT_FALSE(Part(b)->Hover) << c.what;
    XyWidget_Free(b);
  }
}

// Without a shadow the face is plain: the arrow is the foreground at alpha
// 0x90 over it, and the arrow-active colour while the pointer is over it.
TEST_F(GuiArrowButton, ArrowColourByState)
{
  Move(150, 150);
  XyWidget *b = Button({{XyN(ShadowThickness), 0}});
  Show();
  Drain();
  Redraw(b);
  Window window = XyX_Window(b);
  const uint32_t face = At(window, 1, 1);
  const YcRGBAiColor fg = Xy_ForegroundRGBAiColor;
  const uint32_t arrow = At(window, 20, 20);
  for (int shift : {16, 8, 0}) {
    const int f = (int)(face >> shift & 0xFF);
    const int want = (shift == 16 ? fg.R : shift == 8 ? fg.G : fg.B) >> 8;
    const int blended = f + (want - f) * 0x90 / 255;
    EXPECT_NEAR((int)(arrow >> shift & 0xFF), blended, 3) << "channel at bit " << shift;
  }
  Move(40, 40);
  EXPECT_TRUE(Part(b)->Hover);
  XSync(xy->XDisplay, False);
  EXPECT_EQ(At(window, 20, 20), Pixel(Xy_ButtonActiveRGBAiColor));
  EXPECT_EQ(At(window, 1, 1), face);
}

// Without blend layers the core gives the button no image to draw into,
// under policy 4 as under policy 1: the button draws into one of its own,
// and looks as with a layer over its opaque face.
TEST_F(GuiArrowButton, DrawnWithoutBlendLayers)
{
  Move(150, 150);
  XyWidget *layered = Button({{XyN(ShadowThickness), 0}});
  XyWidget *direct = Button({{XyN(ShadowThickness), 0},
                             {XyN(PositionX), 80},
                             {XyN(BlendLayersMax), 0}});
  XyWidget *window = Button({{XyN(ShadowThickness), 0},
                             {XyN(PositionX), 140},
                             {XyN(BlendLayersMax), 0},
                             {XyN(RedrawPolicy), XyRedrawALL}});
  Show();
  Drain();
  for (XyWidget *b : {layered, direct, window})
    Redraw(b);
  const std::vector<uint32_t> want = Read(XyX_Window(layered), 0, 0, 40, 40);
  EXPECT_NE(want[20 * 40 + 20], want[1 * 40 + 1]) << "an arrow over the face";
  EXPECT_EQ(Read(XyX_Window(direct), 0, 0, 40, 40), want);
  EXPECT_EQ(Read(XyX_Window(window), 0, 0, 40, 40), want);
}

// A button without a background of its own is hovered in the theme's
// active button colour: its picture equals that of a button given that
// colour as its background, not hovered (no gap ring: the gap colour
// follows the button's own background).
TEST_F(GuiArrowButton, HoverFaceIsTheThemesActiveColour)
{
  Move(150, 150);
  XyWidget *hovered = Button({{XyN(GapWidth), 0}});
  XyWidget *given = Button({{XyN(GapWidth), 0},
                            {XyN(PositionX), 100},
                            {XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)&Xy_ButtonActiveRGBAiColor}});
  Show();
  Drain();
  Part(hovered)->Hover = 1;
  Redraw(hovered);
  Redraw(given);
  EXPECT_EQ(Read(XyX_Window(hovered), 0, 0, 40, 40), Read(XyX_Window(given), 0, 0, 40, 40));
}

// With a shadow the radius and gap come from the theme; without, none.
TEST_F(GuiArrowButton, ShadowDecidesRadiusAndGap)
{
  XyWidget *plain = Button({{XyN(ShadowThickness), 0}});
  XyWidget *raised = Button({});
  XyWidget *given = Button({{XyN(GapWidth), 3}, {XyN(CornerRadius), 2}});
  EXPECT_EQ(plain->CornerTopLeftRadius, 0);
  EXPECT_EQ(((XyPrimitiveWidget *)plain)->Primitive.GapWidth, 0u);
  EXPECT_EQ(raised->CornerBottomRightRadius, Xy_ButtonCornerRadius);
  EXPECT_EQ(((XyPrimitiveWidget *)raised)->Primitive.GapWidth, (uint32_t)Xy_ButtonGapWidth);
  EXPECT_EQ(((XyPrimitiveWidget *)raised)->Primitive.HighlightThickness,
            (uint32_t)Xy_ButtonHighlightThickness);
  EXPECT_EQ(given->CornerTopRightRadius, 2);
  EXPECT_EQ(((XyPrimitiveWidget *)given)->Primitive.GapWidth, 3u);
}

} // namespace guiarrowbutton_test
