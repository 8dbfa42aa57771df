// The multi-line text widget's actions and its default key and pointer
// bindings: pointer selection and pasting, wheel scrolling, cursor moves
// by character, line, page and whole text, typing, deleting, the
// clipboard and undo.
#include <stdio.h>

#include <algorithm>
#include <string>

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/StrCompare.h"
#include "xy/ScrollBar.h"
#include "TextFieldPrivate.h"
#include "TextPrivate.h"
#include "../Private.h"

namespace {

constexpr uint32_t _BUTTON_PRESS = 4, _MOTION_NOTIFY = 6;
// Delay before the first tick of a drag scroll and between ticks, so the cursor moves at most
// about 50 times a second.
constexpr int32_t _SCROLL_MS = 20;

XyTextPart *_T(XyWidget *w)
{
  return _XyText_Part(w);
}

// Only the first parameter is looked at. A null list, a null count and a count of 0 all read as no
// parameter, so the actions can be called without any.
const char *_Param(char **params, uint32_t *count)
{
  return params && count && *count > 0 ? params[0] : nullptr;
}

// The parameter "S" extends the cursor moves by character and line.
bool _S(char **params, uint32_t *count)
{
  const char *p = _Param(params, count);
  return p && !strcmp(p, "S");
}

// The parameter "extend" extends the page and whole-text moves.
bool _Extend(char **params, uint32_t *count)
{
  const char *p = _Param(params, count);
  return p && YStr_Equal(p, "extend");
}

struct _Point {
  int32_t X, Y;
};

_Point _Pointer(XyEvent *event)
{
  if (!event)
    return {0, 0};
  if (event->Type == _MOTION_NOTIFY) {
    // A motion event can carry several points, and the last one recorded is used. A count of 3
    // reads History[2], a count of 0 reads History[0], and a count above the array's size is cut
    // to it.
    const uint32_t n = std::min<uint32_t>(event->Motion.HistoryCount, XYEVENT_MOTION_HISTORY);
    const XyMotionEntry &e = event->Motion.History[n > 0 ? n - 1 : 0];
    return {e.X, e.Y};
  }
  return {event->Button.X, event->Button.Y};
}

// Event times are divided by 1000 for the selection request: 2500000 becomes 2500. No event gives
// 0.
uint64_t _TimeMs(XyEvent *event)
{
  return event ? (uint64_t)event->Button.Time / 1000 : 0;
}

int64_t _PositionAt(XyWidget *w, XyEvent *event)
{
  const _Point p = _Pointer(event);
  return XyText_PixelXYToTextPos(w, p.X, p.Y, nullptr, nullptr);
}

void _Redraw(XyWidget *w)
{
  _XyText_RedrawNow(w);
}

// Changes the scroll offset at most, and only if the widget is set to keep its cursor visible.
// Callers redraw afterwards.
void _Visible(XyWidget *w)
{
  if (_T(w)->CursorPositionVisible)
    _XyText_ShowCursor(w);
}

XyScrollBarPart *_Bar(XyScrolledWindowPart *s)
{
  return s && s->ScrollBarY ? &((XyScrollBarWidget *)s->ScrollBarY)->ScrollBar : nullptr;
}

// The vertical bar scrolled by the amount at once.
void _ScrollNow(XyScrolledWindowPart *s, int direction, int32_t amount)
{
  // The 0 is the number of smooth steps, where _Wheel passes the bar's own setting. Amounts of
  // zero or less are ignored, so callers need not test what is left to scroll.
  if (s && s->ScrollBarY && amount > 0)
    Xy_ScrollbarScroll(s->ScrollBarY, direction, amount, 0, Xy_SmoothScrollIncrementTimer_us);
}

// ----- pointer -----

void _GrabFocus(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  XyTextPart *t = _T(w);
  const int64_t position = _PositionAt(w, event), before = t->CursorPosition;
  bool changed = false;
  if (position != before) {
    // A refusal by the motion callback ends the action here: cursor, anchor, selection and focus
    // all stay as they were.
    if (!_XyText_MotionVerify(w, event, before, position))
      return;
    _XyText_PutCursor(w, position);
    _XyText_CursorMoved(w, event, before, position);
    changed = true;
  }
  // The anchor is the fixed end of a drag. _Button1Motion selects from here to wherever the
  // pointer goes.
  t->DragAnchor = position;
  changed |= _XyText_ClearSelection(w);
  const int focus = Xy_SetFocus(w, 1, 1);
  // The old selection is cleared above, before this step, so that the word chosen by a double
  // click survives. The word is looked up once the cursor is already at the click.
  if (_XyText_DoubleClick(w))
    _XyText_SelectWord(w, event);
  if (_S(params, count)) {
    changed |= _XyText_SetSelection(w, 0, t->StringLength);
  }
  t->BlinkPhase = 255;
  // A full redraw is made if something changed and Xy_SetFocus returned 0. Otherwise blending the
  // cursor is enough, provided the widget has blend layers.
  if (changed && focus == 0)
    _Redraw(w);
  else if (w->BlendLayersMax > 0)
    _XyTextField_BlendCursor(w);
}

void _PasteSelection(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  // The primary selection goes in at the pointer, while _PasteClipboard uses the cursor's
  // position.
  _XyText_RequestPaste(w, XySelectionPRIMARY, _PositionAt(w, event), _TimeMs(event));
}

void _ScrollTick(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *w = (XyWidget *)closure;
  XyTextPart *t = _T(w);
  // The timer has fired, so its id is dropped at once. _Button1Motion starts a timer when this
  // field is 0, and a stale id would keep it from doing so.
  t->ScrollTimer = 0;
  // Ends the scrolling when there is no text, or when the last motion left no drag distance on
  // either axis. The redraw shows the final state.
  if (t->String.Count <= 0 || (t->DragX == 0 && t->DragY == 0)) {
    _Redraw(w);
    return;
  }
  bool moved = false;
  // The sign alone of the distance is used, so each tick moves one character or one line however
  // far out the pointer is.
  if (t->DragX != 0)
    moved = _XyText_Step(w, nullptr, t->DragX > 0 ? 1 : -1, true);
  if (t->DragY != 0)
    moved = _XyText_CursorLines(w, nullptr, t->DragY > 0 ? 1 : -1, 1);
  if (moved)
    _Visible(w);
  _Redraw(w);
  // The next tick is set if the cursor moved, so holding the pointer outside at the start or end
  // of the text does not keep a timer running.
  if (moved)
    t->ScrollTimer = XyTimeOut_Add(_SCROLL_MS, _ScrollTick, w);
}

void _Button1Motion(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyTextPart *t = _T(w);
  const _Point p = _Pointer(event);
  int32_t dx, dy;
  // Run before the test for still, because that test reads DragX and DragY as this motion leaves
  // them.
  _XyText_DragPoint(t, p.X, p.Y, &dx, &dy);
  int32_t sx, sy;
  _XyText_ScrollOffset(w, &sx, &sy);
  const bool still = t->DragX == 0 && t->DragY == 0;
  if (t->DragExtend && t->DragAnchor >= 0) {
    // The drag point is in the widget's coordinates and the lookup wants the text's, so the scroll
    // offset is added: 30 with the view scrolled by 100 looks up 130.
    const int64_t position = _XyText_PositionAtPixel(w, dx + sx, dy + sy, nullptr, nullptr);
    const int64_t before = t->CursorPosition;
    if (position != before) {
      if (!_XyText_MotionVerify(w, event, before, position))
        return;
      _XyText_PutCursor(w, position);
      _XyText_CursorMoved(w, event, before, position);
      _Visible(w);
      // The ends are passed in drag order, so dragging backwards gives an anchor greater than the
      // position.
      _XyText_SetSelection(w, t->DragAnchor, position);
      t->BlinkPhase = 255;
    }
    // While the drag scrolls, _ScrollTick does the redrawing, so it is done here just for a
    // pointer that causes no scrolling.
    if (still)
      _Redraw(w);
  }
  // At most one timer is pending: it is stopped once the distance is zero on both axes, and
  // started only when none is set.
  if (still)
    _XyText_StopScroll(t);
  else if (!t->ScrollTimer)
    t->ScrollTimer = XyTimeOut_Add(_SCROLL_MS, _ScrollTick, w);
}

// A wheel notch and the notches queued behind it scroll three lines each.
void _Wheel(XyWidget *w, XyEvent *event, int direction)
{
  XyScrolledWindowPart *s = _XyText_Scrolled(w);
  XyScrollBarPart *bar = _Bar(s);
  if (!bar || !event || event->Type != _BUTTON_PRESS)
    return;
  // The count covers the notches behind this event. With 2 queued and a line of 15 pixels the bar
  // moves (3 * 2 + 3) * 15 = 135 pixels in one go. Without a font the line is 0, and so is the
  // distance.
  const int32_t queued = XyUnbufferButtonEvents(w, event->Button.Button);
  XyFontSize *font = _XyTextField_Font(w);
  const int32_t line = font ? (int32_t)(font->Ascent + font->Descent) : 0;
  Xy_ScrollbarScroll(s->ScrollBarY, direction, (3 * queued + 3) * line,
                     bar->ScrollWheelSmoothSteps, Xy_SmoothScrollIncrementTimer_us);
}

void _ScrollUp(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _Wheel(w, event, XYSCROLL_UP);
}

void _ScrollDown(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _Wheel(w, event, XYSCROLL_DOWN);
}

// ----- focus and selection -----

void _GettingFocus(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _XyTextField_StartBlink(w);
}

void _LosingFocus(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  // Blinking stops before the redraw, so the redraw shows the cursor as it is left.
  // ActivateOnLeave is cleared in _Init, so the callback is not made on leaving unless that is
  // changed later.
  _XyTextField_StopBlink(w);
  _Redraw(w);
  if (_T(w)->ActivateOnLeave)
    _XyText_Activate(w, event, XYCR_TEXT_LOSING_FOCUS, (int32_t)XyX_ModifiersFromEvent(event));
}

void _SelectWordAction(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _XyText_SelectWord(w, event);
}

void _SelectAll(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _XyText_SetSelection(w, 0, _T(w)->StringLength);
  _Redraw(w);
}

void _Activate(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  int32_t modifiers = 0;
  // Modifiers are taken from events of type 2 alone, and just bits 1 and 4 of the state are kept,
  // at the same values. A state of 5 gives 5, and a state of 8 gives 0.
  if (event && event->Type == 2)
    modifiers = (event->Key.State & 1 ? 1 : 0) | (event->Key.State & 4 ? 4 : 0);
  _XyText_Activate(w, event, XYCR_TEXT_ACTIVATE, modifiers);
}

// ----- cursor moves -----

void _Move(XyWidget *w, XyEvent *event, int direction, bool extend)
{
  // A step that moved nothing needs no scrolling and no redraw.
  if (!_XyText_Step(w, event, direction, extend))
    return;
  _Visible(w);
  _Redraw(w);
}

void _Forward(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _Move(w, event, 1, _S(params, count));
}

void _Backward(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _Move(w, event, -1, _S(params, count));
}

void _KeySelect(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  // This action extends in both directions without being asked by an "S". A parameter other than
  // left or right does nothing.
  const char *p = _Param(params, count);
  if (p && !strcmp(p, "left"))
    _Move(w, event, -1, true);
  else if (p && !strcmp(p, "right"))
    _Move(w, event, 1, true);
}

void _Up(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  // Bit 1 extends the selection, so "S" turns 6 into 7, the value _ShiftUp passes. No _Visible or
  // _Redraw follows here; _ScrollTick, which passes 1 alone, calls both itself.
  _XyText_CursorLines(w, event, -1, 6 | (_S(params, count) ? 1 : 0));
}

void _Down(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _XyText_CursorLines(w, event, 1, 6 | (_S(params, count) ? 1 : 0));
}

void _ShiftUp(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _XyText_CursorLines(w, event, -1, 7);
}

void _ShiftDown(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _XyText_CursorLines(w, event, 1, 7);
}

// Start or end of the whole text, scrolled there at once.
void _ToEnd(XyWidget *w, XyEvent *event, bool end, bool extend)
{
  // Works under an application-defined scrolled window; elsewhere the action returns without
  // moving the cursor.
  XyScrolledWindowPart *s = _XyText_Scrolled(w);
  if (!s)
    return;
  XyTextPart *t = _T(w);
  bool changed = false;
  // The insertion is told not to bring the cursor into view, because the scrolling below does
  // that. _LineEnd passes CursorPositionVisible in the same place.
  if (end ? t->CursorPosition < t->StringLength : t->CursorPosition > 0)
    changed = _XyText_SetInsertion(w, event, end ? t->StringLength : 0, extend ? 1 : 0, true,
                                   false, true);
  // The distance left to scroll, taken after the cursor has moved. For text 1000 high, a view of
  // 300 and an offset of 200, the end is 500 away and the start 200. The view is scrolled even if
  // the cursor was already there.
  const int32_t rest = end ? t->StringHeight - (s->VisibleHeight + s->OffsetY) : s->OffsetY;
  if (rest > 0) {
    _ScrollNow(s, end ? XYSCROLL_DOWN : XYSCROLL_UP, rest);
    changed = true;
  }
  if (changed)
    _Redraw(w);
}

void _BeginningOfFile(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _ToEnd(w, event, false, _Extend(params, count));
}

void _EndOfFile(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _ToEnd(w, event, true, _Extend(params, count));
}

void _Page(XyWidget *w, XyEvent *event, bool next, char **params, uint32_t *count)
{
  int64_t lines = 0;
  // One call yields two measures: the pixels to scroll and the lines to move the cursor. A line
  // count of -1 means the move goes all the way to the start or end of the text.
  const int32_t amount = _XyText_PageAmount(w, next, &lines);
  const bool extend = _Extend(params, count);
  if (lines == -1) {
    _ToEnd(w, event, next, extend);
    return;
  }
  // With nothing to scroll the move carries the same 6 as the arrow keys. When the page is
  // scrolled below, those bits are left out. Twenty lines back with no scrolling and "extend" is a
  // move of -20 with 7.
  if (lines > 0)
    _XyText_CursorLines(w, event, next ? lines : -lines, (extend ? 1 : 0) | (amount == 0 ? 6 : 0));
  if (amount != 0)
    _ScrollNow(_XyText_Scrolled(w), next ? XYSCROLL_DOWN : XYSCROLL_UP, amount);
}

void _NextPage(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _Page(w, event, true, params, count);
}

void _PreviousPage(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _Page(w, event, false, params, count);
}

// To the start or the end of the cursor's line.
void _LineEnd(XyWidget *w, XyEvent *event, bool end, bool extend)
{
  XyTextPart *t = _T(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  // CursorLine can be stale or the lines not built, so the index is tested before it is used.
  if (!l->Lines || t->CursorLine >= l->Lines_Count)
    return;
  const int64_t start = _XyText_LineStart(w, t->CursorLine);
  // A line that starts at 40 and holds 12 characters ends at 52. If the cursor is already at the
  // target, no callback is made and no redraw follows.
  const int64_t target = end ? start + l->Lines[t->CursorLine].Characters : start;
  if (target == t->CursorPosition || (!end && t->CursorPosition == 0))
    return;
  if (_XyText_SetInsertion(w, event, target, extend ? 1 : 0, true, t->CursorPositionVisible, true))
    _Redraw(w);
}

void _BeginningOfLine(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _LineEnd(w, event, false, _Extend(params, count));
}

void _EndOfLine(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _LineEnd(w, event, true, _Extend(params, count));
}

// ----- editing -----

// After a deletion: the cursor shown, the string rebuilt, the value-changed
// callback and a redraw.
void _Deleted(XyWidget *w, XyEvent *event)
{
  // Both delete actions come here after _DeleteRange has succeeded. The value-changed callback
  // runs after the string has been rebuilt, so it sees the new text.
  _Visible(w);
  _XyText_Refresh(w);
  _XyText_ValueChanged(w, event);
  _Redraw(w);
}

// The range [from, to) deleted with verify as one undo step; the cursor
// goes to its start and the selection goes.
bool _DeleteRange(XyWidget *w, XyEvent *event, int64_t from, int64_t to, const char *label)
{
  XyTextPart *t = _T(w);
  if (!t->Editable || to <= from)
    return false;
  // The callback is asked before anything is touched, with no replacement text. A refusal returns
  // false, as do a read-only text and an empty range, and the caller then skips _Deleted.
  if (!_XyText_ModifyVerify(w, event, from, to, nullptr, 0, XYTEXT_FORMAT_8BIT))
    return false;
  const int64_t before = t->CursorPosition;
  XyTextEdit edit;
  _XyText_EditBegin(w, edit);
  _XyText_Delete(w, from, to - from, edit.List, &edit.Op);
  // The edit is closed with the cursor's place before and after the deletion, which is why the old
  // position is saved before the text changes.
  _XyText_EditEnd(w, edit, label, true, before, from);
  _XyText_PutCursor(w, from);
  _XyText_ClearSelection(w);
  return true;
}

void _DeleteNext(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyTextPart *t = _T(w);
  // An equal start and end means no selection. A selection is deleted whole wherever the cursor
  // is; without one, the end of the text has nothing to delete.
  const bool selected = t->SelectionStart < t->SelectionEnd;
  if (!selected && t->CursorPosition >= t->StringLength)
    return;
  const bool done = selected ? _DeleteRange(w, event, t->SelectionStart, t->SelectionEnd,
                                            "Delete next characters")
                             : _DeleteRange(w, event, t->CursorPosition, t->CursorPosition + 1,
                                            "Delete next character");
  if (done)
    _Deleted(w, event);
}

void _DeletePrevious(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyTextPart *t = _T(w);
  const bool selected = t->SelectionStart < t->SelectionEnd;
  bool done = false;
  if (selected)
    done = _DeleteRange(w, event, t->SelectionStart, t->SelectionEnd, "Delete previous characters");
  else if (t->CursorPosition > 0)
    done = _DeleteRange(w, event, t->CursorPosition - 1, t->CursorPosition,
                        "Delete previous character");
  if (done)
    _Deleted(w, event);
}

void _DeleteToEndOfLine(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyTextPart *t = _T(w);
  if (!t->Editable || t->EditCompoundString)
    return;
  if (t->StringW) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s wchar\n", "XyA_DeleteToEndOfLine", "TextBindings",
           __LINE__, YCodeYellow, YCodeNormal);
    fflush(stdout);
    return;
  }
  if (!t->String8)
    return;
  const int64_t c = t->CursorPosition;
  // The search starts at the cursor, limited to the text's length so that it begins no later than
  // the terminating null.
  const char *newline = strchr(t->String8 + std::min(c, t->StringLength), '\n');
  // The line feed itself stays. In "abc", a line feed and "def" with the cursor at 1, the feed is
  // at 3 and [1, 3) goes, which leaves "a" above "def". A cursor on the feed, or a last line
  // without one, changes nothing.
  if (!newline || newline - t->String8 == c)
    return;
  const int64_t at = newline - t->String8;
  if (!_XyText_ModifyVerify(w, event, c, at, nullptr, 0, XYTEXT_FORMAT_8BIT))
    return;
  // The null list and operation mean this deletion is not recorded as an undo step, unlike those
  // made through _DeleteRange.
  _XyText_Delete(w, c, at - c, nullptr, nullptr);
  _XyText_Rebuild(w);
  _XyText_ValueChanged(w, event);
  _Redraw(w);
}

// Text typed or put in at the cursor, replacing a selection.
void _Put(XyWidget *w, XyEvent *event, const char *text8, const int32_t *textW, int64_t n,
          bool record, const char *insertLabel, const char *replaceLabel)
{
  XyTextPart *t = _T(w);
  const int64_t before = t->CursorPosition;
  const bool selected = t->SelectionStart < t->SelectionEnd;
  // The cursor ends up behind the new text, counted from where that text goes in. One character
  // replacing the selection 4 to 9 leaves it at 5. Computed first, because the edit changes the
  // selection's ends.
  const int64_t after = (selected ? t->SelectionStart : before) + n;
  XyTextEdit edit;
  _XyText_EditBegin(w, edit);
  // Without a list the edit leaves no undo step. The edit is still begun and ended in pairs, also
  // when the insertion fails, and the last call learns from done && record whether there is
  // anything to keep.
  YOps *list = record ? edit.List : nullptr;
  const bool done = selected ? _XyText_Replace(w, t->SelectionStart, t->SelectionEnd, text8,
                                               textW, n, true, event, list, &edit.Op)
                             : _XyText_Insert(w, before, text8, textW, n, true, event, list,
                                              &edit.Op);
  _XyText_EditEnd(w, edit, selected ? replaceLabel : insertLabel, done && record, before, after);
  if (!done)
    return;
  // Placed before the callbacks, so that they find the text and the cursor in their final state.
  _XyText_PutCursor(w, after);
  _Visible(w);
  _XyText_ValueChanged(w, event);
  _XyText_CursorMoved(w, event, before, t->CursorPosition);
  _Redraw(w);
}

void _SelfInsert(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyTextPart *t = _T(w);
  // Tested here because _Put does not look at Editable itself; _NewlineAndIndent does the same.
  if (!t->Editable || !event)
    return;
  const uint32_t keysym = _XyText_TypedCode(event);
  if (!keysym)
    return;
  const char narrow[] = {(char)keysym, 0};
  const int32_t wide[] = {(int32_t)keysym, 0};
  // The byte form is used when the text is not wide and UseWString is off. That resource defaults
  // to 1, so typed characters normally travel as 32-bit codes.
  const bool eight = !t->StringW && !t->UseWString;
  _Put(w, event, eight ? narrow : nullptr, eight ? nullptr : wide, 1, true, "Insert character",
       "Replace character(s)");
}

// A line feed and the indentation of the cursor's line.
void _NewlineAndIndent(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyTextPart *t = _T(w);
  if (!t->Editable)
    return;
  std::string text = "\n";
  XyTextWidgetPart *l = _XyTextLines(w);
  if (l->Lines && t->CursorLine < l->Lines_Count) {
    const XyTextLine &line = l->Lines[t->CursorLine];
    bool done = false;
    // Collects leading blanks across segments. A tab segment adds a tab, and a text segment adds
    // its spaces and ends the scan if more follows them. A segment of spaces alone lets the scan
    // go on, and a wide one ends it. A tab followed by "  if" gives a line feed, a tab and two
    // spaces.
    for (int64_t i = 0; line.First && i < line.Segments && !done; i++) {
      const XyStringBinarySegment &s = line.First[i];
      if (s.Text == XyTab) {
        text += '\t';
      } else if (s.Text && !s.WText) {
        const char *c = s.Text;
        while (*c == ' ')
          text += *c++;
        done = *c != 0;
      } else if (s.WText) {
        done = true;
      }
    }
  }
  // The insertion is not recorded for undo, so the two labels stay empty.
  _Put(w, event, text.c_str(), nullptr, (int64_t)text.size(), false, "", "");
}

void _CutClipboard(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  // Needed because _DeleteNext without a selection would delete the character after the cursor.
  // The copy has to come before the deletion, while the selected text still exists.
  if (_T(w)->SelectionStart >= _T(w)->SelectionEnd)
    return;
  _XyText_CopyToClipboard(w);
  _DeleteNext(w, event, params, count);
}

void _CopyClipboard(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _XyText_CopyToClipboard(w);
}

void _PasteClipboard(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  // The clipboard goes in at the cursor, with the key event's time scaled as in _TimeMs.
  _XyText_RequestPaste(w, XySelectionCLIPBOARD, _T(w)->CursorPosition,
                       event ? (uint64_t)event->Key.Time / 1000 : 0);
}

void _Undo(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  XyText_Undo(w, nullptr);
}

void _Redo(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  XyText_Redo(w, nullptr);
}

} // namespace

// The names are what translations refer to, so renaming one breaks the bindings that use it.
// Several, such as select-all, activate and newline-and-indent, have no default binding and are
// there for translations set elsewhere.
XyAction _XyText_Actions[] = {
  {"delete-to-end-of-line", _DeleteToEndOfLine},
  {"XyAs_GrabFocus", _GrabFocus},
  {"XyAs_Undo", _Undo},
  {"XyAs_Redo", _Redo},
  {"extend-end", _XyText_ExtendEnd},
  {"select-word", _SelectWordAction},
  {"paste_selection", _PasteSelection},
  {"getting-focus", _GettingFocus},
  {"losing-focus", _LosingFocus},
  {"key-select", _KeySelect},
  {"forward-character", _Forward},
  {"backward-character", _Backward},
  {"previous-line", _Up},
  {"next-line", _Down},
  {"next-page", _NextPage},
  {"previous-page", _PreviousPage},
  {"beginning-of-file", _BeginningOfFile},
  {"end-of-file", _EndOfFile},
  {"process-shift-up", _ShiftUp},
  {"process-shift-down", _ShiftDown},
  {"delete-next-character", _DeleteNext},
  {"delete-previous-character", _DeletePrevious},
  {"beginning-of-line", _BeginningOfLine},
  {"end-of-line", _EndOfLine},
  {"self-insert", _SelfInsert},
  {"activate", _Activate},
  {"select-all", _SelectAll},
  {"extend-adjust", _Button1Motion},
  {"cut-clipboard", _CutClipboard},
  {"copy-clipboard", _CopyClipboard},
  {"paste-clipboard", _PasteClipboard},
  {"newline-and-indent", _NewlineAndIndent},
  {"scroll-up", _ScrollUp},
  {"scroll-down", _ScrollDown},
};

const uint32_t _XyText_ActionCount = sizeof _XyText_Actions / sizeof _XyText_Actions[0];

// The "0" passed to XyAs_GrabFocus is not "S", so a plain click does not select everything.
// Shifted and unshifted keys are separate lines with s and ~s. Return types a line feed through
// self-insert without indenting, and osfBeginLine and osfEndLine go to the ends of the whole text.
// The general key line stands last, behind the lines for particular keys.
const char _XyText_Translations[] = "<Btn1Down>:    XyAs_GrabFocus(0)\n"
                                    "<Btn1Up>:       extend-end(0)\n"
                                    "<Btn2Down>:     paste_selection(0)\n"
                                    "<Btn4Down>:     scroll-up(0) \n"
                                    "<Btn5Down>:     scroll-down(0) \n"
                                    "~c ~m ~a <Btn1Motion>:  extend-adjust(extend-adjust)\n"
                                    "<FocusIn>:         getting-focus()\n"
                                    "<FocusOut>:        losing-focus()\n"
                                    "~s <Key>osfLeft:   backward-character()\n"
                                    "s <Key>osfLeft:    backward-character(S)\n"
                                    "~s <Key>osfRight:  forward-character()\n"
                                    "s <Key>osfRight:        forward-character(S)\n"
                                    "~s <Key>osfUp:          previous-line()\n"
                                    "s <Key>osfUp:           process-shift-up()\n"
                                    "~s <Key>osfDown:\tnext-line()\n"
                                    "s <Key>osfDown:\t\tprocess-shift-down(S)\n"
                                    "~s <Key>osfPageUp:\tprevious-page()\n"
                                    "s <Key>osfPageUp:\tprevious-page(extend)\n"
                                    "~s <Key>osfPageDown:\tnext-page()\n"
                                    "s <Key>osfPageDown:\tnext-page(extend)\n"
                                    "~s <Key>osfBeginLine:\tbeginning-of-file()\n"
                                    "s <Key>osfBeginLine:\tbeginning-of-file(extend)\n"
                                    "~s <Key>osfEndLine:\tend-of-file()\n"
                                    "s <Key>osfEndLine:\tend-of-file(extend)\n"
                                    "~Shift Ctrl <Key>X:\t      cut-clipboard()\n"
                                    "~Shift Ctrl <Key>C:\t      copy-clipboard()\n"
                                    "~Shift Ctrl <Key>V:\t      paste-clipboard()\n"
                                    "~Shift Ctrl <Key>Z:\t      XyAs_Undo()\n"
                                    "~Shift Ctrl <Key>Y:\t      XyAs_Redo()\n"
                                    "<Key>Return:        self-insert()\n"
                                    "<Key>osfDelete:     delete-next-character()\n"
                                    "<Key>osfBackSpace:  delete-previous-character()\n"
                                    "~Alt ~Ctrl <Key>:        self-insert()";
