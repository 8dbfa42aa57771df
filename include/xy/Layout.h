/* The layout widget: a manager whose preferred size and children's
   placement come from two functions its creator gives as resources. */
#ifndef XY_LAYOUT_H
#define XY_LAYOUT_H

#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Fills the reply's flags, width and height. */
typedef void (*XyLayoutPreferredSizeProc)(XyWidget *layout, XyWidgetGeometry *reply);
/* Writes each child's generic constraint geometry for the size. */
typedef void (*XyLayoutFuncProc)(XyWidget *layout, int32_t width, int32_t height);

typedef struct XyLayoutPart {
  int32_t SpacingX, SpacingY, MarginSizeX, MarginSizeY;
  int32_t ShadowType;
  XyLayoutPreferredSizeProc PreferredSizeFunc;
  XyLayoutFuncProc LayoutFunc;
} XyLayoutPart;

typedef struct XyLayoutWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
  XyLayoutPart Layout;
} XyLayoutWidget;

extern XyWidgetClassRec *XyLayoutWidget_class;

/* Runs the layout function with the current size and gives the managed
   children the geometry of their constraints. */
void Xy_LayoutUpdateChildren(XyWidget *layout);

Y_END_DECLS

#endif
