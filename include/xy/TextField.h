/* The text field: one line of editable text in a rounded, shadowed frame,
   scrolled sideways to keep the cursor in view, with the PRIMARY
   selection and the CLIPBOARD. */
#ifndef XY_TEXTFIELD_H
#define XY_TEXTFIELD_H

#include "xy/Text.h"

Y_BEGIN_DECLS

typedef struct XyTextFieldWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyTextPart Text;
} XyTextFieldWidget;

extern XyWidgetClassRec *XyTextField_class;

/* New copies of the text (8-bit: "." above 255), null without text. */
char *XyTextField_GetString(XyWidget *field);
char *XyTextField_GetStringUTF8(XyWidget *field);
int32_t *XyTextField_GetStringW(XyWidget *field);
void XyTextField_SetString(XyWidget *field, const char *text, int notify);
void XyTextField_SetStringUTF8(XyWidget *field, const char *utf8, int notify);
void XyTextField_SetStringW(XyWidget *field, const int32_t *text, int notify);
void XyTextField_Insert(XyWidget *field, int64_t position, const char *text);
void XyTextField_Replace(XyWidget *field, int64_t from, int64_t to, const char *text);
void XyTextField_ClearSelection(XyWidget *field);
void XyTextField_SetSelection(XyWidget *field, int64_t first, int64_t second);
void XyTextField_SelectAll(XyWidget *field);
int64_t XyTextField_GetLastPosition(XyWidget *field);
int64_t XyTextField_GetInsertionPosition(XyWidget *field);
void XyTextField_SetInsertionPosition(XyWidget *field, int64_t position);

/* The dialogs' text actions: clear the value, insert a tab, activate. */
void XyA_Delete_All(XyWidget *widget, XyEvent *event, char **params, uint32_t *count);
void XyA_Insert_Tab(XyWidget *widget, XyEvent *event, char **params, uint32_t *count);
void XyA_TextActivate(XyWidget *widget, XyEvent *event, char **params, uint32_t *count);
/* Registers the three under "XyAs_Delete_All", "XyAs_Insert_Tab" and
   "XyAs_TextActivate". */
void XyDialogs_AddTextActions(XyApp *app);

Y_END_DECLS

#endif
