// One drag step of a scale's slider: the bar composed from its trough and
// slider images and put on the cache pixmap and the window, beside a plain
// XPutImage of the same region in the same run. Needs an X server
// (DISPLAY).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdlib.h>

#include "xy.h"
#include "BenchDisplay.h"

namespace {

// A mapped shell holding one slider scale of a 400-pixel bar.
struct ScaleScreen {
  XyApp *App = nullptr;
  XyDisplay *Xy = nullptr;
  XyWidget *Shell = nullptr, *Scale = nullptr;

  bool Open()
  {
    if (Scale)
      return true;
    Xy = benchdisplay::Open(&App);
    if (!Xy)
      return false;
    XyArg shell[] = {{XyN(SizeX), 440}, {XyN(SizeY), 40}, {XyN(OverrideRedirect), 1}};
    Shell = XyAppShell_New(App, "bench", "Bench", XyApplicationShellWidget_class, Xy, shell, 3);
    XyArg args[] = {{XyN(CreateLabel), 0},           {XyN(CreateTextField), 0},
                    {XyN(ScaleType), XYSCALE_SLIDER}, {XyN(ScaleLengthInPixels), 400},
                    {XyN(Maximum), 1000},             {XyN(Value), 500}};
    Scale = XyWidget_ManagedNew("scale", XyScaleWidget_class, Shell, args, 6);
    XyWidget_Realize(Shell);
    XMapWindow(Xy->XDisplay, XyX_Window(Shell));
    XMapSubwindows(Xy->XDisplay, XyX_Window(Shell));
    XSync(Xy->XDisplay, False);
    XyScale_Redraw(Scale);
    XSync(Xy->XDisplay, False);
    return true;
  }
};

ScaleScreen screen;

const XyScalePart &Part()
{
  return ((XyScaleWidget *)screen.Scale)->Scale;
}

void BM_ScaleDragStep(benchmark::State &state)
{
  if (!screen.Open()) {
    state.SkipWithError("no X display");
    return;
  }
  int32_t value = 0;
  for (auto _ : state) {
    value = value == 100 ? 900 : 100;
    XyScale_SetValue(screen.Scale, value, 0);
    XSync(screen.Xy->XDisplay, False);
  }
  const XyScalePart &s = Part();
  state.SetItemsProcessed(state.iterations() * s.Length * s.CrossSize);
}
BENCHMARK(BM_ScaleDragStep)->Unit(benchmark::kMicrosecond);

// The same bar region put on the same window by XPutImage alone.
void BM_XPutImageOfTheBar(benchmark::State &state)
{
  if (!screen.Open()) {
    state.SkipWithError("no X display");
    return;
  }
  const XyScalePart &s = Part();
  Display *d = screen.Xy->XDisplay;
  const int w = s.Length, h = s.CrossSize;
  XWindowAttributes a;
  XGetWindowAttributes(d, XyX_Window(screen.Scale), &a);
  char *pixels = (char *)calloc((size_t)w * h, 4);
  XImage *image = XCreateImage(d, a.visual, (unsigned)a.depth, ZPixmap, 0, pixels, (unsigned)w,
                               (unsigned)h, 32, 0);
  GC gc = XCreateGC(d, XyX_Window(screen.Scale), 0, nullptr);
  for (auto _ : state) {
    XPutImage(d, XyX_Window(screen.Scale), gc, image, 0, 0, s.BarX, s.BarY, (unsigned)w,
              (unsigned)h);
    XSync(d, False);
  }
  XFreeGC(d, gc);
  XDestroyImage(image);
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_XPutImageOfTheBar)->Unit(benchmark::kMicrosecond);

} // namespace
