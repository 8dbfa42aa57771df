// Gear outlines: the default spur gear against the involute of its base
// circle, tooth symmetry and placement, partial and empty gears, the fillet
// radius limits, the internal tip radius, and bevel gears on their sphere.
#include "OutlineTest.h"

#include <climits>
#include <iterator>
#include <string>

namespace gear_outlines_test {

using namespace outline_test;

// The default gear: 8 teeth at diametral pitch 16 and 14.5 degrees.
const double kRp = 0.25, kRb = 0.2420369, kRr = 0.1776875, kRa = 0.3125;
const double kPitch = 2 * M_PI / 8;

// The involute function: how far the involute of the base circle has turned
// at unwinding angle phi.
double Inv(double phi) { return phi - std::atan(phi); }
double Unwinding(double r, double rb) { return std::sqrt(r * r - rb * rb) / rb; }

// A point of tooth 0's half tooth on the involute at unwinding phi: the
// flank crosses the pitch circle at -p/4 and turns toward +X as it rises.
Point FlankPoint(double phi, double rb, double rp, double pitch)
{
  const double r = rb * std::sqrt(1 + phi * phi);
  const double a = Inv(phi) - Inv(Unwinding(rp, rb)) - pitch / 4;
  return {r * std::cos(a), r * std::sin(a), 0};
}

Point Sub(const Point &a, const Point &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point Turned(const Point &p, double radians)
{
  const double c = std::cos(radians), s = std::sin(radians);
  return {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
}

// The radius of the circle through three points of the XY plane.
double Circumradius(const Point &a, const Point &b, const Point &c)
{
  const double ab = Length(Sub(a, b)), bc = Length(Sub(b, c)), ca = Length(Sub(c, a));
  const double cross = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  return ab * bc * ca / (2 * std::fabs(cross));
}

// Distance of p from the line through a and b (XY).
double LineDistance(const Point &p, const Point &a, const Point &b)
{
  const Point d = Sub(b, a), q = Sub(p, a);
  return std::fabs(d[0] * q[1] - d[1] * q[0]) / std::hypot(d[0], d[1]);
}

struct Gear {
  CircleComponent c = DefaultGear();
  HeldSpline s;
  Y3dSpline *Build()
  {
    Create(s.AsObject(), c);
    return s.Object;
  }
  Point At(int64_t i) const { return Position(s.Object, i); }
};

TEST(GearOutline, DefaultGearFollowsTheInvoluteOfItsBaseCircle)
{
  Gear g;
  Y3dSpline *s = g.Build();
  ASSERT_EQ(s->NumOfCVs, 256);
  EXPECT_EQ(s->NumOfCVsAllocated, 256);
  EXPECT_EQ(s->Closed, 1);
  EXPECT_EQ(s->Type, Y3DSPLINE_LINEAR);
  for (int64_t i = 0; i < 256; i++) {
    EXPECT_EQ(s->CVs[i].SegmentType, Y3DSPLINE_LINEAR);
    EXPECT_EQ(s->CVs[i].Normal[0], 0.0f);
    EXPECT_EQ(s->CVs[i].Position[2], 0.0f);
  }
  // Index 0: the radial root point, on the root circle below the first
  // flank sample. Indices 1 to 11: the flank samples, evenly spaced in
  // unwinding angle from the base circle up to the tip circle.
  EXPECT_NEAR(RadiusXY(g.At(0)), kRr, 1e-6);
  EXPECT_NEAR(AngleDiff(AngleDeg(g.At(0)), AngleDeg(g.At(1))), 0, 1e-4);
  const double phi1 = Unwinding(kRa, kRb);
  for (int j = 0; j < 11; j++) {
    SCOPED_TRACE(j);
    const Point want = FlankPoint(j * phi1 / 11, kRb, kRp, kPitch);
    EXPECT_NEAR(g.At(1 + j)[0], want[0], 2e-6);
    EXPECT_NEAR(g.At(1 + j)[1], want[1], 2e-6);
  }
  // The tip fillet starts on the flank and ends on the top land at the x of
  // the last (replaced) flank sample, on a circle of 0.1 tooth heights.
  const Point last = FlankPoint(phi1, kRb, kRp, kPitch);
  const Point before = FlankPoint(10 * phi1 / 11, kRb, kRp, kPitch);
  EXPECT_LT(LineDistance(g.At(12), before, last), 1e-5);
  EXPECT_NEAR(g.At(15)[0], last[0], 2e-6);
  EXPECT_NEAR(Circumradius(g.At(12), g.At(13), g.At(15)), 0.1 * (kRa - kRb), 1e-4);
  EXPECT_LT(g.At(15)[1], 0);
}

TEST(GearOutline, TeethAreMirroredHalvesTurnedByThePitch)
{
  Gear g;
  g.c.StartAngle = 30, g.c.EndAngle = 390;
  Y3dSpline *s = g.Build();
  ASSERT_EQ(s->NumOfCVs, 256);
  EXPECT_EQ(s->Closed, 1);
  const double start = 30 * M_PI / 180;
  for (int k = 0; k < 16; k++) {
    // Tooth 0, back at 0 degrees: the second half mirrors the first.
    const Point a = Turned(g.At(k), -start), b = Turned(g.At(31 - k), -start);
    EXPECT_NEAR(a[0], b[0], 1e-6) << k;
    EXPECT_NEAR(a[1], -b[1], 1e-6) << k;
  }
  for (int i = 1; i < 8; i++)
    for (int k = 0; k < 32; k++) {
      const Point want = Turned(g.At(k), i * kPitch);
      EXPECT_NEAR(g.At(32 * i + k)[0], want[0], 1e-6) << i << " " << k;
      EXPECT_NEAR(g.At(32 * i + k)[1], want[1], 1e-6) << i << " " << k;
    }
  // Each tooth is centred on the start angle plus its pitch steps.
  for (int i = 0; i < 8; i++) {
    const Point a = g.At(32 * i + 15), b = g.At(32 * i + 16);
    const Point mid = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0};
    EXPECT_NEAR(AngleDiff(AngleDeg(mid), 30 + 45 * i), 0, 1e-4) << i;
  }
}

TEST(GearOutline, PartialGearsAndEmptyOutlines)
{
  const struct {
    const char *name;
    float start, end;
    int teeth, points;
    int64_t count;
    bool closed;
  } cases[] = {
      {"half gear", 0, 180, 8, 12, 4 * 32, false},
      {"a third, rounded down", 0, 120, 8, 12, 2 * 32, false},
      {"shorter than a tooth", 0, 10, 8, 12, 0, false},
      {"end below start", 180, 0, 8, 12, 0, false},
      {"negative teeth", 0, 360, -8, 12, 0, true},
      {"negative teeth on an arc", 0, 180, -8, 12, 0, false},
      {"no flank samples", 0, 360, 8, 0, 0, true},
      {"negative flank samples", 0, 360, 8, -3, 0, true},
      {"more points than an outline holds", 0, 360, 1 << 20, 12, 0, true},
      {"huge span", 0, 1e30f, 8, 12, 0, false},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.name);
    Gear g;
    g.c.StartAngle = k.start, g.c.EndAngle = k.end, g.c.Teeth = k.teeth, g.c.Points = k.points;
    CircleComponent first = DefaultGear(); // a gear spline first, then the case
    Create(g.s.AsObject(), first);
    Y3dSpline *s = g.Build();
    EXPECT_EQ(s->NumOfCVs, k.count);
    EXPECT_EQ(s->NumOfCVsAllocated, k.count);
    EXPECT_EQ(s->Closed, k.closed ? 1 : 0);
    if (k.count == 0) {
      EXPECT_EQ(s->CVs, nullptr);
    }
  }
  // The half gear's teeth are centred at 0, 45, 90 and 135 degrees.
  Gear g;
  g.c.EndAngle = 180;
  g.Build();
  for (int i = 0; i < 4; i++) {
    const Point a = g.At(32 * i + 15), b = g.At(32 * i + 16);
    EXPECT_NEAR(AngleDeg({a[0] + b[0], a[1] + b[1], 0}), 45 * i, 1e-4) << i;
  }
}

TEST(GearOutline, AFullGearSplineWithALeftoverSpiralPitchStaysOpen)
{
  Gear g;
  g.c.SpiralPitch = 1;
  EXPECT_EQ(g.Build()->Closed, 0);
  EXPECT_EQ(g.s.Object->NumOfCVs, 256);
  // As a disc contour it is closed, and filled by the host from it.
  HeldFace face;
  Create(face.AsObject(), g.c);
  ASSERT_NE(face.Object->Exterior, nullptr);
  EXPECT_EQ(face.Object->Exterior->Closed, 1);
  EXPECT_EQ(face.Object->Exterior->NumOfCVs, 256);
}

TEST(GearOutline, BigGearStartsItsFlankOnTheRootCircle)
{
  // Teeth 100: the root circle lies outside the base circle, so there is no
  // radial root point and a half tooth is P + T points.
  Gear g;
  g.c.Teeth = 100;
  Y3dSpline *s = g.Build();
  ASSERT_EQ(s->NumOfCVs, 2 * 15 * 100);
  const double rb = 3.0254614, rr = 3.0526875, ra = (100 / 16.0 + 2 / 16.0) / 2;
  const double pitch = 2 * M_PI / 100, phi0 = Unwinding(rr, rb), phi1 = Unwinding(ra, rb);
  EXPECT_NEAR(RadiusXY(g.At(0)), rr, 2e-6);
  for (int j = 0; j < 11; j++) {
    const Point want = FlankPoint(phi0 + j * (phi1 - phi0) / 11, rb, 3.125, pitch);
    EXPECT_NEAR(g.At(j)[0], want[0], 1e-5) << j;
    EXPECT_NEAR(g.At(j)[1], want[1], 1e-5) << j;
  }
}

TEST(GearOutline, InternalGearChangesOnlyTheTipRadius)
{
  for (int internal : {0, 1}) {
    SCOPED_TRACE(internal);
    Gear g;
    g.c.Internal = (uint8_t)internal, g.c.ToothTipBevelSteps = 0;
    Y3dSpline *s = g.Build();
    ASSERT_EQ(s->NumOfCVs, 2 * 13 * 8);
    const double ra = (0.5 + (internal ? 2.5 : 2.0) / 16) / 2;
    EXPECT_NEAR(RadiusXY(g.At(12)), ra, 2e-6);
    EXPECT_NEAR(RadiusXY(g.At(0)), kRr, 2e-6);
    const Point want = FlankPoint(Unwinding(ra, kRb) / 11, kRb, kRp, kPitch);
    EXPECT_NEAR(g.At(2)[0], want[0], 2e-6);
    EXPECT_NEAR(g.At(2)[1], want[1], 2e-6);
  }
}

TEST(GearOutline, FilletRadiiKeepWithinTheirLimits)
{
  // Fillet radii of 10 tooth heights shrink to their limits: the root
  // fillet to 0.48 of the tooth-space chord or 0.96 of the first flank
  // segment, the tip fillet to 0.96 of the last flank segment or of the
  // last flank point's distance from the X axis.
  const struct {
    const char *name;
    int teeth;
    float base, tip;
  } cases[] = {{"radial root", 8, 10, 10}, {"root on the flank", 100, 10, 10},
               {"small radii", 8, 0.05f, 0.05f}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.name);
    Gear g;
    g.c.Teeth = k.teeth, g.c.ToothBaseBevelSteps = 4, g.c.ToothTipBevelSteps = 3;
    g.c.ToothBaseBevelRadius = k.base, g.c.ToothTipBevelRadius = k.tip;
    Y3dSpline *s = g.Build();
    const int rFlag = k.teeth == 8 ? 1 : 0, f = 4 + 12 + 3 + rFlag;
    ASSERT_EQ(s->NumOfCVs, 2 * f * k.teeth);
    const double d = k.teeth / 16.0, alpha = 14.5 * M_PI / 180, pitch = 2 * M_PI / k.teeth;
    const double rb = d * std::cos(alpha) / 2, rr = (d - 2 * 1.157 / 16) / 2, ra = (d + 2 / 16.0) / 2;
    const double h = ra - rb, phi0 = rFlag ? 0 : Unwinding(rr, rb), phi1 = Unwinding(ra, rb);
    auto sample = [&](int j) { return FlankPoint(phi0 + j * (phi1 - phi0) / 11, rb, d / 2, pitch); };

    // Root: P0 (the radial point or the first sample), P1 the point after
    // it, Q the matching point of the next tooth clockwise.
    const Point s0 = sample(0);
    const Point p0 = rFlag ? Point{s0[0] * rr / RadiusXY(s0), s0[1] * rr / RadiusXY(s0), 0} : s0;
    const Point p1 = rFlag ? s0 : sample(1);
    const Point q = Turned({p0[0], -p0[1], 0}, -pitch);
    const double rf = std::min({k.base * h, 0.48 * Length(Sub(p0, q)), 0.96 * Length(Sub(p1, p0))});
    EXPECT_NEAR(Circumradius(g.At(0), g.At(2), g.At(4)), rf, 1e-3 * rf);
    EXPECT_LT(LineDistance(g.At(0), q, p0), 1e-5);  // touches the tooth-space chord
    EXPECT_LT(LineDistance(g.At(4), p0, p1), 1e-5); // and the flank
    if (k.base == 10) { // the limits bind
      EXPECT_LT(rf, k.base * h);
    }

    // Tip: V the last flank sample, A the one before.
    const Point v = sample(11), a = sample(10);
    const double rt = std::min({k.tip * h, 0.96 * Length(Sub(v, a)), -0.96 * v[1]});
    const int l = 4 + rFlag + 11;
    EXPECT_NEAR(Circumradius(g.At(l), g.At(l + 1), g.At(l + 3)), rt, 1e-3 * rt);
    EXPECT_NEAR(g.At(l + 3)[0], v[0], 2e-6);
    EXPECT_LT(LineDistance(g.At(l), a, v), 1e-5);
    EXPECT_LT(g.At(l + 3)[1], 0); // the top land keeps its width
  }
}

TEST(GearOutline, OneFlankSampleLiesAtTheStartOfTheFlank)
{
  Gear g;
  g.c.Points = 1, g.c.ToothTipBevelSteps = 0;
  Y3dSpline *s = g.Build();
  ASSERT_EQ(s->NumOfCVs, 2 * 2 * 8);
  EXPECT_NEAR(RadiusXY(g.At(0)), kRr, 1e-6);
  const Point want = FlankPoint(0, kRb, kRp, kPitch);
  EXPECT_NEAR(g.At(1)[0], want[0], 2e-6);
  EXPECT_NEAR(g.At(1)[1], want[1], 2e-6);
  // It is the first sample of a many-sampled flank, also on a bevel gear.
  for (float sphere : {0.0f, 2.0f}) {
    SCOPED_TRACE(sphere);
    Gear one, many;
    one.c.Points = 1, one.c.ToothTipBevelSteps = many.c.ToothTipBevelSteps = 0;
    one.c.BevelGearSphereRadius = many.c.BevelGearSphereRadius = sphere;
    ::testing::internal::CaptureStdout();
    one.Build(), many.Build();
    ::testing::internal::GetCapturedStdout();
    const int first = sphere == 0 ? 1 : 0; // after the radial root point
    ASSERT_EQ(one.s.Object->NumOfCVs, 2 * (first + 1) * 8);
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(one.At(first)[k], many.At(first)[k], 1e-6) << k;
  }
  // With fillets on both sides of the single sample every point stays
  // finite.
  g.c.ToothBaseBevelSteps = 2, g.c.ToothTipBevelSteps = 2, g.c.Teeth = 100;
  s = g.Build();
  ASSERT_EQ(s->NumOfCVs, 2 * 5 * 100);
  for (int64_t i = 0; i < s->NumOfCVs; i++)
    for (int k = 0; k < 3; k++)
      ASSERT_TRUE(std::isfinite(s->CVs[i].Position[k])) << i;
}

TEST(GearOutline, NegativeFilletStepsMakeNoFillet)
{
  Gear g;
  g.c.ToothBaseBevelSteps = -3, g.c.ToothTipBevelSteps = -1;
  EXPECT_EQ(g.Build()->NumOfCVs, 2 * 13 * 8);
}

// The bevel preset: 24 teeth at diametral pitch 48 and 22.5 degrees on a
// sphere of radius 2, no fillets.
CircleComponent BevelPreset()
{
  CircleComponent c = DefaultGear();
  c.Teeth = 24, c.DiametralPitch = 48, c.PressureAngle = 22.5f, c.BevelGearSphereRadius = 2;
  c.ToothBaseBevelSteps = 0, c.ToothTipBevelSteps = 0, c.Gear2Teeth = 24;
  return c;
}

std::string Built(Gear &g)
{
  ::testing::internal::CaptureStdout();
  g.Build();
  return ::testing::internal::GetCapturedStdout();
}

TEST(BevelGearOutline, FlankPointsLieOnTheSphereWithRadialNormals)
{
  Gear g;
  g.c = BevelPreset();
  const std::string printed = Built(g);
  EXPECT_NE(printed.find("1:1"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("crown"), std::string::npos) << printed;
  Y3dSpline *s = g.s.Object;
  ASSERT_EQ(s->NumOfCVs, 2 * 12 * 24);
  EXPECT_EQ(s->Closed, 1);
  for (int64_t i = 0; i < s->NumOfCVs; i++) {
    const Point p = g.At(i);
    const float *n = s->CVs[i].Normal;
    EXPECT_NEAR(Length(p), 2.0, 1e-5) << i;
    // Gear 1's normal is its point's direction, 0.2 R long.
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(n[k], 0.2 * p[k], 1e-5) << i << " " << k;
  }
  // The tooth is symmetric about the XZ plane.
  for (int k = 0; k < 12; k++) {
    EXPECT_NEAR(g.At(k)[0], g.At(23 - k)[0], 1e-6);
    EXPECT_NEAR(g.At(k)[1], -g.At(23 - k)[1], 1e-6);
    EXPECT_NEAR(g.At(k)[2], g.At(23 - k)[2], 1e-6);
  }
}

TEST(BevelGearOutline, SecondGearOfAPairAndTheCrownGear)
{
  Gear g;
  g.c = BevelPreset();
  g.c.GearIndex = 2, g.c.Gear2Teeth = 36, g.c.Gear2AlphaMul = 0.5f;
  Built(g);
  Y3dSpline *s = g.s.Object;
  ASSERT_EQ(s->NumOfCVs, 2 * 12 * 36);
  bool radial = true;
  for (int64_t i = 0; i < s->NumOfCVs; i++) {
    const Point p = g.At(i);
    const float *n = s->CVs[i].Normal;
    EXPECT_NEAR(Length(p), 2.0, 1e-5) << i;
    radial = radial && std::fabs(n[0] - 0.2 * p[0]) < 1e-4 && std::fabs(n[1] - 0.2 * p[1]) < 1e-4;
  }
  EXPECT_FALSE(radial); // gear 2's normals come from gear 1's expression

  Gear crown;
  crown.c = BevelPreset();
  crown.c.Teeth = 48;
  const std::string printed = Built(crown);
  EXPECT_NE(printed.find("crown"), std::string::npos) << printed;
  ASSERT_EQ(crown.s.Object->NumOfCVs, 2 * 12 * 48);
  for (int64_t i = 0; i < crown.s.Object->NumOfCVs; i++)
    ASSERT_TRUE(std::isfinite(crown.s.Object->CVs[i].Position[0])) << i;
}

TEST(BevelGearOutline, ToothTurnOffsetTurnsBevelFlanksOnly)
{
  for (float sphere : {0.0f, 2.0f}) {
    SCOPED_TRACE(sphere);
    Gear plain, turned;
    plain.c = turned.c = BevelPreset();
    plain.c.BevelGearSphereRadius = turned.c.BevelGearSphereRadius = sphere;
    turned.c.Gear2ToothRotOffset = 5;
    Built(plain), Built(turned);
    ASSERT_EQ(plain.s.Object->NumOfCVs, turned.s.Object->NumOfCVs);
    // The half tooth turns before it is mirrored, so the flanks of a tooth
    // turn opposite ways.
    const double by = sphere != 0 ? -5 * M_PI / 180 : 0;
    for (int64_t i = 0; i < plain.s.Object->NumOfCVs; i++) {
      const Point want = Turned(plain.At(i), i % 24 < 12 ? by : -by);
      EXPECT_NEAR(turned.At(i)[0], want[0], 1e-5) << i;
      EXPECT_NEAR(turned.At(i)[1], want[1], 1e-5) << i;
    }
  }
}

TEST(BevelGearOutline, SphericalInvoluteLiesOnTheUnitSphere)
{
  const double alpha = 22.5 * M_PI / 180;
  const float sinA = (float)(std::sin(M_PI / 4) * std::cos(alpha));
  const float cosA = std::sqrt(1 - sinA * sinA);
  CircleComponent c = BevelPreset();
  c.Gear2AlphaMul = 0.7f;
  for (float t : {0.5f, 1.5707964f, 2.5f, 3.0f}) {
    SCOPED_TRACE(t);
    float w[3], n[3];
    _BevelGearPoint_Wang(&c, 1, n, cosA, sinA, t, sinA, w);
    EXPECT_NEAR(Length({w[0], w[1], w[2]}), 1.0, 1e-6);
    for (int k = 0; k < 3; k++)
      EXPECT_EQ(n[k], w[k]);
    // Gear 2 on its own cone: on the sphere, its normal gear 1's expression.
    const float sinB = (float)(std::sin(36 * M_PI / 2 / 48) * std::cos(alpha));
    const float cosB = std::sqrt(1 - sinB * sinB);
    float w2[3], n2[3], n1[3], w1[3];
    ::testing::internal::CaptureStdout();
    _BevelGearPoint_Wang(&c, 2, n2, cosB, sinB, t, sinA, w2);
    ::testing::internal::GetCapturedStdout();
    _BevelGearPoint_Wang(&c, 1, n1, cosB, sinB, t, sinA, w1);
    EXPECT_NEAR(Length({w2[0], w2[1], w2[2]}), 1.0, 1e-6);
    for (int k = 0; k < 3; k++)
      EXPECT_EQ(n2[k], n1[k]);
  }
}

} // namespace gear_outlines_test

namespace gear_outlines_test {

// Values a stored component may carry, however unlikely: outlines stay
// within their size limit and nothing crashes.
TEST(GearOutline, StoredValuesOfAnyKindGiveABoundedOutline)
{
  const float floats[] = {0.0f, -0.0f, 1.0f, -1.0f, 16.0f, 360.0f, 1e-30f, 1e30f, -1e30f, NAN, INFINITY};
  const int32_t counts[] = {0, 1, -1, 2, 3, 8, 100, 32767, INT32_MAX, INT32_MIN};
  const int16_t steps[] = {0, 1, 3, -1, 32767, -32768};
  uint32_t seed = 12345;
  auto pick = [&seed](size_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (size_t)(seed >> 8) % n;
  };
  auto anyFloat = [&] { return floats[pick(std::size(floats))]; };
  auto anyCount = [&] { return counts[pick(std::size(counts))]; };
  for (int i = 0; i < 400; i++) {
    SCOPED_TRACE(i);
    CircleComponent c = DefaultGear();
    c.Radius = anyFloat(), c.StartAngle = anyFloat(), c.SpiralPitch = anyFloat();
    c.EndAngle = pick(2) ? anyFloat() : c.StartAngle + 360.0f;
    c.Points = anyCount(), c.Teeth = pick(3) ? anyCount() : 0, c.Gear2Teeth = anyCount();
    c.SplType = (int16_t)pick(8);
    c.DiametralPitch = anyFloat(), c.PressureAngle = anyFloat(), c.RootCircleScaleFactor = anyFloat();
    c.ToothBaseBevelRadius = anyFloat(), c.ToothTipBevelRadius = anyFloat();
    c.ToothBaseBevelSteps = steps[pick(std::size(steps))];
    c.ToothTipBevelSteps = steps[pick(std::size(steps))];
    c.BevelGearSphereRadius = pick(2) ? anyFloat() : 0.0f;
    c.GearIndex = (uint8_t)pick(4), c.Internal = (uint8_t)pick(2);
    c.Gear2AlphaMul = anyFloat(), c.Gear2ToothRotOffset = anyFloat(), c.OuterCircleScale = anyFloat();
    HeldSpline s;
    HeldFace face;
    ::testing::internal::CaptureStdout();
    Create(s.AsObject(), c);
    Create(face.AsObject(), c);
    ::testing::internal::GetCapturedStdout();
    EXPECT_LE(s.Object->NumOfCVs, OUTLINE_MAX_CVS);
    EXPECT_GE(s.Object->NumOfCVs, 0);
    ASSERT_NE(face.Object->Exterior, nullptr);
    EXPECT_EQ(face.Object->Exterior->NumOfCVs, s.Object->NumOfCVs);
  }
}

} // namespace gear_outlines_test
