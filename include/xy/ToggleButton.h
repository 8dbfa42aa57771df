/* The toggle button: a two-state button (check box, radio button, tab,
   sort header, menu check item) with an optional indicator box or LED bar
   beside the label part and an optional button face; the indicator faces
   drawn once and shared by all toggles; and the deferred toggle of menus. */
#ifndef XY_TOGGLEBUTTON_H
#define XY_TOGGLEBUTTON_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Label.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Reason of the value-changed callback. */
enum { XYCR_VALUE_CHANGED = 42 };

/* Button types: the indicator and face looks. */
enum {
  XYTOGGLE_BOX = 0, XYTOGGLE_LED = 1, XYTOGGLE_SORT = 2, XYTOGGLE_TAB = 3, XYTOGGLE_NO_FACE = 4
};

typedef struct XyToggleButtonCallbackData {
  int32_t Reason;
  XyEvent *Event;              /* null from XyToggleButton_SetState */
  int32_t ClickCount;          /* 1 */
  uint8_t State, Changed, Direction, DirectionChanged;
} XyToggleButtonCallbackData;

typedef struct XyToggleButtonPart {
  XyColor ArmColor, IndicatorColor, SelectColor;
  YpImage *ArmImage;           /* counted */
  YpImage *ActiveImage;        /* counted */
  XyCallbackList *ArmCallback, *DisarmCallback, *ActivateCallback, *ValueChangedCallback;
  int32_t DefaultButtonShadowThickness, IndicatorSize;
  int32_t IndicatorBevel, IndicatorShadowThickness;
  int32_t SpacingInUse, Spacing;
  uint8_t ButtonType, IndicatorType, SubButtonType, DrawButton, Editable, ActivateOnArm, Set,
      IndicatorOn, CheckMarkOn, FillOnSelect;
  uint8_t ShowAsDefault, SortDirectionArrowOn;
  XyWidget *FolderWidget;
  uint8_t TurningOffEnabled;
  int32_t FrameSpacing;
  int32_t SubButtonWidth;
  int32_t IndicatorSizeX, IndicatorSizeY;
  int32_t IndicatorX, IndicatorY;
  uint8_t IndicatorSizeXGiven, IndicatorSizeYGiven, IndicatorSizeGiven;
  uint16_t State;              /* XYBUTTON_... */
  uint8_t Grabbed;
  uint8_t ArrowDirection;
} XyToggleButtonPart;

typedef struct XyToggleButtonWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyLabelPart Label;
  XyToggleButtonPart Toggle;
} XyToggleButtonWidget;

extern XyWidgetClassRec *XyToggleButton_class;

void XyToggleButton_SetState(XyWidget *toggle, int state, int notify);
int XyToggleButton_GetState(XyWidget *toggle);
void XyToggleButton_Arm(XyWidget *toggle);
void XyToggleButton_ArmSubButton(XyWidget *toggle);
void XyToggleButton_Disarm(XyWidget *toggle);

/* The indicator image cache: a hit gives the drawn face and -22, a miss a
   new face to draw (retained by the cache) and 0; -60 when none can be
   made. Colours: [0] the face, [1] and [2] the lit look's. */
int _XyToggleIndicator_Find(uint16_t flags, uint8_t kind, int32_t style, int32_t width,
                            int32_t height, const YcRGBAiColor colors[3], YpImage **image);
/* Entries in the cache now (0 once the last toggle is gone). */
int64_t _XyToggleIndicator_CacheCount(void);

/* The deferred toggle: the deferred header, then its own fields. */
typedef struct XyDToggleButton {
  XyDWidget Head;
  XyCallbackProc Callback;
  void *ClientData;
  uint8_t Mnemonic;
  char *Accelerator, *AcceleratorText, *Tip;
  XyDCallbackList ValueChangedCallback;
  uint8_t State;
} XyDToggleButton;

extern XyDClass XyDToggleButton_class;

XyDToggleButton *XyToggleButton_Add(XyApp *app, const char *placement, int state,
                                    const char *label, uint8_t mnemonic, const char *accelerator,
                                    const char *acceleratorText, void *unused, const char *tip,
                                    XyCallbackProc callback, void *clientData);
void _XyCB_ToggleButton(XyWidget *toggle, void *record, void *callData);

Y_END_DECLS

#endif
