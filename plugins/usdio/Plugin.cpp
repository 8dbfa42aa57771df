// The entry points of the usdio plug-in: loading registers the "USD" model,
// hierarchy and scene records, unloading deactivates them.
#include "USDIO.h"

#include "y3d/Library.h"
#include "ycore/Plugin.h"

namespace {
// The records that registration returned, kept because unloading must deactivate these and not the
// const templates.
Y3dIOModule *_ModelIOModule, *_ModelHrcIOModule, *_SceneIOModule;
}

extern "C" {

USDIO_EXPORT const char *Y_PluginInfo = "Pixar USD and USDZ import / export v0.8.2";

USDIO_EXPORT int Y_PluginInit(YPlugin *)
{
  // The templates are const, so the icon is set on local copies, which are then registered.
  Y3dIOModule model = _USD_ModelModule, hierarchy = _USD_HrcModule, scene = _USD_SceneModule;
  model.Common.Icon = hierarchy.Common.Icon = scene.Common.Icon = _Image_File3D;
  _ModelIOModule = Y3d_3DModelIOModuleAdd(&model);
  _ModelHrcIOModule = Y3d_3DHierarchyIOModuleAdd(&hierarchy);
  _SceneIOModule = Y3d_3DSceneIOModuleAdd(&scene);
  return 0;
}

USDIO_EXPORT int Y_PluginExit(int)
{
  // A null here means there is no record to deactivate, as before the first load.
  if (_ModelIOModule)
    Y3d_3DModelIOModuleDeactivate(_ModelIOModule);
  if (_ModelHrcIOModule)
    Y3d_3DHierarchyIOModuleDeactivate(_ModelHrcIOModule);
  if (_SceneIOModule)
    Y3d_3DSceneIOModuleDeactivate(_SceneIOModule);
  // Clearing the pointers makes a repeated exit do nothing.
  _ModelIOModule = _ModelHrcIOModule = _SceneIOModule = nullptr;
  return 0;
}
}
