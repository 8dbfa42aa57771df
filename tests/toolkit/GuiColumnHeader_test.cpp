// The scrolled window's column header on the test's server: the header
// buttons' resources and height, their radio behaviour under XTest clicks,
// the driving matrices' columns made equally wide, the buttons' widths
// against those columns, and the gap colour between the buttons.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/ContainerFixture.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace guicolumnheader_test {

class GuiColumnHeader : public GuiContainerTest {
protected:
  GuiColumnHeader() : GuiContainerTest("GuiColumnHeader") {}
  // A managed scrolled window (shadow 2, margins 3 and 1: mx 5, my 3).
  XyWidget *Window(std::vector<XyArg> args = {})
  {
    args.insert(args.begin(), {{XyN(ShadowThickness), 2},
                               {XyN(MarginSizeX), 3},
                               {XyN(MarginSizeY), 1}});
    XyWidget *inner = XyScrolledWindow_New(box, "sw", args.data(), (uint32_t)args.size());
    XyWidget *w = XyIsSubclass(inner, XyClipWindowWidget_class) ? inner->Parent : inner;
    XyWidget_Manage(w);
    return w;
  }
  static XyWidget *Clip(XyWidget *w) { return ((XyScrolledWindowWidget *)w)->Scrolled.ClipWindow; }
  std::vector<XyWidget *> Buttons(XyWidget *w, int n)
  {
    std::vector<XyWidget *> out;
    for (int i = 0; i < n; i++)
      out.push_back(XyScrolledWindow_TopHeaderAddButton("head", w, nullptr, 0));
    return out;
  }
  // A one-row matrix of Columns blocks of the widths (spacing 4, margins 2).
  XyWidget *Columns(XyWidget *parent, std::vector<int32_t> widths)
  {
    XyWidget *m = In(parent, "columns", XyMatrixWidget_class,
                     {{XyN(Columns), (uint64_t)widths.size()},
                      {XyN(SpacingX), 4},
                      {XyN(MarginSizeX), 2}});
    for (int32_t width : widths)
      AddBlock(m, width, 10, {{XyN(ResizableX), 0}});
    return m;
  }
  // Sizes the window to 280 x 180, which lays it out.
  static void LayOut(XyWidget *w) { Xy_SetGeometry(w, 0, 0, 280, 180, 0); }
};

TEST_F(GuiColumnHeader, ButtonsTakeTheHeaderFaceAndFollowTheCaller)
{
  XyWidget *w = Window();
  EXPECT_EQ(XyScrolledWindow_TopHeaderAddButton("no", box, nullptr, 0), nullptr)
      << "only a scrolled window has a header";
  EXPECT_EQ(_XyScrolledWindow_HeaderHeight(w), 0);
  XyArg mine = {XyN(MarginSizeX), 7};
  XyWidget *b = XyScrolledWindow_TopHeaderAddButton("Name", w, &mine, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Parent, w);
  EXPECT_TRUE(b->Managed);
  const XyToggleButtonPart *t = Toggle(b);
  const XyPrimitivePart *p = &((XyPrimitiveWidget *)b)->Primitive;
  EXPECT_EQ(p->MarginSizeX, 7) << "the caller's arguments come last";
  EXPECT_EQ(p->MarginSizeY, 0);
  EXPECT_EQ(p->GapWidth, 0u);
  EXPECT_EQ(p->Base.Head.ShadowThickness, 1u);
  EXPECT_EQ(t->ButtonType, XYTOGGLE_SORT);
  EXPECT_EQ(t->IndicatorOn, 0);
  EXPECT_EQ(t->TurningOffEnabled, 0);
  ASSERT_NE(b->Style, nullptr);
  EXPECT_EQ(*(const int32_t *)b->Style, XYSTYLE_GLASS);
  EXPECT_EQ(b->BackgroundGradientContrast, 0.5f);
  EXPECT_EQ(Channels(XyColor_GetRGBAi(&b->BackgroundColor)), Channels(Xy_ListHeaderButtonRGBAiColor));
  EXPECT_EQ(Channels(XyColor_GetRGBAi(&((XyToggleButtonPart *)t)->ArmColor)),
            Channels(XyMenu_ButtonArmRGBAiColor));
  EXPECT_EQ(Channels(XyColor_GetRGBAi(&((XyToggleButtonPart *)t)->SelectColor)),
            Channels(XyMenu_ButtonArmRGBAiColor));

  // The header is as high as its tallest button and the margins.
  XyWidget *tall = XyScrolledWindow_TopHeaderAddButton("Tall", w, nullptr, 0);
  Xy_SetValuesVa(tall, XyN(MarginSizeY), (uint64_t)6, nullptr);
  int32_t bw, bh, tw, th;
  _XyPreferredSizeOf(b, &bw, &bh);
  _XyPreferredSizeOf(tall, &tw, &th);
  ASSERT_GT(th, bh);
  EXPECT_EQ(Manager(w)->HeaderChildren_Count, 2);
  EXPECT_EQ(_XyScrolledWindow_HeaderHeight(w), th + 2);
  LayOut(w);
  EXPECT_EQ(Manager(w)->HeaderHeight, th + 2);
  EXPECT_EQ(Manager(w)->HeaderX, 5);
  EXPECT_EQ(Manager(w)->HeaderY, 3);
  EXPECT_EQ(Manager(w)->HeaderWidth, 280 - 10);
  EXPECT_EQ(Clip(w)->Y, 3 + th + 2) << "the work area starts below the header";
  EXPECT_EQ(b->Y, 3 + 1) << "the buttons sit inside the vertical margin";
  EXPECT_EQ((int32_t)b->Height, bh) << "a button keeps its height through the window's resize";

  XyWidget_Free(tall);
  ASSERT_EQ(Manager(w)->HeaderChildren_Count, 1);
  EXPECT_EQ(Manager(w)->HeaderChildren[0], b);
  XyWidget_Free(w);
}

TEST_F(GuiColumnHeader, ExactlyOneButtonStaysSetUnderClicks)
{
  XyWidget *w = Window();
  std::vector<XyWidget *> buttons = Buttons(w, 3);
  XyWidget *work = Columns(Clip(w), {60, 60, 60});
  (void)work;
  int calls[3] = {};
  for (int i = 0; i < 3; i++)
    XyAddCallback(buttons[i], XyN(ValueChangedCallback), _Count, &calls[i]);
  XyToggleButton_SetState(buttons[0], 1, 0);
  Show();
  auto states = [&] {
    std::vector<int> out;
    for (XyWidget *b : buttons)
      out.push_back(XyToggleButton_GetState(b));
    return out;
  };
  ClickWidget(buttons[1]);
  EXPECT_EQ(states(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(calls[0], 0) << "cleared without its callbacks";
  EXPECT_EQ(calls[1], 1);
  ClickWidget(buttons[1]);
  EXPECT_EQ(states(), (std::vector<int>{0, 1, 0})) << "a set button stays set";
  ClickWidget(buttons[2]);
  EXPECT_EQ(states(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(calls[1], 1);
  // Turned off from code with notification, it is set again.
  XyToggleButton_SetState(buttons[2], 0, 1);
  EXPECT_EQ(states(), (std::vector<int>{0, 0, 1}));
  MovePointer(600, 600);
}

// Two driving matrices whose columns prefer 40, 20, 30 and 60, 10, 30
// (spacing 4, margins 2: shares 4, 4 and 2). The header's gap 1 and left
// inset 1 give the buttons shares c of 1, 1 and 2.
TEST_F(GuiColumnHeader, ColumnsAreMadeEquallyWideAndButtonsFollowThem)
{
  XyWidget *w = Window();
  std::vector<XyWidget *> buttons = Buttons(w, 3);
  XyWidget *first = Columns(Clip(w), {40, 20, 30});
  XyWidget *second = Columns(box, {60, 10, 30});
  Show();
  XyScrolledWindow_TopHeaderSetDrivingMatrix(w, first);
  XyScrolledWindow_TopHeaderAddDrivingMatrix(w, second);
  LayOut(w);
  for (XyWidget *m : {first, second})
    for (auto [column, width] : {std::pair{0, 60}, {1, 20}, {2, 30}})
      EXPECT_EQ(XyMatrix_ColumnPreferredSizeX(m, column, 0, 1), width)
          << m->Object.Name << " column " << column;
  // Columns with spacing: 60 + 4, 20 + 4, 30 + 2 + 2.
  const std::vector<Placement> expected = {{6, 4, 64 - 1, 0}, {70, 4, 24 - 1, 0},
                                           {94, 4, 34 - 2, 0}};
  for (size_t i = 0; i < buttons.size(); i++) {
    Placement g = GeometryOf(buttons[i]);
    g.Height = 0;
    EXPECT_EQ(g, expected[i]) << i;
    const int32_t c = i == 2 ? 2 : 1;
    EXPECT_EQ((int32_t)buttons[i]->Width,
              XyMatrix_ColumnPreferredSizeX(first, (int32_t)i, 1, 1) - c)
        << "against the matrix " << i;
  }
  // Setting one driving matrix drops the others; a destroyed one leaves
  // the list, and the window gone, a matrix destroyed later is no concern
  // of it.
  const XyScrolledWindowPart *s = &((XyScrolledWindowWidget *)w)->Scrolled;
  XyScrolledWindow_TopHeaderSetDrivingMatrix(w, second);
  ASSERT_EQ(s->DrivingMatrices_Count, 1);
  EXPECT_EQ(s->DrivingMatrices[0], second);
  XyWidget_Free(second);
  EXPECT_EQ(s->DrivingMatrices_Count, 0);
  XyWidget *third = Columns(box, {5});
  XyScrolledWindow_TopHeaderAddDrivingMatrix(w, third);
  LayOut(w);
  XyWidget_Free(w);
  XyWidget_Free(third);
}

// Buttons past the matrices' columns share the rest of the header; without
// driving matrices the buttons of the columns get no width.
TEST_F(GuiColumnHeader, ButtonsPastTheColumnsAndWithoutMatrices)
{
  struct Case {
    const char *what;
    XyWidgetClassRec *work;    // the clip window's child
    int policy;
    std::vector<int32_t> widths;
  } cases[] = {
      {"the work matrix drives", XyMatrixWidget_class, XYSCROLLING_AUTOMATIC, {63, 23, 200, 200}},
      {"the work window is no matrix", &FixedBlockClass, XYSCROLLING_AUTOMATIC, {0, 0, 0, 0}},
      {"application-defined policy", nullptr, XYSCROLLING_APPLICATION_DEFINED, {0, 0, 0, 0}},
  };
  for (Case &c : cases) {
    XyWidget *w = Window({{XyN(ScrollingPolicy), (uint64_t)c.policy}});
    std::vector<XyWidget *> buttons = Buttons(w, 4);
    if (c.work == XyMatrixWidget_class)
      Columns(Clip(w), {60, 20});
    else if (c.work)
      AddBlock(Clip(w), 50, 50);
    Show();
    LayOut(w);
    // As planned: the toolkit gives a window at least 1 x 1.
    std::vector<int32_t> widths;
    for (XyWidget *b : buttons)
      widths.push_back(((XyConstraintHead *)b->Constraints)->Width);
    if (c.work == XyMatrixWidget_class) {
      // The rest, from x 94 to the header's end (5 + 270) less the inset,
      // shared side by side.
      EXPECT_EQ(buttons[2]->X, 94) << c.what;
      EXPECT_EQ(buttons[3]->X, 94 + 90) << c.what;
      c.widths[2] = c.widths[3] = (5 + 270 - 94 - 1) / 2;
    }
    EXPECT_EQ(widths, c.widths) << c.what;
    XyWidget_Free(w);
  }
}

// The header rectangle is filled with the gap colour, which shows between
// the buttons.
TEST_F(GuiColumnHeader, GapColourShowsBetweenTheButtons)
{
  XyWidget *w = Window();
  std::vector<XyWidget *> buttons = Buttons(w, 2);
  Columns(Clip(w), {60, 20});
  Show();
  Redraw(w);
  for (XyWidget *b : buttons)
    Redraw(b);
  Drain();
  const int gapX = buttons[0]->X + (int)buttons[0]->Width;
  ASSERT_EQ(gapX + 1, buttons[1]->X);
  const int y = buttons[0]->Y + (int)buttons[0]->Height / 2;
  EXPECT_EQ(At(XyX_Window(w), gapX, y), Pixel(Xy_GapRGBAiColor));
  EXPECT_EQ(At(XyX_Window(w), 5, Manager(w)->HeaderY), Pixel(Xy_GapRGBAiColor))
      << "the vertical margin above the buttons";
  XyWidget_Free(w);
}

} // namespace guicolumnheader_test
