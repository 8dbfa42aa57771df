// The least forms of the services that the shell's start-up and exit call
// in the menu commands, the plug-in manager, the GL display, the 3D
// windows, file reading and the time and transform panels,
// and what reading 3D files needs of the windows and the GL start.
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
#include "yapp/CameraRig.h"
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

void YlvMCB_Edit(XyWidget *, int code, void *) { _Record(__func__, code); }
void YlvMCB_Window(XyWidget *, int code, void *) { _Record(__func__, code); }
void YlvMCB_TogglePanel(XyWidget *, int code, void *) { _Record(__func__, code); }
void YlvMCB_ToggleFullScreen(XyWidget *, int code, void *) { _Record(__func__, code); }
void Y3dpMCB_Debug(XyWidget *, int code, void *) { _Record(__func__, code); }

int Y3dpMCB_Display_Controls(XyWidget *, void *clientData, void *)
{
  _Record(__func__, (int)(intptr_t)clientData);
  return 0;
}

// Of the built-in functions' items only camera control's exist so far.
void Y3dp_RemoveBuiltInFunctionsGUI(void) { Y3dp_CameraFree(); }

// The time panel.
void Y3dp_TimePanelOnOff(Y3dPanel *, uint8_t show, uint8_t forced)
{
  Y3dp_Prefs.TimePanel = show;
  Y3dp_Prefs.TimePanelForced = forced;
}

void Y3dWidgetCombos_Exit(void) {}

void Y3dRenderer_InvalidateShadowMaps(Y3dRenderer *) {}
void Y3dWindows_AnimationStackSelectorUpdate(int) {}

YtTimePanel *Y3dp_TimePanel = nullptr;
// The time panel's play state (0 stopped, 1 to 4 playing) as it was set.
namespace {
int _PlayState = 0;
} // namespace
void YtTimePanel_SetPlayMode(YtTimePanel *, int mode) { _PlayState = mode; }
void YtTimePanel_Free(YtTimePanel *) {}
void YtTimePanel_SetRangeTimeAndFramerate(YtTimePanel *, double, double, double, double) {}
int YtTimePanel_IsPlaying(const YtTimePanel *) { return _PlayState >= 1 && _PlayState <= 4; }

