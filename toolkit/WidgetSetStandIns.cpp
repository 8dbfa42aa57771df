// What the toolkit uses of the widget set and the text widgets, in its
// least form until those classes exist: no scale, text-field or label
// class, no text to select, and the screen's black and white pixels kept
// from the first display. The functions are weak, so a program that has
// the real ones takes them.
#include "xy/ImageDraw.h"
#include "xy/Traversal.h"

XyWidgetClassRec *XyScaleWidget_class = nullptr;
XyWidgetClassRec *XyTextField_class = nullptr;
XyWidgetClassRec *XyLabelWidget_class = nullptr;
unsigned long XyX_Black = 0, XyX_White = 1;

__attribute__((weak)) void XyTextField_SetSelection(XyWidget *, int64_t, int64_t, uint64_t)
{
}

__attribute__((weak)) void XyTextField_ClearSelection(XyWidget *, uint64_t)
{
}

__attribute__((weak)) int64_t XyTextField_GetLastPosition(XyWidget *)
{
  return 0;
}

__attribute__((weak)) XyWidget *_XyScale_GetTextField(XyWidget *)
{
  return nullptr;
}

__attribute__((weak)) int32_t _XyScale_GetLabelWidth(XyWidget *)
{
  return 0;
}

__attribute__((weak)) int32_t _XyLabel_GetContentWidth(XyWidget *)
{
  return 0;
}
