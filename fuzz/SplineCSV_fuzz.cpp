// Fuzzes the spline CSV reader, then tessellates and measures what it read.
#include <stdint.h>
#include <stdlib.h>

#include "y3d/Spline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  Y3dSpline **splines = nullptr;
  int64_t count = 0;
  Y3dSplines_ReadFromCSV((const char *)data, (int64_t)size, &splines, &count);
  for (int64_t i = 0; i < count; i++) {
    Y3dSpline *spline = splines[i];
    float y;
    Y3dSpline_CreateLinearSegments(spline);
    Y3dSpline_GetYValueFromX(spline, &y, 0.5f);
    _Y_Delete(&spline->Geometry.Object.Header);
  }
  free(splines);
  return 0;
}
