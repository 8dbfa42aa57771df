// Compositing an RGBA8 picture over a 1920x1080 background in place (blend 1,
// alpha mode 4) and painting a colour through glyph coverage masks over it,
// with pixman's OVER on the same buffers in the same run.
#include "BenchPair.h"

#include "yimage.h"

#include "ycore/Resource.h"
#include "ycore/ThreadJobs.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

constexpr int64_t _Width = 1920, _Height = 1080;
// A glyph's coverage cell, painted across the whole image.
constexpr int64_t _GlyphWidth = 12, _GlyphHeight = 16;

// An image of one format whose bytes are pseudo-random.
YpImage *_Noise(int64_t width, int64_t height, int32_t pixelType, int32_t componentType,
                uint32_t seed)
{
  YpImage *image = YpImage_New(width, height, pixelType, 0, componentType, 0);
  YpPixelBuffer *b = image->PixelBuffers[0];
  for (int64_t i = 0; i < b->BytesPerRow * height; i++) {
    seed = seed * 1664525 + 1013904223;
    b->Data[i] = (uint8_t)(seed >> 24);
  }
  return image;
}

uint8_t *_Pixels(YpImage *image)
{
  return image->PixelBuffers[0]->Data;
}

void _Report(benchmark::State &state)
{
  state.SetItemsProcessed(state.iterations() * _Width * _Height);
}

// The images of one run: a source with alpha, an opaque background that is
// also the destination, a coverage mask of the image's size and one glyph.
struct _Scene {
  YpImage *source = _Noise(_Width, _Height, YpPIXEL_RGBA, YRESTYPE_UINT8, 1);
  YpImage *background = _Noise(_Width, _Height, YpPIXEL_RGBA, YRESTYPE_UINT8, 2);
  YpImage *mask = _Noise(_Width, _Height, YpPIXEL_GRAY, YRESTYPE_UINT8, 3);
  YpImage *glyph = _Noise(_GlyphWidth, _GlyphHeight, YpPIXEL_GRAY, YRESTYPE_UINT8, 4);
  _Scene()
  {
    // pixman reads premultiplied pixels: keep the source's colour within its alpha.
    uint8_t *p = _Pixels(source);
    for (int64_t i = 0; i < _Width * _Height; i++, p += 4)
      for (int k = 0; k < 3; k++)
        p[k] = (uint8_t)(p[k] * p[3] / 255);
  }
  ~_Scene()
  {
    for (YpImage *image : {source, background, mask, glyph})
      _Y_Delete(&image->Header);
  }
};

const YcRGBAiColor _Text = {0x2000, 0x4000, 0xC000, 0xFFFF};

void BM_Composite(benchmark::State &state)
{
  _Scene scene;
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_Composite(scene.source, scene.background, scene.background,
                                               0, 0, 0, 0, _Width, _Height, YpBLEND_OVER,
                                               YpALPHA_UNION));
  _Report(state);
}

pixman_image_t *_Wrap(YpImage *image, pixman_format_code_t format, int bytesPerPixel)
{
  return pixman_image_create_bits(format, (int)image->Width, (int)image->Height,
                                  (uint32_t *)_Pixels(image), (int)(image->Width * bytesPerPixel));
}

// RGBA8 bytes in memory are pixman's a8b8g8r8 on a little-endian machine.
void BM_PixmanOver(benchmark::State &state)
{
  _Scene scene;
  pixman_image_t *source = _Wrap(scene.source, PIXMAN_a8b8g8r8, 4),
                 *destination = _Wrap(scene.background, PIXMAN_a8b8g8r8, 4);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, destination, 0, 0, 0, 0, 0, 0,
                             (int)_Width, (int)_Height);
  _Report(state);
  pixman_image_unref(source);
  pixman_image_unref(destination);
}

// A square source of megapixels x 2^20 RGBA8 pixels over a background of
// its size, in place: ours on every processor the process may use beside
// pixman's OVER on as many bands of rows, one thread each. Argument:
// megapixels.
void BM_CompositeVsPixmanBands(benchmark::State &state)
{
  const int64_t side = (int64_t)sqrt((double)state.range(0) * (1 << 20));
  YpImage *source = _Noise(side, side, YpPIXEL_RGBA, YRESTYPE_UINT8, 1);
  YpImage *background = _Noise(side, side, YpPIXEL_RGBA, YRESTYPE_UINT8, 2);
  uint8_t *p = _Pixels(source);
  for (int64_t i = 0; i < side * side; i++, p += 4)
    for (int k = 0; k < 3; k++)
      p[k] = (uint8_t)(p[k] * p[3] / 255);
  pixman_image_t *from = _Wrap(source, PIXMAN_a8b8g8r8, 4),
                 *to = _Wrap(background, PIXMAN_a8b8g8r8, 4);
  const int64_t bands = YThreads_OptimalThreadCount();
  benchpair::Pair(
      state,
      [&] {
        benchmark::DoNotOptimize(YpImage_Composite(source, background, background, 0, 0, 0, 0,
                                                   side, side, YpBLEND_OVER, YpALPHA_UNION));
      },
      [&] {
        _YThreads_ForEach(
            bands,
            [&](int64_t band) {
              const int y0 = (int)(side * band / bands), y1 = (int)(side * (band + 1) / bands);
              pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, y0, 0, 0, 0, y0,
                                       (int)side, y1 - y0);
            },
            bands);
      });
  state.SetItemsProcessed(state.iterations() * side * side);
  pixman_image_unref(from);
  pixman_image_unref(to);
  _Y_Delete(&background->Header);
  _Y_Delete(&source->Header);
}
BENCHMARK(BM_CompositeVsPixmanBands)
    ->ArgName("megapixels")
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The toolkit's text painting: the clip form, blend 1 with alpha mode 4.
// Argument 0: one mask of the image's size; 1: a glyph painted cell by cell.
void BM_GlyphMask(benchmark::State &state)
{
  _Scene scene;
  const bool glyphs = state.range(0) != 0;
  for (auto _ : state) {
    if (!glyphs) {
      benchmark::DoNotOptimize(YpImage_Gray8PasteClipRGBAiColor(
          scene.mask, scene.background, scene.background, &_Text, 0, 0, 0, 0, _Width, _Height, 0,
          0, 0, 0, YpBLEND_OVER, YpALPHA_UNION));
      continue;
    }
    for (int64_t y = 0; y + _GlyphHeight <= _Height; y += _GlyphHeight)
      for (int64_t x = 0; x + _GlyphWidth <= _Width; x += _GlyphWidth)
        YpImage_Gray8PasteClipRGBAiColor(scene.glyph, scene.background, scene.background, &_Text,
                                         0, 0, x, y, _GlyphWidth, _GlyphHeight, 0, 0, 0, 0,
                                         YpBLEND_OVER, YpALPHA_UNION);
  }
  _Report(state);
}

// pixman's OVER of a solid colour through an a8 mask, the same two ways.
void BM_PixmanOverMask(benchmark::State &state)
{
  _Scene scene;
  const bool glyphs = state.range(0) != 0;
  const pixman_color_t colour = {0x2000, 0x4000, 0xC000, 0xFFFF};
  pixman_image_t *solid = pixman_image_create_solid_fill(&colour),
                 *mask = _Wrap(scene.mask, PIXMAN_a8, 1), *glyph = _Wrap(scene.glyph, PIXMAN_a8, 1),
                 *destination = _Wrap(scene.background, PIXMAN_a8b8g8r8, 4);
  for (auto _ : state) {
    if (!glyphs) {
      pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, destination, 0, 0, 0, 0, 0, 0,
                               (int)_Width, (int)_Height);
      continue;
    }
    for (int y = 0; y + _GlyphHeight <= _Height; y += _GlyphHeight)
      for (int x = 0; x + _GlyphWidth <= _Width; x += _GlyphWidth)
        pixman_image_composite32(PIXMAN_OP_OVER, solid, glyph, destination, 0, 0, 0, 0, x, y,
                                 _GlyphWidth, _GlyphHeight);
  }
  _Report(state);
  for (pixman_image_t *image : {solid, mask, glyph, destination})
    pixman_image_unref(image);
}

} // namespace

BENCHMARK(BM_Composite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphMask)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanOverMask)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
