// The grid and axis colours of the preferences, derived from the views'
// background.
#include "yapp/WindowServices.h"

void Y3dp_UpdateGridColors(const YcRGBAiColor *) {}
