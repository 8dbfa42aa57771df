// The program's globals, the top shell's title and the default scene with
// the main 3D panel.
#include "yapp/Shell.h"
#include "yapp/Window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ycore/Path.h"
#include "xy/Resources.h"
#include "xy/Strings.h"
#include "xy/Traversal.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "yapp/PendingServices.h"
#include "yapp/Schematics.h"
#include "yapp/SceneFiles.h"
#include "yapp/Prefs.h"
#include "ygl/GLRenderers.h"
#include "yrender/Renderer.h"

// Keeps the state that the shell, the panels and the renderer share as plain globals, and builds
// the main 3D panel the first time it is asked for. Ylv_Set3DPanel makes the scene, its animation
// stack, the panel and four windows in that order and then lays the windows out; once the panel
// exists, later calls just manage or unmanage its top widget. Ylv_TopShellW carries the title and
// is also handed to the new panel.
const char Ylv_Version[] = "1.4.0-beta-29";

Y3dScene *Y3d_Scene = nullptr;
uint8_t Y3d_Exiting = 0;
uint8_t Y3dp_Exiting = 0;
int32_t Y3dp_RedrawEnabled = 1;
XyWidget *Ylv_TopMatrixW = nullptr;
XyMenuBar *Ylv_MainMenuBar = nullptr;
YObject *Y3dp_Main3DWindow = nullptr;
YObject *Y3dp_Active3DWindow = nullptr;
YObject *Y3dp_Renderer3DWindow = nullptr;
XyWidget *Y3dp_RendererCanvasDialogW = nullptr, *Y3dp_RendererCanvasW = nullptr;
Y3dRendererSet *Y3dp_RendererSet = nullptr;
Y3dPanel **Y3dp_Panels = nullptr;
int64_t Y3dp_Panels_Count = 0, Y3dp_Panels_CountAllocated = 0;
YUndoStack Y3dp_UndoStack;
int32_t Ylv_ScreenSizeX = 0, Ylv_ScreenSizeY = 0;
// A heap string or null: Ylv_ReadCommandLineFiles frees the old value before it stores a copy, so
// a literal must not be assigned here.
char *Ylv_LoadedFileName = nullptr;
char *Ylv_ModelPath = nullptr;

void Ylv_SetTitle(const char *path)
{
  if (!Ylv_TopShellW)
    return;
  char title[1200];
  if (path) {
    // Just the last path component is shown: "/a/room.x" gives "YOLVANE-3D v1.4.0-beta-29 :
    // room.x". snprintf cuts a name too long for the buffer.
    const char *slash = strrchr(path, '/');
    snprintf(title, sizeof title, "YOLVANE-3D v%s : %s", Ylv_Version, slash ? slash + 1 : path);
  } else {
    snprintf(title, sizeof title, "YOLVANE-3D v%s", Ylv_Version);
  }
  Xy_SetValuesVa(Ylv_TopShellW, XyN(Title), title, nullptr);
}

// Returns 0 on success, which includes hiding a panel that was never built, -1 without a scene and
// -2 without a panel. The preference is stored first, so it holds the requested state even after a
// failure.
int Ylv_Set3DPanel(uint8_t show)
{
  Ylv_Prefs.Show3DPanel = show;
  Y3dView_ClassesAddBuiltIns();
  if (Ylv_3DPanel && Ylv_3DPanel->TopMatrixW) {
    XyWidget *w = Ylv_3DPanel->TopMatrixW;
    if (!show && Xy_IsManaged(w))
      XyWidget_Unmanage(w);
    else if (show && !Xy_IsManaged(w))
      XyWidget_Manage(w);
    return 0;
  }
  if (!show)
    return 0;
  Y3dp_Prefs.selectingEnabled = 1;
  Y3dp_Prefs.LeftMenuBar = 1;
  Y3dScene *scene = Y3dScene_New("default");
  if (!scene)
    return -1;
  Y3dScene_AddDefaultAnimStack(scene);
  Ylv_3DPanel =
      Y3dPanel_Create("Main 3DPanel", scene, Ylv_TopShellW, Ylv_TopMatrixW, 2, 2, Ylv_Exit);
  if (!Ylv_3DPanel) {
    // If Y3d_Scene already points to this scene, freeing it would leave the global dangling.
    if (Y3d_Scene != scene)
      Y3dScene_Free(scene);
    return -2;
  }
  // The four windows, each with a second view for the view menu's middle
  // button; the second becomes the main window.
  struct _Start {
    const char *Name;
    Y3dViewClass *View, *Alternate;
    Y3dRendererClass *Renderer;
  };
  const _Start starts[] = {
      {"W1", &Y3dTopView_class, &Y3dPerspectiveView_class, Y3dWireAndZRenderer_class},
      {"Main", &Y3dPerspectiveView_class, &Y3dSchematicsView_class, Y3dShadedSolidRenderer_class},
      {"W3", &Y3dFrontView_class, &Y3dPerspectiveView_class, Y3dWireAndZRenderer_class},
      {"W4", &Y3dSchematicsView_class, &Y3dRightView_class, Y3dWireAndZRenderer_class}};
  for (const _Start &s : starts) {
    YObject *window = Y3dPanel_AddWindow(Ylv_3DPanel, s.Name, 0, Y3DPHEADER_ALL,
                                         (YClass *)s.View, (YClass *)s.Renderer);
    Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)window);
    if (!w)
      continue;
    Y3dWindow_ViewModeSetByClass(&w->Window, s.Alternate, &w->PreviousView);
    // Tests the first view, not the alternate, so "Main" matches while W1 and W3, which have the
    // perspective as their second view, do not.
    if (s.View == &Y3dPerspectiveView_class && Y3dp_Main3DWindow != window) {
      if (Y3dp_Main3DWindow)
        _Y_Delete(Y3dp_Main3DWindow);
      // The global holds a count of its own on the window, hence the increment; the window it held
      // before is given up first.
      Y3dp_Main3DWindow = window;
      window->RefCnt++;
    }
  }
  Y3dWindows_Layout(Ylv_3DPanel);
  Y3dPanel_WindowsCameraUpdate(Ylv_3DPanel);
  if (Ylv_3DPanel->MiddleMatrixW && !Xy_IsManaged(Ylv_3DPanel->MiddleMatrixW))
    XyWidget_Manage(Ylv_3DPanel->MiddleMatrixW);
  Y3dp_SceneAddDefaultLight(Y3d_Scene);
  Y3dScene_ObjectsUpdateModelList(Y3d_Scene);
  Y3dScene_LayoutOnSchematics(Y3d_Scene, 0);
  return 0;
}
