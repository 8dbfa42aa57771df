// Message boxes on the test's server: roles by exact class, the second work
// area refused, the button row's arrangements, the work area's resize
// policies, the preferred size and the separator found by its code.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <vector>

#include "toolkit/ContainerFixture.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace guimessagebox_test {

// Boxes are made under the inherited box, and the tests then look straight into the toolkit's own
// records, so an expectation can name a role or a stored size that no public call reports.
class GuiMessageBox : public GuiContainerTest {
protected:
  GuiMessageBox() : GuiContainerTest("GuiMessageBox") {}
  XyWidget *Box(std::vector<XyArg> args) { return In(box, "mb", XyMessageBoxWidget_class, args); }
  // An unchecked cast: the widget has to be a message box. Head below likewise needs a widget
  // whose parent gave it a constraint record.
  static XyMessageBoxPart *Part(XyWidget *w) { return &((XyMessageBoxWidget *)w)->MessageBox; }
  static XyConstraintHead *Head(XyWidget *w) { return (XyConstraintHead *)w->Constraints; }
};

// Walks one box through its life: roles are filled as children are created, checked after a
// layout, then emptied as the children are freed.
TEST_F(GuiMessageBox, ChildrenTakeTheirRolesByClass)
{
  // The two policies differ, so a mix-up of the axes would show when they are copied to the work
  // area.
  XyWidget *b = Box({{XyN(WorkAreaResizePolicyX), 1}, {XyN(WorkAreaResizePolicyY), 2},
                     {XyN(WorkAreaMarginSizeX), 4}});
  XyWidget *area = In(b, "area", XyLabelWidget_class, {});
  EXPECT_EQ(Part(b)->WorkArea, area);
  EXPECT_EQ(area->ResizePolicyX, 1);
  EXPECT_EQ(area->ResizePolicyY, 2);
  XyWidget *list = nullptr;
  // A list is neither button nor separator, so it competes for the work area that the label
  // already holds. It is still created, and the first one keeps the role.
  std::string out = Printed([&] { list = In(b, "list", XyListWidget_class, {}); });
  EXPECT_NE(out.find("MessageBox already has a WorkArea widget: [area]"), std::string::npos) << out;
  EXPECT_EQ(Part(b)->WorkArea, area);
  XyWidget *separator = In(b, "sep", XySeparatorWidget_class, {});
  XyWidget *push = In(b, "OK", XyPushButton_class, {});
  XyWidget *toggle = In(b, "Keep", XyToggleButton_class, {});
  EXPECT_EQ(Xy_MessageBoxGetChild(b, XYDIALOG_SEPARATOR), separator);
  for (int code : {0, 1, 18, 20, 21})
    EXPECT_EQ(Xy_MessageBoxGetChild(b, code), nullptr) << code;
  // Asked of the outer box, whose child the separator is not, the same code finds nothing.
  EXPECT_EQ(Xy_MessageBoxGetChild(box, XYDIALOG_SEPARATOR), nullptr);
  // A toggle counts as a button too, and the array keeps the order of creation.
  ASSERT_EQ(Part(b)->Buttons_Count, 2);
  EXPECT_EQ(Part(b)->Buttons[0], push);
  EXPECT_EQ(Part(b)->Buttons[1], toggle);
  // The list takes no part in the layout; deleting leaves the roles.
  const Placement before = GeometryOf(list);
  Xy_SetGeometry(b, 0, 0, 300, 150, 0);
  EXPECT_EQ(GeometryOf(list), before);
  // Policy 1 in x: not grown, centred; policy 2 in y: grown.
  const int32_t pw = Head(area)->PreferredWidth;
  // In y, 146 is the height of 150 less the shadow of 2 at top and bottom; the button row and 2
  // more come off that.
  EXPECT_EQ(GeometryOf(area), (Placement{(300 - pw) / 2, 2, pw, 146 - Part(b)->ButtonRowHeight - 2}));
  // Freeing the second button must shorten the array and leave the first in its slot.
  XyWidget_Free(toggle);
  ASSERT_EQ(Part(b)->Buttons_Count, 1);
  EXPECT_EQ(Part(b)->Buttons[0], push);
  XyWidget_Free(separator);
  EXPECT_EQ(Xy_MessageBoxGetChild(b, XYDIALOG_SEPARATOR), nullptr);
  // The role has to be cleared with the widget, or the box would keep a pointer to freed memory.
  XyWidget_Free(area);
  EXPECT_EQ(Part(b)->WorkArea, nullptr);
}

// Buttons of stored preferred widths 60 and 80 (or 60 alone), 20 high, in a
// box 300 wide: shadow 2, margins 6, spacing 6.
TEST_F(GuiMessageBox, ButtonRowArrangements)
{
  // Widths and placed run in parallel, one entry for each button. The right edge for buttons is
  // 300 - 2 - 6 = 292, so flush right gives 292 - 80 = 212 and, before it, 212 - 6 - 80 = 126, or
  // 146 at its own width of 60. Stretched buttons stand 2 apart: 8 + 141 + 2 = 151, and 151 + 141
  // = 292.
  struct Case {
    const char *what;
    std::vector<XyArg> args;
    std::vector<int32_t> widths;
    std::vector<Placement> placed;
    bool notice = false;
  } cases[] = {
      {"flush right, uniform", {}, {60, 80}, {{126, 8, 80, 20}, {212, 8, 80, 20}}},
      {"flush right, own widths", {{XyN(ButtonsUniformWidth), 0}}, {60, 80},
       {{146, 8, 60, 20}, {212, 8, 80, 20}}},
      {"stretched", {{XyN(ButtonsStretch), 1}}, {60, 80}, {{8, 8, 141, 20}, {151, 8, 141, 20}}},
      {"stretched, one button", {{XyN(ButtonsStretch), 1}}, {60}, {{8, 8, 60, 20}}},
      {"spread", {{XyN(ButtonAlignment), 3}}, {60, 80}, {{8, 8, 80, 20}, {212, 8, 80, 20}}},
      {"spread, one button: centred", {{XyN(ButtonAlignment), 3}}, {60}, {{120, 8, 60, 20}}},
      {"centred, one button", {{XyN(ButtonAlignment), 2}}, {60}, {{120, 8, 60, 20}}},
      {"centred, two buttons: stacked at the margin", {{XyN(ButtonAlignment), 2}}, {60, 80},
       {{8, 8, 42, 42}, {8, 8, 42, 42}}, true},
  };
  for (const Case &c : cases) {
    XyWidget *b = Box(c.args);
    std::vector<XyWidget *> buttons;
    for (int32_t width : c.widths) {
      buttons.push_back(In(b, "button", XyPushButton_class, {}));
      // Overwriting the stored sizes after creation keeps the font out of the expected numbers.
      Head(buttons.back())->PreferredWidth = width;
      Head(buttons.back())->PreferredHeight = 20;
    }
    // Layout only writes placements into the constraint records; the second call moves the widgets
    // to them. Both are needed before the geometry is read.
    std::string out = Printed([&] {
      _XyConstraintOf(XyMessageBoxWidget_class)->Layout(b, 300, 60);
      XyConstraint_ChildrenSetGeometry(b, nullptr);
    });
    EXPECT_EQ(out.find("_WLayout() MessageBox:") != std::string::npos, c.notice) << c.what << out;
    EXPECT_EQ(out.find("IMPLEMENT ME") != std::string::npos, c.notice) << c.what;
    for (size_t i = 0; i < buttons.size(); i++)
      EXPECT_EQ(GeometryOf(buttons[i]), c.placed[i]) << c.what << " " << i;
    // The row is the button height plus a margin of 6 above and below; the shadow is not part of
    // it.
    EXPECT_EQ(Part(b)->ButtonRowHeight, 20 + 12) << c.what;
    XyWidget_Free(b);
  }
  // Other codes leave the buttons where their constraints put them.
  XyWidget *b = Box({{XyN(ButtonAlignment), 7}});
  XyWidget *button = In(b, "button", XyPushButton_class, {});
  *Head(button) = {};
  // Four distinct numbers, unlike the preferred 60 x 20, show that neither position nor size is
  // touched.
  Head(button)->X = 33, Head(button)->Y = 4, Head(button)->Width = 50, Head(button)->Height = 9;
  Head(button)->PreferredWidth = 60, Head(button)->PreferredHeight = 20;
  _XyConstraintOf(XyMessageBoxWidget_class)->Layout(b, 300, 60);
  XyConstraint_ChildrenSetGeometry(b, nullptr);
  EXPECT_EQ(GeometryOf(button), (Placement{33, 4, 50, 9}));
}

// A work area preferring 100 x 50 offered 200 x 80 (a box of 204 x 84).
TEST_F(GuiMessageBox, WorkAreaResizePolicies)
{
  // Both axes get the same policy. Inside the shadow of 2 there is 200 x 80, so a centred block
  // lies at 2 + (200 - 100) / 2 = 52 and 2 + (80 - 50) / 2 = 17.
  struct Case {
    uint8_t policy;
    Placement placed;
  } cases[] = {
      {1, {52, 17, 100, 50}},  // may only shrink: centred
      {2, {2, 2, 200, 80}},
      {3, {2, 2, 200, 80}},
      {0, {52, 17, 100, 50}},
  };
  for (const Case &c : cases) {
    XyWidget *b = Box({{XyN(WorkAreaResizePolicyX), c.policy}, {XyN(WorkAreaResizePolicyY), c.policy}});
    XyWidget *area = AddBlock(b, 100, 50);
    Xy_SetGeometry(b, 0, 0, 204, 84, 0);
    // Without the cast the uint8_t would print as a character.
    EXPECT_EQ(GeometryOf(area), c.placed) << (int)c.policy;
    XyWidget_Free(b);
  }
  // Smaller than preferred: policy 1 shrinks it.
  XyWidget *b = Box({{XyN(WorkAreaResizePolicyX), 1}});
  XyWidget *area = AddBlock(b, 100, 50);
  Xy_SetGeometry(b, 0, 0, 64, 54, 0);
  // 64 less two shadows of 2 leaves 60, under the preferred 100.
  EXPECT_EQ(GeometryOf(area).Width, 60);
}

TEST_F(GuiMessageBox, PreferredSize)
{
  XyWidget *empty = Box({{XyN(ShadowThickness), 0}, {XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0}});
  // With no children, shadow or margins there is nothing to measure, yet the box asks for 42 x 42.
  // X refuses a window of zero size.
  EXPECT_EQ(Preferred(empty), std::pair(42, 42));
  EXPECT_EQ(GeometryOf(empty).Width, 42);
  XyWidget *b = Box({{XyN(WorkAreaMarginSizeX), 4}, {XyN(WorkAreaMarginSizeY), 3}});
  XyWidget *area = AddBlock(b, 100, 50);
  XyWidget *separator = In(b, "sep", XySeparatorWidget_class, {});
  std::vector<XyWidget *> buttons = {In(b, "OK", XyPushButton_class, {}),
                                     In(b, "Cancel", XyPushButton_class, {})};
  // Measured from the real buttons, so the sums hold for any font.
  int32_t maxW = 0, maxH = 0;
  for (XyWidget *button : buttons) {
    auto [w, h] = Preferred(button);
    maxW = std::max(maxW, w), maxH = std::max(maxH, h);
  }
  // Two buttons of the wider width, the spacing of 6 and two margins of 6. The wider of this row
  // and the work area with its margins, 100 + 2 * 4, sets the width, and the shadows add 4.
  const int32_t BW = 2 * maxW + 6 + 12;
  const int32_t width = std::max(100 + 8, BW) + 4;
  const int32_t separatorH = Preferred(separator).second;
  EXPECT_EQ(Preferred(b), std::pair(width, 50 + 4 + 6 + separatorH + maxH + 12));
  EXPECT_EQ(Part(b)->ButtonRowHeight, maxH + 12);
  // After the layout at that size the separator sits below the work area.
  Xy_SetGeometry(b, 0, 0, (uint32_t)width, (uint32_t)Preferred(b).second, 0);
  // The separator starts one pixel in from each side, so it runs over part of the shadow. Its top
  // is at 58: shadow 2, block 50 and the margins of 3 above and below.
  EXPECT_EQ(GeometryOf(separator), (Placement{1, 2 + 50 + 3 + 3 - 2 + 2, width - 2, separatorH}));
  EXPECT_EQ(GeometryOf(area).Y, 5);
}

// A windowless box has an input-only window: the windows of its children
// go under the shell's, offset by the box's position.
TEST_F(GuiMessageBox, WindowlessBoxHoldsWindowedChildren)
{
  XyArg pairs[] = {{XyN(SizeX), 80}, {XyN(SizeY), 40}};
  XyWidget *shell = XyShell_New(app, "s", nullptr, pairs, 2);
  shells.push_back(shell);
  XyWidget *b = XyWidget_ManagedWindowlessNew("mb", XyMessageBoxWidget_class, shell, nullptr, 0);
  XyWidget *area = In(b, "area", XyMatrixWidget_class, {});
  XyWidget_Realize(shell);
  Drain();
  ASSERT_NE(XyX_Window(area), 0u);
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  // Asks the server for the real parent instead of relying on the toolkit's records. The returned
  // child list belongs to the caller, who must XFree it.
  XQueryTree(xy->XDisplay, XyX_Window(area), &root, &parent, &children, &count);
  if (children)
    XFree(children);
  EXPECT_EQ(parent, XyX_Window(shell));
  // X answers BadMatch when an input-output window is created under an input-only one, so a wrong
  // parent would also show as an error.
  EXPECT_EQ(errors, 0);
}

} // namespace guimessagebox_test
