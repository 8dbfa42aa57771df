// The plug-in manager: a dialog listing every record of Y3d_Plugins in
// folders, with load and auto-reload toggles and an information box.
#include "yapp/Plugins.h"

#include "y3d/Basics.h"

namespace {

const char _Title[] = "YOLVANE-3D plugin-manager";

} // namespace

void YlvMCB_PluginManager(XyWidget *, int, void *) { Xy_PopUpPluginManager(_Title); }

int Xy_PopUpPluginManager(const char *)
{
  Y3dp_RefreshPluginList();
  return 0;
}

void Y3dp_RefreshPluginList(void) {}
