// What the font benchmarks share: DejaVu Sans Book, alone in a fresh font
// catalogue, loaded at one pixel size.
#ifndef BENCH_BENCHFONT_H
#define BENCH_BENCHFONT_H

#include "xy.h"

#include <stdint.h>

namespace benchfont {

constexpr char File[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The loaded size, or null when the font could not be loaded; XyFont_Exit
// frees it with the catalogue.
inline XyFontSize *LoadDejaVuSans(int32_t pixels)
{
  XyFont_Exit();
  XyFontFamily *family = _XyFont_GetFontFamily(&XyFont_Families, &XyFont_Families_Count,
                                               &XyFont_Families_CountAllocated, nullptr,
                                               "DejaVu Sans", 1);
  XyFont *font = XyFont_FontFamilyAddStyle(family, File, "Book", 1);
  font->Kind |= XYFONT_SCALABLE;
  XyFontSize *size = XyFont_SizeAdd(font, 1, pixels);
  size->AAFactor = 1;
  return XyFont_Load(font, size) == 0 ? size : nullptr;
}

} // namespace benchfont

#endif
