// Anti-aliased lines of one pixel's nominal width with interpolated colour.
// The line is walked one pixel at a time along its major axis in 12.20
// fixed point; at each step the three pixels across it are blended with
// weights from a Gaussian filter table, scaled by a weight for the slope and
// by end weights that soften the first two and the last pixel.
#include "DrawInternal.h"

#include <math.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int64_t _One = 1 << 20;  // 1.0 in 12.20
constexpr int64_t _Half = 1 << 19; // 0.5 in 12.20
constexpr double _ChannelOne = 1 << 30; // 1.0 in 2.30
// Channel values and steps are kept within this, far beyond any colour, so
// that the walk's products cannot overflow.
constexpr int64_t _ChannelLimit = (int64_t)1 << 40;

// The two weight tables, computed once (thread-safely) on the first line.
struct _Tables {
  // The weight of a line of slope about (i + 0.5) / 32: a diagonal weighs
  // 256, an axis-parallel line 181.
  int64_t slopeCorrection[32];
  // A Gaussian of the distance (j + 0.5) / 32 pixels from the line's centre.
  int64_t filter[64];
};

const _Tables &_AATables()
{
  static const _Tables tables = [] {
    _Tables t;
    for (int i = 0; i < 32; i++) {
      const double slope = (i + 0.5) / 32;
      t.slopeCorrection[i] = (int64_t)(std::sqrt(slope * slope + 1) * 0.707106781 * 256);
    }
    for (int j = 0; j < 64; j++) {
      const double d = ((j + 0.5) / 32) / 0.75;
      t.filter[j] = (int64_t)(256 / std::exp(d * d));
    }
    return t;
  }();
  return tables;
}

} // namespace

void _YpAALineTables(const int64_t **slopeCorrection, const int64_t **filter)
{
  *slopeCorrection = _AATables().slopeCorrection;
  *filter = _AATables().filter;
}

namespace {

// (|f| x (|v| >> 10)) >> 10 with the sign of f x v: a 12.20 fraction f
// times a fixed-point value v.
int64_t _MulFraction(int64_t f, int64_t v)
{
  const int64_t m = (std::llabs(f) * (std::llabs(v) >> 10)) >> 10;
  return (f < 0) != (v < 0) ? -m : m;
}

// v with its 20 fraction bits cleared, taken on its low 32 bits.
int64_t _Whole(int64_t v)
{
  return (int64_t)((uint32_t)v & 0xFFF00000u);
}

// Where the walk draws: the buffer's pixels and how many channels it blends.
struct _Target {
  const YpImage *image;
  const YpPixelBuffer *buffer;
  int n;
  bool floats;
};

void _BlendPixel(const _Target &t, int64_t col, int64_t row, int64_t weight, const uint8_t *bytes)
{
  if (col < 0 || col >= t.image->Width || row < 0 || row >= t.image->Height)
    return;
  uint8_t *p = _YpPixelAt(t.buffer, col, row);
  if (t.floats) {
    const float w = (float)weight / 255.99f;
    float v;
    memcpy(&v, p, 4);
    v = v * (1 - w) + ((float)bytes[0] / 255.99f) * w;
    memcpy(p, &v, 4);
    return;
  }
  for (int c = 0; c < t.n; c++)
    p[c] = (uint8_t)std::min<int64_t>(255, ((bytes[c] * weight) >> 8) +
                                               ((p[c] * (255 - weight)) >> 8));
}

// Blends the three pixels across the line at one step: X, Y in 12.20, the
// end weight P and the slope weight Q up to 256, the channel values in 2.30.
void _Span(const _Target &t, const _Tables &tables, bool xMajor, int64_t X, int64_t Y, int64_t P,
           int64_t Q, const int64_t *values)
{
  const int64_t phi = ((xMajor ? Y : X) >> 15) & 31;
  const int64_t col = X >> 20, row = Y >> 20;
  const int64_t W = (Q * P) & 0x1FF00;
  const int64_t weights[3] = {(tables.filter[16 + phi] * W) >> 16,
                              (tables.filter[phi >= 16 ? phi - 16 : 15 - phi] * W) >> 16,
                              (tables.filter[47 - phi] * W) >> 16};
  uint8_t bytes[3];
  for (int c = 0; c < t.n; c++)
    bytes[c] = (uint8_t)(std::clamp<int64_t>(values[c], 0, (1 << 30) - 1) >> 22);
  for (int j = 0; j < 3; j++) {
    if (xMajor)
      _BlendPixel(t, col, row - 1 + j, weights[j], bytes);
    else
      _BlendPixel(t, col - 1 + j, row, weights[j], bytes);
  }
}

// A float coordinate in 12.20, truncated toward zero.
int64_t _Fixed(float v)
{
  return (int64_t)(v * (float)_One);
}

int64_t _Channel(double v)
{
  return std::clamp(_YpTrunc<int64_t>(v * _ChannelOne), -_ChannelLimit, _ChannelLimit);
}

} // namespace

void YpImage_DrawAALine(YpImage *image, const YpAALineVertex *vertex1,
                        const YpAALineVertex *vertex2)
{
  if (!image || !vertex1 || !vertex2)
    return;
  const _Tables &tables = _AATables();

  // Coordinates must be finite; beyond 2^31 no line can reach an image.
  for (float c : {vertex1->X, vertex1->Y, vertex2->X, vertex2->Y})
    if (!(std::fabs(c) < 2147483648.0f))
      return;
  const float dx = vertex1->X - vertex2->X, dy = vertex1->Y - vertex2->Y;
  const bool xMajor = std::fabs(dx) > std::fabs(dy);
  const float along = xMajor ? dx : dy, across = xMajor ? dy : dx;
  // A line of no length has no direction: nothing to draw.
  const float inverse = 1.0f / std::fabs(along);
  if (along == 0 || !std::isfinite(inverse))
    return;
  const bool backward = along < 0;
  const int64_t s = _Fixed(across * inverse);
  const int64_t m2 = _Fixed(xMajor ? vertex2->X : vertex2->Y);
  const int64_t m1 = _Fixed(xMajor ? vertex1->X : vertex1->Y);
  const int64_t u2 = _Fixed(xMajor ? vertex2->Y : vertex2->X);
  int64_t startValue[4], step[4];
  for (int c = 0; c < 4; c++) {
    startValue[c] = _Channel(vertex2->Color[c]);
    step[c] = _Channel(((double)vertex1->Color[c] - vertex2->Color[c]) * (1.0 / std::fabs(along)));
  }

  YpPixelBuffer *b = _YpDrawBuffer(image, {_YpRGBA8, _YpRGBX8, _YpGRAY8, _YpGRAYf32});
  if (!b) {
    _YP_IMPLEMENT_ME("  ", " [%s]\n", _YpImage_FormatsText(image).c_str());
    return;
  }
  if (!b->Data) {
    _YpOps_Unsupported(__func__, Y_FILE_NAME, __LINE__, "  ", image);
    return;
  }
  const _Target target = {image, b, b->BytesPerPixel == 4 ? 3 : 1,
                          b->Format.ComponentType == YRESTYPE_FLOAT32};

  // The walk from vertex 2 towards vertex 1: the first pixel, the pixel
  // count, and the end reference e whose fraction gives the last pixel's
  // weight. Ends below 0 or from 4096 on wrap in the low 32 bits and leave a
  // negative count.
  const int64_t fraction2 = m2 & (_One - 1);
  int64_t sigma, f, start, high, low, e;
  if (!backward) {
    sigma = _One, f = -fraction2, start = m2;
    high = _Whole(m1 + _One), low = _Whole(m2), e = m1 + _One;
  } else {
    sigma = -_One, f = fraction2 - _One, start = m2 + _One;
    high = _Whole(m2 + _One), low = _Whole(m1), e = m1;
  }
  if (high - low < 0)
    return;
  const int64_t N = (high - low) >> 20;

  int64_t major = start, minor = u2 + _MulFraction(f, s) + _Half;
  int64_t values[4];
  for (int c = 0; c < target.n; c++)
    values[c] = startValue[c] + _MulFraction(f, step[c]);
  int64_t k = ((uint32_t)s >> 15) & 63;
  if (s < 0)
    k = 63 - k;
  const int64_t Q = k >= 32 ? 256 : tables.slopeCorrection[k];
  const int64_t S8 = 8 * ((start >> 16) & 15), E8 = 8 * ((e >> 16) & 15);

  for (int64_t i = 0; i < N; i++) {
    const bool last = N - i == 1;
    int64_t P = 256;
    if (!backward) {
      if (i == 0)
        P = last ? ((E8 - S8) & 120) | 4 : 124 - S8;
      else if (i == 1)
        P = last ? E8 + 132 - S8 : 252 - S8;
      else if (last)
        P = E8 + 132;
    } else {
      if (i == 0)
        P = last ? ((S8 - E8) & 120) | 4 : S8 + 4;
      else if (i == 1)
        P = last ? S8 - E8 + 132 : S8 + 132;
      else if (last)
        P = 252 - E8;
    }
    if (xMajor)
      _Span(target, tables, true, major, minor, P, Q, values);
    else
      _Span(target, tables, false, minor, major, P, Q, values);
    major += sigma;
    minor += s;
    for (int c = 0; c < target.n; c++)
      values[c] += step[c];
  }
}
