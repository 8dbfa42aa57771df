/* The text part both editable text widgets place right after their
   primitive part, the call data of their callbacks, and the undo operator
   that records one edit of their text. */
#ifndef XY_TEXT_H
#define XY_TEXT_H

#include "ycore/Defs.h"
#include "ycore/Undo.h"
#include "xy/Color.h"
#include "xy/Event.h"
#include "xy/Label.h"
#include "xy/String.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Callback reasons of the text widgets. */
enum {
  XYCR_TEXT_ACTIVATE = 1,
  XYCR_TEXT_LOSING_FOCUS = 17,
  XYCR_TEXT_MODIFY_VERIFY = 25,
  XYCR_TEXT_MOTION_VERIFY = 26,
  XYCR_TEXT_VALUE_CHANGED = 42
};

/* Formats of a text block. */
enum { XYTEXT_FORMAT_NONE = 0, XYTEXT_FORMAT_WIDE = 3, XYTEXT_FORMAT_8BIT = 31 };

typedef struct XyTextBlock {
  void *Text;                  /* 8-bit or wide characters, or null */
  int32_t Length;              /* characters */
  int64_t Format;
} XyTextBlock;

/* 64 bytes, zeroed before each call. */
typedef struct XyTextCallData {
  int32_t Reason;
  XyEvent *Event;
  uint8_t Doit;
  int64_t CurrentInsertionPosition;
  int64_t NewInsertionPosition;
  int64_t Start, End;
  XyTextBlock *Text;
} XyTextCallData;

typedef struct XyTextActivateCallData {
  int32_t Reason;
  XyEvent *Event;
  int32_t Modifiers;           /* key press: 1 Shift, 4 Control, 5 both */
} XyTextActivateCallData;

/* Kinds of the clipboard copy. */
enum { XYTEXT_CLIP_NONE = 0, XYTEXT_CLIP_8BIT = 1, XYTEXT_CLIP_WIDE = 2 };

typedef struct XyTextPart {
  XyColor Foreground, TextSelection, Cursor;
  int32_t Rows, Columns;
  int32_t VisibleRows, VisibleColumns;
  int32_t NumOfTextColors;
  int32_t TextAreaWidth, TextAreaHeight;
  int32_t TextMarginSizeX, TextMarginSizeY;
  int32_t TextAreaX, TextAreaY;
  XyFontList *FontList;
  uint8_t FontListOwned;
  int32_t ShadowType;
  char CursorType;             /* 0 I-beam, else none */
  int32_t StringOffset;        /* baseline offset of the drawable string */
  int32_t StringWidth, StringHeight;
  int32_t ScrollX, ScrollY;
  int32_t TopCharacter;
  int64_t CursorPosition;
  int64_t CursorColumn, CursorLine;
  int32_t CursorX, CursorY;
  int32_t BlinkRate;
  XyCallbackList *CursorMovedCallback, *ValueChangedCallback, *ModifyVerifyCallback,
      *MotionVerifyCallback, *ActivateCallback;
  uint8_t Editable, ActivateOnLeave, UseWString, EditCompoundString, CursorPositionVisible;
  XyLabelStringOptions StringOptions; /* ends in TabSize, TabUnit */
  YUndoStack Undo;
  int32_t BlinkPhase;          /* 255: the next tick shows the cursor */
  float DragX, DragY;          /* -1, 0, +1 while button 1 drags outside */
  int32_t CursorRectX, CursorRectY, CursorRectWidth, CursorRectHeight;
  uint32_t BlinkTimer, ScrollTimer;
  int64_t StringLength;
  int64_t SelectionStart, SelectionEnd;
  int64_t DragAnchor;
  char *String8;               /* owned; null while the wide text is in use */
  int32_t *StringW;            /* owned, zero-terminated */
  XyString *CompoundString;    /* the drawable string's data after each refresh */
  XyStringBinary String;
  uint32_t DoubleClickTimer;
  void *Clipboard;
  uint8_t ClipboardKind;
  char ObfuscationCharacter;   /* not 0: shown for every character, never handed out */
  uint8_t DragExtend;
  YpImage *CursorImage;
  unsigned long SaveUnder;
  void *SaveUnderXImage;
  void *TextGC, *CursorGC;
  /* The undo stack's depth as given; 0 or less: no steps recorded. Kept
     last so that it moves none of the fields above. */
  int32_t UndoStepsMax;
} XyTextPart;

/* One recorded edit: the range at Position lost DeletedLength characters
   and gained InsertedLength. */
typedef struct XyEditTextOperator {
  YOperator Operator;
  XyWidget *Widget;
  char *Deleted8;
  int32_t *DeletedW;
  char *Inserted8;
  int32_t *InsertedW;
  int64_t Position;
  int64_t DeletedLength;
  int64_t InsertedLength;
  int64_t CursorBefore, CursorAfter; /* -1: not set */
} XyEditTextOperator;

/* The description the class "Edit text" is registered from on first use. */
extern const YOperatorClass OperatorEditText;

/* The widget's last undo step taken back, or the next one done again: the
   undo stack's position after it. The step (its label describes it) goes
   to *step when asked, null when there was none to take. */
int32_t XyText_Undo(XyWidget *widget, YOps **step);
int32_t XyText_Redo(XyWidget *widget, YOps **step);

/* The multi-line text widget. */

/* One line of the drawable string, 40 bytes. */
typedef struct XyTextLine {
  XyStringBinarySegment *First;
  int64_t Segments;
  int32_t Characters;          /* without the line break */
  int32_t CharactersWithBreak;
  int32_t Width, Height;
  int32_t Top;                 /* y inside the string */
} XyTextLine;

/* One highlighted range, 72 bytes; columns and lines follow the text. */
typedef struct XyTextHighlight {
  int64_t Start, End;
  int64_t StartColumn, StartLine, EndColumn, EndLine;
  YcRGBAiColor Color;
  unsigned long Pixel;
} XyTextHighlight;

typedef struct XyTextWidgetPart {
  XyCallbackList *ConvertToCompoundStringCallback;
  uint8_t WordStart[32], WordEnd[32]; /* terminator bit sets */
  XyTextLine *Lines;
  int64_t Lines_Count, Lines_Allocated;
  XyTextHighlight *Highlights;
  int64_t Highlights_Count, Highlights_Allocated;
  uint8_t HighlightsValid;
  uint8_t Spare[8];            /* keeps the record at its published size */
} XyTextWidgetPart;

typedef struct XyTextWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyTextPart Text;
  XyTextWidgetPart Lines;
} XyTextWidget;

/* Modes of XyText_SetHighlight. */
enum { XYTEXT_HIGHLIGHT_REMOVE = 0, XYTEXT_HIGHLIGHT_ADD = 1 };

extern XyWidgetClassRec *XyTextWidget_class;

XyWidget *XyScrolledText_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count);
void XyText_Redraw(XyWidget *text);
char *XyText_GetString(XyWidget *text, int64_t *length);
char *XyText_GetStringUTF8(XyWidget *text, int64_t *length);
void XyText_SetString(XyWidget *text, const char *value, uint8_t notify, uint8_t redraw);
void XyText_SetStringUTF8(XyWidget *text, const char *utf8, uint8_t notify, uint8_t redraw);
void XyText_Insert(XyWidget *text, int64_t position, const char *value, uint8_t recordUndo,
                   uint8_t redraw);
void XyText_Replace(XyWidget *text, int64_t from, int64_t to, const char *value,
                    uint8_t recordUndo, uint8_t redraw);
int XyText_Cut(XyWidget *text);
int XyText_Copy(XyWidget *text);
int XyText_Paste(XyWidget *text);
char *XyText_GetSelection(XyWidget *text);
int XyText_GetSelectionPosition(XyWidget *text, int64_t *start, int64_t *end);
void XyText_SetSelection(XyWidget *text, int64_t from, int64_t to, uint8_t verify, uint8_t redraw);
void XyText_ClearSelection(XyWidget *text);
int64_t XyText_GetLastPosition(XyWidget *text);
int64_t XyText_GetInsertionPosition(XyWidget *text);
int64_t XyText_GetInsertionPositionXY(XyWidget *text, int64_t *column, int64_t *line);
void XyText_SetInsertionPosition(XyWidget *text, int64_t position, uint8_t verify, uint8_t redraw);
int64_t XyText_GetTopPosition(XyWidget *text);
int64_t XyText_GetTopPositionXY(XyWidget *text, int64_t *column, int64_t *line);
void XyText_SetTopPosition(XyWidget *text, int64_t position, uint8_t redraw);
void XyText_SetTopPositionAndInsertionPosition(XyWidget *text, int64_t top, int64_t insertion,
                                               uint8_t verify, uint8_t redraw);
int32_t XyText_GetVisibleCols(XyWidget *text);
int32_t XyText_GetVisibleRows(XyWidget *text);
int64_t XyText_PixelXYToTextPos(XyWidget *text, int32_t x, int32_t y, int64_t *column,
                                int64_t *line);
void XyText_SetHighlight(XyWidget *text, int64_t start, int64_t end, int mode,
                         YcRGBAiColor color, unsigned long pixel, uint8_t redraw);
void XyText_SetHighlights(XyWidget *text, XyTextHighlight *highlights, int64_t count,
                          uint8_t redraw);
void XyText_ClearHighlights(XyWidget *text);
int XyText_GetSubstring(XyWidget *text);
void XyText_SetWordTerminators(XyWidget *text, const char *startTable, const char *endTable);

Y_END_DECLS

#endif
