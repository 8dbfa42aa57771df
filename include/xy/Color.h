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

extern YcRGBAiColor Xy_BackgroundRGBAiColor;
extern YcRGBAiColor Xy_ForegroundRGBAiColor;
extern YcRGBAiColor Xy_ToolTipBackgroundRGBAiColor;
extern float XyGapColorFactor;

void XyColor_Init(XyColor *color);
void XyColor_Set(XyColor *color, const YcRGBAiColor *rgba);
void XyColor_SetPtr(XyColor *color, YcRGBAiColor *rgba);
YcRGBAiColor XyColor_GetRGBAi(XyColor *color);
YcRGBAiColor *XyColor_GetRGBAiPtr(XyColor *color);
YcRGBAiColor *Xy_InheritBackgroundColor(XyWidget *widget);

Y_END_DECLS

#endif
