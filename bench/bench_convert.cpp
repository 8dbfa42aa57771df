// Pixel-format conversions of a large image: RGBA8 to RGBAf32 and back.
#include "yimage.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>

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

} // namespace
