/* The scene's current frame (CurrentFrame of the preferences): setting it
   evaluates the scene's active animations; the application's time panel
   sets it through its callback (app/shell/CurrentFrame.cpp,
   TimePanelGlue.cpp), and the windows' key-frame buttons key the animated
   values at the panel's time (app/shell/KeyFrameButtons.cpp). */
#ifndef YAPP_CURRENTFRAME_H
#define YAPP_CURRENTFRAME_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dAnimation Y3dAnimation;
typedef struct Y3dPanel Y3dPanel;
typedef struct Y3dWindow Y3dWindow;
typedef struct YResource YResource;

/* Moves the scene to the frame: evaluates its active global animations and
   those of its active anim stacks, updates the animated hierarchies,
   objects and components and reloads the animated 2D textures. Returns the
   change flags; 0, doing nothing, when the frame is the current one. */
uint32_t Y3dScene_SetCurrentFrame(Y3dScene *scene, double frame);
/* Runs the animation's SetFrame slot at the time panel's frame and rate
   with the current scene's change list; its change flags. */
uint32_t Y3dAnimation_CallWithCurrentFrame(Y3dAnimation *animation);
/* The time panel's frame rate (the preference's while there is no panel),
   at least 0.0001. */
double Y3dp_FramesPerSecond(void);

/* Creates the time panel in the 3D panel on the first call (shown whatever
   the flags say), shows or hides it later; stores the flags into TimePanel
   and TimePanelForced. */
void Y3dp_TimePanelOnOff(Y3dPanel *panel, uint8_t show, uint8_t forced);
/* The time panel's widget, null while there is none. */
extern XyWidget *Y3dp_TimePanelW;

/* The ActivateCallback of the windows' key-frame buttons ("KeyFrameBW"),
   client data the window: keys at the time panel's time what the button's
   UserData0 names (a resource of the model or object class, or null for
   the admitted channels of the current anim stack's key-frame
   animations). */
void Y3dpCB_KeyFrame(XyWidget *widget, void *window, void *callData);
/* What a key-frame button of the window does for its target: nothing
   without a current anim stack or an animation view in the window; the
   change flags it redrew the windows for (ANIMATION when it keyed). */
uint32_t Y3dp_KeyFrame(Y3dWindow *window, const YResource *target);

Y_END_DECLS

#endif
