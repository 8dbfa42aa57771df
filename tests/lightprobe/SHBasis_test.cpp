// The real SH basis against SciPy, its order and normalisation, and the
// solid angle of lat-long rows.
#include "LightProbePrivate.h"
#include "LightProbeTest.h"

#include <math.h>

#include <vector>

namespace shbasis_test {

#include "data/lightprobe/scipy_reference.inc"

TEST(SHBasis, MatchesSciPy)
{
  _SH_Init();
  for (const SHReference &ref : kSHReference) {
    const double y = _SH_Sample(ref.l, ref.m, ref.theta, ref.phi);
    EXPECT_NEAR(y, ref.value, 1e-9 * (1 + fabs(ref.value)))
        << "l " << ref.l << " m " << ref.m << " theta " << ref.theta << " phi " << ref.phi;
  }
}

TEST(SHBasis, BandZeroOrderAndPhase)
{
  _SH_Init();
  const double k00 = sqrt(1 / 12.566370612);
  EXPECT_DOUBLE_EQ(_K(0, 0), k00);
  for (double x : {-1.0, -0.3, 0.0, 0.8, 1.0})
    EXPECT_DOUBLE_EQ(_SH_SampleCosTheta(0, 0, x, 1.3), k00);
  // Index l² + l + m: (1,-1) is coefficient 1 and follows sin φ, (1,1) is 3
  // and follows cos φ, with the Condon-Shortley sign.
  EXPECT_DOUBLE_EQ(_SH_Sample(1, 1, M_PI / 2, 0), -1.414213562373095 * _K(1, 1));
  EXPECT_LT(_SH_Sample(1, 1, M_PI / 2, 0), 0);
  EXPECT_NEAR(_SH_Sample(1, -1, M_PI / 2, M_PI / 2), -1.414213562373095 * _K(1, 1), 1e-12);
  EXPECT_DOUBLE_EQ(_SH_Sample(1, 0, 0, 0), _K(1, 0));
  // |m| > l and bands beyond the table give 0.
  EXPECT_EQ(_SH_SampleCosTheta(1, 2, 0.5, 0.3), 0);
  EXPECT_EQ(_SH_SampleCosTheta(86, 0, 0.5, 0.3), 0);
  EXPECT_EQ(_K(3, 4), 0);
}

// The passes evaluate a whole row of the basis at once: every value must be
// the one sampled alone, to the bit, in coefficient order l² + l + m.
TEST(SHBasis, RowEqualsSingleSamples)
{
  _SH_Init();
  for (int L : {0, 2, 9, LIGHTPROBE_MAXBANDS})
    for (double x : {-1.0, -0.41, 0.0, 0.73, 1.0}) {
      const lightprobe::SHRow row(L, x);
      std::vector<double> y((size_t)((L + 1) * (L + 1)));
      for (double phi : {0.0, 1.3, 4.9}) {
        row.Evaluate(phi, y.data());
        for (int l = 0; l <= L; l++)
          for (int m = -l; m <= l; m++)
            ASSERT_EQ(y[(size_t)(l * l + l + m)], _SH_SampleCosTheta(l, m, x, phi))
                << "L " << L << " l " << l << " m " << m << " x " << x << " phi " << phi;
      }
    }
}

TEST(SHBasis, LatScaleFactorRowsCoverTheSphere)
{
  const int W = 560, H = 280;
  double sum = 0;
  for (int r = 0; r < H; r++) {
    EXPECT_NEAR(_LatScaleFactor(W, H, r), _LatScaleFactor(W, H, H - 1 - r), 1e-10) << r;
    sum += _LatScaleFactor(W, H, r);
  }
  EXPECT_NEAR(sum * W, 1.0, 1e-5);
  EXPECT_NEAR(_LatScaleFactor(W, H, 139), 1.0018e-05, 1e-9);
  EXPECT_NEAR(_LatScaleFactor(W, H, 0), 5.62e-08, 1e-10);
}

} // namespace shbasis_test
