// What the light-probe plug-in's files share: its globals, the registered
// class, the panel slot and the loaders and savers the panel calls.
#pragma once

#include "LightProbe.h"

#include "xy/Deferred.h"
#include "xy/Widget.h"
#include "ycore/Plugin.h"
#include "ycore/Resource.h"

// The entry points the plug-in loader looks up; nothing else is exported.
extern "C" {
__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *plugin);
__attribute__((visibility("default"))) int Y_PluginExit(int exiting);
__attribute__((visibility("default"))) extern const char *Y_PluginInfo;
}

// The panel of one node editor's "Light probe" folder.
typedef struct LightProbePanel LightProbePanel;

extern YPlugin *_Plugin;
// The class registered at start-up; null while the plug-in is not loaded.
extern Y3dNodeComponentClass *_LightProbeComponent_class;

// The tool buttons the plug-in added.
enum { LIGHTPROBE_MAXTOOLBUTTONS = 16 };
extern XyDWidget *_ToolBarButtons[LIGHTPROBE_MAXTOOLBUTTONS];
extern int32_t _NumOfToolBarButtons;

// The "LightProbe" settings, bound to the map size and use globals.
extern YResource _LightProbesSettings[];
extern const int64_t _LightProbesSettings_Count;
// The 19 resources scene files store for a light probe.
extern YResource _LightResources[];
extern const int64_t _LightResources_Count;

// After a scene file was read: restores the room of the coefficient arrays.
uint32_t _LightProbe_Update(Y3dNode *root, Y3dNode *node, Y3dNodeComponent *component,
                            uint32_t updateFlags, uint8_t afterLoad);
// The "Create light probe" tool.
void _MCB_LightProbe(XyWidget *widget, void *clientData, void *callData);

// The class's GUI slot: reason 2 builds the folder's panel or refreshes it,
// reason 5 frees it.
void *_LightProbe_GUI(void *node, void *component, void *panel, void *folder, int reason);
// The computation's SwatchUpdate hook: the panel's SG swatch shows image at
// width × height.
void _LightProbe_SwatchUpdate(void *panel, YpImage *image, int64_t width, int64_t height);

// Loads an environment image or, when allowed, a coefficient file into the
// component and recomputes by flags (LIGHTPROBE_COMPUTE_*): 0, -127 for a
// coefficient file that is not allowed, or the loader's failure.
int _LoadIBL(const char *path, LightProbeInfo *component, LightProbePanel *panel,
             uint8_t coefficientFilesAllowed, uint32_t flags);
// Prepares SHImage and a cleared SHReconImage from IBLImage.
void _SH_Update(LightProbeInfo *component, LightProbeSH *sh, LightProbePanel *panel);
// Prepares SGImage from IBLImage.
void _SG_Update(LightProbeInfo *component, LightProbeSG *sg);
// The save-image dialog's OK callback; the client data is the node panel.
void _CB_SaveIBL(XyWidget *widget, void *nodePanel, void *callData);
// Writes the lobes as a ".sgrgb" file.
void _SaveSG(LightProbeSG *sg, const char *path);
