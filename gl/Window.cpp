// The 3D window records as the display draws them, and the small window
// functions it calls: making the window's GLX context current, swapping,
// laying out tiles, the renderer and camera in use and waiting for a
// drawable of the right size.
#include "gl/GLHeaders.h"
#include "gl/XDisplay.h"
#include "ycore/ObjectList.h"
#include "yapp/Status.h"
#include "ygl/Window.h"
#include "yrender/Renderer.h"

#include <GL/glx.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

void _Release(YObject *object)
{
  if (object)
    _Y_Delete(object);
}

void _ViewInit(YObject *object)
{
  Y3dView *view = (Y3dView *)object;
  memset((char *)view + sizeof(YObject), 0, sizeof(Y3dView) - sizeof(YObject));
  view->ZoomMin = 0.000001f;
  view->ZoomMax = 1000.0f;
  Y3dOverlaySettings_Init(&view->Overlay);
}

int _ViewFree(YObject *object)
{
  Y3dView *view = (Y3dView *)object;
  _Release((YObject *)view->Camera);
  _Release((YObject *)view->CameraModel);
  _Release((YObject *)view->PreviousCamera);
  _Release((YObject *)view->PreviousCameraModel);
  return 0;
}

#define _VIEW_CLASS(name, id)                                                                   \
  {(char *)name, sizeof(Y3dView), nullptr, nullptr, 0, nullptr, 0, YCLASS_ACTIVE, 0, nullptr,  \
   0, 0, (Y3dViewInitFunc)(void *)_ViewInit, nullptr, (Y3dViewInitFunc)(void *)_ViewFree,       \
   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, id}

void _WindowInit(YObject *object)
{
  Y3dWindow *window = (Y3dWindow *)object;
  memset((char *)window + sizeof(YObject), 0, sizeof(Y3dWindow) - sizeof(YObject));
  window->Aspect = 1.0;
  window->Visibility = 2;
  window->SetUpFlags = Y3DWINDOW_SHOWN;
  for (int i = 0; i < 3; i++) {
    window->Grid.SnapSize[i] = window->Grid.DisplaySize[i] = 1.0f;
    window->Grid.ThirdSize[i] = 0.5f;
    window->Grid.Count[i] = 40;
  }
  for (Y3dWindowTile &tile : window->Tiles)
    tile.CameraFlag = 1;
  window->Magnification = 1.0f;
}

int _WindowFree(YObject *object)
{
  Y3dWindow *window = (Y3dWindow *)object;
  YLst_ObjectsFree((YObject ***)&window->Views, &window->Views_Count);
  window->PerspectiveView = window->CurrentView = nullptr;
  return 0;
}

void _AppWindowInit(YObject *object)
{
  Y3dpWindow *window = (Y3dpWindow *)object;
  memset((char *)window + sizeof(Y3dWindow), 0, sizeof(Y3dpWindow) - sizeof(Y3dWindow));
  window->PointSnapRadius2 = 0.25f;
  window->EdgeSteps = 4;
  window->RedrawDuringFlyTo = 1;
  window->FOVLimits[0] = 1.0f;
  window->FOVLimits[1] = 179.0f;
  window->ResizeRedraw = 1;
}

int _AppWindowFree(YObject *object)
{
  Y3dpWindow *window = (Y3dpWindow *)object;
  _Release((YObject *)window->RendererSet);
  window->RendererSet = nullptr;
  return 0;
}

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
  while (!ready()) {
    if (_NowMicroseconds() >= deadline)
      return false;
    if (Display *x = YglX_Display())
      XSync(x, False);
    usleep(1);
  }
  return true;
}

} // namespace

YClass Y3dWindow_class = {(char *)"Y3dWindow", sizeof(Y3dWindow), nullptr, nullptr, 0, nullptr, 0,
                          YCLASS_ACTIVE, 0, nullptr, 0, 0, _WindowInit, nullptr, _WindowFree};
YClass Y3dpWindow_class = {(char *)"Y3dpWindow", sizeof(Y3dpWindow), &Y3dWindow_class, nullptr, 0,
                           nullptr, 0, YCLASS_ACTIVE, 0, nullptr, 0, 0, _AppWindowInit, nullptr,
                           _AppWindowFree};

Y3dViewClass Y3dFrontView_class = _VIEW_CLASS("Front", Y3DVIEWMODE_FRONT);
Y3dViewClass Y3dRightView_class = _VIEW_CLASS("Right", Y3DVIEWMODE_RIGHT);
Y3dViewClass Y3dTopView_class = _VIEW_CLASS("Top", Y3DVIEWMODE_TOP);
Y3dViewClass Y3dPerspectiveView_class = _VIEW_CLASS("Perspective", Y3DVIEWMODE_PERSPECTIVE);

Y3dpWindow *Y3dpWindow_Cast(Y3dWindow *window)
{
  return window && _Y_IsSubClass(window->Header.Class, &Y3dpWindow_class) ? (Y3dpWindow *)window
                                                                           : nullptr;
}

void Y3dWindow_SetSize(Y3dWindow *window, int64_t width, int64_t height)
{
  window->Width = width;
  window->Height = height;
  window->Aspect = height > 0 ? (double)width / (double)height : 1.0;
}

Y3dpWindow *Y3dpWindow_NewForDrawable(const char *name, Y3dGPUContext *context,
                                      unsigned long drawable, int64_t width, int64_t height)
{
  auto *window = (Y3dpWindow *)YObject_New(&Y3dpWindow_class);
  if (!window)
    return nullptr;
  window->Window.Header.RefCnt = 1;
  YObject_SetName(&window->Window.Header, name ? strdup(name) : nullptr, 0);
  Y3dView *view = (Y3dView *)YObject_New((YClass *)&Y3dPerspectiveView_class);
  if (!view) {
    _Y_Delete(&window->Window.Header);
    return nullptr;
  }
  _YLst_ObjectAdd((YObject ***)&window->Window.Views, &window->Window.Views_Count, &view->Header);
  window->Window.PerspectiveView = window->Window.CurrentView = view;
  window->Window.GPUContext = context;
  window->GLXDrawable = drawable;
  window->Window.Visibility = 0;
  Y3dWindow_SetSize(&window->Window, width, height);
  return window;
}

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
  if (!w->GLXDrawable)
    return 0;
  if (Y3dWindow_GLMakeCurrent(window) == 0)
    glXSwapBuffers(YglX_Display(), (GLXDrawable)w->GLXDrawable);
  window->SwapPending = 0;
  return 0;
}

// Split type 3 gives one tile per eye, side by side in a window at least as
// wide as it is high, else one above the other.
int Y3dWindow_TilesLayout(Y3dWindow *window, int64_t factor)
{
  const int64_t w = window->Width, h = window->Height;
  const bool perspective = Y3dpWindow_Cast(window) && window->CurrentView &&
                           window->CurrentView == window->PerspectiveView;
  auto tile = [&](Y3dWindowTile &t, int64_t x, int64_t y, int64_t tw, int64_t th) {
    t.X = x * factor, t.Y = y * factor;
    t.Width = tw, t.Height = th;
    t.ScaledWidth = tw * factor, t.ScaledHeight = th * factor;
  };
  if (perspective && window->StereoMode == Y3DSTEREO_TILES) {
    if (w >= h) {
      tile(window->Tiles[0], 0, 0, w / 2, h);
      tile(window->Tiles[1], w / 2, 0, w / 2, h);
    } else {
      tile(window->Tiles[0], 0, h / 2, w, h / 2);
      tile(window->Tiles[1], 0, 0, w, h / 2);
    }
  } else {
    if (perspective && window->StereoMode == 4)
      printf("%s() %s:%d %sIMPLEMENT ME%s tiled stereo mode 4\n", __func__, "GL/Display",
             __LINE__, "\033[31m", "\033[0m");
    tile(window->Tiles[0], 0, 0, w, h);
  }
  window->DrawingWidth = w * factor;
  window->DrawingHeight = h * factor;
  // Only the single image reports success; tiled layouts answer -42, as
  // their callers expect.
  return window->StereoMode == Y3DSTEREO_NONE ? 0 : -42;
}

void Y3dWindow_SubCameraGetTile(Y3dWindow *window, uint32_t subCamera, int64_t tile[4])
{
  const Y3dWindowTile &t = window->Tiles[subCamera == 2 ? 1 : 0];
  tile[0] = t.X, tile[1] = t.Y, tile[2] = t.ScaledWidth, tile[3] = t.ScaledHeight;
}

int Y3dWindow_IsNormal3DView(Y3dWindow *window)
{
  if (!Y3dpWindow_Cast(window) || !window->CurrentView)
    return 0;
  const YClass *cls = window->CurrentView->Header.Class;
  return cls == (YClass *)&Y3dPerspectiveView_class || cls == (YClass *)&Y3dTopView_class ||
         cls == (YClass *)&Y3dFrontView_class || cls == (YClass *)&Y3dRightView_class;
}

Y3dRenderer *Y3dWindow_Renderer(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w || !w->RendererSet)
    return nullptr;
  if (Y3dWindow_IsNormal3DView(window))
    return w->RendererSet->Current;
  return Y3dRendererSet_RendererByClassName(w->RendererSet, "Shaded solid");
}

Y3dCamera *Y3dWindow_GetActiveCamera(Y3dWindow *window, Y3dModel **cameraModel)
{
  Y3dView *view = window ? window->CurrentView : nullptr;
  if (cameraModel)
    *cameraModel = view ? view->CameraModel : nullptr;
  return view ? view->Camera : nullptr;
}

Y3dOverlaySettings *Y3dWindow_OverlaySettings(Y3dWindow *window)
{
  if (Y3dWindow_IsNormal3DView(window))
    if (Y3dRenderer *renderer = Y3dWindow_Renderer(window))
      return &renderer->Overlay;
  return window && window->CurrentView ? &window->CurrentView->Overlay : nullptr;
}

Y3dGridSettings *Y3dWindow_GetGridSettings(Y3dWindow *window)
{
  return window ? &window->Grid : nullptr;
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
  if (!_WaitFor(sized, deadline)) {
    Y3dp_PrintMessage(0, 5000, "Could not get the rendering window resized within %d ms",
                      timeoutMs);
    return -77;
  }
  return 0;
}
