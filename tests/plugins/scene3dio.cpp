// A test 3D-file module for scene files: a text file that starts with
// "TSCN", then one directive per line:
//   hrc NAME [CHILD]   a root model NAME with a mesh "NAME-shape" (and a child)
//   material NAME      a material in the scene
//   stack NAME         an anim stack (made current when "current" follows)
//   global             a global key-frame animation
//   keep               clears the caller's delete-all byte
//   drop               frees the scene it was given and leaves none
//   fail               fails with corrupt data after what came before
//   sleep MS           waits MS milliseconds, as a long load would
// It is loaded as a plug-in and binds to the scene library's names of the host.
#include "y3d/Animation.h"
#include "y3d/IO.h"
#include "y3d/Material.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"

#include "ycore/Plugin.h"
#include "ycore/Result.h"

#include "test3dfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <string.h>

namespace {

Y3dIOModule *_Registered = nullptr;
const char *const _Extensions[] = {".tscn", nullptr};

uint8_t _Is(Y3dIOFile *context) { return test3dfile::HasMagic(context, "TSCN"); }

int32_t _Load(Y3dIOFile *context, void *target)
{
  Y3dScene **scene = (Y3dScene **)target;
  char line[256];
  if (!fgets(line, sizeof line, context->File))
    return YRES_PREMATURE_END;
  while (fgets(line, sizeof line, context->File)) {
    char word[64] = {}, name[64] = {}, child[64] = {};
    if (sscanf(line, "%63s %63s %63s", word, name, child) < 1)
      continue;
    if (!strcmp(word, "hrc")) {
      Y3dModel *root = test3dfile::Model(name, child);
      Y3dScene_NodeHrcAdd(*scene, &root->Node, 0);
    } else if (!strcmp(word, "material")) {
      const Y3dShader *shader = Y3d_DefaultMaterial ? Y3d_DefaultMaterial->Shader : nullptr;
      Y3dMaterial *material =
          Y3dMaterial_New(shader ? (Y3dShaderClass *)shader->Header.Class : nullptr);
      YObject_SetName(&material->Header, strdup(name), 0);
      Y3dScene_MaterialAdd(*scene, material);
    } else if (!strcmp(word, "stack")) {
      Y3dAnimStack *stack = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
      YObject_SetName(&stack->Header, strdup(name), 0);
      Y3dScene_AnimStackAppend(*scene, stack);
      if (!strcmp(child, "current")) {
        stack->Header.RefCnt++;
        (*scene)->CurrentAnimStack = stack;
      }
    } else if (!strcmp(word, "global"))
      Y3dScene_GlobalAnimationAdd(*scene, &Y3dKeyFrameAnimation_class->Core, 0);
    else if (!strcmp(word, "keep"))
      context->InOut = 0;
    else if (!strcmp(word, "drop")) {
      Y3dScene_Free(*scene);
      *scene = nullptr;
    } else if (!strcmp(word, "fail"))
      return YRES_CORRUPT_DATA;
    else if (!strcmp(word, "sleep"))
      usleep((useconds_t)atoi(name) * 1000);
  }
  return 0;
}

} // namespace

extern "C" {

const char *Y_PluginName = "Test scene module";
const char *Y_PluginInfo = "Test scene files";

int Y_PluginInit(YPlugin *)
{
  Y3dIOModule module = {};
  module.Common.Name = (char *)"TestScene";
  module.Common.Size = sizeof module;
  module.Common.Extensions = _Extensions;
  module.Is = _Is;
  module.Load = _Load;
  _Registered = Y3d_3DSceneIOModuleAdd(&module);
  return _Registered ? 0 : -1;
}

int Y_PluginExit(int)
{
  if (_Registered)
    Y3d_3DSceneIOModuleRemove(_Registered);
  _Registered = nullptr;
  return 0;
}
}
