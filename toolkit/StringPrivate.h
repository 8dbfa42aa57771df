// Reading compound strings: the header and the segments, bounded by the
// content length the header gives, shared by the compound-string
// operations and the conversion into drawable strings.
#ifndef XY_TOOLKIT_STRINGPRIVATE_H
#define XY_TOOLKIT_STRINGPRIVATE_H

#include <stddef.h>
#include <stdint.h>

#include "xy/App.h"
#include "xy/Display.h"
#include "xy/Font.h"
#include "xy/String.h"

// The largest content length the header's 16-bit form holds.
constexpr size_t kXyStringMaxContent = 0xFFFF;

// The line break a drawable-string segment carries.
inline unsigned _XySegmentBreak(const XyStringBinarySegment &s)
{
  return (s.Flags & XYSEG_BREAK_MASK) >> XYSEG_BREAK_SHIFT;
}

// True when the size comes from an X core font.
inline bool _XyIsXCoreSize(const XyFontSize *size)
{
  return size && size->Font && (size->Font->Kind & XYFONT_XCORE);
}

// The X pixel of a colour on the display's visual, 0 without one.
inline unsigned long _XyStringPixel(XyDisplay *display, const YcRGBAiColor *color)
{
  if (!display || !display->CurrentVisual || !color)
    return 0;
  return (unsigned long)YcX_RGBAiToXColor((XyVisual *)display->CurrentVisual, color);
}

// The length of a zero-ended wide text, 0 for none.
inline int64_t _XyWLength(const int32_t *text)
{
  int64_t n = 0;
  while (text && text[n])
    n++;
  return n;
}

// One segment: its tag, its value and the value's length.
struct _XyStringSegment {
  uint8_t Tag;
  const uint8_t *Value;
  size_t Length;
};

// Walks the segments of a compound string. A block that does not begin
// with the identification bytes has no segments; a segment whose length
// runs past the header's content length ends the walk.
class _XyStringReader {
public:
  explicit _XyStringReader(const XyString *string);
  // False when the block is not a compound string.
  bool Valid() const { return cursor != nullptr; }
  size_t HeaderSize() const { return header; }
  size_t ContentLength() const { return content; }
  const uint8_t *Content() const { return cursor ? begin : nullptr; }
  // The next segment, false at the end.
  bool Next(_XyStringSegment *segment);

private:
  const uint8_t *begin = nullptr, *cursor = nullptr, *end = nullptr;
  size_t header = 0, content = 0;
};

// The FreeType face of a size, its size loaded first; null when it cannot
// be opened.
void *_XyFontSize_Face(XyFontSize *size);

// X core fonts (toolkit/x11/StringX.cpp). The escapement of each prefix of
// an 8-bit or wide text into positions[0..count] and the whole width, each
// divided by the size's reduction factor; 0 without a font set.
int32_t _XyX_TextPositions(XyFontSize *size, const char *text, const int32_t *wide,
                           int64_t count, int32_t *positions);
// Makes the X target's anti-aliasing pixmap at least width x height, one
// pixel larger than asked and never smaller than before; false when it
// cannot be had.
bool _XyX_StringTargetPixmap(XyDisplay *display, XyStringXTarget *target, int64_t width,
                             int64_t height);
// Keeps the X target's X image at width x height: when it has another size
// it is destroyed, and a pixmap of that size and the display's depth and an
// X image of it are made. False when there is none afterwards.
bool _XyX_StringTargetImage(XyDisplay *display, XyStringXTarget *target, int64_t width,
                            int64_t height);
// Draws a run of X core text into the X target's pixmap over its
// background pixel and reads it back into the context's work image.
bool _XyX_DrawCoreText(XyStringDrawContext *context, XyDisplay *display, XyFontSize *size,
                       const char *text, const int32_t *wide, int64_t first, int64_t count,
                       float baseline);
// Frees the target's pixmap and X image.
void _XyX_StringTargetFree(XyDisplay *display, XyStringXTarget *target);
// Sets the foreground of the target's graphics context.
void _XyX_StringTargetForeground(XyDisplay *display, XyStringXTarget *target, unsigned long pixel);
// The width of one character of the size's font set, 0 without one.
int32_t _XyX_CharWidth(XyFontSize *size, int32_t character);

#endif
