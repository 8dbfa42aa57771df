// Stand-ins for the toolkit's widget and display services, for programs
// built without the toolkit: no widget has a base part, a parent or a
// window, and there is no keyboard to ask.
#include "ycore/KeyTable.h"
#include "ycore/Result.h"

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
