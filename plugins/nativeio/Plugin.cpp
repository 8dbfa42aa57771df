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

Y3dIOModule *_SceneFileFormat, *_NodeHrcFileFormat, *_ModelFileFormat;

// Whether the context's data begins with a native header of the type: the
// first 16 bytes of its FILE, or of a buffer of more than 16 bytes.
uint8_t _IsType(Y3dIOFile *context, uint16_t type)
{
  uint8_t header[NATIVEIO_HEADER_SIZE];
  if (!context)
    return 0;
  if (context->File) {
    rewind(context->File);
    if (fread(header, 1, sizeof header, context->File) != sizeof header) {
      printf("%s() %s:%d  length mismatch\n", __func__, "YLV/YLV", __LINE__);
      fflush(stdout);
      return 0;
    }
  } else if (context->Memory && context->MemorySize > NATIVEIO_HEADER_SIZE)
    memcpy(header, context->Memory, sizeof header);
  else
    return 0;
  return _HeaderIsType(header, type);
}

uint8_t _IsScene(Y3dIOFile *context) { return _IsType(context, NATIVEIO_TYPE_SCENE); }
uint8_t _IsModel(Y3dIOFile *context) { return _IsType(context, NATIVEIO_TYPE_HIERARCHY); }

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
  if (_SceneFileFormat)
    Y3d_3DSceneIOModuleDeactivate(_SceneFileFormat);
  if (_NodeHrcFileFormat)
    Y3d_3DHierarchyIOModuleDeactivate(_NodeHrcFileFormat);
  if (_ModelFileFormat)
    Y3d_3DModelIOModuleDeactivate(_ModelFileFormat);
  _SceneFileFormat = _NodeHrcFileFormat = _ModelFileFormat = nullptr;
  return 0;
}
}
