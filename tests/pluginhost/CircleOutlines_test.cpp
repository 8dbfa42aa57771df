// Circle, arc, spiral and disc outlines: point counts and positions, the
// Closed flag of splines and disc contours, spiral descent, the per-type
// corrections (B-spline radius, cardinal tension, Bezier handles) and the
// chord that closes an arc contour.
#include "OutlineTest.h"

namespace circle_outlines_test {

using namespace outline_test;

// One row of the outline table. An outline that sweeps exactly one full turn gets as many control
// points as asked, because its end falls on its start; other sweeps get one more, so that both
// ends have a point. Three steps over 90 degrees give 4 points, and 8 steps over two turns give 9.
struct CircleCase {
  const char *name;
  float start, end, pitch;
  int points;
  int64_t count;     // control points made
  bool closed;       // Closed flag of a spline object
  double stepDeg;    // angle from one point to the next
  double lastZ;      // Z of the last point
};

TEST(CircleOutline, PointCountsAnglesAndSpiralDescent)
{
  // The last Z is minus pitch times the turns swept up to the last point. One turn of 12 points
  // stops one step short, at -11/12, while two turns at pitch 0.5 reach -1. Sweeping backwards
  // from 90 to 0 is minus a quarter turn, so the spiral climbs to 0.25. A pitch other than 0
  // leaves a full turn open.
  const CircleCase cases[] = {
      {"default circle", 0, 360, 0, 12, 12, true, 30, 0},
      {"quarter arc", 0, 90, 0, 3, 4, false, 30, 0},
      {"spiral turn", 0, 360, 1, 12, 12, false, 30, -11.0 / 12},
      {"two turns", 0, 720, 0.5f, 8, 9, false, 90, -1.0},
      {"clockwise spiral rises", 90, 0, 1, 3, 4, false, -30, 0.25},
      {"shifted start", 45, 405, 0, 4, 4, true, 90, 0},
  };
  for (const CircleCase &k : cases) {
    SCOPED_TRACE(k.name);
    CircleComponent c = DefaultCircle();
    c.StartAngle = k.start, c.EndAngle = k.end, c.SpiralPitch = k.pitch, c.Points = k.points;
    HeldSpline s;
    Create(s.AsObject(), c);
    ASSERT_EQ(s.Object->NumOfCVs, k.count);
    // The array is allocated at exactly the point count, with no spare room.
    EXPECT_EQ(s.Object->NumOfCVsAllocated, k.count);
    EXPECT_EQ(s.Object->Closed, k.closed ? 1 : 0);
    EXPECT_EQ(s.Object->Type, Y3DSPLINE_LINEAR);
    for (int64_t i = 0; i < k.count; i++) {
      const Point p = Position(s.Object, i);
      EXPECT_NEAR(RadiusXY(p), 1.0, 1e-6) << i;
      // Expected angles run to 720 in the two-turn row, while a position gives the same angle on
      // each turn, so a difference is compared and not the raw angles.
      EXPECT_NEAR(AngleDiff(AngleDeg(p), k.start + i * k.stepDeg), 0.0, 1e-4) << i;
      EXPECT_EQ(s.Object->CVs[i].SegmentType, Y3DSPLINE_LINEAR) << i;
    }
    EXPECT_EQ(Position(s.Object, 0)[2], 0.0);
    EXPECT_NEAR(Position(s.Object, k.count - 1)[2], k.lastZ, 1e-6);
  }
}

TEST(CircleOutline, AngleAndZAccumulateInSinglePrecision)
{
  // Many small steps: the float sum drifts from i·step, and the points follow
  // the sum.
  CircleComponent c = DefaultCircle();
  // An arc of 100 degrees, so 1000 steps make 1001 points.
  c.Points = 1000, c.EndAngle = 100, c.SpiralPitch = 3.0f;
  HeldSpline s;
  Create(s.AsObject(), c);
  ASSERT_EQ(s.Object->NumOfCVs, 1001);
  const float step = 100.0f * 0.01745329238474369f / 1000.0f;
  // The descent per step is worked out in double and rounded once: 100/360 of a turn at pitch 3
  // over 1000 steps is about 0.000833.
  const float zStep = (float)(100.0 / 360.0 / 1000 * 3.0);
  float a = 0.0f, z = 0.0f;
  for (int64_t i = 0; i < 1001; i++, a += step, z -= zStep) {
    // X and Y may differ by a few float steps, since they pass through cos and sin. Z is a plain
    // running subtraction and has to match to the bit, so replacing the sum by a product i times
    // step would fail here.
    EXPECT_FLOAT_EQ(s.Object->CVs[i].Position[0], (float)cos((double)a)) << i;
    EXPECT_FLOAT_EQ(s.Object->CVs[i].Position[1], (float)sin((double)a)) << i;
    EXPECT_EQ(s.Object->CVs[i].Position[2], z) << i;
  }
}

TEST(CircleOutline, DiscContourIsClosedAndAnArcEndsWithItsChord)
{
  CircleComponent c = DefaultCircle();
  // Three steps over a quarter circle give points 0 to 3. A segment's type is stored at the point
  // it leaves, so point 3 holds the type of the chord back to point 0.
  c.EndAngle = 90, c.Points = 3, c.GeoType = CIRCLE_GEO_FACE;
  HeldFace face;
  Create(face.AsObject(), c);
  Y3dSpline *contour = face.Object->Exterior;
  ASSERT_NE(contour, nullptr);
  EXPECT_EQ(contour->Closed, 1);
  ASSERT_EQ(contour->NumOfCVs, 4);
  EXPECT_EQ(contour->CVs[3].SegmentType, Y3DSPLINE_LINEAR);

  // Rebuilt into the same contour, as a Bezier sector: only the last
  // segment is straight.
  c.SplType = Y3DSPLINE_BEZIER;
  Create(face.AsObject(), c);
  // The face's existing contour is refilled in place, which keeps pointers to it valid across a
  // rebuild.
  ASSERT_EQ(face.Object->Exterior, contour);
  EXPECT_EQ(contour->Type, Y3DSPLINE_BEZIER);
  ASSERT_EQ(contour->NumOfCVs, 4);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(contour->CVs[i].SegmentType, Y3DSPLINE_BEZIER) << i;
  EXPECT_EQ(contour->CVs[3].SegmentType, Y3DSPLINE_LINEAR);

  // A spiral disc: closed all the same, no chord for a full turn.
  c.EndAngle = 360, c.SpiralPitch = 1, c.SplType = Y3DSPLINE_LINEAR;
  Create(face.AsObject(), c);
  EXPECT_EQ(contour->Closed, 1);
  // Points is still 3 and the sweep is now a full turn, so the extra end point is gone and the
  // contour shrinks from 4 points to 3.
  ASSERT_EQ(contour->NumOfCVs, 3);

  // Without the closing-segment switch the arc's last segment keeps its type.
  HeldSpline s;
  c.EndAngle = 90, c.SpiralPitch = 0, c.SplType = Y3DSPLINE_BEZIER, c.StraightClosingSegment = 0;
  Create(s.AsObject(), c);
  ASSERT_EQ(s.Object->NumOfCVs, 4);
  EXPECT_EQ(s.Object->CVs[3].SegmentType, Y3DSPLINE_BEZIER);
}

TEST(CircleOutline, FaceWithoutExteriorGetsANewContourOfTheSplineType)
{
  CircleComponent c = DefaultCircle();
  c.SplType = Y3DSPLINE_CARDINAL;
  HeldFace face;
  ASSERT_EQ(face.Object->Exterior, nullptr);
  Create(face.AsObject(), c);
  Y3dSpline *contour = face.Object->Exterior;
  ASSERT_NE(contour, nullptr);
  EXPECT_EQ(contour->Type, Y3DSPLINE_CARDINAL);
  EXPECT_EQ(contour->NumOfCVs, 12);
  // The reference from making the contour must pass to the face. A second one left behind would
  // keep the contour alive after the face is gone.
  EXPECT_EQ(contour->Geometry.Object.Header.RefCnt, 1); // the face's alone
}

TEST(CircleOutline, BSplineRadiusFactor)
{
  // A B-spline runs inside its control points, so these are pushed outwards to bring the curve
  // back to the radius. Counts 3 to 12 have values of their own; the others listed follow 1 +
  // 6/(n-1)^2 - 3/(n-1)^3. For 13 that is 1 + 6/144 - 3/1728, about 1.03993, and for 2 it is 1 + 6
  // - 3 = 4.
  const struct {
    int points;
    double factor;
  } cases[] = {{3, 2.0},    {4, 1.5},     {5, 1.31},   {6, 1.203},
               {7, 1.145},  {8, 1.11},    {9, 1.085},  {10, 1.068},
               {11, 1.056}, {12, 1.0465}, {13, 1.0 + 6.0 / 144 - 3.0 / 1728},
               {20, 1.0 + 6.0 / 361 - 3.0 / 6859}, {2, 4.0}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.points);
    EXPECT_NEAR(Circle_BSplineRadiusFactor(k.points), k.factor, 1e-6);
    CircleComponent c = DefaultCircle();
    c.SplType = Y3DSPLINE_BSPLINE, c.Points = k.points, c.Radius = 2.0f;
    HeldSpline s;
    Create(s.AsObject(), c);
    ASSERT_EQ(s.Object->NumOfCVs, k.points);
    EXPECT_EQ(s.Object->Type, Y3DSPLINE_BSPLINE);
    // The factor multiplies the component's radius: 3 points at radius 2 lie at 4.0.
    for (int64_t i = 0; i < k.points; i++)
      EXPECT_NEAR(RadiusXY(Position(s.Object, i)), 2.0 * k.factor, 1e-5) << i;
  }
}

TEST(CircleOutline, CardinalTensionByPointCount)
{
  const struct {
    int points;
    float tension;
  } cases[] = {{3, 0.0f},       {4, -0.65684f}, {5, -0.36624f}, {8, -0.125f},
               {16, -0.0295f},  {25, -0.012f},  {42, -0.0042f}, {43, 0.0f}, {400, 0.0f}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.points);
    CircleComponent c = DefaultCircle();
    c.SplType = Y3DSPLINE_CARDINAL, c.Points = k.points;
    HeldSpline s;
    // A value no row expects, so that the rows of tension 0 show that it is written and not just
    // left as it was.
    s.Object->Tension = 99.0f;
    Create(s.AsObject(), c);
    EXPECT_EQ(s.Object->Tension, k.tension);
    ASSERT_EQ(s.Object->NumOfCVs, k.points);
    // A cardinal spline passes through its points, so unlike the B-spline they stay on the radius
    // and the tension alone shapes the curve.
    EXPECT_NEAR(RadiusXY(Position(s.Object, 1)), 1.0, 1e-6);
  }
  // The table has a value for every count from 4 to 42, all negative,
  // falling in size.
  for (int n = 5; n <= 42; n++)
    EXPECT_GT(Circle_CardinalTension(n), Circle_CardinalTension(n - 1)) << n;
}

TEST(CircleOutline, BezierHandlesAreLevelTangentsOfTheTableLength)
{
  // The factor follows the point count and not the angle of a step: 4 points over 180 degrees use
  // the same 2.207522 as 4 points over 360. Counts 5 and 12 share one value.
  const struct {
    int points;
    float end;
    double factor;
  } cases[] = {{3, 360, 2.2992}, {4, 360, 2.207522}, {5, 360, 2.16363},
               {12, 360, 2.16363}, {4, 180, 2.207522}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.points);
    CircleComponent c = DefaultCircle();
    c.SplType = Y3DSPLINE_BEZIER, c.Points = k.points, c.EndAngle = k.end, c.Radius = 3.0f;
    c.SpiralPitch = 2.0f;
    HeldSpline s;
    Create(s.AsObject(), c);
    const int64_t n = k.end == 360 ? k.points : k.points + 1;
    ASSERT_EQ(s.Object->NumOfCVs, n);
    // Handle length as a fraction of the radius. For 4 points over 180 degrees it is 2.207522 *
    // 0.5 / 4, about 0.27594, which at radius 3 makes a handle of about 0.828.
    const double h = k.factor * (k.end / 360.0) / k.points;
    for (int64_t i = 0; i < n; i++) {
      const Y3dSplineCV &cv = s.Object->CVs[i];
      const double x = cv.Position[0], y = cv.Position[1];
      // The offset is the point's own position turned by a quarter turn and scaled by h, clockwise
      // for the previous handle and counterclockwise for the next.
      EXPECT_NEAR(cv.PrevHandle[0], x + h * y, 1e-5);
      EXPECT_NEAR(cv.PrevHandle[1], y - h * x, 1e-5);
      EXPECT_NEAR(cv.NextHandle[0], x - h * y, 1e-5);
      EXPECT_NEAR(cv.NextHandle[1], y + h * x, 1e-5);
      // Both handles keep the point's Z even though the pitch is 2, so the descent does not tilt
      // them.
      EXPECT_EQ(cv.PrevHandle[2], cv.Position[2]);
      EXPECT_EQ(cv.NextHandle[2], cv.Position[2]);
      const double dx = cv.NextHandle[0] - x, dy = cv.NextHandle[1] - y;
      EXPECT_NEAR(std::hypot(dx, dy), h * 3.0, 1e-5);
      EXPECT_NEAR(dx * x + dy * y, 0.0, 1e-5); // tangent to the circle
    }
  }
  // Four points on the unit circle: handles of 2.207522 / 4.
  CircleComponent c = DefaultCircle();
  c.SplType = Y3DSPLINE_BEZIER, c.Points = 4;
  HeldSpline s;
  Create(s.AsObject(), c);
  // Point 0 is at (1, 0), so its next handle points straight along Y.
  const Y3dSplineCV &cv = s.Object->CVs[0];
  EXPECT_NEAR(std::hypot(cv.NextHandle[0] - cv.Position[0], cv.NextHandle[1] - cv.Position[1]),
              0.551880, 1e-6);
}

TEST(CircleOutline, EmptyOutlines)
{
  // Types without an outline and counts out of range end alike, with no points. The last row asks
  // for 4194304.
  const struct {
    const char *name;
    int type, points;
    float end;
  } cases[] = {
      {"hermite", Y3DSPLINE_HERMITE, 12, 360}, {"code 5", 5, 12, 360},
      {"unknown code", 77, 12, 360},          {"no points", Y3DSPLINE_LINEAR, 0, 360},
      {"no points on an arc", Y3DSPLINE_BEZIER, 0, 90},
      {"negative points", Y3DSPLINE_LINEAR, -5, 90},
      {"more points than an outline holds", Y3DSPLINE_LINEAR, 1 << 22, 360},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.name);
    CircleComponent c = DefaultCircle();
    c.SplType = (int16_t)k.type, c.Points = k.points, c.EndAngle = k.end;
    HeldSpline s;
    Create(s.AsObject(), c); // points first, then rebuilt empty
    Create(s.AsObject(), c);
    EXPECT_EQ(s.Object->NumOfCVs, 0);
    EXPECT_EQ(s.Object->NumOfCVsAllocated, 0);
    // The type asked for is stored even when it yields no points, the unknown code 77 included.
    EXPECT_EQ(s.Object->Type, k.type);
  }
  // A rebuild to an empty outline frees the points of the last one.
  CircleComponent c = DefaultCircle();
  HeldSpline s;
  Create(s.AsObject(), c);
  ASSERT_EQ(s.Object->NumOfCVs, 12);
  c.SplType = Y3DSPLINE_HERMITE;
  Create(s.AsObject(), c);
  EXPECT_EQ(s.Object->NumOfCVs, 0);
  // The pointer is cleared together with the count, so nothing can reach the freed points.
  EXPECT_EQ(s.Object->CVs, nullptr);
}

TEST(CircleOutline, OtherObjectsAndNullArgumentsAreLeftAlone)
{
  CircleComponent c = DefaultCircle();
  Held<Y3dObject> mesh(&Y3dMesh_class);
  // A mesh is neither a spline nor a face. This call and the one on a null object pass by
  // returning without a crash.
  Create(mesh.AsObject(), c);
  _Create(nullptr, &c, 1, 12, 1, 0, 360);
  HeldSpline s;
  // The arguments alone describe a full circle of 12 points, yet without a component nothing is
  // built.
  _Create(s.AsObject(), nullptr, 1, 12, 1, 0, 360);
  EXPECT_EQ(s.Object->NumOfCVs, 0);
}

TEST(CircleOutline, ArgumentsOverrideTheComponentsValues)
{
  // The dialog passes values that are not yet stored in the component.
  CircleComponent c = DefaultCircle();
  HeldSpline s;
  // The component still says 12 points, radius 1 and a full turn. The arguments give 6 steps from
  // 90 to 180 degrees at radius 2.5, hence 7 points from (0, 2.5) to (-2.5, 0).
  _Create(s.AsObject(), &c, Y3DSPLINE_LINEAR, 6, 2.5f, 90, 180);
  ASSERT_EQ(s.Object->NumOfCVs, 7);
  EXPECT_NEAR(Position(s.Object, 0)[1], 2.5, 1e-6);
  EXPECT_NEAR(Position(s.Object, 6)[0], -2.5, 1e-6);
  EXPECT_EQ(s.Object->Closed, 0);
}

} // namespace circle_outlines_test
