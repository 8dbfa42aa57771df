// The time panel below the main 3D panel and the scene's current frame:
// the panel's controls, time code and playback, and the animations
// evaluated at a frame with everything they drive brought up to date.
//
// The animation time panel: its construction, the handlers of its frame
// slider and fields, the setters of range, time and rate, the callbacks
// and the list of live panels that owns the shared pictures.
#include "TimePanelPrivate.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "../shell/WidgetArgs.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Scale.h"
#include "xy/Separator.h"
#include "xy/Timer.h"
#include "xy/Traversal.h"

namespace {

// The panels alive; the first made creates the shared pictures and the
// last freed releases them.
std::vector<YtTimePanel *> _Live;

// Gradient arguments past the tenth are not collected, so the inner widgets get at most ten,
// whatever the caller passes.
constexpr int _GradientsMax = 10;

using _Args = std::vector<XyArg>;

// Argument lists carry every value as 64 unsigned bits. A negative number is sign-extended, so its
// low 32 bits still read as the same int32_t: -5 becomes 0xFFFFFFFFFFFFFFFB.
uint64_t _Int(int64_t v) { return (uint64_t)v; }

// Frames to the integer fields of scale kind 1, clamped to their range
// (a frame that is no number is 0).
int32_t _Whole(double frame)
{
  // NaN is the one value unequal to itself. It is caught here because converting it, or a value
  // outside the target's range, to an integer is undefined. The cast drops the fraction toward
  // zero: 12.9 gives 12, -12.9 gives -12, and 3e9 is clamped to 2147483647.
  return frame == frame ? (int32_t)std::clamp(frame, -2147483648.0, 2147483647.0) : 0;
}

// The six slots (value, range, display range, reset) of a floating-point
// field.
struct _Ranges {
  // Argument lists hold a bare pointer to this array, so the _Ranges object has to stay alive
  // until the constructor call that reads the list has returned.
  XyScaleValue Slots[6];
  _Ranges(double value, double minimum, double maximum, double scaleMinimum,
          double scaleMaximum)
  {
    // The value goes in twice, first as the current value and last as the reset value. A rate of
    // 24 with a slider maximum of 240 gives 24, minimum, 100000, minimum, 240, 24.
    const double v[6] = {value, minimum, maximum, scaleMinimum, scaleMaximum, value};
    for (int i = 0; i < 6; i++)
      Slots[i].F64 = v[i];
  }
};

// Kind 1 uses the 32-bit integer calls of the scale widget, kinds 2 and 3 the double ones. Each
// read or write of a frame field has to branch on this, since the two kinds of field are made by
// different constructors.
bool _Integer(const YtTimePanel *panel) { return panel->ScaleKind == 1; }

// A field's value from its callback record, in the type of the field.
double _ValueOf(const YtTimePanel *panel, void *callData)
{
  auto *data = (XyScaleCallbackData *)callData;
  if (!data)
    return 0;
  // The member read must match the constructor that made the field: _FrameField makes integer
  // fields for kind 1 and double fields otherwise. The rate and step handlers read their member
  // directly, because the type of those fields does not depend on the scale kind.
  return _Integer(panel) ? (double)data->Value.I32 : data->Value.F64;
}

double _SliderValue(YtTimePanel *panel)
{
  return _Integer(panel) ? (double)XyScale_GetValue(panel->TimeScale)
                         : XyScale_GetValue_f64(panel->TimeScale);
}

// A frame field (the slider or the start or end field) set without its
// callbacks.
void _SetField(YtTimePanel *panel, XyWidget *field, double value)
{
  // A field is null when its creation failed or after the top matrix was destroyed. The setters
  // then still update the record and skip the widget.
  if (!field)
    return;
  if (_Integer(panel))
    XyScale_SetValue(field, _Whole(value), 0);
  else
    XyScale_SetValue_f64(field, value, 0);
}

// The slider's value and its range from start to end, notifying when
// asked.
void _SetSlider(YtTimePanel *panel, double frame, int notify)
{
  if (!panel->TimeScale)
    return;
  // Value and range go in one call, so the slider is not left with a new frame inside an old range
  // in between.
  if (_Integer(panel))
    XyScale_SetValueAndRange(panel->TimeScale, _Whole(frame), _Whole(panel->Start),
                             _Whole(panel->End), notify);
  else
    XyScale_SetValueAndRange_f64(panel->TimeScale, frame, panel->Start, panel->End, notify);
}

// Frame and Time change together here. Time is the frame divided by the rate, so frame 48 at 24
// frames per second is time 2. Fps must hold its new value before this runs.
void _SetFrameAndTime(YtTimePanel *panel, double frame)
{
  panel->Frame = frame;
  panel->Time = frame / _YtTimePanel_Fps(panel->Fps);
}

// Keeps the frame within start and end, the time following it.
void _ClampFrame(YtTimePanel *panel)
{
  // Relies on Start not being above End, so callers order the two first. With a range of 10 to 50,
  // frame 5 becomes 10 and frame 70 becomes 50.
  if (panel->Frame < panel->Start)
    _SetFrameAndTime(panel, panel->Start);
  else if (panel->Frame > panel->End)
    _SetFrameAndTime(panel, panel->End);
}

// ----- the field handlers -----

void _CB_CurrentFrame(XyWidget *, void *closure, void *callData)
{
  // The closure is looked up among the live panels before it is used, because YtTimePanel_Free
  // leaves the field callbacks registered on their widgets.
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  auto *data = (XyScaleCallbackData *)callData;
  if (!panel || !data ||
      (data->Reason != XYCR_SCALE_VALUE_BEFORE_REDRAW && data->Reason != XYCR_SCALE_VALUE_CHANGED))
    return;
  // The record is updated before the callbacks run, so they can read the new Frame and Time from
  // the panel itself.
  _SetFrameAndTime(panel, _ValueOf(panel, callData));
  YtTimePanelChange change = {};
  // Reason 0 marks a value reported before the redraw, reason 1 a completed change. The
  // application's _CB_Time returns on 0 and moves the scene on 1.
  change.Reason = data->Reason == XYCR_SCALE_VALUE_BEFORE_REDRAW ? 0 : 1;
  change.Frame = panel->Frame;
  _YtTimePanel_Notify(panel, change);
  _YtTimePanel_RefreshTimeCode(panel);
}

// A typed start or end: the other end follows when passed, the frame
// stays within them, the slider takes frame and range, the other field its
// value and the slider the frame again, all quietly; a slider that could
// not take the frame gives the frame its own value. The callbacks hear
// reason 2 or 3.
void _RangeTyped(YtTimePanel *panel, bool start, double value)
{
  // With a range of 0 to 100 and the frame at 40, typing 120 as the start gives 120 to 120, and
  // the clamp below then moves the frame to 120.
  if (start) {
    panel->Start = value;
    panel->End = std::max(panel->End, value);
  } else {
    panel->End = value;
    panel->Start = std::min(panel->Start, value);
  }
  // Has to follow the ordering of the two ends above, since the clamp compares against both.
  _ClampFrame(panel);
  _SetSlider(panel, panel->Frame, 0);
  if (start)
    _SetField(panel, panel->EndField, panel->End);
  else
    _SetField(panel, panel->StartField, panel->Start);
  _SetField(panel, panel->TimeScale, panel->Frame);
  if (panel->TimeScale) {
    // The slider's value is read back because it may differ from the record. In integer mode a
    // frame of 10.5 is handed over as 10; when the slider reports 10, Frame becomes 10 and Time is
    // recomputed from it.
    const double shown = _SliderValue(panel);
    if (shown != panel->Frame)
      _SetFrameAndTime(panel, shown);
  }
  // The record carries just the typed end, with its other members zero. A callback that needs the
  // frame or the opposite end has to read the panel, as _CB_Time does with panel->Frame.
  YtTimePanelChange change = {};
  change.Reason = start ? 2 : 3;
  (start ? change.Start : change.End) = value;
  _YtTimePanel_Notify(panel, change);
}

void _CB_Start(XyWidget *, void *closure, void *callData)
{
  if (YtTimePanel *panel = _YtTimePanel_Live(closure); panel && callData)
    _RangeTyped(panel, true, _ValueOf(panel, callData));
}

void _CB_End(XyWidget *, void *closure, void *callData)
{
  if (YtTimePanel *panel = _YtTimePanel_Live(closure); panel && callData)
    _RangeTyped(panel, false, _ValueOf(panel, callData));
}

// "S" and "E": the current frame becomes the start or the end; the
// slider's own callbacks report the frame.
void _CB_StartFromCurrent(XyWidget *, void *closure, void *)
{
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  // The frame is passed as both start and frame, so the clamp has nothing to move at that end.
  // Notify is 1, which lets the slider run _CB_CurrentFrame.
  if (panel && panel->ScaleKind >= 1 && panel->ScaleKind <= 3)
    YtTimePanel_SetRangeAndTime(panel, 1, panel->Frame, panel->End, panel->Frame);
}

void _CB_EndFromCurrent(XyWidget *, void *closure, void *)
{
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  if (panel && panel->ScaleKind >= 1 && panel->ScaleKind <= 3)
    YtTimePanel_SetRangeAndTime(panel, 1, panel->Start, panel->Frame, panel->Frame);
}

void _CB_Step(XyWidget *, void *closure, void *callData)
{
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  // The step field is an integer scale in every kind, hence I32. The new step is stored without
  // telling the panel's callbacks.
  if (panel && callData)
    panel->Step = ((XyScaleCallbackData *)callData)->Value.I32;
}

void _CB_Fps(XyWidget *, void *closure, void *callData)
{
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  if (!panel || !callData)
    return;
  // The rate field is a double scale even when frames are integers, so F64 is read without looking
  // at the scale kind.
  panel->Fps = _YtTimePanel_Fps(((XyScaleCallbackData *)callData)->Value.F64);
  YtTimePanelChange change = {};
  change.Reason = 4;
  change.Fps = panel->Fps;
  _YtTimePanel_Notify(panel, change);
  _YtTimePanel_RefreshTimeCode(panel);
  // A running playback takes the new period at once.
  if (panel->PlayTimer)
    XyTimer_SetIntervalMicro(panel->PlayTimer, (uint64_t)_YtTimePanel_PeriodMicro(panel));
}

// ----- construction -----

// A frame field: the start or end field (no bar) or the slider's common
// part; the value and range as the scale kind has them.
XyWidget *_FrameField(YtTimePanel *panel, XyWidget *parent, const char *name, _Args args,
                      double value, double minimum, double maximum, int32_t decimals,
                      XyCallbackProc callback)
{
  XyWidget *field;
  if (_Integer(panel)) {
    // args is a by-value copy, so these insertions do not reach the caller's list. _BuildMainRow
    // depends on that when it passes the same list for the start and the end field.
    args.insert(args.end(), {{XyN(Minimum), _Int(_Whole(minimum))},
                             {XyN(Maximum), _Int(_Whole(maximum))},
                             {XyN(Value), _Int(_Whole(value))}});
    field = XyScale_New_i32(parent, name, args.data(), (uint32_t)args.size());
  } else {
    // Must be declared in the same block as the constructor call below, which receives a pointer
    // to its slots. Range and display range are equal for frame fields.
    _Ranges ranges(value, minimum, maximum, minimum, maximum);
    args.insert(args.end(),
                {{XyN(DecimalPoints), _Int(decimals)}, {XyN(ValueAndRanges), _W(ranges.Slots)}});
    field = XyScale_New_f64(parent, name, args.data(), (uint32_t)args.size());
  }
  // Added after creation, so the initial value and range cannot reach the handler while the panel
  // is still being built.
  if (field)
    XyAddCallback(field, XyN(ValueChangedCallback), callback, panel);
  return field;
}

XyWidget *_FpsField(YtTimePanel *panel, XyWidget *parent, const char *name, _Args args,
                    double sliderMaximum)
{
  // Two maxima apply: the value range goes up to 100000, while the display range ends at
  // sliderMaximum, which is 240 in the extended panel and 100000 in the main row.
  _Ranges ranges(panel->Fps, _YtTimePanel_MinFps, 100000, _YtTimePanel_MinFps, sliderMaximum);
  args.push_back({XyN(ValueAndRanges), _W(ranges.Slots)});
  XyWidget *field = XyScale_New_f64(parent, name, args.data(), (uint32_t)args.size());
  if (field)
    XyAddCallback(field, XyN(ValueChangedCallback), _CB_Fps, panel);
  return field;
}

// "S" or "E".
XyWidget *_CopyButton(YtTimePanel *panel, const char *name, const char *tip,
                      XyCallbackProc callback)
{
  XyWidget *button = _NewWidget(name, XyPushButton_class, panel->SliderPanel,
                                {{XyN(GapWidth), 0},
                                 {XyN(ShadowThickness), 0},
                                 {XyN(MarginSizeX), 2},
                                 {XyN(MarginSizeY), 0},
                                 {XyN(BackgroundColorPtr), _W(&Xy_ButtonRGBAiColor)},
                                 {XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                                 {XyN(ActiveColorPtr), _W(&Xy_ButtonActiveRGBAiColor)},
                                 {XyN(HighlightThickness), 0},
                                 {XyN(ResizableX), 0},
                                 {XyN(TipString8), _W(tip)}});
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), callback, panel);
  return button;
}

// A keyboard traversal ring of the fields that were made.
void _Ring(std::initializer_list<XyWidget *> fields)
{
  // Widgets that failed to be created, or that this layout leaves out, arrive as null and are
  // skipped. An empty ring is not set at all.
  std::vector<XyWidget *> ring;
  for (XyWidget *w : fields)
    if (w)
      ring.push_back(w);
  if (!ring.empty())
    XyTraversal_SetRing(ring.data(), (uint32_t)ring.size());
}

_Args _With(_Args args, const _Args &more)
{
  // args is a copy and more is appended behind it, so shared lists such as the gradients can be
  // reused for several widgets.
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

void _BuildExtendedPanel(YtTimePanel *panel, uint32_t flags)
{
  XyWidget *ext = panel->ExtPanel;
  panel->FpsField = _FpsField(panel, ext, "Frames/s",
                              {{XyN(ScaleLengthInPixels), 80},
                               {XyN(DecimalPoints), 1},
                               {XyN(TextFieldDigits), 7},
                               {XyN(MarginSizeX), 2},
                               {XyN(MarginSizeY), 0},
                               {XyN(ResizableX), 0}},
                              240);
  // The initial value 1 has to agree with panel->Step, which YtTimePanel_New sets to 1; the
  // field's callback updates the record just on a change.
  _Args step = {{XyN(ResizableX), 0}, {XyN(TextFieldDigits), 3}, {XyN(MarginSizeX), 2},
                {XyN(MarginSizeY), 0}, {XyN(CreateScale), 0},    {XyN(Minimum), 0},
                {XyN(Maximum), 1000},  {XyN(Value), 1}};
  panel->StepField = XyScale_New_i32(ext, "Step", step.data(), (uint32_t)step.size());
  if (panel->StepField)
    XyAddCallback(panel->StepField, XyN(ValueChangedCallback), _CB_Step, panel);
  _Ring({panel->FpsField, panel->StepField});
  if (flags & YtTimePanel_CUSTOM_WIDGETS) {
    _NewWidget("Sep1", XySeparatorWidget_class, ext,
               {{XyN(ShadowThickness), 2},
                {XyN(BackgroundColorPtr), _W(&XyMenu_BackgroundRGBAiColor)},
                {XyN(Orientation), 2},
                {XyN(ResizableX), 0}});
    panel->CustomWidgetsMatrix = _NewWidget("CustomWidgetsMatrixW", XyMatrixWidget_class, ext,
                                            {{XyN(SpacingX), 0},
                                             {XyN(MarginSizeX), 2},
                                             {XyN(MarginSizeY), 0},
                                             {XyN(ResizableX), 0},
                                             {XyN(ChildrenAlignmentY), 2}});
  }
  YtTimePanel_CreateTimeCodeDisplay(panel, ext);
}

void _BuildMainRow(YtTimePanel *panel, uint32_t flags, const _Args &gradients, bool custom)
{
  XyWidget *row = panel->SliderPanel;
  const _Args slider = _With({{XyN(ScaleType), 1},
                              {XyN(RulerMode), 7},
                              {XyN(SliderWidthInPixels), 24},
                              {XyN(SliderLengthInPixels), 13},
                              {XyN(ScaleWidthInPixels), 28},
                              {XyN(SliderBorderWidth), 0},
                              {XyN(TextFieldDigits), 5},
                              {XyN(MarginSizeX), 2},
                              {XyN(MarginSizeY), 0},
                              {XyN(ScaleGroove), 0},
                              {XyN(CreateLabel), 0}},
                             gradients);
  panel->TimeScale = _FrameField(panel, row, _Integer(panel) ? "TimeW" : "TimeF64W", slider,
                                 panel->Frame, panel->Start, panel->End, 3, _CB_CurrentFrame);
  // The slider reports to the same handler from two lists: value changed, added by _FrameField,
  // and before redraw, added here. The handler tells them apart by the Reason of the record.
  if (panel->TimeScale)
    XyAddCallback(panel->TimeScale, XyN(ValueChangedBeforeRedrawCallback), _CB_CurrentFrame,
                  panel);

  const _Args field = _With({{XyN(ResizableX), 0},
                             {XyN(TextFieldDigits), 5},
                             {XyN(CreateScale), 0},
                             {XyN(MarginSizeX), 2},
                             {XyN(MarginSizeY), 0}},
                            gradients);
  // The start and end fields are limited by this wide range and not by each other. A start typed
  // past the end is therefore accepted, and _RangeTyped moves the other end along.
  const double limit = _Integer(panel) ? 99999999 : 999999;
  _CopyButton(panel, "S", "Make the current frame the start.", _CB_StartFromCurrent);
  panel->StartField =
      _FrameField(panel, row, "", field, panel->Start, -limit, limit, 3, _CB_Start);
  _CopyButton(panel, "E", "Make the current frame the end.", _CB_EndFromCurrent);
  panel->EndField = _FrameField(panel, row, "", field, panel->End, -limit, limit, 3, _CB_End);

  // The extended panel makes its own rate field and stores it in the same FpsField, so the main
  // row adds one just when that panel was not requested.
  if ((flags & YtTimePanel_FPS_FIELD) && !(flags & YtTimePanel_EXTENDED))
    panel->FpsField = _FpsField(panel, row, "FPS",
                                {{XyN(CreateScale), 0},
                                 {XyN(DecimalPoints), 1},
                                 {XyN(TextFieldDigits), 5},
                                 {XyN(MarginSizeX), 0},
                                 {XyN(MarginSizeY), 0},
                                 {XyN(ResizableX), 0}},
                                100000);
  // With the extended panel the rate field already belongs to the ring set in _BuildExtendedPanel,
  // so it is kept out of this one.
  _Ring({panel->TimeScale, panel->StartField, panel->EndField,
         (flags & YtTimePanel_EXTENDED) ? nullptr : panel->FpsField});

  // Made when the caller's arguments contain WorkAreaType, as the application's do. Otherwise
  // CustomMatrix stays null.
  if (custom)
    panel->CustomMatrix = _NewWidget("TimePanelCustomMatrixW", XyMatrixWidget_class, row,
                                     _With({{XyN(MarginSizeX), 2},
                                            {XyN(MarginSizeY), 0},
                                            {XyN(ShadowThickness), 0},
                                            {XyN(BackgroundColorPtr),
                                             _W(&XyMenu_BackgroundRGBAiColor)},
                                            {XyN(ResizableX), 0}},
                                           gradients));
  panel->PlayModeMatrix = _NewWidget("TimePanel->PlayModeMatrixW", XyMatrixWidget_class, row,
                                     {{XyN(ShadowThickness), 1},
                                      {XyN(CornerRadius), 3},
                                      {XyN(ShadowType), 240},
                                      {XyN(ResizableX), 0},
                                      {XyN(ResizableY), 0},
                                      {XyN(AdjustEntrySizesY), 0}});
  if (panel->PlayModeMatrix)
    _YtTimePanel_CreateTransport(panel, panel->PlayModeMatrix);
}

// The top matrix went with its parent: the panel forgets the widgets in
// it (the time-code display forgets itself).
void _CB_TopDestroyed(XyWidget *, void *closure, void *)
{
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  if (!panel)
    return;
  // The panel record outlives its widgets. Nulling these pointers is what makes the later null
  // checks in the setters, in YtTimePanel_HideUnhide and in YtTimePanel_Free skip the destroyed
  // widgets.
  for (XyWidget **w : {&panel->TopMatrix, &panel->CustomMatrix, &panel->ExtPanel,
                       &panel->FpsField, &panel->CustomWidgetsMatrix, &panel->RelativeToggle,
                       &panel->SliderPanel, &panel->TimeScale, &panel->StartField,
                       &panel->EndField, &panel->StepField, &panel->PlayModeMatrix})
    *w = nullptr;
  for (XyWidget *&button : panel->TransportButtons)
    button = nullptr;
}

} // namespace

// ----- shared with playback and the time code -----

YtTimePanel *_YtTimePanel_Live(void *closure)
{
  auto *panel = (YtTimePanel *)closure;
  // The pointer is compared and not dereferenced, so a closure left over from a freed panel yields
  // null instead of a read of released memory.
  return panel && std::find(_Live.begin(), _Live.end(), panel) != _Live.end() ? panel : nullptr;
}

void _YtTimePanel_Notify(YtTimePanel *panel, YtTimePanelChange change)
{
  // A callback may register another: the count is read on every round.
  for (int32_t i = 0; i < panel->CallbackCount; i++) {
    // The pair is copied because a callback that registers another one makes realloc move the
    // array. The panel is read again after each call, so a callback must not free it. Callbacks
    // share one change record, and an edit by one is seen by the next.
    const YtTimePanelCallback c = panel->Callbacks[i];
    if (c.Function)
      c.Function(panel, c.Data, &change);
  }
}

void _YtTimePanel_UpdateSlider(YtTimePanel *panel)
{
  _SetField(panel, panel->TimeScale, panel->ScaleKind == 3 ? panel->Time : panel->Frame);
  _YtTimePanel_RefreshTimeCode(panel);
}

void _YtTimePanel_MoveTo(YtTimePanel *panel, double frame)
{
  // The order is record, callbacks, slider. The slider is set quietly, so the move is reported
  // once, with reason 1, and not a second time by _CB_CurrentFrame.
  _SetFrameAndTime(panel, frame);
  YtTimePanelChange change = {};
  change.Reason = 1;
  change.Frame = panel->Frame;
  _YtTimePanel_Notify(panel, change);
  _YtTimePanel_UpdateSlider(panel);
}

// ----- the interface -----

YtTimePanel *YtTimePanel_New(const char *, XyWidget *parent, const XyArg *args, uint32_t count,
                             uint8_t scaleKind, uint32_t flags, double frame, double start,
                             double end, double fps)
{
  if (!parent || scaleKind < 1 || scaleKind > 3)
    return nullptr;
  // A null list counts as empty whatever count says, which protects both the loop below and the
  // merge of argument lists.
  if (!args)
    count = 0;
  _Args gradients;
  bool custom = false;
  for (uint32_t i = 0; i < count; i++) {
    if (args[i].Name == XyN(BackgroundGradient) && gradients.size() < _GradientsMax)
      gradients.push_back(args[i]);
    else if (args[i].Name == XyN(WorkAreaType))
      custom = true;
  }
  // Zeroed memory matters: the widget pointers, the timer and the callback array start as null,
  // and the code below and YtTimePanel_Free test them.
  auto *panel = (YtTimePanel *)calloc(1, sizeof(YtTimePanel));
  if (!panel)
    return nullptr;
  panel->App = XyWidget_App(parent);
  // Runs the picture setup for the first live panel alone. On failure the panel is not in the list
  // yet, so partly made pictures and the record are released by hand rather than through
  // YtTimePanel_Free.
  if (_Live.empty() && !_YtTimePanel_TransportImagesNew()) {
    _YtTimePanel_TransportImagesFree();
    free(panel);
    return nullptr;
  }
  // Registered now, so that a failure below releases the pictures through
  // YtTimePanel_Free.
  _Live.push_back(panel);

  // The rate comes first because _SetFrameAndTime divides by it, and the range precedes the clamp.
  // Reversed ends collapse onto the end given: start 50 and end 20 become 20 to 20.
  panel->Fps = _YtTimePanel_Fps(fps);
  panel->Start = std::min(start, end);
  panel->End = end;
  _SetFrameAndTime(panel, frame);
  _ClampFrame(panel);
  panel->Step = 1;
  panel->ScaleKind = scaleKind;

  // The caller's arguments stay as they are: the panel's own go into a
  // copy.
  const XyArg own[] = {{XyN(ResizableY), 0}, {XyN(Orientation), 2}, {XyN(AdjustEntrySizesX), 1}};
  XyArg *merged = Xy_MergeArgLists(args, count, own, 3);
  if (merged) {
    panel->TopMatrix =
        XyWidget_New("TimePanel->TopMatrixW", XyMatrixWidget_class, parent, merged, count + 3);
    free(merged);
  }
  // Covers two failures at once: a merge that returned null leaves TopMatrix at its zeroed value,
  // just as a failed creation does.
  if (!panel->TopMatrix) {
    YtTimePanel_Free(panel);
    return nullptr;
  }
  XyAddCallback(panel->TopMatrix, XyN(DestroyCallback), _CB_TopDestroyed, panel);
  if (flags & YtTimePanel_EXTENDED)
    panel->ExtPanel = _NewWidget("ExtPanelW", XyMatrixWidget_class, panel->TopMatrix,
                                 {{XyN(ShadowThickness), 1},
                                  {XyN(MarginSizeX), 2},
                                  {XyN(SpacingX), 4},
                                  {XyN(ShadowType), 15},
                                  {XyN(BackgroundColorPtr), _W(&XyMenu_BackgroundRGBAiColor)}},
                                 false);
  panel->SliderPanel = _NewWidget("SliderPanelW", XyMatrixWidget_class, panel->TopMatrix,
                                  _With({{XyN(MarginRight), 2},
                                         {XyN(Orientation), 1},
                                         {XyN(ShadowType), 15},
                                         {XyN(ShadowThickness), 1},
                                         {XyN(BackgroundColorPtr),
                                          _W(&XyMenu_BackgroundRGBAiColor)},
                                         {XyN(ResizableY), 0},
                                         {XyN(AdjustEntrySizesX), 1},
                                         {XyN(RedrawPolicy), 4}},
                                        gradients),
                                  false);
  // A missing sub-panel is tolerated: its contents are skipped, their pointers stay null, and the
  // panel is still returned.
  if (panel->ExtPanel)
    _BuildExtendedPanel(panel, flags);
  if (panel->SliderPanel)
    _BuildMainRow(panel, flags, gradients, custom);
  return panel;
}

YtTimePanelCallback *YtTimePanel_AddCallback(YtTimePanel *panel, YtTimePanelProc function,
                                             void *data)
{
  if (!panel)
    return nullptr;
  // Growing may move the whole array, so a pair returned earlier is valid just until the next
  // call. When realloc fails the old array is untouched and still owned by the panel. The same
  // pair added twice is called twice.
  auto *grown = (YtTimePanelCallback *)realloc(
      panel->Callbacks, (size_t)(panel->CallbackCount + 1) * sizeof(YtTimePanelCallback));
  if (!grown)
    return nullptr;
  panel->Callbacks = grown;
  YtTimePanelCallback *pair = &grown[panel->CallbackCount++];
  *pair = {function, data};
  return pair;
}

void YtTimePanel_HideUnhide(YtTimePanel *panel, int32_t mode)
{
  if (!panel || !panel->TopMatrix)
    return;
  auto show = [](XyWidget *w, bool on) {
    if (!w)
      return;
    if (on)
      XyWidget_Manage(w);
    else
      XyWidget_Unmanage(w);
  };
  // Bit 0 of mode selects the slider row and bit 1 the extended panel; higher bits are ignored, so
  // 4 acts like 0. Mode 0 hides the top matrix and leaves the state of both rows as it was.
  switch (mode & 3) {
  case 0:
    XyWidget_Unmanage(panel->TopMatrix);
    return;
  case 1:
    show(panel->ExtPanel, false);
    show(panel->SliderPanel, true);
    break;
  case 2:
    show(panel->ExtPanel, true);
    show(panel->SliderPanel, false);
    break;
  default:
    show(panel->ExtPanel, true);
    show(panel->SliderPanel, true);
    break;
  }
  XyWidget_Manage(panel->TopMatrix);
}

void YtTimePanel_SetTime(YtTimePanel *panel, int32_t notify, double frame)
{
  if (!panel)
    return;
  // The range grows in the record only; the fields keep their values.
  if (frame < panel->Start)
    panel->Start = frame;
  // With a range of 0 to 100, frame 120 makes End 120, and the slider gets the range 0 to 120 in
  // the last step.
  if (frame > panel->End)
    panel->End = frame;
  // Frame and Time in the record change just when notify is set; otherwise the range and the
  // slider are what this call updates. The reason sent is 0, so _CB_Time does not move the scene
  // in response.
  if (notify) {
    _SetFrameAndTime(panel, frame);
    YtTimePanelChange change = {};
    change.Reason = 0;
    change.Frame = frame;
    _YtTimePanel_Notify(panel, change);
    _YtTimePanel_RefreshTimeCode(panel);
  }
  // Quiet, because the callbacks have already been told above.
  _SetSlider(panel, frame, 0);
}

void YtTimePanel_SetRangeAndTime(YtTimePanel *panel, int32_t notify, double start, double end,
                                 double frame)
{
  if (!panel)
    return;
  panel->Start = start;
  // Reversed ends keep the start here: 50 and 20 become 50 to 51. Equal ends are accepted and give
  // a range of one frame.
  panel->End = end < start ? start + 1 : end;
  _SetFrameAndTime(panel, frame);
  _ClampFrame(panel);
  _SetField(panel, panel->StartField, panel->Start);
  _SetField(panel, panel->EndField, panel->End);
  // Notify reaches the slider alone. The start and end fields are set quietly, so this call
  // reports the frame and not reasons 2 or 3.
  _SetSlider(panel, panel->Frame, notify);
}

void YtTimePanel_SetRangeTimeAndFramerate(YtTimePanel *panel, int32_t notify, double start,
                                          double end, double frame, double fps)
{
  if (!panel)
    return;
  panel->Fps = _YtTimePanel_Fps(fps);
  // Callbacks triggered here see the adjusted values, as the record is overwritten afterwards. For
  // start 50, end 20 and frame 30 the fields show 50 and 51 and the slider 50, while the record
  // ends with 50, 20 and 30.
  YtTimePanel_SetRangeAndTime(panel, notify, start, end, frame);
  // The record keeps the values as given; the fields show the adjusted
  // ones.
  _SetFrameAndTime(panel, frame);
  panel->Start = start;
  panel->End = end;
  // Set as a double in every scale kind, and quietly, so no reason 4 is sent.
  if (panel->FpsField)
    XyScale_SetValue_f64(panel->FpsField, panel->Fps, 0);
}

void YtTimePanel_Free(YtTimePanel *panel)
{
  if (!panel)
    return;
  // The timer is removed first so that it does not outlast the panel it serves.
  if (panel->PlayTimer)
    XyTimer_Remove(panel->PlayTimer);
  // The widgets are not destroyed here. Their destroy callback is removed while TopMatrix still
  // exists; if the matrix went earlier, _CB_TopDestroyed has nulled the pointer and nothing is
  // left to remove.
  if (panel->TopMatrix)
    XyRemoveCallback(panel->TopMatrix, XyN(DestroyCallback), _CB_TopDestroyed, panel);
  _YtTimePanel_TimeCodeForget(panel);
  free(panel->Callbacks);
  auto at = std::find(_Live.begin(), _Live.end(), panel);
  if (at != _Live.end()) {
    _Live.erase(at);
    // The pictures are shared, so they are released when the last panel leaves the list. The next
    // YtTimePanel_New then finds the list empty and makes the transport pictures again.
    if (_Live.empty()) {
      _YtTimePanel_TransportImagesFree();
      _YtTimePanel_TimeCodeImagesFree();
    }
  }
  free(panel);
}
