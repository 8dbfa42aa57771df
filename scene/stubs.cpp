// Stand-ins with the least behaviour for the scene library's services that the
// core library calls (the spline curves of the colour spectra), for programs
// that do not contain the scene library. A curve made here has no shape: its
// evaluation answers "Functionality not implemented yet".
#include "ycore/Result.h"
#include "ycore/SplineServices.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

namespace {
struct StubSpline {
  YObject Header;
  int32_t Type;
  float Tension;
  Y3dSplineCV *CVs;
  int64_t NumOfCVs;
  int64_t NumOfCVsAllocated;
};
} // namespace

static void _StubSpline_Init(YObject *object)
{
  StubSpline *spline = (StubSpline *)object;
  spline->Type = Y3DSPLINE_LINEAR;
  spline->Tension = 0.5f;
  spline->CVs = nullptr;
  spline->NumOfCVs = 0;
  spline->NumOfCVsAllocated = 0;
}

static int _StubSpline_Free(YObject *object)
{
  StubSpline *spline = (StubSpline *)object;
  free(spline->CVs);
  spline->CVs = nullptr;
  spline->NumOfCVs = spline->NumOfCVsAllocated = 0;
  return 0;
}

YClass Y3dSpline_class = {
    .Name = (char *)"Y3dSpline",
    .StructSize = sizeof(StubSpline),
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
    offsetof(StubSpline, Type),     offsetof(StubSpline, Tension),
    offsetof(StubSpline, CVs),      offsetof(StubSpline, NumOfCVs),
    offsetof(StubSpline, NumOfCVsAllocated),
};

Y3dSplineCV *Y3dSplineCVs_New(int, int64_t)
{
  return nullptr;
}

void Y3dSplineCV_Init(Y3dSplineCV *cv, int type)
{
  if (!cv)
    return;
  memset(cv, 0, sizeof *cv);
  cv->SegmentType = (int16_t)type;
}

void Y3dSpline_CreateLinearSegments(Y3dSpline *)
{
}

int Y3dSpline_GetYValueFromX(Y3dSpline *, float *, float)
{
  return YRES_NOT_IMPLEMENTED;
}
