// The scrolled window's column header: a row of toggle buttons above the
// work area of which exactly one stays set, sized after the columns of the
// driving matrices, whose columns are first made equally wide across all
// of them.
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "ycore/List.h"
#include "xy/Matrix.h"
#include "xy/ScrolledWindow.h"
#include "xy/ToggleButton.h"
#include "../Private.h"

namespace {

// The face style and gradient contrast that header buttons get.
int32_t _HeaderStyle = XYSTYLE_GLASS;
float _HeaderContrast = 0.5f;

XyScrolledWindowPart *_Part(XyWidget *w)
{
  return &((XyScrolledWindowWidget *)w)->Scrolled;
}

bool _IsMatrix(XyWidget *w)
{
  return w && XyIsSubclass(w, XyMatrixWidget_class);
}

// The header's buttons are a radio group that always keeps one set.
void _XyCB_RadioBehavior(XyWidget *button, void *, void *callData)
{
  if (const auto *data = (const XyToggleButtonCallbackData *)callData; data && button->Parent)
    _XyRadio_Toggled(button, data->State, true);
}

// The matrices whose columns the header follows: under the automatic
// policy the explicit list, else the clip window's child when it is a
// matrix; none under the application-defined policy.
std::vector<XyWidget *> _DrivingMatrices(XyWidget *w)
{
  XyScrolledWindowPart *s = _Part(w);
  if (s->ScrollingPolicy != XYSCROLLING_AUTOMATIC)
    return {};
  if (s->DrivingMatrices_Count > 0)
    return {s->DrivingMatrices, s->DrivingMatrices + s->DrivingMatrices_Count};
  if (s->ClipWindow) {
    XyCompositePart *list = _XyChildrenOf(s->ClipWindow);
    if (list->NumChildren > 0 && _IsMatrix(list->Children[0]))
      return {list->Children[0]};
  }
  return {};
}

// Every managed matrix gets, column by column, the widest preferred width
// that any of them has, and its preferred size from those cells. Returns
// the column count (the largest among the managed matrices).
int32_t _AlignColumns(const std::vector<XyWidget *> &matrices)
{
  std::vector<XyWidget *> managed;
  int32_t columns = 0;
  for (XyWidget *m : matrices)
    if (m->Managed) {
      managed.push_back(m);
      columns = std::max(columns, ((XyMatrixWidget *)m)->Matrix.Columns);
    }
  for (int32_t i = 0; i < columns; i++) {
    int32_t width = 0;
    for (XyWidget *m : managed)
      width = std::max(width, XyMatrix_ColumnPreferredSizeX(m, i, 0, 3));
    for (XyWidget *m : managed)
      XyMatrix_ColumnSetSizeX(m, i, width);
  }
  for (XyWidget *m : managed) {
    XyWidgetGeometry reply{};
    XyMatrix_GetPreferredSizeFromConstraints(m, &reply);
    m->PreferredWidth = reply.Width, m->PreferredHeight = reply.Height;
  }
  return columns;
}

// The part of a column's spacing that its button leaves out: the first
// column's takes half the gap and the insets at the left, the last
// button's the other half of the gap and the insets at the right.
int32_t _Share(const XyManagerPart *m, int64_t i, int64_t buttons)
{
  if (i == 0)
    return m->HeaderGap / 2 + m->HeaderFirstInset + m->HeaderLeftInset;
  if (i == buttons - 1)
    return m->HeaderGap / 2 + m->HeaderGap % 2 + m->HeaderLeftInset + m->HeaderLastInset;
  return m->HeaderGap;
}

// A button keeps its own height.
void _Place(XyWidget *button, int32_t x, int32_t y, int32_t width)
{
  _XyScrolledWindow_Place(button, x, y, width, (int32_t)button->Height);
}

void _PlaceButtons(XyWidget *w, const std::vector<XyWidget *> &matrices, int32_t columns,
                   int32_t my)
{
  XyManagerPart *m = _XyManagerOf(w);
  const int64_t n = m->HeaderChildren_Count;
  const int32_t y = my + m->HeaderMargin + m->HeaderTopInset;
  int32_t x = m->HeaderX + m->HeaderLeftInset + m->HeaderFirstInset;
  for (int64_t i = 0; i < n; i++) {
    XyWidget *button = m->HeaderChildren[i];
    int32_t width = 0;
    if (matrices.empty() || i < columns) {
      // A column's button: the widest column with its spacing less its
      // share, at least 0.
      const int32_t c = _Share(m, i, n);
      for (XyWidget *matrix : matrices)
        width = std::max(width, XyMatrix_ColumnPreferredSizeX(matrix, (int32_t)i, 1, 1) - c);
      _Place(button, x, y, width);
      x += width + c;
    } else {
      // Past the last column: the buttons left share the rest of the
      // header side by side, the last one taking what division leaves.
      const int32_t rest = m->HeaderX + m->HeaderWidth - x - m->HeaderLeftInset;
      width = std::max(rest / (int32_t)(n - i), 1);
      _Place(button, x, y, width);
      x += width;
    }
  }
}

// A driving matrix that is destroyed leaves the window's list.
void _CB_DrivingMatrixDestroyed(XyWidget *matrix, void *closure, void *)
{
  XyScrolledWindowPart *s = _Part((XyWidget *)closure);
  YLst_PointerRemove((void ***)&s->DrivingMatrices, &s->DrivingMatrices_Count, matrix);
}

void _AddDrivingMatrix(XyWidget *window, XyWidget *matrix)
{
  XyScrolledWindowPart *s = _Part(window);
  if (YLst_PointerAdd((void ***)&s->DrivingMatrices, &s->DrivingMatrices_Count, matrix) >= 0)
    XyAddCallback(matrix, XyN(DestroyCallback), _CB_DrivingMatrixDestroyed, window);
}

} // namespace

void _XyScrolledWindow_DrivingMatricesFree(XyWidget *window)
{
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(window);
  if (!s)
    return;
  for (int64_t i = 0; i < s->DrivingMatrices_Count; i++)
    XyRemoveCallback(s->DrivingMatrices[i], XyN(DestroyCallback), _CB_DrivingMatrixDestroyed,
                     window);
  free(s->DrivingMatrices);
  s->DrivingMatrices = nullptr;
  s->DrivingMatrices_Count = 0;
}

int32_t _XyScrolledWindow_HeaderHeight(XyWidget *w)
{
  if (!_XyScrolledWindow_Part(w))
    return 0;
  const XyManagerPart *m = _XyManagerOf(w);
  if (m->HeaderChildren_Count <= 0)
    return 0;
  int32_t height = 0;
  for (int64_t i = 0; i < m->HeaderChildren_Count; i++) {
    int32_t bw, bh;
    _XyPreferredSizeOf(m->HeaderChildren[i], &bw, &bh);
    height = std::max(height, bh);
  }
  return height + 2 * m->HeaderMargin;
}

int32_t _XyScrolledWindow_HeaderLayout(XyWidget *w, int32_t width, int32_t)
{
  if (!_XyScrolledWindow_Part(w))
    return 0;
  XyManagerPart *m = _XyManagerOf(w);
  if (m->HeaderChildren_Count <= 0) {
    m->HeaderHeight = 0;
    return 0;
  }
  const std::vector<XyWidget *> matrices = _DrivingMatrices(w);
  const int32_t st = (int32_t)m->Base.Head.ShadowThickness;
  const int32_t mx = st + m->MarginSizeX, my = st + m->MarginSizeY;
  m->HeaderHeight = _XyScrolledWindow_HeaderHeight(w);
  m->HeaderX = mx, m->HeaderY = my;
  m->HeaderWidth = width - 2 * mx;
  const int32_t columns = matrices.empty() ? 0 : _AlignColumns(matrices);
  _PlaceButtons(w, matrices, columns, my);
  return m->HeaderHeight;
}

XyWidget *XyScrolledWindow_TopHeaderAddButton(const char *name, XyWidget *window, XyArg *args,
                                              uint32_t count)
{
  if (!_XyScrolledWindow_Part(window) || (count && !args))
    return nullptr;
  std::vector<XyArg> all = {
      {XyN(MarginSizeY), 0},
      {XyN(BackgroundColor), (uint64_t)(uintptr_t)&Xy_ListHeaderButtonRGBAiColor},
      {XyN(BackgroundGradientContrast), (uint64_t)(uintptr_t)&_HeaderContrast},
      {XyN(ArmColor), (uint64_t)(uintptr_t)&XyMenu_ButtonArmRGBAiColor},
      {XyN(ShadowThickness), 1},
      {XyN(GapWidth), 0},
      {XyN(Style), (uint64_t)(uintptr_t)&_HeaderStyle},
      {XyN(ResizableY), 0},
      {XyN(IndicatorOn), 0},
      {XyN(MarginSizeX), 4},
      {XyN(SelectColor), (uint64_t)(uintptr_t)&XyMenu_ButtonArmRGBAiColor},
      {XyN(ButtonType), XYTOGGLE_SORT},
  };
  all.insert(all.end(), args, args + count);
  XyWidget *button =
      XyWidget_New(name, XyToggleButton_class, window, all.data(), (uint32_t)all.size());
  if (!button)
    return nullptr;
  XyManagerPart *m = _XyManagerOf(window);
  if (YLst_PointerAdd((void ***)&m->HeaderChildren, &m->HeaderChildren_Count, button) < 0) {
    XyWidget_Free(button);
    return nullptr;
  }
  XyAddCallback(button, XyN(ValueChangedCallback), _XyCB_RadioBehavior, nullptr);
  ((XyToggleButtonWidget *)button)->Toggle.TurningOffEnabled = 0;
  // Managed once it is in the header, so that the window's layout counts it.
  XyWidget_Manage(button);
  return button;
}

void XyScrolledWindow_TopHeaderSetDrivingMatrix(XyWidget *window, XyWidget *matrix)
{
  if (!_XyScrolledWindow_Part(window) || !matrix)
    return;
  _XyScrolledWindow_DrivingMatricesFree(window);
  _AddDrivingMatrix(window, matrix);
}

void XyScrolledWindow_TopHeaderAddDrivingMatrix(XyWidget *window, XyWidget *matrix)
{
  if (_XyScrolledWindow_Part(window) && matrix)
    _AddDrivingMatrix(window, matrix);
}
