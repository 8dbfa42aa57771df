// Stand-ins with the least behaviour for the OpenGL display's services that
// the scene library calls, for programs and tests without the display.
#include "y3d/Node.h"

// Without a display there is no GL material block to fill.
void Y3dMaterial_GLConvert(Y3dMaterial *) {}
