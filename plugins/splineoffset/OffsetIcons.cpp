// The offset tool's three icons, 128 by 128 RGBA pictures painted when the
// plug-in is compiled: a wavy path with its offset copy beside it, in the
// normal, the active (brighter) and the armed (darker) tone.
#include "SplineOffset.h"

#include <array>

namespace {

constexpr int _SIZE = 128;
using Pixels = std::array<uint8_t, _SIZE * _SIZE * 4>;

// A sine-like wave by a cubic of the fold of x, so that it is constexpr.
constexpr float _Wave(float x)
{
  float t = x / 32.0f;
  while (t >= 2.0f)
    t -= 2.0f;
  const float u = t < 1.0f ? t : 2.0f - t; // 0..1..0
  return 12.0f * (u * u * (3.0f - 2.0f * u)) - 6.0f;
}

constexpr Pixels _Paint(float tone)
{
  Pixels p{};
  for (int y = 0; y < _SIZE; y++)
    for (int x = 8; x < _SIZE - 8; x++) {
      const float px = (float)x + 0.5f, py = (float)y + 0.5f;
      const float path = 48.0f + _Wave(px), offset = 84.0f + _Wave(px);
      const float d0 = py - path, d1 = py - offset;
      const bool onPath = d0 * d0 < 16.0f, onOffset = d1 * d1 < 16.0f;
      if (!onPath && !onOffset)
        continue;
      uint8_t *out = &p[(size_t)(y * _SIZE + x) * 4];
      auto channel = [&](float base) {
        const float v = base * tone;
        return (uint8_t)(v > 255.0f ? 255.0f : v < 0.0f ? 0.0f : v);
      };
      if (onPath)
        out[0] = channel(200), out[1] = channel(200), out[2] = channel(200);
      else
        out[0] = channel(240), out[1] = channel(170), out[2] = channel(60);
      out[3] = 255;
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tool's name.
extern "C" {
#define _EXPORT __attribute__((visibility("default")))
_EXPORT extern const Pixels Image_SplineOffsetRGBA8, Image_SplineOffset_ActiveRGBA8,
    Image_SplineOffset_ArmedRGBA8;
constinit const Pixels Image_SplineOffsetRGBA8 = _Paint(1.0f);
constinit const Pixels Image_SplineOffset_ActiveRGBA8 = _Paint(1.25f);
constinit const Pixels Image_SplineOffset_ArmedRGBA8 = _Paint(0.75f);
constinit const YpCImage Image_SplineOffset = {_SIZE, _SIZE, 4, 3,
                                               Image_SplineOffsetRGBA8.data()};
constinit const YpCImage Image_SplineOffset_Active = {_SIZE, _SIZE, 4, 3,
                                                      Image_SplineOffset_ActiveRGBA8.data()};
constinit const YpCImage Image_SplineOffset_Armed = {_SIZE, _SIZE, 4, 3,
                                                     Image_SplineOffset_ArmedRGBA8.data()};
#undef _EXPORT
}
