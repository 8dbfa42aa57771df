/* The dialogs the whole program shares: a message, an error and a question
   dialog with free button rows and an answer callback, an error message
   with one Ok button, a single working message with a progress scale and
   sixteen numbered progress messages; each is built on first use and
   reused. Also the dialog start-up: text actions, theme colours, icons. */
#ifndef XY_SHAREDDIALOGS_H
#define XY_SHAREDDIALOGS_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/String.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* The number of numbered progress messages. */
enum { XYDIALOGS_PROGRESS_SLOTS = 16 };

/* After the answer callback (or null) a null-ended list of dialog resource
   pairs, among them any number of ("Button", label); the last button is
   the default. The callback gets the button's index as client data. */
int Xy_MessageDisplayVa(XyWidget *parent, const char *title, const char *message,
                        XyCallbackProc answer, ...);
int Xy_ErrorDisplayVa(XyWidget *parent, const char *title, const char *message,
                      XyCallbackProc answer, ...);
int Xy_QuestionDisplayVa(XyWidget *parent, const char *title, const char *question,
                         XyCallbackProc answer, ...);
/* The answer is 1 for yes (the default button), 0 for no. */
int Xy_QuestionYesNo(XyWidget *parent, const char *title, const char *question,
                     const char *yesLabel, const char *noLabel, XyCallbackProc answer,
                     XyWidget *centerTo);
void Xy_QuestionUndisplay(void);
void Xy_MessageDisplay(void);
/* The caller keeps its string. */
void Xy_ErrorDisplay(XyWidget *parent, const char *title, const XyString *message);
/* The progress scale (0 to 1000), null when the dialog can't be made. */
XyWidget *Xy_SingleWorkingMessageDisplayVa(XyWidget *widget, const char *message, ...);
/* The slot's shell; null for an index outside 0 to 15. */
XyWidget *Xy_ProgressMessageDisplayVa(XyWidget *widget, int32_t index, const char *message, ...);
/* The scale of a progress slot, null when it has none. */
XyWidget *Xy_ProgressMessageScale(int32_t index);
/* A one-shot timer that calls the function (when given) and then hides
   the single working message; its id. */
uint32_t XyUndisplayMessageWithTimer(int32_t milliseconds, void (*function)(void));

int XyDialogs_Init(XyApp *app, XyWidget *widget, const YcRGBAiColor *background,
                   const YcRGBAiColor *listBackground, const YcRGBAiColor *foreground,
                   const YcRGBAiColor *textFieldBackground,
                   const YcRGBAiColor *textFieldForeground, const YcRGBAiColor *textFieldFocus,
                   const YcRGBAiColor *highlight);
void XyDialogs_Free(void);
/* Empties the 16 progress slots (the dialog start-up). */
void _XySharedDialogs_ClearProgressSlots(void);

Y_END_DECLS

#endif
