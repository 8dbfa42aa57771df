/* The ray-tracer base class "RayTracer": every renderer that traces rays
   with the ray-tracing core names it as its superclass. It adds the ray
   settings, the anti-aliasing sample sets, the accelerator pair over the
   render shapes and the per-thread ray-tracing state. */
#ifndef YRENDER_RAYTRACER_H
#define YRENDER_RAYTRACER_H

#include "yrender/Accelerator.h"
#include "yrender/Renderer.h"
#include "yrender/Sampling.h"
#include "y3d/Ray.h"

Y_BEGIN_DECLS

/* One entry of the solid-angle table the area-light sampler builds per
   shading point: a render triangle facing the point as a spherical
   triangle. */
typedef struct Y3dSolidAngleEntry {
  float Cumulative;                /* running sum of solid angles, normalised once complete */
  Y3dRTriangle *Triangle;
  float Alpha;                     /* interior angle at A */
  float SinAlpha;                  /* filled when first drawn */
  float CosAlpha;
  float A[3], B[3], C[3];          /* unit vectors toward the corners */
  float CPerp[3];                  /* filled when first drawn */
  float CosCSinAlpha;              /* (A · B) sin α, filled when first drawn */
  float SolidAngle;
  uint8_t Prepared;
} Y3dSolidAngleEntry;

enum { Y3DRAYTRACER_FRAME_COUNTERS = 13, Y3DRAYTRACER_SAMPLE_SETS = 64 };

/* The per-thread record of a ray tracer: the renderer's own record, then
   the frame loop's working fields and the ray-tracing state. */
typedef struct Y3dRayTracerThread {
  Y3dRendererThread Renderer;
  Y3dScene *Scene;
  void *TraceFunction;
  float SampleRandom[2];           /* the current pixel sample's two numbers */
  Y3dRay *RayStack;                /* owned: spectral samples × (MaxRayDepth + 2) rays */
  int64_t RayStack_Count;
  Y3dRay PrimaryRay;               /* carries the medium stack and its depth */
  Y3dSolidAngleEntry *SolidAngles; /* owned: one entry per renderer light sample */
  int64_t SolidAngles_Count;
  Y3dRWAccelerator Accelerators[2]; /* closest-hit rays, shadow rays */
  Y3dRayHit Hit;
  int64_t Counters[Y3DRAYTRACER_FRAME_COUNTERS]; /* per-frame statistics */
} Y3dRayTracerThread;

/* Not registered itself: ray-tracing renderer classes name it as their
   superclass. */
extern Y3dRendererClass Y3dRayTracer_class;

/* The renderer as a ray tracer when its class derives from "RayTracer",
   else null (also for null). */
static inline Y3dRayTracer *_Y3dRenderer_AsRayTracer(const void *renderer)
{
  const YObject *object = (const YObject *)renderer;
  return object && _Y_IsSubClass(object->Class, &Y3dRayTracer_class.Core) ? (Y3dRayTracer *)object
                                                                          : nullptr;
}

/* The i-th thread record of a ray tracer. */
static inline Y3dRayTracerThread *_Y3dRayTracer_Thread(const Y3dRenderer *renderer, int64_t i)
{
  return (Y3dRayTracerThread *)_Y3dRenderer_Thread(renderer, i);
}

/* Samples per pixel: "Anti-aliasing samples" of a ray tracer, else 1. */
int32_t Y3dRenderer_NSubPixels(const void *renderer);
/* Rebuilds the sample sets from "Anti-aliasing type" and "Anti-aliasing
   samples". */
void Y3dRayTracer_UpdateAASamples(void *window, Y3dRayTracer *tracer);

Y_END_DECLS

#endif
