/* Rendering support around a renderer: the one-time rendering defaults, the
   draw context that GL drawing works on, the point-light list, display and
   pick-item flags and their texts, shadow matrices fitted to the scene, the
   bounding sphere of a model and the pointer ray on the interest plane. */
#ifndef YRENDER_RENDERING_H
#define YRENDER_RENDERING_H

#include "ycore/Color.h"
#include "y3d/Mesh.h"
#include "y3d/Ray.h"
#include "yrender/Renderer.h"

Y_BEGIN_DECLS

/* The draw context of GL drawing: the colour slots, the overlay and show
   switches copied from a renderer, and the drawing state. */
typedef struct Y3dDrawContext {
  float Colors[25][4];
  Y3dOverlaySettings Overlay;
  Y3dShow Show;
  int32_t SSAAFactor;
  uint32_t DisplayFlags;
  uint16_t Pass;                    /* 1 opaque, 2 transparent, 3 both */
  int32_t SelectedPointSize;
} Y3dDrawContext;

/* The 3D windows' normal draw context (the GL display's). */
extern Y3dDrawContext Y3dp_NormalDrawContext;

/* What the rendering defaults read of the application's preferences: its
   33 16-bit RGBA colours in record order, "GL_antialiasing" and
   "SelectedPointSize". */
enum { Y3DPREFS_NUM_OF_COLORS = 33 };
const YcRGBAiColor *Y3dp_PrefsColors(void);
int16_t Y3dp_PrefsGLAntialiasing(void);
int32_t Y3dp_PrefsSelectedPointSize(void);

/* Display flags. */
enum {
  Y3DDISPLAY_WIREFRAME_UNSELECTED = 0x1,
  Y3DDISPLAY_WIREFRAME_SELECTED = 0x2,
  Y3DDISPLAY_SOLID = 0x10,
  Y3DDISPLAY_Z_BUFFER = 0x100,
  Y3DDISPLAY_COLOR = 0x400,
  Y3DDISPLAY_LIGHTING = 0x800,
  Y3DDISPLAY_TEXTURES = 0x1000,
  Y3DDISPLAY_CONTROLS = 0x4000,
  Y3DDISPLAY_SELECTED = 0x1000000,
  Y3DDISPLAY_LOCKED = 0x2000000,
  Y3DDISPLAY_PICK = 0x4000000
};

/* A light's shadow map as the shadow matrices fill it: the light position
   leads; the matrices are column-major. */
typedef struct Y3dShadowMapMatrices {
  float LightPosition[4];
  Y3dMatrix View;
  Y3dMatrix Projection;
  float Scale;
} Y3dShadowMapMatrices;

extern Y3dMesh *Y3d_3DCrossMesh;

void Y3d_RenderingInit(void);
void Y3dScene_RefreshLights(Y3dScene *scene, Y3dRenderer *renderer);
uint32_t Y3dRenderer_DisplayFlags(const Y3dRenderer *renderer);
char *Y3dDisplayFlags_ToString(uint32_t flags, char *buffer);
char *Y3d_ItemFlagsToString(uint32_t flags, char *buffer);
void Y3dDrawContext_UpdateFromRenderer(Y3dDrawContext *context, const Y3dRenderer *renderer);
void Y3dModels_ShadowMatrix(Y3dModel **models, int64_t count, const int32_t size[2],
                            Y3dShadowMapMatrices *shadowMap, Y3dMatrix projection);
int Y3dModel_GetBoundingSphere(Y3dModel *model, int mode, int applyScaling, float centre[3],
                               float *radius);
int Y3d_CameraIntersectRayWithInterestPlane(Y3dScene *scene, void *unused, Y3dModel *cameraModel,
                                            const Y3dRay *ray, float point[3]);

Y_END_DECLS

#endif
