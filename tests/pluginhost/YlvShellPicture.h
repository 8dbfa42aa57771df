// The main program's shell read back as pixels, and the torus button of its
// tool bar found in them, for the suites that drive the built program.
#pragma once

#include <stdint.h>

#include <vector>

namespace ylvshellpicture {

// The pixels of the shell (0xRRGGBB, row by row).
struct Picture {
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  uint32_t At(int x, int y) const { return Pixels[(size_t)y * Width + x]; }
};

// The torus icon's light blue in the tool bar (the bottom band of the
// shell's left half): the middle of its pixels, or false when too few.
inline bool FindTorusIcon(const Picture &p, int *x, int *y)
{
  int64_t sx = 0, sy = 0, n = 0;
  for (int j = p.Height - 200; j < p.Height - 30; j++)
    for (int i = 0; i < p.Width / 2; i++) {
      const uint32_t c = p.At(i, j);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      if (b > 170 && b - r > 50 && g - r > 15 && b - g > 20)
        sx += i, sy += j, n++;
    }
  if (n < 40)
    return false;
  *x = (int)(sx / n), *y = (int)(sy / n);
  return true;
}

} // namespace ylvshellpicture
