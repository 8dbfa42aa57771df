// The cameras of a window's views: looking them up and replacing them by
// view class, their projections, the reset to each class's defaults (at
// once, or as the end of a fly-to for the current view), and framing a 2D
// rectangle in the current view.
#include "yapp/Window.h"

#include <algorithm>
#include <string.h>

#include "ycore/List.h"
#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "yapp/CameraFly.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/WindowServices.h"

namespace {

// The camera defaults of one view class; the field of view, magnification,
// near plane and eye distance are the preferences' unless given.
struct _CameraDefaults {
  float Position[3], Interest[3], Up[3];
  float Magnification, Near, Far, EyeDistance;
};

// Marks a value to be taken from the preferences. It is negative so that a real 0, such as the
// texture view's eye distance, still counts as given. An exact comparison finds it because the
// constant is only copied, never computed.
const float _FromPrefs = -1.0f;

_CameraDefaults _DefaultsFor(const YClass *cls, const Y3dCamera *camera)
{
  // h is half the far distance, so a camera placed h from the origin has the origin midway to its
  // far plane: a far clip of 1000 gives 500. The values set next look at the origin from +Z, and a
  // class without a branch below keeps them.
  const float far = (float)Y3dp_Prefs.DefaultFarClip, h = far / 2;
  _CameraDefaults d = {{0, 0, h}, {0, 0, 0}, {0, 1, 0}, _FromPrefs, _FromPrefs, far, _FromPrefs};
  if (cls == (YClass *)&Y3dPerspectiveView_class) {
    memcpy(d.Position, Y3dp_Prefs.DefaultCameraPosition, sizeof d.Position);
    // The perspective camera keeps its own far plane instead of the preference.
    d.Far = camera->ZFr;
  } else if (cls == (YClass *)&Y3dTopView_class) {
    // This camera looks straight down the Y axis, so up cannot stay +Y, which would be parallel to
    // the line of sight; -Z takes its place.
    d.Position[1] = h, d.Position[2] = 0;
    d.Up[1] = 0, d.Up[2] = -1;
    d.Near = 0.1f;
  } else if (cls == (YClass *)&Y3dRightView_class) {
    d.Position[0] = h, d.Position[2] = 0;
  } else if (cls == (YClass *)&Y3dSchematicsView_class) {
    // Position and interest shift together in X and Y, so the view moves sideways but still looks
    // straight along Z.
    d.Position[0] = d.Interest[0] = 2.5f;
    d.Position[1] = d.Interest[1] = -5.25f;
    d.Magnification = 0.1f;
  } else if (cls == (YClass *)&Y3dTextureView_class) {
    d.EyeDistance = 0;
  }
  return d;
}

// Puts an object into a counted slot. The new object's count goes up before the old one is given
// up, so the new one survives even if the old one held the last other reference to it. Setting the
// same object again leaves the count alone, and null empties the slot. T must begin with a
// YObject, because the casts rely on it.
template <typename T> void _Hold(T *&slot, T *object)
{
  if (slot == object)
    return;
  if (object)
    ((YObject *)object)->RefCnt++;
  if (slot)
    _Y_Delete((YObject *)slot);
  slot = object;
}

void _CopyAim(Y3dScene *scene, Y3dModel *model, float interest[3], float up[3], float *bank)
{
  float direction[3], distance = 0;
  Y3dModel_GetAim(scene, model, interest, direction, &distance, up, bank);
}

// The camera's present state as the start of the window's fly-to.
void _FlyToStartFromCamera(Y3dpFlyTo &f, Y3dScene *scene, Y3dCamera *camera, Y3dModel *model)
{
  if (model) {
    // Elements 12 to 14 of the global matrix are the translation, so the start position is in
    // world space.
    memcpy(f.Start.Position, &model->Node.GlobalMatrix[12], sizeof f.Start.Position);
    _CopyAim(scene, model, f.Start.Interest, f.Start.Up, &f.Start.Bank);
  }
  f.Start.FieldOfView = camera->FOV;
  f.Start.MagnificationX = camera->Mag[0];
  f.Start.MagnificationY = camera->Mag[1];
}

// Sets a camera to a position, interest and lens, or, with fly, only
// prepares the window's fly-to toward them. True when a fly-to was prepared.
bool _WindowCameraSet(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera, Y3dModel *model,
                      const float position[3], const float interest[3], float fov, float mag,
                      float near, float far, float eyeDistance, const float up[3], bool fly)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  // The FlyTo record belongs to Y3dpWindow, so a window that fails the cast is set at once even
  // when fly is asked for.
  if (fly && w) {
    Y3dpFlyTo &f = w->FlyTo;
    _FlyToStartFromCamera(f, scene, camera, model);
    memcpy(f.End.Position, position, sizeof f.End.Position);
    memcpy(f.End.Interest, interest, sizeof f.End.Interest);
    f.End.Up[0] = 0, f.End.Up[1] = 1, f.End.Up[2] = 0;
    f.End.Bank = 0;
    f.End.FieldOfView = fov;
    f.End.MagnificationX = f.End.MagnificationY = mag;
    // The camera has not been touched and its callbacks have not run; the result tells the caller
    // that a flight still has to be started.
    return true;
  }
  camera->FOV = fov;
  camera->Mag[0] = camera->Mag[1] = mag;
  camera->ZNr = near;
  camera->ZFr = far;
  camera->EyeDistance = eyeDistance;
  if (model) {
    // The camera looks along its local -Z, so that is the axis turned towards the interest.
    static const float aim[3] = {0, 0, -1};
    Y3d_AimConstraintUpdateMatrices(model, position, interest, aim, up, 1, 0);
    Y3d_AimConstraintUpdate(scene, model, position, interest, up, 0);
  }
  // The callbacks come last so that they see both the new lens and the new placement.
  Y3dCallbackReason reason = {29, 0, 0};
  Y3d_CallCallbacks(camera, (Y3dSceneCallback *)camera->Callbacks, camera->Callbacks_Count,
                    &reason);
  return false;
}

Y3dView *_ViewOfClass(Y3dWindow *window, Y3dViewClass *cls)
{
  return window && cls ? Y3dWindow_ViewByClass(window, cls) : nullptr;
}

// Replaces a camera slot pair of the view: the model given, else the one
// model that holds the camera, else the model as it was.
void _SetCameraPair(Y3dCamera *&cameraSlot, Y3dModel *&modelSlot, Y3dCamera *camera,
                    Y3dModel *model)
{
  _Hold(cameraSlot, camera);
  // With several models holding the camera there is no telling which is meant, so only a single
  // holder is taken. Otherwise the model slot stays as it was, also when a null camera has just
  // emptied the camera slot.
  if (!model && camera && camera->Object.Models_Count == 1)
    model = camera->Object.Models[0];
  if (model)
    _Hold(modelSlot, model);
}

} // namespace

Y3dCamera *Y3dWindow_GetCameraByViewClass(Y3dWindow *window, Y3dViewClass *cls,
                                          Y3dModel **cameraModel)
{
  Y3dView *view = _ViewOfClass(window, cls);
  // The model is reported only along with a camera. The out parameter is written even when the
  // window or view is missing, so callers need not clear it first.
  if (cameraModel)
    *cameraModel = view && view->Camera ? view->CameraModel : nullptr;
  return view ? view->Camera : nullptr;
}

int Y3dWindow_SetCameraByViewClass(Y3dWindow *window, Y3dViewClass *cls, Y3dCamera *camera,
                                   Y3dModel *cameraModel)
{
  Y3dView *view = _ViewOfClass(window, cls);
  // A null window, a null class and a class without a view all end here, before any slot is
  // changed.
  if (!view)
    return -138;
  _SetCameraPair(view->Camera, view->CameraModel, camera, cameraModel);
  return 0;
}

int Y3dWindow_SetLastCameraByViewClass(Y3dWindow *window, Y3dViewClass *cls, Y3dCamera *camera,
                                       Y3dModel *cameraModel)
{
  Y3dView *view = _ViewOfClass(window, cls);
  if (!view)
    return -138;
  _SetCameraPair(view->PreviousCamera, view->PreviousCameraModel, camera, cameraModel);
  return 0;
}

Y3dCamera *Y3dWindow_GetActiveCamera(Y3dWindow *window, Y3dModel **cameraModel)
{
  Y3dView *view = window ? window->CurrentView : nullptr;
  // Unlike the lookup by class, this reports the view's model even when its camera slot is empty.
  if (cameraModel)
    *cameraModel = view ? view->CameraModel : nullptr;
  return view ? view->Camera : nullptr;
}

void Y3dWindow_UpdateCameras(Y3dWindow *window)
{
  for (int64_t i = 0; window && i < window->Views_Count; i++)
    if (Y3dView *view = window->Views[i])
      Y3dCamera_UpdateProjectionMatrix(view->Camera, (float)window->Aspect);
}

int Y3dWindow_ResetCameras(Y3dWindow *window, Y3dScene *scene, int fly)
{
  if (!window)
    return 0;
  const Y3dpPrefs &p = Y3dp_Prefs;
  Y3dCamera *current = window->CurrentView ? window->CurrentView->Camera : nullptr;
  bool prepared = false;
  for (int64_t i = 0; i < window->Views_Count; i++) {
    Y3dView *view = window->Views[i];
    Y3dCamera *camera = view ? view->Camera : nullptr;
    if (!camera)
      continue;
    const _CameraDefaults d = _DefaultsFor(view->Header.Class, camera);
    // The schematics view's magnification of 0.1 passes through, for example, while the
    // perspective view's -1 becomes DefaultCameraParameters[0].
    auto pick = [](float value, double preference) {
      return value == _FromPrefs ? (float)preference : value;
    };
    // A window has a single FlyTo record, so only the current view's camera may fly and the others
    // jump at once. A FrameToTime of 0 or less makes the current one jump too.
    const bool flies = fly && p.FrameToTime > 0 && camera == current;
    prepared |= _WindowCameraSet(
        window, scene, camera, view->CameraModel, d.Position, d.Interest,
        p.DefaultCameraParameters[1], pick(d.Magnification, p.DefaultCameraParameters[0]),
        pick(d.Near, p.DefaultNearClip), d.Far, pick(d.EyeDistance, p.CameraResetScale), d.Up,
        flies);
  }
  // Nonzero means a flight is prepared but not started; Y3dWindows_ResetCameras collects such
  // windows and starts them together.
  return prepared;
}

void Y3dWindows_ResetCameras(Y3dScene *scene, int fly)
{
  Y3dpWindow *active = Y3dpWindow_Cast((Y3dWindow *)Y3dp_Active3DWindow);
  Y3dPanel *panel = active ? active->Panel : nullptr;
  Y3dWindow **flown = nullptr;
  int64_t count = 0;
  for (int64_t i = 0; panel && i < panel->Windows_Count; i++) {
    Y3dWindow *window = (Y3dWindow *)panel->Windows[i];
    if (!Y3dpWindow_Cast(window) || !(window->SetUpFlags & Y3DWINDOW_INITIALISED))
      continue;
    if (Y3dWindow_ResetCameras(window, scene, fly))
      YLst_PointerAdd((void ***)&flown, &count, window);
  }
  if (count > 0)
    Y3dp_CameraFlyTo(flown, count, scene, nullptr, Y3dp_Prefs.FrameToTime,
                     Y3dp_Prefs.FlyToStep);
  free(flown);
  Y3dWindows_RedrawByChangeFlags(scene, 0x82);
}

// Adds other application windows to a fly-to list with their end equal to their start, so they
// take part in the flight without moving. The window to leave out, windows already listed and
// windows without an active camera are skipped. The list may start empty; it and its count are
// updated in place.
void _Y3dp_AddOther3DWindowsNoCameraMove(Y3dWindow *leaveOut, Y3dScene *scene,
                                         Y3dWindow ***list, int64_t *count)
{
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++)
    for (int64_t i = 0; Y3dp_Panels[p] && i < Y3dp_Panels[p]->Windows_Count; i++) {
      Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)Y3dp_Panels[p]->Windows[i]);
      if (!w || &w->Window == leaveOut || std::find(*list, *list + *count, &w->Window) !=
                                              *list + *count)
        continue;
      Y3dModel *model = nullptr;
      Y3dCamera *camera = Y3dWindow_GetActiveCamera(&w->Window, &model);
      if (!camera)
        continue;
      Y3dpFlyTo &f = w->FlyTo;
      _FlyToStartFromCamera(f, scene, camera, model);
      memcpy(f.End.Position, f.Start.Position, sizeof f.End.Position);
      memcpy(f.End.Interest, f.Start.Interest, sizeof f.End.Interest);
      memcpy(f.End.Up, f.Start.Up, sizeof f.End.Up);
      f.End.Bank = f.Start.Bank;
      f.End.FieldOfView = f.Start.FieldOfView;
      f.End.MagnificationX = f.Start.MagnificationX;
      f.End.MagnificationY = f.Start.MagnificationY;
      YLst_PointerAdd((void ***)list, count, &w->Window);
    }
}

void Y3dWindow_FrameXYView(Y3dWindow *window, Y3dScene *scene, const float min[2],
                           const float max[2], float marginX, float marginY)
{
  Y3dModel *model = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, &model);
  if (!camera || !model)
    return;
  const float w = max[0] - min[0], h = max[1] - min[1];
  const float aspect = (float)window->Aspect;
  Y3dpWindow *app = Y3dpWindow_Cast(window);
  float zoomX, zoomY;
  if (app && window->CurrentView == app->AnimationView) {
    zoomX = (1 / w) * 2 * marginX;
    zoomY = (1 / aspect) * (1 / h) * 2 * marginY;
  } else {
    // Outside the animation view both axes need one scale, so the tighter fit wins. A rectangle 4
    // wide and 1 high at aspect 2 gives min(1/4, 1/2) * 2 = 0.5 with marginX 1.
    zoomX = zoomY = std::min(1 / w, 1 / (aspect * h)) * 2 * marginX;
  }
  // A rectangle without width or height can make the divisions above infinite; the view's ZoomMax
  // then bounds the result.
  const float zoomMax = window->CurrentView->ZoomMax;
  zoomX = std::min(zoomX, zoomMax);
  zoomY = std::min(zoomY, zoomMax);
  float interest[3], up[3], bank = 0;
  _CopyAim(scene, model, interest, up, &bank);
  const float cx = (min[0] + max[0]) / 2, cy = (min[1] + max[1]) / 2;
  // Position and target share the rectangle's centre in X and Y and keep their own depths, so the
  // camera looks straight along Z.
  const float position[3] = {cx, cy, model->Node.GlobalMatrix[14]};
  const float target[3] = {cx, cy, interest[2]};
  if (Y3dp_Prefs.FlyToOrtho && app) {
    Y3dpFlyTo &f = app->FlyTo;
    f.End.MagnificationX = zoomX;
    f.End.MagnificationY = zoomY;
    memcpy(f.End.Position, position, sizeof f.End.Position);
    memcpy(f.End.Interest, target, sizeof f.End.Interest);
    f.End.Bank = 0;
    // The field of view is the same at both ends, so it does not change on the way. The camera
    // itself is left alone on this path.
    f.Start.FieldOfView = f.End.FieldOfView = camera->FOV;
    return;
  }
  camera->Mag[0] = zoomX;
  camera->Mag[1] = zoomY;
  Y3dCamera_LookAt(scene, camera, model, position, target, up, 0);
}
