// The torus tool's three icons, 128 by 128 RGBA pictures painted when the
// plug-in is compiled: a ring seen from above at a slant, lit from the top,
// in the normal, the active (brighter) and the armed (darker) tone.
#include "IconPaint.h"
#include "Torus.h"

namespace {

constexpr int _SIZE = YCF_ICON_SIZE;

// Inside the ellipse of half axes a and b about the centre (cx, cy).
constexpr bool _Inside(float x, float y, float cx, float cy, float a, float b)
{
  const float dx = (x - cx) / a, dy = (y - cy) / b;
  return dx * dx + dy * dy <= 1.0f;
}

constexpr YcfIconPixels _Paint(float tone)
{
  YcfIconPixels p{};
  for (int y = 0; y < _SIZE; y++)
    for (int x = 0; x < _SIZE; x++) {
      const float px = (float)x + 0.5f, py = (float)y + 0.5f;
      const bool ring = _Inside(px, py, 64, 64, 58, 34) && !_Inside(px, py, 64, 60, 25, 11);
      if (!ring)
        continue;
      // Lit from the top: brighter above, darker below.
      const float light = (1.15f - (py - 30.0f) / 100.0f) * tone;
      Ycf_IconPut(Ycf_IconPixel(p, x, y), 150, 180, 230, light);
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tool's name.
YCF_ICON_SET(Torus, _Paint)
