// The colour themes: the shared colours, factors and styles every widget
// class reads when it draws, their start values, and the dark and light
// themes that rewrite the base colours and derive the rest.
#include <stdio.h>

#include "ycore/Log.h"
#include "xy/Color.h"

// Holds the toolkit's colours, shading factors and style numbers as plain global variables that
// are read and rewritten in place. A theme function writes the five base colours and then calls
// Xy_UpdateColors, which derives the dependent values from the background and foreground and hands
// the base colours to the dialogs. Code that changes a base colour itself has to make the same
// call afterwards, or the derived values stay as they were. Channels are 16-bit, with 65535 as
// full intensity or full opacity.
YcRGBAiColor Xy_BackgroundRGBAiColor = {49152, 49152, 49152, 65535};
// The start value differs from both themes: XyColorTheme_SetLight sets a slightly darker, warmer
// menu background, and so does not bring the start colours back.
YcRGBAiColor XyMenu_BackgroundRGBAiColor = {49152, 49152, 49152, 65535};
YcRGBAiColor Xy_ListBackgroundRGBAiColor = {59392, 59392, 59392, 65535};
YcRGBAiColor Xy_ForegroundRGBAiColor = {0, 0, 0, 65535};
// Overwritten with Xy_ForegroundRGBAiColor by each Xy_UpdateColors, so a separate menu foreground
// lasts only until the next one.
YcRGBAiColor XyMenu_ForegroundRGBAiColor = {0, 0, 0, 65535};
YcRGBAiColor Xy_TextFieldBackgroundRGBAiColor = {43008, 32768, 32768, 65535};
YcRGBAiColor Xy_LinkRGBAiColor = {0, 0, 49152, 65535};
YcRGBAiColor Xy_ToolTipBackgroundRGBAiColor = {63488, 63488, 51200, 65535};
YcRGBAiColor Xy_ButtonRGBAiColor = {24576, 38912, 51200, 65535};
YcRGBAiColor Xy_SliderRGBAiColor = {36864, 36864, 36864, 65535};
YcRGBAiColor XyOptionMenu_RGBAiColor = {0, 0, 0, 65535};
YcRGBAiColor Xy_GapRGBAiColor = {0, 0, 0, 65535};
YcRGBAiColor Xy_ListHeaderButtonRGBAiColor = {0, 0, 0, 65535};

YcRGBAiColor Xy_BlackRGBAiColor = {0, 0, 0, 65535};
YcRGBAiColor Xy_WhiteRGBAiColor = {65535, 65535, 65535, 65535};
YcRGBAiColor Xy_RedRGBAiColor = {61440, 0, 0, 65535};
YcRGBAiColor Xy_GreenRGBAiColor = {0, 61440, 0, 65535};
YcRGBAiColor Xy_BlueRGBAiColor = {0, 0, 61440, 65535};
YcRGBAiColor Xy_CyanRGBAiColor = {0, 65535, 65535, 65535};
YcRGBAiColor Xy_MagentaRGBAiColor = {65535, 0, 65535, 65535};
YcRGBAiColor Xy_YellowRGBAiColor = {65535, 65535, 0, 65535};
YcRGBAiColor Xy_TroughRGBAiColor = {40960, 40960, 40960, 65535};
YcRGBAiColor Xy_ListBackgroundAlternateRGBAiColor = {55296, 55296, 55296, 65535};
YcRGBAiColor Xy_ListItemHighlightRGBAiColor = {12288, 30720, 45056, 65535};
YcRGBAiColor XyMenu_ButtonArmRGBAiColor = {8192, 20992, 38912, 65535};
YcRGBAiColor Xy_TextFieldForegroundRGBAiColor = {59392, 59392, 59392, 65535};
// The one colour here that is partly transparent: an alpha of 57344 is seven eighths of full.
YcRGBAiColor Xy_TextFieldFocusRGBAiColor = {28672, 43008, 57344, 57344};
YcRGBAiColor Xy_TextFieldTextSelectionRGBAiColor = {16384, 32768, 55296, 65535};
YcRGBAiColor Xy_ButtonActiveRGBAiColor = {28672, 45056, 61440, 65535};
YcRGBAiColor Xy_ScrollbarSliderRGBAiColor = {25600, 41984, 55296, 65535};
YcRGBAiColor Xy_HighlightRGBAiColor = {61440, 61440, 0, 65535};
YcRGBAiColor Xy_ProgressBarRGBAiColor = {24576, 40960, 57344, 65535};
YcRGBAiColor Xy_ToggleButtonLEDRGBAiColor = {32768, 53248, 65280, 65535};
// Black with full alpha, unlike the next colour, whose alpha is 0.
YcRGBAiColor Xy_TransparentRGBAiColorA1 = {0, 0, 0, 65535};
YcRGBAiColor Xy_TransparentRGBAiColor = {0, 0, 0, 0};
// The foreground packed into 32 bits, here opaque black. It is a copy that only Xy_UpdateColors
// renews.
uint32_t Xy_ForegroundRGBA8pColor = 0xFF000000u;

float XyActiveColorFactor = 1.12f;
float XyArmColorFactor = 1.36f;
// This and the next three factors start with the values for a light background; Xy_UpdateColors
// replaces them when it finds a dark one.
float XyButtonColorFactor = 0.88f;
float XySliderColorFactor = 0.88f;
float XyToggleButtonIndicatorColorFactor = 0.88f;
float XyOptionMenuPaneColorFactor = 0.9f;
float XyListHeaderButtonColorFactor = 1.2f;
float XyTopShadowFactor = 1.16f;
float XyTopShadow2Factor = 1.08f;
float XyBottomShadowFactor = 0.8f;
float XyBottomShadow2Factor = 0.88f;
float XyGradientBrightFactor = 1.12f;
float XyGradientDarkFactor = 0.96f;
float XyGapColorFactor = 0.64f;
float XyTroughColorFactor = 0.88f;

// Of these only Xy_PushButtonStyle and Xy_ArrowButtonStyle depend on the theme: Xy_UpdateColors
// sets both to 3 or 4.
int32_t Xy_PushButtonStyle = 4, Xy_ArrowButtonStyle = 4, Xy_ToggleButtonStyle = 4,
        Xy_ListHighlightStyle = 4, Xy_ScrollBarStyle = 4, XyStylePlain = 1, XyStyleGradient = 2,
        Xy_ButtonGapWidth = 1, Xy_ButtonHighlightThickness = 1, Xy_ButtonCornerRadius = 5,
        Xy_DefeultButtonFrameSpacing = 3, Xy_IconSize = 24, Xy_FileSelectionBoxFolderIconSize = 17,
        Xy_FileSelectionBoxIconSize = 17, Xy_LeftIndent = 6, XyDrawer_LeftIndent = 8,
        XyMenu_ShadowOffset = 4, Xy_ToolTipDelay = 2000, Xy_ToolTipShadowOffset = 4;
uint8_t Xy_CommandKeyForCtrl = 1, Xy_ToolTips = 1;

int XyColorTheme_IsDark(void)
{
  // Worked out from the current background on each call, with the middle of the 16-bit range as
  // the limit, so a background set by hand is judged like a theme's: grey 24000 is dark, 49152 is
  // light.
  return Yc_LumaRGBAi(&Xy_BackgroundRGBAiColor) < 32768;
}

// Everything that derives from the background and foreground.
int Xy_UpdateColors(void)
{
  Xy_ForegroundRGBA8pColor = Yc_RGBAiToRGBAp8(&Xy_ForegroundRGBAiColor);
  XyMenu_ForegroundRGBAiColor = Xy_ForegroundRGBAiColor;
  // Decided once from the background, which therefore has to be in place before this function is
  // called.
  bool dark = XyColorTheme_IsDark();
  // A dark background needs factors above 1 to set parts off from it: 24000 times 1.8 is 43200,
  // while 0.88 would give 21120, hardly different from the background.
  XyButtonColorFactor = XySliderColorFactor = dark ? 1.8f : 0.88f;
  XyOptionMenuPaneColorFactor = dark ? 1.25f : 0.9f;
  XyToggleButtonIndicatorColorFactor = dark ? 1.6f : 0.88f;
  Xy_ArrowButtonStyle = Xy_PushButtonStyle = dark ? 3 : 4;
  // The deep blue for light backgrounds would be hard to read on a dark one.
  Xy_LinkRGBAiColor = dark ? YcRGBAiColor{16384, 40960, 57344, 65535}
                           : YcRGBAiColor{0, 0, 49152, 65535};
  // A dark text gets a pale yellow tip, a light text a dark one.
  Xy_ToolTipBackgroundRGBAiColor = Yc_LumaRGBAi(&Xy_ForegroundRGBAiColor) <= 40960
                                       ? YcRGBAiColor{63488, 63488, 51200, 65535}
                                       : YcRGBAiColor{18432, 17920, 17408, 65535};
  // Comes last, when the toolkit's own values are complete. Its result becomes the result of both
  // theme functions.
  return XyDialogs_SetColors(&Xy_BackgroundRGBAiColor, &Xy_ListBackgroundRGBAiColor,
                             &Xy_ForegroundRGBAiColor, nullptr, nullptr, nullptr, nullptr);
}

int XyColorTheme_SetDark(void)
{
  printf("%s() %s:%d  %sGREEN%s\n", "XyColorTheme_SetDark", "Theme", __LINE__, YCodeGreen,
         YCodeNormal);
  // Shows the message at once even when stdout is buffered, as it is into a pipe.
  fflush(stdout);
  // Well below the limit of 32768, so that Xy_UpdateColors picks the dark values. All five base
  // colours must be written before that call.
  Xy_BackgroundRGBAiColor = {24000, 24000, 24000, 65535};
  XyMenu_BackgroundRGBAiColor = {21000, 20500, 20000, 65535};
  Xy_ListBackgroundRGBAiColor = {28000, 28000, 28000, 65535};
  Xy_ForegroundRGBAiColor = {64000, 64000, 64000, 65535};
  Xy_TextFieldBackgroundRGBAiColor = {33000, 30000, 29000, 65535};
  return Xy_UpdateColors();
}

int XyColorTheme_SetLight(void)
{
  Xy_BackgroundRGBAiColor = {49152, 49152, 49152, 65535};
  XyMenu_BackgroundRGBAiColor = {45056, 44800, 41728, 65535};
  Xy_ListBackgroundRGBAiColor = {55296, 55296, 55296, 65535};
  // Has to be set again although black is the start value, because the dark theme leaves 64000
  // here, and the tool tip colour is chosen by the foreground.
  Xy_ForegroundRGBAiColor = {0, 0, 0, 65535};
  Xy_TextFieldBackgroundRGBAiColor = {43008, 32768, 32768, 65535};
  return Xy_UpdateColors();
}
