/* Finished frames in a 3D window: a renderer's picture with the interactive
   overlay over it, the HDR finish of a float frame (bloom, tone mapping,
   super-sampling and lens correction through the full-window passes), and
   the accumulation pass that sums frames into a frame buffer. Every call
   needs the window's GL context on the GUI thread. */
#ifndef YGL_FINISH_H
#define YGL_FINISH_H

#include "ycore/Defs.h"
#include "ygl/GPU.h"
#include "ygl/Window.h"

Y_BEGIN_DECLS

typedef struct Y3dGPUAA Y3dGPUAA;
typedef struct Y3dGPUContext Y3dGPUContext;
typedef struct Y3dBloomSettings Y3dBloomSettings;

/* The overlay for one eye (window) or both (a perspective camera in a
   side-by-side split) into target, else the back buffer; mode is the
   overlay's display flags, factor its super-sampling factor, floatTarget a
   16-bit float target instead of an 8-bit one. */
void Y3dWindow_FinishDrawing(Y3dWindow *window, Y3dScene *scene, YpGPUFrameBuffer *target,
                             Y3dRenderer *renderer, uint32_t mode, const Y3dGPUAA *aa,
                             int64_t factor, uint8_t floatTarget);

/* A frame that drew the scene tells the window's coming overlay that fb's
   depth buffer, at the window's drawing size, holds the scene's meshes and
   faces as the overlay's own depth pass draws them (offset polygons, the
   nearest surface kept): the next Y3dWindow_FinishDrawing of that window,
   for the plain camera, copies that depth instead of drawing them again,
   and forgets fb, which the caller keeps until then (it is not counted).
   A null fb withdraws it. */
void Y3dWindow_FrameDepthReady(Y3dWindow *window, YpGPUFrameBuffer *fb);
/* 1 (the default): the overlay takes a frame's depth when one is ready;
   0: it always draws the scene's depth itself. */
extern uint8_t Y3dGL_OverlayTakesFrameDepth;

/* Finishes the HDR frame in source: bloom, tone mapping into destination
   (or straight to the window when no full-window pass is needed), the
   overlay, and the final pass to the window with factor and the lens. */
void Y3dGL_HDR_WindowFinishDrawing(Y3dWindow *window, Y3dRenderer *renderer, Y3dScene *scene,
                                   YpGPUFrameBuffer *source, YpGPUFrameBuffer *destination,
                                   int32_t factor, uint32_t flags);

/* Rebuilds the bloom kernel texture for radius (in pixels) when its size,
   power or strength changed. */
void Y3dGL_UpdateBloomKernel(void *reserved, Y3dBloomSettings *bloom, int32_t radius);

/* Adds source into accumulation over (x, y, width, height); width 0: the
   whole source. 0, -10 no source or no program, -13 a frame buffer that is
   not OpenGL. */
int Y3dGL_Accumulate(Y3dGPUContext *gpu, YpGPUFrameBuffer *source, YpGPUFrameBuffer *accumulation,
                     int32_t x, int32_t y, int32_t width, int32_t height);

Y_END_DECLS

#endif
