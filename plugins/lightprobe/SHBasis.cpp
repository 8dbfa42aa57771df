// The real spherical-harmonics basis: normalisation, associated Legendre
// functions with the Condon-Shortley phase, and the basis of one row.
#include "LightProbePrivate.h"

#include <math.h>
#include <stdlib.h>

#include <array>

using namespace lightprobe;

// n! for n = 0..170, in the program's constant data.
static constexpr std::array<double, 171> _Factorials = [] {
  std::array<double, 171> f{};
  f[0] = 1;
  for (int n = 1; n <= 170; n++)
    f[n] = f[n - 1] * n;
  return f;
}();

static double _SH_KTable[LIGHTPROBE_MAXBANDS + 1][LIGHTPROBE_MAXBANDS + 1];
static bool _SH_KTableInitialized = false;

static double _Factorial(int n) { return n >= 0 && n <= 170 ? _Factorials[n] : 0.0; }

double _K(int l, int m)
{
  return sqrt((2 * l + 1) * _Factorial(l - m) / (_Factorial(l + m) * FourPi));
}

void _SH_Init(void)
{
  if (_SH_KTableInitialized)
    return;
  for (int l = 0; l <= LIGHTPROBE_MAXBANDS; l++)
    for (int m = 0; m <= LIGHTPROBE_MAXBANDS; m++)
      _SH_KTable[l][m] = _K(l, m);
  _SH_KTableInitialized = true;
}

// K(l, m) for 0 <= m, l <= 85 (0 for m > l).
static double _KOf(int l, int m) { return _SH_KTableInitialized ? _SH_KTable[l][m] : _K(l, m); }

// P(l, m, x) for 0 <= m <= l.
static double _Legendre(int l, int m, double x)
{
  double pmm = 1, s = sqrt((x + 1) * (1 - x)), f = 1;
  for (int i = 0; i < m; i++) {
    pmm = pmm * -f * s;
    f += 2;
  }
  if (l == m)
    return pmm;
  double pmm1 = x * (2 * m + 1) * pmm;
  if (l == m + 1)
    return pmm1;
  double pll = 0;
  for (int n = m + 2; n <= l; n++) {
    pll = ((2 * n - 1) * x * pmm1 - (n + m - 1) * pmm) / (n - m);
    pmm = pmm1;
    pmm1 = pll;
  }
  return pll;
}

// Y(l, m) from its Legendre factor p = P(l, |m|, x).
static inline double _Basis(int l, int m, double p, double phi)
{
  if (m == 0)
    return _KOf(l, 0) * p;
  if (m > 0)
    return Sqrt2 * _KOf(l, m) * cos(m * phi) * p;
  return Sqrt2 * _KOf(l, -m) * sin(-m * phi) * p;
}

double _SH_SampleCosTheta(int l, int m, double x, double phi)
{
  const int am = abs(m);
  if (l < 0 || l > LIGHTPROBE_MAXBANDS || am > LIGHTPROBE_MAXBANDS)
    return 0;
  return _Basis(l, m, am > l ? 3e180 : _Legendre(l, am, x), phi);
}

double _SH_Sample(int l, int m, double theta, double phi)
{
  return _SH_SampleCosTheta(l, m, cos(theta), phi);
}

namespace lightprobe {

SHRow::SHRow(int bands, double x) : L(bands), P((size_t)(bands + 1) * (bands + 2) / 2)
{
  for (int l = 0; l <= L; l++)
    for (int m = 0; m <= l; m++)
      P[(size_t)l * (l + 1) / 2 + m] = _Legendre(l, m, x);
}

void SHRow::Evaluate(double phi, double *y) const
{
  // cos(m φ) and sin(m φ) once per order instead of once per coefficient;
  // the products are those _SH_SampleCosTheta forms.
  double cosines[LIGHTPROBE_MAXBANDS + 1], sines[LIGHTPROBE_MAXBANDS + 1];
  for (int m = 1; m <= L; m++) {
    cosines[m] = cos(m * phi);
    sines[m] = sin(m * phi);
  }
  for (int l = 0, k = 0; l <= L; l++) {
    const double *p = &P[(size_t)l * (l + 1) / 2];
    for (int m = l; m > 0; m--)
      y[k++] = Sqrt2 * _KOf(l, m) * sines[m] * p[m];
    y[k++] = _KOf(l, 0) * p[0];
    for (int m = 1; m <= l; m++)
      y[k++] = Sqrt2 * _KOf(l, m) * cosines[m] * p[m];
  }
}

} // namespace lightprobe
