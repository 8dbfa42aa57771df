// A list of 10 000 items in a 400-pixel scrolled window: setting the items,
// and one smooth-scroll step (the value, the offsets and the redraw through
// the rows' pixmaps), beside plain XCopyArea of as many row pixmaps onto a
// window, the floor of such a redraw. Needs an X server (DISPLAY).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "xy.h"
#include "BenchDisplay.h"

namespace {

constexpr int32_t Items = 10000, WindowWidth = 300, WindowHeight = 400;

// One toolkit display, a shell with a scrolled list in it, and the items.
struct Screen {
  XyApp *App = nullptr;
  XyDisplay *Xy = nullptr;
  XyFontList *Fonts = nullptr;
  XyWidget *Shell = nullptr, *List = nullptr;
  std::vector<XyListItem> Descriptors;

  bool Open()
  {
    if (Xy)
      return true;
    Xy = benchdisplay::Open(&App);
    if (!Xy)
      return false;
    XyFontSize *size = XyFontSize_New(
        Xy, "X:-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso8859-1", nullptr, 0);
    if (!size)
      return false;
    Xy_ListFontList = Fonts = XyFont_ListNew(XyFontDEFAULT, size);
    XyArg shellArgs[] = {{XyN(SizeX), WindowWidth}, {XyN(SizeY), WindowHeight},
                         {XyN(OverrideRedirect), 1}};
    Shell = XyAppShell_New(App, "shell", "Shell", XyApplicationShellWidget_class, Xy, shellArgs, 3);
    // Rows of 24 pixels: 16 fill the window.
    XyArg listArgs[] = {{XyN(VisibleItemCount), 16}};
    List = XyScrolledList_New(Shell, "list", listArgs, 1);
    for (int32_t i = 0; i < Items; i++)
      Descriptors.push_back({XyString_SimpleNew(("Item " + std::to_string(i)).c_str()), nullptr,
                             nullptr, nullptr, 0});
    XyList_SetItems(List, Descriptors.data(), Items, 0, 1);
    XyWidget_Realize(Shell);
    Display *d = Xy->XDisplay;
    XMapWindow(d, XyX_Window(Shell));
    XMapSubwindows(d, XyX_Window(Shell));
    XMapSubwindows(d, XyX_Window(List->Parent));
    XSync(d, False);
    return true;
  }
  XyScrolledWindowPart *Scrolled() { return &((XyScrolledWindowWidget *)List->Parent)->Scrolled; }
};

Screen screen;

void BM_ListSetItems(benchmark::State &state)
{
  if (!screen.Open()) {
    state.SkipWithError("no X display");
    return;
  }
  for (auto _ : state) {
    XyList_SetItems(screen.List, screen.Descriptors.data(), Items, 0, 1);
    XSync(screen.Xy->XDisplay, False);
  }
  state.SetItemsProcessed(state.iterations() * Items);
}
BENCHMARK(BM_ListSetItems)->Unit(benchmark::kMillisecond);

// One step of a smooth scroll by a row: the bar's value, the list's offset
// and its redraw, down the list and back up.
void BM_ListSmoothScrollTick(benchmark::State &state)
{
  if (!screen.Open()) {
    state.SkipWithError("no X display");
    return;
  }
  XyWidget *bar = screen.Scrolled()->ScrollBarY;
  const int32_t row = ((XyListWidget *)screen.List)->List.RowHeight;
  int direction = XYSCROLL_DOWN;
  for (auto _ : state) {
    const int32_t value = XyScrollBar_GetValue(bar);
    if (value <= 0)
      direction = XYSCROLL_UP;
    else if (value >= ((XyScrollBarWidget *)bar)->ScrollBar.Maximum)
      direction = XYSCROLL_DOWN;
    Xy_ScrollbarScroll(bar, direction, row, 1, Xy_SmoothScrollIncrementTimer_us);
    XSync(screen.Xy->XDisplay, False);
  }
  state.counters["rows"] = (double)WindowHeight / row;
}
BENCHMARK(BM_ListSmoothScrollTick)->Unit(benchmark::kMicrosecond);

// The floor: the visible rows' pixmaps copied onto the window as they are.
void BM_CopyRowPixmaps(benchmark::State &state)
{
  if (!screen.Open()) {
    state.SkipWithError("no X display");
    return;
  }
  Display *d = screen.Xy->XDisplay;
  const Window window = XyX_Window(screen.List);
  const int32_t row = ((XyListWidget *)screen.List)->List.RowHeight;
  const int32_t rows = WindowHeight / row + 1;
  const int depth = DefaultDepth(d, DefaultScreen(d));
  std::vector<Pixmap> pixmaps;
  GC gc = XCreateGC(d, window, 0, nullptr);
  for (int32_t i = 0; i < rows; i++) {
    pixmaps.push_back(XCreatePixmap(d, window, WindowWidth, (unsigned)row, (unsigned)depth));
    XSetForeground(d, gc, (unsigned long)(0x101010 * (i % 16)));
    XFillRectangle(d, pixmaps.back(), gc, 0, 0, WindowWidth, (unsigned)row);
  }
  int32_t shift = 0;
  for (auto _ : state) {
    shift = (shift + 1) % row;
    for (int32_t i = 0; i < rows; i++)
      XCopyArea(d, pixmaps[(size_t)i], window, gc, 0, 0, WindowWidth, (unsigned)row, 0,
                i * row - shift);
    XSync(d, False);
  }
  for (Pixmap p : pixmaps)
    XFreePixmap(d, p);
  XFreeGC(d, gc);
  state.counters["rows"] = rows;
}
BENCHMARK(BM_CopyRowPixmaps)->Unit(benchmark::kMicrosecond);

} // namespace
