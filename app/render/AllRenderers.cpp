// The calls over every renderer of the application that the scene library
// makes when a scene is cleared, and the command line's render of a scene
// through the rendering front end's frame-range function. Programs without
// the application's windows (the scene and renderer libraries' tests) link
// recorders of these instead, so they are built into the main program only.
#include "RendererSets.h"
#include "ycore/Result.h"
#include "y3d/Shader.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"

void Y3dRenderers_Stop(void)
{
  _Y3dp_ForEachRenderer([](Y3dRenderer *renderer) { Y3dRenderer_Stop(renderer); });
}

void Y3dRenderers_FreeCaches(void)
{
  _Y3dp_ForEachRenderer([](Y3dRenderer *renderer) { Y3dRenderer_FreeCaches(renderer); });
}

int Y3dRendererSet_RenderFrame(Y3dRendererSet *set, Y3dScene *scene)
{
  if (set && !set->Current)
    Y3dRendererSet_InitToRayTracer(set);
  if (!Y3dRendererSet_RenderFramesFunc)
    return YRES_UNSUPPORTED_OPERATION;
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = nullptr;
  if (Y3dp_Main3DWindow)
    camera = Y3dWindow_GetCameraByViewClass((Y3dWindow *)Y3dp_Main3DWindow,
                                            &Y3dPerspectiveView_class, &cameraModel);
  return Y3dRendererSet_RenderFramesFunc(set, scene, camera, cameraModel);
}
