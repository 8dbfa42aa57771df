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

/* The widget's last undo step taken back, or the next one done again;
   0 when there was none. */
int XyText_Undo(XyWidget *widget);
int XyText_Redo(XyWidget *widget);

Y_END_DECLS

#endif
