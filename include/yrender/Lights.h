/* Light sampling of the ray tracer: the shared jittered sampling tiles, the
   point-light and area-light samplers that fill a thread's light-sample
   array for one receiving point, the spherical-triangle routines they draw
   directions with, and the importance samplers of textured emitters.

   A surface receiver is a position followed by its normal (the start of a
   Y3dSurfaceSample); a volume receiver is a position only. Every sampler
   writes only the colour channels [first, first + count) of its samples.
   Of a Y3dLightSample the samplers write Direction, Marker (the distance to
   the light point), Color, Cosine and Factor (the cosine between receiver
   normal and direction, read by the diffuse and the specular terms), Weight,
   Reserved (2 Ω / π of stratified area-light samples, else 0) and Flags. */
#ifndef YRENDER_LIGHTS_H
#define YRENDER_LIGHTS_H

#include "yrender/RayTracer.h"
#include "y3d/Light.h"

Y_BEGIN_DECLS

/* Flags of a light sample. */
enum {
  Y3DLIGHTSAMPLE_SHADOWED = 0x1, /* blocked: the colour carries the shadow brightness */
  Y3DLIGHTSAMPLE_TESTED = 0x2    /* a shadow ray was traced, or drawn from a textured emitter */
};

/* One entry of a texture mapper's cached emitter table (its Distribution
   block): the cumulative probability up to and including this texel, the
   texel, the emitting point in world space, its normal and its colour. */
typedef struct Y3dEmitterSample {
  float Cumulative;
  int64_t Column, Row;
  float Position[3];
  float Normal[3];
  float Color[3];
} Y3dEmitterSample;

/* The shared tiles: 64 sizes of 42 tiles; tile t of size n holds n × n
   (x, y) points, one in every cell of an n × n grid over [0, 1)², row by
   row. Built once (nothing when they exist); a failed allocation leaves no
   table at all. */
void Y3d_SamplingTilesCreate(void);

/* ---- Point lights ---- */

/* One sample per point light of the renderer at a distance above 0,
   written from samples on; every light counts in the thread's tried count.
   Returns the samples written. */
int64_t _Y3d_AddPointLights(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                            const float *point, int32_t first, int32_t count,
                            Y3dLightSample *samples);
/* The same with shadow rays for lights whose shadow brightness is below 1:
   a blocked light gives its colour times the brightness, or no sample at a
   brightness of 0 or less. */
int64_t _Y3d_AddPointLightsSh(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                              const float *point, void *exclude, int32_t first, int32_t count,
                              Y3dLightSample *samples);

/* ---- Area lights on a surface receiver ---- */

/* Triangles of the light's render poly group, or -127 when its shape is
   missing or not a render poly group. */
int64_t Y3dAreaLight_NumOfElements(const Y3dAreaLight *light);

/* Every area light of the renderer, from record firstFree of the thread's
   light-sample array on (grown as needed); the samples written. */
int64_t _Y3d_AddAreaLights(Y3dRenderer *renderer, Y3dRayTracerThread *thread, const float *point,
                           int32_t first, int32_t count, int64_t firstFree);
int64_t _Y3d_AddAreaLightsSh(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                             const float *point, void *exclude, int32_t first, int32_t count,
                             int64_t firstFree);
/* One area light; ray is the caller's record with its origin at the point. */
int64_t _Y3d_AddAreaLight(Y3dRenderer *renderer, Y3dRayTracerThread *thread, const float *point,
                          void *exclude, Y3dAreaLight *light, Y3dRay *ray,
                          float shadowBrightness, int32_t first, int32_t count,
                          int64_t firstFree);
int64_t _Y3d_AddAreaLightSh(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                            const float *point, void *exclude, Y3dAreaLight *light, Y3dRay *ray,
                            float shadowBrightness, int32_t first, int32_t count,
                            int64_t firstFree);

/* ---- Area lights on a volume receiver, and one-sample estimators ---- */

/* divisor (at least 1; 0 counts as 1) divides the lights' sample counts. */
int64_t _Y3d_AddAreaLights_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                  const float *point, int32_t first, int32_t count,
                                  int64_t firstFree, int64_t divisor);
int64_t _Y3d_AddAreaLightsSh_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                    const float *point, void *exclude, int32_t first,
                                    int32_t count, int64_t firstFree, int64_t divisor);
int64_t _Y3d_AddAreaLight_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                 const float *point, Y3dAreaLight *light, int32_t first,
                                 int32_t count, int64_t firstFree, int64_t divisor);
int64_t _Y3d_AddAreaLightSh_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                   const float *point, void *exclude, Y3dAreaLight *light,
                                   Y3dRay *ray, float shadowBrightness, int32_t first,
                                   int32_t count, int64_t firstFree, int64_t divisor);
/* One triangle drawn among all area-light triangles of the renderer; at
   most one sample written into sample. Returns the samples written. */
int64_t _Y3d_AddAreaLightsOneSample_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                           const float *point, void *ignored, int32_t first,
                                           int32_t count, Y3dLightSample *sample);
int64_t _Y3d_AddAreaLightsOneSampleSh_Volume(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                             const float *point, void *exclude, int32_t first,
                                             int32_t count, Y3dLightSample *sample);
int64_t _Y3d_AddAreaLightsOneSampleSh(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                      const float *point, void *exclude, int32_t first,
                                      int32_t count, Y3dLightSample *sample);

/* ---- Spherical triangles ---- */

/* Cosines of the interior angles at A, B and C of the spherical triangle
   of the unit vectors A, B, C. */
void _CosDihedralAngles(float *cosAlpha, float *cosBeta, float *cosGamma, const float *a,
                        const float *b, const float *c);
/* Cosine of the interior angle at B. */
float _CosDihedralAngle(const float *a, const float *b, const float *c);
/* A direction uniformly distributed over the spherical triangle A, B, C
   for u1, u2 in [0, 1), from the triangle's constants: cPerp the unit
   vector of the plane of A and C orthogonal to A, its solid angle, the
   interior angle α at A with its sine and cosine, and (A · B) sin α. */
void _SphericalTriangleSample(const float *a, const float *b, const float *cPerp, float *result,
                              float solidAngle, float alpha, float sinAlpha, float cosAlpha,
                              float cosCSinAlpha, float u1, float u2);

/* ---- Textured emitters ---- */

/* count draws of a textured laser light in proportion to its first
   texture's brightness, from *cursor on (the caller made room for count
   records). 0 when handled; -13 or -10 when the light must be sampled
   otherwise. The colours are converted to the renderer's channels and only
   [first, first + channelCount) is written. */
int _ImportanceSampleTexturedAreaLight(Y3dShadowRayFunc shadowTest, Y3dRayTracerThread *thread,
                                       Y3dAreaLight *light, void *exclude, const float *point,
                                       Y3dRay *ray, float shadowBrightness, float scale,
                                       int64_t count, Y3dLightSample **cursor, int64_t *written,
                                       int64_t *tried, int64_t *passed, int32_t first,
                                       int32_t channelCount);
int _ImportanceSampleTexturedAreaLight_Volume(Y3dShadowRayFunc shadowTest,
                                              Y3dRayTracerThread *thread, Y3dAreaLight *light,
                                              void *exclude, const float *point, Y3dRay *ray,
                                              float shadowBrightness, float scale, int64_t count,
                                              Y3dLightSample **cursor, int64_t *written,
                                              int64_t *tried, int64_t *passed, int32_t first,
                                              int32_t channelCount);
/* count draws from the cached emitter table of the light's texture mapper
   toward receiver (a volume receiver has no normal). */
void _CDF_ISCachedColor(Y3dRayTracerThread *thread, Y3dAreaLight *light, int volume, Y3dRay *ray,
                        int32_t count, Y3dLightSample **cursor, float shadowBrightness,
                        float scale, int64_t *written, int64_t *tried, int64_t *passed,
                        void *exclude, const float *receiver, int32_t first,
                        int32_t channelCount);

Y_END_DECLS

#endif
