// Column lists: a scrolled window whose header has one button per column
// above a list matrix that takes the buttons' widths as its columns'
// minimums. A click on a header button chooses the sort column (the
// button's place in the header) and the direction (its arrow), and the
// owner hears of every change.
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "ycore/List.h"
#include "ycore/Result.h"
#include "xy/ColumnList.h"
#include "xy/Matrix.h"
#include "xy/ScrolledWindow.h"
#include "xy/ToggleButton.h"
#include "../Private.h"

namespace {

enum { _ARROW_UP = 2, _ARROW_DOWN = 3 };

void _CB_TopHeaderButtonA(XyWidget *button, void *closure, void *callData)
{
  auto *list = (XyColumnList *)closure;
  XyWidget *window = button->Parent;
  if (!list || !window || !_XyIsManager(window))
    return;
  const XyManagerPart *m = _XyManagerOf(window);
  const int64_t index =
      YLst_PointerGetIndex((void *const *)m->HeaderChildren, m->HeaderChildren_Count, button);
  if (index < 0)
    return;
  const auto *data = (const XyToggleButtonCallbackData *)callData;
  const int8_t direction = data && data->Direction == _ARROW_DOWN ? -1 : 1;
  if (index == list->SortColumn && direction == list->SortDirection)
    return;
  list->SortColumn = (int16_t)index;
  list->SortDirection = direction;
  if (list->Callback)
    list->Callback(list, -1, list->ClientData, direction);
}

} // namespace

void XyColumnList_Init(XyColumnList *list)
{
  if (!list)
    return;
  memset(list, 0, sizeof *list);
  list->SortColumn = 0;
  list->SortDirection = 1;
}

int XyColumnList_Create(XyColumnList *list, XyWidget *parent, XyColumnListCallback callback,
                        void *clientData, ...)
{
  if (!list || !parent)
    return YRES_INVALID_PARAMETERS;
  XyColumnList_Init(list);
  list->Callback = callback;
  list->ClientData = clientData;

  XyArg windowArgs[] = {
      {XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)&Xy_ListBackgroundRGBAiColor},
      {XyN(ScrollBarTroughColorPtr), (uint64_t)(uintptr_t)&Xy_ListBackgroundRGBAiColor},
      {XyN(SliderColorPtr), (uint64_t)(uintptr_t)&Xy_ScrollbarSliderRGBAiColor},
      {XyN(ShadowThickness), 2},
      {XyN(ShadowType), XYSHADOW_SUNKEN},
      {XyN(WorkAreaShadowThickness), 0},
      {XyN(ScrollingPolicy), XYSCROLLING_AUTOMATIC},
      {XyN(ScrollBarDisplayPolicyX), XYSCROLLBAR_AS_NEEDED},
      {XyN(ScrollBarDisplayPolicyY), XYSCROLLBAR_AS_NEEDED},
      {XyN(Spacing), 2},
  };
  XyWidget *inner = XyScrolledWindow_New(parent, "MergeInputsScrolledWindowW", windowArgs,
                                         (uint32_t)(sizeof windowArgs / sizeof windowArgs[0]));
  if (!inner)
    return YRES_COULD_NOT_INIT;
  XyWidget *window = _XyScrolledWindow_Part(inner) ? inner : inner->Parent;
  list->Inner = inner;
  list->ScrolledWindow = window;
  list->ScrollBarY = _XyScrolledWindow_Part(window)->ScrollBarY;

  int result = YRES_SUCCESS;
  bool anyResizable = false;
  va_list ap;
  va_start(ap, clientData);
  for (const char *name; (name = va_arg(ap, const char *)) != nullptr;) {
    const uint8_t resizable = (uint8_t)va_arg(ap, int);
    auto *column = (XyColumnListColumn *)calloc(1, sizeof(XyColumnListColumn));
    if (!column) {
      result = YRES_NO_MEMORY;
      break;
    }
    column->Resizable = resizable;
    anyResizable |= resizable != 0;
    std::vector<XyArg> args;
    if (*name) {
      const bool sorted = list->Columns_Count == list->SortColumn;
      args.push_back({XyN(Set), (uint64_t)sorted});
      args.push_back(
          {XyN(ArrowDirection), (uint64_t)(list->SortDirection == 1 ? _ARROW_UP : _ARROW_DOWN)});
    } else {
      args.push_back({XyN(Sensitive), 0});
    }
    args.push_back({XyN(ResizableX), resizable});
    XyWidget *button =
        XyScrolledWindow_TopHeaderAddButton(name, window, args.data(), (uint32_t)args.size());
    if (button && *name)
      XyAddCallback(button, XyN(ActivateCallback), _CB_TopHeaderButtonA, list);
    column->HeaderButton = button;
    if (YLst_PointerAdd((void ***)&list->Columns, &list->Columns_Count, column) < 0) {
      free(column);
      result = YRES_NO_MEMORY;
      break;
    }
  }
  va_end(ap);
  // Without a resizable column an insensitive filler takes up the rest.
  if (!anyResizable) {
    XyArg filler = {XyN(Sensitive), 0};
    XyScrolledWindow_TopHeaderAddButton("", window, &filler, 1);
  }

  XyArg matrixArgs[] = {
      {XyN(MarginSizeX), 4},
      {XyN(MarginSizeY), 4},
      {XyN(SpacingX), 10},
      {XyN(SpacingY), 2},
      {XyN(Columns), (uint64_t)list->Columns_Count},
      {XyN(ShadowThickness), 0},
      {XyN(Orientation), XYMATRIX_HORIZONTAL},
      {XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)&Xy_ListBackgroundRGBAiColor},
      {XyN(WidgetWithHeader), (uint64_t)(uintptr_t)window},
  };
  list->ListMatrix = XyWidget_ManagedNew("ListMatrixW", XyMatrixWidget_class, inner, matrixArgs,
                                         (uint32_t)(sizeof matrixArgs / sizeof matrixArgs[0]));
  if (list->ListMatrix)
    XyScrolledWindow_SetAreas(window, nullptr, nullptr, list->ListMatrix);
  XyWidget_Manage(window);
  return result;
}
