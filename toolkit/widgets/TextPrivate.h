// What the multi-line text widget's class, lines, drawing, functions and
// actions share.
#ifndef XY_TOOLKIT_TEXTPRIVATE_H
#define XY_TOOLKIT_TEXTPRIVATE_H

#include "xy/ScrolledWindow.h"
#include "xy/Text.h"
#include "TextCommon.h"

inline XyTextWidgetPart *_XyTextLines(XyWidget *w)
{
  return &((XyTextWidget *)w)->Lines;
}

inline XyPrimitivePart *_XyTextPrimitive(XyWidget *w)
{
  return &((XyTextWidget *)w)->Primitive;
}

// The text part of a multi-line text widget, else null.
XyTextPart *_XyText_Of(XyWidget *w);

// The scrolled window the widget scrolls in: its parent, when that is
// exactly a scrolled window under the application-defined policy.
XyScrolledWindowPart *_XyText_Scrolled(XyWidget *w);
// The scroll position of any scrolled-window parent, (0, 0) without one.
void _XyText_ScrollOffset(XyWidget *w, int32_t *x, int32_t *y);

// Lines.
void _XyText_BuildLines(XyWidget *w);
// The line of the position and its column there.
int64_t _XyText_LineOf(XyWidget *w, int64_t position, int64_t *column);
// The position of the line's first character.
int64_t _XyText_LineStart(XyWidget *w, int64_t line);
// The line's segments as a drawable string of their own.
XyStringBinary _XyText_LineView(const XyTextLine &line);
// The pixel x of the column in the line (0 for a line without segments).
int32_t _XyText_ColumnX(XyWidget *w, int64_t line, int64_t column);
// The last line whose top is at or above the pixel y (0 when none is).
int64_t _XyText_LineAtY(XyWidget *w, int32_t y);
// The position at a pixel inside the string; line and column out.
int64_t _XyText_PositionAtPixel(XyWidget *w, int32_t x, int32_t y, int64_t *column,
                                int64_t *line);
// The compound-string insertion of the text core.
void _XyText_InsertCompound(XyWidget *w, int64_t at, const char *text8, const int32_t *textW,
                            int64_t n);
// The drawable string from the held text: 8-bit text of a FreeType font
// goes in as Latin-1 wide text.
void _XyText_BuildString(XyWidget *w);
// Whether the list's default font is a FreeType font.
bool _XyText_FreeTypeFont(XyWidget *w);

// Class services.
void _XyText_Update(XyWidget *w);
void _XyText_Locate(XyWidget *w);
void _XyText_ShowCursor(XyWidget *w);
void _XyText_RedrawNow(XyWidget *w);
void _XyText_SetScrollIncrements(XyWidget *w);
// The draw procedure.
YpImage *_XyText_Draw(XyWidget *w, YpImage *image);

// Moves the insertion position (clamped): flags bit 0 extends the
// selection, which follows only with update; true when it moved.
bool _XyText_SetInsertion(XyWidget *w, XyEvent *event, int64_t position, int flags,
                          bool update, bool visible, bool verify);
// Up (negative) or down k lines; flags bit 0 extend, bit 1 restart the
// blink phase, bit 2 redraw.
bool _XyText_CursorLines(XyWidget *w, XyEvent *event, int64_t k, int flags);
// The pixel amount and the cursor's line count of the next (or previous)
// page; the count is -1 when the page runs to the end (or the start).
int32_t _XyText_PageAmount(XyWidget *w, bool next, int64_t *count);
// The word around the cursor becomes the selection.
void _XyText_SelectWord(XyWidget *w, XyEvent *event);
void _XyText_DefaultTerminators(XyWidget *w);

// The actions and the default translations of the class.
extern XyAction _XyText_Actions[];
extern const uint32_t _XyText_ActionCount;
extern const char _XyText_Translations[];

#endif
