/* Keyboard focus between widgets by traversal links, the focus flag,
   sensitivity down a tree, lining up the text columns of labelled widgets,
   deferred geometry updates of a branch, and the small widget accessors. */
#ifndef XY_TRAVERSAL_H
#define XY_TRAVERSAL_H

#include "ycore/Defs.h"
#include "xy/Display.h"
#include "xy/Event.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Focus and traversal. */
int Xy_SetFocus(XyWidget *widget, uint8_t sendFocusOut, uint8_t sendFocusIn);
int Xy_HasFocus(XyWidget *widget);
void _XyTraverse(XyWidget *widget, XyEvent *event, char direction, uint8_t sendFocusOut,
                 uint8_t sendFocusIn);
void _XyATraverse(XyWidget *widget, XyEvent *event, char **params, uint32_t *paramCount);
void XyTraversal_SetRing(XyWidget **widgets, uint32_t count);
XyWidget *_XyFindTopMostShell(XyWidget *widget);
void _Xy_NavigChangeManaged(void);

/* Sensitivity. */
int XyWidget_SetSensitive(XyWidget *widget, uint8_t sensitive);

/* Indentation: the contents of a group of widgets start at one column. */
typedef struct XyIndentSet {
  XyWidget **Widgets;
  uint32_t Count;
  uint32_t Reserved;
  int32_t Indent;
} XyIndentSet;
XyIndentSet *XyWidgets_IndentFromLeft(XyWidget **widgets, uint32_t count, int32_t indent);
void XyWidgets_IndentUpdate(void);
void XyIndentSet_Remove(XyIndentSet *set);
void _WidgetsIndent(XyWidget **widgets, uint32_t count, int32_t indent);
void _XyIndentSets_Forget(XyWidget *widget);
void _XyIndentSets_Free(void);

/* Class tests and accessors. */
int XyIsSubclass(XyWidget *widget, XyWidgetClassRec *cls);
XyDisplay *Xy_GetDisplay(XyWidget *widget);
YObject *Xy_GetVisual(XyWidget *widget);
XyWidgetClassRec *Xy_Class(XyWidget *widget);
int32_t Xy_SizeX(XyWidget *widget);
int32_t Xy_SizeY(XyWidget *widget);
int Xy_IsManaged(XyWidget *widget);
int Xy_IsSensitive(XyWidget *widget);
int Xy_ChainIsManaged(XyWidget *widget);
int32_t _XyNumOfManagedChildren(XyWidget *composite);

/* Deferred geometry updates of a composite branch. */
enum {
  XYGEOUPDATE_REDRAW = 0x01,
  XYGEOUPDATE_LAYOUT = 0x08,
  XYGEOUPDATE_ACCEPTED = 0x10,
  XYGEOUPDATE_SETVALUES = 0x20
};
int Xy_GeometryUpdateDisable(XyWidget *widget);
int Xy_GeometryUpdateEnable(XyWidget *widget, uint32_t flags);
void Xy_GeometryUpdate(XyWidget *widget, uint32_t flags);
int Xy_BranchRedraw(XyWidget *widget, uint8_t flags, uint8_t force, uint8_t mark);
int Xy_GetPreferredSize(XyWidget *widget, int32_t width, int32_t height, int32_t *outWidth,
                        int32_t *outHeight);
void _BranchCallSetValues(XyWidget *widget);
void _BranchLayout(XyWidget *manager);
void _BranchConfigure(XyWidget *widget);

/* What the toolkit uses of the widget set and the text widgets. */
extern XyWidgetClassRec *XyScaleWidget_class;
extern XyWidgetClassRec *XyLabelWidget_class;
/* A scale's own text field, a scale's LabelWidth, and the width of a
   label's laid-out string and image. */
XyWidget *_XyScale_GetTextField(XyWidget *scale);
int32_t _XyScale_GetLabelWidth(XyWidget *scale);
int32_t _XyLabel_GetContentWidth(XyWidget *label);

Y_END_DECLS

#endif
