/* The scrolled window: a work window larger than the room it gets, with a
   horizontal and a vertical scroll bar shown when needed or always. Under
   the automatic policy a clip window holds the work window and scrolling
   moves it; under the application-defined policy the work window stays
   on the visible area and draws itself shifted by the offsets kept here. */
#ifndef XY_SCROLLEDWINDOW_H
#define XY_SCROLLEDWINDOW_H

#include "xy/Color.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

enum { XYSCROLLING_AUTOMATIC = 0, XYSCROLLING_APPLICATION_DEFINED = 1 };
enum { XYSCROLLBAR_ALWAYS = 0, XYSCROLLBAR_AS_NEEDED = 1 };

typedef struct XyScrolledWindowPart {
  XyColor ButtonColor, SliderColor, ScrollBarBackgroundColor, ScrollBarTroughColor;
  int32_t ScrollBarShadowThickness;
  int32_t ScrollingPolicy;
  XyWidget *ScrollBarX, *ScrollBarY;
  uint8_t ScrollBarDisplayPolicyX, ScrollBarDisplayPolicyY;
  int32_t ShadowType;
  int32_t Spacing;
  int32_t WorkAreaShadowThickness;
  XyWidget *WorkWindow;
  uint8_t ClipWindowResizableX, ClipWindowResizableY;
  /* State. */
  XyWidget *ClipWindow;        /* null under the application-defined policy */
  XyWidget **DrivingMatrices;
  int64_t DrivingMatrices_Count;
  int32_t OffsetX, OffsetY;    /* how far the content is scrolled right and down */
  int32_t WorkWidth, WorkHeight;
  int32_t VisibleWidth, VisibleHeight;
  int32_t ReservedWidth, ReservedHeight;
  int32_t WorkX, WorkY;        /* the work area's origin */
  int32_t ScrollBarHeight, ScrollBarWidth; /* of the horizontal and the vertical bar */
} XyScrolledWindowPart;

typedef struct XyScrolledWindowWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
  XyScrolledWindowPart Scrolled;
} XyScrolledWindowWidget;

typedef struct XyClipWindowWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
} XyClipWindowWidget;

extern XyWidgetClassRec *XyScrolledWindowWidget_class, *XyClipWindowWidget_class;

XyWidget *XyScrolledWindow_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count);
void XyScrolledWindow_SetAreas(XyWidget *window, XyWidget *horizontal, XyWidget *vertical,
                               XyWidget *work);
void _XyScrolledWindow_UpdateScrollbars(XyWidget *window, int32_t width, int32_t height);
void _XyScrolledWindow_SetScrollbars(XyWidget *window, int32_t contentWidth,
                                     int32_t contentHeight, int32_t visibleWidth,
                                     int32_t visibleHeight);
void XyA_ScrollWheel(XyWidget *widget, XyEvent *event, char **params, uint32_t *count);

/* The column header: a row of toggle buttons above the work area, exactly
   one of them set, whose widths follow the columns of the driving matrices
   (which are made equally wide across all of them). */
XyWidget *XyScrolledWindow_TopHeaderAddButton(const char *name, XyWidget *window, XyArg *args,
                                              uint32_t count);
void XyScrolledWindow_TopHeaderSetDrivingMatrix(XyWidget *window, XyWidget *matrix);
void XyScrolledWindow_TopHeaderAddDrivingMatrix(XyWidget *window, XyWidget *matrix);
/* Empties the list of driving matrices (a matrix on it that is destroyed
   leaves it by itself). */
void _XyScrolledWindow_DrivingMatricesFree(XyWidget *window);
/* The header's height: the tallest preferred height of its buttons plus
   the vertical margin above and below; 0 without buttons. */
int32_t _XyScrolledWindow_HeaderHeight(XyWidget *window);
/* The header's part of a layout at width x height: the driving matrices'
   columns aligned and the buttons placed; returns the header height. */
int32_t _XyScrolledWindow_HeaderLayout(XyWidget *window, int32_t width, int32_t height);

/* The scrolled-window part of a scrolled window or a subclass, else null. */
XyScrolledWindowPart *_XyScrolledWindow_Part(XyWidget *widget);
/* A widget's preferred size (its QueryGeometry without a request), its
   current size when its class has none. */
void _XyPreferredSizeOf(XyWidget *widget, int32_t *width, int32_t *height);
/* Places a child of the window or of its clip window, also in the child's
   planned geometry, which the toolkit gives the children again whenever
   their parent is resized or one of them is. */
void _XyScrolledWindow_Place(XyWidget *child, int32_t x, int32_t y, int32_t width,
                             int32_t height);
/* Whether the widget's class is exactly the scrolled-window class. */
int _XyIsScrolledWindow(XyWidget *widget);

Y_END_DECLS

#endif
