// Reduction by an integer factor n: every result pixel averages an n x n
// block of source pixels, component by component; integer averages round to
// nearest, halves to even.
#include "ScaleInternal.h"

#include <type_traits>

namespace {

// Sums of a block: 64 bits for integers, so that no factor overflows them;
// single precision for floats, rows from the top and each from the left.
template <typename T>
using _Sum = std::conditional_t<std::is_floating_point_v<T>, float,
                                std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>;

template <typename T>
void Reduce(const YpPixelBuffer *from, YpPixelBuffer *to, int64_t w, int64_t h, int64_t n,
            int64_t W, int64_t H)
{
  const int64_t Z = from->BytesPerPixel / (int64_t)sizeof(T), C = std::min<int64_t>(from->Format.Channels, Z);
  // Only the pixels that exist are averaged: a source narrower or lower
  // than n gives blocks of fewer columns or rows.
  const int64_t bw = std::min(n, w), bh = std::min(n, h);
  const int64_t count = bw * bh;
  const float r = (float)(1.0 / (double)count);
  std::vector<_Sum<T>> sum((size_t)C);
  for (int64_t Y = 0; Y < H; Y++) {
    T *d = (T *)_YpPixelAt(to, 0, Y);
    for (int64_t X = 0; X < W; X++, d += Z) {
      std::fill(sum.begin(), sum.end(), _Sum<T>{});
      for (int64_t j = 0; j < bh; j++) {
        const T *s = (const T *)_YpPixelAt(from, X * n, Y * n + j);
        for (int64_t i = 0; i < bw; i++, s += Z)
          for (int64_t c = 0; c < C; c++)
            sum[(size_t)c] += s[c];
      }
      for (int64_t c = 0; c < C; c++) {
        if constexpr (std::is_floating_point_v<T>)
          d[c] = sum[(size_t)c] * r;
        else
          d[c] = (T)_YpRoundedQuotient<_Sum<T>>(sum[(size_t)c], (_Sum<T>)count);
      }
    }
  }
}

} // namespace

int _ImageScaleDownByIntegerBoxFilter(YpImage *source, YpImage *destination, int64_t n)
{
  const int64_t w = source->Width, h = source->Height;
  if (n < 1 || w <= 0 || h <= 0)
    return YRES_INVALID_PARAMETERS;
  const int64_t W = w >= n ? w / n : 1, H = h >= n ? h / n : 1;
  const auto fill = [&](YpPixelBuffer *from, YpPixelBuffer *to) {
    _YpScaleWithType(from->Format.ComponentType,
                     [&]<typename T>(T *) { Reduce<T>(from, to, w, h, n, W, H); });
  };
  return _YpScaleOutput_Build(source, destination, W, H, fill) ? 0 : YRES_NO_MEMORY;
}
