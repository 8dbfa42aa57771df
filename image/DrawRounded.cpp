// Rounded shapes: rectangles with independently rounded, anti-aliased
// corners, rounding off an image's corners, rounded outlines with quarter
// rings at their corners, and soft grey discs. Every corner goes through one
// quarter-disc painter.
#include "DrawInternal.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>

// When nonzero, the rounded fill prints its arguments and the straight span of each row to stdout,
// flushing after each message.
uint8_t _Image_DebugFillRoundedRectangleRGBAi = 0;

namespace {

// Rounds a radius up to whole pixels; 0 for radii that are not above 0 or
// not finite.
int64_t _WholeRadius(float radius)
{
  // The comparisons are negated so that NaN, which fails every comparison, is rejected too. The
  // upper bound also stops infinity and keeps the cast below within range.
  if (!(radius > 0) || !(radius < 1e9f))
    return 0;
  // A radius of 7.2 takes 8 pixels, and 8.0 also takes 8.
  return (int64_t)std::ceil(radius);
}

// Gives byte access to a packed colour: c[0] to c[2] are the colour channels and c[3] the alpha.
struct _Bytes4 {
  uint8_t c[4];
  explicit _Bytes4(uint32_t packed) { _YpColorBytes(packed, c); }
};

// --- The quarter-disc painter --------------------------------------------------

struct _Disc {
  // Both point to four floats owned by the caller, who must keep them alive during the call; the
  // painter rejects null for either.
  const float *c1, *c2; // inside and outside colours
  int64_t cx, cy;
  float radius;
  uint8_t corner, flags;
  uint16_t alphaSource;
  // 1 scales the colour bytes by the coverage alpha, -1 by its complement, and other values leave
  // them unscaled.
  int16_t maskMode;
  bool antiAlias;
};

// Walks the corner's box and sorts each pixel into inside, edge or outside by its distance from
// the arc's centre. A rejected radius gives a 0 x 0 box, which the clipping turns into an early
// return.
void _DiscRGBA8(const char *func, int64_t W, int64_t H, YpPixelBuffer *b, const _Disc &d)
{
  const int64_t R = _WholeRadius(d.radius);
  _YpBox box = _YpCornerBox(d.cx, d.cy, R, d.corner);
  if (!_YpClipBox(W, H, box))
    return;
  const _Bytes4 c1(Yc_RGBAf32ToRGBA8(d.c1)), c2(Yc_RGBAf32ToRGBA8(d.c2));
  const uint8_t A1 = c1.c[3];
  // The full scale of the edge coverage. With mask mode -1 and A1 = 55 it is 200: the edge then
  // uses 255 - k as its alpha, so the mask factor 255 - K runs from 200 at the arc down to 0,
  // continuing the 200 used inside.
  const int aref = d.maskMode == -1 ? 255 - A1 : A1;
  const bool inside1 = d.flags & YpCORNER_PAINT_INSIDE, outside4 = d.flags & YpCORNER_PAINT_OUTSIDE;
  // What rounding up added to the radius. Subtracting it from the distances keeps the arc flush
  // with the box: for a radius of 7.25, R is 8 and N is 0.75, so the outermost pixel along an axis
  // measures 8 - 0.75 = 7.25.
  const double N = (double)R - d.radius;
  for (int64_t row = box.y; row < box.y + box.h; row++) {
    uint8_t *p = _YpPixelAt(b, box.x, row);
    for (int64_t col = box.x; col < box.x + box.w; col++, p += 4) {
      if (!d.antiAlias) {
        // The centre is the inner corner pixel itself.
        const int64_t D = (row - d.cy) * (row - d.cy) + (col - d.cx) * (col - d.cx);
        // The added 0.5 asks for the pixel to lie within the radius by half a pixel. With a radius
        // of 4, offset (3, 0) measures 3.5 and is in, while (3, 3) measures 4.74 and is out.
        const bool in = d.radius >= std::sqrt((double)D) + 0.5;
        if (in && inside1)
          memcpy(p, c1.c, 3), p[3] = A1;
        else if (!in)
          memcpy(p, c2.c, 3), p[3] = 0;
        // Hard-edged pixels leave here and skip the masking step. Outside ones have been painted
        // with alpha 0 whether or not the outside flag is set.
        continue;
      }
      const float dx = (float)((double)(std::abs(col - d.cx) + 1) - N);
      const float dy = (float)((double)(std::abs(row - d.cy) + 1) - N);
      const float dist = sqrtf(dx * dx + dy * dy);
      // The alpha that the masking step at the end of the loop scales the colours by.
      int K = 0;
      if (d.radius >= dist) {
        if (inside1)
          memcpy(p, c1.c, 3);
        // The alpha is written even when the inside flag is off, so a call without paint flags can
        // still cut a rounded shape into the alpha channel.
        if (d.alphaSource == YpCORNER_ALPHA_INSIDE)
          p[3] = A1, K = A1;
        else if (d.alphaSource != YpCORNER_ALPHA_LERP)
          _YpImplementMe(func, Y_FILE_NAME, __LINE__, "  ", " PAlphaSource %d\n", d.alphaSource);
      } else {
        const float e = dist - d.radius;
        // Coverage falls linearly over one pixel beyond the arc. At e = 0.25 with aref 255 it is
        // 191; past one pixel it is 0.
        const int k = e > 1 ? 0 : (int)((1.0 - e) * aref);
        if (d.alphaSource == YpCORNER_ALPHA_INSIDE) {
          K = d.maskMode == -1 ? 255 - k : k;
          p[3] = (uint8_t)K;
        } else if (d.alphaSource == YpCORNER_ALPHA_LERP) {
          // Fades between the alphas of the two colours instead of using coverage; t stops at 1,
          // so everything further out gets the outside alpha.
          const float t = std::min(1.0f, e);
          p[3] = _YpTrunc<uint8_t>(((1 - t) * d.c1[3] + t * d.c2[3]) * 255);
        } else {
          _YpImplementMe(func, Y_FILE_NAME, __LINE__, "  ", " PAlphaSource %d\n", d.alphaSource);
        }
        // An edge pixel takes the full inside colour, not a mix with what was there; its partial
        // coverage is carried by the alpha and by the mask.
        if (k > 0 && inside1)
          memcpy(p, c1.c, 3);
        // Three colour bytes are replaced and K takes the outside colour's alpha for the mask. The
        // alpha byte in the pixel stays as the branch above left it.
        if (k <= 0 && outside4)
          memcpy(p, c2.c, 3), K = c2.c[3];
      }
      // Scales whatever colour the pixel holds by now, so with both paint flags off it is the
      // existing image that fades. A channel of 200 with a factor of 191 becomes 149.
      if (d.maskMode == -1 || d.maskMode == 1) {
        const int m = d.maskMode == -1 ? 255 - K : K;
        for (int i = 0; i < 3; i++)
          p[i] = (uint8_t)std::min(255, p[i] * m / 255);
      }
    }
  }
}

void _DiscGray8(const char *func, int64_t W, int64_t H, YpPixelBuffer *b, const _Disc &d)
{
  // The box is placed for the rounded-up radius, but only the truncated
  // radius's columns and rows are processed from its first column and row.
  const int64_t R = _WholeRadius(d.radius);
  // Has to come before the cast of the radius below: it turns away NaN and huge values, which an
  // integer could not hold.
  if (R <= 0)
    return;
  _YpBox box = _YpCornerBox(d.cx, d.cy, R, d.corner);
  // For a radius of 7.2 the box is placed as 8 x 8 and then cut to 7 x 7. A radius below 1 leaves
  // no pixels.
  box.w = box.h = (int64_t)d.radius;
  if (!_YpClipBox(W, H, box))
    return;
  const uint8_t g1 = Yc_RGBAf32ToGray8(d.c1), g2 = Yc_RGBAf32ToGray8(d.c2);
  const bool inside1 = d.flags & YpCORNER_PAINT_INSIDE, outside4 = d.flags & YpCORNER_PAINT_OUTSIDE;
  // Grey pixels have no alpha byte, so K matters only as a factor for the grey value.
  auto mask = [&](uint8_t *p, int K) {
    if (d.maskMode == 1)
      *p = (uint8_t)std::min(255, *p * K / 255);
    else if (d.maskMode == -1)
      _YpImplementMe(func, Y_FILE_NAME, __LINE__, "  ", "\n");
  };
  for (int64_t row = box.y; row < box.y + box.h; row++) {
    uint8_t *p = _YpPixelAt(b, box.x, row);
    for (int64_t col = box.x; col < box.x + box.w; col++, p++) {
      if (!d.antiAlias) {
        const int64_t D = (row - d.cy) * (row - d.cy) + (col - d.cx) * (col - d.cx);
        // No half pixel is added here, unlike in the RGBA8 painter. With a radius of 4, offset (3,
        // 2) measures 3.61 and is in here, but 4.11 and out there.
        const bool in = d.radius >= std::sqrt((double)D);
        if (!in)
          *p = g2;
        else if (inside1)
          *p = g1;
        continue;
      }
      const float dx = (float)(std::abs(col - d.cx) + 1), dy = (float)(std::abs(row - d.cy) + 1);
      const float dist = sqrtf(dx * dx + dy * dy);
      if (d.radius >= dist) {
        // Without the inside flag the pixel is skipped altogether, mask included, whereas the
        // RGBA8 painter would still scale it.
        if (!inside1)
          continue;
        *p = g1;
        int K = 0;
        if (d.alphaSource == YpCORNER_ALPHA_INSIDE)
          K = (uint8_t)_YpTrunc<int64_t>(d.c1[3] * 255.0f);
        else
          _YpImplementMe(func, Y_FILE_NAME, __LINE__, "  ", "\n");
        mask(p, K);
        continue;
      }
      const float e = dist - d.radius;
      const int J = e > 1 ? 0 : (int)((1 - e) * 255);
      int K = 0;
      // K equals the coverage or, for the inverted source, its complement: J = 0 gives 255, J =
      // 255 gives 0 and J = 64 gives 191.
      if (d.alphaSource == YpCORNER_ALPHA_INSIDE)
        K = J;
      else if (d.alphaSource == YpCORNER_ALPHA_INVERTED)
        K = (int)(std::min(1.0, 1 - J / 255.999) * 255.999);
      else
        _YpImplementMe(func, Y_FILE_NAME, __LINE__, "  ", "\n");
      // With no alpha to carry coverage, the edge is mixed from the two greys, not from the
      // existing pixel. With g1 = 200, g2 = 100 and e = 0.5, J is 127 and the result is 149.
      if (J > 0 && inside1)
        *p = (uint8_t)((g1 * J + g2 * (255 - J)) / 255);
      if (J <= 0 && outside4)
        *p = g2;
      mask(p, K);
    }
  }
}

// Paints one corner into an RGBA8, RGBX8 or Gray8 buffer (its messages
// name the painter); other buffers are left alone.
void _YpImage_DrawQuarterDisc(int64_t W, int64_t H, YpPixelBuffer *b, const _Disc &d)
{
  // The corner rounding passes its buffer and colours on unchecked and relies on this test.
  if (!b || !b->Data || !d.c1 || !d.c2)
    return;
  const YpPixelFormat *f = &b->Format;
  if (YpPixelFormat_Equal(f, &_YpRGBA8) || YpPixelFormat_Equal(f, &_YpRGBX8))
    _DiscRGBA8(__func__, W, H, b, d);
  else if (YpPixelFormat_Equal(f, &_YpGRAY8))
    _DiscGray8(__func__, W, H, b, d);
}

} // namespace

// --- Rounded fill -------------------------------------------------------------------

void YpImage_FillRectangleRoundedRGBAf(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                       int flags, float topLeft, float topRight, float bottomLeft,
                                       float bottomRight, const float *inside,
                                       const float *outside, uint16_t mode, uint8_t antiAlias)
{
  if (!image || !inside || !outside)
    return;
  if (_Image_DebugFillRoundedRectangleRGBAi) {
    printf("%s() %s:%d  %s00%s  PX %lld PY %lld  %lld %lld %lld %lld\n", __func__, Y_FILE_NAME,
           __LINE__, YCodeGreen, YCodeNormal, (long long)x, (long long)y,
           (long long)_YpTrunc<int64_t>(topLeft), (long long)_YpTrunc<int64_t>(topRight),
           (long long)_YpTrunc<int64_t>(bottomLeft), (long long)_YpTrunc<int64_t>(bottomRight));
    fflush(stdout);
  }
  const float fw = (float)w, fh = (float)h;
  const bool anyRadius = topLeft > 0 || topRight > 0 || bottomLeft > 0 || bottomRight > 0;
  // Radii along a side must add up to less than that side; two radii of 10 on a width of 20
  // already fall back to the square fill. The negated form sends NaN there as well. The fallback
  // takes only the inside colour and ignores mode, flags and the outside colour.
  if (!anyRadius || !(fw > topLeft + topRight && fw > bottomLeft + bottomRight &&
                      fh > topLeft + bottomLeft && fh > topRight + bottomRight)) {
    YpImage_FillRectangleRGBAf(image, x, y, w, h, {inside[0], inside[1], inside[2], inside[3]});
    return;
  }
  YpPixelBuffer *b = _YpDrawBuffer(image, {_YpRGBA8, _YpRGBX8, _YpGRAY8});
  if (!b) {
    _YP_IMPLEMENT_ME("  ", " [%s]\n", _YpImage_FormatsText(image).c_str());
    return;
  }
  if (!b->Data)
    return;
  const bool premultiplied = mode == 2;
  // Used for the straight part; the corners get the float colour and reach the same premultiplied
  // form through mask mode 1.
  const uint32_t word =
      premultiplied ? Yc_RGBAfToRGBAp8AlphaMult(inside) : Yc_RGBAfToRGBAp8(inside);
  const uint8_t gray = Yc_RGBAf32ToGray8(inside);
  const bool rgba = b->BytesPerPixel == 4;

  // The corners' boxes sit flush in the rectangle's corners, R x R pixels
  // for a radius rounded up to R; the straight part fills each row between
  // the boxes that reach it, one span a row.
  const struct {
    float r;
    int64_t R;
    uint8_t corner;
  } corners[] = {{topLeft, _WholeRadius(topLeft), YpCORNER_TOP_LEFT},
                 {topRight, _WholeRadius(topRight), YpCORNER_TOP_RIGHT},
                 {bottomLeft, _WholeRadius(bottomLeft), YpCORNER_BOTTOM_LEFT},
                 {bottomRight, _WholeRadius(bottomRight), YpCORNER_BOTTOM_RIGHT}};
  const int64_t tl = corners[0].R, tr = corners[1].R, bl = corners[2].R, br = corners[3].R;
  int64_t first, end;
  _YpRowsInside(image, y, h, &first, &end);
  for (int64_t py = first; py < end; py++) {
    const int64_t i = py - y;
    int64_t sx = x, n = w;
    // Moves the start past the left box that reaches this row; the right boxes then shorten the
    // end. With x = 10, w = 100, tl = 8 and tr = 5, row 3 starts at 18 with 87 pixels and ends at
    // 104, just before the right box at 105.
    if (i < tl)
      sx = x + tl, n = w - tl;
    else if (i >= h - bl)
      sx = x + bl, n = w - bl;
    if (i < tr)
      n -= tr;
    else if (i >= h - br)
      n -= br;
    if (_Image_DebugFillRoundedRectangleRGBAi) {
      printf("%s() %s:%d  %sLYC %lld  LX %lld LY %lld  LSizeX %lld%s\n", __func__, Y_FILE_NAME,
             __LINE__, YCodeGreen, (long long)i, (long long)sx, (long long)py, (long long)n,
             YCodeNormal);
      fflush(stdout);
    }
    // Rounding up can make the boxes wider than the row: radii of 5.5 and 5.4 pass the test for a
    // width of 11 but take 6 + 6 pixels, so n is -1. The clipping answers 0 for that and the row
    // is skipped.
    const int64_t count = _YpClipRun(sx, n, image->Width);
    if (count <= 0)
      continue;
    uint8_t *p = _YpPixelAt(b, sx, py);
    if (rgba)
      _YpFill32(p, count, word);
    else
      memset(p, gray, (size_t)count);
  }

  // The corners, always, by the painter.
  for (const auto &c : corners) {
    // A square corner needs no painter, since the straight spans already ran through it.
    if (c.R <= 0)
      continue;
    int64_t cx, cy;
    _YpCornerPlace(x, y, w, h, c.R, c.corner, &cx, &cy);
    // Masking is switched on only for the premultiplied mode, so that the edge colours are scaled
    // by their coverage like the rest of the shape.
    _YpImage_DrawQuarterDisc(image->Width, image->Height, b,
                             {inside, outside, cx, cy, c.r, c.corner, (uint8_t)flags,
                              YpCORNER_ALPHA_INSIDE, (int16_t)(premultiplied ? 1 : 0),
                              antiAlias != 0});
  }
}

// --- Rounding off corners ----------------------------------------------------------

int YpImage_RoundOffCorners(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                            const float *inside, float topLeft, float topRight, float bottomLeft,
                            float bottomRight, const float *outside, uint16_t flags,
                            int16_t maskMode, uint16_t alphaSource, uint8_t antiAlias)
{
  // Each early return has its own code, and a missing buffer is reported even when all radii are
  // 0.
  if (!image)
    return YRES_NO_DATA;
  YpPixelBuffer *b = _YpDrawBuffer(image, {_YpRGBA8, _YpRGBX8});
  if (!b) {
    _YP_IMPLEMENT_ME("  ", " [%s]\n", _YpImage_FormatsText(image).c_str());
    return YRES_INCOMPATIBLE_DATA;
  }
  const struct {
    float r;
    uint8_t corner;
  } corners[] = {{topLeft, YpCORNER_TOP_LEFT},
                 {topRight, YpCORNER_TOP_RIGHT},
                 {bottomLeft, YpCORNER_BOTTOM_LEFT},
                 {bottomRight, YpCORNER_BOTTOM_RIGHT}};
  bool painted = false;
  // Corners are painted in this order, so where large radii make the boxes overlap, a later corner
  // works on the result of an earlier one.
  for (const auto &c : corners) {
    const int64_t R = _WholeRadius(c.r);
    if (R <= 0)
      continue;
    int64_t cx, cy;
    _YpCornerPlace(x, y, w, h, R, c.corner, &cx, &cy);
    _YpImage_DrawQuarterDisc(image->Width, image->Height, b,
                             {inside, outside, cx, cy, c.r, c.corner, (uint8_t)flags, alphaSource,
                              maskMode, antiAlias != 0});
    // Records that a corner had a usable radius, not that pixels changed; a corner wholly outside
    // the image counts too.
    painted = true;
  }
  return painted ? YRES_SUCCESS : YRES_NOTHING_TO_DO;
}

// --- Rounded outline ----------------------------------------------------------------

void YpImage_DrawRectangleRoundedRGBAf32(YpImage *image, int64_t x, int64_t y, int64_t w,
                                         int64_t h, int16_t topLeft, int16_t topRight,
                                         int16_t bottomLeft, int16_t bottomRight,
                                         uint8_t drawCorners, const float *color,
                                         uint16_t insideMode, uint16_t outsideMode)
{
  if (!image || !color || w <= 0 || h <= 0)
    return;
  // The straight edges store this packed colour as it is, without blending.
  const uint32_t packed = Yc_RGBAfToRGBAp8(color);
  const int64_t tl = topLeft, tr = topRight, bl = bottomLeft, br = bottomRight;
  // Each edge runs only between its two corners and is left out when the radii use up the side.
  if (tl + tr < w)
    Yp_DrawHLineRGBAp8(image, x + tl, y, w - (tl + tr), packed);
  // With a height of 1 the top edge is the whole outline; drawing the bottom one would write the
  // same row again.
  if (h >= 2) {
    if (bl + br < w)
      Yp_DrawHLineRGBAp8(image, x + bl, y + h - 1, w - (bl + br), packed);
    // The corner pixels of a zero radius belong to the horizontal edges.
    int64_t a = std::max<int64_t>(tl, 1), b = std::max<int64_t>(bl, 1);
    // For h = 10 and two zero radii this covers rows y + 1 to y + 8, leaving the first and last
    // rows to the horizontal edges.
    if (h - (a + b) > 0)
      Yp_DrawVLineRGBAp8(image, x, y + a, h - (a + b), packed);
    a = std::max<int64_t>(tr, 1), b = std::max<int64_t>(br, 1);
    // With a width of 1 the right side is the column already drawn as the left one.
    if (w >= 2 && h - (a + b) > 0)
      Yp_DrawVLineRGBAp8(image, x + w - 1, y + a, h - (a + b), packed);
  }
  // The arcs need an RGBA8 buffer, while the edges above also accept RGBX8; on an image with only
  // the latter, the edges are drawn without arcs.
  YpPixelBuffer *rgba = _YpDrawBuffer(image, {_YpRGBA8});
  if (!drawCorners || !rgba || !rgba->Data)
    return;
  const struct {
    int64_t r;
    uint8_t corner;
  } corners[] = {{tl, YpCORNER_TOP_LEFT},
                 {tr, YpCORNER_TOP_RIGHT},
                 {bl, YpCORNER_BOTTOM_LEFT},
                 {br, YpCORNER_BOTTOM_RIGHT}};
  for (const auto &c : corners) {
    if (c.r <= 0)
      continue;
    int64_t cx, cy;
    _YpCornerPlace(x, y, w, h, c.r, c.corner, &cx, &cy);
    // The same colour at both ends gives an even ring one pixel thick. The last argument must be
    // nonzero, since the ring function draws nothing without anti-aliasing.
    YpImage_DrawQuarterCircleRGBA8(image, rgba->Data, color, color, cx, cy, 1.0f, c.r, c.corner,
                                   insideMode, outsideMode, 1);
  }
}

// --- Quarter ring ---------------------------------------------------------------------

void YpImage_DrawQuarterCircleRGBA8(YpImage *image, uint8_t *pixels, const float *colorA,
                                    const float *colorB, int64_t cx, int64_t cy, float thickness,
                                    int64_t radius, uint8_t corner, uint16_t insideMode,
                                    uint16_t outsideMode, uint8_t antiAlias)
{
  if (!image || !pixels || !colorA || !colorB || !antiAlias || radius <= 0)
    return;
  const int64_t R = radius;
  _YpBox box = _YpCornerBox(cx, cy, R, corner);
  if (!_YpClipBox(image, box))
    return;
  // The memory may be one of the image's buffers or the caller's own, but it must cover the whole
  // image, since the clipping uses the image's size.
  const int64_t stride = _YpRGBA8Stride(image, pixels);
  const float inner = (float)R - thickness;
  // In these two corners the mixing weight runs the other way along the arc.
  const bool flip = corner == YpCORNER_TOP_LEFT || corner == YpCORNER_BOTTOM_RIGHT;
  for (int64_t row = box.y; row < box.y + box.h; row++) {
    uint8_t *p = pixels + row * stride + box.x * 4;
    for (int64_t col = box.x; col < box.x + box.w; col++, p += 4) {
      const float dx = (float)(std::abs(col - cx) + 1), dy = (float)(std::abs(row - cy) + 1);
      const float d = sqrtf(dx * dx + dy * dy);
      if (d <= inner)
        continue;
      const float theta = atan2f(dy, dx);
      // The angle lies between 0 and a quarter turn, and the weight grows as 8 * theta / pi
      // squared. It is about 0.64 at 45 degrees and reaches 1 near 71 degrees; the clamp below
      // holds it there for the rest.
      float a = (float)((float)(2 * theta / (float)M_PI) * 4 / M_PI);
      if (flip)
        a = 1 - a;
      a = std::clamp(a, 0.0f, 1.0f);
      float mixed[4];
      Yc_LerpRGBAf(colorA, colorB, mixed, a);
      const _Bytes4 c(Yc_RGBAfToRGBA8(mixed));
      const int alpha = c.c[3];
      int k;
      if (d <= (float)R) {
        const float e = d - inner;
        // Here k is the share of the old pixel: it starts at the colour's alpha on the inner rim
        // and falls to 0 one pixel further out. In mode 1, with alpha 255 and e = 0.25, k is 191,
        // and a colour of 200 over a pixel of 100 gives (200 * 64 + 100 * 191) >> 8 = 124.
        k = e > 1 ? 0 : (int)(alpha * (1 - e));
        for (int i = 0; i < 3; i++) {
          const int ch = p[i], col8 = c.c[i];
          switch (insideMode) {
          case 3: p[i] = (uint8_t)((col8 + ch * (255 - k)) >> 8); break;
          case 2: p[i] = (uint8_t)((col8 + ch * k) >> 8); break;
          case 1: p[i] = (uint8_t)((col8 * (255 - k) + ch * k) >> 8); break;
          default: p[i] = (uint8_t)col8; break;
          }
        }
        // The default mode replaces the colour and puts the coverage into the alpha byte; modes 1
        // to 3 leave the alpha alone.
        if (insideMode < 1 || insideMode > 3)
          p[3] = (uint8_t)(255 - k);
        continue;
      }
      const float e = d - (float)R;
      if (e > 1)
        continue;
      // Beyond the outer rim k has the opposite sense: it is the share of the new colour, fading
      // to 0 within one pixel.
      k = (int)(alpha * (1 - e));
      if (k <= 0)
        continue;
      for (int i = 0; i < 3; i++) {
        const int ch = p[i], col8 = c.c[i];
        switch (outsideMode) {
        case 3: p[i] = (uint8_t)((col8 + ch * k) >> 8); break;
        case 1: p[i] = (uint8_t)((col8 * k + ch * (255 - k)) >> 8); break;
        default: p[i] = (uint8_t)col8; break;
        }
      }
      // Mode 2 has no case of its own on this side, so it replaces the colour and stores the
      // coverage as alpha, like the default.
      if (outsideMode != 1 && outsideMode != 3)
        p[3] = (uint8_t)k;
    }
  }
}

// --- Grey disc --------------------------------------------------------------------------

int YpImage_DrawDisc(YpImage *image, const float *color, int64_t cx, int64_t cy, float radius,
                     float falloff)
{
  if (!image || !color)
    return YRES_NO_DATA;
  // Radii beyond any image's reach, and non-finite ones, miss it.
  if (!(std::fabs(radius) < 1e9f) || !std::isfinite(falloff))
    return YRES_OUT_OF_RANGE;
  // Reached only with a finite radius below the limit, so the cast is defined. A radius of -1 or
  // less makes the box size negative, which the clipping rejects.
  const int64_t Rt = (int64_t)radius;
  _YpBox box = {cx - Rt, cy - Rt, 2 * Rt + 1, 2 * Rt + 1};
  // The position is judged before the buffer, so a disc off the image answers out of range even
  // when the image holds no float grey buffer.
  if (!_YpClipBox(image, box))
    return YRES_OUT_OF_RANGE;
  YpPixelBuffer *b = _YpDrawBuffer(image, {_YpGRAYf32});
  if (!b) {
    _YP_IMPLEMENT_ME("  ", " [%s]\n", _YpImage_FormatsText(image).c_str());
    return YRES_INCOMPATIBLE_DATA;
  }
  if (!b->Data)
    return YRES_NO_DATA;
  // Only the first three floats of the colour count; its alpha is not read.
  const float L = _YpLuma(color[0], color[1], color[2]);
  // The rim lies half a pixel beyond the radius and the ramp runs inwards from it. With radius 10
  // and falloff 4 it spans 6.5 to 10.5, so a pixel at distance 8.5 gets half of L.
  const float outer = radius + 0.5f, inner = outer - falloff;
  for (int64_t row = box.y; row < box.y + box.h; row++) {
    // Pixels are overwritten, not blended: the ramp goes down towards 0 at the rim whatever the
    // image held there. Pixels past the rim are left as they were.
    float *p = (float *)_YpPixelAt(b, box.x, row);
    for (int64_t col = box.x; col < box.x + box.w; col++, p++) {
      const float dx = (float)(col - cx), dy = (float)(row - cy);
      const float d = sqrtf(dx * dx + dy * dy);
      if (d > outer)
        continue;
      // A falloff of 0 leaves only pixels exactly on the rim for the ramp:
      // they take the full value.
      if (d < inner || falloff == 0)
        *p = L;
      else
        *p = (float)((1 - (double)(d - inner) / falloff) * L);
    }
  }
  // Also the answer when the box overlaps the image but none of the pixels in it lies within the
  // disc.
  return YRES_SUCCESS;
}
