// The progress indicator: a status label for messages, a thermometer scale
// showing a fraction with its message, and a Stop button calling back into
// whoever runs the long operation.
#include <math.h>
#include <stdio.h>

#include <vector>

#include "xy/Progress.h"
#include "xy/String.h"
#include "xy/WidgetSet.h"
#include "Private.h"

namespace {

// Messages are formatted into a buffer of this size; longer ones are cut.
constexpr size_t kMessageBuffer = 4096;

// Bridges the toolkit's callback form to the indicator's own one. The closure is the indicator
// registered in XyProgressIndicator_Init, so the structure must stay at the same address for as
// long as the button can be activated.
void _CB_Stop(XyWidget *, void *closure, void *callData)
{
  auto *indicator = (XyProgressIndicator *)closure;
  // No callback is a valid state: the structure starts zeroed, and XyProgressIndicator_Set stores
  // a null callback as readily as any other.
  if (indicator->StopCallback)
    indicator->StopCallback(indicator->UserData, indicator, callData);
}

void _SetLabel(XyWidget *widget, XyString *string)
{
  XyArg arg = {XyN(LabelString), (uint64_t)(uintptr_t)string};
  Xy_SetValues(widget, &arg, 1);
}

} // namespace

void XyProgressIndicator_Init(XyProgressIndicator *indicator, XyWidget *parent, XyArg *args,
                              uint32_t count)
{
  *indicator = {};
  const YcRGBAiColor *background = nullptr;
  uint64_t gradient = 0, resizableX = 1, spacing = 0;
  // Names are compared by pointer, not by text, so the caller has to pass the XyN constants. A
  // name given twice takes its last value, and a name not listed here is ignored.
  for (uint32_t i = 0; i < count; i++) {
    const char *name = args[i].Name;
    if (name == XyN(BackgroundColorPtr))
      background = (const YcRGBAiColor *)(uintptr_t)args[i].Value;
    else if (name == XyN(BackgroundGradient))
      gradient = args[i].Value;
    else if (name == XyN(ResizableX))
      resizableX = args[i].Value;
    else if (name == XyN(ButtonSpacing))
      spacing = args[i].Value;
  }
  std::vector<XyArg> label;
  // Left out of the list when the caller gave none, so that the label class's own default applies
  // instead of a null pointer.
  if (background)
    label.push_back({XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)background});
  label.insert(label.end(), {{XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 3},
                             {XyN(SelfResizePolicyX), 3}, {XyN(SelfResizePolicyY), 0},
                             {XyN(ResizableX), 1}, {XyN(RedrawPolicy), 4},
                             {XyN(LabelAlignmentX), 0}, {XyN(AlignmentY), 2},
                             {XyN(BackgroundGradient), gradient}, {XyN(LabelString), 0}});
  indicator->StatusLabel = XyWidget_ManagedNew("StatusMessageLabelW", XyLabelWidget_class, parent,
                                               label.data(), (uint32_t)label.size());
  // The range 0 to 1000 belongs together with the factor in XyProgressIndicator_Set: a change to
  // Maximum must be made there as well.
  std::vector<XyArg> scale = {{XyN(Minimum), 0},
                              {XyN(Maximum), 1000},
                              {XyN(Value), 1000},
                              {XyN(ScaleLengthInPixels), 200},
                              {XyN(ShadowThickness), 0},
                              {XyN(Editable), 0},
                              {XyN(ScaleType), 2},
                              {XyN(CreateTextField), 0},
                              {XyN(ResizableX), resizableX},
                              {XyN(ThermoShadowThickness), 2},
                              {XyN(SelfResizePolicyX), 3},
                              {XyN(RedrawPolicy), 3}};
  // The label above receives the gradient value itself; the scale gets 1 for any nonzero value.
  if (gradient)
    scale.push_back({XyN(BackgroundGradient), 1});
  scale.push_back({XyN(LabelString), 0});
  // Unlike the label, the scale and the button are made with the call that does not manage them.
  // XyProgressIndicator_Set manages them once there is progress to show.
  indicator->Scale = XyWidget_New("ProgressScaleW", XyScaleWidget_class, parent, scale.data(),
                                  (uint32_t)scale.size());
  if (indicator->Scale)
    _SetLabel(indicator->Scale, nullptr);
  std::vector<XyArg> stop;
  if (spacing)
    stop.push_back({XyN(SpacingLeft), spacing});
  // The vertical margin is a word of all ones. Storing keeps the low bytes that fit the field, so
  // a signed field of any usual width reads it as -1.
  stop.insert(stop.end(), {{XyN(MarginSizeX), 0}, {XyN(MarginSizeY), (uint64_t)-1},
                           {XyN(MarginLeft), 3}, {XyN(MarginRight), 4}, {XyN(ResizableX), 0},
                           {XyN(ResizableY), 0}});
  indicator->StopButton =
      XyWidget_New("Stop", XyPushButton_class, parent, stop.data(), (uint32_t)stop.size());
  if (indicator->StopButton)
    XyAddCallback(indicator->StopButton, XyN(ActivateCallback), _CB_Stop, indicator);
}

void XyProgressIndicator_Set(XyProgressIndicator *indicator, XyProgressStopProc callback,
                             void *userData, float fraction)
{
  // Stored ahead of the early returns, so the callback and its data are current even when the
  // widgets are missing or being hidden.
  indicator->StopCallback = callback;
  indicator->UserData = userData;
  XyWidget *both[2] = {indicator->Scale, indicator->StopButton};
  if (!both[0] || !both[1])
    return;
  // Negated on purpose: a comparison with NaN is false, so NaN is hidden like a negative fraction
  // instead of reaching the integer conversion below.
  if (!(fraction >= 0)) {
    XyWidgets_Unmanage(both, 2);
    return;
  }
  if (callback) {
    XyWidgets_Manage(both, 2);
  } else {
    // With no callback there is nothing to stop, so a button left over from an earlier call has to
    // be taken away as well.
    XyWidget_Manage(indicator->Scale);
    XyWidget_Unmanage(indicator->StopButton);
  }
  // The conversion drops the remainder: 0.4567 becomes 456 of 1000.
  XyScale_SetValue(indicator->Scale, (int32_t)(fraction * 1000), 0);
}

// Formats the message into the scale's label; false without a scale.
static bool _SetMessage(XyProgressIndicator *indicator, const char *format, va_list args)
{
  if (!indicator->Scale)
    return false;
  // A null format is the way to remove the message; the arguments are not read then.
  if (!format) {
    _SetLabel(indicator->Scale, nullptr);
    return true;
  }
  char buffer[kMessageBuffer];
  vsnprintf(buffer, sizeof buffer, format, args);
  XyString *string = XyString_SimpleNew(buffer);
  _SetLabel(indicator->Scale, string);
  // _SetLabel takes no ownership, so the string made for this message is released here.
  XyString_Free(string);
  return true;
}

void XyProgressIndicator_SetMessageVa(XyProgressIndicator *indicator, const char *format,
                                      va_list args)
{
  // The result is tested first because false means there is no scale to take App from. This
  // variant also syncs the application after the change, which the variadic one does not.
  if (_SetMessage(indicator, format, args) && indicator->Scale->App)
    XyApp_Sync(indicator->Scale->App);
}

void XyProgressIndicator_SetMessage(XyProgressIndicator *indicator, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  _SetMessage(indicator, format, args);
  va_end(args);
}
