// The builds that a ray tracer asks for by itself: its accelerator pair over
// its render shapes, the uniform grid with its grid settings, and the
// wire-frame view of its BVH.
#include "accel/Accelerators.h"
#include "RendererInternal.h"

void Y3dRenderer_BuildAccelerator(Y3dRenderer *renderer)
{
  Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer);
  if (!tracer)
    return;
  _Y3dAccelerators_BuildForShapes(renderer->RenderShapes.Groups, renderer->RenderShapes.Count,
                                  &tracer->Accelerator, &tracer->ShadowAccelerator);
}

void Y3dAccelerator_BuildUniformGrid(Y3dRenderer *renderer, Y3dAccelerator *accelerator)
{
  const Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer);
  if (!tracer || !accelerator)
    return;
  _Y3dAccelerator_BuildUniformGrid(accelerator, renderer->RenderShapes.Groups,
                                   renderer->RenderShapes.Count, tracer->GridXC, tracer->GridYC,
                                   tracer->GridZC);
}

void Y3dBVH_Visualize(void *window, Y3dRenderer *renderer)
{
  const Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer);
  if (tracer && tracer->Accelerator)
    _Y3dBVH_Visualize(window, tracer->Accelerator->BVH);
}
