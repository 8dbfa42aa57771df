/* The resource auto-GUI: a column of controls made from an object's typed
   resource list (a toggle per boolean, a scale per integer or float, a
   labelled text field per string), each showing the object's value and
   reporting changes to the caller's change function. Only records with UI
   info (a list of toolkit resource name and value pairs, ended by a null
   name, passed on to the control) get controls. */
#ifndef XY_RESOURCEGUI_H
#define XY_RESOURCEGUI_H

#include "xy/Drawer.h"
#include "xy/Widget.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

/* Called with the record, a pointer to the new value and the client data:
   BOOLEAN an 8-bit value, the integer types a 32-bit integer, FLOAT32 a
   float, FLOAT64 a double, STRINGPTR a new heap copy of the text (null when
   empty) that passes to the function. The function writes the object. */
typedef void (*YResChangeFunc)(const YResource *resource, void *value, void *clientData);

/* The controls of one resource list: one widget per record, null for
   records without controls. */
typedef struct YResWidgetHolder {
  XyWidget **Widgets;
  int64_t Count;
} YResWidgetHolder;

/* Reasons of the object GUI callback. */
enum { YRESGUI_BUILD = 2, YRESGUI_FREE = 5 };

/* The control for the record (null for other types); *indent, when given,
   receives the widget to indent (the control, or a string's label). */
XyWidget *YRes_CreateWidget(const YResource *resource, void *object, XyWidget *parent,
                            XyWidget **indent, YResChangeFunc change, void *clientData);
/* Shows the object's value and the control's enabled state. */
void YRes_UpdateWidget(const YResource *resource, void *object, XyWidget *control);
/* Builds the controls into *holder the first time (indented together, the
   scales and fields in a traversal ring); refreshes them afterwards. */
void YRes_ObjectAutoGUIExt(void *object, const YResource *resources, int64_t count,
                           YResWidgetHolder **holder, XyWidget *parent, YResChangeFunc change,
                           void *clientData);
/* The same with the resources of the object's own class. */
void YRes_ObjectAutoGUI(void *object, YResWidgetHolder **holder, XyWidget *parent,
                        YResChangeFunc change, void *clientData);
/* Destroys every widget of the array, then frees the array. */
void YRes_ResourceWidgetsFree(const YResource *resources, int64_t count, XyWidget **widgets);
/* The renderers' GUI slot: reason 2 builds or refreshes the controls under
   the folder's work widget (the holder in the folder's GUI data), reason 5
   forgets the holder. */
void YResCB_ObjectAutoGUI(void *object, XyFolder *folder, YResChangeFunc change,
                          void *clientData, int32_t reason);

Y_END_DECLS

#endif
