// The application 3D window: its class with Init and Free, its cameras per
// view class, the renderer and the overlay and grid settings in force.
#include "ycore/List.h"
#include "ycore/Result.h"
#include "yapp/PendingServices.h"
#include "ygl/Window.h"
#include "yrender/Renderer.h"

#include <stdlib.h>
#include <string.h>

namespace {

void _Release(YObject *object)
{
  if (object)
    _Y_Delete(object);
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

} // namespace

YClass Y3dpWindow_class = {(char *)"Y3dpWindow", sizeof(Y3dpWindow), &Y3dWindow_class, nullptr, 0,
                           nullptr, 0, YCLASS_ACTIVE, 0, nullptr, 0, 0, _AppWindowInit, nullptr,
                           _AppWindowFree};

YResource Y3dpWindow_resources[1] = {};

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
  Y3dView *view = Y3dView_New(&window->Window, &Y3dPerspectiveView_class);
  if (!view || YLst_PointerAdd((void ***)&window->Window.Views, &window->Window.Views_Count,
                               view) != YRES_SUCCESS) {
    free(view);
    _Y_Delete(&window->Window.Header);
    return nullptr;
  }
  window->Window.PerspectiveView = window->Window.CurrentView = view;
  window->Window.GPUContext = context;
  window->GLXDrawable = drawable;
  window->Window.Visibility = 0;
  Y3dWindow_SetSize(&window->Window, width, height);
  return window;
}

Y3dpWindow *Y3dpWindow_New(const char *, const char *, Y3dRendererSet *) { return nullptr; }

Y3dCamera *Y3dWindow_GetCameraByViewClass(Y3dWindow *, Y3dViewClass *, Y3dModel **cameraModel)
{
  if (cameraModel)
    *cameraModel = nullptr;
  return nullptr;
}

int Y3dWindow_SetCameraByViewClass(Y3dWindow *, Y3dViewClass *, Y3dCamera *, Y3dModel *)
{
  return -138;
}

int Y3dWindow_SetLastCameraByViewClass(Y3dWindow *, Y3dViewClass *, Y3dCamera *, Y3dModel *)
{
  return -138;
}

Y3dCamera *Y3dWindow_GetActiveCamera(Y3dWindow *window, Y3dModel **cameraModel)
{
  Y3dView *view = window ? window->CurrentView : nullptr;
  if (cameraModel)
    *cameraModel = view ? view->CameraModel : nullptr;
  return view ? view->Camera : nullptr;
}

void Y3dWindow_UpdateCameras(Y3dWindow *) {}

int Y3dWindow_ResetCameras(Y3dWindow *, Y3dScene *, int) { return 0; }

void Y3dWindows_ResetCameras(Y3dScene *, int) {}

void _Y3dp_AddOther3DWindowsNoCameraMove(Y3dWindow *, Y3dScene *, Y3dWindow ***, int64_t *) {}

void Y3dWindow_FrameXYView(Y3dWindow *, Y3dScene *, const float *, const float *, float, float)
{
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

Y3dRenderer *Y3dWindow_RendererByClass(Y3dWindow *, YClass *) { return nullptr; }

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

void Y3dWindows_ResetViewModeAndRenderer(void) {}

// The window fields the shell reads, in their least forms: no panel entry
// is an application window yet.
void Y3dpWindow_UpdateUI(YObject *) {}
Y3dRendererSet *Y3dpWindow_RendererSet(YObject *) { return nullptr; }
int Y3dpWindow_ShowsPerspective(YObject *) { return 0; }
void Y3dpWindow_SetTexturesToggle(YObject *, int) {}
