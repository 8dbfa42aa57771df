// The actions dialogs and panels bind on their text fields: clear the
// value, insert a tab at the cursor, and report activation.
#include "TextCommon.h"
#include "xy/TextField.h"
#include "../Private.h"

void XyA_Delete_All(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  if (!w)
    return;
  if (XyIsSubclass(w, XyTextField_class)) {
    if (((XyTextFieldWidget *)w)->Text.Editable)
      XyTextField_SetString(w, "", 1);
    return;
  }
  if (XyIsSubclass(w, XyTextWidget_class)) {
    XyText_SetString(w, "", 1, 1);
    return;
  }
  Xy_SetValuesVa(w, XyN(Value), "", nullptr);
}

// The cursor moves behind the tab only when the tab went in.
void XyA_Insert_Tab(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  if (!w || !XyIsSubclass(w, XyTextField_class))
    return;
  const int64_t position = XyTextField_GetInsertionPosition(w);
  const int64_t length = XyTextField_GetLastPosition(w);
  XyTextField_Insert(w, position, "\t");
  if (XyTextField_GetLastPosition(w) > length)
    XyTextField_SetInsertionPosition(w, std::clamp<int64_t>(position, 0, length) + 1);
}

void XyA_TextActivate(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  if (!w || !XyIsSubclass(w, XyTextField_class))
    return;
  _XyText_Activate(w, event, XYCR_TEXT_ACTIVATE, 0);
}

void XyDialogs_AddTextActions(XyApp *app)
{
  static XyAction actions[] = {{"XyAs_Delete_All", XyA_Delete_All},
                               {"XyAs_Insert_Tab", XyA_Insert_Tab},
                               {"XyAs_TextActivate", XyA_TextActivate}};
  XyApp_AddActions(app, actions, 3);
}
