/* The arrow button: a small push button that shows an arrow, the step
   button of scroll bars and scales. */
#ifndef XY_ARROWBUTTON_H
#define XY_ARROWBUTTON_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Arrow directions: 0 and 1 the vertical pair, 2 and 3 the horizontal. */
enum { XYARROW_LEFT = 0, XYARROW_RIGHT = 1, XYARROW_UP = 2, XYARROW_DOWN = 3 };

/* Call data of the push-button callbacks: reason 5 arm, 11 disarm, 1 activate. */
enum { XYCR_ACTIVATE = 1, XYCR_ARM = 5, XYCR_DISARM = 11 };
typedef struct XyButtonCallbackData {
  int32_t Reason;
  XyEvent *Event;
  int32_t ClickCount;
} XyButtonCallbackData;

typedef struct XyArrowButtonPart {
  XyColor ArmColor;
  XyColor Foreground;
  XyColor ArrowActiveColor;
  XyColor ArrowArmColor;       /* stored only */
  XyCallbackList *ArmCallback, *DisarmCallback, *ActivateCallback;
  uint8_t ArrowDirection;
  uint8_t ArrowBehavior;       /* stored only */
  int32_t ShadowType;
  int32_t ArrowShadowThickness; /* stored only */
  uint8_t ButtonOrientation;
  int32_t ArrowAspect;         /* arrow breadth per 1000 of its length */
  int32_t FrameSpacing;
  uint8_t Hover, Armed, Grabbed;
} XyArrowButtonPart;

typedef struct XyArrowButtonWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyArrowButtonPart Arrow;
} XyArrowButtonWidget;

extern XyWidgetClassRec *XyArrowButton_class;

/* The arrow drawn inside a W x H face (box and origin): false when the
   room left by the frame and margins is too small for one. */
int _XyArrowButton_ArrowBox(int32_t width, int32_t height, int32_t frame, int32_t marginX,
                            int32_t marginY, int direction, int32_t aspect, int32_t box[4]);

Y_END_DECLS

#endif
