// The colour panel's parts as its files share them: the palette and its
// drawing, the swatches, the spectrum section and the slider updates.
#ifndef XY_COLORPANELPRIVATE_H
#define XY_COLORPANELPRIVATE_H

#include "xy/ColorPanel.h"

// Swatch size of one draw slot.
constexpr int32_t _ColSwatchSizeX = 16, _ColSwatchSizeY = 48;

// Palette (ColorPalette.cpp).
void _InitPalette(YcColorPanel *panel, int32_t componentType, int32_t count,
                  const YcRGBAiColor *rgbai, const float *rgbaf);
// The cell layout of a depth 1 to 8 (others are held to that range).
void _SetPaletteLayout(YcColorPanel *panel, int32_t depth);
void _CreatePaletteWidgets(YcColorPanel *panel, int32_t depth);
void _CreateSwatchWidgets(YcColorPanel *panel);
void _RefreshColorInPalette(YcColorPanel *panel, int32_t index);
// The range resources of a component type into args (at most 6); their count.
uint32_t _RangeArgs(int32_t componentType, int32_t decimalPoints, XyArg *args);
// The sliders show the current entry, without notification.
void _SetSlidersFromCurrent(YcColorPanel *panel);
// The colour-changed callback with {1, count, indices}, when set.
void _NotifyChanged(YcColorPanel *panel, int32_t count, int32_t *indices);
// Entry i of both arrays from floats (RGBAi = float x 65535.99 truncated,
// held to the integer range); channels 3 (alpha kept) or 4.
void _SetEntryFromFloats(YcColorPanel *panel, int32_t index, const float *rgba, int channels);
// Entry i of both arrays from integers (RGBAf = integer / 65535).
void _SetEntryFromInts(YcColorPanel *panel, int32_t index, const YcRGBAiColor &rgba);

// Painting on the palette and swatch windows (toolkit/x11/ColorPaletteX.cpp).
void _PaletteRedraw(YcColorPanel *panel);
// Cell i filled in its pixel.
void _PaletteFillCell(YcColorPanel *panel, int32_t index);
// An outline of line width 2 around cell i in the pixel.
void _PaletteOutlineCell(YcColorPanel *panel, int32_t index, unsigned long pixel);
void _UpdateColorSwatches(YcColorPanel *panel);
void _FillSwatch(YcColorPanel *panel, int32_t slot);
// A read-write cell of the colormap for the highlight pixel.
void _AllocHighlightCell(YcColorPanel *panel);

// Spectrum section (ColorSpectrum.cpp).
void _CreateSpectrumSection(YcColorPanel *panel, int32_t orientation, uint8_t editable,
                            uint8_t fromRGB);
void _SpectrumGraphFromRGB(YcColorPanel *panel);
// The curve from the current colour's stored spectrum; graph and bands redrawn.
void _SpectrumGraphFromColor(YcColorPanel *panel);
void _SpectrumBandsRedraw(YcColorPanel *panel);
void _FreeSpectrumSection(YcColorPanel *panel);

#endif
