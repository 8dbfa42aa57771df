// The input list: rows of labels, a toggle and three buttons made on demand
// in the client's row matrix, filled from the entries in the chosen order.
// Rows are never destroyed; unused ones are hidden for later use.
#include "yapp/InputList.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "../shell/WidgetArgs.h"

namespace {

constexpr int32_t _LABEL_IMAGE = 1, _SHADOW_NONE = 0;
// Passed to Xy_GeometryUpdateEnable when Y3dInputList_Update lets the row matrix lay itself out
// again.
constexpr uint32_t _RESUME = 25;
// Index of the normal picture in the theme's image table; the active picture follows it directly,
// so 14 goes with 15 and 16 with 17.
constexpr int _FIND = 14, _REPLACE = 16;

// A missing entry sorts as one without names that is active.
const Y3dInputListEntry *_Entry(const void *p)
{
  // The sort passes the address of an array slot, not the entry itself, so p is dereferenced once
  // before the null test.
  static const Y3dInputListEntry none = {nullptr, nullptr, nullptr, nullptr, nullptr, 1};
  const Y3dInputListEntry *e = *(Y3dInputListEntry *const *)p;
  return e ? e : &none;
}

// Plain byte comparison, so case matters and "Zeta" sorts before "alpha". A null name counts as
// empty and therefore comes before any other.
int _CmpNames(const char *a, const char *b) { return strcmp(a ? a : "", b ? b : ""); }

XyCallbackProc _ColumnCallback(const Y3dInputList *list, int column)
{
  // Gives null when the client supplied no columns or fewer than asked for; the widget is then
  // made without a callback.
  return list->Columns && column < list->Columns_Count ? list->Columns[column].Callback : nullptr;
}

XyWidget *_NameLabel(XyWidget *matrix, const char *name)
{
  // The name given here is only a first text; Y3dInputList_Update puts the entry's label in when
  // it fills the row.
  return _NewWidget(name, XyLabelWidget_class, matrix,
                    {{XyN(AlignmentX), 0},
                     {XyN(BackgroundColorPtr), _W(&Xy_ListBackgroundRGBAiColor)},
                     {XyN(FontList), _W(Xy_LabelFontList)},
                     {XyN(MarginSizeX), 2},
                     {XyN(MarginSizeY), 2},
                     {XyN(ShadowThickness), _SHADOW_NONE}},
                    false);
}

// The row number goes into UserData0 so that one callback can serve the whole column. It is a
// position on display: row k shows Sorted[k], which need not be Entries[k].
XyWidget *_ImageButton(XyWidget *matrix, const char *name, YpImage *image, YpImage *active,
                       YpImage *armed, int64_t row, const char *tip, XyCallbackProc callback,
                       void *clientData)
{
  XyWidget *button = _NewWidget(name, XyPushButton_class, matrix,
                                {{XyN(LabelType), _LABEL_IMAGE},
                                 {XyN(LabelImage), _W(image)},
                                 {XyN(ActiveImage), _W(active)},
                                 {XyN(ArmImage), _W(armed)},
                                 {XyN(ImageSizeYPtr), _W(&Xy_IconSize)},
                                 {XyN(ShadowThickness), 0},
                                 {XyN(UserData0), (uint64_t)row},
                                 {XyN(ResizableX), 0},
                                 {XyN(TipString8), _W(tip)}},
                                false);
  if (button && callback)
    XyAddCallback(button, XyN(ActivateCallback), callback, clientData);
  return button;
}

// Without a theme the buttons are made with null pictures.
YpImage *_ThemeImage(int i) { return _Xy_Theme ? _Xy_Theme->Images[i] : nullptr; }

// Makes the widgets of row i in the row matrix.
void _BuildRow(Y3dInputList *list, int64_t i, void *clientData)
{
  XyWidget *m = list->RowMatrix;
  // This reference points into the Rows array and is good only until the array is next
  // reallocated, so _Grow builds rows after its realloc.
  Y3dInputListRow &r = list->Rows[i];
  r.ModelLabel = _NameLabel(m, "ModelName");
  r.ObjectLabel = _NameLabel(m, "ObjectName");
  r.Active = _NewWidget(
      "Active", XyToggleButton_class, m,
      {{XyN(BackgroundColorPtr), _W(&Xy_ListBackgroundRGBAiColor)},
       {XyN(SelectColorPtr), _W(&Xy_HighlightRGBAiColor)},
       {XyN(IndicatorSize), 14},
       {XyN(UserData0), (uint64_t)i},
       {XyN(ResizableX), 0},
       {XyN(ResizableY), 0},
       {XyN(TipString8),
        _W("Un-checking this allows you to temporarily remove this source Model/Object pair from "
           "the merged result.\nThis is very useful when you want to analyze a merge without "
           "removing/readding sources.")}},
      false);
  // The callback and the client data are bound when the row is made. Later changes to the column's
  // callback, or another clientData passed to an update, reach only rows built from then on.
  if (r.Active)
    if (XyCallbackProc cb = _ColumnCallback(list, Y3DINPUTLIST_ACTIVE))
      XyAddCallback(r.Active, XyN(ValueChangedCallback), cb, clientData);
  r.Show = _ImageButton(m, "Show", _ThemeImage(_FIND), _ThemeImage(_FIND + 1), _ThemeImage(_FIND), i,
                        "Select this input Model/Object in the Scene (so you can find it).",
                        _ColumnCallback(list, Y3DINPUTLIST_SHOW), clientData);
  r.Pick = _ImageButton(m, "Pick", _ThemeImage(_REPLACE), _ThemeImage(_REPLACE + 1),
                        _ThemeImage(_REPLACE), i, "Replace this input, by picking another one.",
                        _ColumnCallback(list, Y3DINPUTLIST_PICK), clientData);
  r.Remove = _ImageButton(m, "Remove", Image_CloseButton, Image_CloseButton_Active,
                          Image_CloseButton_Armed, i, "Remove this input.",
                          _ColumnCallback(list, Y3DINPUTLIST_REMOVE), clientData);
}

// Grows the rows to count, new slots zero; false when memory runs out.
bool _Grow(Y3dInputList *list, int64_t count, void *clientData)
{
  // Rows are never given back, so a smaller count is already satisfied. This also keeps a count of
  // zero away from realloc.
  if (count <= list->Rows_Count)
    return true;
  // The result goes into a local first. If memory runs out, the list keeps its old array and
  // count, which still agree.
  auto *rows = (Y3dInputListRow *)realloc(list->Rows, (size_t)count * sizeof(Y3dInputListRow));
  if (!rows)
    return false;
  // Y3dInputList_Update tests each widget pointer for null, so slots that haven't been built must
  // not hold leftovers.
  memset(rows + list->Rows_Count, 0, (size_t)(count - list->Rows_Count) * sizeof(Y3dInputListRow));
  list->Rows = rows;
  const int64_t first = list->Rows_Count;
  list->Rows_Count = count;
  // Without a row matrix there is no parent for the widgets and the new slots stay null.
  for (int64_t i = first; list->RowMatrix && i < count; i++)
    _BuildRow(list, i, clientData);
  return true;
}

using _Comparator = int (*)(const void *, const void *);

// Direction 1 sorts upwards and any other value downwards. Columns outside 0 to 2 have no order of
// their own, and null leaves the entries as the client listed them.
_Comparator _ComparatorOf(int16_t column, uint8_t direction)
{
  const bool up = direction == 1;
  switch (column) {
  case 0: return up ? _CmpModelNameUp : _CmpModelNameDn;
  case 1: return up ? _CmpObjectNameUp : _CmpObjectNameDn;
  case 2: return up ? _CmpActiveFlagUp : _CmpActiveFlagDn;
  default: return nullptr;
  }
}

// The sorted view: the entries in the order of the sort column; false
// when memory runs out.
bool _Sort(Y3dInputList *list)
{
  const int64_t n = list->Entries ? list->Entries_Count : 0;
  // At least one slot is requested, because realloc with zero bytes may return null and that would
  // look like a lack of memory.
  auto *sorted = (Y3dInputListEntry **)realloc(list->Sorted, (size_t)std::max<int64_t>(n, 1) *
                                                                 sizeof(Y3dInputListEntry *));
  if (!sorted)
    return false;
  list->Sorted = sorted;
  // Only the pointers are copied. Entries keeps its order, and the entries themselves belong to it
  // and not to Sorted.
  if (n > 0)
    memcpy(sorted, list->Entries, (size_t)n * sizeof(Y3dInputListEntry *));
  // qsort doesn't promise to keep equal elements in their earlier order, so entries with the same
  // name may change places.
  if (_Comparator cmp = _ComparatorOf(list->SortColumn, list->SortDirection); cmp && n > 1)
    qsort(sorted, (size_t)n, sizeof(Y3dInputListEntry *), cmp);
  return true;
}

} // namespace

// Grows, sorts, fills and then shows or hides the rows. A negative rows refills the existing rows
// but neither adds any nor changes which are visible. Row contents follow the sorted view, so this
// has to run again after the entries or the sort column change.
void Y3dInputList_Update(Y3dInputList *list, int64_t rows, void *clientData)
{
  if (!list)
    return;
  const int64_t entries = list->Entries ? list->Entries_Count : 0;
  XyWidget *matrix = list->RowMatrix;
  // Remembers whether the caller had already suspended layout, so that the end of this function
  // doesn't switch it back on too early.
  const bool suspended = matrix && !matrix->GeometryUpdateEnabled;
  if (matrix)
    Xy_GeometryUpdateDisable(matrix);
  // Every entry gets a row of its own: a count below the entries still
  // grows the rows to them.
  if (rows >= 0)
    _Grow(list, std::max(rows, entries), clientData);
  // A failed sort makes this false, so no row is filled and Sorted, which may not match the
  // entries, is not read.
  const bool sorted = list->Rows_Count > 0 && _Sort(list);
  // Only built rows are filled, whatever the count asked for.
  const int64_t filled = sorted ? std::min(entries, list->Rows_Count) : 0;
  // If memory allowed only three rows for five entries, the first three of the sorted view are
  // shown.
  for (int64_t k = 0; k < filled; k++) {
    const Y3dInputListEntry *e = list->Sorted[k];
    const Y3dInputListRow &r = list->Rows[k];
    if (!e)
      continue;
    if (r.ModelLabel)
      XyLabel_SetString(r.ModelLabel, e->ModelLabel, 0);
    if (r.ObjectLabel)
      XyLabel_SetString(r.ObjectLabel, e->ObjectLabel, 0);
    if (r.Active)
      XyToggleButton_SetState(r.Active, e->Active != 0, 0);
  }
  // With eight rows and five filled, the widgets of rows 0 to 4 are shown and those of rows 5 to 7
  // hidden. They are gathered first and changed in a single call.
  if (rows >= 0 && list->Rows_Count > 0) {
    std::vector<XyChangeManageItem> items;
    for (int64_t k = 0; k < list->Rows_Count; k++) {
      const Y3dInputListRow &r = list->Rows[k];
      for (XyWidget *w : {r.ModelLabel, r.ObjectLabel, r.Active, r.Show, r.Pick, r.Remove})
        if (w)
          items.push_back({w, (uint8_t)(k < filled)});
    }
    if (!items.empty())
      XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  }
  // Marks the header of the sort column and turns the arrows to the sort direction. The casts to
  // 64 bits matter because a variable argument list doesn't convert values to the width the callee
  // reads.
  for (int64_t c = 0; list->Columns && c < list->Columns_Count; c++)
    if (XyWidget *header = list->Columns[c].HeaderButton)
      Xy_SetValuesVa(header, XyN(Set), (uint64_t)(c == list->SortColumn), XyN(ArrowDirection),
                     (uint64_t)(list->SortDirection == 1 ? 2 : 3), nullptr);
  if (matrix && !suspended)
    Xy_GeometryUpdateEnable(matrix, _RESUME);
  // One scroll increment covers one row with its gap: a row 20 high with a spacing of 2 gives 22.
  // The height is taken from row 0, so at least one row must exist.
  if (list->ScrolledWindow && matrix && list->Rows_Count > 0) {
    int32_t spacing = 0;
    XyArg get = {XyN(SpacingY), _W(&spacing)};
    Xy_GetValues(matrix, &get, 1);
    const uint64_t step = (uint64_t)(XyMatrix_RowSizeY(matrix, 0) + spacing);
    Xy_SetValuesVa(list->ScrolledWindow, XyN(Increment), step, XyN(ScrollWheelIncrement), step,
                   XyN(SmoothScrollSteps), (uint64_t)4, XyN(ScrollWheelSmoothSteps), (uint64_t)2,
                   nullptr);
  }
}

// The entry owns its four texts. The plain names come from the C allocator and the labels are
// XyStrings, so each kind needs its own release call.
void Y3dInputListEntry_Free(Y3dInputListEntry *entry)
{
  if (!entry)
    return;
  free(entry->ModelName);
  XyString_Free(entry->ModelLabel);
  free(entry->ObjectName);
  XyString_Free(entry->ObjectLabel);
  free(entry);
}

void Y3dInputList_FreeContents(Y3dInputList *list)
{
  if (!list)
    return;
  // Sorted holds the same pointers as Entries, so just its array is freed; the entries are
  // released once, through Entries, in the loop below.
  free(list->Sorted);
  for (int64_t i = 0; list->Entries && i < list->Entries_Count; i++)
    Y3dInputListEntry_Free(list->Entries[i]);
  free(list->Entries);
  // Frees the records of the rows, not the widgets they point to.
  free(list->Rows);
  free(list->Columns);
  *list = {};
}

int _CmpModelNameUp(const void *a, const void *b)
{
  return _CmpNames(_Entry(a)->ModelName, _Entry(b)->ModelName);
}
// Negating the upward result keeps the two directions exact mirrors, with equal names equal in
// both.
int _CmpModelNameDn(const void *a, const void *b) { return -_CmpModelNameUp(a, b); }
int _CmpObjectNameUp(const void *a, const void *b)
{
  return _CmpNames(_Entry(a)->ObjectName, _Entry(b)->ObjectName);
}
int _CmpObjectNameDn(const void *a, const void *b) { return -_CmpObjectNameUp(a, b); }
// Inactive entries first.
int _CmpActiveFlagUp(const void *a, const void *b)
{
  // For an inactive a and an active b this is 0 - 1 = -1, which puts a first. Two entries in the
  // same state give 0.
  return (_Entry(b)->Active ? 0 : 1) - (_Entry(a)->Active ? 0 : 1);
}
int _CmpActiveFlagDn(const void *a, const void *b) { return -_CmpActiveFlagUp(a, b); }
