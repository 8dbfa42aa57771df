// Full-HD RGBA8 images put onto an X window: the plain paste and the
// glass composition over a blurred background layer, beside cairo painting
// an image surface onto an xlib surface of the same window. Needs an X
// server (DISPLAY).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <string.h>

#include "yimage/Image.h"
#include "xy.h"
#include "BenchDisplay.h"

namespace {

constexpr int W = 1920, H = 1080;

// One toolkit display and a window of the picture's size on it.
struct Screen {
  XyApp *App = nullptr;
  XyDisplay *Xy = nullptr;
  XyVisual *Visual = nullptr;
  Window Target = 0;
  GC Gc = nullptr;

  bool Open()
  {
    if (Xy)
      return true;
    Xy = benchdisplay::Open(&App);
    if (!Xy)
      return false;
    Display *d = Xy->XDisplay;
    Visual = (XyVisual *)Xy->CurrentVisual;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    Target = XCreateWindow(d, DefaultRootWindow(d), 0, 0, W, H, 0, Visual->Depth, InputOutput,
                           DefaultVisual(d, DefaultScreen(d)), CWOverrideRedirect, &a);
    XMapWindow(d, Target);
    Gc = XCreateGC(d, Target, 0, nullptr);
    XSync(d, False);
    return true;
  }
};

Screen screen;

YpImage *Picture(uint8_t alpha, uint8_t seed)
{
  YpImage *image = YpImage_New(W, H, YpPIXEL_RGBA, 4, 3, 1);
  image->Header.RefCnt++;
  YpPixelBuffer *b = image->PixelBuffers[0];
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      uint8_t *p = b->Data + y * b->BytesPerRow + x * 4;
      p[0] = (uint8_t)(x + seed), p[1] = (uint8_t)(y * 3), p[2] = (uint8_t)(x ^ y), p[3] = alpha;
    }
  return image;
}

void BM_PasteToXDrawable(benchmark::State &state)
{
  if (!screen.Open()) {
    state.SkipWithError("no X display");
    return;
  }
  YpImage *image = Picture(255, 0);
  for (auto _ : state) {
    YpImage_PasteToXDrawable(image, screen.Visual, screen.Gc, screen.Target, nullptr, 0, 0, 0, 0, W,
                             H);
    XSync(screen.Xy->XDisplay, False);
  }
  _Y_Delete(&image->Header);
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_PasteToXDrawable)->Unit(benchmark::kMillisecond);

// Premultiplied glass over a background with a blurred variant.
void BM_GlassCompositeToXDrawable(benchmark::State &state)
{
  if (!screen.Open()) {
    state.SkipWithError("no X display");
    return;
  }
  YpImage *glass = Picture(24, 3), *back = Picture(255, 7), *blurred = Picture(255, 9);
  auto *variant = (XyCropAndBlurVariant *)YpImageComponent_Add(
      back, Xy_ImageComponentCropAndBlurVariant_class);
  variant->Image = blurred;
  variant->Radius = 8;
  XyBlendLayer layer = {back, 0, 0, nullptr, 8};
  for (auto _ : state) {
    YpImage_CompositeToXDrawable(glass, &layer, 1, screen.Visual, 0, 0, 0, 0, W, H, 2, screen.Gc,
                                 screen.Target);
    XSync(screen.Xy->XDisplay, False);
  }
  _Y_Delete(&glass->Header);
  _Y_Delete(&back->Header);
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_GlassCompositeToXDrawable)->Unit(benchmark::kMillisecond);

// cairo: an image surface painted onto an xlib surface of the window, as a
// copy and as OVER of a translucent picture.
void CairoPaint(benchmark::State &state, cairo_operator_t op, uint8_t alpha)
{
  if (!screen.Open()) {
    state.SkipWithError("no X display");
    return;
  }
  Display *d = screen.Xy->XDisplay;
  cairo_surface_t *target = cairo_xlib_surface_create(
      d, screen.Target, DefaultVisual(d, DefaultScreen(d)), W, H);
  cairo_surface_t *source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_surface_flush(source);
  unsigned char *data = cairo_image_surface_get_data(source);
  int stride = cairo_image_surface_get_stride(source);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      uint32_t a = alpha, r = (uint8_t)x * a / 255, g = (uint8_t)(y * 3) * a / 255,
               b = (uint8_t)(x ^ y) * a / 255;
      uint32_t pixel = a << 24 | r << 16 | g << 8 | b;
      memcpy(data + y * stride + x * 4, &pixel, 4);
    }
  cairo_surface_mark_dirty(source);
  cairo_t *cr = cairo_create(target);
  cairo_set_operator(cr, op);
  cairo_set_source_surface(cr, source, 0, 0);
  for (auto _ : state) {
    // The picture changed: cairo sends it again instead of its server copy.
    cairo_surface_mark_dirty(source);
    cairo_paint(cr);
    cairo_surface_flush(target);
    XSync(d, False);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(source);
  cairo_surface_destroy(target);
  state.SetItemsProcessed(state.iterations() * W * H);
}

void BM_CairoPaintSource(benchmark::State &state)
{
  CairoPaint(state, CAIRO_OPERATOR_SOURCE, 255);
}
BENCHMARK(BM_CairoPaintSource)->Unit(benchmark::kMillisecond);

void BM_CairoPaintOver(benchmark::State &state)
{
  CairoPaint(state, CAIRO_OPERATOR_OVER, 24);
}
BENCHMARK(BM_CairoPaintOver)->Unit(benchmark::kMillisecond);

} // namespace
