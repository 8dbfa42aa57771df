// Detached 3D windows: one window in a panel and shell of its own, made by
// the Window menu and by scene files that restore windows, and closed
// through the window manager.
#include "yapp/SceneFiles.h"

#include <stdio.h>

#include "ycore/ObjectList.h"
#include "xy/App.h"
#include "xy/Callback.h"
#include "xy/Shell.h"
#include "xy/Resources.h"
#include "xy/Strings.h"
#include "yapp/PendingServices.h"
#include "yapp/Schematics.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "yapp/WindowServices.h"
#include "y3d/Scene.h"

namespace {

constexpr const char *_Title = "YOLVANE-3D Window";

void _PanelRemove(Y3dPanel *panel)
{
  YLst_ObjectRemoveA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &Y3dp_Panels_CountAllocated,
                     &panel->Header);
}

// The window manager closes a detached window: its shell goes, and its
// panel (with the window) is released. The panel is the client data: it
// stands for the window even while the panel has none.
void _WMCB_CloseWindow(XyWidget *shell, void *panel, void *callData)
{
  const XyWMCallbackData *data = (const XyWMCallbackData *)callData;
  if (!data || data->Reason != 40)
    return;
  XyWidget_Unmap(shell);
  _PanelRemove((Y3dPanel *)panel);
}

} // namespace

YObject *Ylv_WindowNew(YClass *viewClass, YClass *rendererClass)
{
  Y3dPanel *panel = Y3dPanel_New("Separate 3DPanel");
  if (!panel)
    return nullptr;
  const char *missing = !Y3dGL_Visual    ? "glXChooseVisual() Couldn't find appropriate visual"
                        : !Y3dGL_Context ? "Couldn't create GPU context"
                                         : nullptr;
  XyWidget *shell = nullptr;
  if (missing)
    printf("%s\n", missing);
  else {
    XyArg args[] = {{XyN(WMFunctions), 102},      {XyN(MinSizeX), 160},
                    {XyN(MinSizeY), 120},         {XyN(Title), (uint64_t)_Title},
                    {XyN(IconName), (uint64_t)_Title}, {XyN(WorkAreaType), 0},
                    {XyN(ButtonsStretch), 0}};
    shell = XyShell_New(Xy_App, _Title, Ylv_TopShellW, args, sizeof args / sizeof *args);
  }
  if (!shell) {
    fflush(stdout);
    _PanelRemove(panel);
    return nullptr;
  }
  // The panel keeps the shell as its window area.
  panel->LayoutW = shell;
  YObject *window = Y3dPanel_AddWindow(panel, "Detached", 8, 15, viewClass, rendererClass);
  if (Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)window)) {
    Y3dWindow_ViewModeSetByClass(&w->Window, &Y3dSchematicsView_class, &w->PreviousView);
    for (XyWidget *frame : {w->OuterFrameW, w->GLFrameW})
      if (frame)
        Xy_SetValuesVa(frame, XyN(ShadowThickness), (uint64_t)0, nullptr);
  }
  Y3dScene_LayoutOnSchematics(Y3d_Scene, 0);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0x2000000);
  XyAddCallback(shell, XyN(WMCallback), _WMCB_CloseWindow, panel);
  if (XyShell_DisplayStatus(shell) != 2) {
    XyShell_Resize(shell, 640, 480);
    XyShell_CenterToWidget(shell, Ylv_TopShellW);
  }
  XyShell_Raise(shell);
  return window;
}
