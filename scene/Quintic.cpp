// Complex products and the quintic solver: one real root by Newton's method,
// the remaining quartic by Ferrari's method, all in double precision.
#include "y3d/Vector.h"

#include "ycore/Result.h"

#include <math.h>

#include <algorithm>

namespace {

// Newton steps before the start value counts as not converging.
constexpr int _NewtonLimit = 1000;

// The real roots of x³ + a·x² + b·x + c, each with one Newton correction;
// returns the largest.
double _LargestCubicRoot(double a, double b, double c)
{
  // x = y - a/3 gives y³ + p·y + q.
  double p = b - a * a / 3, q = 2 * a * a * a / 27 - a * b / 3 + c;
  double disc = q * q / 4 + p * p * p / 27;
  double roots[3];
  int n;
  if (disc < 0) {
    // Three real roots, in the trigonometric form.
    double r = sqrt(-p * p * p / 27);
    double phi = acos(std::clamp(-q / (2 * r), -1.0, 1.0));
    double scale = 2 * cbrt(r);
    for (int k = 0; k < 3; k++)
      roots[k] = scale * cos((phi + 2 * M_PI * k) / 3) - a / 3;
    n = 3;
  } else {
    double root = sqrt(disc);
    roots[0] = cbrt(-q / 2 + root) + cbrt(-q / 2 - root) - a / 3;
    n = 1;
  }
  double largest = -1e99;
  for (int k = 0; k < n; k++) {
    double x = roots[k];
    double f = ((x + a) * x + b) * x + c, df = (3 * x + 2 * a) * x + b;
    if (df != 0)
      x -= f / df;
    largest = std::max(largest, x);
  }
  return largest;
}

// The roots of x² + b·x + c into re/im[0..1]; true when they are real.
bool _Quadratic(double b, double c, double *re, double *im)
{
  double disc = b * b - 4 * c;
  if (disc >= 0) {
    double root = sqrt(disc);
    re[0] = (-b + root) / 2, re[1] = (-b - root) / 2;
    im[0] = im[1] = 0;
    return true;
  }
  double root = sqrt(-disc);
  re[0] = re[1] = -b / 2;
  im[0] = root / 2, im[1] = -root / 2;
  return false;
}

// The four roots of q4·y⁴ + q3·y³ + q2·y² + q1·y + q0 into re/im[0..3];
// returns how many are real.
int _Quartic(const double q[5], double *re, double *im)
{
  double a = q[3] / q[4], b = q[2] / q[4], c = q[1] / q[4], d = q[0] / q[4];
  // y = z - a/4 gives the depressed quartic z⁴ + p·z² + r·z + s.
  double p = b - 3 * a * a / 8;
  double r = c - a * b / 2 + a * a * a / 8;
  double s = d - a * c / 4 + a * a * b / 16 - 3 * a * a * a * a / 256;
  // Ferrari: (z² + p/2 + m)² = 2m·z² - r·z + m² + m·p + p²/4 - s, whose right
  // side is a square for a root m of the resolvent cubic; its largest root
  // is never negative (the cubic is -r²/8 at 0).
  double m = std::max(0.0, _LargestCubicRoot(p, p * p / 4 - s, -r * r / 8));
  double w = sqrt(2 * m);
  int real = 0;
  if (w > 0) {
    // z² ∓ w·z + p/2 + m ± r/(2w) = 0.
    real += 2 * _Quadratic(-w, p / 2 + m + r / (2 * w), re, im);
    real += 2 * _Quadratic(w, p / 2 + m - r / (2 * w), re + 2, im + 2);
  } else {
    // r = 0: a quadratic in z², z² = -p/2 ± sqrt(p²/4 - s).
    double disc = p * p / 4 - s;
    for (int k = 0; k < 2; k++) {
      double zr, zi;
      if (disc >= 0) {
        double z2 = -p / 2 + (k == 0 ? 1 : -1) * sqrt(disc);
        zr = z2 >= 0 ? sqrt(z2) : 0;
        zi = z2 >= 0 ? 0 : sqrt(-z2);
      } else {
        // z² = u ± i·v: its square roots are ±(x + i·y) with x = sqrt((|z²| + u)/2).
        double u = -p / 2, v = (k == 0 ? 1 : -1) * sqrt(-disc), modulus = hypot(u, v);
        zr = sqrt((modulus + u) / 2);
        zi = copysign(sqrt((modulus - u) / 2), v);
      }
      re[2 * k] = zr, im[2 * k] = zi;
      re[2 * k + 1] = -zr, im[2 * k + 1] = -zi;
      real += zi == 0 ? 2 : 0;
    }
  }
  for (int k = 0; k < 4; k++)
    re[k] -= a / 4;
  return real;
}

} // namespace

void Y3d_Complexmult(const float a[2], const float b[2], float out[2])
{
  float re = a[0] * b[0] - a[1] * b[1], im = a[0] * b[1] + a[1] * b[0];
  out[0] = re;
  out[1] = im;
}

int Y3d_SolveQuintic(const double c[6], double re[5], double im[5], double x0)
{
  if (c[5] == 0)
    return YRES_INCOMPATIBLE_DATA;
  double x = x0;
  for (int step = 0;; step++) {
    if (step == _NewtonLimit || !isfinite(x))
      return 0;
    double p = ((((c[5] * x + c[4]) * x + c[3]) * x + c[2]) * x + c[1]) * x + c[0];
    if (p == 0)
      break;
    double dp = (((5 * c[5] * x + 4 * c[4]) * x + 3 * c[3]) * x + 2 * c[2]) * x + c[1];
    double delta = p / dp;
    x -= delta;
    if (!(fabs(delta) > 1e-8))
      break;
  }
  if (!isfinite(x))
    return 0; // a step of 0/0 or into infinity
  // Dividing out (x - root) leaves the quartic.
  double q[5];
  q[4] = c[5];
  q[3] = c[4] + x * q[4];
  q[2] = c[3] + x * q[3];
  q[1] = c[2] + x * q[2];
  q[0] = c[1] + x * q[1];
  re[0] = x, im[0] = 0;
  return 1 + _Quartic(q, re + 1, im + 1);
}
