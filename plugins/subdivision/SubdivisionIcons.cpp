// The subdivision tool's three icons, 128 by 128 RGBA pictures painted when
// the plug-in is compiled: a rounded shape inside the square cage it was
// refined from, in the normal, the active (brighter) and the armed (darker)
// tone.
#include "Subdivision.h"

#include "yimage/Convert.h"

#include <array>

namespace {

constexpr int _SIZE = 128;
using Pixels = std::array<uint8_t, _SIZE * _SIZE * 4>;

constexpr float _Abs(float v) { return v < 0 ? -v : v; }

constexpr Pixels _Paint(float tone)
{
  Pixels p{};
  auto channel = [&](float base, float light) {
    const float v = base * light * tone;
    return (uint8_t)(v > 255.0f ? 255.0f : v < 0.0f ? 0.0f : v);
  };
  for (int y = 0; y < _SIZE; y++)
    for (int x = 0; x < _SIZE; x++) {
      const float px = (float)x + 0.5f - 64.0f, py = (float)y + 0.5f - 64.0f;
      uint8_t *out = &p[(size_t)(y * _SIZE + x) * 4];
      // The cage: the outline of a square and its two middle lines.
      const float ax = _Abs(px), ay = _Abs(py);
      const bool cage = (ax <= 56 && ay <= 56) &&
                        ((ax >= 52) || (ay >= 52) || ax <= 2 || ay <= 2);
      // The smooth shape: a superellipse inside the cage, lit from the top.
      const float u = ax / 46.0f, v = ay / 46.0f;
      const bool blob = u * u * u * u + v * v * v * v <= 1.0f;
      if (blob) {
        const float light = 1.15f - (py + 46.0f) / 160.0f;
        out[0] = channel(120, light), out[1] = channel(200, light), out[2] = channel(140, light);
        out[3] = 255;
      }
      if (cage) {
        out[0] = channel(230, 1), out[1] = channel(210, 1), out[2] = channel(90, 1), out[3] = 255;
      }
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tool's name.
extern "C" {
#define _EXPORT __attribute__((visibility("default")))
_EXPORT extern const Pixels Image_SubdivisionSurfaceRGBA8, Image_SubdivisionSurface_ActiveRGBA8,
    Image_SubdivisionSurface_ArmedRGBA8;
constinit const Pixels Image_SubdivisionSurfaceRGBA8 = _Paint(1.0f);
constinit const Pixels Image_SubdivisionSurface_ActiveRGBA8 = _Paint(1.25f);
constinit const Pixels Image_SubdivisionSurface_ArmedRGBA8 = _Paint(0.75f);
constinit const YpCImage Image_SubdivisionSurface = {_SIZE, _SIZE, 4, 3,
                                                     Image_SubdivisionSurfaceRGBA8.data()};
constinit const YpCImage Image_SubdivisionSurface_Active = {
    _SIZE, _SIZE, 4, 3, Image_SubdivisionSurface_ActiveRGBA8.data()};
constinit const YpCImage Image_SubdivisionSurface_Armed = {
    _SIZE, _SIZE, 4, 3, Image_SubdivisionSurface_ArmedRGBA8.data()};
#undef _EXPORT
}
