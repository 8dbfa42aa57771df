/* Pointer modes: the 50 named modes of pointer interaction in the 3D
   windows, the stack of the modes in force (the top decides what buttons,
   motion and keys do, the cursor of the top shell and the status line's
   help text) and the modes' status messages. GUI thread only. */
#ifndef YAPP_MODESTACK_H
#define YAPP_MODESTACK_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "xy/ImageDraw.h"
#include "xy/String.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;

/* A pointer mode. */
typedef struct Y3dPointerMode {
  YObject Header;
  XyString *StatusMessage;   /* owned; built once and cached, null when not built */
  uint8_t Flags;             /* Y3DPOINTERMODE_MESSAGE_KEPT */
  int64_t StackID;           /* the id of the mode's latest push */
  int64_t StatusMessageID;   /* the status-line message pushed with it, 0 when none */
} Y3dPointerMode;

/* The cached message is fixed text that survives a rebuild of the messages. */
enum { Y3DPOINTERMODE_MESSAGE_KEPT = 0x01 };

typedef struct Y3dPointerModeClass {
  YClass Core;
  void (*Reserved)(void);
  /* Whether mode may be pushed while top (of this class) is on top. */
  uint8_t (*IsChildModeAllowed)(Y3dPointerMode *top, Y3dPointerMode *mode);
  /* The mode's message, built and cached on first use. */
  XyString *(*GetMessage)(Y3dPointerMode *mode);
  /* Events of the 3D views while a plug-in's mode is on top. */
  int64_t (*ButtonEvent)(Y3dWindow *window, int32_t x, int32_t y, int32_t button, int32_t action,
                         uint32_t state, void *userInputContext);
  int64_t (*PointerMove)(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                         void *userInputContext);
  int64_t (*KeyEvent)(Y3dWindow *window, int32_t x, int32_t y, uint32_t keysym, uint32_t state,
                      void *userInputContext);
} Y3dPointerModeClass;

/* An entry of the pointer-mode stack. */
typedef struct Y3dPointerModeStackEntry {
  int64_t ID;
  Y3dPointerMode *Mode;
} Y3dPointerModeStackEntry;

extern Y3dPointerModeClass Y3dPointerMode_class;
extern Y3dPointerModeClass Y3dPointerModeClassCommon;

/* The modes, made by the first Y3dp_ResetPointerModeStack. */
extern Y3dPointerMode *Y3dpPointerModeORBIT_STANDBY, *Y3dpPointerModeORBIT_STANDBY_ORTHO,
    *Y3dpPointerModeORBIT, *Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY, *Y3dpPointerModeZ_SCROLL_ZOOM_SCROLL,
    *Y3dpPointerModeZ_SCROLL_ZOOM_ZOOM, *Y3dpPointerModeZ_SCROLL_ZOOM_SELECT_ZOOM_REGION,
    *Y3dpPointerModeZ_TRACK_ZOOM_STANDBY, *Y3dpPointerModeZ_TRACK_ZOOM_TRACK,
    *Y3dpPointerModeZ_TRACK_ZOOM_ZOOM, *Y3dpPointerModeDOLLY_STANDBY,
    *Y3dpPointerModeDOLLY_STANDBY_ORTHO, *Y3dpPointerModeDOLLY, *Y3dpPointerModeBANK_STANDBY,
    *Y3dpPointerModeBANK_STANDBY_ORTHO, *Y3dpPointerModeBANK,
    *Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY, *Y3dpPointerModeCTRL_SCROLL_ZOOM_SCROLL,
    *Y3dpPointerModeCTRL_SCROLL_ZOOM_ZOOM, *Y3dpPointerModeCTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION,
    *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY, *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_ORBIT,
    *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_DOLLY, *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_TRACK,
    *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY, *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_ORBIT,
    *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_TRACK, *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_DOLLY,
    *Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY, *Y3dpPointerModeALT_NONE_TRACK_ZOOM_TRACK,
    *Y3dpPointerModeALT_NONE_SCROLL_ZOOM_SCROLL, *Y3dpPointerModeALT_NONE_SCROLL_ZOOM_ZOOM,
    *Y3dpPointerModeDELETING, *Y3dpPointerModeSELECT_NODE, *Y3dpPointerModeSELECT_NODE_NODE,
    *Y3dpPointerModeSELECT_NODE_BRANCH, *Y3dpPointerModeSELECT_NODE_TREE,
    *Y3dpPointerModeSELECT_OBJECT, *Y3dpPointerModeSELECT_POLYGON, *Y3dpPointerModeSELECT_EDGE,
    *Y3dpPointerModeSELECT_VERTEX, *Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI,
    *Y3dpPointerModeSELECT_POINTS_STANDBY, *Y3dpPointerModeSELECT_POINTS_SELECT,
    *Y3dpPointerModeSELECT_POINTS_UNSELECT, *Y3dpPointerModeSELECT_POINTS_INVERT,
    *Y3dpPointerModePICK, *Y3dpPointerModeMOVE_POINT_STANDBY, *Y3dpPointerModeMOVE_POINT,
    *Y3dpPointerModeRECTANGLE_SELECT;

/* Non-zero: pushes are written to the log file. */
extern int32_t Y3dp_ModeChangeVerbosity;

/* Pushes the mode with its status message (taken over on success; null: the
   mode's own). The mode's stack id (from 1), or 0 when refused. */
int64_t Y3dp_PushPointerMode(Y3dPointerMode *mode, XyString *message);
/* Pops the top entry when its mode is the given one; returns 0. */
int Y3dp_PopPointerMode(Y3dPointerMode *mode);
/* The top entry; the base entry {0, null} when nothing is pushed. */
Y3dPointerModeStackEntry *Y3dPointerMode_GetCurrentEntry(void);
Y3dPointerMode *Y3dPointerMode_GetCurrent(void);
/* True for the nine camera standby modes. */
int Y3dPointerMode_IsCameraControl(Y3dPointerMode *mode);
/* Makes the modes on the first call; empties the stack. */
void Y3dp_ResetPointerModeStack(void);
/* Ends every interaction: the pick, the pointer modes and the status messages. */
void Y3dp_ResetWorkModes(void);
/* Frees the cached messages (all: also the fixed ones) and the built-in ones. */
void Y3dPointerModes_FreeMessages(int all);
/* Frees the messages and the modes. */
void Y3dp_PointerModesFree(void);

Y_END_DECLS

#endif
