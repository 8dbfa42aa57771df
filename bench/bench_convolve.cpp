// A 5 x 5 convolution of a 4K RGBA8 picture, with libvips's convolution of
// the same picture by the same mask in the same run, and the threaded
// normal map of a 4096 x 4096 height map.
#include "BenchPicture.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <math.h>

#include <vector>

namespace {

using namespace benchpicture;

// A 5 x 5 Gaussian blur of sigma 1, normalised.
std::vector<float> _Mask()
{
  std::vector<float> mask(25);
  float sum = 0;
  for (int j = 0; j < 5; j++)
    for (int i = 0; i < 5; i++)
      sum += mask[j * 5 + i] = expf(-((i - 2) * (i - 2) + (j - 2) * (j - 2)) / 2.0f);
  for (float &w : mask)
    w /= sum;
  return mask;
}

void _Report(benchmark::State &state, int64_t pixels, int64_t bytes)
{
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels * bytes);
}

void BM_Convolve5x5(benchmark::State &state)
{
  YpImage *source = Picture();
  YpImage *destination = YpImage_New(Width, Height, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 0);
  const std::vector<float> mask = _Mask();
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_Convolve(source, destination, mask.data(), 5, 5));
  _Report(state, Width * Height, 4);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

// libvips convolves with float sums, like ours; its operation cache is off
// so that every iteration computes, into memory. Argument: its worker
// threads (0: its default, one per processor).
void BM_VipsConv5x5(benchmark::State &state)
{
  const int before = VipsStart(state, "bench_convolve");
  if (before < 0)
    return;
  YpImage *picture = Picture();
  VipsImage *in = VipsPicture(picture);
  const std::vector<float> weights = _Mask();
  const std::vector<double> values(weights.begin(), weights.end());
  VipsImage *mask = vips_image_new_matrix_from_array(5, 5, values.data(), (int)values.size());
  for (auto _ : state) {
    VipsImage *out = nullptr;
    if (vips_conv(in, &out, mask, "precision", VIPS_PRECISION_FLOAT, NULL)) {
      state.SkipWithError(vips_error_buffer());
      break;
    }
    VipsFinish(out);
  }
  _Report(state, Width * Height, 4);
  g_object_unref(mask);
  g_object_unref(in);
  vips_concurrency_set(before);
  _Y_Delete(&picture->Header);
}

// Heights of rolling hills: 8-bit (argument 3) or 16-bit (5) into RGB
// normals of the same depth, on the conversion's worker threads.
void BM_NormalMap4096(benchmark::State &state)
{
  constexpr int64_t size = 4096;
  const int32_t type = (int32_t)state.range(0);
  YpImage *heights = YpImage_New(size, size, YpPIXEL_GRAY, 1, type, 0);
  YpPixelBuffer *b = heights->PixelBuffers[0];
  for (int64_t y = 0; y < size; y++)
    for (int64_t x = 0; x < size; x++) {
      const double h = 0.5 + 0.25 * sin(x * 0.01) + 0.25 * cos(y * 0.013);
      if (type == YRESTYPE_UINT8)
        b->Data[y * size + x] = (uint8_t)(h * 255);
      else
        ((uint16_t *)b->Data)[y * size + x] = (uint16_t)(h * 65535);
    }
  const int32_t channels = type == YRESTYPE_UINT8 ? 4 : 3;
  const int64_t pixelBytes = type == YRESTYPE_UINT8 ? 4 : 6;
  std::vector<uint8_t> normals((size_t)(size * size * pixelBytes));
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_BumpmapToNormalmap(heights, YpCHANNEL_RED, 0, YpPIXEL_RGB,
                                                        channels, type, 2.0f, normals.data(),
                                                        nullptr, nullptr));
  _Report(state, size * size, pixelBytes);
  _Y_Delete(&heights->Header);
}

} // namespace

BENCHMARK(BM_Convolve5x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsConv5x5)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NormalMap4096)->Arg(YRESTYPE_UINT8)->Arg(YRESTYPE_UINT16)->Unit(benchmark::kMillisecond)->UseRealTime();
