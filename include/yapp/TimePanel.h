/* The animation time panel: the frame slider with its start and end fields,
   the buttons that copy the current frame into either, the frames-per-second
   and step fields, the transport buttons with their playback timer and the
   time-code display (app/shell/TimePanel.cpp, TimePlayback.cpp,
   TimeCode.cpp). The owner reads the current frame, the frame rate and the
   play mode from the record and hears of changes through its callbacks. */
#ifndef YAPP_TIMEPANEL_H
#define YAPP_TIMEPANEL_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;
typedef struct XyApp XyApp;
typedef struct XyArg XyArg;
typedef struct YtTimePanel YtTimePanel;

/* Handed to every callback; the fields a reason doesn't use are zero.
   Reasons: 0 the slider is dragged (before it redraws) or SetTime with
   notification, 1 the current frame changed, 2 the start field changed,
   3 the end field changed, 4 the frame rate changed, 5 playback stopped,
   6 backward playback started, 7 forward playback started. */
typedef struct YtTimePanelChange {
  int32_t Reason;
  uint8_t PlayMode; /* reasons 5 to 7 */
  double Fps;       /* reason 4 */
  double Frame;     /* reasons 0 and 1 */
  double Start;     /* reason 2 */
  double End;       /* reason 3 */
} YtTimePanelChange;

typedef void (*YtTimePanelProc)(YtTimePanel *panel, void *data,
                                YtTimePanelChange *change);

typedef struct YtTimePanelCallback {
  YtTimePanelProc Function;
  void *Data;
} YtTimePanelCallback;

struct YtTimePanel {
  double Time; /* seconds, frame / fps when set */
  double Frame;
  double Fps;
  double Start, End;
  double Step; /* frames per playback tick */
  XyApp *App;
  XyWidget *TopMatrix;           /* "TimePanel->TopMatrixW" */
  XyWidget *CustomMatrix;        /* "TimePanelCustomMatrixW", or null */
  XyWidget *ExtPanel;            /* "ExtPanelW", or null */
  XyWidget *FpsField;            /* "Frames/s" or "FPS", or null */
  XyWidget *CustomWidgetsMatrix; /* "CustomWidgetsMatrixW", or null */
  XyWidget *TimeCodeDisplay;     /* "TimeCodeDisplayW", or null */
  XyWidget *RelativeToggle;      /* the time code's "Relative", or null */
  XyWidget *SliderPanel;         /* "SliderPanelW", the main row */
  XyWidget *TimeScale;           /* "TimeW" or "TimeF64W" */
  XyWidget *StartField, *EndField;
  XyWidget *StepField;      /* "Step", or null */
  XyWidget *PlayModeMatrix; /* "TimePanel->PlayModeMatrixW" */
  /* Jump to start, play backward, stop, play forward, loop, ping-pong,
     jump to end. */
  XyWidget *TransportButtons[7];
  YtTimePanelCallback *Callbacks; /* called in order of registration */
  int32_t CallbackCount;
  uint32_t PlayTimer; /* 0 when none runs */
  uint8_t ScaleKind;  /* 1 whole frames, 2 floating-point frames, 3 seconds */
  uint8_t PlayMode;   /* 0 stopped, 1 backward, 2 forward */
  uint8_t Loop;
  uint8_t PingPong;
  uint8_t Paused;
  uint8_t TimeCodeRelative; /* the time code counts from the start frame */
  int64_t TimeCodeHours;    /* the time code last computed */
  uint8_t TimeCodeMinutes, TimeCodeSeconds, TimeCodeFrames;
};

/* The panel's own flags of YtTimePanel_New. */
enum {
  YtTimePanel_EXTENDED = 2,  /* the extended panel with "Frames/s" and "Step" */
  YtTimePanel_FPS_FIELD = 4, /* without EXTENDED: "FPS" in the main row */
  YtTimePanel_CUSTOM_WIDGETS = 8 /* with EXTENDED: the custom widgets matrix */
};

/* Builds a panel into the parent widget from the top matrix's count
   (resource, value) pairs, which it leaves as they are; the widgets are made
   unmanaged at the top. Null on bad arguments or no memory. */
YtTimePanel *YtTimePanel_New(const char *name, XyWidget *parent,
                             const XyArg *args, uint32_t count,
                             uint8_t scaleKind, uint32_t flags, double frame,
                             double start, double end, double fps);
/* Appends a callback; returns its pair, null when the list can't grow. */
YtTimePanelCallback *YtTimePanel_AddCallback(YtTimePanel *panel,
                                             YtTimePanelProc function,
                                             void *data);
/* On the low two bits: 0 hides the panel, 1 the main row alone, 2 the
   extended panel alone, 3 both. */
void YtTimePanel_HideUnhide(YtTimePanel *panel, int32_t mode);
void YtTimePanel_SetTime(YtTimePanel *panel, int32_t notify, double frame);
void YtTimePanel_SetRangeAndTime(YtTimePanel *panel, int32_t notify,
                                 double start, double end, double frame);
void YtTimePanel_SetRangeTimeAndFramerate(YtTimePanel *panel, int32_t notify,
                                          double start, double end,
                                          double frame, double fps);
/* Frees the record (the widgets stay with their parent); the last panel
   releases the shared pictures. Stop playback first. */
void YtTimePanel_Free(YtTimePanel *panel);

/* Play modes: 0 stop, 1 backward, 2 forward, 3 toggle loop, 4 toggle
   ping-pong, 5 pause, 6 resume; above 6 nothing. */
void YtTimePanel_SetPlayMode(YtTimePanel *panel, int mode);
/* True while the panel plays the animation; camera moves then only collect
   change flags. */
int YtTimePanel_IsPlaying(const YtTimePanel *panel);
/* Builds the time-code display into the widget; returns what the owner
   manages or places ("TimeCodeMatrixW", or the extended panel itself). */
XyWidget *YtTimePanel_CreateTimeCodeDisplay(YtTimePanel *panel,
                                            XyWidget *parent);

/* The time code of a frame: hours, minutes, seconds and frames; below 0
   counts as 0, an fps of 0 or less as the smallest rate. */
typedef struct YtTimeCode {
  int64_t Hours;
  uint8_t Minutes, Seconds, Frames;
} YtTimeCode;
YtTimeCode YtTimeCode_FromFrame(double frame, double fps);
/* The eight shown digits "HHMMSSFF" with hours capped at 99 and frames at
   99; text needs room for nine bytes. */
void YtTimeCode_Digits(const YtTimeCode *code, char *text);

/* The application's time panel, null while there is none. */
extern YtTimePanel *Y3dp_TimePanel;

Y_END_DECLS

#endif
