// Clearing the current scene for a new one, and putting the application
// back into its start state.
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "yapp/RendererControl.h"
#include "yapp/SceneFiles.h"
#include "yapp/Schematics.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"

void Y3dScene_Delete_All(Y3dScene *scene)
{
  if (!scene || scene->RootNodes_Count <= 0)
    return;
  Y3dScene_Clear(scene, 0, 0);
  Y3dp_SceneAddDefaultLight(scene);
  Y3dScene_ObjectsUpdateModelList(scene);
  Y3dScene_LayoutOnSchematics(scene, 1);
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
  Y3dRenderers_MarkChanges(0x7fffffff);
  Y3dWindows_ResetViewModeAndRenderer();
  // Frees the undo stack too.
  Y3dp_GUIUpdateForNewScene();
  // The fly-to redraws the windows.
  Y3dWindows_ResetCameras(scene, 1);
}
