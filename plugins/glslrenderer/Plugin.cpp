// The entry points of the "GLSL" renderer plug-in: loading registers the
// renderer classes, the shader-class bindings and the feature; unloading
// takes them back, refusing while the program exits with live renderers.
#include "GLSLRenderer.h"

#include "ycore/Result.h"

extern "C" {

// The host looks up only Y_PluginInfo, so the manager shows no description.
GLSL_EXPORT const char *GLSL_Y_PluginInfo =
    "GPU renderer with advanced shaders and full-screen\neffects, using the GLSL shading language.";

GLSL_EXPORT int Y_PluginInit(YPlugin *plugin)
{
  GLSL_Plugin = plugin;
  GLSL_Register();
  return 0;
}

GLSL_EXPORT int Y_PluginExit(int exiting) { return GLSL_Unregister(exiting); }
}
