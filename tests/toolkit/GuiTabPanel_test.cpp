// Tab panels on the test's server: the panel's and the tabs' resources, the
// folder-tab arguments appended to the caller's array, and tabs chosen by
// XTest clicks: the folders managed and unmanaged, the tabs' colours and
// the stacking of folder and tab read back with XQueryTree.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "toolkit/ContainerFixture.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace guitabpanel_test {

class GuiTabPanel : public GuiContainerTest {
protected:
  GuiTabPanel() : GuiContainerTest("GuiTabPanel") {}
};

TEST_F(GuiTabPanel, PanelIsAFolderTabMatrixOfOneRadioGroup)
{
  struct Case {
    int orientation;
    uint16_t stored;
  } cases[] = {{1, XYMATRIX_FOLDER_TABS}, {2, 6}};
  for (const Case &c : cases) {
    XyWidget *outer = In(box, "outer", XyMatrixWidget_class, {});
    XyWidget *panel = XyTabPanel_New(outer, c.orientation);
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->Object.Name, "TabPanelMatrixW");
    EXPECT_TRUE(panel->Managed);
    const XyMatrixPart *m = &((XyMatrixWidget *)panel)->Matrix;
    EXPECT_EQ(m->Orientation, c.stored) << c.orientation;
    EXPECT_EQ(m->SpacingX, -6);
    EXPECT_EQ(m->SpacingY, -2);
    EXPECT_EQ(((XyMatrixWidget *)panel)->Manager.MarginTop, 2);
    EXPECT_EQ(m->RadioBehavior, 1);
    EXPECT_EQ(m->RadioAlwaysOne, 1);
    EXPECT_EQ(panel->BackgroundColor.SharedPtr, &Xy_TroughRGBAiColor);
    EXPECT_EQ(((XyMatrixConstraint *)panel->Constraints)->ResizableY, 0)
        << "not stretched in height by a parent matrix";
    XyWidget_Free(outer);
  }
  EXPECT_EQ(XyTabPanel_New(nullptr, 1), nullptr);
}

TEST_F(GuiTabPanel, FolderButtonArgumentsAreAppendedToTheCallersArray)
{
  const XyArg sentinel = {XyN(Set), 77};
  XyArg args[12];
  args[0] = {XyN(SizeX), 5};
  args[11] = sentinel;
  uint32_t count = 1;
  XyStdSetFolderButtonArgs(4, 5, 6, 7, args, &count);
  EXPECT_EQ(count, 11u);
  const std::vector<std::pair<const char *, uint64_t>> expected = {
      {XyN(IndicatorOn), 0}, {XyN(HighlightThickness), 0}, {XyN(ShadowType), 7},
      {XyN(ShadowThickness), 1}, {XyN(MarginLeft), 4}, {XyN(MarginRight), 5},
      {XyN(MarginTop), 6}, {XyN(MarginBottom), 7}, {XyN(MarginSizeX), 0},
      {XyN(MarginSizeY), 0}};
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(args[1 + i].Name, expected[i].first) << i;
    EXPECT_EQ(args[1 + i].Value, expected[i].second) << i;
  }
  EXPECT_EQ(args[0].Name, XyN(SizeX));
  EXPECT_EQ(args[11].Name, sentinel.Name) << "nothing past the ten pairs";
}

TEST_F(GuiTabPanel, TabIsSetWhenItsFolderIsManaged)
{
  XyWidget *panel = XyTabPanel_New(box, 1);
  XyWidget *shown = In(panel, "shown", XyLabelWidget_class, {});
  XyWidget *hidden = In(panel, "hidden", XyLabelWidget_class, {});
  XyWidget_Unmanage(hidden);
  XyWidget *set = XyTabPanel_AddTab("One", panel, shown);
  XyWidget *clear = XyTabPanel_AddTab("Two", panel, hidden);
  ASSERT_NE(set, nullptr);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(XyToggleButton_GetState(set), 1);
  EXPECT_EQ(XyToggleButton_GetState(clear), 0);
  for (XyWidget *tab : {set, clear}) {
    const XyToggleButtonPart *t = Toggle(tab);
    const XyPrimitivePart *p = &((XyPrimitiveWidget *)tab)->Primitive;
    EXPECT_TRUE(tab->Managed);
    EXPECT_EQ(t->IndicatorOn, 0);
    EXPECT_EQ(t->ButtonType, XYTOGGLE_NO_FACE);
    EXPECT_EQ(t->ActivateOnArm, 1);
    EXPECT_EQ(t->TurningOffEnabled, 0) << "the radio group keeps the current tab set";
    EXPECT_EQ(((XyToggleButtonWidget *)tab)->Label.ShadowType, 7);
    EXPECT_EQ(p->HighlightThickness, 0u);
    EXPECT_EQ(p->Base.Head.ShadowThickness, 1u);
    EXPECT_EQ(std::vector<int32_t>({p->MarginLeft, p->MarginRight, p->MarginTop, p->MarginBottom,
                                    p->MarginSizeX, p->MarginSizeY}),
              std::vector<int32_t>({10, 10, 3, 1, 0, 0}));
  }
  EXPECT_EQ(Toggle(set)->FolderWidget, shown);
  EXPECT_EQ(Toggle(clear)->FolderWidget, hidden);
  EXPECT_EQ(XyTabPanel_AddTab("none", nullptr, shown), nullptr);
  XyWidget_Free(panel);
}

// Three tabs over folders with a shared colour, a colour value and no
// colour of their own.
TEST_F(GuiTabPanel, ChoosingATabShowsItsFolderAndRaisesFolderThenTab)
{
  static YcRGBAiColor value = {10000, 20000, 30000, 65535};
  XyWidget *panel = XyTabPanel_New(box, 1);
  std::vector<XyWidget *> folders = {
      In(panel, "green", XyLabelWidget_class,
         {{XyN(BackgroundColorPtr), P(&Xy_GreenRGBAiColor)}, {XyN(SizeX), 200}, {XyN(SizeY), 80}}),
      In(panel, "value", XyLabelWidget_class,
         {{XyN(BackgroundColor), P(&value)}, {XyN(SizeX), 200}, {XyN(SizeY), 80}}),
      In(panel, "plain", XyLabelWidget_class, {{XyN(SizeX), 200}, {XyN(SizeY), 80}}),
  };
  XyWidget_Unmanage(folders[1]);
  XyWidget_Unmanage(folders[2]);
  std::vector<XyWidget *> tabs;
  int calls[3] = {};
  for (int i = 0; i < 3; i++) {
    tabs.push_back(XyTabPanel_AddTab(("Tab" + std::to_string(i)).c_str(), panel, folders[i]));
    XyAddCallback(tabs[i], XyN(ValueChangedCallback), _Count, &calls[i]);
  }
  Show();
  XyTabPanel_SetCurrentTab(tabs[0]);
  auto check = [&](int current, const char *what) {
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(XyToggleButton_GetState(tabs[i]), i == current) << what << " tab " << i;
      EXPECT_EQ(folders[i]->Managed, i == current) << what << " folder " << i;
      if (i != current) {
        EXPECT_EQ(tabs[i]->BackgroundColor.SharedPtr, &Xy_TroughRGBAiColor) << what << " " << i;
      }
    }
    Drain();
    std::vector<::Window> stack = ChildWindows(XyX_Window(panel));
    ASSERT_GE(stack.size(), 2u) << what;
    EXPECT_EQ(stack.back(), XyX_Window(tabs[current])) << what << ": the tab on top";
    EXPECT_EQ(stack[stack.size() - 2], XyX_Window(folders[current])) << what << ": its folder below";
  };
  check(0, "from code");
  EXPECT_EQ(tabs[0]->BackgroundColor.SharedPtr, &Xy_GreenRGBAiColor)
      << "the tab follows its folder's shared colour";

  ClickWidget(tabs[1]);
  check(1, "second clicked");
  EXPECT_EQ(calls[0], 0) << "the cleared tab hears nothing";
  EXPECT_EQ(calls[1], 1);
  EXPECT_EQ(tabs[1]->BackgroundColor.SharedPtr, nullptr);
  EXPECT_EQ(Channels(XyColor_GetRGBAi(&tabs[1]->BackgroundColor)), Channels(value));
  // The tab overlaps its folder's top edge.
  EXPECT_LT(folders[1]->Y, tabs[1]->Y + (int32_t)tabs[1]->Height);

  ClickWidget(tabs[1]);
  check(1, "current clicked again");

  ClickWidget(tabs[2]);
  check(2, "third clicked");
  EXPECT_EQ(Channels(XyColor_GetRGBAi(&tabs[2]->BackgroundColor)), Channels(Xy_TroughRGBAiColor))
      << "a folder without a colour of its own shows the panel's";

  // A tab without a folder hides every folder and still comes on top.
  XyWidget *bare = XyTabPanel_AddTab("Bare", panel, nullptr);
  ASSERT_NE(bare, nullptr);
  Drain();
  ClickWidget(tabs[0]);
  ClickWidget(bare);
  EXPECT_EQ(XyToggleButton_GetState(bare), 1);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(folders[i]->Managed, 0) << "folder " << i;
    EXPECT_EQ(tabs[i]->BackgroundColor.SharedPtr, &Xy_TroughRGBAiColor) << i;
  }
  Drain();
  EXPECT_EQ(ChildWindows(XyX_Window(panel)).back(), XyX_Window(bare));
  MovePointer(600, 600);
  XyWidget_Free(panel);
}

} // namespace guitabpanel_test
