// The least forms of the services that the shell's start-up and exit call
// in the plug-in manager, the GL display, the 3D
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

// Of the built-in functions' items only camera control's exist so far.
void Y3dp_RemoveBuiltInFunctionsGUI(void) { Y3dp_CameraFree(); }

void Y3dWidgetCombos_Exit(void) {}

void Y3dRenderer_InvalidateShadowMaps(Y3dRenderer *) {}
void Y3dWindows_AnimationStackSelectorUpdate(int) {}

// Clearing the scene comes with the node-copy commands: the calls are
// counted.
int64_t Y3dScene_Delete_All_Calls = 0;
void Y3dScene_Delete_All(Y3dScene *) { Y3dScene_Delete_All_Calls++; }

YtTimePanel *Y3dp_TimePanel = nullptr;
// The time panel's play state (0 stopped, 1 to 4 playing) as it was set.
namespace {
int _PlayState = 0;
} // namespace
void YtTimePanel_SetPlayMode(YtTimePanel *, int mode) { _PlayState = mode; }
void YtTimePanel_Free(YtTimePanel *) {}
void YtTimePanel_SetRangeTimeAndFramerate(YtTimePanel *, int32_t, double, double, double, double) {}
int YtTimePanel_IsPlaying(const YtTimePanel *) { return _PlayState >= 1 && _PlayState <= 4; }
// Until the panel exists none is made: its owner finds no panel.
YtTimePanel *YtTimePanel_New(const char *, XyWidget *, const XyArg *, uint32_t, uint8_t, uint32_t,
                             double, double, double, double)
{
  return nullptr;
}
YtTimePanelCallback *YtTimePanel_AddCallback(YtTimePanel *, YtTimePanelProc, void *) { return nullptr; }
void YtTimePanel_HideUnhide(YtTimePanel *, int32_t) {}
XyWidget *YtTimePanel_CreateTimeCodeDisplay(YtTimePanel *, XyWidget *) { return nullptr; }

// The display keeps no drawing cache in views yet: a view has none to free.
void Y3dView_FreeGLData(Y3dView *) {}

