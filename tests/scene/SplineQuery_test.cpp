// Spline queries: bounding boxes, closest points and where a picking ray
// inserts a CV.
#include "MathTest.h"
#include "SplineTest.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace spline_query_test {

using namespace spline_helpers;

const Y3dMatrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(SplineQuery, Boxes)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{1, -2, 0}, {-3, 4, 5}, {2, 0, -1}}, true);
  Y3dBBox box;
  ASSERT_TRUE(Y3dSpline_GetBoundingBox(s, 0, &box));  // builds the tessellation
  EXPECT_NE(s->LinearSegments, nullptr);
  ExpectPoint(box.Min, -3, -2, -1, 0);
  ExpectPoint(box.Max, 2, 4, 5, 0);

  const Y3dMatrix move = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  ASSERT_TRUE(Y3dSpline_GetTransformedBoundingBox(s, move, &box));
  ExpectPoint(box.Min, 4, -2, -1, 0);
  ExpectPoint(box.Max, 14, 4, 5, 0);
  EXPECT_FALSE(Y3dSpline_GetTransformedBoundingBox(nullptr, move, &box));

  // Projected under the identity: x and y; the extreme point has the largest |x| or |y|.
  float lo[2], hi[2];
  Y3dBBox extreme;
  ASSERT_TRUE(Y3dSpline_GetPerspectiveProjectedBoundingBox(s, kIdentity, 0, lo, hi, &extreme));
  EXPECT_EQ(lo[0], -3.0f);
  EXPECT_EQ(lo[1], -2.0f);
  EXPECT_EQ(hi[0], 2.0f);
  EXPECT_EQ(hi[1], 4.0f);
  const float *e = extreme.Min;  // four floats: px, py, z, the largest |coordinate|
  EXPECT_EQ(e[0], -3.0f);
  EXPECT_EQ(e[1], 4.0f);
  EXPECT_EQ(e[2], 5.0f);
  EXPECT_EQ(e[3], 4.0f);
  // Divided by w = z + 2: (0.5, -1), (-3/7, 4/7) and (2, 0); z stays undivided.
  const Y3dMatrix perspective = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2};
  ASSERT_TRUE(Y3dSpline_GetPerspectiveProjectedBoundingBox(s, perspective, 0, lo, hi, &extreme));
  EXPECT_FLOAT_EQ(lo[0], -3.0f / 7);
  EXPECT_EQ(lo[1], -1.0f);
  EXPECT_EQ(hi[0], 2.0f);
  EXPECT_FLOAT_EQ(hi[1], 4.0f / 7);
  EXPECT_EQ(e[0], 2.0f);
  EXPECT_EQ(e[1], 0.0f);
  EXPECT_EQ(e[2], -1.0f);
  EXPECT_EQ(e[3], 2.0f);
  Delete(s);

  // One CV: no tessellation, no box.
  Y3dSpline *one = NewSpline(Y3DSPLINE_LINEAR, {{1, 1, 1}});
  EXPECT_FALSE(Y3dSpline_GetBoundingBox(one, 0, &box));
  EXPECT_FALSE(Y3dSpline_GetPerspectiveProjectedBoundingBox(one, kIdentity, 0, lo, hi, &extreme));
  Delete(one);
}

TEST(SplineQuery, ClosestPointOnSegment)
{
  const float p[3] = {5, 1, 0};
  float c[3] = {-1, -1, -1}, t = -1;
  EXPECT_EQ(Y3d_PointClosestPointOnSegment(p, c, &t, 0, 0, 0, 2, 0, 0), 10.0f);
  EXPECT_EQ(t, 1.0f);
  ExpectPoint(c, 2, 0, 0, 0);
  EXPECT_EQ(Y3d_PointClosestPointOnSegment(p, c, &t, 0, 0, 0, 10, 0, 0), 1.0f);
  EXPECT_EQ(t, 0.5f);
  ExpectPoint(c, 5, 0, 0, 0);
  // Shorter than about 0.0032: no segment.
  c[0] = -1;
  EXPECT_EQ(Y3d_PointClosestPointOnSegment(p, c, &t, 0, 0, 0, 0.003f, 0, 0), YRES_NO_DATA);
  EXPECT_EQ(t, 0.0f);
  EXPECT_EQ(c[0], -1.0f);
}

TEST(SplineQuery, ClosestPointOnLinearSplines)
{
  // The point lies nearest to the closing segment CV 3 -> CV 0.
  const std::vector<std::vector<float>> square = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
  const float p[3] = {2, -1, 0};
  float c[3], t[3], v[3];
  for (bool closed : {false, true}) {
    Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, square, closed);
    s->CVs[3].Normal[2] = 1;
    s->CVs[0].Normal[2] = 1;
    CaptureStdout();
    ASSERT_EQ(Y3dSpline_GetClosestPointToPoint(s, p, c, t, v), 0);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find(closed ? "  LClosestSegment 3\n" : "  LClosestSegment 0\n"),
              std::string::npos)
        << out;
    if (closed) {
      ExpectPoint(c, 2, 0, 0);
      ExpectPoint(v, 0, 0, 1);
      ExpectPoint(t, -1, 0, 0, 0.5f);  // from CV 3 towards CV 0
    } else {
      ExpectPoint(c, 0, 0, 0);  // the closing segment is not considered
      ExpectPoint(v, 0, 0, 1);  // at CV 0 (t = 0)
    }
    Delete(s);
  }
  // Segments too short to count: none wins.
  Y3dSpline *dot = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {0.001f, 0, 0}});
  CaptureStdout();
  EXPECT_EQ(Y3dSpline_GetClosestPointToPoint(dot, p, c, t, v), -1);
  EXPECT_NE(GetCapturedStdout().find("LClosestSegment -1\n"), std::string::npos);
  Delete(dot);
}

TEST(SplineQuery, ClosestPointOnCurves)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {0, 8, 0}});
  s->CVs[0].NextHandle[0] = 4;
  s->CVs[1].PrevHandle[0] = 4;
  s->CVs[1].PrevHandle[1] = 8;
  const float p[3] = {10, 4, 0};
  float c[3], t[3], v[3];
  CaptureStdout();
  ASSERT_EQ(Y3dSpline_GetClosestPointToPoint(s, p, c, t, v), 0);
  EXPECT_EQ(GetCapturedStdout(), "");
  // On the polyline through the curve's bulge at x = 3.
  EXPECT_NEAR(c[0], 3, 0.1f);
  EXPECT_NEAR(c[1], 4, 0.1f);
  ExpectPoint(t, 1, 0, 0, 0);
  ExpectPoint(v, 0, 1, 0, 0);
  s->Type = 5;  // no rule
  EXPECT_EQ(Y3dSpline_GetClosestPointToPoint(s, p, c, t, v), -1);
  Delete(s);
}

TEST(SplineQuery, InsertingUnderARay)
{
  // An open LINEAR spline; the ray passes the line from the last CV to the first.
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  Y3dRay ray{};
  ray.Origin[0] = ray.Origin[1] = 2, ray.Origin[2] = 10;
  ray.Direction[2] = -1;
  float c[3];
  Y3dSplineCV cv;
  EXPECT_EQ(Y3dSpline_CVInsertBetween(s, nullptr, c, &ray, &cv), 3);
  ExpectPoint(c, 2, 2, 0);
  ExpectPoint(cv.Position, 2, 2, 0);
  EXPECT_EQ(cv.SegmentType, Y3DSPLINE_CARDINAL);
  ray = math_test::RayFrom({2, -0.1f, 10}, {0, 0, -1});
  EXPECT_EQ(Y3dSpline_CVInsertBetween(s, nullptr, c, &ray, &cv), 1);
  // A model matrix's inverse moves the ray into the spline's space.
  const Y3dMatrix back = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -100, 0, 1};
  ray = math_test::RayFrom({4.1f, 102, 10}, {0, 0, -1});
  EXPECT_EQ(Y3dSpline_CVInsertBetween(s, back, c, &ray, &cv), 2);
  EXPECT_NEAR(ray.Origin[1], 2, 1e-5f);
  ray = math_test::RayFrom({50, 50, 10}, {0, 0, -1});
  EXPECT_EQ(Y3dSpline_CVInsertBetween(s, nullptr, c, &ray, &cv), -1);
  Delete(s);

  // Bezier: the index of the CV after the hit segment; the new CV's handles on it.
  Y3dSpline *b = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
  for (int i = 0; i < 3; i++) {
    b->CVs[i].PrevHandle[0] = 4.0f * i - 1;
    b->CVs[i].NextHandle[0] = 4.0f * i + 1;
  }
  b->CVs[1].Steps = 7;
  b->CVs[1].HandleType = 4;
  ray = math_test::RayFrom({6, 0, 10}, {0, 0, -1});
  EXPECT_EQ(Y3dSpline_CVInsertBetween(b, nullptr, c, &ray, &cv), 2);
  ExpectPoint(cv.PrevHandle, 6, 0, 0, 1e-3f);
  ExpectPoint(cv.NextHandle, 6, 0, 0, 1e-3f);
  EXPECT_EQ(cv.HandleType, 4);
  EXPECT_EQ(cv.Steps, 7);
  ray = math_test::RayFrom({1, 0, 10}, {0, 0, -1});
  EXPECT_EQ(Y3dSpline_CVInsertBetween(b, nullptr, c, &ray, &cv), 1);
  Delete(b);

  // Cardinal: the CV between the two CVs the hit window spans.
  Y3dSpline *k = NewSpline(Y3DSPLINE_CARDINAL, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}});
  ray = math_test::RayFrom({5, 0, 10}, {0, 0, -1});
  EXPECT_EQ(Y3dSpline_CVInsertBetween(k, nullptr, c, &ray, &cv), 3);
  EXPECT_EQ(cv.SegmentType, Y3DSPLINE_CARDINAL);
  k->Type = 5;
  EXPECT_EQ(Y3dSpline_CVInsertBetween(k, nullptr, c, &ray, &cv), -1);
  Delete(k);
}

} // namespace spline_query_test
