/* The progress indicator: a status label, a thermometer scale and a Stop
   button in a row, which the application places in its status panel. */
#ifndef XY_PROGRESS_H
#define XY_PROGRESS_H

#include <stdarg.h>

#include "xy/Resources.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef void (*XyProgressStopProc)(void *userData, void *indicator, void *callData);

typedef struct XyProgressIndicator {
  XyWidget *StatusLabel;       /* "StatusMessageLabelW" */
  XyWidget *Scale;             /* "ProgressScaleW" */
  XyWidget *StopButton;        /* "Stop" */
  XyProgressStopProc StopCallback;
  void *UserData;
} XyProgressIndicator;

void XyProgressIndicator_Init(XyProgressIndicator *indicator, XyWidget *parent, XyArg *args,
                              uint32_t count);
void XyProgressIndicator_Set(XyProgressIndicator *indicator, XyProgressStopProc callback,
                             void *userData, float fraction);
void XyProgressIndicator_SetMessage(XyProgressIndicator *indicator, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void XyProgressIndicator_SetMessageVa(XyProgressIndicator *indicator, const char *format,
                                      va_list args) __attribute__((format(printf, 2, 0)));

Y_END_DECLS

#endif
