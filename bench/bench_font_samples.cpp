// The font selector's family samples over the installed DejaVu and
// Liberation fonts: rendering every style's sample (the once-per-run cost
// of loading) against re-colouring them from the grey samples (the cost of
// a theme change).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "xy.h"
#include "../toolkit/widgets/FontSelectorPrivate.h"

namespace {

// The catalogue of the two font folders, collected once.
bool _Collect()
{
  static bool collected = [] {
    XyFont_Exit();
    XyFont_Paths = (char **)calloc(32, sizeof(char *));
    XyFont_Paths_Count = 0;
    for (const char *path :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation"})
      XyFont_Paths[XyFont_Paths_Count++] = strdup(path);
    std::string cache = "/tmp/bench-fontsamples-" + std::to_string(getpid()) + ".cache";
    int result = XyFont_CollectFTFonts(cache.c_str(), 0);
    unlink(cache.c_str());
    XyFont_SortFonts(XyFont_Families, XyFont_Families_Count);
    return result == 0 && XyFont_Families_Count > 0;
  }();
  return collected;
}

// A panel record without widgets, at the dialog's sample size.
XyFontSelectorPanel _Panel()
{
  XyFontSelectorPanel panel = {};
  panel.FontFamilyNameSize = 16;
  panel.AntiAliasing = 1;
  return panel;
}

void BM_FontSamplesRender(benchmark::State &state)
{
  if (!_Collect()) {
    state.SkipWithError("no fonts");
    return;
  }
  XyFontSelectorPanel panel = _Panel();
  for (auto _ : state)
    _XyFontSelector_RenderSamples(&panel, nullptr);
  state.counters["families"] = (double)XyFont_Families_Count;
}
BENCHMARK(BM_FontSamplesRender)->Unit(benchmark::kMillisecond);

void BM_FontSamplesRecolour(benchmark::State &state)
{
  if (!_Collect()) {
    state.SkipWithError("no fonts");
    return;
  }
  XyFontSelectorPanel panel = _Panel();
  _XyFontSelector_RenderSamples(&panel, nullptr);
  for (auto _ : state)
    _FontSamplesRenderFromGray(16);
  state.counters["families"] = (double)XyFont_Families_Count;
}
BENCHMARK(BM_FontSamplesRecolour)->Unit(benchmark::kMillisecond);

} // namespace
