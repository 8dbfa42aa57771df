/* Services of the plug-in manager, GL display, 3D panel, 3D windows
   time and transform panels that the shell's start-up and exit
   and the reading of 3D files call, in their least forms until those parts
   exist (app/shell/PendingServices.cpp); each part replaces its own. */
#ifndef YAPP_PENDINGSERVICES_H
#define YAPP_PENDINGSERVICES_H

#include "ycore/Defs.h"
#include "xy/Widget.h"
#include "yapp/Panel.h"
#include "yapp/PointerModes.h"
#include "yapp/Window.h"
#include "yapp/CameraFly.h"
#include "yapp/CameraRig.h"
#include "yapp/Picking.h"
#include "yapp/SelectionMode.h"
#include "yapp/WindowHeader.h"
#include "yapp/WindowInput.h"
#include "yapp/Transform.h"
#include "yapp/TransformPanel.h"
#include "yapp/TimePanel.h"

Y_BEGIN_DECLS

typedef struct XyDWidget XyDWidget;
typedef struct Y3dScene Y3dScene;

/* The menu commands are in yapp/MenuCommands.h. */
void Y3dp_RemoveBuiltInFunctionsGUI(void);

/* The 3D windows' side of a panel: camera control (yapp/CameraRig.h),
   picking (yapp/Picking.h) and point moving (yapp/PointMove.h); the joint
   component's panel is in yapp/NodePanel.h. */

/* The window input is in yapp/WindowInput.h, camera rigs and fly-to in
   yapp/CameraRig.h and yapp/CameraFly.h. */
typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dCamera Y3dCamera;
typedef struct Y3dModel Y3dModel;

/* The node dialog, its edit hooks and the joint component's folder are in
   yapp/NodePanel.h. */

/* The transform operators and panel are in yapp/Transform.h and
   yapp/TransformPanel.h; the time panel's switch in yapp/CurrentFrame.h. */

void Y3dp_DisplayExit(void);

/* What reading 3D files needs of the 3D panel, the GL start, the windows,
   the schematics view and the selection modes, in their least forms: no
   GL visual or context, no windows (so none is textured, none has a
   renderer set) and selection mode 0. The panel's (Y3dPanel_New and the GL
   globals) are declared in yapp/Panel.h. */
typedef struct Y3dRenderer Y3dRenderer;
typedef struct Y3dRendererSet Y3dRendererSet;
/* Y3dPanel_AddWindow and the header are in yapp/WindowHeader.h. */
/* The renderer set of an application 3D window; null for other entries of
   a panel's window list. */
Y3dRendererSet *Y3dpWindow_RendererSet(YObject *window);
/* True for an application 3D window attached to its panel, shown, with its
   renderer set drawing in it, showing the Perspective view. */
int Y3dpWindow_ShowsPerspective(YObject *window);
/* Sets the textures toggle of the window's header where it has one. */
void Y3dpWindow_SetTexturesToggle(YObject *window, int on);
/* Marks the renderer's shadow maps invalid, so that they are rebuilt. */
void Y3dRenderer_InvalidateShadowMaps(Y3dRenderer *renderer);

/* The time panel is in yapp/TimePanel.h. */

Y_END_DECLS

#endif
