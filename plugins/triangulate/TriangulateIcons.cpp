// The triangulate tools' three icons, 128 by 128 RGBA pictures painted when
// the plug-in is compiled: a quad split along its diagonal into two
// triangles (red and violet), in the normal, the active (brighter) and the
// armed (darker) tone.
#include "yimage/Convert.h"

#include <array>
#include <stdint.h>

namespace {

constexpr int _SIZE = 128;
using Pixels = std::array<uint8_t, _SIZE * _SIZE * 4>;

// The quad's corners (10, 20), (118, 10), (108, 118) and (20, 108); its
// diagonal runs from the first to the third.
constexpr float _Cross(float ax, float ay, float bx, float by, float px, float py)
{
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

constexpr Pixels _Paint(float tone)
{
  const float x[4] = {10, 118, 108, 20}, y[4] = {20, 10, 118, 108};
  Pixels p{};
  for (int row = 0; row < _SIZE; row++)
    for (int col = 0; col < _SIZE; col++) {
      const float px = (float)col + 0.5f, py = (float)row + 0.5f;
      bool inside = true;
      float edge = 1e9f;
      for (int k = 0; k < 4; k++) {
        const int j = (k + 1) % 4;
        const float c = _Cross(x[k], y[k], x[j], y[j], px, py);
        inside = inside && c >= 0;
        const float dx = x[j] - x[k], dy = y[j] - y[k];
        const float length = dx * dx + dy * dy;
        // A distance-squared measure to the side, scaled by its length.
        const float d = c * c / length;
        edge = d < edge ? d : edge;
      }
      if (!inside)
        continue;
      const float diagonal = _Cross(x[0], y[0], x[2], y[2], px, py);
      const float ddx = x[2] - x[0], ddy = y[2] - y[0];
      const bool line = edge < 9.0f || diagonal * diagonal / (ddx * ddx + ddy * ddy) < 4.0f;
      const bool upper = diagonal < 0;
      uint8_t *out = &p[(size_t)(row * _SIZE + col) * 4];
      auto channel = [&](float base) {
        const float v = base * tone;
        return (uint8_t)(v > 255.0f ? 255.0f : v < 0.0f ? 0.0f : v);
      };
      // Red above the diagonal, violet below, dark sides.
      const float r = line ? 40 : upper ? 220 : 140, g = line ? 40 : upper ? 60 : 70,
                  b = line ? 60 : upper ? 50 : 190;
      out[0] = channel(r), out[1] = channel(g), out[2] = channel(b), out[3] = 255;
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tool's name.
extern "C" {
#define _EXPORT __attribute__((visibility("default")))
_EXPORT extern const Pixels Image_TriangulateRGBA8, Image_Triangulate_ActiveRGBA8,
    Image_Triangulate_ArmedRGBA8;
_EXPORT extern const YpCImage Image_Triangulate, Image_Triangulate_Active, Image_Triangulate_Armed;
constinit const Pixels Image_TriangulateRGBA8 = _Paint(1.0f);
constinit const Pixels Image_Triangulate_ActiveRGBA8 = _Paint(1.25f);
constinit const Pixels Image_Triangulate_ArmedRGBA8 = _Paint(0.75f);
constinit const YpCImage Image_Triangulate = {_SIZE, _SIZE, 4, 3, Image_TriangulateRGBA8.data()};
constinit const YpCImage Image_Triangulate_Active = {_SIZE, _SIZE, 4, 3,
                                                     Image_Triangulate_ActiveRGBA8.data()};
constinit const YpCImage Image_Triangulate_Armed = {_SIZE, _SIZE, 4, 3,
                                                    Image_Triangulate_ArmedRGBA8.data()};
#undef _EXPORT
}
