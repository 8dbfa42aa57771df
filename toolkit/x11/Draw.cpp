// Colours as X pixels of a visual (the channel tables of 8-bit values, the
// pixel of a 16-bit or float colour), colour allocation on the server, and
// bevels and gradients drawn straight onto X drawables.
#include <X11/Xlib.h>
#include <stdio.h>

#include <algorithm>

#include "ycore/Log.h"
#include "xy/Draw.h"
#include "../Private.h"

namespace {

// Clamps a 16-bit channel, keeps its top 8 bits and moves them under the mask by the shift that
// _Shift computed. 65535 becomes 0xFF; with shift 8 and mask 0xF800 that gives 0xF800, with shift
// -3 and mask 0x1F it gives 0x1F.
uint64_t _Channel(int32_t value, int32_t shift, uint64_t mask)
{
  uint64_t v = (uint64_t)(std::clamp(value, 0, 65535) >> 8);
  return (shift >= 0 ? v << shift : v >> -shift) & mask;
}

} // namespace

// Fills all 256 entries, so the table must have that many. With mask 0x7E0 and shift 3, value 255
// becomes 0x7F8 and is masked to 0x7E0, while values 0 to 3 lose all their bits and become 0.
int YcX_BuildChanelTable8(int32_t shift, uint64_t mask, uint64_t *table)
{
  for (uint64_t v = 0; v < 256; v++) {
    // Shifts of 32 or more in either direction give 0 entries; a shift of 0 takes the last branch
    // and changes nothing.
    uint64_t bits = shift >= 32 || shift <= -32 ? 0 : shift > 0 ? v << shift : v >> -shift;
    table[v] = bits & mask;
  }
  return 256;
}

// Computes the pixel locally from the masks, without asking the server. Alpha plays no part. The 0
// for a missing argument is also a valid pixel, so callers can't tell the two apart.
uint64_t YcX_RGBAiToXColor(XyVisual *visual, const YcRGBAiColor *rgba)
{
  if (!visual || !rgba)
    return 0;
  return _Channel(rgba->R, visual->RedShift, visual->RedMask) |
         _Channel(rgba->G, visual->GreenShift, visual->GreenMask) |
         _Channel(rgba->B, visual->BlueShift, visual->BlueMask);
}

uint64_t YcX_RGBAfToXColor(XyVisual *visual, const float *rgbaf)
{
  if (!visual || !rgbaf)
    return 0;
  // Maps 0..1 to 0..65535: 0.5 gives 32767.995, cut to 32767. NaN fails both range comparisons and
  // is caught by v != v, because converting it to an integer would be undefined.
  auto channel = [](float c) {
    double v = (double)c * 65535.99;
    return v >= 65535.0 ? 65535 : v <= 0.0 || v != v ? 0 : (int32_t)v;
  };
  return _Channel(channel(rgbaf[0]), visual->RedShift, visual->RedMask) |
         _Channel(channel(rgbaf[1]), visual->GreenShift, visual->GreenMask) |
         _Channel(channel(rgbaf[2]), visual->BlueShift, visual->BlueMask);
}

// Undoes the placing of the channels, but bits the visual can't store come back as 0: full red
// under mask 0xF800 returns 248, not 255. The visual and the three output bytes must exist.
void YcX_XColorToRGB8(XyVisual *visual, uint64_t pixel, uint8_t *out)
{
  auto back = [pixel](uint64_t mask, int32_t shift) {
    uint64_t v = pixel & mask;
    return (uint8_t)(shift >= 0 ? v >> shift : v << -shift);
  };
  out[0] = back(visual->RedMask, visual->RedShift);
  out[1] = back(visual->GreenMask, visual->GreenShift);
  out[2] = back(visual->BlueMask, visual->BlueShift);
}

// Allocation on the server: 16-bit channels, the pixel or 0.
namespace {

// The server picks the closest colour the colormap can give, so the pixel may stand for a slightly
// different one. Clamping first keeps the narrowing casts from wrapping. A null display or a
// failed allocation gives 0.
unsigned long _Alloc(Display *display, unsigned long colormap, int32_t r, int32_t g, int32_t b)
{
  XColor color = {};
  color.red = (unsigned short)std::clamp(r, 0, 65535);
  color.green = (unsigned short)std::clamp(g, 0, 65535);
  color.blue = (unsigned short)std::clamp(b, 0, 65535);
  color.flags = DoRed | DoGreen | DoBlue;
  return display && XAllocColor(display, colormap, &color) ? color.pixel : 0;
}

int32_t _Shade(int32_t c, float factor)
{
  double v = (double)c * (double)factor;
  return v >= 65535.0 ? 65535 : v <= 0.0 ? 0 : (int32_t)v;
}

// The extra .99 lets 1.0 reach 65535 after the fraction is cut off, without ever passing it.
int32_t _Unit(float c)
{
  return (int32_t)((double)std::clamp(c, 0.0f, 1.0f) * 65535.99);
}

} // namespace

// Multiplying by 256 puts the byte in the upper half of the 16-bit channel, so 255 becomes 65280
// rather than 65535.
unsigned long YcX_GetRGBColor(Display *display, unsigned long colormap, uint8_t r, uint8_t g,
                              uint8_t b)
{
  return _Alloc(display, colormap, r * 256, g * 256, b * 256);
}

unsigned long YcX_GetRGB8Color(Display *display, unsigned long colormap, const uint8_t *rgb8)
{
  return _Alloc(display, colormap, rgb8[0] * 256, rgb8[1] * 256, rgb8[2] * 256);
}

// Red is the lowest byte, then green, then blue; the top byte is ignored. 0x80FF4000 means red 0,
// green 0x40, blue 0xFF.
unsigned long YcX_GetRGBAp8Color(Display *display, unsigned long colormap, uint32_t packed)
{
  return _Alloc(display, colormap, (int32_t)(packed & 0xFF) * 256,
                (int32_t)(packed >> 8 & 0xFF) * 256, (int32_t)(packed >> 16 & 0xFF) * 256);
}

unsigned long YcX_GetRGBAiColor(Display *display, unsigned long colormap, const YcRGBAiColor *c)
{
  return _Alloc(display, colormap, c->R, c->G, c->B);
}

// The shade is applied to the 16-bit channels before the server rounds them, and _Shade keeps each
// one in range.
unsigned long YcX_GetRGBAiColorShade(Display *display, unsigned long colormap,
                                     const YcRGBAiColor *c, float factor)
{
  return _Alloc(display, colormap, _Shade(c->R, factor), _Shade(c->G, factor),
                _Shade(c->B, factor));
}

unsigned long YcX_GetRGBfColor(Display *display, unsigned long colormap, const float *rgbf)
{
  return _Alloc(display, colormap, _Unit(rgbf[0]), _Unit(rgbf[1]), _Unit(rgbf[2]));
}

// Only the first three floats are read; alpha has no effect on the pixel.
unsigned long YcX_GetRGBAfColor(Display *display, unsigned long colormap, const float *rgbaf)
{
  return YcX_GetRGBfColor(display, colormap, rgbaf);
}

// Changes an existing cell rather than allocating one, so the pixel must be a read-write cell of
// the colormap. The channels are cast without clamping and have to lie in 0..65535 already.
int YcX_StoreRGBAiColor(Display *display, unsigned long colormap, unsigned long pixel,
                        const YcRGBAiColor *c)
{
  XColor color = {};
  color.pixel = pixel;
  color.red = (unsigned short)c->R;
  color.green = (unsigned short)c->G;
  color.blue = (unsigned short)c->B;
  color.flags = DoRed | DoGreen | DoBlue;
  return XStoreColor(display, colormap, &color);
}

// Asks the server for the pixel's colour, scales it and allocates the result. If that fails the
// original pixel comes back, so the caller still has something to draw with.
unsigned long YcX_ColorShade(Display *display, unsigned long colormap, unsigned long pixel,
                             float factor)
{
  XColor color = {};
  color.pixel = pixel;
  XQueryColor(display, colormap, &color);
  color.red = (unsigned short)_Shade(color.red, factor);
  color.green = (unsigned short)_Shade(color.green, factor);
  color.blue = (unsigned short)_Shade(color.blue, factor);
  color.flags = DoRed | DoGreen | DoBlue;
  return XAllocColor(display, colormap, &color) ? color.pixel : pixel;
}

// Asks the server, so it works for pixels of any visual class. The result has red in the lowest
// byte and 0 in the top one, the layout that YcX_GetRGBAp8Color reads.
uint32_t YcX_ColorToRGB8(Display *display, unsigned long colormap, unsigned long pixel)
{
  XColor color = {};
  color.pixel = pixel;
  XQueryColor(display, colormap, &color);
  return (uint32_t)(color.red >> 8) | (uint32_t)(color.green >> 8) << 8 |
         (uint32_t)(color.blue >> 8) << 16;
}

namespace {

// The pixel of an 8-bit triple through the channel tables.
uint64_t _Pixel8(XyVisual *visual, const uint8_t *rgb)
{
  return visual->RedTable[rgb[0]] | visual->GreenTable[rgb[1]] | visual->BlueTable[rgb[2]];
}

// A gradient step's colour: each channel times 256, kept below 256.
uint64_t _PixelRGBf(XyVisual *visual, const float *rgb)
{
  uint8_t rgb8[3];
  Yc_RGBfToRGB8(rgb8, rgb);
  return _Pixel8(visual, rgb8);
}

} // namespace

// The name may be anything XParseColor accepts, such as a colour name or a # followed by hex
// digits. Parsing and allocation both use the visual's own colormap.
unsigned long XyX_GetNamedColor(XyVisual *visual, const char *name)
{
  Display *x = _XyX_VisualDisplay(visual);
  XColor color = {};
  if (!x || !name || !XParseColor(x, visual->Colormap, name, &color))
    return 0;
  color.flags = DoRed | DoGreen | DoBlue;
  return XAllocColor(x, visual->Colormap, &color) ? color.pixel : 0;
}

unsigned long XyX_GetRGBColor(XyVisual *visual, uint8_t r, uint8_t g, uint8_t b)
{
  return YcX_GetRGBColor(_XyX_VisualDisplay(visual), visual ? visual->Colormap : 0, r, g, b);
}

unsigned long XyColor_GetXColor(XyVisual *visual, XyColor *holder)
{
  return YcX_GetRGBAiColor(_XyX_VisualDisplay(visual), visual ? visual->Colormap : 0,
                           XyColor_GetRGBAiPtr(holder));
}

// Draws one line per pixel along the gradient's direction, setting the foreground before each. The
// GC keeps the last colour afterwards.
void XyX_FillGradientRectangle(XyVisual *visual, unsigned long drawable, void *gc, int direction,
                               int32_t x, int32_t y, int32_t width, int32_t height,
                               const float *start, const float *end)
{
  Display *d = _XyX_VisualDisplay(visual);
  // Any other direction gives 0 steps, so nothing is drawn and the division below never sees zero.
  int32_t steps = direction == XYGRADIENT_X ? width : direction == XYGRADIENT_Y ? height : 0;
  if (!d || steps <= 0)
    return;
  float delta[3];
  // Dividing by steps, not steps - 1, leaves the last line one step short of the end colour: from
  // 0 to 1 in 4 steps gives 0, 0.25, 0.5 and 0.75.
  for (int c = 0; c < 3; c++)
    delta[c] = (end[c] - start[c]) / (float)steps;
  float color[3] = {start[0], start[1], start[2]};
  for (int32_t i = 0; i < steps; i++) {
    XSetForeground(d, (GC)gc, _PixelRGBf(visual, color));
    if (direction == XYGRADIENT_X)
      XDrawLine(d, drawable, (GC)gc, x + i, y, x + i, y + height - 1);
    else
      XDrawLine(d, drawable, (GC)gc, x, y + i, x + width - 1, y + i);
    for (int c = 0; c < 3; c++)
      color[c] += delta[c];
  }
}

namespace {

// One band pair of a bevel: the top-left band, then the bottom-right band
// over the corners they share.
void _X_DrawShadows(XyVisual *visual, Drawable drawable, GC gc, int32_t x, int32_t y, int32_t w,
                    int32_t h, int32_t t, uint16_t type, uint8_t flags,
                    const YcRGBAiColor *firstColor, const YcRGBAiColor *secondColor)
{
  Display *d = _XyX_VisualDisplay(visual);
  const YcRGBAiColor *base = firstColor;
  float topStart = XyTopShadowFactor, topEnd = XyTopShadow2Factor;
  float bottomStart = XyBottomShadowFactor, bottomEnd = XyBottomShadow2Factor;
  // A sunken bevel takes the second colour and trades the top and bottom factors. From two lines
  // on, start and end are swapped as well, so the shading runs the other way; a single line uses
  // the plain factor of the opposite side.
  if (type == XYSHADOW_SUNKEN) {
    base = secondColor;
    if (t >= 2) {
      topStart = XyBottomShadow2Factor, topEnd = XyBottomShadowFactor;
      bottomStart = XyTopShadow2Factor, bottomEnd = XyTopShadowFactor;
    } else {
      topStart = topEnd = XyBottomShadowFactor;
      bottomStart = bottomEnd = XyTopShadowFactor;
    }
  }
  if (!base || t <= 0)
    return;
  float baseF[4];
  Yc_RGBAiToRGBAf32(base, baseF);
  // Line i's factor steps from the start by (end - start) / (t - 1); a
  // single line takes the start factor.
  auto factorAt = [t](float start, float end, int32_t i) {
    // From 1.0 to 0.4 over 4 lines the factors are 1.0, 0.8, 0.6 and 0.4. The test for a single
    // line also avoids dividing by zero.
    return t > 1 ? start + (float)i * (end - start) / (float)(t - 1) : start;
  };
  struct Line {
    uint64_t plain;
    float bright[4], dark[4];
  };
  auto lineColors = [&](float f) {
    Line line;
    YcRGBAiColor shaded;
    Yc_GainRGBAi(base, &shaded, f);
    line.plain = YcX_RGBAiToXColor(visual, &shaded);
    // The gradient ends are filled only when a flag is set, so read them only under one of the
    // gradient flags.
    if (flags) {
      Yc_GainRGBAf(baseF, line.bright, XyGradientBrightFactor * f);
      Yc_GainRGBAf(baseF, line.dark, XyGradientDarkFactor * f);
    }
    return line;
  };
  // A column of points from bright towards dark in the given steps.
  auto column = [&](const Line &line, int32_t cx, int32_t from, int32_t steps) {
    float c[3] = {line.bright[0], line.bright[1], line.bright[2]};
    float delta[3];
    // The steps must be positive, which both callers check before calling.
    for (int k = 0; k < 3; k++)
      delta[k] = (line.dark[k] - line.bright[k]) / (float)steps;
    for (int32_t j = 0; j < steps; j++) {
      XSetForeground(d, gc, _PixelRGBf(visual, c));
      XDrawPoint(d, drawable, gc, cx, from + j);
      for (int k = 0; k < 3; k++)
        c[k] += delta[k];
    }
  };
  for (int32_t i = 0; i < t; i++) {
    Line line = lineColors(factorAt(topStart, topEnd, i));
    XSetForeground(d, gc, flags & XYSHADOW_GRADIENT_H ? _PixelRGBf(visual, line.bright)
                                                      : line.plain);
    // Stops one pixel short of the right column, which the second pass draws. With w = 10 and i =
    // 0 it covers x + 0 to x + 8.
    XDrawLine(d, drawable, gc, x + i, y + i, x + w - 2 - i, y + i);
    if (flags & XYSHADOW_GRADIENT_V) {
      // The column skips both corner rows: with h = 10 and i = 0 it draws 8 points, rows 1 to 8.
      // Fewer than 3 rows would leave nothing between the corners.
      if (h - 2 * i >= 3)
        column(line, x + i, y + i + 1, h - 2 * i - 2);
    } else {
      XSetForeground(d, gc, line.plain);
      XDrawLine(d, drawable, gc, x + i, y + i + 1, x + i, y + h - 1 - i);
    }
  }
  for (int32_t i = 0; i < t; i++) {
    Line line = lineColors(factorAt(bottomStart, bottomEnd, i));
    XSetForeground(d, gc, flags & XYSHADOW_GRADIENT_H ? _PixelRGBf(visual, line.bright)
                                                      : line.plain);
    // Starts at x + i, so it paints over the foot of the left line drawn in the first pass.
    XDrawLine(d, drawable, gc, x + i, y + h - 1 - i, x + w - 2 - i, y + h - 1 - i);
    if (flags & XYSHADOW_GRADIENT_V) {
      // Unlike the left column this one includes both corners, since the horizontal lines end just
      // before it.
      if (h - 2 * i > 0)
        column(line, x + w - 1 - i, y + i, h - 2 * i);
    } else {
      XSetForeground(d, gc, line.plain);
      XDrawLine(d, drawable, gc, x + w - 1 - i, y + i, x + w - 1 - i, y + h - 1 - i);
    }
  }
}

} // namespace

void XyX_DrawShadows(XyVisual *visual, unsigned long drawable, void *gc, int32_t x, int32_t y,
                     int32_t width, int32_t height, int32_t borderWidth, int32_t extraWidth,
                     const float *borderColor, int32_t thickness, uint16_t type, uint8_t flags,
                     const YcRGBAiColor *firstColor, const YcRGBAiColor *secondColor)
{
  Display *d = _XyX_VisualDisplay(visual);
  if (!d)
    return;
  GC g = (GC)gc;
  int32_t b = borderWidth;
  switch (type & 0x1FF) {
  case XYSHADOW_RAISED:
  // The bevel lies inside the border: a width of 100 with a border of 2 leaves 96, starting at x +
  // 2.
  case XYSHADOW_SUNKEN:
    _X_DrawShadows(visual, drawable, g, x + b, y + b, width - 2 * b, height - 2 * b, thickness,
                   type, flags, firstColor, secondColor);
    break;
  case XYSHADOW_ETCHED: {
    // Sunken outer lines around raised inner ones make the groove. Thickness 3 splits into 1
    // sunken and 2 raised; thickness 1 gives a half of 0, for which the first call draws nothing.
    int32_t half = thickness / 2;
    _X_DrawShadows(visual, drawable, g, x + b, y + b, width - 2 * b, height - 2 * b, half,
                   XYSHADOW_SUNKEN, flags, firstColor, secondColor);
    if (thickness - half > 0) {
      int32_t inset = b + half;
      _X_DrawShadows(visual, drawable, g, x + inset, y + inset, width - 2 * inset,
                     height - 2 * inset, thickness - half, XYSHADOW_RAISED, flags, firstColor,
                     secondColor);
    }
    break;
  }
  case XYSHADOW_SUNKEN_FIELD: {
    // A one-line bevel that leaves strips of thickness - 1 free at the right and bottom. With
    // width 20 and thickness 3 it covers columns 0 to 17, and the strip below fills 18 and 19. The
    // border width isn't used for this type.
    _X_DrawShadows(visual, drawable, g, x, y, width - (thickness - 1), height - (thickness - 1), 1,
                   XYSHADOW_SUNKEN, 0, firstColor, secondColor);
    if (thickness < 2)
      return;
    XSetForeground(d, g, YcX_RGBAiToXColor(visual, secondColor));
    XFillRectangle(d, drawable, g, x, y + height - thickness + 1, (unsigned)width,
                   (unsigned)(thickness - 1));
    XFillRectangle(d, drawable, g, x + width - thickness + 1, y, (unsigned)(thickness - 1),
                   (unsigned)height);
    YcRGBAiColor dark, color;
    Yc_GainRGBAi(&Xy_ListBackgroundRGBAiColor, &dark, 0.64f);
    float s = 0;
    // Each round draws an L one pixel further in, fading from the darkened list background towards
    // the plain one. Thickness 4 gives three rounds with s at 0, 0.25 and 0.5.
    for (int32_t i = 0; i <= thickness - 2; i++, s += 1.0f / (float)thickness) {
      Yc_LerpRGBAi(&dark, &Xy_ListBackgroundRGBAiColor, &color, s);
      XSetForeground(d, g, YcX_RGBAiToXColor(visual, &color));
      // The test keeps a negative length from turning into a huge unsigned width in small fields.
      // With width 20 and thickness 3 the first line covers columns 1 to 16, just inside the
      // bevel's right edge at 17.
      if (int32_t length = width - thickness - 1 - i; length > 0)
        XFillRectangle(d, drawable, g, x + 1 + i, y + 1 + i, (unsigned)length, 1);
      // Starts one row lower, as the horizontal line has already painted the corner.
      if (int32_t length = height - thickness - 2 - i; length > 0)
        XFillRectangle(d, drawable, g, x + 1 + i, y + 2 + i, 1, (unsigned)length);
    }
    return;
  }
  default:
    break;
  }
  // XDrawRectangle covers one pixel more than the size it is given, hence the - 1. With width 10
  // the rings span columns 0 to 9, then 1 to 8.
  if (borderWidth != 0 && borderColor) {
    XSetForeground(d, g, YcX_RGBAfToXColor(visual, borderColor));
    for (int32_t i = 0; i < borderWidth; i++)
      XDrawRectangle(d, drawable, g, x + i, y + i, (unsigned)(width - 1 - 2 * i),
                     (unsigned)(height - 1 - 2 * i));
  }
  if (extraWidth > 0) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s extraWidth %d\n", "XyX_DrawShadows", "Draw", __LINE__,
           YCodeYellow, YCodeNormal, extraWidth);
    fflush(stdout);
  }
}
