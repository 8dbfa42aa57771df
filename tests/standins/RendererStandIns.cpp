// Stand-ins for the application's renderer control (stopping the renderers
// of every window, freeing their caches and rendering a frame into a file)
// and its active-camera tests, which the scene library and the application
// shell call. They answer from SceneStandIns and record what they were
// asked.
#include "standins/SceneStandIns.h"

#include "y3d/Camera.h"
#include "y3d/Library.h"
#include "yrender/Renderer.h"

void Y3dRenderers_Stop(void) { SceneStandIns.Calls.push_back("Y3dRenderers_Stop"); }
void Y3dRenderers_FreeCaches(void) { SceneStandIns.Calls.push_back("Y3dRenderers_FreeCaches"); }

// The tests name the node; the camera answered only has to be some camera.
static Y3dCamera _StandInCamera;

Y3dCamera *Y3d_IsActiveCameraNode(Y3dNode *node)
{
  return node && node == SceneStandIns.ActiveCameraNode ? &_StandInCamera : nullptr;
}

Y3dCamera *Y3d_IsActiveCameraInterestNode(Y3dNode *node)
{
  return node && node == SceneStandIns.ActiveCameraInterestNode ? &_StandInCamera : nullptr;
}


int Y3dRendererSet_RenderFrame(Y3dRendererSet *set, Y3dScene *)
{
  SceneStandIns.Calls.push_back(std::string("Y3dRendererSet_RenderFrame ") +
                                (set && set->FileName ? set->FileName : ""));
  return SceneStandIns.RenderFrameResult;
}
