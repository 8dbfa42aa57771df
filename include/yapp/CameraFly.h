/* Camera fly-to, framing and the redraw of the windows a moved camera
   concerns. */
#ifndef YAPP_CAMERAFLY_H
#define YAPP_CAMERAFLY_H

#include "y3d/Geometry.h"
#include "yapp/Window.h"

Y_BEGIN_DECLS

/* Called at every tick of a fly for every flown window with (0, the time
   left in seconds). */
typedef void (*Y3dpCameraFlyToCallback)(int32_t reason, float timeLeft);

/* Flies the windows' active cameras to the windows' fly-to end values in
   duration seconds, one step every tick seconds; ends the fly that runs.
   The fly's id, or 0 without windows. */
int32_t Y3dp_CameraFlyTo(Y3dWindow **windows, int64_t count, Y3dScene *scene,
                         Y3dpCameraFlyToCallback callback, float duration, float tick);
/* Frames the window's active camera on the box (mask 15: the whole scene
   takes part): the fly-to time when the window was added to the list to be
   flown, 0 when the camera was set at once or nothing could be done, and
   the fly-to time itself when it is 0 or less (the camera is then set at
   once). */
float Y3dScene_FrameCameras(Y3dScene *scene, Y3dWindow *window, Y3dWindow ***windows,
                            int64_t *count, const Y3dBBox *box, uint32_t mask);
/* Redraws the windows that look through the camera or may see it, and
   swaps them; while the animation plays, only collects the flags. */
void Y3dWindows_RedrawByCamera(Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel,
                               uint32_t changeFlags);

Y_END_DECLS

#endif
