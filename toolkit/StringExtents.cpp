// Measuring drawable strings: each segment's size, advance and character
// positions with FreeType or X core fonts, lines laid out into the
// string's extent, and the mapping between characters and pixels.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "ycore/Log.h"
#include "Private.h"
#include "StringPrivate.h"

namespace {

// Without tab settings tabs stop every 8 characters.
constexpr XyStringTabs kDefaultTabs = {8, 6};
// Blank width of FreeType fonts for tab stops.
constexpr int32_t kFTBlankWidth = 8;

// The AAFactor of a size, but at least 1, so that a size without anti-aliasing (factor 0) can
// still be divided by it.
float _XFactor(const XyFontSize *size)
{
  return std::max(size->AAFactor, 1.0f);
}

int64_t _Length8(const char *text)
{
  return text ? (int64_t)strlen(text) : 0;
}

// The width of a tab at pen x.
int32_t _TabWidth(const XyStringBinarySegment &s, const XyStringTabs *tabs, int32_t penX)
{
  // Without settings a tab stop lies every 8 blanks. For a FreeType font that is 8 * 8 = 64
  // pixels.
  if (!tabs)
    tabs = &kDefaultTabs;
  if (tabs->Size == 0) {
    YDiag(YCodeYellow, "IMPLEMENT ME%s non-uniform tab stops", YCodeNormal);
    return 0;
  }
  int32_t distance;
  // Unit 1 takes Size as pixels, in the same measure as the pen; unit 6 counts Size in blanks of
  // the segment's font.
  if (tabs->Unit == 1) {
    distance = tabs->Size;
  } else if (tabs->Unit == 6) {
    int32_t blank = _XyIsXCoreSize(s.Font) ? _XyX_CharWidth(s.Font, ' ') : kFTBlankWidth;
    distance = tabs->Size * (blank > 0 ? blank : kFTBlankWidth);
  } else {
    return 0;
  }
  // The modulo below needs a distance above zero.
  if (distance <= 0)
    return 0;
  // The distance to the next stop, never 0: with stops every 64, a pen at 70 gives 58 and a pen
  // already on a stop at 64 gives the full 64. Adding distance before the second modulo keeps a
  // negative pen in range: -10 gives 54, and so a width of 10.
  return distance - (int32_t)(((int64_t)penX % distance + distance) % distance);
}

// A segment's new character positions, room for n + 1 (the measuring
// writes the end position too); null when there is no memory.
int32_t *_NewPositions(XyStringBinarySegment *s, int64_t n)
{
  // The segment owns this array. The old one goes first, and after a failed malloc the pointer is
  // null, which XyStringBinary_CharPosToPixelX tests before reading positions.
  free(s->CharPositions);
  s->CharPositions = (int32_t *)malloc(((size_t)n + 1) * sizeof(int32_t));
  return s->CharPositions;
}

// Measures one segment at pen x of its line.
void _Measure(XyStringBinarySegment *s, const XyStringTabs *tabs, int32_t penX)
{
  // Cleared first, so that a segment that returns early below, without a font or text, does not
  // move the pen.
  s->Size.X = s->AdvanceX = 0;
  s->SecondBearing = 0;
  if (s->Image) {
    // An inline image advances the pen by its width.
    s->Size.X = s->AdvanceX = (int32_t)s->Image->Width;
    s->Size.Y = (int32_t)s->Image->Height;
    return;
  }
  XyFontSize *size = s->Font;
  if (!size)
    return;
  bool xcore = _XyIsXCoreSize(size);
  // For a FreeType size this test also loads the font and the size when needed, so it has to come
  // before Ascent and Descent are read.
  if (xcore ? !size->XFontSet : !_XyFontSize_Face(size)) {
    printf("%s() %s:%d  %sNO FONT%s\n", "_XyStringBinarySegment_Extents", Y_FILE_NAME, __LINE__,
           YCodeRed, YCodeNormal);
    return;
  }
  s->Ascent = size->Ascent;
  s->Descent = size->Descent;
  s->Size.Y = (int32_t)(size->Ascent + size->Descent);
  // Compared by address: XyTab is a marker for a whole segment, and a tab character inside an
  // ordinary text does not come here.
  if (s->Text == XyTab) {
    int32_t width = _TabWidth(*s, tabs, penX);
    // A tab is one character with a start and an end position. Its width is still set below when
    // there is no memory for them.
    if (int32_t *positions = _NewPositions(s, 1))
      positions[0] = 0, positions[1] = width;
    s->Size.X = s->AdvanceX = width;
    return;
  }
  s->LeftBearing = 0;
  // A segment with a font but no text has its height by now, so an empty line still takes up the
  // font's line height.
  if (!s->WText && !s->Text)
    return;
  if (!s->WText && !xcore) {
    YDiag(YCodeYellow, "IMPLEMENT ME%s 8-bit string with FreeType Font", YCodeNormal);
    return;
  }
  // The positions are measured straight into the segment's array; a
  // scratch array stands in when there is no memory for it.
  const int64_t n = s->WText ? _XyWLength(s->WText) : _Length8(s->Text);
  std::vector<int32_t> scratch;
  int32_t *positions = _NewPositions(s, n);
  if (!positions) {
    scratch.resize((size_t)n + 1);
    positions = scratch.data();
  }
  if (xcore) {
    // X core text has no separate ink width here: the whole escapement serves as both size and
    // advance.
    s->Size.X = s->AdvanceX =
        _XyX_TextPositions(size, s->WText ? nullptr : s->Text, s->WText, n, positions);
  } else {
    int32_t width = 0, height = 0, advance = 0;
    // The height returned is that of the glyphs' ink and is dropped. The segment keeps Ascent plus
    // Descent, so a line's height does not depend on which letters it holds.
    XyString_WGetExtents(size, s->WText, positions, 0, n, &s->LeftBearing, nullptr, &width,
                         &height, &advance, nullptr, nullptr, nullptr, nullptr);
    s->Size.X = width;
    s->AdvanceX = advance;
  }
}

// What measuring remembers of one size: the glyph indices of the first 256
// character codes and pairs of glyph indices with their kerning, the pairs
// direct-mapped. A list of many names measures the same few characters and
// pairs over and over, and FreeType's character map lookup and its kerning
// lookup and scaling cost more than the rest of the measuring. Kept in the
// size's Extra block, which the size frees with it.
struct _MeasureCache {
  struct Pair {
    FT_UInt Previous, Index;   // Previous 0: an empty slot
    // Already scaled to the pixel size, so a cache is valid for one XyFontSize only and must not
    // be shared between sizes of a font.
    FT_Pos Delta;
  };
  // Two pairs that fall on the same slot replace each other, which costs a new lookup but never
  // gives a wrong distance.
  static constexpr size_t Slots = 4096;
  Pair Pairs[Slots];
  FT_UInt Low[256];
  uint8_t LowKnown[256];
};

_MeasureCache *_Cache(XyFontSize *size)
{
  // The zeroes of calloc are the empty state: no code is known and no slot has a Previous. Without
  // memory the result is null; the lookups then ask FreeType directly, and the next walk tries the
  // allocation again.
  if (!size->Extra)
    size->Extra = calloc(1, sizeof(_MeasureCache));
  return (_MeasureCache *)size->Extra;
}

inline FT_UInt _GlyphIndex(_MeasureCache *cache, FT_Face face, int32_t character)
{
  // The cast through uint32_t turns a negative character into a large code, so that it fails the
  // range test and never indexes Low.
  const auto code = (FT_ULong)(uint32_t)character;
  if (!cache || code >= 256)
    return FT_Get_Char_Index(face, code);
  // A flag of its own is needed because 0 is a valid answer, the index of the missing glyph, and
  // is worth remembering too.
  if (!cache->LowKnown[code]) {
    cache->Low[code] = FT_Get_Char_Index(face, code);
    cache->LowKnown[code] = 1;
  }
  return cache->Low[code];
}

// Kerning between two glyphs in 26.6, 0 when the face has none.
inline FT_Pos _Kerning(_MeasureCache *cache, FT_Face face, FT_UInt previous, FT_UInt index)
{
  // Previous is 0 at the start of a run and after a missing glyph. Leaving here also keeps an
  // empty slot, whose Previous is 0, from ever matching.
  if (!previous || !FT_HAS_KERNING(face))
    return 0;
  _MeasureCache::Pair *slot = nullptr;
  if (cache) {
    // The product wraps in 32 bits and the modulo keeps the low 12: previous 1 and index 2 give
    // 2481 ^ 2 = slot 2483. Other pairs land there too, so both indices are compared.
    slot = &cache->Pairs[(previous * 2654435761u ^ index) % _MeasureCache::Slots];
    if (slot->Previous == previous && slot->Index == index)
      return slot->Delta;
  }
  FT_Vector delta = {};
  // When the call fails delta stays zero, and that zero is remembered like any other distance.
  FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
  if (slot)
    *slot = {previous, index, delta.x};
  return delta.x;
}

// The glyph of an index, straight from the size's slots once rendered: a
// list of names asks for the same few glyphs over and over.
XyFontGlyph *_Glyph(XyFontSize *size, FT_UInt index)
{
  if ((int64_t)index < size->Glyphs_CountAllocated && size->Glyphs[index])
    return size->Glyphs[index];
  // May give null; the visitors of _WalkGlyphs test for it.
  return XyFontSize_GlyphLoadAndRender(size, index, size->AAFactor > 0, 0);
}

// Walks a wide text's glyphs with kerning: visit(i, glyph, kerning) in
// 26.6; false when the face cannot be opened.
template <typename Visit>
bool _WalkGlyphs(XyFontSize *size, const int32_t *text, int64_t first, int64_t count, Visit visit)
{
  auto face = (FT_Face)_XyFontSize_Face(size);
  if (!face)
    return false;
  const auto pixels = (FT_UShort)(int)size->PixelSize;
  // The face belongs to the font and can be shared by several sizes, so another one may have left
  // its own pixel size set. Kerning is scaled by the face's current size and would come out wrong.
  if (!face->size || face->size->metrics.x_ppem != pixels || face->size->metrics.y_ppem != pixels)
    FT_Set_Pixel_Sizes(face, pixels, pixels);
  _MeasureCache *cache = _Cache(size);
  FT_UInt previous = 0;
  for (int64_t i = first; i < first + count; i++) {
    FT_UInt index = _GlyphIndex(cache, face, text[i]);
    // The kerning passed belongs in front of this glyph. A visitor cannot stop the walk, so those
    // that search ignore the calls after their hit.
    visit(i, _Glyph(size, index), _Kerning(cache, face, previous, index));
    previous = index;
  }
  return true;
}

} // namespace

void *_XyFontSize_Face(XyFontSize *size)
{
  if (!size || !size->Font)
    return nullptr;
  // The face is read again after loading, so a failed load shows as null.
  if (!size->Font->Face || !size->Loaded)
    XyFont_Load(size->Font, size);
  return size->Font->Face;
}

// Measures count characters from first on. On failure it returns 0 and leaves the outputs other
// than cleared untouched, so callers preset them. The width follows the ink while the advance is
// where the next text starts. Positions are filled for FreeType sizes only.
int XyString_WGetExtents(XyFontSize *size, const int32_t *text, int32_t *positions, int64_t first,
                         int64_t count, int16_t *leftBearing, int16_t *cleared, int32_t *width,
                         int32_t *height, int32_t *advance, void *, float *ascent, float *descent,
                         XyStringMetrics *metrics)
{
  if (cleared)
    *cleared = 0;
  if (!size || !text)
    return 0;
  int32_t w = 0, a = 0, d = 0, adv = 0;
  if (_XyIsXCoreSize(size)) {
    if (!size->XFontSet)
      return 0;
    float f = _XFactor(size);
    XyX_WTextExtents(size, text + first, (int32_t)count, 0, nullptr, nullptr, &w);
    // The size's Ascent is in enlarged pixels when there is an AAFactor: 48 at factor 4 becomes
    // 12.
    a = (int32_t)(size->Ascent / f);
    d = (int32_t)(size->Descent / f);
    adv = w;
    if (leftBearing)
      *leftBearing = 0;
  } else {
    // All in 26.6, where 64 is one pixel; rounding waits until the end so that fractions add up.
    // The top and bottom start at 0, so text wholly above the baseline has descent 0, not a
    // negative one.
    FT_Pos pen = 0, ink = 0, top = 0, bottom = 0;
    int16_t bearing = 0;
    bool walked = _WalkGlyphs(size, text, first, count, [&](int64_t i, XyFontGlyph *g, FT_Pos kern) {
      pen += kern;
      ink += kern;
      // Taken after the kerning and before the glyph's own advance, and counted from first, not
      // from the start of the text.
      if (positions)
        positions[i - first] = (int32_t)(pen >> 6);
      if (!g)
        return;
      // A first glyph that reaches left of the pen widens the ink: a BearingX of -96 adds 96 and
      // reports a left bearing of 1 pixel.
      if (i == first && g->BearingX < 0) {
        bearing = (int16_t)(-g->BearingX >> 6);
        ink += -g->BearingX;
      }
      // The last glyph counts up to the right edge of its bitmap instead of its advance, so an
      // overhang is not cut off. Bitmap sizes are whole pixels, hence the 64: width 7 at left 1
      // adds 512.
      ink += i == first + count - 1 ? (FT_Pos)(g->BitmapWidth + g->BitmapLeft) * 64 : g->Advance;
      pen += g->Advance;
      top = std::max<FT_Pos>(top, g->BearingY);
      bottom = std::max<FT_Pos>(bottom, g->Height - g->BearingY);
    });
    if (!walked)
      return 0;
    w = (int32_t)(ink >> 6);
    adv = (int32_t)(pen >> 6);
    a = (int32_t)(top >> 6);
    d = (int32_t)(bottom >> 6);
    if (leftBearing)
      *leftBearing = bearing;
  }
  if (width)
    *width = w;
  if (height)
    *height = a + d;
  if (advance)
    *advance = adv;
  if (ascent)
    *ascent = (float)a;
  if (descent)
    *descent = (float)d;
  // Unlike height, the metrics take the font's full line height, whatever glyphs the text has.
  if (metrics) {
    metrics->Width = w;
    metrics->Height = (int32_t)(size->Ascent + size->Descent);
    metrics->Descent = size->Descent;
    metrics->CapGap = size->Ascent - size->CapHeight;
  }
  return 1;
}

// Lays out the segments in one pass: pen and lineHeight belong to the current line, total and
// widest to the lines finished so far. With remeasure 0 the sizes stored in the segments are used
// as they are.
void XyString_BinaryExtentExt(XyStringBinarySegment *segments, int64_t count,
                              const XyStringTabs *tabs, int remeasure, XyStringMetrics *metrics)
{
  int64_t pen = 0, lineHeight = 0, total = 0, widest = 0;
  float descent = 0, gap = 0;
  bool firstLine = true;
  for (int64_t i = 0; i < count; i++) {
    XyStringBinarySegment *s = &segments[i];
    // The pen starts at 0 on each line, so tab stops are counted from the line's start. The
    // segments before this one must already be measured.
    if (remeasure)
      _Measure(s, tabs, (int32_t)pen);
    unsigned lineBreak = (s->Flags & XYSEG_BREAK_MASK) >> XYSEG_BREAK_SHIFT;
    bool ends = lineBreak != 0;
    // The last segment of a line counts with its ink, the others with their advance: an advance of
    // 40, then a bearing of 1 and a size of 38, make 79.
    pen += ends || i == count - 1 ? s->LeftBearing + s->Size.X : s->AdvanceX;
    lineHeight = std::max<int64_t>(lineHeight, s->Size.Y);
    // The gap above the capitals matters at the top of the string, so only fonts of the first line
    // count.
    if (firstLine && s->Font) {
      gap = std::max(gap, s->Font->Ascent - s->Font->CapHeight);
      descent = std::max(descent, s->Font->Descent);
    }
    if (ends) {
      widest = std::max(widest, pen);
      total += lineHeight;
      pen = lineHeight = 0;
      descent = 0;
      firstLine = false;
    }
    unsigned advanceType = (s->Flags & XYSEG_ADVANCE_MASK) >> XYSEG_ADVANCE_SHIFT;
    if (advanceType == 1)
      total += s->LineSpacing;
    else if (advanceType)
      YDiag(YCodeYellow, "IMPLEMENT ME%s LineAdvanceType %d  LSegment->AdvanceX %3lld  "
            "LLineSizeY %3lld  LTotalSizeY %3lld  LineSpacing %d:%3d",
            YCodeNormal, advanceType, (long long)s->AdvanceX, (long long)lineHeight,
            (long long)total, advanceType, s->LineSpacing);
  }
  if (metrics) {
    // The last line may have no break and is added here. After a closing break pen and lineHeight
    // are 0 and add nothing.
    metrics->Width = (int32_t)std::max(widest, pen);
    metrics->Height = (int32_t)(total + lineHeight);
    metrics->Descent = descent;
    metrics->CapGap = gap;
  }
}

void XyString_BinaryExtent(XyStringBinary *binary, const XyStringTabs *tabs, int remeasure,
                           XyStringMetrics *metrics)
{
  if (!binary) {
    if (metrics)
      *metrics = {};
    return;
  }
  XyString_BinaryExtentExt(binary->Segments, binary->Count, tabs, remeasure, metrics);
}

void XyString_Extents(int textMode, XyFontList *fontList, const XyString *string, int32_t *width,
                      int32_t *height)
{
  XyStringBinary binary = {};
  XyStringMetrics metrics = {};
  // A conversion that fails or gives no segments leaves the metrics at zero, and the size comes
  // out as 0 by 0.
  if (XyString_ConvertToBinary(nullptr, textMode, fontList, nullptr, string, &binary) > 0)
    XyString_BinaryExtent(&binary, nullptr, 1, &metrics);
  XyString_BinaryFree(&binary);
  if (width)
    *width = metrics.Width;
  if (height)
    *height = metrics.Height;
}

void _XyStringMetrics_ToSizeAndOffset(const XyStringMetrics *metrics, int32_t size[2],
                                      int32_t *offset)
{
  size[0] = metrics->Width;
  size[1] = metrics->Height;
  int32_t o = 0;
  // Moves the text down until the space above the capitals matches the descent: descent 5 and gap
  // 3 give offset 2, and a height of 18 grows to 20. With a larger gap nothing changes.
  if (metrics->CapGap <= metrics->Descent) {
    o = (int32_t)((float)(int32_t)metrics->Descent - metrics->CapGap);
    size[1] += o;
  }
  if (offset)
    *offset = o;
}

// The pen after the first index characters. The text must hold that many, as its end is not
// checked. Kerning in front of the character at index is not included.
int32_t XyString_WCharPosToPixelX(XyFontSize *size, const int32_t *text, int64_t index)
{
  if (!size || !text || index <= 0)
    return 0;
  if (_XyIsXCoreSize(size)) {
    int32_t w = 0;
    XyX_WTextExtents(size, text, (int32_t)index, 0, nullptr, nullptr, &w);
    return w;
  }
  FT_Pos pen = 0;
  _WalkGlyphs(size, text, 0, index, [&](int64_t, XyFontGlyph *g, FT_Pos kern) {
    pen += kern + (g ? g->Advance : 0);
  });
  return (int32_t)(pen >> 6);
}

// The first character whose middle is not left of x, or count beyond the last one. With two
// advances of 10, x = 5 gives 0, x = 6 gives 1 and x = 16 gives 2.
int64_t XyString_WGetClosestCharToPositionX(XyFontSize *size, const int32_t *text, int64_t count,
                                            int32_t x, int64_t *index)
{
  int64_t result = count;
  bool found = false;
  int32_t pen = 0;
  // Server fonts have no glyphs of ours to walk: their advances one by one.
  if (size && text && _XyIsXCoreSize(size)) {
    for (int64_t i = 0; i < count && !found; i++) {
      int32_t advance = 0;
      XyX_WTextExtents(size, text + i, 1, 0, nullptr, nullptr, &advance);
      if (x <= pen + advance / 2)
        result = i, found = true;
      pen += advance;
    }
    if (index)
      *index = result;
    return result;
  }
  bool walked = size && text && _WalkGlyphs(size, text, 0, count, [&](int64_t i, XyFontGlyph *g, FT_Pos kern) {
    if (found)
      return;
    // Each advance is rounded down to whole pixels by itself: 608 counts as 9.
    int32_t advance = (int32_t)((kern + (g ? g->Advance : 0)) >> 6);
    if (x <= pen + advance / 2) {
      result = i;
      found = true;
    }
    pen += advance;
  });
  // Without a size, a text or a face the answer is 0, not count.
  if (!walked)
    result = 0;
  if (index)
    *index = result;
  return result;
}

// Needs segments that have been measured, since it reads their CharPositions. The index runs
// through all segments, and line breaks are not looked at: x runs on as if the string were one
// line.
int32_t XyStringBinary_CharPosToPixelX(const XyStringBinary *binary, void *, int64_t index)
{
  int64_t counted = 0, x = 0;
  for (int64_t i = 0; binary && i < binary->Count; i++) {
    const XyStringBinarySegment &s = binary->Segments[i];
    if (s.CharPositions && (s.Text || s.WText)) {
      int64_t n = s.WText ? _XyWLength(s.WText) : _Length8(s.Text);
      if (index >= counted && index < counted + n)
        return (int32_t)(x + s.CharPositions[index - counted]);
      counted += n;
    }
    // Images and other segments without text hold no characters, but still push the following ones
    // to the right.
    x += s.AdvanceX;
  }
  return (int32_t)x;
}

int64_t XyStringBinary_PixelXToCharPos(const XyStringBinary *binary, int32_t x)
{
  int64_t counted = 0, pen = 0;
  for (int64_t i = 0; binary && i < binary->Count; i++) {
    const XyStringBinarySegment &s = binary->Segments[i];
    if (!s.Text && !s.WText)
      continue;
    if (s.Text == XyTab) {
      // A tab is one character, split at its middle: 58 wide at pen 6, any x below 35 falls on it.
      if (x < pen + s.Size.X / 2)
        return counted;
      pen += s.Size.X;
      counted++;
      continue;
    }
    int64_t n = s.WText ? _XyWLength(s.WText) : _Length8(s.Text);
    if (!s.Font)
      continue;
    std::vector<int32_t> wide;
    const int32_t *text = s.WText;
    if (!text) {
      // Read as unsigned bytes, so that a byte such as 0xE9 becomes character 233 and not a
      // negative number.
      wide.assign((const uint8_t *)s.Text, (const uint8_t *)s.Text + n);
      text = wide.data();
    }
    if (_XyIsXCoreSize(s.Font)) {
      if (!s.Font->XFontSet) {
        YDiag(YCodeRed, "NO FONT");
        return counted;
      }
      // The loop itself moves counted along, so the shared addition of n further down is skipped.
      for (int64_t k = 0; k < n; k++, counted++) {
        int32_t w = 0;
        XyX_WTextExtents(s.Font, text + k, 1, 0, nullptr, nullptr, &w);
        if (x < pen + w / 2)
          return counted;
        pen += w;
      }
      continue;
    }
    if (!s.WText)
      YDiag(YCodeYellow, "TEST ME");
    // FreeType: the pen in 26.6, half of each advance.
    int64_t pen64 = pen * 64;
    int64_t hit = -1;
    _WalkGlyphs(s.Font, text, 0, n, [&](int64_t k, XyFontGlyph *g, FT_Pos kern) {
      if (hit >= 0)
        return;
      pen64 += kern;
      int64_t advance = g ? g->Advance : 0;
      // With the pen at 10 and an advance of 576 the middle is at 928: x = 14 (896) hits, x = 15
      // (960) goes on to the next character.
      if ((int64_t)x * 64 < pen64 + advance / 2)
        hit = k;
      pen64 += advance;
    });
    if (hit >= 0)
      return counted + hit;
    counted += n;
    pen = pen64 >> 6;
  }
  // Right of everything: the position after the last character counted.
  return counted;
}
