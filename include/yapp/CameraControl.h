/* Camera control: orbit, dolly, bank, track, scroll and zoom of a window's
   active camera with the pointer and the scroll wheel. */
#ifndef YAPP_CAMERACONTROL_H
#define YAPP_CAMERACONTROL_H

#include "ycore/Defs.h"
#include "y3d/Component.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dCamera Y3dCamera;
typedef struct Y3dModel Y3dModel;

/* The camera's state at a camera-control press. */
typedef struct Y3dpCameraTransform {
  float BasePosition[3];            /* (0, 0, 1) */
  float BaseInterest[3];            /* (0, 0, 0) */
  float Up[3];                      /* (0, 1, 0) */
  float FieldOfView;                /* degrees, 36 */
  float MagnificationX, MagnificationY; /* 1, 1 */
  float Longitude, Latitude;        /* degrees, 0, 0 */
  float Distance;                   /* 1 */
  float Bank;                       /* degrees, 0 */
} Y3dpCameraTransform;

/* Window x and y of the last camera-control press. */
extern int64_t Y3dp_BasePtr[2];

/* True when camera control took the press. */
int Y3dp_CameraControlButtonPress(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  int32_t button, uint32_t state);
/* 0 handled, -71 not this mode's motion, -10 no camera model or aim node,
   -502 not an application 3D window. */
int Y3dp_CameraControlPointerMove(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  uint32_t state);
/* True when the release was consumed. */
int Y3dp_CameraControlButtonRelease(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                    int32_t button, uint32_t state);
/* Wheel steps of count clicks at (x, y). */
void _ZoomIn(Y3dWindow *window, int32_t count, int32_t x, int32_t y);
void _ZoomOut(Y3dWindow *window, int32_t count, int32_t x, int32_t y);
/* The status message with the camera's zoom, numbers in colour (RGBA8). */
void _CameraPrintZoom(Y3dCamera *camera, uint32_t numberColor);
/* The step after every camera move. */
void _CameraChanged(Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel, Y3dNode *aimNode,
                    Y3dAimConstraintNodeComponent *aim);
/* One signed amount from a 2D offset. */
float Y3d_2DInputTo1D(float a, float b);
/* The fly-to callback of zoom into region. */
void _CameraCB_ZoomIntoRegion(int32_t reason, float timeLeft);
/* Writes the defaults above. */
void Y3dp_CameraTransformInit(Y3dpCameraTransform *transform);

Y_END_DECLS

#endif
