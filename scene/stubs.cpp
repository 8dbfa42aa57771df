// Stand-ins with the least behaviour for the scene library's services that the
// core library calls (the spline curves of the colour spectra), for programs
// that do not contain the scene library. No control vertices can be made and
// a curve has no shape: its evaluation answers "Functionality not implemented
// yet".
#include "ycore/Result.h"
#include "ycore/SplineServices.h"
#include "y3d/Object.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The fields the spectra set and read.
struct _StubSpline {
  YObject Header;
  int32_t Type;
  float Tension;
  Y3dSplineCV *CVs;
  int64_t NumOfCVs;
  int64_t NumOfCVsAllocated;
  int32_t PointStride;
  float *LinearSegments;
  int64_t NumOfLinearSegments;
};

void _StubSpline_Init(YObject *object)
{
  _StubSpline *spline = (_StubSpline *)object;
  spline->Type = Y3DSPLINE_LINEAR;
  spline->Tension = 0.5f;
  spline->CVs = nullptr;
  spline->NumOfCVs = spline->NumOfCVsAllocated = 0;
  spline->PointStride = 3;
  spline->LinearSegments = nullptr;
  spline->NumOfLinearSegments = 0;
}

int _StubSpline_Free(YObject *object)
{
  _StubSpline *spline = (_StubSpline *)object;
  free(spline->CVs);
  spline->CVs = nullptr;
  spline->NumOfCVs = spline->NumOfCVsAllocated = 0;
  return 0;
}

} // namespace

Y3dObjectClass Y3dSpline_class = {
  .Core = {(char *)"Y3dSpline", sizeof(_StubSpline), nullptr, nullptr, 0, nullptr, 0, 0, 0,
           nullptr, 0, 0, _StubSpline_Init, nullptr, _StubSpline_Free},
  .Reserved1 = nullptr,
  .CopyWithFlags = nullptr,
  .UpdateForDisplay = nullptr,
  .FreeRenderData = nullptr,
  .PanelGUI = nullptr,
  .Reserved3 = nullptr,
  .RepresentativeGeometry = nullptr,
  .SchematicsIcons = nullptr,
};

const Y3dSplineFieldMap Y3dSpline_fieldMap = {
  offsetof(_StubSpline, Type), offsetof(_StubSpline, Tension), offsetof(_StubSpline, CVs),
  offsetof(_StubSpline, NumOfCVs), offsetof(_StubSpline, NumOfCVsAllocated),
  offsetof(_StubSpline, PointStride), offsetof(_StubSpline, LinearSegments),
  offsetof(_StubSpline, NumOfLinearSegments),
};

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

Y3dSplineCV *Y3dSplineCVs_New(int, int64_t) { return nullptr; }

int Y3dSpline_CreateLinearSegments(Y3dSpline *) { return 0; }

int Y3dSpline_GetYValueFromX(Y3dSpline *, float *, float) { return YRES_NOT_IMPLEMENTED; }
