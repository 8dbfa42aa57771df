// Stand-ins with the least behaviour for the scene library's services that the
// core library calls (the spline curves of the colour spectra), for programs
// that do not contain the scene library. A curve made here has no shape: its
// evaluation answers "Functionality not implemented yet". The test programs
// of the lower libraries can give the curves straight segments (stubs.h).
#include "stubs.h"

#include "ycore/Result.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

Y3dStubsState Y3dStubs;

void Y3dStubs_Reset(bool shaped)
{
  Y3dStubs = Y3dStubsState{};
  Y3dStubs.Shaped = shaped;
}

static void _StubSpline_Init(YObject *object)
{
  Y3dStubSpline *spline = (Y3dStubSpline *)object;
  spline->Type = Y3DSPLINE_LINEAR;
  spline->Tension = 0.5f;
  spline->CVs = nullptr;
  spline->NumOfCVs = 0;
  spline->NumOfCVsAllocated = 0;
  spline->SegmentsBuilt = 0;
  Y3dStubs.SplinesMade++;
}

static int _StubSpline_Free(YObject *object)
{
  Y3dStubSpline *spline = (Y3dStubSpline *)object;
  Y3dStubsState &s = Y3dStubs;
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
    .StructSize = sizeof(Y3dStubSpline),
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
    .Init = _StubSpline_Init,
    .Copy = nullptr,
    .Free = _StubSpline_Free,
};

const Y3dSplineFieldMap Y3dSpline_fieldMap = {
    offsetof(Y3dStubSpline, Type),     offsetof(Y3dStubSpline, Tension),
    offsetof(Y3dStubSpline, CVs),      offsetof(Y3dStubSpline, NumOfCVs),
    offsetof(Y3dStubSpline, NumOfCVsAllocated),
};

// A control vertex with the scene library's defaults.
void Y3dSplineCV_Init(Y3dSplineCV *cv, int type)
{
  if (!cv)
    return;
  memset(cv, 0, sizeof *cv);
  cv->HandleType = 2;
  cv->SegmentType = (int16_t)type;
  cv->SegmentFlags = 5;
  cv->Steps = 4;
  cv->Color[3] = 255;
  cv->LineWidth = 1.0f;
  cv->SegmentLength = -1.0f;
}

Y3dSplineCV *Y3dSplineCVs_New(int type, int64_t count)
{
  if (!Y3dStubs.Shaped || Y3dStubs.FailCVsNew || count <= 0)
    return nullptr;
  Y3dSplineCV *cvs = (Y3dSplineCV *)malloc(sizeof(Y3dSplineCV) * (size_t)count);
  if (cvs)
    for (int64_t i = 0; i < count; i++)
      Y3dSplineCV_Init(&cvs[i], type);
  return cvs;
}

void Y3dSpline_CreateLinearSegments(Y3dSpline *spline)
{
  ((Y3dStubSpline *)spline)->SegmentsBuilt++;
}

int Y3dSpline_GetYValueFromX(Y3dSpline *object, float *y, float x)
{
  if (!Y3dStubs.Shaped)
    return YRES_NOT_IMPLEMENTED;
  const Y3dStubSpline *spline = (const Y3dStubSpline *)object;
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
  while (hi - lo > 1) {
    int64_t mid = (lo + hi) / 2;
    if (cv[mid].Position[0] <= x)
      lo = mid;
    else
      hi = mid;
  }
  const float x0 = cv[lo].Position[0], x1 = cv[hi].Position[0];
  const float y0 = cv[lo].Position[1], y1 = cv[hi].Position[1];
  *y = x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
  return 0;
}
