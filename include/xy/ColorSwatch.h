/* Colour swatches: small flat push buttons filled with one opaque colour,
   optionally after a text label in a matrix, that show a colour and react
   to a click. */
#ifndef XY_COLORSWATCH_H
#define XY_COLORSWATCH_H

#include "xy/Callback.h"
#include "xy/Resources.h"
#include "xy/Widget.h"
#include "ycore/Color.h"

Y_BEGIN_DECLS

/* Each builds the swatch (under a matrix with a label when the text is not
   null) and returns the button; the label, or null, goes through labelOut
   when it is given. A null colour is black; alpha is always opaque. Of the
   extra pairs only "SpacingX" (between label and button, default 6) is
   read. The callback, when given, is the button's ActivateCallback. */
XyWidget *YcColorSwatch_NewRGBAi(const char *label, XyWidget *parent, XyWidget **labelOut,
                                 const YcRGBAiColor *color, XyCallbackProc callback,
                                 void *clientData, XyArg *pairs, uint32_t pairCount);
/* Float channels x 65535.99, truncated. */
XyWidget *YcColorSwatch_NewRGBAf32(const char *label, XyWidget *parent, XyWidget **labelOut,
                                   const float *rgba, XyCallbackProc callback, void *clientData);
XyWidget *YcColorSwatch_NewRGBf(const char *label, XyWidget *parent, XyWidget **labelOut,
                                const float *rgb, XyCallbackProc callback, void *clientData);
/* Shows the colour's red, green and blue, opaque. */
void YcColorSwatch_SetColorRGBAi(XyWidget *button, const YcRGBAiColor *color);

Y_END_DECLS

#endif
