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
  // The bytes run from 0 to 255 and start over, through any row padding too, so float components
  // get arbitrary bit patterns.
  for (int64_t i = 0; i < b->BytesPerRow * side; i++)
    b->Data[i] = (uint8_t)i;
  return image;
}

using Operation = int (*)(YpImage *, YpImage *);

void BM_Turn(benchmark::State &state, Operation operation, bool inPlace, int32_t type,
             int32_t component)
{
  YpImage *source = _Filled(state.range(0), type, component);
  // In place, the operation gets the same image twice. Otherwise the target starts at 1 x 1 and
  // sizing it is left to the operation.
  YpImage *destination = inPlace ? source : YpImage_New(1, 1, 0, 0, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(operation(source, destination));
  // The image is square, so a quarter turn moves as many bytes as a flip: RGBA8 with side 1024 and
  // no row padding counts 4096 * 1024 = 4194304 a pass.
  state.SetBytesProcessed(state.iterations() * source->PixelBuffers[0]->BytesPerRow * source->Height);
  // In place, destination is source, and deleting both would release one image twice.
  if (!inPlace)
    _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

constexpr int32_t _RGBA = YpPIXEL_RGBA, _GRAY = YpPIXEL_GRAY, _U8 = YRESTYPE_UINT8,
                  _F32 = YRESTYPE_FLOAT32;

} // namespace

BENCHMARK_CAPTURE(BM_Turn, MirrorRGBA8, YpImage_FlipH, false, _RGBA, _U8)->Arg(1024);
BENCHMARK_CAPTURE(BM_Turn, MirrorRGBA8InPlace, YpImage_FlipH, true, _RGBA, _U8)->Arg(1024);
BENCHMARK_CAPTURE(BM_Turn, FlipRGBA8InPlace, YpImage_FlipV, true, _RGBA, _U8)->Arg(1024);
BENCHMARK_CAPTURE(BM_Turn, TurnLeftGRAY8, YpImage_RotateLeft90, false, _GRAY, _U8)->Arg(1024);
BENCHMARK_CAPTURE(BM_Turn, TurnLeftRGBA8, YpImage_RotateLeft90, false, _RGBA, _U8)->Arg(1024);
BENCHMARK_CAPTURE(BM_Turn, TurnRightRGBAf32, YpImage_RotateRight90, false, _RGBA, _F32)->Arg(1024);
