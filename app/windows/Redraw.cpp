// Redraw scheduling: the windows that show what a change touched are
// redrawn, the main window first, and swapped together at the end.
#include "RedrawPlan.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/WindowServices.h"
#include "ygl/Display.h"
#include "yrender/Renderer.h"
#include "yrender/Rendering.h"

namespace {

// Change-flag bits.
enum : uint32_t {
  _SELECTION_OR_LOCK = 0x6,
  _LIGHT = 0x20,
  _LIGHT_SAMPLING_OR_FILTERING = 0x800040,
  _CAMERA = 0x80,
  _HIDE_OR_HIERARCHY = 0x210,
  _GEOMETRY = 0x5FBD08,         // wireframe, transforms, shapes, vertex data, materials, mapping
  _TEXTURE_COORDINATES = 0x40A000, // faces, mesh shapes, texture mapping
  _RENDERER_CHANGES = 0xDFBF5E
};

// View masks, in view-mode ids: the four 3D views and the texture view;
// those with the animation view (a selection); those with id 64 (a
// hierarchy change); the texture view; the Perspective view.
constexpr uint32_t _VIEWS_3D_AND_TEXTURE = 0x13F, _VIEWS_SELECTION = 0x31FF,
                   _VIEWS_HIERARCHY = 0x17F, _VIEW_TEXTURE = 0x100, _VIEW_PERSPECTIVE = 0x20;
// Every renderer display flag; the light-sampling flag alone.
constexpr uint32_t _RENDERER_ALL = 0x7007FFF, _RENDERER_LIGHT = 0x800;

int32_t _ViewID(const Y3dpWindow *w)
{
  const Y3dView *view = w->Window.CurrentView;
  return view && view->Header.Class ? ((const Y3dViewClass *)view->Header.Class)->ViewModeID : 0;
}

bool _Automatic(const Y3dpWindow *w, bool include) { return include || !w->NoAutomaticUpdate; }

// The main window's Perspective camera is drawn in the other windows.
bool _MainCameraVisible(Y3dpWindow *main)
{
  const Y3dView *view = main ? main->Window.PerspectiveView : nullptr;
  const Y3dCamera *camera = view ? view->Camera : nullptr;
  return camera && camera->Object.Visible && camera->Object.Models_Count > 0 &&
         camera->Object.Models[0] && camera->Object.Models[0]->Node.Visible;
}

// Redrawn for the masks: windows that show a view other than the four 3D
// views always; the 3D views when their view id and current renderer match.
bool _Shows(Y3dpWindow *w, Y3dpRedrawMasks masks, bool needRendererSet)
{
  if (!Y3dWindow_IsNormal3DView(&w->Window))
    return true;
  if (needRendererSet && (!w->RendererSet || !masks.View || !masks.Renderer))
    return false;
  if (!((uint32_t)_ViewID(w) & masks.View))
    return false;
  const Y3dRenderer *renderer = Y3dWindow_Renderer(&w->Window);
  const uint32_t display = renderer ? Y3dRenderer_DisplayFlags(renderer) : 0;
  return display == 0 || (display & masks.Renderer);
}

Y3dpWindow *_Main()
{
  return Y3dpWindow_Cast((Y3dWindow *)Y3dp_Main3DWindow);
}

void _Draw(const std::vector<Y3dpWindow *> &windows, Y3dScene *scene, uint32_t changeFlags)
{
  for (Y3dpWindow *w : windows)
    Y3dWindow_Redraw(&w->Window, scene, changeFlags, 0, 0);
}

} // namespace

Y3dpRedrawMasks Y3dpRedraw_Masks(uint32_t f)
{
  uint32_t v = f & _LIGHT ? _VIEWS_3D_AND_TEXTURE : 0;
  if (f & _SELECTION_OR_LOCK)
    v = _VIEWS_SELECTION;
  if (f & _HIDE_OR_HIERARCHY)
    v |= _VIEWS_HIERARCHY;
  if (f & _GEOMETRY)
    v |= _VIEWS_3D_AND_TEXTURE;
  if (f & _TEXTURE_COORDINATES)
    v |= _VIEW_TEXTURE;
  if (f & _LIGHT_SAMPLING_OR_FILTERING)
    v |= _VIEWS_3D_AND_TEXTURE;
  const uint32_t r = f & _RENDERER_CHANGES ? _RENDERER_ALL : f & _LIGHT ? _RENDERER_LIGHT : 0;
  return {v, r};
}

namespace {

// Every application window of every panel, in panel and window-list order.
template <typename F> void _ForEachPanelWindow(F &&visit)
{
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++) {
    const Y3dPanel *panel = Y3dp_Panels[p];
    for (int64_t i = 0; panel && i < panel->Windows_Count; i++)
      if (Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)panel->Windows[i]))
        visit(w);
  }
}

} // namespace

std::vector<Y3dpWindow *> Y3dpRedraw_PanelWindows()
{
  std::vector<Y3dpWindow *> windows;
  _ForEachPanelWindow([&](Y3dpWindow *w) { windows.push_back(w); });
  return windows;
}

// Every redraw by change flags or view mode asks for this list: it is made
// in one pass, without a list of the panel windows first.
std::vector<Y3dpWindow *> Y3dpRedraw_Windows()
{
  std::vector<Y3dpWindow *> windows;
  Y3dpWindow *main = _Main();
  if (main)
    windows.push_back(main);
  _ForEachPanelWindow([&](Y3dpWindow *w) {
    if (w != main)
      windows.push_back(w);
  });
  return windows;
}

std::vector<Y3dpWindow *> Y3dpRedraw_ByChangeFlags(uint32_t changeFlags, Y3dWindow *leaveOut,
                                                   bool include)
{
  const Y3dpRedrawMasks masks = Y3dpRedraw_Masks(changeFlags);
  Y3dpWindow *main = _Main();
  const bool camera = changeFlags & _CAMERA;
  // A camera change redraws the main window's Perspective view, and every
  // 3D view when the main camera is seen in them.
  Y3dpRedrawMasks others = masks;
  if (camera && _MainCameraVisible(main))
    others = {masks.View | _VIEWS_3D_AND_TEXTURE, _RENDERER_ALL};
  const Y3dpRedrawMasks mainMasks =
      camera ? Y3dpRedrawMasks{masks.View | _VIEW_PERSPECTIVE, _RENDERER_ALL} : masks;
  std::vector<Y3dpWindow *> drawn;
  for (Y3dpWindow *w : Y3dpRedraw_Windows()) {
    if (&w->Window == leaveOut || !_Automatic(w, include))
      continue;
    if (w == main ? _Shows(w, mainMasks, false) : _Shows(w, others, true))
      drawn.push_back(w);
  }
  return drawn;
}

std::vector<Y3dpWindow *> Y3dpRedraw_ByMode(uint32_t viewModeMask, uint32_t rendererMask)
{
  std::vector<Y3dpWindow *> drawn;
  for (Y3dpWindow *w : Y3dpRedraw_Windows()) {
    if (!((uint32_t)_ViewID(w) & viewModeMask) ||
        w->Window.Visibility == Y3DWINDOW_FULLY_OBSCURED ||
        (w->Window.SetUpFlags & Y3DWINDOW_SHOWN) != Y3DWINDOW_SHOWN)
      continue;
    const Y3dRenderer *renderer = Y3dWindow_Renderer(&w->Window);
    if (rendererMask == _RENDERER_ALL ||
        (renderer && (Y3dRenderer_DisplayFlags(renderer) & rendererMask)))
      drawn.push_back(w);
  }
  return drawn;
}

int64_t Y3dWindows_RedrawByChangeFlags_Calls = 0;
uint32_t Y3dWindows_RedrawByChangeFlags_LastFlags = 0;

int Y3dWindows_RedrawByChangeFlagsExt(Y3dScene *scene, uint32_t changeFlags, Y3dWindow *leaveOut,
                                      int includeNoAutomaticUpdate, int swap)
{
  Y3dWindows_RedrawByChangeFlags_Calls++;
  Y3dWindows_RedrawByChangeFlags_LastFlags = changeFlags;
  // Every edit redraws what it changed: the scene keeps what is not in a
  // file yet.
  Y3dScene_MarkChanged(scene, changeFlags);
  const bool include = includeNoAutomaticUpdate != 0;
  if (changeFlags)
    for (Y3dpWindow *w : Y3dpRedraw_Windows())
      if (&w->Window != leaveOut && _Automatic(w, include))
        Y3dRendererSet_MarkChanges(w->RendererSet, nullptr, changeFlags);
  _Draw(Y3dpRedraw_ByChangeFlags(changeFlags, leaveOut, include), scene, changeFlags);
  if (!swap)
    return 0;
  Y3dWindows_SwapBuffers((uint8_t)include);
  return 0;
}

int Y3dWindows_RedrawByChangeFlags(Y3dScene *scene, uint32_t changeFlags)
{
  return Y3dWindows_RedrawByChangeFlagsExt(scene, changeFlags, nullptr, 0, 1);
}

void Y3dWindows_Redraw(Y3dScene *scene)
{
  _Draw(Y3dpRedraw_Windows(), scene, 0);
  Y3dWindows_SwapBuffers(0);
}

void Y3dWindows_RedrawByMode(uint32_t viewModeMask, uint32_t rendererMask, uint32_t changeFlags)
{
  _Draw(Y3dpRedraw_ByMode(viewModeMask, rendererMask), Y3d_Scene, changeFlags);
  Y3dWindows_SwapBuffers(0);
}
