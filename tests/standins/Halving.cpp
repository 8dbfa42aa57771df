// Stand-in for the image library's exact 50 % reduction until the image
// scaling lands there: the same 2 x 2 box (pairs for single rows and
// columns) over UINT8, UINT16, INT16 and FLOAT32 buffers, packed rows. It is
// its own archive member, so a program that has the real reduction never
// pulls it in.
#include "ycore/Result.h"
#include "yimage.h"

#include <type_traits>

namespace halving_stand_in {

// Integer averages drop the remainder (toward zero for INT16); float ones
// multiply.
template <class T, class Acc> T Mean(Acc sum, int count)
{
  if constexpr (std::is_floating_point_v<Acc>)
    return (T)(sum * (count == 2 ? 0.5f : 0.25f));
  else
    return (T)(sum / count);
}

template <class T, class Acc> void Reduce(const T *src, int64_t w, int64_t h, int64_t n, T *dst)
{
  const int64_t W = w >= 2 ? w / 2 : 1, H = h >= 2 ? h / 2 : 1;
  auto pair = [&](int64_t a, int64_t b, int64_t out) {
    for (int64_t c = 0; c < n; c++) {
      Acc s = (Acc)src[a * n + c];
      s += (Acc)src[b * n + c];
      dst[out * n + c] = Mean<T, Acc>(s, 2);
    }
  };
  if (w == 1) {
    for (int64_t i = 0; i < H; i++)
      pair(2 * i, 2 * i + 1, i);
  } else if (h == 1) {
    for (int64_t i = 0; i < W; i++)
      pair(2 * i, 2 * i + 1, i);
  } else {
    for (int64_t y = 0; y < H; y++)
      for (int64_t x = 0; x < W; x++)
        for (int64_t c = 0; c < n; c++) {
          const T *p = src + ((2 * y) * w + 2 * x) * n + c;
          Acc s = (Acc)p[0];
          s += (Acc)p[n];
          s += (Acc)p[w * n];
          s += (Acc)p[w * n + n];
          dst[(y * W + x) * n + c] = Mean<T, Acc>(s, 4);
        }
  }
}

} // namespace halving_stand_in

extern "C" int YpImage_ScaleQuick50Percent(YpImage *source, YpImage *destination)
{
  using namespace halving_stand_in;
  if (!source || !destination || source == destination)
    return YRES_NO_DATA;
  const int64_t w = source->Width, h = source->Height;
  if (w <= 1 && h <= 1)
    return YRES_NOTHING_TO_DO;
  const int64_t W = w >= 2 ? w / 2 : 1, H = h >= 2 ? h / 2 : 1;
  YpImage_FreePixelBuffers(destination);
  destination->Width = W;
  destination->Height = H;
  for (int64_t i = 0; i < source->PixelBuffers_Count; i++) {
    const YpPixelBuffer *s = source->PixelBuffers[i];
    if (!s->Data)
      return YRES_NO_DATA;
    YpPixelBuffer *d = nullptr;
    if (YpImage_PixelBufferAdd(destination, s->Format.PixelType, s->Format.Channels,
                               s->Format.ComponentType, YpCREATE_ALLOCATE, &d) != 0 || !d)
      return -16;
    const int32_t bpp = s->BytesPerPixel;
    switch (s->Format.ComponentType) {
    case YRESTYPE_UINT8:
      Reduce<uint8_t, int32_t>(s->Data, w, h, bpp, d->Data);
      break;
    case YRESTYPE_UINT16:
      Reduce<uint16_t, int32_t>((const uint16_t *)s->Data, w, h, bpp / 2, (uint16_t *)d->Data);
      break;
    case YRESTYPE_INT16:
      Reduce<int16_t, int32_t>((const int16_t *)s->Data, w, h, bpp / 2, (int16_t *)d->Data);
      break;
    case YRESTYPE_FLOAT32:
      Reduce<float, float>((const float *)s->Data, w, h, bpp / 4, (float *)d->Data);
      break;
    default:
      break;
    }
  }
  return 0;
}
