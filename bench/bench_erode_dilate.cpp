// ukern's neighbourhood operations on a 4K picture with a 5 x 5 box kernel:
// dilate by alpha of 8-bit RGBA with a third of the pixels transparent, and
// erode of float grey.
#include "BenchPicture.h"

#include "ConvolveTool.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace benchpicture;

const std::vector<float> _Box5(25, 1.0f);

void BM_DilateByAlphaRGBA8Box5(benchmark::State &state)
{
  YpImage *source = Picture();
  YpPixelBuffer *b = source->PixelBuffers[0];
  for (int64_t y = 0; y < Height; y++)
    for (int64_t x = 0; x < Width; x += 3)
      b->Data[y * b->BytesPerRow + x * 4 + 3] = 0;
  YpImage *destination = YpImage_New(Width, Height, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 0);
  for (auto _ : state)
    _YpImage_ErodeDilate(source, destination, _Box5.data(), 5, 5, CONVOLVE_DILATE_BY_ALPHA, 0, 1);
  state.SetItemsProcessed(state.iterations() * Width * Height);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}
BENCHMARK(BM_DilateByAlphaRGBA8Box5)->Unit(benchmark::kMillisecond);

void BM_ErodeGrayf32Box5(benchmark::State &state)
{
  YpImage *picture = Picture();
  YpImage *source = YpImage_New(Width, Height, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, 0);
  YpImage_CreateGrayf32(picture, source, 1, 0, nullptr);
  YpImage *destination = YpImage_New(Width, Height, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, 0);
  for (auto _ : state)
    _YpImage_ErodeDilate(source, destination, _Box5.data(), 5, 5, CONVOLVE_ERODE, 0, 1);
  state.SetItemsProcessed(state.iterations() * Width * Height);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
  _Y_Delete(&picture->Header);
}
BENCHMARK(BM_ErodeGrayf32Box5)->Unit(benchmark::kMillisecond);

} // namespace
