// Colours as X pixels of a visual: the channel tables of 8-bit values and
// the pixel of a 16-bit colour.
#include <algorithm>

#include "../Private.h"

namespace {

uint64_t _Channel(int32_t value, int32_t shift, uint64_t mask)
{
  uint64_t v = (uint64_t)(std::clamp(value, 0, 65535) >> 8);
  return (shift >= 0 ? v << shift : v >> -shift) & mask;
}

} // namespace

int YcX_BuildChanelTable8(int32_t shift, uint64_t mask, uint64_t *table)
{
  for (uint64_t v = 0; v < 256; v++) {
    uint64_t bits = shift >= 32 || shift <= -32 ? 0 : shift > 0 ? v << shift : v >> -shift;
    table[v] = bits & mask;
  }
  return 256;
}

uint64_t YcX_RGBAiToXColor(XyVisual *visual, const YcRGBAiColor *rgba)
{
  if (!visual || !rgba)
    return 0;
  return _Channel(rgba->R, visual->RedShift, visual->RedMask) |
         _Channel(rgba->G, visual->GreenShift, visual->GreenMask) |
         _Channel(rgba->B, visual->BlueShift, visual->BlueMask);
}
