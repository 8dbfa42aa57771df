/* The scroll bar: an integer value inside a range shown as a slider in a
   trough, with optional arrow buttons, driven by the pointer, the wheel and
   smooth scrolls that a repeating timer splits into steps. Vertical bars
   grow upwards: Minimum is at the bottom. */
#ifndef XY_SCROLLBAR_H
#define XY_SCROLLBAR_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/ImageDraw.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

enum { XYSCROLL_HORIZONTAL = 1, XYSCROLL_VERTICAL = 2 };
/* Directions of Xy_ScrollbarScroll: up towards Maximum, down towards Minimum. */
enum { XYSCROLL_UP = 2, XYSCROLL_DOWN = 3 };
/* Hover states and drags. */
enum { XYSCROLL_OUTSIDE = 0, XYSCROLL_OVER_TROUGH = 1, XYSCROLL_OVER_SLIDER = 2 };
enum { XYSCROLL_NO_DRAG = 0, XYSCROLL_SLIDER_DRAG = 1, XYSCROLL_JUMP_DRAG = 2 };
/* Update bit: a layout is still pending. */
enum { XYSCROLL_LAYOUT_PENDING = 0x08 };

/* Call data of ValueChangedCallback. */
typedef struct XyScrollBarCallbackData {
  int32_t Reason;              /* 0 */
  XyEvent *Event;              /* null */
  int32_t Value, Minimum, Maximum;
} XyScrollBarCallbackData;

/* The value amount of a page in a direction (owners store it directly). */
typedef int32_t (*XyScrollBarPageStepProc)(void *closure, int direction);

typedef struct XyScrollBarPart {
  XyColor ButtonColor, SliderColor, SliderActiveColor, TroughColor, ActiveColor;
  uint8_t ButtonPlacement;
  int32_t AlignOffset, AlignTo;
  uint8_t Editable, CreateScale, CreateUpButton, CreateDownButton;
  int32_t Increment, SmoothScrollSteps;
  int32_t Maximum, Minimum;
  uint8_t Orientation;
  int32_t ScaleShadowThickness, ScaleLengthInPixels, ScaleWidthInPixels;
  uint8_t ScaleType, ScaleGroove;
  int32_t ScrollWheelIncrement, ScrollWheelSmoothSteps;
  int32_t ShadowType;
  int32_t SliderBorderWidth, SliderSize, SliderWidthInPixels, SliderLengthInPixels;
  int32_t Value;
  XyCallbackList *ValueChangedCallback;
  /* State. */
  uint8_t WheelIncrementGiven;
  int32_t MinimumLength;       /* 16 */
  int32_t AcrossOffset;        /* half the slider's excess over the trough's thickness */
  XyWidget *UpButton, *DownButton;
  XyScrollBarPageStepProc PageStep;
  void *PageStepClosure;
  uint32_t SmoothTimer;
  int32_t SmoothTarget, SmoothStep;
  uint8_t Hover;
  int32_t TroughX, TroughY;
  int32_t SliderX, SliderY;
  int32_t GrabOffset;
  int32_t SliderPosition;      /* along the track, pixels */
  YpImage *TroughImage, *SliderImage;
  XyTile TroughTile, SliderTile;
  int32_t Thickness;
  int32_t ProportionalLength;
  uint8_t Drag;
  int32_t ButtonLength, ButtonThickness;
} XyScrollBarPart;

typedef struct XyScrollBarWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
  XyScrollBarPart ScrollBar;
} XyScrollBarWidget;

extern XyWidgetClassRec *XyScrollBarWidget_class;
extern int32_t Xy_SmoothScrollIncrementTimer_us;

void XyScrollBar_SetValue(XyWidget *scrollBar, int32_t value, int notify);
void XyScrollBar_SetRangeAndValue(XyWidget *scrollBar, int32_t minimum, int32_t maximum,
                                  int32_t value, int notify);
int32_t XyScrollBar_GetValue(XyWidget *scrollBar);
void Xy_ScrollbarScroll(XyWidget *scrollBar, int direction, int32_t amount, int32_t steps,
                        int32_t period);
/* Lays the bar out for the size in a mode (3 positions written, 4 geometry
   records, 5 compute only, 6 children moved, 7 also the preferred size
   stored as the bar's own). */
void _XyScrollBar_Layout(XyWidget *scrollBar, int32_t width, int32_t height, int mode);
/* The value a pointer path stores: clamped, snapped to the alignment and
   capped at Maximum. */
int32_t _XyScrollBar_Fix(XyWidget *scrollBar, int32_t value);

Y_END_DECLS

#endif
