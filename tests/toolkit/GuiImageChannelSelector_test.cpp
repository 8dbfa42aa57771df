// The image channel selector on the test's server: its eight entries with
// the owner's word and their masks, the activate callback, the entries an
// image's channels and component type allow, and the current entry kept
// for a mask no entry carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "toolkit/Private.h"
#include "xy.h"

using namespace xytest;

namespace guiimagechannelselector_test {

class GuiImageChannelSelector : public GuiFixedFontTest {
protected:
  XyFontList *savedMenuFonts = nullptr;
  XyWidget *menu = nullptr;
  std::vector<std::pair<void *, uint64_t>> chosen;

  GuiImageChannelSelector() : GuiFixedFontTest("GuiImageChannelSelector") {}
  void SetUp() override
  {
    GuiFixedFontTest::SetUp();
    savedMenuFonts = XyMenu_FontList;
    XyMenu_FontList = fonts;
  }
  // The toolkit frees the menu font list with the application: it is put
  // back first.
  void TearDown() override
  {
    XyMenu_FontList = savedMenuFonts;
    GuiFixedFontTest::TearDown();
  }
  static void Chosen(XyWidget *entry, void *closure, void *)
  {
    auto *self = (GuiImageChannelSelector *)closure;
    self->chosen.push_back({XyWidgetGetBase(entry)->UserData0,
                            (uint64_t)(uintptr_t)XyWidgetGetBase(entry)->UserData1});
  }
  void Build(void *owner = nullptr)
  {
    menu = YpImageChannelSelector_Create(box, owner, Chosen, this);
    ASSERT_TRUE(menu);
    Show();
    Drain();
  }
  std::vector<XyWidget *> Entries()
  {
    XyCompositePart *c = _XyChildrenOf(XyOptionMenu_GetPane(menu));
    return std::vector<XyWidget *>(c->Children, c->Children + c->NumChildren);
  }
  std::string Shown()
  {
    std::string labels;
    for (XyWidget *e : Entries())
      if (Xy_IsManaged(e))
        labels += std::string(labels.empty() ? "" : " ") + e->Object.Name;
    return labels;
  }
  std::string Current()
  {
    XyWidget *c = _XyMenu_Part(XyOptionMenu_GetPane(menu))->MenuHistory;
    return c ? c->Object.Name : "";
  }
};

TEST_F(GuiImageChannelSelector, EightEntriesWithTheirMasks)
{
  int owner = 0;
  Build(&owner);
  const std::vector<std::pair<std::string, uint64_t>> expected = {
      {"R", 1}, {"G", 2}, {"B", 4}, {"A", 8}, {"RG", 3}, {"RGB", 7}, {"RGBA", 15}, {"I", 4096}};
  const std::vector<XyWidget *> entries = Entries();
  ASSERT_EQ(entries.size(), expected.size());
  for (size_t i = 0; i < entries.size(); i++) {
    EXPECT_EQ(entries[i]->Object.Name, expected[i].first);
    EXPECT_TRUE(XyIsSubclass(entries[i], XyPushButton_class));
    void *mask = nullptr;
    Xy_GetValuesVa(entries[i], XyOptionMenu_ButtonValueResource, &mask, nullptr);
    EXPECT_EQ((uint64_t)(uintptr_t)mask, expected[i].second);
    EXPECT_EQ(XyWidgetGetBase(entries[i])->UserData0, &owner);
  }
  EXPECT_EQ(Shown(), "R G B A RG RGB RGBA I");
  // The callback reads the mask from the entry activated.
  _XyMenu_ActivateItem(entries[5], XYCR_ACTIVATE, nullptr);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].first, &owner);
  EXPECT_EQ(chosen[0].second, 7u);
}

TEST_F(GuiImageChannelSelector, EntriesFollowTheChannelsAndType)
{
  Build();
  struct Case {
    uint32_t available;
    uint16_t type;
    const char *shown;
  } cases[] = {
      {7, YRESTYPE_UINT8, "R G B RG RGB I"},     // RGB: no A, no RGBA
      {0, YRESTYPE_UINT8, "I"},
      {15, YRESTYPE_FLOAT32, "R G B A I"},       // float: no combined entries
      {15, YRESTYPE_UINT16, "R G B A RG RGB RGBA I"},
      {8, YRESTYPE_UINT8, "A I"},
      {3, YRESTYPE_FLOAT32, "R G I"},
      {0x1F, YRESTYPE_UINT8, "R G B A RG RGB RGBA I"},
  };
  for (const Case &c : cases) {
    YpImageChannelSelector_Update(menu, c.available, c.type, 4096);
    EXPECT_EQ(Shown(), c.shown) << c.available << " type " << c.type;
    EXPECT_EQ(Current(), "I");
  }
}

// The pane lays its entries out once for all the changes of an update.
XyWidgetProc changeManaged = nullptr;
int layouts = 0;
void CountLayout(XyWidget *w)
{
  layouts++;
  changeManaged(w);
}

TEST_F(GuiImageChannelSelector, OneLayoutPassPerUpdate)
{
  Build();
  XyCompositeClassPart *pane = _XyCompositeOf(_XyClassOf(XyOptionMenu_GetPane(menu)));
  changeManaged = _XySlot(pane->ChangeManaged);
  ASSERT_TRUE(changeManaged);
  const XyWidgetProc saved = pane->ChangeManaged;
  pane->ChangeManaged = CountLayout;
  layouts = 0;
  YpImageChannelSelector_Update(menu, 1, YRESTYPE_UINT8, 1); // six entries go
  const int hiding = layouts;
  YpImageChannelSelector_Update(menu, 15, YRESTYPE_FLOAT32, 1); // G, B and A come back
  const int showing = layouts - hiding;
  pane->ChangeManaged = saved;
  EXPECT_EQ(hiding, 1);
  EXPECT_EQ(showing, 1);
  EXPECT_EQ(Shown(), "R G B A I");
}

TEST_F(GuiImageChannelSelector, AnUnknownMaskKeepsTheCurrentEntry)
{
  Build();
  YpImageChannelSelector_Update(menu, 15, YRESTYPE_UINT8, 4);
  EXPECT_EQ(Current(), "B");
  YpImageChannelSelector_Update(menu, 15, YRESTYPE_UINT8, 5);
  EXPECT_EQ(Current(), "B");
  YpImageChannelSelector_Update(menu, 15, YRESTYPE_UINT8, 15);
  EXPECT_EQ(Current(), "RGBA");
  // Neither a null widget nor an option menu without entries is touched.
  YpImageChannelSelector_Update(nullptr, 15, YRESTYPE_UINT8, 1);
  XyWidget *empty = XyOptionMenu_CreateAndInitManaged(box, nullptr, nullptr, 0, 0, "", nullptr,
                                                      nullptr, nullptr, 0);
  ASSERT_TRUE(empty);
  YpImageChannelSelector_Update(empty, 15, YRESTYPE_UINT8, 1);
  EXPECT_EQ(_XyChildrenOf(XyOptionMenu_GetPane(empty))->NumChildren, 0);
}

} // namespace guiimagechannelselector_test
