// The least forms of the services that the shell's start-up and exit call
// in the menu commands, the plug-in manager, the GL display, the 3D panel,
// the 3D windows, the About box and the time and transform panels, and what
// reading 3D files needs of the windows, the panel and the GL start.
// The 3D panel is a bare one: its matrices and the status panel, over the
// started image and scene libraries and the main renderer set, without GL
// visuals, windows or loaded modules.
#include "yapp/PendingServices.h"

#include <stdlib.h>
#include <string.h>

#include "ycore/ObjectList.h"
#include "yimage/Image.h"
#include "xy/Matrix.h"
#include "xy/Resources.h"
#include "xy/Strings.h"
#include "xy/Color.h"
#include "y3d/Basics.h"
#include "y3d/Library.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "yapp/Menus.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yrender/Accelerator.h"
#include "yrender/Renderer.h"
#include "yrender/Rendering.h"

YlvPendingMenuCall Ylv_PendingMenuCall = {nullptr, 0, 0};

namespace {

void _Record(const char *callback, int code)
{
  Ylv_PendingMenuCall.Callback = callback;
  Ylv_PendingMenuCall.Code = code;
  Ylv_PendingMenuCall.Count++;
}

} // namespace

void YlvMCB_File(XyWidget *, int code, void *)
{
  if (code == 4)
    Ylv_Exit();
  else
    _Record(__func__, code);
}

void YlvMCB_Edit(XyWidget *, int code, void *) { _Record(__func__, code); }
void YlvMCB_Window(XyWidget *, int code, void *) { _Record(__func__, code); }
void YlvMCB_TogglePanel(XyWidget *, int code, void *) { _Record(__func__, code); }
void YlvMCB_ToggleFullScreen(XyWidget *, int code, void *) { _Record(__func__, code); }
void YlvMCB_Preferences(XyWidget *, int code, void *) { _Record(__func__, code); }
void Y3dpMCB_Debug(XyWidget *, int code, void *) { _Record(__func__, code); }

int Y3dpMCB_Display_Controls(XyWidget *, void *clientData, void *)
{
  _Record(__func__, (int)(intptr_t)clientData);
  return 0;
}

void Y3dp_RemoveBuiltInFunctionsGUI(void) {}

namespace {

void _Panel_Init(YObject *object)
{
  memset((char *)object + sizeof(YObject), 0, sizeof(Y3dPanel) - sizeof(YObject));
}

int _Panel_Free(YObject *object)
{
  Y3dPanel *panel = (Y3dPanel *)object;
  YLst_ObjectsFreeA(&panel->Windows, &panel->Windows_Count, &panel->Windows_CountAllocated);
  return 0;
}

bool _Initialized = false;

// The libraries and the main renderer set, once.
void _StartLibraries(Y3dScene *scene)
{
  if (_Initialized)
    return;
  YUndoStack_Init(&Y3dp_UndoStack, Y3dp_Prefs.MaxUndoSteps);
  Y3dp_ResetMessageStack();
  Yp_Init();
  Y3d_Init();
  Y3dAccelerators_Init();
  Y3dSplineOps_Init();
  Y3d_Scene = scene;
  if (!Y3dp_RendererSet) {
    Y3dp_RendererSet = Y3dRendererSet_New();
    if (Y3dp_RendererSet)
      Y3dp_RendererSet->Header.RefCnt++;
  }
  if (Y3dp_RendererSet) {
    Y3dRendererSet_CreateRenderers(Y3dp_RendererSet);
    Y3dRendererSet_InitToRayTracer(Y3dp_RendererSet);
  }
  Y3d_RenderingInit();
  _Initialized = true;
}

} // namespace

YClass Y3dPanel_class = {(char *)"Y3dPanel", sizeof(Y3dPanel), nullptr, nullptr, 0, nullptr, 0,
                         0, 0, nullptr, 0, 0, _Panel_Init, nullptr, _Panel_Free};

void (*Y3dp_ExitFunction)(void) = nullptr;

Y3dPanel *Y3dPanel_Create(const char *name, Y3dScene *scene, XyWidget *, XyWidget *parent,
                          int32_t, int32_t, void (*exitFunction)(void))
{
  Y3dPanel *panel = Y3dPanel_New(name);
  if (!panel)
    return nullptr;
  XyArg top[] = {{XyN(ShadowThickness), 0}, {XyN(Orientation), 2}, {XyN(AdjustEntrySizesX), 1},
                 {XyN(AdjustEntrySizesY), 1}, {XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0}};
  panel->TopMatrixW = XyWidget_ManagedNew("TopMatrixW", XyMatrixWidget_class, parent, top, 6);
  XyArg middle[] = {{XyN(ShadowThickness), 0},
                    {XyN(BackgroundColor), (uint64_t)&Xy_BackgroundRGBAiColor},
                    {XyN(Orientation), 1},
                    {XyN(AdjustEntrySizesX), 1},
                    {XyN(AdjustEntrySizesY), 1},
                    {XyN(MarginSizeX), 0},
                    {XyN(MarginSizeY), 0}};
  panel->MiddleMatrixW = XyWidget_ManagedWindowlessNew("L3DPanel->MiddleMatrixW",
                                                       XyMatrixWidget_class, panel->TopMatrixW,
                                                       middle, 7);
  _StartLibraries(scene);
  Y3dp_ExitFunction = exitFunction;
  Y3dp_StatusPanelOnOff(panel, Y3dp_Prefs.StatusPanel);
  return panel;
}

int Y3dGraphicsAPI_Init(int64_t) { return 0; }
void Y3dWindow_Exit(void) {}
void Y3dPanel_WindowBordersOnOff(Y3dPanel *) {}
void Y3dp_PickFree(void) {}
void Y3dp_TransformsExit(void) {}
void Y3dNodePanel_Exit(void) {}
void Y3dWidgetCombos_Exit(void) {}
void Y3dView_ClassesFree(void) {}
void Y3dp_PointerModesFree(void) {}
void Y3dp_TransformPanelExit(void) {}

Y3dPanel *Y3dPanel_New(const char *name)
{
  Y3dPanel *panel = (Y3dPanel *)YObject_New(&Y3dPanel_class);
  if (!panel)
    return nullptr;
  YObject_SetName(&panel->Header, strdup(name ? name : ""), 0);
  if (!_YLst_ObjectAddA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count,
                        &Y3dp_Panels_CountAllocated, 8, &panel->Header)) {
    _Y_Delete(&panel->Header);
    return nullptr;
  }
  return panel;
}

// The panel's GL globals and its bare panel record (yapp/Panel.h).
XyVisual *Y3dGL_Visual = nullptr;
Y3dGPUContext *Y3dGL_Context = nullptr;
YObject *Y3dPanel_AddWindow(Y3dPanel *, const char *, int32_t, int32_t, YClass *, YClass *)
{
  return nullptr;
}
void Y3dPanel_WindowsCameraUpdate(Y3dPanel *) {}
void Y3dWindows_Layout(Y3dPanel *) {}
void Y3dpWindow_UpdateUI(YObject *) {}
Y3dRendererSet *Y3dpWindow_RendererSet(YObject *) { return nullptr; }
int Y3dpWindow_ShowsPerspective(YObject *) { return 0; }
void Y3dpWindow_SetTexturesToggle(YObject *, int) {}
void Y3dRenderer_InvalidateShadowMaps(Y3dRenderer *) {}
void Y3dScene_LayoutOnSchematics(Y3dScene *, int) {}
int32_t Y3dp_SelectionMode = 0;
void Y3dTransformPanel_Update(void *, int, int, int, int, int) {}
void Y3dWindows_AnimationStackSelectorUpdate(int) {}
void Y3dWindows_Redraw(Y3dScene *) {}

void Ylv_About(void) {}
XyWidget *Ylv_AboutShellW = nullptr;

YtTimePanel *Y3dp_TimePanel = nullptr;
void YtTimePanel_SetPlayMode(YtTimePanel *, int) {}
void YtTimePanel_Free(YtTimePanel *) {}
void YtTimePanel_SetRangeTimeAndFramerate(YtTimePanel *, double, double, double, double) {}
