// The multi-line text widget's public functions and the cursor, page and
// word machinery its actions share: the text replaced, inserted and cut,
// the cursor, selection, top position and highlights set, all positions
// clamped into the text.
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/StrWide.h"
#include "TextPrivate.h"
#include "../Private.h"

namespace {

// Both ends are valid positions: 0 lies before the first character and StringLength after the
// last, so the result is a cursor boundary and not always an index that can be read.
int64_t _Clamp(XyTextPart *t, int64_t p)
{
  return std::clamp<int64_t>(p, 0, t->StringLength);
}

// The set holds 256 bits in 32 bytes: code 65 is bit 1 of byte 8. Codes from 256 up are never
// members, so a wide character outside the table always counts as part of a word.
bool _Bit(const uint8_t *set, uint32_t c)
{
  return c < 256 && (set[c >> 3] & (1u << (c & 7)));
}

// The text's code points, from whichever form holds it.
std::vector<int32_t> _Codes(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  std::vector<int32_t> codes;
  // StringW wins when it is set. With EditCompoundString the setters free both flat forms after
  // the rebuild, and then the text has to be fetched as UTF-8 and widened.
  if (t->StringW) {
    codes.assign(t->StringW, t->StringW + t->StringLength);
  } else if (t->String8) {
    // The cast keeps bytes above 127 positive, so they index the terminator sets as 128 to 255
    // instead of turning into huge codes.
    for (int64_t i = 0; i < t->StringLength; i++)
      codes.push_back((unsigned char)t->String8[i]);
  } else if (char *utf8 = _XyText_SegmentText(w, 0, t->StringLength, true)) {
    if (int32_t *wide = YStr_DupUTF8toWChar(utf8)) {
      codes.assign(wide, wide + YStrLenW(wide));
      free(wide);
    }
    free(utf8);
  }
  return codes;
}

// The position of a 1-based column and line in the text (the line's end
// when the column lies beyond it, the text's end beyond the last line).
int64_t _PositionOfXY(XyWidget *w, int64_t column, int64_t line)
{
  // Lines are stored from 0 but counted from 1 here. Column 5 of a line with 3 characters gives
  // that line's start plus 3; a line below 1, or a text without lines, gives 0.
  XyTextWidgetPart *l = _XyTextLines(w);
  if (!l->Lines || l->Lines_Count <= 0 || line < 1)
    return 0;
  if (line > l->Lines_Count)
    return _XyText_Part(w)->StringLength;
  const XyTextLine &target = l->Lines[line - 1];
  return _XyText_LineStart(w, line - 1) + std::clamp<int64_t>(column - 1, 0, target.Characters);
}

// The wanted scroll position of a text position: its column's pixel x
// and its line's top.
void _ScrollOf(XyWidget *w, int64_t position, int32_t *x, int32_t *y)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  int64_t column = 0;
  const int64_t line = _XyText_LineOf(w, _Clamp(_XyText_Part(w), position), &column);
  *x = _XyText_ColumnX(w, line, column);
  *y = l->Lines && line < l->Lines_Count ? l->Lines[line].Top : 0;
}

// True when the scroll position changed.
bool _ScrollTo(XyWidget *w, int64_t position)
{
  // Without a scrolled window as parent there is nothing to scroll, and false tells callers that
  // no redraw is due.
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent);
  if (!s)
    return false;
  int32_t x, y;
  _ScrollOf(w, position, &x, &y);
  if (x == s->OffsetX && y == s->OffsetY)
    return false;
  // Both offsets are stored before the scrollbars are updated, so the bars are brought in line
  // with the new position.
  s->OffsetX = x;
  s->OffsetY = y;
  _XyScrolledWindow_UpdateScrollbars(w->Parent, (int32_t)w->Parent->Width,
                                     (int32_t)w->Parent->Height);
  return true;
}

// After an edit by a public function: the cursor put, shown, the
// callbacks run.
void _Edited(XyWidget *w, int64_t before, int64_t after, bool redraw)
{
  XyTextPart *t = _XyText_Part(w);
  // The cursor moves before the callbacks run, so they see the text and the cursor already in
  // their new state. The moved callback is given the position read back from the part, not the one
  // asked for.
  _XyText_PutCursor(w, after);
  if (t->CursorPositionVisible)
    _XyText_ShowCursor(w);
  _XyText_ValueChanged(w, nullptr);
  _XyText_CursorMoved(w, nullptr, before, t->CursorPosition);
  if (redraw)
    _XyText_RedrawNow(w);
}

// The whole text replaced: cursor and selection back to 0.
void _Reset(XyWidget *w, uint8_t notify)
{
  XyTextPart *t = _XyText_Part(w);
  // The position is zeroed before _XyText_Locate is called, and callbacks run last. A value
  // callback therefore finds the cursor at 0 and no selection, even when the caller restores a
  // position afterwards.
  t->CursorPosition = 0;
  _XyText_ClearSelection(w);
  t->SelectionStart = t->SelectionEnd = 0;
  t->DragAnchor = 0;
  _XyText_Locate(w);
  if (notify)
    _XyText_ValueChanged(w, nullptr);
}

int64_t _LineCount(XyWidget *w)
{
  return _XyTextLines(w)->Lines_Count;
}

// A line out of range, or a text without lines, yields 0, so the paging code can ask without
// checking first.
int32_t _Top(XyWidget *w, int64_t line)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  return l->Lines && line >= 0 && line < l->Lines_Count ? l->Lines[line].Top : 0;
}

} // namespace

// ----- shared with the actions -----

bool _XyText_SetInsertion(XyWidget *w, XyEvent *event, int64_t position, int flags, bool update,
                          bool visible, bool verify)
{
  XyTextPart *t = _XyText_Part(w);
  // Clamping comes before the comparison, so a request far beyond the end is no move when the
  // cursor is already there. An unmoved cursor returns false and leaves the selection alone,
  // whatever the flags.
  position = _Clamp(t, position);
  const int64_t old = t->CursorPosition;
  if (position == old)
    return false;
  // The motion callbacks can refuse, so they are asked before any state changes; on refusal the
  // cursor and selection stay as they were.
  if (verify && !_XyText_MotionVerify(w, event, old, position))
    return false;
  _XyText_PutCursor(w, position);
  if (verify)
    _XyText_CursorMoved(w, event, old, position);
  if (visible)
    _XyText_ShowCursor(w);
  // Callers that set the selection themselves pass update as false; from here on only the
  // selection is touched.
  if (!update)
    return true;
  // Bit 1 of flags extends the selection; without it a move drops the selection. With nothing
  // selected yet, extending selects from the old cursor position to the new one.
  if (!(flags & 1)) {
    _XyText_ClearSelection(w);
  } else if (t->SelectionStart >= t->SelectionEnd) {
    _XyText_SetSelection(w, old, position);
  } else {
    // The direction of the move and the bound it crosses decide which end follows the cursor. With
    // 5 to 10 selected and the cursor at 10, a move to 12 gives 5 to 12 and a move to 8 gives 5 to
    // 8. With the cursor at 5, a move to 7 gives 7 to 10.
    int64_t start = t->SelectionStart, end = t->SelectionEnd;
    if (position < old)
      (position < start ? start : end) = position;
    else
      (position > end ? end : start) = position;
    if (start >= end)
      _XyText_ClearSelection(w);
    else
      _XyText_SetSelection(w, start, end);
  }
  return true;
}

// Moves the cursor k lines, up when k is negative, stopping at the first or last line. Bit 1 of
// flags extends the selection, bit 2 resets the blink phase, and bits 2 and 4 together also show
// the cursor and redraw. The result tells only whether the cursor moved.
bool _XyText_CursorLines(XyWidget *w, XyEvent *event, int64_t k, int flags)
{
  XyTextPart *t = _XyText_Part(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  if (t->String.Count <= 0 || !l->Lines || k == 0)
    return false;
  const int64_t target = std::clamp<int64_t>(t->CursorLine + k, 0, l->Lines_Count - 1);
  if (target == t->CursorLine)
    return false;
  // The column is carried over by pixel, not by character count, so the cursor stays visually in
  // place between lines of different glyph widths. An empty target line gives column 0.
  const int32_t x = _XyText_ColumnX(w, t->CursorLine, t->CursorColumn);
  const XyStringBinary view = _XyText_LineView(l->Lines[target]);
  int64_t column = view.Count > 0 ? XyStringBinary_PixelXToCharPos(&view, x) : 0;
  column = std::clamp<int64_t>(column, 0, l->Lines[target].Characters);
  const bool moved = _XyText_SetInsertion(w, event, _XyText_LineStart(w, target) + column,
                                          flags & 1, true, false, true);
  if (flags & 2)
    t->BlinkPhase = 255;
  // This runs even when the motion was refused, so the redraw doesn't depend on the result.
  if ((flags & 6) == 6) {
    if (t->CursorPositionVisible)
      _XyText_ShowCursor(w);
    _XyText_RedrawNow(w);
  }
  return moved;
}

// Returns how many pixels to scroll, never negative in either direction, and sets count to the
// number of lines the cursor should move. A count of -1 means the page would carry the cursor past
// the first or last line, or that there is nothing left to page.
int32_t _XyText_PageAmount(XyWidget *w, bool next, int64_t *count)
{
  XyTextPart *t = _XyText_Part(w);
  XyScrolledWindowPart *s = _XyText_Scrolled(w);
  *count = 0;
  if (!s)
    return 0;
  const int64_t lines = _LineCount(w);
  if (lines <= 0) {
    *count = -1;
    return 0;
  }
  const int32_t visible = s->VisibleHeight;
  // Consecutive pages overlap, so some of the old text stays in view: a visible height of 100
  // gives a page of 68, and a height of 30 gives 20.
  const int32_t page = visible - (visible > 31 ? 32 : visible / 3);
  const int32_t scrollY = s->OffsetY;
  const int64_t last = lines - 1;
  // The line after the top line.
  const int64_t from = std::min(_XyText_LineAtY(w, scrollY) + 1, last);
  const int32_t cursorTop = _Top(w, t->CursorLine);
  if (next) {
    // Take ten lines of 20 pixels, a visible height of 100 and no scrolling yet: remaining is 200
    // - 68 = 132 and want is 68.
    const int32_t remaining = t->StringHeight - (scrollY + page);
    if (remaining <= 0) {
      *count = -1;
      return 0;
    }
    const int32_t want = std::min(remaining, page);
    int64_t j = from + 1;
    while (j < last && _Top(w, j) - _Top(w, from) < want)
      j++;
    const int32_t amount = std::min(_Top(w, std::min(j, last)) - _Top(w, from), remaining);
    if (cursorTop + page > _Top(w, last)) {
      *count = -1;
    } else {
      int64_t c = t->CursorLine;
      while (c < last && _Top(w, c) < cursorTop + page)
        c++;
      *count = c - t->CursorLine;
    }
    return std::max(amount, 0);
  }
  if (scrollY <= 0) {
    *count = -1;
    return 0;
  }
  const int32_t want = std::min(scrollY, page);
  int64_t j = from;
  while (j > 0 && _Top(w, from) - _Top(w, j) < want)
    j--;
  const int32_t amount = std::min(_Top(w, from) - _Top(w, j), scrollY);
  if (cursorTop - page < 0) {
    *count = -1;
  } else {
    int64_t c = 0;
    while (c < t->CursorLine && _Top(w, c) < cursorTop - page)
      c++;
    *count = t->CursorLine - c;
  }
  return std::max(amount, 0);
}

// Only ASCII letters and digits are word characters; everything else, underscore and the bytes
// from 128 up included, ends a word. Each bit is written either way, so the sets need no clearing
// beforehand.
void _XyText_DefaultTerminators(XyWidget *w)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  for (int c = 0; c < 256; c++) {
    const bool word = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    for (uint8_t *set : {l->WordStart, l->WordEnd}) {
      if (word)
        set[c >> 3] &= (uint8_t)~(1u << (c & 7));
      else
        set[c >> 3] |= (uint8_t)(1u << (c & 7));
    }
  }
}

// Selects the word around the cursor and puts the cursor at its end. In "foo bar" with the cursor
// at 5, the selection becomes 4 to 7. Between two terminators the range is empty and the selection
// is cleared.
void _XyText_SelectWord(XyWidget *w, XyEvent *event)
{
  XyTextPart *t = _XyText_Part(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  const std::vector<int32_t> codes = _Codes(w);
  // The decoded text may differ in length from StringLength, so the smaller of the two bounds the
  // indexing below.
  const int64_t n = std::min<int64_t>((int64_t)codes.size(), t->StringLength);
  const int64_t c = std::clamp<int64_t>(t->CursorPosition, 0, n);
  int64_t start = c, end = c;
  // The left scan tests the character before the boundary and the right scan the one after it,
  // each against its own set.
  while (start > 0 && !_Bit(l->WordStart, (uint32_t)codes[(size_t)start - 1]))
    start--;
  while (end < n && !_Bit(l->WordEnd, (uint32_t)codes[(size_t)end]))
    end++;
  // Update is false because the selection is set right below; otherwise the move would first clear
  // it.
  const bool moved = _XyText_SetInsertion(w, event, end, 0, false, t->CursorPositionVisible, true);
  bool changed = false;
  if (start != t->SelectionStart || end != t->SelectionEnd)
    changed = start < end ? _XyText_SetSelection(w, start, end) : _XyText_ClearSelection(w);
  if (moved || changed)
    _XyText_RedrawNow(w);
}

// ----- public functions -----

void XyText_Redraw(XyWidget *w)
{
  if (_XyText_Of(w))
    _XyText_RedrawNow(w);
}

// The length is counted in bytes and set to 0 when there is no text. The result is a separate
// allocation that the caller frees.
char *XyText_GetString(XyWidget *w, int64_t *length)
{
  XyTextPart *t = _XyText_Of(w);
  char *text = t ? _XyText_SegmentText(w, 0, t->StringLength, false) : nullptr;
  if (length)
    *length = text ? (int64_t)strlen(text) : 0;
  return text;
}

char *XyText_GetStringUTF8(XyWidget *w, int64_t *length)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t) {
    if (length)
      *length = 0;
    return nullptr;
  }
  return XyString_BinaryGetStringUTF8(&t->String, length);
}

void XyText_SetString(XyWidget *w, const char *value, uint8_t notify, uint8_t redraw)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t)
    return;
  // The new text may be the held one.
  char *copy = value ? YStrDup(value) : nullptr;
  free(t->String8);
  free(t->StringW);
  t->StringW = nullptr;
  t->String8 = copy;
  t->StringLength = copy ? (int64_t)strlen(copy) : 0;
  // The rebuild has to run while the flat text is still held. With EditCompoundString that text is
  // only its input and is dropped afterwards, leaving String as the holder.
  _XyText_Rebuild(w);
  if (t->EditCompoundString) {
    free(t->String8);
    t->String8 = nullptr;
  }
  _Reset(w, notify);
  if (redraw)
    _XyText_RedrawNow(w);
}

void XyText_SetStringUTF8(XyWidget *w, const char *utf8, uint8_t notify, uint8_t redraw)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t)
    return;
  // The top and cursor are remembered as column and line, counted from 1, because plain positions
  // would shift when earlier lines change length. They must be read before the rebuild and _Reset
  // overwrite them.
  int64_t topColumn, topLine;
  XyText_GetTopPositionXY(w, &topColumn, &topLine);
  const int64_t cursorColumn = t->CursorColumn + 1, cursorLine = t->CursorLine + 1;
  int32_t *wide = utf8 ? YStr_DupUTF8toWChar(utf8) : nullptr;
  free(t->String8);
  free(t->StringW);
  t->String8 = nullptr;
  t->StringW = wide;
  t->StringLength = wide ? YStrLenW(wide) : 0;
  _XyText_Rebuild(w);
  if (t->EditCompoundString) {
    free(t->StringW);
    t->StringW = nullptr;
  }
  _Reset(w, notify);
  // The old places are looked up in the new text, where a shorter line or fewer lines pull them
  // in. Neither verification nor redraw is asked for, as this only restores the view.
  const int64_t top = _PositionOfXY(w, topColumn, topLine);
  const int64_t cursor = _PositionOfXY(w, cursorColumn, cursorLine);
  XyText_SetTopPositionAndInsertionPosition(w, top, cursor, 0, 0);
  if (redraw)
    _XyText_RedrawNow(w);
}

void XyText_Insert(XyWidget *w, int64_t position, const char *value, uint8_t recordUndo,
                   uint8_t redraw)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t || !value || !*value)
    return;
  position = _Clamp(t, position);
  const int64_t before = t->CursorPosition, after = position + (int64_t)strlen(value);
  // _XyText_EditBegin and _XyText_EditEnd enclose the change and must stay paired, also when the
  // insertion fails. In that case, or without recordUndo, the end call is told not to record.
  XyTextEdit edit;
  _XyText_EditBegin(w, edit);
  YOps *list = recordUndo ? edit.List : nullptr;
  const bool done = _XyText_Insert(w, position, value, nullptr, -1, true, nullptr, list, &edit.Op);
  _XyText_EditEnd(w, edit, "Insert string", done && recordUndo, before, after);
  if (done)
    _Edited(w, before, after, redraw);
}

void XyText_Replace(XyWidget *w, int64_t from, int64_t to, const char *value, uint8_t recordUndo,
                    uint8_t redraw)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t)
    return;
  from = _Clamp(t, from);
  to = _Clamp(t, to);
  const int64_t n = value ? (int64_t)strlen(value) : 0;
  const int64_t before = t->CursorPosition;
  // The cursor lands after the new text only if the replacement starts before it. With the cursor
  // at 10, replacing from 2 with 4 characters puts it at 6; a replacement starting at 10 or later
  // leaves it at 10.
  const int64_t after = from < before ? from + n : before;
  XyTextEdit edit;
  _XyText_EditBegin(w, edit);
  YOps *list = recordUndo ? edit.List : nullptr;
  // An empty value is passed as null, which makes the call a plain deletion.
  const bool done = _XyText_Replace(w, from, to, n ? value : nullptr, nullptr, n, true, nullptr,
                                    list, &edit.Op);
  _XyText_EditEnd(w, edit, "Replace string", done && recordUndo, before, after);
  if (done)
    _Edited(w, before, after, redraw);
}

int XyText_Cut(XyWidget *w)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t || t->SelectionStart >= t->SelectionEnd)
    return 0;
  // The bounds are copied because they are still needed after the text and the selection change.
  const int64_t start = t->SelectionStart, end = t->SelectionEnd, before = t->CursorPosition;
  _XyText_CopyToClipboard(w);
  // The callbacks may refuse the deletion; the text then stays and 0 is returned.
  if (!_XyText_ModifyVerify(w, nullptr, start, end, nullptr, 0, XYTEXT_FORMAT_8BIT))
    return 0;
  XyTextEdit edit;
  _XyText_EditBegin(w, edit);
  _XyText_Delete(w, start, end - start, edit.List, &edit.Op);
  _XyText_EditEnd(w, edit, "Cut to clipboard", true, before, start);
  _XyText_PutCursor(w, start);
  _XyText_ClearSelection(w);
  if (t->CursorPositionVisible)
    _XyText_ShowCursor(w);
  _XyText_Refresh(w);
  _XyText_ValueChanged(w, nullptr);
  _XyText_RedrawNow(w);
  return 1;
}

int XyText_Copy(XyWidget *w)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t || t->SelectionStart >= t->SelectionEnd)
    return 0;
  _XyText_CopyToClipboard(w);
  return 1;
}

int XyText_Paste(XyWidget *w)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t || !w->Display || !w->Display->XDisplay)
    return 0;
  // The result 1 says only that the request was made; _XyText_Receive handles the text. The cursor
  // position travels by value inside the pointer argument, so it is the one at the time of the
  // request.
  Xy_GetSelectionValue(w, XySelectionCLIPBOARD, XySelectionTargetSTRING, _XyText_Receive,
                       (void *)(intptr_t)t->CursorPosition, 0);
  return 1;
}

char *XyText_GetSelection(XyWidget *w)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t || t->SelectionStart >= t->SelectionEnd)
    return nullptr;
  return _XyText_SegmentText(w, t->SelectionStart, t->SelectionEnd, false);
}

// The bounds are written even when the selection is empty, and the result tells whether it holds
// anything. For a widget that is no text, they are left untouched.
int XyText_GetSelectionPosition(XyWidget *w, int64_t *start, int64_t *end)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t) {
    printf("%s() %s:%d  %sPW is NULL%s\n", "XyText_GetSelectionPosition", "TextFunctions",
           __LINE__, YCodeYellow, YCodeNormal);
    fflush(stdout);
    return 0;
  }
  if (start)
    *start = t->SelectionStart;
  if (end)
    *end = t->SelectionEnd;
  return t->SelectionStart < t->SelectionEnd;
}

void XyText_SetSelection(XyWidget *w, int64_t from, int64_t to, uint8_t verify, uint8_t redraw)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t)
    return;
  // The ends may come in either order: 9 and 4 select 4 to 9. Equal ends clear the selection.
  const int64_t start = _Clamp(t, std::min(from, to)), end = _Clamp(t, std::max(from, to));
  if (start == t->SelectionStart && end == t->SelectionEnd)
    return;
  // The cursor follows to the end of the range, with update false so the selection is left to the
  // lines below.
  _XyText_SetInsertion(w, nullptr, end, 0, false, t->CursorPositionVisible, verify);
  if (start < end)
    _XyText_SetSelection(w, start, end);
  else
    _XyText_ClearSelection(w);
  if (redraw)
    _XyText_RedrawNow(w);
}

void XyText_ClearSelection(XyWidget *w)
{
  if (_XyText_Of(w) && _XyText_ClearSelection(w))
    _XyText_RedrawNow(w);
}

int64_t XyText_GetLastPosition(XyWidget *w)
{
  XyTextPart *t = _XyText_Of(w);
  return t && t->String.Count > 0 ? t->StringLength : 0;
}

int64_t XyText_GetInsertionPosition(XyWidget *w)
{
  XyTextPart *t = _XyText_Of(w);
  return t ? t->CursorPosition : 0;
}

// Column and line count from 1, so a widget that is no text reports 1 and 1 with position 0.
int64_t XyText_GetInsertionPositionXY(XyWidget *w, int64_t *column, int64_t *line)
{
  XyTextPart *t = _XyText_Of(w);
  if (column)
    *column = t ? t->CursorColumn + 1 : 1;
  if (line)
    *line = t ? t->CursorLine + 1 : 1;
  return t ? t->CursorPosition : 0;
}

void XyText_SetInsertionPosition(XyWidget *w, int64_t position, uint8_t verify, uint8_t redraw)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t)
    return;
  if (!_XyText_SetInsertion(w, nullptr, position, 0, false, t->CursorPositionVisible, verify))
    return;
  if (redraw)
    _XyText_RedrawNow(w);
}

int64_t XyText_GetTopPosition(XyWidget *w)
{
  return XyText_GetTopPositionXY(w, nullptr, nullptr);
}

int64_t XyText_GetTopPositionXY(XyWidget *w, int64_t *column, int64_t *line)
{
  XyTextPart *t = _XyText_Of(w);
  XyScrolledWindowPart *s = t ? _XyScrolledWindow_Part(w->Parent) : nullptr;
  int64_t c = 0, l = 0, position = 0;
  if (s && s->OffsetX >= 0 && s->OffsetY >= 0 && t->String.Count > 0)
    position = _XyText_PositionAtPixel(w, s->OffsetX, s->OffsetY, &c, &l);
  if (column)
    *column = c + 1;
  if (line)
    *line = l + 1;
  return position;
}

void XyText_SetTopPosition(XyWidget *w, int64_t position, uint8_t redraw)
{
  if (_XyText_Of(w) && _ScrollTo(w, position) && redraw)
    _XyText_RedrawNow(w);
}

void XyText_SetTopPositionAndInsertionPosition(XyWidget *w, int64_t top, int64_t insertion,
                                               uint8_t verify, uint8_t redraw)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t)
    return;
  // Clamped here as well, so the comparison with the cursor below is made on a position that can
  // be reached.
  insertion = _Clamp(t, insertion);
  bool changed = _ScrollTo(w, top);
  if (insertion != t->CursorPosition) {
    // Visible is false, since showing the cursor could scroll away from the top position just set.
    if (!_XyText_SetInsertion(w, nullptr, insertion, 0, false, false, verify))
      return;
    changed = true;
  }
  if (redraw && changed)
    _XyText_RedrawNow(w);
}

int32_t XyText_GetVisibleCols(XyWidget *w)
{
  XyTextPart *t = _XyText_Of(w);
  return t ? t->VisibleColumns : 0;
}

int32_t XyText_GetVisibleRows(XyWidget *w)
{
  XyTextPart *t = _XyText_Of(w);
  return t ? t->VisibleRows : 0;
}

// Points outside the text area are pulled to its edge first, then shifted by the scroll offsets:
// with the area at 10 and a scroll of 40, x 25 becomes 55. Column and line count from 0 here,
// unlike in XyText_GetTopPositionXY.
int64_t XyText_PixelXYToTextPos(XyWidget *w, int32_t x, int32_t y, int64_t *column, int64_t *line)
{
  XyTextPart *t = _XyText_Of(w);
  if (column)
    *column = 0;
  if (line)
    *line = 0;
  if (!t)
    return 0;
  int32_t sx, sy;
  _XyText_ScrollOffset(w, &sx, &sy);
  // The inner max keeps the upper bound from falling below 0, which std::clamp doesn't allow.
  const int32_t px = std::clamp(x - t->TextAreaX, 0, std::max(0, t->TextAreaWidth)) + sx + t->ScrollX;
  const int32_t py = std::clamp(y - t->TextAreaY, 0, std::max(0, t->TextAreaHeight)) + sy + t->ScrollY;
  if (px < 0 || py < 0)
    return 0;
  return _XyText_PositionAtPixel(w, px, py, column, line);
}

void XyText_SetHighlight(XyWidget *w, int64_t start, int64_t end, int mode, YcRGBAiColor color,
                         unsigned long pixel, uint8_t redraw)
{
  XyTextPart *t = _XyText_Of(w);
  if (!t || start == end)
    return;
  XyTextWidgetPart *l = _XyTextLines(w);
  XyTextHighlight *found = nullptr;
  // Only an exact match of both ends counts as the same highlight; overlapping ranges are kept as
  // separate entries.
  for (int64_t i = 0; l->Highlights && i < l->Highlights_Count; i++)
    if (l->Highlights[i].Start == start && l->Highlights[i].End == end)
      found = &l->Highlights[i];
  if (mode == XYTEXT_HIGHLIGHT_ADD) {
    if (found) {
      // Compared before the color is overwritten, so setting the same color again causes no
      // redraw.
      const bool same = !memcmp(&found->Color, &color, sizeof color);
      found->Color = color;
      found->Pixel = pixel;
      if (!same && redraw)
        _XyText_RedrawNow(w);
      return;
    }
    if (l->Highlights_Count >= l->Highlights_Allocated) {
      // The capacity goes 8, 16, 32 and so on. The result of realloc is checked before it is
      // stored, so the old array survives a failed allocation.
      const int64_t grown = std::max<int64_t>(8, 2 * l->Highlights_Allocated);
      auto *more = (XyTextHighlight *)realloc(l->Highlights, (size_t)grown * sizeof(XyTextHighlight));
      if (!more)
        return;
      l->Highlights = more;
      l->Highlights_Allocated = grown;
    }
    XyTextHighlight h = {};
    h.Start = start;
    h.End = end;
    h.Color = color;
    h.Pixel = pixel;
    l->Highlights[l->Highlights_Count++] = h;
    l->HighlightsValid = 0;
  } else if (mode == XYTEXT_HIGHLIGHT_REMOVE) {
    if (!found)
      return;
    // The later entries move down by one, which keeps their order; the capacity is unchanged.
    std::copy(found + 1, l->Highlights + l->Highlights_Count, found);
    l->Highlights_Count--;
  } else {
    return;
  }
  if (redraw)
    _XyText_RedrawNow(w);
}

// The widget takes over the array, which must come from malloc because it is later freed or grown
// with realloc. Passing the array already held keeps it and only updates the count.
void XyText_SetHighlights(XyWidget *w, XyTextHighlight *highlights, int64_t count, uint8_t redraw)
{
  if (!_XyText_Of(w))
    return;
  XyTextWidgetPart *l = _XyTextLines(w);
  if (l->Highlights != highlights)
    free(l->Highlights);
  l->Highlights = highlights;
  // The capacity equals the count, so the next added highlight reallocates. A null array counts as
  // empty whatever count says.
  l->Highlights_Count = l->Highlights_Allocated = highlights ? std::max<int64_t>(count, 0) : 0;
  l->HighlightsValid = 0;
  if (redraw)
    _XyText_RedrawNow(w);
}

void XyText_ClearHighlights(XyWidget *w)
{
  if (!_XyText_Of(w))
    return;
  XyTextWidgetPart *l = _XyTextLines(w);
  free(l->Highlights);
  l->Highlights = nullptr;
  l->Highlights_Count = l->Highlights_Allocated = 0;
}

int XyText_GetSubstring(XyWidget *)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "XyText_GetSubstring", "TextFunctions", __LINE__,
         YCodeYellow, YCodeNormal);
  fflush(stdout);
  return 0;
}

// Each table is read as 256 entries indexed by byte value, not as a string, so it must have that
// full size. A nonzero entry marks a terminator, and a null table leaves its set as it is.
void XyText_SetWordTerminators(XyWidget *w, const char *startTable, const char *endTable)
{
  if (!_XyText_Of(w))
    return;
  XyTextWidgetPart *l = _XyTextLines(w);
  for (auto [set, table] : {std::pair{l->WordStart, startTable}, {l->WordEnd, endTable}}) {
    if (!table)
      continue;
    for (int c = 0; c < 256; c++) {
      if (table[c])
        set[c >> 3] |= (uint8_t)(1u << (c & 7));
      else
        set[c >> 3] &= (uint8_t)~(1u << (c & 7));
    }
  }
}
