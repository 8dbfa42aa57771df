/* Camera rigs in a scene, the tests whether a node carries or aims at a
   window camera, the start and end of camera control and the
   camera-dependence node component. Y3d_IsActiveCameraNode and
   Y3d_IsActiveCameraInterestNode are declared in y3d/Scene.h. */
#ifndef YAPP_CAMERARIG_H
#define YAPP_CAMERARIG_H

#include "ycore/Defs.h"
#include "y3d/Component.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dCamera Y3dCamera;
typedef struct Y3dModel Y3dModel;

/* Builds the rig (root, camera model, "Camera_aim") around camera and
   cameraModel, added to scene when given; cameraModel, null without one. */
Y3dModel *Y3d_SceneAddCameraModels(Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel,
                                   Y3dModel **aimModel, const char *rootName);
/* The window's Perspective-view camera when a model of the node's branch
   holds it, else null. */
Y3dCamera *Y3d_IsActiveCameraNodeOnWindow(Y3dNode *node, Y3dWindow *window);
/* True when node is a camera rig; the outputs get the last camera child. */
int Y3dNode_IsCameraRig(Y3dScene *scene, Y3dNode *node, Y3dCamera **camera,
                        Y3dModel **cameraModel);
/* Start-up and end of camera control; Y3dp_CameraFree answers the number of
   menu items freed. */
void Y3dp_CameraInit(void);
int64_t Y3dp_CameraFree(void);
/* "Camera dependence": the node's SubCameras bit 0 shows it to the left
   eye, bit 1 to the right eye. */
extern Y3dNodeComponentClass *Y3dCameraDependenceNodeComponent_class;

Y_END_DECLS

#endif
