// The quintic solver: root counts, roots against polynomials built from
// known roots, and the failures (no fifth power, Newton not converging).
#include "MathTest.h"

#include <algorithm>
#include <complex>
#include <vector>

namespace quintic_test {

using Roots = std::vector<std::complex<double>>;

// The coefficients c0..c5 of the monic polynomial with these roots
// (conjugate pairs given both).
std::vector<double> FromRoots(const Roots &roots)
{
  std::vector<std::complex<double>> c = {1};
  for (auto r : roots) {
    std::vector<std::complex<double>> next(c.size() + 1);
    for (size_t i = 0; i < c.size(); i++) {
      next[i + 1] += c[i];
      next[i] -= r * c[i];
    }
    c = next;
  }
  std::vector<double> real;
  for (auto v : c)
    real.push_back(v.real());
  return real;
}

// Every expected root found among the five within the tolerance, once.
::testing::AssertionResult SameRoots(const double re[5], const double im[5], Roots expected,
                                     double tolerance)
{
  for (int i = 0; i < 5; i++) {
    auto it = std::min_element(expected.begin(), expected.end(), [&](auto a, auto b) {
      return std::abs(a - std::complex<double>(re[i], im[i])) <
             std::abs(b - std::complex<double>(re[i], im[i]));
    });
    if (it == expected.end() || std::abs(*it - std::complex<double>(re[i], im[i])) > tolerance)
      return ::testing::AssertionFailure() << "root " << re[i] << " + " << im[i] << "i not expected";
    expected.erase(it);
  }
  return ::testing::AssertionSuccess();
}

TEST(Y3dQuintic, FindsAllRootsFromTheNewtonRootOn)
{
  // x⁵ - x from 0.9: 1 first, then 0, -1 and ±i.
  const double c[6] = {0, -1, 0, 0, 0, 1};
  double re[5], im[5];
  ASSERT_EQ(Y3d_SolveQuintic(c, re, im, 0.9), 3);
  EXPECT_NEAR(re[0], 1, 1e-12);
  EXPECT_EQ(im[0], 0);
  EXPECT_TRUE(SameRoots(re, im, {1, 0, -1, {0, 1}, {0, -1}}, 1e-9));

  const struct {
    Roots roots;
    double start;
    int real; // -1: not checked
  } cases[] = {
      {{1, 2, 3, -1, -2}, 2.9, 5},
      {{0.5, {0, 1}, {0, -1}, {-1, 2}, {-1, -2}}, 0, 1},
      {{-4, 0.25, 7, {2, 0.5}, {2, -0.5}}, 10, 3},
      // A double root may come out as a pair with a vanishing imaginary part.
      {{1, 1, 2, 2, -3}, -5, -1},
      {{0.3, 0.3, {0, 2}, {0, -2}, 5}, 4, -1},
      {{0.3, 0.35, {0, 2}, {0, -2}, 5}, 4, 3},
  };
  for (const auto &k : cases) {
    std::vector<double> coefficients = FromRoots(k.roots);
    for (double &v : coefficients)
      v *= 2.5; // a leading coefficient other than 1
    int count = Y3d_SolveQuintic(coefficients.data(), re, im, k.start);
    if (k.real >= 0) {
      EXPECT_EQ(count, k.real) << k.roots[0];
    }
    EXPECT_TRUE(SameRoots(re, im, k.roots, 1e-5)) << k.roots[0];
  }
}

TEST(Y3dQuintic, TheLensPolynomialHasItsRootNearTheStart)
{
  // 0.24·s + 0.22·s·y² + s·y⁴ - y⁵ with s the inverse lens scale.
  double s = 1 / 1.001;
  const double c[6] = {0.24 * s, 0, 0.22 * s, 0, s, -1};
  double re[5], im[5];
  ASSERT_GE(Y3d_SolveQuintic(c, re, im, s), 1);
  double y = re[0];
  EXPECT_NEAR(((((c[5] * y + c[4]) * y + c[3]) * y + c[2]) * y + c[1]) * y + c[0], 0, 1e-12);
}

TEST(Y3dQuintic, FailuresWriteNothing)
{
  double re[5] = {7, 7, 7, 7, 7}, im[5] = {7, 7, 7, 7, 7};
  const double quartic[6] = {1, 2, 3, 4, 5, 0};
  EXPECT_EQ(Y3d_SolveQuintic(quartic, re, im, 1), -13);
  // x⁵ - 4x + 4 from 0: Newton cycles 0, 1, 0, 1, ...
  const double cycling[6] = {4, -4, 0, 0, 0, 1};
  EXPECT_EQ(Y3d_SolveQuintic(cycling, re, im, 0), 0);
  // x⁵ - 5x + 10 from 1: the derivative is 0.
  const double flat[6] = {10, -5, 0, 0, 0, 1};
  EXPECT_EQ(Y3d_SolveQuintic(flat, re, im, 1), 0);
  const double fine[6] = {0, -1, 0, 0, 0, 1};
  EXPECT_EQ(Y3d_SolveQuintic(fine, re, im, NAN), 0);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(re[i], 7);
    EXPECT_EQ(im[i], 7);
  }
}

} // namespace quintic_test
