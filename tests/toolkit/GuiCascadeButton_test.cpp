// Cascade buttons on the test's server: what Init settles by the parent,
// the preferred size per parent type, the pane arrow and the bar highlight
// read back, hovering, and the middle button repeating the last command.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "toolkit/MenuFixture.h"
#include "toolkit/Private.h"
#include "xy.h"
#include "yimage/Clear.h"

using namespace xytest;

namespace guicascadebutton_test {

uint64_t P(const void *p)
{
  return (uint64_t)(uintptr_t)p;
}

class GuiCascadeButton : public GuiMenuTest {
protected:
  GuiCascadeButton() : GuiMenuTest("GuiCascadeButton") {}
  XyWidget *MenuOf(std::vector<XyArg> args)
  {
    return Add("menu", XyMenuWidget_class, std::move(args));
  }
  XyWidget *Cascade(XyWidget *parent, std::vector<XyArg> args, const char *name = "Cascade")
  {
    args.push_back({XyN(FontList), P(fonts)});
    return XyWidget_ManagedNew(name, XyCascadeButton_class, parent, args.data(),
                               (uint32_t)args.size());
  }
  static XyCascadeButtonPart *Part(XyWidget *w) { return _XyCascadeButton_Part(w); }
  static XyLabelPart *Label(XyWidget *w) { return &((XyLabelWidget *)w)->Label; }
  static XyPrimitivePart *Primitive(XyWidget *w) { return &((XyPrimitiveWidget *)w)->Primitive; }
};

// The side a cascade posts to follows its parent's orientation, whatever
// was given; left and right sides show an arrow unless told otherwise.
TEST_F(GuiCascadeButton, InitByParent)
{
  XyWidget *hbar = MenuOf({});
  XyWidget *vbar = MenuOf({{XyN(Orientation), XYMENU_VERTICAL}});
  XyWidget *pane = XyPulldownMenu_New(box, "pane", nullptr, 0);
  XyWidget *option = MenuOf({{XyN(Type), XYMENU_OPTION}});
  struct Case {
    const char *what;
    XyWidget *parent;
    std::vector<XyArg> args;
    int post;
    uint8_t arrow, alignment;
    uint32_t gap;
  } cases[] = {
      {"horizontal bar", hbar, {{XyN(PostMenuTo), XYPOST_RIGHT}}, XYPOST_BELOW, 0, 0, (uint32_t)-1},
      {"vertical bar", vbar, {}, XYPOST_RIGHT, 1, 2, (uint32_t)-1},
      {"vertical bar, arrow off", vbar, {{XyN(ShowArrow), 0}}, XYPOST_RIGHT, 0, 2, (uint32_t)-1},
      {"pane", pane, {{XyN(GapWidth), 3}, {XyN(LabelAlignmentX), 2}}, XYPOST_RIGHT, 1, 0, 0},
      {"option menu", option, {}, XYPOST_OVER, 0, 2, 1},
      {"option menu without shadow", option, {{XyN(ShadowThickness), 0}}, XYPOST_OVER, 0, 2, 0},
      {"no menu", box, {{XyN(PostMenuTo), XYPOST_LEFT}}, XYPOST_LEFT, 1, 2, (uint32_t)-1},
  };
  for (const Case &c : cases) {
    XyWidget *b = Cascade(c.parent, c.args);
    EXPECT_EQ(Part(b)->PostMenuTo, c.post) << c.what;
    EXPECT_EQ(Part(b)->ShowArrow, c.arrow) << c.what;
    EXPECT_EQ(Label(b)->LabelAlignmentX, c.alignment) << c.what;
    EXPECT_EQ(Primitive(b)->GapWidth, c.gap) << c.what;
  }
  XyWidget *inPane = Cascade(pane, {{XyN(MarginSizeX), 9}, {XyN(MarginSizeY), 9}});
  EXPECT_EQ(Primitive(inPane)->MarginSizeX, 5);
  EXPECT_EQ(Primitive(inPane)->MarginSizeY, 2);
  XyWidget *framed = Cascade(option, {});
  EXPECT_EQ(framed->CornerTopLeftRadius, (int16_t)Xy_ButtonCornerRadius);
  EXPECT_EQ(framed->BackgroundColor.SharedPtr, &Xy_ButtonRGBAiColor);
  XyWidget *flat = Cascade(option, {{XyN(ShadowThickness), 0}});
  EXPECT_EQ(flat->CornerBottomRightRadius, 0);
}

// Width: margins, frame and label content, plus the room the parent type
// asks for.
TEST_F(GuiCascadeButton, PreferredSizeByParent)
{
  XyWidget *hbar = MenuOf({});
  XyWidget *vbar = MenuOf({{XyN(Orientation), XYMENU_VERTICAL}});
  XyWidget *pane = XyPulldownMenu_New(box, "pane", nullptr, 0);
  const std::vector<XyArg> frame = {{XyN(ShadowThickness), 1}, {XyN(HighlightThickness), 0},
                                    {XyN(GapWidth), 0}, {XyN(MarginSizeX), 3},
                                    {XyN(MarginSizeY), 3}};
  XyWidget *plain = Cascade(box, frame);
  const int32_t CW = Label(plain)->Contents.ContentWidth, CH = Label(plain)->Contents.ContentHeight;
  ASSERT_GT(CW, 0);
  EXPECT_EQ((int32_t)plain->Width, 2 * (3 + 1) + CW);
  EXPECT_EQ((int32_t)plain->Height, 2 * (3 + 1) + CH);
  EXPECT_EQ((int32_t)Cascade(hbar, frame)->Width, 2 * (3 + 1) + CW) << "no arrow below";
  EXPECT_EQ((int32_t)Cascade(vbar, frame)->Width, 2 * (3 + 1) + CW + 3 + 8)
      << "ArrowSpacing + ArrowWidth";
  XyWidget *item = Cascade(pane, frame);
  EXPECT_EQ((int32_t)item->Width, 2 * (5 + 1) + CW + 4 + 11) << "SpacingX + 11, margin 5";
}

// The pane arrow is sized by the label height: none at 6 or less; at 16 a
// right arrow 8 wide and 10 high, centred on the height.
TEST_F(GuiCascadeButton, PaneArrowReadBack)
{
  ASSERT_NE(_Xy_Theme, nullptr);
  struct Case {
    int32_t imageHeight;
    bool arrow;
  } cases[] = {{16, true}, {6, false}};
  for (const Case &c : cases) {
    XyWidget *pane = XyPulldownMenu_New(box, "pane", nullptr, 0);
    YpImage *image = YpImage_New(10, c.imageHeight, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    image->Header.RefCnt++; // the test's own hold
    YpImage_Clear(image, nullptr, &Xy_TransparentRGBAiColor, 15);
    XyWidget *b = Cascade(pane, {{XyN(LabelType), XYLABEL_IMAGE},
                                 {XyN(LabelImage), P(image)},
                                 {XyN(ShadowThickness), 0}});
    _Y_Delete(&image->Header);
    ASSERT_EQ(Label(b)->Contents.ContentHeight, c.imageHeight);
    _XyPopUpMenuPane(pane, nullptr, 400, 300);
    Drain();
    const int32_t W = (int32_t)b->Width, H = (int32_t)b->Height;
    Redraw(b);
    const std::vector<uint32_t> pixels = Read(XyX_Window(b), 0, 0, W, H);
    const uint32_t background = pixels[(size_t)(W / 2)];
    const int32_t D = 8, L = 10, x0 = W - (0 + D + 5 + 0) + 1, y0 = (H - L) / 2;
    int inside = 0, outside = 0;
    for (int32_t y = 0; y < H; y++)
      for (int32_t x = W / 2 + 1; x < W; x++) {
        const bool in = x >= x0 && x < x0 + D && y >= y0 && y < y0 + L;
        const bool drawn = pixels[(size_t)(y * W + x)] != background;
        (in ? inside : outside) += drawn;
      }
    EXPECT_EQ(inside > 0, c.arrow) << c.imageHeight;
    EXPECT_EQ(outside, 0) << c.imageHeight << ": nothing drawn beside the arrow box";
    Xy_Popdown(pane->Parent);
  }
}

// A highlighted bar item with the plain style is filled with the arm
// colour; hovering follows the pointer.
TEST_F(GuiCascadeButton, HighlightAndHover)
{
  BuildBar();
  XyWidget *b = file->Cascade;
  XyCascadeButton_Highlight(b, 1);
  Drain();
  EXPECT_EQ(At(XyX_Window(b), 1, 1), Pixel(XyMenu_ButtonArmRGBAiColor));
  XyCascadeButton_Highlight(b, 0);
  Drain();
  EXPECT_NE(At(XyX_Window(b), 1, 1), Pixel(XyMenu_ButtonArmRGBAiColor));
  MoveTo(edit->Cascade);
  EXPECT_TRUE(Part(edit->Cascade)->Hover);
  MovePointer(280, 190);
  EXPECT_FALSE(Part(edit->Cascade)->Hover);
}

void _Count(XyWidget *, void *closure, void *)
{
  ++*static_cast<int *>(closure);
}

// The middle button on a menu repeats its last command: the last activated
// item of its pane or of a sub-menu's pane; not in a radio pane.
TEST_F(GuiCascadeButton, MiddleButtonRepeatsTheLastCommand)
{
  BuildBar();
  MoveTo(file->Cascade);
  Click(2);
  EXPECT_TRUE(activated.empty()) << "nothing activated yet";
  _XyMenu_Part(recent->Pane)->LastActive = second;
  Click(2);
  EXPECT_EQ(activated, (std::vector<std::string>{"Second"}));
  _XyMenu_Part(file->Pane)->LastActive = wrap;
  Click(2);
  EXPECT_EQ(XyToggleButton_GetState(wrap), 1) << "a toggle is flipped";
  EXPECT_EQ(activated.back(), "Wrap");
  Xy_SetValuesVa(file->Pane, XyN(RadioBehavior), 1, nullptr);
  const size_t before = activated.size();
  Click(2);
  EXPECT_EQ(activated.size(), before);
  EXPECT_FALSE(Up(file));
}

} // namespace guicascadebutton_test
