// The exposure tone functions over runs of samples: exp and log as
// polynomials in double precision over blocks of samples, which the compiler
// turns into packed arithmetic, with each result checked against an error
// bound so that it is the float the function itself returns.
//
// Why the check settles every bit: the function rounds a double-precision
// result (within one double step of the exact value) to a float. Ours is
// within a bound of the exact value too; when both ends of our value plus or
// minus the bound (doubled, for margin) round to the same float, so does the
// function's value, since rounding never reverses order. When they do not,
// the sample goes through the function.
#include "ToneMapInternal.h"

#include <math.h>
#include <string.h>

#include <cmath>

namespace {

// Samples evaluated together: loops of this fixed count become packed code.
constexpr int _BlockSize = 16;

// The error bounds of the polynomials below, rounding included: relative
// for _Exp; absolute for _Log, besides a part relative to the logarithm
// itself; and one double step of the function's own results.
constexpr double _ExpError = 6e-13, _LogError = 5e-13, _LogRelative = 3.4e-16,
                 _DoubleStep = 2.3e-16;

// The largest |power x log(base)| evaluated here: its exponential stays well
// inside the normal floats.
constexpr double _MaxLogResult = 80.0;
// The largest base of 1 - exp(-base) evaluated here.
constexpr double _MaxSaturated = 700.0;

inline uint64_t _Bits(double d)
{
  uint64_t u;
  memcpy(&u, &d, sizeof u);
  return u;
}

inline double _Double(uint64_t u)
{
  double d;
  memcpy(&d, &u, sizeof d);
  return d;
}

// The polynomial with these coefficients, the highest power's first, at x
// by Horner's rule.
template <size_t N> inline double _Horner(double x, const double (&coefficients)[N])
{
  double p = coefficients[0];
  for (size_t i = 1; i < N; i++)
    p = p * x + coefficients[i];
  return p;
}

constexpr double _Ln2Hi = 6.93147180369123816490e-01; // its low 21 bits are 0
constexpr double _Ln2Lo = 1.90821492927058770002e-10;

// e^y for |y| <= 708: y = n ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor
// series to degree 10 (truncation below 4.4e-13 of the result), 2^n put into
// the exponent.
inline double _Exp(double y)
{
  constexpr double shifter = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer
  double t = y * 1.4426950408889634 + shifter;
  double n = t - shifter;
  int64_t k = (int64_t)(_Bits(t) - _Bits(shifter));
  double r = (y - n * _Ln2Hi) - n * _Ln2Lo;
  constexpr double series[] = {1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0,
                               1.0 / 720.0,     1.0 / 120.0,    1.0 / 24.0,    1.0 / 6.0,
                               0.5,             1.0,            1.0};
  return _Horner(r, series) * _Double((uint64_t)(k + 1023) << 52);
}

// The natural logarithm of a positive normal double: x = 2^e m with m within
// sqrt(1/2) .. sqrt(2), log m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <=
// 0.1716, by its series to s^13 (truncation below 4.6e-13).
inline double _Log(double x)
{
  uint64_t bits = _Bits(x);
  // The biased exponent as a double, without an integer conversion.
  double e = _Double((bits >> 52) | 0x4330000000000000u) - (4503599627370496.0 + 1023.0);
  double m = _Double((bits & 0x000FFFFFFFFFFFFFu) | 0x3FF0000000000000u);
  bool high = m > 1.4142135623730951;
  m = high ? m * 0.5 : m;
  e = high ? e + 1.0 : e;
  double s = (m - 1.0) / (m + 1.0);
  constexpr double series[] = {1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0, 1.0 / 7.0,
                               1.0 / 5.0,  1.0 / 3.0,  1.0};
  return e * _Ln2Hi + (2.0 * s * _Horner(s * s, series) + e * _Ln2Lo);
}

// The float that every value within radius of v rounds to (as a double), or
// NAN when they do not all round alike. Kept in doubles, like every test
// below: masks of one width keep the loops packed.
inline double _Settled(double v, double radius)
{
  double low = (double)(float)(v - radius), high = (double)(float)(v + radius);
  return low == high ? low : NAN;
}

// One block of an exposure function: each result, or NAN where the sample
// must go through the function (which never returns NAN). Three branch-free
// steps, each a loop of its own that becomes packed code; between them NAN
// marks a sample given up.
template <bool Adaptive>
inline void _Block(const _YpToneParams &p, const float *__restrict in, float *__restrict out)
{
  // Locals, so that no store through out can be taken to change them.
  const float bias = p.Bias, gain = p.Gain, exposure = p.Exposure;
  const double power = p.Power, absPower = std::fabs(p.Power);
  double bases[_BlockSize];
  for (int i = 0; i < _BlockSize; i++) {
    double b = (double)((in[i] + bias) * gain * exposure);
    bool ok = (b >= 1.2e-38) & (b <= (Adaptive ? _MaxSaturated : 3.4e38));
    bases[i] = ok ? b : NAN;
  }
  if constexpr (Adaptive)
    for (int i = 0; i < _BlockSize; i++) {
      double b = bases[i];
      bool ok = b == b;
      b = ok ? b : 1.0;
      // exp(-b) is at most 1: its error bounds that of 1 - exp(-b).
      double u = _Settled(1.0 - _Exp(-b), 2.0 * (_ExpError + _DoubleStep));
      bases[i] = (ok & (u > 0.0)) ? u : NAN;
    }
  for (int i = 0; i < _BlockSize; i++) {
    double b = bases[i];
    bool ok = b == b;
    b = ok ? b : 1.0;
    double y = power * _Log(b);
    ok &= (y >= -_MaxLogResult) & (y <= _MaxLogResult);
    y = ok ? y : 0.0;
    double v = _Exp(y);
    // The error of the logarithm, scaled by the power, becomes a relative
    // error of the exponential's result, as does the rounding of y itself.
    double error = absPower * _LogError + std::fabs(y) * (_LogRelative + _DoubleStep) +
                   _ExpError + _DoubleStep;
    out[i] = (float)(ok ? _Settled(v, 2.0 * v * error) : NAN);
  }
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define _YP_PACKED __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define _YP_PACKED
#endif

_YP_PACKED void _BlockAdaptive(const _YpToneParams &p, const float *in, float *out)
{
  _Block<true>(p, in, out);
}

_YP_PACKED void _BlockComponent(const _YpToneParams &p, const float *in, float *out)
{
  _Block<false>(p, in, out);
}

} // namespace

void _YpToneCurve_Make(YpToneFunc function, int32_t channel, void *context, _YpToneCurve *curve)
{
  curve->Function = function;
  curve->Channel = channel;
  curve->Context = context;
  curve->Fast = function && _YpToneFunctionParams(function, channel, context, &curve->Params) &&
                std::isfinite(curve->Params.Power);
}

void _YpToneCurve_Map(const _YpToneCurve &curve, const float *in, int64_t inStride, float *out,
                      int64_t outStride, int64_t n)
{
  YpToneFunc f = curve.Function;
  if (!f) {
    for (int64_t i = 0; i < n; i++)
      out[i * outStride] = in[i * inStride];
    return;
  }
  if (!curve.Fast) {
    for (int64_t i = 0; i < n; i++)
      out[i * outStride] = f(curve.Channel, curve.Context, in[i * inStride]);
    return;
  }
  float samples[_BlockSize], results[_BlockSize];
  void (*block)(const _YpToneParams &, const float *, float *) =
      curve.Params.Adaptive ? _BlockAdaptive : _BlockComponent;
  for (int64_t start = 0; start < n; start += _BlockSize) {
    int64_t count = n - start < _BlockSize ? n - start : _BlockSize;
    for (int64_t i = 0; i < count; i++)
      samples[i] = in[(start + i) * inStride];
    for (int64_t i = count; i < _BlockSize; i++)
      samples[i] = 0.0f;
    block(curve.Params, samples, results);
    // The samples given up are few: looked for once per block.
    bool settled = true;
    for (int i = 0; i < _BlockSize; i++)
      settled &= results[i] == results[i];
    if (!settled)
      for (int64_t i = 0; i < count; i++)
        if (std::isnan(results[i]))
          results[i] = f(curve.Channel, curve.Context, samples[i]);
    for (int64_t i = 0; i < count; i++)
      out[(start + i) * outStride] = results[i];
  }
}
