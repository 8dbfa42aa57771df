// The colour panel's palette and swatches, painted with Xlib straight onto
// their windows: the palette through a pixmap of the window's depth, single
// cells, highlights and swatches directly.
#include "../widgets/ColorPanelPrivate.h"

#include <X11/Xlib.h>

#include <algorithm>

#include "xy/Display.h"

namespace {

// A drawing target: the widget's connection and window with a graphics
// context of its own, freed when the target goes.
struct _Target {
  Display *x = nullptr;
  Window window = 0;
  GC gc = nullptr;

  explicit _Target(XyWidget *widget)
  {
    if (!widget || !(x = XyX_Display(widget)) || !(window = XyX_Window(widget)))
      return;
    gc = XCreateGC(x, window, 0, nullptr);
  }
  ~_Target()
  {
    if (gc)
      XFreeGC(x, gc);
  }
  explicit operator bool() const { return gc != nullptr; }
};

bool _Shown(const YcColorPanel *p, int32_t index)
{
  return p->Columns > 0 && index >= 0 && index < p->PaletteCount &&
         index < p->Columns * p->Rows;
}

void _FillCell(const YcColorPanel *p, Display *x, Drawable d, GC gc, int32_t index)
{
  const int32_t column = index % p->Columns, row = index / p->Columns;
  XSetForeground(x, gc, p->Pixels[index]);
  XFillRectangle(x, d, gc, 2 + column * p->CellWidth, 2 + row * p->CellHeight,
                 (unsigned)std::max(p->CellWidth - 2, 1), (unsigned)std::max(p->CellHeight - 2, 1));
}

void _Outline(const YcColorPanel *p, Display *x, Drawable d, GC gc, int32_t index,
              unsigned long pixel)
{
  const int32_t column = index % p->Columns, row = index / p->Columns;
  XSetForeground(x, gc, pixel);
  XSetLineAttributes(x, gc, 2, LineSolid, CapButt, JoinMiter);
  XDrawRectangle(x, d, gc, column * p->CellWidth + 1, row * p->CellHeight + 1,
                 (unsigned)p->CellWidth, (unsigned)p->CellHeight);
  XSetLineAttributes(x, gc, 1, LineSolid, CapButt, JoinMiter);
}

} // namespace

unsigned long MyHighlightColor = ~0ul;

void _PaletteRedraw(YcColorPanel *p)
{
  _Target t(p->PaletteWidget);
  if (!t)
    return;
  // The pixmap takes the window's own depth, whatever the screen's default.
  Window root;
  int gx, gy;
  unsigned gw, gh, border, depth;
  if (!XGetGeometry(t.x, t.window, &root, &gx, &gy, &gw, &gh, &border, &depth))
    return;
  const unsigned w = std::max(p->PaletteWidget->Width, 1u), h = std::max(p->PaletteWidget->Height, 1u);
  Pixmap pixmap = XCreatePixmap(t.x, t.window, w, h, depth);
  XSetForeground(t.x, t.gc, p->IsTrueColor ? 0 : XyX_Black);
  XFillRectangle(t.x, pixmap, t.gc, 0, 0, YCPALETTE_WIDTH + 2, YCPALETTE_HEIGHT + 2);
  if (p->Pixels)
    for (int32_t i = 0; i < p->PaletteCount; i++)
      if (_Shown(p, i))
        _FillCell(p, t.x, pixmap, t.gc, i);
  if (_Shown(p, p->DrawIndices[0]))
    _Outline(p, t.x, pixmap, t.gc, p->DrawIndices[0], MyHighlightColor);
  XCopyArea(t.x, pixmap, t.window, t.gc, 0, 0, w, h, 0, 0);
  XFreePixmap(t.x, pixmap);
}

void _PaletteFillCell(YcColorPanel *p, int32_t index)
{
  _Target t(p->PaletteWidget);
  if (t && p->Pixels && _Shown(p, index))
    _FillCell(p, t.x, t.window, t.gc, index);
}

void _PaletteOutlineCell(YcColorPanel *p, int32_t index, unsigned long pixel)
{
  _Target t(p->PaletteWidget);
  if (t && _Shown(p, index))
    _Outline(p, t.x, t.window, t.gc, index, pixel);
}

void _FillSwatch(YcColorPanel *p, int32_t slot)
{
  const int32_t index = p->DrawIndices[slot];
  if (index < 0 || index >= p->PaletteCapacity || !p->Pixels)
    return;
  _Target t(p->SwatchWidget);
  if (!t)
    return;
  XSetForeground(t.x, t.gc, p->Pixels[index]);
  XFillRectangle(t.x, t.window, t.gc, slot * _ColSwatchSizeX, 0, _ColSwatchSizeX, _ColSwatchSizeY);
}

void _UpdateColorSwatches(YcColorPanel *p)
{
  for (int32_t slot = 0; slot < 3; slot++)
    _FillSwatch(p, slot);
}

void _AllocHighlightCell(YcColorPanel *p)
{
  Display *x = p->TopWidget ? XyX_Display(p->TopWidget) : nullptr;
  unsigned long pixel = 0;
  if (x && p->XColormap && XAllocColorCells(x, p->XColormap, False, nullptr, 0, &pixel, 1))
    MyHighlightColor = pixel;
}
