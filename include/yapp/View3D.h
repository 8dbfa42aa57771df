/* The 3D views (Perspective, Top, Front, Right): their shared interaction
   object, the class slots that turn pointer and key events into selection,
   tagging, painting, point moves, manipulator handling and interactive
   transforms, the bounding box of the selected models, and the interactive
   transform of the selected nodes or tagged points (app/view3d/View3D*.cpp,
   app/edit/InteractiveTransform.cpp). */
#ifndef YAPP_VIEW3D_H
#define YAPP_VIEW3D_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "y3d/MathTypes.h"
#include "yapp/Transform.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dView Y3dView;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dpUserInputContext Y3dpUserInputContext;

/* The interaction object of all 3D views: the nodes a drag transforms,
   their roots (no duplicates) and the point rotation of the current drag. */
typedef struct Y3dTransformGlobals3D {
  Y3dInteraction Interaction;
  YObject **Nodes;                /* one reference each */
  int64_t Nodes_Count, Nodes_CountAllocated;
  YObject **Roots;                /* one reference each */
  int64_t Roots_Count, Roots_CountAllocated;
  Y3dMatrix Matrix;               /* identity while no points rotate */
} Y3dTransformGlobals3D;
extern YClass Y3dTransformGlobals3D_class;

/* The 3D views' interaction object as its own type, or null before the
   first 3D view exists. */
Y3dTransformGlobals3D *Y3dp_TransformGlobals3D(void);
/* Releases the nodes and roots of the interaction object. */
void Y3dTransformGlobals3D_Empty(Y3dTransformGlobals3D *globals);

/* The class slots of the four 3D views. */
void _Y3dView3D_Init(Y3dWindow *window, Y3dView *view);
void _Y3dView3D_Free(Y3dWindow *window, Y3dView *view);
uint32_t _Y3dView3D_ButtonEvent(Y3dWindow *window, int32_t x, int32_t y, int32_t button,
                                int32_t action, uint32_t state, Y3dpUserInputContext *input);
uint32_t _Y3dView3D_PointerMove(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                                Y3dpUserInputContext *input);
uint32_t _Y3dView3D_KeyEvent(Y3dWindow *window, uint16_t key, int32_t action, uint32_t modifiers,
                             int32_t x, int32_t y);

/* Live 3D views, and whether the interaction object was made. */
extern int64_t _Views_Count;
extern uint8_t _Initialized;

/* The bounding box (minimum x, y, z, then maximum x, y, z) of the scene's
   visible models chosen by flags: odd flags take the selected models (and
   every visible model with 15), even non-zero flags only the models with a
   selected component; the number of models in the box, 0 when none. */
int64_t Y3dp_View3DSelectionBBox(Y3dScene *scene, float *box, int32_t flags);

/* The interactive transform: set when a press prepared one; drag steps are
   ignored while it is 0. */
extern uint8_t _TransformEnabled;
/* The scale factors of the current scaling drag. */
extern float Y3dp_Scaling[3];

/* Prepares a transform of the selected nodes or tagged points at a press
   in the window, following its transform panel. */
void _Y3dp_InteractiveTransformInit(Y3dWindow *window, Y3dScene *scene);
/* A press on tagged points with none tagged transforms the selected models
   instead: the panel's free override slot takes MODEL (its MODEL target
   button on) until the release lowers it, the transform is enabled with a
   new operation and the status line says so with the what ("rotating").
   False, changing nothing, when the slot is taken already. */
bool _Y3dp_TransformModelsInstead(Y3dTransformPanel *panel, Y3dInteraction *interaction,
                                  const char *what);
/* One drag step to (x, y) with the buttons and modifiers in state: the
   change flags of the operator call. */
uint32_t _Y3dp_InteractiveTransformDrag(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                        uint32_t state);
/* The world-space translation of a pointer movement of (dx, dy) pixels in
   the window's current view, dy pointing up. */
void _WindowComputeTranslation(Y3dWindow *window, Y3dScene *scene, float *out, float dx,
                               float dy);

Y_END_DECLS

#endif
