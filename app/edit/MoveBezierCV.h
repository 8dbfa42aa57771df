// Setting one point of a spline CV (1 previous handle, 2 the position, 3
// next handle) to a position local to the spline; the other handle keeps
// the CV's tangent constraint. 1 when something changed.
#ifndef APP_EDIT_MOVEBEZIERCV_H
#define APP_EDIT_MOVEBEZIERCV_H

#include "ycore/SplineServices.h"

uint8_t _MoveBezierCV(Y3dSplineCV *cv, int32_t part, float x, float y, float z);

#endif
