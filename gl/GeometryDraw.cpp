// Drawing of geometry in GL.
#include "ygl/GeometryDraw.h"
