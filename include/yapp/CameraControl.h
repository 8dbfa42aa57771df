/* Camera control of the 3D windows: orbit, dolly and bank about the aim
   point, track, scroll, zoom by field of view or magnification, zoom into a
   dragged region and wheel zoom, under the camera standby modes of the
   pointer-mode stack. The window input calls the three entry points; every
   move ends in the after-move step that redraws the windows. GUI thread
   only. */
#ifndef YAPP_CAMERACONTROL_H
#define YAPP_CAMERACONTROL_H

#include "ycore/Defs.h"
#include "y3d/Camera.h"
#include "y3d/Component.h"
#include "yapp/WindowAreas.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dScene Y3dScene;

/* The camera values at the press that started a drag; every motion
   recomputes the camera from them and the pointer offset since the press. */
typedef struct Y3dpCameraTransform {
  float BasePosition[3];            /* camera position (0, 0, 1) */
  float BaseInterest[3];            /* aim point (0, 0, 0) */
  float Up[3];                      /* (0, 1, 0) */
  float FieldOfView;                /* degrees (36) */
  float MagnificationX, MagnificationY; /* (1, 1) */
  float Longitude, Latitude;        /* degrees (0, 0) */
  float Distance;                   /* (1) */
  float Bank;                       /* degrees (0) */
} Y3dpCameraTransform;

/* The drag base, filled at each camera-control press. */
extern Y3dpCameraTransform _CameraTransformBase;
/* Window x and y of the last button press in a 3D window. */
extern int64_t Y3dp_BasePtr[2];
/* The zoom region's rubber band. */
extern Y3dpAreaFader _Y3dp_ZoomIntoRegionAreaFader;

/* True when camera control took the press: the top mode is a camera
   standby mode (whatever it then does with the button) or the press was a
   wheel click; false without an active camera. state is not read. */
int Y3dp_CameraControlButtonPress(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  int32_t button, uint32_t state);
/* 0 when the motion moved the camera; -71 when it is not camera control's
   (the caller handles it); -10 in a Perspective window whose camera has no
   model or aim node; -502 for a window that is not an application window. */
int Y3dp_CameraControlPointerMove(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  uint32_t state);
/* True when the release was consumed; false lets the view have it. */
int Y3dp_CameraControlButtonRelease(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                    int32_t button, uint32_t state);
/* Wheel steps of count clicks at the pointer (x, y). */
void _ZoomIn(Y3dWindow *window, int32_t count, int32_t x, int32_t y);
void _ZoomOut(Y3dWindow *window, int32_t count, int32_t x, int32_t y);
/* The zoom on the status line, numbers in the packed RGBA8 colour. */
void _CameraPrintZoom(Y3dCamera *camera, uint32_t numberColor);
/* After every move: the transform panel, the dependants of the camera
   model's branch, the camera's callbacks and the redraw. */
void _CameraChanged(Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel, Y3dNode *aimNode,
                    Y3dAimConstraintNodeComponent *constraint);
/* One signed amount from a 2D offset: positive up and to the left. */
float Y3d_2DInputTo1D(float a, float b);
/* The fly-to callback of zoom into region: fades the rubber band out at
   the end. */
void _CameraCB_ZoomIntoRegion(int32_t reason, float timeLeft);
/* Writes the defaults into the record. */
void Y3dp_CameraTransformInit(Y3dpCameraTransform *record);

Y_END_DECLS

#endif
