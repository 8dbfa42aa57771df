// Camera fly-to, framing and redraw by camera.
#include "yapp/CameraFly.h"

// No fly starts yet.
int32_t Y3dp_CameraFlyTo(Y3dWindow **, int64_t, Y3dScene *, Y3dpCameraFlyToCallback, float, float)
{
  return 0;
}

float Y3dScene_FrameCameras(Y3dScene *, Y3dWindow *, Y3dWindow **, int64_t *, const Y3dBBox *,
                            uint32_t)
{
  return 0;
}

void Y3dWindows_RedrawByCamera(Y3dScene *, Y3dCamera *, Y3dModel *, uint32_t) {}
