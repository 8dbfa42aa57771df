// The time panel's playback: the play-mode state machine with its
// repeating timer, the tick that steps the frame, and the seven transport
// buttons with their pictures.
#include "TimePanelPrivate.h"

#include "../shell/WidgetArgs.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Event.h"
#include "xy/Label.h"
#include "xy/PushButton.h"
#include "xy/Strings.h"
#include "xy/Timer.h"
#include "xy/ToggleButton.h"
#include "yimage/Image.h"

namespace {

enum { _JumpToStart, _Backward, _Stop, _Forward, _Loop, _PingPong, _JumpToEnd };

// The transport pictures by button and look, shared by every panel.
YpImage *_Pictures[7][3];

void _Toggle(YtTimePanel *panel, int button, int on)
{
  if (XyWidget *toggle = panel->TransportButtons[button])
    XyToggleButton_SetState(toggle, on, 0);
}

void _CB_Tick(void *closure, uint32_t *, int32_t elapsed, XyTimer *);

void _StartTimer(YtTimePanel *panel)
{
  if (!panel->PlayTimer)
    panel->PlayTimer = XyTimer_AddMicro(_YtTimePanel_PeriodMicro(panel), _CB_Tick, panel);
}

void _StopTimer(YtTimePanel *panel)
{
  if (panel->PlayTimer) {
    XyTimer_Remove(panel->PlayTimer);
    panel->PlayTimer = 0;
  }
}

void _Started(YtTimePanel *panel, uint8_t mode)
{
  panel->PlayMode = mode;
  panel->Paused = 0;
  YtTimePanelChange change = {};
  change.Reason = mode == 1 ? 6 : 7;
  change.PlayMode = mode;
  _YtTimePanel_Notify(panel, change);
  _Toggle(panel, _Backward, mode == 1);
  _Toggle(panel, _Forward, mode == 2);
  if (!panel->PingPong)
    _Toggle(panel, _PingPong, 0);
  _StartTimer(panel);
}

// A ping-pong turn plays on from the end it reached: unlike pressing play
// there, it does not jump to the other end first.
void _Turn(YtTimePanel *panel, int mode)
{
  if (panel->PlayMode != mode)
    _Started(panel, (uint8_t)mode);
}

// Steps the frame once per elapsed period, in the direction the panel
// plays in after the pending events have run.
void _CB_Tick(void *closure, uint32_t *, int32_t elapsed, XyTimer *)
{
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  if (!panel)
    return;
  if (panel->PlayMode == 0) {
    _StopTimer(panel);
    return;
  }
  const double fps = _YtTimePanel_Fps(panel->Fps);
  if (panel->App)
    XyApp_Sync(panel->App);
  // The events may have freed the panel or stopped it.
  if (!(panel = _YtTimePanel_Live(closure)))
    return;
  const uint8_t direction = panel->PlayMode;
  if (direction != 1 && direction != 2)
    return;
  int64_t f = (int64_t)panel->Frame;
  const int64_t s = (int64_t)panel->Step;
  const int64_t start = (int64_t)panel->Start, end = (int64_t)panel->End;
  // Past the end forward or the start backward: stop there, wrap round or
  // turn (once per period that lands beyond it).
  const bool forward = direction == 2;
  for (int32_t i = 0; i < elapsed; i++) {
    f += forward ? s : -s;
    if (forward ? f <= panel->End : f >= panel->Start)
      continue;
    f = forward ? end : start;
    if (panel->PingPong)
      _Turn(panel, panel->PlayMode == direction ? 3 - direction : direction);
    else if (panel->Loop)
      f = forward ? start : end;
    else {
      YtTimePanel_SetPlayMode(panel, 0);
      break;
    }
  }
  if (f != (int64_t)panel->Frame) {
    // The time at the rate the tick began with.
    YtTimePanelChange change = {};
    change.Reason = 1;
    change.Frame = panel->Frame = (double)f;
    panel->Time = (double)f / fps;
    _YtTimePanel_Notify(panel, change);
    _YtTimePanel_UpdateSlider(panel);
  }
}

// ----- the transport callbacks -----

void _CB_JumpToStart(XyWidget *, void *closure, void *)
{
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  if (panel && panel->Frame != panel->Start)
    _YtTimePanel_MoveTo(panel, panel->Start);
}

void _CB_JumpToEnd(XyWidget *, void *closure, void *)
{
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  if (panel && panel->Frame != panel->End)
    _YtTimePanel_MoveTo(panel, panel->End);
}

// A play toggle: set it plays in its direction without ping-pong, cleared
// it stops.
void _PlayToggled(void *closure, void *callData, int mode)
{
  if (YtTimePanel *panel = _YtTimePanel_Live(closure)) {
    panel->PingPong = 0;
    YtTimePanel_SetPlayMode(panel, _StateOf(callData) ? mode : 0);
  }
}

void _CB_Backward(XyWidget *, void *closure, void *callData)
{
  _PlayToggled(closure, callData, 1);
}

void _CB_Forward(XyWidget *, void *closure, void *callData)
{
  _PlayToggled(closure, callData, 2);
}

void _CB_Stop(XyWidget *, void *closure, void *)
{
  if (YtTimePanel *panel = _YtTimePanel_Live(closure))
    YtTimePanel_SetPlayMode(panel, 0);
}

void _CB_Loop(XyWidget *, void *closure, void *callData)
{
  if (YtTimePanel *panel = _YtTimePanel_Live(closure))
    panel->Loop = _StateOf(callData);
}

// Ping-pong plays forward with looping whatever the toggle's new state;
// only stopping turns it off.
void _CB_PingPong(XyWidget *, void *closure, void *)
{
  YtTimePanel *panel = _YtTimePanel_Live(closure);
  if (!panel)
    return;
  panel->Loop = 1;
  panel->PingPong = 1;
  YtTimePanel_SetPlayMode(panel, 2);
  _Toggle(panel, _PingPong, 1);
}

struct _Button {
  const char *Name;
  bool Toggle;
  const char *Tip;
  const char *Callback;
  XyCallbackProc Proc;
};

const _Button _Buttons[7] = {
    {"| <", false, "Jump to the beginning", XyN(ArmCallback), _CB_JumpToStart},
    {" < |", true, "Play backward/Stop", XyN(ValueChangedCallback), _CB_Backward},
    {"[]", false, "Stop", XyN(ArmCallback), _CB_Stop},
    {"PLAY", true, "Play/Stop", XyN(ValueChangedCallback), _CB_Forward},
    {"LOOP", true, "Looping on/off", XyN(ValueChangedCallback), _CB_Loop},
    {"<>", true, "\"Ping-pong\" play", XyN(ValueChangedCallback), _CB_PingPong},
    {" > |", false, "Jump to the end", XyN(ActivateCallback), _CB_JumpToEnd}};

} // namespace

void _YtTimePanel_CreateTransport(YtTimePanel *panel, XyWidget *matrix)
{
  for (int b = 0; b < 7; b++) {
    const _Button &button = _Buttons[b];
    std::vector<XyArg> args = {{XyN(GapWidth), 0},
                               {XyN(ShadowThickness), 0},
                               {XyN(MarginSizeX), 0},
                               {XyN(MarginSizeY), 0},
                               {XyN(BackgroundColorPtr), _W(&Xy_ButtonRGBAiColor)},
                               {XyN(HighlightThickness), 0},
                               {XyN(LabelType), XYLABEL_IMAGE},
                               {XyN(LabelImage), _W(_Pictures[b][0])},
                               {XyN(ActiveImage), _W(_Pictures[b][1])},
                               {XyN(ArmImage), _W(_Pictures[b][2])},
                               {XyN(TipString8), _W(button.Tip)}};
    if (button.Toggle)
      args.push_back({XyN(IndicatorOn), 0});
    XyWidget *w = _NewWidget(button.Name, button.Toggle ? XyToggleButton_class : XyPushButton_class,
                             matrix, args);
    panel->TransportButtons[b] = w;
    if (w)
      XyAddCallback(w, button.Callback, button.Proc, panel);
  }
}

int _YtTimePanel_TransportImagesNew(void)
{
  for (int b = 0; b < 7; b++)
    for (int look = 0; look < 3; look++) {
      YpImage *&image = _Pictures[b][look];
      if (!image && !(image = _YtTimePanel_PictureHeld(&YtTimePanel_TransportPictures[b][look])))
        return 0;
    }
  return 1;
}

void _YtTimePanel_TransportImagesFree(void)
{
  for (auto &button : _Pictures)
    for (YpImage *&image : button)
      _YtTimePanel_PictureRelease(image);
}

void YtTimePanel_SetPlayMode(YtTimePanel *panel, int mode)
{
  if (!panel)
    return;
  switch ((uint8_t)mode) {
  case 0:
    if (panel->PlayMode == 0)
      return;
    panel->PlayMode = 0;
    panel->Paused = 0;
    {
      YtTimePanelChange change = {};
      change.Reason = 5;
      _YtTimePanel_Notify(panel, change);
    }
    _Toggle(panel, _Backward, 0);
    _Toggle(panel, _Forward, 0);
    _Toggle(panel, _PingPong, 0);
    panel->PingPong = 0;
    _StopTimer(panel);
    return;
  case 1:
  case 2: {
    const uint8_t direction = (uint8_t)mode;
    if (panel->PlayMode == direction)
      return;
    // Playing from the far end jumps to the other end first.
    const bool forward = direction == 2;
    if (forward ? panel->Frame >= panel->End : panel->Frame <= panel->Start)
      _YtTimePanel_MoveTo(panel, forward ? panel->Start : panel->End);
    _Started(panel, direction);
    return;
  }
  case 3:
    panel->Loop = !panel->Loop;
    return;
  case 4:
    panel->Paused = 0;
    panel->PingPong = !panel->PingPong;
    return;
  case 5:
    if (!panel->Paused) {
      panel->Paused = 1;
      _StopTimer(panel);
    }
    return;
  case 6:
    if (panel->Paused) {
      panel->Paused = 0;
      if (panel->PlayMode)
        _StartTimer(panel);
    }
    return;
  default:
    return;
  }
}

int YtTimePanel_IsPlaying(const YtTimePanel *panel)
{
  return panel && panel->PlayMode != 0;
}
