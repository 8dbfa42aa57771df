// What a new or replaced scene needs besides the GUI reset: the default
// light, and shadow maps rebuilt for it.
#include "yapp/SceneFiles.h"

#include <stdlib.h>

#include "y3d/Light.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "yapp/PendingServices.h"
#include "yapp/Shell.h"
#include "yrender/Renderer.h"

// Adds a light and, if it comes with a model, gives both unique names, places the model and
// colours the light white; a null light or one without models is returned as it is. The
// translation must be set before the matrices are updated from it.
Y3dLight *Y3dp_SceneAddDefaultLight(Y3dScene *scene)
{
  Y3dLight *light = Y3dScene_LightAdd(scene, 1);
  if (!light || light->Object.Models_Count < 1)
    return light;
  Y3dModel *model = light->Object.Models[0];
  YObject_SetName(&model->Node.Header, Y3dScene_GetUniqueNodeName(scene, "Light"), 0);
  YObject_SetName(&light->Object.Header, Y3dScene_GetUniqueObjectName(scene, "light"), 0);
  model->Transform.Translation[0] = -5;
  model->Transform.Translation[1] = 10;
  model->Transform.Translation[2] = 4;
  Y3dNodeHrc_UpdateMatrices(&model->Node, 1);
  Y3dNodeHrc_CallNodeInfoUpdateProcs(&model->Node, 0x100, 0);
  YcColor_SetRGB(&light->Color, 1, 1, 1);
  return light;
}

// The scene argument is ignored: every renderer of each window in all panels is told, not just the
// current one, and windows without a renderer set are skipped.
void Y3dScene_InvalidateShadowCaches(Y3dScene *)
{
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++)
    for (int64_t w = 0; w < Y3dp_Panels[p]->Windows_Count; w++)
      if (Y3dRendererSet *set = Y3dpWindow_RendererSet(Y3dp_Panels[p]->Windows[w]))
        for (int64_t r = 0; r < set->Renderers_Count; r++)
          Y3dRenderer_InvalidateShadowMaps(set->Renderers[r]);
}
