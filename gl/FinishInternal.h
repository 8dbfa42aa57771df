// What the finished-picture redraw and the HDR finish share inside the
// display: the picture drawn at the renderer's frame size and the overlay
// of one eye.
#ifndef GL_FINISHINTERNAL_H
#define GL_FINISHINTERNAL_H

#include "yrender/Renderer.h"
#include "ygl/Display.h"
#include "ygl/Finish.h"

typedef struct YpImage YpImage;

// Whether a frame-buffer or context result lets drawing go on: done, or
// nothing was left to do.
inline bool _FinishUsable(int result)
{
  return result == 0 || result == Y3DGL_NOTHING_TO_DO;
}

// The image's 8-bit RGBA pixels (or RGB pixels in four bytes) at the
// renderer's frame size, zoomed by factor, first row on top.
void _GL_DrawImage(Y3dRenderer *renderer, YpImage *image, int64_t factor);
// The display flags of the overlay over a renderer's picture: the
// renderer's first two display flags, depth-tested.
uint32_t _FinishOverlayFlags(Y3dRenderer *renderer);
// How many finishes took a frame's lent depth instead of drawing their own.
extern int64_t _FinishFrameDepthsTaken;
// The overlay of one eye into the bound target (null: the back buffer);
// with frameDepth its depth is copied from that frame instead of drawing
// the scene's faces and meshes again.
void _WindowFinishDrawingDrawFromEye(Y3dWindow *window, Y3dRenderer *renderer, Y3dScene *scene,
                                     uint32_t eye, uint32_t mode, const Y3dGPUAA *aa,
                                     int64_t factor, YpGPUFrameBuffer *frameDepth,
                                     YpGPUFrameBuffer *target);

#endif
