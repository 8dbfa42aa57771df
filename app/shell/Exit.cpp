// Ending the program: the exit request that ends the main loop, the top
// shell's close, the welcome picture's time-out, and the two teardown
// stages that run once after the main loop, in a fixed order.
#include "yapp/Shell.h"

#include <stdlib.h>

#include "ycore/KeyTable.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "yimage/Image.h"
#include "yimage/OperatorClass.h"
#include "yimage/Scale.h"
#include "xy/App.h"
#include "xy/ColorPanel.h"
#include "xy/Event.h"
#include "xy/Menu.h"
#include "xy/Shell.h"
#include "y3d/Basics.h"
#include "ygl/GLRenderers.h"
#include "y3d/Library.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "ycamera/Camera.h"
#include "ycamera/Light.h"
#include "yapp/About.h"
#include "yapp/Bars.h"
#include "yapp/PointerModes.h"
#include "yapp/PanelImages.h"
#include "yapp/FileDialogs.h"
#include "yapp/NodePanel.h"
#include "yapp/MeshEdit.h"
#include "yapp/ObjectPanel.h"
#include "yapp/PendingServices.h"
#include "yapp/Plugins.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/WidgetCombos.h"
#include "yrender/Renderer.h"
#include "yrender/Rendering.h"

namespace {

template <typename T> void _Release(T *&held)
{
  if (T *object = held) {
    held = nullptr;
    _Y_Delete((YObject *)object);
  }
}

void _FreeString(char *&text)
{
  free(text);
  text = nullptr;
}

} // namespace

void Ylv_Exit(void)
{
  if (Y3dp_Exiting)
    return;
  Y3d_Exiting = 1;
  Y3dp_Exiting = 1;
  XyApp_Sync(Xy_App);
  _FreeString(Ylv_ModelPath);
  XyApp_SetExitFlag(Xy_App);
}

void _CB_Exit(XyWidget *widget, void *, void *callData)
{
  const XyWMCallbackData *data = (const XyWMCallbackData *)callData;
  if (data && data->Reason == 40)
    YlvMCB_File(widget, 4, nullptr);
}

// The welcome picture is the About box shown at start-up; it was mapped,
// not popped up, so it is unmapped again.
void _TH_RemoveWelcomePic(void *, uint32_t *, int32_t, XyTimer *)
{
  if (Ylv_AboutDialogW)
    XyWidget_Unmap(Ylv_AboutDialogW);
}

void Ylv_ExitStage2(void)
{
  _FreeString(Ylv_Prefs.ModelFilterList);
  _FreeString(Ylv_Prefs.RenderToFile);
  _FreeString(Ylv_Prefs.Renderer);
  if (Y3dp_TimePanel)
    YtTimePanel_SetPlayMode(Y3dp_TimePanel, 0);
  // The node and object dialogs let their nodes and objects go before the
  // scene does.
  Y3dNodeEditHost_CloseAll();
  Y3dObjectEditHost_CloseAll();
  // The 3D windows' renderers share the main renderer set until the
  // windows have sets of their own.
  if (Y3dp_RendererSet && Y3dp_RendererSet->Current)
    Y3dRenderer_Stop(Y3dp_RendererSet->Current);
  Y3dWindow_Exit();
  Y3d_PluginsUnlock();
  if (Y3d_Scene) {
    Y3dScene_Clear(Y3d_Scene, 1, 1);
    YUndoStack_Free(&Y3dp_UndoStack);
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
  }
  if (Y3dp_Panels_Count > 0)
    Y3dp_MenuBarFree(Y3dp_Panels[0]);
  _Release(Y3dp_RendererSet);
  YLst_ObjectsFreeA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &Y3dp_Panels_CountAllocated);
  Ylv_3DPanel = nullptr;
  _Release(Y3dp_Main3DWindow);
  Y3dGL_GLRenderersUnregister();
  Y3d_PluginsUnload();
  XyMenuBar_Free(Ylv_MainMenuBar);
  Ylv_MainMenuBar = nullptr;
  Y3dp_RemoveBuiltInFunctionsGUI();
  Y3dp_Exit();
  YcColorPanel_Exit();
  if (XyWidget *shell = Ylv_TopShellW) {
    Ylv_TopShellW = nullptr;
    Ylv_TopMatrixW = nullptr;
    XyWidget_Free(shell);
  }
  XyMenus_Free();
  YRes_Exit();
  _FreeString(Ylv_LoadedFileName);
  // The picture goes before the image library, which frees the classes of
  // its components.
  Ylv_AboutFree();
  Yp_OpsFree();
  Yp_Free();
  Yp_ScaleFree();
  Y_InputFree();
  Y_MallocFree();
}

void Y3dp_Exit(void)
{
  Y3dp_DrawCallbacksFree();
  Y3dp_TransformPanelExit();
  Y3dPanel_ClassHooksFree();
  _Release(Y3d_3DCrossMesh);
  Y3dp_PanelImagesFree();
  for (char **path : {&Y3dp_Prefs.TexturePath, &Y3dp_Prefs.ResourcePath, &Y3dp_Prefs.PluginPath,
                      &Y3dp_Prefs.PluginPath3DIO, &Y3dp_Prefs.PluginPathImageIO,
                      &Y3dp_Prefs.LogFile, &Y3dp_Prefs.ResourcePathInUse,
                      &Y3dp_Prefs.LogFileInUse})
    _FreeString(*path);
  Y3dp_CursorsFree();
  Y3dp_PickFree();
  Y3dp_DisplayExit();
  Y3dp_TransformsExit();
  Y3dp_MeshEditExit();
  Y3dNodePanel_Exit();
  Y3dp_ToolBarExit();
  Y3dWidgetCombos_Exit();
  Y3dView_ClassesFree();
  YpCameraInterface_ClassesFree();
  YpLight_ClassesFree();
  if (Y3dp_TimePanel) {
    YtTimePanel_Free(Y3dp_TimePanel);
    Y3dp_TimePanel = nullptr;
  }
  Y3dp_StatusPanelFree();
  Y3dGL_ContextsFree();
  Y3dp_PointerModesFree();
  Y3dLayers_Free(&Y3d_Layers, &Y3d_Layers_Count);
  Y3d_Free();
  Y3dSplineOps_Free();
}
