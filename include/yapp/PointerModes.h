/* The pointer modes: the class of the mode objects, the 50 modes that
   pointer work in the 3D windows runs under, and the stack they are pushed
   on, which decides the cursor and the status line's help text. */
#ifndef YAPP_POINTERMODES_H
#define YAPP_POINTERMODES_H

#include "ycore/Object.h"
#include "xy/ImageDraw.h"

Y_BEGIN_DECLS

typedef struct XyString XyString;
typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dpUserInputContext Y3dpUserInputContext;

/* A pointer mode. */
typedef struct Y3dPointerMode {
  YObject Header;
  XyString *Message;                /* the cached status message, owned; null when not built */
  uint8_t Flags;                    /* Y3DPOINTERMODE_MESSAGE_KEPT */
  int64_t StackID;                  /* the id of its last push */
  int64_t MessageID;                /* the status-line message pushed with it, 0 when none */
} Y3dPointerMode;

/* The cached message is fixed text that survives a rebuild of the messages. */
enum { Y3DPOINTERMODE_MESSAGE_KEPT = 0x1 };

typedef int (*Y3dPointerModeIsChildModeAllowedFunc)(Y3dPointerMode *top, Y3dPointerMode *mode);
typedef XyString *(*Y3dPointerModeGetMessageFunc)(Y3dPointerMode *mode);
typedef uint32_t (*Y3dPointerModeButtonEventFunc)(Y3dWindow *window, int32_t x, int32_t y,
                                                  int32_t button, int32_t action, uint32_t state,
                                                  Y3dpUserInputContext *input);
typedef uint32_t (*Y3dPointerModePointerMoveFunc)(Y3dWindow *window, int32_t x, int32_t y,
                                                  uint32_t state, Y3dpUserInputContext *input);
typedef uint32_t (*Y3dPointerModeKeyEventFunc)(Y3dWindow *window, uint16_t key, int32_t action,
                                               uint32_t modifiers, int32_t x, int32_t y);

/* A pointer-mode class: the core class record and six family slots. */
typedef struct Y3dPointerModeClass {
  YClass Class;
  void *Reserved;                   /* left empty by every pointer-mode class */
  Y3dPointerModeIsChildModeAllowedFunc IsChildModeAllowed;
  Y3dPointerModeGetMessageFunc GetMessage;
  Y3dPointerModeButtonEventFunc ButtonEvent;
  Y3dPointerModePointerMoveFunc PointerMove;
  Y3dPointerModeKeyEventFunc KeyEvent;  /* on key releases */
} Y3dPointerModeClass;

extern Y3dPointerModeClass Y3dPointerMode_class;
extern Y3dPointerModeClass Y3dPointerModeClassCommon;

/* An entry of the pointer-mode stack. */
typedef struct Y3dPointerModeEntry {
  int64_t ID;
  Y3dPointerMode *Mode;
} Y3dPointerModeEntry;

/* The modes, in creation order. */
extern Y3dPointerMode *Y3dpPointerModeORBIT_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeORBIT_STANDBY_ORTHO;
extern Y3dPointerMode *Y3dpPointerModeORBIT;
extern Y3dPointerMode *Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeZ_SCROLL_ZOOM_SCROLL;
extern Y3dPointerMode *Y3dpPointerModeZ_SCROLL_ZOOM_ZOOM;
extern Y3dPointerMode *Y3dpPointerModeZ_SCROLL_ZOOM_SELECT_ZOOM_REGION;
extern Y3dPointerMode *Y3dpPointerModeZ_TRACK_ZOOM_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeZ_TRACK_ZOOM_TRACK;
extern Y3dPointerMode *Y3dpPointerModeZ_TRACK_ZOOM_ZOOM;
extern Y3dPointerMode *Y3dpPointerModeDOLLY_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeDOLLY_STANDBY_ORTHO;
extern Y3dPointerMode *Y3dpPointerModeDOLLY;
extern Y3dPointerMode *Y3dpPointerModeBANK_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeBANK_STANDBY_ORTHO;
extern Y3dPointerMode *Y3dpPointerModeBANK;
extern Y3dPointerMode *Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeCTRL_SCROLL_ZOOM_SCROLL;
extern Y3dPointerMode *Y3dpPointerModeCTRL_SCROLL_ZOOM_ZOOM;
extern Y3dPointerMode *Y3dpPointerModeCTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION;
extern Y3dPointerMode *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_ORBIT;
extern Y3dPointerMode *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_DOLLY;
extern Y3dPointerMode *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_TRACK;
extern Y3dPointerMode *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_ORBIT;
extern Y3dPointerMode *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_TRACK;
extern Y3dPointerMode *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_DOLLY;
extern Y3dPointerMode *Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeALT_NONE_TRACK_ZOOM_TRACK;
extern Y3dPointerMode *Y3dpPointerModeALT_NONE_SCROLL_ZOOM_SCROLL;
extern Y3dPointerMode *Y3dpPointerModeALT_NONE_SCROLL_ZOOM_ZOOM;
extern Y3dPointerMode *Y3dpPointerModeDELETING;
extern Y3dPointerMode *Y3dpPointerModeSELECT_NODE;
extern Y3dPointerMode *Y3dpPointerModeSELECT_NODE_NODE;
extern Y3dPointerMode *Y3dpPointerModeSELECT_NODE_BRANCH;
extern Y3dPointerMode *Y3dpPointerModeSELECT_NODE_TREE;
extern Y3dPointerMode *Y3dpPointerModeSELECT_OBJECT;
extern Y3dPointerMode *Y3dpPointerModeSELECT_POLYGON;
extern Y3dPointerMode *Y3dpPointerModeSELECT_EDGE;
extern Y3dPointerMode *Y3dpPointerModeSELECT_VERTEX;
extern Y3dPointerMode *Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI;
extern Y3dPointerMode *Y3dpPointerModeSELECT_POINTS_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeSELECT_POINTS_SELECT;
extern Y3dPointerMode *Y3dpPointerModeSELECT_POINTS_UNSELECT;
extern Y3dPointerMode *Y3dpPointerModeSELECT_POINTS_INVERT;
extern Y3dPointerMode *Y3dpPointerModePICK;
extern Y3dPointerMode *Y3dpPointerModeMOVE_POINT_STANDBY;
extern Y3dPointerMode *Y3dpPointerModeMOVE_POINT;
extern Y3dPointerMode *Y3dpPointerModeRECTANGLE_SELECT;

/* Non-zero: pushes are logged at level 24 (pops always are); 1 at start. */
extern int32_t Y3dp_ModeChangeVerbosity;

/* Pushes mode with its status message (owned by the stack on success, may
   be null): the mode's stack id, or 0 when refused. */
int64_t Y3dp_PushPointerMode(Y3dPointerMode *mode, XyString *message);
/* Pops the top entry when its mode is the given one; 0. */
int Y3dp_PopPointerMode(Y3dPointerMode *mode);
/* The top entry, or the base entry {0, null} when the stack is empty. */
Y3dPointerModeEntry *Y3dPointerMode_GetCurrentEntry(void);
Y3dPointerMode *Y3dPointerMode_GetCurrent(void);
/* True for the nine camera standby modes. */
int Y3dPointerMode_IsCameraControl(Y3dPointerMode *mode);
/* Makes the modes on the first call; empties the stack. */
void Y3dp_ResetPointerModeStack(void);
/* Y3dp_ResetWorkModes is declared in yapp/WindowServices.h. */
/* Frees the built messages (all: the fixed ones too) and the four built-in
   messages, so that they are rebuilt in the colours of a new theme. */
void Y3dPointerModes_FreeMessages(int all);
/* At exit: frees the messages and releases the 50 modes. */
void Y3dp_PointerModesFree(void);

Y_END_DECLS

#endif
