// Spline hot paths: tessellating a cardinal and a Bezier spline (forward
// differencing, with the length tables rebuilt first), and evaluating a
// function curve by x, as animation channels and spectra do.
#include "y3d.h"

#include <benchmark/benchmark.h>

#include <math.h>

namespace {

Y3dSpline *_Wave(int type, int64_t count)
{
  Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  spline->Type = type;
  Y3dSplineCV *cv = Y3dSpline_AddCVs(spline, count);
  for (int64_t i = 0; i < count; i++) {
    const float x = (float)i, y = sinf(0.7f * x);
    cv[i].Position[0] = x;
    cv[i].Position[1] = y;
    cv[i].PrevHandle[0] = x - 0.3f, cv[i].PrevHandle[1] = y;
    cv[i].NextHandle[0] = x + 0.3f, cv[i].NextHandle[1] = y;
  }
  return spline;
}

void BM_Tessellate(benchmark::State &state, int type)
{
  Y3dSpline *spline = _Wave(type, state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(Y3dSpline_CreateLinearSegments(spline));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  _Y_Delete(&spline->Geometry.Object.Header);
}
BENCHMARK_CAPTURE(BM_Tessellate, cardinal, Y3DSPLINE_CARDINAL)->Arg(64);
BENCHMARK_CAPTURE(BM_Tessellate, bezier, Y3DSPLINE_BEZIER)->Arg(64);

void BM_FunctionCurveValue(benchmark::State &state)
{
  Y3dSpline *spline = _Wave(Y3DSPLINE_BEZIER, 64);
  spline->LengthSteps = Y3d_FCurveLengthSegmentsForEval;
  Y3dSpline_UpdateSegmentLengths(spline, 0);
  float x = 0, y;
  for (auto _ : state) {
    Y3dSpline_GetYValueFromX(spline, &y, x);
    benchmark::DoNotOptimize(y);
    x = x < 63 ? x + 0.37f : 0;
  }
  _Y_Delete(&spline->Geometry.Object.Header);
}
BENCHMARK(BM_FunctionCurveValue);

} // namespace
