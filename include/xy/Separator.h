/* The separator: an engraved horizontal or vertical line, drawn straight
   on X, and the deferred separator of menu descriptions. */
#ifndef XY_SEPARATOR_H
#define XY_SEPARATOR_H

#include "xy/Deferred.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

enum { XYSEPARATOR_HORIZONTAL = 1, XYSEPARATOR_VERTICAL = 2 };

typedef struct XySeparatorPart {
  int32_t ShadowType;          /* stored only */
  uint8_t Orientation;
  uint8_t Movable;             /* stored only */
} XySeparatorPart;

typedef struct XySeparatorWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XySeparatorPart Separator;
} XySeparatorWidget;

extern XyWidgetClassRec *XySeparatorWidget_class;
/* The deferred separator: the deferred header alone. */
extern XyDClass XyDSeparator_class;

Y_END_DECLS

#endif
