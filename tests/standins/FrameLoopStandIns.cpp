// The frame loop's window redraw for programs without the display: there is
// no window to redraw; each call is recorded with the image it would show.
// Its own object, so that a program with a redraw of its own takes the other
// stand-ins without this one.
#include "standins/SceneStandIns.h"

#include "yrender/RayTrace.h"

int Y3dGL_RenderWindowRedraw(void *window, Y3dRenderer *renderer, Y3dScene *, int flag)
{
  int64_t done = 0;
  if (renderer) {
    pthread_mutex_lock(&renderer->Mutexes[1]);
    done = renderer->PixelsDone;
    pthread_mutex_unlock(&renderer->Mutexes[1]);
  }
  SceneStandIns.WindowRedraws.push_back(
      {window, renderer, Y3dRenderer_GetImageDraw(renderer), done, flag});
  return 0;
}
