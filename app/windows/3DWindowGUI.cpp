// A window's OpenGL drawable: making it current with the window's context
// (through the display's remembered pair), swapping its buffers, waiting
// until a new window has its drawable and size, the start of the graphics
// API once some window drew, and the structure, visibility and expose
// handler of the GL drawing widget.
#include "yapp/Window.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <X11/X.h>

#include "xy/App.h"
#include "xy/Event.h"
#include "xy/Timer.h"
#include "xy/Widget.h"
#include "y3d/Scene.h"
#include "yapp/CameraFly.h"
#include "yapp/Schematics.h"
#include "yapp/PendingServices.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/WindowSettings.h"
#include "ygl/Display.h"
#include "ygl/GPU.h"
#include "ygl/GPUContext.h"
#include "yrender/Renderer.h"

namespace {

int64_t _NowMs()
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void _Sync()
{
  if (Xy_App)
    XyApp_Sync(Xy_App);
}

void _SetSize(Y3dWindow *window, int64_t width, int64_t height)
{
  window->Width = width;
  window->Height = height;
  window->Aspect = height > 0 ? (double)width / (double)height : 1.0;
}

// Exposures that came while redraws were off: reading files dispatches
// events (the close of the welcome picture, a dialog's unmap), and the
// areas they uncovered would keep what covered them, for nothing else
// redraws a window without a change. The windows are drawn again once
// redraws are on, looked for every 50 ms until then.
constexpr int32_t _MissedExposuresMs = 50;
std::vector<Y3dWindow *> _MissedExposures;

void _RedrawNow(Y3dWindow *window, uint32_t reasons);

void _TH_MissedExposures(void *, uint32_t *id, int32_t, XyTimer *)
{
  if (!Y3dp_RedrawEnabled && !Y3dp_Exiting)
    return;
  XyTimer_Remove(*id);
  // A freed window has left the list (_Y3dWindow_ForgetMissedExposures).
  std::vector<Y3dWindow *> missed;
  missed.swap(_MissedExposures);
  if (!Y3dp_Exiting)
    for (Y3dWindow *window : missed)
      _RedrawNow(window, Y3DRENDERCHANGE_WINDOW_EXPOSE);
}

// The id of the timer while it is listed, else 0: looked up rather than
// kept, as the toolkit's timers can go without it (with the toolkit).
uint32_t _MissedExposuresTimer()
{
  for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
    if (XyTimeOut_s[i]->Proc == _TH_MissedExposures)
      return XyTimeOut_s[i]->Id;
  return 0;
}

// Redraws at once with no change flags, as exposures and resizes do.
void _RedrawNow(Y3dWindow *window, uint32_t reasons)
{
  Y3dWindow_UpdateCameras(window);
  if (Y3dp_RedrawEnabled) {
    Y3dWindow_Redraw(window, Y3d_Scene, 0, reasons, 1);
    return;
  }
  if (std::find(_MissedExposures.begin(), _MissedExposures.end(), window) ==
      _MissedExposures.end())
    _MissedExposures.push_back(window);
  if (!_MissedExposuresTimer())
    XyTimer_Add(_MissedExposuresMs, _TH_MissedExposures, nullptr);
}

} // namespace

int64_t Y3dWindow_InitializeLimitMs = 4999;

int Y3dWindow_GLMakeCurrent(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w || !w->GLXDrawable || !window->GPUContext || !window->GPUContext->GLXContext)
    return -16;
  return Y3dGL_MakeCurrent(w->GLXDrawable, window->GPUContext->GLXContext);
}

int Y3dWindow_SwapBuffers(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w)
    return -16;
  if (!w->GLXDrawable)
    return 0;
  if (Y3dWindow_GLMakeCurrent(window) == 0)
    Y3dGL_SwapDrawable(w->GLXDrawable);
  window->SwapPending = 0;
  return 0;
}

int Y3dWindow_WaitForInitialize(Y3dWindow *window, Y3dRenderer *renderer)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w)
    return -126;
  auto sized = [&] {
    return !renderer || (renderer->ImageSpecs.Width == window->Width &&
                         renderer->ImageSpecs.Height == window->Height);
  };
  if (sized() && w->GLXDrawable)
    return 0;
  const int64_t start = _NowMs();
  _Sync();
  _Sync();
  for (;;) {
    usleep(1);
    if (w->GLXDrawable)
      break;
    const int64_t elapsed = _NowMs() - start;
    if (elapsed > Y3dWindow_InitializeLimitMs) {
      Y3dp_PrintMessage(2, 5000, "Could not get the rendering window initialized within %d ms",
                        (int)elapsed);
      return -77;
    }
    _Sync();
  }
  while (!sized() && _NowMs() - start <= Y3dWindow_InitializeLimitMs) {
    _Sync();
    usleep(1);
  }
  if (!w->GLXDrawable) {
    Y3dp_PrintMessage(2, 5000, "Could not get the rendering window resized within %d ms",
                      (int)(_NowMs() - start));
    return -77;
  }
  return 0;
}

int Y3dGraphicsAPI_Init(int64_t timeoutMs)
{
  const int64_t start = _NowMs();
  while (!Y3dGL_CurrentDrawable()) {
    if (_NowMs() - start > timeoutMs)
      return -77;
    _Sync();
    if (!Y3dGL_CurrentDrawable())
      usleep(1000);
  }
  YpGL_InitExtensions();
  return 0;
}

void Y3dEH_GLXDrawWidgetWindow(XyWidget *widget, XyEvent *event, void *closure, uint8_t *)
{
  Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)closure);
  if (Y3dp_Exiting || !w || !event)
    return;
  Y3dWindow *window = &w->Window;
  switch (event->Type) {
  case ConfigureNotify: {
    const int64_t width = event->Configure.Width, height = event->Configure.Height;
    if (!w->GLXDrawable || (width == window->Width && height == window->Height))
      return;
    _SetSize(window, width, height);
    if (w->RendererSet && w->RendererSet->Held) {
      _Y_Delete(w->RendererSet->Held);
      w->RendererSet->Held = nullptr;
    }
    _RedrawNow(window, w->ResizeRedraw ? 3 : 2);
    return;
  }
  case VisibilityNotify:
    window->Visibility = (uint16_t)event->Visibility.State;
    _Y3dp_CheckKeyboardState(event->Display, window, 0, 0, 0);
    return;
  case Expose:
    window->SetUpFlags |= Y3DWINDOW_SHOWN_IN_PANEL | Y3DWINDOW_BUILT;
    if (!w->GLXDrawable) {
      w->GLXDrawable = XyX_Window(widget);
      _SetSize(window, widget->Width, widget->Height);
    } else if (_Y3dp_ExposeBufferInOS) {
      return;
    }
    _RedrawNow(window, 2);
    return;
  default:
    return;
  }
}

void _Y3dWindow_ForgetMissedExposures(Y3dWindow *window)
{
  std::erase(_MissedExposures, window);
}

// Ends a camera fly still under way, which holds its windows, closes the
// window settings dialog and releases the header's icons.
void Y3dWindow_Exit(void)
{
  XyTimer_Remove(_MissedExposuresTimer());
  _MissedExposures.clear();
  _Y3dp_CameraFlyStop();
  _Y3dp_SchematicsFadeStop();
  _Y3dWindow_SettingsClose();
  _Y3dp_WindowSettingsFree();
  _Y3dp_WindowHeaderIconsFree();
}
