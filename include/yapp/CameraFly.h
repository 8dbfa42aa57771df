/* Camera fly-to, framing a box in a window, and redrawing the windows a
   moved camera affects. */
#ifndef YAPP_CAMERAFLY_H
#define YAPP_CAMERAFLY_H

#include "ycore/Defs.h"
#include "y3d/Geometry.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dCamera Y3dCamera;
typedef struct Y3dModel Y3dModel;

/* Called at every tick for every flown window with (0, time left). */
typedef void (*Y3dpCameraFlyToCallback)(int32_t reason, float timeLeft);
/* Flies the windows toward their fly-to end values over duration seconds,
   a tick every tick seconds; the fly's id, 0 without windows. */
int32_t Y3dp_CameraFlyTo(Y3dWindow **windows, int64_t count, Y3dScene *scene,
                         Y3dpCameraFlyToCallback callback, float duration, float tick);
/* Ends a running fly where its last tick left the cameras and lets its
   windows go; the windows' teardown calls it before they are freed. */
void _Y3dp_CameraFlyStop(void);
/* Frames the window's active camera on box: the fly-to time when the
   window was added to the list *windows (grown, count counts it), 0 when
   the camera was set at once or nothing could be done, FrameToTime when
   that is 0 or less (the camera is then set at once). */
float Y3dScene_FrameCameras(Y3dScene *scene, Y3dWindow *window, Y3dWindow ***windows,
                            int64_t *count, const Y3dBBox *box, uint32_t selectionMask);
/* Redraws the windows that look through the camera or show it. */
void Y3dWindows_RedrawByCamera(Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel,
                               uint32_t changeFlags);

Y_END_DECLS

#endif
