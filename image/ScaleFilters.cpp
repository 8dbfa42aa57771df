// Filter shapes, kept once per process as normalised running sums of their
// curves, and the per-axis tables of taps and weights built from them.
#include "ScaleInternal.h"

#include <math.h>
#include <stdlib.h>

#include <mutex>

namespace {

// The shape caches; filled on first use under the lock, so that scales may
// run on several threads at once.
std::mutex _ShapeLock;
YpFilterShape *ShapeBOX, *ShapeTRIANGLE, *ShapeQUADRATIC, *ShapeMITCHELL, *ShapeGAUSSIAN;

// The Mitchell-Netravali cubic with B = C = 1/3, its coefficients in
// single precision, evaluated in double precision.
constexpr float _P0 = 8.0f / 9.0f, _P2 = -2.0f, _P3 = 7.0f / 6.0f, _Q0 = 16.0f / 9.0f,
                _Q1 = -10.0f / 3.0f, _Q2 = 2.0f, _Q3 = -7.0f / 18.0f;

double FilterMitchell(double x)
{
  const double p0 = _P0, p2 = _P2, p3 = _P3, q0 = _Q0, q1 = _Q1, q2 = _Q2, q3 = _Q3;
  if (x < -2.0)
    return 0.0;
  if (x < -1.0)
    return q0 - x * (q1 - x * (q2 - x * q3));
  if (x < 0.0)
    return (p2 - x * p3) * x * x + p0;
  if (x < 1.0)
    return x * x * (x * p3 + p2) + p0;
  if (x < 2.0)
    return ((x * q3 + q2) * x + q1) * x + q0;
  return 0.0;
}

double FilterBox(double x)
{
  return x >= -0.5 && x < 0.5 ? 1.0 : 0.0;
}

double FilterTriangle(double x)
{
  if (x >= -1.0 && x < 0.0)
    return x + 1.0;
  if (x >= 0.0 && x < 1.0)
    return 1.0 - x;
  return 0.0;
}

double FilterQuadratic(double x)
{
  if (x >= -1.5 && x < -0.5)
    return 0.5 * (x + 1.5) * (x + 1.5);
  if (x >= -0.5 && x < 0.5)
    return 0.75 - x * x;
  if (x >= 0.5 && x < 1.5)
    return 0.5 * (x - 1.5) * (x - 1.5);
  return 0.0;
}

// exp(-(1.5 x)^2) less exp(-5.0625), so that the curve ends at 0 at +-1.5.
double FilterGaussian(double x)
{
  const double u = 1.5 * x;
  return 1.0 / exp(u * u) - 0.006329715427485747;
}

// Samples a curve at 250 points from -R to R into a running sum divided by
// its total. Null when memory runs out.
YpFilterShape *BuildShape(float radius, double (*curve)(double))
{
  YpFilterShape *shape = (YpFilterShape *)malloc(sizeof(YpFilterShape));
  float *table = (float *)malloc(_YpShapeSamples * sizeof(float));
  if (!shape || !table) {
    free(shape);
    free(table);
    return nullptr;
  }
  *shape = {radius, -radius, radius, table};
  double sum = 0.0;
  for (int i = 0; i < _YpShapeSamples; i++) {
    const double x = i * (2.0 * radius) / (_YpShapeSamples - 1) + -(double)radius;
    sum += (double)(float)curve(x);
    table[i] = (float)sum;
  }
  for (float &t : std::span(table, _YpShapeSamples))
    t = (float)(t / sum);
  return shape;
}

YpFilterShape **CacheOf(int kind)
{
  switch (kind) {
  case YpFILTER_BOX: return &ShapeBOX;
  case YpFILTER_TRIANGLE: return &ShapeTRIANGLE;
  case YpFILTER_QUADRATIC: return &ShapeQUADRATIC;
  case YpFILTER_MITCHELL: return &ShapeMITCHELL;
  case YpFILTER_GAUSSIAN: return &ShapeGAUSSIAN;
  default: return nullptr;
  }
}

// Reads a shape's running sum at offsets along the axis.
struct _Cumulative {
  const YpFilterShape *shape;
  double blur;
  float k; // table positions per filter unit

  _Cumulative(const YpFilterShape *s, double blurFactor)
      : shape(s), blur(blurFactor), k((float)((_YpShapeSamples - 1) / (2.0 * s->Radius)))
  {
  }

  // The running sum at offset u; linear between samples, 0 before the
  // first segment (positions down to -1 extend it) and 1 after the last.
  double operator()(float u) const
  {
    const double p = ((double)u / blur - (double)shape->Start) * (double)k;
    if (!(p > -1.0))
      return 0.0;
    if (p >= _YpShapeSamples - 1)
      return 1.0;
    const int i = (int)p;
    const double f = p - i;
    return shape->Table[i + 1] * f + (1.0 - f) * shape->Table[i];
  }

  // The weight of the span u1..u2, times the scale.
  float Weight(float u1, float u2, float scale) const
  {
    return (float)((*this)(u2) - (*this)(u1)) * scale;
  }
};

// A double truncated toward zero within lo..hi (NaN gives lo).
int64_t TruncWithin(double v, int64_t lo, int64_t hi)
{
  if (!(v > (double)lo))
    return lo;
  if (v >= (double)hi)
    return hi;
  return (int64_t)v;
}

// The entry's taps from first to last, weighted by weight(j); integer mode
// quantises each weight to whole units before they are normalised.
template <typename F>
bool FillEntry(YpFilterEntry &e, int64_t first, int64_t last, bool integer, bool dropTrailingZero,
               F weight)
{
  const int64_t n = last - first + 1;
  e.First = first;
  e.Taps = (int32_t)n;
  if (n <= 0) {
    e.WeightSum = 0.0f;
    e.Bias = 0.0f;
    e.Weights = nullptr;
    return true;
  }
  e.Weights = (float *)malloc((size_t)n * sizeof(float));
  if (!e.Weights)
    return false;
  float sum = 0.0f;
  for (int64_t j = 0; j < n; j++) {
    float w = weight(j);
    if (integer)
      w = (float)trunc((double)w + 0.5);
    e.Weights[j] = w;
    sum += w;
  }
  if (integer && sum < 1.0f)
    sum = 1.0f;
  if (dropTrailingZero && n >= 2 && e.Weights[n - 1] == 0.0f)
    e.Taps = (int32_t)(n - 1);
  if (sum > 0.001f) {
    for (int32_t j = 0; j < e.Taps; j++)
      e.Weights[j] /= sum;
    e.WeightSum = 1.0f;
    e.Bias = integer ? 0.5f : 0.0f;
  } else {
    e.WeightSum = sum;
    e.Bias = integer ? sum * 0.5f : 0.0f;
  }
  return true;
}

} // namespace

YpFilterShape *_GetShape(int kind)
{
  YpFilterShape **cache = CacheOf(kind);
  if (!cache)
    return nullptr;
  std::lock_guard<std::mutex> lock(_ShapeLock);
  if (!*cache) {
    switch (kind) {
    case YpFILTER_BOX: *cache = BuildShape(0.5f, FilterBox); break;
    case YpFILTER_TRIANGLE: *cache = BuildShape(1.0f, FilterTriangle); break;
    case YpFILTER_QUADRATIC: *cache = BuildShape(1.5f, FilterQuadratic); break;
    case YpFILTER_MITCHELL: *cache = BuildShape(2.0f, FilterMitchell); break;
    case YpFILTER_GAUSSIAN: *cache = BuildShape(1.5f, FilterGaussian); break;
    }
  }
  return *cache;
}

void Yp_ScaleFree(void)
{
  std::lock_guard<std::mutex> lock(_ShapeLock);
  for (YpFilterShape **cache : {&ShapeBOX, &ShapeTRIANGLE, &ShapeQUADRATIC, &ShapeMITCHELL, &ShapeGAUSSIAN}) {
    if (*cache) {
      free((*cache)->Table);
      free(*cache);
      *cache = nullptr;
    }
  }
}

void _FreeFilter(YpFilterEntry *table, int64_t count)
{
  if (!table)
    return;
  for (int64_t i = 0; i < count; i++)
    free(table[i].Weights);
  free(table);
}

YpFilterEntry *_MakeFilter(const YpFilterShape *shape, int64_t s, int64_t d, int64_t *widest,
                           int floatMode, double blurFactor)
{
  *widest = 0;
  if (!shape || s <= 0 || d <= 0)
    return d <= 0 ? (YpFilterEntry *)calloc(1, sizeof(YpFilterEntry)) : nullptr;
  YpFilterEntry *table = (YpFilterEntry *)calloc((size_t)d, sizeof(YpFilterEntry));
  if (!table)
    return nullptr;
  const bool integer = floatMode == 0;
  const float b = integer ? 4096.0f : 1.0f, fs = (float)s, fd = (float)d;
  const _Cumulative C(shape, blurFactor);
  bool ok = true;
  if (d < s) {
    // Reduction: spans of source pixels measured in output pixels.
    const float J = (float)((double)shape->Radius * blurFactor / (double)d);
    const float M = fs / fd * b * 0.5f;
    for (int64_t i = 0; i < d && ok; i++) {
      const float m = (float)(((double)(float)i + 0.5) / (double)d);
      const int64_t first = TruncWithin((double)((m - J) * fs) + 0.0001, 0, s);
      const int64_t last = TruncWithin((double)((m + J) * fs) - 0.0001, -1, s - 1);
      ok = FillEntry(table[i], first, last, integer, true, [&](int64_t j) {
        const float sf = (float)j + (float)first;
        return C.Weight((sf / fs - m) * fd, ((sf + 1.0f) / fs - m) * fd, M);
      });
    }
  } else {
    // Enlargement: the output pixel's span measured in source pixels.
    const float N = (float)((double)shape->Radius * blurFactor / (double)s);
    const float M = fd / fs * b * 0.5f;
    for (int64_t i = 0; i < d && ok; i++) {
      const float t = (float)i / fd, t2 = (float)(((double)(float)i + 1.0) / (double)d);
      const int64_t first = TruncWithin((double)((t - N) * fs) + 0.5001, 0, s);
      const int64_t last = TruncWithin((double)((N + t2) * fs) - 0.5001, -1, s - 1);
      ok = FillEntry(table[i], first, last, integer, false, [&](int64_t j) {
        const float c = (float)(((double)(first + j) + 0.5) / (double)s);
        return C.Weight((t - c) * fs, (t2 - c) * fs, M);
      });
    }
  }
  if (!ok) {
    _FreeFilter(table, d);
    return nullptr;
  }
  for (int64_t i = 0; i < d; i++)
    *widest = std::max<int64_t>(*widest, table[i].Taps);
  return table;
}
