// The main event loop: events of the first display's X connection, the
// toolkit timers fired between them with the wait ending at the earliest,
// runs of ConfigureNotify collapsed to the last, and the same steps for
// XyApp_Sync; XyApp_SyncRedraw dispatches only the exposures.
#include <X11/Xlib.h>
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "ycore/Log.h"
#include "ycore/Time.h"
#include "../Private.h"

namespace {

bool _TimersDue(int64_t now)
{
  return XyTimeOut_s_Count > 0 && XyTimeOut_s[0]->Due <= now;
}

// Further ConfigureNotify events of the window leave the queue; the last
// one taken replaces the event.
void _CollapseConfigure(Display *x, XEvent *event)
{
  if (event->type != ConfigureNotify || !event->xconfigure.event)
    return;
  XEvent next;
  while (XCheckTypedWindowEvent(x, event->xconfigure.event, ConfigureNotify, &next))
    *event = next;
}

Bool _IsExposure(Display *, XEvent *event, XPointer)
{
  return event->type == Expose || event->type == GraphicsExpose || event->type == NoExpose;
}

} // namespace

void *XyX_NextEvent(struct _XDisplay *connection, void *buffer)
{
  if (!connection)
    return nullptr;
  Display *x = connection;
  int64_t now = Y_GetMicroseconds();
  if (XPending(x)) {
    XNextEvent(x, (XEvent *)buffer);
    if (_TimersDue(now))
      _Xy_HandleTimers(now);
    return buffer;
  }
  if (XyTimeOut_s_Count > 0) {
    int64_t due = XyTimeOut_s[0]->Due;
    if (due <= now) {
      _Xy_HandleTimers(now);
      return nullptr;
    }
    // ppoll() waits on any descriptor number, unlike select() with its
    // fixed-size sets; the time-out keeps microseconds.
    int64_t wait = due - now;
    struct timespec timeout = {(time_t)(wait / 1000000), (long)(wait % 1000000) * 1000};
    struct pollfd fd = {ConnectionNumber(x), POLLIN, 0};
    int ready = ppoll(&fd, 1, &timeout, nullptr);
    if (ready < 0) {
      if (errno != EINTR) {
        printf("%s() %s:%d  %sError calling ppoll() : %s%s\n", "XyX_NextEvent", "EventLoop",
               __LINE__, YCodeYellow, strerror(errno), YCodeNormal);
        fflush(stdout);
      }
      return nullptr;
    }
    if (ready == 0) {
      now = Y_GetMicroseconds();
      if (now >= due)
        _Xy_HandleTimers(now);
      return nullptr;
    }
    if (!XPending(x))
      return nullptr;
  }
  XNextEvent(x, (XEvent *)buffer);
  return buffer;
}

void Xy_MainLoop(XyApp *app)
{
  XyDisplay *display = XyApp_GetDisplay(app);
  if (!display || !display->XDisplay || !(app->Flags & XYAPP_RUNNING))
    return;
  Display *x = display->XDisplay;
  XEvent event;
  while (app->Flags & XYAPP_RUNNING) {
    if (!XyX_NextEvent(x, &event))
      continue;
    _CollapseConfigure(x, &event);
    if (app->Flags & XYAPP_RUNNING && !_XyX_HandleTruecolorIcons(display, &event))
      XyX_DispatchEvent(&event);
  }
}

void XyApp_SetExitFlag(XyApp *app)
{
  if (app)
    app->Flags &= (uint8_t)~XYAPP_RUNNING;
}

int32_t XyApp_Sync(XyApp *app)
{
  XyDisplay *display = XyApp_GetDisplay(app);
  if (!display || !display->XDisplay)
    return 0;
  Display *x = display->XDisplay;
  XSync(x, False);
  // Timers fire only when the flush brought nothing; from inside a timer
  // procedure none fires at all.
  if (XEventsQueued(x, QueuedAfterFlush) == 0)
    _Xy_HandleTimers(Y_GetMicroseconds());
  if (XEventsQueued(x, QueuedAlready) == 0)
    return 0;
  int32_t count = 0;
  XEvent event;
  do {
    if (!XyX_NextEvent(x, &event))
      continue;
    _CollapseConfigure(x, &event);
    if (!_XyX_HandleTruecolorIcons(display, &event)) {
      XyX_DispatchEvent(&event);
      count++;
    }
  } while (XEventsQueued(x, QueuedAlready) != 0);
  return count;
}

int32_t XyApp_SyncRedraw(XyApp *app)
{
  XyDisplay *display = XyApp_GetDisplay(app);
  if (!display || !display->XDisplay)
    return 0;
  Display *x = display->XDisplay;
  XSync(x, False);
  // Input, structure events and timers wait for the main loop: only the
  // windows' exposures leave the queue.
  int32_t count = 0;
  XEvent event;
  while (XCheckIfEvent(x, &event, _IsExposure, nullptr)) {
    XyX_DispatchEvent(&event);
    count++;
  }
  return count;
}
