// The "Subdivision surface" plug-in: the component on a base mesh and on
// each of its level meshes, the level chain, the dialog folder, the cage
// drawing and the menu, tool and key entries.
#include "Subdivision.h"

#include "ycore/Plugin.h"

extern "C" {

__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *) { return 0; }

__attribute__((visibility("default"))) int Y_PluginExit(int) { return 0; }
}
