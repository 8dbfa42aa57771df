// Whole-image pixel operations (clearing, inverting, row conversion, alpha)
// and single-pixel access over images of a few common sizes.
#include "yimage.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The square test image, its first pixel buffer filled with the byte pattern i * 7 modulo 256
// (byte 37 becomes 3), over whole rows of BytesPerRow, so the input is the same in every run. The
// caller owns the image and frees it with _Y_Delete.
YpImage *_Filled(int64_t side, int32_t type, int32_t channels, int32_t component)
{
  YpImage *image = YpImage_New(side, side, type, channels, component, 1);
  YpPixelBuffer *b = image->PixelBuffers[0];
  for (int64_t i = 0; i < b->BytesPerRow * side; i++)
    b->Data[i] = (uint8_t)(i * 7);
  return image;
}

// Items are pixels, so the reported rate is pixels per second and images of different sides
// compare directly. It reads the image's size and therefore has to run before the image is
// deleted.
void _Count(benchmark::State &state, const YpImage *image)
{
  state.SetItemsProcessed(state.iterations() * image->Width * image->Height);
}

// All four channels: one fill per row.
void BM_ClearRGBA8(benchmark::State &state)
{
  YpImage *image = _Filled(state.range(0), YpPIXEL_RGBA, 0, YRESTYPE_UINT8);
  // Components are 16-bit whatever the image stores: 32768 is about half and 65535 is full. The
  // mask 15 is 1 + 2 + 4 + 8, one bit per channel.
  const YcRGBAiColor grey = {32768, 32768, 32768, 65535};
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_Clear(image, image, &grey, 15));
  _Count(state, image);
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_ClearRGBA8)->Arg(256)->Arg(2048);

// Alpha alone: pixel by pixel.
void BM_ClearAlphaRGBAf32(benchmark::State &state)
{
  YpImage *image = _Filled(state.range(0), YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32);
  const YcRGBAiColor none = {0, 0, 0, 0};
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_Clear(image, image, &none, 8));
  _Count(state, image);
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_ClearAlphaRGBAf32)->Arg(256)->Arg(2048);

// The mask 7 leaves out bit 8, the alpha bit, so only the colour channels are inverted. Source and
// destination are one image, so each iteration works on the result of the one before.
void BM_InvertRGBA8(benchmark::State &state)
{
  YpImage *image = _Filled(state.range(0), YpPIXEL_RGBA, 0, YRESTYPE_UINT8);
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_Invert(image, image, 7));
  _Count(state, image);
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_InvertRGBA8)->Arg(256)->Arg(2048);

// Two passes: the largest component, then the inversion.
void BM_InvertRGBf32(benchmark::State &state)
{
  YpImage *image = _Filled(state.range(0), YpPIXEL_RGB, 0, YRESTYPE_FLOAT32);
  YpPixelBuffer *b = image->PixelBuffers[0];
  // Replaces the byte pattern, which read as floats would mix minute and enormous magnitudes, with
  // values from 0 to 1.98: i = 75 gives 1.5. Some lie above 1, so the largest component is not
  // simply 1.
  for (int64_t i = 0; i < image->Width * image->Height * 3; i++)
    ((float *)b->Data)[i] = (float)(i % 100) / 50.0f;
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_Invert(image, image, 7));
  _Count(state, image);
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_InvertRGBf32)->Arg(256)->Arg(2048);

void BM_RowsToFloatsAndBackRGBAu16(benchmark::State &state)
{
  YpImage *image = _Filled(state.range(0), YpPIXEL_RGBA, 0, YRESTYPE_UINT16);
  YpPixelBuffer *b = image->PixelBuffers[0];
  // Four floats per pixel, allocated once outside the timing and reused for every row.
  std::vector<float> row((size_t)image->Width * 4);
  for (auto _ : state)
    for (int64_t y = 0; y < image->Height; y++) {
      // Each row goes back to where it came from, so a pixel is converted twice per iteration but
      // counted once.
      YpImage_RowConvertToFloats(image, b, nullptr, 4, row.data(), y);
      YpImage_RowConvertFromFloats(image, b, row.data(), 0, y);
    }
  _Count(state, image);
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_RowsToFloatsAndBackRGBAu16)->Arg(256)->Arg(2048);

// Adding alpha to RGB8 in place, then taking it away again.
void BM_AlphaAddDelRGB8(benchmark::State &state)
{
  YpImage *image = _Filled(state.range(0), YpPIXEL_RGB, 0, YRESTYPE_UINT8);
  for (auto _ : state) {
    YpImage_AlphaAdd(image, image, 65535);
    YpImage_AlphaDel(image);                          // RGBA8 becomes RGBX8
    // Without this step the second iteration would start from RGBX8 instead of RGB8. All three
    // calls are inside the timing.
    YpImage_PixelBufferAdd(image, YpPIXEL_RGB, 3, YRESTYPE_UINT8,
                           YpCREATE_ALLOCATE | YpCREATE_ONLY, nullptr); // back to RGB8
  }
  _Count(state, image);
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_AlphaAddDelRGB8)->Arg(256)->Arg(2048);

// Single pixels: the cost per call, buffer lookup included.
void BM_SetPixelColorRGBAfRGBA8(benchmark::State &state)
{
  YpImage *image = _Filled(64, YpPIXEL_RGBA, 0, YRESTYPE_UINT8);
  const float colour[4] = {1, 0.5f, 0.25f, 0.5f};
  int64_t i = 0;
  for (auto _ : state) {
    // Walks the 64 x 64 image row by row and starts over after 4096 calls: i = 130 gives x = 2, y
    // = 2. Benchmark arguments are integers, so the last parameter is passed in tenths: 22 means
    // 2.2.
    benchmark::DoNotOptimize(
        YpImage_SetPixelColorRGBAf(image, i & 63, (i >> 6) & 63, colour, 1, 15, state.range(0) / 10.0f));
    i++;
  }
  state.SetItemsProcessed(state.iterations());
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_SetPixelColorRGBAfRGBA8)->Arg(10)->Arg(22);

void BM_GetPixelColorAvgRGBAf32(benchmark::State &state)
{
  YpImage *image = _Filled(64, YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32);
  float rgba[4];
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_GetPixelColorAvg(image, 32, 32, state.range(0), rgba));
  // Counts the pixels averaged, not the calls: an argument of 5 makes 25 items per call. At (32,
  // 32) such a square stays well inside the image.
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_GetPixelColorAvgRGBAf32)->Arg(1)->Arg(5);

} // namespace
