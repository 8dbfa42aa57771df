// The colour wheel: a matrix holding a drawing area that shows the hue and
// saturation disc with a cursor ring, and optionally a value scale for the
// brightness. A press or a drag with button 1 on the disc picks a colour;
// the value control scales the colour picked last; the setters move the
// cursor and the control without calling back.
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "xy/DrawingArea.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "yimage/Image.h"
#include "ColorWheelPrivate.h"
#include "../Private.h"

namespace {

// Takes a 0..1 channel to 0..65535, cutting off the fraction, so 0.5 gives 32767. The limits are
// tested before the cast because converting an out-of-range float to an integer is undefined; a
// NaN fails both tests and gives 0.
int32_t _To16(float f)
{
  const float x = f * 65535.0f;
  return x >= 65535 ? 65535 : x > 0 ? (int32_t)x : 0;
}

// Puts the cursor at the hue and saturation of the colour; its value in
// *value. True when the cursor moved.
bool _PlaceCursor(YcColorWheel *wheel, const float *rgb, float *value)
{
  float h = 0, s = 0, v = 0;
  Yc_RGBtoHSV(rgb, &h, &s, &v);
  // A negative hue counts as angle 0, so a colour without a hue still gets a definite place.
  if (h < 0)
    h = 0;
  *value = v;
  const int c = wheel->Width / 2;
  // Saturation 1 lies this far from the centre, which is the disc's radius inside the inset. Width
  // 100 with inset 5 gives a reach of 45 around the centre 50.
  const float reach = (float)(wheel->Width - 2 * wheel->Inset) * 0.5f;
  // The angle is negated because y grows downwards while hue runs counterclockwise. With width
  // 100, hue 120 at full saturation lands at x = 50 - 22 = 28 and y = 50 - 38 = 12, the upper
  // left.
  const double a = -h * M_PI / 180;
  const int x = c + (int)(cos(a) * s * reach), y = c + (int)(sin(a) * s * reach);
  const bool moved = x != wheel->CursorX || y != wheel->CursorY;
  wheel->CursorX = x;
  wheel->CursorY = y;
  return moved;
}

// The reference is the colour that the value control scales. Initialisation, picks and the colour
// setters write it; _YcCB_ColorWheel_SetValue only reads it, so moving the control down to 0 and
// back up brings the hue back and rounding does not build up from step to step.
void _SetReferenceToCurrent(YcColorWheel *wheel)
{
  wheel->RefRed = wheel->Red;
  wheel->RefGreen = wheel->Green;
  wheel->RefBlue = wheel->Blue;
  wheel->RefBrightness = wheel->Brightness;
  wheel->RefRedF = wheel->RedF;
  wheel->RefGreenF = wheel->GreenF;
  wheel->RefBlueF = wheel->BlueF;
  wheel->RefBrightnessF = wheel->BrightnessF;
}

// Hands the shown image to the wheel widget, which shows it.
void _Show(YcColorWheel *wheel)
{
  // Either pointer may be null: the widget when there was no visual or it has been destroyed, the
  // image when it could not be made.
  if (wheel->WheelWidget && wheel->ShownImage)
    Xy_SetValuesVa(wheel->WheelWidget, XyN(Image), _XyArgWord(wheel->ShownImage), nullptr);
}

void _EH_Pick(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  auto *wheel = (YcColorWheel *)closure;
  // TablesValid is set once _YcColorWheel_BuildTables has run, so before that there is no hue or
  // radius to look up and the event is ignored.
  if ((event->Type != _XY_BUTTON_PRESS && event->Type != _XY_MOTION_NOTIFY) || !wheel->TablesValid)
    return;
  const int w = wheel->Width, h = wheel->Height, c = w / 2;
  int32_t x, y;
  _XyEvent_Pointer(event, &x, &y);
  // A drag can report positions outside the widget, and x and y index the tables below.
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  const float distance = sqrtf((float)((x - c) * (x - c) + (y - c) * (y - c)));
  // The table holds -1 beyond the faded rim. The test on distance keeps the division below from
  // dividing by zero at the centre.
  if (wheel->HueTable[y][x] < 0 && distance > 0) {
    // Outside the disc: the rim point in the same direction.
    const float m = (float)((w - 2 * wheel->Inset) / 2) / distance;
    // Casting truncates towards the centre, so the new point does not overshoot the rim. With
    // width 100 and inset 5, a pointer at (90, 90) has distance 56.6 and m = 0.795, which moves it
    // to (81, 81), where the table has a hue.
    x = std::clamp(c + (int)((float)(x - c) * m), 0, w - 1);
    y = std::clamp(c + (int)((float)(y - c) * m), 0, h - 1);
  }
  // In a wheel too small to have a disc the entry can still be -1, which then counts as hue 0.
  const float hue = std::max(wheel->HueTable[y][x], 0.0f);
  // Pixels on the faded rim have a radius slightly above 1, which is no valid saturation.
  const float s = std::min(wheel->RadiusTable[y][x], 1.0f);
  // The table stores hue in sixths of a turn, hence the factor 60: an entry of 3 is 180 degrees.
  // BrightnessF is the value used here for the integer types too, so it has to be kept current for
  // every type.
  Yc_HSVtoRGBf(hue * 60.0, s, wheel->BrightnessF, &wheel->RedF, &wheel->GreenF, &wheel->BlueF);
  wheel->Red = _To16(wheel->RedF);
  wheel->Green = _To16(wheel->GreenF);
  wheel->Blue = _To16(wheel->BlueF);
  // Done before the callback, so that a value change from here on scales the colour just picked.
  _SetReferenceToCurrent(wheel);
  wheel->CursorX = x;
  wheel->CursorY = y;
  // A pick leaves the brightness alone, so the disc itself stays and just the cursor is composited
  // anew.
  _YcColorWheel_BuildShown(wheel);
  // The callback already sees the new colour and cursor. It must not free the wheel, because _Show
  // still reads the record afterwards.
  if (wheel->Callback)
    wheel->Callback(wheel, wheel->ClientData, nullptr);
  _Show(wheel);
}

// A destroyed widget of the wheel is forgotten, so that freeing the wheel
// later does not reach it.
void _CB_Destroyed(XyWidget *w, void *closure, void *)
{
  auto *wheel = (YcColorWheel *)closure;
  // The same callback is registered on both widgets, so the widget passed in decides which pointer
  // is cleared.
  if (w == wheel->WheelWidget)
    wheel->WheelWidget = nullptr;
  if (w == wheel->ValueWidget)
    wheel->ValueWidget = nullptr;
}

// The value scale's range and digits for the type; a float scale also gets
// the brightness and its ranges.
void _ConfigureValueControl(YcColorWheel *wheel)
{
  XyWidget *v = wheel->ValueWidget;
  switch (wheel->ValueType) {
  case YRESTYPE_UINT16:
    Xy_SetValuesVa(v, XyN(ValueType), YRESTYPE_INT32, XyN(Minimum), 0, XyN(Maximum), 65535,
                   XyN(Value), (uint64_t)(int64_t)wheel->Brightness, XyN(TextFieldDigits), 5,
                   nullptr);
    break;
  case YRESTYPE_UINT8:
    // Brightness stays on the 16-bit scale for both integer types and only the control sees 8
    // bits: 32768 is shown as 128.
    Xy_SetValuesVa(v, XyN(ValueType), YRESTYPE_INT32, XyN(Minimum), 0, XyN(Maximum), 255,
                   XyN(Value), (uint64_t)(int64_t)(wheel->Brightness >> 8), XyN(TextFieldDigits),
                   3, nullptr);
    break;
  default:
    Xy_SetValuesVa(v, XyN(ValueType), YRESTYPE_FLOAT32, XyN(TextFieldDigits), 3,
                   XyN(DecimalPoints), 3, XyN(TextFieldDigits), 4, nullptr);
    XyScale_SetValueAndRanges_f32(v, wheel->BrightnessF, 0, 50000, 0, 1, 0);
  }
}

// The wheel's value scale "V" in the matrix.
XyWidget *_MakeValueScale(YcColorWheel *wheel, int32_t initial)
{
  // The argument list carries the address of this local, so it has to stay in scope until the
  // widget has been created.
  YcRGBAiColor end;
  Yc_GainRGBAi(&Yc_ThermoColorW, &end, 8);
  std::vector<XyArg> args = {
      {XyN(Orientation), XYSCALE_VERTICAL},      {XyN(ScaleLengthInPixels), 32},
      {XyN(MarginSizeX), 0},                     {XyN(MarginSizeY), 0},
      {XyN(SpacingY), 0},                        {XyN(ResizableY), 1},
      {XyN(ThermoStartColor), _XyArgWord(&Yc_ThermoColorW)},
      {XyN(ThermoEndColor), _XyArgWord(&end)}};
  switch (wheel->ValueType) {
  case YRESTYPE_UINT16:
    args.insert(args.end(), {{XyN(Minimum), 0}, {XyN(Maximum), 65535},
                             {XyN(Value), (uint64_t)(int64_t)initial}, {XyN(TextFieldDigits), 5}});
    break;
  case YRESTYPE_UINT8:
    args.insert(args.end(), {{XyN(Minimum), 0}, {XyN(Maximum), 255},
                             {XyN(Value), (uint64_t)(int64_t)initial}, {XyN(TextFieldDigits), 3}});
    break;
  default:
    args.insert(args.end(), {{XyN(ValueType), YRESTYPE_FLOAT32}, {XyN(TextFieldDigits), 3},
                             {XyN(DecimalPoints), 3}, {XyN(TextFieldDigits), 4}});
  }
  XyWidget *v = XyWidget_ManagedNew("V", XyScaleWidget_class, wheel->Matrix, args.data(),
                                    (uint32_t)args.size());
  // The two integer types got their range and value as creation arguments; the float scale gets
  // them here, once the widget exists.
  if (v && wheel->ValueType != YRESTYPE_UINT16 && wheel->ValueType != YRESTYPE_UINT8)
    XyScale_SetValueAndRanges_f32(v, wheel->BrightnessF, 0, 50000, 0, 1, 0);
  return v;
}

// The initial colour and brightness; the value scale's starting value.
int32_t _InitColor(YcColorWheel *wheel, const float *rgba, const YcRGBAiColor *rgb)
{
  // The type decides which colour is read: the integer types use rgb and ignore rgba, the others
  // do the reverse. A null pointer for the one in use gives a mid grey.
  const int32_t type = wheel->ValueType;
  int32_t initial = 0;
  float value = 0.5f;
  if (type == YRESTYPE_UINT16 || type == YRESTYPE_UINT8) {
    if (rgb) {
      wheel->Red = std::clamp(rgb->R, 0, 65535);
      wheel->Green = std::clamp(rgb->G, 0, 65535);
      wheel->Blue = std::clamp(rgb->B, 0, 65535);
      wheel->RedF = (float)wheel->Red / 65535.0f;
      wheel->GreenF = (float)wheel->Green / 65535.0f;
      wheel->BlueF = (float)wheel->Blue / 65535.0f;
      float h, s;
      const float f[3] = {wheel->RedF, wheel->GreenF, wheel->BlueF};
      Yc_RGBtoHSV(f, &h, &s, &value);
      wheel->Brightness = (int32_t)(65535 * value);
      // The factor 255.999 splits 0..1 into 256 nearly equal steps while keeping 1.0 at 255
      // instead of 256.
      initial = type == YRESTYPE_UINT16 ? (int32_t)(value * 65535) : (int32_t)(value * 255.999f);
    } else {
      const int32_t channel = type == YRESTYPE_UINT16 ? 32768 : 128;
      wheel->Red = wheel->Green = wheel->Blue = channel;
      wheel->Brightness = 32768;
      wheel->RedF = wheel->GreenF = wheel->BlueF = 0.5f;
    }
  } else if (rgba) {
    // Three floats are read; the alpha is not used.
    wheel->RedF = rgba[0];
    wheel->GreenF = rgba[1];
    wheel->BlueF = rgba[2];
    float h, s;
    Yc_RGBtoHSV(rgba, &h, &s, &value);
    wheel->Brightness = _To16(value);
    // The 16-bit channels follow the floats, as picks and setters derive them.
    wheel->Red = _To16(rgba[0]);
    wheel->Green = _To16(rgba[1]);
    wheel->Blue = _To16(rgba[2]);
  } else {
    wheel->RedF = wheel->GreenF = wheel->BlueF = 0.5f;
    wheel->Red = wheel->Green = wheel->Blue = wheel->Brightness = 32768;
  }
  // Set for every type, since picks shade with BrightnessF whatever the type is. It has to come
  // before the reference is copied.
  wheel->BrightnessF = value;
  _SetReferenceToCurrent(wheel);
  return initial;
}

// The images and tables for the wheel's final size, and the widget showing
// them.
void _MakeImages(YcColorWheel *wheel)
{
  // Width and Height must be final here, because the images and both tables are laid out for them.
  // If the image can't be had, the tables stay invalid and picks do nothing.
  wheel->ShownImage =
      YpImage_New(wheel->Width, wheel->Height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  if (!wheel->ShownImage)
    return;
  // This is the wheel's own hold on the image, given up in YcColorWheel_Free.
  wheel->ShownImage->Header.RefCnt++;
  const float rgb[3] = {wheel->RefRedF, wheel->RefGreenF, wheel->RefBlueF};
  float value;
  // The cursor has to be placed before the shown image is built, as the ring is composited at its
  // position. Building the base in between also fills the tables.
  _PlaceCursor(wheel, rgb, &value);
  _YcColorWheel_BuildBase(wheel);
  _YcColorWheel_BuildShown(wheel);
}

} // namespace

YcColorWheel *YcColorWheel_New(XyWidget *parent, XyWidget *valueWidget, int makeValueScale,
                               int32_t width, int32_t height, int32_t valueType,
                               const float *rgba, const YcRGBAiColor *rgb,
                               YcColorWheelCallback callback, void *clientData)
{
  // The zeroed record matters: null widgets and images and invalid tables let YcColorWheel_Free
  // and the event code cope with a wheel that is only partly built.
  auto *wheel = (YcColorWheel *)calloc(1, sizeof(YcColorWheel));
  if (!wheel)
    return nullptr;
  // Acquired before the first exit that calls YcColorWheel_Free, which releases it, so the count
  // of wheels stays balanced.
  _YcColorWheel_CursorAcquire();
  wheel->Inset = 5;
  // The tables hold at most 200 x 200 pixels; both sizes 0 take the size
  // from the value control once it exists.
  const bool automatic = width == 0 && height == 0;
  // Automatic sizing needs both sizes to be 0. If just one is 0 it becomes 1, so 0 x 80 gives a
  // wheel 1 wide and 80 high.
  wheel->Width = std::clamp(width, automatic ? 0 : 1, (int32_t)YCCOLORWHEEL_MAX_SIZE);
  wheel->Height = std::clamp(height, automatic ? 0 : 1, (int32_t)YCCOLORWHEEL_MAX_SIZE);
  wheel->ValueType = valueType;
  // The images and the value scale made below both start from this colour.
  const int32_t initial = _InitColor(wheel, rgba, rgb);

  XyArg matrixArgs[] = {{XyN(ShadowThickness), 0},
                        {XyN(MarginSizeX), 0},
                        {XyN(MarginSizeY), 0},
                        {XyN(SpacingX), 0},
                        {XyN(Orientation), 1},
                        {XyN(BackgroundColorPtr), _XyArgWord(&Xy_BackgroundRGBAiColor)},
                        {XyN(ResizableX), 0}};
  wheel->Matrix = XyWidget_New("ColorWheelMatrix", XyMatrixWidget_class, parent, matrixArgs,
                               (uint32_t)(sizeof matrixArgs / sizeof matrixArgs[0]));
  if (!wheel->Matrix) {
    YcColorWheel_Free(wheel);
    return nullptr;
  }

  XyDisplay *display = parent->Display;
  YObject *visual = display ? display->CurrentVisual : nullptr;
  if (visual) {
    // With a given size the image is ready before the widget and goes in as an argument. An
    // automatic wheel starts with a null image in a 1 x 1 widget and is filled in further down.
    if (!automatic)
      _MakeImages(wheel);
    XyArg args[] = {{XyN(SizeX), (uint64_t)std::max(wheel->Width, 1)},
                    {XyN(SizeY), (uint64_t)std::max(wheel->Height, 1)},
                    {XyN(Visual), _XyArgWord(visual)},
                    {XyN(ResizableX), 0},
                    {XyN(ResizableY), 0},
                    {XyN(BlendLayersMax), 1},
                    {XyN(Image), _XyArgWord(wheel->ShownImage)}};
    wheel->WheelWidget = XyWidget_ManagedNew("ColorWheelW", XyDrawWidget_class, wheel->Matrix,
                                             args, (uint32_t)(sizeof args / sizeof args[0]));
    if (wheel->WheelWidget) {
      XyEventHandler_Add(wheel->WheelWidget, _XY_BUTTON_PRESS_MASK | _XY_BUTTON1_MOTION_MASK, 0,
                         _EH_Pick, wheel);
      XyAddCallback(wheel->WheelWidget, XyN(DestroyCallback), _CB_Destroyed, wheel);
    }
  }

  // A handed-in control wins over makeValueScale. It is taken as it is, without setting its range
  // or value here, so the caller has to have set it up for valueType.
  if (valueWidget || !makeValueScale)
    wheel->ValueWidget = valueWidget;
  else
    wheel->ValueWidget = _MakeValueScale(wheel, initial);
  if (wheel->ValueWidget) {
    XyAddCallback(wheel->ValueWidget, XyN(ValueChangedCallback), _YcCB_ColorWheel_SetValue,
                  wheel);
    XyAddCallback(wheel->ValueWidget, XyN(DestroyCallback), _CB_Destroyed, wheel);
  }

  if (automatic) {
    // The wheel becomes a square 2 pixels taller than the control, up to the maximum: a control 64
    // high gives 66 x 66. Without a control the size is 2.
    const int32_t size =
        wheel->ValueWidget
            ? std::min((int32_t)wheel->ValueWidget->Height + 2, (int32_t)YCCOLORWHEEL_MAX_SIZE)
            : 2;
    wheel->Width = wheel->Height = size;
    if (wheel->WheelWidget) {
      _MakeImages(wheel);
      Xy_SetValuesVa(wheel->WheelWidget, XyN(SizeX), (uint64_t)size, XyN(SizeY),
                     (uint64_t)size, nullptr);
      _Show(wheel);
    }
  }

  XyWidget_Manage(wheel->Matrix);
  // Stored last, so that a value change during construction finds a null callback and does not
  // reach the client with an unfinished wheel.
  wheel->Callback = callback;
  wheel->ClientData = clientData;
  return wheel;
}

// Removes the callbacks, gives up the images and frees the record. The matrix and the widgets in
// it are not destroyed here.
void YcColorWheel_Free(YcColorWheel *wheel)
{
  if (!wheel)
    return;
  // Widgets that outlive the record (a handed-in value control above all)
  // stop calling into it.
  if (XyWidget *w = wheel->WheelWidget) {
    // The mask, handler and closure repeat those given when the handler was added, which is what
    // identifies it.
    XyEventHandler_Remove(w, _XY_BUTTON_PRESS_MASK | _XY_BUTTON1_MOTION_MASK, 0, _EH_Pick, wheel);
    XyRemoveCallback(w, XyN(DestroyCallback), _CB_Destroyed, wheel);
  }
  if (XyWidget *v = wheel->ValueWidget) {
    XyRemoveCallback(v, XyN(ValueChangedCallback), _YcCB_ColorWheel_SetValue, wheel);
    XyRemoveCallback(v, XyN(DestroyCallback), _CB_Destroyed, wheel);
  }
  _XyReleaseHeld(&wheel->ShownImage);
  _XyReleaseHeld(&wheel->BaseImage);
  free(wheel);
  _YcColorWheel_CursorRelease();
}

void YcColorWheel_SetType(YcColorWheel *wheel, int32_t valueType)
{
  if (!wheel || wheel->ValueType == valueType)
    return;
  wheel->ValueType = valueType;
  if (wheel->ValueWidget)
    _ConfigureValueControl(wheel);
}

void YcColorWheel_SetRGBiColor(YcColorWheel *wheel, const YcRGBAiColor *rgb)
{
  if (!wheel || !rgb)
    return;
  // The channels are not clamped, so values above 65535 give floats above 1. The alpha is ignored.
  const float f[3] = {(float)rgb->R / 65535.0f, (float)rgb->G / 65535.0f,
                      (float)rgb->B / 65535.0f};
  YcColorWheel_SetRGBfColor(wheel, f);
}

void YcColorWheel_SetRGBfColor(YcColorWheel *wheel, const float *rgb)
{
  if (!wheel || !rgb)
    return;
  float value;
  _PlaceCursor(wheel, rgb, &value);
  // Current and reference colour are set together, so the next move of the value control scales
  // from this colour.
  wheel->RedF = wheel->RefRedF = rgb[0];
  wheel->GreenF = wheel->RefGreenF = rgb[1];
  wheel->BlueF = wheel->RefBlueF = rgb[2];
  wheel->BrightnessF = wheel->RefBrightnessF = value;
  wheel->RefRed = _To16(rgb[0]);
  wheel->RefGreen = _To16(rgb[1]);
  wheel->RefBlue = _To16(rgb[2]);
  wheel->RefBrightness = _To16(value);
  if (XyWidget *v = wheel->ValueWidget) {
    switch (wheel->ValueType) {
    case YRESTYPE_FLOAT32:
      XyScale_SetValue_f32(v, value, 0);
      break;
    case YRESTYPE_UINT16:
      wheel->Brightness = _To16(value);
      XyScale_SetValue(v, wheel->Brightness, 0);
      break;
    case YRESTYPE_UINT8: {
      // Scaling by 65536 makes the shift below give even 8-bit steps: 0.5 becomes 32768 and then
      // 128, where 65535 would give 127. A value of 1.0 is capped at 65535 and gives 255.
      const float x = value * 65536.0f;
      wheel->Brightness = x >= 65535 ? 65535 : x > 0 ? (int32_t)x : 0;
      XyScale_SetValue(v, wheel->Brightness >> 8, 0);
      break;
    }
    default:
      break;
    }
  }
  // The redraw copies the base image as it stands, so the disc must be recoloured first.
  // _YcColorWheel_BuildBase returns early when the brightness level is unchanged.
  if (wheel->ShownImage)
    _YcColorWheel_BuildBase(wheel);
  YcColorWheel_Redraw(wheel);
}

// The alpha is ignored, and the result is 0 even for null arguments.
int YcColorWheel_SetRGBAfColor(YcColorWheel *wheel, const float *rgba)
{
  YcColorWheel_SetRGBfColor(wheel, rgba);
  return 0;
}

// Puts the cursor on the existing disc again; it does not recolour the disc for a changed
// brightness.
void YcColorWheel_Redraw(YcColorWheel *wheel)
{
  if (!wheel)
    return;
  _YcColorWheel_BuildShown(wheel);
  _Show(wheel);
}

void _YcCB_ColorWheel_SetValue(XyWidget *, void *closure, void *callData)
{
  auto *wheel = (YcColorWheel *)closure;
  auto *data = (XyScaleCallbackData *)callData;
  if (!wheel || !data)
    return;
  if (wheel->ValueType == YRESTYPE_FLOAT32) {
    const float value = data->Value.F32;
    wheel->BrightnessF = value;
    if (wheel->RefBrightnessF != 0) {
      // All three channels are scaled by one factor, which keeps hue and saturation. A reference
      // of (0.8, 0.4, 0) with brightness 0.8 and a new value of 0.4 gives k = 0.5 and the colour
      // (0.4, 0.2, 0).
      const float k = value / wheel->RefBrightnessF;
      wheel->RedF = wheel->RefRedF * k;
      wheel->GreenF = wheel->RefGreenF * k;
      wheel->BlueF = wheel->RefBlueF * k;
    } else {
      // A black reference has no ratio to scale by, so the control yields a grey of the chosen
      // value.
      wheel->RedF = wheel->GreenF = wheel->BlueF = value;
    }
  } else {
    int32_t value = data->Value.I32;
    // Widens the 8-bit position to the 16-bit scale that Brightness and the reference use, with
    // 255 reaching 65535.
    if (wheel->ValueType == YRESTYPE_UINT8)
      value = (int32_t)((float)value / 255.0f * 65535.0f);
    value = std::clamp(value, 0, 65535);
    wheel->Brightness = value;
    if (wheel->RefBrightness != 0) {
      const float k = (float)value / (float)wheel->RefBrightness;
      wheel->Red = std::min((int32_t)((float)wheel->RefRed * k), 65535);
      wheel->Green = std::min((int32_t)((float)wheel->RefGreen * k), 65535);
      wheel->Blue = std::min((int32_t)((float)wheel->RefBlue * k), 65535);
    } else {
      wheel->Red = wheel->Green = wheel->Blue = value;
    }
    // The floats are derived from the scaled integers, so both forms describe the same colour when
    // the callback reads them.
    wheel->RedF = (float)wheel->Red / 65535.0f;
    wheel->GreenF = (float)wheel->Green / 65535.0f;
    wheel->BlueF = (float)wheel->Blue / 65535.0f;
    // A later pick shades at this brightness too.
    wheel->BrightnessF = (float)value / 65535.0f;
  }
  if (wheel->ShownImage) {
    // The order matters: the shown image is copied from the base, so building it first would show
    // the old brightness.
    _YcColorWheel_BuildBase(wheel);
    _YcColorWheel_BuildShown(wheel);
    _Show(wheel);
  }
  // Unlike the setters, a move of the value control does report to the client, after the new
  // picture has been handed over.
  if (wheel->Callback)
    wheel->Callback(wheel, wheel->ClientData, nullptr);
}
