// Pixel-format conversions of a large image: RGBA8 to RGBAf32 and back.
#include "yimage.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

namespace {

YpImage *_RGBA8(int64_t side)
{
  YpImage *image = YpImage_New(side, side, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 0);
  YpPixelBuffer *b = image->PixelBuffers[0];
  for (int64_t i = 0; i < b->BytesPerRow * side; i++)
    b->Data[i] = (uint8_t)(i * 7);
  return image;
}

// RGBA8 into the RGBAf32 buffer of another image (the skip flag clear, so
// every round converts; the target is made before the timing starts).
void BM_RGBA8ToRGBAf32(benchmark::State &state)
{
  YpImage *source = _RGBA8(state.range(0));
  YpImage *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  YpImage_CreateRGBAf32(source, destination, 0, 0, nullptr); // the target's memory, once
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_CreateRGBAf32(source, destination, 0, 0, nullptr));
  state.SetItemsProcessed(state.iterations() * source->Width * source->Height);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}
BENCHMARK(BM_RGBA8ToRGBAf32)->Arg(4096)->Unit(benchmark::kMillisecond);

// RGBAf32 back to RGBA8 through the 8-bit builder (forced, so every round
// converts).
void BM_RGBAf32ToRGBA8(benchmark::State &state)
{
  YpImage *source = _RGBA8(state.range(0));
  YpImage *floats = YpImage_New(1, 1, 0, 0, 0, 0);
  YpImage_CreateRGBAf32(source, floats, 0, 0, nullptr);
  YpImage *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  YpImage_CreateRGBA8(floats, destination, 1, 0, nullptr);
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_CreateRGBA8(floats, destination, 1, 0, nullptr));
  state.SetItemsProcessed(state.iterations() * source->Width * source->Height);
  _Y_Delete(&destination->Header);
  _Y_Delete(&floats->Header);
  _Y_Delete(&source->Header);
}
BENCHMARK(BM_RGBAf32ToRGBA8)->Arg(4096)->Unit(benchmark::kMillisecond);

// The same bytes as the float side of the conversions copied into a warm
// buffer: their yardstick.
void BM_MemcpyRGBAf32(benchmark::State &state)
{
  std::vector<float> from((size_t)(state.range(0) * state.range(0) * 4), 0.5f), to(from.size());
  for (auto _ : state) {
    memcpy(to.data(), from.data(), from.size() * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_MemcpyRGBAf32)->Arg(4096)->Unit(benchmark::kMillisecond);

// RGBA8 of 6000 x 4000 (24 megapixels) to RGBAf32: into a new image each
// round (1: the buffer's pages are fresh), or into the same one (0: warm).
void BM_RGBA8ToRGBAf32Fresh(benchmark::State &state)
{
  YpImage *source = YpImage_New(6000, 4000, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 1);
  YpImage *warm = YpImage_New(1, 1, 0, 0, 0, 0);
  YpImage_CreateRGBAf32(source, warm, 0, 0, nullptr);
  for (auto _ : state) {
    if (state.range(0)) {
      YpImage *fresh = YpImage_New(1, 1, 0, 0, 0, 0);
      benchmark::DoNotOptimize(YpImage_CreateRGBAf32(source, fresh, 0, 0, nullptr));
      state.PauseTiming();
      _Y_Delete(&fresh->Header);
      state.ResumeTiming();
    } else {
      benchmark::DoNotOptimize(YpImage_CreateRGBAf32(source, warm, 0, 0, nullptr));
    }
  }
  state.SetItemsProcessed(state.iterations() * source->Width * source->Height);
  _Y_Delete(&warm->Header);
  _Y_Delete(&source->Header);
}
BENCHMARK(BM_RGBA8ToRGBAf32Fresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
