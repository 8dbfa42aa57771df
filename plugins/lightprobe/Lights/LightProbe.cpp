// The "Light probe" plug-in: its entry points and settings, the component
// class with the resources scene files store, the after-load update and the
// "Create light probe" tool.
#include "LightProbePlugin.h"

#include "xy/App.h"
#include "xy/Drawer.h"
#include "xy/Event.h"
#include "xy/PushButton.h"
#include "y3d/Camera.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "yapp/NodePanel.h"
#include "yapp/Panel.h"
#include "yapp/Settings.h"
#include "yapp/Status.h"
#include "ycore/List.h"
#include "ycore/Result.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

YPlugin *_Plugin = nullptr;
Y3dNodeComponentClass *_LightProbeComponent_class = nullptr;
XyDWidget *_ToolBarButtons[LIGHTPROBE_MAXTOOLBUTTONS];
int32_t _NumOfToolBarButtons = 0;

#define _GLOBAL(name, type, global)                                                              \
  {name, type, (int64_t)(intptr_t)&global, 0, 0, 0, 0, nullptr, nullptr}
YResource _LightProbesSettings[] = {
    _GLOBAL("SHMapSizeX", YRESTYPE_INT32, _SH_MapSizeX),
    _GLOBAL("SHMapSizeY", YRESTYPE_INT32, _SH_MapSizeY),
    _GLOBAL("SHMapUse", YRESTYPE_BOOLEAN, _SH_MapUse),
    {nullptr, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};
#undef _GLOBAL
const int64_t _LightProbesSettings_Count = 3;

#define _FIELD(name, type, field, count)                                                         \
  {name, type, (int64_t)offsetof(LightProbeInfo, field), 0, count, 0, 0, nullptr, nullptr}
#define _COEFFICIENTS(name, field)                                                               \
  _FIELD(name, YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, field,                                       \
         (int64_t)offsetof(LightProbeInfo, SH.NCoefficients))
YResource _LightResources[] = {
    _FIELD("IBLFile", YRESTYPE_STRINGPTR, IBLFile, 0),
    _FIELD("IBLOptics", YRESTYPE_CLASS, IBLOptics, 0),
    _FIELD("NumOfSamples", YRESTYPE_INT32, NumOfSamples, 0),
    _FIELD("SH.Active", YRESTYPE_BOOLEAN, SH.Active, 0),
    _FIELD("SH.Bands", YRESTYPE_INT32, SH.Bands, 0),
    _FIELD("SH.NCoefficients", YRESTYPE_INT64, SH.NCoefficients, 0),
    _COEFFICIENTS("SH.CoefficientsR", SH.CoefficientsR),
    _COEFFICIENTS("SH.CoefficientsG", SH.CoefficientsG),
    _COEFFICIENTS("SH.CoefficientsB", SH.CoefficientsB),
    _FIELD("SG.Active", YRESTYPE_BOOLEAN, SG.Active, 0),
    _FIELD("SG.NLobes", YRESTYPE_INT64, SG.NLobes, 0),
    _FIELD("SG.StartingNLobes", YRESTYPE_INT64, SG.StartingNLobes, 0),
    _FIELD("SG.Sharpness", YRESTYPE_FLOAT32, SG.Sharpness, 0),
    _FIELD("SG.GenerationMode", YRESTYPE_UINT16, SG.GenerationMode, 0),
    _FIELD("SG.AmplitudeMin", YRESTYPE_FLOAT32, SG.AmplitudeMin, 0),
    _FIELD("SG.AngleMax", YRESTYPE_FLOAT32, SG.AngleMax, 0),
    _FIELD("SG.AmplitudeRatioMin", YRESTYPE_FLOAT32, SG.AmplitudeRatioMin, 0),
    _FIELD("SG.InteractiveMerge", YRESTYPE_BOOLEAN, SG.InteractiveMerge, 0),
    _FIELD("PCCM.Active", YRESTYPE_BOOLEAN, PCCMActive, 0),
};
#undef _COEFFICIENTS
#undef _FIELD
const int64_t _LightResources_Count = sizeof _LightResources / sizeof _LightResources[0];

uint32_t _LightProbe_Update(Y3dNode *, Y3dNode *, Y3dNodeComponent *component, uint32_t,
                            uint8_t afterLoad)
{
  if (!afterLoad || !component)
    return 0;
  auto *lp = (LightProbeInfo *)component;
  LightProbeSH &sh = lp->SH;
  // Counts come from files unchecked: below 0 there is nothing loaded, and
  // the writers read (Bands + 1)² entries, so Bands stays within the arrays.
  if (sh.NCoefficients < 0)
    sh.NCoefficients = 0;
  if (sh.Bands < 0)
    sh.Bands = 0;
  else if (sh.Bands > LIGHTPROBE_MAXBANDS)
    sh.Bands = LIGHTPROBE_MAXBANDS;
  // An optics class the file names but this program lacks reads as null.
  if (lp->IBLOptics != &Y3dOpticsTopDownFisheye_class)
    lp->IBLOptics = &Y3dOpticsSpherical_class;
  if (sh.NCoefficients >= LIGHTPROBE_NCOEFFICIENTS)
    return 0;
  const int64_t n = sh.NCoefficients;
  for (float **c : {&sh.CoefficientsR, &sh.CoefficientsG, &sh.CoefficientsB}) {
    auto *grown = (float *)realloc(*c, LIGHTPROBE_NCOEFFICIENTS * sizeof(float));
    if (!grown)
      continue;
    memset(grown + n, 0, (size_t)(LIGHTPROBE_NCOEFFICIENTS - n) * sizeof(float));
    *c = grown;
  }
  return 0;
}

void _MCB_LightProbe(XyWidget *, void *, void *callData)
{
  // The first selected node, depth-first over the root hierarchies; no
  // other is tried.
  Y3dPointerList nodes = {};
  Y3dScene_GetNodes(Y3d_Scene, 0, &nodes);
  Y3dNode *node = nullptr;
  for (int64_t i = 0; i < nodes.Count && !node; i++)
    if (((Y3dNode *)nodes.Pointers[i])->Selection)
      node = (Y3dNode *)nodes.Pointers[i];
  free(nodes.Pointers);
  if (!node || !_LightProbeComponent_class ||
      Y3dNodeComponent_ByClass(node, _LightProbeComponent_class, 0)) {
    Y3dp_PrintMessage(8, 5000, "Select at least one Model to make it a light probe.");
    return;
  }
  if (!Y3dNodeComponent_Add(node, _LightProbeComponent_class))
    return;
  Y3dp_PrintMessage(8, 5000, "Made Model %s a light probe.",
                    node->Header.Name ? node->Header.Name : "");
  const bool edited = Y3dNode_LockFind(node, (void *)Y3dNode_EditLock) >= 0;
  if (edited)
    Y3dNode_Edit(node, nullptr);
  const int32_t reason = callData ? *(const int32_t *)callData : 0;
  if (reason == XYCR_ACTIVATE_OPTIONS && !edited)
    Y3dNode_Edit(node, _LightProbeComponent_class);
}

namespace {

// Component flag: the component is copied with its node.
constexpr uint16_t _COPIED_WITH_OWNER = 0x1;

// The stop function the computation gave with the progress display.
void (*_ProgressStop)(void *data) = nullptr;

void _ProgressStopped(void *data, void *, void *)
{
  if (_ProgressStop)
    _ProgressStop(data);
}

void _ProgressSet(void (*stop)(void *data), void *data, float fraction)
{
  _ProgressStop = stop;
  Y3dProgressIndicator_Set(stop ? _ProgressStopped : nullptr, data, fraction);
}

void _ProgressMessage(const char *message)
{
  if (message)
    Y3dProgressIndicator_SetMessage("%s", message);
  else
    Y3dProgressIndicator_SetMessage(nullptr);
}

int32_t _Sync(void) { return Xy_App ? XyApp_Sync(Xy_App) : 0; }

// Closes the node dialogs whose panel holds widgets of the class's folder:
// their callbacks point into the library being unloaded, which the core
// keeps mapped, so a reload would otherwise run them on released state.
void _CloseDialogsWithFolderOf(Y3dNodeComponentClass *cls)
{
  std::vector<Y3dNodePanel *> panels(_NodePanels, _NodePanels + _NodePanels_Count);
  for (Y3dNodePanel *panel : panels) {
    XyFolder *folder = XyInfoPanel_GetFolderByClass(&panel->Head, (YClass *)cls);
    if (!folder || !folder->GUIData || !panel->Node ||
        Y3dNodeEditHost_Panel(panel->Node) != panel)
      continue;
    // The dialog's destruction releases the panel with it.
    if (XyWidget *dialog = Y3dNodeEditHost_Dialog(panel->Node))
      XyWidget_Free(dialog);
  }
}

Y3dNodeComponentClass _Template()
{
  Y3dNodeComponentClass c = {};
  c.Name = (char *)"Light probe";
  c.StructSize = sizeof(LightProbeInfo);
  c.Resources = _LightResources;
  c.NumOfResources = _LightResources_Count;
  c.Init = _LightProbe_Init;
  c.Free = _LightProbe_Free;
  c.Update = _LightProbe_Update;
  c.GUI = _LightProbe_GUI;
  // Every default flag but copying: a copied node has no light probe, while
  // its own probe is saved with it and shown in the node editor.
  c.ComponentFlags = Y3DCOMPONENT_DEFAULT_FLAGS & ~_COPIED_WITH_OWNER;
  return c;
}

} // namespace

extern "C" {

const char *Y_PluginInfo =
    "Light probes with spherical harmonics, spherical gaussians, preconvolved cubemaps, etc.";

int Y_PluginInit(YPlugin *plugin)
{
  _Plugin = plugin;
  App_LoadSettings("LightProbe", _LightProbesSettings, nullptr);
  _ImageSampleSizeX = _SH_MapSizeX;
  _ImageSampleSizeY = _SH_MapSizeX / 2;
  const Y3dNodeComponentClass description = _Template();
  _LightProbeComponent_class = Y3dNodeComponent_ClassRegister(&description);
  if (!_LightProbeComponent_class)
    return -50;
  // Scene files name the fish-eye marker while the plug-in is loaded.
  YLst_PointerAddChk((void ***)&Y3d_OpticsClasses, &Y3d_OpticsClasses_Count,
                     &Y3dOpticsTopDownFisheye_class);
  _LightProbe_Hooks.ProgressSet = _ProgressSet;
  _LightProbe_Hooks.ProgressMessage = _ProgressMessage;
  _LightProbe_Hooks.Sync = _Sync;
  _LightProbe_Hooks.SwatchUpdate = _LightProbe_SwatchUpdate;
  XyDPushButton *button = XyPushButton_AddImg(
      Xy_App, "Tool->Light", "Create light probe", 0, nullptr, nullptr, 1, "Create light probe",
      _MCB_LightProbe, nullptr, _Image_Plugin, _Image_Plugin_Active, _Image_Plugin_Armed, 2);
  if (button && _NumOfToolBarButtons < LIGHTPROBE_MAXTOOLBUTTONS)
    _ToolBarButtons[_NumOfToolBarButtons++] = &button->Head;
  return 0;
}

int Y_PluginExit(int exiting)
{
  // A computation runs inside a callback of the display sync: its data
  // and its code stay until it ends.
  if (_PRT_LightProcessing)
    return YRES_BUSY;
  if (!exiting || Xy_GUIFreeOnExit) {
    for (int32_t i = 0; i < _NumOfToolBarButtons; i++) {
      if (_ToolBarButtons[i])
        XyDWidget_Free(_ToolBarButtons[i]);
      _ToolBarButtons[i] = nullptr;
    }
    _NumOfToolBarButtons = 0;
  }
  if (_LightProbeComponent_class) {
    if (!exiting)
      _CloseDialogsWithFolderOf(_LightProbeComponent_class);
    Y3dNodeComponent_ClassDeactivate(_LightProbeComponent_class);
    _LightProbeComponent_class = nullptr;
  }
  YLst_PointerRemove((void ***)&Y3d_OpticsClasses, &Y3d_OpticsClasses_Count,
                     &Y3dOpticsTopDownFisheye_class);
  _LightProbe_Hooks = LightProbeHooks{};
  _SHMap_Free();
  return 0;
}
}
