// Stand-ins for the application's renderer control (stopping the renderers
// of every window, freeing their caches and rendering a frame into a file),
// which the scene library and the application shell call. They answer from
// SceneStandIns and record what they were asked; the main program builds in
// the real ones (app/render/AllRenderers.cpp).
#include "standins/SceneStandIns.h"

#include "y3d/Library.h"
#include "yrender/Renderer.h"

void Y3dRenderers_Stop(void) { SceneStandIns.Calls.push_back("Y3dRenderers_Stop"); }
void Y3dRenderers_FreeCaches(void) { SceneStandIns.Calls.push_back("Y3dRenderers_FreeCaches"); }

int Y3dRendererSet_RenderFrame(Y3dRendererSet *set, Y3dScene *)
{
  SceneStandIns.Calls.push_back(std::string("Y3dRendererSet_RenderFrame ") +
                                (set && set->FileName ? set->FileName : ""));
  return SceneStandIns.RenderFrameResult;
}
