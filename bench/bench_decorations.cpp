// The toolkit's look at widget sizes on a 1920x1080 RGBA8 image, drawn as a
// grid of 120x32 buttons: the four button faces (plain, gradient, metal,
// glass) with their frames and bevels, and a shadowed rounded frame. cairo
// fills the same rounded rectangles with a vertical gradient in the same
// run. Toggle indicators (16x16, one per widget) are composited from the
// shared indicator cache, beside drawing each face anew and cairo's fill
// of the same rounded squares.
#include "BenchWidgets.h"
#include "xy.h"
#include "yimage/Clear.h"
#include "yimage/Compositing.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

namespace {

using namespace benchwidgets;
constexpr int16_t _Radius = 6;
constexpr int32_t _W = (int32_t)WidgetWidth, _H = (int32_t)WidgetHeight;

const YcRGBAiColor _Face = {0x9000, 0xA000, 0xB800, 0xFFFF};
const YcRGBAiColor _Parent = {0xC000, 0xC000, 0xC000, 0xFFFF};
const YcRGBAiColor _Frame = {0x2000, 0x2000, 0x2000, 0xFFFF};

// Argument: the face style, 1 plain, 2 gradient, 3 metal, 4 glass.
void BM_ButtonFace(benchmark::State &state)
{
  Canvas canvas;
  int style = (int)state.range(0);
  for (auto _ : state)
    EachWidget([&](int64_t x, int64_t y) {
      XyImage_DrawButton(canvas.image, style, 0, (int32_t)x, (int32_t)y, _W, 1, 1, _H, 1, &_Frame,
                         2, _Radius, _Radius, _Radius, _Radius, &_Face, &_Parent, 0);
    });
  Report(state);
}
BENCHMARK(BM_ButtonFace)->DenseRange(1, 4)->ArgName("style");

// A raised two-pixel bevel inside a one-pixel frame, corners rounded by
// their bands, over a rounded fill.
void BM_ShadowedRoundedFrame(benchmark::State &state)
{
  Canvas canvas;
  float inside[4], outside[4];
  Yc_RGBAiToRGBAf32(&_Face, inside);
  Yc_RGBAiToRGBAf32(&_Parent, outside);
  float frame[4] = {0.125f, 0.125f, 0.125f, 1};
  for (auto _ : state)
    EachWidget([&](int64_t x, int64_t y) {
      YpImage_FillRectangleRoundedRGBAf(canvas.image, x, y, _W, _H, 7, _Radius, _Radius, _Radius,
                                        _Radius, inside, outside, 1, 1);
      XyImage_DrawShadows(canvas.image, (int32_t)x, (int32_t)y, _W, _H, 1, frame, _Radius,
                          nullptr, _Radius, nullptr, _Radius, nullptr, _Radius, nullptr, 1, 2, 15,
                          0, &_Face, &_Parent, 2, 2, 4, 0);
    });
  Report(state);
}
BENCHMARK(BM_ShadowedRoundedFrame);

// cairo's anti-aliased fill of the same rounded rectangles with a vertical
// gradient, one path and one pattern each.
void BM_CairoGradientRounded(benchmark::State &state)
{
  CairoCanvas canvas;
  cairo_t *cr = canvas.cr;
  const double r = _Radius, w = _W, h = _H;
  for (auto _ : state) {
    EachWidget([&](int64_t x, int64_t y) {
      cairo_pattern_t *gradient = cairo_pattern_create_linear(0, y, 0, y + h);
      cairo_pattern_add_color_stop_rgb(gradient, 0, 0.63, 0.70, 0.81);
      cairo_pattern_add_color_stop_rgb(gradient, 1, 0.54, 0.60, 0.69);
      cairo_set_source(cr, gradient);
      CairoRoundedRectangle(cr, x, y, w, h, r);
      cairo_fill(cr);
      cairo_pattern_destroy(gradient);
    });
    cairo_surface_flush(canvas.surface);
  }
  Report(state);
}
BENCHMARK(BM_CairoGradientRounded);

constexpr int32_t _Indicator = 16;
const YcRGBAiColor _IndicatorColors[3] = {_Face, {0xFFFF, 0xD000, 0, 0xFFFF}, _Parent};

// The indicator face looked up in the cache (drawn once) and laid over
// each widget.
void BM_ToggleIndicatorCached(benchmark::State &state)
{
  Canvas canvas;
  for (auto _ : state)
    EachWidget([&](int64_t x, int64_t y) {
      YpImage *face = nullptr;
      if (_XyToggleIndicator_Find(0, 4, 4, _Indicator, _Indicator, _IndicatorColors, &face) == 0)
        XyImage_DrawButton(face, 4, 1, 1, 1, _Indicator - 2, 1, 1, _Indicator - 2, 0, &_Frame, 1,
                           4, 4, 4, 4, &_Face, &_Parent, 0);
      YpImage_Composite(face, canvas.image, canvas.image, 0, 0, x + 4, y + 8, _Indicator,
                        _Indicator, YpBLEND_OVER_PREMULTIPLIED, YpALPHA_UNION);
    });
  Report(state);
}
BENCHMARK(BM_ToggleIndicatorCached);

// The same face drawn anew for every widget, then laid over it.
void BM_ToggleIndicatorDrawn(benchmark::State &state)
{
  Canvas canvas;
  YpImage *face = YpImage_New(_Indicator, _Indicator, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  const YcRGBAiColor clear = {0, 0, 0, 0};
  for (auto _ : state)
    EachWidget([&](int64_t x, int64_t y) {
      YpImage_Clear(face, face, &clear, 15);
      XyImage_DrawButton(face, 4, 1, 1, 1, _Indicator - 2, 1, 1, _Indicator - 2, 0, &_Frame, 1, 4,
                         4, 4, 4, &_Face, &_Parent, 0);
      YpImage_Composite(face, canvas.image, canvas.image, 0, 0, x + 4, y + 8, _Indicator,
                        _Indicator, YpBLEND_OVER_PREMULTIPLIED, YpALPHA_UNION);
    });
  _Y_Delete(&face->Header);
  Report(state);
}
BENCHMARK(BM_ToggleIndicatorDrawn);

// cairo's anti-aliased fill of the same rounded squares.
void BM_CairoIndicator(benchmark::State &state)
{
  CairoCanvas canvas;
  cairo_t *cr = canvas.cr;
  for (auto _ : state) {
    EachWidget([&](int64_t x, int64_t y) {
      cairo_set_source_rgb(cr, 0.56, 0.63, 0.72);
      CairoRoundedRectangle(cr, x + 5, y + 9, _Indicator - 2, _Indicator - 2, 4);
      cairo_fill(cr);
    });
    cairo_surface_flush(canvas.surface);
  }
  Report(state);
}
BENCHMARK(BM_CairoIndicator);

} // namespace
