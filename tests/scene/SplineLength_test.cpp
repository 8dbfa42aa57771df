// Spline lengths and evaluation: segment lengths and parameters at the CVs,
// positions by arc length, function-curve values, drawing parameters.
#include "SplineTest.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace spline_length_test {

using namespace spline_helpers;

const std::vector<std::vector<float>> kPath = {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}};

TEST(SplineLength, LinearLengthsAndParameters)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, kPath);
  EXPECT_EQ(Y3dSpline_GetUsAtCVs(s), nullptr);  // not measured yet
  EXPECT_EQ(Y3dSpline_UpdateSegmentLengths(s, 0), 17.0f);
  EXPECT_EQ(s->Length, 17.0f);
  EXPECT_EQ(s->CVs[0].SegmentLength, 5.0f);
  EXPECT_EQ(s->CVs[0].LengthTable, nullptr);
  float *us = Y3dSpline_GetUsAtCVs(s);
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(us[0], 0.0f);
  EXPECT_FLOAT_EQ(us[1], 5.0f / 17);
  EXPECT_FLOAT_EQ(us[2], 1.0f);
  free(us);

  s->Closed = 1;
  EXPECT_EQ(Y3dSpline_UpdateSegmentLengths(s, 0), 30.0f);  // plus the way back, 13

  // Fewer than two CVs: nothing is measured.
  Y3dSpline *one = NewSpline(Y3DSPLINE_LINEAR, {{1, 1, 1}});
  EXPECT_EQ(Y3dSpline_UpdateSegmentLengths(one, 0), 0.0f);
  EXPECT_EQ(one->Length, -1.0f);
  Delete(one);
  Delete(s);
}

TEST(SplineLength, PositionsOnALinearSpline)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, kPath);
  float p[3], t[3], n[3];
  ASSERT_EQ(Y3dSpline_Get3DPosition(s, p, t, n, 0.5f), 0);
  ExpectPoint(p, 3, 4, 3.5f);
  ExpectPoint(n, 0, 0, 0);  // no normals at the CVs
  // Halfway along CV 1 -> CV 2: between the directions at CV 1 and CV 2.
  ExpectPoint(t, 0, 0, 0, 1);
  EXPECT_GT(t[2], 0.5f);
  ASSERT_EQ(Y3dSpline_Get3DPosition(s, p, nullptr, nullptr, 1.2f), 0);
  ExpectPoint(p, 3, 4, 12);
  ASSERT_EQ(Y3dSpline_Get3DPosition(s, p, nullptr, nullptr, -3), 0);
  ExpectPoint(p, 0, 0, 0);

  // Closed: u wraps.
  s->Closed = 1;
  s->Length = -1;
  float q[3];
  Y3dSpline_Get3DPosition(s, p, nullptr, nullptr, 1.25f);
  Y3dSpline_Get3DPosition(s, q, nullptr, nullptr, 0.25f);
  ExpectPoint(p, q[0], q[1], q[2], 0);
  Y3dSpline_Get3DPosition(s, q, nullptr, nullptr, -0.75f);
  ExpectPoint(p, q[0], q[1], q[2], 1e-5f);

  // Normals interpolate between the CVs' normals, normalised.
  s->CVs[0].Normal[0] = 1;
  s->CVs[1].Normal[1] = 1;
  Y3dSpline_Get3DPosition(s, p, nullptr, n, 2.5f / 30);
  ExpectPoint(n, sqrtf(0.5f), sqrtf(0.5f), 0);

  Y3dSpline *empty = NewSpline(Y3DSPLINE_LINEAR, {});
  EXPECT_EQ(Y3dSpline_Get3DPosition(empty, p, t, n, 0.5f), YRES_NO_DATA);
  Delete(empty);
  Delete(s);
}

TEST(SplineLength, PositionsOnCurves)
{
  // A Bezier segment that is a straight line: u is the arc-length fraction.
  Y3dSpline *s = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {8, 0, 0}});
  s->CVs[0].NextHandle[0] = 1;
  s->CVs[1].PrevHandle[0] = 3;  // uneven handles: uneven in the parameter
  float p[3], t[3] = {9, 9, 9};
  ASSERT_EQ(Y3dSpline_Get3DPosition(s, p, t, nullptr, 0.25f), 0);
  EXPECT_NEAR(s->Length, 8, 1e-4f);
  ExpectPoint(p, 2, 0, 0, 1e-3f);
  ExpectPoint(t, 1, 0, 0);
  ASSERT_EQ(Y3dSpline_Get3DPosition(s, p, t, nullptr, 1), 0);
  ExpectPoint(p, 8, 0, 0, 0);
  EXPECT_NEAR(t[0], 1, 1e-3f);

  // A LINEAR segment of a per-segment spline gives no tangent, with a warning.
  s->CVs[0].SegmentType = Y3DSPLINE_LINEAR;
  s->Length = -1;
  CaptureStdout();
  EXPECT_EQ(Y3dSpline_Get3DPosition(s, p, t, nullptr, 0.25f), 0);
  const std::string out = GetCapturedStdout();
  ExpectPoint(p, 2, 0, 0);
  EXPECT_NE(out.find(std::string(YCodeYellow) + "Y3dPRECISION" + YCodeNormal +
                     " using continous U parameters for getting tangents on linear Spline "
                     "segments is inaccurate at the CVs\n"),
            std::string::npos)
      << out;

  // An open Catmull-Rom spline ends at CV n - 2.
  Y3dSpline *c = NewSpline(Y3DSPLINE_CARDINAL, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}});
  c->Tension = 0;
  ASSERT_EQ(Y3dSpline_Get3DPosition(c, p, nullptr, nullptr, 1), 0);
  ExpectPoint(p, 2, 1, 0, 0);
  ASSERT_EQ(Y3dSpline_Get3DPosition(c, p, nullptr, nullptr, 0), 0);
  ExpectPoint(p, 1, 0, 0);
  Delete(c);
  Delete(s);
}

TEST(SplineLength, ApproximatingParametersAtCVs)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_BSPLINE, {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 6}});
  ASSERT_GT(Y3dSpline_UpdateSegmentLengths(s, 0), 0.0f);
  EXPECT_EQ(s->CVs[1].SegmentLength, s->Length);
  ASSERT_EQ(s->CVs[1].NumOfLengthIntervals, 2048);
  float *us = Y3dSpline_GetUsAtCVs(s);
  EXPECT_EQ(us[0], -1.0f);
  EXPECT_EQ(us[1], 0.0f);
  EXPECT_EQ(us[2], 1.0f);
  EXPECT_EQ(us[3], -1.0f);
  free(us);
  // The window's table runs from (P0 + 4P1 + P2)/6 to (P1 + 4P2 + P3)/6.
  const Y3dSplineLengthSample &first = s->CVs[1].LengthTable[0], &last = s->CVs[1].LengthTable[2048];
  EXPECT_EQ(first.Length, 0.0f);
  EXPECT_NEAR(first.X, 5, 1e-5f);
  EXPECT_NEAR(last.Y, 5, 1e-3f);
  EXPECT_EQ(last.Length, s->Length);

  // Closed: every CV holds a window, and the parameters start at CV 0.
  s->Closed = 1;
  Y3dSpline_UpdateSegmentLengths(s, 16);
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(s->CVs[i].NumOfLengthIntervals, 16);
  us = Y3dSpline_GetUsAtCVs(s);
  EXPECT_EQ(us[0], 0.0f);
  EXPECT_FLOAT_EQ(us[1], s->CVs[0].SegmentLength / s->Length);
  free(us);
  Delete(s);
}

TEST(SplineLength, FunctionCurveValues)
{
  // Two BEZIER keys whose handles lie on the keys: a straight line.
  Y3dSpline *s = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {10, 1, 0}});
  s->LengthSteps = Y3d_FCurveLengthSegmentsForEval;
  s->CVs[1].PrevHandle[0] = 10;
  s->CVs[1].PrevHandle[1] = 1;
  s->CVs[1].NextHandle[0] = 10;
  s->CVs[1].NextHandle[1] = 1;
  const struct {
    float x, y, tolerance;
  } cases[] = {{-1, 0, 0}, {0, 0, 0}, {10, 1, 0}, {12, 1, 0}, {5, 0.5f, 1e-3f}, {2.5f, 0.25f, 1e-3f}};
  for (const auto &c : cases) {
    float y = -7;
    ASSERT_EQ(Y3dSpline_GetYValueFromX(s, &y, c.x), 0) << c.x;
    EXPECT_NEAR(y, c.y, c.tolerance) << c.x;
  }
  // A segment without its table: no value, y untouched.
  free(s->CVs[0].LengthTable);
  s->CVs[0].LengthTable = nullptr;
  s->CVs[0].NumOfLengthIntervals = 0;
  float y = -7;
  EXPECT_EQ(Y3dSpline_GetYValueFromX(s, &y, 5), YRES_NO_DATA);
  EXPECT_EQ(y, -7.0f);
  Delete(s);

  // One CV: its y everywhere. None: no data.
  Y3dSpline *one = NewSpline(Y3DSPLINE_CARDINAL, {{3, 0.25f, 0}});
  for (float x : {-5.0f, 3.0f, 100.0f}) {
    ASSERT_EQ(Y3dSpline_GetYValueFromX(one, &y, x), 0);
    EXPECT_EQ(y, 0.25f);
  }
  Y3dSpline_AddCVs(one, -1);
  EXPECT_EQ(Y3dSpline_GetYValueFromX(one, &y, 0), YRES_NO_DATA);
  Delete(one);

  // LINEAR: straight between the keys, exact at the keys.
  Y3dSpline *l = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 2, 0}, {3, 0, 0}});
  ASSERT_EQ(Y3dSpline_GetYValueFromX(l, &y, 1), 0);
  EXPECT_EQ(y, 2.0f);
  ASSERT_EQ(Y3dSpline_GetYValueFromX(l, &y, 2.5f), 0);
  EXPECT_EQ(y, 0.5f);
  Delete(l);

  // Approximating curves need four CVs.
  Y3dSpline *c = NewSpline(Y3DSPLINE_CARDINAL, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  EXPECT_EQ(Y3dSpline_GetYValueFromX(c, &y, 1), YRES_NO_DATA);
  Delete(c);
}

TEST(SplineLength, XYRange)
{
  float lo[2] = {-9, -9}, hi[2] = {-9, -9};
  Y3dSpline *l = NewSpline(Y3DSPLINE_BEZIER, {{1, 2, 0}, {5, -1, 0}, {7, 3, 0}});
  ASSERT_EQ(Y3dSpline_GetXYRange(l, lo, hi), 0);
  EXPECT_EQ(lo[0], 1.0f);
  EXPECT_EQ(lo[1], 2.0f);
  EXPECT_EQ(hi[0], 7.0f);
  EXPECT_EQ(hi[1], 3.0f);
  Delete(l);

  Y3dSpline *c = NewSpline(Y3DSPLINE_CARDINAL, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  EXPECT_EQ(Y3dSpline_GetXYRange(c, lo, hi), YRES_NO_DATA);
  EXPECT_EQ(lo[0], 0.0f);
  EXPECT_EQ(hi[1], 0.0f);
  Y3dSpline_AddCV(c)->Position[0] = 3;
  Y3dSpline_UpdateSegmentLengths(c, 8);
  ASSERT_EQ(Y3dSpline_GetXYRange(c, lo, hi), 0);
  EXPECT_EQ(lo[0], 1.0f);  // CV 1, where the curve starts
  EXPECT_NEAR(hi[0], 2.0f, 1e-5f);  // CV 2, where it ends
  Delete(c);
}

TEST(SplineLength, DrawingParametersWithAHiddenSegment)
{
  // Three segments of lengths 1, 2 and 3; the middle one hidden; gap 0.5.
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {4, 2, 0}});
  float values[4];
  EXPECT_EQ(Y3dSpline_GetDrawingArcLengthParameters(s, 0, values, nullptr, 0), -1.0f);
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
  s->CVs[1].SegmentFlags &= (uint16_t)~Y3DSPLINESEG_SHOWN;
  int32_t gaps = -1;
  EXPECT_EQ(Y3dSpline_GetDrawingArcLengthParameters(s, 0, values, &gaps, 0.5f), 4.5f);
  EXPECT_EQ(gaps, 1);
  const float expected[4] = {0, 1 / 4.5f, 1.5f / 4.5f, 1};
  for (int i = 0; i < 4; i++)
    EXPECT_FLOAT_EQ(values[i], expected[i]) << i;
  EXPECT_EQ(Y3dSpline_GetDrawingArcLengthParameters(s, 1, values, &gaps, 0.5f), 4.5f);
  EXPECT_EQ(values[0], 1.0f);
  EXPECT_FLOAT_EQ(values[3], 0.0f);
  // A negative gap shows every segment.
  EXPECT_EQ(Y3dSpline_GetDrawingArcLengthParameters(s, 0, values, &gaps, -1), 6.0f);
  EXPECT_EQ(gaps, 0);
  EXPECT_FLOAT_EQ(values[2], 0.5f);
  Delete(s);
}

} // namespace spline_length_test
