// The application's services that the scene and renderer libraries call, in
// their least forms until the parts that own them exist: node copies, the
// renderer controls and the frame loop's window redraw.
#include "NodeCopy.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "yapp/Shell.h"
#include "yrender/Accelerator.h"
#include "yrender/RayTrace.h"
#include "yrender/Renderer.h"

Y3dNode *Y3dNode_Copy(Y3dScene *scene, Y3dNode *node, uint16_t copyFlags, uint8_t, uint32_t,
                      uint8_t, uint8_t)
{
  return _Ylv_PlainNodeCopy(scene, node, copyFlags);
}

// The renderers of the main renderer set, which every window uses so far.
void Y3dRenderers_Stop(void)
{
  if (Y3dp_RendererSet)
    for (int64_t i = 0; i < Y3dp_RendererSet->Renderers_Count; i++)
      Y3dRenderer_Stop(Y3dp_RendererSet->Renderers[i]);
}

void Y3dRenderers_FreeCaches(void)
{
  if (Y3dp_RendererSet)
    for (int64_t i = 0; i < Y3dp_RendererSet->Renderers_Count; i++)
      Y3dRenderer_FreeCaches(Y3dp_RendererSet->Renderers[i]);
}

Y3dRendererSetRenderFramesFunc Y3dRendererSet_RenderFramesFunc = nullptr;

// There is no main window yet, so no camera to render from.
int Y3dRendererSet_RenderFrame(Y3dRendererSet *set, Y3dScene *scene)
{
  if (set && !set->Current)
    Y3dRendererSet_InitToRayTracer(set);
  if (!Y3dRendererSet_RenderFramesFunc)
    return -126;
  return Y3dRendererSet_RenderFramesFunc(set, scene, nullptr, nullptr);
}

// No application 3D window exists yet: nothing to redraw.
void Y3dGL_RenderWindowRedraw(void *, Y3dRenderer *, Y3dScene *, int) {}
