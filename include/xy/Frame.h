/* The frame: one child inside a shadow border with margins and corners of
   a given radius. The frame draws only its border and background. */
#ifndef XY_FRAME_H
#define XY_FRAME_H

#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct XyFramePart {
  int32_t MarginSizeX, MarginSizeY; /* between the shadow and the child */
  int32_t ShadowType;
  uint8_t AdjustEntrySizesX, AdjustEntrySizesY;
} XyFramePart;

typedef struct XyFrameWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
  XyFramePart Frame;
} XyFrameWidget;

extern XyManagerClassRec xyFrameClassRec;
extern XyWidgetClassRec *XyFrameWidget_class;

Y_END_DECLS

#endif
