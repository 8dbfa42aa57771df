// What the text field's class and its drawing share.
#ifndef XY_TOOLKIT_TEXTFIELDPRIVATE_H
#define XY_TOOLKIT_TEXTFIELDPRIVATE_H

#include "xy/TextField.h"
#include "TextCommon.h"

inline XyPrimitivePart *_XyTextField_Primitive(XyWidget *w)
{
  return &((XyTextFieldWidget *)w)->Primitive;
}

// The default translation table of the class.
extern const char _XyTextField_Translations[];

// The default font of the field's list, or null.
XyFontSize *_XyTextField_Font(XyWidget *w);
// The height of one text line and its baseline offset.
int32_t _XyTextField_LineHeight(XyWidget *w, int32_t *offset);
// px(n): the pixel x of character boundary n.
int32_t _XyTextField_PixelX(XyWidget *w, int64_t n);
// The same over the first n characters of any wide text.
int32_t _XyTextField_TextPixelX(XyWidget *w, const int32_t *text, int64_t n);

// The draw procedure, the cursor drawn into a drawable (the window or the
// cache pixmap), the cursor put on top of a blended field, the GCs set up
// on the text area, and the blink tick.
YpImage *_XyTextField_Draw(XyWidget *w, YpImage *image);
void _XyTextField_DrawCursor(XyWidget *w, unsigned long drawable);
// The cursor into a picture being drawn, the pixels under it saved.
void _XyTextField_DrawCursorIntoImage(XyWidget *w, YpImage *image);
void _XyTextField_BlendCursor(XyWidget *w);
void _XyTextField_SetGCs(XyWidget *w);
void _XyTextField_StartBlink(XyWidget *w);
void _XyTextField_StopBlink(XyWidget *w);

#endif
