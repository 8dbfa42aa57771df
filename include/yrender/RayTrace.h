/* The ray-tracing core: the frame loop with its worker threads, the trace
   functions that follow a primary ray and its descendants, the surface
   sample at a triangle hit and the texture lookups at points of render
   triangles. */
#ifndef YRENDER_RAYTRACE_H
#define YRENDER_RAYTRACE_H

#include "yrender/RayTracer.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"

Y_BEGIN_DECLS

enum { Y3DSAMPLE_MAX_LAYERS = 8, Y3DSAMPLE_MAX_TEXTURES = 16 };

/* Texture coordinates of one point in one texture layer. */
typedef struct Y3dTexCoordEntry {
  float U, V;
  float Tangent[3];
} Y3dTexCoordEntry;

/* A layer's coordinates at a hit, its sub-samples and the pixel footprint. */
typedef struct Y3dTexCoordRecord {
  float U, V;                     /* U == Y3D_NO_TEXTURE_COORDINATE: outside the mapping */
  float Tangent[3];
  Y3dTexCoordEntry SubSamples[Y3DRAY_MAX_SUBSAMPLES];
  int32_t NumOfSubSamples;
  float FootprintU, FootprintV;
} Y3dTexCoordRecord;

/* Surface-sample flags. */
enum { Y3DSAMPLE_FRONT = 0x1, Y3DSAMPLE_DOUBLE_SIDED = 0x2, Y3DSAMPLE_TRACED = 0x4 };

/* The surface at a ray hit, as the trace functions hand it to shading. */
typedef struct Y3dSurfaceSample {
  float Position[3];
  float Normal[3];                /* unit shading normal, facing the ray on a back-face hit */
  Y3dTexCoordRecord Layers[Y3DSAMPLE_MAX_LAYERS];
  float TextureColors[Y3DSAMPLE_MAX_TEXTURES][4];
  float Tangent[3];
  float ToViewer[3];              /* −D */
  float Distance;
  float RayOrigin[3];
  float Random[2];                /* the pixel sample's two numbers */
  float Ones[Y3DRAY_MAX_CHANNELS];
  Y3dShader *Shader;              /* modulated by the textures */
  float VertexColor[4];
  uint8_t PolygonFlag;
  int32_t FirstChannel, ChannelCount;
  YRandom *Random32;
  Y3dRenderer *Renderer;
  void *Thread;
  void *Primitive;                /* source polygon of the triangle hit */
  uint8_t Flags;                  /* Y3DSAMPLE_* */
  float Accumulated[2][Y3DRAY_MAX_CHANNELS];
  float Reflective[Y3DRAY_MAX_CHANNELS];
  float Transparent[Y3DRAY_MAX_CHANNELS];
  int32_t ShadingWord;            /* cleared by the trace functions */
} Y3dSurfaceSample;

/* The pixel accumulator is the shading context: channel range, radiance
   (Result), alpha (Opacity) and the shadow value. */
typedef Y3dShadingContext Y3dPixelAccumulator;

/* One ray kept for inspection. */
struct Y3dDebugRay {
  Y3dRay Ray;
  Y3dRayHit Hit;
  int64_t X, Y;
  Y3dPixelAccumulator Accumulator;
};

/* A renderer's shading of a hit (its ShadeFunction and ShadeFunctionNoShadows
   words): the triangle or null, the sample, the ray, the material, the shader
   of the medium the ray came through or null, the hit's shader, and the
   accumulator carrying the channel range. */
typedef void (*Y3dShadeHitFunc)(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                Y3dRTriangle *triangle, Y3dSurfaceSample *sample, Y3dRay *ray,
                                Y3dMaterial *material, Y3dShader *medium, Y3dShader *shader,
                                Y3dPixelAccumulator *accumulator);

/* A trace function: 0 when nothing was shaded (the pixel shows the
   background). */
typedef int (*Y3dTraceFunc)(Y3dRenderer *renderer, Y3dRayTracerThread *thread, Y3dRay *ray,
                            int32_t maxDepth, Y3dPixelAccumulator *accumulator);

/* ---- Frame loop ---- */

/* Starts a frame: 0 once every started worker runs, -503 without a back
   image, -71 for a frame with no render shapes (the background is shown). */
int Y3d_RayTrace(void *window, Y3dRenderer *renderer, Y3dScene *scene, Y3dTraceFunc trace);
/* The window's progress timer shows the image in progress: the back image
   becomes the front one while the frame renders, handed over under the work
   mutex, as the workers hand it over and swap the two. 1 when it changed, 0
   when it was shown already or the frame is no longer rendering. */
int Y3dRayTracer_ShowRenderImage(Y3dRenderer *renderer);
void Y3dRayTracer_InitThreads(void *window, Y3dRenderer *renderer, Y3dScene *scene,
                              int64_t count);
void *_RayTrace_Thread(void *thread);
void _Raytrace(Y3dRenderer *renderer, Y3dRayTracerThread *thread, YClass *optics,
               Y3dScene *scene, Y3dTraceFunc trace);
void _SetPixelHDR_RGB(Y3dRenderer *renderer, const Y3dPixelAccumulator *accumulator,
                      float *rgba);
void _SetPixelHDR_Spectral(Y3dRenderer *renderer, const Y3dPixelAccumulator *accumulator,
                           float *rgba);
/* The window services the frame loop calls (programs without the 3D windows
   link the stand-ins of their owners): the display's redraw of a window from
   the renderer's front image (the swap's result, or that of making the
   window's context current when there is nothing to draw), the application
   window's progress-timer id
   (null for anything that is not an application 3D window), and the progress
   timer's callback, which the frame loop starts with XyTimer_Add. */
int Y3dGL_RenderWindowRedraw(void *window, Y3dRenderer *renderer, Y3dScene *scene, int flag);
uint32_t *Y3dpWindow_ProgressTimer(void *window);
struct XyTimer;
void _TH_RendererProgressbarUpdateAndRedraw(void *window, uint32_t *id, int32_t elapsed,
                                            struct XyTimer *timer);
/* The material a point lies inside, found by rays along ±X, ±Y, ±Z; null
   for none. */
Y3dMaterial *_Y3dRayTracer_ProbeMedium(Y3dRWAccelerator *state, Y3dClosestHitFunc probe,
                                       Y3dRay *ray, Y3dRayHit *hit, const float point[3]);

/* ---- Tracing ---- */

int Y3d_TraceRay(Y3dRenderer *renderer, Y3dRayTracerThread *thread, Y3dRay *ray,
                 int32_t maxDepth, Y3dPixelAccumulator *accumulator);
int Y3d_TraceRayOpaque(Y3dRenderer *renderer, Y3dRayTracerThread *thread, Y3dRay *ray,
                       int32_t bounces, Y3dPixelAccumulator *accumulator);
int _Y3dRay_CheckTransmission(Y3dRTriangle *triangle, Y3dSurfaceSample *sample,
                              const float normal[3], int32_t first, int32_t count,
                              int32_t subSamples, float threshold, const float *transparency,
                              int entering, Y3dShader *from, Y3dShader *into,
                              Y3dMaterial *entered, Y3dRay *ray, int differentials,
                              const float *normalDerivatives, Y3dRay *target);

/* ---- Surface sample and texture lookups ---- */

Y3dMaterial *_Y3dRTriangle_SampleD(Y3dRayTracerThread *thread, Y3dRPolyGroup *group,
                                   Y3dRTriangle *triangle, float u, float v, Y3dRay *ray,
                                   int differentials, float *normalDerivatives,
                                   Y3dSurfaceSample *sample, Y3dMaterial *material,
                                   int footprint, int32_t subSamples, Y3dCamera *camera);
void Y3dRTriangle_MapTextures(Y3dRTriangle *triangle, const float position[3],
                              const float normal[3], Y3dMaterial *material,
                              Y3dTexCoordRecord *layers, float b1, float b2);
void _Y3d_LightSampleTextures(Y3dMaterial *material, YObject **mappers, const int16_t *layers,
                              Y3dSurfaceSample *sample);
/* The sample's texture colours as the modulation of the material's shader
   reads them, one per texture: the sample's own sixteen, and those beyond
   them transparent black, in a block the calling thread keeps. */
const float *_Y3dSurfaceSample_TextureColors(const Y3dMaterial *material,
                                             const Y3dSurfaceSample *sample);

Y_END_DECLS

#endif
