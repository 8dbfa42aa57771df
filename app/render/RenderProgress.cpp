// The render-progress timer of a window while a ray tracer renders: every
// 10 ms it shows the image in progress once enough new samples are done,
// puts up the progress bar with its Stop button for a frame that is slow for
// its progress, refreshes the renderer's statistics every 5 seconds, and at
// the first tick after the frame it ends the frame's GUI work: debug rays,
// statistics, the join of the workers, the last redraw, the next frame for
// queued changes and, 5 seconds after a frame, the release of the workers.
#include "yapp/RendererControl.h"

#include <pthread.h>

#include <algorithm>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/Time.h"
#include "y3d/Scene.h"
#include "xy/App.h"
#include "xy/Event.h"
#include "xy/Timer.h"
#include "yapp/Panel.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "ygl/Display.h"
#include "yrender/RayTrace.h"
#include "yrender/RayTracer.h"

namespace {

constexpr int32_t kPeriodMs = 10;
// Partial redraws: more than 200 new samples, 300 ms into the frame.
constexpr int64_t kRedrawSamples = 201, kRedrawAfterMs = 301;
// Statistics refresh while rendering: every 5 seconds after the first 5.
constexpr int64_t kStatsEveryMs = 5001;
// Worker threads are released once a frame has been over this long.
constexpr int64_t kThreadsIdleMs = 5000;

enum { PIXELS = 1 }; // the renderer's pixel-count mutex

struct Counts {
  int64_t Done;
  uint16_t State;
};

// Samples done and the state word, read together under the pixel-count
// mutex as the workers write them.
Counts _Counts(Y3dRenderer *r)
{
  pthread_mutex_lock(&r->Mutexes[PIXELS]);
  const Counts c = {r->PixelsDone, r->State.load()};
  pthread_mutex_unlock(&r->Mutexes[PIXELS]);
  return c;
}

// The Stop button of the progress bar stops the renderer.
void _Stop(void *renderer, void *, void *) { Y3dpCB_RenderAbort((Y3dRenderer *)renderer); }

void _HideBar() { Y3dProgressIndicator_Set(nullptr, nullptr, -1); }

// The timer that fired (its id, when given) and the window's own one end.
void _EndTimer(Y3dpWindow *w, const uint32_t *id)
{
  const uint32_t fired = id ? *id : 0;
  if (fired)
    XyTimer_Remove(fired);
  if (!w)
    return;
  if (w->ProgressTimer && w->ProgressTimer != fired)
    XyTimer_Remove(w->ProgressTimer);
  w->ProgressTimer = 0;
}

// Whether the progress bar is to be shown, setting the renderer's
// progress-shown bit once the frame is found slow for its progress: less
// than 20 % done after 200 ms, 50 % after 500 ms or 90 % after 900 ms.
bool _BarShown(Y3dRenderer *r, uint16_t state, int64_t elapsed, float x)
{
  if (state & Y3DRENDERER_PROGRESS_SHOWN)
    return true;
  if (!((elapsed >= 201 && x < 0.2) || (elapsed >= 501 && x < 0.5) ||
        (elapsed >= 901 && x < 0.9)))
    return false;
  r->State.fetch_or(Y3DRENDERER_PROGRESS_SHOWN);
  return true;
}

// A tick while the frame renders.
void _Rendering(Y3dpWindow *w, Y3dRenderer *r, Y3dScene *scene, int64_t now, int64_t elapsed,
                Counts c)
{
  const int64_t total = (int64_t)r->ImageSpecs.Width * r->ImageSpecs.Height *
                        std::max(r->AntiAliasingSamples, 1);
  const int64_t fresh = c.Done - r->PixelsAtLastRedraw;
  const bool statsDue = elapsed >= kStatsEveryMs && now - r->TimeStamps[3] >= kStatsEveryMs;
  const bool redrawWanted = fresh >= kRedrawSamples && elapsed >= kRedrawAfterMs &&
                            (r->FrameSubFrames < 2 || r->SubFrame == 0);
  const bool changesPending = r->Pending.SceneFlags || r->Pending.RendererFlags;

  bool redraw = redrawWanted;
  // The window shows the image in progress from 300 ms into the frame on.
  if (c.Done < total && elapsed >= kRedrawAfterMs && Y3dRayTracer_ShowRenderImage(r))
    redraw = true;
  if (redraw) {
    Y3d_MultiThreadedRendererRedraw(w, r, scene);
    r->TimeStamps[2] = now;
  }
  // Changes gathered meanwhile restart the frame where they require it.
  if (changesPending)
    Y3dWindow_Redraw(&w->Window, scene, 0, 0, 1);

  if (!(elapsed < 500 || fresh > 200 || (fresh >= 2 && statsDue)))
    return;
  const float x = total > 0 ? (float)c.Done / (float)total : 1.0f;
  if (!_BarShown(r, c.State, elapsed, x))
    return;
  const int pixelSize = (int)r->PixelSize, threads = r->Threads.NumOfRunning;
  if (r->FrameSubFrames >= 2)
    Y3dProgressIndicator_SetMessage("Rendering pass %dx%d (threads: %d) sub %d of %d", pixelSize,
                                    pixelSize, threads, (int)r->SubFrame + 1,
                                    (int)r->FrameSubFrames);
  else
    Y3dProgressIndicator_SetMessage("Rendering pass %dx%d (threads: %d)", pixelSize, pixelSize,
                                    threads);
  Y3dProgressIndicator_Set(_Stop, r, x);
  if (statsDue) {
    Y3dRenderer_UpdateStats(r);
    r->TimeStamps[3] = now;
  }
  XyApp_Sync(Xy_App);
}

// The first tick after the frame: its GUI work ends.
void _FrameOver(Y3dpWindow *w, const uint32_t *id, Y3dRenderer *r, Y3dScene *scene, int64_t now)
{
  const bool hasChanges = Y3dChanges_HasChanges(&r->Pending);
  _EndTimer(w, id);
  _Renderer_CollectDebugRays(w, r);
  _HideBar();
  Y3dRenderer_UpdateStats(r);
  YThreads_WaitForFinish(&r->Threads);
  if (r->FrameSubFrames <= 1 && r->PixelsAtLastRedraw < _Counts(r).Done)
    Y3dGL_RenderWindowRedraw(w, r, scene, 1);
  if (!hasChanges)
    return;
  // The queued changes start the next frame where they need one.
  const int rc = Y3dWindow_Redraw(&w->Window, scene, 0, 0, 1);
  if (rc != YRES_NOTHING_TO_DO || r->TimeStamps[1] <= 0)
    return;
  if (now - r->TimeStamps[1] >= kThreadsIdleMs) {
    _Y_Diag("_TH_RendererProgressbarUpdateAndRedraw", "Renderer", __LINE__, YCodeYellow,
            "FREE RENDERER THREADS");
    Y3dRenderer_ThreadsFree(r, nullptr, 1);
  } else if (w->ProgressTimer == 0) {
    // Ticks go on until the frame has been over for 5 seconds.
    w->ProgressTimer = XyTimer_Add(kPeriodMs, _TH_RendererProgressbarUpdateAndRedraw, w);
  }
}

} // namespace

int Y3d_MultiThreadedRendererRedraw(void *window, Y3dRenderer *renderer, Y3dScene *scene)
{
  if (!renderer || !renderer->Threads.Threads || renderer->Threads.Threads_Count <= 0)
    return 0;
  // The redraw shows the samples done before it; those the workers finish
  // while it draws are still to be shown, by the next redraw or the
  // frame's last one.
  const int64_t done = _Counts(renderer).Done;
  Y3dGL_RenderWindowRedraw(window, renderer, scene, 1);
  renderer->PixelsAtLastRedraw = done;
  return 1;
}

void _TH_RendererProgressbarUpdateAndRedraw(void *window, uint32_t *id, int32_t, XyTimer *)
{
  Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)window);
  Y3dRendererSet *set = w ? w->RendererSet : nullptr;
  Y3dRenderer *r = set ? set->Current : nullptr;
  if (!_Y3dRenderer_AsRayTracer(r)) {
    _EndTimer(w, id);
    _HideBar();
    return;
  }
  Y3dScene *scene = Y3d_Scene;
  const int64_t now = Y_GetMilliseconds();
  const int64_t elapsed = now - r->TimeStamps[0];
  const Counts c = _Counts(r);
  switch (c.State & Y3DRENDERER_STATE_MASK) {
  case Y3DRENDERER_RENDERING:
    _Rendering(w, r, scene, now, elapsed, c);
    break;
  case Y3DRENDERER_IDLE:
  case Y3DRENDERER_STOPPED:
    _FrameOver(w, id, r, scene, now);
    break;
  default: // preparing the frame or paused: the timer keeps running
    break;
  }
}
