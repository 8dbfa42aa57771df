// Colour swatches: a flat push button whose copied background colour is the
// swatch colour, drawn opaque, with a gap in a darkened theme background;
// with a text, a label before it in a matrix.
#include "xy/ColorSwatch.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "../Private.h"

namespace {

// Gain applied to the theme background for the gap colour; being below 1, it darkens the gap so
// that it stands out from the surroundings.
constexpr float _GAP_FACTOR = 0.36f;

// Alpha is always replaced by 65535, so a half-transparent colour shows at full strength, and a
// null colour gives opaque black.
YcRGBAiColor _Opaque(const YcRGBAiColor *color)
{
  return color ? YcRGBAiColor{color->R, color->G, color->B, 65535}
               : YcRGBAiColor{0, 0, 0, 65535};
}

// Returns the button, not the matrix around it, so the result can go straight to
// YcColorSwatch_SetColorRGBAi. The label goes out through labelOut, as null when there is no text.
XyWidget *_ColorSwatch_New(const char *text, XyWidget *parent, XyWidget **labelOut,
                           const YcRGBAiColor *color, XyCallbackProc callback, void *clientData,
                           const XyArg *pairs, uint32_t pairCount)
{
  int32_t spacing = 6;
  // SpacingX is the one pair that is read; other names are ignored and the last match wins. The
  // pointer comparison is a quick test, and strcmp catches a caller's own copy of the name.
  for (uint32_t i = 0; pairs && i < pairCount; i++)
    if (pairs[i].Name && (pairs[i].Name == XyN(SpacingX) || !strcmp(pairs[i].Name, "SpacingX")))
      spacing = (int32_t)(int64_t)pairs[i].Value;
  XyWidget *label = nullptr;
  if (text) {
    XyArg matrixArgs[] = {{XyN(Orientation), 1}, {XyN(SpacingX), (uint64_t)(int64_t)spacing}};
    XyWidget *matrix =
        XyWidget_ManagedNew("ColorSwatchMatrixW", XyMatrixWidget_class, parent, matrixArgs, 2);
    if (!matrix)
      return nullptr;
    XyArg labelArgs[] = {{XyN(ResizableX), 0}, {XyN(AlignmentX), 0}};
    label = XyWidget_ManagedNew(text, XyLabelWidget_class, matrix, labelArgs, 2);
    // The button becomes the matrix's second child and so follows the label.
    parent = matrix;
  }
  YcRGBAiColor background = _Opaque(color), gap;
  Yc_GainRGBAi(&Xy_BackgroundRGBAiColor, &gap, _GAP_FACTOR);
  XyArg args[] = {{XyN(BackgroundColor), _XyArgWord(&background)},
                  {XyN(BorderWidth), 0},
                  {XyN(GapWidth), 1},
                  {XyN(GapColor), _XyArgWord(&gap)},
                  {XyN(ShadowThickness), 1},
                  {XyN(SizeX), 42},
                  {XyN(MarginSizeY), (uint64_t)(int64_t)-1},
                  {XyN(ResizableX), 0},
                  {XyN(AlignmentX), 0},
                  {XyN(ResizableY), 0},
                  {XyN(Style), _XyArgWord(&XyStylePlain)}};
  XyWidget *button = XyWidget_ManagedNew("", XyPushButton_class, parent, args,
                                         (uint32_t)(sizeof args / sizeof args[0]));
  if (button && callback)
    XyAddCallback(button, XyN(ActivateCallback), callback, clientData);
  if (labelOut)
    *labelOut = label;
  return button;
}

} // namespace

XyWidget *YcColorSwatch_NewRGBAi(const char *label, XyWidget *parent, XyWidget **labelOut,
                                 const YcRGBAiColor *color, XyCallbackProc callback,
                                 void *clientData, XyArg *pairs, uint32_t pairCount)
{
  return _ColorSwatch_New(label, parent, labelOut, color, callback, clientData, pairs, pairCount);
}

// Null gives opaque black. The alpha in rgba has no effect, since _ColorSwatch_New makes every
// colour opaque.
XyWidget *YcColorSwatch_NewRGBAf32(const char *label, XyWidget *parent, XyWidget **labelOut,
                                   const float *rgba, XyCallbackProc callback, void *clientData)
{
  YcRGBAiColor color = {0, 0, 0, 65535};
  if (rgba)
    Yc_RGBAf32ToRGBAi(rgba, &color);
  return _ColorSwatch_New(label, parent, labelOut, &color, callback, clientData, nullptr, 0);
}

XyWidget *YcColorSwatch_NewRGBf(const char *label, XyWidget *parent, XyWidget **labelOut,
                                const float *rgb, XyCallbackProc callback, void *clientData)
{
  YcRGBAiColor color = {0, 0, 0, 65535};
  if (rgb)
    Yc_RGBf32ToRGBAi(rgb, &color);
  return _ColorSwatch_New(label, parent, labelOut, &color, callback, clientData, nullptr, 0);
}

// Changes the colour of an existing swatch; a null button or colour leaves everything as it was.
// The mark on BackgroundColor has to come after the values are set, because setting them leaves it
// cleared.
void YcColorSwatch_SetColorRGBAi(XyWidget *button, const YcRGBAiColor *color)
{
  if (!button || !color)
    return;
  YcRGBAiColor opaque = _Opaque(color);
  Xy_SetValuesVa(button, XyN(BackgroundColor), _XyArgWord(&opaque), nullptr);
  // A copied colour leaves the holder unmarked, and a button with a shadow
  // would then paint the theme's button face: the swatch keeps its own.
  button->BackgroundColor.Set = 1;
  // The redraw flag is raised before the call, so the new colour is painted now and not at some
  // later update.
  button->UpdateFlags |= XYUPDATE_REDRAW;
  XyWidget_Redraw(button);
}
