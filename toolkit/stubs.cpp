// Stand-ins for the toolkit's widget, display and timer services, for
// programs built without the toolkit: no widget has a base part, a parent or
// a window, there is no keyboard to ask and no timer runs.
#include "ycore/KeyTable.h"
#include "ycore/Result.h"
#include "xy/Timer.h"

struct XyBase *XyWidgetGetBase(XyWidget *)
{
  return nullptr;
}

XyWidget *Xy_Parent(XyWidget *)
{
  return nullptr;
}

struct _XDisplay *XyX_Display(XyWidget *)
{
  return nullptr;
}

unsigned long XyX_Window(XyWidget *)
{
  return 0;
}

unsigned long XyX_DefaultRootWindow(struct _XDisplay *)
{
  return 0;
}

int XyX_QueryKeyboard(XyDisplay *, char *, uint32_t *)
{
  return YRES_NOT_IMPLEMENTED;
}

// Without the toolkit's event loop no timer fires: none is made (id 0).
uint32_t XyTimer_Add(int32_t, XyTimerProc, void *)
{
  return 0;
}

// Names that image-file modules built for the main program refer to when they
// build their option widgets; in a program without the toolkit they make no
// widgets, so such a module receives nulls.
extern "C" {
struct XyArg;
struct XyApp;
struct XyProgressIndicator;

// No application and no indicator to show progress in.
XyApp *Xy_App = nullptr;

int32_t XyApp_Sync(XyApp *)
{
  return 0;
}

int32_t XyApp_SyncRedraw(XyApp *)
{
  return 0;
}

void XyProgressIndicator_Set(XyProgressIndicator *, void (*)(void *, void *, void *), void *,
                             float)
{
}

void XyProgressIndicator_SetMessage(XyProgressIndicator *, const char *, ...)
{
}

struct XyWidgetClassRec;

void Xy_SetValuesVa(XyWidget *, ...)
{
}

XyWidget *XyWidget_ManagedNew(const char *, XyWidgetClassRec *, XyWidget *, XyArg *, int)
{
  return nullptr;
}

void XyAddCallback(XyWidget *, const char *, void (*)(XyWidget *, void *, void *), void *)
{
}
}
