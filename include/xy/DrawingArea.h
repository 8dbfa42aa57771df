/* Drawing areas: a surface of its owner's inside the widget tree, showing
   a fixed image or what its RedrawCallback paints, and the GL drawing
   area, an X window of the widget's visual without background for OpenGL. */
#ifndef XY_DRAWINGAREA_H
#define XY_DRAWINGAREA_H

#include "xy/Callback.h"
#include "xy/Deferred.h"
#include "xy/Display.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct XyDrawPart {
  XyImageHolder Image;
  XyCallbackList *RedrawCallback;
  void *VisualInfo;            /* the screen's default XVisualInfo */
  uint8_t OwnVisualInfo;       /* set when the widget looked it up and frees it */
} XyDrawPart;

typedef struct XyDrawWidget {
  XyWidget Core;
  XyDrawPart Draw;
} XyDrawWidget;

/* The call data of RedrawCallback: reason 29. */
typedef struct XyDrawCallbackData {
  int32_t Reason;
  uint64_t Reserved;
} XyDrawCallbackData;

extern XyWidgetClassRec *XyDrawWidget_class;
extern XyWidgetClassRec *XyGLDrawWidget_class;

/* While set, every set-values call of a drawing area that leaves a picture
   in place saves that picture as an SGI file in /tmp (off by default). */
extern int32_t XyDraw_DebugSaveImages;

/* Recreates a GL drawing area's window for the visual, with a colormap of
   its own, and maps it. */
void XyGLDrawChangeVisual(XyWidget *widget, XyVisual *visual);

/* The X side of drawing areas (toolkit/x11/DrawingAreaWindow.cpp). */
void *_XyX_DefaultVisualInfo(XyWidget *widget);
void _XyX_FreeVisualInfo(void *info);
void _XyX_SetDefaultColormap(XyWidget *widget);
void _XyX_GLDrawCreateWindow(XyWidget *widget, XyWindowAttributes *attributes);
void _XyX_GLDrawNewColormap(XyWidget *widget, XyVisual *visual);

Y_END_DECLS

#endif
