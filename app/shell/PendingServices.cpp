// The least forms of the services that the shell's start-up and exit call
// in the plug-in manager, the GL display, the 3D windows, file reading and
// the transform panel, and what reading 3D files needs of the windows and
// the GL start.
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
