/* Callback lists: named lists of (procedure, closure) entries held by widget
   fields, safe against changes and re-entry from their own callbacks. */
#ifndef XY_CALLBACK_H
#define XY_CALLBACK_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;

typedef void (*XyCallbackProc)(XyWidget *widget, void *closure, void *callData);

/* One (procedure, closure) pair; arrays of them given by callers end with a
   null procedure. */
typedef struct XyCallbackRec {
  XyCallbackProc Callback;
  void *Closure;
} XyCallbackRec;

/* Call state bits of a list block. */
enum { XY_CALLBACKS_CALLING = 0x01, XY_CALLBACKS_FREE_AFTER_CALL = 0x02 };

/* One heap block: the header, then Count entries (and, when Padded, a
   terminating null pair). A field holding no callbacks is null. */
typedef struct XyCallbackList {
  uint16_t Count;
  uint8_t Padded;
  uint8_t CallState;
  XyCallbackRec Entries[];
} XyCallbackList;

typedef int (*XyCallbackConditionProc)(void *callData);

void XyAddCallback(XyWidget *widget, const char *name, XyCallbackProc callback, void *closure);
void XyAddCallbacks(XyWidget *widget, const char *name, const XyCallbackRec *callbacks);
void XyRemoveCallback(XyWidget *widget, const char *name, XyCallbackProc callback, void *closure);
void XyRemoveCallbacks(XyWidget *widget, const char *name, const XyCallbackRec *callbacks);
void XyRemoveAllCallbacks(XyWidget *widget, const char *name);
void XtCallCallbacks(XyWidget *widget, const char *name, void *callData);
void XyCallCallbackList(XyWidget *widget, XyCallbackList *list, void *callData);
int32_t XyHasCallbacks(XyWidget *widget, const char *name);

void _XyAddCallback(XyCallbackList **list, XyCallbackProc callback, void *closure);
void _XyAddCallbackOnce(XyCallbackList **list, XyCallbackProc callback, void *closure);
void _XyRemoveCallback(XyCallbackList **list, XyCallbackProc callback, void *closure);
void _XyRemoveAllCallbacks(XyCallbackList **list);
XyCallbackList *_XyCompileCallbackList(const XyCallbackRec *callbacks);
XyCallbackRec *_XyGetCallbackList(XyCallbackList **list);
void _XyPeekCallback(XyWidget *widget, XyCallbackList *list, XyCallbackProc *callback, void **closure);
void _XyCallConditionalCallbackList(XyWidget *widget, XyCallbackList *list, void *callData,
                                    XyCallbackConditionProc condition);

/* A plain callback array: pairs called in order by XyCallCallbacks, which
   sets the call data's reason to 33 and passes the address of the call-data
   pointer. */
typedef struct XyCallbackArray {
  XyCallbackRec *Pairs;
  uint32_t Count;
} XyCallbackArray;
void XyCallCallbacks(XyWidget *widget, XyCallbackArray *list, void *callData);
/* Adds the pair to the named list of every extension record of a WM shell. */
void XyAddCallbackN(XyWidget *widget, const char *name, XyCallbackProc callback, void *closure);

/* The user's home directory (HOME, else the password entry), looked up once. */
const char *XyHomeDir(void);

Y_END_DECLS

#endif
