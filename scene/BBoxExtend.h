// Growing a bounding box point by point.
#pragma once

#include "y3d/Geometry.h"

#include <algorithm>

// Extends the box by a point; the first point starts it.
static inline void _BBoxExtend(Y3dBBox *box, const float p[3], bool first)
{
  for (int c = 0; c < 3; c++) {
    box->Min[c] = first ? p[c] : std::min(box->Min[c], p[c]);
    box->Max[c] = first ? p[c] : std::max(box->Max[c], p[c]);
  }
}
