// The least label, scale and push button that the toolkit's tooltips,
// tool-bar items and progress indicator need until the widget set exists:
// one record and resource table for the three, which keep their texts,
// images, margins and value and lay out nothing but their string's size.
#ifndef XY_TOOLKIT_WIDGETSETSTANDINS_H
#define XY_TOOLKIT_WIDGETSETSTANDINS_H

#include "xy.h"

struct XyStandInPart {
  XyString *LabelString;       /* own copy */
  XyStringBinary String;       /* what XyLabel_SetStringBinary gave */
  XyFontList *FontList;
  uint8_t LabelType;
  YpImage *LabelImage, *ActiveImage, *ArmImage;
  int32_t ImageBlendMode;
  int32_t *ImageSizeXPtr, *ImageSizeYPtr;
  YcRGBAiColor *ArmColorPtr;
  XyCallbackList *ActivateCallback;
  int32_t Value, Minimum, Maximum;
};

struct XyStandInWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyStandInPart StandIn;
};

extern XyWidgetClassRec _XyStandInLabel_class, _XyStandInScale_class, _XyStandInPushButton_class;

#endif
