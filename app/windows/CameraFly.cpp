// Camera fly-to: the active cameras of a set of windows move from their
// present state to the end state stored in each window, driven by one
// repeating timer; framing, which finds where a window's camera must go to
// show a box; and the redraw of the windows a moved camera concerns.
#include "yapp/CameraFly.h"

#include <algorithm>
#include <cmath>
#include <string.h>
#include <vector>

#include "ycore/List.h"
#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "xy/Timer.h"
#include "ygl/Display.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"

namespace {

// _CAMERA goes to windows that look through the moved camera, _WIREFRAME to windows that merely
// show it as an object.
const uint32_t _CAMERA = 0x80, _WIREFRAME = 0x08;

// The one fly that runs.
uint32_t _FlyToTimer = 0;
Y3dpCameraFlyToCallback _FlyToCallback = nullptr;
// An owned array holding one reference per entry, taken in Y3dp_CameraFlyTo and dropped in
// _ReleaseWindows. The timer also reads non-null as "a fly is running".
Y3dWindow **_FlyToWindows = nullptr;
int64_t _FlyToWindows_Count = 0;
// Counts down from _FlyToDuration; the fly ends when it reaches 0.
float _FlyToTimeLeft = 0;
// The fly's own duration: the preference may change while it runs.
float _FlyToDuration = 0;
// Starts at 1, as Y3dp_CameraFlyTo returns 0 when it gets no window array.
int32_t _FlyToID = 1;

// Drops the references before the array that holds them. With no fly the count is 0 and the
// pointer null, so nothing happens.
void _ReleaseWindows()
{
  for (int64_t i = 0; i < _FlyToWindows_Count; i++)
    _Y_Delete(&_FlyToWindows[i]->Header);
  free(_FlyToWindows);
  _FlyToWindows = nullptr;
  _FlyToWindows_Count = 0;
}

// May be called at any time, also from within the timer's own tick: the cleared fields make a
// repeated call do nothing. Cameras stay where the last tick put them.
void _Stop()
{
  if (_FlyToTimer)
    XyTimer_Remove(_FlyToTimer);
  _FlyToTimer = 0;
  _FlyToCallback = nullptr;
  _ReleaseWindows();
}

// Compares the exact class, so a view of a derived class doesn't match.
bool _IsView(Y3dWindow *window, Y3dViewClass *cls)
{
  return window->CurrentView && window->CurrentView->Header.Class == (YClass *)cls;
}

// The inverse of a camera model's world matrix; the matrix itself when it
// has no inverse.
void _InverseOf(const Y3dModel *model, Y3dMatrix inverse)
{
  memcpy(inverse, model->Node.GlobalMatrix, sizeof(Y3dMatrix));
  Y3dMatrix_Invert4x4(model->Node.GlobalMatrix, inverse);
}

// The point one unit ahead of a camera model, along its view direction.
void _PointAhead(Y3dModel *model, float point[3])
{
  Y3dMatrix inverse;
  _InverseOf(model, inverse);
  const float *m = model->Node.GlobalMatrix;
  // Elements 12 to 14 of the world matrix are the position; 2, 6 and 10 of the inverse give the
  // camera's z axis in world space. The camera looks along negative z, hence the subtraction:
  // unrotated at (0, 0, 5) it yields (0, 0, 4).
  point[0] = m[12] - inverse[2];
  point[1] = m[13] - inverse[6];
  point[2] = m[14] - inverse[10];
}

// The weights must add up to 1; the caller passes e = 1 - s. From 2 to 6 at s = 0.25 this is 1.5 +
// 1.5 = 3.
float _Lerp(float a, float b, float e, float s) { return a * e + b * s; }

// Puts a window's camera at the eased progress s between its fly-to start
// and end; s = 1 gives the end values exactly.
void _PlaceCamera(Y3dpWindow *w, Y3dCamera *camera, Y3dModel *model, float s)
{
  const Y3dpCameraFlyState &a = w->FlyTo.Start, &b = w->FlyTo.End;
  const float e = 1 - s;
  // At the end the start values have no influence, so rounding can't miss the target, and
  // _FlyOrPlace may place a camera whose start state was not filled in.
  const bool end = s >= 1;
  float position[3], interest[3], up[3], bank;
  for (int i = 0; i < 3; i++) {
    position[i] = end ? b.Position[i] : _Lerp(a.Position[i], b.Position[i], e, s);
    interest[i] = end ? b.Interest[i] : _Lerp(a.Interest[i], b.Interest[i], e, s);
  }
  // Magnification is eased through its reciprocal, so that a zoom looks even.
  camera->Mag[0] = end ? b.MagnificationX : 1 / (e / a.MagnificationX + s / b.MagnificationX);
  // From 1 to 4 at s = 0.5 this gives 1 / (0.5 + 0.125) = 1.6, where a plain average would give
  // 2.5.
  camera->Mag[1] = end ? b.MagnificationY : 1 / (e / a.MagnificationY + s / b.MagnificationY);
  if (_IsView(&w->Window, &Y3dPerspectiveView_class)) {
    // The bank turns the short way round.
    float b0 = a.Bank;
    // From 170 to -170 the direct difference is 340, but 170 - 360 = -190 lies only 20 away. The
    // bank then runs from -190 to -170 and passes -180 halfway.
    if (std::fabs(a.Bank + 360 - b.Bank) < std::fabs(a.Bank - b.Bank))
      b0 = a.Bank + 360;
    else if (std::fabs(a.Bank - 360 - b.Bank) < std::fabs(a.Bank - b.Bank))
      b0 = a.Bank - 360;
    bank = end ? b.Bank : _Lerp(b0, b.Bank, e, s);
    // The up vector is not eased: the end value holds from the first step.
    memcpy(up, b.Up, sizeof up);
  } else {
    // The other views keep their present orientation: elements 1, 5 and 9 of the inverse are the
    // camera's own y axis in world space, and the bank is 0.
    Y3dMatrix inverse;
    _InverseOf(model, inverse);
    up[0] = inverse[1], up[1] = inverse[5], up[2] = inverse[9];
    bank = 0;
  }
  camera->FOV = end ? b.FieldOfView : _Lerp(a.FieldOfView, b.FieldOfView, e, s);
  static const float aim[3] = {0, 0, -1};
  Y3d_AimConstraintUpdateMatrices(model, position, interest, aim, up, 1, bank);
  Y3d_AimConstraintUpdate(Y3d_Scene, model, position, interest, up, bank);
}

// The eased progress of a fly: slow at both ends; 1 for a fly without
// duration, which ends at its first tick.
float _Progress(float duration, float timeLeft)
{
  // Written as a negated test so that a NaN duration also ends the fly, and so that the division
  // below never sees 0.
  if (!(duration > 0))
    return 1;
  const float t = std::clamp((duration - timeLeft) / duration, 0.0f, 1.0f);
  // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
  return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

// One tick lowers the time left, places the camera of each listed window at the eased progress,
// and stops the fly once no time remains. The step is read from the preferences at each tick, so a
// change takes effect during a fly.
void _TimerCameraFlyTo(void *, uint32_t *, int32_t periods, XyTimer *)
{
  if (_FlyToWindows) {
    const float tick = Y3dp_Prefs.FlyToStep;
    if (tick <= 0)
      _FlyToTimeLeft = 0; // a fly that would never end ends now
    // One step is taken per period reported, so a late tick catches up. With 0.1 left, a step of
    // 0.04 and 3 periods, the time goes to 0.06, 0.02 and then 0.
    for (int32_t i = 0; i < periods && _FlyToTimeLeft > 0; i++)
      _FlyToTimeLeft = std::max(0.0f, _FlyToTimeLeft - tick);
    const float s = _Progress(_FlyToDuration, _FlyToTimeLeft);
    // The callback may start another fly: work on this one's list.
    std::vector<Y3dWindow *> windows(_FlyToWindows, _FlyToWindows + _FlyToWindows_Count);
    // Copied for the same reason as the list: a Y3dp_CameraFlyTo call from inside the callback
    // overwrites these globals.
    const Y3dpCameraFlyToCallback callback = _FlyToCallback;
    const float timeLeft = _FlyToTimeLeft;
    for (Y3dWindow *window : windows) {
      Y3dpWindow *w = Y3dpWindow_Cast(window);
      Y3dModel *model = nullptr;
      Y3dCamera *camera = w ? Y3dWindow_GetActiveCamera(window, &model) : nullptr;
      // A window that has no active camera at this tick is passed over, without a redraw or a
      // callback.
      if (!camera || !model)
        continue;
      _PlaceCamera(w, camera, model, s);
      if (w->RedrawDuringFlyTo)
        Y3dWindow_Redraw(window, Y3d_Scene, _CAMERA, 0, 1);
      if (callback)
        callback(0, timeLeft);
    }
  }
  // Tests the globals, not the copies above: a new fly started by the callback has its own time
  // left and must not be stopped here.
  if (!_FlyToWindows || _FlyToTimeLeft <= 0)
    _Stop();
}

// The camera position, aim point, up vector and bank of a model.
struct _Aim {
  // The defaults stand for a missing model: at the origin, with up along positive y and no bank.
  float Position[3] = {}, Interest[3] = {}, Up[3] = {0, 1, 0}, Bank = 0;
};

_Aim _AimOf(Y3dScene *scene, Y3dModel *model)
{
  _Aim a;
  if (!model)
    return a;
  memcpy(a.Position, &model->Node.GlobalMatrix[12], sizeof a.Position);
  float direction[3], distance = 0;
  Y3dModel_GetAim(scene, model, a.Interest, direction, &distance, a.Up, &a.Bank);
  return a;
}

void _AddOnce(Y3dWindow *window, Y3dWindow ***list, int64_t *count)
{
  // A null list or count makes this a no-op. An empty list may be a null pointer with count 0,
  // which the search handles as an empty range.
  if (list && count && std::find(*list, *list + *count, window) == *list + *count)
    YLst_PointerAdd((void ***)list, count, window);
}

// Widens box by a point.
void _Widen(Y3dBBox &box, bool &found, const float p[3])
{
  // The first point replaces whatever the box held, so callers need not preset it to extreme
  // values.
  for (int i = 0; i < 3; i++) {
    box.Min[i] = found ? std::min(box.Min[i], p[i]) : p[i];
    box.Max[i] = found ? std::max(box.Max[i], p[i]) : p[i];
  }
  found = true;
}

// The box, in the space of V, of the visible models that the selection
// mask names; models without a box count as the cube from -1 to 1 about
// their origin when no model has one.
bool _ModelsBox(Y3dScene *scene, const Y3dMatrix V, uint32_t mask, Y3dBBox &box)
{
  // The walk takes a plain function pointer, which a lambda with captures can't become, so
  // everything the visitor needs travels in this struct.
  struct Walk {
    const float *V;
    uint32_t Mask;
    Y3dBBox *Box;
    bool Found;
    std::vector<Y3dModel *> Boxless;
  } walk = {V, mask, &box, false, {}};
  Y3dScene_WalkNodes(
      scene,
      [](Y3dNode *node, void *data) {
        Walk &w = *(Walk *)data;
        int boxMask;
        // Decides whether the node counts and which of its objects enter the box. With mask 2,
        // unselected and wholly selected nodes are skipped, and a node with selected objects is
        // measured with box mask 2. Mask 15 takes in unselected nodes too; mask 0 takes none.
        switch (node->Selection) {
        case Y3DNODE_UNSELECTED:
          if (w.Mask != 15)
            return;
          boxMask = 15;
          break;
        case Y3DNODE_OBJECTS_SELECTED:
          if (w.Mask == 0)
            return;
          boxMask = (int)w.Mask;
          break;
        case Y3DNODE_SELECTED:
        case Y3DNODE_IN_SELECTED_BRANCH:
        case Y3DNODE_BRANCH_ROOT:
          if (!(w.Mask & 1))
            return;
          boxMask = 15;
          break;
        default:
          return;
        }
        if (!_Y_IsSubClass(node->Header.Class, &Y3dModel_class) || !node->Visible)
          return;
        Y3dMatrix M;
        // Model matrix first, then V, so that the box is measured along the axes of V.
        // Transforming a finished world box instead would make it larger than the model.
        Y3dMatrix_Mult4x4_3(node->GlobalMatrix, w.V, M);
        Y3dBBox b;
        if (!Y3dModel_GetTransformedBoundingBox((Y3dModel *)node, M, boxMask, &b)) {
          // Set aside, since these count only if the whole walk finds no box.
          w.Boxless.push_back((Y3dModel *)node);
          return;
        }
        _Widen(*w.Box, w.Found, b.Min);
        _Widen(*w.Box, w.Found, b.Max);
      },
      &walk);
  if (!walk.Found) {
    static const float corners[8][3] = {{-1, 1, 1},  {1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                        {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    for (Y3dModel *model : walk.Boxless) {
      Y3dMatrix M;
      Y3dMatrix_Mult4x4_3(model->Node.GlobalMatrix, V, M);
      for (const float *c : corners) {
        // Copied because the transform works in place and the corner table is constant.
        float p[3] = {c[0], c[1], c[2]};
        Y3dMatrix_Transform3DDiv(M, p);
        _Widen(box, walk.Found, p);
      }
    }
  }
  return walk.Found;
}

// The window joins the fly list for the fly-to time; without one the
// camera goes to its end state at once.
float _FlyOrPlace(Y3dpWindow *w, Y3dCamera *camera, Y3dModel *model, Y3dWindow ***list,
                  int64_t *count)
{
  // Returned even when it is not positive. A caller can thus tell a fly still to be run, above 0,
  // from a camera already placed.
  const float t = Y3dp_Prefs.FrameToTime;
  if (t > 0)
    _AddOnce(&w->Window, list, count);
  else
    _PlaceCamera(w, camera, model, 1);
  return t;
}

// Turns the camera from where it stands towards the centre of the box, then puts it on that line
// at the distance where the models fit. Stores both ends of the fly in the window.
float _FramePerspective(Y3dScene *scene, Y3dpWindow *w, Y3dCamera *camera, Y3dModel *model,
                        Y3dWindow ***list, int64_t *count, const Y3dBBox &box, uint32_t mask)
{
  const _Aim a = _AimOf(scene, model);
  Y3dpCameraFlyState &start = w->FlyTo.Start, &end = w->FlyTo.End;
  memcpy(start.Position, a.Position, sizeof start.Position);
  memcpy(start.Interest, a.Interest, sizeof start.Interest);
  memcpy(start.Up, a.Up, sizeof start.Up);
  // Y3dp_CameraFlyTo refreshes the start's position, interest and magnification, but not its bank
  // or field of view, which stay as set here.
  start.Bank = a.Bank;
  start.FieldOfView = end.FieldOfView = camera->FOV;
  start.MagnificationX = end.MagnificationX = camera->Mag[0];
  start.MagnificationY = end.MagnificationY = camera->Mag[1];
  float c[3], u[3], q[3], length = 0;
  for (int i = 0; i < 3; i++) {
    c[i] = (box.Min[i] + box.Max[i]) / 2;
    u[i] = c[i] - a.Position[i];
    length += u[i] * u[i];
  }
  length = std::sqrt(length);
  for (int i = 0; i < 3; i++) {
    u[i] = length > 0 ? u[i] / length : 0;
    // A point one unit in front of the centre on the camera's side; it is the eye of the view
    // space V.
    q[i] = c[i] - u[i];
  }
  Y3dMatrix V;
  Y3dMatrix_SetLookAt(V, q, c, a.Up);
  Y3dBBox b = {};
  // The given box served for the centre alone. The extents are measured again in view space, where
  // they match what the camera will see.
  _ModelsBox(scene, V, mask, b);
  const float r = (float)w->Window.Aspect;
  // Brings widths to the scale of heights, so that one radius covers both: with aspect 2, an x
  // range of -4 to 4 becomes -2 to 2.
  b.Min[0] /= r, b.Max[0] /= r;
  // The camera aims at the centre, so the side reaching farthest from the axis decides; the factor
  // 1.2 leaves a margin.
  const float R = 1.2f * std::max({std::fabs(b.Min[0]), std::fabs(b.Max[0]), std::fabs(b.Min[1]),
                                   std::fabs(b.Max[1])});
  // The factor turns degrees into radians. b.Max[2] is the nearest depth measured from q, R / tan
  // the distance at which R fills half the view, and the 1 leads from q back to the centre. A cube
  // from -1 to 1 seen face-on at aspect 1 and 90 degrees has b.Max[2] = 0 and R = 1.2, so d = 2.2.
  const float d = b.Max[2] + R / std::tan(camera->FOV / 2 * 0.017453292f) + 1;
  for (int i = 0; i < 3; i++) {
    end.Position[i] = c[i] - d * u[i];
    end.Interest[i] = c[i];
    end.Up[i] = a.Up[i];
  }
  end.Bank = a.Bank;
  return _FlyOrPlace(w, camera, model, list, count);
}

} // namespace

void _Y3dp_CameraFlyStop(void) { _Stop(); }

// Replaces a running fly by a new one. The end states must already be in the windows, where
// Y3dScene_FrameCameras for instance puts them; the start is read from the cameras as they are
// now.
int32_t Y3dp_CameraFlyTo(Y3dWindow **windows, int64_t count, Y3dScene *scene,
                         Y3dpCameraFlyToCallback callback, float duration, float tick)
{
  // Returns before touching the running fly, so a null array doesn't stop it.
  if (!windows)
    return 0;
  if (_FlyToTimer)
    XyTimer_Remove(_FlyToTimer);
  _FlyToTimer = 0;
  _FlyToCallback = callback;
  _ReleaseWindows();
  Y3dWindow **list = nullptr;
  int64_t listCount = 0;
  // Null entries and duplicates are dropped, so a window given twice is advanced once per tick.
  for (int64_t i = 0; i < count; i++)
    if (windows[i])
      _AddOnce(windows[i], &list, &listCount);
  // Runs over the caller's array, not over the list, which may grow inside this loop.
  for (int64_t i = 0; i < count; i++) {
    Y3dWindow *window = windows[i];
    Y3dModel *model = nullptr;
    Y3dCamera *camera = window ? Y3dWindow_GetActiveCamera(window, &model) : nullptr;
    Y3dpWindow *w = Y3dpWindow_Cast(window);
    if (!camera || !model || !w)
      continue;
    // Windows that show the flying camera are redrawn as it goes.
    if (camera->Object.Visible && model->Node.Visible && _IsView(window, &Y3dPerspectiveView_class))
      _Y3dp_AddOther3DWindowsNoCameraMove(window, scene, &list, &listCount);
    Y3dpCameraFlyState &start = w->FlyTo.Start;
    memcpy(start.Position, &model->Node.GlobalMatrix[12], sizeof start.Position);
    // The aim node's position is the true point of interest; without such a node, a point one unit
    // ahead keeps the present direction.
    if (Y3dNode *aim = Y3d_AimNodeFind(scene, &model->Node, nullptr))
      memcpy(start.Interest, &aim->GlobalMatrix[12], sizeof start.Interest);
    else
      _PointAhead(model, start.Interest);
    start.MagnificationX = camera->Mag[0];
    start.MagnificationY = camera->Mag[1];
  }
  // Taken once the list is complete, one reference per entry, to match what _ReleaseWindows drops.
  for (int64_t i = 0; i < listCount; i++)
    list[i]->Header.RefCnt++;
  _FlyToWindows = list;
  _FlyToWindows_Count = listCount;
  _FlyToTimeLeft = _FlyToDuration = duration;
  // The interval is at least 1: a tick of 0.0005 would otherwise be cut to 0.
  _FlyToTimer = XyTimer_Add(std::max(1, (int32_t)(tick * 1000)), _TimerCameraFlyTo, nullptr);
  return _FlyToID++;
}

// Works out where the window's camera must go and either moves it at once or adds the window to
// list. No timer starts here: a result above 0 is the duration of a fly that the caller still has
// to start.
float Y3dScene_FrameCameras(Y3dScene *scene, Y3dWindow *window, Y3dWindow ***list, int64_t *count,
                            const Y3dBBox *box, uint32_t mask)
{
  Y3dModel *model = nullptr;
  Y3dCamera *camera = window ? Y3dWindow_GetActiveCamera(window, &model) : nullptr;
  if (!camera || !box)
    return 0;
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (_IsView(window, &Y3dPerspectiveView_class))
    return model && w ? _FramePerspective(scene, w, camera, model, list, count, *box, mask) : 0;
  const _Aim a = _AimOf(scene, model);
  const float *P = a.Position, r = (float)window->Aspect;
  float c[3], size[3];
  for (int i = 0; i < 3; i++) {
    c[i] = (box->Min[i] + box->Max[i]) / 2;
    size[i] = box->Max[i] - box->Min[i];
  }
  float M, position[3], interest[3];
  uint8_t flies;
  // Each flat view frames two axes and keeps the camera's coordinate on the third, along which it
  // looks: here x and z are framed and y stays.
  if (_IsView(window, &Y3dTopView_class)) {
    // The tighter direction decides. With x and z sizes of 4 and aspect 2 this is 1.6 * min(0.25,
    // 0.125) = 0.2.
    M = 1.6f * std::min(1 / size[0], 1 / (r * size[2]));
    position[0] = c[0], position[1] = P[1], position[2] = c[2];
    interest[0] = c[0], interest[1] = 0, interest[2] = c[2];
    flies = Y3dp_Prefs.FlyToOrtho;
  } else if (_IsView(window, &Y3dRightView_class)) {
    M = 1.6f * std::min(1 / size[2], 1 / (r * size[1]));
    position[0] = P[0], position[1] = c[1], position[2] = c[2];
    interest[0] = 0, interest[1] = c[1], interest[2] = c[2];
    flies = Y3dp_Prefs.FlyToOrtho;
  } else if (_IsView(window, &Y3dSchematicsView_class)) {
    // The cap of 0.136 keeps a small box from being magnified further than that.
    M = std::min(1.9f * std::min(1 / size[0], 1 / (r * size[1])), 0.136f);
    position[0] = c[0], position[1] = c[1], position[2] = P[2];
    interest[0] = c[0], interest[1] = c[1], interest[2] = 0;
    flies = Y3dp_Prefs.FlyToSchematics;
  } else {
    Y3dWindow_FrameXYView(window, scene, box->Min, box->Max, 0.9f, 0.9f);
    if (!Y3dp_Prefs.FlyToOrtho)
      return 0;
    const float t = Y3dp_Prefs.FrameToTime;
    if (t > 0)
      _AddOnce(window, list, count);
    else if (w && model)
      _PlaceCamera(w, camera, model, 1);
    return t;
  }
  // A box without extent would give an endless magnification.
  M = std::min(M, window->CurrentView->ZoomMax);
  if (flies && w && model) {
    Y3dpCameraFlyState &end = w->FlyTo.End;
    end.MagnificationX = end.MagnificationY = M;
    memcpy(end.Position, position, sizeof end.Position);
    memcpy(end.Interest, interest, sizeof end.Interest);
    end.Bank = 0;
    // Y3dp_CameraFlyTo doesn't fill in the start's field of view, so it is set here; equal ends
    // keep it constant during the fly.
    w->FlyTo.Start.FieldOfView = end.FieldOfView = camera->FOV;
    return _FlyOrPlace(w, camera, model, list, count);
  }
  // The direct way, when this view has flying switched off or there is no state to fly with: the
  // camera changes now and 0 is returned.
  camera->Mag[0] = camera->Mag[1] = M;
  Y3dCamera_LookAt(scene, camera, model, position, interest, a.Up, 0);
  return 0;
}

void Y3dWindows_RedrawByCamera(Y3dScene *scene, Y3dCamera *camera, Y3dModel *model,
                               uint32_t flags)
{
  if (!camera)
    return;
  // Other windows can show the camera only if both it and its model, when one is given, are
  // visible.
  const bool seen = camera->Object.Visible && (!model || model->Node.Visible);
  // During playback nothing is drawn here; the flags are collected on the scene instead.
  if (Y3dp_TimePanel && YtTimePanel_IsPlaying(Y3dp_TimePanel)) {
    if (scene)
      scene->PendingRedrawFlags |= flags | _CAMERA;
    return;
  }
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++)
    for (int64_t i = 0; Y3dp_Panels[p] && i < Y3dp_Panels[p]->Windows_Count; i++) {
      Y3dWindow *window = (Y3dWindow *)Y3dp_Panels[p]->Windows[i];
      if (!Y3dpWindow_Cast(window))
        continue;
      Y3dModel *m = nullptr;
      // With a model given, the window must look through the camera at that very model; the same
      // camera under another model doesn't count.
      const bool looks =
          Y3dWindow_GetActiveCamera(window, &m) == camera && (!model || m == model);
      // Three cases: windows looking through the camera, windows that can show it, and the rest,
      // which are redrawn only for flags other than _CAMERA. For a hidden camera and flags of 0x80
      // alone, the rest stay untouched.
      if (looks)
        Y3dWindow_Redraw(window, scene, flags | _CAMERA, 0, 0);
      else if (seen)
        Y3dWindow_Redraw(window, scene, flags | _WIREFRAME, 0, 0);
      else if (flags & ~_CAMERA)
        Y3dWindow_Redraw(window, scene, flags, 0, 0);
    }
  // Once, after all windows have been handled, rather than per window.
  Y3dWindows_SwapBuffers(1);
}
