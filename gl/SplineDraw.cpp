// Splines in GL: the curve, its segments, control points and handles.
#include "ygl/SplineFaceDraw.h"

void Y3dSpline_GLDraw(Y3dSpline *, uint32_t, Y3dDrawContext *) {}
