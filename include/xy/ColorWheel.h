/* The colour wheel: a compound control for picking a colour by hue and
   saturation on a disc, with a value (brightness) control beside it. A
   matrix holds a drawing area showing the disc and, optionally, a value
   scale; the record owns the images and the per-pixel lookup tables. */
#ifndef XY_COLORWHEEL_H
#define XY_COLORWHEEL_H

#include "xy/Widget.h"
#include "ycore/Color.h"

Y_BEGIN_DECLS

/* The largest wheel image, in both directions. */
enum { YCCOLORWHEEL_MAX_SIZE = 200 };

/* The colour controls' thermometer colours of the red, green, blue and
   white (value and alpha) sliders; the thermometers run from each to the
   colour x 8. Defined with the wheel, shared by the colour panel. */
extern YcRGBAiColor Yc_ThermoColorR, Yc_ThermoColorG, Yc_ThermoColorB, Yc_ThermoColorW;

typedef struct YcColorWheel YcColorWheel;

/* Called as (wheel, client data, null) after a pick or a brightness change. */
typedef void (*YcColorWheelCallback)(YcColorWheel *wheel, void *clientData, void *callData);

struct YcColorWheel {
  XyWidget *Matrix;            /* "ColorWheelMatrix" */
  XyWidget *WheelWidget;       /* drawing area "ColorWheelW", null without a visual */
  XyWidget *ValueWidget;       /* the value control, may be null */
  int32_t Inset;               /* the disc's distance from the image edge: 5 */
  int32_t Width, Height;       /* image size, at most 200 each */
  int32_t CursorX, CursorY;    /* cursor centre in image pixels */
  int32_t Red, Green, Blue;    /* current colour, 0 to 65535 */
  int32_t Brightness;          /* current brightness, 16-bit units */
  float RedF, GreenF, BlueF, BrightnessF;
  int32_t RefRed, RefGreen, RefBlue, RefBrightness; /* at the last pick or set */
  float RefRedF, RefGreenF, RefBlueF, RefBrightnessF;
  float HueTable[YCCOLORWHEEL_MAX_SIZE][YCCOLORWHEEL_MAX_SIZE];    /* [y][x]: sixths of a turn, -1 outside */
  float RadiusTable[YCCOLORWHEEL_MAX_SIZE][YCCOLORWHEEL_MAX_SIZE]; /* [y][x]: distance / radius */
  int32_t ValueType;           /* 3 (UINT8), 5 (UINT16) or 11 (FLOAT32) */
  YcColorWheelCallback Callback;
  void *ClientData;
  uint8_t TablesValid;
  YpImage *ShownImage;         /* base image with the cursor on it */
  YpImage *BaseImage;          /* the disc at the current brightness */
  int32_t BaseLevel;           /* the brightness (0 to 255) the base image shows, -1 for none */
};

/* Builds the wheel under the parent: rgba (four floats) and rgb (16-bit
   channels) give the initial colour, either may be null. Width and height
   0 size the wheel after the value control. Null when memory runs out. */
YcColorWheel *YcColorWheel_New(XyWidget *parent, XyWidget *valueWidget, int makeValueScale,
                               int32_t width, int32_t height, int32_t valueType,
                               const float *rgba, const YcRGBAiColor *rgb,
                               YcColorWheelCallback callback, void *clientData);
void YcColorWheel_Free(YcColorWheel *wheel);
void YcColorWheel_SetType(YcColorWheel *wheel, int32_t valueType);
/* Setters move the cursor and the value control without calling back. */
void YcColorWheel_SetRGBiColor(YcColorWheel *wheel, const YcRGBAiColor *rgb);
void YcColorWheel_SetRGBfColor(YcColorWheel *wheel, const float *rgb);
int YcColorWheel_SetRGBAfColor(YcColorWheel *wheel, const float *rgba);
/* Composites the cursor on the disc and shows the result. */
void YcColorWheel_Redraw(YcColorWheel *wheel);
/* The brightness handler: a value control's value-changed callback with the
   wheel as client data and the scale's call data. */
void _YcCB_ColorWheel_SetValue(XyWidget *valueControl, void *wheel, void *callData);

Y_END_DECLS

#endif
