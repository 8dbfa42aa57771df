// Spline tessellation: the join per type, the step rules, arc-length spacing
// and conversion to LINEAR, with Bezier, B-spline and Catmull-Rom points
// checked against values computed once with numpy.
#include "SplineTest.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <thread>
#include <vector>

namespace spline_tessellate_test {

using namespace spline_helpers;

// Reference points computed once with numpy (python3-numpy 1.24) from the
// closed forms of the curves, in double precision: tests/data/splines/reference.py.
// A Bezier segment from (0,0,0) to (4,0,1), handles (1,2,0.5) and (3,2,-0.5), t = k/8.
const float kBezier[][3] = {
  {0.0f, 0.0f, 0.0f},
  {0.41796875f, 0.65625f, 0.125f},
  {0.90625f, 1.125f, 0.15625f},
  {1.44140625f, 1.40625f, 0.140625f},
  {2.0f, 1.5f, 0.125f},
  {2.55859375f, 1.40625f, 0.15625f},
  {3.09375f, 1.125f, 0.28125f},
  {3.58203125f, 0.65625f, 0.546875f},
  {4.0f, 0.0f, 1.0f},
};
// The open uniform cubic B-spline of kCVs, 4 steps per window.
const float kBSpline[][3] = {
  {1.16666667f, 1.83333333f, 0.166666667f},
  {1.56770833f, 2.171875f, 0.3203125f},
  {2.0f, 2.41666667f, 0.520833333f},
  {2.43229167f, 2.53645833f, 0.752604167f},
  {2.83333333f, 2.5f, 1.0f},
  {3.18229167f, 2.29166667f, 1.2421875f},
  {3.5f, 1.95833333f, 1.4375f},
  {3.81770833f, 1.5625f, 1.5390625f},
  {4.16666667f, 1.16666667f, 1.5f},
};
// The open Catmull-Rom spline of kCVs, 4 steps per window.
const float kCatmullRom[][3] = {
  {1.0f, 2.0f, 0.0f},
  {1.453125f, 2.390625f, 0.1796875f},
  {2.0f, 2.75f, 0.4375f},
  {2.546875f, 2.984375f, 0.7265625f},
  {3.0f, 3.0f, 1.0f},
  {3.296875f, 2.6875f, 1.3203125f},
  {3.5f, 2.125f, 1.6875f},
  {3.703125f, 1.5f, 1.9609375f},
  {4.0f, 1.0f, 2.0f},
};
const std::vector<std::vector<float>> kCVs = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 1, 2}, {6, 0, 0}};

// The Bezier segment of kBezier, optionally as HERMITE with the same handles.
Y3dSpline *BezierSegment(int type)
{
  Y3dSpline *s = NewSpline(type, {{0, 0, 0}, {4, 0, 1}});
  const float next[3] = {1, 2, 0.5f}, previous[3] = {3, 2, -0.5f};
  memcpy(s->CVs[0].NextHandle, next, sizeof next);
  memcpy(s->CVs[1].PrevHandle, previous, sizeof previous);
  return s;
}

const float *Point(const Y3dSpline *s, int64_t i) { return s->LinearSegments + i * s->PointStride; }

void ExpectPoints(const Y3dSpline *s, const float (*expected)[3], int64_t count, float tolerance)
{
  ASSERT_EQ(s->NumOfLinearSegments + 1, count);
  for (int64_t i = 0; i < count; i++)
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(Point(s, i)[k], expected[i][k], tolerance) << "point " << i << ", axis " << k;
}

float Distance(const float *a, const float *b)
{
  return sqrtf((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
               (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(SplineTessellate, LinearJoins)
{
  for (bool closed : {false, true}) {
    Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, closed);
    ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
    const float expected[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    ExpectPoints(s, expected, closed ? 4 : 3, 0);
    EXPECT_EQ(s->CVs[2].LinearSegments != nullptr, closed);
    EXPECT_FLOAT_EQ(s->Length, closed ? 2 + sqrtf(2) : 2);  // lengths are rebuilt too
    Delete(s);
  }
  // Too few CVs: a closed spline of two, or a single CV.
  Y3dSpline *two = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}}, true);
  EXPECT_FALSE(Y3dSpline_CreateLinearSegments(two));
  EXPECT_EQ(two->LinearSegments, nullptr);
  EXPECT_EQ(two->CVs[0].LinearSegments, nullptr);
  Delete(two);
  Y3dSpline *one = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}});
  EXPECT_FALSE(Y3dSpline_CreateLinearSegments(one));
  Delete(one);
}

TEST(SplineTessellate, BezierAndHermiteAgainstNumpy)
{
  for (int type : {Y3DSPLINE_BEZIER, Y3DSPLINE_HERMITE}) {
    Y3dSpline *s = BezierSegment(type);
    s->CVs[0].SegmentFlags = Y3DSPLINESEG_SHOWN;  // spaced in the parameter
    ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
    ExpectPoints(s, kBezier, 9, 2e-6f);
    // The ends are the CVs exactly.
    EXPECT_EQ(memcmp(Point(s, 0), s->CVs[0].Position, 3 * sizeof(float)), 0);
    EXPECT_EQ(memcmp(Point(s, 8), s->CVs[1].Position, 3 * sizeof(float)), 0);
    Delete(s);
  }
}

TEST(SplineTessellate, ArcLengthSpacing)
{
  // The default segment flags space the points by arc length: equal chords,
  // within a length-table interval, where the parameter spacing is uneven.
  Y3dSpline *s = BezierSegment(Y3DSPLINE_BEZIER);
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
  ASSERT_EQ(s->NumOfLinearSegments, 8);
  const float step = s->CVs[0].SegmentLength / 8;
  for (int i = 0; i < 8; i++)
    EXPECT_NEAR(Distance(Point(s, i), Point(s, i + 1)), step, step * 0.01f) << i;
  EXPECT_EQ(memcmp(Point(s, 8), s->CVs[1].Position, 3 * sizeof(float)), 0);

  s->CVs[0].SegmentFlags = Y3DSPLINESEG_SHOWN;
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
  EXPECT_GT(fabsf(Distance(Point(s, 0), Point(s, 1)) - Distance(Point(s, 3), Point(s, 4))), 0.1f);
  Delete(s);
}

TEST(SplineTessellate, BSplineAgainstNumpy)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_BSPLINE, kCVs);
  s->LinearSteps = 4;
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
  ExpectPoints(s, kBSpline, 9, 2e-6f);
  // Windows are held by the second CV of each; the end CVs hold none.
  EXPECT_EQ(s->CVs[0].LinearSegments, nullptr);
  EXPECT_EQ(s->CVs[1].NumOfLinearSegments, 4);
  EXPECT_EQ(s->CVs[2].NumOfLinearSegments, 4);
  EXPECT_EQ(s->CVs[3].LinearSegments, nullptr);
  EXPECT_EQ(s->CVs[4].LinearSegments, nullptr);
  Delete(s);

  // Four CVs, eight steps: nine points from (P0 + 4P1 + P2)/6 to (P1 + 4P2 + P3)/6.
  const std::vector<std::vector<float>> four = {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 6}};
  s = NewSpline(Y3DSPLINE_BSPLINE, four);
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
  ASSERT_EQ(s->NumOfLinearSegments, 8);
  const float first[3] = {5, 1, 0}, last[3] = {5, 5, 1};
  for (int k = 0; k < 3; k++) {
    EXPECT_NEAR(Point(s, 0)[k], first[k], 1e-6f);
    EXPECT_NEAR(Point(s, 8)[k], last[k], 1e-6f);
  }
  Delete(s);

  // Three CVs give nothing.
  s = NewSpline(Y3DSPLINE_BSPLINE, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  EXPECT_FALSE(Y3dSpline_CreateLinearSegments(s));
  EXPECT_EQ(s->LinearSegments, nullptr);
  Delete(s);
}

TEST(SplineTessellate, CatmullRomAgainstNumpy)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_CARDINAL, kCVs);
  s->Tension = 0;
  s->LinearSteps = 4;
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
  ExpectPoints(s, kCatmullRom, 9, 2e-6f);
  // Through CV 1 to CV n - 2; the last exactly.
  EXPECT_EQ(memcmp(Point(s, 8), s->CVs[3].Position, 3 * sizeof(float)), 0);
  for (int k = 0; k < 3; k++)
    EXPECT_NEAR(Point(s, 4)[k], s->CVs[2].Position[k], 1e-6f);

  // The default tension 0.5 bends less but passes through the same CVs.
  s->Tension = 0.5f;
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
  for (int k = 0; k < 3; k++)
    EXPECT_NEAR(Point(s, 4)[k], s->CVs[2].Position[k], 1e-6f);
  EXPECT_GT(Distance(Point(s, 2), kCatmullRom[2]), 0.01f);
  Delete(s);
}

TEST(SplineTessellate, ClosedApproximatingSplinesCloseExactly)
{
  for (int type : {Y3DSPLINE_BSPLINE, Y3DSPLINE_CARDINAL}) {
    Y3dSpline *s = NewSpline(type, kCVs, true);
    ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
    ASSERT_EQ(s->NumOfLinearSegments, 5 * 8);
    EXPECT_EQ(memcmp(Point(s, 0), Point(s, 40), 3 * sizeof(float)), 0) << type;
    for (int i = 0; i < 5; i++)
      EXPECT_EQ(s->CVs[i].NumOfLinearSegments, 8);
    // The window held by CV 0 ends where CV 1's begins.
    EXPECT_EQ(memcmp(s->CVs[0].LinearSegments + 8 * 3, s->CVs[1].LinearSegments, 12), 0);
    Delete(s);
  }
}

TEST(SplineTessellate, PerSegmentSteps)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  s->UniformLinearSteps = 0;
  s->CVs[0].Steps = 1;
  s->CVs[1].Steps = 3;
  s->CVs[2].SegmentType = Y3DSPLINE_LINEAR;
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
  EXPECT_EQ(s->CVs[0].NumOfLinearSegments, 1);
  EXPECT_EQ(s->CVs[1].NumOfLinearSegments, 3);
  EXPECT_EQ(s->CVs[2].NumOfLinearSegments, 1);
  EXPECT_EQ(s->NumOfLinearSegments, 5);

  // B-spline windows take the steps of the CV that holds them.
  Y3dSpline *b = NewSpline(Y3DSPLINE_BSPLINE, kCVs);
  b->UniformLinearSteps = 0;
  b->CVs[1].Steps = 2;
  b->CVs[2].Steps = 5;
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(b));
  EXPECT_EQ(b->NumOfLinearSegments, 7);
  EXPECT_NEAR(Point(b, 7)[0], kBSpline[8][0], 1e-6f);
  Delete(b);
  Delete(s);
}

TEST(SplineTessellate, ConvertToLinear)
{
  // A closed Bezier spline of three CVs with four steps each: twelve CVs.
  Y3dSpline *s = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {2, 0, 0}, {1, 2, 0}}, true);
  s->UniformLinearSteps = 0;
  s->CVs[1].Flags = Y3DSPLINECV_SELECTED;
  Y3dSpline *linear = Y3dSpline_ConvertToLinear(s, nullptr);
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(linear->Type, Y3DSPLINE_LINEAR);
  EXPECT_TRUE(linear->Closed);
  ASSERT_EQ(linear->NumOfCVs, 12);
  EXPECT_EQ(linear->NumOfCVsAllocated, 12);
  EXPECT_EQ(linear->NumOfLinearSegments, 12);
  EXPECT_EQ(linear->CVs[4].Position[0], 2.0f);  // CV 1 starts the second segment
  EXPECT_EQ(linear->CVs[4].Flags, Y3DSPLINECV_SELECTED);
  EXPECT_EQ(linear->CVs[3].Flags, 0);
  EXPECT_EQ(linear->CVs[4].SegmentType, Y3DSPLINE_LINEAR);

  // Into the source itself: an open Catmull-Rom spline keeps its end point.
  Y3dSpline *c = NewSpline(Y3DSPLINE_CARDINAL, kCVs);
  c->Tension = 0;
  c->LinearSteps = 4;
  EXPECT_EQ(Y3dSpline_ConvertToLinear(c, c), c);
  ASSERT_EQ(c->NumOfCVs, 9);
  EXPECT_EQ(c->Type, Y3DSPLINE_LINEAR);
  EXPECT_EQ(c->CVs[8].Position[0], 4.0f);
  EXPECT_NEAR(c->CVs[1].Position[1], kCatmullRom[1][1], 2e-6f);

  // Nothing to tessellate: no spline.
  Y3dSpline *one = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}});
  EXPECT_EQ(Y3dSpline_ConvertToLinear(one, nullptr), nullptr);
  Delete(one);
  Delete(c);
  Delete(linear);
  Delete(s);
}

TEST(SplineTessellate, SplinesOfDifferentTensionOnTwoThreads)
{
  // Each tessellation builds its own cardinal matrix.
  Y3dSpline *a = NewSpline(Y3DSPLINE_CARDINAL, kCVs), *b = NewSpline(Y3DSPLINE_CARDINAL, kCVs);
  a->Tension = 0;
  a->LinearSteps = b->LinearSteps = 4;
  b->Tension = 0.9f;
  std::thread other([&] {
    for (int i = 0; i < 50; i++)
      Y3dSpline_CreateLinearSegments(b);
  });
  for (int i = 0; i < 50; i++)
    Y3dSpline_CreateLinearSegments(a);
  other.join();
  ExpectPoints(a, kCatmullRom, 9, 2e-6f);
  EXPECT_GT(Distance(Point(b, 2), kCatmullRom[2]), 0.01f);
  Delete(a);
  Delete(b);
}

} // namespace spline_tessellate_test
