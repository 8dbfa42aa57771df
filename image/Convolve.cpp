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
  // Each thread convolves its bands through a window of its own; one that
  // finds no memory for it leaves its bands to the others.
  const bool threaded = count * h * k.width * k.height >= _ThreadedProducts;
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
