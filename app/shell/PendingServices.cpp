// The least forms of the services that the shell's start-up and exit call
// in the menu commands, the plug-in manager, the GL display, the 3D panel,
// the 3D windows, file reading, the About box and the time and transform panels.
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

// The left menu bar and the tool bar are not built yet: their menus and
// folders stay missing destinations.
XyMenuBar *Y3dMenu_Select = nullptr, *Y3dMenu_Select_Points = nullptr,
          *Y3dMenu_Select_Edges = nullptr, *Y3dMenu_Select_Polygons = nullptr,
          *Y3dMenu_Info = nullptr, *Y3dMenu_Display = nullptr, *Y3dMenu_Camera = nullptr,
          *Y3dMenu_Spline = nullptr, *Y3dMenu_Polygons = nullptr, *Y3dMenu_Create = nullptr,
          *Y3dMenu_Surface = nullptr, *Y3dMenu_Geometry = nullptr, *Y3dMenu_Effect = nullptr,
          *Y3dMenu_Clone = nullptr, *Y3dMenu_Delete = nullptr, *Y3dMenu_Transform = nullptr,
          *Y3dMenu_Hierarchy = nullptr, *Y3dMenu_Light = nullptr, *Y3dMenu_Material = nullptr,
          *Y3dMenu_Texture = nullptr, *Y3dMenu_Render = nullptr, *Y3dMenu_Animation = nullptr,
          *Y3dMenu_Constraints = nullptr;
XyWidget *Y3dMenu_SelectCascadeBW = nullptr, *Y3dMenu_SplineMenuFaceSeparatorW = nullptr;
XyWidget *Y3dTool_LightMatrixW = nullptr, *Y3dTool_CreateMatrixW = nullptr,
         *Y3dTool_SurfaceMatrixW = nullptr, *Y3dTool_CloneMatrixW = nullptr,
         *Y3dTool_TransformMatrixW = nullptr, *Y3dTool_HierarchyMatrixW = nullptr,
         *Y3dTool_GeometryMatrixW = nullptr;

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
  Y3dPanel *panel = (Y3dPanel *)YObject_New(&Y3dPanel_class);
  if (!panel)
    return nullptr;
  YObject_SetName(&panel->Header, strdup(name ? name : ""), 0);
  _YLst_ObjectAddA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &Y3dp_Panels_CountAllocated, 8,
                   &panel->Header);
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
void Y3dp_PickFree(void) {}
void Y3dp_TransformsExit(void) {}
void Y3dNodePanel_Exit(void) {}
void Y3dp_ToolBarExit(void) {}
void Y3dWidgetCombos_Exit(void) {}
void Y3dView_ClassesFree(void) {}
void Y3dp_PointerModesFree(void) {}
void Y3dp_TransformPanelExit(void) {}

int Ylv_Read3DFile(const char *path, uint8_t, uint8_t)
{
  App_Log(1, "Reading 3D files", "No 3D-file module can read %s", path ? path : "");
  return 0;
}

void Y3dp_GUIUpdateForNewScene(void) {}
void Y3dTransformPanel_Update(void *, int, int, int, int, int) {}
void Y3dWindows_AnimationStackSelectorUpdate(int) {}
void Y3dWindows_Redraw(Y3dScene *) {}

void Ylv_About(void) {}
XyWidget *Ylv_AboutShellW = nullptr;

YtTimePanel *Y3dp_TimePanel = nullptr;
void YtTimePanel_SetPlayMode(YtTimePanel *, int) {}
void YtTimePanel_Free(YtTimePanel *) {}
