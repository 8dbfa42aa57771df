// The offset tool's three icons, 128 by 128 RGBA pictures painted when the
// plug-in is compiled: a wavy path with its offset copy beside it, in the
// normal, the active (brighter) and the armed (darker) tone.
#include "IconPaint.h"
#include "SplineOffset.h"

namespace {

constexpr int _SIZE = YCF_ICON_SIZE;

// A sine-like wave by a cubic of the fold of x, so that it is constexpr.
constexpr float _Wave(float x)
{
  float t = x / 32.0f;
  while (t >= 2.0f)
    t -= 2.0f;
  const float u = t < 1.0f ? t : 2.0f - t; // 0..1..0
  return 12.0f * (u * u * (3.0f - 2.0f * u)) - 6.0f;
}

constexpr YcfIconPixels _Paint(float tone)
{
  YcfIconPixels p{};
  for (int y = 0; y < _SIZE; y++)
    for (int x = 8; x < _SIZE - 8; x++) {
      const float px = (float)x + 0.5f, py = (float)y + 0.5f;
      const float path = 48.0f + _Wave(px), offset = 84.0f + _Wave(px);
      const float d0 = py - path, d1 = py - offset;
      const bool onPath = d0 * d0 < 16.0f, onOffset = d1 * d1 < 16.0f;
      if (!onPath && !onOffset)
        continue;
      uint8_t *out = Ycf_IconPixel(p, x, y);
      if (onPath)
        Ycf_IconPut(out, 200, 200, 200, tone);
      else
        Ycf_IconPut(out, 240, 170, 60, tone);
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tool's name.
YCF_ICON_SET(SplineOffset, _Paint)
