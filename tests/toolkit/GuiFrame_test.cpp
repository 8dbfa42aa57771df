// Frames on the test's server: corners Init resolves, the measured size and
// the child's place, the child kept at its preferred size, the second child
// refused, and the background and border read back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <vector>

#include "toolkit/ContainerFixture.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace guiframe_test {

class GuiFrame : public GuiContainerTest {
protected:
  GuiFrame() : GuiContainerTest("GuiFrame") {}
  XyWidget *Frame(std::vector<XyArg> args) { return In(box, "frame", XyFrameWidget_class, args); }
};

TEST_F(GuiFrame, CornersNotGivenTakeTheCornerRadius)
{
  struct Case {
    std::vector<XyArg> args;
    int16_t topLeft, others;
  } cases[] = {
      {{}, -9999, -9999},
      {{{XyN(CornerRadius), 6}}, 6, 6},
      {{{XyN(CornerRadius), 6}, {XyN(CornerTopLeftRadius), 0}}, 0, 6},
  };
  for (const Case &c : cases) {
    XyWidget *f = Frame(c.args);
    EXPECT_EQ(f->CornerTopLeftRadius, c.topLeft);
    for (int16_t r : {f->CornerTopRightRadius, f->CornerBottomLeftRadius, f->CornerBottomRightRadius})
      EXPECT_EQ(r, c.others);
    XyWidget_Free(f);
  }
}

TEST_F(GuiFrame, MeasuresAroundItsChild)
{
  XyWidget *f = Frame({{XyN(MarginSizeX), 3}, {XyN(MarginSizeY), 3}});
  EXPECT_EQ(f->Width, 2u * (2 + 3) + 1);
  EXPECT_EQ(f->RequestedHeight, 2u * (2 + 3) + 1);
  XyWidget *child = AddBlock(f, 100, 20);
  Show();  // the managed set is negotiated once the box has its window
  EXPECT_EQ(GeometryOf(f).Width, 110);
  EXPECT_EQ(GeometryOf(f).Height, 30);
  EXPECT_EQ(GeometryOf(child), (Placement{5, 5, 100, 20}));
  EXPECT_EQ(Preferred(f), std::pair(110, 30));
  XyWidget_Free(f);
  // Nothing to measure and no shadow: 42 x 42.
  f = Frame({{XyN(ShadowThickness), 0}});
  EXPECT_EQ(Preferred(f), std::pair(42, 42));
  XyWidget_Free(f);
}

TEST_F(GuiFrame, ChildKeptAtItsPreferredSizeWhenItFits)
{
  struct Case {
    uint8_t adjust;
    int32_t preferred;
    Placement placed;  // in a frame of 200 x 30 with the default shadow 2
  } cases[] = {
      {0, 100, {50, 2, 100, 26}},
      {0, 300, {2, 2, 196, 26}},
      {1, 100, {2, 2, 196, 26}},
  };
  for (const Case &c : cases) {
    XyWidget *f = Frame({{XyN(AdjustEntrySizesX), c.adjust}});
    XyWidget *child = AddBlock(f, c.preferred, 26);
    Xy_SetGeometry(f, 0, 0, 200, 30, 0);
    EXPECT_EQ(GeometryOf(child), c.placed) << (int)c.adjust << " " << c.preferred;
    XyWidget_Free(f);
  }
}

TEST_F(GuiFrame, SecondChildIsRefused)
{
  XyWidget *f = Frame({});
  XyWidget *first = AddBlock(f, 40, 10, {}, "first");
  XyWidget *second = nullptr;
  std::string out = Printed([&] { second = AddBlock(f, 90, 50, {}, "second"); });
  EXPECT_NE(out.find("Attempting to add more than one child ('second') to XyFrame Widget 'frame'"),
            std::string::npos)
      << out;
  EXPECT_EQ(((XyCompositeWidget *)f)->Composite.NumChildren, 1);
  Xy_SetGeometry(f, 0, 0, 44, 14, 0);
  EXPECT_EQ(GeometryOf(first), (Placement{2, 2, 40, 10}));
  XyWidget_Free(second);  // not the frame's child: freed by its maker
  XyWidget_Free(f);
}

TEST_F(GuiFrame, PaintsBackgroundAndBorder)
{
  YcRGBAiColor own = {30 << 8, 160 << 8, 60 << 8, 65535};
  XyWidget *f = Frame({{XyN(BackgroundColor), P(&own)},
                       {XyN(AdjustEntrySizesX), 0},
                       {XyN(AdjustEntrySizesY), 0},
                       {XyN(BackgroundClear), 0}});
  XyWidget *child = AddBlock(f, 10, 10);
  Show();
  Xy_SetGeometry(f, 20, 20, 60, 40, 0);
  EXPECT_EQ(f->RedrawPolicy, XyRedrawCACHE_DIRECT);
  Redraw(f);
  Drain();
  // The child leaves the inside uncovered: it is the frame's colour.
  EXPECT_EQ(GeometryOf(child), (Placement{25, 15, 10, 10}));
  EXPECT_EQ(At(XyX_Window(f), 5, 5), Pixel(own));
  EXPECT_EQ(At(XyX_Window(f), 50, 30), Pixel(own));
  EXPECT_NE(At(XyX_Window(f), 0, 0), Pixel(own));
  EXPECT_NE(At(XyX_Window(f), 59, 39), Pixel(own));
  // Policies other than 1 and 4 are not drawn.
  f->RedrawPolicy = XyRedrawCACHE_ALL;
  std::string out = Printed([&] { Redraw(f); });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
  EXPECT_NE(out.find("RedrawPolicy 3"), std::string::npos) << out;
}

} // namespace guiframe_test
