// Gradient fills: a rectangle drawn one line at a time, each line in one
// colour moving from a start colour to an end colour, linearly or along a
// power curve, stored or blended.
#include "DrawInternal.h"

#include <math.h>

#include <algorithm>

namespace {

// The lines of a gradient: direction 1 one column at a time, 2 one row at a
// time. Calls line(x, y, length) for each of the n lines until they leave
// the image on its far side (lines before it are visited, so that a colour
// accumulated line by line still advances); none for another direction or
// an empty rectangle.
template <typename F>
void _EachLine(const YpImage *image, int32_t direction, int64_t x, int64_t y, int64_t w,
               int64_t h, F line)
{
  if ((direction != YpGRADIENT_X && direction != YpGRADIENT_Y) || w <= 0 || h <= 0)
    return;
  const bool alongX = direction == YpGRADIENT_X;
  const int64_t n = alongX ? w : h, start = alongX ? x : y;
  const int64_t extent = alongX ? image->Width : image->Height;
  int64_t room;
  if (__builtin_sub_overflow(extent, start, &room))
    room = INT64_MAX;
  const int64_t last = std::min(n, std::max<int64_t>(room, 0));
  for (int64_t i = 0; i < last; i++) {
    if (alongX)
      line(x + i, y, h);
    else
      line(x, y + i, w);
  }
}

// One line of a gradient in a packed colour: a column along X, a row along Y.
void _PackedLine(YpImage *image, bool alongX, int64_t x, int64_t y, int64_t length, uint32_t packed)
{
  if (alongX)
    Yp_DrawVLineRGBAp8(image, x, y, length, packed);
  else
    Yp_DrawHLineRGBAp8(image, x, y, length, packed);
}

// A colour accumulated line by line: start, then start + step, ...
struct _Accumulated {
  float c[4], step[4];
  _Accumulated(const float *start, const float *end, int64_t n)
  {
    const float inv = n > 0 ? 1.0f / (float)n : 0.0f;
    for (int k = 0; k < 4; k++) {
      c[k] = start[k];
      step[k] = inv * (end[k] - start[k]);
    }
  }
  void advance()
  {
    for (int k = 0; k < 4; k++)
      c[k] += step[k];
  }
  YcRGBAf32 value() const { return {c[0], c[1], c[2], c[3]}; }
};

} // namespace

void YpImage_FillGradientRectangleRGBAf(YpImage *image, int32_t direction, int64_t x, int64_t y,
                                        int64_t w, int64_t h, const float *start,
                                        const float *end)
{
  if (!image || !start || !end)
    return;
  const bool alongX = direction == YpGRADIENT_X;
  _Accumulated color(start, end, alongX ? w : h);
  _EachLine(image, direction, x, y, w, h, [&](int64_t lx, int64_t ly, int64_t length) {
    _PackedLine(image, alongX, lx, ly, length, Yc_RGBAfToRGBAp8(color.c));
    color.advance();
  });
}

void YpImage_FillGradientRectangleBlendRGBAf(YpImage *image, int32_t direction, int64_t x,
                                             int64_t y, int64_t w, int64_t h, const float *start,
                                             const float *end, uint16_t blendMode)
{
  if (!image || !start || !end || (direction != YpGRADIENT_X && direction != YpGRADIENT_Y) ||
      w <= 0 || h <= 0)
    return;
  const bool alongX = direction == YpGRADIENT_X;
  _Accumulated color(start, end, alongX ? w : h);
  if (blendMode == 1) {
    const bool blend = start[3] < 1 || end[3] < 1;
    _EachLine(image, direction, x, y, w, h, [&](int64_t lx, int64_t ly, int64_t length) {
      if (blend) {
        uint8_t c[4];
        _YpColorBytes(Yc_RGBAfVToRGBA8(color.value()), c);
        if (alongX)
          Yp_DrawVLineBlendRGBA8(image, lx, ly, length, c);
        else
          Yp_DrawHLineBlendRGBA8(image, lx, ly, length, c);
      } else {
        _PackedLine(image, alongX, lx, ly, length,
                    Yc_RGBfToRGBAp8({color.c[0], color.c[1], color.c[2]}));
      }
      color.advance();
    });
    return;
  }
  if (blendMode != 3 || alongX) {
    _YP_IMPLEMENT_ME("  ", "\n");
    return;
  }
  // Source plus destination times alpha: with no alpha above 0 it stores the
  // source. Otherwise the rows add the colour onto the destination scaled by
  // the colour's alpha and keep the destination's alpha.
  const bool store = start[3] <= 0 && end[3] <= 0;
  if (!store)
    _YP_IMPLEMENT_ME("  ", "\n");
  _EachLine(image, direction, x, y, w, h, [&](int64_t lx, int64_t ly, int64_t length) {
    if (store)
      Yp_DrawHLineRGBAp8(image, lx, ly, length, Yc_RGBAfVToRGBAp8(color.value()));
    else
      Yp_DrawHLineRGBAf32_SRC_plus_DSTxALPHA(image, lx, ly, length, color.c,
                                             YpDRAW_ALPHASRC_KEEP);
    color.advance();
  });
}

void YpImage_FillGradientRectangleExpRGBAf(YpImage *image, int32_t direction, int64_t x, int64_t y,
                                           int64_t w, int64_t h, float exponent,
                                           const float *start, const float *end)
{
  if (!image || !start || !end)
    return;
  const bool alongX = direction == YpGRADIENT_X;
  const int64_t n = alongX ? w : h;
  // t runs from 0 to 1 over the n lines, both ends included.
  const float step = n > 1 ? 1.0f / (float)(n - 1) : 0.0f;
  float t = 0;
  _EachLine(image, direction, x, y, w, h, [&](int64_t lx, int64_t ly, int64_t length) {
    const float m = (float)pow((double)t, (double)exponent);
    _PackedLine(image, alongX, lx, ly, length,
                Yc_RGBfToRGBAp8({(end[0] - start[0]) * m + start[0],
                                 (end[1] - start[1]) * m + start[1],
                                 (end[2] - start[2]) * m + start[2]}));
    t += step;
  });
}

int Yp_DrawPolygon(void)
{
  _YP_IMPLEMENT_ME("  ", "\n");
  return YRES_NOT_IMPLEMENTED;
}
