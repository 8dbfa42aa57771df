// Rotating matrices: single-axis rotations, the six Euler orders and their
// decomposition (against GLM), gimbal lock, and rotation about an axis.
#include "MathTest.h"

namespace matrixrotate_test {

using namespace math_test;

// The axis of each order's middle rotation.
const char kMiddleAxis[] = "-yzxzxy";

// GLM's matrix of each order, its angles taken in the order's own sequence.
glm::mat4 GlmEuler(int order, glm::vec3 radians)
{
  // The vector holds its angles by axis, while GLM wants them in the order of rotation, so each
  // case permutes them: XZY passes x, z, y. Anything that is not one of the first five orders ends
  // in the ZYX case, so callers must pass a known order.
  float x = radians.x, y = radians.y, z = radians.z;
  switch (order) {
  case Y3DROTATION_XYZ: return glm::eulerAngleXYZ(x, y, z);
  case Y3DROTATION_XZY: return glm::eulerAngleXZY(x, z, y);
  case Y3DROTATION_YXZ: return glm::eulerAngleYXZ(y, x, z);
  case Y3DROTATION_YZX: return glm::eulerAngleYZX(y, z, x);
  case Y3DROTATION_ZXY: return glm::eulerAngleZXY(z, x, y);
  default: return glm::eulerAngleZYX(z, y, x);
  }
}

// The reverse of GlmEuler: the angles come back from GLM in the sequence of the order and are
// sorted into x, y, z. For YZX, a is the Y angle, b the Z and c the X, hence {c, a, b}.
glm::vec3 GlmExtract(int order, const glm::mat4 &m)
{
  float a, b, c;
  switch (order) {
  case Y3DROTATION_XYZ: glm::extractEulerAngleXYZ(m, a, b, c); return {a, b, c};
  case Y3DROTATION_XZY: glm::extractEulerAngleXZY(m, a, b, c); return {a, c, b};
  case Y3DROTATION_YXZ: glm::extractEulerAngleYXZ(m, a, b, c); return {b, a, c};
  case Y3DROTATION_YZX: glm::extractEulerAngleYZX(m, a, b, c); return {c, a, b};
  case Y3DROTATION_ZXY: glm::extractEulerAngleZXY(m, a, b, c); return {b, c, a};
  default: glm::extractEulerAngleZYX(m, a, b, c); return {c, b, a};
  }
}

TEST(Y3dMatrixRotate, SingleAxisRotationsMultiplyOnTheRightOfRows0To2)
{
  std::mt19937 random(4);
  const struct {
    int letter;
    glm::vec3 axis;
  } axes[] = {{'x', {1, 0, 0}}, {'y', {0, 1, 0}}, {'z', {0, 0, 1}}};
  for (const auto &a : axes) {
    Y3dMatrix m;
    RandomMatrix(random, m);
    // Our rotation leaves row 3 alone. With zeros there GLM's version has nothing to mix in that
    // row, so all sixteen elements can be compared.
    m[3] = m[7] = m[11] = 0, m[15] = 1; // GLM rotates the whole column
    glm::mat4 expected = glm::rotate(ToGlm(m), 0.7f, a.axis);
    Y3dMatrix_RotateRad(m, a.letter, 0.7f);
    EXPECT_TRUE(Near(m, expected, 2e-6)) << (char)a.letter;
  }

  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  // A quarter turn about z sends the x axis to y, so column 0 becomes (0, 1, 0). The sine rounds
  // to exactly 1 but the cosine only comes close to 0, which is why two checks are exact and two
  // are not.
  Y3dMatrix_RotateDeg(m, 'z', 90);
  EXPECT_NEAR(m[0], 0, 1e-7);
  EXPECT_EQ(m[1], 1);
  EXPECT_EQ(m[4], -1);
  EXPECT_NEAR(m[5], 0, 1e-7);

  // The projective row and the translation stay.
  Y3dMatrix p, before;
  for (int i = 0; i < 16; i++)
    p[i] = (float)(i + 1);
  Y3dMatrix_Copy(p, before);
  // 0.6 and 0.8 are a valid sine and cosine, as 0.36 + 0.64 = 1. A turn about y mixes columns 0
  // and 2, so elements 4 to 6 of column 1 must stay as well as row 3 and the translation.
  Y3dMatrix_RotateSinCos(p, 'y', 0.6f, 0.8f);
  for (int i : {3, 7, 11, 12, 13, 14, 15, 4, 5, 6})
    EXPECT_EQ(p[i], before[i]) << i;

  // Only the lower-case letters count. 'x' + 256 shares its low byte with 'x', so a letter cut
  // down to a char would wrongly rotate here.
  for (int letter : {(int)'X', (int)'Y', (int)'Z', (int)'a', 0, 'x' + 256}) {
    Y3dMatrix_Copy(before, p);
    Y3dMatrix_RotateDeg(p, letter, 30);
    Y3dMatrix_RotateSinCos(p, letter, 0.6f, 0.8f);
    EXPECT_EQ(0, memcmp(p, before, sizeof p)) << letter;
  }

  Y3dMatrix zRad, twoD;
  Y3dMatrix_Copy(before, zRad);
  Y3dMatrix_Copy(before, twoD);
  Y3dMatrix_RotateRad(zRad, 'z', 1.1f);
  Y3dMatrix_Rotate2DRad(twoD, 1.1f);
  // The 2D form must give the same bits as the z rotation, not just close values.
  EXPECT_EQ(0, memcmp(zRad, twoD, sizeof zRad));
}

TEST(Y3dMatrixRotate, EulerOrdersMatchGlmBothWays)
{
  std::mt19937 random(5);
  // At a middle angle of 90 or -90 the outer two are no longer unique, and at 180 an angle could
  // come back as -180. The ranges stop a degree short of both.
  std::uniform_real_distribution<float> outer(-179, 179), middle(-89, 89);
  for (int order = Y3DROTATION_XYZ; order <= Y3DROTATION_ZYX; order++) {
    for (int round = 0; round < 20; round++) {
      float angles[3] = {outer(random), outer(random), outer(random)};
      // The middle rotation of the order stays within (-90, 90).
      int mid = kMiddleAxis[order] - 'x';
      // The table is indexed from 1, with '-' filling slot 0, and subtracting 'x' turns the letter
      // into 0 to 2. Order XYZ finds 'y', so angles[1] is redrawn from the narrow range.
      angles[mid] = middle(random);

      Y3dMatrix m;
      Y3dMatrix_LoadIdentity(m);
      Y3dMatrix_RotateXYZ(m, angles, order);
      glm::vec3 radians = glm::radians(glm::vec3(angles[0], angles[1], angles[2]));
      EXPECT_TRUE(Near(m, GlmEuler(order, radians), 2e-6)) << "order " << order;

      float back[3];
      Y3dMatrix_ToEuler(m, order, back);
      // This tolerance is in degrees and looser than the matrix one. With the middle angle near 89
      // its cosine is only about 0.017, and dividing out such a small factor magnifies the
      // rounding in the other two angles.
      EXPECT_TRUE(Near(back, angles, 3, 2e-3)) << "order " << order;
      glm::vec3 glmBack = glm::degrees(GlmExtract(order, ToGlm(m)));
      EXPECT_TRUE(Near(back, glm::value_ptr(glmBack), 3, 2e-3)) << "order " << order;
    }
  }
}

// At the lock the outer two rotations turn about the same line, so only a combination of them
// survives and the original pair cannot be recovered.
TEST(Y3dMatrixRotate, GimbalLockKeepsTheRotation)
{
  // Order 6 at Y = 90: Y = 90, Z = 0, X from m9 and m5.
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  const float angles[3] = {10, 90, 30};
  Y3dMatrix_RotateXYZ(m, angles, Y3DROTATION_ZYX);
  float back[3];
  Y3dMatrix_ToEuler(m, Y3DROTATION_ZYX, back);
  // Here m5 is cos(X - Z) and -m9 is sin(X - Z), so the X that comes back is 10 - 30 = -20 with Z
  // set to 0. The factor turns radians into degrees.
  EXPECT_FLOAT_EQ(back[0], atan2f(-m[9], m[5]) * 57.29578f);
  EXPECT_EQ(back[1], 90);
  EXPECT_EQ(back[2], 0);

  // Every order, at both locks: the angles rebuild the matrix.
  for (int order = Y3DROTATION_XZY; order <= Y3DROTATION_ZYX; order++) {
    int mid = kMiddleAxis[order] - 'x';
    for (float lock : {90.0f, -90.0f}) {
      float locked[3] = {25, -40, 70};
      // The middle slot is overwritten with the lock; the other two keep arbitrary values that are
      // not expected back.
      locked[mid] = lock;
      Y3dMatrix r, rebuilt;
      Y3dMatrix_LoadIdentity(r);
      Y3dMatrix_RotateXYZ(r, locked, order);
      Y3dMatrix_ToEuler(r, order, back);
      EXPECT_EQ(back[mid], lock) << "order " << order;
      Y3dMatrix_LoadIdentity(rebuilt);
      Y3dMatrix_RotateXYZ(rebuilt, back, order);
      // The matrices are compared, not the angles, because many outer pairs give the same locked
      // rotation.
      EXPECT_TRUE(Near(rebuilt, r, 16, 1e-5)) << "order " << order << " at " << lock;
    }
  }
}

TEST(Y3dMatrixRotate, UnknownOrdersRotateNothing)
{
  const float angles[3] = {10, 20, 30};
  // The valid orders run from 1 to 6, so 0 and 7 are the nearest values outside.
  for (int order : {0, 7, -1}) {
    Y3dMatrix m;
    Y3dMatrix_LoadIdentity(m);
    Y3dMatrix_RotateXYZ(m, angles, order);
    Y3dMatrix identity;
    Y3dMatrix_LoadIdentity(identity);
    EXPECT_TRUE(Y3dMatrix_Equal(m, identity));
    // The matrix is given a real rotation first, so the zeros below come from the unknown order
    // and not from an identity. Starting out at 1 shows that they are written.
    Y3dMatrix_RotateDeg(m, 'x', 30);
    float out[3] = {1, 1, 1};
    Y3dMatrix_ToEuler(m, order, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
  }
}

TEST(Y3dMatrixRotate, AxisAngleRotationMatchesGlm)
{
  std::mt19937 random(6);
  Y3dMatrix m;
  RandomMatrix(random, m);
  glm::vec3 axis = glm::normalize(glm::vec3(1, -2, 0.5f));
  // Row 3 is not cleared here as it was for the single axes. All sixteen elements must match the
  // full product, so this rotation works on the projective row too.
  glm::mat4 expected = ToGlm(m) * glm::rotate(glm::mat4(1), glm::radians(37.0f), axis);
  Y3dMatrix_RotateAxisAngle(m, glm::value_ptr(axis), 37);
  EXPECT_TRUE(Near(m, expected, 1e-5));
}

TEST(Y3dMatrixRotate, RotationRecordsStartCleared)
{
  Y3dEulerRotation euler = {1, 2, 3, 6};
  Y3dEulerRotation_Init(&euler);
  EXPECT_EQ(euler.X, 0);
  EXPECT_EQ(euler.Z, 0);
  EXPECT_EQ(euler.Order, 0);

  Y3dRotation rotation;
  // Filling the record with set bits first proves that the zeros come from Init. The comparison
  // covers its first eight floats.
  memset(&rotation, 0xff, sizeof rotation);
  Y3dRotation_Init(&rotation);
  const float zeros[8] = {};
  EXPECT_EQ(0, memcmp(&rotation, zeros, sizeof zeros));
  rotation.Values[2] = 5;
  // Set replaces the quaternion but must leave Values alone, which the 5 stored just before shows.
  Y3dRotation_Set(&rotation, 0.1f, 0.2f, 0.3f, 0.9f);
  EXPECT_EQ(rotation.Values[2], 5);
  EXPECT_EQ(rotation.Quaternion.y, 0.2f);
  EXPECT_EQ(rotation.Quaternion.w, 0.9f);
}

} // namespace matrixrotate_test
