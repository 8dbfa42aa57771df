// The interactive transform of the 3D views: a press on empty space
// prepares scaling, rotating or translating the selected nodes or the
// tagged points as the transform panel asks; every drag step turns the
// whole pointer movement since the press into scale factors, angles or a
// translation and hands it to the undoable transform operators, the first
// step of a press starting a new undo step and later ones updating it.
#include "yapp/View3D.h"

#include <math.h>
#include <string.h>

#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "xy/ToggleButton.h"
#include "y3d/Aim.h"
#include "y3d/Basics.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/ShapeSnapshot.h"
#include "yapp/CameraControl.h"
#include "yapp/Manipulators.h"
#include "yapp/Panel.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"
#include "TransformOperators.h"

// Set by _Enable when a press has found something to transform. _Y3dp_InteractiveTransformDrag
// does nothing while it is zero.
uint8_t _TransformEnabled = 0;
// Scale factors of the running drag. They persist between steps, so an axis that isn't held in
// this step keeps its last factor; each press that prepares scaling sets them back to 1.
float Y3dp_Scaling[3] = {1, 1, 1};

namespace {

// Mask for the button and key state of a drag step; _Rotate does nothing when none of these bits
// is set.
constexpr uint32_t _HELD = 0x1FFF;
constexpr int32_t _MESSAGE_MS = 7000;
// The name of this code in its diagnostics.
constexpr const char *_Source = "View_3D";
constexpr double _DEGREES_TO_RADIANS = 0.01745329238;

// The nodes whose Selection is 2 or 8 go into the node list, their roots
// into the root list.
int64_t _TakeSelectedNodes(Y3dTransformGlobals3D *g, Y3dScene *scene)
{
  // Drops the nodes and roots of the previous press before the new selection is put in their
  // place.
  Y3dTransformGlobals3D_Empty(g);
  Y3dPointerList list = {nullptr, 0, 0};
  // The 10 combines the two selection values, 2 | 8.
  Y3dScene_GetSelectedNodes(scene, 10, 1, &list);
  // The array filled by the query is taken over as it is, together with its allocated size, so the
  // local list must not be freed here.
  g->Nodes = (YObject **)list.Pointers;
  g->Nodes_Count = list.Count;
  g->Nodes_CountAllocated = list.CountAllocated;
  for (int64_t i = 0; i < g->Nodes_Count; i++) {
    auto *root = (Y3dNode *)g->Nodes[i];
    // Climbs to the topmost ancestor; a node without a parent is its own root.
    while (root->Parent)
      root = root->Parent;
    _YLst_ObjectAddAChk(&g->Roots, &g->Roots_Count, &g->Roots_CountAllocated, 16, &root->Header);
  }
  return g->Nodes_Count;
}

// Starts transforming: the next drag step makes a new operation.
void _Enable(Y3dInteraction *interaction)
{
  // With this set, _Continued returns null and the operators start a new undo step instead of
  // updating the last one.
  interaction->NewOperation = 1;
  _TransformEnabled = 1;
}

// Prepares one transform for the target: true when the preparation stops
// here (the panel was switched to its MODEL override).
bool _PreparePoints(Y3dScene *scene, Y3dTransformPanel *panel, Y3dInteraction *interaction,
                    const char *what)
{
  // With tagged points the matrices are set and the transform enabled, and the caller carries on.
  // Without any, the panel may be switched to whole models; if that isn't possible either, nothing
  // is enabled here and the result is false.
  if (_Y3dp_CollectTransformPoints(scene) > 0) {
    Y3dp_TransformPointsSetMatrices();
    _Enable(interaction);
    return false;
  }
  return _Y3dp_TransformModelsInstead(panel, interaction, what);
}

} // namespace

// Falls back to moving whole objects when no point is tagged. It applies only while the panel's
// first target slot is chosen; in any other slot it returns false and changes nothing.
bool _Y3dp_TransformModelsInstead(Y3dTransformPanel *panel, Y3dInteraction *interaction,
                                  const char *what)
{
  if (!panel || !interaction || panel->TargetIndex != 0)
    return false;
  if (panel->TargetButtons[0])
    XyToggleButton_SetState(panel->TargetButtons[0], 1, 0);
  // The second slot is both selected and set to MODEL, so the next Y3dTransformPanel_CurrentTarget
  // can find the replacement; the panel is updated after that, so it draws the new choice.
  panel->TargetIndex = 1;
  panel->Targets[1] = Y3DTRANSFORM_MODEL;
  Y3dTransformPanel_Update(panel, 7, 7, 7, -2, 1);
  _Enable(interaction);
  Y3dp_PrintMessage(8, _MESSAGE_MS, "There are no tagged points, %s Object(s).", what);
  return true;
}

// Runs on the press and only prepares; the first drag step makes the operation. The three kinds
// are checked one after another and not as alternatives, so a panel with axes set for several has
// each of them prepared, unless the switch to models ends the preparation early.
void _Y3dp_InteractiveTransformInit(Y3dWindow *window, Y3dScene *scene)
{
  Y3dTransformPanel *panel = Y3dWindow_TransformPanel(window);
  Y3dTransformGlobals3D *g = Y3dp_TransformGlobals3D();
  if (!panel || !g || !(panel->ScalingAxes || panel->RotationAxes || panel->TranslationAxes))
    return;
  Y3dInteraction *interaction = &g->Interaction;
  // The node list is refilled even when nothing is selected. It is then empty, which by itself
  // makes the drag steps return at once.
  if (_TakeSelectedNodes(g, scene) == 0) {
    Y3dp_PrintMessage(2, 2500, "Nothing is selected");
    return;
  }
  // Every press starts its own undo step, whatever the target: a drag that
  // continued the operation of an earlier press would rewrite that step.
  interaction->NewOperation = 1;
  if (panel->TranslationAxes) {
    switch (Y3dTransformPanel_CurrentTarget(panel)) {
    case Y3DTRANSFORM_MODEL:
      _Enable(interaction);
      break;
    case Y3DTRANSFORM_SELECTED_POINTS:
      // True means the panel has just been switched to models and the transform is already
      // enabled, so nothing is left to prepare.
      if (_PreparePoints(scene, panel, interaction, "translating"))
        return;
      break;
    default:
      break;
    }
    Y3dTransformPanel_SetTransformingMessage(panel);
  }
  if (panel->RotationAxes) {
    const int32_t target = Y3dTransformPanel_CurrentTarget(panel);
    switch (target) {
    case Y3DTRANSFORM_MODEL:
      _Enable(interaction);
      break;
    case Y3DTRANSFORM_SELECTED_POINTS:
      _Y_Diag("_InteractiveTransformInit", _Source, __LINE__, YCodeGreen, "RotateSelPoints");
      if (_PreparePoints(scene, panel, interaction, "rotating"))
        return;
      break;
    default:
      break;
    }
    // Only targets up to TEXTURE are looked up by name; a higher value gets an empty one in the
    // message.
    const char *name = target <= Y3DTRANSFORM_TEXTURE ? Y3dTransform_TargetName(target) : "";
    if (panel->Mode == Y3DTRANSFORM_VIEW)
      Y3dp_PrintMessage(8, 0, "Rotate %s   L: Along view", name);
    else if (panel->Mode == Y3DTRANSFORM_LOCAL || panel->Mode == Y3DTRANSFORM_GLOBAL)
      Y3dp_PrintMessage(8, 0, "Rotate %s   L: along X   M: along Y   R: along Z", name);
  }
  if (panel->ScalingAxes) {
    // Factors left from an earlier drag would otherwise be applied to axes that this drag doesn't
    // touch.
    Y3dp_Scaling[0] = Y3dp_Scaling[1] = Y3dp_Scaling[2] = 1;
    switch (Y3dTransformPanel_CurrentTarget(panel)) {
    case Y3DTRANSFORM_SELECTED_POINTS:
      // The result can be ignored here, as scaling is the last kind to be prepared.
      _PreparePoints(scene, panel, interaction, "scaling");
      break;
    case Y3DTRANSFORM_MODEL:
      _Enable(interaction);
      break;
    default:
      break;
    }
  }
}

// Turns a pointer movement in pixels into a translation in scene units. Positive dy means upwards,
// so callers with window coordinates pass it negated, as _Translate does.
void _WindowComputeTranslation(Y3dWindow *window, Y3dScene *scene, float *out, float dx, float dy)
{
  // Cleared first, so each early return below leaves a translation of zero.
  out[0] = out[1] = out[2] = 0;
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = window ? Y3dWindow_GetActiveCamera(window, &cameraModel) : nullptr;
  // The window size is a divisor further down, so an empty window gives no movement.
  if (!camera || !cameraModel || window->Width <= 0 || window->Height <= 0)
    return;
  const YClass *view = _Y3dp_ViewClass(window);
  const bool top = view == (const YClass *)&Y3dTopView_class;
  const bool front = view == (const YClass *)&Y3dFrontView_class;
  const bool right = view == (const YClass *)&Y3dRightView_class;
  if (top || front || right) {
    if (camera->Mag[0] == 0)
      return;
    // Scene units per pixel in a flat view. With a width of 800 and a magnification of 0.01 this
    // is 2 / 800 / 0.01 = 0.25, so 40 pixels move by 10 units.
    const float e = 2.0f / (float)window->Width / camera->Mag[0];
    // Each flat view leaves out the axis it looks along. Front moves in X and Y; top turns upward
    // movement into -Z; right turns movement to the right into -Z and keeps Y.
    out[0] = right ? 0 : dx * e;
    out[1] = top ? 0 : dy * e;
    out[2] = top ? -dy * e : right ? -dx * e : 0;
    return;
  }
  // Elements 12 to 14 are the camera's position, 0 to 2 its X axis and 4 to 6 its Y axis in scene
  // space.
  const float *m = cameraModel->Node.GlobalMatrix;
  float aim[3] = {0, 0, 0};
  Y3dModel_GetAim(scene, cameraModel, aim, nullptr, nullptr, nullptr, nullptr);
  // Distance from the camera to its aim point. It sets the scale of the movement: the farther away
  // the aim, the more units a pixel stands for.
  const double d = sqrt((double)(aim[0] - m[12]) * (aim[0] - m[12]) +
                        (double)(aim[1] - m[13]) * (aim[1] - m[13]) +
                        (double)(aim[2] - m[14]) * (aim[2] - m[14]));
  // Units per pixel at the aim distance. A field of view of 60 degrees, a distance of 10 and a
  // height of 500 give 0.5 * 2 * 10 / 500 = 0.02, so 50 pixels move by one unit.
  const float c =
      (float)(sin(camera->FOV * _DEGREES_TO_RADIANS / 2) * 2 * d / (double)window->Height);
  // The movement follows the camera's own axes, so the translation stays parallel to the picture
  // whichever way the camera is turned.
  for (int k = 0; k < 3; k++)
    out[k] = dx * c * m[k] + dy * c * m[4 + k];
}

namespace {

// The operation to update, or null to ask the node operators for a new one. The point operators
// are given the NewOperation flag itself instead.
YOperator *_Continued(Y3dInteraction *interaction)
{
  return interaction->NewOperation ? nullptr : interaction->Operation;
}

uint32_t _Translate(Y3dWindow *window, Y3dScene *scene, Y3dTransformGlobals3D *g,
                    Y3dTransformPanel *panel, int32_t axes, int32_t dx, int32_t dy)
{
  Y3dInteraction *interaction = &g->Interaction;
  float t[3];
  // The window's y grows downwards, hence the minus sign.
  _WindowComputeTranslation(window, scene, t, (float)dx, (float)-dy);
  const Y3dGridSettings *grid = Y3dWindow_GetGridSettings(window);
  uint32_t flags = 0;
  switch (const int32_t target = Y3dTransformPanel_CurrentTarget(panel)) {
  case Y3DTRANSFORM_SELECTED_POINTS:
    // For points the translation itself is snapped, on those dragged axes whose grid snapping is
    // on. Nodes are not snapped here; their operator is handed the grid.
    for (int a = 0; a < 3 && grid; a++)
      if ((axes & (1 << a)) && grid->SnapTo[a])
        t[a] = Y3d_SnapCoordinateTo(t[a], grid->SnapSize[a]);
    flags = Y3dp_TranslatePoints(interaction, t, axes, interaction->NewOperation);
    // Cleared only after the operator has read it; the following steps of the same drag then
    // update this operation.
    interaction->NewOperation = 0;
    Y3dTransformPanel_UpdateTranslationUI(panel, (uint32_t)axes, t[0], t[1], t[2]);
    break;
  case Y3DTRANSFORM_MODEL:
  case Y3DTRANSFORM_CENTER:
    flags = Y3dp_TranslateNodes(interaction, g->Nodes, g->Nodes_Count, axes, 1, target, grid, t[0],
                                t[1], t[2], _Continued(interaction));
    interaction->NewOperation = 0;
    break;
  case Y3DTRANSFORM_TEXTURE:
    _Y_Diag("_Translate", _Source, __LINE__, YCodeYellow, "IMPLEMENT ME");
    break;
  default:
    break;
  }
  return flags;
}

uint32_t _Rotate(Y3dWindow *window, Y3dTransformGlobals3D *g, Y3dTransformPanel *panel,
                 int32_t x, int32_t y, int32_t dx, int32_t dy, uint32_t state)
{
  if (!(state & _HELD))
    return 0;
  Y3dInteraction *interaction = &g->Interaction;
  int32_t axes = _Y3dp_HeldAxes(panel->RotationAxes, state);
  float angles[3] = {0, 0, 0};
  Y3dEulerRotation euler;
  Y3dEulerRotation_Init(&euler);
  Y3dRotation rotation;
  Y3dRotation_Init(&rotation);
  Y3dMatrix matrix;
  Y3dMatrix_LoadIdentity(matrix);
  bool free = false;
  // While the rotate manipulator is being dragged, it supplies the angles and replaces the held
  // axes with its own. Part 7 is the free rotation, which comes as a complete matrix because three
  // separate angles don't describe it.
  if (interaction->Manipulator == &Y3dp_RotateManipulator) {
    free = Y3dp_RotateManipulator.Part == 7;
    axes = _Y3dp_ManipulatorDragRotation(window, x, y, angles, &rotation, free ? matrix : nullptr);
  } else {
    // Half a unit of angle per pixel. Vertical movement turns about X, horizontal movement about Y
    // and Z with opposite signs: dx = 30 gives -15 for Y and 15 for Z.
    if (axes & 1)
      angles[0] = -0.5f * (float)dy;
    if (axes & 2)
      angles[1] = -0.5f * (float)dx;
    if (axes & 4)
      angles[2] = 0.5f * (float)dx;
  }
  // Leaves before any operator runs, so a step without an axis neither starts an undo step nor
  // uses up NewOperation.
  if (!axes)
    return 0;
  euler.X = angles[0];
  euler.Y = angles[1];
  euler.Z = angles[2];
  uint32_t flags = 0;
  switch (const int32_t target = Y3dTransformPanel_CurrentTarget(panel)) {
  case Y3DTRANSFORM_MODEL:
  case Y3DTRANSFORM_CENTER:
    flags = Y3dp_RotateNodes(interaction, g->Nodes, g->Nodes_Count, &euler, &rotation, axes, 1,
                             target, _Continued(interaction));
    interaction->NewOperation = 0;
    break;
  case Y3DTRANSFORM_SELECTED_POINTS:
    // A free rotation has already filled the matrix and must not be overwritten; otherwise it is
    // built from the angles, starting from the identity.
    if (!free) {
      Y3dMatrix_LoadIdentity(matrix);
      Y3dMatrix_RotateXYZ(matrix, angles, Y3DROTATION_ZYX);
    }
    // A copy is kept in the shared transform state as well as being given to the operator.
    memcpy(g->Matrix, matrix, sizeof(Y3dMatrix));
    flags = Y3dp_RotatePoints(interaction, matrix, interaction->NewOperation);
    interaction->NewOperation = 0;
    Y3dTransformPanel_UpdateRotationUI(panel, (uint32_t)axes, angles[0], angles[1], angles[2]);
    break;
  case Y3DTRANSFORM_TEXTURE:
    _Y_Diag("_Rotate", _Source, __LINE__, YCodeYellow, "IMPLEMENT ME");
    break;
  default:
    break;
  }
  return flags;
}

uint32_t _Scale(Y3dTransformGlobals3D *g, Y3dTransformPanel *panel, int32_t dx, int32_t dy,
                uint32_t state)
{
  Y3dInteraction *interaction = &g->Interaction;
  const int32_t axes = _Y3dp_HeldAxes(panel->ScalingAxes, state);
  if (!axes)
    return 0;
  // Each pixel multiplies by 1.01, so 70 pixels give about 2.0 and -70 about 0.5. Equal movements
  // in opposite directions cancel out, and the factor stays positive. X and Z follow horizontal
  // movement, Y vertical movement.
  if (axes & 1)
    Y3dp_Scaling[0] = (float)pow(1.01, dx);
  if (axes & 2)
    Y3dp_Scaling[1] = (float)pow(1.01, dy);
  if (axes & 4)
    Y3dp_Scaling[2] = (float)pow(1.01, dx);
  const float *s = Y3dp_Scaling;
  uint32_t flags = 0;
  switch (const int32_t target = Y3dTransformPanel_CurrentTarget(panel)) {
  case Y3DTRANSFORM_MODEL:
  case Y3DTRANSFORM_CENTER:
    flags = Y3dp_ScaleNodes(interaction, g->Nodes, g->Nodes_Count, axes, 1, target,
                            _Continued(interaction), s[0], s[1], s[2]);
    interaction->NewOperation = 0;
    break;
  case Y3DTRANSFORM_SELECTED_POINTS:
    // The points are scaled through the shape snapshots, with the factors of the whole drag and
    // not just those of the last step.
    flags = Y3dp_ScalePoints(interaction, Y3dp_ShapeSnapshots, Y3dp_ShapeSnapshots_Count, s, axes,
                             interaction->NewOperation);
    interaction->NewOperation = 0;
    Y3dTransformPanel_UpdateScalingUI(panel, (uint32_t)axes, s[0], s[1], s[2]);
    break;
  case Y3DTRANSFORM_TEXTURE:
    _Y_Diag("_Scale", _Source, __LINE__, YCodeYellow, "IMPLEMENT ME");
    break;
  default:
    break;
  }
  return flags;
}

} // namespace

// Handles one pointer step and returns the change flags of what was altered, or 0 when nothing
// was.
uint32_t _Y3dp_InteractiveTransformDrag(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                        uint32_t state)
{
  Y3dTransformGlobals3D *g = Y3dp_TransformGlobals3D();
  Y3dTransformPanel *panel = Y3dWindow_TransformPanel(window);
  // Nodes must be present even when points are the target, because the press gathers the selected
  // nodes before it looks for points.
  if (!_TransformEnabled || !g || g->Nodes_Count <= 0 || !panel)
    return 0;
  // Measured from the press and not from the previous step, so rounding in single steps doesn't
  // add up and each update replaces the one before.
  const int32_t dx = x - (int32_t)Y3dp_BasePtr[0], dy = y - (int32_t)Y3dp_BasePtr[1];
  // A press that is released without movement makes no operation, and so no undo step.
  if (dx == 0 && dy == 0)
    return 0;
  // Translation comes first if the held buttons give it an axis, then rotation, then scaling.
  // Exactly one kind runs per step: when the panel has rotation axes, scaling isn't tried even if
  // _Rotate finds nothing to do.
  if (const int32_t axes =
          Y3dWindow_GetTranslateAxes(window, panel, panel->TranslationAxes, state))
    return _Translate(window, scene, g, panel, axes, dx, dy);
  if (panel->RotationAxes)
    return _Rotate(window, g, panel, x, y, dx, dy, state);
  if (panel->ScalingAxes)
    return _Scale(g, panel, dx, dy, state);
  return 0;
}
