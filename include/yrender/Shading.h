/* Shading of ray hits for the ray-tracing renderers of plug-ins: the light
   gathered at a hit point, the shader call, emission and accumulation; the
   per-thread capacities of a path tracer; the area lights a renderer keeps
   of its emitting render shapes with their emission distributions and the
   flat list of their triangles; and the texture-map optics that shoots
   primary rays from the texels of a texture mapper to bake light maps.

   A shading point is the surface sample of the hit (its position, normal,
   tangent, direction to the viewer and the shader instance in use there);
   the shading result and the accumulator are shading contexts, of which the
   result's first sample index chooses the colour samples written, over the
   renderer's NumOfSpectralSamples. */
#ifndef YRENDER_SHADING_H
#define YRENDER_SHADING_H

#include "yrender/RayTrace.h"
#include "y3d/Light.h"

Y_BEGIN_DECLS

/* ---- Shading of hit points ---- */

/* Unshadowed: point and area lights, the shader, emission, accumulation. */
void Y3d_ShadePoint(Y3dRenderer *renderer, Y3dRayTracerThread *thread, Y3dRTriangle *triangle,
                    Y3dSurfaceSample *point, Y3dRay *ray, Y3dMaterial *material,
                    Y3dShader *incident, Y3dShader *opposite, Y3dShadingContext *result,
                    Y3dShadingContext *accumulator);
/* Shadowed, with area lights sampled through the shader's BRDF when the
   renderer's direct-lighting mode is 1 and the shader asks for D samples. */
void Y3d_ShadePointShadows(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                           Y3dRTriangle *triangle, Y3dSurfaceSample *point, Y3dRay *ray,
                           Y3dMaterial *material, Y3dShader *incident, Y3dShader *opposite,
                           Y3dShadingContext *result, Y3dShadingContext *accumulator);
/* Shadowed irradiance only: no shader call, no emission. */
void Y3d_ShadePointShadowsNoBRDF(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                 Y3dRTriangle *triangle, Y3dSurfaceSample *point, Y3dRay *ray,
                                 Y3dMaterial *material, Y3dShader *incident,
                                 Y3dShader *opposite, Y3dShadingContext *result,
                                 Y3dShadingContext *accumulator);
/* The shadowed light slots of a point into the thread's LightSlots; the
   BRDF samples that hit area lights go straight into the accumulator.
   Returns the slots filled. */
int64_t _Y3d_CollectLightsShadows(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                  void *ignoredPolygon, Y3dSurfaceSample *point,
                                  Y3dMaterial *material, Y3dShader *incident, int32_t first,
                                  Y3dShadingContext *accumulator);
/* Adds every non-negative slot value of the result's sample range to its
   colour. */
void Y3d_ShadeSurfaceIrradiance(const Y3dLightSample *slots, int64_t count,
                                Y3dShadingContext *result);
void Y3d_ShadeSurfaceWavelets(void);

/* The record of a path-tracing renderer of a plug-in: the ray tracer's,
   two settings whose meaning the plug-in defines, then its capacities. */
typedef struct Y3dPathTracer {
  Y3dRayTracer RayTracer;
  int32_t SettingC;
  int32_t SettingB;
  int64_t Reserved;
  int64_t Capacities[2];
} Y3dPathTracer;

/* Sizes the path tracer's sample grid, its reserved light samples, its
   light slots and its two capacities before a frame (extra: the plug-in's
   own additional count). */
void Y3dPathTracer_InitForRender(void *ignored, Y3dRenderer *renderer, int64_t extra);

/* ---- Area lights and light-sample lists ---- */

/* Brings the renderer's area lights up to date with its render shapes
   (all remade with rebuild); 1 when the list changed. */
int Y3dScene_CollectAreaLights(void *ignored, Y3dRenderer *renderer, int rebuild);
/* The area light of a qualifying render shape, made when it has none, and
   its emission refreshed. */
void _AreaLightProcess(Y3dRenderer *renderer, Y3dRPolyGroup *group);
/* The light's emission distributions when its material changed, and its
   emission copy. */
void _AreaLightUpdate(Y3dRenderer *renderer, Y3dRPolyGroup *group);
/* Area lights, their triangle list and the sampling tiles for a frame;
   returns the renderer's new NumOfLightSlots. */
int64_t Y3dScene_SampleLights(void *ignored, Y3dRenderer *renderer, int sample, void *ignored2,
                              int rebuild);

/* ---- Texture-map optics ---- */

/* "Texture-map": Init, the primary-ray generator and Clear in the Init,
   Copy and Free slots. The bake targets of the thread (else the renderer):
   [0] the texture mapper rendered, [1] and [2] required, [3] the poly group. */
extern YClass Y3dOpticsTextureMap_class;

int _OpticsTextureMapInit(Y3dScene *ignored, void *renderer, void *thread, Y3dCamera *camera,
                          Y3dModel *cameraModel);
int _OpticsTextureMap(void *renderer, void *thread, Y3dCamera *camera, const float *matrix,
                      int32_t x, int32_t y, float ox, float oy, int32_t width, int32_t height,
                      Y3dPrimaryRay *ray);
int _OpticsTextureMapClear(YObject *camera);

Y_END_DECLS

#endif
