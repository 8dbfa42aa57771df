// What the files of the "Ray-tracer" plug-in share: the registered class
// record, its frame preparation, the shading of hits and the trace function
// it hands to the frame loop.
#pragma once

#include "yrender/RayTrace.h"

extern "C" {

// A renderer of the class: the ray tracer, and the serial of the scene its
// render shapes were made from (0 for none). The serial, unlike the
// scene's address, is never reused by another scene.
typedef struct RayTracerPlugin_Renderer {
  Y3dRayTracer RayTracer;
  uint64_t ShapesSceneSerial;
} RayTracerPlugin_Renderer;

// The class record the registry gave back; null while not registered.
extern Y3dRendererClass *RayTracerPlugin_Class;

// Registers the class "Ray-tracer" below "RayTracer"; null when the
// registry refuses it.
Y3dRendererClass *RayTracerPlugin_Register(void);
// Stops every renderer the module started frames on and deactivates the
// class.
void RayTracerPlugin_Unregister(void);
// Remembers a renderer that a frame is about to start on, so that the
// unloading stops it; false when there is no room to remember it.
bool RayTracerPlugin_Framing(Y3dRenderer *renderer);

// The class's RenderFrame slot: brings the render shapes, the accelerators
// and the lights up to date with the changes in work, then starts the
// frame loop. 0 once the workers run, -71 for a frame with nothing in it,
// -503 without an image (or an empty one), -10 without a camera, -13 for a
// renderer of another class, -60 out of memory.
int RayTracerPlugin_RenderFrame(void *window, Y3dRenderer *renderer, Y3dScene *scene,
                                Y3dCamera *camera, Y3dModel *cameraModel, void *progress);

// The renderer's shading of a hit, with and without shadow rays.
void RayTracerPlugin_ShadeHitShadows(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                                     Y3dRTriangle *triangle, Y3dSurfaceSample *sample,
                                     Y3dRay *ray, Y3dMaterial *material, Y3dShader *medium,
                                     Y3dShader *shader, Y3dPixelAccumulator *accumulator);
void RayTracerPlugin_ShadeHit(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                              Y3dRTriangle *triangle, Y3dSurfaceSample *sample, Y3dRay *ray,
                              Y3dMaterial *material, Y3dShader *medium, Y3dShader *shader,
                              Y3dPixelAccumulator *accumulator);

// The trace function of the frame loop: the core's trace with the worker's
// random numbers drawn from the primary ray.
int RayTracerPlugin_Trace(Y3dRenderer *renderer, Y3dRayTracerThread *thread, Y3dRay *ray,
                          int32_t maxDepth, Y3dPixelAccumulator *accumulator);
}
