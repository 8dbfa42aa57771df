// The matrix: grid shapes, preferred sizes and layouts from the children's
// constraint records, stretching of resizable rows and columns, header
// minimums from a scrolled window's header buttons, the radio group of
// toggle children, and the shadow frame and background drawn straight on X.
#include <math.h>

#include <vector>

#include "ycore/Log.h"
#include "yimage/Image.h"
#include "xy/Matrix.h"
#include "xy/ScrolledWindow.h"
#include "xy/ToggleButton.h"
#include "xy/WidgetSet.h"
#include "../Private.h"

namespace {

// The cast is unchecked, so a caller must know that w is a matrix; the public functions at the end
// test _IsMatrix before they get here.
XyMatrixPart *_Part(XyWidget *w)
{
  return &((XyMatrixWidget *)w)->Matrix;
}

// Reads the record this matrix keeps on a child. It fits only children of a matrix, which is why
// XyMatrix_ColumnPreferredSizeX tests the parent's class before using it on the matrix itself.
XyMatrixConstraint *_C(XyWidget *child)
{
  return (XyMatrixConstraint *)child->Constraints;
}

int32_t _Shadow(XyWidget *w)
{
  return (int32_t)_XyManagerOf(w)->Base.Head.ShadowThickness;
}

// Declared early because the radio callback needs it, while its body needs _MatrixClass, which in
// turn refers to the functions in between.
bool _IsMatrix(XyWidget *w);

// The frame terms of one axis: the leading inset and the whole frame.
struct _Insets {
  int32_t left, top, width, height;
};

// With shadow 2, MarginSizeX 3, MarginLeft 1 and MarginRight 4, left is 6 and width is 2 * (2 + 3)
// + 1 + 4 = 15. The interior that the layout shares out is the widget size less width and height.
_Insets _InsetsOf(XyWidget *w)
{
  const XyManagerPart *m = _XyManagerOf(w);
  const int32_t st = _Shadow(w);
  return {st + m->MarginSizeX + m->MarginLeft, st + m->MarginSizeY + m->MarginTop,
          2 * (st + m->MarginSizeX) + m->MarginLeft + m->MarginRight,
          2 * (st + m->MarginSizeY) + m->MarginTop + m->MarginBottom};
}

// The outer size is what a child takes up in the grid: preferred size, its own spacing and the
// border on both sides. Preferred width 50, spacings 3 and 2 and border 1 give 57. _ComputeLayout
// subtracts the same terms at its end, so the two must stay in step.
void _Outer(XyWidget *child)
{
  XyMatrixConstraint *c = _C(child);
  const int32_t b = 2 * (int32_t)child->BorderWidth;
  c->OuterWidth = c->SpacingLeft + c->Head.PreferredWidth + c->SpacingRight + b;
  c->OuterHeight = b + c->Head.PreferredHeight + c->SpacingTop + c->SpacingBottom;
}

// Asks the child for its preferred size (proposing its constraint size
// when `proposed`) and recomputes its outer size.
void _QueryChild(XyWidget *child, bool proposed)
{
  // The proposal is the size the last layout stored in Head, raised to at least 1. The outer size
  // has to be refreshed after the query, because the layout reads OuterWidth and OuterHeight and
  // not the preferred size.
  XyMatrixConstraint *c = _C(child);
  XyWidgetGeometry request{};
  if (proposed) {
    request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
    request.Width = (uint32_t)std::max(c->Head.Width, 1);
    request.Height = (uint32_t)std::max(c->Head.Height, 1);
  }
  _XyConstraint_QueryChild(child, proposed ? &request : nullptr);
  _Outer(child);
}

// The children the computations place: the managed ones, or all.
std::vector<XyWidget *> _Placed(XyWidget *w, bool all)
{
  // The position in this list, not the index in Children, is the k that picks a grid cell, so an
  // unmanaged child leaves no hole. The filter also guarantees that _C gives a record for each
  // child returned.
  std::vector<XyWidget *> out;
  XyCompositePart *list = _XyChildrenOf(w);
  for (int64_t i = 0; i < list->NumChildren; i++) {
    XyWidget *c = list->Children[i];
    if (c && c->Constraints && XyIsRectObj(c) && (all || c->Managed))
      out.push_back(c);
  }
  return out;
}

void _QueryChildren(XyWidget *w)
{
  for (XyWidget *c : _Placed(w, false))
    _QueryChild(c, false);
}

// The grid a matrix makes of n children.
enum _Kind { _GRID, _SINGLE, _FOLDER, _NONE };
// Column and Row turn a child's position into its cell. They divide by columns or rows, so they
// may be called only for a _GRID shape with at least one child; a folder has 0 for both.
struct _Shape {
  _Kind kind;
  int32_t columns, rows;
  bool byRows;
  int32_t Column(int32_t k) const { return byRows ? k % columns : k / rows; }
  int32_t Row(int32_t k) const { return byRows ? k / columns : k % rows; }
};

// Rounding up leaves room for a partly filled last line: 7 children with Columns 3 make 3 rows.
// Horizontal fills row by row, so child 6 goes to column 0, row 2; vertical fills column by
// column, so the same child goes to column 2, row 0.
_Shape _ShapeOf(const XyMatrixPart *m, int32_t n)
{
  auto up = [](int32_t a, int32_t b) { return (a + b - 1) / b; };
  switch (m->Orientation) {
  case XYMATRIX_HORIZONTAL:
    // Fewer children than Columns shrink the grid to one row of n, so no empty columns are
    // reserved. Columns of 0 also gives one row, however many children there are.
    if (m->Columns > 0 && n > m->Columns)
      return {_GRID, m->Columns, up(n, m->Columns), true};
    return {_GRID, n, n > 0 ? 1 : 0, true};
  case XYMATRIX_VERTICAL: {
    _Shape s{_SINGLE, 1, n, false};
    // Columns wins over Rows when both are set. With neither set the shape stays a single column.
    if (m->Columns > 0)
      s = n > m->Columns ? _Shape{_GRID, m->Columns, up(n, m->Columns), false}
                         : _Shape{_GRID, n, 1, false};
    else if (m->Rows > 0)
      s = {_GRID, up(n, m->Rows), m->Rows, false};
    // A vertical grid of one column is handed to the single-column path, which gives children the
    // whole interior width instead of the width of the widest. Two children with Rows 3 end up
    // here, for instance.
    if (s.kind == _GRID && s.columns < 2)
      s = {_SINGLE, 1, n, false};
    return s;
  }
  case XYMATRIX_FOLDER_TABS:
    return {_FOLDER, 0, 0, true};
  default:
    return {_NONE, 0, 0, true};
  }
}

// One column or one row during a computation. The size is the largest cell in it, and one
// resizable child is enough to make the whole record resizable.
struct _Rec {
  int32_t size = 0;
  bool resizable = false;
};

int32_t _Sum(const std::vector<_Rec> &records)
{
  int32_t sum = 0;
  for (const _Rec &r : records)
    sum += r.size;
  return sum;
}

// Spacing lies between records, so n records have n - 1 gaps. Callers pass at least one record; an
// empty list would give minus one spacing.
int32_t _WithSpacing(const std::vector<_Rec> &records, int32_t spacing)
{
  return _Sum(records) + spacing * ((int32_t)records.size() - 1);
}

// Stretches (or shrinks) the records to the target: the resizable ones by
// one factor in single precision, the rounding remainder to the largest.
void _Stretch(std::vector<_Rec> &records, int32_t target, int32_t total, int32_t spacing)
{
  // R is the part of the total that may change. Without a resizable record nothing is stretched,
  // and the difference stays as free or missing space.
  int32_t R = 0;
  _Rec *first = nullptr;
  for (_Rec &r : records)
    if (r.resizable) {
      R += r.size;
      first = first ? first : &r;
    }
  if (!first)
    return;
  _Rec *receiver = first;
  // Resizable records of no size at all take nothing from a factor: the
  // whole difference goes to the first of them.
  if (R != 0) {
    // The numerator is the room left for the resizable records once fixed sizes and spacing are
    // taken off. Fixed 30, resizable 20 and 30, spacing 5 total 90; for target 100 the factor is
    // 60 / 50 = 1.2, giving 24 and 36. A target too small for the fixed part makes the factor
    // negative; the clamp to 1 in _ComputeLayout catches such sizes.
    const float factor = (float)(target - total + R) / (float)R;
    int32_t largest = 0;
    receiver = nullptr;
    for (_Rec &r : records) {
      if (!r.resizable)
        continue;
      r.size = (int32_t)((float)r.size * factor);
      // The first resizable record is taken whatever its size, so receiver is set when the loop
      // ends. The strict comparison leaves ties with the earliest record.
      if (!receiver || r.size > largest) {
        receiver = &r;
        largest = r.size;
      }
    }
  }
  // Truncation loses pixels that must be handed out, or the records would miss the target. Three
  // resizable records of 10 stretched from 30 to 40 become 13 each, and the missing pixel makes
  // the first one 14.
  const int32_t remainder = target - _WithSpacing(records, spacing);
  if (remainder != 0)
    receiver->size += remainder;
}

// The share of a column in the header's width.
int32_t _Share(XyWidget *w, int32_t column, int32_t columns)
{
  // The shares of two or more columns add up to the gaps between them plus the side margins.
  // Halving an odd spacing gives the extra pixel to the last column: SpacingX 5 gives 2 to the
  // first, 3 to the last and 5 to those between. Column 0 is tested first, so a lone column gets
  // the left share.
  const XyMatrixPart *m = _Part(w);
  const XyManagerPart *g = _XyManagerOf(w);
  if (column == 0)
    return g->MarginLeft + g->MarginSizeX + m->SpacingX / 2;
  if (column >= columns - 1)
    return m->SpacingX / 2 + m->SpacingX % 2 + g->MarginSizeX + g->MarginRight;
  return m->SpacingX;
}

// Columns as the header counts them: Columns from 2 on, else every child.
int32_t _HeaderColumns(XyWidget *w)
{
  // NumChildren also counts unmanaged children, so this can be larger than the number of columns
  // the layout makes.
  const int32_t columns = _Part(w)->Columns;
  return columns >= 2 ? columns : (int32_t)_XyChildrenOf(w)->NumChildren;
}

// The header buttons, when the matrix takes minimums from a header.
XyManagerPart *_Header(XyWidget *w)
{
  // An unmanaged matrix gets no header, so its sizes then come from the children alone. A null or
  // non-manager WidgetWithHeader is ignored in the same way.
  XyWidget *header = _Part(w)->WidgetWithHeader;
  if (!XyIsRectObj(w) || !w->Managed || !header || !_XyIsManager(header))
    return nullptr;
  return _XyManagerOf(header);
}

// The width a header button needs, or -1 when the column has none.
int32_t _Need(XyManagerPart *header, int32_t column)
{
  // -1 keeps a column without a button apart from a button whose width and gap come to 0. The
  // range test must come before the array access.
  if (column < 0 || column >= header->HeaderChildren_Count)
    return -1;
  int32_t width = 0;
  Xy_GetPreferredSize(header->HeaderChildren[column], 0, 0, &width, nullptr);
  return width + header->HeaderGap;
}

void _SyncColumnWidthsWithTopHeader(XyWidget *w, std::vector<_Rec> &columns)
{
  XyManagerPart *header = _Header(w);
  if (!header || columns.empty())
    return;
  const int32_t C = _HeaderColumns(w);
  for (int32_t i = 0; i < (int32_t)columns.size(); i++) {
    const int32_t need = _Need(header, i);
    if (need < 0)
      continue;
    // The button spans the column and its share of spacing and margin, so only the rest is asked
    // of the column: need 60 with share 5 raises a column of 40 to 55. A wider column is left
    // alone.
    const int32_t share = _Share(w, i, C);
    if (columns[i].size + share < need)
      columns[i].size = need - share;
  }
}

// The child's cell in its column of width cw at x (and in its row of
// height rh at y).
void _PlaceX(XyWidget *w, XyWidget *child, int32_t x, int32_t cw)
{
  const XyMatrixPart *m = _Part(w);
  XyMatrixConstraint *c = _C(child);
  // A resizable child takes the whole cell, so its alignment code has no effect. Without
  // AdjustEntryX the position is left as it was, here and below, and only the width is updated.
  if (m->AdjustEntrySizesX && c->ResizableX) {
    c->CellWidth = cw;
    if (m->AdjustEntryX)
      c->CellX = x;
    return;
  }
  c->CellWidth = c->OuterWidth;
  if (!m->AdjustEntryX)
    return;
  // For a cell at x 10 of width 100 and an outer width of 40, code 0 gives 10, code 1 gives 70 and
  // code 2 gives 40. Other codes keep the old CellX.
  switch (c->AlignmentX) {
  case 0: c->CellX = x; break;
  case 1: c->CellX = x + cw - c->OuterWidth; break;
  case 2: c->CellX = x + (cw - c->OuterWidth) / 2; break;
  default: break;
  }
}

void _PlaceY(XyWidget *w, XyWidget *child, int32_t y, int32_t rh)
{
  const XyMatrixPart *m = _Part(w);
  XyMatrixConstraint *c = _C(child);
  // The same rules as in _PlaceX, down the other axis: a resizable child fills the row, any other
  // keeps its outer height and is put at the top, bottom or middle by codes 0, 1 and 2.
  if (m->AdjustEntrySizesY && c->ResizableY) {
    c->CellHeight = rh;
    if (m->AdjustEntryY)
      c->CellY = y;
    return;
  }
  c->CellHeight = c->OuterHeight;
  if (!m->AdjustEntryY)
    return;
  switch (c->AlignmentY) {
  case 0: c->CellY = y; break;
  case 1: c->CellY = y + rh - c->OuterHeight; break;
  case 2: c->CellY = y + (rh - c->OuterHeight) / 2; break;
  default: break;
  }
}

bool _IsToggle(XyWidget *w)
{
  // Compares the exact class, so a widget of a class derived from the toggle button does not count
  // as one. A null widget is accepted and gives false.
  return w && _XyClassOf(w) == XyToggleButton_class;
}

// The folder tabs and the folder (the last child that is not a toggle).
struct _Folder {
  std::vector<XyWidget *> tabs;
  XyWidget *folder = nullptr;
};

// When several children are not toggles, each overwrites the one before. The earlier ones are in
// neither list, so the folder layout assigns them no cell.
_Folder _FolderOf(const std::vector<XyWidget *> &children)
{
  _Folder f;
  for (XyWidget *c : children)
    if (_IsToggle(c))
      f.tabs.push_back(c);
    else
      f.folder = c;
  return f;
}

// With fromOuter the sizes come from the children's outer sizes, which must have been refreshed by
// _QueryChild. Without it they come from the cells, as left by the last layout or by
// XyMatrix_ColumnSetSizeX. Unmanaged children count here if the resource asks for it, though the
// layout does not place them.
void _GetPreferredSize(XyWidget *w, XyWidgetGeometry *reply, bool fromOuter, bool withHeader)
{
  XyMatrixPart *m = _Part(w);
  const std::vector<XyWidget *> children = _Placed(w, m->IncludeUnmanagedInPreferredSize);
  const int32_t n = (int32_t)children.size();
  const _Insets in = _InsetsOf(w);
  int32_t width = 0, height = 0;
  if (n > 0) {
    int32_t maxW = 0, maxH = 0;
    for (XyWidget *c : children) {
      maxW = std::max(maxW, _C(c)->OuterWidth);
      maxH = std::max(maxH, _C(c)->OuterHeight);
    }
    const _Shape shape = _ShapeOf(m, n);
    int32_t cw = 0, ch = 0;
    if (shape.kind == _GRID) {
      std::vector<_Rec> columns((size_t)shape.columns), rows((size_t)shape.rows);
      for (int32_t k = 0; k < n; k++) {
        const XyMatrixConstraint *c = _C(children[(size_t)k]);
        _Rec &col = columns[(size_t)shape.Column(k)], &row = rows[(size_t)shape.Row(k)];
        col.size = std::max(col.size, fromOuter ? c->OuterWidth : c->CellWidth);
        row.size = std::max(row.size, fromOuter ? c->OuterHeight : c->CellHeight);
      }
      // The header may only raise column widths, so it has to come after the loop that gathers
      // them and before they are added up.
      if (withHeader && m->Orientation == XYMATRIX_HORIZONTAL)
        _SyncColumnWidthsWithTopHeader(w, columns);
      cw = _WithSpacing(columns, m->SpacingX);
      ch = _WithSpacing(rows, m->SpacingY);
    } else if (shape.kind == _SINGLE) {
      cw = maxW;
      for (int32_t k = 0; k < n; k++) {
        XyWidget *child = children[(size_t)k];
        // Measuring a single column also writes the children's cells, so this function is not free
        // of side effects. _ComputeLayout later places them again with the real interior width.
        _PlaceX(w, child, in.left, maxW);
        if (fromOuter)
          _C(child)->CellHeight = _C(child)->OuterHeight;
        ch += _C(child)->OuterHeight + (k ? m->SpacingY : 0);
      }
    } else if (shape.kind == _FOLDER) {
      const _Folder f = _FolderOf(children);
      int32_t tabsW = 0, tabH = 0;
      for (XyWidget *t : f.tabs) {
        tabsW += _C(t)->OuterWidth;
        tabH = std::max(tabH, _C(t)->OuterHeight);
      }
      // The 6 is the same offset that _ComputeLayout puts before the first tab, so both places
      // must change together. The maximum with 0 stops a folder without tabs from subtracting a
      // spacing.
      width = 6 + tabsW + m->SpacingX * std::max((int32_t)f.tabs.size() - 1, 0);
      height = tabH;
      if (f.folder) {
        width = std::max(width, _C(f.folder)->OuterWidth);
        height += _C(f.folder)->OuterHeight + m->SpacingY;
      }
    }
    // Without AdjustEntryX the children are not set side by side, so the widest one decides the
    // width instead of the sum of the columns; the height follows the same rule. The folder has
    // already set its own size.
    if (shape.kind != _FOLDER) {
      width = m->AdjustEntryX ? cw : maxW;
      height = m->AdjustEntryY ? ch : maxH;
    }
  }
  width += in.width;
  height += in.height;
  // X does not accept a window of width or height 0, so an empty matrix without a frame still asks
  // for 1 by 1.
  if (width == 0)
    width = 1;
  if (height == 0)
    height = 1;
  _XyGeometry_Reply(w, reply, (uint32_t)width, (uint32_t)height);
}

// The first column x (or row y) of a grid by the alignment code.
int32_t _Start(uint8_t code, int32_t inset, int32_t extent, int32_t sum)
{
  // Code 0 starts after the frame; codes 1 and 2 work from the whole widget extent. For extent 200
  // and sum 120 they give 80 and 40. An unknown code starts at 0.
  switch (code) {
  case 0: return inset;
  case 1: return extent - sum;
  case 2: return (extent - sum) / 2;
  default: return 0;
  }
}

// Turns outer sizes into cells and the cells into each child's Head geometry, without touching the
// widgets themselves; _ApplyCells does that afterwards. It relies on outer sizes that
// _QueryChildren has just refreshed.
void _ComputeLayout(XyWidget *w, int32_t W, int32_t H)
{
  XyMatrixPart *m = _Part(w);
  const _Insets in = _InsetsOf(w);
  const int32_t IW = W - in.width, IH = H - in.height;
  const std::vector<XyWidget *> children = _Placed(w, false);
  const int32_t n = (int32_t)children.size();
  // With no interior left there is nothing to share out, and the children keep the cells and
  // geometry of the previous layout.
  if (n == 0 || IW < 1 || IH < 1)
    return;
  const _Shape shape = _ShapeOf(m, n);
  if (shape.kind == _GRID) {
    std::vector<_Rec> columns((size_t)shape.columns), rows((size_t)shape.rows);
    for (int32_t k = 0; k < n; k++) {
      XyMatrixConstraint *c = _C(children[(size_t)k]);
      _Rec &col = columns[(size_t)shape.Column(k)], &row = rows[(size_t)shape.Row(k)];
      col.size = std::max(col.size, c->OuterWidth);
      // The flag is gathered with or, so one resizable child is enough; the others in that column
      // keep their outer width and are aligned within the stretched cell.
      col.resizable |= m->AdjustEntrySizesX && c->ResizableX;
      row.size = std::max(row.size, c->OuterHeight);
      row.resizable |= m->AdjustEntrySizesY && c->ResizableY;
      c->CellWidth = c->OuterWidth;
      c->CellHeight = c->OuterHeight;
    }
    // The header minimums go in before TW is computed, so that the stretching below starts from
    // the raised widths and still reaches the interior width.
    if (m->Orientation == XYMATRIX_HORIZONTAL)
      _SyncColumnWidthsWithTopHeader(w, columns);
    const int32_t TW = _WithSpacing(columns, m->SpacingX), TH = _WithSpacing(rows, m->SpacingY);
    if (m->AdjustEntrySizesX && IW != TW)
      _Stretch(columns, IW, TW, m->SpacingX);
    if (m->AdjustEntrySizesY && IH != TH)
      _Stretch(rows, IH, TH, m->SpacingY);
    const int32_t x0 = _Start(m->ChildrenAlignmentX, in.left, W, _Sum(columns));
    const int32_t y0 = _Start(m->ChildrenAlignmentY, in.top, H, _Sum(rows));
    auto place = [&](int32_t col, int32_t row, int32_t x, int32_t y) {
      // The inverse of _Shape's Column and Row. The last line of the grid may be short: with 7
      // children in 3 columns, row 2, column 1 gives k = 7 and is skipped.
      const int32_t k = shape.byRows ? row * shape.columns + col : col * shape.rows + row;
      if (k >= n)
        return;
      _PlaceX(w, children[(size_t)k], x, columns[(size_t)col].size);
      _PlaceY(w, children[(size_t)k], y, rows[(size_t)row].size);
    };
    // The position moves only if the axis adjusts its entries, and no spacing follows the last
    // record.
    auto advance = [](int32_t &at, bool on, const std::vector<_Rec> &recs, int32_t i,
                      int32_t spacing) {
      if (on)
        at += recs[(size_t)i].size + (i + 1 < (int32_t)recs.size() ? spacing : 0);
    };
    if (shape.byRows) {
      int32_t y = y0;
      for (int32_t row = 0; row < shape.rows; row++) {
        int32_t x = x0;
        for (int32_t col = 0; col < shape.columns; col++) {
          place(col, row, x, y);
          advance(x, m->AdjustEntryX, columns, col, m->SpacingX);
        }
        advance(y, m->AdjustEntryY, rows, row, m->SpacingY);
      }
    } else {
      int32_t x = x0;
      for (int32_t col = 0; col < shape.columns; col++) {
        int32_t y = y0;
        for (int32_t row = 0; row < shape.rows; row++) {
          place(col, row, x, y);
          advance(y, m->AdjustEntryY, rows, row, m->SpacingY);
        }
        advance(x, m->AdjustEntryX, columns, col, m->SpacingX);
      }
    }
  } else if (shape.kind == _SINGLE) {
    std::vector<_Rec> rows((size_t)n);
    for (int32_t k = 0; k < n; k++) {
      XyWidget *child = children[(size_t)k];
      XyMatrixConstraint *c = _C(child);
      // Unlike a grid column, the single column is as wide as the interior, so a resizable child
      // fills it and any other child is aligned within it.
      _PlaceX(w, child, in.left, IW);
      rows[(size_t)k] = {c->OuterHeight, m->AdjustEntrySizesY && c->ResizableY != 0};
      c->CellHeight = c->OuterHeight;
    }
    const int32_t TH = _WithSpacing(rows, m->SpacingY);
    if (IH != TH && m->AdjustEntrySizesY)
      _Stretch(rows, IH, TH, m->SpacingY);
    int32_t y = in.top;
    for (int32_t k = 0; k < n; k++) {
      _PlaceY(w, children[(size_t)k], y, rows[(size_t)k].size);
      if (m->AdjustEntryY)
        y += rows[(size_t)k].size + (k + 1 < n ? m->SpacingY : 0);
    }
  } else if (shape.kind == _FOLDER) {
    const _Folder f = _FolderOf(children);
    int32_t TH = 0;
    for (XyWidget *t : f.tabs)
      TH = std::max(TH, _C(t)->OuterHeight);
    // Tabs keep their outer width and share the height of the tallest one, and the folder takes
    // what is left below. With interior height 200, tabs of 20 and SpacingY 4, it starts 24 below
    // the top inset and is 176 high. The AdjustEntry settings play no part here.
    int32_t x = in.left + 6;
    for (XyWidget *t : f.tabs) {
      XyMatrixConstraint *c = _C(t);
      c->CellX = x, c->CellY = in.top, c->CellWidth = c->OuterWidth, c->CellHeight = TH;
      x += c->OuterWidth + m->SpacingX;
    }
    if (f.folder) {
      XyMatrixConstraint *c = _C(f.folder);
      c->CellX = in.left, c->CellY = in.top + TH + m->SpacingY;
      c->CellWidth = IW, c->CellHeight = IH - TH - m->SpacingY;
    }
  }
  // Runs for every shape, since it is what turns a cell into the child's own geometry: spacing
  // moves the origin, and spacing and border come off the size. The minimum of 1 also catches
  // cells that shrinking made zero or negative.
  for (XyWidget *child : children) {
    XyMatrixConstraint *c = _C(child);
    const int32_t b = 2 * (int32_t)child->BorderWidth;
    c->Head.X = c->CellX + c->SpacingLeft;
    c->Head.Y = c->CellY + c->SpacingTop;
    c->Head.Width = std::max(c->CellWidth - b - c->SpacingLeft - c->SpacingRight, 1);
    c->Head.Height = std::max(c->CellHeight - b - c->SpacingTop - c->SpacingBottom, 1);
  }
}

// The layout, and once more when a child's preference depends on the
// size it gets.
void _MatrixLayout(XyWidget *w, int32_t width, int32_t height)
{
  // The first query must be unconstrained and the layout must follow it, because the second query
  // proposes the Head sizes that this layout stored. The second layout then uses the new answers;
  // there is no third round, so a child that changes its mind again is not followed.
  _QueryChildren(w);
  _ComputeLayout(w, width, height);
  const std::vector<XyWidget *> children = _Placed(w, false);
  if (std::none_of(children.begin(), children.end(), [](XyWidget *c) { return c->Marker; }))
    return;
  for (XyWidget *c : children)
    _QueryChild(c, true);
  _ComputeLayout(w, width, height);
}

// The children get the geometry of their cells.
void _ApplyCells(XyWidget *w)
{
  // Must run after _MatrixLayout, which fills in Head. Splitting the two lets the redraw compute
  // and apply under separate update flags.
  for (XyWidget *child : _Placed(w, false)) {
    const XyMatrixConstraint *c = _C(child);
    Xy_SetGeometry(child, c->Head.X, c->Head.Y, (uint32_t)c->Head.Width,
                   (uint32_t)c->Head.Height, child->BorderWidth);
  }
}

// The preferred size, held at the current size where the self-resize
// policy forbids shrinking (bit 1) or growing (bit 2).
void _PolicySize(XyWidget *w, XyWidgetGeometry *reply)
{
  _QueryChildren(w);
  _GetPreferredSize(w, reply, true, true);
  // A set bit permits the change. With a current size of 100 and a computed size of 80, policy 2
  // stays at 100 and policy 1 or 3 goes to 80.
  auto hold = [](uint32_t &size, uint32_t current, uint8_t policy) {
    if ((size < current && !(policy & 1)) || (size > current && !(policy & 2)))
      size = current;
  };
  hold(reply->Width, w->Width, w->SelfResizePolicyX);
  hold(reply->Height, w->Height, w->SelfResizePolicyY);
  // Computed last, because holding a size may have cancelled the change it would report.
  reply->RequestMode = _XyGeometry_ChangedMode(w, reply->Width, reply->Height);
}

int _MatrixQueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *reply)
{
  if (!reply)
    return XyGeometryYES;
  // Sizes requested for both axes replace the measurement altogether, without querying the
  // children. If only one is set, both axes go through _PolicySize. The proposal passed in is not
  // looked at, and the answer is YES in every case.
  if (w->RequestedWidth && w->RequestedHeight) {
    reply->Width = w->RequestedWidth, reply->Height = w->RequestedHeight;
    reply->RequestMode = _XyGeometry_ChangedMode(w, reply->Width, reply->Height);
    return XyGeometryYES;
  }
  _PolicySize(w, reply);
  return XyGeometryYES;
}

void _MatrixChangeManaged(XyWidget *w)
{
  if (_XyBeingDestroyed(w))
    return;
  // Comes before the update check, so it also happens while updates are switched off. The geometry
  // work below is skipped in that case.
  XyManager_GetManagedChildren(w);
  if (!Xy_IsUpdateEnabled(w))
    return;
  w->UpdateFlags |= XYUPDATE_REDRAW | XYUPDATE_RESIZE;
  XyWidgetGeometry preferred{};
  _PolicySize(w, &preferred);
  if (preferred.Width != w->Width || preferred.Height != w->Height) {
    XyWidgetGeometry request{}, reply{};
    request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
    request.Width = preferred.Width, request.Height = preferred.Height;
    switch (_Xy_RequestGeometry(w, &request, &reply, nullptr)) {
    case XyGeometryYES:
    case XyGeometryDONE:
      _Xy_CoreResize(w);
      break;
    // By the toolkit's convention ALMOST returns a compromise in reply, so the second request asks
    // for exactly that size.
    case XyGeometryALMOST: {
      _Xy_CoreResize(w);
      XyWidgetGeometry ignored{};
      _Xy_RequestGeometry(w, &reply, &ignored, nullptr);
      for (XyWidget *c : _Placed(w, false))
        _QueryChild(c, true);
      break;
    }
    default:
      break;
    }
  }
  // Uses the size the widget has after the negotiation, not the preferred one. A refused request
  // therefore still lays the children out, in the old size.
  _MatrixLayout(w, (int32_t)w->Width, (int32_t)w->Height);
  _ApplyCells(w);
}

// Frame, interior and margin bands on an X drawable.
void _DrawX(XyWidget *w, XyWidget *ancestor, int32_t x, int32_t y, XyVisual *visual,
            const YcRGBAiColor &own, const YcRGBAiColor &parent, unsigned long drawable)
{
  XyXWindowRecord *record = w->WindowRecord;
  const int32_t st = _Shadow(w);
  const bool clears = record && (record->Flags & XYXWINDOW_CLEAR);
  // A window that X clears to its background needs no fill, and without a shadow or gradient
  // nothing else is left to draw.
  if (clears && st == 0 && !w->BackgroundGradient)
    return;
  float gap[4];
  Yc_RGBAiToRGBAf32(&parent, gap);
  for (float &v : gap)
    v *= XyGapColorFactor;
  if (!ancestor->WindowRecord || !record || !drawable)
    return;
  void *gc = ancestor->WindowRecord->GC;
  if (!gc)
    return;
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height;
  XyX_DrawShadows(visual, drawable, gc, x, y, W, H, 0, 0, gap, st,
                  (uint16_t)_Part(w)->ShadowType, w->BackgroundGradient ? 2 : 0, &own, &parent);
  // The interior starts inside the shadow, so neither the fill nor the margin bands can paint over
  // the frame.
  const int32_t ix = x + st, iy = y + st, iw = W - 2 * st, ih = H - 2 * st;
  // With BackgroundClear the whole interior is painted. Without it only the margin bands further
  // down are, and the area inside them keeps its contents.
  if (w->BackgroundClear) {
    if (w->BackgroundGradient) {
      YcRGBAiColor bright, dark;
      Yc_GainRGBAi(&own, &bright, XyGradientBrightFactor);
      Yc_GainRGBAi(&own, &dark, XyGradientDarkFactor);
      float from[4], to[4];
      Yc_RGBAiToRGBAf32(&bright, from);
      Yc_RGBAiToRGBAf32(&dark, to);
      XyX_FillGradientRectangle(visual, drawable, gc, XYGRADIENT_Y, ix, iy, iw, ih, from, to);
    } else if (!clears) {
      _XyX_FillRectangle(visual, drawable, gc, &own, ix, iy, iw, ih);
    }
    return;
  }
  const XyManagerPart *g = _XyManagerOf(w);
  const int32_t left = g->MarginSizeX + g->MarginLeft, right = g->MarginSizeX + g->MarginRight;
  const int32_t top = g->MarginSizeY + g->MarginTop, bottom = g->MarginSizeY + g->MarginBottom;
  if (!left && !right && !top && !bottom)
    return;
  // Together the three tests mean that all four bands are equally wide, so they can be drawn as
  // nested outlines one pixel thick.
  if (g->MarginLeft == g->MarginRight && left == top && top == bottom) {
    _XyX_SetForegroundColor(w, gc, &own);
    _XyX_SetThinSolidLines(visual, gc);
    for (int32_t k = 0; k < left; k++) {
      // One XDrawRectangle outline of (x, y, rw, rh), as four lines.
      const int32_t x0 = ix + k, y0 = iy + k, x1 = x0 + iw - 1 - 2 * k, y1 = y0 + ih - 1 - 2 * k;
      const int32_t lines[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1},
                                   {x0, y1, x0, y0}};
      _XyX_DrawLines(w, drawable, gc, lines, 4);
    }
    return;
  }
  // The side bands stop short of the top and bottom bands, which run the full width and cover the
  // corners, so the bands do not overlap.
  if (left)
    _XyX_FillRectangle(visual, drawable, gc, &own, ix, iy + top, left, ih - top - bottom);
  if (right)
    _XyX_FillRectangle(visual, drawable, gc, &own, ix + iw - right, iy + top, right,
                       ih - top - bottom);
  if (top)
    _XyX_FillRectangle(visual, drawable, gc, &own, ix, iy, iw, top);
  if (bottom)
    _XyX_FillRectangle(visual, drawable, gc, &own, ix, iy + ih - bottom, iw, bottom);
}

// The draw procedure the core's redraw calls.
YpImage *_Draw(XyWidget *w, YpImage *image)
{
  const int32_t st = _Shadow(w);
  const bool own = w->BackgroundColor.Set;
  // A background colour of its own with alpha 0 counts as nothing to draw, even when a background
  // image is set. A gradient is always wanted.
  const bool wanted = w->BackgroundGradient ||
                      (own ? XyColor_GetRGBAi(&w->BackgroundColor).A != 0 : !!w->BackgroundImage);
  // A background pass without a given image draws into one of its own,
  // made only where a picture is drawn into an image.
  YpImage *temporary = nullptr;
  // The temporary is made on the first call and reused after that. The reference taken here is
  // matched by the _Y_Delete at the end of _Draw, so any new early return must not skip that.
  auto target = [&]() -> YpImage * {
    if (!image && !temporary && wanted && w->Width >= 1 && w->Height >= 1)
      if ((temporary = YpImage_New(w->Width, w->Height, YpPIXEL_RGBA, 4, 3, 1)))
        temporary->Header.RefCnt++;
    return image ? image : temporary;
  };
  int32_t x = 0, y = 0;
  if (XyWidget *ancestor = Xy_WindowedAncestorAndRelativePosition(w, XYWINDOW_DRAWN, &x, &y)) {
    const YcRGBAiColor ownColor = *Xy_InheritBackgroundColor(w);
    // A widget without a parent uses its own colour as the surrounding one for the shadow and gap.
    const YcRGBAiColor parentColor = w->Parent ? *Xy_InheritBackgroundColor(w->Parent) : ownColor;
    XyVisual *visual = _XyVisualOf(w);
    auto *layers = (XyBlendLayer *)w->BlendLayers;
    auto layerCount = [&] {
      return layers ? Xy_CollectBackgroundLayers(w, layers, w->BlendLayersMax) : 0;
    };
    switch (w->RedrawPolicy) {
    case XyRedrawALL:
      // Drawing straight to the ancestor's window happens only when there are no background layers
      // to blend. A widget without a layer array counts as having none.
      if (layerCount() < 1 && ancestor->WindowRecord) {
        if (ancestor->WindowRecord->Flags & XYXWINDOW_CLEAR)
          YDiag("", "[%s] XyRedrawALL  %sX_ClearWindow is ON%s",
                w->Object.Name ? w->Object.Name : "", YCodeYellow, YCodeNormal);
        _DrawX(w, ancestor, x, y, visual, ownColor, parentColor, XyX_Window(ancestor));
      }
      break;
    case XyRedrawCACHE_DIRECT:
      // Draws into the widget's own pixmap rather than the ancestor's window, though still with
      // the position and graphics context that belong to the ancestor.
      if (w->WindowRecord)
        _DrawX(w, ancestor, x, y, visual, ownColor, parentColor, w->WindowRecord->Pixmap);
      break;
    case XyRedrawCACHE_ALL: {
      const int32_t count = layerCount();
      if (count < 1 && !w->BackgroundGradient)
        break;
      YpImage *into = target();
      if (!into) {
        YDiag("", "XyRedrawCACHE_DIRECT  LNBackgroundLayers %d  NO PImage %sIMPLEMENT ME%s",
              count, YCodeYellow, YCodeNormal);
        break;
      }
      uint16_t blend = 0;
      if (w->BackgroundClear)
        _XyCore_DrawBackgroundAndGetBlendMode(w, st, st > 0, into, &blend);
      XyImage_DrawShadows(into, x, y, (int32_t)w->Width, (int32_t)w->Height, 0, nullptr,
                          w->CornerTopLeftRadius, nullptr, w->CornerTopRightRadius, nullptr,
                          w->CornerBottomLeftRadius, nullptr, w->CornerBottomRightRadius, nullptr,
                          1, st, (uint16_t)_Part(w)->ShadowType, w->BackgroundGradient ? 2 : 0,
                          &ownColor, &parentColor, 2, 8, 4, 0);
      break;
    }
    default:
      YDiagImplementMe();
      break;
    }
  }
  // Has to follow the matrix's own drawing, which would otherwise paint over the children that
  // have no window. It runs even when no drawn ancestor was found.
  Xy_CallExposeForWindowlessChildren(w, 0, nullptr);
  if (temporary)
    _Y_Delete(&temporary->Header);
  // Hands back the image that was passed in, which may be null. The temporary is gone by now and
  // must not be returned.
  return image;
}

void _MatrixRedraw(XyWidget *w, XyEvent *event)
{
  if (!Xy_IsUpdateEnabled(w))
    return;
  // The layout comes before the cells are applied, because applying reads the geometry that the
  // layout stores.
  if (w->UpdateFlags & 0x08) {
    _MatrixLayout(w, (int32_t)w->Width, (int32_t)w->Height);
    w->UpdateFlags &= (uint16_t)~0x08;
  }
  if (w->UpdateFlags & 0x10) {
    // Cleared before the children are moved, so that if the bit is set again meanwhile it survives
    // for the next redraw.
    w->UpdateFlags &= (uint16_t)~0x10;
    _ApplyCells(w);
  }
  _XyCore_Redraw(w, event, _Draw, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _MatrixRealize(XyWidget *w, void *attributes)
{
  const _Insets in = _InsetsOf(w);
  // The widget must be large enough for its frame before its window is made. Negative margins can
  // make the inset negative, and the inner maximum with 0 stops that from turning into a huge
  // unsigned size.
  w->Width = std::max(w->Width, (uint32_t)std::max(in.width, 0));
  w->Height = std::max(w->Height, (uint32_t)std::max(in.height, 0));
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _Draw);
}

bool _Given(XyArg *args, uint32_t count, const char *name)
{
  // Compares pointers and not text, so an argument is found only if its name is the very constant
  // that XyN yields. A null list counts as empty.
  for (uint32_t i = 0; args && i < count; i++)
    if (args[i].Name == name)
      return true;
  return false;
}

void _MatrixInit(XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  // With no children yet this gives the size of the frame alone, or 1 by 1 without one.
  XyWidgetGeometry reply{};
  _GetPreferredSize(w, &reply, true, true);
  w->Width = reply.Width, w->Height = reply.Height;
  // The policy is a default, so one given by the creator stands, as does the existing one inside a
  // GL shell. It must be settled before the window flags below, which depend on it.
  if (!_Given(args, count, XyN(RedrawPolicy)) && !XyGL_IsInGLShell(w))
    w->RedrawPolicy = w->BlendLayersMax > 0 ? XyRedrawCACHE_DIRECT : XyRedrawALL;
  if (XyXWindowRecord *record = w->WindowRecord) {
    // X may clear the window itself only if a plain background is all there is. _DrawX relies on
    // this flag to skip its fill, so anything new that the matrix draws as background has to be
    // excluded here too.
    if (w->RedrawPolicy == XyRedrawALL && !w->BackgroundImage && w->BlendLayersMax == 0 &&
        _Shadow(w) == 0 && !w->BackgroundGradient)
      record->Flags |= XYXWINDOW_CLEAR;
    if (_Shadow(w) != 0)
      record->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
  }
}

void _MatrixConstraintInit(XyWidget *, XyWidget *child, XyArg *, uint32_t)
{
  // The core has recorded the creation size as the preferred one.
  XyMatrixConstraint *c = _C(child);
  // The outer size is needed before any query, since _GetPreferredSize may read it first. Zeroed
  // cells give a defined position when AdjustEntryX or AdjustEntryY is off and the layout leaves
  // CellX or CellY alone.
  _Outer(child);
  c->CellX = c->CellY = c->CellWidth = c->CellHeight = 0;
}

// The matrix's radio group, under RadioBehavior (and RadioAlwaysOne).
void _XyCB_RadioBehavior(XyWidget *toggle, void *, void *callData)
{
  // The callback sits on each toggle from its insertion and checks RadioBehavior when it fires, so
  // the resource can be switched later. Missing call data counts as switched off.
  XyWidget *w = toggle->Parent;
  if (!w || !_IsMatrix(w) || !_Part(w)->RadioBehavior)
    return;
  const auto *data = (XyToggleButtonCallbackData *)callData;
  _XyRadio_Toggled(toggle, data && data->State, _Part(w)->RadioAlwaysOne);
}

void _MatrixInsertChild(XyWidget *child, int32_t position)
{
  // The inherited insertion comes first; only toggle children need the additions after it.
  _WCompositeInsertChild(child, position);
  if (!_IsToggle(child))
    return;
  XyAddCallback(child, XyN(ValueChangedCallback), _XyCB_RadioBehavior, nullptr);
  const XyMatrixPart *m = _Part(child->Parent);
  // Looked at only on insertion: toggles already present are not updated here when the radio
  // resources change. For those, _XyRadio_Toggled still sets the last one on again.
  if (m->RadioBehavior && m->RadioAlwaysOne)
    ((XyToggleButtonWidget *)child)->Toggle.TurningOffEnabled = 0;
}

#define MATRIX_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyMatrixWidget, field, Immediate, def)
// Offsets here are into the child's constraint record, not into the matrix widget as in
// MATRIX_RESOURCE, so the two macros must not be mixed up.
#define MATRIX_CONSTRAINT(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyMatrixConstraint, field, Immediate, def)

// The defaults make one horizontal row whose children stretch to fill it. The raised shadow type
// shows nothing until ShadowThickness is set, and the default thickness of 0 is also what allows
// the window to be left to X for clearing.
XyResource _MatrixResources[] = {
  XY_RESOURCE(BackgroundClear, Boolean, Boolean, XyWidget, BackgroundClear, Immediate, 2),
  MATRIX_RESOURCE(ShadowThickness, Size, Dimension, Manager.Base.Head.ShadowThickness, 0),
  MATRIX_RESOURCE(MarginSizeX, Margin, Dimension, Manager.MarginSizeX, 0),
  MATRIX_RESOURCE(MarginSizeY, Margin, Dimension, Manager.MarginSizeY, 0),
  MATRIX_RESOURCE(MarginLeft, Margin, Dimension, Manager.MarginLeft, 0),
  MATRIX_RESOURCE(MarginRight, Margin, Dimension, Manager.MarginRight, 0),
  MATRIX_RESOURCE(MarginTop, Margin, Dimension, Manager.MarginTop, 0),
  MATRIX_RESOURCE(MarginBottom, Margin, Dimension, Manager.MarginBottom, 0),
  MATRIX_RESOURCE(AdjustEntryX, Boolean, Boolean, Matrix.AdjustEntryX, 1),
  MATRIX_RESOURCE(AdjustEntryY, Boolean, Boolean, Matrix.AdjustEntryY, 1),
  MATRIX_RESOURCE(AdjustEntrySizesX, Boolean, Boolean, Matrix.AdjustEntrySizesX, 1),
  MATRIX_RESOURCE(AdjustEntrySizesY, Boolean, Boolean, Matrix.AdjustEntrySizesY, 1),
  MATRIX_RESOURCE(IncludeUnmanagedInPreferredSize, Boolean, Boolean,
                  Matrix.IncludeUnmanagedInPreferredSize, 0),
  MATRIX_RESOURCE(ChildrenAlignmentX, Value, UChar, Matrix.ChildrenAlignmentX, 0),
  MATRIX_RESOURCE(ChildrenAlignmentY, Value, UChar, Matrix.ChildrenAlignmentY, 0),
  MATRIX_RESOURCE(Columns, Count, Int, Matrix.Columns, 0),
  MATRIX_RESOURCE(Rows, Count, Int, Matrix.Rows, 0),
  MATRIX_RESOURCE(Orientation, Orientation, UShort, Matrix.Orientation, XYMATRIX_HORIZONTAL),
  MATRIX_RESOURCE(RadioAlwaysOne, Boolean, Boolean, Matrix.RadioAlwaysOne, 1),
  MATRIX_RESOURCE(RadioBehavior, Boolean, Boolean, Matrix.RadioBehavior, 0),
  MATRIX_RESOURCE(ShadowType, ShadowType, ShadowType, Matrix.ShadowType, XYSHADOW_RAISED),
  MATRIX_RESOURCE(SpacingX, Spacing, Int, Matrix.SpacingX, 0),
  MATRIX_RESOURCE(SpacingY, Spacing, Int, Matrix.SpacingY, 0),
  MATRIX_RESOURCE(WidgetWithHeader, Widget, Widget, Matrix.WidgetWithHeader, 0),
};

// Children are resizable by default, so the centring alignment of 2 takes effect only after
// ResizableX or ResizableY, or the matrix's AdjustEntrySizes for that axis, is turned off.
XyResource _MatrixConstraints[] = {
  MATRIX_CONSTRAINT(SpacingLeft, Spacing, Int, SpacingLeft, 0),
  MATRIX_CONSTRAINT(SpacingRight, Spacing, Int, SpacingRight, 0),
  MATRIX_CONSTRAINT(SpacingTop, Spacing, Int, SpacingTop, 0),
  MATRIX_CONSTRAINT(SpacingBottom, Spacing, Int, SpacingBottom, 0),
  MATRIX_CONSTRAINT(AlignmentX, Value, Char, AlignmentX, 2),
  MATRIX_CONSTRAINT(AlignmentY, Value, Char, AlignmentY, 2),
  MATRIX_CONSTRAINT(ResizableX, Boolean, Boolean, ResizableX, 1),
  MATRIX_CONSTRAINT(ResizableY, Boolean, Boolean, ResizableY, 1),
};

XyAction _MatrixActions[] = {{"ScrollWheelAction", XyA_ScrollWheel}};

// Resize does nothing itself; a new size is laid out later by _MatrixRedraw from the update flags.
// NumActions is written out by hand and must follow _MatrixActions, unlike the resource counts.
// Buttons 4 and 5 are how X reports the scroll wheel.
XyManagerClassRec _MatrixClass = {
  .Core = {
    .Name = "XyMatrix",
    .InstanceSize = sizeof(XyMatrixWidget),
    .SuperClass = &xyManagerClassRec.Core,
    .Init = _MatrixInit,
    .Resources = _MatrixResources,
    .NumResources = (int32_t)(sizeof _MatrixResources / sizeof _MatrixResources[0]),
    .SetValues = _XySetValuesNothing,
    .Resize = _XyResizeNothing,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _MatrixQueryGeometry,
    .Redraw = _MatrixRedraw,
    .Realize = _MatrixRealize,
    .Actions = _MatrixActions,
    .NumActions = 1,
    .CompressExposure = 0,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
    .VisibleInterest = 1,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = "<Btn4Down>:\tScrollWheelAction(U) \n<Btn5Down>:\tScrollWheelAction(D)",
  },
  .Composite = {
    .GeometryManager = Xy_DefaultGeometryManager,
    .ChangeManaged = _MatrixChangeManaged,
    .InsertChild = _MatrixInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyMatrixConstraint),
    .ConstraintResources = _MatrixConstraints,
    .NumConstraintResources = (int32_t)(sizeof _MatrixConstraints / sizeof _MatrixConstraints[0]),
    .ConstraintInit = _MatrixConstraintInit,
    .Layout = _MatrixLayout,
  },
  .Manager = {nullptr},
};

bool _IsMatrix(XyWidget *w)
{
  // Matches the matrix class itself and not classes derived from it. Null gives false, so callers
  // can pass a parent without checking it.
  return w && _XyClassOf(w) == &_MatrixClass.Core;
}

// The managed children of one column, counted in order with `columns` a
// row.
std::vector<XyWidget *> _ColumnChildren(XyWidget *w, int32_t column, int32_t columns)
{
  // Counts row by row whatever the orientation: with 3 columns, column 1 holds children 1, 4 and
  // 7. The test for columns above 0 comes first, as the remainder would otherwise divide by zero.
  std::vector<XyWidget *> out;
  const std::vector<XyWidget *> children = _Placed(w, false);
  for (size_t k = 0; k < children.size(); k++)
    if (columns > 0 && (int32_t)(k % (size_t)columns) == column)
      out.push_back(children[k]);
  return out;
}

} // namespace

XyWidgetClassRec *XyMatrixWidget_class = &_MatrixClass.Core;

// Switching one toggle on switches its siblings off; switching one off is undone if one must stay
// on. The toggle must have a parent. Empty slots and children of other classes are passed over.
void _XyRadio_Toggled(XyWidget *toggle, bool set, bool alwaysOne)
{
  if (set) {
    XyCompositePart *list = _XyChildrenOf(toggle->Parent);
    for (int64_t i = 0; i < list->NumChildren; i++)
      if (list->Children[i] != toggle && _IsToggle(list->Children[i]))
        XyToggleButton_SetState(list->Children[i], 0, 0);
  } else if (alwaysOne) {
    XyToggleButton_SetState(toggle, 1, 0);
  }
}

int32_t XyMatrix_RowSizeY(XyWidget *w, int32_t row)
{
  if (!_IsMatrix(w) || row < 0)
    return 0;
  // Columns of 0 is read as one child per row. With Columns 3, row 1 covers children 3 to 5; a row
  // past the end gives 0.
  const int32_t columns = std::max(_Part(w)->Columns, 1);
  int32_t height = 0;
  const std::vector<XyWidget *> children = _Placed(w, false);
  for (size_t k = (size_t)row * (size_t)columns;
       k < children.size() && k < (size_t)(row + 1) * (size_t)columns; k++)
    height = std::max(height, _C(children[k])->OuterHeight);
  return height;
}

int32_t XyMatrix_ColumnGetSpacingX(XyWidget *w, int32_t column)
{
  return _IsMatrix(w) ? _Share(w, column, _HeaderColumns(w)) : 0;
}

int32_t XyMatrix_ColumnPreferredSizeX(XyWidget *w, int32_t column, int withShare, int mode)
{
  if (!_IsMatrix(w) || column < 0)
    return 0;
  const int32_t C = _HeaderColumns(w);
  int32_t width = 0;
  // Bit 1 of mode takes the children's cell widths into account and bit 2 the header button's
  // minimum. With neither, the column's own width is 0.
  if (mode & 1)
    for (XyWidget *c : _ColumnChildren(w, column, C))
      width = std::max(width, _C(c)->CellWidth);
  XyManagerPart *header = _Header(w);
  if (mode & 2 && header) {
    const int32_t need = _Need(header, column);
    const int32_t share = _Share(w, column, C);
    // The same rule as in _SyncColumnWidthsWithTopHeader. With cells of 40, share 5 and need 60
    // the result is 55, or 60 once the share is added.
    if (need >= 0 && width + share < need)
      width = need - share;
  }
  if (!withShare)
    return width;
  if (column != 0)
    return width + _Share(w, column, C);
  const XyManagerPart *g = _XyManagerOf(w);
  int32_t share = _Part(w)->SpacingX / 2 + g->MarginSizeX + g->MarginLeft;
  // A matrix nested in another also counts the left spacing its parent gives it. The test of the
  // parent's class is what makes reading w's own constraint record valid.
  if (_IsMatrix(w->Parent))
    share += _C(w)->SpacingLeft;
  return width + share;
}

void XyMatrix_ColumnSetSizeX(XyWidget *w, int32_t column, int32_t width)
{
  // The upper limit is the Columns resource itself, so a matrix with Columns 0 ignores the call.
  if (!_IsMatrix(w) || column < 0 || column >= _Part(w)->Columns)
    return;
  // Only the stored cell width changes; no widget is resized.
  // XyMatrix_GetPreferredSizeFromConstraints can read the value back for a grid, and the next
  // layout overwrites it.
  for (XyWidget *c : _ColumnChildren(w, column, _Part(w)->Columns))
    _C(c)->CellWidth = width;
}

void XyMatrix_GetPreferredSizeFromConstraints(XyWidget *w, XyWidgetGeometry *reply)
{
  if (_IsMatrix(w) && reply)
    _GetPreferredSize(w, reply, false, false);
}

int64_t XyWidget_GetMargin(XyWidget *w)
{
  if (!_IsMatrix(w))
    return 0;
  const XyManagerPart *g = _XyManagerOf(w);
  // Packs the horizontal margin into the low 32 bits and the vertical one into the high 32: 3 and
  // 5 give 0x500000003. Going through uint32_t keeps a negative horizontal margin from spreading
  // its sign into the upper half.
  return (int64_t)(uint32_t)g->MarginSizeX | ((int64_t)(uint32_t)g->MarginSizeY << 32);
}
