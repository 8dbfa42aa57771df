// The torus tool's three icons, 128 by 128 RGBA pictures painted when the
// plug-in is compiled: a ring seen from above at a slant, lit from the top,
// in the normal, the active (brighter) and the armed (darker) tone.
#include "Torus.h"

#include <array>

namespace {

constexpr int _SIZE = 128;
using Pixels = std::array<uint8_t, _SIZE * _SIZE * 4>;

// Inside the ellipse of half axes a and b about the centre (cx, cy).
constexpr bool _Inside(float x, float y, float cx, float cy, float a, float b)
{
  const float dx = (x - cx) / a, dy = (y - cy) / b;
  return dx * dx + dy * dy <= 1.0f;
}

constexpr Pixels _Paint(float tone)
{
  Pixels p{};
  for (int y = 0; y < _SIZE; y++)
    for (int x = 0; x < _SIZE; x++) {
      const float px = (float)x + 0.5f, py = (float)y + 0.5f;
      const bool ring = _Inside(px, py, 64, 64, 58, 34) && !_Inside(px, py, 64, 60, 25, 11);
      uint8_t *out = &p[(size_t)(y * _SIZE + x) * 4];
      if (!ring)
        continue;
      // Lit from the top: brighter above, darker below.
      const float light = (1.15f - (py - 30.0f) / 100.0f) * tone;
      auto channel = [&](float base) {
        const float v = base * light;
        return (uint8_t)(v > 255.0f ? 255.0f : v < 0.0f ? 0.0f : v);
      };
      out[0] = channel(150), out[1] = channel(180), out[2] = channel(230), out[3] = 255;
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tool's name.
extern "C" {
#define _EXPORT __attribute__((visibility("default")))
_EXPORT extern const Pixels Image_TorusRGBA8, Image_Torus_ActiveRGBA8, Image_Torus_ArmedRGBA8;
constinit const Pixels Image_TorusRGBA8 = _Paint(1.0f);
constinit const Pixels Image_Torus_ActiveRGBA8 = _Paint(1.25f);
constinit const Pixels Image_Torus_ArmedRGBA8 = _Paint(0.75f);
constinit const YpCImage Image_Torus = {_SIZE, _SIZE, 4, 3, Image_TorusRGBA8.data()};
constinit const YpCImage Image_Torus_Active = {_SIZE, _SIZE, 4, 3,
                                                       Image_Torus_ActiveRGBA8.data()};
constinit const YpCImage Image_Torus_Armed = {_SIZE, _SIZE, 4, 3,
                                                      Image_Torus_ArmedRGBA8.data()};
#undef _EXPORT
}
