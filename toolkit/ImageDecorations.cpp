// The toolkit's look painted into images: bevelled shadow rings with
// rounded corners, the four button faces and their pressed forms, edge
// lines, grips, tinted arrows and the work tiles of bars.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "ycore/Log.h"
#include "yimage/Compositing.h"
#include "yimage/Copy.h"
#include "yimage/Flip.h"
#include "yimage/Scale.h"
#include "yimage/ToneMap.h"
#include "xy/Color.h"
#include "xy/ImageDraw.h"

namespace {

// Four floats that convert to a pointer, so a result of _Gain or _Shade can be passed straight
// into a drawing call. The pointer into such a temporary ends with the full expression and must
// not be stored.
struct _RGBAf {
  float c[4];
  operator const float *() const { return c; }
};

// A null colour becomes four zeros, alpha included, so a caller that must tell "no colour" from
// "transparent black" has to test the pointer itself.
_RGBAf _Float(const YcRGBAiColor *color)
{
  _RGBAf f{};
  if (color)
    Yc_RGBAiToRGBAf32(color, f.c);
  return f;
}

_RGBAf _Gain(const float *color, float gain)
{
  _RGBAf f;
  Yc_GainRGBAf(color, f.c, gain);
  return f;
}

// The face with saturation, then gain, then contrast, alpha kept.
_RGBAf _Shade(const float *face, float saturation, float gain, float contrast)
{
  _RGBAf s, g;
  Yc_SaturateRGBAf(face, s.c, saturation);
  s.c[3] = face[3];
  Yc_GainRGBAf(s.c, g.c, gain);
  Yc_ContrastRGBAf(g.c, g.c, contrast);
  return g;
}

// Four corner radii with their band arrays, in the order top-left,
// top-right, bottom-left, bottom-right.
struct _Corners {
  int32_t R[4];
  // The corners only borrow these arrays; whoever supplied them, the caller or a _BandBlock, has
  // to outlive this record.
  YpCornerBand *Bands[4];

  bool Rounded() const { return std::any_of(R, R + 4, [](int32_t r) { return r > 0; }); }
  // Every positive radius one smaller.
  void Shrink(int32_t by = 1)
  {
    // Radii stop at 0: shrinking by 3 turns 5 into 2 and 2 into 0, while square corners stay as
    // they are.
    for (int32_t &r : R)
      if (r > 0)
        r = std::max(0, r - by);
  }
  // The colours of one ring into the band record of each corner whose
  // radius at this ring is 2 or more.
  void Record(const float *first, const float *second)
  {
    // The radius picks the record, so rings drawn from the outside in fill an array from its top
    // down: a corner of radius 5 writes records 4, 3, 2 and 1 as it shrinks. Record 0 is not
    // written here.
    for (int i = 0; i < 4; i++)
      if (Bands[i] && R[i] >= 2) {
        YpCornerBand &b = Bands[i][R[i] - 1];
        std::copy(first, first + 4, b.Colors[0]);
        b.Count = 1;
        // Frame rings pass one colour, shadow rings a light and a dark one; Count tells how many
        // of the two are valid.
        if (second) {
          std::copy(second, second + 4, b.Colors[1]);
          b.Count = 2;
        }
      }
  }
  // Needs the radii of the outermost ring, not the shrunken ones. Callers therefore copy the
  // corners before the rings are drawn; the copy shares the band pointers and so sees the colours
  // recorded meanwhile.
  void Draw(YpImage *image, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t inside,
            uint16_t rim, uint16_t alpha) const
  {
    YpImage_RectangleDrawCornerBands(image, x, y, w, h, R[0], Bands[0], R[1], Bands[1], R[2],
                                     Bands[2], R[3], Bands[3], inside, rim, alpha);
  }
};

// Band arrays for the radii from one zeroed block of (sum of radii + 4)
// records; with presetAlpha both colours of every record get alpha 1.
struct _BandBlock {
  // Owned by this object and released with it, so the corners set up by Allocate are usable only
  // while it is in scope. It must not be copied, since both copies would free the same block.
  YpCornerBand *Block = nullptr;

  void Allocate(_Corners &c, bool presetAlpha)
  {
    // A corner gets its radius plus one records, which is where the extra 4 comes from. Radii 5,
    // 5, 0, 0 give 14 records, with the four arrays starting at 0, 6, 12 and 13.
    int32_t total = 4;
    for (int32_t r : c.R)
      total += std::max(0, r);
    Block = (YpCornerBand *)calloc((size_t)total, sizeof(YpCornerBand));
    // On failure the corner pointers stay as they were; Record skips the null ones.
    if (!Block)
      return;
    // Record overwrites all four components, so the preset alpha survives only in records that no
    // ring fills.
    for (int32_t i = 0; i < total && presetAlpha; i++)
      Block[i].Colors[0][3] = Block[i].Colors[1][3] = 1;
    YpCornerBand *next = Block;
    for (int i = 0; i < 4; i++) {
      c.Bands[i] = next;
      next += std::max(0, c.R[i]) + 1;
    }
  }
  ~_BandBlock() { free(Block); }
};

// How one edge of a ring is painted.
enum _EdgeKind { _EDGE_STORE, _EDGE_BLEND, _EDGE_ADD, _EDGE_GRADIENT };

void _Edge(YpImage *image, bool horizontal, int64_t x, int64_t y, int64_t length,
           const float *color, _EdgeKind kind)
{
  // Rounded corners or many rings can use up an edge completely; the computed length is then 0 or
  // negative and nothing is drawn.
  if (length < 1)
    return;
  switch (kind) {
  // The result is the colour plus the destination times the colour's alpha. Alpha thus scales what
  // is already there, and a black colour only brightens or darkens it.
  case _EDGE_ADD:
    (horizontal ? Yp_DrawHLineRGBAf32_SRC_plus_DSTxALPHA
                : Yp_DrawVLineRGBAf32_SRC_plus_DSTxALPHA)(image, x, y, length, color,
                                                          YpDRAW_ALPHASRC_KEEP);
    break;
  case _EDGE_GRADIENT: {
    // The gradient runs down the image for both kinds of edge, so a vertical edge fades from
    // bright at its top to dark at its bottom.
    _RGBAf top = _Gain(color, XyGradientBrightFactor), bottom = _Gain(color, XyGradientDarkFactor);
    YpImage_FillGradientRectangleRGBAf(image, YpGRADIENT_Y, x, y, horizontal ? length : 1,
                                       horizontal ? 1 : length, top, bottom);
    break;
  }
  case _EDGE_BLEND: {
    uint32_t packed = Yc_RGBAfToRGBAp8(color);
    // The bytes are taken out by shifting, lowest first, so their order does not depend on how the
    // machine stores a 32-bit value.
    uint8_t bytes[4] = {(uint8_t)packed, (uint8_t)(packed >> 8), (uint8_t)(packed >> 16),
                        (uint8_t)(packed >> 24)};
    (horizontal ? Yp_DrawHLineBlendRGBA8 : Yp_DrawVLineBlendRGBA8)(image, x, y, length, bytes);
    break;
  }
  case _EDGE_STORE:
    (horizontal ? Yp_DrawHLineRGBAp8 : Yp_DrawVLineRGBAp8)(image, x, y, length,
                                                           Yc_RGBAfToRGBAp8(color));
    break;
  }
}

// The light (top, left) and dark (bottom, right) factors of a ring mode:
// start and end over the rings.
struct _Factors {
  float L0, L1, D0, D1;
};

_Factors _RingFactors(uint16_t mode, int32_t n)
{
  // Mode 15 puts the top-shadow factors on the top and left edges, which looks raised; mode 240
  // exchanges the two sides, which looks pressed.
  if (mode == 15)
    return {XyTopShadowFactor, XyTopShadow2Factor, XyBottomShadowFactor, XyBottomShadow2Factor};
  if (n > 1)
    return {XyBottomShadow2Factor, XyBottomShadowFactor, XyTopShadow2Factor, XyTopShadowFactor};
  // A single ring uses only the start factors, so it gets the plain ones here, not the Shadow2
  // factors with which several rings begin.
  return {XyBottomShadowFactor, XyBottomShadowFactor, XyTopShadowFactor, XyTopShadowFactor};
}

// The rectangle inset by d on all sides.
struct _Rect {
  int32_t X, Y, W, H;
  // Insetting a 100 by 20 rectangle by 3 gives 94 by 14. A small rectangle can come out with a
  // negative size, so callers test W and H before painting.
  _Rect Inset(int32_t d) const { return {X + d, Y + d, W - 2 * d, H - 2 * d}; }
};

// Strips of a face: bands laid one after another across the extent that
// the orientation picks (down for horizontal faces, right for vertical
// ones), each spanning the other extent.
struct _Bands {
  YpImage *Image;
  _Rect R;
  bool Vertical;
  // Offset of the next band from the start of the extent. Each band taken moves it on, so the
  // order of the calls is the order of the bands on the image.
  int32_t At = 0;

  int32_t Extent() const { return Vertical ? R.W : R.H; }
  int32_t Direction() const { return Vertical ? YpGRADIENT_X : YpGRADIENT_Y; }
  // The next band of the given thickness, cut to what is left.
  _Rect Next(int32_t thickness)
  {
    // With an extent of 10 and 8 already used, a request for 5 yields 2; a negative request yields
    // an empty band.
    thickness = std::clamp(thickness, 0, Extent() - At);
    _Rect b = Vertical ? _Rect{R.X + At, R.Y, thickness, R.H} : _Rect{R.X, R.Y + At, R.W, thickness};
    At += thickness;
    return b;
  }
  void Gradient(int32_t thickness, const float *from, const float *to, uint16_t blend)
  {
    _Rect b = Next(thickness);
    if (b.W > 0 && b.H > 0)
      YpImage_FillGradientRectangleBlendRGBAf(Image, Direction(), b.X, b.Y, b.W, b.H, from, to,
                                              blend);
  }
  void Exp(int32_t thickness, float exponent, const float *from, const float *to)
  {
    _Rect b = Next(thickness);
    if (b.W > 0 && b.H > 0)
      YpImage_FillGradientRectangleExpRGBAf(Image, Direction(), b.X, b.Y, b.W, b.H, exponent,
                                            from, to);
  }
  // Meant for the last band: it takes up the pixels lost when the fractions before it were cut to
  // whole numbers, so that the face has no gap.
  int32_t Rest() const { return Extent() - At; }
};

int _Orientation(int o, int32_t w, int32_t h)
{
  // For 0 the shape decides: wider than tall gives 1, otherwise 2, so a square counts as vertical.
  return o == 0 ? (h < w ? 1 : 2) : o;
}

void _ImplementMe(const char *function)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", function, "ImageDecorations", __LINE__, YCodeYellow,
         YCodeNormal);
  fflush(stdout);
}

// Rings of frame colour, outermost first, each one pixel further in; the
// radii shrink with them and each ring leaves its colour in the bands.
void _FrameRings(YpImage *image, _Rect r, _Corners &c, int32_t count, const float *color,
                 bool corners)
{
  // Rectangle and radii step on even when there is no colour. The corners are a reference, so the
  // caller finds them reduced by count and can go on with the shadow rings inside the frame.
  for (int32_t i = 0; i < count; i++, r = r.Inset(1), c.Shrink()) {
    if (!color)
      continue;
    // Tested anew for each ring, because shrinking can bring all radii to 0; the remaining rings
    // are then plain rectangles.
    if (!c.Rounded()) {
      Yp_DrawRectangleRGBAp8(image, r.X, r.Y, r.W, r.H, Yc_RGBAfToRGBAp8(color));
      continue;
    }
    YpImage_DrawRectangleRoundedRGBAf32(image, r.X, r.Y, r.W, r.H, (int16_t)c.R[0],
                                        (int16_t)c.R[1], (int16_t)c.R[2], (int16_t)c.R[3],
                                        corners, color, 1, 1);
    // Callers pass corners as false when the recorded bands are to paint the arcs, so the colour
    // has to be kept here for that later draw.
    c.Record(color, nullptr);
  }
}

} // namespace

void XyImage_Draw1PixelShadows(YpImage *image, int32_t x, int32_t y, int32_t w, int32_t h,
                               int32_t f, uint32_t frame, uint32_t light, uint32_t dark)
{
  if (f != 0)
    Yp_DrawRectangleRGBAp8(image, x, y, w, h, frame);
  if (w - 2 * f > 0)
    Yp_DrawHLineRGBAp8(image, x + f, y + f, w - 2 * f, light);
  if (h - 2 * f - 1 > 0)
    Yp_DrawVLineRGBAp8(image, x + f, y + f + 1, h - 2 * f - 1, light);
  // Top and left lines are drawn first and keep the top-right and bottom-left pixels, because the
  // dark lines start one pixel in. With w 10 and f 1 the light top covers columns 1 to 8 and the
  // dark bottom 2 to 8.
  if (w - 2 * f - 1 > 0)
    Yp_DrawHLineRGBAp8(image, x + f + 1, y + h - f - 1, w - 2 * f - 1, dark);
  if (h - 2 * f - 1 > 0)
    Yp_DrawVLineRGBAp8(image, x + w - f - 1, y + f + 1, h - 2 * f - 1, dark);
}

void _ImageDrawShadows(YpImage *image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int16_t tlR, YpCornerBand *tlB, int16_t trR, YpCornerBand *trB,
                       int16_t blR, YpCornerBand *blB, int16_t brR, YpCornerBand *brB,
                       int32_t n, uint16_t mode, uint8_t gradientFlags,
                       const YcRGBAiColor *normal, const YcRGBAiColor *parent,
                       uint16_t blendFunction, uint8_t glow)
{
  if (n < 1 || (mode != 15 && mode != 240))
    return;
  _Corners c{{tlR, trR, blR, brR}, {tlB, trB, blB, brB}};
  // A raised ring is shaded from the widget's own colour, a pressed one from the parent's. The
  // parent's colour is also kept apart for the glow, which uses it in both modes.
  _RGBAf base = _Float(mode == 15 ? normal : parent), under = _Float(parent);
  // An opaque colour can be stored directly; a translucent one has to be blended. A missing colour
  // counts as not opaque.
  bool opaque = (mode == 15 ? normal : parent) && (mode == 15 ? normal : parent)->A >= 65535;
  _Factors f = _RingFactors(mode, n);
  // One ring takes the start factors: there is no step to take.
  float stepL = n > 1 ? (f.L1 - f.L0) / (float)(n - 1) : 0;
  // Dividing by n - 1 makes the last ring land exactly on the end factor: three rings use the
  // start, the midpoint and the end.
  float stepD = n > 1 ? (f.D1 - f.D0) / (float)(n - 1) : 0;
  for (int32_t i = 0; i < n; i++, c.Shrink()) {
    float L = f.L0 + stepL * (float)i, D = f.D0 + stepD * (float)i;
    _RGBAf light, dark;
    _EdgeKind horizontal = opaque ? _EDGE_STORE : _EDGE_BLEND, vertical = horizontal;
    if (glow) {
      for (int k = 0; k < 3; k++) {
        float p = under.c[k] * 65535.0f / 65535.9f;
        // Only the part of a factor above 1 adds light, and alpha holds the part up to 1. A factor
        // of 1.25 adds about half the parent's colour and keeps the destination whole; 0.8 adds
        // nothing and keeps 80 percent of it.
        light.c[k] = std::max(L - 1, 0.0f) * 2 * p;
        dark.c[k] = std::max(D - 1, 0.0f) * 2 * p;
      }
      light.c[3] = std::min(L, 1.0f), dark.c[3] = std::min(D, 1.0f);
      horizontal = vertical = _EDGE_ADD;
    } else if (blendFunction == 3) {
      // With black as the colour the additive edge just multiplies the destination by the factor,
      // so the shadow follows whatever was painted beneath and needs no base colour.
      light = {{0, 0, 0, L}}, dark = {{0, 0, 0, D}};
      horizontal = vertical = _EDGE_ADD;
    } else {
      light = _Gain(base, L), dark = _Gain(base, D);
    }
    _RGBAf lightH = light, darkH = dark;
    // The gradient flags act only on plain coloured rings: bit 0 changes the horizontal edges'
    // colours, bit 1 turns the vertical edges into gradients. The other two ways need their edges
    // to stay additive.
    if (!glow && blendFunction != 3) {
      if (gradientFlags & 1)
        lightH = _Gain(light, XyGradientBrightFactor), darkH = _Gain(dark, XyGradientBrightFactor);
      if (gradientFlags & 2)
        vertical = _EDGE_GRADIENT;
    }
    int32_t X = x + i, Y = y + i, W = width - 2 * i, H = height - 2 * i;
    int32_t tl = c.R[0], tr = c.R[1], bl = c.R[2], br = c.R[3];
    // The at-least-1 radii share out the corner pixels of a square ring so that none is painted
    // twice, which would show when blending or adding. For 10 by 6 the top and bottom take 9
    // pixels each, the left 4 and the right 6, together the 28 of the outline.
    int32_t tl1 = std::max(tl, 1), bl1 = std::max(bl, 1);
    _Edge(image, true, X + tl, Y, W - tr - tl1, lightH, horizontal);
    _Edge(image, false, X, Y + tl1, H - bl1 - tl1, light, vertical);
    _Edge(image, true, X + bl, Y + H - 1, W - br - bl1, darkH, horizontal);
    _Edge(image, false, X + W - 1, Y + tr, H - tr - br, dark, vertical);
    // The edges stop short of rounded corners; the arcs come from these colours once the bands are
    // drawn. The ungraded light and dark are recorded, not lightH and darkH.
    c.Record(light, dark);
  }
}

int XyImage_DrawShadows(YpImage *image, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t frameCount, const float *frameColor, int16_t tlR,
                        YpCornerBand *tlB, int16_t trR, YpCornerBand *trB, int16_t blR,
                        YpCornerBand *blB, int16_t brR, YpCornerBand *brB, uint8_t cornerBands,
                        int32_t thickness, uint16_t mode, uint8_t gradientFlags,
                        const YcRGBAiColor *normal, const YcRGBAiColor *parent,
                        uint16_t blendFunction, uint16_t cornerMode, uint16_t cornerOption,
                        uint16_t ringOption)
{
  if (thickness <= 0 && frameCount <= 0)
    return 1;
  const _Corners given{{tlR, trR, blR, brR}, {tlB, trB, blB, brB}};
  _Corners c = given;
  _BandBlock block;
  bool rounded = c.Rounded();
  // One missing array is enough to replace all four by the local block, and the colours then no
  // longer reach arrays the caller passed in.
  if (rounded && std::any_of(c.Bands, c.Bands + 4, [](YpCornerBand *b) { return !b; }))
    block.Allocate(c, blendFunction == 3);
  // Taken after the block is set up and before any ring shrinks the radii, so it holds both the
  // final band pointers and the outer radii that Draw needs.
  _Corners all = c;
  _Rect r{x, y, width, height};
  int32_t frames = std::max(frameCount, 0);
  _FrameRings(image, r, c, frames, frameColor, rounded && !cornerBands);
  r = r.Inset(frames);
  auto rings = [&](_Rect at, _Corners &k, int32_t n, uint16_t m, bool bands) {
    // Without bands the call gets null arrays and records nothing. It works on its own copy of the
    // radii, so k is not shrunk by it.
    _ImageDrawShadows(image, at.X, at.Y, at.W, at.H, (int16_t)k.R[0], bands ? k.Bands[0] : nullptr,
                      (int16_t)k.R[1], bands ? k.Bands[1] : nullptr, (int16_t)k.R[2],
                      bands ? k.Bands[2] : nullptr, (int16_t)k.R[3], bands ? k.Bands[3] : nullptr,
                      n, m, gradientFlags, normal, parent, blendFunction, (uint8_t)ringOption);
  };
  if (mode == 15 || mode == 240) {
    rings(r, c, thickness, mode, true);
  } else if (mode == 255) {
    // Mode 255 makes a groove: pressed rings outside, raised rings inside. A thickness of 5 splits
    // into 2 and 3; a thickness of 1 leaves 0 for the outer half, which draws nothing.
    int32_t half = thickness / 2;
    rings(r, c, half, 240, false);
    // The inner half needs the radii at its own first ring, and the call above has left them
    // unchanged.
    c.Shrink(half);
    rings(r.Inset(half), c, thickness - half, 15, false);
  }
  if (cornerBands && rounded) {
    all.Draw(image, x, y, width, height, blendFunction, cornerMode, cornerOption);
    return 0;
  }
  // Without drawn bands the result is 0 if a block was allocated here and 1 if not; 1 is also what
  // the early exit gives.
  return block.Block ? 0 : 1;
}

// Four bands across the face: a short highlight, a falling gradient, a solid strip and a curved
// rise to the far edge. Here k stretches only the second band, and g and c scale gain and contrast
// throughout. An extent of 10 with k 1 is split into 1, 4, 1 and 4 pixels.
void _DrawGlass(YpImage *image, int orientation, int32_t x, int32_t y, int32_t width,
                int32_t height, float k, const float *face, float g, float c)
{
  _Bands b{image, {x, y, width, height}, orientation == 2};
  float H = (float)b.Extent();
  _RGBAf one = _Shade(face, 0.38f, 1.25f * g, c), two = _Shade(face, 0.48f, 1.08f * g, c);
  // At least one pixel, so that thin faces keep their highlight; the fraction alone would give 0
  // below an extent of 13.
  b.Gradient(std::max(1, (int)(0.08f * H)), one, two, 1);
  b.Gradient((int)(k * 0.45f * H), two, _Shade(face, 0.86f, 0.8f * g, c), 1);
  _RGBAf solid = _Shade(face, 1, 0.64f * g, c);
  b.Gradient((int)(0.15f * H), solid, solid, 1);
  b.Exp(b.Rest(), 1.8f, solid, _Shade(face, 1.4f, 1.18f * g, c));
}

void _Image_DrawMetal(YpImage *image, int32_t x, int32_t y, int32_t width, int32_t height,
                      int orientation, const float *face, float g, float c, uint16_t blend)
{
  _Bands b{image, {x, y, width, height}, orientation == 2};
  float H = (float)b.Extent();
  _RGBAf two = _Shade(face, 0.75f, 0.84f * g, c);
  // The first band ends in the colour the second starts with, and the solid strip in the one the
  // last starts with, so no step shows at those joins. An extent of 10 is split into 2, 4, 1 and
  // 3.
  b.Gradient((int)(0.25f * H), _Shade(face, 0.42f, 1.064f * g, c), two, blend);
  b.Gradient((int)(0.42f * H), two, _Shade(face, 0.9f, 0.7f * g, c), blend);
  _RGBAf solid = _Shade(face, 1, 0.812f * g, c);
  b.Gradient((int)(0.12f * H), solid, solid, blend);
  b.Gradient(b.Rest(), solid, _Shade(face, 1.25f, 0.672f * g, c), blend);
}

void XyImage_DrawHighlight(YpImage *image, int style, int orientation, int32_t x, int32_t y,
                           int32_t w, float g, float c, int32_t h, int32_t e, const float *face,
                           uint8_t blend)
{
  // The edge lines are one pixel thick whatever e is, while the face inside is inset by the full e
  // on all sides.
  if (e != 0) {
    _RGBAf edge = _Shade(face, 0.9f, 0.96f, c);
    _Edge(image, true, x, y, w, edge, _EDGE_STORE);
    _Edge(image, true, x, y + h - 1, w, edge, _EDGE_STORE);
  }
  _Rect in = _Rect{x, y, w, h}.Inset(e);
  bool vertical = orientation == 2;
  // Strip i of n laid across the face: its offset and thickness, the last
  // one taking what the others leave.
  auto strip = [&](int32_t at, int32_t thickness) {
    // Strips are laid at right angles to the bands that _DrawGlass and _Image_DrawMetal paint. On
    // a horizontal face the bands run downward, so the strips at both ends are the left and right
    // columns.
    return vertical ? _Rect{in.X, in.Y + at, in.W, thickness} : _Rect{in.X + at, in.Y, thickness, in.H};
  };
  int32_t across = vertical ? in.H : in.W;
  switch (style) {
  case 2: {
    _RGBAf top = _Gain(face, 1.2f), bottom = _Gain(face, 0.8f);
    YpImage_FillGradientRectangleBlendRGBAf(image, YpGRADIENT_Y, in.X, in.Y, in.W, in.H, top,
                                            bottom, 1);
    break;
  }
  case 3: {
    uint16_t mode = blend ? 3 : 1;
    const struct {
      int32_t At, Thickness;
      // The two ends are one pixel wide and darker than the middle, which takes the rest. If the
      // face is only 2 pixels across, the middle has thickness 0 and the size test drops it.
      float Gain;
    } parts[] = {{0, 1, 0.9f * g}, {across - 1, 1, 0.8f * g}, {1, across - 2, g}};
    for (const auto &p : parts) {
      _Rect s = strip(p.At, p.Thickness);
      if (s.W > 0 && s.H > 0)
        _Image_DrawMetal(image, s.X, s.Y, s.W, s.H, orientation, face, p.Gain, c, mode);
    }
    break;
  }
  case 4: {
    const struct {
      int32_t At, Thickness;
      // Two pixels at each end step up to the full gain. Weight becomes k of _DrawGlass, so the
      // solid strip sits nearer the start at the ends than in the middle; for 20 pixels across the
      // middle covers 2 to 17.
      float Weight, Gain;
    } parts[] = {{0, 1, 0.75f, 0.88f * g},
                 {across - 1, 1, 0.75f, 0.88f * g},
                 {1, 1, 0.88f, 0.97f * g},
                 {across - 2, 1, 0.88f, 0.97f * g},
                 {2, across - 4, 1, g}};
    for (const auto &p : parts) {
      _Rect s = strip(p.At, p.Thickness);
      if (s.W > 0 && s.H > 0)
        _DrawGlass(image, orientation, s.X, s.Y, s.W, s.H, p.Weight, face, p.Gain, c);
    }
    break;
  }
  default:
    break;
  }
}

void XyImage_DrawButton(YpImage *image, int style, int o, int32_t x, int32_t y, int32_t w,
                        float gain, float contrast, int32_t h, int32_t F,
                        const YcRGBAiColor *frameColor, int32_t S, int16_t tl, int16_t tr,
                        int16_t bl, int16_t br, const YcRGBAiColor *face,
                        const YcRGBAiColor *parent, uint8_t blend)
{
  o = _Orientation(o, w, h);
  _RGBAf p = _Float(face);
  auto roundOff = [&](uint16_t mode) {
    // Callers run this after the face is filled and before the shadows, so the rings are painted
    // over the rounded corners.
    YpImage_RoundOffCorners(image, x, y, w, h, p, tl, tr, bl, br, p, mode, blend ? -1 : 1, 1, 1);
  };
  if (style == 2) {
    // This face starts inside both frame and shadow, whereas styles 3 and 4 inset only by F
    // because they get no shadow rings.
    _Rect in = _Rect{x, y, w, h}.Inset(F + S);
    if (in.W > 0 && in.H > 0)
      YpImage_FillGradientRectangleBlendRGBAf(image, o == 2 ? YpGRADIENT_X : YpGRADIENT_Y, in.X,
                                              in.Y, in.W, in.H, _Gain(p, XyGradientBrightFactor),
                                              _Gain(p, XyGradientDarkFactor), 1);
    roundOff(4);
  } else if (style == 3 || style == 4) {
    _Rect in = _Rect{x, y, w, h}.Inset(F);
    if (o == 1 || o == 2) {
      XyImage_DrawHighlight(image, style, o, in.X, in.Y, in.W, gain, contrast, in.H, 0, p, blend);
      roundOff(0);
    }
  } else {
    // The fill covers the full rectangle, and the frame and shadow rings are then painted over its
    // border.
    YpImage_FillRectangleRoundedRGBAf(image, x, y, w, h, 7, tl, tr, bl, br, p, p, 1, 1);
  }
  _RGBAf frame = _Float(frameColor);
  // Null has to be passed on as null: the frame rings are then skipped though their space is still
  // counted, whereas the zeroed colour in frame would be drawn.
  const float *fc = frameColor ? frame.c : nullptr;
  // Here S raised rings follow F frame rings. Styles 3 and 4 pass thickness 0 in the other branch,
  // which leaves just the frame, and hence need F of at least 1.
  if (style != 3 && style != 4)
    XyImage_DrawShadows(image, x, y, w, h, F, fc, tl, nullptr, tr, nullptr, bl, nullptr, br,
                        nullptr, 1, S, 15, 0, face, parent, 2, style == 2 ? 1 : 2, 4, 0);
  else if (F >= 1)
    XyImage_DrawShadows(image, x, y, w, h, F, fc, tl, nullptr, tr, nullptr, bl, nullptr, br,
                        nullptr, 1, 0, 15, 0, face, parent, blend ? 3 : 2, blend ? 3 : 2, 4, 0);
}

namespace {

void _Diagnostic(const char *function, const char *name, const YcRGBAiColor *normal,
                 const YcRGBAiColor *parent, uint16_t blend, uint16_t cornerMode, uint16_t option,
                 uint8_t glow)
{
  // The name works as the switch: without one nothing is printed.
  if (!name)
    return;
  YcRGBAiColor none{};
  const YcRGBAiColor &n = normal ? *normal : none, &p = parent ? *parent : none;
  printf("%s() %s:%d  %s PNormalBGColor %04x %04x %04x %04x PParentBGColor %04x %04x %04x %04x"
         "  %d %d %d %d\n",
         function, "ImageDecorations", __LINE__, name, (unsigned)n.R & 0xFFFF,
         (unsigned)n.G & 0xFFFF, (unsigned)n.B & 0xFFFF, (unsigned)n.A & 0xFFFF,
         (unsigned)p.R & 0xFFFF, (unsigned)p.G & 0xFFFF, (unsigned)p.B & 0xFFFF,
         (unsigned)p.A & 0xFFFF, blend, cornerMode, option, glow);
  fflush(stdout);
}

} // namespace

void _XyImage_DrawArmedButtonShadows(YpImage *image, int32_t x, int32_t y, int32_t w, int32_t h,
                                     int16_t tl, int16_t tr, int16_t bl, int16_t br,
                                     const YcRGBAiColor *normal, const YcRGBAiColor *parent,
                                     const YcRGBAiColor *frameColor, int32_t F, int32_t S,
                                     uint16_t blend, uint16_t cornerMode, uint16_t option,
                                     uint8_t glow, const char *name)
{
  _Diagnostic("_XyImage_DrawArmedButtonShadows", name, normal, parent, blend, cornerMode, option,
              glow);
  _Corners c{{tl, tr, bl, br}, {}};
  _RGBAf frame = _Float(frameColor);
  // Square corners with at most one shadow ring need no bands, so four plain lines do. The
  // arguments are exchanged against the raised look: the bottom-shadow gain goes to the top and
  // left, the top-shadow gain to the bottom and right.
  if (!c.Rounded() && S <= 1) {
    uint32_t n = normal ? Yc_RGBAiToRGBAp8(normal) : 0;
    XyImage_Draw1PixelShadows(image, x, y, w, h, F, Yc_RGBAfToRGBAp8(frame),
                              Yc_GainRGBAp8(n, XyBottomShadow2Factor),
                              Yc_GainRGBAp8(n, XyTopShadowFactor));
    return;
  }
  _BandBlock block;
  if (c.Rounded())
    block.Allocate(c, glow);
  _Corners all = c;
  _Corners inner = c;
  // In the pressed form the frame lies inside the shadow, so its radii are reduced by S. Both
  // copies share the same band arrays: with F 1 and S 2 the shadow fills the records of rings 0
  // and 1 and the frame that of ring 2.
  inner.Shrink(S);
  if (F > 0 && !inner.Rounded())
    _ImplementMe("_XyImage_DrawArmedButtonShadows");
  else
    _FrameRings(image, _Rect{x, y, w, h}.Inset(S), inner, F, frame, false);
  // The inner call is told not to draw the bands, since they also hold the frame's colours; they
  // are drawn once below, after both have recorded.
  XyImage_DrawShadows(image, x, y, w, h, 0, nullptr, tl, all.Bands[0], tr, all.Bands[1], bl,
                      all.Bands[2], br, all.Bands[3], 0, F + S - 1, 240, 0, normal, parent, blend,
                      cornerMode, option, glow);
  if (all.Rounded())
    all.Draw(image, x, y, w, h, blend, cornerMode, option);
}

void XyImage_DrawButtonArmed(YpImage *image, int style, int o, int32_t x, int32_t y, int32_t w,
                             int32_t h, int32_t F, const YcRGBAiColor *frameColor, int32_t S,
                             int16_t tl, int16_t tr, int16_t bl, int16_t br,
                             const YcRGBAiColor *face, const YcRGBAiColor *normal,
                             const YcRGBAiColor *parent, uint16_t blend, uint16_t cornerMode,
                             uint16_t option, uint8_t glow, const char *name)
{
  if (!image)
    return;
  _Diagnostic("XyImage_DrawButtonArmed", name, normal, parent, blend, cornerMode, option, glow);
  o = _Orientation(o, w, h);
  int32_t B = F + S;
  _Rect in = _Rect{x, y, w, h}.Inset(B);
  _RGBAf p = _Float(face);
  if (in.W > 0 && in.H > 0) {
    if (style == 4) {
      _Bands b{image, in, false};
      int32_t direction = o == 2 ? YpGRADIENT_X : YpGRADIENT_Y;
      // Q is 48 percent of the inner height h - 2 * B, in whole numbers. With h 30 and B 2 it is
      // 12, so the bands are 3, 9 and 14 rows and fill the inner 26. If Q is below 3 the second
      // band is empty and the last is cut to what remains.
      int32_t Q = (48 * h - 96 * B) / 100;
      auto band = [&](int32_t rows, const float *from, const float *to, bool exp) {
        // Taken before the size test, so the position moves on correctly even when a band turns
        // out empty.
        _Rect r = b.Next(rows);
        if (r.W < 1 || r.H < 1)
          return;
        if (exp)
          YpImage_FillGradientRectangleExpRGBAf(image, direction, r.X, r.Y, r.W, r.H, 1.8f, from,
                                                to);
        else
          YpImage_FillGradientRectangleBlendRGBAf(image, direction, r.X, r.Y, r.W, r.H, from, to,
                                                  1);
      };
      band(3, _Gain(p, 0.70031255f), _Gain(p, 0.7392188f), false);
      band(Q - 3, _Gain(p, 0.77812505f), _Gain(p, 0.72187495f), false);
      band(in.H - Q, _Gain(p, 0.67125f), _Gain(p, 0.84f), true);
    } else if (style == 3) {
      _Image_DrawMetal(image, in.X, in.Y, in.W, in.H, o, p, 0.8f, 1, glow ? 3 : 1);
      _Corners c{{tl, tr, bl, br}, {}};
      // The corners are cut on the inner rectangle, so the radii lose the border too: radius 6
      // with B 2 becomes 4, and anything up to B becomes square.
      for (int32_t &r : c.R)
        r = std::max(0, r - B);
      YpImage_RoundOffCorners(image, in.X, in.Y, in.W, in.H, p, (float)c.R[0], (float)c.R[1],
                              (float)c.R[2], (float)c.R[3], p, 0, glow ? -1 : 1, 1, 1);
    } else if (style == 2) {
      // Dividing by XyArmColorFactor cancels that factor if the face colour already carries it, so
      // the shadow factors then apply to the unarmed colour.
      if (o == 1)
        YpImage_FillGradientRectangleBlendRGBAf(
            image, YpGRADIENT_Y, in.X, in.Y, in.W, in.H,
            _Gain(p, XyTopShadow2Factor / XyArmColorFactor * 0.88f),
            _Gain(p, XyTopShadowFactor / XyArmColorFactor * 0.88f), 1);
      else
        _ImplementMe("XyImage_DrawButtonArmed");
    } else {
      // The remaining styles are filled flat from normal, not from face; without a normal colour
      // the fill is all zeros.
      _RGBAf n = _Float(normal);
      YpImage_FillRectangleRGBA8_RGBAf(image, in.X, in.Y, in.W, in.H, n);
    }
  }
  // With both at least 1 the shadow call always has a thickness F + S - 1 of 1 or more.
  if (F >= 1 && S >= 1)
    _XyImage_DrawArmedButtonShadows(image, x, y, w, h, tl, tr, bl, br, normal, parent,
                                    frameColor, F, S, blend, cornerMode, option, glow, name);
}

void XyImage_DrawLeftRightVLines(YpImage *image, int32_t width, int32_t height, uint32_t left,
                                 uint32_t right)
{
  Yp_DrawVLineRGBAp8(image, 0, 0, height, left);
  Yp_DrawVLineRGBAp8(image, width - 1, 0, height, right);
}

void XyImage_DrawGrip(YpImage *image, int32_t x, int32_t y, int32_t w, int32_t h,
                      const YcRGBAiColor *dark, const YcRGBAiColor *light)
{
  // A dot pair takes a cell of 3 by 3 pixels, so a smaller area holds none. An area of 10 by 7 has
  // 3 columns and 2 rows, which makes 6 dots of each colour.
  if (w < 3 || h < 3)
    return;
  // Dots go to the plotter in batches of at most 64, so a grip of any size
  // is drawn whole.
  enum { BATCH = 64 };
  auto dots = [&](const YcRGBAiColor *color, int32_t shift) {
    if (!color)
      return;
    YpPoint2D batch[BATCH];
    int32_t n = 0;
    auto flush = [&] {
      // A translucent colour is composited over the image; an opaque one is simply stored in
      // packed form.
      if (color->A < 65535)
        Yp_DrawPoints2DRGBAi(image, batch, n, color, YpDRAW_ALPHA_OVER);
      else
        Yp_DrawPoints2DRGBAp8(image, batch, n, Yc_RGBAiToRGBAp8(color));
      n = 0;
    };
    for (int32_t j = 0; j < h / 3; j++)
      for (int32_t i = 0; i < w / 3; i++) {
        batch[n++] = {x + 3 * i + shift, y + 3 * j + shift};
        // Flushing as soon as the batch is full resets n, so the next store stays inside the
        // array; the call after the loops sends the remainder.
        if (n == BATCH)
          flush();
      }
    if (n)
      flush();
  };
  dots(dark, 0);
  // The light dots sit one pixel right and down of the dark ones in the same cell, so the two
  // passes do not cover each other.
  dots(light, 1);
}

namespace {

float _Channel(void *color, int byte, float value)
{
  // Byte 0 is the lowest of the packed colour. A byte of 255 leaves the value as it is, 0 clears
  // it, and 128 brings 1.0 to about 0.502.
  return value * (float)((*(const uint32_t *)color >> (8 * byte)) & 0xFF) / 255.0f;
}

} // namespace

// This and the next three are callbacks for the tone mapper, one for each channel, and receive the
// packed colour through the pointer handed to YpToneMapper_UpdateRGBA.
float _ConvertComponentR(int32_t, void *color, float value)
{
  return _Channel(color, 0, value);
}

float _ConvertComponentG(int32_t, void *color, float value)
{
  return _Channel(color, 1, value);
}

float _ConvertComponentB(int32_t, void *color, float value)
{
  return _Channel(color, 2, value);
}

// Alpha is multiplied like the colours, so a translucent tint gives a translucent arrow and the
// arrow's own transparent parts stay transparent.
float _ConvertComponentA(int32_t, void *color, float value)
{
  return _Channel(color, 3, value);
}

void XyImageDrawArrowRGBA8(YpImage *image, int32_t x, int32_t y, int32_t w, int32_t h,
                           int direction, uint32_t color)
{
  if (direction < 0 || direction > 3 || !image || !_Xy_Theme || !_Xy_Theme->Images[0] || w < 1 ||
      h < 1)
    return;
  YpImage *arrow = _Xy_Theme->Images[0];
  YpImage *turned = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
  YpImage *scaled = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
  // If only one of the two images could be made, that one still has to be released before leaving.
  if (!turned || !scaled) {
    if (turned)
      _Y_Delete(&turned->Header);
    if (scaled)
      _Y_Delete(&scaled->Header);
    return;
  }
  YpImage *from = turned;
  switch (direction) {
  case 0:
    YpImage_FlipH(arrow, turned);
    break;
  case 1:
    // The theme's image already points this way and is used directly. It is only read; turning,
    // scaling and tinting write to the two working images.
    from = arrow;
    break;
  case 2:
    YpImage_RotateLeft90(arrow, turned);
    break;
  case 3:
    // The scaled image serves as scratch space for the first of two steps; the final scaling
    // overwrites it, reading from turned.
    YpImage_RotateLeft90(arrow, scaled);
    YpImage_FlipV(scaled, turned);
    break;
  }
  YpImage_Scale(from, scaled, w, h, 6, 1, 0.5, nullptr, nullptr);
  YpToneMapper tone;
  YpToneMapper_Init(&tone);
  uint32_t c = color;
  // The arrow is tinted only if the mapping could be built; otherwise it is drawn in its own
  // colours. The mapper's contents are released in both cases.
  if (YpToneMapper_UpdateRGBA(&tone, scaled, _ConvertComponentR, _ConvertComponentG,
                              _ConvertComponentB, _ConvertComponentA, &c, 0) >= 0)
    YpToneMapper_Apply(&tone, scaled, scaled, nullptr, 7, 1, &c);
  YpToneMapper_FreeContents(&tone);
  YpImage_Composite(scaled, image, image, 0, 0, x, y, w, h, YpBLEND_OVER, YpALPHA_BG);
  _Y_Delete(&turned->Header);
  _Y_Delete(&scaled->Header);
}

// Overwrites the pointers without releasing what they refer to, so a tile in use needs
// Xy_TileFreeContents first.
void Xy_TileInit(XyTile *tile)
{
  *tile = XyTile{};
}

void Xy_TileFreeContents(XyTile *tile)
{
  // Each pointer is cleared after its image is released, so a second call does nothing more; the
  // tile record itself stays with the caller.
  for (YpImage **image : {&tile->StartImage, &tile->MiddleImage, &tile->WorkImage, &tile->EndImage})
    if (*image) {
      _Y_Delete(&(*image)->Header);
      *image = nullptr;
    }
  tile->WorkWidth = tile->WorkHeight = 0;
  tile->StartLength = tile->MiddleLength = tile->EndLength = 0;
}

// Returns 0 when the work image already covers the request in both directions and 1 when it was
// made or resized, so the caller can tell whether the image was replaced or changed.
int Xy_TileGrow(XyTile *tile, int32_t w, int32_t h)
{
  YpImage *work = tile->WorkImage;
  if (work && work->Width >= w && work->Height >= h)
    return 0;
  if (work) {
    // An existing image is readied as RGBA before its size changes, the same format a new one is
    // created with below.
    YpImage_PixelBufferAdd(work, YpPIXEL_RGBA, 4, 3, YpCREATE_REUSE | YpCREATE_ONLY, nullptr);
    YpImage_Resize(work, w, h, 1);
  } else {
    tile->WorkImage = YpImage_New(w, h, YpPIXEL_RGBA, 4, 3, 1);
  }
  tile->WorkWidth = w, tile->WorkHeight = h;
  return 1;
}
