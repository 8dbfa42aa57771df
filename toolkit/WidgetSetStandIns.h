// The least scale that the toolkit's progress indicator needs until that
// class exists: it keeps its text, images, margins and value.
#ifndef XY_TOOLKIT_WIDGETSETSTANDINS_H
#define XY_TOOLKIT_WIDGETSETSTANDINS_H

#include "xy.h"

struct XyStandInPart {
  XyString *LabelString;       /* own copy */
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

extern XyWidgetClassRec _XyStandInScale_class;

#endif
