// The view transform of a window's camera, with its stereo and tile
// sub-cameras.
#include "ygl/Display.h"
