// Camera control: what a press, a drag and a release do under the camera
// standby modes, the wheel zoom, zoom into region and the after-move step.
// A drag recomputes the camera from the values stored at the press and the
// pointer offset since then, never from the previous motion.
#include "yapp/CameraControl.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "ycore/Log.h"
#include "y3d/Aim.h"
#include "y3d/Change.h"
#include "y3d/Matrix.h"
#include "y3d/Ray.h"
#include "y3d/Scene.h"
#include "y3d/Vector.h"
#include "xy/Color.h"
#include "xy/Display.h"
#include "xy/Event.h"
#include "xy/String.h"
#include "yapp/CameraFly.h"
#include "yapp/PendingServices.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "ygl/Display.h"

// Turns button presses, pointer motion and wheel clicks into changes of a window's active camera.
// A press records the pointer in Y3dp_BasePtr, and the standby mode on top of the pointer mode
// stack decides which camera values go into _CameraTransformBase and which drag mode is pushed.
// Motion looks at the top mode, works out new values from that stored base, and then notifies and
// redraws; the release pops the mode through the table in _DragRelease. Region zoom keeps its
// first corner in Y3dp_UserInputContext instead and moves the camera at the release. Wheel clicks
// are applied at once, without a drag mode.
Y3dpCameraTransform _CameraTransformBase;
int64_t Y3dp_BasePtr[2] = {0, 0};
// The band drawn during a region drag. _RegionMotion shows it, and either _RemoveRegionArea or the
// fly-to callback takes it away, so both paths have to work on this one record.
Y3dpAreaFader _Y3dp_ZoomIntoRegionAreaFader = {nullptr, nullptr, 0, 0, 0, 0};

namespace {

// Dolly speeds of the left, middle and right button; the wheel dollies fast.
constexpr float _SLOW_DOLLY = 0.36f, _MEDIUM_DOLLY = 0.8f, _FAST_DOLLY = 2.0f;
// Wheel zoom of the 2D and orthographic views, per click.
constexpr float _ZOOM_IN_STEP = 0.88638496f, _ZOOM_OUT_STEP = 1.128178f;
// The Schematics view's magnification range.
constexpr float _SCHEMATICS_MAG_MIN = 0.000001f, _SCHEMATICS_MAG_MAX = 0.136f;
// Floor for the view distance. The dolly code scales the distance by a factor, so a distance that
// reached 0 could never grow again.
constexpr float _MIN_DISTANCE = 0.001f;
constexpr int _LEVEL = 8;
constexpr uint32_t _LEFT = 0x100, _MIDDLE = 0x200, _RIGHT = 0x400, _BUTTONS = 0x700;
constexpr uint32_t _SELECTION = 0x2, _CAMERA = 0x80;
const YcRGBAiColor _RegionOutline = {65535, 65535, 65535, 65535};
const YcRGBAiColor _RegionFill = {0, 6399, 65535, 10752};

// The number colour of the move messages.
uint32_t _ValueColor() { return Y3dp_Prefs.MessageRGBA8pColors[3]; }

bool _ViewIs(Y3dWindow *window, const Y3dViewClass &cls)
{
  // Compares class pointers, so it matches the exact view class and not a subclass. A window
  // without a current view matches nothing, but the window itself must not be null.
  return window->CurrentView && window->CurrentView->Header.Class == (const YClass *)&cls;
}

bool _Perspective(Y3dWindow *window) { return _ViewIs(window, Y3dPerspectiveView_class); }

bool _Orthographic(Y3dWindow *window)
{
  return _ViewIs(window, Y3dTopView_class) || _ViewIs(window, Y3dFrontView_class) ||
         _ViewIs(window, Y3dRightView_class);
}

bool _TimePanelPlays() { return Y3dp_TimePanel && YtTimePanel_IsPlaying(Y3dp_TimePanel); }

// Elements 12 to 14 of the matrix hold the translation. The result points into the node, so it
// changes with the next matrix update; copy it with _Copy3 when the old position is still needed.
const float *_Position(const Y3dNode *node) { return node->GlobalMatrix + 12; }

void _Copy3(float *to, const float *from) { memcpy(to, from, 3 * sizeof(float)); }

bool _IsModel(const Y3dNode *node)
{
  // Null gives false, so this one test is enough before a cast to Y3dModel.
  return node && _Y_IsSubClass(node->Header.Class, &Y3dModel_class);
}

Y3dNode *_Root(Y3dNode *node)
{
  // The node must not be null. A node without a parent is its own root.
  while (node->Parent)
    node = node->Parent;
  return node;
}

bool _Selected(const Y3dNode *node) { return node && node->Selection != 0; }

// The camera model's aim node and constraint (both null when it has none).
Y3dNode *_AimNode(Y3dScene *scene, Y3dModel *model, Y3dAimConstraintNodeComponent **constraint)
{
  *constraint = nullptr;
  return model ? Y3d_AimNodeFind(scene, &model->Node, constraint) : nullptr;
}

void _RedrawWindow(Y3dWindow *window, Y3dScene *scene)
{
  // The direct redraw is skipped while the time panel is playing. Redraws requested through
  // Y3dWindows_RedrawByCamera do not pass this test.
  if (!_TimePanelPlays())
    Y3dWindow_Redraw(window, scene, _CAMERA, 0, 1);
}

void _NoCamera(const char *function, Y3dWindow *window)
{
  // __LINE__ names this helper's line whoever calls it, so the function argument is what
  // identifies the caller in the output.
  printf("%s() %s:%d %sERROR%s could not get Camera for Window %s\n", function, Y_FILE_NAME,
         __LINE__, YCodeRed, YCodeNormal,
         window && window->Header.Name ? window->Header.Name : "(null)");
  fflush(stdout);
}

// A move message: two labels, each followed by its number; a third label
// may close it.
void _PrintMeasure(uint32_t numberColor, const char *label1, const char *number1,
                   const char *label2, const char *number2, const char *label3 = "")
{
  const int fg = (int)Xy_ForegroundRGBA8pColor, num = (int)numberColor;
  // The variable arguments are font, colour and text groups that end with XYSTRING_END. Numbers
  // use the fixed-width font, so the labels after them don't shift as digits change during a drag.
  Y3dp_PrintCompoundMessageVa(
      _LEVEL, 0, XYSTRING_FONT, "Default", XYSTRING_RGBA, fg, XYSTRING_TEXT, label1,
      XYSTRING_FONT, "FixedWidth", XYSTRING_RGBA, num, XYSTRING_TEXT, number1, XYSTRING_FONT,
      "Default", XYSTRING_RGBA, fg, XYSTRING_TEXT, label2, XYSTRING_FONT, "FixedWidth",
      XYSTRING_RGBA, num, XYSTRING_TEXT, number2, XYSTRING_FONT, "Default", XYSTRING_RGBA, fg,
      XYSTRING_TEXT, label3, XYSTRING_END);
}

void _PrintOrbit(float longitude, float latitude, uint32_t color)
{
  char lon[32], lat[32];
  snprintf(lon, sizeof lon, "%6.2f", longitude);
  snprintf(lat, sizeof lat, "% 6.2f", latitude);
  _PrintMeasure(color, "Orbiting camera   Longitude: ", lon, "  Latitude:", lat);
}

void _PrintDolly(float distance, Y3dModel *model, uint32_t color)
{
  char d[32], p[96];
  const float *t = _Position(&model->Node);
  snprintf(d, sizeof d, "%6.2f", distance);
  // The space flag reserves a column for the sign: 1.5 prints as " 1.5000" and -1.5 as "-1.5000",
  // so the message keeps its width when a coordinate crosses zero.
  snprintf(p, sizeof p, "% 7.4f, % 7.4f, % 7.4f", t[0], t[1], t[2]);
  _PrintMeasure(color, "Dollying camera   View distance:", d, "    Position: ", p);
}

// The camera position and the point it looks at: the aim node's position,
// else one unit ahead along the viewing direction.
void _StoreTrackBase(Y3dModel *model, Y3dNode *aimNode)
{
  Y3dpCameraTransform &base = _CameraTransformBase;
  _Copy3(base.BasePosition, _Position(&model->Node));
  if (aimNode) {
    _Copy3(base.BaseInterest, _Position(aimNode));
    return;
  }
  // For a rotation the inverse is the transpose, so its elements 2, 6 and 10 are the camera's own
  // z axis. The camera looks along negative z, hence the subtraction: an unrotated camera at (0,
  // 0, 5) gets the interest point (0, 0, 4).
  Y3dMatrix inverse;
  Y3dMatrix_Invert3x4(model->Node.GlobalMatrix, inverse);
  for (int i = 0; i < 3; i++)
    base.BaseInterest[i] = base.BasePosition[i] - inverse[2 + 4 * i];
}

void _StoreZoomBase(Y3dCamera *camera)
{
  // Field of view and magnification are both stored because the press doesn't know which one the
  // drag will change: _FOVZoom starts from the first, _MagZoom from the other two.
  _CameraTransformBase.FieldOfView = camera->FOV;
  _CameraTransformBase.MagnificationX = camera->Mag[0];
  _CameraTransformBase.MagnificationY = camera->Mag[1];
}

// Orbit angles of the model about its aim node into the drag base: false
// when they can't be computed.
bool _StoreOrbitBase(Y3dScene *scene, Y3dModel *model, Y3dNode *aimNode)
{
  return Y3d_AimConstraintCalcOrbit(scene, &model->Node, aimNode, &_CameraTransformBase.Longitude,
                                    &_CameraTransformBase.Latitude) == 0;
}

void _ZoomMode(Y3dPointerMode *mode, Y3dCamera *camera)
{
  _StoreZoomBase(camera);
  Y3dp_PushPointerMode(mode, nullptr);
  _CameraPrintZoom(camera, Xy_ForegroundRGBA8pColor);
}

void _DollyMode(Y3dPointerMode *mode, Y3dAimConstraintNodeComponent *constraint, Y3dModel *model)
{
  // The constraint is read without a test; the caller has to make sure that it exists.
  _CameraTransformBase.Distance = constraint->Distance;
  Y3dp_PushPointerMode(mode, nullptr);
  _PrintDolly(constraint->Distance, model, Xy_ForegroundRGBA8pColor);
}

void _OrbitMode(Y3dPointerMode *mode, Y3dScene *scene, Y3dModel *model, Y3dNode *aimNode)
{
  // Without start angles no mode is pushed, so the motion that follows is not taken for an orbit.
  if (!_StoreOrbitBase(scene, model, aimNode))
    return;
  Y3dp_PushPointerMode(mode, nullptr);
  _PrintOrbit(_CameraTransformBase.Longitude, _CameraTransformBase.Latitude,
              Xy_ForegroundRGBA8pColor);
}

void _TrackMode(Y3dPointerMode *mode, Y3dModel *model, Y3dNode *aimNode)
{
  _StoreTrackBase(model, aimNode);
  Y3dp_PushPointerMode(mode, nullptr);
}

// The press under a standby mode; false when the top mode is none of them.
bool _StandbyPress(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera, Y3dModel *model,
                   int32_t x, int32_t y, int32_t button)
{
  // The standby mode picks the branch and the button picks the drag mode within it. A button that
  // a branch has no use for pushes nothing, yet the press still counts as handled and the result
  // is true.
  Y3dPointerMode *top = Y3dPointerMode_GetCurrent();
  Y3dAimConstraintNodeComponent *constraint = nullptr;
  Y3dNode *aimNode = _AimNode(scene, model, &constraint);
  const bool perspective = _Perspective(window);
  if (top == Y3dpPointerModeORBIT_STANDBY) {
    // An orbit needs a radius: at distance 0 the camera sits on its aim point and has no longitude
    // or latitude about it.
    if (perspective && model && constraint && constraint->Distance != 0) {
      Y3dp_PushPointerMode(Y3dpPointerModeORBIT, nullptr);
      _StoreOrbitBase(scene, model, aimNode);
    }
  } else if (top == Y3dpPointerModeDOLLY_STANDBY) {
    if (perspective && model && constraint) {
      _CameraTransformBase.Distance = constraint->Distance;
      Y3dp_PushPointerMode(Y3dpPointerModeDOLLY, nullptr);
    }
  } else if (top == Y3dpPointerModeBANK_STANDBY) {
    if (model && aimNode && constraint) {
      _CameraTransformBase.Bank = constraint->Roll;
      Y3dp_PushPointerMode(Y3dpPointerModeBANK, nullptr);
    }
  } else if (top == Y3dpPointerModeZ_TRACK_ZOOM_STANDBY) {
    if (button == 1) {
      // The mode is pushed even when there is no model or aim node to store. The motion then
      // changes nothing, since a Perspective window demands both before it tracks and _Track
      // refuses the other views.
      if (model && aimNode)
        _StoreTrackBase(model, aimNode);
      Y3dp_PushPointerMode(Y3dpPointerModeZ_TRACK_ZOOM_TRACK, nullptr);
    } else if (button == 2) {
      _ZoomMode(Y3dpPointerModeZ_TRACK_ZOOM_ZOOM, camera);
    }
  } else if (top == Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY ||
             top == Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY) {
    const bool ctrl = top == Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY;
    if (button == 3) {
      // The fixed corner of the region. No camera values are stored, because _ZoomIntoRegion
      // derives the target from rays through the two corners.
      Y3dp_UserInputContext.X = x;
      Y3dp_UserInputContext.Y = y;
      Y3dp_PushPointerMode(ctrl ? Y3dpPointerModeCTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION
                                : Y3dpPointerModeZ_SCROLL_ZOOM_SELECT_ZOOM_REGION,
                           nullptr);
    } else if (button == 2) {
      _ZoomMode(ctrl ? Y3dpPointerModeCTRL_SCROLL_ZOOM_ZOOM : Y3dpPointerModeZ_SCROLL_ZOOM_ZOOM,
                camera);
    } else if (button == 1 && model) {
      _TrackMode(ctrl ? Y3dpPointerModeCTRL_SCROLL_ZOOM_SCROLL
                      : Y3dpPointerModeZ_SCROLL_ZOOM_SCROLL,
                 model, aimNode);
    }
  } else if (top == Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY) {
    // This standby mode pushes the ALT_NONE_SCROLL_ZOOM modes, so its drags end up in _MagZoom and
    // _Scroll, not in _Track.
    if (button == 3) {
      _ZoomMode(Y3dpPointerModeALT_NONE_SCROLL_ZOOM_ZOOM, camera);
    } else if (button == 2 && model) {
      Y3dpCameraTransform &base = _CameraTransformBase;
      _Copy3(base.BasePosition, _Position(&model->Node));
      // The interest point comes from the model's aim and not from an aim node, so this scroll
      // also works for a camera that has none.
      Y3dModel_GetAim(scene, model, base.BaseInterest, nullptr, nullptr, nullptr, nullptr);
      Y3dp_PushPointerMode(Y3dpPointerModeALT_NONE_SCROLL_ZOOM_SCROLL, nullptr);
    }
  } else if (top == Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY ||
             top == Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY) {
    const bool ctrl = top == Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY;
    // Both families need the model and its constraint. Without them no mode is pushed, but the
    // press is still reported as handled; the CTRL family also prints which of the two is absent.
    if (!model || !constraint) {
      if (ctrl)
        printf(!model ? "%s() %s:%d FIXMECAMERA no Model found for Camera\n"
                      : "%s() %s:%d FIXMECAMERA no AimNode found for Camera\n",
               __func__, Y_FILE_NAME, __LINE__);
      fflush(stdout);
      return true;
    }
    // The ALT family orbits, tracks and dollies with buttons 1, 2 and 3,
    // the CTRL family orbits, dollies and tracks.
    const int track = ctrl ? 3 : 2, dolly = ctrl ? 2 : 3;
    if (button == 1)
      _OrbitMode(ctrl ? Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_ORBIT
                      : Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_ORBIT,
                 scene, model, aimNode);
    else if (button == track)
      _TrackMode(ctrl ? Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_TRACK
                      : Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_TRACK,
                 model, aimNode);
    else if (button == dolly)
      _DollyMode(ctrl ? Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_DOLLY
                      : Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_DOLLY,
                 constraint, model);
  } else {
    return false;
  }
  return true;
}

// A wheel click (and the clicks of the same button queued behind it);
// false when the camera is gone.
bool _ScrollWheel(Y3dpWindow *window, int32_t x, int32_t y, int32_t button)
{
  if (!Y3dWindow_GetActiveCamera(&window->Window, nullptr)) {
    _NoCamera(__func__, &window->Window);
    return false;
  }
  int32_t queued = 0;
  if (window->GLDrawingW && window->GLXDrawable)
    if (struct _XDisplay *display = XyX_Display(window->GLDrawingW))
      queued = XyX_UnbufferButtonEvents(display, window->GLXDrawable, (uint32_t)button);
  // Clicks already waiting are taken off the queue and applied together: with 3 queued behind this
  // one, n is 4 and the camera is changed and redrawn once instead of four times.
  const int32_t n = queued + 1;
  // The comparison of two truth values flips the direction with the preference. With
  // MouseWheelForwardZoomIn set, button 4 zooms in; with it clear, button 4 zooms out and button
  // 5, where both sides are false, zooms in.
  const bool zoomIn = (button == 4) == (Y3dp_Prefs.MouseWheelForwardZoomIn != 0);
  (zoomIn ? _ZoomIn : _ZoomOut)(&window->Window, n, x, y);
  // Zooming the Schematics view with the wheel clears its AutoFrame; a wheel click in another view
  // leaves that setting alone.
  if (window->Window.CurrentView == window->SchematicsView)
    window->SchematicsViewRecord.AutoFrame = 0;
  return true;
}

// The wheel steps: dolly in a Perspective window by factor per click,
// else divide the magnification by step per click, keeping the point under
// the pointer in place.
void _WheelZoom(Y3dWindow *window, int32_t count, int32_t x, int32_t y, float dollyExponent,
                float step)
{
  if (!Y3dpWindow_Cast(window))
    return;
  Y3dScene *scene = Y3d_Scene;
  Y3dModel *model = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, &model);
  if (!camera)
    return;
  Y3dAimConstraintNodeComponent *constraint = nullptr;
  Y3dNode *aimNode = _AimNode(scene, model, &constraint);
  if (_Perspective(window)) {
    // A positive exponent gives a factor below 1 and brings the camera nearer. With an exponent of
    // 10 the factor is about 0.904, so three clicks take a distance of 10 to about 7.4; an
    // exponent of -10 gives about 1.106 and moves away.
    const float c = powf(0.99f, dollyExponent);
    float distance = 0;
    Y3dModel_GetAim(scene, model, nullptr, nullptr, &distance, nullptr, nullptr);
    for (int32_t i = 0; i < count; i++)
      distance = std::max(distance * c, _MIN_DISTANCE);
    // The distance is set through the constraint, so a camera without one is left as it is and
    // nothing is redrawn.
    if (!constraint)
      return;
    Y3dAimConstraint_SetDistance(scene, constraint, model, aimNode, distance);
    _PrintDolly(distance, model, _ValueColor());
    _CameraChanged(scene, camera, model, aimNode, constraint);
    return;
  }
  const Y3dView *view = window->CurrentView;
  Y3dRay before, after;
  // The first ray has to be cast before the magnification changes, because its origin records
  // which point was under the pointer. A camera without a model can't be moved, so it zooms about
  // the view's centre.
  const bool keepPoint =
      Y3dp_Prefs.ZoomToPointer && model && Y3dWindow_CastPrimaryRay(window, x, y, &before, nullptr);
  // The two wheel steps are reciprocals of each other, so a click in and a click out cancel: 1 /
  // 0.88638 is about 1.12818, and dividing that by 1.128178 gives 1 again. Once a click has been
  // cut off by ZoomMin or ZoomMax this no longer holds.
  for (int32_t i = 0; i < count; i++)
    for (float &mag : camera->Mag)
      mag = std::clamp(mag / step, view->ZoomMin, view->ZoomMax);
  if (keepPoint && Y3dWindow_CastPrimaryRay(window, x, y, &after, nullptr)) {
    for (int i = 0; i < 3; i++) {
      // How far the point under the pointer has drifted. If the ray started at x = 3 and starts at
      // 2.66 after one click in, d is 0.34, and moving the camera by that much puts the old point
      // back under the pointer. The aim node gets the same shift, so the viewing direction stays
      // the same.
      const float d = before.Origin[i] - after.Origin[i];
      model->Transform.Translation[i] += d;
      if (_IsModel(aimNode))
        ((Y3dModel *)aimNode)->Transform.Translation[i] += d;
    }
    // The translations were written directly, so the matrices must be rebuilt before
    // _CameraChanged runs the callbacks and asks for a redraw.
    Y3dNodeHrc_UpdateMatrices(_Root(&model->Node), 0);
  }
  _CameraPrintZoom(camera, _ValueColor());
  _CameraChanged(scene, camera, model, aimNode, constraint);
}

bool _Held(uint32_t state, uint32_t buttons) { return (state & buttons) != 0; }

// The held buttons of a zoom drag: exactly the middle or exactly the right.
bool _ZoomButtons(uint32_t state)
{
  // Masking leaves out modifier keys, but a second mouse button counts: middle and right together
  // give 0x600, which equals neither, and the zoom handlers then return -71.
  const uint32_t held = state & _BUTTONS;
  return held == _MIDDLE || held == _RIGHT;
}

bool _ModeIn(Y3dPointerMode *mode, std::initializer_list<Y3dPointerMode *> modes)
{
  return mode && std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// A drag mode of camera control, whose motion it applies: the button whose
// release pops the mode (0: any) and the release's answer, whichever button
// was released.
struct _Release {
  Y3dPointerMode *Mode;
  // Two buttons can pop a mode because the ALT dolly mode accepts button 2 as well as 3; the other
  // rows repeat the same button or use 0.
  int32_t Button, OtherButton;
  int Result;
};

// The release row of a drag mode; false for a mode that is none.
bool _DragRelease(Y3dPointerMode *mode, _Release *release = nullptr)
{
  // This table also tells the motion handler which modes are drags, so a new drag mode needs a row
  // here or both its motion and its release are ignored. For example, releasing button 1 during
  // the ALT dolly returns 1 but leaves the mode on the stack, while releasing button 2 or 3 pops
  // it.
  const _Release table[] = {
      {Y3dpPointerModeZ_TRACK_ZOOM_TRACK, 0, 0, 0},
      {Y3dpPointerModeCTRL_SCROLL_ZOOM_SCROLL, 0, 0, 0},
      {Y3dpPointerModeZ_SCROLL_ZOOM_SCROLL, 0, 0, 0},
      {Y3dpPointerModeALT_NONE_TRACK_ZOOM_TRACK, 0, 0, 0},
      {Y3dpPointerModeALT_NONE_SCROLL_ZOOM_SCROLL, 0, 0, 0},
      {Y3dpPointerModeZ_TRACK_ZOOM_ZOOM, 0, 0, 0},
      {Y3dpPointerModeCTRL_SCROLL_ZOOM_ZOOM, 0, 0, 0},
      {Y3dpPointerModeZ_SCROLL_ZOOM_ZOOM, 0, 0, 0},
      {Y3dpPointerModeALT_NONE_SCROLL_ZOOM_ZOOM, 0, 0, 0},
      {Y3dpPointerModeORBIT, 0, 0, 0},
      {Y3dpPointerModeDOLLY, 0, 0, 0},
      {Y3dpPointerModeBANK, 0, 0, 0},
      {Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_ORBIT, 1, 1, 0},
      {Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_ORBIT, 1, 1, 1},
      {Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_TRACK, 2, 2, 1},
      {Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_DOLLY, 2, 2, 1},
      {Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_DOLLY, 2, 3, 1},
      {Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_TRACK, 3, 3, 1},
  };
  // Tested before the search, so that an empty mode can't match a row whose own mode pointer is
  // null.
  if (!mode)
    return false;
  for (const _Release &row : table)
    if (row.Mode == mode) {
      if (release)
        *release = row;
      return true;
    }
  return false;
}

int _RegionMotion(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y, uint32_t state)
{
  // The band follows the pointer just while a button is held. The corner from the press stays
  // fixed and the other corner is the current position.
  if (!_Held(state, _BUTTONS))
    return -71;
  Y3dpAreaFader_Show(&_Y3dp_ZoomIntoRegionAreaFader, window, &_RegionOutline, &_RegionFill,
                     Y3dp_UserInputContext.X, Y3dp_UserInputContext.Y, x, y);
  Y3dWindow_Redraw(window, scene, _SELECTION, 0, 1);
  return 0;
}

int _Orbit(Y3dScene *scene, Y3dCamera *camera, Y3dModel *model, Y3dNode *aimNode,
           Y3dAimConstraintNodeComponent *constraint, int32_t dx, int32_t dy, uint32_t state)
{
  const Y3dpCameraTransform &base = _CameraTransformBase;
  // The left button turns both angles, the middle one the longitude alone and the right one the
  // latitude alone; an angle that isn't dragged keeps the constraint's current value. With a
  // stored longitude of 30, a step of 0.5 and the pointer 20 pixels to the right, the new
  // longitude is 20.
  const float longitude = _Held(state, _LEFT | _MIDDLE)
                              ? base.Longitude - (float)dx * Y3dp_Prefs.OrbitStepLon
                              : constraint->OrbitAzimuth;
  float latitude = _Held(state, _LEFT | _RIGHT)
                       ? base.Latitude + (float)dy * Y3dp_Prefs.OrbitStepLat
                       : constraint->OrbitElevation;
  // Stops short of the poles, where the viewing direction would line up with the up axis and leave
  // the camera's roll undefined.
  latitude = std::clamp(latitude, -89.0f, 89.0f);
  Y3dAimConstraint_Orbit(constraint, &model->Node, aimNode, longitude, latitude);
  _CameraChanged(scene, camera, model, aimNode, constraint);
  _PrintOrbit(constraint->OrbitAzimuth, constraint->OrbitElevation, _ValueColor());
  return 0;
}

int _Dolly(Y3dScene *scene, Y3dCamera *camera, Y3dModel *model, Y3dNode *aimNode,
           Y3dAimConstraintNodeComponent *constraint, int32_t dy, uint32_t state)
{
  // With several buttons held the last test wins, so right beats middle and middle beats left.
  // With none held the speed stays 0, the factor below becomes 1 and the camera returns to the
  // stored distance.
  float speed = 0;
  if (_Held(state, _LEFT))
    speed = _SLOW_DOLLY;
  if (_Held(state, _MIDDLE))
    speed = _MEDIUM_DOLLY;
  if (_Held(state, _RIGHT))
    speed = _FAST_DOLLY;
  // The speed enters squared, which spreads the buttons far apart. With a DollyStep of 1 and the
  // pointer 25 pixels down, the right button has an exponent of 100 and takes a distance of 10 to
  // about 3.66, while the left one has 3.24 and reaches about 9.68.
  const float s = Y3dp_Prefs.DollyStep * speed;
  const float distance = std::max(
      _CameraTransformBase.Distance * powf(0.99f, (float)dy * s * s), _MIN_DISTANCE);
  Y3dAimConstraint_SetDistance(scene, constraint, model, aimNode, distance);
  _PrintDolly(distance, model, _ValueColor());
  _CameraChanged(scene, camera, model, aimNode, constraint);
  return 0;
}

int _Bank(Y3dScene *scene, Y3dCamera *camera, Y3dModel *model, Y3dNode *aimNode,
          Y3dAimConstraintNodeComponent *constraint, int32_t dx, int32_t dy, uint32_t state)
{
  if (!_Held(state, _BUTTONS))
    return 0;
  // Right lowers the angle and down raises it: from 0, with a step of 0.5, 10 pixels right and 4
  // down give -5 + 2 = -3. The angle is neither limited nor wrapped.
  const float bank = _CameraTransformBase.Bank - (float)dx * Y3dp_Prefs.BankStep +
                     (float)dy * Y3dp_Prefs.BankStep;
  constraint->Roll = bank;
  // Local copies are needed because _Position points into the nodes' matrices, which the
  // constraint update may rewrite while it still needs the old points.
  float position[3], interest[3];
  _Copy3(position, _Position(&model->Node));
  _Copy3(interest, _Position(aimNode));
  Y3d_AimConstraintUpdateMatrices(model, position, interest, constraint->AimVector,
                                  constraint->UpVector, 1, bank);
  Y3d_AimConstraintUpdate(scene, model, position, interest, constraint->UpVector, bank);
  if (_Selected(&model->Node) || _Selected(aimNode))
    Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 0);
  Y3dp_PrintMessage(_LEVEL, 0, "Banking camera: bank angle: %.4f", bank);
  _CameraChanged(scene, camera, model, aimNode, constraint);
  return 0;
}

int _Track(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera, Y3dModel *model,
           Y3dNode *aimNode, Y3dAimConstraintNodeComponent *constraint, int32_t dx, int32_t dy)
{
  if (!_Perspective(window))
    return -71;
  if (!constraint)
    return 0;
  float offset[3];
  // dx and dy are the whole offset since the press, so the result is added to the stored
  // positions; adding it to the current ones would count earlier motion again.
  Y3d_Track(model->Node.GlobalMatrix, (float)dx, (float)dy, offset, constraint->Distance,
            camera->FOV, (float)window->Height, Y3dp_Prefs.TrackStep);
  if (_IsModel(aimNode)) {
    const Y3dpCameraTransform &base = _CameraTransformBase;
    // Camera and aim node move by the same offset, which keeps both the viewing direction and the
    // distance between them.
    for (int i = 0; i < 3; i++) {
      model->Transform.Translation[i] = base.BasePosition[i] + offset[i];
      ((Y3dModel *)aimNode)->Transform.Translation[i] = base.BaseInterest[i] + offset[i];
    }
    // The two nodes may hang in different hierarchies. Each root is updated, but a shared one just
    // once.
    Y3dNode *cameraRoot = _Root(&model->Node), *aimRoot = _Root(aimNode);
    Y3dNodeHrc_UpdateMatrices(cameraRoot, 0);
    if (aimRoot != cameraRoot)
      Y3dNodeHrc_UpdateMatrices(aimRoot, 0);
  }
  _CameraChanged(scene, camera, model, aimNode, constraint);
  return 0;
}

int _Scroll(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera, Y3dModel *model, int32_t dx,
            int32_t dy)
{
  // Scrolling is for the flat views. In a Perspective window, or without a model, the window is
  // merely redrawn.
  if (!_Perspective(window) && model) {
    const float *m = model->Node.GlobalMatrix;
    const float w = (float)window->Width;
    float u, v;
    if (_Orthographic(window)) {
      // World units per pixel, as the view's width spans 2 / Mag[0] units. With a width of 800 and
      // a magnification of 0.1 that is 20 units, or 0.025 per pixel, so a drag of 40 pixels to the
      // right moves the camera 1 unit to the left and the scene follows the pointer.
      const float k = 2 / w / camera->Mag[0];
      u = -(float)dx * k;
      v = (float)dy * k;
    } else {
      // The other views may have different magnifications per axis, so the vertical offset uses
      // Mag[1]. Both axes are still measured against the window's width.
      u = -(float)dx * 2 / w / camera->Mag[0];
      v = (float)dy * 2 / w / camera->Mag[1];
    }
    Y3dMatrix inverse;
    Y3dMatrix_Invert3x4(m, inverse);
    const Y3dpCameraTransform &base = _CameraTransformBase;
    float position[3], interest[3], up[3];
    for (int i = 0; i < 3; i++) {
      // Elements 0 to 2 and 4 to 6 of the matrix are the camera's right and up axes, so the
      // pointer's offset becomes a shift within the view plane.
      const float offset = u * m[i] + v * m[4 + i];
      position[i] = base.BasePosition[i] + offset;
      interest[i] = base.BaseInterest[i] + offset;
      // The camera's present up axis, read from the inverse and passed to the look-at so that
      // scrolling doesn't roll the view.
      up[i] = inverse[1 + 4 * i];
    }
    Y3dCamera_LookAt(scene, camera, model, position, interest, up, 0);
  }
  _RedrawWindow(window, scene);
  return 0;
}

int _FOVZoom(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera, int32_t dx, int32_t dy,
             uint32_t state)
{
  if (!_ZoomButtons(state))
    return -71;
  if (_Perspective(window)) {
    // The cast isn't tested here; the motion handler has already turned away windows for which it
    // fails.
    const float *limits = Y3dpWindow_Cast(window)->FOVLimits;
    const float a = Y3d_2DInputTo1D(-(float)dx, (float)dy);
    // Each unit of drag is worth 0.2 degrees: from a stored 36, an input of 50 gives 46, cut to
    // the window's limits.
    camera->FOV = std::clamp(_CameraTransformBase.FieldOfView + 0.2f * a, limits[0], limits[1]);
    // A new field of view moves no node, so the camera's callbacks and the redraw are called
    // directly instead of through _CameraChanged, which would also collect transform changes.
    Y3dCallbackReason reason = {Y3DREASON_CAMERA, 0, 0};
    Y3d_CallCallbacks(camera, (Y3dSceneCallback *)camera->Callbacks, camera->Callbacks_Count,
                      &reason);
    _CameraPrintZoom(camera, _ValueColor());
    Y3dWindows_RedrawByCamera(scene, camera, nullptr, 0);
  }
  _RedrawWindow(window, scene);
  return 0;
}

int _MagZoom(Y3dpWindow *window, Y3dScene *scene, Y3dCamera *camera, int32_t dx, int32_t dy,
             uint32_t state)
{
  if (!_ZoomButtons(state))
    return -71;
  Y3dWindow *w = &window->Window;
  const Y3dView *view = w->CurrentView;
  // Dividing by p multiplies by 0.99 to the power of the drag value. A value of 50 takes a
  // magnification of 0.1 to about 0.06 and shows more of the scene, in the same sense as a
  // positive value widens the field of view in _FOVZoom.
  const float p = powf(0.99f, -Y3d_2DInputTo1D(-(float)dx, (float)dy));
  const float base[2] = {_CameraTransformBase.MagnificationX, _CameraTransformBase.MagnificationY};
  bool changed = true;
  if (_Orthographic(w) || _ViewIs(w, Y3dTextureView_class)) {
    // Both axes are set from the stored horizontal value, so the scale stays uniform.
    camera->Mag[0] = camera->Mag[1] = std::clamp(base[0] / p, view->ZoomMin, view->ZoomMax);
  } else if (_ViewIs(w, Y3dSchematicsView_class)) {
    camera->Mag[0] = camera->Mag[1] =
        std::clamp(base[0] / p, _SCHEMATICS_MAG_MIN, _SCHEMATICS_MAG_MAX);
  } else if (_ViewIs(w, Y3dAnimationView_class)) {
    // Each axis is scaled from its own stored value, which keeps their ratio until one of them
    // meets a limit.
    camera->Mag[0] = std::clamp(base[0] / p, view->ZoomMin, view->ZoomMax);
    camera->Mag[1] = std::clamp(base[1] / p, view->ZoomMin, view->ZoomMax);
  } else {
    // The remaining views, Perspective among them, keep their magnification, but the window is
    // still redrawn.
    changed = false;
  }
  if (changed)
    _CameraPrintZoom(camera, _ValueColor());
  _RedrawWindow(w, scene);
  return 0;
}

// The magnification M and the camera's new position and interest that
// show the region (min, max) in a Top, Right or Schematics view; false for
// the other views.
bool _RegionTarget(Y3dWindow *window, const float min[3], const float max[3], const float c[3],
                   const float P[3], const float A0[3], float *M, float position[3],
                   float interest[3])
{
  // The view shows 2 / M units across and 2 / (M * r) units down, and the smaller candidate is
  // taken so that the whole region fits. With r = 2, a region 10 wide and 4 high gives min(1/10,
  // 1/8) = 0.1 and M = 0.2, which shows 10 by 5 units. A side of length 0 gives infinity and drops
  // out of the minimum; if both are 0 the upper limit is used.
  const float r = (float)window->Aspect, maxMag = window->CurrentView->ZoomMax;
  if (_ViewIs(window, Y3dTopView_class)) {
    *M = std::min(maxMag, 2 * std::min(1 / (max[0] - min[0]), 1 / (r * (max[2] - min[2]))));
    // The centre of the region replaces the two coordinates in the view plane, while camera and
    // interest keep their own y, the axis this view looks along. The next two cases do the same
    // for x and z.
    const float p[3] = {c[0], P[1], c[2]}, i[3] = {c[0], A0[1], c[2]};
    _Copy3(position, p), _Copy3(interest, i);
  } else if (_ViewIs(window, Y3dRightView_class)) {
    *M = std::min(maxMag, 2 * std::min(1 / (max[2] - min[2]), 1 / (r * (max[1] - min[1]))));
    const float p[3] = {P[0], c[1], c[2]}, i[3] = {A0[0], c[1], c[2]};
    _Copy3(position, p), _Copy3(interest, i);
  } else if (_ViewIs(window, Y3dSchematicsView_class)) {
    *M = std::min(_SCHEMATICS_MAG_MAX,
                  2 * std::min(1 / (max[0] - min[0]), 1 / (r * (max[1] - min[1]))));
    const float p[3] = {c[0], c[1], P[2]}, i[3] = {c[0], c[1], A0[2]};
    _Copy3(position, p), _Copy3(interest, i);
  } else {
    // The outputs are left unset here, so the caller must not read them after false. The Front
    // view ends up here too and is framed by the caller in another way.
    return false;
  }
  return true;
}

void _Fly(Y3dWindow *window, Y3dScene *scene)
{
  // The extra reference keeps the window alive during the fly-to call, and _Y_Delete below is its
  // counterpart. A return added between the two would leave the count too high.
  window->Header.RefCnt++;
  Y3dWindow *windows[1] = {window};
  Y3dp_CameraFlyTo(windows, 1, scene, _CameraCB_ZoomIntoRegion, Y3dp_Prefs.FrameToTime,
                   Y3dp_Prefs.FlyToStep);
  _Y_Delete(&window->Header);
}

void _RemoveRegionArea()
{
  Y3dpAreaFader &fader = _Y3dp_ZoomIntoRegionAreaFader;
  if (fader.Window && fader.Area)
    Y3dWindow_AreaRemove(fader.Window, fader.Area);
  // Cleared even when there was nothing to remove, so that a second call can't remove the same
  // area twice.
  fader.Area = nullptr;
}

int _ZoomIntoRegion(Y3dWindow *window, Y3dScene *scene, Y3dPointerMode *mode, int32_t x,
                    int32_t y)
{
  // Popped before anything can return, so the region mode ends whether or not a camera is found.
  Y3dp_PopPointerMode(mode);
  Y3dRay a, b;
  Y3dModel *model = nullptr;
  Y3dCamera *camera = Y3dWindow_CastPrimaryRay(window, Y3dp_UserInputContext.X,
                                               Y3dp_UserInputContext.Y, &a, &model);
  if (!camera || !model) {
    Y3dWindows_RedrawByChangeFlags(scene, _SELECTION);
    return 1;
  }
  Y3dWindow_CastPrimaryRay(window, x, y, &b, nullptr);
  float min[3], max[3], c[3];
  for (int i = 0; i < 3; i++) {
    // Sorting the corners per axis keeps the extents from turning negative, whichever way the
    // region was dragged; _RegionTarget divides by them.
    min[i] = std::min(a.Origin[i], b.Origin[i]);
    max[i] = std::max(a.Origin[i], b.Origin[i]);
    c[i] = (min[i] + max[i]) / 2;
  }
  float P[3], A0[3], up[3];
  _Copy3(P, _Position(&model->Node));
  Y3dModel_GetAim(scene, model, A0, nullptr, nullptr, up, nullptr);
  Y3dpWindow *app = Y3dpWindow_Cast(window);
  if (!app)
    return 0;
  float M = 0, position[3], interest[3];
  const bool region = _RegionTarget(window, min, max, c, P, A0, &M, position, interest);
  if (region) {
    const bool schematics = _ViewIs(window, Y3dSchematicsView_class);
    if (schematics ? Y3dp_Prefs.FlyToSchematics : Y3dp_Prefs.FlyToOrtho) {
      // When flying, only the end state is written here and the camera itself isn't touched. The
      // band stays up as well, since _CameraCB_ZoomIntoRegion fades it at the end of the flight.
      Y3dpFlyTo &f = app->FlyTo;
      f.End.MagnificationX = f.End.MagnificationY = M;
      _Copy3(f.End.Position, position);
      _Copy3(f.End.Interest, interest);
      f.End.Bank = 0;
      // Start and end get the same field of view, so the flight changes position and magnification
      // but not the lens.
      f.Start.FieldOfView = f.End.FieldOfView = camera->FOV;
      _Fly(window, scene);
      return 1;
    }
    // Without a flight the camera jumps straight to the target, and the band must be removed here
    // because no callback will do it.
    camera->Mag[0] = camera->Mag[1] = M;
    _RemoveRegionArea();
    Y3dCamera_LookAt(scene, camera, model, position, interest, up, 0);
  } else if (!_Perspective(window)) {
    // The corners go in sorted, so that a drag towards the top left frames
    // the same rectangle as one towards the bottom right.
    Y3dWindow_FrameXYView(window, scene, min, max, 1 - 0.04f / (float)window->Aspect, 0.96f);
    if (Y3dp_Prefs.FlyToOrtho) {
      _Fly(window, scene);
      return 1;
    }
    _RemoveRegionArea();
  } else {
    // A Perspective window gets no region zoom; the band is just taken away.
    _RemoveRegionArea();
  }
  Y3dWindows_RedrawByChangeFlags(scene, _SELECTION);
  return 1;
}

} // namespace

void Y3dp_CameraTransformInit(Y3dpCameraTransform *record)
{
  // The values are positional, so they have to follow the order of the fields in
  // Y3dpCameraTransform; reordering that struct changes their meaning without an error wherever
  // the types still fit.
  if (record)
    *record = {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 36, 1, 1, 0, 0, 1, 0};
}

float Y3d_2DInputTo1D(float a, float b)
{
  // Folds a two-dimensional offset into one signed amount of length at most L. By angle, a length
  // of 10 gives 10 at 0 degrees, 0 at 45, -10 from 90 to 180, 0 again at 225 and 10 from 270 up.
  // The value runs evenly between these points, so a drag that turns slowly never makes the zoom
  // jump. An offset of zero gives 0 at any angle.
  float t = Y3d_GetAngle2D_deg(a, b);
  if (t < 0)
    t += 360;
  const float L = sqrtf(a * a + b * b);
  // The limit matters when a tiny negative angle plus 360 rounds to exactly 360, which would give
  // sector 8.
  const int k = std::min((int)(t / 45), 7);
  const float r = t - 45.0f * (float)k;
  switch (k) {
  case 0:
    return L * (45 - r) / 45;
  case 1:
    return -L * r / 45;
  case 2:
  case 3:
    return -L;
  case 4:
    return -L * (45 - r) / 45;
  case 5:
    return L * r / 45;
  default:
    return L;
  }
}

void _CameraPrintZoom(Y3dCamera *camera, uint32_t numberColor)
{
  if (!camera)
    return;
  char n1[32], n2[32];
  // Orthographic optics report the two magnifications; other optics, or a camera without an optics
  // class, report the field of view.
  if (camera->OpticsClass && _Y_IsSubClass(camera->OpticsClass, &Y3dOpticsOrthographic_class)) {
    snprintf(n1, sizeof n1, " %6.4f", camera->Mag[0]);
    snprintf(n2, sizeof n2, " %6.4f", camera->Mag[1]);
    _PrintMeasure(numberColor, "Zooming camera:  X:", n1, "   Y:", n2);
  } else {
    snprintf(n1, sizeof n1, "%6.2f", camera->FOV);
    _PrintMeasure(numberColor, "Zooming   (V) Field of view:", n1, " degrees", "");
  }
}

void _CameraChanged(Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel, Y3dNode *aimNode,
                    Y3dAimConstraintNodeComponent *constraint)
{
  // Common last step after a camera move. The order is panel, node outputs, camera callbacks, then
  // redraw, so listeners have run before the windows are asked to draw. Without a model the flags
  // stay 0, and without a camera just the callbacks are skipped.
  uint32_t flags = 0;
  if (cameraModel) {
    const bool selected = _Selected(&cameraModel->Node);
    if (selected)
      Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 0);
    flags = Y3dNodeHrc_GetTransformChangeFlagsByObjects(&cameraModel->Node);
    if (aimNode && constraint) {
      flags |= Y3dNodeHrc_GetTransformChangeFlagsByObjects(aimNode);
      // The panel was already refreshed if the camera model is selected, so it is updated at most
      // once here even when both nodes are selected.
      if (_Selected(aimNode) && !selected)
        Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 0);
    }
    Y3dNodeHrc_CallNodeOutputs(&cameraModel->Node, nullptr);
  }
  if (camera) {
    Y3dCallbackReason reason = {Y3DREASON_CAMERA, 0, 0};
    Y3d_CallCallbacks(camera, (Y3dSceneCallback *)camera->Callbacks, camera->Callbacks_Count,
                      &reason);
  }
  Y3dWindows_RedrawByCamera(scene, camera, cameraModel, flags);
}

void _ZoomIn(Y3dWindow *window, int32_t count, int32_t x, int32_t y)
{
  // With a DollyStep of 1 the exponent is 2 * 1 * 5 = 10 per click. _ZoomOut passes the negated
  // exponent and the reciprocal step, so the two directions undo each other in both kinds of view.
  _WheelZoom(window, count, x, y, _FAST_DOLLY * Y3dp_Prefs.DollyStep * 5, _ZOOM_IN_STEP);
}

void _ZoomOut(Y3dWindow *window, int32_t count, int32_t x, int32_t y)
{
  _WheelZoom(window, count, x, y, -(_FAST_DOLLY * Y3dp_Prefs.DollyStep * 5), _ZOOM_OUT_STEP);
}

void _CameraCB_ZoomIntoRegion(int32_t, float timeLeft)
{
  // Called with the time left in the flight. Calls before the end do nothing, so the band stays
  // visible until the camera has arrived.
  Y3dpAreaFader &fader = _Y3dp_ZoomIntoRegionAreaFader;
  // The fade owns the band until it has removed it.
  if (timeLeft <= 0 && fader.Window)
    Y3dWindow_AreaFadeOut(fader.Window, fader.Area, &fader);
}

int Y3dp_CameraControlButtonPress(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  int32_t button, uint32_t)
{
  Y3dModel *model = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, &model);
  if (!camera) {
    _NoCamera(__func__, window);
    return 0;
  }
  // Set before any mode is pushed, because the motion handler measures its offsets from here.
  Y3dp_BasePtr[0] = x;
  Y3dp_BasePtr[1] = y;
  Y3dpWindow *app = Y3dpWindow_Cast(window);
  // The wheel is looked at before the pointer mode, so it zooms whichever mode is on top. With the
  // preference off, or in a window that isn't a Y3dpWindow, buttons 4 and 5 go on to _StandbyPress
  // like any other button.
  if (Y3dp_Prefs.MouseWheelZoomAndDolly && app && (button == 4 || button == 5) &&
      _ScrollWheel(app, x, y, button))
    return 1;
  return _StandbyPress(window, scene, camera, model, x, y, button);
}

int Y3dp_CameraControlPointerMove(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  uint32_t state)
{
  Y3dpWindow *app = Y3dpWindow_Cast(window);
  if (!app)
    return -502;
  // The offset covers the whole drag since the press. Bringing the pointer back to where it
  // started gives 0 and so restores the stored camera values.
  const int32_t dx = x - (int32_t)Y3dp_BasePtr[0], dy = y - (int32_t)Y3dp_BasePtr[1];
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  if (_ModeIn(mode, {Y3dpPointerModeCTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION,
                     Y3dpPointerModeZ_SCROLL_ZOOM_SELECT_ZOOM_REGION}))
    return _RegionMotion(window, scene, x, y, state);

  // Motion under any other mode is the caller's, whatever the camera.
  if (!_DragRelease(mode))
    return -71;
  Y3dModel *model = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, &model);
  Y3dAimConstraintNodeComponent *constraint = nullptr;
  Y3dNode *aimNode = _AimNode(scene, model, &constraint);
  if (_Perspective(window)) {
    // The Perspective handlers below use the model, and cast or read the aim node, without testing
    // them again, so both are required here.
    if (!model || !_IsModel(aimNode)) {
      printf("%s() %s:%d %sFIXMECAMERA no Node found for Camera AimPoint%s\n", __func__,
             Y_FILE_NAME, __LINE__, YCodeRed, YCodeNormal);
      fflush(stdout);
      return -10;
    }
    if (_ModeIn(mode, {Y3dpPointerModeORBIT, Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_ORBIT,
                       Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_ORBIT}))
      return _Orbit(scene, camera, model, aimNode, constraint, dx, dy, state);
    if (_ModeIn(mode, {Y3dpPointerModeDOLLY, Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_DOLLY,
                       Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_DOLLY}))
      return _Dolly(scene, camera, model, aimNode, constraint, dy, state);
    if (mode == Y3dpPointerModeBANK)
      return _Bank(scene, camera, model, aimNode, constraint, dx, dy, state);
  }
  // Orbit, dolly and bank modes that are on top in a flat view come past this point, match none of
  // the tests below and return -71.
  if (!camera)
    return -71;
  if (_ModeIn(mode, {Y3dpPointerModeZ_TRACK_ZOOM_TRACK, Y3dpPointerModeALT_NONE_TRACK_ZOOM_TRACK,
                     Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_TRACK,
                     Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_TRACK}))
    return _Track(window, scene, camera, model, aimNode, constraint, dx, dy);
  if (_ModeIn(mode, {Y3dpPointerModeZ_SCROLL_ZOOM_SCROLL, Y3dpPointerModeCTRL_SCROLL_ZOOM_SCROLL,
                     Y3dpPointerModeALT_NONE_SCROLL_ZOOM_SCROLL}))
    return _Scroll(window, scene, camera, model, dx, dy);
  if (mode == Y3dpPointerModeZ_TRACK_ZOOM_ZOOM)
    return _FOVZoom(window, scene, camera, dx, dy, state);
  if (_ModeIn(mode, {Y3dpPointerModeZ_SCROLL_ZOOM_ZOOM, Y3dpPointerModeCTRL_SCROLL_ZOOM_ZOOM,
                     Y3dpPointerModeALT_NONE_SCROLL_ZOOM_ZOOM}))
    return _MagZoom(app, scene, camera, dx, dy, state);
  return -71;
}

int Y3dp_CameraControlButtonRelease(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                    int32_t button, uint32_t)
{
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  if (!mode)
    return 0;
  // The release of any button completes the region, since the button isn't compared; the mode is
  // popped inside _ZoomIntoRegion.
  if (_ModeIn(mode, {Y3dpPointerModeCTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION,
                     Y3dpPointerModeZ_SCROLL_ZOOM_SELECT_ZOOM_REGION}))
    return _ZoomIntoRegion(window, scene, mode, x, y);

  _Release row;
  if (!_DragRelease(mode, &row))
    return 0;
  // A row with button 0 ends on any release. Otherwise a release of some other button leaves the
  // drag running, though the row's result is returned all the same.
  if (row.Button == 0 || button == row.Button || button == row.OtherButton)
    Y3dp_PopPointerMode(mode);
  return row.Result;
}
