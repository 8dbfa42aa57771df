// The application 3D window: the object with a view of every registered
// view class (the Schematics, Texture and Animation views inside its own
// record), the renderer set it draws with, the overlay and grid settings in
// force, the settings list that scene files store, and the small accessors
// the shell and the ray tracer's frame loop use.
#include "ygl/Window.h"

#include <algorithm>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "ycore/List.h"
#include "ycore/Result.h"
#include "y3d/Camera.h"
#include "y3d/Scene.h"
#include "xy/Timer.h"
#include "xy/ToggleButton.h"
#include "yapp/Panel.h"
#include "yapp/CameraRig.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/WindowServices.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPUContext.h"
#include "yrender/RayTrace.h"
#include "yrender/Renderer.h"

namespace {

template <typename T> void _Release(T *&object)
{
  if (object)
    _Y_Delete((YObject *)object);
  object = nullptr;
}

// The window's own place of a static view (its size there) and its pointer
// field, for the three classes whose views live inside the record; null for
// the others.
Y3dView *_StaticView(Y3dpWindow *w, const Y3dViewClass *cls, Y3dView ***slot, size_t *room)
{
  if (cls == &Y3dSchematicsView_class) {
    *slot = &w->SchematicsView, *room = sizeof w->SchematicsViewRecord;
    return &w->SchematicsViewRecord.View;
  }
  if (cls == &Y3dTextureView_class) {
    *slot = &w->TextureView, *room = sizeof w->TextureViewRecord;
    return &w->TextureViewRecord.View;
  }
  if (cls == &Y3dAnimationView_class) {
    *slot = &w->AnimationView, *room = sizeof w->AnimationViewRecord;
    return &w->AnimationViewRecord.View;
  }
  return nullptr;
}

// A static view, cleared to the class's instance size, marked static and
// set up as Y3dView_New sets a view. A class whose views outgrow the
// window's place (a plug-in's bigger record under the same name) gets one
// of its own instead.
Y3dView *_StaticViewInit(Y3dpWindow *w, Y3dViewClass *cls, Y3dView *view, size_t room)
{
  if (cls->StructSize > (int64_t)room)
    return Y3dView_New(&w->Window, cls);
  memset(view, 0, (size_t)std::max<int64_t>(cls->StructSize, (int64_t)sizeof(Y3dView)));
  view->Header.Flags = YOBJECT_STATIC;
  view->Header.Class = (YClass *)cls;
  view->ZoomMin = 0.000001f;
  view->ZoomMax = 1000.0f;
  if (cls->Init)
    cls->Init(&w->Window, view);
  return view;
}

// A new orthographic camera in a hidden model named after the view's
// class; both become the view's camera and model, and for views of plug-in
// classes also its previous ones.
void _ViewCameraNew(Y3dView *view, bool previousToo)
{
  Y3dModel *model = nullptr;
  Y3dCamera *camera = Y3dCamera_NewWithModel(nullptr, &model);
  if (!camera) {
    if (model)
      _Y_Delete(&model->Node.Header);
    return;
  }
  camera->OpticsClass = &Y3dOpticsOrthographic_class;
  view->Camera = camera;
  camera->Object.Header.RefCnt++;
  if (previousToo) {
    view->PreviousCamera = camera;
    camera->Object.Header.RefCnt++;
  }
  if (!model)
    return;
  const char *name = view->Header.Class->Name;
  YObject_SetName(&model->Node.Header, strdup(name ? name : ""), 0);
  model->Node.Visible = 0;
  view->CameraModel = model;
  model->Node.Header.RefCnt++;
  if (previousToo) {
    view->PreviousCameraModel = model;
    model->Node.Header.RefCnt++;
  }
}

// Takes the window out of its panel's list (its reference goes with the
// window itself); the list keeps its allocation.
bool _PanelRemove(Y3dPanel *panel, YObject *window)
{
  YObject **end = panel->Windows + panel->Windows_Count;
  YObject **at = std::find(panel->Windows, end, window);
  if (at == end)
    return false;
  std::copy(at + 1, end, at);
  panel->Windows_Count--;
  return true;
}

void _Init(YObject *object)
{
  Y3dpWindow *w = (Y3dpWindow *)object;
  Y3dWindow *window = &w->Window;
  memset((char *)w + sizeof(Y3dWindow), 0, sizeof(Y3dpWindow) - sizeof(Y3dWindow));
  window->SetUpFlags = 0;
  w->PointSnapRadius2 = 0.25f;
  w->EdgeSteps = (uint32_t)Y3dp_Prefs.WindowDefault16;
  w->UseEdgeSteps = Y3dp_Prefs.WindowDefault8;
  for (int64_t i = 0; i < Y3dView_Classes_Count; i++) {
    Y3dViewClass *cls = Y3dView_Classes[i];
    if (!cls || cls->ViewModeID == Y3DVIEWMODE_PERSPECTIVE)
      continue;
    Y3dView **slot = nullptr;
    Y3dView *view = nullptr;
    size_t room = 0;
    bool plugin = false;
    if (Y3dView *place = _StaticView(w, cls, &slot, &room)) {
      view = _StaticViewInit(w, cls, place, room);
    } else {
      view = Y3dView_New(window, cls);
      if (cls == &Y3dTopView_class)
        slot = &w->TopView;
      else if (cls == &Y3dFrontView_class)
        slot = &w->FrontView;
      else if (cls == &Y3dRightView_class)
        slot = &w->RightView;
      else
        plugin = true;
    }
    if (!view)
      continue;
    if (slot)
      *slot = view;
    _ViewCameraNew(view, plugin);
    if (YLst_PointerAdd((void ***)&window->Views, &window->Views_Count, view) != YRES_SUCCESS) {
      // Not in the list, so the window's Free never sees it: undone here.
      _Release(view->Camera);
      _Release(view->CameraModel);
      _Release(view->PreviousCamera);
      _Release(view->PreviousCameraModel);
      if (slot)
        *slot = nullptr;
      if (!(view->Header.Flags & Y3DVIEW_STATIC))
        free(view);
    }
  }
  window->CurrentView = window->PerspectiveView;
  w->PreviousView = w->FrontView;
  w->RedrawDuringFlyTo = 1;
  w->FOVLimits[0] = 1.0f;
  w->FOVLimits[1] = 179.0f;
  window->SetUpFlags |= Y3DWINDOW_INITIALISED;
  w->ResizeRedraw = 1;
}

int _Free(YObject *object)
{
  Y3dpWindow *w = (Y3dpWindow *)object;
  if (w->ProgressTimer)
    XyTimer_Remove(w->ProgressTimer);
  w->ProgressTimer = 0;
  _Y3dWindow_ForgetMissedExposures(&w->Window);
  free(w->RendererToggles);
  w->RendererToggles = nullptr;
  w->RendererToggles_Count = 0;
  _Release(w->RendererSet);
  if (Y3dPanel *panel = w->Panel) {
    w->Panel = nullptr;
    if (_PanelRemove(panel, object) && panel->Windows_Count == 0)
      _Y_Delete(&panel->Header);
  }
  // Its menus and widgets go with it: their handlers hold the window.
  _Y3dpWindow_FreeWidgets(w);
  if (Y3dp_Active3DWindow == object)
    Y3dp_Active3DWindow = nullptr;
  for (int64_t i = 0; i < w->Areas_Count; i++)
    if (auto *area = (Y3dWindowArea *)w->Areas[i]) {
      free(area->WorldPoints);
      free(area->ScreenPoints);
      free(area);
    }
  free(w->Areas);
  w->Areas = nullptr;
  w->Areas_Count = w->Areas_CountAllocated = 0;
  // The drawable goes away with the window: its XID must not look current
  // to a later window.
  if (w->GLXDrawable)
    Y3dGL_ForgetCurrent(w->GLXDrawable, nullptr);
  return 0;
}

#define _W(field) (int64_t)offsetof(Y3dpWindow, field)
#define _RES(name, type, offset) {name, type, offset, 0, 0, 0, 0, nullptr, nullptr}
// The resources of a field's first two or three elements, named with the
// axis letter between the head and the tail of the name.
#define _XY(head, tail, type, field)                                                            \
  _RES(head "X" tail, type, _W(field[0])), _RES(head "Y" tail, type, _W(field[1]))
#define _XYZ(head, tail, type, field)                                                           \
  _XY(head, tail, type, field), _RES(head "Z" tail, type, _W(field[2]))
// The grid of a view inside the record, in the plane only.
#define _GRID(prefix, view)                                                                     \
  _XY(prefix "GridSnapTo", "", YRESTYPE_BOOLEAN, view.Grid.SnapTo),                             \
      _XY(prefix "GridSSize", "", YRESTYPE_FLOAT32, view.Grid.SnapSize),                        \
      _XY(prefix "GridDSize", "", YRESTYPE_FLOAT32, view.Grid.DisplaySize)
#define _TILE(n)                                                                                \
  _RES("T" #n "CameraFlag", YRESTYPE_UINT16, _W(Window.Tiles[n].CameraFlag)),                   \
      _RES("T" #n "ReorientImage", YRESTYPE_UINT16, _W(Window.Tiles[n].ReorientImage))

} // namespace

YResource Y3dpWindow_resources[Y3DPWINDOW_NUM_OF_RESOURCES + 1] = {
  _RES("SizeFlags", YRESTYPE_UINT32, _W(SizeFlags)),
  _RES("ViewMode", YRESTYPE_UINT32, _W(ViewMode)),
  _RES("LastViewMode", YRESTYPE_UINT32, _W(LastViewMode)),
  _RES("GridDisplay", YRESTYPE_FLOAT32_3, _W(Window.Grid.DisplaySize)),
  _RES("GridSnap", YRESTYPE_FLOAT32_3, _W(Window.Grid.SnapSize)),
  _XYZ("GridCount", "", YRESTYPE_INT32, Window.Grid.Count),
  _XYZ("GridSnapTo", "", YRESTYPE_BOOLEAN, Window.Grid.SnapTo),
  _GRID("Anim", AnimationViewRecord),
  _GRID("Texture", TextureViewRecord),
  _RES("StereoMode", YRESTYPE_UINT8, _W(Window.StereoMode)),
  _RES("StereoEye2DOffset", YRESTYPE_FLOAT32, _W(Window.StereoEye2DOffset)),
  _RES("LensCorrection", YRESTYPE_FLOAT32, _W(Window.LensCorrection[0])),
  _RES("LensCorrectionR", YRESTYPE_FLOAT32, _W(Window.LensCorrection[1])),
  _RES("LensCorrectionB", YRESTYPE_FLOAT32, _W(Window.LensCorrection[2])),
  _RES("Magnification", YRESTYPE_FLOAT32, _W(Window.Magnification)),
  _TILE(0),
  _TILE(1),
  _RES("SchematicsAutoFrame", YRESTYPE_UINT8, _W(SchematicsViewRecord.AutoFrame)),
  {},
};

// What the per-window settings files keep: the grids of the window and of
// its animation and texture views.
YResource Ylv_3DWindowSettings[YLV_NUM_OF_3DWINDOW_SETTINGS + 1] = {
  _XYZ("GridSnapTo", "", YRESTYPE_BOOLEAN, Window.Grid.SnapTo),
  _XYZ("GridSSize", "", YRESTYPE_FLOAT32, Window.Grid.SnapSize),
  _XYZ("GridDSize", "", YRESTYPE_FLOAT32, Window.Grid.DisplaySize),
  _XYZ("Grid", "Cnt", YRESTYPE_INT32, Window.Grid.Count),
  _GRID("Anim", AnimationViewRecord),
  _GRID("Texture", TextureViewRecord),
  {},
};

const YResource *Y3dpWindow_SettingsList(YObject *window)
{
  return Y3dpWindow_Cast((Y3dWindow *)window) ? Ylv_3DWindowSettings : nullptr;
}

#undef _TILE
#undef _GRID
#undef _XYZ
#undef _XY
#undef _RES
#undef _W

YClass Y3dpWindow_class = {(char *)"Y3dpWindow", sizeof(Y3dpWindow), &Y3dWindow_class, nullptr, 0,
                           nullptr, 0, YCLASS_ACTIVE, 0, nullptr, 0, 0, _Init, nullptr, _Free};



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

// Shown and built at once, with its own Perspective view when the registry
// gave it none.
Y3dpWindow *Y3dpWindow_NewForDrawable(const char *name, Y3dGPUContext *context,
                                      unsigned long drawable, int64_t width, int64_t height)
{
  auto *w = (Y3dpWindow *)YObject_New(&Y3dpWindow_class);
  if (!w)
    return nullptr;
  Y3dWindow *window = &w->Window;
  window->Header.RefCnt = 1;
  YObject_SetName(&window->Header, name ? strdup(name) : nullptr, 0);
  if (!window->PerspectiveView) {
    Y3dView *view = Y3dView_New(window, &Y3dPerspectiveView_class);
    if (!view ||
        YLst_PointerAdd((void ***)&window->Views, &window->Views_Count, view) != YRES_SUCCESS) {
      free(view);
      _Y_Delete(&window->Header);
      return nullptr;
    }
    window->PerspectiveView = window->CurrentView = view;
  }
  window->GPUContext = context;
  window->SetUpFlags = Y3DWINDOW_SHOWN;
  w->GLXDrawable = drawable;
  window->Visibility = Y3DWINDOW_UNOBSCURED;
  Y3dWindow_SetSize(window, width, height);
  return w;
}

Y3dpWindow *Y3dpWindow_New(const char *name, const char *cameraName, Y3dRendererSet *set)
{
  auto *w = (Y3dpWindow *)YObject_New(&Y3dpWindow_class);
  if (!w)
    return nullptr;
  Y3dWindow *window = &w->Window;
  YObject_SetName(&window->Header, name ? strdup(name) : nullptr, 0);
  if (!set)
    set = Y3dRendererSet_New();
  if (set) {
    set->Header.RefCnt++;
    w->RendererSet = set;
    Y3dRendererSet_CreateRenderers(set);
    if (set->Renderers_Count > 0)
      set->Current = set->Alternate = set->Renderers[0];
  }
  Y3dView *perspective = window->PerspectiveView;
  if (perspective && perspective->Camera)
    YObject_SetName(&perspective->Camera->Object.Header, strdup("camera"), 0);
  if (cameraName && perspective && perspective->CameraModel) {
    Y3dModel *aim = nullptr;
    if (Y3d_SceneAddCameraModels(Y3d_Scene, perspective->Camera, perspective->CameraModel, &aim,
                                 cameraName)) {
      perspective->CameraModel->Node.Visible = 0;
      if (aim)
        aim->Node.Visible = 0;
    }
  }
  Y3dWindow_ResetCameras(window, Y3d_Scene, 0);
  return w;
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
  return Y3dShadedSolidRenderer_class
             ? Y3dRendererSet_RendererByClass(w->RendererSet, Y3dShadedSolidRenderer_class)
             : nullptr;
}

Y3dRenderer *Y3dWindow_RendererByClass(Y3dWindow *window, YClass *cls)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  return w && cls ? Y3dRendererSet_RendererByClass(w->RendererSet, (Y3dRendererClass *)cls)
                  : nullptr;
}

Y3dOverlaySettings *Y3dWindow_OverlaySettings(Y3dWindow *window)
{
  if (Y3dWindow_IsNormal3DView(window)) {
    Y3dRendererSet *set = ((Y3dpWindow *)window)->RendererSet;
    if (set && set->Current)
      return &set->Current->Overlay;
  }
  return window && window->CurrentView ? &window->CurrentView->Overlay : nullptr;
}

Y3dGridSettings *Y3dWindow_GetGridSettings(Y3dWindow *window)
{
  if (!window)
    return nullptr;
  if (Y3dpWindow *w = Y3dpWindow_Cast(window)) {
    Y3dView *view = window->CurrentView;
    if (view && view == w->AnimationView)
      return &((Y3dAnimationView *)view)->Grid;
    if (view && view == w->TextureView)
      return &((Y3dTextureView *)view)->Grid;
  }
  return &window->Grid;
}

// Starting views by position in the first panel: current, previous.
void Y3dWindows_ResetViewModeAndRenderer(void)
{
  Y3dPanel *panel = Y3dp_Panels_Count > 0 ? Y3dp_Panels[0] : nullptr;
  if (!panel)
    return;
  const Y3dViewClass *views[4][2] = {{&Y3dTopView_class, &Y3dPerspectiveView_class},
                                     {&Y3dPerspectiveView_class, &Y3dSchematicsView_class},
                                     {&Y3dFrontView_class, &Y3dPerspectiveView_class},
                                     {&Y3dSchematicsView_class, &Y3dRightView_class}};
  for (int64_t i = 0; i < panel->Windows_Count && i < 4; i++) {
    Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)panel->Windows[i]);
    if (!w || !(w->Window.SetUpFlags & Y3DWINDOW_INITIALISED))
      continue;
    Y3dWindow_ViewModeSetByClass(&w->Window, (Y3dViewClass *)views[i][0], &w->Window.CurrentView);
    Y3dWindow_ViewModeSetByClass(&w->Window, (Y3dViewClass *)views[i][1], &w->PreviousView);
    if (Y3dRendererSet *set = w->RendererSet) {
      if (Y3dWireAndZRenderer_class)
        if (Y3dRenderer *r = Y3dRendererSet_RendererByClass(set, Y3dWireAndZRenderer_class))
          set->Current = r;
      if (Y3dShadedSolidRenderer_class)
        if (Y3dRenderer *r = Y3dRendererSet_RendererByClass(set, Y3dShadedSolidRenderer_class))
          set->Alternate = r;
    }
    Y3dpWindow_UpdateUI(&w->Window.Header);
  }
}

uint32_t *Y3dpWindow_ProgressTimer(void *object)
{
  Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)object);
  return w ? &w->ProgressTimer : nullptr;
}

Y3dRendererSet *Y3dpWindow_RendererSet(YObject *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)window);
  return w ? w->RendererSet : nullptr;
}

int Y3dpWindow_ShowsPerspective(YObject *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)window);
  return w && w->Panel && w->RendererSet &&
         (w->Window.SetUpFlags & Y3DWINDOW_SHOWN) == Y3DWINDOW_SHOWN &&
         w->Window.CurrentView && w->Window.CurrentView == w->Window.PerspectiveView;
}

void Y3dpWindow_SetTexturesToggle(YObject *window, int on)
{
  Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)window);
  if (w && w->TexturesToggleW)
    XyToggleButton_SetState(w->TexturesToggleW, on ? 1 : 0, 0);
}
