// Scroll bars on the test's server: values snapped and clamped, the slider
// placed in the trough, wheel, trough, jump and drag input made with XTest,
// smooth scrolls run through their timers, the layout of the arrow buttons
// and the groove read back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guiscrollbar_test {

void _Record(XyWidget *, void *closure, void *callData)
{
  auto *data = (XyScrollBarCallbackData *)callData;
  static_cast<std::vector<int> *>(closure)->push_back(data->Value);
}

int32_t _PageStep(void *closure, int)
{
  return *(int32_t *)closure;
}

class GuiScrollBar : public GuiBoxTest {
protected:
  std::vector<int> values;

  GuiScrollBar() : GuiBoxTest("GuiScrollBar") {}
  // A bar of the resources; given a size, it is laid out for it as its
  // parent would.
  XyWidget *Bar(std::vector<XyArg> args, uint32_t width = 0, uint32_t height = 0)
  {
    XyWidget *b = Add("bar", XyScrollBarWidget_class, std::move(args));
    XyAddCallback(b, XyN(ValueChangedCallback), _Record, &values);
    if (width) {
      Xy_SetSize(b, width, height, 0);
      _XyScrollBar_Layout(b, (int32_t)width, (int32_t)height, 6);
    }
    return b;
  }
  static XyScrollBarPart *Part(XyWidget *w) { return &((XyScrollBarWidget *)w)->ScrollBar; }
  static XyWidget *Child(XyWidget *w, const char *name)
  {
    XyCompositePart *c = &((XyCompositeWidget *)w)->Composite;
    for (int64_t i = 0; i < c->NumChildren; i++)
      if (std::string(c->Children[i]->Object.Name) == name)
        return c->Children[i];
    return nullptr;
  }
};

TEST_F(GuiScrollBar, ValuesSnapWithTheRemaindersSignAndClamp)
{
  struct Case {
    int32_t alignTo, offset, minimum, maximum, request, stored;
  } cases[] = {
      {10, 0, 7, 100, 25, 20}, // 25 snaps down to 20
      {10, 0, 7, 100, 8, 10},  // 8 snaps to 0, below Minimum: one step back up
      {10, 5, 0, 100, 12, 5},
      {10, 5, 0, 100, 3, 5},   // remainder -2
      {1, 0, 0, 100, 150, 100},
      {1, 0, 20, 100, -5, 20},
  };
  for (const Case &c : cases) {
    XyWidget *b = Bar({{XyN(AlignTo), (uint64_t)c.alignTo},
                       {XyN(AlignOffset), (uint64_t)c.offset},
                       {XyN(Minimum), (uint64_t)(int64_t)c.minimum},
                       {XyN(Maximum), (uint64_t)c.maximum},
                       {XyN(Value), (uint64_t)(int64_t)(c.minimum + c.alignTo * 3 + c.offset)}});
    values.clear();
    XyScrollBar_SetValue(b, c.request, 1);
    EXPECT_EQ(XyScrollBar_GetValue(b), c.stored) << c.request;
    EXPECT_EQ(values, std::vector<int>{c.stored}) << c.request;
    XyWidget_Free(b);
  }
}

// AlignTo set to 0 after creation counts as 1 instead of dividing by 0.
TEST_F(GuiScrollBar, AlignmentBelowOneCountsAsOne)
{
  XyWidget *b = Bar({{XyN(AlignTo), (uint64_t)(int64_t)-3}, {XyN(AlignOffset), (uint64_t)(int64_t)-5},
                     {XyN(Increment), 0}, {XyN(Value), 40}});
  EXPECT_EQ(Part(b)->AlignTo, 1);
  EXPECT_EQ(Part(b)->AlignOffset, 0);
  EXPECT_EQ(Part(b)->Increment, 1);
  XyWidget *c = Bar({{XyN(AlignTo), 5}, {XyN(Increment), 2}, {XyN(Value), 43}});
  EXPECT_EQ(Part(c)->Increment, 5);
  EXPECT_EQ(XyScrollBar_GetValue(c), 40);
  Part(c)->AlignTo = 0;
  XyScrollBar_SetValue(c, 37, 0);
  EXPECT_EQ(XyScrollBar_GetValue(c), 37);
  Xy_ScrollbarScroll(c, XYSCROLL_UP, 3, 0, Xy_SmoothScrollIncrementTimer_us);
  EXPECT_EQ(XyScrollBar_GetValue(c), 40);
}

TEST_F(GuiScrollBar, SliderPositionAndLength)
{
  XyWidget *b = Bar({{XyN(Maximum), 1000}}, 15, 120);
  Show();
  XyScrollBarPart *s = Part(b);
  const int32_t st = s->ScaleShadowThickness, L = s->ScaleLengthInPixels;
  const int32_t travel = L - 2 * st - s->SliderLengthInPixels;
  ASSERT_GT(travel, 0);
  for (int32_t value : {0, 1, 333, 999, 1000}) {
    XyScrollBar_SetValue(b, value, 0);
    const int32_t p = (int32_t)((double)travel * value / 1000);
    EXPECT_EQ(s->SliderPosition, p) << value;
    // Minimum at the bottom, Maximum at the top.
    EXPECT_EQ(s->SliderY, s->TroughY + L - st - s->SliderLengthInPixels - p) << value;
  }
  EXPECT_EQ(s->SliderY, s->TroughY + st);
  struct Case {
    int32_t maximum, size, length;
  } cases[] = {{50, 250, L * 250 / 300}, {1000, 10, 16}, {0, 0, L}};
  for (const Case &c : cases) {
    XyArg args[] = {{XyN(Maximum), (uint64_t)c.maximum}, {XyN(SliderSize), (uint64_t)c.size}};
    Xy_SetValues(b, args, 2);
    EXPECT_EQ(s->ProportionalLength, std::max(c.length, 16)) << c.maximum << " " << c.size;
  }
}

// The wheel moves vertical bars only and notifies also at either end.
TEST_F(GuiScrollBar, WheelOnVerticalBarsOnly)
{
  MovePointer(250, 190);
  XyWidget *v = Bar({{XyN(ScrollWheelIncrement), 10}, {XyN(Value), 95}}, 15, 100);
  XyWidget *h = Bar({{XyN(Orientation), XYSCROLL_HORIZONTAL}, {XyN(ScrollWheelIncrement), 10},
                     {XyN(PositionX), 30}}, 100, 15);
  EXPECT_TRUE(Part(v)->WheelIncrementGiven);
  Show();
  Drain();
  MovePointer(7, 50);
  for (int notch = 0; notch < 2; notch++) {
    PressButton(4, true);
    PressButton(4, false);
  }
  EXPECT_EQ(values, (std::vector<int>{100, 100}));
  PressButton(5, true);
  PressButton(5, false);
  EXPECT_EQ(XyScrollBar_GetValue(v), 90);
  values.clear();
  MovePointer(60, 7);
  PressButton(4, true);
  PressButton(4, false);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(XyScrollBar_GetValue(h), 0);
  MovePointer(250, 190);
}

// Two scrolls up of 100 in 4 steps aim at the old target + 100, capped at
// Maximum; the first step is taken at once, then a 60 Hz timer ends at the
// target.
TEST_F(GuiScrollBar, SmoothScrollsAccumulateAndEndAtTheTarget)
{
  XyWidget *b = Bar({{XyN(Maximum), 250}});
  XyScrollBarPart *s = Part(b);
  Xy_ScrollbarScroll(b, XYSCROLL_UP, 100, 4, Xy_SmoothScrollIncrementTimer_us);
  EXPECT_EQ(XyScrollBar_GetValue(b), 25);
  const uint32_t first = s->SmoothTimer;
  ASSERT_TRUE(FindTimer(first));
  EXPECT_EQ(FindTimer(first)->Period, 16666);
  EXPECT_TRUE(FindTimer(first)->Repeating);
  Xy_ScrollbarScroll(b, XYSCROLL_UP, 100, 4, Xy_SmoothScrollIncrementTimer_us);
  EXPECT_FALSE(FindTimer(first));
  EXPECT_EQ(s->SmoothTarget, 200);
  EXPECT_EQ(XyScrollBar_GetValue(b), 50);
  Xy_ScrollbarScroll(b, XYSCROLL_UP, 100, 4, Xy_SmoothScrollIncrementTimer_us);
  EXPECT_EQ(s->SmoothTarget, 250);
  EXPECT_GT(RunTimer(s->SmoothTimer), 0);
  EXPECT_EQ(XyScrollBar_GetValue(b), 250);
  EXPECT_EQ(s->SmoothTimer, 0u);
  EXPECT_EQ(values.back(), 250);
  Xy_ScrollbarScroll(b, XYSCROLL_DOWN, 1000, 0, Xy_SmoothScrollIncrementTimer_us);
  EXPECT_EQ(XyScrollBar_GetValue(b), 0);
}

// Steps that would never arrive: an amount below the step count, a step
// that snapping swallows, a target off the alignment.
TEST_F(GuiScrollBar, SmoothScrollsThatCouldStallEnd)
{
  struct Case {
    int32_t alignTo, maximum, amount, steps, end;
  } cases[] = {{1, 100, 3, 10, 3}, {10, 100, 25, 5, 20}, {10, 95, 200, 4, 90}};
  for (const Case &c : cases) {
    XyWidget *b = Bar({{XyN(AlignTo), (uint64_t)c.alignTo}, {XyN(Maximum), (uint64_t)c.maximum}});
    Xy_ScrollbarScroll(b, XYSCROLL_UP, c.amount, c.steps, Xy_SmoothScrollIncrementTimer_us);
    EXPECT_LT(RunTimer(Part(b)->SmoothTimer), 100) << c.amount;
    EXPECT_EQ(Part(b)->SmoothTimer, 0u) << c.amount;
    EXPECT_EQ(XyScrollBar_GetValue(b), c.end) << c.amount;
    XyWidget_Free(b);
  }
}

// A bar freed while its smooth scroll runs takes its timer with it.
TEST_F(GuiScrollBar, FreeRemovesTheSmoothScrollTimer)
{
  XyWidget *b = Bar({{XyN(Maximum), 1000}});
  Xy_ScrollbarScroll(b, XYSCROLL_UP, 500, 10, Xy_SmoothScrollIncrementTimer_us);
  const uint32_t id = Part(b)->SmoothTimer;
  ASSERT_TRUE(FindTimer(id));
  XyWidget_Free(b);
  Drain();
  EXPECT_FALSE(FindTimer(id));
}

// Trough clicks of a vertical bar scroll by the page-step provider's
// amount or 5 × Increment, in 4 × SmoothScrollSteps steps; button 2 jumps
// the slider's centre to the pointer; drags with buttons 1 and 2 follow it.
TEST_F(GuiScrollBar, TroughClicksJumpsAndDrags)
{
  MovePointer(250, 190);
  XyWidget *b = Bar({{XyN(Maximum), 1000}, {XyN(SliderSize), 100}, {XyN(Increment), 8},
                     {XyN(SmoothScrollSteps), 2}}, 15, 180);
  Show();
  Drain();
  XyScrollBarPart *s = Part(b);
  const int32_t x = s->SliderX + 5;
  // Above the slider (at the bottom): up by 40 in 8 steps of 5.
  MovePointer(x, 20);
  PressButton(1, true);
  PressButton(1, false);
  EXPECT_EQ(s->SmoothTarget, 40);
  EXPECT_EQ(s->SmoothStep, 5);
  RunTimer(s->SmoothTimer);
  EXPECT_EQ(XyScrollBar_GetValue(b), 40);
  int32_t page = 300;
  s->PageStep = _PageStep;
  s->PageStepClosure = &page;
  PressButton(1, true);
  PressButton(1, false);
  EXPECT_EQ(s->SmoothTarget, 340);
  RunTimer(s->SmoothTimer);
  s->PageStep = nullptr;

  const int32_t st = s->ScaleShadowThickness, L = s->ScaleLengthInPixels;
  const int32_t SL = s->SliderLengthInPixels, travel = L - 2 * st - SL;
  const int32_t bottom = s->TroughY + L - st;
  // Button 2 at q pixels above the centre's lowest place, then dragged.
  const int32_t q = travel / 2;
  MovePointer(x, bottom - q - SL / 2);
  PressButton(2, true);
  EXPECT_EQ(XyScrollBar_GetValue(b), (int32_t)(1000.0 * q / travel));
  EXPECT_EQ(s->Drag, XYSCROLL_JUMP_DRAG);
  MovePointer(x, 1);
  EXPECT_EQ(XyScrollBar_GetValue(b), 1000);
  PressButton(2, false);
  EXPECT_EQ(s->Drag, XYSCROLL_NO_DRAG);

  // Button 1 on the slider (now at the top), dragged down by 30 pixels.
  const int32_t grabY = s->SliderY + 4;
  MovePointer(x, grabY);
  PressButton(1, true);
  EXPECT_EQ(s->Drag, XYSCROLL_SLIDER_DRAG);
  MovePointer(x, grabY + 30);
  const int32_t d = travel - 30;
  EXPECT_EQ(s->SliderPosition, d);
  EXPECT_EQ(XyScrollBar_GetValue(b), (int32_t)(1000.0 * d / travel));
  PressButton(1, false);
  MovePointer(250, 190);
}

TEST_F(GuiScrollBar, HorizontalTroughClicksStepByIncrement)
{
  MovePointer(250, 190);
  XyWidget *b = Bar({{XyN(Orientation), XYSCROLL_HORIZONTAL}, {XyN(Maximum), 100},
                     {XyN(SliderSize), 10}, {XyN(Increment), 7}}, 200, 15);
  Show();
  Drain();
  MovePointer(190, 7);
  PressButton(1, true);
  PressButton(1, false);
  EXPECT_EQ(XyScrollBar_GetValue(b), 7);
  MovePointer(3, 7);
  PressButton(1, true);
  PressButton(1, false);
  EXPECT_EQ(XyScrollBar_GetValue(b), 0);
  MovePointer(250, 190);
}

// Along the bar in each placement; "Dn" leads on a horizontal bar.
TEST_F(GuiScrollBar, ButtonPlacement)
{
  struct Case {
    int orientation, placement;
    const char *order; // U up, D down, T trough
  } cases[] = {
      {XYSCROLL_VERTICAL, 0, "UDT"}, {XYSCROLL_VERTICAL, 1, "TUD"},
      {XYSCROLL_VERTICAL, 2, "UTD"}, {XYSCROLL_HORIZONTAL, 0, "DUT"},
      {XYSCROLL_HORIZONTAL, 1, "TDU"}, {XYSCROLL_HORIZONTAL, 2, "DTU"},
  };
  for (const Case &c : cases) {
    XyWidget *b = Bar({{XyN(Orientation), (uint64_t)c.orientation},
                       {XyN(ButtonPlacement), (uint64_t)c.placement},
                       {XyN(CreateUpButton), 1}, {XyN(CreateDownButton), 1}});
    XyScrollBarPart *s = Part(b);
    const bool vertical = c.orientation == XYSCROLL_VERTICAL;
    XyWidget *up = Child(b, "Up"), *down = Child(b, "Dn");
    ASSERT_TRUE(up && down);
    std::vector<std::pair<int32_t, char>> along = {
        {vertical ? up->Y : up->X, 'U'},
        {vertical ? down->Y : down->X, 'D'},
        {vertical ? s->TroughY : s->TroughX, 'T'}};
    std::sort(along.begin(), along.end());
    std::string order;
    for (auto [at, name] : along)
      order += name;
    EXPECT_EQ(order, c.order) << c.orientation << " " << c.placement;
    // The preferred length: the margins, both buttons and the trough.
    EXPECT_EQ((int32_t)(vertical ? b->Height : b->Width), s->ScaleLengthInPixels + 2 * 15);
    XyWidget_Free(b);
  }
}

// Mode 4 writes the planned geometry, 5 only computes, 6 moves the
// children, 7 also stores the preferred size; a stretch lengthens the
// trough and moves the buttons after it.
TEST_F(GuiScrollBar, LayoutModes)
{
  XyWidget *b = Bar({{XyN(CreateUpButton), 1}, {XyN(CreateDownButton), 1}});
  XyScrollBarPart *s = Part(b);
  XyWidget *down = Child(b, "Dn");
  const int32_t L = s->ScaleLengthInPixels, y = down->Y;
  _XyScrollBar_Layout(b, 15, (int32_t)b->Height + 40, 5);
  EXPECT_EQ(s->ScaleLengthInPixels, L + 40);
  EXPECT_EQ(down->Y, y);
  // The trough took the stretch: the same length again needs none.
  _XyScrollBar_Layout(b, 15, (int32_t)b->Height + 40, 4);
  EXPECT_EQ(s->ScaleLengthInPixels, L + 40);
  auto *head = (XyConstraintHead *)down->Constraints;
  EXPECT_EQ(head->Y, y + 40);
  EXPECT_EQ(head->Height, 15);
  EXPECT_EQ(down->Y, y);
  _XyScrollBar_Layout(b, 15, (int32_t)b->Height + 40, 6);
  EXPECT_EQ(down->Y, y + 40);
  const uint32_t height = b->Height;
  _XyScrollBar_Layout(b, 15, 10, 7);
  EXPECT_EQ(b->Height, height + 40u);
  EXPECT_EQ(s->ScaleLengthInPixels, L + 40);
}

// A 17-pixel trough shows the groove's 17 grey levels across.
TEST_F(GuiScrollBar, GrooveReadsBackAcross)
{
  const uint8_t levels[17] = {0x93, 0xA7, 0xB8, 0xC6, 0xD4, 0xDF, 0xE9, 0xF1, 0xF8,
                              0xFB, 0xFD, 0xFF, 0xFC, 0xF9, 0xF3, 0xEB, 0x8F};
  XyWidget *v = Bar({{XyN(ScaleWidthInPixels), 17}, {XyN(ScaleShadowThickness), 0},
                     {XyN(Maximum), 0}}, 17, 60);
  XyWidget *h = Bar({{XyN(Orientation), XYSCROLL_HORIZONTAL}, {XyN(ScaleWidthInPixels), 17},
                     {XyN(ScaleShadowThickness), 0}, {XyN(Maximum), 0}, {XyN(PositionX), 40}},
                 60, 17);
  Show();
  Redraw(v);
  Redraw(h);
  const std::vector<uint32_t> across = Read(XyX_Window(v), 0, 30, 17, 1);
  const std::vector<uint32_t> down = Read(XyX_Window(h), 30, 0, 1, 17);
  for (int i = 0; i < 17; i++) {
    const uint32_t grey = levels[i] * 0x010101u;
    EXPECT_EQ(across[(size_t)i], grey) << i;
    EXPECT_EQ(down[(size_t)i], grey) << i;
  }
}

// Bars of both orientations, with and without buttons, at several values,
// kept as a PNG sheet in the test output folder.
TEST_F(GuiScrollBar, Sheet)
{
  int x = 4;
  for (int32_t value : {0, 50, 100})
    for (int orientation : {XYSCROLL_VERTICAL, XYSCROLL_HORIZONTAL}) {
      const bool vertical = orientation == XYSCROLL_VERTICAL;
      Bar({{XyN(Orientation), (uint64_t)orientation}, {XyN(Value), (uint64_t)value},
           {XyN(SliderSize), 30}, {XyN(CreateUpButton), 1}, {XyN(CreateDownButton), 1},
           {XyN(PositionX), (uint64_t)x}, {XyN(PositionY), 4}},
          vertical ? 15u : 120u, vertical ? 180u : 15u);
      x += vertical ? 20 : 0;
      if (!vertical) {
        XyCompositePart *children = &((XyCompositeWidget *)box)->Composite;
        Xy_SetPosition(children->Children[children->NumChildren - 1], 150, 4 + value);
      }
    }
  Show();
  XyCompositePart *children = &((XyCompositeWidget *)box)->Composite;
  for (int64_t i = 0; i < children->NumChildren; i++)
    Redraw(children->Children[i]);
  std::vector<uint32_t> pixels = Read(XyX_Window(box), 0, 0, 300, 200);
  std::string path = testing::TempDir() + "GuiScrollBar-sheet.png";
  ASSERT_TRUE(SavePNG(path.c_str(), pixels, 300, 200)) << path;
  EXPECT_EQ(LoadPNG(path.c_str()), pixels);
}

} // namespace guiscrollbar_test
