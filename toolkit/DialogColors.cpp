// The dialogs' colour service: the base theme colours it is given and the
// colours derived from the background by the theme's factors.
#include "xy/Color.h"

// Stores the given colours in the toolkit's globals and then recomputes those that depend on them.
// A null pointer, or one to the global itself, leaves that colour as it was, so a caller can
// change a single colour. The derived colours are remade on each call, even when no background was
// passed, and the stores must come first because the derivation reads the globals. The result is
// always 0.
int XyDialogs_SetColors(const YcRGBAiColor *background, const YcRGBAiColor *listBackground,
                        const YcRGBAiColor *foreground, const YcRGBAiColor *textFieldBackground,
                        const YcRGBAiColor *textFieldForeground,
                        const YcRGBAiColor *textFieldFocus, const YcRGBAiColor *highlight)
{
  auto store = [](YcRGBAiColor *to, const YcRGBAiColor *from) {
    if (from && from != to)
      *to = *from;
  };
  store(&Xy_BackgroundRGBAiColor, background);
  store(&Xy_ListBackgroundRGBAiColor, listBackground);
  store(&Xy_ForegroundRGBAiColor, foreground);
  store(&Xy_TextFieldBackgroundRGBAiColor, textFieldBackground);
  store(&Xy_TextFieldForegroundRGBAiColor, textFieldForeground);
  store(&Xy_TextFieldFocusRGBAiColor, textFieldFocus);
  store(&Xy_HighlightRGBAiColor, highlight);
  const YcRGBAiColor *b = &Xy_BackgroundRGBAiColor;
  Yc_GainRGBAi(b, &Xy_ButtonRGBAiColor, XyButtonColorFactor);
  Yc_GainRGBAi(b, &Xy_SliderRGBAiColor, XySliderColorFactor);
  Yc_GainRGBAi(b, &XyOptionMenu_RGBAiColor, XyOptionMenuPaneColorFactor);
  Yc_GainRGBAi(b, &Xy_GapRGBAiColor, XyGapColorFactor);
  Yc_GainRGBAi(b, &Xy_ListHeaderButtonRGBAiColor, XyListHeaderButtonColorFactor);
  Xy_ForegroundRGBA8pColor = Yc_RGBAiToRGBAp8(&Xy_ForegroundRGBAiColor);
  return 0;
}
