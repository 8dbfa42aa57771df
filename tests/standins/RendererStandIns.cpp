// Stand-ins for the renderer library's services that the scene library calls
// and that are still to come (a renderer's shading settings, stopping the
// renderers, the sampling tiles), and for the active camera and
// hierarchies' remove procedures.
// They answer from SceneStandIns and record what they were asked.
#include "standins/SceneStandIns.h"

#include "y3d/Library.h"

Y3d2DTexture *Y3d_Default2DTexture = nullptr;
int Y3d_Exiting = 0;

void _Y3dRenderer_GetShading(const void *, Y3dRendererShading *shading)
{
  *shading = SceneStandIns.Shading;
}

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

