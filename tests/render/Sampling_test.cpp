// The cosine-weighted hemisphere direction in a tangent frame, checked
// against GLM's vector operations and the distribution's moments.
#include "yrender/Sampling.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <math.h>

// Rebuilds the expected direction from the same two random numbers with GLM, using a tilted
// orthonormal frame so that swapped or ignored axes show up, then tries a normal of length 2 and
// an all-zero frame, which must give zeros and not NaN.
TEST(HemisphereSampleCosineWeightTBN, FollowsTheFrame)
{
  const glm::vec3 n = glm::normalize(glm::vec3(0.2f, 0.3f, 0.9f));
  const glm::vec3 t = glm::normalize(glm::cross(glm::vec3(0, 1, 0), n));
  const glm::vec3 b = glm::cross(n, t);
  const struct {
    float U, V;
  } cases[] = {{0, 0}, {0, 0.7f}, {0.5f, 0.25f}, {0.9f, 0.6f}, {0.999f, 0.1f}};
  for (auto c : cases) {
    float d[3];
    Y3d_HemisphereSampleCosineWeightTBN(c.U, c.V, &t.x, &b.x, &n.x, d);
    // With U = 0.5 and V = 0.25, z and r are both 0.707 and phi is a quarter turn, so the
    // direction lies midway between n and b.
    const float z = sqrtf(1 - c.U), r = sqrtf(c.U), phi = 2 * 3.141592653f * c.V;
    const glm::vec3 expected = glm::normalize(n * z + t * (r * cosf(phi)) + b * (r * sinf(phi)));
    for (int i = 0; i < 3; i++)
      EXPECT_NEAR(d[i], expected[i], 1e-5) << c.U << " " << c.V;
  }
  // u = 0 is the normal itself, normalised.
  const float unnormalised[3] = {0, 0, 2}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  float d[3];
  Y3d_HemisphereSampleCosineWeightTBN(0, 0.3f, x, y, unnormalised, d);
  EXPECT_NEAR(d[2], 1, 1e-6);
  // No frame, no direction.
  const float zero[3] = {0, 0, 0};
  Y3d_HemisphereSampleCosineWeightTBN(0, 0, zero, zero, zero, d);
  EXPECT_TRUE(d[0] == 0 && d[1] == 0 && d[2] == 0);
}

TEST(HemisphereSampleCosineWeightTBN, IsCosineDistributed)
{
  const float t[3] = {1, 0, 0}, b[3] = {0, 1, 0}, n[3] = {0, 0, 1};
  const int strata = 64;
  double sumZ = 0, sumX = 0;
  // Cell midpoints replace random numbers, which makes the result repeatable; z is sqrt(1 - u),
  // whose mean over 0 to 1 is 2/3.
  for (int i = 0; i < strata; i++)
    for (int k = 0; k < strata; k++) {
      float d[3];
      Y3d_HemisphereSampleCosineWeightTBN((i + 0.5f) / strata, (k + 0.5f) / strata, t, b, n, d);
      sumZ += d[2];
      sumX += d[0];
    }
  EXPECT_NEAR(sumZ / (strata * strata), 2.0 / 3.0, 1e-3); // E[cos] under p = cos / pi
  EXPECT_NEAR(sumX / (strata * strata), 0, 1e-3);
}
