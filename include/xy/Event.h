/* The toolkit's event record, made from an X event just before dispatch,
   the key utilities of the display layer, event handlers, the grab list,
   input sources, the event loop and dispatcher, server grabs and keyboard
   focus. */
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

typedef struct XyEventHandler XyEventHandler;

/* Event handlers of a widget (a handler is its procedure, closure and
   select bit; adding it again merges the masks). */
typedef void (*XyEventHandlerProc)(XyWidget *widget, XyEvent *event, void *closure,
                                   uint8_t *continueDispatch);
enum { XYEVENT_NONMASKABLE = 0x80000000u };
void XyEventHandler_Add(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                        XyEventHandlerProc proc, void *closure);
void XyEventHandler_Remove(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                           XyEventHandlerProc proc, void *closure);
/* Position 0 puts the handler at the head of the list, 1 at the tail. */
void XyEventHandler_Insert(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                           XyEventHandlerProc proc, void *closure, int32_t position);
/* Raw handlers never change what the widget's window selects. */
void XyRawEventHandler_Add(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                           XyEventHandlerProc proc, void *closure);
void XyRawEventHandler_Insert(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                              XyEventHandlerProc proc, void *closure, int32_t position);
void XyRawEventHandler_Remove(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                              XyEventHandlerProc proc, void *closure);
void _XyEventTable_Free(XyEventHandler **table);
int XyEvent_DispatchToWidget(XyEvent *event, XyWidget *widget);
/* Calls the widget's handlers whose mask shares a bit with `mask`, in list
   order while the continue flag stays set; 1 when any matched. The X event
   makes a fresh toolkit event when more than four match. */
int _XyCallEventHandlers(XyWidget *widget, XyEvent *event, void *xevent, uint64_t mask,
                         uint8_t *continueDispatch);

/* The grab list of a display: newest entry first. */
enum { XYGRAB_EXCLUSIVE = 0x01, XYGRAB_SPRING_LOADED = 0x02 };
typedef struct XyGrabEntry XyGrabEntry;
struct XyGrabEntry {
  XyGrabEntry *Next;
  XyWidget *Widget;
  uint8_t Flags;
};
void XyGrab_Add(XyWidget *widget, uint8_t exclusive, uint8_t springLoaded);
void XyGrab_Remove(XyWidget *widget);
void _GrabDestroyCallback(XyWidget *widget, void *closure, void *callData);
int _Xy_InGrabList(XyWidget *widget, XyGrabEntry *list);
/* Stores the widget and its ancestors up to the first shell (or the stop
   widget) in a growing array; the depth becomes the number stored. */
void _Xy_AncestorListFill(XyWidget ***array, int32_t *capacity, int32_t *depth, XyWidget *widget,
                          XyWidget *stop);
uint64_t Xy_LastTimestampProcessed_ms(XyDisplay *display);
void _XyRegisterGrabs(XyWidget *widget);
void _Xy_ClearAncestorCache(XyWidget *widget);
void _XyEvents_Free(void);

/* Input sources: a descriptor with a condition (1 readable, 2 writable,
   4 exceptional) and the procedure called when it is ready. */
typedef struct XyInputSource XyInputSource;
typedef void (*XyInputProc)(void *closure, int32_t *descriptor);
struct XyInputSource {
  XyInputProc Proc;
  void *Closure;
  XyInputSource *Next;         /* on the same descriptor */
  XyInputSource *NextPending;
  XyApp *App;
  int32_t Descriptor;
  uint64_t Condition;
};
enum { XYINPUT_READ = 1, XYINPUT_WRITE = 2, XYINPUT_EXCEPT = 4 };
/* Null for a descriptor outside 0 to FD_SETSIZE - 1. */
XyInputSource *XyApp_AddInput(XyApp *app, int32_t descriptor, uint64_t condition,
                              XyInputProc proc, void *closure);
void Xy_RemoveInput(XyInputSource *source);
void _Xy_RemoveAllInputs(XyApp *app);

/* The event loop and the dispatcher. */
void Xy_MainLoop(XyApp *app);
void XyApp_SetExitFlag(XyApp *app);
void *XyX_NextEvent(struct _XDisplay *connection, void *buffer);
int32_t XyApp_Sync(XyApp *app);
/* Flushes and dispatches only the queued exposures (redraws), leaving every
   other event queued and firing no timer: for long work on the GUI thread
   that must run no command under its own stack. The number dispatched. */
int32_t XyApp_SyncRedraw(XyApp *app);
int XyX_DispatchEvent(void *xevent);
int _X_EventDispatchToWidget(XyWidget *widget, XyEvent *event, void *xevent);
void _Xy_SendFocusEvent(XyWidget *widget, int type);
uint64_t _XyX_EventTypeToMask(int type);
XyWidget *_FindRemapWidget(void *xevent, XyWidget *widget, uint64_t mask, XyGrabInfo *grabs);
void _AddExposureToRectangularRegion(void *xevent, void *region);
/* What _CheckExposureEvent compares queued events with. */
typedef struct XyExposeMatch {
  int32_t Type1, Type2;
  uint8_t Maximal;
  uint8_t NonMatchingSeen;
  unsigned long Window;
} XyExposeMatch;
int _CheckExposureEvent(struct _XDisplay *connection, void *xevent, char *info);
void _XyEvents_Init(void);
void _XyXEvents_Free(void);
/* The translation manager's part of dispatch: runs the widget's actions
   for the event. */
void _XyTranslateEvent(XyWidget *widget, XyEvent *event);

/* Server grabs: the grab record of a passive key or button grab (the
   device holds a copy of its compact part). */
enum {
  XYGRABREC_OWNER_EVENTS = 0x01, XYGRABREC_POINTER_ASYNC = 0x02, XYGRABREC_KEYBOARD_ASYNC = 0x04,
  XYGRABREC_EXTENDED = 0x08, XYGRABREC_CONFINE_TO_SELF = 0x10
};
enum { XYGRAB_ANY_MODIFIER = 0x8000, XYGRAB_ANY_KEY = 0 };
typedef struct XyGrabRecord XyGrabRecord;
struct XyGrabRecord {
  XyGrabRecord *Next;
  XyWidget *Widget;
  uint8_t Flags;
  uint32_t KeyOrButton, Modifiers, EventMask;
  /* The extension. */
  uint32_t *KeyExceptions;     /* 256 bits: keys or buttons removed from an any-key grab */
  uint32_t *ModifierExceptions; /* 256 bits: modifier combinations removed from an any-modifier grab */
  unsigned long ConfineTo;
  unsigned long Cursor;
};
int Xy_GrabKeyboard(XyWidget *widget, uint8_t ownerEvents, int pointerMode, int keyboardMode,
                    uint64_t time);
void Xy_UngrabKeyboard(XyWidget *widget, uint64_t time);
int XyX_GrabPointer(XyWidget *widget, uint8_t ownerEvents, uint32_t eventMask, int pointerMode,
                    int keyboardMode, unsigned long confineTo, unsigned long cursor,
                    uint64_t time);
void Xy_UngrabPointer(XyWidget *widget, uint64_t time);
void Xy_GrabKey(XyWidget *widget, uint32_t keycode, uint32_t modifiers, uint8_t ownerEvents,
                int pointerMode, int keyboardMode);
void XyX_GrabButton(XyWidget *widget, uint32_t button, uint32_t modifiers, uint8_t ownerEvents,
                    uint32_t eventMask, int pointerMode, int keyboardMode,
                    unsigned long confineTo, unsigned long cursor);
void Xy_UngrabKey(XyWidget *widget, uint32_t keycode, uint32_t modifiers);
void Xy_UngrabButton(XyWidget *widget, uint32_t button, uint32_t modifiers);
XyGrabRecord *_Xy_CheckServerGrabsOnWidget(void *xevent, XyWidget *widget, uint8_t keyboard);
void _Xy_DestroyServerGrabs(XyWidget *widget);
int _GrabMatchesSecond(XyGrabRecord *first, XyGrabRecord *second);
void _RealizeHandler(XyWidget *widget, XyEvent *event, void *closure, uint8_t *continueDispatch);
void _ActiveHandler(XyWidget *widget, XyEvent *event, void *closure, uint8_t *continueDispatch);

/* Keyboard focus. Focal points of a focus-setting widget. */
enum {
  XYFOCUS_ANCESTOR = 0, XYFOCUS_DESCENDANT = 1, XYFOCUS_COUSIN = 2, XYFOCUS_SELF = 3,
  XYFOCUS_UNRELATED = 4
};
void XyWidget_SetKeyboardFocus(XyWidget *widget, XyWidget *descendant, uint8_t sendFocusOut,
                               uint8_t sendFocusIn);
XyWidget *Xy_KeyboardFocusWidgetGet(XyWidget *widget);
XyWidget *_XyProcessKeyboardEvent(void *xevent, XyWidget *widget, XyGrabInfo *grabs);
void _XyH_HandleFocus(XyWidget *widget, XyEvent *event, void *closure, uint8_t *continueDispatch);
int _InActiveSubtree(XyWidget *widget);
void _AddFocusHandler(XyWidget *widget, XyWidget *descendant, XyWidget *setter, XyWidget *shell,
                      XyGrabInfo *grabs, uint64_t oldMask, uint8_t sendFocusIn);
void _QueryEventMask(XyWidget *target, XyEvent *event, void *closure, uint8_t *continueDispatch);
void _FocusDestroyCallback(XyWidget *descendant, void *closure, void *callData);
/* The focus code's process-wide traces. */
extern XyWidget **WidgetPathTrace;
extern int32_t PathTraceDepth, PathTraceMax;
extern XyWidget **PseudoTrace;
extern int32_t PseudoTraceDepth, PseudoTraceMax;

Y_END_DECLS

#endif
