// Pictures painted at compile time from a few shapes: the RGBA pixels of
// a W x H picture from a function of the pixel centre, and the tests of
// discs, rings, boxes, frames, thick lines and triangles they are drawn
// with.
#ifndef APP_SHELL_PAINTEDPICTURES_H
#define APP_SHELL_PAINTEDPICTURES_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

struct _Pixel {
  uint8_t R = 0, G = 0, B = 0, A = 0;
};
constexpr _Pixel _Clear{};
constexpr _Pixel _Ink(uint8_t r, uint8_t g, uint8_t b)
{
  return {r, g, b, 255};
}

// The pixels of a W x H RGBA picture from paint(x, y), sampled at the
// pixel centres.
template <int W, int H, typename F> constexpr auto _Paint(F paint)
{
  std::array<uint8_t, W * H * 4> out{};
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      const _Pixel p = paint(x + 0.5f, y + 0.5f);
      uint8_t *q = &out[(size_t)((y * W + x) * 4)];
      q[0] = p.R, q[1] = p.G, q[2] = p.B, q[3] = p.A;
    }
  return out;
}

constexpr float _Abs(float v)
{
  return v < 0 ? -v : v;
}

constexpr bool _Disc(float x, float y, float cx, float cy, float r)
{
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

constexpr bool _Ring(float x, float y, float cx, float cy, float r, float width)
{
  return _Disc(x, y, cx, cy, r) && !_Disc(x, y, cx, cy, r - width);
}

constexpr bool _Box(float x, float y, float x0, float y0, float x1, float y1)
{
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

constexpr bool _Frame(float x, float y, float x0, float y0, float x1, float y1, float width)
{
  return _Box(x, y, x0, y0, x1, y1) &&
         !_Box(x, y, x0 + width, y0 + width, x1 - width, y1 - width);
}

// Within half the width of the segment from (x0, y0) to (x1, y1).
constexpr bool _Line(float x, float y, float x0, float y0, float x1, float y1, float width)
{
  const float dx = x1 - x0, dy = y1 - y0;
  float t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const float ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
  return ex * ex + ey * ey <= width * width / 4;
}

// Inside the triangle (counter-clockwise or clockwise alike).
constexpr bool _Triangle(float x, float y, float ax, float ay, float bx, float by, float cx,
                         float cy)
{
  const float d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
  const float d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
  const float d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

} // namespace

#endif
