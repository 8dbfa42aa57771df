/* What the toolkit core uses of the widget set: the label, scale and push
   button classes, giving a label its drawable string, setting a scale's
   value, and the deferred button records and their forwarding callbacks. */
#ifndef XY_WIDGETSET_H
#define XY_WIDGETSET_H

#include "xy/Callback.h"
#include "xy/Deferred.h"
#include "xy/Label.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

extern XyWidgetClassRec *XyLabelWidget_class, *XyScaleWidget_class, *XyPushButton_class;

/* Gives a label the drawable string (a copy, or with copy 0 the string
   itself, which the caller must not free) and sizes the label to it. */
void XyLabel_SetStringBinary(XyWidget *label, XyStringBinary *binary, int copy);
/* Sets a scale's value; with notify 0 no value-changed callback runs. */
void XyScale_SetValue(XyWidget *scale, int32_t value, int notify);

/* The deferred push button: the deferred header, then its own fields. */
typedef struct XyDPushButton {
  XyDWidget Head;
  XyDCallbackList ActivateCallback;
  XyCallbackProc Callback;
  void *ClientData;
  uint8_t Mnemonic;
  char *Accelerator, *AcceleratorText, *Tip;
  YpImage *Image, *ActiveImage, *ArmImage;
  uint8_t OptionsButton;
  int32_t ImageBlendMode;      /* below 0: the button's default */
} XyDPushButton;

extern XyDClass _XyDPushButton_class, _XyDToggleButton_class, XyDSeparator_class;
void _XyCB_PushButton(XyWidget *button, void *record, void *callData);
void _XyCB_ToggleButton(XyWidget *button, void *record, void *callData);

Y_END_DECLS

#endif
