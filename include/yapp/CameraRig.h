/* Camera rigs (a root with the camera model and its aim model), the tests
   that tell whether a node carries a window's camera or its aim, the
   start-up and exit of camera control and the camera-dependence node
   component, which shows a model in one eye of a stereoscopic camera. */
#ifndef YAPP_CAMERARIG_H
#define YAPP_CAMERARIG_H

#include "y3d/Component.h"
#include "yapp/Window.h"

Y_BEGIN_DECLS

/* Builds a rig around the camera and its model (root rootName, else
   "Camera-1", unique in the scene; the aim model "Camera_aim" into
   *aimModel) and adds it to the scene when one is given; the camera model,
   or null without one. */
Y3dModel *Y3d_SceneAddCameraModels(Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel,
                                   Y3dModel **aimModel, const char *rootName);
/* The window's Perspective-view camera when a model of the node's branch
   holds it, else null. */
Y3dCamera *Y3d_IsActiveCameraNodeOnWindow(Y3dNode *node, Y3dWindow *window);
/* True when a node has a child model whose first object is a camera and
   one such child has an aim node; the outputs get the last camera child. */
int Y3dNode_IsCameraRig(Y3dScene *scene, Y3dNode *node, Y3dCamera **camera,
                        Y3dModel **cameraModel);
/* Y3d_IsActiveCameraNode and Y3d_IsActiveCameraInterestNode are declared
   in y3d/Scene.h. */

/* Start-up of camera control (the camera-dependence class and its menu
   item) and the removal of its menu items at exit (their number). */
void Y3dp_CameraInit(void);
int64_t Y3dp_CameraFree(void);

/* "Camera dependence": a node's SubCameras bit 0 shows it in the left-eye
   view, bit 1 in the right-eye view. */
extern Y3dNodeComponentClass *Y3dCameraDependenceNodeComponent_class;

Y_END_DECLS

#endif
