// The 3D windows' services in their least form until the windows exist:
// the grid colours stay as they are, there is no work mode to reset and no
// panel entry is an application window with settings.
#include "yapp/WindowServices.h"

void Y3dp_UpdateGridColors(const YcRGBAiColor *) {}

void Y3dp_ResetWorkModes(void) {}

const YResource *Y3dpWindow_SettingsList(YObject *) { return nullptr; }
