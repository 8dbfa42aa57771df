// The 3D windows' services in their least form until the windows exist:
// the grid colours stay as they are and there is no work mode to reset.
#include "yapp/WindowServices.h"

void Y3dp_UpdateGridColors(const YcRGBAiColor *) {}

void Y3dp_ResetWorkModes(void) {}
