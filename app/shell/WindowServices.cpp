// The 3D windows' services in their least form until the windows exist:
// the grid colours stay as they are, there is no work mode to reset and no
// panel entry is an application window with settings, and a redraw by
// change flags is only counted.
#include "yapp/WindowServices.h"

void Y3dp_UpdateGridColors(const YcRGBAiColor *) {}

const YResource *Y3dpWindow_SettingsList(YObject *) { return nullptr; }

int64_t Y3dWindows_RedrawByChangeFlags_Calls = 0;

void Y3dWindows_RedrawByChangeFlags(Y3dScene *, int64_t) { Y3dWindows_RedrawByChangeFlags_Calls++; }
