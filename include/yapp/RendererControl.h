/* The application's side of the renderers: frames of its 3D windows, the
   render-progress timer with its debug rays, and the controls over every
   renderer of the application (waiting, stopping, freeing caches, marking
   changes, copying a setting to the other windows, statistics). All of it
   runs on the GUI thread. Y3dWindow_RenderFrameWithRenderer is declared in
   ygl/Display.h, Y3dRenderers_Stop and Y3dRenderers_FreeCaches in
   y3d/Shader.h, Y3dRendererSet_RenderFrame in yrender/Renderer.h and the
   progress timer _TH_RendererProgressbarUpdateAndRedraw in
   yrender/RayTrace.h, for the lower libraries that call them. */
#ifndef YAPP_RENDERERCONTROL_H
#define YAPP_RENDERERCONTROL_H

#include "ycore/Defs.h"

#include <stdint.h>

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dCamera Y3dCamera;
typedef struct Y3dModel Y3dModel;
typedef struct Y3dRenderer Y3dRenderer;

/* --- Frames of the application's 3D windows --- */

/* ORs the flags into the pending changes of the window's current renderer,
   makes the perspective view the current view and renders a frame with the
   buffers swapped right after it. -502 for a null window. */
int Y3dpWindow_RenderFrame(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera,
                           Y3dModel *cameraModel, uint32_t sceneFlags, uint32_t rendererFlags);

/* --- Render progress (the timer itself is in yrender/RayTrace.h) --- */

/* When the renderer has worker threads: redraws the window from the
   renderer's image, records the samples shown and returns 1; else 0. */
int Y3d_MultiThreadedRendererRedraw(void *window, Y3dRenderer *renderer, Y3dScene *scene);
/* Shows the debug rays of the renderer's last frame as splines of the model
   "[window]_class_DebugRays", replacing those of the frame before. */
void _Renderer_CollectDebugRays(void *window, Y3dRenderer *renderer);

/* --- Controls over the renderers --- */

/* Waits until a ray tracer is idle or stopped, polling every pollMicroseconds
   (syncing the toolkit between polls when sync is on), then joins its
   workers. -71 for a null renderer or one that is not a ray tracer, -77
   when timeoutMs (> 0) passed first (the workers are not joined then), else
   0. With pollMicroseconds <= 0 only the join is done. */
int Y3dRenderer_Finish(Y3dRenderer *renderer, int64_t pollMicroseconds, int64_t timeoutMs,
                       int sync);
/* ORs the scene flags into the pending changes of every renderer of the
   application's renderer set and of every application 3D window's set. */
void Y3dRenderers_MarkChanges(uint32_t sceneFlags);

/* Copies one setting from the source renderer to the target. */
typedef void (*Y3dRendererCopyFunc)(Y3dRenderer *source, Y3dRenderer *target);
/* Redraws the window with the flags; with all on, first copies the setting
   from its current renderer to the current renderer of every other shown
   application 3D window, which are then redrawn by the scene flags alone. */
void Y3dRenderer_ApplyChanges(Y3dWindow *window, int all, uint32_t sceneFlags,
                              uint32_t rendererFlags, Y3dRendererCopyFunc copy);

/* Refreshes the renderer's folder in its renderer settings panel (the
   second also syncs the toolkit: the progress callback every RenderFrame
   slot receives). Always 0. */
typedef int (*Y3dRendererProgressFunc)(Y3dRenderer *renderer);
int Y3dRenderer_UpdateStats(Y3dRenderer *renderer);
int Y3dRenderer_UpdateStatsAndSync(Y3dRenderer *renderer);

Y_END_DECLS

#endif
