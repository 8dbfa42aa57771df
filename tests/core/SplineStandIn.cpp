// The test program's stand-in for the scene library's spline services: every
// curve is evaluated as straight segments between its control vertices.
#include "SplineStandIn.h"

#include "ycore/Result.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

SplineStandInState g_SplineStandIn;

void SplineStandIn_Reset()
{
  g_SplineStandIn = SplineStandInState{};
}

static void _StandIn_Init(YObject *object)
{
  StandInSpline *spline = (StandInSpline *)object;
  spline->Type = Y3DSPLINE_LINEAR;
  spline->Tension = 0.5f;
  spline->CVs = nullptr;
  spline->NumOfCVs = 0;
  spline->NumOfCVsAllocated = 0;
  spline->SegmentsBuilt = 0;
  g_SplineStandIn.SplinesMade++;
}

// Records the spline's last contents in g_SplineStandIn before releasing its vertices, so a test
// can inspect a curve that is already gone. At most 8 positions are kept, while LastNumOfCVs holds
// the full number.
static int _StandIn_Free(YObject *object)
{
  StandInSpline *spline = (StandInSpline *)object;
  SplineStandInState &s = g_SplineStandIn;
  s.SplinesFreed++;
  s.LastType = spline->Type;
  s.LastTension = spline->Tension;
  s.LastNumOfCVs = spline->NumOfCVs;
  for (int64_t i = 0; i < std::min<int64_t>(spline->NumOfCVs, 8); i++)
    memcpy(s.LastCVs[i], spline->CVs[i].Position, sizeof s.LastCVs[i]);
  free(spline->CVs);
  spline->CVs = nullptr;
  spline->NumOfCVs = spline->NumOfCVsAllocated = 0;
  return 0;
}

YClass Y3dSpline_class = {
    .Name = (char *)"Y3dSpline",
    .StructSize = sizeof(StandInSpline),
    .SuperClass = nullptr,
    .Resources = nullptr,
    .NumOfResources = 0,
    .AllResources = nullptr,
    .NumOfAllResources = 0,
    .Flags = 0,
    .ResFlags = 0,
    .Objects = nullptr,
    .Objects_Count = 0,
    .Objects_CountAllocated = 0,
    .Init = _StandIn_Init,
    .Copy = nullptr,
    .Free = _StandIn_Free,
};

// The entries are positional and must follow the member order of Y3dSplineFieldMap.
const Y3dSplineFieldMap Y3dSpline_fieldMap = {
    offsetof(StandInSpline, Type),     offsetof(StandInSpline, Tension),
    offsetof(StandInSpline, CVs),      offsetof(StandInSpline, NumOfCVs),
    offsetof(StandInSpline, NumOfCVsAllocated),
};

void Y3dSplineCV_Init(Y3dSplineCV *cv, int type)
{
  memset(cv, 0, sizeof *cv);
  cv->HandleType = 2;
  cv->SegmentType = (int16_t)type;
  cv->SegmentFlags = 5;
  cv->Steps = 4;
  cv->Color[3] = 255;
  cv->LineWidth = 1.0f;
  cv->SegmentLength = -1.0f;
}

// The caller owns the malloc'd array; _StandIn_Free releases it with free once it hangs on a
// spline. FailCVsNew lets a test force the null result of a failed allocation.
Y3dSplineCV *Y3dSplineCVs_New(int type, int64_t count)
{
  if (g_SplineStandIn.FailCVsNew || count <= 0)
    return nullptr;
  Y3dSplineCV *cvs = (Y3dSplineCV *)malloc(sizeof(Y3dSplineCV) * (size_t)count);
  if (cvs)
    for (int64_t i = 0; i < count; i++)
      Y3dSplineCV_Init(&cvs[i], type);
  return cvs;
}

void Y3dSpline_CreateLinearSegments(Y3dSpline *spline)
{
  ((StandInSpline *)spline)->SegmentsBuilt++;
}

// Expects vertices in ascending x. Outside their range the nearest end's y is returned; inside, a
// binary search finds the segment. Without vertices *y stays untouched.
int Y3dSpline_GetYValueFromX(Y3dSpline *object, float *y, float x)
{
  const StandInSpline *spline = (const StandInSpline *)object;
  const int64_t n = spline->NumOfCVs;
  if (n <= 0)
    return YRES_NO_DATA;
  const Y3dSplineCV *cv = spline->CVs;
  if (n == 1 || x <= cv[0].Position[0]) {
    *y = cv[0].Position[1];
    return 0;
  }
  if (x >= cv[n - 1].Position[0]) {
    *y = cv[n - 1].Position[1];
    return 0;
  }
  // The segment [i, i + 1] with x(i) <= x < x(i + 1).
  int64_t lo = 0, hi = n - 1;
  // Each step keeps x(lo) <= x < x(hi), so the loop ends on neighbouring vertices.
  while (hi - lo > 1) {
    int64_t mid = (lo + hi) / 2;
    if (cv[mid].Position[0] <= x)
      lo = mid;
    else
      hi = mid;
  }
  // Between (0, 0) and (2, 10), x = 0.5 gives 0 + 10 * 0.5 / 2 = 2.5. The test x1 > x0 keeps the
  // division away from a zero width.
  const float x0 = cv[lo].Position[0], x1 = cv[hi].Position[0];
  const float y0 = cv[lo].Position[1], y1 = cv[hi].Position[1];
  *y = x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
  return 0;
}
