// The toolkit's X error handlers. A protocol error is reported and the
// program goes on: the request that failed may come from any client race
// (a window the window manager destroyed first), and stopping would lose
// the user's unsaved work.
#include <X11/Xlib.h>
#include <stdio.h>

#include "ycore/Log.h"
#include "../Private.h"

namespace {

XErrorHandler _PreviousErrorHandler;
XIOErrorHandler _PreviousIOErrorHandler;

int _ErrorHandler(Display *display, XErrorEvent *event)
{
  return _X_ErrorHandler(display, event);
}

} // namespace

int _X_ErrorHandler(struct _XDisplay *display, void *event)
{
  static char text[16384];
  XGetErrorText(display, ((XErrorEvent *)event)->error_code, text, sizeof text);
  printf("%s() %s:%d  Xy X11 Error: %s%s%s\n", "_X_ErrorHandler", "ErrorHandlers", __LINE__,
         YCodeRed, text, YCodeNormal);
  fflush(stdout);
  return 0;
}

int _X_IOErrorHandler(struct _XDisplay *)
{
  printf("Big trouble! Exiting.\n");
  fflush(stdout);
  return 0;
}

void _XyX_InstallErrorHandlers(void)
{
  _PreviousErrorHandler = XSetErrorHandler(_ErrorHandler);
  _PreviousIOErrorHandler = XSetIOErrorHandler(_X_IOErrorHandler);
}

void _XyX_RestoreErrorHandlers(void)
{
  XSetErrorHandler(_PreviousErrorHandler);
  XSetIOErrorHandler(_PreviousIOErrorHandler);
  _PreviousErrorHandler = nullptr;
  _PreviousIOErrorHandler = nullptr;
}
