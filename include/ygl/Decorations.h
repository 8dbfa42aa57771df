/* What the GL display draws around and over a 3D window's scene: the
   grids, the axes indicator, the window areas, 2D rubber-band rectangles
   and the ray tracers' acceleration structures; and the anti-aliasing GL
   state of a frame. Fixed-function GL in the current context; GUI thread
   only. */
#ifndef YGL_DECORATIONS_H
#define YGL_DECORATIONS_H

#include "yapp/Window.h"
#include "ycore/Color.h"
#include "yrender/Renderer.h"
#include "yrender/Rendering.h"

Y_BEGIN_DECLS

typedef struct Y3dCamera Y3dCamera;
typedef struct Y3dModel Y3dModel;

/* The grid of the camera's optics: the three planes' ground grids of a
   perspective camera, the view plane's decimal grids of an orthographic
   one. Shaded tells that the renderer draws with lighting. The lines are
   cached in the current view until the settings change. */
void Y3dWindow_DrawGrid(Y3dWindow *window, Y3dRenderer *renderer, Y3dCamera *camera,
                        Y3dModel *cameraModel, Y3dDrawContext *context, uint8_t shaded);
/* Frees a view's grid cache and clears its pointer; nothing without one. */
void Y3dView_FreeGLData(Y3dView *view);

/* The axis letters: 8 x 10 one-bit bitmaps, bottom row first as glBitmap
   takes them. */
extern const uint8_t X_bits[10], Y_bits[10], Z_bits[10];
/* The axes indicator in the lower-left corner. Labels are texts or null
   (null draws the letter bitmap); colours are packed 8-bit RGBA, red in the
   low byte, and an axis whose alpha is 0 is not drawn. 0, or -502 when the
   window has no active camera. */
int Y3dWindow_DrawAxes(Y3dWindow *window, Y3dDrawContext *context, const char *xLabel,
                       uint32_t xColor, const char *yLabel, uint32_t yColor, const char *zLabel,
                       uint32_t zColor);

/* The window's areas (rubber bands), from their window coordinates in the
   Perspective view, their world coordinates elsewhere. */
void Y3dWindow_DrawAreas(Y3dWindow *window);
/* A rubber-band rectangle in window pixels (y downward): redraws the window
   into the back buffer and draws the rectangle over it; the caller swaps.
   Nothing for a window that is fully obscured or not shown. */
void Y3dWindow_Draw2DRectangle(Y3dWindow *window, Y3dScene *scene, const YcRGBAiColor *outline,
                               const YcRGBAiColor *fill, int32_t x0, int32_t y0, int32_t x1,
                               int32_t y1);
/* The same rectangle in the current model-view coordinates at z = 0. */
void Y3dWindow_Draw2DRectangleWorld(Y3dWindow *window, const YcRGBAiColor *outline,
                                    const YcRGBAiColor *fill, float x0, float y0, float x1,
                                    float y1);
/* A ray tracer's acceleration structures as its "Show VoxelGrid", "Show BVH
   internal", "Show BVH leaves" and "Show KDTree" settings ask. */
void Y3dWindow_AcceleratorsVisualize(Y3dWindow *window, Y3dRenderer *renderer,
                                     uint32_t displayFlags, float lineScale, Y3dScene *scene);

/* Multisampling, line and polygon smoothing as the record asks; "SSAA" is
   the frame buffer's size, not GL state. */
void Y3dGL_SetUpAA(const Y3dGPUAA *aa);

Y_END_DECLS

#endif
