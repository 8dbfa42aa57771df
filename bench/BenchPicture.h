// What the image benchmarks share: a 4K RGBA8 picture of gradients with
// noise on them, and starting libvips for a comparison in the same run.
#ifndef BENCH_BENCHPICTURE_H
#define BENCH_BENCHPICTURE_H

#include "yimage.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

namespace benchpicture {

constexpr int64_t Width = 3840, Height = 2160;

// Smooth gradients with noise on them, so that the histogram is spread like
// a photograph's; 4K unless another size is given.
inline YpImage *Picture(int64_t Width = benchpicture::Width, int64_t Height = benchpicture::Height)
{
  YpImage *image = YpImage_New(Width, Height, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 0);
  YpPixelBuffer *b = image->PixelBuffers[0];
  uint32_t seed = 1;
  for (int64_t y = 0; y < Height; y++) {
    uint8_t *p = b->Data + y * b->BytesPerRow;
    for (int64_t x = 0; x < Width; x++, p += 4) {
      seed = seed * 1664525 + 1013904223;
      const int noise = (int)(seed >> 27);
      p[0] = (uint8_t)((x * 200 / Width) + noise);
      p[1] = (uint8_t)((y * 180 / Height) + 40 + noise);
      p[2] = (uint8_t)(((x + y) * 120 / (Width + Height)) + noise);
      p[3] = 255;
    }
  }
  return image;
}

// Starts libvips with its operation cache off, so that every iteration
// computes, and its worker threads set from the benchmark's argument (0: its
// default, one per processor). The thread count it had before, to be given
// back to vips_concurrency_set at the end; -1 when libvips does not start.
inline int VipsStart(benchmark::State &state, const char *program)
{
  if (VIPS_INIT(program)) {
    state.SkipWithError("libvips does not start");
    return -1;
  }
  vips_cache_set_max(0);
  const int threads = (int)state.range(0);
  const int before = vips_concurrency_get();
  if (threads > 0)
    vips_concurrency_set(threads);
  return before;
}

// The first buffer of a picture (RGBA of bytes or floats) as a libvips image
// of four bands on the same pixels.
inline VipsImage *VipsPicture(const YpImage *picture)
{
  const YpPixelBuffer *b = picture->PixelBuffers[0];
  const bool real = b->Format.ComponentType == YRESTYPE_FLOAT32;
  return vips_image_new_from_memory(b->Data, (size_t)(picture->Width * picture->Height * b->BytesPerPixel),
                                    (int)picture->Width, (int)picture->Height, 4,
                                    real ? VIPS_FORMAT_FLOAT : VIPS_FORMAT_UCHAR);
}

// Writes a libvips result into memory, which computes it, and releases both.
inline void VipsFinish(VipsImage *out)
{
  size_t size = 0;
  void *pixels = vips_image_write_to_memory(out, &size);
  benchmark::DoNotOptimize(pixels);
  g_free(pixels);
  g_object_unref(out);
}

} // namespace benchpicture

#endif
