/* The message box: the standard shape of a dialog, one work area on top,
   an optional separator below it and a row of push and toggle buttons at
   the bottom. Children take their roles by their class when inserted. */
#ifndef XY_MESSAGEBOX_H
#define XY_MESSAGEBOX_H

#include "xy/Callback.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* "ButtonAlignment": 1 flush right, 2 centred, 3 spread. */
enum { XYBUTTONS_RIGHT = 1, XYBUTTONS_CENTER = 2, XYBUTTONS_SPREAD = 3 };

/* The child code of Xy_MessageBoxGetChild that finds the separator. */
enum { XYDIALOG_SEPARATOR = 22 };

typedef struct XyMessageBoxPart {
  int32_t ButtonAlignment, WorkAreaMarginSizeX, WorkAreaMarginSizeY, ButtonSpacing;
  int32_t ButtonRowHeight;     /* computed */
  XyWidget *WorkArea, *Separator;
  XyWidget **Buttons;          /* in insertion order */
  int32_t Buttons_Count;
  XyCallbackList *OkCallback, *CancelCallback, *HelpCallback; /* for the dialog layer */
  uint8_t WorkAreaResizePolicyX, WorkAreaResizePolicyY; /* bit 1 may shrink, bit 2 may grow */
  uint8_t ButtonsStretch, ButtonsUniformWidth;
} XyMessageBoxPart;

typedef struct XyMessageBoxWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
  XyMessageBoxPart MessageBox;
} XyMessageBoxWidget;

extern XyWidgetClassRec *XyMessageBoxWidget_class;

/* The separator for code 22; null for any other code. */
XyWidget *Xy_MessageBoxGetChild(XyWidget *messageBox, int code);

Y_END_DECLS

#endif
