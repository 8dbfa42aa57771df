// Camera rigs: the root node that carries a window's camera model and its
// aim model in a scene; the tests that tell whether a node carries the
// camera of a window or is aimed at by one, so that clearing a scene
// spares it; and recognising a rig.
#include "yapp/CameraRig.h"

#include <string.h>

#include "ycore/ObjectList.h"
#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"

namespace {

// Component flags the rig's aim constraints go without.
const uint16_t _RIG_CLEARED_FLAGS = 0x08 | 0x10;

// Both callers test the result, because it is null when the component could not be added. The role
// is ORed into the constraint flags, so flags set when the component was created stay.
Y3dAimConstraintNodeComponent *_AddAim(Y3dModel *model, uint8_t role)
{
  auto *aim = (Y3dAimConstraintNodeComponent *)Y3dNodeComponent_Add(
      &model->Node, Y3dAimConstraintNodeComponent_class);
  if (aim) {
    // Only the bits 0x08 and 0x10 are cleared. Component flags of 0x1F, for instance, become 0x07.
    aim->Constraint.Head.ComponentFlags &= (uint16_t)~_RIG_CLEARED_FLAGS;
    aim->Constraint.ConstraintFlags |= role;
  }
  return aim;
}

// Compares object addresses in the node's own list and does not look at its children. A null
// camera or a node that is no model gives false, so callers pass either without a check of their
// own.
bool _Holds(Y3dNode *node, Y3dCamera *camera)
{
  if (!camera || !_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
    return false;
  const Y3dModel *model = (Y3dModel *)node;
  for (int64_t i = 0; i < model->Objects_Count; i++)
    if (model->Objects[i] == &camera->Object)
      return true;
  return false;
}

Y3dCamera *_PerspectiveCamera(Y3dWindow *window)
{
  return Y3dWindow_GetCameraByViewClass(window, &Y3dPerspectiveView_class, nullptr);
}

// The first answer of test for an application window of a panel.
template <typename Test> Y3dCamera *_OnAnyWindow(Test test)
{
  // The panel pointer is tested again in the inner loop's condition, so an empty panel slot is
  // passed over and the search goes on with the next one.
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++)
    for (int64_t i = 0; Y3dp_Panels[p] && i < Y3dp_Panels[p]->Windows_Count; i++) {
      Y3dWindow *window = (Y3dWindow *)Y3dp_Panels[p]->Windows[i];
      if (!Y3dpWindow_Cast(window))
        continue;
      if (Y3dCamera *camera = test(window))
        return camera;
    }
  return nullptr;
}

} // namespace

// Returns cameraModel itself on success and null on failure. The new root is not handed back, and
// the aim model is reached through aimModel.
Y3dModel *Y3d_SceneAddCameraModels(Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel,
                                   Y3dModel **aimModel, const char *rootName)
{
  // Cleared before the early returns, so a caller that ignores the result still sees null after a
  // failure.
  if (aimModel)
    *aimModel = nullptr;
  if (!cameraModel)
    return nullptr;
  auto *root = (Y3dModel *)YObject_New(&Y3dModel_class);
  auto *aim = (Y3dModel *)YObject_New(&Y3dModel_class);
  // Either allocation can fail alone. The one that succeeded is released here, before cameraModel
  // or the scene has been changed.
  if (!root || !aim) {
    if (root)
      _Y_Delete(&root->Node.Header);
    if (aim)
      _Y_Delete(&aim->Node.Header);
    return nullptr;
  }
  YObject_SetName(&root->Node.Header,
                  Y3dScene_GetUniqueNodeName(scene, rootName ? rootName : "Camera-1"), 0);
  // The aim model aims the camera model, and the camera model looks at it.
  if (Y3dAimConstraintNodeComponent *target = _AddAim(aim, Y3DAIM_TARGET))
    _YLst_ObjectAddA((YObject ***)&target->Constraint.AffectedNodes,
                     &target->Constraint.AffectedNodes_Count,
                     &target->Constraint.AffectedNodes_CountAllocated, 4,
                     &cameraModel->Node.Header);
  if (Y3dAimConstraintNodeComponent *looks = _AddAim(cameraModel, Y3DAIM_AT_POINT_NODE)) {
    // The component holds a reference to its aim point, so one is taken for the aim model and the
    // one for a previous aim point is given up.
    aim->Node.Header.RefCnt++;
    if (looks->AimPointNode)
      _Y_Delete(&looks->AimPointNode->Header);
    looks->AimPointNode = &aim->Node;
  }
  YObject_SetName(&aim->Node.Header, strdup("Camera_aim"), 0);
  Y3dModel_AppendObject(cameraModel, &camera->Object);
  root->Node.Base.Schem.BranchExpanded = 0;
  Y3dNode_ConnectChild(&root->Node, &cameraModel->Node, -1, 0, 0);
  Y3dNode_ConnectChild(&root->Node, &aim->Node, -1, 0, 0);
  // Connections and matrices are brought up to date once both children hang below the root, and
  // before the scene gets the hierarchy.
  Y3dNodeHrc_UpdateConnections(&root->Node);
  Y3dNodeHrc_UpdateMatrices(&root->Node, 0);
  if (scene)
    Y3dScene_NodeHrcAdd(scene, &root->Node, 8);
  if (aimModel)
    *aimModel = aim;
  return cameraModel;
}

Y3dCamera *Y3d_IsActiveCameraNodeOnWindow(Y3dNode *node, Y3dWindow *window)
{
  Y3dCamera *camera = window ? _PerspectiveCamera(window) : nullptr;
  // Without a window or a perspective camera the walk starts at null and ends at once. Otherwise
  // it covers the node and the branch below it.
  for (Y3dNode *n = camera ? node : nullptr; n; n = Y3dNode_BranchNextNodeDepthFirst(n, node))
    if (_Holds(n, camera))
      return camera;
  return nullptr;
}

Y3dCamera *Y3d_IsActiveCameraNode(Y3dNode *node)
{
  if (!node)
    return nullptr;
  return _OnAnyWindow(
      [node](Y3dWindow *window) { return Y3d_IsActiveCameraNodeOnWindow(node, window); });
}

// The link is followed from the aiming side: the node's aim component lists the nodes it aims, and
// one of those must hold the window's camera. For a rig built above, passing the aim model finds
// the camera through the camera model.
Y3dCamera *Y3d_IsActiveCameraInterestNode(Y3dNode *node)
{
  auto *aim = node && Y3dAimConstraintNodeComponent_class
                  ? (Y3dAimConstraintNodeComponent *)Y3dNodeComponent_ByClass(
                        node, Y3dAimConstraintNodeComponent_class, 0)
                  : nullptr;
  if (!aim)
    return nullptr;
  return _OnAnyWindow([aim](Y3dWindow *window) -> Y3dCamera * {
    Y3dCamera *camera = _PerspectiveCamera(window);
    for (int64_t i = 0; i < aim->Constraint.AffectedNodes_Count; i++)
      if (Y3dNode *aimed = aim->Constraint.AffectedNodes[i]; aimed && _Holds(aimed, camera))
        return camera;
    return nullptr;
  });
}

int Y3dNode_IsCameraRig(Y3dScene *scene, Y3dNode *node, Y3dCamera **camera,
                        Y3dModel **cameraModel)
{
  // The two outputs are written for each camera child, even if the result is then 0, and stay
  // untouched when there is none. With two camera children the later one is reported.
  bool seen = false, aimed = false;
  for (Y3dNode *child = node ? node->FirstChild : nullptr; child; child = child->NextSibling) {
    if (!_Y_IsSubClass(child->Header.Class, &Y3dModel_class))
      continue;
    Y3dModel *model = (Y3dModel *)child;
    // Only the first object of a child is examined, so a model with a camera further down its list
    // does not count.
    Y3dObject *first = model->Objects_Count > 0 ? model->Objects[0] : nullptr;
    if (!first || !_Y_IsSubClass(first->Header.Class, &Y3dCamera_class.Core))
      continue;
    if (camera)
      *camera = (Y3dCamera *)first;
    if (cameraModel)
      *cameraModel = model;
    seen = true;
    if (Y3d_AimNodeFind(scene, child, nullptr))
      aimed = true;
  }
  return seen && aimed;
}
