// The least forms of the services that the shell's start-up and exit call
// in the menu commands, the plug-in manager, the GL display, the 3D
// windows, the left menu bar and tool bar, file reading, the About box and
// the time and transform panels.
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

// The number of built-in renderer classes, until the GL renderers count
// theirs.
int64_t Y3d_BuiltInRendererClasses_Count = 0;

// The left menu bar and the tool bar of a panel, until they are built.
void Y3dp_MenuBarOnOff(Y3dPanel *, uint8_t) {}
void Y3dp_ToolBarOnOff(Y3dPanel *, uint8_t show) { Y3dp_Prefs.ToolBar = show; }

// The 3D windows' services of a panel: no window exists yet.
void Y3dpWM_WindowsLayout(XyWidget *, int32_t, int32_t) {}
void Y3dp_PointerModesReset(void) {}
void Y3dScene_LayoutOnSchematics(Y3dScene *, int) {}
void Y3dp_CameraInit(void) {}
// Picking comes with the 3D windows: nothing to stop or resume.
void Y3dp_PickStop(void) {}
int Y3dp_PickResume(void) { return 0; }
void *Y3dJointNodeComponent_GUI(void *, void *, void *, void *, int) { return nullptr; }

// The transform operators and panel and the time panel.
int Y3dp_TransformsInit(const char *) { return 0; }
void Y3dPanel_TransformPanelOnOff(Y3dPanel *, uint8_t on) { Y3dp_Prefs.TransformPanel = on; }
void Y3dTransformPanel_Free(void *) {}
void Y3dp_TimePanelOnOff(Y3dPanel *, uint8_t show, uint8_t forced)
{
  Y3dp_Prefs.TimePanel = show;
  Y3dp_Prefs.TimePanelForced = forced;
}

int Y3dGraphicsAPI_Init(int64_t) { return 0; }
void Y3dWindow_Exit(void) {}
void Y3dGL_GLRenderersUnregister(void) {}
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
// The default light comes with the reading of 3D files.
void Y3dp_SceneAddDefaultLight(Y3dScene *) {}
void Y3dTransformPanel_Update(void *, int, int, int, int, int) {}
void Y3dWindows_AnimationStackSelectorUpdate(int) {}
void Y3dWindows_Redraw(Y3dScene *) {}

void Ylv_About(void) {}
XyWidget *Ylv_AboutShellW = nullptr;

YtTimePanel *Y3dp_TimePanel = nullptr;
void YtTimePanel_SetPlayMode(YtTimePanel *, int) {}
void YtTimePanel_Free(YtTimePanel *) {}
