// Conversions between matrices, quaternions and axis-angle pairs against
// GLM, and the frames built from normals and tangents.
#include "MathTest.h"

namespace rotationconvert_test {

using namespace math_test;

TEST(Y3dRotationConvert, QuaternionMatricesMatchGlm)
{
  std::mt19937 random(7);
  for (int round = 0; round < 50; round++) {
    Y3dQuaternion q = RandomRotation(random);
    glm::quat g(q.w, q.x, q.y, q.z);
    Y3dMatrix m;
    Y3dQuaternion_ToMatrix(&q, m);
    EXPECT_TRUE(Near(m, glm::mat4_cast(g), 1e-6));

    // The length does not matter.
    Y3dQuaternion scaled = {q.x * 3, q.y * 3, q.z * 3, q.w * 3};
    // Three times the length makes each product of two components nine times as large, so the
    // conversion has to divide by the squared length.
    Y3dMatrix fromScaled;
    Y3dQuaternion_ToMatrix(&scaled, fromScaled);
    EXPECT_TRUE(Near(fromScaled, m, 16, 1e-6));

    // Back to the quaternion, which GLM may give with the other sign.
    Y3dQuaternion back;
    Y3dMatrix_ToQuaternion(m, &back);
    glm::quat expected = glm::quat_cast(glm::mat3(ToGlm(m)));
    // q and -q are the same rotation; a negative dot product shows that the two results have
    // opposite signs.
    float sign = expected.w * back.w + expected.x * back.x + expected.y * back.y +
                         expected.z * back.z < 0 ? -1.0f : 1.0f;
    EXPECT_TRUE(QuatNear(back, sign * expected, 2e-6));
  }
}

TEST(Y3dRotationConvert, ToQuaternionTakesTheLargestDiagonalElement)
{
  // Half turns (trace -1) about X, Y, Z and about the diagonal of X and Y,
  // where m0 and m5 tie.
  const float h = sqrtf(0.5f);
  // In a half turn w is 0, so a formula dividing by w fails and the conversion must start from
  // another component. About X the diagonal is (1, -1, -1) and x is the one to use. About (h, h,
  // 0) it is (0, 0, -1): x and y are equally large, and starting from either gives (h, h, 0, 0).
  const struct {
    float axis[3];
    Y3dQuaternion expected;
  } cases[] = {{{1, 0, 0}, {1, 0, 0, 0}},
               {{0, 1, 0}, {0, 1, 0, 0}},
               {{0, 0, 1}, {0, 0, 1, 0}},
               {{h, h, 0}, {h, h, 0, 0}}};
  for (const auto &c : cases) {
    Y3dMatrix m;
    Y3dAxisAngle turn = {c.axis[0], c.axis[1], c.axis[2], 180};
    Y3d_AxisAngleToMatrix(&turn, m);
    Y3dQuaternion q;
    Y3dMatrix_ToQuaternion(m, &q);
    EXPECT_TRUE(QuatNear(q, ToGlmQuat(c.expected), 1e-6));
  }
}

TEST(Y3dRotationConvert, AxisAngleMatricesMatchGlm)
{
  // The angle is in degrees, and negative to check the direction of the turn; GLM takes radians.
  Y3dAxisAngle r = {0.267261f, 0.534522f, -0.801784f, -123};
  Y3dMatrix m;
  Y3d_AxisAngleToMatrix(&r, m);
  glm::mat4 expected = glm::rotate(glm::mat4(1), glm::radians(-123.0f), glm::vec3(r.x, r.y, r.z));
  EXPECT_TRUE(Near(m, expected, 1e-6));
}

TEST(Y3dRotationConvert, NormalRotationsTurnTheNormalOntoZ)
{
  Y3dMatrix m;
  const float down[3] = {0, 0, -1};
  Y3d_NormalGetDefRotMatrix(down, m);
  const Y3dMatrix halfTurn = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  EXPECT_TRUE(Y3dMatrix_Equal(m, halfTurn));
  // Within 0.00001 of +Z: no turn.
  const float nearlyUp[3] = {0, 0.001f, 0.9999995f};
  // Here 1 - z is 5e-7, so the result is the identity although y is not 0.
  Y3d_NormalGetDefRotMatrix(nearlyUp, m);
  Y3dMatrix identity;
  Y3dMatrix_LoadIdentity(identity);
  EXPECT_TRUE(Y3dMatrix_Equal(m, identity));

  std::mt19937 random(8);
  std::normal_distribution<float> n;
  // The last of these has 1 - z = 5e-5, just outside the range treated as +Z, so it needs a real
  // turn.
  std::vector<glm::vec3> normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0.01f, 0.99995f}};
  for (int i = 0; i < 20; i++)
    normals.push_back(glm::normalize(glm::vec3(n(random), n(random), n(random))));
  for (glm::vec3 normal : normals) {
    Y3d_NormalGetDefRotMatrix(glm::value_ptr(normal), m);
    float p[3] = {normal.x, normal.y, normal.z};
    Y3dMatrix_Transform3DDiv(m, p);
    const float z[3] = {0, 0, 1};
    EXPECT_TRUE(Near(p, z, 3, 1e-5)) << normal.x << " " << normal.y << " " << normal.z;
    glm::mat3 r(ToGlm(m));
    EXPECT_TRUE(Near(glm::value_ptr(glm::transpose(r) * r), glm::value_ptr(glm::mat3(1)), 9, 1e-6));
    for (int e : {3, 7, 11, 12, 13, 14})
      EXPECT_EQ(m[e], 0);
    EXPECT_EQ(m[15], 1);
  }
}

TEST(Y3dRotationConvert, TangentAndNormalGiveTheFrameColumns)
{
  glm::vec3 normal = glm::normalize(glm::vec3(0.2f, 1, -0.3f));
  glm::vec3 tangent = glm::normalize(glm::cross(normal, glm::vec3(0, 0, 1)));
  // Tangent × normal, in this order, makes the columns (tangent, normal, binormal) a right-handed
  // frame. It needs no normalising, as the two are perpendicular unit vectors.
  glm::vec3 binormal = glm::cross(tangent, normal);
  Y3dMatrix m;
  // The filler shows which elements are written: the function sets the 3×3 part and leaves the
  // other seven, even m15, so a caller needing a full 4×4 matrix has to set those first.
  for (float &e : m)
    e = 5;
  Y3d_TangentAndNormalToRotationMatrix(glm::value_ptr(tangent), glm::value_ptr(normal), m);
  glm::mat3 expected(tangent, normal, binormal);
  const float got[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
  EXPECT_TRUE(Near(got, glm::value_ptr(expected), 9, 1e-6));
  for (int e : {3, 7, 11, 12, 13, 14, 15})
    EXPECT_EQ(m[e], 5);
}

} // namespace rotationconvert_test
