// The entry points of the native scene format: three 3D-file modules named
// "YOLVANE-3D" (scenes; hierarchies and models) with their probes, and the
// per-save and per-load records.
#include "NativeIO.h"

#include "y3d/Library.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Plugin.h"
#include "ycore/Result.h"

#include <stdlib.h>

namespace {

const char *_FileNameExtensions[] = {".ylv", ".YLV", nullptr};

// What the library returned for each module; null before Y_PluginInit and after Y_PluginExit.
Y3dIOModule *_SceneFileFormat, *_NodeHrcFileFormat, *_ModelFileFormat;

// Fields not set here stay zero. The name and extensions are static data, so the returned copy may
// outlive the call.
Y3dIOModule _Describe(Y3dIOIsFunc is, Y3dIOLoadFunc load, Y3dIOSaveFunc save)
{
  Y3dIOModule m{};
  m.Common.Name = (char *)"YOLVANE-3D";
  m.Common.Size = sizeof(Y3dIOModule);
  m.Common.Extensions = _FileNameExtensions;
  m.Common.Icon = _Image_File3D;
  m.Is = is;
  m.Load = load;
  m.Save = save;
  return m;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char *Y_PluginInfo =
    "YOLVANE-3D native file load / save v1.0.4";

// Hierarchies and models share probe and loader and differ only in how they save. The descriptions
// are locals, so the pointers that the library returns are kept, not theirs.
__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *)
{
  const Y3dIOModule scene = _Describe(_IsScene, _YLV_SceneLoad, _YLV_SceneSave);
  const Y3dIOModule hierarchy = _Describe(_IsModel, _YLV_NodeHrcLoad, _YLV_NodeHrcSave);
  const Y3dIOModule model = _Describe(_IsModel, _YLV_NodeHrcLoad, _YLV_ModelSave);
  _SceneFileFormat = Y3d_3DSceneIOModuleAdd(&scene);
  _NodeHrcFileFormat = Y3d_3DHierarchyIOModuleAdd(&hierarchy);
  _ModelFileFormat = Y3d_3DModelIOModuleAdd(&model);
  return 0;
}

__attribute__((visibility("default"))) int Y_PluginExit(int)
{
  // A module whose registration returned null is skipped.
  if (_SceneFileFormat)
    Y3d_3DSceneIOModuleDeactivate(_SceneFileFormat);
  if (_NodeHrcFileFormat)
    Y3d_3DHierarchyIOModuleDeactivate(_NodeHrcFileFormat);
  if (_ModelFileFormat)
    Y3d_3DModelIOModuleDeactivate(_ModelFileFormat);
  // Cleared so that a second call deactivates nothing twice.
  _SceneFileFormat = _NodeHrcFileFormat = _ModelFileFormat = nullptr;
  return 0;
}
}
