// What the widget-drawing benchmarks share: a 1920x1080 RGBA8 canvas
// covered by a grid of 120x32 widgets, cairo drawing into it, the report of
// pixels and widgets drawn per second, and cairo's path of a rounded widget.
#ifndef BENCH_BENCHWIDGETS_H
#define BENCH_BENCHWIDGETS_H

#include "yimage.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <math.h>
#include <stdint.h>

namespace benchwidgets {

constexpr int64_t Width = 1920, Height = 1080;
constexpr int64_t WidgetWidth = 120, WidgetHeight = 32;

struct Canvas {
  YpImage *image = YpImage_New(Width, Height, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 1);
  ~Canvas() { _Y_Delete(&image->Header); }
  uint8_t *pixels() const { return image->PixelBuffers[0]->Data; }
};

// A cairo context drawing straight into a Canvas's pixels.
struct CairoCanvas : Canvas {
  cairo_surface_t *surface = cairo_image_surface_create_for_data(
      pixels(), CAIRO_FORMAT_ARGB32, (int)Width, (int)Height, (int)Width * 4);
  cairo_t *cr = cairo_create(surface);
  ~CairoCanvas()
  {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

// f(x, y) for the top-left corner of every widget of the grid.
template <typename F> void EachWidget(F f)
{
  for (int64_t y = 0; y + WidgetHeight <= Height; y += WidgetHeight)
    for (int64_t x = 0; x + WidgetWidth <= Width; x += WidgetWidth)
      f(x, y);
}

inline void Report(benchmark::State &state)
{
  int64_t widgets = 0;
  EachWidget([&](int64_t, int64_t) { widgets++; });
  state.SetItemsProcessed(state.iterations() * widgets * WidgetWidth * WidgetHeight);
  state.counters["widgets/s"] =
      benchmark::Counter((double)widgets, benchmark::Counter::kIsIterationInvariantRate);
}

// A closed sub-path of the w x h rectangle at (x, y) with corners of radius r.
inline void CairoRoundedRectangle(cairo_t *cr, double x, double y, double w, double h, double r)
{
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

} // namespace benchwidgets

#endif
