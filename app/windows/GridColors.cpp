// The grid and axis colours of the preferences, derived from the views'
// background: grey grid shades that stand out from it, four cyan shades and
// the axis colours.
#include "yapp/Prefs.h"
#include "yapp/WindowServices.h"

#include <algorithm>

namespace {

constexpr int32_t _GridAlpha = 49152;
// A background darker than this gets light grid lines.
constexpr int32_t _DarkLuma = 32256;

YcRGBAiColor _Grey(int32_t grey) { return {grey, grey, grey, _GridAlpha}; }

} // namespace

void Y3dp_UpdateGridColors(const YcRGBAiColor *background)
{
  if (!background)
    return;
  const int32_t luma = Yc_LumaRGBAi(background);
  const bool dark = luma < _DarkLuma;
  const float m = (float)std::max(luma, (int32_t)8192);
  // Products in 32-bit floats, truncated; no channel is clamped.
  const float f = dark ? 1.5f : 0.2f;
  const int32_t g1 = dark ? (int32_t)(1.3f * m) : (int32_t)(0.6f * (float)luma);
  const int32_t g2 = (int32_t)((float)g1 * f);
  const int32_t g3 = (int32_t)((float)g2 * f);
  const int32_t g4 = dark ? (int32_t)(4.2f * m) : 0;
  YcRGBAiColor *c = Y3dp_Prefs.GridRGBAiColors;
  c[0] = _Grey(g1);
  c[1] = _Grey(g2);
  c[2] = _Grey(g3);
  c[3] = _Grey(g4);
  const int32_t cyan[4] = {18432, 28385, 43712, 60928};
  for (int i = 0; i < 4; i++)
    c[4 + i] = {0, cyan[i], cyan[i], 65535};
  c[8] = {40960, 8192, 8192, _GridAlpha};
  c[9] = {6144, 40960, 6144, _GridAlpha};
  c[10] = {8192, 8192, 40960, _GridAlpha};
  c[11] = {0, 20480, 20480, _GridAlpha};
}
