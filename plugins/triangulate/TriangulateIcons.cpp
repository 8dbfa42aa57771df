// The triangulate tools' three icons, 128 by 128 RGBA pictures painted when
// the plug-in is compiled: a quad split along its diagonal into two
// triangles (red and violet), in the normal, the active (brighter) and the
// armed (darker) tone.
#include "IconPaint.h"

namespace {

constexpr int _SIZE = YCF_ICON_SIZE;

// The quad's corners (10, 20), (118, 10), (108, 118) and (20, 108); its
// diagonal runs from the first to the third.
constexpr float _Cross(float ax, float ay, float bx, float by, float px, float py)
{
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

constexpr YcfIconPixels _Paint(float tone)
{
  const float x[4] = {10, 118, 108, 20}, y[4] = {20, 10, 118, 108};
  YcfIconPixels p{};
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
      // Red above the diagonal, violet below, dark sides.
      const float r = line ? 40 : upper ? 220 : 140, g = line ? 40 : upper ? 60 : 70,
                  b = line ? 60 : upper ? 50 : 190;
      Ycf_IconPut(Ycf_IconPixel(p, col, row), r, g, b, tone);
    }
  return p;
}

} // namespace

// The pixel arrays and their descriptors, exported under the tools' name.
YCF_ICON_SET(Triangulate, _Paint)
