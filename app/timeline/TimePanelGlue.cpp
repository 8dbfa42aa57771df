// The application's time panel below the main 3D panel's windows: its
// creation and switching, and its callback, which moves the scene to the
// panel's frame and redraws the windows.
#include "yapp/CurrentFrame.h"

#include "../shell/WidgetArgs.h"
#include "xy/Color.h"
#include "xy/Event.h"
#include "xy/Resources.h"
#include "xy/Widget.h"
#include "y3d/Change.h"
#include "y3d/Scene.h"
#include "ygl/Display.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/TimePanel.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"

namespace {

enum { _FRAME_CHANGED = 1, _START_CHANGED = 2, _END_CHANGED = 3 };

// Moving the start or end field can move the panel's frame without a
// frame-changed report: the scene follows the panel then too.
void _CB_Time(YtTimePanel *panel, void *, YtTimePanelChange *change)
{
  if (!panel || !change)
    return;
  double frame;
  if (change->Reason == _FRAME_CHANGED)
    frame = change->Frame;
  else if ((change->Reason == _START_CHANGED || change->Reason == _END_CHANGED) &&
           panel->Frame != Y3dp_Prefs.CurrentFrame)
    frame = panel->Frame;
  else
    return;
  const uint32_t flags = Y3dScene_SetCurrentFrame(Y3d_Scene, frame);
  Y3dWindows_RedrawByChangeFlagsExt(Y3d_Scene, flags | Y3DCHANGE_AnimationTIME, nullptr, 0, 0);
  if (flags & Y3DCHANGE_NodeTRANSFORM)
    Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 0);
  XyApp_Sync(Xy_App);
  Y3dWindows_SwapBuffers(0);
}

YtTimePanel *_TimePanelNew(Y3dPanel *panel)
{
  const XyArg args[] = {{XyN(ShadowThickness), 0},
                        {XyN(MarginSizeX), 0},
                        {XyN(MarginSizeY), 0},
                        {XyN(ShadowType), 15},
                        {XyN(BackgroundColorPtr), _W(&XyMenu_BackgroundRGBAiColor)},
                        {XyN(WorkAreaType), 1}};
  // Whole frames, and the main row's "FPS" field (bit 0 has no meaning).
  return YtTimePanel_New("TimePanel", panel->TopMatrixW, args, sizeof args / sizeof *args, 1,
                         YtTimePanel_FPS_FIELD | 1, Y3dp_Prefs.CurrentFrame, Y3dp_Prefs.StartFrame,
                         Y3dp_Prefs.EndFrame, Y3dp_Prefs.FramesPerSecond);
}

} // namespace

XyWidget *Y3dp_TimePanelW = nullptr;

void Y3dp_TimePanelOnOff(Y3dPanel *panel, uint8_t show, uint8_t forced)
{
  if (Y3dp_TimePanel) {
    if (XyWidget *w = Y3dp_TimePanelW) {
      if (show || forced)
        XyWidget_Manage(w);
      else
        XyWidget_Unmanage(w);
    }
  } else if (panel && panel->TopMatrixW) {
    if ((Y3dp_TimePanel = _TimePanelNew(panel))) {
      YtTimePanel_HideUnhide(Y3dp_TimePanel, 3);
      YtTimePanel_AddCallback(Y3dp_TimePanel, _CB_Time, panel);
      Y3dp_TimePanelW = panel->TimePanelW = Y3dp_TimePanel->TopMatrix;
      if (panel->StatusPanelW)
        panel->TimeCodeW = YtTimePanel_CreateTimeCodeDisplay(Y3dp_TimePanel, panel->StatusPanelW);
    }
  }
  Y3dp_Prefs.TimePanel = show;
  Y3dp_Prefs.TimePanelForced = forced;
}
