// Quaternions against GLM: rotations between vectors, products, spherical
// interpolation, axis-angle pairs and the view axis, with their degenerate
// cases.
#include "MathTest.h"

namespace quaternion_test {

using namespace math_test;

TEST(Y3dQuaternion, RotationsBetweenVectorsMatchGlm)
{
  // The fixed seed repeats the same thirty pairs on each run with one standard library; another
  // may differ, as normal_distribution's algorithm is left to the library.
  std::mt19937 random(11);
  std::normal_distribution<float> n;
  for (int i = 0; i < 30; i++) {
    // glm::rotation expects unit vectors.
    glm::vec3 a = glm::normalize(glm::vec3(n(random), n(random), n(random)));
    glm::vec3 b = glm::normalize(glm::vec3(n(random), n(random), n(random)));
    glm::quat expected = glm::rotation(a, b);
    Y3dQuaternion q, old;
    Y3d_VectorsGetQuaternion(glm::value_ptr(a), glm::value_ptr(b), &q);
    EXPECT_TRUE(QuatNear(q, expected, 1e-5));
    // The older form also returns w, which has to equal the stored one exactly; its rotation is
    // held to a tolerance ten times wider.
    float w = Y3d_VectorsGetQuaternionOld(glm::value_ptr(a), glm::value_ptr(b), &old);
    EXPECT_TRUE(QuatNear(old, expected, 1e-4));
    EXPECT_EQ(w, old.w);
    Y3dMatrix m;
    Y3d_VectorsGetRotMatrix(glm::value_ptr(a), glm::value_ptr(b), m);
    EXPECT_TRUE(Near(m, glm::mat4_cast(expected), 1e-5));
  }

  // X onto Y is a quarter turn about Z and pins the storage order: the first column (m0, m1) is
  // the image of X, (0, 1), and the second (m4, m5) the image of Y, (-1, 0). A transposed matrix
  // would swap the 1 and the -1.
  const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  Y3dMatrix m;
  Y3d_VectorsGetRotMatrix(x, y, m);
  EXPECT_NEAR(m[0], 0, 1e-7);
  EXPECT_NEAR(m[1], 1, 1e-7);
  EXPECT_NEAR(m[4], -1, 1e-7);
  EXPECT_NEAR(m[5], 0, 1e-7);
}

TEST(Y3dQuaternion, ParallelAndOppositeVectors)
{
  const float z[3] = {0, 0, 1}, minusZ[3] = {0, 0, -1};
  Y3dQuaternion q;
  // glm::quat takes w first, so (0, 1, 0, 0) means x = 1, w = 0: a half turn about X, matched with
  // no tolerance.
  EXPECT_EQ(Y3d_VectorsGetQuaternionOld(z, minusZ, &q), 0);
  EXPECT_TRUE(QuatNear(q, glm::quat(0, 1, 0, 0), 0));
  EXPECT_EQ(Y3d_VectorsGetQuaternionOld(z, z, &q), 1);
  EXPECT_TRUE(QuatNear(q, glm::quat(1, 0, 0, 0), 0));

  Y3dMatrix m, halfTurnX, identity;
  Y3dMatrix_LoadIdentity(identity);
  Y3d_VectorsGetRotMatrix(z, z, m);
  EXPECT_TRUE(Y3dMatrix_Equal(m, identity));
  Y3d_VectorsGetRotMatrix(z, minusZ, m);
  Y3dQuaternion xTurn = {1, 0, 0, 0};
  Y3dQuaternion_ToMatrix(&xTurn, halfTurnX);
  EXPECT_TRUE(Y3dMatrix_Equal(m, halfTurnX));

  // The half-way form turns exactly opposite vectors half-way about an axis
  // perpendicular to the first.
  const float vectors[][3] = {{0, 0, 1}, {1, 0, 0}, {0.6f, -0.8f, 0}};
  // A vector has many perpendicular axes, so whichever comes back is accepted if it has the right
  // properties: w = cos 90° = 0, unit length, perpendicular to a, and a carried onto b.
  for (const auto &a : vectors) {
    const float b[3] = {-a[0], -a[1], -a[2]};
    Y3d_VectorsGetQuaternion(a, b, &q);
    EXPECT_EQ(q.w, 0);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z, 1, 1e-6);
    EXPECT_NEAR(q.x * a[0] + q.y * a[1] + q.z * a[2], 0, 1e-7);
    glm::vec3 turned = ToGlmQuat(q) * glm::make_vec3(a);
    EXPECT_TRUE(Near(glm::value_ptr(turned), b, 3, 1e-6));
  }
}

TEST(Y3dQuaternion, ProductsMatchGlm)
{
  std::mt19937 random(12);
  for (int i = 0; i < 30; i++) {
    Y3dQuaternion a = RandomRotation(random), b = RandomRotation(random), out;
    glm::quat expected = ToGlmQuat(a) * ToGlmQuat(b);
    Y3dQuaternion_Mult(&a, &b, &out);
    EXPECT_TRUE(QuatNear(out, expected, 1e-6));
    // The output may be the first operand, so every component has to be computed from the old a
    // before a is overwritten. memcmp demands the same bits as the call with a separate output.
    Y3dQuaternion_Mult(&a, &b, &a);
    EXPECT_EQ(0, memcmp(&a, &out, sizeof a));
  }
  Y3dQuaternion a = {0.1f, 0.2f, 0.3f, 0.927362f}, identity = {0, 0, 0, 1}, out;
  Y3dQuaternion_Mult(&a, &identity, &out);
  EXPECT_TRUE(QuatNear(out, ToGlmQuat(a), 1e-7));
}

TEST(Y3dQuaternion, SlerpTakesTheShorterArc)
{
  std::mt19937 random(13);
  for (int i = 0; i < 30; i++) {
    Y3dQuaternion q1 = RandomRotation(random), q2 = RandomRotation(random), out;
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
      Y3dQuaternion_Slerp(&q1, &q2, &out, t);
      // glm::slerp also negates one end when the dot product is negative, so both sides follow the
      // same arc.
      EXPECT_TRUE(QuatNear(out, glm::slerp(ToGlmQuat(q1), ToGlmQuat(q2), t), 2e-6)) << t;
    }
  }
  // q2 = -q1 is the same rotation: q1 all the way.
  Y3dQuaternion q = {0.5f, -0.5f, 0.5f, 0.5f}, minusQ = {-0.5f, 0.5f, -0.5f, -0.5f}, out;
  // The dot product here is -1. After the sign change both ends coincide and the angle between
  // them is 0, where the usual division by its sine has no value.
  for (float t : {0.0f, 0.4f, 1.0f}) {
    Y3dQuaternion_Slerp(&q, &minusQ, &out, t);
    EXPECT_TRUE(QuatNear(out, ToGlmQuat(q), 1e-7)) << t;
  }
}

TEST(Y3dQuaternion, AxisAnglePairs)
{
  // The units differ by direction: Angle goes in as degrees (75) and comes back as radians (about
  // 1.309), so back can't be fed straight into Y3d_AxisAngleToQuaternion.
  Y3dAxisAngle r = {0, 0.6f, 0.8f, 75}, back;
  Y3dQuaternion q;
  Y3d_AxisAngleToQuaternion(&r, &q);
  glm::quat expected = glm::angleAxis(glm::radians(75.0f), glm::vec3(0, 0.6f, 0.8f));
  EXPECT_TRUE(QuatNear(q, expected, 1e-7));
  float angle = Y3dQuaternion_ToAxisAngle(&q, &back);
  EXPECT_EQ(angle, back.Angle);
  EXPECT_NEAR(angle, glm::angle(expected), 1e-6);
  const float axis[3] = {back.x, back.y, back.z};
  EXPECT_TRUE(Near(axis, glm::value_ptr(glm::axis(expected)), 3, 1e-6));

  // No rotation (w = ±1): axis Z, angle 0 or a full turn.
  const Y3dQuaternion none[] = {{0, 0, 0, 1}, {0, 0, 0, -1}};
  // With x = y = z = 0 there is no axis to recover, hence the fixed Z. The angle is 2·acos(w): 0
  // for w = 1, 2π for w = -1.
  for (const auto &n : none) {
    angle = Y3dQuaternion_ToAxisAngle(&n, &back);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
    EXPECT_EQ(back.z, 1);
    EXPECT_FLOAT_EQ(angle, n.w > 0 ? 0 : 2 * 3.14159265f);
  }
}

TEST(Y3dQuaternion, AxisAngleOfRoundedIdentities)
{
  // |w| one ulp beyond 1 is no rotation, not NaN.
  for (float w : {1.0000001f, -1.0000001f}) {
    const Y3dQuaternion q = {0, 0, 0, w};
    Y3dAxisAngle out;
    const float angle = Y3dQuaternion_ToAxisAngle(&q, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 1);
    EXPECT_FLOAT_EQ(angle, w > 0 ? 0 : 2 * 3.14159265f);
  }

  // q·q⁻¹ of small rotations is the identity up to rounding, which puts w
  // above 1 in some of them.
  std::mt19937 random(16);
  std::normal_distribution<float> n;
  std::uniform_real_distribution<float> degrees(1e-4f, 2.0f);
  int beyond = 0;
  for (int i = 0; i < 2000; i++) {
    glm::vec3 axis = glm::normalize(glm::vec3(n(random), n(random), n(random)));
    Y3dAxisAngle r = {axis.x, axis.y, axis.z, degrees(random)}, out;
    Y3dQuaternion q, inverse, product;
    Y3d_AxisAngleToQuaternion(&r, &q);
    // For a unit quaternion the conjugate is the inverse.
    inverse = {-q.x, -q.y, -q.z, q.w};
    Y3dQuaternion_Mult(&q, &inverse, &product);
    // Counts the products that really exceed 1; the check after the loop fails if none did, since
    // the case would then have gone untested.
    beyond += fabsf(product.w) > 1;
    const float angle = Y3dQuaternion_ToAxisAngle(&product, &out);
    ASSERT_TRUE(std::isfinite(angle) && std::isfinite(out.x) && std::isfinite(out.y) &&
                std::isfinite(out.z))
        << i;
    EXPECT_EQ(angle, out.Angle);
    // One float step below 1, w is about 1 - 6e-8 and 2·acos(w) already about 7e-4, so a few steps
    // of rounding fit under this bound.
    EXPECT_LT(angle, 2e-3f) << i; // acos near 1 resolves about 1e-3
  }
  EXPECT_GT(beyond, 0);
}

TEST(Y3dQuaternion, ViewAxisIsTheTurnedMinusZ)
{
  Y3dCoord3 v = Y3dQuaternion_GetViewAxis({0, 0, 0, 1});
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.z, -1);
  std::mt19937 random(14);
  for (int i = 0; i < 10; i++) {
    Y3dQuaternion q = RandomRotation(random);
    v = Y3dQuaternion_GetViewAxis(q);
    glm::vec3 expected = ToGlmQuat(q) * glm::vec3(0, 0, -1);
    const float got[3] = {v.x, v.y, v.z};
    EXPECT_TRUE(Near(got, glm::value_ptr(expected), 3, 1e-6));
  }
}

} // namespace quaternion_test
