// Camera control with the pointer and the scroll wheel.
#include "yapp/CameraControl.h"

int64_t Y3dp_BasePtr[2] = {0, 0};

int Y3dp_CameraControlButtonPress(Y3dWindow *, Y3dScene *, int32_t, int32_t, int32_t, uint32_t)
{
  return 0;
}
int Y3dp_CameraControlPointerMove(Y3dWindow *, Y3dScene *, int32_t, int32_t, uint32_t)
{
  return -71;
}
int Y3dp_CameraControlButtonRelease(Y3dWindow *, Y3dScene *, int32_t, int32_t, int32_t, uint32_t)
{
  return 0;
}
void _ZoomIn(Y3dWindow *, int32_t, int32_t, int32_t) {}
void _ZoomOut(Y3dWindow *, int32_t, int32_t, int32_t) {}
void _CameraPrintZoom(Y3dCamera *, uint32_t) {}
void _CameraChanged(Y3dScene *, Y3dCamera *, Y3dModel *, Y3dNode *, Y3dAimConstraintNodeComponent *) {}
float Y3d_2DInputTo1D(float, float) { return 0; }
void _CameraCB_ZoomIntoRegion(int32_t, float) {}
void Y3dp_CameraTransformInit(Y3dpCameraTransform *) {}
