// Angles and directions: 2D angles exact on the axes, longitude and
// latitude both ways, polar angles, arc lengths, spherical interpolation
// and axis classification.
#include "MathTest.h"

namespace angle_test {

using namespace math_test;

// Rounds to the float nearest to pi, so results can be compared with it for equality.
const float kPi = 3.14159265f;

TEST(Y3dAngle, TwoDAnglesAreExactOnTheAxes)
{
  // The origin has no direction and is defined as 0. Longer vectors such as (-3, 0) are included
  // because the exact result must not depend on the length.
  const struct {
    float x, y, degrees, radians;
  } cases[] = {{0, 0, 0, 0},           {1, 0, 0, 0},
               {-1, 0, 180, kPi},      {0, 1, 90, kPi / 2},
               {0, -1, -90, -kPi / 2}, {-3, 0, 180, kPi},
               {0, 2.5f, 90, kPi / 2}};
  for (const auto &c : cases) {
    EXPECT_EQ(Y3d_GetAngle2D_deg(c.x, c.y), c.degrees) << c.x << ", " << c.y;
    EXPECT_EQ(Y3d_GetAngle2D_rad(c.x, c.y), c.radians) << c.x << ", " << c.y;
  }
  // Just above -180 below the negative X axis.
  float below = Y3d_GetAngle2D_deg(-1, -1e-6f);
  // The range is open at -180: the negative X axis itself gives +180, and a point just below it
  // comes out slightly above -180, about -179.99994.
  EXPECT_GT(below, -180);
  EXPECT_LT(below, -179.9999f);

  // The fixed seed repeats the same points in each run, so a failure can be reproduced.
  std::mt19937 random(9);
  std::uniform_real_distribution<float> coordinate(-10, 10);
  for (int i = 0; i < 100; i++) {
    float x = coordinate(random), y = coordinate(random);
    EXPECT_NEAR(Y3d_GetAngle2D_rad(x, y), atan2(y, x), 1e-6);
    EXPECT_NEAR(Y3d_GetAngle2D_deg(x, y), atan2(y, x) * 180 / M_PI, 1e-4);
  }
}

TEST(Y3dAngle, LongitudeAndLatitudeRoundTrip)
{
  std::mt19937 random(10);
  // The ranges stop short of 0 and 2 pi (6.283), where the longitude wraps, and of the poles at
  // 1.5708, where it is undefined. Inside them the way back is unique.
  std::uniform_real_distribution<float> lon(0.01f, 6.27f), lat(-1.56f, 1.56f);
  for (int i = 0; i < 100; i++) {
    float longitude = lon(random), latitude = lat(random), p[3], unit[3];
    Y3d_LonLatToXYZ_rad(p, longitude, latitude, 2.5f);
    Y3d_LonLatToXYZUnit_rad(unit, longitude, latitude);
    EXPECT_NEAR(glm::length(glm::make_vec3(p)), 2.5f, 1e-5);
    EXPECT_TRUE(Near(unit, glm::value_ptr(glm::make_vec3(p) / 2.5f), 3, 1e-6));

    float backLon, backLat;
    Y3d_XYZToLonLat_rad(&backLon, &backLat, p[0], p[1], p[2]);
    EXPECT_NEAR(backLon, longitude, 1e-5);
    EXPECT_NEAR(backLat, latitude, 1e-5);
    // The point still comes from the radian form, so both readings must agree up to the unit.
    // Because the degree form below mirrors x and y, it and this reading don't undo each other.
    Y3d_XYZToLonLat_deg(&backLon, &backLat, p[0], p[1], p[2]);
    EXPECT_NEAR(backLon, longitude * 180 / M_PI, 1e-3);
    EXPECT_NEAR(backLat, latitude * 180 / M_PI, 1e-3);

    // The degree form is the mirror image in x and y.
    float d[3];
    Y3d_LonLatToXYZ_deg(d, longitude * 57.29578f, latitude * 57.29578f, 2.5f);
    const float mirrored[3] = {-p[0], -p[1], p[2]};
    EXPECT_TRUE(Near(d, mirrored, 3, 1e-5));
  }

  // A negative longitude is wrapped once.
  float wrapped[3], direct[3];
  Y3d_LonLatToXYZ_deg(wrapped, -90, 10, 1);
  Y3d_LonLatToXYZ_deg(direct, 270, 10, 1);
  // Compared byte for byte: -90 + 360 is exactly 270 in floats, so both calls must compute from
  // the same input.
  EXPECT_EQ(0, memcmp(wrapped, direct, sizeof direct));
}

TEST(Y3dAngle, LongitudeAndLatitudeOnTheAxes)
{
  // Y is the polar axis, and longitude runs from +Z through +X. At the poles the longitude is 0 by
  // definition, and the origin is treated like the upper pole with latitude 90.
  const struct {
    float x, y, z, lonRad, latRad, lonDeg, latDeg;
  } cases[] = {{0, -1, 0, 0, -kPi / 2, 0, -90},        {0, 1, 0, 0, kPi / 2, 0, 90},
               {0, 0, -1, kPi, 0, 180, 0},             {-1, 0, 0, 3 * kPi / 2, 0, 270, 0},
               {1, 0, 0, kPi / 2, 0, 90, 0},           {0, 0, 1, 0, 0, 0, 0},
               {0, 0, 0, 0, kPi / 2, 0, 90}};
  for (const auto &c : cases) {
    float lon, lat;
    Y3d_XYZToLonLat_rad(&lon, &lat, c.x, c.y, c.z);
    EXPECT_FLOAT_EQ(lon, c.lonRad) << c.x << " " << c.y << " " << c.z;
    EXPECT_FLOAT_EQ(lat, c.latRad) << c.x << " " << c.y << " " << c.z;
    Y3d_XYZToLonLat_deg(&lon, &lat, c.x, c.y, c.z);
    EXPECT_EQ(lon, c.lonDeg) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(lat, c.latDeg) << c.x << " " << c.y << " " << c.z;
  }
}

TEST(Y3dAngle, PolarDirections)
{
  float p[3];
  Y3d_PolarToXYZ_rad(p, kPi / 2, kPi / 2);
  const float y[3] = {0, 1, 0};
  EXPECT_TRUE(Near(p, y, 3, 1e-7));
  // The second angle is measured from +Z. When it is 0 the first has no influence, and the result
  // is exactly +Z whatever it is.
  Y3d_PolarToXYZ_rad(p, 0.3f, 0);
  const float z[3] = {0, 0, 1};
  EXPECT_TRUE(Near(p, z, 3, 0));
}

TEST(Y3dAngle, ArcLengthsSnapNearOne)
{
  const float x[3] = {1, 0, 0}, minusX[3] = {-1, 0, 0}, y[3] = {0, 1, 0};
  // Its cosine with X is 0.999995, an angle of about 0.003, yet the length is reported as 0. Very
  // short arcs therefore can't be measured with this function.
  const float nearlyX[3] = {0.999995f, 0.00316f, 0};
  EXPECT_EQ(Y3d_ArcLength(x, x), 0);
  EXPECT_EQ(Y3d_ArcLength(x, nearlyX), 0);
  EXPECT_EQ(Y3d_ArcLength(x, minusX), kPi);
  EXPECT_FLOAT_EQ(Y3d_ArcLength(x, y), kPi / 2);
  // The inputs must have unit length and aren't normalised. A product of 1.5 is outside the domain
  // of the arc cosine, hence NaN.
  const float longer[3] = {1.5f, 0, 0};
  EXPECT_TRUE(isnan(Y3d_ArcLength(x, longer)));
}

TEST(Y3dAngle, SlerpRunsAlongTheGreatCircle)
{
  const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  float out[3];
  Y3d_Slerp3D(x, y, out, 0);
  EXPECT_TRUE(Near(out, x, 3, 1e-7));
  Y3d_Slerp3D(x, y, out, 1);
  EXPECT_TRUE(Near(out, y, 3, 1e-7));
  // A third of the quarter circle is 30 degrees. Linear interpolation would give a vector shorter
  // than 1 at another angle.
  Y3d_Slerp3D(x, y, out, 1.0f / 3);
  const float thirty[3] = {cosf(kPi / 6), sinf(kPi / 6), 0};
  EXPECT_TRUE(Near(out, thirty, 3, 1e-6));
  // Between equal vectors the sine of the angle is 0 and can't be divided by, so the input must
  // come back unchanged, bit for bit.
  Y3d_Slerp3D(x, x, out, 0.7f);
  EXPECT_EQ(0, memcmp(out, x, sizeof x));

  // Exactly opposite vectors turn about an axis perpendicular to the first.
  const float z[3] = {0, 0, 1}, minusZ[3] = {0, 0, -1};
  // Infinitely many great circles join opposite vectors, so only the length and z are checked, and
  // not which way the path bends. At t = 0.25 z is cos 45 degrees, 0.707.
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    Y3d_Slerp3D(z, minusZ, out, t);
    EXPECT_NEAR(glm::length(glm::make_vec3(out)), 1, 1e-6) << t;
    EXPECT_NEAR(out[2], cosf(t * kPi), 1e-6) << t;
  }
}

TEST(Y3dAngle, AxisClassification)
{
  // Magnitudes decide, so -0.5 beats 0.4. Between x and y a near tie goes to y: with tolerance
  // 0.1, 0.95 counts as equal to 1 and gives axis 1, while 0.5 doesn't.
  const struct {
    float v[3], tolerance;
    int axis;
  } principal[] = {{{1, 1, 0}, 0, 1},  {{1, 0.5f, 0}, 0.1f, 0}, {{1, 0.95f, 0}, 0.1f, 1},
                   {{-3, 1, 4}, 0, 2}, {{0.2f, -0.5f, 0.4f}, 0, 1}};
  for (const auto &c : principal)
    EXPECT_EQ(Y3d_PrincipalAxisE(c.v, c.tolerance), c.axis) << c.v[0] << " " << c.v[1];

  // Ids 0 to 2 stand for the positive axes; negative axes, diagonals and the zero vector give 7.
  // The last two rows straddle the limit: y = 0.004 has the cosine 0.999992 and passes, y = 0.005
  // has 0.9999875 and doesn't.
  const struct {
    float x, y, z;
    int id;
  } ids[] = {{0, 0, 5, 2}, {0, 0, -5, 7}, {3, 0, 0, 0}, {0, 0.2f, 0, 1}, {0, 0, 0, 7},
             {1, 1, 0, 7},
             // a cosine within 0.00001 of 1 counts as angle 0
             {1, 0.004f, 0, 0}, {1, 0.005f, 0, 7}};
  for (const auto &c : ids)
    EXPECT_EQ(Y3d_Coord3ToAxisID(c.x, c.y, c.z), c.id) << c.x << " " << c.y << " " << c.z;
}

} // namespace angle_test
