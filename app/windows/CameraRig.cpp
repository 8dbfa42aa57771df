// Camera rigs, the camera tests of nodes, the start and end of camera
// control and the camera-dependence node component.
#include "yapp/CameraRig.h"

Y3dNodeComponentClass *Y3dCameraDependenceNodeComponent_class = nullptr;

// No camera rig is built yet.
Y3dModel *Y3d_SceneAddCameraModels(Y3dScene *, Y3dCamera *, Y3dModel *, Y3dModel **aimModel,
                                   const char *)
{
  if (aimModel)
    *aimModel = nullptr;
  return nullptr;
}

Y3dCamera *Y3d_IsActiveCameraNodeOnWindow(Y3dNode *, Y3dWindow *) { return nullptr; }

int Y3dNode_IsCameraRig(Y3dScene *, Y3dNode *, Y3dCamera **camera, Y3dModel **cameraModel)
{
  if (camera)
    *camera = nullptr;
  if (cameraModel)
    *cameraModel = nullptr;
  return 0;
}

void Y3dp_CameraInit(void) {}
int64_t Y3dp_CameraFree(void) { return 0; }
