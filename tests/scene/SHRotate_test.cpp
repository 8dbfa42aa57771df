// Spherical-harmonics rotation: the layout of the band matrices, band 1 from
// the rotation, the higher bands against a numerical projection of the
// rotated real basis, applying them to coefficients, and printing.
#include "MathTest.h"

#include <vector>

namespace shrotate_test {

using namespace math_test;

// The real spherical harmonic (l, m) at the unit direction (x, y, z), in the
// convention whose band 1 is (y, z, x) up to one factor: associated Legendre
// functions without the Condon–Shortley phase, cos(mφ) for m > 0 and
// sin(|m|φ) for m < 0.
double RealSH(int l, int m, double x, double y, double z)
{
  int am = abs(m);
  double sinTheta = sqrt(std::max(0.0, 1 - z * z)), pmm = 1;
  for (int i = 1; i <= am; i++)
    pmm *= (2 * i - 1) * sinTheta;
  double p = pmm;
  if (l > am) {
    double previous = pmm, current = z * (2 * am + 1) * pmm;
    for (int ll = am + 2; ll <= l; ll++) {
      double next = (z * (2 * ll - 1) * current - (ll + am - 1) * previous) / (ll - am);
      previous = current;
      current = next;
    }
    p = current;
  }
  double ratio = 1; // (l - |m|)! / (l + |m|)!
  for (int i = l - am + 1; i <= l + am; i++)
    ratio /= i;
  double k = sqrt((2 * l + 1) / (4 * M_PI) * ratio), phi = atan2(y, x);
  if (m == 0)
    return k * p;
  return sqrt(2.0) * k * p * (m > 0 ? cos(m * phi) : sin(am * phi));
}

// Nodes and weights of Gauss–Legendre quadrature on [-1, 1].
void GaussLegendre(int n, std::vector<double> &nodes, std::vector<double> &weights)
{
  for (int i = 1; i <= n; i++) {
    double z = cos(M_PI * (i - 0.25) / (n + 0.5)), derivative, step;
    do {
      double p1 = 1, p2 = 0;
      for (int j = 1; j <= n; j++) {
        double p3 = p2;
        p2 = p1;
        p1 = ((2 * j - 1) * z * p2 - (j - 1) * p3) / j;
      }
      derivative = n * (z * p1 - p2) / (z * z - 1);
      step = p1 / derivative;
      z -= step;
    } while (fabs(step) > 1e-15);
    nodes.push_back(z);
    weights.push_back(2 / ((1 - z * z) * derivative * derivative));
  }
}

// Element (m, n) of band l for the rotation r: the projection of the rotated
// basis function n, Y_ln(Rᵀx), onto Y_lm, exact for these degrees.
double ProjectedElement(const glm::mat3 &r, int l, int m, int n)
{
  static std::vector<double> nodes, weights;
  if (nodes.empty())
    GaussLegendre(16, nodes, weights);
  const int steps = 32;
  double sum = 0;
  for (size_t i = 0; i < nodes.size(); i++) {
    double z = nodes[i], s = sqrt(1 - z * z);
    for (int j = 0; j < steps; j++) {
      double phi = 2 * M_PI * j / steps;
      glm::dvec3 x(s * cos(phi), s * sin(phi), z), turned = glm::transpose(glm::dmat3(r)) * x;
      sum += weights[i] * (2 * M_PI / steps) * RealSH(l, m, x.x, x.y, x.z) *
             RealSH(l, n, turned.x, turned.y, turned.z);
    }
  }
  return sum;
}

// The record as a vector of bands, for the checks below.
float Element(const Y3dSHMatrix &sh, int l, int m, int n)
{
  return sh.Bands[l].BandValues[(m + l) * (2 * l + 1) + (n + l)];
}

TEST(Y3dSHRotate, LaysOutTheBands)
{
  Y3dSHMatrix sh;
  ASSERT_EQ(Y3d_SHMatrixInit(&sh, 4), 0);
  EXPECT_EQ(sh.NumOfBands, 4);
  int offset = 0;
  for (int l = 0; l < 4; l++) {
    EXPECT_EQ(sh.Bands[l].Band, l);
    EXPECT_EQ(sh.Bands[l].BandSize, 2 * l + 1);
    EXPECT_EQ(sh.Bands[l].NumOfBandValues, (2 * l + 1) * (2 * l + 1));
    EXPECT_EQ(sh.Bands[l].BandValues, sh.SHValues + offset);
    offset += (2 * l + 1) * (2 * l + 1);
  }
  EXPECT_EQ(sh.SHValues[0], 1);
  Y3d_SHMatrixClear(&sh);
  EXPECT_EQ(sh.NumOfBands, 0);
  EXPECT_EQ(sh.Bands, nullptr);
  EXPECT_EQ(sh.SHValues, nullptr);

  EXPECT_EQ(Y3d_SHMatrixInit(&sh, 0), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(sh.SHValues, nullptr);
  EXPECT_EQ(Y3d_SHMatrixInit(&sh, INT32_MAX), YRES_NO_MEMORY);
  EXPECT_EQ(sh.NumOfBands, 0);
  EXPECT_EQ(sh.Bands, nullptr);
}

TEST(Y3dSHRotate, IdentityAndQuarterTurns)
{
  Y3dSHMatrix sh;
  ASSERT_EQ(Y3d_SHMatrixInit(&sh, 5), 0);
  Y3dMatrix r;
  Y3dMatrix_LoadIdentity(r);
  EXPECT_EQ(Y3d_SHRotate(&sh, r), 5);
  for (int l = 0; l < 5; l++)
    for (int m = -l; m <= l; m++)
      for (int n = -l; n <= l; n++)
        EXPECT_EQ(Element(sh, l, m, n), m == n ? 1 : 0) << l << " " << m << " " << n;
  std::vector<float> in(25), out(25);
  for (int i = 0; i < 25; i++)
    in[i] = (float)i - 3.5f;
  Y3d_SHMatrixTransform(&sh, in.data(), out.data(), 5);
  EXPECT_EQ(in, out);

  // 90 degrees about Z carries x onto y: band 1 (y, z, x) = (0, 0, 1) -> (1, 0, 0).
  Y3dMatrix_RotateDeg(r, 'z', 90);
  Y3d_SHRotate(&sh, r);
  const float x[4] = {0, 0, 0, 1};
  float turned[4];
  Y3d_SHMatrixTransform(&sh, x, turned, 2);
  const float y[4] = {0, 1, 0, 0};
  EXPECT_TRUE(Near(turned, y, 4, 1e-7));
  Y3d_SHMatrixClear(&sh);
}

TEST(Y3dSHRotate, BandsMatchTheProjectedRotatedBasis)
{
  std::mt19937 random(15);
  const int bands = 7;
  Y3dSHMatrix sh;
  ASSERT_EQ(Y3d_SHMatrixInit(&sh, bands), 0);
  for (int round = 0; round < 4; round++) {
    Y3dQuaternion q = RandomRotation(random);
    Y3dMatrix r;
    Y3dQuaternion_ToMatrix(&q, r);
    ASSERT_EQ(Y3d_SHRotate(&sh, r), bands);
    glm::mat3 rotation(ToGlm(r));
    for (int l = 1; l < bands; l++)
      for (int m = -l; m <= l; m++)
        for (int n = -l; n <= l; n++)
          EXPECT_NEAR(Element(sh, l, m, n), ProjectedElement(rotation, l, m, n), 2e-5)
              << "band " << l << " (" << m << ", " << n << ")";
  }
  Y3d_SHMatrixClear(&sh);
}

TEST(Y3dSHRotate, TransformsOnlyTheBandsAskedFor)
{
  Y3dSHMatrix sh;
  ASSERT_EQ(Y3d_SHMatrixInit(&sh, 3), 0);
  Y3dMatrix r;
  Y3dMatrix_LoadIdentity(r);
  Y3dMatrix_RotateDeg(r, 'x', 30);
  Y3dMatrix_RotateDeg(r, 'y', -50);
  Y3d_SHRotate(&sh, r);
  std::vector<float> in(16, 1.5f);
  for (int k : {0, 1, 2, 3, 4}) {
    std::vector<float> out(16, -9);
    Y3d_SHMatrixTransform(&sh, in.data(), out.data(), k);
    int written = std::min(k, 3);
    EXPECT_EQ(out[0], 1.5f);
    for (int i = 1; i < 16; i++) {
      if (i >= written * written) {
        EXPECT_EQ(out[i], -9) << "k " << k << " index " << i;
      }
    }
  }

  // One band: nothing past band 0, whose single value stays 1.
  Y3dSHMatrix one;
  ASSERT_EQ(Y3d_SHMatrixInit(&one, 1), 0);
  EXPECT_EQ(Y3d_SHRotate(&one, r), 1);
  EXPECT_EQ(one.SHValues[0], 1);
  Y3d_SHMatrixClear(&one);
  Y3d_SHMatrixClear(&sh);
}

TEST(Y3dSHRotate, PrintsColumns)
{
  Y3dSHMatrix sh;
  ASSERT_EQ(Y3d_SHMatrixInit(&sh, 2), 0);
  Y3dMatrix r;
  Y3dMatrix_LoadIdentity(r);
  Y3dMatrix_RotateSinCos(r, 'z', 0.6f, 0.8f);
  Y3d_SHRotate(&sh, r);
  testing::internal::CaptureStdout();
  Y3d_SHPrintRotation(&sh);
  std::string text = testing::internal::GetCapturedStdout();
  // Column n = -1 of band 1 is (m5, m6, m4) = (0.8, 0, -0.6).
  EXPECT_EQ(text, "-------------------------------------------\n"
                  "1.0000 \n"
                  "0.8000 0.0000 -0.6000 \n"
                  "0.0000 1.0000 0.0000 \n"
                  "0.6000 0.0000 0.8000 \n");
  Y3d_SHMatrixClear(&sh);
}

} // namespace shrotate_test
