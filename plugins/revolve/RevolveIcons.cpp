// The revolve tool's three icons, 128 by 128 RGBA pictures painted when the
// plug-in is compiled: a vase, the surface a curved profile sweeps about an
// upright axis, lit from the left, in the normal, the active (brighter) and
// the armed (darker) tone.
#include "Revolve.h"

#include <array>

namespace {

constexpr int _SIZE = 128;
using Pixels = std::array<uint8_t, _SIZE * _SIZE * 4>;

// The vase's half width at height y (0 at the top): a neck, a belly and a
// foot, from a cubic in the height.
constexpr float _HalfWidth(float y)
{
  const float t = (y - 10.0f) / 108.0f;
  return 16.0f + 150.0f * t * t * (1.0f - t) - 20.0f * t * (1.0f - t);
}

constexpr Pixels _Paint(float tone)
{
  Pixels p{};
  for (int y = 10; y < 118; y++)
    for (int x = 0; x < _SIZE; x++) {
      const float px = (float)x + 0.5f, py = (float)y + 0.5f;
      const float w = _HalfWidth(py), dx = px - 64.0f;
      if (dx > w || dx < -w)
        continue;
      // Lit from the left: bright on the left flank, dark on the right.
      const float light = (1.1f - 0.5f * (dx / w + 1.0f) * 0.8f) * tone;
      auto channel = [&](float base) {
        const float v = base * light;
        return (uint8_t)(v > 255.0f ? 255.0f : v < 0.0f ? 0.0f : v);
      };
      uint8_t *out = &p[(size_t)(y * _SIZE + x) * 4];
      out[0] = channel(220), out[1] = channel(170), out[2] = channel(110), out[3] = 255;
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tool's name.
extern "C" {
#define _EXPORT __attribute__((visibility("default")))
_EXPORT extern const Pixels Image_RevolveRGBA8, Image_Revolve_ActiveRGBA8,
    Image_Revolve_ArmedRGBA8;
constinit const Pixels Image_RevolveRGBA8 = _Paint(1.0f);
constinit const Pixels Image_Revolve_ActiveRGBA8 = _Paint(1.25f);
constinit const Pixels Image_Revolve_ArmedRGBA8 = _Paint(0.75f);
constinit const YpCImage Image_Revolve = {_SIZE, _SIZE, 4, 3, Image_RevolveRGBA8.data()};
constinit const YpCImage Image_Revolve_Active = {_SIZE, _SIZE, 4, 3,
                                                 Image_Revolve_ActiveRGBA8.data()};
constinit const YpCImage Image_Revolve_Armed = {_SIZE, _SIZE, 4, 3,
                                                Image_Revolve_ArmedRGBA8.data()};
#undef _EXPORT
}
