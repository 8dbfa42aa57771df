// The bevel profile's control points.
#include "SceneTest.h"

namespace bevel_test {

using namespace scene_test;

const float *At(const Y3dBevel &b, int i) { return b.Profile->CVs[i].Position; }

TEST(Bevel, ProfileWithAndWithoutSmoothers)
{
  Y3dBevel b;
  Y3dBevel_Init(&b);
  EXPECT_FLOAT_EQ(b.Radius, 0.1f);
  EXPECT_EQ(b.StartSmoother, 1);
  // Four steps need five points on the arc, and the two smoothers add one each, hence 7. Without
  // smoothers, two steps give 3.
  b.Steps = 4, b.Radius = 1;
  EXPECT_GE(Y3dBevel_CreateSegments(&b), 0);
  ASSERT_EQ(b.Profile->NumOfCVs, 7);
  EXPECT_STREQ(b.Profile->Geometry.Object.Header.Name, "BevelProfile");
  const double d = M_PI / 180;
  EXPECT_FLOAT_EQ(At(b, 0)[0], -1);
  EXPECT_FLOAT_EQ(At(b, 0)[1], 1);
  // The inner terms reduce to the sine, so this is 1 - 0.1 x sin(22.5°), about 0.962. The angle is
  // one step, 90° / 4; point 5 uses the third step, 67.5°.
  EXPECT_NEAR(At(b, 1)[1], 1 - 0.1 * (1 - (1 - sin(22.5 * d))), 1e-6);
  EXPECT_NEAR(At(b, 5)[0], 0.1 * -cos(67.5 * d), 1e-6);
  EXPECT_EQ(At(b, 5)[1], 0);
  EXPECT_EQ(At(b, 6)[0], 0);
  EXPECT_EQ(At(b, 6)[1], 0);
  Y3dSpline *profile = b.Profile;

  b.StartSmoother = b.EndSmoother = 0;
  b.Steps = 2;
  EXPECT_GE(Y3dBevel_CreateSegments(&b), 0);
  EXPECT_EQ(b.Profile, profile); // the spline is reused
  ASSERT_EQ(b.Profile->NumOfCVs, 3);
  // With two steps the middle point lies at 45° on the quarter arc: about (-0.707, 0.293).
  EXPECT_NEAR(At(b, 1)[0], -cos(45 * d), 1e-6);
  EXPECT_NEAR(At(b, 1)[1], 1 - sin(45 * d), 1e-6);
  EXPECT_NEAR(At(b, 2)[0], 0, 1e-6);
  EXPECT_NEAR(At(b, 2)[1], 0, 1e-6);

  Y3dBevel copy;
  // The target was never initialised, so the copy must set its fields without reading or releasing
  // old ones.
  Y3dBevel_Copy(&b, &copy);
  ASSERT_NE(copy.Profile, nullptr);
  EXPECT_NE(copy.Profile, b.Profile);
  EXPECT_EQ(copy.Profile->NumOfCVs, 3);
  Y3dBevel_FreeContents(&copy);
  EXPECT_EQ(copy.Profile, nullptr);

  // Fewer than one step would index outside the control points.
  b.Steps = 0;
  EXPECT_EQ(Y3dBevel_CreateSegments(&b), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(b.ProfileValid, 0);
  EXPECT_EQ(b.Profile->NumOfCVs, 0);
  Y3dBevel_FreeContents(&b);

  Y3dBevel empty;
  Y3dBevel_Init(&empty);
  empty.Steps = 3;
  Y3dBevel_Copy(&empty, &copy);
  EXPECT_EQ(copy.Profile, nullptr);
  EXPECT_EQ(copy.Steps, 3);
}

} // namespace bevel_test
