/* Colour holders of widgets and the shared colours they follow. */
#ifndef XY_COLOR_H
#define XY_COLOR_H

#include "ycore/Color.h"
#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;

/* One colour resource of a widget: its own value, a value given once
   through the resource without "Ptr" (copied in by XyColor_Init), or a
   shared colour it follows (the "Ptr" resource, usually a theme colour). */
typedef struct XyColor {
  YcRGBAiColor Value;
  YcRGBAiColor *ValuePtr;
  YcRGBAiColor *SharedPtr;
  uint8_t Set;                 /* 1 when initialised from a pointer */
} XyColor;

/* Theme colours: the base colours the themes set and those derived from
   them, then the colours no theme touches. */
extern YcRGBAiColor Xy_BackgroundRGBAiColor, XyMenu_BackgroundRGBAiColor,
    Xy_ListBackgroundRGBAiColor, Xy_ForegroundRGBAiColor, XyMenu_ForegroundRGBAiColor,
    Xy_TextFieldBackgroundRGBAiColor, Xy_LinkRGBAiColor, Xy_ToolTipBackgroundRGBAiColor,
    Xy_ButtonRGBAiColor, Xy_SliderRGBAiColor, XyOptionMenu_RGBAiColor, Xy_GapRGBAiColor,
    Xy_ListHeaderButtonRGBAiColor;
extern YcRGBAiColor Xy_BlackRGBAiColor, Xy_WhiteRGBAiColor, Xy_RedRGBAiColor,
    Xy_GreenRGBAiColor, Xy_BlueRGBAiColor, Xy_CyanRGBAiColor, Xy_MagentaRGBAiColor,
    Xy_YellowRGBAiColor, Xy_TroughRGBAiColor, Xy_ListBackgroundAlternateRGBAiColor,
    Xy_ListItemHighlightRGBAiColor, XyMenu_ButtonArmRGBAiColor, Xy_TextFieldForegroundRGBAiColor,
    Xy_TextFieldFocusRGBAiColor, Xy_TextFieldTextSelectionRGBAiColor, Xy_ButtonActiveRGBAiColor,
    Xy_ScrollbarSliderRGBAiColor, Xy_HighlightRGBAiColor, Xy_ProgressBarRGBAiColor,
    Xy_ToggleButtonLEDRGBAiColor, Xy_TransparentRGBAiColorA1, Xy_TransparentRGBAiColor;
/* The foreground as packed 8-bit RGBA (red in the low byte). */
extern uint32_t Xy_ForegroundRGBA8pColor;

extern float XyActiveColorFactor, XyArmColorFactor, XyButtonColorFactor, XySliderColorFactor,
    XyToggleButtonIndicatorColorFactor, XyOptionMenuPaneColorFactor,
    XyListHeaderButtonColorFactor, XyTopShadowFactor, XyTopShadow2Factor, XyBottomShadowFactor,
    XyBottomShadow2Factor, XyGradientBrightFactor, XyGradientDarkFactor, XyGapColorFactor,
    XyTroughColorFactor;

/* Face styles: 1 plain, 2 gradient, 3 metal, 4 glass. */
extern int32_t Xy_PushButtonStyle, Xy_ArrowButtonStyle, Xy_ToggleButtonStyle,
    Xy_ListHighlightStyle, Xy_ScrollBarStyle, XyStylePlain, XyStyleGradient, Xy_ButtonGapWidth,
    Xy_ButtonHighlightThickness, Xy_ButtonCornerRadius, Xy_DefeultButtonFrameSpacing,
    Xy_IconSize, Xy_FileSelectionBoxFolderIconSize, Xy_FileSelectionBoxIconSize, Xy_LeftIndent,
    XyDrawer_LeftIndent, XyMenu_ShadowOffset, Xy_ToolTipDelay, Xy_ToolTipShadowOffset;
extern uint8_t Xy_CommandKeyForCtrl, Xy_ToolTips;

/* Themes: each ends with XyDialogs_SetColors and returns its result. */
int XyColorTheme_IsDark(void);
int XyColorTheme_SetDark(void);
int XyColorTheme_SetLight(void);
int Xy_UpdateColors(void);
/* Stores each colour given (null: kept) and derives the button, slider,
   option-menu, gap and list-header colours from the background. */
int XyDialogs_SetColors(const YcRGBAiColor *background, const YcRGBAiColor *listBackground,
                        const YcRGBAiColor *foreground, const YcRGBAiColor *textFieldBackground,
                        const YcRGBAiColor *textFieldForeground,
                        const YcRGBAiColor *textFieldFocus, const YcRGBAiColor *highlight);

void XyColor_Init(XyColor *color);
void XyColor_Set(XyColor *color, const YcRGBAiColor *rgba);
void XyColor_SetPtr(XyColor *color, YcRGBAiColor *rgba);
YcRGBAiColor XyColor_GetRGBAi(XyColor *color);
YcRGBAiColor *XyColor_GetRGBAiPtr(XyColor *color);
YcRGBAiColor *Xy_InheritBackgroundColor(XyWidget *widget);
/* The colour to fill a background with under a blend function: 3 opaque
   white, 2 transparent black, others the colour itself. */
float *Xy_GetBackgroundColor(float *color, float *out, int blendFunction);
/* The nearest background image from the widget up and how many steps up
   it was found; -1 and null when there is none. */
int Xy_InheritBackgroundImage(XyWidget *widget, struct YpImage **image);
int Xy_HaveBackgroundBlending(XyWidget *widget);

Y_END_DECLS

#endif
