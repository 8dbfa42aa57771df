// The renderer's shading of a hit as the trace functions call it: the
// shading entries of the core, with the hit's own result record in the
// accumulator's channel range.
#include "RayTracerPlugin.h"

#include "yrender/Shading.h"
#include "ycore/Memory.h"

namespace {

using ShadeEntry = void (*)(Y3dRenderer *, Y3dRayTracerThread *, Y3dRTriangle *,
                            Y3dSurfaceSample *, Y3dRay *, Y3dMaterial *, Y3dShader *, Y3dShader *,
                            Y3dShadingContext *, Y3dShadingContext *);

// The core entry is a template argument, so each slot function below gets its own instance. The
// slots take one accumulator while the entries take two contexts, and this wrapper supplies the
// extra one.
template <ShadeEntry Entry>
void _Shade(Y3dRenderer *r, Y3dRayTracerThread *t, Y3dRTriangle *triangle, Y3dSurfaceSample *s,
            Y3dRay *ray, Y3dMaterial *material, Y3dShader *medium, Y3dShader *shader,
            Y3dPixelAccumulator *acc)
{
  // Without an accumulator there is no sample range, random state or flag set to copy, so the hit
  // stays unshaded.
  if (!acc)
    return;
  Y3dShadingContext result;
  // Zeroed first, so that fields not copied below start at zero instead of holding stack contents.
  Y_ZeroBytes(&result, sizeof result);
  // The record must cover the accumulator's samples: FirstSample 4 and NumOfSamples 8 there give 4
  // and 8 here.
  result.FirstSample = acc->FirstSample;
  result.NumOfSamples = acc->NumOfSamples;
  result.Random = acc->Random;
  result.Flags = acc->Flags;
  Entry(r, t, triangle, s, ray, material, medium, shader, &result, acc);
}

} // namespace

void RayTracerPlugin_ShadeHitShadows(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                     Y3dRTriangle *triangle, Y3dSurfaceSample *sample,
                                     Y3dRay *ray, Y3dMaterial *material, Y3dShader *medium,
                                     Y3dShader *shader, Y3dPixelAccumulator *accumulator)
{
  _Shade<Y3d_ShadePointShadows>(renderer, thread, triangle, sample, ray, material, medium, shader,
                                accumulator);
}

// RenderFrame installs this as ShadeFunctionNoShadows even when Shadows is set, so it has to work
// in both kinds of frame.
void RayTracerPlugin_ShadeHit(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                              Y3dRTriangle *triangle, Y3dSurfaceSample *sample, Y3dRay *ray,
                              Y3dMaterial *material, Y3dShader *medium, Y3dShader *shader,
                              Y3dPixelAccumulator *accumulator)
{
  _Shade<Y3d_ShadePoint>(renderer, thread, triangle, sample, ray, material, medium, shader,
                         accumulator);
}
