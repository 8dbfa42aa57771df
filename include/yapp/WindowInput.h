/* Pointer and keyboard input of the 3D windows: the GL drawing widget's
   input handler, the keymap check, pick delivery, click selection and the
   status texts that name the object under the pointer; the rubber-band
   faders and the stored selections (areas: yapp/WindowAreas.h). GUI thread
   only. */
#ifndef YAPP_WINDOWINPUT_H
#define YAPP_WINDOWINPUT_H

#include "ycore/Object.h"
#include "xy/Event.h"
#include "yapp/SelectionMode.h"
#include "yapp/WindowAreas.h"

Y_BEGIN_DECLS

typedef struct Y3dScene Y3dScene;
typedef struct Y3dPointerMode Y3dPointerMode;
typedef struct Y3dpUserInputContext Y3dpUserInputContext;
typedef struct XyString XyString;

/* The input handler of a window's GL drawing widget; the closure is the
   window. */
void _Y3dpEH_GLXDrawWidget(XyWidget *widget, XyEvent *event, void *window,
                           uint8_t *continueDispatch);
/* Compares the X keymap with the one seen last and acts on every key that
   changed, in ascending keycode order: a press translated with only the
   Shift and Lock bits of the modifier state, a release with none; (x, y)
   is the pointer in the window. */
void _Y3dp_CheckKeyboardState(XyDisplay *display, Y3dWindow *window, uint32_t state, int32_t x,
                              int32_t y);
/* The keyboard check of a key press (pressed non-zero) or release event
   of the keycode: a key already let go when its press event is read still
   counts as pressed, and is released at the next check; a press the
   keymap showed before its event is not made again. */
void _Y3dp_CheckKeyboardStateForKey(XyDisplay *display, Y3dWindow *window, uint32_t state,
                                    int32_t x, int32_t y, uint32_t keycode, int pressed);
/* Non-zero: a button release redraws its window at once (off). */
extern uint8_t Y3dp_RedrawAfterRelease;
/* The release of a button: the answer of the last call made. */
uint32_t _Y3dWindow_ButtonRelease(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  int32_t button, uint32_t state);
/* Builds the pick event and calls the running pick's callback. */
void _Y3dWindow_ProcessPick(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                            int32_t button, uint32_t state, int highlight);
/* Click selection: change flags 0 or 2. */
uint32_t _Y3dWindow_ProcessSelect(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  int32_t button, uint32_t state, Y3dpUserInputContext *context);
/* Replaces a camera mode that does not suit the window's view by its
   twin. */
void Y3dWindow_VerifyPointerMode(Y3dWindow *window);
/* The status text naming what is under the pointer, or null. */
XyString *Y3dWindow_GetInfoOnObjectUnderPointer(Y3dWindow *window, Y3dScene *scene,
                                                Y3dPointerMode *mode, int32_t what, int32_t x,
                                                int32_t y);
/* True when the pointer is inside the window's drawing area; its
   position then. */
int Y3dWindow_GetPointerPosition(Y3dWindow *window, int32_t *x, int32_t *y);

/* The faders of the node, object and tag-points rubber bands (the zoom
   region's is in yapp/CameraControl.h). */
extern Y3dpAreaFader _Y3dp_SelectNodesAreaFader, _Y3dp_SelectObjectsAreaFader,
    _Y3dp_TagPointsAreaFader;
/* Fades the fader's area out in grey; nothing without a window. */
void Y3dp_AreaCancel(Y3dpAreaFader *fader);
/* Shows the fader's rubber band over the rectangle, stopping its fade:
   the band it has in this window is moved there, else a new one is added
   to the window (the fader takes one reference to it); a band it still
   fades in another window is removed first. */
void Y3dpAreaFader_Show(Y3dpAreaFader *fader, Y3dWindow *window, const YcRGBAiColor *outline,
                        const YcRGBAiColor *fill, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

/* The selection before a rubber-band drag: each object (one reference)
   with its selection value. */
typedef struct Y3dpStoredSelection {
  YObject *Object;
  int32_t Selection;
} Y3dpStoredSelection;
extern Y3dpStoredSelection *_Y3dp_NodeSelections, *_Y3dp_ObjectSelections;
extern int64_t _Y3dp_NodeSelections_Count, _Y3dp_ObjectSelections_Count;
void Y3dp_StoreNodeAndObjectSelection(Y3dScene *scene);
void Y3dp_FreeNodeAndObjectSelection(void);

Y_END_DECLS

#endif
