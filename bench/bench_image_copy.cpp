// Copying, cropping and adding margins to images of a few common sizes.
#include "yimage.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>

namespace {

// Fills every byte of the first pixel buffer with its own index modulo 256, so the content is the
// same in each run without a random generator.
YpImage *_Filled(int64_t side, int32_t type, int32_t component)
{
  YpImage *image = YpImage_New(side, side, type, 0, component, 1);
  YpPixelBuffer *b = image->PixelBuffers[0];
  // The bound counts BytesPerRow and not the pixel width, so bytes beyond the pixels of a row
  // would be written too. The cast wraps: byte 255 gets 255, byte 256 gets 0.
  for (int64_t i = 0; i < b->BytesPerRow * side; i++)
    b->Data[i] = (uint8_t)i;
  return image;
}

void BM_CopyPixelsRGBAf32(benchmark::State &state)
{
  YpImage *source = _Filled(state.range(0), YpPIXEL_RGBA, YRESTYPE_FLOAT32);
  YpImage *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_CopyPixels(source, destination));
  state.SetBytesProcessed(state.iterations() * source->PixelBuffers[0]->BytesPerRow * source->Height);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}
BENCHMARK(BM_CopyPixelsRGBAf32)->Arg(256)->Arg(2048);

// Margins of a quarter of the side on every side: mostly background fill.
void BM_MarginsRGBA8(benchmark::State &state)
{
  // A side of 256 gives a margin of 64 and a result of 384 x 384: 147456 pixels, of which 65536
  // come from the source.
  int64_t side = state.range(0), margin = side / 4;
  YpImage *source = _Filled(side, YpPIXEL_RGBA, YRESTYPE_UINT8);
  YpImage *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  YcRGBAiColor grey = {32768, 32768, 32768, 65535};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        YpImage_Crop(source, destination, margin, margin, margin, margin, 0, 0, 0, &grey));
  // The size is read after the loop because the destination starts as 1 x 1.
  state.SetItemsProcessed(state.iterations() * destination->Width * destination->Height);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}
BENCHMARK(BM_MarginsRGBA8)->Arg(256)->Arg(2048);

// Taking a border of 16 pixels away in place, alternating with putting it back.
void BM_CropInPlaceRGB8(benchmark::State &state)
{
  YpImage *image = _Filled(state.range(0), YpPIXEL_RGB, YRESTYPE_UINT8);
  bool shrink = true;
  for (auto _ : state) {
    // Each pass works on the last one's result: 256 becomes 224, then 256 again. Without the turn
    // of sign, eight passes would use up all 256.
    int64_t d = shrink ? -16 : 16;
    benchmark::DoNotOptimize(YpImage_Crop(image, image, d, d, d, d, 0, 0, 0, nullptr));
    shrink = !shrink;
  }
  state.SetItemsProcessed(state.iterations() * image->Width * image->Height);
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_CropInPlaceRGB8)->Arg(256)->Arg(2048);

} // namespace
