// Convolution with float kernels over mirrored borders, and edge detection
// with the Scharr gradient pair.
#include "yimage/Convolve.h"
#include "ImageOps.h"

#include "yimage/Copy.h"

#include "ycore/Result.h"

#include <math.h>

#include <algorithm>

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

// Sums of C components per pixel. Within each sum the terms are added
// kernel row by kernel row from the top, each row from the left.
template <typename T, int C>
void _ConvolvePixels(const T *src, T *dst, int64_t w, int64_t h, const _Kernel &k)
{
  const float *weights = k.weights;
  const int64_t kw = k.width, kh = k.height, hx = k.hx, hy = k.hy;

  // Interior: every neighbour lies inside the image. The sums of a run of
  // pixels are kept side by side so that they are computed as vectors.
  constexpr int64_t run = 64;
  for (int64_t y = hy; y < h - hy; y++)
    for (int64_t x0 = hx; x0 < w - hx; x0 += run) {
      const int64_t n = std::min(run, w - hx - x0) * C;
      float sums[run * C] = {};
      for (int64_t j = 0; j < kh; j++) {
        const T *row = src + ((y - hy + j) * w + x0 - hx) * C;
        for (int64_t i = 0; i < kw; i++) {
          const float weight = weights[j * kw + i];
          const T *s = row + i * C;
          for (int64_t t = 0; t < n; t++)
            sums[t] += weight * (float)s[t];
        }
      }
      T *out = dst + (y * w + x0) * C;
      for (int64_t t = 0; t < n; t++)
        out[t] = _Store<T>(sums[t]);
    }

  // Bands along the borders, with every neighbour's index mirrored.
  auto border = [&](int64_t x, int64_t y) {
    float sums[C] = {};
    for (int64_t j = 0; j < kh; j++) {
      const T *row = src + _Mirror(y - hy + j, h) * w * C;
      for (int64_t i = 0; i < kw; i++) {
        const float weight = weights[j * kw + i];
        const T *s = row + _Mirror(x - hx + i, w) * C;
        for (int c = 0; c < C; c++)
          sums[c] += weight * (float)s[c];
      }
    }
    T *out = dst + (y * w + x) * C;
    for (int c = 0; c < C; c++)
      out[c] = _Store<T>(sums[c]);
  };
  auto rows = [&](int64_t from, int64_t to) {
    for (int64_t y = std::max<int64_t>(from, 0); y < std::min(to, h); y++)
      for (int64_t x = 0; x < w; x++)
        border(x, y);
  };
  if (hy > 0) {
    rows(0, hy);
    rows(std::max(h - hy, hy), h);
  }
  if (hx > 0)
    for (int64_t y = hy; y < h - hy; y++) {
      for (int64_t x = 0; x < std::min(hx, w); x++)
        border(x, y);
      for (int64_t x = std::max(w - hx, hx); x < w; x++)
        border(x, y);
    }
}

// Convolves the pixels of one buffer into another of the same format and
// an image's size; false for a format that is not convolved.
bool _ConvolveBuffer(const YpPixelBuffer *from, YpPixelBuffer *to, int64_t w, int64_t h,
                     const _Kernel &k)
{
  const void *s = from->Data;
  void *d = to->Data;
  const YpPixelFormat &f = from->Format;
  switch (f.ComponentType) {
  case YRESTYPE_FLOAT32:
    if (f.PixelType == YpPIXEL_RGBA && f.Channels == 4)
      _ConvolvePixels<float, 4>((const float *)s, (float *)d, w, h, k);
    else if (f.PixelType == YpPIXEL_GRAY && f.Channels == 1)
      _ConvolvePixels<float, 1>((const float *)s, (float *)d, w, h, k);
    else
      return false;
    return true;
  case YRESTYPE_UINT16:
    if (f.PixelType == YpPIXEL_RGBA && f.Channels == 4)
      _ConvolvePixels<uint16_t, 4>((const uint16_t *)s, (uint16_t *)d, w, h, k);
    else if (f.PixelType == YpPIXEL_RGB && f.Channels == 3)
      _ConvolvePixels<uint16_t, 3>((const uint16_t *)s, (uint16_t *)d, w, h, k);
    else if (f.PixelType == YpPIXEL_GRAY && f.Channels == 1)
      _ConvolvePixels<uint16_t, 1>((const uint16_t *)s, (uint16_t *)d, w, h, k);
    else
      return false;
    return true;
  case YRESTYPE_UINT8:
    // RGBA8 and RGBX8 alike: all four bytes, the filler too.
    if ((f.PixelType == YpPIXEL_RGBA || f.PixelType == YpPIXEL_RGB) && f.Channels == 4)
      _ConvolvePixels<uint8_t, 4>((const uint8_t *)s, (uint8_t *)d, w, h, k);
    else if (f.PixelType == YpPIXEL_GRAY && f.Channels == 1)
      _ConvolvePixels<uint8_t, 1>((const uint8_t *)s, (uint8_t *)d, w, h, k);
    else
      return false;
    return true;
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
    _ConvolveBuffer(from, to, w, h,
                    {kernel, kernelWidth, kernelHeight, kernelWidth >> 1, kernelHeight >> 1});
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
  const float *kernels[2] = {YpKernel_Scharr3x3X, YpKernel_Scharr3x3Y};
  YpPixelBuffer *m = _Sized(magnitude, format, w, h);
  float sx = 0, sy = 0, s = 0;
  if (rc == YRES_SUCCESS && w * h > 0) {
    for (int i = 0; i < 2; i++) {
      _ConvolveBuffer(from, g[i], w, h, {kernels[i], 3, 3, 1, 1});
      g[i]->ChangeCounter++;
    }
    const int64_t n = w * h;
    if (isFloat) {
      const float *gx = (const float *)g[0]->Data, *gy = (const float *)g[1]->Data;
      float *out = m ? (float *)m->Data : nullptr;
      int64_t crossed = 0; // pixels whose gradients differ in sign
      for (int64_t i = 0; i < n; i++) {
        const float a = sqrtf(gx[i] * gx[i] + gy[i] * gy[i]);
        if (out)
          out[i] = a;
        sx += a * fabsf(gx[i]);
        sy += a * fabsf(gy[i]);
        s += a;
        crossed += (gx[i] < 0) != (gy[i] < 0);
      }
      if (s > 0) {
        sx /= s;
        sy /= s;
        if (crossed < n / 2)
          sx = -sx;
      }
    } else {
      const uint8_t *gx = g[0]->Data, *gy = g[1]->Data;
      uint8_t *out = m ? m->Data : nullptr;
      for (int64_t i = 0; i < n; i++) {
        const float a = sqrtf((float)(gx[i] * gx[i] + gy[i] * gy[i]));
        // An edge mask: any gradient at all reaches 255.
        if (out)
          out[i] = (uint8_t)std::min(a * 255.99, 255.0);
        sx += a * gx[i];
        sy += a * gy[i];
        s += a;
      }
      if (s > 0) {
        sx /= s;
        sy /= s;
      }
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
