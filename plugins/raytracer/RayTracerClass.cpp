// The renderer class "Ray-tracer": a ray tracer of the base class
// "RayTracer" with its settings and defaults, whose RenderFrame slot
// renders the scene with the ray-tracing core.
#include "RayTracerPlugin.h"

#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

Y3dRendererClass *RayTracerPlugin_Class = nullptr;

namespace {

// The renderers this module has started frames on. Re-registering the
// class empties its instance list, so renderers made during an earlier
// load are reached through this list alone when the plug-in unloads.
std::vector<Y3dRenderer *> _Framed;

bool _IsOurs(const void *function)
{
  return function == (const void *)RayTracerPlugin_ShadeHitShadows ||
         function == (const void *)RayTracerPlugin_ShadeHit;
}

// No worker may still run this module's code, and no shading pointer may
// point into it once it is gone.
void _LetGo(Y3dRenderer *renderer)
{
  Y3dRayTracer *tracer = (Y3dRayTracer *)renderer;
  Y3dRenderer_Stop(renderer);
  if (_IsOurs(tracer->ShadeFunction))
    tracer->ShadeFunction = nullptr;
  if (_IsOurs(tracer->ShadeFunctionNoShadows))
    tracer->ShadeFunctionNoShadows = nullptr;
}

// Runs when a renderer is freed and on every listed renderer of the class
// when the plug-in unloads.
int _Free(YObject *object)
{
  Y3dRenderer *renderer = (Y3dRenderer *)object;
  _LetGo(renderer);
  _Framed.erase(std::remove(_Framed.begin(), _Framed.end(), renderer), _Framed.end());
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

bool RayTracerPlugin_Framing(Y3dRenderer *renderer)
{
  if (std::find(_Framed.begin(), _Framed.end(), renderer) != _Framed.end())
    return true;
  try {
    _Framed.push_back(renderer);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

void RayTracerPlugin_Unregister(void)
{
  for (Y3dRenderer *renderer : _Framed)
    _LetGo(renderer);
  _Framed.clear();
  if (Y3dRendererClass *cls = RayTracerPlugin_Class) {
    RayTracerPlugin_Class = nullptr;
    Y3dRenderer_ClassDeactivate(cls);
  }
}
