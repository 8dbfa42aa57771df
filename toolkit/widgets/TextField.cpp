// The text field: one line of wide text scrolled sideways inside its
// frame, edited by keys, selected by pointer and keys, and exchanged
// through PRIMARY and CLIPBOARD with the shared editing machinery.
#include <stdio.h>

#include <vector>

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/StrWide.h"
#include "TextFieldPrivate.h"
#include "../Private.h"

namespace {

// X's modifier bits for Shift and Control and its motion event type.
constexpr uint32_t _SHIFT = 0x1, _CONTROL = 0x4;
constexpr uint32_t _MOTION_NOTIFY = 6;
// Each auto-scroll tick moves the cursor by one character, so 20 ms means at most about 50
// characters a second.
constexpr int32_t _SCROLL_MS = 20;

XyTextPart *_T(XyWidget *w)
{
  return _XyText_Part(w);
}

// The frame's thickness on one side. With the resource defaults, shadow 2, highlight 3 and gap 1,
// it is 6; callers double it for both sides.
int32_t _Frame(XyWidget *w)
{
  XyPrimitivePart *p = _XyTextField_Primitive(w);
  return (int32_t)(p->Base.Head.ShadowThickness + p->HighlightThickness + p->GapWidth);
}

// The width of code point 69, the letter E, in the field's font. _PreferredSize and _Layout take
// it as the width of one column.
int32_t _Advance69(XyWidget *w)
{
  const int32_t e[] = {69, 0};
  return _XyTextField_TextPixelX(w, e, 1);
}

// The boundary nearest to the pixel x of the text.
int64_t _Nearest(XyWidget *w, int32_t x)
{
  XyTextPart *t = _T(w);
  XyFontSize *font = _XyTextField_Font(w);
  if (!font || !t->StringW)
    return 0;
  // A scaled font measures in its own, larger pixels. With a factor of 2 the widget pixel 30 is
  // looked up as 60, the reverse of the division in _XyTextField_TextPixelX.
  if (font->AAFactor > 1)
    x = (int32_t)((float)x * font->AAFactor);
  return XyString_WGetClosestCharToPositionX(font, t->StringW, t->StringLength, x, nullptr);
}

// TopCharacter follows from the scroll, so whoever changes ScrollX calls this afterwards. A
// negative scroll on either axis counts as the text's start.
void _SyncTop(XyWidget *w)
{
  XyTextPart *t = _T(w);
  t->TopCharacter = t->ScrollX < 0 || t->ScrollY < 0 ? 0 : (int32_t)_Nearest(w, t->ScrollX);
}

// On a single line the column is the insertion position itself. CursorX is measured from the start
// of the text; the scroll is not taken off here.
void _Locate(XyWidget *w)
{
  XyTextPart *t = _T(w);
  t->CursorColumn = t->CursorPosition;
  t->CursorLine = 0;
  t->CursorX = _XyTextField_PixelX(w, t->CursorPosition);
  t->CursorY = 0;
}

// Scrolls just far enough for the cursor to lie in the area. With an area 100 wide and no scroll,
// a cursor at 130 scrolls to 30; going back to 20 then scrolls to 20, while anything from 30 to
// 130 leaves the scroll alone. It reads CursorColumn, so the cursor must have been located first.
void _ShowCursor(XyWidget *w)
{
  XyTextPart *t = _T(w);
  const int32_t x = _XyTextField_PixelX(w, t->CursorColumn);
  const int32_t sx = t->ScrollX, sy = t->ScrollY;
  if (x < t->ScrollX)
    t->ScrollX = x;
  else if (x > t->ScrollX + t->TextAreaWidth)
    t->ScrollX = x - t->TextAreaWidth;
  // The only line sits at 0, so a downward scroll is taken back to 0.
  if (0 < t->ScrollY)
    t->ScrollY = 0;
  else if (0 > t->ScrollY + t->TextAreaHeight)
    t->ScrollY = -t->TextAreaHeight;
  if (sx != t->ScrollX || sy != t->ScrollY)
    _SyncTop(w);
}

// No empty space opens at the right while text is hidden at the left.
void _PullBack(XyWidget *w)
{
  XyTextPart *t = _T(w);
  // For a scroll of 50, an area of 100 and text 120 wide the overflow is 30, and a scroll of 20
  // puts the text's end at the right edge. Text 80 wide gives 70, which stops at a scroll of 0.
  const int32_t overflow = t->ScrollX + t->TextAreaWidth - t->StringWidth;
  if (t->ScrollX > 0 && overflow > 0) {
    t->ScrollX = std::max(0, t->ScrollX - overflow);
    _SyncTop(w);
  }
}

// Runs after every rebuild of the drawable string. The width comes from the pixel position of the
// text's end, so it agrees with the cursor's positions; only the height comes from the measured
// extent. StringWidth has to be set before _PullBack, which compares the scroll with it.
void _Update(XyWidget *w)
{
  XyTextPart *t = _T(w);
  XyStringMetrics m = {};
  XyString_BinaryExtent(&t->String, &t->StringOptions.Tabs, 1, &m);
  int32_t size[2];
  _XyStringMetrics_ToSizeAndOffset(&m, size, nullptr);
  t->StringWidth = _XyTextField_PixelX(w, t->StringLength);
  t->StringHeight = size[1];
  _Locate(w);
  _PullBack(w);
}

// Redraws at once, without an event. Where blend layers are in use the cursor is blended on in a
// separate step, after the picture.
void _Redraw(XyWidget *w)
{
  _XyCore_Redraw(w, nullptr, _XyTextField_Draw, 1);
  if (w->BlendLayersMax > 0)
    _XyTextField_BlendCursor(w);
}

// PRIMARY as STRING blanks the codes from 128 up, and the text is always held wide. The optional
// hooks stay null, so the shared wide conversion and single-line cursor origin apply and edits
// never go into compound string segments.
const XyTextHooks _Hooks = {_Update, _Redraw, _ShowCursor, _Locate, true, true};

// With the default resources and an advance of 8 the width is 2 * 6 for the frame, 2 * (1 + 4) for
// the margins and 4 * 8 for the columns, 54 in all. Without a font only frame and margins count,
// and neither size falls below 1.
void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  XyPrimitivePart *p = _XyTextField_Primitive(w);
  XyTextPart *t = _T(w);
  const int32_t frame = _Frame(w);
  *width = 2 * frame + p->MarginLeft + p->MarginRight + 2 * (p->MarginSizeX + t->TextMarginSizeX);
  *height = 2 * frame + p->MarginTop + p->MarginBottom + 2 * (p->MarginSizeY + t->TextMarginSizeY);
  // Measuring the line also stores the text's vertical offset in StringOffset.
  if (_XyTextField_Font(w)) {
    *width += t->Columns * _Advance69(w);
    *height += _XyTextField_LineHeight(w, &t->StringOffset);
  }
  *width = std::max(*width, 1);
  *height = std::max(*height, 1);
}

// Derives the text area from the widget's size. With the default resources a width of 200 starts
// the area at 11 and leaves 200 - 2 * 11 = 178. A widget smaller than its frame and margins gives
// a negative size, which is why _PositionAt limits the area to 0 before clamping to it.
void _Layout(XyWidget *w)
{
  XyPrimitivePart *p = _XyTextField_Primitive(w);
  XyTextPart *t = _T(w);
  const int32_t f = _Frame(w);
  t->TextAreaX = f + p->MarginSizeX + p->MarginLeft + t->TextMarginSizeX;
  t->TextAreaY = f + p->MarginSizeY + p->MarginTop + t->TextMarginSizeY;
  t->TextAreaWidth = (int32_t)w->Width - 2 * (f + p->MarginSizeX + t->TextMarginSizeX) -
                     p->MarginLeft - p->MarginRight;
  t->TextAreaHeight = (int32_t)w->Height - 2 * (f + p->MarginSizeY + t->TextMarginSizeY) -
                      p->MarginTop - p->MarginBottom;
  const int32_t advance = _Advance69(w);
  // Only whole columns count: 178 pixels at an advance of 8 are 22. The test keeps a zero advance
  // out of the division.
  t->VisibleColumns = advance > 0 ? t->TextAreaWidth / advance : 1;
  t->VisibleRows = _XyTextField_Font(w)
                       ? t->TextAreaHeight / std::max(1, _XyTextField_LineHeight(w, nullptr))
                       : 1;
}

// Compares addresses, not characters, so a name is found only when the argument carries the same
// constant that XyN gives.
bool _Named(XyArg *args, uint32_t count, const char *name)
{
  for (uint32_t i = 0; args && i < count; i++)
    if (args[i].Name == name)
      return true;
  return false;
}

int32_t *_WideCopy(const int32_t *text)
{
  return text ? YStrDupW(text) : nullptr;
}

// The field's text becomes the buffer (taken over): cursor, selection and
// scroll start again at 0.
void _TakeText(XyWidget *w, int32_t *text)
{
  XyTextPart *t = _T(w);
  // The held buffers belong to the field and are released here, so the new text must be a separate
  // allocation that free() accepts, never the held buffer itself.
  free(t->StringW);
  free(t->String8);
  t->String8 = nullptr;
  t->StringW = text;
  t->StringLength = text ? YStrLenW(text) : 0;
  t->CursorPosition = t->CursorColumn = t->CursorLine = 0;
  t->SelectionStart = t->SelectionEnd = 0;
  t->DragAnchor = 0;
  t->TopCharacter = 0;
  t->ScrollX = t->ScrollY = 0;
  // Comes last because the refresh measures the text and locates the cursor from the length,
  // position and scroll set above.
  _XyText_Refresh(w);
}

// Null equals only null, so an empty string counts as different from no text.
bool _SameText(const int32_t *a, const int32_t *b)
{
  if (!a || !b)
    return a == b;
  // Stops at the first difference or at the end of the first string; the last comparison then
  // tells \"ab\" from \"abc\", whose next character is not 0.
  while (*a && *a == *b)
    a++, b++;
  return *a == *b;
}

// The three setters: nothing when the text is the one held.
void _SetText(XyWidget *w, int32_t *text, int notify)
{
  XyTextPart *t = _T(w);
  // The text handed in is owned by this function on both paths: freed here when equal, kept by
  // _TakeText otherwise. Setting equal text keeps cursor, selection and scroll and calls no
  // callback.
  if (_SameText(t->StringW, text)) {
    free(text);
    return;
  }
  _TakeText(w, text);
  if (notify)
    _XyText_ValueChanged(w, nullptr);
  _Redraw(w);
}

// ----- class -----

void _Init(XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyTextPart *t = _T(w);
  XyPrimitivePart *p = _XyTextField_Primitive(w);
  // Has to precede _TakeText, whose refresh runs the update hook. The table belongs to the class,
  // so every new field registers the same one again.
  _XyText_SetHooks(XyTextField_class, &_Hooks);
  t->VisibleRows = 1;
  XyColor *background = &w->BackgroundColor;
  // The default applies only when the creator gave no background in any of the three forms.
  if (!background->Set && !background->SharedPtr && !background->ValuePtr)
    XyColor_SetPtr(background, &Xy_TextFieldBackgroundRGBAiColor);
  XyColor_Init(&p->HighlightColor);
  if (!p->HighlightColor.Set && !p->HighlightColor.SharedPtr)
    XyColor_SetPtr(&p->HighlightColor, &Xy_TextFieldFocusRGBAiColor);
  // Only a list made here by XyFont_ListNew is owned. The creator's list and the shared
  // Xy_TextFieldFontList must not be freed by the field, and _SetValues relies on this flag to
  // tell them apart.
  t->FontListOwned = 0;
  if (!t->FontList)
    t->FontList = Xy_TextFieldFontList;
  if (!t->FontList) {
    t->FontList = XyFont_ListNew(XyFontDEFAULT, Xy_DisplayGetDefaultFontSize(w->Display));
    t->FontListOwned = t->FontList != nullptr;
  }
  _XyText_Initialize(w);
  if (w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
  // The creation pointers are not kept: the field holds its own wide copy.
  int32_t *text = t->StringW ? _WideCopy(t->StringW) : _XyText_Widen(t->String8, -1);
  // These pointers still belong to the creator. They are cleared after the copy because _TakeText
  // frees whatever the two fields hold.
  t->StringW = nullptr;
  t->String8 = nullptr;
  t->TextAreaWidth = t->TextAreaHeight = 0;
  _TakeText(w, text);
  int32_t pw, ph;
  _PreferredSize(w, &pw, &ph);
  w->Width = w->PreferredWidth = (uint32_t)pw;
  w->Height = w->PreferredHeight = (uint32_t)ph;
  // Needs the final width and height, so it follows the size set just above.
  _Layout(w);
  if (_Named(args, count, XyN(TopCharacter))) {
    t->TopCharacter = (int32_t)std::clamp<int64_t>(t->TopCharacter, 0, t->StringLength);
    t->ScrollX = _XyTextField_PixelX(w, t->TopCharacter);
  }
}

void _Free(XyWidget *w)
{
  _XyText_Destroy(w);
}

// The old record shows what changed; the new one already holds the caller's values. Changes are
// applied in place, and the returned bits ask for the redraw or layout that remains.
uint16_t _SetValues(XyWidget *oldW, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyTextPart *before = _T(oldW), *t = _T(w);
  uint16_t bits = 0;
  if (before->StringOptions.Tabs.Size != t->StringOptions.Tabs.Size ||
      before->StringOptions.Tabs.Unit != t->StringOptions.Tabs.Unit) {
    _Update(w);
    bits |= XYUPDATE_REDRAW;
  }
  if (before->FontList != t->FontList) {
    // The old list is freed only when the field made it. The replacement is the caller's or the
    // shared default, so ownership ends here.
    if (before->FontListOwned)
      XyFont_ListFree(before->FontList);
    t->FontListOwned = 0;
    if (!t->FontList)
      t->FontList = Xy_TextFieldFontList;
    _XyText_Refresh(w);
    bits |= XYUPDATE_REDRAW;
  }
  // New text: the wide one copied, an 8-bit one widened byte by byte.
  if (before->StringW != t->StringW || t->String8) {
    int32_t *text = before->StringW != t->StringW ? _WideCopy(t->StringW) : _XyText_Widen(t->String8, -1);
    // The new record holds the caller's pointer at this point. Putting the held buffer back makes
    // _TakeText free the field's own text and not the caller's; String8 is cleared for the same
    // reason.
    t->StringW = before->StringW;
    t->String8 = nullptr;
    // Gives PRIMARY up while the old text is still held; _TakeText only zeroes the selection's
    // fields.
    _XyText_ClearSelection(w);
    _TakeText(w, text);
    bits |= XYUPDATE_REDRAW;
  }
  if (before->TopCharacter != t->TopCharacter) {
    t->TopCharacter = (int32_t)std::clamp<int64_t>(t->TopCharacter, 0, t->StringLength);
    // The scroll is set to the pixel where the character begins, so it becomes the first one at
    // the area's left edge.
    t->ScrollX = _XyTextField_PixelX(w, t->TopCharacter);
    t->ScrollY = 0;
    bits |= XYUPDATE_REDRAW;
  }
  if (before->CursorPosition != t->CursorPosition) {
    _XyText_PutCursor(w, t->CursorPosition);
    bits |= XYUPDATE_REDRAW;
  }
  if (_XyTextField_Primitive(oldW)->Base.Head.ShadowThickness !=
      _XyTextField_Primitive(w)->Base.Head.ShadowThickness) {
    // The shadow is part of the frame, so the text area moves with it. The pending bit makes
    // _ClassRedraw lay out once more before it draws.
    _Layout(w);
    bits |= XYLABEL_LAYOUT_PENDING;
  }
  if (oldW->Sensitive != w->Sensitive || before->Editable != t->Editable)
    bits |= XYUPDATE_REDRAW;
  return bits;
}

// The layout comes first because _PullBack works with the new area width: a wider field could
// otherwise show empty space at the right while text is hidden at the left.
void _Resize(XyWidget *w)
{
  _Layout(w);
  _XyTextField_SetGCs(w);
  _PullBack(w);
  _Xy_CoreResize(w);
  // The resize is dealt with, so its flag is exchanged for a request to redraw.
  w->UpdateFlags = (uint16_t)((w->UpdateFlags | XYUPDATE_REDRAW) & ~XYUPDATE_RESIZE);
}

int _QueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *preferred)
{
  if (preferred)
    _XyGeometry_ReplyPreferred(w, preferred, _PreferredSize);
  return 0;
}

void _ClassRedraw(XyWidget *w, XyEvent *event)
{
  if (!Xy_IsUpdateEnabled(w))
    return;
  // A layout that _SetValues left pending must run before drawing, which places the text by the
  // text area.
  if (w->UpdateFlags & XYLABEL_LAYOUT_PENDING)
    _Layout(w);
  _XyCore_Redraw(w, event, _XyTextField_Draw, w->UpdateFlags & XYUPDATE_REDRAW);
  if (w->BlendLayersMax > 0)
    _XyTextField_BlendCursor(w);
}

// The shared part makes the GCs that _XyTextField_SetGCs then adjusts, and the layout must be
// known before the first drawing.
void _Realize(XyWidget *w, void *attributes)
{
  _XyText_RealizeCommon(w);
  _Layout(w);
  _XyTextField_SetGCs(w);
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _XyTextField_Draw);
  if (w->BlendLayersMax > 0)
    _XyTextField_BlendCursor(w);
}

// ----- actions -----

struct _Point {
  int32_t X, Y;
};

// Motion events carry their position in the history's first entry; every other event is read as a
// button event. No event gives (0, 0).
_Point _Pointer(XyEvent *event)
{
  if (!event)
    return {0, 0};
  if (event->Type == _MOTION_NOTIFY)
    return {event->Motion.History[0].X, event->Motion.History[0].Y};
  return {event->Button.X, event->Button.Y};
}

// Event times are divided by 1000 to give milliseconds: 5000000 becomes 5000. Without an event the
// time is 0.
uint64_t _TimeMs(XyEvent *event)
{
  return event ? (uint64_t)event->Button.Time / 1000 : 0;
}

// Looks only at the first letter of the first parameter, so XyAs_GrabFocus(S) matches 'S' and
// XyAs_GrabFocus(0) does not.
bool _Arg(char **params, uint32_t *count, char c)
{
  return params && count && *count > 0 && params[0] && params[0][0] == c;
}

// The boundary under the pointer, the pointer clamped into the text area;
// -1 when it can't be had.
int64_t _PositionAt(XyWidget *w, XyEvent *event)
{
  XyTextPart *t = _T(w);
  const _Point p = _Pointer(event);
  // A pointer beside the area counts as being at its edge: with the area at 11 and the pointer at
  // 5, dx is 0. The inner max keeps the upper bound from falling below the lower one, which
  // std::clamp does not allow.
  const int32_t dx = std::clamp(p.X - t->TextAreaX, 0, std::max(0, t->TextAreaWidth));
  const int32_t dy = std::clamp(p.Y - t->TextAreaY, 0, std::max(0, t->TextAreaHeight));
  // Without a font or text, or with a sum below 0, the position is 0.
  if (dx + t->ScrollX < 0 || dy + t->ScrollY < 0 || !_XyTextField_Font(w) || !t->StringW)
    return 0;
  return _Nearest(w, dx + t->ScrollX);
}

void _SelectAll(XyWidget *w)
{
  _XyText_SetSelection(w, 0, _T(w)->StringLength);
}

// A press places the cursor, starts a possible drag there and empties the selection. Selecting
// everything, by double click or the S parameter, has to come after that, or the clearing would
// undo it.
void _GrabFocus(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  XyTextPart *t = _T(w);
  const int64_t position = _PositionAt(w, event);
  bool changed = false;
  if (position != t->CursorPosition) {
    _XyText_PutCursor(w, position);
    changed = true;
  }
  // The end of the selection that stays fixed while _ProcessBSelect moves the other one.
  t->DragAnchor = position;
  changed |= _XyText_ClearSelection(w);
  const int focus = Xy_SetFocus(w, 1, 1);
  // A moved cursor or emptied selection is drawn here only when Xy_SetFocus answers 0; selecting
  // everything below draws in either case.
  bool redraw = changed && focus == 0;
  if (_XyText_DoubleClick(w)) {
    _SelectAll(w);
    redraw = true;
  }
  if (_Arg(params, count, 'S')) {
    _SelectAll(w);
    redraw = true;
  }
  if (redraw)
    _Redraw(w);
  else if (w->BlendLayersMax > 0)
    _XyTextField_BlendCursor(w);
}

// The text goes in at the pointer, not at the cursor as with _PasteClipboard.
void _PasteSelection(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _XyText_RequestPaste(w, XySelectionPRIMARY, _PositionAt(w, event), _TimeMs(event));
}

void _GettingFocus(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _XyTextField_StartBlink(w);
}

// The pointer leaving stops the blinking and, with ActivateOnLeave, is reported with the same
// reason as a lost focus.
void _LeaveNotify(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _XyTextField_StopBlink(w);
  if (_T(w)->ActivateOnLeave)
    _XyText_Activate(w, event, XYCR_TEXT_LOSING_FOCUS, (int32_t)XyX_ModifiersFromEvent(event));
}

void _LosingFocus(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _XyTextField_StopBlink(w);
  _Redraw(w);
  if (_T(w)->ActivateOnLeave)
    _XyText_Activate(w, event, XYCR_TEXT_LOSING_FOCUS, (int32_t)XyX_ModifiersFromEvent(event));
}

// When the step did not move the cursor, nothing is scrolled or drawn.
void _Move(XyWidget *w, XyEvent *event, int direction, bool extend)
{
  if (!_XyText_Step(w, event, direction, extend))
    return;
  if (_T(w)->CursorPositionVisible)
    _ShowCursor(w);
  _Redraw(w);
}

void _Forward(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _Move(w, event, 1, params && count && *count > 0 && params[0] && !strcmp(params[0], "S"));
}

void _Backward(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _Move(w, event, -1, params && count && *count > 0 && params[0] && !strcmp(params[0], "S"));
}

// The selection, or one character after (next) or before the cursor.
void _DeleteCharacters(XyWidget *w, XyEvent *event, bool next)
{
  XyTextPart *t = _T(w);
  if (!t->Editable)
    return;
  const int64_t before = t->CursorPosition;
  int64_t from, to;
  const char *label;
  // A selection goes as a whole, whichever direction was asked for. Otherwise, with the cursor at
  // 3, next removes [3, 4) and previous [2, 3); at the text's end or start there is nothing to
  // remove and no undo step begins.
  if (t->SelectionStart < t->SelectionEnd) {
    from = t->SelectionStart, to = t->SelectionEnd;
    label = next ? "Delete next characters" : "Delete previous characters";
  } else if (next && before < t->StringLength) {
    from = before, to = before + 1;
    label = "Delete next character";
  } else if (!next && before > 0) {
    from = before - 1, to = before;
    label = "Delete previous character";
  } else {
    return;
  }
  XyTextEdit edit;
  _XyText_EditBegin(w, edit);
  _XyText_Delete(w, from, to - from, edit.List, &edit.Op);
  // The step keeps the cursor from before the edit and the start of the removed range, where the
  // cursor goes afterwards.
  _XyText_EditEnd(w, edit, label, true, before, from);
  // The selection refers to characters that are gone, so it is cleared first. The text is then
  // rebuilt before the cursor is put, since locating it measures the new text.
  _XyText_ClearSelection(w);
  _XyText_Refresh(w);
  _XyText_PutCursor(w, from);
  if (t->CursorPositionVisible)
    _ShowCursor(w);
  // Deleting forward draws before the value-changed callbacks run, deleting backward after them.
  if (next)
    _Redraw(w);
  _XyText_ValueChanged(w, event);
  if (!next)
    _Redraw(w);
}

void _DeleteNext(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _DeleteCharacters(w, event, true);
}

void _DeletePrevious(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _DeleteCharacters(w, event, false);
}

void _SelfInsert(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyTextPart *t = _T(w);
  if (!t->Editable || !event)
    return;
  // Keys that type nothing give 0 and end here, which matters because the translations send every
  // otherwise unbound key to this action.
  const uint32_t keysym = _XyText_TypedCode(event);
  if (!keysym)
    return;
  const int32_t typed[] = {(int32_t)keysym, 0};
  const int64_t before = t->CursorPosition;
  const bool selected = t->SelectionStart < t->SelectionEnd;
  // Worked out before the edit, while the selection still describes the old text. With [2, 5)
  // selected the typed character replaces it at 2 and the cursor goes to 3.
  const int64_t after = (selected ? t->SelectionStart : before) + 1;
  XyTextEdit edit;
  _XyText_EditBegin(w, edit);
  const bool done = selected ? _XyText_Replace(w, t->SelectionStart, t->SelectionEnd, nullptr,
                                               typed, 1, true, event, edit.List, &edit.Op)
                             : _XyText_Insert(w, before, nullptr, typed, 1, true, event,
                                              edit.List, &edit.Op);
  // Runs for a refused edit too, with done false, so each begin has its end.
  _XyText_EditEnd(w, edit, selected ? "Replace character(s)" : "Insert character", done, before,
                  after);
  // A refused character changes nothing, and nothing follows.
  if (!done)
    return;
  _XyText_PutCursor(w, after);
  if (t->CursorPositionVisible)
    _ShowCursor(w);
  _XyText_ValueChanged(w, event);
  _XyText_CursorMoved(w, event, before, t->CursorPosition);
  _Redraw(w);
}

// Keeps Shift as 1 and Control as 4 and drops the other state bits: a state of 0x14 gives 4, 0x5
// gives 5.
int32_t _KeyModifiers(XyEvent *event)
{
  if (!event)
    return 0;
  const uint32_t state = event->Key.State;
  return (state & _SHIFT ? 1 : 0) | (state & _CONTROL ? 4 : 0);
}

void _ActivateAction(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _XyText_Activate(w, event, XYCR_TEXT_ACTIVATE, _KeyModifiers(event));
}

void _ActivateAndTraverse(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  _XyText_Activate(w, event, XYCR_TEXT_ACTIVATE,
                   event ? (int32_t)XyX_ModifiersFromEvent(event) : 0);
  // The callbacks may have closed the field's dialog: nothing to traverse.
  if (_XyBeingDestroyed(w))
    return;
  // The first letter of the parameter gives the direction; without one it is 'N'.
  const char direction = params && count && *count > 0 && params[0] ? params[0][0] : 'N';
  _XyTraverse(w, event, direction, 1, 1);
}

void _SelectAllAction(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _SelectAll(w);
  _Redraw(w);
}

// One tick of the auto-scroll while a drag is held outside the area. It extends the selection by a
// character towards the pointer and arms the next tick itself, so the scrolling ends once the
// pointer is back inside or the cursor can go no further.
void _ScrollTick(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *w = (XyWidget *)closure;
  XyTextPart *t = _T(w);
  // Cleared first, as this timer has fired; _ProcessBSelect reads 0 as no tick waiting and may
  // then start a new one.
  t->ScrollTimer = 0;
  if (t->DragX == 0 && t->DragY == 0)
    return;
  bool moved = false;
  // Only a pointer past the left or right side moves the cursor; one that is just above or below
  // gives no step, and the ticks end.
  if (t->StringLength > 0 && t->DragX != 0)
    moved = _XyText_Step(w, nullptr, t->DragX > 0 ? 1 : -1, true);
  if (moved) {
    if (t->CursorPositionVisible)
      _ShowCursor(w);
    _Redraw(w);
    t->ScrollTimer = XyTimeOut_Add(_SCROLL_MS, _ScrollTick, w);
  } else {
    _Redraw(w);
  }
}

// Follows the drag: the cursor goes to the boundary nearest the pointer and the selection spans
// from there to the anchor, in either order. Inside the area it draws at once; outside, the
// drawing is left to _ScrollTick.
void _ProcessBSelect(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyTextPart *t = _T(w);
  const _Point p = _Pointer(event);
  int32_t dx, dy;
  _XyText_DragPoint(t, p.X, p.Y, &dx, &dy);
  const bool still = t->DragX == 0 && t->DragY == 0;
  if (t->DragExtend) {
    const int64_t position = _XyTextField_Font(w) && t->StringW ? _Nearest(w, dx + t->ScrollX) : 0;
    // A negative anchor means no drag to extend, and an unchanged position needs no work.
    if (t->DragAnchor >= 0 && position != t->CursorPosition) {
      _XyText_PutCursor(w, position);
      if (t->CursorPositionVisible)
        _ShowCursor(w);
      _XyText_SetSelection(w, position, t->DragAnchor);
      t->BlinkPhase = 255;
    }
    if (still)
      _Redraw(w);
  }
  // Back inside, the scrolling stops. Outside, a timer is added only when none is waiting, so that
  // motion events don't start several chains of ticks.
  if (still)
    _XyText_StopScroll(t);
  else if (!t->ScrollTimer)
    t->ScrollTimer = XyTimeOut_Add(_SCROLL_MS, _ScrollTick, w);
}

void _CopyClipboard(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _XyText_CopyToClipboard(w);
}

void _CutClipboard(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  // Needed because _DeleteCharacters without a selection would remove the character after the
  // cursor. The copy precedes the deletion, as it is taken from the selected characters; in a
  // field that is not editable only the copy takes place.
  if (_T(w)->SelectionStart >= _T(w)->SelectionEnd)
    return;
  _XyText_CopyToClipboard(w);
  _DeleteCharacters(w, event, true);
}

void _PasteClipboard(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  _XyText_RequestPaste(w, XySelectionCLIPBOARD, _T(w)->CursorPosition,
                       event ? (uint64_t)event->Key.Time / 1000 : 0);
}

// Gives the cancel binding of the translations an action; the key has no effect on the field.
void _Cancel(XyWidget *, XyEvent *, char **, uint32_t *) {}

// The names by which translations reach the functions. Those for select-all, the clipboard and
// plain activate have no binding in the field's own translations and are there for others to bind.
XyAction _Actions[] = {
  {"XyAs_GrabFocus", _GrabFocus},
  {"extend-end", _XyText_ExtendEnd},
  {"paste_selection", _PasteSelection},
  {"getting-focus", _GettingFocus},
  {"losing-focus", _LosingFocus},
  {"leave-notify", _LeaveNotify},
  {"forward-character", _Forward},
  {"backward-character", _Backward},
  {"delete-next-character", _DeleteNext},
  {"delete-previous-character", _DeletePrevious},
  {"self-insert", _SelfInsert},
  {"activate", _ActivateAction},
  {"activate-and-traverse", _ActivateAndTraverse},
  {"select-all", _SelectAllAction},
  {"process-bselect", _ProcessBSelect},
  {"cut-clipboard", _CutClipboard},
  {"copy-clipboard", _CopyClipboard},
  {"paste-clipboard", _PasteClipboard},
  {"cancel", _Cancel},
};

#define FIELD_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyTextFieldWidget, field, Immediate, def)

// The shared machinery casts the widget to XyTextWidget_, so a record with its parts elsewhere
// must fail to compile.
XYTEXT_LAYOUT(XyTextFieldWidget);

// The frame takes a shadow of 2, a horizontal margin of 1 and a highlight of 3; the cursor does
// not blink by default, and the field is editable without compound-string editing.
XyResource _Resources[] = {
  XYTEXT_CORE_RESOURCES,
  XY_RESOURCE(BackgroundGradient, Boolean, Boolean, XyWidget, BackgroundGradient, Immediate, 1),
  XYTEXT_FRAME_RESOURCES(2, 1, 3),
  FIELD_RESOURCE(ActivateCallback, Callback, Callback, Text.ActivateCallback, 0),
  FIELD_RESOURCE(ActivateOnLeave, Boolean, Boolean, Text.ActivateOnLeave, 0),
  XYTEXT_CURSOR_RESOURCES(0, 1, 0),
  XYTEXT_COLOR(Cursor, Cursor),
  XYTEXT_COLOR(Foreground, Foreground),
  FIELD_RESOURCE(ObfuscationCharacter, Value, Char, Text.ObfuscationCharacter, 0),
  XYTEXT_COLOR(TextSelection, TextSelection),
  FIELD_RESOURCE(UseWString, Boolean, Boolean, Text.UseWString, 1),
  FIELD_RESOURCE(UndoStepsMax, Count, Int, Text.UndoStepsMax, 0),
  FIELD_RESOURCE(ModifyVerifyCallback, Callback, Callback, Text.ModifyVerifyCallback, 0),
  FIELD_RESOURCE(MotionVerifyCallback, Callback, Callback, Text.MotionVerifyCallback, 0),
  FIELD_RESOURCE(NumOfTextColors, Count, Int, Text.NumOfTextColors, 0),
  FIELD_RESOURCE(ShadowType, ShadowType, ShadowType, Text.ShadowType, 240),
  FIELD_RESOURCE(TextMarginSizeX, Margin, Dimension, Text.TextMarginSizeX, 4),
  FIELD_RESOURCE(TextMarginSizeY, Margin, Dimension, Text.TextMarginSizeY, 1),
  FIELD_RESOURCE(TopCharacter, Position, Int, Text.TopCharacter, 0),
  FIELD_RESOURCE(StringUTF8, String, String, Text.String8, 0),
  FIELD_RESOURCE(StringW, String, WString, Text.StringW, 0),
  FIELD_RESOURCE(ValueChangedCallback, Callback, Callback, Text.ValueChangedCallback, 0),
};

} // namespace

// The S parameter on the shifted arrows is what makes _Forward and _Backward extend the selection.
// The bare Key entry at the end takes the keys not named above it.
const char _XyTextField_Translations[] = "<Btn1Down>:        XyAs_GrabFocus(0)\n"
                                         "<Btn1Up>:           extend-end(0)\n"
                                         "<Btn2Down>:         paste_selection(0)\n"
                                         "<Btn3Down>:         XyAs_GrabFocus(S) \n"
                                         "~c ~m ~a <Btn1Motion>:\tprocess-bselect(extend-adjust)\n"
                                         "<FocusIn>:          getting-focus()\n"
                                         "<FocusOut>:         losing-focus()\n"
                                         "<LeaveNotify>:      leave-notify()\n"
                                         "~s <Key>osfLeft:    backward-character()\n"
                                         "s <Key>osfLeft:     backward-character(S)\n"
                                         "~s <Key>osfRight:   forward-character()\n"
                                         "s <Key>osfRight:    forward-character(S)\n"
                                         "<Key>osfUp:         traverse(U)\n"
                                         "<Key>osfDown:       traverse(D)\n"
                                         "<Key>Return:        activate-and-traverse(N)\n"
                                         "<Key>osfDelete:     delete-next-character()\n"
                                         "<Key>osfBackSpace:  delete-previous-character()\n"
                                         "<Key>osfCancel:     cancel(q) \n"
                                         "<Key>:              self-insert()\n";

namespace {

XyWidgetClassRec _TextFieldClass = {
  .Name = "XyTextField",
  .InstanceSize = sizeof(XyTextFieldWidget),
  .SuperClass = &xyPrimitiveClassRec,
  .Init = _Init,
  .Free = _Free,
  .Resources = _Resources,
  .NumResources = (int32_t)(sizeof _Resources / sizeof _Resources[0]),
  .SetValues = _SetValues,
  .Resize = _Resize,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = _QueryGeometry,
  .Redraw = _ClassRedraw,
  .Realize = _Realize,
  .Actions = _Actions,
  .NumActions = (uint32_t)(sizeof _Actions / sizeof _Actions[0]),
  .CompressExposure = 1,
  .CompressMotion = 1,
  .CompressEnterLeave = 1,
  .VisibleInterest = 0,
  .AcceptFocus = nullptr,
  .Translations = _XyTextField_Translations,
};

// The guard of the public functions: null for a null widget or one of another class, on which they
// then do nothing or return null or 0.
XyTextPart *_Field(XyWidget *w)
{
  return w && XyIsSubclass(w, &_TextFieldClass) ? _T(w) : nullptr;
}

} // namespace

XyWidgetClassRec *XyTextField_class = &_TextFieldClass;

// Null when the list has no default entry, so callers test the result before measuring.
XyFontSize *_XyTextField_Font(XyWidget *w)
{
  XyFontListEntry *entry = XyFont_ListGetDefaultEntry(_T(w)->FontList);
  return entry ? entry->FontSize : nullptr;
}

// Ascent plus descent of the default font, passed through the same size conversion as measured
// strings. Without a font both the height and the offset are 0.
int32_t _XyTextField_LineHeight(XyWidget *w, int32_t *offset)
{
  XyFontSize *font = _XyTextField_Font(w);
  if (!font) {
    if (offset)
      *offset = 0;
    return 0;
  }
  XyStringMetrics m = {0, (int32_t)(font->Ascent + font->Descent), font->Descent, 0};
  int32_t size[2];
  _XyStringMetrics_ToSizeAndOffset(&m, size, offset);
  return size[1];
}

// The pixel of the boundary before character n, counted from the text's start with no scroll taken
// off. Positions beyond the text give its end, those below 0 its start.
int32_t _XyTextField_PixelX(XyWidget *w, int64_t n)
{
  XyTextPart *t = _T(w);
  if (n <= 0 || !t->StringW)
    return 0;
  return _XyTextField_TextPixelX(w, t->StringW, std::min(n, t->StringLength));
}

int32_t _XyTextField_TextPixelX(XyWidget *w, const int32_t *text, int64_t n)
{
  if (n <= 0 || !text)
    return 0;
  // A scaled font's advances are in its own pixels.
  XyFontSize *font = _XyTextField_Font(w);
  const int32_t x = XyString_WCharPosToPixelX(font, text, n);
  // Back to widget pixels, fractions cut off: with a factor of 2, 61 font pixels become 30.
  return font && font->AAFactor > 1 ? (int32_t)((float)x / font->AAFactor) : x;
}

// Returns a converted copy, never the held buffer, or null when the field has no text.
char *XyTextField_GetString(XyWidget *w)
{
  XyTextPart *t = _Field(w);
  return t && t->StringW ? YStrDupWto8(t->StringW) : nullptr;
}

char *XyTextField_GetStringUTF8(XyWidget *w)
{
  XyTextPart *t = _Field(w);
  return t && t->StringW ? YStrDupWtoUTF8(t->StringW) : nullptr;
}

int32_t *XyTextField_GetStringW(XyWidget *w)
{
  XyTextPart *t = _Field(w);
  return t && t->StringW ? YStrDupW(t->StringW) : nullptr;
}

// Takes each byte as one character, unlike XyTextField_SetStringUTF8, which decodes sequences. The
// new wide copy passes to _SetText, which keeps or frees it.
void XyTextField_SetString(XyWidget *w, const char *text, int notify)
{
  if (_Field(w))
    _SetText(w, _XyText_Widen(text, -1), notify);
}

void XyTextField_SetStringUTF8(XyWidget *w, const char *utf8, int notify)
{
  if (!_Field(w))
    return;
  // Empty input becomes null, so the field then holds no text at all.
  int32_t *wide = utf8 && *utf8 ? YStr_DupUTF8toWChar(utf8) : nullptr;
  _SetText(w, wide, notify);
}

void XyTextField_SetStringW(XyWidget *w, const int32_t *text, int notify)
{
  if (_Field(w))
    _SetText(w, _WideCopy(text), notify);
}

void XyTextField_Insert(XyWidget *w, int64_t position, const char *text)
{
  XyTextPart *t = _Field(w);
  if (!t || !t->Editable || !text || !*text)
    return;
  // The verify callbacks can refuse the insertion, and then nothing is redrawn. No list is passed,
  // so no undo step is recorded.
  if (_XyText_Insert(w, position, text, nullptr, -1, true, nullptr, nullptr, nullptr))
    _Redraw(w);
}

void XyTextField_Replace(XyWidget *w, int64_t from, int64_t to, const char *text)
{
  XyTextPart *t = _Field(w);
  if (!t || !t->Editable)
    return;
  // An empty or reversed range is an insertion at `from`.
  const int64_t start = std::clamp<int64_t>(from, 0, t->StringLength);
  printf("%s() %s:%d  %lld %lld\n", "XyTextField_Replace", "TextField", __LINE__,
         (long long)from, (long long)to);
  fflush(stdout);
  // The text is 8-bit, so its bytes count its characters.
  const int64_t n = text ? (int64_t)strlen(text) : 0;
  if (!_XyText_Replace(w, from, to, text, nullptr, n, true, nullptr, nullptr, nullptr))
    return;
  // Puts the cursor behind the new text: replacing [2, 5) by two characters leaves it at 4. The
  // start was clamped before the edit, while StringLength was still the old length.
  _XyText_PutCursor(w, start + n);
  _Redraw(w);
}

void XyTextField_ClearSelection(XyWidget *w)
{
  if (_Field(w) && _XyText_ClearSelection(w))
    _Redraw(w);
}

// The two ends may come in either order; a selection that stays the same is not redrawn.
void XyTextField_SetSelection(XyWidget *w, int64_t first, int64_t second)
{
  if (_Field(w) && _XyText_SetSelection(w, first, second))
    _Redraw(w);
}

void XyTextField_SelectAll(XyWidget *w)
{
  XyTextPart *t = _Field(w);
  // With no characters to select, an empty field is left as it is.
  if (t && t->StringLength > 0)
    XyTextField_SetSelection(w, 0, t->StringLength);
}

int64_t XyTextField_GetLastPosition(XyWidget *w)
{
  XyTextPart *t = _Field(w);
  return t ? t->StringLength : 0;
}

int64_t XyTextField_GetInsertionPosition(XyWidget *w)
{
  XyTextPart *t = _Field(w);
  return t ? t->CursorPosition : 0;
}

void XyTextField_SetInsertionPosition(XyWidget *w, int64_t position)
{
  XyTextPart *t = _Field(w);
  if (!t)
    return;
  // Clamped before the comparison, so a position past the end counts as no change when the cursor
  // is already there.
  position = std::clamp<int64_t>(position, 0, t->StringLength);
  if (position == t->CursorPosition)
    return;
  _XyText_PutCursor(w, position);
  if (t->CursorPositionVisible)
    _ShowCursor(w);
  _Redraw(w);
}
