// The redraw decision of a 3D window, the deferred buffer swap and the
// read-back of a window's picture.
#include "ygl/Display.h"
