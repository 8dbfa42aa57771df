/* The status line at the bottom of the 3D panel: timed messages, a default
   message and a stack of pushed messages, the progress indicator with its
   Stop button, and the undo-stack indicator. Every print and push takes a
   level that it does not use and answers with the message's ID (0: not
   shown or refused). GUI thread only. */
#ifndef YAPP_STATUS_H
#define YAPP_STATUS_H

#include <stdarg.h>

#include "ycore/Defs.h"
#include "xy/Progress.h"
#include "xy/String.h"
#include "yapp/Panel.h"

Y_BEGIN_DECLS

/* An entry of the message stack. */
typedef struct Y3dpMessage {
  int64_t ID;
  int64_t Reserved;
  XyString *Text;
  uint8_t NotOwned;                     /* 1: the stack does not free Text */
} Y3dpMessage;

/* Entry 0 holds the default message, 1..15 the pushed ones. */
enum { Y3DP_MESSAGE_STACK_SIZE = 16 };

extern XyProgressIndicator Y3dp_ProgressIndicator;
extern XyWidget *Y3d_UndoBufferDisplayW;

/* Builds the panel's status panel on first use, then shows or hides it and
   stores on in the StatusPanel preference. */
void Y3dp_StatusPanelOnOff(Y3dPanel *panel, uint8_t on);
void Y3dp_StatusPanelFree(void);

int64_t Y3dp_PrintMessage(int level, int32_t time_ms, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
/* The caller keeps string; a null string clears the status line. */
int64_t Y3dp_PrintCompoundMessage(int level, int32_t time_ms, XyString *string);
/* A compound string built from the toolkit's segment list (ending in 0). */
int64_t Y3dp_PrintCompoundMessageVa(int level, int32_t time_ms, ...);

int64_t Y3dp_SetDefaultMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Y3dp_ClearDefaultMessage(void);

int64_t Y3dp_PushMessage(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
int64_t Y3dp_PushCompoundMessage(int level, XyString *string, uint8_t notOwned);
int64_t Y3dp_PushHTMLMessage(int level, const char *html);
/* 0, or -71 without a status label or a pushed message. */
int Y3dp_ChangeCompoundMessage(XyString *string);
/* 0, or -138 when no entry has the ID (string is then freed). */
int Y3dp_ChangeCompoundMessageByID(int64_t id, XyString *string);
/* 1 when the top entry had the ID and was popped, 0 otherwise. */
int Y3dp_PopMessage(int64_t id);
void Y3dp_ResetMessageStack(void);
/* Makes the stack owner of a string that its owner gives up while the
   stack still shows it (as kept by the caller): 1 then, 0 when the stack
   does not hold it. */
int Y3dp_MessageStackTakeOver(const XyString *string);

/* The progress scale's text; a null format clears it. */
void Y3dProgressIndicator_SetMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Y3dProgressIndicator_SetMessageCB(void *client, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void Y3dProgressIndicator_SetMessageVa(const char *format, va_list args)
    __attribute__((format(printf, 1, 0)));
/* A fraction from 0 to 1 shows the scale (and Stop with an abort
   function); a negative one hides both. */
void Y3dProgressIndicator_Set(XyProgressStopProc abortFunction, void *data, float fraction);

Y_END_DECLS

#endif
