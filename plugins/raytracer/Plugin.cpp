// The entry points of the "Ray-tracer" plug-in: loading registers the
// renderer class, unloading stops its renderers and deactivates it.
#include "RayTracerPlugin.h"

#include "ycore/Plugin.h"
#include "ycore/Result.h"

extern "C" {

__attribute__((visibility("default"))) const char *Y_PluginName = "Ray-tracer";
__attribute__((visibility("default"))) const char *Y_PluginInfo =
    "The CPU ray tracer: renders scenes with the ray-tracing core";

__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *)
{
  return RayTracerPlugin_Register() ? 0 : YRES_NO_MEMORY;
}

__attribute__((visibility("default"))) int Y_PluginExit(int)
{
  RayTracerPlugin_Unregister();
  return 0;
}
}
