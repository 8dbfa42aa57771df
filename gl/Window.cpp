// The window functions of the display that talk to GLX: making the
// window's GLX context current, swapping, and waiting for a drawable of the
// right size.
#include "gl/GLHeaders.h"
#include "gl/XDisplay.h"
#include "yapp/Status.h"
#include "ygl/Window.h"
#include "yrender/Renderer.h"

#include <GL/glx.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

// Makes a window's context current on demand and builds swapping on that, with negative results
// for failure. A window counts as current only if both its context and its drawable are bound,
// since one context can serve several drawables. Waiting polls the window and renderer state
// against a monotonic deadline, so changes of the wall clock do not affect it.
bool _IsCurrent(Y3dpWindow *window)
{
  return glXGetCurrentContext() == (GLXContext)window->Window.GPUContext->GLXContext &&
         glXGetCurrentDrawable() == (GLXDrawable)window->GLXDrawable;
}

int64_t _NowMicroseconds()
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

// Waits in 1 µs sleeps until ready() holds or the time-out has passed.
template <typename Ready> bool _WaitFor(Ready ready, int64_t deadline)
{
  // The condition is tested before the deadline, so one that already holds succeeds even when the
  // time is up.
  while (!ready()) {
    if (_NowMicroseconds() >= deadline)
      return false;
    // XSync sends queued requests and waits until the server has processed them; False keeps the
    // events in the queue.
    if (Display *x = YglX_Display())
      XSync(x, False);
    usleep(1);
  }
  return true;
}

} // namespace

int Y3dWindow_GLMakeCurrent(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w || !w->GLXDrawable || !window->GPUContext || !window->GPUContext->GLXContext)
    return -16;
  if (_IsCurrent(w))
    return 0;
  Display *x = YglX_Display();
  if (!x || !glXMakeCurrent(x, (GLXDrawable)w->GLXDrawable,
                            (GLXContext)window->GPUContext->GLXContext))
    return -16;
  return 0;
}

int Y3dWindow_SwapBuffers(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w)
    return -16;
  // Without a drawable there is nothing to swap, and SwapPending keeps its value.
  if (!w->GLXDrawable)
    return 0;
  if (Y3dWindow_GLMakeCurrent(window) == 0)
    glXSwapBuffers(YglX_Display(), (GLXDrawable)w->GLXDrawable);
  window->SwapPending = 0;
  return 0;
}

int Y3dWindow_WaitForInitialize(Y3dWindow *window, Y3dRenderer *renderer)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w || !renderer)
    return -16;
  auto sized = [&] {
    return renderer->ImageSpecs.Width == window->Width &&
           renderer->ImageSpecs.Height == window->Height;
  };
  if (w->GLXDrawable && sized())
    return 0;
  const int timeoutMs = 5000;
  const int64_t deadline = _NowMicroseconds() + timeoutMs * 1000;
  if (!_WaitFor([&] { return w->GLXDrawable != 0; }, deadline)) {
    Y3dp_PrintMessage(0, 5000, "Could not get the rendering window initialized within %d ms",
                      timeoutMs);
    return -77;
  }
  // Both waits share one deadline: if the drawable takes 2 seconds to appear, 3 remain for the
  // size.
  if (!_WaitFor(sized, deadline)) {
    Y3dp_PrintMessage(0, 5000, "Could not get the rendering window resized within %d ms",
                      timeoutMs);
    return -77;
  }
  return 0;
}
