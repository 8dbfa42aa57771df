// The multi-line text widget: its class and resources, the text taken at
// creation and through set-values, the text area's layout and preferred
// size, and scrolling through its scrolled-window parent.
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "xy/ScrollBar.h"
#include "TextFieldPrivate.h"
#include "TextPrivate.h"
#include "../Private.h"

namespace {

XyTextPart *_T(XyWidget *w)
{
  return _XyText_Part(w);
}

// The advance of one character, code 69, serves as the width of a column. The preferred width, the
// visible columns and the horizontal bar's increment are all built on it.
int32_t _Advance69(XyWidget *w)
{
  const int32_t e[] = {69, 0};
  return _XyTextField_TextPixelX(w, e, 1);
}

// Without a font the height is 0, so a caller that divides by it has to test it first, as _Layout
// does.
int32_t _FontLineHeight(XyWidget *w)
{
  XyFontSize *font = _XyTextField_Font(w);
  return font ? (int32_t)(font->Ascent + font->Descent) : 0;
}

// The frame around the text area on each axis, margins included.
void _FrameSums(XyWidget *w, int32_t *x, int32_t *y)
{
  XyPrimitivePart *p = _XyTextPrimitive(w);
  XyTextPart *t = _T(w);
  // The ring is counted once per side, and the closing 2 is one more pixel per side, the same
  // pixel _Layout adds to its inset. With shadow 1, highlight 1, gap 0, margin 2, text margin 3
  // and no left or right margin, x is 2 * (2 + 2 + 3) + 2 = 16. _Layout then starts the area at 3
  // + 2 + 3 = 8 and takes 16 off the width. The two sums must change together, or a widget of
  // preferred size no longer holds its columns.
  const auto ring = (int32_t)(p->Base.Head.ShadowThickness + p->HighlightThickness + p->GapWidth);
  *x = 2 * (ring + p->MarginSizeX + t->TextMarginSizeX) + p->MarginLeft + p->MarginRight + 2;
  *y = 2 * (ring + p->MarginSizeY + t->TextMarginSizeY) + p->MarginTop + p->MarginBottom + 2;
}

// Turns Columns and Rows into pixels plus the frame. It is more than a query: under an
// application-defined scrolled window it also stores the string's size and the frame there, so
// StringWidth and StringHeight have to be current when it runs.
void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  XyTextPart *t = _T(w);
  int32_t fx, fy;
  _FrameSums(w, &fx, &fy);
  *width = fx + t->Columns * _Advance69(w);
  *height = fy + t->Rows * _FontLineHeight(w);
  if (XyScrolledWindowPart *s = _XyText_Scrolled(w)) {
    s->WorkWidth = t->StringWidth;
    s->WorkHeight = t->StringHeight;
    s->ReservedWidth = fx;
    s->ReservedHeight = fy;
  }
  *width = std::max(*width, 1);
  *height = std::max(*height, 1);
}

// Derives the text area and the visible column and row counts from a given outer size. It draws
// nothing and leaves the widget's own size alone, so callers store the size first or pass the one
// they are about to use.
void _Layout(XyWidget *w, int32_t width, int32_t height)
{
  XyPrimitivePart *p = _XyTextPrimitive(w);
  XyTextPart *t = _T(w);
  const auto inset =
      (int32_t)(p->HighlightThickness + p->GapWidth + p->Base.Head.ShadowThickness + 1);
  t->TextAreaX = inset + p->MarginSizeX + p->MarginLeft + t->TextMarginSizeX;
  t->TextAreaY = inset + p->MarginSizeY + p->MarginTop + t->TextMarginSizeY;
  t->TextAreaWidth =
      width - 2 * (inset + p->MarginSizeX + t->TextMarginSizeX) - p->MarginLeft - p->MarginRight;
  t->TextAreaHeight =
      height - 2 * (inset + p->MarginSizeY + t->TextMarginSizeY) - p->MarginTop - p->MarginBottom;
  const int32_t advance = _Advance69(w);
  // Whole columns are counted: an area of 107 pixels with an advance of 10 shows 10. The test on
  // the advance also keeps a zero out of the division.
  t->VisibleColumns = advance > 0 ? t->TextAreaWidth / advance : 1;
  // With no font there is no line height to divide by, so one row is assumed and the rest of the
  // layout, already stored above, stands.
  if (!_XyTextField_Font(w)) {
    printf("%s() %s:%d  %sLFontListEntry is NULL%s\n", "_Layout", "Text", __LINE__, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
    t->VisibleRows = 1;
    return;
  }
  const int32_t line = _FontLineHeight(w);
  t->VisibleRows = line > 0 ? t->TextAreaHeight / line : 1;
}

// The highlights' ends stay inside the text.
void _ClampHighlights(XyWidget *w)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  const int64_t n = _T(w)->StringLength;
  // Entries are clamped, not removed. When the text shrinks to 10 characters, a highlight 8 to 15
  // becomes 8 to 10, and one from 12 to 15 becomes the empty 10 to 10.
  for (int64_t i = 0; l->Highlights && i < l->Highlights_Count; i++) {
    XyTextHighlight &h = l->Highlights[i];
    h.Start = std::clamp<int64_t>(h.Start, 0, n);
    h.End = std::clamp<int64_t>(h.End, 0, n);
  }
}

// The new drawable string from a compound string, the cursor placed in it.
void _TakeCompoundString(XyWidget *w, const XyString *string)
{
  XyTextPart *t = _T(w);
  // The old drawable string is freed before the new one is converted, so the string passed in must
  // not be part of it. The CompoundString field points into that data after each _XyText_Update,
  // which is why callers hold the new label in a variable of its own.
  XyString_BinaryFree(&t->String);
  const YcRGBAiColor foreground = XyColor_GetRGBAi(&t->Foreground);
  XyString_ConvertToBinary(w->Display, 2, t->FontList, &foreground, string, &t->String);
  _XyText_Update(w);
}

// The entries are matched by position, so their order has to follow the struct. _Init registers
// the table for the class before it calls _XyText_Initialize.
const XyTextHooks _Hooks = {_XyText_Update, _XyText_RedrawNow, _XyText_ShowCursor, _XyText_Locate,
                            false, false, _XyText_BuildString, _XyText_InsertCompound,
                            [](XyWidget *w, int32_t *x, int32_t *y) {
                              // CursorX and CursorY are kept in text coordinates, and this entry
                              // converts them to the widget's: a CursorX of 120 with the view
                              // scrolled by 100 gives 20.
                              int32_t sx, sy;
                              _XyText_ScrollOffset(w, &sx, &sy);
                              *x = _T(w)->CursorX - sx;
                              *y = _T(w)->CursorY - sy;
                            }};

// Declared ahead because _Free has to name both callbacks to remove them, while their bodies
// follow the class record.
void _ScrolledX(XyWidget *, void *closure, void *callData);
void _ScrolledY(XyWidget *, void *closure, void *callData);

// ----- class -----

void _Init(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyTextPart *t = _T(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  _XyText_SetHooks(XyTextWidget_class, &_Hooks);
  // Ownership is noted when the list is made here and the call succeeded. A list supplied through
  // resources stays the caller's, and _SetValues tests this flag before it frees the old one.
  t->FontListOwned = 0;
  if (!t->FontList) {
    t->FontList = XyFont_ListNew(XyFontDEFAULT, Xy_DisplayGetDefaultFontSize(w->Display));
    t->FontListOwned = t->FontList != nullptr;
  }
  t->ActivateOnLeave = 0;
  t->ObfuscationCharacter = 0;
  t->TopCharacter = 0;
  t->ScrollX = t->ScrollY = 0;
  // At this point the fields hold what the resources wrote, including pointers that belong to the
  // caller. They are read out before the fields are cleared, and the text is put back below as the
  // widget's own copy.
  const int64_t cursor = t->CursorPosition;
  const char *value = t->String8;
  XyString *label = t->CompoundString;
  t->String8 = nullptr;
  t->StringW = nullptr;
  // The line and highlight arrays start as null with zero counts. Later code reads null as no
  // lines yet, and _Free hands both pointers to free().
  l->Lines = nullptr;
  l->Lines_Count = l->Lines_Allocated = 0;
  l->Highlights = nullptr;
  l->Highlights_Count = l->Highlights_Allocated = 0;
  l->HighlightsValid = 0;
  _XyText_Initialize(w);
  if (label) {
    // With a label alone, the plain value is extracted from it and the extracted buffer is stored
    // directly. With both given, the value is duplicated into String8 while the label supplies
    // what is drawn.
    if (!value) {
      char *text = nullptr;
      XyString_GetLtoR(label, nullptr, &text);
      t->String8 = text;
    } else {
      t->String8 = YStrDup(value);
    }
    _TakeCompoundString(w, label);
    _XyText_PutCursor(w, cursor);
  } else if (value) {
    t->String8 = YStrDup(value);
    _XyText_Rebuild(w);
  }
  int32_t pw, ph;
  // Measured after the text is in place, because _PreferredSize also reports the string's size to
  // the scrolled window. The result replaces whatever Width and Height held, so Rows and Columns
  // decide the initial size.
  _PreferredSize(w, &pw, &ph);
  w->Width = w->PreferredWidth = (uint32_t)pw;
  w->Height = w->PreferredHeight = (uint32_t)ph;
  _Layout(w, pw, ph);
  _XyText_DefaultTerminators(w);
}

void _Free(XyWidget *w)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  // The bars of a scrolled window that outlives the widget call it no more.
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent);
  // If the parent is itself being destroyed, its bars are left alone. Otherwise the callbacks are
  // removed with the same function and closure that XyScrolledText_New registered, since the
  // closure is this widget.
  if (s && !_XyBeingDestroyed(w->Parent)) {
    if (s->ScrollBarX)
      XyRemoveCallback(s->ScrollBarX, XyN(ValueChangedCallback), _ScrolledX, w);
    if (s->ScrollBarY) {
      XyRemoveCallback(s->ScrollBarY, XyN(ValueChangedCallback), _ScrolledY, w);
      XyScrollBarPart *b = &((XyScrollBarWidget *)s->ScrollBarY)->ScrollBar;
      // The page-step hook is cleared if it still refers to this widget; one that has since been
      // set for another closure stays.
      if (b->PageStepClosure == w)
        b->PageStep = nullptr, b->PageStepClosure = nullptr;
    }
  }
  free(l->Lines);
  free(l->Highlights);
  l->Lines = nullptr;
  l->Highlights = nullptr;
  l->Lines_Count = l->Highlights_Count = 0;
  _XyText_Destroy(w);
}

// The old widget holds the previous values and w the new ones, already written into its fields.
// Each block compares the two, brings the derived state up to date and adds to the update bits
// returned. The order matters: plain text first, then cursor, font, and last the compound string.
uint16_t _SetValues(XyWidget *oldW, XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyTextPart *before = _T(oldW), *t = _T(w);
  uint16_t bits = 0;
  // The compound-string field doubles as the drawable string's data: a
  // new LabelString is taken from it, and the field is given back.
  XyString *label = nullptr;
  // The argument list is searched because comparing fields would not tell a new label from the
  // drawable data. A LabelString given as null leaves label null, so the text stays as it is.
  if (_XyArgs_Find(args, count, XyN(LabelString))) {
    label = t->CompoundString;
    t->CompoundString = before->CompoundString;
  }
  // Tab stops enter the string's measured extent, so a change of size or unit needs a new
  // measurement and not just a redraw.
  if (before->StringOptions.Tabs.Size != t->StringOptions.Tabs.Size ||
      before->StringOptions.Tabs.Unit != t->StringOptions.Tabs.Unit) {
    _XyText_Update(w);
    bits |= XYUPDATE_REDRAW;
  }
  // A new value is copied and taken as XyText_SetString takes it, without
  // notifying; the old text goes.
  if (before->String8 != t->String8) {
    const char *value = t->String8;
    // The pointers are compared, not the characters. The old pointer goes back first so that
    // XyText_SetString finds the widget's own text in the field and not the caller's.
    t->String8 = before->String8;
    XyText_SetString(w, value, 0, 0);
    bits |= XYUPDATE_REDRAW;
  }
  // Compared after the value has been taken, so a cursor moved by the new text is handled here as
  // well as one set through the resource.
  if (before->CursorPosition != t->CursorPosition) {
    _XyText_PutCursor(w, t->CursorPosition);
    bits |= XYUPDATE_REDRAW;
  }
  // The freed list is the one _Init made. The list now in the field came from the caller, so the
  // ownership flag has to drop or a later change would free it.
  if (before->FontList != t->FontList && before->FontListOwned) {
    XyFont_ListFree(before->FontList);
    t->FontListOwned = 0;
  }
  if (label || before->FontList != t->FontList)
    _XyText_SetScrollIncrements(w);
  if (label) {
    // By now t holds any FontList and Foreground given in the same call, and the conversion uses
    // both. When Value and LabelString arrive together, the label is what ends up drawn.
    _TakeCompoundString(w, label);
    _XyText_PutCursor(w, t->CursorPosition);
    bits |= XYUPDATE_REDRAW;
  }
  // The shadow is part of the inset, so the text area moves with it. The layout is redone at once,
  // and the bit returned is the one _ClassRedraw tests to lay out again.
  if (_XyTextPrimitive(oldW)->Base.Head.ShadowThickness !=
      _XyTextPrimitive(w)->Base.Head.ShadowThickness) {
    bits |= XYLABEL_LAYOUT_PENDING;
    _Layout(w, (int32_t)w->Width, (int32_t)w->Height);
  }
  if (oldW->Sensitive != w->Sensitive || before->Editable != t->Editable)
    bits |= XYUPDATE_REDRAW;
  return bits;
}

// The text area follows the new size, so it is laid out before the GCs are set, the same order as
// in _Realize.
void _Resize(XyWidget *w)
{
  _Layout(w, (int32_t)w->Width, (int32_t)w->Height);
  _XyTextField_SetGCs(w);
  w->UpdateFlags |= XYUPDATE_REDRAW;
  _Xy_CoreResize(w);
}

int _QueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *preferred)
{
  if (preferred)
    _XyGeometry_ReplyPreferred(w, preferred, _PreferredSize);
  return 0;
}

// While updates are disabled this returns before the pending layout too, so nothing is recomputed
// until a later redraw. The redraw bit is passed on to tell _XyCore_Redraw whether the drawing
// must be made anew.
void _ClassRedraw(XyWidget *w, XyEvent *event)
{
  if (!Xy_IsUpdateEnabled(w))
    return;
  if (w->UpdateFlags & XYLABEL_LAYOUT_PENDING)
    _Layout(w, (int32_t)w->Width, (int32_t)w->Height);
  _XyCore_Redraw(w, event, _XyText_Draw, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _Realize(XyWidget *w, void *attributes)
{
  w->Width = std::max<uint32_t>(w->Width, 2);
  w->Height = std::max<uint32_t>(w->Height, 2);
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _XyText_Draw);
  _XyText_RealizeCommon(w);
  // Laid out again because the size may no longer be the one _Init used; it may just have been
  // raised to 2 above.
  _Layout(w, (int32_t)w->Width, (int32_t)w->Height);
  _XyTextField_SetGCs(w);
}

#define TEXT_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyTextWidget, field, Immediate, def)

XYTEXT_LAYOUT(XyTextWidget);

// These defaults are in the fields before _Init runs. Rows of 5, for example, with a line height
// of 14 gives 70 pixels of text area before the frame is added. Value and LabelString start as
// null, which _Init reads as no text.
XyResource _Resources[] = {
  XYTEXT_CORE_RESOURCES,
  XYTEXT_FRAME_RESOURCES(0, 0, 2),
  XYTEXT_CURSOR_RESOURCES(500, 0, 1),
  TEXT_RESOURCE(NumOfTextColors, Count, Int, Text.NumOfTextColors, 0),
  TEXT_RESOURCE(Rows, Count, Int, Text.Rows, 5),
  TEXT_RESOURCE(ShadowType, ShadowType, ShadowType, Text.ShadowType, 240),
  TEXT_RESOURCE(LabelString, LabelString, XyString, Text.CompoundString, 0),
  XYTEXT_COLOR(Cursor, Cursor),
  XYTEXT_COLOR(Foreground, Foreground),
  XYTEXT_COLOR(TextSelection, TextSelection),
  TEXT_RESOURCE(UseWString, Boolean, Boolean, Text.UseWString, 1),
  TEXT_RESOURCE(UndoStepsMax, Count, Int, Text.UndoStepsMax, 500),
  TEXT_RESOURCE(TextMarginSizeX, Margin, Dimension, Text.TextMarginSizeX, 3),
  TEXT_RESOURCE(TextMarginSizeY, Margin, Dimension, Text.TextMarginSizeY, 3),
  TEXT_RESOURCE(Value, String, String, Text.String8, 0),
  TEXT_RESOURCE(ValueChangedCallback, Callback, Callback, Text.ValueChangedCallback, 0),
  TEXT_RESOURCE(TabSize, Value, Int, Text.StringOptions.Tabs.Size, 8),
  TEXT_RESOURCE(TabUnit, Value, Char, Text.StringOptions.Tabs.Unit, 6),
  TEXT_RESOURCE(ActivateCallback, Callback, Callback, Text.ActivateCallback, 0),
  TEXT_RESOURCE(ModifyVerifyCallback, Callback, Callback, Text.ModifyVerifyCallback, 0),
  TEXT_RESOURCE(MotionVerifyCallback, Callback, Callback, Text.MotionVerifyCallback, 0),
  TEXT_RESOURCE(ConvertToCompoundStringCallback, Callback, Callback,
                Lines.ConvertToCompoundStringCallback, 0),
};

// The resource count comes from the table's size, so a new entry needs no change here. Actions and
// translations come from TextBindings.cpp.
XyWidgetClassRec _TextClass = {
  .Name = "XyText",
  .InstanceSize = sizeof(XyTextWidget),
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
  .Actions = _XyText_Actions,
  .NumActions = _XyText_ActionCount,
  .CompressExposure = 1,
  .CompressMotion = 1,
  .CompressEnterLeave = 1,
  .VisibleInterest = 0,
  .AcceptFocus = nullptr,
  .Translations = _XyText_Translations,
};

// ----- scrolled text -----

void _ScrolledX(XyWidget *, void *closure, void *callData)
{
  auto *w = (XyWidget *)closure;
  if (XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent)) {
    // The horizontal offset is the bar's value as it stands. The callback stores it and redraws
    // the work window itself, since the text is drawn at an offset and not moved as a child
    // window.
    s->OffsetX = ((XyScrollBarCallbackData *)callData)->Value;
    if (s->WorkWindow)
      _XyText_RedrawNow(s->WorkWindow);
  }
}

void _ScrolledY(XyWidget *, void *closure, void *callData)
{
  auto *w = (XyWidget *)closure;
  if (XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent)) {
    auto *data = (XyScrollBarCallbackData *)callData;
    // The vertical bar runs the other way, with its maximum at the top of the text. With a Maximum
    // of 400, a Value of 400 gives offset 0 and a Value of 300 gives offset 100.
    s->OffsetY = data->Maximum - data->Value;
    if (s->WorkWindow)
      _XyText_RedrawNow(s->WorkWindow);
  }
}

// Gives the vertical bar the same page amount that the page keys use in _Page. The line count is
// dropped here because paging by the bar leaves the cursor where it is.
int32_t _PixelsForPageStep(void *closure, int direction)
{
  auto *w = (XyWidget *)closure;
  int64_t count;
  if (direction == XYSCROLL_DOWN)
    return _XyText_PageAmount(w, true, &count);
  if (direction == XYSCROLL_UP)
    return _XyText_PageAmount(w, false, &count);
  return 0;
}

} // namespace

// A member added to one of these structs, or a change of packing, stops the build here until the
// number is changed on purpose.
static_assert(sizeof(XyTextLine) == 40, "a line record is 40 bytes");
static_assert(sizeof(XyTextHighlight) == 72, "a highlight record is 72 bytes");
static_assert(sizeof(XyTextWidget) == 1648, "a text widget is 1648 bytes");

XyWidgetClassRec *XyTextWidget_class = &_TextClass;

// Accepts a null widget or one of another class and answers null for it. A subclass of the text
// class passes.
XyTextPart *_XyText_Of(XyWidget *w)
{
  return w && XyIsSubclass(w, &_TextClass) ? _T(w) : nullptr;
}

// Narrower than a test for a scrolled-window parent: the policy must be application-defined too.
// _XyText_ScrollOffset and _XyText_ShowCursor take the parent's offsets without that condition.
XyScrolledWindowPart *_XyText_Scrolled(XyWidget *w)
{
  XyWidget *parent = w ? w->Parent : nullptr;
  if (!_XyIsScrolledWindow(parent))
    return nullptr;
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(parent);
  return s->ScrollingPolicy == XYSCROLLING_APPLICATION_DEFINED ? s : nullptr;
}

void _XyText_ScrollOffset(XyWidget *w, int32_t *x, int32_t *y)
{
  const XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent);
  *x = s ? s->OffsetX : 0;
  *y = s ? s->OffsetY : 0;
}

// Brings everything derived from the drawable string up to date after it changes: extent, lines,
// highlights, cursor and the scrolled window. Lines are built before the cursor is located,
// because _XyText_Locate looks it up in them.
void _XyText_Update(XyWidget *w)
{
  XyTextPart *t = _T(w);
  // The field is an alias of the drawable string's segments and must not be freed on its own. It
  // is set again here because a new string brings new segments.
  t->CompoundString = (XyString *)t->String.Segments;
  XyStringMetrics m = {};
  XyString_BinaryExtent(&t->String, &t->StringOptions.Tabs, 1, &m);
  int32_t size[2] = {0, 0};
  _XyStringMetrics_ToSizeAndOffset(&m, size, &t->StringOffset);
  t->StringWidth = size[0];
  t->StringHeight = size[1];
  _XyText_BuildLines(w);
  _XyTextLines(w)->HighlightsValid = 0;
  _ClampHighlights(w);
  t->CursorPosition = std::clamp<int64_t>(t->CursorPosition, 0, t->StringLength);
  _XyText_Locate(w);
  if (XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent)) {
    s->WorkWidth = t->StringWidth;
    s->WorkHeight = t->StringHeight;
  }
  if (!_XyText_Scrolled(w))
    return;
  XyWidget *window = w->Parent;
  _XyScrolledWindow_UpdateScrollbars(window, (int32_t)window->Width, (int32_t)window->Height);
  XyWidgetGeometry request{};
  request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
  // The preferred size can still be 0 when _Init comes through here before storing it, and the
  // floor of 1 keeps that out of the request.
  request.Width = std::max<uint32_t>(w->PreferredWidth, 1);
  request.Height = std::max<uint32_t>(w->PreferredHeight, 1);
  if (request.Width != w->Width || request.Height != w->Height)
    _Xy_RequestGeometryOrOffer(w, &request);
}

// Recomputes line, column and pixel place from CursorPosition alone, so it has to run after a
// change of position or of lines. The results do not include the scroll offset. With no such line,
// CursorY is 0.
void _XyText_Locate(XyWidget *w)
{
  XyTextPart *t = _T(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  t->CursorLine = _XyText_LineOf(w, t->CursorPosition, &t->CursorColumn);
  t->CursorX = _XyText_ColumnX(w, t->CursorLine, t->CursorColumn);
  t->CursorY = l->Lines && t->CursorLine < l->Lines_Count ? l->Lines[t->CursorLine].Top : 0;
}

void _XyText_ShowCursor(XyWidget *w)
{
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(w ? w->Parent : nullptr);
  if (!s)
    return;
  XyTextPart *t = _T(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  const int32_t x = _XyText_ColumnX(w, t->CursorLine, t->CursorColumn);
  int32_t top = 0, height = _FontLineHeight(w);
  if (l->Lines && t->CursorLine < l->Lines_Count) {
    top = l->Lines[t->CursorLine].Top;
    if (l->Lines[t->CursorLine].Height > 0)
      height = l->Lines[t->CursorLine].Height;
  }
  const int32_t ox = s->OffsetX, oy = s->OffsetY;
  // Scrolls by the least that brings the cursor in. With offset 0 and an area 200 wide, a cursor
  // at 250 moves the offset to 50. Vertically the whole line counts: top 300, height 15 and an
  // area of 100 give 215.
  if (x < s->OffsetX)
    s->OffsetX = x;
  else if (x > s->OffsetX + t->TextAreaWidth)
    s->OffsetX = x - t->TextAreaWidth;
  if (top < s->OffsetY)
    s->OffsetY = top;
  else if (top + height > s->OffsetY + t->TextAreaHeight)
    s->OffsetY = top + height - t->TextAreaHeight;
  if (ox != s->OffsetX || oy != s->OffsetY)
    _XyScrolledWindow_UpdateScrollbars(w->Parent, (int32_t)w->Parent->Width,
                                       (int32_t)w->Parent->Height);
}

// Passes no event and a fixed 1 where _ClassRedraw passes the redraw bit, so the drawing is
// renewed whatever UpdateFlags says.
void _XyText_RedrawNow(XyWidget *w)
{
  _XyCore_Redraw(w, nullptr, _XyText_Draw, 1);
}

void _XyText_SetScrollIncrements(XyWidget *w)
{
  XyScrolledWindowPart *s = _XyText_Scrolled(w);
  if (!s)
    return;
  // A variadic call does not widen an int32_t to 64 bits by itself, so the casts do it.
  if (s->ScrollBarX)
    Xy_SetValuesVa(s->ScrollBarX, XyN(Increment), (uint64_t)(int64_t)_Advance69(w), nullptr);
  if (s->ScrollBarY)
    Xy_SetValuesVa(s->ScrollBarY, XyN(Increment), (uint64_t)(int64_t)_FontLineHeight(w), nullptr);
}

XyWidget *XyScrolledText_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count)
{
  if (!parent || !name)
    return nullptr;
  // The caller's arguments go to both widgets, except that the background colours are kept from
  // the window and reach the text alone.
  std::vector<XyArg> windowArgs;
  for (uint32_t i = 0; args && i < count; i++)
    if (args[i].Name != XyN(BackgroundColor) && args[i].Name != XyN(BackgroundColorPtr))
      windowArgs.push_back(args[i]);
  // _XyText_Scrolled answers null under another policy, and without it the wheel, the bar
  // increments and the moves to either end of the text would do nothing.
  windowArgs.push_back({XyN(ScrollingPolicy), XYSCROLLING_APPLICATION_DEFINED});
  XyWidget *window =
      XyScrolledWindow_New(parent, "SW", windowArgs.data(), (uint32_t)windowArgs.size());
  if (!window)
    return nullptr;
  XyWidget *text = XyWidget_New(name, XyTextWidget_class, window, args, count);
  if (!text)
    return nullptr;
  XyScrolledWindow_SetAreas(window, nullptr, nullptr, text);
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(window);
  // The text is the closure, so _Free must remove these callbacks if the window outlives it.
  if (s->ScrollBarX)
    XyAddCallback(s->ScrollBarX, XyN(ValueChangedCallback), _ScrolledX, text);
  if (XyWidget *bar = s->ScrollBarY) {
    XyAddCallback(bar, XyN(ValueChangedCallback), _ScrolledY, text);
    XyArg steps = {XyN(SmoothScrollSteps), 2};
    Xy_SetValues(bar, &steps, 1);
    if (s->ScrollBarX)
      Xy_SetValues(s->ScrollBarX, &steps, 1);
    XyScrollBarPart *b = &((XyScrollBarWidget *)bar)->ScrollBar;
    b->PageStep = _PixelsForPageStep;
    b->PageStepClosure = text;
    _XyText_SetScrollIncrements(text);
  }
  XyWidget_Manage(text);
  XyWidget_Manage(window);
  // The caller gets the text, not the window; the window is its Parent.
  return text;
}
