// Colour holders of widgets, the shared colours they follow, and the
// background colour a widget inherits from its ancestors.
#include "xy/Color.h"

#include <string.h>

#include "xy/Widget.h"
#include "xy/Draw.h"

static const YcRGBAiColor _OpaqueBlack = {0, 0, 0, 65535};

void XyColor_Init(XyColor *color)
{
  if (color->SharedPtr) {
    color->Value = *color->SharedPtr;
    color->Set = 1;
  } else if (color->ValuePtr) {
    color->Value = *color->ValuePtr;
    color->ValuePtr = nullptr;
    color->Set = 1;
  } else {
    color->Value = {0, 0, 0, 0};
    color->Set = 0;
  }
}

void XyColor_Set(XyColor *color, const YcRGBAiColor *rgba)
{
  color->ValuePtr = nullptr;
  color->SharedPtr = nullptr;
  color->Value = rgba ? *rgba : _OpaqueBlack;
  color->Set = 0;
}

void XyColor_SetPtr(XyColor *color, YcRGBAiColor *rgba)
{
  color->ValuePtr = nullptr;
  if (rgba)
    color->SharedPtr = rgba;
  else
    color->Value = _OpaqueBlack;
  color->Set = 0;
}

YcRGBAiColor *XyColor_GetRGBAiPtr(XyColor *color)
{
  return color->SharedPtr ? color->SharedPtr : &color->Value;
}

YcRGBAiColor XyColor_GetRGBAi(XyColor *color)
{
  return *XyColor_GetRGBAiPtr(color);
}

// The nearest holder that was set from a pointer, from the widget up; the
// theme background itself when there is none, so that theme changes show.
YcRGBAiColor *Xy_InheritBackgroundColor(XyWidget *widget)
{
  for (XyWidget *w = widget; w; w = w->Parent) {
    XyColor *holder = &w->BackgroundColor;
    if (XyIsWidget(w) && holder->Set)
      return XyColor_GetRGBAiPtr(holder);
  }
  return &Xy_BackgroundRGBAiColor;
}

float *Xy_GetBackgroundColor(float *color, float *out, int blendFunction)
{
  static const float white[4] = {1, 1, 1, 1}, clear[4] = {0, 0, 0, 0};
  if (blendFunction != 3 && blendFunction != 2)
    return color;
  memcpy(out, blendFunction == 3 ? white : clear, sizeof white);
  return out;
}

int Xy_InheritBackgroundImage(XyWidget *widget, YpImage **image)
{
  int steps = 0;
  for (XyWidget *w = widget; w; w = w->Parent, steps++)
    if (XyIsWidget(w) && w->BackgroundImage) {
      *image = w->BackgroundImage;
      return steps;
    }
  *image = nullptr;
  return -1;
}

int Xy_HaveBackgroundBlending(XyWidget *widget)
{
  return XyGL_IsInGLShell(widget) || (XyIsWidget(widget) && widget->BlendLayersMax > 0);
}
