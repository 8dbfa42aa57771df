// What the maths tests share: GLM and Eigen as the references, conversions
// between their matrices and ours (all column-major), and comparisons of
// float arrays within a tolerance.
#pragma once

#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include <Eigen/Dense>

#include "y3d.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <array>
#include <random>
#include <string>

namespace math_test {

// A ray from origin along direction, every other field zero.
inline Y3dRay RayFrom(const std::array<float, 3> &origin, const std::array<float, 3> &direction)
{
  Y3dRay ray{};
  memcpy(ray.Origin, origin.data(), sizeof ray.Origin);
  memcpy(ray.Direction, direction.data(), sizeof ray.Direction);
  return ray;
}

inline glm::mat4 ToGlm(const float *m) { return glm::make_mat4(m); }

inline Eigen::Matrix4f ToEigen(const float *m) { return Eigen::Map<const Eigen::Matrix4f>(m); }

inline void FromEigen(const Eigen::Matrix4f &e, float *m) { memcpy(m, e.data(), 16 * sizeof(float)); }

// Each |actual[i] - expected[i]| within tolerance, the failures named by index.
inline ::testing::AssertionResult Near(const float *actual, const float *expected, int count,
                                       double tolerance)
{
  std::string failures;
  for (int i = 0; i < count; i++)
    if (!(fabs((double)actual[i] - expected[i]) <= tolerance))
      failures += " [" + std::to_string(i) + "] " + std::to_string(actual[i]) + " vs " +
                  std::to_string(expected[i]);
  if (failures.empty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "differ:" << failures;
}

inline ::testing::AssertionResult Near(const float *actual, const glm::mat4 &expected,
                                       double tolerance)
{
  return Near(actual, glm::value_ptr(expected), 16, tolerance);
}

inline glm::quat ToGlmQuat(const Y3dQuaternion &q) { return glm::quat(q.w, q.x, q.y, q.z); }

// The four components x, y, z, w within tolerance.
inline ::testing::AssertionResult QuatNear(const Y3dQuaternion &actual, const glm::quat &expected,
                                           double tolerance)
{
  const float got[4] = {actual.x, actual.y, actual.z, actual.w};
  const float want[4] = {expected.x, expected.y, expected.z, expected.w};
  return Near(got, want, 4, tolerance);
}

// A matrix of random elements in [-1, 1] with a dominant diagonal, so that
// it is well conditioned.
inline void RandomMatrix(std::mt19937 &random, float *m)
{
  std::uniform_real_distribution<float> element(-1, 1);
  for (int i = 0; i < 16; i++)
    m[i] = element(random);
  for (int i = 0; i < 16; i += 5)
    m[i] += 3;
}

// A random unit quaternion.
inline Y3dQuaternion RandomRotation(std::mt19937 &random)
{
  std::normal_distribution<float> n;
  glm::quat q = glm::normalize(glm::quat(n(random), n(random), n(random), n(random)));
  return {q.x, q.y, q.z, q.w};
}

} // namespace math_test
