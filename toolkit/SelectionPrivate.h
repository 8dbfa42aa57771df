// What the selection code shares between its files: reading the properties
// a peer wrote (kept free of X calls, so the readers can be fed anything),
// and the X side's contexts, transfer properties and protected sections.
#ifndef XY_TOOLKIT_SELECTIONPRIVATE_H
#define XY_TOOLKIT_SELECTIONPRIVATE_H

#include <stddef.h>
#include <stdint.h>

#include "ycore/Log.h"
#include "xy/Selection.h"
#include "xy/Timer.h"

// The most an INCR transfer may bring; the size a peer announces is only a
// hint for the first buffer, which never starts above the hint limit.
constexpr uint64_t XYSELECTION_INCR_CEILING = 256ull << 20;
constexpr uint64_t XYSELECTION_INCR_HINT_LIMIT = 1ull << 20;

// Bytes of one item of a property format in memory (format-32 items are
// longs, as Xlib keeps them); 0 for a format that is not 8, 16 or 32.
size_t _XySelectionItemSize(int32_t format);
// The (target, property) pairs of a MULTIPLE property: their count, or -1
// unless the format is 32 and the item count even.
int64_t _XySelectionPairCount(int32_t format, uint64_t items);
// The size an INCR property announces (its last item), or -1 when its
// format is not 32 or it is empty.
int64_t _XySelectionIncrSize(const void *data, uint64_t items, int32_t format);

// The value an INCR transfer gathers.
struct XySelectionIncoming {
  uint8_t *Value;
  uint64_t Bytes;              // capacity
  uint64_t Offset;             // bytes received
};
// The first buffer for the announced size; false when it can't be had.
bool _XySelectionIncomingStart(XySelectionIncoming *in, uint64_t announced);
// Appends a chunk of `items` items of the format, growing the buffer to
// the offset plus twice the chunk; false (nothing appended) for a bad
// format, a transfer past the ceiling or no memory.
bool _XySelectionIncomingAppend(XySelectionIncoming *in, const void *data, uint64_t items,
                                int32_t format);

// The X side (toolkit/x11/Selection*.cpp).
#include <vector>

// Trace lines of the selection code: "func() Selection:line  <colour>text<normal>".
#define _XySelectionTrace(function, line, colour, ...)                                           \
  _Y_Diag(function, "Selection", line, colour, __VA_ARGS__)

// The context of (display, selection), made on first use.
XySelectionContext *_XySelectionContextFind(XyDisplay *display, unsigned long selection);
// Puts a fresh context in the table in the old one's place (the old one is
// marked free when done and freed by its last transfer).
XySelectionContext *_XySelectionContextReplace(XySelectionContext *old);
void _XySelectionContextFree(XySelectionContext *context);
// Lowers the transfer count; frees a replaced context at its last transfer.
void _XySelectionContextRelease(XySelectionContext *context);

XySelectionPropList *_GetPropList(XyDisplay *display);
unsigned long _GetSelectionProperty(XyDisplay *display);
void _FreeSelectionProperty(XyDisplay *display, unsigned long property);

// A protected section: errors of the requests made inside it are recorded
// instead of reaching the toolkit's fatal handler; sections nest.
struct XySelectionProtect {
  struct _XDisplay *Connection;
  uint64_t First;
  bool Ended = false;
  XySelectionProtect(struct _XDisplay *connection, unsigned long window);
  // Syncs and ends the section: true when none of its requests failed.
  bool End();
  ~XySelectionProtect() { End(); }
};

// Watching a requestor's window for property changes.
void _AddHandler(XySelectionRequest *request, XyEventHandlerProc proc);
void _RemoveHandler(XySelectionRequest *request, XyEventHandlerProc proc);

// Transfers in progress, so that a widget's destruction can end them.
extern std::vector<XySelectionRequest *> _XySelectionRequests;
extern std::vector<XySelectionCallbackInfo *> _XySelectionInfos;
// Frees a request record and the arrays it holds.
void _XySelectionInfoDelete(XySelectionCallbackInfo *info);
// Ends a requestor's requests silently (its destroy callback).
void _XySelectionRequestorDestroyed(XyWidget *widget, void *closure, void *callData);
// Makes `widget` (or none) the context's owner. The owner's destruction is
// watched until then, also after it lost the selection: it ends the
// transfers the context still runs for it.
void _XySelectionSetOwner(XySelectionContext *context, XyWidget *widget);
// Ends an owner's transfer as a time-out does.
void _OwnerTimedOut(void *closure, uint32_t *id, int32_t elapsed, XyTimer *timer);

int _DoLocalTransfer(XySelectionContext *context, unsigned long selection, unsigned long target,
                     XyWidget *requestor, XySelectionCallbackProc callback, void *closure,
                     unsigned long property);
// The selection time-out of the widget's application, in ms.
int32_t _XySelectionTimeout(XyWidget *widget);

#endif
