// The least forms of the services that reading files, new scenes and the
// exit still call before their owners exist: the built-in functions' items
// and the renderers' shadow maps.
#include "yapp/PendingServices.h"

#include "yapp/CameraRig.h"

// Of the built-in functions' items only camera control's exist so far.
void Y3dp_RemoveBuiltInFunctionsGUI(void) { Y3dp_CameraFree(); }

void Y3dRenderer_InvalidateShadowMaps(Y3dRenderer *) {}
