// The subdivision tool's three icons, 128 by 128 RGBA pictures painted when
// the plug-in is compiled: a rounded shape inside the square cage it was
// refined from, in the normal, the active (brighter) and the armed (darker)
// tone.
#include "IconPaint.h"
#include "Subdivision.h"

namespace {

constexpr int _SIZE = YCF_ICON_SIZE;

constexpr float _Abs(float v) { return v < 0 ? -v : v; }

constexpr YcfIconPixels _Paint(float tone)
{
  YcfIconPixels p{};
  for (int y = 0; y < _SIZE; y++)
    for (int x = 0; x < _SIZE; x++) {
      const float px = (float)x + 0.5f - 64.0f, py = (float)y + 0.5f - 64.0f;
      uint8_t *out = Ycf_IconPixel(p, x, y);
      // The cage: the outline of a square and its two middle lines.
      const float ax = _Abs(px), ay = _Abs(py);
      const bool cage = (ax <= 56 && ay <= 56) &&
                        ((ax >= 52) || (ay >= 52) || ax <= 2 || ay <= 2);
      // The smooth shape: a superellipse inside the cage, lit from the top.
      const float u = ax / 46.0f, v = ay / 46.0f;
      const bool blob = u * u * u * u + v * v * v * v <= 1.0f;
      if (blob) {
        const float light = 1.15f - (py + 46.0f) / 160.0f;
        Ycf_IconPut(out, 120 * light, 200 * light, 140 * light, tone);
      }
      if (cage)
        Ycf_IconPut(out, 230, 210, 90, tone);
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tool's name.
YCF_ICON_SET(SubdivisionSurface, _Paint)
