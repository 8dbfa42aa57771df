// XPM text turned into X pixmaps with the theme's symbolic colours, and
// pointer cursors made from XPM shapes or the X cursor font and set on
// widget windows.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <stdarg.h>
#include <string.h>

#include "ycore/Result.h"
#include "xy/Draw.h"
#include "xy/ImageDraw.h"
#include "xy/Strings.h"
#include "../XPM.h"
#include "../Private.h"


namespace {

// The negative and null defaults mean that an argument was not given. XBackground and XForeground
// are separate flags because a pixel of 0 is a valid value.
struct _PixmapArgs {
  const YcRGBAiColor *Background = nullptr, *Foreground = nullptr;
  bool XBackground = false, XForeground = false;
  unsigned long BackgroundPixel = 0, ForegroundPixel = 0;
  const XyXPMPixel *Colors = nullptr;
  int32_t SizeX = -1, SizeY = -1;
  int32_t *SizeRetX = nullptr, *SizeRetY = nullptr;
  Colormap XColormap = 0;
  int32_t Depth = -1;
};

void _ReadArgs(va_list ap, _PixmapArgs &a)
{
  // Names are compared by address, so callers must pass the XyN constants and close the list with
  // a null pointer. Each branch has to read the type the caller passed, and an unknown name still
  // takes one pointer, so that the next name is read from the right place.
  while (const char *name = va_arg(ap, const char *)) {
    if (name == XyN(BackgroundColor))
      a.Background = va_arg(ap, const YcRGBAiColor *);
    else if (name == XyN(XBackgroundColor))
      a.XBackground = true, a.BackgroundPixel = va_arg(ap, uint32_t);
    else if (name == XyN(ForegroundColor))
      a.Foreground = va_arg(ap, const YcRGBAiColor *);
    else if (name == XyN(XForegroundColor))
      a.XForeground = true, a.ForegroundPixel = va_arg(ap, uint32_t);
    else if (name == XyN(Colors))
      a.Colors = va_arg(ap, const XyXPMPixel *);
    else if (name == XyN(SizeX))
      a.SizeX = va_arg(ap, int32_t);
    else if (name == XyN(SizeY))
      a.SizeY = va_arg(ap, int32_t);
    else if (name == XyN(SizeRetX))
      a.SizeRetX = va_arg(ap, int32_t *);
    else if (name == XyN(SizeRetY))
      a.SizeRetY = va_arg(ap, int32_t *);
    else if (name == XyN(XColormap))
      a.XColormap = va_arg(ap, uint32_t);
    else if (name == XyN(PixmapDepth))
      a.Depth = va_arg(ap, int32_t);
    else
      (void)va_arg(ap, void *);
  }
}

// A colour allocated on the colormap; a refused one becomes the screen's
// white or black by the low bytes of its channels.
unsigned long _Alloc(Display *x, Colormap map, uint16_t r, uint16_t g, uint16_t b)
{
  XColor c{};
  c.red = r, c.green = g, c.blue = b, c.flags = DoRed | DoGreen | DoBlue;
  if (map && XAllocColor(x, map, &c))
    return c.pixel;
  // The threshold is 387. Channels of 0xFFFF, 0xFFFF and 0 sum to 510 and give white, while three
  // of 0x8080 sum to 384 and give black.
  return (r & 0xFF) + (g & 0xFF) + (b & 0xFF) >= 0x183 ? XyX_White : XyX_Black;
}

unsigned long _AllocRGBAi(Display *x, Colormap map, const YcRGBAiColor &c)
{
  return _Alloc(x, map, (uint16_t)c.R, (uint16_t)c.G, (uint16_t)c.B);
}

// The theme's pixels that symbolic names stand for.
struct _Symbols {
  unsigned long Background, Foreground, Highlight, TopShadow, BottomShadow, Trough;
};

// The first match wins: a hex colour, none, a theme symbol, the caller's own names, and last a
// colour name that X knows. A line that fits none of these becomes black.
unsigned long _LinePixel(Display *x, Colormap map, int screen, const _Symbols &k,
                         const XyXPMPixel *colors, const _XyXPMColorLine &line)
{
  uint16_t rgb[3];
  if (_XyXPM_ParseHex(line.Color, rgb))
    return _Alloc(x, map, rgb[0], rgb[1], rgb[2]);
  const char *s = line.Symbolic;
  if (!strcmp(s, "none"))
    return k.Background;
  // The order of this array must follow the values of _XyXPMSymbol, which index it.
  const unsigned long symbols[] = {k.Background, k.BottomShadow, k.Foreground,
                                   k.Highlight,  k.TopShadow,    k.Trough};
  if (_XyXPMSymbol symbol = _XyXPM_Symbol(s); symbol != XYXPM_NOT_SYMBOLIC)
    return symbols[symbol];
  for (const XyXPMPixel *e = colors; e && e->Name; e++)
    if (!strcmp(e->Name, s))
      return e->Pixel ? *e->Pixel : 0;
  XColor c{};
  if ((s[0] && map && XParseColor(x, map, s, &c)) ||
      (line.Color[0] && map && XParseColor(x, map, line.Color, &c)))
    return _Alloc(x, map, c.red, c.green, c.blue);
  return BlackPixel(x, screen);
}

// Floor of a / 2.
int64_t _Half(int64_t a)
{
  // Plain division would round -5 / 2 to -2; this gives -3. An image 16 wide on a pixmap 21 wide
  // then gets 3 free columns at the left and 2 at the right.
  return a >= 0 ? a / 2 : -((-a + 1) / 2);
}

} // namespace

// The caller owns the pixmap and frees it with XFreePixmap; 0 means that none was made.
unsigned long XyX_XPMToPixmapVa(XyVisual *visual, const char *const *lines, ...)
{
  Display *x = _XyX_VisualDisplay(visual);
  if (!x || !lines)
    return 0;
  _PixmapArgs a;
  va_list ap;
  va_start(ap, lines);
  _ReadArgs(ap, a);
  va_end(ap);
  // The header is checked before any colour is allocated on the server.
  _XyXPMHeader header;
  if (!_XyXPM_ReadHeader(lines[0], &header))
    return 0;
  if (a.SizeRetX)
    *a.SizeRetX = header.Width;
  if (a.SizeRetY)
    *a.SizeRetY = header.Height;
  if (header.Width < 1 || header.Height < 1)
    return 0;
  int screen = Xy_ScreenNumber;
  Colormap map = a.XColormap ? a.XColormap : visual->Colormap;
  Window root = RootWindow(x, screen);
  int depth = a.Depth > 0 ? a.Depth : DefaultDepth(x, screen);
  YcRGBAiColor background = a.Background ? *a.Background : Xy_BackgroundRGBAiColor;
  _Symbols k{};
  // An RGBAi background wins over a ready pixel. The shades below are worked out from background,
  // so with a pixel alone they follow the theme's colour.
  k.Background = a.Background || !a.XBackground ? _AllocRGBAi(x, map, background)
                                                : a.BackgroundPixel;
  k.Foreground = a.Foreground    ? _AllocRGBAi(x, map, *a.Foreground)
                 : a.XForeground ? a.ForegroundPixel
                                 : _AllocRGBAi(x, map, Xy_ForegroundRGBAiColor);
  k.Highlight = _AllocRGBAi(x, map, Xy_HighlightRGBAiColor);
  k.TopShadow = YcX_GetRGBAiColorShade(x, map, &background, XyTopShadowFactor);
  k.BottomShadow = YcX_GetRGBAiColorShade(x, map, &background, XyBottomShadowFactor);
  k.Trough = YcX_GetRGBAiColorShade(x, map, &background, XyTroughColorFactor);
  // One entry for each byte value, filled with the background, so that a character without a
  // colour line is drawn as background.
  unsigned long table[256];
  std::fill(table, table + 256, k.Background);
  if (header.IsTrueColor()) {
    if (!visual->VisualInfo)
      return 0;
    // True-colour pixels are composed through the visual's tables below, so the pixmap needs that
    // visual's depth, whatever PixmapDepth asked for.
    depth = visual->Depth;
  } else {
    _XyXPM_ForEachColor(lines, header, [&](const _XyXPMColorLine &line) {
      table[line.Key] = _LinePixel(x, map, screen, k, a.Colors, line);
    });
  }
  int64_t W = header.Width, H = header.Height;
  bool centred = !((a.SizeX < 0 && a.SizeY < 0) || (a.SizeX == W && a.SizeY == H));
  if (centred)
    W = a.SizeX >= 1 ? a.SizeX : header.Width, H = a.SizeY >= 1 ? a.SizeY : header.Height;
  // Positive offsets crop and negative ones pad: an image 32 wide gives ox = 4 for a width of 24
  // and shows columns 4 to 27, and ox = -4 for a width of 40, where it starts at column 4.
  int64_t ox = _Half(header.Width - W), oy = _Half(header.Height - H);
  Pixmap pixmap = XCreatePixmap(x, root, (unsigned)W, (unsigned)H, (unsigned)depth);
  if (!pixmap)
    return 0;
  GC gc = XCreateGC(x, pixmap, 0, nullptr);
  XImage *canvas = XGetImage(x, pixmap, 0, 0, (unsigned)W, (unsigned)H, AllPlanes, ZPixmap);
  if (!canvas) {
    XFreeGC(x, gc);
    XFreePixmap(x, pixmap);
    return 0;
  }
  // A new pixmap has undefined contents, so the image read from it is painted over completely
  // before the rows go in.
  for (int64_t y = 0; y < H; y++)
    for (int64_t X = 0; X < W; X++)
      XPutPixel(canvas, (int)X, (int)y, k.Background);
  bool trueColor = header.IsTrueColor();
  _XyXPM_ForEachRow(lines, header, [&](int32_t y, const char *row, int64_t length) {
    int64_t py = y - oy;
    if (py < 0 || py >= H)
      return;
    for (int64_t px = std::max<int64_t>(0, ox); px < length && px - ox < W; px++) {
      // A true-colour pixel takes four characters of the row, with red in the low byte of its
      // value, then green, then blue: 0xFF8040 looks up red 0x40, green 0x80 and blue 0xFF. One
      // that cannot be read stays background.
      unsigned long pixel = k.Background;
      uint32_t v;
      if (!trueColor)
        pixel = table[(uint8_t)row[px]];
      else if (_XyXPM_TrueColorValue(row + 4 * px, &v))
        pixel = visual->RedTable[v & 0xFF] | visual->GreenTable[(v >> 8) & 0xFF] |
                visual->BlueTable[(v >> 16) & 0xFF];
      XPutPixel(canvas, (int)(px - ox), (int)py, pixel);
    }
  });
  XPutImage(x, pixmap, gc, canvas, 0, 0, 0, 0, (unsigned)W, (unsigned)H);
  XDestroyImage(canvas);
  XFreeGC(x, gc);
  return pixmap;
}

int XyCursor_InitFromXPMs(XyDisplay *display, XyCursor *cursor, const char *const *shape,
                          const YcRGBAiColor *first, const YcRGBAiColor *second,
                          const char *const *mask)
{
  if (!cursor)
    return YRES_UNKNOWN_ERROR;
  Display *x = display ? display->XDisplay : nullptr;
  cursor->XDisplay = x;
  XyVisual *visual = display ? (XyVisual *)display->CurrentVisual : nullptr;
  // XCreatePixmapCursor requires depth 1 of both bitmaps, hence the pixels 0 and 1. The mask also
  // has to have the size of the shape.
  auto bitmap = [&](const char *const *xpm) -> Pixmap {
    return xpm ? XyX_XPMToPixmapVa(visual, xpm, XyN(XBackgroundColor), 0u,
                                   XyN(XForegroundColor), 1u, XyN(PixmapDepth), 1, nullptr)
               : 0;
  };
  Pixmap source = bitmap(shape), maskPixmap = bitmap(mask);
  if (source && maskPixmap && first && second) {
    // Bits set in the shape appear in second, the others in first. The hotspot (15, 15) must lie
    // inside the shape, so it needs at least 16 by 16 pixels.
    XColor fg{}, bg{};
    fg.red = (uint16_t)second->R, fg.green = (uint16_t)second->G, fg.blue = (uint16_t)second->B;
    bg.red = (uint16_t)first->R, bg.green = (uint16_t)first->G, bg.blue = (uint16_t)first->B;
    cursor->XCursor = XCreatePixmapCursor(x, source, maskPixmap, &fg, &bg, 15, 15);
  }
  if (source)
    XFreePixmap(x, source);
  if (maskPixmap)
    XFreePixmap(x, maskPixmap);
  return cursor->XCursor ? 0 : YRES_UNKNOWN_ERROR;
}

int XyCursor_InitFromBuiltIn(XyDisplay *display, XyCursor *cursor, int kind)
{
  static const unsigned shapes[] = {XC_left_ptr,          XC_center_ptr,       XC_watch,
                                    XC_fleur,             XC_top_left_corner,  XC_top_right_corner,
                                    XC_bottom_right_corner, XC_bottom_left_corner, XC_left_side,
                                    XC_right_side,        XC_top_side,         XC_bottom_side,
                                    XC_crosshair,         XC_target,           XC_exchange,
                                    XC_sb_h_double_arrow};
  if (!cursor)
    return YRES_UNKNOWN_ERROR;
  *cursor = XyCursor{};
  cursor->XDisplay = display ? display->XDisplay : nullptr;
  // kind counts from 1: 1 is XC_left_ptr, 16 is XC_sb_h_double_arrow, and other values leave
  // XCursor at 0.
  if (kind < 1 || kind > (int)(sizeof shapes / sizeof *shapes) || !cursor->XDisplay)
    return YRES_UNKNOWN_ERROR;
  cursor->XCursor = XCreateFontCursor(cursor->XDisplay, shapes[kind - 1]);
  return cursor->XCursor ? 0 : YRES_UNKNOWN_ERROR;
}

void XyCursor_FreeContents(XyCursor *cursor)
{
  // The structure itself stays with the caller. Object and XCursor are cleared, so a second call
  // finds nothing to free.
  if (!cursor)
    return;
  if (YObject *object = cursor->Object) {
    cursor->Object = nullptr;
    _Y_Delete(object);
  }
  if (cursor->XCursor && cursor->XDisplay)
    XFreeCursor(cursor->XDisplay, cursor->XCursor);
  cursor->XCursor = 0;
}

int XyWidget_SetCursor(XyWidget *widget, XyCursor *cursor)
{
  Display *x = widget ? XyX_Display(widget) : nullptr;
  Window window = widget ? XyX_Window(widget) : 0;
  if (!x || !window)
    return YRES_NO_DATA;
  if (cursor && cursor->XCursor) {
    XDefineCursor(x, window, cursor->XCursor);
    return 0;
  }
  // With no cursor defined the window shows its parent's. This path also returns YRES_NO_DATA, so
  // that result does not mean that nothing was changed.
  XUndefineCursor(x, window);
  return YRES_NO_DATA;
}
