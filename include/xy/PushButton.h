/* The push button: the label part on a raised face that looks pressed
   while held and lighter while hovered, with an optional default-button
   ring and options sub-button; and the deferred push button that menus and
   tool bars turn into one. */
#ifndef XY_PUSHBUTTON_H
#define XY_PUSHBUTTON_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Label.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* The Xy_Verbosity from which buttons write the stages of their pictures
   to /tmp (a debugging aid; off by default). */
enum { XYBUTTON_DEBUG_VERBOSITY = 2 };

/* Bits of the button state word. */
enum { XYBUTTON_HOVER = 0x01, XYBUTTON_ARMED = 0x02, XYBUTTON_SUB_ARMED = 0x04 };

/* Call data of the push-button callbacks: reason 5 arm, 11 disarm, 1
   activate, 2 activate with options (deferred buttons only). */
enum { XYCR_ACTIVATE_OPTIONS = 2 };
typedef struct XyPushButtonCallbackData {
  int32_t Reason;
  XyEvent *Event;
  int32_t ClickCount;          /* 1 */
  int32_t Modifiers;           /* filled by the deferred forwarder */
} XyPushButtonCallbackData;

typedef struct XyPushButtonPart {
  XyColor ArmColor;
  int32_t PendingImageWidth, PendingImageHeight; /* the image box the next layout applies */
  YpImage *ArmImage;           /* counted */
  YpImage *ActiveImage;        /* counted */
  XyCallbackList *ArmCallback, *DisarmCallback, *ActivateCallback;
  int32_t DefaultButtonShadowThickness;
  uint8_t ShowAsDefault, CreateOptionsButton;
  int32_t OptionsWidth;
  int32_t FrameSpacing;
  uint8_t Grabbed;
  uint16_t State;              /* XYBUTTON_... */
} XyPushButtonPart;

typedef struct XyPushButtonWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyLabelPart Label;
  XyPushButtonPart PushButton;
} XyPushButtonWidget;

extern XyWidgetClassRec *XyPushButton_class;
extern int32_t Xy_PushButtonMarginTop;

void XyPushButton_Arm(XyWidget *button);
void XyPushButton_ArmSubButton(XyWidget *button);
void XyPushButton_Disarm(XyWidget *button);

/* The deferred push button: the deferred header, then its own fields. */
typedef struct XyDPushButton {
  XyDWidget Head;
  XyDCallbackList ActivateCallback;
  XyCallbackProc Callback;
  void *ClientData;
  uint8_t Mnemonic;
  char *Accelerator, *AcceleratorText, *Tip;
  YpImage *Image, *ActiveImage, *ArmImage; /* counted */
  uint8_t OptionsButton;
  int32_t ImageBlendMode;      /* below 0: the button's default */
} XyDPushButton;

extern XyDClass XyDPushButton_class;

XyDPushButton *XyPushButton_Add(XyApp *app, const char *placement, const char *label,
                                uint8_t mnemonic, const char *accelerator,
                                const char *acceleratorText, uint8_t options, const char *tip,
                                XyCallbackProc callback, void *clientData);
XyDPushButton *XyPushButton_AddImg(XyApp *app, const char *placement, const char *label,
                                   uint8_t mnemonic, const char *accelerator,
                                   const char *acceleratorText, uint8_t options, const char *tip,
                                   XyCallbackProc callback, void *clientData, YpImage *image,
                                   YpImage *activeImage, YpImage *armImage,
                                   int32_t imageBlendMode);
void _XyCB_PushButton(XyWidget *button, void *record, void *callData);

Y_END_DECLS

#endif
