// Mirroring, flipping and quarter turns of square images, into another image
// and (flips) in place.
#include "yimage.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>

namespace {

YpImage *_Filled(int64_t side, int32_t type, int32_t component)
{
  YpImage *image = YpImage_New(side, side, type, 0, component, 1);
  YpPixelBuffer *b = image->PixelBuffers[0];
  for (int64_t i = 0; i < b->BytesPerRow * side; i++)
    b->Data[i] = (uint8_t)i;
  return image;
}

template <int (*Operation)(YpImage *, YpImage *), bool InPlace>
void BM_Turn(benchmark::State &state, int32_t type, int32_t component)
{
  YpImage *source = _Filled(state.range(0), type, component);
  YpImage *destination = InPlace ? source : YpImage_New(1, 1, 0, 0, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(Operation(source, destination));
  state.SetBytesProcessed(state.iterations() * source->PixelBuffers[0]->BytesPerRow * source->Height);
  if (!InPlace)
    _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

constexpr int32_t _RGBA = YpPIXEL_RGBA, _GRAY = YpPIXEL_GRAY, _U8 = YRESTYPE_UINT8,
                  _F32 = YRESTYPE_FLOAT32;

} // namespace

BENCHMARK_CAPTURE((BM_Turn<YpImage_FlipH, false>), MirrorRGBA8, _RGBA, _U8)->Arg(1024);
BENCHMARK_CAPTURE((BM_Turn<YpImage_FlipH, true>), MirrorRGBA8InPlace, _RGBA, _U8)->Arg(1024);
BENCHMARK_CAPTURE((BM_Turn<YpImage_FlipV, true>), FlipRGBA8InPlace, _RGBA, _U8)->Arg(1024);
BENCHMARK_CAPTURE((BM_Turn<YpImage_RotateLeft90, false>), TurnLeftGRAY8, _GRAY, _U8)->Arg(1024);
BENCHMARK_CAPTURE((BM_Turn<YpImage_RotateLeft90, false>), TurnLeftRGBA8, _RGBA, _U8)->Arg(1024);
BENCHMARK_CAPTURE((BM_Turn<YpImage_RotateRight90, false>), TurnRightRGBAf32, _RGBA, _F32)->Arg(1024);
