// Controls over the renderers of the application: waiting for a ray tracer
// to finish, marking changes in every renderer, copying a setting to the
// other windows' renderers and refreshing a renderer's statistics folder.
#include "RendererSets.h"
#include "../windows/RedrawPlan.h"
#include "xy/Drawer.h"
#include "xy/Event.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/Time.h"
#include "y3d/Scene.h"
#include "yapp/RendererControl.h"
#include "yapp/RendererSettings.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "yapp/WindowSettings.h"
#include "ygl/Display.h"
#include "yrender/RayTracer.h"

#include <stdio.h>
#include <time.h>

namespace {

// Panel code of a folder's refresh.
constexpr int32_t _REFRESH = 2;

bool _Busy(const Y3dRenderer *renderer)
{
  const int state = renderer->State.load() & Y3DRENDERER_STATE_MASK;
  return state == Y3DRENDERER_PREPARING_FRAME || state == Y3DRENDERER_RENDERING ||
         state == Y3DRENDERER_PAUSED;
}

void _Sync(int sync)
{
  if (sync && Xy_App)
    XyApp_Sync(Xy_App);
}

Y3dRenderer *_Current(Y3dpWindow *w)
{
  return w && w->RendererSet ? w->RendererSet->Current : nullptr;
}

} // namespace

// Installed by the rendering front end.
Y3dRendererSetRenderFramesFunc Y3dRendererSet_RenderFramesFunc = nullptr;

std::vector<Y3dRendererSet *> _Y3dp_RendererSets()
{
  std::vector<Y3dRendererSet *> sets;
  if (Y3dp_RendererSet)
    sets.push_back(Y3dp_RendererSet);
  for (Y3dpWindow *w : Y3dpRedraw_PanelWindows())
    if (w->RendererSet)
      sets.push_back(w->RendererSet);
  return sets;
}

int Y3dRenderer_Finish(Y3dRenderer *renderer, int64_t pollMicroseconds, int64_t timeoutMs,
                       int sync)
{
  if (!_Y3dRenderer_AsRayTracer(renderer))
    return YRES_NOTHING_TO_DO;
  if (pollMicroseconds > 0) {
    const timespec poll = {(time_t)(pollMicroseconds / 1000000),
                           (long)(pollMicroseconds % 1000000) * 1000};
    const int64_t start = Y_GetMilliseconds();
    while (_Busy(renderer)) {
      nanosleep(&poll, nullptr);
      _Sync(sync);
      if (timeoutMs > 0 && _Busy(renderer) && Y_GetMilliseconds() - start >= timeoutMs)
        return YRES_TIMEOUT;
    }
  }
  YThreads_WaitForFinish(&renderer->Threads);
  return 0;
}

void Y3dRenderers_MarkChanges(uint32_t sceneFlags)
{
  for (Y3dRendererSet *set : _Y3dp_RendererSets())
    Y3dRendererSet_MarkChanges(set, nullptr, sceneFlags);
}

void Y3dRenderer_ApplyChanges(Y3dWindow *window, int all, uint32_t sceneFlags,
                              uint32_t rendererFlags, Y3dRendererCopyFunc copy)
{
  if (all) {
    // A window counts as shown once it is initialised, placed in its panel
    // and built, the three set-up flags the redraw itself asks for: only
    // such a window draws a frame with the copied setting. The first flag
    // alone is set before the window has a drawable.
    Y3dRenderer *source = _Current(Y3dpWindow_Cast(window));
    if (source && copy)
      for (Y3dpWindow *v : Y3dpRedraw_PanelWindows())
        if (Y3dRenderer *target = _Current(v))
          if (&v->Window != window && (v->Window.SetUpFlags & Y3DWINDOW_SHOWN) == Y3DWINDOW_SHOWN)
            copy(source, target);
  }
  if (window)
    Y3dWindow_Redraw(window, Y3d_Scene, sceneFlags, rendererFlags, 1);
  // The other windows take the scene changes only; their own renderer
  // settings were copied above.
  if (all)
    Y3dWindows_RedrawByChangeFlagsExt(Y3d_Scene, sceneFlags, window, 0, 1);
}

int Y3dRenderer_UpdateStats(Y3dRenderer *renderer)
{
  if (!renderer)
    return 0;
  Y3dpRendererSettingsPanel *panel = Y3dpRendererSet_GetSettingsPanel(renderer->RendererSet);
  auto *cls = (Y3dRendererClass *)renderer->Header.Class;
  if (!panel || !cls || !cls->GUI || cls->GUI == Y3dRenderer_GUIFromResources)
    return 0;
  if (XyFolder *folder = XyInfoPanel_GetFolderByClass(&panel->Panel, &cls->Core)) {
    cls->GUI(renderer, panel, folder, _REFRESH);
  } else {
    printf("%s() %s:%d [%s]  %sNO FOLDER%s\n", __func__, "Renderer", __LINE__,
           cls->Core.Name ? cls->Core.Name : "", YCodeRed, YCodeNormal);
    fflush(stdout);
  }
  return 0;
}

int Y3dRenderer_UpdateStatsAndSync(Y3dRenderer *renderer)
{
  Y3dRenderer_UpdateStats(renderer);
  _Sync(1);
  return 0;
}
