// The XPM text reader shared by XPM images and XPM pixmaps: the header,
// the colour lines with their bounded fields, "#" colours and the pixel
// rows, each row checked against the width. The two callers differ only in
// how a colour line becomes a colour.
#ifndef XY_TOOLKIT_XPM_H
#define XY_TOOLKIT_XPM_H

#include <stdint.h>
#include <string.h>

// Colour count that marks a true-colour XPM: no colour lines, four
// characters of the 64-letter alphabet per pixel.
enum { XYXPM_TRUECOLOR = 0x1000000 };
// The largest width or height read.
enum { XYXPM_MAX_SIZE = 32767 };

struct _XyXPMHeader {
  int32_t Width = 0, Height = 0, NumColors = 0;
  bool IsTrueColor() const { return NumColors == XYXPM_TRUECOLOR; }
};

// One colour line. The fields are empty when the line does not give them;
// each holds at most 31 characters (a longer one is cut there).
struct _XyXPMColorLine {
  uint8_t Key = 0;
  char Symbolic[32] = "", Mono[32] = "", Color[32] = "";
};

// Width, height and colour count from line 0; false without three numbers
// or with a side above XYXPM_MAX_SIZE or a negative colour count.
bool _XyXPM_ReadHeader(const char *line, _XyXPMHeader *header);
// The key character and the fields of a colour line; false for a null or
// empty line.
bool _XyXPM_ReadColorLine(const char *line, _XyXPMColorLine *color);
// The theme colours a colour line can name in its symbolic field.
enum _XyXPMSymbol {
  XYXPM_NOT_SYMBOLIC = -1,
  XYXPM_BACKGROUND,
  XYXPM_BOTTOM_SHADOW,
  XYXPM_FOREGROUND,
  XYXPM_HIGHLIGHT,
  XYXPM_TOP_SHADOW,
  XYXPM_TROUGH,
};
// The theme colour a symbolic name stands for, by its short name
// ("topShadow") or its long one ("topShadowColor").
_XyXPMSymbol _XyXPM_Symbol(const char *symbolic);
// A "#" colour of 3, 6, 9 or 12 hexadecimal digits, split evenly among red,
// green and blue and scaled to 16 bits; false for anything else.
bool _XyXPM_ParseHex(const char *text, uint16_t rgb[3]);
// Value 0..63 of a true-colour character, or -1.
int _XyXPM_TrueColorDigit(char c);
// The 24-bit value (blue in bits 23-16, red in 7-0) of the four characters
// at p; false when one is not of the alphabet.
bool _XyXPM_TrueColorValue(const char *p, uint32_t *value);

// The colour lines of lines 1 .. NumColors, in order, to colorOf(line);
// reading stops at a null line. The count of lines read.
template <typename F>
int32_t _XyXPM_ForEachColor(const char *const *lines, const _XyXPMHeader &header, F colorOf)
{
  int32_t n = header.IsTrueColor() ? 0 : header.NumColors;
  int32_t i = 0;
  for (; i < n && lines[1 + i]; i++) {
    _XyXPMColorLine c;
    if (_XyXPM_ReadColorLine(lines[1 + i], &c))
      colorOf(c);
  }
  return i;
}

// The pixel rows after the colour lines: row(y, text, length) with length
// the whole pixels the row really has, at most width (a true-colour pixel
// takes four characters). Rows missing at the end come as length 0.
template <typename F>
void _XyXPM_ForEachRow(const char *const *lines, const _XyXPMHeader &header, F row)
{
  int64_t first = 1 + (header.IsTrueColor() ? 0 : (int64_t)header.NumColors);
  size_t perPixel = header.IsTrueColor() ? 4 : 1;
  size_t want = (size_t)header.Width * perPixel;
  bool ended = false;
  for (int64_t i = 1; i < first && !ended; i++)
    ended = !lines[i];
  for (int32_t y = 0; y < header.Height; y++) {
    const char *text = ended ? nullptr : lines[first + y];
    ended = ended || !text;
    size_t length = text ? strnlen(text, want) : 0;
    row(y, text, (int64_t)(length / perPixel));
  }
}

#endif
