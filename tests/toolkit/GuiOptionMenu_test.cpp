// Option menus on the test's server: the choices and the current one, the
// pane put so that the current choice's label lies on the button's, press,
// drag and release with XTest, cancelling, the middle button, setting the
// choice by number and by value, the arrows read back, and the caller's
// argument list left as it was.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "toolkit/MenuFixture.h"
#include "toolkit/Private.h"
#include "xy.h"

using namespace xytest;

namespace guioptionmenu_test {

uint64_t P(const void *p)
{
  return (uint64_t)(uintptr_t)p;
}

struct Selection {
  XyWidget *Choice;
  void *UserData;
  int32_t Reason;
  uint64_t Value;
};

void _Select(XyWidget *choice, void *userData, void *callData)
{
  auto *data = (XyOptionMenuCallbackData *)callData;
  auto *seen = static_cast<std::vector<Selection> *>(userData);
  seen->push_back({choice, userData, data->Button.Reason, data->Value});
}

class GuiOptionMenu : public GuiMenuTest {
protected:
  std::vector<Selection> seen;
  XyWidget *om = nullptr, *pane = nullptr, *button = nullptr;
  const XyOptionMenuEntry entries[3] = {
      {"Icon only", 0, nullptr, {0, 0}},
      {"Text only", 1, nullptr, {1, 0}},
      {"Icon and text", 2, nullptr, {2, 0}},
  };

  GuiOptionMenu() : GuiMenuTest("GuiOptionMenu") {}
  void Build(uint64_t current = 1, const char *label = "Format:")
  {
    XyArg args[] = {{XyN(PositionX), 10}, {XyN(PositionY), 40}, {XyN(FontList), P(fonts)}};
    om = XyOptionMenu_CreateAndInitManaged(box, &pane, entries, 3, current, label, _Select,
                                           &seen, args, 3);
    ASSERT_NE(om, nullptr);
    button = _XyMenu_Part(om)->OptionButton;
    Show();
    Drain();
  }
  XyWidget *Choice(int n) { return XyOptionMenu_GetItemByNumber(om, n); }
  XyWidget *Current() { return _XyMenu_Part(pane)->MenuHistory; }
  static XyLabelPart *Label(XyWidget *w) { return &((XyLabelWidget *)w)->Label; }
  static XyPrimitivePart *Primitive(XyWidget *w) { return &((XyPrimitiveWidget *)w)->Primitive; }
  static bool Posted(XyWidget *b) { return _XyCascadeButton_Part(b)->Posted; }
  bool PointerFree()
  {
    Display *other = XOpenDisplay(nullptr);
    const int result = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
    return result == GrabSuccess;
  }
};

// The example of three choices with the second current: the button is as
// wide as the widest choice plus its arrow box, whatever is current.
TEST_F(GuiOptionMenu, ChoicesAndTheButtonsWidth)
{
  Build();
  EXPECT_EQ(_XyClassOf(pane), XyMenuWidget_class);
  EXPECT_EQ(_XyMenu_Part(pane)->Type, XYMENU_OPTION_PANE);
  EXPECT_EQ(_XyMenu_Part(pane)->PostingButton, button);
  EXPECT_EQ(XyOptionMenu_GetPane(om), pane);
  ASSERT_EQ(_XyChildrenOf(pane)->NumChildren, 3);
  EXPECT_STREQ(Current()->Object.Name, "Text only");
  EXPECT_TRUE(Armed(Current()));
  EXPECT_FALSE(Armed(Choice(0)));
  EXPECT_EQ((uint64_t)(uintptr_t)((XyPrimitiveWidget *)Choice(2))->Primitive.Base.UserData1, 2u);
  ASSERT_NE(XyMenu_GetChild(om, XYMENU_CHILD_OPTION_LABEL), nullptr);
  EXPECT_STREQ(XyMenu_GetChild(om, XYMENU_CHILD_OPTION_LABEL)->Object.Name, "Format:");
  EXPECT_EQ(XyMenu_GetChild(om, 24), nullptr);

  int32_t CW = 0, CH = 0;
  for (int i = 0; i < 3; i++) {
    CW = std::max(CW, Label(Choice(i))->Contents.ContentWidth);
    CH = std::max(CH, Label(Choice(i))->Contents.ContentHeight);
  }
  EXPECT_EQ(CW, Label(Choice(2))->Contents.ContentWidth) << "Icon and text is the widest";
  const int32_t F = 1 + (int32_t)Primitive(button)->HighlightThickness + 1;
  const int32_t arrowBox = (int32_t)(0.42 * CH) + 2 * 1 + 3;
  EXPECT_EQ((int32_t)button->Width, 2 * (3 + F) + CW + arrowBox + 1);
  const uint32_t width = button->Width;
  XyOptionMenu_SetOptionByNumber(om, 0, 1);
  EXPECT_EQ(button->Width, width);
  // Without its widest choice the button narrows.
  XyWidget_Free(Choice(2));
  EXPECT_EQ((int32_t)button->Width, (int32_t)width - CW + Label(Choice(1))->Contents.ContentWidth);
}

// Press: the pane comes up with the current choice's label exactly on the
// button's; release at once: it stays up; motion over a choice makes it
// current; a click on it calls the procedure with the user data and value.
TEST_F(GuiOptionMenu, ClickOpenMoveAndChoose)
{
  Build();
  MoveTo(button);
  PressButton(1, true);
  ASSERT_TRUE(Posted(button));
  int32_t bx, by, cx, cy;
  Xy_TranslateCoords(button, 0, 0, &bx, &by);
  Xy_TranslateCoords(Choice(1), 0, 0, &cx, &cy);
  EXPECT_EQ(bx + Label(button)->ContentX, cx + Label(Choice(1))->ContentX);
  EXPECT_EQ(by + Label(button)->ContentY, cy + Label(Choice(1))->ContentY);
  PressButton(1, false);
  EXPECT_TRUE(Posted(button)) << "click mode";
  EXPECT_TRUE(seen.empty());

  MoveTo(Choice(0));
  EXPECT_EQ(Current(), Choice(0));
  EXPECT_TRUE(Armed(Choice(0)));
  EXPECT_FALSE(Armed(Choice(1)));
  Click();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Choice, Choice(0));
  EXPECT_EQ(seen[0].UserData, &seen);
  EXPECT_EQ(seen[0].Reason, XYCR_ACTIVATE);
  EXPECT_EQ(seen[0].Value, 0u);
  EXPECT_FALSE(Posted(button));
  EXPECT_EQ(Current(), Choice(0));
  EXPECT_TRUE(PointerFree());

  // The middle button swaps the current and the previous choice, and
  // reports the one it makes current.
  MoveTo(button);
  Click(2);
  EXPECT_EQ(Current(), Choice(1));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Value, 1u);
  Click(2);
  EXPECT_EQ(Current(), Choice(0));
  EXPECT_EQ(seen.back().Value, 0u);
}

// A release outside the pane, or a press outside in click mode, restores
// the previous choice and calls nothing.
TEST_F(GuiOptionMenu, CancelRestores)
{
  Build();
  for (bool clickMode : {false, true}) {
    MoveTo(button);
    PressButton(1, true);
    if (clickMode)
      PressButton(1, false);
    MoveTo(Choice(2));
    EXPECT_EQ(Current(), Choice(2));
    MovePointer(290, 195);
    if (clickMode)
      PressButton(1, true);
    PressButton(1, false);
    EXPECT_FALSE(Posted(button)) << clickMode;
    EXPECT_EQ(Current(), Choice(1)) << clickMode;
    EXPECT_TRUE(Armed(Choice(1))) << clickMode;
    EXPECT_FALSE(Armed(Choice(2))) << clickMode;
    EXPECT_TRUE(seen.empty()) << clickMode;
    EXPECT_TRUE(PointerFree()) << clickMode;
  }
}

TEST_F(GuiOptionMenu, NoMatchingValueShowsTheFirstUnarmed)
{
  Build(7);
  EXPECT_EQ(Current(), Choice(0));
  EXPECT_FALSE(Armed(Choice(0)));
}

// By number counts push buttons only; by value takes the first whose
// value matches; anything else changes nothing.
TEST_F(GuiOptionMenu, SetOptionByNumberAndValue)
{
  Build();
  XyWidget *sep = XyWidget_ManagedNew("", XySeparatorWidget_class, pane, nullptr, 0);
  ASSERT_NE(sep, nullptr);
  XyWidget_NewInsert("", XySeparatorWidget_class, pane, 0, nullptr, 0);
  struct Case {
    const char *what;
    int32_t n;
    XyWidget *want;
  } cases[] = {
      {"first push button, behind the separator", 0, Choice(1)},
      {"third", 2, Choice(3)},
      {"as many as there are push buttons", 3, Choice(3)},
      {"negative", -1, Choice(3)},
  };
  for (const Case &c : cases) {
    XyOptionMenu_SetOptionByNumber(om, c.n, 1);
    EXPECT_EQ(Current(), c.want) << c.what;
  }
  XyOptionMenu_SetOptionByValue(om, 1, 0);
  EXPECT_STREQ(Current()->Object.Name, "Text only");
  XyOptionMenu_SetOptionByValue(om, 9, 0);
  EXPECT_STREQ(Current()->Object.Name, "Text only");
}

// No label for an empty text; sensitivity reaches the label and the
// button.
TEST_F(GuiOptionMenu, LabelAndSensitivity)
{
  XyWidget *paneOut = nullptr;
  XyWidget *bare = XyOptionMenu_New(box, "", &paneOut, nullptr, 0);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(XyMenu_GetChild(bare, XYMENU_CHILD_OPTION_LABEL), nullptr);
  EXPECT_EQ(_XyChildrenOf(bare)->NumChildren, 1);
  EXPECT_NE(paneOut, nullptr);
  Xy_SetValuesVa(bare, XyN(Sensitive), 0, nullptr);
  EXPECT_FALSE(_XyMenu_Part(bare)->OptionButton->Sensitive);

  Build();
  Xy_SetValuesVa(om, XyN(Sensitive), 0, nullptr);
  EXPECT_FALSE(XyMenu_GetChild(om, XYMENU_CHILD_OPTION_LABEL)->Sensitive);
  EXPECT_FALSE(button->Sensitive);
}

// The caller's argument list is read, never written: the entries behind
// it stay as they were, with and without a visual.
TEST_F(GuiOptionMenu, CallersArgumentsAreLeftAlone)
{
  XyArg args[8] = {{XyN(FontList), P(fonts)}};
  for (int i = 2; i < 8; i++)
    args[i] = {XyN(UserData0), 0xABCDu};
  args[1] = {XyN(MarginSizeX), 0};
  for (XyVisual *visual : {(XyVisual *)nullptr, (XyVisual *)xy->CurrentVisual}) {
    if (visual)
      args[1] = {XyN(Visual), P(visual)};
    XyWidget *w = XyOptionMenu_CreateAndInit(box, nullptr, entries, 3, 2, "L", nullptr, nullptr,
                                             args, 2);
    ASSERT_NE(w, nullptr);
    for (int i = 2; i < 8; i++)
      EXPECT_EQ(args[i].Value, 0xABCDu) << i;
    EXPECT_EQ(args[1].Name, visual ? XyN(Visual) : XyN(MarginSizeX));
    EXPECT_EQ(_XyMenu_Part(w)->Type, XYMENU_OPTION);
    EXPECT_EQ(_XyMenu_Part(w)->SpacingX, 4u);
  }
  XyWidget *w = XyOptionMenu_New(box, "Label", nullptr, args, 2);
  EXPECT_NE(w, nullptr);
  EXPECT_EQ(args[2].Value, 0xABCDu);
}

// The up and down arrows: a = 0.42 of the inner height, each e = 86 % of
// a high, a gap between them.
TEST_F(GuiOptionMenu, ArrowsReadBack)
{
  ASSERT_NE(_Xy_Theme, nullptr);
  Build();
  Redraw(button);
  XyPrimitivePart *p = Primitive(button);
  const int32_t W = (int32_t)button->Width, H = (int32_t)button->Height, ST = 1;
  const int32_t gapWidth = (int32_t)p->GapWidth, HT = (int32_t)p->HighlightThickness;
  const int32_t inner = H - p->MarginTop - p->MarginBottom - 2 * (ST + HT + gapWidth + p->MarginSizeY);
  const int32_t a = (int32_t)(inner * 0.42), e = a * 86 / 100;
  int32_t g = std::min(e * 100 / 42, (int32_t)(inner * 0.16));
  if (g < 5)
    g = 4;
  ASSERT_GT(e, 0);
  const int32_t x = W - (ST + a + gapWidth + p->MarginSizeX + p->MarginRight);
  const int32_t up = H / 2 - e - g / 2, down = H / 2 + g - g / 2;
  const std::vector<uint32_t> pixels = Read(XyX_Window(button), 0, 0, W, H);
  auto darker = [&](int32_t row) {
    int n = 0;
    const uint32_t face = pixels[(size_t)(row * W + x - 2)];
    for (int32_t c = x; c < x + a; c++)
      n += (pixels[(size_t)(row * W + c)] & 0xFF) < (face & 0xFF);
    return n;
  };
  int upRows = 0, downRows = 0, gapRows = 0;
  for (int32_t r = up; r < up + e; r++)
    upRows += darker(r) > 0;
  for (int32_t r = down; r < down + e; r++)
    downRows += darker(r) > 0;
  for (int32_t r = up + e; r < down; r++)
    gapRows += darker(r) > 0;
  EXPECT_GT(upRows, 0);
  EXPECT_GT(downRows, 0);
  EXPECT_EQ(gapRows, 0) << "the gap between the arrows";
}

} // namespace guioptionmenu_test
