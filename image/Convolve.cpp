// Convolution with float kernels over mirrored borders, and edge detection
// with the Scharr gradient pair. Source rows are read into float rows
// padded with their mirrored neighbours, so that every output component is
// the same run of products over the rows and the borders need no path of
// their own; large images are split into bands of rows over the core's
// thread set.
#include "yimage/Convolve.h"
#include "ImageOps.h"

#include "yimage/Copy.h"

#include "ycore/Result.h"

#include "ycore/ThreadJobs.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <new>
#include <numeric>
#include <type_traits>
#include <vector>

const float YpKernel_Sobel3x3X[9] = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
const float YpKernel_Sobel3x3Y[9] = {-1, -2, -1, 0, 0, 0, 1, 2, 1};
const float YpKernel_Scharr3x3X[9] = {3, 0, -3, 10, 0, -10, 3, 0, -3};
const float YpKernel_Scharr3x3Y[9] = {3, 10, 3, 0, 0, 0, -3, -10, -3};

namespace {

// The formats convolved, in the order in which a pair is looked for.
constexpr _YpGeometricFormat _Formats[] = {_YpRGBAf32, _YpRGBAu16, _YpRGBu16, _YpRGBA8,
                                           _YpRGBX8,   _YpGRAYf32, _YpGRAYu16, _YpGRAY8};

struct _Kernel {
  const float *weights;
  int64_t width, height; // odd
  int64_t hx, hy;        // half sizes: the reach on each side
};

// Index c mirrored into 0..n - 1 without repeating the edge (-1 reads 1, n
// reads n - 2), reflected again for as long as it lies outside.
inline int64_t _Mirror(int64_t c, int64_t n)
{
  if (c >= 0 && c < n)
    return c;
  if (n == 1)
    return 0;
  const int64_t period = 2 * (n - 1);
  c = (c < 0 ? -c : c) % period;
  return c < n ? c : period - c;
}

// A sum written into a component: floats as they are, integers truncated
// toward zero and clamped to their range (NaN gives 0).
template <typename T> inline T _Store(float sum)
{
  if constexpr (std::is_same_v<T, float>) {
    return sum;
  } else {
    return _YpTruncF<T>(sum);
  }
}

// Sums are computed 32 components at a time, in four vectors of eight
// floats that stay in registers over all the taps.
typedef float _F8 __attribute__((vector_size(32)));
// The same vector read from any float in memory.
typedef float _F8Unaligned __attribute__((vector_size(32), aligned(4), may_alias));
constexpr int64_t _Block = 32;

// One output row of count components from kh padded float rows: component
// t sums weight (j, i) times rows[j][t + i x C], kernel row by kernel row
// from the top and each row from the left, starting from 0. The rows hold
// readable floats up to count rounded up to the block plus (kw - 1) x C.
template <typename Out>
inline __attribute__((always_inline)) void _RowBody(const float *const *rows, const _Kernel &k,
                                                    int64_t C, int64_t count, Out *out)
{
  const int64_t kw = k.width, kh = k.height;
  for (int64_t t = 0; t < count; t += _Block) {
    _F8 a0 = {}, a1 = {}, a2 = {}, a3 = {};
    const float *weight = k.weights;
    for (int64_t j = 0; j < kh; j++) {
      const float *p = rows[j] + t;
      for (int64_t i = 0; i < kw; i++, p += C) {
        const _F8 w = _F8{} + *weight++;
        a0 += w * *(const _F8Unaligned *)p;
        a1 += w * *(const _F8Unaligned *)(p + 8);
        a2 += w * *(const _F8Unaligned *)(p + 16);
        a3 += w * *(const _F8Unaligned *)(p + 24);
      }
    }
    float sums[_Block];
    memcpy(sums, &a0, sizeof a0);
    memcpy(sums + 8, &a1, sizeof a1);
    memcpy(sums + 16, &a2, sizeof a2);
    memcpy(sums + 24, &a3, sizeof a3);
    const int64_t n = std::min(_Block, count - t);
    for (int64_t u = 0; u < n; u++)
      out[t + u] = _Store<Out>(sums[u]);
  }
}

// The row kernel for processors without AVX2, and with it (chosen once at
// run time; the build assumes no more than the base instruction set). The
// products and sums are separate instructions in both, never fused, so that
// every sum is the same on every processor.
template <typename Out>
void _RowBase(const float *const *rows, const _Kernel &k, int64_t C, int64_t count, Out *out)
{
  _RowBody(rows, k, C, count, out);
}
template <typename Out>
__attribute__((target("avx2"))) void _RowAvx2(const float *const *rows, const _Kernel &k, int64_t C,
                                               int64_t count, Out *out)
{
  _RowBody(rows, k, C, count, out);
}

template <typename Out>
using _RowFunc = void (*)(const float *const *, const _Kernel &, int64_t, int64_t, Out *);

template <typename Out> _RowFunc<Out> _RowKernel()
{
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? _RowAvx2<Out> : _RowBase<Out>;
}

// A convolution of w x h pixels of C components from In into Out.
template <typename In, typename Out> struct _Job {
  const In *src;
  Out *dst;
  int64_t w, h, C;
  _Kernel k;
  int64_t stride; // floats per padded row
  _RowFunc<Out> row;
};

// Rows claimed at a time by a thread, and the columns computed at a time
// over all of them: the slices of the rows that a tile reads stay in the
// processor's cache while the band's rows go over them.
constexpr int64_t _BandRows = 32;
constexpr int64_t _TileFloats = 512;
// A separable mask's bands are taller: each band reads kh - 1 rows beyond
// its own, and with two short passes the reading counts.
constexpr int64_t _SeparableBandRows = 64;

// One worker's padded source rows for a band of output rows y0 to y1 - 1:
// virtual rows y0 - hy to y1 - 1 + hy, each source row mirror(v) as floats
// with hx mirrored pixels on either side and zeros after them.
template <typename In, typename Out> struct _Window {
  const _Job<In, Out> &job;
  std::vector<float> store;
  std::vector<const float *> rows;

  explicit _Window(const _Job<In, Out> &j) : job(j) {}

  bool Allocate()
  {
    try {
      store.assign((size_t)(job.stride * (std::min(_BandRows, job.h) + job.k.height - 1)), 0.0f);
      rows.resize((size_t)job.k.height);
    } catch (const std::bad_alloc &) {
      return false;
    }
    return true;
  }

  void Load(int64_t v, float *to) const
  {
    const int64_t w = job.w, C = job.C, hx = job.k.hx;
    const In *s = job.src + _Mirror(v, job.h) * w * C;
    float *middle = to + hx * C;
    for (int64_t i = 0, n = w * C; i < n; i++)
      middle[i] = (float)s[i];
    for (int64_t x = 1; x <= hx; x++)
      for (int64_t c = 0; c < C; c++) {
        to[(hx - x) * C + c] = (float)s[_Mirror(-x, w) * C + c];
        middle[(w - 1 + x) * C + c] = (float)s[_Mirror(w - 1 + x, w) * C + c];
      }
  }

  // Output rows y0 to y1 - 1, at most _BandRows of them.
  void Band(int64_t y0, int64_t y1)
  {
    const int64_t kh = job.k.height, hy = job.k.hy, count = job.w * job.C;
    for (int64_t v = y0 - hy; v < y1 + hy; v++)
      Load(v, store.data() + (v - y0 + hy) * job.stride);
    for (int64_t t = 0; t < count; t += _TileFloats) {
      const int64_t n = std::min(_TileFloats, count - t);
      for (int64_t y = y0; y < y1; y++) {
        for (int64_t j = 0; j < kh; j++)
          rows[(size_t)j] = store.data() + (y - y0 + j) * job.stride + t;
        job.row(rows.data(), job.k, job.C, n, job.dst + y * count + t);
      }
    }
  }

  // Output rows from to to - 1, band by band.
  void Rows(int64_t from, int64_t to)
  {
    for (int64_t y = from; y < to; y += _BandRows)
      Band(y, std::min(y + _BandRows, to));
  }
};

// A mask that is the outer product of a column and a row of weights:
// weight (j, i) is column[j] x row[i], each product within a relative
// _SeparableSlack of the mask's own weight (zeros exactly zero). Masks of
// Gaussians and boxes built by the callers, normalised or not, are such
// products; they are convolved as a pass down the columns and a pass along
// the rows, kw + kh products per component instead of kw x kh.
struct _Separable {
  std::vector<float> row, column;
};

constexpr double _SeparableSlack = 1.0 / (1 << 20);

// Whether the two passes pay for themselves: below this ratio of products
// the full mask stays as it is.
bool _WorthSeparating(const _Kernel &k)
{
  return k.width >= 3 && k.height >= 3 && k.width * k.height >= 2 * (k.width + k.height);
}

// The largest integer dividing all of n integers below 2^24 held as
// floats; 0 when one of them is no such integer.
double _CommonDivisor(const float *v, int64_t n)
{
  int64_t g = 0;
  for (int64_t i = 0; i < n; i++) {
    const float a = fabsf(v[i]);
    if (!(a < (1 << 24)) || a != floorf(a))
      return 0;
    g = std::gcd(g, (int64_t)a);
  }
  return (double)g;
}

// The column and row of a mask that is their outer product, factored
// around its weight of largest magnitude: the row is that weight's row of
// the mask divided by d, and the column that weight's column times d over
// the weight. Of the divisors tried (1, the weight, and the common divisor
// of an integer row, which keeps integer masks in integers) the one whose
// products come nearest the mask is kept. false for any other mask (and
// for masks holding infinities or NaNs, which fail every comparison).
bool _Separate(const _Kernel &k, _Separable &s)
{
  const int64_t kw = k.width, kh = k.height;
  int64_t pivot = 0;
  for (int64_t t = 0; t < kw * kh; t++)
    if (!(fabsf(k.weights[t]) <= fabsf(k.weights[pivot])))
      pivot = t;
  const double top = k.weights[pivot];
  if (!(top != 0) || !isfinite(top))
    return false;
  const int64_t pj = pivot / kw, pi = pivot % kw;
  const float *line = k.weights + pj * kw;
  const double divisor = _CommonDivisor(line, kw);
  double best = INFINITY;
  _Separable trial;
  trial.row.resize((size_t)kw);
  trial.column.resize((size_t)kh);
  for (const double d : {1.0, top, divisor}) {
    if (d == 0)
      continue;
    for (int64_t i = 0; i < kw; i++)
      trial.row[(size_t)i] = (float)(line[i] / d);
    for (int64_t j = 0; j < kh; j++)
      trial.column[(size_t)j] = (float)(k.weights[j * kw + pi] * d / top);
    // The largest error of a product relative to its weight.
    double worst = 0;
    for (int64_t j = 0; j < kh && worst <= _SeparableSlack; j++)
      for (int64_t i = 0; i < kw; i++) {
        const double w = k.weights[j * kw + i];
        const double product = (double)trial.column[(size_t)j] * trial.row[(size_t)i];
        const double error = product == w ? 0 : fabs(product - w) / fabs(w);
        if (!(error <= worst))
          worst = error;
      }
    if (worst < best) {
      best = worst;
      s = trial;
    }
  }
  return best <= _SeparableSlack;
}

// One worker's rows for a band of output rows by a separable mask, a tile
// of columns at a time: the tile's source rows with their mirrored
// neighbours as floats, summed down by the column into one row, which is
// summed along by the row into the output.
template <typename In, typename Out> struct _SeparableWindow {
  const _Job<In, Out> &job;
  const _Separable &mask;
  _RowFunc<float> down;
  int64_t stride; // floats per tile row
  std::vector<float> store, line;
  std::vector<const float *> rows;

  _SeparableWindow(const _Job<In, Out> &j, const _Separable &m)
      : job(j), mask(m), down(_RowKernel<float>()),
        stride((_TileFloats + (j.k.width - 1) * j.C + _Block - 1) / _Block * _Block)
  {
  }

  bool Allocate()
  {
    try {
      store.assign((size_t)(stride * (std::min(_SeparableBandRows, job.h) + job.k.height - 1)),
                   0.0f);
      line.assign((size_t)(stride + _Block + (job.k.width - 1) * job.C), 0.0f);
      rows.resize((size_t)job.k.height);
    } catch (const std::bad_alloc &) {
      return false;
    }
    return true;
  }

  // Pixels x0 - hx to x1 - 1 + hx of virtual row v, mirrored, as floats.
  void Load(int64_t v, int64_t x0, int64_t x1, float *to) const
  {
    const int64_t w = job.w, C = job.C, hx = job.k.hx;
    const In *s = job.src + _Mirror(v, job.h) * w * C;
    if (x0 - hx >= 0 && x1 + hx <= w) {
      const In *from = s + (x0 - hx) * C;
      for (int64_t i = 0, n = (x1 - x0 + 2 * hx) * C; i < n; i++)
        to[i] = (float)from[i];
      return;
    }
    for (int64_t x = x0 - hx; x < x1 + hx; x++, to += C) {
      const In *p = s + _Mirror(x, w) * C;
      for (int64_t c = 0; c < C; c++)
        to[c] = (float)p[c];
    }
  }

  void Band(int64_t y0, int64_t y1)
  {
    const int64_t kh = job.k.height, hy = job.k.hy, C = job.C, count = job.w * C;
    const _Kernel byColumn{mask.column.data(), 1, kh, 0, hy};
    const _Kernel byRow{mask.row.data(), job.k.width, 1, job.k.hx, 0};
    const int64_t tilePixels = _TileFloats / C;
    for (int64_t x0 = 0; x0 < job.w; x0 += tilePixels) {
      const int64_t x1 = std::min(x0 + tilePixels, job.w);
      const int64_t wide = (x1 - x0 + 2 * job.k.hx) * C;
      for (int64_t v = y0 - hy; v < y1 + hy; v++)
        Load(v, x0, x1, store.data() + (v - y0 + hy) * stride);
      for (int64_t y = y0; y < y1; y++) {
        for (int64_t j = 0; j < kh; j++)
          rows[(size_t)j] = store.data() + (y - y0 + j) * stride;
        down(rows.data(), byColumn, C, wide, line.data());
        const float *along = line.data();
        job.row(&along, byRow, C, (x1 - x0) * C, job.dst + y * count + x0 * C);
      }
    }
  }

  void Rows(int64_t from, int64_t to)
  {
    for (int64_t y = from; y < to; y += _SeparableBandRows)
      Band(y, std::min(y + _SeparableBandRows, to));
  }
};

// Below this many products a convolution stays on the calling thread.
constexpr int64_t _ThreadedProducts = 1 << 21;

// Convolves w x h pixels of C components of src into dst, on the thread
// set's workers when the job is large. false when memory runs out.
template <typename In, typename Out>
bool _ConvolvePixels(const In *src, Out *dst, int64_t w, int64_t h, int64_t C, const _Kernel &k)
{
  const int64_t count = w * C;
  _Job<In, Out> job{};
  job.src = src;
  job.dst = dst;
  job.w = w;
  job.h = h;
  job.C = C;
  job.k = k;
  job.stride = (count + _Block - 1) / _Block * _Block + (k.width - 1) * C;
  job.row = _RowKernel<Out>();
  _Separable separable;
  const bool separate = _WorthSeparating(k) && _Separate(k, separable);
  const int64_t products = separate ? k.width + k.height : k.width * k.height;
  const bool threaded = count * h * products >= _ThreadedProducts;
  // Each thread convolves its bands through a window of its own; one that
  // finds no memory for it leaves its bands to the others.
  if (separate)
    return _YThreads_ForEachChunkByWorker(
        h, _SeparableBandRows,
        [&]() -> YThreadChunkFunc {
          const auto window = std::make_shared<_SeparableWindow<In, Out>>(job, separable);
          if (!window->Allocate())
            return {};
          return [window](int64_t from, int64_t to) { window->Rows(from, to); };
        },
        threaded ? 0 : 1);
  return _YThreads_ForEachChunkByWorker(
      h, _BandRows,
      [&]() -> YThreadChunkFunc {
        const auto window = std::make_shared<_Window<In, Out>>(job);
        if (!window->Allocate())
          return {};
        return [window](int64_t from, int64_t to) { window->Rows(from, to); };
      },
      threaded ? 0 : 1);
}

// Convolves the pixels of one buffer into another of the same format and
// an image's size; false for a format that is not convolved or when memory
// runs out.
bool _ConvolveBuffer(const YpPixelBuffer *from, YpPixelBuffer *to, int64_t w, int64_t h,
                     const _Kernel &k)
{
  const void *s = from->Data;
  void *d = to->Data;
  const YpPixelFormat &f = from->Format;
  const bool rgba = f.PixelType == YpPIXEL_RGBA && f.Channels == 4;
  const bool grey = f.PixelType == YpPIXEL_GRAY && f.Channels == 1;
  switch (f.ComponentType) {
  case YRESTYPE_FLOAT32:
    if (!rgba && !grey)
      return false;
    return _ConvolvePixels((const float *)s, (float *)d, w, h, f.Channels, k);
  case YRESTYPE_UINT16:
    if (!rgba && !grey && !(f.PixelType == YpPIXEL_RGB && f.Channels == 3))
      return false;
    return _ConvolvePixels((const uint16_t *)s, (uint16_t *)d, w, h, f.Channels, k);
  case YRESTYPE_UINT8:
    // RGBA8 and RGBX8 alike: all four bytes, the filler too.
    if (!grey && !(f.PixelType == YpPIXEL_RGB && f.Channels == 4) && !rgba)
      return false;
    return _ConvolvePixels((const uint8_t *)s, (uint8_t *)d, w, h, f.Channels, k);
  default:
    return false;
  }
}

bool _OddPositive(int64_t size)
{
  return size > 0 && (size & 1);
}

// The buffer of the format when the image has pixels of width x height in it.
YpPixelBuffer *_Sized(YpImage *image, const _YpGeometricFormat &f, int64_t w, int64_t h)
{
  if (!image || image->Width != w || image->Height != h)
    return nullptr;
  YpPixelBuffer *b = _YpOps_Find(image, f);
  return b && (b->Data || w * h == 0) ? b : nullptr;
}

} // namespace

int YpImage_Convolve(YpImage *source, YpImage *destination, const float *kernel,
                     int64_t kernelWidth, int64_t kernelHeight)
{
  if (!source)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;
  if (!_OddPositive(kernelWidth) || !_OddPositive(kernelHeight))
    return YRES_OUT_OF_RANGE;
  if (!kernel)
    return YRES_INVALID_PARAMETERS;
  YpPixelBuffer *from = nullptr, *to = nullptr;
  for (const _YpGeometricFormat &f : _Formats) {
    from = _YpOps_Find(source, f);
    to = _YpOps_Find(destination, f);
    if (from && to)
      break;
  }
  if (!from || !to) {
    _YP_IMPLEMENT_ME(" ", " [%s]\n", _YpImage_FormatsText(source).c_str());
    return YRES_NOT_IMPLEMENTED;
  }
  const int64_t w = source->Width, h = source->Height;
  if (_YpPixelCount(source) > 0) {
    if (!from->Data)
      return YRES_NO_DATA;
    if (destination->Width != w || destination->Height != h || !to->Data)
      return YRES_INCOMPATIBLE_DATA;
    if (!_ConvolveBuffer(from, to, w, h,
                         {kernel, kernelWidth, kernelHeight, kernelWidth >> 1, kernelHeight >> 1}))
      return YRES_NO_MEMORY;
  }
  to->ChangeCounter++;
  return YRES_SUCCESS;
}

int YpImage_EdgeDetect(YpImage *source, const float *, const float *, int64_t,
                       YpImage *gradientX, YpImage *gradientY, YpImage *magnitude, float *x,
                       float *y)
{
  if (!source)
    return YRES_NO_DATA;
  const int64_t w = std::max<int64_t>(source->Width, 0), h = std::max<int64_t>(source->Height, 0);
  YpPixelBuffer *from = _YpOps_Find(source, _YpGRAYf32);
  const bool isFloat = from != nullptr;
  const _YpGeometricFormat &format = isFloat ? _YpGRAYf32 : _YpGRAY8;
  if (!isFloat)
    from = _YpOps_Find(source, _YpGRAY8);
  if (!from) {
    _YP_IMPLEMENT_ME(" ", " [%s]\n", _YpImage_FormatsText(source).c_str());
    return YRES_UNSUPPORTED_FORMAT;
  }
  if (w * h > 0 && !from->Data)
    return YRES_NO_DATA;

  // The gradients, in the caller's images or in temporary ones.
  YpImage temporary[2];
  YpImage *gradients[2] = {gradientX, gradientY};
  YpPixelBuffer *g[2] = {};
  int rc = YRES_SUCCESS;
  for (int i = 0; i < 2; i++) {
    if (!gradients[i]) {
      YpImage_Init(&temporary[i]);
      gradients[i] = &temporary[i];
    }
    YpImage_PixelBufferAdd(gradients[i], YpPIXEL_GRAY, 1, format.componentType, YpCREATE_REUSE,
                           nullptr);
    YpImage_Resize(gradients[i], w, h, 0);
    g[i] = _Sized(gradients[i], format, w, h);
    if (!g[i])
      rc = YRES_NO_MEMORY;
  }
  YpPixelBuffer *m = _Sized(magnitude, format, w, h);
  float sx = 0, sy = 0, s = 0;
  const int64_t n = w * h;
  // The signed gradients in floats: in the float path the gradient images
  // themselves; for bytes rows of their own, of which the gradient images
  // get the bytes (negative gradients clamped to 0), while the magnitude
  // comes from both signs.
  std::vector<float> byteGradients;
  const float *gradient[2] = {};
  if (rc == YRES_SUCCESS && n > 0) {
    const float *kernels[2] = {YpKernel_Scharr3x3X, YpKernel_Scharr3x3Y};
    try {
      if (!isFloat)
        byteGradients.resize((size_t)(2 * n));
    } catch (const std::bad_alloc &) {
      rc = YRES_NO_MEMORY;
    }
    for (int i = 0; i < 2 && rc == YRES_SUCCESS; i++) {
      const _Kernel k{kernels[i], 3, 3, 1, 1};
      if (isFloat) {
        if (!_ConvolveBuffer(from, g[i], w, h, k))
          rc = YRES_NO_MEMORY;
        gradient[i] = (const float *)g[i]->Data;
      } else {
        float *to = byteGradients.data() + i * n;
        if (!_ConvolvePixels(from->Data, to, w, h, 1, k))
          rc = YRES_NO_MEMORY;
        for (int64_t p = 0; p < n; p++)
          g[i]->Data[p] = _Store<uint8_t>(to[p]);
        gradient[i] = to;
      }
      g[i]->ChangeCounter++;
    }
  }
  if (rc == YRES_SUCCESS && n > 0) {
    const float *gx = gradient[0], *gy = gradient[1];
    int64_t crossed = 0; // pixels whose gradients differ in sign
    for (int64_t i = 0; i < n; i++) {
      const float a = sqrtf(gx[i] * gx[i] + gy[i] * gy[i]);
      // Bytes take the magnitude itself, truncated and clamped at 255.
      if (m && isFloat)
        ((float *)m->Data)[i] = a;
      else if (m)
        m->Data[i] = _Store<uint8_t>(a);
      sx += a * fabsf(gx[i]);
      sy += a * fabsf(gy[i]);
      s += a;
      crossed += (gx[i] < 0) != (gy[i] < 0);
    }
    if (s > 0) {
      sx /= s;
      sy /= s;
      // The orientation's sign is the float path's alone.
      if (isFloat && crossed < n / 2)
        sx = -sx;
    }
    if (m)
      m->ChangeCounter++;
  }
  if (x)
    *x = sx;
  if (y)
    *y = sy;
  for (int i = 0; i < 2; i++)
    if (gradients[i] == &temporary[i])
      YpImage_FreeContents(&temporary[i]);
  return rc;
}
