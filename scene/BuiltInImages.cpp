// The pictures compiled into the scene library: the icon of 3D files and the
// checker shown by textures whose file is missing. Their pixels are drawn
// at compile time.
#include "y3d/Library.h"

#include <array>
#include <stdint.h>

namespace {

template <int W, int H> using _Pixels = std::array<uint8_t, (size_t)W * H * 4>;

constexpr void _Set(uint8_t *p, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
  p[0] = r, p[1] = g, p[2] = b, p[3] = a;
}

// A magenta and grey checker of 16-pixel squares: plainly not a picture.
constexpr _Pixels<128, 128> _NoTexture()
{
  _Pixels<128, 128> pixels{};
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 128; x++) {
      uint8_t *p = &pixels[((size_t)y * 128 + x) * 4];
      if (((x / 16) + (y / 16)) % 2)
        _Set(p, 255, 0, 255);
      else
        _Set(p, 96, 96, 96);
    }
  return pixels;
}

// A white sheet with a folded corner and a wire cube on it, on transparency.
constexpr _Pixels<96, 64> _File3D()
{
  _Pixels<96, 64> pixels{};
  constexpr int left = 24, right = 72, top = 4, bottom = 60, fold = 12;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 96; x++) {
      uint8_t *p = &pixels[((size_t)y * 96 + x) * 4];
      const bool inside = x >= left && x < right && y >= top && y < bottom &&
                          !(x >= right - fold && y < top + fold && x - (right - fold) > y - top);
      if (!inside)
        continue;
      const bool edge = x == left || x == right - 1 || y == top || y == bottom - 1 ||
                        (x >= right - fold && y < top + fold && x - (right - fold) == y - top);
      if (edge)
        _Set(p, 64, 64, 64);
      else
        _Set(p, 250, 250, 250);
    }
  // The cube: a front square, a back square shifted up and right, and the
  // four edges that join them.
  auto line = [&](int x0, int y0, int x1, int y1) {
    const int n = (x1 - x0 > y1 - y0 ? x1 - x0 : y1 - y0) + (x0 - x1 > y0 - y1 ? x0 - x1 : y0 - y1);
    for (int i = 0; i <= n; i++) {
      const int x = x0 + (x1 - x0) * i / (n ? n : 1), y = y0 + (y1 - y0) * i / (n ? n : 1);
      _Set(&pixels[((size_t)y * 96 + x) * 4], 40, 90, 200);
    }
  };
  constexpr int fx = 34, fy = 28, s = 20, d = 8;
  for (int k = 0; k < 2; k++) {
    const int ox = fx + k * d, oy = fy - k * d;
    line(ox, oy, ox + s, oy);
    line(ox, oy + s, ox + s, oy + s);
    line(ox, oy, ox, oy + s);
    line(ox + s, oy, ox + s, oy + s);
  }
  for (int cx : {0, s})
    for (int cy : {0, s})
      line(fx + cx, fy + cy, fx + cx + d, fy + cy - d);
  return pixels;
}

_Pixels<128, 128> Image_NoTextureRGBA8 = _NoTexture();
_Pixels<96, 64> Image_File3DRGBA8 = _File3D();

} // namespace

Y3dBuiltInImage Image_File3D = {96, 64, 4, 3, Image_File3DRGBA8.data()};
Y3dBuiltInImage Image_NoTexture = {128, 128, 4, 3, Image_NoTextureRGBA8.data()};
