/* Widget resources: the resource record of a class, argument lists (plain,
   typed and nested), the X resource manager's value record, and setting and
   reading resources on live widgets. */
#ifndef XY_RESOURCES_H
#define XY_RESOURCES_H

#include <stdarg.h>

#include "ycore/Defs.h"
#include "xy/Strings.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;
typedef struct XyWidgetClassRec XyWidgetClassRec;

/* One settable field of a widget class (or of a constraint record). */
typedef struct XyResource {
  const char *Name;            /* entry of XyResourceNames: the key */
  const char *Class;           /* entry of XyResourceClasses; carried only */
  const char *Representation;  /* entry of XyResourceRepresentations */
  uint32_t Size;               /* bytes of the field */
  uint32_t Offset;             /* from the start of the instance (or constraint record) */
  const char *DefaultKind;     /* representation that says how Default is read */
  uint64_t Default;            /* value, address or procedure, per DefaultKind */
} XyResource;

/* The X resource manager's value record. */
typedef struct XrmValue {
  uint32_t size;
  void *addr;
} XrmValue;

/* "CallFunc" default: points value at the default of the field at offset. */
typedef void (*XyResourceDefaultProc)(XyWidget *widget, int offset, XrmValue *value);

/* Name and value word. For setting and creation the value itself (its low
   bytes by size; the address of the value for sizes above 8 and "Pointer"
   defaults); for getting the address the value is written to. */
typedef struct XyArg {
  const char *Name;
  uint64_t Value;
} XyArg;

/* A plain entry (Type null), a typed entry asking for a conversion to Type,
   or a nested list (Name "XyVaNestedList", Value the address of an array of
   these records). Arrays end with a null name. */
typedef struct XyTypedArg {
  const char *Name;
  const char *Type;
  uint64_t Value;
  int32_t Size;
} XyTypedArg;

/* Markers of variable argument lists, recognised by their text:
   XyVaTypedArg, name, type, value, size; XyVaNestedList, array. */
extern const char *XyVaTypedArg;
extern const char *XyVaNestedList;

/* Resources of one list are marked in a table of this many entries; a list
   of this many resources or more is refused. */
enum { XY_RESOURCES_MAX = 400 };

void Xy_SetValues(XyWidget *widget, XyArg *args, uint32_t count);
void Xy_SetValuesVa(XyWidget *widget, ...);
void _Xy_SetValues(XyWidget *widget, XyArg *args, uint32_t count, int geometry, int redraw);
uint16_t _CallSetValues(XyWidgetClassRec *cls, XyWidget *old, XyWidget *request, XyWidget *newWidget,
                        XyArg *args, uint32_t count);
uint16_t _CallConstraintSetValues(XyWidgetClassRec *cls, XyWidget *old, XyWidget *request,
                                  XyWidget *newWidget, XyArg *args, uint32_t count);
void Xy_GetValues(XyWidget *widget, XyArg *args, int32_t count);
void Xy_GetValuesVa(XyWidget *widget, ...);
void _CallGetValuesHook(XyWidgetClassRec *cls, XyWidget *widget, XyArg *args, uint32_t count);
void _Xy_CopyToArg(const void *source, uint64_t *value, uint32_t size);
void *_XyGetResources(XyWidget *widget, XyArg *args, uint32_t count);
void _Xy_ResourceListCompile(XyResource *resources, int32_t count);
void _Xy_ResourcesFlatten(XyWidgetClassRec *cls);
void _XyConstraintResourcesFlatten(XyWidgetClassRec *cls);
void _Xy_ResourceAddressFromParent(XyWidget *widget, int offset, XrmValue *value);
void Xy_GetResourceList(XyWidgetClassRec *cls, XyResource **list, uint32_t *count);

/* Variable lists, as a va_list of the caller's (name, value ..., null). */
void _XyCountVaList(va_list list, int *total, int *typed);
void _NestedListCount(XyTypedArg *nested, int *total, int *typed);
void _XyVaToTypedArgList(va_list list, int total, XyTypedArg **args, int *count);

Y_END_DECLS

#endif
