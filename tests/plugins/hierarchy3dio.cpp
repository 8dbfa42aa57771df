// A test 3D-file module for hierarchy files only: "THRC NAME [CHILD]" is a
// root model NAME with a mesh "NAME-shape" (and a child model), "THRC"
// alone loads without a hierarchy, and "THRC fail" fails with corrupt data.
// It is loaded as a plug-in and binds to the scene library's names of the host.
#include "y3d/IO.h"

#include "ycore/Plugin.h"
#include "ycore/Result.h"

#include "test3dfile.h"

namespace {

Y3dIOModule *_Registered = nullptr;
const char *const _Extensions[] = {".thrc", nullptr};

uint8_t _Is(Y3dIOFile *context) { return test3dfile::HasMagic(context, "THRC"); }

int32_t _Load(Y3dIOFile *context, void *target)
{
  char name[64] = {}, child[64] = {};
  if (fscanf(context->File, "THRC %63s %63s", name, child) < 1)
    return 0;
  if (!strcmp(name, "fail"))
    return YRES_CORRUPT_DATA;
  Y3dModel *root = test3dfile::Model(name, child);
  root->Node.Header.RefCnt++; // the caller's
  *(Y3dNode **)target = &root->Node;
  return 0;
}

} // namespace

extern "C" {

const char *Y_PluginName = "Test hierarchy module";
const char *Y_PluginInfo = "Test hierarchy files";

int Y_PluginInit(YPlugin *)
{
  Y3dIOModule module = {};
  module.Common.Name = (char *)"TestHierarchy";
  module.Common.Size = sizeof module;
  module.Common.Extensions = _Extensions;
  module.Is = _Is;
  module.Load = _Load;
  _Registered = Y3d_3DHierarchyIOModuleAdd(&module);
  return _Registered ? 0 : -1;
}

int Y_PluginExit(int)
{
  if (_Registered)
    Y3d_3DHierarchyIOModuleRemove(_Registered);
  _Registered = nullptr;
  return 0;
}
}
