// A peer's pasted value handed to the paste receiver of a text field or a
// multi-line text widget that has no window: the first byte picks the type
// (STRING or UTF8_STRING), the selection (PRIMARY or CLIPBOARD), whether a
// selection exists, the widget and whether the multi-line widget edits its
// compound string; the second the position; the rest is the value as the
// peer sent it.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xy.h"
#include "../toolkit/widgets/TextCommon.h"

namespace {

constexpr unsigned long _PRIMARY = 1, _STRING = 31, _UTF8 = 300, _CLIPBOARD = 301;

XyWidget *_Root()
{
  static XyApp *app = XyApp_New("TextPaste");
  static XyDisplay display = [] {
    XyDisplay d{};
    d.App = app;
    d.Atoms[XYATOM_UTF8_STRING] = _UTF8;
    d.Atoms[XYATOM_CLIPBOARD] = _CLIPBOARD;
    return d;
  }();
  static XyWidget *root = [] {
    XyWidget *r = XyAppShell_New(app, "root", "Root", XyManagerWidget_class, nullptr, nullptr, 0);
    r->Display = &display;
    return r;
  }();
  return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2)
    return 0;
  const bool multi = data[0] & 8;
  XyWidget *field;
  if (multi) {
    XyArg args[] = {{XyN(Value), (uint64_t)(uintptr_t) "ab\n\tcd\nef"},
                    {XyN(UndoStepsMax), 4},
                    {XyN(Editable), 1},
                    {XyN(EditCompoundString), (uint64_t)((data[0] & 16) != 0)}};
    field = XyWidget_New("text", XyTextWidget_class, _Root(), args, 4);
  } else {
    XyArg args[] = {{XyN(StringUTF8), (uint64_t)(uintptr_t) "abcdef"}, {XyN(UndoStepsMax), 4}};
    field = XyWidget_New("field", XyTextField_class, _Root(), args, 2);
  }
  if (!field)
    return 0;
  if (data[0] & 4)
    _XyText_SetSelection(field, 1, 4);
  unsigned long selection = data[0] & 2 ? _CLIPBOARD : _PRIMARY;
  unsigned long type = data[0] & 1 ? _UTF8 : _STRING;
  int32_t format = 8;
  uint64_t length = size - 2;
  void *value = malloc(length ? length : 1);
  memcpy(value, data + 2, length);
  _XyText_Receive(field, (void *)(intptr_t)(data[1] % 12), &selection, &type, value, &length,
                  &format);
  XyText_Undo(field, nullptr);
  XyText_Redo(field, nullptr);
  if (multi) {
    free(XyText_GetString(field, nullptr));
    free(XyText_GetStringUTF8(field, nullptr));
  } else {
    free(XyTextField_GetStringUTF8(field));
  }
  XyWidget_Free(field);
  return 0;
}
