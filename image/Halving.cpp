// Halving: every result pixel averages a 2 x 2 block of source pixels (a
// pair for single rows and columns), component by component, rounded to
// nearest. The mip-map chains are built with it.
#include "ScaleInternal.h"

#include <type_traits>

namespace {

// Integer averages round to nearest with halves to even, so that a chain of
// halvings neither darkens nor brightens; float ones multiply. The sums are
// added in the order a, b, c, d.
template <typename T> using _Acc = std::conditional_t<std::is_floating_point_v<T>, float, int32_t>;

template <typename T> T Average(_Acc<T> sum, int count)
{
  if constexpr (std::is_floating_point_v<T>)
    return sum * (count == 2 ? 0.5f : 0.25f);
  else
    return (T)_YpRoundedQuotient<int32_t>(sum, count);
}

// Halves w x h packed pixels of n components; rows are bytesIn and
// bytesOut apart.
template <typename T>
void Halve(const uint8_t *source, int64_t w, int64_t h, int64_t n, int64_t bytesIn,
           uint8_t *destination, int64_t bytesOut)
{
  const int64_t W = w >= 2 ? w / 2 : 1, H = h >= 2 ? h / 2 : 1;
  if (w == 1 || h == 1) {
    // A single column or row: pairs along it.
    const int64_t count = w == 1 ? H : W;
    auto at = [&](const uint8_t *base, int64_t i, int64_t rowBytes) {
      return (const T *)(w == 1 ? base + i * rowBytes : base + i * n * (int64_t)sizeof(T));
    };
    for (int64_t i = 0; i < count; i++) {
      const T *a = at(source, 2 * i, bytesIn), *b = at(source, 2 * i + 1, bytesIn);
      T *d = (T *)at(destination, i, bytesOut);
      for (int64_t c = 0; c < n; c++) {
        _Acc<T> s = a[c];
        s += b[c];
        d[c] = Average<T>(s, 2);
      }
    }
    return;
  }
  for (int64_t y = 0; y < H; y++) {
    const T *top = (const T *)(source + 2 * y * bytesIn);
    const T *bottom = (const T *)(source + (2 * y + 1) * bytesIn);
    T *d = (T *)(destination + y * bytesOut);
    for (int64_t x = 0; x < W; x++, top += 2 * n, bottom += 2 * n, d += n)
      for (int64_t c = 0; c < n; c++) {
        _Acc<T> s = top[c];
        s += top[n + c];
        s += bottom[c];
        s += bottom[n + c];
        d[c] = Average<T>(s, 4);
      }
  }
}

template <typename T>
int HalvePacked(const T *source, int64_t width, int64_t height, int64_t components, T *destination)
{
  if (width <= 1 && height <= 1)
    return YRES_NOTHING_TO_DO;
  if (!source || !destination || width < 1 || height < 1 || components <= 0)
    return YRES_SUCCESS;
  const int64_t W = width >= 2 ? width / 2 : 1;
  const int64_t size = components * (int64_t)sizeof(T);
  Halve<T>((const uint8_t *)source, width, height, components, width * size,
           (uint8_t *)destination, W * size);
  return YRES_SUCCESS;
}

} // namespace

int YpPixels_Scale50Percent_u8(const uint8_t *source, int64_t width, int64_t height,
                               int64_t components, uint8_t *destination)
{
  return HalvePacked(source, width, height, components, destination);
}

int YpPixels_Scale50Percent_u16(const uint16_t *source, int64_t width, int64_t height,
                                int64_t components, uint16_t *destination)
{
  return HalvePacked(source, width, height, components, destination);
}

int YpPixels_Scale50Percent_i16(const int16_t *source, int64_t width, int64_t height,
                                int64_t components, int16_t *destination)
{
  return HalvePacked(source, width, height, components, destination);
}

int YpImage_ScaleQuick50Percent(YpImage *source, YpImage *destination)
{
  if (!source)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;
  const int64_t w = source->Width, h = source->Height;
  if ((w <= 1 && h <= 1) || w < 1 || h < 1)
    return YRES_NOTHING_TO_DO;
  const int64_t W = w >= 2 ? w / 2 : 1, H = h >= 2 ? h / 2 : 1;
  for (YpPixelBuffer *from : _YpBuffers(source))
    if (from && !from->Data)
      return YRES_NO_DATA;
  // The result is built beside the destination, so that the source may be
  // the destination itself and a failure leaves it as it was.
  const auto fill = [&](YpPixelBuffer *from, YpPixelBuffer *to) {
    _YpScaleWithType(from->Format.ComponentType, [&]<typename T>(T *) {
      Halve<T>(from->Data, w, h, from->BytesPerPixel / (int64_t)sizeof(T), from->BytesPerRow,
               to->Data, to->BytesPerRow);
    });
  };
  return _YpScaleOutput_Build(source, destination, W, H, fill) ? YRES_SUCCESS : YRES_NO_MEMORY;
}
