// Column lists on the test's server: the scrolled window, header buttons
// and list matrix they are built of, the sort column and direction chosen
// by XTest clicks on the header with the owner's callback, and the header
// buttons' widths against the list's columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ycore/List.h"
#include "ycore/Result.h"
#include "toolkit/ContainerFixture.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace guicolumnlist_test {

// One call of the owner's callback as it was heard. The sort column is not an argument of the
// callback; it is copied from the list during the call, so a comparison also checks that the list
// was updated before the owner was told.
struct Call {
  int32_t item;
  void *clientData;
  int32_t direction;
  int16_t sortColumn;
  bool operator==(const Call &) const = default;
};

// Lets gtest print a Call when a comparison fails. It must stay in the namespace of Call, where
// argument-dependent lookup finds it.
std::ostream &operator<<(std::ostream &out, const Call &c)
{
  return out << "{" << c.item << " " << c.clientData << " " << c.direction << " column "
             << c.sortColumn << "}";
}

// Filled by _Sorted and read by the tests. The fixture's constructor empties it, so the counts in
// a test start from zero.
std::vector<Call> calls;

void _Sorted(XyColumnList *list, int32_t item, void *clientData, int32_t direction)
{
  calls.push_back({item, clientData, direction, list->SortColumn});
}

// The list record lives in the fixture, not in a widget, so freeing the scrolled window does not
// end it. The tests free the window themselves; TearDown sees to the column records, also after a
// failed assertion.
class GuiColumnList : public GuiContainerTest {
protected:
  XyColumnList list{};
  XyFontList *saved = nullptr;
  GuiColumnList() : GuiContainerTest("GuiColumnList") { calls.clear(); }
  // The header buttons and cells label in the fixed font.
  void SetUp() override
  {
    GuiContainerTest::SetUp();
    saved = Xy_LabelFontList;
    Xy_LabelFontList = fonts;
  }
  // The global font list is put back before the base class tears down, so it does not go on
  // pointing at the fixture's fonts. The columns may already have been freed by the test, so this
  // call has to accept an emptied list.
  void TearDown() override
  {
    YLst_PointersFree((void ***)&list.Columns, &list.Columns_Count);
    Xy_LabelFontList = saved;
    GuiContainerTest::TearDown();
  }
  // Copies the pointers, so the result is a snapshot: a button later taken out of the header can
  // still be reached through it, as long as the widget lives.
  std::vector<XyWidget *> Header() const
  {
    const XyManagerPart *m = Manager(list.ScrolledWindow);
    return {m->HeaderChildren, m->HeaderChildren + m->HeaderChildren_Count};
  }
};

TEST_F(GuiColumnList, BuildsAWindowAHeaderAndAListMatrix)
{
  // The names, set and sensitive vectors have one entry per header button, not per column. With A
  // and B both fixed, a third button with an empty name is added to fill the header: two columns,
  // three entries. It is insensitive, like the button of a column with an empty name.
  struct Case {
    const char *what;
    std::vector<std::pair<const char *, char>> columns;
    std::vector<std::string> names;
    std::vector<int> set, sensitive;
  } cases[] = {
      {"resizable and fixed", {{"Name", 1}, {"Size", 0}}, {"Name", "Size"}, {1, 0}, {1, 1}},
      {"all fixed: a filler", {{"A", 0}, {"B", 0}}, {"A", "B", ""}, {1, 0, 0}, {1, 1, 0}},
      {"an empty name", {{"Name", 1}, {"", 0}}, {"Name", ""}, {1, 0}, {1, 0}},
  };
  for (const Case &c : cases) {
    // The call below passes exactly two name and flag pairs, so a case with another number of
    // columns would not be tested as written.
    ASSERT_EQ(c.columns.size(), 2u);
    const char *data = "owner";
    ASSERT_EQ(XyColumnList_Create(&list, box, _Sorted, (void *)data, c.columns[0].first,
                                  c.columns[0].second, c.columns[1].first, c.columns[1].second,
                                  nullptr),
              0)
        << c.what;
    XyWidget *w = list.ScrolledWindow;
    ASSERT_NE(w, nullptr);
    const XyScrolledWindowPart *s = &((XyScrolledWindowWidget *)w)->Scrolled;
    EXPECT_STREQ(w->Object.Name, "MergeInputsScrolledWindowW");
    EXPECT_TRUE(w->Managed);
    EXPECT_EQ(list.Inner, s->ClipWindow) << "the automatic policy's clip window";
    EXPECT_EQ(list.ScrollBarY, s->ScrollBarY);
    EXPECT_EQ(Manager(w)->Base.Head.ShadowThickness, 2u);
    EXPECT_EQ(s->Spacing, 2);
    EXPECT_EQ(w->BackgroundColor.SharedPtr, &Xy_ListBackgroundRGBAiColor);
    EXPECT_EQ(list.Callback, _Sorted);
    EXPECT_EQ(list.ClientData, data);
    EXPECT_EQ(list.SortColumn, 0);
    EXPECT_EQ(list.SortDirection, 1);

    XyWidget *m = list.ListMatrix;
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->Object.Name, "ListMatrixW");
    EXPECT_EQ(m->Parent, list.Inner);
    EXPECT_EQ(s->WorkWindow, m);
    const XyMatrixPart *mp = &((XyMatrixWidget *)m)->Matrix;
    EXPECT_EQ(mp->Columns, 2);
    EXPECT_EQ(mp->WidgetWithHeader, w);
    EXPECT_EQ(mp->SpacingX, 10);

    std::vector<XyWidget *> header = Header();
    ASSERT_EQ(header.size(), c.names.size()) << c.what;
    for (size_t i = 0; i < header.size(); i++) {
      // One side is a std::string, so this compares the text and not the pointers.
      EXPECT_EQ(header[i]->Object.Name, c.names[i]) << c.what << " " << i;
      EXPECT_EQ(XyToggleButton_GetState(header[i]), c.set[i]) << c.what << " " << i;
      EXPECT_EQ(header[i]->Sensitive, c.sensitive[i]) << c.what << " " << i;
    }
    EXPECT_EQ(Toggle(header[0])->ArrowDirection, 2) << "ascending";
    // The filler has no column record, so the count stays 2 even where the header holds three
    // buttons.
    ASSERT_EQ(list.Columns_Count, 2);
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(list.Columns[i]->HeaderButton, header[i]);
      EXPECT_EQ(list.Columns[i]->Resizable, (uint8_t)c.columns[i].second);
    }
    // The next case creates into the same record, so both the widgets and the column records of
    // this one are released first.
    XyWidget_Free(w);
    YLst_PointersFree((void ***)&list.Columns, &list.Columns_Count);
  }
  // The last null is the end of the column list; the refusals here come from the missing list and
  // the missing parent.
  EXPECT_EQ(XyColumnList_Create(nullptr, box, nullptr, nullptr, nullptr), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(XyColumnList_Create(&list, nullptr, nullptr, nullptr, nullptr),
            YRES_INVALID_PARAMETERS);
}

// Clicks on a set sort header flip its arrow; clicks on another choose it
// ascending. The owner hears of changes only.
TEST_F(GuiColumnList, HeaderClicksChooseTheSortColumnAndDirection)
{
  int owner = 0;
  ASSERT_EQ(XyColumnList_Create(&list, box, _Sorted, &owner, "Name", 1, "Size", 0, "Date", 0,
                                nullptr),
            0);
  // Six labels make two rows under the three columns.
  for (int row = 0; row < 2; row++)
    for (const char *cell : {"file", "12", "today"})
      In(list.ListMatrix, cell, XyLabelWidget_class, {});
  Show();
  std::vector<XyWidget *> header = Header();
  ASSERT_EQ(header.size(), 3u);

  // Column 0 is set and ascending from creation, so this click turns the direction from 1 to -1
  // and leaves the column alone.
  ClickWidget(header[0]);
  EXPECT_EQ(calls, (std::vector<Call>{{-1, &owner, -1, 0}})) << "the current column turned";
  // Column 0 was left descending, yet the new column starts at 1: the direction is not carried
  // over.
  ClickWidget(header[1]);
  EXPECT_EQ(calls.back(), (Call{-1, &owner, 1, 1})) << "another column, ascending";
  EXPECT_EQ(XyToggleButton_GetState(header[0]), 0);
  EXPECT_EQ(XyToggleButton_GetState(header[1]), 1);
  EXPECT_EQ(list.SortColumn, 1);
  EXPECT_EQ(list.SortDirection, 1);

  // An activation with the arrow unchanged changes nothing.
  XyToggleButtonCallbackData same = {XYCR_ACTIVATE, nullptr, 1, 1, 0, 2, 0};
  // The callbacks are run by hand, because a real click would turn the arrow. The count staying at
  // 2 shows that the owner was not called.
  XyCallCallbackList(header[1], Toggle(header[1])->ActivateCallback, &same);
  EXPECT_EQ(calls.size(), 2u);
  ClickWidget(header[1]);
  EXPECT_EQ(calls.back(), (Call{-1, &owner, -1, 1}));
  EXPECT_EQ(calls.size(), 3u);

  // A button no longer in the header leaves the sort state alone.
  XyManagerPart *m = Manager(list.ScrolledWindow);
  // Takes out the pointer only; the widget itself lives on, so its callbacks can still be run
  // below.
  YLst_PointerRemove((void ***)&m->HeaderChildren, &m->HeaderChildren_Count, header[2]);
  XyToggleButtonCallbackData other = {XYCR_ACTIVATE, nullptr, 1, 1, 1, 2, 1};
  XyCallCallbackList(header[2], Toggle(header[2])->ActivateCallback, &other);
  EXPECT_EQ(list.SortColumn, 1);
  EXPECT_EQ(calls.size(), 3u);
  // Put back so that the header is complete again when the window is freed.
  YLst_PointerAdd((void ***)&m->HeaderChildren, &m->HeaderChildren_Count, header[2]);
  MovePointer(600, 600);
  XyWidget_Free(list.ScrolledWindow);
}

// Fixed columns with cells of different widths: each column button is as
// wide as its column with spacing less its share (1 with the default gap
// and inset), at least as wide as it prefers, and the filler takes the rest.
TEST_F(GuiColumnList, HeaderButtonsFollowTheListColumns)
{
  // A null callback is accepted. Both columns are fixed, so the header gets a filler as its third
  // button.
  ASSERT_EQ(XyColumnList_Create(&list, box, nullptr, nullptr, "Name", 0, "Size", 0, nullptr), 0);
  // Two rows of two: column 0 holds the blocks 120 and 30 wide, column 1 those of 20 and 10.
  for (int32_t width : {120, 20, 30, 10})
    AddBlock(list.ListMatrix, width, 12, {{XyN(ResizableX), 0}});
  Show();
  XyWidget *w = list.ScrolledWindow;
  Xy_SetGeometry(w, 0, 0, 290, 150, 0);
  std::vector<XyWidget *> header = Header();
  ASSERT_EQ(header.size(), 3u);
  XyWidget *m = list.ListMatrix;
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ((int32_t)header[i]->Width, XyMatrix_ColumnPreferredSizeX(m, i, 1, 1) - 1) << i;
    int32_t pw, ph;
    _XyPreferredSizeOf(header[i], &pw, &ph);
    EXPECT_GE((int32_t)header[i]->Width, pw) << "the column is at least as wide as its button";
  }
  // With the third argument 0 the spacing is left out, which leaves the widest block of the
  // column.
  EXPECT_EQ(XyMatrix_ColumnPreferredSizeX(m, 0, 0, 1), 120);
  // Neighbouring buttons are one pixel apart, the filler included.
  EXPECT_EQ(header[1]->X, header[0]->X + (int32_t)header[0]->Width + 1);
  EXPECT_EQ(header[2]->X, header[1]->X + (int32_t)header[1]->Width + 1);
  const XyManagerPart *g = Manager(w);
  EXPECT_EQ(header[2]->X + (int32_t)header[2]->Width, g->HeaderX + g->HeaderWidth - 1)
      << "the filler reaches the header's end less the inset";
  XyWidget_Free(w);
}

} // namespace guicolumnlist_test
