// The graph display's drawing: the supersampled line of a given width
// (pixels inside the band cost four sample tests, those an edge crosses
// sixteen) and a full redraw of the colour panel's spectrum graph, a
// 256 x 64 image with a 64-point curve.
#include <benchmark/benchmark.h>

#include <math.h>

#include "xy/GraphDisplay.h"
#include "yimage/Image.h"

namespace {

void BM_DrawAALine(benchmark::State &state)
{
  YpImage *image = YpImage_New(256, 256, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  const float width = (float)state.range(0);
  int k = 0;
  for (auto _ : state) {
    const double a = (k++ % 16) * M_PI / 8;
    _DrawAALine(image, 0xFFFFFFFFu, 128, 128, 128 + (float)(100 * cos(a)),
                128 + (float)(100 * sin(a)), width);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_DrawAALine)->Arg(1)->Arg(4)->Arg(16);

void BM_SpectrumGraphRedraw(benchmark::State &state)
{
  YpGraphDisplay *display = YpGraphDisplay_New(nullptr, 256, 64, 0, 0);
  YpGraph *graph = YpGraphDisplay_AddGraph(display, YPGRAPH_LINE, YRESTYPE_FLOAT32, 0);
  graph->Color = {0x2000, 0x3000, 0x8000, 0xFFFF};
  float x[64], y[64];
  for (int k = 0; k < 64; k++) {
    x[k] = 380 + k * (340.0f / 63.0f);
    y[k] = 0.5f + 0.4f * sinf((float)k / 5);
  }
  YcCurve_SetPoints(graph->Spline, 64, x, y, 1);
  for (auto _ : state) {
    YpGraphDisplay_Redraw(display);
    benchmark::ClobberMemory();
  }
  YpGraphDisplay_Free(display);
}
BENCHMARK(BM_SpectrumGraphRedraw);

} // namespace
