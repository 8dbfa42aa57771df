/* Selections: a widget owns PRIMARY or CLIPBOARD with a convert procedure
   and answers every client's conversion requests; a widget asks for a
   selection's value in one or several targets and receives each through a
   callback. Large values travel in chunks (INCR), several targets at once
   through MULTIPLE, and a value owned in this process is handed over
   without the X server. Format-32 items occupy 8 bytes in memory. */
#ifndef XY_SELECTION_H
#define XY_SELECTION_H

#include "ycore/Defs.h"
#include "xy/App.h"
#include "xy/Event.h"

Y_BEGIN_DECLS

typedef uint8_t (*XyConvertSelectionProc)(XyWidget *owner, unsigned long *selection,
                                          unsigned long *target, unsigned long *type,
                                          void **value, uint64_t *length, int32_t *format);
typedef void (*XyLoseSelectionProc)(XyWidget *owner, unsigned long *selection);
typedef void (*XySelectionDoneProc)(XyWidget *owner, unsigned long *selection,
                                    unsigned long *target);
/* The value becomes the callback's (released with free); a failed
   conversion passes a null value of length 0. */
typedef void (*XySelectionCallbackProc)(XyWidget *requestor, void *closure,
                                        unsigned long *selection, unsigned long *type,
                                        void *value, uint64_t *length, int32_t *format);

/* Selection kinds and target kinds of the front operations. */
enum { XySelectionPRIMARY = 1, XySelectionCLIPBOARD = 2 };
enum { XySelectionTargetSTRING = 1, XySelectionTargetUTF8_STRING = 3 };

/* The type a timed-out request reports. */
#define XYSELECTION_TIMEOUT_TYPE 0x80000001UL

/* A display's transfer properties. */
typedef struct XySelectionProp {
  unsigned long Atom;
  uint8_t Available;
} XySelectionProp;

typedef struct XySelectionPropList {
  struct _XDisplay *XDisplay;
  unsigned long IncrAtom, MultipleAtom, TimestampAtom;
  int32_t Count;
  XySelectionProp *Props;
} XySelectionPropList;

/* Context flags. */
enum { XYSELECTION_FREE_WHEN_DONE = 0x02, XYSELECTION_DISOWNED = 0x04 };

/* One per X display and selection atom. */
typedef struct XySelectionContext {
  unsigned long Selection;
  XyDisplay *Display;
  XyWidget *Owner;
  uint64_t Time;
  uint64_t Serial;
  XyConvertSelectionProc Convert;
  XyLoseSelectionProc Lose;
  XySelectionDoneProc Done;
  XySelectionPropList *PropList;
  int32_t RefCount;
  uint8_t Flags;
} XySelectionContext;

/* The owner's record of one conversion delivered to a requestor. */
typedef struct XySelectionRequest {
  XySelectionContext *Context;
  XyWidget *Widget;
  unsigned long Requestor, Property, Target;
  unsigned long Type;
  int32_t Format;
  uint8_t *Value;
  uint64_t Bytes, Offset;
  uint32_t TimeOut;
  uint8_t AllSent;
} XySelectionRequest;

/* The requestor's record of one request sent to the X server. */
typedef struct XySelectionCallbackInfo {
  XySelectionCallbackProc *Callbacks;
  void **Closures;
  unsigned long Property;
  unsigned long *Targets;      /* [target], or [MULTIPLE, targets...] */
  int32_t Targets_Count;
  unsigned long Type;
  int32_t Format;
  uint8_t *Value;
  uint64_t Bytes, Offset;
  uint32_t TimeOut;
  XyEventHandlerProc Waiting;
  XyWidget *Widget;
  uint64_t Time;
  XySelectionContext *Context;
  int32_t Current;
  unsigned long *PairProperties; /* MULTIPLE: the property asked for each target */
} XySelectionCallbackInfo;

int Xy_GetSelectionValue(XyWidget *widget, int32_t selection, int32_t target,
                         XySelectionCallbackProc callback, void *closure, uint64_t time);
int Xy_GetSelectionValues(XyWidget *widget, int32_t selection, const int32_t *targets,
                          int32_t count, XySelectionCallbackProc callback, void **closures,
                          uint64_t time);

uint8_t XyX_OwnSelection(XyWidget *widget, unsigned long selection, uint64_t time,
                         XyConvertSelectionProc convert, XyLoseSelectionProc lose,
                         XySelectionDoneProc done);
void XyX_DisownSelection(XyWidget *widget, unsigned long selection, uint64_t time);
void XyX_GetSelectionValue(XyWidget *widget, unsigned long selection, unsigned long target,
                           XySelectionCallbackProc callback, void *closure, uint64_t time);
void XyX_GetSelectionValues(XyWidget *widget, unsigned long selection,
                            const unsigned long *targets, int32_t count,
                            XySelectionCallbackProc callback, void **closures, uint64_t time,
                            uint8_t stopAtFirst);
void _XyX_SelectionFree(XyDisplay *display);

/* The largest chunk of a value written into one property, in bytes. */
uint64_t _XyX_SelectionChunkLimit(struct _XDisplay *connection);

Y_END_DECLS

#endif
