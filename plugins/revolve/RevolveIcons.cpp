// The revolve tool's three icons, 128 by 128 RGBA pictures painted when the
// plug-in is compiled: a vase, the surface a curved profile sweeps about an
// upright axis, lit from the left, in the normal, the active (brighter) and
// the armed (darker) tone.
#include "IconPaint.h"
#include "Revolve.h"

namespace {

constexpr int _SIZE = YCF_ICON_SIZE;

// The vase's half width at height y (0 at the top): a neck, a belly and a
// foot, from a cubic in the height.
constexpr float _HalfWidth(float y)
{
  const float t = (y - 10.0f) / 108.0f;
  return 16.0f + 150.0f * t * t * (1.0f - t) - 20.0f * t * (1.0f - t);
}

constexpr YcfIconPixels _Paint(float tone)
{
  YcfIconPixels p{};
  for (int y = 10; y < 118; y++)
    for (int x = 0; x < _SIZE; x++) {
      const float px = (float)x + 0.5f, py = (float)y + 0.5f;
      const float w = _HalfWidth(py), dx = px - 64.0f;
      if (dx > w || dx < -w)
        continue;
      // Lit from the left: bright on the left flank, dark on the right.
      const float light = (1.1f - 0.5f * (dx / w + 1.0f) * 0.8f) * tone;
      Ycf_IconPut(Ycf_IconPixel(p, x, y), 220, 170, 110, light);
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tool's name.
YCF_ICON_SET(Revolve, _Paint)
