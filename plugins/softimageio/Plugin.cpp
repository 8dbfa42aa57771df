// The entry points of the softimageio plug-in: loading registers the
// "SOFTIMAGE" record as a model and as a hierarchy module, unloading
// deactivates both.
#include "softimageio/SoftimageIO.h"

#include "ycore/Plugin.h"

#define Y_EXPORT __attribute__((visibility("default")))

namespace {
Y3dIOModule *_ModelModule = nullptr, *_HierarchyModule = nullptr;
}

extern "C" {

Y_EXPORT const char *Y_PluginInfo = "SOFTIMAGE model-hierarchy import / export v0.7.0";

Y_EXPORT int Y_PluginInit(YPlugin *)
{
  Y3dIOModule module = Y3dSI_Module;
  module.Common.Icon = _Image_File3D;
  _ModelModule = Y3d_3DModelIOModuleAdd(&module);
  _HierarchyModule = Y3d_3DHierarchyIOModuleAdd(&module);
  return 0;
}

Y_EXPORT int Y_PluginExit(int)
{
  if (_ModelModule)
    Y3d_3DModelIOModuleDeactivate(_ModelModule);
  if (_HierarchyModule)
    Y3d_3DHierarchyIOModuleDeactivate(_HierarchyModule);
  _ModelModule = _HierarchyModule = nullptr;
  return 0;
}
}
