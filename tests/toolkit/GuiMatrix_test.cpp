// Matrices on the test's server: grid shapes, stretching, alignment codes,
// the layout switches, the second pass for size-dependent children, header
// minimums and the column functions, the radio group, the redraw policy
// Init picks and the frame, fill and margin bands read back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <vector>

#include "toolkit/ContainerFixture.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace guimatrix_test {

// Fixture for the grid tests. A test usually builds a matrix with Matrix, fills it with Blocks,
// checks Preferred, sizes it with Lay and compares Geometries with the expected cells. The cases
// of one test run in a loop over the same box, so a matrix is freed at the end of its case.
class GuiMatrix : public GuiContainerTest {
protected:
  GuiMatrix() : GuiContainerTest("GuiMatrix") {}
  XyWidget *Matrix(std::vector<XyArg> args, XyWidget *parent = nullptr)
  {
    return In(parent ? parent : box, "matrix", XyMatrixWidget_class, std::move(args));
  }
  // Blocks of the widths (all 10 high unless given), with the arguments.
  std::vector<XyWidget *> Blocks(XyWidget *m, std::vector<int32_t> widths,
                                 std::vector<XyArg> args = {}, std::vector<int32_t> heights = {})
  {
    std::vector<XyWidget *> out;
    // Heights may be shorter than widths: a block past its end is 10 high. The same arguments go
    // to every block of the call, so tests that mix fixed and resizable children add the odd ones
    // with AddBlock.
    for (size_t i = 0; i < widths.size(); i++)
      out.push_back(AddBlock(m, widths[i], i < heights.size() ? heights[i] : 10, args));
    return out;
  }
  // Lays the matrix out at the size, as its parent would.
  static void Lay(XyWidget *m, int32_t width, int32_t height)
  {
    Xy_SetGeometry(m, 0, 0, (uint32_t)width, (uint32_t)height, 0);
  }
  // The placements come back in the order of the vector, not by position in the grid, so expected
  // cells are written in creation order.
  static std::vector<Placement> Geometries(const std::vector<XyWidget *> &children)
  {
    std::vector<Placement> out;
    for (XyWidget *c : children)
      out.push_back(GeometryOf(c));
    return out;
  }
  // The first child, without a look at the count: w must be a composite that has at least one.
  static XyWidget *Child(XyWidget *w) { return ((XyCompositeWidget *)w)->Composite.Children[0]; }
};

// A column is as wide as its widest child and a row as high as its tallest. In the first case the
// columns hold 10, 30, 50 and 20, 40, so they are 50 and 40 wide, 90 together, and five children
// make three rows of 10. Filled column by column, five children in two columns need three rows,
// which puts 10, 20, 30 in the first and 40, 50 in the second: 30 + 50 = 80.
TEST_F(GuiMatrix, GridShapes)
{
  struct Case {
    const char *what;
    std::vector<XyArg> args;
    std::vector<int32_t> widths;
    std::vector<XyArg> childArgs;
    int32_t width, height;
    std::vector<Placement> cells;
  } cases[] = {
      {"rows of two: the fifth child alone in the first column",
       {{XyN(Columns), 2}},
       {10, 20, 30, 40, 50},
       {},
       90,
       30,
       {{0, 0, 50, 10}, {50, 0, 40, 10}, {0, 10, 50, 10}, {50, 10, 40, 10}, {0, 20, 50, 10}}},
      {"two columns of three, filled column by column",
       {{XyN(Orientation), 2}, {XyN(Columns), 2}},
       {10, 20, 30, 40, 50},
       {},
       80,
       30,
       {{0, 0, 30, 10}, {0, 10, 30, 10}, {0, 20, 30, 10}, {30, 0, 50, 10}, {30, 10, 50, 10}}},
      {"fewer children than columns: one row",
       {{XyN(Orientation), 2}, {XyN(Columns), 4}},
       {10, 20, 30},
       {},
       60,
       10,
       {{0, 0, 10, 10}, {10, 0, 20, 10}, {30, 0, 30, 10}}},
      {"rows of two per column",
       {{XyN(Orientation), 2}, {XyN(Rows), 2}},
       {10, 20, 30, 40, 50},
       {},
       110,
       20,
       {{0, 0, 20, 10}, {0, 10, 20, 10}, {20, 0, 40, 10}, {20, 10, 40, 10}, {60, 0, 50, 10}}},
      {"one column, each child against the whole inner width",
       {{XyN(Orientation), 2}},
       {10, 20, 30},
       {{XyN(ResizableX), 0}},
       30,
       30,
       {{10, 0, 10, 10}, {5, 10, 20, 10}, {0, 20, 30, 10}}},
  };
  // The matrix is laid out at exactly the size it asked for, so there is no difference to share
  // out and the cells show their natural widths. Resizable children still fill their column: the
  // 10 wide block of the first case becomes 50 wide. In the last case they are fixed and sit
  // centred, at (30 - 10) / 2 = 10 and (30 - 20) / 2 = 5.
  for (const Case &c : cases) {
    XyWidget *m = Matrix(c.args);
    std::vector<XyWidget *> children = Blocks(m, c.widths, c.childArgs);
    EXPECT_EQ(Preferred(m), std::pair(c.width, c.height)) << c.what;
    Lay(m, c.width, c.height);
    EXPECT_EQ(Geometries(children), c.cells) << c.what;
    XyWidget_Free(m);
  }
}

TEST_F(GuiMatrix, OtherOrientationsLayNothingOutAndEmptyMatricesAreTheirFrame)
{
  XyWidget *m = Matrix({{XyN(Orientation), 7}});
  std::vector<XyWidget *> children = Blocks(m, {10, 20});
  // Children of 10 and 20 do not count under an orientation the matrix does not lay out, and the
  // empty size is raised to 1 x 1.
  EXPECT_EQ(Preferred(m), std::pair(1, 1));
  XyWidget_Free(m);
  for (auto [args, size] :
       {std::pair{std::vector<XyArg>{}, std::pair(1, 1)},
        {{{XyN(ShadowThickness), 2}, {XyN(MarginSizeX), 3}, {XyN(MarginTop), 1}}, {10, 5}}}) {
    // With no children the frame and margins remain: 2 * 2 + 2 * 3 = 10 wide and 2 * 2 + 1 = 5
    // high. Without either, both axes are raised to 1.
    m = Matrix(args);
    EXPECT_EQ(Preferred(m), size);
    XyWidget_Free(m);
  }
}

// The last child is the folder and those before it are tabs, so the block must be added after the
// toggles. The tab sizes depend on the font, which is why the expected numbers are computed from
// the tabs' own preferences.
TEST_F(GuiMatrix, FolderTabsSitInARowAboveTheFolder)
{
  XyWidget *m = Matrix({{XyN(Orientation), XYMATRIX_FOLDER_TABS},
                        {XyN(SpacingX), 2},
                        {XyN(SpacingY), 3},
                        {XyN(MarginSizeX), 4},
                        {XyN(MarginTop), 1}});
  std::vector<XyWidget *> tabs;
  for (const char *name : {"One", "Second", "3"})
    tabs.push_back(In(m, name, XyToggleButton_class, {{XyN(IndicatorOn), 0}}));
  XyWidget *folder = AddBlock(m, 150, 60);
  std::vector<int32_t> widths;
  int32_t tallest = 0, sum = 0;
  for (XyWidget *t : tabs) {
    auto [w, h] = Preferred(t);
    widths.push_back(w);
    tallest = std::max(tallest, h);
    sum += w;
  }
  auto [pw, ph] = Preferred(m);
  // The tab row is indented by 6 and has two gaps of SpacingX between three tabs. The wider of
  // that row and the folder's 150 counts, plus the margin of 4 on both sides.
  EXPECT_EQ(pw, std::max(6 + sum + 2 * 2, 150) + 8);
  EXPECT_EQ(ph, tallest + 60 + 3 + 1);
  Lay(m, 300, 120);
  // The first tab starts after the margin of 4 and the indent of 6. Tabs keep their own widths
  // even though the matrix is 300 wide, but all get the height of the tallest.
  int32_t x = 4 + 6;
  for (size_t i = 0; i < tabs.size(); i++) {
    EXPECT_EQ(GeometryOf(tabs[i]), (Placement{x, 1, widths[i], tallest})) << i;
    x += widths[i] + 2;
  }
  // The folder takes what is left: the full inner width, and the height below the top margin of 1,
  // the tabs and the gap of 3.
  EXPECT_EQ(GeometryOf(folder), (Placement{4, 1 + tallest + 3, 300 - 8, 120 - 1 - tallest - 3}));
  XyWidget_Free(m);
}

// Three resizable columns of 10, 20 and 20 and a fixed one of 30.
TEST_F(GuiMatrix, ResizableColumnsStretchByOneFactor)
{
  // The natural width is 80, of which 50 can stretch. At 130 the resizable part becomes 100, a
  // factor of 2. At 131 it becomes 101 and the factor 2.02, which gives 20, 40 and 40 in whole
  // pixels, and the one pixel left goes to a widest column. At 30 nothing remains for them: the
  // columns are 0 wide, so all four children start at 0, while a widget is still at least 1 wide.
  struct Case {
    const char *what;
    int32_t width;
    std::vector<int32_t> widths, xs;
  } cases[] = {
      {"+50: twice as wide", 130, {20, 40, 40, 30}, {0, 20, 60, 100}},
      {"+51: the remainder to the second, the first of the widest", 131, {20, 41, 40, 30},
       {0, 20, 61, 101}},
      {"-25: half as wide", 55, {5, 10, 10, 30}, {0, 5, 15, 25}},
      {"-50: shrunk to nothing, the children 1 wide", 30, {1, 1, 1, 30}, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    XyWidget *m = Matrix({});
    std::vector<XyWidget *> children = Blocks(m, {10, 20, 20});
    children.push_back(AddBlock(m, 30, 10, {{XyN(ResizableX), 0}}));
    Lay(m, c.width, 10);
    for (size_t i = 0; i < children.size(); i++) {
      EXPECT_EQ((int32_t)children[i]->Width, c.widths[i]) << c.what << " " << i;
      EXPECT_EQ(children[i]->X, c.xs[i]) << c.what << " " << i;
    }
    XyWidget_Free(m);
  }
}

// Resizable columns of no width between fixed ones (spacers): no factor
// applies, so the first of them takes the whole difference.
TEST_F(GuiMatrix, ZeroWidthResizableColumnsTakeTheDifferenceAtTheFirst)
{
  // The natural width is 30 + 20 = 50. At 100 the first spacer becomes 50 wide, so the next
  // columns start at 30 + 50 = 80. At 40 it becomes -10, which moves the following columns back to
  // 30 - 10 = 20. The second spacer stays 0 wide in all three cases, though its block is 1 wide.
  struct Case {
    const char *what;
    int32_t width;
    std::vector<int32_t> widths, xs;
  } cases[] = {
      {"+50 to the first spacer", 100, {30, 50, 1, 20}, {0, 30, 80, 80}},
      {"-10: the first spacer negative, its child 1 wide", 40, {30, 1, 1, 20}, {0, 30, 20, 20}},
      {"exact: nothing changes", 50, {30, 1, 1, 20}, {0, 30, 30, 30}},
  };
  for (const Case &c : cases) {
    XyWidget *m = Matrix({});
    std::vector<XyWidget *> children = {AddBlock(m, 30, 10, {{XyN(ResizableX), 0}}),
                                        AddBlock(m, 0, 10), AddBlock(m, 0, 10),
                                        AddBlock(m, 20, 10, {{XyN(ResizableX), 0}})};
    Lay(m, c.width, 10);
    for (size_t i = 0; i < children.size(); i++) {
      EXPECT_EQ((int32_t)children[i]->Width, c.widths[i]) << c.what << " " << i;
      EXPECT_EQ(children[i]->X, c.xs[i]) << c.what << " " << i;
    }
    XyWidget_Free(m);
  }
}

// Rows stretch the same way: two resizable rows of 10 and 30 given 80.
TEST_F(GuiMatrix, ResizableRowsStretchToo)
{
  // With neither Columns nor Rows this orientation stacks the children in one column. The rows
  // need 40 and get 80, so the factor is 2 and the heights become 20 and 60.
  XyWidget *m = Matrix({{XyN(Orientation), 2}});
  std::vector<XyWidget *> children = Blocks(m, {10, 10}, {}, {10, 30});
  Lay(m, 10, 80);
  EXPECT_EQ(Geometries(children), (std::vector<Placement>{{0, 0, 10, 20}, {0, 20, 10, 60}}));
  XyWidget_Free(m);
}

TEST_F(GuiMatrix, AlignmentCodesPlaceChildrenThatAreNotStretched)
{
  // A child in one column 90 wide (margins of 5): its own alignment.
  for (auto [code, x] : {std::pair{0, 5}, {1, 75}, {2, 40}, {9, 0}}) {
    // Code 0 starts at the margin, 5. Code 1 ends at the far margin: 100 - 5 - 20 = 75. Code 2
    // centres: 5 + (90 - 20) / 2 = 40. An unknown code such as 9 gives 0, without the margin.
    XyWidget *m = Matrix({{XyN(Orientation), 2}, {XyN(MarginSizeX), 5}});
    XyWidget *child = AddBlock(m, 20, 10, {{XyN(ResizableX), 0}, {XyN(AlignmentX), (uint64_t)code}});
    Lay(m, 100, 10);
    EXPECT_EQ(child->X, x) << "AlignmentX " << code;
    XyWidget_Free(m);
  }
  // A short child in a row made 40 high by its neighbour.
  for (auto [code, y] : {std::pair{0, 0}, {1, 30}, {2, 15}}) {
    // The row is 40 high and the child 10, so the free 30 goes below it, above it, or half to
    // either side.
    XyWidget *m = Matrix({});
    XyWidget *child = AddBlock(m, 20, 10, {{XyN(ResizableY), 0}, {XyN(AlignmentY), (uint64_t)code}});
    AddBlock(m, 20, 40);
    Lay(m, 40, 40);
    EXPECT_EQ(child->Y, y) << "AlignmentY " << code;
    XyWidget_Free(m);
  }
  // Where the grid of one fixed 20 x 10 child starts in 100 x 50 with
  // margins of 5.
  struct Case {
    // These codes move the whole grid, which stays 20 x 10 because its child is fixed in both
    // axes. Code 0 starts at the margins, code 1 ends at the matrix's own edge (100 - 20 = 80, 50
    // - 10 = 40), code 2 centres in the full size (80 / 2 = 40, 40 / 2 = 20), and code 3 leaves
    // the grid at 0, 0.
    uint8_t code;
    int32_t x, y;
  } starts[] = {{0, 5, 5}, {1, 80, 40}, {2, 40, 20}, {3, 0, 0}};
  for (const Case &c : starts) {
    XyWidget *m = Matrix({{XyN(MarginSizeX), 5},
                          {XyN(MarginSizeY), 5},
                          {XyN(ChildrenAlignmentX), c.code},
                          {XyN(ChildrenAlignmentY), c.code}});
    XyWidget *child = AddBlock(m, 20, 10, {{XyN(ResizableX), 0}, {XyN(ResizableY), 0}});
    Lay(m, 100, 50);
    EXPECT_EQ(GeometryOf(child), (Placement{c.x, c.y, 20, 10})) << "ChildrenAlignment " << (int)c.code;
    XyWidget_Free(m);
  }
}

TEST_F(GuiMatrix, LayoutSwitchesOff)
{
  // Without AdjustEntryX no x is written: both children keep cell x 0, and
  // the preferred width is the widest child's.
  XyWidget *m = Matrix({{XyN(AdjustEntryX), 0}, {XyN(ShadowThickness), 1}});
  std::vector<XyWidget *> children = Blocks(m, {10, 20});
  // The widest child is 20 and the frame adds 1 on both sides, hence 22 and not the 32 of two
  // columns side by side.
  EXPECT_EQ(Preferred(m), std::pair(22, 12));
  Lay(m, 60, 12);
  EXPECT_EQ(children[0]->X, 0);
  EXPECT_EQ(children[1]->X, 0);
  XyWidget_Free(m);
  // Without AdjustEntrySizesX the columns keep their widths in a wider
  // matrix, and the grid starts where ChildrenAlignmentX puts it.
  for (auto [code, x0] : {std::pair{0, 0}, {2, 35}}) {
    // The grid is 10 + 20 = 30 wide in 100. Code 0 starts it at 0, code 2 at (100 - 30) / 2 = 35,
    // and in both cases the second column follows directly after the first.
    m = Matrix({{XyN(AdjustEntrySizesX), 0}, {XyN(ChildrenAlignmentX), (uint64_t)code}});
    children = Blocks(m, {10, 20});
    Lay(m, 100, 10);
    EXPECT_EQ(Geometries(children),
              (std::vector<Placement>{{x0, 0, 10, 10}, {x0 + 10, 0, 20, 10}}))
        << code;
    XyWidget_Free(m);
  }
}

TEST_F(GuiMatrix, SizeDependentChildrenAreAskedAgainWithTheirSize)
{
  XyWidget *m = Matrix({});
  std::vector<XyWidget *> children = Blocks(m, {10, 20});
  // The casts hold because Blocks makes its children with AddBlock; the counters read below belong
  // to FixedBlock.
  auto *plain = (FixedBlock *)children[0], *marked = (FixedBlock *)children[1];
  Lay(m, 60, 10);
  // No child is marked during this first layout, so it ends after one pass and proposes no size.
  EXPECT_EQ(marked->Proposals, 0);
  children[1]->Marker = 1;
  // Set back to zero so that the 2 below counts the next layout alone: one query in the first pass
  // and one with the size in the second. One marked child is enough to start the second pass for
  // the whole matrix.
  marked->Queries = 0;
  Lay(m, 90, 10);
  EXPECT_EQ(marked->Proposals, 1);
  EXPECT_EQ(plain->Proposals, 1);  // every child is asked in the second pass
  EXPECT_EQ(marked->Queries, 2);
  XyWidget_Free(m);
}

TEST_F(GuiMatrix, CreationSizeInBothAxesIsTheAnswer)
{
  for (auto [args, size] : {std::pair{std::vector<XyArg>{{XyN(SizeX), 200}, {XyN(SizeY), 100}},
                                      std::pair(200, 100)},
                            {{{XyN(SizeX), 200}}, {30, 10}}}) {
    // This policy lets the preference through, so the current width cannot be what produces the
    // answer. With SizeX alone the matrix still answers 30 x 10 from its children. The loop
    // variable is a copy, which is what allows the append.
    args.push_back({XyN(SelfResizePolicyX), 3});
    XyWidget *m = Matrix(args);
    Blocks(m, {10, 20});
    EXPECT_EQ(Preferred(m), size) << args.size();
    XyWidget_Free(m);
  }
}

TEST_F(GuiMatrix, SelfResizePolicyHoldsTheCurrentSize)
{
  struct Case {
    uint8_t policy;
    // The preference is 10 + 20 = 30. Policy 0 keeps the current width, 1 only shrinks (the
    // smaller of the two), 2 only grows (the larger), and 3 takes the preference as it is.
    int32_t from, to;  // the current width, the answer for a preference of 30
  } cases[] = {{0, 50, 50}, {1, 50, 30}, {2, 50, 50}, {2, 10, 30}, {1, 10, 10}, {3, 10, 30}};
  for (const Case &c : cases) {
    XyWidget *m = Matrix({{XyN(SelfResizePolicyX), c.policy}});
    Blocks(m, {10, 20});
    Xy_SetGeometry(m, 0, 0, (uint32_t)c.from, 10, 0);
    EXPECT_EQ(Preferred(m).first, c.to) << (int)c.policy << " from " << c.from;
    XyWidget_Free(m);
  }
}

// Three columns of 10 under header buttons preferring 30, 5 and 40; spacing
// 4, margins 2 on both sides, 1 more left and 3 more right.
TEST_F(GuiMatrix, HeaderButtonsGiveColumnsTheirMinimums)
{
  XyWidget *header = Matrix({});
  std::vector<XyWidget *> buttons = Blocks(header, {30, 5, 40});
  XyManagerPart *h = &((XyManagerWidget *)header)->Manager;
  // The header's buttons are entered by hand, in column order: entry i gives the minimum for
  // column i, and the count has to match the array.
  h->HeaderChildren = (XyWidget **)malloc(3 * sizeof(XyWidget *));
  std::copy(buttons.begin(), buttons.end(), h->HeaderChildren);
  h->HeaderChildren_Count = 3;

  XyWidget *outer = Matrix({});
  XyWidget *m = Matrix({{XyN(Columns), 3},
                        {XyN(SpacingX), 4},
                        {XyN(MarginSizeX), 2},
                        {XyN(MarginLeft), 1},
                        {XyN(MarginRight), 3},
                        {XyN(WidgetWithHeader), P(header)},
                        {XyN(SpacingLeft), 5}},
                       outer);
  std::vector<XyWidget *> cells = Blocks(m, {10, 10, 10});
  // Shares 5, 4 and 7 against needs 31, 6 and 41.
  for (auto [column, share] : {std::pair{0, 5}, {1, 4}, {2, 7}})
    EXPECT_EQ(XyMatrix_ColumnGetSpacingX(m, column), share) << column;
  // The middle column keeps its block's 10, since its minimum is just 2. To the three columns come
  // two gaps of 4 and the margins 2 + 1 + 2 + 3 = 8, which makes 86.
  EXPECT_EQ(Preferred(m), std::pair(26 + 10 + 34 + 2 * 4 + 8, 10));
  for (auto [column, width] : {std::pair{0, 26}, {1, 2}, {2, 34}})
    EXPECT_EQ(XyMatrix_ColumnPreferredSizeX(m, column, 0, 2), width) << "need only " << column;
  // At the preferred 86 nothing stretches. The first cell starts at 2 + 1 = 3, the next at 3 + 26
  // + 4 = 33 and the last at 33 + 10 + 4 = 47.
  Lay(m, 86, 10);
  EXPECT_EQ(Geometries(cells),
            (std::vector<Placement>{{3, 0, 26, 10}, {33, 0, 10, 10}, {47, 0, 34, 10}}));
  for (auto [column, width, shared] : {std::tuple{0, 26, 26 + 2 + 2 + 1 + 5}, {1, 10, 14},
                                       {2, 34, 41}}) {
    // With 3 as the last argument the larger of minimum and child counts, where 2 gave the minimum
    // alone. A third argument of 1 adds the column's share, and for the first column SpacingLeft
    // as well: 26 + 5 + 5 = 36.
    EXPECT_EQ(XyMatrix_ColumnPreferredSizeX(m, column, 0, 3), width) << column;
    EXPECT_EQ(XyMatrix_ColumnPreferredSizeX(m, column, 1, 1), shared) << column;
  }
  // Cell widths set by column; the size from the cells has no minimums.
  XyMatrix_ColumnSetSizeX(m, 1, 50);
  // There is no column 3, so the 99 must not show up in the width computed next: 26 + 50 + 34 for
  // the cells, 8 for the gaps and 8 for the margins.
  XyMatrix_ColumnSetSizeX(m, 3, 99);
  XyWidgetGeometry reply{};
  XyMatrix_GetPreferredSizeFromConstraints(m, &reply);
  EXPECT_EQ(reply.Width, 26u + 50 + 34 + 8 + 8);
  EXPECT_EQ(reply.RequestMode & XYGEOMETRY_WIDTH, (uint32_t)XYGEOMETRY_WIDTH);
  // An unmanaged matrix takes no minimums.
  XyWidget_Unmanage(m);
  EXPECT_EQ(XyMatrix_ColumnPreferredSizeX(m, 0, 0, 2), 0);
  // The matrix refers to the header by pointer, so it goes first, together with its parent.
  XyWidget_Free(outer);
  XyWidget_Free(header);
}

TEST_F(GuiMatrix, RowSizes)
{
  XyWidget *m = Matrix({{XyN(Columns), 3}});
  // Rows of three: the first holds 10, 20 and 15, the second 5 and 30, so they are 20 and 30 high.
  // A row past the end or a negative one is 0.
  Blocks(m, {5, 5, 5, 5, 5}, {}, {10, 20, 15, 5, 30});
  for (auto [row, height] : {std::pair{0, 20}, {1, 30}, {2, 0}, {-1, 0}})
    EXPECT_EQ(XyMatrix_RowSizeY(m, row), height) << row;
  XyWidget *single = Matrix({});
  Blocks(single, {5, 5}, {}, {10, 20});
  // Without Columns both blocks stand in one row, and asking for row 1 still gives 20.
  EXPECT_EQ(XyMatrix_RowSizeY(single, 1), 20);
  EXPECT_EQ(XyMatrix_RowSizeY(Matrix({}), 0), 0);
  // The box is no matrix, and the function answers 0 for it as it does for an empty matrix.
  EXPECT_EQ(XyMatrix_RowSizeY(box, 0), 0);
  XyWidget_Free(m);
  XyWidget_Free(single);
}

TEST_F(GuiMatrix, MarginsAsOneValueForMatricesOnly)
{
  XyWidget *m = Matrix({{XyN(MarginSizeX), 3}, {XyN(MarginSizeY), 7}});
  // MarginSizeX fills the low 32 bits and MarginSizeY the high ones: 3 + 7 * 2^32. The 7 is
  // widened before the shift because a 32-bit shift of an int is undefined.
  EXPECT_EQ(XyWidget_GetMargin(m), 3 | (int64_t)7 << 32);
  EXPECT_EQ(XyWidget_GetMargin(box), 0);
  EXPECT_EQ(XyWidget_GetMargin(nullptr), 0);
  XyWidget_Free(m);
}

// Three toggles are driven by program under each combination. Only the radio behaviour together
// with RadioAlwaysOne takes from a toggle the ability to be turned off; with one of them missing
// TurningOffEnabled stays 1.
TEST_F(GuiMatrix, RadioGroupKeepsOneToggleSetWithoutCallbacks)
{
  struct Case {
    uint8_t behavior, alwaysOne, turningOff;
  } cases[] = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
  for (const Case &c : cases) {
    XyWidget *m = Matrix({{XyN(RadioBehavior), c.behavior}, {XyN(RadioAlwaysOne), c.alwaysOne}});
    std::vector<XyWidget *> toggles;
    int calls[3] = {};
    for (int i = 0; i < 3; i++) {
      toggles.push_back(In(m, "radio", XyToggleButton_class, {}));
      // The callbacks hold pointers into this case's counters, so the matrix has to be freed
      // before the loop body ends.
      XyAddCallback(toggles[i], XyN(ValueChangedCallback), _Count, &calls[i]);
    }
    EXPECT_EQ(((XyToggleButtonWidget *)toggles[0])->Toggle.TurningOffEnabled, c.turningOff);
    XyToggleButton_SetState(toggles[0], 1, 1);
    XyToggleButton_SetState(toggles[1], 1, 1);
    // Setting the second toggle clears the first under radio behaviour; without it both stay set.
    // The first toggle's count of 1 comes from its own SetState with notification in the line
    // before.
    EXPECT_EQ(XyToggleButton_GetState(toggles[0]), c.behavior ? 0 : 1);
    EXPECT_EQ(XyToggleButton_GetState(toggles[1]), 1);
    EXPECT_EQ(calls[0], 1) << "cleared without its callback";
    // Clearing the set toggle by program sets it again under RadioAlwaysOne.
    XyToggleButton_SetState(toggles[1], 0, 1);
    EXPECT_EQ(XyToggleButton_GetState(toggles[1]), c.behavior && c.alwaysOne ? 1 : 0);
    XyWidget_Free(m);
  }
}

// The wheel over a matrix (through its child, which takes no buttons)
// scrolls the scrolled window it is the work window of.
TEST_F(GuiMatrix, WheelScrollsTheEnclosingScrolledWindow)
{
  XyArg policy = {XyN(ScrollingPolicy), XYSCROLLING_APPLICATION_DEFINED};
  XyWidget *sw = XyScrolledWindow_New(box, "sw", &policy, 1);
  ASSERT_TRUE(_XyIsScrolledWindow(sw));
  XyWidget_Manage(sw);
  XyWidget *m = Matrix({}, sw);
  AddBlock(m, 180, 180);
  XyScrolledWindow_SetAreas(sw, nullptr, nullptr, m);
  Show();
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(sw);
  // The work area is given by hand, larger than the 200 x 200 window, so that the vertical bar has
  // a range to move in. It has to be set before the layout below, which works from it.
  s->WorkWidth = 400, s->WorkHeight = 500;
  Xy_SetGeometry(sw, 0, 0, 200, 200, 0);
  _XyConstraintOf(XyScrolledWindowWidget_class)->Layout(sw, 200, 200);
  XMapSubwindows(xy->XDisplay, XyX_Window(sw));
  XMapSubwindows(xy->XDisplay, XyX_Window(m));
  XyArg increment = {XyN(ScrollWheelIncrement), 10};
  Xy_SetValues(s->ScrollBarY, &increment, 1);
  // The start value is read after the increment is set and before any button event, and the result
  // is compared with it, so the test does not depend on where the bar starts.
  const int32_t top = XyScrollBar_GetValue(s->ScrollBarY);
  Drain();
  MovePointer(60, 70);
  for (unsigned button : {5u, 5u, 4u}) {
    PressButton(button, true);
    PressButton(button, false);
  }
  // Button 5 is the wheel down and 4 up, with steps of 10: -10 - 10 + 10 = -10. Scrolling down
  // lowers the bar's value.
  EXPECT_EQ(XyScrollBar_GetValue(s->ScrollBarY), top - 10);
}

TEST_F(GuiMatrix, InitPicksTheRedrawPolicy)
{
  // Blend layers turn the default policy into XyRedrawCACHE_DIRECT, but a policy given at creation
  // is kept even when layers are asked for.
  for (auto [args, policy] :
       {std::pair{std::vector<XyArg>{}, (int)XyRedrawALL},
        {{{XyN(BlendLayersMax), 2}}, XyRedrawCACHE_DIRECT},
        {{{XyN(RedrawPolicy), XyRedrawCACHE_ALL}, {XyN(BlendLayersMax), 2}}, XyRedrawCACHE_ALL}}) {
    XyWidget *m = Matrix(args);
    EXPECT_EQ(m->RedrawPolicy, policy);
    XyWidget_Free(m);
  }
}

// Tells painted pixels from untouched ones by colour: the window is filled with the marker before
// the matrix redraws, so a pixel that still has the marker colour was left alone and one in the
// matrix's own colour was drawn by it.
class GuiMatrixDrawing : public GuiMatrix {
protected:
  // The channels have 16 bits, so an 8-bit value is shifted up by 8.
  YcRGBAiColor own = {200 << 8, 40 << 8, 40 << 8, 65535};
  YcRGBAiColor marker = {0, 0, 65535, 65535};

  // A shown 60 x 40 matrix at (20, 20) of the box, its window first filled
  // with the marker colour, then redrawn.
  XyWidget *Shown(std::vector<XyArg> args)
  {
    args.insert(args.begin(), {{XyN(BackgroundColor), P(&own)},
                               {XyN(PositionX), 20},
                               {XyN(PositionY), 20},
                               {XyN(SizeX), 60},
                               {XyN(SizeY), 40}});
    XyWidget *m = Matrix(args);
    Show();
    // The size is set again after showing, because the tests address pixels of a 60 x 40 window at
    // fixed places. The marker fill must come after this and before the redraw, or it would miss
    // part of the window or cover the drawing.
    Xy_SetGeometry(m, 20, 20, 60, 40, 0);
    XSetForeground(xy->XDisplay, (GC)gc, Pixel(marker));
    XFillRectangle(xy->XDisplay, XyX_Window(m), (GC)gc, 0, 0, 60, 40);
    Redraw(m);
    return m;
  }
  // The same bevel drawn by the toolkit into a pixmap of its own.
  std::vector<uint32_t> Reference(int32_t thickness, uint8_t flags, const YcRGBAiColor &parent)
  {
    // The pixmap is as large as the matrix made by Shown, so y * 60 + x is the same pixel in both
    // readings.
    Pixmap p = XCreatePixmap(xy->XDisplay, XyX_Window(box), 60, 40, (unsigned)visual->Depth);
    pixmaps.push_back(p);
    float gapColor[4];
    Yc_RGBAiToRGBAf32(&parent, gapColor);
    XyX_DrawShadows(visual, p, gc, 0, 0, 60, 40, 0, 0, gapColor, thickness, XYSHADOW_RAISED,
                    flags, &own, &parent);
    return Read(p, 0, 0, 60, 40);
  }
};

TEST_F(GuiMatrixDrawing, BevelAndFillOnTheWindow)
{
  XyWidget *m = Shown({{XyN(ShadowThickness), 2}});
  EXPECT_EQ(m->RedrawPolicy, XyRedrawALL);
  std::vector<uint32_t> drawn = Read(XyX_Window(m), 0, 0, 60, 40);
  std::vector<uint32_t> bevel = Reference(2, 0, *Xy_InheritBackgroundColor(box));
  // The points lie in the outer and inner lines of the 2 pixel bevel, at corners and along edges;
  // 58 is the inner line on the right. The pixel at (2, 2), checked after the loop, is the first
  // one of the interior.
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {59, 39}, {58, 20}, {30, 0}, {0, 20}})
    EXPECT_EQ(drawn[(size_t)(y * 60 + x)], bevel[(size_t)(y * 60 + x)]) << x << "," << y;
  EXPECT_EQ(At(XyX_Window(m), 30, 20), Pixel(own));
  EXPECT_EQ(At(XyX_Window(m), 2, 2), Pixel(own));
}

TEST_F(GuiMatrixDrawing, GradientInterior)
{
  XyWidget *m = Shown({{XyN(ShadowThickness), 1}, {XyN(BackgroundGradient), 1}});
  YcRGBAiColor bright, dark;
  Yc_GainRGBAi(&own, &bright, XyGradientBrightFactor);
  Yc_GainRGBAi(&own, &dark, XyGradientDarkFactor);
  // Rows 1 and 38 are the first and last inside a frame of 1. The red channel is compared, the
  // strongest one in the matrix's colour.
  const uint32_t top = At(XyX_Window(m), 30, 1), bottom = At(XyX_Window(m), 30, 38);
  EXPECT_NE(top, bottom);
  EXPECT_GT((top >> 16) & 0xFF, (bottom >> 16) & 0xFF);
  EXPECT_NE(top, Pixel(marker));
}

TEST_F(GuiMatrixDrawing, MarginBandsWithoutBackgroundClear)
{
  // A uniform band of 3: nested rectangles, the inside left alone.
  XyWidget *m = Shown({{XyN(ShadowThickness), 1},
                       {XyN(BackgroundClear), 0},
                       {XyN(MarginSizeX), 3},
                       {XyN(MarginSizeY), 3}});
  // The band runs from 1 to 3 on the left and top, from 56 to 58 on the right and from 36 to 38 at
  // the bottom. The marker must therefore survive from (4, 4) to (55, 35), and both sides of that
  // border are tested.
  for (auto [x, y] : {std::pair{1, 1}, {3, 3}, {58, 20}, {56, 38}, {30, 36}})
    EXPECT_EQ(At(XyX_Window(m), x, y), Pixel(own)) << x << "," << y;
  for (auto [x, y] : {std::pair{4, 4}, {30, 20}, {55, 35}})
    EXPECT_EQ(At(XyX_Window(m), x, y), Pixel(marker)) << x << "," << y;
  XyWidget_Free(m);
  // Left 2 + 4, right 2, top and bottom 1: four filled bands.
  m = Shown({{XyN(ShadowThickness), 1},
             {XyN(BackgroundClear), 0},
             {XyN(MarginSizeX), 2},
             {XyN(MarginSizeY), 1},
             {XyN(MarginLeft), 4}});
  // The left band covers x 1 to 6, the right one 57 and 58, and the top and bottom ones are the
  // single rows 1 and 38. The second loop takes the pixels just inside them.
  for (auto [x, y] : {std::pair{1, 20}, {6, 20}, {57, 20}, {58, 20}, {30, 1}, {30, 38}})
    EXPECT_EQ(At(XyX_Window(m), x, y), Pixel(own)) << x << "," << y;
  for (auto [x, y] : {std::pair{7, 20}, {56, 20}, {30, 2}, {30, 37}})
    EXPECT_EQ(At(XyX_Window(m), x, y), Pixel(marker)) << x << "," << y;
}

TEST_F(GuiMatrixDrawing, PoliciesWithoutDirectDrawing)
{
  // Into an image: a gradient matrix draws its frame there, quietly.
  XyWidget *m = Shown({{XyN(ShadowThickness), 2}, {XyN(BackgroundGradient), 1},
                       {XyN(RedrawPolicy), XyRedrawCACHE_ALL}});
  std::string out = Printed([&] { Redraw(m); });
  EXPECT_EQ(out.find("IMPLEMENT ME"), std::string::npos) << out;
  m->RedrawPolicy = XyRedrawCACHE_BEFORE_DRAW;
  out = Printed([&] { Redraw(m); });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
}

// Matrices in frames in a matrix, shown and saved.
TEST_F(GuiMatrixDrawing, PictureOfNestedMatricesWithFrames)
{
  XyFontList *saved = Xy_LabelFontList;
  // The label font is a global of the toolkit. It stays replaced while the buttons are created,
  // measured and drawn.
  Xy_LabelFontList = fonts;
  XyWidget *outer = Matrix({{XyN(Orientation), 2},
                            {XyN(ShadowThickness), 2},
                            {XyN(MarginSizeX), 6},
                            {XyN(MarginSizeY), 6},
                            {XyN(SpacingY), 6},
                            {XyN(PositionX), 10},
                            {XyN(PositionY), 10}});
  std::vector<XyWidget *> frames, inner;
  for (int i = 0; i < 2; i++) {
    frames.push_back(In(outer, "frame", XyFrameWidget_class,
                        {{XyN(MarginSizeX), 4}, {XyN(MarginSizeY), 4},
                         {XyN(ShadowType), (uint64_t)(i ? XYSHADOW_SUNKEN : XYSHADOW_RAISED)}}));
    inner.push_back(In(frames[i], "inner", XyMatrixWidget_class,
                       {{XyN(Columns), (uint64_t)(i ? 2 : 0)}, {XyN(SpacingX), 4}, {XyN(SpacingY), 2}}));
  }
  for (const char *name : {"One", "Two", "Three"})
    In(inner[0], name, XyPushButton_class, {});
  for (const char *name : {"Left", "Right", "Below", "Last"})
    In(inner[1], name, XyToggleButton_class, {});
  Show();
  auto [pw, ph] = Preferred(outer);
  Xy_SetGeometry(outer, 10, 10, (uint32_t)pw, (uint32_t)ph, 0);
  Drain();
  for (XyWidget *f : frames) {
    // Nothing may reach into the outer matrix's bevel of 2 and margin of 6, hence the 8 on both
    // sides. Inside a frame the same sum is 2 + 4 = 6, which leaves the inner matrix 12 less than
    // the frame's width.
    EXPECT_GE(f->X, 8);
    EXPECT_LE(f->X + (int)f->Width, pw - 8);
    XyWidget *m = Child(f);
    EXPECT_EQ(m->X, 2 + 4);
    EXPECT_EQ((int)m->Width, (int)f->Width - 12);
  }
  EXPECT_LT(frames[0]->Y + (int)frames[0]->Height, frames[1]->Y);
  // Parents stand before their children in this list, so the redraw goes from the outside in.
  std::vector<XyWidget *> all = {outer, frames[0], frames[1], inner[0], inner[1]};
  for (XyWidget *m : inner)
    for (int64_t i = 0; i < ((XyCompositeWidget *)m)->Composite.NumChildren; i++)
      all.push_back(((XyCompositeWidget *)m)->Composite.Children[i]);
  for (XyWidget *w : all)
    Redraw(w);
  Drain();
  // The pixels are read while the widgets still exist; saving the picture afterwards needs nothing
  // but this copy.
  std::vector<uint32_t> pixels = Read(XyX_Window(box), 0, 0, 300, 200);
  ASSERT_EQ(pixels.size(), 300u * 200u);
  Xy_LabelFontList = saved;
  XyWidget_Free(outer);
  std::string path = testing::TempDir() + "GuiMatrix-nested.png";
  ASSERT_TRUE(SavePNG(path.c_str(), pixels, 300, 200)) << path;
}

} // namespace guimatrix_test
