// The renderer class "Ray-tracer": a ray tracer of the base class
// "RayTracer" with its settings and defaults, whose RenderFrame slot
// renders the scene with the ray-tracing core.
#include "RayTracerPlugin.h"

#include <string.h>

Y3dRendererClass *RayTracerPlugin_Class = nullptr;

namespace {

bool _IsOurs(const void *function)
{
  return function == (const void *)RayTracerPlugin_ShadeHitShadows ||
         function == (const void *)RayTracerPlugin_ShadeHit;
}

// Runs when a renderer is freed and on every renderer of the class when
// the plug-in unloads: no worker may still run this module's code, and no
// shading pointer may point into it once it is gone.
int _Free(YObject *object)
{
  Y3dRayTracer *tracer = (Y3dRayTracer *)object;
  Y3dRenderer_Stop(&tracer->Renderer);
  if (_IsOurs(tracer->ShadeFunction))
    tracer->ShadeFunction = nullptr;
  if (_IsOurs(tracer->ShadeFunctionNoShadows))
    tracer->ShadeFunctionNoShadows = nullptr;
  return 0;
}

} // namespace

Y3dRendererClass *RayTracerPlugin_Register(void)
{
  Y3dRendererClass d;
  memset(&d, 0, sizeof d);
  d.Core.Name = (char *)"Ray-tracer";
  d.Core.StructSize = sizeof(RayTracerPlugin_Renderer);
  d.Core.SuperClass = &Y3dRayTracer_class.Core;
  d.Core.Free = _Free;
  d.RenderFrame = RayTracerPlugin_RenderFrame;
  RayTracerPlugin_Class = Y3dRenderer_ClassRegister(&d);
  return RayTracerPlugin_Class;
}

void RayTracerPlugin_Unregister(void)
{
  if (Y3dRendererClass *cls = RayTracerPlugin_Class) {
    RayTracerPlugin_Class = nullptr;
    Y3dRenderer_ClassDeactivate(cls);
  }
}
