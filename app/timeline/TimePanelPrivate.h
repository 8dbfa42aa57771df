// What the time panel's files share: the frame rate it divides by, the
// callbacks' call, the slider update, the transport buttons, the time-code
// refresh and the shared pictures.
#ifndef APP_TIMELINE_TIMEPANELPRIVATE_H
#define APP_TIMELINE_TIMEPANELPRIVATE_H

#include "yapp/TimePanel.h"
#include "yimage/Convert.h"

// The smallest frame rate, the rate field's minimum; a rate below it (scene
// files carry rates of 0 or less) counts as this one, so nothing divides by
// zero.
constexpr double _YtTimePanel_MinFps = 0.0001;
inline double _YtTimePanel_Fps(double fps)
{
  return fps > _YtTimePanel_MinFps ? fps : _YtTimePanel_MinFps;
}
// The playback timer's period: the integer part of 1000000 / fps
// microseconds.
inline int64_t _YtTimePanel_PeriodMicro(const YtTimePanel *panel)
{
  return (int64_t)(1000000.0 / _YtTimePanel_Fps(panel->Fps));
}

// The panel a widget callback was registered with, null once it has been
// freed (its widgets outlive it).
YtTimePanel *_YtTimePanel_Live(void *closure);
// Calls the callbacks in order of registration with the change.
void _YtTimePanel_Notify(YtTimePanel *panel, YtTimePanelChange change);
// Sets the slider to the current frame (the time in seconds for scale kind
// 3) without its callbacks, then refreshes the time code.
void _YtTimePanel_UpdateSlider(YtTimePanel *panel);
// The current frame becomes frame (time from it), the callbacks hear
// reason 1 and the slider follows.
void _YtTimePanel_MoveTo(YtTimePanel *panel, double frame);

// The seven transport buttons in the play-mode matrix.
void _YtTimePanel_CreateTransport(YtTimePanel *panel, XyWidget *matrix);
// The 21 transport images, made with the first panel and released with
// the last; 0 when one could not be made.
int _YtTimePanel_TransportImagesNew(void);
void _YtTimePanel_TransportImagesFree(void);

// Computes the time code into the record and, when the display is on the
// screen, redraws its digits.
void _YtTimePanel_RefreshTimeCode(YtTimePanel *panel);
// The panel is going: its display stops drawing from it.
void _YtTimePanel_TimeCodeForget(YtTimePanel *panel);
// Releases the time code's shared pictures; the next display makes them
// again.
void _YtTimePanel_TimeCodeImagesFree(void);

// A built-in picture made into an image the caller holds a reference to,
// null when it could not be made; and the release of such an image, which
// leaves the pointer null.
YpImage *_YtTimePanel_PictureHeld(const YpCImage *picture);
void _YtTimePanel_PictureRelease(YpImage *&image);

// The built-in pictures (TimePanelPictures.cpp): the transport buttons by
// button and look (normal, active, armed), 32 x 24 RGBA; the time code's
// digits "0" to "9", its colon and the blank it is drawn on.
extern const YpCImage YtTimePanel_TransportPictures[7][3];
extern const YpCImage YtTimeCode_DigitPictures[10];
extern const YpCImage YtTimeCode_ColonPicture;
extern const YpCImage YtTimeCode_BlankPicture;

#endif
