// The multi-line text widget's line model: the line array over the
// drawable string's segments, positions mapped to lines, columns and
// pixels and back, and insertion into the compound string's segments.
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ycore/Log.h"
#include "ycore/StrWide.h"
#include "TextPrivate.h"
#include "../Private.h"
#include "../StringPrivate.h"

namespace {

// Wide text wins when a segment holds both kinds, as it does in _Splice. A segment with neither,
// such as one holding just an image, counts as 0 characters.
int64_t _Length(const XyStringBinarySegment &s)
{
  if (s.WText)
    return _XyWLength(s.WText);
  return s.Text ? (int64_t)strlen(s.Text) : 0;
}

bool _HasText(const XyStringBinarySegment &s)
{
  return s.Text || s.WText;
}

// Clears the old break count before the new one goes in and leaves the other flag bits alone.
void _SetBreak(XyStringBinarySegment &s, unsigned count)
{
  s.Flags = (uint16_t)((s.Flags & ~XYSEG_BREAK_MASK) | (count << XYSEG_BREAK_SHIFT));
}

// The segment takes over the font, colour and font size of another.
void _TakeOver(XyStringBinarySegment &s, const XyStringBinarySegment *from)
{
  if (!from || from == &s)
    return;
  if (s.Font != from->Font) {
    if (from->Font)
      from->Font->Header.RefCnt++;
    _XyReleaseHeld(&s.Font);
    s.Font = from->Font;
    s.FontTag = from->FontTag;
  }
  s.Color = from->Color;
  s.Pixel = from->Pixel;
  s.Flags = (uint16_t)((s.Flags & ~XYSEG_COLOR) | (from->Flags & XYSEG_COLOR));
}

// Every segment measured again at its pen position and the lines rebuilt:
// segments that were put in or changed are measured here and only here.
void _Remeasure(XyWidget *w)
{
  _XyText_Update(w);
}

void _Trace(const char *what, long long a, long long b)
{
  printf("%s() %s:%d  %s %lld %lld\n", "_InsertStringToSegment", "TextLines", __LINE__, what, a,
         b);
  fflush(stdout);
}

// The text as code points.
std::vector<int32_t> _Codes(const char *text8, const int32_t *textW, int64_t n)
{
  std::vector<int32_t> codes((size_t)n);
  // 8-bit text goes through unsigned char, so byte 0xE9 becomes code 233 and not a negative one.
  for (int64_t i = 0; i < n; i++)
    codes[(size_t)i] = textW ? textW[i] : (int32_t)(unsigned char)text8[i];
  return codes;
}

bool _Wide(const std::vector<int32_t> &codes)
{
  return std::any_of(codes.begin(), codes.end(), [](int32_t c) { return c > 255; });
}

// The segments the text gives, put in at the index; each takes over the
// font of its neighbour.
void _InsertNewSegments(XyWidget *w, int64_t index, const std::vector<int32_t> &codes)
{
  XyTextPart *t = _XyText_Part(w);
  XyStringBinary made = {};
  std::vector<int32_t> wide(codes);
  wide.push_back(0);
  if (_XyText_FreeTypeFont(w) || _Wide(codes)) {
    XyString_WConvertToBinary(t->FontList, wide.data(), &made);
  } else {
    std::string bytes(codes.begin(), codes.end());
    XyString_8ConvertToBinary(t->FontList, bytes.c_str(), &made);
  }
  XyStringBinary *b = &t->String;
  if (made.Count > 0 && XyString_BinaryInsertSegments(b, made.Count, index)) {
    memcpy(b->Segments + index, made.Segments, (size_t)made.Count * sizeof *made.Segments);
    // Looked up after the insertion, which shifts the later segments. The segment before gives its
    // font when there is one; at index 0 it is the old first segment, now just past the new ones.
    // A string that was empty has no neighbour, and the new segments keep what the converter gave
    // them.
    const XyStringBinarySegment *neighbour = index > 0                      ? &b->Segments[index - 1]
                                             : index + made.Count < b->Count ? &b->Segments[index + made.Count]
                                                                              : nullptr;
    for (int64_t i = index; i < index + made.Count; i++)
      _TakeOver(b->Segments[i], neighbour);
    // The copied segments now own their texts, so just the array that carried them is freed. When
    // nothing was put in, the other branch frees the array with its contents.
    free(made.Segments);
  } else {
    XyString_BinaryFree(&made);
  }
  _Trace("new segments at, count", (long long)index, (long long)made.Count);
  _Remeasure(w);
}

// The segment's text with the codes put in at the offset; a segment
// holding 8-bit text turns wide when a code above 255 comes or its font
// is a FreeType font.
void _Splice(XyWidget *w, XyStringBinarySegment &s, int64_t offset, const std::vector<int32_t> &head,
             const std::vector<int32_t> *tail)
{
  // Without a tail the text after the offset is kept behind the new codes; with one, even an empty
  // one, the tail replaces it. For "abcd", offset 2 and head "X", a null tail gives "abXcd" and an
  // empty tail gives "abX".
  const int64_t n = _Length(s);
  std::vector<int32_t> all = _Codes(s.Text, s.WText, n);
  offset = std::clamp<int64_t>(offset, 0, n);
  std::vector<int32_t> rest(all.begin() + offset, all.end());
  all.resize((size_t)offset);
  all.insert(all.end(), head.begin(), head.end());
  if (tail)
    all.insert(all.end(), tail->begin(), tail->end());
  else
    all.insert(all.end(), rest.begin(), rest.end());
  const bool wide = s.WText || _Wide(all) || _XyText_FreeTypeFont(w);
  // XyTab is one shared text that tab segments point to, so it must not be freed. The character
  // positions describe the old text and go with it.
  free(s.Text == XyTab ? nullptr : s.Text);
  free(s.WText);
  free(s.CharPositions);
  s.Text = nullptr;
  s.WText = nullptr;
  s.CharPositions = nullptr;
  if (wide) {
    s.WText = (int32_t *)malloc((all.size() + 1) * sizeof(int32_t));
    if (s.WText) {
      std::copy(all.begin(), all.end(), s.WText);
      s.WText[all.size()] = 0;
    }
  } else {
    s.Text = (char *)malloc(all.size() + 1);
    if (s.Text) {
      std::copy(all.begin(), all.end(), s.Text);
      s.Text[all.size()] = 0;
    }
  }
}

} // namespace

bool _XyText_FreeTypeFont(XyWidget *w)
{
  XyFontListEntry *entry = XyFont_ListGetDefaultEntry(_XyText_Part(w)->FontList);
  return entry && entry->FontSize && !_XyIsXCoreSize(entry->FontSize);
}

void _XyText_BuildString(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  XyTextCallData data = {};
  data.Reason = XYCR_TEXT_VALUE_CHANGED;
  data.Doit = 1;
  // The callbacks come first and can clear Doit, which keeps the conversion below from running and
  // replacing the string.
  XyCallCallbackList(w, l->ConvertToCompoundStringCallback, &data);
  if (!data.Doit)
    return;
  if (t->StringW) {
    XyString_WConvertToBinary(t->FontList, t->StringW, &t->String);
  } else if (t->String8 && _XyText_FreeTypeFont(w)) {
    int32_t *wide = _XyText_Widen(t->String8, -1);
    if (wide)
      XyString_WConvertToBinary(t->FontList, wide, &t->String);
    free(wide);
  } else if (t->String8) {
    XyString_8ConvertToBinary(t->FontList, t->String8, &t->String);
  }
}

// The lines point into the string's segment array, so this must run again after segments are put
// in or moved and before a line is used. An empty string or a failed allocation leaves no lines
// and length 0.
void _XyText_BuildLines(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  free(l->Lines);
  l->Lines = nullptr;
  l->Lines_Count = l->Lines_Allocated = 0;
  XyStringBinary *b = &t->String;
  if (!b->Segments || b->Count <= 0) {
    t->StringLength = 0;
    return;
  }
  // One line more than there are segments ending in a break, so a final break leaves an empty last
  // line with a null First. Segments "ab" and "cd", each with one break, give three lines of 3, 3
  // and 0 characters with breaks, and a string length of 6.
  int64_t count = 1;
  for (int64_t i = 0; i < b->Count; i++)
    count += _XySegmentBreak(b->Segments[i]) != 0;
  l->Lines = (XyTextLine *)calloc((size_t)count, sizeof(XyTextLine));
  if (!l->Lines) {
    t->StringLength = 0;
    return;
  }
  l->Lines_Count = l->Lines_Allocated = count;
  int64_t total = 0, index = 0;
  XyTextLine *line = &l->Lines[0];
  line->First = b->Segments;
  for (int64_t i = 0; i < b->Count; i++) {
    const XyStringBinarySegment &s = b->Segments[i];
    line->Segments++;
    const auto n = (int32_t)_Length(s);
    line->Characters += n;
    line->CharactersWithBreak += n;
    total += n;
    if (s.Image)
      line->Characters++;
    line->Width += s.Size.X;
    line->Height = std::max(line->Height, s.Size.Y);
    const unsigned breaks = _XySegmentBreak(s);
    total += breaks;
    if (breaks) {
      line->CharactersWithBreak++;
      XyTextLine *next = &l->Lines[++index];
      next->First = i + 1 < b->Count ? &b->Segments[i + 1] : nullptr;
      next->Top = line->Top + line->Height;
      line = next;
    }
  }
  t->StringLength = total;
}

int64_t _XyText_LineOf(XyWidget *w, int64_t position, int64_t *column)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  int64_t col = 0, line = 0;
  if (position > 0 && l->Lines && l->Lines_Count > 0) {
    int64_t before = 0;
    line = l->Lines_Count - 1;
    for (int64_t i = 0; i < l->Lines_Count; i++) {
      const int64_t sum = before + l->Lines[i].CharactersWithBreak;
      if (position < sum) {
        line = i;
        break;
      }
      // The last line's length is not added, so before stays at its start. A position past the end
      // then falls in the last line, with a column that is not clamped to what the line holds.
      if (i + 1 < l->Lines_Count)
        before = sum;
    }
    col = position - before;
  }
  if (column)
    *column = col;
  return line;
}

int64_t _XyText_LineStart(XyWidget *w, int64_t line)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  int64_t sum = 0;
  for (int64_t i = 0; l->Lines && i < std::min(line, l->Lines_Count); i++)
    sum += l->Lines[i].CharactersWithBreak;
  return sum;
}

// The view shares the widget's segments and copies none. It must not be freed, and it goes stale
// once the segments or lines are rebuilt.
XyStringBinary _XyText_LineView(const XyTextLine &line)
{
  return {line.First, line.First ? line.Segments : 0, line.First ? line.Segments : 0};
}

int32_t _XyText_ColumnX(XyWidget *w, int64_t line, int64_t column)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  if (!l->Lines || line < 0 || line >= l->Lines_Count || l->Lines[line].Segments <= 0)
    return 0;
  const XyStringBinary view = _XyText_LineView(l->Lines[line]);
  return column <= 0 ? 0 : XyStringBinary_CharPosToPixelX(&view, nullptr, column);
}

int64_t _XyText_LineAtY(XyWidget *w, int32_t y)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  if (!l->Lines || l->Lines_Count <= 0)
    return 0;
  // The tops only grow down the lines: the first line below y ends the
  // search.
  const XyTextLine *first = l->Lines, *end = first + l->Lines_Count;
  // The first line whose top is greater than y is found, and the line before it is the answer.
  // With tops 0, 20 and 40, y 25 finds the third line and returns 1; y -5 finds the first and
  // returns 0; y 90 finds the end and returns 2.
  const XyTextLine *below = std::upper_bound(
      first, end, y, [](int32_t at, const XyTextLine &line) { return at < line.Top; });
  return below == first ? 0 : below - first - 1;
}

int64_t _XyText_PositionAtPixel(XyWidget *w, int32_t x, int32_t y, int64_t *column,
                                int64_t *line)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  int64_t found = 0, col = 0, position = 0;
  if (l->Lines && l->Lines_Count > 0) {
    found = _XyText_LineAtY(w, y);
    const XyStringBinary view = _XyText_LineView(l->Lines[found]);
    col = view.Count > 0 ? XyStringBinary_PixelXToCharPos(&view, x) : 0;
    // A pixel to the right of the text gives the line's end and not a place in the next line.
    col = std::clamp<int64_t>(col, 0, l->Lines[found].Characters);
    for (int64_t i = 0; i < found; i++)
      position += l->Lines[i].Characters + 1;
    position += col;
  }
  if (column)
    *column = col;
  if (line)
    *line = found;
  return position;
}

// Picks the segment that holds the column and splices the text into it. An empty last line, a
// segment without text and a tab get new segments instead. The paths that change the string end in
// _Remeasure, which rebuilds the lines, so line must not be used after that.
void _XyText_InsertCompound(XyWidget *w, int64_t at, const char *text8, const int32_t *textW,
                            int64_t n)
{
  XyTextPart *t = _XyText_Part(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  XyStringBinary *b = &t->String;
  if (n <= 0 || !l->Lines || b->Count <= 0)
    return;
  const std::vector<int32_t> codes = _Codes(text8, textW, n);
  int64_t column = 0;
  const int64_t lineIndex = _XyText_LineOf(w, at, &column);
  const XyTextLine &line = l->Lines[lineIndex];
  _Trace("position, line", (long long)at, (long long)lineIndex);
  // An empty last line (after a final line break) takes new segments at
  // the end of the string.
  if (line.Segments <= 0 || !line.First) {
    if (lineIndex == l->Lines_Count - 1)
      _InsertNewSegments(w, b->Count, codes);
    return;
  }
  const int64_t first = line.First - b->Segments;
  int64_t receiver = -1, offset = 0, sum = 0;
  for (int64_t k = first; k < first + line.Segments; k++) {
    const XyStringBinarySegment &s = b->Segments[k];
    if (!_HasText(s)) {
      _InsertNewSegments(w, k, codes);
      return;
    }
    const int64_t len = _Length(s);
    // A column on the border of two segments goes to the end of the earlier one: with "ab" and
    // "cd", column 2 gives "ab" at offset 2, and column 3 gives "cd" at offset 1.
    if (column <= sum + len) {
      receiver = k;
      offset = column - sum;
      break;
    }
    sum += len;
  }
  if (receiver < 0)
    return;
  // The tab's text is the shared XyTab, so new segments go before or after it and the tab itself
  // is left alone.
  if (b->Segments[receiver].Text == XyTab) {
    if (offset == 0)
      _InsertNewSegments(w, receiver, codes);
    else
      _InsertNewSegments(w, receiver + 1, codes);
    return;
  }
  std::vector<std::vector<int32_t>> parts(1);
  for (int32_t c : codes) {
    if (c == '\n')
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  const auto k = (int64_t)parts.size() - 1;
  _Trace("segment, offset", (long long)receiver, (long long)offset);
  if (k == 0) {
    XyStringBinarySegment &s = b->Segments[receiver];
    _Splice(w, s, offset, parts[0], nullptr);
    _TakeOver(s, receiver > 0 ? &b->Segments[receiver - 1]
                 : receiver + 1 < b->Count ? &b->Segments[receiver + 1]
                                           : nullptr);
    _Remeasure(w);
    return;
  }
  // The receiver takes the first part, so k new segments are enough for the rest. They must come
  // blank, since _Splice reads and frees the text they hold.
  if (!XyString_BinaryInsertSegments(b, k, receiver + 1))
    return;
  XyStringBinarySegment &s = b->Segments[receiver];
  // The receiver's text after the offset moves to the last new segment,
  // which ends the line as the receiver did.
  std::vector<int32_t> tailCodes = _Codes(s.Text, s.WText, _Length(s));
  tailCodes.erase(tailCodes.begin(),
                  tailCodes.begin() + std::clamp<int64_t>(offset, 0, (int64_t)tailCodes.size()));
  // Saved before the receiver gets its own break of 1 below. Putting "x\ny" into "abcd" at offset
  // 2 gives "abx" with one break and "ycd" with the break count "abcd" had.
  const unsigned originalBreak = _XySegmentBreak(s);
  const std::vector<int32_t> none;
  _Splice(w, s, offset, parts[0], &none);
  _SetBreak(s, 1);
  for (int64_t i = 1; i <= k; i++) {
    XyStringBinarySegment &n2 = b->Segments[receiver + i];
    n2.Flags = (uint16_t)(s.Flags & ~XYSEG_BREAK_MASK);
    std::vector<int32_t> text = parts[(size_t)i];
    if (i == k)
      text.insert(text.end(), tailCodes.begin(), tailCodes.end());
    _Splice(w, n2, 0, text, &none);
    _SetBreak(n2, i == k ? originalBreak : 1);
    // Chained from segment to segment, so the receiver's font and colour reach the last one.
    _TakeOver(n2, &b->Segments[receiver + i - 1]);
  }
  _Remeasure(w);
}
