// Widget-size drawing on a 1920x1080 RGBA8 image: opaque and blended
// rectangle fills, a rounded fill with four anti-aliased corners and a
// gradient, each drawn as a grid of 120x32 widgets over the whole image.
// pixman's rectangle fills and cairo's rounded-rectangle fill draw the same
// widgets into the same buffer in the same run.
#include "BenchWidgets.h"
#include "yimage.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <stdint.h>

#include <vector>

namespace {

constexpr int64_t _Width = benchwidgets::Width, _Height = benchwidgets::Height;
constexpr int64_t _WidgetWidth = benchwidgets::WidgetWidth,
                  _WidgetHeight = benchwidgets::WidgetHeight;
constexpr float _Radius = 6;
using _Canvas = benchwidgets::Canvas;
using benchwidgets::EachWidget;
using benchwidgets::Report;
using benchwidgets::CairoRoundedRectangle;

const YcRGBAiColor _Opaque = {0x3000, 0x6000, 0xC000, 0xFFFF};
const YcRGBAiColor _Half = {0x3000, 0x6000, 0xC000, 0x8000};

// Argument: the colour's alpha is partial (blended) or not (stored).
void BM_FillRectangle(benchmark::State &state)
{
  _Canvas canvas;
  const YcRGBAiColor *color = state.range(0) ? &_Half : &_Opaque;
  for (auto _ : state)
    EachWidget([&](int64_t x, int64_t y) {
      YpImage_FillRectangleBlendRGBA8_RGBAi(canvas.image, x, y, _WidgetWidth, _WidgetHeight, color);
    });
  Report(state);
}
BENCHMARK(BM_FillRectangle)->Arg(0)->Arg(1)->ArgName("blended");

// pixman's SRC fill and OVER fill of the same rectangles, all in one call.
void BM_PixmanFillRectangles(benchmark::State &state)
{
  _Canvas canvas;
  pixman_image_t *target = pixman_image_create_bits(PIXMAN_a8b8g8r8, (int)_Width, (int)_Height,
                                                    (uint32_t *)canvas.pixels(), (int)_Width * 4);
  std::vector<pixman_rectangle16_t> rects;
  EachWidget([&](int64_t x, int64_t y) {
    rects.push_back({(int16_t)x, (int16_t)y, (uint16_t)_WidgetWidth, (uint16_t)_WidgetHeight});
  });
  const bool blended = state.range(0) != 0;
  // Premultiplied, as pixman takes it.
  const pixman_color_t color = blended ? pixman_color_t{0x1800, 0x3000, 0x6000, 0x8000}
                                       : pixman_color_t{0x3000, 0x6000, 0xC000, 0xFFFF};
  for (auto _ : state)
    pixman_image_fill_rectangles(blended ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, target, &color,
                                 (int)rects.size(), rects.data());
  Report(state);
  pixman_image_unref(target);
}
BENCHMARK(BM_PixmanFillRectangles)->Arg(0)->Arg(1)->ArgName("blended");

// The toolkit's premultiplied panel: flags 7, mode 2, four anti-aliased
// corners.
void BM_FillRounded(benchmark::State &state)
{
  _Canvas canvas;
  const float inside[4] = {0.2f, 0.4f, 0.8f, 1}, outside[4] = {0, 0, 0, 0};
  for (auto _ : state)
    EachWidget([&](int64_t x, int64_t y) {
      YpImage_FillRectangleRoundedRGBAf(canvas.image, x, y, _WidgetWidth, _WidgetHeight, 7,
                                        _Radius, _Radius, _Radius, _Radius, inside, outside, 2, 1);
    });
  Report(state);
}
BENCHMARK(BM_FillRounded);

// cairo's anti-aliased fill of the same rounded rectangles, one path each.
void BM_CairoFillRounded(benchmark::State &state)
{
  benchwidgets::CairoCanvas canvas;
  cairo_t *cr = canvas.cr;
  cairo_set_source_rgba(cr, 0.2, 0.4, 0.8, 1);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  const double r = _Radius, w = _WidgetWidth, h = _WidgetHeight;
  for (auto _ : state) {
    EachWidget([&](int64_t x, int64_t y) {
      CairoRoundedRectangle(cr, x, y, w, h, r);
      cairo_fill(cr);
    });
    cairo_surface_flush(canvas.surface);
  }
  Report(state);
}
BENCHMARK(BM_CairoFillRounded);

// A vertical gradient (one row at a time), as the toolkit shades its
// widget backgrounds.
void BM_Gradient(benchmark::State &state)
{
  _Canvas canvas;
  const float top[4] = {0.9f, 0.9f, 0.95f, 1}, bottom[4] = {0.6f, 0.65f, 0.75f, 1};
  for (auto _ : state)
    EachWidget([&](int64_t x, int64_t y) {
      YpImage_FillGradientRectangleRGBAf(canvas.image, YpGRADIENT_Y, x, y, _WidgetWidth,
                                         _WidgetHeight, top, bottom);
    });
  Report(state);
}
BENCHMARK(BM_Gradient);

} // namespace
