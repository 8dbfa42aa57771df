// The menu widget on the test's server: the margins Init gives, the first
// child as MenuHistory, a pane's width from its two columns, items
// stretched across, the radio callback, the drawing policies and where a
// pane is put on the screen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "toolkit/Private.h"
#include "xy.h"

using namespace xytest;

namespace guimenu_test {

uint64_t P(const void *p)
{
  return (uint64_t)(uintptr_t)p;
}

class GuiMenu : public GuiFixedFontTest {
protected:
  GuiMenu() : GuiFixedFontTest("GuiMenu") {}
  XyWidget *Menu(std::vector<XyArg> args, const char *name = "menu")
  {
    return Add(name, XyMenuWidget_class, std::move(args));
  }
  // A pane in its override shell, as the menu trees make them.
  XyWidget *Pane(std::vector<XyArg> args = {})
  {
    return XyPulldownMenu_New(box, "pane", args.data(), (uint32_t)args.size());
  }
  XyWidget *Item(XyWidget *pane, XyWidgetClassRec *cls, const char *name,
                 std::vector<XyArg> args = {})
  {
    args.push_back({XyN(FontList), P(fonts)});
    return XyWidget_ManagedNew(name, cls, pane, args.data(), (uint32_t)args.size());
  }
  static XyMenuPart *Part(XyWidget *w) { return _XyMenu_Part(w); }
  static XyManagerPart *Manager(XyWidget *w) { return &((XyMenuWidget *)w)->Manager; }
  static XyLabelPart *Label(XyWidget *w) { return &((XyLabelWidget *)w)->Label; }
  static XyPrimitivePart *Primitive(XyWidget *w) { return &((XyPrimitiveWidget *)w)->Primitive; }
  static int32_t Preferred(XyWidget *w)
  {
    XyWidgetGeometry reply{};
    XyMenuWidget_class->QueryGeometry(w, nullptr, &reply);
    return (int32_t)reply.Width;
  }
};

TEST_F(GuiMenu, InitMargins)
{
  struct Case {
    const char *what;
    std::vector<XyArg> args;
    int32_t marginX, marginY;
    uint32_t shadow, spacingY;
  } cases[] = {
      {"horizontal, no margin given", {}, 2, 0, 2, 0},
      {"horizontal, margin 0 given", {{XyN(MarginSizeX), 0}}, 0, 0, 2, 0},
      {"vertical, no margin given", {{XyN(Orientation), XYMENU_VERTICAL}}, 0, 2, 2, 0},
      {"vertical, margin given", {{XyN(Orientation), XYMENU_VERTICAL}, {XyN(MarginSizeY), 1}},
       0, 1, 2, 0},
      {"option menu", {{XyN(Type), XYMENU_OPTION}, {XyN(ShadowThickness), 3}}, 0, 0, 0, 4},
  };
  for (const Case &c : cases) {
    XyWidget *m = Menu(c.args);
    EXPECT_EQ(Manager(m)->MarginSizeX, c.marginX) << c.what;
    EXPECT_EQ(Manager(m)->MarginSizeY, c.marginY) << c.what;
    EXPECT_EQ(Manager(m)->Base.Head.ShadowThickness, c.shadow) << c.what;
    EXPECT_EQ(Part(m)->SpacingY, c.spacingY) << c.what;
    EXPECT_EQ(m->Width, (uint32_t)std::max(2 * c.marginX, 1))
        << c.what << ": an empty menu is its margins, without the shadow";
  }
}

// The first child is MenuHistory; a child that goes takes the references
// to it along.
TEST_F(GuiMenu, FirstChildIsMenuHistory)
{
  XyWidget *pane = Pane();
  XyWidget *a = Item(pane, XyPushButton_class, "a");
  XyWidget *b = Item(pane, XyPushButton_class, "b");
  EXPECT_EQ(Part(pane)->MenuHistory, a);
  EXPECT_EQ(XyMenu_PaneGetItemByNumber(pane, 1), b);
  EXPECT_EQ(XyMenu_PaneGetItemByNumber(pane, 2), nullptr);
  Part(pane)->LastActive = a;
  XyWidget_Free(a);
  EXPECT_EQ(Part(pane)->MenuHistory, nullptr);
  EXPECT_EQ(Part(pane)->LastActive, nullptr);
  EXPECT_TRUE(XyShell_IsMenuPane(pane->Parent));
  EXPECT_FALSE(XyShell_IsMenuPane(box->Parent));
}

// Only exact push, toggle and cascade buttons widen a pane: the widest
// label, the largest frame, a left column for toggle indicators and left
// arrows, a right column for accelerators, sub-buttons and right arrows.
// Every item gets the pane's inner width, and the labels start after the
// left column.
TEST_F(GuiMenu, PaneColumns)
{
  XyWidget *pane = Pane({{XyN(ShadowThickness), 1}});
  XyWidget *open = Item(pane, XyPushButton_class, "Open", {{XyN(ShadowThickness), 2}});
  const int32_t C = Label(open)->Contents.ContentWidth;
  ASSERT_GT(C, 0);
  const int32_t frame = 2 * 2 + 2 * 4; // 2 x ShadowThickness + 2 x MarginSizeX
  EXPECT_EQ(Preferred(pane), frame + C) << "the pane's own shadow is not counted";

  // Labels and separators alone leave a pane its margins.
  XyWidget *bare = Pane();
  Item(bare, XyLabelWidget_class, "Only a label");
  Item(bare, XySeparatorWidget_class, "");
  EXPECT_EQ(Preferred(bare), 1);

  XyWidget *label = Item(pane, XyLabelWidget_class, "A label much wider than any button");
  Item(pane, XySeparatorWidget_class, "");
  EXPECT_EQ(Preferred(pane), frame + C);

  // A LED toggle's indicator is narrower than its size: the column
  // compares spacing + width but keeps spacing + size.
  XyWidget *toggle = Item(pane, XyToggleButton_class, "",
                          {{XyN(ButtonType), XYTOGGLE_LED}, {XyN(IndicatorSize), 20},
                           {XyN(ShadowThickness), 0}, {XyN(MarginSizeX), 4}});
  XyToggleButtonPart *t = &((XyToggleButtonWidget *)toggle)->Toggle;
  ASSERT_EQ(t->IndicatorSizeX, 12);
  const int32_t left = t->Spacing + 20;
  EXPECT_EQ(Preferred(pane), frame + C + left);
  EXPECT_EQ(Part(pane)->LeftColumnWidth, left);

  XyString *accelerator = XyString_SimpleNew("Ctrl+O");
  XyWidget *withKey = Item(pane, XyPushButton_class, "", {{XyN(AcceleratorText), P(accelerator)},
                                                         {XyN(ShadowThickness), 2}});
  XyString_Free(accelerator);
  XyLabelContents *k = &Label(withKey)->Contents;
  ASSERT_GT(k->AcceleratorWidth, 0);
  const int32_t right = k->AcceleratorWidth + 2 * (int32_t)k->SpacingX;
  Xy_SetValuesVa(pane, XyN(SpacingX), 3, nullptr);
  EXPECT_EQ(Preferred(pane), frame + C + left + right + 2 * 3) << "the pane's spacing per column";

  XyWidget_Manage(pane->Parent);
  _XyPopUpMenuPane(pane, nullptr, 10, 10);
  const int32_t inner = (int32_t)pane->Width;
  for (XyWidget *w : {open, label, toggle, withKey})
    EXPECT_EQ((int32_t)w->Width, inner) << w->Object.Name;
  EXPECT_EQ(Label(open)->ContentX, 2 + 0 + 4 + left) << "shadow, gap, margin, left column";
  Xy_Popdown(pane->Parent);
}

// A toggle of a radio pane turns the others off without notifying them;
// with RadioAlwaysOne the set one cannot be turned off.
TEST_F(GuiMenu, RadioCallback)
{
  for (int always : {1, 0}) {
    XyWidget *pane = Pane({{XyN(RadioBehavior), 1}, {XyN(RadioAlwaysOne), (uint64_t)always}});
    XyWidget *a = Item(pane, XyToggleButton_class, "a", {{XyN(Set), 1}});
    XyWidget *b = Item(pane, XyToggleButton_class, "b");
    XyToggleButton_SetState(b, 1, 1);
    EXPECT_EQ(XyToggleButton_GetState(a), 0);
    XyToggleButton_SetState(b, 0, 1);
    EXPECT_EQ(XyToggleButton_GetState(b), always);
  }
  XyWidget *plain = Pane();
  XyWidget *a = Item(plain, XyToggleButton_class, "a", {{XyN(Set), 1}});
  XyToggleButton_SetState(Item(plain, XyToggleButton_class, "b"), 1, 1);
  EXPECT_EQ(XyToggleButton_GetState(a), 1) << "not a radio pane";
}

// The menu fills inside its bevel with its background; the cache policy it
// does not draw says so on every redraw.
TEST_F(GuiMenu, DrawingPolicies)
{
  XyWidget *bar = Menu({{XyN(PositionX), 10},
                        {XyN(PositionY), 10},
                        {XyN(BackgroundColorPtr), P(&XyMenu_BackgroundRGBAiColor)}});
  Xy_SetSize(bar, 60, 20, 0);
  Show();
  Redraw(bar);
  EXPECT_EQ(At(XyX_Window(bar), 20, 10), Pixel(XyMenu_BackgroundRGBAiColor));
  EXPECT_NE(At(XyX_Window(bar), 0, 0), Pixel(XyMenu_BackgroundRGBAiColor)) << "the bevel";
  bar->RedrawPolicy = XyRedrawCACHE_ALL;
  for (int i = 0; i < 2; i++) {
    std::string printed = Printed([&] { Redraw(bar); });
    EXPECT_NE(printed.find("IMPLEMENT ME XyRedrawCACHE_ALL"), std::string::npos) << i;
  }
}

// Beside its button by PostMenuTo, then kept on the screen: a negative
// position becomes 0, a right or bottom edge past the screen's is moved
// back onto it.
TEST_F(GuiMenu, PanePlacement)
{
  XyWidget *bar = Menu({{XyN(PositionX), 40}, {XyN(PositionY), 30}});
  XyWidget *pane = Pane();
  Item(pane, XyPushButton_class, "Item");
  XyArg args[] = {{XyN(SubMenuId), P(pane)}, {XyN(FontList), P(fonts)}};
  XyWidget *button = XyWidget_ManagedNew("Button", XyCascadeButton_class, bar, args, 2);
  Show();
  int32_t bx, by;
  Xy_TranslateCoords(button, 0, 0, &bx, &by);
  int32_t pw, ph;
  _XyPopUpMenuPane(pane, nullptr, 0, 0);
  pw = (int32_t)pane->Width, ph = (int32_t)pane->Height;
  struct Case {
    int post;
    int32_t x, y;
  } cases[] = {
      {XYPOST_LEFT, std::max(bx - pw, 0), by},
      {XYPOST_RIGHT, bx + (int32_t)button->Width, by},
      {XYPOST_ABOVE, bx, std::max(by - ph, 0)},
      {XYPOST_BELOW, bx, by + (int32_t)button->Height},
      {9, bx, by},
  };
  for (const Case &c : cases) {
    _XyCascadeButton_Part(button)->PostMenuTo = c.post;
    _XyPopUpMenuPane(pane, button, 0, 0);
    Drain();
    int32_t x, y;
    Xy_TranslateCoords(pane, 0, 0, &x, &y);
    EXPECT_EQ(x, c.x) << c.post;
    EXPECT_EQ(y, c.y) << c.post;
    EXPECT_TRUE(_XyCascadeButton_Part(button)->Posted);
    EXPECT_EQ(_XyPopDownMenuPane(pane), nullptr) << "no posting button of its own";
  }
  // An item added after the first post: the shell follows the pane.
  Item(pane, XyPushButton_class, "A much longer item than before");
  _XyPopUpMenuPane(pane, nullptr, 0, 0);
  Drain();
  EXPECT_GT((int32_t)pane->Width, pw);
  EXPECT_EQ(pane->Parent->Width, pane->Width);
  EXPECT_EQ(pane->Parent->Height, pane->Height);
  _XyPopDownMenuPane(pane);
  pw = (int32_t)pane->Width, ph = (int32_t)pane->Height;
  struct Edge {
    int32_t x, y, wantX, wantY;
  } edges[] = {
      {-10, -20, 0, 0},
      {Xy_ScreenSize[0] - 2, Xy_ScreenSize[1] - 1, Xy_ScreenSize[0] - pw, Xy_ScreenSize[1] - ph},
  };
  for (const Edge &e : edges) {
    _XyPopUpMenuPane(pane, nullptr, e.x, e.y);
    int32_t x, y;
    Xy_TranslateCoords(pane, 0, 0, &x, &y);
    EXPECT_EQ(x, e.wantX);
    EXPECT_EQ(y, e.wantY);
    _XyPopDownMenuPane(pane);
  }
}

} // namespace guimenu_test
