/* What the toolkit core uses of the widget set: the label, scale and button
   classes, giving a label its drawable string, setting a scale's value,
   the deferred button records, and the matrix margins a toggle reads. */
#ifndef XY_WIDGETSET_H
#define XY_WIDGETSET_H

#include "xy/Callback.h"
#include "xy/Deferred.h"
#include "xy/Label.h"
#include "xy/PushButton.h"
#include "xy/ToggleButton.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

extern XyWidgetClassRec *XyLabelWidget_class, *XyScaleWidget_class;
extern XyDClass XyDSeparator_class;

/* Gives a label the drawable string (a copy, or with copy 0 the string
   itself, which the caller must not free) and sizes the label to it. */
void XyLabel_SetStringBinary(XyWidget *label, XyStringBinary *binary, int copy);
/* Sets a scale's value; with notify 0 no value-changed callback runs. */
void XyScale_SetValue(XyWidget *scale, int32_t value, int notify);

/* The matrix's margins as one value (MarginSizeX low, MarginSizeY high);
   0 for any other widget. */
int64_t XyWidget_GetMargin(XyWidget *widget);

Y_END_DECLS

#endif
