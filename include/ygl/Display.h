/* The GL display's window side: the redraw decision of a 3D window and the
   deferred buffer swap, the read-back of a window's picture, the shared
   frame buffers, the view transform with its stereo and tile sub-cameras,
   the one-time GL start-up and the frame of a window with its renderer. */
#ifndef YGL_DISPLAY_H
#define YGL_DISPLAY_H

#include "ycore/Defs.h"
#include "y3d/Matrix.h"
#include "ygl/GPU.h"
#include "ygl/Window.h"

Y_BEGIN_DECLS

typedef struct YpImage YpImage;
typedef struct YpExposure YpExposure;

/* Redraw results. */
enum { Y3DGL_DONE = -70, Y3DGL_NOTHING_TO_DO = -71, Y3DGL_INVALID_WINDOW = -502 };

/* Scene change flags the redraw tells apart. */
enum {
  Y3DREDRAW_LIGHT_CHANGES = 0x180f, /* a running frame goes on under these */
  Y3DREDRAW_DISPLAY_CHANGES = 0xe,  /* selection, lock and wireframe: the picture still serves */
  Y3DREDRAW_PICTURE_CHANGES = 0x6   /* renderer changes the picture still serves: expose, exposure */
};

/* The shared frame buffers and the windows last presented from them (one
   reference each). */
extern YpGPUFrameBuffer *Y3dGL_SharedFBO0;
extern Y3dWindow *Y3dGL_SharedFBO0Last3DWindow;
extern YpGPUFrameBuffer *Y3dGL_SharedFBO1;
extern Y3dWindow *Y3dGL_SharedFBO1Last3DWindow;
extern uint8_t Y3dRenderers_UseGPUFrameBuffersForHDRPass;

int Y3dWindow_Redraw(Y3dWindow *window, Y3dScene *scene, uint32_t sceneChanges,
                     uint32_t rendererChanges, uint8_t swapNow);
void Y3dWindows_SwapBuffers(uint8_t all);
void Y3dGL_ViewDrawInit(Y3dWindow *window);
/* The window's picture as an image the caller owns (one reference). */
YpImage *Y3dWindow_GetImage(Y3dWindow *window, Y3dRenderer *renderer, YpImage *image);
void Y3dWindow_Clear(Y3dWindow *window, Y3dRenderer *renderer);

/* A drawing record with its 12-byte transform state and its stack. */
typedef struct Y3dGLTransformState {
  int64_t Word;
  int32_t Word2;
} Y3dGLTransformState;
typedef struct Y3dGLMatrixContext {
  Y3dGLTransformState Current;
  int64_t StackIndex;
  Y3dGLTransformState Stack[32];
} Y3dGLMatrixContext;
void Y3dGL_MatrixPush(Y3dGLMatrixContext *context);
void Y3dGL_MatrixPop(Y3dGLMatrixContext *context);

void Y3dp_DisplayExit(void);

/* A frame of the renderer in the window: the pending changes move into the
   frame, the class's RenderFrame slot draws it, then the window swaps or
   waits for the deferred swap. The application owns it (its 3D windows);
   the redraw above calls it. -502 for a window that is not an application
   3D window, -126 for a renderer class without a RenderFrame slot. */
int Y3dWindow_RenderFrameWithRenderer(Y3dWindow *window, Y3dScene *scene, Y3dRenderer *renderer,
                                      Y3dCamera *camera, Y3dModel *cameraModel, uint8_t swapNow);

/* Presents a frame buffer in the window's back buffer through a
   full-window pass: averaged over subPixels x subPixels texels, with the
   window's lens correction and stereo layout, each sample clamped to 1,
   tone-mapped by the exposure's gain, exposure and gamma when given; flag 8
   draws it upside down. 0; -13 when a frame buffer is not OpenGL; -10 when
   the pass's program could not be built. */
int YpGPUFrameBuffer_ToWindow(YpGPUFrameBuffer *source, Y3dWindow *window, void *reserved,
                              const YpExposure *toneMapping, void *reserved2, int32_t subPixels,
                              uint32_t flags);
/* The same with the second frame buffer's texture added (bloom). */
int Y3dGL_FBO2ToWindow(YpGPUFrameBuffer *source, YpGPUFrameBuffer *second, Y3dWindow *window,
                       void *reserved, const YpExposure *toneMapping, void *reserved2,
                       int32_t subPixels, uint32_t flags);
/* Disables every texture target on every texture unit and restores the
   active unit. */
void YpGL_TexturesDisableAll(void);
/* Deletes the cached full-window programs, their shaders and the vertex
   shaders, and releases the bloom frame buffers; at shut-down. */
void Y3dGL_GLSLFree(void);

/* Sub-cameras. */
enum { Y3DSUBCAMERA_LEFT_EYE = 1, Y3DSUBCAMERA_RIGHT_EYE = 2 };

void Y3dGL_WindowSetViewTransform(Y3dWindow *window, Y3dRenderer *renderer, Y3dScene *scene,
                                  uint32_t subCamera, void *reserved, Y3dMatrix viewMatrixOut);
/* Loads an eye's projection (or the camera's for the plain camera) and
   returns its view matrix. */
void _SetUpSubCamera(Y3dModel *cameraNode, Y3dCamera *camera, uint32_t subCamera,
                     Y3dMatrix viewMatrixOut, float aimDistance, float aspect);
/* An eye's world matrix: the camera's matrix moved along its x axis by
   offset and turned about its y axis by the toe-in towards the aim point,
   atan(|offset| / aim distance), inwards (parallel when the aim distance is
   not positive). */
void Y3dGL_EyeMatrix(const Y3dMatrix cameraMatrix, float offset, float aimDistance,
                     Y3dMatrix eyeOut);

extern uint8_t Y3dGL_DoubleBufferOK;
extern uint8_t Y3dGL_ZBufferOK;
void Y3dGL_Init(void);
void Y3dp_RenderingHWInfoInit(YpGPUInfo *info);
void Y3dGL_PrintState(const char *function, const char *file, int line);

Y_END_DECLS

#endif
