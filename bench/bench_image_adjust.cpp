// Saturation and histogram equalisation of a 4K RGBA8 picture, with libvips's
// histogram equalisation of the same picture in the same run.
#include "yimage.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int64_t _Width = 3840, _Height = 2160;

// A 4K picture of smooth gradients with noise on them, so that its histogram
// is spread like a photograph's.
YpImage *_Picture()
{
  YpImage *image = YpImage_New(_Width, _Height, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 0);
  YpPixelBuffer *b = image->PixelBuffers[0];
  uint32_t seed = 1;
  for (int64_t y = 0; y < _Height; y++) {
    uint8_t *p = b->Data + y * b->BytesPerRow;
    for (int64_t x = 0; x < _Width; x++, p += 4) {
      seed = seed * 1664525 + 1013904223;
      int noise = (int)(seed >> 27);
      p[0] = (uint8_t)((x * 200 / _Width) + noise);
      p[1] = (uint8_t)((y * 180 / _Height) + 40 + noise);
      p[2] = (uint8_t)(((x + y) * 120 / (_Width + _Height)) + noise);
      p[3] = 255;
    }
  }
  return image;
}

void _Report(benchmark::State &state)
{
  state.SetItemsProcessed(state.iterations() * _Width * _Height);
  state.SetBytesProcessed(state.iterations() * _Width * _Height * 4);
}

void BM_ColorSaturation(benchmark::State &state)
{
  YpImage *source = _Picture(), *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  const float saturation = (float)state.range(0) / 100;
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_ColorSaturation(source, destination, saturation));
  _Report(state);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

void BM_HistogramEqualize(benchmark::State &state)
{
  YpImage *source = _Picture(), *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_HistogramEqualize(source, destination, 1, 1));
  _Report(state);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

// libvips equalises each band through its own histogram; its operation cache
// is off so that every iteration computes, into memory like ours. Argument:
// its worker threads (0: its default, one per processor).
void BM_VipsHistEqual(benchmark::State &state)
{
  if (VIPS_INIT("bench_image_adjust")) {
    state.SkipWithError("libvips does not start");
    return;
  }
  vips_cache_set_max(0);
  const int threads = (int)state.range(0);
  const int before = vips_concurrency_get();
  if (threads > 0)
    vips_concurrency_set(threads);
  YpImage *picture = _Picture();
  VipsImage *in = vips_image_new_from_memory(picture->PixelBuffers[0]->Data,
                                             (size_t)(_Width * _Height * 4), (int)_Width,
                                             (int)_Height, 4, VIPS_FORMAT_UCHAR);
  for (auto _ : state) {
    VipsImage *out = nullptr;
    if (vips_hist_equal(in, &out, NULL)) {
      state.SkipWithError(vips_error_buffer());
      break;
    }
    size_t size = 0;
    void *pixels = vips_image_write_to_memory(out, &size);
    benchmark::DoNotOptimize(pixels);
    g_free(pixels);
    g_object_unref(out);
  }
  _Report(state);
  g_object_unref(in);
  vips_concurrency_set(before);
  _Y_Delete(&picture->Header);
}

} // namespace

BENCHMARK(BM_ColorSaturation)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramEqualize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsHistEqual)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
