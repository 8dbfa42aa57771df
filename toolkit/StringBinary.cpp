// Drawable strings: converting compound strings and plain 8-bit and wide
// texts into segments with resolved fonts and colours, and the operations
// on the segment arrays (copy, compare, texts out, insertion, fonts and
// colours again, dump).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/StrWide.h"
#include "Private.h"
#include "StringPrivate.h"

// Turns compound or plain texts into arrays of segments, each with its own text, font and colour,
// and works on those arrays. Compound strings go through _XyStringReader and _Converter into an
// array counted beforehand; plain texts go through _SplitPlain and _FillPlain into one that grows.
// A segment owns its texts and holds a counted reference on its font, so filling, copying and
// freeing must stay in balance. The exception is this shared tab text, known by its address and
// not freed. The converters and XyString_BinaryCopy free the target's old contents first, so a
// binary must be zeroed before its first use.
char XyTab[] = "\t";
int32_t XyString_Verbosity = 0;

namespace {

// Growth steps for the segment arrays, counted in segments and not in bytes.
constexpr int64_t kInsertStep = 32;
constexpr int64_t k8Step = 64;
constexpr int64_t kWideStep = 42;

// Replaces only the line break bits and keeps the other flags. The value is cut to two bits, so 3
// is the largest that fits and 4 would be stored as 0.
void _SetBreak(XyStringBinarySegment *s, unsigned value)
{
  s->Flags = (uint16_t)((s->Flags & ~XYSEG_BREAK_MASK) | (value & 3) << XYSEG_BREAK_SHIFT);
}

// Overwrites without releasing anything, so it is only for slots that own nothing: fresh memory,
// or slots whose contents have moved elsewhere. An empty segment is not all zero, as its direction
// field starts at 1.
void _Clear(XyStringBinarySegment *s)
{
  *s = {};
  s->Flags = 1 << XYSEG_DIRECTION_SHIFT;
}

// Takes the reference that _FreeSegment later gives back. A null size is accepted because a
// segment may have no font.
void _Hold(XyFontSize *size)
{
  if (size)
    size->Header.RefCnt++;
}

// The count is in characters without the terminator, which is added here, so the source may be a
// run in the middle of a longer text. Returns null when memory runs out.
int32_t *_WDup(const int32_t *text, int64_t n)
{
  auto *copy = (int32_t *)malloc((size_t)(n + 1) * sizeof(int32_t));
  if (copy) {
    memcpy(copy, text, (size_t)n * sizeof(int32_t));
    copy[n] = 0;
  }
  return copy;
}

// Copies n bytes and adds the terminator. With n = 0 the result is an allocated empty string, not
// null, and the caller must free it.
char *_Dup(const char *text, size_t n)
{
  auto *copy = (char *)malloc(n + 1);
  if (copy) {
    memcpy(copy, text, n);
    copy[n] = 0;
  }
  return copy;
}

// Gives back what the segment owns but not the segment itself, which is part of an array. XyTab is
// static storage, so it is told apart by address; a tab text duplicated by XyString_BinaryCopy has
// another address and is freed normally.
void _FreeSegment(XyStringBinarySegment *s)
{
  _XyReleaseHeld(&s->Image);
  _XyReleaseHeld(&s->Font);
  if (s->Text != XyTab)
    free(s->Text);
  free(s->WText);
  free(s->CharPositions);
  s->Text = nullptr;
  s->WText = nullptr;
  s->CharPositions = nullptr;
}

// The state of a compound string's conversion: the current font, colour
// and pixel, and what the next segment takes from direction, alignment and
// colour segments that came before it.
struct _Converter {
  // The array belongs to the caller. The first members are set by position in
  // XyString_ConvertToBinary, so their order matters.
  XyStringBinarySegment *Segments;
  int64_t Capacity, Made = 0;
  // May be null; segments are then made without font and tag.
  XyFontListEntry *Entry;
  YcRGBAiColor Color;
  unsigned long Pixel;
  // True when text has produced a segment since the last separator. It decides whether a separator
  // ends the last segment or needs an empty one of its own.
  bool TextPending = false, Utf8;
  // Waiting for the next segment.
  uint16_t NextFlags = 0, NextMask = 0;
  unsigned long NextPixel = 0;
  bool NextHasPixel = false, NextHasColor = false;
  YcRGBAiColor NextColor{};

  // Claims the next free slot and dresses it with the current state. The waiting attributes are
  // used up here, so they reach one segment only, while Entry, Color and Pixel carry on. Returns
  // null once the counted slots are used up, which callers must check.
  XyStringBinarySegment *Take()
  {
    if (Made >= Capacity)
      return nullptr;
    XyStringBinarySegment *s = &Segments[Made++];
    _Clear(s);
    // The mask clears the defaults before the new bits go in. With a waiting direction of 2,
    // merely combining it with the default 1 would give 3.
    s->Flags = (uint16_t)((s->Flags & ~NextMask) | NextFlags);
    s->Color = Color;
    s->Pixel = NextHasPixel ? NextPixel : Pixel;
    if (NextHasColor)
      s->Color = NextColor;
    NextFlags = NextMask = 0;
    NextHasPixel = NextHasColor = false;
    if (Entry) {
      s->Font = Entry->FontSize;
      _Hold(s->Font);
      s->FontTag = Entry->Tag;
    }
    return s;
  }
  // Records flag bits for the segment that Take hands out next. A second call with the same mask
  // replaces the earlier value, so the last of two directions wins.
  void Next(uint16_t mask, uint16_t bits)
  {
    NextMask |= mask;
    NextFlags = (uint16_t)((NextFlags & ~mask) | (bits & mask));
  }
  // Splits at tabs if asked to. "ab\tcd" gives the run 0 to 2, a tab segment and the run 3 to 5;
  // two adjacent tabs give two tab segments with nothing between. Without tabs the whole text is
  // one segment, even when n is 0, whereas with tabs an empty text makes none.
  void Text(const uint8_t *bytes, size_t n, bool tabs)
  {
    bool made = false;
    auto run = [&](size_t from, size_t to) {
      if (XyStringBinarySegment *s = Take()) {
        s->Text = _Dup((const char *)bytes + from, to - from);
        if (Utf8 && tabs && s->Text) {
          auto n = (int64_t)(to - from);
          // A character takes at least one byte in UTF-8, so n bytes decode to at most n
          // characters. The zeroed extra element terminates the text however few there are.
          if ((s->WText = (int32_t *)calloc((size_t)n + 1, sizeof(int32_t))))
            YStr_UTF8toWChar(s->Text, n, s->WText, n);
        }
        made = true;
      }
    };
    if (!tabs) {
      run(0, n);
    } else {
      size_t start = 0;
      for (size_t i = 0; i < n; i++) {
        if (bytes[i] != '\t')
          continue;
        if (i > start)
          run(start, i);
        if (XyStringBinarySegment *s = Take()) {
          s->Text = XyTab;
          made = true;
        }
        start = i + 1;
      }
      if (n > start)
        run(start, n);
    }
    TextPending = TextPending || made;
  }
};

// The segments of a plain text (8-bit or wide): every line feed ends a
// segment with line break 1, every tab emits the run before it and a tab
// segment, a final non-empty run is the last segment. Calls emit(from, to,
// tab, lineBreak) for each.
template <typename Char, typename Emit> void _SplitPlain(const Char *text, Emit emit)
{
  // For example, "a\tb\n\nc" gives five calls: "a", the tab, "b" with a break, an empty run with a
  // break, and "c". A line feed emits even an empty run, so blank lines survive, while a tab does
  // so only for a non-empty one. A final line feed adds no further segment, and an empty text
  // gives no calls.
  int64_t start = 0, i = 0;
  for (; text[i]; i++) {
    if (text[i] == '\n') {
      emit(start, i, false, 1);
      start = i + 1;
    } else if (text[i] == '\t') {
      if (i > start)
        emit(start, i, false, 0);
      emit(i, i, true, 0);
      start = i + 1;
    }
  }
  if (i > start)
    emit(start, i, false, 0);
}

// Fills one segment of a plain text's run.
template <typename Char>
void _FillPlain(XyStringBinarySegment *s, XyFontSize *font, const Char *text, int64_t from,
                int64_t to, bool tab, unsigned lineBreak)
{
  // The slot may be raw memory from realloc, so it has to be cleared before flags are changed. The
  // font tag stays null for plain texts.
  _Clear(s);
  s->Font = font;
  _Hold(font);
  _SetBreak(s, lineBreak);
  if (tab)
    s->Text = XyTab;
  else if (to > from) {
    if constexpr (sizeof(Char) == 1)
      s->Text = _Dup(text + from, (size_t)(to - from));
    else
      s->WText = _WDup(text + from, to - from);
  }
}

// Frees the old contents before reading the text, so the text must not belong to a segment of the
// same binary. A null text leaves the binary empty.
template <typename Char>
int64_t _ConvertPlain(XyFontList *fontList, const Char *text, XyStringBinary *binary, int64_t step)
{
  XyString_BinaryFree(binary);
  if (!text)
    return 0;
  XyFontListEntry *entry = XyFont_ListGetDefaultEntry(fontList);
  XyFontSize *font = entry ? entry->FontSize : nullptr;
  bool failed = false;
  _SplitPlain(text, [&](int64_t from, int64_t to, bool tab, unsigned lineBreak) {
    // _SplitPlain can't be stopped from inside, so after a failed allocation the remaining calls
    // are ignored. The segments made until then stay in the binary and are counted in the result.
    if (failed)
      return;
    if (binary->Count >= binary->Allocated) {
      int64_t grown = binary->Allocated + step;
      // The result goes to a separate variable because a failed realloc leaves the old array
      // valid, and it must still be reachable. With a step of 64 the room goes from 0 to 64, then
      // 128.
      auto *segments = (XyStringBinarySegment *)realloc(
          binary->Segments, (size_t)grown * sizeof(XyStringBinarySegment));
      if (!segments) {
        failed = true;
        return;
      }
      binary->Segments = segments;
      binary->Allocated = grown;
    }
    _FillPlain(&binary->Segments[binary->Count++], font, text, from, to, tab, lineBreak);
  });
  return binary->Count;
}

// Appends text to a growing result.
template <typename Add> void _Texts(const XyStringBinary *binary, Add add)
{
  for (int64_t i = 0; binary && i < binary->Count; i++) {
    const XyStringBinarySegment &s = binary->Segments[i];
    add(s);
  }
}

// The caller frees the result. An empty text gives null, with the length still set to 0.
char *_Result(const std::string &text, int64_t *length)
{
  if (length)
    *length = (int64_t)text.size();
  return text.empty() ? nullptr : strdup(text.c_str());
}

// Values other than 1 and 2 give no text.
const char *_BreakText(const XyStringBinarySegment &s)
{
  unsigned b = _XySegmentBreak(s);
  return b == 1 ? "\n" : b == 2 ? "\r\n" : "";
}

} // namespace

// Returns the number of segments, or 0 with the binary left empty when the string is invalid, has
// no segments or memory runs out. Fonts, colours and directions in the string only change the
// converter's state; text, separators and line spacing are what make or alter segments.
int64_t XyString_ConvertToBinary(XyDisplay *display, int textMode, XyFontList *fontList,
                                 const YcRGBAiColor *defaultColor, const XyString *string,
                                 XyStringBinary *binary)
{
  XyString_BinaryFree(binary);
  _XyStringReader reader(string);
  if (!reader.Valid())
    return 0;
  // Counting first fixes the array's size, so it never moves during the loop and pointers into it
  // stay valid.
  int64_t count = _XyString_NumberOfSegments(string);
  if (count <= 0)
    return 0;
  auto *segments = (XyStringBinarySegment *)malloc((size_t)count * sizeof(XyStringBinarySegment));
  if (!segments)
    return 0;
  _Clear(&segments[0]);
  const YcRGBAiColor *color = defaultColor ? defaultColor : &Xy_ForegroundRGBAiColor;
  _Converter c{segments, count, 0, XyFont_ListGetDefaultEntry(fontList), *color,
               _XyStringPixel(display, color)};
  // Only in this mode do texts get a wide copy beside the 8-bit one.
  c.Utf8 = textMode == 2;
  _XyStringSegment s;
  while (reader.Next(&s)) {
    const uint8_t *v = s.Value;
    switch (s.Tag) {
    case XYSTRING_FONT:
      // The value comes with a length, so it is copied into a string to get a terminator for the
      // lookup. The entry found stays current until the next font.
      c.Entry = XyFont_ListGetEntryWithTagS(fontList, std::string((const char *)v, s.Length).c_str());
      break;
    case XYSTRING_TEXT:
    case XYSTRING_FORMATTED:
      c.Text(v, s.Length, true);
      break;
    case XYSTRING_LOCALE_TEXT:
      c.Text(v, s.Length, false);
      break;
    case XYSTRING_SEPARATOR:
      // For text, separator, separator, text, the first separator marks the existing text segment,
      // and the second finds no text pending and makes an empty segment with a break. That makes
      // three segments in all.
      if (c.TextPending && c.Made > 0) {
        XyStringBinarySegment *last = &segments[c.Made - 1];
        _SetBreak(last, _XySegmentBreak(*last) + 1);
      } else if (XyStringBinarySegment *n = c.Take()) {
        _SetBreak(n, 1);
      }
      c.TextPending = false;
      break;
    case XYSTRING_LINESPACING_PIXELS: {
      if (s.Length < 1)
        break;
      // Spacing belongs to the segment already made. If there is none, an empty one is created to
      // carry it; as it doesn't count as pending text, a separator right after it takes a segment
      // of its own.
      XyStringBinarySegment *target = c.Made > 0 ? &segments[c.Made - 1] : c.Take();
      if (target) {
        target->Flags = (uint16_t)((target->Flags & ~XYSEG_ADVANCE_MASK) | 1 << XYSEG_ADVANCE_SHIFT);
        target->LineSpacing = v[s.Length - 1];
      }
      break;
    }
    case XYSTRING_DIRECTION:
      // Only the low two bits of the first byte count, and they go to the next segment, not to
      // those already made.
      if (s.Length >= 1)
        c.Next(XYSEG_DIRECTION_MASK, (uint16_t)((v[0] & 3) << XYSEG_DIRECTION_SHIFT));
      break;
    case XYSTRING_ALIGN:
      if (s.Length >= 1)
        c.Next(XYSEG_ALIGN_MASK, (uint16_t)((v[0] & 7) << XYSEG_ALIGN_SHIFT));
      break;
    case XYSTRING_COLOR_NAME:
      if (display && display->CurrentVisual) {
        YDiagImplementMe();
        std::string name((const char *)v, s.Length);
        c.Pixel = XyX_GetNamedColor((XyVisual *)display->CurrentVisual, name.c_str());
        c.NextPixel = c.Pixel;
        c.NextHasPixel = true;
        c.Next(XYSEG_COLOR, XYSEG_COLOR);
      }
      break;
    case XYSTRING_COLOR_INDEX8:
      if (s.Length >= 1) {
        YDiag(YCodeYellow, "DEPRECATED");
        c.Pixel = (unsigned long)(long)(int8_t)v[0];
        c.NextPixel = c.Pixel;
        c.NextHasPixel = true;
        c.Next(XYSEG_COLOR, XYSEG_COLOR);
      }
      break;
    case XYSTRING_COLOR_INDEX16:
    case XYSTRING_COLOR_INDEX32:
      YDiagImplementMe();
      c.Next(XYSEG_COLOR, XYSEG_COLOR);
      break;
    case XYSTRING_RGB:
    case XYSTRING_RGBA:
      if (s.Length >= (s.Tag == XYSTRING_RGB ? 3u : 4u)) {
        // Bytes are scaled to 16-bit channels, so 128 becomes 32768; without an alpha byte the
        // colour is fully opaque at 65535. The colour stays current for later segments, but the
        // XYSEG_COLOR mark goes only to the next one.
        c.Color = {v[0] * 256, v[1] * 256, v[2] * 256, s.Tag == XYSTRING_RGB ? 65535 : v[3] * 256};
        c.NextColor = c.Color;
        c.NextHasColor = true;
        c.Next(XYSEG_COLOR, XYSEG_COLOR);
        if (display && display->CurrentVisual) {
          c.Pixel = XyX_GetRGBColor((XyVisual *)display->CurrentVisual, v[0], v[1], v[2]);
          c.NextPixel = c.Pixel;
          c.NextHasPixel = true;
        }
      }
      break;
    default:
      break;
    }
  }
  // Every slot counted is made; should a block disagree, the rest stay
  // empty segments without font.
  for (int64_t i = c.Made; i < count; i++)
    _Clear(&segments[i]);
  // From here the binary owns the array, and XyString_BinaryFree must release it.
  binary->Segments = segments;
  binary->Count = binary->Allocated = count;
  return count;
}

// Works without a default font too; the segments then have a null font.
int64_t XyString_8ConvertToBinary(XyFontList *fontList, const char *text, XyStringBinary *binary)
{
  return _ConvertPlain(fontList, text, binary, k8Step);
}

// Unlike the 8-bit form, this refuses to convert without a default font, and empties the binary
// before it returns 0.
int64_t XyString_WConvertToBinary(XyFontList *fontList, const int32_t *text,
                                  XyStringBinary *binary)
{
  if (!XyFont_ListGetDefaultEntry(fontList)) {
    XyString_BinaryFree(binary);
    YDiag(YCodeRed, "LFontListEntry is NULL");
    return 0;
  }
  return _ConvertPlain(fontList, text, binary, kWideStep);
}

// Only the array is the caller's: the texts are still allocated and the fonts held. Old contents
// of the slots are overwritten without being released. A text of five segments fits a capacity of
// 5; with 4, the first four are filled and YRES_OVERFLOW is returned.
int64_t XyString_8ConvertToBinaryNoAlloc(XyFontList *fontList, const char *text,
                                         XyStringBinarySegment *segments, int64_t capacity)
{
  if (!text)
    return 0;
  XyFontListEntry *entry = XyFont_ListGetDefaultEntry(fontList);
  int64_t n = 0;
  bool overflow = false;
  _SplitPlain(text, [&](int64_t from, int64_t to, bool tab, unsigned lineBreak) {
    if (overflow || n >= capacity) {
      overflow = true;
      return;
    }
    _FillPlain(&segments[n++], entry ? entry->FontSize : nullptr, text, from, to, tab, lineBreak);
  });
  return overflow ? (int64_t)YRES_OVERFLOW : n;
}

// Runs the same splitter as the conversions, so the count matches the capacity that
// XyString_8ConvertToBinaryNoAlloc needs.
int64_t XyString_8NumOfSegments(const char *text)
{
  int64_t n = 0;
  if (text)
    _SplitPlain(text, [&](int64_t, int64_t, bool, unsigned) { n++; });
  return n;
}

void XyStringBinarySegment_SetFont(XyStringBinarySegment *segment, XyFontListEntry *entry)
{
  if (!entry) {
    YDiag(YCodeRed, "PFontListEntry is NULL");
    return;
  }
  // The new font is held before the old one is released. When both are the same, the other order
  // could drop the last reference and leave a dead pointer.
  _Hold(entry->FontSize);
  _XyReleaseHeld(&segment->Font);
  segment->Font = entry->FontSize;
  segment->FontTag = entry->Tag;
}

// Starts with _Clear, so the segment must not own anything when it comes in. Only the wide text is
// set; the 8-bit text and the font tag stay null. Without a colour the segment remains unmarked
// and follows the default in XyString_BinaryUpdateColors.
void XyStringBinarySegment_SetUTF8(XyStringBinarySegment *segment, XyDisplay *display,
                                   XyFontSize *size, const YcRGBAiColor *color, const char *utf8)
{
  _Clear(segment);
  segment->Font = size;
  _Hold(size);
  if (color) {
    segment->Color = *color;
    segment->Flags |= XYSEG_COLOR;
    segment->Pixel = _XyStringPixel(display, color);
  }
  if (utf8)
    segment->WText = YStr_DupUTF8toWChar(utf8);
}

// The struct is zeroed at the end, so freeing twice does nothing the second time and the binary
// can be filled again.
void XyString_BinaryFree(XyStringBinary *binary)
{
  if (!binary)
    return;
  for (int64_t i = 0; i < binary->Count; i++)
    _FreeSegment(&binary->Segments[i]);
  free(binary->Segments);
  *binary = {};
}

// The two must be different objects, as the destination is emptied before the source is read. An
// empty or null source gives an empty destination and 0. Images and fonts are shared by reference,
// texts are duplicated, and character positions are not copied.
int XyString_BinaryCopy(const XyStringBinary *source, XyStringBinary *destination)
{
  XyString_BinaryFree(destination);
  if (!source || source->Count <= 0)
    return 0;
  auto *segments =
      (XyStringBinarySegment *)calloc((size_t)source->Count, sizeof(XyStringBinarySegment));
  if (!segments)
    return YRES_NO_MEMORY;
  bool failed = false;
  for (int64_t i = 0; i < source->Count; i++) {
    const XyStringBinarySegment &from = source->Segments[i];
    XyStringBinarySegment *to = &segments[i];
    _Clear(to);
    if ((to->Image = from.Image))
      to->Image->Header.RefCnt++;
    _Hold(to->Font = from.Font);
    // The tag is a global text: copies keep it, so that their fonts can be
    // resolved again by tag.
    to->FontTag = from.FontTag;
    to->Color = from.Color;
    to->Pixel = from.Pixel;
    if (from.Text && !(to->Text = strdup(from.Text)))
      failed = true;
    if (from.WText && !(to->WText = _WDup(from.WText, _XyWLength(from.WText))))
      failed = true;
    to->Size = from.Size;
    to->AdvanceX = from.AdvanceX;
    to->Ascent = from.Ascent;
    to->Descent = from.Descent;
    to->LineSpacing = from.LineSpacing;
    // Keeps the low twelve flag bits only.
    to->Flags = from.Flags & 0x0FFF;
  }
  destination->Segments = segments;
  destination->Count = destination->Allocated = source->Count;
  // A failed duplicate doesn't stop the loop. The complete array is installed first, so that
  // XyString_BinaryFree gives back every reference taken and text copied so far.
  if (failed) {
    XyString_BinaryFree(destination);
    return YRES_NO_MEMORY;
  }
  return 0;
}

void XyString_BinaryDump(const XyStringBinary *binary)
{
  int64_t count = binary ? binary->Count : 0;
  YDiag(YCodeGreen, "Segments%s  %lld", YCodeNormal, (long long)count);
  for (int64_t i = 0; i < count; i++) {
    const XyStringBinarySegment &s = binary->Segments[i];
    printf("<%d|%04x:%04x:%04x:%04x|%08x|%p|%3lldx%3lld|%d|%d:%3d|%s>\n",
           !!(s.Flags & XYSEG_COLOR), (unsigned)s.Color.R, (unsigned)s.Color.G,
           (unsigned)s.Color.B, (unsigned)s.Color.A, (unsigned)s.Pixel, (void *)s.Font,
           (long long)s.Size.X, (long long)s.Size.Y, _XySegmentBreak(s),
           (s.Flags & XYSEG_ADVANCE_MASK) >> XYSEG_ADVANCE_SHIFT, s.LineSpacing,
           s.Text ? s.Text : "");
  }
  fflush(stdout);
}

// Counts bytes of the 8-bit texts, and one for a line break whatever its kind. Segments with only
// a wide text add nothing for it.
int64_t XyString_BinaryLength(const XyStringBinary *binary)
{
  int64_t n = 0;
  _Texts(binary, [&](const XyStringBinarySegment &s) {
    n += (s.Text ? (int64_t)strlen(s.Text) : 0) + (_XySegmentBreak(s) != 0);
  });
  return n;
}

char *XyString_BinaryGetString8(const XyStringBinary *binary, int64_t *length)
{
  std::string text;
  _Texts(binary, [&](const XyStringBinarySegment &s) {
    if (s.Text)
      text += s.Text;
    text += _BreakText(s);
  });
  return _Result(text, length);
}

// The wide text is preferred and the 8-bit text is used unchanged only where there is none, so a
// segment that has both is not written twice.
char *XyString_BinaryGetStringUTF8(const XyStringBinary *binary, int64_t *length)
{
  std::string text;
  _Texts(binary, [&](const XyStringBinarySegment &s) {
    if (s.WText) {
      if (char *utf8 = YStrDupWtoUTF8(s.WText)) {
        text += utf8;
        free(utf8);
      }
    } else if (s.Text) {
      text += s.Text;
    }
    text += _BreakText(s);
  });
  return _Result(text, length);
}

// Positions count as in XyString_BinaryLength, with one character for any break. Equal positions
// give null, but a range wholly past the end gives an allocated empty string: 10 to 12 in a text
// of 5 is cut to 5 and 5. The caller frees the result.
char *XyString_BinaryGetSubString8(const XyStringBinary *binary, int64_t first, int64_t end)
{
  if (first == end)
    return nullptr;
  std::string all;
  _Texts(binary, [&](const XyStringBinarySegment &s) {
    if (s.Text)
      all += s.Text;
    if (_XySegmentBreak(s))
      all += '\n';
  });
  first = std::clamp<int64_t>(std::min(first, end), 0, (int64_t)all.size());
  end = std::clamp<int64_t>(std::max(first, end), 0, (int64_t)all.size());
  return _Dup(all.data() + first, (size_t)(end - first));
}

// Opens a gap of empty segments before index; an index equal to Count appends. The returned
// pointer is valid only until the array grows again. Null is returned for bad arguments or lack of
// memory, with the binary unchanged.
XyStringBinarySegment *XyString_BinaryInsertSegments(XyStringBinary *binary, int64_t number,
                                                     int64_t index)
{
  if (!binary || number <= 0 || index < 0 || index > binary->Count)
    return nullptr;
  if (binary->Count + number > binary->Allocated) {
    // Rounds up to a whole step: 30 segments plus 5 need 35, and (35 + 31) / 32 * 32 gives 64.
    int64_t grown = (binary->Count + number + kInsertStep - 1) / kInsertStep * kInsertStep;
    auto *segments = (XyStringBinarySegment *)realloc(binary->Segments,
                                                      (size_t)grown * sizeof(XyStringBinarySegment));
    if (!segments)
      return nullptr;
    binary->Segments = segments;
    binary->Allocated = grown;
  }
  // Taken only after the realloc, which may have moved the array.
  XyStringBinarySegment *at = binary->Segments + index;
  memmove(at + number, at, (size_t)(binary->Count - index) * sizeof(XyStringBinarySegment));
  // The gap still has the old bytes of segments that now live further up. Clearing without
  // releasing is right here, since the moved ones own those texts and fonts.
  for (int64_t i = 0; i < number; i++)
    _Clear(&at[i]);
  binary->Count += number;
  return at;
}

XyStringBinarySegment *XyString_BinaryInsertSegment(XyStringBinary *binary, int64_t index)
{
  return XyString_BinaryInsertSegments(binary, 1, index);
}

// Segments whose tag isn't found keep the font they have.
void XyString_BinaryUpdateFonts(XyStringBinary *binary, XyFontList *fontList)
{
  for (int64_t i = 0; binary && i < binary->Count; i++) {
    XyStringBinarySegment *s = &binary->Segments[i];
    if (XyFontListEntry *entry = XyFont_ListGetEntryWithTag(fontList, s->FontTag))
      XyStringBinarySegment_SetFont(s, entry);
  }
}

void XyString_BinaryUpdateColors(XyDisplay *display, const YcRGBAiColor *defaultColor,
                                 XyStringBinary *binary)
{
  const YcRGBAiColor *color = defaultColor ? defaultColor : &Xy_ForegroundRGBAiColor;
  for (int64_t i = 0; binary && i < binary->Count; i++) {
    XyStringBinarySegment *s = &binary->Segments[i];
    // A segment with a colour of its own keeps it, but its pixel is still worked out again for the
    // given display.
    if (!(s->Flags & XYSEG_COLOR))
      s->Color = *color;
    s->Pixel = _XyStringPixel(display, &s->Color);
  }
}

// Images and fonts are compared by address, texts by content, so a copied tab equals the shared
// one. Colours count only where both segments are marked as coloured; differing inherited colours
// don't make the binaries unequal.
int XyString_BinaryEqual(const XyStringBinary *first, const XyStringBinary *second)
{
  if (!first || !second || first->Count != second->Count)
    return 0;
  auto same = [](const char *a, const char *b) { return a == b || (a && b && !strcmp(a, b)); };
  for (int64_t i = 0; i < first->Count; i++) {
    const XyStringBinarySegment &a = first->Segments[i], &b = second->Segments[i];
    if (a.Image != b.Image || a.Font != b.Font || (a.Flags & 0x1FF) != (b.Flags & 0x1FF) ||
        (a.Flags & XYSEG_COLOR) != (b.Flags & XYSEG_COLOR))
      return 0;
    if ((a.Flags & XYSEG_COLOR) && memcmp(&a.Color, &b.Color, sizeof a.Color) != 0)
      return 0;
    int64_t wa = _XyWLength(a.WText), wb = _XyWLength(b.WText);
    if (!same(a.Text, b.Text) || wa != wb || (wa && memcmp(a.WText, b.WText, (size_t)wa * 4)))
      return 0;
    // A missing wide text is not equal to an empty one, even when the lengths agree.
    if (!a.WText != !b.WText)
      return 0;
  }
  return 1;
}

// Builds a temporary compound string from the arguments and converts it in mode 2, so texts also
// get their wide form. The string can be freed at once because the segments have their own copies
// of the texts.
int XyStringBinary_NewVa(int split, XyStringBinary *binary, ...)
{
  va_list args;
  va_start(args, binary);
  XyString *string = XyString_NewV(split, args);
  va_end(args);
  int64_t count = XyString_ConvertToBinary(nullptr, 2, Xy_LabelFontList, nullptr, string, binary);
  XyString_Free(string);
  return (int)count;
}
