// Lists on the test's server: the item under the pointer, both selection
// policies driven with XTest (modifiers and NumLock included), the
// callbacks' reasons, scrolling in a scrolled list, the row pixmaps and
// the selection band read back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <utility>
#include <vector>

#include "yimage/Clear.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guilist_test {

using Calls = std::vector<std::pair<int, int>>; // reason, position

void _Record(XyWidget *, void *closure, void *callData)
{
  auto *data = (XyListCallbackData *)callData;
  static_cast<Calls *>(closure)->push_back({data->Reason, data->Position});
}

// A double click that closes what holds the list.
void _FreeList(XyWidget *list, void *, void *callData)
{
  if (((XyListCallbackData *)callData)->Reason == XYCR_LIST_DEFAULT_ACTION)
    XyWidget_Free(list);
}

class GuiList : public GuiFixedFontTest {
protected:
  Calls calls;
  std::vector<YpImage *> images;
  XyFontList *savedFonts = Xy_ListFontList;

  GuiList() : GuiFixedFontTest("GuiList") {}
  void SetUp() override
  {
    GuiFixedFontTest::SetUp();
    if (HasFatalFailure())
      return;
    // Lists take the server's fixed font.
    Xy_ListFontList = fonts;
  }
  void TearDown() override
  {
    Xy_ListFontList = savedFonts; // the application frees the toolkit's lists
    GuiFixedFontTest::TearDown();
    for (YpImage *image : images)
      _Y_Delete(&image->Header);
  }
  YpImage *Image(int32_t width, int32_t height, YcRGBAiColor color = {0, 0, 65535, 65535})
  {
    YpImage *image = YpImage_New(width, height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    image->Header.RefCnt++;
    YpImage_Clear(image, image, &color, 15);
    images.push_back(image);
    return image;
  }
  static XyListPart *Part(XyWidget *w) { return &((XyListWidget *)w)->List; }
  void Listen(XyWidget *list)
  {
    for (const char *name : {XyN(DefaultActionCallback), XyN(ActivateCallback),
                             XyN(ItemsRebuildCallback)})
      XyAddCallback(list, name, _Record, &calls);
  }
  // A list in the box of `count` items "Item i" with 24-pixel images.
  XyWidget *List(int count, std::vector<XyArg> args = {})
  {
    XyWidget *list = Add("list", XyListWidget_class, std::move(args));
    Listen(list);
    SetItems(list, count);
    // Outside a scrolled window the list keeps its size: it gets its
    // preferred one, as a parent would give it.
    XyWidgetGeometry preferred{};
    XyListWidget_class->QueryGeometry(list, nullptr, &preferred);
    Xy_SetSize(list, 150, preferred.Height, 0);
    return list;
  }
  void SetItems(XyWidget *list, int count)
  {
    std::vector<XyListItem> items((size_t)count);
    for (int i = 0; i < count; i++)
      items[(size_t)i] = {XyString_SimpleNew(("Item " + std::to_string(i)).c_str()),
                          Image(24, 24), nullptr, nullptr, 0};
    XyList_SetItems(list, items.data(), count, 0, 1);
    for (XyListItem &item : items)
      XyString_Free(item.String);
  }
  // The middle of item i, in the list's coordinates.
  static int32_t Middle(XyWidget *list, int i)
  {
    XyListPart *l = Part(list);
    int32_t s = 0;
    for (int k = 0; k < i; k++)
      s += l->SpacingY + l->Items[k].Contents.ContentHeight;
    return s + (l->SpacingY + l->Items[i].Contents.ContentHeight) / 2;
  }
  // A click on item i with the modifier keys held, the double-click
  // window then closed.
  void Click(XyWidget *list, int i, std::vector<unsigned long> modifiers = {}, unsigned button = 1)
  {
    for (unsigned long key : modifiers)
      PressKey(key, true);
    MovePointer(list->X + 20, list->Y + Middle(list, i));
    PressButton(button, true);
    PressButton(button, false);
    for (unsigned long key : modifiers)
      PressKey(key, false);
    RunTimer(Part(list)->DoubleClickTimer);
  }
  static std::vector<int> Selected(XyWidget *list)
  {
    std::vector<int> out;
    for (int i = 0; i < Part(list)->Items_Count; i++)
      if (XyList_ItemSelected(list, i))
        out.push_back(i);
    return out;
  }
  static void Act(XyWidget *list, const char *param)
  {
    char text[4] = {};
    strncpy(text, param, 3);
    char *params[] = {text};
    uint32_t one = 1;
    XyA_List(list, nullptr, params, &one);
  }
};

// The running sum of SpacingY + height decides; frame and margins are not
// subtracted.
TEST_F(GuiList, ItemUnderThePointer)
{
  XyWidget *list = Add("list", XyListWidget_class,
                       {{XyN(SpacingY), 2}, {XyN(ItemMarginSizeX), 0}, {XyN(ItemMarginSizeY), 0}});
  std::vector<XyListItem> items = {{nullptr, Image(10, 20), nullptr, nullptr, 0},
                                   {nullptr, Image(10, 30), nullptr, nullptr, 0},
                                   {nullptr, Image(10, 25), nullptr, nullptr, 0}};
  XyList_SetItems(list, items.data(), 3, 0, 0);
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {22, 0}, {23, 1}, {54, 1}, {81, 2}, {82, -1}};
  for (auto [y, item] : cases)
    EXPECT_EQ(_XyList_ItemAt(list, y), item) << y;
}

// The content width is the widest item's, through updates that widen or
// narrow items and through appends.
TEST_F(GuiList, ContentWidthFollowsTheWidestItem)
{
  XyWidget *list = Add("list", XyListWidget_class,
                       {{XyN(ShadowThickness), 0}, {XyN(ItemMarginSizeX), 0},
                        {XyN(ItemMarginSizeY), 0}});
  std::vector<XyListItem> items = {{nullptr, Image(10, 5), nullptr, nullptr, 0},
                                   {nullptr, Image(40, 5), nullptr, nullptr, 0},
                                   {nullptr, Image(20, 5), nullptr, nullptr, 0}};
  XyList_SetItems(list, items.data(), 3, 0, 0);
  auto width = [&] {
    XyWidgetGeometry reply{};
    XyListWidget_class->QueryGeometry(list, nullptr, &reply);
    return (int32_t)reply.Width;
  };
  EXPECT_EQ(width(), 40);
  const struct {
    int32_t index, width, widest;
  } updates[] = {{1, 15, 20}, {0, 50, 50}, {2, 30, 50}, {0, 5, 30}};
  for (auto k : updates) {
    XyListItem item = {nullptr, Image(k.width, 5), nullptr, nullptr, 0};
    XyList_ItemUpdate(list, &item, k.index);
    EXPECT_EQ(width(), k.widest) << k.index << " " << k.width;
  }
  XyString *name = XyString_SimpleNew("An item name wider than thirty pixels");
  XyList_AddItemUnselected(list, name, 0);
  XyString_Free(name);
  EXPECT_EQ(width(), Part(list)->Items[3].Contents.ContentWidth);
  EXPECT_GT(width(), 30);
}

TEST_F(GuiList, SinglePolicyPresses)
{
  MovePointer(290, 190);
  XyWidget *list = List(5);
  Show();
  Drain();
  Click(list, 2);
  EXPECT_EQ(calls, (Calls{{44, 3}}));
  calls.clear();
  Click(list, 2);
  EXPECT_TRUE(calls.empty()) << "an item already selected";
  // A double click on it.
  MovePointer(list->X + 20, list->Y + Middle(list, 2));
  for (int press = 0; press < 2; press++) {
    PressButton(1, true);
    PressButton(1, false);
  }
  EXPECT_EQ(calls, (Calls{{13, 3}}));
  EXPECT_EQ(Part(list)->DoubleClickTimer, 0u);
  calls.clear();
  Click(list, 1, {}, 3);
  EXPECT_EQ(calls, (Calls{{13, 2}}));
  EXPECT_EQ(Selected(list), (std::vector<int>{1}));
  calls.clear();
  // Dragging over unselected items selects each.
  MovePointer(list->X + 20, list->Y + Middle(list, 3));
  PressButton(1, true);
  MovePointer(list->X + 20, list->Y + Middle(list, 4));
  PressButton(1, false);
  RunTimer(Part(list)->DoubleClickTimer);
  EXPECT_EQ(calls, (Calls{{44, 4}, {44, 5}}));
  MovePointer(290, 190);
}

// Several at a time: the anchor and Shift ranges without callback,
// Control and Command toggles, plain presses with NumLock on.
TEST_F(GuiList, MultiplePolicyPresses)
{
  MovePointer(290, 190);
  XyWidget *list = List(7, {{XyN(SelectionPolicy), XYLIST_MULTIPLE}});
  Show();
  Drain();
  struct Step {
    int item;
    std::vector<unsigned long> modifiers;
    std::vector<int> selected;
    Calls calls;
  } steps[] = {
      {1, {}, {1}, {{44, 2}}},
      {4, {XK_Shift_L}, {1, 2, 3, 4}, {}},
      {2, {XK_Control_L}, {1, 3, 4}, {}},
      {5, {XK_Control_L}, {1, 3, 4, 5}, {{44, 6}}},
      {3, {XK_Super_L}, {1, 4, 5}, {}},
      {6, {XK_Super_L}, {1, 4, 5, 6}, {{44, 7}}},
      {0, {}, {0}, {{44, 1}}},
  };
  for (const Step &step : steps) {
    calls.clear();
    Click(list, step.item, step.modifiers);
    EXPECT_EQ(Selected(list), step.selected) << step.item;
    EXPECT_EQ(calls, step.calls) << step.item;
  }
  // With NumLock on, plain presses stay plain.
  PressKey(XK_Num_Lock, true);
  PressKey(XK_Num_Lock, false);
  Window root, child;
  int rx, ry, wx, wy;
  unsigned int state = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &wx, &wy, &state);
  XModifierKeymap *map = XGetModifierMapping(display);
  const KeyCode numLockKey = XKeysymToKeycode(display, XK_Num_Lock);
  unsigned numLock = 0;
  for (int mod = 0; mod < 8 && numLockKey; mod++)
    for (int k = 0; k < map->max_keypermod; k++)
      if (map->modifiermap[mod * map->max_keypermod + k] == numLockKey)
        numLock = 1u << mod;
  XFreeModifiermap(map);
  ASSERT_TRUE(numLock & state) << "NumLock is on";
  calls.clear();
  Click(list, 3);
  Click(list, 5);
  PressKey(XK_Num_Lock, true);
  PressKey(XK_Num_Lock, false);
  EXPECT_EQ(Selected(list), (std::vector<int>{5}));
  EXPECT_EQ(calls, (Calls{{44, 4}, {44, 6}}));
  // A plain drag reports every item it passes.
  calls.clear();
  MovePointer(list->X + 20, list->Y + Middle(list, 0));
  PressButton(1, true);
  for (int i : {1, 2})
    MovePointer(list->X + 20, list->Y + Middle(list, i));
  PressButton(1, false);
  RunTimer(Part(list)->DoubleClickTimer);
  EXPECT_EQ(calls, (Calls{{44, 1}, {44, 2}, {44, 3}}));
  // Control drags: from an unselected item they select what they pass
  // (reporting each newly selected item), from a selected one they
  // deselect what they pass without callbacks and leave unselected items
  // alone.
  struct Drag {
    std::vector<int> path;
    std::vector<int> selected;
    Calls calls;
  } drags[] = {{{1, 2, 3}, {1, 2, 3}, {{44, 2}, {44, 4}}}, {{2, 3, 4}, {1}, {}}};
  ASSERT_EQ(Selected(list), (std::vector<int>{2}));
  for (const Drag &drag : drags) {
    calls.clear();
    PressKey(XK_Control_L, true);
    MovePointer(list->X + 20, list->Y + Middle(list, drag.path[0]));
    PressButton(1, true);
    for (size_t i = 1; i < drag.path.size(); i++)
      MovePointer(list->X + 20, list->Y + Middle(list, drag.path[i]));
    PressButton(1, false);
    PressKey(XK_Control_L, false);
    RunTimer(Part(list)->DoubleClickTimer);
    EXPECT_EQ(Selected(list), drag.selected) << drag.path[0];
    EXPECT_EQ(calls, drag.calls) << drag.path[0];
  }
  MovePointer(290, 190);
}

TEST_F(GuiList, KeysAndRebuildReasons)
{
  XyWidget *list = List(3);
  Show();
  XyList_SelectItemByIndex(list, 0);
  Act(list, "d");
  Act(list, "d");
  Act(list, "d");
  EXPECT_EQ(calls, (Calls{{44, 2}, {44, 3}}));
  Act(list, "u");
  calls.clear();
  Act(list, "R");
  char *none[] = {nullptr};
  uint32_t zero = 0;
  XyA_ListActivate(list, nullptr, none, &zero);
  list->UpdateFlags |= XYUPDATE_RESIZE;
  XyWidget_Redraw(list);
  EXPECT_EQ(calls, (Calls{{58, 2}, {1, -1}, {22, 0}}));
  calls.clear();
  XyList_DeleteAllItems(list);
  Act(list, "R");
  // Items added later do not take the deleted current item's place.
  for (int i = 0; i < 3; i++) {
    XyString *name = XyString_SimpleNew("Again");
    XyList_AddItemUnselected(list, name, 0);
    XyString_Free(name);
  }
  Act(list, "R");
  Act(list, "d");
  EXPECT_EQ(calls, (Calls{{58, 0}, {58, 0}}));
}

// With keep selection and an equal count the old flags hold by position
// and are written back into the descriptors; otherwise the descriptors'.
TEST_F(GuiList, SetItemsKeepsTheSelectionByPosition)
{
  XyWidget *list = List(3);
  XyList_SelectItemByIndex(list, 1);
  struct Case {
    int count;
    std::vector<int> selected;
  } cases[] = {{3, {1}}, {4, {0}}};
  for (const Case &k : cases) {
    std::vector<XyListItem> items((size_t)k.count);
    for (XyListItem &item : items)
      item = {XyString_SimpleNew("Item"), nullptr, nullptr, nullptr, 0};
    items[0].Selected = 1;
    XyList_SetItems(list, items.data(), k.count, 1, 0);
    EXPECT_EQ(Selected(list), k.selected) << k.count;
    for (int i = 0; i < k.count; i++)
      EXPECT_EQ(items[(size_t)i].Selected, XyList_ItemSelected(list, i)) << k.count << " " << i;
    for (XyListItem &item : items)
      XyString_Free(item.String);
    // Back to three with item 1 selected.
    SetItems(list, 3);
    XyList_SelectItemByIndex(list, 1);
  }  // A count without descriptors empties the list.
  XyList_SetItems(list, nullptr, 5, 0, 0);
  EXPECT_EQ(Part(list)->Items_Count, 0);
}

// Inside its scrolled window: the preferred height of VisibleItemCount
// rows, selected items scrolled into view, the wheel scrolling three rows
// in three steps.
TEST_F(GuiList, ScrolledList)
{
  XyArg args[] = {{XyN(VisibleItemCount), 4}, {XyN(SpacingY), 1}};
  XyWidget *list = XyScrolledList_New(box, "names", args, 2);
  ASSERT_TRUE(list);
  EXPECT_STREQ(list->Parent->Object.Name, "namesScrW");
  Listen(list);
  SetItems(list, 30);
  Show();
  XyListPart *l = Part(list);
  XyScrolledWindowPart *s = &((XyScrolledWindowWidget *)list->Parent)->Scrolled;
  XyWidgetGeometry reply{};
  XyListWidget_class->QueryGeometry(list, nullptr, &reply);
  EXPECT_EQ((int32_t)reply.Height, 4 * l->RowHeight + 3);
  EXPECT_EQ(s->WorkHeight, 30 * l->RowHeight + 29);

  XyList_SelectItemByIndex(list, 20);
  const int32_t top20 = 20 * (l->RowHeight + 1);
  EXPECT_LE(s->OffsetY, top20);
  EXPECT_EQ(top20 - s->OffsetY + 1 + l->RowHeight, (int32_t)list->Height);
  XyScrollBarPart *bar = &((XyScrollBarWidget *)s->ScrollBarY)->ScrollBar;
  EXPECT_EQ(XyScrollBar_GetValue(s->ScrollBarY), bar->Maximum - s->OffsetY);
  XyList_SelectItemByIndex(list, 0);
  EXPECT_EQ(s->OffsetY, 0);

  const int32_t amount = 3 * (l->RowHeight + 1);
  Act(list, "D");
  EXPECT_EQ(bar->SmoothTarget, bar->Maximum - amount);
  EXPECT_EQ(bar->SmoothStep, -(amount / 3));
  RunTimer(bar->SmoothTimer);
  EXPECT_EQ(s->OffsetY, amount);
  Act(list, "U");
  RunTimer(bar->SmoothTimer);
  EXPECT_EQ(s->OffsetY, 0);
}

// Each item keeps one pixmap per look; the band is the highlight colour
// with the focus, the background × 0.8 without.
TEST_F(GuiList, RowPixmapsAndSelectionBand)
{
  XyWidget *list = List(3, {{XyN(ShadowThickness), 0}});
  Show();
  Redraw(list);
  XyListItemRecord &item = Part(list)->Items[1];
  EXPECT_TRUE(item.PixmapValid[0]);
  EXPECT_FALSE(item.PixmapValid[1]);
  XyList_SelectItemByIndex(list, 1);
  Redraw(list);
  EXPECT_TRUE(item.PixmapValid[0] && item.PixmapValid[1]);
  EXPECT_NE(item.Pixmaps[0], item.Pixmaps[1]);

  const int32_t h = item.Contents.ContentHeight, y = Middle(list, 1) - h / 2;
  auto band = [&](const YcRGBAiColor &face) {
    YpImage *row = Image(150, h, *Xy_InheritBackgroundColor(list));
    float f[4];
    Yc_RGBAiToRGBAf32(&face, f);
    XyImage_DrawHighlight(row, Xy_ListHighlightStyle, XYORIENTATION_V, 0, 0, 150, 1.1f, 1.0f, h,
                          0, f, 0);
    const uint8_t *p = (const uint8_t *)row->PixelBuffers[0]->Data + ((size_t)(h / 2) * 150 + 140) * 4;
    return (uint32_t)(p[0] << 16 | p[1] << 8 | p[2]);
  };
  YcRGBAiColor dim;
  Yc_GainRGBAi(Xy_InheritBackgroundColor(list), &dim, 0.8f);
  EXPECT_EQ(At(XyX_Window(list), 140, y + h / 2), band(dim));
  char *none[] = {nullptr};
  uint32_t zero = 0;
  XyCallActionFunc(list, "getting-focus", nullptr, none, zero);
  Drain();
  XSync(xy->XDisplay, False);
  EXPECT_EQ(At(XyX_Window(list), 140, y + h / 2), band(Xy_ListItemHighlightRGBAiColor));
  XyCallActionFunc(list, "losing-focus", nullptr, none, zero);
  XSync(xy->XDisplay, False);
  EXPECT_EQ(At(XyX_Window(list), 140, y + h / 2), band(dim));
}

// Selected items come back with strings of their own; an updated item
// lets its old contents go; a double click whose callback frees the list
// and a list freed in its double-click window leave no timer behind.
TEST_F(GuiList, CopiesAndTimersOutliveNothing)
{
  MovePointer(290, 190);
  XyWidget *list = List(4, {{XyN(SelectionPolicy), XYLIST_MULTIPLE}});
  Part(list)->Items[1].Selected = Part(list)->Items[2].Selected = 1;
  XyListItem *selected = nullptr;
  ASSERT_EQ(XyList_GetSelectedItems(list, &selected, XYLIST_GET_STRINGS), 2);
  XyList_ItemArrayFree(selected, 2);
  XyListItem update = {XyString_SimpleNew("Renamed"), Image(8, 8), nullptr, nullptr, 0};
  XyList_ItemUpdate(list, &update, 2);
  EXPECT_EQ(update.Selected, 1);
  XyString_Free(update.String);
  int32_t *positions = nullptr, count = 0;
  ASSERT_EQ(XyList_GetSelectedPos(list, &positions, &count), 1);
  EXPECT_EQ(std::vector<int32_t>(positions, positions + count), (std::vector<int32_t>{1, 2}));
  free(positions);

  Show();
  Drain();
  MovePointer(list->X + 20, list->Y + Middle(list, 0));
  PressButton(1, true);
  PressButton(1, false);
  const uint32_t pending = Part(list)->DoubleClickTimer;
  ASSERT_TRUE(FindTimer(pending));
  XyWidget_Free(list);
  Drain();
  EXPECT_FALSE(FindTimer(pending));

  XyWidget *closing = List(3);
  XyAddCallback(closing, XyN(DefaultActionCallback), _FreeList, nullptr);
  Show();
  Drain();
  MovePointer(closing->X + 20, closing->Y + Middle(closing, 0));
  for (int press = 0; press < 2; press++) {
    PressButton(1, true);
    PressButton(1, false);
  }
  Drain();
  RunTimer(0);
  EXPECT_EQ(((XyCompositeWidget *)box)->Composite.NumChildren, 0);
  MovePointer(290, 190);
}

// A scrolled list freed alone leaves scroll bars that no longer call it.
TEST_F(GuiList, ScrollBarsOutliveTheirList)
{
  XyArg args[] = {{XyN(VisibleItemCount), 4}};
  XyWidget *list = XyScrolledList_New(box, "names", args, 1);
  ASSERT_TRUE(list);
  SetItems(list, 30);
  Show();
  XyScrolledWindowPart *s = &((XyScrolledWindowWidget *)list->Parent)->Scrolled;
  XyWidget *bar = s->ScrollBarY;
  XyWidget_Free(list);
  Drain();
  XyScrollBar_SetValue(bar, 10, 1);
  EXPECT_EQ(XyScrollBar_GetValue(bar), 10);
}

// A scrolled list, a plain list with a selection and scroll bars, kept as
// a PNG sheet in the test output folder.
TEST_F(GuiList, Sheet)
{
  XyArg args[] = {{XyN(VisibleItemCount), 6}};
  XyWidget *scrolled = XyScrolledList_New(box, "names", args, 1);
  SetItems(scrolled, 20);
  XyList_SelectItemByIndex(scrolled, 2);
  XyWidget *plain = List(4, {{XyN(PositionX), 160}});
  XyList_SelectItemByIndex(plain, 1);
  Show();
  XyCompositePart *children = &((XyCompositeWidget *)box)->Composite;
  for (int64_t i = 0; i < children->NumChildren; i++)
    Redraw(children->Children[i]);
  for (XyWidget *w : {scrolled, plain})
    Redraw(w);
  std::vector<uint32_t> pixels = Read(XyX_Window(box), 0, 0, 300, 200);
  std::string path = testing::TempDir() + "GuiList-sheet.png";
  ASSERT_TRUE(SavePNG(path.c_str(), pixels, 300, 200)) << path;
  EXPECT_EQ(LoadPNG(path.c_str()), pixels);
}

} // namespace guilist_test
