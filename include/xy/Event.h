/* The toolkit's event record, made from an X event just before dispatch,
   and the key utilities of the display layer. */
#ifndef XY_EVENT_H
#define XY_EVENT_H

#include "ycore/Defs.h"
#include "xy/App.h"

Y_BEGIN_DECLS

/* Type of a redraw request made by the toolkit. */
enum { XYEVENT_REDRAW = 1 };
/* Entries of a motion history. */
enum { XYEVENT_MOTION_HISTORY = 64 };

typedef struct XyMotionEntry {
  int32_t X, Y;
  int64_t Time;                /* µs */
} XyMotionEntry;

/* Times of key, button and motion events are X milliseconds × 1000. The
   members of the union are named apart from Xlib's event-type macros. */
typedef struct XyEvent {
  uint32_t Type;
  XyDisplay *Display;
  uint8_t SendEvent;
  uint64_t Serial;
  union {
    struct { int32_t X, Y, Width, Height; } Redraw;
    struct {
      int64_t Time;
      uint8_t Keycode;
      uint32_t State, ModifiersUsed, Keysym;
      int32_t X, Y;
    } Key;
    struct {
      int64_t Time;
      uint32_t Button, State;
      int32_t X, Y, XRoot, YRoot;
    } Button;
    struct {
      uint32_t Hint, State;
      XyMotionEntry History[XYEVENT_MOTION_HISTORY];
      uint32_t HistoryCount;
      uint8_t IsHint;
    } Motion;
    struct {
      uint32_t State;
      int32_t X, Y;
      uint8_t Focus;
      uint32_t Mode, Detail;
    } Crossing;
    struct { uint32_t Mode, Detail; } Focus;
    struct { int32_t X, Y, Width, Height; int64_t Count; } Exposure;
    struct { uint32_t State; } Visibility;
    struct { unsigned long Window; } Map;
    struct { int32_t X, Y; unsigned long Window, Parent; } Reparent;
    struct {
      int32_t X, Y, Width, Height, BorderWidth;
      unsigned long Event, Window;
    } Configure;
    struct { unsigned long Window, Atom; uint32_t State; } Property;
    struct { uint64_t Time; unsigned long Selection; } Clear;
    struct {
      uint64_t Time;
      struct _XDisplay *Connection;
      unsigned long Requestor, Selection, Target, Property;
    } Transfer;                /* SelectionRequest and SelectionNotify */
    struct {
      unsigned long MessageType;
      int32_t Format;
      uint64_t Data[5];        /* XClientMessageEvent's data words */
    } Client;
    struct { int32_t Request; } Mapping;
  };
} XyEvent;

int _XEvent2Event(XyDisplay *display, void *xevent, XyEvent *event);
void _ExposeEventToRedraw(void *xevent, XyEvent *event);
uint32_t XyX_ModifiersFromEvent(XyEvent *event);
void XyX_ConvertCase(XyDisplay *display, uint64_t keysym, uint64_t *lower, uint64_t *upper);
/* Modifier flags: 1 Shift, 4 Control, 8 Mod1 (Alt). */
char *XyX_KeyToAccel(uint64_t keysym, uint32_t flags, char *out);
char *XyX_KeyToAccelText(uint64_t keysym, uint32_t flags, char *out);
int32_t XyX_UnbufferButtonEvents(struct _XDisplay *connection, unsigned long window,
                                 uint32_t button);
int32_t XyUnbufferButtonEvents(XyWidget *widget, uint32_t button);

/* Event handlers of a widget (a handler is its procedure, closure and
   select bit; adding it again merges the masks). */
typedef void (*XyEventHandlerProc)(XyWidget *widget, XyEvent *event, void *closure,
                                   uint8_t *continueDispatch);
enum { XYEVENT_NONMASKABLE = 0x80000000u };
void XyEventHandler_Add(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                        XyEventHandlerProc proc, void *closure);
void XyEventHandler_Remove(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                           XyEventHandlerProc proc, void *closure);

Y_END_DECLS

#endif
