/* The record of a built-in GL renderer with its GL light table, the built-in
   renderer class list, the draw-start and draw-end callbacks around a GL
   frame and the shadow-map hooks a shading plug-in may fill. */
#ifndef YGL_GLRENDERER_H
#define YGL_GLRENDERER_H

#include "ycore/ChangeSet.h"
#include "yrender/Renderer.h"

Y_BEGIN_DECLS

/* One GL light made from a render light. */
typedef struct Y3dGLLight {
  float Ambient[4];
  float Diffuse[4];
  float Specular[4];
  float Position[4];
  float SpotDirection[3];
  float SpotExponent;
  float SpotCutoff;                 /* degrees */
  float QuadraticAttenuation;
} Y3dGLLight;

/* A GPU renderer is a plain renderer record (its anti-aliasing settings
   are the renderer's GPUAA); a GL renderer adds its light table. */
typedef struct Y3dGLRenderer {
  Y3dRenderer Renderer;
  Y3dGLLight *GLLights;             /* owned */
  int64_t GLLights_Count;
} Y3dGLRenderer;

/* The built-in renderer classes, the seven GL ones first. */
enum { Y3D_MAX_BUILTIN_RENDERER_CLASSES = 42 };
extern Y3dRendererClass *Y3d_BuiltInRendererClasses[Y3D_MAX_BUILTIN_RENDERER_CLASSES];
extern int64_t Y3d_BuiltInRendererClasses_Count;

/* The call data of the draw-start (reason 30) and draw-end (31) callbacks. */
enum { Y3DDRAW_STARTS = 30, Y3DDRAW_ENDS = 31 };
typedef struct Y3dDrawCallbackData {
  int32_t Reason;
  Y3dScene *Scene;
  Y3dModel *CameraModel;
  Y3dCamera *Camera;
  uint32_t SceneChanges;
  uint32_t RendererChanges;
} Y3dDrawCallbackData;

/* The draw-start and draw-end callbacks a GL frame calls by the frame's
   change flags; the 3D panel adds and removes them for plug-ins. The first
   two fields are a YChangeCallbackList. */
typedef struct Y3dpCallbackList {
  YChangeCallback *Callbacks;
  int64_t Count;
  int64_t CountAllocated;
} Y3dpCallbackList;
extern Y3dpCallbackList Y3dp_DrawStartCallbacks, Y3dp_DrawEndCallbacks;

/* Shadow maps: the list, and the hooks that make, update and draw with
   them (null until a shading plug-in fills them). */
typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dDrawContext Y3dDrawContext;
typedef struct Y3dShadowMap {
  YObject Header;
  uint8_t Valid;                    /* cleared when the scene's shape changes */
  uint32_t Texture;                 /* GL depth texture, current after the update hook */
  float ProjectionMatrix[16];       /* world to the light's shadow-map space */
} Y3dShadowMap;
/* A render light's shadow map is kept in its RendererData. */
extern Y3dShadowMap **Y3d_ShadowMaps;
extern int64_t Y3d_ShadowMaps_Count;
extern Y3dShadowMap *(*Y3dShadowMap_New)(void);
extern void (*Y3dShadowMap_Update)(Y3dWindow *window, Y3dRenderer *renderer, Y3dScene *scene,
                                   Y3dPointLight *light);
/* The shading plug-in's shadow-map settings; its frustum display is drawn
   after a pass when DrawFrustum is set, through the hook with the address
   of the light's shadow-map field. */
typedef struct Y3dShadowMapSettings {
  uint8_t DrawFrustum;
} Y3dShadowMapSettings;
extern Y3dShadowMapSettings *Y3dShadowMap_Settings;
extern void (*Y3dShadowMap_DrawFrustum)(Y3dShadowMap **shadowMap);
extern void (*Y3d_DrawShadowPass)(Y3dWindow *window, Y3dScene *scene, Y3dRenderer *renderer,
                                  Y3dDrawContext *context, uint32_t eye, Y3dPointLight *lights,
                                  const float *viewMatrix, uint8_t notMain);

Y_END_DECLS

#endif
