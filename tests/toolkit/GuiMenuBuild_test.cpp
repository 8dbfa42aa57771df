// Menu trees on the test's server: the bar flags, the links of the
// top-level list and of sub-menus, panes in override shells with filtered
// arguments, the item functions and their resources, the Va forms, the
// shared actions and translations, and deferred items realised in a pane.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/MenuFixture.h"
#include "toolkit/Private.h"
#include "xy.h"

using namespace xytest;

namespace guimenubuild_test {

uint64_t P(const void *p)
{
  return (uint64_t)(uintptr_t)p;
}

class GuiMenuBuild : public GuiMenuTest {
protected:
  GuiMenuBuild() : GuiMenuTest("GuiMenuBuild") {}
  static XyMenuPart *Menu(XyWidget *w) { return _XyMenu_Part(w); }
  static XyManagerPart *Manager(XyWidget *w) { return &((XyMenuWidget *)w)->Manager; }
  static XyPrimitivePart *Primitive(XyWidget *w) { return &((XyPrimitiveWidget *)w)->Primitive; }
  static XyLabelPart *Label(XyWidget *w) { return &((XyLabelWidget *)w)->Label; }
  static XyCompositePart *Children(XyWidget *w) { return _XyChildrenOf(w); }
  int ActionLists()
  {
    int n = 0;
    for (auto *l = (XyActionList *)app->ActionLists; l; l = l->Next)
      n++;
    return n;
  }
};

TEST_F(GuiMenuBuild, BarFlags)
{
  struct Case {
    uint32_t flags;
    uint32_t shadow;
    int32_t margin;
    uint8_t orientation, style;
  } cases[] = {
      {0, 0, 0, XYMENU_HORIZONTAL, 0},
      {XYMENUBAR_SHADOW, 2, 2, XYMENU_HORIZONTAL, 0},
      {XYMENUBAR_VERTICAL, 0, 0, XYMENU_VERTICAL, 0},
      {XYMENUBAR_STYLE, 0, 0, XYMENU_HORIZONTAL, 1},
  };
  for (const Case &c : cases) {
    XyMenuBar *bar = XyMenuBar_New("bar", box, c.flags, fonts);
    ASSERT_NE(bar, nullptr);
    XyWidget *w = bar->Pane;
    EXPECT_FALSE(w->Managed) << "the caller manages the bar";
    EXPECT_EQ(Manager(w)->Base.Head.ShadowThickness, c.shadow) << c.flags;
    EXPECT_EQ(Manager(w)->MarginSizeX, c.margin) << c.flags;
    EXPECT_EQ(Manager(w)->MarginSizeY, c.margin) << c.flags;
    EXPECT_EQ(Menu(w)->Orientation, c.orientation) << c.flags;
    EXPECT_EQ(Menu(w)->Type, XYMENU_BAR);
    EXPECT_EQ(Menu(w)->SpacingX, 2u);
    EXPECT_EQ(bar->State->Style, c.style) << c.flags;
    EXPECT_EQ(bar->State->Level, -1);
    EXPECT_EQ(bar->State->Root, bar);
    XyMenu_New(bar, "M", 'M', 0, 0);
    XyWidget *cascade = bar->State->FirstTopLevel->Cascade;
    EXPECT_EQ(Primitive(cascade)->MarginSizeY, c.style ? 4 : 1) << c.flags;
    EXPECT_EQ(cascade->BackgroundGradient, c.style) << c.flags;
    XyMenuBar_Free(bar);
  }
}

// Menus under the root form the top-level list in creation order; the
// sub-menus of any other node are its children. Panes hang in override
// shells: a bar's under the bar's parent, a sub-menu's under its parent
// pane's shell.
TEST_F(GuiMenuBuild, LinksAndPanes)
{
  root = XyMenuBar_New("bar", box, 0, fonts);
  XyMenuBar *a = XyMenu_New(root, "A", 'A', XYMENU_POST_RIGHT, 3);
  XyMenuBar *b = XyMenu_New(root, "B", 'B', 0, 0);
  XyMenuBar *c = XyMenu_New(root, "C", 'C', XYMENU_RADIO, 0);
  XyMenuBar *a1 = XyMenu_New(a, "A1", 0, 0, 0);
  XyMenuBar *a2 = XyMenu_New(a, "A2", 0, XYMENU_POST_LEFT, 0);
  EXPECT_EQ(root->State->FirstTopLevel, a);
  EXPECT_EQ(a->Next, b);
  EXPECT_EQ(b->Next, c);
  EXPECT_EQ(c->Next, nullptr);
  EXPECT_EQ(root->FirstChild, nullptr);
  EXPECT_EQ(a->FirstChild, a1);
  EXPECT_EQ(a1->Next, a2);
  EXPECT_EQ(a1->Parent, a);
  EXPECT_EQ(a->Parent, root);
  XyCompositePart *bar = Children(root->Pane);
  ASSERT_EQ(bar->NumChildren, 3);
  EXPECT_EQ(bar->Children[0], a->Cascade);
  EXPECT_EQ(bar->Children[2], c->Cascade);
  EXPECT_EQ(_XyMenuBar_FindNode(root->State, a2->Cascade), a2);
  EXPECT_EQ(_XyMenuBar_FindNode(root->State, c->Cascade), c);

  for (XyMenuBar *n : {a, b, c, a1, a2}) {
    EXPECT_EQ(((XyPrimitiveWidget *)n->Cascade)->Primitive.Base.UserData0, n);
    EXPECT_EQ(_XyCascadeButton_Part(n->Cascade)->SubMenuId, n->Pane);
    EXPECT_STREQ(n->Pane->Object.Name, "MenuPane");
    EXPECT_EQ(Menu(n->Pane)->Type, XYMENU_PULLDOWN);
    EXPECT_EQ(_XyClassOf(n->Pane->Parent), XyOverrideShellWidget_class);
  }
  EXPECT_EQ(a->Pane->Parent->Parent, box);
  EXPECT_EQ(a1->Pane->Parent->Parent, a->Pane->Parent);
  EXPECT_EQ(Menu(a->Pane)->CastShadowWidth, 3u);
  EXPECT_EQ(Menu(c->Pane)->RadioBehavior, 1);
  EXPECT_EQ(Manager(a->Pane)->Base.Head.ShadowThickness, 1u);
  // The cascade's Init chooses the side by its parent's orientation.
  EXPECT_EQ(_XyCascadeButton_Part(a->Cascade)->PostMenuTo, XYPOST_BELOW);
  EXPECT_EQ(_XyCascadeButton_Part(a2->Cascade)->PostMenuTo, XYPOST_RIGHT);
  EXPECT_EQ(a1->Cascade->BackgroundGradient, 1) << "below the root";
  EXPECT_EQ(a->Cascade->BackgroundGradient, 0);
  // Top-level buttons take the menu translations over their own.
  EXPECT_NE(a->Cascade->Translations, a1->Cascade->Translations);
}

// A pop-up tree's root is its first top-level menu; menus under it join
// that list and get the menu translations too.
TEST_F(GuiMenuBuild, PopupTree)
{
  XyMenuBar *popup = XyPopupMenu_RNew(box, XYPOPUP_RADIO, fonts);
  ASSERT_NE(popup, nullptr);
  XyMenuBar *sub = XyMenu_New(popup, "Sub", 'S', 0, 0);
  XyMenuBar *deeper = XyMenu_New(sub, "Deeper", 0, 0, 0);
  EXPECT_EQ(popup->State->FirstTopLevel, popup);
  EXPECT_EQ(popup->Next, sub);
  EXPECT_EQ(sub->FirstChild, deeper);
  EXPECT_EQ(popup->Cascade, nullptr);
  EXPECT_STREQ(popup->Pane->Object.Name, "PopupMenuPane");
  EXPECT_EQ(Manager(popup->Pane)->Base.UserData0, popup);
  EXPECT_EQ(Menu(popup->Pane)->RadioBehavior, 1);
  EXPECT_NE(sub->Cascade->Translations, deeper->Cascade->Translations);
  EXPECT_EQ(_XyMenuBar_FindNode(popup->State, deeper->Cascade), deeper);
  XyMenuBar_Free(popup);
}

// Panes pass on only the arguments they know, in order.
TEST_F(GuiMenuBuild, PaneArgumentsAreFiltered)
{
  YcRGBAiColor red = {50000, 0, 0, 65535};
  XyArg args[] = {{XyN(SpacingX), 7},        {XyN(BackgroundColor), P(&red)},
                  {XyN(ShadowThickness), 5}, {XyN(RadioAlwaysOne), 0},
                  {XyN(UserData1), 99},      {XyN(Type), XYMENU_BAR}};
  XyWidget *pull = XyPulldownMenu_New(box, "pull", args, 6);
  XyWidget *pop = XyPopupMenu_New(box, "pop", args, 6);
  for (XyWidget *pane : {pull, pop}) {
    EXPECT_EQ(Menu(pane)->SpacingX, 0u) << pane->Object.Name;
    EXPECT_EQ(Menu(pane)->Type, XYMENU_PULLDOWN) << pane->Object.Name;
    EXPECT_EQ(Menu(pane)->RadioAlwaysOne, 0) << pane->Object.Name;
    EXPECT_EQ(Menu(pane)->Orientation, XYMENU_VERTICAL);
    EXPECT_EQ(XyColor_GetRGBAi(&pane->BackgroundColor).R, 50000) << pane->Object.Name;
  }
  EXPECT_EQ(Manager(pull)->Base.Head.ShadowThickness, 5u);
  EXPECT_EQ(Manager(pull)->Base.UserData1, nullptr);
  EXPECT_EQ(Manager(pop)->Base.Head.ShadowThickness, 1u) << "fixed for pop-ups";
  EXPECT_EQ((uint64_t)(uintptr_t)Manager(pop)->Base.UserData1, 99u);
}

// The Va forms take the names they know and skip any other pair with its
// value.
TEST_F(GuiMenuBuild, VaFormsSkipUnknownPairs)
{
  root = XyMenuBar_New("bar", box, 0, fonts);
  YcRGBAiColor red = {50000, 0, 0, 65535};
  YpImage *image = YpImage_New(8, 8, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  image->Header.RefCnt++;
  int32_t height = 12;
  XyMenuBar *node = XyMenu_NewVa(root, "Icons", XYMENU_ARROW, XyN(Visual), (uint64_t)12345,
                                 XyN(BackgroundColor), &red, XyN(LabelImage), image,
                                 XyN(ImageSizeYPtr), &height, XyN(Mnemonic), (uint64_t)'I',
                                 nullptr);
  ASSERT_NE(node, nullptr);
  XyWidget *c = node->Cascade;
  EXPECT_EQ(XyColor_GetRGBAi(&c->BackgroundColor).R, 50000);
  EXPECT_EQ(Label(c)->Contents.LabelImage, image);
  EXPECT_EQ(Label(c)->Contents.ImageSizeYPtr, &height);
  EXPECT_EQ(Label(c)->Mnemonic, 'I');
  EXPECT_EQ(_XyCascadeButton_Part(c)->ShowArrow, 1);
  EXPECT_EQ(Primitive(c)->Base.Head.ShadowThickness, 0u);
  EXPECT_EQ(Primitive(c)->MarginSizeX, 8);

  XyWidget *b = Xy_BarPushButtonNewVa(root, "Tool", 0, nullptr, nullptr, nullptr, nullptr,
                                      XyN(Visual), (uint64_t)1, XyN(ShadowThickness),
                                      (uint64_t)5, XyN(BackgroundColor), &red, nullptr);
  EXPECT_EQ(Primitive(b)->Base.Head.ShadowThickness, 5u);
  EXPECT_EQ(XyColor_GetRGBAi(&b->BackgroundColor).R, 50000);
  XyWidget *plain = Xy_BarPushButtonNewVa(root, "Plain", 0, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
  EXPECT_EQ(Primitive(plain)->Base.Head.ShadowThickness, 2u);
  _Y_Delete(&image->Header);
}

// Item resources: the mnemonic and the accelerator only when given, the
// accelerator text made a compound string, the callbacks added.
TEST_F(GuiMenuBuild, Items)
{
  root = XyMenuBar_New("bar", box, 0, fonts);
  XyMenuBar *m = XyMenu_New(root, "M", 'M', 0, 0);
  XyWidget *bare = XyMenu_PushButtonNew(m, "Bare", 0, nullptr, nullptr, 0, nullptr, nullptr);
  XyWidget *full = XyMenu_PushButtonNew(m, "Full", 'F', "Ctrl <Key>F", "Ctrl+F", 1, Record, this);
  EXPECT_STREQ(bare->Object.Name, "");
  EXPECT_EQ(Label(bare)->Mnemonic, 0);
  EXPECT_EQ(Label(bare)->Accelerator, nullptr);
  EXPECT_EQ(Label(bare)->Contents.AcceleratorWidth, 0);
  EXPECT_EQ(Label(full)->Mnemonic, 'F');
  EXPECT_STREQ(Label(full)->Accelerator, "Ctrl <Key>F");
  EXPECT_GT(Label(full)->Contents.AcceleratorWidth, 0);
  EXPECT_TRUE(((XyPushButtonWidget *)full)->PushButton.CreateOptionsButton);
  EXPECT_GT(((XyPushButtonWidget *)full)->PushButton.OptionsWidth, 0);
  XyPushButtonCallbackData data = {XYCR_ACTIVATE, nullptr, 1, 0};
  XtCallCallbacks(full, XyN(ActivateCallback), &data);
  EXPECT_EQ(activated.size(), 1u);

  XyWidget *t = XyMenu_ToggleButtonNew(m, "T", 1, 'T', nullptr, "F2", 2, nullptr, nullptr);
  XyToggleButtonPart *tp = &((XyToggleButtonWidget *)t)->Toggle;
  EXPECT_EQ(tp->Set, 1);
  EXPECT_EQ(tp->SubButtonType, 2);
  EXPECT_EQ(tp->SelectColor.SharedPtr, &Xy_HighlightRGBAiColor);
  XyWidget *label = XyMenu_LabelNew(m, "Heading");
  EXPECT_STREQ(label->Object.Name, "Heading");
  EXPECT_EQ(Primitive(label)->MarginTop, 2);
  XyWidget *sep = XyMenu_SeparatorNew(m);
  EXPECT_EQ(Primitive(sep)->Base.Head.ShadowThickness, 2u);
  EXPECT_EQ(Children(m->Pane)->NumChildren, 5);

  XyWidget *barSep = XyMenuBar_SeparatorNew(root);
  EXPECT_EQ(barSep->Parent, root->Pane);
  XyWidget *barPush = XyMenuBar_PushButtonNew(root, "Go", 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Primitive(barPush)->Base.Head.ShadowThickness, 2u);
  EXPECT_EQ(Primitive(barPush)->HighlightThickness, 0u);
  XyWidget *barToggle = XyMenuBar_ToggleButtonNew(root->State, root->Pane, "Snap", 1, 0, nullptr,
                                                  nullptr, nullptr, nullptr);
  EXPECT_EQ(((XyToggleButtonWidget *)barToggle)->Toggle.IndicatorSize, 14);
  EXPECT_EQ(Label(barToggle)->FontList, fonts);
}

// A toggle's label starts after the pane's left column whether it was made
// set or not. The first toggle is laid out before the pane knows its
// column, and when it is the widest the pane keeps its size: it is
// compared with a toggle of the same state made later, by its placement
// and by the left column as the server shows it.
TEST_F(GuiMenuBuild, TogglesStartTheirLabelsAfterTheLeftColumn)
{
  auto toggle = [](XyMenuBar *m, const char *name, int state) {
    return XyMenu_ToggleButtonNew(m, name, state, 0, nullptr, nullptr, 0, nullptr, nullptr);
  };
  for (int state : {1, 0}) {
    XyMenuBar *bar = XyMenuBar_New("bar", box, 0, fonts);
    XyMenuBar *m = XyMenu_New(bar, "M", 'M', 0, 0);
    XyWidget *wide = toggle(m, "Wider than the others", state);
    XyWidget *set = toggle(m, "Set", 1), *unset = toggle(m, "Unset", 0);
    XyWidget_Manage(bar->Pane);
    Show();
    const uint32_t width = wide->Width;
    XyWidget *pane = m->Pane;
    _XyPopUpMenuPane(pane, nullptr, 10, 10);
    Drain();
    ASSERT_EQ(wide->Width, width) << "the pane keeps the widest toggle's size";
    XyWidget *like = state ? set : unset;
    const int32_t column = Label(like)->ContentX, height = (int32_t)like->Height;
    EXPECT_GE(column, Menu(pane)->LeftColumnWidth);
    EXPECT_EQ(Label(set)->ContentX, Label(unset)->ContentX);
    EXPECT_EQ(Label(wide)->ContentX, column) << "made with state " << state;
    const Window window = XyX_Window(pane);
    EXPECT_EQ(ReadRegion(window, wide->X, wide->Y, column, height),
              ReadRegion(window, like->X, like->Y, column, height))
        << "made with state " << state << ": the indicator column as drawn";
    Xy_Popdown(pane->Parent);
    Drain();
    XyMenuBar_Free(bar);
  }
}

// The actions and the table are made once per application, whatever
// number of trees; the table's 14 lines all parse.
TEST_F(GuiMenuBuild, ActionsAndTranslations)
{
  const int before = ActionLists();
  XyMenuBar *one = XyMenuBar_New("one", box, 0, fonts);
  XyTranslations *table = _XyMenu_Translations;
  ASSERT_NE(table, nullptr);
  XyMenuBar *two = XyPopupMenu_RNew(box, 0, fonts);
  EXPECT_EQ(ActionLists(), before + 1);
  EXPECT_EQ(_XyMenu_Translations, table);
  std::string text = _XyMenu_TranslationTable;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("<Key>Return:\tYm_Activate() \n"), std::string::npos);
  std::string printed = Printed([&] { XyTranslations_Free(XyParseTranslationTable(text.c_str())); });
  EXPECT_EQ(printed, "");
  XyMenuBar_Free(one);
  XyMenuBar_Free(two);
}

// Deferred items become items of the pane, optionally in front of a given
// item; the name is cut to 255 characters.
TEST_F(GuiMenuBuild, RealizeCachedMenuItem)
{
  root = XyMenuBar_New("bar", box, 0, fonts);
  XyMenuBar *m = XyMenu_New(root, "M", 'M', 0, 0);
  XyWidget *first = XyMenu_PushButtonNew(m, "First", 0, nullptr, nullptr, 0, nullptr, nullptr);
  const std::string longName(300, 'n');
  auto *push = (XyDPushButton *)_XyDeferredWidget_New(longName.c_str(), &XyDPushButton_class, nullptr);
  push->Mnemonic = 'P';
  auto *toggle = (XyDToggleButton *)_XyDeferredWidget_New("Toggle", &XyDToggleButton_class, nullptr);
  toggle->State = 1;
  XyDWidget *sep = _XyDeferredWidget_New("Sep", &XyDSeparator_class, nullptr);
  XyDWidget *other = _XyDeferredWidget_New("Other", &_XyDWidget_class, nullptr);

  XyWidget *p = Xy_RealizeCachedMenuItem(m, &push->Head, first);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(push->Head.Widget, p);
  EXPECT_EQ(Children(m->Pane)->Children[0], p) << "in front of the first";
  EXPECT_EQ(Children(m->Pane)->Children[1], first);
  char *text = XyString_BinaryGetString8(&Label(p)->Contents.String, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(strlen(text), 255u);
  free(text);
  EXPECT_EQ(Label(p)->Mnemonic, 'P');

  XyWidget *t = Xy_RealizeCachedMenuItem(m, &toggle->Head, box);
  EXPECT_EQ(XyToggleButton_GetState(t), 1);
  EXPECT_EQ(Children(m->Pane)->Children[2], t) << "not a child of the pane: it stays last";
  XyWidget *s = Xy_RealizeCachedMenuItem(m, sep, nullptr);
  EXPECT_EQ(_XyClassOf(s), XySeparatorWidget_class);
  EXPECT_EQ(Xy_RealizeCachedMenuItem(m, other, nullptr), nullptr);
  for (XyDWidget *item : {&push->Head, &toggle->Head, sep, other})
    XyDWidget_Free(item);
}

} // namespace guimenubuild_test
