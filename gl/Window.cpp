// The 3D window records as the display draws them, and the small window
// functions it calls.
#include "ygl/Window.h"
