// The editing machinery of the text widgets, kept once for both: edits of
// the text with verify callbacks and undo steps, the cursor, the selection,
// PRIMARY and CLIPBOARD, and pasted text. What differs between the widgets
// comes in through the hooks their class registers.
#ifndef XY_TOOLKIT_TEXTCOMMON_H
#define XY_TOOLKIT_TEXTCOMMON_H

#include "ycore/Undo.h"
#include "xy/Selection.h"
#include "xy/Text.h"

// Every text widget: the text part right after the primitive part.
struct XyTextWidget_ {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyTextPart Text;
};

// A text widget record of this type begins as XyTextWidget_.
#define XYTEXT_LAYOUT(type)                                                         \
  static_assert(offsetof(type, Primitive) == offsetof(XyTextWidget_, Primitive) &&  \
                offsetof(type, Text) == offsetof(XyTextWidget_, Text))

// The resources both text widgets list alike, in the order both lists
// have them, at XyTextWidget_'s offsets.
#define XYTEXT_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyTextWidget_, field, Immediate, def)
#define XYTEXT_COLOR(name, field)                                             \
  XYTEXT_RESOURCE(name##Color, Color, Color, Text.field.ValuePtr, 0),         \
      XYTEXT_RESOURCE(name##ColorPtr, Color, RGBAiColorPtr, Text.field.SharedPtr, 0)
// The size, no border, the cache-direct redraw policy.
#define XYTEXT_CORE_RESOURCES                                                                   \
  XY_RESOURCE(SizeX, SizeX, Dimension, XyWidget, Width, Immediate, 0),                          \
      XY_RESOURCE(SizeY, SizeY, Dimension, XyWidget, Height, Immediate, 0),                     \
      XY_RESOURCE(BorderWidth, BorderWidth, Dimension, XyWidget, BorderWidth, Immediate, 0),    \
      XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate,                 \
                  XyRedrawCACHE_DIRECT)
// The shadow, horizontal margin and highlight given; the sides' and the
// vertical margins none, a gap of 1.
#define XYTEXT_FRAME_RESOURCES(shadow, marginX, highlight)                                    \
  XYTEXT_RESOURCE(ShadowThickness, Size, Dimension, Primitive.Base.Head.ShadowThickness, shadow), \
      XYTEXT_RESOURCE(MarginBottom, Margin, Dimension, Primitive.MarginBottom, 0),            \
      XYTEXT_RESOURCE(MarginLeft, Margin, Dimension, Primitive.MarginLeft, 0),                \
      XYTEXT_RESOURCE(MarginRight, Margin, Dimension, Primitive.MarginRight, 0),              \
      XYTEXT_RESOURCE(MarginTop, Margin, Dimension, Primitive.MarginTop, 0),                  \
      XYTEXT_RESOURCE(MarginSizeX, Margin, Dimension, Primitive.MarginSizeX, marginX),        \
      XYTEXT_RESOURCE(MarginSizeY, Margin, Dimension, Primitive.MarginSizeY, 0),              \
      XYTEXT_RESOURCE(GapWidth, Size, Int, Primitive.GapWidth, 1),                            \
      XYTEXT_RESOURCE(HighlightThickness, Size, Int, Primitive.HighlightThickness, highlight)
// The blink rate, editability and compound-string editing given; four
// columns, the cursor at the start, shown, of the first type.
#define XYTEXT_CURSOR_RESOURCES(blinkRate, editable, editCompound)                              \
  XYTEXT_RESOURCE(BlinkRate, Value, Int, Text.BlinkRate, blinkRate),                            \
      XYTEXT_RESOURCE(Columns, Count, Int, Text.Columns, 4),                                    \
      XYTEXT_RESOURCE(CursorMovedCallback, Callback, Callback, Text.CursorMovedCallback, 0),    \
      XYTEXT_RESOURCE(CursorPosition, Position, Int, Text.CursorPosition, 0),                   \
      XYTEXT_RESOURCE(CursorPositionVisible, Boolean, Boolean, Text.CursorPositionVisible, 1),  \
      XYTEXT_RESOURCE(CursorType, Type, Char, Text.CursorType, 0),                              \
      XYTEXT_RESOURCE(Editable, Boolean, Boolean, Text.Editable, editable),                     \
      XYTEXT_RESOURCE(EditCompoundString, Boolean, Boolean, Text.EditCompoundString,            \
                      editCompound),                                                            \
      XYTEXT_RESOURCE(FontList, FontList, FontList, Text.FontList, 0)

inline XyTextPart *_XyText_Part(XyWidget *w)
{
  return &((XyTextWidget_ *)w)->Text;
}

struct XyTextHooks {
  // After the drawable string was rebuilt: measure it and fit the scroll.
  void (*Update)(XyWidget *w);
  void (*Redraw)(XyWidget *w);
  // Scrolls so that the cursor shows.
  void (*ShowCursor)(XyWidget *w);
  // Cursor column, line and pixel from the insertion position.
  void (*Locate)(XyWidget *w);
  // PRIMARY as STRING of wide text blanks the codes of 128 and up.
  bool BlankHighPrimary;
  // The text is always held wide, whatever the input.
  bool AlwaysWide;
  // Optional. Builds the drawable string from the held text (the 8-bit or
  // wide conversion when null).
  void (*Build)(XyWidget *w);
  // Optional. Puts n characters of 8-bit or wide text into the drawable
  // string's segments at the position, while the widget edits its
  // compound string; rebuilds what depends on the segments.
  void (*InsertCompound)(XyWidget *w, int64_t at, const char *text8, const int32_t *textW,
                         int64_t n);
  // Optional. The cursor's pixel in the text area, scrolling taken off
  // (the field's single line when null).
  void (*CursorOrigin)(XyWidget *w, int32_t *x, int32_t *y);
};

// A new zero-terminated wide copy of n bytes (-1: up to the 0 byte),
// each byte taken as the code point 0 to 255; null for null text.
int32_t *_XyText_Widen(const char *text, int64_t n);

void _XyText_SetHooks(XyWidgetClassRec *cls, const XyTextHooks *hooks);
const XyTextHooks *_XyText_HooksOf(XyWidget *w);

// The shared part of Init and Free.
void _XyText_Initialize(XyWidget *w);
void _XyText_Destroy(XyWidget *w);
// The shared part of Realize: the text and cursor GCs made once on the
// widget's drawable, and the focus changes and crossings that the
// translations bind selected on its window.
void _XyText_RealizeCommon(XyWidget *w);

// Callbacks. The verify calls answer whether the change may go on.
bool _XyText_ModifyVerify(XyWidget *w, XyEvent *event, int64_t start, int64_t end,
                          const void *text, int64_t length, int64_t format);
bool _XyText_MotionVerify(XyWidget *w, XyEvent *event, int64_t from, int64_t to);
void _XyText_CursorMoved(XyWidget *w, XyEvent *event, int64_t from, int64_t to);
void _XyText_ValueChanged(XyWidget *w, XyEvent *event);
void _XyText_Activate(XyWidget *w, XyEvent *event, int32_t reason, int32_t modifiers);

// Primitive edits. Inputs are 8-bit or wide text of `length` characters
// (-1: up to the terminating 0). Positions are clamped to [0, length].
// With a list (and steps kept) the edit's operator is appended to it and
// handed out. The result is false when a verify callback refused.
bool _XyText_Insert(XyWidget *w, int64_t at, const char *text8, const int32_t *textW,
                    int64_t length, bool verify, XyEvent *event, YOps *ops,
                    XyEditTextOperator **out);
bool _XyText_Replace(XyWidget *w, int64_t start, int64_t end, const char *text8,
                     const int32_t *textW, int64_t length, bool verify, XyEvent *event,
                     YOps *ops, XyEditTextOperator **out);
void _XyText_Delete(XyWidget *w, int64_t at, int64_t count, YOps *ops, XyEditTextOperator **out);

// One user edit as one undo step: begin, run primitives with Ops, end.
struct XyTextEdit {
  YOps Ops;
  YOps *List = nullptr;        // &Ops while steps are recorded
  XyEditTextOperator *Op = nullptr;
};
void _XyText_EditBegin(XyWidget *w, XyTextEdit &edit);
void _XyText_EditEnd(XyWidget *w, XyTextEdit &edit, const char *label, bool done, int64_t before,
                     int64_t after);

// Rebuilds the drawable string from the text and runs the update hook;
// while the compound string is edited it only runs the update hook.
void _XyText_Refresh(XyWidget *w);
// Rebuilds the drawable string from the held text, whatever the mode.
void _XyText_Rebuild(XyWidget *w);
// Edits go into the compound string's segments: the widget edits its
// compound string, has one and its class can insert into it.
bool _XyText_CompoundEditing(XyWidget *w);
// A new copy of the drawable string's characters [first, end): 8-bit
// (wide characters above 255 as '.') or UTF-8; null when empty.
char *_XyText_SegmentText(XyWidget *w, int64_t first, int64_t end, bool utf8);
// Puts the insertion position (clamped) and locates the cursor.
void _XyText_PutCursor(XyWidget *w, int64_t position);

// The selection [min, max] of the two; PRIMARY is owned while it is not
// empty. True when it changed.
bool _XyText_SetSelection(XyWidget *w, int64_t first, int64_t second);
// Empties the selection and gives PRIMARY up.
bool _XyText_ClearSelection(XyWidget *w);
// One step of the cursor with the extend rules; false when it did not move.
bool _XyText_Step(XyWidget *w, XyEvent *event, int direction, bool extend);

// The character a key press types in both widgets: Tab and Return as 9
// and 10, Latin-1 keysyms as they are; 0 for every other key.
uint32_t _XyText_TypedCode(const XyEvent *event);

// A drag's pointer (x, y) in the text area: DragX and DragY take the side
// it left the area by (-1, 0 or 1, for the auto-scroll), and (dx, dy) the
// point held to the area (x only at its left edge, as text scrolls on).
void _XyText_DragPoint(XyTextPart *t, int32_t x, int32_t y, int32_t *dx, int32_t *dy);

// Pointer presses and releases of both widgets. A press that follows the
// previous one within the multi-click delay is a double click (true, the
// delay over); otherwise the delay starts. The release ends the drag and
// its auto-scroll ("extend-end").
bool _XyText_DoubleClick(XyWidget *w);
void _XyText_StopScroll(XyTextPart *t);
void _XyText_ExtendEnd(XyWidget *w, XyEvent *event, char **params, uint32_t *count);

// CLIPBOARD from a copy of the selected characters.
uint8_t _XyText_CopyToClipboard(XyWidget *w);
uint8_t _XyText_Convert(XyWidget *w, unsigned long *selection, unsigned long *target,
                        unsigned long *type, void **value, uint64_t *length, int32_t *format);
void _XyText_Lose(XyWidget *w, unsigned long *selection);
// Asks PRIMARY (1) or CLIPBOARD (2) for text to put at the position.
void _XyText_RequestPaste(XyWidget *w, int32_t selection, int64_t position, uint64_t timeMs);
void _XyText_Receive(XyWidget *w, void *closure, unsigned long *selection, unsigned long *type,
                     void *value, uint64_t *length, int32_t *format);

#endif
