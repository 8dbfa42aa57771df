// The animation time panel under the X display: its construction and
// fields, the setters of range, time and rate, the "S" button and the field
// handlers, the play modes with ticks fired at chosen times, the transport
// buttons clicked through XTest, and the time code with its pixels.
#include "toolkit/GuiFixture.h"
#include "xy/DrawingArea.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/Timer.h"
#include "xy/ToggleButton.h"
#include "yapp/TimePanel.h"
#include "../../app/timeline/TimePanelPrivate.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace timepanel_test {

// What the callbacks heard: reason and the value the reason carries.
struct Heard {
  int32_t Reason;
  double Value;
  bool operator==(const Heard &) const = default;
};

void PrintTo(const Heard &h, std::ostream *out) { *out << "{" << h.Reason << ", " << h.Value << "}"; }

void _Record(YtTimePanel *, void *data, YtTimePanelChange *change)
{
  double value = 0;
  switch (change->Reason) {
  case 0:
  case 1: value = change->Frame; break;
  case 2: value = change->Start; break;
  case 3: value = change->End; break;
  case 4: value = change->Fps; break;
  default: value = change->PlayMode; break;
  }
  ((std::vector<Heard> *)data)->push_back({change->Reason, value});
}

enum { JumpToStart, Backward, Stop, Forward, Loop, PingPong, JumpToEnd };

class GuiTimePanel : public xytest::GuiBoxTest {
protected:
  YtTimePanel *panel = nullptr;
  std::vector<Heard> heard;

  GuiTimePanel() : GuiBoxTest("GuiTimePanel") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    if (HasFatalFailure())
      return;
    Xy_SetValuesVa(box->Parent, XyN(SizeX), (uint64_t)1000, XyN(SizeY), (uint64_t)120, nullptr);
    Xy_SetValuesVa(box, XyN(SizeX), (uint64_t)1000, XyN(SizeY), (uint64_t)120, nullptr);
  }
  void TearDown() override
  {
    if (panel) {
      YtTimePanel_SetPlayMode(panel, 0);
      YtTimePanel_Free(panel);
    }
    GuiBoxTest::TearDown();
  }
  // The application's panel: whole frames, flags 5, a custom matrix.
  YtTimePanel *Make(double frame, double start, double end, double fps = 25, uint32_t flags = 5,
                    uint8_t kind = 1)
  {
    XyArg args[] = {{XyN(ShadowThickness), 0}, {XyN(WorkAreaType), 1}};
    panel = YtTimePanel_New("TimePanel", box, args, 2, kind, flags, frame, start, end, fps);
    if (panel) {
      YtTimePanel_AddCallback(panel, _Record, &heard);
      YtTimePanel_HideUnhide(panel, 3);
    }
    return panel;
  }
  // Shown, with the top matrix at its natural size.
  void ShowPanel()
  {
    Show();
    Drain();
  }
  XyTimer *Timer() { return panel->PlayTimer ? xytest::FindTimer(panel->PlayTimer) : nullptr; }
  // Fires the playback timer as though that many periods had passed.
  void Tick(int periods = 1)
  {
    XyTimer *timer = Timer();
    ASSERT_NE(timer, nullptr);
    _Xy_HandleTimers(timer->Due + (periods - 1) * timer->Period);
  }
  // The frames after each of n single ticks; -1 marks a tick that left
  // the frame, followed by the reasons other than 1 it caused.
  std::vector<double> Frames(int n)
  {
    std::vector<double> out;
    for (int i = 0; i < n && Timer(); i++) {
      heard.clear();
      Tick();
      for (const Heard &h : heard)
        out.push_back(h.Reason == 1 ? h.Value : -h.Reason);
    }
    return out;
  }
  bool On(int button) { return XyToggleButton_GetState(panel->TransportButtons[button]) != 0; }
  int32_t Slider() { return XyScale_GetValue(panel->TimeScale); }
};

TEST_F(GuiTimePanel, CreationKeepsTheFrameInARangeThatStartsNoLaterThanItEnds)
{
  XyArg args[] = {{XyN(ShadowThickness), 0}, {XyN(WorkAreaType), 1}};
  const XyArg before[2] = {args[0], args[1]};
  panel = YtTimePanel_New("TimePanel", box, args, 2, 1, 5, 7, 10, 5, 30);
  ASSERT_NE(panel, nullptr);
  // The caller's two pairs are all the panel read: nothing was appended.
  EXPECT_EQ(memcmp(args, before, sizeof args), 0);
  EXPECT_EQ(panel->Start, 5);
  EXPECT_EQ(panel->End, 5);
  EXPECT_EQ(panel->Frame, 5);
  EXPECT_DOUBLE_EQ(panel->Time, 5.0 / 30);
  EXPECT_EQ(panel->Step, 1);
  EXPECT_EQ(panel->ScaleKind, 1);
  EXPECT_EQ(panel->PlayMode, 0);
  EXPECT_EQ(panel->PlayTimer, 0u);
  EXPECT_EQ(panel->App, app);
  EXPECT_STREQ(panel->TopMatrix->Object.Name, "TimePanel->TopMatrixW");
  EXPECT_FALSE(panel->TopMatrix->Managed);
  // Flags 5: no extended panel, "FPS" in the main row, whole-frame fields.
  EXPECT_EQ(panel->ExtPanel, nullptr);
  EXPECT_EQ(panel->StepField, nullptr);
  EXPECT_EQ(panel->TimeCodeDisplay, nullptr);
  ASSERT_NE(panel->FpsField, nullptr);
  EXPECT_STREQ(panel->FpsField->Object.Name, "FPS");
  EXPECT_EQ(panel->FpsField->Parent, panel->SliderPanel);
  EXPECT_DOUBLE_EQ(XyScale_GetValue_f64(panel->FpsField), 30);
  EXPECT_STREQ(panel->TimeScale->Object.Name, "TimeW");
  EXPECT_EQ(((XyScaleWidget *)panel->TimeScale)->Scale.ValueType, YRESTYPE_INT32);
  EXPECT_EQ(Slider(), 5);
  EXPECT_EQ(XyScale_GetValue(panel->StartField), 5);
  EXPECT_EQ(XyScale_GetValue(panel->EndField), 5);
  ASSERT_NE(panel->CustomMatrix, nullptr);
  EXPECT_EQ(panel->CustomMatrix->Parent, panel->SliderPanel);
  EXPECT_EQ(panel->PlayModeMatrix->Parent, panel->SliderPanel);
  const char *names[7] = {"| <", " < |", "[]", "PLAY", "LOOP", "<>", " > |"};
  for (int b = 0; b < 7; b++) {
    ASSERT_NE(panel->TransportButtons[b], nullptr);
    EXPECT_STREQ(panel->TransportButtons[b]->Object.Name, names[b]);
    EXPECT_EQ(panel->TransportButtons[b]->Parent, panel->PlayModeMatrix);
  }
}

TEST_F(GuiTimePanel, TheExtendedPanelHoldsRateStepCustomWidgetsAndTheTimeCode)
{
  ASSERT_NE(Make(2.5, 1, 10, 24, 2 | 8, 2), nullptr);
  ASSERT_NE(panel->ExtPanel, nullptr);
  EXPECT_STREQ(panel->FpsField->Object.Name, "Frames/s");
  EXPECT_EQ(panel->FpsField->Parent, panel->ExtPanel);
  ASSERT_NE(panel->StepField, nullptr);
  EXPECT_EQ(XyScale_GetValue(panel->StepField), 1);
  ASSERT_NE(panel->CustomWidgetsMatrix, nullptr);
  ASSERT_NE(panel->TimeCodeDisplay, nullptr);
  EXPECT_EQ(panel->TimeCodeDisplay->Parent, panel->ExtPanel);
  ASSERT_NE(panel->RelativeToggle, nullptr);
  // Kind 2: a floating-point slider keeps the fraction.
  EXPECT_STREQ(panel->TimeScale->Object.Name, "TimeF64W");
  EXPECT_DOUBLE_EQ(XyScale_GetValue_f64(panel->TimeScale), 2.5);
  // The step field sets the step.
  XyScale_SetValue(panel->StepField, 4, 1);
  EXPECT_EQ(panel->Step, 4);
}

TEST_F(GuiTimePanel, HideUnhideManagesTheRowsByTheLowTwoBits)
{
  ASSERT_NE(Make(1, 1, 10, 25, 2), nullptr);
  struct Case {
    int32_t Mode;
    bool Top, Ext, Row;
  } cases[] = {{1, true, false, true}, {2, true, true, false}, {3, true, true, true},
               {0, false, true, true}, {5, true, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Mode);
    YtTimePanel_HideUnhide(panel, c.Mode);
    EXPECT_EQ(panel->TopMatrix->Managed != 0, c.Top);
    EXPECT_EQ(panel->ExtPanel->Managed != 0, c.Ext);
    EXPECT_EQ(panel->SliderPanel->Managed != 0, c.Row);
  }
  YtTimePanel_HideUnhide(nullptr, 3);
}

TEST_F(GuiTimePanel, SetTimeWidensTheRangeInTheRecordAndNotifiesOnlyWhenAsked)
{
  ASSERT_NE(Make(50, 1, 100), nullptr);
  YtTimePanel_SetTime(panel, 0, 120);
  EXPECT_EQ(Slider(), 120);
  EXPECT_EQ(panel->End, 120);
  EXPECT_EQ(XyScale_GetValue(panel->EndField), 100);
  EXPECT_EQ(panel->Frame, 50);
  EXPECT_TRUE(heard.empty());

  YtTimePanel_SetTime(panel, 1, -5);
  EXPECT_EQ(panel->Start, -5);
  EXPECT_EQ(XyScale_GetValue(panel->StartField), 1);
  EXPECT_EQ(panel->Frame, -5);
  EXPECT_DOUBLE_EQ(panel->Time, -5.0 / 25);
  EXPECT_EQ(Slider(), -5);
  EXPECT_EQ(heard, (std::vector<Heard>{{0, -5}}));
}

TEST_F(GuiTimePanel, SetRangeAndTimeRepairsTheEndAndTheFrame)
{
  ASSERT_NE(Make(50, 1, 100), nullptr);
  struct Case {
    int32_t Notify;
    double Start, End, Frame;
    double WantEnd, WantFrame;
    std::vector<Heard> Calls;
  } cases[] = {
      // An end below the start becomes start + 1; the frame is raised.
      {0, 10, 5, 7, 11, 10, {}},
      {0, 0, 20, 30, 20, 20, {}},
      // With notification the slider's callbacks report the frame.
      {1, 1, 100, 30, 100, 30, {{0, 30}, {1, 30}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Start);
    heard.clear();
    YtTimePanel_SetRangeAndTime(panel, c.Notify, c.Start, c.End, c.Frame);
    EXPECT_EQ(panel->Start, c.Start);
    EXPECT_EQ(panel->End, c.WantEnd);
    EXPECT_EQ(panel->Frame, c.WantFrame);
    EXPECT_DOUBLE_EQ(panel->Time, c.WantFrame / 25);
    EXPECT_EQ(XyScale_GetValue(panel->StartField), c.Start);
    EXPECT_EQ(XyScale_GetValue(panel->EndField), c.WantEnd);
    EXPECT_EQ(Slider(), c.WantFrame);
    EXPECT_EQ(heard, c.Calls);
  }
}

TEST_F(GuiTimePanel, SetRangeTimeAndFramerateKeepsTheGivenValuesAndMendsARateOfZero)
{
  ASSERT_NE(Make(50, 1, 100), nullptr);
  YtTimePanel_SetRangeTimeAndFramerate(panel, 0, 10, 5, 7, 50);
  EXPECT_EQ(panel->Start, 10);
  EXPECT_EQ(panel->End, 5);
  EXPECT_EQ(panel->Frame, 7);
  EXPECT_DOUBLE_EQ(panel->Time, 7.0 / 50);
  EXPECT_EQ(XyScale_GetValue(panel->EndField), 11);
  EXPECT_DOUBLE_EQ(XyScale_GetValue_f64(panel->FpsField), 50);
  // A scene file's rate of 0 divides nothing by zero.
  YtTimePanel_SetRangeTimeAndFramerate(panel, 0, 0, 100, 10, 0);
  EXPECT_EQ(panel->Fps, _YtTimePanel_MinFps);
  EXPECT_DOUBLE_EQ(panel->Time, 10 / _YtTimePanel_MinFps);
  EXPECT_TRUE(heard.empty());
  // Nor does the time code, nor the playback period.
  EXPECT_EQ(panel->TimeCodeHours, 0);
  YtTimePanel_SetPlayMode(panel, 2);
  ASSERT_NE(Timer(), nullptr);
  EXPECT_EQ(Timer()->Period, (int64_t)(1000000.0 / _YtTimePanel_MinFps));
}

TEST_F(GuiTimePanel, TypedStartAndEndMoveTheFrameAndReportTheirOwnReason)
{
  ASSERT_NE(Make(45, 1, 40), nullptr);
  EXPECT_EQ(panel->Frame, 40);
  XyScale_SetValue(panel->StartField, 50, 1);
  EXPECT_EQ(panel->Start, 50);
  EXPECT_EQ(panel->End, 50);
  EXPECT_EQ(panel->Frame, 50);
  EXPECT_EQ(XyScale_GetValue(panel->EndField), 50);
  EXPECT_EQ(Slider(), 50);
  EXPECT_EQ(heard, (std::vector<Heard>{{2, 50}}));

  heard.clear();
  XyScale_SetValue(panel->EndField, 20, 1);
  EXPECT_EQ(panel->Start, 20);
  EXPECT_EQ(panel->End, 20);
  EXPECT_EQ(panel->Frame, 20);
  EXPECT_EQ(XyScale_GetValue(panel->StartField), 20);
  EXPECT_EQ(heard, (std::vector<Heard>{{3, 20}}));
}

TEST_F(GuiTimePanel, TheSButtonMakesTheFrameTheStartThroughTheSlider)
{
  ASSERT_NE(Make(30, 1, 100), nullptr);
  ShowPanel();
  XyWidget *s = nullptr, *e = nullptr;
  auto &row = ((XyCompositeWidget *)panel->SliderPanel)->Composite;
  for (int64_t i = 0; i < row.NumChildren; i++) {
    const char *name = row.Children[i]->Object.Name;
    if (name && !strcmp(name, "S"))
      s = row.Children[i];
    if (name && !strcmp(name, "E"))
      e = row.Children[i];
  }
  ASSERT_NE(s, nullptr);
  ASSERT_NE(e, nullptr);
  ClickWidget(s);
  EXPECT_EQ(panel->Start, 30);
  EXPECT_EQ(panel->End, 100);
  EXPECT_EQ(XyScale_GetValue(panel->StartField), 30);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), (Heard{1, 30}));

  heard.clear();
  XyScale_SetValue(panel->TimeScale, 60, 1);
  EXPECT_EQ(heard, (std::vector<Heard>{{0, 60}, {1, 60}}));
  ClickWidget(e);
  EXPECT_EQ(panel->Start, 30);
  EXPECT_EQ(panel->End, 60);
  EXPECT_EQ(XyScale_GetValue(panel->EndField), 60);
}

TEST_F(GuiTimePanel, ANewRateRetimesTheRunningTimer)
{
  ASSERT_NE(Make(1, 1, 100, 30), nullptr);
  YtTimePanel_SetPlayMode(panel, 2);
  ASSERT_NE(Timer(), nullptr);
  EXPECT_EQ(Timer()->Period, 33333);
  const double time = panel->Time;
  heard.clear();
  XyScale_SetValue_f64(panel->FpsField, 50, 1);
  EXPECT_EQ(panel->Fps, 50);
  EXPECT_EQ(Timer()->Period, 20000);
  EXPECT_EQ(panel->Time, time);
  EXPECT_EQ(heard, (std::vector<Heard>{{4, 50}}));
}

TEST_F(GuiTimePanel, PlayModesStartAndStopPlaybackAndItsTimer)
{
  ASSERT_NE(Make(100, 1, 100), nullptr);
  // Forward from the end jumps to the start first.
  YtTimePanel_SetPlayMode(panel, 2);
  EXPECT_EQ(heard, (std::vector<Heard>{{1, 1}, {7, 2}}));
  EXPECT_EQ(panel->PlayMode, 2);
  EXPECT_TRUE(On(Forward));
  EXPECT_FALSE(On(Backward));
  ASSERT_NE(Timer(), nullptr);
  EXPECT_EQ(Timer()->Period, 40000);
  const uint32_t id = panel->PlayTimer;
  // Forward again: nothing.
  heard.clear();
  YtTimePanel_SetPlayMode(panel, 2);
  EXPECT_TRUE(heard.empty());
  // Backward from the start jumps to the end; the timer keeps running.
  YtTimePanel_SetPlayMode(panel, 1);
  EXPECT_EQ(heard, (std::vector<Heard>{{1, 100}, {6, 1}}));
  EXPECT_TRUE(On(Backward));
  EXPECT_FALSE(On(Forward));
  EXPECT_EQ(panel->PlayTimer, id);
  // Pause removes the timer and keeps the mode; twice changes nothing;
  // resume restarts it.
  YtTimePanel_SetPlayMode(panel, 5);
  EXPECT_EQ(panel->PlayTimer, 0u);
  EXPECT_EQ(panel->Paused, 1);
  EXPECT_EQ(panel->PlayMode, 1);
  YtTimePanel_SetPlayMode(panel, 5);
  EXPECT_EQ(panel->PlayTimer, 0u);
  YtTimePanel_SetPlayMode(panel, 6);
  EXPECT_NE(panel->PlayTimer, 0u);
  EXPECT_EQ(panel->Paused, 0);
  // Loop and ping-pong flags; above 6 nothing.
  YtTimePanel_SetPlayMode(panel, 3);
  EXPECT_EQ(panel->Loop, 1);
  YtTimePanel_SetPlayMode(panel, 4);
  EXPECT_EQ(panel->PingPong, 1);
  heard.clear();
  YtTimePanel_SetPlayMode(panel, 7);
  YtTimePanel_SetPlayMode(panel, 255);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(panel->PlayMode, 1);
  // Stop: reason 5, toggles off, ping-pong off, no timer; twice nothing.
  YtTimePanel_SetPlayMode(panel, 0);
  EXPECT_EQ(heard, (std::vector<Heard>{{5, 0}}));
  EXPECT_EQ(panel->PlayMode, 0);
  EXPECT_EQ(panel->PingPong, 0);
  EXPECT_EQ(panel->PlayTimer, 0u);
  EXPECT_EQ(xytest::FindTimer(id), nullptr);
  EXPECT_FALSE(On(Backward));
  YtTimePanel_SetPlayMode(panel, 0);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_FALSE(YtTimePanel_IsPlaying(panel));
  YtTimePanel_SetPlayMode(nullptr, 2);
}

TEST_F(GuiTimePanel, TicksLoopPingPongAndStopAtTheEnd)
{
  ASSERT_NE(Make(1, 1, 3), nullptr);
  struct Case {
    const char *Name;
    int Mode;           // 3 loop, 4 ping-pong, 0 neither
    double From, Step;
    int Ticks;
    std::vector<double> Frames;
  } cases[] = {
      {"loop", 3, 1, 1, 6, {2, 3, 1, 2, 3, 1}},
      // A turn leaves the frame and reports the new direction.
      {"ping-pong", 4, 1, 1, 8, {2, 3, -6, 2, 1, -7, 2, 3}},
      {"step 0", 3, 1, 0, 3, {}},
      // Stopped at the end, then moved onto it.
      {"step 2 over the end", 0, 2, 2, 1, {-5, 3}},
      {"neither", 0, 1, 1, 3, {2, 3, -5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    YtTimePanel_SetPlayMode(panel, 0);
    panel->Loop = panel->PingPong = 0;
    YtTimePanel_SetRangeAndTime(panel, 0, 1, 3, c.From);
    panel->Step = c.Step;
    if (c.Mode)
      YtTimePanel_SetPlayMode(panel, c.Mode);
    YtTimePanel_SetPlayMode(panel, 2);
    ASSERT_NE(Timer(), nullptr);
    EXPECT_EQ(Frames(c.Ticks), c.Frames);
    EXPECT_EQ(Slider(), (int32_t)panel->Frame);
  }
  // Stopped at the end: every play toggle off, no timer.
  EXPECT_EQ(panel->PlayMode, 0);
  EXPECT_EQ(panel->PlayTimer, 0u);
  EXPECT_FALSE(On(Forward));
  EXPECT_FALSE(On(Backward));
  EXPECT_FALSE(On(PingPong));
}

TEST_F(GuiTimePanel, ATickOfSeveralPeriodsStepsOncePerPeriod)
{
  ASSERT_NE(Make(1, 1, 10), nullptr);
  YtTimePanel_SetPlayMode(panel, 2);
  heard.clear();
  Tick(3);
  EXPECT_EQ(heard, (std::vector<Heard>{{1, 4}}));
  EXPECT_DOUBLE_EQ(panel->Time, 4.0 / 25);
  // With ping-pong each period beyond an end turns once: two turns, and the
  // frame stays at that end (a turn never jumps to the other one first).
  YtTimePanel_SetPlayMode(panel, 4);
  struct Turn {
    int Mode;
    double Frame;
    std::vector<Heard> Calls;
  } turns[] = {{2, 10, {{6, 1}, {7, 2}}}, {1, 1, {{7, 2}, {6, 1}}}};
  for (const Turn &t : turns) {
    SCOPED_TRACE(t.Frame);
    YtTimePanel_SetPlayMode(panel, t.Mode);
    YtTimePanel_SetRangeAndTime(panel, 0, 1, 10, t.Frame);
    heard.clear();
    Tick(2);
    EXPECT_EQ(heard, t.Calls);
    EXPECT_EQ(panel->PlayMode, t.Mode);
    EXPECT_EQ(panel->Frame, t.Frame);
    EXPECT_EQ(Slider(), (int32_t)t.Frame);
  }
}

TEST_F(GuiTimePanel, TransportButtonsClickedThroughXTest)
{
  ASSERT_NE(Make(50, 1, 100), nullptr);
  ShowPanel();
  ClickWidget(panel->TransportButtons[Forward]);
  EXPECT_EQ(panel->PlayMode, 2);
  EXPECT_NE(panel->PlayTimer, 0u);
  EXPECT_TRUE(On(Forward));
  ClickWidget(panel->TransportButtons[Stop]);
  EXPECT_EQ(panel->PlayMode, 0);
  EXPECT_EQ(panel->PlayTimer, 0u);
  EXPECT_FALSE(On(Forward));

  heard.clear();
  ClickWidget(panel->TransportButtons[JumpToStart]);
  EXPECT_EQ(panel->Frame, 1);
  EXPECT_EQ(Slider(), 1);
  ClickWidget(panel->TransportButtons[JumpToEnd]);
  EXPECT_EQ(panel->Frame, 100);
  EXPECT_EQ(heard, (std::vector<Heard>{{1, 1}, {1, 100}}));

  // Backward toggled on plays backward, toggled off stops.
  ClickWidget(panel->TransportButtons[Backward]);
  EXPECT_EQ(panel->PlayMode, 1);
  ClickWidget(panel->TransportButtons[Backward]);
  EXPECT_EQ(panel->PlayMode, 0);

  ClickWidget(panel->TransportButtons[Loop]);
  EXPECT_EQ(panel->Loop, 1);
  ClickWidget(panel->TransportButtons[Loop]);
  EXPECT_EQ(panel->Loop, 0);

  // Ping-pong plays forward with looping and stays on when pressed again.
  ClickWidget(panel->TransportButtons[PingPong]);
  EXPECT_EQ(panel->PlayMode, 2);
  EXPECT_EQ(panel->PingPong, 1);
  EXPECT_EQ(panel->Loop, 1);
  EXPECT_TRUE(On(PingPong));
  YtTimePanel_SetPlayMode(panel, 1);
  ClickWidget(panel->TransportButtons[PingPong]);
  EXPECT_EQ(panel->PlayMode, 2);
  EXPECT_TRUE(On(PingPong));
  ClickWidget(panel->TransportButtons[Stop]);
  EXPECT_FALSE(On(PingPong));
  EXPECT_EQ(panel->PingPong, 0);
}

TEST(TimeCode, FromFramesAndRates)
{
  struct Case {
    double Frame, Fps;
    const char *Shown;
    int64_t Hours;
  } cases[] = {
      {3725, 25, "00022900", 0},
      {3725 - 25, 25, "00022800", 0},
      {-10, 25, "00000000", 0},
      {24.9, 25, "00000024", 0},
      {90000, 25, "01000000", 1},
      // Hours beyond two digits show as 99; the record keeps them.
      {100 * 3600 * 25.0 + 26, 25, "99000101", 100},
      // More than 99 frames within a second show as 99.
      {150, 200, "00000099", 0},
      // A rate of 0 or less, or below the rate field's minimum, is that
      // minimum.
      {1, 0, "02464000", 2},
      {1, -3, "02464000", 2},
      {1, 0.00001, "02464000", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Frame);
    const YtTimeCode code = YtTimeCode_FromFrame(c.Frame, c.Fps);
    char text[9];
    YtTimeCode_Digits(&code, text);
    EXPECT_STREQ(text, c.Shown);
    EXPECT_EQ(code.Hours, c.Hours);
  }
}

TEST_F(GuiTimePanel, TheTimeCodeCountsFromTheStartWhenRelative)
{
  ASSERT_NE(Make(3725, 25, 5000, 25, 2), nullptr);
  EXPECT_EQ(panel->TimeCodeMinutes, 2);
  EXPECT_EQ(panel->TimeCodeSeconds, 29);
  EXPECT_EQ(panel->TimeCodeFrames, 0);
  XyToggleButton_SetState(panel->RelativeToggle, 1, 1);
  EXPECT_EQ(panel->TimeCodeRelative, 1);
  EXPECT_EQ(panel->TimeCodeSeconds, 28);
}

TEST_F(GuiTimePanel, TheDisplayShowsTheDigitsAtTheirPlaces)
{
  ASSERT_NE(Make(1, 0, 100000, 25, 2), nullptr);
  XyWidget *display = panel->TimeCodeDisplay;
  ASSERT_NE(display, nullptr);
  const YpCImage &zero = YtTimeCode_DigitPictures[0];
  const int w = zero.Width, h = zero.Height, c = YtTimeCode_ColonPicture.Width;
  EXPECT_EQ(display->Width, (uint32_t)(3 * c + 140));
  EXPECT_EQ(display->Height, 28u);
  ShowPanel();
  // 3725 at 25 fps: 00:02:29:00; the refresh alone redraws the digits.
  YtTimePanel_SetTime(panel, 1, 3725);
  int32_t x0 = 0, y0 = 0;
  const unsigned long window = XyX_DrawableWindowAndPosition(display, &x0, &y0);
  ASSERT_NE(window, 0u);
  XSync(xy->XDisplay, False);
  const int places[8] = {6, 6 + w, 6 + 2 * w + c, 6 + 3 * w + c,
                         6 + 4 * w + 2 * c, 6 + 5 * w + 2 * c, 6 + 6 * w + 3 * c,
                         6 + 7 * w + 3 * c};
  const char *digits = "00022900";
  for (int i = 0; i < 8; i++) {
    SCOPED_TRACE(i);
    const YpCImage &picture = YtTimeCode_DigitPictures[digits[i] - '0'];
    const std::vector<uint32_t> got = Read(window, x0 + places[i], y0 + 2, w, h);
    int wrong = 0;
    for (int p = 0; p < w * h; p++) {
      const uint8_t *q = picture.Pixels + p * 4;
      wrong += got[(size_t)p] != ((uint32_t)q[0] << 16 | (uint32_t)q[1] << 8 | q[2]);
    }
    EXPECT_EQ(wrong, 0);
  }
  // A colon sits between the fields.
  const std::vector<uint32_t> colon = Read(window, x0 + 6 + 2 * w, y0 + 2, c, h);
  const uint8_t *q = YtTimeCode_ColonPicture.Pixels;
  int wrong = 0;
  for (int p = 0; p < c * h; p++)
    wrong += colon[(size_t)p] != ((uint32_t)q[p * 4] << 16 | (uint32_t)q[p * 4 + 1] << 8 | q[p * 4 + 2]);
  EXPECT_EQ(wrong, 0);
}

// The widgets stay with their parent after the panel is freed; their
// callbacks then do nothing, and a second panel makes the pictures again.
TEST_F(GuiTimePanel, WidgetsOutliveAFreedPanelHarmlessly)
{
  ASSERT_NE(Make(5, 1, 10, 25, 2), nullptr);
  ShowPanel();
  XyWidget *slider = panel->TimeScale, *forward = panel->TransportButtons[Forward],
           *display = panel->TimeCodeDisplay;
  YtTimePanel_Free(panel);
  panel = nullptr;
  XyScale_SetValue(slider, 7, 1);
  XyToggleButton_SetState(forward, 1, 1);
  Redraw(display);
  EXPECT_TRUE(heard.empty());
  ASSERT_NE(Make(5, 1, 10, 25, 2), nullptr);
  ShowPanel();
  ClickWidget(panel->TransportButtons[Forward]);
  EXPECT_EQ(panel->PlayMode, 2);
}

TEST(TimePanel, BadArgumentsGiveNoPanel)
{
  EXPECT_EQ(YtTimePanel_New("TimePanel", nullptr, nullptr, 0, 1, 5, 0, 0, 10, 30), nullptr);
  EXPECT_EQ(YtTimePanel_AddCallback(nullptr, _Record, nullptr), nullptr);
  YtTimePanel_SetTime(nullptr, 1, 3);
  YtTimePanel_SetRangeAndTime(nullptr, 1, 0, 1, 0);
  YtTimePanel_SetRangeTimeAndFramerate(nullptr, 1, 0, 1, 0, 30);
  YtTimePanel_Free(nullptr);
  EXPECT_EQ(YtTimePanel_CreateTimeCodeDisplay(nullptr, nullptr), nullptr);
  EXPECT_FALSE(YtTimePanel_IsPlaying(nullptr));
  YtTimeCode_Digits(nullptr, nullptr);
}

} // namespace timepanel_test
