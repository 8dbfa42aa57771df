/* The scale: one number shown and edited on a bar (a trough with a
   draggable slider, a thermometer fill, or both), a title, a text field for
   typed values and optional step and reset arrow buttons. The number is an
   INT32, INT64, FLOAT32 or FLOAT64 (the core value-type codes 6, 8, 11, 12),
   bounded by a value range and mapped to pixels by a display range. */
#ifndef XY_SCALE_H
#define XY_SCALE_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/Translations.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* One 8-byte value slot: the kind's form in its first bytes. */
typedef union XyScaleValue {
  int32_t I32;
  int64_t I64;
  float F32;
  double F64;
} XyScaleValue;

/* Bar kind bits of ScaleType. */
enum { XYSCALE_SLIDER = 1, XYSCALE_THERMOMETER = 2 };
/* Orientation. */
enum { XYSCALE_HORIZONTAL = 1, XYSCALE_VERTICAL = 2 };
/* Hover states and drag states. */
enum { XYSCALE_OUTSIDE = 0, XYSCALE_OVER_TROUGH = 1, XYSCALE_OVER_SLIDER = 2 };
enum { XYSCALE_NO_DRAG = 0, XYSCALE_DRAG = 1, XYSCALE_JUMP_DRAG = 2 };
/* Callback reasons. */
enum {
  XYCR_SCALE_TYPED = 1, XYCR_SCALE_TYPED_SHIFT = 3, XYCR_SCALE_DRAW_BACKGROUND = 29,
  XYCR_SCALE_VALUE_BEFORE_REDRAW = 41, XYCR_SCALE_VALUE_CHANGED = 42
};

/* The call data of every scale callback (64 bytes, zero but the fields a
   reason names). */
typedef struct XyScaleCallbackData {
  int32_t Reason;
  XyEvent *Event;              /* always null */
  XyScaleValue Value;
  int32_t ValueIndex;
  uint8_t Reserved0;
  uint8_t Changed;
  uint8_t Typed;
  uint8_t Reserved1;
  YpImage *Image;              /* reason 29: the work image to paint into */
  int32_t BarX, BarY, BarWidth, BarHeight;
  int32_t SliderLength;
} XyScaleCallbackData;

typedef struct XyScalePart {
  /* Resources. */
  uint8_t ValueType;
  XyScaleValue Value, Minimum, Maximum, ScaleMinimum, ScaleMaximum, Increment, ResetValue,
      AlignTo, AlignOffset;
  uint8_t DecimalPoints;
  uint8_t ValueUndefined;
  XyScaleValue *ValueAndRanges; /* creation only: six slots */
  void *ValueArray;
  int32_t ValueCount, ValueIndex;
  uint8_t Orientation, ScaleType;
  uint8_t CreateLabel, CreateScale, CreateTextField, CreateUpButton, CreateDownButton,
      CreateResetButton;
  uint8_t LabelPlacement, TextFieldPlacement, ButtonPlacement;
  int32_t ScaleLengthInPixels, ScaleWidthInPixels, ScaleShadowThickness;
  int32_t ScaleCornerRadius;
  uint8_t ScaleGroove;
  int32_t RulerMode;
  int32_t ShadowType;          /* the frame's */
  int32_t SliderLengthInPixels, SliderWidthInPixels, SliderBorderWidth;
  YpImage *SliderImage;
  uint8_t ThermoFlow;
  int32_t ThermoShadowThickness;
  int32_t RangeCount;
  void *RangeList;
  int32_t LabelScaleSpacingX, LabelScaleSpacingY, ScaleTextFieldSpacingX,
      ScaleTextFieldSpacingY;
  int32_t LabelWidth, LabelHeight;
  int32_t TextFieldDigits, TextFieldShadowThickness;
  XyFontList *TextFieldFontList;
  uint8_t TextFieldResizableX, Editable, ActivateOnLeave, ActivateOnTextChange;
  int32_t ActivateOnTextChangeDelay;
  uint8_t CorrectOnLeave;
  XyColor ActiveColor, TroughColor, SliderColor, SliderActiveColor, ThermoColor,
      ThermoStartColor, ThermoEndColor, TextBackgroundColor, TextForegroundColor,
      TextSelectionColor;
  XyCallbackList *DrawBackgroundCallback, *ValueChangedBeforeRedrawCallback,
      *ValueChangedCallback, *ActivateCallback, *TextFieldChangedCallback;
  /* State. */
  XyColor CursorColor;
  XyScaleValue Shown;          /* the number the text field shows, read back */
  uint32_t TextTimeOut;
  YpImage *TroughImage, *WorkImage, *SliderPicture, *ThermoImage;
  YpImage *BarBase;            /* the trough over BarBaseColor; slider repaints start from it */
  YcRGBAiColor BarBaseColor;
  XyWidget *TextField, *UpButton, *DownButton, *ResetButton;
  XyTile ThemeTile;
  int32_t Length;              /* the bar length, at least 1 */
  uint8_t Hover;
  int32_t BarX, BarY, TextX, TextY;
  int32_t GrabOffset;
  int32_t SliderX, SliderY;
  int32_t ThermoInset;
  int32_t TroughOffset, SliderOffset;
  int32_t LastSliderPosition, LastThermoExtent;
  int32_t CrossSize;
  int32_t CreationSliderLength;
  uint8_t Drag;
  uint8_t SliderImageGiven;
} XyScalePart;

/* The label part after the manager part keeps the title. */
typedef struct XyScaleWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
  XyLabelPart Label;
  XyScalePart Scale;
} XyScaleWidget;

extern XyWidgetClassRec *XyScaleWidget_class;
/* The scale's text-field translations, parsed by the first scale and freed
   with the last. */
extern XyTranslations *_XyScaleTextFieldTransTable;

/* Constructors: the scale of that kind from the arguments given. */
XyWidget *XyScale_New_i32(XyWidget *parent, const char *name, XyArg *args, uint32_t count);
XyWidget *XyScale_New_i64(XyWidget *parent, const char *name, XyArg *args, uint32_t count);
XyWidget *XyScale_New_f32(XyWidget *parent, const char *name, XyArg *args, uint32_t count);
XyWidget *XyScale_ManagedNew_f32(XyWidget *parent, const char *name, XyArg *args,
                                 uint32_t count);
XyWidget *XyScale_New_f64(XyWidget *parent, const char *name, XyArg *args, uint32_t count);

/* Setters: the values first, notify last; a notifying setter calls the
   value callbacks. A setter of another kind than the scale's changes
   nothing. */
void XyScale_SetValue(XyWidget *scale, int32_t value, int notify);
void XyScale_SetValueAndRange(XyWidget *scale, int32_t value, int32_t minimum, int32_t maximum,
                              int notify);
void XyScale_SetValueAndRanges(XyWidget *scale, int32_t value, int32_t minimum, int32_t maximum,
                               int32_t scaleMinimum, int32_t scaleMaximum, int notify);
void XyScale_SetValue_i64(XyWidget *scale, int64_t value, int notify);
void XyScale_SetValueAndRange_i64(XyWidget *scale, int64_t value, int64_t minimum,
                                  int64_t maximum, int notify);
void XyScale_SetValueAndRanges_i64(XyWidget *scale, int64_t value, int64_t minimum,
                                   int64_t maximum, int64_t scaleMinimum, int64_t scaleMaximum,
                                   int notify);
float XyScale_SetValue_f32(XyWidget *scale, float value, int notify);
void XyScale_SetValueAndRange_f32(XyWidget *scale, float value, float minimum, float maximum,
                                  int notify);
void XyScale_SetValueAndRanges_f32(XyWidget *scale, float value, float minimum, float maximum,
                                   float scaleMinimum, float scaleMaximum, int notify);
double XyScale_SetValue_f64(XyWidget *scale, double value, int notify);
void XyScale_SetValueAndRange_f64(XyWidget *scale, double value, double minimum, double maximum,
                                  int notify);
void XyScale_SetValueAndRanges_f64(XyWidget *scale, double value, double minimum,
                                   double maximum, double scaleMinimum, double scaleMaximum,
                                   int notify);
float XyScale_SetIncrement_f32(XyWidget *scale, float increment);
double XyScale_SetIncrement_f64(XyWidget *scale, double increment);
/* Getters read the slot in their form, whatever the kind. */
int32_t XyScale_GetValue(XyWidget *scale);
int64_t XyScale_GetValue_i64(XyWidget *scale);
float XyScale_GetValue_f32(XyWidget *scale);
double XyScale_GetValue_f64(XyWidget *scale);

/* Replaces the title: 0, or -71 when the text is unchanged. */
int XyScale_SetLabelString(XyWidget *scale, XyString *string);
/* A full redraw at once. */
void XyScale_Redraw(XyWidget *scale);

/* Sets "CursorPositionVisible" on the widget it runs on. */
void XyA_FocusIn(XyWidget *widget, XyEvent *event, char **params, uint32_t *count);

Y_END_DECLS

#endif
