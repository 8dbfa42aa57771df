// Stand-ins for the application's renderer control (stopping the renderers
// of every window and freeing their caches), its exit flag and its
// active-camera tests, which the scene library calls. They answer from
// SceneStandIns and record what they were asked.
#include "standins/SceneStandIns.h"

#include "y3d/Library.h"

int Y3d_Exiting = 0;

void Y3dRenderers_Stop(void) { SceneStandIns.Calls.push_back("Y3dRenderers_Stop"); }
void Y3dRenderers_FreeCaches(void) { SceneStandIns.Calls.push_back("Y3dRenderers_FreeCaches"); }

int Y3d_IsActiveCameraNode(Y3dNode *node)
{
  return node && node == SceneStandIns.ActiveCameraNode;
}

int Y3d_IsActiveCameraInterestNode(Y3dNode *node)
{
  return node && node == SceneStandIns.ActiveCameraInterestNode;
}

