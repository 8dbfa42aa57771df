// Curves of the scene library's spline objects as the lower libraries use
// them: made empty, set to a polyline through given points, and read back as
// their joined tessellation. The record is reached through the offsets the
// scene library (or its stand-in) publishes.
#include "ycore/SplineServices.h"

#include "ycore/Result.h"

#include <stdlib.h>

Y3dSpline *YcCurve_New(void)
{
  return (Y3dSpline *)YObject_New((YClass *)&Y3dSpline_class);
}

int YcCurve_SetPoints(Y3dSpline *spline, int64_t n, const float *x, const float *y,
                      int64_t stride)
{
  const Y3dSplineFieldMap &map = Y3dSpline_fieldMap;
  Y3dSplineCV *cvs = YcCurve_Get<Y3dSplineCV *>(spline, map.CVs);
  // The old vertices' tessellation caches go before the vertices are set anew.
  for (int64_t i = 0, old = cvs ? YcCurve_Get<int64_t>(spline, map.NumOfCVs) : 0; i < old; i++) {
    free(cvs[i].LinearSegments);
    free(cvs[i].LengthTable);
    cvs[i].LinearSegments = nullptr;
    cvs[i].LengthTable = nullptr;
    cvs[i].NumOfLinearSegments = 0;
    cvs[i].NumOfLengthIntervals = 0;
  }
  Y3dSplineCV *resized = nullptr;
  if (n > 0) {
    resized = (Y3dSplineCV *)realloc(cvs, sizeof(Y3dSplineCV) * (size_t)n);
    if (!resized)
      return YRES_NO_MEMORY;
  } else {
    free(cvs);
  }
  for (int64_t i = 0; i < n; i++) {
    Y3dSplineCV_Init(&resized[i], Y3DSPLINE_LINEAR);
    resized[i].Position[0] = x[i * stride];
    resized[i].Position[1] = y[i * stride];
    resized[i].Position[2] = 0;
  }
  YcCurve_Set(spline, map.CVs, resized);
  YcCurve_Set(spline, map.NumOfCVs, n);
  YcCurve_Set(spline, map.NumOfCVsAllocated, n);
  Y3dSpline_CreateLinearSegments(spline);
  return YRES_SUCCESS;
}

const float *YcCurve_LinearPoints(const Y3dSpline *spline, int64_t *segments, int32_t *stride)
{
  const Y3dSplineFieldMap &map = Y3dSpline_fieldMap;
  const float *points = spline ? YcCurve_Get<float *>(spline, map.LinearSegments) : nullptr;
  if (segments)
    *segments = points ? YcCurve_Get<int64_t>(spline, map.NumOfLinearSegments) : 0;
  if (stride)
    *stride = points ? YcCurve_Get<int32_t>(spline, map.PointStride) : 0;
  return points;
}
