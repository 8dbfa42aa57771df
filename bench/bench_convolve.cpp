// 3 x 3, 5 x 5 and 9 x 9 convolutions of a 24-megapixel RGBA picture in
// bytes and in floats, with libvips's convolution of the same pixels by the
// same mask on as many threads in the same run, and the threaded normal map
// of a 4096 x 4096 height map.
#include "BenchPair.h"
#include "BenchPicture.h"

#include "ycore/Resource.h"
#include "ycore/ThreadSet.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <math.h>

#include <vector>

namespace {

using namespace benchpicture;

// The picture: 24 megapixels of RGBA, in bytes or in floats of
// the same values over 255.
constexpr int64_t BigWidth = 6000, BigHeight = 4000;

YpImage *BigPicture(int32_t type)
{
  YpImage *bytes = Picture(BigWidth, BigHeight);
  if (type == YRESTYPE_UINT8)
    return bytes;
  YpImage *floats = YpImage_New(BigWidth, BigHeight, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0);
  const uint8_t *s = bytes->PixelBuffers[0]->Data;
  float *d = (float *)floats->PixelBuffers[0]->Data;
  for (int64_t i = 0; i < BigWidth * BigHeight * 4; i++)
    d[i] = s[i] / 255.0f;
  _Y_Delete(&bytes->Header);
  return floats;
}

// A size x size Gaussian blur of sigma size / 5, normalised.
std::vector<float> _Mask(int64_t size)
{
  std::vector<float> mask((size_t)(size * size));
  const float sigma = (float)size / 5.0f, c = (float)(size / 2);
  float sum = 0;
  for (int64_t j = 0; j < size; j++)
    for (int64_t i = 0; i < size; i++)
      sum += mask[(size_t)(j * size + i)] =
          expf(-((i - c) * (i - c) + (j - c) * (j - c)) / (2 * sigma * sigma));
  for (float &w : mask)
    w /= sum;
  return mask;
}

void _Report(benchmark::State &state, int64_t pixels, int64_t bytes)
{
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels * bytes);
}

// Ours on every processor the process may use. Arguments: kernel size,
// component type.
void BM_Convolve(benchmark::State &state)
{
  const int64_t size = state.range(0);
  const int32_t type = (int32_t)state.range(1);
  YpImage *source = BigPicture(type);
  YpImage *destination = YpImage_New(BigWidth, BigHeight, YpPIXEL_RGBA, 4, type, 0);
  const std::vector<float> mask = _Mask(size);
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_Convolve(source, destination, mask.data(), size, size));
  _Report(state, BigWidth * BigHeight, type == YRESTYPE_UINT8 ? 4 : 16);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

// libvips's convolution of the same pixels by the same mask, with as many
// worker threads as ours (its operation cache off, so that every iteration
// computes, into memory): its integer mode for bytes, its float mode for
// floats. Arguments: kernel size, component type.
void BM_VipsConv(benchmark::State &state)
{
  const int before = VipsStart(state, "bench_convolve");
  if (before < 0)
    return;
  vips_concurrency_set((int)YThreads_OptimalThreadCount());
  const int64_t size = state.range(0);
  const int32_t type = (int32_t)state.range(1);
  YpImage *picture = BigPicture(type);
  VipsImage *in = VipsPicture(picture);
  const std::vector<float> weights = _Mask(size);
  const std::vector<double> values(weights.begin(), weights.end());
  VipsImage *mask = vips_image_new_matrix_from_array((int)size, (int)size, values.data(), (int)values.size());
  const VipsPrecision precision = type == YRESTYPE_UINT8 ? VIPS_PRECISION_INTEGER : VIPS_PRECISION_FLOAT;
  for (auto _ : state) {
    VipsImage *out = nullptr;
    if (vips_conv(in, &out, mask, "precision", precision, NULL)) {
      state.SkipWithError(vips_error_buffer());
      break;
    }
    VipsFinish(out);
  }
  _Report(state, BigWidth * BigHeight, type == YRESTYPE_UINT8 ? 4 : 16);
  g_object_unref(mask);
  g_object_unref(in);
  vips_concurrency_set(before);
  _Y_Delete(&picture->Header);
}

// A square picture of megapixels x 2^20 pixels of RGBA8, convolved by a
// size x size Gaussian (built over the square, as callers build one) by
// ours, and by libvips's separable convolution with the Gaussian's row on
// as many threads, in its integer mode (its faster one, as for bytes
// above). Arguments: size, megapixels.
void BM_ConvolveVsConvsep(benchmark::State &state)
{
  const int before = VipsStart(state, "bench_convolve");
  if (before < 0)
    return;
  vips_concurrency_set((int)YThreads_OptimalThreadCount());
  const int64_t size = state.range(0), side = (int64_t)sqrt((double)state.range(1) * (1 << 20));
  YpImage *source = Picture(side, side);
  YpImage *destination = YpImage_New(side, side, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0);
  const std::vector<float> mask = _Mask(size);
  std::vector<double> row((size_t)size);
  double sum = 0;
  const double sigma = (double)size / 5, c = (double)(size / 2);
  for (int64_t i = 0; i < size; i++)
    sum += row[(size_t)i] = exp(-(i - c) * (i - c) / (2 * sigma * sigma));
  for (double &w : row)
    w /= sum;
  VipsImage *in = VipsPicture(source);
  VipsImage *line = vips_image_new_matrix_from_array((int)size, 1, row.data(), (int)size);
  benchpair::Pair(
      state,
      [&] { benchmark::DoNotOptimize(YpImage_Convolve(source, destination, mask.data(), size, size)); },
      [&] {
        VipsImage *out = nullptr;
        if (vips_convsep(in, &out, line, "precision", VIPS_PRECISION_INTEGER, NULL))
          state.SkipWithError(vips_error_buffer());
        else
          VipsFinish(out);
      });
  _Report(state, side * side, 4);
  g_object_unref(line);
  g_object_unref(in);
  vips_concurrency_set(before);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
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

BENCHMARK(BM_Convolve)
    ->ArgNames({"size", "type"})
    ->ArgsProduct({{3, 5, 9}, {YRESTYPE_UINT8, YRESTYPE_FLOAT32}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_VipsConv)
    ->ArgNames({"size", "type"})
    ->ArgsProduct({{3, 5, 9}, {YRESTYPE_UINT8, YRESTYPE_FLOAT32}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ConvolveVsConvsep)
    ->ArgNames({"size", "megapixels"})
    ->ArgsProduct({{5, 31}, {4, 64}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_NormalMap4096)->Arg(YRESTYPE_UINT8)->Arg(YRESTYPE_UINT16)->Unit(benchmark::kMillisecond)->UseRealTime();
