/* Dialog shells: the creation record filled from resource pairs, the
   dialog types and the standard children each builds (message box, work
   area matrix, icon label, message label), finding those children again,
   adding buttons, changing a live dialog, and the dialog extension class
   whose OK and Cancel callback lists a shell can carry. */
#ifndef XY_DIALOG_H
#define XY_DIALOG_H

#include <stdarg.h>

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Shell.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct YpImage YpImage;

/* Dialog types. */
enum {
  XYDIALOG_WARNING = 0, XYDIALOG_INFORMATION = 1, XYDIALOG_MESSAGE = 2, XYDIALOG_QUESTION = 3,
  XYDIALOG_PLAIN = 4, XYDIALOG_REFUSED = 5, XYDIALOG_PLAIN_OTHER = 6, XYDIALOG_WARNING_OTHER = 7
};

/* Child codes of XyDialog_GetChild. */
enum {
  XYDIALOG_MESSAGE_BOX = 0, XYDIALOG_WORK_AREA = 1, XYDIALOG_MESSAGE_LABEL = 18,
  XYDIALOG_WORK_AREA_FIRST = 20
};

typedef struct XyDialogArgs {
  XyShellArgs Shell;
  int32_t StackingPriority;    /* of the shell; 0 none */
  uint8_t CreateImageFrame;
  int32_t SpareMarginX, SpareMarginY; /* read by nothing */
  int32_t ShadowThickness;
  int32_t WorkAreaType;        /* 0 none, 1 a matrix */
  int32_t ButtonAlignment, ButtonSpacing;
  uint8_t CreateButtons, ButtonsStretch, ButtonsUniformWidth, CreateMessageLabel,
      CreateSeparator;
  YpImage *Image;
  const char *MessageString;
  XyColor ForegroundColor, ButtonColor, TroughColor, HighlightColor;
  void *Messages;
  int32_t HostListVisibleItemCount;
} XyDialogArgs;

extern const char _Title_MessageBox[], _Title_QuestionBox[], _Title_Default[];
/* The dialog icons; null until the shared dialogs make them. */
extern YpImage *_Image_DialogInfo, *_Image_DialogQuestion, *_Image_DialogWarning;

void _XyDialogInitArgs(XyDialogArgs *args, int type);
/* From (name, value) pairs; unknown names are skipped with their value. */
void _XyDialogGetArgs(XyDialogArgs *args, XyArg *pairs, uint32_t count);
/* From a null-ended list read one 64-bit word at a time: a known name
   takes the next word as its value, any other word is passed over alone. */
void _XyDialogGetArgsVa(XyDialogArgs *args, va_list list);

XyWidget *XyDialog_New(int type, const char *name, XyWidget *parent, XyArg *pairs, uint32_t count);
XyWidget *XyDialog_NewVa(int type, const char *name, XyWidget *parent, ...);
XyWidget *Xy_TopDialogNew(XyApp *app, int type, const char *name, XyArg *pairs, uint32_t count);
XyWidget *Xy_TopDialogNewVa(XyApp *app, int type, const char *name, void *extra, ...);
XyWidget *_XyDialog_Create(XyApp *app, XyDialogArgs *args, int type, const char *name,
                           XyWidget *parent, XyWidget **messageBox, XyWidget **workArea,
                           XyWidget **messageLabel);
XyWidget *XyDialog_GetChild(XyWidget *dialog, int code);
XyWidget *XyDialog_AddButton(const char *name, XyWidgetClassRec *cls, XyWidget *messageBox,
                             int isDefault);
void XyDialog_SetValuesVa(XyWidget *dialog, ...);
void XyDialog_GetValuesVa(XyWidget *dialog, ...);

/* The dialog extension class and its records. */
typedef struct XyDialogCallbackList {
  XyCallbackRec *Pairs;
  int64_t Count;
} XyDialogCallbackList;
typedef struct XyDialogExtension {
  void *Reserved[3];
  XyWMShellExtensionClass *Class;
  XyDialogCallbackList OkCallback, CancelCallback;
} XyDialogExtension;
extern XyWMShellExtensionClass XyDialog_classrec;
extern XyWMShellExtensionClass *XyDialog_class;

Y_END_DECLS

#endif
